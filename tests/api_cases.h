#ifndef API_CASES_H
#define API_CASES_H

// Runs expression text through the exported functions and reports what a
// host sees, for tables of cases: once as text, and once parsed and run by
// handle (a kept, optimised expression), which must agree.

#include <gtest/gtest.h>

#include <string>

#include "YXYaxenAPI.h"

// What one evaluation left: its type letter, the context's last error, and
// the last result as number and as text.
struct SApiOutcome
{
    char cType;
    long lError;
    double dValue;
    std::string sText;
};

inline SApiOutcome ApiOutcome(char cType)
{
    const char* szText = yxGetLastStrResult();
    return {cType, yxGetLastErrorID(), yxGetLastRealResult(), szText != nullptr ? szText : ""};
}

inline SApiOutcome EvalByText(const char* szText)
{
    yxClearLastError();
    return ApiOutcome(yxEvalExpStr(szText));
}

// Parse once, run once; a text that does not parse reports the parse error.
inline SApiOutcome EvalByHandle(const char* szText)
{
    yxClearLastError();
    const unsigned long long ullHandle = yxParseExp(szText);
    if (ullHandle == 0)
        return ApiOutcome('X');
    const SApiOutcome outcome = ApiOutcome(yxEvalExpHndl(ullHandle));
    yxDeleteExp(ullHandle);
    return outcome;
}

// Each test runs in a private context of its own.
class ApiCaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        yxReset();
        yxClearContext();
        ASSERT_NE(yxCreatePrivateContext("Cases"), 0ULL);
        ASSERT_NE(yxSetContext("Cases", false), 0ULL);
    }
    void TearDown() override { yxReset(); }
};

#endif
