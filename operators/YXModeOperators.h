#ifndef YXMODEOPERATORS_H
#define YXMODEOPERATORS_H

#include "YXExecutor.h"
#include "YXOperator.h"

// Mode keywords change a setting of the context that runs them when their
// step runs, so operators after them in the same run already see it, and it
// stays in force after the evaluation. They evaluate to 0 (the result datum
// is never written).

// The context that runs an operator: the root of its tree when that is an
// executor, else null.
CYXExecutor* YXRunningContext(CYXLinkedObject& object);

// A keyword without operands that calls one setter with a fixed value. It
// accepts its operands without any check.
template <typename TValue, void (CYXExecutor::*pfnSetter)(TValue), TValue kValue>
class CYXModeKeywordOperator : public CYXOperator
{
public:
    long DoOperation(long& pc) override
    {
        if (CYXExecutor* pExecutor = YXRunningContext(*this))
            (pExecutor->*pfnSetter)(kValue);
        pc++;
        return 0;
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

// 4001 radians
class CYXRadiansOperator : public CYXAngleKeyword<'R'>
{
public:
    CYXRadiansOperator();
};

// 4002 degrees
class CYXDegreesOperator : public CYXAngleKeyword<'D'>
{
public:
    CYXDegreesOperator();
};

// 4003 grads
class CYXGradsOperator : public CYXAngleKeyword<'G'>
{
public:
    CYXGradsOperator();
};

// 4004 millicles: thousandths of a turn.
class CYXMilliclesOperator : public CYXAngleKeyword<'M'>
{
public:
    CYXMilliclesOperator();
};

// 4010 polar: complex result text as radius and angle.
class CYXPolarOperator : public CYXCoordinateKeyword<'P'>
{
public:
    CYXPolarOperator();
};

// 4011 rect: complex result text as real and imaginary parts.
class CYXRectOperator : public CYXCoordinateKeyword<'R'>
{
public:
    CYXRectOperator();
};

// 4020 hex
class CYXHexOperator : public CYXBaseKeyword<'H'>
{
public:
    CYXHexOperator();
};

// 4021 duodec: base twelve.
class CYXDuodecOperator : public CYXBaseKeyword<'T'>
{
public:
    CYXDuodecOperator();
};

// 4022 decimal
class CYXDecimalOperator : public CYXBaseKeyword<'D'>
{
public:
    CYXDecimalOperator();
};

// 4023 octal
class CYXOctalOperator : public CYXBaseKeyword<'O'>
{
public:
    CYXOctalOperator();
};

// 4024 binary
class CYXBinaryOperator : public CYXBaseKeyword<'B'>
{
public:
    CYXBinaryOperator();
};

// 4031 realonly: complex results neither allowed nor forced.
class CYXRealOnlyOperator
    : public CYXModeKeywordOperator<bool, &CYXExecutor::SetAllowComplexResults, false>
{
public:
    CYXRealOnlyOperator();
};

// 4032 allowcomplex: allowed, no longer forced.
class CYXAllowComplexOperator
    : public CYXModeKeywordOperator<bool, &CYXExecutor::SetAllowComplexResults, true>
{
public:
    CYXAllowComplexOperator();
};

// 4033 forcecomplex: forced, no longer merely allowed.
class CYXForceComplexOperator
    : public CYXModeKeywordOperator<bool, &CYXExecutor::SetForceComplexResults, true>
{
public:
    CYXForceComplexOperator();
};

// 4030 precision n: digits after the radix mark in result text, n truncated
// toward zero. Below 0 (NaN included) is 3470, above INT_MAX 3100, each
// leaving the setting unchanged and pc in place. The operand must be a number.
class CYXPrecisionOperator : public CYXOperator
{
public:
    CYXPrecisionOperator();
    long DoOperation(long& pc) override;
    long GetOperandsNeeded() override { return 1; }
    long GetOperandsMaximum() override { return GetOperandsNeeded(); }
    long VerifyOperands() override;
};

#endif
