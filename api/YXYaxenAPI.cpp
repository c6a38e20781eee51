/*
 * Exports the engine's C interface: start-up and shut-down, named contexts, per-caller settings,
 * evaluation of expressions by text or by parsed handle, the last result and errors, variables by
 * scope and name or by handle, user-defined operators, and the parameters of callback operators.
 * Most functions build a CYXCall on the stack, which finds and holds the record or context the
 * call needs until the function returns. The CYXCall tests false when the interface is not ready,
 * and the function then returns a fixed failure value without running its operation. The templates
 * uWithContext, uWithOutcome, uWithRecord, uWithExpression and uWithVariable wrap this pattern
 * around a lambda, and text results from all of them except uWithRecord go through KeepText. The
 * callback accessors differ: they look the operator up by handle and build no CYXCall. The
 * information box touches no engine state and runs an external dialog process.
 */
#include "YXYaxenAPI.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <type_traits>

#include "YXClassTags.h"
#include "YXCosmicHold.h"
#include "YXExecutor.h"
#include "YXExpression.h"
#include "YXExternalOperators.h"
#include "YXLinkedObject.h"
#include "YXThreadInfo.h"
#include "YXVersion.h"

// Passed to posix_spawnp so that the dialog process inherits this process's environment, including
// whatever display variables it has.
extern char** environ;

// Per-call helpers -----------------------------------------------------------------------

namespace
{
// Held as a double because yxVersion returns the version in that form.
constexpr double kVersion = YX_VERSION_NUMBER;

// The answer of the name functions when the caller has no record.
char szNoName[1] = "";

// Each runs an operation inside one exported call (CYXCall), which holds the
// context the operation works in for its whole length; the failure value
// when the call is not ready. A text the operation returns lies in a context
// the call holds, which is kept until the thread's next call (KeepText).

template <typename R>
constexpr bool kReturnsText = std::is_same<R, char*>::value;

// Text results are handed to the call's KeepText, which keeps them in a context the call holds
// until the thread's next call; every other type is returned unchanged.
template <typename R>
R uResultOf(CYXCall& sCall, R result)
{
    // Because this is a compile-time branch, the KeepText branch is not instantiated for number,
    // boolean or handle results, so KeepText is only ever called with char*.
    if constexpr (kReturnsText<R>)
        return sCall.KeepText(result);
    else
        return result;
}

// On the caller's current context, the default one when it has none.
template <typename R, typename F>
R uWithContext(R failure, F fOperation)
{
    // The CYXCall lives until the return statement finishes, so the context stays held while
    // fOperation runs and while its text is kept.
    CYXCall sCall(CYXCall::kNeedContext);
    // When the call is not ready, fOperation is never invoked, and the caller gets only the
    // failure value.
    return sCall ? uResultOf(sCall, fOperation(sCall.Executor())) : failure;
}

// On the context whose outcome the thread's last call left (see
// CYXCall::kNeedOutcome), for the calls that only read that outcome: they
// keep what the thread's earlier calls returned valid.
template <typename R, typename F>
R uWithOutcome(R failure, F fOperation)
{
    // Uses the outcome mode, so a read of the last result or error neither replaces nor
    // invalidates texts the thread's earlier calls received.
    CYXCall sCall(CYXCall::kNeedOutcome);
    return sCall ? uResultOf(sCall, fOperation(sCall.Executor())) : failure;
}

// On the caller's record (made without a context when absent); its current
// context, when it has one, is held.
template <typename R, typename F>
R uWithRecord(R failure, F fOperation)
{
    // Record operations return plain values such as settings, so this helper calls fOperation
    // directly and does not pass the result through uResultOf.
    CYXCall sCall(CYXCall::kNeedRecord);
    return sCall ? fOperation(sCall.Record()) : failure;
}

// Overload for the setters, which have nothing to return; when the call is not ready the value is
// dropped and nothing is reported.
template <typename F>
void uWithRecord(F fOperation)
{
    // The same record mode as the overload above, so a getter and its setter always reach the same
    // record.
    CYXCall sCall(CYXCall::kNeedRecord);
    if (sCall)
        fOperation(sCall.Record());
}

// On the parsed expression a handle names, in the context that is its parent;
// a handle that names no such expression writes kErrNotFound to the caller's
// current context.
template <typename R, typename F>
R uWithExpression(unsigned long long ullHandle, R failure, F fOperation)
{
    // The handle is matched against the expression class tag, and uParentContextOf gives the
    // context the expression runs in; kReturnsText<R> tells the call whether this instantiation
    // returns text.
    CYXCall sCall(ullHandle, kTagCYXExpression, uParentContextOf, kReturnsText<R>);
    // Object() is cast to CYXExpression, which is the class whose tag this CYXCall was given.
    return sCall ? uResultOf(sCall, fOperation(sCall.Executor(), static_cast<CYXExpression*>(sCall.Object())))
                 : failure;
}

// A null executor gives handle 0, which is the value every context function returns for "no
// context".
unsigned long long uHandleOf(CYXExecutor* pExecutor)
{
    // GetObjectHandle is the handle that yxGetContextName and the expression calls later resolve.
    return pExecutor != nullptr ? pExecutor->GetObjectHandle() : 0;
}

// The handle of a context found with a use, which is given back.
unsigned long long uHandleAndRelease(CYXExecutor* pExecutor)
{
    // The handle is read before the use is given back, so the pointer is not touched after its
    // release.
    const unsigned long long ullHandle = uHandleOf(pExecutor);
    // A failed lookup holds no use, so a null pointer skips the release and the function yields 0.
    if (pExecutor != nullptr)
        uReleaseExecutor(pExecutor);
    return ullHandle;
}

// Copies a context name into a name buffer, cut to its capacity.
char* uCopyName(char* szBuffer, const char* szName)
{
    // The "%s" format copies the name verbatim, even if it contains percent signs. snprintf stops
    // at capacity minus one and always ends the buffer; with a capacity of 8, for example,
    // "abcdefghij" becomes "abcdefg".
    std::snprintf(szBuffer, CYXThreadInfo::kNameBufferSize, "%s", szName);
    // The buffer that is returned belongs to the caller's record, so the text stays readable after
    // the CYXCall has ended.
    return szBuffer;
}

const char* uNonNull(const char* szText)
{
    // Lets host text go straight to functions that expect a string; a null pointer becomes the
    // empty literal.
    return szText != nullptr ? szText : "";
}

// Information box -----------------------------------------------------------------------

constexpr char kDialogTitle[] = "Yaxen Math Parser";
// The dialog closes itself after 10 seconds, which bounds how long yxShowInfoBox blocks.
constexpr char kDialogTimeout[] = "--timeout=10";
// Dialog kind by level: 3 error, 2 warning, any other information.
constexpr const char* kDialogKinds[] = {"--info", "--info", "--warning", "--error"};
// The size of the box text. The text option buffer adds 16 bytes for the "--text=" prefix, so the
// whole 1023-character text fits after it.
constexpr int kInfoBoxSize = 1024;

// Waits for the dialog process; an interrupted wait is retried and a child
// that can no longer be waited for counts as closed.
void uWaitForChild(pid_t nChild)
{
    // waitpid is given a status variable, although this code never reads the status.
    int iStatus = 0;
    // A successful wait ends the loop. EINTR repeats the wait, and any other error, such as a
    // child that has already been reaped, returns at once.
    while (waitpid(nChild, &iStatus, 0) < 0)
        if (errno != EINTR)
            return;
}

// Shows a dialog of the zenity tool and returns when it has closed. The tool
// is started directly (no shell) from an argument vector made beforehand, so
// the text reaches it unchanged as one argument. A missing tool or display
// shows nothing and is not reported.
void uShowMessageBox(long lLevel, const char* szText)
{
    // sizeof(kDialogTitle) already counts the terminator; the 16 extra bytes hold the 8-character
    // "--title=" prefix.
    char szTitle[sizeof(kDialogTitle) + 16];
    std::snprintf(szTitle, sizeof(szTitle), "--title=%s", kDialogTitle);
    char szTextOption[kInfoBoxSize + 16];
    // A text longer than the buffer allows is cut off by snprintf rather than overflowing it.
    std::snprintf(szTextOption, sizeof(szTextOption), "--text=%s", uNonNull(szText));
    // Levels 2 and 3 index their own kinds, and every other level falls to index 1. For example,
    // level 3 gives "--error", while levels 0, 1 and 7 all give "--info"; index 0 is never chosen.
    const char* szKind = kDialogKinds[lLevel == 2 || lLevel == 3 ? lLevel : 1];
    // An exec-style argument vector must end with nullptr. The const_casts only satisfy the char*
    // const[] parameter type of posix_spawnp, which does not write the strings.
    char* pArguments[] = {const_cast<char*>("zenity"), const_cast<char*>(szKind), szTitle, szTextOption,
                          const_cast<char*>(kDialogTimeout), nullptr};
    pid_t nChild = 0;
    // posix_spawnp searches PATH for the tool. A nonzero return means no child was started, so
    // there is nothing to wait for.
    if (posix_spawnp(&nChild, "zenity", nullptr, nullptr, pArguments, environ) != 0)
        return;
    // Blocks until the child exits, whether the user closed it or the timeout did.
    uWaitForChild(nChild);
}

// The box text: the product and its version, then the credit lines, each
// line ended by CR LF. It holds no markup characters, since the dialog tool
// reads its text as markup.
void uShowCopyright()
{
    char szText[kInfoBoxSize];
    // The box text is cut to kInfoBoxSize by snprintf; the title string fills the leading %s.
    std::snprintf(szText, sizeof(szText),
                  "%s " YX_VERSION_TEXT "\r\n"
                  "An embeddable engine for mathematical expressions and short programs\r\n"
                  "Real and complex arithmetic in bases 2, 8, 10, 12 and 16\r\n"
                  "Random numbers: Mersenne Twister MT19937 by Makoto Matsumoto and Takuji Nishimura\r\n",
                  kDialogTitle);
    // Level 1 is not 2 or 3, so the credits appear as an information dialog.
    uShowMessageBox(1, szText);
}
} // namespace

// Start-up, shut-down, version and counts --------------------------------------------------

bool yxLoadYaxen(void)
{
    // Loads nothing and always returns true.
    return true;
}

// Once per process: the anchor object, the caller's record and the primary
// context.
bool yxInitialize(void)
{
    // The interface functions that follow rely on what this call sets up; before it, their CYXCall
    // is not ready and they return their failure values.
    return uInitializeInterface();
}

// Deletes every record (with its private contexts) and every public context;
// the primary context becomes the default again. Contexts that calls of other
// threads are running in are freed when those calls end; inside a callback
// the reset is refused (false, kErrRefusedInCallback).
bool yxReset(void)
{
    return uResetInterface();
}

// Kept as a second name for yxReset, with the same refusal inside a callback and the same return
// value.
bool yxRelease(void)
{
    return yxReset();
}

// The last call a host makes: everything yxReset deletes, then the primary
// context and the anchor object (with the registry and the data space when it
// is the last linked object). Every later call returns its failure value.
bool yxUnloadYaxen(void)
{
    return uUnloadInterface();
}

double yxVersion(void)
{
    return kVersion;
}

long yxGetYaxenObjectCount(void)
{
    // An atomic load of the live object count. Other threads may create or delete objects, so the
    // value can change right after it is read.
    return CYXObject::sm_lYXObjectCount.load();
}

long yxGetNextYaxenObjectSerialNumber(void)
{
    // The serial number the next created object will take, read atomically.
    return CYXObject::sm_lNextObjectID.load();
}

// Contexts ------------------------------------------------------------------------------
// A failure that only these functions can meet (a context destroyed while the
// caller waited for it, a context busy in a callback, a refusal inside a
// callback) is written to the last error of the caller's current context.

namespace {
// A name that can be a context's and still gives no context: memory ran out.
unsigned long long uCreatedOrReported(const char* szName, unsigned long long ullHandle)
{
    // A null name makes no report, and neither does a non-null name that still yields handle 0;
    // only the second is charged to memory.
    if (ullHandle == 0 && szName != nullptr)
        uReportError(kErrOutOfMemory);
    return ullHandle;
}
}  // namespace

unsigned long long yxCreatePrivateContext(const char* szName)
{
    // Private contexts belong to the caller's record alone, so the record is all this function
    // needs and no current context is held.
    CYXCall sCall(CYXCall::kNeedRecordOnly);
    // The primary context's name is refused with handle 0 and no error, so a private context can
    // never shadow it.
    if (!sCall || uIsPrimaryName(szName))
        return 0;
    // AddExecutor's result is not given back here, so uHandleOf is used instead of
    // uHandleAndRelease.
    return uCreatedOrReported(szName, uHandleOf(sCall.Record()->AddExecutor(szName)));
}

bool yxDestroyPrivateContext(const char* szName)
{
    CYXCall sCall(CYXCall::kNeedRecordOnly);
    if (!sCall)
        return false;
    // DropExecutor reports its outcome as an error code, and the function returns true only for
    // kNoError.
    const long lError = sCall.Record()->DropExecutor(szName);
    // Only the refusal inside a callback is written to the current context; any other failure just
    // returns false.
    if (lError == kErrRefusedInCallback)
        uReportError(lError);
    return lError == kNoError;
}

unsigned long long yxCreatePublicContext(const char* szName)
{
    // Unlike private creation, this also holds the caller's current context, which is where
    // uReportError writes.
    CYXCall sCall(CYXCall::kNeedRecord);
    if (!sCall || uIsPrimaryName(szName))
        return 0;
    // uCreatePublicExecutor hands back the new context with a use, and uHandleAndRelease returns
    // that use after reading the handle.
    return uCreatedOrReported(szName, uHandleAndRelease(uCreatePublicExecutor(sCall.Record(), szName)));
}

bool yxDestroyPublicContext(const char* szName)
{
    // Public contexts are shared rather than owned by a record, so dropping one needs no caller
    // record.
    CYXCall sCall(CYXCall::kNeedNothing);
    if (!sCall)
        return false;
    // As with private contexts, only a refusal inside a callback is reported, and every other code
    // is a silent false.
    const long lError = uDropPublicExecutor(szName);
    if (lError == kErrRefusedInCallback)
        uReportError(lError);
    return lError == kNoError;
}

// The primary context is never locked through the interface. Waiting for the
// lock holds nothing, so the holder can go on working in the context.
unsigned long long yxSetContext(const char* szName, bool bLock)
{
    CYXCall sCall(CYXCall::kNeedRecordOnly);
    if (!sCall)
        return 0;
    // Resolves the name among the primary, the caller's private and the public contexts, and
    // returns the context with a use taken.
    CYXExecutor* pExecutor = uLookupExecutor(sCall.Record(), szName);
    // An unknown name gives handle 0 without writing any error.
    if (pExecutor == nullptr)
        return 0;
    // The lock request is dropped for the primary context; for example, yxSetContext(primary,
    // true) selects it without locking.
    const long lError = sCall.Record()->SetExecutor(pExecutor, bLock && !uIsPrimaryExecutor(pExecutor));
    // The use is given back before the error is checked, so it is released on both the success and
    // the failure path.
    const unsigned long long ullHandle = uHandleAndRelease(pExecutor);
    if (lError != kNoError)
    {
        // The failure is written after the switch attempt, so it lands on whatever context the
        // record now has as current.
        uReportError(lError);
        return 0;
    }
    return ullHandle;
}

bool yxClearContext(void)
{
    CYXCall sCall(CYXCall::kNeedRecordOnly);
    // After this, calls needing a context fall back to the default one, as uWithContext's mode
    // describes.
    if (sCall)
        sCall.Record()->ClearExecutor();
    // Returns true whenever the call was ready, even when there was no current context to clear.
    return static_cast<bool>(sCall);
}

bool yxLockContext(void)
{
    CYXCall sCall(CYXCall::kNeedRecordOnly);
    // No current context, or the primary one, gives false with nothing reported, because the
    // primary context is never locked through the interface.
    if (!sCall || sCall.Record()->m_pExecutor == nullptr || uIsPrimaryExecutor(sCall.Record()->m_pExecutor))
        return false;
    // A failed lock attempt is written to the last error.
    const long lError = sCall.Record()->LockExecutor();
    if (lError != kNoError)
        uReportError(lError);
    return lError == kNoError;
}

bool yxReleaseContext(void)
{
    CYXCall sCall(CYXCall::kNeedRecordOnly);
    if (!sCall || sCall.Record()->m_pExecutor == nullptr || uIsPrimaryExecutor(sCall.Record()->m_pExecutor))
        return false;
    // Unlocking reports no error of its own; its result is returned as it is.
    return sCall.Record()->UnlockExecutor();
}

// Only the primary context or a public one can be the default.
bool yxSetDefaultContext(const char* szName)
{
    CYXCall sCall(CYXCall::kNeedRecordOnly);
    // Because of short-circuit evaluation, uSetDefaultExecutor runs only when the call is ready.
    return sCall && uSetDefaultExecutor(szName);
}

bool yxResetDefaultContext(void)
{
    // The default context is shared, so resetting it needs no caller record.
    CYXCall sCall(CYXCall::kNeedNothing);
    if (sCall)
        uResetDefaultExecutor();
    return static_cast<bool>(sCall);
}

unsigned long long yxGetContextHandle(const char* szName)
{
    CYXCall sCall(CYXCall::kNeedRecordOnly);
    // An unknown name resolves to null, which uHandleAndRelease turns into 0.
    return sCall ? uHandleAndRelease(uLookupExecutor(sCall.Record(), szName)) : 0;
}

unsigned long long yxGetCurrentContextHandle(void)
{
    CYXCall sCall(CYXCall::kNeedRecordOnly);
    // Reads the record's own pointer, so there is no use to give back.
    return sCall ? uHandleOf(sCall.Record()->m_pExecutor) : 0;
}

char* yxGetCurrentContextName(void)
{
    CYXCall sCall(CYXCall::kNeedRecordOnly);
    if (!sCall)
        return szNoName;
    CYXThreadInfo* pInfo = sCall.Record();
    // With no current context, the name is the empty text.
    const char* szName = pInfo->m_pExecutor != nullptr ? pInfo->m_pExecutor->GetObjectName(nullptr) : "";
    // The name is copied into the record's buffer so the returned text does not depend on the
    // context staying alive; the next call of this function overwrites it.
    return uCopyName(pInfo->m_szCurrentContextName, szName);
}

// The name of the primary context, of one of the caller's private contexts or
// of a public context; the empty text for any other handle. A public
// context's name is read under the context-list lock, so it cannot be freed
// meanwhile.
char* yxGetContextName(unsigned long long ullHandle)
{
    CYXCall sCall(CYXCall::kNeedRecordOnly);
    if (!sCall)
        return szNoName;
    CYXThreadInfo* pInfo = sCall.Record();
    // GetObject gives null for a handle that names no object; the checks below then fall through
    // to the empty name.
    CYXLinkedObject* pObject = CYXLinkedObject::GetObject(ullHandle);
    // The primary context is checked first, and its name is copied directly.
    if (uIsPrimaryExecutor(pObject))
        return uCopyName(pInfo->m_szContextName, pObject->GetObjectName(nullptr));
    // A private context is accepted only when it is one of the caller's own, so another thread's
    // private context yields the empty name.
    if (pObject != nullptr && pInfo->IsExecutor(pObject))
        return uCopyName(pInfo->m_szContextName, pObject->GetObjectName(nullptr));
    // uCopyPublicName is given the buffer size and returns false for a handle that is not a public
    // context; either way, the buffer ends up terminated.
    if (pObject == nullptr || !uCopyPublicName(pObject, pInfo->m_szContextName, CYXThreadInfo::kNameBufferSize))
        pInfo->m_szContextName[0] = '\0';
    // This buffer is separate from the current-name buffer, so the results of yxGetContextName and
    // yxGetCurrentContextName do not overwrite each other.
    return pInfo->m_szContextName;
}

// Settings ------------------------------------------------------------------------------

bool yxGetAllowImpliedMult(void)
{
    // Settings live in the caller's record; false is the answer when the call is not ready.
    return uWithRecord(false, [](CYXThreadInfo* p) { return p->GetAllowImpliedMult(); });
}

void yxSetAllowImpliedMult(bool bValue)
{
    // Without a ready call, the value is silently dropped.
    uWithRecord([=](CYXThreadInfo* p) { p->SetAllowImpliedMult(bValue); });
}

char yxGetRadixMark(void)
{
    // Character settings answer a space when the call is not ready.
    return uWithRecord(' ', [](CYXThreadInfo* p) { return p->GetRadixMark(); });
}

void yxSetRadixMark(char cValue)
{
    uWithRecord([=](CYXThreadInfo* p) { p->SetRadixMark(cValue); });
}

char yxGetQuoteMark(void)
{
    return uWithRecord(' ', [](CYXThreadInfo* p) { return p->GetQuoteMark(); });
}

void yxSetQuoteMark(char cValue)
{
    uWithRecord([=](CYXThreadInfo* p) { p->SetQuoteMark(cValue); });
}

char yxGetBooleanTrue(void)
{
    return uWithRecord(' ', [](CYXThreadInfo* p) { return p->GetBooleanTrue(); });
}

void yxSetBooleanTrue(char cValue)
{
    uWithRecord([=](CYXThreadInfo* p) { p->SetBooleanTrue(cValue); });
}

bool yxGetInvertArrayIndices(void)
{
    return uWithRecord(false, [](CYXThreadInfo* p) { return p->GetInvertArrayIndices(); });
}

void yxSetInvertArrayIndices(bool bValue)
{
    uWithRecord([=](CYXThreadInfo* p) { p->SetInvertArrayIndices(bValue); });
}

char yxGetOutputBase(void)
{
    // The output base is stored under the record's number-base setting.
    return uWithRecord(' ', [](CYXThreadInfo* p) { return p->GetNumberBase(); });
}

void yxSetOutputBase(char cValue)
{
    // The character is passed on unchecked; the record decides what it accepts.
    uWithRecord([=](CYXThreadInfo* p) { p->SetNumberBase(cValue); });
}

char yxGetAngleUnit(void)
{
    return uWithRecord(' ', [](CYXThreadInfo* p) { return p->GetAngleUnit(); });
}

void yxSetAngleUnit(char cValue)
{
    uWithRecord([=](CYXThreadInfo* p) { p->SetAngleUnit(cValue); });
}

bool yxGetAllowComplexResults(void)
{
    return uWithRecord(false, [](CYXThreadInfo* p) { return p->GetAllowComplexResults(); });
}

void yxSetAllowComplexResults(bool bValue)
{
    uWithRecord([=](CYXThreadInfo* p) { p->SetAllowComplexResults(bValue); });
}

bool yxGetForceComplexResults(void)
{
    return uWithRecord(false, [](CYXThreadInfo* p) { return p->GetForceComplexResults(); });
}

// Forced complex results can only be switched on here; allowing complex
// results (or a mode keyword) switches them off again.
void yxSetForceComplexResults(void)
{
    // There is no parameter: the setting can only be set to true from here.
    uWithRecord([](CYXThreadInfo* p) { p->SetForceComplexResults(true); });
}

char yxGetCoordinateFormat(void)
{
    return uWithRecord(' ', [](CYXThreadInfo* p) { return p->GetCoordinateFormat(); });
}

void yxSetCoordinateFormat(char cValue)
{
    uWithRecord([=](CYXThreadInfo* p) { p->SetCoordinateFormat(cValue); });
}

char yxGetDefaultVariableScope(void)
{
    return uWithRecord(' ', [](CYXThreadInfo* p) { return p->GetDefaultVariableScope(); });
}

void yxSetDefaultVariableScope(char cValue)
{
    uWithRecord([=](CYXThreadInfo* p) { p->SetDefaultVariableScope(cValue); });
}

int yxGetFormattedResultPrecisionLimit(void)
{
    // 0 is the answer when the call is not ready.
    return uWithRecord(0, [](CYXThreadInfo* p) { return p->GetFormattedResultPrecisionLimit(); });
}

void yxSetFormattedResultPrecisionLimit(int iValue)
{
    uWithRecord([=](CYXThreadInfo* p) { p->SetFormattedResultPrecisionLimit(iValue); });
}

// Expressions by text -------------------------------------------------------------------
// A null text is passed on as the blank text, which the context rejects (3030).

char yxEvalExpStr(const char* szText)
{
    // 'X' is the type code returned when no context could be taken.
    return uWithContext('X', [=](CYXExecutor* p) { return p->Evaluate(uNonNull(szText)); });
}

double yxEvalExpStrToNum(const char* szText)
{
    return uWithContext(0.0, [=](CYXExecutor* p) { return p->EvaluateToNumber(uNonNull(szText)); });
}

double yxEvalExpStrToComp(const char* szText, double* pdImag)
{
    // The imaginary part is written through pdImag; the real part is the return value.
    return uWithContext(0.0, [=](CYXExecutor* p) { return p->EvaluateToComplex(uNonNull(szText), pdImag); });
}

bool yxEvalExpStrToBool(const char* szText)
{
    return uWithContext(false, [=](CYXExecutor* p) { return p->EvaluateToBoolean(uNonNull(szText)); });
}

char* yxEvalExpStrToStr(const char* szText)
{
    // The returned text is kept by the call, so it stays valid until this thread's next interface
    // call.
    return uWithContext<char*>(nullptr, [=](CYXExecutor* p) { return p->EvaluateToString(uNonNull(szText)); });
}

unsigned long long yxParseExp(const char* szText)
{
    // Gives 0 as the handle when no context is available; otherwise the handle of the new parsed
    // expression.
    return uWithContext(0ULL, [=](CYXExecutor* p) { return p->ParseExpression(uNonNull(szText)); });
}

char* yxAnnotateExp(const char* szText)
{
    return uWithContext<char*>(nullptr, [=](CYXExecutor* p) { return p->AnnotateExpression(uNonNull(szText)); });
}

// The infix text regenerated from the converted text, or the text of the
// conversion's error. Neither step calls the error callback.
char* yxCheckExp(const char* szText)
{
    return uWithContext<char*>(nullptr, [=](CYXExecutor* p) {
        // The converted text is only an intermediate result; on success it is fed straight into
        // RevertExpression.
        const char* szConverted = p->ConvertExpression(uNonNull(szText));
        // A nonzero last error after the conversion means it failed, so the error text is returned
        // instead of a regenerated expression.
        if (p->GetLastErrorID() != 0)
            return const_cast<char*>(p->GetLastErrorText());
        return p->RevertExpression(szConverted);
    });
}

// Expressions by handle -----------------------------------------------------------------

char yxEvalExpHndl(unsigned long long ullHandle)
{
    // The context used is the expression's parent context, not the caller's current one.
    return uWithExpression(ullHandle, 'X', [](CYXExecutor* p, CYXExpression* e) { return p->Evaluate(e); });
}

double yxEvalExpHndlToNum(unsigned long long ullHandle)
{
    // dValue keeps 0.0 unless uEvaluateKeptNumber fills it.
    double dValue = 0.0;
    // Tried first, before any CYXCall is built; when it answers, the value is returned with no
    // context held.
    if (uEvaluateKeptNumber(ullHandle, dValue))
        return dValue;
    // Otherwise, the regular path runs with the expression in its parent context.
    return uWithExpression(ullHandle, 0.0, [](CYXExecutor* p, CYXExpression* e) { return p->EvaluateToNumber(e); });
}

double yxEvalExpHndlToComp(unsigned long long ullHandle, double* pdImag)
{
    // pdImag is captured by value and written by the executor.
    return uWithExpression(ullHandle, 0.0,
                           [=](CYXExecutor* p, CYXExpression* e) { return p->EvaluateToComplex(e, pdImag); });
}

bool yxEvalExpHndlToBool(unsigned long long ullHandle)
{
    return uWithExpression(ullHandle, false,
                           [](CYXExecutor* p, CYXExpression* e) { return p->EvaluateToBoolean(e); });
}

char* yxEvalExpHndlToStr(unsigned long long ullHandle)
{
    return uWithExpression<char*>(ullHandle, nullptr,
                                  [](CYXExecutor* p, CYXExpression* e) { return p->EvaluateToString(e); });
}

char* yxAnnotateParsedExp(unsigned long long ullHandle)
{
    return uWithExpression<char*>(ullHandle, nullptr,
                                  [](CYXExecutor* p, CYXExpression* e) { return p->AnnotateExpression(e); });
}

char* yxRevertParsedExp(unsigned long long ullHandle)
{
    // Gives back the infix text of an already parsed expression.
    return uWithExpression<char*>(ullHandle, nullptr,
                                  [](CYXExecutor* p, CYXExpression* e) { return p->RevertExpression(e); });
}

// A running expression is refused: its run (inside which a host callback
// makes this call) still uses it. Another thread's call cannot meet it
// running, since it waits for the context until the run has ended.
void yxDeleteExp(unsigned long long ullHandle)
{
    // The 0 failure value and the lambda's return 0 only give the template a result type; the
    // value is discarded.
    uWithExpression(ullHandle, 0, [](CYXExecutor* p, CYXExpression* e) {
        // The refusal is reported through uReportError, and the expression is left intact.
        if (e->m_bRunning)
            uReportError(kErrRefusedInCallback);
        else
            uDeleteKeptExpression(p, e);
        return 0;
    });
}

// Last result ---------------------------------------------------------------------------

char yxGetLastResultType(void)
{
    // The outcome fields are read directly from the context that the thread's last call used.
    return uWithOutcome('\0', [](CYXExecutor* p) { return p->m_cLastResultType; });
}

double yxGetLastNumResult(void)
{
    // For a complex result, this is its real part.
    return uWithOutcome(0.0, [](CYXExecutor* p) { return p->m_dLastRealResult; });
}

double yxGetLastRealResult(void)
{
    // The same field as yxGetLastNumResult.
    return yxGetLastNumResult();
}

double yxGetLastImagResult(void)
{
    return uWithOutcome(0.0, [](CYXExecutor* p) { return p->m_dLastImagResult; });
}

char* yxGetLastStrResult(void)
{
    // Goes through KeepText like other text results, so the pointer follows the same lifetime
    // rule.
    return uWithOutcome<char*>(nullptr, [](CYXExecutor* p) { return p->m_szLastStrResult; });
}

bool yxGetLastBoolResult(void)
{
    return uWithOutcome(false, [](CYXExecutor* p) { return p->m_bLastBoolResult; });
}

long yxGetLastParseIndex(void)
{
    // The position that the context recorded for the last parse.
    return uWithOutcome(0L, [](CYXExecutor* p) { return p->m_lLastParseIndex; });
}

// Errors and the information box ---------------------------------------------------------

// 3010 ("Executor: not initialized") when the caller has no context.
long yxGetLastErrorID(void)
{
    return uWithOutcome(3010L, [](CYXExecutor* p) { return p->GetLastErrorID(); });
}

char* yxGetLastErrorText(void)
{
    // A null pointer when no outcome context exists.
    return uWithOutcome<char*>(nullptr, [](CYXExecutor* p) { return const_cast<char*>(p->GetLastErrorText()); });
}

char* yxGetErrorText(long lError)
{
    // Looks up the text for any error number in the current context; unlike the last-error
    // readers, it uses context mode rather than outcome mode.
    return uWithContext<char*>(nullptr,
                               [=](CYXExecutor* p) { return const_cast<char*>(p->GetErrorText(lError)); });
}

void yxSetLastError(long lError)
{
    // The return value of SetLastError only satisfies the template and is discarded.
    uWithContext(0L, [=](CYXExecutor* p) { return p->SetLastError(lError); });
}

void yxClearLastError(void)
{
    // ClearLastError returns nothing, so the lambda returns 0 to give the template a result type.
    uWithContext(0, [](CYXExecutor* p) {
        p->ClearLastError();
        return 0;
    });
}

bool yxDefineError(char cScope, long lError, const char* szText)
{
    // The scope character and the number are passed on as given; the executor decides whether they
    // are accepted.
    return uWithContext(false, [=](CYXExecutor* p) { return p->DefineError(cScope, lError, szText); });
}

// The callback belongs to the current context; a null function clears it.
bool yxSetErrorCallback(void (*pCallback)(long))
{
    return uWithContext(false, [=](CYXExecutor* p) {
        // Always reports true once a context is available, whatever function pointer is set.
        p->SetErrorFunction(pCallback);
        return true;
    });
}

bool yxClearErrorCallback(void)
{
    return uWithContext(false, [](CYXExecutor* p) {
        // Clears the field directly rather than calling SetErrorFunction with null.
        p->m_pErrorFunction = nullptr;
        return true;
    });
}

// Blocks the calling thread until the dialog closes (at most about 10 seconds);
// touches no engine state.
void yxShowInfoBox(void)
{
    // Runs without a CYXCall, so it works even before yxInitialize and after yxUnloadYaxen.
    uShowCopyright();
}

// Variables ---------------------------------------------------------------------------

namespace
{
// The executor's shape or index list from the count and six values: the
// first count values, -1 beyond them. False for a count that, read as an
// unsigned number, is 0 or above 6 (negative counts included).
bool uIndexList(const long (&alArguments)[7], SYXIndexList& sList)
{
    // The cast turns a negative count into a huge unsigned value, so one upper-bound test rejects
    // both negative and large counts. For example, -1 becomes the maximum unsigned long and fails
    // the test.
    const unsigned long ulCount = static_cast<unsigned long>(alArguments[0]);
    if (ulCount == 0 || ulCount > 6)
        return false;
    // The signed count is stored, which the test above has limited to 1 through 6.
    sList.lCount = alArguments[0];
    for (unsigned long i = 0; i < 6; ++i)
        sList.alValues[i] = i < ulCount ? alArguments[i + 1] : -1;
    return true;
}

// Runs an operation on a variable by scope and name in the caller's current
// context; when it may reach a cosmic variable, under the cosmic hold.
template <typename R, typename F>
R uWithNamedVariable(char cScope, const char* szName, R failure, F fOperation)
{
    return uWithContext(failure, [&](CYXExecutor* pExecutor) {
        // The hold is taken only when the operation may reach a cosmic variable, and it lasts
        // until the lambda returns. The by-reference captures are fine because the lambda runs
        // before this function returns.
        CYXCosmicScope sCosmic(pExecutor->MayReachCosmicVariable(cScope, szName));
        return fOperation(pExecutor);
    });
}

// The same for an array operation; the failure value for a bad count, which
// records nothing.
template <typename R, typename F>
R uWithList(char cScope, const char* szName, R failure, const long (&alArguments)[7], F fOperation)
{
    return uWithNamedVariable(cScope, szName, failure, [&](CYXExecutor* pExecutor) {
        // The count is checked only after the context and any cosmic hold have been taken, unlike
        // in uWithVariableList.
        SYXIndexList sList;
        // A bad count returns the failure value with nothing recorded, and fOperation never runs.
        return uIndexList(alArguments, sList) ? fOperation(pExecutor, sList) : failure;
    });
}

// The one path of every call by variable handle: the operation runs on the
// primary context (which receives its errors) while the context holding the
// variable is held too, from any thread. The failure value, with nothing
// recorded, while the primary context does not exist; no context is made or
// selected for the caller.
template <typename R, typename F>
R uWithVariable(unsigned long long ullHandle, R failure, F fOperation)
{
    // SYXVariableHandle only selects the variable-handle constructor of CYXCall.
    CYXCall sCall(CYXCall::SYXVariableHandle{ullHandle});
    // The operation receives the primary context's executor; the handle travels inside the
    // lambda's own capture.
    return sCall ? uResultOf(sCall, fOperation(sCall.Executor())) : failure;
}

// An array member; a bad count gives the failure value before anything else.
template <typename R, typename F>
R uWithVariableList(unsigned long long ullHandle, R failure, const long (&alArguments)[7], F fOperation)
{
    SYXIndexList sList;
    // Checked before any CYXCall exists, so a bad count holds no context and records nothing.
    if (!uIndexList(alArguments, sList))
        return failure;
    // sList is captured by reference; it outlives the lambda because uWithVariable runs it
    // synchronously.
    return uWithVariable(ullHandle, failure, [&](CYXExecutor* pExecutor) { return fOperation(pExecutor, sList); });
}
} // namespace

// By scope and name ---------------------------------------------------------------------

unsigned long long yxCreateNumVar(char cScope, const char* szName, double dValue)
{
    // The handle of the new variable, or 0 when no context is available.
    return uWithNamedVariable(cScope, szName, 0ULL,
                              [=](CYXExecutor* p) { return p->CrtNumericVariable(cScope, szName, dValue); });
}

unsigned long long yxCreateComplexVar(char cScope, const char* szName, double dReal, double dImag)
{
    return uWithNamedVariable(cScope, szName, 0ULL,
                              [=](CYXExecutor* p) { return p->CrtComplexVariable(cScope, szName, dReal, dImag); });
}

unsigned long long yxCreateBoolVar(char cScope, const char* szName, bool bValue)
{
    return uWithNamedVariable(cScope, szName, 0ULL,
                              [=](CYXExecutor* p) { return p->CrtBooleanVariable(cScope, szName, bValue); });
}

unsigned long long yxCreateStrVar(char cScope, const char* szName, long lLength, const char* szText)
{
    // lLength is passed on as the string's length; the executor interprets it.
    return uWithNamedVariable(cScope, szName, 0ULL,
                              [=](CYXExecutor* p) { return p->CrtStringVariable(cScope, szName, lLength, szText); });
}

unsigned long long yxCreateNumArray(char cScope, const char* szName, long lDims, long lDim1, long lDim2,
                                    long lDim3, long lDim4, long lDim5, long lDim6)
{
    // The seven values bind to uIndexList's array. The first value is the dimension count and the
    // rest are the sizes, so lDims = 2 with sizes 3 and 4 gives a 3 by 4 array.
    return uWithList(cScope, szName, 0ULL, {lDims, lDim1, lDim2, lDim3, lDim4, lDim5, lDim6},
                     [=](CYXExecutor* p, const SYXIndexList& s) { return p->CrtNumericArray(cScope, szName, s); });
}

unsigned long long yxCreateComplexArray(char cScope, const char* szName, long lDims, long lDim1, long lDim2,
                                        long lDim3, long lDim4, long lDim5, long lDim6)
{
    return uWithList(cScope, szName, 0ULL, {lDims, lDim1, lDim2, lDim3, lDim4, lDim5, lDim6},
                     [=](CYXExecutor* p, const SYXIndexList& s) { return p->CrtComplexArray(cScope, szName, s); });
}

unsigned long long yxCreateBoolArray(char cScope, const char* szName, long lDims, long lDim1, long lDim2,
                                     long lDim3, long lDim4, long lDim5, long lDim6)
{
    return uWithList(cScope, szName, 0ULL, {lDims, lDim1, lDim2, lDim3, lDim4, lDim5, lDim6},
                     [=](CYXExecutor* p, const SYXIndexList& s) { return p->CrtBooleanArray(cScope, szName, s); });
}

unsigned long long yxCreateStrArray(char cScope, const char* szName, long lLength, long lDims, long lDim1,
                                    long lDim2, long lDim3, long lDim4, long lDim5, long lDim6)
{
    return uWithList(
        cScope, szName, 0ULL, {lDims, lDim1, lDim2, lDim3, lDim4, lDim5, lDim6},
        [=](CYXExecutor* p, const SYXIndexList& s) { return p->CrtStringArray(cScope, szName, lLength, s); });
}

bool yxLinkNumVar(char cScope, const char* szName, double* pdValue)
{
    // The host pointer is handed to the executor as given; the host owns the memory it points to.
    return uWithNamedVariable(cScope, szName, false,
                              [=](CYXExecutor* p) { return p->LinkNumericVariable(cScope, szName, pdValue); });
}

bool yxLinkComplexVar(char cScope, const char* szName, double* pdPair)
{
    return uWithNamedVariable(cScope, szName, false,
                              [=](CYXExecutor* p) { return p->LinkComplexVariable(cScope, szName, pdPair); });
}

bool yxLinkBoolVar(char cScope, const char* szName, bool* pbValue)
{
    return uWithNamedVariable(cScope, szName, false,
                              [=](CYXExecutor* p) { return p->LinkBooleanVariable(cScope, szName, pbValue); });
}

bool yxLinkStrVar(char cScope, const char* szName, char* szBuffer, long lLength)
{
    // The buffer and its length are both passed, so the executor knows how much of the host string
    // it may use.
    return uWithNamedVariable(cScope, szName, false,
                              [=](CYXExecutor* p) { return p->LinkStringVariable(cScope, szName, szBuffer, lLength); });
}

bool yxLinkNumArray(char cScope, const char* szName, double* pdBuffer, long lDims, long lDim1, long lDim2,
                    long lDim3, long lDim4, long lDim5, long lDim6)
{
    // The host array is linked with the shape built from the count and sizes.
    return uWithList(
        cScope, szName, false, {lDims, lDim1, lDim2, lDim3, lDim4, lDim5, lDim6},
        [=](CYXExecutor* p, const SYXIndexList& s) { return p->LinkNumericArray(cScope, szName, pdBuffer, s); });
}

bool yxLinkComplexArray(char cScope, const char* szName, double* pdPairs, long lDims, long lDim1, long lDim2,
                        long lDim3, long lDim4, long lDim5, long lDim6)
{
    return uWithList(
        cScope, szName, false, {lDims, lDim1, lDim2, lDim3, lDim4, lDim5, lDim6},
        [=](CYXExecutor* p, const SYXIndexList& s) { return p->LinkComplexArray(cScope, szName, pdPairs, s); });
}

bool yxLinkBoolArray(char cScope, const char* szName, bool* pbBuffer, long lDims, long lDim1, long lDim2,
                     long lDim3, long lDim4, long lDim5, long lDim6)
{
    return uWithList(
        cScope, szName, false, {lDims, lDim1, lDim2, lDim3, lDim4, lDim5, lDim6},
        [=](CYXExecutor* p, const SYXIndexList& s) { return p->LinkBooleanArray(cScope, szName, pbBuffer, s); });
}

bool yxLinkStrArray(char cScope, const char* szName, char* szBuffer, long lLength, long lDims, long lDim1,
                    long lDim2, long lDim3, long lDim4, long lDim5, long lDim6)
{
    return uWithList(cScope, szName, false, {lDims, lDim1, lDim2, lDim3, lDim4, lDim5, lDim6},
                     [=](CYXExecutor* p, const SYXIndexList& s) {
                         return p->LinkStringArray(cScope, szName, szBuffer, lLength, s);
                     });
}

bool yxSetNumVar(char cScope, const char* szName, double dValue)
{
    // Returns the executor's result; false when no context is available.
    return uWithNamedVariable(cScope, szName, false,
                              [=](CYXExecutor* p) { return p->SetNumericVariable(cScope, szName, dValue); });
}

bool yxSetRealVar(char cScope, const char* szName, double dValue)
{
    // Sets the real part only, keeping the scope and name path of the other setters.
    return uWithNamedVariable(cScope, szName, false,
                              [=](CYXExecutor* p) { return p->SetRealVariable(cScope, szName, dValue); });
}

bool yxSetImagVar(char cScope, const char* szName, double dValue)
{
    return uWithNamedVariable(cScope, szName, false,
                              [=](CYXExecutor* p) { return p->SetImagVariable(cScope, szName, dValue); });
}

bool yxSetComplexVar(char cScope, const char* szName, double dReal, double dImag)
{
    return uWithNamedVariable(cScope, szName, false,
                              [=](CYXExecutor* p) { return p->SetComplexVariable(cScope, szName, dReal, dImag); });
}

bool yxSetBoolVar(char cScope, const char* szName, bool bValue)
{
    return uWithNamedVariable(cScope, szName, false,
                              [=](CYXExecutor* p) { return p->SetBooleanVariable(cScope, szName, bValue); });
}

bool yxSetStrVar(char cScope, const char* szName, const char* szText)
{
    return uWithNamedVariable(cScope, szName, false,
                              [=](CYXExecutor* p) { return p->SetStringVariable(cScope, szName, szText); });
}

double yxGetNumVarValue(char cScope, const char* szName)
{
    // 0.0 both when no context is available and as an ordinary value, so the last error tells the
    // two apart.
    return uWithNamedVariable(cScope, szName, 0.0,
                              [=](CYXExecutor* p) { return p->GetNumericVariableValue(cScope, szName); });
}

bool yxGetComplexVarValue(char cScope, const char* szName, double* pdReal, double* pdImag)
{
    // Both parts are written through the host's pointers.
    return uWithNamedVariable(cScope, szName, false, [=](CYXExecutor* p) {
        return p->GetComplexVariableValue(cScope, szName, pdReal, pdImag);
    });
}

bool yxGetBoolVarValue(char cScope, const char* szName)
{
    return uWithNamedVariable(cScope, szName, false,
                              [=](CYXExecutor* p) { return p->GetBooleanVariableValue(cScope, szName); });
}

char* yxGetStrVarValue(char cScope, const char* szName)
{
    // The string is kept by the call until the thread's next interface call.
    return uWithNamedVariable<char*>(cScope, szName, nullptr,
                                     [=](CYXExecutor* p) { return p->GetStringVariableValue(cScope, szName); });
}

double yxGetNumArrayElement(char cScope, const char* szName, long lIndexes, long lIndex1, long lIndex2,
                            long lIndex3, long lIndex4, long lIndex5, long lIndex6)
{
    // Here the count is the number of indices. For example, lIndexes = 2 with 1 and 3 selects
    // element (1, 3), and the other four slots become -1.
    return uWithList(
        cScope, szName, 0.0, {lIndexes, lIndex1, lIndex2, lIndex3, lIndex4, lIndex5, lIndex6},
        [=](CYXExecutor* p, const SYXIndexList& s) { return p->GetNumericArrayElement(cScope, szName, s); });
}

bool yxGetComplexArrayElement(char cScope, const char* szName, double* pdReal, double* pdImag, long lIndexes,
                              long lIndex1, long lIndex2, long lIndex3, long lIndex4, long lIndex5, long lIndex6)
{
    return uWithList(cScope, szName, false, {lIndexes, lIndex1, lIndex2, lIndex3, lIndex4, lIndex5, lIndex6},
                     [=](CYXExecutor* p, const SYXIndexList& s) {
                         return p->GetComplexArrayElement(cScope, szName, pdReal, pdImag, s);
                     });
}

bool yxGetBoolArrayElement(char cScope, const char* szName, long lIndexes, long lIndex1, long lIndex2,
                           long lIndex3, long lIndex4, long lIndex5, long lIndex6)
{
    return uWithList(
        cScope, szName, false, {lIndexes, lIndex1, lIndex2, lIndex3, lIndex4, lIndex5, lIndex6},
        [=](CYXExecutor* p, const SYXIndexList& s) { return p->GetBooleanArrayElement(cScope, szName, s); });
}

char* yxGetStrArrayElement(char cScope, const char* szName, long lIndexes, long lIndex1, long lIndex2,
                           long lIndex3, long lIndex4, long lIndex5, long lIndex6)
{
    return uWithList<char*>(
        cScope, szName, nullptr, {lIndexes, lIndex1, lIndex2, lIndex3, lIndex4, lIndex5, lIndex6},
        [=](CYXExecutor* p, const SYXIndexList& s) { return p->GetStringArrayElement(cScope, szName, s); });
}

bool yxSetNumArrayElement(char cScope, const char* szName, double dValue, long lIndexes, long lIndex1,
                          long lIndex2, long lIndex3, long lIndex4, long lIndex5, long lIndex6)
{
    // A count outside 1 through 6 returns false before the setter runs.
    return uWithList(
        cScope, szName, false, {lIndexes, lIndex1, lIndex2, lIndex3, lIndex4, lIndex5, lIndex6},
        [=](CYXExecutor* p, const SYXIndexList& s) { return p->SetNumericArrayElement(cScope, szName, dValue, s); });
}

bool yxSetRealArrayElement(char cScope, const char* szName, double dValue, long lIndexes, long lIndex1,
                           long lIndex2, long lIndex3, long lIndex4, long lIndex5, long lIndex6)
{
    return uWithList(
        cScope, szName, false, {lIndexes, lIndex1, lIndex2, lIndex3, lIndex4, lIndex5, lIndex6},
        [=](CYXExecutor* p, const SYXIndexList& s) { return p->SetRealArrayElement(cScope, szName, dValue, s); });
}

bool yxSetImagArrayElement(char cScope, const char* szName, double dValue, long lIndexes, long lIndex1,
                           long lIndex2, long lIndex3, long lIndex4, long lIndex5, long lIndex6)
{
    return uWithList(
        cScope, szName, false, {lIndexes, lIndex1, lIndex2, lIndex3, lIndex4, lIndex5, lIndex6},
        [=](CYXExecutor* p, const SYXIndexList& s) { return p->SetImagArrayElement(cScope, szName, dValue, s); });
}

bool yxSetComplexArrayElement(char cScope, const char* szName, double dReal, double dImag, long lIndexes,
                              long lIndex1, long lIndex2, long lIndex3, long lIndex4, long lIndex5, long lIndex6)
{
    return uWithList(cScope, szName, false, {lIndexes, lIndex1, lIndex2, lIndex3, lIndex4, lIndex5, lIndex6},
                     [=](CYXExecutor* p, const SYXIndexList& s) {
                         return p->SetComplexArrayElement(cScope, szName, dReal, dImag, s);
                     });
}

bool yxSetBoolArrayElement(char cScope, const char* szName, bool bValue, long lIndexes, long lIndex1,
                           long lIndex2, long lIndex3, long lIndex4, long lIndex5, long lIndex6)
{
    return uWithList(
        cScope, szName, false, {lIndexes, lIndex1, lIndex2, lIndex3, lIndex4, lIndex5, lIndex6},
        [=](CYXExecutor* p, const SYXIndexList& s) { return p->SetBooleanArrayElement(cScope, szName, bValue, s); });
}

bool yxSetStrArrayElement(char cScope, const char* szName, const char* szText, long lIndexes, long lIndex1,
                          long lIndex2, long lIndex3, long lIndex4, long lIndex5, long lIndex6)
{
    return uWithList(
        cScope, szName, false, {lIndexes, lIndex1, lIndex2, lIndex3, lIndex4, lIndex5, lIndex6},
        [=](CYXExecutor* p, const SYXIndexList& s) { return p->SetStringArrayElement(cScope, szName, szText, s); });
}

long yxDeleteVar(char cScope, const char* szName)
{
    // DeleteVariable's code is returned as it is; 0 when no context is available.
    return uWithNamedVariable(cScope, szName, 0L, [=](CYXExecutor* p) { return p->DeleteVariable(cScope, szName); });
}

char yxGetVarType(char cScope, const char* szName)
{
    // This uses plain context mode, with no cosmic hold, unlike the named-variable helpers.
    return uWithContext('X', [=](CYXExecutor* p) { return p->GetVariableType(cScope, szName); });
}

unsigned long long yxGetVarHandle(char cScope, const char* szName)
{
    // Also taken without the cosmic hold; 0 when no variable or no context is found.
    return uWithContext(0ULL, [=](CYXExecutor* p) { return p->GetVariableHandle(cScope, szName); });
}

bool yxIsSymbol(char cScope, const char* szName)
{
    // The classification queries from here on take no cosmic hold either.
    return uWithContext(false, [=](CYXExecutor* p) { return p->IsSymbol(cScope, szName); });
}

bool yxIsOp(char cScope, const char* szName)
{
    return uWithContext(false, [=](CYXExecutor* p) { return p->IsOperator(cScope, szName); });
}

bool yxIsVar(char cScope, const char* szName)
{
    return uWithContext(false, [=](CYXExecutor* p) { return p->IsVariable(cScope, szName); });
}

bool yxIsArray(char cScope, const char* szName)
{
    return uWithContext(false, [=](CYXExecutor* p) { return p->IsArray(cScope, szName); });
}

// By handle -----------------------------------------------------------------------------

double yxGetNumVarValueByHandle(unsigned long long ullHandle)
{
    // The handle is used twice: by CYXCall to hold the variable's context, and by the executor to
    // find the variable.
    return uWithVariable(ullHandle, 0.0, [=](CYXExecutor* p) { return p->GetNumericVariableValueByHandle(ullHandle); });
}

bool yxSetNumVarByHandle(unsigned long long ullHandle, double dValue)
{
    // False when the primary context does not exist, and nothing is recorded.
    return uWithVariable(ullHandle, false,
                         [=](CYXExecutor* p) { return p->SetNumericVariableByHandle(ullHandle, dValue); });
}

bool yxSetRealVarByHandle(unsigned long long ullHandle, double dValue)
{
    return uWithVariable(ullHandle, false,
                         [=](CYXExecutor* p) { return p->SetRealVariableByHandle(ullHandle, dValue); });
}

bool yxSetImagVarByHandle(unsigned long long ullHandle, double dValue)
{
    return uWithVariable(ullHandle, false,
                         [=](CYXExecutor* p) { return p->SetImagVariableByHandle(ullHandle, dValue); });
}

bool yxSetComplexVarByHandle(unsigned long long ullHandle, double dReal, double dImag)
{
    return uWithVariable(ullHandle, false,
                         [=](CYXExecutor* p) { return p->SetComplexVariableByHandle(ullHandle, dReal, dImag); });
}

bool yxGetComplexVarValueByHandle(unsigned long long ullHandle, double* pdReal, double* pdImag)
{
    // Both parts are written through the host's pointers; the errors go to the primary context.
    return uWithVariable(ullHandle, false,
                         [=](CYXExecutor* p) { return p->GetComplexVariableValueByHandle(ullHandle, pdReal, pdImag); });
}

bool yxGetBoolVarValueByHandle(unsigned long long ullHandle)
{
    return uWithVariable(ullHandle, false,
                         [=](CYXExecutor* p) { return p->GetBooleanVariableValueByHandle(ullHandle); });
}

bool yxSetBoolVarByHandle(unsigned long long ullHandle, bool bValue)
{
    return uWithVariable(ullHandle, false,
                         [=](CYXExecutor* p) { return p->SetBooleanVariableByHandle(ullHandle, bValue); });
}

char* yxGetStrVarValueByHandle(unsigned long long ullHandle)
{
    // Text results here also pass through KeepText, by way of uWithVariable.
    return uWithVariable<char*>(ullHandle, nullptr,
                                [=](CYXExecutor* p) { return p->GetStringVariableValueByHandle(ullHandle); });
}

bool yxSetStrVarByHandle(unsigned long long ullHandle, const char* szText)
{
    return uWithVariable(ullHandle, false,
                         [=](CYXExecutor* p) { return p->SetStringVariableByHandle(ullHandle, szText); });
}

double yxGetNumArrayElementByHandle(unsigned long long ullHandle, long lIndexes, long lIndex1, long lIndex2,
                                    long lIndex3, long lIndex4, long lIndex5, long lIndex6)
{
    // The index count is checked before the handle is looked at, so a bad count fails with nothing
    // recorded.
    return uWithVariableList(
        ullHandle, 0.0, {lIndexes, lIndex1, lIndex2, lIndex3, lIndex4, lIndex5, lIndex6},
        [=](CYXExecutor* p, const SYXIndexList& s) { return p->GetNumericArrayElementByHandle(ullHandle, s); });
}

bool yxSetNumArrayElementByHandle(unsigned long long ullHandle, double dValue, long lIndexes, long lIndex1,
                                  long lIndex2, long lIndex3, long lIndex4, long lIndex5, long lIndex6)
{
    return uWithVariableList(
        ullHandle, false, {lIndexes, lIndex1, lIndex2, lIndex3, lIndex4, lIndex5, lIndex6},
        [=](CYXExecutor* p, const SYXIndexList& s) { return p->SetNumericArrayElementByHandle(ullHandle, dValue, s); });
}

bool yxSetRealArrayElementByHandle(unsigned long long ullHandle, double dValue, long lIndexes, long lIndex1,
                                   long lIndex2, long lIndex3, long lIndex4, long lIndex5, long lIndex6)
{
    return uWithVariableList(
        ullHandle, false, {lIndexes, lIndex1, lIndex2, lIndex3, lIndex4, lIndex5, lIndex6},
        [=](CYXExecutor* p, const SYXIndexList& s) { return p->SetRealArrayElementByHandle(ullHandle, dValue, s); });
}

bool yxSetImagArrayElementByHandle(unsigned long long ullHandle, double dValue, long lIndexes, long lIndex1,
                                   long lIndex2, long lIndex3, long lIndex4, long lIndex5, long lIndex6)
{
    return uWithVariableList(
        ullHandle, false, {lIndexes, lIndex1, lIndex2, lIndex3, lIndex4, lIndex5, lIndex6},
        [=](CYXExecutor* p, const SYXIndexList& s) { return p->SetImagArrayElementByHandle(ullHandle, dValue, s); });
}

bool yxSetComplexArrayElementByHandle(unsigned long long ullHandle, double dReal, double dImag, long lIndexes,
                                      long lIndex1, long lIndex2, long lIndex3, long lIndex4, long lIndex5,
                                      long lIndex6)
{
    // The real and imaginary parts are set together at the given indices.
    return uWithVariableList(ullHandle, false, {lIndexes, lIndex1, lIndex2, lIndex3, lIndex4, lIndex5, lIndex6},
                             [=](CYXExecutor* p, const SYXIndexList& s) {
                                 return p->SetComplexArrayElementByHandle(ullHandle, dReal, dImag, s);
                             });
}

bool yxGetComplexArrayElementByHandle(unsigned long long ullHandle, double* pdReal, double* pdImag, long lIndexes,
                                      long lIndex1, long lIndex2, long lIndex3, long lIndex4, long lIndex5,
                                      long lIndex6)
{
    return uWithVariableList(ullHandle, false, {lIndexes, lIndex1, lIndex2, lIndex3, lIndex4, lIndex5, lIndex6},
                             [=](CYXExecutor* p, const SYXIndexList& s) {
                                 return p->GetComplexArrayElementByHandle(ullHandle, pdReal, pdImag, s);
                             });
}

bool yxGetBoolArrayElementByHandle(unsigned long long ullHandle, long lIndexes, long lIndex1, long lIndex2,
                                   long lIndex3, long lIndex4, long lIndex5, long lIndex6)
{
    return uWithVariableList(
        ullHandle, false, {lIndexes, lIndex1, lIndex2, lIndex3, lIndex4, lIndex5, lIndex6},
        [=](CYXExecutor* p, const SYXIndexList& s) { return p->GetBooleanArrayElementByHandle(ullHandle, s); });
}

bool yxSetBoolArrayElementByHandle(unsigned long long ullHandle, bool bValue, long lIndexes, long lIndex1,
                                   long lIndex2, long lIndex3, long lIndex4, long lIndex5, long lIndex6)
{
    return uWithVariableList(
        ullHandle, false, {lIndexes, lIndex1, lIndex2, lIndex3, lIndex4, lIndex5, lIndex6},
        [=](CYXExecutor* p, const SYXIndexList& s) { return p->SetBooleanArrayElementByHandle(ullHandle, bValue, s); });
}

char* yxGetStrArrayElementByHandle(unsigned long long ullHandle, long lIndexes, long lIndex1, long lIndex2,
                                   long lIndex3, long lIndex4, long lIndex5, long lIndex6)
{
    return uWithVariableList<char*>(
        ullHandle, nullptr, {lIndexes, lIndex1, lIndex2, lIndex3, lIndex4, lIndex5, lIndex6},
        [=](CYXExecutor* p, const SYXIndexList& s) { return p->GetStringArrayElementByHandle(ullHandle, s); });
}

bool yxSetStrArrayElementByHandle(unsigned long long ullHandle, const char* szText, long lIndexes, long lIndex1,
                                  long lIndex2, long lIndex3, long lIndex4, long lIndex5, long lIndex6)
{
    return uWithVariableList(
        ullHandle, false, {lIndexes, lIndex1, lIndex2, lIndex3, lIndex4, lIndex5, lIndex6},
        [=](CYXExecutor* p, const SYXIndexList& s) { return p->SetStringArrayElementByHandle(ullHandle, szText, s); });
}

char yxGetVarTypeByHandle(unsigned long long ullHandle)
{
    // 'X' when the primary context does not exist.
    return uWithVariable(ullHandle, 'X', [=](CYXExecutor* p) { return p->GetVariableTypeByHandle(ullHandle); });
}

bool yxIsVarHandle(unsigned long long ullHandle)
{
    // False either when the primary context is missing or when the handle names no variable; the
    // two cases cannot be told apart.
    return uWithVariable(ullHandle, false, [=](CYXExecutor* p) { return p->IsVariableHandle(ullHandle); });
}

bool yxIsArrayHandle(unsigned long long ullHandle)
{
    return uWithVariable(ullHandle, false, [=](CYXExecutor* p) { return p->IsArrayHandle(ullHandle); });
}

// User-defined operators ------------------------------------------------------------------
// Without a context each reports 0, as the executor does on success.

long yxDefineExpOp(char cScope, const char* szName, const char* szFix, const char* szReturnType,
                   const char* szParameters, const char* szPrecedenceToken, const char* szBody)
{
    // Returns the executor's code, where 0 means success, so a call that is not ready looks like a
    // success.
    return uWithContext(0L, [=](CYXExecutor* p) {
        return p->DefineOperator(cScope, szName, szFix, szReturnType, szParameters, szPrecedenceToken, szBody);
    });
}

long yxDefineExpOpStr(char cScope, const char* szName, const char* szBody)
{
    // The short overload takes only the name and the body.
    return uWithContext(0L, [=](CYXExecutor* p) { return p->DefineOperator(cScope, szName, szBody); });
}

long yxReadExpOp(char cScope, const char* szName, const char* szFix, const char* szReturnType,
                 const char* szParameters, const char* szPrecedenceToken, const char* szPath)
{
    // This variant takes a path and passes it on, together with the same operator description as
    // DefineExpOp.
    return uWithContext(0L, [=](CYXExecutor* p) {
        return p->ReadOperator(cScope, szName, szFix, szReturnType, szParameters, szPrecedenceToken, szPath);
    });
}

long yxReadExpOpStr(char cScope, const char* szName, const char* szPath)
{
    return uWithContext(0L, [=](CYXExecutor* p) { return p->ReadOperator(cScope, szName, szPath); });
}

long yxLinkCallbackOp(char cScope, const char* szName, const char* szFix, const char* szReturnType,
                      const char* szParameters, const char* szPrecedenceToken, long (*pCallback)(unsigned long long))
{
    return uWithContext(0L, [=](CYXExecutor* p) {
        // The host function is attached as the operator's body; it is given a handle that the
        // parameter functions below accept.
        return p->AttachOperator(cScope, szName, szFix, szReturnType, szParameters, szPrecedenceToken, pCallback);
    });
}

long yxDeleteOp(char cScope, const char* szName)
{
    // The deletion result is returned, or 0 when no context is available.
    return uWithContext(0L, [=](CYXExecutor* p) { return p->DeleteOperator(cScope, szName); });
}

// Callback parameters and result -------------------------------------------------------------

namespace
{
// Runs an accessor on the callback operator a handle names; the failure value
// when the handle names no object or an object of another class.
template <typename R, typename F>
R uWithCallback(unsigned long long ullHandle, R failure, F fAccessor)
{
    // No CYXCall is built: the lookup selects and holds no context, and this helper writes no
    // error for a bad handle.
    CYXLinkedObject* pObject = CYXLinkedObject::GetObject(ullHandle);
    // The class tag check keeps other object kinds behind valid handles out of the cast below.
    if (pObject == nullptr || !pObject->HasClassTag(kTagCYXCallbackOperator))
        return failure;
    // The cast follows the matched kTagCYXCallbackOperator tag.
    return fAccessor(static_cast<CYXCallbackOperator*>(pObject));
}
} // namespace

double yxGetNumParm(unsigned long long ullHandle, long lIndex)
{
    // For a bad handle the answer is 0.0, which looks the same as a real zero parameter.
    return uWithCallback(ullHandle, 0.0, [=](CYXCallbackOperator* p) { return YXU_GetNumericParameter(p, lIndex); });
}

double yxGetRealParm(unsigned long long ullHandle, long lIndex)
{
    return uWithCallback(ullHandle, 0.0, [=](CYXCallbackOperator* p) { return YXU_GetRealParameter(p, lIndex); });
}

double yxGetImagParm(unsigned long long ullHandle, long lIndex)
{
    return uWithCallback(ullHandle, 0.0,
                         [=](CYXCallbackOperator* p) { return YXU_GetImaginaryParameter(p, lIndex); });
}

bool yxGetBoolParm(unsigned long long ullHandle, long lIndex)
{
    return uWithCallback(ullHandle, false, [=](CYXCallbackOperator* p) { return YXU_GetBooleanParameter(p, lIndex); });
}

char* yxGetStrParm(unsigned long long ullHandle, long lIndex)
{
    // Without a CYXCall this text is not passed to KeepText; the pointer is whatever
    // YXU_GetStringParameter returns.
    return uWithCallback<char*>(ullHandle, nullptr,
                                [=](CYXCallbackOperator* p) { return YXU_GetStringParameter(p, lIndex); });
}

char yxGetParmType(unsigned long long ullHandle, long lIndex)
{
    // 'X' for a handle that is not a callback operator.
    return uWithCallback(ullHandle, 'X', [=](CYXCallbackOperator* p) { return YXU_GetParameterType(p, lIndex); });
}

char* yxGetParmSig(unsigned long long ullHandle)
{
    return uWithCallback<char*>(ullHandle, nullptr, [](CYXCallbackOperator* p) { return YXU_GetParameterSignature(p); });
}

long yxGetParmCount(unsigned long long ullHandle)
{
    // 0 for a bad handle, the same as for an operator that has no parameters.
    return uWithCallback(ullHandle, 0L, [](CYXCallbackOperator* p) { return YXU_GetParameterCount(p); });
}

long yxSetNumResult(unsigned long long ullHandle, double dValue)
{
    // Unlike the getters, the result setters report a bad handle as kErrNotFound, so the host can
    // tell that failure apart.
    return uWithCallback(ullHandle, static_cast<long>(kErrNotFound),
                         [=](CYXCallbackOperator* p) { return YXU_SetNumericResult(p, dValue); });
}

long yxSetRealResult(unsigned long long ullHandle, double dValue)
{
    return uWithCallback(ullHandle, static_cast<long>(kErrNotFound),
                         [=](CYXCallbackOperator* p) { return YXU_SetRealResult(p, dValue); });
}

long yxSetImagResult(unsigned long long ullHandle, double dValue)
{
    return uWithCallback(ullHandle, static_cast<long>(kErrNotFound),
                         [=](CYXCallbackOperator* p) { return YXU_SetImaginaryResult(p, dValue); });
}

long yxSetBoolResult(unsigned long long ullHandle, bool bValue)
{
    return uWithCallback(ullHandle, static_cast<long>(kErrNotFound),
                         [=](CYXCallbackOperator* p) { return YXU_SetBooleanResult(p, bValue); });
}

long yxSetStrResult(unsigned long long ullHandle, const char* szText)
{
    // The text is passed on as given to the callback operator's result.
    return uWithCallback(ullHandle, static_cast<long>(kErrNotFound),
                         [=](CYXCallbackOperator* p) { return YXU_SetStringResult(p, szText); });
}
