#ifndef YXPROBSANDSTATSOPERATORS_H
#define YXPROBSANDSTATSOPERATORS_H

#include "YXArithmeticOperators.h"
#include "YXClassTags.h"
#include "YXModeOperators.h"
#include "YXOperator.h"

// Statistics over a list of operands or a one-dimensional array, random
// numbers from the context's generator, combinations and permutations. Every
// step writes a real value into the result datum (imaginary part 0 when the
// result is complex), advances pc and returns 0; a step that fails leaves pc
// in place and the result 0. Each operator below names the ids it serves.

// Most operands a statistics operator takes in the list form.
constexpr long kYXMaxStatOperands = 32;
// The most rolls or picks one roll step makes: a larger count is refused with
// kErrOverflow, so that one step always ends promptly.
constexpr double kYXMaxRollCount = 1000000.0;

// The values a statistics operator works on. Array form: operand 0 is a
// one-dimensional array (not an element view of one) and its elements are
// the values, whatever the other operands. List form: one value per operand,
// the start of its storage (a proxy's element). An operand that is an array
// of two or more dimensions is refused with kErrIndexOutOfBounds. A value
// without storage reads as NaN.
struct SYXStatValues
{
    CYXDatum* pArray;
    CYXDatum* const* ppOperands;
    long lCount;

    static long Of(const CYXOperator& op, SYXStatValues& v);
    double operator[](long i) const;
};

// A datum's value: the double at the start of its (element's) storage; NaN
// when it has none.
double YXStatValueOf(CYXDatum* pDatum);
// Operand 0 is a one-dimensional array of its own storage (not a proxy).
bool YXStatIsVector(const CYXDatum* pDatum);

// The statistics of the family over a value list: 0 and the value in r, or
// an error id (gmean of a negative value, hmean whose reciprocals sum to 0).
// Sums, products, sums of reciprocals and sums of squares are scaled where
// they would overflow or underflow on the way to a result that is a double.
long YXStatSum(const SYXStatValues& v, double& r);
long YXStatMean(const SYXStatValues& v, double& r);
long YXStatVariance(const SYXStatValues& v, double& r);
long YXStatStdDev(const SYXStatValues& v, double& r);
long YXStatRms(const SYXStatValues& v, double& r);
long YXStatGmean(const SYXStatValues& v, double& r);
long YXStatHmean(const SYXStatValues& v, double& r);
long YXStatMin(const SYXStatValues& v, double& r);
long YXStatMax(const SYXStatValues& v, double& r);
long YXStatRange(const SYXStatValues& v, double& r);

// comb (bPerm false) and perm of n and k: kErrResultUndefined for a negative
// argument, kErrOverflow for a floored argument above 170, each with r = 0;
// NaN gives NaN. Counted in whole numbers: exact below 2^53, the nearest
// double above.
long YXStatCombinations(double n, double k, bool bPerm, double& r);

// Stores a real result: value part 0, and imaginary part 0 when the result
// datum is complex.
void YXStatStoreReal(CYXDatum* pResult, double dValue);

// Base of the operators that take lMinimum to lMaximum numeric operands.
template <long lMinimum, long lMaximum>
class CYXStatNumericOperator : public CYXOperator
{
public:
    long GetOperandsNeeded() override { return lMinimum; }
    long GetOperandsMaximum() override { return lMaximum; }
    explicit CYXStatNumericOperator(const char (&szTag)[kYXClassTagSize]) { SetClassTag(szTag); }
    // Numbers held as doubles only (kErrTypeMismatch otherwise), so every step
    // reads doubles; a complex operand makes the expression complex.
    long VerifyOperands() override { return YXArithVerify(*this); }
};

// Base of the ten statistics operators: 1 to 32 numeric operands (or a
// one-dimensional array) and the statistic pfnStat over their values.
template <long (*pfnStat)(const SYXStatValues&, double&)>
class CYXStatisticsOperator : public CYXStatNumericOperator<1, kYXMaxStatOperands>
{
public:
    using CYXStatNumericOperator<1, kYXMaxStatOperands>::CYXStatNumericOperator;
    long DoOperation(long& pc) override
    {
        SYXStatValues v = {nullptr, nullptr, 0};
        double r = 0.0;
        long lCode = SYXStatValues::Of(*this, v);
        if (lCode == kNoError)
            lCode = pfnStat(v, r);
        YXStatStoreReal(this->m_pResult, lCode == kNoError ? r : 0.0);
        return YXStepFinish(lCode, pc);
    }
};

// kOpMin: smallest value; a NaN never replaces the current one; NaN for an empty array.
class CYXMinimumOperator : public CYXStatisticsOperator<YXStatMin>
{
public:
    CYXMinimumOperator() : CYXStatisticsOperator(kTagCYXMinimumOperator) {}
};

// kOpMax: largest value, as min.
class CYXMaximumOperator : public CYXStatisticsOperator<YXStatMax>
{
public:
    CYXMaximumOperator() : CYXStatisticsOperator(kTagCYXMaximumOperator) {}
};

// kOpAverage, kOpAmean: sum / n.
class CYXArithmeticMeanOperator : public CYXStatisticsOperator<YXStatMean>
{
public:
    CYXArithmeticMeanOperator() : CYXStatisticsOperator(kTagCYXArithmeticMeanOperator) {}
};

// kOpSum: added in order; 0 without values.
class CYXSumOperator : public CYXStatisticsOperator<YXStatSum>
{
public:
    CYXSumOperator() : CYXStatisticsOperator(kTagCYXSumOperator) {}
};

// kOpStdDev: square root of the sample variance.
class CYXStandardDeviationOperator : public CYXStatisticsOperator<YXStatStdDev>
{
public:
    CYXStandardDeviationOperator() : CYXStatisticsOperator(kTagCYXStandardDeviationOperator) {}
};

// kOpVariance: sample variance (divided by n - 1), two passes.
class CYXVarianceOperator : public CYXStatisticsOperator<YXStatVariance>
{
public:
    CYXVarianceOperator() : CYXStatisticsOperator(kTagCYXVarianceOperator) {}
};

// kOpRange: largest minus smallest, one scan.
class CYXRangeOperator : public CYXStatisticsOperator<YXStatRange>
{
public:
    CYXRangeOperator() : CYXStatisticsOperator(kTagCYXRangeOperator) {}
};

// kOpGmean: product ^ (1 / n); 1 without values; kErrResultUndefined for a
// negative value.
class CYXGeometricMeanOperator : public CYXStatisticsOperator<YXStatGmean>
{
public:
    CYXGeometricMeanOperator() : CYXStatisticsOperator(kTagCYXGeometricMeanOperator) {}
};

// kOpHmean: n / (sum of 1 / x); 0 when a value is 0 or there are none;
// kErrDivisionByZero when the reciprocals sum to 0.
class CYXHarmonicMeanOperator : public CYXStatisticsOperator<YXStatHmean>
{
public:
    CYXHarmonicMeanOperator() : CYXStatisticsOperator(kTagCYXHarmonicMeanOperator) {}
};

// kOpRms: square root of the mean of the squares.
class CYXRootMeanSquareOperator : public CYXStatisticsOperator<YXStatRms>
{
public:
    CYXRootMeanSquareOperator() : CYXStatisticsOperator(kTagCYXRootMeanSquareOperator) {}
};

// Base of rand, randrange and randseed: the step pfnDraw computes the value
// on the context's generator. Their complex step also clears the imaginary
// part of a complex result. Without a context the step fails with
// kErrNotInitialized.
typedef double (*PFNYXDraw)(CYXExecutor& executor, CYXDatum* const* ppOperands);

long YXStatRandomStep(CYXOperator& op, long& pc, PFNYXDraw pfnDraw, bool bComplex);
double YXStatRand(CYXExecutor& executor, CYXDatum* const* ppOperands);
double YXStatRandRange(CYXExecutor& executor, CYXDatum* const* ppOperands);
double YXStatRandSeed(CYXExecutor& executor, CYXDatum* const* ppOperands);

// A draw p in [0, 1] onto the whole numbers from the smaller to the larger
// of a and b, the bounds truncated toward zero: lo + floor(p (hi - lo + 1)),
// with the draw of exactly 1 (and any rounding past hi) giving hi. NaN and
// infinite bounds give what the formula gives.
double YXStatRangeStep(double p, double a, double b);
// A draw p onto the faces 1 to s of a die, s truncated toward zero:
// floor(p s) + 1, the draw of exactly 1 giving s (for s of at least 1; roll
// refuses fewer sides).
double YXStatDieFace(double p, double s);

template <long lOperands, PFNYXDraw pfnDraw>
class CYXRandomBaseOperator : public CYXStatNumericOperator<lOperands, lOperands>
{
public:
    using CYXStatNumericOperator<lOperands, lOperands>::CYXStatNumericOperator;
    long DoOperation(long& pc) override { return YXStatRandomStep(*this, pc, pfnDraw, false); }
    long DoComplexOperation(long& pc) override { return YXStatRandomStep(*this, pc, pfnDraw, true); }
};

// kOpRand, rand(x): p * x, p the next draw in [0, 1].
class CYXRandomOperator : public CYXRandomBaseOperator<1, YXStatRand>
{
public:
    CYXRandomOperator() : CYXRandomBaseOperator(kTagCYXRandomOperator) {}
};

// kOpRandRange, randrange(a, b): YXStatRangeStep of the next draw.
class CYXRandomRangeOperator : public CYXRandomBaseOperator<2, YXStatRandRange>
{
public:
    CYXRandomRangeOperator() : CYXRandomBaseOperator(kTagCYXRandomRangeOperator) {}
};

// kOpRandSeed, randseed(x): reseeds the generator with |x| truncated (low 32 bits);
// yields x. NaN names no seed: kErrOverflow, the generator unchanged.
class CYXRandomSeedOperator : public CYXRandomBaseOperator<1, YXStatRandSeed>
{
public:
    CYXRandomSeedOperator() : CYXRandomBaseOperator(kTagCYXRandomSeedOperator) {}
    long DoOperation(long& pc) override;
    long DoComplexOperation(long& pc) override;
};

// kOpRoll, roll(s [, c]): YXStatDieFace of the next draw, or the sum of c such
// rolls (0 when c is below 1). With a one-dimensional array a, element 0 holds
// the item count N and a pick is element YXStatDieFace(p, N); a pick outside
// the array (N <= 0 or beyond its end) is NaN. A count that truncates above
// kYXMaxRollCount or is NaN, and a die that truncates to fewer than one side,
// are kErrOverflow.
class CYXDiceRollOperator : public CYXStatNumericOperator<1, 2>
{
public:
    CYXDiceRollOperator() : CYXStatNumericOperator(kTagCYXDiceRollOperator) {}
    long DoOperation(long& pc) override;
};

// kOpComb, comb(n, k): n! / ((n - k)! k!) on the floored arguments, exact
// below 2^53.
class CYXCombinationsOperator : public CYXStatNumericOperator<2, 2>
{
public:
    CYXCombinationsOperator() : CYXStatNumericOperator(kTagCYXCombinationsOperator) {}
    long DoOperation(long& pc) override;
};

// kOpPerm, perm(n, k): n! / (n - k)! on the floored arguments, exact below
// 2^53.
class CYXPermutationsOperator : public CYXStatNumericOperator<2, 2>
{
public:
    CYXPermutationsOperator() : CYXStatNumericOperator(kTagCYXPermutationsOperator) {}
    long DoOperation(long& pc) override;
};

#endif
