#ifndef YXOBJECT_H
#define YXOBJECT_H

#include "YXAllocation.h"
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
// The name lives in a record made on first need (see SYXRecord).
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
    // Whether a name is stored: false when SetObjectName found no memory (or
    // was never called), and the object then cannot be found by its name.
    bool HasObjectName() const
    {
        const SYXRecord* pRecord = Record();
        return pRecord != nullptr && pRecord->szName != nullptr;
    }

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
    bool IsInArena() const { return m_uArenaUnits != 0; }
    // Bytes the object takes in its arena (0 on the heap).
    size_t GetArenaBytes() const { return static_cast<size_t>(m_uArenaUnits) * CYXArena::kAlignment; }
    static void Destroy(CYXObject* pObject)
    {
        if (pObject == nullptr)
            return;
        if (pObject->IsInArena())
            pObject->~CYXObject();
        else
            delete pObject;
    }

    // The object IDs, and the number of live linked objects (only
    // CYXLinkedObject changes it).
    static CYXObjectIDCounter sm_lNextObjectID;
    static CYXLiveObjectCounter sm_lYXObjectCount;

protected:
    // The fields few objects use (a name; a linked object's child list and
    // handle) live in one record made on first need, so the objects that never
    // use them (the terms of a built expression) carry one pointer instead. A
    // class with rare fields of its own makes a larger record that begins
    // with this one (NewRecord). Records are malloc'd, so that making one
    // never throws, and trivially destructible: the root frees them.
    struct SYXRecord
    {
        char* szName = nullptr;
    };
    // The pointer is set once (by whichever thread first needs the record: a
    // thread asking for a handle may make it while the owner names the
    // object) and read from any thread, hence atomic.
    SYXRecord* Record() const { return m_pRecord.load(std::memory_order_acquire); }
    // The record, made when missing; null when no memory can be had.
    SYXRecord* MakeRecord();
    // A new record of the concrete class's kind in malloc'd memory; null when
    // no memory can be had.
    virtual SYXRecord* NewRecord() const;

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
    std::atomic<SYXRecord*> m_pRecord{nullptr};
    const char* m_szClassTag;  // a whole kClassTagSize field
    long m_lObjectID;
    std::atomic<int32_t> m_lRefCount;
    // The object's arena bytes in units of the arena's alignment; 0 for an
    // object on the heap.
    uint8_t m_uArenaUnits = 0;
    bool m_bDeleteOnRefCountZero;
};

// A new object of class T: in the arena when one is given, else on the heap.
// Null when no memory can be had.
template <class T, class... TArgs>
T* YXNewObject(CYXArena* pArena, TArgs&&... args)
{
    static_assert(alignof(T) <= CYXArena::kAlignment, "the arena cannot align this class");
    static_assert(sizeof(T) <= 255 * CYXArena::kAlignment, "the arena size of this class needs a wider field");
    if (pArena == nullptr)
        return YXNew<T>(std::forward<TArgs>(args)...);
    void* pMemory = pArena->Allocate(sizeof(T));
    if (pMemory == nullptr)
        return nullptr;
    T* pObject = new (pMemory) T(std::forward<TArgs>(args)...);
    pObject->m_uArenaUnits = static_cast<uint8_t>((sizeof(T) + CYXArena::kAlignment - 1) / CYXArena::kAlignment);
    return pObject;
}

#endif
