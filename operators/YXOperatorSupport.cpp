#include "YXOperatorSupport.h"

#include "YXConvert.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Set by the first executor construction; atomic because contexts may be built on
// several threads at once (every write stores the same value).
std::atomic<bool> yxu_initialized{false};

// atan(2^-i) in degrees, 16.16 fixed point, truncated. Their sum, 99.88 degrees, is
// the widest angle the CORDIC rotation can reach.
constexpr std::int32_t Angles[] = {2949120, 1740967, 919879, 466945, 234378, 117303, 58666, 29334, 14667,
                                   7333,    3666,    1833,   916,    458,    229,    114,   57,    28};
constexpr int kCordicSteps = sizeof(Angles) / sizeof(Angles[0]);
static_assert(kCordicSteps == 18, "one angle per CORDIC iteration");

// The CORDIC gain for 18 iterations (0.60725) in 16.16 fixed point: the start value
// of X, so the rotated vector comes out with unit length.
constexpr long kCordicGain = 39796;
constexpr double kFixedOne = 65536.0;

constexpr double kLn2 = 0.6931471805599453;
constexpr double kTwoPow26 = 67108864.0;
constexpr double kTwoPowMinus26 = 0x1p-26;
constexpr double kTwoPowMinus52 = 0x1p-52;
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct SYXCordicVector
{
    long m_lX;
    long m_lY;
};

// The angle in 16.16 fixed-point degrees, truncated toward zero. A scaled value
// outside 32 bits saturates: it lies beyond the reachable 99.88 degrees anyway, so it
// gives the same result as every other unreachable angle on its side of zero.
long CordicTarget(double dDegrees)
{
    const double dScaled = dDegrees * kFixedOne;
    if (dScaled >= 2147483647.0)
        return INT32_MAX;
    if (dScaled <= -2147483648.0)
        return INT32_MIN;
    return YXTruncToLong(dScaled);
}

// Rotation mode: 18 steps towards the target, each turning by +/- Angles[i] with
// arithmetic shifts. There is no range reduction.
SYXCordicVector CordicRotate(double dDegrees)
{
    const long lTarget = CordicTarget(dDegrees);
    long lX = kCordicGain;
    long lY = 0;
    long lZ = 0;
    for (int i = 0; i < kCordicSteps; ++i) {
        const long lXShifted = lX >> i;
        const long lYShifted = lY >> i;
        if (lZ < lTarget) {
            lX -= lYShifted;
            lY += lXShifted;
            lZ += Angles[i];
        } else {
            lX += lYShifted;
            lY -= lXShifted;
            lZ -= Angles[i];
        }
    }
    return {lX, lY};
}

} // namespace

bool YXU_Initialize()
{
    if (!yxu_initialized.load(std::memory_order_relaxed))
        yxu_initialized.store(true, std::memory_order_relaxed);
    return yxu_initialized.load(std::memory_order_relaxed);
}

// x * (x-1) * (x-2) * ... while the factor is above 1, multiplied downwards. Stops as
// soon as the product is infinite, so huge and infinite arguments end at once.
double YXU_Factorial(double dValue)
{
    double dProduct = 1.0;
    while (dValue > 1.0) {
        dProduct *= dValue;
        if (std::isinf(dProduct))
            break;
        dValue -= 1.0;
    }
    return dProduct;
}

// CORDIC sine, cosine and tangent of an angle in degrees, meaningful within about
// 99.88 degrees of 0. A NaN angle gives NaN.
double YXU_Sine(double dDegrees)
{
    if (std::isnan(dDegrees))
        return kNaN;
    return CordicRotate(dDegrees).m_lY / kFixedOne;
}

double YXU_Cosine(double dDegrees)
{
    if (std::isnan(dDegrees))
        return kNaN;
    return CordicRotate(dDegrees).m_lX / kFixedOne;
}

double YXU_Tangent(double dDegrees)
{
    if (std::isnan(dDegrees))
        return kNaN;
    const SYXCordicVector vector = CordicRotate(dDegrees);
    const double dSine = vector.m_lY / kFixedOne;
    if (dSine == 0.0)
        return 0.0;
    return dSine / (vector.m_lX / kFixedOne);
}

// log(1 + x) with the rounding of 1 + x corrected. Where 1 + x is 0 or infinite the
// correction would be 0/0 or inf - inf, and log alone is already exact.
double YXU_Log1P(double dValue)
{
    const double dY = 1.0 + dValue;
    if (dY == 0.0 || std::isinf(dY))
        return std::log(dY);
    return std::log(dY) - ((dY - 1.0) - dValue) / dY;
}

double YXU_ArcHyperTangent(double dValue)
{
    const double dAbs = std::fabs(dValue);
    const double dSign = dValue < 0 ? -1.0 : 1.0;
    if (dAbs > 1.0)
        return kNaN;
    if (dAbs == 1.0)
        return dSign * kInfinity;
    if (dAbs >= 0.5)
        return dSign * 0.5 * YXU_Log1P(2 * dAbs / (1 - dAbs));
    if (dAbs > kTwoPowMinus52)
        return dSign * 0.5 * YXU_Log1P(2 * dAbs + 2 * dAbs * dAbs / (1 - dAbs));
    return dValue;
}

double YXU_ArcHyperCosine(double dValue)
{
    if (dValue > kTwoPow26)
        return std::log(dValue) + kLn2;
    if (dValue > 2.0)
        return std::log(2 * dValue - 1 / (std::sqrt(dValue * dValue - 1) + dValue));
    if (dValue > 1.0) {
        const double dT = dValue - 1;
        return YXU_Log1P(dT + std::sqrt(2 * dT + dT * dT));
    }
    if (dValue == 1.0)
        return 0.0;
    return kNaN;
}

double YXU_ArcHyperSine(double dValue)
{
    const double dAbs = std::fabs(dValue);
    const double dSign = dValue < 0 ? -1.0 : 1.0;
    if (dAbs > kTwoPow26)
        return dSign * (std::log(dAbs) + kLn2);
    if (dAbs > 2.0)
        return dSign * std::log(2 * dAbs + 1 / (dAbs + std::sqrt(dAbs * dAbs + 1)));
    if (dAbs > kTwoPowMinus26)
        return dSign * YXU_Log1P(dAbs + dAbs * dAbs / (1 + std::sqrt(1 + dAbs * dAbs)));
    return dValue;
}

// sqrt(x^2 + y^2) scaled by the larger magnitude so nothing overflows on the way.
// An infinite leg gives +infinity even when the other is infinite or NaN.
double YXU_Hypotenuse(double dX, double dY)
{
    if (std::isinf(dX) || std::isinf(dY))
        return kInfinity;
    const double dAbsX = std::fabs(dX);
    const double dAbsY = std::fabs(dY);
    const double dMax = dAbsY > dAbsX ? dAbsY : dAbsX;
    const double dMin = dAbsY > dAbsX ? dAbsX : dAbsY;
    if (dMin == 0)
        return dMax;
    const double dRatio = dMin / dMax;
    return dMax * std::sqrt(1 + dRatio * dRatio);
}

double YXU_ComplexArg(double dReal, double dImag)
{
    return std::atan2(dImag, dReal);
}

// log |re + i im| without forming the squares: log(max) + log1p(ratio^2) / 2. An
// infinite part gives +infinity; 0 + 0i gives NaN (0/0).
double YXU_ComplexLogAbs(double dReal, double dImag)
{
    const double dA = std::fabs(dReal);
    const double dB = std::fabs(dImag);
    if (std::isinf(dA) || std::isinf(dB))
        return kInfinity;
    const double dMax = dA >= dB ? dA : dB;
    const double dRatio = dA >= dB ? dB / dA : dA / dB;
    return std::log(dMax) + 0.5 * YXU_Log1P(dRatio * dRatio);
}

// 1 / (re + i im) in place, scaling each part by 1/|z| twice so that neither the
// squares nor their sum can overflow. 0 + 0i gives NaN in both parts.
void YXU_ComplexReciprocal(double* pdReal, double* pdImag)
{
    if (!pdReal || !pdImag)
        return;
    const double dScale = 1 / YXU_Hypotenuse(*pdReal, *pdImag);
    const double dReal = (*pdReal * dScale) * dScale;
    const double dImag = -(*pdImag * dScale) * dScale;
    *pdReal = dReal;
    *pdImag = dImag;
}
