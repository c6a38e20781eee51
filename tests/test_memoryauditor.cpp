// Memory auditor: registration counters, list moves, the dump formats.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "YXMemoryAuditor.h"

namespace {

// Runs a dump into a temporary file with the given keyboard input and returns
// what it wrote.
template <class TDump>
std::string Capture(TDump dump, const char* szKeys = "")
{
    // Keys go into a second temporary file, rewound so the dump reads them from the start; the
    // output file is rewound the same way before being read back character by character until EOF.
    FILE* pOut = std::tmpfile();
    FILE* pIn = std::tmpfile();
    std::fputs(szKeys, pIn);
    std::rewind(pIn);
    dump(pOut, pIn);
    std::string text;
    std::rewind(pOut);
    for (int c; (c = std::fgetc(pOut)) != EOF;)
        text += static_cast<char>(c);
    std::fclose(pOut);
    std::fclose(pIn);
    return text;
}

class MemoryAuditorTest : public ::testing::Test
{
protected:
    // The registered and deleted lists hang off static members that outlive the auditor object,
    // and a dump is what empties them (checked at the end of the sixteen-line test), so it runs
    // before DestroyMemoryAuditor; the next GetMemoryAuditor then starts with zeroed counters and
    // the same empty lists.
    void SetUp() override
    {
        // Start from empty lists and fresh counters.
        Capture([](FILE* o, FILE* i) { CYXMemoryAuditor::GetMemoryAuditor()->DumpMemoryRegister(o, i); });
        CYXMemoryAuditor::DestroyMemoryAuditor();
        m_pAuditor = CYXMemoryAuditor::GetMemoryAuditor();
    }
    void TearDown() override
    {
        Capture([this](FILE* o, FILE* i) { m_pAuditor->DumpMemoryRegister(o, i); });
        CYXMemoryAuditor::DestroyMemoryAuditor();
    }
    CYXMemoryAuditor* m_pAuditor = nullptr;
    // Only the addresses of its elements are used, as distinct keys for AddEntry and DeleteEntry.
    char m_block[32] = {};
};

TEST_F(MemoryAuditorTest, CountsRegistrationsAndDeletions)
{
    // A null pointer still makes AddEntry return true, but it only counts a failed addition and
    // links nothing.
    EXPECT_TRUE(m_pAuditor->AddEntry(nullptr, 8, "null", nullptr));
    EXPECT_EQ(m_pAuditor->m_lFailedAdditions, 1);
    EXPECT_EQ(CYXMemoryAuditor::sm_pFirstItem, nullptr);

    EXPECT_TRUE(m_pAuditor->AddEntry(&m_block[0], 10, "a", nullptr));
    EXPECT_TRUE(m_pAuditor->AddEntry(&m_block[1], 20, "b", "second"));
    EXPECT_EQ(m_pAuditor->GetTotalRegisteredMemory(), 30);
    // The null attempt took no serial: the second real entry is 2.
    EXPECT_EQ(CYXMemoryAuditor::sm_pLastItem->lSerial, 2);

    EXPECT_TRUE(m_pAuditor->DeleteEntry(&m_block[0], "freed"));
    EXPECT_STREQ(CYXMemoryAuditor::sm_pLastDeletedItem->szDeletionNote, "freed");
    // The pointer is now found on the deleted list, so this returns true and counts a multiple
    // deletion rather than a removal.
    EXPECT_TRUE(m_pAuditor->DeleteEntry(&m_block[0], nullptr));  // again: multiple deletion
    EXPECT_FALSE(m_pAuditor->DeleteEntry(&m_block[5], nullptr)); // never registered

    EXPECT_EQ(m_pAuditor->m_lEntriesAdded, 2);
    EXPECT_EQ(m_pAuditor->m_lEntriesRemoved, 1);
    // Total entries is added minus removed, 2 - 1 = 1; the memory left is 30 - 10 = 20.
    EXPECT_EQ(m_pAuditor->m_lTotalEntries, 1);
    EXPECT_EQ(m_pAuditor->m_lMultipleDeletions, 1);
    EXPECT_EQ(m_pAuditor->m_lNonExistentDeletions, 1);
    EXPECT_EQ(m_pAuditor->GetTotalRegisteredMemory(), 20);
}

TEST_F(MemoryAuditorTest, PointerRegisteredTwiceLosesNewestFirst)
{
    m_pAuditor->AddEntry(m_block, 1, "old", nullptr);
    m_pAuditor->AddEntry(m_block, 2, "new", nullptr);
    // With one pointer registered twice, deletion takes the newest entry (size 2, "new") to the
    // deleted list and leaves the older one as the only live item.
    EXPECT_TRUE(m_pAuditor->DeleteEntry(m_block, nullptr));
    EXPECT_STREQ(CYXMemoryAuditor::sm_pFirstItem->szText1, "old");
    EXPECT_EQ(CYXMemoryAuditor::sm_pFirstItem, CYXMemoryAuditor::sm_pLastItem);
    EXPECT_STREQ(CYXMemoryAuditor::sm_pFirstDeletedItem->szText1, "new");
}

TEST_F(MemoryAuditorTest, LongTextsAreCut)
{
    const std::string text(200, 'x');
    m_pAuditor->AddEntry(m_block, 1, text.c_str(), text.c_str());
    EXPECT_EQ(std::string(CYXMemoryAuditor::sm_pLastItem->szText1), text.substr(0, 127));
    EXPECT_EQ(std::string(CYXMemoryAuditor::sm_pLastItem->szText2), text.substr(0, 127));
}

TEST_F(MemoryAuditorTest, DumpListsLeaksPausesEverySixteenLinesAndEmptiesTheLists)
{
    // Sizes 1 to 20 sum to 210 bytes. Deleting the last (20 bytes) leaves 190, and the late
    // re-registration of that address adds 100, giving the 290 and 20 live entries checked below.
    for (int i = 0; i < 20; i++)
        m_pAuditor->AddEntry(&m_block[i], i + 1, "block", "test");
    m_pAuditor->DeleteEntry(&m_block[19], nullptr);
    m_pAuditor->AddEntry(&m_block[19], 100, "late", nullptr);

    // Two pauses (after line 16 and at the end) each take one key; the third
    // key is left unread.
    const std::string out = Capture(
        [this](FILE* o, FILE* i) {
            m_pAuditor->DumpMemoryRegister(o, i);
            // Two pauses took 'a' and 'b'; the dump must not read past them.
            EXPECT_EQ(std::fgetc(i), 'c');
        },
        "abc");
    // A line shows the serial, then the second text, then the first, then the size.
    EXPECT_EQ(out.find("1: test                           block                       1 bytes\n"), 0u);
    // The re-registered block gets serial 21 because serials count every addition.
    EXPECT_NE(out.find("\n21: "), std::string::npos);
    EXPECT_NE(out.find("late"), std::string::npos);
    const char* szStats = "\r\n"
                          "Entries Added          21\r\n"
                          "Failed Additions       0\r\n"
                          "Entries Removed        1\r\n"
                          "Multiple Deletions     0\r\n"
                          "Non-Existent Deletions 0\r\n"
                          "Total Entries          20\r\n"
                          "Entries Listed         20\r\n"
                          "\r\n"
                          "Total Leaked Memory:   290 bytes\r\n";
    ASSERT_GE(out.size(), std::string(szStats).size());
    EXPECT_EQ(out.substr(out.size() - std::string(szStats).size()), szStats);

    EXPECT_EQ(CYXMemoryAuditor::sm_pFirstItem, nullptr);
    EXPECT_EQ(CYXMemoryAuditor::sm_pFirstDeletedItem, nullptr);
    EXPECT_EQ(m_pAuditor->GetTotalRegisteredMemory(), 0);
    m_pAuditor->AddEntry(m_block, 1, "after", nullptr);
    // After the dump has emptied the lists, serials carry on from 21 rather than restarting at 1.
    EXPECT_EQ(CYXMemoryAuditor::sm_pFirstItem->lSerial, 22); // serials continue
}

TEST_F(MemoryAuditorTest, StatsLeaveTheListsAlone)
{
    m_pAuditor->AddEntry(&m_block[0], 7, "a", nullptr);
    m_pAuditor->AddEntry(&m_block[1], 5, "b", nullptr);
    // The stats report has wider columns than the dump's statistics and says "Registered" rather
    // than "Leaked".
    const std::string out = Capture([this](FILE* o, FILE* i) { m_pAuditor->DumpRegisterStats(o, i); });
    EXPECT_EQ(out, "\r\n"
                   "Entries Added            2\r\n"
                   "Failed Additions         0\r\n"
                   "Entries Removed          0\r\n"
                   "Multiple Deletions       0\r\n"
                   "Non-Existent Deletions   0\r\n"
                   "Total Entries            2\r\n"
                   "Entries Listed           2\r\n"
                   "\r\n"
                   "Total Registered Memory: 12 bytes\r\n");
    EXPECT_EQ(m_pAuditor->GetTotalRegisteredMemory(), 12);
}

TEST_F(MemoryAuditorTest, ThreadsRegisterAtTheSameTime)
{
    constexpr int kThreads = 4, kEach = 500;
    // Each thread owns its own row of the static array, so no address is registered twice.
    // Deleting every second one removes 250 per thread, 1000 in all, leaving 1000 one-byte
    // entries.
    static char blocks[kThreads][kEach];
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; t++)
        threads.emplace_back([this, t] {
            for (int i = 0; i < kEach; i++)
                m_pAuditor->AddEntry(&blocks[t][i], 1, "t", nullptr);
            for (int i = 0; i < kEach; i += 2)
                m_pAuditor->DeleteEntry(&blocks[t][i], nullptr);
        });
    for (std::thread& th : threads)
        th.join();
    // These exact totals hold only if concurrent AddEntry and DeleteEntry calls lose no update.
    EXPECT_EQ(m_pAuditor->m_lEntriesAdded, kThreads * kEach);
    EXPECT_EQ(m_pAuditor->m_lEntriesRemoved, kThreads * kEach / 2);
    EXPECT_EQ(m_pAuditor->GetTotalRegisteredMemory(), kThreads * kEach / 2);
}

} // namespace
