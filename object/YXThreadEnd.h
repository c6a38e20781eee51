#ifndef YXTHREADEND_H
#define YXTHREADEND_H

#include <pthread.h>

#include <mutex>

#include "YXIntrusiveList.h"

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

// Records of one facility kept in thread_local storage and listed
// process-wide while their threads live: a thread lists its record on first
// use, and the record leaves the list when the thread ends. T carries the
// flags bListed and bEnded and the links pPrevious and pNext; the facility
// walks the list under Mutex(). Its end function (the hook) calls End.
template <class T>
class CYXThreadRecords
{
    using CList = CYXIntrusiveList<T, &T::pPrevious, &T::pNext>;

public:
    explicit constexpr CYXThreadRecords(void (*pfnEnd)(void*)) : m_hook(pfnEnd) {}
    CYXThreadRecords(const CYXThreadRecords&) = delete;
    CYXThreadRecords& operator=(const CYXThreadRecords&) = delete;

    // True when the calling thread's record is listed; lists it on the first
    // call. A record that cannot be listed (no thread-end hook to be had)
    // never is.
    bool List(T& rRecord)
    {
        if (rRecord.bListed || rRecord.bEnded)
            return rRecord.bListed;
        std::lock_guard<std::mutex> lock(m_mtx);
        if (!m_hook.Arm(&rRecord)) {
            rRecord.bEnded = true;
            return false;
        }
        CList::Append(m_pFirst, m_pLast, &rRecord);
        rRecord.bListed = true;
        return true;
    }

    // Takes an ending thread's record out of the list.
    void End(void* pRecord)
    {
        T& rRecord = *static_cast<T*>(pRecord);
        std::lock_guard<std::mutex> lock(m_mtx);
        CList::Unlink(m_pFirst, m_pLast, &rRecord);
        rRecord.bListed = false;
        rRecord.bEnded = true;
    }

    std::mutex& Mutex() { return m_mtx; }
    T* First() const { return m_pFirst; }

private:
    std::mutex m_mtx;
    T* m_pFirst = nullptr;
    T* m_pLast = nullptr;
    CYXThreadEndHook m_hook;
};

#endif
