#ifndef YXTHREADEND_H
#define YXTHREADEND_H

#include <pthread.h>

#include <mutex>

// Runs a facility's hook for a thread's own record when that thread ends
// (after its thread_local objects are destroyed), so that records kept in
// thread_local storage and listed process-wide can leave the list in time.
// The main thread's hook does not run: its records live until the process
// ends.
class CYXThreadEndHook
{
public:
    explicit constexpr CYXThreadEndHook(void (*pfnEnd)(void*)) : m_pfnEnd(pfnEnd) {}
    CYXThreadEndHook(const CYXThreadEndHook&) = delete;
    CYXThreadEndHook& operator=(const CYXThreadEndHook&) = delete;

    // Arranges for the hook to run with pRecord when the calling thread ends;
    // false when that cannot be arranged (no thread key left).
    bool Arm(void* pRecord)
    {
        std::call_once(m_once, [this] { m_bReady = pthread_key_create(&m_key, m_pfnEnd) == 0; });
        return m_bReady && pthread_setspecific(m_key, pRecord) == 0;
    }

private:
    void (*m_pfnEnd)(void*);
    std::once_flag m_once;
    pthread_key_t m_key{};
    bool m_bReady = false;
};

#endif
