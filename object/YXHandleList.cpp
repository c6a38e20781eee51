#include "YXHandleList.h"

#include <cstring>
#include <new>

namespace
{
void** NewPage()
{
    return new (std::nothrow) void*[CYXHandleList::kSlotsPerPage]();
}
}

CYXHandleList::CYXHandleList()
    : m_ppHandlePages(nullptr),
      m_lPageTableSize(kPageTableStep),
      m_lLastPageIndex(kPageTableStep - 1),
      m_lCurrentPage(1),
      m_lNextSlot(0),
      m_lPageTableExtensions(0)
{
    SetClassTag(kTagCYXHandleList);
    m_ppHandlePages = new (std::nothrow) void**[kPageTableStep]();
    if (m_ppHandlePages != nullptr)
    {
        m_ppHandlePages[0] = NewPage();
        m_ppHandlePages[1] = NewPage();
    }
    if (m_ppHandlePages == nullptr || m_ppHandlePages[0] == nullptr || m_ppHandlePages[1] == nullptr)
    {
        if (m_ppHandlePages != nullptr)
        {
            delete[] m_ppHandlePages[0];
            delete[] m_ppHandlePages[1];
        }
        delete[] m_ppHandlePages;
        throw std::bad_alloc();
    }
    ClearCacheHeld();
    pthread_mutex_init(&m_mtxHandleList, nullptr);
}

CYXHandleList::~CYXHandleList()
{
    for (long l = 0; l < m_lPageTableSize; ++l)
        delete[] m_ppHandlePages[l];
    delete[] m_ppHandlePages;
    pthread_mutex_destroy(&m_mtxHandleList);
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

// A handle names a slot when its slot part is at most 1023 and its page lies
// below the current page, or is the current page with the slot at most the
// next free slot (which holds null). Pages above the current one were never
// issued.
bool CYXHandleList::DecodeHeld(unsigned long long ullHandle, unsigned int* puPage,
                               unsigned int* puSlot) const
{
    const unsigned long ulPage = DecodeLeft(ullHandle);
    const unsigned long ulSlot = DecodeRight(ullHandle);
    const unsigned long ulCurrent = static_cast<unsigned long>(m_lCurrentPage);
    bool bValid = ulSlot < static_cast<unsigned long>(kSlotsPerPage);
    if (bValid && ulPage == ulCurrent)
        bValid = ulSlot <= static_cast<unsigned long>(m_lNextSlot);
    else if (bValid)
        bValid = ulPage < ulCurrent;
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

bool CYXHandleList::ExtendHandleListList()
{
    const long lNewSize = m_lPageTableSize + kPageTableStep;
    void*** ppNew = new (std::nothrow) void**[lNewSize]();
    if (ppNew == nullptr)
        return false;
    std::memcpy(ppNew, m_ppHandlePages, m_lPageTableSize * sizeof(void**));
    delete[] m_ppHandlePages;
    m_ppHandlePages = ppNew;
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
    void** ppPage = NewPage();
    if (ppPage == nullptr)
        return false;
    ++m_lCurrentPage;
    m_ppHandlePages[m_lCurrentPage] = ppPage;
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

unsigned long long CYXHandleList::AssignHandleHeld(void* pObject)
{
    if (m_lNextSlot >= kSlotsPerPage && !AddPageHeld())
        return 0;
    unsigned int uPage = static_cast<unsigned int>(m_lCurrentPage);
    unsigned int uSlot = static_cast<unsigned int>(m_lNextSlot);
    m_ppHandlePages[m_lCurrentPage][m_lNextSlot] = pObject;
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

// Looks in the cache first (a cached null counts as a miss), then in the
// table; a valid handle's answer, null included, becomes the newest entry.
void* CYXHandleList::GetObjectFromHandle(unsigned long long ullHandle)
{
    AcquireHandleList();
    for (int i = 0; i < kCacheSize; ++i)
    {
        if (m_ullCachedHandles[i] == ullHandle && m_pCachedObjects[i] != nullptr)
        {
            void* pObject = m_pCachedObjects[i];
            ReleaseHandleList();
            return pObject;
        }
    }
    unsigned int uPage = 0;
    unsigned int uSlot = 0;
    void* pObject = nullptr;
    if (DecodeHeld(ullHandle, &uPage, &uSlot))
    {
        pObject = m_ppHandlePages[uPage][uSlot];
        for (int i = kCacheSize - 1; i > 0; --i)
        {
            m_ullCachedHandles[i] = m_ullCachedHandles[i - 1];
            m_pCachedObjects[i] = m_pCachedObjects[i - 1];
        }
        m_ullCachedHandles[0] = ullHandle;
        m_pCachedObjects[0] = pObject;
    }
    ReleaseHandleList();
    return pObject;
}

void CYXHandleList::ClearCacheHeld()
{
    for (int i = 0; i < kCacheSize; ++i)
    {
        m_ullCachedHandles[i] = 0;
        m_pCachedObjects[i] = nullptr;
    }
}

bool CYXHandleList::MarkHandleDeleted(unsigned long long ullHandle)
{
    unsigned int uPage = 0;
    unsigned int uSlot = 0;
    AcquireHandleList();
    const bool bValid = DecodeHeld(ullHandle, &uPage, &uSlot);
    if (bValid)
        m_ppHandlePages[uPage][uSlot] = nullptr;
    ClearCacheHeld();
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
