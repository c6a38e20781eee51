#ifndef FUNCTION_ROWS_H
#define FUNCTION_ROWS_H

// Rows of function values under a chosen angle unit and complex-number
// policy. A row whose value is known bit for bit, or an error id, runs
// through every evaluation path (eval_paths.h); a row known only to some
// digits, or whose value is NaN (whose sign bit no Part fixes), is evaluated
// through the exported functions and compared within its tolerance.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "eval_paths.h"

#include "YXErrors.h"
#include "YXYaxenAPI.h"

const double kPi = 3.141592653589793;
const double kNaN = std::nan("");
const double kInf = HUGE_VAL;

struct SFunctionRow
{
    const char* szText;
    double dRe;
    double dIm;
    EYXError eError;
    double dTolerance;  // 0: bit for bit; else relative to max(1, |value|)
    char cType;         // 'N' real, 'C' complex, 0 not checked
};

// A real result, bit for bit (the sign of a zero counts).
inline SFunctionRow Exact(const char* szText, double dRe)
{
    return {szText, dRe, 0.0, kNoError, 0.0, 'N'};
}

// A complex result, bit for bit.
inline SFunctionRow ExactC(const char* szText, double dRe, double dIm)
{
    return {szText, dRe, dIm, kNoError, 0.0, 'C'};
}

// A value quoted to about ten significant digits.
inline SFunctionRow Near(const char* szText, double dRe, double dIm = 0.0, double dTolerance = 1e-10)
{
    return {szText, dRe, dIm, kNoError, dTolerance, 0};
}

inline SFunctionRow Fails(const char* szText, EYXError eError)
{
    return {szText, 0.0, 0.0, eError, 0.0, 0};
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

class FunctionRows : public EvalPaths
{
protected:
    static void Configure(char cAngleUnit, EComplexPolicy ePolicy)
    {
        yxSetAngleUnit(cAngleUnit);
        if (ePolicy == kForceComplex)
            yxSetForceComplexResults();
        else
            yxSetAllowComplexResults(ePolicy == kAllowComplex);
    }

    // Evaluates the text through the exported functions: the error id and
    // both parts of the result.
    static long Evaluate(const char* szText, double& dRe, double& dIm)
    {
        dIm = 0.0;
        dRe = yxEvalExpStrToComp(szText, &dIm);
        return yxGetLastErrorID();
    }

    void CheckUnder(char cAngleUnit, EComplexPolicy ePolicy, std::initializer_list<SFunctionRow> rows)
    {
        Configure(cAngleUnit, ePolicy);
        for (const SFunctionRow& row : rows) {
            SCOPED_TRACE(testing::Message() << "unit " << cAngleUnit << ", " << PolicyName(ePolicy));
            if (row.eError != kNoError)
                Check({row.szText, row.eError});
            else if (row.dTolerance == 0.0 && !std::isnan(row.dRe) && !std::isnan(row.dIm))
                Check({row.szText, row.cType == 'C' ? SEvalExpected::Complex(row.dRe, row.dIm) : SEvalExpected(row.dRe)});
            else
                CheckNear(row);
        }
    }

    static void CheckNear(const SFunctionRow& row)
    {
        SCOPED_TRACE(row.szText);
        double dRe = 0.0;
        double dIm = 0.0;
        ASSERT_EQ(Evaluate(row.szText, dRe, dIm), kNoError);
        const double dTolerance = row.dTolerance;
        EXPECT_TRUE(dTolerance == 0.0 ? SameBits(dRe, row.dRe) : Within(dRe, row.dRe, dTolerance))
            << dRe << " expected " << row.dRe;
        EXPECT_TRUE(dTolerance == 0.0 ? SameBits(dIm, row.dIm) : Within(dIm, row.dIm, dTolerance))
            << dIm << " expected " << row.dIm;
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
