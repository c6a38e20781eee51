#ifndef FUNCTION_ROWS_H
#define FUNCTION_ROWS_H

// Rows of function values evaluated through the exported functions in a
// private context with a chosen angle unit and complex-number policy. A row
// expects a value (bit for bit, or within a tolerance where only some digits
// are known) or an error id.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "YXErrors.h"
#include "YXYaxenAPI.h"

struct SFunctionRow
{
    const char* szText;
    double dRe;
    double dIm;
    EYXError eError;
    double dTolerance;  // 0: bit for bit (any NaN matches NaN); else relative to max(1, |value|)
};

// The value bit for bit: the sign of a zero counts.
inline SFunctionRow Exact(const char* szText, double dRe, double dIm = 0.0)
{
    return {szText, dRe, dIm, kNoError, 0.0};
}

// A value quoted to about ten significant digits.
inline SFunctionRow Near(const char* szText, double dRe, double dIm = 0.0, double dTolerance = 1e-10)
{
    return {szText, dRe, dIm, kNoError, dTolerance};
}

inline SFunctionRow Fails(const char* szText, EYXError eError)
{
    return {szText, 0.0, 0.0, eError, 0.0};
}

// How a context treats complex results.
enum EComplexPolicy
{
    kRealOnly,      // a step that needs complex arithmetic fails with 3140
    kAllowComplex,  // it turns the expression complex
    kForceComplex   // every expression runs with complex arithmetic
};

inline const char* PolicyName(EComplexPolicy ePolicy)
{
    return ePolicy == kRealOnly ? "real only" : (ePolicy == kAllowComplex ? "complex allowed" : "complex forced");
}

inline bool SameBits(double dGot, double dExpected)
{
    if (std::isnan(dExpected))
        return std::isnan(dGot);
    return std::memcmp(&dGot, &dExpected, sizeof dGot) == 0;
}

inline bool Within(double dGot, double dExpected, double dTolerance)
{
    if (std::isnan(dExpected) || std::isinf(dExpected))
        return SameBits(dGot, dExpected);
    return std::fabs(dGot - dExpected) <= dTolerance * std::fmax(1.0, std::fabs(dExpected));
}

class FunctionRows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        yxReset();
        yxClearContext();
        ASSERT_NE(yxCreatePrivateContext("Functions"), 0ULL);
        ASSERT_NE(yxSetContext("Functions", false), 0ULL);
    }
    void TearDown() override { yxReset(); }

    static void Configure(char cAngleUnit, EComplexPolicy ePolicy)
    {
        yxSetAngleUnit(cAngleUnit);
        if (ePolicy == kForceComplex)
            yxSetForceComplexResults();
        else
            yxSetAllowComplexResults(ePolicy == kAllowComplex);
    }

    // Evaluates the text: the error id and both parts of the result.
    static long Evaluate(const char* szText, double& dRe, double& dIm)
    {
        dIm = 0.0;
        dRe = yxEvalExpStrToComp(szText, &dIm);
        return yxGetLastErrorID();
    }

    static void Check(char cAngleUnit, EComplexPolicy ePolicy, std::initializer_list<SFunctionRow> rows)
    {
        Configure(cAngleUnit, ePolicy);
        for (const SFunctionRow& row : rows) {
            SCOPED_TRACE(testing::Message() << row.szText << " (unit " << cAngleUnit << ", "
                                            << PolicyName(ePolicy) << ")");
            double dRe = 0.0;
            double dIm = 0.0;
            EXPECT_EQ(Evaluate(row.szText, dRe, dIm), row.eError);
            if (row.eError != kNoError)
                continue;
            if (row.dTolerance == 0.0) {
                EXPECT_TRUE(SameBits(dRe, row.dRe)) << dRe << " expected " << row.dRe;
                EXPECT_TRUE(SameBits(dIm, row.dIm)) << dIm << " expected " << row.dIm;
            } else {
                EXPECT_TRUE(Within(dRe, row.dRe, row.dTolerance)) << dRe << " expected " << row.dRe;
                EXPECT_TRUE(Within(dIm, row.dIm, row.dTolerance)) << dIm << " expected " << row.dIm;
            }
        }
    }

    // Every pattern (one "%s" for the argument) on every edge argument under
    // every policy gives a value or one of the ids listed; a real-only
    // context never returns an imaginary part.
    static void SweepEdges(std::initializer_list<const char*> patterns, std::initializer_list<long> allowedIds)
    {
        static const char* const kEdges[] = {
            "0",          "-1*0",           "1E-320",        "1E308",           "-1E308",
            "1E308*10",   "-1E308*10",      "(1E308*10)-(1E308*10)",            "0.5",
            "-2",         "0 |_ 0",         "1E308 |_ -1E308",                  "(1E308*10) |_ 1",
            "-1E308 |_ 1E-320",             "1 |_ ((1E308*10)-(1E308*10))",
        };
        for (EComplexPolicy ePolicy : {kRealOnly, kAllowComplex, kForceComplex}) {
            Configure('D', ePolicy);
            for (const char* szPattern : patterns) {
                for (const char* szEdge : kEdges) {
                    char szText[160];
                    std::snprintf(szText, sizeof szText, szPattern, szEdge);
                    SCOPED_TRACE(testing::Message() << szText << " (" << PolicyName(ePolicy) << ")");
                    double dRe = 0.0;
                    double dIm = 0.0;
                    const long lError = Evaluate(szText, dRe, dIm);
                    bool bAllowed = lError == kNoError || lError == kErrResultIsComplex;
                    for (long lId : allowedIds)
                        bAllowed = bAllowed || lError == lId;
                    EXPECT_TRUE(bAllowed) << "error " << lError;
                    if (lError == kNoError && ePolicy == kRealOnly) {
                        EXPECT_EQ(dIm, 0.0);
                    }
                }
            }
        }
    }
};

#endif
