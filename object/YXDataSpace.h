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
    long lChunkNumber;
    long lFileOffset;
    unsigned char* pData;
    long lLength;
    long lLength2;
    bool bKeepInMemory;
    bool bChanged;
    bool bFree;
    long lSpare1;
    long lWriteCount;
    long lReadCount;
    long lSpare2;
    SYXDataSpaceChunk* pPrevious;
    SYXDataSpaceChunk* pNext;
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
    static constexpr int kFileNameSize = 33;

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
    void InitStore();
    // The helpers below run with the lock held.
    bool ExtendMasterList();
    bool AppendToFreeList(long lChunkNumber);
    bool RemoveFromFreeList(long lChunkNumber);
    SYXDataSpaceChunk* RecordHeld(long lChunkNumber) const;
    SYXDataSpaceChunk* FindFitHeld(long lBytes, bool* pbExact) const;
    long ReadLocked(const long& lField);

    bool m_bUseFile;
    FILE* m_pFile;
    char m_szDirectory[kDirectorySize];
    char m_szFileName[kFileNameSize];
    long m_lFileSize;
    SYXDataSpaceChunk** m_ppMasterList;
    SYXDataSpaceChunk* m_pFreeHead;
    SYXDataSpaceChunk* m_pFreeTail;
    SYXDataSpaceChunk* m_pMemoryHead;
    SYXDataSpaceChunk* m_pMemoryTail;
    long m_lCapacity;
    long m_lChunkCount;
    long m_lFreeCount;
    long m_lMemoryListCount;
    long m_lMemoryListLimit;
    long m_lGrowthCount;
    std::mutex m_mtxDataSpace;
};

#endif
