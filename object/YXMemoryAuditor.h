#ifndef YXMEMORYAUDITOR_H
#define YXMEMORYAUDITOR_H

#include <cstdio>

// A diagnostic registry of allocations: code under test registers each
// allocation and unregisters it when it frees it; the dump then lists what is
// still registered (the leaks) with counters of what happened. Nothing in the
// engine calls it. One instance exists at a time; the entry lists are static
// and outlive it, so only the dump empties them. Every operation holds one
// process-wide mutex, so threads may register at the same time.
class CYXMemoryAuditor
{
public:
    static constexpr int kTextSize = 128; // stored texts keep at most 127 characters

    struct SYXAuditEntry
    {
        long lSerial = 0;
        void* pPointer = nullptr;
        long lSize = 0;
        char szText1[kTextSize] = {};
        char szText2[kTextSize] = {};
        char szDeletionNote[kTextSize] = {};
        SYXAuditEntry* pPrevious = nullptr;
        SYXAuditEntry* pNext = nullptr;
    };

    static CYXMemoryAuditor* GetMemoryAuditor();
    static void DestroyMemoryAuditor();

    CYXMemoryAuditor() = default;
    ~CYXMemoryAuditor() = default;

    bool AddEntry(void* pPointer, long lSize, const char* szText1, const char* szText2);
    bool DeleteEntry(void* pPointer, const char* szNote);
    long GetTotalRegisteredMemory() const;

    // Print to standard output and wait for a key on standard input.
    bool DumpMemoryRegister();
    bool DumpRegisterStats();
    // The same, on the given streams (the console forms call these).
    bool DumpMemoryRegister(FILE* pOut, FILE* pIn);
    bool DumpRegisterStats(FILE* pOut, FILE* pIn);

    long m_lEntriesAdded = 0;
    long m_lEntriesRemoved = 0;
    long m_lTotalEntries = 0;
    long m_lFailedAdditions = 0;
    long m_lNonExistentDeletions = 0;
    long m_lMultipleDeletions = 0;

    static CYXMemoryAuditor* sm_pMemoryAuditor;
    static SYXAuditEntry* sm_pFirstItem;
    static SYXAuditEntry* sm_pLastItem;
    static SYXAuditEntry* sm_pFirstDeletedItem;
    static SYXAuditEntry* sm_pLastDeletedItem;

private:
    void WriteStats(FILE* pOut, int iWidth, long lListed, const char* szTotalLabel, long lTotal) const;
};

#endif
