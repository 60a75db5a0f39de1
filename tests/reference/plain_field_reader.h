// The field reader's rules read as plainly as they can be written, for the
// tests to compare the real reader with: decode the whole text, trim white
// space, take a sign, then digits and single underscores, a character at a
// time. No fast paths and no tables beyond the Unicode ones; the value is
// worked out from the digits' decimal text, not by the reader's arithmetic.
#pragma once

#include "unicode_text.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace plain {

// The code points of well-formed UTF-8, or nothing. By the definition:
// a lead byte gives the length, each further byte is 10xxxxxx, and the
// value is neither overlong, a surrogate, nor beyond U+10FFFF.
inline std::optional<std::u32string> decode_utf8(std::string_view bytes)
{
    std::u32string out;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const unsigned lead = static_cast<unsigned char>(bytes[i]);
        std::size_t length;
        char32_t c, smallest;
        if (lead < 0x80) {
            length = 1, c = lead, smallest = 0;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2, c = lead & 0x1F, smallest = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, c = lead & 0x0F, smallest = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, c = lead & 0x07, smallest = 0x10000;
        } else {
            return std::nullopt;
        }
        if (bytes.size() - i < length)
            return std::nullopt;
        for (std::size_t k = 1; k < length; ++k) {
            const unsigned next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80)
                return std::nullopt;
            c = (c << 6) | (next & 0x3F);
        }
        if (c < smallest || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
            return std::nullopt;
        out += c;
        i += length;
    }
    return out;
}

// Rules 1 to 4 of a field text, in order; a number beyond std::int64_t
// gives the nearest end of its range.
inline std::optional<std::int64_t> read_field(std::string_view text)
{
    const std::optional<std::u32string> decoded = decode_utf8(text);
    if (!decoded)
        return std::nullopt;
    std::u32string_view chars = *decoded;
    while (!chars.empty() && risk::unicode::is_white_space(chars.front()))
        chars.remove_prefix(1);
    while (!chars.empty() && risk::unicode::is_white_space(chars.back()))
        chars.remove_suffix(1);

    bool negative = false;
    if (!chars.empty() && (chars.front() == U'+' || chars.front() == U'-')) {
        negative = chars.front() == U'-';
        chars.remove_prefix(1);
    }

    std::string significant;  // the ASCII digits, leading zeros left out
    std::size_t digit_count = 0;
    bool after_digit = false;
    for (const char32_t c : chars) {
        if (c == U'_') {
            if (!after_digit)
                return std::nullopt;
            after_digit = false;
            continue;
        }
        const int digit = risk::unicode::decimal_digit_value(c);
        if (digit < 0 || ++digit_count > 4300)
            return std::nullopt;
        if (digit != 0 || !significant.empty())
            significant += static_cast<char>('0' + digit);
        after_digit = true;
    }
    if (!after_digit)
        return std::nullopt;

    // Nineteen digits always fit the unsigned word; twenty are past 2^63.
    constexpr std::uint64_t two_to_63 = std::uint64_t{1} << 63;
    std::uint64_t magnitude = significant.size() > 19 ? two_to_63 : 0;
    if (!significant.empty() && significant.size() <= 19)
        std::from_chars(significant.data(), significant.data() + significant.size(), magnitude);
    if (negative)
        return magnitude >= two_to_63 ? std::numeric_limits<std::int64_t>::min()
                                      : -static_cast<std::int64_t>(magnitude);
    return magnitude >= two_to_63 ? std::numeric_limits<std::int64_t>::max()
                                  : static_cast<std::int64_t>(magnitude);
}

}  // namespace plain
