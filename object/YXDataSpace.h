#ifndef YXDATASPACE_H
#define YXDATASPACE_H

#include <cstdio>
#include <mutex>

#include "YXObject.h"

// Book-keeping record of one chunk number. Numbers index the master list;
// a freed record keeps its number on the free list until an exact-size
// request reuses it.
struct SYXDataSpaceChunk
{
    long lChunkNumber = 0;
    long lFileOffset = 0;
    unsigned char* pData = nullptr;
    long lLength = 0;
    long lLength2 = 0;
    bool bKeepInMemory = false;
    bool bChanged = false;
    bool bFree = false;
    long lSpare1 = 0;
    long lWriteCount = 0;
    long lReadCount = 0;
    long lSpare2 = 0;
    SYXDataSpaceChunk* pPrevious = nullptr;
    SYXDataSpaceChunk* pNext = nullptr;
};

// The process-wide chunk store: hands out zero-filled heap blocks by chunk
// number and recycles the numbers through a free list. Every column of every
// table draws from the one store, on whatever thread its context runs, so all
// operations take the store's lock. Regions keep the addresses of their own
// blocks, so reading and writing atoms never comes here.
class CYXDataSpace : public CYXObject
{
public:
    static constexpr long kMasterListStep = 128;
    static constexpr int kDirectorySize = 255;

    CYXDataSpace();
    // Keeps the directory (cut to 254 characters) for a backing-file mode
    // that stays off; the store itself is the same in-memory one.
    explicit CYXDataSpace(char* szDirectory);
    ~CYXDataSpace() override;

    // A zero-filled chunk of lBytes (at least 1); its number, or -1 with
    // nothing changed when memory runs out or the size is not positive.
    long AssignChunk(long lBytes);
    // The chunk's block; null for a number that names no block.
    void* FindChunk(long lChunkNumber);
    // The chunk's record, null for an unknown number. Records never move, so
    // the owner of a chunk may keep the pointer while it holds the chunk and
    // set its changed mark without the lock (nobody else touches a record in
    // use).
    SYXDataSpaceChunk* FindChunkRecord(long lChunkNumber);
    // Frees the block and puts the record on the free list; a bad or already
    // free number is refused and changes nothing.
    void FreeChunk(long lChunkNumber);
    void SetNeedsFlush(long lChunkNumber);
    // Nothing is held for a backing file, so there is nothing to release.
    bool ScramRAM();

    // Size in bytes of the backing file (always 0: the store is in memory).
    long GetFileSize() const { return m_lFileSize; }
    const char* GetDirectory() const { return m_szDirectory; }

    // Read-only views of the books, for diagnostics and tests.
    long GetChunkCount();
    long GetFreeCount();
    long GetCapacity();
    long GetGrowthCount();
    // Length the record of a number accounts for; -1 for an unknown number.
    long GetChunkLength(long lChunkNumber);
    bool IsChunkFree(long lChunkNumber);

private:
    // The helpers below run with the lock held.
    bool ExtendMasterList();
    bool AppendToFreeList(long lChunkNumber);
    bool RemoveFromFreeList(long lChunkNumber);
    SYXDataSpaceChunk* RecordHeld(long lChunkNumber) const;
    SYXDataSpaceChunk* FindFitHeld(long lBytes, bool* pbExact) const;
    long ReadLocked(const long& lField);

    char m_szDirectory[kDirectorySize] = {};
    long m_lFileSize = 0;
    SYXDataSpaceChunk** m_ppMasterList = nullptr;
    SYXDataSpaceChunk* m_pFreeHead = nullptr;
    SYXDataSpaceChunk* m_pFreeTail = nullptr;
    long m_lCapacity = 0;
    long m_lChunkCount = 0;
    long m_lFreeCount = 0;
    long m_lGrowthCount = 0;
    std::mutex m_mtxDataSpace;
};

#endif
