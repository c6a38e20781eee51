#ifndef EVAL_PATHS_H
#define EVAL_PATHS_H

// One runner for evaluation cases. A row {text, expected} goes through every
// path that must agree: text evaluation and parse-then-evaluate by handle in
// the context, each on the optimised and on the baseline real resolver; the
// exported functions by text and by handle; and the reverted text of the kept
// expression, evaluated again. Every path starts from the same variables and
// the same last result (0.75), so "last" and in-place operators see the same
// state each time. Families add their rows in their own test file:
//
//     class MyFamily : public EvalPaths {};
//     TEST_F(MyFamily, Values) { CheckRows({{"1 + 2", 3}, {"1 / 0", kErrDivisionByZero}}); }

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "anchor_environment.h"

#include "YXDatum.h"
#include "YXErrors.h"
#include "YXExecutor.h"
#include "YXExpression.h"
#include "YXResolver.h"
#include "YXSymbolTable.h"
#include "YXYaxenAPI.h"

inline uint64_t EvalBits(double dValue)
{
    uint64_t ulBits = 0;
    std::memcpy(&ulBits, &dValue, sizeof ulBits);
    return ulBits;
}

// What a row expects: a real number (compared bit for bit), a complex pair, a
// boolean, a string, or an error id (the last result then stays as it was).
struct SEvalExpected
{
    SEvalExpected(double dValue) : cType('N'), dReal(dValue) {}
    SEvalExpected(EYXError eErrorID) : eError(eErrorID) {}
    static SEvalExpected Complex(double dRe, double dIm)
    {
        SEvalExpected e(dRe);
        e.cType = 'C';
        e.dImag = dIm;
        return e;
    }
    static SEvalExpected Boolean(bool bValue)
    {
        SEvalExpected e(kNoError);
        e.cType = 'B';
        e.bValue = bValue;
        return e;
    }
    static SEvalExpected String(const char* szValue)
    {
        SEvalExpected e(kNoError);
        e.cType = 'S';
        e.sValue = szValue;
        return e;
    }

    EYXError eError = kNoError;
    char cType = 0;
    double dReal = 0.0;
    double dImag = 0.0;
    bool bValue = false;
    std::string sValue;
};

struct SEvalRow
{
    const char* szText;
    SEvalExpected expected;
    // The reverted text reads differently (it is not evaluated again).
    bool bNoRoundTrip = false;
};

// What one path left behind: the error id and the last result in every form.
struct SEvalOutcome
{
    long lError = 0;
    char cType = 0;
    uint64_t ulReal = 0;
    uint64_t ulImag = 0;
    bool bValue = false;
    std::string sValue;

    bool operator==(const SEvalOutcome& o) const
    {
        return lError == o.lError && cType == o.cType && ulReal == o.ulReal && ulImag == o.ulImag &&
               bValue == o.bValue && sValue == o.sValue;
    }
};

inline std::ostream& operator<<(std::ostream& os, const SEvalOutcome& r)
{
    return os << "{error " << r.lError << ", '" << r.cType << "', bits " << std::hex << r.ulReal << "/" << r.ulImag
              << std::dec << ", " << r.bValue << ", \"" << r.sValue << "\"}";
}

// A private context of the exported interface, driven both through the
// exported functions and through its executor directly. Variables x = 2.5 and
// y = -0.1 exist in every test; DefineReal adds more.
class EvalPaths : public ::testing::Test
{
protected:
    void SetUp() override
    {
        yxReset();
        yxClearContext();
        ASSERT_NE(yxCreatePrivateContext("EvalPaths"), 0ULL);
        ASSERT_NE(yxSetContext("EvalPaths", false), 0ULL);
        CYXLinkedObject* pObject = CYXLinkedObject::GetObject(yxGetCurrentContextHandle());
        ASSERT_NE(pObject, nullptr);
        ASSERT_TRUE(pObject->HasClassTag(kTagCYXExecutor));
        m_pExecutor = static_cast<CYXExecutor*>(pObject);
        DefineReal("x", 2.5);
        DefineReal("y", -0.1);
    }
    void TearDown() override { yxReset(); }

    // A real variable of the context's global table, set back to dValue
    // before every path.
    void DefineReal(const char* szName, double dValue)
    {
        ASSERT_EQ(m_pExecutor->m_pGlobalSymTab->AddVariableSymbol(szName, YXDT_REAL, &dValue), kNoError) << szName;
        m_vReals.emplace_back(szName, dValue);
    }

    void CheckRows(std::initializer_list<SEvalRow> rows)
    {
        for (const SEvalRow& row : rows)
            Check(row);
    }

    // Runs one row through every path; returns the text path's outcome.
    SEvalOutcome Check(const SEvalRow& row)
    {
        SCOPED_TRACE(row.szText);
        const SEvalOutcome text = RunText(row.szText);
        const SEvalOutcome kept = RunKept(row.szText, kTagCYXRealOptimizedResolver);
        SEvalOutcome textBaseline;
        SEvalOutcome keptBaseline;
        {
            CBaselineGuard guard(*m_pExecutor);
            textBaseline = RunText(row.szText);
            keptBaseline = RunKept(row.szText, kTagCYXRealBaselineResolver);
        }
        ExpectOutcome(text, row.expected);
        EXPECT_EQ(textBaseline, text) << "baseline resolver, text";
        EXPECT_EQ(keptBaseline, kept) << "baseline resolver, kept";
        ExpectKeptAgrees(kept, text);
        EXPECT_EQ(RunExportedText(row.szText), text) << "exported, text";
        std::optional<std::string> reverted;
        EXPECT_EQ(RunExportedHandle(row.szText, reverted), kept) << "exported, handle";
        if (reverted && !row.bNoRoundTrip) {
            EXPECT_EQ(RunText(reverted->c_str()), text) << "reverted text " << *reverted;
        }
        return text;
    }

    CYXExecutor* m_pExecutor = nullptr;

private:
    // Makes the baseline resolver the one the context hands to the real
    // expressions it builds, for the guard's lifetime (slot 0 holds the
    // optimised resolver, slot 2 the baseline).
    class CBaselineGuard
    {
    public:
        explicit CBaselineGuard(CYXExecutor& executor) : m_executor(executor)
        {
            executor.GetResolver(YXRC_REAL_OPTIMIZED);
            executor.GetResolver(YXRC_REAL_BASELINE);
            std::swap(executor.m_pResolvers[0], executor.m_pResolvers[2]);
        }
        ~CBaselineGuard() { std::swap(m_executor.m_pResolvers[0], m_executor.m_pResolvers[2]); }
        CBaselineGuard(const CBaselineGuard&) = delete;
        CBaselineGuard& operator=(const CBaselineGuard&) = delete;

    private:
        CYXExecutor& m_executor;
    };

    void Prime()
    {
        for (const auto& [sName, dValue] : m_vReals) {
            auto* pDatum = static_cast<CYXDatum*>(m_pExecutor->m_pGlobalSymTab->GetSymbol(sName.c_str(), true));
            ASSERT_NE(pDatum, nullptr);
            pDatum->SetValue(0, &dValue);
        }
        m_pExecutor->Evaluate("0.75");
    }

    SEvalOutcome Snapshot() const
    {
        const CYXExecutor& e = *m_pExecutor;
        return {e.m_lLastError,
                e.m_cLastResultType,
                EvalBits(e.m_dLastRealResult),
                EvalBits(e.m_dLastImagResult),
                e.m_bLastBoolResult,
                e.m_cLastResultType == 'S' ? e.m_szLastStrResult : ""};
    }

    SEvalOutcome RunText(const char* szText)
    {
        Prime();
        m_pExecutor->Evaluate(szText);
        return Snapshot();
    }

    SEvalOutcome RunKept(const char* szText, const char* szResolverTag)
    {
        Prime();
        const unsigned long long ullHandle = m_pExecutor->ParseExpression(szText);
        if (ullHandle == 0)
            return Snapshot();
        auto* pExpression = static_cast<CYXExpression*>(CYXLinkedObject::GetObject(ullHandle));
        if (!pExpression->m_bComplex) {
            EXPECT_TRUE(pExpression->m_pResolver->HasClassTag(szResolverTag));
        }
        m_pExecutor->Evaluate(pExpression);
        const SEvalOutcome run = Snapshot();
        m_pExecutor->DeleteExpression(pExpression);
        return run;
    }

    static SEvalOutcome ExportedSnapshot()
    {
        const char cType = yxGetLastResultType();
        const char* szText = cType == 'S' ? yxGetLastStrResult() : nullptr;
        return {yxGetLastErrorID(),
                cType,
                EvalBits(yxGetLastRealResult()),
                EvalBits(yxGetLastImagResult()),
                yxGetLastBoolResult(),
                szText != nullptr ? szText : ""};
    }

    SEvalOutcome RunExportedText(const char* szText)
    {
        Prime();
        yxEvalExpStr(szText);
        return ExportedSnapshot();
    }

    // By handle; a text that parses also gives its reverted text.
    SEvalOutcome RunExportedHandle(const char* szText, std::optional<std::string>& reverted)
    {
        Prime();
        const unsigned long long ullHandle = yxParseExp(szText);
        if (ullHandle == 0)
            return ExportedSnapshot();
        yxEvalExpHndl(ullHandle);
        const SEvalOutcome run = ExportedSnapshot();
        const char* szReverted = yxRevertParsedExp(ullHandle);
        EXPECT_NE(szReverted, nullptr) << "no reverted text";
        if (szReverted != nullptr)
            reverted = szReverted;
        yxDeleteExp(ullHandle);
        return run;
    }

    static void ExpectOutcome(const SEvalOutcome& run, const SEvalExpected& expected)
    {
        EXPECT_EQ(run.lError, expected.eError);
        if (expected.eError != kNoError)
            return;
        EXPECT_EQ(run.cType, expected.cType);
        switch (expected.cType) {
        case 'C':
            EXPECT_EQ(run.ulImag, EvalBits(expected.dImag)) << expected.dImag;
            [[fallthrough]];
        case 'N':
            EXPECT_EQ(run.ulReal, EvalBits(expected.dReal)) << expected.dReal;
            break;
        case 'B':
            EXPECT_EQ(run.bValue, expected.bValue);
            break;
        case 'S':
            EXPECT_EQ(run.sValue, expected.sValue);
            break;
        }
    }

    // A kept expression is optimised, which may change the last bit where it
    // computes differently (x^3 becomes x*(x*x)); everything else agrees.
    static void ExpectKeptAgrees(const SEvalOutcome& kept, const SEvalOutcome& text)
    {
        EXPECT_EQ(kept.lError, text.lError) << "kept";
        EXPECT_EQ(kept.cType, text.cType) << "kept";
        EXPECT_EQ(kept.bValue, text.bValue) << "kept";
        EXPECT_EQ(kept.sValue, text.sValue) << "kept";
        for (auto [ulKept, ulText] : {std::pair(kept.ulReal, text.ulReal), std::pair(kept.ulImag, text.ulImag)}) {
            double dKept = 0;
            double dText = 0;
            std::memcpy(&dKept, &ulKept, sizeof dKept);
            std::memcpy(&dText, &ulText, sizeof dText);
            if (ulKept != ulText && !(std::isnan(dKept) && std::isnan(dText))) {
                EXPECT_NEAR(dKept, dText, std::fabs(dText) * 4e-16) << "kept";
            }
        }
    }

    std::vector<std::pair<std::string, double>> m_vReals;
};

#endif
