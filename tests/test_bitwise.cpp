// Bitwise operators: the operations on operands truncated to long, the width
// of long (32 bits on i386, 64 on x86-64) for values beyond 32 bits,
// verification errors, and complex operands.
#include <gtest/gtest.h>

#include <climits>

#include "eval_paths.h"

namespace {

class Bitwise : public EvalPaths
{
};

} // namespace

TEST_F(Bitwise, OperationsOnTruncatedOperands)
{
    CheckRows({
        {"12 & 10", 8},
        {"12 | 10", 14},
        {"12 \\ 10", 6},
        {"12 <-> 10", -7}, // the complement of 12 xor 10
        {"12 -> 10", -5},  // NOT 12 OR 10
        {"~0", -1},
        {"~5", -6},
        {"0 -> 0", -1},
        {"-1 <-> -1", -1},
        {"7.9 & 3.2", 3},    // truncated toward zero first
        {"-1.5 & 255", 255}, // -1 is all ones
        {"-7.9 | 0", -7},
        {"x | 0", 2},        // x is 2.5
        {"2 & ~1", 2},
        {"1 | 2 & 3", 3},    // & binds tighter than |
        {"6 \\ 3 | 8", 13},
    });
}

// Operands beyond 32 bits keep their value where long has 64 bits; an operand
// outside long (beyond 32 bits on i386), or NaN, has no bits to work on and
// fails with 3100.
TEST_F(Bitwise, WidthOfLong)
{
    // The value where long has 64 bits, 3100 where it has 32.
    const auto Wide = [](double dValue) {
        return sizeof(long) == 8 ? SEvalExpected(dValue) : SEvalExpected(kErrOverflow);
    };
    const double dMin32 = -2147483648.0;
    CheckRows({
        {"(2^32 + 1) & 1", Wide(1.0)},
        {"2^31 | 0", Wide(2147483648.0)},
        {"2^31 - 1 | 0", 2147483647.0},
        {"~(2^40)", Wide(-1099511627777.0)},
        {"(2^40 + 5) \\ 2^40", Wide(5.0)},
        {"-(2^31) & -1", dMin32},
        {"-(2^31) - 0.5 | 0", dMin32},  // truncates to the most negative 32-bit value
        {"-(2^63) | 0", Wide(static_cast<double>(LONG_MIN))},
        {"2^63 | 0", kErrOverflow},
        {"1E300 | 0", kErrOverflow},
        {"0 & -1E300", kErrOverflow},
        {"~(1E308 * 10)", kErrOverflow},
        {"(1E308 * 10) - (1E308 * 10) | 0", kErrOverflow},  // NaN
        {"1 -> 2^64", kErrOverflow},
        {"2^64 <-> 1", kErrOverflow},
        {"1 \\ 2^64", kErrOverflow},
    });
}

TEST_F(Bitwise, VerificationErrors)
{
    CheckRows({
        {"true & 1", kErrTypeMismatch},
        {"1 | \"a\"", kErrTypeMismatch},
        {"~false", kErrTypeMismatch},
        {"\"a\" \\ 1", kErrTypeMismatch},
        {"undefinedname -> 1", kErrUndefinedVariable},
        {"~nothing", kErrUndefinedVariable},
    });
}

// A complex value reaching "&" at run time (the power switches the run to
// complex arithmetic) is read by its real part; the result stays real. A
// complex variable makes "|" run the whole expression complex (the length
// after it is then complex too); the exclusive or uses its real part and
// leaves the expression real.
TEST_F(Bitwise, ComplexOperands)
{
    yxSetAllowComplexResults(true);
    CheckRows({
        {"((-8)^(1/3)) & 3", 1}, // 1 + 1.732...i
        {"complex number z; z | 3; length(\"ab\")", SEvalExpected::Complex(2, 0)},
        {"complex number z; z \\ 3; length(\"ab\")", 2},
        {"complex number z; z \\ 3", 3},
    });
}
