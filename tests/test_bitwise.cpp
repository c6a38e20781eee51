// Bitwise operators through the exported functions: the operations on
// truncated operands, the width of long (32 bits on i386, 64 on x86-64) for
// values beyond 32 bits, verification errors, and complex operands.
#include <gtest/gtest.h>

#include <climits>

#include "YXErrors.h"
#include "api_cases.h"

namespace {

class Bitwise : public ApiCaseTest
{
};

struct SBitCase
{
    const char* szText;
    double dExpected;
};

void ExpectNumbers(const SBitCase* pCases, size_t nCases)
{
    for (size_t i = 0; i < nCases; i++) {
        const SBitCase& c = pCases[i];
        for (const SApiOutcome& outcome : {EvalByText(c.szText), EvalByHandle(c.szText)}) {
            EXPECT_EQ(outcome.lError, kNoError) << c.szText;
            EXPECT_EQ(outcome.cType, 'N') << c.szText;
            EXPECT_EQ(outcome.dValue, c.dExpected) << c.szText;
        }
    }
}

} // namespace

TEST_F(Bitwise, OperationsOnTruncatedOperands)
{
    const SBitCase kCases[] = {
        {"12 & 10", 8},
        {"12 | 10", 14},
        {"12 \\ 10", 6},
        {"12 <-> 10", -7},   // the complement of 12 xor 10
        {"12 -> 10", -5},    // NOT 12 OR 10
        {"~0", -1},
        {"~5", -6},
        {"0 -> 0", -1},
        {"-1 <-> -1", -1},
        {"7.9 & 3.2", 3},    // truncated toward zero first
        {"-1.5 & 255", 255}, // -1 is all ones
        {"-7.9 | 0", -7},
        {"2 & ~1", 2},
        {"1 | 2 & 3", 3},    // & binds tighter than |
        {"6 \\ 3 | 8", 13},
    };
    ExpectNumbers(kCases, sizeof kCases / sizeof kCases[0]);
}

// Operands beyond 32 bits keep their value where long has 64 bits; on i386
// they are out of range and become the most negative long.
TEST_F(Bitwise, WidthOfLong)
{
    const bool bLong64 = sizeof(long) == 8;
    const double dMin32 = -2147483648.0;
    const SBitCase kCases[] = {
        {"(2^32 + 1) & 1", bLong64 ? 1.0 : 0.0},
        {"2^31 | 0", bLong64 ? 2147483648.0 : dMin32},
        {"2^31 - 1 | 0", 2147483647.0},
        {"~(2^40)", bLong64 ? -1099511627777.0 : 2147483647.0},
        {"(2^40 + 5) \\ 2^40", bLong64 ? 5.0 : 0.0},
        {"-(2^31) & -1", dMin32},
        {"-(2^63) | 0", static_cast<double>(LONG_MIN)},
        {"2^63 | 0", static_cast<double>(LONG_MIN)}, // out of range on both
    };
    ExpectNumbers(kCases, sizeof kCases / sizeof kCases[0]);
}

TEST_F(Bitwise, VerificationErrors)
{
    const struct
    {
        const char* szText;
        long lError;
    } kCases[] = {
        {"true & 1", kErrTypeMismatch},
        {"1 | \"a\"", kErrTypeMismatch},
        {"~false", kErrTypeMismatch},
        {"\"a\" \\ 1", kErrTypeMismatch},
        {"undefinedname -> 1", kErrUndefinedVariable},
        {"~nothing", kErrUndefinedVariable},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(EvalByText(c.szText).lError, c.lError) << c.szText;
        EXPECT_EQ(EvalByHandle(c.szText).lError, c.lError) << c.szText;
    }
}

// A complex value reaching "&" at run time (the power switches the run to
// complex arithmetic) is read by its real part; the result stays real.
TEST_F(Bitwise, ComplexOperandUsesItsRealPart)
{
    yxSetAllowComplexResults(true);
    const char* szText = "((-8)^(1/3)) & 3"; // 1 + 1.732...i
    for (const SApiOutcome& outcome : {EvalByText(szText), EvalByHandle(szText)}) {
        EXPECT_EQ(outcome.lError, kNoError);
        EXPECT_EQ(outcome.cType, 'N');
        EXPECT_EQ(outcome.dValue, 1.0);
    }
}
