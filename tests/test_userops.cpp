// User-defined operators through the exported functions: operators defined
// from text, from a file and as host callbacks, their parameters and
// precedence, the callback accessors, scopes, deletion, the definition
// errors, recursion and its depth limit.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <pthread.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "YXErrors.h"
#include "YXExternalOperators.h"
#include "eval_paths.h"
#include "YXOperatorIDs.h"
#include "YXYaxenAPI.h"

namespace
{
// The annotated listing of the first operator the process defines, taken
// before any test runs.
std::string sFirstListing;

class CFirstOperatorEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        yxLoadYaxen();
        yxInitialize();
        if (yxDefineExpOp('G', "firstop", "prefix", "number", "number x", nullptr, "x+1") == 0)
            sFirstListing = yxAnnotateExp("firstop(1)");
        yxDeleteOp('G', "firstop");
    }
};
const ::testing::Environment* const pFirstOperatorEnvironment =
    ::testing::AddGlobalTestEnvironment(new CFirstOperatorEnvironment);

// Host callbacks -------------------------------------------------------------------------

// Division that reports its own error id for a zero divisor.
constexpr long kErrHostDivideByZero = kFirstHostErrorID + 1;
long Divide(unsigned long long ullHandle)
{
    const double dDivisor = yxGetNumParm(ullHandle, 1);
    if (dDivisor == 0.0)
        return kErrHostDivideByZero;
    return yxSetNumResult(ullHandle, yxGetNumParm(ullHandle, 0) / dDivisor);
}

// The result is the number of operands.
long CountOperands(unsigned long long ullHandle)
{
    return yxSetNumResult(ullHandle, static_cast<double>(yxGetParmCount(ullHandle)));
}

// What a callback saw while it ran.
struct SSeen
{
    unsigned long long ullHandle = 0;
    std::string sSignature;
    std::string sTypes;
    long lErrorAfterTypeBeyond = 0;
    double dNum0 = -1, dImag0 = -1, dReal1 = -1, dImag1 = -1;
    char cTypeAfterImag0 = '?';
    std::string sText2;
    bool bBool3 = false;
    double dNumOfString = -1;
    long lErrorNumOfString = 0;
    bool bBoolOfNumber = true;
    long lErrorBoolOfNumber = 0;
    bool bStringOfNumberIsNull = false;
    double dNumBeyond = -1;
    long lErrorNumBeyond = 0;
    long lSetBool = -1, lSetStr = -1, lSetNum = -1, lSetImag = -1;
};
SSeen sSeen;

// Reads four operands (a number, a complex number, a string and a boolean)
// every way, then stores 5 + 1i into a result declared a number.
long Probe(unsigned long long h)
{
    sSeen.ullHandle = h;
    const char* szSignature = yxGetParmSig(h);
    sSeen.sSignature = szSignature != nullptr ? szSignature : "(null)";
    sSeen.sTypes.clear();
    for (long i = 0; i < yxGetParmCount(h); ++i)
        sSeen.sTypes += yxGetParmType(h, i);
    yxClearLastError();
    sSeen.sTypes += yxGetParmType(h, yxGetParmCount(h));
    sSeen.lErrorAfterTypeBeyond = yxGetLastErrorID();
    sSeen.dNum0 = yxGetNumParm(h, 0);
    sSeen.dImag0 = yxGetImagParm(h, 0);
    sSeen.cTypeAfterImag0 = yxGetParmType(h, 0);
    sSeen.dReal1 = yxGetRealParm(h, 1);
    sSeen.dImag1 = yxGetImagParm(h, 1);
    const char* szText = yxGetStrParm(h, 2);
    sSeen.sText2 = szText != nullptr ? szText : "(null)";
    sSeen.bBool3 = yxGetBoolParm(h, 3);
    yxClearLastError();
    sSeen.dNumOfString = yxGetNumParm(h, 2);
    sSeen.lErrorNumOfString = yxGetLastErrorID();
    yxClearLastError();
    sSeen.bBoolOfNumber = yxGetBoolParm(h, 0);
    sSeen.lErrorBoolOfNumber = yxGetLastErrorID();
    sSeen.bStringOfNumberIsNull = yxGetStrParm(h, 0) == nullptr;
    yxClearLastError();
    sSeen.dNumBeyond = yxGetNumParm(h, 4);
    sSeen.lErrorNumBeyond = yxGetLastErrorID();
    sSeen.lSetBool = yxSetBoolResult(h, true);
    sSeen.lSetStr = yxSetStrResult(h, "no");
    sSeen.lSetNum = yxSetNumResult(h, 5.0);
    sSeen.lSetImag = yxSetImagResult(h, 1.0);
    return 0;
}

// "hello, " and the string operand; a null text for the operand "null".
long Greet(unsigned long long h)
{
    const char* szWho = yxGetStrParm(h, 0);
    if (szWho != nullptr && std::strcmp(szWho, "null") == 0)
        return yxSetStrResult(h, nullptr);
    return yxSetStrResult(h, (std::string("hello, ") + (szWho != nullptr ? szWho : "?")).c_str());
}

// A text of as many 'x' as the operand says.
long Repeat(unsigned long long h)
{
    return yxSetStrResult(h, std::string(static_cast<size_t>(yxGetNumParm(h, 0)), 'x').c_str());
}

long IsBig(unsigned long long h)
{
    return yxSetBoolResult(h, yxGetNumParm(h, 0) > 100.0);
}

// Tries to write numbers and text into a void result.
long lVoidSetNum = -1, lVoidSetStr = -1;
long Nothing(unsigned long long h)
{
    lVoidSetNum = yxSetNumResult(h, 1.0);
    lVoidSetStr = yxSetStrResult(h, "x");
    return 0;
}

// Records the largest operand it was given; the result is that operand.
double dDeepest = 0.0;
long Deepest(unsigned long long h)
{
    const double dValue = yxGetNumParm(h, 0);
    if (dValue > dDeepest)
        dDeepest = dValue;
    return yxSetNumResult(h, dValue);
}

// Called with the operand on every run of "meddle" before it sets its result
// (the operand plus one); stands for a host that calls back into the engine.
std::function<void(double)> fMeddle;
long Meddle(unsigned long long h)
{
    const double dValue = yxGetNumParm(h, 0);
    if (fMeddle)
        fMeddle(dValue);
    return yxSetNumResult(h, dValue + 1.0);
}

// Each test runs in a private context of its own.
class UserOps : public ::testing::Test
{
protected:
    void SetUp() override
    {
        yxReset();
        yxClearContext();
        ASSERT_NE(yxCreatePrivateContext("Ops"), 0ULL);
        ASSERT_NE(yxSetContext("Ops", false), 0ULL);
    }
    void TearDown() override { yxReset(); }

    // Evaluates a text, expecting success.
    static double Eval(const char* szText)
    {
        const double dValue = yxEvalExpStrToNum(szText);
        EXPECT_EQ(yxGetLastErrorID(), kNoError) << szText;
        return dValue;
    }

    static std::string TempPath(const char* szName)
    {
        return std::string(testing::TempDir()) + "yx_userops_" + std::to_string(getpid()) + "_" + szName;
    }

    static std::string WriteFile(const char* szName, const std::string& sText)
    {
        const std::string sPath = TempPath(szName);
        FILE* pFile = std::fopen(sPath.c_str(), "wb");
        EXPECT_NE(pFile, nullptr);
        if (pFile != nullptr)
        {
            std::fwrite(sText.data(), 1, sText.size(), pFile);
            std::fclose(pFile);
        }
        return sPath;
    }
};

} // namespace

TEST(UserOpsIds, FirstUserOperatorIdIs10000)
{
    EXPECT_NE(sFirstListing.find("!10000.1\tfirstop"), std::string::npos) << sFirstListing;
}

// Expression operators of every fix type, with and without parameters.
TEST_F(UserOps, DefineFromText)
{
    const struct
    {
        const char* szName;
        const char* szFix;
        const char* szParameters;
        const char* szBody;
        const char* szUse;
        double dExpected;
    } kCases[] = {
        {"zfunc", "prefix", "number first, number second", "first^second", "zfunc(2, 3)", 8.0},
        {"avg", "infix", "number a, number b", "(a+b)/2", "4 avg 6", 5.0},
        {"half", "postfix", "number x", "x/2", "9 half", 4.5},
        {"answer", "nofix", nullptr, "6*7", "answer", 42.0},
        {"seven", "nofix", "", "7", "seven", 7.0},
        // a nofix operator stands where a constant does, "!" included
        {"three", "nofix", nullptr, "3", "three! + 2 * three - (three)", 9.0},
        {"sum3", "prefix", "number x1, number x_2, number _3,", "x1 + x_2*10 + _3*100", "sum3(1, 2, 3)", 321.0},
        // A factorial takes a call of the operator whole, or only the operand before it.
        {"inc", "prefix", "number x", "x+1", "inc(2)! * 10 + inc 2!", 60.0 + 3.0},
    };
    for (const auto& c : kCases)
    {
        ASSERT_EQ(yxDefineExpOp('G', c.szName, c.szFix, "number", c.szParameters, "*", c.szBody), kNoError)
            << c.szName;
        EXPECT_EQ(yxGetLastErrorID(), kNoError);
        EXPECT_DOUBLE_EQ(Eval(c.szUse), c.dExpected) << c.szUse;
        const unsigned long long ullKept = yxParseExp(c.szUse);
        ASSERT_NE(ullKept, 0ULL) << c.szUse;
        EXPECT_DOUBLE_EQ(yxEvalExpHndlToNum(ullKept), c.dExpected) << c.szUse;
        EXPECT_DOUBLE_EQ(yxEvalExpHndlToNum(ullKept), c.dExpected) << c.szUse;
    }
    // Operands of the wrong count or type are refused when the text is built.
    EXPECT_EQ(yxEvalExpStr("zfunc(2)"), 'N');
    EXPECT_EQ(yxGetLastErrorID(), kErrTooFewOperands);
    EXPECT_EQ(yxEvalExpStr("zfunc(2, \"x\")"), 'N');
    EXPECT_EQ(yxGetLastErrorID(), kErrTypeMismatch);
}

// A nofix operator follows the constants' rule: with implied multiplication
// an operand, a constant or a prefix operator right after it multiplies, a
// bracket is refused (2030), and a type word takes neither as the name it
// declares. One named like a built-in function hides it until deleted. Each
// row runs one-shot, kept (three runs) and from its reverted text.
TEST_F(UserOps, NofixOperatorsFollowTheRuleOfConstants)
{
    ASSERT_EQ(yxDefineExpOp('G', "three", "nofix", "number", nullptr, nullptr, "3"), kNoError);
    ASSERT_EQ(yxDefineExpOp('G', "dbl", "prefix", "number", "number a", nullptr, "a * 2"), kNoError);
    ASSERT_NE(yxCreateNumVar('G', "x", 2.0), 0ULL);
    const struct
    {
        const char* szText;
        double dValue;
        long lError;
    } kRows[] = {
        {"three 2", 6, 0},
        {"pi 2", 2 * M_PI, 0},
        {"three x", 6, 0},
        {"x three", 6, 0},
        {"three three", 9, 0},
        {"three pi", 3 * M_PI, 0},
        {"pi three", 3 * M_PI, 0},
        {"three dbl 2", 12, 0},
        {"three! 2", 0, kErrAddOperatorFailed},
        {"three (2)", 0, kErrAddOperatorFailed},
        {"pi (2)", 0, kErrAddOperatorFailed},
        {"number three", 0, kErrAddOperatorFailed},
        {"number pi", 0, kErrAddOperatorFailed},
        {"string euler", 0, kErrAddOperatorFailed},
        {"boolean true", 0, kErrAddOperatorFailed},
        {"global number last", 0, kErrAddOperatorFailed},
        {"number sin", 0, kErrAddOperatorFailed},
    };
    const auto check = [](const char* szText, double dValue, long lError) {
        SCOPED_TRACE(szText);
        yxEvalExpStr("0");
        const double dOneShot = yxEvalExpStrToNum(szText);
        EXPECT_EQ(yxGetLastErrorID(), lError);
        const unsigned long long ullKept = yxParseExp(szText);
        if (lError != 0) {
            EXPECT_EQ(ullKept, 0ULL);
            return;
        }
        EXPECT_NEAR(dOneShot, dValue, 1E-12);
        ASSERT_NE(ullKept, 0ULL);
        for (int iRun = 0; iRun < 3; iRun++)
            EXPECT_NEAR(yxEvalExpHndlToNum(ullKept), dValue, 1E-12);
        const std::string sReverted = yxRevertParsedExp(ullKept);
        EXPECT_NEAR(yxEvalExpStrToNum(sReverted.c_str()), dValue, 1E-12) << sReverted;
        EXPECT_EQ(yxGetLastErrorID(), kNoError) << sReverted;
        yxDeleteExp(ullKept);
    };
    for (const auto& r : kRows)
        check(r.szText, r.dValue, r.lError);

    ASSERT_EQ(yxDefineExpOp('G', "sin", "nofix", "number", nullptr, nullptr, "7"), kNoError);
    check("sin", 7, 0);
    check("sin!", 5040, 0);
    check("sin 30", 210, 0);
    check("2 sin", 14, 0);
    check("sin(30)", 0, kErrAddOperatorFailed);
    ASSERT_EQ(yxDeleteOp('G', "sin"), kNoError);
    check("sin(30)", std::sin(30 * 0.0174532925199), 0);

    // Without implied multiplication nothing may follow a constant or a nofix operator.
    yxClearContext();
    yxSetAllowImpliedMult(false);
    ASSERT_NE(yxCreatePrivateContext("NoImplied"), 0ULL);
    ASSERT_NE(yxSetContext("NoImplied", false), 0ULL);
    yxSetAllowImpliedMult(true);
    ASSERT_EQ(yxDefineExpOp('G', "three", "nofix", "number", nullptr, nullptr, "3"), kNoError);
    for (const char* szText : {"three 2", "pi 2", "three three", "three pi", "number three"})
        check(szText, 0, kErrAddOperatorFailed);
    check("three * pi", 3 * M_PI, 0);
}

// The new operator takes the precedence of the first row of its token; none
// (or an unknown token) binds tighter than multiplication.
TEST_F(UserOps, PrecedenceToken)
{
    const struct
    {
        const char* szName;
        const char* szPrecedenceToken;
        double dExpected; // of "2 + 3 <op> 4", the operator multiplying
    } kCases[] = {
        {"timesA", "*", 14.0},
        {"timesB", "+", 20.0},
        {"timesC", nullptr, 14.0},
        {"timesD", "nosuchtoken", 14.0},
    };
    for (const auto& c : kCases)
    {
        ASSERT_EQ(yxDefineExpOp('G', c.szName, "infix", "number", "number a, number b", c.szPrecedenceToken, "a*b"),
                  kNoError);
        const std::string sText = std::string("2 + 3 ") + c.szName + " 4";
        EXPECT_DOUBLE_EQ(Eval(sText.c_str()), c.dExpected) << sText;
    }
}

// A host division reports its own error id, with the text the host gave it.
TEST_F(UserOps, LinkCallback)
{
    ASSERT_TRUE(yxDefineError('G', kErrHostDivideByZero, "Host: division by zero"));
    ASSERT_EQ(yxLinkCallbackOp('G', "div", "prefix", "number", "number a, number b", "/", Divide), kNoError);
    EXPECT_DOUBLE_EQ(Eval("div(6, 3)"), 2.0);
    EXPECT_DOUBLE_EQ(Eval("1 + div(6, 3) * 2"), 5.0);
    EXPECT_DOUBLE_EQ(yxEvalExpStrToNum("div(1, 0)"), 5.0); // the previous result stays
    EXPECT_EQ(yxGetLastErrorID(), kErrHostDivideByZero);
    EXPECT_STREQ(yxGetLastErrorText(), "Host: division by zero");
    const unsigned long long ullKept = yxParseExp("div(10, 4)");
    ASSERT_NE(ullKept, 0ULL);
    EXPECT_DOUBLE_EQ(yxEvalExpHndlToNum(ullKept), 2.5);
}

// The count form: "[type] min[-max]".
TEST_F(UserOps, CountForm)
{
    const struct
    {
        const char* szName;
        const char* szParameters;
        const char* szUse;
        double dExpected; // -1: refused with the error below
        long lError;
    } kCases[] = {
        {"cntA", "number 2-4", "cntA(1, 2, 3)", 3.0, 0},
        {"cntB", "number 2-4", "cntB(1)", -1, kErrTooFewOperands},
        {"cntC", "number 2-4", "cntC(1, 2, 3, 4, 5)", -1, kErrTooManyOperands},
        {"cntD", "number 2-4", "cntD(1, \"s\")", -1, kErrTypeMismatch},
        {"cntE", "1-3", "cntE(\"s\", true, 1)", 3.0, 0},
        {"cntF", "3", "cntF(1, 2, 3)", 3.0, 0},
        {"cntG", "3", "cntG(1, 2)", -1, kErrTooFewOperands},
        {"cntH", "4 2", "cntH(1, 2)", 2.0, 0},
        {"cntI", "string 1", "cntI(\"s\")", 1.0, 0},
    };
    for (const auto& c : kCases)
    {
        ASSERT_EQ(yxLinkCallbackOp('G', c.szName, "prefix", "number", c.szParameters, nullptr, CountOperands),
                  kNoError)
            << c.szName;
        const double dValue = yxEvalExpStrToNum(c.szUse);
        EXPECT_EQ(yxGetLastErrorID(), c.lError) << c.szUse;
        if (c.lError == 0)
        {
            EXPECT_DOUBLE_EQ(dValue, c.dExpected) << c.szUse;
        }
    }
    // Without parameters the operator takes no operands.
    ASSERT_EQ(yxLinkCallbackOp('G', "cnt0", "nofix", "number", nullptr, nullptr, CountOperands), kNoError);
    EXPECT_DOUBLE_EQ(Eval("cnt0"), 0.0);
}

// Every accessor inside a running callback: signature and type letters, the
// values of each kind, the errors of a bad index or type, and the result
// setters against a result declared a number.
TEST_F(UserOps, AccessorsInsideCallback)
{
    yxSetAllowComplexResults(true);
    ASSERT_EQ(yxDefineExpOp('G', "cplx", "nofix", "complex", nullptr, nullptr, "(-4)^0.5"), kNoError);
    ASSERT_EQ(yxLinkCallbackOp('G', "probe", "prefix", "number", "number a, number b, string c, boolean d", nullptr,
                               Probe),
              kNoError);
    sSeen = SSeen();
    double dImag = 0.0;
    const double dReal = yxEvalExpStrToComp("probe(1.5, cplx, \"text\", true)", &dImag);
    ASSERT_EQ(yxGetLastErrorID(), kNoError);
    EXPECT_EQ(sSeen.sSignature, "NCSB");
    EXPECT_EQ(sSeen.sTypes, "NCSBX");
    EXPECT_EQ(sSeen.lErrorAfterTypeBeyond, kErrTooFewOperands);
    EXPECT_DOUBLE_EQ(sSeen.dNum0, 1.5);
    EXPECT_DOUBLE_EQ(sSeen.dImag0, 0.0);
    EXPECT_EQ(sSeen.cTypeAfterImag0, 'N');
    EXPECT_NEAR(sSeen.dReal1, 0.0, 1e-12);
    EXPECT_DOUBLE_EQ(sSeen.dImag1, 2.0);
    EXPECT_EQ(sSeen.sText2, "text");
    EXPECT_TRUE(sSeen.bBool3);
    EXPECT_DOUBLE_EQ(sSeen.dNumOfString, 0.0);
    EXPECT_EQ(sSeen.lErrorNumOfString, kErrTypeMismatch);
    EXPECT_FALSE(sSeen.bBoolOfNumber);
    EXPECT_EQ(sSeen.lErrorBoolOfNumber, kErrTypeMismatch);
    EXPECT_TRUE(sSeen.bStringOfNumberIsNull);
    EXPECT_DOUBLE_EQ(sSeen.dNumBeyond, 0.0);
    EXPECT_EQ(sSeen.lErrorNumBeyond, kErrTooFewOperands);
    EXPECT_EQ(sSeen.lSetBool, kErrTypeMismatch);
    EXPECT_EQ(sSeen.lSetStr, kErrTypeMismatch);
    EXPECT_EQ(sSeen.lSetNum, kNoError);
    EXPECT_EQ(sSeen.lSetImag, kNoError);
    EXPECT_DOUBLE_EQ(dReal, 5.0);
    EXPECT_DOUBLE_EQ(dImag, 1.0);

    // Outside the callback, with the handle it was given, every accessor
    // gives its failure value.
    const unsigned long long h = sSeen.ullHandle;
    ASSERT_NE(h, 0ULL);
    EXPECT_EQ(yxGetParmCount(h), 0);
    EXPECT_EQ(yxGetParmSig(h), nullptr);
    EXPECT_EQ(yxGetParmType(h, 0), 'X');
    EXPECT_DOUBLE_EQ(yxGetNumParm(h, 0), 0.0);
    EXPECT_EQ(yxGetStrParm(h, 2), nullptr);
    EXPECT_EQ(yxSetNumResult(h, 1.0), kErrNotFound);
    EXPECT_EQ(yxSetStrResult(h, "x"), kErrNotFound);
}

// Handles that name no callback operator give every accessor's failure value.
TEST_F(UserOps, AccessorFailureValues)
{
    const unsigned long long ullExpression = yxParseExp("1+2");
    ASSERT_NE(ullExpression, 0ULL);
    const unsigned long long kHandles[] = {0ULL, yxGetCurrentContextHandle(), ullExpression, 0xFFFFFULL};
    for (const unsigned long long h : kHandles)
    {
        EXPECT_DOUBLE_EQ(yxGetNumParm(h, 0), 0.0);
        EXPECT_DOUBLE_EQ(yxGetRealParm(h, 0), 0.0);
        EXPECT_DOUBLE_EQ(yxGetImagParm(h, 0), 0.0);
        EXPECT_FALSE(yxGetBoolParm(h, 0));
        EXPECT_EQ(yxGetStrParm(h, 0), nullptr);
        EXPECT_EQ(yxGetParmType(h, 0), 'X');
        EXPECT_EQ(yxGetParmSig(h), nullptr);
        EXPECT_EQ(yxGetParmCount(h), 0);
        EXPECT_EQ(yxSetNumResult(h, 1.0), kErrNotFound);
        EXPECT_EQ(yxSetRealResult(h, 1.0), kErrNotFound);
        EXPECT_EQ(yxSetImagResult(h, 1.0), kErrNotFound);
        EXPECT_EQ(yxSetBoolResult(h, true), kErrNotFound);
        EXPECT_EQ(yxSetStrResult(h, "x"), kErrNotFound);
    }
}

// String, boolean and void results of callbacks.
TEST_F(UserOps, CallbackResultKinds)
{
    ASSERT_EQ(yxLinkCallbackOp('G', "greet", "prefix", "string", "string who", nullptr, Greet), kNoError);
    ASSERT_EQ(yxLinkCallbackOp('G', "repeat", "prefix", "string", "number n", nullptr, Repeat), kNoError);
    ASSERT_EQ(yxLinkCallbackOp('G', "isbig", "prefix", "boolean", "number n", nullptr, IsBig), kNoError);
    ASSERT_EQ(yxLinkCallbackOp('G', "nothing", "prefix", "void", "number n", nullptr, Nothing), kNoError);
    EXPECT_STREQ(yxEvalExpStrToStr("greet(\"world\")"), "hello, world");
    EXPECT_STREQ(yxEvalExpStrToStr("greet(\"null\")"), "");
    EXPECT_EQ(yxGetLastErrorID(), kNoError);
    // A fixed-capacity string result keeps its capacity less one characters.
    EXPECT_EQ(std::strlen(yxEvalExpStrToStr("repeat(300)")), 255u);
    EXPECT_EQ(std::strlen(yxEvalExpStrToStr("repeat(20)")), 20u);
    EXPECT_TRUE(yxEvalExpStrToBool("isbig(101)"));
    EXPECT_FALSE(yxEvalExpStrToBool("isbig(7)"));
    EXPECT_EQ(yxGetLastErrorID(), kNoError);
    yxEvalExpStr("nothing(1)");
    EXPECT_EQ(yxGetLastErrorID(), kNoError);
    EXPECT_EQ(lVoidSetNum, kErrTypeMismatch);
    EXPECT_EQ(lVoidSetStr, kErrTypeMismatch);
}

// Expression operators returning each type; a body result of another type
// class than declared is refused, a real one into a complex return gets
// imaginary part 0.
TEST_F(UserOps, ExpressionResultKinds)
{
    yxSetAllowComplexResults(true);
    ASSERT_EQ(yxDefineExpOp('G', "twice", "prefix", "string", "string s", nullptr, "s $+ s"), kNoError);
    ASSERT_EQ(yxDefineExpOp('G', "tocomplex", "prefix", "complex", "number x", nullptr, "x*2"), kNoError);
    ASSERT_EQ(yxDefineExpOp('G', "yes", "nofix", "boolean", nullptr, nullptr, "true"), kNoError);
    ASSERT_EQ(yxDefineExpOp('G', "numstr", "prefix", "number", "string s", nullptr, "s"), kNoError);
    ASSERT_EQ(yxDefineExpOp('G', "strnum", "prefix", "string", "number x", nullptr, "x+1"), kNoError);
    ASSERT_EQ(yxDefineExpOp('G', "boolnum", "prefix", "boolean", "number x", nullptr, "x+1"), kNoError);
    double dImag = -1.0;
    EXPECT_DOUBLE_EQ(yxEvalExpStrToComp("tocomplex(3) + 1", &dImag), 7.0);
    EXPECT_EQ(yxGetLastErrorID(), kNoError);
    EXPECT_DOUBLE_EQ(dImag, 0.0);
    EXPECT_TRUE(yxEvalExpStrToBool("yes"));
    EXPECT_EQ(yxGetLastErrorID(), kNoError);
    const struct
    {
        const char* szText;
        long lError;
    } kRefused[] = {
        {"numstr(\"a\")", kErrTypeMismatch},
        {"strnum(1)", kErrTypeMismatch},
        {"boolnum(1)", kErrTypeMismatch},
    };
    for (const auto& c : kRefused)
    {
        yxEvalExpStr(c.szText);
        EXPECT_EQ(yxGetLastErrorID(), c.lError) << c.szText;
    }
    // A complex return where the context permits no complex results.
    yxSetAllowComplexResults(false);
    yxEvalExpStr("tocomplex(3)");
    EXPECT_EQ(yxGetLastErrorID(), kErrResultIsComplex);
}

// With the comma radix mark the separator of parameter texts is ';'.
TEST_F(UserOps, ParameterSeparatorFollowsRadixMark)
{
    yxClearContext();
    yxSetRadixMark('C');
    ASSERT_NE(yxCreatePrivateContext("Comma"), 0ULL);
    ASSERT_NE(yxSetContext("Comma", false), 0ULL);
    ASSERT_EQ(yxLinkCallbackOp('G', "cnt", "prefix", "number", "number first, string second", nullptr,
                               CountOperands),
              kNoError);
    EXPECT_DOUBLE_EQ(Eval("cnt(1)"), 1.0);
    ASSERT_EQ(yxLinkCallbackOp('G', "cnt2", "prefix", "number", "number first; string second", nullptr,
                               CountOperands),
              kNoError);
    EXPECT_DOUBLE_EQ(Eval("cnt2(1, \"s\")"), 2.0);
    ASSERT_EQ(yxDefineExpOp('G', "add", "prefix", "number", "number a; number b", nullptr, "a+b"), kNoError);
    // Operands are separated by a comma and a blank there.
    EXPECT_DOUBLE_EQ(Eval("add(1,5, 2)"), 3.5);
}

// Every definition error, by the function that reports it. Each failed
// declaration leaves nothing behind, so the name can be declared afterwards.
TEST_F(UserOps, DefinitionErrors)
{
    ASSERT_EQ(yxDefineExpOp('G', "taken", "prefix", "number", "number x", nullptr, "x"), kNoError);
    ASSERT_EQ(yxDefineExpOp('G', "rec", "prefix", "number", "number x", nullptr, nullptr), kNoError);
    ASSERT_EQ(yxLinkCallbackOp('G', "cb", "prefix", "number", "number x", nullptr, CountOperands), kNoError);
    const std::string s64(64, 'n');
    const std::string s65(65, 'n');
    const std::string sLongType = std::string(48, 'q') + " x";
    const std::string sLongName = "number " + std::string(128, 'p');
    enum EHow { kLink, kDefine, kBody, kDelete };
    const struct
    {
        EHow eHow;
        char cScope;
        const char* szName;
        const char* szFix;
        const char* szReturn;
        const char* szParameters;
        const char* szBody;
        long lError;
    } kCases[] = {
        {kLink, 'G', nullptr, "prefix", "number", nullptr, nullptr, kErrDefNoName},
        {kDefine, 'G', "", "prefix", "number", nullptr, "1", kErrDefNoName},
        {kDefine, 'G', s65.c_str(), "prefix", "number", nullptr, "1", kErrDefNameTooLong},
        {kDefine, 'G', "taken", "prefix", "number", nullptr, "1", kErrDefNameExists},
        {kLink, 'C', "sin", "prefix", "number", nullptr, nullptr, kErrDefNameExists},
        // Keywords and constants are refused in every scope (built-in
        // operators such as sin may be hidden in a context).
        {kDefine, 'G', "pi", "nofix", "number", nullptr, "1", kErrDefNameExists},
        {kDefine, 'C', "pi", "nofix", "number", nullptr, "1", kErrDefNameExists},
        {kDefine, 'C', "last", "nofix", "number", nullptr, "1", kErrDefNameExists},
        {kDefine, 'G', "true", "nofix", "number", nullptr, "1", kErrDefNameExists},
        {kDefine, 'G', "if", "prefix", "number", "number x", "x", kErrDefNameExists},
        {kDefine, 'G', "end", "nofix", "number", nullptr, "1", kErrDefNameExists},
        {kDefine, 'G', "number", "prefix", "number", "number x", "x", kErrDefNameExists},
        {kLink, 'G', "hex", "nofix", "number", nullptr, nullptr, kErrDefNameExists},
        {kLink, 'G', "global", "nofix", "number", nullptr, nullptr, kErrDefNameExists},
        {kDefine, 'G', "f1", nullptr, "number", nullptr, "1", kErrDefNoFixType},
        {kDefine, 'G', "f1", "Prefix", "number", nullptr, "1", kErrDefBadFixType},
        {kLink, 'G', "f1", "prefix", nullptr, nullptr, nullptr, kErrDefNoReturnType},
        {kDefine, 'G', "f1", "prefix", "integer", nullptr, "1", kErrDefBadReturnType},
        {kDefine, 'G', "f1", "prefix", "number", "complex z", "1", kErrDefBadParameterType},
        {kDefine, 'G', "f1", "prefix", "number", "number a, b", "1", kErrDefBadParameterType},
        {kDefine, 'G', "f1", "prefix", "number", sLongType.c_str(), "1", kErrDefBadParameterType},
        {kDefine, 'G', "f1", "prefix", "number", sLongName.c_str(), "1", kErrDefBadParameterType},
        {kLink, 'G', "f1", "prefix", "number", "number 1-33", nullptr, kErrDefBadParameterType},
        {kDefine, 'G', "f1", "prefix", "number", "number x", "(1 + x", kErrMissingRightParen},
        {kBody, 'G', "cb", nullptr, nullptr, nullptr, "1", kErrDefNotRecursive},
        {kBody, 'G', "taken", nullptr, nullptr, nullptr, "1", kErrDefNameExists},
        {kBody, 'G', "rec", nullptr, nullptr, nullptr, nullptr, kErrDefNoExpression},
        {kBody, 'G', "nosuch", nullptr, nullptr, nullptr, "1", kErrNotFound},
        {kBody, 'C', "rec", nullptr, nullptr, nullptr, "1", kErrNotFound},
        {kDelete, 'C', "sin", nullptr, nullptr, nullptr, nullptr, kErrDefDeleteRefused},
        {kDelete, 'G', "pi", nullptr, nullptr, nullptr, nullptr, kErrDefDeleteRefused},
        {kDelete, 'G', "nosuch", nullptr, nullptr, nullptr, nullptr, kErrNotFound},
        {kDelete, 'G', nullptr, nullptr, nullptr, nullptr, nullptr, kErrNotFound},
        {kDelete, 'G', "sin", nullptr, nullptr, nullptr, nullptr, kErrNotFound},
        // Checks run in order: the name before the fix word, the host function
        // before the parameters.
        {kDefine, 'G', "", nullptr, nullptr, "complex z", "1", kErrDefNoName},
        {kLink, 'G', "f1", "prefix", "number", "complex z", nullptr, kErrDefNoFunction},
    };
    for (const auto& c : kCases)
    {
        long lResult = -1;
        switch (c.eHow)
        {
        case kLink:
            lResult = yxLinkCallbackOp(c.cScope, c.szName, c.szFix, c.szReturn, c.szParameters, nullptr,
                                       c.lError == kErrDefNoFunction ? nullptr : CountOperands);
            break;
        case kDefine:
            lResult = yxDefineExpOp(c.cScope, c.szName, c.szFix, c.szReturn, c.szParameters, nullptr, c.szBody);
            break;
        case kBody:
            lResult = yxDefineExpOpStr(c.cScope, c.szName, c.szBody);
            break;
        case kDelete:
            lResult = yxDeleteOp(c.cScope, c.szName);
            break;
        }
        const long lRow = &c - kCases;
        EXPECT_EQ(lResult, c.lError) << "row " << lRow;
        EXPECT_EQ(yxGetLastErrorID(), c.lError) << "row " << lRow;
    }
    // None of the failed declarations added a row; a 64-character name fits.
    EXPECT_EQ(yxDefineExpOp('G', "f1", "prefix", "number", "number x", nullptr, "x*3"), kNoError);
    EXPECT_DOUBLE_EQ(Eval("f1(2)"), 6.0);
    EXPECT_EQ(yxDefineExpOp('G', s64.c_str(), "nofix", "number", nullptr, nullptr, "64"), kNoError);
    EXPECT_DOUBLE_EQ(Eval(s64.c_str()), 64.0);
    // The refused words keep their meaning.
    EXPECT_DOUBLE_EQ(Eval("b = true; if (b) then x = 2; end; number n; n = x + 1; n"), 3.0);
    EXPECT_DOUBLE_EQ(Eval("pi"), 3.14159265358979323846);
    // A body is given once.
    ASSERT_EQ(yxDefineExpOpStr('G', "rec", "x + 1"), kNoError);
    EXPECT_EQ(yxDefineExpOpStr('G', "rec", "x + 2"), kErrDefNameExists);
    EXPECT_DOUBLE_EQ(Eval("rec(1)"), 2.0);
}

// A body read from a file behaves as the same body given as text; a path that
// is no readable regular file fails at once, a FIFO included.
TEST_F(UserOps, ReadFromFile)
{
    const std::string sBody = WriteFile("body.yxo", "first^second");
    ASSERT_EQ(yxReadExpOp('G', "powf", "prefix", "number", "number first, number second", "/", sBody.c_str()),
              kNoError);
    ASSERT_EQ(yxDefineExpOp('G', "powt", "prefix", "number", "number first, number second", "/", "first^second"),
              kNoError);
    EXPECT_DOUBLE_EQ(Eval("powf(2, 10)"), 1024.0);
    EXPECT_DOUBLE_EQ(Eval("powf(2, 10)"), Eval("powt(2, 10)"));

    const std::string sLater = WriteFile("later.yxo", "x * 100\n");
    ASSERT_EQ(yxReadExpOp('G', "later", "prefix", "number", "number x", nullptr, nullptr), kNoError);
    ASSERT_EQ(yxReadExpOpStr('G', "later", sLater.c_str()), kNoError);
    EXPECT_DOUBLE_EQ(Eval("later(3)"), 300.0);
    EXPECT_EQ(yxReadExpOpStr('G', "later", nullptr), kErrDefNameExists);

    const std::string sBad = WriteFile("bad.yxo", "(x");
    EXPECT_EQ(yxReadExpOp('G', "badf", "prefix", "number", "number x", nullptr, sBad.c_str()), kErrMissingRightParen);

    const std::string sFifo = TempPath("fifo");
    ASSERT_EQ(mkfifo(sFifo.c_str(), 0600), 0);
    const std::string sBig = WriteFile("big.yxo", std::string(1048577, ' ') + "1");
    const std::string sLimit = WriteFile("limit.yxo", std::string(1048575, ' ') + "1");
    const struct
    {
        const char* szWhat;
        std::string sPath;
        long lError;
    } kCases[] = {
        {"missing file", TempPath("missing"), kErrNotFound},
        {"directory", testing::TempDir(), kErrNotFound},
        {"fifo", sFifo, kErrNotFound},
        {"beyond the size cap", sBig, kErrOverflow},
        {"at the size cap", sLimit, kNoError},
    };
    int iName = 0;
    for (const auto& c : kCases)
    {
        const std::string sName = "file" + std::to_string(iName++);
        EXPECT_EQ(yxReadExpOp('G', sName.c_str(), "nofix", "number", nullptr, nullptr, c.sPath.c_str()), c.lError)
            << c.szWhat;
        EXPECT_EQ(yxGetLastErrorID(), c.lError) << c.szWhat;
    }
    ASSERT_EQ(yxDefineExpOp('G', "recf", "prefix", "number", "number x", nullptr, nullptr), kNoError);
    EXPECT_EQ(yxReadExpOpStr('G', "recf", sFifo.c_str()), kErrNotFound);
    for (const std::string& sPath : {sBody, sLater, sBad, sFifo, sBig, sLimit})
        std::remove(sPath.c_str());
}

// A body file holding a NUL byte is refused (3100) and defines nothing, in
// both forms; a UTF-8 byte-order mark is skipped at the start of the file
// only.
TEST_F(UserOps, BodyFileBytes)
{
    const std::string kMark = "\xEF\xBB\xBF";
    const struct
    {
        const char* szWhat;
        std::string sText;
        long lError;
        double dValue;  // of name(5) when read
    } kCases[] = {
        {"NUL inside", std::string("x * 2\0 + 100", 13), kErrOverflow, 0},
        {"NUL at the start", std::string("\0x * 2", 7), kErrOverflow, 0},
        {"NUL at the end", std::string("x * 2\0", 6), kErrOverflow, 0},
        {"mark, then NUL", kMark + std::string("x\0", 2), kErrOverflow, 0},
        {"mark at the start", kMark + "x * 3", kNoError, 15},
        {"mark, then a line break", kMark + "\nx + 1\n", kNoError, 6},
        {"mark twice", kMark + kMark + "x * 3", kErrUnknownToken, 0},
        {"mark inside", "x * " + kMark + "3", kErrAddOperatorFailed, 0},  // as the same text given directly
    };
    int iName = 0;
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.szWhat);
        const std::string sPath = WriteFile("bytes.yxo", c.sText);
        const std::string sName = "bytes" + std::to_string(iName++);
        EXPECT_EQ(yxReadExpOp('G', sName.c_str(), "prefix", "number", "number x", nullptr, sPath.c_str()), c.lError);
        if (c.lError == kNoError) {
            EXPECT_DOUBLE_EQ(Eval((sName + "(5)").c_str()), c.dValue);
        } else {
            EXPECT_EQ(yxDefineExpOp('G', sName.c_str(), "prefix", "number", "number x", nullptr, "x"), kNoError)
                << "the failed read defined the operator";
        }

        // The three-argument form: a refused file leaves the declared operator
        // without a body, so a later body is still taken.
        const std::string sDeclared = sName + "d";
        ASSERT_EQ(yxDefineExpOp('G', sDeclared.c_str(), "prefix", "number", "number x", nullptr, nullptr), kNoError);
        EXPECT_EQ(yxReadExpOpStr('G', sDeclared.c_str(), sPath.c_str()), c.lError);
        if (c.lError == kNoError) {
            EXPECT_DOUBLE_EQ(Eval((sDeclared + "(5)").c_str()), c.dValue);
        } else {
            EXPECT_EQ(yxDefineExpOpStr('G', sDeclared.c_str(), "x"), kNoError);
        }
        std::remove(sPath.c_str());
    }
}

// A deleted operator is unknown to new texts, while kept expressions built
// with it, callbacks included, still run.
TEST_F(UserOps, DeleteKeepsBuiltOperators)
{
    ASSERT_EQ(yxDefineExpOp('G', "triple", "prefix", "number", "number x", nullptr, "x*3"), kNoError);
    ASSERT_EQ(yxLinkCallbackOp('G', "div", "prefix", "number", "number a, number b", nullptr, Divide), kNoError);
    const unsigned long long ullTriple = yxParseExp("triple(5)");
    const unsigned long long ullDiv = yxParseExp("div(9, 3)");
    ASSERT_NE(ullTriple, 0ULL);
    ASSERT_NE(ullDiv, 0ULL);
    EXPECT_EQ(yxDeleteOp('G', "triple"), kNoError);
    EXPECT_EQ(yxDeleteOp('G', "div"), kNoError);
    EXPECT_EQ(yxDeleteOp('G', "div"), kErrNotFound);
    EXPECT_EQ(yxParseExp("triple(5)"), 0ULL);
    EXPECT_NE(yxGetLastErrorID(), kNoError);
    EXPECT_EQ(yxParseExp("div(9, 3)"), 0ULL);
    EXPECT_DOUBLE_EQ(yxEvalExpHndlToNum(ullTriple), 15.0);
    EXPECT_EQ(yxGetLastErrorID(), kNoError);
    EXPECT_DOUBLE_EQ(yxEvalExpHndlToNum(ullDiv), 3.0);
    EXPECT_EQ(yxGetLastErrorID(), kNoError);
    // The name is free again.
    EXPECT_EQ(yxDefineExpOp('G', "triple", "prefix", "number", "number x", nullptr, "x*30"), kNoError);
    EXPECT_DOUBLE_EQ(Eval("triple(5)"), 150.0);
    EXPECT_DOUBLE_EQ(yxEvalExpHndlToNum(ullTriple), 15.0);
}

// 'C' puts an operator in the list every context shares, 'G' in the
// context's own; an own operator shadows a shared one of the same token.
TEST_F(UserOps, Scopes)
{
    ASSERT_NE(yxCreatePrivateContext("Other"), 0ULL);
    ASSERT_EQ(yxDefineExpOp('C', "everywhere", "prefix", "number", "number x", nullptr, "x+1000"), kNoError);
    ASSERT_EQ(yxDefineExpOp('G', "hereonly", "prefix", "number", "number x", nullptr, "x+2000"), kNoError);
    ASSERT_EQ(yxDefineExpOp('G', "sin", "prefix", "number", "number x", nullptr, "x*2"), kNoError);
    EXPECT_DOUBLE_EQ(Eval("everywhere(1)"), 1001.0);
    EXPECT_DOUBLE_EQ(Eval("hereonly(1)"), 2001.0);
    EXPECT_DOUBLE_EQ(Eval("sin(30)"), 60.0);
    EXPECT_EQ(yxDefineExpOp('C', "everywhere", "prefix", "number", "number x", nullptr, "x"), kErrDefNameExists);
    // The own list is searched when it is declared, so the shared name is free there.
    EXPECT_EQ(yxDefineExpOp('G', "everywhere", "prefix", "number", "number x", nullptr, "x+3000"), kNoError);
    EXPECT_DOUBLE_EQ(Eval("everywhere(1)"), 3001.0);

    ASSERT_NE(yxSetContext("Other", false), 0ULL);
    EXPECT_DOUBLE_EQ(Eval("everywhere(1)"), 1001.0);
    // The built-in "sin" here.
    const std::string sBuiltInSin = "!" + std::to_string(kOpSin) + ".";
    EXPECT_NE(std::string(yxAnnotateExp("sin(30)")).find(sBuiltInSin), std::string::npos);
    EXPECT_EQ(yxParseExp("hereonly(1)"), 0ULL);
    EXPECT_EQ(yxDeleteOp('G', "everywhere"), kErrNotFound);
    EXPECT_EQ(yxDeleteOp('C', "everywhere"), kNoError);
    EXPECT_EQ(yxParseExp("everywhere(1)"), 0ULL);
}

// A recursion that never ends stops at the documented depth with 3230.
TEST_F(UserOps, RunawayRecursionStops)
{
    ASSERT_EQ(yxLinkCallbackOp('G', "deepest", "prefix", "number", "number n", nullptr, Deepest), kNoError);
    ASSERT_EQ(yxDefineExpOp('G', "runaway", "prefix", "number", "number n", nullptr, nullptr), kNoError);
    ASSERT_EQ(yxDefineExpOpStr('G', "runaway", "deepest(n) + runaway(n + 1)"), kNoError);
    dDeepest = 0.0;
    yxEvalExpStr("runaway(1)");
    EXPECT_EQ(yxGetLastErrorID(), kErrOutOfMemory);
    EXPECT_DOUBLE_EQ(dDeepest, static_cast<double>(CYXRecursiveOperator::kMaxRecursionDepth));
    // The limit counts nesting, not runs: the same operator runs again.
    dDeepest = 0.0;
    const unsigned long long ullKept = yxParseExp("runaway(1)");
    ASSERT_NE(ullKept, 0ULL);
    yxEvalExpHndl(ullKept);
    EXPECT_EQ(yxGetLastErrorID(), kErrOutOfMemory);
    EXPECT_DOUBLE_EQ(dDeepest, static_cast<double>(CYXRecursiveOperator::kMaxRecursionDepth));
}

// "nest(n)" evaluates "nest(n - 1)" in the same context down to nest(0),
// one host callback inside the other; its value is n. A careful host passes
// the nested error on, a careless one returns success whatever it got.
bool bNestCareless = false;
double dNestDeepest = 0.0;
long Nest(unsigned long long h)
{
    const double dLevel = yxGetNumParm(h, 0);
    if (dLevel > dNestDeepest)
        dNestDeepest = dLevel;
    if (dLevel <= 0.0)
        return yxSetNumResult(h, 0.0);
    char szText[64];
    std::snprintf(szText, sizeof szText, "nest(%.0f)", dLevel - 1.0);
    const double dInner = yxEvalExpStrToNum(szText);
    const long lInner = yxGetLastErrorID();
    if (lInner != kNoError && !bNestCareless)
        return lInner;
    return yxSetNumResult(h, dInner + 1.0);
}

// Callbacks that evaluate texts calling them again nest exported calls on
// the machine stack: past the documented depth the innermost call fails with
// 3230, every evaluation on the way out fails with it too, whatever the host
// passes on, and the thread goes on working. A depth well inside works.
TEST_F(UserOps, NestedCallbacksStopAtTheDepthLimit)
{
    ASSERT_EQ(yxLinkCallbackOp('G', "nest", "prefix", "number", "number n", nullptr, Nest), kNoError);
    const struct
    {
        const char* szText;
        bool bCareless;
        long lError;
        double dValue;  // when it succeeds
    } kCases[] = {
        {"nest(200)", false, kNoError, 200.0},
        {"nest(200)", true, kNoError, 200.0},
        {"nest(20000)", false, kErrOutOfMemory, 0.0},
        {"nest(20000)", true, kErrOutOfMemory, 0.0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.szText) + (c.bCareless ? " careless" : " careful"));
        bNestCareless = c.bCareless;
        dNestDeepest = 0.0;
        const double dValue = yxEvalExpStrToNum(c.szText);
        EXPECT_EQ(yxGetLastErrorID(), c.lError);
        if (c.lError == kNoError)
            EXPECT_DOUBLE_EQ(dValue, c.dValue);
        else  // the nesting stopped within the limit, near it
            EXPECT_GT(dNestDeepest, 20000.0 - kMaxHostNesting);
        EXPECT_DOUBLE_EQ(Eval("nest(3) * 2"), 6.0);
    }
    // A kept expression and a recursive operator in between count the same.
    ASSERT_EQ(yxDefineExpOp('G', "viaop", "prefix", "number", "number n", nullptr, nullptr), kNoError);
    ASSERT_EQ(yxDefineExpOpStr('G', "viaop", "nest(n)"), kNoError);
    bNestCareless = true;
    const unsigned long long ullKept = yxParseExp("viaop(20000) + 1");
    ASSERT_NE(ullKept, 0ULL);
    yxEvalExpHndlToNum(ullKept);
    EXPECT_EQ(yxGetLastErrorID(), kErrOutOfMemory);
    EXPECT_DOUBLE_EQ(Eval("viaop(5)"), 5.0);
}

// Threads with a small machine stack --------------------------------------------------------

// The stack the header names for the nesting limits: one chain of expression
// operators alone, and all three limits reached at once. AddressSanitizer
// makes every frame larger, and so do ThreadSanitizer and builds without
// optimisation, for which the header names no figure.
#if defined(__SANITIZE_ADDRESS__)
#define YX_TEST_ADDRESS_SANITIZER 1
#elif defined(__SANITIZE_THREAD__)
#define YX_TEST_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define YX_TEST_ADDRESS_SANITIZER 1
#elif __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define YX_TEST_THREAD_SANITIZER 1
#endif
#endif
#if defined(YX_TEST_ADDRESS_SANITIZER)
constexpr size_t kChainStack = 512 * 1024;
constexpr size_t kAllLimitsStack = 1024 * 1024;
#elif defined(YX_TEST_THREAD_SANITIZER) || !defined(__OPTIMIZE__)
constexpr size_t kChainStack = 1024 * 1024;
constexpr size_t kAllLimitsStack = 2 * 1024 * 1024;
#else
constexpr size_t kChainStack = 256 * 1024;
constexpr size_t kAllLimitsStack = 384 * 1024;
#endif

// Runs rWork on a new thread whose machine stack has nBytes.
void RunOnStack(size_t nBytes, const std::function<void()>& rWork)
{
    pthread_attr_t attr;
    ASSERT_EQ(pthread_attr_init(&attr), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attr, nBytes), 0);
    pthread_t thread;
    const auto pfnRun = [](void* pWork) -> void* {
        (*static_cast<const std::function<void()>*>(pWork))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attr, pfnRun, const_cast<std::function<void()>*>(&rWork)), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
}

// "stack(n)" evaluates "stack(n - 1)" down to stack(0), which evaluates
// szStackBase; its value is n + 1 plus that of the base.
const char* szStackBase = "0";
long Stack(unsigned long long h)
{
    const double dLevel = yxGetNumParm(h, 0);
    char szText[64];
    std::snprintf(szText, sizeof szText, "stack(%.0f)", dLevel - 1.0);
    const double dInner = yxEvalExpStrToNum(dLevel > 0.0 ? szText : szStackBase);
    const long lInner = yxGetLastErrorID();
    return lInner != kNoError ? lInner : yxSetNumResult(h, dInner + 1.0);
}

// In a private context of the calling thread: f0(a) is a + 1, fK(a) is
// fK-1(a) + 1 up to f2999; rec(x) calls itself down to rec(0), which gives
// recBase (each level builds its body, so a base that names a chain would
// build the chain once per level); stack is the callback above.
void DefineDeepOperators(const char* szRecBase)
{
    ASSERT_NE(yxCreatePrivateContext("Deep"), 0ULL);
    ASSERT_NE(yxSetContext("Deep", false), 0ULL);
    ASSERT_EQ(yxLinkCallbackOp('G', "stack", "prefix", "number", "number n", nullptr, Stack), kNoError);
    ASSERT_EQ(yxDefineExpOp('G', "rec", "prefix", "number", "number x", nullptr, nullptr), kNoError);
    ASSERT_EQ(yxDefineExpOp('G', "f0", "prefix", "number", "number a", nullptr, "a + 1"), kNoError);
    for (int i = 1; i < 3000; ++i) {
        const std::string sName = "f" + std::to_string(i);
        const std::string sBody = "f" + std::to_string(i - 1) + "(a) + 1";
        ASSERT_EQ(yxDefineExpOp('G', sName.c_str(), "prefix", "number", "number a", nullptr, sBody.c_str()), kNoError);
    }
    const std::string sRecBody =
        std::string("if (x > 0) then return (rec(x - 1) + 1); end; return (") + szRecBase + ")";
    ASSERT_EQ(yxDefineExpOpStr('G', "rec", sRecBody.c_str()), kNoError);
}

// Expression operators whose bodies call one another nest their builds and
// runs on the machine stack: a chain of 256 works, a longer one fails with
// 3230 by text and by handle, however long, on a thread with a small stack;
// the thread goes on working. All three nesting limits reached one inside the
// other (a recursive operator, then callbacks, then the chain) fit the stack
// the header names, and a chain past its limit there fails alike.
TEST_F(UserOps, NestingLimitsOnASmallStack)
{
    const struct
    {
        size_t nStack;
        const char* szText;
        const char* szStackBase;
        const char* szRecBase;
        long lError;
        double dValue;  // when it succeeds
    } kCases[] = {
        {kChainStack, "f255(0)", "0", "0", kNoError, 256.0},
        {kChainStack, "f256(0)", "0", "0", kErrOutOfMemory, 0.0},
        {kChainStack, "f2999(0) + 1", "0", "0", kErrOutOfMemory, 0.0},
        {kAllLimitsStack, "rec(255)", "f255(0)", "stack(255)", kNoError, 767.0},
        {kAllLimitsStack, "rec(255)", "f2999(0)", "stack(255)", kErrOutOfMemory, 0.0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.szText) + ", rec(0) gives " + c.szRecBase + ", stack(0) evaluates " + c.szStackBase);
        szStackBase = c.szStackBase;
        RunOnStack(c.nStack, [&c] {
            DefineDeepOperators(c.szRecBase);
            const double dValue = yxEvalExpStrToNum(c.szText);
            EXPECT_EQ(yxGetLastErrorID(), c.lError);
            if (c.lError == kNoError) {
                EXPECT_DOUBLE_EQ(dValue, c.dValue);
            }
            // Kept: the build of a chain fails at once, callbacks at the run.
            const unsigned long long ullKept = yxParseExp(c.szText);
            const double dKept = ullKept != 0 ? yxEvalExpHndlToNum(ullKept) : 0.0;
            EXPECT_EQ(yxGetLastErrorID(), c.lError);
            if (c.lError == kNoError) {
                EXPECT_DOUBLE_EQ(dKept, c.dValue);
            }
            yxDeleteExp(ullKept);
            EXPECT_DOUBLE_EQ(Eval("f3(1)"), 5.0);
            yxClearContext();
            EXPECT_TRUE(yxDestroyPrivateContext("Deep"));
        });
    }
}

// An error callback that evaluates a failing text is called again by that
// evaluation, to the same depth and no deeper.
long lErrorCallbackRuns = 0;
void FailAgain(long)
{
    ++lErrorCallbackRuns;
    yxEvalExpStr("1 +");
}

TEST_F(UserOps, ErrorCallbackNestingStops)
{
    ASSERT_TRUE(yxSetErrorCallback(FailAgain));
    lErrorCallbackRuns = 0;
    yxEvalExpStr("1 +");
    EXPECT_GT(lErrorCallbackRuns, 1);
    EXPECT_EQ(lErrorCallbackRuns, kMaxHostNesting);
    ASSERT_TRUE(yxClearErrorCallback());
    EXPECT_DOUBLE_EQ(Eval("1 + 2"), 3.0);
}

// Recursive operators are declared without a body and given one afterwards,
// as text or from a file, so a body may call its own operator or one
// declared beside it. Each use runs by text and twice from a kept handle.
TEST_F(UserOps, RecursiveOperators)
{
    const std::string sFibPath =
        WriteFile("fib.yxo", "if (n < 2) then return (n); end;\nreturn (fib(n - 1) + fib(n - 2))\n");
    const struct
    {
        char cScope;
        const char* szName;
        const char* szParameter;
        const char* szBody;  // null: read from the file
    } kDefinitions[] = {
        {'G', "fact", "number x", "if (x > 0) then return (x * fact(x - 1)); end; return 1"},
        {'G', "fib", "number n", nullptr},
        {'G', "facta", "number x", "if (x > 0) then return (x * factb(x - 1)); end; return 1"},
        {'G', "factb", "number x", "if (x > 0) then return (x * facta(x - 1)); end; return 1"},
        {'C', "cfact", "number x", "if (x > 0) then return (x * cfact(x - 1)); end; return 1"},
    };
    for (const auto& d : kDefinitions) {
        const long lError = d.szBody != nullptr
                                ? yxDefineExpOp(d.cScope, d.szName, "prefix", "number", d.szParameter, nullptr, nullptr)
                                : yxReadExpOp(d.cScope, d.szName, "prefix", "number", d.szParameter, nullptr, nullptr);
        ASSERT_EQ(lError, kNoError) << d.szName;
    }
    for (const auto& d : kDefinitions) {
        const long lError = d.szBody != nullptr ? yxDefineExpOpStr(d.cScope, d.szName, d.szBody)
                                                : yxReadExpOpStr(d.cScope, d.szName, sFibPath.c_str());
        ASSERT_EQ(lError, kNoError) << d.szName;
    }
    std::remove(sFibPath.c_str());

    const struct
    {
        const char* szText;
        double dExpected;
    } kUses[] = {
        {"fact(6)", 720.0},  {"fact(0)", 1.0},    {"fact(3) + fib(10)", 61.0}, {"fib(15)", 610.0},
        {"facta(6)", 720.0}, {"factb(5)", 120.0}, {"cfact(5)", 120.0},
    };
    const auto checkUses = [&kUses] {
        for (const auto& u : kUses) {
            EXPECT_DOUBLE_EQ(Eval(u.szText), u.dExpected) << u.szText;
            const unsigned long long ullKept = yxParseExp(u.szText);
            ASSERT_NE(ullKept, 0ULL) << u.szText;
            for (int iRun = 0; iRun < 2; ++iRun) {
                EXPECT_DOUBLE_EQ(yxEvalExpHndlToNum(ullKept), u.dExpected) << u.szText;
                EXPECT_EQ(yxGetLastErrorID(), kNoError) << u.szText;
            }
            yxDeleteExp(ullKept);
        }
    };
    checkUses();
    // The shared operator also recurses in another context.
    ASSERT_NE(yxCreatePrivateContext("Other"), 0ULL);
    ASSERT_NE(yxSetContext("Other", false), 0ULL);
    EXPECT_DOUBLE_EQ(Eval("cfact(6)"), 720.0);
    EXPECT_EQ(yxParseExp("fact(6)"), 0ULL);
    ASSERT_NE(yxSetContext("Ops", false), 0ULL);
    EXPECT_EQ(yxDeleteOp('C', "cfact"), kNoError);
}

// Every run of a recursive operator starts from its body as built: local
// variables of the body, and those of an expression operator it calls, start
// afresh each run, however often a kept expression runs. A host variable
// given as the operand is read anew each run, also in the nested calls.
TEST_F(UserOps, RecursiveRunsStartFresh)
{
    ASSERT_EQ(yxDefineExpOp('G', "tally", "prefix", "number", "number x", nullptr, "local number n; n = n + x; n"),
              kNoError);
    const struct
    {
        const char* szName;
        const char* szBody;
    } kDefinitions[] = {
        {"acc", "local number t; t = t + x; if (x > 0) then return (t + acc(x - 1)); end; return t"},
        {"viaexp", "if (x > 0) then return (tally(x) + viaexp(x - 1)); end; return 0"},
        {"sumto", "if (x > 0) then return (x + sumto(x - 1)); end; return 0"},
    };
    for (const auto& d : kDefinitions) {
        ASSERT_EQ(yxDefineExpOp('G', d.szName, "prefix", "number", "number x", nullptr, nullptr), kNoError);
        ASSERT_EQ(yxDefineExpOpStr('G', d.szName, d.szBody), kNoError) << d.szName;
    }
    ASSERT_EQ(yxEvalExpStr("global number v"), 'N');
    EXPECT_EQ(Eval("v = 4"), 4.0);
    const struct
    {
        const char* szText;
        double dExpected;
    } kUses[] = {{"acc(4)", 10.0}, {"viaexp(4)", 10.0}, {"sumto(v)", 10.0}};
    for (const auto& u : kUses) {
        const unsigned long long ullKept = yxParseExp(u.szText);
        ASSERT_NE(ullKept, 0ULL) << u.szText;
        for (int iRun = 0; iRun < 3; ++iRun) {
            EXPECT_DOUBLE_EQ(yxEvalExpHndlToNum(ullKept), u.dExpected) << u.szText << " run " << iRun;
            EXPECT_EQ(yxGetLastErrorID(), kNoError) << u.szText;
        }
        EXPECT_EQ(Eval("v = 6"), 6.0);
        EXPECT_DOUBLE_EQ(yxEvalExpHndlToNum(ullKept), u.szText[0] == 's' ? 21.0 : u.dExpected) << u.szText;
        EXPECT_EQ(Eval("v = 4"), 4.0);
        yxDeleteExp(ullKept);
    }
}

// A recursive operator gives on every run what a freshly built body gives,
// whatever an earlier run wrote into its body: appends into a literal,
// local variables, arrays declared in the body, mode keywords. Its bodies
// are shared between call sites, so parameters passed on in another order,
// a string operand, a variable given twice and a variable the body also
// names are bound anew at each call. Each use runs three times by handle and
// once from text, and each gives the value of a fresh build.
TEST_F(UserOps, RecursiveRunsGiveWhatAFreshBodyGives)
{
    ASSERT_EQ(yxEvalExpStr("global number gv"), 'N');
    EXPECT_EQ(Eval("gv = 2"), 2.0);
    const struct
    {
        const char* szName;
        const char* szReturn;
        const char* szParameters;
        const char* szBody;
        const char* szUse;
        const char* szExpected;
    } kCases[] = {
        {"c4", "string", "number x", "if (x > 0) then return (\"q\" $+= \"r\"); end; return \"z\"", "c4(1)", "qr"},
        {"ap", "string", "number x", "if (x > 0) then return (\"ab\" $+= ap(x - 1)); end; return \"z\"", "ap(2)",
         "ababz"},
        {"lc", "number", "number x", "local number t; t = t + x; if (x > 0) then return (t + lc(x - 1)); end; return t",
         "lc(3)", "6.000000000000"},
        {"ar", "number", "number x",
         "number a[3]; a[1] = a[1] + x; if (x > 0) then return (a[1] + ar(x - 1)); end; return (a[1])", "ar(3)",
         "6.000000000000"},
        {"md", "number", "number x", "if (x > 0) then return (md(x - 1) + sin(90)); end; degrees; return 0", "md(3)",
         "3.000000000000"},
        {"sl", "number", "number x", "select x case 0: return 1; default: return (2 * sl(x - 1)); end; return 0",
         "sl(3)", "8.000000000000"},
        {"sw", "number", "number a, number b, number n",
         "if (n > 0) then return (sw(b, a, n - 1)); end; return (a - b)",
         "sw(5, 2, 3) * 10 + sw(gv, gv, 2) + sw(2, 5, 2)", "-33.000000000000"},
        {"rp", "string", "string s, number n", "if (n > 0) then return (rp(s $+ \"x\", n - 1)); end; return s",
         "rp(\"a\", 3)", "axxx"},
        {"nb", "number", "number x", "if (x > 0) then return (x * 10 + gv + nb(x - 1)); end; return 0",
         "nb(gv) + nb(1)", "46.000000000000"},
    };
    for (const auto& c : kCases) {
        ASSERT_EQ(yxDefineExpOp('G', c.szName, "prefix", c.szReturn, c.szParameters, nullptr, nullptr), kNoError);
        ASSERT_EQ(yxDefineExpOpStr('G', c.szName, c.szBody), kNoError) << c.szName;
    }
    for (const auto& c : kCases) {
        const unsigned long long ullKept = yxParseExp(c.szUse);
        ASSERT_NE(ullKept, 0ULL) << c.szUse;
        for (int iRun = 0; iRun < 3; ++iRun) {
            EXPECT_STREQ(yxEvalExpHndlToStr(ullKept), c.szExpected) << c.szUse << " run " << iRun;
            EXPECT_EQ(yxGetLastErrorID(), kNoError) << c.szUse;
        }
        EXPECT_STREQ(yxEvalExpStrToStr(c.szUse), c.szExpected) << c.szUse;
        yxDeleteExp(ullKept);
    }
}

// Deleting a variable that only an operator body reads is not refused
// because of a body kept for reuse: the kept body goes, and the next run
// builds the body again, which no longer finds the variable.
TEST_F(UserOps, DeletedVariableReadByABody)
{
    ASSERT_EQ(yxEvalExpStr("global number g3; g3 = 5"), 'N');
    ASSERT_EQ(yxDefineExpOp('G', "f3", "prefix", "number", "number x", nullptr, nullptr), kNoError);
    ASSERT_EQ(yxDefineExpOpStr('G', "f3", "if (x > 0) then return (g3 + f3(x - 1)); end; return 0"), kNoError);
    const unsigned long long ullKept = yxParseExp("f3(3)");
    ASSERT_NE(ullKept, 0ULL);
    EXPECT_DOUBLE_EQ(yxEvalExpHndlToNum(ullKept), 15.0);
    EXPECT_EQ(yxDeleteVar('G', "g3"), kNoError);
    EXPECT_FALSE(yxIsVar('G', "g3"));
    yxEvalExpHndl(ullKept);
    EXPECT_EQ(yxGetLastErrorID(), kErrUndefinedVariable);
    // Declared again, the variable is found by the next build.
    ASSERT_EQ(yxEvalExpStr("global number g3; g3 = 2"), 'N');
    EXPECT_DOUBLE_EQ(yxEvalExpHndlToNum(ullKept), 6.0);
    EXPECT_EQ(yxGetLastErrorID(), kNoError);
    yxDeleteExp(ullKept);
}

// The bodies kept for reuse belong to the operator in its context, not to
// the expressions that call it: many kept expressions that each ran once
// hold no more than one of them, and the bodies go when the operator is
// deleted or the context ends.
TEST_F(UserOps, KeptBodiesAreBoundedPerOperator)
{
    const char kFib[] = "if (x < 2) then return (x); end; return (fib(x - 1) + fib(x - 2))";
    ASSERT_EQ(yxDefineExpOp('G', "fib", "prefix", "number", "number x", nullptr, nullptr), kNoError);
    ASSERT_EQ(yxDefineExpOpStr('G', "fib", kFib), kNoError);
    // What the context makes once, on its first parse and run.
    yxDeleteExp(yxParseExp("2 * 3"));
    EXPECT_DOUBLE_EQ(Eval("2 * 3"), 6.0);
    const long lDefined = yxGetYaxenObjectCount();
    const unsigned long long ullFirst = yxParseExp("fib(10)");
    ASSERT_NE(ullFirst, 0ULL);
    const long lParsed = yxGetYaxenObjectCount();
    EXPECT_DOUBLE_EQ(yxEvalExpHndlToNum(ullFirst), 55.0);
    const long lKept = yxGetYaxenObjectCount() - lParsed;
    EXPECT_GT(lKept, 0);
    unsigned long long aullMore[50];
    for (unsigned long long& ullKept : aullMore)
        ASSERT_NE(ullKept = yxParseExp("fib(10)"), 0ULL);
    const long lMoreParsed = yxGetYaxenObjectCount();
    for (unsigned long long ullKept : aullMore)
        EXPECT_DOUBLE_EQ(yxEvalExpHndlToNum(ullKept), 55.0);
    EXPECT_EQ(yxGetYaxenObjectCount(), lMoreParsed);
    for (unsigned long long ullKept : aullMore)
        yxDeleteExp(ullKept);
    yxDeleteExp(ullFirst);
    EXPECT_EQ(yxGetYaxenObjectCount(), lDefined + lKept);
    EXPECT_EQ(yxDeleteOp('G', "fib"), kNoError);
    EXPECT_EQ(yxGetYaxenObjectCount(), lDefined);

    // A context that ends takes its kept bodies along.
    const long lBeforeContext = yxGetYaxenObjectCount();
    ASSERT_NE(yxCreatePrivateContext("Other"), 0ULL);
    ASSERT_NE(yxSetContext("Other", false), 0ULL);
    ASSERT_EQ(yxDefineExpOp('G', "fib", "prefix", "number", "number x", nullptr, nullptr), kNoError);
    ASSERT_EQ(yxDefineExpOpStr('G', "fib", kFib), kNoError);
    EXPECT_DOUBLE_EQ(Eval("fib(10)"), 55.0);
    ASSERT_NE(yxSetContext("Ops", false), 0ULL);
    EXPECT_TRUE(yxDestroyPrivateContext("Other"));
    EXPECT_EQ(yxGetYaxenObjectCount(), lBeforeContext);
}

// A kept expression that calls a recursive operator still runs after the
// operator is deleted, its nested calls included; a new text does not parse.
TEST_F(UserOps, DeletedRecursiveOperatorKeepsKeptExpressions)
{
    ASSERT_EQ(yxDefineExpOp('G', "fact", "prefix", "number", "number x", nullptr, nullptr), kNoError);
    ASSERT_EQ(yxDefineExpOpStr('G', "fact", "if (x > 0) then return (x * fact(x - 1)); end; return 1"), kNoError);
    const unsigned long long ullKept = yxParseExp("fact(6)");
    ASSERT_NE(ullKept, 0ULL);
    ASSERT_EQ(yxDeleteOp('G', "fact"), kNoError);
    EXPECT_EQ(yxParseExp("fact(6)"), 0ULL);
    EXPECT_NE(yxGetLastErrorID(), kNoError);
    for (int iRun = 0; iRun < 2; ++iRun) {
        EXPECT_DOUBLE_EQ(yxEvalExpHndlToNum(ullKept), 720.0);
        EXPECT_EQ(yxGetLastErrorID(), kNoError);
    }
    // A new operator of the same name is another operator: the kept calls,
    // nested ones included, stay with the deleted one.
    ASSERT_EQ(yxDefineExpOp('G', "fact", "prefix", "number", "number x", nullptr, "x * 100"), kNoError);
    EXPECT_DOUBLE_EQ(Eval("fact(6)"), 600.0);
    EXPECT_DOUBLE_EQ(yxEvalExpHndlToNum(ullKept), 720.0);
    EXPECT_EQ(yxGetLastErrorID(), kNoError);
    yxDeleteExp(ullKept);
}

// Many recursive operators in one context, some deleted in a scrambled
// order: each remaining one keeps its value and reuses its bodies, and a
// kept expression of a deleted one still runs, also nested in the body of
// another. A shared operator deleted through another context keeps running
// from this context's kept expressions, before and after this context next
// deletes something.
TEST_F(UserOps, RecursiveOperatorsDeletedAmongMany)
{
    constexpr int kOps = 40;
    const auto Name = [](int i) { return "r" + std::to_string(i); };
    const auto Call = [&](int i) { return Name(i) + "(3)"; };
    for (int i = 0; i < kOps; ++i) {
        const std::string sBody =
            "if (x > 0) then return (" + std::to_string(i + 1) + " + " + Name(i) + "(x - 1)); end; return 0";
        ASSERT_EQ(yxDefineExpOp('G', Name(i).c_str(), "prefix", "number", "number x", nullptr, nullptr), kNoError);
        ASSERT_EQ(yxDefineExpOpStr('G', Name(i).c_str(), sBody.c_str()), kNoError);
        EXPECT_DOUBLE_EQ(Eval(Call(i).c_str()), 3.0 * (i + 1));
    }
    ASSERT_EQ(yxDefineExpOp('G', "outer", "prefix", "number", "number x", nullptr, nullptr), kNoError);
    ASSERT_EQ(yxDefineExpOpStr('G', "outer", "if (x > 0) then return (r0(x) + outer(x - 1)); end; return 0"), kNoError);
    const unsigned long long ullR3 = yxParseExp("r3(3)");
    const unsigned long long ullOuter = yxParseExp("outer(2)");
    ASSERT_NE(ullR3, 0ULL);
    ASSERT_NE(ullOuter, 0ULL);
    EXPECT_DOUBLE_EQ(yxEvalExpHndlToNum(ullOuter), 3.0);
    for (int j = 0; j < kOps; ++j) {
        const int i = (j * 17) % kOps;
        if (i % 3 == 0) {
            EXPECT_EQ(yxDeleteOp('G', Name(i).c_str()), kNoError);
        }
    }
    for (int iRound = 0; iRound < 2; ++iRound) {
        const long lObjects = yxGetYaxenObjectCount();
        for (int i = 0; i < kOps; ++i) {
            if (i % 3 != 0) {
                EXPECT_DOUBLE_EQ(Eval(Call(i).c_str()), 3.0 * (i + 1));
            } else {
                EXPECT_EQ(yxParseExp(Call(i).c_str()), 0ULL);
            }
        }
        EXPECT_DOUBLE_EQ(yxEvalExpHndlToNum(ullR3), 12.0);
        EXPECT_DOUBLE_EQ(yxEvalExpHndlToNum(ullOuter), 3.0);
        EXPECT_EQ(yxGetLastErrorID(), kNoError);
        if (iRound == 1) {
            EXPECT_EQ(yxGetYaxenObjectCount(), lObjects);
        }
    }
    yxDeleteExp(ullR3);
    yxDeleteExp(ullOuter);

    ASSERT_EQ(yxDefineExpOp('C', "cdown", "prefix", "number", "number x", nullptr, nullptr), kNoError);
    ASSERT_EQ(yxDefineExpOpStr('C', "cdown", "if (x > 0) then return (1 + cdown(x - 1)); end; return 0"), kNoError);
    ASSERT_EQ(yxEvalExpStr("global number spare; spare = 1"), 'N');
    const unsigned long long ullShared = yxParseExp("cdown(4)");
    ASSERT_NE(ullShared, 0ULL);
    EXPECT_DOUBLE_EQ(yxEvalExpHndlToNum(ullShared), 4.0);
    ASSERT_NE(yxCreatePrivateContext("Other"), 0ULL);
    ASSERT_NE(yxSetContext("Other", false), 0ULL);
    EXPECT_EQ(yxDeleteOp('C', "cdown"), kNoError);
    ASSERT_NE(yxSetContext("Ops", false), 0ULL);
    EXPECT_DOUBLE_EQ(yxEvalExpHndlToNum(ullShared), 4.0);
    // This context's next deletion lets the deleted operator's bodies go for
    // good: runs no longer keep any.
    EXPECT_EQ(yxDeleteVar('G', "spare"), kNoError);
    const long lObjects = yxGetYaxenObjectCount();
    EXPECT_DOUBLE_EQ(yxEvalExpHndlToNum(ullShared), 4.0);
    EXPECT_EQ(yxGetLastErrorID(), kNoError);
    EXPECT_EQ(yxGetYaxenObjectCount(), lObjects);
    EXPECT_TRUE(yxDestroyPrivateContext("Other"));
}

// A host function cannot delete, or run again, what the running evaluation
// uses: the kept expression being run (also from a nested run of another
// one), or a user operator whose code is running (the callback's own, an
// expression operator or a recursive operator around it). Each is refused
// with kErrRefusedInCallback and the run ends with its normal result; what
// is not running can be deleted from inside a callback.
TEST_F(UserOps, CallbacksCannotDeleteWhatRuns)
{
    ASSERT_EQ(yxLinkCallbackOp('G', "meddle", "prefix", "number", "number x", nullptr, Meddle), kNoError);
    ASSERT_EQ(yxDefineExpOp('G', "twice", "prefix", "number", "number x", nullptr, "meddle(x) * 2"), kNoError);
    ASSERT_EQ(yxDefineExpOp('G', "down", "prefix", "number", "number x", nullptr, nullptr), kNoError);
    ASSERT_EQ(yxDefineExpOpStr('G', "down", "if (x > 0) then return (meddle(x * 10) + down(x - 1)); end; return 0"),
              kNoError);
    ASSERT_EQ(yxDefineExpOp('G', "spare", "prefix", "number", "number x", nullptr, "x"), kNoError);
    // meddle sees 1 at the top, 2 inside twice and 10 inside down: 2 + 6 + 11.
    const unsigned long long ullRun = yxParseExp("meddle(1) + twice(2) + down(1)");
    const unsigned long long ullNested = yxParseExp("meddle(7)");
    const unsigned long long ullIdle = yxParseExp("spare(3)");
    ASSERT_NE(ullRun, 0ULL);
    ASSERT_NE(ullNested, 0ULL);
    ASSERT_NE(ullIdle, 0ULL);

    const auto deleteExp = [](unsigned long long ullHandle) {
        yxClearLastError();
        yxDeleteExp(ullHandle);
        return yxGetLastErrorID();
    };
    const struct
    {
        const char* szWhat;
        double dAt;  // the operand of the meddle run that acts
        std::function<long()> fAction;
        long lExpected;
    } kCases[] = {
        {"delete the running expression", 1, [&] { return deleteExp(ullRun); }, kErrRefusedInCallback},
        {"run the running expression again", 1,
         [&] {
             yxEvalExpHndlToNum(ullRun);
             return yxGetLastErrorID();
         },
         kErrRefusedInCallback},
        {"delete an outer running expression from a nested run", 7, [&] { return deleteExp(ullRun); },
         kErrRefusedInCallback},
        {"delete the callback's operator", 1, [] { return yxDeleteOp('G', "meddle"); }, kErrRefusedInCallback},
        {"delete the expression operator around it", 2, [] { return yxDeleteOp('G', "twice"); }, kErrRefusedInCallback},
        {"delete the recursive operator around it", 10, [] { return yxDeleteOp('G', "down"); }, kErrRefusedInCallback},
        {"delete an idle expression", 1, [&] { return deleteExp(ullIdle); }, kNoError},
        {"delete an idle operator", 1, [] { return yxDeleteOp('G', "spare"); }, kNoError},
    };
    for (const auto& c : kCases) {
        long lSeen = -1;
        fMeddle = [&](double dValue) {
            if (dValue == 1 && c.dAt == 7)
                yxEvalExpHndlToNum(ullNested);
            if (dValue == c.dAt && lSeen == -1)
                lSeen = c.fAction();
        };
        EXPECT_DOUBLE_EQ(yxEvalExpHndlToNum(ullRun), 19.0) << c.szWhat;
        EXPECT_EQ(yxGetLastErrorID(), kNoError) << c.szWhat;
        fMeddle = nullptr;
        EXPECT_EQ(lSeen, c.lExpected) << c.szWhat;
        EXPECT_DOUBLE_EQ(yxEvalExpHndlToNum(ullRun), 19.0) << c.szWhat;
    }
    EXPECT_EQ(yxEvalExpHndl(ullIdle), 'X');
    EXPECT_EQ(yxGetLastErrorID(), kErrNotFound);
    EXPECT_EQ(yxParseExp("spare(1)"), 0ULL);
    // Outside any run every deletion goes through.
    for (const char* szName : {"meddle", "twice", "down"})
        EXPECT_EQ(yxDeleteOp('G', szName), kNoError) << szName;
    yxDeleteExp(ullRun);
    EXPECT_EQ(yxEvalExpHndl(ullRun), 'X');
    EXPECT_EQ(yxGetLastErrorID(), kErrNotFound);
}

namespace {
// "1+2+...": lTerms terms cycling through 1 to 9, and its value.
std::string DigitSum(long lTerms)
{
    std::string sText = "1";
    for (long i = 1; i < lTerms; i++)
        sText += "+" + std::to_string(1 + i % 9);
    return sText;
}

double DigitSumValue(long lTerms)
{
    double dSum = 0.0;
    for (long i = 0; i < lTerms; i++)
        dSum += 1 + i % 9;
    return dSum;
}

double dInnerSums = 0.0;
long EvaluateInnerSums(unsigned long long ullHandle)
{
    dInnerSums = yxEvalExpStrToNum(DigitSum(20000).c_str()) + yxEvalExpStrToNum(DigitSum(30).c_str());
    return yxSetNumResult(ullHandle, yxGetNumParm(ullHandle, 0));
}
}  // namespace

// A one-shot is built from the context's converted text in place and from
// the context's kept memory. A callback inside a long one-shot that
// evaluates a long and a short text in the same context converts and builds
// in those very buffers while the outer build runs; neither run disturbs the
// other, run after run, and a kept text afterwards still keeps its own text.
TEST_F(UserOps, CallbackEvaluatesLongTextsInsideALongOneShot)
{
    ASSERT_EQ(yxLinkCallbackOp('G', "inner", "prefix", "number", "number x", nullptr, EvaluateInnerSums), kNoError);
    const std::string sOuter = "inner(1) + " + DigitSum(30000) + " + inner(2)";
    for (int iRun = 0; iRun < 3; iRun++) {
        dInnerSums = 0.0;
        EXPECT_DOUBLE_EQ(Eval(sOuter.c_str()), 3 + DigitSumValue(30000)) << iRun;
        EXPECT_DOUBLE_EQ(dInnerSums, DigitSumValue(20000) + DigitSumValue(30)) << iRun;
        EXPECT_DOUBLE_EQ(Eval(DigitSum(200).c_str()), DigitSumValue(200)) << iRun;
    }
    const unsigned long long ullKept = yxParseExp(sOuter.c_str());
    ASSERT_NE(ullKept, 0ULL);
    EXPECT_DOUBLE_EQ(yxEvalExpHndlToNum(ullKept), 3 + DigitSumValue(30000));
    const std::string sListing = yxAnnotateParsedExp(ullKept);
    EXPECT_NE(sListing.find("inner"), std::string::npos);
    EXPECT_DOUBLE_EQ(yxEvalExpHndlToNum(ullKept), 3 + DigitSumValue(30000));
    yxDeleteExp(ullKept);
}

namespace {

// Operators whose bodies change a parameter or keep variables of their own,
// for the runner that takes a text one-shot, kept and reverted.
class UserOpPaths : public EvalPaths
{
protected:
    void SetUp() override
    {
        EvalPaths::SetUp();
        const struct
        {
            const char* szName;
            const char* szReturn;
            const char* szParameter;
            const char* szBody;
        } kOperators[] = {
            {"dbl", "number", "number a", "a * 2"},
            {"setp", "number", "number a", "a = a + 10; return (a)"},
            {"incp", "number", "number a", "++a; return (a)"},
            {"setvia", "number", "number a", "setp(a)"},
            {"sapp", "string", "string s", "s $+= \"r\"; return (s)"},
            {"sins", "string", "string s", "insert(s, \"x\", 1)"},
            {"arrop", "number", "number a", "number q[3]; q[1] = q[1] + a; return (q[1])"},
            {"sarrop", "number", "number a", "number q; q = q + a; return (q)"},
            {"strop", "string", "string s", "string t; t $+= s; return (t)"},
            {"boolop", "boolean", "number a", "boolean b; if (a > 0) then b = true; end; return (b)"},
            {"lit", "string", "number a", "return (\"q\" $+= \"r\")"},
            {"litloop", "string", "number a",
             "number n; string t; while (n < 2) do t = (\"q\" $+= \"r\"); n += 1; next; return (t)"},
            {"shape", "number", "number a", "number q[a]; q[a - 1] = a; return (q[a - 1])"},
            {"avg", "number", "number a",
             "number q[a]; number i; while (i < a) do q[i] = i + 1; i += 1; next; return (average(q))"},
            {"sarr", "string", "number a", "string s[2, a]; s[1] = \"abcdef\"; return (s[1])"},
            {"cz", "number", "number a",
             "number z; if (a < 0) then z = sqrt(a); return (imag(z)); end; return (z + a)"},
        };
        for (const auto& o : kOperators)
            ASSERT_EQ(yxDefineExpOp('G', o.szName, "prefix", o.szReturn, o.szParameter, nullptr, o.szBody), kNoError)
                << o.szName;
        // A recursive operator builds its body when it runs.
        ASSERT_EQ(yxDefineExpOp('G', "rsetp", "prefix", "number", "number a", nullptr, nullptr), kNoError);
        ASSERT_EQ(yxDefineExpOpStr('G', "rsetp", "a = a + 10; return (a)"), kNoError);
    }

    // Each text by handle three times: every run gives the expected text.
    static void ExpectKeptRuns(const char* szText, const char* szExpected)
    {
        ExpectKeptRuns(szText, {szExpected, szExpected, szExpected});
    }
    // By handle, one run for each expected text, in order.
    static void ExpectKeptRuns(const char* szText, std::initializer_list<const char*> expected)
    {
        const unsigned long long ullKept = yxParseExp(szText);
        ASSERT_NE(ullKept, 0ULL) << szText;
        int iRun = 0;
        for (const char* szExpected : expected) {
            const char* szResult = yxEvalExpHndlToStr(ullKept);
            EXPECT_EQ(yxGetLastErrorID(), kNoError) << szText << " run " << iRun;
            EXPECT_STREQ(szResult, szExpected) << szText << " run " << iRun;
            ++iRun;
        }
        yxDeleteExp(ullKept);
    }
};

}  // namespace

// An argument that names no storage (a literal, an operator's result, another
// operator's result passed on by a body) cannot be changed by the body: the
// build fails as on a literal, 3040 for an assignment (or an append) and
// 3050 for ++, insert and replace; insert and replace of a result fail so
// outside bodies too. Variables and array elements are changed in place.
TEST_F(UserOpPaths, ArgumentsThatNameNoStorage)
{
    CheckRows({
        {"x = 1; setp(x + 1)", kErrNotLValue},
        {"setp(5 + 0)", kErrNotLValue},
        {"setp(5)", kErrNotLValue},
        {"setp(dbl 3)", kErrNotLValue},
        {"setp(x = 4)", kErrNotLValue},
        {"setvia(x + 1)", kErrNotLValue},
        {"rsetp(x + 1)", kErrNotLValue},
        {"rsetp(5 + 0)", kErrNotLValue},
        {"rsetp(x); x", 12.5},
        {"incp(2 + 0)", kErrTargetIsConstant},
        {"incp(2)", kErrTargetIsConstant},
        {"sapp(\"q\")", kErrNotLValue},
        {"sapp(\"q\" $+ \"\")", kErrNotLValue},
        {"t = \"ab\"; insert(t + \"c\", \"x\", 1)", kErrTargetIsConstant},
        {"t = \"ab\"; replace(left(t, 2), \"x\", 0)", kErrTargetIsConstant},
        {"t = \"ab\"; replace(t $+ \"c\", \"x\", 0, 1)", kErrTargetIsConstant},
        {"t = \"ab\"; sins(t + \"c\")", kErrTargetIsConstant},
        {"setp(x); x", 12.5},
        {"setvia(x); x", 12.5},
        {"incp(x); x", 3.5},
        {"setp(dbl x)", kErrNotLValue},
        {"number q[2]; q[1] = 4; setp(q[1]); q[1]", 14.0},
        {"t = \"q\"; sapp(t); t", SEvalExpected::String("qr")},
        {"t = \"ab\"; sins(t); t", SEvalExpected::String("axb")},
        {"t = \"ab\"; insert(t, \"x\", 1)", SEvalExpected::String("axb")},
        {"t = \"ab\"; replace(t, \"x\", 0)", SEvalExpected::String("xb")},
    });
    ExpectKeptRuns("n = 1; setp(n)", "11.000000000000");
    ExpectKeptRuns("n = 1; setp(n) + setp(n)", "32.000000000000");
}

// An operator's own variables and arrays start from what the build gives them
// on every call: two call sites, calls in a loop and the runs of a kept
// caller all see them fresh.
TEST_F(UserOpPaths, LocalsStartFreshOnEveryCall)
{
    CheckRows({
        {"arrop(2)", 2.0},
        {"arrop(2) + arrop(3)", 5.0},
        {"sarrop(2)", 2.0},
        {"n = 0; s = 0; while (n < 3) do s += sarrop(2) + arrop(1); n += 1; next; s", 9.0},
        {"strop(\"ab\") $+ strop(\"c\")", SEvalExpected::String("abc")},
        {"n = 0; t = \"\"; while (n < 2) do t $+= strop(\"ab\"); n += 1; next; t", SEvalExpected::String("abab")},
        {"boolop(1)", SEvalExpected::Boolean(true)},
        {"boolop(1); boolop(0)", SEvalExpected::Boolean(false)},
    });
    ExpectKeptRuns("arrop(2)", "2.000000000000");
    ExpectKeptRuns("arrop(2) + arrop(3)", "5.000000000000");
    ExpectKeptRuns("sarrop(2)", "2.000000000000");
    ExpectKeptRuns("strop(\"ab\")", "ab");
    // The caller's own variables still keep their values between its runs.
    ExpectKeptRuns("number n; n += 1; n", {"1.000000000000", "2.000000000000", "3.000000000000"});
}

// A body's literals are constants for its calls: an append to one in the body
// (which a kept text may do to its own) starts from the built text on every
// call, at two call sites, in a loop and in every run of a kept caller.
TEST_F(UserOpPaths, BodyLiteralsStartAsBuiltOnEveryCall)
{
    CheckRows({
        {"lit(1)", SEvalExpected::String("qr")},
        {"lit(1) $+ lit(1)", SEvalExpected::String("qrqr")},
        {"n = 0; t = \"\"; while (n < 3) do t $+= lit(1); n += 1; next; t", SEvalExpected::String("qrqrqr")},
        {"litloop(1)", SEvalExpected::String("qrr")},
        {"litloop(1) $+ litloop(2)", SEvalExpected::String("qrrqrr")},
        {"\"q\" $+= \"r\"", SEvalExpected::String("qr")},
    });
    ExpectKeptRuns("lit(1)", "qr");
    ExpectKeptRuns("litloop(1)", "qrr");
    ExpectKeptRuns("lit(1) $+ lit(1)", "qrqr");
    // The caller's own literal is another matter: it keeps what runs append.
    ExpectKeptRuns("\"q\" $+= \"r\"", {"qr", "qrr", "qrrr"});
}

// A body's array takes the shape its declaration gives on each call, larger
// or smaller than the last one, as in a fresh build of the body.
TEST_F(UserOpPaths, BodyArraysTakeTheirShapeOnEveryCall)
{
    CheckRows({
        {"n = 1; s = 0; while (n < 4) do s += shape(n); n += 1; next; s", 6.0},
        {"n = 3; s = 0; while (n > 0) do s += avg(n); n -= 1; next; s", 4.5},
        {"n = 3; s = 0; while (n < 6) do s += avg(n); n += 1; next; s", 7.5},
        {"n = 2; t = \"\"; while (n < 5) do t $+= sarr(n); n += 1; next; t", SEvalExpected::String("aababc")},
        {"n = 1; s = 0; while (n < 3) do s += shape(n) + avg(4 - n); n += 1; next; s", 6.5},
    });
    ExpectKeptRuns("number n; n += 1; shape(n)", {"1.000000000000", "2.000000000000", "3.000000000000"});
    ExpectKeptRuns("number n; n += 1; avg(4 - n)", {"2.000000000000", "1.500000000000", "1.000000000000"});
    ExpectKeptRuns("number n; n += 1; sarr(n + 1)", {"a", "ab", "abc"});
}

// A local that a call made complex is a real number again on the next call,
// whether the body turned complex while running (it is built again) or was
// built complex for a complex argument (the local alone goes back).
TEST_F(UserOpPaths, ComplexLocalsStartRealOnEveryCall)
{
    CheckRows({
        {"allowcomplex; n = -4; s = 0; while (n < 2) do s += cz(n); n += 5; next; s", 3.0},
        {"allowcomplex; cz(-4) + cz(1)", 3.0},
    });
    yxSetAllowComplexResults(true);
    const struct
    {
        const char* szText;
        double adRuns[3];
    } kCases[] = {
        {"number n; n += 1; cz(2 * n - 4)", {std::sqrt(2.0), 0.0, 2.0}},
        {"number n; n += 1; cz((0 |_ 0) + 2 * n - 4)", {std::sqrt(2.0), 0.0, 2.0}},
    };
    for (const auto& c : kCases) {
        const unsigned long long ullKept = yxParseExp(c.szText);
        ASSERT_NE(ullKept, 0ULL) << c.szText;
        const auto* pCaller = static_cast<CYXExpression*>(CYXLinkedObject::GetObject(ullKept));
        ASSERT_NE(pCaller, nullptr);
        const CYXExpressionOperator* pCall = nullptr;
        for (long i = 0; i < pCaller->m_lOperatorCount; ++i)
            if (pCaller->m_ppOperators[i]->HasClassTag(kTagCYXExpressionOperator))
                pCall = static_cast<const CYXExpressionOperator*>(pCaller->m_ppOperators[i]);
        ASSERT_NE(pCall, nullptr);
        for (int iRun = 0; iRun < 3; ++iRun) {
            EXPECT_NEAR(yxEvalExpHndlToNum(ullKept), c.adRuns[iRun], 1e-12) << c.szText << " run " << iRun;
            EXPECT_EQ(yxGetLastErrorID(), kNoError) << c.szText << " run " << iRun;
            const CYXDatum* pZ = pCall->GetBody()->m_pFirstLocal;
            ASSERT_NE(pZ, nullptr);
            // Only the first run takes a square root of a negative number.
            EXPECT_EQ(pZ->GetDatumType(), iRun == 0 ? YXDT_COMPLEX : YXDT_REAL) << c.szText << " run " << iRun;
        }
        yxDeleteExp(ullKept);
    }
}

// A prefix row after an operator still waiting for its operand starts that
// operand, whatever its precedence: the infix operator's right one, or the
// function's when the row binds differently (a sign before a bracket). A
// constant or nofix operator is a whole operand: select takes it, and the
// case after it ends it. Keywords and prefix rows of one precedence keep
// their rules.
TEST_F(UserOpPaths, PrefixRowsStartTheWaitingOperand)
{
    ASSERT_EQ(yxDefineExpOp('G', "hh", "infix", "number", "number a, number b", nullptr, "a * 10 + b"), kNoError);
    ASSERT_EQ(yxDefineExpOp('G', "p3", "postfix", "number", "number a", nullptr, "a + 3"), kNoError);
    ASSERT_EQ(yxDefineExpOp('G', "three", "nofix", "number", nullptr, nullptr, "3"), kNoError);
    CheckRows({
        {"2 hh sqrt 4", 22.0},
        {"2 hh dbl 3", 26.0},
        {"2 hh -(3)", 17.0},
        {"2 hh sqrt 4 hh 1", 221.0},
        {"2 hh dbl 3 p3", 29.0},
        {"2 hh not true", kErrTypeMismatch},
        {"dbl -(2)", -4.0},
        {"abs -(2)", 2.0},
        {"dbl -(2)^2", 16.0},
        {"2 * dbl -(x)", -10.0},
        {"x = 0; select three case 3: x = 5; break; default: x = 1; end; x", 5.0},
        {"x = 0; select pi case 3: x = 5; break; default: x = 1; end; x", 1.0},
        {"x = 0; select last case 0.75: x = 5; break; default: x = 1; end; x", 5.0},
        {"dbl sqrt 4", kErrTooFewOperands},
        {"log log 100", kErrTooFewOperands},
        {"seterror -(5)", kErrTooFewOperands},
        {"return -(4)", kErrTooFewOperands},
    });
}

// A host's postfix operator takes a constant, a nofix operator or last
// before it as "!" does, as its whole operand whatever the two precedences;
// around it precedence decides as after a name.
TEST_F(UserOpPaths, PostfixAfterConstants)
{
    ASSERT_EQ(yxDefineExpOp('G', "sq", "postfix", "number", "number a", nullptr, "a * a"), kNoError);
    ASSERT_EQ(yxDefineExpOp('G', "hi", "postfix", "number", "number a", "last", "a * a"), kNoError);
    ASSERT_EQ(yxDefineExpOp('G', "lo", "postfix", "number", "number a", "+", "a + 1"), kNoError);
    ASSERT_EQ(yxDefineExpOp('G', "three", "nofix", "number", nullptr, nullptr, "3"), kNoError);
    const double dPi = 3.14159265358979323846;
    CheckRows({
        {"pi sq", dPi * dPi},
        {"three sq", 9.0},
        {"last sq", 0.5625},
        {"(pi) sq", dPi * dPi},
        {"2 * pi sq", 2.0 * (dPi * dPi)},
        {"2 + pi hi", 2.0 + dPi * dPi},
        {"2 + three hi", 11.0},
        {"2 * three lo", 7.0},
        {"2 * x lo", 6.0},
        {"pi sq sq", (dPi * dPi) * (dPi * dPi)},
        {"pi sq!", 362880.0},
        {"three! sq", 36.0},
        {"max(1, last sq)", 1.0},
        {"x = three sq; x", 9.0},
        {"three sq 2", kErrAddOperatorFailed},
        {"pi++", kErrAddOperatorFailed},
    });
}

// A prefix operator is never applied to an operand written before it. Every
// ordered pair of these prefix operators nests, or fails with 3190 as the
// pair does alone (the second groups from the left at the first's
// precedence), wherever the pair stands: a text that runs gives the value of
// its fully bracketed reading.
TEST_F(UserOpPaths, PrefixPairsNestOrFailWhereverTheyStand)
{
    ASSERT_EQ(yxDefineExpOp('G', "ng", "prefix", "number", "number a", nullptr, "-a"), kNoError);
    yxSetAllowComplexResults(true);  // conj gives a complex result
    const struct
    {
        const char* szToken;
        int iPrecedence;
        bool bRightAssociative;
    } kPrefixes[] = {
        {"sqrt", 621, false}, {"cbrt", 621, false}, {"abs", 621, false},  {"ceil", 621, false}, {"floor", 621, false},
        {"int", 621, false},  {"frac", 621, false}, {"nint", 621, false}, {"sign", 621, false}, {"log", 620, false},
        {"ln", 620, false},   {"real", 618, false}, {"conj", 618, false}, {"ng", 621, true},
    };
    // Where the pair stands: "@" is the pair and its operand.
    const char* const kPlaces[] = {
        "@", "2 + @", "2 * @", "(@)", "max(-100, @)", "x = @", "if (1 > 0) then y = @; end; y",
    };
    const auto Place = [](std::string sPlace, const std::string& sPair) {
        return sPlace.replace(sPlace.find('@'), 1, sPair);
    };
    for (const auto& a : kPrefixes) {
        for (const auto& b : kPrefixes) {
            const bool bFails = a.iPrecedence == b.iPrecedence && !b.bRightAssociative;
            const std::string sTokens = std::string(a.szToken) + " " + b.szToken;
            for (const char* szPlace : kPlaces) {
                const std::string sBare = Place(szPlace, sTokens + " 7.3");
                const std::string sNested = Place(szPlace, std::string(a.szToken) + "(" + b.szToken + "(7.3))");
                const char cType = yxEvalExpStr(sNested.c_str());
                ASSERT_EQ(yxGetLastErrorID(), kNoError) << sNested;
                const SEvalExpected nested = cType == 'C'
                                                 ? SEvalExpected::Complex(yxGetLastRealResult(), yxGetLastImagResult())
                                                 : SEvalExpected(yxGetLastRealResult());
                Check({sBare.c_str(), bFails ? SEvalExpected(kErrTooFewOperands) : nested});
            }
        }
    }
}

// A body that declares a global array, called more than once in one text:
// whichever call runs first shapes the array, and the others declare it
// again. One-shot and reverted in a fresh context each; kept by handle the
// global array keeps its elements from run to run. Indexing a scalar still
// fails.
TEST_F(UserOps, GlobalArrayDeclaredByTwoCalls)
{
    const struct
    {
        const char* szText;
        double dOnce;
        double adKept[3];
    } kCases[] = {
        {"garrop(1) + garrop(1)", 3.0, {3.0, 7.0, 11.0}},
        {"garrop(1); garrop(1)", 2.0, {2.0, 4.0, 6.0}},
        {"x = garrop(1); y = garrop(1); x + y", 3.0, {3.0, 7.0, 11.0}},
        {"garrop(2) * garrop(1) - garrop(1)", 2.0, {2.0, 34.0, 98.0}},
    };
    int iContext = 0;
    const auto FreshContext = [&iContext]() {
        const std::string sName = "GlobalArray" + std::to_string(iContext++);
        ASSERT_NE(yxCreatePrivateContext(sName.c_str()), 0ULL);
        ASSERT_NE(yxSetContext(sName.c_str(), false), 0ULL);
        ASSERT_EQ(yxDefineExpOp('G', "garrop", "prefix", "number", "number a", nullptr,
                                "global number gq[3]; gq[1] = gq[1] + a; return (gq[1])"),
                  kNoError);
    };
    for (const auto& c : kCases) {
        FreshContext();
        EXPECT_DOUBLE_EQ(Eval(c.szText), c.dOnce) << c.szText;
        FreshContext();
        const unsigned long long ullKept = yxParseExp(c.szText);
        ASSERT_NE(ullKept, 0ULL) << c.szText;
        for (double dRun : c.adKept) {
            EXPECT_DOUBLE_EQ(yxEvalExpHndlToNum(ullKept), dRun) << c.szText;
            EXPECT_EQ(yxGetLastErrorID(), kNoError) << c.szText;
        }
        const std::string sReverted = yxRevertParsedExp(ullKept);
        yxDeleteExp(ullKept);
        FreshContext();
        EXPECT_DOUBLE_EQ(Eval(sReverted.c_str()), c.dOnce) << sReverted;
    }
    FreshContext();
    const struct
    {
        const char* szText;
        long lError;
    } kScalars[] = {{"number s; number s[3]", kErrIndexOutOfBounds},
                    {"global number gs", kNoError},
                    {"global number gs[3]", kErrIndexOutOfBounds}};
    for (const auto& c : kScalars) {
        yxEvalExpStr(c.szText);
        EXPECT_EQ(yxGetLastErrorID(), c.lError) << c.szText;
    }
}
