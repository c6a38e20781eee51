// Error message tables: the built-in texts, host texts by scope, lookups.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "YXExecutor.h"

namespace {

// The 84 built-in ids with the numbers hosts see and their texts, verbatim.
const struct
{
    EYXError eError;
    long lNumber;
    const char* szText;
} kBuiltInTexts[] = {
    {kNoError, 0, "No error"},
    {kNormalExit, 1000, "Normal exit"},
    {kErrStackInit, 1010, "Stack initialization failed"},
    {kErrStackFull, 1020, "The stack is full"},
    {kErrStackNoRAM, 1030, "Not enough RAM to maintain stack"},
    {kErrStackEmpty, 1040, "The stack is empty"},
    {kErrStackNoIndex, 1050, "No such index in stack"},
    {kErrStackSetOffsets, 1060, "Attempt to set stack offsets failed"},
    {kErrStackSetLengths, 1070, "Attempt to set stack lengths failed"},
    {kErrStackShrinkSize, 1080, "Attempt to shrink stack size failed"},
    {kErrStackSetSpace, 1090, "Attempt to set stack space failed"},
    {kErrStackCannotShrink, 1100, "Cannot shrink stack space at this time"},
    {kErrStackGrowChunk, 1110, "Invalid stack grow chunk size"},
    {kErrStackGrowSpace, 1120, "Attempt to grow stack space failed"},
    {kErrStackShrinkSpace, 1130, "Attempt to shrink stack space failed"},
    {kErrStackCreate, 1140, "Stack creation failed"},
    {kErrStackCreateOffsets, 1150, "Attempt to create stack offsets area failed"},
    {kErrStackCreateLengths, 1160, "Attempt to create stack lengths area failed"},
    {kErrStackItemLength, 1170, "Invalid stack item length"},
    {kErrStackNullItem, 1180, "Stack item is NULL"},
    {kErrStackSetDepth, 1190, "Attempt to set stack depth failed"},
    {kErrStackGrowDepth, 1200, "Attempt to grow stack depth failed"},
    {kErrStackShrinkDepth, 1210, "Attempt to shrink stack depth failed"},
    {kErrUnknownToken, 2010, "Postfixer: unknown token found"},
    {kErrUnknownOperator, 2020, "Postfixer: unknown operator found"},
    {kErrAddOperatorFailed, 2030, "Postfixer: add operator failed"},
    {kErrCreateStacksFailed, 2040, "Postfixer: create stacks failed"},
    {kErrMissingRightParen, 2050, "Postfixer: missing right parenthesis"},
    {kErrMissingLeftParen, 2060, "Postfixer: missing left parenthesis"},
    {kErrMissingLeftBracket, 2070, "Postfixer: missing left bracket"},
    {kErrCloseParenFailed, 2080, "Postfixer: close parenthesis failed"},
    {kErrNotInitialized, 3010, "Executor: not initialized"},
    {kErrMessageLoadFailed, 3020, "Executor: failed to load error message"},
    {kErrBadExpression, 3030, "Executor: bad expression"},
    {kErrNotLValue, 3040, "Executor: assignment target is not an l-value"},
    {kErrTargetIsConstant, 3050, "Executor: assignment target is a constant or literal"},
    {kErrUndefinedVariable, 3060, "Executor: target variable is not defined"},
    {kErrVariableExists, 3070, "Executor: target variable already exists"},
    {kErrConversionFailed, 3080, "Executor: type conversion failed"},
    {kErrTypeMismatch, 3090, "Executor: operand type mismatch"},
    {kErrOverflow, 3100, "Executor: numeric or string overflow"},
    {kErrDivisionByZero, 3110, "Executor: division by zero attempted"},
    {kErrOperandSpace, 3120, "Executor: failed to create space for operand"},
    {kErrInvocationFailed, 3130, "Executor: invocation failed"},
    {kErrResultIsComplex, 3140, "Executor: result is complex"},
    {kErrResultUndefined, 3150, "Executor: result is not defined"},
    {kErrNotNumber, 3160, "Executor: numeric operation invoked on non-number"},
    {kErrNotBoolean, 3170, "Executor: boolean operation invoked on non-boolean"},
    {kErrNotString, 3180, "Executor: string operation invoked on non-string"},
    {kErrTooFewOperands, 3190, "Executor: not enough operands supplied to operator"},
    {kErrTooManyOperands, 3200, "Executor: too many operands supplied to operator"},
    {kErrIndexOutOfBounds, 3210, "Executor: array index out of bounds"},
    {kErrNotFound, 3220, "Executor: requested object not found"},
    {kErrOutOfMemory, 3230, "Executor: out of memory"},
    {kErrExternalNotSet, 3240, "Executor: external operator not set"},
    {kErrExternalNotCleared, 3250, "Executor: external operator not cleared"},
    {kUseSubstituteOperator, 3260, "Executor: use substitute operator"},
    {kErrUndefinedLabel, 3270, "Executor: goto target label is not defined"},
    {kErrResultInfinite, 3280, "Executor: result is infinite"},
    {kErrTooManySubstitutions, 3290, "Executor: too many operator substitutions"},
    {kErrDefNoName, 3300, "Define Operator: no operator name supplied"},
    {kErrDefNameTooLong, 3310, "Define Operator: operator name too long"},
    {kErrDefNameExists, 3320, "Define Operator: named operator already exists"},
    {kErrDefNoFixType, 3330, "Define Operator: no fix type supplied"},
    {kErrDefBadFixType, 3340, "Define Operator: invalid fix type"},
    {kErrDefNoReturnType, 3350, "Define Operator: no return type supplied"},
    {kErrDefBadReturnType, 3360, "Define Operator: invalid return type"},
    {kErrDefBadParameterType, 3370, "Define Operator: invalid parameter type"},
    {kErrDefAddFailed, 3380, "Define Operator: operator add failed"},
    {kErrDefNotRecursive, 3390, "Define Operator: target operator is not recursive"},
    {kErrDefNoFunction, 3400, "Define Operator: no function pointer supplied"},
    {kErrDefNoExpression, 3410, "Define Operator: no expression supplied"},
    {kErrDefDeleteRefused, 3420, "Define Operator: delete not allowed"},
    {kSkipAndReverify, 3430, "Executor: skip and re-verify operator"},
    {kErrVariableInUse, 3440, "Executor: variable is in use"},
    {kErrUnimplemented, 3450, "Executor: unimplemented operator"},
    {kSkipAndReoptimize, 3460, "Executor: skip and re-optimize expression"},
    {kErrNegativePrecision, 3470, "Executor: precision limit is negative"},
    {kComplexOperandFound, 3480, "Executor: complex operand found during expression verify phase"},
    {kDiagnosticMarker1, 9010, "Diagnostic marker 1"},
    {kDiagnosticMarker2, 9020, "Diagnostic marker 2"},
    {kDiagnosticMarker3, 9030, "Diagnostic marker 3"},
    {kDiagnosticMarker4, 9040, "Diagnostic marker 4"},
    {kErrUnknown, 9999, "Unknown error"},
};

} // namespace

// Uses two initialized executors so that comparing their returned pointers shows both read one
// shared table, not two copies of equal text.
TEST(ErrorTables, EveryBuiltInIdHasItsText)
{
    // Checks the table itself first, so a row added or dropped here fails on the count before any
    // lookup runs.
    ASSERT_EQ(sizeof(kBuiltInTexts) / sizeof(kBuiltInTexts[0]), 84u);
    CYXExecutor first, second;
    // GetErrorText returns null and sets 3010 before Initialize (the executor tests check this),
    // so both executors must be initialized first.
    ASSERT_TRUE(first.Initialize());
    ASSERT_TRUE(second.Initialize());
    for (const auto& row : kBuiltInTexts) {
        // Compares an enumerator with a long. Equality means the enum value is itself the number a
        // host sees; for example, kErrDivisionByZero must be 3110.
        EXPECT_EQ(row.eError, row.lNumber);
        // Streams lNumber so that a failing row names itself in the message. EXPECT_STREQ compares
        // characters, so case and spacing must match exactly.
        EXPECT_STREQ(first.GetErrorText(row.eError), row.szText) << row.lNumber;
        // Every executor reads the same cosmic texts.
        EXPECT_EQ(second.GetErrorText(row.eError), first.GetErrorText(row.eError));
    }
}

// Probes ids in the gaps between built-in numbers (1005, 2090, 3015), just past each range (3490,
// 9998, 10000), below zero, and at both ends of long. No sign or width gives a text.
TEST(ErrorTables, IdsWithoutTextGiveUnknownError)
{
    CYXExecutor executor;
    ASSERT_TRUE(executor.Initialize());
    for (long lError : {1L, 1005L, 2090L, 3015L, 3490L, 9000L, 9998L, 10000L, 12345L, -1L,
                        LONG_MIN, LONG_MAX})
        EXPECT_STREQ(executor.GetErrorText(lError), "Unknown error") << lError;
    // A lookup is no failure: the last error stays.
    EXPECT_EQ(executor.GetLastErrorID(), 0);
    // The lookups above left the last error at 0. Setting it here shows that GetLastErrorText
    // resolves through the same table as GetErrorText.
    executor.SetLastError(kErrDivisionByZero);
    EXPECT_STREQ(executor.GetLastErrorText(), "Executor: division by zero attempted");
}

// The steps run in order on two executors, and later steps depend on earlier ones. For example,
// b's own 10002 is refused only because a has already defined 10002 as cosmic.
TEST(ErrorTables, DefineErrorRefusalsAndScopes)
{
    CYXExecutor a, b;
    ASSERT_TRUE(a.Initialize());
    ASSERT_TRUE(b.Initialize());
    // No step expects -1 as a stored id, so -1 can mark the steps where the 77 preset by the loop
    // must survive.
    const long kUnchanged = -1;  // the step must leave the last error as it was
    const struct
    {
        const char* szStep;
        CYXExecutor* pExecutor;
        // 'C' targets the shared table. 'G' and, as the 'x' step shows, any other letter target
        // the executor's own table.
        char cScope;
        long lError;
        const char* szText;
        bool bResult;
        // 0 for accepted steps, since success clears the preset; 3020 for refused ids of 10000 and
        // up; kUnchanged for the ids below 10000 tried here.
        long lLastError;
    } kSteps[] = {
        {"own text", &a, 'G', 10001, "host one", true, 0},
        {"never replaced", &a, 'G', 10001, "again", false, kErrMessageLoadFailed},
        {"another executor has its own table", &b, 'G', 10001, "b's own", true, 0},
        {"cosmic text", &a, 'C', 10002, "shared", true, 0},
        {"an own text cannot hide a cosmic one", &b, 'G', 10002, "mine", false, kErrMessageLoadFailed},
        {"nor can a second cosmic one", &b, 'C', 10002, "mine", false, kErrMessageLoadFailed},
        {"any other scope letter is the own table", &a, 'x', 10003, "scope x", true, 0},
        {"built-in ids are the engine's", &a, 'G', kErrUndefinedVariable, "hijack", false, kUnchanged},
        {"the last built-in id", &a, 'C', kErrUnknown, "hijack", false, kUnchanged},
        {"id 0", &a, 'G', 0, "hijack", false, kUnchanged},
        {"the first host id", &a, 'G', 10000, "first host id", true, 0},
        {"an empty text", &a, 'G', 10004, "", false, kErrMessageLoadFailed},
        {"a null text", &a, 'C', 10005, nullptr, false, kErrMessageLoadFailed},
        {"a negative id", &a, 'G', -5, "negative", false, kUnchanged},
        {"the most negative id", &a, 'G', LONG_MIN, "widest", false, kUnchanged},
        {"the largest id", &a, 'C', LONG_MAX, "largest", true, 0},
    };
    for (const auto& s : kSteps) {
        SCOPED_TRACE(s.szStep);
        // Presetting 77 before each call makes visible whether DefineError cleared, replaced or
        // left the last error.
        s.pExecutor->SetLastError(77);
        EXPECT_EQ(s.pExecutor->DefineError(s.cScope, s.lError, s.szText), s.bResult);
        EXPECT_EQ(s.pExecutor->GetLastErrorID(), s.lLastError == kUnchanged ? 77 : s.lLastError);
    }

    // Lookups after all the steps: each row shows which table, if any, a text landed in.
    const struct
    {
        CYXExecutor* pExecutor;
        long lError;
        const char* szText;
    } kTexts[] = {
        {&a, 10001, "host one"},
        {&b, 10001, "b's own"},
        {&a, 10002, "shared"},
        {&b, 10002, "shared"},
        {&a, 10003, "scope x"},
        {&b, 10003, "Unknown error"},
        {&a, kErrUndefinedVariable, "Executor: target variable is not defined"},
        {&a, 10000, "first host id"},
        {&a, 10004, "Unknown error"},
        {&a, -5, "Unknown error"},
        {&a, LONG_MIN, "Unknown error"},
        {&b, LONG_MAX, "largest"},
    };
    // b finds a's cosmic 10002 but not a's own 10003. The refused empty text leaves 10004 unknown,
    // and LONG_MAX, defined cosmic by a, is visible to b.
    for (const auto& t : kTexts)
        EXPECT_STREQ(t.pExecutor->GetErrorText(t.lError), t.szText) << t.lError;
}

TEST(ErrorTables, TextsAreCopiedAndOwnTextsDieWithTheirExecutor)
{
    // Keeps the executor count above zero through the inner scope, so the shared tables outlive
    // the executor that fills them.
    CYXExecutor keeper;
    ASSERT_TRUE(keeper.Initialize());
    char szText[] = "copied text";
    {
        CYXExecutor executor;
        ASSERT_TRUE(executor.Initialize());
        ASSERT_TRUE(executor.DefineError('G', 20001, szText));
        ASSERT_TRUE(executor.DefineError('C', 20002, szText));
        // Overwrites the caller's buffer after both definitions with a string of the same length.
        // The unchanged lookup shows DefineError stored a copy, not the pointer.
        strcpy(szText, "changed!!!!");
        EXPECT_STREQ(executor.GetErrorText(20001), "copied text");
    }
    // keeper never defined 20001, and own texts belong to one executor, so the destroyed
    // executor's own text is not found.
    EXPECT_STREQ(keeper.GetErrorText(20001), "Unknown error");
    // The cosmic text survives its definer because keeper still holds the shared tables alive.
    EXPECT_STREQ(keeper.GetErrorText(20002), "copied text");
}
