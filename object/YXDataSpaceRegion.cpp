#include "YXDataSpaceRegion.h"
#include "YXAllocation.h"

#include <new>

#include "YXDataSpace.h"
#include "YXLinkedObject.h"

namespace
{
// Copies the old entries into a new table of lNewSize and fills the rest.
template <typename T>
T* GrowTable(const T* pOld, long lOldSize, long lNewSize, T fill)
{
    T* pNew = YXNewArray<T>(lNewSize);
    if (pNew == nullptr)
        return nullptr;
    for (long l = 0; l < lNewSize; ++l)
        pNew[l] = l < lOldSize ? pOld[l] : fill;
    return pNew;
}
}

CYXDataSpaceRegion::CYXDataSpaceRegion() { SetClassTag(kTagCYXDataSpaceRegion); }

CYXDataSpaceRegion::CYXDataSpaceRegion(long lAtomSize, CYXDataSpace* pSpace) : CYXDataSpaceRegion()
{
    SetRegionAttributes(lAtomSize, pSpace);
}

CYXDataSpaceRegion::~CYXDataSpaceRegion()
{
    ReleaseRegion();
}

// Atoms per full chunk: as many as fit in 64 KiB, at most 1024; with the
// 32767-byte upper bound on the atom size that is always at least 2. The
// first chunk holds as many atoms as fit in kFirstChunkAtomBytes (at least
// one); the chunks before the first full one double that.
void CYXDataSpaceRegion::SetRegionAttributes(long lAtomSize, CYXDataSpace* pSpace)
{
    if (m_lAtomSize > 0 || lAtomSize < 1 || lAtomSize > kMaxAtomSize)
        return;
    m_pDataSpace = pSpace != nullptr ? pSpace : CYXLinkedObject::sm_pDataSpace;
    m_lAtomSize = lAtomSize;
    m_lAtomsPerChunk = kMaxChunkAtomBytes / lAtomSize;
    if (m_lAtomsPerChunk > kMaxAtomsPerChunk)
        m_lAtomsPerChunk = kMaxAtomsPerChunk;
    m_lFlagOffset = m_lAtomSize * m_lAtomsPerChunk;
    m_lChunkBytes = (m_lAtomSize + m_lFlagBytes) * m_lAtomsPerChunk;
    m_lFirstAtoms = kFirstChunkAtomBytes / lAtomSize;
    if (m_lFirstAtoms < 1)
        m_lFirstAtoms = 1;
    m_lSmallChunks = 0;
    while ((m_lFirstAtoms << m_lSmallChunks) < m_lAtomsPerChunk)
        ++m_lSmallChunks;
    m_lSmallAtoms = m_lFirstAtoms * ((1L << m_lSmallChunks) - 1);
}

long CYXDataSpaceRegion::AppendAtom()
{
    if (ExtendRegion(1) != 0)
        return 0;
    ++m_lAtomCount;
    m_lTotalBytes += m_lAtomSize;
    MarkChunkChanged(m_lAtomCount);
    return m_lAtomCount;
}

// Grows the three slot tables: the first holds kFirstSlots slots, and each
// growth doubles them up to a block of 128, then adds a block; on failure
// none changes.
bool CYXDataSpaceRegion::GrowSlotTable()
{
    const long lNewCapacity = m_lSlotCapacity == 0           ? kFirstSlots
                              : m_lSlotCapacity < kSlotBlock ? 2 * m_lSlotCapacity
                                                             : m_lSlotCapacity + kSlotBlock;
    long* plTable = GrowTable<long>(m_plSlotTable, m_lSlotCapacity, lNewCapacity, -1);
    unsigned char** ppData =
        GrowTable<unsigned char*>(m_ppSlotData, m_lSlotCapacity, lNewCapacity, nullptr);
    SYXDataSpaceChunk** ppRecords =
        GrowTable<SYXDataSpaceChunk*>(m_ppSlotRecords, m_lSlotCapacity, lNewCapacity, nullptr);
    if (plTable == nullptr || ppData == nullptr || ppRecords == nullptr)
    {
        delete[] plTable;
        delete[] ppData;
        delete[] ppRecords;
        return false;
    }
    FreeSlotTables();
    m_plSlotTable = plTable;
    m_ppSlotData = ppData;
    m_ppSlotRecords = ppRecords;
    m_lSlotCapacity = lNewCapacity;
    return true;
}

void CYXDataSpaceRegion::FreeSlotTables()
{
    delete[] m_plSlotTable;
    delete[] m_ppSlotData;
    delete[] m_ppSlotRecords;
    m_plSlotTable = nullptr;
    m_ppSlotData = nullptr;
    m_ppSlotRecords = nullptr;
}

// The current chunk takes lCount more atoms when the last-to-be lies in a
// slot that already holds a chunk; otherwise (always for 0, and whenever the
// region holds no chunk) the next slot receives a new chunk. A region without
// attributes cannot grow. On failure the region is unchanged.
long CYXDataSpaceRegion::ExtendRegion(long lCount)
{
    if (m_lAtomSize < 1 || m_pDataSpace == nullptr || lCount < 0)
        return -1;
    long lOffset = 0;
    if (lCount != 0 && m_lCurrentSlot >= 0 && Locate(m_lAtomCount - 1 + lCount, &lOffset) <= m_lCurrentSlot)
        return 0;
    const long lSlot = m_lCurrentSlot + 1;
    if (lSlot >= m_lSlotCapacity && !GrowSlotTable())
        return -1;
    const long lChunk = m_pDataSpace->AssignChunk((m_lAtomSize + m_lFlagBytes) * GetSlotAtoms(lSlot));
    if (lChunk < 0)
        return -1;
    SYXDataSpaceChunk* pRecord = m_pDataSpace->FindChunkRecord(lChunk);
    m_lCurrentSlot = lSlot;
    m_plSlotTable[lSlot] = lChunk;
    m_ppSlotRecords[lSlot] = pRecord;
    m_ppSlotData[lSlot] = pRecord->pData;
    ++m_lChunksAssigned;
    return 0;
}

// The chunk is this region's own, so its record is marked without the lock.
void CYXDataSpaceRegion::MarkChunkChanged(long lItem)
{
    if (ValidateItemNumber(lItem)) {
        long lOffset = 0;
        m_ppSlotRecords[Locate(lItem - 1, &lOffset)]->bChanged = true;
    }
}

void CYXDataSpaceRegion::SetAtomFlags(long lItem, unsigned char ucBits)
{
    unsigned char* pFlag = FlagPtr(lItem);
    if (pFlag == nullptr)
        return;
    *pFlag |= ucBits;
    MarkChunkChanged(lItem);
}

void CYXDataSpaceRegion::ClearAtomFlags(long lItem, unsigned char ucBits)
{
    unsigned char* pFlag = FlagPtr(lItem);
    if (pFlag == nullptr)
        return;
    *pFlag &= static_cast<unsigned char>(~ucBits);
    MarkChunkChanged(lItem);
}

void CYXDataSpaceRegion::SetFlushFlag(long lItem)
{
    MarkChunkChanged(lItem);
}

long CYXDataSpaceRegion::ReleaseRegion()
{
    for (long l = 0; l < m_lSlotCapacity; ++l)
    {
        if (m_plSlotTable[l] >= 0)
            m_pDataSpace->FreeChunk(m_plSlotTable[l]);
    }
    FreeSlotTables();
    m_lAtomCount = 0;
    m_lTotalBytes = 0;
    m_lSlotCapacity = 0;
    m_lCurrentSlot = -1;
    return 0;
}

long CYXDataSpaceRegion::GetSlotChunk(long lSlot) const
{
    if (lSlot < 0 || lSlot >= m_lSlotCapacity)
        return -1;
    return m_plSlotTable[lSlot];
}
