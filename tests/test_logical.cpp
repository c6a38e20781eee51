// Comparison and logical operators: verification of operand kinds on datums,
// and values and errors through every evaluation path.
#include <gtest/gtest.h>

#include "YXLogicalOperators.h"

#include "eval_paths.h"
#include "operand_kinds.h"

namespace {

class Logical : public EvalPaths
{
};

SEvalExpected True() { return SEvalExpected::Boolean(true); }
SEvalExpected False() { return SEvalExpected::Boolean(false); }

TEST_F(Logical, Comparisons)
{
    CheckRows({
        {"1 < 2", True()},
        {"not true", False()},  // reads back unbracketed: "(true)" is refused
        {"2 <= 2", True()},
        {"3 > 3", False()},
        {"3 >= 3", True()},
        {"1 == 1", True()},
        {"1 != 2", True()},
        {"1 <> 1", False()},
        {"\"abc\" < \"abd\"", True()},
        {"\"b\" > \"abc\"", True()},
        {"\"a\" == \"a\"", True()},
        {"true > false", True()},
        {"true == true", True()},
        {"false >= true", False()},
        {"1 < \"a\"", kErrTypeMismatch},
        {"true == 1", kErrTypeMismatch},
        {"\"a\" != false", kErrTypeMismatch},
        {"u < 1", kErrUndefinedVariable},
    });
}

// NaN compares equal to anything: CompareValue gives 0 when neither side is
// above the other.
TEST_F(Logical, NaNComparesEqual)
{
    CheckRows({
        {"n = 1E308 * 10; n = n - n; n == 5", True()},
        {"n = 1E308 * 10; n = n - n; n < 5", False()},
        {"n = 1E308 * 10; n = n - n; n != 5", False()},
    });
}

// Complex values compare by their modulus, negative when the real part is;
// a comparison does not make the expression fail or change its kind.
TEST_F(Logical, ComplexBySignedModulus)
{
    yxSetAllowComplexResults(true);
    CheckRows({
        {"(3 |_ 4) == 5", True()},
        {"(3 |_ 4) == (4 |_ 3)", True()},
        {"(-3 |_ 4) < -4", True()},
        {"(-3 |_ 4) == 5", False()},
        {"sqrt(-4) > 1", True()},
    });
}

TEST_F(Logical, Logic)
{
    CheckRows({
        {"true and false", False()},
        {"true && true", True()},
        {"false or true", True()},
        {"false || false", False()},
        {"true xor true", False()},
        {"true \\\\ false", True()},
        {"not true", False(), true}, // reverted as "not(true)", which does not convert
        {"!false", True()},
        {"not (1 > 2)", True()},
        {"not 1", kErrTypeMismatch},
        {"2 and 3", kErrTypeMismatch},
        {"2 or 3", kErrTypeMismatch},
        {"1 xor true", kErrTypeMismatch},
        {"u and true", kErrUndefinedVariable},
    });
}

// No short circuit: the right operand runs even when the left decides.
TEST_F(Logical, BothOperandsAlwaysRun)
{
    CheckRows({
        {"n = 1; (n < 0) and ((m = 5) > 0); m", 5.0},
        {"n = 1; (n > 0) or ((m = 6) > 0); m", 6.0, true}, // reverted "0or" reads as octal
    });
}

// ---- Operand kinds on datums --------------------------------------------------

class LogicalKinds : public OperandKinds
{
};

TEST_F(LogicalKinds, Verification)
{
    CheckKinds({
        {kOpLess, "RR", kNoError},
        {kOpLess, "ZR", kNoError}, // complex operands do not make the expression complex
        {kOpEqual, "SS", kNoError},
        {kOpEqual, "BB", kNoError},
        {kOpEqual, "RS", kErrTypeMismatch},
        {kOpEqual, "BR", kErrTypeMismatch},
        {kOpEqual, "VR", kErrUndefinedVariable},
        {kOpEqual, "RU", kErrUndefinedVariable},
        {kOpEqual, "LR", kErrTypeMismatch},
        {kOpEqual, "LL", kErrTypeMismatch},
        {kOpEqual, "PP", kErrTypeMismatch},
        {kOpEqual, "R", kErrTooFewOperands},
        {kOpAnd, "BB", kNoError},
        {kOpAnd, "BR", kErrTypeMismatch},
        {kOpAnd, "VB", kErrUndefinedVariable},
        {kOpOr, "BU", kErrUndefinedVariable},
        {kOpNot, "L", kErrTypeMismatch},
        {kOpNot, "BB", kErrTooManyOperands},
    });
}

} // namespace
