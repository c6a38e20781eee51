/*
 * Keeps engine objects in an ownership tree and gives them handles. Parents hold a child chain
 * threaded through each child's sibling links, which live in a record made on first need. Handles
 * come from the shared registry under its lock and are retired when the object is destroyed. The
 * shared data space and registry are created with the first live object and destroyed with the
 * last, through the live-object count.
 */
#include "YXLinkedObject.h"

#include "YXAllocation.h"

#include <cstdlib>
#include <new>

#include "YXDataSpace.h"
#include "YXHandleList.h"

// Both stay null until the first linked object is constructed, and return to null when the last
// one is destroyed.
CYXDataSpace* CYXLinkedObject::sm_pDataSpace = nullptr;
CYXHandleList* CYXLinkedObject::sm_pHandleList = nullptr;

namespace
{
// The first live linked object creates the shared data space and handle
// registry. When that fails nothing has changed and std::bad_alloc
// propagates, failing the constructor.
void CreateSharedStatics()
{
    // Records whether a data space already existed, so a failure rolls back only what this call
    // created.
    const bool bHadDataSpace = CYXLinkedObject::sm_pDataSpace != nullptr;
    try {
        // Example: with no data space, CreateDataSpace makes one; if CreateHandleList then throws
        // std::bad_alloc, the new data space is deleted and the pointer reset to null before
        // rethrowing.
        CYXLinkedObject::CreateDataSpace(nullptr);
        CYXLinkedObject::CreateHandleList();
    } catch (...) {
        if (!bHadDataSpace)
            CYXLinkedObject::DestroyDataSpace();
        throw;
    }
}

// The last one destroys them.
void DestroySharedStatics()
{
    // Both destroy calls reset their pointer to null, so a later first object creates both again.
    CYXLinkedObject::DestroyDataSpace();
    CYXLinkedObject::DestroyHandleList();
}
}

CYXLinkedObject::CYXLinkedObject() : m_bOwnsChildren(true), m_pRootObject(nullptr), m_pParentObject(nullptr)
{
    SetClassTag(kTagCYXLinkedObject);
    // Done last in the constructor so that a throw here fails construction with the tag already
    // set.
    AcquireSharedStatics();
}

CYXLinkedObject::~CYXLinkedObject()
{
    // Children go first, while the registry still exists for their own destructors to retire their
    // handles.
    if (m_bOwnsChildren)
        DestroyChildren();
    if (SYXLinks* pLinks = Links()) {
        const unsigned long long ullHandle = pLinks->ullHandle.load(std::memory_order_acquire);
        if (ullHandle != 0 && sm_pHandleList != nullptr) {
            // The slot moves to its next generation, so old copies of the handle resolve to null
            // rather than to a later object.
            sm_pHandleList->MarkHandleDeleted(ullHandle);
            // Cleared so that PeekObjectHandle and ReleaseObjectHandle see no handle during the
            // rest of destruction.
            pLinks->ullHandle.store(0, std::memory_order_release);
        }
    }
    // Last step: this release may destroy the registry that the handle was just retired from.
    ReleaseSharedStatics();
}

void CYXLinkedObject::AcquireSharedStatics() { sm_lYXObjectCount.Increment(CreateSharedStatics); }

void CYXLinkedObject::ReleaseSharedStatics() { sm_lYXObjectCount.Decrement(DestroySharedStatics); }

// ---- child list ---------------------------------------------------------

CYXObject::SYXRecord* CYXLinkedObject::NewRecord() const
{
    // Returns null on allocation failure, so MakeLinks and every caller that sets a link report
    // false instead of throwing.
    void* pMemory = YXMalloc(sizeof(SYXLinks));
    return pMemory != nullptr ? new (pMemory) SYXLinks() : nullptr;
}

void CYXLinkedObject::ClearChildList()
{
    if (SYXLinks* pLinks = Links()) {
        pLinks->pFirstChild = nullptr;
        pLinks->pLastChild = nullptr;
        pLinks->lChildCount = 0;
    }
}

bool CYXLinkedObject::SetSibling(CYXLinkedObject* SYXLinks::*pLink, CYXLinkedObject* pObject)
{
    // Clearing a link uses the existing record only, so no record is made just to store null.
    SYXLinks* pLinks = pObject != nullptr ? MakeLinks() : Links();
    if (pLinks != nullptr)
        pLinks->*pLink = pObject;
    // Example: SetNextObject(nullptr) on an object without a record stores nothing and returns
    // true; setting a non-null link fails only when MakeLinks returns null.
    return pLinks != nullptr || pObject == nullptr;
}

bool CYXLinkedObject::AddChildObject(CYXLinkedObject* pChild)
{
    if (pChild == nullptr)
        return true;
    // Both records are made before any link changes, so a failure leaves both lists untouched.
    SYXLinks* pLinks = MakeLinks();
    SYXLinks* pChildLinks = pChild->MakeLinks();
    if (pLinks == nullptr || pChildLinks == nullptr)
        return false;
    pChildLinks->pNext = nullptr;
    if (pLinks->pLastChild != nullptr) {
        pLinks->pLastChild->SetNextObject(pChild);
        pChildLinks->pPrevious = pLinks->pLastChild;
    } else {
        pLinks->pFirstChild = pChild;
        pChildLinks->pPrevious = nullptr;
    }
    pLinks->pLastChild = pChild;
    ++pLinks->lChildCount;
    return true;
}

void CYXLinkedObject::ReleaseChildObject(CYXLinkedObject* pChild)
{
    SYXLinks* pLinks = Links();
    if (pChild == nullptr || pLinks == nullptr || pLinks->pFirstChild == nullptr)
        return;
    if (pChild == pLinks->pFirstChild) {
        CYXLinkedObject* pNewFirst = pChild->GetNextObject();
        // No successor means this was the only child, so the whole list is emptied and the count
        // reset to 0.
        if (pNewFirst == nullptr)
        {
            ClearChildList();
            return;
        }
        pChild->SetNextObject(nullptr);
        pNewFirst->SetPreviousObject(nullptr);
        pLinks->pFirstChild = pNewFirst;
        --pLinks->lChildCount;
        return;
    }
    if (pChild == pLinks->pLastChild) {
        CYXLinkedObject* pNewLast = pChild->GetPreviousObject();
        if (pNewLast == nullptr)
        {
            ClearChildList();
            return;
        }
        pChild->SetPreviousObject(nullptr);
        pNewLast->SetNextObject(nullptr);
        pLinks->pLastChild = pNewLast;
        --pLinks->lChildCount;
        return;
    }
    // A pointer that is neither the first nor the last child of a one-child list cannot be a
    // child.
    if (pLinks->lChildCount == 1)
        return;
    // A middle child: search the chain so that a stranger is never unlinked.
    CYXLinkedObject* pBefore = pLinks->pFirstChild;
    // The walk stops before the last child, which the branch above already handled.
    for (CYXLinkedObject* p = pBefore->GetNextObject(); p != nullptr && p != pLinks->pLastChild;
         pBefore = p, p = p->GetNextObject()) {
        if (p == pChild)
        {
            CYXLinkedObject* pAfter = p->GetNextObject();
            pBefore->SetNextObject(pAfter);
            if (pAfter != nullptr)
                pAfter->SetPreviousObject(pBefore);
            --pLinks->lChildCount;
            return;
        }
    }
}

void CYXLinkedObject::ReleaseSelf()
{
    if (m_pParentObject != nullptr)
        m_pParentObject->ReleaseChildObject(this);
}

void CYXLinkedObject::ReleaseChildren(CYXLinkedObject* pNewParent)
{
    // With null, the children keep their sibling links and parent pointers; only this object's
    // list forgets them.
    if (pNewParent == nullptr)
        ClearChildList();
    else
        pNewParent->AdoptChildren(this);
}

void CYXLinkedObject::AdoptChildren(CYXLinkedObject* pFrom)
{
    if (pFrom == nullptr || pFrom == this)
        return;
    CYXLinkedObject* pChild = pFrom->GetFirstChildObject();
    // Made up front so the throw happens before any child moves; afterwards AddChildObject cannot
    // fail for lack of this object's record.
    if (pChild != nullptr && MakeLinks() == nullptr)
        throw std::bad_alloc();
    while (pChild != nullptr)
    {
        // AddChildObject clears the next link, so take the successor first.
        CYXLinkedObject* pNext = pChild->GetNextObject();
        AddChildObject(pChild);
        pChild->SetParentObject(this);
        pChild = pNext;
    }
    // The source's list is only forgotten; its former children are now chained under this object.
    pFrom->ReleaseChildren(nullptr);
}

// The child being deleted stays the first child until its destructor has
// returned, so a child that releases itself from this parent finds itself at
// the head of the list; the walk goes on with the successor saved before.
void CYXLinkedObject::DestroyChildren()
{
    SYXLinks* pLinks = Links();
    if (pLinks == nullptr)
        return;
    CYXLinkedObject* pChild = pLinks->pFirstChild;
    while (pChild != nullptr)
    {
        CYXLinkedObject* pNext = pChild->GetNextObject();
        // Makes the child look like the head of the list to ReleaseChildObject if its destructor
        // releases itself.
        pLinks->pFirstChild = pChild;
        pChild->SetPreviousObject(nullptr);
        Destroy(pChild);
        pChild = pNext;
    }
    // Resets the ends and count whatever the destructors left behind.
    ClearChildList();
}

long CYXLinkedObject::UpdateChildCount()
{
    SYXLinks* pLinks = Links();
    if (pLinks == nullptr)
        return 0;
    long lCount = 0;
    // Repairs the stored count from the chain, for example after lists were spliced by hand.
    for (CYXLinkedObject* p = pLinks->pFirstChild; p != nullptr; p = p->GetNextObject())
        ++lCount;
    pLinks->lChildCount = lCount;
    return lCount;
}

// ---- parent, root, navigation ---------------------------------------------

void CYXLinkedObject::SetParentObject(CYXLinkedObject* pParent)
{
    m_pParentObject = pParent;
    CacheRootObject();
}

void CYXLinkedObject::SetParentObjectBelowRoot(CYXLinkedObject* pParent)
{
    m_pParentObject = pParent;
    // Example: P has no parent, so a child attached to P gets root P; a child attached to Q, whose
    // cached root is P, gets P without walking.
    if (pParent == nullptr || pParent->m_pParentObject == nullptr)
        m_pRootObject = pParent != nullptr ? pParent : this;
    else if (pParent->m_pRootObject != nullptr)
        m_pRootObject = pParent->m_pRootObject;
    else
        CacheRootObject();
}

CYXLinkedObject* CYXLinkedObject::GetRootObject()
{
    CYXLinkedObject* pRoot = this;
    while (pRoot->m_pParentObject != nullptr)
        pRoot = pRoot->m_pParentObject;
    return pRoot;
}

CYXLinkedObject* CYXLinkedObject::CacheRootObject()
{
    m_pRootObject = GetRootObject();
    return m_pRootObject;
}

CYXLinkedObject* CYXLinkedObject::GetNthChildObject(long lN)
{
    CYXLinkedObject* pFirst = GetFirstChildObject();
    // Children are counted from 1; lN of 0 or less gives null.
    if (pFirst == nullptr || lN < 1)
        return nullptr;
    return pFirst->GetNthSiblingObject(lN);
}

CYXLinkedObject* CYXLinkedObject::GetNthSiblingObject(long lN)
{
    CYXLinkedObject* pObject = this;
    // lN of 1 or less returns this object; running past the end returns null.
    for (long l = 1; l < lN && pObject != nullptr; ++l)
        pObject = pObject->GetNextObject();
    return pObject;
}

CYXLinkedObject* CYXLinkedObject::GetLastChildObject()
{
    CYXLinkedObject* pFirst = GetFirstChildObject();
    if (pFirst == nullptr)
        return nullptr;
    return pFirst->GetLastSiblingObject();
}

CYXLinkedObject* CYXLinkedObject::GetFirstSiblingObject()
{
    CYXLinkedObject* pObject = this;
    while (CYXLinkedObject* pPrevious = pObject->GetPreviousObject())
        pObject = pPrevious;
    return pObject;
}

CYXLinkedObject* CYXLinkedObject::GetLastSiblingObject()
{
    CYXLinkedObject* pObject = this;
    while (CYXLinkedObject* pNext = pObject->GetNextObject())
        pObject = pNext;
    return pObject;
}

// ---- handles -------------------------------------------------------------

// Checking for a handle, assigning one and storing it form one step under the
// registry lock, so two threads never register the same object twice.
unsigned long long CYXLinkedObject::GetObjectHandle()
{
    if (sm_pHandleList == nullptr)
        return 0;
    // The lock covers the check and the store, so two threads asking at once see one handle.
    sm_pHandleList->AcquireHandleList();
    SYXLinks* pLinks = MakeLinks();
    unsigned long long ullHandle = 0;
    if (pLinks != nullptr) {
        ullHandle = pLinks->ullHandle.load(std::memory_order_relaxed);
        if (ullHandle == 0) {
            // Returns 0 when the registry could not grow; 0 is then stored, which leaves the
            // object without a handle.
            ullHandle = sm_pHandleList->AssignHandleHeld(this);
            pLinks->ullHandle.store(ullHandle, std::memory_order_release);
        }
    }
    sm_pHandleList->ReleaseHandleList();
    if (ullHandle == 0)
        return 0;
    // Taken outside the lock and only for a handle that was actually made.
    ReserveRef();
    return ullHandle;
}

bool CYXLinkedObject::ReleaseObjectHandle()
{
    if (PeekObjectHandle() == 0)
        return false;
    ReleaseRef();
    return true;
}

CYXLinkedObject* CYXLinkedObject::GetObject(unsigned long long ullHandle)
{
    if (ullHandle == 0 || sm_pHandleList == nullptr)
        return nullptr;
    // Lock-free; a handle whose object was destroyed gives null, not a later occupant of its slot.
    return static_cast<CYXLinkedObject*>(sm_pHandleList->GetObjectFromHandle(ullHandle));
}

// ---- shared statics ------------------------------------------------------

void CYXLinkedObject::CreateDataSpace(char* szDirectory)
{
    // An existing data space is kept, so the call from CreateSharedStatics does not replace one
    // made earlier.
    if (sm_pDataSpace != nullptr)
        return;
    sm_pDataSpace = szDirectory != nullptr ? new CYXDataSpace(szDirectory) : new CYXDataSpace();
}

void CYXLinkedObject::DestroyDataSpace()
{
    delete sm_pDataSpace;
    sm_pDataSpace = nullptr;
}

void CYXLinkedObject::CreateHandleList()
{
    if (sm_pHandleList == nullptr)
        sm_pHandleList = new CYXHandleList();
}

void CYXLinkedObject::DestroyHandleList()
{
    delete sm_pHandleList;
    sm_pHandleList = nullptr;
}

long CYXLinkedObject::GetDataSpaceSize()
{
    return sm_pDataSpace != nullptr ? sm_pDataSpace->GetFileSize() : 0;
}

long CYXLinkedObject::CacheDataSpace()
{
    // Without a data space the result is 0; otherwise ScramRAM's result is converted to long.
    return sm_pDataSpace != nullptr ? static_cast<long>(sm_pDataSpace->ScramRAM()) : 0;
}
