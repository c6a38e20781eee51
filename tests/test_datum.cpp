// Datum values: the double-to-long helper, the type table, strings and their
// capacity, value parts and promotion to complex, conversions and the
// three-way comparison.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "YXConvert.h"
#include "YXDatum.h"

namespace
{
using DatumPtr = std::unique_ptr<CYXDatum>;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// Some expected values depend on the width of long, and this flag chooses between them.
constexpr bool kLong64 = sizeof(long) == 8;

// A datum of the given type whose part 0 holds the bytes of value.
template <typename T>
DatumPtr Make(EYXDataType eType, T value)
{
    DatumPtr p(new CYXDatum());
    p->SetDatumType(eType);
    // A failed SetValue is recorded without stopping, so the datum is still returned to the
    // caller.
    EXPECT_EQ(p->SetValue(0, &value), 0);
    return p;
}

DatumPtr MakeReal(double d) { return Make(YXDT_REAL, d); }

DatumPtr MakeComplex(double dRe, double dIm)
{
    DatumPtr p = MakeReal(dRe);
    // Writing part 1 of a real promotes it to complex and keeps part 0, as the parts tests show.
    EXPECT_EQ(p->SetValue(1, &dIm), 0);
    return p;
}

DatumPtr MakeString(const char* szText, long lCapacity = 0)
{
    DatumPtr p(new CYXDatum());
    // The capacity has to be set before the type. A zero or omitted capacity leaves the default of
    // 256.
    if (lCapacity > 0)
        p->SetDatumAtomSize(lCapacity);
    p->SetDatumType(YXDT_STRING);
    EXPECT_EQ(p->SetValue(0, szText), 0);
    return p;
}

// The boolean is stored as one byte holding 0 or 1.
DatumPtr MakeBoolean(bool b) { return Make(YXDT_BOOLEAN, static_cast<unsigned char>(b ? 1 : 0)); }

DatumPtr MakeDate(EYXDataType eType, short s1, short s2, short s3)
{
    const short asFields[3] = {s1, s2, s3};
    DatumPtr p(new CYXDatum());
    p->SetDatumType(eType);
    // The three shorts go straight into the storage without SetValue. A date or time element is 6
    // bytes, so they fill it exactly.
    std::memcpy(p->GetValue(0, false), asFields, sizeof(asFields));
    return p;
}

double Real(CYXDatum& d, long lPart = 0)
{
    double dValue;
    // The value is read through memcpy, so the alignment of the datum's storage is never assumed.
    // Passing false reads without promoting a real to complex.
    std::memcpy(&dValue, d.GetValue(lPart, false), sizeof(double));
    return dValue;
}

// This relies on a terminator inside the storage, which SetValue provides by cutting texts to
// capacity less one.
std::string Text(CYXDatum& d) { return static_cast<const char*>(d.GetValue(0, false)); }
}

// ---------------------------------------------------------------------------
// The double-to-long helper

TEST(TruncToLong, TruncatesTowardZeroAndMapsTheRestToLongMin)
{
    const double dTop = -static_cast<double>(LONG_MIN); // 2^63 or 2^31: out of range
    // Finite values truncate toward zero. NaN, the infinities and anything out of range give
    // LONG_MIN. The largest double below 2^63 is 2^63 - 1024, which is 9223372036854774784 with a
    // 64-bit long. With a 32-bit long, the largest double below 2^31 truncates to LONG_MAX.
    const struct
    {
        double dValue;
        long lExpected;
    } cases[] = {
        {2.9, 2},
        {-2.9, -2},
        {-0.5, 0},
        {0.0, 0},
        {kNaN, LONG_MIN},
        {kInf, LONG_MIN},
        {-kInf, LONG_MIN},
        {1e300, LONG_MIN},
        {-1e300, LONG_MIN},
        {dTop, LONG_MIN},
        {-dTop, LONG_MIN}, // the most negative long itself
        {std::nextafter(dTop, 0.0), kLong64 ? 9223372036854774784L : LONG_MAX},
        // In range for a 64-bit long only.
        {1099511627776.5, kLong64 ? static_cast<long>(1099511627776LL) : LONG_MIN},
        {-2147483649.0, kLong64 ? static_cast<long>(-2147483649LL) : LONG_MIN},
        {-2147483648.9, kLong64 ? static_cast<long>(-2147483648LL) : LONG_MIN},
        {2147483647.9, 2147483647L},
    };
    // Streaming the input value names the failing case in the test output.
    for (const auto& c : cases)
        EXPECT_EQ(YXTruncToLong(c.dValue), c.lExpected) << c.dValue;
}

// ---------------------------------------------------------------------------
// Type table

TEST(DatumType, SizesAndClassesFollowTheTypeCode)
{
    // Some expected sizes follow the platform's long and pointer widths.
    const long kL = sizeof(long);
    const long kP = sizeof(void*);
    // The columns are the element size, the size of one component, the class, and the static size
    // by type code. For a real the element is 8 bytes but its type size is 16. An unsigned int has
    // 4-byte elements but a type size of sizeof(long).
    const struct
    {
        EYXDataType eType;
        long lElement, lComponent;
        EYXDataType eClass;
        long lTypeSize;
    } cases[] = {
        {YXDT_UNSIGNED_CHAR, 1, 1, YXDT_NUMBER, 1},
        {YXDT_SIGNED_SHORT, 2, 2, YXDT_NUMBER, 2},
        {YXDT_UNSIGNED_INT, 4, 4, YXDT_NUMBER, kL},
        {YXDT_LONG, kL, kL, YXDT_NUMBER, kL},
        {YXDT_FLOAT, 4, 4, YXDT_NUMBER, 4},
        {YXDT_REAL, 8, 8, YXDT_NUMBER, 16},
        {YXDT_COMPLEX, 16, 8, YXDT_NUMBER, 16},
        {YXDT_NUMBER, 8, 8, YXDT_NUMBER, 0},
        {YXDT_STRING, 256, 1, YXDT_STRING, 0},
        {YXDT_BOOLEAN, 1, 1, YXDT_BOOLEAN, 1},
        {YXDT_STRING_POINTER, 1, 1, YXDT_NUMBER, 0},
        {YXDT_DATE, 6, 6, YXDT_DATE, 6},
        {YXDT_TIME, 6, 6, YXDT_DATE, 6},
        {YXDT_TIMESTAMP, 16, 16, YXDT_DATE, 16},
        {YXDT_OBJECT, kP, kP, YXDT_OBJECT, kP},
        {YXDT_POINTER, kP, kP, YXDT_POINTER, 0},
        {YXDT_LABEL, kL, kL, YXDT_NUMBER, 0},
        {YXDT_VOID, 1, 1, YXDT_NUMBER, 0},
        {YXDT_NONE, 0, 0, YXDT_NONE, 0},
        {static_cast<EYXDataType>(29), 1, 1, YXDT_NUMBER, 0},
        {static_cast<EYXDataType>(99), 1, 1, YXDT_NUMBER, 0},
    };
    // Unknown codes such as 29 and 99 keep their code but behave like a one-byte number with type
    // size 0.
    for (const auto& c : cases)
    {
        CYXDatum d;
        d.SetDatumType(c.eType);
        EXPECT_EQ(d.GetDatumType(), c.eType);
        EXPECT_EQ(d.GetDatumAtomSize(), c.lElement) << c.eType;
        EXPECT_EQ(d.GetComponentSize(), c.lComponent) << c.eType;
        EXPECT_EQ(d.GetDatumClass(), c.eClass) << c.eType;
        EXPECT_EQ(CYXDatum::GetDatumTypeSize(c.eType), c.lTypeSize) << c.eType;
        // Storage exists exactly when the element size is positive, so YXDT_NONE has none.
        EXPECT_EQ(d.GetValue() != nullptr, c.lElement > 0) << c.eType;
    }
}

TEST(DatumType, NewDatumIsUntypedWithDefaults)
{
    CYXDatum d;
    // A fresh datum has no type, scope 'D', owns its storage, does not own children, and has an
    // empty name.
    EXPECT_STREQ(d.GetClassTag(), kTagCYXDatum);
    EXPECT_EQ(d.GetDatumType(), YXDT_NONE);
    EXPECT_EQ(d.GetDatumClass(), YXDT_NONE);
    EXPECT_EQ(d.GetScope(), 'D');
    EXPECT_TRUE(d.OwnsStorage());
    EXPECT_FALSE(d.GetOwnsChildren());
    EXPECT_EQ(d.GetValue(), nullptr);
    EXPECT_STREQ(d.GetDatumName(), "");

    // Giving a type at construction allocates zero-filled storage.
    CYXDatum named(YXDT_REAL, "x");
    EXPECT_STREQ(named.GetDatumName(), "x");
    EXPECT_EQ(Real(named), 0.0);
    // A null name is ignored and the old name stays.
    named.SetDatumName(nullptr);
    EXPECT_STREQ(named.GetDatumName(), "x");
}

TEST(DatumType, RetypingReplacesAndClearsOwnedStorage)
{
    DatumPtr d = MakeReal(4.5);
    // Setting the type again, even to the same type, replaces the owned storage with zeroed
    // storage, so 4.5 becomes 0.0.
    d->SetDatumType(YXDT_REAL);
    EXPECT_EQ(Real(*d), 0.0);
    d->SetDatumType(YXDT_BOOLEAN);
    EXPECT_EQ(*static_cast<unsigned char*>(d->GetValue(0, false)), 0);
}

TEST(DatumType, DatumWithoutOwnedStorageHasNoValueUntilBound)
{
    double dHost = 1.25;
    CYXDatum d;
    // Without owned storage the type gives no memory. Part 0 reads as null and writes fail with
    // kErrIndexOutOfBounds until a pointer is bound.
    d.SetOwnsStorage(false);
    d.SetDatumType(YXDT_REAL);
    EXPECT_EQ(d.GetValue(), nullptr);
    EXPECT_EQ(d.GetValue(0, false), nullptr);
    const double dValue = 2.0;
    EXPECT_EQ(d.SetValue(0, &dValue), kErrIndexOutOfBounds);

    // Once bound, reads and writes go to the host double, and ClearValue zeroes that host memory.
    EXPECT_EQ(d.SetValuePointer(&dHost), 0);
    EXPECT_EQ(Real(d), 1.25);
    EXPECT_EQ(d.SetValue(0, &dValue), 0);
    EXPECT_EQ(dHost, 2.0);
    d.ClearValue();
    EXPECT_EQ(dHost, 0.0);
}

// Memory handed to SetValuePointer is never freed by the datum, even when the
// caller forgot to clear the owns-storage flag first.
TEST(DatumType, BoundMemoryIsNeverFreed)
{
    double dHost = 3.0;
    {
        CYXDatum d(YXDT_REAL, nullptr);
        // Binding clears the owns-storage flag itself, so the destructor leaves dHost alone.
        d.SetValuePointer(&dHost);
        EXPECT_FALSE(d.OwnsStorage());
        EXPECT_EQ(Real(d), 3.0);
    }
    EXPECT_EQ(dHost, 3.0);
}

// ---------------------------------------------------------------------------
// Strings

TEST(DatumString, CapacityChoice)
{
    const struct
    {
        long alSizes[3]; // SetDatumAtomSize calls before typing, 0 ends the list
        long lCapacity;
    } cases[] = {
        {{-1, -1, -1}, 256},
        {{100, -1, -1}, 100},
        {{100, 200, -1}, 100}, // a second size is ignored
        {{100, 0, -1}, 256},   // 0 clears it
        {{100, 0, 40}, 40},
    };
    for (const auto& c : cases)
    {
        CYXDatum d;
        // Negative entries are skipped and not passed on. The first positive size sticks, a later
        // positive one is ignored, and a 0 clears it so that the next positive size applies.
        for (long lSize : c.alSizes)
            if (lSize >= 0)
                d.SetDatumAtomSize(lSize);
        d.SetDatumType(YXDT_STRING);
        EXPECT_EQ(d.GetDatumAtomSize(), c.lCapacity);
    }
}

TEST(DatumString, TextsAreCutToCapacityLessOne)
{
    const std::string s300(300, 'x');
    const struct
    {
        long lCapacity;
        const char* szFirst;
        const char* szSecond;
        std::string sExpected;
    } cases[] = {
        {0, "hello", "hi", "hi"},
        {0, "", s300.c_str(), std::string(255, 'x')},
        {4, "", "abcdef", "abc"},
        {1, "", "abc", ""},
        {0, "hello", nullptr, ""}, // a null text is the empty text
    };
    for (const auto& c : cases)
    {
        // A capacity of 0 means no size call, so the default of 256 holds, which is why 300 x's
        // come back as 255. With capacity 4, "abcdef" keeps "abc", and with capacity 1 only the
        // terminator fits.
        DatumPtr d = MakeString(c.szFirst, c.lCapacity);
        // CopyDataLength gives the length SetValue will keep, before the text is stored.
        EXPECT_EQ(d->CopyDataLength(c.szSecond), static_cast<long>(c.sExpected.size()));
        EXPECT_EQ(d->SetValue(0, c.szSecond), 0);
        EXPECT_EQ(Text(*d), c.sExpected);
    }
}

// A retyped result: its size is cleared first so that it gets the default
// capacity, although it already had storage.
TEST(DatumString, ClearingTheSizeOfATypedDatumReleasesItsStorage)
{
    DatumPtr d = MakeReal(1.0);
    // On a typed datum that owns its storage, clearing the size succeeds and drops the storage.
    // The next typing then allocates the default 256 bytes.
    EXPECT_TRUE(d->SetDatumAtomSize(0));
    EXPECT_EQ(d->GetValue(0, false), nullptr);
    d->SetDatumType(YXDT_STRING);
    EXPECT_EQ(d->GetDatumAtomSize(), 256);
    EXPECT_EQ(d->SetValue(0, "ok"), 0);
    EXPECT_EQ(Text(*d), "ok");
}

TEST(DatumString, SizeOfBorrowedOrProxiedStorageCannotChange)
{
    char szHost[8] = "abc";
    CYXDatum linked;
    linked.SetOwnsStorage(false);
    linked.SetDatumAtomSize(8);
    linked.SetDatumType(YXDT_STRING);
    linked.SetValuePointer(szHost);
    // On borrowed storage the size change is refused, and both the size and the bound pointer
    // stay.
    EXPECT_FALSE(linked.SetDatumAtomSize(0));
    EXPECT_EQ(linked.GetDatumAtomSize(), 8);
    EXPECT_EQ(linked.GetValue(), szHost);

    // A copy made by the copy constructor also refuses to change its size. A fresh datum refuses
    // any size above kMaxStorageBytes.
    CYXDatum proxy(linked);
    EXPECT_FALSE(proxy.SetDatumAtomSize(0));
    EXPECT_FALSE(CYXDatum().SetDatumAtomSize(CYXDatum::kMaxStorageBytes + 1));
}

// Host buffers need not be terminated: reading stops at the capacity.
TEST(DatumString, UnterminatedHostTextIsReadWithinItsCapacity)
{
    char acHost[4] = {'a', 'b', 'c', 'd'};
    CYXDatum linked;
    linked.SetOwnsStorage(false);
    linked.SetDatumAtomSize(sizeof(acHost));
    linked.SetDatumType(YXDT_STRING);
    linked.SetValuePointer(acHost);

    DatumPtr same = MakeString("abcd");
    DatumPtr longer = MakeString("abcde");
    DatumPtr smaller = MakeString("abcc");
    // The unterminated 4-byte host text compares equal to "abcd" from either side, below "abcde"
    // because it is shorter, and above "abcc".
    EXPECT_EQ(linked.CompareValue(same.get()), 0);
    EXPECT_EQ(same->CompareValue(&linked), 0);
    EXPECT_EQ(linked.CompareValue(longer.get()), -1);
    EXPECT_EQ(linked.CompareValue(smaller.get()), 1);
    // Writing into capacity 4 keeps "wxy" and puts the terminator in the last host byte.
    EXPECT_EQ(linked.SetValue(0, "wxyz"), 0);
    EXPECT_EQ(std::string(acHost, 4), std::string("wxy\0", 4));
}

// ---------------------------------------------------------------------------
// Value parts and promotion

TEST(DatumParts, ImaginaryPartOfARealDatum)
{
    DatumPtr d = MakeReal(2.5);
    // Part 1 of a real reads as 0.0 and does not change the type.
    EXPECT_EQ(Real(*d, 1), 0.0);
    EXPECT_EQ(d->GetDatumType(), YXDT_REAL);

    // Writing into the zero field does not stick.
    *static_cast<double*>(d->GetValue(1, false)) = 9.0;
    // Without promotion, part 1 points at a zero field outside the value, so the 9.0 written there
    // is not kept.
    EXPECT_EQ(Real(*d, 1), 0.0);

    // Asking for part 1 with promotion turns the real into a complex, counts one change, keeps the
    // real part, and gives an imaginary part of 0.0.
    double* pIm = static_cast<double*>(d->GetValue(1, true));
    EXPECT_EQ(d->GetDatumType(), YXDT_COMPLEX);
    EXPECT_EQ(d->GetChangeCount(), 1);
    EXPECT_EQ(Real(*d), 2.5);
    EXPECT_EQ(*pIm, 0.0);
    *pIm = -1.0;
    EXPECT_EQ(Real(*d, 1), -1.0);

    DatumPtr e = MakeReal(7.0);
    const double dIm = 3.0;
    EXPECT_EQ(e->SetValue(1, &dIm), 0);
    EXPECT_EQ(e->GetDatumType(), YXDT_COMPLEX);
    EXPECT_EQ(Real(*e), 7.0);
    EXPECT_EQ(Real(*e, 1), 3.0);
    // After promotion through SetValue the element is 16 bytes: two doubles.
    EXPECT_EQ(e->GetDatumAtomSize(), 16);
}

TEST(DatumParts, ImaginaryPartOfANonNumberCannotBeWritten)
{
    const double dIm = 1.0;
    DatumPtr s = MakeString("text");
    // A string, a boolean or an untyped datum refuse a write to part 1 with kErrTypeMismatch, and
    // their type and value stay.
    EXPECT_EQ(s->SetValue(1, &dIm), kErrTypeMismatch);
    // Even with promotion requested, a non-number gets the zero field back and is not promoted.
    EXPECT_EQ(*static_cast<double*>(s->GetValue(1, true)), 0.0);
    EXPECT_EQ(s->GetDatumType(), YXDT_STRING);
    EXPECT_EQ(Text(*s), "text");

    DatumPtr b = MakeBoolean(true);
    EXPECT_EQ(b->SetValue(1, &dIm), kErrTypeMismatch);
    EXPECT_EQ(b->GetDatumType(), YXDT_BOOLEAN);

    CYXDatum untyped;
    EXPECT_EQ(untyped.SetValue(1, &dIm), kErrTypeMismatch);
    // Parts above 1 give null.
    EXPECT_EQ(untyped.GetValue(2, false), nullptr);
}

TEST(DatumParts, OnlyRealAndNumberPromote)
{
    const struct
    {
        EYXDataType eFrom;
        EYXDataType eTo;
        EYXDataType eExpected;
    } cases[] = {
        {YXDT_REAL, YXDT_COMPLEX, YXDT_COMPLEX},
        {YXDT_NUMBER, YXDT_COMPLEX, YXDT_COMPLEX},
        {YXDT_REAL, YXDT_STRING, YXDT_REAL},
        {YXDT_REAL, YXDT_REAL, YXDT_REAL},
        {YXDT_LONG, YXDT_COMPLEX, YXDT_LONG},
        {YXDT_COMPLEX, YXDT_COMPLEX, YXDT_COMPLEX},
        {YXDT_STRING, YXDT_COMPLEX, YXDT_STRING},
    };
    for (const auto& c : cases)
    {
        CYXDatum d;
        d.SetDatumType(c.eFrom);
        const long lChanges = d.GetChangeCount();
        // ChangeDatumType returns 0 even when nothing changes. Only a real or a number becomes
        // complex, and every other pair keeps the old type.
        EXPECT_EQ(d.ChangeDatumType(c.eTo), 0);
        EXPECT_EQ(d.GetDatumType(), c.eExpected);
        // The change count rises by one only when the type actually changes, so complex to complex
        // counts nothing.
        EXPECT_EQ(d.GetChangeCount(), lChanges + (c.eExpected != c.eFrom ? 1 : 0));
    }
}

// A linked real keeps its value when promoted but leaves the host's memory.
TEST(DatumParts, PromotedLinkedRealLeavesHostMemory)
{
    double dHost = 2.5;
    CYXDatum d;
    d.SetOwnsStorage(false);
    // The datum starts out linked to the host double, so the first write lands in dHost.
    d.SetLinked(true);
    d.SetDatumType(YXDT_REAL);
    d.SetValuePointer(&dHost);
    const double dThree = 3.0, dOne = 1.0, dSeven = 7.0;
    EXPECT_EQ(d.SetValue(0, &dThree), 0);
    EXPECT_EQ(dHost, 3.0);

    // Promotion copies the real part into storage of the datum's own, clears the linked flag, and
    // sets owns-storage. Later writes no longer reach dHost.
    EXPECT_EQ(d.SetValue(1, &dOne), 0);
    EXPECT_EQ(d.GetDatumType(), YXDT_COMPLEX);
    EXPECT_FALSE(d.IsLinked());
    EXPECT_TRUE(d.OwnsStorage());
    EXPECT_EQ(Real(d), 3.0);
    EXPECT_EQ(Real(d, 1), 1.0);
    EXPECT_EQ(d.SetValue(0, &dSeven), 0);
    EXPECT_EQ(Real(d), 7.0);
    EXPECT_EQ(dHost, 3.0);
}

// ---------------------------------------------------------------------------
// Conversions

TEST(DatumConvert, ToDouble)
{
    const struct
    {
        // Unsigned codes are read as signed, so all-ones bytes give -1.0. A complex gives its real
        // part, and any nonzero boolean gives 1.0. Strings, dates, an untyped datum and null all
        // give 0.0.
        DatumPtr d;
        double dExpected;
    } cases[] = {
        {Make(YXDT_UNSIGNED_CHAR, static_cast<unsigned char>(0xFF)), -1.0},
        {Make(YXDT_UNSIGNED_SHORT, static_cast<unsigned short>(0xFFFF)), -1.0},
        {Make(YXDT_UNSIGNED_INT, static_cast<uint32_t>(0xFFFFFFFFu)), -1.0},
        {Make(YXDT_INT, static_cast<int32_t>(-123456)), -123456.0},
        {Make(YXDT_LONG, -7L), -7.0},
        {Make(YXDT_FLOAT, 0.5f), 0.5},
        {MakeReal(-2.25), -2.25},
        {Make(YXDT_NUMBER, 8.0), 8.0},
        {MakeComplex(2.0, 3.0), 2.0},
        {Make(YXDT_BOOLEAN, static_cast<unsigned char>(5)), 1.0},
        {MakeBoolean(false), 0.0},
        {MakeString("12"), 0.0},
        {MakeDate(YXDT_DATE, 2020, 1, 2), 0.0},
        {DatumPtr(new CYXDatum()), 0.0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CYXDatum::ConvertToDouble(c.d.get()), c.dExpected) << c.d->GetDatumType();
    EXPECT_EQ(CYXDatum::ConvertToDouble(nullptr), 0.0);
}

TEST(DatumConvert, ToTimeStamp)
{
    const struct
    {
        DatumPtr d;
        SYXTimeStamp expected;
    } cases[] = {
        {MakeDate(YXDT_DATE, 2021, 3, 4), {2021, 3, 4, 0, 0, 0, 0}},
        {MakeDate(YXDT_TIME, 13, 14, 15), {0, 0, 0, 13, 14, 15, 0}},
        {Make(YXDT_TIMESTAMP, SYXTimeStamp{1999, 12, 31, 23, 59, 58, 77}), {1999, 12, 31, 23, 59, 58, 77}},
        {MakeReal(5.0), {0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        SYXTimeStamp ts;
        // The 0x5A fill makes any byte that the conversion leaves unwritten show up in the
        // comparison.
        std::memset(&ts, 0x5A, sizeof(ts));
        CYXDatum::ConvertToTimeStamp(c.d.get(), &ts);
        // A date fills only the date fields and a time only the time fields, with the rest zeroed.
        // A timestamp is copied whole, and a non-date comes back all zeros.
        EXPECT_EQ(std::memcmp(&ts, &c.expected, sizeof(ts)), 0) << c.d->GetDatumType();
    }
}

TEST(DatumConvert, Complexity)
{
    const struct
    {
        DatumPtr d;
        // A NaN real gets the same code as 4.0, and a complex whose imaginary part is zero matches
        // the real of the same sign. The number type, strings and untyped datums all give 0.
        long lExpected;
    } cases[] = {
        {MakeReal(-0.0), 22},
        {MakeReal(-1.0), 21},
        {MakeReal(4.0), 23},
        {MakeReal(kNaN), 23},
        {MakeComplex(0.0, -2.0), 12},
        {MakeComplex(-1.0, 1.0), 31},
        {MakeComplex(3.0, 0.0), 23},
        {MakeComplex(-3.0, -0.0), 21},
        {Make(YXDT_NUMBER, -1.0), 0},
        {MakeString("x"), 0},
        {DatumPtr(new CYXDatum()), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.d->GetDatumComplexity(), c.lExpected);
}

// ---------------------------------------------------------------------------
// Comparison

TEST(DatumCompare, AcrossTypes)
{
    CYXObject objectA, objectB; // B was made later: larger ID
    const struct
    {
        const char* szCase;
        DatumPtr a, b;
        // A complex ranks by its modulus, negated when the real part is negative, so (-3,4) is -5
        // and falls below -4. NaN equals anything. Unsigned codes compare as signed values. A
        // number, boolean or string ranks above some other class whatever the values. String bytes
        // compare unsigned, so 0xE9 ranks above 'z'. The year is compared signed and the other
        // date and time fields unsigned. A null object ranks below any object.
        long lExpected;
    } cases[] = {
        {"complex by signed modulus", MakeComplex(-3, 4), MakeReal(-4), -1},
        {"equal moduli", MakeComplex(3, 4), MakeComplex(4, 3), 0},
        {"negative real part", MakeComplex(3, 4), MakeComplex(-5, 0), 1},
        {"NaN equals NaN", MakeReal(kNaN), MakeReal(kNaN), 0},
        {"NaN equals a number", MakeReal(kNaN), MakeReal(1), 0},
        {"reals", MakeReal(1), MakeReal(2), -1},
        {"number type by value, not bytes", Make(YXDT_NUMBER, 1.5), Make(YXDT_NUMBER, 2.0), -1},
        {"number type equal", Make(YXDT_NUMBER, 2.0), Make(YXDT_NUMBER, 2.0), 0},
        {"floats", Make(YXDT_FLOAT, 2.5f), Make(YXDT_FLOAT, 1.5f), 1},
        {"unsigned code compares signed", Make(YXDT_UNSIGNED_INT, 0xFFFFFFFFu), Make(YXDT_UNSIGNED_INT, 1u), -1},
        {"longs", Make(YXDT_LONG, LONG_MIN), Make(YXDT_LONG, LONG_MAX), -1},
        {"short against int", Make(YXDT_SHORT, static_cast<short>(300)), Make(YXDT_INT, 20), 1},
        {"unsigned int read as 32 bits", Make(YXDT_UNSIGNED_INT, 0xFFFFFFFFu), MakeReal(0), -1},
        {"long against real", Make(YXDT_LONG, -5L), MakeReal(-4.5), -1},
        {"complex against number type", MakeComplex(0, -2), Make(YXDT_NUMBER, 1.0), 1},
        {"number below string", MakeReal(1e9), MakeString("a"), 1},
        {"string above number", MakeString("a"), MakeReal(1e9), -1},
        {"string with small capacity against number", MakeString("a", 4), MakeReal(0), 1},
        {"boolean against number", MakeBoolean(true), MakeReal(0), 1},
        {"true above false", MakeBoolean(true), MakeBoolean(false), 1},
        {"false below true", MakeBoolean(false), MakeBoolean(true), -1},
        {"true equals true", MakeBoolean(true), MakeBoolean(true), 0},
        {"texts", MakeString("abc"), MakeString("abd"), -1},
        {"longer text", MakeString("abc"), MakeString("ab"), 1},
        {"texts in different capacities", MakeString("same", 5), MakeString("same"), 0},
        {"high bytes are above low ones", MakeString("\xE9"), MakeString("z"), 1},
        {"dates", MakeDate(YXDT_DATE, 2020, 1, 5), MakeDate(YXDT_DATE, 2020, 1, 4), 1},
        {"year is signed", MakeDate(YXDT_DATE, -1, 1, 1), MakeDate(YXDT_DATE, 1, 1, 1), -1},
        {"month is unsigned", MakeDate(YXDT_DATE, 1, -1, 1), MakeDate(YXDT_DATE, 1, 1, 1), 1},
        {"times are unsigned", MakeDate(YXDT_TIME, -1, 0, 0), MakeDate(YXDT_TIME, 1, 0, 0), 1},
        {"date against timestamp", MakeDate(YXDT_DATE, 2020, 1, 5),
         Make(YXDT_TIMESTAMP, SYXTimeStamp{2020, 1, 5, 0, 0, 0, 1}), -1},
        {"time against date", MakeDate(YXDT_TIME, 1, 0, 0), MakeDate(YXDT_DATE, 0, 0, 0), 1},
        {"timestamp fraction last", Make(YXDT_TIMESTAMP, SYXTimeStamp{1, 1, 1, 1, 1, 1, 0xFFFFFFFFu}),
         Make(YXDT_TIMESTAMP, SYXTimeStamp{1, 1, 1, 1, 1, 1, 1}), 1},
        {"objects by ID", Make(YXDT_OBJECT, &objectA), Make(YXDT_OBJECT, &objectB), -1},
        {"null object below", Make(YXDT_OBJECT, static_cast<CYXObject*>(nullptr)),
         Make(YXDT_OBJECT, &objectA), -1},
        {"untyped", DatumPtr(new CYXDatum()), DatumPtr(new CYXDatum()), 0},
    };
    // Streaming szCase names the failing case.
    for (const auto& c : cases)
        EXPECT_EQ(c.a->CompareValue(c.b.get()), c.lExpected) << c.szCase;
}

TEST(DatumCompare, MissingOtherCountsAsUntyped)
{
    // A missing other datum counts as untyped. A real ranks below it, and an untyped datum equals
    // it.
    EXPECT_EQ(MakeReal(1)->CompareValue(nullptr), -1);
    EXPECT_EQ(CYXDatum().CompareValue(nullptr), 0);
}

TEST(DatumCompare, RelationalOperatorsFollowCompareValue)
{
    const struct
    {
        double a, b;
        bool bGreater, bGreaterEqual, bEqual, bLessEqual, bLess;
    } cases[] = {
        {2, 1, true, true, false, false, false},
        {1, 1, false, true, true, true, false},
        {1, 2, false, false, false, true, true},
    };
    for (const auto& c : cases)
    {
        DatumPtr a = MakeReal(c.a), b = MakeReal(c.b);
        // Each operator agrees with the sign of CompareValue for greater, equal and smaller pairs.
        EXPECT_EQ(*a > *b, c.bGreater);
        EXPECT_EQ(*a >= *b, c.bGreaterEqual);
        EXPECT_EQ(*a == *b, c.bEqual);
        EXPECT_EQ(*a <= *b, c.bLessEqual);
        EXPECT_EQ(*a < *b, c.bLess);
    }
}
