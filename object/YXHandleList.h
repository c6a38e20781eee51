#ifndef YXHANDLELIST_H
#define YXHANDLELIST_H

#include <pthread.h>

#include "YXObject.h"

// The process-wide registry that maps 64-bit object handles to objects.
// A handle holds the page index in its low 32 bits (first page 1) and the
// slot in the page (0..1023) in its high 32 bits; 0 names no object. Slots
// are filled strictly in order and never reused, so a handle resolves to its
// object or, once the object is gone, to null, never to another object.
// Every operation holds the registry lock; lookups go through a three-entry
// most-recently-used cache in front of the two-level table.
class CYXHandleList : public CYXObject
{
public:
    static constexpr long kSlotsPerPage = 1024;
    static constexpr long kPageTableStep = 128;
    static constexpr int kCacheSize = 3;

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

    void* GetObjectFromHandle(unsigned long long ullHandle);
    // Empties the handle's slot for good and clears the lookup cache; false
    // for a handle that names no slot.
    bool MarkHandleDeleted(unsigned long long ullHandle);

    // Read-only views for diagnostics and tests (taken under the lock).
    long GetPageTableSize();
    long GetCurrentPage();
    long GetNextSlot();
    long GetPageTableExtensions();

private:
    bool AddPageHeld();
    bool DecodeHeld(unsigned long long ullHandle, unsigned int* puPage, unsigned int* puSlot) const;
    void ClearCacheHeld();
    long ReadLocked(const long& lField);

    void*** m_ppHandlePages;
    long m_lPageTableSize;
    long m_lLastPageIndex;
    long m_lCurrentPage;
    long m_lNextSlot;
    long m_lPageTableExtensions;
    unsigned long long m_ullCachedHandles[kCacheSize];
    void* m_pCachedObjects[kCacheSize];
    pthread_mutex_t m_mtxHandleList;
};

#endif
