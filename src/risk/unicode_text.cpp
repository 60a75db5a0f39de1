#include "unicode_text.h"

#include "unicode_tables.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>

namespace risk::unicode {

namespace {

// The White_Space list as a bit set, built at compile time, so that a run
// of mixed white space costs one lookup a character, not a search.
constexpr char32_t last_white_space = *std::max_element(std::begin(unicode_tables::white_space),
                                                        std::end(unicode_tables::white_space));
constexpr auto white_space_bits = [] {
    std::array<std::uint64_t, last_white_space / 64 + 1> bits{};
    for (char32_t c : unicode_tables::white_space)
        bits[c / 64] |= std::uint64_t{1} << (c % 64);
    return bits;
}();

}  // namespace

char32_t next_code_point(const unsigned char* s, std::size_t& i, std::size_t n)
{
    const unsigned char lead = s[i];
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    // The ranges of well-formed sequences: the second byte's bounds are
    // narrowed after E0, ED, F0 and F4 to exclude overlong forms,
    // surrogates and code points beyond U+10FFFF.
    std::size_t length;
    char32_t c;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0Fu;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07u;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return invalid;
    }
    if (n - i < length)
        return invalid;
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char b = s[i + k];
        if (b < low || b > high)
            return invalid;
        low = 0x80;
        high = 0xBF;
        c = (c << 6) | (b & 0x3Fu);
    }
    i += length;
    return c;
}

bool is_white_space(char32_t c)
{
    return c <= last_white_space && (white_space_bits[c / 64] >> (c % 64) & 1) != 0;
}

int decimal_digit_value(char32_t c)
{
    // The last set whose zero is at or below c holds c if it lies within ten.
    const auto* after = std::upper_bound(std::begin(unicode_tables::digit_zeros),
                                         std::end(unicode_tables::digit_zeros), c);
    if (after == std::begin(unicode_tables::digit_zeros))
        return -1;
    const char32_t offset = c - *(after - 1);
    return offset < 10 ? static_cast<int>(offset) : -1;
}

}  // namespace risk::unicode
