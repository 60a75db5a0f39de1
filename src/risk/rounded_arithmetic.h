// The model's floating-point steps, each giving the exact result rounded
// once to the nearest double (ties to even), in integer arithmetic only,
// so that every machine and every compiler gives the same bits.
#pragma once

namespace risk::rounded {

// a + b, a - b and a / b. The operands must be zero or normal doubles and
// the divisor nonzero, and the exact result, rounded to 53 bits as if the
// exponent had no bounds, zero or normal; otherwise the result is NaN.
// So a result a little beyond DBL_MAX that rounds down to it is DBL_MAX,
// as in IEEE arithmetic, and one that rounds up to 2^1024 is NaN; a result
// just below 2^-1022 is 2^-1022 only if it rounds up to it with 53 bits.
// (The model stays far inside.)
double add(double a, double b);
double subtract(double a, double b);
double divide(double a, double b);

// e^x for -708 <= x <= 709, where e^x is a normal double; NaN for any other
// x, NaN included.
double exp(double x);

}  // namespace risk::rounded
