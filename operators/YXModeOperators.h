#ifndef YXMODEOPERATORS_H
#define YXMODEOPERATORS_H

#include "YXClassTags.h"
#include "YXExecutor.h"
#include "YXOperator.h"

// Mode keywords change a setting of the context that runs them when their
// step runs, so operators after them in the same run already see it, and it
// stays in force after the evaluation. They evaluate to 0 (the result datum
// is never written). Each keyword below names its id.

// The context that runs an operator: the root of its tree when that is an
// executor, else null.
CYXExecutor* YXRunningContext(CYXLinkedObject& object);

// A keyword without operands that calls one setter with a fixed value. It
// accepts its operands without any check.
template <typename TValue, void (CYXExecutor::*pfnSetter)(TValue), TValue kValue>
class CYXModeKeywordOperator : public CYXOperator
{
public:
    explicit CYXModeKeywordOperator(const char (&szTag)[kYXClassTagSize]) { SetClassTag(szTag); }
    long DoOperation(long& pc) override
    {
        if (CYXExecutor* pExecutor = YXRunningContext(*this))
            (pExecutor->*pfnSetter)(kValue);
        return YXStepDone(pc);
    }
    long GetOperandsNeeded() override { return 0; }
    long GetOperandsMaximum() override { return GetOperandsNeeded(); }
    long VerifyOperands() override { return 0; }
};

template <char cUnit>
using CYXAngleKeyword = CYXModeKeywordOperator<char, &CYXExecutor::SetAngleUnit, cUnit>;
template <char cFormat>
using CYXCoordinateKeyword = CYXModeKeywordOperator<char, &CYXExecutor::SetCoordinateFormat, cFormat>;
template <char cBase>
using CYXBaseKeyword = CYXModeKeywordOperator<char, &CYXExecutor::SetNumberBase, cBase>;

// kKwRadians
class CYXRadiansOperator : public CYXAngleKeyword<'R'>
{
public:
    CYXRadiansOperator() : CYXModeKeywordOperator(kTagCYXRadiansOperator) {}
};

// kKwDegrees
class CYXDegreesOperator : public CYXAngleKeyword<'D'>
{
public:
    CYXDegreesOperator() : CYXModeKeywordOperator(kTagCYXDegreesOperator) {}
};

// kKwGrads
class CYXGradsOperator : public CYXAngleKeyword<'G'>
{
public:
    CYXGradsOperator() : CYXModeKeywordOperator(kTagCYXGradsOperator) {}
};

// kKwMillicles: thousandths of a turn.
class CYXMilliclesOperator : public CYXAngleKeyword<'M'>
{
public:
    CYXMilliclesOperator() : CYXModeKeywordOperator(kTagCYXMilliclesOperator) {}
};

// kKwPolar: complex result text as radius and angle.
class CYXPolarOperator : public CYXCoordinateKeyword<'P'>
{
public:
    CYXPolarOperator() : CYXModeKeywordOperator(kTagCYXPolarOperator) {}
};

// kKwRect: complex result text as real and imaginary parts.
class CYXRectOperator : public CYXCoordinateKeyword<'R'>
{
public:
    CYXRectOperator() : CYXModeKeywordOperator(kTagCYXRectOperator) {}
};

// kKwHex
class CYXHexOperator : public CYXBaseKeyword<'H'>
{
public:
    CYXHexOperator() : CYXModeKeywordOperator(kTagCYXHexOperator) {}
};

// kKwDuodec: base twelve.
class CYXDuodecOperator : public CYXBaseKeyword<'T'>
{
public:
    CYXDuodecOperator() : CYXModeKeywordOperator(kTagCYXDuodecOperator) {}
};

// kKwDecimal
class CYXDecimalOperator : public CYXBaseKeyword<'D'>
{
public:
    CYXDecimalOperator() : CYXModeKeywordOperator(kTagCYXDecimalOperator) {}
};

// kKwOctal
class CYXOctalOperator : public CYXBaseKeyword<'O'>
{
public:
    CYXOctalOperator() : CYXModeKeywordOperator(kTagCYXOctalOperator) {}
};

// kKwBinary
class CYXBinaryOperator : public CYXBaseKeyword<'B'>
{
public:
    CYXBinaryOperator() : CYXModeKeywordOperator(kTagCYXBinaryOperator) {}
};

// kKwRealOnly: complex results neither allowed nor forced.
class CYXRealOnlyOperator
    : public CYXModeKeywordOperator<bool, &CYXExecutor::SetAllowComplexResults, false>
{
public:
    CYXRealOnlyOperator() : CYXModeKeywordOperator(kTagCYXRealOnlyOperator) {}
};

// kKwAllowComplex: allowed, no longer forced.
class CYXAllowComplexOperator
    : public CYXModeKeywordOperator<bool, &CYXExecutor::SetAllowComplexResults, true>
{
public:
    CYXAllowComplexOperator() : CYXModeKeywordOperator(kTagCYXAllowComplexOperator) {}
};

// kKwForceComplex: forced, no longer merely allowed.
class CYXForceComplexOperator
    : public CYXModeKeywordOperator<bool, &CYXExecutor::SetForceComplexResults, true>
{
public:
    CYXForceComplexOperator() : CYXModeKeywordOperator(kTagCYXForceComplexOperator) {}
};

// kKwPrecision, precision n: digits after the radix mark in result text, n truncated
// toward zero. Below 0 (NaN included) is kErrNegativePrecision, above INT_MAX
// kErrOverflow, each leaving the setting unchanged and pc in place. The
// operand must be a number.
class CYXPrecisionOperator : public CYXOperator
{
public:
    CYXPrecisionOperator() { SetClassTag(kTagCYXPrecisionOperator); }
    long DoOperation(long& pc) override;
    long GetOperandsNeeded() override { return 1; }
    long GetOperandsMaximum() override { return GetOperandsNeeded(); }
    long VerifyOperands() override;
};

#endif
