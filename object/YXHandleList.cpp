#include "YXHandleList.h"
#include "YXAllocation.h"

#include <cstring>
#include <new>

namespace
{
constexpr unsigned int kSlotMask = static_cast<unsigned int>(CYXHandleList::kSlotsPerPage) - 1;
}  // namespace

// Value-initialised: every slot starts null in generation 0.
CYXHandleList::Slot* CYXHandleList::NewPage() { return YXNewZeroedArray<Slot>(kSlotsPerPage); }

CYXHandleList::SYXPageTable* CYXHandleList::NewPageTable(long lSize)
{
    SYXPageTable* pTable = YXNew<SYXPageTable>(lSize, nullptr, nullptr);
    if (pTable == nullptr)
        return nullptr;
    pTable->m_ppPages = YXNewZeroedArray<std::atomic<Slot*>>(static_cast<size_t>(lSize));
    if (pTable->m_ppPages == nullptr) {
        delete pTable;
        return nullptr;
    }
    return pTable;
}

// Frees a table and the tables it replaced (not the pages).
void CYXHandleList::DeletePageTable(SYXPageTable* pTable)
{
    while (pTable != nullptr) {
        SYXPageTable* pRetired = pTable->m_pRetired;
        delete[] pTable->m_ppPages;
        delete pTable;
        pTable = pRetired;
    }
}

namespace {
std::atomic<unsigned long long> ullRegistriesMade{0};
}

thread_local CYXHandleList::SYXLastLookup CYXHandleList::sm_sLastLookup = {0, 0, nullptr};

CYXHandleList::CYXHandleList()
    : m_pPageTable(nullptr), m_ullRegistry(ullRegistriesMade.fetch_add(1, std::memory_order_relaxed) + 1),
      m_lPageTableSize(kPageTableStep), m_lLastPageIndex(kPageTableStep - 1), m_lCurrentPage(1), m_lNextSlot(0),
      m_lPageTableExtensions(0), m_ulFreeHead(0), m_lFreeSlots(0)
{
    SetClassTag(kTagCYXHandleList);
    SYXPageTable* pTable = NewPageTable(kPageTableStep);
    Slot* pPage0 = pTable != nullptr ? NewPage() : nullptr;
    Slot* pPage1 = pPage0 != nullptr ? NewPage() : nullptr;
    if (pPage1 == nullptr) {
        delete[] pPage0;
        DeletePageTable(pTable);
        throw std::bad_alloc();
    }
    pTable->m_ppPages[0].store(pPage0, std::memory_order_relaxed);
    pTable->m_ppPages[1].store(pPage1, std::memory_order_relaxed);
    m_pPageTable.store(pTable, std::memory_order_release);
    pthread_mutex_init(&m_mtxHandleList, nullptr);
}

CYXHandleList::~CYXHandleList()
{
    SYXPageTable* pTable = m_pPageTable.load(std::memory_order_acquire);
    for (long l = 0; l < pTable->m_lSize; ++l)
        delete[] pTable->m_ppPages[l].load(std::memory_order_relaxed);
    DeletePageTable(pTable);
    pthread_mutex_destroy(&m_mtxHandleList);
}

CYXHandleList::Slot* CYXHandleList::PageHeld(unsigned int uPage) const
{
    return m_pPageTable.load(std::memory_order_relaxed)->m_ppPages[uPage].load(std::memory_order_relaxed);
}

void CYXHandleList::AcquireHandleList()
{
    pthread_mutex_lock(&m_mtxHandleList);
}

void CYXHandleList::ReleaseHandleList()
{
    pthread_mutex_unlock(&m_mtxHandleList);
}

unsigned long long CYXHandleList::EncodeHandle(unsigned int* puPage, unsigned int* puSlot)
{
    return (static_cast<unsigned long long>(*puSlot) << 32) | *puPage;
}

unsigned int CYXHandleList::DecodeLeft(unsigned long long ullHandle)
{
    return static_cast<unsigned int>(ullHandle & 0xFFFFFFFFull);
}

unsigned int CYXHandleList::DecodeRight(unsigned long long ullHandle)
{
    return static_cast<unsigned int>(ullHandle >> 32);
}

unsigned int CYXHandleList::DecodeSlot(unsigned long long ullHandle) { return DecodeRight(ullHandle) & kSlotMask; }

unsigned int CYXHandleList::DecodeGeneration(unsigned long long ullHandle)
{
    return static_cast<unsigned int>(ullHandle >> kGenerationShift);
}

// A handle names a slot when its page lies below the current page, or is the
// current page with the slot at most the next new slot (which holds null),
// and its generation is the slot's. Pages above the current one were never
// issued.
bool CYXHandleList::DecodeHeld(unsigned long long ullHandle, unsigned int* puPage,
                               unsigned int* puSlot) const
{
    const unsigned long ulPage = DecodeLeft(ullHandle);
    const unsigned long ulSlot = DecodeSlot(ullHandle);
    const unsigned long ulCurrent = static_cast<unsigned long>(m_lCurrentPage);
    bool bValid = ulPage < ulCurrent;
    if (ulPage == ulCurrent)
        bValid =
            ulSlot < static_cast<unsigned long>(kSlotsPerPage) && ulSlot <= static_cast<unsigned long>(m_lNextSlot);
    if (bValid)
        bValid = PageHeld(static_cast<unsigned int>(ulPage))[ulSlot].m_uGeneration.load(std::memory_order_relaxed) ==
                 DecodeGeneration(ullHandle);
    *puPage = bValid ? static_cast<unsigned int>(ulPage) : 0;
    *puSlot = bValid ? static_cast<unsigned int>(ulSlot) : 0;
    return bValid;
}

bool CYXHandleList::DecodeHandle(unsigned long long ullHandle, unsigned int* puPage,
                                 unsigned int* puSlot)
{
    return DecodeHeld(ullHandle, puPage, puSlot);
}

bool CYXHandleList::ValidateHandle(unsigned long long ullHandle)
{
    unsigned int uPage = 0;
    unsigned int uSlot = 0;
    AcquireHandleList();
    const bool bValid = DecodeHeld(ullHandle, &uPage, &uSlot);
    ReleaseHandleList();
    return bValid;
}

bool CYXHandleList::ValidateHandle(unsigned int uPage, unsigned int uSlot)
{
    return ValidateHandle(EncodeHandle(&uPage, &uSlot));
}

// The larger table replaces the old one for new lookups; lookups already
// reading the old one still find the same pages there.
bool CYXHandleList::ExtendHandleListList()
{
    const long lNewSize = m_lPageTableSize + kPageTableStep;
    SYXPageTable* pOld = m_pPageTable.load(std::memory_order_relaxed);
    SYXPageTable* pNew = NewPageTable(lNewSize);
    if (pNew == nullptr)
        return false;
    for (long l = 0; l < pOld->m_lSize; ++l)
        pNew->m_ppPages[l].store(pOld->m_ppPages[l].load(std::memory_order_relaxed), std::memory_order_relaxed);
    pNew->m_pRetired = pOld;
    m_pPageTable.store(pNew, std::memory_order_release);
    m_lPageTableSize = lNewSize;
    m_lLastPageIndex = lNewSize - 1;
    ++m_lPageTableExtensions;
    return true;
}

// Adds a zeroed page after the current one, growing the page table first when
// the current page is its last entry. On failure nothing changes.
bool CYXHandleList::AddPageHeld()
{
    if (m_lCurrentPage >= m_lLastPageIndex && !ExtendHandleListList())
        return false;
    Slot* pPage = NewPage();
    if (pPage == nullptr)
        return false;
    ++m_lCurrentPage;
    m_pPageTable.load(std::memory_order_relaxed)->m_ppPages[m_lCurrentPage].store(pPage, std::memory_order_release);
    m_lNextSlot = 0;
    return true;
}

void CYXHandleList::AppendHandleList()
{
    AcquireHandleList();
    if (m_lNextSlot >= kSlotsPerPage)
        AddPageHeld();
    ReleaseHandleList();
}

// Pops the most recently emptied slot and stores the object there; 0 when no
// slot waits for reuse.
unsigned long long CYXHandleList::TakeFreeSlotHeld(void* pObject)
{
    if (m_ulFreeHead == 0)
        return 0;
    unsigned int uPage = static_cast<unsigned int>(m_ulFreeHead / kSlotsPerPage);
    unsigned int uSlot = static_cast<unsigned int>(m_ulFreeHead % kSlotsPerPage);
    Slot& sSlot = PageHeld(uPage)[uSlot];
    m_ulFreeHead = sSlot.m_ulNextFree;
    --m_lFreeSlots;
    sSlot.m_pObject.store(pObject, std::memory_order_release);
    const unsigned long long ullGeneration = sSlot.m_uGeneration.load(std::memory_order_relaxed);
    return (ullGeneration << kGenerationShift) | EncodeHandle(&uPage, &uSlot);
}

unsigned long long CYXHandleList::AssignHandleHeld(void* pObject)
{
    const unsigned long long ullReused = TakeFreeSlotHeld(pObject);
    if (ullReused != 0)
        return ullReused;
    if (m_lNextSlot >= kSlotsPerPage && !AddPageHeld())
        return 0;
    unsigned int uPage = static_cast<unsigned int>(m_lCurrentPage);
    unsigned int uSlot = static_cast<unsigned int>(m_lNextSlot);
    PageHeld(uPage)[uSlot].m_pObject.store(pObject, std::memory_order_release);
    ++m_lNextSlot;
    return EncodeHandle(&uPage, &uSlot);
}

unsigned long long CYXHandleList::AssignHandle(void* pObject)
{
    AcquireHandleList();
    const unsigned long long ullHandle = AssignHandleHeld(pObject);
    ReleaseHandleList();
    return ullHandle;
}

const CYXHandleList::Slot* CYXHandleList::FindSlot(unsigned long long ullHandle) const
{
    const unsigned int uPage = DecodeLeft(ullHandle);
    const SYXPageTable* pTable = m_pPageTable.load(std::memory_order_acquire);
    if (uPage >= static_cast<unsigned long>(pTable->m_lSize))
        return nullptr;
    const Slot* pPage = pTable->m_ppPages[uPage].load(std::memory_order_acquire);
    return pPage != nullptr ? &pPage[DecodeSlot(ullHandle)] : nullptr;
}

// Without the lock: a page the table does not hold or has not received yet,
// a slot not yet filled and a generation other than the slot's all read as
// null, as do the slots of destroyed objects. The generation is read before
// and after the object: an object read between two equal generations
// belongs to that generation (or is null), because a writer empties the slot
// before it advances the generation and stores the next object only after.
void* CYXHandleList::GetObjectFromHandle(unsigned long long ullHandle)
{
    SYXLastLookup& rLast = sm_sLastLookup;
    const Slot* pSlot = rLast.pSlot;
    if (rLast.ullHandle != ullHandle || rLast.ullRegistry != m_ullRegistry) {
        pSlot = FindSlot(ullHandle);
        if (pSlot == nullptr)
            return nullptr;
        rLast = {m_ullRegistry, ullHandle, pSlot};
    }
    const Slot& sSlot = *pSlot;
    const unsigned int uGeneration = DecodeGeneration(ullHandle);
    if (sSlot.m_uGeneration.load(std::memory_order_acquire) != uGeneration)
        return nullptr;
    void* pObject = sSlot.m_pObject.load(std::memory_order_acquire);
    return sSlot.m_uGeneration.load(std::memory_order_relaxed) == uGeneration ? pObject : nullptr;
}

bool CYXHandleList::MarkHandleDeleted(unsigned long long ullHandle)
{
    unsigned int uPage = 0;
    unsigned int uSlot = 0;
    AcquireHandleList();
    const bool bValid = DecodeHeld(ullHandle, &uPage, &uSlot);
    Slot& sSlot = PageHeld(uPage)[uSlot];
    if (bValid && sSlot.m_pObject.load(std::memory_order_relaxed) != nullptr) {
        sSlot.m_pObject.store(nullptr, std::memory_order_release);
        const unsigned int uNext = DecodeGeneration(ullHandle) + 1;
        sSlot.m_uGeneration.store(uNext, std::memory_order_release);
        if (uNext < kGenerationLimit) {
            sSlot.m_ulNextFree = m_ulFreeHead;
            m_ulFreeHead = static_cast<unsigned long>(uPage) * kSlotsPerPage + uSlot;
            ++m_lFreeSlots;
        }
    }
    ReleaseHandleList();
    return bValid;
}

long CYXHandleList::ReadLocked(const long& lField)
{
    AcquireHandleList();
    const long lValue = lField;
    ReleaseHandleList();
    return lValue;
}

long CYXHandleList::GetPageTableSize() { return ReadLocked(m_lPageTableSize); }
long CYXHandleList::GetCurrentPage() { return ReadLocked(m_lCurrentPage); }
long CYXHandleList::GetNextSlot() { return ReadLocked(m_lNextSlot); }
long CYXHandleList::GetPageTableExtensions() { return ReadLocked(m_lPageTableExtensions); }
long CYXHandleList::GetFreeSlotCount() { return ReadLocked(m_lFreeSlots); }
