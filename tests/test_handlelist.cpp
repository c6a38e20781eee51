// Handle registry: handle layout, issue order, page roll-over, validity,
// reuse of emptied slots and allocation failures.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "YXErrors.h"
#include "YXHandleList.h"
#include "YXYaxenAPI.h"
#include "alloc_fault.h"

namespace
{
constexpr unsigned long long Handle(unsigned long long ullPage, unsigned long long ullSlot)
{
    return (ullSlot << 32) | ullPage;
}

// A registry filled with distinct fake object addresses.
class Registry : public ::testing::Test
{
protected:
    Registry() : m_objects(140 * 1024) {}

    void* Object(long l) { return &m_objects[l]; }

    // Assigns objects from index lFrom up to lTo (exclusive); returns the handles.
    std::vector<unsigned long long> Fill(long lFrom, long lTo)
    {
        std::vector<unsigned long long> handles;
        for (long l = lFrom; l < lTo; ++l)
            handles.push_back(m_list.AssignHandle(Object(l)));
        return handles;
    }

    std::vector<char> m_objects;
    CYXHandleList m_list;
};

TEST(HandleLayout, EncodeAndDecode)
{
    struct Case
    {
        unsigned int uPage, uSlot;
        unsigned long long ullHandle;
    };
    const Case cases[] = {
        {1, 0, 1ull}, {1, 1, 4294967297ull}, {1, 1023, 1023ull * 4294967296ull + 1}, {2, 0, 2ull},
        {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFFFFFFFFFull},
    };
    for (const Case& c : cases)
    {
        unsigned int uPage = c.uPage;
        unsigned int uSlot = c.uSlot;
        EXPECT_EQ(CYXHandleList::EncodeHandle(&uPage, &uSlot), c.ullHandle);
        EXPECT_EQ(CYXHandleList::DecodeLeft(c.ullHandle), c.uPage);
        EXPECT_EQ(CYXHandleList::DecodeRight(c.ullHandle), c.uSlot);
    }
}

TEST_F(Registry, HandlesAreIssuedInOrderAcrossPages)
{
    const std::vector<unsigned long long> handles = Fill(0, 1025);
    EXPECT_EQ(handles[0], 1u);
    EXPECT_EQ(handles[1], 4294967297u);
    EXPECT_EQ(handles[1023], Handle(1, 1023));
    EXPECT_EQ(handles[1024], 2u);
    EXPECT_EQ(m_list.GetCurrentPage(), 2);
    EXPECT_EQ(m_list.GetNextSlot(), 1);
    for (long l = 0; l < 1025; ++l)
        ASSERT_EQ(m_list.GetObjectFromHandle(handles[l]), Object(l)) << l;
}

TEST_F(Registry, PageTableGrowsAfterPage127)
{
    const long lFull = 127 * 1024;
    std::vector<unsigned long long> handles = Fill(0, lFull);
    EXPECT_EQ(m_list.GetCurrentPage(), 127);
    EXPECT_EQ(m_list.GetNextSlot(), 1024);
    EXPECT_EQ(m_list.GetPageTableSize(), 128);

    const unsigned long long ullNext = m_list.AssignHandle(Object(lFull));
    EXPECT_EQ(ullNext, Handle(128, 0));
    EXPECT_EQ(m_list.GetPageTableSize(), 256);
    EXPECT_EQ(m_list.GetPageTableExtensions(), 1);
    // Pages keep their places when the table grows.
    for (long l : {0L, 1023L, 1024L, 64L * 1024 + 5, lFull - 1})
        EXPECT_EQ(m_list.GetObjectFromHandle(handles[l]), Object(l)) << l;
    EXPECT_EQ(m_list.GetObjectFromHandle(ullNext), Object(lFull));
}

// Validity of handles against a registry whose current page is 2 with slot 5
// next, and against one whose current page is full.
TEST_F(Registry, ValidityRules)
{
    struct Case
    {
        unsigned long long ullHandle;
        bool bValid;
    };
    Fill(0, 1024 + 5);
    const Case cases[] = {
        {Handle(0, 0), true},       {Handle(0, 1023), true},     {Handle(0, 1024), false},
        {Handle(1, 1023), true},    {Handle(1, 1024), false},    {Handle(2, 4), true},
        {Handle(2, 5), true},       {Handle(2, 6), false},       {Handle(3, 0), false},
        {Handle(0xFFFFFFFFu, 0), false}, {Handle(1, 0xFFFFFFFFu), false},
    };
    for (const Case& c : cases)
    {
        unsigned int uPage = 99;
        unsigned int uSlot = 99;
        EXPECT_EQ(m_list.ValidateHandle(c.ullHandle), c.bValid) << std::hex << c.ullHandle;
        EXPECT_EQ(m_list.ValidateHandle(CYXHandleList::DecodeLeft(c.ullHandle),
                                        CYXHandleList::DecodeRight(c.ullHandle)),
                  c.bValid);
        m_list.AcquireHandleList();
        EXPECT_EQ(m_list.DecodeHandle(c.ullHandle, &uPage, &uSlot), c.bValid);
        m_list.ReleaseHandleList();
        if (!c.bValid)
        {
            EXPECT_EQ(uPage, 0u);
            EXPECT_EQ(uSlot, 0u);
        }
    }
    // Page 0 and the next free slot exist but hold nothing.
    EXPECT_EQ(m_list.GetObjectFromHandle(Handle(0, 7)), nullptr);
    EXPECT_EQ(m_list.GetObjectFromHandle(Handle(2, 5)), nullptr);
    EXPECT_EQ(m_list.GetObjectFromHandle(Handle(2, 6)), nullptr);
}

TEST_F(Registry, SlotBeyondAFullCurrentPageIsInvalid)
{
    Fill(0, 1024);
    EXPECT_EQ(m_list.GetNextSlot(), 1024);
    EXPECT_TRUE(m_list.ValidateHandle(Handle(1, 1023)));
    EXPECT_FALSE(m_list.ValidateHandle(Handle(1, 1024)));
    EXPECT_EQ(m_list.GetObjectFromHandle(Handle(1, 1024)), nullptr);
    EXPECT_FALSE(m_list.MarkHandleDeleted(Handle(1, 1024)));
}

// An emptied slot is taken again by the next object, under a handle of the
// next generation; the old handle names nothing from then on, also for
// MarkHandleDeleted, which must not empty the new occupant's slot.
TEST_F(Registry, EmptiedSlotIsReusedUnderANewGeneration)
{
    const std::vector<unsigned long long> handles = Fill(0, 4);
    EXPECT_TRUE(m_list.MarkHandleDeleted(handles[1]));
    EXPECT_EQ(m_list.GetObjectFromHandle(handles[1]), nullptr);
    EXPECT_FALSE(m_list.MarkHandleDeleted(Handle(5, 0)));
    EXPECT_EQ(m_list.GetFreeSlotCount(), 1);

    const unsigned long long ullNew = m_list.AssignHandle(Object(4));
    EXPECT_EQ(ullNew, handles[1] | 1ull << CYXHandleList::kGenerationShift);
    EXPECT_EQ(m_list.GetFreeSlotCount(), 0);
    EXPECT_EQ(m_list.GetNextSlot(), 4);  // no new slot taken
    EXPECT_EQ(m_list.GetObjectFromHandle(ullNew), Object(4));
    EXPECT_EQ(m_list.GetObjectFromHandle(handles[1]), nullptr);
    EXPECT_FALSE(m_list.ValidateHandle(handles[1]));
    EXPECT_FALSE(m_list.MarkHandleDeleted(handles[1]));
    EXPECT_EQ(m_list.GetObjectFromHandle(ullNew), Object(4));
    EXPECT_EQ(m_list.GetObjectFromHandle(handles[2]), Object(2));

    // Deleting twice frees the slot once: two new objects get two slots.
    EXPECT_TRUE(m_list.MarkHandleDeleted(handles[3]));
    EXPECT_FALSE(m_list.MarkHandleDeleted(handles[3]));
    EXPECT_EQ(m_list.GetFreeSlotCount(), 1);
    const unsigned long long ullA = m_list.AssignHandle(Object(5));
    const unsigned long long ullB = m_list.AssignHandle(Object(6));
    EXPECT_EQ(CYXHandleList::DecodeSlot(ullA), 3u);
    EXPECT_EQ(ullB, Handle(1, 4));
    EXPECT_EQ(m_list.GetObjectFromHandle(ullA), Object(5));
}

// A handle looked up again finds what the registry it is looked up in holds
// now: another registry, or one made where a destroyed one was, never
// answers from the lookup before.
TEST(HandleLookup, RepeatedLookupFollowsItsRegistry)
{
    int aObjects[2] = {};
    auto pFirst = std::make_unique<CYXHandleList>();
    const unsigned long long ullHandle = pFirst->AssignHandle(&aObjects[0]);
    ASSERT_EQ(pFirst->GetObjectFromHandle(ullHandle), &aObjects[0]);
    CYXHandleList other;
    EXPECT_EQ(other.GetObjectFromHandle(ullHandle), nullptr);
    EXPECT_EQ(pFirst->GetObjectFromHandle(ullHandle), &aObjects[0]);
    EXPECT_EQ(other.AssignHandle(&aObjects[1]), ullHandle);
    EXPECT_EQ(other.GetObjectFromHandle(ullHandle), &aObjects[1]);
    EXPECT_EQ(pFirst->GetObjectFromHandle(ullHandle), &aObjects[0]);
    pFirst.reset();
    auto pRemade = std::make_unique<CYXHandleList>();
    EXPECT_EQ(pRemade->GetObjectFromHandle(ullHandle), nullptr);
    EXPECT_EQ(other.GetObjectFromHandle(ullHandle), &aObjects[1]);
}

// A slot whose generations are used up is never taken again, so no handle of
// it can come to name a later object.
TEST_F(Registry, SlotWithExhaustedGenerationsIsRetired)
{
    unsigned long long ullHandle = m_list.AssignHandle(Object(0));
    for (unsigned int u = 1; u < CYXHandleList::kGenerationLimit; ++u) {
        ASSERT_TRUE(m_list.MarkHandleDeleted(ullHandle));
        ullHandle = m_list.AssignHandle(Object(0));
        ASSERT_EQ(CYXHandleList::DecodeGeneration(ullHandle), u);
    }
    EXPECT_EQ(ullHandle, Handle(1, 0) | static_cast<unsigned long long>(CYXHandleList::kGenerationLimit - 1)
                                            << CYXHandleList::kGenerationShift);
    EXPECT_TRUE(m_list.MarkHandleDeleted(ullHandle));
    EXPECT_EQ(m_list.GetFreeSlotCount(), 0);
    EXPECT_EQ(m_list.AssignHandle(Object(1)), Handle(1, 1));
    for (unsigned long long ullStale : {Handle(1, 0), ullHandle})
        EXPECT_EQ(m_list.GetObjectFromHandle(ullStale), nullptr);
}

// Lookups without the lock while one thread keeps emptying and refilling the
// same slot: a handle yields its own object or null, never another
// generation's object.
TEST_F(Registry, LookupsNeverSeeAnotherGenerationsObject)
{
    constexpr int kCycles = 20000;
    std::atomic<unsigned long long> ullCurrent{m_list.AssignHandle(Object(0))};
    std::atomic<bool> bDone{false};
    std::atomic<long> lWrong{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 3; ++t)
        readers.emplace_back([&] {
            while (!bDone.load(std::memory_order_acquire)) {
                const unsigned long long ullHandle = ullCurrent.load(std::memory_order_acquire);
                void* pFound = m_list.GetObjectFromHandle(ullHandle);
                // Object(g) belongs to generation g.
                if (pFound != nullptr && pFound != Object(CYXHandleList::DecodeGeneration(ullHandle)))
                    lWrong.fetch_add(1);
            }
        });
    for (int i = 1; i <= kCycles; ++i) {
        m_list.MarkHandleDeleted(ullCurrent.load());
        ullCurrent.store(m_list.AssignHandle(Object(i)), std::memory_order_release);
    }
    bDone.store(true, std::memory_order_release);
    for (std::thread& t : readers)
        t.join();
    EXPECT_EQ(lWrong.load(), 0);
    EXPECT_EQ(CYXHandleList::DecodeGeneration(ullCurrent.load()), static_cast<unsigned int>(kCycles));
}

TEST_F(Registry, AppendAddsAPageOnlyWhenFull)
{
    Fill(0, 10);
    m_list.AppendHandleList();
    EXPECT_EQ(m_list.GetCurrentPage(), 1);
    Fill(10, 1024);
    m_list.AppendHandleList();
    EXPECT_EQ(m_list.GetCurrentPage(), 2);
    EXPECT_EQ(m_list.AssignHandle(Object(1024)), Handle(2, 0));
}

TEST_F(Registry, FailedPageStoresNothingAndALaterRequestSucceeds)
{
    Fill(0, 1024);
    alloc_fault::FailNth(1);  // the new page
    EXPECT_EQ(m_list.AssignHandle(Object(1024)), 0u);
    EXPECT_EQ(m_list.GetCurrentPage(), 1);
    EXPECT_EQ(m_list.GetNextSlot(), 1024);
    EXPECT_EQ(m_list.AssignHandle(Object(1024)), Handle(2, 0));

    Fill(1025, 127 * 1024);
    alloc_fault::FailNth(1);  // the larger page table
    EXPECT_EQ(m_list.AssignHandle(Object(0)), 0u);
    EXPECT_EQ(m_list.GetPageTableSize(), 128);
    alloc_fault::FailNth(2);  // the page after a successful table growth
    EXPECT_EQ(m_list.AssignHandle(Object(0)), 0u);
    EXPECT_EQ(m_list.GetCurrentPage(), 127);
    EXPECT_EQ(m_list.AssignHandle(Object(127 * 1024)), Handle(128, 0));
    EXPECT_EQ(m_list.GetObjectFromHandle(Handle(128, 0)), Object(127 * 1024));
}
}  // namespace

namespace {
// Through the exported functions: a deleted expression's slot goes to the
// next parsed expression, and the deleted handle still names nothing.
TEST(HandleReuse, DeletedExpressionHandleStaysDeadAfterItsSlotIsReused)
{
    const unsigned long long ullOld = yxParseExp("2+3");
    ASSERT_NE(ullOld, 0u);
    yxDeleteExp(ullOld);
    const unsigned long long ullNew = yxParseExp("4*5");
    ASSERT_NE(ullNew, 0u);
    EXPECT_NE(ullNew, ullOld);
    EXPECT_EQ(CYXHandleList::DecodeLeft(ullNew), CYXHandleList::DecodeLeft(ullOld));
    EXPECT_EQ(CYXHandleList::DecodeSlot(ullNew), CYXHandleList::DecodeSlot(ullOld));

    EXPECT_EQ(yxEvalExpHndlToNum(ullOld), 0.0);
    EXPECT_EQ(yxGetLastErrorID(), kErrNotFound);
    EXPECT_EQ(yxRevertParsedExp(ullOld), nullptr);
    EXPECT_EQ(yxGetLastErrorID(), kErrNotFound);
    yxDeleteExp(ullOld);  // does nothing to the new expression
    EXPECT_EQ(yxEvalExpHndlToNum(ullNew), 20.0);
    EXPECT_EQ(yxGetLastErrorID(), 0);
    yxDeleteExp(ullNew);
}
}  // namespace
