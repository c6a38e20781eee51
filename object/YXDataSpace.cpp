/*
 * Hands out numbered chunks of zeroed heap memory and keeps their records in a master list indexed
 * by chunk number, which grows in steps of kMasterListStep. Releasing a chunk frees its bytes but
 * keeps the record, now linked into an intrusive free list, so the number stays valid. AssignChunk
 * reuses a free number only when its length matches exactly; otherwise it makes a new number. One
 * mutex guards the master list, the free list and the counters, and the helpers named Held, as
 * well as the free-list edits, rely on their callers already holding it.
 */
#include "YXDataSpace.h"
#include "YXAllocation.h"

#include <cstring>
#include <new>

#include "YXIntrusiveList.h"

namespace
{
using CYXChunkList = CYXIntrusiveList<SYXDataSpaceChunk, &SYXDataSpaceChunk::pPrevious, &SYXDataSpaceChunk::pNext>;

void ResetCounters(SYXDataSpaceChunk* pRecord)
{
    pRecord->lSpare1 = 0;
    pRecord->lWriteCount = 0;
    pRecord->lReadCount = 0;
    pRecord->lSpare2 = 0;
}
}

CYXDataSpace::CYXDataSpace() { SetClassTag(kTagCYXDataSpace); }

// The text is cut to kDirectorySize - 1 characters and always terminated; a null directory leaves
// the member as the delegated constructor set it.
CYXDataSpace::CYXDataSpace(char* szDirectory) : CYXDataSpace()
{
    if (szDirectory != nullptr)
    {
        std::strncpy(m_szDirectory, szDirectory, kDirectorySize - 1);
        m_szDirectory[kDirectorySize - 1] = '\0';
    }
}

CYXDataSpace::~CYXDataSpace()
{
    // Freed records remain in the master list with null data, so they are deleted here too.
    for (long l = 0; l < m_lChunkCount; ++l)
    {
        if (m_ppMasterList[l] != nullptr)
        {
            delete[] m_ppMasterList[l]->pData;
            delete m_ppMasterList[l];
        }
    }
    delete[] m_ppMasterList;
}

SYXDataSpaceChunk* CYXDataSpace::RecordHeld(long lChunkNumber) const
{
    // Returns null for any number outside 0..m_lChunkCount - 1.
    if (lChunkNumber < 0 || lChunkNumber >= m_lChunkCount)
        return nullptr;
    return m_ppMasterList[lChunkNumber];
}

// The free record of exactly lBytes nearest the head, else the smallest
// longer one (the first met among equals), else null.
SYXDataSpaceChunk* CYXDataSpace::FindFitHeld(long lBytes, bool* pbExact) const
{
    // Example: free lengths 40, 16, 24 and a request of 20 give the 24 record; a request of 16
    // returns at once with *pbExact set.
    SYXDataSpaceChunk* pBest = nullptr;
    for (SYXDataSpaceChunk* p = m_pFreeHead; p != nullptr; p = p->pNext)
    {
        if (p->lLength == lBytes)
        {
            *pbExact = true;
            return p;
        }
        if (p->lLength > lBytes && (pBest == nullptr || p->lLength < pBest->lLength))
            pBest = p;
    }
    *pbExact = false;
    return pBest;
}

// Makes room in the master list for the number m_lChunkCount - 1.
bool CYXDataSpace::ExtendMasterList()
{
    // Grows only when every slot is in use; the old pointers are copied into the zeroed new array,
    // so slots beyond them start null.
    if (m_lChunkCount < m_lCapacity)
        return true;
    const long lNewCapacity = m_lCapacity + kMasterListStep;
    SYXDataSpaceChunk** ppNew = YXNewZeroedArray<SYXDataSpaceChunk*>(lNewCapacity);
    if (ppNew == nullptr)
        return false;
    if (m_ppMasterList != nullptr)
        std::memcpy(ppNew, m_ppMasterList, m_lCapacity * sizeof(SYXDataSpaceChunk*));
    delete[] m_ppMasterList;
    m_ppMasterList = ppNew;
    m_lCapacity = lNewCapacity;
    ++m_lGrowthCount;
    return true;
}

// An exact fit reuses a free number. Otherwise a new number is made; when a
// longer free record exists, its length is reduced by the new chunk's (that
// record holds no memory, so only the books of sizes change). Every
// allocation happens before any book changes, so a failure changes nothing.
long CYXDataSpace::AssignChunk(long lBytes)
{
    // Zero or negative sizes are refused before any memory is allocated.
    if (lBytes < 1)
        return -1;
    unsigned char* pData = YXNewZeroedArray<unsigned char>(static_cast<unsigned long>(lBytes));
    if (pData == nullptr)
        return -1;
    std::lock_guard<std::mutex> lock(m_mtxDataSpace);
    bool bExact = false;
    SYXDataSpaceChunk* pFit = FindFitHeld(lBytes, &bExact);
    SYXDataSpaceChunk* pRecord = nullptr;
    if (bExact)
    {
        RemoveFromFreeList(pFit->lChunkNumber);
        pRecord = pFit;
    }
    else
    {
        pRecord = YXNew<SYXDataSpaceChunk>();
        // The count must rise before ExtendMasterList, which makes room for number m_lChunkCount -
        // 1; on failure it is lowered again.
        ++m_lChunkCount;
        if (pRecord == nullptr || !ExtendMasterList())
        {
            --m_lChunkCount;
            delete pRecord;
            delete[] pData;
            return -1;
        }
        pRecord->lChunkNumber = m_lChunkCount - 1;
        pRecord->lLength = pRecord->lLength2 = lBytes;
        pRecord->bKeepInMemory = true;
        m_ppMasterList[pRecord->lChunkNumber] = pRecord;
        // Example: a free record of 24 and a request of 20 leave that record at 4 on the free
        // list, and the new chunk gets the next number.
        if (pFit != nullptr)
        {
            pFit->lLength -= lBytes;
            pFit->lLength2 = pFit->lLength;
            ResetCounters(pFit);
        }
    }
    ResetCounters(pRecord);
    pRecord->pData = pData;
    return pRecord->lChunkNumber;
}

void* CYXDataSpace::FindChunk(long lChunkNumber)
{
    std::lock_guard<std::mutex> lock(m_mtxDataSpace);
    SYXDataSpaceChunk* pRecord = RecordHeld(lChunkNumber);
    return pRecord != nullptr ? pRecord->pData : nullptr;
}

SYXDataSpaceChunk* CYXDataSpace::FindChunkRecord(long lChunkNumber)
{
    std::lock_guard<std::mutex> lock(m_mtxDataSpace);
    return RecordHeld(lChunkNumber);
}

void CYXDataSpace::FreeChunk(long lChunkNumber)
{
    std::lock_guard<std::mutex> lock(m_mtxDataSpace);
    SYXDataSpaceChunk* pRecord = RecordHeld(lChunkNumber);
    // Freeing an already free chunk does nothing, so a record is never linked into the free list
    // twice.
    if (pRecord == nullptr || pRecord->bFree)
        return;
    delete[] pRecord->pData;
    pRecord->pData = nullptr;
    AppendToFreeList(lChunkNumber);
}

void CYXDataSpace::SetNeedsFlush(long lChunkNumber)
{
    std::lock_guard<std::mutex> lock(m_mtxDataSpace);
    SYXDataSpaceChunk* pRecord = RecordHeld(lChunkNumber);
    if (pRecord != nullptr && pRecord->pData != nullptr)
        pRecord->bChanged = true;
}

bool CYXDataSpace::AppendToFreeList(long lChunkNumber)
{
    // The number is not checked; both callers have already found the record under the lock.
    SYXDataSpaceChunk* pRecord = m_ppMasterList[lChunkNumber];
    CYXChunkList::Append(m_pFreeHead, m_pFreeTail, pRecord);
    pRecord->bFree = true;
    ++m_lFreeCount;
    return true;
}

bool CYXDataSpace::RemoveFromFreeList(long lChunkNumber)
{
    SYXDataSpaceChunk* pRecord = m_ppMasterList[lChunkNumber];
    CYXChunkList::Unlink(m_pFreeHead, m_pFreeTail, pRecord);
    pRecord->bFree = false;
    --m_lFreeCount;
    return true;
}

bool CYXDataSpace::ScramRAM()
{
    return true;
}

// The field is taken by reference, so it is read only after the lock is held.
long CYXDataSpace::ReadLocked(const long& lField)
{
    std::lock_guard<std::mutex> lock(m_mtxDataSpace);
    return lField;
}

long CYXDataSpace::GetChunkCount() { return ReadLocked(m_lChunkCount); }
long CYXDataSpace::GetFreeCount() { return ReadLocked(m_lFreeCount); }
long CYXDataSpace::GetCapacity() { return ReadLocked(m_lCapacity); }
long CYXDataSpace::GetGrowthCount() { return ReadLocked(m_lGrowthCount); }

long CYXDataSpace::GetChunkLength(long lChunkNumber)
{
    std::lock_guard<std::mutex> lock(m_mtxDataSpace);
    SYXDataSpaceChunk* pRecord = RecordHeld(lChunkNumber);
    // Freed records still report their length; -1 only for an unknown number.
    return pRecord != nullptr ? pRecord->lLength : -1;
}

bool CYXDataSpace::IsChunkFree(long lChunkNumber)
{
    std::lock_guard<std::mutex> lock(m_mtxDataSpace);
    SYXDataSpaceChunk* pRecord = RecordHeld(lChunkNumber);
    return pRecord != nullptr && pRecord->bFree;
}
