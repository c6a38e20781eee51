#include "YXObject.h"

#include "YXAllocation.h"

#include <cstdlib>
#include <cstring>
#include <new>

CYXObjectIDCounter CYXObject::sm_lNextObjectID;
CYXLiveObjectCounter CYXObject::sm_lYXObjectCount;

namespace
{
// What an object reads as when even the empty name could not be allocated.
char g_szNoName[1] = {'\0'};

char* CopyText(const char* szText)
{
    const size_t nLength = std::strlen(szText);
    char* szCopy = YXNewArray<char>(nLength + 1);
    if (szCopy != nullptr)
        std::memcpy(szCopy, szText, nLength + 1);
    return szCopy;
}
}

CYXObject::CYXObject() : m_lObjectID(sm_lNextObjectID.Next()), m_lRefCount(0), m_bDeleteOnRefCountZero(false)
{
    SetClassTag(kTagCYXObject);
}

CYXObject::~CYXObject()
{
    if (SYXRecord* pRecord = Record()) {
        delete[] pRecord->szName;
        std::free(pRecord);
    }
}

CYXObject::SYXRecord* CYXObject::NewRecord() const
{
    void* pMemory = YXMalloc(sizeof(SYXRecord));
    return pMemory != nullptr ? new (pMemory) SYXRecord() : nullptr;
}

// Published with one compare-and-swap; a thread that loses the race frees
// its own record and takes the winner's.
CYXObject::SYXRecord* CYXObject::MakeRecord()
{
    SYXRecord* pRecord = Record();
    if (pRecord != nullptr)
        return pRecord;
    SYXRecord* pNew = NewRecord();
    if (pNew == nullptr)
        return nullptr;
    if (m_pRecord.compare_exchange_strong(pRecord, pNew, std::memory_order_acq_rel, std::memory_order_acquire))
        return pNew;
    std::free(pNew);
    return pRecord;
}

bool CYXObject::HasClassTagText(const char* szTag) const
{
    return szTag != nullptr && std::strcmp(m_szClassTag, szTag) == 0;
}

void CYXObject::ReserveRef()
{
    m_lRefCount.fetch_add(1, std::memory_order_relaxed);
}

// Decrements a positive count; a count of 0 stays 0. The object deletes
// itself when its delete flag is set and the count is 0 afterwards.
void CYXObject::ReleaseRef()
{
    // Read before the decrement: once another thread's release reaches 0 the
    // object may already be gone.
    const bool bDeleteAtZero = m_bDeleteOnRefCountZero;
    int32_t lCount = m_lRefCount.load(std::memory_order_relaxed);
    while (lCount > 0 &&
           !m_lRefCount.compare_exchange_weak(lCount, lCount - 1, std::memory_order_acq_rel))
    {
    }
    if (lCount > 0)
        --lCount;
    if (bDeleteAtZero && lCount == 0)
        Destroy(this);
}

void CYXObject::ResetRefCount(long lCount)
{
    m_lRefCount.store(static_cast<int32_t>(lCount), std::memory_order_relaxed);
    m_bDeleteOnRefCountZero = false;
}

void CYXObject::DeleteOnRefCountZero(bool bDelete)
{
    m_bDeleteOnRefCountZero = bDelete;
}

char* CYXObject::GetObjectName(char* szBuffer)
{
    SYXRecord* pRecord = MakeRecord();
    if (pRecord != nullptr && pRecord->szName == nullptr)
        pRecord->szName = CopyText("");
    char* szName = pRecord != nullptr && pRecord->szName != nullptr ? pRecord->szName : g_szNoName;
    if (szBuffer == nullptr)
        return szName;
    std::memcpy(szBuffer, szName, std::strlen(szName) + 1);
    return szBuffer;
}

char* CYXObject::SetObjectName(const char* szName)
{
    SYXRecord* pRecord = MakeRecord();
    if (pRecord == nullptr)
        return g_szNoName;
    // Copy before freeing: the text may be the current name itself.
    char* szCopy = CopyText(szName != nullptr ? szName : "");
    delete[] pRecord->szName;
    pRecord->szName = szCopy;
    return szCopy != nullptr ? szCopy : g_szNoName;
}
