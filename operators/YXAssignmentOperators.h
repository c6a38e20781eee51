#ifndef YXASSIGNMENTOPERATORS_H
#define YXASSIGNMENTOPERATORS_H

#include "YXArithmeticOperators.h"
#include "YXOperator.h"

// Assignment operators. Each writes a new value into its target (operand 0)
// in place and yields that value as its own result, so assignments chain
// (a = b = 3) and stand inside larger expressions ((x += 2) * 10).
//
// Verification decides what the steps may read: numbers only when held as
// doubles (real, complex, number), strings only of the string type, booleans
// only of the boolean type, each with storage. A void operand is 3060; a
// label, a string held by pointer or a narrower number type is 3090; so no
// step reads more bytes than an operand holds.

// Verification of "=" (bExchange false) and "<=>" (true): a read-only target
// is 3040 (for "<=>" either operand); an undeclared target (or a void proxy)
// is declared with the source's type in the default scope; the two operands
// must be of one class ("<=>": of one type). The result is retyped like the
// target (complex when either operand is), and 3480 reports a complex one.
long YXAssignVerify(CYXOperator& op, bool bExchange);
// Verification of the compound operators: two numbers (3160 otherwise) and a
// target that is no constant; never declares. For "+=" (bToAppend) a string
// source hands the operator over to "$+=" (3260).
long YXCompoundVerify(CYXOperator& op, bool bToAppend);
// The step of "=" (bExchange false) or "<=>" by the kind of the result.
long YXCopyAssignStep(CYXOperator& op, long& pc, bool bExchange);

// The arithmetic of a compound operator: a real rule on the real parts and a
// complex rule on (real, imaginary) pairs. Each returns 0 or an error id and
// writes its result only on 0; the division and remainder rules are the
// arithmetic family's own.
typedef long (*PFNYXRealRule)(double a, double b, double& r);
typedef long (*PFNYXComplexRule)(double a, double ai, double b, double bi, double& re, double& im);

long YXAddRule(double a, double b, double& r);
long YXSubtractRule(double a, double b, double& r);
long YXMultiplyRule(double a, double b, double& r);
long YXComplexAddRule(double a, double ai, double b, double bi, double& re, double& im);
long YXComplexSubtractRule(double a, double ai, double b, double bi, double& re, double& im);
long YXComplexMultiplyRule(double a, double ai, double b, double bi, double& re, double& im);

// The compound steps. The real step computes on the real parts and writes
// the result and the target's real part; a failing rule (a zero divisor,
// 3110) changes nothing. The complex step keeps two real operands real with
// the real rule (unless bPromoteAlways and the result is complex); otherwise
// it makes the target complex and writes both parts.
long YXCompoundRealStep(CYXOperator& op, long& pc, PFNYXRealRule pfnReal);
long YXCompoundComplexStep(CYXOperator& op, long& pc, PFNYXRealRule pfnReal, PFNYXComplexRule pfnComplex,
                           bool bPromoteAlways);

// Base of the compound operators: two operands, the compound verification
// and the shared steps over the rules. "+=" alone hands a string source over
// to "$+=" and makes its target complex whenever its result is.
template <PFNYXRealRule pfnReal, PFNYXComplexRule pfnComplex, bool bAdd = false>
class CYXCompoundAssignOperator : public CYXOperator
{
public:
    long DoOperation(long& pc) override { return YXCompoundRealStep(*this, pc, pfnReal); }
    long DoComplexOperation(long& pc) override
    {
        return YXCompoundComplexStep(*this, pc, pfnReal, pfnComplex, bAdd);
    }
    long GetOperandsNeeded() override { return 2; }
    long GetOperandsMaximum() override { return GetOperandsNeeded(); }
    long VerifyOperands() override { return YXCompoundVerify(*this, bAdd); }
};

// Base of "=" and "<=>": two operands verified as soon as they are built, a
// result of the source's type (none while there is no source), one step for
// real and complex evaluation over the value rule.
template <bool bExchange>
class CYXCopyAssignOperator : public CYXOperator
{
public:
    CYXCopyAssignOperator() { m_bVerifyAtParse = true; }
    long DoOperation(long& pc) override { return YXCopyAssignStep(*this, pc, bExchange); }
    long DoComplexOperation(long& pc) override { return DoOperation(pc); }
    long GetOperandsNeeded() override { return 2; }
    long GetOperandsMaximum() override { return GetOperandsNeeded(); }
    long VerifyOperands() override { return YXAssignVerify(*this, bExchange); }
    EYXDataType GetReturnType() override
    {
        const CYXDatum* pSource = GetOperandByIndex(1);
        return pSource != nullptr ? pSource->GetDatumType() : YXDT_NONE;
    }
};

// 101 "=": copies the source into the target; the first assignment of a
// name declares it. Texts are cut to 255 characters on the way, whatever the
// target's capacity. A complex source makes the target complex; a real one
// leaves a complex target with imaginary part 0.
class CYXAssignOperator : public CYXCopyAssignOperator<false>
{
public:
    CYXAssignOperator();
};

// 102 "+=": a + b; with a string source it becomes "$+=" at verification. In
// complex evaluation a complex result makes the target complex.
class CYXAddAssignOperator : public CYXCompoundAssignOperator<YXAddRule, YXComplexAddRule, true>
{
public:
    CYXAddAssignOperator();
};

// 103 "-=": a - b.
class CYXSubAssignOperator : public CYXCompoundAssignOperator<YXSubtractRule, YXComplexSubtractRule>
{
public:
    CYXSubAssignOperator();
};

// 104 "*=": a * b.
class CYXMultAssignOperator : public CYXCompoundAssignOperator<YXMultiplyRule, YXComplexMultiplyRule>
{
public:
    CYXMultAssignOperator();
};

// 105 "/=": a / b; 3110 only for a divisor that is exactly 0 (both parts).
class CYXDivAssignOperator : public CYXCompoundAssignOperator<YXArithDivide, YXArithComplexDivide>
{
public:
    CYXDivAssignOperator();
};

// 106 "%=": the remainder of a and b truncated to long; no complex step of
// its own: in complex evaluation it works on the real parts and leaves the
// target's imaginary part alone.
class CYXModAssignOperator : public CYXCompoundAssignOperator<YXArithRemainder, nullptr>
{
public:
    CYXModAssignOperator();
    long DoComplexOperation(long& pc) override { return DoOperation(pc); }
};

// 107 "$+=": appends the source text to the target in the target's own
// storage (3100 when it does not fit). It has no read-only test, so a string
// literal as target is changed in place.
class CYXAppendOperator : public CYXOperator
{
public:
    CYXAppendOperator();
    long DoOperation(long& pc) override;
    long GetOperandsNeeded() override { return 2; }
    long GetOperandsMaximum() override { return GetOperandsNeeded(); }
    long VerifyOperands() override;
    EYXDataType GetReturnType() override { return YXDT_STRING; }
    EYXDataType GetReturnClass() override { return YXDT_STRING; }
};

// 108 "<=>": exchanges two operands of one type; texts are cut to the
// capacity of their new holder; a complex operand makes both complex.
class CYXExchangeAssignOperator : public CYXCopyAssignOperator<true>
{
public:
    CYXExchangeAssignOperator();
};

#endif
