#include "YXArithmeticOperators.h"

#include "YXOperatorSupport.h"

namespace {

// Operator ids the family asks the expression to put in its place.

// Value part 0 of a datum (the real part of a complex one), in its storage.
inline double& RealPart(CYXDatum* pDatum)
{
    return *static_cast<double*>(pDatum->GetValue(0, false));
}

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
    return 0;
}

// A complex value: the result is promoted first (which moves its storage),
// then both parts are written. 3230 when the promotion finds no memory.
long WriteComplex(CYXDatum* pResult, double dReal, double dImag)
{
    double* pImag = static_cast<double*>(pResult->GetValue(1, true));
    if (pImag == nullptr || !IsComplex(pResult))
        return 3230;
    *pImag = dImag;
    RealPart(pResult) = dReal;
    return 0;
}

inline long Advance(long& pc)
{
    pc++;
    return 0;
}

// A step that may fail: advances only on success.
inline long Finish(long lCode, long& pc)
{
    return lCode == 0 ? Advance(pc) : lCode;
}

// How a member of the family treats operands that are not plain numbers.
struct SYXNumericRule
{
    long lMismatch;           // id for an operand that is no number
    bool bStringToConcat;     // a string operand hands the operator over to concatenation
    bool bChangesOperand;     // the operand is changed in place: constants and literals refused
};

constexpr SYXNumericRule kPlainRule = {3090, false, false};
constexpr SYXNumericRule kAdditionRule = {3160, true, false};
constexpr SYXNumericRule kStepRule = {3160, false, true};

// The family's verification: the operand count, then each operand in source
// order (declared, not void, a number held as doubles), then the read-only
// test of the in-place operators, then 3480 when an operand is complex. Only
// types that hold doubles, with storage, pass: every step reads doubles there
// without further checks. A result without storage is 3230.
long VerifyNumeric(CYXOperator& op, const SYXNumericRule& rule)
{
    if (op.m_lOperandCount < op.GetOperandsNeeded())
        return 3190;
    if (op.m_lOperandCount > op.GetOperandsMaximum())
        return 3200;
    if (op.m_lOperandsAssigned < op.m_lOperandCount)
        return 3190;
    if (op.m_pResult == nullptr || op.m_pResult->GetValue(0, false) == nullptr)
        return 3230;
    bool bComplex = false;
    bool bReadOnly = false;
    for (long i = 0; i < op.m_lOperandsAssigned; i++) {
        CYXDatum* pOperand = op.m_ppOperands[i];
        if (pOperand == nullptr)
            return 3190;
        const EYXDataType eType = pOperand->GetDatumType();
        if (pOperand->IsUndeclared() || eType == YXDT_VOID)
            return 3060;
        if (rule.bStringToConcat && pOperand->GetDatumClass() == YXDT_STRING) {
            op.m_lSubstituteID = kOpConcat;
            return kUseSubstituteOperator;
        }
        if (!HoldsDoubles(eType) || pOperand->GetValue(0, false) == nullptr)
            return rule.lMismatch;
        bComplex = bComplex || eType == YXDT_COMPLEX;
        bReadOnly = bReadOnly || pOperand->IsReadOnly();
    }
    if (rule.bChangesOperand && bReadOnly)
        return 3050;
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

// A folded operand: a number literal or the value of an earlier fold.
inline bool IsConstantNumber(const CYXDatum* pDatum)
{
    return pDatum != nullptr && pDatum->IsReadOnly() && pDatum->GetDatumType() == YXDT_REAL;
}

} // namespace

long YXArithComplexDivide(double a, double ai, double b, double bi, double& re, double& im)
{
    if (b == 0.0 && bi == 0.0)
        return 3110;
    const double s = 1.0 / YXU_Hypotenuse(b, bi);
    const double bs = b * s;
    const double bis = bi * s;
    re = (a * bs + ai * bis) * s;
    im = (ai * bs - a * bis) * s;
    return 0;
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
    return pOperand != nullptr && pOperand->IsReadOnly() ? 3050 : 0;
}

// ---- Addition ----------------------------------------------------------------

CYXAdditionOperator::CYXAdditionOperator() { SetClassTag(kTagCYXAdditionOperator); }
long CYXAdditionOperator::VerifyOperands() { return VerifyNumeric(*this, kAdditionRule); }

long CYXAdditionOperator::DoOperation(long& pc)
{
    RealPart(m_pResult) = RealPart(m_ppOperands[0]) + RealPart(m_ppOperands[1]);
    return Advance(pc);
}

long CYXAdditionOperator::DoComplexOperation(long& pc)
{
    const SYXPair a = ReadPair(*this, 0);
    const SYXPair b = ReadPair(*this, 1);
    if (!AnyComplex(*this, 2))
        return Finish(WriteReal(m_pResult, a.dRe + b.dRe), pc);
    return Finish(WriteComplex(m_pResult, a.dRe + b.dRe, a.dIm + b.dIm), pc);
}

// Two constants fold into one: the sum goes into the result datum, which the
// numeric constant that replaces this operator keeps (read-only), so a chain
// of constant additions folds in one pass.
long CYXAdditionOperator::Optimize()
{
    if (m_lOperandsAssigned != 2 || !IsConstantNumber(m_ppOperands[0]) ||
        !IsConstantNumber(m_ppOperands[1]))
        return 0;
    RealPart(m_pResult) = RealPart(m_ppOperands[0]) + RealPart(m_ppOperands[1]);
    m_lSubstituteID = kOpNumericConstant;
    return kUseSubstituteOperator;
}

// ---- Subtraction ---------------------------------------------------------------

CYXSubtractionOperator::CYXSubtractionOperator() { SetClassTag(kTagCYXSubtractionOperator); }

long CYXSubtractionOperator::DoOperation(long& pc)
{
    RealPart(m_pResult) = RealPart(m_ppOperands[0]) - RealPart(m_ppOperands[1]);
    return Advance(pc);
}

long CYXSubtractionOperator::DoComplexOperation(long& pc)
{
    const SYXPair a = ReadPair(*this, 0);
    const SYXPair b = ReadPair(*this, 1);
    if (!AnyComplex(*this, 2))
        return Finish(WriteReal(m_pResult, a.dRe - b.dRe), pc);
    return Finish(WriteComplex(m_pResult, a.dRe - b.dRe, a.dIm - b.dIm), pc);
}

// ---- Multiplication --------------------------------------------------------------

CYXMultiplicationOperator::CYXMultiplicationOperator()
{
    SetClassTag(kTagCYXMultiplicationOperator);
}

long CYXMultiplicationOperator::DoOperation(long& pc)
{
    RealPart(m_pResult) = RealPart(m_ppOperands[0]) * RealPart(m_ppOperands[1]);
    return Advance(pc);
}

long CYXMultiplicationOperator::DoComplexOperation(long& pc)
{
    const SYXPair a = ReadPair(*this, 0);
    const SYXPair b = ReadPair(*this, 1);
    if (!AnyComplex(*this, 2))
        return Finish(WriteReal(m_pResult, a.dRe * b.dRe), pc);
    const double dRe = a.dRe * b.dRe - a.dIm * b.dIm;
    const double dIm = a.dRe * b.dIm + a.dIm * b.dRe;
    return Finish(WriteComplex(m_pResult, dRe, dIm), pc);
}

// ---- Division ------------------------------------------------------------------------

CYXDivisionOperator::CYXDivisionOperator() { SetClassTag(kTagCYXDivisionOperator); }

long CYXDivisionOperator::DoOperation(long& pc)
{
    const long lCode =
        YXArithDivide(RealPart(m_ppOperands[0]), RealPart(m_ppOperands[1]), RealPart(m_pResult));
    return Finish(lCode, pc);
}

// Only an exactly zero divisor fails; the result is then left as it was.
long CYXDivisionOperator::DoComplexOperation(long& pc)
{
    const SYXPair a = ReadPair(*this, 0);
    const SYXPair b = ReadPair(*this, 1);
    if (!AnyComplex(*this, 2)) {
        if (b.dRe == 0.0)
            return 3110;
        return Finish(WriteReal(m_pResult, a.dRe / b.dRe), pc);
    }
    double dRe = 0.0;
    double dIm = 0.0;
    const long lCode = YXArithComplexDivide(a.dRe, a.dIm, b.dRe, b.dIm, dRe, dIm);
    if (lCode != 0)
        return lCode;
    return Finish(WriteComplex(m_pResult, dRe, dIm), pc);
}

// ---- Remainder ---------------------------------------------------------------------

CYXModuloOperator::CYXModuloOperator() { SetClassTag(kTagCYXModuloOperator); }

long CYXModuloOperator::DoOperation(long& pc)
{
    const long lCode =
        YXArithRemainder(RealPart(m_ppOperands[0]), RealPart(m_ppOperands[1]), RealPart(m_pResult));
    return Finish(lCode, pc);
}

long CYXModuloOperator::DoComplexOperation(long& pc) { return RealPartStep(*this, pc); }

// ---- Factorial -------------------------------------------------------------------------

CYXFactorialOperator::CYXFactorialOperator() { SetClassTag(kTagCYXFactorialOperator); }

long CYXFactorialOperator::DoOperation(long& pc)
{
    return Finish(YXArithFactorial(RealPart(m_ppOperands[0]), RealPart(m_pResult)), pc);
}

long CYXFactorialOperator::DoComplexOperation(long& pc) { return RealPartStep(*this, pc); }

// ---- Power ---------------------------------------------------------------------------------

CYXExponentOperator::CYXExponentOperator() { SetClassTag(kTagCYXExponentOperator); }

long CYXExponentOperator::DoOperation(long& pc)
{
    const long lCode =
        YXArithPower(RealPart(m_ppOperands[0]), RealPart(m_ppOperands[1]), RealPart(m_pResult));
    return Finish(lCode, pc);
}

// The principal value exp(b log a). A zero base, whose logarithm does not
// exist, gives 0 for an exponent with a positive real part, 1 for exponent 0
// and 3280 otherwise.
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
        return 3280;
    }
    const double dLogAbs = YXU_ComplexLogAbs(a.dRe, a.dIm);
    const double dArg = YXU_ComplexArg(a.dRe, a.dIm);
    const double dRho = std::exp(dLogAbs * b.dRe - dArg * b.dIm);
    const double dTheta = dArg * b.dRe + dLogAbs * b.dIm;
    return Finish(WriteComplex(m_pResult, dRho * std::cos(dTheta), dRho * std::sin(dTheta)), pc);
}

// An integer literal exponent of 0, 2 or 3 makes a cheaper operator: x^0 is
// the constant 1 (for every x, 0 included), x^2 a square, x^3 a cube.
long CYXExponentOperator::Optimize()
{
    CYXDatum* pExponent = GetOperandByIndex(1);
    if (!IsConstantNumber(pExponent) || !pExponent->IsIntegerLiteral())
        return 0;
    const double dExponent = RealPart(pExponent);
    if (dExponent == 0.0) {
        RealPart(m_pResult) = 1.0;
        m_lSubstituteID = kOpNumericConstant;
    } else if (dExponent == 2.0) {
        m_lSubstituteID = kOpSquare;
    } else if (dExponent == 3.0) {
        m_lSubstituteID = kOpCube;
    } else {
        return 0;
    }
    return kUseSubstituteOperator;
}

// ---- Signs -----------------------------------------------------------------------------------

CYXNegationOperator::CYXNegationOperator() { SetClassTag(kTagCYXNegationOperator); }

long CYXNegationOperator::DoOperation(long& pc)
{
    RealPart(m_pResult) = YXArithNegate(RealPart(m_ppOperands[0]));
    return Advance(pc);
}

long CYXNegationOperator::DoComplexOperation(long& pc)
{
    return SignComplexStep(*this, pc, YXArithNegate);
}

CYXPositiveOperator::CYXPositiveOperator() { SetClassTag(kTagCYXPositiveOperator); }

long CYXPositiveOperator::DoOperation(long& pc)
{
    RealPart(m_pResult) = RealPart(m_ppOperands[0]);
    return Advance(pc);
}

long CYXPositiveOperator::DoComplexOperation(long& pc)
{
    return SignComplexStep(*this, pc, Identity);
}

// ---- Increments and decrements -----------------------------------------------------------

CYXPreIncrementOperator::CYXPreIncrementOperator() { SetClassTag(kTagCYXPreIncrementOperator); }
CYXPostIncrementOperator::CYXPostIncrementOperator() { SetClassTag(kTagCYXPostIncrementOperator); }
CYXPreDecrementOperator::CYXPreDecrementOperator() { SetClassTag(kTagCYXPreDecrementOperator); }
CYXPostDecrementOperator::CYXPostDecrementOperator() { SetClassTag(kTagCYXPostDecrementOperator); }

// ---- Square and cube ----------------------------------------------------------------------

CYXSquareOperator::CYXSquareOperator() { SetClassTag(kTagCYXSquareOperator); }

long CYXSquareOperator::DoOperation(long& pc)
{
    RealPart(m_pResult) = YXArithSquare(RealPart(m_ppOperands[0]));
    return Advance(pc);
}

long CYXSquareOperator::DoComplexOperation(long& pc)
{
    const SYXPair a = ReadPair(*this, 0);
    if (!AnyComplex(*this, 2))
        return Finish(WriteReal(m_pResult, YXArithSquare(a.dRe)), pc);
    const double dRe = a.dRe * a.dRe - a.dIm * a.dIm;
    const double dIm = a.dRe * a.dIm + a.dIm * a.dRe;
    return Finish(WriteComplex(m_pResult, dRe, dIm), pc);
}

CYXCubeOperator::CYXCubeOperator() { SetClassTag(kTagCYXCubeOperator); }

long CYXCubeOperator::DoOperation(long& pc)
{
    RealPart(m_pResult) = YXArithCube(RealPart(m_ppOperands[0]));
    return Advance(pc);
}

long CYXCubeOperator::DoComplexOperation(long& pc)
{
    const SYXPair a = ReadPair(*this, 0);
    if (!IsComplex(m_ppOperands[0]))
        return Finish(WriteReal(m_pResult, YXArithCube(a.dRe)), pc);
    const double u = a.dRe * a.dRe - a.dIm * a.dIm;
    const double v = a.dRe * a.dIm + a.dRe * a.dIm;
    return Finish(WriteComplex(m_pResult, a.dRe * u - v * a.dIm, v * a.dRe + u * a.dIm), pc);
}
