#include "field_reader.h"

#include "unicode_text.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace risk {

namespace {

using Byte = unsigned char;

// Most digits a field may hold, leading zeros included: enough for any
// sensible entry, and a bound on the work a pasted text can cause.
constexpr std::size_t max_field_digits = 4300;

bool is_ascii_space(Byte b)
{
    return b == ' ' || (b >= '\t' && b <= '\r');
}

#if defined(__SSE2__)
// Of the 16 bytes at p, those that are tab, line feed, vertical tab, form
// feed, carriage return or space give lanes of all ones.
__m128i ascii_space_lanes(const Byte* p)
{
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i offset = _mm_sub_epi8(block, _mm_set1_epi8('\t'));
    const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(offset, _mm_set1_epi8('\r' - '\t')), offset);
    return _mm_or_si128(control, _mm_cmpeq_epi8(block, _mm_set1_epi8(' ')));
}

unsigned lane_mask(__m128i lanes)
{
    return static_cast<unsigned>(_mm_movemask_epi8(lanes));
}
#endif

// A pasted text may be megabytes of blanks around one digit, so runs of
// ASCII white space are skipped sixteen bytes at a time.
std::size_t skip_ascii_spaces(const Byte* s, std::size_t i, std::size_t n)
{
#if defined(__SSE2__)
    constexpr unsigned all_lanes = 0xFFFF;
    while (n - i >= 64) {
        const __m128i all = _mm_and_si128(
            _mm_and_si128(ascii_space_lanes(s + i), ascii_space_lanes(s + i + 16)),
            _mm_and_si128(ascii_space_lanes(s + i + 32), ascii_space_lanes(s + i + 48)));
        if (lane_mask(all) != all_lanes)
            break;
        i += 64;
    }
    while (n - i >= 16) {
        const unsigned mask = lane_mask(ascii_space_lanes(s + i));
        if (mask != all_lanes)
            return i + static_cast<std::size_t>(std::countr_zero(~mask));
        i += 16;
    }
#endif
    while (i < n && is_ascii_space(s[i]))
        ++i;
    return i;
}

// Whether the `available` bytes at p begin with the `length` bytes at known.
// (At most four bytes: a loop beats a call to memcmp.)
bool same_bytes(const Byte* p, std::size_t available, const Byte* known, std::size_t length)
{
    if (available < length)
        return false;
    for (std::size_t k = 0; k < length; ++k)
        if (p[k] != known[k])
            return false;
    return true;
}

// Skips the copies of the `length`-byte character at s[i - length] that
// follow it directly. A pasted block of one non-ASCII space (ideographic
// spaces, say) is compared with a repeated pattern a block at a time
// instead of being decoded character by character.
std::size_t skip_repeats(const Byte* s, std::size_t i, std::size_t length, std::size_t n)
{
    const Byte* const unit = s + i - length;
    // Most runs are short: compare copies one by one first, so that mixed
    // white space never pays for building the pattern.
    constexpr int copies_before_blocks = 16;
    for (int k = 0; k < copies_before_blocks; ++k) {
        if (!same_bytes(s + i, n - i, unit, length))
            return i;
        i += length;
    }
    // A multiple of every UTF-8 length up to four, so the block stays in
    // phase with the characters.
    constexpr std::size_t block_size = 768;
    Byte block[block_size];
    for (std::size_t k = 0; k < block_size; k += length)
        std::memcpy(block + k, unit, length);
    while (n - i >= block_size && std::memcmp(s + i, block, block_size) == 0)
        i += block_size;
    while (same_bytes(s + i, n - i, unit, length))
        i += length;
    return i;
}

// Position of the first character at or after i that is not white space.
std::size_t skip_white_space(const Byte* s, std::size_t i, std::size_t n)
{
    while (i < n) {
        if (is_ascii_space(s[i])) {
            i = skip_ascii_spaces(s, i, n);
            continue;
        }
        if (s[i] < 0x80)
            return i;
        std::size_t next = i;
        const char32_t c = unicode::next_code_point(s, next, n);
        if (c == unicode::invalid || !unicode::is_white_space(c))
            return i;
        i = skip_repeats(s, next, next - i, n);
    }
    return i;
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

// Eight bytes at p as one word, in memory order whatever the machine's.
std::uint64_t load_word(const Byte* p)
{
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

constexpr std::uint64_t each_byte(Byte b)
{
    return 0x0101010101010101u * b;
}

// Whether all eight bytes of the word are ASCII digits: each byte's high
// nibble is 3, and adding 6 to it does not carry into the high nibble.
bool all_ascii_digits(std::uint64_t word)
{
    constexpr std::uint64_t high_nibbles = each_byte(0xF0);
    return ((word & high_nibbles) | (((word + each_byte(0x06)) & high_nibbles) >> 4)) ==
           each_byte(0x33);
}

// A pasted run of digits is read sixteen bytes at a time where no digit
// can change the magnitude: leading zeros before it starts, and any digit
// once it has saturated. Only the digits between (at most twenty) are
// taken one at a time.
std::size_t skip_inert_digits(const Byte* s, std::size_t i, std::size_t n,
                              std::uint64_t magnitude, std::size_t& digit_count)
{
    constexpr std::size_t block = 16;
    const bool zeros_only = magnitude == 0;
    if (!zeros_only && magnitude != magnitude_cap)
        return i;
    while (n - i >= block && digit_count + block <= max_field_digits) {
        const std::uint64_t low = load_word(s + i);
        const std::uint64_t high = load_word(s + i + 8);
        const bool inert = zeros_only ? (low == each_byte('0') && high == each_byte('0'))
                                      : (all_ascii_digits(low) && all_ascii_digits(high));
        if (!inert)
            break;
        digit_count += block;
        i += block;
    }
    return i;
}

struct DigitRun {
    bool valid;
    std::size_t end;
    std::uint64_t magnitude;
};

// Reads digits with single underscores between them, starting at i, up to
// the first character that cannot continue them (the caller then rejects
// the text unless only white space follows). The run is valid when it has
// a digit and does not end on an underscore.
DigitRun read_digits(const Byte* s, std::size_t i, std::size_t n)
{
    std::size_t digit_count = 0;
    std::uint64_t magnitude = 0;
    bool after_underscore = false;

    while (i < n) {
        const std::size_t after_block = skip_inert_digits(s, i, n, magnitude, digit_count);
        if (after_block != i) {
            after_underscore = false;
            i = after_block;
            continue;
        }
        std::size_t next = i + 1;
        int digit;
        if (s[i] >= '0' && s[i] <= '9') {
            digit = s[i] - '0';
        } else if (s[i] == '_' && digit_count > 0 && !after_underscore) {
            after_underscore = true;
            i = next;
            continue;
        } else if (s[i] < 0x80) {
            break;
        } else {
            next = i;
            digit = unicode::decimal_digit_value(unicode::next_code_point(s, next, n));  // -1 if invalid
            if (digit < 0)
                break;
        }
        if (++digit_count > max_field_digits)
            break;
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
