// Why integer arithmetic: on i386 the compilers use the x87 unit, which
// keeps 64-bit significands. GCC 12 carries them from one step of the
// score to the next; storing each step (volatile, -ffloat-store, or GCC
// 14's -fexcess-precision=standard) still rounds twice, to 64 bits then
// to 53, which gives another double for about one random sum or quotient
// in 5000. The C library's i386 exp is x87 code and differs from amd64's
// for about one argument in 1000, and neither is correctly rounded
// everywhere, so no library's bits are a reference to copy. SSE2 would
// mend + - and / but not exp, and Debian's i386 baseline has no SSE2;
// setting the x87 unit to 53 bits needs assembly per compiler, fenced
// against the compiler moving arithmetic past it, and still leaves exp.
// So each operation is done here on the bits of the doubles, exp
// correctly rounded, which every machine can agree on.
#include "rounded_arithmetic.h"

#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <optional>

namespace risk::rounded {

namespace {

constexpr int fraction_bits = 52;
constexpr std::uint64_t fraction_mask = (std::uint64_t{1} << fraction_bits) - 1;
constexpr std::uint64_t hidden_bit = std::uint64_t{1} << fraction_bits;
// A significand's last bit is worth 2^(biased exponent - lsb_bias).
constexpr int lsb_bias = 1023 + fraction_bits;
constexpr int max_biased_exponent = 2046;

constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();

// (-1)^negative * significand * 2^exponent; significand 0 or in [2^52, 2^53).
struct Unpacked {
    bool negative;
    int exponent;
    std::uint64_t significand;
};

// Nothing for subnormals, infinities and NaN.
std::optional<Unpacked> unpack(double d)
{
    const auto bits = std::bit_cast<std::uint64_t>(d);
    const bool negative = bits >> 63;
    const int biased = static_cast<int>(bits >> fraction_bits) & 0x7FF;
    const std::uint64_t fraction = bits & fraction_mask;
    if (biased == 0 && fraction == 0)
        return Unpacked{negative, 0, 0};
    if (biased == 0 || biased == 0x7FF)
        return std::nullopt;
    return Unpacked{negative, biased - lsb_bias, fraction | hidden_bit};
}

// The double nearest to (-1)^negative * (significand + f) * 2^exponent,
// ties to even, where f is 0 when `inexact` is false and otherwise some
// fraction in (0, 1). The significand is nonzero, and has at least 54
// significant bits whenever `inexact` is true: the unknown bits that
// normalising shifts in then stay below the rounding bit.
double round_to_double(bool negative, std::uint64_t significand, int exponent, bool inexact)
{
    const int shift = std::countl_zero(significand);
    significand <<= shift;
    exponent -= shift;

    constexpr int dropped = 63 - fraction_bits;  // bits below the 53 kept
    constexpr std::uint64_t half = std::uint64_t{1} << (dropped - 1);
    std::uint64_t kept = significand >> dropped;
    const std::uint64_t rest = significand & ((half << 1) - 1);
    exponent += dropped;
    if (rest > half || (rest == half && (inexact || (kept & 1)))) {
        ++kept;
        if (kept == hidden_bit << 1) {
            kept >>= 1;
            ++exponent;
        }
    }
    const int biased = exponent + lsb_bias;
    if (biased < 1 || biased > max_biased_exponent)
        return not_a_number;
    return std::bit_cast<double>(std::uint64_t{negative} << 63 |
                                 static_cast<std::uint64_t>(biased) << fraction_bits |
                                 (kept & fraction_mask));
}

bool smaller_magnitude(const Unpacked& x, const Unpacked& y)
{
    return x.exponent < y.exponent || (x.exponent == y.exponent && x.significand < y.significand);
}

// x + y for nonzero x and y with |x| >= |y|. The significands get ten
// spare bits; the part of y shifted out past them only decides `inexact`.
double add_magnitudes(const Unpacked& x, const Unpacked& y)
{
    constexpr int spare = 10;
    const std::uint64_t big = x.significand << spare;
    const int distance = x.exponent - y.exponent;
    std::uint64_t small = 0;
    bool inexact = true;
    if (distance < 64) {
        const std::uint64_t shifted = y.significand << spare;
        small = shifted >> distance;
        inexact = distance > 0 && (shifted & ((std::uint64_t{1} << distance) - 1)) != 0;
    }
    std::uint64_t sum;
    if (x.negative == y.negative) {
        sum = big + small;
    } else {
        // big - (small + f) = (big - small - 1) + (1 - f)
        sum = big - small - (inexact ? 1 : 0);
        if (sum == 0 && !inexact)
            return 0.0;
    }
    return round_to_double(x.negative, sum, x.exponent - spare, inexact);
}

}  // namespace

double add(double a, double b)
{
    const std::optional<Unpacked> x = unpack(a), y = unpack(b);
    if (!x || !y)
        return not_a_number;
    if (y->significand == 0)
        return x->significand == 0 && x->negative != y->negative ? 0.0 : a;
    if (x->significand == 0)
        return b;
    return smaller_magnitude(*x, *y) ? add_magnitudes(*y, *x) : add_magnitudes(*x, *y);
}

double subtract(double a, double b)
{
    return add(a, std::bit_cast<double>(std::bit_cast<std::uint64_t>(b) ^ (std::uint64_t{1} << 63)));
}

double divide(double a, double b)
{
    const std::optional<Unpacked> x = unpack(a), y = unpack(b);
    if (!x || !y || y->significand == 0)
        return not_a_number;
    const bool negative = x->negative != y->negative;
    if (x->significand == 0)
        return negative ? -0.0 : 0.0;

    // Long division, one quotient bit a step: 64 bits, the first a one.
    std::uint64_t remainder = x->significand;
    int exponent = x->exponent - y->exponent - 63;
    if (remainder < y->significand) {
        remainder <<= 1;
        --exponent;
    }
    std::uint64_t quotient = 0;
    for (int k = 0; k < 64; ++k) {
        quotient <<= 1;
        if (remainder >= y->significand) {
            remainder -= y->significand;
            quotient |= 1;
        }
        remainder <<= 1;
    }
    return round_to_double(negative, quotient, exponent, remainder != 0);
}

namespace {

// Fixed point with 32 bits before the point and 160 after, least
// significant limb first; u = 2^-160 is its last place.
constexpr int limb_count = 6;
constexpr int point = 160;
using Fixed = std::array<std::uint32_t, limb_count>;

// L = ln 2 truncated after 160 bits: ln 2 - L = delta, about 0.448 u.
constexpr Fixed ln2 = {0x40f34326, 0x03f2f6af, 0xc9e3b398, 0xd1cf79ab, 0xb17217f7, 0};

Fixed fixed_sum(const Fixed& a, const Fixed& b)
{
    Fixed sum{};
    std::uint64_t carry = 0;
    for (int k = 0; k < limb_count; ++k) {
        carry += std::uint64_t{a[k]} + b[k];
        sum[k] = static_cast<std::uint32_t>(carry);
        carry >>= 32;
    }
    return sum;
}

// a - b for a >= b.
Fixed fixed_difference(const Fixed& a, const Fixed& b)
{
    Fixed difference{};
    std::uint32_t borrow = 0;
    for (int k = 0; k < limb_count; ++k) {
        const std::uint64_t taken = std::uint64_t{b[k]} + borrow;
        difference[k] = static_cast<std::uint32_t>(a[k] - taken);
        borrow = a[k] < taken;
    }
    return difference;
}

bool fixed_less(const Fixed& a, const Fixed& b)
{
    for (int k = limb_count - 1; k >= 0; --k)
        if (a[k] != b[k])
            return a[k] < b[k];
    return false;
}

bool fixed_is_zero(const Fixed& a)
{
    return a == Fixed{};
}

// a * b, truncated to a multiple of u; both below 2.
Fixed fixed_product(const Fixed& a, const Fixed& b)
{
    std::array<std::uint32_t, 2 * limb_count> product{};
    for (int i = 0; i < limb_count; ++i) {
        std::uint64_t carry = 0;
        for (int j = 0; j < limb_count; ++j) {
            carry += std::uint64_t{a[i]} * b[j] + product[i + j];
            product[i + j] = static_cast<std::uint32_t>(carry);
            carry >>= 32;
        }
        product[i + limb_count] = static_cast<std::uint32_t>(carry);
    }
    Fixed result{};
    for (int k = 0; k < limb_count; ++k)
        result[k] = product[k + point / 32];
    return result;
}

// a * n, exact while it stays below 2^32.
Fixed fixed_times(const Fixed& a, std::uint32_t n)
{
    Fixed product{};
    std::uint64_t carry = 0;
    for (int k = 0; k < limb_count; ++k) {
        carry += std::uint64_t{a[k]} * n;
        product[k] = static_cast<std::uint32_t>(carry);
        carry >>= 32;
    }
    return product;
}

// a / n, truncated to a multiple of u.
Fixed fixed_quotient(const Fixed& a, std::uint32_t n)
{
    Fixed quotient{};
    std::uint64_t remainder = 0;
    for (int k = limb_count - 1; k >= 0; --k) {
        const std::uint64_t part = remainder << 32 | a[k];
        quotient[k] = static_cast<std::uint32_t>(part / n);
        remainder = part % n;
    }
    return quotient;
}

bool fixed_bit(const Fixed& a, int position)
{
    return (a[position / 32] >> (position % 32)) & 1;
}

// The significand's bits at `position` (its last bit's place) and up.
Fixed fixed_from_significand(std::uint64_t significand, int position)
{
    Fixed a{};
    for (int k = 0; k < 64; ++k)
        if ((significand >> k) & 1)
            a[(position + k) / 32] |= std::uint32_t{1} << ((position + k) % 32);
    return a;
}

// S, the Taylor series of e^r for 0 <= r < ln 2, each term truncated,
// until a term vanishes; 1 <= S <= e^r < 2 and e^r - S < 46 u. Term n is
// (term n-1 * r, truncated) / n, truncated: at most u below the exact
// (term n-1 * r) / n. So its error is at most u + (error of term n-1) r / n:
// none for term 1 (r itself), under 1.25 u for the others. Term 37 is below
// r^37/37! < u, so zero: terms 2 to 36 lose under 35 * 1.25 u, and the
// exact terms left out when one vanishes (it was under 1.25 u) under 1.4 u.
Fixed exp_reduced(const Fixed& r)
{
    const Fixed one = fixed_from_significand(1, point);
    Fixed sum = one;
    Fixed term = one;
    for (std::uint32_t n = 1; !fixed_is_zero(term); ++n) {
        term = fixed_quotient(fixed_product(term, r), n);
        sum = fixed_sum(sum, term);
    }
    return sum;
}

// |x| = q L + t with 0 <= t < L, exactly.
struct Reduced {
    std::uint32_t q;
    Fixed t;
};

Reduced reduce(const Fixed& magnitude)
{
    // A first guess from the top 64 bits, then corrected by whole L's.
    const std::uint64_t top = std::uint64_t{magnitude[5]} << 32 | magnitude[4];
    auto q = static_cast<std::uint32_t>(top / ln2[4]);
    Fixed multiple = fixed_times(ln2, q);
    while (fixed_less(magnitude, multiple)) {
        --q;
        multiple = fixed_difference(multiple, ln2);
    }
    Fixed t = fixed_difference(magnitude, multiple);
    while (!fixed_less(t, ln2)) {
        ++q;
        t = fixed_difference(t, ln2);
    }
    return {q, t};
}

// Below this magnitude e^x rounds to 1 (it lies within 2^-60 of 1).
constexpr int smallest_biased_exponent = 1023 - 60;

}  // namespace

// Why e^x comes out right. x's bits are placed in Fixed exactly (for
// |x| >= 2^-60 its last bit is worth 2^-112 or more), and q <= 1022.
// For x > 0, e^x = 2^q e^(t - q delta), and e^r is computed with r = t;
// for x < 0, q <= 1021 and e^x = 2^k e^(r + (q + 1) delta) with k = -q - 1
// and r = L - t (t is never 0: q L has a bit at 2^-150 or below, a double
// >= 2^-60 none). Either way 2^-k e^x is e^r with r off by at most
// 1022 delta < 458 u, so with e^r < 2,
//     |S - 2^-k e^x| < 46 u + 2 (e^(458 u) - 1) < 962 u < 2^-150,
// also relative to 2^-k e^x > 1 - 458 u; S may lie above or below it.
// Rounding S's first 64 bits with "inexact" set rounds as S does (a
// midpoint's last bit is the 54th), which is e^x's own rounding unless a
// midpoint lies within 2^-150 of e^x. Lefevre and Muller's exhaustive
// search for the worst cases of e^x (ARITH 15, 2001; CORE-MATH's list,
// tested in tests/risk/exp_worst_cases.h) finds none nearer than
// 2^-111.69 relative, at x = -0x1.12d31a20fb38bp+5: an error under 2^-113
// would do, and the spare 37 bits are margin. e^x is transcendental for
// x != 0, so never a midpoint itself.
double exp(double x)
{
    if (!(x >= -708.0 && x <= 709.0))
        return not_a_number;
    const int biased = static_cast<int>(std::bit_cast<std::uint64_t>(x) >> fraction_bits) & 0x7FF;
    if (biased < smallest_biased_exponent)
        return 1.0;
    const Unpacked u = *unpack(x);  // normal: zero and subnormals are done

    // x = k ln 2 + r, so e^x = 2^k e^r and 1 <= e^r < 2.
    const Reduced reduced = reduce(fixed_from_significand(u.significand, point + u.exponent));
    int k = static_cast<int>(reduced.q);
    Fixed r = reduced.t;
    if (u.negative && !fixed_is_zero(r)) {
        k = -k - 1;
        r = fixed_difference(ln2, r);
    } else if (u.negative) {
        k = -k;
    }

    // S's first 64 bits, from its leading one (bit `point`) down.
    const Fixed e = exp_reduced(r);
    std::uint64_t significand = 0;
    for (int position = point; position > point - 64; --position)
        significand = significand << 1 | fixed_bit(e, position);
    return round_to_double(false, significand, k - 63, true);
}

}  // namespace risk::rounded
