#!/usr/bin/env python3
"""Writes rounded_cases.h and exp_worst_cases.h beside itself: what the
rounded arithmetic must give, from an authority independent of it. e^x
comes from MPFR (gmpy2, correctly rounded to 53 bits) and is checked
against mpmath at 300 bits; a + b, a - b and a / b from MPFR with an
unbounded exponent (the contract in rounded_arithmetic.h), checked against
Python's own float arithmetic (IEEE double) wherever that is normal.

The random operands are drawn here and in rounded_arithmetic_test.cpp by
the same integer-only generator, so only digests of the results need be
kept; so are the neighbours of k ln 2 and the published worst cases of
e^x, whose arguments are kept but whose answers are digests by block.

The worst cases are CORE-MATH's list of arguments whose e^x lies nearest
to a midpoint between doubles (Inria, MIT licence; found by Lefevre and
Muller's exhaustive search), as a gzip file. Run on amd64 (or any machine
whose Python floats are IEEE double without excess precision):
    /usr/bin/python3 tests/risk/make_rounded_cases.py exp-worst-cases.wc.gz
Needs python3-gmpy2 and python3-mpmath. With --block N it prints the
expected e^x and e^-x of one block of worst cases, to find the one that
differs.
"""
import argparse
import contextlib
import gzip
import math
import struct
from pathlib import Path

import gmpy2
import mpmath

MASK = (1 << 64) - 1
RANDOM_EXP_COUNT = 100000
RANDOM_PAIR_COUNT = 100000
SEARCHED_FOR_HARD_CASES = 1000000
HARD_CASES_KEPT = 40
HARDEST_WORST_CASES_KEPT = 100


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


h = float.fromhex
NAN_BITS = 0x7FF8000000000000
SMALLEST_NORMAL = 2.0**-1022
LARGEST = h("0x1.fffffffffffffp1023")


def is_zero_or_normal(x):
    return x == 0 or (math.isfinite(x) and abs(x) >= SMALLEST_NORMAL)


def contract(result):
    """An exact result rounded to 53 bits with an unbounded exponent: its
    double if that is zero or normal, otherwise NaN."""
    if result == 0:
        return to_bits(float(result))
    if abs(result) < SMALLEST_NORMAL or abs(result) > LARGEST:
        return NAN_BITS
    return to_bits(float(result))


def checked(bits, by_python):
    """The MPFR answer, which IEEE doubles must give too where normal."""
    if bits != NAN_BITS and is_zero_or_normal(by_python):
        assert bits == to_bits(by_python), (bits, by_python)
    return bits


def expected_sum(a, b):
    if not (is_zero_or_normal(a) and is_zero_or_normal(b)):
        return NAN_BITS
    return checked(contract(gmpy2.add(gmpy2.mpfr(a), gmpy2.mpfr(b))), a + b)


def expected_quotient(a, b):
    if not (is_zero_or_normal(a) and is_zero_or_normal(b)) or b == 0:
        return NAN_BITS
    return checked(contract(gmpy2.div(gmpy2.mpfr(a), gmpy2.mpfr(b))), a / b)


def ulp(x):
    return math.ulp(x)


def operation_pairs():
    """Operands built to land on each rounding decision, with a note."""
    pairs = []
    # Midpoints between a and its neighbours, and values 2^-j of a place
    # either side of them: the round bit, the bits below it one at a
    # time, and the sticky part beyond the spare bits of the sum. The
    # a's have an even and an odd last bit, and the largest significand
    # (a carry into the next binade).
    offsets = list(range(1, 14)) + [20, 30, 40, 50, 51, 52, 53]
    for a in (1.0, 1.0 + 2.0**-52, 1.75, h("0x1.fffffffffffffp0"), h("0x1.0000000000001p-1000")):
        for half in (ulp(a) / 2, ulp(math.nextafter(a, 0)) / 2):
            for b in [half] + [half * (1 + s * 2.0**-j) for j in offsets for s in (1, -1)]:
                for sign in (1, -1):
                    pairs.append((a, sign * b, "near a midpoint"))
                    pairs.append((-a, sign * b, "near a midpoint"))
    # Sums that carry into the next binade, at its first two midpoints (an
    # even and an odd last bit) and 2^-j of a place either side: then the
    # rounding reads all 64 bits of the sum, down to the smaller operand's
    # lowest, 2^-11 of a place above the even midpoint.
    for a in (h("0x1.fffffffffffffp0"), h("0x1.ffffffffffffep0"), h("0x1.fffffffffffffp1000")):
        power = 2.0 ** math.frexp(a)[1]
        for half_places in (1, 3):
            to_midpoint = (power - a) + half_places * ulp(power) / 2
            for b in [to_midpoint] + [to_midpoint * (1 + s * 2.0**-j) for j in offsets for s in (1, -1)]:
                for sign in (1, -1):
                    pairs.append((sign * a, sign * b, "carry near a midpoint"))
    # Operands so far apart that all of the smaller is sticky.
    for distance in (52, 53, 54, 62, 63, 64, 65, 100, 1000):
        for b in (2.0**-distance, h("0x1.fffffffffffffp0") * 2.0**-distance):
            for a in (1.0, 1.5, h("0x1.fffffffffffffp0")):
                pairs += [(a, b, "far apart"), (a, -b, "far apart"), (-a, b, "far apart")]
    # Cancellation: to a single bit, to nothing, and across a binade.
    for a, b in ((1.0 + 2.0**-52, -1.0), (2.0, -h("0x1.fffffffffffffp0")), (1.0, -h("0x1.fffffffffffffp-1")),
                 (h("0x1.0000000000001p-1021"), -h("0x1p-1021")), (h("0x1.8p-1021"), -h("0x1p-1021")), (1.5, -1.5),
                 (h("0x1p-1022"), -h("0x1p-1022")), (h("0x1.0000000000001p0"), -h("0x1.fffffffffffffp-1")),
                 (3.0, -h("0x1.7ffffffffffffp1")), (h("0x1p1023"), -h("0x1.fffffffffffffp1022"))):
        pairs += [(a, b, "cancellation"), (b, a, "cancellation")]
    # The smallest and largest normal results and just past them.
    smallest, largest = SMALLEST_NORMAL, LARGEST
    for a, b in ((largest, 2.0**969), (largest, 2.0**970), (largest, 2.0**970 - 2.0**917),
                 (largest, 2.0**971), (h("0x1.ffffffffffffep1023"), 2.0**971), (h("0x1p1023"), h("0x1p1023")),
                 (h("0x1p1023"), h("0x1.ffffffffffffep1022")), (largest, 0.5), (largest, 1.0), (largest, 2.0),
                 (largest, h("0x1.fffffffffffffp-1")), (h("0x1p1023"), 0.5), (smallest, 2.0), (smallest, 0.5),
                 (smallest, 1.0), (h("0x1p-1021"), 2.0), (h("0x1.0000000000001p-1022"), -smallest),
                 (h("0x1.0000000000001p-1022"), h("0x1.0000000000001p0")), (smallest, h("0x1.fffffffffffffp-1")),
                 (smallest, h("0x1.0000000000001p0")), (h("0x1p-1000"), h("0x1p22")), (h("0x1p-1000"), h("0x1p23")),
                 (h("0x1p1000"), h("0x1p-23")), (h("0x1p1000"), h("0x1p-24")), (1.0, largest), (1.0, smallest),
                 (h("0x1p-1"), largest), (h("0x1p1"), largest), (h("0x1.8p1"), largest)):
        pairs += [(a, b, "range edge"), (-a, b, "range edge"), (b, a, "range edge")]
    # Quotients with and without a remainder, below and above 1.
    for a, b in ((3.0, 1.5), (1.0, 3.0), (2.0, 3.0), (1.0, h("0x1.fffffffffffffp0")), (h("0x1.fffffffffffffp0"), 1.0),
                 (h("0x1.fffffffffffffp0"), h("0x1.0000000000001p0")), (1.0, h("0x1.0000000000001p0")), (7.0, 7.0),
                 (1.0, h("0x1.8p0")), (h("0x1.5555555555555p0"), h("0x1.5555555555556p0")), (1.0, 10.0), (1.0, 0.1)):
        pairs += [(a, b, "quotient"), (b, a, "quotient"), (-a, b, "quotient")]
    # Zeros, NaN, infinities and subnormals in either place.
    specials = [0.0, -0.0, math.nan, math.inf, -math.inf, 5e-324, -h("0x1.fffffffffffffp-1023"), h("0x1p-1023")]
    for special in specials:
        for other in specials + [1.0, -2.5, SMALLEST_NORMAL, LARGEST]:
            pairs += [(special, other, "special"), (other, special, "special")]
    seen, unique = set(), []
    for a, b, note in pairs:
        key = (to_bits(a), to_bits(b))
        if key not in seen:
            seen.add(key)
            unique.append((a, b, note))
    return unique


def reduction_edges():
    """The double nearest to k ln 2 for each k whose multiple lies in the
    domain of exp: the ends of the reduction's interval."""
    ln2 = mpmath.log(2)
    return [float(k * ln2) for k in range(-1022, 1024) if k != 0 and -708 <= float(k * ln2) <= 709]


REDUCTION_STEPS = range(-3, 4)
WORST_BLOCK = 512


def reduction_digest(edges):
    digest = 0xCBF29CE484222325
    for x in edges:
        for step in REDUCTION_STEPS:
            digest = digest_step(digest, to_bits(exp_or_nan(to_double(to_bits(x) + step))))
    return digest


def exp_or_nan(x):
    return correct_exp(x) if -708.0 <= x <= 709.0 else math.nan


def read_worst_cases(path):
    """The listed arguments for which x or -x lies in the domain of exp."""
    with gzip.open(path, "rt") as listing:
        xs = {float.fromhex(line) for line in listing if line.strip() and not line.startswith("#")}
    return sorted((x for x in xs if -708.0 <= x <= 709.0 or -708.0 <= -x <= 709.0), key=to_bits), len(xs)


def worst_block_digest(block):
    digest = 0xCBF29CE484222325
    for x in block:
        digest = digest_step(digest, to_bits(exp_or_nan(x)))
        digest = digest_step(digest, to_bits(exp_or_nan(-x)))
    return digest


def identical_bits(x):
    """How many bits after the round bit of e^x are the opposite of it: how
    near e^x lies to a midpoint between doubles."""
    return int(gmpy2.floor(-gmpy2.log2(distance_to_midpoint(x)))) - 1


def write_worst_cases(worst, listed, out):
    blocks = [worst[k:k + WORST_BLOCK] for k in range(0, len(worst), WORST_BLOCK)]
    lines = ["// Written by make_rounded_cases.py: do not edit.",
             "// The arguments whose e^x lies nearest to a midpoint between doubles, from",
             "// CORE-MATH's list (Inria, MIT licence; src/binary64/exp/exp.wc, commit",
             "// eebe47f533995d7c3b7dfeabbca99242a5dc0d27), found by Lefevre and Muller's",
             f"// exhaustive search: the {len(worst)} of its {listed} arguments x for which x or -x",
             "// lies in the domain of exp. The answers for x and -x, from MPFR, are kept",
             "// as one digest a block.",
             "#pragma once", "", "#include <cstdint>", "", "namespace exp_worst_cases {", "",
             f"constexpr int block_size = {WORST_BLOCK};", "", "constexpr std::uint64_t arguments[] = {"]
    for k in range(0, len(worst), 4):
        lines.append("    " + " ".join(f"0x{to_bits(x):016x}," for x in worst[k:k + 4]))
    lines += ["};", "", "constexpr std::uint64_t block_digests[] = {"]
    digests = [worst_block_digest(block) for block in blocks]
    for k in range(0, len(digests), 4):
        lines.append("    " + " ".join(f"0x{d:016x}," for d in digests[k:k + 4]))
    lines += ["};", "", "}  // namespace exp_worst_cases", ""]
    out.write_text("\n".join(lines))


def main():
    parser = argparse.ArgumentParser(description="Writes rounded_cases.h and exp_worst_cases.h.")
    parser.add_argument("worst_cases", type=Path, help="CORE-MATH's exp.wc, gzipped")
    parser.add_argument("--block", type=int, help="print one block of worst cases and stop")
    args = parser.parse_args()
    here = Path(__file__).resolve().parent
    worst, listed = read_worst_cases(args.worst_cases)
    if args.block is not None:
        for x in worst[args.block * WORST_BLOCK:(args.block + 1) * WORST_BLOCK]:
            print(f"{x.hex()} {exp_or_nan(x).hex()} {exp_or_nan(-x).hex()}")
        return
    write_worst_cases(worst, listed, here / "exp_worst_cases.h")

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
    # whose e^-z lies nearest a midpoint; then the hardest of the
    # published worst cases, by name.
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
    in_domain = sorted({x for y in worst for x in (y, -y) if -708.0 <= x <= 709.0}, key=to_bits)
    hardest = sorted(in_domain, key=identical_bits, reverse=True)[:HARDEST_WORST_CASES_KEPT]
    worst_cases = [(x, correct_exp(x), identical_bits(x)) for x in hardest]
    edges = reduction_edges()

    with open(here / "rounded_cases.h", "w") as out, contextlib.redirect_stdout(out):
        write_rounded_cases(cases, worst_cases, edges, exp_digest, sums, differences, quotients)


def write_rounded_cases(cases, worst_cases, edges, exp_digest, sums, differences, quotients):
    print("// Written by make_rounded_cases.py: do not edit.")
    print("#pragma once\n\n#include <cstdint>\n\nnamespace rounded_cases {\n")
    print("struct ExpCase {\n    std::uint64_t x, e_to_the_x;\n};\n")
    print("// Arguments whose e^x is hard to round, and edges of the method.")
    print("constexpr ExpCase exp_cases[] = {")
    for x, e in cases:
        print(f"    {{0x{to_bits(x):016x}, 0x{to_bits(e):016x}}},  // {x!r}")
    print("};\n")
    print("// The hardest of exp_worst_cases.h, with the identical bits that follow")
    print("// the round bit of e^x.")
    print("constexpr ExpCase hardest_worst_cases[] = {")
    for x, e, count in worst_cases:
        print(f"    {{0x{to_bits(x):016x}, 0x{to_bits(e):016x}}},  // {x.hex()}: {count}")
    print("};\n")
    print("// The double nearest to k ln 2 for each k whose multiple lies in the domain of")
    print(f"// exp; e^x of it and of the doubles up to {REDUCTION_STEPS[-1]} steps either side give the digest.")
    print("constexpr std::uint64_t reduction_edges[] = {")
    for k in range(0, len(edges), 4):
        print("    " + " ".join(f"0x{to_bits(x):016x}," for x in edges[k:k + 4]))
    print("};")
    print(f"constexpr int reduction_steps = {REDUCTION_STEPS[-1]};")
    print(f"constexpr std::uint64_t reduction_digest = 0x{reduction_digest(edges):016x};\n")
    print("struct OperationCase {\n    std::uint64_t a, b, sum, difference, quotient;\n};\n")
    print("// Operands at each rounding decision of + - and /, and at the edges of their")
    print("// contract; NaN is 0x7ff8000000000000.")
    print("constexpr OperationCase operation_cases[] = {")
    for a, b, note in operation_pairs():
        print(f"    {{0x{to_bits(a):016x}, 0x{to_bits(b):016x}, 0x{expected_sum(a, b):016x}, "
              f"0x{expected_sum(a, -b):016x}, 0x{expected_quotient(a, b):016x}}},  // {note}")
    print("};\n")
    print(f"constexpr int random_exp_count = {RANDOM_EXP_COUNT};")
    print(f"constexpr std::uint64_t random_exp_digest = 0x{exp_digest:016x};")
    print(f"constexpr int random_pair_count = {RANDOM_PAIR_COUNT};")
    print(f"constexpr std::uint64_t random_sum_digest = 0x{sums:016x};")
    print(f"constexpr std::uint64_t random_difference_digest = 0x{differences:016x};")
    print(f"constexpr std::uint64_t random_quotient_digest = 0x{quotients:016x};")
    print("\n}  // namespace rounded_cases")


main()
