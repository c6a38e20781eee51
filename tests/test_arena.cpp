// The memory of built expressions: an arena hands out pieces of large blocks
// and gives them back whole; the objects placed there live and die as
// objects; one-shot evaluations reuse their context's blocks, keeping a
// bounded amount between evaluations.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>

#include "anchor_environment.h"

#include "YXArena.h"
#include "YXExecutor.h"
#include "YXExpression.h"
#include "YXOperator.h"

namespace {

TEST(Arena, PiecesAreAlignedDistinctAndReservedRoomTakesNoNewBlock)
{
    CYXArena arena;
    ASSERT_TRUE(arena.Reserve(100 * 48));
    const size_t uHeld = arena.GetBytesHeld();
    EXPECT_GE(uHeld, 100u * 48u);
    std::set<uintptr_t> pieces;
    for (int i = 0; i < 100; i++) {
        const uintptr_t p = reinterpret_cast<uintptr_t>(arena.Allocate(40));
        ASSERT_NE(p, 0u);
        EXPECT_EQ(p % CYXArena::kAlignment, 0u);
        pieces.insert(p);
    }
    EXPECT_EQ(pieces.size(), 100u);
    EXPECT_EQ(arena.GetBytesHeld(), uHeld);
    // Past the reservation the arena grows by itself.
    EXPECT_NE(arena.Allocate(3 * uHeld), nullptr);
    EXPECT_GT(arena.GetBytesHeld(), uHeld);
}

TEST(Arena, RewindKeepsAtMostTheBoundAndReusesWhatItKept)
{
    CYXArena arena;
    for (int i = 0; i < 64; i++)
        ASSERT_NE(arena.Allocate(64 * 1024), nullptr);
    arena.Rewind(256 * 1024);
    const size_t uKept = arena.GetBytesHeld();
    EXPECT_GT(uKept, 0u);
    EXPECT_LE(uKept, 256u * 1024u);
    for (size_t uTaken = 0; uTaken + 1024 <= uKept; uTaken += 1024)
        ASSERT_NE(arena.Allocate(1024), nullptr);
    EXPECT_EQ(arena.GetBytesHeld(), uKept);
    arena.Release();
    EXPECT_EQ(arena.GetBytesHeld(), 0u);
}

TEST(Arena, RecycledRoomServesOnlyPiecesOfItsSize)
{
    CYXArena arena;
    void* p = arena.Allocate(96);
    arena.Recycle(p, 96);
    EXPECT_NE(arena.Allocate(48), p);
    EXPECT_EQ(arena.Allocate(96), p);
    EXPECT_NE(arena.Allocate(96), p);
}

// An arena with a spare keeps there the mapped block a bounded rewind drops;
// the next large reservation builds in the same pages, and a bounded rewind
// that finds the spare unused frees it.
TEST(Arena, MappedBlockIsKeptAsSpareForTheNextLargeReservation)
{
    constexpr size_t kLarge = 6 * 1024 * 1024;
    constexpr size_t kKept = 1024 * 1024;
    CYXArenaSpare spare;
    CYXArena arena;
    arena.SetSpare(&spare);
    ASSERT_TRUE(arena.Reserve(kKept + kLarge));
    char* pFirst = static_cast<char*>(arena.Allocate(kLarge));
    ASSERT_NE(pFirst, nullptr);
    std::memset(pFirst, 0x5a, kLarge);
    arena.Rewind(kKept);
    EXPECT_LE(arena.GetBytesHeld(), kKept);
    EXPECT_GE(spare.GetBytes(), kLarge);

    ASSERT_TRUE(arena.Reserve(kKept + kLarge));
    EXPECT_EQ(spare.GetBytes(), 0u);
    char* pAgain = static_cast<char*>(arena.Allocate(kLarge));
    EXPECT_EQ(pAgain, pFirst);
    ASSERT_NE(pAgain, nullptr);
    std::memset(pAgain, 0x33, kLarge);
    EXPECT_EQ(pAgain[kLarge - 1], 0x33);

    arena.Rewind(kKept);
    EXPECT_GE(spare.GetBytes(), kLarge);
    arena.Rewind(static_cast<size_t>(-1));
    EXPECT_GE(spare.GetBytes(), kLarge);
    arena.Rewind(kKept);
    EXPECT_EQ(spare.GetBytes(), 0u);
    EXPECT_NE(arena.Allocate(kLarge), nullptr);
    arena.Release();
    EXPECT_EQ(arena.GetBytesHeld(), 0u);
}

// A context evaluating and keeping texts.
class ArenaContext : public ::testing::Test
{
protected:
    // The context makes its resolvers on first use; they live as long.
    void SetUp() override
    {
        ASSERT_TRUE(m_executor.Initialize());
        m_executor.EvaluateToNumber("1+1");
    }

    static std::string Sum(long lTerms)
    {
        std::string text = "1";
        for (long i = 1; i < lTerms; i++)
            text += "+" + std::to_string(1 + i % 9);
        return text;
    }
    static double SumValue(long lTerms)
    {
        double dSum = 0.0;
        for (long i = 0; i < lTerms; i++)
            dSum += 1 + i % 9;
        return dSum;
    }

    CYXExecutor m_executor;
};

// Operators, their results and the literals are the build's; a name that a
// declaration confirmed moves to the local chain and so lives on the heap.
TEST_F(ArenaContext, BuiltObjectsLiveInTheArenaDeclaredNamesOnTheHeap)
{
    const long lObjectsBefore = CYXObject::sm_lYXObjectCount.load();
    const unsigned long long ullHandle = m_executor.ParseExpression("y = 2; y + 1.5 * y");
    ASSERT_NE(ullHandle, 0u);
    CYXExpression* pExpression = static_cast<CYXExpression*>(CYXLinkedObject::GetObject(ullHandle));
    ASSERT_NE(pExpression, nullptr);
    EXPECT_DOUBLE_EQ(m_executor.EvaluateToNumber(pExpression), 5.0);
    ASSERT_GT(pExpression->m_lOperatorCount, 0);
    for (long i = 0; i < pExpression->m_lOperatorCount; i++) {
        const CYXOperator* pOp = pExpression->GetOperatorByIndex(i);
        EXPECT_TRUE(pOp->IsInArena()) << i;
        EXPECT_EQ(pOp->GetParentObject(), pExpression) << i;
        if (pOp->m_pResult != nullptr) {
            EXPECT_TRUE(pOp->m_pResult->IsInArena()) << i;
        }
    }
    for (long i = 0; i < pExpression->m_lOperandCount; i++) {
        const CYXDatum* pDatum = pExpression->GetOperandByIndex(i);
        EXPECT_EQ(pDatum->IsInArena(), pDatum->IsReadOnly()) << i;
    }
    EXPECT_GT(CYXObject::sm_lYXObjectCount.load(), lObjectsBefore);
    m_executor.DeleteExpression(pExpression);
    EXPECT_EQ(CYXObject::sm_lYXObjectCount.load(), lObjectsBefore);
}

// Every one-shot evaluation ends with as many live objects as it started
// with; the blocks the context keeps stay within the bound and are reused.
TEST_F(ArenaContext, OneShotTextsReuseTheContextsBlocksWithinTheBound)
{
    const long lObjectsBefore = CYXObject::sm_lYXObjectCount.load();
    for (const long lTerms : {2000L, 300L, 2000L, 8000L, 300L}) {
        EXPECT_DOUBLE_EQ(m_executor.EvaluateToNumber(Sum(lTerms).c_str()), SumValue(lTerms)) << lTerms;
        EXPECT_EQ(CYXObject::sm_lYXObjectCount.load(), lObjectsBefore) << lTerms;
        EXPECT_GT(m_executor.m_arenaOneShot.GetBytesHeld(), 0u) << lTerms;
        EXPECT_LE(m_executor.m_arenaOneShot.GetBytesHeld(), CYXExpression::kKeptArenaBytes) << lTerms;
    }
    const size_t uHeld = m_executor.m_arenaOneShot.GetBytesHeld();
    EXPECT_DOUBLE_EQ(m_executor.EvaluateToNumber(Sum(300).c_str()), SumValue(300));
    EXPECT_EQ(m_executor.m_arenaOneShot.GetBytesHeld(), uHeld);
}

// A text longer than any kept buffer or block: its memory beyond the bound
// is the context's spare only until a one-shot that does not need it, and
// its converted text is given back to the context whole. Its value, that of
// a kept build and that of a short text around it agree with the sums.
TEST_F(ArenaContext, LongOneShotsShareTheSpareWhileTheyFollowOneAnother)
{
    const long lObjectsBefore = CYXObject::sm_lYXObjectCount.load();
    const std::string sLong = Sum(40000);
    for (int iRun = 0; iRun < 2; iRun++) {
        EXPECT_DOUBLE_EQ(m_executor.EvaluateToNumber(sLong.c_str()), SumValue(40000)) << iRun;
        EXPECT_GT(m_executor.m_spareOneShot.GetBytes(), 0u) << iRun;
        EXPECT_LE(m_executor.m_arenaOneShot.GetBytesHeld(), CYXExpression::kKeptArenaBytes) << iRun;
        EXPECT_EQ(CYXObject::sm_lYXObjectCount.load(), lObjectsBefore) << iRun;
    }
    const std::string sPostfix = m_executor.ConvertExpression(sLong.c_str());
    EXPECT_EQ(sPostfix.size(), static_cast<size_t>(m_executor.m_szConverted.GetLength()));
    EXPECT_EQ(sPostfix.back(), ';');
    const unsigned long long ullKept = m_executor.ParseExpression(sLong.c_str());
    CYXExpression* pKept = static_cast<CYXExpression*>(CYXLinkedObject::GetObject(ullKept));
    ASSERT_NE(pKept, nullptr);
    EXPECT_EQ(std::string(m_executor.GetParsedExpression(pKept)), sPostfix);
    EXPECT_DOUBLE_EQ(m_executor.EvaluateToNumber(pKept), SumValue(40000));
    EXPECT_DOUBLE_EQ(m_executor.EvaluateToNumber(Sum(300).c_str()), SumValue(300));
    EXPECT_EQ(m_executor.m_spareOneShot.GetBytes(), 0u);
    m_executor.DeleteExpression(pKept);
    EXPECT_EQ(CYXObject::sm_lYXObjectCount.load(), lObjectsBefore);
}

}  // namespace
