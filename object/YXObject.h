#ifndef YXOBJECT_H
#define YXOBJECT_H

#include "YXErrors.h"
#include <atomic>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "YXArena.h"

#include "YXClassTags.h"
#include "YXObjectCounters.h"

// Root of every engine class: a reference count, a delete-when-zero flag, a
// name, a class tag naming the concrete class and a process-wide object ID.
// Objects are never copied (an object ID is unique); owners delete them
// through the virtual destructor.
class CYXObject
{
public:
    // Bytes of the class-tag field, terminator included.
    static constexpr int kClassTagSize = kYXClassTagSize;

    CYXObject();
    virtual ~CYXObject();

    CYXObject(const CYXObject&) = delete;
    CYXObject& operator=(const CYXObject&) = delete;

    // Reference counting: counts the handles handed out for the object and
    // other long-lived uses. ReleaseRef deletes the object when the delete
    // flag is set and the count is (or already was) 0.
    void ReserveRef();
    void ReleaseRef();
    void ResetRefCount(long lCount);
    void DeleteOnRefCountZero(bool bDelete);
    long GetRefCount() const { return m_lRefCount.load(std::memory_order_relaxed); }
    bool GetDeleteOnRefCountZero() const { return m_bDeleteOnRefCountZero; }

    // The object's name; an unnamed object reads as the empty text. With a
    // null buffer the object's own text is returned (valid until the name
    // changes or the object dies); otherwise the whole name is copied into
    // the caller's buffer, which must be large enough, and that is returned.
    char* GetObjectName(char* szBuffer);
    // Stores a copy of the text (the empty text for null); returns it.
    char* SetObjectName(const char* szName);

    const char* GetClassTag() const { return m_szClassTag; }
    // True when the object's tag is exactly the given tag. A tag constant
    // (a whole zero-padded field) compares as one fixed-size block; any other
    // text compares as text.
    bool HasClassTag(const char (&szTag)[kClassTagSize]) const
    {
        return m_szClassTag == szTag || std::memcmp(m_szClassTag, szTag, kClassTagSize) == 0;
    }
    template <typename T, typename = std::enable_if_t<std::is_convertible<T, const char*>::value &&
                                                      !std::is_array<std::remove_reference_t<T>>::value>>
    bool HasClassTag(T szTag) const
    {
        return HasClassTagText(szTag);
    }
    bool HasClassTagText(const char* szTag) const;
    long GetObjectID() const { return m_lObjectID; }

    // Objects live on the heap or in an expression's arena (YXNewObject);
    // owners end both through Destroy: the destructors run either way, and
    // only a heap object's memory is freed (an arena's goes back whole).
    bool IsInArena() const { return m_bInArena; }
    // Bytes the object takes in its arena (0 on the heap).
    size_t GetArenaBytes() const { return m_uArenaBytes; }
    static void Destroy(CYXObject* pObject)
    {
        if (pObject == nullptr)
            return;
        if (pObject->m_bInArena)
            pObject->~CYXObject();
        else
            delete pObject;
    }

    // The object IDs, and the number of live linked objects (only
    // CYXLinkedObject changes it).
    static CYXObjectIDCounter sm_lNextObjectID;
    static CYXLiveObjectCounter sm_lYXObjectCount;

protected:
    // Each constructor writes its own class's tag over its base's. The object
    // keeps a pointer to the tag: tags are the zero-padded constants of
    // YXClassTags.h, which live as long as the program.
    void SetClassTag(const char (&szTag)[kClassTagSize]) { m_szClassTag = szTag; }
    // Takes the tag of another object (a copy made of it).
    void SetClassTagOf(const CYXObject& source) { m_szClassTag = source.m_szClassTag; }

private:
    template <class T, class... TArgs>
    friend T* YXNewObject(CYXArena* pArena, TArgs&&... args);

    // Word-sized fields first and the small ones last, so that a derived
    // class's first small fields fill the room after them. The count is 32
    // bits: no object is referenced two billion times.
    char* m_szObjectName;
    const char* m_szClassTag;  // a whole kClassTagSize field
    long m_lObjectID;
    std::atomic<int32_t> m_lRefCount;
    uint32_t m_uArenaBytes = 0;
    bool m_bDeleteOnRefCountZero;
    bool m_bInArena = false;
};

// A new object of class T: in the arena when one is given, else on the heap.
// Null when no memory can be had.
template <class T, class... TArgs>
T* YXNewObject(CYXArena* pArena, TArgs&&... args)
{
    static_assert(alignof(T) <= CYXArena::kAlignment, "the arena cannot align this class");
    if (pArena == nullptr)
        return new (std::nothrow) T(std::forward<TArgs>(args)...);
    void* pMemory = pArena->Allocate(sizeof(T));
    if (pMemory == nullptr)
        return nullptr;
    T* pObject = new (pMemory) T(std::forward<TArgs>(args)...);
    pObject->m_bInArena = true;
    pObject->m_uArenaBytes = static_cast<uint32_t>(sizeof(T));
    return pObject;
}

#endif
