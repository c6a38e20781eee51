#ifndef YXCONTEXTHOLD_H
#define YXCONTEXTHOLD_H

#include <atomic>
#include <cstdint>

// The interface's hold on one context, separate from the context's
// cooperative semaphore. Every exported call that works in a context holds it
// exclusively for the length of the call; the hold is re-entrant, so a host
// callback running inside a call may call back into the same context on the
// same thread. The use count keeps the context alive while any call, waiter
// or thread record uses it: the one that drops the last use frees it. A
// retired context (destroyed, or left behind by a reset) can still be held by
// the calls already inside it, but every later call finds it gone.
//
// The hold is one 32-bit word: the holder's thread number and a bit that says
// threads are queued. A free hold is taken with one compare-and-swap and given
// back with another. A thread that finds it taken joins a queue in arrival
// order, spins a little, then sleeps in the kernel; the holder that gives the
// hold back while the queue is not empty hands it straight to the first
// waiter, so a thread that lets go and asks again at once goes to the back of
// the queue instead of taking the hold from under the waiters. A waiter whose
// bounded wait runs out leaves the queue; the queue never waits for it.
//
// A context may also be biased to one thread, which then runs kept number
// programs in it without touching the hold's word (see EnterBiased). Every
// other thread that takes the word ends the bias before it goes on, and the
// bias is never given again: a context shared by threads keeps the word.
class CYXContextHold
{
public:
    CYXContextHold() = default;
    // Waits for a thread still inside the queue's lock: one that handed the
    // hold away gives that lock back after the new holder may already run,
    // and it is the last thing such a thread touches (see HandOver).
    ~CYXContextHold();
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
    // Takes a free hold, or re-enters it; never waits.
    bool TryEnter()
    {
        const uint32_t uSelf = SelfWord();
        uint32_t uWord = 0;
        if (m_uWord.compare_exchange_strong(uWord, uSelf, std::memory_order_acquire, std::memory_order_relaxed)) {
            m_lDepth = 1;
            if (m_uBiased.load(std::memory_order_relaxed) != 0)
                EndOtherBias(sm_uBiasToken);
            return true;
        }
        if ((uWord & ~kFlags) != uSelf)
            return false;
        ++m_lDepth;
        return true;
    }
    // Gives the hold back; true when the context lost its last use while
    // held (see TakeForFree): the caller, its last holder, frees it. Without
    // waiters one compare-and-swap frees the hold, and its release order
    // hands everything the holder wrote to the next one to take it.
    bool Leave()
    {
        if (--m_lDepth > 0)
            return false;
        uint32_t uWord = SelfWord();
        if (m_uWord.compare_exchange_strong(uWord, 0, std::memory_order_release, std::memory_order_acquire))
            return false;
        return LeaveTaken(uWord);
    }
    // For the thread that dropped the context's last use. A call may hold a
    // context without a use of its own (a kept run by handle, see
    // YXThreadInfo.cpp): true when nobody holds it, and the hold is then
    // taken for good, so the caller frees the context; false when it is held,
    // and its holder frees it when it lets go.
    bool TakeForFree();
    bool IsHeldByCaller() const;

    // The biased run, for a thread in no exported call, that calls nothing
    // out until it leaves: true when the context is biased to the calling
    // thread, which is then inside until LeaveBiased. Only the biased thread
    // writes the flag. As a thread that ends the bias makes every running
    // thread pass a full barrier (the caller registered for it, see Bias)
    // before it reads the flag, and the biased thread reads the bias again
    // after it has set the flag, either the biased thread finds the bias gone
    // or the other one waits for it.
    bool EnterBiased()
    {
        const uint32_t uToken = sm_uBiasToken;
        if (uToken == 0 || m_uBiased.load(std::memory_order_relaxed) != uToken)
            return false;
        m_bBiasedBusy.store(true, std::memory_order_relaxed);
        std::atomic_signal_fence(std::memory_order_seq_cst);
        if (m_uBiased.load(std::memory_order_relaxed) == uToken)
            return true;
        m_bBiasedBusy.store(false, std::memory_order_release);
        return false;
    }
    // Hands everything the run wrote to the thread that ends the bias.
    void LeaveBiased() { m_bBiasedBusy.store(false, std::memory_order_release); }
    // Biases the context to the calling thread, which holds the word, when it
    // never was biased. Only for a process whose threads can all be made to
    // pass a barrier (a registered membarrier): the end of a bias needs it.
    void Bias();
    // Threads queued for the hold now (for tests and diagnostics).
    long CountWaiters();

    struct SWaiter;
    class CYXQueueGuard;

private:
    // Set in the hold's word while the queue has a waiter.
    static constexpr uint32_t kQueued = 1;
    // Set when the context lost its last use while held: the holder frees it.
    static constexpr uint32_t kFreeLeft = 2;
    static constexpr uint32_t kFlags = kQueued | kFreeLeft;

    // The calling thread's number in the hold's word: its kernel thread id,
    // which no other live thread has and which fits in 30 bits.
    // Defined here with its constant start, so reading it needs no call to
    // a thread-local set-up function.
    static inline thread_local uint32_t sm_uSelf = 0;
    static uint32_t SelfWord()
    {
        const uint32_t uSelf = sm_uSelf;
        return uSelf != 0 ? uSelf : TakeSelfWord();
    }
    static uint32_t TakeSelfWord();
    // The calling thread's bias token, unique for the life of the process
    // (a thread number may be reused); 0 until the thread first biases.
    static inline thread_local uint32_t sm_uBiasToken = 0;
    // Ends a bias to another thread once the caller took the word: after
    // this, no biased run is inside or can enter.
    void EndOtherBias(uint32_t uToken)
    {
        if (m_uBiased.load(std::memory_order_relaxed) != uToken)
            EndBias();
    }
    void EndBias();
    // Leave's way when the hold's word was not just this thread's number
    // (uWord): the context is to be freed, or waiters are queued.
    bool LeaveTaken(uint32_t uWord);
    // Queues the calling thread and waits for the hold to be handed to it.
    bool WaitAndTake(uint32_t uSelf, bool bMayBlock, long lMaxWaitMs);
    // Spins while the hold passes between other threads; true once it was
    // handed to pWaiter, false when the waiter should sleep or give up.
    bool SpinUntilGranted(SWaiter* pWaiter, bool bMayBlock, long long llDeadline);
    // Takes a waiter whose time ran out out of the queue; true when the hold
    // was handed to it first.
    bool GiveUp(SWaiter* pWaiter);
    // Hands the hold to the first waiter, or frees it when none is left;
    // true when the context lost its last use meanwhile (see Leave).
    bool HandOver();
    // Takes pWaiter out of the queue; the caller holds m_mQueue.
    void Unlink(SWaiter* pWaiter);

    // The holder's thread number shifted left by two, with kQueued set while
    // the queue has a waiter and kFreeLeft once the holder is to free the
    // context; 0 while free.
    std::atomic<uint32_t> m_uWord{0};
    // Nesting depth of the holder; touched only by the holder.
    long m_lDepth = 0;
    // The waiters in arrival order, each on its own thread's stack. The queue,
    // and kQueued in m_uWord, change only under the queue's lock.
    std::atomic<uint32_t> m_uQueueLock{0};
    SWaiter* m_pFirst = nullptr;
    SWaiter* m_pLast = nullptr;
    std::atomic<long> m_lUses{0};
    std::atomic<bool> m_bRetired{false};
    // Whether a biased run is inside; whether a bias ended; the biased
    // thread's token (0 while none), set and cleared by holders of the word.
    // Beside the flag above, they fill what would be its padding.
    std::atomic<bool> m_bBiasedBusy{false};
    bool m_bBiasEnded = false;
    std::atomic<uint32_t> m_uBiased{0};
    long m_lGeneration = kAnyGeneration;
};

#endif
