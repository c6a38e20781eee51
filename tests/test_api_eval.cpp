// Evaluation through the exported functions: by text in the current context,
// by expression handle in the expression's own context, the last result, the
// error callback, the checked (reverted) text and the annotated listing.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "YXErrors.h"
#include "YXYaxenAPI.h"

namespace
{
// Error callback: counts its calls and keeps the last id.
int nCallbackCalls = 0;
long lCallbackError = 0;
void CountError(long lError)
{
    ++nCallbackCalls;
    lCallbackError = lError;
}

// Each test runs in a private context of its own, so no result or callback
// stays behind in the primary context.
class ApiEval : public ::testing::Test
{
protected:
    void SetUp() override
    {
        yxReset();
        yxClearContext();
        ASSERT_NE(yxCreatePrivateContext("Eval"), 0ULL);
        ASSERT_NE(yxSetContext("Eval", false), 0ULL);
        nCallbackCalls = 0;
        lCallbackError = 0;
    }
    void TearDown() override { yxReset(); }
};

TEST_F(ApiEval, ByText)
{
    EXPECT_EQ(yxGetLastResultType(), 'X');
    EXPECT_EQ(yxEvalExpStr("1+2*3"), 'N');
    EXPECT_EQ(yxGetLastResultType(), 'N');
    EXPECT_DOUBLE_EQ(yxGetLastNumResult(), 7.0);
    EXPECT_DOUBLE_EQ(yxGetLastRealResult(), 7.0);
    EXPECT_DOUBLE_EQ(yxGetLastImagResult(), 0.0);
    EXPECT_EQ(yxGetLastErrorID(), 0);
    EXPECT_DOUBLE_EQ(yxEvalExpStrToNum("(1+2)*3"), 9.0);
    EXPECT_STREQ(yxEvalExpStrToStr("1+2*3"), "7.000000000000");
    EXPECT_STREQ(yxGetLastStrResult(), "7.000000000000");
    EXPECT_FALSE(yxEvalExpStrToBool("0"));
    EXPECT_TRUE(yxEvalExpStrToBool("0.5"));
    EXPECT_TRUE(yxGetLastBoolResult());
    double dImag = 99.0;
    EXPECT_DOUBLE_EQ(yxEvalExpStrToComp("2+3", &dImag), 5.0);
    EXPECT_DOUBLE_EQ(dImag, 0.0);
    EXPECT_EQ(yxGetLastResultType(), 'C');
}

// A failing text keeps the previous result, records its error and stop
// position, and calls the error callback once with the id.
TEST_F(ApiEval, ErrorKeepsPreviousResult)
{
    ASSERT_TRUE(yxSetErrorCallback(CountError));
    ASSERT_EQ(yxEvalExpStr("1+2*3"), 'N');
    EXPECT_EQ(yxEvalExpStr("(1+2"), 'N');
    const long lError = yxGetLastErrorID();
    EXPECT_NE(lError, 0);
    EXPECT_DOUBLE_EQ(yxGetLastNumResult(), 7.0);
    EXPECT_DOUBLE_EQ(yxEvalExpStrToNum("(1+2"), 7.0);
    EXPECT_EQ(nCallbackCalls, 2);
    EXPECT_EQ(lCallbackError, lError);
    EXPECT_STREQ(yxGetLastErrorText(), yxGetErrorText(lError));
}

// The stop position of a failed parse counts from the first non-blank character.
TEST_F(ApiEval, ParseErrorPosition)
{
    ASSERT_TRUE(yxSetErrorCallback(CountError));
    const char* szBad = "1 + (2 * 3";
    EXPECT_EQ(yxParseExp(szBad), 0ULL);
    const long lIndex = yxGetLastParseIndex();
    EXPECT_NE(yxGetLastErrorID(), 0);
    EXPECT_GT(lIndex, 0);
    EXPECT_LE(lIndex, static_cast<long>(std::strlen(szBad)));
    EXPECT_EQ(nCallbackCalls, 1);
    EXPECT_EQ(yxParseExp("    1 + (2 * 3"), 0ULL);
    EXPECT_EQ(yxGetLastParseIndex(), lIndex);
}

// A null text is judged like a blank one.
TEST_F(ApiEval, NullText)
{
    ASSERT_EQ(yxEvalExpStr("2*3"), 'N');
    EXPECT_EQ(yxEvalExpStr(nullptr), 'N');
    EXPECT_EQ(yxGetLastErrorID(), kErrBadExpression);
    EXPECT_DOUBLE_EQ(yxEvalExpStrToNum(nullptr), 6.0);
    EXPECT_EQ(yxParseExp(nullptr), 0ULL);
    EXPECT_EQ(yxGetLastErrorID(), kErrBadExpression);
    EXPECT_STREQ(yxCheckExp(nullptr), "Executor: bad expression");
    EXPECT_STREQ(yxAnnotateExp(nullptr), "");
}

TEST_F(ApiEval, ParsedExpressionByHandle)
{
    const unsigned long long ullHandle = yxParseExp("2*3+1");
    ASSERT_NE(ullHandle, 0ULL);
    EXPECT_EQ(yxEvalExpHndl(ullHandle), 'N');
    EXPECT_DOUBLE_EQ(yxGetLastNumResult(), 7.0);
    EXPECT_DOUBLE_EQ(yxEvalExpHndlToNum(ullHandle), 7.0);
    EXPECT_STREQ(yxEvalExpHndlToStr(ullHandle), "7.000000000000");
    EXPECT_TRUE(yxEvalExpHndlToBool(ullHandle));
    double dImag = 99.0;
    EXPECT_DOUBLE_EQ(yxEvalExpHndlToComp(ullHandle, &dImag), 7.0);
    EXPECT_DOUBLE_EQ(dImag, 0.0);
    EXPECT_STREQ(yxRevertParsedExp(ullHandle), "2*3+1");
}

// An expression runs in the context that parsed it, whichever is current.
TEST_F(ApiEval, HandleRunsInItsOwnContext)
{
    ASSERT_NE(yxCreatePrivateContext("Other"), 0ULL);
    const unsigned long long ullHandle = yxParseExp("40+2");
    ASSERT_NE(ullHandle, 0ULL);
    ASSERT_NE(yxSetContext("Other", false), 0ULL);
    ASSERT_EQ(yxEvalExpStr("1+1"), 'N');
    EXPECT_DOUBLE_EQ(yxEvalExpHndlToNum(ullHandle), 42.0);
    EXPECT_DOUBLE_EQ(yxGetLastNumResult(), 2.0);
    ASSERT_NE(yxSetContext("Eval", false), 0ULL);
    EXPECT_DOUBLE_EQ(yxGetLastNumResult(), 42.0);
}

// Handles that do not name a parsed expression of a live context give every
// handle function's failure value.
TEST_F(ApiEval, HandleFailureValues)
{
    const unsigned long long ullDeleted = yxParseExp("1+2");
    ASSERT_NE(ullDeleted, 0ULL);
    yxDeleteExp(ullDeleted);
    yxDeleteExp(ullDeleted);
    ASSERT_NE(yxCreatePrivateContext("Doomed"), 0ULL);
    ASSERT_NE(yxSetContext("Doomed", false), 0ULL);
    const unsigned long long ullOrphan = yxParseExp("3+4");
    ASSERT_NE(ullOrphan, 0ULL);
    ASSERT_TRUE(yxDestroyPrivateContext("Doomed"));
    const struct
    {
        const char* szWhat;
        unsigned long long ullHandle;
    } kCases[] = {
        {"deleted expression", ullDeleted},
        {"expression of a destroyed context", ullOrphan},
        {"context handle", yxGetContextHandle("Eval")},
        {"no handle", 0},
        {"never issued", 0xFFFFFULL},
    };
    for (const auto& sCase : kCases)
    {
        SCOPED_TRACE(sCase.szWhat);
        double dImag = 99.0;
        EXPECT_EQ(yxEvalExpHndl(sCase.ullHandle), 'X');
        EXPECT_EQ(yxEvalExpHndlToNum(sCase.ullHandle), 0.0);
        EXPECT_EQ(yxEvalExpHndlToComp(sCase.ullHandle, &dImag), 0.0);
        EXPECT_EQ(dImag, 99.0);
        EXPECT_FALSE(yxEvalExpHndlToBool(sCase.ullHandle));
        EXPECT_EQ(yxEvalExpHndlToStr(sCase.ullHandle), nullptr);
        EXPECT_EQ(yxAnnotateParsedExp(sCase.ullHandle), nullptr);
        EXPECT_EQ(yxRevertParsedExp(sCase.ullHandle), nullptr);
        yxDeleteExp(sCase.ullHandle);
    }
    EXPECT_NE(yxGetContextName(yxGetContextHandle("Eval")), std::string());
}

// What a kept run to a number leaves: its value, the last result and error,
// and the error callback's calls since the count was cleared. NaN values
// compare equal.
struct SKeptOutcome
{
    double dValue;
    double dReal;
    double dImag;
    long lError;
    int nCalls;
    bool operator==(const SKeptOutcome& o) const
    {
        const auto Same = [](double x, double y) { return x == y || (std::isnan(x) && std::isnan(y)); };
        return Same(dValue, o.dValue) && Same(dReal, o.dReal) && Same(dImag, o.dImag) && lError == o.lError &&
               nCalls == o.nCalls;
    }
};

SKeptOutcome KeptOutcome(double dValue)
{
    const int nCalls = nCallbackCalls;
    nCallbackCalls = 0;
    return {dValue, yxGetLastRealResult(), yxGetLastImagResult(), yxGetLastErrorID(), nCalls};
}

// A kept expression run to a number, after each change of what it reads,
// leaves what the complex form's run of the same expression leaves (that
// form always takes the general way): the number run's own way must follow
// linked and relinked variables, complex operands, inline errors, the switch
// to complex arithmetic and the angle unit.
TEST_F(ApiEval, KeptNumberRunFollowsChanges)
{
    ASSERT_TRUE(yxSetErrorCallback(CountError));
    double dHost = 0.25;
    double dOtherHost = -3.0;
    const struct
    {
        const char* szWhat;
        std::function<void()> fChange;
    } kSteps[] = {
        {"numbers", [] { yxSetNumVar('G', "a", 1.5); }},
        {"operand linked to host memory", [&] { yxLinkNumVar('G', "a", &dHost); }},
        {"host memory changed", [&] { dHost = 8.0; }},
        {"operand linked elsewhere", [&] { yxLinkNumVar('G', "a", &dOtherHost); }},
        {"complex operand without imaginary part", [] { yxSetComplexVar('G', "f", 3.0, 0.0); }},
        {"complex operand with one", [] { yxSetComplexVar('G', "f", 1.0, 2.0); }},
        {"divisor zero", [] { yxSetNumVar('G', "d", 0.0); }},
        {"divisor back", [] { yxSetNumVar('G', "d", 4.0); }},
        {"negative root, complex refused", [] { yxSetAllowComplexResults(false), yxSetNumVar('G', "e", -4.0); }},
        {"negative root, complex allowed", [] { yxSetAllowComplexResults(true); }},
        {"angle in degrees", [] { yxSetAngleUnit('D'); }},
        {"angle in radians", [] { yxSetAngleUnit('R'); }},
        {"huge operands", [] { yxSetNumVar('G', "b", 1e308), yxSetNumVar('G', "c", 1e308); }},
    };
    const char* const kTexts[] = {"a+b*c", "(a-b)/d*c", "sqrt(e)+a", "sin(a)*b-c", "-a*b*c", "f*a+b"};
    for (const char* szName : {"a", "b", "c", "d", "e"})
        ASSERT_NE(yxCreateNumVar('G', szName, 2.0), 0ULL);
    ASSERT_NE(yxCreateComplexVar('G', "f", 0.5, -1.0), 0ULL);
    std::vector<unsigned long long> vHandles;
    for (const char* szText : kTexts) {
        vHandles.push_back(yxParseExp(szText));
        ASSERT_NE(vHandles.back(), 0ULL) << szText;
    }
    for (const auto& sStep : kSteps) {
        SCOPED_TRACE(sStep.szWhat);
        sStep.fChange();
        for (size_t i = 0; i < vHandles.size(); ++i) {
            SCOPED_TRACE(kTexts[i]);
            nCallbackCalls = 0;
            const SKeptOutcome sFirst = KeptOutcome(yxEvalExpHndlToNum(vHandles[i]));
            const char cType = yxGetLastResultType();
            double dImag = 0.0;
            const SKeptOutcome sGeneral = KeptOutcome(yxEvalExpHndlToComp(vHandles[i], &dImag));
            const SKeptOutcome sAgain = KeptOutcome(yxEvalExpHndlToNum(vHandles[i]));
            EXPECT_EQ(sFirst, sGeneral);
            EXPECT_EQ(sAgain, sGeneral);
            EXPECT_EQ(cType, yxGetLastResultType());
            if (sGeneral.lError == 0) {
                EXPECT_EQ(yxEvalExpHndl(vHandles[i]), cType);
            }
        }
    }
    for (unsigned long long ullHandle : vHandles)
        yxDeleteExp(ullHandle);
}

// The checked text is the infix text regenerated from the converted text.
TEST_F(ApiEval, CheckRevertsText)
{
    const struct
    {
        const char* szSource;
        const char* szReverted;
    } kCases[] = {
        {"1+2*3", "1+2*3"},
        {"(1+2)*3", "(1+2) *3"},
        {"x = -y", "x= - y"},
        {"sin 30", "sin(30)"},
        {"2 sin 30", "2sin(30)"},
        {"x = 0.5", "x= .5"},
        {"v1 = 1; (v1 > 0) or (v1 < 0)", "v1=1; v1>0 or v1<0"},
        {"(1 < 0) or (1 > 0)", "1<0 or 1>0"},
    };
    for (const auto& sCase : kCases)
        EXPECT_STREQ(yxCheckExp(sCase.szSource), sCase.szReverted) << sCase.szSource;
    const char* szText = yxCheckExp("(1+2");
    ASSERT_NE(szText, nullptr);
    EXPECT_NE(yxGetLastErrorID(), 0);
    EXPECT_STREQ(szText, yxGetErrorText(yxGetLastErrorID()));
}

TEST_F(ApiEval, AnnotatedListing)
{
    const char* kListing = "\n\n#d1\t\td1\n#d2\t\td2\n#d3\t\td3\n!1301.2\t\t*\n!1101.2\t\t+\n;";
    EXPECT_STREQ(yxAnnotateExp("1+2*3"), kListing);
    const unsigned long long ullHandle = yxParseExp("1+2*3");
    ASSERT_NE(ullHandle, 0ULL);
    EXPECT_STREQ(yxAnnotateParsedExp(ullHandle), kListing);
}

// The callback belongs to its context and runs once per failing evaluation
// or parse, never for checking or annotating.
TEST_F(ApiEval, ErrorCallback)
{
    ASSERT_TRUE(yxSetErrorCallback(CountError));
    const char* szBad = "(1+2";
    double dImag = 0.0;
    yxEvalExpStr(szBad);
    yxEvalExpStrToNum(szBad);
    yxEvalExpStrToComp(szBad, &dImag);
    yxEvalExpStrToBool(szBad);
    yxEvalExpStrToStr(szBad);
    yxParseExp(szBad);
    EXPECT_EQ(nCallbackCalls, 6);
    yxCheckExp(szBad);
    yxAnnotateExp(szBad);
    yxEvalExpStr("1+1");
    EXPECT_EQ(nCallbackCalls, 6);

    ASSERT_NE(yxCreatePrivateContext("Quiet"), 0ULL);
    ASSERT_NE(yxSetContext("Quiet", false), 0ULL);
    yxEvalExpStr(szBad);
    EXPECT_EQ(nCallbackCalls, 6);
    ASSERT_NE(yxSetContext("Eval", false), 0ULL);
    ASSERT_TRUE(yxClearErrorCallback());
    yxEvalExpStr(szBad);
    EXPECT_EQ(nCallbackCalls, 6);
}

// Parse-time settings chosen before a context is created shape its parsing
// and result text.
TEST_F(ApiEval, CommaRadixMark)
{
    yxClearContext();
    yxSetRadixMark('C');
    ASSERT_NE(yxCreatePrivateContext("Comma"), 0ULL);
    ASSERT_NE(yxSetContext("Comma", false), 0ULL);
    EXPECT_DOUBLE_EQ(yxEvalExpStrToNum("1,5 + 1"), 2.5);
    EXPECT_STREQ(yxEvalExpStrToStr("1,5 + 1"), "2,500000000000");
    // ",5" is a half where an operand stands; ";" separates list items in
    // brackets and still ends statements outside them.
    const struct
    {
        const char* szText;
        double dValue;
    } kRows[] = {
        {",5", 0.5},        {"2 * ,5", 1.0}, {"max(1,5; 2,5)", 2.5}, {"sum(1; 2; ,5)", 3.5}, {"x = 1,5; x * 2", 3.0},
        {"max(1,5,5)", 5.0}};
    for (const auto& row : kRows) {
        EXPECT_EQ(yxEvalExpStrToNum(row.szText), row.dValue) << row.szText;
        EXPECT_EQ(yxGetLastErrorID(), 0L) << row.szText;
        const unsigned long long ullHandle = yxParseExp(row.szText);
        ASSERT_NE(ullHandle, 0ULL) << row.szText;
        EXPECT_EQ(yxEvalExpHndlToNum(ullHandle), row.dValue) << row.szText;
        yxDeleteExp(ullHandle);
    }
}
// A run that leaves no result keeps the letter 'X' for the host, and "last"
// in the next text still reads the result before it.
TEST_F(ApiEval, LastSurvivesARunWithoutResult)
{
    const struct
    {
        const char* szResult;
        const char* szLast;
    } kResults[] = {{"5", "5.000000000000"}, {"\"abc\"", "abc"}, {"1 < 2", "true"}};
    for (const auto& r : kResults) {
        for (const char* szNoResult : {"seterror (1000); 7", "exit; 7", "zzq"}) {
            yxEvalExpStr(r.szResult);
            EXPECT_EQ(yxEvalExpStr(szNoResult), 'X') << szNoResult;
            EXPECT_EQ(yxGetLastErrorID(), kNoError);
            EXPECT_STREQ(yxEvalExpStrToStr("last"), r.szLast) << r.szResult << " then " << szNoResult;
            const unsigned long long ullHandle = yxParseExp("last");
            yxEvalExpStr(r.szResult);
            yxEvalExpStr(szNoResult);
            EXPECT_STREQ(yxEvalExpHndlToStr(ullHandle), r.szLast) << r.szResult << " then " << szNoResult;
            yxDeleteExp(ullHandle);
        }
    }
}

// "last" is the value, in its own type, of the latest run that had one,
// whatever form the host read that run (or a later run without a value)
// through; the getters keep each form's mapping, and a run without a value
// through a number, complex, boolean or text form records that form's empty
// value there (the type form keeps the fields and only says 'X').
TEST_F(ApiEval, LastIsTheValueWhateverFormReadIt)
{
    double dImag = 0.0;
    const struct
    {
        const char* szName;
        std::function<void(const char*)> byText;
        std::function<void(unsigned long long)> byHandle;
    } kForms[] = {
        {"type", [](const char* t) { yxEvalExpStr(t); }, [](unsigned long long h) { yxEvalExpHndl(h); }},
        {"number", [](const char* t) { yxEvalExpStrToNum(t); }, [](unsigned long long h) { yxEvalExpHndlToNum(h); }},
        {"complex", [&](const char* t) { yxEvalExpStrToComp(t, &dImag); },
         [&](unsigned long long h) { yxEvalExpHndlToComp(h, &dImag); }},
        {"boolean", [](const char* t) { yxEvalExpStrToBool(t); }, [](unsigned long long h) { yxEvalExpHndlToBool(h); }},
        {"text", [](const char* t) { yxEvalExpStrToStr(t); }, [](unsigned long long h) { yxEvalExpHndlToStr(h); }},
    };
    const struct
    {
        const char* szResult;
        const char* szLast;
    } kResults[] = {{"5", "5.000000000000"}, {"\"ab\"", "ab"},  {"\"12x\"", "12x"},
                    {"true", "true"},        {"2 > 1", "true"}, {"b = true; b", "true"}};
    const unsigned long long ullKeptLast = yxParseExp("last");
    ASSERT_NE(ullKeptLast, 0ULL);
    for (const auto& r : kResults) {
        for (const auto& valueForm : kForms) {
            for (const auto& emptyForm : kForms) {
                for (bool bKept : {false, true}) {
                    SCOPED_TRACE(std::string(r.szResult) + " by " + valueForm.szName + ", then no value by " +
                                 emptyForm.szName + (bKept ? ", kept" : ", one-shot"));
                    if (bKept) {
                        const unsigned long long ullValue = yxParseExp(r.szResult);
                        const unsigned long long ullEmpty = yxParseExp("exit; 7");
                        valueForm.byHandle(ullValue);
                        emptyForm.byHandle(ullEmpty);
                        yxDeleteExp(ullValue);
                        yxDeleteExp(ullEmpty);
                    } else {
                        valueForm.byText(r.szResult);
                        emptyForm.byText("zzq");
                    }
                    EXPECT_EQ(yxGetLastErrorID(), kNoError);
                    EXPECT_EQ(yxGetLastResultType(), 'X');
                    const std::string sForm = emptyForm.szName;
                    if (sForm == "number" || sForm == "complex") {
                        EXPECT_EQ(yxGetLastNumResult(), 0.0);
                        EXPECT_EQ(yxGetLastImagResult(), 0.0);
                    } else if (sForm == "boolean") {
                        EXPECT_FALSE(yxGetLastBoolResult());
                    } else if (sForm == "text") {
                        EXPECT_STREQ(yxGetLastStrResult(), "");
                    }
                    EXPECT_STREQ(yxEvalExpHndlToStr(ullKeptLast), r.szLast);
                    EXPECT_STREQ(yxEvalExpStrToStr("last"), r.szLast);
                    EXPECT_EQ(yxGetLastErrorID(), kNoError);
                }
            }
        }
    }
    yxDeleteExp(ullKeptLast);

    // The getters read each form's mapping of the same value.
    EXPECT_EQ(yxEvalExpStrToNum("\"12x\""), 12.0);
    EXPECT_EQ(yxGetLastResultType(), 'N');
    EXPECT_STREQ(yxEvalExpStrToStr("last $+ \"!\""), "12x!");
    EXPECT_STREQ(yxEvalExpStrToStr("true"), "true");
    EXPECT_EQ(yxGetLastNumResult(), 1.0);
    EXPECT_TRUE(yxEvalExpStrToBool("last"));
    EXPECT_EQ(yxEvalExpStrToNum("last"), 1.0);
}

// The checked text is written for the context that made it: the comma mark
// in numbers and ";" between arguments with the comma radix mark, and a
// literal's prefix whatever the output base (unprefixed digits read as
// decimal). Read back there, it gives what the source gives.
TEST_F(ApiEval, CheckedTextReadsBackInItsContext)
{
    const struct
    {
        char cRadix;
        char cBase;
        const char* szSource;
        const char* szChecked;
        bool bReadBack;
    } kCases[] = {
        {'P', 'H', "0x1.8 + 1", "0x1.8+1", true},           {'P', 'H', "0b101 * 0d12 + 0.5", "0b101*12+ .5", true},
        {'P', 'B', "0o17 - 0x1F + 3", "0o17-0x1F+3", true}, {'P', 'D', "0x1F + 10", "0x1F+10", true},
        {'C', 'D', "x = 1,5 + 0,25", "x=1,5+0,25", true},   {'C', 'D', "2,5E1 / 0,5", "2,5E1/0,5", true},
        {'C', 'D', "max(1,5, 2)", "max(1,5;2)", false},  // lists read ";" in this mode
    };
    int iContext = 0;
    for (const auto& c : kCases) {
        const std::string sName = "Check" + std::to_string(iContext++);
        yxClearContext();
        yxSetRadixMark(c.cRadix);
        ASSERT_NE(yxCreatePrivateContext(sName.c_str()), 0ULL);
        ASSERT_NE(yxSetContext(sName.c_str(), false), 0ULL);
        yxSetOutputBase(c.cBase);
        const std::string sChecked = yxCheckExp(c.szSource);
        EXPECT_EQ(sChecked, c.szChecked) << c.szSource;
        if (!c.bReadBack)
            continue;
        const std::string sResult = yxEvalExpStrToStr(c.szSource);
        ASSERT_EQ(yxGetLastErrorID(), kNoError) << c.szSource;
        EXPECT_EQ(yxEvalExpStrToStr(sChecked.c_str()), sResult) << c.szSource << " checked as " << sChecked;
        EXPECT_EQ(yxGetLastErrorID(), kNoError);
    }
}

// An element longer than a build accepts (a name over 128 characters, a
// string literal over 255, also where the target could hold more) is refused
// by a check and a listing as by a parse and an evaluation (3100); the
// longest accepted ones pass all four.
TEST_F(ApiEval, CheckRefusesWhatEvaluationRefuses)
{
    const auto Name = [](size_t n) { return std::string(n, 'a') + " = 1"; };
    const auto Literal = [](size_t n) { return "\"" + std::string(n, 'q') + "\""; };
    const struct
    {
        std::string sText;
        long lExpected;
    } kCases[] = {
        {Name(128), kNoError},
        {Name(129), kErrOverflow},
        {Name(400), kErrOverflow},
        {Literal(255), kNoError},
        {Literal(256), kErrOverflow},
        {"x = " + Literal(256), kErrOverflow},
        {"string s[300] = " + Literal(290), kErrOverflow},
        {"\"" + std::string(254, 'q') + "\\\"\"", kNoError},
        {"\"" + std::string(255, 'q') + "\\\"\"", kErrOverflow},
        {"1 + len(" + Literal(1000) + ")", kErrOverflow},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.sText.substr(0, 40) + "... (" + std::to_string(c.sText.size()) + " characters)");
        const char* szText = c.sText.c_str();
        yxEvalExpStr(szText);
        EXPECT_EQ(yxGetLastErrorID(), c.lExpected) << "evaluation";
        const unsigned long long ullHandle = yxParseExp(szText);
        EXPECT_EQ(yxGetLastErrorID(), c.lExpected) << "parse";
        EXPECT_EQ(ullHandle != 0, c.lExpected == kNoError);
        yxDeleteExp(ullHandle);
        const std::string sChecked = yxCheckExp(szText);
        EXPECT_EQ(yxGetLastErrorID(), c.lExpected) << "check";
        if (c.lExpected != kNoError) {
            EXPECT_EQ(sChecked, yxGetErrorText(c.lExpected));
        }
        const std::string sListing = yxAnnotateExp(szText);
        EXPECT_EQ(yxGetLastErrorID(), c.lExpected) << "listing";
        EXPECT_EQ(sListing.empty(), c.lExpected != kNoError);
    }
}

// Random programs over names ending in a digit or "_", literals with and
// without prefixes, word operators and user operators of every fix: the
// checked text of each, run in the same context, gives what the source gives,
// or fails with the same id.
class RandomProgram
{
public:
    explicit RandomProgram(unsigned uSeed) : m_rng(uSeed) {}

    std::string Statement()
    {
        std::string sText = Pick(3) == 0 ? std::string(Name()) + " = " + Number(2) + "; " : "";
        return sText + (Pick(3) == 0 ? Condition(2) : Number(3));
    }

private:
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }
    template <size_t N>
    const char* From(const char* const (&aszItems)[N])
    {
        return aszItems[Pick(static_cast<int>(N))];
    }
    const char* Name() { return From({"v1", "b1", "E1", "a_", "k"}); }
    std::string Atom()
    {
        static const char* const kLiterals[] = {"0",   "1",   "3",    "12",    "2.5", "0.5",
                                                "007", "1E3", "0x1F", "0b101", "0o17"};
        return Pick(2) == 0 ? Name() : Pick(8) == 0 ? "pi" : From(kLiterals);
    }
    std::string Number(int iDepth)
    {
        if (iDepth <= 0)
            return Atom();
        const std::string sLeft = Number(iDepth - 1);
        switch (Pick(9)) {
        case 0: return sLeft + " " + From({"+", "-", "*", "/", "^", "hh"}) + " " + Number(iDepth - 1);
        case 1: return "(" + sLeft + ")";
        case 2: return "-" + sLeft;
        case 3: return std::string(From({"abs", "sqrt", "q2"})) + "(" + sLeft + ")";
        case 4: return "max(" + sLeft + ", " + Number(iDepth - 1) + ")";
        case 5: return sLeft + " p3";
        case 6: return "q2 " + sLeft;
        case 7: return Atom() + " " + Name();  // implied multiplication
        default: return Atom();
        }
    }
    std::string Condition(int iDepth)
    {
        if (iDepth <= 0 || Pick(3) == 0)
            return "(" + Number(1) + " " + From({"<", ">", "=="}) + " " + Number(1) + ")";
        return Condition(iDepth - 1) + " " + From({"or", "and", "xor"}) + " " + Condition(iDepth - 1);
    }

    std::mt19937 m_rng;
};

TEST_F(ApiEval, RandomProgramsReadBackTheSame)
{
    ASSERT_EQ(yxDefineExpOp('G', "hh", "infix", "number", "number a, number b", "*", "a * 10 + b"), kNoError);
    ASSERT_EQ(yxDefineExpOp('G', "p3", "postfix", "number", "number a", "!", "a + 3"), kNoError);
    ASSERT_EQ(yxDefineExpOp('G', "q2", "prefix", "number", "number a", "sin", "a * 2"), kNoError);
    const struct
    {
        const char* szName;
        double dValue;
    } kVariables[] = {{"v1", 1.5}, {"b1", 2}, {"E1", -3}, {"a_", 0.25}, {"k", 7}};
    for (const auto& v : kVariables)
        ASSERT_NE(yxCreateNumVar('G', v.szName, v.dValue), 0ULL);
    const auto Run = [&](const std::string& sText) {
        for (const auto& v : kVariables)
            yxSetNumVar('G', v.szName, v.dValue);
        const std::string sResult = yxEvalExpStrToStr(sText.c_str());
        return std::to_string(yxGetLastErrorID()) + " " + sResult;
    };
    RandomProgram program(46);
    int nValued = 0;
    for (int i = 0; i < 600; i++) {
        const std::string sSource = program.Statement();
        const std::string sChecked = yxCheckExp(sSource.c_str());
        if (yxGetLastErrorID() != kNoError)
            continue;
        const unsigned long long ullHandle = yxParseExp(sSource.c_str());
        if (ullHandle != 0) {
            EXPECT_EQ(std::string(yxRevertParsedExp(ullHandle)), sChecked) << sSource;
            yxDeleteExp(ullHandle);
        }
        const std::string sExpected = Run(sSource);
        nValued += sExpected.rfind("0 ", 0) == 0 ? 1 : 0;
        EXPECT_EQ(Run(sChecked), sExpected) << sSource << " checked as " << sChecked;
    }
    EXPECT_GT(nValued, 300);  // most programs run to a value
}
} // namespace
