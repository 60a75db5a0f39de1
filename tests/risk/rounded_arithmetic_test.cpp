// The rounded arithmetic against answers from outside it: MPFR and mpmath
// for e^x, MPFR and Python's IEEE doubles for + - and /, written into
// rounded_cases.h and exp_worst_cases.h by make_rounded_cases.py. The
// random operands are drawn by the same integer-only generator there and
// here, so that no machine's own floating point takes part in making them.
#include "exp_worst_cases.h"
#include "rounded_arithmetic.h"
#include "rounded_cases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <limits>
#include <span>
#include <tuple>

namespace {

using risk::rounded::add;
using risk::rounded::divide;
using risk::rounded::subtract;

// Comparing bit patterns instead of values tells -0.0 from 0.0 and lets a NaN equal itself,
// neither of which == on doubles does.
std::uint64_t bits(double d)
{
    return std::bit_cast<std::uint64_t>(d);
}

double from_bits(std::uint64_t b)
{
    return std::bit_cast<double>(b);
}

// The state steps by an odd constant modulo 2^64, so it visits every 64-bit value before one
// returns. The seed alone fixes the sequence, so an extra or missing call shifts all operands
// drawn after it.
class SplitMix64 {
public:
    explicit SplitMix64(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next()
    {
        state_ += 0x9E3779B97F4A7C15;
        std::uint64_t z = state_;
        // A shift-xor and a multiplication by an odd number can both be undone, so different
        // states never give the same output.
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EB;
        return z ^ (z >> 31);
    }

private:
    std::uint64_t state_;
};

constexpr std::uint64_t digest_start = 0xCBF29CE484222325;

// Each step is one-to-one in the result and in the digest so far, because the multiplier is odd. A
// single wrong result therefore always changes the final digest, down to its last bit or the sign
// of a zero. Order counts too: the same results folded in another order give another digest.
std::uint64_t digest_step(std::uint64_t digest, double result)
{
    return (digest ^ bits(result)) * 0x100000001B3;
}

// As exp_argument in make_rounded_cases.py.
double exp_argument(SplitMix64& random)
{
    // Candidates outside the domain are thrown away but have already used up draws, so the
    // rejection rule is part of the sequence behind the expected digest.
    for (;;) {
        double x;
        if (random.next() & 1) {
            const std::uint64_t sign = (random.next() & 1) << 63;
            // Biased exponents 963 to 1032 stand for 2^-60 to 2^9, so magnitudes run from tiny up
            // to just under 1024, each power of two being equally likely.
            const std::uint64_t biased = 963 + random.next() % 70;
            x = from_bits(sign | biased << 52 | random.next() >> 12);
        } else {
            // Evenly spaced arguments: n runs from -708 * 2^43 to 709 * 2^43 with both ends
            // included, hence 708 + 709 = 1417 units and one more. The largest magnitude, 709 *
            // 2^43, is below 2^53.
            constexpr std::int64_t steps = 1417 * (std::int64_t{1} << 43) + 1;
            const std::int64_t n = static_cast<std::int64_t>(random.next() % steps) - 708 * (std::int64_t{1} << 43);
            x = static_cast<double>(n) * 0x1p-43;  // exact: n has at most 53 bits
        }
        // Only the first branch can fail here, when its exponent is 9 and the magnitude passes the
        // limit; evenly spaced arguments always pass.
        if (x >= -708.0 && x <= 709.0)
            return x;
    }
}

struct Pair {
    double a, b;
};

// As random_pair in make_rounded_cases.py.
Pair random_pair(SplitMix64& random)
{
    const int a_exponent = static_cast<int>(random.next() % 41) - 20;
    // b starts 0 to 69 binary places below a, so the alignment shift in a sum ranges from none to
    // well past the 53-bit significand.
    const int b_exponent = a_exponent - static_cast<int>(random.next() % 70);
    const std::uint64_t a = (random.next() & 1) << 63 | static_cast<std::uint64_t>(1023 + a_exponent) << 52 |
                            random.next() >> 12;
    std::uint64_t b;
    // About one pair in eight is nearly equal in magnitude: b differs from a in its low 16 bits at
    // most, and half the time in sign. Sums or differences then cancel at least 36 leading bits,
    // sometimes down to exact zero.
    if (random.next() % 8 == 0) {
        b = a ^ (random.next() & 0xFFFF);
        b ^= (random.next() & 1) << 63;
    } else {
        b = (random.next() & 1) << 63 | static_cast<std::uint64_t>(1023 + b_exponent) << 52 | random.next() >> 12;
    }
    return {from_bits(a), from_bits(b)};
}

// Any NaN matches any other, since sign and payload of a NaN are not part of the expected answer;
// all other results must match bit for bit.
bool same_result(double result, std::uint64_t expected)
{
    return bits(result) == expected || (std::isnan(result) && std::isnan(from_bits(expected)));
}

TEST(RoundedExp, HardAndEdgeArgumentsGiveTheCorrectlyRoundedValue)
{
    using Table = std::span<const rounded_cases::ExpCase>;
    // Spans let one loop walk two arrays of different lengths.
    for (const Table table : {Table(rounded_cases::exp_cases), Table(rounded_cases::hardest_worst_cases)}) {
        for (const rounded_cases::ExpCase& c : table) {
            SCOPED_TRACE(testing::Message() << std::hexfloat << from_bits(c.x));
            EXPECT_EQ(bits(risk::rounded::exp(from_bits(c.x))), c.e_to_the_x);
        }
    }
}

// The published worst cases, each argument and its negation; one digest a
// block says which block differs.
TEST(RoundedExp, PublishedWorstCasesAndTheirNegationsMatchMpfr)
{
    constexpr int count = std::size(exp_worst_cases::arguments);
    constexpr int block_size = exp_worst_cases::block_size;
    // Rounds up, so a last, partly filled block has its digest too: 10 arguments in blocks of 4
    // would need (10 + 3) / 4 = 3.
    static_assert(std::size(exp_worst_cases::block_digests) == (count + block_size - 1) / block_size);
    for (int block = 0; block * block_size < count; ++block) {
        std::uint64_t digest = digest_start;
        // The min stops the last block at the end of the table when it is not full.
        for (int k = block * block_size; k < std::min(count, (block + 1) * block_size); ++k) {
            const double x = from_bits(exp_worst_cases::arguments[k]);
            digest = digest_step(digest, risk::rounded::exp(x));
            digest = digest_step(digest, risk::rounded::exp(-x));
        }
        EXPECT_EQ(digest, exp_worst_cases::block_digests[block])
            << "make_rounded_cases.py exp-worst-cases.wc.gz --block " << block << " lists its answers";
    }
    std::printf("%d published worst-case arguments of e^x and their negations\n", count);
}

// Both ends of the reduction's interval for every multiple of ln 2 in the
// domain: the doubles nearest to k ln 2 and a few steps either side.
TEST(RoundedExp, ArgumentsNearEveryMultipleOfLn2MatchMpfr)
{
    std::uint64_t digest = digest_start;
    // Neighbouring bit patterns are neighbouring doubles, so adding step moves that many
    // representable values. A negative step wraps as unsigned and so subtracts; for a negative
    // double, a positive step moves away from zero.
    for (const std::uint64_t nearest : rounded_cases::reduction_edges)
        for (int step = -rounded_cases::reduction_steps; step <= rounded_cases::reduction_steps; ++step)
            digest = digest_step(digest, risk::rounded::exp(from_bits(nearest + step)));
    EXPECT_EQ(digest, rounded_cases::reduction_digest);
}

TEST(RoundedExp, RandomArgumentsOverTheWholeDomainMatchMpfr)
{
    // Seed, count and the draws in exp_argument together determine the expected digest; changing
    // one of them means generating the table again.
    SplitMix64 random(20261219);
    std::uint64_t digest = digest_start;
    for (int k = 0; k < rounded_cases::random_exp_count; ++k)
        digest = digest_step(digest, risk::rounded::exp(exp_argument(random)));
    std::printf("%d random arguments of e^x\n", rounded_cases::random_exp_count);
    EXPECT_EQ(digest, rounded_cases::random_exp_digest)
        << "rerun make_rounded_cases.py with its arguments to find the one that differs";
}

TEST(RoundedExp, ArgumentsOutsideItsDomainGiveNaN)
{
    constexpr double infinity = std::numeric_limits<double>::infinity();
    // The domain is closed, so the first double beyond each end must already give NaN, even though
    // e^x is still an ordinary finite number there.
    for (double x : {std::nextafter(-708.0, -infinity), std::nextafter(709.0, infinity), 710.0, -745.0,
                     infinity, -infinity, std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(x);
        EXPECT_TRUE(std::isnan(risk::rounded::exp(x)));
    }
}

TEST(RoundedArithmetic, RandomPairsMatchIeeeDoubles)
{
    SplitMix64 random(20261220);
    std::uint64_t sums = digest_start, differences = digest_start, quotients = digest_start;
    // Limits the printed mismatches, not the checking: after five, the comparison with native
    // arithmetic stops while the digests still take in every pair.
    int differing_from_this_machine = 0;
    for (int k = 0; k < rounded_cases::random_pair_count; ++k) {
        const auto [a, b] = random_pair(random);
        sums = digest_step(sums, add(a, b));
        differences = digest_step(differences, subtract(a, b));
        quotients = digest_step(quotients, divide(a, b));
        // Where the compiler's doubles are IEEE doubles, they are a second
        // reference that names the operands.
        if (FLT_EVAL_METHOD == 0 && differing_from_this_machine < 5) {
            for (const auto& [mine, theirs, sign] : {std::tuple{add(a, b), a + b, '+'},
                                                     std::tuple{subtract(a, b), a - b, '-'},
                                                     std::tuple{divide(a, b), a / b, '/'}}) {
                // Bits are compared so that a zero of the wrong sign counts as a mismatch.
                if (bits(mine) != bits(theirs)) {
                    ++differing_from_this_machine;
                    ADD_FAILURE() << std::hexfloat << a << ' ' << sign << ' ' << b << ": " << mine
                                  << " instead of " << theirs;
                }
            }
        }
    }
    std::printf("%d random pairs of operands of + - /\n", rounded_cases::random_pair_count);
    EXPECT_EQ(sums, rounded_cases::random_sum_digest);
    EXPECT_EQ(differences, rounded_cases::random_difference_digest);
    EXPECT_EQ(quotients, rounded_cases::random_quotient_digest);
}

// Expected results are written as doubles here, and NaN marks an operation that must refuse to
// give a number. As an example of a tie, 1 + 0x1.8p-52 lies 1.5 steps of 2^-52 above 1, and the
// even neighbour is two steps up, 1 + 0x1p-51.
struct OperationCase {
    double a, b, sum, quotient;
};

// Ties to even, zeros and their signs, and shifts far beyond the
// significand.
const OperationCase operation_cases[] = {
    {1.0, 0x1p-53, 1.0, 0x1p53},                            // a tie: stays even
    {1.0, 0x1.8p-52, 1.0 + 0x1p-51, 0x1.5555555555555p51},  // a tie: goes up to even
    {1.0, 0x1.0000000000001p-53, 1.0 + 0x1p-52, 0x1.ffffffffffffep52},  // just above the tie
    {1.0, -0x1p-54, 1.0, -0x1p54},                          // below 1 the places are finer
    {1.0, -0x1.0000000000001p-54, 0x1.fffffffffffffp-1, -0x1.ffffffffffffep53},
    {1.0, 0x1p-200, 1.0, 0x1p200},
    {1.0, -0x1p-200, 1.0, -0x1p200},
    {0x1.fffffffffffffp0, 0x1p-53, 2.0, 0x1.fffffffffffffp53},   // carries into the exponent
    {1.5, -1.5, 0.0, -1.0},
    {-0.0, -0.0, -0.0, std::numeric_limits<double>::quiet_NaN()},
    {0.0, -0.0, 0.0, std::numeric_limits<double>::quiet_NaN()},
    {-0.0, 2.0, 2.0, -0.0},
    {3.0, 0.0, 3.0, std::numeric_limits<double>::quiet_NaN()},
    {0x1p-1022, 0x1p-1022, 0x1p-1021, 1.0},
    {0x1.8p-1022, -0x1p-1022, std::numeric_limits<double>::quiet_NaN(), -1.5},  // would be subnormal
    {0x1p1023, 0x1p1023, std::numeric_limits<double>::quiet_NaN(), 1.0},       // would overflow
    {0x1p-1074, 1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()},
    {std::numeric_limits<double>::infinity(), 1.0, std::numeric_limits<double>::quiet_NaN(),
     std::numeric_limits<double>::quiet_NaN()},
};

TEST(RoundedArithmetic, EachRoundingDecisionAndEdgeMatchesMpfr)
{
    // This table, unlike the local one of the same name, holds operands and answers as bit
    // patterns and also covers subtraction.
    for (const rounded_cases::OperationCase& c : rounded_cases::operation_cases) {
        const double a = from_bits(c.a), b = from_bits(c.b);
        SCOPED_TRACE(testing::Message() << std::hexfloat << a << ", " << b);
        EXPECT_TRUE(same_result(add(a, b), c.sum)) << add(a, b);
        EXPECT_TRUE(same_result(subtract(a, b), c.difference)) << subtract(a, b);
        EXPECT_TRUE(same_result(divide(a, b), c.quotient)) << divide(a, b);
    }
}

TEST(RoundedArithmetic, TiesZerosAndTheEdgesOfTheNormalRange)
{
    for (const OperationCase& c : operation_cases) {
        SCOPED_TRACE(testing::Message() << std::hexfloat << c.a << ", " << c.b);
        const double sum = add(c.a, c.b);
        // A plain == would accept 0.0 for the expected -0.0 of -0.0 + -0.0, and would reject every
        // expected NaN.
        EXPECT_TRUE(bits(sum) == bits(c.sum) || (std::isnan(sum) && std::isnan(c.sum))) << sum;
        const double quotient = divide(c.a, c.b);
        EXPECT_TRUE(bits(quotient) == bits(c.quotient) || (std::isnan(quotient) && std::isnan(c.quotient)))
            << quotient;
    }
}

}  // namespace
