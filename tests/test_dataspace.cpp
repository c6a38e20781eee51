// Data space and regions: chunk numbering and recycling, region arithmetic,
// atom and flag storage, release, growth and allocation failures.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "YXDataSpace.h"
#include "YXDataSpaceRegion.h"
#include "YXLinkedObject.h"
#include "alloc_fault.h"

namespace
{
bool AllZero(const void* p, long lBytes)
{
    const unsigned char* pc = static_cast<const unsigned char*>(p);
    for (long l = 0; l < lBytes; ++l)
        if (pc[l] != 0)
            return false;
    return true;
}

// ---- data space ----------------------------------------------------------------

TEST(DataSpace, ChunksAreNumberedFromZeroAndZeroFilled)
{
    CYXDataSpace space;
    EXPECT_EQ(space.FindChunk(0), nullptr);
    for (long lExpected = 0; lExpected < 3; ++lExpected)
    {
        const long lChunk = space.AssignChunk(100 + lExpected);
        EXPECT_EQ(lChunk, lExpected);
        ASSERT_NE(space.FindChunk(lChunk), nullptr);
        EXPECT_TRUE(AllZero(space.FindChunk(lChunk), 100 + lExpected));
        EXPECT_EQ(space.GetChunkLength(lChunk), 100 + lExpected);
    }
    for (long lBad : {0L, -1L})
        EXPECT_EQ(space.AssignChunk(lBad), -1);
    EXPECT_EQ(space.GetChunkCount(), 3);
    EXPECT_EQ(space.FindChunk(3), nullptr);
    EXPECT_EQ(space.FindChunk(-1), nullptr);
}

TEST(DataSpace, ExactFitReusesTheFreedNumber)
{
    CYXDataSpace space;
    const long lFirst = space.AssignChunk(9216);
    space.AssignChunk(9216);
    std::memset(space.FindChunk(lFirst), 0xAB, 9216);
    space.FreeChunk(lFirst);
    EXPECT_EQ(space.FindChunk(lFirst), nullptr);
    EXPECT_TRUE(space.IsChunkFree(lFirst));

    EXPECT_EQ(space.AssignChunk(9216), lFirst);
    EXPECT_FALSE(space.IsChunkFree(lFirst));
    EXPECT_EQ(space.GetFreeCount(), 0);
    EXPECT_TRUE(AllZero(space.FindChunk(lFirst), 9216));
}

TEST(DataSpace, SmallerRequestCarvesTheBestLargerFreeRecord)
{
    struct Case
    {
        std::vector<long> freeLengths;  // freed in this order
        long lRequest;
        long lCarved;  // index into freeLengths of the record that shrinks
    };
    const Case cases[] = {
        {{9216}, 100, 0},
        {{500, 500}, 100, 0},       // equal lengths: the one nearer the head
        {{800, 300, 400}, 200, 1},  // the smallest longer one
        {{50, 700}, 100, 1},        // shorter records never fit
    };
    for (const Case& c : cases)
    {
        CYXDataSpace space;
        std::vector<long> numbers;
        for (long lLength : c.freeLengths)
            numbers.push_back(space.AssignChunk(lLength));
        for (long lNumber : numbers)
            space.FreeChunk(lNumber);

        const long lNew = space.AssignChunk(c.lRequest);
        EXPECT_EQ(lNew, static_cast<long>(numbers.size()));  // a new number
        for (size_t i = 0; i < numbers.size(); ++i)
        {
            const long lExpected = c.freeLengths[i] - (static_cast<long>(i) == c.lCarved ? c.lRequest : 0);
            EXPECT_EQ(space.GetChunkLength(numbers[i]), lExpected) << i;
            EXPECT_TRUE(space.IsChunkFree(numbers[i]));
        }
        EXPECT_EQ(space.GetFreeCount(), static_cast<long>(numbers.size()));
    }
}

TEST(DataSpace, FreeRefusesBadOrAlreadyFreeNumbers)
{
    CYXDataSpace space;
    const long lChunk = space.AssignChunk(64);
    for (long lBad : {-1L, 1L, 1000L})
        space.FreeChunk(lBad);
    EXPECT_EQ(space.GetFreeCount(), 0);
    space.FreeChunk(lChunk);
    space.FreeChunk(lChunk);
    EXPECT_EQ(space.GetFreeCount(), 1);
    // One record on the free list: reused once, then a new number.
    EXPECT_EQ(space.AssignChunk(64), lChunk);
    EXPECT_EQ(space.AssignChunk(64), lChunk + 1);
}

// The master list always has room beyond the chunk count: it grows when the
// count reaches the capacity.
TEST(DataSpace, MasterListGrowsBy128)
{
    CYXDataSpace space;
    EXPECT_EQ(space.GetCapacity(), 0);
    space.AssignChunk(8);
    EXPECT_EQ(space.GetCapacity(), 128);
    for (long l = 1; l < 127; ++l)
        space.AssignChunk(8);
    EXPECT_EQ(space.GetCapacity(), 128);
    space.AssignChunk(8);
    EXPECT_EQ(space.GetChunkCount(), 128);
    EXPECT_EQ(space.GetCapacity(), 256);
    EXPECT_EQ(space.GetGrowthCount(), 2);
    EXPECT_NE(space.FindChunk(5), nullptr);  // records survive the move
}

// Each allocation of an assignment that needs a block, a record and a larger
// master list (and would carve a free record) fails in turn: the books stay.
TEST(DataSpace, FailedAssignmentChangesNothing)
{
    CYXDataSpace space;
    for (long l = 0; l < 127; ++l)
        space.AssignChunk(64);
    space.FreeChunk(5);
    int nFailures = 0;
    for (long lNth = 1;; ++lNth)
    {
        alloc_fault::FailNth(lNth);
        const long lChunk = space.AssignChunk(10);
        alloc_fault::Disarm();
        if (lChunk >= 0)
        {
            EXPECT_EQ(lChunk, 127);
            EXPECT_EQ(space.GetChunkLength(5), 54);
            EXPECT_EQ(space.GetCapacity(), 256);
            break;
        }
        ++nFailures;
        EXPECT_EQ(space.GetChunkCount(), 127);
        EXPECT_EQ(space.GetCapacity(), 128);
        EXPECT_EQ(space.GetFreeCount(), 1);
        EXPECT_EQ(space.GetChunkLength(5), 64);
    }
    EXPECT_EQ(nFailures, 3);

    alloc_fault::FailNth(1);  // an exact fit needs only the block
    const long lChunk = space.AssignChunk(54);
    alloc_fault::Disarm();
    EXPECT_EQ(lChunk, -1);
    EXPECT_TRUE(space.IsChunkFree(5));
    EXPECT_EQ(space.AssignChunk(54), 5);
}

// ---- regions -------------------------------------------------------------------

// Full chunks hold as many atoms as fit in 64 KiB (at most 1024); the chunks
// before the first full one start at about 512 bytes of atoms and double.
TEST(Region, ChunkArithmetic)
{
    struct Case
    {
        long lAtomSize, lAtomsPerChunk, lFirstAtoms, lSmallChunks;
    };
    const Case cases[] = {
        {1, 1024, 512, 1}, {4, 1024, 128, 3}, {8, 1024, 64, 4}, {64, 1024, 8, 7},
        {65, 1008, 7, 8},  {129, 508, 3, 8},  {16384, 4, 1, 2}, {32767, 2, 1, 1},
    };
    CYXDataSpace space;
    for (const Case& c : cases)
    {
        CYXDataSpaceRegion region(c.lAtomSize, &space);
        EXPECT_EQ(region.GetAtomsPerChunk(), c.lAtomsPerChunk) << c.lAtomSize;
        EXPECT_EQ(region.GetFlagOffset(), c.lAtomSize * c.lAtomsPerChunk);
        EXPECT_EQ(region.GetChunkBytes(), (c.lAtomSize + 1) * c.lAtomsPerChunk);
        for (long l = 0; l < c.lSmallChunks; ++l)
            EXPECT_EQ(region.GetSlotAtoms(l), c.lFirstAtoms << l) << c.lAtomSize << " slot " << l;
        EXPECT_EQ(region.GetSlotAtoms(c.lSmallChunks), c.lAtomsPerChunk) << c.lAtomSize;
        EXPECT_EQ(region.GetSlotAtoms(c.lSmallChunks + 5), c.lAtomsPerChunk) << c.lAtomSize;

        // No chunk until the first atom, which takes the small first chunk.
        EXPECT_EQ(region.GetChunksAssigned(), 0);
        EXPECT_EQ(region.GetSlotChunk(0), -1);
        ASSERT_EQ(region.AppendAtom(), 1);
        EXPECT_EQ(space.GetChunkLength(region.GetSlotChunk(0)), (c.lAtomSize + 1) * c.lFirstAtoms);
    }
}

TEST(Region, AtomSizeOutsideTheRangeIsRefused)
{
    CYXDataSpace space;
    for (long lSize : {0L, -8L, 32768L})
    {
        CYXDataSpaceRegion region(lSize, &space);
        EXPECT_EQ(region.GetAtomSize(), 0);
        EXPECT_EQ(region.GetChunksAssigned(), 0);
        EXPECT_EQ(region.AppendAtom(), 0);
        EXPECT_EQ(region.GetAtomPtr(1), nullptr);
    }
    EXPECT_EQ(space.GetChunkCount(), 0);

    CYXDataSpaceRegion region;
    region.SetRegionAttributes(8, &space);
    region.SetRegionAttributes(16, &space);  // attributes are set only once
    EXPECT_EQ(region.GetAtomSize(), 8);
}

// 8-byte atoms: chunks of 64, 128, 256 and 512 atoms, then of 1024.
TEST(Region, EightByteAtomsFillGrowingChunksThenFullOnes)
{
    CYXDataSpace space;
    CYXDataSpaceRegion region(8, &space);
    EXPECT_EQ(region.GetChunksAssigned(), 0);
    struct Boundary
    {
        long lItem, lChunks;
    };
    const Boundary boundaries[] = {{1, 1},   {64, 1},  {65, 2},  {192, 2},  {193, 3}, {448, 3},
                                   {449, 4}, {960, 4}, {961, 5}, {1984, 5}, {1985, 6}};
    long lItem = 0;
    for (const Boundary& b : boundaries) {
        while (lItem < b.lItem)
            ASSERT_EQ(region.AppendAtom(), ++lItem);
        EXPECT_EQ(region.GetChunksAssigned(), b.lChunks) << b.lItem;
        EXPECT_EQ(region.GetCurrentSlot(), b.lChunks - 1) << b.lItem;
    }
    EXPECT_EQ(region.GetTotalBytes(), 1985 * 8);

    struct Case
    {
        long lItem;
        bool bValid;
    };
    const Case cases[] = {{0, false}, {1, true}, {1024, true}, {1985, true}, {1986, false}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(region.ValidateItemNumber(c.lItem), c.bValid) << c.lItem;
        EXPECT_EQ(region.GetAtomPtr(c.lItem) != nullptr, c.bValid) << c.lItem;
    }
    // Each chunk's first atom starts its block, and its atoms lie packed.
    const long firstItems[] = {1, 65, 193, 449, 961, 1985};
    for (long lSlot = 0; lSlot < 6; ++lSlot) {
        const char* pFirst = static_cast<const char*>(region.GetAtomPtr(firstItems[lSlot]));
        EXPECT_EQ(pFirst, space.FindChunk(region.GetSlotChunk(lSlot))) << lSlot;
        EXPECT_EQ(space.GetChunkLength(region.GetSlotChunk(lSlot)), 9 * region.GetSlotAtoms(lSlot)) << lSlot;
        if (lSlot < 5) {
            EXPECT_EQ(static_cast<const char*>(region.GetAtomPtr(firstItems[lSlot + 1] - 1)),
                      pFirst + (region.GetSlotAtoms(lSlot) - 1) * 8)
                << lSlot;
        }
    }
}

// Every atom and flag byte is its own: writing all atoms leaves the flags
// alone and each value reads back, across many chunks and a slot table that
// has to grow past 128 entries.
TEST(Region, AtomsAndFlagsKeepTheirValues)
{
    CYXDataSpace space;
    for (long lAtomSize : {3L, 32767L})
    {
        CYXDataSpaceRegion region(lAtomSize, &space);
        const long lCount = lAtomSize == 3 ? 5000 : 300;  // 300 atoms = 150 chunks
        for (long l = 1; l <= lCount; ++l)
        {
            ASSERT_EQ(region.AppendAtom(), l);
            ASSERT_TRUE(AllZero(region.GetAtomPtr(l), lAtomSize));
            ASSERT_FALSE(region.TestAtomFlags(l, 0xFF));
        }
        for (long l = 1; l <= lCount; ++l)
        {
            std::memset(region.GetAtomPtr(l), static_cast<int>(l & 0x7F), lAtomSize);
            if (l % 3 == 0)
                region.SetAtomFlags(l, CYXDataSpaceRegion::kAtomAbsent);
        }
        for (long l = 1; l <= lCount; ++l)
        {
            const unsigned char* p = static_cast<const unsigned char*>(region.GetAtomPtr(l));
            ASSERT_EQ(p[0], l & 0x7F);
            ASSERT_EQ(p[lAtomSize - 1], l & 0x7F);
            ASSERT_EQ(region.TestAtomFlags(l, CYXDataSpaceRegion::kAtomAbsent), l % 3 == 0) << l;
        }
        if (lAtomSize == 32767)
        {
            EXPECT_EQ(region.GetSlotCapacity(), 256);
        }
    }
}

TEST(Region, FlagOperations)
{
    CYXDataSpace space;
    CYXDataSpaceRegion region(4, &space);
    region.AppendAtom();
    region.AppendAtom();
    region.SetAtomFlags(1, 3);
    region.ClearAtomFlags(1, 2);
    EXPECT_TRUE(region.TestAtomFlags(1, 1));
    EXPECT_FALSE(region.TestAtomFlags(1, 2));
    region.DeleteAtom(2);
    EXPECT_TRUE(region.TestAtomFlags(2, CYXDataSpaceRegion::kAtomDeleted));
    EXPECT_TRUE(region.TestAtomFlags(2, 3));  // any of the bits
    EXPECT_EQ(region.GetAtomCount(), 2);     // a deleted atom keeps its number
    EXPECT_FALSE(region.TestAtomFlags(1, 4));

    // Invalid item numbers touch nothing.
    region.SetAtomFlags(3, 0xFF);
    region.ClearAtomFlags(0, 0xFF);
    region.SetFlushFlag(99);
    EXPECT_FALSE(region.TestAtomFlags(3, 0xFF));
    EXPECT_TRUE(region.TestAtomFlags(1, 1));
}

TEST(Region, ReleaseAndExtendStartsAgainWithZeroedAtoms)
{
    CYXDataSpace space;
    CYXDataSpaceRegion region(8, &space);
    for (long l = 1; l <= 1500; ++l)
    {
        region.AppendAtom();
        std::memset(region.GetAtomPtr(l), 0xEE, 8);
        region.SetAtomFlags(l, 3);
    }
    EXPECT_EQ(region.ReleaseRegion(), 0);
    EXPECT_EQ(region.GetAtomCount(), 0);
    EXPECT_EQ(region.GetTotalBytes(), 0);
    EXPECT_EQ(region.GetCurrentSlot(), -1);
    EXPECT_EQ(region.GetAtomSize(), 8);
    EXPECT_EQ(region.GetChunksAssigned(), 5);  // 64 + 128 + 256 + 512 + 1024 atoms
    EXPECT_EQ(space.GetFreeCount(), 5);
    EXPECT_FALSE(region.ValidateItemNumber(1));

    EXPECT_EQ(region.ExtendRegion(0), 0);
    EXPECT_EQ(region.AppendAtom(), 1);
    EXPECT_TRUE(AllZero(region.GetAtomPtr(1), 8));
    EXPECT_FALSE(region.TestAtomFlags(1, 0xFF));
    EXPECT_EQ(region.GetChunksAssigned(), 6);
    EXPECT_EQ(space.GetFreeCount(), 4);  // the freed first chunk was reused

    // Appending to a released region that was not extended takes a chunk too.
    region.ReleaseRegion();
    EXPECT_EQ(region.AppendAtom(), 1);
    EXPECT_TRUE(AllZero(region.GetAtomPtr(1), 8));
}

// Growth past a full slot table allocates three slot tables, then a block and
// a record; each failure in turn leaves the atoms and the books. (Slot tables
// that grew before a later failure stay grown, so a retry needs fewer.)
TEST(Region, FailedGrowthLeavesTheRegionAsItWas)
{
    CYXDataSpace space;
    CYXDataSpaceRegion region(32767, &space);
    for (long l = 1; l <= 255; ++l)
        region.AppendAtom();  // 1 + 127 x 2 atoms in 128 chunks: the slot table is full
    int nFailures = 0;
    for (long lNth = 1;; ++lNth)
    {
        alloc_fault::FailNth(lNth);
        const long lItem = region.AppendAtom();
        alloc_fault::Disarm();
        if (lItem != 0)
        {
            EXPECT_EQ(lItem, 256);
            break;
        }
        ++nFailures;
        EXPECT_EQ(region.GetAtomCount(), 255);
        EXPECT_EQ(region.GetCurrentSlot(), 127);
        EXPECT_EQ(region.GetChunksAssigned(), 128);
        EXPECT_EQ(space.GetChunkCount(), 128);
    }
    EXPECT_EQ(nFailures, 4);
    EXPECT_EQ(region.GetChunksAssigned(), 129);
    EXPECT_EQ(static_cast<const char*>(region.GetAtomPtr(256))[0], 0);
    EXPECT_EQ(static_cast<const char*>(region.GetAtomPtr(255))[0], 0);
}

TEST(Region, DestructorReturnsItsChunks)
{
    CYXDataSpace space;
    {
        CYXDataSpaceRegion region(100, &space);
        for (long l = 1; l <= 2000; ++l)
            region.AppendAtom();
    }
    EXPECT_EQ(space.GetFreeCount(), space.GetChunkCount());
}

TEST(Region, NullSpaceMeansTheSharedDataSpace)
{
    CYXLinkedObject anchor;
    CYXDataSpaceRegion region(16, nullptr);
    EXPECT_EQ(region.GetDataSpace(), CYXLinkedObject::sm_pDataSpace);
    EXPECT_EQ(region.AppendAtom(), 1);
}
}  // namespace
