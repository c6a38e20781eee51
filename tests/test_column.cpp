/*
 * Exercises CYXColumn, a typed column of atoms addressed by 1-based item numbers, through its
 * public calls. Construction fixes the atom size and class from the type and width. Values enter
 * as text or raw bytes through AppendValue and SetColumnValue and come back through
 * GetFormatedColumnValue, GetColumnValue or raw field reads, while CompareValue and the
 * CompareRange family order keys against items. Most tests are table driven: each row builds its
 * own column so no state carries between rows, and SCOPED_TRACE labels a failure with its row. The
 * change counter, invalid items, inflation and file dumps are checked as side effects of the same
 * calls.
 */
#include <gtest/gtest.h>

#include "anchor_environment.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "YXColumn.h"

namespace
{
// Lets the case tables list types as plain integers; the cast does no range check.
EYXDataType Type(int n)
{
    return static_cast<EYXDataType>(n);
}

// The std::string is built from the returned pointer while the 512-byte stack buffer is still
// alive, so callers get a copy that outlives it.
std::string Text(CYXColumn& column, long lItem)
{
    char sz[512];
    return column.GetFormatedColumnValue(lItem, sz, sizeof sz);
}

// Reads the nField-th 2-byte short from the item's raw storage, so field 1 starts at byte offset
// 2; memcpy avoids assuming the atom is aligned for short.
short Field(CYXColumn& column, long lItem, int nField)
{
    short s;
    std::memcpy(&s, static_cast<char*>(column.GetColumnValueLocation(lItem)) + 2 * nField, sizeof s);
    return s;
}

// Streams the whole file into a string for an exact comparison of the dump contents.
std::string ReadFile(const char* szPath)
{
    std::ifstream in(szPath);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
} // namespace

// Width matters only in the code-19 rows: width 5 gives 6 and width 1 gives 2 (one byte added),
// 32765 gives 32766, while 0, 32766 and 40000 all give 32767, so the width is capped. Rows sized
// by sizeof keep the table true on both 32- and 64-bit builds.
TEST(Column, AtomSizeAndClassFollowTypeAndWidth)
{
    struct
    {
        int nType;
        long lWidth;
        long lAtomSize;
        int nClass;
    } const kCases[] = {
        {19, 5, 6, 19},        {19, 1, 2, 19},        {19, 0, 32767, 19},   {19, 40000, 32767, 19},
        {19, 32766, 32767, 19}, {19, 32765, 32766, 19}, {3, 0, 1, 18},      {8, 0, 2, 18},
        {11, 0, 4, 18},        {14, 0, static_cast<long>(sizeof(long)), 18}, {15, 0, 4, 18},
        {17, 0, 8, 18},        {18, 0, 8, 18},        {20, 0, 1, 18},       {21, 0, static_cast<long>(sizeof(void*)), 19},
        {22, 0, 6, 22},        {23, 0, 6, 22},        {24, 0, 16, 22},      {25, 0, static_cast<long>(sizeof(void*)), 25},
        {26, 0, static_cast<long>(sizeof(void*)), 26}, {40, 0, 1, 18},
    };
    for (const auto& c : kCases)
    {
        CYXColumn column("Col", Type(c.nType), c.lWidth);
        SCOPED_TRACE("type " + std::to_string(c.nType) + " width " + std::to_string(c.lWidth));
        EXPECT_EQ(column.GetAtomSize(), c.lAtomSize);
        EXPECT_EQ(column.GetColumnClass(), Type(c.nClass));
        // The name is given as "Col" but read back as "col", so object names are lowercased.
        EXPECT_STREQ(column.GetObjectName(nullptr), "col");
    }
}

// Text parsed into an atom and written back; the parse goes through a
// temporary of the field's width, so oversized numbers keep their low bytes.
TEST(Column, TextRoundTrips)
{
    // Every row uses width 16. Worked example for 70000 as a 2-byte field: 70000 is 0x11170, the
    // low two bytes 0x1170 are 4464. Unparsable text such as "abc" reads back as zero, and "1/2/3"
    // comes back zero-padded.
    struct
    {
        int nType;
        const char* szIn;
        const char* szOut;
    } const kCases[] = {
        {0, "xyz", "x"},
        {3, "65", "A"},
        {3, "321", "A"}, // 321 = 0x141, low byte 0x41
        {6, "-1234", "-1234"},
        {6, "70000", "4464"},
        {8, "40000", "40000"},
        {9, "-5", "-5"},
        {11, "4294967295", "4294967295"},
        {12, "-9", "-9"},
        {14, "17", "17"},
        {15, "1.5", "1.500000"},
        {16, "2.25", "2.250000"},
        {16, "  -3e2", "-300.000000"},
        {16, "abc", "0.000000"},
        {17, "0.125", "0.125000"},
        {19, "hello", "hello"},
        {20, "yes", "true"},
        {20, "True", "true"},
        {20, "1", "true"},
        {20, "no", "false"},
        {20, "", "false"},
        {21, "a heap text", "a heap text"},
        {22, "12/31/99", "12/31/99"},
        {22, "1/2/3", "01/02/03"},
        {22, "junk", "00/00/00"},
        {23, "23:59:07", "23:59:07"},
        {24, "01/02/03 04:05:06", "01/02/03 04:05:06"},
        {18, "3.5", ""},
        {25, "x", ""},
        {26, "x", ""},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(std::to_string(c.nType) + " '" + c.szIn + "'");
        CYXColumn column("c", Type(c.nType), 16);
        ASSERT_EQ(column.AppendValue(c.szIn), kTableSuccess);
        ASSERT_EQ(column.GetAtomsInColumn(), 1);
        EXPECT_EQ(Text(column, 1), c.szOut);
        // The same text written over a default value reads back the same.
        ASSERT_EQ(column.SetColumnValue(1, "", kColumnReplace), kTableSuccess);
        ASSERT_EQ(column.SetColumnValue(1, c.szIn, kColumnReplace), kTableSuccess);
        EXPECT_EQ(Text(column, 1), c.szOut);
    }
}

// Each date and time field is a short, year first, then month and day; the combined type adds
// hour, minute and second after them.
TEST(Column, DateAndTimeFieldsAreStoredInLayoutOrder)
{
    struct
    {
        int nType;
        const char* szIn;
        short asFields[6];
    } const kCases[] = {
        {22, "12/31/99", {99, 12, 31}},
        {23, "08:09:10", {8, 9, 10}},
        {24, "12/31/99 23:58:57", {99, 12, 31, 23, 58, 57}},
    };
    for (const auto& c : kCases)
    {
        CYXColumn column("d", Type(c.nType), 0);
        ASSERT_EQ(column.AppendValue(c.szIn), kTableSuccess);
        // Code 24 holds six fields, the other two codes hold three.
        const int nFields = c.nType == 24 ? 6 : 3;
        for (int n = 0; n < nFields; ++n)
            EXPECT_EQ(Field(column, 1, n), c.asFields[n]) << c.szIn << " field " << n;
    }
}

// A fixed string of width 5: replace needs length <= 5, append and prepend
// need the joined text to stay below 5. Every write counts a change.
TEST(Column, FixedStringWriteLimits)
{
    // Worked limits for width 5: "abcd" plus "e" makes 5 characters, not below 5, so the text
    // stays "abcd"; "abc" plus "d" makes 4 and is kept.
    struct
    {
        const char* szStored;
        long lMode;
        const char* szText;
        const char* szResult;
    } const kCases[] = {
        {"", kColumnReplace, "abcde", "abcde"},
        {"xy", kColumnReplace, "abcdef", "xy"},
        {"abcd", kColumnAppend, "e", "abcd"},
        {"abc", kColumnAppend, "d", "abcd"},
        {"abc", kColumnAppend, "de", "abc"},
        {"abc", kColumnPrepend, "x", "xabc"},
        {"abc", kColumnPrepend, "xy", "abc"},
        {"", kColumnPrepend, "abcd", "abcd"},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(std::string(c.szStored) + " " + std::to_string(c.lMode) + " " + c.szText);
        CYXColumn column("s", YXDT_STRING, 5);
        ASSERT_EQ(column.AppendValue(c.szStored), kTableSuccess);
        // Taken after the append so only the write under test is counted.
        const long lChanges = column.GetChangeCount();
        // A refused write still returns kTableSuccess and leaves the stored text unchanged, as the
        // "xy" and "abc" rows show.
        EXPECT_EQ(column.SetColumnValue(1, static_cast<const void*>(c.szText), c.lMode), kTableSuccess);
        EXPECT_STREQ(static_cast<char*>(column.GetColumnValue(1)), c.szResult);
        EXPECT_EQ(column.GetChangeCount(), lChanges + 1);
    }
    // An oversized append is cut to the width rather than refused: seven characters keep the first
    // five.
    CYXColumn column("s", YXDT_STRING, 5);
    ASSERT_EQ(column.AppendValue("abcdefg"), kTableSuccess);
    EXPECT_STREQ(static_cast<char*>(column.GetColumnValue(1)), "abcde");
}

TEST(Column, FixedStringPrependsItsOwnText)
{
    CYXColumn column("s", YXDT_STRING, 10);
    ASSERT_EQ(column.AppendValue("abc"), kTableSuccess);
    const void* pOwn = column.GetColumnValue(1);
    // The source points into the item's own storage; the "abcabc" result shows it is read before
    // the item is overwritten.
    ASSERT_EQ(column.SetColumnValue(1, pOwn, kColumnPrepend), kTableSuccess);
    EXPECT_STREQ(static_cast<char*>(column.GetColumnValue(1)), "abcabc");
    ASSERT_EQ(column.SetColumnValue(1, column.GetColumnValue(1), kColumnAppend), kTableSuccess);
    EXPECT_STREQ(static_cast<char*>(column.GetColumnValue(1)), "abcabc"); // 12 characters would not fit
}

TEST(Column, StringPointerJoinsTexts)
{
    struct
    {
        const char* szStored; // null: no text stored
        long lMode;
        const char* szText;
        const char* szResult;
    } const kCases[] = {
        {"mid", kColumnAppend, "end", "midend"},
        {"mid", kColumnPrepend, "pre", "premid"},
        {"mid", kColumnReplace, "new", "new"},
        {"", kColumnAppend, "only", "only"},
        {nullptr, kColumnPrepend, "only", "only"},
    };
    for (const auto& c : kCases)
    {
        // Rows with a null stored text append a placeholder and then delete it, leaving the item
        // with no text before the write.
        CYXColumn column("p", YXDT_STRING_POINTER, 0);
        ASSERT_EQ(column.AppendValue(c.szStored != nullptr ? c.szStored : "x"), kTableSuccess);
        if (c.szStored == nullptr)
        {
            ASSERT_EQ(column.DeleteValue(1), kTableSuccess);
        }
        EXPECT_EQ(column.SetColumnValue(1, c.szText, c.lMode), kTableSuccess);
        EXPECT_EQ(Text(column, 1), c.szResult);
    }
}

// After a delete the item formats as empty text, and the first raw read stores an empty text,
// counting one change.
TEST(Column, StringPointerWithoutTextReadsAsStoredEmptyText)
{
    CYXColumn column("p", YXDT_STRING_POINTER, 0);
    ASSERT_EQ(column.AppendValue("gone"), kTableSuccess);
    ASSERT_EQ(column.DeleteValue(1), kTableSuccess);
    EXPECT_EQ(Text(column, 1), "");
    const long lChanges = column.GetChangeCount();
    const char* szValue = static_cast<const char*>(column.GetColumnValue(1));
    ASSERT_NE(szValue, nullptr);
    EXPECT_STREQ(szValue, "");
    EXPECT_EQ(column.GetChangeCount(), lChanges + 1);
    // A second read returns the same pointer, so the empty text is created only once.
    EXPECT_EQ(column.GetColumnValue(1), szValue); // stored, not made again
}

// Keys compare against items by the column's rules; unsigned codes compare
// as signed values of their width.
TEST(Column, CompareKeyWithItem)
{
    // Worked example for the 40000 row: read as a signed 16-bit value 40000 is -25536, below 1,
    // hence -1; 4294967295 as a signed 32-bit value is -1. NaN compares equal to everything in
    // both directions.
    struct
    {
        int nType;
        const char* szKey;
        const char* szItem;
        long lExpected;
    } const kCases[] = {
        {8, "40000", "1", -1},
        {5, "200", "1", -1},
        {11, "4294967295", "1", -1},
        {14, "0", "1", -1},
        {6, "-2", "-3", 1},
        {12, "7", "7", 0},
        {15, "1.5", "2.5", -1},
        {16, "nan", "1", 0},
        {16, "1", "nan", 0},
        {16, "-1e300", "1e300", -1},
        {20, "true", "false", 1},
        {22, "01/01/-1", "01/01/05", -1}, // year is signed
        {22, "12/01/05", "01/31/05", 1},  // month before day
        {23, "-1:00:00", "01:00:00", 1},  // hour is unsigned
        {24, "01/01/05 00:00:01", "01/01/05 00:00:00", 1},
        {19, "abc", "abd", -1},
        {19, "b", "abc", 1},
        {21, "same", "same", 0},
        {18, "1", "2", 0},
        {26, "1", "2", 0},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(std::to_string(c.nType) + " " + c.szKey + " vs " + c.szItem);
        CYXColumn column("k", Type(c.nType), 8);
        ASSERT_EQ(column.AppendValue(c.szItem), kTableSuccess);
        // The converted key is heap storage the caller releases with std::free at the end of the
        // row.
        void* pKey = column.ConvertStringToLocalDataType(c.szKey);
        ASSERT_NE(pKey, nullptr);
        EXPECT_EQ(column.CompareValue(static_cast<const void*>(pKey), 1L), c.lExpected);
        // The same pair as two items gives the same sign.
        ASSERT_EQ(column.AppendValue(c.szKey), kTableSuccess);
        EXPECT_EQ(column.CompareValue(2L, 1L), c.lExpected);
        std::free(pKey);
    }
}

TEST(Column, ULongKeyCompareSigned)
{
    CYXColumn column("u", YXDT_UNSIGNED_LONG, 0);
    // Given as raw bytes: ULONG_MAX read as signed is -1, so it sorts below the stored 1.
    const unsigned long ulBig = ULONG_MAX, ulOne = 1;
    ASSERT_EQ(column.AppendValue(static_cast<const void*>(&ulOne)), kTableSuccess);
    EXPECT_EQ(column.CompareValue(static_cast<const void*>(&ulBig), 1L), -1);
}

TEST(Column, AbsentAndNullValuesSortFirst)
{
    CYXColumn column("p", YXDT_STRING_POINTER, 0);
    ASSERT_EQ(column.AppendValue("a"), kTableSuccess);
    ASSERT_EQ(column.AppendValue("b"), kTableSuccess);
    // Item 2 now holds a null text while item 1 keeps "a".
    ASSERT_EQ(column.DeleteValue(2), kTableSuccess); // text freed, pointer null
    EXPECT_EQ(column.CompareValue(static_cast<const void*>("a"), 2L), 1);
    EXPECT_EQ(column.CompareValue(static_cast<const void*>(nullptr), 1L), -1);
    EXPECT_EQ(column.CompareValue(static_cast<const void*>(nullptr), 2L), 0);
    // Item 9 does not exist and sorts like a null value: below any present item and equal to
    // another missing one.
    EXPECT_EQ(column.CompareValue(static_cast<const void*>("a"), 9L), 1); // invalid item
    EXPECT_EQ(column.CompareValue(9L, 1L), -1);
    EXPECT_EQ(column.CompareValue(1L, 9L), 1);
    EXPECT_EQ(column.CompareValue(8L, 9L), 0);
}

TEST(Column, ObjectsCompareByIDWithNullLowest)
{
    // AppendValue takes the address of a CYXObject pointer, while the key form of CompareValue
    // takes the pointer itself.
    CYXLinkedObject first, second;
    CYXObject* pFirst = &first;
    CYXObject* pSecond = &second;
    CYXObject* pNone = nullptr;
    CYXColumn column("o", YXDT_OBJECT, 0);
    ASSERT_EQ(column.AppendValue(static_cast<const void*>(&pFirst)), kTableSuccess);
    ASSERT_EQ(column.AppendValue(static_cast<const void*>(&pNone)), kTableSuccess);
    EXPECT_EQ(column.CompareValue(static_cast<const void*>(pSecond), 1L), 1);
    EXPECT_EQ(column.CompareValue(static_cast<const void*>(pFirst), 1L), 0);
    EXPECT_EQ(column.CompareValue(static_cast<const void*>(nullptr), 1L), -1);
    EXPECT_EQ(column.CompareValue(static_cast<const void*>(pFirst), 2L), 1);
    // The null object in item 2 sorts below the object in item 1.
    EXPECT_EQ(column.CompareValue(2L, 1L), -1);
}

TEST(Column, RangeTests)
{
    // Items hold 4, 5, 7, 10 and 11 against bounds 5 and 10. MaxIn admits only the upper bound (5
    // gives -1, 10 gives 0), MinIn only the lower (5 gives 0, 10 gives 1), BothOut admits neither
    // and BothIn both; item 9 is invalid and gives -1 in every form.
    CYXColumn column("r", YXDT_LONG, 0);
    for (const char* sz : {"4", "5", "7", "10", "11"})
        ASSERT_EQ(column.AppendValue(sz), kTableSuccess);
    const long lLow = 5, lHigh = 10;
    struct
    {
        long lItem;
        long lMaxIn, lMinIn, lBothOut, lBothIn;
    } const kCases[] = {
        {1, -1, -1, -1, -1}, {2, -1, 0, -1, 0}, {3, 0, 0, 0, 0}, {4, 0, 1, 1, 0}, {5, 1, 1, 1, 1}, {9, -1, -1, -1, -1},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.lItem);
        EXPECT_EQ(column.CompareRangeMaxIn(&lLow, &lHigh, c.lItem), c.lMaxIn);
        EXPECT_EQ(column.CompareRangeMinIn(&lLow, &lHigh, c.lItem), c.lMinIn);
        EXPECT_EQ(column.CompareRangeBothOut(&lLow, &lHigh, c.lItem), c.lBothOut);
        EXPECT_EQ(column.CompareRangeBothIn(&lLow, &lHigh, c.lItem), c.lBothIn);
    }
}

// Dates test each field against the same field of both bounds.
TEST(Column, DateRangeTestsFieldByField)
{
    CYXColumn column("d", YXDT_DATE, 0);
    ASSERT_EQ(column.AppendValue("06/15/20"), kTableSuccess);
    void* pLow = column.ConvertStringToLocalDataType("01/20/10");
    void* pHigh = column.ConvertStringToLocalDataType("12/10/30");
    // Against 06/15/20, this upper bound lets day 15 fall inside 1 to 31, so only the day test
    // changes from the earlier pair.
    void* pWide = column.ConvertStringToLocalDataType("12/31/30");
    EXPECT_EQ(column.CompareRangeBothIn(pLow, pHigh, 1), -1); // day 15 is below day 20
    void* pLowDay = column.ConvertStringToLocalDataType("01/01/10");
    EXPECT_EQ(column.CompareRangeBothIn(pLowDay, pHigh, 1), 1); // day 15 is above day 10
    EXPECT_EQ(column.CompareRangeBothIn(pLowDay, pWide, 1), 0);
    // Each converted bound is heap storage freed by the caller.
    std::free(pLow);
    std::free(pHigh);
    std::free(pWide);
    std::free(pLowDay);
}

TEST(Column, TypesWithoutOrderAreAlwaysInsideRanges)
{
    // Even with low and high both 1, where BothOut would otherwise exclude the value, this type
    // reports 0.
    CYXColumn column("n", YXDT_NUMBER, 0);
    const double d = 1.0;
    ASSERT_EQ(column.AppendValue(static_cast<const void*>(&d)), kTableSuccess);
    EXPECT_EQ(column.CompareRangeMaxIn(&d, &d, 1), 0);
    EXPECT_EQ(column.CompareRangeBothOut(&d, &d, 1), 0);
}

TEST(Column, DefaultsAndInflation)
{
    CYXColumn number("n", YXDT_NUMBER, 0);
    // A number column accepts a value-less append and inflation but holds no atoms after either.
    EXPECT_EQ(number.AppendValue(), kTableSuccess);
    EXPECT_EQ(number.GetAtomsInColumn(), 0);
    EXPECT_EQ(number.InflateColumn(4), kTableSuccess);
    EXPECT_EQ(number.GetAtomsInColumn(), 0);

    CYXColumn index("i", YXDT_LONG, 0);
    // Fills items 1 to 3 with their own numbers; passing true writes them in reverse order.
    ASSERT_EQ(index.InflateIndex(3, false), kTableSuccess);
    EXPECT_EQ(Text(index, 1) + Text(index, 2) + Text(index, 3), "123");
    ASSERT_EQ(index.InflateIndex(3, true), kTableSuccess);
    EXPECT_EQ(Text(index, 1) + Text(index, 2) + Text(index, 3), "321");
    EXPECT_EQ(index.GetAtomsInColumn(), 3);
    // Inflating to zero empties the column; inflating to two copies the text "5" into each atom.
    ASSERT_EQ(index.InflateColumn(0, "5"), kTableSuccess);
    EXPECT_EQ(index.GetAtomsInColumn(), 0);
    ASSERT_EQ(index.InflateColumn(2, "5"), kTableSuccess);
    EXPECT_EQ(Text(index, 1) + Text(index, 2), "55");

    CYXColumn texts("t", YXDT_STRING_POINTER, 0);
    ASSERT_EQ(texts.InflateColumn(2, "abc"), kTableSuccess);
    // Inflating again without text replaces the two "abc" atoms with three empty ones.
    ASSERT_EQ(texts.InflateColumn(3), kTableSuccess); // the old texts are freed
    EXPECT_EQ(texts.GetAtomsInColumn(), 3);
    EXPECT_STREQ(static_cast<char*>(texts.GetColumnValue(3)), "");
}

TEST(Column, ChangeCountAndInvalidItems)
{
    CYXColumn column("c", YXDT_LONG, 0);
    const long lValue = 42;
    EXPECT_EQ(column.AppendValue(static_cast<const void*>(&lValue)), kTableSuccess);
    EXPECT_EQ(column.SetColumnValue(1, static_cast<const void*>(&lValue), kColumnReplace), kTableSuccess);
    EXPECT_EQ(column.DeleteValue(1), kTableSuccess);
    // Append, replace and delete each count one change.
    EXPECT_EQ(column.GetChangeCount(), 3);
    // Zero, one past the last item and a negative item are all invalid: writes return
    // kTableBadRow, reads give null or empty text.
    for (long lItem : {0L, 2L, -1L})
    {
        EXPECT_EQ(column.SetColumnValue(lItem, "1", kColumnReplace), kTableBadRow);
        EXPECT_EQ(column.SetColumnValue(lItem, static_cast<const void*>(&lValue), kColumnReplace), kTableBadRow);
        EXPECT_EQ(column.DeleteValue(lItem), kTableBadRow);
        EXPECT_EQ(column.GetColumnValue(lItem), nullptr);
        EXPECT_EQ(Text(column, lItem), "");
    }
    // Rejected calls count no change.
    EXPECT_EQ(column.GetChangeCount(), 3);
}

// Formatted values are cut to the caller's capacity.
TEST(Column, FormattingIsBoundedByCapacity)
{
    CYXColumn text("t", YXDT_STRING, 40);
    ASSERT_EQ(text.AppendValue("hello world"), kTableSuccess);
    CYXColumn real("r", YXDT_REAL, 0);
    const double dHuge = 1e300;
    ASSERT_EQ(real.AppendValue(static_cast<const void*>(&dHuge)), kTableSuccess);

    char sz[16];
    std::memset(sz, 'Z', sizeof sz);
    // Capacity 6 holds five characters and a terminator; sz[6] keeping its 'Z' shows nothing was
    // written past it.
    EXPECT_STREQ(text.GetFormatedColumnValue(1, sz, 6), "hello");
    EXPECT_EQ(sz[6], 'Z');
    EXPECT_STREQ(real.GetFormatedColumnValue(1, sz, 8), "1000000");
    // Worked length: 1e300 in six-decimal fixed form is 301 digits, a point and 6 decimals, 308 in
    // all; capacity 8 kept its first 7 digits.
    EXPECT_EQ(real.GetFormattedLength(1), 308);

    char szJoined[10] = "ab";
    // "ab" in a 10-byte buffer leaves room for 7 more characters plus the terminator, giving
    // "abhello w"; 0 reports success.
    EXPECT_EQ(text.AppendFormattedColumnValue(1, szJoined, sizeof szJoined), 0);
    EXPECT_STREQ(szJoined, "abhello w");
    // Item 2 does not exist, so the call returns 1.
    EXPECT_EQ(text.AppendFormattedColumnValue(2, szJoined, sizeof szJoined), 1);
    EXPECT_EQ(text.GetFormatedColumnValue(1, nullptr, 10), nullptr);
}

TEST(Column, DumpWritesEveryAtomAndRefusesUnsafeNames)
{
    // A fresh temporary directory as the working directory means the final rmdir succeeds only if
    // the test removed every file it wrote.
    char szDir[] = "/tmp/yxcolumnXXXXXX";
    ASSERT_NE(mkdtemp(szDir), nullptr);
    char szOld[4096];
    ASSERT_NE(getcwd(szOld, sizeof szOld), nullptr);
    ASSERT_EQ(chdir(szDir), 0);

    CYXColumn column("Values", YXDT_STRING, 300);
    const std::string strLong(250, 'q');
    ASSERT_EQ(column.AppendValue("one"), kTableSuccess);
    ASSERT_EQ(column.AppendValue(strLong.c_str()), kTableSuccess);
    ASSERT_EQ(column.DeleteValue(1), kTableSuccess); // deleted atoms are listed too
    column.DumpColumn("dump");
    // The header is the lowercased name, ".txt" is added to the given name, and the deleted item 1
    // is still listed with its text.
    EXPECT_EQ(ReadFile("dump.txt"), "values\n1: one\n2: " + strLong + "\n");
    column.DumpColumn(".hidden");
    // A name starting with a dot or holding a slash is refused, and no file is written for it.
    column.DumpColumn("sub/x");
    EXPECT_NE(access(".hidden.txt", F_OK), 0);
    // With no name the dump goes to column_ followed by the object ID.
    column.DumpColumn(nullptr);
    const std::string strDefault = "column_" + std::to_string(column.GetObjectID()) + ".txt";
    EXPECT_EQ(access(strDefault.c_str(), F_OK), 0);

    std::remove("dump.txt");
    std::remove(strDefault.c_str());
    // The old directory is restored before the temporary one is removed, since rmdir fails while
    // the directory is in use as the working directory.
    ASSERT_EQ(chdir(szOld), 0);
    EXPECT_EQ(rmdir(szDir), 0); // nothing else was written
}
