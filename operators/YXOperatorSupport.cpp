#include "YXOperatorSupport.h"

#include "YXConvert.h"

#include <cstring>

#include "YXClassTags.h"
#include "YXExecutor.h"
#include "YXExternalOperators.h"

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

// ---------------------------------------------------------------------------
// Callback accessors

namespace {

bool IsNumberType(EYXDataType eType)
{
    return eType == YXDT_REAL || eType == YXDT_COMPLEX;
}

bool IsBooleanType(EYXDataType eType)
{
    return eType == YXDT_BOOLEAN;
}

bool IsStringType(EYXDataType eType)
{
    return eType == YXDT_STRING || eType == YXDT_STRING_POINTER;
}

bool IsRunning(const CYXCallbackOperator* pOperator)
{
    return pOperator != nullptr && pOperator->IsRunning();
}

// Records a getter's error in the context the operator runs in.
void RecordParameterError(CYXCallbackOperator* pOperator, long lError)
{
    CYXLinkedObject* pRoot = pOperator->GetRootObject();
    if (pRoot->HasClassTag(kTagCYXExecutor))
        static_cast<CYXExecutor*>(pRoot)->SetLastError(lError);
}

// Parameter lIndex of a running callback when its type passes the test; null
// otherwise, with 3190 (bad index) or 3090 (wrong type) recorded.
CYXDatum* TypedParameter(CYXCallbackOperator* pOperator, long lIndex, bool (*pfnFits)(EYXDataType))
{
    if (!IsRunning(pOperator))
        return nullptr;
    CYXDatum* pParameter = pOperator->GetOperandByIndex(lIndex);
    if (pParameter == nullptr)
    {
        RecordParameterError(pOperator, kErrTooFewOperands);
        return nullptr;
    }
    if (!pfnFits(pParameter->GetDatumType()))
    {
        RecordParameterError(pOperator, kErrTypeMismatch);
        return nullptr;
    }
    return pParameter;
}

double NumberPart(CYXCallbackOperator* pOperator, long lIndex, long lPart)
{
    CYXDatum* pParameter = TypedParameter(pOperator, lIndex, IsNumberType);
    const void* pValue = pParameter != nullptr ? pParameter->GetValue(lPart, false) : nullptr;
    double dValue = 0.0;
    if (pValue != nullptr)
        std::memcpy(&dValue, pValue, sizeof(double));
    return dValue;
}

// Stores part lPart of the result of a running callback when the result's
// type passes the test: the store's code, 3090 for another type, 3220 when
// no callback of this operator runs.
long StoreResult(CYXCallbackOperator* pOperator, bool (*pfnFits)(EYXDataType), long lPart, const void* pData)
{
    CYXDatum* pResult = IsRunning(pOperator) ? pOperator->m_pResult : nullptr;
    if (pResult == nullptr)
        return kErrNotFound;
    if (!pfnFits(pResult->GetDatumType()))
        return kErrTypeMismatch;
    return pResult->SetValue(lPart, pData);
}

// Type letters of the parameter types.
struct SYXTypeLetter
{
    EYXDataType eType;
    char cLetter;
};
const SYXTypeLetter kTypeLetters[] = {
    {YXDT_REAL, 'N'},   {YXDT_COMPLEX, 'C'}, {YXDT_STRING, 'S'},
    {YXDT_STRING_POINTER, 'S'}, {YXDT_BOOLEAN, 'B'},
};

} // namespace

long YXU_GetParameterCount(CYXCallbackOperator* pOperator)
{
    return IsRunning(pOperator) ? pOperator->m_lOperandsAssigned : 0;
}

char YXU_GetParameterType(CYXCallbackOperator* pOperator, long lIndex)
{
    const auto pfnAnyType = [](EYXDataType) { return true; };
    const CYXDatum* pParameter = TypedParameter(pOperator, lIndex, pfnAnyType);
    if (pParameter == nullptr)
        return 'X';
    for (const SYXTypeLetter& row : kTypeLetters)
        if (row.eType == pParameter->GetDatumType())
            return row.cLetter;
    return 'X';
}

char* YXU_GetParameterSignature(CYXCallbackOperator* pOperator)
{
    return IsRunning(pOperator) ? const_cast<char*>(pOperator->GetParmSig()) : nullptr;
}

double YXU_GetNumericParameter(CYXCallbackOperator* pOperator, long lIndex)
{
    return NumberPart(pOperator, lIndex, 0);
}

double YXU_GetRealParameter(CYXCallbackOperator* pOperator, long lIndex)
{
    return NumberPart(pOperator, lIndex, 0);
}

double YXU_GetImaginaryParameter(CYXCallbackOperator* pOperator, long lIndex)
{
    return NumberPart(pOperator, lIndex, 1);
}

bool YXU_GetBooleanParameter(CYXCallbackOperator* pOperator, long lIndex)
{
    CYXDatum* pParameter = TypedParameter(pOperator, lIndex, IsBooleanType);
    const unsigned char* pValue =
        pParameter != nullptr ? static_cast<const unsigned char*>(pParameter->GetValue(0, false)) : nullptr;
    return pValue != nullptr && *pValue == 1;
}

// The parameter's own storage; null when that storage holds no terminator.
char* YXU_GetStringParameter(CYXCallbackOperator* pOperator, long lIndex)
{
    CYXDatum* pParameter = TypedParameter(pOperator, lIndex, IsStringType);
    char* szText = pParameter != nullptr ? static_cast<char*>(pParameter->GetValue(0, false)) : nullptr;
    const long lCapacity = pParameter != nullptr ? pParameter->GetDatumAtomSize() : 0;
    if (szText == nullptr || lCapacity < 1 || std::memchr(szText, '\0', static_cast<size_t>(lCapacity)) == nullptr)
        return nullptr;
    return szText;
}

long YXU_SetNumericResult(CYXCallbackOperator* pOperator, double dValue)
{
    return StoreResult(pOperator, IsNumberType, 0, &dValue);
}

long YXU_SetRealResult(CYXCallbackOperator* pOperator, double dValue)
{
    return StoreResult(pOperator, IsNumberType, 0, &dValue);
}

long YXU_SetImaginaryResult(CYXCallbackOperator* pOperator, double dValue)
{
    return StoreResult(pOperator, IsNumberType, 1, &dValue);
}

long YXU_SetBooleanResult(CYXCallbackOperator* pOperator, bool bValue)
{
    const unsigned char ucValue = bValue ? 1 : 0;
    return StoreResult(pOperator, IsBooleanType, 0, &ucValue);
}

long YXU_SetStringResult(CYXCallbackOperator* pOperator, const char* szText)
{
    return StoreResult(pOperator, IsStringType, 0, szText != nullptr ? szText : "");
}
