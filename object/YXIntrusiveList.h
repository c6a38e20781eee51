#ifndef YXINTRUSIVELIST_H
#define YXINTRUSIVELIST_H

// The one doubly linked list of the engine's records. The records carry their
// own previous and next links, reached through Links (static Previous(p),
// Next(p), SetPrevious(p, q) and SetNext(p, q)); the owner keeps the first
// and last ends wherever it likes and passes them in. Nothing here allocates,
// so list upkeep cannot fail.
template <typename T, typename Links>
struct CYXLinkedList
{
    // Puts pNode at the end.
    static void Append(T*& pFirst, T*& pLast, T* pNode)
    {
        Links::SetPrevious(pNode, pLast);
        Links::SetNext(pNode, nullptr);
        if (pLast != nullptr)
            Links::SetNext(pLast, pNode);
        else
            pFirst = pNode;
        pLast = pNode;
    }

    // Takes pNode out: its neighbours are joined, an end it held moves to its
    // neighbour, and its own links are cleared.
    static void Unlink(T*& pFirst, T*& pLast, T* pNode)
    {
        T* pPrevious = Links::Previous(pNode);
        T* pNext = Links::Next(pNode);
        if (pPrevious != nullptr)
            Links::SetNext(pPrevious, pNext);
        else
            pFirst = pNext;
        if (pNext != nullptr)
            Links::SetPrevious(pNext, pPrevious);
        else
            pLast = pPrevious;
        Links::SetPrevious(pNode, nullptr);
        Links::SetNext(pNode, nullptr);
    }

    // Unlinks and returns the first record; null for an empty list.
    static T* TakeFirst(T*& pFirst, T*& pLast)
    {
        T* pNode = pFirst;
        if (pNode != nullptr)
            Unlink(pFirst, pLast, pNode);
        return pNode;
    }
};

// Links that are public members of the record.
template <typename T, T* T::*kPrevious, T* T::*kNext>
struct SYXMemberLinks
{
    static T* Previous(const T* p) { return p->*kPrevious; }
    static T* Next(const T* p) { return p->*kNext; }
    static void SetPrevious(T* p, T* pTo) { p->*kPrevious = pTo; }
    static void SetNext(T* p, T* pTo) { p->*kNext = pTo; }
};

// The sibling links of a linked object (CYXLinkedObject), seen as T.
template <typename T>
struct SYXObjectLinks
{
    static T* Previous(const T* p) { return static_cast<T*>(p->GetPreviousObject()); }
    static T* Next(const T* p) { return static_cast<T*>(p->GetNextObject()); }
    static void SetPrevious(T* p, T* pTo) { p->SetPreviousObject(pTo); }
    static void SetNext(T* p, T* pTo) { p->SetNextObject(pTo); }
};

template <typename T, T* T::*kPrevious, T* T::*kNext>
using CYXIntrusiveList = CYXLinkedList<T, SYXMemberLinks<T, kPrevious, kNext>>;

#endif
