#ifndef YXLINKEDOBJECT_H
#define YXLINKEDOBJECT_H

#include <atomic>
#include <cstdint>

#include "YXObject.h"

class CYXDataSpace;
class CYXHandleList;

// Base of most engine classes: a node of an ownership tree (parent, child
// list, sibling links) with a 64-bit handle under which the object can be
// handed to a host and found again from any thread.
//
// The parent link and the child list are set by separate calls: owners call
// both AddChildObject on the parent and SetParentObject on the child. Lists
// without a parent (thread records, a table's columns) reuse the sibling links.
// The tree of one object is used by one thread at a time; only the handle
// registry and the live-object count are shared between threads.
//
// The first linked object of the process creates the shared data space and
// handle registry; destroying the last one destroys both.
class CYXLinkedObject : public CYXObject
{
public:
    CYXLinkedObject();
    // Deletes the children when the owns-children flag is set and retires the
    // handle. It does not unlink the object from its parent's child list.
    ~CYXLinkedObject() override;

    // Child list
    // Appends a child that is in no list; clears its next link (and its
    // previous link when it becomes the first child). Does not set its parent.
    // False (nothing changed) when the parent finds no memory for its child
    // list or the child none for its links.
    bool AddChildObject(CYXLinkedObject* pChild);
    // Unlinks a child without deleting it. A released middle child keeps its
    // old sibling links; the parent link of the child is never changed.
    void ReleaseChildObject(CYXLinkedObject* pChild);
    void ReleaseSelf();
    // With null forgets every child without touching them; otherwise hands
    // them all to the new parent.
    void ReleaseChildren(CYXLinkedObject* pNewParent);
    // Moves every child of the source, in order, to this object; throws
    // std::bad_alloc (nothing moved) when this object finds no memory for a
    // child list.
    void AdoptChildren(CYXLinkedObject* pFrom);
    // Deletes every child, first to last; a child may release itself from
    // this parent while its destructor runs.
    void DestroyChildren();
    long UpdateChildCount();

    // Parent and root
    // Sets the parent link and caches the root of the tree as it is now; the
    // cache is not refreshed when an ancestor later moves.
    void SetParentObject(CYXLinkedObject* pParent);
    // As SetParentObject, but takes the parent's cached root (the parent
    // itself when it has no parent) instead of walking up the tree, so that
    // attaching below a deep tree costs the same as below a shallow one. For
    // trees attached top down, where the two agree; a parent that has a
    // parent but no cached root is walked.
    void SetParentObjectBelowRoot(CYXLinkedObject* pParent);
    CYXLinkedObject* GetRootObject();
    // The cached root when there is one, else the walked root.
    CYXLinkedObject* GetKnownRootObject() { return m_pRootObject != nullptr ? m_pRootObject : GetRootObject(); }
    CYXLinkedObject* CacheRootObject();

    // Links and navigation. The sibling links live in the record: setting one
    // on an object without a record makes it, which fails (false, nothing
    // changed) only when no memory can be had; clearing one never fails.
    bool SetPreviousObject(CYXLinkedObject* pObject) { return SetSibling(&SYXLinks::pPrevious, pObject); }
    bool SetNextObject(CYXLinkedObject* pObject) { return SetSibling(&SYXLinks::pNext, pObject); }
    CYXLinkedObject* GetNthChildObject(long lN);
    CYXLinkedObject* GetNthSiblingObject(long lN);
    CYXLinkedObject* GetLastChildObject();
    CYXLinkedObject* GetFirstSiblingObject();
    CYXLinkedObject* GetLastSiblingObject();

    CYXLinkedObject* GetParentObject() const { return m_pParentObject; }
    CYXLinkedObject* GetCachedRootObject() const { return m_pRootObject; }
    CYXLinkedObject* GetFirstChildObject() const
    {
        const SYXLinks* pLinks = Links();
        return pLinks != nullptr ? pLinks->pFirstChild : nullptr;
    }
    // The stored last-child link (GetLastChildObject walks the chain).
    CYXLinkedObject* GetLastChildLink() const
    {
        const SYXLinks* pLinks = Links();
        return pLinks != nullptr ? pLinks->pLastChild : nullptr;
    }
    CYXLinkedObject* GetPreviousObject() const
    {
        const SYXLinks* pLinks = Links();
        return pLinks != nullptr ? pLinks->pPrevious : nullptr;
    }
    CYXLinkedObject* GetNextObject() const
    {
        const SYXLinks* pLinks = Links();
        return pLinks != nullptr ? pLinks->pNext : nullptr;
    }
    long GetChildCount() const
    {
        const SYXLinks* pLinks = Links();
        return pLinks != nullptr ? pLinks->lChildCount : 0;
    }
    bool GetOwnsChildren() const { return m_bOwnsChildren; }
    void SetOwnsChildren(bool bOwns) { m_bOwnsChildren = bOwns; }

    // Handles
    // Assigns a handle on first request (atomically with respect to other
    // threads asking for the same object's handle) and takes a reference on
    // every call. Returns 0 when no handle could be made.
    unsigned long long GetObjectHandle();
    // The handle without assigning one or taking a reference; 0 when none.
    unsigned long long PeekObjectHandle() const
    {
        const SYXLinks* pLinks = Links();
        return pLinks != nullptr ? pLinks->ullHandle.load(std::memory_order_acquire) : 0;
    }
    // Drops one reference taken by GetObjectHandle; false without a handle.
    // The handle stays valid until the object is destroyed.
    bool ReleaseObjectHandle();
    // The live object of a handle; null for 0, an unknown handle or the
    // handle of a destroyed object.
    static CYXLinkedObject* GetObject(unsigned long long ullHandle);

    // Shared statics
    static void CreateDataSpace(char* szDirectory);
    static void DestroyDataSpace();
    static void CreateHandleList();
    static void DestroyHandleList();
    static long GetDataSpaceSize();
    static long CacheDataSpace();

    static CYXDataSpace* sm_pDataSpace;
    static CYXHandleList* sm_pHandleList;

protected:
    // The sibling links, the child list and the handle join the name in the
    // record made on first need (CYXObject::SYXRecord): the terms of a built
    // expression are in no list.
    struct SYXLinks : SYXRecord
    {
        CYXLinkedObject* pPrevious = nullptr;
        CYXLinkedObject* pNext = nullptr;
        CYXLinkedObject* pFirstChild = nullptr;
        CYXLinkedObject* pLastChild = nullptr;
        long lChildCount = 0;
        // Written only under the registry lock; read without it.
        std::atomic<unsigned long long> ullHandle{0};
    };
    static_assert(std::is_trivially_destructible<SYXLinks>::value, "the root frees records without a destructor");
    SYXRecord* NewRecord() const override;

private:
    // Every linked object's record is made by NewRecord above (or a derived
    // class's, whose record begins with SYXLinks).
    const SYXLinks* Links() const { return static_cast<const SYXLinks*>(Record()); }
    SYXLinks* Links() { return static_cast<SYXLinks*>(Record()); }
    SYXLinks* MakeLinks() { return static_cast<SYXLinks*>(MakeRecord()); }
    bool SetSibling(CYXLinkedObject* SYXLinks::*pLink, CYXLinkedObject* pObject);

    static void AcquireSharedStatics();
    static void ReleaseSharedStatics();
    void ClearChildList();

    // The flag comes first to fill the room after the base's small fields.
    bool m_bOwnsChildren;
    CYXLinkedObject* m_pRootObject;
    CYXLinkedObject* m_pParentObject;
};

#endif
