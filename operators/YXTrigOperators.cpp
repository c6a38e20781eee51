#include "YXTrigOperators.h"

#include <cmath>
#include <limits>

#include "YXClassTags.h"
#include "YXOperatorSupport.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kTwoPow26 = 67108864.0;
constexpr double kTwoPowMinus26 = 1.4901161193847656e-08;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Real and complex forms of one function of the family. A complex form gets
// the (scaled) argument and whether the operand is complex; a real operand
// arrives with imaginary part 0.
typedef double (*PFNYXRealFunction)(double x);
typedef bool (*PFNYXRealInverse)(double x, double& dValue);
typedef SYXComplex (*PFNYXComplexFunction)(const SYXComplex& z, bool bComplex);

// 1/z. A real z so small that 1/|z| overflows gives an infinite real part
// and a zero imaginary part, where the scaled reciprocal would give NaN.
SYXComplex Reciprocal(SYXComplex z)
{
    const SYXComplex zIn = z;
    YXU_ComplexReciprocal(&z.dRe, &z.dIm);
    if (zIn.dIm == 0.0 && zIn.dRe != 0.0 && std::isfinite(zIn.dRe) && std::isnan(z.dIm))
        return {1.0 / zIn.dRe, -zIn.dIm};
    return z;
}

// z times -i, and the rotation of the inverse hyperbolic cosine: times -i for
// a positive imaginary part, else times i.
inline SYXComplex TimesMinusI(const SYXComplex& z) { return {z.dIm, -z.dRe}; }
inline SYXComplex RotateArccosine(const SYXComplex& z)
{
    return z.dIm > 0.0 ? SYXComplex{z.dIm, -z.dRe} : SYXComplex{-z.dIm, z.dRe};
}

// ---- The functions --------------------------------------------------------------

double Sine(double x) { return std::sin(x); }
double Cosine(double x) { return std::cos(x); }
double Tangent(double x) { return std::tan(x); }

double HyperSine(double x) { return std::sinh(x); }
double HyperCosine(double x) { return std::cosh(x); }

double HyperTangent(double x)
{
    const double s = std::sinh(x);
    if (std::fabs(x) < 1.0)
        return s * std::cosh(x) / (1.0 + s * s);
    const double r = 1.0 / s;
    return 1.0 / ((1.0 + r * r) * std::tanh(x));
}

SYXComplex SineAt(const SYXComplex& z, bool bComplex)
{
    if (!bComplex)
        return {std::sin(z.dRe), 0.0};
    return {std::sin(z.dRe) * std::cosh(z.dIm), std::cos(z.dRe) * std::sinh(z.dIm)};
}

SYXComplex CosineAt(const SYXComplex& z, bool bComplex)
{
    if (!bComplex)
        return {std::cos(z.dRe), 0.0};
    return {std::cos(z.dRe) * std::cosh(z.dIm), -(std::sin(z.dRe) * std::sinh(z.dIm))};
}

// The overflow-safe complex tangent. For |b| >= 1 it works on |b| and gives
// the imaginary part b's sign afterwards: exp(-b) of a large negative b is
// infinite and would make v = inf/inf.
SYXComplex TangentAt(const SYXComplex& z, bool bComplex)
{
    const double a = z.dRe;
    const double b = z.dIm;
    if (!bComplex || b == 0.0)
        return {std::tan(a), 0.0};
    const double c = std::cos(a);
    if (std::fabs(b) < 1.0) {
        const double sh = std::sinh(b);
        const double d = c * c + sh * sh;
        return {0.5 * std::sin(2.0 * a) / d, 0.5 * std::sinh(2.0 * b) / d};
    }
    const double bAbs = std::fabs(b);
    const double u = std::exp(-bAbs);
    const double v = 2.0 * u / (1.0 - u * u);
    const double d = 1.0 + c * c * v * v;
    const double dIm = (1.0 / std::tanh(bAbs)) / d;
    return {0.5 * std::sin(2.0 * a) * v * v / d, b < 0.0 ? -dIm : dIm};
}

SYXComplex HyperSineAt(const SYXComplex& z, bool bComplex)
{
    if (!bComplex)
        return {std::sinh(z.dRe), 0.0};
    return {std::sinh(z.dRe) * std::cos(z.dIm), std::cosh(z.dRe) * std::sin(z.dIm)};
}

SYXComplex HyperCosineAt(const SYXComplex& z, bool bComplex)
{
    if (!bComplex)
        return {std::cosh(z.dRe), 0.0};
    return {std::cosh(z.dRe) * std::cos(z.dIm), std::sinh(z.dRe) * std::sin(z.dIm)};
}

SYXComplex HyperTangentAt(const SYXComplex& z, bool)
{
    const double a = z.dRe;
    const double b = z.dIm;
    const double sh = std::sinh(a);
    const double c = std::cos(b);
    const double dIm = 0.5 * std::sin(2.0 * b) / (c * c + sh * sh);
    if (std::fabs(a) < 1.0)
        return {sh * std::cosh(a) / (c * c + sh * sh), dIm};
    const double r = c / sh;
    return {1.0 / ((1.0 + r * r) * std::tanh(a)), dIm};
}

// ---- Reciprocals whose divisor overflows --------------------------------------------

// Far from the real axis of the hyperbolic functions (|a| beyond about 710)
// cosh and sinh of a + ib overflow while their reciprocals are tiny:
// 1/cosh z = 2e^-z / (1 + e^-2z), and e^-2|a| is far below the rounding unit,
// so sech z is 2e^-|a| (cos b - i sign(a) sin b) and csch z the same times sign(a).
SYXComplex FarHyperSecant(double a, double b)
{
    const double e = 2.0 * std::exp(-std::fabs(a));
    const double dIm = e * std::sin(b);
    return {e * std::cos(b), a < 0.0 ? dIm : -dIm};
}

SYXComplex FarHyperCosecant(double a, double b)
{
    const double e = 2.0 * std::exp(-std::fabs(a));
    return {a < 0.0 ? -e * std::cos(b) : e * std::cos(b), -e * std::sin(b)};
}

// sec z = sech(iz) and csc z = i csch(iz), with iz = -b + ia.
SYXComplex FarSecant(double a, double b) { return FarHyperSecant(-b, a); }

SYXComplex FarCosecant(double a, double b)
{
    const SYXComplex w = FarHyperCosecant(-b, a);
    return {-w.dIm, w.dRe};
}

// The far forms by the divisor whose overflow they replace.
struct SYXFarReciprocal
{
    PFNYXComplexFunction fnDivisor;
    SYXComplex (*fnFar)(double a, double b);
};

const SYXFarReciprocal kFarReciprocals[] = {
    {HyperCosineAt, FarHyperSecant},
    {HyperSineAt, FarHyperCosecant},
    {CosineAt, FarSecant},
    {SineAt, FarCosecant},
};

// 1 / d, where d = fnDivisor(z); a divisor that overflowed at a finite z takes
// the function's far form instead of 1/inf (which gives NaN parts).
SYXComplex ReciprocalOf(PFNYXComplexFunction fnDivisor, const SYXComplex& z, const SYXComplex& d)
{
    if ((std::isfinite(d.dRe) && std::isfinite(d.dIm)) || !std::isfinite(z.dRe) || !std::isfinite(z.dIm))
        return Reciprocal(d);
    for (const SYXFarReciprocal& row : kFarReciprocals)
        if (row.fnDivisor == fnDivisor)
            return row.fnFar(z.dRe, z.dIm);
    return Reciprocal(d);
}

// ---- Complex cores of the inverses ------------------------------------------------

// The quantities Hull, Fairgrieve and Tang's arcsine and arccosine share, for
// x = |R|, y = |I|, where neither part is too large to square nor so small
// that its square underflows. xm1 is x - 1, which a caller that knows it
// better than x itself does (x = |Re 1/z| next to 1) passes in.
struct SYXArcsineTerms
{
    double x, y, xm1, r, s, A, B;
};

SYXArcsineTerms ArcsineTerms(double R, double I, double xm1)
{
    SYXArcsineTerms t;
    t.x = std::fabs(R);
    t.y = std::fabs(I);
    t.xm1 = xm1;
    t.r = YXU_Hypotenuse(t.x + 1.0, t.y);
    t.s = YXU_Hypotenuse(xm1, t.y);
    t.A = 0.5 * (t.r + t.s);
    t.B = t.x / t.A;
    return t;
}

// B is close to 1, where asin(B) and acos(B) lose precision.
inline bool NearUnitB(const SYXArcsineTerms& t) { return t.B > 0.6417 || std::isnan(t.B); }

double NearUnitD(const SYXArcsineTerms& t)
{
    const double apx = t.A + t.x;
    if (t.xm1 <= 0.0)
        return 0.5 * apx * (t.y * t.y / (t.r + t.x + 1.0) + (t.s - t.xm1));
    return 0.5 * (apx / (t.r + t.x + 1.0) + apx / (t.s + t.xm1));
}

// The magnitude of the imaginary part of both cores.
double ArcsineImaginary(const SYXArcsineTerms& t)
{
    if (t.A > 1.5 || std::isnan(t.A))
        return std::log(t.A + std::sqrt(t.A * t.A - 1.0));
    const double y2 = t.y * t.y;
    const double m = t.xm1 < 0.0 ? 0.5 * (y2 / (t.r + t.x + 1.0) + y2 / (t.s - t.xm1))
                                 : 0.5 * (y2 / (t.r + t.x + 1.0) + (t.s + t.xm1));
    return YXU_Log1P(m + std::sqrt(m * (t.A + 1.0)));
}

// Beyond these bounds a square of a part overflows or underflows (the
// square root of the largest double over 8, of the smallest normal times 4).
constexpr double kArcsineLarge = 1.6759759912428245e153;
constexpr double kArcsineSmall = 5.966672584960166e-154;
constexpr double kLn2 = 0.6931471805599453;
constexpr double kRoundingUnit = 2.220446049250313e-16;

inline bool OutsideSquareRange(double x, double y)
{
    return (x != 0.0 && x <= kArcsineSmall) || x >= kArcsineLarge || y <= kArcsineSmall || y >= kArcsineLarge;
}

// The parts of the arcsine (bArccosine false) or arccosine for x = |R| and
// y = |I| where OutsideSquareRange holds: Hull, Fairgrieve and Tang's
// asymptotic forms, none of which squares a part. Returns {real, imaginary
// magnitude} before the signs of R and I are applied; xm1 is x - 1.
SYXComplex ArcsineFar(double x, double y, double xm1, bool bArccosine)
{
    // An infinite part (Annex G of C99): the angle of the operand, and an
    // infinite imaginary part.
    if (std::isinf(x) || std::isinf(y))
        return {bArccosine ? std::atan2(y, x) : std::atan2(x, y), kInfinity};
    const double xp1 = x + 1.0;
    double dAsin, dAcos, dIm;
    if (y <= kRoundingUnit * std::fabs(xm1)) {
        // Next to the real axis.
        if (xm1 < 0.0) {
            dAsin = std::asin(x);
            dAcos = std::acos(x);
            dIm = y / std::sqrt(xp1 * -xm1);
        } else {
            dAsin = kHalfPi;
            const bool bSquareFits = std::numeric_limits<double>::max() / xp1 > xm1;
            dAcos = bSquareFits ? y / std::sqrt(xm1 * xp1) : y / x;
            dIm = bSquareFits ? YXU_Log1P(xm1 + std::sqrt(xp1 * xm1)) : kLn2 + std::log(x);
        }
    } else if (y <= kArcsineSmall) {
        // x is 1 here.
        dAsin = kHalfPi - std::sqrt(y);
        dAcos = std::sqrt(y);
        dIm = std::sqrt(y);
    } else if (kRoundingUnit * y - 1.0 >= x) {
        dAsin = x / y;
        dAcos = kHalfPi;
        dIm = kLn2 + std::log(y);
    } else if (x > 1.0) {
        dAsin = std::atan(x / y);
        dAcos = std::atan(y / x);
        const double xoy = x / y;
        dIm = kLn2 + std::log(y) + 0.5 * YXU_Log1P(xoy * xoy);
    } else {
        const double a = std::sqrt(1.0 + y * y);
        dAsin = x / a;
        dAcos = kHalfPi;
        dIm = 0.5 * YXU_Log1P(2.0 * y * (y + a));
    }
    return {bArccosine ? dAcos : dAsin, dIm};
}

// The value of asin or acos at R + iI from the parts {real, imaginary
// magnitude} found for |R| + i|I|.
inline SYXComplex ArcsineSigns(double R, double I, const SYXComplex& v)
{
    return {R >= 0.0 ? v.dRe : -v.dRe, I >= 0.0 ? v.dIm : -v.dIm};
}

inline SYXComplex ArccosineSigns(double R, double I, const SYXComplex& v)
{
    return {R >= 0.0 ? v.dRe : kPi - v.dRe, I >= 0.0 ? -v.dIm : v.dIm};
}

SYXComplex ArcsineGeneral(double R, double I, double xm1)
{
    if (OutsideSquareRange(std::fabs(R), std::fabs(I)))
        return ArcsineSigns(R, I, ArcsineFar(std::fabs(R), std::fabs(I), xm1, false));
    const SYXArcsineTerms t = ArcsineTerms(R, I, xm1);
    double dRe = std::asin(t.B);
    if (NearUnitB(t)) {
        const double d = std::sqrt(NearUnitD(t));
        dRe = t.xm1 <= 0.0 ? std::atan(t.x / d) : std::atan(t.x / (t.y * d));
    }
    return ArcsineSigns(R, I, {dRe, ArcsineImaginary(t)});
}

SYXComplex ArcsineCore(double R, double I)
{
    if (I != 0.0)
        return ArcsineGeneral(R, I, std::fabs(R) - 1.0);
    if (std::fabs(R) <= 1.0)
        return {std::asin(R), 0.0};
    return R < 0.0 ? SYXComplex{-kHalfPi, YXU_ArcHyperCosine(-R)} : SYXComplex{kHalfPi, -YXU_ArcHyperCosine(R)};
}

SYXComplex ArccosineGeneral(double R, double I, double xm1)
{
    if (OutsideSquareRange(std::fabs(R), std::fabs(I)))
        return ArccosineSigns(R, I, ArcsineFar(std::fabs(R), std::fabs(I), xm1, true));
    const SYXArcsineTerms t = ArcsineTerms(R, I, xm1);
    double dRe = std::acos(t.B);
    if (NearUnitB(t)) {
        const double d = std::sqrt(NearUnitD(t));
        dRe = t.xm1 <= 0.0 ? std::atan(d / t.x) : std::atan(t.y * d / t.x);
    }
    return ArccosineSigns(R, I, {dRe, ArcsineImaginary(t)});
}

SYXComplex ArccosineCore(double R, double I)
{
    if (I != 0.0)
        return ArccosineGeneral(R, I, std::fabs(R) - 1.0);
    if (std::fabs(R) <= 1.0)
        return {std::acos(R), 0.0};
    return R < 0.0 ? SYXComplex{kPi, -YXU_ArcHyperCosine(-R)} : SYXComplex{0.0, YXU_ArcHyperCosine(R)};
}

// x / (x^2 + y^2) for x, y >= 0, the real part of 1/(x + iy): the divisor
// is formed from both parts scaled by a power of two, so nothing overflows,
// and x enters by its significand, so a subnormal x keeps its digits and the
// quotient is rounded once (into the subnormals where it lies there). An
// infinite x or y gives 0.
double RealPartReciprocal(double x, double y)
{
    if (std::isinf(x) || std::isinf(y))
        return 0.0;
    int k = 0;
    std::frexp(std::fmax(x, y), &k);
    const double xs = std::ldexp(x, -k);
    const double ys = std::ldexp(y, -k);
    const double d = xs * xs + ys * ys;
    if (xs >= std::numeric_limits<double>::min() || x == 0.0)
        return std::ldexp(xs / d, -k);
    int e = 0;
    const double f = std::frexp(x, &e);
    return std::ldexp(f / d, e - 2 * k);
}

// 1/z through RealPartReciprocal, so 1/inf = 0 and a subnormal z has a
// finite (or, below about 5.6e-309, an infinite) reciprocal; a part that
// underflows keeps its sign as a signed zero. NaN parts give NaN.
SYXComplex ScaledReciprocal(const SYXComplex& z)
{
    if (std::isnan(z.dRe) || std::isnan(z.dIm))
        return Reciprocal(z);
    const double a = std::fabs(z.dRe);
    const double b = std::fabs(z.dIm);
    return {std::copysign(RealPartReciprocal(a, b), z.dRe), -std::copysign(RealPartReciprocal(b, a), z.dIm)};
}

// |Re 1/z| - 1 for z = x + iy with x the part whose sign is dropped:
// (|x|(1 - |x|) - y^2) / |z|^2, which keeps its digits where 1/z is next to
// +-1 and rounding 1/z first would lose them. Far from |z| = 1 the plain
// difference is as good.
double ReciprocalPartMinusOne(double x, double y)
{
    const double ax = std::fabs(x);
    const double m = std::fmax(ax, std::fabs(y));
    if (!(m > 0x1p-100 && m < 0x1p100))
        return RealPartReciprocal(ax, std::fabs(y)) - 1.0;
    return (ax * (1.0 - ax) - y * y) / (ax * ax + y * y);
}

// Beyond these the arc-hyperbolic tangent is 1/z (and +-pi/2) to double
// precision; below them it is z.
constexpr double kRecipRoundingUnit = 4503599627370496.0;
constexpr double kHalfSqrtThreeEps = 1.2904784416758368e-08;

// The magnitude of the real part of atanh and acoth for 0 < |x| and |x|, |y|
// below kRecipRoundingUnit: log1p(4|x| / ((|x|-1)^2 + y^2)) / 4, with y^2
// left out where it underflows.
double ArchypertangentRealPart(double ax, double ay)
{
    if (ax < kHalfSqrtThreeEps && ay < kHalfSqrtThreeEps)
        return ax;
    if (ax == 1.0 && ay < kRoundingUnit)
        return (kLn2 - std::log(ay)) / 2;  // log1p(4 / y^2) / 4, whose argument overflows
    const double xm1 = ax - 1.0;
    const double d = ay < kArcsineSmall ? xm1 * xm1 : xm1 * xm1 + ay * ay;
    return YXU_Log1P(4.0 * ax / d) / 4;
}

// The magnitude of the imaginary part there: half the angle of (D, 2|y|)
// for atanh and of (-D, 2|y|) for acoth, D = 1 - x^2 - y^2 formed where it
// cancels least (at |x| = 1 both are divided by |y|).
double ArchypertangentImagPart(double ax, double ay, bool bCotangent)
{
    if (ax == 1.0)
        return std::atan2(2.0, bCotangent ? ay : -ay) / 2;
    const double d = ay < kRoundingUnit ? (1.0 - ax) * (1.0 + ax) : (1.0 - ax) * (1.0 + ax) - ay * ay;
    return std::atan2(2.0 * ay, bCotangent ? -d : d) / 2;
}

// atanh (bCotangent false) or acoth of x + iy off the poles, after the
// scaled forms of the FreeBSD and Kahan complex arc-hyperbolic tangent,
// without overflow, underflow or cancellation: on the imaginary axis
// i atan y (atanh) or -i atan(1/y) (acoth); beyond kRecipRoundingUnit 1/z
// and +-pi/2. The real part has the sign of x; the imaginary part the sign
// of y (atanh) or the opposite one (acoth), also for a zero y.
SYXComplex ArchypertangentParts(double x, double y, bool bCotangent)
{
    const double ax = std::fabs(x);
    const double ay = std::fabs(y);
    double rx, ry;
    if (std::isnan(x) || std::isnan(y)) {
        rx = x + y;
        ry = x + y;
    } else if (ax == 0.0) {
        rx = 0.0;
        ry = bCotangent ? std::atan2(1.0, ay) : std::atan(ay);
    } else if (ax > kRecipRoundingUnit || ay > kRecipRoundingUnit) {
        rx = RealPartReciprocal(ax, ay);
        ry = bCotangent ? RealPartReciprocal(ay, ax) : kHalfPi;
    } else {
        rx = ArchypertangentRealPart(ax, ay);
        ry = ArchypertangentImagPart(ax, ay, bCotangent);
    }
    return {std::copysign(rx, x), bCotangent ? -std::copysign(ry, y) : std::copysign(ry, y)};
}

// atan z = i atanh(-iz) and acot z = i acoth(iz), off the imaginary axis's
// cut, which the callers take first.
SYXComplex ArctangentParts(double x, double y, bool bCotangent)
{
    const SYXComplex v = bCotangent ? ArchypertangentParts(-y, x, true) : ArchypertangentParts(y, -x, false);
    return {-v.dIm, v.dRe};
}

// The arctangent: on the real axis atan(x); on the imaginary axis beyond
// +-i (the cut) the real part is pi/2 above and -pi/2 below whatever the
// zero's sign.
SYXComplex ArctangentCore(double R, double I)
{
    if (I == 0.0)
        return {std::atan(R), 0.0};
    const SYXComplex v = ArctangentParts(R, I, false);
    if (R == 0.0)
        return {std::fabs(I) > 1.0 ? std::copysign(kHalfPi, I) : R, v.dIm};
    return v;
}

// The inverse hyperbolic tangent on the real axis: beyond (-1, 1) the
// imaginary part is -pi/2 (pi/2 for negative x), the limit from the side of
// the cut the engine takes; NaN gives NaN |_ -pi/2.
SYXComplex RealAxisArchypertangent(double x)
{
    if (x > -1.0 && x < 1.0)
        return {YXU_ArcHyperTangent(x), 0.0};
    if (std::isnan(x))
        return {x, -kHalfPi};
    return ArchypertangentParts(x, x < 0.0 ? 0.0 : -0.0, false);
}

// acoth x for |x| > 1 without rounding 1/x first: log1p(2/(|x| - 1)) / 2,
// whose parts are exact or rounded once; +-1 gives an infinity (a pole).
double RealArchypercotangent(double x)
{
    const double a = std::fabs(x);
    return std::copysign(0.5 * YXU_Log1P(2.0 / (a - 1.0)), x);
}

// asech x = acosh(1/x) for 0 < x < 1 without rounding 1/x first:
// log((1 + sqrt(1 - x^2)) / x), through log1p next to 1 where that
// argument is close to 1, and ln 2 - ln x where x^2 is below the rounding.
double RealArchypersecant(double x)
{
    if (x < kTwoPowMinus26)
        return kLn2 - std::log(x);
    const double t = 1.0 - x;
    if (x > 0.5)
        return YXU_Log1P((t + std::sqrt(t * (1.0 + x))) / x);
    return std::log((1.0 + std::sqrt(t * (1.0 + x))) / x);
}

// ---- The inverses -----------------------------------------------------------------

SYXComplex ArcsineAt(const SYXComplex& z, bool) { return ArcsineCore(z.dRe, z.dIm); }
SYXComplex ArccosineAt(const SYXComplex& z, bool) { return ArccosineCore(z.dRe, z.dIm); }
SYXComplex ArctangentAt(const SYXComplex& z, bool) { return ArctangentCore(z.dRe, z.dIm); }

// On the real axis atan(1/x), pi/2 at 0 (a negative x gives a negative
// angle); on the imaginary axis between -i and i (the cut) the real part is
// -pi/2 above 0 and pi/2 below.
SYXComplex ArccotangentAt(const SYXComplex& z, bool)
{
    const double x = z.dRe;
    const double y = z.dIm;
    if (y == 0.0)
        return {x == 0.0 ? kHalfPi : std::atan(1.0 / x), 0.0};
    const SYXComplex v = ArctangentParts(x, y, true);
    if (x == 0.0)
        return {std::fabs(y) < 1.0 ? -std::copysign(kHalfPi, y) : x, v.dIm};
    return v;
}

// asec x and acsc x for |x| >= 1 (NaN gives NaN). Below 2, where 1/x next
// to +-1 would lose the digits acos and asin need, they are the angles of
// (1, sqrt(x^2 - 1)) with x^2 - 1 formed as (|x| - 1)(|x| + 1).
double RealArcsecant(double x)
{
    const double a = std::fabs(x);
    if (!(a < 2.0))
        return std::acos(1.0 / x);
    const double t = std::atan(std::sqrt((a - 1.0) * (a + 1.0)));
    return x < 0.0 ? kPi - t : t;
}

double RealArccosecant(double x)
{
    const double a = std::fabs(x);
    if (!(a < 2.0))
        return std::asin(1.0 / x);
    return std::copysign(std::atan2(1.0, std::sqrt((a - 1.0) * (a + 1.0))), x);
}

// The parts {real, imaginary magnitude} of asin (bArccosine false) or acos
// of 1/z, z = x + iy, where Im 1/z = -y/x^2 (to double precision) is too
// small to square, |y| < |x| and 2^-100 <= |x| <= 2^100. There the value is the first
// term of its expansion about the real axis (or, at |x| = 1, about the branch
// point), formed from x and y: rounding Im 1/z first, into the subnormals,
// would lose the digits it carries.
SYXComplex ReciprocalNextToRealAxis(double x, double y, bool bArccosine)
{
    const double a = std::fabs(x);
    const double e = std::fabs(y);
    if (a == 1.0) {
        const double r = std::sqrt(e);
        return {bArccosine ? r : kHalfPi, r};
    }
    if (a > 1.0) {
        const double dAngle = bArccosine ? RealArcsecant(a) : RealArccosecant(a);
        return {dAngle, e / (a * std::sqrt((a - 1.0) * (a + 1.0)))};
    }
    const double dAngle = bArccosine ? e / (a * std::sqrt((1.0 - a) * (1.0 + a))) : kHalfPi;
    return {dAngle, RealArchypersecant(a)};
}

// asin (bArccosine false) or acos of w = 1/z for the reciprocal forms, w
// being ScaledReciprocal(z), off the real axis.
SYXComplex ArcsineOfReciprocal(const SYXComplex& z, const SYXComplex& w, bool bArccosine)
{
    const double a = std::fabs(z.dRe);
    if (std::fabs(w.dIm) <= kArcsineSmall && std::fabs(z.dIm) < a && a >= 0x1p-100 && a <= 0x1p100) {
        const SYXComplex v = ReciprocalNextToRealAxis(a, z.dIm, bArccosine);
        return bArccosine ? ArccosineSigns(z.dRe, -z.dIm, v) : ArcsineSigns(z.dRe, -z.dIm, v);
    }
    const double xm1 = ReciprocalPartMinusOne(z.dRe, z.dIm);
    return bArccosine ? ArccosineGeneral(w.dRe, w.dIm, xm1) : ArcsineGeneral(w.dRe, w.dIm, xm1);
}

// Where 1/z overflows (z below about 5.6e-309) acosh(1/z) is ln(2/z) to
// double precision, and asinh(1/z) is ln(2/z) on the right half-plane and
// -ln(-2/z) on the left (the upper imaginary axis goes left, as the
// general step puts it). |z| is taken after scaling z by a power of two, so
// a subnormal z keeps its digits.
bool ReciprocalOverflows(const SYXComplex& z, const SYXComplex& w)
{
    return !(std::isfinite(w.dRe) && std::isfinite(w.dIm)) && std::isfinite(z.dRe) && std::isfinite(z.dIm) &&
           (z.dRe != 0.0 || z.dIm != 0.0);
}

double LogOfTwoOver(const SYXComplex& z)
{
    int k = 0;
    std::frexp(std::fmax(std::fabs(z.dRe), std::fabs(z.dIm)), &k);
    const double dModulus = YXU_Hypotenuse(std::ldexp(z.dRe, -k), std::ldexp(z.dIm, -k));
    return (1 - k) * kLn2 - std::log(dModulus);
}

SYXComplex FarArchypersecant(const SYXComplex& z) { return {LogOfTwoOver(z), -std::atan2(z.dIm, z.dRe)}; }

SYXComplex FarArchypercosecant(const SYXComplex& z)
{
    if (z.dRe < 0.0 || (z.dRe == 0.0 && z.dIm > 0.0))
        return {-LogOfTwoOver(z), std::atan2(-z.dIm, -z.dRe)};
    return {LogOfTwoOver(z), -std::atan2(z.dIm, z.dRe)};
}

// 0 is a pole (asec z = +-i asech z) that the step refuses before this.
SYXComplex ArcsecantAt(const SYXComplex& z, bool)
{
    const double x = z.dRe;
    if (z.dIm == 0.0) {
        if (x <= -1.0 || x >= 1.0)
            return {RealArcsecant(x), 0.0};
        if (x > 0.0)
            return {0.0, RealArchypersecant(x)};
        return {kPi, -(std::isnan(x) ? x : RealArchypersecant(-x))};
    }
    const SYXComplex w = ScaledReciprocal(z);
    if (ReciprocalOverflows(z, w)) {
        // acos w = -i acosh w for Im w < 0 (Im z > 0), else i acosh w.
        const SYXComplex h = FarArchypersecant(z);
        return z.dIm > 0.0 ? SYXComplex{-h.dIm, h.dRe} : SYXComplex{h.dIm, -h.dRe};
    }
    return ArcsineOfReciprocal(z, w, true);
}

// Between -1 and 0 the imaginary part is negative too (not the arcsine of
// 1/x); 0 is a pole, as for asec.
SYXComplex ArccosecantAt(const SYXComplex& z, bool)
{
    const double x = z.dRe;
    if (z.dIm == 0.0) {
        if (x <= -1.0 || x >= 1.0)
            return {RealArccosecant(x), 0.0};
        if (x > 0.0)
            return {kHalfPi, -RealArchypersecant(x)};
        return {-kHalfPi, -(std::isnan(x) ? x : RealArchypersecant(-x))};
    }
    const SYXComplex w = ScaledReciprocal(z);
    if (ReciprocalOverflows(z, w)) {
        // acsc z = -i acsch(-iz).
        const SYXComplex h = FarArchypercosecant({z.dIm, -z.dRe});
        return {h.dIm, -h.dRe};
    }
    return ArcsineOfReciprocal(z, w, false);
}

// asinh z = -i asin(iz); a real operand's rotated real part is +0.
SYXComplex ArchypersineAt(const SYXComplex& z, bool bComplex)
{
    return TimesMinusI(ArcsineCore(bComplex ? -z.dIm : 0.0, z.dRe));
}

SYXComplex ArchypercosineAt(const SYXComplex& z, bool)
{
    return RotateArccosine(ArccosineCore(z.dRe, z.dIm));
}

SYXComplex ArchypertangentAt(const SYXComplex& z, bool bComplex)
{
    if (!bComplex || z.dIm == 0.0)
        return RealAxisArchypertangent(z.dRe);
    return ArchypertangentParts(z.dRe, z.dIm, false);
}

// On the real axis: below 0 and beyond 1 (the cut) the imaginary part is
// positive, the limit from above the cut of 1/z.
SYXComplex RealAxisArchypersecant(double x)
{
    if (x > 0.0 && x < 1.0)
        return {RealArchypersecant(x), -0.0};
    if (x > -1.0 && x < 0.0)
        return {RealArchypersecant(-x), kPi};
    if (std::isnan(x))
        return {x, x};
    return {-0.0, RealArcsecant(x)};
}

SYXComplex ArchypersecantAt(const SYXComplex& z, bool)
{
    if (z.dIm == 0.0)
        return RealAxisArchypersecant(z.dRe);
    const SYXComplex w = ScaledReciprocal(z);
    if (ReciprocalOverflows(z, w))
        return FarArchypersecant(z);
    // acosh w = -i acos w or i acos w, whichever has a positive real part;
    // where that part is 0 the imaginary part takes the sign of Im w (which
    // may have underflowed to a signed zero).
    const SYXComplex v = ArcsineOfReciprocal(z, w, true);
    if (v.dIm > 0.0 || (v.dIm == 0.0 && std::signbit(w.dIm)))
        return {v.dIm, -v.dRe};
    return {-v.dIm, v.dRe};
}

// At 0 the value is the limit along the real axis from the zero's side,
// atanh(1/x) for 1/x = +inf or -inf: 0 |_ -pi/2 (-0 |_ pi/2 for -0). On the
// rest of the cut, -1 < x < 1, the imaginary part is -pi/2 right of 0 and
// pi/2 left of it.
SYXComplex ArchypercotangentAt(const SYXComplex& z, bool)
{
    const double x = z.dRe;
    if (x == 0.0 && z.dIm == 0.0)
        return RealAxisArchypertangent(1.0 / x);
    return ArchypertangentParts(x, z.dIm == 0.0 ? std::copysign(0.0, x) : z.dIm, true);
}

// asinh(1/x) for a real x that is not 0: ln(2/|x|) where 1/x^2 is beyond
// the rounding (and 1/x may overflow), else the real arc-hyperbolic sine of
// 1/x, which rounding 1/x barely changes.
double RealArchypercosecant(double x);

SYXComplex ArchypercosecantAt(const SYXComplex& z, bool)
{
    if (z.dIm == 0.0 && std::isfinite(z.dRe))
        return {RealArchypercosecant(z.dRe), 0.0};
    if (z.dIm == 0.0 && std::isinf(z.dRe))
        return {std::copysign(0.0, z.dRe), 0.0};
    const SYXComplex w = ScaledReciprocal(z);
    if (ReciprocalOverflows(z, w))
        return FarArchypercosecant(z);
    // asinh w = -i asin(iw), and iw = 1/(-iz). On the imaginary axis iw is
    // the real 1/y: asin(1/y) for |y| >= 1, without rounding 1/y first, and
    // beyond +-1 between -i and i, where acosh(1/|y|) is asech |y|.
    if (z.dRe == 0.0) {
        const double y = z.dIm;
        if (std::fabs(y) >= 1.0)
            return TimesMinusI({RealArccosecant(y), 0.0});
        const double h = RealArchypersecant(std::fabs(y));
        return TimesMinusI(y < 0.0 ? SYXComplex{-kHalfPi, h} : SYXComplex{kHalfPi, -h});
    }
    return TimesMinusI(ArcsineOfReciprocal({z.dIm, -z.dRe}, {-w.dIm, w.dRe}, false));
}

// Real steps of the inverses: false where the function has no real value.

// NaN in gives NaN out in every real step below, never complex arithmetic.
bool ArcsineReal(double x, double& dValue)
{
    dValue = std::asin(x);
    return std::fabs(x) <= 1.0 || std::isnan(x);
}

bool ArccosineReal(double x, double& dValue)
{
    dValue = std::acos(x);
    return std::fabs(x) <= 1.0 || std::isnan(x);
}

bool ArctangentReal(double x, double& dValue)
{
    dValue = std::atan(x);
    return true;
}

// A negative x gives a negative angle (acot(-1) is -pi/4).
bool ArccotangentReal(double x, double& dValue)
{
    dValue = x == 0.0 ? kHalfPi : std::atan(1.0 / x);
    return true;
}

bool ArcsecantReal(double x, double& dValue)
{
    dValue = RealArcsecant(x);
    return x <= -1.0 || x >= 1.0 || std::isnan(x);
}

bool ArccosecantReal(double x, double& dValue)
{
    dValue = RealArccosecant(x);
    return x <= -1.0 || x >= 1.0 || std::isnan(x);
}

// The complex step's value at a real operand, whose imaginary part is 0;
// beyond 2^26 either way, where that formula would square the operand, the
// full-precision real form.
bool ArchypersineReal(double x, double& dValue)
{
    if (x == 0.0) {
        dValue = 0.0;
        return true;
    }
    const double y = std::fabs(x);
    if (!(y > kTwoPowMinus26 && y < kTwoPow26)) {
        dValue = YXU_ArcHyperSine(x);
        return true;
    }
    const double A = YXU_Hypotenuse(1.0, y);
    double dAbs;
    if (A > 1.5) {
        dAbs = std::log(A + std::sqrt(A * A - 1.0));
    } else {
        const double t = y * y / (A + 1.0);
        dAbs = YXU_Log1P(t + std::sqrt(t * (A + 1.0)));
    }
    dValue = x < 0.0 ? -dAbs : dAbs;
    return true;
}

double RealArchypercosecant(double x)
{
    const double a = std::fabs(x);
    double dValue = kLn2 - std::log(a);
    if (a >= kTwoPowMinus26)
        ArchypersineReal(1.0 / a, dValue);
    return std::copysign(dValue, x);
}

// At 1 the value is -0, as the rotation of the complex step leaves it.
bool ArchypercosineReal(double x, double& dValue)
{
    if (x > 1.0 || std::isnan(x))
        dValue = YXU_ArcHyperCosine(x);
    else if (x == 1.0)
        dValue = -0.0;
    else
        return false;
    return true;
}

// +-1 give an infinity: the step fails there (a pole).
bool ArchypertangentReal(double x, double& dValue)
{
    dValue = YXU_ArcHyperTangent(x);
    return (x > -1.0 && x < 1.0) || std::isnan(x);
}

// Real between 0 and 1 (-0 at 1); the infinities, whose value is i pi/2, and
// every other x ask for complex arithmetic; NaN gives NaN (0 fails before
// this, as a divisor).
bool ArchypersecantReal(double x, double& dValue)
{
    if (std::isnan(x) || x == 1.0)
        dValue = std::isnan(x) ? x : -0.0;
    else if (x > 0.0 && x < 1.0)
        dValue = RealArchypersecant(x);
    else
        return false;
    return true;
}

// 0 lies outside the real domain, as every x between -1 and 1 does; NaN
// gives NaN, the infinities 0, +-1 an infinity (a pole).
bool ArchypercotangentReal(double x, double& dValue)
{
    if (x == 0.0)
        return false;
    dValue = std::isnan(x) ? x : RealArchypercotangent(x);
    return std::fabs(x) > 1.0 || std::isnan(x);
}

// The infinities give 0 with their sign, the limit of asinh(1/x).
bool ArchypercosecantReal(double x, double& dValue)
{
    if (x == 0.0)
        return false;
    dValue = std::isnan(x) ? x : ArchypercosecantAt({x, 0.0}, false).dRe;
    return true;
}

// ---- The steps, written once ----------------------------------------------------------

inline double AngleIn(const CYXOperator& op, bool bCircular)
{
    return bCircular ? YXMathToRadians(op) : 1.0;
}

inline double AngleOut(const CYXOperator& op, bool bCircular)
{
    return bCircular ? YXMathFromRadians(op) : 1.0;
}

long DirectRealStep(CYXOperator& op, long& pc, PFNYXRealFunction fnReal, bool bCircular)
{
    return YXMathStoreReal(op, pc, fnReal(YXMathReal(op, 0) * AngleIn(op, bCircular)));
}

// Both parts of the argument are scaled; the result is always complex.
long DirectComplexStep(CYXOperator& op, long& pc, PFNYXComplexFunction fnComplex, bool bCircular)
{
    const double k = AngleIn(op, bCircular);
    const SYXComplex z = YXMathPair(op, 0);
    return YXMathStoreComplex(op, pc, fnComplex({z.dRe * k, z.dIm * k}, YXMathIsComplex(op, 0)));
}

// The value of an inverse at an operand with a NaN part: NaN in both parts,
// except where the other part is infinite and a part of the value is the
// same whatever the NaN stands for (the values C99's Annex G lists, such as
// asinh(inf + i NaN) = inf + i NaN, and for acot and acoth the function of
// 1/z = 0, which the reciprocal steps below take directly). Such a part is
// found by putting infinities, zeros and +-1 in place of the NaN: it is kept
// where every candidate gives it, or where they differ only in the sign of a
// zero or an infinity (Annex G leaves that sign open; the one at +0 is taken).
inline bool SameUpToOpenSign(double a, double b)
{
    return a == b || (std::isinf(a) && std::fabs(a) == std::fabs(b));  // 0 == -0
}

SYXComplex InverseOfNaN(PFNYXComplexFunction fnComplex, const SYXComplex& z)
{
    const double dNaN = z.dRe + z.dIm;
    SYXComplex v = {dNaN, dNaN};
    if (!std::isinf(z.dRe) && !std::isinf(z.dIm))
        return v;
    const bool bNaNReal = std::isnan(z.dRe);
    const double kStandIns[] = {0.0, -0.0, 1.0, -1.0, kInfinity, -kInfinity};
    bool bReKept = true;
    bool bImKept = true;
    for (double d : kStandIns) {
        const SYXComplex w = fnComplex(bNaNReal ? SYXComplex{d, z.dIm} : SYXComplex{z.dRe, d}, true);
        if (d == 0.0 && !std::signbit(d)) {
            v = w;
            continue;
        }
        bReKept = bReKept && SameUpToOpenSign(w.dRe, v.dRe);
        bImKept = bImKept && SameUpToOpenSign(w.dIm, v.dIm);
    }
    return {bReKept ? v.dRe : dNaN, bImKept ? v.dIm : dNaN};
}

inline bool HasNaNPart(const SYXComplex& z) { return std::isnan(z.dRe) || std::isnan(z.dIm); }

long InverseRealStep(CYXOperator& op, long& pc, PFNYXRealInverse fnReal, bool bCircular)
{
    double dValue = 0.0;
    if (!fnReal(YXMathReal(op, 0), dValue))
        return kNeedComplexMode;
    return YXMathStoreReal(op, pc, bCircular ? dValue * YXMathFromRadians(op) : dValue);
}

// Both parts of the value are scaled; the result is always complex.
long InverseComplexStep(CYXOperator& op, long& pc, PFNYXComplexFunction fnComplex, bool bCircular)
{
    const double k = AngleOut(op, bCircular);
    const SYXComplex z = YXMathPair(op, 0);
    const SYXComplex v = HasNaNPart(z) ? InverseOfNaN(fnComplex, z) : fnComplex(z, YXMathIsComplex(op, 0));
    return YXMathStoreComplex(op, pc, {v.dRe * k, v.dIm * k});
}

// The reciprocal functions: 1 / fnDivisor of the argument. A divisor of
// exactly 0 (both parts, in complex arithmetic) fails as 1 / 0 does, with
// kErrDivisionByZero and pc unchanged; the zero is the computed one, so in
// degrees cot(180), whose tangent is about -1e-11, keeps its large value.
long ReciprocalRealStep(CYXOperator& op, long& pc, PFNYXRealFunction fnDivisor, bool bCircular)
{
    const double d = fnDivisor(YXMathReal(op, 0) * AngleIn(op, bCircular));
    if (d == 0.0)
        return kErrDivisionByZero;
    return YXMathStoreReal(op, pc, 1.0 / d);
}

long ReciprocalComplexStep(CYXOperator& op, long& pc, PFNYXComplexFunction fnDivisor, bool bCircular)
{
    const double k = AngleIn(op, bCircular);
    const SYXComplex z = YXMathPair(op, 0);
    const SYXComplex zScaled = {z.dRe * k, z.dIm * k};
    const SYXComplex d = fnDivisor(zScaled, YXMathIsComplex(op, 0));
    if (d.dRe == 0.0 && d.dIm == 0.0)
        return kErrDivisionByZero;
    return YXMathStoreComplex(op, pc, ReciprocalOf(fnDivisor, zScaled, d));
}

// asech z is acosh(1/z), acsch z asinh(1/z), asec z acos(1/z) and acsc z
// asin(1/z): the operand is the divisor, and 0 (a pole, either sign, also
// as a complex zero) fails as 1 / 0 does, in every mode.
long ReciprocalInverseRealStep(CYXOperator& op, long& pc, PFNYXRealInverse fnReal, bool bCircular)
{
    if (YXMathReal(op, 0) == 0.0)
        return kErrDivisionByZero;
    return InverseRealStep(op, pc, fnReal, bCircular);
}

// An infinite part makes 1/z = 0 whatever a NaN in the other part stands
// for: the value is then the function's at the real infinity, 1/inf = 0.
long ReciprocalInverseComplexStep(CYXOperator& op, long& pc, PFNYXComplexFunction fnComplex, bool bCircular)
{
    const SYXComplex z = YXMathPair(op, 0);
    if (z.dRe == 0.0 && z.dIm == 0.0)
        return kErrDivisionByZero;
    if (!HasNaNPart(z) || !(std::isinf(z.dRe) || std::isinf(z.dIm)))
        return InverseComplexStep(op, pc, fnComplex, bCircular);
    const double k = AngleOut(op, bCircular);
    const SYXComplex v = fnComplex({kInfinity, 0.0}, true);
    return YXMathStoreComplex(op, pc, {v.dRe * k, v.dIm * k});
}

// atan, acot, atanh and acoth: a finite operand at which the value has an
// infinite part is a pole (atanh(1), atan(i)) and fails as 1 / 0 does, with
// kErrDivisionByZero and pc unchanged, in the real and the complex step.
long PoleInverseRealStep(CYXOperator& op, long& pc, PFNYXRealInverse fnReal, bool bCircular)
{
    const double x = YXMathReal(op, 0);
    double dValue = 0.0;
    const bool bReal = fnReal(x, dValue);
    if (std::isfinite(x) && std::isinf(dValue))
        return kErrDivisionByZero;
    if (!bReal)
        return kNeedComplexMode;
    return YXMathStoreReal(op, pc, bCircular ? dValue * YXMathFromRadians(op) : dValue);
}

long PoleInverseComplexStep(CYXOperator& op, long& pc, PFNYXComplexFunction fnComplex, bool bCircular)
{
    const SYXComplex z = YXMathPair(op, 0);
    const SYXComplex v = HasNaNPart(z) ? InverseOfNaN(fnComplex, z) : fnComplex(z, YXMathIsComplex(op, 0));
    if (std::isfinite(z.dRe) && std::isfinite(z.dIm) && (std::isinf(v.dRe) || std::isinf(v.dIm)))
        return kErrDivisionByZero;
    const double k = AngleOut(op, bCircular);
    return YXMathStoreComplex(op, pc, {v.dRe * k, v.dIm * k});
}

constexpr bool kCircular = true;
constexpr bool kHyperbolic = false;

} // namespace

// One row per operator: the class, its kind (a function, the reciprocal of
// one, an inverse, or an inverse of the reciprocal), whether it works in the
// angle unit, and its real and complex forms (of the divisor for a reciprocal).
#define YX_TRIG_DEFINE(name, kind, bCircular, fnReal, fnComplex)                                   \
    name::name() { SetClassTag(kTag##name); }                                                      \
    long name::DoOperation(long& pc) { return kind##RealStep(*this, pc, fnReal, bCircular); }     \
    long name::DoComplexOperation(long& pc) { return kind##ComplexStep(*this, pc, fnComplex, bCircular); }

YX_TRIG_DEFINE(CYXSineOperator, Direct, kCircular, Sine, SineAt)
YX_TRIG_DEFINE(CYXCosineOperator, Direct, kCircular, Cosine, CosineAt)
YX_TRIG_DEFINE(CYXTangentOperator, Direct, kCircular, Tangent, TangentAt)
YX_TRIG_DEFINE(CYXCotangentOperator, Reciprocal, kCircular, Tangent, TangentAt)
YX_TRIG_DEFINE(CYXSecantOperator, Reciprocal, kCircular, Cosine, CosineAt)
YX_TRIG_DEFINE(CYXCosecantOperator, Reciprocal, kCircular, Sine, SineAt)

YX_TRIG_DEFINE(CYXHypersineOperator, Direct, kHyperbolic, HyperSine, HyperSineAt)
YX_TRIG_DEFINE(CYXHypercosineOperator, Direct, kHyperbolic, HyperCosine, HyperCosineAt)
YX_TRIG_DEFINE(CYXHypertangentOperator, Direct, kHyperbolic, HyperTangent, HyperTangentAt)
YX_TRIG_DEFINE(CYXHypercotangentOperator, Reciprocal, kHyperbolic, HyperTangent, HyperTangentAt)
YX_TRIG_DEFINE(CYXHypersecantOperator, Reciprocal, kHyperbolic, HyperCosine, HyperCosineAt)
YX_TRIG_DEFINE(CYXHypercosecantOperator, Reciprocal, kHyperbolic, HyperSine, HyperSineAt)

YX_TRIG_DEFINE(CYXArcsineOperator, Inverse, kCircular, ArcsineReal, ArcsineAt)
YX_TRIG_DEFINE(CYXArccosineOperator, Inverse, kCircular, ArccosineReal, ArccosineAt)
YX_TRIG_DEFINE(CYXArctangentOperator, PoleInverse, kCircular, ArctangentReal, ArctangentAt)
YX_TRIG_DEFINE(CYXArccotangentOperator, PoleInverse, kCircular, ArccotangentReal, ArccotangentAt)
YX_TRIG_DEFINE(CYXArcsecantOperator, ReciprocalInverse, kCircular, ArcsecantReal, ArcsecantAt)
YX_TRIG_DEFINE(CYXArccosecantOperator, ReciprocalInverse, kCircular, ArccosecantReal, ArccosecantAt)

YX_TRIG_DEFINE(CYXArchypersineOperator, Inverse, kHyperbolic, ArchypersineReal, ArchypersineAt)
YX_TRIG_DEFINE(CYXArchypercosineOperator, Inverse, kHyperbolic, ArchypercosineReal, ArchypercosineAt)
YX_TRIG_DEFINE(CYXArchypertangentOperator, PoleInverse, kHyperbolic, ArchypertangentReal, ArchypertangentAt)
YX_TRIG_DEFINE(CYXArchypercotangentOperator, PoleInverse, kHyperbolic, ArchypercotangentReal, ArchypercotangentAt)
YX_TRIG_DEFINE(CYXArchypersecantOperator, ReciprocalInverse, kHyperbolic, ArchypersecantReal, ArchypersecantAt)
YX_TRIG_DEFINE(CYXArchypercosecantOperator, ReciprocalInverse, kHyperbolic, ArchypercosecantReal, ArchypercosecantAt)

#undef YX_TRIG_DEFINE
