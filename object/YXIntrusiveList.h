#ifndef YXINTRUSIVELIST_H
#define YXINTRUSIVELIST_H

// The one doubly linked list of the engine's records. The records carry their
// own previous and next links, reached through Links (static Previous(p),
// Next(p), SetPrevious(p, q) and SetNext(p, q), the setters returning whether
// the link was stored); the owner keeps the first and last ends wherever it
// likes and passes them in. Nothing here allocates; clearing a link never
// fails, and only links that live in a record made on first need (an
// object's sibling links) can fail to be stored.
template <typename T, typename Links>
struct CYXLinkedList
{
    // Puts pNode at the end. False, with the list and pNode as they were,
    // when a link could not be stored.
    static bool Append(T*& pFirst, T*& pLast, T* pNode)
    {
        if (pLast != nullptr) {
            if (!Links::SetPrevious(pNode, pLast))
                return false;
            if (!Links::SetNext(pLast, pNode)) {
                Links::SetPrevious(pNode, nullptr);
                return false;
            }
        } else {
            Links::SetPrevious(pNode, nullptr);
            pFirst = pNode;
        }
        Links::SetNext(pNode, nullptr);
        pLast = pNode;
        return true;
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
    static bool SetPrevious(T* p, T* pTo)
    {
        p->*kPrevious = pTo;
        return true;
    }
    static bool SetNext(T* p, T* pTo)
    {
        p->*kNext = pTo;
        return true;
    }
};

// The sibling links of a linked object (CYXLinkedObject), seen as T.
template <typename T>
struct SYXObjectLinks
{
    static T* Previous(const T* p) { return static_cast<T*>(p->GetPreviousObject()); }
    static T* Next(const T* p) { return static_cast<T*>(p->GetNextObject()); }
    static bool SetPrevious(T* p, T* pTo) { return p->SetPreviousObject(pTo); }
    static bool SetNext(T* p, T* pTo) { return p->SetNextObject(pTo); }
};

template <typename T, T* T::*kPrevious, T* T::*kNext>
using CYXIntrusiveList = CYXLinkedList<T, SYXMemberLinks<T, kPrevious, kNext>>;

#endif
