#ifndef YXARENA_H
#define YXARENA_H

#include <cstddef>

// A mapped block kept between the evaluations of one context, not in any
// arena's chain (see CYXArena::SetSpare); its length is kept here, since its
// pages, the block's header among them, may come back zeroed.
class CYXArenaSpare
{
public:
    CYXArenaSpare() = default;
    ~CYXArenaSpare() { Free(); }
    CYXArenaSpare(const CYXArenaSpare&) = delete;
    CYXArenaSpare& operator=(const CYXArenaSpare&) = delete;

    // Bytes mapped, 0 without a block.
    size_t GetBytes() const { return m_uMapped; }
    void Free();

private:
    friend class CYXArena;
    void* m_pBlock = nullptr;
    size_t m_uMapped = 0;
};

// Memory of a built expression: large blocks handed out in order and given
// back whole. Objects placed here are constructed and destroyed as usual; only
// their memory comes from the blocks, so a build makes no heap call per term
// and its teardown none per object.
//
// Rewind keeps the blocks (up to a bound) for the next build, so a context
// that evaluates text after text reuses the same memory.
class CYXArena
{
public:
    // Alignment of every piece handed out: enough for any engine object
    // (pointers, longs, doubles), without rounding objects to 16 bytes.
    static constexpr size_t kAlignment = 8;

    CYXArena() = default;
    ~CYXArena() { Release(); }
    CYXArena(const CYXArena&) = delete;
    CYXArena& operator=(const CYXArena&) = delete;

    // Makes sure the blocks hold at least uBytes more before the next block
    // is needed, so that a build whose size is known takes one block.
    bool Reserve(size_t uBytes);
    // uBytes of uninitialised memory; null when no block can be had.
    void* Allocate(size_t uBytes)
    {
        uBytes = (uBytes + kAlignment - 1) & ~(kAlignment - 1);
        if (m_pRecycled != nullptr)
            if (void* p = TakeRecycled(uBytes))
                return p;
        if (m_pCurrent != nullptr && m_pCurrent->uSize - m_pCurrent->uUsed >= uBytes) {
            char* p = Start(m_pCurrent) + m_pCurrent->uUsed;
            m_pCurrent->uUsed += uBytes;
            return p;
        }
        return AllocateSlow(uBytes);
    }
    // Takes back the uBytes at p (a piece of this arena whose object was
    // destroyed before the arena rewinds), for the next piece of that size.
    void Recycle(void* p, size_t uBytes);
    // Zero-filled memory for n items of uSize bytes; null on overflow.
    void* AllocateZeroed(size_t uCount, size_t uSize);

    // Forgets everything handed out; keeps the first blocks while their sizes
    // add up to at most uKeep bytes and frees the rest, except that an arena
    // with a spare keeps the largest mapped block there (see SetSpare).
    void Rewind(size_t uKeep);
    // Frees every block (not the spare, which is its owner's).
    void Release();
    // Moves every block of the other arena to this one (empty) arena.
    void TakeBlocks(CYXArena& rOther);
    // Bytes of the blocks held.
    size_t GetBytesHeld() const { return m_uHeld; }
    // With a spare, a reservation beyond a megabyte takes one block mapped on
    // its own in large pages (an arena whose blocks come and go with each
    // evaluation); without one every block is a heap block. The largest
    // mapped block a bounded rewind drops goes to the spare, its pages lent
    // back to the system, for the next reservation that fits in it: a long
    // text evaluated again then finds its pages in place instead of faulting
    // in fresh zeroed ones. A bounded rewind that finds the spare still
    // unused frees it, so it lasts only while long texts follow one another.
    void SetSpare(CYXArenaSpare* pSpare) { m_pSpare = pSpare; }

private:
    struct SBlock
    {
        SBlock* pNext;
        size_t uSize;  // usable bytes after the header
        size_t uUsed;
        size_t uMapped;  // bytes of a block mapped on its own, 0 for a heap block
    };
    static constexpr size_t kHeader = (sizeof(SBlock) + kAlignment - 1) & ~(kAlignment - 1);
    static char* Start(SBlock* pBlock) { return reinterpret_cast<char*>(pBlock) + kHeader; }

    struct SRecycled
    {
        SRecycled* pNext;
        size_t uBytes;
    };
    void* TakeRecycled(size_t uBytes);
    void* AllocateSlow(size_t uBytes);
    bool AddBlock(size_t uBytes);
    void LinkBlock(SBlock* pBlock);
    static SBlock* MapBlock(size_t uBytes);
    static void FreeBlock(SBlock* pBlock);
    SBlock* TakeSpare(size_t uBytes);
    void KeepSpare(SBlock* pBlock);

    SBlock* m_pFirst = nullptr;
    SBlock* m_pCurrent = nullptr;  // the block pieces come from; later ones are empty
    size_t m_uHeld = 0;
    SRecycled* m_pRecycled = nullptr;
    CYXArenaSpare* m_pSpare = nullptr;
};

#endif
