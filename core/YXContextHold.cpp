#include "YXContextHold.h"

#include <ctime>

namespace
{
// One marker per thread; its address names the thread that holds a context.
thread_local char tls_cThreadMarker;
} // namespace

CYXContextHold::CYXContextHold()
{
    pthread_mutex_init(&m_nHoldLock, nullptr);
}

CYXContextHold::~CYXContextHold()
{
    pthread_mutex_destroy(&m_nHoldLock);
}

// The bounded wait is pthread_mutex_timedlock against the realtime clock,
// which every sanitizer follows (a clock-specific timed lock is not).
bool CYXContextHold::Enter(bool bMayBlock, long lMaxWaitMs)
{
    if (IsHeldByCaller())
    {
        ++m_lDepth;
        return true;
    }
    if (bMayBlock)
    {
        pthread_mutex_lock(&m_nHoldLock);
    }
    else if (pthread_mutex_trylock(&m_nHoldLock) != 0)
    {
        timespec sDeadline;
        clock_gettime(CLOCK_REALTIME, &sDeadline);
        sDeadline.tv_sec += static_cast<time_t>(lMaxWaitMs / 1000);
        sDeadline.tv_nsec += (lMaxWaitMs % 1000) * 1000000L;
        if (sDeadline.tv_nsec >= 1000000000L)
        {
            sDeadline.tv_sec += 1;
            sDeadline.tv_nsec -= 1000000000L;
        }
        if (pthread_mutex_timedlock(&m_nHoldLock, &sDeadline) != 0)
            return false;
    }
    m_pOwner.store(&tls_cThreadMarker, std::memory_order_relaxed);
    m_lDepth = 1;
    return true;
}

void CYXContextHold::Leave()
{
    if (--m_lDepth > 0)
        return;
    m_pOwner.store(nullptr, std::memory_order_relaxed);
    pthread_mutex_unlock(&m_nHoldLock);
}

// Only the owning thread can find its own marker here, so a relaxed read is
// enough: another thread's stores never make it equal.
bool CYXContextHold::IsHeldByCaller() const
{
    return m_pOwner.load(std::memory_order_relaxed) == &tls_cThreadMarker;
}
