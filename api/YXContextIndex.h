#ifndef YXCONTEXTINDEX_H
#define YXCONTEXTINDEX_H

class CYXExecutor;

// Contexts by name, beside the list that owns them: an open-addressing hash
// of context pointers keyed by each context's object name (exact,
// case-sensitive, whole text), so that finding a name does not walk the list.
// The index owns only its slots; its owner guards it as it guards the list
// and keeps the two in step (a name is in the index exactly while its context
// is in the list, and at most once).
class CYXContextIndex
{
public:
    constexpr CYXContextIndex() = default;
    ~CYXContextIndex();
    CYXContextIndex(const CYXContextIndex&) = delete;
    CYXContextIndex& operator=(const CYXContextIndex&) = delete;

    // The context of that name; null when none (or for a null name).
    CYXExecutor* Find(const char* szName) const;
    // Makes sure the next Add has a slot; false when the slots cannot grow.
    // Called before a context is made, so that entering it cannot fail.
    bool MakeRoom();
    // Enters a context whose name the index does not hold yet, after MakeRoom.
    void Add(CYXExecutor* pExecutor);
    // Takes a context out; one that is not in the index changes nothing.
    void Remove(CYXExecutor* pExecutor);
    // Empties the index and gives its slots back.
    void Clear();

private:
    struct SYXSlot
    {
        CYXExecutor* m_pExecutor;
        unsigned int m_uHash;
    };

    static unsigned int HashOf(const char* szName);
    unsigned long HomeOf(unsigned int uHash) const { return uHash & (m_ulCapacity - 1); }
    unsigned long NextOf(unsigned long ulSlot) const { return (ulSlot + 1) & (m_ulCapacity - 1); }
    // The slot holding that context, or m_ulCapacity when none.
    unsigned long SlotOf(const CYXExecutor* pExecutor, unsigned int uHash) const;
    void Place(CYXExecutor* pExecutor, unsigned int uHash);
    bool Grow();

    // A power of two (or 0), at most half full.
    SYXSlot* m_pSlots = nullptr;
    unsigned long m_ulCapacity = 0;
    unsigned long m_ulCount = 0;
};

#endif
