#include "number_writer.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>

namespace {

struct WriterCase {
    double value;
    const char* text;
};

constexpr WriterCase writer_cases[] = {
    // Whole values keep ".0".
    {0.0, "0.0"},
    {-0.0, "-0.0"},
    {1.0, "1.0"},
    {-3.0, "-3.0"},
    {100.0, "100.0"},
    {9007199254740992.0, "9007199254740992.0"},
    // Shortest round trip, not a fixed count of digits.
    {0.1, "0.1"},
    // 0.1 + 0.2 as doubles; written as its bits, since an x87 compiler
    // adds the literals in 64 bits and gets 0.3.
    {std::bit_cast<double>(std::uint64_t{0x3FD3333333333334}), "0.30000000000000004"},
    {-2.6776, "-2.6776"},
    {123.456, "123.456"},
    // Lower border: exponent -4 is fixed, -5 is not.
    {1e-4, "0.0001"},
    {0.00012345, "0.00012345"},
    {-0.00099, "-0.00099"},
    {1e-5, "1e-05"},
    {1.5e-5, "1.5e-05"},
    {-9.5367431640625e-07, "-9.5367431640625e-07"},
    // Upper border: exponent 15 is fixed, 16 is not.
    {1e15, "1000000000000000.0"},
    {1.5e15, "1500000000000000.0"},
    {9999999999999998.0, "9999999999999998.0"},
    {1e16, "1e+16"},
    {1.5e16, "1.5e+16"},
    {-1.2345678901234568e17, "-1.2345678901234568e+17"},
    // Exponents of one digit (up to 9), of two and of three, and the ends of the range.
    {-3.2e-9, "-3.2e-09"},
    {1e-10, "1e-10"},
    {-2.5e-11, "-2.5e-11"},
    {1e22, "1e+22"},
    {1e100, "1e+100"},
    {1e-100, "1e-100"},
    {5e-324, "5e-324"},
    {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
    {std::numeric_limits<double>::min(), "2.2250738585072014e-308"},
};

TEST(NumberWriter, WritesShortestDigitsInFixedOrExponentForm)
{
    for (const WriterCase& c : writer_cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(risk::format_number(c.value), c.text);
    }
}

TEST(NumberWriter, NonFiniteValuesGetAWordNotGarbage)
{
    EXPECT_EQ(risk::format_number(std::numeric_limits<double>::infinity()), "inf");
    EXPECT_EQ(risk::format_number(-std::numeric_limits<double>::infinity()), "-inf");
    EXPECT_EQ(risk::format_number(std::numeric_limits<double>::quiet_NaN()), "nan");
}

}  // namespace
