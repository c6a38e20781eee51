#ifndef YXDATASPACEREGION_H
#define YXDATASPACEREGION_H

#include "YXObject.h"

class CYXDataSpace;
struct SYXDataSpaceChunk;

// A growable array of fixed-size atoms built from chunks of the data space.
// Atoms are addressed by 1-based item numbers; each atom has one flag byte.
// A chunk holds its atoms packed, then their flag bytes. Atoms never move once
// placed. A region takes no chunk until its first atom, and small regions stay
// small: the first chunk holds about kFirstChunkAtomBytes of atoms, each next
// one twice as many, until a chunk would hold a full chunk's atoms (at most
// 64 KiB, at most 1024 atoms); every later chunk is full. The region
// remembers the address of each of its chunks, so reaching an atom costs a
// division (and a bit scan in the first chunks) and two indexings and
// touches no shared state; only growing and releasing the region go to the
// (locked) data space. A region belongs to one column and is used by one
// thread at a time.
class CYXDataSpaceRegion : public CYXObject
{
public:
    static constexpr long kMaxAtomSize = 32767;
    static constexpr long kMaxChunkAtomBytes = 65536;
    static constexpr long kMaxAtomsPerChunk = 1024;
    static constexpr long kSlotBlock = 128;
    static constexpr long kFirstSlots = 8;
    static constexpr long kFirstChunkAtomBytes = 512;

    // Flag bits of an atom.
    static constexpr unsigned char kAtomAbsent = 1;
    static constexpr unsigned char kAtomDeleted = 2;

    // Sets the attributes; the first chunk comes with the first atom. A null
    // space means the shared data space; an atom size outside 1..32767 leaves
    // the region without attributes (it can never grow).
    CYXDataSpaceRegion(long lAtomSize, CYXDataSpace* pSpace);
    CYXDataSpaceRegion();
    ~CYXDataSpaceRegion() override;

    // Only while no atom size is set; a size outside 1..32767 is refused.
    void SetRegionAttributes(long lAtomSize, CYXDataSpace* pSpace);
    bool ValidateItemNumber(long lItem) const { return lItem >= 1 && lItem <= m_lAtomCount; }
    // Appends a zeroed atom with a zero flag byte; its item number, 0 on failure.
    long AppendAtom();
    // Makes room for lCount more atoms (0 always adds a chunk); 0, or -1 with
    // the region unchanged.
    long ExtendRegion(long lCount);

    // The atom's bytes; null for an item number outside 1..atom count.
    void* GetAtomPtr(long lItem) const
    {
        if (!ValidateItemNumber(lItem))
            return nullptr;
        long lOffset = 0;
        const long lSlot = Locate(lItem - 1, &lOffset);
        return m_ppSlotData[lSlot] + lOffset * m_lAtomSize;
    }
    // Flag operations ignore an invalid item number (the test answers false).
    void SetAtomFlags(long lItem, unsigned char ucBits);
    bool TestAtomFlags(long lItem, unsigned char ucBits) const
    {
        const unsigned char* pFlag = FlagPtr(lItem);
        return pFlag != nullptr && (*pFlag & ucBits) != 0;
    }
    void ClearAtomFlags(long lItem, unsigned char ucBits);
    void DeleteAtom(long lItem) { SetAtomFlags(lItem, kAtomDeleted); }
    void SetFlushFlag(long lItem);
    // Gives every chunk back; attributes and the chunks-assigned count stay.
    long ReleaseRegion();

    CYXDataSpace* GetDataSpace() const { return m_pDataSpace; }
    long GetAtomSize() const { return m_lAtomSize; }
    long GetAtomCount() const { return m_lAtomCount; }
    long GetTotalBytes() const { return m_lTotalBytes; }
    // Atoms, bytes and flag offset of a full chunk.
    long GetAtomsPerChunk() const { return m_lAtomsPerChunk; }
    long GetChunkBytes() const { return m_lChunkBytes; }
    long GetFlagOffset() const { return m_lFlagOffset; }
    long GetCurrentSlot() const { return m_lCurrentSlot; }
    long GetSlotCapacity() const { return m_lSlotCapacity; }
    long GetChunksAssigned() const { return m_lChunksAssigned; }
    // Chunk number held in a slot; -1 for an empty or unknown slot.
    long GetSlotChunk(long lSlot) const;
    // Atoms the chunk of a slot holds (the first slots hold fewer).
    long GetSlotAtoms(long lSlot) const { return lSlot < m_lSmallChunks ? m_lFirstAtoms << lSlot : m_lAtomsPerChunk; }

private:
    // The slot holding the 0-based atom index, and the atom's place in it.
    // Slot k below m_lSmallChunks holds m_lFirstAtoms << k atoms and starts
    // at index m_lFirstAtoms * (2^k - 1).
    long Locate(long lIndex, long* plOffset) const
    {
        if (lIndex >= m_lSmallAtoms) {
            const long lRest = lIndex - m_lSmallAtoms;
            *plOffset = lRest % m_lAtomsPerChunk;
            return m_lSmallChunks + lRest / m_lAtomsPerChunk;
        }
        const unsigned long ulRank = static_cast<unsigned long>(lIndex / m_lFirstAtoms) + 1;
        const long lSlot = static_cast<long>(sizeof(unsigned long) * 8 - 1) - __builtin_clzl(ulRank);
        *plOffset = lIndex - m_lFirstAtoms * ((1L << lSlot) - 1);
        return lSlot;
    }
    unsigned char* FlagPtr(long lItem) const
    {
        if (!ValidateItemNumber(lItem))
            return nullptr;
        long lOffset = 0;
        const long lSlot = Locate(lItem - 1, &lOffset);
        return m_ppSlotData[lSlot] + GetSlotAtoms(lSlot) * m_lAtomSize + lOffset;
    }
    void MarkChunkChanged(long lItem);
    bool GrowSlotTable();
    void FreeSlotTables();

    CYXDataSpace* m_pDataSpace = nullptr;
    long m_lAtomSize = 0;
    long m_lFlagBytes = 1;
    long m_lAtomCount = 0;
    long m_lTotalBytes = 0;
    long m_lCurrentSlot = -1;
    long m_lSlotCapacity = 0;
    long m_lChunkBytes = 0;
    long m_lAtomsPerChunk = 0;
    long m_lFlagOffset = 0;
    // The chunks smaller than a full one: atoms in the first, how many there
    // are, and the atoms they hold together.
    long m_lFirstAtoms = 1;
    long m_lSmallChunks = 0;
    long m_lSmallAtoms = 0;
    long* m_plSlotTable = nullptr;
    long m_lChunksAssigned = 0;
    // Beside the chunk numbers: each slot's block address and record, so atom
    // access and change marks need no lookup in the shared data space.
    unsigned char** m_ppSlotData = nullptr;
    SYXDataSpaceChunk** m_ppSlotRecords = nullptr;
};

#endif
