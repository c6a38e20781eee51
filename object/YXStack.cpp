/*
 * A stack of CYXObject pointers kept in an array, with index 0 at the bottom and m_lStackTop the
 * highest used slot (-1 when empty). InitStack allocates the slots. Push, Slide and Expand get
 * room through MakeRoomForOne, which grows the array through SetStackDepth by copying into a
 * larger zeroed one. Thunk removes the item at any index by letting Contract shift the higher
 * items down. The destructor and InitStack delete the remaining items when m_bOwnsItems is set;
 * ClearStack and the argumentless Pop and Thunk delete what they remove whatever that flag says.
 */
#include "YXStack.h"
#include "YXAllocation.h"

#include <climits>
#include <cstdint>
#include <new>

namespace
{
// The growth step while the depth is below it, and the step GrowDepth adds.
constexpr long kDefaultGrowChunk = 16;

// An item array of lSlots null slots (one slot for 0); null when it cannot be
// had. A count whose byte size passes the address space is refused here:
// new[] would throw for it even in its nothrow form.
CYXObject** NewItemArray(long lSlots)
{
    // Negative counts are refused too; with 8-byte pointers the byte limit is PTRDIFF_MAX / 8
    // slots.
    if (lSlots < 0 || static_cast<unsigned long>(lSlots) > PTRDIFF_MAX / sizeof(CYXObject*))
        return nullptr;
    // A depth of 0 still gets one slot, so the array is never null; the depth stays 0, and the
    // first Push grows it to 16.
    return YXNewZeroedArray<CYXObject*>(lSlots > 0 ? lSlots : 1);
}
}

CYXStack::CYXStack()
    : m_lReserved(0),
      m_ppStackItems(nullptr),
      m_bOwnsItems(true),
      m_lStackDepth(0),
      m_lInitialDepth(0),
      m_lStackTop(-1),
      m_lGrowChunk(kDefaultGrowChunk),
      m_bAutoGrow(true)
{
    SetClassTag(kTagCYXStack);
}

CYXStack::~CYXStack()
{
    if (m_ppStackItems != nullptr && m_bOwnsItems)
        DeleteItems();
    delete[] m_ppStackItems;
}

void CYXStack::DeleteItems()
{
    // Only slots 0 to m_lStackTop are deleted; every slot above the top is null.
    for (long l = 0; l <= m_lStackTop; ++l)
    {
        delete m_ppStackItems[l];
        m_ppStackItems[l] = nullptr;
    }
}

// A stack initialised again drops (and, owning them, deletes) its items. A
// failed allocation leaves the stack as it was.
long CYXStack::InitStack(long lDepth)
{
    // The new array is made before the old one is touched, which keeps a failure harmless.
    CYXObject** ppItems = NewItemArray(lDepth);
    if (ppItems == nullptr)
        return kErrStackCreate;
    if (m_bOwnsItems && m_ppStackItems != nullptr)
        DeleteItems();
    delete[] m_ppStackItems;
    m_ppStackItems = ppItems;
    m_bAutoGrow = true;
    m_lStackTop = -1;
    m_lGrowChunk = kDefaultGrowChunk;
    m_lReserved = 0;
    m_lStackDepth = lDepth;
    m_lInitialDepth = lDepth;
    return kNoError;
}

// Ensures one free slot above the top, growing when allowed.
long CYXStack::MakeRoomForOne()
{
    // Depth 16 with top 14 has room; with top 15 it must grow.
    if (m_lStackTop + 1 < m_lStackDepth)
        return kNoError;
    if (!m_bAutoGrow)
        return kErrStackFull;
    // By the larger of the chunk and the depth: pushing n items copies O(n)
    // slots in all, however deep the stack gets.
    const long lStep = m_lStackDepth > m_lGrowChunk ? m_lStackDepth : m_lGrowChunk;
    // When depth plus step would pass LONG_MAX, growth falls back to one chunk; otherwise depths
    // run 16, 32, 64 and so on.
    if (lStep > LONG_MAX - m_lStackDepth)
        return GrowDepth();
    return SetStackDepth(m_lStackDepth + lStep) == kNoError ? kNoError : kErrStackGrowDepth;
}

long CYXStack::Push(CYXObject* pItem)
{
    if (pItem == nullptr)
        return kErrStackNullItem;
    const long lError = MakeRoomForOne();
    if (lError != kNoError)
        return lError;
    m_ppStackItems[++m_lStackTop] = pItem;
    return kNoError;
}

long CYXStack::Pop(CYXObject** ppItem)
{
    if (m_lStackTop < 0)
        return kErrStackEmpty;
    *ppItem = m_ppStackItems[m_lStackTop];
    // Nulling the slot keeps DeleteItems from deleting an item the caller now holds.
    m_ppStackItems[m_lStackTop--] = nullptr;
    return kNoError;
}

long CYXStack::Pop()
{
    CYXObject* pItem = nullptr;
    const long lError = Pop(&pItem);
    // On an empty stack pItem stays null, and deleting null does nothing.
    delete pItem;
    return lError;
}

long CYXStack::GetStackItem(long lIndex, CYXObject** ppItem) const
{
    if (lIndex < 0 || lIndex > m_lStackTop)
    {
        *ppItem = nullptr;
        return kErrStackNoIndex;
    }
    *ppItem = m_ppStackItems[lIndex];
    return kNoError;
}

long CYXStack::Thunk(long lIndex, CYXObject** ppItem)
{
    const long lError = GetStackItem(lIndex, ppItem);
    if (lError != kNoError)
        return lError;
    // Contract leaves m_lStackTop alone, so it is lowered here: A B C with Thunk(1) yields B and
    // leaves A C with top 1.
    Contract(lIndex);
    --m_lStackTop;
    return kNoError;
}

long CYXStack::Thunk(long lIndex)
{
    CYXObject* pItem = nullptr;
    const long lError = Thunk(lIndex, &pItem);
    delete pItem;
    return lError;
}

long CYXStack::Contract(long lIndex)
{
    if (lIndex < 0 || lIndex > m_lStackTop + 1)
        return kErrStackNoIndex;
    if (m_lStackTop < 0)
        return kNoError;
    for (long l = lIndex; l < m_lStackTop; ++l)
        m_ppStackItems[l] = m_ppStackItems[l + 1];
    m_ppStackItems[m_lStackTop] = nullptr;
    return kNoError;
}

long CYXStack::Slide(long lIndex, CYXObject* pItem)
{
    if (pItem == nullptr)
        return kErrStackNullItem;
    if (lIndex < 0 || lIndex > m_lStackTop + 1)
        return kErrStackNoIndex;
    // Inserting just above the top is a plain push.
    if (lIndex == m_lStackTop + 1)
        return Push(pItem);
    const long lError = Expand(lIndex);
    if (lError != kNoError)
        return lError;
    m_ppStackItems[lIndex] = pItem;
    return kNoError;
}

long CYXStack::Expand(long lIndex)
{
    if (lIndex < 0 || lIndex > m_lStackTop + 1)
        return kErrStackNoIndex;
    const long lError = MakeRoomForOne();
    if (lError != kNoError)
        return lError;
    // Copying from the top downward moves each item before it is overwritten: with top 2,
    // Expand(1) copies slot 2 to 3, then slot 1 to 2.
    for (long l = m_lStackTop; l >= lIndex; --l)
        m_ppStackItems[l + 1] = m_ppStackItems[l];
    ++m_lStackTop;
    // The opened slot is left null for Slide to fill.
    m_ppStackItems[lIndex] = nullptr;
    return kNoError;
}

long CYXStack::SetStackDepth(long lDepth)
{
    // The depth only ever grows here; a smaller or equal depth changes nothing.
    if (lDepth <= m_lStackDepth)
        return kNoError;
    CYXObject** ppItems = NewItemArray(lDepth);
    if (ppItems == nullptr)
        return kErrStackSetDepth;
    // Slots past the old depth stay null from the zeroed allocation.
    for (long l = 0; l < m_lStackDepth; ++l)
        ppItems[l] = m_ppStackItems[l];
    delete[] m_ppStackItems;
    m_ppStackItems = ppItems;
    m_lStackDepth = lDepth;
    return kNoError;
}

// A depth past the range of long cannot be had either.
long CYXStack::GrowDepth()
{
    if (m_lGrowChunk > LONG_MAX - m_lStackDepth)
        return kErrStackGrowDepth;
    return SetStackDepth(m_lStackDepth + m_lGrowChunk) == kNoError ? kNoError : kErrStackGrowDepth;
}

long CYXStack::ShrinkDepth()
{
    return SetStackDepth(m_lStackDepth - m_lGrowChunk) == kNoError ? kNoError : kErrStackShrinkDepth;
}

long CYXStack::Compress()
{
    return SetStackDepth(m_lStackTop + 1);
}

long CYXStack::SetDepthAutoGrowChunk(long lChunk)
{
    // A chunk of at least 1 makes each growth step advance the depth.
    if (lChunk < 1)
        return kErrStackGrowChunk;
    m_lGrowChunk = lChunk;
    return kNoError;
}

long CYXStack::ClearStack()
{
    if (m_ppStackItems != nullptr)
        DeleteItems();
    m_lStackTop = -1;
    return kNoError;
}

long CYXStack::ResetStack()
{
    ClearStack();
    SetStackDepth(m_lInitialDepth);
    return kNoError;
}
