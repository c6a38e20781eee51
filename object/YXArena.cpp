#include "YXArena.h"

#include "YXAllocation.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <sys/mman.h>

namespace {
// Blocks added without a reservation start small and grow with what the
// arena holds; no heap block passes the largest size, so that a bounded part
// of the blocks can be kept by Rewind.
constexpr size_t kMinBlock = 4096;
constexpr size_t kMaxBlock = 256 * 1024;
// In an arena that maps large blocks, room needed beyond the first this many
// bytes of heap blocks is one block mapped on its own, in whole large pages
// where the system offers them: a long text then faults in a few large pages
// instead of one small page per 4 KB.
constexpr size_t kMappedBlock = 1024 * 1024;
constexpr size_t kLargePage = 2 * 1024 * 1024;
}  // namespace

// A block of uBytes usable bytes from the heap, or mapped on its own.
bool CYXArena::AddBlock(size_t uBytes)
{
    if (uBytes > static_cast<size_t>(-1) / 2)
        return false;
    SBlock* pBlock = nullptr;
    if (m_pSpare != nullptr && m_uHeld >= kMappedBlock) {
        pBlock = TakeSpare(uBytes);
        if (pBlock == nullptr)
            pBlock = MapBlock(uBytes);
    } else {
        pBlock = static_cast<SBlock*>(YXMalloc(kHeader + uBytes));
        if (pBlock != nullptr) {
            pBlock->uSize = uBytes;
            pBlock->uMapped = 0;
        }
    }
    if (pBlock == nullptr)
        return false;
    pBlock->uUsed = 0;
    LinkBlock(pBlock);
    m_uHeld += pBlock->uSize;
    return true;
}

// Whole large pages, aligned to a large page, offered for large-page backing.
CYXArena::SBlock* CYXArena::MapBlock(size_t uBytes)
{
    if (YXRefuseAllocation())
        return nullptr;
    const size_t uLength = (kHeader + uBytes + kLargePage - 1) & ~(kLargePage - 1);
    void* pMapped = mmap(nullptr, uLength + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pMapped == MAP_FAILED)
        return nullptr;
    char* pRaw = static_cast<char*>(pMapped);
    char* pStart = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(pRaw) + kLargePage - 1) & ~(kLargePage - 1));
    // The unaligned head and tail of the mapping are given back at once.
    if (pStart != pRaw)
        munmap(pRaw, static_cast<size_t>(pStart - pRaw));
    const size_t uTail = static_cast<size_t>(pRaw + uLength + kLargePage - (pStart + uLength));
    if (uTail != 0)
        munmap(pStart + uLength, uTail);
#ifdef MADV_HUGEPAGE
    madvise(pStart, uLength, MADV_HUGEPAGE);
#endif
    SBlock* pBlock = reinterpret_cast<SBlock*>(pStart);
    pBlock->uSize = uLength - kHeader;
    pBlock->uMapped = uLength;
    return pBlock;
}

void CYXArena::FreeBlock(SBlock* pBlock)
{
    if (pBlock->uMapped != 0)
        munmap(pBlock, pBlock->uMapped);
    else
        std::free(pBlock);
}

// The spare when it holds uBytes, its header written again; a smaller one
// is freed, since the mapping that replaces it takes its role.
CYXArena::SBlock* CYXArena::TakeSpare(size_t uBytes)
{
    if (m_pSpare == nullptr || m_pSpare->m_pBlock == nullptr)
        return nullptr;
    if (m_pSpare->m_uMapped - kHeader < uBytes) {
        m_pSpare->Free();
        return nullptr;
    }
    SBlock* pBlock = static_cast<SBlock*>(m_pSpare->m_pBlock);
    pBlock->uSize = m_pSpare->m_uMapped - kHeader;
    pBlock->uMapped = m_pSpare->m_uMapped;
    m_pSpare->m_pBlock = nullptr;
    m_pSpare->m_uMapped = 0;
    return pBlock;
}

// The larger of the block and the spare stays. Its pages go back to the
// system lazily: until the system needs them they stay mapped and are
// written again without a fault; once taken they read as zero, which is as
// good for an arena's pieces, whose memory is uninitialised.
void CYXArena::KeepSpare(SBlock* pBlock)
{
    if (m_pSpare->m_uMapped >= pBlock->uMapped) {
        FreeBlock(pBlock);
        return;
    }
    m_pSpare->Free();
    m_pSpare->m_pBlock = pBlock;
    m_pSpare->m_uMapped = pBlock->uMapped;
#ifdef MADV_FREE
    madvise(pBlock, pBlock->uMapped, MADV_FREE);
#endif
}

void CYXArenaSpare::Free()
{
    if (m_pBlock != nullptr)
        munmap(m_pBlock, m_uMapped);
    m_pBlock = nullptr;
    m_uMapped = 0;
}

// Links a new block after the current one, so that the empty blocks after it
// stay next in line.
void CYXArena::LinkBlock(SBlock* pBlock)
{
    if (m_pCurrent == nullptr) {
        pBlock->pNext = m_pFirst;
        m_pFirst = pBlock;
    } else {
        pBlock->pNext = m_pCurrent->pNext;
        m_pCurrent->pNext = pBlock;
    }
}

// The blocks after the current one are empty: the first of them that takes
// the piece moves up to follow the current one and becomes current (the
// smaller ones it passed stay next in line, so reserved room is never
// skipped); else a new block does.
void* CYXArena::AllocateSlow(size_t uBytes)
{
    SBlock** ppLink = m_pCurrent != nullptr ? &m_pCurrent->pNext : &m_pFirst;
    SBlock** ppFit = ppLink;
    while (*ppFit != nullptr && (*ppFit)->uSize < uBytes)
        ppFit = &(*ppFit)->pNext;
    if (*ppFit != nullptr) {
        SBlock* pFit = *ppFit;
        if (ppFit != ppLink) {
            *ppFit = pFit->pNext;
            pFit->pNext = *ppLink;
            *ppLink = pFit;
        }
        m_pCurrent = pFit;
    } else {
        size_t uBlock = m_uHeld / 2;
        uBlock = uBlock < kMinBlock ? kMinBlock : (uBlock > kMaxBlock ? kMaxBlock : uBlock);
        if (!AddBlock(uBytes > uBlock ? uBytes : uBlock))
            return nullptr;
        m_pCurrent = m_pCurrent != nullptr ? m_pCurrent->pNext : m_pFirst;
    }
    m_pCurrent->uUsed = uBytes;
    return Start(m_pCurrent);
}

void CYXArena::Recycle(void* p, size_t uBytes)
{
    uBytes = (uBytes + kAlignment - 1) & ~(kAlignment - 1);
    if (p == nullptr || uBytes < sizeof(SRecycled))
        return;
    SRecycled* pPiece = static_cast<SRecycled*>(p);
    pPiece->pNext = m_pRecycled;
    pPiece->uBytes = uBytes;
    m_pRecycled = pPiece;
}

void* CYXArena::TakeRecycled(size_t uBytes)
{
    for (SRecycled** ppLink = &m_pRecycled; *ppLink != nullptr; ppLink = &(*ppLink)->pNext) {
        if ((*ppLink)->uBytes == uBytes) {
            SRecycled* pPiece = *ppLink;
            *ppLink = pPiece->pNext;
            return pPiece;
        }
    }
    return nullptr;
}

void* CYXArena::AllocateZeroed(size_t uCount, size_t uSize)
{
    if (uSize != 0 && uCount > static_cast<size_t>(-1) / uSize)
        return nullptr;
    void* p = Allocate(uCount * uSize);
    if (p != nullptr)
        std::memset(p, 0, uCount * uSize);
    return p;
}

// Room already free: the rest of the current block and every later block.
bool CYXArena::Reserve(size_t uBytes)
{
    size_t uFree = 0;
    SBlock* pLast = m_pCurrent;
    if (m_pCurrent != nullptr)
        uFree = m_pCurrent->uSize - m_pCurrent->uUsed;
    for (SBlock* p = m_pCurrent != nullptr ? m_pCurrent->pNext : m_pFirst; p != nullptr; p = p->pNext) {
        uFree += p->uSize;
        pLast = p;
    }
    while (uFree < uBytes) {
        // What is missing: heap blocks of at most the largest heap size, or
        // one mapped block (see kMappedBlock).
        size_t uBlock = uBytes - uFree;
        if (!(m_pSpare != nullptr && m_uHeld >= kMappedBlock) && uBlock > kMaxBlock)
            uBlock = kMaxBlock;
        // New blocks go after the last one, behind the free room counted.
        SBlock* pSaved = m_pCurrent;
        m_pCurrent = pLast;
        const bool bAdded = AddBlock(uBlock);
        pLast = pLast != nullptr ? pLast->pNext : m_pFirst;
        m_pCurrent = pSaved;
        if (!bAdded)
            return false;
        uFree += pLast->uSize;
    }
    return true;
}

// A rewind that keeps everything (uKeep the largest size) leaves the spare
// alone; a bounded one frees a spare nobody took since the last such rewind.
void CYXArena::Rewind(size_t uKeep)
{
    if (uKeep != static_cast<size_t>(-1) && m_pSpare != nullptr)
        m_pSpare->Free();
    size_t uKept = 0;
    SBlock** ppLink = &m_pFirst;
    while (*ppLink != nullptr) {
        SBlock* pBlock = *ppLink;
        if (uKept + pBlock->uSize <= uKeep) {
            uKept += pBlock->uSize;
            pBlock->uUsed = 0;
            ppLink = &pBlock->pNext;
        } else {
            *ppLink = pBlock->pNext;
            if (m_pSpare != nullptr && pBlock->uMapped != 0)
                KeepSpare(pBlock);
            else
                FreeBlock(pBlock);
        }
    }
    m_pCurrent = nullptr;
    m_pRecycled = nullptr;
    m_uHeld = uKept;
}

void CYXArena::Release()
{
    while (m_pFirst != nullptr) {
        SBlock* pBlock = m_pFirst;
        m_pFirst = pBlock->pNext;
        FreeBlock(pBlock);
    }
    m_pCurrent = nullptr;
    m_pRecycled = nullptr;
    m_uHeld = 0;
}

void CYXArena::TakeBlocks(CYXArena& rOther)
{
    if (&rOther == this)
        return;
    Release();
    m_pFirst = rOther.m_pFirst;
    m_pCurrent = rOther.m_pCurrent;
    m_uHeld = rOther.m_uHeld;
    m_pRecycled = rOther.m_pRecycled;
    rOther.m_pFirst = nullptr;
    rOther.m_pCurrent = nullptr;
    rOther.m_uHeld = 0;
    rOther.m_pRecycled = nullptr;
}
