/*
 * Defines the engine's error and signal codes as one enum type. Each listed entry supplies a name,
 * a numeric id and a message text, and the include guard keeps the enum from being defined twice
 * when several headers pull this one in.
 */
#ifndef YX_ERRORS_H
#define YX_ERRORS_H

// Every error id of the engine with its built-in message text, in the order
// the cosmic error table loads them. The list is the one home of both: the
// enum below and the message table are expanded from it, so an id cannot lack
// a text. The thousands digit names the component (1xxx stacks, 2xxx the
// converter, 3xxx executor and operators, 9xxx diagnostics); host-defined ids
// start at kFirstHostErrorID.
#define YX_ERROR_LIST(X) \
    X(kNoError,                    0, "No error") \
    X(kNormalExit,              1000, "Normal exit") \
    X(kErrStackInit,            1010, "Stack initialization failed") \
    X(kErrStackFull,            1020, "The stack is full") \
    X(kErrStackNoRAM,           1030, "Not enough RAM to maintain stack") \
    X(kErrStackEmpty,           1040, "The stack is empty") \
    X(kErrStackNoIndex,         1050, "No such index in stack") \
    X(kErrStackSetOffsets,      1060, "Attempt to set stack offsets failed") \
    X(kErrStackSetLengths,      1070, "Attempt to set stack lengths failed") \
    X(kErrStackShrinkSize,      1080, "Attempt to shrink stack size failed") \
    X(kErrStackSetSpace,        1090, "Attempt to set stack space failed") \
    X(kErrStackCannotShrink,    1100, "Cannot shrink stack space at this time") \
    X(kErrStackGrowChunk,       1110, "Invalid stack grow chunk size") \
    X(kErrStackGrowSpace,       1120, "Attempt to grow stack space failed") \
    X(kErrStackShrinkSpace,     1130, "Attempt to shrink stack space failed") \
    X(kErrStackCreate,          1140, "Stack creation failed") \
    X(kErrStackCreateOffsets,   1150, "Attempt to create stack offsets area failed") \
    X(kErrStackCreateLengths,   1160, "Attempt to create stack lengths area failed") \
    X(kErrStackItemLength,      1170, "Invalid stack item length") \
    X(kErrStackNullItem,        1180, "Stack item is NULL") \
    X(kErrStackSetDepth,        1190, "Attempt to set stack depth failed") \
    X(kErrStackGrowDepth,       1200, "Attempt to grow stack depth failed") \
    X(kErrStackShrinkDepth,     1210, "Attempt to shrink stack depth failed") \
    X(kErrUnknownToken,         2010, "Postfixer: unknown token found") \
    X(kErrUnknownOperator,      2020, "Postfixer: unknown operator found") \
    X(kErrAddOperatorFailed,    2030, "Postfixer: add operator failed") \
    X(kErrCreateStacksFailed,   2040, "Postfixer: create stacks failed") \
    X(kErrMissingRightParen,    2050, "Postfixer: missing right parenthesis") \
    X(kErrMissingLeftParen,     2060, "Postfixer: missing left parenthesis") \
    X(kErrMissingLeftBracket,   2070, "Postfixer: missing left bracket") \
    X(kErrCloseParenFailed,     2080, "Postfixer: close parenthesis failed") \
    X(kErrNotInitialized,       3010, "Executor: not initialized") \
    X(kErrMessageLoadFailed,    3020, "Executor: failed to load error message") \
    X(kErrBadExpression,        3030, "Executor: bad expression") \
    X(kErrNotLValue,            3040, "Executor: assignment target is not an l-value") \
    X(kErrTargetIsConstant,     3050, "Executor: assignment target is a constant or literal") \
    X(kErrUndefinedVariable,    3060, "Executor: target variable is not defined") \
    X(kErrVariableExists,       3070, "Executor: target variable already exists") \
    X(kErrConversionFailed,     3080, "Executor: type conversion failed") \
    X(kErrTypeMismatch,         3090, "Executor: operand type mismatch") \
    X(kErrOverflow,             3100, "Executor: numeric or string overflow") \
    X(kErrDivisionByZero,       3110, "Executor: division by zero attempted") \
    X(kErrOperandSpace,         3120, "Executor: failed to create space for operand") \
    X(kErrInvocationFailed,     3130, "Executor: invocation failed") \
    X(kErrResultIsComplex,      3140, "Executor: result is complex") \
    X(kErrResultUndefined,      3150, "Executor: result is not defined") \
    X(kErrNotNumber,            3160, "Executor: numeric operation invoked on non-number") \
    X(kErrNotBoolean,           3170, "Executor: boolean operation invoked on non-boolean") \
    X(kErrNotString,            3180, "Executor: string operation invoked on non-string") \
    X(kErrTooFewOperands,       3190, "Executor: not enough operands supplied to operator") \
    X(kErrTooManyOperands,      3200, "Executor: too many operands supplied to operator") \
    X(kErrIndexOutOfBounds,     3210, "Executor: array index out of bounds") \
    X(kErrNotFound,             3220, "Executor: requested object not found") \
    X(kErrOutOfMemory,          3230, "Executor: out of memory") \
    X(kErrExternalNotSet,       3240, "Executor: external operator not set") \
    X(kErrExternalNotCleared,   3250, "Executor: external operator not cleared") \
    X(kUseSubstituteOperator,   3260, "Executor: use substitute operator") \
    X(kErrUndefinedLabel,       3270, "Executor: goto target label is not defined") \
    X(kErrResultInfinite,       3280, "Executor: result is infinite") \
    X(kErrTooManySubstitutions, 3290, "Executor: too many operator substitutions") \
    X(kErrDefNoName,            3300, "Define Operator: no operator name supplied") \
    X(kErrDefNameTooLong,       3310, "Define Operator: operator name too long") \
    X(kErrDefNameExists,        3320, "Define Operator: named operator already exists") \
    X(kErrDefNoFixType,         3330, "Define Operator: no fix type supplied") \
    X(kErrDefBadFixType,        3340, "Define Operator: invalid fix type") \
    X(kErrDefNoReturnType,      3350, "Define Operator: no return type supplied") \
    X(kErrDefBadReturnType,     3360, "Define Operator: invalid return type") \
    X(kErrDefBadParameterType,  3370, "Define Operator: invalid parameter type") \
    X(kErrDefAddFailed,         3380, "Define Operator: operator add failed") \
    X(kErrDefNotRecursive,      3390, "Define Operator: target operator is not recursive") \
    X(kErrDefNoFunction,        3400, "Define Operator: no function pointer supplied") \
    X(kErrDefNoExpression,      3410, "Define Operator: no expression supplied") \
    X(kErrDefDeleteRefused,     3420, "Define Operator: delete not allowed") \
    X(kSkipAndReverify,         3430, "Executor: skip and re-verify operator") \
    X(kErrVariableInUse,        3440, "Executor: variable is in use") \
    X(kErrUnimplemented,        3450, "Executor: unimplemented operator") \
    X(kSkipAndReoptimize,       3460, "Executor: skip and re-optimize expression") \
    X(kErrNegativePrecision,    3470, "Executor: precision limit is negative") \
    X(kComplexOperandFound,     3480, "Executor: complex operand found during expression verify phase") \
    X(kErrContextGone,          3610, "Interface: the context was destroyed") \
    X(kErrContextBusy,          3620, "Interface: the context is busy in a call that waits for this one") \
    X(kErrRefusedInCallback,    3630, "Interface: not allowed while a call of this thread uses the context") \
    X(kDiagnosticMarker1,       9010, "Diagnostic marker 1") \
    X(kDiagnosticMarker2,       9020, "Diagnostic marker 2") \
    X(kDiagnosticMarker3,       9030, "Diagnostic marker 3") \
    X(kDiagnosticMarker4,       9040, "Diagnostic marker 4") \
    X(kErrUnknown,              9999, "Unknown error")

// The underlying type is fixed as long, so every listed id and any host id from kFirstHostErrorID
// upward fit without depending on the compiler's choice. The values are sparse, not contiguous, so
// code must not use an id as an array index or iterate over the range between ids.
enum EYXError : long
{
// Each list entry becomes "name = id," and the text argument is dropped here. The macro is
// undefined right after use so the same name can be given a different expansion elsewhere.
#define YX_ERROR_ENUMERATOR(name, id, text) name = id,
    // Expands to one enumerator per list entry, in list order. For example, X(kErrStackFull, 1020,
    // "The stack is full") becomes kErrStackFull = 1020. The compiler accepts two enumerators with
    // the same value, so a new entry must take an id no other entry uses. kNeedComplexMode at 200
    // stays clear because no listed id lies between 0 and 1000.
    YX_ERROR_LIST(YX_ERROR_ENUMERATOR)
#undef YX_ERROR_ENUMERATOR

    // Signals, not errors: no message text.
    kNeedComplexMode = 200, // redo this step with complex arithmetic

    // Lies one above the largest listed id, kErrUnknown at 9999, so host-defined ids never overlap
    // built-in ones. This holds only while every new built-in id stays below 10000. The trailing
    // comma after the last enumerator is valid C++.
    kFirstHostErrorID = 10000,
};

#endif
