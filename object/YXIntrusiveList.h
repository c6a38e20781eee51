#ifndef YXINTRUSIVELIST_H
#define YXINTRUSIVELIST_H

// The one doubly linked list of the engine's records. The records carry their
// own previous and next links (the members named by the template arguments);
// the owner keeps the first and last ends wherever it likes and passes them
// in. Nothing here allocates, so list upkeep cannot fail.
template <typename T, T* T::*kPrevious, T* T::*kNext>
struct CYXIntrusiveList
{
    // Puts pNode at the end.
    static void Append(T*& pFirst, T*& pLast, T* pNode)
    {
        pNode->*kPrevious = pLast;
        pNode->*kNext = nullptr;
        (pLast != nullptr ? pLast->*kNext : pFirst) = pNode;
        pLast = pNode;
    }

    // Takes pNode out: its neighbours are joined, an end it held moves to its
    // neighbour, and its own links are cleared.
    static void Unlink(T*& pFirst, T*& pLast, T* pNode)
    {
        (pNode->*kPrevious != nullptr ? pNode->*kPrevious->*kNext : pFirst) = pNode->*kNext;
        (pNode->*kNext != nullptr ? pNode->*kNext->*kPrevious : pLast) = pNode->*kPrevious;
        pNode->*kPrevious = pNode->*kNext = nullptr;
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

#endif
