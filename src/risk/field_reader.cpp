#include "field_reader.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace risk {

namespace {

using Byte = unsigned char;

bool is_ascii_space(Byte b)
{
    return b == ' ' || (b >= '\t' && b <= '\r');
}

#if defined(__SSE2__)
// Lanes of `block` that are tab, line feed, vertical tab, form feed,
// carriage return or space, as a 16-bit mask.
unsigned ascii_space_mask(__m128i block)
{
    const __m128i offset = _mm_sub_epi8(block, _mm_set1_epi8('\t'));
    const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(offset, _mm_set1_epi8('\r' - '\t')), offset);
    const __m128i space = _mm_cmpeq_epi8(block, _mm_set1_epi8(' '));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(control, space)));
}

__m128i load16(const Byte* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
#endif

// A pasted text may be megabytes of blanks around one digit, so runs of
// ASCII white space are skipped sixteen bytes at a time.
std::size_t skip_ascii_spaces(const Byte* s, std::size_t i, std::size_t n)
{
#if defined(__SSE2__)
    constexpr unsigned all_lanes = 0xFFFF;
    while (n - i >= 64) {
        const unsigned m0 = ascii_space_mask(load16(s + i));
        const unsigned m1 = ascii_space_mask(load16(s + i + 16));
        const unsigned m2 = ascii_space_mask(load16(s + i + 32));
        const unsigned m3 = ascii_space_mask(load16(s + i + 48));
        if ((m0 & m1 & m2 & m3) != all_lanes)
            break;
        i += 64;
    }
    while (n - i >= 16) {
        const unsigned mask = ascii_space_mask(load16(s + i));
        if (mask != all_lanes)
            return i + static_cast<std::size_t>(__builtin_ctz(~mask));
        i += 16;
    }
#endif
    while (i < n && is_ascii_space(s[i]))
        ++i;
    return i;
}

// Decodes the code point at s[i], moving i past it; negative for malformed
// UTF-8 (invalid byte, overlong form, surrogate, sequence cut short).
UChar32 next_code_point(const Byte* s, std::size_t& i, std::size_t n)
{
    UChar32 c;
    U8_NEXT(s, i, n, c);
    return c;
}

// Position of the first character at or after i that is not white space.
std::size_t skip_white_space(const Byte* s, std::size_t i, std::size_t n)
{
    for (;;) {
        i = skip_ascii_spaces(s, i, n);
        if (i == n || s[i] < 0x80)
            return i;
        std::size_t next = i;
        const UChar32 c = next_code_point(s, next, n);
        if (c < 0 || !u_isUWhiteSpace(c))
            return i;
        i = next;
    }
}

// Decimal digit value (0 to 9) of any script's digit, or -1.
int decimal_digit_value(UChar32 c)
{
    if (u_charType(c) != U_DECIMAL_DIGIT_NUMBER)
        return -1;
    return u_charDigitValue(c);
}

// Magnitudes saturate here: 2^63 is the largest needed, for INT64_MIN.
constexpr std::uint64_t magnitude_cap = std::uint64_t{1} << 63;

std::uint64_t append_digit(std::uint64_t magnitude, int digit)
{
    if (magnitude > magnitude_cap / 10)
        return magnitude_cap;
    return std::min(magnitude_cap, magnitude * 10 + static_cast<std::uint64_t>(digit));
}

std::int64_t signed_value(std::uint64_t magnitude, bool negative)
{
    constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
    if (negative)
        return magnitude >= magnitude_cap ? std::numeric_limits<std::int64_t>::min()
                                          : -static_cast<std::int64_t>(magnitude);
    return magnitude > static_cast<std::uint64_t>(max) ? max : static_cast<std::int64_t>(magnitude);
}

struct DigitRun {
    bool valid;
    std::size_t end;
    std::uint64_t magnitude;
};

// Reads digits with single underscores between them, starting at i.
DigitRun read_digits(const Byte* s, std::size_t i, std::size_t n)
{
    std::size_t digit_count = 0;
    std::uint64_t magnitude = 0;
    bool after_underscore = false;

    while (i < n) {
        std::size_t next = i + 1;
        int digit;
        if (s[i] >= '0' && s[i] <= '9') {
            digit = s[i] - '0';
        } else if (s[i] == '_') {
            if (digit_count == 0 || after_underscore)
                return {false, i, 0};
            after_underscore = true;
            i = next;
            continue;
        } else if (s[i] < 0x80) {
            break;
        } else {
            next = i;
            const UChar32 c = next_code_point(s, next, n);
            if (c < 0)
                return {false, i, 0};
            digit = decimal_digit_value(c);
            if (digit < 0)
                break;
        }
        if (++digit_count > max_field_digits)
            return {false, i, 0};
        magnitude = append_digit(magnitude, digit);
        after_underscore = false;
        i = next;
    }
    return {digit_count > 0 && !after_underscore, i, magnitude};
}

}  // namespace

std::optional<std::int64_t> parse_field_integer(std::string_view text)
{
    const Byte* s = reinterpret_cast<const Byte*>(text.data());
    const std::size_t n = text.size();

    std::size_t i = skip_white_space(s, 0, n);
    bool negative = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    const DigitRun digits = read_digits(s, i, n);
    if (!digits.valid || skip_white_space(s, digits.end, n) != n)
        return std::nullopt;
    return signed_value(digits.magnitude, negative);
}

}  // namespace risk
