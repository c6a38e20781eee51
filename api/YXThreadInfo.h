#ifndef YXTHREADINFO_H
#define YXTHREADINFO_H

#include "YXContextIndex.h"
#include "YXExecutor.h"
#include "YXLinkedObject.h"

class CYXExpression;

// The twelve settings a thread record keeps for the contexts it creates, in
// the record's declaration order. Five shape parsing (implied multiplication,
// radix mark, quote mark, value of true, inverted array indices) and reach
// only contexts created later; the other seven are live.
struct SYXThreadSettings
{
    bool m_bAllowImpliedMult;
    char m_cRadixMark;
    char m_cQuoteMark;
    char m_cBooleanTrue;
    bool m_bInvertArrayIndices;
    char m_cNumberBase;
    char m_cAngleUnit;
    bool m_bAllowComplexResults;
    bool m_bForceComplexResults;
    char m_cCoordinateFormat;
    char m_cDefaultVariableScope;
    int m_iFormattedResultPrecisionLimit;
};

// The three kinds of context; each receives its own subset of the settings
// when it is created.
enum EYXContextKind
{
    kPrimaryContext,
    kPublicContext,
    kPrivateContext
};

// One calling thread's record: its current context, whether it holds that
// context's cooperative lock, the private contexts it owns (chained by their
// sibling links) and its settings. A record belongs to its thread: it is
// found through thread-local storage, read and written only by that thread,
// and freed when the thread ends (or, after a reset, on the thread's next
// call), together with its private contexts and any cooperative lock it held.
//
// The record keeps one use (CYXContextHold) on its current context and one on
// each private context, so none of them is freed while the record points to it.
class CYXThreadInfo : public CYXLinkedObject
{
public:
    // Capacity of each name buffer; a returned name has at most 127 characters.
    static constexpr int kNameBufferSize = 128;

    explicit CYXThreadInfo(unsigned long ulThreadID);
    // Drops the current context (giving back its cooperative lock) and every
    // private context, head first; a private context still used by a call is
    // freed when that call ends.
    ~CYXThreadInfo() override;

    // Makes the context current, giving back a lock held on the previous one
    // (unless the same context is asked for again with the lock, which keeps
    // it); with bLock waits for the context's cooperative lock. The record's
    // own settings stay as they are, so the getters report the context's
    // settings and new contexts still start from the record's. A null
    // context changes nothing and reports whether the record has a current
    // context. Fails (kErrContextGone, kErrContextBusy) when the context was
    // destroyed while waiting or cannot be held; the record is then unchanged
    // but for a lock it gave back.
    long SetExecutor(CYXExecutor* pExecutor, bool bLock);
    // Drops the current context (giving back its lock) and restores the
    // default settings.
    void ClearExecutor();
    // As ClearExecutor, but the record's use of the context it dropped (null
    // when none) goes to the caller.
    CYXExecutor* TakeExecutor();
    // Takes or gives back the current context's cooperative lock; each does
    // nothing when the record already holds (does not hold) it. kErrNotFound
    // without a context; kErrContextGone when it was destroyed while waiting.
    long LockExecutor();
    bool UnlockExecutor();

    // The record's private context of that name, created, configured and
    // initialised (with its handle) when absent; not made current. Null for a
    // null name or when memory runs out; nothing is then left.
    CYXExecutor* AddExecutor(const char* szName);
    // Unlinks the private context of that name (clearing the record first
    // when it is current); it is freed when its last user lets go.
    // kErrNotFound when there is none, kErrRefusedInCallback while a call of
    // this thread runs in it.
    long DropExecutor(const char* szName);
    // Exact, case-sensitive match on the whole name; a null name finds nothing.
    CYXExecutor* FindExecutor(const char* szName) const;
    bool IsExecutor(const CYXLinkedObject* pObject) const;

    // Gives a new context the settings its kind receives, in an order that
    // leaves a context both allowed and forced complex results forced only.
    // Every kind reads the record's own settings (the defaults, or what the
    // thread set while it had no context), never the current context's.
    void ConfigureNewExecutor(CYXExecutor* pExecutor, EYXContextKind eKind) const;

    // Getters report the current context's value, or the record's without one.
    bool GetAllowImpliedMult() const { return Pick(&CYXExecutor::m_bAllowImpliedMult, &SYXThreadSettings::m_bAllowImpliedMult); }
    char GetRadixMark() const { return Pick(&CYXExecutor::m_cRadixMark, &SYXThreadSettings::m_cRadixMark); }
    char GetQuoteMark() const { return Pick(&CYXExecutor::m_cQuoteMark, &SYXThreadSettings::m_cQuoteMark); }
    char GetBooleanTrue() const { return Pick(&CYXExecutor::m_cBooleanTrue, &SYXThreadSettings::m_cBooleanTrue); }
    bool GetInvertArrayIndices() const { return Pick(&CYXExecutor::m_bInvertArrayIndices, &SYXThreadSettings::m_bInvertArrayIndices); }
    char GetNumberBase() const { return Pick(&CYXExecutor::m_cNumberBase, &SYXThreadSettings::m_cNumberBase); }
    char GetAngleUnit() const { return Pick(&CYXExecutor::m_cAngleUnit, &SYXThreadSettings::m_cAngleUnit); }
    bool GetAllowComplexResults() const { return Pick(&CYXExecutor::m_bAllowComplexResults, &SYXThreadSettings::m_bAllowComplexResults); }
    bool GetForceComplexResults() const { return Pick(&CYXExecutor::m_bForceComplexResults, &SYXThreadSettings::m_bForceComplexResults); }
    char GetCoordinateFormat() const { return Pick(&CYXExecutor::m_cCoordinateFormat, &SYXThreadSettings::m_cCoordinateFormat); }
    char GetDefaultVariableScope() const { return Pick(&CYXExecutor::m_cDefaultVariableScope, &SYXThreadSettings::m_cDefaultVariableScope); }
    int GetFormattedResultPrecisionLimit() const { return Pick(&CYXExecutor::m_iFormattedResultPrecisionLimit, &SYXThreadSettings::m_iFormattedResultPrecisionLimit); }

    // Parse-time setters: refused while the record has a current context,
    // and for letters outside the setting's set; stored in the record only.
    void SetAllowImpliedMult(bool bValue);
    void SetRadixMark(char cValue);
    void SetQuoteMark(char cValue);
    void SetBooleanTrue(char cValue);
    void SetInvertArrayIndices(bool bValue);

    // Live setters: with a current context they change that context only,
    // whose own rules then apply; without one an accepted value is stored in
    // the record. A default scope other than C, G or L is ignored.
    void SetNumberBase(char cValue);
    void SetAngleUnit(char cValue);
    void SetAllowComplexResults(bool bValue);
    void SetForceComplexResults(bool bValue);
    void SetCoordinateFormat(char cValue);
    void SetDefaultVariableScope(char cValue);
    void SetFormattedResultPrecisionLimit(int iValue);

    // The record's stored settings (not the current context's).
    const SYXThreadSettings& GetStoredSettings() const { return m_sSettings; }

    unsigned long m_lThreadID;
    // The reset generation the record was made in (see uCurrentGeneration).
    long m_lGeneration;
    CYXExecutor* m_pExecutor;
    bool m_bExecutorLocked;
    CYXExecutor* m_pExecutorListHead;
    CYXExecutor* m_pExecutorListTail;
    // The private contexts by name.
    CYXContextIndex m_sExecutorIndex;
    SYXThreadSettings m_sSettings;
    // The answers of the two context-name functions, one buffer each, so
    // that threads never overwrite each other's names.
    char m_szCurrentContextName[kNameBufferSize];
    char m_szContextName[kNameBufferSize];

private:
    template <typename T>
    T Pick(T CYXExecutor::*pContextField, T SYXThreadSettings::*pRecordField) const
    {
        return m_pExecutor != nullptr ? m_pExecutor->*pContextField : m_sSettings.*pRecordField;
    }
    // Parse-time letter setter: stores the letter when no context is current
    // and the letter is one of the accepted ones.
    void StoreParseTimeLetter(char& cField, char cValue, const char* szAccepted);
    void UnlinkExecutor(CYXExecutor* pPrevious, CYXExecutor* pExecutor);
    static long CheckHeld(CYXExecutor* pExecutor);
};

// Process-wide state of the interface and the per-call hold ------------------
//
// Lock order (a thread only ever takes these downwards, so no two threads can
// wait for each other):
//   1. context holds (CYXContextHold), in the order the contexts were made
//      (CYXExecutor::m_lCreationRank): a thread that already holds contexts
//      waits without limit only for a context made later than every context
//      it holds; for any other one it waits at most kOutOfOrderWait and then
//      fails with kErrContextBusy.
//      Holding a context it already holds is immediate (re-entrant).
//   2. the cosmic hold (YXCosmicHold.h): runs of expressions that refer to
//      a cosmic variable and the calls on cosmic variables take it while
//      they hold their context. A thread that holds it waits for a context
//      it does not hold yet only for kOutOfOrderWait (kErrContextBusy).
//   3. the record-list lock (creation of the primary context), then the
//      context-list lock (public contexts, the default context); never
//      waited for while holding 4 or 5.
//   4. the handle-use lock: resolving a handle to an object and its context,
//      deleting kept expressions and freeing contexts.
//   5. the engine's own locks (shared tables, handle registry, data space).
// The cooperative lock (a context's semaphore) is waited for only by a thread
// that holds no context (nor the cosmic hold); inside a callback it is only
// tried.

// How long a thread waits, at most, for a context out of the order above.
constexpr long kOutOfOrderWaitMs = 50;

// A context a handle names an object of: the object's parent when that is a
// context (the rule for kept expressions).
CYXExecutor* uParentContextOf(CYXLinkedObject* pObject);

// One exported call. Every exported function that works in a context or a
// thread record creates one on entry and keeps it until it returns; the hold
// it takes covers every read and write of the context, including the result
// the function returns. Nothing is held when it is not ready (after
// yxUnloadYaxen, without memory for a record, or when the context is gone or
// busy); the function then returns its failure value.
class CYXCall
{
public:
    enum EYXNeed
    {
        kNeedNothing,     // neither record nor context: only the unloaded check
        kNeedRecordOnly,  // the caller's record; nothing is held (calls that may wait)
        kNeedRecord,      // the caller's record; its current context, when it has one, is held
        kNeedContext,     // the caller's record and current context (the default one when it has none)
        kNeedOutcome,     // as kNeedContext, for the calls that read the outcome of the thread's last
                          // call: the context that call left it in, gone or not (see uOutcomeExecutor)
    };
    // A variable named by its handle (see the constructor below).
    struct SYXVariableHandle
    {
        unsigned long long ullHandle;
    };

    // A record's current context that was destroyed meanwhile is dropped
    // first, as yxClearContext would.
    explicit CYXCall(EYXNeed eNeed, bool bReportFailure = true);
    // The object a handle names, when its class tag is szClassTag, and the
    // context pOwnerOf finds for it, held. A handle that names no such object
    // (or one whose context is gone) writes kErrNotFound to the last error of
    // the caller's current context when the caller has one; nothing else.
    // No record or context is made or selected for the caller.
    // bWithUse takes a use of the context at once (a call that returns a
    // text the context holds, see KeepText).
    CYXCall(unsigned long long ullHandle, const char (&szClassTag)[kYXClassTagSize],
            CYXExecutor* (*pOwnerOf)(CYXLinkedObject*) = uParentContextOf, bool bWithUse = false);
    // A call by variable handle: the primary context, which runs the
    // operation and receives its errors, and the context whose table holds
    // the variable, both held in the lock order. Not ready (nothing recorded)
    // while the primary context does not exist; no record or context is made
    // or selected for the caller. A variable whose context is gone is left
    // unheld, so the operation cannot reach it and fails with
    // kErrUndefinedVariable in the primary context.
    explicit CYXCall(SYXVariableHandle sVariable);
    ~CYXCall();
    CYXCall(const CYXCall&) = delete;
    CYXCall& operator=(const CYXCall&) = delete;

    explicit operator bool() const { return m_bReady; }
    CYXThreadInfo* Record() const { return m_pInfo; }
    CYXExecutor* Executor() const { return m_pExecutor; }
    CYXLinkedObject* Object() const { return m_pObject; }

    // Whether the calling thread is inside another exported call (a host
    // callback): the calls that would free what that call uses are refused.
    static bool IsNested();

    // For a call that returns a text held by a context it holds: the call
    // keeps a use of each context it holds until the thread's next exported
    // call, so the text outlives this call even when another thread (or a
    // callback) destroyed the context meanwhile. Null, with the id in the
    // caller's current context, when that cannot be had (kErrOutOfMemory, or
    // kErrContextGone for a context already being freed).
    char* KeepText(char* szText);

private:
    bool Enter(bool bReader);
    bool HoldOutcome();
    long Hold(CYXExecutor* pExecutor);
    long HoldWithUse(CYXExecutor* pExecutor, bool bAllowGone = false);
    long HoldHandleObject(unsigned long long ullHandle, const char (&szClassTag)[kYXClassTagSize],
                          CYXExecutor* (*pOwnerOf)(CYXLinkedObject*));
    long HoldHandleObjectAtOnce(unsigned long long ullHandle, const char (&szClassTag)[kYXClassTagSize],
                                CYXExecutor* (*pOwnerOf)(CYXLinkedObject*), bool bWithUse);
    long HoldVariable(unsigned long long ullHandle);

    bool m_bReady = false;
    bool m_bEntered = false;
    // An outcome reader: it gives back no kept use and is no run of its own.
    bool m_bReader = false;
    CYXThreadInfo* m_pInfo = nullptr;
    // The context the call's operation runs in (held).
    CYXExecutor* m_pExecutor = nullptr;
    CYXLinkedObject* m_pObject = nullptr;
    // A call on a cosmic variable by handle holds the cosmic hold.
    bool m_bCosmicHeld = false;
    // The uses of the held contexts go to the thread's kept uses (KeepText).
    bool m_bKeepUses = false;
    // The contexts held, in the order taken, each with a use unless taken
    // at once by handle (see HoldHandleObjectAtOnce); given back in the
    // reverse order.
    static constexpr int kMaxHeld = 2;
    CYXExecutor* m_apHeld[kMaxHeld] = {};
    bool m_abUse[kMaxHeld] = {};
    long m_alPreviousRank[kMaxHeld] = {};
    int m_iHeld = 0;
};

// yxEvalExpHndlToNum on a thread in no other exported call, while the
// expression's context can be had at once: a number program run by
// CYXExecutor::EvaluateNumberProgram, any other run by EvaluateToNumber, the
// context held as the per-call hold holds it. True, with the value, when the
// run was done here; false, with nothing held or recorded, when the call goes
// the usual way.
bool uEvaluateKeptNumber(unsigned long long ullHandle, double& dValue);

// Writes an error id to the last error of the caller's current context (the
// default context when it has none), when that context can be held.
void uReportError(long lError);
// Writes an error id to the last error of the caller's current context only
// when the caller already has one; makes no record and selects no context.
void uReportErrorToCurrent(long lError);

// The caller's record, made when absent; null after yxUnloadYaxen or without
// memory. A record left over from before a reset is replaced first, unless
// the thread is inside a call that still uses it.
CYXThreadInfo* uGetThreadInfo();
// With the caller's record: its current context, which it receives (the
// default context, the primary context being made first when there is none)
// when it has none or its context is gone. Null when there is none to be had.
CYXExecutor* uCurrentExecutor(CYXThreadInfo* pInfo);

// Drops one use of a context; the last use frees it (under the handle-use lock).
void uReleaseExecutor(CYXExecutor* pExecutor);
// Deletes a kept expression of a context the caller holds.
void uDeleteKeptExpression(CYXExecutor* pExecutor, CYXExpression* pExpression);

// The current reset generation; gone contexts are those of older ones.
long uCurrentGeneration();
bool uIsGone(const CYXExecutor* pExecutor);
// True after yxUnloadYaxen: every call fails at once.
bool uIsUnloaded();

// Contexts by name. Each returns the context with one use added for the
// caller (give it back with uReleaseExecutor), or null.
// "Yaxen", then the caller's private contexts (with a record), then the public ones.
CYXExecutor* uLookupExecutor(const CYXThreadInfo* pInfo, const char* szName);
// The public context of that name, made with the record's settings (and its
// handle) when absent. Null for a null or primary name, or when memory runs
// out; nothing is then left.
CYXExecutor* uCreatePublicExecutor(const CYXThreadInfo* pInfo, const char* szName);
// Unlinks a public context at once; it is freed when its last user lets go.
// Refused (kErrRefusedInCallback) while the caller holds it.
long uDropPublicExecutor(const char* szName);
bool uIsPublicExecutor(const CYXLinkedObject* pObject);
// Copies a public context's name (cut to the buffer); false when the object
// is not a public context.
bool uCopyPublicName(const CYXLinkedObject* pObject, char* szBuffer, int iSize);
bool uIsPrimaryExecutor(const CYXLinkedObject* pObject);
bool uIsPrimaryName(const char* szName);
// The primary context or a public one becomes the default context.
bool uSetDefaultExecutor(const char* szName);
void uResetDefaultExecutor();

// yxInitialize, yxReset and yxUnloadYaxen. Reset and unload are refused
// (false, kErrRefusedInCallback) inside a callback.
bool uInitializeInterface();
bool uResetInterface();
bool uUnloadInterface();

#endif
