// The prediction model and the logic behind the "Calculate" button:
// four field texts in, the new texts of the three result lines out.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace risk {

struct RiskResult {
    double z;
    double p;
    bool at_risk;
};

// The model's constants, each the literal its authors give, whose digits
// are the double's shortest decimal: the page, the manual page and the
// README show them as format_number writes them.
namespace model {
inline constexpr double intercept = -2.6776;
// In marker order (rs2232228 HAS3 G, rs35068180 MMP-3 5A, rs243866 MMP-2 A,
// rs3918242 MMP-9 T). z subtracts marker 3's, the only protective marker,
// and adds the others'.
inline constexpr std::array<double, 4> coefficients = {0.943, 2.096, 1.9597, 3.0309};
inline constexpr std::array<bool, 4> subtracted = {false, false, true, false};
inline constexpr double warning_value = 0.5874;  // smallest probability judged at risk
}  // namespace model

// Logistic regression over four genotype indicators in marker order.
// Each indicator must be 0 or 1; evaluate_fields guarantees that.
RiskResult evaluate_risk(int x1, int x2, int x3, int x4);

// The verdict's colours, as CSS and the toolkit name them.
inline constexpr const char* normal_colour = "black";
inline constexpr const char* risk_colour = "red";

// A member that is absent leaves its result line as it was.
struct DisplayUpdate {
    std::optional<std::string> z_text, p_text, verdict_text, verdict_colour;
};

using Indicators = std::array<int, 4>;

// Field texts are UTF-8, field 1 (the leftmost) first. The indicators they
// hold, or nothing when any of them is not a 0 or a 1.
std::optional<Indicators> read_indicators(const std::array<std::string_view, 4>& field_texts);
std::optional<Indicators> read_indicators(const std::array<std::string, 4>& field_texts);

// What the result lines show for those indicators, or for fields that do
// not all hold a 0 or a 1.
DisplayUpdate display_update(const std::optional<Indicators>& indicators);

// The "Calculate" button: display_update(read_indicators(field_texts)).
DisplayUpdate evaluate_fields(const std::array<std::string, 4>& field_texts);

}  // namespace risk
