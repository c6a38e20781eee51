#include "YXContextHold.h"

namespace
{
// One marker per thread; its address names the thread that holds a context.
thread_local char tls_cThreadMarker;
} // namespace

bool CYXContextHold::Enter(bool bMayBlock, std::chrono::milliseconds lMaxWait)
{
    if (IsHeldByCaller())
    {
        ++m_lDepth;
        return true;
    }
    if (bMayBlock)
        m_mtxHold.lock();
    else if (!m_mtxHold.try_lock_for(lMaxWait))
        return false;
    m_pOwner.store(&tls_cThreadMarker, std::memory_order_relaxed);
    m_lDepth = 1;
    return true;
}

void CYXContextHold::Leave()
{
    if (--m_lDepth > 0)
        return;
    m_pOwner.store(nullptr, std::memory_order_relaxed);
    m_mtxHold.unlock();
}

// Only the owning thread can find its own marker here, so a relaxed read is
// enough: another thread's stores never make it equal.
bool CYXContextHold::IsHeldByCaller() const
{
    return m_pOwner.load(std::memory_order_relaxed) == &tls_cThreadMarker;
}
