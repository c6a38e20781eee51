// Flow-control operators through every evaluation path: branches, the three
// loops, select, goto and label, leaving the program, and the error keywords
// with the context's last error and error callback.
#include <gtest/gtest.h>

#include <string>

#include "YXFlowControlOperators.h"

#include "eval_paths.h"
#include "operand_kinds.h"

namespace {

class Flow : public EvalPaths
{
};

// A run that ends without a result datum ("exit").
SEvalExpected NoResult()
{
    SEvalExpected expected(kNoError);
    expected.cType = 'X';
    return expected;
}

SEvalExpected Error(long lError)
{
    return SEvalExpected(static_cast<EYXError>(lError));
}

TEST_F(Flow, Branches)
{
    CheckRows({
        {"n = 4; if (n > 3) then m = 1; else m = 2; end; m", 1.0},
        {"n = 2; if (n > 3) then m = 1; else m = 2; end; m", 2.0},
        {"n = 2; m = 0; if (n > 3) then m = 1; end; m", 0.0},
        {"n = 2; unless (n > 3) then m = 1; else m = 2; end; m", 1.0},
        {"n = 5; unless (n > 3) then m = 1; else m = 2; end; m", 2.0},
        {"if (1) then m = 1; end", kErrNotBoolean},
        {"if (q) then m = 1; end", kErrNotBoolean},
        {"n = 1; if (n > 0) then m = 1; then m = 2; end", kErrInvocationFailed},
    });
}

TEST_F(Flow, Loops)
{
    CheckRows({
        {"n = 0; while (n < 10) do n++; next; n", 10.0},
        {"n = 5; while (n < 3) do n = 100; next; n", 5.0},
        {"n = 0; until (n >= 0) do n = n + 1; next; n", 1.0}, // the body runs once
        {"n = 0; until (n >= 5) do n = n + 1; next; n", 5.0},
        {"n = 0; always do n++; if (n == 7) then break; end next; n", 7.0},
        {"while (1) do next", kErrNotBoolean},
        {"n = 1; next", kErrInvocationFailed},
        {"n = 1; end", kErrInvocationFailed},
        {"i = 0; while (i < 1000000) do i++; next; i", 1000000.0},
    });
}

TEST_F(Flow, NestedLoopsBreakContinue)
{
    CheckRows({
        {"t = 0; i = 0; while (i < 3) do i++; j = 0; while (j < 4) do j++; t = t + 1; next; next; t", 12.0},
        {"t = 0; i = 0; while (i < 3) do i++; always do t = t + 1; break; next; next; t", 3.0},
        {"i = 0; s = 0; while (i < 5) do i++; if (i == 3) then continue; end s = s + i; next; s", 12.0},
        {"i = 0; s = 0; until (i >= 5) do i++; if (i == 3) then continue; end s = s + i; next; s", 12.0},
        {"break", kErrInvocationFailed},
        {"n = 1; select n case 1: continue; end", kErrInvocationFailed},
    });
}

TEST_F(Flow, Select)
{
    CheckRows({
        {"n = 2; select n case 1: m = 10; break; case 2: m = 20; break; default: m = 30; end; m", 20.0},
        {"n = 9; select n case 1: m = 10; break; case 2: m = 20; break; default: m = 30; end; m", 30.0},
        {"n = 9; m = 0; select n case 1: m = 10; break; end; m", 0.0},
        // a default between cases runs only after every case failed
        {"n = 3; select n case 1: m = 10; break; default: m = 30; break; case 3: m = 3; break; end; m", 3.0},
        {"n = 9; select n case 1: m = 10; break; default: m = 30; break; case 3: m = 3; break; end; m", 30.0},
        // without break the later bodies run too, the default's included
        {"n = 1; m = 0; select n case 1: m = m + 1; case 2: m = m + 10; default: m = m + 100; end; m", 111.0},
        // A break before any case leaves the untested case behind: the default
        // is still entered once, and the run ends.
        {"n = 2; m = 0; select n break; case 2: m = 20; default: m = m + 30; end; m", 30.0},
        {"n = 2; when n is 1: m = 10; break; is 2: m = 20; break; otherwise: m = 30; end; m", 20.0},
        {"n = 7; when n is 1: m = 10; break; otherwise: m = 30; end; m", 30.0},
        {"n = 1; m = 0; select n case \"1\": m = 5; end; m", 0.0},  // another class never matches
        {"s = \"b\"; select s case \"a\": m = 1; break; case \"b\": m = 2; break; end; m", 2.0},
        // a case value computed by operators is computed on every path
        {"k = 1; n = 2; select n case 0: m = 5; break; case (k + 1): m = 7; break; default: m = 8; end; m", 7.0},
        // a select entered again starts with fresh state
        {"i = 0; t = 0; while (i < 3) do i++; select i case 2: t = t + 10; break; default: t = t + 1; end; next; t",
         12.0},
        {"n = 1; select n default: m = 1; default: m = 2; end", kErrInvocationFailed},
    });
}

// A keyword takes only the operand right after it: a sign, a prefix
// operator or "not" after it ends it without an operand (3190), the same as
// the first statement after then as at the top level; in brackets the value
// is whole.
TEST_F(Flow, KeywordBeforeASignedValue)
{
    ASSERT_EQ(yxDefineExpOp('G', "ng", "prefix", "number", "number a", nullptr, "-a"), kNoError);
    const char* const kBlocks[] = {
        "select (x) case -1: return (5); end",
        "when (x) is -1: return (5); end",
        "select (x) case ~0: return (5); end",
        "select (x) case ng -1: return (5); end",
        "select -x case -1: return (5); end",
        "select (x) case not x: return (5); end",
        "return -1",
        "return ng 1",
        "seterror -5",
        "return sin(30)",
        "return max(1, 2)",
    };
    for (const char* szBlock : kBlocks) {
        const std::string sBlock = szBlock;
        CheckRows({
            {("x = -1; " + sBlock + "; 6").c_str(), kErrTooFewOperands},
            {("x = -1; if (1 > 0) then " + sBlock + "; end; 6").c_str(), kErrTooFewOperands},
            {("x = -1; unless (1 < 0) then " + sBlock + "; end; 6").c_str(), kErrTooFewOperands},
        });
    }
    CheckRows({
        {"x = -1; if (1 > 0) then select (x) case (-1): return (5); end; end; 6", 5.0},
        {"x = -1; if (1 > 0) then when (x) is (ng 1): return (5); end; end; 6", 5.0},
        {"x = -1; if (1 > 0) then select (-x) case (1): return (5); end; end; 6", 5.0},
        {"if (1 > 0) then return (-1); end; 6", -1.0},
    });
}

TEST_F(Flow, GotoAndLabel)
{
    CheckRows({
        {"n = 0; goto skip; n = 5; label skip; n", 0.0},
        {"n = 0; label top; n = n + 1; if (n < 5) then goto top; end; n", 5.0},
        {"n = 3; goto n", kErrUndefinedLabel},
        {"goto nowhere", kErrUndefinedLabel},
    });
}

// return ends the run with its operand; exit ends it without a result, even
// when an operand follows; a return needs a value.
TEST_F(Flow, ReturnAndExit)
{
    CheckRows({
        {"return 5", 5.0},
        {"return \"s\"", SEvalExpected::String("s")},
        {"n = 0; while (n < 10) do n++; if (n == 4) then return (n * 10); end next; n", 40.0},
        {"n = 4; return n * 10", 4.0}, // return takes the next operand only
        {"exit", NoResult()},
        {"exit; 5", NoResult()},
        {"n = 0; while (n < 10) do n++; if (n == 4) then exit; end next; n", NoResult()},
        {"return", kErrAddOperatorFailed},
    });
}

// seterror stops a real run with its id, negative ids included; 0 and
// clearerror change nothing; 1000 is a normal exit. Without brackets
// "seterror -5" is seterror without an operand followed by -5 (3190).
TEST_F(Flow, SetError)
{
    CheckRows({
        {"seterror 12345", Error(12345)},
        {"seterror (-5)", Error(-5)},
        {"seterror 5; 4", Error(5)},
        {"seterror 0; 4", 4.0},
        {"clearerror; 4", 4.0},
        {"seterror 12345.9", Error(12345)},
        {"seterror 1000", NoResult()},
        // 1000 stops where exit would: no later step runs or gives the result.
        {"seterror (1000); 7", NoResult()},
        {"n = 1; seterror (1000); n = 2", NoResult()},
        {"n = 0; while (n < 10) do n++; if (n == 4) then seterror (1000); end next; n", NoResult()},
        {"seterror -5", kErrTooFewOperands},
        {"seterror \"a\"", kErrNotNumber},
        {"seterror (1 > 0)", kErrNotNumber},
        {"seterror q", kErrUndefinedVariable},
        {"seterror 200; 4", kErrResultIsComplex},
    });
}

// Flow control runs the same in complex evaluation, except that the run goes
// on after a seterror below 1000.
TEST_F(Flow, ComplexEvaluation)
{
    yxSetForceComplexResults();
    CheckRows({
        {"n = 0; while (n < 10) do n++; next; n", 10.0},
        {"n = 2; select n case 1: m = 10; break; case 2: m = 20; end; m", 20.0},
        {"seterror (-5); m = 4; m", 4.0},
        {"seterror (-5)", Error(-5)},  // the last step's code ends the run
        {"seterror 12345; 4", Error(12345)},
        {"seterror (1000); 4", NoResult()},
    });
}

int nCallbackCalls = 0;
long lCallbackError = 0;
void CountError(long lError)
{
    ++nCallbackCalls;
    lCallbackError = lError;
}

// The context's last error and the error callback see the id seterror gave,
// negative or not, and the previous result stays.
TEST_F(Flow, SetErrorReachesHost)
{
    ASSERT_TRUE(yxSetErrorCallback(CountError));
    nCallbackCalls = 0;
    ASSERT_EQ(yxEvalExpStr("7"), 'N');
    const struct
    {
        const char* szText;
        long lError;
    } kCases[] = {{"seterror (-5)", -5}, {"seterror 12345", 12345}, {"seterror (10000 + 7)", 10007}};
    for (const auto& c : kCases) {
        EXPECT_EQ(yxEvalExpStr(c.szText), 'N') << c.szText;
        EXPECT_EQ(yxGetLastErrorID(), c.lError) << c.szText;
        EXPECT_EQ(lCallbackError, c.lError) << c.szText;
        EXPECT_EQ(yxGetLastNumResult(), 7.0) << c.szText;
        const unsigned long long ullHandle = yxParseExp(c.szText);
        ASSERT_NE(ullHandle, 0ULL) << c.szText;
        EXPECT_EQ(yxEvalExpHndlToNum(ullHandle), 7.0) << c.szText;
        EXPECT_EQ(yxGetLastErrorID(), c.lError) << c.szText;
        EXPECT_EQ(lCallbackError, c.lError) << c.szText;
        yxDeleteExp(ullHandle);
    }
    EXPECT_EQ(nCallbackCalls, 6);
}

// A kept expression gives the same outcome on every run: loop and select
// state, computed case values and declared variables start afresh.
TEST_F(Flow, KeptExpressionRunsAgain)
{
    const char* const kTexts[] = {
        "n = 0; while (n < 10) do n++; next; n",
        "n = 0; until (n >= 0) do n = n + 1; next; n",
        "k = 1; n = 2; select n case 0: m = 5; break; case (k + 1): m = 7; break; default: m = 8; end; m",
        "k = 1; n = 3; select n case (k + 1): m = 7; break; case (k + 2): m = 9; break; default: m = 8; end; m",
        "n = 9; select n case 1: m = 10; break; default: m = 30; break; case 3: m = 3; break; end; m",
        "n = 0; label top; n = n + 1; if (n < 5) then goto top; end; n",
        "n = 0; while (n < 10) do n++; if (n == 4) then return (n * 10); end next; n",
        "exit; 5",
        "seterror (-5)",
    };
    for (const char* szText : kTexts) {
        const unsigned long long ullHandle = yxParseExp(szText);
        ASSERT_NE(ullHandle, 0ULL) << szText;
        const std::string sFirst = yxEvalExpHndlToStr(ullHandle);
        const long lFirstError = yxGetLastErrorID();
        const char cFirstType = yxGetLastResultType();
        EXPECT_EQ(yxEvalExpHndlToStr(ullHandle), sFirst) << szText;
        EXPECT_EQ(yxGetLastErrorID(), lFirstError) << szText;
        EXPECT_EQ(yxGetLastResultType(), cFirstType) << szText;
        yxDeleteExp(ullHandle);
    }
}

// ---- Operand kinds on datums --------------------------------------------------

class FlowKinds : public OperandKinds
{
};

// Conditions are booleans; seterror takes only numbers held as doubles.
TEST_F(FlowKinds, Verification)
{
    CheckKinds({
        {kKwIf, "B", kNoError},
        {kKwIf, "R", kErrNotBoolean},
        {kKwDo, "U", kErrNotBoolean},
        {kKwSetError, "R", kNoError},
        {kKwSetError, "Z", kNoError},
        {kKwSetError, "S", kErrNotNumber},
        {kKwSetError, "L", kErrNotNumber},
        {kKwSetError, "I", kErrNotNumber},
        {kKwSetError, "V", kErrUndefinedVariable},
        {kKwSetError, "", kErrTooFewOperands, 1},
        {kKwCase, "S", kNoError},
        {kKwReturn, "B", kNoError},
        {kKwExit, "R", kErrTooManyOperands},
    });
}

} // namespace
