#include "field_reader.h"

#include "reader_paths.h"
#include "unicode_text.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <span>

#if defined(__SSE2__)
#include <immintrin.h>
#elif defined(__aarch64__)
#include <arm_neon.h>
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

using reader_paths::Path;

// A pasted run of blanks is tested a 64-byte block at a time: for plain
// spaces first, what such a run most often is (one comparison a vector),
// and only then for any of the six ASCII blanks. Where a block fails,
// 16-byte blocks find the first byte that is not blank.
#if defined(__SSE2__)
namespace sse2 {

__m128i load(const Byte* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

__m128i space_lanes(__m128i block)
{
    return _mm_cmpeq_epi8(block, _mm_set1_epi8(' '));
}

// Of the 16 bytes, those that are tab, line feed, vertical tab, form feed,
// carriage return or space give lanes of all ones.
__m128i ascii_space_lanes(__m128i block)
{
    const __m128i offset = _mm_sub_epi8(block, _mm_set1_epi8('\t'));
    const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(offset, _mm_set1_epi8('\r' - '\t')), offset);
    return _mm_or_si128(control, space_lanes(block));
}

unsigned lane_mask(__m128i lanes)
{
    return static_cast<unsigned>(_mm_movemask_epi8(lanes));
}

constexpr unsigned all_lanes = 0xFFFF;

// Whether each of the 64 bytes at p gives a lane of all ones in `lanes`.
template <__m128i lanes(__m128i)>
bool all_64(const Byte* p)
{
    const __m128i low = _mm_and_si128(lanes(load(p)), lanes(load(p + 16)));
    const __m128i high = _mm_and_si128(lanes(load(p + 32)), lanes(load(p + 48)));
    return lane_mask(_mm_and_si128(low, high)) == all_lanes;
}

std::size_t skip_blank_sixteens(const Byte* s, std::size_t i, std::size_t n)
{
    while (i + 16 <= n) {
        const unsigned mask = lane_mask(ascii_space_lanes(load(s + i)));
        if (mask != all_lanes)
            return i + static_cast<std::size_t>(std::countr_zero(~mask));
        i += 16;
    }
    return i;
}

std::size_t skip_blank_blocks(const Byte* s, std::size_t i, std::size_t n)
{
    while (i + 64 <= n && (all_64<space_lanes>(s + i) || all_64<ascii_space_lanes>(s + i)))
        i += 64;
    return skip_blank_sixteens(s, i, n);
}

}  // namespace sse2

// The same tests 32 bytes at a time, for processors with AVX2.
namespace avx2 {

[[gnu::target("avx2")]] __m256i load(const Byte* p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

[[gnu::target("avx2")]] __m256i space_lanes(__m256i block)
{
    return _mm256_cmpeq_epi8(block, _mm256_set1_epi8(' '));
}

[[gnu::target("avx2")]] __m256i ascii_space_lanes(__m256i block)
{
    const __m256i offset = _mm256_sub_epi8(block, _mm256_set1_epi8('\t'));
    const __m256i control = _mm256_cmpeq_epi8(_mm256_min_epu8(offset, _mm256_set1_epi8('\r' - '\t')), offset);
    return _mm256_or_si256(control, space_lanes(block));
}

template <__m256i lanes(__m256i)>
[[gnu::target("avx2")]] bool all_64(const Byte* p)
{
    return _mm256_movemask_epi8(_mm256_and_si256(lanes(load(p)), lanes(load(p + 32)))) == -1;
}

[[gnu::target("avx2")]] std::size_t skip_blank_blocks(const Byte* s, std::size_t i, std::size_t n)
{
    while (i + 64 <= n && (all_64<space_lanes>(s + i) || all_64<ascii_space_lanes>(s + i)))
        i += 64;
    return sse2::skip_blank_sixteens(s, i, n);
}

}  // namespace avx2

std::span<const Path> paths_here()
{
    static constexpr Path with_avx2[] = {Path::portable, Path::sse2, Path::avx2};
    static constexpr Path baseline[] = {Path::portable, Path::sse2};
    if (__builtin_cpu_supports("avx2"))
        return with_avx2;
    return baseline;
}

std::size_t skip_blank_blocks(Path path, const Byte* s, std::size_t i, std::size_t n)
{
    switch (path) {
    case Path::avx2:
        return avx2::skip_blank_blocks(s, i, n);
    case Path::sse2:
        return sse2::skip_blank_blocks(s, i, n);
    default:
        return i;
    }
}
#elif defined(__aarch64__)
// Advanced SIMD, which every arm64 processor has.
namespace neon {

static_assert(std::endian::native == std::endian::little, "lane_nibbles reads the lanes in memory order");

uint8x16_t space_lanes(uint8x16_t block)
{
    return vceqq_u8(block, vdupq_n_u8(' '));
}

uint8x16_t ascii_space_lanes(uint8x16_t block)
{
    const uint8x16_t control = vcleq_u8(vsubq_u8(block, vdupq_n_u8('\t')), vdupq_n_u8('\r' - '\t'));
    return vorrq_u8(control, space_lanes(block));
}

// Four bits for each lane, in memory order: no instruction gathers one bit
// of each lane, so each pair of lanes is narrowed to a byte.
std::uint64_t lane_nibbles(uint8x16_t lanes)
{
    return vget_lane_u64(vreinterpret_u64_u8(vshrn_n_u16(vreinterpretq_u16_u8(lanes), 4)), 0);
}

constexpr std::uint64_t all_lanes = ~std::uint64_t{0};

template <uint8x16_t lanes(uint8x16_t)>
bool all_64(const Byte* p)
{
    const uint8x16_t low = vandq_u8(lanes(vld1q_u8(p)), lanes(vld1q_u8(p + 16)));
    const uint8x16_t high = vandq_u8(lanes(vld1q_u8(p + 32)), lanes(vld1q_u8(p + 48)));
    return lane_nibbles(vandq_u8(low, high)) == all_lanes;
}

std::size_t skip_blank_blocks(const Byte* s, std::size_t i, std::size_t n)
{
    while (i + 64 <= n && (all_64<space_lanes>(s + i) || all_64<ascii_space_lanes>(s + i)))
        i += 64;
    while (i + 16 <= n) {
        const std::uint64_t nibbles = lane_nibbles(ascii_space_lanes(vld1q_u8(s + i)));
        if (nibbles != all_lanes)
            return i + static_cast<std::size_t>(std::countr_zero(~nibbles)) / 4;
        i += 16;
    }
    return i;
}

}  // namespace neon

std::span<const Path> paths_here()
{
    static constexpr Path paths[] = {Path::portable, Path::neon};
    return paths;
}

std::size_t skip_blank_blocks(Path path, const Byte* s, std::size_t i, std::size_t n)
{
    return path == Path::neon ? neon::skip_blank_blocks(s, i, n) : i;
}
#else
// The byte loop alone, in the browser too: WebAssembly's vector
// instructions would keep the page's module from loading on x86
// processors without SSE4.1, where the engines do not compile them.
std::span<const Path> paths_here()
{
    static constexpr Path paths[] = {Path::portable};
    return paths;
}

std::size_t skip_blank_blocks(Path, const Byte*, std::size_t i, std::size_t)
{
    return i;
}
#endif

// The widest path, chosen when the program starts; only the tests change
// it. Until it is chosen it is zero, the portable loop, which is always
// right.
Path current_path = paths_here().back();

// A pasted text may be megabytes of blanks around one digit: runs of ASCII
// white space are skipped in blocks where the path has them, and the
// bytes after the last block (every byte, on the portable path) one at a
// time.
std::size_t skip_ascii_spaces(const Byte* s, std::size_t i, std::size_t n)
{
    if (n - i >= 16)  // a shorter run gains nothing from the blocks
        i = skip_blank_blocks(current_path, s, i, n);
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

namespace risk::reader_paths {

std::span<const Path> available()
{
    return paths_here();
}

std::string_view name(Path path)
{
    switch (path) {
    case Path::portable:
        return "portable";
    case Path::sse2:
        return "sse2";
    case Path::avx2:
        return "avx2";
    case Path::neon:
        return "neon";
    }
    return "unknown";
}

Path current()
{
    return current_path;
}

bool force(Path path)
{
    const std::span<const Path> paths = available();
    if (std::find(paths.begin(), paths.end(), path) == paths.end())
        return false;
    current_path = path;
    return true;
}

}  // namespace risk::reader_paths
