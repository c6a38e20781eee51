#ifndef YXSTACK_H
#define YXSTACK_H

#include "YXErrors.h"
#include "YXLinkedObject.h"

// A growable array stack of object pointers, index 0 at the bottom. Every
// operation returns an EYXError id (kNoError for success) and leaves the
// stack as it was when it fails. A full stack grows, when auto-grow is on, by the
// larger of the grow chunk and its depth (GrowDepth alone adds the chunk).
// Items still on the stack are deleted with it while it owns them; Pop() and
// Thunk(index) delete what they remove in any case.
class CYXStack : public CYXLinkedObject
{
public:
    // Depth 0, top -1, grow chunk 16, auto-grow on: usable as it is.
    CYXStack();
    ~CYXStack() override;

    long InitStack(long lDepth);
    long Push(CYXObject* pItem);
    long Pop(CYXObject** ppItem);
    long Pop();
    long GetStackItem(long lIndex, CYXObject** ppItem) const;
    long Thunk(long lIndex, CYXObject** ppItem);
    long Thunk(long lIndex);
    // Closes the gap at the index (items above move down, the top slot is
    // cleared); the caller lowers the top. Index 0..top+1, else
    // kErrStackNoIndex.
    long Contract(long lIndex);
    long Slide(long lIndex, CYXObject* pItem);
    // Opens a cleared slot at the index (0..top+1, else kErrStackNoIndex),
    // raising the top.
    long Expand(long lIndex);
    // Grows the item array to lDepth slots; never shrinks it.
    long SetStackDepth(long lDepth);
    long GrowDepth();
    long ShrinkDepth();
    long Compress();
    long SetDepthAutoGrowChunk(long lChunk);
    long ClearStack();
    long ResetStack();

    long GetStackTop() const { return m_lStackTop; }
    long GetStackDepth() const { return m_lStackDepth; }
    long GetInitialDepth() const { return m_lInitialDepth; }
    long GetGrowChunk() const { return m_lGrowChunk; }
    bool IsEmpty() const { return m_lStackTop < 0; }
    bool GetAutoGrow() const { return m_bAutoGrow; }
    void SetAutoGrow(bool bAutoGrow) { m_bAutoGrow = bAutoGrow; }
    bool GetOwnsItems() const { return m_bOwnsItems; }
    void SetOwnsItems(bool bOwns) { m_bOwnsItems = bOwns; }

    // Never read by the stack: its owner keeps a number of its own here.
    long m_lReserved;

private:
    long MakeRoomForOne();
    void DeleteItems();

    CYXObject** m_ppStackItems;
    bool m_bOwnsItems;
    long m_lStackDepth;
    long m_lInitialDepth;
    long m_lStackTop;
    long m_lGrowChunk;
    bool m_bAutoGrow;
};

#endif
