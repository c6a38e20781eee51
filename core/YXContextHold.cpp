#include "YXContextHold.h"

#include <linux/futex.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#if __has_include(<linux/membarrier.h>)
#include <linux/membarrier.h>
#define YX_HAVE_MEMBARRIER 1
#endif

namespace
{
// A waiter's state word, the one it sleeps on.
constexpr uint32_t kWaiting = 0;   // queued, spinning
constexpr uint32_t kSleeping = 1;  // queued, asleep in the kernel: wake it
constexpr uint32_t kGranted = 2;   // the hold was handed to it

// A queued waiter stays awake while the hold passes from thread to thread,
// so a hand-over usually reaches a thread that is running and costs no system
// call. It goes to sleep once the hold's word has stayed the same for
// kIdleNs (a holder that keeps it), or after kLongestSpinNs in all. In the
// second half of the idle time it yields, which lets a holder that shares its
// processor go on.
constexpr long long kIdleNs = 20000;
constexpr long long kLongestSpinNs = 200000;
// Rounds between two readings of the clock.
constexpr int kClockRounds = 8;

void Pause()
{
#if defined(__i386__) || defined(__x86_64__)
    __builtin_ia32_pause();
#endif
}

long long NowNs()
{
    timespec sNow;
    clock_gettime(CLOCK_MONOTONIC, &sNow);
    return static_cast<long long>(sNow.tv_sec) * 1000000000LL + sNow.tv_nsec;
}

// Sleeps while *pWord holds uExpected, for at most llNs nanoseconds (no limit
// when negative). Wakes early on a hand-over, a signal, or spuriously.
void FutexWait(std::atomic<uint32_t>* pWord, uint32_t uExpected, long long llNs)
{
    timespec sTimeout;
    timespec* pTimeout = nullptr;
    if (llNs >= 0) {
        sTimeout.tv_sec = static_cast<time_t>(llNs / 1000000000LL);
        sTimeout.tv_nsec = static_cast<long>(llNs % 1000000000LL);
        pTimeout = &sTimeout;
    }
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(pWord), FUTEX_WAIT_PRIVATE, uExpected, pTimeout, nullptr, 0);
}

void FutexWake(std::atomic<uint32_t>* pWord)
{
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(pWord), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}
// Rounds a thread spins for the queue's lock before it yields between tries.
constexpr int kQueueLockSpins = 64;
}  // namespace

// The queue's lock: a spin lock, since it guards a few instructions and no
// system call. Sleeping for it would put a holder that gives the hold back to
// sleep behind a thread that is only joining the queue.
class CYXContextHold::CYXQueueGuard
{
public:
    explicit CYXQueueGuard(std::atomic<uint32_t>& uLock) : m_uLock(uLock)
    {
        for (int iRound = 0; m_uLock.exchange(1, std::memory_order_acquire) != 0;)
            while (m_uLock.load(std::memory_order_relaxed) != 0)
                if (++iRound < kQueueLockSpins)
                    Pause();
                else
                    sched_yield();
    }
    ~CYXQueueGuard() { m_uLock.store(0, std::memory_order_release); }
    CYXQueueGuard(const CYXQueueGuard&) = delete;
    CYXQueueGuard& operator=(const CYXQueueGuard&) = delete;

private:
    std::atomic<uint32_t>& m_uLock;
};

CYXContextHold::~CYXContextHold() { CYXQueueGuard sGuard(m_uQueueLock); }

// One queued thread, on its own stack for the length of its wait.
struct CYXContextHold::SWaiter
{
    uint32_t uSelf = 0;
    SWaiter* pNext = nullptr;
    SWaiter* pPrevious = nullptr;
    std::atomic<uint32_t> uState{kWaiting};
};

namespace {
// Bias tokens handed out; 0 is none.
std::atomic<uint32_t> uBiasTokens{0};

// Makes every running thread of the process pass a full barrier.
void ProcessBarrier()
{
#if defined(__NR_membarrier) && defined(YX_HAVE_MEMBARRIER)
    syscall(__NR_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0);
#endif
}
}  // namespace

void CYXContextHold::Bias()
{
    if (m_bBiasEnded || m_uBiased.load(std::memory_order_relaxed) != 0)
        return;
    if (sm_uBiasToken == 0)
        sm_uBiasToken = uBiasTokens.fetch_add(1, std::memory_order_relaxed) + 1;
    if (sm_uBiasToken != 0)
        m_uBiased.store(sm_uBiasToken, std::memory_order_relaxed);
}

// The mirror of EnterBiased: the bias goes first, then every thread passes a
// barrier, then the flag is read; the acquire read takes over what the last
// biased run wrote.
void CYXContextHold::EndBias()
{
    m_bBiasEnded = true;
    m_uBiased.store(0, std::memory_order_seq_cst);
    ProcessBarrier();
    while (m_bBiasedBusy.load(std::memory_order_seq_cst))
        sched_yield();
}

uint32_t CYXContextHold::TakeSelfWord()
{
    sm_uSelf = static_cast<uint32_t>(syscall(SYS_gettid)) << 2;
    return sm_uSelf;
}

// The common case is one compare-and-swap: it takes a free hold, and when it
// fails it reads the holder, which tells a re-entry from a wait.
bool CYXContextHold::Enter(bool bMayBlock, long lMaxWaitMs)
{
    const uint32_t uSelf = SelfWord();
    uint32_t uWord = 0;
    if (!m_uWord.compare_exchange_strong(uWord, uSelf, std::memory_order_acquire, std::memory_order_relaxed)) {
        if ((uWord & ~kFlags) == uSelf) {
            ++m_lDepth;
            return true;
        }
        if (!WaitAndTake(uSelf, bMayBlock, lMaxWaitMs))
            return false;
    }
    m_lDepth = 1;
    if (m_uBiased.load(std::memory_order_relaxed) != 0)
        EndOtherBias(sm_uBiasToken);
    return true;
}

// The hold is free only while nobody is queued, so a thread that finds it
// free here takes it without passing anybody. Only the first waiter spins;
// the others sleep until a hand-over makes them first (see HandOver).
bool CYXContextHold::WaitAndTake(uint32_t uSelf, bool bMayBlock, long lMaxWaitMs)
{
    const long long llDeadline = bMayBlock ? 0 : NowNs() + static_cast<long long>(lMaxWaitMs) * 1000000LL;
    SWaiter sWaiter;
    sWaiter.uSelf = uSelf;
    {
        CYXQueueGuard sGuard(m_uQueueLock);
        uint32_t uWord = m_uWord.load(std::memory_order_relaxed);
        for (;;) {
            if (uWord == 0) {
                if (m_uWord.compare_exchange_weak(uWord, uSelf, std::memory_order_acquire, std::memory_order_relaxed))
                    return true;
            } else if (m_uWord.compare_exchange_weak(uWord, uWord | kQueued, std::memory_order_relaxed)) {
                break;
            }
        }
        sWaiter.pPrevious = m_pLast;
        (m_pLast != nullptr ? m_pLast->pNext : m_pFirst) = &sWaiter;
        m_pLast = &sWaiter;
    }
    for (;;) {
        uint32_t uState = kWaiting;
        if (sWaiter.uState.load(std::memory_order_acquire) == kWaiting) {
            if (SpinUntilGranted(&sWaiter, bMayBlock, llDeadline))
                return true;
            if (!sWaiter.uState.compare_exchange_strong(uState, kSleeping, std::memory_order_acquire))
                return true;  // granted meanwhile
        }
        while ((uState = sWaiter.uState.load(std::memory_order_acquire)) == kSleeping) {
            long long llLeft = -1;
            if (!bMayBlock) {
                llLeft = llDeadline - NowNs();
                if (llLeft <= 0)
                    return GiveUp(&sWaiter);
            }
            FutexWait(&sWaiter.uState, kSleeping, llLeft);
        }
        if (uState == kGranted)
            return true;
        // Woken to spin: it is next.
    }
}

// The wait ran out. A hand-over happens under the queue's lock, so under it
// the waiter either has the hold already or leaves the queue unserved.
bool CYXContextHold::GiveUp(SWaiter* pWaiter)
{
    CYXQueueGuard sGuard(m_uQueueLock);
    if (pWaiter->uState.load(std::memory_order_acquire) == kGranted)
        return true;
    Unlink(pWaiter);
    if (m_pFirst == nullptr)
        m_uWord.fetch_and(~kQueued, std::memory_order_relaxed);
    return false;
}

bool CYXContextHold::SpinUntilGranted(SWaiter* pWaiter, bool bMayBlock, long long llDeadline)
{
    long long llNow = NowNs();
    const long long llSpinEnd = llNow + kLongestSpinNs;
    long long llChanged = llNow;
    uint32_t uSeen = m_uWord.load(std::memory_order_relaxed);
    for (int iRound = 1;; ++iRound) {
        if (pWaiter->uState.load(std::memory_order_acquire) == kGranted)
            return true;
        const uint32_t uWord = m_uWord.load(std::memory_order_relaxed);
        if (uWord != uSeen) {
            uSeen = uWord;
            llChanged = llNow;
        }
        if (iRound % kClockRounds == 0) {
            llNow = NowNs();
            if (llNow - llChanged >= kIdleNs || llNow >= llSpinEnd || (!bMayBlock && llNow >= llDeadline))
                return false;
        }
        if (llNow - llChanged < kIdleNs / 2)
            Pause();
        else
            sched_yield();
    }
}

void CYXContextHold::Unlink(SWaiter* pWaiter)
{
    (pWaiter->pPrevious != nullptr ? pWaiter->pPrevious->pNext : m_pFirst) = pWaiter->pNext;
    (pWaiter->pNext != nullptr ? pWaiter->pNext->pPrevious : m_pLast) = pWaiter->pPrevious;
}

// A context whose last use went while it was held stays taken: its holder
// frees it.
bool CYXContextHold::LeaveTaken(uint32_t uWord)
{
    if ((uWord & kFreeLeft) != 0)
        return true;
    return HandOver();
}

// Every waiter and every holder but one that took the hold without a use
// holds a use, so a context without uses has no waiters; its hold is taken
// for good here, or marked for its holder to free.
bool CYXContextHold::TakeForFree()
{
    uint32_t uWord = m_uWord.load(std::memory_order_relaxed);
    for (;;) {
        if (uWord == 0) {
            if (m_uWord.compare_exchange_weak(uWord, kFreeLeft, std::memory_order_acquire, std::memory_order_relaxed)) {
                if (m_uBiased.load(std::memory_order_relaxed) != 0)
                    EndBias();
                return true;
            }
        } else if (m_uWord.compare_exchange_weak(uWord, uWord | kFreeLeft, std::memory_order_acq_rel,
                                                 std::memory_order_relaxed)) {
            return false;
        }
    }
}

// The first waiter becomes the holder before it learns so: the hold is never
// free in between, so nobody who came later can take it first. The waiter
// after it is woken now, so that it is awake and spinning by its own turn.
// The wakes come after the queue's lock is given back: a woken waiter may
// already have left (a granted one returns at once, one that gave up leaves
// under that lock), and a wake then reaches a word nobody sleeps on, which
// is harmless. A waiter that gave up meanwhile may have dropped the last use
// and marked the hold for its holder to free: true then. The new holder may
// free the context before the queue's lock is given back here; the hold's
// destructor waits for that lock, the last thing this thread touches.
bool CYXContextHold::HandOver()
{
    SWaiter* pNext;
    bool bWakeNext = false;
    SWaiter* pAfter = nullptr;
    {
        CYXQueueGuard sGuard(m_uQueueLock);
        pNext = m_pFirst;
        if (pNext == nullptr) {
            uint32_t uWord = m_uWord.load(std::memory_order_acquire);
            while ((uWord & kFreeLeft) == 0)
                if (m_uWord.compare_exchange_weak(uWord, 0, std::memory_order_release, std::memory_order_acquire))
                    return false;
            return true;
        }
        Unlink(pNext);
        pAfter = m_pFirst;
        m_uWord.store(pNext->uSelf | (pAfter != nullptr ? kQueued : 0), std::memory_order_relaxed);
        bWakeNext = pNext->uState.exchange(kGranted, std::memory_order_acq_rel) == kSleeping;
        uint32_t uState = kSleeping;
        if (pAfter != nullptr && !pAfter->uState.compare_exchange_strong(uState, kWaiting, std::memory_order_relaxed))
            pAfter = nullptr;
    }
    if (bWakeNext)
        FutexWake(&pNext->uState);
    if (pAfter != nullptr)
        FutexWake(&pAfter->uState);
    return false;
}

// Only the owning thread can find its own number here, so a relaxed read is
// enough: another thread's stores never make it equal.
bool CYXContextHold::IsHeldByCaller() const
{
    return (m_uWord.load(std::memory_order_relaxed) & ~kFlags) == SelfWord();
}

long CYXContextHold::CountWaiters()
{
    CYXQueueGuard sGuard(m_uQueueLock);
    long lCount = 0;
    for (const SWaiter* p = m_pFirst; p != nullptr; p = p->pNext)
        ++lCount;
    return lCount;
}
