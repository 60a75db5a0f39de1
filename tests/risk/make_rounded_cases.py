#!/usr/bin/env python3
"""Writes rounded_cases.h: what the rounded arithmetic must give, from an
authority independent of it. e^x comes from MPFR (gmpy2, correctly rounded
to 53 bits) and is checked against mpmath at 300 bits; a + b, a - b and
a / b from Python's own float arithmetic (IEEE double, rounded to nearest).

The random operands are drawn here and in rounded_arithmetic_test.cpp by
the same integer-only generator, so only digests of the results need be
kept. Run on amd64 (or any machine whose Python floats are IEEE double
without excess precision):
    python3 tests/risk/make_rounded_cases.py > tests/risk/rounded_cases.h
Needs python3-gmpy2 and python3-mpmath.
"""
import math
import struct

import gmpy2
import mpmath

MASK = (1 << 64) - 1
RANDOM_EXP_COUNT = 100000
RANDOM_PAIR_COUNT = 100000
SEARCHED_FOR_HARD_CASES = 1000000
HARD_CASES_KEPT = 40


class SplitMix64:
    def __init__(self, seed):
        self.state = seed

    def next(self):
        self.state = (self.state + 0x9E3779B97F4A7C15) & MASK
        z = self.state
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & MASK
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & MASK
        return z ^ (z >> 31)


def to_double(bits):
    return struct.unpack("<d", struct.pack("<Q", bits))[0]


def to_bits(x):
    return struct.unpack("<Q", struct.pack("<d", x))[0]


def digest_step(digest, bits):
    return ((digest ^ bits) * 0x100000001B3) & MASK


def exp_argument(random):
    """One x in [-708, 709]: log-uniform magnitudes from 2^-60 or uniform."""
    while True:
        if random.next() & 1:
            sign = (random.next() & 1) << 63
            biased = 963 + random.next() % 70
            x = to_double(sign | biased << 52 | random.next() >> 12)
        else:
            steps = 1417 * 2**43 + 1
            x = float(random.next() % steps - 708 * 2**43) * 2.0**-43
        if -708.0 <= x <= 709.0:
            return x


gmpy2.get_context().precision = 53
mpmath.mp.prec = 300


def correct_exp(x):
    by_mpfr = float(gmpy2.exp(gmpy2.mpfr(x, 53)))
    by_mpmath = float(mpmath.exp(mpmath.mpf(x)))
    assert by_mpfr == by_mpmath, x
    return by_mpfr


def distance_to_midpoint(x):
    """|e^x - nearest midpoint| in units in the last place of e^x."""
    with gmpy2.local_context(precision=400):
        e = gmpy2.exp(gmpy2.mpfr(x, 53))
        exponent, _ = gmpy2.frexp(e)
        scaled = e * gmpy2.mpfr(2) ** (53 - exponent)  # in [2^52, 2^53)
        return abs(scaled - gmpy2.floor(scaled) - gmpy2.mpfr(0.5))


def random_pair(random):
    a_exponent = random.next() % 41 - 20
    b_exponent = a_exponent - random.next() % 70
    a = (random.next() & 1) << 63 | (1023 + a_exponent) << 52 | random.next() >> 12
    if random.next() % 8 == 0:  # near cancellation: a with low bits changed
        b = (a ^ (random.next() & 0xFFFF)) ^ (random.next() & 1) << 63
    else:
        b = (random.next() & 1) << 63 | (1023 + b_exponent) << 52 | random.next() >> 12
    return to_double(a), to_double(b)


def main():
    random = SplitMix64(20261219)
    exp_digest = 0xCBF29CE484222325
    for _ in range(RANDOM_EXP_COUNT):
        exp_digest = digest_step(exp_digest, to_bits(correct_exp(exp_argument(random))))

    random = SplitMix64(20261220)
    sums = differences = quotients = 0xCBF29CE484222325
    for _ in range(RANDOM_PAIR_COUNT):
        a, b = random_pair(random)
        sums = digest_step(sums, to_bits(a + b))
        differences = digest_step(differences, to_bits(a - b))
        quotients = digest_step(quotients, to_bits(a / b))

    # The hardest of many random arguments, and arguments hard by design:
    # e^x = 1 + x + x^2/2 puts tiny x next to a midpoint, multiples of
    # ln 2 put the reduction at its ends, and the two inputs of the model
    # whose e^-z lies nearest a midpoint.
    random = SplitMix64(1)
    searched = [exp_argument(random) for _ in range(SEARCHED_FOR_HARD_CASES)]
    hard = sorted(searched, key=distance_to_midpoint)[:HARD_CASES_KEPT]
    ln2 = mpmath.log(2)
    by_design = [0.0, -0.0, 5e-324, 2.0**-61, -(2.0**-61), 2.0**-60, -(2.0**-60), 2.0**-54, -(2.0**-54),
                 2.0**-53, -(2.0**-53), 2.0**-52, 3 * 2.0**-54, -708.0, 709.0, 3.6943, -2.4493, 1.0, -1.0]
    for k in (1, 2, 3, 100, 1021, 1022, -1, -2, -1021):
        near = float(k * ln2)
        by_design += [near, math.nextafter(near, math.inf), math.nextafter(near, -math.inf)]
    cases = [(x, correct_exp(x)) for x in sorted(set(by_design)) + hard]

    print("// Written by make_rounded_cases.py: do not edit.")
    print("#pragma once\n\n#include <cstdint>\n\nnamespace rounded_cases {\n")
    print("struct ExpCase {\n    std::uint64_t x, e_to_the_x;\n};\n")
    print("// Arguments whose e^x is hard to round, and edges of the method.")
    print("constexpr ExpCase exp_cases[] = {")
    for x, e in cases:
        print(f"    {{0x{to_bits(x):016x}, 0x{to_bits(e):016x}}},  // {x!r}")
    print("};\n")
    print(f"constexpr int random_exp_count = {RANDOM_EXP_COUNT};")
    print(f"constexpr std::uint64_t random_exp_digest = 0x{exp_digest:016x};")
    print(f"constexpr int random_pair_count = {RANDOM_PAIR_COUNT};")
    print(f"constexpr std::uint64_t random_sum_digest = 0x{sums:016x};")
    print(f"constexpr std::uint64_t random_difference_digest = 0x{differences:016x};")
    print(f"constexpr std::uint64_t random_quotient_digest = 0x{quotients:016x};")
    print("\n}  // namespace rounded_cases")


main()
