#ifndef YXHANDLELIST_H
#define YXHANDLELIST_H

#include <pthread.h>

#include <atomic>

#include "YXObject.h"

// The process-wide registry that maps 64-bit object handles to objects.
// A handle holds the page index in its low 32 bits (first page 1) and the
// slot in the page (0..1023) in its high 32 bits; 0 names no object. Slots
// are filled strictly in order and never reused, so a handle resolves to its
// object or, once the object is gone, to null, never to another object.
// Every operation that changes the registry holds the registry lock. Lookups
// take no lock: the page table, its pages and their slots are published
// atomically, a page table replaced by a larger one stays allocated until the
// registry ends, and a slot is written once with its object and once with
// null, so a lookup reads the object or null, never anything else.
class CYXHandleList : public CYXObject
{
public:
    static constexpr long kSlotsPerPage = 1024;
    static constexpr long kPageTableStep = 128;

    // Throws std::bad_alloc when the first pages cannot be allocated.
    CYXHandleList();
    ~CYXHandleList() override;

    void AcquireHandleList();
    void ReleaseHandleList();

    static unsigned long long EncodeHandle(unsigned int* puPage, unsigned int* puSlot);
    static unsigned int DecodeLeft(unsigned long long ullHandle);
    static unsigned int DecodeRight(unsigned long long ullHandle);
    // Splits the handle and tells whether it names an existing slot; both
    // outputs are 0 when it does not. The caller holds the lock.
    bool DecodeHandle(unsigned long long ullHandle, unsigned int* puPage, unsigned int* puSlot);
    bool ValidateHandle(unsigned long long ullHandle);
    bool ValidateHandle(unsigned int uPage, unsigned int uSlot);

    // Stores the object in the next slot; returns its handle, 0 when no page
    // could be added (nothing is stored then).
    unsigned long long AssignHandle(void* pObject);
    // The same for a caller that already holds the lock.
    unsigned long long AssignHandleHeld(void* pObject);
    // Adds a page when the current one is full.
    void AppendHandleList();
    bool ExtendHandleListList();

    // Lock-free; null for a handle that names no live object.
    void* GetObjectFromHandle(unsigned long long ullHandle);
    // Empties the handle's slot for good; false
    // for a handle that names no slot.
    bool MarkHandleDeleted(unsigned long long ullHandle);

    // Read-only views for diagnostics and tests (taken under the lock).
    long GetPageTableSize();
    long GetCurrentPage();
    long GetNextSlot();
    long GetPageTableExtensions();

private:
    using Slot = std::atomic<void*>;
    // The page table: its size and its page pointers. A replaced table is
    // kept (chained through m_pRetired) until the registry is destroyed, so a
    // lookup that still reads it reads valid memory.
    struct SYXPageTable
    {
        long m_lSize;
        std::atomic<Slot*>* m_ppPages;
        SYXPageTable* m_pRetired;
    };

    static SYXPageTable* NewPageTable(long lSize);
    static void DeletePageTable(SYXPageTable* pTable);
    bool AddPageHeld();
    bool DecodeHeld(unsigned long long ullHandle, unsigned int* puPage, unsigned int* puSlot) const;
    Slot* PageHeld(unsigned int uPage) const;
    long ReadLocked(const long& lField);

    std::atomic<SYXPageTable*> m_pPageTable;
    long m_lPageTableSize;
    long m_lLastPageIndex;
    long m_lCurrentPage;
    long m_lNextSlot;
    long m_lPageTableExtensions;
    pthread_mutex_t m_mtxHandleList;
};

#endif
