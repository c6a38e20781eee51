#include "YXThreadInfo.h"

#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>
#if __has_include(<linux/membarrier.h>)
#include <linux/membarrier.h>
#define YX_HAVE_MEMBARRIER 1
#endif

#include <atomic>
#include <new>
#include <utility>

#include "YXAllocation.h"
#include "YXClassTags.h"
#include "YXCosmicHold.h"
#include "YXDatum.h"
#include "YXErrors.h"
#include "YXExpression.h"

namespace
{
// The default settings: those of a new record, of a record whose context is
// cleared, and of a new context (so a context that receives none of the
// record's settings starts from the same values).
constexpr SYXThreadSettings kDefaultSettings = {true, 'P', '2', 'C', false, 'D', 'D', false, false, 'R', 'L', 12};

// Accepted letters of each letter setting.
constexpr char kRadixMarks[] = "PC";
constexpr char kQuoteMarks[] = "12";
constexpr char kBooleanTrues[] = "CN";
constexpr char kNumberBases[] = "BODTH";
constexpr char kAngleUnits[] = "DGMR";
constexpr char kCoordinateFormats[] = "RP";
constexpr char kVariableScopes[] = "CGL";

bool IsOneOf(char cValue, const char* szAccepted)
{
    return cValue != '\0' && std::strchr(szAccepted, cValue) != nullptr;
}

// Which settings each kind of context receives at creation, in the order they
// are applied: the executor's allow setter clears its force flag, so force
// comes after allow (a record never has both flags set, see
// SetForceComplexResults).
struct SYXSettingRow
{
    void (*pApply)(CYXExecutor* pExecutor, const SYXThreadSettings& sSettings);
    bool bPrimary;
    bool bPublic;
    bool bPrivate;
};

const SYXSettingRow kNewContextSettings[] = {
    {[](CYXExecutor* p, const SYXThreadSettings& s) { p->SetAllowImpliedMult(s.m_bAllowImpliedMult); }, true, true, true},
    {[](CYXExecutor* p, const SYXThreadSettings& s) { p->SetRadixMark(s.m_cRadixMark); }, true, true, true},
    {[](CYXExecutor* p, const SYXThreadSettings& s) { p->SetQuoteMark(s.m_cQuoteMark); }, true, true, true},
    {[](CYXExecutor* p, const SYXThreadSettings& s) { p->SetBooleanTrue(s.m_cBooleanTrue); }, true, true, true},
    {[](CYXExecutor* p, const SYXThreadSettings& s) { p->SetInvertArrayIndices(s.m_bInvertArrayIndices); }, true, false, true},
    {[](CYXExecutor* p, const SYXThreadSettings& s) { p->SetNumberBase(s.m_cNumberBase); }, true, true, true},
    {[](CYXExecutor* p, const SYXThreadSettings& s) { p->SetAngleUnit(s.m_cAngleUnit); }, true, true, true},
    {[](CYXExecutor* p, const SYXThreadSettings& s) { p->SetCoordinateFormat(s.m_cCoordinateFormat); }, true, true, true},
    {[](CYXExecutor* p, const SYXThreadSettings& s) { p->SetAllowComplexResults(s.m_bAllowComplexResults); }, true, true, true},
    {[](CYXExecutor* p, const SYXThreadSettings& s) { p->SetForceComplexResults(s.m_bForceComplexResults); }, false, false, true},
    {[](CYXExecutor* p, const SYXThreadSettings& s) { p->SetDefaultVariableScope(s.m_cDefaultVariableScope); }, true, false, true},
    {[](CYXExecutor* p, const SYXThreadSettings& s) {
         p->SetFormattedResultPrecisionLimit(s.m_iFormattedResultPrecisionLimit);
     },
     false, false, true},
};

bool ReceivesSetting(const SYXSettingRow& sRow, EYXContextKind eKind)
{
    switch (eKind)
    {
    case kPrimaryContext:
        return sRow.bPrimary;
    case kPublicContext:
        return sRow.bPublic;
    default:
        return sRow.bPrivate;
    }
}

CYXExecutor* NextExecutor(CYXExecutor* pExecutor)
{
    return static_cast<CYXExecutor*>(pExecutor->GetNextObject());
}
} // namespace

// Holds and the lock order ----------------------------------------------------

namespace
{
// Highest rank among the contexts this thread holds; 0 while it holds none.
thread_local long tls_lHeldRank = 0;
// Exported calls of this thread in progress (more than one inside a callback).
thread_local int tls_iCallDepth = 0;

// Uses of contexts kept for the texts this thread's calls returned (see
// CYXCall::KeepText); its next call gives them back. The array grows, since
// calls nested in callbacks may each keep uses before any next call comes.
struct SYXKeptUses
{
    CYXExecutor** m_ppExecutors = nullptr;
    int m_iCount = 0;
    int m_iCapacity = 0;
    ~SYXKeptUses();
};
thread_local SYXKeptUses tls_sKeptUses;
// The count again, in a plain per-thread int that every call reads without
// the per-thread set-up check of the array above.
thread_local int tls_iKeptUses = 0;

// A gone current context that a call nested in a callback dropped from the
// record, with the record's use: an outer call of the thread may still run
// in it, and its outcome is read there (see uOutcomeExecutor). The thread's
// next call that is in no other call gives it back.
thread_local CYXExecutor* tls_pDropped = nullptr;
// The context the thread's last call (not an outcome reader) ran in; null
// after a call that ran in none or failed. Only compared, never followed.
thread_local const CYXExecutor* tls_pLastRun = nullptr;

// Frees a context nobody uses or holds any more.
void uFreeExecutor(CYXExecutor* pExecutor);
void uLeaveHold(CYXExecutor* pExecutor, long lPreviousRank);

// A context's place in the lock order: made later, ranked higher.
long RankOf(const CYXExecutor* pExecutor) { return pExecutor->m_lCreationRank; }

// Takes a context's hold in the lock order (see the header): without limit
// for a context ranked above all this thread holds, else (also while the
// thread holds the cosmic hold, which comes after every context) for a
// bounded time. A context found gone once held is let go again.
long uEnterHold(CYXExecutor* pExecutor, long& lPreviousRank, bool bAllowGone = false)
{
    const long lRank = RankOf(pExecutor);
    const bool bInOrder = lRank > tls_lHeldRank && !CYXCosmicHold::IsHeldByCaller();
    if (!pExecutor->m_sHold.Enter(bInOrder, kOutOfOrderWaitMs))
        return kErrContextBusy;
    lPreviousRank = tls_lHeldRank;
    if (bInOrder)
        tls_lHeldRank = lRank;
    if (!bAllowGone && uIsGone(pExecutor)) {
        uLeaveHold(pExecutor, lPreviousRank);
        return kErrContextGone;
    }
    return kNoError;
}

// Takes a context's hold only when that needs no wait (it is free, or this
// thread holds it already); the lock order is kept as by uEnterHold.
bool uTryEnterHold(CYXExecutor* pExecutor, long& lPreviousRank)
{
    if (!pExecutor->m_sHold.TryEnter())
        return false;
    lPreviousRank = tls_lHeldRank;
    const long lRank = RankOf(pExecutor);
    if (lRank > tls_lHeldRank && !CYXCosmicHold::IsHeldByCaller())
        tls_lHeldRank = lRank;
    return true;
}

// The last holder of a context that lost its last use meanwhile frees it.
void uLeaveHold(CYXExecutor* pExecutor, long lPreviousRank)
{
    tls_lHeldRank = lPreviousRank;
    if (pExecutor->m_sHold.Leave())
        uFreeExecutor(pExecutor);
}

// Holds a context for a scope.
class CYXHoldScope
{
public:
    CYXHoldScope() = default;
    ~CYXHoldScope()
    {
        if (m_pExecutor != nullptr)
            uLeaveHold(m_pExecutor, m_lPreviousRank);
    }
    CYXHoldScope(const CYXHoldScope&) = delete;
    CYXHoldScope& operator=(const CYXHoldScope&) = delete;

    long Enter(CYXExecutor* pExecutor, bool bAllowGone = false)
    {
        const long lError = uEnterHold(pExecutor, m_lPreviousRank, bAllowGone);
        if (lError == kNoError)
            m_pExecutor = pExecutor;
        return lError;
    }

private:
    CYXExecutor* m_pExecutor = nullptr;
    long m_lPreviousRank = 0;
};

// Marks a context gone and wakes the threads waiting for its cooperative
// lock; each waiter that wakes to a gone context passes the wake on.
void uRetireExecutor(CYXExecutor* pExecutor)
{
    pExecutor->m_sHold.Retire();
    pExecutor->ReleaseExecutor();
}

// Waits for a context's cooperative lock. A thread that holds a context only
// tries: waiting there could close a cycle with the lock's holder.
long uWaitCooperative(CYXExecutor* pExecutor)
{
    sem_t* pLock = &pExecutor->m_nExecutorLock;
    if (tls_lHeldRank > 0 || CYXCosmicHold::IsHeldByCaller()) {
        if (sem_trywait(pLock) != 0)
            return kErrContextBusy;
    } else {
        while (sem_wait(pLock) != 0 && errno == EINTR)
        {
        }
    }
    if (uIsGone(pExecutor))
    {
        sem_post(pLock);
        return kErrContextGone;
    }
    return kNoError;
}
} // namespace

CYXThreadInfo::CYXThreadInfo(unsigned long ulThreadID)
    : m_lThreadID(ulThreadID), m_lGeneration(uCurrentGeneration()), m_pExecutor(nullptr), m_bExecutorLocked(false),
      m_pExecutorListHead(nullptr), m_pExecutorListTail(nullptr), m_sSettings(kDefaultSettings)
{
    SetClassTag(kTagCYXThreadInfo);
    m_szCurrentContextName[0] = '\0';
    m_szContextName[0] = '\0';
}

CYXThreadInfo::~CYXThreadInfo()
{
    ClearExecutor();
    m_sExecutorIndex.Clear();
    while (m_pExecutorListHead != nullptr)
    {
        CYXExecutor* pExecutor = m_pExecutorListHead;
        m_pExecutorListHead = NextExecutor(pExecutor);
        pExecutor->SetPreviousObject(nullptr);
        pExecutor->SetNextObject(nullptr);
        pExecutor->m_sHold.Retire();
        uReleaseExecutor(pExecutor);
    }
    m_pExecutorListTail = nullptr;
}

long CYXThreadInfo::SetExecutor(CYXExecutor* pExecutor, bool bLock)
{
    if (pExecutor == nullptr)
        return m_pExecutor != nullptr ? kNoError : kErrNotFound;
    // Asking again for the context this record already holds locked keeps
    // the lock: giving it back and waiting again could lose it to another
    // thread, and the caller asked to hold it.
    const bool bKeepLock = bLock && m_bExecutorLocked && pExecutor == m_pExecutor;
    if (m_bExecutorLocked && !bKeepLock)
    {
        m_pExecutor->ReleaseExecutor();
        m_bExecutorLocked = false;
    }
    if (bLock && !bKeepLock)
        if (const long lError = uWaitCooperative(pExecutor))
            return lError;
    const long lError = CheckHeld(pExecutor);
    if (lError != kNoError)
    {
        if (bLock && !bKeepLock)
            pExecutor->ReleaseExecutor();
        return lError;
    }
    pExecutor->m_sHold.AddUse();
    CYXExecutor* pPrevious = m_pExecutor;
    m_pExecutor = pExecutor;
    m_bExecutorLocked = bLock;
    if (pPrevious != nullptr)
        uReleaseExecutor(pPrevious);
    return kNoError;
}

void CYXThreadInfo::ClearExecutor()
{
    if (CYXExecutor* pExecutor = TakeExecutor())
        uReleaseExecutor(pExecutor);
}

CYXExecutor* CYXThreadInfo::TakeExecutor()
{
    CYXExecutor* pExecutor = m_pExecutor;
    if (m_bExecutorLocked && pExecutor != nullptr)
        pExecutor->ReleaseExecutor();
    m_pExecutor = nullptr;
    m_bExecutorLocked = false;
    m_sSettings = kDefaultSettings;
    return pExecutor;
}

long CYXThreadInfo::LockExecutor()
{
    if (m_pExecutor == nullptr)
        return kErrNotFound;
    if (!m_bExecutorLocked)
    {
        if (const long lError = uWaitCooperative(m_pExecutor))
            return lError;
        m_bExecutorLocked = true;
    }
    return kNoError;
}

bool CYXThreadInfo::UnlockExecutor()
{
    if (m_pExecutor == nullptr)
        return false;
    if (m_bExecutorLocked)
    {
        m_pExecutor->ReleaseExecutor();
        m_bExecutorLocked = false;
    }
    return true;
}

CYXExecutor* CYXThreadInfo::AddExecutor(const char* szName)
{
    if (szName == nullptr)
        return nullptr;
    if (CYXExecutor* pFound = FindExecutor(szName))
        return pFound;
    if (!m_sExecutorIndex.MakeRoom())
        return nullptr;
    CYXExecutor* pExecutor = nullptr;
    try
    {
        pExecutor = new CYXExecutor();
    }
    catch (...)
    {
        return nullptr;
    }
    // A context without its name could be neither found nor destroyed.
    pExecutor->SetObjectName(szName);
    if (!pExecutor->HasObjectName()) {
        delete pExecutor;
        return nullptr;
    }
    pExecutor->m_sHold.SetGeneration(m_lGeneration);
    pExecutor->m_sHold.AddUse();
    pExecutor->SetPreviousObject(m_pExecutorListTail);
    pExecutor->SetNextObject(nullptr);
    if (m_pExecutorListTail != nullptr)
        m_pExecutorListTail->SetNextObject(pExecutor);
    else
        m_pExecutorListHead = pExecutor;
    m_pExecutorListTail = pExecutor;
    ConfigureNewExecutor(pExecutor, kPrivateContext);
    // A context that failed to initialise is unusable, and one without a
    // handle cannot be handed out: neither is kept.
    if (!pExecutor->Initialize() || pExecutor->GetObjectHandle() == 0) {
        UnlinkExecutor(static_cast<CYXExecutor*>(pExecutor->GetPreviousObject()), pExecutor);
        uReleaseExecutor(pExecutor);
        return nullptr;
    }
    m_sExecutorIndex.Add(pExecutor);
    return pExecutor;
}

// A context that a call of this thread is running in stays: freeing it
// would pull it from under that call.
long CYXThreadInfo::DropExecutor(const char* szName)
{
    CYXExecutor* p = FindExecutor(szName);
    if (p == nullptr)
        return kErrNotFound;
    if (p->m_sHold.IsHeldByCaller())
        return kErrRefusedInCallback;
    m_sExecutorIndex.Remove(p);
    UnlinkExecutor(static_cast<CYXExecutor*>(p->GetPreviousObject()), p);
    if (p == m_pExecutor)
        ClearExecutor();
    p->m_sHold.Retire();
    uReleaseExecutor(p);
    return kNoError;
}

void CYXThreadInfo::UnlinkExecutor(CYXExecutor* pPrevious, CYXExecutor* pExecutor)
{
    CYXExecutor* pNext = NextExecutor(pExecutor);
    if (pPrevious != nullptr)
        pPrevious->SetNextObject(pNext);
    else
        m_pExecutorListHead = pNext;
    if (pNext != nullptr)
        pNext->SetPreviousObject(pPrevious);
    else
        m_pExecutorListTail = pPrevious;
    pExecutor->SetPreviousObject(nullptr);
    pExecutor->SetNextObject(nullptr);
}

CYXExecutor* CYXThreadInfo::FindExecutor(const char* szName) const { return m_sExecutorIndex.Find(szName); }

bool CYXThreadInfo::IsExecutor(const CYXLinkedObject* pObject) const
{
    for (CYXExecutor* p = m_pExecutorListHead; p != nullptr; p = NextExecutor(p))
        if (p == pObject)
            return true;
    return false;
}

// Every kind reads the record's own settings, never the current context's:
// what one context was set to does not leak into the next one made.
void CYXThreadInfo::ConfigureNewExecutor(CYXExecutor* pExecutor, EYXContextKind eKind) const
{
    for (const SYXSettingRow& sRow : kNewContextSettings)
        if (ReceivesSetting(sRow, eKind))
            sRow.pApply(pExecutor, m_sSettings);
}

// Whether the context can be held now (it may have been destroyed meanwhile).
long CYXThreadInfo::CheckHeld(CYXExecutor* pExecutor)
{
    CYXHoldScope sHold;
    return sHold.Enter(pExecutor);
}

// Parse-time settings ---------------------------------------------------------

void CYXThreadInfo::StoreParseTimeLetter(char& cField, char cValue, const char* szAccepted)
{
    if (m_pExecutor == nullptr && IsOneOf(cValue, szAccepted))
        cField = cValue;
}

void CYXThreadInfo::SetAllowImpliedMult(bool bValue)
{
    if (m_pExecutor == nullptr)
        m_sSettings.m_bAllowImpliedMult = bValue;
}

void CYXThreadInfo::SetRadixMark(char cValue)
{
    StoreParseTimeLetter(m_sSettings.m_cRadixMark, cValue, kRadixMarks);
}

void CYXThreadInfo::SetQuoteMark(char cValue)
{
    StoreParseTimeLetter(m_sSettings.m_cQuoteMark, cValue, kQuoteMarks);
}

void CYXThreadInfo::SetBooleanTrue(char cValue)
{
    StoreParseTimeLetter(m_sSettings.m_cBooleanTrue, cValue, kBooleanTrues);
}

void CYXThreadInfo::SetInvertArrayIndices(bool bValue)
{
    if (m_pExecutor == nullptr)
        m_sSettings.m_bInvertArrayIndices = bValue;
}

// Live settings -----------------------------------------------------------------
// With a current context a setter changes that context only (whose own rules
// then apply); without one it stores an accepted value in the record, for the
// contexts the thread creates.

void CYXThreadInfo::SetNumberBase(char cValue)
{
    if (m_pExecutor != nullptr)
        m_pExecutor->SetNumberBase(cValue);
    else if (IsOneOf(cValue, kNumberBases))
        m_sSettings.m_cNumberBase = cValue;
}

void CYXThreadInfo::SetAngleUnit(char cValue)
{
    if (m_pExecutor != nullptr)
        m_pExecutor->SetAngleUnit(cValue);
    else if (IsOneOf(cValue, kAngleUnits))
        m_sSettings.m_cAngleUnit = cValue;
}

void CYXThreadInfo::SetCoordinateFormat(char cValue)
{
    if (m_pExecutor != nullptr)
        m_pExecutor->SetCoordinateFormat(cValue);
    else if (IsOneOf(cValue, kCoordinateFormats))
        m_sSettings.m_cCoordinateFormat = cValue;
}

// A letter other than C, G or L is ignored, as the other letter setters do;
// the context's own setter would take it as L.
void CYXThreadInfo::SetDefaultVariableScope(char cValue)
{
    if (!IsOneOf(cValue, kVariableScopes))
        return;
    if (m_pExecutor != nullptr)
        m_pExecutor->SetDefaultVariableScope(cValue);
    else
        m_sSettings.m_cDefaultVariableScope = cValue;
}

void CYXThreadInfo::SetFormattedResultPrecisionLimit(int iValue)
{
    if (m_pExecutor != nullptr)
        m_pExecutor->SetFormattedResultPrecisionLimit(iValue);
    else if (iValue >= 0)
        m_sSettings.m_iFormattedResultPrecisionLimit = iValue;
}

// Without a context the two flags follow a context's own rule, so the getters
// report what a new context takes: allowing switches forcing off, and forcing
// switches allowing off.
void CYXThreadInfo::SetAllowComplexResults(bool bValue)
{
    if (m_pExecutor != nullptr) {
        m_pExecutor->SetAllowComplexResults(bValue);
        return;
    }
    m_sSettings.m_bAllowComplexResults = bValue;
    m_sSettings.m_bForceComplexResults = false;
}

void CYXThreadInfo::SetForceComplexResults(bool bValue)
{
    if (m_pExecutor != nullptr) {
        m_pExecutor->SetForceComplexResults(bValue);
        return;
    }
    m_sSettings.m_bForceComplexResults = bValue;
    if (bValue)
        m_sSettings.m_bAllowComplexResults = false;
}

// Process-wide state of the interface ---------------------------------------------

namespace
{
constexpr char kPrimaryName[] = "Yaxen";

// Holds one of the interface mutexes for a scope.
class CYXMutexGuard
{
public:
    explicit CYXMutexGuard(pthread_mutex_t& nMutex) : m_nMutex(nMutex) { pthread_mutex_lock(&m_nMutex); }
    ~CYXMutexGuard() { pthread_mutex_unlock(&m_nMutex); }
    CYXMutexGuard(const CYXMutexGuard&) = delete;
    CYXMutexGuard& operator=(const CYXMutexGuard&) = delete;

private:
    pthread_mutex_t& m_nMutex;
};

// Guards the creation of the primary context and of the anchor object.
pthread_mutex_t nThreadListMutex = PTHREAD_MUTEX_INITIALIZER;
// Guards the public-context list and the choice of the default context.
pthread_mutex_t nExecutorListMutex = PTHREAD_MUTEX_INITIALIZER;
// Serialises the deletion of kept expressions and the freeing of contexts,
// and guards a handle lookup that found a deletion in progress.
pthread_mutex_t nHandleUseMutex = PTHREAD_MUTEX_INITIALIZER;

// Handle lookups without a lock. A thread resolving a handle to an object and
// its context marks itself as reading in its own mark; a thread about to
// delete a kept expression or free a context (holding nHandleUseMutex)
// announces it and waits until no mark is set. Both sides use sequentially
// consistent operations, so either the reader sees the announcement (and
// takes nHandleUseMutex instead) or the deleter sees the mark (and waits for
// the reader to finish). Marks are made once per thread, kept in a list that
// only grows, and reused when their thread has ended.
//
// Where the system can make every running thread of the process pass a full
// barrier (membarrier), the deleter does that after its announcement, and a
// reader's mark and check need no barrier of their own: the frequent side
// costs two plain memory accesses, the rare side a system call.
struct SYXReaderMark
{
    alignas(64) std::atomic<bool> m_bReading{false};
    std::atomic<bool> m_bOwned{true};
    SYXReaderMark* m_pNext = nullptr;
};
std::atomic<SYXReaderMark*> pReaderMarks{nullptr};
std::atomic<long> lDeletesAnnounced{0};

// Registered once when the library loads, before any thread calls in, so
// readers and deleters agree on the mode for the life of the process.
bool uRegisterProcessBarrier()
{
#if defined(__NR_membarrier) && defined(YX_HAVE_MEMBARRIER)
    return syscall(__NR_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) == 0;
#else
    return false;
#endif
}
const bool bProcessBarrier = uRegisterProcessBarrier();

void uProcessBarrier()
{
#if defined(__NR_membarrier) && defined(YX_HAVE_MEMBARRIER)
    if (bProcessBarrier)
        syscall(__NR_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0);
#endif
}

// Marks the caller as reading; true when no deletion is announced, so it may
// read. The caller clears the mark in either case.
bool uBeginReading(SYXReaderMark* pMark)
{
    if (bProcessBarrier) {
        pMark->m_bReading.store(true, std::memory_order_relaxed);
        std::atomic_signal_fence(std::memory_order_seq_cst);
        return lDeletesAnnounced.load(std::memory_order_relaxed) == 0;
    }
    pMark->m_bReading.store(true, std::memory_order_seq_cst);
    return lDeletesAnnounced.load(std::memory_order_seq_cst) == 0;
}

SYXReaderMark* uClaimReaderMark()
{
    for (SYXReaderMark* p = pReaderMarks.load(std::memory_order_acquire); p != nullptr; p = p->m_pNext) {
        bool bOwned = false;
        if (!p->m_bOwned.load(std::memory_order_relaxed) &&
            p->m_bOwned.compare_exchange_strong(bOwned, true, std::memory_order_acquire))
            return p;
    }
    SYXReaderMark* pMark = YXNew<SYXReaderMark>();
    if (pMark == nullptr)
        return nullptr;
    pMark->m_pNext = pReaderMarks.load(std::memory_order_relaxed);
    while (!pReaderMarks.compare_exchange_weak(pMark->m_pNext, pMark, std::memory_order_release,
                                               std::memory_order_relaxed)) {
    }
    return pMark;
}

// This thread's mark, given back for reuse when the thread ends.
struct SYXReaderSlot
{
    SYXReaderMark* m_pMark = nullptr;
    bool m_bTried = false;
    ~SYXReaderSlot()
    {
        if (m_pMark != nullptr)
            m_pMark->m_bOwned.store(false, std::memory_order_release);
    }
};
thread_local SYXReaderSlot tls_sReaderSlot;
// The same mark once claimed, in a plain per-thread pointer, which is read
// without the per-thread setup check of the slot above.
thread_local SYXReaderMark* tls_pReaderMark = nullptr;

SYXReaderMark* uClaimThreadReaderMark()
{
    if (!tls_sReaderSlot.m_bTried) {
        tls_sReaderSlot.m_bTried = true;
        tls_sReaderSlot.m_pMark = uClaimReaderMark();
        tls_pReaderMark = tls_sReaderSlot.m_pMark;
    }
    return tls_sReaderSlot.m_pMark;
}

inline SYXReaderMark* uReaderMark()
{
    SYXReaderMark* pMark = tls_pReaderMark;
    return pMark != nullptr ? pMark : uClaimThreadReaderMark();
}

// A deletion of a kept expression or a context, under nHandleUseMutex: it
// begins only once no lock-free handle lookup is reading.
class CYXHandleDeletion
{
public:
    CYXHandleDeletion() : m_sGuard(nHandleUseMutex)
    {
        lDeletesAnnounced.fetch_add(1, std::memory_order_seq_cst);
        uProcessBarrier();
        for (SYXReaderMark* p = pReaderMarks.load(std::memory_order_acquire); p != nullptr; p = p->m_pNext)
            while (p->m_bReading.load(std::memory_order_seq_cst))
                sched_yield();
    }
    ~CYXHandleDeletion() { lDeletesAnnounced.fetch_sub(1, std::memory_order_release); }
    CYXHandleDeletion(const CYXHandleDeletion&) = delete;
    CYXHandleDeletion& operator=(const CYXHandleDeletion&) = delete;

private:
    CYXMutexGuard m_sGuard;
};

// Public contexts, chained by their sibling links; the list keeps one use of each.
CYXExecutor* pExecutorListHead = nullptr;
CYXExecutor* pExecutorListTail = nullptr;
// The public contexts by name, under the context-list lock.
CYXContextIndex sPublicIndex;
// The interface keeps one use of the primary context until it unloads.
std::atomic<CYXExecutor*> pPrimaryExecutor{nullptr};
// The primary context or a public one; changed under the context-list lock.
std::atomic<CYXExecutor*> pDefaultExecutor{nullptr};
// Keeps the live linked-object count above 0, so the handle registry and the
// data space live (so a handle never comes to name another object) until the
// interface unloads.
CYXLinkedObject* pYaxenPrimaryObject = nullptr;
std::atomic<bool> bInitialized{false};
std::atomic<bool> bUnloaded{false};
std::atomic<long> lResetGeneration{0};

// The calling thread's record; freed with the thread.
struct SYXThreadSlot
{
    CYXThreadInfo* m_pInfo = nullptr;
    ~SYXThreadSlot()
    {
        delete m_pInfo;
        m_pInfo = nullptr;
    }
};
thread_local SYXThreadSlot tls_sThreadSlot;

// A new engine object, or null when it cannot be made.
template <typename T, typename... Args>
T* uNew(Args... args)
{
    try
    {
        return new T(args...);
    }
    catch (...)
    {
        return nullptr;
    }
}

CYXExecutor* uNextExecutor(CYXExecutor* pExecutor)
{
    return static_cast<CYXExecutor*>(pExecutor->GetNextObject());
}

// The public context of that name; the caller holds the context-list lock.
CYXExecutor* uFindPublicHeld(const char* szName) { return sPublicIndex.Find(szName); }

void uUnlinkPublicHeld(CYXExecutor* pExecutor)
{
    sPublicIndex.Remove(pExecutor);
    CYXExecutor* pPrevious = static_cast<CYXExecutor*>(pExecutor->GetPreviousObject());
    CYXExecutor* pNext = uNextExecutor(pExecutor);
    if (pPrevious != nullptr)
        pPrevious->SetNextObject(pNext);
    else
        pExecutorListHead = pNext;
    if (pNext != nullptr)
        pNext->SetPreviousObject(pPrevious);
    else
        pExecutorListTail = pPrevious;
    pExecutor->SetPreviousObject(nullptr);
    pExecutor->SetNextObject(nullptr);
}

CYXExecutor* uWithUse(CYXExecutor* pExecutor)
{
    if (pExecutor != nullptr)
        pExecutor->m_sHold.AddUse();
    return pExecutor;
}

// Makes, names, configures and initialises the primary context once; it
// becomes the default unless the host chose one. Runs under the record-list
// lock, so threads whose first calls meet get one primary context.
void uCreatePrimaryExecutor(const CYXThreadInfo* pInfo)
{
    CYXMutexGuard sGuard(nThreadListMutex);
    if (pPrimaryExecutor.load() != nullptr || bUnloaded.load())
        return;
    CYXExecutor* pExecutor = uNew<CYXExecutor>();
    if (pExecutor == nullptr)
        return;
    pExecutor->SetObjectName(kPrimaryName);
    pInfo->ConfigureNewExecutor(pExecutor, kPrimaryContext);
    if (!pExecutor->HasObjectName() || !pExecutor->Initialize()) {
        delete pExecutor;
        return;
    }
    pExecutor->m_sHold.AddUse();
    CYXMutexGuard sListGuard(nExecutorListMutex);
    pPrimaryExecutor.store(pExecutor);
    CYXExecutor* pNone = nullptr;
    pDefaultExecutor.compare_exchange_strong(pNone, pExecutor);
}

// The default context with one use for the caller; the primary context is
// made first when it does not exist.
CYXExecutor* uAcquireDefaultExecutor(const CYXThreadInfo* pInfo)
{
    if (pPrimaryExecutor.load() == nullptr)
        uCreatePrimaryExecutor(pInfo);
    CYXMutexGuard sGuard(nExecutorListMutex);
    return uWithUse(pDefaultExecutor.load());
}

// The primary context with one use for the caller; null while it does not
// exist (it is never made here).
CYXExecutor* uUsePrimaryExecutor()
{
    CYXMutexGuard sGuard(nExecutorListMutex);
    return uWithUse(pPrimaryExecutor.load());
}

// How often a call takes up a context again when the one it found was
// destroyed before it could hold it.
constexpr int kTakeUpTries = 4;

// Drops the record's current context when it is gone. A call nested in a
// callback keeps the record's use of it for the outer call that may still run
// there (see tls_pDropped), in place of one kept before.
void uDropGoneExecutor(CYXThreadInfo* pInfo)
{
    if (pInfo->m_pExecutor == nullptr || !uIsGone(pInfo->m_pExecutor))
        return;
    CYXExecutor* pGone = pInfo->TakeExecutor();
    if (tls_iCallDepth > 1) {
        // The thread's kept uses give it back at the latest when the thread ends.
        static_cast<void>(&tls_sKeptUses);
        std::swap(pGone, tls_pDropped);
    }
    if (pGone != nullptr)
        uReleaseExecutor(pGone);
}

// Empties the public list (under its lock) and starts a new generation, which
// leaves every record and private context of the old one gone; then lets go
// of the public contexts and of the caller's own record.
void uResetHeld()
{
    CYXExecutor* pHead = nullptr;
    {
        CYXMutexGuard sGuard(nExecutorListMutex);
        pHead = pExecutorListHead;
        pExecutorListHead = pExecutorListTail = nullptr;
        sPublicIndex.Clear();
        pDefaultExecutor.store(pPrimaryExecutor.load());
        lResetGeneration.fetch_add(1);
    }
    while (pHead != nullptr)
    {
        CYXExecutor* pExecutor = pHead;
        pHead = uNextExecutor(pExecutor);
        pExecutor->SetPreviousObject(nullptr);
        pExecutor->SetNextObject(nullptr);
        uRetireExecutor(pExecutor);
        uReleaseExecutor(pExecutor);
    }
    delete tls_sThreadSlot.m_pInfo;
    tls_sThreadSlot.m_pInfo = nullptr;
}
} // namespace

long uCurrentGeneration()
{
    return lResetGeneration.load(std::memory_order_acquire);
}

bool uIsGone(const CYXExecutor* pExecutor)
{
    return pExecutor->m_sHold.IsGone(uCurrentGeneration());
}

bool uIsUnloaded()
{
    return bUnloaded.load(std::memory_order_acquire);
}

// A context whose last use goes while a call holds it without a use of its
// own is freed by that call when it lets go (see uLeaveHold).
void uReleaseExecutor(CYXExecutor* pExecutor)
{
    if (pExecutor->m_sHold.DropUse() && pExecutor->m_sHold.TakeForFree())
        uFreeExecutor(pExecutor);
}

namespace {
void uFreeExecutor(CYXExecutor* pExecutor)
{
    CYXHandleDeletion sDeletion;
    delete pExecutor;
}

// Room for iMore kept uses; false when memory runs out.
bool uMakeRoomForKeptUses(int iMore)
{
    SYXKeptUses& sKept = tls_sKeptUses;
    if (sKept.m_iCount + iMore <= sKept.m_iCapacity)
        return true;
    const int iCapacity = sKept.m_iCapacity == 0 ? 4 : 2 * sKept.m_iCapacity;
    void* pBlock = YXRealloc(sKept.m_ppExecutors, static_cast<size_t>(iCapacity) * sizeof(CYXExecutor*));
    if (pBlock == nullptr)
        return false;
    sKept.m_ppExecutors = static_cast<CYXExecutor**>(pBlock);
    sKept.m_iCapacity = iCapacity;
    return true;
}

// The caller made room for it first. A context kept already keeps one use
// only, so outcome readers, which give nothing back, do not pile them up.
void uKeepUse(CYXExecutor* pExecutor)
{
    SYXKeptUses& sKept = tls_sKeptUses;
    for (int i = 0; i < sKept.m_iCount; ++i)
        if (sKept.m_ppExecutors[i] == pExecutor) {
            uReleaseExecutor(pExecutor);
            return;
        }
    sKept.m_ppExecutors[sKept.m_iCount++] = pExecutor;
    tls_iKeptUses = sKept.m_iCount;
}

// Gives back a gone context kept for an outer call (see uDropGoneExecutor).
void uGiveBackDropped()
{
    CYXExecutor* pDropped = tls_pDropped;
    tls_pDropped = nullptr;
    if (pDropped != nullptr)
        uReleaseExecutor(pDropped);
}

// Gives back the uses kept for the texts of the thread's earlier calls; the
// last use of a context destroyed meanwhile frees it.
void uGiveBackKeptUses()
{
    SYXKeptUses& sKept = tls_sKeptUses;
    while (sKept.m_iCount > 0) {
        CYXExecutor* pExecutor = sKept.m_ppExecutors[--sKept.m_iCount];
        tls_iKeptUses = sKept.m_iCount;
        uReleaseExecutor(pExecutor);
    }
}

SYXKeptUses::~SYXKeptUses()
{
    uGiveBackKeptUses();
    uGiveBackDropped();
    std::free(m_ppExecutors);
}
}  // namespace

void uDeleteKeptExpression(CYXExecutor* pExecutor, CYXExpression* pExpression)
{
    CYXHandleDeletion sDeletion;
    pExecutor->DeleteExpression(pExpression);
}

CYXExecutor* uParentContextOf(CYXLinkedObject* pObject)
{
    CYXLinkedObject* pParent = pObject->GetParentObject();
    return pParent != nullptr && pParent->HasClassTag(kTagCYXExecutor) ? static_cast<CYXExecutor*>(pParent)
                                                                         : nullptr;
}

CYXThreadInfo* uGetThreadInfo()
{
    if (uIsUnloaded())
        return nullptr;
    CYXThreadInfo*& pInfo = tls_sThreadSlot.m_pInfo;
    // A record of an older generation was reset: it is replaced, unless an
    // outer call of this thread still works with it.
    if (pInfo != nullptr && pInfo->m_lGeneration != uCurrentGeneration() && tls_iCallDepth <= 1)
    {
        delete pInfo;
        pInfo = nullptr;
    }
    if (pInfo != nullptr)
        return pInfo;
    static_assert(sizeof(pthread_t) <= sizeof(unsigned long), "thread ids fit an unsigned long");
    pInfo = uNew<CYXThreadInfo>(static_cast<unsigned long>(pthread_self()));
    return pInfo;
}

// The default context can be destroyed between being found and being taken
// up; by then it is no longer the default, so the next try finds the one that
// replaced it. The last try takes the primary context, which only unloading
// destroys.
CYXExecutor* uCurrentExecutor(CYXThreadInfo* pInfo)
{
    uDropGoneExecutor(pInfo);
    for (int iTry = 1; pInfo->m_pExecutor == nullptr && iTry <= kTakeUpTries; ++iTry) {
        CYXExecutor* pContext = iTry < kTakeUpTries ? uAcquireDefaultExecutor(pInfo) : uUsePrimaryExecutor();
        if (pContext == nullptr)
            return nullptr;
        pInfo->SetExecutor(pContext, false);
        uReleaseExecutor(pContext);
    }
    return pInfo->m_pExecutor;
}

// The per-call hold -----------------------------------------------------------------

bool CYXCall::IsNested()
{
    return tls_iCallDepth > 0;
}

// Every context held is kept, since the text may lie in any of them (a
// variable's context, the context of the call).
char* CYXCall::KeepText(char* szText)
{
    if (szText == nullptr || m_iHeld == 0)
        return szText;
    long lError = uMakeRoomForKeptUses(m_iHeld) ? kNoError : kErrOutOfMemory;
    for (int i = 0; i < m_iHeld && lError == kNoError; ++i)
        if (!m_abUse[i]) {
            m_abUse[i] = m_apHeld[i]->m_sHold.TryAddUse();
            if (!m_abUse[i])
                lError = kErrContextGone;
        }
    if (lError != kNoError) {
        uReportErrorToCurrent(lError);
        return nullptr;
    }
    m_bKeepUses = true;
    return szText;
}

// An outcome reader gives nothing back, so the texts of the thread's last
// call stay valid across it.
// Inline in the constructors, which then find the thread's locals once.
[[gnu::always_inline]] inline bool CYXCall::Enter(bool bReader)
{
    if (!bReader) {
        if (tls_iKeptUses != 0)
            uGiveBackKeptUses();
        if (tls_pDropped != nullptr && tls_iCallDepth == 0)
            uGiveBackDropped();
        tls_pLastRun = nullptr;
    }
    if (uIsUnloaded())
        return false;
    ++tls_iCallDepth;
    m_bEntered = true;
    m_bReader = bReader;
    return true;
}

namespace {
// Where the outcome readers read: the gone context a nested call dropped,
// when the thread's last call ran in it (the callback's by-name calls went
// to the default context meanwhile); else the record's current context, gone
// or not, which the record keeps alive, but a gone one only when the last
// call ran or reported there (a later call by handle ran elsewhere). Null
// when the record has none, or for a gone one the last call did not use: the
// readers then drop it and read the default context, as other calls do.
CYXExecutor* uOutcomeExecutor(const CYXThreadInfo* pInfo)
{
    if (tls_pDropped != nullptr && tls_pLastRun == tls_pDropped)
        return tls_pDropped;
    CYXExecutor* pCurrent = pInfo != nullptr ? pInfo->m_pExecutor : nullptr;
    if (pCurrent != nullptr && tls_pLastRun != pCurrent && uIsGone(pCurrent))
        return nullptr;
    return pCurrent;
}
}  // namespace

// The context the readers read is held even when it is gone, and the record
// is taken as it is, also one a reset left behind: neither is dropped before
// the thread's next call that is not a reader.
bool CYXCall::HoldOutcome()
{
    CYXThreadInfo* pInfo = tls_sThreadSlot.m_pInfo;
    CYXExecutor* pExecutor = uOutcomeExecutor(pInfo);
    if (pExecutor == nullptr)
        return false;
    m_pInfo = pInfo;
    pExecutor->m_sHold.AddUse();
    if (HoldWithUse(pExecutor, true) == kNoError) {
        m_pExecutor = pExecutor;
        m_bReady = true;
    }
    return true;
}

CYXCall::CYXCall(EYXNeed eNeed, bool bReportFailure)
{
    if (!Enter(eNeed == kNeedOutcome))
        return;
    if (eNeed == kNeedNothing)
    {
        m_bReady = true;
        return;
    }
    if (eNeed == kNeedOutcome) {
        if (HoldOutcome())
            return;
        eNeed = kNeedContext;
    }
    m_pInfo = uGetThreadInfo();
    if (m_pInfo == nullptr)
        return;
    uDropGoneExecutor(m_pInfo);
    if (eNeed == kNeedRecordOnly)
    {
        m_bReady = true;
        return;
    }
    CYXExecutor* pExecutor = eNeed == kNeedContext ? uCurrentExecutor(m_pInfo) : m_pInfo->m_pExecutor;
    if (pExecutor == nullptr)
    {
        m_bReady = eNeed == kNeedRecord;
        return;
    }
    long lError = Hold(pExecutor);
    // The current context was destroyed before this call could hold it: the
    // call goes on without it (kNeedRecord) or in the default context, as
    // the next call would.
    for (int iTry = 1; lError == kErrContextGone && iTry <= kTakeUpTries; ++iTry) {
        uDropGoneExecutor(m_pInfo);
        if (eNeed == kNeedRecord) {
            m_bReady = true;
            return;
        }
        pExecutor = uCurrentExecutor(m_pInfo);
        lError = pExecutor != nullptr ? Hold(pExecutor) : kErrContextGone;
    }
    if (lError == kNoError)
        m_pExecutor = pExecutor;
    m_bReady = lError == kNoError;
    if (!m_bReady && bReportFailure)
        uReportError(lError);
}

CYXCall::CYXCall(unsigned long long ullHandle, const char (&szClassTag)[kYXClassTagSize],
                 CYXExecutor* (*pOwnerOf)(CYXLinkedObject*), bool bWithUse)
{
    if (!Enter(false))
        return;
    long lError = HoldHandleObjectAtOnce(ullHandle, szClassTag, pOwnerOf, bWithUse);
    if (lError == kErrContextBusy)
        lError = HoldHandleObject(ullHandle, szClassTag, pOwnerOf);
    m_bReady = lError == kNoError;
    if (!m_bReady)
        uReportErrorToCurrent(lError);
}

CYXCall::CYXCall(SYXVariableHandle sVariable)
{
    if (!Enter(false))
        return;
    const long lError = HoldVariable(sVariable.ullHandle);
    m_bReady = lError == kNoError;
    if (!m_bReady && m_pExecutor != nullptr)
        m_pExecutor->SetLastError(lError);
}

CYXCall::~CYXCall()
{
    if (m_bCosmicHeld)
        CYXCosmicHold::Leave();
    while (m_iHeld > 0) {
        --m_iHeld;
        uLeaveHold(m_apHeld[m_iHeld], m_alPreviousRank[m_iHeld]);
        if (!m_abUse[m_iHeld])
            continue;
        if (m_bKeepUses)
            uKeepUse(m_apHeld[m_iHeld]);
        else
            uReleaseExecutor(m_apHeld[m_iHeld]);
    }
    if (m_bEntered) {
        if (!m_bReader)
            if (m_bReady)                    // else Enter's null, or where the failure was reported
                tls_pLastRun = m_pExecutor;  // only compared, never followed
        --tls_iCallDepth;
    }
}

// The call keeps a use of its own, so the context outlives the call even when
// a nested call drops the record's use of it.
long CYXCall::Hold(CYXExecutor* pExecutor)
{
    pExecutor->m_sHold.AddUse();
    return HoldWithUse(pExecutor);
}

// Holds a context the caller already took a use of for this call; on failure
// the use is given back.
long CYXCall::HoldWithUse(CYXExecutor* pExecutor, bool bAllowGone)
{
    const long lError =
        m_iHeld < kMaxHeld ? uEnterHold(pExecutor, m_alPreviousRank[m_iHeld], bAllowGone) : kErrContextBusy;
    if (lError != kNoError)
    {
        uReleaseExecutor(pExecutor);
        return lError;
    }
    m_abUse[m_iHeld] = true;
    m_apHeld[m_iHeld++] = pExecutor;
    return kNoError;
}

// The object and its context, with a use of the context, or null. The
// caller reads without deletions (see SYXReaderMark) or holds nHandleUseMutex.
static CYXExecutor* uFindHandleContext(unsigned long long ullHandle, const char (&szClassTag)[kYXClassTagSize],
                                       CYXExecutor* (*pOwnerOf)(CYXLinkedObject*), CYXLinkedObject*& pObject)
{
    pObject = CYXLinkedObject::GetObject(ullHandle);
    CYXExecutor* pExecutor = nullptr;
    if (pObject != nullptr && pObject->HasClassTag(szClassTag))
        pExecutor = pOwnerOf(pObject);
    if (pExecutor == nullptr || uIsGone(pExecutor) || !pExecutor->m_sHold.TryAddUse())
        return nullptr;
    return pExecutor;
}

// Runs fRead, a lookup of handles and of the objects and contexts they name,
// while no kept expression or context can be freed: without a lock while no
// deletion is under way, under the handle-use lock otherwise.
template <typename F>
static void uReadHandles(F fRead)
{
    if (SYXReaderMark* pMark = uReaderMark()) {
        const bool bClear = uBeginReading(pMark);
        if (bClear)
            fRead();
        pMark->m_bReading.store(false, std::memory_order_release);
        if (bClear)
            return;
    }
    CYXMutexGuard sGuard(nHandleUseMutex);
    fRead();
}

// The common case: no deletion under way and the context free (or already
// held by this thread). The handle is resolved once and the context's hold
// taken while the lookup still counts as reading, so the object cannot be
// deleted in between (a deletion holds the context and waits for readers),
// and the call holds the context without taking a use of it: the context
// cannot be freed while held (see CYXContextHold::TakeForFree). Anything
// else goes the way of HoldHandleObject below. kNoError or kErrNotFound when
// settled here, kErrContextBusy when not.
long CYXCall::HoldHandleObjectAtOnce(unsigned long long ullHandle, const char (&szClassTag)[kYXClassTagSize],
                                     CYXExecutor* (*pOwnerOf)(CYXLinkedObject*), bool bWithUse)
{
    SYXReaderMark* pMark = uReaderMark();
    if (pMark == nullptr || m_iHeld == kMaxHeld)
        return kErrContextBusy;
    long lError = kErrContextBusy;
    CYXLinkedObject* pObject = nullptr;
    CYXExecutor* pExecutor = nullptr;
    if (uBeginReading(pMark)) {
        pObject = CYXLinkedObject::GetObject(ullHandle);
        if (pObject != nullptr && pObject->HasClassTag(szClassTag))
            pExecutor = pOwnerOf(pObject);
        if (pExecutor == nullptr || uIsGone(pExecutor))
            lError = kErrNotFound;
        else if (uTryEnterHold(pExecutor, m_alPreviousRank[m_iHeld]))
            lError = kNoError;
    }
    pMark->m_bReading.store(false, std::memory_order_release);
    if (lError != kNoError)
        return lError;
    // A context not gone has a use of its owner, so a use can be added; one
    // whose last use went meanwhile is freed when this call lets go of it.
    m_abUse[m_iHeld] = bWithUse && pExecutor->m_sHold.TryAddUse();
    m_apHeld[m_iHeld++] = pExecutor;
    m_pExecutor = pExecutor;
    if (uIsGone(pExecutor) || (bWithUse && !m_abUse[m_iHeld - 1]))
        return kErrNotFound;
    m_pObject = pObject;
    return kNoError;
}

// HoldHandleObjectAtOnce, the operation and the per-call hold's release in
// one, for a thread in no other call: entered, with the rank of the context
// held, as a call is. A context biased to this thread (see CYXContextHold)
// is entered without its word for a number program; the bias is entered
// while the lookup still counts as reading, so neither the context nor the
// expression can be freed before a thread that ends the bias waits for the
// run. Any other run takes the word (a biased thread while it is still
// inside, so the context stays) and goes the usual way under it. A thread
// that took the word biases the context to itself where all threads can be
// made to pass a barrier.
bool uEvaluateKeptNumber(unsigned long long ullHandle, double& dValue)
{
    SYXReaderMark* pMark = tls_pReaderMark;
    if (tls_iCallDepth != 0 || pMark == nullptr || uIsUnloaded())
        return false;
    if (tls_pDropped != nullptr)
        uGiveBackDropped();
    CYXExpression* pExpression = nullptr;
    CYXExecutor* pExecutor = nullptr;
    bool bBiased = false;
    if (uBeginReading(pMark)) {
        CYXLinkedObject* pObject = CYXLinkedObject::GetObject(ullHandle);
        if (pObject != nullptr && pObject->HasClassTag(kTagCYXExpression)) {
            pExpression = static_cast<CYXExpression*>(pObject);
            pExecutor = uParentContextOf(pObject);
        }
        if (pExecutor != nullptr && !uIsGone(pExecutor)) {
            bBiased = pExecutor->m_sHold.EnterBiased();
            if (!bBiased && !pExecutor->m_sHold.TryEnter())
                pExecutor = nullptr;
        } else {
            pExecutor = nullptr;
        }
    }
    pMark->m_bReading.store(false, std::memory_order_release);
    if (pExecutor == nullptr)
        return false;
    if (bBiased) {
        if (!uIsGone(pExecutor) && pExecutor->EvaluateNumberProgram(pExpression, dValue)) {
            pExecutor->m_sHold.LeaveBiased();
            tls_pLastRun = pExecutor;
            return true;
        }
        const bool bHeld = pExecutor->m_sHold.TryEnter();
        pExecutor->m_sHold.LeaveBiased();
        if (!bHeld)
            return false;
    }
    ++tls_iCallDepth;
    const long lPreviousRank = tls_lHeldRank;
    tls_lHeldRank = RankOf(pExecutor);
    const bool bDone = !uIsGone(pExecutor);
    if (bDone) {
        if (!pExecutor->EvaluateNumberProgram(pExpression, dValue))
            dValue = pExecutor->EvaluateToNumber(pExpression);
        if (bProcessBarrier)
            pExecutor->m_sHold.Bias();
        tls_pLastRun = pExecutor;
    }
    uLeaveHold(pExecutor, lPreviousRank);
    --tls_iCallDepth;
    return bDone;
}

// The way of a call not settled at once (see HoldHandleObjectAtOnce). Once
// the context is held, the handle is resolved again, since another call in
// that context may have deleted the object in between.
long CYXCall::HoldHandleObject(unsigned long long ullHandle, const char (&szClassTag)[kYXClassTagSize],
                               CYXExecutor* (*pOwnerOf)(CYXLinkedObject*))
{
    CYXLinkedObject* pObject = nullptr;
    CYXExecutor* pExecutor = nullptr;
    uReadHandles([&] { pExecutor = uFindHandleContext(ullHandle, szClassTag, pOwnerOf, pObject); });
    if (pExecutor == nullptr)
        return kErrNotFound;
    const long lError = HoldWithUse(pExecutor);
    if (lError != kNoError)
        return lError == kErrContextGone ? kErrNotFound : lError;
    m_pExecutor = pExecutor;
    if (CYXLinkedObject::GetObject(ullHandle) != pObject || pOwnerOf(pObject) != pExecutor)
        return kErrNotFound;
    m_pObject = pObject;
    return kNoError;
}

namespace {
// Where the variable a handle names lives: the context whose table holds it
// (with a use for the caller), or the cosmic table. Neither for a handle that
// names no variable, or a variable whose context is gone.
struct SYXVariableHome
{
    CYXExecutor* pContext = nullptr;
    bool bCosmic = false;
};

// The caller holds a use of the primary context, so the cosmic table (freed
// with the last context) outlives the lookup; a context's variables are freed
// only with the context, which uReadHandles keeps from happening meanwhile.
SYXVariableHome uFindVariableHome(unsigned long long ullHandle)
{
    SYXVariableHome sHome;
    uReadHandles([&] {
        sHome = SYXVariableHome();
        CYXLinkedObject* pObject = CYXLinkedObject::GetObject(ullHandle);
        if (pObject == nullptr || !pObject->HasClassTag(kTagCYXDatum))
            return;
        if (static_cast<const CYXDatum*>(pObject)->GetScope() == 'C') {
            sHome.bCosmic = true;
            return;
        }
        CYXExecutor* pContext = uParentContextOf(pObject);
        if (pContext != nullptr && !uIsGone(pContext) && pContext->m_sHold.TryAddUse())
            sHome.pContext = pContext;
    });
    return sHome;
}
}  // namespace

// The primary context and the variable's own context are held in the lock
// order (the one made earlier first), so this call never waits out of order
// itself. A variable's context that is gone by the time it is held is left
// unheld: the operation, which reaches a variable only while its context is
// held by the calling thread, then finds nothing.
long CYXCall::HoldVariable(unsigned long long ullHandle)
{
    CYXExecutor* pPrimary = uUsePrimaryExecutor();
    if (pPrimary == nullptr)
        return kErrNotInitialized;
    const SYXVariableHome sHome = uFindVariableHome(ullHandle);
    CYXExecutor* pHome = sHome.pContext;
    if (pHome == pPrimary) {
        uReleaseExecutor(pHome);
        pHome = nullptr;
    }
    const bool bHomeFirst = pHome != nullptr && RankOf(pHome) < RankOf(pPrimary);
    if (bHomeFirst && HoldWithUse(pHome) == kErrContextBusy) {
        uReleaseExecutor(pPrimary);
        return kErrContextBusy;
    }
    if (const long lError = HoldWithUse(pPrimary)) {
        if (pHome != nullptr && !bHomeFirst)
            uReleaseExecutor(pHome);
        return lError;
    }
    m_pExecutor = pPrimary;
    if (!bHomeFirst && pHome != nullptr && HoldWithUse(pHome) == kErrContextBusy)
        return kErrContextBusy;
    // A cosmic variable is shared by every context: the cosmic hold comes
    // after the context holds.
    if (sHome.bCosmic) {
        CYXCosmicHold::Enter();
        m_bCosmicHeld = true;
    }
    return kNoError;
}

void uReportError(long lError)
{
    CYXCall sCall(CYXCall::kNeedContext, false);
    if (sCall)
        sCall.Executor()->SetLastError(lError);
}

// A current context that is gone (destroyed, or left by a reset) is still
// where the outcome readers look until the thread's next call drops it, so
// the error goes there too.
void uReportErrorToCurrent(long lError)
{
    if (uIsUnloaded())
        return;
    CYXThreadInfo* pInfo = tls_sThreadSlot.m_pInfo;
    if (pInfo == nullptr || pInfo->m_pExecutor == nullptr)
        return;
    CYXHoldScope sHold;
    if (sHold.Enter(pInfo->m_pExecutor, true) == kNoError) {
        pInfo->m_pExecutor->SetLastError(lError);
        tls_pLastRun = pInfo->m_pExecutor;  // the readers read the error there
    }
}

// Contexts by name ------------------------------------------------------------------

bool uIsPrimaryName(const char* szName)
{
    return szName != nullptr && std::strcmp(szName, kPrimaryName) == 0;
}

bool uIsPrimaryExecutor(const CYXLinkedObject* pObject)
{
    return pObject != nullptr && pObject == pPrimaryExecutor.load();
}

CYXExecutor* uLookupExecutor(const CYXThreadInfo* pInfo, const char* szName)
{
    if (szName == nullptr)
        return nullptr;
    if (!uIsPrimaryName(szName) && pInfo != nullptr)
        if (CYXExecutor* pPrivate = pInfo->FindExecutor(szName))
            return uWithUse(pPrivate);
    CYXMutexGuard sGuard(nExecutorListMutex);
    return uWithUse(uIsPrimaryName(szName) ? pPrimaryExecutor.load() : uFindPublicHeld(szName));
}

// Lookup and creation are one step under the context-list lock, so threads
// creating one name at once receive the same context.
CYXExecutor* uCreatePublicExecutor(const CYXThreadInfo* pInfo, const char* szName)
{
    if (szName == nullptr || uIsPrimaryName(szName))
        return nullptr;
    CYXMutexGuard sGuard(nExecutorListMutex);
    if (CYXExecutor* pFound = uFindPublicHeld(szName))
        return uWithUse(pFound);
    if (!sPublicIndex.MakeRoom())
        return nullptr;
    CYXExecutor* pExecutor = uNew<CYXExecutor>();
    if (pExecutor == nullptr)
        return nullptr;
    // A context without its name could be neither found nor destroyed.
    pExecutor->SetObjectName(szName);
    pExecutor->m_sHold.SetGeneration(uCurrentGeneration());
    pInfo->ConfigureNewExecutor(pExecutor, kPublicContext);
    // Only a context that is whole, handle included, is listed.
    if (!pExecutor->HasObjectName() || !pExecutor->Initialize() || pExecutor->GetObjectHandle() == 0) {
        delete pExecutor;
        return nullptr;
    }
    pExecutor->m_sHold.AddUse();
    pExecutor->SetPreviousObject(pExecutorListTail);
    pExecutor->SetNextObject(nullptr);
    if (pExecutorListTail != nullptr)
        pExecutorListTail->SetNextObject(pExecutor);
    else
        pExecutorListHead = pExecutor;
    pExecutorListTail = pExecutor;
    sPublicIndex.Add(pExecutor);
    return uWithUse(pExecutor);
}

// The context leaves the list (and the default) at once; records that use it
// drop it on their next call, and the last user frees it.
long uDropPublicExecutor(const char* szName)
{
    CYXExecutor* pExecutor = nullptr;
    {
        CYXMutexGuard sGuard(nExecutorListMutex);
        pExecutor = uFindPublicHeld(szName);
        if (pExecutor == nullptr)
            return kErrNotFound;
        if (pExecutor->m_sHold.IsHeldByCaller())
            return kErrRefusedInCallback;
        uUnlinkPublicHeld(pExecutor);
        if (pDefaultExecutor.load() == pExecutor)
            pDefaultExecutor.store(pPrimaryExecutor.load());
    }
    uRetireExecutor(pExecutor);
    uReleaseExecutor(pExecutor);
    return kNoError;
}

bool uIsPublicExecutor(const CYXLinkedObject* pObject)
{
    CYXMutexGuard sGuard(nExecutorListMutex);
    for (CYXExecutor* p = pExecutorListHead; p != nullptr; p = uNextExecutor(p))
        if (p == pObject)
            return true;
    return false;
}

bool uCopyPublicName(const CYXLinkedObject* pObject, char* szBuffer, int iSize)
{
    CYXMutexGuard sGuard(nExecutorListMutex);
    for (CYXExecutor* p = pExecutorListHead; p != nullptr; p = uNextExecutor(p))
        if (p == pObject)
        {
            std::snprintf(szBuffer, static_cast<size_t>(iSize), "%s", p->GetObjectName(nullptr));
            return true;
        }
    return false;
}

bool uSetDefaultExecutor(const char* szName)
{
    if (szName == nullptr)
        return false;
    CYXMutexGuard sGuard(nExecutorListMutex);
    CYXExecutor* pExecutor = uIsPrimaryName(szName) ? pPrimaryExecutor.load() : uFindPublicHeld(szName);
    if (pExecutor == nullptr)
        return false;
    pDefaultExecutor.store(pExecutor);
    return true;
}

void uResetDefaultExecutor()
{
    CYXMutexGuard sGuard(nExecutorListMutex);
    pDefaultExecutor.store(pPrimaryExecutor.load());
}

// Start-up and shut-down ---------------------------------------------------------------

// The anchor object is made here only: a host that skips this call has none.
bool uInitializeInterface()
{
    if (uIsUnloaded() || bInitialized.exchange(true))
        return false;
    {
        CYXMutexGuard sGuard(nThreadListMutex);
        if (pYaxenPrimaryObject == nullptr && !uIsUnloaded())
            pYaxenPrimaryObject = uNew<CYXLinkedObject>();
    }
    CYXCall sCall(CYXCall::kNeedContext);
    return true;
}

// Reset and unload free what the calls of this thread may be running in, so
// inside a callback they are refused.
bool uResetInterface()
{
    if (uIsUnloaded())
        return false;
    if (CYXCall::IsNested())
    {
        uReportError(kErrRefusedInCallback);
        return false;
    }
    uGiveBackKeptUses();
    uGiveBackDropped();
    uResetHeld();
    return true;
}

// Every later call fails at once. Contexts still used by calls of other
// threads are freed when those calls end; the interface's mutexes stay, so a
// late call never meets a destroyed one.
bool uUnloadInterface()
{
    if (CYXCall::IsNested())
    {
        uReportError(kErrRefusedInCallback);
        return false;
    }
    uGiveBackKeptUses();
    uGiveBackDropped();
    if (bUnloaded.exchange(true))
        return false;
    uResetHeld();
    CYXExecutor* pPrimary = nullptr;
    {
        CYXMutexGuard sGuard(nExecutorListMutex);
        pPrimary = pPrimaryExecutor.exchange(nullptr);
        pDefaultExecutor.store(nullptr);
    }
    if (pPrimary != nullptr)
    {
        uRetireExecutor(pPrimary);
        uReleaseExecutor(pPrimary);
    }
    CYXMutexGuard sGuard(nThreadListMutex);
    delete pYaxenPrimaryObject;
    pYaxenPrimaryObject = nullptr;
    return true;
}
