// The field reader against a plain reading of its rules, on texts built to
// meet its fast paths where they begin, end and give up: runs of zeros,
// digits, blanks, underscores and near-miss bytes, in lengths around the
// 8-, 16- and 64-byte blocks, the repeated-blank blocks, the 4300-digit
// limit and saturation.
#include "each_reader_path.h"
#include "field_reader.h"
#include "plain_field_reader.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

class FieldReaderReference : public OnEachReaderPath {};
INSTANTIATE_TEST_SUITE_P(, FieldReaderReference, every_reader_path(), reader_path_name);

using namespace std::string_literals;

// Pieces a run is made of: what the fast paths take, what they must
// refuse, and what differs from those in a bit or a byte.
const std::vector<std::string> pieces = {
    "0", "1", "5", "9", "_",                                // digits and their separator
    " ", "\t", "\n", "\v", "\f", "\r",                      // ASCII blanks
    "\u0085", "\u00A0", "\u2000", "\u3000",                 // non-ASCII blanks of 2 and 3 bytes
    "\u0660", "\uFF10", "\uFF11", "\U0001D7CF",             // digits of other scripts
    "/", ":", "\x1F", "\x1C", "\x08", "\x0E", "!", "x",    // next to the digits and blanks in ASCII
    "+", "-", ".", "\0"s,
    "\x80", "\xC2", "\xE3\x80", "\xFF",                     // malformed or cut short
    "\u00A1", "\u0160", "\u3001", "\u1000",                 // one byte off a non-ASCII blank
};

// Run lengths on either side of each block size: 8, 16 and 64 bytes, the
// sixteen single copies a repeated blank is compared in first, its
// 768-byte blocks (256 three-byte or 384 two-byte copies), the
// nineteen-digit words and the 4300-digit limit.
constexpr std::array<std::size_t, 37> run_lengths = {
    1, 2, 3, 7, 8, 9, 15, 16, 17, 19, 20, 21, 31, 32, 33, 47, 48, 49, 63, 64, 65,
    127, 128, 129, 255, 256, 257, 271, 272, 273, 383, 384, 385, 767, 768, 769, 4299,
};
constexpr std::array<std::size_t, 6> digit_limit_lengths = {4284, 4285, 4299, 4300, 4301, 4316};

std::string repeated(std::string_view piece, std::size_t count)
{
    std::string text;
    text.reserve(piece.size() * count);
    for (std::size_t k = 0; k < count; ++k)
        text += piece;
    return text;
}

// Texts compared so far, for the log of every machine the tests run on.
int compared = 0;

void report_compared(risk::reader_paths::Path path)
{
    std::printf("%d texts read alike by both readers, on the %s path\n", compared,
                std::string(risk::reader_paths::name(path)).c_str());
    compared = 0;
}

void expect_agreement(const std::string& text)
{
    ++compared;
    const auto expected = plain::read_field(text);
    const auto actual = risk::parse_field_integer(text);
    if (actual != expected)
        ADD_FAILURE() << testing::PrintToString(text.size() > 120 ? text.substr(0, 120) + "..." : text)
                      << " (" << text.size() << " bytes): read as "
                      << testing::PrintToString(actual) << ", by the rules "
                      << testing::PrintToString(expected);
}

// Two pieces meeting inside one block: a lead that sets the reader's state
// (nothing, a sign, a blank, leading zeros, a saturated value), then j
// copies of one piece and the rest of the block of another, then a tail.
TEST_P(FieldReaderReference, AgreesWhereTwoPiecesMeetInsideABlock)
{
    const std::vector<std::string> state_pieces = {"0", "1", "9", "_", " ", "\t", "\u00A0", "\u3000",
                                                   "\uFF10", "/", ":", "\x1F", "x", "\x80", "-", "\0"s};
    const std::string leads[] = {"", "-", " ", std::string(16, '0'), std::string(20, '9')};
    const std::string tails[] = {"", "1", " ", "x"};
    for (std::size_t block : {8u, 16u, 64u}) {
        for (const std::string& first : state_pieces) {
            for (const std::string& second : state_pieces) {
                for (std::size_t j = 1; j < block; j += block == 64 ? 7 : 1) {
                    const std::string middle = repeated(first, j) + repeated(second, block - j);
                    for (const std::string& lead : leads)
                        for (const std::string& tail : tails)
                            expect_agreement(lead + middle + tail);
                }
            }
        }
    }
    report_compared(GetParam());
}

// Texts of a few runs each, drawn with a fixed seed, so every machine
// checks the same texts.
TEST_P(FieldReaderReference, AgreesOnStructuredRandomTexts)
{
    std::mt19937_64 random(20261218);
    const auto below = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    const auto run = [&] {
        const std::string& piece = pieces[below(4) == 0 ? below(5) : below(pieces.size())];
        const bool digit_like = piece.size() == 1 && piece[0] >= '0' && piece[0] <= '9';
        std::size_t length;
        switch (below(8)) {
        case 0: length = digit_like ? digit_limit_lengths[below(digit_limit_lengths.size())] : 1 + below(40); break;
        case 1: case 2: case 3: length = 1 + below(24); break;
        default: length = run_lengths[below(run_lengths.size() - 1)]; break;
        }
        return repeated(piece, length);
    };
    for (int k = 0; k < 20000; ++k) {
        std::string text;
        if (below(2))
            text += run();  // blanks or whatever comes first
        if (below(3) == 0)
            text += "+-"[below(2)];
        for (std::size_t runs = 1 + below(4); runs > 0; --runs)
            text += run();
        if (below(2))
            text += run();
        expect_agreement(text);
        if (HasFailure())
            return;  // one text shows the fault; the rest would repeat it
    }
    report_compared(GetParam());
}

}  // namespace
