#include "each_reader_path.h"
#include "field_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <cpuid.h>
#endif

namespace {

class FieldReader : public OnEachReaderPath {};
INSTANTIATE_TEST_SUITE_P(, FieldReader, every_reader_path(), reader_path_name);

using namespace std::string_literals;

constexpr std::int64_t int64_max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t int64_min = std::numeric_limits<std::int64_t>::min();

struct Accepted {
    std::string text;
    std::int64_t value;
};

std::string repeated(const std::string& piece, std::size_t count, std::string text = {})
{
    for (std::size_t k = 0; k < count; ++k)
        text += piece;
    return text;
}

std::int64_t pow10(std::size_t exponent)
{
    std::int64_t value = 1;
    for (std::size_t k = 0; k < exponent; ++k)
        value = value > int64_max / 10 ? int64_max : value * 10;
    return value;
}

TEST_P(FieldReader, AcceptsWholeNumbersInEveryAllowedForm)
{
    const Accepted cases[] = {
        {"1", 1},
        {"  1", 1},
        {"1  ", 1},
        {" \t\n\v\f\r1 \t\n\v\f\r", 1},
        {"+1", 1},
        {"0001", 1},
        {"0_1", 1},
        {"1_000", 1000},
        {"\u0661", 1},         // Arabic-Indic one
        {"\uFF11", 1},         // full-width one
        {"\U0001D7CF", 1},     // mathematical bold one, outside the BMP
        {"\U000104A1", 1},     // Osmanya one, outside the BMP
        {"\U00010D41", 1},     // Garay one, Unicode 16.0: the same on every release
        {"\U00011DE1", 1},     // Tolong Siki one, Unicode 17.0: the same on every release
        {"1\u0660", 10},       // scripts may mix; each digit is its value
        {"-0", 0},
        {"+0", 0},
        {"00", 0},
        {"0_0", 0},
        {"-1", -1},
        {"2", 2},
        {"10", 10},
        {"-\uFF11", -1},
    };
    for (const Accepted& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(risk::parse_field_integer(c.text), std::optional<std::int64_t>(c.value));
    }
}

TEST_P(FieldReader, EveryUnicodeWhiteSpaceCharacterIsIgnoredAtEitherEnd)
{
    const char* const white_space[] = {
        " ", "\t", "\n", "\v", "\f", "\r", "\u0085", "\u00A0", "\u1680", "\u2000", "\u2001",
        "\u2002", "\u2003", "\u2004", "\u2005", "\u2006", "\u2007", "\u2008", "\u2009",
        "\u200A", "\u2028", "\u2029", "\u202F", "\u205F", "\u3000",
    };
    for (const char* space : white_space) {
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<int>(static_cast<unsigned char>(space[0])));
        EXPECT_EQ(risk::parse_field_integer(std::string(space) + "1" + space), 1);
        EXPECT_EQ(risk::parse_field_integer(repeated(space, 40) + "0" + repeated(space, 40)), 0);
    }
}

TEST_P(FieldReader, NumbersBeyondInt64GiveTheNearestEndOfTheRange)
{
    const Accepted cases[] = {
        {"9223372036854775807", int64_max},
        {"9223372036854775808", int64_max},
        {"99999999999999999999999999", int64_max},
        {"-9223372036854775807", -int64_max},
        {"-9223372036854775808", int64_min},
        {"-9223372036854775809", int64_min},
        {repeated("9", 4300, "-"), int64_min},
    };
    for (const Accepted& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 30));
        EXPECT_EQ(risk::parse_field_integer(c.text), std::optional<std::int64_t>(c.value));
    }
}

TEST_P(FieldReader, AtMost4300DigitsCountingLeadingZerosButNotUnderscores)
{
    EXPECT_EQ(risk::parse_field_integer(repeated("0", 4299) + "1"), 1);
    EXPECT_EQ(risk::parse_field_integer(repeated("0", 4300) + "1"), std::nullopt);
    EXPECT_EQ(risk::parse_field_integer(repeated("0_", 4299) + "1"), 1);
    EXPECT_EQ(risk::parse_field_integer(repeated("0_", 4300) + "1"), std::nullopt);
    EXPECT_EQ(risk::parse_field_integer(repeated("0", 4300, " -") + " "), 0);
    EXPECT_EQ(risk::parse_field_integer(repeated("\uFF10", 4299) + "\uFF11"), 1);
    EXPECT_EQ(risk::parse_field_integer(repeated("\uFF10", 4300) + "\uFF11"), std::nullopt);
}

// Long digit runs are read a block at a time; whatever stands where in a
// block, the answer is the one a digit-by-digit reading gives.
TEST_P(FieldReader, LongDigitRunsGiveTheSameAnswerWhereverABlockBreaks)
{
    for (std::size_t zeros = 0; zeros <= 40; ++zeros) {
        SCOPED_TRACE(zeros);
        const std::string leading = repeated("0", zeros);
        EXPECT_EQ(risk::parse_field_integer(leading + "1"), 1);
        EXPECT_EQ(risk::parse_field_integer(leading + "1" + leading), 1 * pow10(zeros));
        EXPECT_EQ(risk::parse_field_integer(leading + "_" + leading), zeros ? std::optional<std::int64_t>(0) : std::nullopt);
        EXPECT_EQ(risk::parse_field_integer(leading + "0_" + leading + "1"), 1);
        EXPECT_EQ(risk::parse_field_integer(leading + "0__" + leading + "1"), std::nullopt);
        EXPECT_EQ(risk::parse_field_integer(leading + "0\uFF11" + leading), pow10(zeros));
        EXPECT_EQ(risk::parse_field_integer(leading + "0x" + leading), std::nullopt);
        EXPECT_EQ(risk::parse_field_integer(leading + "0:" + leading), std::nullopt);  // ':' follows '9'
        EXPECT_EQ(risk::parse_field_integer(leading + "0/" + leading), std::nullopt);  // '/' precedes '0'
        // Saturated runs: any digits after the twentieth keep the end of the range.
        EXPECT_EQ(risk::parse_field_integer(repeated("9", 20 + zeros) + "_1" + leading), int64_max);
        EXPECT_EQ(risk::parse_field_integer(repeated("1", 20 + zeros, "-") + "\xFF" + leading), std::nullopt);
        EXPECT_EQ(risk::parse_field_integer(repeated("7", 20 + zeros) + " 1" + leading), std::nullopt);
    }
    for (std::size_t total : {4284u, 4285u, 4299u, 4300u, 4301u, 4304u, 4316u, 4320u}) {
        SCOPED_TRACE(total);
        const auto expected = [&](std::int64_t value) {
            return total <= 4300 ? std::optional<std::int64_t>(value) : std::nullopt;
        };
        EXPECT_EQ(risk::parse_field_integer(repeated("0", total - 1) + "1"), expected(1));
        EXPECT_EQ(risk::parse_field_integer(repeated("0", total)), expected(0));
        EXPECT_EQ(risk::parse_field_integer(repeated("5", total)), expected(int64_max));
        EXPECT_EQ(risk::parse_field_integer(repeated("0", total - 16) + repeated("5", 16)),
                  expected(5555555555555555));
    }
}

// Runs of zeros and saturated runs are skipped a 16-byte block at a time;
// no byte but a digit may pass for one. Every byte value, alone in a
// block of digits at each place or filling the block, then a digit: only
// the underscore (one between digits) leaves a number.
TEST_P(FieldReader, OnlyDigitsPassInAFastBlock)
{
    const struct {
        std::string before, digit, after;
        std::optional<std::int64_t> with_underscore;
    } runs[] = {
        {std::string(40, '0'), "0", "1", 1},          // leading zeros, then the value
        {std::string(7, '0'), "0", "1", 1},
        {std::string(24, '9'), "9", "9", int64_max},  // saturated, then more digits
        {std::string(33, '9'), "9", "9", int64_max},
    };
    for (const auto& run : runs) {
        for (int byte = 0; byte < 256; ++byte) {
            const char b = static_cast<char>(byte);
            if (b >= '0' && b <= '9')
                continue;
            const std::optional<std::int64_t> expected = b == '_' ? run.with_underscore : std::nullopt;
            SCOPED_TRACE(testing::Message() << run.before.substr(0, 3) << "... byte " << byte);
            for (std::size_t at = 0; at < 16; ++at) {
                std::string block = repeated(run.digit, 16);
                block[at] = b;
                EXPECT_EQ(risk::parse_field_integer(run.before + block + run.after), expected) << at;
            }
            if (b != '_') {
                EXPECT_EQ(risk::parse_field_integer(run.before + std::string(16, b) + run.after), std::nullopt);
            }
        }
    }
}

TEST_P(FieldReader, RejectsEverythingThatIsNotAWholeNumber)
{
    const std::string cases[] = {
        "", " ", "   \t\n", "\u3000\u00A0",
        "1.0", "1.", ".1", "1e0", "0x1", "0b1", "one", "I",
        "1 1", "1\u00A01", "- 1", "+ 1", "+", "-", "+-1", "--1", "++1",
        "1__0", "_1", "1_", "+_1", "-_1", "_", "1_ ",
        "\uFF0B1",               // full-width plus
        "\u22121",               // minus sign, not the ASCII hyphen
        "\u00B9", "\u00B2", "\u2081", "\u00BD", "\u2460",  // superscript, subscript, fraction, circled
        "\u2167",                // Roman numeral eight: a number, but not a decimal digit
        "\x1C" "1", "1\x1F",     // ASCII separators are not white space
        "\u200B1", "1\u180E",    // zero-width space, Mongolian vowel separator
        "1\u0301",               // combining mark after the digit
        "\x00"s, "1\x00"s, "\x00"s "1", " \x00 1"s,
        "\xFF" "1", "1\x80", "1\xC0",                  // invalid bytes
        "\xC0\xB1", "\xE0\x80\xB1", "\xF0\x80\x80\xB1",  // overlong forms of "1"
        "\xED\xA0\x80" "1", "1\xED\xBF\xBF",           // encoded surrogates
        "\xF4\x90\x80\x80" "1",                        // beyond U+10FFFF
        "\xEF\xBC", "1\xE3\x80", "\xE3\x80" "1",       // sequences cut short
        "\xF0\x9D\x9F",                                // cut-off digit outside the BMP
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(testing::PrintToString(text));
        EXPECT_EQ(risk::parse_field_integer(text), std::nullopt);
    }
}

TEST_P(FieldReader, LongPastedTextsAreReadWholeAndExactly)
{
    const std::string blanks(1 << 20, ' ');
    EXPECT_EQ(risk::parse_field_integer(blanks + "1" + blanks), 1);
    EXPECT_EQ(risk::parse_field_integer(blanks + "1" + blanks + "x"), std::nullopt);
    EXPECT_EQ(risk::parse_field_integer(std::string("x").append(blanks) + "1"), std::nullopt);
    // A bad character at each position within and around the fast blocks.
    for (std::size_t at = 0; at < 130; ++at) {
        std::string text(130, ' ');
        text.insert(65, "1");
        text[at < 65 ? at : at + 1] = '\x1F';
        SCOPED_TRACE(at);
        EXPECT_EQ(risk::parse_field_integer(text), std::nullopt);
    }
}

// The fast paths read whole blocks; none may read outside the text. Each
// text is cut at every length, and the cut is read as a view with more
// bytes before and behind it in memory (which would change the answer if
// read) and from a buffer of exactly its size (which AddressSanitizer
// guards).
TEST_P(FieldReader, ReadsOnlyTheBytesOfItsView)
{
    std::vector<std::string> texts;
    for (std::size_t k : {1u, 15u, 16u, 17u, 63u, 64u, 65u, 130u}) {
        texts.push_back(std::string(k, ' ') + "1" + std::string(k, ' '));
        texts.push_back(std::string(k + 4, ' ') + "1" + std::string(100, ' '));
        texts.push_back(std::string(k, '0') + "1" + std::string(k, '\t'));
        texts.push_back(std::string(20 + k, '9'));
        texts.push_back(repeated("\u3000", k) + "0" + repeated("\u00A0", k));
    }
    for (const std::string& text : texts) {
        for (std::size_t length = 0; length <= text.size(); ++length) {
            const std::string cut = text.substr(0, length);
            const auto expected = risk::parse_field_integer(cut);
            SCOPED_TRACE(testing::Message() << length << " bytes of " << testing::PrintToString(text.substr(0, 20)));
            for (const std::string around : {" ", "1", "x", "\xE3", "\u3000"}) {
                const std::string before = repeated(around, 80);
                const std::string memory = before + cut + before;
                ASSERT_EQ(risk::parse_field_integer(std::string_view(memory).substr(before.size(), length)),
                          expected);
            }
            const auto exact = std::make_unique<char[]>(length);
            std::copy(cut.begin(), cut.end(), exact.get());
            ASSERT_EQ(risk::parse_field_integer({exact.get(), length}), expected);
        }
    }
}

TEST_P(FieldReader, LongRunsOfOneNonAsciiSpaceAreReadInPhase)
{
    // Two- and three-byte spaces, pasted hundreds of times; one copy, near
    // or inside the blocks compared at once, is swapped for something else:
    // other white space, a letter, a copy cut short, or a character that
    // differs from the space only in its first or only in its last byte.
    const struct {
        std::string space, first_byte_differs, last_byte_differs;
    } spaces[] = {
        {"\u00A0", "\u0160", "\u00A1"},  // no-break space; Š and ¡
        {"\u3000", "\u1000", "\u3001"},  // ideographic space; Myanmar KA and the ideographic comma
    };
    for (const auto& [space, first_byte_differs, last_byte_differs] : spaces) {
        const std::size_t copies = 700;
        EXPECT_EQ(risk::parse_field_integer(repeated(space, copies) + "1" + repeated(space, copies)), 1);
        for (std::size_t at : {0, 15, 16, 17, 200, 255, 256, 257, 511, 512, 699}) {
            SCOPED_TRACE(testing::Message() << space.size() << "-byte space, copy " << at);
            const auto with_copy = [&](const std::string& other) {
                return repeated(space, at) + other + repeated(space, copies - at - 1) + "1";
            };
            EXPECT_EQ(risk::parse_field_integer(with_copy("\u2000")), 1);  // other white space
            for (const std::string& other : {std::string("x"), space.substr(0, space.size() - 1),
                                             first_byte_differs, last_byte_differs})
                EXPECT_EQ(risk::parse_field_integer(with_copy(other)), std::nullopt) << testing::PrintToString(other);
        }
    }
}

#if defined(__SSE2__)
// Whether the processor and the system run AVX2, asked of the processor
// itself rather than of the compiler's run-time library: the CPUID bits,
// and the system's saving of the vector registers' upper halves (XCR0).
bool processor_runs_avx2()
{
    unsigned a, b, c, d;
    if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & bit_OSXSAVE) || !(c & bit_AVX))
        return false;
    unsigned xcr0, xcr0_high;
    __asm__("xgetbv" : "=a"(xcr0), "=d"(xcr0_high) : "c"(0));
    constexpr unsigned sse_and_avx_state = 0x6;
    return (xcr0 & sse_and_avx_state) == sse_and_avx_state && __get_cpuid_count(7, 0, &a, &b, &c, &d) &&
           (b & bit_AVX2);
}
#endif

// A path the processor lacks would stop the program at its first long run
// of blanks; one it has and the build compiled must be there to be taken,
// and the widest of them is.
TEST(ReaderPaths, AreThoseTheBuildHasAndTheProcessorRuns)
{
    using risk::reader_paths::Path;
#if defined(__SSE2__)
    std::vector<Path> expected = {Path::portable, Path::sse2};
    if (processor_runs_avx2())
        expected.push_back(Path::avx2);
#elif defined(__aarch64__)
    const std::vector<Path> expected = {Path::portable, Path::neon};
#else
    const std::vector<Path> expected = {Path::portable};
#endif
    const auto available = risk::reader_paths::available();
    EXPECT_EQ(std::vector<Path>(available.begin(), available.end()), expected);
    EXPECT_EQ(risk::reader_paths::current(), expected.back());
    for (const Path other : {Path::portable, Path::sse2, Path::avx2, Path::neon}) {
        const bool there = std::count(expected.begin(), expected.end(), other) == 1;
        EXPECT_EQ(risk::reader_paths::force(other), there) << risk::reader_paths::name(other);
        EXPECT_EQ(risk::reader_paths::current(), there ? other : expected.back());
        risk::reader_paths::force(expected.back());
    }
}

}  // namespace
