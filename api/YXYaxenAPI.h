#ifndef YXYAXENAPI_H
#define YXYAXENAPI_H

// Public interface of the Yaxen expression engine (libyaxen_shared).
// The yx functions have C linkage; YXU_ routines whose parameters are
// references keep C++ linkage.

#if defined(__GNUC__)
#define YX_EXPORT __attribute__((visibility("default")))
#else
#define YX_EXPORT
#endif

#ifdef __cplusplus
#include <cstddef>

// ---------------------------------------------------------------------------
// YXU_ number-base conversion (bases 2, 8, 10, 12 and 16)
// Radix letters: 'B'/'b' 2, 'O'/'o' 8, 'D'/'d' 10, 'T'/'t' 12, 'H'/'h'/'x' 16.
// Output routines take the capacity of their buffer, never write past it and
// always terminate the text when the capacity is at least 1.
// YXU_ConvertNumberFromBaseTen writes a negative number as the 64-bit two's
// complement of its floor and the fraction above it (-1.5 in base 16 is
// 0xFFFFFFFFFFFFFFFE.8), and the empty text for a number whose whole part
// needs more than 64 bits (2^64 and above, a floor below -2^63).
// ---------------------------------------------------------------------------
YX_EXPORT bool YXU_GetBaseConversionConstants(char cLetter, long& lRadix, const char*& pszDigits);
YX_EXPORT double YXU_ConvertNumberToBaseTen(const char* pszText, bool& bInteger, bool& bReserved);
YX_EXPORT double YXU_ConvertIntegerToBaseTenLong(const char* pszText, long lRadix, const char* pszDigits);
YX_EXPORT double YXU_ConvertIntegerToBaseTenDouble(const char* pszText, long lRadix, const char* pszDigits);
YX_EXPORT double YXU_ConvertFractionToBaseTen(const char* pszText, long lRadix, const char* pszDigits);
YX_EXPORT char* YXU_ConvertNumberFromBaseTen(double dValue, char cLetter, char cRadixMark, int iPrecision,
                                             char* pszOut, size_t uCapacity);
YX_EXPORT char* YXU_ConvertIntegerFromBaseTen(unsigned long long ullValue, long lRadix, const char* pszDigits,
                                              char* pszOut, size_t uCapacity);
YX_EXPORT char* YXU_ConvertFractionFromBaseTen(double dFraction, long lRadix, const char* pszDigits, int iPrecision,
                                               char* pszOut, size_t uCapacity);

// ---------------------------------------------------------------------------
// YXU_ numeric support routines
// ---------------------------------------------------------------------------
YX_EXPORT bool YXU_Initialize();
YX_EXPORT double YXU_Factorial(double dValue);
YX_EXPORT double YXU_Sine(double dDegrees);
YX_EXPORT double YXU_Cosine(double dDegrees);
YX_EXPORT double YXU_Tangent(double dDegrees);
YX_EXPORT double YXU_Log1P(double dValue);
YX_EXPORT double YXU_ArcHyperTangent(double dValue);
YX_EXPORT double YXU_ArcHyperCosine(double dValue);
YX_EXPORT double YXU_ArcHyperSine(double dValue);
YX_EXPORT double YXU_Hypotenuse(double dX, double dY);
YX_EXPORT double YXU_ComplexArg(double dReal, double dImag);
YX_EXPORT double YXU_ComplexLogAbs(double dReal, double dImag);
YX_EXPORT void YXU_ComplexReciprocal(double* pdReal, double* pdImag);

// ---------------------------------------------------------------------------
// YXU_ callback accessors: what a host function linked with yxLinkCallbackOp
// uses, by way of the yx...Parm and yx...Result functions, to read the
// operands of its operator and set its result. They work only while that
// host function runs; otherwise they give their failure value (0, 0.0, 'X',
// false, null, or 3220 for the setters). An index counts from 0. A getter
// records 3190 (bad index) or 3090 (wrong type) as the last error of the
// context that evaluates; a setter returns 0 or 3090 and records nothing.
// Numbers are read and set only on real and complex types.
// ---------------------------------------------------------------------------
class CYXCallbackOperator;
YX_EXPORT long YXU_GetParameterCount(CYXCallbackOperator* pOperator);
YX_EXPORT char YXU_GetParameterType(CYXCallbackOperator* pOperator, long lIndex);
YX_EXPORT char* YXU_GetParameterSignature(CYXCallbackOperator* pOperator);
YX_EXPORT double YXU_GetNumericParameter(CYXCallbackOperator* pOperator, long lIndex);
YX_EXPORT double YXU_GetRealParameter(CYXCallbackOperator* pOperator, long lIndex);
YX_EXPORT double YXU_GetImaginaryParameter(CYXCallbackOperator* pOperator, long lIndex);
YX_EXPORT bool YXU_GetBooleanParameter(CYXCallbackOperator* pOperator, long lIndex);
YX_EXPORT char* YXU_GetStringParameter(CYXCallbackOperator* pOperator, long lIndex);
YX_EXPORT long YXU_SetNumericResult(CYXCallbackOperator* pOperator, double dValue);
YX_EXPORT long YXU_SetRealResult(CYXCallbackOperator* pOperator, double dValue);
YX_EXPORT long YXU_SetImaginaryResult(CYXCallbackOperator* pOperator, double dValue);
YX_EXPORT long YXU_SetBooleanResult(CYXCallbackOperator* pOperator, bool bValue);
// A null text sets the empty string; a fixed-capacity string keeps at most
// its capacity less one characters.
YX_EXPORT long YXU_SetStringResult(CYXCallbackOperator* pOperator, const char* szText);
#endif // __cplusplus

// ---------------------------------------------------------------------------
// yx functions: C linkage, so C hosts and foreign-function interfaces can call
// them. Handles are unsigned 64-bit values; 0 names no object.
//
// Results and failures:
// - Result type letters: 'N' number, 'C' complex, 'S' string, 'B' boolean,
//   'X' none (also the failure value of the letter functions).
// - An expression that fails to convert or to evaluate is not a failure of
//   the call: the call returns the previous result of the context (its type
//   letter, number, boolean or text), and yxGetLastErrorID and
//   yxGetLastErrorText say what failed; yxGetLastParseIndex gives where a
//   conversion stopped. A host tells success by a last error of 0.
// - A function returns its failure value (given per group below) only when
//   it cannot run at all: no context, a handle that names nothing, the
//   interface unloaded.
//
// Returned texts belong to the engine; the host never frees them. A text
// lives in a buffer of the context (formatted result, last string result,
// listing, reverted or checked text, error text) or of the calling thread
// (context names) and stays valid until the next call that writes the same
// buffer: the next evaluation to text in that context overwrites the result
// text, the next annotate call the listing, and so on. Destroying the
// context frees them, but never under the thread a text was returned to:
// a context destroyed during a call (by another thread, or by a callback of
// that call) is freed at the calling thread's next call at the earliest, so
// the text stays valid until then. The calls that only read the outcome of
// the thread's last call (the outcome readers: yxGetLastErrorID,
// yxGetLastErrorText, yxGetLastResultType, yxGetLastNumResult,
// yxGetLastRealResult, yxGetLastImagResult, yxGetLastBoolResult,
// yxGetLastStrResult, yxGetLastParseIndex) do not count as that next call:
// a text stays valid across the error check, until the thread's next call of
// any other kind (one that evaluates, returns another text or changes a
// context). Copy a text the host wants to keep.
//
// Threads:
// - Every yx function may be called from any number of threads at once, in
//   any order. Each call that works in a context holds that context for its
//   whole length, so calls in one context run one after another and calls in
//   different contexts run at the same time. The value a call returns is its
//   own call's.
// - A run holds its context until it returns, and the language allows
//   loops that never end; nothing stops a run from outside. Until it
//   returns, every other call in that context waits (with the default
//   context, every thread that uses it). A host that runs untrusted text
//   gives it a context of its own.
// - Cosmic variables (scope 'C') are shared by every context. A run whose
//   expression refers to one (known when it is built, also inside the body
//   of a user-defined operator) holds the process-wide cosmic hold for the
//   whole run, and so does every variable call that may reach one (by
//   handle, or by name with scope 'C' or with a scope other than 'G' for a
//   name the context's own table lacks). Such runs and calls happen one at a time across all contexts, so
//   no update is lost; runs without cosmic variables never take the hold.
//   Lock order: a context first, then the cosmic hold. A thread holding the
//   cosmic hold (a callback inside such a run) waits for a context it does
//   not hold yet at most 50 ms and then fails with kErrContextBusy (3620).
// - Between two calls, another thread's call in the same context may
//   overwrite its last result, last error and returned texts (result text,
//   listings, error texts). A host that wants them for itself per thread uses
//   a private context, or takes the cooperative lock (yxSetContext with the
//   lock flag, yxLockContext ... yxReleaseContext) around its calls.
// - Each thread has its own record (current context, settings, private
//   contexts); it ends with the thread, which gives back a cooperative lock it
//   held and frees its private contexts.
// - Destroying a context takes it away at once; calls already inside it
//   finish, and it is freed when the last of them returns. A thread waiting
//   for its lock fails (kErrContextGone, 3610); a thread that had it as
//   current context continues in the default context, also inside a
//   callback: a by-name call from a callback whose context another thread
//   destroyed goes to the default context. The outcome readers (see
//   returned texts above) read the outcome of the thread's last call where
//   that call left it: after a run whose context went during the run (or
//   after it), they give that run's result and error (0 when it worked,
//   whatever calls its callbacks made in the default context) until the
//   thread's next call of another kind, which continues in the default
//   context. Expression handles of a freed context fail with kErrNotFound
//   (3220) in the caller's current context, when it has one (also one that
//   was destroyed, which the readers then still read).
// - Callbacks (error callbacks, callback operators) run inside the call that
//   evaluates; they may call back into any context. Inside a callback
//   yxReset, yxUnloadYaxen, destroying a context the thread is running in,
//   yxDeleteExp of an expression the thread is running, running such an
//   expression again (yxEvalExpHndl...) and yxDeleteOp of a user operator
//   whose code the thread is running (the callback's own operator, or an
//   expression operator around it) are refused (kErrRefusedInCallback,
//   3630, in the caller's current context; the run goes on undisturbed).
//   A refused call returns the context's previous result, as a failed run
//   does.
//   Another thread's yxDeleteExp of a running expression waits for the
//   context, so it takes effect once the run has ended; another thread's
//   yxDeleteOp of a shared ('C') operator removes it for later texts while
//   runs that use it finish with it. A cooperative lock is only
//   tried, never waited for (kErrContextBusy, 3620, when taken). Contexts
//   are ordered by creation: a callback that calls into a context made
//   earlier than one its thread is running in waits at most 50 ms for it and
//   then fails with kErrContextBusy, so callbacks that call into each other's
//   contexts on two threads never deadlock.
// - yxReset and yxUnloadYaxen may run while other threads use the interface;
//   after yxUnloadYaxen every call returns its failure value at once.
// - Machine stack: host functions that call the engine again, recursive
//   operators and expression operators whose bodies call one another each
//   nest at most 256 deep on a thread (3230 past that, see the user-defined
//   operators below). Even with all three at their limits at once a thread
//   needs no more than 384 KiB of stack (x86-64, optimised build; 1 MiB under
//   AddressSanitizer) besides what the host's own callbacks use.
// ---------------------------------------------------------------------------
#ifndef __cplusplus
#include <stdbool.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Start-up, shut-down, version and object counts ------------------------------
// yxLoadYaxen does nothing and always returns true; calling it is optional.
// The first call that needs a context creates the primary context (calls by
// handle never do); yxInitialize does so at a time of the host's choosing
// and also makes the anchor object, which keeps the handle registry alive
// (false when already done). yxReset and yxRelease are the same call: it
// destroys every public and private context and makes the primary context
// the default again. yxUnloadYaxen is the last call a host makes: no call
// may follow it, since nothing brings the engine back in that process (a
// later yxLoadYaxen still returns true, as it does nothing; every other call
// returns its failure value). yxVersion gives the version as a number.
YX_EXPORT bool yxLoadYaxen(void);
YX_EXPORT bool yxInitialize(void);
YX_EXPORT bool yxReset(void);
YX_EXPORT bool yxRelease(void);
YX_EXPORT bool yxUnloadYaxen(void);
YX_EXPORT double yxVersion(void);
YX_EXPORT long yxGetYaxenObjectCount(void);
YX_EXPORT long yxGetNextYaxenObjectSerialNumber(void);

// Contexts: the primary context "Yaxen", public contexts every thread can find
// and private contexts of one thread ------------------------------------------
// Creating a context does not make it current: yxSetContext selects it by
// name. The handle a create function (or yxGetContextHandle) returns names
// the context for yxGetContextName and compares with
// yxGetCurrentContextHandle; yxSetContext takes the name, not the handle.
// When memory runs out a create function makes nothing, returns 0 and writes
// 3230 (out of memory) to the last error of the caller's current context.
YX_EXPORT unsigned long long yxCreatePrivateContext(const char* szName);
YX_EXPORT bool yxDestroyPrivateContext(const char* szName);
YX_EXPORT unsigned long long yxCreatePublicContext(const char* szName);
YX_EXPORT bool yxDestroyPublicContext(const char* szName);
YX_EXPORT unsigned long long yxSetContext(const char* szName, bool bLock);
YX_EXPORT bool yxClearContext(void);
YX_EXPORT bool yxLockContext(void);
YX_EXPORT bool yxReleaseContext(void);
YX_EXPORT bool yxSetDefaultContext(const char* szName);
YX_EXPORT bool yxResetDefaultContext(void);
YX_EXPORT unsigned long long yxGetContextHandle(const char* szName);
YX_EXPORT unsigned long long yxGetCurrentContextHandle(void);
YX_EXPORT char* yxGetCurrentContextName(void);
YX_EXPORT char* yxGetContextName(unsigned long long ullHandle);

// Settings of the calling thread and its current context ------------------------
// Getters report the current context's value, or the thread's own when it
// has no context. Refused values are ignored without an error.
// - Parse-time settings (implied multiplication, radix mark 'P'/'C', quote
//   mark '1'/'2', boolean true 'C'/'N', inverted array indices) apply only
//   while the thread has no current context (after yxClearContext), and then
//   only to contexts the thread creates afterwards; with a current context
//   their setters do nothing.
// - Live settings (output base 'B' 'O' 'D' 'T' 'H', angle unit 'D' 'G' 'M'
//   'R', complex allowed/forced, coordinates 'R'/'P', default scope 'C' 'G'
//   'L', precision limit >= 0) change the current context at once, and only
//   that context.
// - Settings stay with the context they were set in: making another context
//   current (yxSetContext, or the default context a call gives a thread
//   without one) brings that context's own settings, which the getters then
//   report, and yxClearContext returns the thread's to the defaults. Set
//   while the thread has no current context, a live setting only reaches the
//   contexts the thread creates afterwards, as a parse-time one does (a
//   public context takes neither inverted indices, forced complex results,
//   the default scope nor the precision limit). With or without a context,
//   allowing complex results switches forcing off and forcing them switches
//   allowing off, so the getters report what a new context takes. A new
//   context starts from the thread's own settings (the defaults, or what the
//   thread set while it had no current context), never from another
//   context's.
YX_EXPORT bool yxGetAllowImpliedMult(void);
YX_EXPORT void yxSetAllowImpliedMult(bool bValue);
YX_EXPORT char yxGetRadixMark(void);
YX_EXPORT void yxSetRadixMark(char cValue);
YX_EXPORT char yxGetQuoteMark(void);
YX_EXPORT void yxSetQuoteMark(char cValue);
YX_EXPORT char yxGetBooleanTrue(void);
YX_EXPORT void yxSetBooleanTrue(char cValue);
YX_EXPORT bool yxGetInvertArrayIndices(void);
YX_EXPORT void yxSetInvertArrayIndices(bool bValue);
YX_EXPORT char yxGetOutputBase(void);
YX_EXPORT void yxSetOutputBase(char cValue);
YX_EXPORT char yxGetAngleUnit(void);
YX_EXPORT void yxSetAngleUnit(char cValue);
YX_EXPORT bool yxGetAllowComplexResults(void);
YX_EXPORT void yxSetAllowComplexResults(bool bValue);
YX_EXPORT bool yxGetForceComplexResults(void);
YX_EXPORT void yxSetForceComplexResults(void);
YX_EXPORT char yxGetCoordinateFormat(void);
YX_EXPORT void yxSetCoordinateFormat(char cValue);
YX_EXPORT char yxGetDefaultVariableScope(void);
YX_EXPORT void yxSetDefaultVariableScope(char cValue);
YX_EXPORT int yxGetFormattedResultPrecisionLimit(void);
YX_EXPORT void yxSetFormattedResultPrecisionLimit(int iValue);

// Expressions by text, in the caller's current context ------------------------------
// A thread without a current context is given the default one first.
// yxEvalExpStr returns the result type letter; the ...ToNum, ...ToComp (real
// part, imaginary part through the pointer), ...ToBool and ...ToStr forms
// return the result as that type (...ToStr the formatted result text).
// yxParseExp converts once and returns a handle for repeated runs (0 when
// the text does not convert); yxAnnotateExp returns the annotated listing;
// yxCheckExp the text regenerated from the conversion, or the error's text.
// A checked or reverted text reads back in its context as the same program
// (the context's radix mark and list separator, literals keeping their
// prefixes in any output base); a check refuses what a build would refuse
// for lengths (a name longer than 128 characters, a string literal longer
// than 255: 3100), as yxAnnotateExp does.
// Failure values: 'X', 0.0 (imaginary part not written), false, null, 0.
YX_EXPORT char yxEvalExpStr(const char* szText);
YX_EXPORT double yxEvalExpStrToNum(const char* szText);
YX_EXPORT double yxEvalExpStrToComp(const char* szText, double* pdImag);
YX_EXPORT bool yxEvalExpStrToBool(const char* szText);
YX_EXPORT char* yxEvalExpStrToStr(const char* szText);
YX_EXPORT unsigned long long yxParseExp(const char* szText);
YX_EXPORT char* yxAnnotateExp(const char* szText);
YX_EXPORT char* yxCheckExp(const char* szText);

// Parsed expressions by handle, in the context that parsed them ----------------------
// The result, last result and last error are those of the expression's own
// context, not the caller's; no context is made, selected or made current
// for the caller. A handle stays valid until yxDeleteExp, the
// destruction of its context, yxReset or yxUnloadYaxen; afterwards every
// call with it returns its failure value and yxDeleteExp does nothing.
// Inside a callback, the expressions the thread is running cannot be run
// again or deleted (kErrRefusedInCallback, see Threads above).
YX_EXPORT char yxEvalExpHndl(unsigned long long ullHandle);
YX_EXPORT double yxEvalExpHndlToNum(unsigned long long ullHandle);
YX_EXPORT double yxEvalExpHndlToComp(unsigned long long ullHandle, double* pdImag);
YX_EXPORT bool yxEvalExpHndlToBool(unsigned long long ullHandle);
YX_EXPORT char* yxEvalExpHndlToStr(unsigned long long ullHandle);
YX_EXPORT char* yxAnnotateParsedExp(unsigned long long ullHandle);
YX_EXPORT char* yxRevertParsedExp(unsigned long long ullHandle);
YX_EXPORT void yxDeleteExp(unsigned long long ullHandle);

// Last result of the caller's current context -----------------------------------------
// Read the result of the last evaluation in the context without evaluating.
// A thread without a current context is given the default one first, as for
// expressions by text. These and yxGetLastErrorID and yxGetLastErrorText are
// the outcome readers: a current context destroyed meanwhile is still read
// (see Threads above), and texts returned before stay valid. Only a call
// that cannot run at all (after yxUnloadYaxen, when memory for the thread's
// record or the primary context runs out, or when the context stays busy
// past the 50 ms wait of a callback, see Threads above) gives NUL (not 'X')
// for the type, 0.0, null, false, 0.
YX_EXPORT char yxGetLastResultType(void);
YX_EXPORT double yxGetLastNumResult(void);
YX_EXPORT double yxGetLastRealResult(void);
YX_EXPORT double yxGetLastImagResult(void);
YX_EXPORT char* yxGetLastStrResult(void);
YX_EXPORT bool yxGetLastBoolResult(void);
YX_EXPORT long yxGetLastParseIndex(void);

// Errors of the caller's current context, the error callback and the information box
// Error id 0 means no error; ids from 10000 up are the host's own, with texts
// added by yxDefineError ('C' for every context, another letter for the
// current one), which refuses (false) any id below 10000. yxSetLastError
// takes any id of 0 or more and ignores a negative one. A thread without a current context is given the default one
// first, as for expressions by text, so a new thread reads the default
// context's last error. Only a call that cannot run at all (the same cases as
// for the last result above) gives kErrNotInitialized (3010, "not
// initialized") from yxGetLastErrorID and null from the text functions. The
// error callback is called on the evaluating thread, inside the call, when a
// parse or evaluation ends with an error (not for yxCheckExp or yxAnnotateExp).
// yxShowInfoBox starts the external dialog tool "zenity" (no shell) with the
// library's information and waits until it closes, at most about 10 seconds;
// without the tool it shows nothing.
YX_EXPORT long yxGetLastErrorID(void);
YX_EXPORT char* yxGetLastErrorText(void);
YX_EXPORT char* yxGetErrorText(long lError);
YX_EXPORT void yxSetLastError(long lError);
YX_EXPORT void yxClearLastError(void);
YX_EXPORT bool yxDefineError(char cScope, long lError, const char* szText);
YX_EXPORT bool yxSetErrorCallback(void (*pCallback)(long));
YX_EXPORT bool yxClearErrorCallback(void);
YX_EXPORT void yxShowInfoBox(void);

// Variables by scope and name, in the caller's current context --------------
// A thread without a current context is given the default one first, as for
// expressions by text.
// Scope 'C' cosmic (shared by every context), 'G' the context's own, 'L' (or
// any other letter) the context's own then the cosmic one. Shapes and indexes
// are a count of 1 to 6 and six values, of which only the first count are
// read; any other count fails without recording an error. Arrays are
// row-major (last index fastest); a string array holds one buffer of the
// string length per element. Linked variables use the host's memory, which
// must outlive them. Texts returned point into the variable's storage.
// String setters cut a text at the variable's capacity (its length less one
// characters). yxSetNumArrayElement on a complex array sets the real part
// and keeps the imaginary one. A getter that succeeds leaves an earlier last
// error in place: clear it first (yxClearLastError) to tell a 0.0 value from
// a failure.
YX_EXPORT unsigned long long yxCreateNumVar(char cScope, const char* szName, double dValue);
YX_EXPORT unsigned long long yxCreateComplexVar(char cScope, const char* szName, double dReal, double dImag);
YX_EXPORT unsigned long long yxCreateBoolVar(char cScope, const char* szName, bool bValue);
YX_EXPORT unsigned long long yxCreateStrVar(char cScope, const char* szName, long lLength, const char* szText);
YX_EXPORT unsigned long long yxCreateNumArray(char cScope, const char* szName, long lDims, long lDim1, long lDim2,
                                              long lDim3, long lDim4, long lDim5, long lDim6);
YX_EXPORT unsigned long long yxCreateComplexArray(char cScope, const char* szName, long lDims, long lDim1,
                                                  long lDim2, long lDim3, long lDim4, long lDim5, long lDim6);
YX_EXPORT unsigned long long yxCreateBoolArray(char cScope, const char* szName, long lDims, long lDim1, long lDim2,
                                               long lDim3, long lDim4, long lDim5, long lDim6);
YX_EXPORT unsigned long long yxCreateStrArray(char cScope, const char* szName, long lLength, long lDims,
                                              long lDim1, long lDim2, long lDim3, long lDim4, long lDim5,
                                              long lDim6);
YX_EXPORT bool yxLinkNumVar(char cScope, const char* szName, double* pdValue);
YX_EXPORT bool yxLinkComplexVar(char cScope, const char* szName, double* pdPair);
YX_EXPORT bool yxLinkBoolVar(char cScope, const char* szName, bool* pbValue);
YX_EXPORT bool yxLinkStrVar(char cScope, const char* szName, char* szBuffer, long lLength);
YX_EXPORT bool yxLinkNumArray(char cScope, const char* szName, double* pdBuffer, long lDims, long lDim1,
                              long lDim2, long lDim3, long lDim4, long lDim5, long lDim6);
YX_EXPORT bool yxLinkComplexArray(char cScope, const char* szName, double* pdPairs, long lDims, long lDim1,
                                  long lDim2, long lDim3, long lDim4, long lDim5, long lDim6);
YX_EXPORT bool yxLinkBoolArray(char cScope, const char* szName, bool* pbBuffer, long lDims, long lDim1,
                               long lDim2, long lDim3, long lDim4, long lDim5, long lDim6);
YX_EXPORT bool yxLinkStrArray(char cScope, const char* szName, char* szBuffer, long lLength, long lDims,
                              long lDim1, long lDim2, long lDim3, long lDim4, long lDim5, long lDim6);
YX_EXPORT bool yxSetNumVar(char cScope, const char* szName, double dValue);
YX_EXPORT bool yxSetRealVar(char cScope, const char* szName, double dValue);
YX_EXPORT bool yxSetImagVar(char cScope, const char* szName, double dValue);
YX_EXPORT bool yxSetComplexVar(char cScope, const char* szName, double dReal, double dImag);
YX_EXPORT bool yxSetBoolVar(char cScope, const char* szName, bool bValue);
YX_EXPORT bool yxSetStrVar(char cScope, const char* szName, const char* szText);
YX_EXPORT double yxGetNumVarValue(char cScope, const char* szName);
YX_EXPORT bool yxGetComplexVarValue(char cScope, const char* szName, double* pdReal, double* pdImag);
YX_EXPORT bool yxGetBoolVarValue(char cScope, const char* szName);
YX_EXPORT char* yxGetStrVarValue(char cScope, const char* szName);
YX_EXPORT double yxGetNumArrayElement(char cScope, const char* szName, long lIndexes, long lIndex1, long lIndex2,
                                      long lIndex3, long lIndex4, long lIndex5, long lIndex6);
YX_EXPORT bool yxGetComplexArrayElement(char cScope, const char* szName, double* pdReal, double* pdImag,
                                        long lIndexes, long lIndex1, long lIndex2, long lIndex3, long lIndex4,
                                        long lIndex5, long lIndex6);
YX_EXPORT bool yxGetBoolArrayElement(char cScope, const char* szName, long lIndexes, long lIndex1, long lIndex2,
                                     long lIndex3, long lIndex4, long lIndex5, long lIndex6);
YX_EXPORT char* yxGetStrArrayElement(char cScope, const char* szName, long lIndexes, long lIndex1, long lIndex2,
                                     long lIndex3, long lIndex4, long lIndex5, long lIndex6);
YX_EXPORT bool yxSetNumArrayElement(char cScope, const char* szName, double dValue, long lIndexes, long lIndex1,
                                    long lIndex2, long lIndex3, long lIndex4, long lIndex5, long lIndex6);
YX_EXPORT bool yxSetRealArrayElement(char cScope, const char* szName, double dValue, long lIndexes, long lIndex1,
                                     long lIndex2, long lIndex3, long lIndex4, long lIndex5, long lIndex6);
YX_EXPORT bool yxSetImagArrayElement(char cScope, const char* szName, double dValue, long lIndexes, long lIndex1,
                                     long lIndex2, long lIndex3, long lIndex4, long lIndex5, long lIndex6);
YX_EXPORT bool yxSetComplexArrayElement(char cScope, const char* szName, double dReal, double dImag,
                                        long lIndexes, long lIndex1, long lIndex2, long lIndex3, long lIndex4,
                                        long lIndex5, long lIndex6);
YX_EXPORT bool yxSetBoolArrayElement(char cScope, const char* szName, bool bValue, long lIndexes, long lIndex1,
                                     long lIndex2, long lIndex3, long lIndex4, long lIndex5, long lIndex6);
YX_EXPORT bool yxSetStrArrayElement(char cScope, const char* szName, const char* szText, long lIndexes,
                                    long lIndex1, long lIndex2, long lIndex3, long lIndex4, long lIndex5,
                                    long lIndex6);
// 0 when deleted (also without a context), else the error id.
YX_EXPORT long yxDeleteVar(char cScope, const char* szName);
YX_EXPORT char yxGetVarType(char cScope, const char* szName);
YX_EXPORT unsigned long long yxGetVarHandle(char cScope, const char* szName);
YX_EXPORT bool yxIsSymbol(char cScope, const char* szName);
YX_EXPORT bool yxIsOp(char cScope, const char* szName);
YX_EXPORT bool yxIsVar(char cScope, const char* szName);
YX_EXPORT bool yxIsArray(char cScope, const char* szName);

// Variables by handle, from any thread ---------------------------------------------
// These run in the primary context, whose last error receives their errors;
// before any call has made the primary context they return their failure
// value and record nothing. A variable of any context (primary, public,
// another thread's private one) or a cosmic one may be used: the call holds
// the variable's context too, so it runs between that context's evaluations.
// A variable of a destroyed context (or a deleted variable) names nothing
// (kErrUndefinedVariable, 3060).
YX_EXPORT double yxGetNumVarValueByHandle(unsigned long long ullHandle);
YX_EXPORT bool yxSetNumVarByHandle(unsigned long long ullHandle, double dValue);
YX_EXPORT bool yxSetRealVarByHandle(unsigned long long ullHandle, double dValue);
YX_EXPORT bool yxSetImagVarByHandle(unsigned long long ullHandle, double dValue);
YX_EXPORT bool yxSetComplexVarByHandle(unsigned long long ullHandle, double dReal, double dImag);
YX_EXPORT bool yxGetComplexVarValueByHandle(unsigned long long ullHandle, double* pdReal, double* pdImag);
YX_EXPORT bool yxGetBoolVarValueByHandle(unsigned long long ullHandle);
YX_EXPORT bool yxSetBoolVarByHandle(unsigned long long ullHandle, bool bValue);
YX_EXPORT char* yxGetStrVarValueByHandle(unsigned long long ullHandle);
YX_EXPORT bool yxSetStrVarByHandle(unsigned long long ullHandle, const char* szText);
YX_EXPORT double yxGetNumArrayElementByHandle(unsigned long long ullHandle, long lIndexes, long lIndex1,
                                              long lIndex2, long lIndex3, long lIndex4, long lIndex5,
                                              long lIndex6);
YX_EXPORT bool yxSetNumArrayElementByHandle(unsigned long long ullHandle, double dValue, long lIndexes,
                                            long lIndex1, long lIndex2, long lIndex3, long lIndex4, long lIndex5,
                                            long lIndex6);
YX_EXPORT bool yxSetRealArrayElementByHandle(unsigned long long ullHandle, double dValue, long lIndexes,
                                             long lIndex1, long lIndex2, long lIndex3, long lIndex4, long lIndex5,
                                             long lIndex6);
YX_EXPORT bool yxSetImagArrayElementByHandle(unsigned long long ullHandle, double dValue, long lIndexes,
                                             long lIndex1, long lIndex2, long lIndex3, long lIndex4, long lIndex5,
                                             long lIndex6);
YX_EXPORT bool yxSetComplexArrayElementByHandle(unsigned long long ullHandle, double dReal, double dImag,
                                                long lIndexes, long lIndex1, long lIndex2, long lIndex3,
                                                long lIndex4, long lIndex5, long lIndex6);
YX_EXPORT bool yxGetComplexArrayElementByHandle(unsigned long long ullHandle, double* pdReal, double* pdImag,
                                                long lIndexes, long lIndex1, long lIndex2, long lIndex3,
                                                long lIndex4, long lIndex5, long lIndex6);
YX_EXPORT bool yxGetBoolArrayElementByHandle(unsigned long long ullHandle, long lIndexes, long lIndex1,
                                             long lIndex2, long lIndex3, long lIndex4, long lIndex5, long lIndex6);
YX_EXPORT bool yxSetBoolArrayElementByHandle(unsigned long long ullHandle, bool bValue, long lIndexes,
                                             long lIndex1, long lIndex2, long lIndex3, long lIndex4, long lIndex5,
                                             long lIndex6);
YX_EXPORT char* yxGetStrArrayElementByHandle(unsigned long long ullHandle, long lIndexes, long lIndex1,
                                             long lIndex2, long lIndex3, long lIndex4, long lIndex5, long lIndex6);
YX_EXPORT bool yxSetStrArrayElementByHandle(unsigned long long ullHandle, const char* szText, long lIndexes,
                                            long lIndex1, long lIndex2, long lIndex3, long lIndex4, long lIndex5,
                                            long lIndex6);
YX_EXPORT char yxGetVarTypeByHandle(unsigned long long ullHandle);
YX_EXPORT bool yxIsVarHandle(unsigned long long ullHandle);
YX_EXPORT bool yxIsArrayHandle(unsigned long long ullHandle);

// User-defined operators, in the caller's current context ------------------------
// Scope 'C' defines in the list every context shares, any other letter in the
// context's own list. Fix words: "prefix", "infix", "postfix", "nofix".
// Return words: "number", "complex", "string", "boolean", "void". Parameters:
// "type name" items separated by the list separator (',', or ';' with the comma
// radix mark), type words "number", "string", "boolean"; null for none. A
// callback may instead give counts: "[type] min[-max]", at most 32 operands.
// The precedence token names an operator whose precedence the new one takes.
// Each returns 0 or an error id (0 also when the caller has no context).
// A body that calls another expression operator builds and runs its body
// inside its own: such bodies nest at most 256 deep on a thread, and the
// text whose build or run would go deeper fails with 3230.
YX_EXPORT long yxDefineExpOp(char cScope, const char* szName, const char* szFix, const char* szReturnType,
                             const char* szParameters, const char* szPrecedenceToken, const char* szBody);
// The body of an operator declared with a null body; the body may call it.
YX_EXPORT long yxDefineExpOpStr(char cScope, const char* szName, const char* szBody);
// As the two above, with the body read whole from a regular file of at most
// 1 MiB (3220 when it cannot be read, 3100 when it is larger or holds a NUL
// byte; nothing is defined then). A UTF-8 byte-order mark at the file's start
// is skipped. A null path declares the operator without a body, as a null
// body does.
YX_EXPORT long yxReadExpOp(char cScope, const char* szName, const char* szFix, const char* szReturnType,
                           const char* szParameters, const char* szPrecedenceToken, const char* szPath);
YX_EXPORT long yxReadExpOpStr(char cScope, const char* szName, const char* szPath);
// The host function receives the handle of the operator being evaluated and
// returns 0 or an error id, which stops the evaluation. Host functions (and
// error callbacks) that call the engine again nest at most 256 deep on one
// thread: one more callback operator fails with 3230, and so does every
// callback operator it ran under.
YX_EXPORT long yxLinkCallbackOp(char cScope, const char* szName, const char* szFix, const char* szReturnType,
                                const char* szParameters, const char* szPrecedenceToken,
                                long (*pCallback)(unsigned long long));
// Texts converted later no longer know the operator; kept expressions that
// use it still run. Refused (kErrRefusedInCallback) from a callback inside
// the operator's own code.
YX_EXPORT long yxDeleteOp(char cScope, const char* szName);

// Parameters and result of a running callback, by the handle it received ----------
// A handle that names no callback operator gives the failure value (0.0,
// false, null, 'X', 0, or 3220 for the setters). A getter's bad index (3190)
// is recorded as the context's last error but fails the run only when the
// callback returns that id; a callback that returns 0 ends without an error.
// The texts of yxGetStrParm and yxGetParmSig belong to the running call and
// stay valid until the callback returns (the run that called it holds the
// operator and its context meanwhile).
YX_EXPORT double yxGetNumParm(unsigned long long ullHandle, long lIndex);
YX_EXPORT double yxGetRealParm(unsigned long long ullHandle, long lIndex);
YX_EXPORT double yxGetImagParm(unsigned long long ullHandle, long lIndex);
YX_EXPORT bool yxGetBoolParm(unsigned long long ullHandle, long lIndex);
YX_EXPORT char* yxGetStrParm(unsigned long long ullHandle, long lIndex);
YX_EXPORT char yxGetParmType(unsigned long long ullHandle, long lIndex);
YX_EXPORT char* yxGetParmSig(unsigned long long ullHandle);
YX_EXPORT long yxGetParmCount(unsigned long long ullHandle);
YX_EXPORT long yxSetNumResult(unsigned long long ullHandle, double dValue);
YX_EXPORT long yxSetRealResult(unsigned long long ullHandle, double dValue);
YX_EXPORT long yxSetImagResult(unsigned long long ullHandle, double dValue);
YX_EXPORT long yxSetBoolResult(unsigned long long ullHandle, bool bValue);
YX_EXPORT long yxSetStrResult(unsigned long long ullHandle, const char* szText);

#ifdef __cplusplus
}
#endif

#endif
