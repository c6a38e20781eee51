// Assignment operators: verification of operand kinds on datums, and values,
// declarations and errors through every evaluation path.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "YXAssignmentOperators.h"

#include "eval_paths.h"
#include "operand_kinds.h"

namespace {

class Assignment : public EvalPaths
{
};

SEvalExpected Text(const char* szValue) { return SEvalExpected::String(szValue); }
SEvalExpected Boolean(bool bValue) { return SEvalExpected::Boolean(bValue); }

TEST_F(Assignment, ChainedAndCompound)
{
    CheckRows({
        {"a = b = 3; a + b", 6.0},
        {"n = 5; (n += 2) * 10", 70.0},
        {"n = 5; n -= 7; n", -2.0},
        {"n = 5; n *= 3; n", 15.0},
        {"n = 5; n /= 4; n", 1.25},
        {"n = -7; n %= 3", -1.0},
        {"n = 7.9; n %= 2.5", 1.0},
        {"n = 7; n %= -1", 0.0},
        {"x = 1; x", 1.0},
        {"s = t = \"q\"; s", Text("q")},
    });
}

// The first assignment of a name declares it with the source's type.
TEST_F(Assignment, Declarations)
{
    CheckRows({
        {"n = 5; n", 5.0},
        {"s = \"abc\"; s", Text("abc")},
        {"p = 1 < 2; p", Boolean(true)},
        {"a = u", kErrTooManySubstitutions},  // a name never defined as source
        // the keyword leaves no target for "="; its reverted text "g global=5" does not convert
        {"global g = 5; g", 5.0, true},
        {"number a[3]; a[1] = 5; a[1] + a[0]", 5.0},
        {"a[2] = 1", kErrNotLValue},  // an element of a name never declared
        {"s = \"ab\"; t = s; t $+= \"c\"; s", Text("ab")},
        // the source's type is settled before the name is declared: a "+" of
        // texts is a concatenation, so the new name is a string
        {"s = \"abc\" + \"def\"; s", Text("abcdef")},
        {"s = \"ab\" + \"c\" + \"d\"; length(s)", 4.0},
        {"s = left(\"abcdef\", 2) + \"x\"; t = s + s; t", Text("abxabx")},
        {"s = \"a\" + 1", kErrTypeMismatch},
    });
}

// Each assignment is verified as it is read, after every statement before it;
// long runs of statements that retype and substitute (a string "+" becomes
// concatenation) give what the statements say.
TEST_F(Assignment, ManyStatementsVerifiedAsRead)
{
    std::string sSum = "x = 0";
    std::string sText = "s = \"\"";
    std::string sExpected;
    for (int k = 1; k <= 300; ++k)
        sSum += "; x = x + " + std::to_string(k);
    for (int k = 0; k < 40; ++k) {
        const char c = static_cast<char>('a' + k % 26);
        sText += std::string("; s = s + \"") + c + "\"";
        sExpected += c;
    }
    sSum += "; x";
    sText += "; s";
    CheckRows({
        {sSum.c_str(), 45150.0},
        {sText.c_str(), Text(sExpected.c_str())},
        {(sSum + "; x = \"a\"").c_str(), kErrTypeMismatch},
    });
}

TEST_F(Assignment, Errors)
{
    CheckRows({
        {"5 = 3", kErrNotLValue},
        {"\"a\" = \"b\"", kErrNotLValue},
        {"5 += 1", kErrNotLValue},
        {"\"a\" += \"b\"", kErrNotLValue},
        {"a = 1; a = \"s\"", kErrTypeMismatch},
        {"s = \"a\"; s = 1", kErrTypeMismatch},
        {"p = true; p = 1", kErrTypeMismatch},
        {"a = 1; a = true", kErrTypeMismatch},
        {"n += 1", kErrNotNumber},  // compound operators never declare
        {"n -= 1", kErrNotNumber},
        {"s = \"a\"; s -= 1", kErrNotNumber},
        {"s = \"a\"; s += 1", kErrNotNumber},
        {"p = true; p *= 2", kErrNotNumber},
        {"a = 1; a *= \"b\"", kErrNotNumber},
        {"a = 1; a += \"b\"", kErrTypeMismatch},  // becomes $+=, which takes strings only
        {"n += \"b\"", kErrUndefinedVariable},
        {"a = 3; a /= 0", kErrDivisionByZero},
        {"a = 3; a %= 0.5", kErrDivisionByZero},
        // A result is no target: the text fails when built, before anything runs.
        {"x = 3; (x + 1) = 5", kErrNotLValue},
        {"x = 3; (2 + 1) += 1", kErrNotLValue},
        {"x = 3; (x = 4) += 1", kErrNotLValue},
        {"x = 3; y = 1; y <=> (x * 2)", kErrNotLValue},
        {"x = 3; x! -= 1", kErrAddOperatorFailed},
        {"x = 2; (x) = 5; x", 5},  // brackets around a name keep the name
        {"number a[2]; a[1] = 4; a[1] += 1", 5},
    });
}

// An assignment declares in the default scope, also after a scope keyword:
// g is no global variable afterwards.
TEST_F(Assignment, ScopeKeywordDoesNotScopeAssignment)
{
    EXPECT_EQ(yxEvalExpStrToNum("global g = 5; g"), 5.0);
    yxEvalExpStr("g + 1");
    EXPECT_EQ(yxGetLastErrorID(), kErrUndefinedVariable);
}

// A failing step changes nothing: x keeps its value after each failure.
TEST_F(Assignment, FailureLeavesTarget)
{
    for (const char* szText : {"x /= 0", "x %= 0.5", "x += \"s\""}) {
        yxEvalExpStr(szText);
        EXPECT_NE(yxGetLastErrorID(), 0) << szText;
        EXPECT_EQ(yxEvalExpStrToNum("x"), 2.5) << szText;
    }
}

TEST_F(Assignment, Strings)
{
    const std::string sFull = "s = \"" + std::string(200, 'a') + "\"; s $+= \"" + std::string(55, 'b') + "\"";
    const std::string sOver = "s = \"" + std::string(200, 'a') + "\"; s $+= \"" + std::string(56, 'b') + "\"";
    const std::string sExpected = std::string(200, 'a') + std::string(55, 'b');
    CheckRows({
        {"s = \"ab\"; s += \"cd\"; s", Text("abcd")},
        {"s = \"ab\"; s $+= \"cd\"", Text("abcd")},
        {"s = \"ab\"; s $+= s", Text("abab")},
        {"\"ab\" $+= \"c\"", Text("abc")},
        {sFull.c_str(), Text(sExpected.c_str())},
        {sOver.c_str(), kErrOverflow},
        {"string c[10]; c = \"abcdef\"; c $+= \"ghi\"", Text("abcdefghi")},
        {"string c[10]; c = \"abcdef\"; c $+= \"ghij\"", kErrOverflow},
    });
}

// "=" passes texts through its result, which holds 255 characters: a longer
// text fails with 3100 and changes nothing, however large the target.
TEST_F(Assignment, AssignRefusesTextsItCannotHold)
{
    const std::string s255(255, 'a');
    ASSERT_NE(yxCreateStrVar('G', "b", 500, std::string(300, 'b').c_str()), 0ULL);
    ASSERT_NE(yxCreateStrVar('G', "c", 500, "old"), 0ULL);
    ASSERT_NE(yxCreateStrVar('G', "d", 256, s255.c_str()), 0ULL);
    yxEvalExpStr("c = b");
    EXPECT_EQ(yxGetLastErrorID(), kErrOverflow);
    EXPECT_STREQ(yxGetStrVarValue('G', "c"), "old");
    EXPECT_EQ(std::strlen(yxGetStrVarValue('G', "b")), 300u);
    CheckRows({
        {"c = b", kErrOverflow},
        {"c = d; length(c)", 255},
        {"b $+= \"x\"", kErrOverflow},  // b holds it, the result does not
    });
}

// "$+=" changes a string literal in place, so a kept expression that appends
// to a literal sees its own earlier appends.
TEST_F(Assignment, AppendToLiteralPersists)
{
    const unsigned long long ullHandle = yxParseExp("\"ab\" $+= \"c\"");
    ASSERT_NE(ullHandle, 0ULL);
    EXPECT_STREQ(yxEvalExpHndlToStr(ullHandle), "abc");
    EXPECT_STREQ(yxEvalExpHndlToStr(ullHandle), "abcc");
    yxDeleteExp(ullHandle);
}

TEST_F(Assignment, Exchange)
{
    CheckRows({
        {"a = 1; b = 2; a <=> b; a * 10 + b", 21.0},
        {"s = \"x\"; t = \"yz\"; s <=> t", Text("yz")},
        {"s = \"x\"; t = \"yz\"; s <=> t; t", Text("x")},
        {"p = true; q = false; p <=> q; p", Boolean(false)},
        {"a = 1; p = true; a <=> p", kErrTypeMismatch},
        {"a = 1; s = \"s\"; a <=> s", kErrTypeMismatch},
        {"a = 1; a <=> u", kErrTypeMismatch}, // a source never defined
        {"a = 1; a <=> 5", kErrNotLValue},
        // each side is cut to its own capacity
        {"string c[4]; s = \"abcdef\"; s <=> c; c", Text("abc")},
        {"string c[4]; c = \"xy\"; s = \"abcdef\"; s <=> c; s", Text("xy")},
    });
}

// In complex evaluation a complex source makes the target complex (also
// when it turns complex only at run time, as sqrt(-4) does); a real target of
// a real operation stays real; a real source clears a complex target's
// imaginary part.
TEST_F(Assignment, ComplexValues)
{
    yxSetAllowComplexResults(true);
    CheckRows({
        {"a = 3; a = sqrt(-4); a", SEvalExpected::Complex(0.0, 2.0)},
        {"z = (1 |_ 1); z = 5; z", SEvalExpected::Complex(5.0, 0.0)},
        {"z = sqrt(-4); a = z; a = 5; a", SEvalExpected::Complex(5.0, 0.0)},
        {"a = 2; a *= (0 |_ 1); a", SEvalExpected::Complex(0.0, 2.0)},
        {"a = 2; a *= 2; z = (0 |_ 1); a", 4.0},
        {"w = 3; w += (0 |_ 1); w", SEvalExpected::Complex(3.0, 1.0)},
        {"z = (1 |_ 1); z -= (0 |_ 3); z", SEvalExpected::Complex(1.0, -2.0)},
        {"z = (1 |_ 1); z %= 2; z", SEvalExpected::Complex(1.0, 1.0)},
        {"z = (1 |_ 1); z /= 0", kErrDivisionByZero},
        {"z = (1 |_ 1); z /= (0 |_ 0)", kErrDivisionByZero},
        {"z = sqrt(-4); a = 3; a <=> z; a", SEvalExpected::Complex(0.0, 2.0)},
        {"z = sqrt(-4); a = 3; a <=> z; z", SEvalExpected::Complex(3.0, 0.0)},
        {"z = (1 |_ 1); n = 1; n <=> z", kErrTypeMismatch},
    });
}

// A complex divisor fails only when both parts are exactly 0; a tiny real
// divisor divides (its modulus is not formed from squares).
TEST_F(Assignment, ComplexDivisionByTinyNumber)
{
    yxSetAllowComplexResults(true);
    double dImag = 0.0;
    const double dReal = yxEvalExpStrToComp("x = (1 |_ 1); x /= 1E-170; x", &dImag);
    EXPECT_EQ(yxGetLastErrorID(), 0);
    EXPECT_NEAR(dReal, 1E170, 1E156);
    EXPECT_NEAR(dImag, 1E170, 1E156);
}

// ---- Operand kinds on datums --------------------------------------------------

class AssignmentKinds : public OperandKinds
{
};

// A void operand is 3060; a label, a string held by pointer or an int is
// 3090: no step ever reads a double from their narrower storage.
TEST_F(AssignmentKinds, Verification)
{
    CheckKinds({
        {kOpAssign, "RR", kNoError},
        {kOpAssign, "RZ", kComplexOperandFound},
        {kOpAssign, "SS", kNoError},
        {kOpAssign, "UR", kNoError},
        {kOpAssign, "RU", kSkipAndReverify},
        {kOpAssign, "KR", kErrNotLValue},
        {kOpAssign, "DR", kErrNotLValue},
        {kOpAssign, "VR", kErrUndefinedVariable},
        {kOpAssign, "RV", kErrUndefinedVariable},
        {kOpAssign, "LR", kErrTypeMismatch},
        {kOpAssign, "RL", kErrTypeMismatch},
        {kOpAssign, "IR", kErrTypeMismatch},
        {kOpAssign, "SP", kErrTypeMismatch},
        {kOpAssign, "PS", kErrTypeMismatch},
        {kOpAssign, "R", kErrTooFewOperands, 2},
        {kOpAssign, "", kErrUndefinedVariable, 2},
        {kOpAddAssign, "RR", kNoError},
        {kOpAddAssign, "ZR", kComplexOperandFound},
        {kOpAddAssign, "RS", kUseSubstituteOperator},
        {kOpAddAssign, "SR", kErrNotNumber},
        {kOpAddAssign, "UR", kErrNotNumber},
        {kOpAddAssign, "VR", kErrUndefinedVariable},
        {kOpAddAssign, "RV", kErrUndefinedVariable},
        {kOpAddAssign, "LR", kErrTypeMismatch},
        {kOpAddAssign, "RL", kErrTypeMismatch},
        {kOpSubtractAssign, "RS", kErrNotNumber},
        {kOpExchange, "RR", kNoError},
        {kOpExchange, "RZ", kErrTypeMismatch},
        {kOpExchange, "RU", kErrTypeMismatch},
        {kOpExchange, "RK", kErrNotLValue},
        {kOpExchange, "LL", kErrTypeMismatch},
        {kOpConcatAssign, "SS", kNoError},
        {kOpConcatAssign, "SR", kErrTypeMismatch},
        {kOpConcatAssign, "PS", kErrTypeMismatch},
        {kOpConcatAssign, "VS", kErrUndefinedVariable},
    });
}

} // namespace
