// Datum arrays and proxies: shapes and their refusals, index arithmetic in
// every calling form, flat access, host-linked arrays and proxy datums.

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "YXDatum.h"
#include "alloc_fault.h"

namespace
{
// Reads part lPart of the current element as a double. memcpy copies the bytes instead of
// dereferencing, so the returned pointer need not be aligned for a double.
double Real(CYXDatum& d, long lPart = 0)
{
    double dValue;
    std::memcpy(&dValue, d.GetValue(lPart, false), sizeof(double));
    return dValue;
}

// Same as Real, but addresses element lFlat by its flat number, so a test can read any element
// without moving the current one.
double RealAt(CYXDatum& d, long lFlat, long lPart = 0)
{
    double dValue;
    std::memcpy(&dValue, d.GetValue(lPart, false, lFlat), sizeof(double));
    return dValue;
}

// A real array of the given shape whose element k holds k + 0.5.
std::unique_ptr<CYXDatum> MakeRealArray(const std::vector<long>& extents, bool bInvert = false,
                                        long lBase = 0)
{
    std::unique_ptr<CYXDatum> d(new CYXDatum());
    d->SetDatumType(YXDT_REAL);
    // Base and inversion are set before SetIsArray because ShapeIsFixedOnceSet shows that both are
    // ignored once a shape exists. The k + 0.5 values differ from the zeros a fresh array holds,
    // so a read from the wrong element shows up.
    d->SetArrayBase(lBase);
    d->SetInvertArrayIndices(bInvert);
    EXPECT_EQ(d->SetIsArray(static_cast<long>(extents.size()), extents.data()), 0);
    // GetArraySize is the product of the extents. For {2, 3} this loop writes flat elements 0 to 5
    // with 0.5 to 5.5.
    for (long k = 0; k < d->GetArraySize(); ++k)
    {
        const double dValue = k + 0.5;
        EXPECT_EQ(d->SetValue(0, &dValue, k), 0);
    }
    return d;
}

long FlatByVariadicLongs(CYXDatum& d, const std::vector<long>& i)
{
    // Counts one to three each get a call that passes every index as its own argument to the
    // variadic form. Any other length, including an empty list, goes to the array form instead.
    switch (i.size())
    {
    case 1: return d.GetFlatIndex(1L, i[0]);
    case 2: return d.GetFlatIndex(2L, i[0], i[1]);
    case 3: return d.GetFlatIndex(3L, i[0], i[1], i[2]);
    default: return d.GetFlatIndex(static_cast<long>(i.size()), i.data());
    }
}

long FlatByVariadicDoubles(CYXDatum& d, const std::vector<double>& i)
{
    // Mirror of FlatByVariadicLongs with double arguments, which the index-list operations
    // truncate toward zero.
    switch (i.size())
    {
    case 1: return d.GetFlatIndex(1L, i[0]);
    case 2: return d.GetFlatIndex(2L, i[0], i[1]);
    case 3: return d.GetFlatIndex(3L, i[0], i[1], i[2]);
    default: return d.GetFlatIndex(static_cast<long>(i.size()), i.data());
    }
}

// Runs one index list through every operation of the index-list family and
// checks that they agree with the expected flat number (-1: a bad list).
void CheckIndexList(CYXDatum& d, const std::vector<long>& indices, long lExpected)
{
    const long n = static_cast<long>(indices.size());
    // The same indices as doubles exercise the double overloads. Whole numbers convert exactly, so
    // both families must give the same answer.
    const std::vector<double> doubles(indices.begin(), indices.end());
    const bool bGood = lExpected >= 0;
    EXPECT_EQ(d.GetFlatIndex(n, indices.data()), lExpected);
    EXPECT_EQ(d.GetFlatIndex(n, doubles.data()), lExpected);
    EXPECT_EQ(FlatByVariadicLongs(d, indices), lExpected);
    EXPECT_EQ(FlatByVariadicDoubles(d, doubles), lExpected);
    EXPECT_EQ(d.VerifyElement(n, indices.data()), bGood ? kNoError : kErrIndexOutOfBounds);
    EXPECT_EQ(d.VerifyElement(n, doubles.data()), bGood ? kNoError : kErrIndexOutOfBounds);

    // Fetched before the write below and compared again after SetCurrentElement, so it also checks
    // that the element's address does not move.
    void* pElement = d.GetValue(0, false, n, indices.data());
    EXPECT_EQ(pElement, bGood ? d.GetValue(0, false, lExpected) : nullptr);
    // -9.0 differs from every k + 0.5 value, so reading it at lExpected proves the write hit that
    // element and not a neighbour. Writing by the doubles while reading by the flat number crosses
    // the overload families.
    const double dValue = -9.0;
    EXPECT_EQ(d.SetValue(0, &dValue, n, doubles.data()), bGood ? kNoError : kErrIndexOutOfBounds);
    if (bGood)
    {
        EXPECT_EQ(RealAt(d, lExpected), -9.0);
    }

    // A refused list must leave the current element where it was. A good one moves it to
    // lExpected, after which GetValue with no index returns that same element.
    const long lBefore = d.GetCurrentElement();
    EXPECT_EQ(d.SetCurrentElement(n, indices.data()), bGood ? kNoError : kErrIndexOutOfBounds);
    EXPECT_EQ(d.GetCurrentElement(), bGood ? lExpected : lBefore);
    if (bGood)
    {
        EXPECT_EQ(d.GetValue(0, false), pElement);
    }
}
}

// ---------------------------------------------------------------------------
// Shape

TEST(DatumArray, TwoByThreeNumericArray)
{
    CYXDatum d;
    d.SetDatumType(YXDT_REAL);
    // Count 2 followed by two extents: a 2-by-3 array of six elements.
    EXPECT_EQ(d.SetIsArray(2L, 2L, 3L), 0);
    EXPECT_TRUE(d.IsArray());
    EXPECT_EQ(d.GetArraySize(), 6);
    // Dimensions are numbered from 1. GetArrayDim(0), and any number past the dimension count,
    // return 0 rather than an extent.
    EXPECT_EQ(d.GetArrayDim(0), 0);
    EXPECT_EQ(d.GetArrayDim(1), 2);
    EXPECT_EQ(d.GetArrayDim(2), 3);
    EXPECT_EQ(d.GetArrayDim(3), 0);
    // A fresh numeric array starts with every element at zero.
    for (long k = 0; k < 6; ++k)
        EXPECT_EQ(RealAt(d, k), 0.0);
}

TEST(DatumArray, DoubleExtentsAreTruncated)
{
    CYXDatum d;
    d.SetDatumType(YXDT_REAL);
    // Extents given as doubles lose their fraction: 2.9 becomes 2 and 3.99 becomes 3.
    EXPECT_EQ(d.SetIsArray(2L, 2.9, 3.99), 0);
    EXPECT_EQ(d.GetArrayDim(1), 2);
    EXPECT_EQ(d.GetArrayDim(2), 3);
}

TEST(DatumArray, RefusedShapesChangeNothing)
{
    const long kHuge = LONG_MAX;
    // For strings the last extent is the byte capacity of each string, not a dimension. So {10, 0}
    // asks for zero-byte strings, and the eight-entry list asks for seven dimensions. {100000,
    // 100000} is ten billion elements, and {kHuge, kHuge, 2} overflows the element count itself.
    const struct
    {
        const char* szCase;
        EYXDataType eType;
        bool bLinked;
        std::vector<long> extents;
    } cases[] = {
        {"no dimension", YXDT_REAL, false, {}},
        {"seven dimensions", YXDT_REAL, false, {1, 1, 1, 1, 1, 1, 1}},
        {"zero extent", YXDT_REAL, false, {3, 0}},
        {"negative extent", YXDT_REAL, false, {-1}},
        {"oversized", YXDT_REAL, false, {100000, 100000}},
        {"bytes past the cap", YXDT_REAL, false, {CYXDatum::kMaxStorageBytes / 8 + 1}},
        {"element count overflows", YXDT_REAL, false, {kHuge, kHuge, 2}},
        {"bytes overflow a 32-bit long", YXDT_COMPLEX, false, {CYXDatum::kMaxStorageBytes / 8}},
        {"string capacity 0", YXDT_STRING, false, {10, 0}},
        {"string capacity past the cap", YXDT_STRING, false, {2, CYXDatum::kMaxStorageBytes}},
        {"string with seven dimensions", YXDT_STRING, false, {1, 1, 1, 1, 1, 1, 1, 8}},
        {"linked scalar", YXDT_REAL, true, {3}},
    };
    for (const auto& c : cases)
    {
        // Each case starts from a scalar holding 4.5 (a string is left unset). The checks below
        // can then see that a refusal left the value, its storage and its atom size untouched.
        double dHost = 4.5;
        CYXDatum d;
        // A datum that does not own its storage and is bound to dHost is a scalar over host
        // memory. SetIsArray must refuse to turn it into an array.
        if (c.bLinked)
        {
            d.SetOwnsStorage(false);
            d.SetLinked(true);
        }
        d.SetDatumType(c.eType);
        if (c.bLinked)
            d.SetValuePointer(&dHost);
        else if (c.eType != YXDT_STRING)
            d.SetValue(0, &dHost);
        void* pBefore = d.GetValue();
        const long lSizeBefore = d.GetDatumAtomSize();

        EXPECT_EQ(d.SetIsArray(static_cast<long>(c.extents.size()), c.extents.data()), kErrIndexOutOfBounds)
            << c.szCase;
        EXPECT_FALSE(d.IsArray()) << c.szCase;
        EXPECT_EQ(d.GetArraySize(), 0) << c.szCase;
        EXPECT_EQ(d.GetValue(), pBefore) << c.szCase;
        EXPECT_EQ(d.GetDatumAtomSize(), lSizeBefore) << c.szCase;
        if (c.eType != YXDT_STRING)
        {
            EXPECT_EQ(Real(d), 4.5) << c.szCase;
        }
    }
}

// A number whose size was cleared and then set narrower than a double still
// gets storage of its type's width, whichever way the storage is made; every
// element takes a double write without leaving its storage.
TEST(DatumArray, StorageOfANumberHasTheTypeWidthAfterAForcedSize)
{
    // Shared by the two host cases. Three doubles cover every element the linked array case
    // touches.
    double adHost[3] = {};
    const struct
    {
        const char* szCase;
        EYXDataType eType;
        long (*makeStorage)(CYXDatum&, double*);
        long lElements;
    } cases[] = {
        {"array", YXDT_REAL, [](CYXDatum& d, double*) { return d.SetIsArray(1L, 3L); }, 3},
        {"complex array", YXDT_COMPLEX, [](CYXDatum& d, double*) { return d.SetIsArray(1L, 3L); }, 3},
        {"element count", YXDT_REAL, [](CYXDatum& d, double*) { return d.SetIsArray(3L); }, 1},
        {"bound host value", YXDT_REAL, [](CYXDatum& d, double* p) { return d.SetValuePointer(p); }, 1},
        {"linked host array",
         YXDT_REAL,
         [](CYXDatum& d, double* p) {
             const long alShape[1] = {3};
             return d.LinkArrayStorage(p, 1, alShape);
         },
         3},
    };
    for (const auto& c : cases)
    {
        CYXDatum d;
        d.SetDatumType(c.eType);
        // Both calls must succeed: size 0 clears the width, and size 2 forces it narrower than a
        // double. The storage made next must override that forced size.
        ASSERT_TRUE(d.SetDatumAtomSize(0)) << c.szCase;
        ASSERT_TRUE(d.SetDatumAtomSize(2)) << c.szCase;
        EXPECT_EQ(c.makeStorage(d, adHost), 0) << c.szCase;
        // The width comes from the type, 8 for real and 16 for complex, not from the forced size
        // of 2.
        EXPECT_EQ(d.GetDatumAtomSize(), c.eType == YXDT_COMPLEX ? 16 : 8) << c.szCase;
        for (long k = 0; k < c.lElements; ++k)
        {
            const double dRe = k + 0.25, dIm = -1.0;
            // For the single-element cases only element 0 is visited.
            ASSERT_EQ(d.SetCurrentElement(k), 0) << c.szCase;
            EXPECT_EQ(d.SetValue(0, &dRe), 0) << c.szCase;
            EXPECT_EQ(d.SetValue(1, &dIm), 0) << c.szCase;  // promotes a real
            // Both halves read back from the element just written, which shows each element is
            // wide enough for the complex value after promotion.
            EXPECT_EQ(RealAt(d, k), k + 0.25) << c.szCase;
            EXPECT_EQ(RealAt(d, k, 1), -1.0) << c.szCase;
        }
    }
}

TEST(DatumArray, ShapeIsFixedOnceSet)
{
    std::unique_ptr<CYXDatum> d = MakeRealArray({3});
    // Address kept to show that the refused reshape did not reallocate.
    void* pBefore = d->GetValue();
    // A second SetIsArray is refused once a shape exists, even for a valid one-dimensional shape.
    EXPECT_EQ(d->SetIsArray(1L, 5L), kErrIndexOutOfBounds);
    EXPECT_EQ(d->GetArrayDim(1), 3);
    EXPECT_EQ(d->GetValue(), pBefore);

    // Base and inversion only apply before the shape is set.
    d->SetArrayBase(1);
    d->SetInvertArrayIndices(true);
    EXPECT_EQ(d->GetArrayBase(), 0);
    EXPECT_FALSE(d->GetInvertArrayIndices());
}

TEST(DatumArray, FailedAllocationLeavesTheDatumScalar)
{
    const double dValue = 4.5;
    CYXDatum d;
    d.SetDatumType(YXDT_REAL);
    d.SetValue(0, &dValue);
    // The fault is armed for this one SetIsArray call and disarmed straight after it, so the
    // checks and the retry below allocate normally.
    alloc_fault::FailNth(1);
    const long lResult = d.SetIsArray(2L, 2L, 3L);
    alloc_fault::Disarm();
    // The failed allocation reports kErrOutOfMemory and leaves the scalar with its 4.5. The retry
    // with the same shape then succeeds.
    EXPECT_EQ(lResult, kErrOutOfMemory);
    EXPECT_FALSE(d.IsArray());
    EXPECT_EQ(Real(d), 4.5);
    EXPECT_EQ(d.SetIsArray(2L, 2L, 3L), 0);
}

TEST(DatumArray, StringShapes)
{
    CYXDatum array;
    array.SetDatumType(YXDT_STRING);
    // The last extent is each string's byte capacity, so 10 and 32 give one dimension of ten
    // 32-byte strings.
    EXPECT_EQ(array.SetIsArray(2L, 10L, 32L), 0);
    EXPECT_EQ(array.GetDimensionCount(), 1);
    EXPECT_EQ(array.GetArraySize(), 10);
    EXPECT_EQ(array.GetDatumAtomSize(), 32);
    const std::string sLong(40, 'q');
    // A 40-character value in 32 bytes keeps 31 characters plus the terminator. Index 10 is one
    // past the last string.
    EXPECT_EQ(array.SetValue(0, sLong.c_str(), 1L, 9L), 0);
    EXPECT_EQ(std::string(static_cast<char*>(array.GetValue(0, false, 9L))), std::string(31, 'q'));
    EXPECT_EQ(array.SetValue(0, "x", 1L, 10L), kErrIndexOutOfBounds);

    CYXDatum scalar;
    scalar.SetDatumType(YXDT_STRING);
    // With only a capacity and no extent, the string stays a scalar, here 80 bytes wide, so all 40
    // characters fit.
    EXPECT_EQ(scalar.SetIsArray(1L, 80L), 0);
    EXPECT_FALSE(scalar.IsArray());
    EXPECT_EQ(scalar.GetDatumAtomSize(), 80);
    EXPECT_EQ(scalar.SetValue(0, sLong.c_str()), 0);
    EXPECT_STREQ(static_cast<char*>(scalar.GetValue(0, false)), sLong.c_str());

    CYXDatum deep;
    deep.SetDatumType(YXDT_STRING);
    // Seven numbers follow the count: six extents whose product is 1*2*1*1*1*3 = 6, then a
    // capacity of 8.
    EXPECT_EQ(deep.SetIsArray(7L, 1L, 2L, 1L, 1L, 1L, 3L, 8L), 0);
    EXPECT_EQ(deep.GetDimensionCount(), 6);
    EXPECT_EQ(deep.GetArraySize(), 6);
}

// ---------------------------------------------------------------------------
// Index arithmetic

TEST(DatumIndex, EveryFormAgrees)
{
    // Without inversion the last index varies fastest: in a 3-by-4 array, (2, 1) is 2*4 + 1 = 9.
    // With inversion, (2, 1) is 2 + 1*3 = 5, and in {5, 3} (4, 2) is 4 + 2*5 = 14, while (2, 4)
    // fails on the second extent. A base shifts every index: with base 1, index 3 is flat 2, and
    // with base -2, index 0 is flat 2.
    const struct
    {
        std::vector<long> extents;
        bool bInvert;
        long lBase;
        std::vector<long> indices;
        long lExpected;
    } cases[] = {
        {{3, 4}, false, 0, {2, 1}, 9},
        {{3, 4}, true, 0, {2, 1}, 5},  // the first given index varies fastest
        {{2, 3}, false, 0, {1, 2}, 5},
        {{2, 3}, false, 0, {0, 0}, 0},
        {{2, 3}, false, 0, {2, 0}, -1},
        {{2, 3}, false, 0, {0, 3}, -1},
        {{2, 3}, false, 0, {-1, 0}, -1},
        {{2, 3}, false, 0, {1}, -1},       // too few indices
        {{2, 3}, false, 0, {1, 1, 1}, -1}, // too many
        {{5, 3}, true, 0, {4, 2}, 14},
        {{5, 3}, true, 0, {2, 4}, -1},
        {{2, 3, 4}, false, 0, {1, 2, 3}, 23},
        {{2, 3, 4}, true, 0, {1, 2, 3}, 23},
        {{2, 3, 4}, true, 0, {1, 0, 0}, 1},
        {{2, 3, 4}, true, 0, {0, 0, 1}, 6},
        {{2, 3, 4}, true, 0, {2, 0, 0}, -1},
        {{3}, true, 0, {2}, 2},             // one dimension is never reversed
        {{3}, false, 1, {1}, 0},
        {{3}, false, 1, {3}, 2},
        {{3}, false, 1, {0}, -1},
        {{3}, false, 1, {4}, -1},
        {{3}, false, -2, {-2}, 0},
        {{3}, false, -2, {0}, 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "extents " << c.extents.size() << " invert "
                                          << c.bInvert << " base " << c.lBase << " expected "
                                          << c.lExpected);
        // A fresh array for each case keeps the -9.0 that CheckIndexList writes from leaking into
        // the next case.
        std::unique_ptr<CYXDatum> d = MakeRealArray(c.extents, c.bInvert, c.lBase);
        CheckIndexList(*d, c.indices, c.lExpected);
    }
}

TEST(DatumIndex, DoubleIndicesAreTruncatedTowardZero)
{
    std::unique_ptr<CYXDatum> d = MakeRealArray({2, 3});
    const struct
    {
        double d1, d2;
        long lExpected;
    } cases[] = {
        {1.9, 2.7, 5},
        {-0.5, 0.99, 0},
        {1.0, 3.0, -1},
        {std::numeric_limits<double>::quiet_NaN(), 0, -1},
        {1e300, 0, -1},
    };
    for (const auto& c : cases)
    {
        const double adIndices[2] = {c.d1, c.d2};
        // 1.9 and 2.7 truncate to (1, 2), giving 1*3 + 2 = 5. -0.5 truncates to 0, not -1, so
        // (-0.5, 0.99) is element 0. NaN and 1e300 have no in-range long value and are refused.
        EXPECT_EQ(d->GetFlatIndex(2L, c.d1, c.d2), c.lExpected) << c.d1 << "," << c.d2;
        EXPECT_EQ(d->GetFlatIndex(2L, adIndices), c.lExpected) << c.d1 << "," << c.d2;
        EXPECT_EQ(d->VerifyElement(2L, c.d1, c.d2), c.lExpected < 0 ? kErrIndexOutOfBounds : kNoError);
    }
}

// A wrong count is answered before any variadic argument is read.
TEST(DatumIndex, VariadicCountIsCheckedFirst)
{
    std::unique_ptr<CYXDatum> d = MakeRealArray({2, 3});
    const double dValue = 1.0;
    // Each count disagrees with the two dimensions and claims more indices than are passed, so a
    // call that read its arguments first would read past them. A negative count is refused the
    // same way.
    EXPECT_EQ(d->GetFlatIndex(6L, 0L), -1);
    EXPECT_EQ(d->VerifyElement(5L, 0.0), kErrIndexOutOfBounds);
    EXPECT_EQ(d->GetValue(0, false, 4L, 0L), nullptr);
    EXPECT_EQ(d->SetValue(0, &dValue, 6L, 1.0), kErrIndexOutOfBounds);
    EXPECT_EQ(d->SetCurrentElement(-1L, 0L), kErrIndexOutOfBounds);

    // An index far below a very negative base: the offset would overflow.
    std::unique_ptr<CYXDatum> low = MakeRealArray({3}, false, LONG_MIN);
    // With base LONG_MIN, LONG_MAX minus the base does not fit in a long, so the index is refused.
    // LONG_MIN + 2 gives offset 2, the last element.
    EXPECT_EQ(low->GetFlatIndex(1L, LONG_MAX), -1);
    EXPECT_EQ(low->GetFlatIndex(1L, LONG_MIN + 2), 2);

    CYXDatum scalar(YXDT_REAL, nullptr);
    // A scalar accepts an empty index list as element 0 and refuses any non-empty one.
    EXPECT_EQ(scalar.GetFlatIndex(0L, 0L), 0);
    EXPECT_EQ(scalar.GetFlatIndex(1L, 0L), -1);
}

TEST(DatumIndex, FlatAccessStaysInsideTheArray)
{
    std::unique_ptr<CYXDatum> d = MakeRealArray({2, 3});
    const double dValue = 7.0;
    // Both ends of the long range and one step outside each end of the six elements, checked for
    // part 1 as well as part 0.
    for (long lFlat : {-1L, 6L, LONG_MAX, LONG_MIN})
    {
        EXPECT_EQ(d->GetValue(0, false, lFlat), nullptr) << lFlat;
        EXPECT_EQ(d->GetValue(1, false, lFlat), nullptr) << lFlat;
        EXPECT_EQ(d->SetValue(0, &dValue, lFlat), kErrIndexOutOfBounds) << lFlat;
        EXPECT_EQ(d->SetCurrentElement(lFlat), kErrIndexOutOfBounds) << lFlat;
    }
    // Once element 5 is current, reads without an index return it, 5.5.
    EXPECT_EQ(d->SetCurrentElement(5L), 0);
    EXPECT_EQ(Real(*d), 5.5);
    EXPECT_EQ(RealAt(*d, 5), 5.5);

    // A scalar ignores the flat number.
    CYXDatum scalar(YXDT_REAL, nullptr);
    // The write with flat number 99 and the read with -3 both reach the scalar's one value, yet
    // SetCurrentElement still refuses anything but 0.
    EXPECT_EQ(scalar.SetValue(0, &dValue, 99L), 0);
    EXPECT_EQ(RealAt(scalar, -3), 7.0);
    EXPECT_EQ(scalar.SetCurrentElement(1L), kErrIndexOutOfBounds);
}

// Storage resized without the dimensions: access is bounded by the storage.
TEST(DatumIndex, ElementCountResizeBoundsAccessByStorage)
{
    std::unique_ptr<CYXDatum> d = MakeRealArray({4});
    // A single argument is an element count. Storage shrinks to two elements while the extent
    // stays 4, so GetArraySize still reports 4.
    EXPECT_EQ(d->SetIsArray(2L), 0);
    EXPECT_EQ(d->GetArraySize(), 4);
    EXPECT_NE(d->GetValue(0, false, 1L), nullptr);
    // Flat 3 and index 3 are valid by the extent but lie beyond the two stored elements, so both
    // are refused. An element count of zero is refused outright.
    EXPECT_EQ(d->GetValue(0, false, 3L), nullptr);
    const double dValue = 1.0;
    EXPECT_EQ(d->SetValue(0, &dValue, 1L, 3L), kErrIndexOutOfBounds);
    EXPECT_EQ(d->SetIsArray(0L), kErrIndexOutOfBounds);
}

// ---------------------------------------------------------------------------
// Host-linked arrays

TEST(DatumLinkedArray, ElementsAreTheHostBuffer)
{
    double adHost[27] = {};
    adHost[15] = 1.5;
    CYXDatum d;
    d.SetOwnsStorage(false);
    d.SetLinked(true);
    d.SetDatumType(YXDT_REAL);
    const long alShape[3] = {3, 3, 3};
    // The host buffer becomes the element storage with no copy: GetValue returns adHost itself,
    // and the datum does not own it.
    EXPECT_EQ(d.LinkArrayStorage(adHost, 3, alShape), 0);
    EXPECT_FALSE(d.OwnsStorage());
    EXPECT_EQ(d.GetValue(), adHost);
    // Row-major over {3, 3, 3}: (1, 2, 0) is 1*9 + 2*3 + 0 = 15. (2, 2, 2) below is 26, the last
    // host element.
    EXPECT_EQ(*static_cast<double*>(d.GetValue(0, false, 3L, 1L, 2L, 0L)), 1.5);
    const double dValue = 8.0;
    EXPECT_EQ(d.SetValue(0, &dValue, 3L, 2L, 2L, 2L), 0);
    EXPECT_EQ(adHost[26], 8.0);
    EXPECT_EQ(d.SetValue(0, &dValue, 3L, 3L, 0L, 0L), kErrIndexOutOfBounds);

    // A datum already linked as an array cannot be linked again with a different shape.
    EXPECT_EQ(d.LinkArrayStorage(adHost, 1, alShape), kErrIndexOutOfBounds);
    // ClearValue zeroes the host's elements, including the 1.5 and 8.0 written above.
    d.ClearValue();
    for (double dHost : adHost)
        EXPECT_EQ(dHost, 0.0);
}

// When promotion cannot be had (the complex copy of this linked array would
// pass the storage cap), the datum stays real over the host's memory: its
// imaginary part reads 0.0 and writing it fails, through a proxy as well.
TEST(DatumLinkedArray, FailedPromotionLeavesTheDatumReal)
{
    double adHost[2] = {1.5, 2.5};
    CYXDatum d;
    d.SetOwnsStorage(false);
    d.SetLinked(true);
    d.SetDatumType(YXDT_REAL);
    // Only the first two elements are ever touched.
    const long alShape[1] = {CYXDatum::kMaxStorageBytes / 8};
    ASSERT_EQ(d.LinkArrayStorage(adHost, 1, alShape), 0);
    // Copy construction makes a proxy of d. On element 1 it views adHost[1], which holds 2.5.
    CYXDatum proxy(d);
    ASSERT_EQ(proxy.SetCurrentElement(1L), 0);

    EXPECT_EQ(d.ChangeDatumType(YXDT_COMPLEX), kErrOutOfMemory);
    const double dIm = 4.0;
    for (CYXDatum* p : {&d, &proxy})
    {
        // The imaginary part of a real element reads as 0.0. Writing it reports kErrTypeMismatch
        // instead of attempting the promotion again, and the proxy answers exactly as d does.
        EXPECT_EQ(*static_cast<double*>(p->GetValue(1, true)), 0.0);
        EXPECT_EQ(p->SetValue(1, &dIm), kErrTypeMismatch);
        EXPECT_EQ(p->GetDatumType(), YXDT_REAL);
    }
    EXPECT_TRUE(d.IsLinked());
    EXPECT_EQ(d.GetValue(), adHost);
    // The real parts still read and write the host memory through the proxy.
    EXPECT_EQ(Real(proxy), 2.5);
    const double dRe = 7.0;
    EXPECT_EQ(proxy.SetValue(0, &dRe), 0);
    EXPECT_EQ(adHost[1], 7.0);
}

TEST(DatumLinkedArray, InvertedAndStringArrays)
{
    double adHost[15] = {};
    CYXDatum inverted;
    inverted.SetOwnsStorage(false);
    inverted.SetDatumType(YXDT_REAL);
    inverted.SetInvertArrayIndices(true);
    const long alShape[2] = {5, 3};
    // With the first index fastest, (4, 2) over {5, 3} is 4 + 2*5 = 14, the last host element.
    EXPECT_EQ(inverted.LinkArrayStorage(adHost, 2, alShape), 0);
    const double dValue = 2.0;
    EXPECT_EQ(inverted.SetValue(0, &dValue, 2L, 4L, 2L), 0);
    EXPECT_EQ(adHost[14], 2.0);

    char acHost[3][8];
    std::memset(acHost, '#', sizeof(acHost));
    CYXDatum strings;
    strings.SetOwnsStorage(false);
    strings.SetDatumType(YXDT_STRING);
    const long alStringShape[2] = {3, 8};
    // The last extent is the capacity, so this is one dimension of three 8-byte strings over
    // acHost.
    EXPECT_EQ(strings.LinkArrayStorage(acHost, 2, alStringShape), 0);
    EXPECT_EQ(strings.GetDatumAtomSize(), 8);
    // Ten characters in 8 bytes keep seven plus the terminator, and the following string keeps its
    // '#' filler.
    EXPECT_EQ(strings.SetValue(0, "abcdefghij", 1L, 1L), 0);
    EXPECT_EQ(std::string(acHost[1], 8), std::string("abcdefg\0", 8));
    EXPECT_EQ(acHost[2][0], '#');

    CYXDatum unbound;
    unbound.SetDatumType(YXDT_REAL);
    // A null host buffer is refused and leaves the datum without a shape.
    EXPECT_EQ(unbound.LinkArrayStorage(nullptr, 2, alShape), kErrIndexOutOfBounds);
    EXPECT_FALSE(unbound.IsArray());
}

// ---------------------------------------------------------------------------
// Proxies

TEST(DatumProxy, ViewsAnElementAndFollowsPromotion)
{
    std::unique_ptr<CYXDatum> target = MakeRealArray({3});
    // Copy construction from a datum makes a proxy. It owns no storage, registers as a child of
    // the target and reports the target's dimensions.
    CYXDatum proxy(*target);
    EXPECT_TRUE(proxy.IsProxy());
    EXPECT_EQ(proxy.GetProxyTarget(), target.get());
    EXPECT_FALSE(proxy.OwnsStorage());
    EXPECT_EQ(target->GetChildCount(), 1);
    EXPECT_EQ(proxy.GetDimensionCount(), 1);
    EXPECT_EQ(proxy.SetCurrentElement(1L), 0);
    EXPECT_EQ(Real(proxy), 1.5);
    // The proxy's value pointer is the target's storage for the proxy's current element, not a
    // copy.
    EXPECT_EQ(proxy.GetValue(), target->GetValue(0, false, 1L));

    const long lChanges = proxy.GetChangeCount();
    // Promoting the target reaches the proxy: its type changes, its atom size becomes 16 and its
    // change count rises. Every existing real part survives, and each imaginary part starts at
    // 0.0.
    EXPECT_EQ(target->ChangeDatumType(YXDT_COMPLEX), 0);
    EXPECT_EQ(proxy.GetDatumType(), YXDT_COMPLEX);
    EXPECT_EQ(proxy.GetDatumAtomSize(), 16);
    EXPECT_GT(proxy.GetChangeCount(), lChanges);
    for (long k = 0; k < 3; ++k)
    {
        EXPECT_EQ(RealAt(*target, k), k + 0.5);
        EXPECT_EQ(RealAt(*target, k, 1), 0.0);
    }
    EXPECT_EQ(Real(proxy), 1.5);
    const double dIm = 5.0;
    // A write through the proxy lands in element 1 of the target.
    EXPECT_EQ(proxy.SetValue(1, &dIm), 0);
    EXPECT_EQ(RealAt(*target, 1, 1), 5.0);

    // A proxy reads its own element when compared.
    EXPECT_EQ(proxy.GetDatumComplexity(), 33);
    EXPECT_EQ(target->CompareValue(&proxy), -1);
}

// Promotion through a proxy promotes the datum it views.
TEST(DatumProxy, PromotionThroughTheProxy)
{
    CYXDatum target(YXDT_REAL, "t");
    const double dRe = 2.0, dIm = -1.0;
    target.SetValue(0, &dRe);
    // The proxy shares the target's name. Writing an imaginary part through it changes the
    // target's type and keeps the real part 2.0.
    CYXDatum proxy(target);
    EXPECT_STREQ(proxy.GetDatumName(), "t");
    EXPECT_EQ(proxy.SetValue(1, &dIm), 0);
    EXPECT_EQ(target.GetDatumType(), YXDT_COMPLEX);
    EXPECT_EQ(Real(target), 2.0);
    EXPECT_EQ(Real(target, 1), -1.0);
}

TEST(DatumProxy, ProxyOfAProxyViewsTheSameTarget)
{
    std::unique_ptr<CYXDatum> target = MakeRealArray({4});
    CYXDatum first(*target);
    first.SetCurrentElement(2L);
    {
        // A proxy copied from a proxy targets the original datum directly and starts on the same
        // current element. Both proxies count as children.
        CYXDatum second(first);
        EXPECT_EQ(second.GetProxyTarget(), target.get());
        EXPECT_EQ(second.GetCurrentElement(), 2);
        EXPECT_EQ(Real(second), 2.5);
        EXPECT_EQ(target->GetChildCount(), 2);
    }
    // Destroying the inner proxy removes it from the target's child list, leaving first as the
    // only child.
    EXPECT_EQ(target->GetChildCount(), 1);
    EXPECT_EQ(target->GetFirstChildObject(), &first);
    EXPECT_EQ(Real(first), 2.5);
}

// An array declared through its proxy: the target gets its shape while
// untyped, then the proxy types it.
TEST(DatumProxy, FollowsShapeAndTypeGivenLater)
{
    CYXDatum target;
    CYXDatum proxy(target);
    // An untyped target accepts a shape but has no storage until it is typed, as the null value
    // shows.
    EXPECT_EQ(target.SetIsArray(1L, 3.0), 0);
    EXPECT_EQ(target.GetValue(), nullptr);
    EXPECT_EQ(proxy.GetDimensionCount(), 1);
    // Typing through the proxy types the target and gives it storage. Index 2 then reaches the
    // target's element 2, and 3 is out of range.
    EXPECT_EQ(proxy.SetDatumType(YXDT_REAL), 0);
    EXPECT_EQ(target.GetDatumType(), YXDT_REAL);
    EXPECT_EQ(proxy.GetDatumType(), YXDT_REAL);
    EXPECT_EQ(proxy.SetCurrentElement(1L, 2.0), 0);
    const double dValue = 6.0;
    EXPECT_EQ(proxy.SetValue(0, &dValue), 0);
    EXPECT_EQ(RealAt(target, 2), 6.0);
    EXPECT_EQ(proxy.SetCurrentElement(1L, 3.0), kErrIndexOutOfBounds);
}

// Base and inversion given to the target after the proxy was made reach the
// proxy with the shape, so an index list addresses both alike.
TEST(DatumProxy, FollowsBaseAndInversionGivenLater)
{
    CYXDatum target(YXDT_REAL, nullptr);
    CYXDatum proxy(target);
    target.SetArrayBase(1);
    target.SetInvertArrayIndices(true);
    // The shape is set after the proxy exists, and the base and inversion set just before it reach
    // the proxy along with it.
    ASSERT_EQ(target.SetIsArray(2L, 5L, 3L), 0);
    EXPECT_EQ(proxy.GetArrayBase(), 1);
    EXPECT_TRUE(proxy.GetInvertArrayIndices());
    // With base 1 and the first index fastest, (5, 3) becomes (4, 2), which is flat 4 + 2*5 = 14.
    // (3, 5) fails because 5 - 1 passes the extent 3. (2, 1) becomes (1, 0), which is flat 1.
    EXPECT_EQ(proxy.GetFlatIndex(2L, 5L, 3L), 14);
    EXPECT_EQ(proxy.GetFlatIndex(2L, 3L, 5L), -1);
    ASSERT_EQ(proxy.SetCurrentElement(2L, 2L, 1L), 0);
    EXPECT_EQ(proxy.GetValue(0, false), target.GetValue(0, false, 1L));
}

TEST(DatumProxy, FollowsRebinding)
{
    double dFirst = 1.0, dSecond = 2.0;
    CYXDatum target;
    target.SetOwnsStorage(false);
    target.SetDatumType(YXDT_REAL);
    target.SetValuePointer(&dFirst);
    CYXDatum proxy(target);
    // The proxy reads through whatever the target is bound to at that moment, so rebinding the
    // target moves the proxy too.
    EXPECT_EQ(Real(proxy), 1.0);
    target.SetValuePointer(&dSecond);
    EXPECT_EQ(Real(proxy), 2.0);
    // A proxy cannot be bound to a host value itself. The refusal leaves it still reading dSecond.
    EXPECT_EQ(proxy.SetValuePointer(&dFirst), kErrTypeMismatch);
    EXPECT_EQ(Real(proxy), 2.0);
}

TEST(DatumProxy, ProxiesOutliveTheirTargetWithoutDangling)
{
    CYXDatum* pTarget = MakeRealArray({3}).release();
    CYXDatum first(*pTarget);
    CYXDatum second(*pTarget);
    second.SetCurrentElement(2L);
    // Deleting the target while both proxies live must detach them rather than leave them pointing
    // at freed memory.
    delete pTarget;

    const double dValue = 1.0;
    for (CYXDatum* p : {&first, &second})
    {
        EXPECT_TRUE(p->IsProxy());
        EXPECT_EQ(p->GetProxyTarget(), nullptr);
        EXPECT_EQ(p->GetUnderlyingDatum(), nullptr);
        // With no target, every read yields null and every write yields kErrIndexOutOfBounds.
        // SetDatumType and UpdateFromProxyTarget still return 0 but give no value.
        EXPECT_EQ(p->GetValue(), nullptr);
        EXPECT_EQ(p->GetValue(0, false), nullptr);
        EXPECT_EQ(p->SetValue(0, &dValue), kErrIndexOutOfBounds);
        EXPECT_EQ(p->SetDatumType(YXDT_STRING), 0);
        EXPECT_EQ(p->UpdateFromProxyTarget(), 0);
        EXPECT_EQ(p->GetValue(0, false), nullptr);
        EXPECT_EQ(p->CompareValue(p), 0);
        EXPECT_EQ(p->GetNextObject(), nullptr);
    }
    // Copying a proxy that has lost its target gives another proxy with no target.
    CYXDatum third(first);
    EXPECT_EQ(third.GetProxyTarget(), nullptr);
}

TEST(DatumProxy, AssignmentMakesAProxyAndRefusesCycles)
{
    std::unique_ptr<CYXDatum> target = MakeRealArray({3});
    CYXDatum view(*target);
    view.SetCurrentElement(2L);

    // Self-assignment and a datum made a view of its own proxy change nothing.
    CYXDatum& alias = *target;
    *target = alias;
    *target = view;
    // Assigning a datum to itself, or making it a view of its own proxy, is ignored. The array
    // keeps its values and its one child.
    EXPECT_FALSE(target->IsProxy());
    EXPECT_EQ(RealAt(*target, 2), 2.5);
    EXPECT_EQ(target->GetChildCount(), 1);

    // A datum with its own proxy becomes a view: its proxy loses its target.
    const double dNine = 9.0;
    CYXDatum other(YXDT_REAL, nullptr);
    other.SetValue(0, &dNine);
    CYXDatum otherView(other);
    // Assigning a proxy makes other a proxy of that proxy's target on the same element, 2.5.
    // other's own proxy, otherView, loses its target and reads null.
    other = view;
    EXPECT_TRUE(other.IsProxy());
    EXPECT_EQ(other.GetProxyTarget(), target.get());
    EXPECT_EQ(Real(other), 2.5);
    EXPECT_EQ(target->GetChildCount(), 2);
    EXPECT_EQ(otherView.GetProxyTarget(), nullptr);
    EXPECT_EQ(otherView.GetValue(0, false), nullptr);

    // A view retargeted to another datum leaves its first target's list.
    CYXDatum second(YXDT_REAL, nullptr);
    // Assigning a plain datum retargets the view to it and removes the view from its first
    // target's child list.
    other = second;
    EXPECT_EQ(other.GetProxyTarget(), &second);
    EXPECT_EQ(target->GetChildCount(), 1);
    EXPECT_EQ(second.GetChildCount(), 1);
}
