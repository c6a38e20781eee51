/*
 * Keeps a registry of allocations that callers report. AddEntry appends an entry (serial, pointer,
 * size, two texts) to a static list. DeleteEntry moves the newest entry for the same pointer to a
 * second list of unregistered entries, so a later repeat can be told apart from a pointer that was
 * never registered. Counters on the singleton record each outcome. DumpMemoryRegister lists what
 * is still registered as leaked and then frees both lists, while DumpRegisterStats writes the same
 * counters and changes nothing. Every public operation holds the one mutex from AuditorLock.
 */
#include "YXMemoryAuditor.h"
#include "YXAllocation.h"

#include "YXIntrusiveList.h"

#include <cstring>
#include <mutex>
#include <new>

CYXMemoryAuditor* CYXMemoryAuditor::sm_pMemoryAuditor = nullptr;
CYXMemoryAuditor::SYXAuditEntry* CYXMemoryAuditor::sm_pFirstItem = nullptr;
CYXMemoryAuditor::SYXAuditEntry* CYXMemoryAuditor::sm_pLastItem = nullptr;
CYXMemoryAuditor::SYXAuditEntry* CYXMemoryAuditor::sm_pFirstDeletedItem = nullptr;
CYXMemoryAuditor::SYXAuditEntry* CYXMemoryAuditor::sm_pLastDeletedItem = nullptr;

namespace {

using SYXAuditEntry = CYXMemoryAuditor::SYXAuditEntry;
using CYXAuditList = CYXIntrusiveList<SYXAuditEntry, &SYXAuditEntry::pPrevious, &SYXAuditEntry::pNext>;

// Guards the singleton, its counters and both entry lists.
std::mutex& AuditorLock()
{
    // A function-local static is constructed on its first call, so the lock exists before the
    // first entry is registered, whatever the order of static initialisation.
    static std::mutex nLock;
    return nLock;
}

// Stores a text cut to the field's capacity; null stores the empty text.
void CopyText(char (&szField)[CYXMemoryAuditor::kTextSize], const char* szText)
{
    szField[0] = '\0';
    // The bound of sizeof szField cuts the text and always terminates it; a 200-character text
    // keeps its first 127.
    if (szText != nullptr)
        std::snprintf(szField, sizeof szField, "%s", szText);
}

// Newest first, as a pointer registered twice is unregistered newest first.
SYXAuditEntry* FindFromNewest(SYXAuditEntry* pLast, const void* pPointer)
{
    for (SYXAuditEntry* p = pLast; p != nullptr; p = p->pPrevious)
        if (p->pPointer == pPointer)
            return p;
    return nullptr;
}

void FreeList(SYXAuditEntry*& pFirst, SYXAuditEntry*& pLast)
{
    // The loop ends when TakeFirst yields no entry, and each detached entry is deleted.
    while (SYXAuditEntry* pEntry = CYXAuditList::TakeFirst(pFirst, pLast))
        delete pEntry;
}

// Flushes, then waits for one character and forgets end of input or errors.
void WaitForKey(FILE* pOut, FILE* pIn)
{
    std::fflush(pOut);
    if (pIn != nullptr) {
        std::fgetc(pIn);
        // Clears end-of-file and error flags, so a pause that hits closed input leaves no flag
        // behind for later reads.
        std::clearerr(pIn);
    }
}

constexpr int kLinesPerPage = 16;

} // namespace

CYXMemoryAuditor* CYXMemoryAuditor::GetMemoryAuditor()
{
    std::lock_guard<std::mutex> lock(AuditorLock());
    // Creation happens under the lock, so two threads calling at once receive the same instance.
    if (sm_pMemoryAuditor == nullptr)
        sm_pMemoryAuditor = YXNew<CYXMemoryAuditor>();
    return sm_pMemoryAuditor;
}

void CYXMemoryAuditor::DestroyMemoryAuditor()
{
    std::lock_guard<std::mutex> lock(AuditorLock());
    // The static entry lists survive this; a later GetMemoryAuditor makes a fresh instance whose
    // counters start at 0 over the old lists.
    delete sm_pMemoryAuditor;
    sm_pMemoryAuditor = nullptr;
}

bool CYXMemoryAuditor::AddEntry(void* pPointer, long lSize, const char* szText1, const char* szText2)
{
    std::lock_guard<std::mutex> lock(AuditorLock());
    // A null pointer is never registered; it counts as a failed addition, just like an entry that
    // could not be allocated.
    SYXAuditEntry* pEntry = pPointer != nullptr ? YXNew<SYXAuditEntry>() : nullptr;
    if (pEntry == nullptr) {
        m_lFailedAdditions++;
        return true;
    }
    // Serials count successful additions from 1 and are never reused, even after deletion.
    pEntry->lSerial = ++m_lEntriesAdded;
    pEntry->pPointer = pPointer;
    pEntry->lSize = lSize;
    CopyText(pEntry->szText1, szText1);
    CopyText(pEntry->szText2, szText2);
    CYXAuditList::Append(sm_pFirstItem, sm_pLastItem, pEntry);
    m_lTotalEntries++;
    return true;
}

bool CYXMemoryAuditor::DeleteEntry(void* pPointer, const char* szNote)
{
    std::lock_guard<std::mutex> lock(AuditorLock());
    // The newest match is taken: for a pointer registered as serials 3 and 7, entry 7 moves to the
    // unregistered list.
    if (SYXAuditEntry* pEntry = FindFromNewest(sm_pLastItem, pPointer)) {
        CYXAuditList::Unlink(sm_pFirstItem, sm_pLastItem, pEntry);
        // With a null note the entry keeps the empty note it was built with.
        if (szNote != nullptr)
            CopyText(pEntry->szDeletionNote, szNote);
        CYXAuditList::Append(sm_pFirstDeletedItem, sm_pLastDeletedItem, pEntry);
        m_lEntriesRemoved++;
        m_lTotalEntries--;
        return true;
    }
    // A pointer found only among unregistered entries counts as a repeated deletion and still
    // returns true; one found nowhere returns false.
    if (FindFromNewest(sm_pLastDeletedItem, pPointer) != nullptr) {
        m_lMultipleDeletions++;
        return true;
    }
    m_lNonExistentDeletions++;
    return false;
}

long CYXMemoryAuditor::GetTotalRegisteredMemory() const
{
    std::lock_guard<std::mutex> lock(AuditorLock());
    long lTotal = 0;
    for (const SYXAuditEntry* p = sm_pFirstItem; p != nullptr; p = p->pNext)
        lTotal += p->lSize;
    return lTotal;
}

// The counters block both dumps end with: one line per counter, labels
// padded to iWidth, then the total in bytes.
void CYXMemoryAuditor::WriteStats(FILE* pOut, int iWidth, long lListed, const char* szTotalLabel, long lTotal) const
{
    const struct
    {
        const char* szLabel;
        long lValue;
    } lines[] = {
        {"Entries Added", m_lEntriesAdded},
        {"Failed Additions", m_lFailedAdditions},
        {"Entries Removed", m_lEntriesRemoved},
        {"Multiple Deletions", m_lMultipleDeletions},
        {"Non-Existent Deletions", m_lNonExistentDeletions},
        {"Total Entries", m_lTotalEntries},
        {"Entries Listed", lListed},
    };
    std::fputs("\r\n", pOut);
    for (const auto& line : lines)
        std::fprintf(pOut, "%-*s%ld\r\n", iWidth, line.szLabel, line.lValue);
    std::fputs("\r\n", pOut);
    std::fprintf(pOut, "%-*s%ld bytes\r\n", iWidth, szTotalLabel, lTotal);
}

bool CYXMemoryAuditor::DumpMemoryRegister()
{
    return DumpMemoryRegister(stdout, stdin);
}

bool CYXMemoryAuditor::DumpRegisterStats()
{
    return DumpRegisterStats(stdout, stdin);
}

// Lists and frees every registered entry (pausing after every sixteenth
// line), frees the unregistered ones, then writes the counters.
bool CYXMemoryAuditor::DumpMemoryRegister(FILE* pOut, FILE* pIn)
{
    std::lock_guard<std::mutex> lock(AuditorLock());
    long lLeaked = 0;
    long lListed = 0;
    for (SYXAuditEntry* p = sm_pFirstItem; p != nullptr; p = p->pNext) {
        lLeaked += p->lSize;
        std::fprintf(pOut, "%ld: %-30s %-27s %ld bytes\n", p->lSerial, p->szText2, p->szText1, p->lSize);
        if (++lListed % kLinesPerPage == 0)
            WaitForKey(pOut, pIn);
    }
    // The counters are not reset, so a second dump lists no entries but repeats the same counters,
    // and deleting a freed pointer later counts as non-existent.
    FreeList(sm_pFirstItem, sm_pLastItem);
    FreeList(sm_pFirstDeletedItem, sm_pLastDeletedItem);

    // Width 23 fits the longest label, "Non-Existent Deletions" (22 characters), plus one space.
    WriteStats(pOut, 23, lListed, "Total Leaked Memory:", lLeaked);
    WaitForKey(pOut, pIn);
    return true;
}

// The same counters without changing anything, over the registered entries.
bool CYXMemoryAuditor::DumpRegisterStats(FILE* pOut, FILE* pIn)
{
    std::lock_guard<std::mutex> lock(AuditorLock());
    long lCount = 0;
    long lTotal = 0;
    for (const SYXAuditEntry* p = sm_pFirstItem; p != nullptr; p = p->pNext) {
        lCount++;
        lTotal += p->lSize;
    }
    // Width 25 fits "Total Registered Memory:" (24 characters) plus one space.
    WriteStats(pOut, 25, lCount, "Total Registered Memory:", lTotal);
    WaitForKey(pOut, pIn);
    return true;
}
