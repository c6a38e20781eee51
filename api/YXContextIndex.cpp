/*
 * Keeps executor pointers in a power-of-two table with their name hashes, probing linearly from
 * the hash's low bits. A caller runs MakeRoom, which doubles the table so it stays at most half
 * full, then Add, which only places the entry. Find matches the stored hash before comparing
 * names. Remove pulls later entries back into the freed slot, so a probe never meets an empty slot
 * before its entry. Clear, also run by the destructor, frees the slots.
 */
#include "YXContextIndex.h"
#include "YXAllocation.h"

#include <cstring>
#include <new>

#include "YXExecutor.h"

namespace {
// Must be a power of two: HomeOf and NextOf mask with capacity minus one.
constexpr unsigned long kFirstCapacity = 16;

const char* NameOf(CYXExecutor* pExecutor) { return pExecutor->GetObjectName(nullptr); }
}  // namespace

CYXContextIndex::~CYXContextIndex() { Clear(); }

// FNV-1a with a final mix, so that the low bits the slots use depend on
// every character.
unsigned int CYXContextIndex::HashOf(const char* szName)
{
    unsigned int uHash = 2166136261u;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(szName); *p != '\0'; ++p)
        uHash = (uHash ^ *p) * 16777619u;
    uHash ^= uHash >> 15;
    uHash *= 0x2c1b3c6du;
    return uHash ^ (uHash >> 12);
}

CYXExecutor* CYXContextIndex::Find(const char* szName) const
{
    // A zero count also covers a table never allocated, whose capacity of 0 would break the mask.
    if (szName == nullptr || m_ulCount == 0)
        return nullptr;
    const unsigned int uHash = HashOf(szName);
    // The half-full rule guarantees an empty slot, so the probe ends.
    for (unsigned long i = HomeOf(uHash); m_pSlots[i].m_pExecutor != nullptr; i = NextOf(i))
        if (m_pSlots[i].m_uHash == uHash && std::strcmp(NameOf(m_pSlots[i].m_pExecutor), szName) == 0)
            return m_pSlots[i].m_pExecutor;
    return nullptr;
}

// With capacity 16 and 7 entries, 2*8 <= 16 passes; at 8 entries, 18 > 16 grows to 32.
bool CYXContextIndex::MakeRoom() { return 2 * (m_ulCount + 1) <= m_ulCapacity || Grow(); }

void CYXContextIndex::Add(CYXExecutor* pExecutor)
{
    Place(pExecutor, HashOf(NameOf(pExecutor)));
    ++m_ulCount;
}

// Linear probing without tombstones: the entries after the emptied slot that
// would no longer be reached from their home slot move back into the gap.
void CYXContextIndex::Remove(CYXExecutor* pExecutor)
{
    if (m_ulCount == 0)
        return;
    unsigned long ulGap = SlotOf(pExecutor, HashOf(NameOf(pExecutor)));
    // SlotOf returns the capacity when the context is not found.
    if (ulGap == m_ulCapacity)
        return;
    for (unsigned long j = NextOf(ulGap); m_pSlots[j].m_pExecutor != nullptr; j = NextOf(j)) {
        const unsigned long ulHome = HomeOf(m_pSlots[j].m_uHash);
        // The entry stays when its home lies cyclically in (gap, j]: capacity 16, gap 14, j 1
        // keeps home 15 but moves home 14.
        const bool bStays = ulGap <= j ? (ulGap < ulHome && ulHome <= j) : (ulGap < ulHome || ulHome <= j);
        if (bStays)
            continue;
        m_pSlots[ulGap] = m_pSlots[j];
        ulGap = j;
    }
    m_pSlots[ulGap] = SYXSlot{nullptr, 0};
    --m_ulCount;
}

void CYXContextIndex::Clear()
{
    delete[] m_pSlots;
    m_pSlots = nullptr;
    m_ulCapacity = 0;
    m_ulCount = 0;
}

unsigned long CYXContextIndex::SlotOf(const CYXExecutor* pExecutor, unsigned int uHash) const
{
    for (unsigned long i = HomeOf(uHash); m_pSlots[i].m_pExecutor != nullptr; i = NextOf(i))
        if (m_pSlots[i].m_pExecutor == pExecutor)
            return i;
    return m_ulCapacity;
}

void CYXContextIndex::Place(CYXExecutor* pExecutor, unsigned int uHash)
{
    unsigned long i = HomeOf(uHash);
    while (m_pSlots[i].m_pExecutor != nullptr)
        i = NextOf(i);
    m_pSlots[i] = SYXSlot{pExecutor, uHash};
}

// Doubles the slots and places every entry again.
bool CYXContextIndex::Grow()
{
    const unsigned long ulCapacity = m_ulCapacity == 0 ? kFirstCapacity : 2 * m_ulCapacity;
    SYXSlot* pSlots = YXNewZeroedArray<SYXSlot>(ulCapacity);
    if (pSlots == nullptr)
        return false;
    SYXSlot* pOld = m_pSlots;
    const unsigned long ulOldCapacity = m_ulCapacity;
    // The new capacity is set before placing, since Place masks with m_ulCapacity.
    m_pSlots = pSlots;
    m_ulCapacity = ulCapacity;
    for (unsigned long i = 0; i < ulOldCapacity; ++i)
        if (pOld[i].m_pExecutor != nullptr)
            Place(pOld[i].m_pExecutor, pOld[i].m_uHash);
    delete[] pOld;
    return true;
}
