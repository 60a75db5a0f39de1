#include "risk.h"

#include "rounded_arithmetic.h"

#include <bit>
#include <cstddef>
#include <cstdint>

namespace risk {

namespace {

using model::coefficients;
using model::intercept;
using model::subtracted;
using model::warning_value;

// Each the double nearest to its literal, though an x87 compiler may read
// a literal in 64 bits before it rounds to 53.
static_assert(std::bit_cast<std::uint64_t>(intercept) == 0xc0056bb98c7e2824);
static_assert(std::bit_cast<std::uint64_t>(coefficients[0]) == 0x3fee2d0e56041893);
static_assert(std::bit_cast<std::uint64_t>(coefficients[1]) == 0x4000c49ba5e353f8);
static_assert(std::bit_cast<std::uint64_t>(coefficients[2]) == 0x3fff5aee631f8a09);
static_assert(std::bit_cast<std::uint64_t>(coefficients[3]) == 0x40083f487fcb923a);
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
    // product is added to (marker 3's subtracted from) the running sum on
    // its own, in marker order, starting from the intercept, and the logistic function is 1 / (1 + e^-z) in three
    // rounded steps. Do not regroup or "simplify" either. Each step is
    // rounded to nearest in integer arithmetic (rounded_arithmetic.cpp
    // says why), so every machine shows the same digits.
    const int indicators[] = {x1, x2, x3, x4};
    double z = intercept;
    for (std::size_t marker = 0; marker < coefficients.size(); ++marker) {
        const double term = times(coefficients[marker], indicators[marker]);
        z = subtracted[marker] ? rounded::subtract(z, term) : rounded::add(z, term);
    }

    const double exp_neg_z = rounded::exp(-z);
    const double denominator = rounded::add(1.0, exp_neg_z);
    const double p = rounded::divide(1.0, denominator);

    return RiskResult{z, p, p >= warning_value};
}

}  // namespace risk
