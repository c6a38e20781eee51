#include "YXProbsAndStatsOperators.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "YXConvert.h"
#include "YXExecutor.h"
#include "YXOperatorSupport.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Factorials beyond this overflow a double.
constexpr double kMaxFactorialArgument = 170.0;

// Value part 0 of an element by flat number, NaN outside the array.
inline double ElementOf(CYXDatum* pArray, long lFlat)
{
    const double* pValue = static_cast<const double*>(pArray->GetValue(0, false, lFlat));
    return pValue != nullptr ? *pValue : kNaN;
}

// min, max and range share one scan; a NaN never replaces the current value
// because every comparison with it is false.
struct SYXExtremes
{
    double dMin;
    double dMax;
};

SYXExtremes Extremes(const SYXStatValues& v)
{
    if (v.lCount == 0)
        return {kNaN, kNaN};
    SYXExtremes e = {v[0], v[0]};
    for (long i = 1; i < v.lCount; i++) {
        const double x = v[i];
        if (x < e.dMin)
            e.dMin = x;
        if (x > e.dMax)
            e.dMax = x;
    }
    return e;
}

double SumOfSquares(const SYXStatValues& v, double dCentre)
{
    double dSum = 0.0;
    for (long i = 0; i < v.lCount; i++) {
        const double d = v[i] - dCentre;
        dSum += d * d;
    }
    return dSum;
}

// Below this a sum of squares may hold squares that underflowed.
constexpr double kTinySquares = 0x1p-969;

// A sum of squares as dScale^2 * dSum.
struct SYXScaledSquares
{
    double dScale;
    double dSum;
};

// The squares of the deviations from dCentre, added as they are (dScale 1)
// unless that sum overflows or is so small that squares underflowed: then
// each deviation is divided by the largest before squaring, so a true value
// within the doubles comes back without overflow or underflow on the way.
SYXScaledSquares SquaresAbout(const SYXStatValues& v, double dCentre)
{
    const double dPlain = SumOfSquares(v, dCentre);
    if (!std::isinf(dPlain) && !(dPlain < kTinySquares))
        return {1.0, dPlain};
    double dLargest = 0.0;
    for (long i = 0; i < v.lCount; i++)
        dLargest = std::fmax(dLargest, std::fabs(v[i] - dCentre));
    if (dLargest == 0.0 || std::isinf(dLargest))
        return {1.0, dPlain};
    double dSum = 0.0;
    for (long i = 0; i < v.lCount; i++) {
        const double d = (v[i] - dCentre) / dLargest;
        dSum += d * d;
    }
    return {dLargest, dSum};
}

double Sum(const SYXStatValues& v)
{
    double dSum = 0.0;
    for (long i = 0; i < v.lCount; i++)
        dSum += v[i];
    return dSum;
}

// sum / n. When the sum of finite values overflows, the values are added
// scaled by a power of 2 above n, which cannot overflow, and the scale is
// taken back after the division.
double Mean(const SYXStatValues& v)
{
    const double n = static_cast<double>(v.lCount);
    const double dSum = Sum(v);
    if (!std::isinf(dSum))
        return dSum / n;
    int iExp = 0;
    std::frexp(n, &iExp);
    double dScaled = 0.0;
    for (long i = 0; i < v.lCount; i++) {
        const double x = v[i];
        if (!std::isfinite(x))
            return dSum / n;
        dScaled += std::ldexp(x, -iExp);
    }
    return std::ldexp(dScaled / n, iExp);
}

// The sum of 1 / x over the values not 0, each scaled by 2^-iScale; bZero
// tells whether a value was 0.
double SumOfReciprocals(const SYXStatValues& v, int iScale, bool& bZero)
{
    double dSum = 0.0;
    for (long i = 0; i < v.lCount; i++) {
        const double x = v[i];
        if (x == 0.0)
            bZero = true;
        else
            dSum += std::ldexp(1.0 / x, -iScale);
    }
    return dSum;
}

// The sum of 2^iScale / x over the values not 0, 2^iScale the power of 2 at
// or below the smallest magnitude: no term exceeds 2 in magnitude, so a
// reciprocal beyond the doubles (of a value below 2^-1024) is still added.
// Terms that underflow are below 2^-1022 of the largest.
double SumOfScaledReciprocals(const SYXStatValues& v, int& iScale)
{
    double dSmallest = HUGE_VAL;
    for (long i = 0; i < v.lCount; i++)
        if (v[i] != 0.0)
            dSmallest = std::fmin(dSmallest, std::fabs(v[i]));
    iScale = std::ilogb(dSmallest);
    const double dTop = std::ldexp(1.0, iScale);
    double dSum = 0.0;
    for (long i = 0; i < v.lCount; i++)
        if (v[i] != 0.0)
            dSum += dTop / v[i];
    return dSum;
}

bool HasNaN(const SYXStatValues& v)
{
    for (long i = 0; i < v.lCount; i++)
        if (std::isnan(v[i]))
            return true;
    return false;
}

// One roll of an s-sided die.
inline double RollDie(CYXExecutor& executor, double s) { return YXStatDieFace(executor.GeneratePRN(), s); }

// One pick from the array form: item YXStatDieFace(p, N), NaN when that
// element is not in the array or the array holds no items.
double PickItem(CYXExecutor& executor, CYXDatum* pArray, long lItems)
{
    const double p = executor.GeneratePRN();
    if (lItems <= 0)
        return kNaN;
    const long lPick = YXTruncToLong(YXStatDieFace(p, static_cast<double>(lItems)));
    if (lPick < 1 || lPick >= pArray->GetArraySize())
        return kNaN;
    return ElementOf(pArray, lPick);
}

// A whole number of up to kLimbs 32-bit limbs, least significant first:
// enough for 170!, the largest count comb and perm make.
class CYXWholeNumber
{
public:
    explicit CYXWholeNumber(uint32_t ulValue) : m_ulLimbs{ulValue}, m_iUsed(1) {}

    void MultiplyBy(uint32_t ulFactor)
    {
        uint64_t ullCarry = 0;
        for (int i = 0; i < m_iUsed; i++) {
            const uint64_t ullProduct = static_cast<uint64_t>(m_ulLimbs[i]) * ulFactor + ullCarry;
            m_ulLimbs[i] = static_cast<uint32_t>(ullProduct);
            ullCarry = ullProduct >> 32;
        }
        if (ullCarry != 0 && m_iUsed < kLimbs)
            m_ulLimbs[m_iUsed++] = static_cast<uint32_t>(ullCarry);
    }

    // Only ever called with a divisor that divides the number exactly.
    void DivideBy(uint32_t ulDivisor)
    {
        uint64_t ullRemainder = 0;
        for (int i = m_iUsed - 1; i >= 0; i--) {
            const uint64_t ullPart = (ullRemainder << 32) | m_ulLimbs[i];
            m_ulLimbs[i] = static_cast<uint32_t>(ullPart / ulDivisor);
            ullRemainder = ullPart % ulDivisor;
        }
        while (m_iUsed > 1 && m_ulLimbs[m_iUsed - 1] == 0)
            m_iUsed--;
    }

    // The nearest double. The top 64 bits convert with one rounding to 53
    // bits; a 1 in their lowest bit stands for any bit set below them, which
    // is all that rounding needs to know of those bits.
    double ToDouble() const
    {
        if (m_iUsed == 1)
            return static_cast<double>(m_ulLimbs[0]);
        const int iTop = m_iUsed - 1;
        uint64_t ullHigh = (static_cast<uint64_t>(m_ulLimbs[iTop]) << 32) | m_ulLimbs[iTop - 1];
        int iShift = 32 * (iTop - 1);
        if (iTop >= 2) {
            int iLead = 0;
            while ((ullHigh >> (63 - iLead)) == 0)
                iLead++;
            bool bSticky = false;
            if (iLead > 0) {
                ullHigh = (ullHigh << iLead) | (m_ulLimbs[iTop - 2] >> (32 - iLead));
                bSticky = (m_ulLimbs[iTop - 2] << iLead) != 0;
            } else {
                bSticky = m_ulLimbs[iTop - 2] != 0;
            }
            for (int i = 0; i < iTop - 2 && !bSticky; i++)
                bSticky = m_ulLimbs[i] != 0;
            iShift -= iLead;
            ullHigh |= bSticky ? 1u : 0u;
        }
        return std::ldexp(static_cast<double>(ullHigh), iShift);
    }

private:
    static constexpr int kLimbs = 34;
    uint32_t m_ulLimbs[kLimbs];
    int m_iUsed;
};

// perm(n, k) = n (n - 1) ... (n - k + 1) and comb(n, k) = perm(n, k) / k!,
// for k <= n <= 170, in whole numbers and rounded once at the end: exact
// whenever the count is below 2^53, the nearest double above. For comb,
// step i multiplies by n - k' + i and divides by i (k' the smaller of k and
// n - k); every partial result is itself a count, so each division is exact.
double ExactCount(unsigned n, unsigned k, bool bPerm)
{
    CYXWholeNumber count(1);
    if (bPerm) {
        for (unsigned i = 0; i < k; i++)
            count.MultiplyBy(n - i);
    } else {
        const unsigned kSmall = k < n - k ? k : n - k;
        for (unsigned i = 1; i <= kSmall; i++) {
            count.MultiplyBy(n - kSmall + i);
            count.DivideBy(i);
        }
    }
    return count.ToDouble();
}

inline long Refuse(CYXDatum* pResult, long lError)
{
    YXStatStoreReal(pResult, 0.0);
    return lError;
}

// The step of comb and perm: the result is written also on failure (0).
long CountingStep(CYXOperator& op, long& pc, bool bPerm)
{
    double r = 0.0;
    const long lCode = YXStatCombinations(YXStatValueOf(op.m_ppOperands[0]),
                                          YXStatValueOf(op.m_ppOperands[1]), bPerm, r);
    YXStatStoreReal(op.m_pResult, r);
    return YXStepFinish(lCode, pc);
}

} // namespace

// ---- Value lists ---------------------------------------------------------------

bool YXStatIsVector(const CYXDatum* pDatum)
{
    return pDatum != nullptr && !pDatum->IsProxy() && pDatum->GetDimensionCount() == 1;
}

double YXStatValueOf(CYXDatum* pDatum)
{
    if (pDatum == nullptr)
        return kNaN;
    if (pDatum->IsArray() && !pDatum->IsProxy())
        return ElementOf(pDatum, 0);
    const double* pValue = static_cast<const double*>(pDatum->GetValue(0, false));
    return pValue != nullptr ? *pValue : kNaN;
}

// An array of two or more dimensions has no one list of values: it is
// refused wherever it stands, rather than read as its first element.
long SYXStatValues::Of(const CYXOperator& op, SYXStatValues& v)
{
    CYXDatum* pFirst = op.GetOperandByIndex(0);
    if (YXStatIsVector(pFirst)) {
        v = {pFirst, nullptr, pFirst->GetArrayDim(1)};
        return kNoError;
    }
    for (long i = 0; i < op.m_lOperandsAssigned; i++) {
        const CYXDatum* pOperand = op.m_ppOperands[i];
        if (pOperand != nullptr && !pOperand->IsProxy() && pOperand->GetDimensionCount() > 1)
            return kErrIndexOutOfBounds;
    }
    v = {nullptr, op.m_ppOperands, op.m_lOperandsAssigned};
    return kNoError;
}

double SYXStatValues::operator[](long i) const
{
    return pArray != nullptr ? ElementOf(pArray, i) : YXStatValueOf(ppOperands[i]);
}

void YXStatStoreReal(CYXDatum* pResult, double dValue)
{
    YXRealPart(pResult) = dValue;
    if (pResult->GetDatumType() == YXDT_COMPLEX)
        *static_cast<double*>(pResult->GetValue(1, false)) = 0.0;
}

// ---- Statistics -------------------------------------------------------------------

long YXStatSum(const SYXStatValues& v, double& r)
{
    r = Sum(v);
    return kNoError;
}

long YXStatMean(const SYXStatValues& v, double& r)
{
    r = Mean(v);
    return kNoError;
}

long YXStatVariance(const SYXStatValues& v, double& r)
{
    const SYXScaledSquares q = SquaresAbout(v, Mean(v));
    r = q.dScale * (q.dScale * (q.dSum / static_cast<double>(v.lCount - 1)));
    return kNoError;
}

long YXStatStdDev(const SYXStatValues& v, double& r)
{
    const SYXScaledSquares q = SquaresAbout(v, Mean(v));
    r = q.dScale * std::sqrt(q.dSum / static_cast<double>(v.lCount - 1));
    return kNoError;
}

long YXStatRms(const SYXStatValues& v, double& r)
{
    const SYXScaledSquares q = SquaresAbout(v, 0.0);
    r = q.dScale * std::sqrt(q.dSum / static_cast<double>(v.lCount));
    return kNoError;
}

// The product is kept as a significand in [0.5, 1) and a separate power of
// 2, and each value is split the same way, so no step overflows or
// underflows and each rounds as the plain product would. A product within
// the doubles' normal range takes the plain pow; beyond it the power of 2 is
// divided by n apart. A negative value has no real geometric mean.
long YXStatGmean(const SYXStatValues& v, double& r)
{
    r = 0.0;
    double dSignificand = 1.0;
    long lExp = 0;
    for (long i = 0; i < v.lCount; i++) {
        const double x = v[i];
        if (x < 0.0)
            return kErrResultUndefined;
        int iValueExp = 0;
        int iProductExp = 0;
        dSignificand = std::frexp(dSignificand * std::frexp(x, &iValueExp), &iProductExp);
        if (std::isfinite(dSignificand))
            lExp += iValueExp + iProductExp;
    }
    const double w = 1.0 / static_cast<double>(v.lCount);
    if (dSignificand == 0.0 || !std::isfinite(dSignificand) || (lExp >= -1021 && lExp <= 1024)) {
        r = std::pow(std::ldexp(dSignificand, static_cast<int>(lExp)), w);
        return kNoError;
    }
    // The product is s 2^e with s in [1, 2) and e = q n + rem, 0 <= rem < n.
    const long e = lExp - 1;
    long q = e / v.lCount;
    long lRem = e - q * v.lCount;
    if (lRem < 0) {
        q -= 1;
        lRem += v.lCount;
    }
    const double dRoot = std::pow(2.0 * dSignificand, w) * std::exp2(static_cast<double>(lRem) * w);
    r = std::ldexp(dRoot, static_cast<int>(q));
    return kNoError;
}

// A zero value makes the harmonic mean 0; reciprocals that sum to 0 have no
// mean (kErrDivisionByZero, as the division would give). A NaN value makes
// the result NaN; no values give 0. When the reciprocals of small values
// overflow their sum, they are added again scaled by a power of 2 above n.
long YXStatHmean(const SYXStatValues& v, double& r)
{
    r = 0.0;
    const double n = static_cast<double>(v.lCount);
    bool bZero = false;
    int iScale = 0;
    double dReciprocals = SumOfReciprocals(v, iScale, bZero);
    if (std::isinf(dReciprocals)) {
        std::frexp(n, &iScale);
        const double dScaled = SumOfReciprocals(v, iScale, bZero);
        if (std::isfinite(dScaled))
            dReciprocals = dScaled;
        else
            iScale = 0;
    }
    // A reciprocal that itself overflowed (a value below 2^-1024), also one
    // that met another of the opposite sign (inf - inf): the reciprocals are
    // added again relative to the smallest magnitude.
    if (!std::isfinite(dReciprocals) && !bZero && !HasNaN(v)) {
        int iSmallest = 0;
        const double dScaled = SumOfScaledReciprocals(v, iSmallest);
        if (std::isfinite(dScaled)) {
            if (dScaled == 0.0)
                return kErrDivisionByZero;
            int iSumExp = 0;
            const double dSignificand = std::frexp(dScaled, &iSumExp);
            r = std::ldexp(n / dSignificand, iSmallest - iSumExp);
            return kNoError;
        }
    }
    if (std::isnan(dReciprocals))
        r = dReciprocals;
    else if (bZero || v.lCount == 0)
        r = 0.0;
    else if (dReciprocals == 0.0)
        return kErrDivisionByZero;
    else
        r = std::ldexp(n / dReciprocals, -iScale);
    return kNoError;
}

long YXStatMin(const SYXStatValues& v, double& r)
{
    r = Extremes(v).dMin;
    return kNoError;
}

long YXStatMax(const SYXStatValues& v, double& r)
{
    r = Extremes(v).dMax;
    return kNoError;
}

long YXStatRange(const SYXStatValues& v, double& r)
{
    const SYXExtremes e = Extremes(v);
    r = e.dMax - e.dMin;
    return kNoError;
}

long YXStatCombinations(double n, double k, bool bPerm, double& r)
{
    r = 0.0;
    if (n < 0.0 || k < 0.0)
        return kErrResultUndefined;
    if (std::isnan(n) || std::isnan(k)) {
        r = kNaN;
        return 0;
    }
    n = std::floor(n);
    k = std::floor(k);
    if (n > kMaxFactorialArgument || k > kMaxFactorialArgument)
        return kErrOverflow;
    if (!bPerm && n == k)
        r = 1.0;
    else if (k > n)
        r = 0.0;
    else
        r = ExactCount(static_cast<unsigned>(n), static_cast<unsigned>(k), bPerm);
    return 0;
}

// ---- Random numbers -----------------------------------------------------------------

long YXStatRandomStep(CYXOperator& op, long& pc, PFNYXDraw pfnDraw, bool bComplex)
{
    CYXExecutor* pExecutor = YXRunningContext(op);
    if (pExecutor == nullptr)
        return kErrNotInitialized;
    const double dValue = pfnDraw(*pExecutor, op.m_ppOperands);
    if (bComplex)
        YXStatStoreReal(op.m_pResult, dValue);
    else
        YXRealPart(op.m_pResult) = dValue;
    return YXStepDone(pc);
}

double YXStatRand(CYXExecutor& executor, CYXDatum* const* ppOperands)
{
    return executor.GeneratePRN() * YXStatValueOf(ppOperands[0]);
}

double YXStatRangeStep(double p, double a, double b)
{
    double lo = std::trunc(a);
    double hi = std::trunc(b);
    if (hi < lo)
        std::swap(lo, hi);
    const double r = lo + std::floor(p * (hi - lo + 1.0));
    return lo <= hi && r > hi ? hi : r;
}

double YXStatDieFace(double p, double s)
{
    s = std::trunc(s);
    const double r = std::floor(p * s) + 1.0;
    return s >= 1.0 && r > s ? s : r;
}

double YXStatRandRange(CYXExecutor& executor, CYXDatum* const* ppOperands)
{
    const double a = YXStatValueOf(ppOperands[0]);
    const double b = YXStatValueOf(ppOperands[1]);
    return YXStatRangeStep(executor.GeneratePRN(), a, b);
}

double YXStatRandSeed(CYXExecutor& executor, CYXDatum* const* ppOperands)
{
    const double x = YXStatValueOf(ppOperands[0]);
    executor.SeedPRNGenerator(x);
    return x;
}

// ---- Operators ------------------------------------------------------------------------

namespace {

long SeedStep(CYXOperator& op, long& pc, bool bComplex)
{
    if (std::isnan(YXStatValueOf(op.m_ppOperands[0])))
        return Refuse(op.m_pResult, kErrOverflow);
    return YXStatRandomStep(op, pc, YXStatRandSeed, bComplex);
}

}  // namespace

long CYXRandomSeedOperator::DoOperation(long& pc) { return SeedStep(*this, pc, false); }
long CYXRandomSeedOperator::DoComplexOperation(long& pc) { return SeedStep(*this, pc, true); }

// The count is truncated and then checked as a double, before any
// conversion to long, so a huge count is refused on every platform rather
// than truncated to something else.
long CYXDiceRollOperator::DoOperation(long& pc)
{
    CYXExecutor* pExecutor = YXRunningContext(*this);
    if (pExecutor == nullptr)
        return kErrNotInitialized;
    long lCount = 1;
    if (m_lOperandsAssigned > 1) {
        const double dCount = std::trunc(YXStatValueOf(m_ppOperands[1]));
        if (dCount > kYXMaxRollCount || std::isnan(dCount))
            return Refuse(m_pResult, kErrOverflow);
        lCount = YXTruncToLong(dCount);
    }
    CYXDatum* pFirst = m_ppOperands[0];
    const bool bArray = YXStatIsVector(pFirst);
    const long lItems = bArray ? YXTruncToLong(ElementOf(pFirst, 0)) : 0;
    const double dSides = bArray ? 0.0 : YXStatValueOf(pFirst);
    if (std::trunc(dSides) < 1.0 && !bArray)
        return Refuse(m_pResult, kErrOverflow);
    double dSum = 0.0;
    for (long i = 0; i < lCount; i++)
        dSum += bArray ? PickItem(*pExecutor, pFirst, lItems) : RollDie(*pExecutor, dSides);
    YXStatStoreReal(m_pResult, dSum);
    return YXStepDone(pc);
}

long CYXCombinationsOperator::DoOperation(long& pc) { return CountingStep(*this, pc, false); }
long CYXPermutationsOperator::DoOperation(long& pc) { return CountingStep(*this, pc, true); }
