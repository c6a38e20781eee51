#include "YXLinkedObject.h"

#include <new>

#include "YXDataSpace.h"
#include "YXHandleList.h"

CYXDataSpace* CYXLinkedObject::sm_pDataSpace = nullptr;
CYXHandleList* CYXLinkedObject::sm_pHandleList = nullptr;

namespace
{
// The first live linked object creates the shared data space and handle
// registry. When that fails nothing has changed and std::bad_alloc
// propagates, failing the constructor.
void CreateSharedStatics()
{
    const bool bHadDataSpace = CYXLinkedObject::sm_pDataSpace != nullptr;
    try {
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
    CYXLinkedObject::DestroyDataSpace();
    CYXLinkedObject::DestroyHandleList();
}
}

CYXLinkedObject::CYXLinkedObject()
    : m_bOwnsChildren(true),
      m_lChildCount(0),
      m_ullObjectHandle(0),
      m_pRootObject(nullptr),
      m_pParentObject(nullptr),
      m_pFirstChildObject(nullptr),
      m_pLastChildObject(nullptr),
      m_pPreviousObject(nullptr),
      m_pNextObject(nullptr)
{
    SetClassTag(kTagCYXLinkedObject);
    AcquireSharedStatics();
}

CYXLinkedObject::~CYXLinkedObject()
{
    if (m_bOwnsChildren)
        DestroyChildren();
    const unsigned long long ullHandle = m_ullObjectHandle.load(std::memory_order_acquire);
    if (ullHandle != 0 && sm_pHandleList != nullptr)
    {
        sm_pHandleList->MarkHandleDeleted(ullHandle);
        m_ullObjectHandle.store(0, std::memory_order_release);
    }
    ReleaseSharedStatics();
}

void CYXLinkedObject::AcquireSharedStatics() { sm_lYXObjectCount.Increment(CreateSharedStatics); }

void CYXLinkedObject::ReleaseSharedStatics() { sm_lYXObjectCount.Decrement(DestroySharedStatics); }

// ---- child list ---------------------------------------------------------

void CYXLinkedObject::ClearChildList()
{
    m_pFirstChildObject = nullptr;
    m_pLastChildObject = nullptr;
    m_lChildCount = 0;
}

void CYXLinkedObject::AddChildObject(CYXLinkedObject* pChild)
{
    if (pChild == nullptr)
        return;
    pChild->m_pNextObject = nullptr;
    if (m_pLastChildObject != nullptr)
    {
        m_pLastChildObject->m_pNextObject = pChild;
        pChild->m_pPreviousObject = m_pLastChildObject;
    }
    else
    {
        m_pFirstChildObject = pChild;
        pChild->m_pPreviousObject = nullptr;
    }
    m_pLastChildObject = pChild;
    ++m_lChildCount;
}

void CYXLinkedObject::ReleaseChildObject(CYXLinkedObject* pChild)
{
    if (pChild == nullptr || m_pFirstChildObject == nullptr)
        return;
    if (pChild == m_pFirstChildObject)
    {
        CYXLinkedObject* pNewFirst = pChild->m_pNextObject;
        if (pNewFirst == nullptr)
        {
            ClearChildList();
            return;
        }
        pChild->m_pNextObject = nullptr;
        pNewFirst->m_pPreviousObject = nullptr;
        m_pFirstChildObject = pNewFirst;
        --m_lChildCount;
        return;
    }
    if (pChild == m_pLastChildObject)
    {
        CYXLinkedObject* pNewLast = pChild->m_pPreviousObject;
        if (pNewLast == nullptr)
        {
            ClearChildList();
            return;
        }
        pChild->m_pPreviousObject = nullptr;
        pNewLast->m_pNextObject = nullptr;
        m_pLastChildObject = pNewLast;
        --m_lChildCount;
        return;
    }
    if (m_lChildCount == 1)
        return;
    // A middle child: search the chain so that a stranger is never unlinked.
    CYXLinkedObject* pBefore = m_pFirstChildObject;
    for (CYXLinkedObject* p = pBefore->m_pNextObject; p != nullptr && p != m_pLastChildObject;
         pBefore = p, p = p->m_pNextObject)
    {
        if (p == pChild)
        {
            pBefore->m_pNextObject = p->m_pNextObject;
            if (p->m_pNextObject != nullptr)
                p->m_pNextObject->m_pPreviousObject = pBefore;
            --m_lChildCount;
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
    if (pNewParent == nullptr)
        ClearChildList();
    else
        pNewParent->AdoptChildren(this);
}

void CYXLinkedObject::AdoptChildren(CYXLinkedObject* pFrom)
{
    if (pFrom == nullptr || pFrom == this)
        return;
    CYXLinkedObject* pChild = pFrom->m_pFirstChildObject;
    while (pChild != nullptr)
    {
        // AddChildObject clears the next link, so take the successor first.
        CYXLinkedObject* pNext = pChild->m_pNextObject;
        AddChildObject(pChild);
        pChild->SetParentObject(this);
        pChild = pNext;
    }
    pFrom->ReleaseChildren(nullptr);
}

// The child being deleted stays the first child until its destructor has
// returned, so a child that releases itself from this parent finds itself at
// the head of the list; the walk goes on with the successor saved before.
void CYXLinkedObject::DestroyChildren()
{
    CYXLinkedObject* pChild = m_pFirstChildObject;
    while (pChild != nullptr)
    {
        CYXLinkedObject* pNext = pChild->m_pNextObject;
        m_pFirstChildObject = pChild;
        pChild->m_pPreviousObject = nullptr;
        Destroy(pChild);
        pChild = pNext;
    }
    ClearChildList();
}

long CYXLinkedObject::UpdateChildCount()
{
    long lCount = 0;
    for (CYXLinkedObject* p = m_pFirstChildObject; p != nullptr; p = p->m_pNextObject)
        ++lCount;
    m_lChildCount = static_cast<int32_t>(lCount);
    return lCount;
}

// ---- parent, root, navigation ---------------------------------------------

void CYXLinkedObject::SetParentObject(CYXLinkedObject* pParent)
{
    m_pParentObject = pParent;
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
    if (m_pFirstChildObject == nullptr || lN < 1)
        return nullptr;
    return m_pFirstChildObject->GetNthSiblingObject(lN);
}

CYXLinkedObject* CYXLinkedObject::GetNthSiblingObject(long lN)
{
    CYXLinkedObject* pObject = this;
    for (long l = 1; l < lN && pObject != nullptr; ++l)
        pObject = pObject->m_pNextObject;
    return pObject;
}

CYXLinkedObject* CYXLinkedObject::GetLastChildObject()
{
    if (m_pFirstChildObject == nullptr)
        return nullptr;
    return m_pFirstChildObject->GetLastSiblingObject();
}

CYXLinkedObject* CYXLinkedObject::GetFirstSiblingObject()
{
    CYXLinkedObject* pObject = this;
    while (pObject->m_pPreviousObject != nullptr)
        pObject = pObject->m_pPreviousObject;
    return pObject;
}

CYXLinkedObject* CYXLinkedObject::GetLastSiblingObject()
{
    CYXLinkedObject* pObject = this;
    while (pObject->m_pNextObject != nullptr)
        pObject = pObject->m_pNextObject;
    return pObject;
}

// ---- handles -------------------------------------------------------------

// Checking for a handle, assigning one and storing it form one step under the
// registry lock, so two threads never register the same object twice.
unsigned long long CYXLinkedObject::GetObjectHandle()
{
    if (sm_pHandleList == nullptr)
        return 0;
    sm_pHandleList->AcquireHandleList();
    unsigned long long ullHandle = m_ullObjectHandle.load(std::memory_order_relaxed);
    if (ullHandle == 0)
    {
        ullHandle = sm_pHandleList->AssignHandleHeld(this);
        m_ullObjectHandle.store(ullHandle, std::memory_order_release);
    }
    sm_pHandleList->ReleaseHandleList();
    if (ullHandle == 0)
        return 0;
    ReserveRef();
    return ullHandle;
}

bool CYXLinkedObject::ReleaseObjectHandle()
{
    if (m_ullObjectHandle.load(std::memory_order_acquire) == 0)
        return false;
    ReleaseRef();
    return true;
}

CYXLinkedObject* CYXLinkedObject::GetObject(unsigned long long ullHandle)
{
    if (ullHandle == 0 || sm_pHandleList == nullptr)
        return nullptr;
    return static_cast<CYXLinkedObject*>(sm_pHandleList->GetObjectFromHandle(ullHandle));
}

// ---- shared statics ------------------------------------------------------

void CYXLinkedObject::CreateDataSpace(char* szDirectory)
{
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
    return sm_pDataSpace != nullptr ? static_cast<long>(sm_pDataSpace->ScramRAM()) : 0;
}
