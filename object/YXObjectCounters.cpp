#include "YXObjectCounters.h"

#include <atomic>
#include <mutex>

#include "YXIntrusiveList.h"
#include "YXThreadEnd.h"

namespace {
// IDs a thread takes from the process at a time.
constexpr unsigned long kIDBlock = 256;

enum ESlotState
{
    kSlotUnlisted,
    kSlotListed,
    kSlotEnded  // the thread is ending, or its slot could not be listed
};

// One thread's share of both counters. Its owner alone hands out IDs from
// the block and raises the live count; other threads read both counts, and
// lower the live count only under g_mtxCounters. A listed slot's live count
// changes between 0 and 1 only under g_mtxCounters, so a thread whose count
// is above 0 knows the shared statics exist.
struct SYXCounterSlot
{
    unsigned long ulNextID = 0;
    unsigned long ulEndID = 0;
    std::atomic<unsigned long> ulIssued{0};
    std::atomic<long> lLive{0};
    ESlotState eState = kSlotUnlisted;
    SYXCounterSlot* pPrevious = nullptr;
    SYXCounterSlot* pNext = nullptr;
};

using CYXSlotList = CYXIntrusiveList<SYXCounterSlot, &SYXCounterSlot::pPrevious, &SYXCounterSlot::pNext>;

thread_local SYXCounterSlot tls_slot;

// Guards the slot list and the counts below; the live count's transitions
// from and to 0 (which create and destroy the shared statics) happen under it.
std::mutex g_mtxCounters;
SYXCounterSlot* g_pSlots = nullptr;
SYXCounterSlot* g_pLastSlot = nullptr;
// Live objects counted outside every listed slot: those of ended threads and
// of threads without a slot.
long g_lLiveUnlisted = 0;
// Listed slots whose live count is above 0. The live count is 0 exactly when
// this and g_lLiveUnlisted are.
long g_lSlotsLive = 0;
// The first ID not yet handed to a block or a thread without a slot.
std::atomic<unsigned long> g_ulNextID{0};
// IDs handed out outside the listed slots.
std::atomic<unsigned long> g_ulIssuedUnlisted{0};

// Runs when a thread that has a listed slot ends: its live objects and the
// IDs it handed out are counted for the process from now on, and the IDs left
// in its block go back when no block was taken after it.
void EndSlot(void* pSlot)
{
    SYXCounterSlot& rSlot = *static_cast<SYXCounterSlot*>(pSlot);
    std::lock_guard<std::mutex> lock(g_mtxCounters);
    const long lLive = rSlot.lLive.load(std::memory_order_relaxed);
    rSlot.lLive.store(0, std::memory_order_relaxed);
    g_lLiveUnlisted += lLive;
    if (lLive > 0)
        --g_lSlotsLive;
    g_ulIssuedUnlisted.fetch_add(rSlot.ulIssued.load(std::memory_order_relaxed), std::memory_order_relaxed);
    rSlot.ulIssued.store(0, std::memory_order_relaxed);
    unsigned long ulEnd = rSlot.ulEndID;
    g_ulNextID.compare_exchange_strong(ulEnd, rSlot.ulNextID, std::memory_order_relaxed);
    rSlot.ulNextID = rSlot.ulEndID = 0;
    CYXSlotList::Unlink(g_pSlots, g_pLastSlot, &rSlot);
    rSlot.eState = kSlotEnded;
}

CYXThreadEndHook g_slotEnd(EndSlot);

// True when the slot is listed; lists it on its thread's first call. A slot
// that cannot be listed (no thread-end hook to be had) never is, and its
// thread counts through the process-wide counts instead. Never called under
// g_mtxCounters.
bool IsListed(SYXCounterSlot& rSlot)
{
    if (rSlot.eState != kSlotUnlisted)
        return rSlot.eState == kSlotListed;
    std::lock_guard<std::mutex> lock(g_mtxCounters);
    if (!g_slotEnd.Arm(&rSlot)) {
        rSlot.eState = kSlotEnded;
        return false;
    }
    CYXSlotList::Append(g_pSlots, g_pLastSlot, &rSlot);
    rSlot.eState = kSlotListed;
    return true;
}

// Under g_mtxCounters: one live object less in the slot, when it counts any.
bool TakeLive(SYXCounterSlot& rSlot)
{
    long lLive = rSlot.lLive.load(std::memory_order_relaxed);
    while (lLive > 0) {
        if (rSlot.lLive.compare_exchange_weak(lLive, lLive - 1, std::memory_order_relaxed)) {
            if (lLive == 1)
                --g_lSlotsLive;
            return true;
        }
    }
    return false;
}

long NextIDSlow(SYXCounterSlot& rSlot)
{
    if (!IsListed(rSlot)) {
        g_ulIssuedUnlisted.fetch_add(1, std::memory_order_relaxed);
        return static_cast<long>(g_ulNextID.fetch_add(1, std::memory_order_relaxed));
    }
    const unsigned long ulFirst = g_ulNextID.fetch_add(kIDBlock, std::memory_order_relaxed);
    rSlot.ulNextID = ulFirst + 1;
    rSlot.ulEndID = ulFirst + kIDBlock;
    rSlot.ulIssued.store(rSlot.ulIssued.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    return static_cast<long>(ulFirst);
}

// The thread's count is 0 here (only its own thread raises it).
void IncrementSlow(SYXCounterSlot& rSlot, void (*pfnFirst)())
{
    const bool bListed = IsListed(rSlot);
    std::lock_guard<std::mutex> lock(g_mtxCounters);
    if (g_lSlotsLive == 0 && g_lLiveUnlisted == 0)
        pfnFirst();
    if (!bListed)
        ++g_lLiveUnlisted;
    else if (rSlot.lLive.fetch_add(1, std::memory_order_relaxed) == 0)
        ++g_lSlotsLive;
}

// The object may have been counted by another thread (it made the object, or
// it ended and left its count to the process); any count above 0 will do, as
// only the total matters.
void DecrementSlow(SYXCounterSlot& rSlot, void (*pfnLast)())
{
    std::lock_guard<std::mutex> lock(g_mtxCounters);
    bool bTaken = TakeLive(rSlot);
    if (!bTaken && g_lLiveUnlisted > 0) {
        --g_lLiveUnlisted;
        bTaken = true;
    }
    for (SYXCounterSlot* p = g_pSlots; !bTaken && p != nullptr; p = p->pNext)
        bTaken = TakeLive(*p);
    if (bTaken && g_lSlotsLive == 0 && g_lLiveUnlisted == 0)
        pfnLast();
}
}  // namespace

long CYXObjectIDCounter::Next()
{
    SYXCounterSlot& rSlot = tls_slot;
    const unsigned long ulID = rSlot.ulNextID;
    if (ulID == rSlot.ulEndID)
        return NextIDSlow(rSlot);
    rSlot.ulNextID = ulID + 1;
    rSlot.ulIssued.store(rSlot.ulIssued.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    return static_cast<long>(ulID);
}

long CYXObjectIDCounter::load() const
{
    std::lock_guard<std::mutex> lock(g_mtxCounters);
    unsigned long ulIssued = g_ulIssuedUnlisted.load(std::memory_order_relaxed);
    for (const SYXCounterSlot* p = g_pSlots; p != nullptr; p = p->pNext)
        ulIssued += p->ulIssued.load(std::memory_order_relaxed);
    return static_cast<long>(ulIssued);
}

// The fast paths change only the calling thread's own count, and only while
// it stays above 0.
void CYXLiveObjectCounter::Increment(void (*pfnFirst)())
{
    SYXCounterSlot& rSlot = tls_slot;
    long lLive = rSlot.lLive.load(std::memory_order_relaxed);
    while (lLive > 0)
        if (rSlot.lLive.compare_exchange_weak(lLive, lLive + 1, std::memory_order_relaxed))
            return;
    IncrementSlow(rSlot, pfnFirst);
}

void CYXLiveObjectCounter::Decrement(void (*pfnLast)())
{
    SYXCounterSlot& rSlot = tls_slot;
    long lLive = rSlot.lLive.load(std::memory_order_relaxed);
    while (lLive > 1)
        if (rSlot.lLive.compare_exchange_weak(lLive, lLive - 1, std::memory_order_relaxed))
            return;
    DecrementSlow(rSlot, pfnLast);
}

long CYXLiveObjectCounter::load() const
{
    std::lock_guard<std::mutex> lock(g_mtxCounters);
    long lLive = g_lLiveUnlisted;
    for (const SYXCounterSlot* p = g_pSlots; p != nullptr; p = p->pNext)
        lLive += p->lLive.load(std::memory_order_relaxed);
    return lLive;
}
