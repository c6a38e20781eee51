#include "YXContextHold.h"

#include <sched.h>

#include <ctime>

namespace
{
// One marker per thread; its address names the thread that holds a context.
thread_local char tls_cThreadMarker;

// Rounds of a wait spent spinning, then yielding, before it sleeps.
constexpr int kSpinRounds = 64;
constexpr int kYieldRounds = 128;
// A sleeping waiter starts with this many microseconds and doubles them up
// to the longest step.
constexpr long kFirstSleepUs = 20;
constexpr long kLongestSleepUs = 1000;

long long NowNs()
{
    timespec sNow;
    clock_gettime(CLOCK_MONOTONIC, &sNow);
    return static_cast<long long>(sNow.tv_sec) * 1000000000LL + sNow.tv_nsec;
}

// One round of waiting for a holder to give the hold back.
void PauseRound(int iRound, long& lSleepUs)
{
    if (iRound < kSpinRounds) {
#if defined(__i386__) || defined(__x86_64__)
        __builtin_ia32_pause();
#endif
        return;
    }
    if (iRound < kYieldRounds) {
        sched_yield();
        return;
    }
    const timespec sStep = {0, lSleepUs * 1000L};
    nanosleep(&sStep, nullptr);
    lSleepUs = lSleepUs * 2 < kLongestSleepUs ? lSleepUs * 2 : kLongestSleepUs;
}
}  // namespace

bool CYXContextHold::TryTake(const void* pSelf)
{
    const void* pNone = nullptr;
    return m_pOwner.compare_exchange_strong(pNone, pSelf, std::memory_order_acquire, std::memory_order_relaxed);
}

// The common case is one compare-and-swap: it takes a free hold, and when it
// fails it reads the holder, which tells a re-entry from a wait.
bool CYXContextHold::Enter(bool bMayBlock, long lMaxWaitMs)
{
    const void* pSelf = &tls_cThreadMarker;
    const void* pOwner = nullptr;
    if (!m_pOwner.compare_exchange_strong(pOwner, pSelf, std::memory_order_acquire, std::memory_order_relaxed)) {
        if (pOwner == pSelf) {
            ++m_lDepth;
            return true;
        }
        if (!WaitAndTake(pSelf, bMayBlock, lMaxWaitMs))
            return false;
    }
    m_lDepth = 1;
    return true;
}

bool CYXContextHold::WaitAndTake(const void* pSelf, bool bMayBlock, long lMaxWaitMs)
{
    const long long llDeadline = bMayBlock ? 0 : NowNs() + static_cast<long long>(lMaxWaitMs) * 1000000LL;
    long lSleepUs = kFirstSleepUs;
    for (int iRound = 0;; iRound += iRound < kYieldRounds ? 1 : 0) {
        if (m_pOwner.load(std::memory_order_relaxed) == nullptr && TryTake(pSelf))
            return true;
        if (!bMayBlock && NowNs() >= llDeadline)
            return false;
        PauseRound(iRound, lSleepUs);
    }
}

// The release store hands everything the holder wrote to the next holder,
// whose compare-and-swap acquires it.
void CYXContextHold::Leave()
{
    if (--m_lDepth > 0)
        return;
    m_pOwner.store(nullptr, std::memory_order_release);
}

// Only the owning thread can find its own marker here, so a relaxed read is
// enough: another thread's stores never make it equal.
bool CYXContextHold::IsHeldByCaller() const
{
    return m_pOwner.load(std::memory_order_relaxed) == &tls_cThreadMarker;
}
