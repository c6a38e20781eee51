#ifndef YXCONTEXTHOLD_H
#define YXCONTEXTHOLD_H

#include <atomic>

// The interface's hold on one context, separate from the context's
// cooperative semaphore. Every exported call that works in a context holds it
// exclusively for the length of the call; the hold is re-entrant, so a host
// callback running inside a call may call back into the same context on the
// same thread. The use count keeps the context alive while any call, waiter
// or thread record uses it: the one that drops the last use frees it. A
// retired context (destroyed, or left behind by a reset) can still be held by
// the calls already inside it, but every later call finds it gone.
//
// The hold is one word naming its holder: taken with one compare-and-swap,
// given back with one store. A thread that finds it taken waits by polling
// (spinning, then yielding, then sleeping in growing steps), so giving it
// back never has to wake anybody.
class CYXContextHold
{
public:
    CYXContextHold() = default;
    ~CYXContextHold() = default;
    CYXContextHold(const CYXContextHold&) = delete;
    CYXContextHold& operator=(const CYXContextHold&) = delete;

    void AddUse() { m_lUses.fetch_add(1, std::memory_order_relaxed); }
    // Adds a use only while the context still has one: a context whose last
    // use is gone is being freed and is never taken up again.
    bool TryAddUse()
    {
        long lUses = m_lUses.load(std::memory_order_relaxed);
        while (lUses > 0)
            if (m_lUses.compare_exchange_weak(lUses, lUses + 1, std::memory_order_acquire, std::memory_order_relaxed))
                return true;
        return false;
    }
    // True for the caller that dropped the last use: it frees the context.
    bool DropUse() { return m_lUses.fetch_sub(1, std::memory_order_acq_rel) == 1; }
    long GetUses() const { return m_lUses.load(std::memory_order_acquire); }

    void Retire() { m_bRetired.store(true, std::memory_order_release); }
    // The reset generation a public or private context was made in; a reset
    // starts a new generation, which leaves every older context gone. The
    // primary context outlives resets and keeps kAnyGeneration.
    static constexpr long kAnyGeneration = -1;
    void SetGeneration(long lGeneration) { m_lGeneration = lGeneration; }
    bool IsGone(long lCurrentGeneration) const
    {
        return m_bRetired.load(std::memory_order_acquire) ||
               (m_lGeneration != kAnyGeneration && m_lGeneration != lCurrentGeneration);
    }

    // Takes the hold for the calling thread: at once when the thread already
    // holds it; otherwise waiting without limit when bMayBlock, else for at
    // most lMaxWaitMs milliseconds. False when the hold could not be had in time.
    bool Enter(bool bMayBlock, long lMaxWaitMs);
    void Leave();
    bool IsHeldByCaller() const;

private:
    // Takes the free hold for pSelf; false when another thread has it.
    bool TryTake(const void* pSelf);
    // Polls until the hold is taken, or (without bMayBlock) lMaxWaitMs pass.
    bool WaitAndTake(const void* pSelf, bool bMayBlock, long lMaxWaitMs);

    // The holding thread's marker address; null while nobody holds it.
    std::atomic<const void*> m_pOwner{nullptr};
    // Nesting depth of the holder; touched only by the holder.
    long m_lDepth = 0;
    std::atomic<long> m_lUses{0};
    std::atomic<bool> m_bRetired{false};
    long m_lGeneration = kAnyGeneration;
};

#endif
