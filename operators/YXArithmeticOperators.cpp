#include "YXArithmeticOperators.h"

#include <cmath>
#include <limits>

#include "YXOperatorSupport.h"

#include <cmath>
#include <limits>

namespace {

inline double& RealPart(CYXDatum* pDatum) { return YXRealPart(pDatum); }

// The imaginary part without promotion: 0 for a datum that is not complex.
inline double ImagPart(CYXDatum* pDatum)
{
    return *static_cast<double*>(pDatum->GetValue(1, false));
}

inline bool IsComplex(const CYXDatum* pDatum)
{
    return pDatum->GetDatumType() == YXDT_COMPLEX;
}

// Types whose storage holds doubles, the only ones the steps read.
inline bool HoldsDoubles(EYXDataType eType)
{
    return eType == YXDT_REAL || eType == YXDT_NUMBER || eType == YXDT_COMPLEX;
}

// A real value written by a complex step: a result that is already complex
// keeps its kind with imaginary part 0.
long WriteReal(CYXDatum* pResult, double dValue)
{
    RealPart(pResult) = dValue;
    if (IsComplex(pResult))
        *static_cast<double*>(pResult->GetValue(1, false)) = 0.0;
    return kNoError;
}

// A complex value: the result is promoted first (which moves its storage),
// then both parts are written. kErrOutOfMemory when the promotion finds no
// memory.
long WriteComplex(CYXDatum* pResult, double dReal, double dImag)
{
    double* pImag = static_cast<double*>(pResult->GetValue(1, true));
    if (pImag == nullptr || !IsComplex(pResult))
        return kErrOutOfMemory;
    *pImag = dImag;
    RealPart(pResult) = dReal;
    return kNoError;
}

inline long Advance(long& pc) { return YXStepDone(pc); }

inline long Finish(long lCode, long& pc) { return YXStepFinish(lCode, pc); }

// How a member of the family treats operands that are not plain numbers.
struct SYXNumericRule
{
    EYXError eMismatch;       // id for an operand that is no number
    bool bStringToConcat;     // a string operand hands the operator over to concatenation
    bool bChangesOperand;     // the operand is changed in place: constants and literals refused
};

constexpr SYXNumericRule kPlainRule = {kErrTypeMismatch, false, false};
constexpr SYXNumericRule kAdditionRule = {kErrNotNumber, true, false};
constexpr SYXNumericRule kStepRule = {kErrNotNumber, false, true};

// The family's verification: the operand count, then each operand in source
// order (declared, not void, a number held as doubles), then the read-only
// test of the in-place operators, then kComplexOperandFound when an operand is
// complex. Only types that hold doubles, with storage, pass: every step reads
// doubles there without further checks. A result without storage is
// kErrOutOfMemory.
long VerifyNumeric(CYXOperator& op, const SYXNumericRule& rule)
{
    const long lCount = YXOperandCountRule(op);
    if (lCount != kNoError)
        return lCount;
    if (op.m_pResult == nullptr || op.m_pResult->GetValue(0, false) == nullptr)
        return kErrOutOfMemory;
    bool bComplex = false;
    bool bReadOnly = false;
    for (long i = 0; i < op.m_lOperandsAssigned; i++) {
        CYXDatum* pOperand = op.m_ppOperands[i];
        const EYXDataType eType = pOperand->GetDatumType();
        if (pOperand->IsUndeclared() || eType == YXDT_VOID)
            return kErrUndefinedVariable;
        if (rule.bStringToConcat && pOperand->GetDatumClass() == YXDT_STRING) {
            op.m_lSubstituteID = kOpConcat;
            return kUseSubstituteOperator;
        }
        if (!HoldsDoubles(eType) || pOperand->GetValue(0, false) == nullptr)
            return rule.eMismatch;
        bComplex = bComplex || eType == YXDT_COMPLEX;
        bReadOnly = bReadOnly || pOperand->IsReadOnly();
    }
    if (rule.bChangesOperand && bReadOnly)
        return kErrTargetIsConstant;
    return bComplex ? kComplexOperandFound : kNoError;
}

// Operand i as a (real, imaginary) pair.
struct SYXPair
{
    double dRe;
    double dIm;
};

inline SYXPair ReadPair(CYXOperator& op, long i)
{
    CYXDatum* pDatum = op.m_ppOperands[i];
    return {RealPart(pDatum), ImagPart(pDatum)};
}

inline bool AnyComplex(CYXOperator& op, long lCount)
{
    for (long i = 0; i < lCount; i++)
        if (IsComplex(op.m_ppOperands[i]))
            return true;
    return false;
}

// The complex step of the remainder and the factorial: the result restarts
// from 0 and the real step runs on the real parts.
long RealPartStep(CYXOperator& op, long& pc)
{
    WriteReal(op.m_pResult, 0.0);
    return op.DoOperation(pc);
}

// The sign operators' complex step: fnSign applied to the real part, and to
// the imaginary part when that is not 0 (promoting); a zero imaginary part
// stays 0 in a result that is already complex and is otherwise not written.
template <typename FSign>
long SignComplexStep(CYXOperator& op, long& pc, FSign fnSign)
{
    const SYXPair a = ReadPair(op, 0);
    const long lCode = a.dIm != 0.0 ? WriteComplex(op.m_pResult, fnSign(a.dRe), fnSign(a.dIm))
                                    : WriteReal(op.m_pResult, fnSign(a.dRe));
    return Finish(lCode, pc);
}

inline double Identity(double a)
{
    return a;
}

// The shapes of the family's steps, written once; each operator passes only
// its arithmetic. Real steps read part 0 of operands checked at verification.

// result = fn(a): a unary step that cannot fail.
template <typename F>
long UnaryRealStep(CYXOperator& op, long& pc, F fn)
{
    RealPart(op.m_pResult) = fn(RealPart(op.m_ppOperands[0]));
    return Advance(pc);
}

// result = fn(a, b): a binary step that cannot fail.
template <typename F>
long BinaryRealStep(CYXOperator& op, long& pc, F fn)
{
    RealPart(op.m_pResult) = fn(RealPart(op.m_ppOperands[0]), RealPart(op.m_ppOperands[1]));
    return Advance(pc);
}

// fn(a, b, result) returns an error id: a binary step that may fail.
template <typename F>
long CheckedBinaryStep(CYXOperator& op, long& pc, F fn)
{
    return Finish(fn(RealPart(op.m_ppOperands[0]), RealPart(op.m_ppOperands[1]), RealPart(op.m_pResult)), pc);
}

// The complex step of an operator whose real operands give fnReal's real
// result, and whose complex operands give fnPair's pair (only the first
// lCount operands are looked at).
template <typename FReal, typename FPair>
long PairStep(CYXOperator& op, long& pc, long lCount, FReal fnReal, FPair fnPair)
{
    const SYXPair a = ReadPair(op, 0);
    const SYXPair b = lCount > 1 ? ReadPair(op, 1) : SYXPair{0.0, 0.0};
    if (!AnyComplex(op, lCount))
        return Finish(WriteReal(op.m_pResult, fnReal(a.dRe, b.dRe)), pc);
    const SYXPair r = fnPair(a, b);
    return Finish(WriteComplex(op.m_pResult, r.dRe, r.dIm), pc);
}

SYXPair PairAdd(SYXPair a, SYXPair b) { return {a.dRe + b.dRe, a.dIm + b.dIm}; }

SYXPair PairSubtract(SYXPair a, SYXPair b) { return {a.dRe - b.dRe, a.dIm - b.dIm}; }

SYXPair PairMultiply(SYXPair a, SYXPair b) { return {a.dRe * b.dRe - a.dIm * b.dIm, a.dRe * b.dIm + a.dIm * b.dRe}; }

SYXPair PairSquare(SYXPair a, SYXPair) { return {a.dRe * a.dRe - a.dIm * a.dIm, a.dRe * a.dIm + a.dIm * a.dRe}; }

// a * (a * a) with the inner square's imaginary part written as 2 re im.
SYXPair PairCube(SYXPair a, SYXPair)
{
    const double u = a.dRe * a.dRe - a.dIm * a.dIm;
    const double v = a.dRe * a.dIm + a.dRe * a.dIm;
    return {a.dRe * u - v * a.dIm, v * a.dRe + u * a.dIm};
}

inline double Square(double a, double) { return YXArithSquare(a); }

inline double Cube(double a, double) { return YXArithCube(a); }

// A folded operand: a number literal or the value of an earlier fold.
inline bool IsConstantNumber(const CYXDatum* pDatum)
{
    return pDatum != nullptr && pDatum->IsReadOnly() && pDatum->GetDatumType() == YXDT_REAL;
}

// Bounds of the complex division's scaling (the robust form of Smith's division
// by Baudin and Smith): half the largest double, and 2^-968, below which a part
// is multiplied by 2^107 so that its ratios keep every digit.
constexpr double kDivideHuge = std::numeric_limits<double>::max() * 0.5;
constexpr double kDivideTiny = 0x1p-968;
constexpr double kDivideBoost = 0x1p107;

} // namespace

// fmod of two whole doubles is exact, so this is the true remainder however
// large the operands are; adding 0 turns a zero remainder of a negative
// dividend into +0, as the integer remainder gives.
long YXArithRemainderWide(double a, double b, double& r)
{
    const double tB = std::trunc(b);
    if (tB == 0.0) {
        r = 0.0;
        return kErrDivisionByZero;
    }
    if (!std::isfinite(a) || !std::isfinite(b))
        r = std::numeric_limits<double>::quiet_NaN();
    else
        r = tB == -1.0 ? 0.0 : std::fmod(std::trunc(a), tB) + 0.0;
    return kNoError;
}

namespace {

// A part as m 2^e with m in [0.5, 1) (0 for 0).
struct SYXSplitPart
{
    double m;
    int e;
};

SYXSplitPart SplitPart(double x)
{
    SYXSplitPart s = {0.0, 0};
    s.m = std::frexp(x, &s.e);
    return s;
}

// A value as (dHi + dLo) 2^iExp, dLo below the last bit of dHi.
struct SYXWideValue
{
    double dHi;
    double dLo;
    int iExp;
};

// x + y with the rounding error of the sum and dErrors (the products'
// errors) carried in a low part: a value of about 106 bits.
SYXWideValue WideSum(double x, double y, double dErrors, int iExp)
{
    const double dSum = x + y;
    const double dPart = dSum - x;
    const double dSumError = (x - (dSum - dPart)) + (y - dPart);
    const double dLow = dSumError + dErrors;
    const double dHi = dSum + dLow;
    return {dHi, dLow - (dHi - dSum), iExp};
}

// p q + r s of split parts: each product is kept whole in two doubles (fma)
// and the sum of the leading parts with its rounding error, so neither
// cancellation nor the range costs a digit; a product more than 2^1100 below
// the other counts as 0.
SYXWideValue SumOfProducts(SYXSplitPart p, SYXSplitPart q, SYXSplitPart r, SYXSplitPart s)
{
    const double dFirst = p.m * q.m;
    const double dSecond = r.m * s.m;
    const int iFirst = p.e + q.e;
    const int iSecond = r.e + s.e;
    const int iExp = dFirst == 0.0 ? iSecond : (dSecond == 0.0 ? iFirst : std::max(iFirst, iSecond));
    const int iShiftFirst = std::max(iFirst - iExp, -1100);
    const int iShiftSecond = std::max(iSecond - iExp, -1100);
    return WideSum(std::ldexp(dFirst, iShiftFirst), std::ldexp(dSecond, iShiftSecond),
                   std::ldexp(std::fma(p.m, q.m, -dFirst), iShiftFirst) +
                       std::ldexp(std::fma(r.m, s.m, -dSecond), iShiftSecond),
                   iExp);
}

// The same sum of ordinary parts (see IsOrdinaryPart), whose products and
// their errors are normal doubles: the steps above without the exponents
// taken apart, which differ from them only by exact powers of two.
SYXWideValue OrdinarySumOfProducts(double p, double q, double r, double s)
{
    const double x = p * q;
    const double y = r * s;
    return WideSum(x, y, std::fma(p, q, -x) + std::fma(r, s, -y), 0);
}

// n / d of two wide values, rounded once to a double and then scaled.
double WideQuotient(const SYXWideValue& n, const SYXWideValue& d)
{
    const double q = n.dHi / d.dHi;
    const double dRemainder = std::fma(-q, d.dHi, n.dHi) + (n.dLo - q * d.dLo);
    const double dQuotient = q + dRemainder / d.dHi;
    return n.iExp == d.iExp ? dQuotient : std::ldexp(dQuotient, n.iExp - d.iExp);
}

// The quotient from the textbook form (a b + ai bi, ai b - a bi) / (b^2 + bi^2)
// on parts split into significand and exponent, in about 106 bits: no step
// overflows or underflows before the last scaling. For finite parts, where
// Smith's form has lost digits to an underflow or a cancellation.
void DivideSplit(double a, double ai, double b, double bi, double& re, double& im)
{
    const SYXSplitPart sa = SplitPart(a);
    const SYXSplitPart sai = SplitPart(ai);
    const SYXSplitPart sb = SplitPart(b);
    const SYXSplitPart sbi = SplitPart(bi);
    const SYXWideValue norm = SumOfProducts(sb, sb, sbi, sbi);
    re = WideQuotient(SumOfProducts(sa, sb, sai, sbi), norm);
    im = WideQuotient(SumOfProducts(sai, sb, {-sa.m, sa.e}, sbi), norm);
}

// DivideSplit for ordinary parts: the same digits.
void DivideOrdinary(double a, double ai, double b, double bi, double& re, double& im)
{
    const SYXWideValue norm = OrdinarySumOfProducts(b, b, bi, bi);
    re = WideQuotient(OrdinarySumOfProducts(a, b, ai, bi), norm);
    im = WideQuotient(OrdinarySumOfProducts(ai, b, -a, bi), norm);
}

// A product or quotient q of nonzero factors that came out subnormal or 0.
inline bool Underflowed(double q, double dFactor, double dOther)
{
    return std::fabs(q) < std::numeric_limits<double>::min() && dFactor != 0.0 && dOther != 0.0;
}

// The smallest subnormal: the most a result that underflowed can be off.
constexpr double kUnderflowError = std::numeric_limits<double>::denorm_min();

// x S / L of Smith's form, S the smaller part of the divisor and L the larger,
// as x r with r = S / L; when r is subnormal, which has lost digits, as
// S (x / L) instead. dError grows by the most that underflows cost it. A zero
// S makes r an exact 0, so x r is the exact term (x / L may overflow, and
// 0 inf is NaN).
inline double SmithTerm(double x, double r, double S, double L, double& dError)
{
    if (std::fabs(r) >= std::numeric_limits<double>::min() || S == 0.0) {
        const double t = x * r;
        dError += Underflowed(t, x, r) ? kUnderflowError : 0.0;
        return t;
    }
    const double u = x / L;
    const double t = S * u;
    dError +=
        (Underflowed(u, x, L) ? std::fabs(S) * kUnderflowError : 0.0) + (Underflowed(t, S, u) ? kUnderflowError : 0.0);
    return t;
}

// The rounding error a term x S / L of Smith's form carries, from r = S / L
// and from the product: exactly (fma) for the product x r, as a bound for
// the form that divides first.
inline double TermError(double x, double r, double S, double L, double t)
{
    if (std::fabs(r) < std::numeric_limits<double>::min())
        return std::fabs(t) * 0x1p-52;
    return std::fabs(x * (std::fma(-r, L, S) / L)) + std::fabs(std::fma(x, r, -t));
}

// The error a term brings into a sum with dOther that cancels more than half
// of it, where it would grow beyond a few units in the last place; 0 else. An
// exact term (r and the product exact, as in (1 + 2i) / (3 + 4i)) brings none,
// so the sum stays right.
inline double CancellationCost(double dOther, double x, double r, double S, double L, double t, double dSum)
{
    const double dOtherSize = std::fabs(dOther);
    const double dTermSize = std::fabs(t);
    if (std::fabs(dSum) * 2.0 >= (dOtherSize > dTermSize ? dOtherSize : dTermSize))
        return 0.0;
    return TermError(x, r, S, L, t);
}

// An error beyond 2^-60 of the value it is in changes more than its last bit.
inline bool ErrorShows(double dError, double dValue) { return dError > std::fabs(dValue) * 0x1p-60; }

// Parts from 2^-100 to 2^100, or 0: Smith's form on them neither overflows
// nor underflows, so it needs no scaling and no underflow checks, and every
// step of the exponent-split quotient stays a normal double without the
// exponents taken apart.
inline bool IsOrdinaryPart(double x)
{
    const double m = std::fabs(x);
    return m == 0.0 || (m >= 0x1p-100 && m <= 0x1p100);
}

// Smith's quotient of ordinary parts, the same steps (and digits) the general
// form below takes for them; false where a cancellation in a numerator costs
// digits, which the exponent-split quotient then keeps.
bool OrdinaryQuotient(double a, double ai, double b, double bi, double& re, double& im)
{
    const bool bRealLarger = std::fabs(bi) <= std::fabs(b);
    const double L = bRealLarger ? b : bi;
    const double S = bRealLarger ? bi : b;
    const double r = S / L;
    const double d = L + S * r;
    const double xRe = bRealLarger ? ai : a;  // the part multiplied by r in each numerator
    const double xIm = bRealLarger ? a : ai;
    const double tRe = xRe * r;
    const double tIm = xIm * r;
    const double dNumRe = (bRealLarger ? a : ai) + tRe;
    const double dNumIm = bRealLarger ? ai - tIm : tIm - a;
    if (ErrorShows(CancellationCost(xIm, xRe, r, S, L, tRe, dNumRe), dNumRe) ||
        ErrorShows(CancellationCost(xRe, xIm, r, S, L, tIm, dNumIm), dNumIm))
        return false;
    re = dNumRe / d;
    im = dNumIm / d;
    return true;
}

}  // namespace

long YXArithComplexDivide(double a, double ai, double b, double bi, double& re, double& im)
{
    if (b == 0.0 && bi == 0.0)
        return kErrDivisionByZero;
    if (IsOrdinaryPart(a) && IsOrdinaryPart(ai) && IsOrdinaryPart(b) && IsOrdinaryPart(bi)) {
        if (!OrdinaryQuotient(a, ai, b, bi, re, im))
            DivideOrdinary(a, ai, b, bi, re, im);
        return kNoError;
    }
    const bool bFinite = std::isfinite(a) && std::isfinite(ai) && std::isfinite(b) && std::isfinite(bi);
    const double a0 = a;
    const double ai0 = ai;
    const double b0 = b;
    const double bi0 = bi;
    // Parts near the ends of the range are first scaled by powers of two (exact),
    // so that the sums and ratios below neither overflow nor lose digits.
    const double dTop = std::fmax(std::fabs(a), std::fabs(ai));
    const double dBottom = std::fmax(std::fabs(b), std::fabs(bi));
    const double dTopScale = dTop >= kDivideHuge ? 0.5 : (dTop <= kDivideTiny ? kDivideBoost : 1.0);
    const double dBottomScale = dBottom >= kDivideHuge ? 0.5 : (dBottom <= kDivideTiny ? kDivideBoost : 1.0);
    a *= dTopScale;
    ai *= dTopScale;
    b *= dBottomScale;
    bi *= dBottomScale;
    const double dScale = dBottomScale / dTopScale;
    // Smith's division: the smaller part of the divisor enters only as its ratio
    // to the larger, so no square of a part is formed. A subnormal ratio is
    // replaced by dividing the other operand's part first. Where an underflow
    // on the way has cost digits that the result keeps, the quotient is taken
    // apart from the parts' exponents instead.
    double dErrorRe = 0.0;
    double dErrorIm = 0.0;
    double dNumRe = 0.0;
    double dNumIm = 0.0;
    double d = 0.0;
    double dTermRe = 0.0;
    double dTermIm = 0.0;
    if (std::fabs(bi) <= std::fabs(b)) {
        const double r = bi / b;
        d = b + bi * r;
        dTermRe = SmithTerm(ai, r, bi, b, dErrorRe);
        dTermIm = SmithTerm(a, r, bi, b, dErrorIm);
        dNumRe = a + dTermRe;
        dNumIm = ai - dTermIm;
        dErrorRe += CancellationCost(a, ai, r, bi, b, dTermRe, dNumRe);
        dErrorIm += CancellationCost(ai, a, r, bi, b, dTermIm, dNumIm);
    } else {
        const double r = b / bi;
        d = bi + b * r;
        dTermRe = SmithTerm(a, r, b, bi, dErrorRe);
        dTermIm = SmithTerm(ai, r, b, bi, dErrorIm);
        dNumRe = dTermRe + ai;
        dNumIm = dTermIm - a;
        dErrorRe += CancellationCost(ai, a, r, b, bi, dTermRe, dNumRe);
        dErrorIm += CancellationCost(a, ai, r, b, bi, dTermIm, dNumIm);
    }
    re = dNumRe / d;
    im = dNumIm / d;
    const bool bLost = ErrorShows(dErrorRe, dNumRe) || ErrorShows(dErrorIm, dNumIm) || Underflowed(re, dNumRe, d) ||
                       Underflowed(im, dNumIm, d);
    if (bLost && bFinite) {
        DivideSplit(a0, ai0, b0, bi0, re, im);
        return kNoError;
    }
    re *= dScale;
    im *= dScale;
    return kNoError;
}

long YXArithVerify(CYXOperator& op)
{
    return VerifyNumeric(op, kPlainRule);
}

long YXArithVerifyStep(CYXOperator& op)
{
    return VerifyNumeric(op, kStepRule);
}

long YXArithStepInPlace(CYXOperator& op, long& pc, double dDelta, bool bPrefix)
{
    double& dValue = RealPart(op.m_ppOperands[0]);
    const double dOld = dValue;
    dValue = dOld + dDelta;
    RealPart(op.m_pResult) = bPrefix ? dValue : dOld;
    return Advance(pc);
}

long YXArithRefuseFolded(CYXOperator& op)
{
    CYXDatum* pOperand = op.GetOperandByIndex(0);
    return pOperand != nullptr && pOperand->IsReadOnly() ? kErrTargetIsConstant : kNoError;
}

// ---- The operators, one row of steps each ----------------------------------------

long CYXAdditionOperator::VerifyOperands() { return VerifyNumeric(*this, kAdditionRule); }
long CYXAdditionOperator::DoOperation(long& pc) { return BinaryRealStep(*this, pc, YXArithAdd); }
long CYXAdditionOperator::DoComplexOperation(long& pc) { return PairStep(*this, pc, 2, YXArithAdd, PairAdd); }

long CYXSubtractionOperator::DoOperation(long& pc) { return BinaryRealStep(*this, pc, YXArithSubtract); }
long CYXSubtractionOperator::DoComplexOperation(long& pc)
{
    return PairStep(*this, pc, 2, YXArithSubtract, PairSubtract);
}

long CYXMultiplicationOperator::DoOperation(long& pc) { return BinaryRealStep(*this, pc, YXArithMultiply); }
long CYXMultiplicationOperator::DoComplexOperation(long& pc)
{
    return PairStep(*this, pc, 2, YXArithMultiply, PairMultiply);
}

long CYXDivisionOperator::DoOperation(long& pc) { return CheckedBinaryStep(*this, pc, YXArithDivide); }
long CYXModuloOperator::DoOperation(long& pc) { return CheckedBinaryStep(*this, pc, YXArithRemainder); }
long CYXModuloOperator::DoComplexOperation(long& pc) { return RealPartStep(*this, pc); }
long CYXExponentOperator::DoOperation(long& pc) { return CheckedBinaryStep(*this, pc, YXArithPower); }

long CYXFactorialOperator::DoOperation(long& pc)
{
    return Finish(YXArithFactorial(RealPart(m_ppOperands[0]), RealPart(m_pResult)), pc);
}
long CYXFactorialOperator::DoComplexOperation(long& pc) { return RealPartStep(*this, pc); }

long CYXNegationOperator::DoOperation(long& pc) { return UnaryRealStep(*this, pc, YXArithNegate); }
long CYXNegationOperator::DoComplexOperation(long& pc) { return SignComplexStep(*this, pc, YXArithNegate); }
long CYXPositiveOperator::DoOperation(long& pc) { return UnaryRealStep(*this, pc, Identity); }
long CYXPositiveOperator::DoComplexOperation(long& pc) { return SignComplexStep(*this, pc, Identity); }

long CYXSquareOperator::DoOperation(long& pc) { return UnaryRealStep(*this, pc, YXArithSquare); }
long CYXSquareOperator::DoComplexOperation(long& pc) { return PairStep(*this, pc, 2, Square, PairSquare); }
long CYXCubeOperator::DoOperation(long& pc) { return UnaryRealStep(*this, pc, YXArithCube); }
long CYXCubeOperator::DoComplexOperation(long& pc) { return PairStep(*this, pc, 1, Cube, PairCube); }

// ---- Steps with more to them ------------------------------------------------------------

// Only an exactly zero divisor fails; the result is then left as it was.
long CYXDivisionOperator::DoComplexOperation(long& pc)
{
    const SYXPair a = ReadPair(*this, 0);
    const SYXPair b = ReadPair(*this, 1);
    if (!AnyComplex(*this, 2)) {
        if (b.dRe == 0.0)
            return kErrDivisionByZero;
        return Finish(WriteReal(m_pResult, a.dRe / b.dRe), pc);
    }
    double dRe = 0.0;
    double dIm = 0.0;
    const long lCode = YXArithComplexDivide(a.dRe, a.dIm, b.dRe, b.dIm, dRe, dIm);
    if (lCode != kNoError)
        return lCode;
    return Finish(WriteComplex(m_pResult, dRe, dIm), pc);
}

// The principal value exp(b log a). A zero base, whose logarithm does not
// exist, gives 0 for an exponent with a positive real part, 1 for exponent 0
// and kErrResultInfinite otherwise.
long CYXExponentOperator::DoComplexOperation(long& pc)
{
    const SYXPair a = ReadPair(*this, 0);
    const SYXPair b = ReadPair(*this, 1);
    if (!AnyComplex(*this, 2) && !YXArithPowerNeedsComplex(a.dRe, b.dRe))
        return Finish(WriteReal(m_pResult, std::pow(a.dRe, b.dRe)), pc);
    if (a.dRe == 0.0 && a.dIm == 0.0) {
        if (b.dRe > 0.0)
            return Finish(WriteComplex(m_pResult, 0.0, 0.0), pc);
        if (b.dRe == 0.0 && b.dIm == 0.0)
            return Finish(WriteComplex(m_pResult, 1.0, 0.0), pc);
        return kErrResultInfinite;
    }
    const double dLogAbs = YXU_ComplexLogAbs(a.dRe, a.dIm);
    const double dArg = YXU_ComplexArg(a.dRe, a.dIm);
    const double dRho = std::exp(dLogAbs * b.dRe - dArg * b.dIm);
    const double dTheta = dArg * b.dRe + dLogAbs * b.dIm;
    return Finish(WriteComplex(m_pResult, dRho * std::cos(dTheta), dRho * std::sin(dTheta)), pc);
}

// Two constants fold into one: the sum goes into the result datum, which the
// numeric constant that replaces this operator keeps (read-only), so a chain
// of constant additions folds in one pass.
long CYXAdditionOperator::Optimize()
{
    if (m_lOperandsAssigned != 2 || !IsConstantNumber(m_ppOperands[0]) || !IsConstantNumber(m_ppOperands[1]))
        return kNoError;
    RealPart(m_pResult) = RealPart(m_ppOperands[0]) + RealPart(m_ppOperands[1]);
    m_lSubstituteID = kOpNumericConstant;
    return kUseSubstituteOperator;
}

// An integer literal exponent of 0, 2 or 3 makes a cheaper operator: x^0 is
// the constant 1 (for every x, 0 included), x^2 a square, x^3 a cube.
long CYXExponentOperator::Optimize()
{
    CYXDatum* pExponent = GetOperandByIndex(1);
    if (!IsConstantNumber(pExponent) || !pExponent->IsIntegerLiteral())
        return kNoError;
    const double dExponent = RealPart(pExponent);
    if (dExponent == 0.0) {
        RealPart(m_pResult) = 1.0;
        m_lSubstituteID = kOpNumericConstant;
    } else if (dExponent == 2.0) {
        m_lSubstituteID = kOpSquare;
    } else if (dExponent == 3.0) {
        m_lSubstituteID = kOpCube;
    } else {
        return kNoError;
    }
    return kUseSubstituteOperator;
}
