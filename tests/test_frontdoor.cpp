// The executor's front door: conversion, kept expressions, evaluation of text
// and of kept expressions into the last result, the result text in every
// base, and the error callback.

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>
#include <unistd.h>

#include "alloc_fault.h"
#include "anchor_environment.h"

#include "YXDatum.h"
#include "YXExecutor.h"
#include "YXExpression.h"
#include "YXOperator.h"
#include "YXResolver.h"
#include "YXSymbolTable.h"

namespace {

// ---- Error callback ------------------------------------------------------------------------

// What the error callback saw: how often it ran, the last id, and the number
// of live engine objects at that moment.
struct SCallbackLog
{
    int iCalls = 0;
    long lLastID = 0;
    long lLiveObjects = 0;
};
SCallbackLog g_callbacks;

void RecordError(long lError)
{
    g_callbacks.iCalls++;
    g_callbacks.lLastID = lError;
    g_callbacks.lLiveObjects = CYXObject::sm_lYXObjectCount.load();
}

uint64_t Bits(double dValue)
{
    uint64_t ulBits = 0;
    std::memcpy(&ulBits, &dValue, sizeof ulBits);
    return ulBits;
}

// An initialised context reporting errors to RecordError; the function
// applies settings that are accepted only before initialisation.
void Open(CYXExecutor& executor, const std::function<void(CYXExecutor&)>& configure = nullptr)
{
    if (configure)
        configure(executor);
    ASSERT_TRUE(executor.Initialize());
    executor.SetErrorFunction(RecordError);
    g_callbacks = SCallbackLog();
}

// A variable of the context's global table, as a host defines one.
CYXDatum* Variable(CYXExecutor& executor, const char* szName, EYXDataType eType, const void* pValue)
{
    CYXSymbolTable* pTable = executor.m_pGlobalSymTab;
    EXPECT_EQ(pTable->AddVariableSymbol(szName, eType, pValue), 0) << szName;
    return static_cast<CYXDatum*>(pTable->GetSymbol(szName, true));
}

CYXDatum* ComplexVariable(CYXExecutor& executor, const char* szName, double dReal, double dImag)
{
    CYXDatum* pDatum = Variable(executor, szName, YXDT_COMPLEX, &dReal);
    EXPECT_EQ(pDatum->SetValue(1, &dImag), 0);
    return pDatum;
}

CYXExpression* Kept(unsigned long long ullHandle)
{
    CYXLinkedObject* pObject = CYXLinkedObject::GetObject(ullHandle);
    if (pObject == nullptr || !pObject->HasClassTag(kTagCYXExpression))
        return nullptr;
    return static_cast<CYXExpression*>(pObject);
}

class FrontDoor : public ::testing::Test
{
protected:
    void SetUp() override { Open(m_executor); }

    CYXExecutor m_executor;
};

// ---- Text evaluation and failures ----------------------------------------------------------

TEST_F(FrontDoor, TextEvaluatesIntoTheLastResult)
{
    EXPECT_EQ(m_executor.Evaluate("1+2*3"), 'N');
    EXPECT_EQ(m_executor.m_dLastRealResult, 7.0);
    EXPECT_EQ(m_executor.m_lLastError, 0);
    EXPECT_STREQ(m_executor.EvaluateToString("1+2*3"), "7.000000000000");
    EXPECT_STREQ(m_executor.EvaluateToString("-0"), "0.000000000000");
    EXPECT_EQ(Bits(m_executor.m_dLastRealResult), Bits(0.0));
    EXPECT_STREQ(m_executor.ConvertExpression("1+2*3"), "#d1#d2#d3!1301.2!1101.2;");
    EXPECT_EQ(m_executor.m_lLastParseIndex, 5);
    EXPECT_EQ(g_callbacks.iCalls, 0);
}

// A failing operation keeps the previous result in every form, records its
// id and the parse position, and calls the callback exactly once.
TEST_F(FrontDoor, FailureKeepsThePreviousResult)
{
    struct SCase
    {
        const char* szText;
        long lError;
        long lStop;  // last parse index
    };
    const SCase kCases[] = {
        {"1+-2", kErrUnknownOperator, 3},  // "+-" is no operator
        {"  (1 ", kErrMissingRightParen, 2}, {"1)", kErrMissingLeftParen, 2},         {"", kErrBadExpression, 0},
        {"   ", kErrBadExpression, 0},       {nullptr, kErrBadExpression, 0},   // a null text reads as a blank one
        {"1, 2", kErrTooManyOperands, 4},    {"5++", kErrTargetIsConstant, 3},  // fails while the expression is built
        {"7 / 0", kErrDivisionByZero, 5},                                       // fails while it runs
        {"7 % 0.5", kErrDivisionByZero, 7},  {"(-8)^(1/3)", kErrResultIsComplex, 10},
    };
    for (const SCase& c : kCases) {
        const char* szText = c.szText;
        const std::string sName = szText ? szText : "(null)";
        using FForm = std::function<void()>;
        const FForm kForms[] = {
            [&] { EXPECT_EQ(m_executor.Evaluate(szText), 'N') << sName; },
            [&] { EXPECT_EQ(m_executor.EvaluateToNumber(szText), 7.0) << sName; },
            [&] {
                double dImag = 5.0;
                EXPECT_EQ(m_executor.EvaluateToComplex(szText, &dImag), 7.0) << sName;
                EXPECT_EQ(dImag, 0.0) << sName;
            },
            [&] { EXPECT_TRUE(m_executor.EvaluateToBoolean(szText)) << sName; },
            [&] { EXPECT_STREQ(m_executor.EvaluateToString(szText), "7.000000000000") << sName; },
        };
        for (const FForm& form : kForms) {
            m_executor.EvaluateToBoolean("1+2*3");
            ASSERT_STREQ(m_executor.EvaluateToString("1+2*3"), "7.000000000000");
            g_callbacks = SCallbackLog();
            form();
            EXPECT_EQ(m_executor.m_lLastError, c.lError) << sName;
            EXPECT_EQ(m_executor.m_lLastParseIndex, c.lStop) << sName;
            EXPECT_EQ(m_executor.m_cLastResultType, 'N') << sName;
            EXPECT_EQ(m_executor.m_dLastRealResult, 7.0) << sName;
            EXPECT_EQ(g_callbacks.iCalls, 1) << sName;
            EXPECT_EQ(g_callbacks.lLastID, c.lError) << sName;
        }
        EXPECT_EQ(m_executor.GetChildCount(), 0) << sName;
    }
}

// The callback runs once the temporary expression and everything it made
// are gone; conversion, the postfix text of a kept expression and deletion
// never call it.
TEST_F(FrontDoor, CallbackRunsAfterTheTemporaryExpressionIsGone)
{
    m_executor.Evaluate("1");  // the resolver is made on first use and kept
    for (const char* szText : {"7 / 0", "5++", "1+-2"}) {
        g_callbacks = SCallbackLog();
        const long lLiveBefore = CYXObject::sm_lYXObjectCount.load();
        m_executor.Evaluate(szText);
        ASSERT_EQ(g_callbacks.iCalls, 1) << szText;
        EXPECT_EQ(g_callbacks.lLiveObjects, lLiveBefore) << szText;
    }

    g_callbacks = SCallbackLog();
    EXPECT_STREQ(m_executor.ConvertExpression("1+-2"), "");
    EXPECT_EQ(m_executor.m_lLastError, kErrUnknownOperator);
    EXPECT_STREQ(m_executor.GetParsedExpression(nullptr), "");
    EXPECT_EQ(m_executor.m_lLastError, kErrNotFound);
    m_executor.DeleteExpression(nullptr);
    EXPECT_EQ(g_callbacks.iCalls, 0);

    m_executor.SetErrorFunction(nullptr);
    EXPECT_EQ(m_executor.Evaluate("7 / 0"), 'N');
    EXPECT_EQ(m_executor.m_lLastError, kErrDivisionByZero);
}

// ---- Result mapping ------------------------------------------------------------------------

// Each form's letter and values for each kind of result. Before every case
// the last result is 99 (letter 'N', text "prev"), so a field a form resets
// shows its reset value and a field it keeps shows 99.
TEST_F(FrontDoor, EachFormRecordsTheResultByItsKind)
{
    struct SCase
    {
        const char* szText;
        char cType;            // Evaluate: letter, real, imaginary part
        double dReal;
        double dImag;
        char cNumber;          // EvaluateToNumber: letter and value
        double dNumber;
        double dComplexImag;   // EvaluateToComplex: the imaginary output
        char cBoolean;         // EvaluateToBoolean: letter and value
        bool bBoolean;
        char cString;          // EvaluateToString: letter and text
        const char* szString;
    };
    const SCase kCases[] = {
        {"2.5", 'N', 2.5, 0, 'N', 2.5, 0, 'B', true, 'N', "2.500000000000"},
        {"0", 'N', 0, 0, 'N', 0, 0, 'B', false, 'N', "0.000000000000"},
        {"z", 'C', 1, 2, 'C', 1, 2, 'B', true, 'C', "( 1.000000000000 |_ 2.000000000000 )"},
        {"w", 'C', 0, 1, 'C', 0, 1, 'B', false, 'C', "( 0.000000000000 |_ 1.000000000000 )"},
        {"true", 'B', 99, 0, 'N', 1, 0, 'B', true, 'B', "true"},
        {"false", 'B', 99, 0, 'N', 0, 0, 'B', false, 'B', "false"},
        {"\"12abc\"", 'S', 99, 0, 'N', 12, 0, 'B', true, 'S', "12abc"},
        {"\"\"", 'S', 99, 0, 'N', 0, 0, 'B', false, 'S', ""},
        {"count", 'N', 0, 0, 'N', 0, 0, 'B', false, 'S', ""},     // a type without a text form
        {"undeclared", 'X', 99, 0, 'X', 0, 0, 'X', false, 'X', ""}, // no value
        {"unbound", 'X', 99, 0, 'X', 0, 0, 'X', false, 'N', ""},    // a number without storage
    };
    ComplexVariable(m_executor, "z", 1, 2);
    ComplexVariable(m_executor, "w", 0, 1);
    const long lCount = 42;
    Variable(m_executor, "count", YXDT_LONG, &lCount);
    CYXDatum* pUnbound = Variable(m_executor, "unbound", YXDT_REAL, nullptr);
    ASSERT_EQ(pUnbound->SetValuePointer(nullptr), 0);
    ASSERT_EQ(pUnbound->GetValue(0, false), nullptr);

    auto prime = [this] {
        m_executor.Evaluate("\"prev\"");
        m_executor.Evaluate("99");
        ASSERT_STREQ(m_executor.m_szLastStrResult, "prev");
    };
    for (const SCase& c : kCases) {
        prime();
        EXPECT_EQ(m_executor.Evaluate(c.szText), c.cType) << c.szText;
        EXPECT_EQ(m_executor.m_dLastRealResult, c.dReal) << c.szText;
        EXPECT_EQ(m_executor.m_dLastImagResult, c.dImag) << c.szText;

        prime();
        EXPECT_EQ(m_executor.EvaluateToNumber(c.szText), c.dNumber) << c.szText;
        EXPECT_EQ(m_executor.m_cLastResultType, c.cNumber) << c.szText;

        prime();
        double dImag = -1;
        EXPECT_EQ(m_executor.EvaluateToComplex(c.szText, &dImag), c.dNumber) << c.szText;
        EXPECT_EQ(dImag, c.dComplexImag) << c.szText;
        EXPECT_EQ(m_executor.m_cLastResultType, c.cType == 'X' ? 'X' : 'C') << c.szText;

        prime();
        EXPECT_EQ(m_executor.EvaluateToBoolean(c.szText), c.bBoolean) << c.szText;
        EXPECT_EQ(m_executor.m_cLastResultType, c.cBoolean) << c.szText;

        prime();
        EXPECT_STREQ(m_executor.EvaluateToString(c.szText), c.szString) << c.szText;
        EXPECT_EQ(m_executor.m_cLastResultType, c.cString) << c.szText;
        EXPECT_EQ(m_executor.m_lLastError, 0) << c.szText;
    }
    EXPECT_EQ(g_callbacks.iCalls, 0);

    // An imaginary part counts as true only where complex results are allowed.
    m_executor.SetAllowComplexResults(true);
    EXPECT_TRUE(m_executor.EvaluateToBoolean("w"));
    // EvaluateToComplex without an output pointer.
    EXPECT_EQ(m_executor.EvaluateToComplex("z", nullptr), 1.0);
    EXPECT_EQ(m_executor.m_dLastImagResult, 2.0);
}

// A string result is copied whole, also when it is longer than 1023 bytes;
// one longer than the result text fails with 3100 in every form and leaves
// the previous result. The boolean true reads as -1 under BooleanTrue 'N'.
TEST(FrontDoorSettings, LongStringsAndBooleanTrue)
{
    CYXExecutor executor;
    Open(executor, [](CYXExecutor& e) { e.SetBooleanTrue('N'); });
    CYXDatum* pText = Variable(executor, "s", YXDT_STRING, nullptr);
    const long lCapacity = CYXExecutor::kResultTextSize + 100;
    ASSERT_EQ(pText->SetIsArray(1, lCapacity), 0);  // a scalar string longer than the result text
    const std::string sLong(1500, 'a');
    ASSERT_EQ(pText->SetValue(0, sLong.c_str()), 0);

    EXPECT_EQ(executor.Evaluate("s"), 'S');
    EXPECT_EQ(std::string(executor.m_szLastStrResult), sLong);
    EXPECT_EQ(std::string(executor.EvaluateToString("s")), sLong);
    const std::string sTooLong(static_cast<size_t>(CYXExecutor::kResultTextSize), 'b');
    ASSERT_EQ(pText->SetValue(0, sTooLong.c_str()), 0);
    EXPECT_EQ(executor.Evaluate("s"), 'S');
    EXPECT_EQ(executor.m_lLastError, kErrOverflow);
    EXPECT_EQ(std::string(executor.EvaluateToString("s")), sLong);
    EXPECT_EQ(executor.m_lLastError, kErrOverflow);
    EXPECT_EQ(executor.EvaluateToBoolean("s"), false);
    EXPECT_EQ(executor.m_lLastError, kErrOverflow);
    EXPECT_EQ(executor.EvaluateToNumber("s"), 0.0);
    EXPECT_EQ(executor.m_lLastError, kErrOverflow);
    ASSERT_EQ(pText->SetValue(0, sTooLong.substr(1).c_str()), 0);
    EXPECT_EQ(std::strlen(executor.EvaluateToString("s")), sTooLong.size() - 1);
    EXPECT_EQ(executor.EvaluateToNumber("true"), -1.0);
    EXPECT_EQ(executor.m_cLastResultType, 'N');
    EXPECT_STREQ(executor.EvaluateToString("true"), "true");
    EXPECT_EQ(executor.m_dLastRealResult, -1.0);
}

// ---- Result text ---------------------------------------------------------------------------

// Result text by base, radix mark, coordinate format, angle unit and
// precision. Settings fixed at initialisation get their own context.
TEST(FrontDoorText, FormatsInEveryBaseAndFormat)
{
    struct SCase
    {
        char cRadixMark;
        char cBase;
        char cCoordinates;
        int iPrecision;
        bool bComplex;     // complex results allowed
        const char* szText;
        const char* szExpected;
    };
    const SCase kCases[] = {
        {'P', 'D', 'R', 12, false, "2", "2.000000000000"},
        {'P', 'D', 'R', 0, false, "2.5", "2"},
        {'P', 'D', 'R', 3, false, "0 - 2.5", "-2.500"},
        {'C', 'D', 'R', 3, false, "5/2", "2,500"},
        {'P', 'H', 'R', 12, false, "255", "0xFF.0"},
        {'C', 'H', 'R', 12, false, "255", "0xFF,0"},
        {'P', 'B', 'R', 12, false, "2.5", "0b10.1"},
        {'P', 'O', 'R', 12, false, "8", "0o10.0"},
        {'P', 'T', 'R', 12, false, "10", "0tD.0"},
        {'P', 'H', 'R', 3, false, "0.1", "0x.1999"},
        {'P', 'D', 'R', 12, false, "z", "( 1.000000000000 |_ 2.000000000000 )"},
        {'P', 'D', 'P', 12, false, "z", "( 2.236067977500 |/ 63.434948822942 )"},
        {'C', 'D', 'R', 2, false, "z", "( 1,00 |_ 2,00 )"},
        {'P', 'H', 'R', 12, false, "z", "( 0x1.0 |_ 0x2.0 )"},
        {'P', 'D', 'R', 12, false, "r", "-1.000000000000"},   // imaginary part exactly 0
        {'P', 'D', 'R', 12, true, "(-8)^(1/3)", "( 1.000000000000 |_ 1.732050807569 )"},
        {'P', 'D', 'P', 12, true, "(-8)^(1/3)", "( 2.000000000000 |/ 60.000000000019 )"},
        {'P', 'H', 'R', 12, false, "true", "true"},
        {'P', 'H', 'R', 12, false, "\"1.5\"", "1.5"},
    };
    for (const SCase& c : kCases) {
        CYXExecutor executor;
        Open(executor, [&](CYXExecutor& e) { e.SetRadixMark(c.cRadixMark); });
        executor.SetNumberBase(c.cBase);
        executor.SetCoordinateFormat(c.cCoordinates);
        executor.SetFormattedResultPrecisionLimit(c.iPrecision);
        executor.SetAllowComplexResults(c.bComplex);
        ComplexVariable(executor, "z", 1, 2);
        ComplexVariable(executor, "r", -1, 0);
        EXPECT_STREQ(executor.EvaluateToString(c.szText), c.szExpected)
            << c.szText << " base " << c.cBase << " format " << c.cCoordinates;
        EXPECT_EQ(executor.m_lLastError, 0) << c.szText;
    }
}

// FormatResultString sets the last parts as it writes; no datum clears them.
TEST_F(FrontDoor, FormatResultStringSetsTheLastParts)
{
    CYXDatum* pZ = ComplexVariable(m_executor, "z", 3, -4);
    EXPECT_STREQ(m_executor.FormatResultString(pZ), "( 3.000000000000 |_ -4.000000000000 )");
    EXPECT_EQ(m_executor.m_dLastRealResult, 3.0);
    EXPECT_EQ(m_executor.m_dLastImagResult, -4.0);
    EXPECT_STREQ(m_executor.FormatResultString(nullptr), "");
    EXPECT_EQ(m_executor.m_dLastRealResult, 0.0);
    EXPECT_EQ(m_executor.m_dLastImagResult, 0.0);
}

// Result texts are whole at every precision: beyond the 1100 digits that
// hold every value exactly no more are printed, and the text always fits (the
// sanitizer builds catch any write past the buffers).
TEST_F(FrontDoor, HugePrecisionGivesWholeTexts)
{
    ComplexVariable(m_executor, "z", 1.0 / 3, -2.0 / 3);
    for (int iPrecision : {1100, 5000, INT_MAX}) {
        m_executor.SetFormattedResultPrecisionLimit(iPrecision);
        for (char cBase : {'D', 'H', 'B', 'T'}) {
            m_executor.SetNumberBase(cBase);
            for (const char* szText : {"1/3", "0 - 1/3", "0 - 1E300", "z", "\"s\""}) {
                const char* szResult = m_executor.EvaluateToString(szText);
                // Beyond 64 bits a base other than 10 has no text for the number.
                const bool bRefused = cBase != 'D' && std::strcmp(szText, "0 - 1E300") == 0;
                ASSERT_EQ(m_executor.m_lLastError, bRefused ? kErrOverflow : kNoError) << szText;
                const std::string sResult = szResult;
                ASSERT_LT(sResult.size(), static_cast<size_t>(CYXExecutor::kResultTextSize)) << szText;
                if (std::strcmp(szText, "z") == 0) {
                    ASSERT_EQ(sResult.back(), ')') << cBase;
                }
            }
        }
    }
    m_executor.SetNumberBase('D');
    std::vector<char> wide(8192);
    const auto Printed = [&wide](const char* szFormat, int iPrecision, double a, double b) {
        snprintf(wide.data(), wide.size(), szFormat, iPrecision, a, iPrecision, b);
        return std::string(wide.data());
    };
    for (int iPrecision : {1100, 5000}) {
        m_executor.SetFormattedResultPrecisionLimit(iPrecision);
        EXPECT_EQ(std::string(m_executor.EvaluateToString("1/3")), Printed("%.*f", 1100, 1.0 / 3, 0));
        EXPECT_EQ(std::string(m_executor.EvaluateToString("0 - 1E300")), Printed("%.*f", 1100, -1E300, 0));
        EXPECT_EQ(std::string(m_executor.EvaluateToString("z")), Printed("( %.*f |_ %.*f )", 1100, 1.0 / 3, -2.0 / 3));
    }
    // The smallest subnormal keeps its last digits: 4.9406564584124654E-324
    // has 1074 decimals, the last of them 5 (hand-checked with Python's
    // decimal module); then zeros up to the precision.
    m_executor.SetFormattedResultPrecisionLimit(1100);
    const std::string sTiny = m_executor.EvaluateToString("5E-324");
    ASSERT_EQ(sTiny.size(), 2u + 1100u);
    EXPECT_EQ(sTiny.substr(0, 2 + 324), "0." + std::string(323, '0') + "4");
    EXPECT_EQ(sTiny.substr(2 + 1071, 3), "625");
    EXPECT_EQ(sTiny.substr(2 + 1074), std::string(26, '0'));
    m_executor.SetFormattedResultPrecisionLimit(600);
    const std::string sComplex = m_executor.EvaluateToString("z");
    EXPECT_EQ(sComplex, Printed("( %.*f |_ %.*f )", 600, 1.0 / 3, -2.0 / 3));
    EXPECT_EQ(sComplex.size(), 2u + 2u * 602u + 1u + 4u + 2u);
}

// A host locale whose decimal mark is a comma, for the life of the object:
// an installed one, or one built into a temporary directory. Set() is false
// when neither is possible.
class CCommaLocale
{
public:
    CCommaLocale() : m_sPrevious(setlocale(LC_ALL, nullptr)) {}
    ~CCommaLocale()
    {
        setlocale(LC_ALL, m_sPrevious.c_str());
        if (!m_sDirectory.empty()) {
            unsetenv("LOCPATH");
            std::filesystem::remove_all(m_sDirectory);
        }
    }
    CCommaLocale(const CCommaLocale&) = delete;
    CCommaLocale& operator=(const CCommaLocale&) = delete;

    bool Set()
    {
        for (const char* szName : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"})
            if (setlocale(LC_ALL, szName) != nullptr)
                return HasDecimalComma();
        char szDirectory[] = "/tmp/yxlocaleXXXXXX";
        if (mkdtemp(szDirectory) == nullptr)
            return false;
        m_sDirectory = szDirectory;
        const std::string sCommand =
            "localedef -i de_DE -f UTF-8 " + m_sDirectory + "/de_DE.UTF-8 >/dev/null 2>&1";
        if (std::system(sCommand.c_str()) != 0)
            return false;
        setenv("LOCPATH", m_sDirectory.c_str(), 1);
        return setlocale(LC_ALL, "de_DE.UTF-8") != nullptr && HasDecimalComma();
    }

private:
    static bool HasDecimalComma() { return localeconv()->decimal_point[0] == ','; }

    std::string m_sPrevious;
    std::string m_sDirectory;
};

// Numbers are written and read with a point whatever locale the host set.
TEST_F(FrontDoor, HostLocaleDoesNotChangeNumbers)
{
    CCommaLocale locale;
    if (!locale.Set())
        GTEST_SKIP() << "no locale with a decimal comma";
    EXPECT_STREQ(m_executor.EvaluateToString("2.5"), "2.500000000000");
    EXPECT_EQ(m_executor.EvaluateToNumber("\"12.5abc\""), 12.5);
    ComplexVariable(m_executor, "z", 0.5, 1.5);
    EXPECT_STREQ(m_executor.EvaluateToString("z"), "( 0.500000000000 |_ 1.500000000000 )");
}

// ---- Kept expressions ----------------------------------------------------------------------

TEST_F(FrontDoor, KeptExpressionsAreOptimisedAndRunRepeatedly)
{
    const double dX = 3;
    CYXDatum* pX = Variable(m_executor, "x", YXDT_REAL, &dX);

    const unsigned long long ullSum = m_executor.ParseExpression("1 + 2 + 3");
    CYXExpression* pSum = Kept(ullSum);
    ASSERT_NE(pSum, nullptr);
    EXPECT_EQ(pSum->GetParentObject(), &m_executor);
    EXPECT_EQ(m_executor.GetChildCount(), 1);
    for (long i = 0; i < pSum->m_lOperatorCount; i++)
        EXPECT_EQ(pSum->m_ppOperators[i]->m_lOperatorID, kOpNumericConstant);  // folded into a constant
    for (int iRun = 0; iRun < 3; iRun++) {
        m_executor.Evaluate("0");
        EXPECT_EQ(m_executor.Evaluate(pSum), 'N');
        EXPECT_EQ(m_executor.m_dLastRealResult, 6.0);
    }

    const unsigned long long ullSquare = m_executor.ParseExpression("x^2");
    CYXExpression* pSquare = Kept(ullSquare);
    ASSERT_NE(pSquare, nullptr);
    ASSERT_EQ(pSquare->m_lOperatorCount, 1);
    EXPECT_EQ(pSquare->m_ppOperators[0]->m_lOperatorID, kOpSquare);
    EXPECT_EQ(m_executor.EvaluateToNumber(pSquare), 9.0);
    const double dFour = 4;
    pX->SetValue(0, &dFour);
    EXPECT_STREQ(m_executor.EvaluateToString(pSquare), "16.000000000000");
    EXPECT_TRUE(m_executor.EvaluateToBoolean(pSquare));
    double dImag = 1;
    EXPECT_EQ(m_executor.EvaluateToComplex(pSquare, &dImag), 16.0);
    EXPECT_EQ(dImag, 0.0);

    // The postfix text it was built from, the same as the conversion gives.
    const std::string sPostfix = m_executor.ConvertExpression("x^2");
    m_executor.ConvertExpression("1");
    EXPECT_EQ(std::string(m_executor.GetParsedExpression(pSquare)), sPostfix);

    m_executor.DeleteExpression(pSum);
    EXPECT_EQ(CYXLinkedObject::GetObject(ullSum), nullptr);
    EXPECT_EQ(m_executor.GetChildCount(), 1);
    EXPECT_EQ(g_callbacks.iCalls, 0);
}

TEST_F(FrontDoor, KeptExpressionFailures)
{
    m_executor.Evaluate("5");
    for (const char* szText : {"1+-2", "5++", ""}) {
        g_callbacks = SCallbackLog();
        EXPECT_EQ(m_executor.ParseExpression(szText), 0u) << szText;
        EXPECT_NE(m_executor.m_lLastError, 0) << szText;
        EXPECT_EQ(g_callbacks.iCalls, 1) << szText;
        EXPECT_EQ(m_executor.GetChildCount(), 0) << szText;
    }
    EXPECT_EQ(m_executor.ParseExpression(nullptr), 0u);
    EXPECT_EQ(m_executor.m_lLastError, kErrBadExpression);

    // A kept expression that fails at run time keeps the last result.
    CYXExpression* pDivide = Kept(m_executor.ParseExpression("1 / 0"));
    ASSERT_NE(pDivide, nullptr);
    g_callbacks = SCallbackLog();
    EXPECT_EQ(m_executor.Evaluate(pDivide), 'N');
    EXPECT_EQ(m_executor.m_lLastError, kErrDivisionByZero);
    EXPECT_EQ(m_executor.m_dLastRealResult, 5.0);
    EXPECT_EQ(g_callbacks.iCalls, 1);

    // A null expression: 3220 and one callback in every form.
    using FForm = std::function<void()>;
    CYXExpression* const pNone = nullptr;
    const FForm kForms[] = {
        [&] { EXPECT_EQ(m_executor.Evaluate(pNone), 'N'); },
        [&] { EXPECT_EQ(m_executor.EvaluateToNumber(pNone), 5.0); },
        [&] { EXPECT_EQ(m_executor.EvaluateToComplex(pNone, nullptr), 5.0); },
        [&] { EXPECT_TRUE(m_executor.EvaluateToBoolean(pNone)); },
        [&] { EXPECT_STREQ(m_executor.EvaluateToString(pNone), "5.000000000000"); },
    };
    for (const FForm& form : kForms) {
        m_executor.EvaluateToBoolean("5");
        m_executor.EvaluateToString("5");
        g_callbacks = SCallbackLog();
        form();
        EXPECT_EQ(m_executor.m_lLastError, kErrNotFound);
        EXPECT_EQ(g_callbacks.iCalls, 1);
        EXPECT_EQ(g_callbacks.lLastID, kErrNotFound);
    }
}

// DeleteExpression removes only what this context keeps.
TEST_F(FrontDoor, DeleteExpressionLeavesOtherContextsAlone)
{
    CYXExecutor other;
    Open(other);
    const unsigned long long ullHandle = other.ParseExpression("1 + 1");
    CYXExpression* pExpression = Kept(ullHandle);
    ASSERT_NE(pExpression, nullptr);
    m_executor.DeleteExpression(pExpression);
    EXPECT_EQ(Kept(ullHandle), pExpression);
    EXPECT_EQ(other.GetChildCount(), 1);
    other.DeleteExpression(pExpression);
    EXPECT_EQ(Kept(ullHandle), nullptr);
    EXPECT_EQ(other.GetChildCount(), 0);
}

// `last` in a kept expression reads whatever the last result is now, also
// when its kind changed since the expression was built.
TEST_F(FrontDoor, LastFollowsTheLastResultInKeptExpressions)
{
    m_executor.Evaluate("2.5");
    CYXExpression* pLast = Kept(m_executor.ParseExpression("last"));
    ASSERT_NE(pLast, nullptr);
    EXPECT_EQ(m_executor.EvaluateToNumber(pLast), 2.5);

    const std::string sText(255, 'q');
    const std::string sQuoted = "\"" + sText + "\"";
    ASSERT_EQ(m_executor.Evaluate(sQuoted.c_str()), 'S');
    EXPECT_EQ(m_executor.Evaluate(pLast), 'S');
    EXPECT_EQ(m_executor.m_lLastError, 0);
    EXPECT_EQ(std::string(m_executor.m_szLastStrResult), sText);

    m_executor.Evaluate("true");
    EXPECT_EQ(m_executor.Evaluate(pLast), 'B');
    EXPECT_TRUE(m_executor.m_bLastBoolResult);
    m_executor.Evaluate("7");
    EXPECT_EQ(m_executor.EvaluateToNumber(pLast), 7.0);

    // Text evaluation: x++ leaves x = 2 and the result 1, which `last` reads.
    const double dOne = 1;
    Variable(m_executor, "x", YXDT_REAL, &dOne);
    EXPECT_EQ(m_executor.EvaluateToNumber("x++"), 1.0);
    EXPECT_EQ(m_executor.EvaluateToNumber("x * 10 + last"), 21.0);
}

// ---- Postfix buffer ------------------------------------------------------------------------

// Postfix text longer than the estimate (3 x length + 64) grows the buffer;
// the postfix text of an expression built elsewhere grows it too.
TEST_F(FrontDoor, PostfixBufferGrowsToTheText)
{
    std::string sText = "2pi";
    for (int i = 1; i < 200; i++)
        sText += "+2pi";
    const long lEstimate = 3 * static_cast<long>(sText.size()) + 64;
    const std::string sPostfix = m_executor.ConvertExpression(sText.c_str());
    ASSERT_EQ(m_executor.m_lLastError, 0);
    EXPECT_GT(static_cast<long>(sPostfix.size()), lEstimate);
    EXPECT_GE(m_executor.m_szConverted.GetCapacity(), static_cast<long>(sPostfix.size()) + 1);
    EXPECT_EQ(sPostfix.back(), ';');
    double dSum = 2 * 3.141592653589793;
    for (int i = 1; i < 200; i++)
        dSum += 2 * 3.141592653589793;
    EXPECT_EQ(m_executor.EvaluateToNumber(sText.c_str()), dSum);

    CYXExecutor fresh;
    Open(fresh);
    CYXExpression* pLong = Kept(m_executor.ParseExpression(sText.c_str()));
    ASSERT_NE(pLong, nullptr);
    ASSERT_EQ(fresh.m_szConverted.GetCapacity(), CYXExecutor::kBufferSize);
    EXPECT_EQ(std::string(fresh.GetParsedExpression(pLong)), sPostfix);
    EXPECT_GE(fresh.m_szConverted.GetCapacity(), static_cast<long>(sPostfix.size()) + 1);
}

// Every allocation on the road of an evaluation failing in turn: the
// operation reports an error (or succeeds), never crashes or leaks, and a
// failure keeps the previous result.
TEST_F(FrontDoor, AllocationFailuresAreReported)
{
    const double dX = 2;
    Variable(m_executor, "x", YXDT_REAL, &dX);
    for (long lNth = 1; lNth < 400; lNth++) {
        m_executor.Evaluate("1");
        alloc_fault::FailNth(lNth);
        const double dValue = m_executor.EvaluateToNumber("x * 3 + (2 - 1)");
        const bool bInjected = alloc_fault::t_lCountdown == 0;
        alloc_fault::Disarm();
        if (m_executor.m_lLastError == 0) {
            EXPECT_EQ(dValue, 7.0) << lNth;
        } else {
            EXPECT_EQ(dValue, 1.0) << lNth;
        }
        if (!bInjected)
            break;  // the whole road ran without reaching the nth allocation
        alloc_fault::FailNth(lNth);
        const unsigned long long ullHandle = m_executor.ParseExpression("x ^ 2 + 1");
        alloc_fault::Disarm();
        if (ullHandle != 0) {
            EXPECT_EQ(m_executor.EvaluateToNumber(Kept(ullHandle)), 5.0) << lNth;
            m_executor.DeleteExpression(Kept(ullHandle));
        } else {
            EXPECT_NE(m_executor.m_lLastError, 0) << lNth;
        }
    }
    EXPECT_EQ(m_executor.GetChildCount(), 0);
}

// Contexts on different threads evaluate and keep expressions at the same
// time; each sees only its own results.
TEST(FrontDoorThreads, ContextsEvaluateConcurrently)
{
    constexpr int kThreads = 4;
    constexpr int kRounds = 200;
    std::vector<std::thread> threads;
    std::vector<int> mismatches(kThreads, 0);
    for (int t = 0; t < kThreads; t++) {
        threads.emplace_back([t, &mismatches] {
            CYXExecutor executor;
            if (!executor.Initialize()) {
                mismatches[t] = -1;
                return;
            }
            const double dBase = t;
            Variable(executor, "base", YXDT_REAL, &dBase);
            for (int i = 0; i < kRounds; i++) {
                const std::string sText = std::to_string(i) + " * 2 + base";
                CYXExpression* pKept = Kept(executor.ParseExpression("base ^ 2 + 1"));
                const bool bGood = executor.EvaluateToNumber(sText.c_str()) == i * 2.0 + t &&
                                   std::string(executor.EvaluateToString(pKept)) ==
                                       std::to_string(t * t + 1) + ".000000000000";
                mismatches[t] += bGood ? 0 : 1;
                executor.DeleteExpression(pKept);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; t++)
        EXPECT_EQ(mismatches[t], 0) << "thread " << t;
}

} // namespace
