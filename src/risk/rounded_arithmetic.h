// The model's floating-point steps, each giving the exact result rounded
// once to the nearest double (ties to even), in integer arithmetic only,
// so that every machine and every compiler gives the same bits.
#pragma once

namespace risk::rounded {

// a + b, a - b and a / b. The operands must be zero or normal doubles, the
// divisor nonzero, and the exact result zero or within the normal range;
// otherwise the result is NaN. (The model stays far inside.)
double add(double a, double b);
double subtract(double a, double b);
double divide(double a, double b);

// e^x for -708 <= x <= 709, where e^x is a normal double; NaN for any other
// x, NaN included.
double exp(double x);

}  // namespace risk::rounded
