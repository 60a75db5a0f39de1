#include "risk.h"

#include "rounded_arithmetic.h"

#include <bit>
#include <cstdint>

namespace risk {

namespace {

constexpr double intercept = -2.6776;
constexpr double coefficient_x1 = 0.943;
constexpr double coefficient_x2 = 2.096;
constexpr double coefficient_x3 = 1.9597;  // subtracted: the only protective marker
constexpr double coefficient_x4 = 3.0309;
constexpr double warning_value = 0.5874;   // smallest probability judged at risk

// Each the double nearest to its literal, though an x87 compiler may read
// a literal in 64 bits before it rounds to 53.
static_assert(std::bit_cast<std::uint64_t>(intercept) == 0xc0056bb98c7e2824);
static_assert(std::bit_cast<std::uint64_t>(coefficient_x1) == 0x3fee2d0e56041893);
static_assert(std::bit_cast<std::uint64_t>(coefficient_x2) == 0x4000c49ba5e353f8);
static_assert(std::bit_cast<std::uint64_t>(coefficient_x3) == 0x3fff5aee631f8a09);
static_assert(std::bit_cast<std::uint64_t>(coefficient_x4) == 0x40083f487fcb923a);
static_assert(std::bit_cast<std::uint64_t>(warning_value) == 0x3fe2cbfb15b573eb);

// coefficient * x for an indicator x of 0 or 1: exact, so no rounding.
double times(double coefficient, int indicator)
{
    return indicator == 1 ? coefficient : 0.0;
}

}  // namespace

RiskResult evaluate_risk(int x1, int x2, int x3, int x4)
{
    // The order of these steps shows in the last digits on screen: every
    // product is added to the running sum on its own, starting from the
    // intercept, and the logistic function is 1 / (1 + e^-z) in three
    // rounded steps. Do not regroup or "simplify" either. Each step is
    // rounded to nearest in integer arithmetic (rounded_arithmetic.cpp
    // says why), so every machine shows the same digits.
    double z = intercept;
    z = rounded::add(z, times(coefficient_x1, x1));
    z = rounded::add(z, times(coefficient_x2, x2));
    z = rounded::subtract(z, times(coefficient_x3, x3));
    z = rounded::add(z, times(coefficient_x4, x4));

    const double exp_neg_z = rounded::exp(-z);
    const double denominator = rounded::add(1.0, exp_neg_z);
    const double p = rounded::divide(1.0, denominator);

    return RiskResult{z, p, p >= warning_value};
}

}  // namespace risk
