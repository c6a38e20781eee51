#include "YXProbsAndStatsOperators.h"

#include <cmath>
#include <limits>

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

SYXStatValues SYXStatValues::Of(const CYXOperator& op)
{
    CYXDatum* pFirst = op.GetOperandByIndex(0);
    if (YXStatIsVector(pFirst))
        return {pFirst, nullptr, pFirst->GetArrayDim(1)};
    return {nullptr, op.m_ppOperands, op.m_lOperandsAssigned};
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

double YXStatSum(const SYXStatValues& v)
{
    double dSum = 0.0;
    for (long i = 0; i < v.lCount; i++)
        dSum += v[i];
    return dSum;
}

double YXStatMean(const SYXStatValues& v)
{
    return YXStatSum(v) / static_cast<double>(v.lCount);
}

double YXStatVariance(const SYXStatValues& v)
{
    return SumOfSquares(v, YXStatMean(v)) / static_cast<double>(v.lCount - 1);
}

double YXStatStdDev(const SYXStatValues& v)
{
    return std::sqrt(YXStatVariance(v));
}

double YXStatRms(const SYXStatValues& v)
{
    return std::sqrt(SumOfSquares(v, 0.0) / static_cast<double>(v.lCount));
}

double YXStatGmean(const SYXStatValues& v)
{
    double dProduct = 1.0;
    for (long i = 0; i < v.lCount; i++)
        dProduct *= v[i];
    return std::pow(dProduct, 1.0 / static_cast<double>(v.lCount));
}

// Zeros count in n but not in the sum of reciprocals; a NaN value makes the
// sum, and so the result, NaN.
double YXStatHmean(const SYXStatValues& v)
{
    double dReciprocals = 0.0;
    for (long i = 0; i < v.lCount; i++) {
        const double x = v[i];
        if (x != 0.0)
            dReciprocals += 1.0 / x;
    }
    return dReciprocals == 0.0 ? 0.0 : static_cast<double>(v.lCount) / dReciprocals;
}

double YXStatMin(const SYXStatValues& v)
{
    return Extremes(v).dMin;
}

double YXStatMax(const SYXStatValues& v)
{
    return Extremes(v).dMax;
}

double YXStatRange(const SYXStatValues& v)
{
    const SYXExtremes e = Extremes(v);
    return e.dMax - e.dMin;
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
    else if (bPerm)
        r = YXU_Factorial(n) / YXU_Factorial(n - k);
    else
        r = YXU_Factorial(n) / (YXU_Factorial(n - k) * YXU_Factorial(k));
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
    a = std::trunc(a);
    b = std::trunc(b);
    const double r = a + std::floor(p * (b - a + 1.0));
    return a <= b && r > b ? b : r;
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

// The count is checked on the double, before any conversion, so a huge count
// is refused on every platform rather than truncated.
long CYXDiceRollOperator::DoOperation(long& pc)
{
    CYXExecutor* pExecutor = YXRunningContext(*this);
    if (pExecutor == nullptr)
        return kErrNotInitialized;
    long lCount = 1;
    if (m_lOperandsAssigned > 1) {
        const double dCount = YXStatValueOf(m_ppOperands[1]);
        if (dCount > kYXMaxRollCount)
            return Refuse(m_pResult, kErrOverflow);
        lCount = YXTruncToLong(dCount);
    }
    CYXDatum* pFirst = m_ppOperands[0];
    const bool bArray = YXStatIsVector(pFirst);
    const long lItems = bArray ? YXTruncToLong(ElementOf(pFirst, 0)) : 0;
    const double dSides = bArray ? 0.0 : YXStatValueOf(pFirst);
    double dSum = 0.0;
    for (long i = 0; i < lCount; i++)
        dSum += bArray ? PickItem(*pExecutor, pFirst, lItems) : RollDie(*pExecutor, dSides);
    YXStatStoreReal(m_pResult, dSum);
    return YXStepDone(pc);
}

long CYXCombinationsOperator::DoOperation(long& pc) { return CountingStep(*this, pc, false); }
long CYXPermutationsOperator::DoOperation(long& pc) { return CountingStep(*this, pc, true); }
