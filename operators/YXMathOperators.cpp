#include "YXMathOperators.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "YXArithmeticOperators.h"
#include "YXClassTags.h"
#include "YXConvert.h"
#include "YXExecutor.h"
#include "YXOperatorSupport.h"

namespace {

constexpr double kOneThird = 0.3333333333333333;

inline bool IsComplex(const CYXDatum* pDatum)
{
    return pDatum->GetDatumType() == YXDT_COMPLEX;
}

const CYXExecutor* OwningExecutor(const CYXOperator& op)
{
    const CYXLinkedObject* pRoot = op.GetCachedRootObject();
    if (pRoot == nullptr || !pRoot->HasClassTag(kTagCYXExecutor))
        return nullptr;
    return static_cast<const CYXExecutor*>(pRoot);
}

// Sign class of a part: 1 negative, 2 zero (also -0), 3 positive or NaN.
inline long SignClass(double dValue)
{
    return dValue < 0.0 ? 1 : (dValue == 0.0 ? 2 : 3);
}

// The principal square root of re + i im (im not 0), in the overflow-safe
// form that scales by the larger part.
SYXComplex PrincipalSquareRoot(double dRe, double dIm)
{
    const double a = std::fabs(dRe);
    const double b = std::fabs(dIm);
    double w;
    if (a >= b) {
        const double t = b / a;
        w = std::sqrt(a) * std::sqrt(0.5 * (1.0 + std::sqrt(1.0 + t * t)));
    } else {
        const double t = a / b;
        w = std::sqrt(b) * std::sqrt(0.5 * (t + std::sqrt(1.0 + t * t)));
    }
    if (dRe >= 0.0)
        return {w, dIm / (2.0 * w)};
    const double v = dIm >= 0.0 ? w : -w;
    return {dIm / (2.0 * v), v};
}

// x^(1/n) for complex n and x: exp(w log x) with w = 1/n.
SYXComplex ComplexRoot(const SYXComplex& n, const SYXComplex& x)
{
    double c = n.dRe;
    double d = n.dIm;
    YXU_ComplexReciprocal(&c, &d);
    const double dLogAbs = YXU_ComplexLogAbs(x.dRe, x.dIm);
    const double dArg = YXU_ComplexArg(x.dRe, x.dIm);
    const double dRho = std::exp(c * dLogAbs - d * dArg);
    const double dBeta = c * dArg + d * dLogAbs;
    return {dRho * std::cos(dBeta), dRho * std::sin(dBeta)};
}

// The principal value of x^w for a real exponent w, the same numbers the
// power operator's complex step gives for it.
SYXComplex RealExponentPower(double x, double w)
{
    const double dRho = std::exp(YXU_ComplexLogAbs(x, 0.0) * w);
    const double dTheta = YXU_ComplexArg(x, 0.0) * w;
    return {dRho * std::cos(dTheta), dRho * std::sin(dTheta)};
}

// The outcome of "root" that both steps share for real operands.
enum EYXRootCase
{
    kRootZero,          // the result is 0
    kRootNaN,           // a NaN operand: the result is NaN
    kRootInfinite,      // 3280 with result 0
    kRootPole,          // a zero radicand under a negative degree: x^(1/n), an infinity
    kRootPower,         // x^(1/n) of a positive radicand
    kRootOddNegative,   // -(-x)^(1/n)
    kRootEvenNegative,  // complex
    kRootPartDegree     // a degree that is not whole: x^(1/n)
};

// An infinite degree is not a whole one: every radicand takes x^(1/n), as
// does a negative radicand under a fraction degree. The parity of a whole
// degree comes from fmod, exact for every double (no long holds them all).
inline EYXRootCase ClassifyRoot(double n, double x)
{
    // The common case first: a positive radicand under a finite degree that
    // is not 0 (a NaN fails these comparisons).
    if (x > 0.0 && n != 0.0 && std::fabs(n) <= std::numeric_limits<double>::max())
        return kRootPower;
    if (std::isnan(n) || std::isnan(x))
        return kRootNaN;
    if (n == 0.0)
        return x == 0.0 ? kRootZero : kRootInfinite;
    if (std::isinf(n) || (x < 0.0 && n != std::trunc(n)))
        return kRootPartDegree;
    if (x == 0.0 && n < 0.0)
        return kRootPole;
    if (x < 0.0)
        return std::fmod(n, 2.0) != 0.0 ? kRootOddNegative : kRootEvenNegative;
    return x > 0.0 ? kRootPower : kRootZero;
}

// a * b - p exactly, for p = a * b rounded: by fma (kFma; one instruction
// inside a function built for processors that have it, a library call
// elsewhere, exact over the whole range), or by splitting each factor into
// two halves of 26 bits (Dekker), which every processor can do and which
// gives the same value for factors whose halves and products stay normal
// (every step of the ordinary roots below, which lie between 2^-500 and
// 2^500), so every machine gives the same roots.
template <bool kFma>
[[gnu::always_inline]] inline double ProductError(double a, double b, double p)
{
    if constexpr (kFma) {
        return std::fma(a, b, -p);
    } else {
        constexpr double kSplitter = 134217729.0;  // 2^27 + 1
        const double ca = kSplitter * a;
        const double aHi = ca - (ca - a);
        const double aLo = a - aHi;
        const double cb = kSplitter * b;
        const double bHi = cb - (cb - b);
        const double bLo = b - bHi;
        return ((aHi * bHi - p) + aHi * bLo + aLo * bHi) + aLo * bLo;
    }
}

// x - a * b rounded once, for a product within a factor of 2 of x: one fma,
// or x - q exact (the two lie that close) less the product's exact error,
// the same value.
template <bool kFma>
[[gnu::always_inline]] inline double NearResidual(double x, double a, double b)
{
    if constexpr (kFma) {
        return std::fma(-a, b, x);
    } else {
        const double q = a * b;
        return (x - q) - ProductError<false>(a, b, q);
    }
}

// (dHi + dLo) 2^lExp with dHi in [0.5, 1) and dLo below its last bit: about
// 106 bits of a power, with an exponent that cannot overflow.
struct SYXWidePower
{
    double dHi;
    double dLo;
    long lExp;
};

// The product of two wide powers, renormalized: the error of the leading
// product taken whole, the low parts' cross terms to first order.
SYXWidePower WideMultiply(const SYXWidePower& a, const SYXWidePower& b)
{
    const double p = a.dHi * b.dHi;
    const double e = ProductError<true>(a.dHi, b.dHi, p) + (a.dHi * b.dLo + a.dLo * b.dHi);
    const double dHi = p + e;
    const double dLo = e - (dHi - p);
    int iExp = 0;
    const double m = std::frexp(dHi, &iExp);
    return {m, std::ldexp(dLo, -iExp), a.lExp + b.lExp + iExp};
}

// y^k for a whole k >= 1, by squaring.
SYXWidePower WidePower(double y, unsigned long long k)
{
    int iExp = 0;
    SYXWidePower base = {std::frexp(y, &iExp), 0.0, iExp};
    SYXWidePower result = {0.5, 0.0, 1};
    for (; k != 0; k >>= 1) {
        if ((k & 1) != 0)
            result = WideMultiply(result, base);
        if (k > 1)
            base = WideMultiply(base, base);
    }
    return result;
}

// a * b + c, for a product that is a small correction to c or a sum of
// small error terms: one rounding where the processor fuses it, two
// elsewhere (which differ only in the last bits of that small term).
template <bool kFma>
[[gnu::always_inline]] inline double MultiplyAdd(double a, double b, double c)
{
    if constexpr (kFma)
        return std::fma(a, b, c);
    else
        return a * b + c;
}

// A power of the first root as its leading product (rounded at each step)
// and the sum of the errors below it, first order: a few times 2^-53 of the
// lead per doubling, which the residual needs. Left unnormalized, so that
// the leading products chain one multiplication each and the errors follow
// beside them.
struct SYXPowerTerms
{
    double dLead;
    double dError;
};

template <bool kFused>
[[gnu::always_inline]] inline SYXPowerTerms SquareTerms(const SYXPowerTerms& a)
{
    const double p = a.dLead * a.dLead;
    return {p, MultiplyAdd<kFused>(2.0 * a.dLead, a.dError, ProductError<kFused>(a.dLead, a.dLead, p))};
}

template <bool kFused>
[[gnu::always_inline]] inline SYXPowerTerms MultiplyTerms(const SYXPowerTerms& a, const SYXPowerTerms& b)
{
    const double p = a.dLead * b.dLead;
    const double e = MultiplyAdd<kFused>(a.dError, b.dLead, ProductError<kFused>(a.dLead, b.dLead, p));
    return {p, MultiplyAdd<kFused>(a.dLead, b.dError, e)};
}

// x - a b for a product within a factor of 2 of x; b's error, the later
// one on the squaring chain, is taken last.
template <bool kFused>
[[gnu::always_inline]] inline double TermsResidual(double x, const SYXPowerTerms& a, const SYXPowerTerms& b)
{
    const double r = MultiplyAdd<kFused>(-a.dError, b.dLead, NearResidual<kFused>(x, a.dLead, b.dLead));
    return MultiplyAdd<kFused>(-a.dLead, b.dError, r);
}

// x - b^2 for a square within a factor of 2 of x.
template <bool kFused>
[[gnu::always_inline]] inline double SquareResidual(double x, const SYXPowerTerms& b)
{
    return MultiplyAdd<kFused>(-2.0 * b.dLead, b.dError, NearResidual<kFused>(x, b.dLead, b.dLead));
}

// The exact product of two doubles as power terms.
template <bool kFused>
[[gnu::always_inline]] inline SYXPowerTerms ExactProduct(double a, double b)
{
    const double p = a * b;
    return {p, ProductError<kFused>(a, b, p)};
}

// t - c y^k for a whole k >= 1, where c is the radicand (bFactor) or 1 and
// the product lies within a factor of 2 of t: c y^k = a b^m, b from y^2
// (exact) by squaring, a the product of c, the odd factor y and the squares
// of m's set bits, the last product taken as the residual itself.
template <bool kFused>
[[gnu::always_inline]] inline double PowerResidual(double t, bool bFactor, double c, double y, unsigned long long k)
{
    if (k == 1)
        return bFactor ? NearResidual<kFused>(t, c, y) : t - y;
    SYXPowerTerms b = ExactProduct<kFused>(y, y);
    SYXPowerTerms a = {c, 0.0};
    bool bHaveA = bFactor;
    if ((k & 1) != 0) {
        a = bFactor ? ExactProduct<kFused>(c, y) : SYXPowerTerms{y, 0.0};
        bHaveA = true;
    }
    for (k >>= 1;; k >>= 1) {
        if (k == 1)
            return bHaveA ? TermsResidual<kFused>(t, a, b) : (t - b.dLead) - b.dError;
        if (!bHaveA && k == 2)
            return SquareResidual<kFused>(t, b);
        if ((k & 1) != 0) {
            a = bHaveA ? MultiplyTerms<kFused>(a, b) : b;
            bHaveA = true;
        }
        b = SquareTerms<kFused>(b);
    }
}

// Degrees up to this are whole doubles whose powers the correction computes.
constexpr double kLargestCorrectedDegree = 9007199254740992.0;  // 2^53

// Radicands and degrees for which every power y^m (m up to |n|) of the first
// root lies between x and 1 or 1/x and 1, far inside the normal range, as do
// the low parts of their products that carry digits.
constexpr double kNearLow = 0x1p-500;
constexpr double kNearHigh = 0x1p500;
constexpr double kLargestNearDegree = 1048576.0;  // 2^20

// The Newton step y + y (x / y^n - 1) / n for radicands and degrees beyond
// the ordinary ones, with y^|n| kept apart from its exponent. Out of line, so
// that the ordinary step keeps its values in registers.
[[gnu::noinline]] double FarNewtonStep(double n, double x, double y)
{
    const double dDegree = std::fabs(n);
    if (!std::isfinite(x) || !std::isfinite(y) || y == 0.0 || dDegree > kLargestCorrectedDegree)
        return y;
    const SYXWidePower q = WidePower(y, static_cast<unsigned long long>(dDegree));
    double dRatioLessOne = 0.0;
    if (n > 0.0) {
        // x / y^n - 1, with x brought next to y^n (the difference is then exact).
        const double dX = std::ldexp(x, static_cast<int>(-q.lExp));
        dRatioLessOne = ((dX - q.dHi) - q.dLo) / q.dHi;
    } else {
        // x y^|n| - 1.
        int iExp = 0;
        const double m = std::frexp(x, &iExp);
        const double p = m * q.dHi;
        const double e = std::fma(m, q.dHi, -p) + m * q.dLo;
        const int iScale = static_cast<int>(iExp + q.lExp);
        dRatioLessOne = (std::ldexp(p, iScale) - 1.0) + std::ldexp(e, iScale);
    }
    return y + y * (dRatioLessOne / n);
}

// The first root's tables: for the 128 slices [1 + i/128, 1 + (i+1)/128)
// of a mantissa, 1/c rounded for c the slice's middle and -log2 of that
// rounded value; and 2^(i/128). Filled once at load from the library's own
// logarithm and power, each within an ulp, far inside what the first root
// needs.
constexpr int kSliceBits = 7;
constexpr int kSlices = 1 << kSliceBits;

struct SYXFirstRootTables
{
    double dInverse[kSlices];
    double dLog2[kSlices];
    double dExp2[kSlices];
};

const SYXFirstRootTables kFirstRootTables = [] {
    SYXFirstRootTables t{};
    for (int i = 0; i < kSlices; ++i) {
        t.dInverse[i] = 1.0 / (1.0 + (i + 0.5) / kSlices);
        t.dLog2[i] = -std::log2(t.dInverse[i]);
        t.dExp2[i] = std::exp2(static_cast<double>(i) / kSlices);
    }
    return t;
}();

inline std::uint64_t BitsOf(double d)
{
    std::uint64_t u = 0;
    std::memcpy(&u, &d, sizeof u);
    return u;
}

inline double DoubleOf(std::uint64_t u)
{
    double d = 0.0;
    std::memcpy(&d, &u, sizeof d);
    return d;
}

constexpr std::uint64_t kMantissaBits = 0x000fffffffffffffULL;
constexpr std::uint64_t kExponentOfOne = 0x3ff0000000000000ULL;

// The exponent of a positive normal double, as a double.
inline double ExponentOf(std::uint64_t uBits) { return static_cast<double>(static_cast<int>(uBits >> 52) - 1023); }

// 2^k for a whole k of the normal range.
inline double PowerOfTwo(double k) { return DoubleOf(static_cast<std::uint64_t>(static_cast<int>(k) + 1023) << 52); }

// A first root x^(1/n) of x = 2^e m (m in [1, 2) from the mantissa bits of
// uBits) for a whole degree, in about two thirds of the time of the
// library's power: 2^(log2(x) / n), each half from a slice's table entry and
// a short series. log2(x) = e + log2(c) + log2(1 + t) with t = m / c - 1 and
// |t| <= 2^-8 (the series to t^5 leaves 2^-50); then z = log2(x) / n is
// k + j/128 + g/ln2 with |g| <= ln2/256, and 2^z = 2^k 2^(j/128) e^g (the
// series to g^4 leaves 2^-49). The sum e + log2(c) rounds by up to 2^-44
// for ordinary radicands (|e| < 500) and 2^-43 beyond, divided by n in z:
// the root is within 2^-44, 2^-48 above degree 64, so the Newton step's own
// error, (n - 1)/2 times the first root's squared, stays below 2^-83 of the
// root.
template <bool kFused>
[[gnu::always_inline]] inline double FirstRootOf(std::uint64_t uBits, double e, double dInvN)
{
    constexpr double kLog2E = 1.4426950408889634;  // 1/ln 2
    constexpr double kLn2 = 0.6931471805599453;
    const int iSlice = static_cast<int>((uBits >> (52 - kSliceBits)) & (kSlices - 1));
    const double m = DoubleOf((uBits & kMantissaBits) | kExponentOfOne);
    const double t = MultiplyAdd<kFused>(m, kFirstRootTables.dInverse[iSlice], -1.0);
    const double t2 = t * t;
    const double dLow = MultiplyAdd<kFused>(kLog2E / 3.0, t, -kLog2E / 2.0);
    const double dHigh = MultiplyAdd<kFused>(kLog2E / 5.0, t, -kLog2E / 4.0);
    const double dSeries = MultiplyAdd<kFused>(dHigh, t2 * t2, MultiplyAdd<kFused>(dLow, t2, kLog2E * t));
    const double z = ((e + kFirstRootTables.dLog2[iSlice]) + dSeries) * dInvN;
    // Adding 1.5 2^52 / 128 rounds z to a multiple of 1/128 and leaves that
    // multiple times 128 in the low bits, in two's complement: j its low
    // seven bits, k the rest (|z| < 540, so 20 bits hold it).
    constexpr double kRounder = 0x1.8p52 / kSlices;
    const double dShifted = z + kRounder;
    const std::int64_t iSteps = static_cast<std::int64_t>((BitsOf(dShifted) & 0xfffffULL) ^ 0x80000ULL) - 0x80000;
    const std::int64_t j = iSteps & (kSlices - 1);
    const std::int64_t k = (iSteps - j) / kSlices;
    const double g = (z - (dShifted - kRounder)) * kLn2;
    const double g2 = g * g;
    const double dExpSeries =
        MultiplyAdd<kFused>(MultiplyAdd<kFused>(1.0 / 24.0, g2, MultiplyAdd<kFused>(1.0 / 6.0, g, 0.5)), g2, 1.0 + g);
    const double dScaled = DoubleOf(BitsOf(kFirstRootTables.dExp2[j]) + (static_cast<std::uint64_t>(k) << 52));
    return dScaled * dExpSeries;
}

template <bool kFused>
[[gnu::always_inline]] inline double FirstRoot(double x, double dInvN)
{
    const std::uint64_t uBits = BitsOf(x);
    return FirstRootOf<kFused>(uBits, ExponentOf(uBits), dInvN);
}

// The root of an ordinary radicand under a whole degree other than 1 (or 2,
// which is sqrt's): a first root y, then one Newton step with its residual
// taken to about 106 bits, x - y^3 from its exact products, other powers
// from their leading products and errors. For n > 0 the step is
// y + y (x - y^n) / (n x); for n = -m it is y + y (1 - x y^m) / m, the step
// for x y^m = 1. The correction is a few hundred ulps of y at most, so
// dividing by x instead of y^n (or by 1 instead of x y^m, a relative 1e-10
// apart at most) leaves y plus the correction as it was, and the factor is
// ready before y: one product and one sum follow the residual.
template <bool kFused>
[[gnu::always_inline]] inline double NewtonStep(double n, double dInvN, double x, double y)
{
    const double dScale = n > 0.0 ? dInvN / x : -dInvN;
    double dResidual = 0.0;
    if (n == 3.0) {
        const double p = y * y;
        const double e = ProductError<kFused>(y, y, p);  // y^2 = p + e exactly
        dResidual = MultiplyAdd<kFused>(-e, y, NearResidual<kFused>(x, p, y));
    } else if (n > 0.0) {
        dResidual = PowerResidual<kFused>(x, false, 1.0, y, static_cast<unsigned long long>(n));
    } else {
        dResidual = PowerResidual<kFused>(1.0, true, x, y, static_cast<unsigned long long>(-n));
    }
    return MultiplyAdd<kFused>(dResidual, y * dScale, y);
}

template <bool kFused>
[[gnu::always_inline]] inline double NearRoot(double n, double dInvN, double x)
{
    return NewtonStep<kFused>(n, dInvN, x, FirstRoot<kFused>(x, dInvN));
}

// The root of a radicand beyond the ordinary range: x = 2^(n s) x' exactly,
// for the whole s that brings x' nearest 1, and x^(1/n) = x'^(1/n) 2^s. The
// first root comes from x itself (its exponent as it is), brought to x' by
// 2^-s; the Newton step runs on x'; every scaling is exact (the root of a
// finite radicand under |n| >= 2 is a normal number). Where no s brings x'
// into the ordinary range (degrees above 999, degree 1, the infinities), the
// general step from the power with 1/n rounded (off by up to some hundred
// ulps). Called out of line (below), so that the ordinary path keeps its
// values in registers.
template <bool kFused>
[[gnu::always_inline]] inline double WideRoot(double n, double dInvN, double x)
{
    if (!(x < std::numeric_limits<double>::infinity() && std::fabs(n) >= 2.0 && std::fabs(n) <= kLargestNearDegree))
        return FarNewtonStep(n, x, std::pow(x, dInvN));
    constexpr double kTwoTo54 = 0x1p54;
    const bool bSubnormal = x < std::numeric_limits<double>::min();
    const std::uint64_t uBits = BitsOf(bSubnormal ? x * kTwoTo54 : x);
    const double e = ExponentOf(uBits) - (bSubnormal ? 54.0 : 0.0);
    constexpr double kWholeRounder = 0x1.8p52;  // adding it rounds to a whole number
    const double dScale = (e * dInvN + kWholeRounder) - kWholeRounder;
    const double dExponent = e - n * dScale;  // exact: both are whole and below 2^31
    if (!(std::fabs(dExponent) < 500.0))
        return FarNewtonStep(n, x, std::pow(x, dInvN));
    const double y = FirstRootOf<kFused>(uBits, e, dInvN) * PowerOfTwo(-dScale);
    const double dNear = DoubleOf((uBits & kMantissaBits) | (BitsOf(PowerOfTwo(dExponent)) & ~kMantissaBits));
    return NewtonStep<kFused>(n, dInvN, dNear, y) * PowerOfTwo(dScale);
}

[[gnu::noinline]] double PlainWideRoot(double n, double dInvN, double x) { return WideRoot<false>(n, dInvN, x); }

#if defined(__x86_64__) || defined(__i386__)
// Built for processors with the fused multiply-add, which shortens the
// step's products to one instruction each; taken where the processor has it.
[[gnu::target("fma")]] double FusedNearRoot(double n, double dInvN, double x) { return NearRoot<true>(n, dInvN, x); }
[[gnu::target("fma")]] double FusedWideRoot(double n, double dInvN, double x) { return WideRoot<true>(n, dInvN, x); }

const bool kHasFusedMultiplyAdd = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("fma") != 0;
}();
#else
double FusedNearRoot(double n, double dInvN, double x) { return NearRoot<false>(n, dInvN, x); }
double FusedWideRoot(double n, double dInvN, double x) { return PlainWideRoot(n, dInvN, x); }
constexpr bool kHasFusedMultiplyAdd = false;
#endif

// x^(1/n) for x > 0 and a whole n: a first root y, then one Newton step
// y + y (x / y^n - 1) / n with y^n in about 106 bits, which leaves the
// rounding of that last sum: within 1 ulp. Ordinary radicands under degrees
// other than 1 take NearRoot; the rest WideRoot.
inline double WholeDegreeRoot(double n, double x, bool bFused = kHasFusedMultiplyAdd)
{
    if (n == 2.0)
        return std::sqrt(x);  // correctly rounded, and the cheapest
    const double dInvN = n == 3.0 ? kOneThird : 1.0 / n;
    if (!(x > kNearLow && x < kNearHigh && n != 1.0 && std::fabs(n) <= kLargestNearDegree))
        return bFused ? FusedWideRoot(n, dInvN, x) : PlainWideRoot(n, dInvN, x);
    return bFused ? FusedNearRoot(n, dInvN, x) : NearRoot<false>(n, dInvN, x);
}

// Degree 3, the cube root's, is tested first: the most common one, and
// trunc is a call where the target has no rounding instruction.
bool IsCorrectableDegree(double n) { return n == 3.0 || (n == std::trunc(n) && std::fabs(n) >= 1.0); }

// x^(1/n) of a positive radicand: corrected for whole degrees.
double PositiveRoot(double n, double x)
{
    return IsCorrectableDegree(n) ? WholeDegreeRoot(n, x) : std::pow(x, 1.0 / n);
}

// pi rounded to a double, and the rest of pi beyond it.
constexpr double kPi = 3.141592653589793;
constexpr double kPiRest = 1.2246467991473532e-16;

// The principal root of a negative radicand under an even degree n:
// |x|^(1/n) (cos(pi/n) + i sin(pi/n)), with pi/n carried in two parts so
// that the direction keeps its digits (each part within 2 ulps). Degree +-2
// lies on the imaginary axis: the real part is exactly 0, as sqrt(-4) gives.
SYXComplex EvenRootOfNegative(double n, double x)
{
    const double r = PositiveRoot(n, -x);
    if (std::fabs(n) == 2.0)
        return {0.0, n > 0.0 ? r : -r};
    const double dAngle = kPi / n;
    const double dAngleRest = (std::fma(-dAngle, n, kPi) + kPiRest) / n;
    const double c = std::cos(dAngle);
    const double s = std::sin(dAngle);
    return {r * (c - s * dAngleRest), r * (s + c * dAngleRest)};
}

// The real cube root, the root of degree 3 (within 1 ulp, where pow with
// 1/3 rounded is off by up to some hundred ulps): negative operands give
// negative roots; 0 and -0 give 0, NaN and the infinities themselves.
double RealCubeRoot(double x)
{
    if (x < 0.0)
        return -WholeDegreeRoot(3.0, -x);
    return x > 0.0 ? WholeDegreeRoot(3.0, x) : std::pow(x, kOneThird);
}

// A failed step that writes 0 into its result (clearing a complex result's
// imaginary part) and leaves pc on the operator.
long FailWithZero(CYXOperator& op, long lCode)
{
    YXRealPart(op.m_pResult) = 0.0;
    if (IsComplex(op.m_pResult))
        *static_cast<double*>(op.m_pResult->GetValue(1, false)) = 0.0;
    return lCode;
}

// The logarithms' complex step; fnReal is the real logarithm, dScale turns
// the natural logarithm into the operator's base.
long ComplexLogarithm(CYXOperator& op, long& pc, double (*fnReal)(double), double dScale)
{
    const SYXComplex z = YXMathPair(op, 0);
    if (z.dRe == 0.0 && z.dIm == 0.0)
        return FailWithZero(op, kErrResultUndefined);
    if (z.dIm == 0.0)
        return YXMathStoreRealClear(op, pc, fnReal(z.dRe));
    return YXMathStoreComplex(op, pc, {YXU_ComplexLogAbs(z.dRe, z.dIm) * dScale, YXU_ComplexArg(z.dRe, z.dIm) * dScale});
}

long RealLogarithm(CYXOperator& op, long& pc, double (*fnReal)(double))
{
    const double x = YXMathReal(op, 0);
    if (x == 0.0) {
        YXRealPart(op.m_pResult) = 0.0;
        return kErrResultUndefined;
    }
    return YXMathStoreReal(op, pc, fnReal(x));
}

double NaturalLog(double x) { return std::log(x); }
double CommonLog(double x) { return std::log10(x); }

} // namespace

// ---- Shared with the trigonometric family --------------------------------------

double YXMathReal(const CYXOperator& op, long i)
{
    return YXRealPart(op.m_ppOperands[i]);
}

SYXComplex YXMathPair(const CYXOperator& op, long i)
{
    CYXDatum* pDatum = op.m_ppOperands[i];
    return {YXRealPart(pDatum), *static_cast<double*>(pDatum->GetValue(1, false))};
}

bool YXMathIsComplex(const CYXOperator& op, long i)
{
    return IsComplex(op.m_ppOperands[i]);
}

double YXWholeDegreeRoot(double dDegree, double dRadicand, bool bFused)
{
    return WholeDegreeRoot(dDegree, dRadicand, bFused && kHasFusedMultiplyAdd);
}

long YXMathStoreReal(CYXOperator& op, long& pc, double dValue)
{
    YXRealPart(op.m_pResult) = dValue;
    return YXStepDone(pc);
}

long YXMathStoreRealClear(CYXOperator& op, long& pc, double dValue)
{
    if (IsComplex(op.m_pResult))
        *static_cast<double*>(op.m_pResult->GetValue(1, false)) = 0.0;
    return YXMathStoreReal(op, pc, dValue);
}

// The promotion moves the result's storage, so both parts are written after it.
long YXMathStoreComplex(CYXOperator& op, long& pc, const SYXComplex& value)
{
    double* pImag = static_cast<double*>(op.m_pResult->GetValue(1, true));
    if (pImag == nullptr || !IsComplex(op.m_pResult))
        return kErrOutOfMemory;
    *pImag = value.dIm;
    return YXMathStoreReal(op, pc, value.dRe);
}

double YXMathToRadians(const CYXOperator& op)
{
    const CYXExecutor* pExecutor = OwningExecutor(op);
    return pExecutor != nullptr ? pExecutor->m_dToRadians : 1.0;
}

double YXMathFromRadians(const CYXOperator& op)
{
    const CYXExecutor* pExecutor = OwningExecutor(op);
    return pExecutor != nullptr ? pExecutor->m_dFromRadians : 1.0;
}

// ---- sqrt ------------------------------------------------------------------------

CYXSquareRootOperator::CYXSquareRootOperator() { SetClassTag(kTagCYXSquareRootOperator); }

long CYXSquareRootOperator::DoOperation(long& pc)
{
    const double x = YXMathReal(*this, 0);
    if (x < 0.0) {
        YXRealPart(m_pResult) = 0.0;
        return kNeedComplexMode;
    }
    return YXMathStoreReal(*this, pc, std::sqrt(x));
}

// By the sign classes of the parts: a non-zero imaginary part takes the
// principal root; a negative real operand gives i sqrt(-x).
long CYXSquareRootOperator::DoComplexOperation(long& pc)
{
    const SYXComplex z = YXMathPair(*this, 0);
    switch (10 * SignClass(z.dIm) + SignClass(z.dRe)) {
    case 21:
        return YXMathStoreComplex(*this, pc, {0.0, std::sqrt(-z.dRe)});
    case 22:
        return YXMathStoreRealClear(*this, pc, 0.0);
    case 23:
        return YXMathStoreRealClear(*this, pc, std::sqrt(z.dRe));
    default:
        return YXMathStoreComplex(*this, pc, PrincipalSquareRoot(z.dRe, z.dIm));
    }
}

// ---- cbrt ------------------------------------------------------------------------

CYXCubeRootOperator::CYXCubeRootOperator() { SetClassTag(kTagCYXCubeRootOperator); }

long CYXCubeRootOperator::DoOperation(long& pc)
{
    return YXMathStoreReal(*this, pc, RealCubeRoot(YXMathReal(*this, 0)));
}

long CYXCubeRootOperator::DoComplexOperation(long& pc)
{
    const SYXComplex z = YXMathPair(*this, 0);
    if (z.dIm == 0.0)
        return YXMathStoreRealClear(*this, pc, RealCubeRoot(z.dRe));
    const double e = std::exp(kOneThird * YXU_ComplexLogAbs(z.dRe, z.dIm));
    const double t = kOneThird * YXU_ComplexArg(z.dRe, z.dIm);
    return YXMathStoreComplex(*this, pc, {e * std::cos(t), e * std::sin(t)});
}

// ---- root ------------------------------------------------------------------------

CYXRootOperator::CYXRootOperator() { SetClassTag(kTagCYXRootOperator); }

long CYXRootOperator::DoOperation(long& pc)
{
    if (YXMathIsComplex(*this, 0) || YXMathIsComplex(*this, 1))
        return kNeedComplexMode;
    const double n = YXMathReal(*this, 0);
    const double x = YXMathReal(*this, 1);
    switch (ClassifyRoot(n, x)) {
    case kRootNaN: return YXMathStoreReal(*this, pc, n + x);
    case kRootInfinite:
        return FailWithZero(*this, kErrResultInfinite);
    case kRootEvenNegative:
        return kNeedComplexMode;
    case kRootPartDegree:
        if (YXArithPowerNeedsComplex(x, 1.0 / n))
            return kNeedComplexMode;
        return YXMathStoreReal(*this, pc, std::pow(x, 1.0 / n));
    case kRootPole: return YXMathStoreReal(*this, pc, std::pow(x, 1.0 / n));
    case kRootOddNegative: return YXMathStoreReal(*this, pc, -PositiveRoot(n, -x));
    case kRootPower: return YXMathStoreReal(*this, pc, PositiveRoot(n, x));
    case kRootZero:
        break;
    }
    return YXMathStoreReal(*this, pc, 0.0);
}

long CYXRootOperator::DoComplexOperation(long& pc)
{
    const SYXComplex n = YXMathPair(*this, 0);
    const SYXComplex x = YXMathPair(*this, 1);
    if (n.dIm != 0.0 || x.dIm != 0.0)
        return YXMathStoreComplex(*this, pc, ComplexRoot(n, x));
    switch (ClassifyRoot(n.dRe, x.dRe)) {
    case kRootNaN: return YXMathStoreRealClear(*this, pc, n.dRe + x.dRe);
    case kRootInfinite:
        return FailWithZero(*this, kErrResultInfinite);
    case kRootEvenNegative: return YXMathStoreComplex(*this, pc, EvenRootOfNegative(n.dRe, x.dRe));
    case kRootPartDegree:
        if (YXArithPowerNeedsComplex(x.dRe, 1.0 / n.dRe))
            return YXMathStoreComplex(*this, pc, RealExponentPower(x.dRe, 1.0 / n.dRe));
        return YXMathStoreRealClear(*this, pc, std::pow(x.dRe, 1.0 / n.dRe));
    case kRootPole: return YXMathStoreRealClear(*this, pc, std::pow(x.dRe, 1.0 / n.dRe));
    case kRootOddNegative: return YXMathStoreRealClear(*this, pc, -PositiveRoot(n.dRe, -x.dRe));
    case kRootPower: return YXMathStoreRealClear(*this, pc, PositiveRoot(n.dRe, x.dRe));
    case kRootZero:
        break;
    }
    return YXMathStoreRealClear(*this, pc, 0.0);
}

// ---- abs -------------------------------------------------------------------------

CYXAbsoluteValueOperator::CYXAbsoluteValueOperator() { SetClassTag(kTagCYXAbsoluteValueOperator); }

long CYXAbsoluteValueOperator::DoOperation(long& pc)
{
    return YXMathStoreReal(*this, pc, std::fabs(YXMathReal(*this, 0)));
}

long CYXAbsoluteValueOperator::DoComplexOperation(long& pc)
{
    const SYXComplex z = YXMathPair(*this, 0);
    return YXMathStoreRealClear(*this, pc, z.dIm == 0.0 ? std::fabs(z.dRe) : YXU_Hypotenuse(z.dRe, z.dIm));
}

// ---- Rounding and sign: the complex steps use the real part only ----------------

CYXCeilingOperator::CYXCeilingOperator() { SetClassTag(kTagCYXCeilingOperator); }

long CYXCeilingOperator::DoOperation(long& pc)
{
    return YXMathStoreRealClear(*this, pc, std::ceil(YXMathReal(*this, 0)));
}

double YXMathFloor(double x)
{
    return std::floor(x);
}

// NaN stays NaN.
double YXMathTruncate(double x)
{
    return x > 0.0 || std::isnan(x) ? std::floor(x) : std::ceil(x);
}

double YXMathFraction(double x)
{
    return x > 0.0 || std::isnan(x) ? x - std::floor(x) : x - std::ceil(x);
}

// NaN has no sign: it stays NaN.
double YXMathSign(double x) { return x > 0.0 ? 1.0 : (x < 0.0 ? -1.0 : (x == 0.0 ? 0.0 : x)); }

// The nearest integer with halves to the even neighbour, from k = floor(x)
// (or ceil(x) for x <= 0) converted to long, so a whole result is never -0.
// Operands the conversion cannot hold (NaN, beyond the range of long) follow
// the same rule in doubles.
double YXMathNearestInteger(double x)
{
    const bool bUp = x > 0.0 || std::isnan(x);
    const double dWhole = bUp ? std::floor(x) : std::ceil(x);
    long lWhole = 0;
    const bool bHeld = YXTruncToLongChecked(dWhole, lWhole);
    const double k = bHeld ? static_cast<double>(lWhole) : dWhole;
    const double d = x - k;
    const bool bOdd = bHeld ? lWhole % 2 != 0 : std::fmod(k, 2.0) != 0.0;
    if (bUp)
        return d > 0.5 || (d == 0.5 && bOdd) ? k + 1.0 : k;
    return d < -0.5 || (d == -0.5 && bOdd) ? k - 1.0 : k;
}

CYXFloorOperator::CYXFloorOperator() { SetClassTag(kTagCYXFloorOperator); }
CYXIntegerOperator::CYXIntegerOperator() { SetClassTag(kTagCYXIntegerOperator); }
CYXFractionOperator::CYXFractionOperator() { SetClassTag(kTagCYXFractionOperator); }
CYXNearestIntegerOperator::CYXNearestIntegerOperator() { SetClassTag(kTagCYXNearestIntegerOperator); }
CYXSignOperator::CYXSignOperator() { SetClassTag(kTagCYXSignOperator); }

// ---- Logarithms ------------------------------------------------------------------

CYXLogOperator::CYXLogOperator() { SetClassTag(kTagCYXLogOperator); }

long CYXLogOperator::DoOperation(long& pc) { return RealLogarithm(*this, pc, CommonLog); }

long CYXLogOperator::DoComplexOperation(long& pc)
{
    return ComplexLogarithm(*this, pc, CommonLog, 1.0 / std::log(10.0));
}

CYXNaturalLogOperator::CYXNaturalLogOperator() { SetClassTag(kTagCYXNaturalLogOperator); }

long CYXNaturalLogOperator::DoOperation(long& pc) { return RealLogarithm(*this, pc, NaturalLog); }

long CYXNaturalLogOperator::DoComplexOperation(long& pc)
{
    return ComplexLogarithm(*this, pc, NaturalLog, 1.0);
}

// ---- Complex parts -----------------------------------------------------------------

CYXComplexArgumentOperator::CYXComplexArgumentOperator() { SetClassTag(kTagCYXComplexArgumentOperator); }

long CYXComplexArgumentOperator::DoComplexOperation(long& pc)
{
    const SYXComplex z = YXMathPair(*this, 0);
    return YXMathStoreComplex(*this, pc, {YXU_ComplexArg(z.dRe, z.dIm), 0.0});
}

CYXComplexConjugateOperator::CYXComplexConjugateOperator() { SetClassTag(kTagCYXComplexConjugateOperator); }

long CYXComplexConjugateOperator::DoComplexOperation(long& pc)
{
    const SYXComplex z = YXMathPair(*this, 0);
    return YXMathStoreComplex(*this, pc, {z.dRe, YXMathIsComplex(*this, 0) ? -z.dIm : 0.0});
}

CYXRealPartOperator::CYXRealPartOperator() { SetClassTag(kTagCYXRealPartOperator); }

long CYXRealPartOperator::DoOperation(long& pc)
{
    if (IsComplex(m_pResult))
        return kNeedComplexMode;
    return YXMathStoreReal(*this, pc, YXMathReal(*this, 0));
}

long CYXRealPartOperator::DoComplexOperation(long& pc)
{
    return YXMathStoreRealClear(*this, pc, YXMathReal(*this, 0));
}

CYXImaginaryPartOperator::CYXImaginaryPartOperator() { SetClassTag(kTagCYXImaginaryPartOperator); }

long CYXImaginaryPartOperator::DoOperation(long& pc)
{
    if (IsComplex(m_pResult))
        return kNeedComplexMode;
    return YXMathStoreReal(*this, pc, YXMathPair(*this, 0).dIm);
}

long CYXImaginaryPartOperator::DoComplexOperation(long& pc)
{
    return YXMathStoreRealClear(*this, pc, YXMathPair(*this, 0).dIm);
}

// ---- Builders ------------------------------------------------------------------------

CYXRectangularComplexOperator::CYXRectangularComplexOperator()
{
    SetClassTag(kTagCYXRectangularComplexOperator);
}

long CYXRectangularComplexOperator::DoComplexOperation(long& pc)
{
    return YXMathStoreComplex(*this, pc, {YXMathReal(*this, 0), YXMathReal(*this, 1)});
}

EYXDataType CYXRectangularComplexOperator::GetReturnType() { return YXDT_COMPLEX; }

CYXPolarComplexOperator::CYXPolarComplexOperator() { SetClassTag(kTagCYXPolarComplexOperator); }

long CYXPolarComplexOperator::DoComplexOperation(long& pc)
{
    const double r = YXMathReal(*this, 0);
    const double t = YXMathReal(*this, 1) * YXMathToRadians(*this);
    return YXMathStoreComplex(*this, pc, {r * std::cos(t), r * std::sin(t)});
}

EYXDataType CYXPolarComplexOperator::GetReturnType() { return YXDT_COMPLEX; }
