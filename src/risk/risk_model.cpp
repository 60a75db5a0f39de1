#include "risk.h"

#include <cmath>

namespace risk {

namespace {

constexpr double intercept = -2.6776;
constexpr double coefficient_x1 = 0.943;
constexpr double coefficient_x2 = 2.096;
constexpr double coefficient_x3 = 1.9597;  // subtracted: the only protective marker
constexpr double coefficient_x4 = 3.0309;
constexpr double warning_value = 0.5874;   // smallest probability judged at risk

}  // namespace

RiskResult evaluate_risk(int x1, int x2, int x3, int x4)
{
    // The order of these steps shows in the last digits on screen: every
    // product is added to the running sum on its own, starting from the
    // intercept, and the logistic function is 1 / (1 + e^-z) in three
    // rounded steps. Do not regroup or "simplify" either.
    double z = intercept;
    z = z + coefficient_x1 * static_cast<double>(x1);
    z = z + coefficient_x2 * static_cast<double>(x2);
    z = z - coefficient_x3 * static_cast<double>(x3);
    z = z + coefficient_x4 * static_cast<double>(x4);

    const double exp_neg_z = std::exp(-z);
    const double denominator = 1.0 + exp_neg_z;
    const double p = 1.0 / denominator;

    return RiskResult{z, p, p >= warning_value};
}

}  // namespace risk
