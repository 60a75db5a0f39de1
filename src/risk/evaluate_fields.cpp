#include "field_reader.h"
#include "number_writer.h"
#include "risk.h"

namespace risk {

namespace {

// The one answer to every kind of bad input.
constexpr const char* error_text = "Error: Enter only 0 or 1";

DisplayUpdate rejected_update()
{
    return DisplayUpdate{error_text, std::nullopt, std::nullopt, std::nullopt};
}

DisplayUpdate accepted_update(const RiskResult& result)
{
    return DisplayUpdate{
        "Z: " + format_number(result.z),
        "P: " + format_number(result.p),
        result.at_risk ? "RISK" : "NORMAL",
        result.at_risk ? risk_colour : normal_colour,
    };
}

}  // namespace

std::optional<Indicators> read_indicators(const std::array<std::string_view, 4>& field_texts)
{
    Indicators indicators{};
    for (std::size_t k = 0; k < field_texts.size(); ++k) {
        // Text that is not a number and a number other than 0 or 1 get the
        // same answer, so the first bad field settles it.
        const std::optional<std::int64_t> value = parse_field_integer(field_texts[k]);
        if (!value || (*value != 0 && *value != 1))
            return std::nullopt;
        indicators[k] = static_cast<int>(*value);
    }
    return indicators;
}

std::optional<Indicators> read_indicators(const std::array<std::string, 4>& field_texts)
{
    const auto& [t1, t2, t3, t4] = field_texts;
    return read_indicators(std::array<std::string_view, 4>{t1, t2, t3, t4});
}

DisplayUpdate display_update(const std::optional<Indicators>& indicators)
{
    if (!indicators)
        return rejected_update();
    const auto [x1, x2, x3, x4] = *indicators;
    return accepted_update(evaluate_risk(x1, x2, x3, x4));
}

DisplayUpdate evaluate_fields(const std::array<std::string, 4>& field_texts)
{
    return display_update(read_indicators(field_texts));
}

}  // namespace risk
