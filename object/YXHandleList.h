#ifndef YXHANDLELIST_H
#define YXHANDLELIST_H

#include <pthread.h>

#include <atomic>

#include "YXObject.h"

// The process-wide registry that maps 64-bit object handles to objects.
// A handle holds the page index in its low 32 bits (first page 1), the slot
// in the page (0..1023) in bits 32-41 and the slot's generation in bits
// 42-63; 0 names no object. New slots are filled in order; a slot emptied by
// MarkHandleDeleted moves to the next generation and is reused before a new
// slot is taken, so memory stays bounded while objects come and go. A handle
// resolves to its object or, once the object is gone, to null, never to the
// later occupant of its slot: the generations differ. A slot whose generation
// is exhausted is never reused.
// Every operation that changes the registry holds the registry lock. Lookups
// take no lock: the page table, its pages and their slots are published
// atomically, a page table replaced by a larger one stays allocated until the
// registry ends, and a lookup reads the slot's generation, its object and the
// generation again; writers store null before they change the generation and
// the generation before a new object, so a lookup that finds its generation
// on both sides read the object of that generation or null.
class CYXHandleList : public CYXObject
{
public:
    static constexpr long kSlotsPerPage = 1024;
    static constexpr long kPageTableStep = 128;
    static constexpr int kGenerationShift = 42;
    static constexpr unsigned int kGenerationLimit = 1u << (64 - kGenerationShift);

    // Throws std::bad_alloc when the first pages cannot be allocated.
    CYXHandleList();
    ~CYXHandleList() override;

    void AcquireHandleList();
    void ReleaseHandleList();

    static unsigned long long EncodeHandle(unsigned int* puPage, unsigned int* puSlot);
    static unsigned int DecodeLeft(unsigned long long ullHandle);
    static unsigned int DecodeRight(unsigned long long ullHandle);
    // The slot (0..1023) and the generation parts of a handle.
    static unsigned int DecodeSlot(unsigned long long ullHandle);
    static unsigned int DecodeGeneration(unsigned long long ullHandle);
    // Splits the handle into page and slot and tells whether it names an
    // existing slot in its current generation; both outputs are 0 when it
    // does not. The caller holds the lock.
    bool DecodeHandle(unsigned long long ullHandle, unsigned int* puPage, unsigned int* puSlot);
    bool ValidateHandle(unsigned long long ullHandle);
    bool ValidateHandle(unsigned int uPage, unsigned int uSlot);

    // Stores the object in the most recently emptied slot, or else in the
    // next new slot; returns its handle, 0 when no page could be added
    // (nothing is stored then).
    unsigned long long AssignHandle(void* pObject);
    // The same for a caller that already holds the lock.
    unsigned long long AssignHandleHeld(void* pObject);
    // Adds a page when the current one is full.
    void AppendHandleList();
    bool ExtendHandleListList();

    // Lock-free; null for a handle that names no live object.
    void* GetObjectFromHandle(unsigned long long ullHandle);
    // Empties the handle's slot and moves it to its next generation for reuse;
    // false for a handle that names no slot. A handle naming an empty slot
    // changes nothing.
    bool MarkHandleDeleted(unsigned long long ullHandle);

    // Read-only views for diagnostics and tests (taken under the lock).
    long GetPageTableSize();
    long GetCurrentPage();
    long GetNextSlot();
    long GetPageTableExtensions();
    long GetFreeSlotCount();

private:
    // A slot: the generation of its current (or next) occupant, the object or
    // null, and the next emptied slot while it waits for reuse (registry
    // index page * 1024 + slot, 0 for none; only under the lock).
    struct Slot
    {
        std::atomic<unsigned int> m_uGeneration;
        std::atomic<void*> m_pObject;
        unsigned long m_ulNextFree;
    };
    // The page table: its size and its page pointers. A replaced table is
    // kept (chained through m_pRetired) until the registry is destroyed, so a
    // lookup that still reads it reads valid memory.
    struct SYXPageTable
    {
        long m_lSize;
        std::atomic<Slot*>* m_ppPages;
        SYXPageTable* m_pRetired;
    };

    // A thread's last lookup: the registry, the handle and its slot, so a
    // handle looked up again (a kept expression run over and over) reaches
    // its slot without the page table. Slots live as long as their registry,
    // which the number tells apart from any registry made before at the same
    // address.
    struct SYXLastLookup
    {
        unsigned long long ullRegistry;
        unsigned long long ullHandle;
        const Slot* pSlot;
    };
    static thread_local SYXLastLookup sm_sLastLookup;
    // The slot a handle names by its page and slot parts, null when none.
    const Slot* FindSlot(unsigned long long ullHandle) const;

    static Slot* NewPage();
    static SYXPageTable* NewPageTable(long lSize);
    static void DeletePageTable(SYXPageTable* pTable);
    bool AddPageHeld();
    bool DecodeHeld(unsigned long long ullHandle, unsigned int* puPage, unsigned int* puSlot) const;
    Slot* PageHeld(unsigned int uPage) const;
    long ReadLocked(const long& lField);
    unsigned long long TakeFreeSlotHeld(void* pObject);

    std::atomic<SYXPageTable*> m_pPageTable;
    // This registry's number among those the process made (from 1).
    const unsigned long long m_ullRegistry;
    long m_lPageTableSize;
    long m_lLastPageIndex;
    long m_lCurrentPage;
    long m_lNextSlot;
    long m_lPageTableExtensions;
    // The most recently emptied slot (registry index, 0 for none) and the
    // number of emptied slots waiting for reuse.
    unsigned long m_ulFreeHead;
    long m_lFreeSlots;
    pthread_mutex_t m_mtxHandleList;
};

#endif
