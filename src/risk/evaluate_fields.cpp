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
        result.at_risk ? "red" : "black",
    };
}

}  // namespace

DisplayUpdate evaluate_fields(const std::array<std::string, 4>& field_texts)
{
    std::array<int, 4> indicators{};
    for (std::size_t k = 0; k < field_texts.size(); ++k) {
        // Text that is not a number and a number other than 0 or 1 get the
        // same answer, so the first bad field settles it.
        const std::optional<std::int64_t> value = parse_field_integer(field_texts[k]);
        if (!value || (*value != 0 && *value != 1))
            return rejected_update();
        indicators[k] = static_cast<int>(*value);
    }
    return accepted_update(
        evaluate_risk(indicators[0], indicators[1], indicators[2], indicators[3]));
}

}  // namespace risk
