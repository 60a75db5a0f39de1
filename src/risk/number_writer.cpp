/*
 * Turns a double into text in two stages: std::to_chars picks the digits, then the text is laid
 * out by hand in fixed or exponent form. format_number settles NaN, sign and infinity first, so
 * the helpers see only finite, non-negative values. Both layouts merely rearrange the digit
 * string, so neither rounds again.
 */
#include "number_writer.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace risk {

namespace {

constexpr int lowest_fixed_exponent = -4;
constexpr int first_exponent_form = 16;

// Significant digits and decimal exponent of the first digit, as chosen by
// std::to_chars (shortest round trip, nearest of equals).
struct ShortestDecimal {
    std::string digits;
    int exponent;
};

ShortestDecimal shortest_decimal(double magnitude)
{
    char buffer[64];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
    (void)error;  // 64 bytes hold any double in scientific form
    const std::string_view scientific(buffer, static_cast<std::size_t>(end - buffer));

    const std::size_t e_pos = scientific.find('e');
    ShortestDecimal result{std::string(1, scientific[0]), 0};
    // A lone digit, as in "5e+00", has no point: e_pos is 1, and e_pos - 2 would wrap and pull the
    // exponent into the digits.
    if (e_pos > 1)
        result.digits.append(scientific.substr(2, e_pos - 2));  // skip the point
    // from_chars takes no "+", so the exponent's sign is read by hand.
    const char* exponent_start = scientific.data() + e_pos + 2;
    std::from_chars(exponent_start, end, result.exponent);
    if (scientific[e_pos + 1] == '-')
        result.exponent = -result.exponent;
    return result;
}

std::string fixed_form(const ShortestDecimal& d)
{
    if (d.exponent < 0) {
        std::string text = "0.";
        // 0.00015 is "15" with exponent -4, so three zeros follow the point.
        text.append(static_cast<std::size_t>(-d.exponent - 1), '0');
        return text + d.digits;
    }

    const std::size_t whole_digits = static_cast<std::size_t>(d.exponent) + 1;
    // 1500 is "15" with exponent 3, padded to "1500.0"; 12.5 is "125" with exponent 1, split after
    // two digits.
    if (d.digits.size() <= whole_digits)
        return d.digits + std::string(whole_digits - d.digits.size(), '0') + ".0";
    return d.digits.substr(0, whole_digits) + "." + d.digits.substr(whole_digits);
}

std::string exponent_form(const ShortestDecimal& d)
{
    std::string text(1, d.digits[0]);
    if (d.digits.size() > 1)
        text.append(".").append(d.digits, 1);
    text += d.exponent < 0 ? "e-" : "e+";
    const int magnitude = std::abs(d.exponent);
    if (magnitude < 10)
        text += '0';
    return text + std::to_string(magnitude);
}

}  // namespace

std::string format_number(double value)
{
    if (std::isnan(value))
        return "nan";
    // Unlike value < 0, signbit also catches negative zero, written "-0.0"; NaN has already
    // returned, so it never gets a minus.
    std::string text = std::signbit(value) ? "-" : "";
    if (std::isinf(value))
        return text.append("inf");

    const ShortestDecimal d = shortest_decimal(std::fabs(value));
    const bool fixed = d.exponent >= lowest_fixed_exponent && d.exponent < first_exponent_form;
    return text.append(fixed ? fixed_form(d) : exponent_form(d));
}

}  // namespace risk
