// Error message tables: the built-in texts, host texts by scope, lookups.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "YXExecutor.h"

namespace {

// The 84 built-in texts, verbatim.
const struct
{
    long lError;
    const char* szText;
} kBuiltInTexts[] = {
    {0, "No error"},
    {1000, "Normal exit"},
    {1010, "Stack initialization failed"},
    {1020, "The stack is full"},
    {1030, "Not enough RAM to maintain stack"},
    {1040, "The stack is empty"},
    {1050, "No such index in stack"},
    {1060, "Attempt to set stack offsets failed"},
    {1070, "Attempt to set stack lengths failed"},
    {1080, "Attempt to shrink stack size failed"},
    {1090, "Attempt to set stack space failed"},
    {1100, "Cannot shrink stack space at this time"},
    {1110, "Invalid stack grow chunk size"},
    {1120, "Attempt to grow stack space failed"},
    {1130, "Attempt to shrink stack space failed"},
    {1140, "Stack creation failed"},
    {1150, "Attempt to create stack offsets area failed"},
    {1160, "Attempt to create stack lengths area failed"},
    {1170, "Invalid stack item length"},
    {1180, "Stack item is NULL"},
    {1190, "Attempt to set stack depth failed"},
    {1200, "Attempt to grow stack depth failed"},
    {1210, "Attempt to shrink stack depth failed"},
    {2010, "Postfixer: unknown token found"},
    {2020, "Postfixer: unknown operator found"},
    {2030, "Postfixer: add operator failed"},
    {2040, "Postfixer: create stacks failed"},
    {2050, "Postfixer: missing right parenthesis"},
    {2060, "Postfixer: missing left parenthesis"},
    {2070, "Postfixer: missing left bracket"},
    {2080, "Postfixer: close parenthesis failed"},
    {3010, "Executor: not initialized"},
    {3020, "Executor: failed to load error message"},
    {3030, "Executor: bad expression"},
    {3040, "Executor: assignment target is not an l-value"},
    {3050, "Executor: assignment target is a constant or literal"},
    {3060, "Executor: target variable is not defined"},
    {3070, "Executor: target variable already exists"},
    {3080, "Executor: type conversion failed"},
    {3090, "Executor: operand type mismatch"},
    {3100, "Executor: numeric or string overflow"},
    {3110, "Executor: division by zero attempted"},
    {3120, "Executor: failed to create space for operand"},
    {3130, "Executor: invocation failed"},
    {3140, "Executor: result is complex"},
    {3150, "Executor: result is not defined"},
    {3160, "Executor: numeric operation invoked on non-number"},
    {3170, "Executor: boolean operation invoked on non-boolean"},
    {3180, "Executor: string operation invoked on non-string"},
    {3190, "Executor: not enough operands supplied to operator"},
    {3200, "Executor: too many operands supplied to operator"},
    {3210, "Executor: array index out of bounds"},
    {3220, "Executor: requested object not found"},
    {3230, "Executor: out of memory"},
    {3240, "Executor: external operator not set"},
    {3250, "Executor: external operator not cleared"},
    {3260, "Executor: use substitute operator"},
    {3270, "Executor: goto target label is not defined"},
    {3280, "Executor: result is infinite"},
    {3290, "Executor: too many operator substitutions"},
    {3300, "Define Operator: no operator name supplied"},
    {3310, "Define Operator: operator name too long"},
    {3320, "Define Operator: named operator already exists"},
    {3330, "Define Operator: no fix type supplied"},
    {3340, "Define Operator: invalid fix type"},
    {3350, "Define Operator: no return type supplied"},
    {3360, "Define Operator: invalid return type"},
    {3370, "Define Operator: invalid parameter type"},
    {3380, "Define Operator: operator add failed"},
    {3390, "Define Operator: target operator is not recursive"},
    {3400, "Define Operator: no function pointer supplied"},
    {3410, "Define Operator: no expression supplied"},
    {3420, "Define Operator: delete not allowed"},
    {3430, "Executor: skip and re-verify operator"},
    {3440, "Executor: variable is in use"},
    {3450, "Executor: unimplemented operator"},
    {3460, "Executor: skip and re-optimize expression"},
    {3470, "Executor: precision limit is negative"},
    {3480, "Executor: complex operand found during expression verify phase"},
    {9010, "Diagnostic marker 1"},
    {9020, "Diagnostic marker 2"},
    {9030, "Diagnostic marker 3"},
    {9040, "Diagnostic marker 4"},
    {9999, "Unknown error"},
};

} // namespace

TEST(ErrorTables, EveryBuiltInIdHasItsText)
{
    ASSERT_EQ(sizeof(kBuiltInTexts) / sizeof(kBuiltInTexts[0]), 84u);
    CYXExecutor first, second;
    ASSERT_TRUE(first.Initialize());
    ASSERT_TRUE(second.Initialize());
    for (const auto& row : kBuiltInTexts) {
        EXPECT_STREQ(first.GetErrorText(row.lError), row.szText) << row.lError;
        // Every executor reads the same cosmic texts.
        EXPECT_EQ(second.GetErrorText(row.lError), first.GetErrorText(row.lError));
    }
}

TEST(ErrorTables, IdsWithoutTextGiveUnknownError)
{
    CYXExecutor executor;
    ASSERT_TRUE(executor.Initialize());
    for (long lError : {1L, 1005L, 2090L, 3015L, 3490L, 9000L, 9998L, 10000L, 12345L, -1L,
                        LONG_MIN, LONG_MAX})
        EXPECT_STREQ(executor.GetErrorText(lError), "Unknown error") << lError;
    // A lookup is no failure: the last error stays.
    EXPECT_EQ(executor.GetLastErrorID(), 0);
    executor.SetLastError(3110);
    EXPECT_STREQ(executor.GetLastErrorText(), "Executor: division by zero attempted");
}

TEST(ErrorTables, DefineErrorRefusalsAndScopes)
{
    CYXExecutor a, b;
    ASSERT_TRUE(a.Initialize());
    ASSERT_TRUE(b.Initialize());
    const long kUnchanged = -1;  // the step must leave the last error as it was
    const struct
    {
        const char* szStep;
        CYXExecutor* pExecutor;
        char cScope;
        long lError;
        const char* szText;
        bool bResult;
        long lLastError;
    } kSteps[] = {
        {"own text", &a, 'G', 10001, "host one", true, 0},
        {"never replaced", &a, 'G', 10001, "again", false, 3020},
        {"another executor has its own table", &b, 'G', 10001, "b's own", true, 0},
        {"cosmic text", &a, 'C', 10002, "shared", true, 0},
        {"an own text cannot hide a cosmic one", &b, 'G', 10002, "mine", false, 3020},
        {"nor can a second cosmic one", &b, 'C', 10002, "mine", false, 3020},
        {"any other scope letter is the own table", &a, 'x', 10003, "scope x", true, 0},
        {"built-in ids are the engine's", &a, 'G', 3060, "hijack", false, kUnchanged},
        {"the last built-in id", &a, 'C', 9999, "hijack", false, kUnchanged},
        {"id 0", &a, 'G', 0, "hijack", false, kUnchanged},
        {"the first host id", &a, 'G', 10000, "first host id", true, 0},
        {"an empty text", &a, 'G', 10004, "", false, 3020},
        {"a null text", &a, 'C', 10005, nullptr, false, 3020},
        {"a negative id", &a, 'G', -5, "negative", true, 0},
        {"the most negative id", &a, 'G', LONG_MIN, "widest", true, 0},
        {"the largest id", &a, 'C', LONG_MAX, "largest", true, 0},
    };
    for (const auto& s : kSteps) {
        SCOPED_TRACE(s.szStep);
        s.pExecutor->SetLastError(77);
        EXPECT_EQ(s.pExecutor->DefineError(s.cScope, s.lError, s.szText), s.bResult);
        EXPECT_EQ(s.pExecutor->GetLastErrorID(), s.lLastError == kUnchanged ? 77 : s.lLastError);
    }

    const struct
    {
        CYXExecutor* pExecutor;
        long lError;
        const char* szText;
    } kTexts[] = {
        {&a, 10001, "host one"},   {&b, 10001, "b's own"},       {&a, 10002, "shared"},
        {&b, 10002, "shared"},     {&a, 10003, "scope x"},       {&b, 10003, "Unknown error"},
        {&a, 3060, "Executor: target variable is not defined"}, {&a, 10000, "first host id"},
        {&a, 10004, "Unknown error"}, {&a, -5, "negative"},      {&b, -5, "Unknown error"},
        {&a, LONG_MIN, "widest"},  {&b, LONG_MAX, "largest"},
    };
    for (const auto& t : kTexts)
        EXPECT_STREQ(t.pExecutor->GetErrorText(t.lError), t.szText) << t.lError;
}

TEST(ErrorTables, TextsAreCopiedAndOwnTextsDieWithTheirExecutor)
{
    CYXExecutor keeper;
    ASSERT_TRUE(keeper.Initialize());
    char szText[] = "copied text";
    {
        CYXExecutor executor;
        ASSERT_TRUE(executor.Initialize());
        ASSERT_TRUE(executor.DefineError('G', 20001, szText));
        ASSERT_TRUE(executor.DefineError('C', 20002, szText));
        strcpy(szText, "changed!!!!");
        EXPECT_STREQ(executor.GetErrorText(20001), "copied text");
    }
    EXPECT_STREQ(keeper.GetErrorText(20001), "Unknown error");
    EXPECT_STREQ(keeper.GetErrorText(20002), "copied text");
}
