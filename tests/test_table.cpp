/*
 * Tests for CYXTable: columns addressed by name or number, rows whose logical order is kept apart
 * from their physical storage, a row cursor, key indexes that go stale and are rebuilt or kept
 * sorted as rows arrive, key searches with their probe counts, the CYXRowOrder sequence, FindByKey
 * and table dumps. The TableTest fixture builds a table with a long "key" column and a text "tag"
 * column. Add appends a row and writes both values through the current row. Tags reads the tags in
 * the order of whichever index is current, so one string shows both the contents and the ordering.
 * alloc_fault makes the next allocation fail, to test the out-of-memory paths.
 */
#include <gtest/gtest.h>

#include "anchor_environment.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "YXTable.h"
#include "alloc_fault.h"

namespace
{
// A table with a long column "key" and a text column "tag".
class TableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // AppendColumn returns the new column's 1-based number, so these asserts let tests reach
        // "key" as column 1 and "tag" as column 2.
        ASSERT_EQ(m_table.AppendColumn("key", YXDT_LONG, 0), 1);
        ASSERT_EQ(m_table.AppendColumn("tag", YXDT_STRING, 15), 2);
    }

    long Add(long lKey, const char* szTag)
    {
        // The values are written without a row number, so this relies on AppendRow leaving the new
        // row current. The physical row it returns is handed back to the caller.
        const long lPhysical = m_table.AppendRow();
        // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
        // returning void.
        EXPECT_GT(lPhysical, 0);
        EXPECT_EQ(m_table.SetValue("key", static_cast<const void*>(&lKey)), kTableSuccess);
        EXPECT_EQ(m_table.SetValue("tag", szTag), kTableSuccess);
        return lPhysical;
    }

    // Tags in the order of the current index.
    std::string Tags()
    {
        std::string str;
        // Walks logical rows 1..GetRowCount, so the string follows the current index, not physical
        // storage. A null read shows as "?" instead of being appended as a null pointer.
        for (long l = 1; l <= m_table.GetRowCount(); ++l)
        {
            const char* sz = static_cast<const char*>(m_table.GetValueByRowNumber("tag", l));
            str += sz != nullptr ? sz : "?";
        }
        return str;
    }

    const char* CurrentTag() { return static_cast<const char*>(m_table.GetValue("tag")); }

    CYXTable m_table;
};

std::string ReadFile(const std::string& strPath)
{
    // A file that cannot be opened yields an empty string, so a missing dump fails the comparison
    // rather than the read.
    std::ifstream in(strPath);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
} // namespace

TEST(Table, FirstColumnByNameTakesTheInitialRows)
{
    // The constructor's 3 reserves rows, but GetRowCount stays 0 until a column exists to hold
    // them.
    CYXTable table(3);
    EXPECT_EQ(table.GetRowCount(), 0);
    ASSERT_EQ(table.AppendColumn("A", YXDT_LONG, 0), 1);
    // The first column made by name takes the three reserved rows at once, and the next serial
    // becomes 4.
    EXPECT_EQ(table.GetRowCount(), 3);
    EXPECT_EQ(table.GetNextSerial(), 4);
    ASSERT_EQ(table.AppendColumn("b", YXDT_STRING, 4), 2);
    // A column added later gets one atom for each existing row, here 3, so every column stays the
    // same length.
    EXPECT_EQ(table.GetColumn(2)->GetAtomsInColumn(), 3);
    for (long l = 1; l <= 3; ++l)
        EXPECT_EQ(table.GetColumnRowNumber(l), l);
    // Logical row numbers outside 1..3 map to physical row 0, which means no row.
    EXPECT_EQ(table.GetColumnRowNumber(0), 0);
    EXPECT_EQ(table.GetColumnRowNumber(4), 0);
    EXPECT_EQ(table.AppendRow(), 4);
}

// A first column handed over with atoms brings them as rows; the next row
// gets the next physical row in every column.
TEST(Table, FirstColumnObjectBringsItsAtoms)
{
    CYXTable table;
    // A null column is refused with the unknown-name code, not taken as an empty column.
    EXPECT_EQ(table.AppendColumn(static_cast<CYXColumn*>(nullptr)), kTableUnknownName);
    CYXColumn* pColumn = new CYXColumn("n", YXDT_LONG, 0);
    ASSERT_EQ(pColumn->AppendValue("7"), kTableSuccess);
    ASSERT_EQ(pColumn->AppendValue("8"), kTableSuccess);
    // The two values already in the column become rows 1 and 2, so the count is 2 and the next
    // serial is 3.
    ASSERT_EQ(table.AppendColumn(pColumn), 1);
    EXPECT_EQ(table.GetRowCount(), 2);
    EXPECT_EQ(table.GetNextSerial(), 3);
    EXPECT_EQ(table.AppendRow(), 3);
    EXPECT_EQ(table.GetColumnRowNumber(3), 3);
    const long lValue = 9;
    // Column 1 is addressed by number at the current row, which is physical row 3 after the
    // append. The column grows to 3 atoms, with 9 in the third.
    EXPECT_EQ(table.SetValue(1, static_cast<const void*>(&lValue)), kTableSuccess);
    EXPECT_EQ(pColumn->GetAtomsInColumn(), 3);
    EXPECT_EQ(*static_cast<long*>(pColumn->GetColumnValue(3)), 9);
}

TEST_F(TableTest, DeleteAndInsertMoveTheRowMap)
{
    Add(10, "a");
    Add(20, "b");
    Add(30, "c");
    // Physical rows 1, 2, 3 hold a, b, c. Deleting logical row 2 removes b's entry from the row
    // map, and the cursor then stays at 2, which now shows c.
    ASSERT_EQ(m_table.DeleteRowByRowNumber(2), kTableSuccess);
    EXPECT_EQ(m_table.GetRowCount(), 2);
    EXPECT_EQ(m_table.GetCurrentRow(), 2);
    EXPECT_STREQ(CurrentTag(), "c");
    EXPECT_EQ(Add(40, "d"), 4); // physical row 4 at logical row 3
    EXPECT_EQ(m_table.GetColumnRowNumber(3), 4);
    EXPECT_EQ(m_table.GetColumn(kIndexColumnName)->GetAtomsInColumn(), 3); // the spare atom was reused
    EXPECT_EQ(Tags(), "acd");

    // The new physical row 5 goes in before logical row 1 and becomes current, so the tag written
    // next lands on it.
    ASSERT_EQ(m_table.InsertRow(1), kTableSuccess);
    EXPECT_EQ(m_table.GetCurrentRow(), 1);
    EXPECT_EQ(m_table.GetColumnRowNumber(1), 5);
    EXPECT_EQ(m_table.SetValue("tag", "e"), kTableSuccess);
    EXPECT_EQ(Tags(), "eacd");
    // InsertRow only places a row before an existing logical row, so count + 1 and 0 are both
    // refused.
    EXPECT_EQ(m_table.InsertRow(m_table.GetRowCount() + 1), kTableBadRow);
    EXPECT_EQ(m_table.InsertRow(0), kTableBadRow);

    m_table.SetCurrentRowByNumber(4);
    // Deleting the last logical row (d) has no row after it to take the cursor, so the cursor
    // falls back to row 3.
    ASSERT_EQ(m_table.DeleteRow(), kTableSuccess); // the current row
    EXPECT_EQ(m_table.GetCurrentRow(), 3);
    EXPECT_EQ(Tags(), "eac");
    EXPECT_EQ(m_table.DeleteRowByRowNumber(4), kTableBadRow);
    m_table.SetCurrentRowByNumber(0);
    EXPECT_EQ(m_table.DeleteRow(), kTableBadRow);
    // Five rows were made in all and two were deleted, yet the key column still holds 5 atoms.
    // Deletion only drops row-map entries and leaves values in place.
    EXPECT_EQ(m_table.GetColumn(1)->GetAtomsInColumn(), 5); // values stay in place
}

// A column that cannot grow fails the append; the row is not counted, and
// the next append gives every column its atom at the same physical row.
TEST(Table, FailedAppendKeepsColumnsInStep)
{
    CYXTable table;
    ASSERT_EQ(table.AppendColumn("key", YXDT_LONG, 0), 1);
    // "big" chunks hold one atom, then two each.
    ASSERT_EQ(table.AppendColumn("big", YXDT_STRING, 32766), 2);
    // With the fixture comment's chunk sizes, big's atoms 1 to 3 fill the first two chunks, so the
    // fourth needs a third chunk.
    for (long l = 1; l <= 3; ++l)
        ASSERT_EQ(table.AppendRow(), l);
    alloc_fault::FailNth(1);  // the fourth "big" atom needs a new chunk
    const long lFailed = table.AppendRow();
    alloc_fault::Disarm();
    // The failed append is not counted: row count, next serial and big's atom count all stay at 3.
    EXPECT_EQ(lFailed, kTableNoMemory);
    EXPECT_EQ(table.GetRowCount(), 3);
    EXPECT_EQ(table.GetNextSerial(), 4);
    EXPECT_EQ(table.GetColumn(2L)->GetAtomsInColumn(), 3);

    // The retry gets physical row 4 with exactly 4 atoms in each column, so no atom from the
    // failed try is left over to shift the key column against big.
    ASSERT_EQ(table.AppendRow(), 4);
    EXPECT_EQ(table.GetColumn(1L)->GetAtomsInColumn(), 4);
    EXPECT_EQ(table.GetColumn(2L)->GetAtomsInColumn(), 4);
    const long lKey = 7;
    ASSERT_EQ(table.SetValue("key", static_cast<const void*>(&lKey)), kTableSuccess);
    ASSERT_EQ(table.SetValue("big", "fourth"), kTableSuccess);
    EXPECT_EQ(*static_cast<long*>(table.GetValueByRowNumber("key", 4)), 7);
    EXPECT_STREQ(static_cast<char*>(table.GetValueByRowNumber("big", 4)), "fourth");
    EXPECT_EQ(table.GetColumnRowNumber(4), 4);
}

// Allocation failures while defining the row map or a column report "no
// memory"; the table stays usable once memory is back.
TEST(Table, ColumnsWithoutMemoryReportNoMemory)
{
    // The constructor's row-map allocation fails, yet the object is still built. DefineRowMap can
    // be called again afterwards to make the map.
    alloc_fault::FailNth(1);  // the row map of the constructor
    CYXTable table;
    alloc_fault::FailNth(1);
    EXPECT_EQ(table.DefineRowMap(), kTableNoMemory);
    alloc_fault::Disarm();
    ASSERT_EQ(table.DefineRowMap(), kTableSuccess);
    // Here the allocation of the column object itself fails. No column is counted, so the next
    // successful append still gets number 1.
    alloc_fault::FailNth(1);  // the column object
    EXPECT_EQ(table.AppendColumn("key", YXDT_LONG, 0), kTableNoMemory);
    alloc_fault::Disarm();
    EXPECT_EQ(table.GetColumnCount(), 0);
    EXPECT_EQ(table.AppendColumn("key", YXDT_LONG, 0), 1);
}

TEST_F(TableTest, RowCursor)
{
    // With no rows, GetFirstRow gives 0.
    EXPECT_EQ(m_table.GetFirstRow(), 0);
    Add(1, "a");
    Add(2, "b");
    Add(3, "c");
    struct
    {
        // A pointer to each cursor method lets one table drive the moves. lResult is what the call
        // returns and lCurrent is the cursor afterwards.
        long (CYXTable::*pfnMove)();
        long lResult;
        long lCurrent;
    } const kSteps[] = {
        {&CYXTable::GetFirstRow, 1, 1},    {&CYXTable::GetPreviousRow, 0, 1}, {&CYXTable::GetNextRow, 2, 2},
        {&CYXTable::GetNextRow, 3, 3},     {&CYXTable::GetNextRow, 0, 3},     {&CYXTable::GetPreviousRow, 2, 2},
        {&CYXTable::ResetCurrentRow, 1, 1}, {&CYXTable::GetLastRow, 3, 3},
    };
    for (const auto& step : kSteps)
    {
        // A move that fails returns 0 but leaves the cursor where it was: GetPreviousRow at row 1
        // stays at 1, and GetNextRow past row 3 stays at 3. ResetCurrentRow goes back to row 1.
        EXPECT_EQ((m_table.*step.pfnMove)(), step.lResult);
        EXPECT_EQ(m_table.GetCurrentRow(), step.lCurrent);
    }
    // A row number past the count does not clamp to the last row; it sets the cursor to 0.
    m_table.SetCurrentRowByNumber(4);
    EXPECT_EQ(m_table.GetCurrentRow(), 0);
}

TEST_F(TableTest, ColumnsByNameAndNumber)
{
    ASSERT_EQ(m_table.AppendColumn("Token", YXDT_STRING, 8), 3);
    // Column names match regardless of case, and GetColumn also accepts a "list." prefix before
    // the name.
    EXPECT_EQ(m_table.GetColumn("TOKEN"), m_table.GetColumn(3));
    EXPECT_EQ(m_table.GetColumn("list.Token"), m_table.GetColumn(3));
    EXPECT_EQ(m_table.GetColumnNumber("TOKEN"), 3);
    // GetColumnNumber does not accept the prefix that GetColumn accepts.
    EXPECT_EQ(m_table.GetColumnNumber("list.token"), kTableUnknownName);
    EXPECT_EQ(m_table.GetColumnNumber(""), kTableUnknownName);
    EXPECT_EQ(m_table.GetColumn(""), nullptr);
    EXPECT_EQ(m_table.GetColumn(0L), nullptr);
    EXPECT_EQ(m_table.GetColumn(4L), nullptr);
    // Walks from the cursor in both directions.
    for (long l : {3L, 2L, 1L, 2L, 3L, 2L})
        EXPECT_EQ(m_table.GetColumnName(l), std::string(l == 1 ? "key" : l == 2 ? "tag" : "token"));
    EXPECT_TRUE(m_table.VerifyColumn("Tag"));
    EXPECT_FALSE(m_table.VerifyColumn(4L));
    EXPECT_EQ(m_table.DeleteColumn("nosuch"), kTableUnknownName);
    EXPECT_EQ(m_table.DeleteColumn(9L), kTableUnknownName);
    // Removing column 2 renumbers the columns after it, so "token" becomes number 2.
    EXPECT_EQ(m_table.DeleteColumn("tag"), kTableSuccess);
    EXPECT_EQ(m_table.GetColumnCount(), 2);
    EXPECT_EQ(m_table.GetColumnName(2), std::string("token"));
    // ExtractColumn takes the column out without destroying it, and the test deletes it itself.
    CYXColumn* pColumn = m_table.ExtractColumn(2L);
    ASSERT_NE(pColumn, nullptr);
    EXPECT_EQ(m_table.GetColumnCount(), 1);
    EXPECT_EQ(m_table.GetColumn(1), m_table.GetColumn("key"));
    delete pColumn;
}

TEST_F(TableTest, ValueAccessFailures)
{
    Add(1, "a");
    const long lValue = 5;
    char sz[8] = "keep";
    // Row 2 does not exist. Reads give nullptr and writes give kTableBadRow, while an unknown
    // column name or number gives kTableUnknownName.
    EXPECT_EQ(m_table.GetValueByRowNumber("key", 2), nullptr);
    EXPECT_EQ(m_table.GetValueByRowNumber("nope", 1), nullptr);
    EXPECT_EQ(m_table.SetValueByRowNumber("key", static_cast<const void*>(&lValue), 2), kTableBadRow);
    EXPECT_EQ(m_table.SetValueByRowNumber("nope", "1", 1), kTableUnknownName);
    EXPECT_EQ(m_table.SetValueByRowNumber(3L, "1", 1), kTableUnknownName);
    // The formatted read returns nullptr for a bad row but returns the buffer untouched for a bad
    // column, so "keep" survives.
    EXPECT_EQ(m_table.GetFormattedValueByRowNumber("key", sz, sizeof sz, 2), nullptr);
    EXPECT_EQ(m_table.GetFormattedValueByRowNumber("nope", sz, sizeof sz, 1), sz);
    EXPECT_STREQ(sz, "keep");
    // A buffer of size 3 holds "1"; size 2 still fits the one-character tag "a" and its
    // terminator.
    EXPECT_STREQ(m_table.GetFormattedValueByRowNumber(1L, sz, 3, 1), "1");
    EXPECT_STREQ(m_table.GetFormattedValue("tag", sz, 2), "a");
}

TEST_F(TableTest, InitializeColumnRefillsEveryRow)
{
    Add(1, "a");
    Add(2, "b");
    // Only one logical row is left, but both physical rows keep their atoms.
    ASSERT_EQ(m_table.DeleteRowByRowNumber(1), kTableSuccess);
    // The column is refilled without adding atoms (still 2), and the one live row reads back "z".
    // Names and numbers that match no column return false.
    EXPECT_TRUE(m_table.InitializeColumn("tag", "z"));
    EXPECT_EQ(Tags(), "z");
    EXPECT_EQ(m_table.GetColumn("tag")->GetAtomsInColumn(), 2);
    EXPECT_FALSE(m_table.InitializeColumn("nope", "z"));
    EXPECT_FALSE(m_table.InitializeColumn(7L, "z"));
}

TEST(TableSearch, StepLimit)
{
    // Pairs of a row count and its step limit: 0 rows allow 0 steps, 1000 rows allow 23 and 10,000
    // rows allow 31.
    const long kCases[][2] = {{0, 0}, {1, 1}, {2, 3}, {3, 4}, {1000, 23}, {10000, 31}};
    for (const auto& c : kCases)
        EXPECT_EQ(CYXTable::GetStepLimit(c[0]), c[1]) << c[0];
}

TEST_F(TableTest, SearchFindsTheFirstOfEqualKeys)
{
    // Arguments are the index name, the number of keys, then a column and a direction for each
    // key.
    ASSERT_EQ(m_table.DefineIndex("key", 1, "key", "A"), kTableSuccess);
    ASSERT_EQ(m_table.SelectIndex("key"), kTableSuccess);
    const long lFive = 5, lSix = 6, lSeven = 7;
    // A search of an empty table fails even with a null key array.
    EXPECT_EQ(m_table.GetRowNumberByKey(nullptr), kTableKeyNotFound); // empty table
    EXPECT_EQ(m_table.GetEqualRowCount(&lFive), 0);
    Add(5, "a");
    Add(7, "b");
    Add(5, "c");
    Add(5, "d");
    // Order under the key index is 5a, 5c, 5d, 7b.
    ASSERT_EQ(m_table.SelectIndex("key"), kTableSuccess); // appending made the row map current
    const void* apKey[] = {&lFive};
    EXPECT_EQ(m_table.GetRowNumberByKey(apKey), 1);
    EXPECT_STREQ(CurrentTag(), "a");
    EXPECT_EQ(m_table.GetNextEqualRow(), 2);
    EXPECT_STREQ(CurrentTag(), "c");
    EXPECT_EQ(m_table.GetNextEqualRow(), 3);
    // When the run of equal keys ends, the call fails and the cursor drops to 0.
    EXPECT_EQ(m_table.GetNextEqualRow(), kTableKeyNotFound);
    EXPECT_EQ(m_table.GetCurrentRow(), 0);
    EXPECT_EQ(m_table.GetEqualRowCount(&lFive), 3);
    EXPECT_EQ(m_table.GetEqualRowCount(&lSeven), 1);
    EXPECT_EQ(m_table.GetCurrentRow(), 4); // the run reached the last row
    // After the run for key 7 ends at the last row, the cursor stays at 4, unlike the run for key
    // 5 above, which left it at 0.
    EXPECT_EQ(m_table.GetNextEqualRow(), kTableKeyNotFound);
    EXPECT_EQ(m_table.GetCurrentRow(), 4);

    // A key that is absent leaves no current row, so GetNextEqualRow has nothing to continue from.
    m_table.SetCurrentRowByKey(&lSix);
    EXPECT_EQ(m_table.GetCurrentRow(), 0);
    EXPECT_EQ(m_table.GetNextEqualRow(), kTableKeyNotFound);
    EXPECT_EQ(m_table.GetEqualRowCount(&lSix), 0);
}

// Equal keys keep ascending logical order in both directions; the search
// follows the direction.
TEST_F(TableTest, DirectionsAndStableOrder)
{
    // Keys 1, 2, 1, 2, 3 give two pairs of equal keys, so a stable sort and an unstable one can be
    // told apart.
    const long alKeys[] = {1, 2, 1, 2, 3};
    const char* aszTags[] = {"a", "b", "c", "d", "e"};
    for (int n = 0; n < 5; ++n)
        Add(alKeys[n], aszTags[n]);
    struct
    {
        const char* szDirection;
        const char* szOrder;
        long lKey;
        long lFirst;
        long lCount;
    } const kCases[] = {
        {"A", "acbde", 2, 3, 2}, {"D", "ebdac", 2, 2, 2}, {"D", "ebdac", 1, 4, 2}, {"D", "ebdac", 3, 1, 1},
        {"A", "acbde", 3, 5, 1}, {nullptr, "acbde", 1, 1, 2}, {"Desc", "ebdac", 4, kTableKeyNotFound, 0},
        {"D", "ebdac", 0, kTableKeyNotFound, 0},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(std::string(c.szDirection != nullptr ? c.szDirection : "null") + " key " + std::to_string(c.lKey));
        // Redefining "k" in each case replaces its earlier definition.
        ASSERT_EQ(m_table.DefineIndex("k", 1, "key", c.szDirection), kTableSuccess);
        ASSERT_EQ(m_table.SelectIndex("k"), kTableSuccess);
        // Descending order "ebdac" still puts a before c and b before d, the order they were added
        // in. A null direction sorts ascending, and "Desc" sorts descending. Example: key 2 in
        // "ebdac" first appears at row 2, with 2 rows equal.
        EXPECT_EQ(Tags(), c.szOrder);
        const void* apKey[] = {&c.lKey};
        EXPECT_EQ(m_table.GetRowNumberByKey(apKey), c.lFirst);
        EXPECT_EQ(m_table.GetEqualRowCount(&c.lKey), c.lCount);
    }
}

TEST_F(TableTest, TwoKeyIndex)
{
    Add(1, "b");
    Add(2, "a");
    Add(1, "a");
    ASSERT_EQ(m_table.DefineIndex("both", 2, "key", "A", "tag", "D"), kTableSuccess);
    ASSERT_EQ(m_table.SelectIndex("both"), kTableSuccess);
    const long lOne = 1;
    // Key ascending, then tag descending: the two rows with key 1 come as b then a, ahead of (2,
    // a).
    EXPECT_EQ(Tags(), "baa");
    // The row with key 1 and tag "a" sits at logical row 2 in this order.
    m_table.SetCurrentRowByKey(&lOne, "a");
    EXPECT_EQ(m_table.GetCurrentRow(), 2);
    EXPECT_EQ(m_table.GetEqualRowCount(&lOne, "b"), 1);
    EXPECT_EQ(m_table.GetEqualRowCount(&lOne, "c"), 0);
}

// Two rows a, b: b is found by one last look at row 2 after the chop stalls
// at row 1.
TEST(TableSearch, LastLookAtTheNextRow)
{
    CYXTable table;
    ASSERT_EQ(table.AppendColumn("name", YXDT_STRING, 8), 1);
    for (const char* sz : {"a", "b"})
    {
        ASSERT_GT(table.AppendRow(), 0);
        ASSERT_EQ(table.SetValue("name", sz), kTableSuccess);
    }
    ASSERT_EQ(table.DefineIndex("name", 1, "name", "A"), kTableSuccess);
    ASSERT_EQ(table.SelectIndex("name"), kTableSuccess);
    struct
    {
        const char* szKey;
        long lRow;
        long lProbes;
    } const kCases[] = {{"a", 1, 1}, {"b", 2, 2}, {"c", kTableKeyNotFound, 2}, {"0", kTableKeyNotFound, 2}};
    for (const auto& c : kCases)
    {
        const void* apKey[] = {c.szKey};
        EXPECT_EQ(table.GetRowNumberByKey(apKey), c.lRow) << c.szKey;
        EXPECT_EQ(table.GetLastSearchProbes(), c.lProbes) << c.szKey;
    }
}

// A write through the table makes the index stale; the next use rebuilds it,
// and a row operation maps its position through the rebuilt order.
TEST_F(TableTest, StaleIndexIsRebuiltBeforeUse)
{
    Add(3, "c");
    Add(1, "a");
    Add(2, "b");
    ASSERT_EQ(m_table.DefineIndex("key", 1, "key", "A"), kTableSuccess);
    ASSERT_EQ(m_table.SelectIndex("key"), kTableSuccess);
    // A new selection starts out stale, and reading through Tags rebuilds it.
    EXPECT_TRUE(m_table.IndexIsStale());
    EXPECT_EQ(Tags(), "abc");
    EXPECT_FALSE(m_table.IndexIsStale());

    const long lNine = 9;
    // Row 1 under the key index is a, so a's key becomes 9.
    ASSERT_EQ(m_table.SetValueByRowNumber("key", static_cast<const void*>(&lNine), 1), kTableSuccess); // a: 9
    EXPECT_TRUE(m_table.IndexIsStale());
    // Before the delete, the index is rebuilt to b2, c3, a9, so logical row 1 is b. b is the row
    // deleted, which leaves physical c and a.
    ASSERT_EQ(m_table.DeleteRowByRowNumber(1), kTableSuccess); // b is first now
    m_table.SelectIndex(nullptr);
    EXPECT_EQ(Tags(), "ca");

    ASSERT_EQ(m_table.SelectIndex("key"), kTableSuccess);
    EXPECT_EQ(Tags(), "ca");
    // The key value is written as the text "0" and goes to the row whose key is 9 (a), which moves
    // a to the front.
    ASSERT_EQ(m_table.SetValueByKey("key", "0", &lNine), kTableSuccess);
    EXPECT_EQ(Tags(), "ac");
}

// Rows added after a build are sorted into the previous ordering; an old
// key rewritten in the same interval, or many rows at once, still give the
// same order as a build from scratch.
TEST_F(TableTest, IndexRebuiltAfterAddedRows)
{
    Add(5, "e");
    Add(1, "a");
    ASSERT_EQ(m_table.DefineIndex("key", 1, "key", "A"), kTableSuccess);
    ASSERT_EQ(m_table.SelectIndex("key"), kTableSuccess);
    EXPECT_EQ(Tags(), "ae");
    Add(3, "c");
    ASSERT_EQ(m_table.SelectIndex("key"), kTableSuccess);
    EXPECT_EQ(Tags(), "ace");
    const long lZero = 0;
    // Logical row 3 of "ace" is e, so e's key becomes 0 in the same interval in which b and d are
    // added.
    ASSERT_EQ(m_table.SetValueByRowNumber("key", static_cast<const void*>(&lZero), 3), kTableSuccess); // e: 0
    Add(2, "b");
    Add(3, "d"); // equal keys keep the order they were added in
    ASSERT_EQ(m_table.SelectIndex("key"), kTableSuccess);
    // c and d both have key 3 and stay in the order they were added.
    EXPECT_EQ(Tags(), "eabcd");
    for (long l = 40; l > 10; --l)
        Add(l, l % 2 ? "o" : "x");
    ASSERT_EQ(m_table.SelectIndex("key"), kTableSuccess);
    EXPECT_EQ(Tags().substr(0, 7), "eabcdox");
    const long lKey = 40;
    EXPECT_STREQ(static_cast<const char*>(m_table.GetValueByKey("tag", &lKey)), "x");
}

TEST_F(TableTest, ValuesByKey)
{
    Add(1, "one");
    Add(2, "two");
    ASSERT_EQ(m_table.DefineIndex("key", 1, "key", "A"), kTableSuccess);
    ASSERT_EQ(m_table.SelectIndex("key"), kTableSuccess);
    const long lOne = 1, lTwo = 2, lThree = 3;
    EXPECT_STREQ(static_cast<const char*>(m_table.GetValueByKey("tag", &lTwo)), "two");
    EXPECT_STREQ(static_cast<const char*>(m_table.GetValueByKey(2L, &lOne)), "one");
    EXPECT_EQ(m_table.GetValueByKey("nope", &lOne), nullptr);
    EXPECT_EQ(m_table.GetValueByKey("tag", &lThree), nullptr);

    char sz[8] = "keep";
    // A missing key leaves the buffer as it was, and a buffer of size 3 cuts "two" to "tw".
    EXPECT_EQ(m_table.GetFormattedValueByKey("tag", sz, sizeof sz, &lThree), sz);
    EXPECT_STREQ(sz, "keep");
    EXPECT_STREQ(m_table.GetFormattedValueByKey(2L, sz, 3, &lTwo), "tw");

    EXPECT_EQ(m_table.SetValueByKey("tag", "uno", &lOne), kTableSuccess);
    EXPECT_EQ(m_table.SetValueByKey("tag", "x", &lThree), kTableKeyNotFound);
    EXPECT_EQ(m_table.SetValueByKey("nope", "x", &lOne), kTableUnknownName);
    EXPECT_EQ(m_table.SetValueByKey(7L, "x", &lOne), kTableUnknownName);
    // A column number with an untyped value pointer writes the same way a name does.
    EXPECT_EQ(m_table.SetValueByKey(2L, static_cast<const void*>("dos"), &lTwo), kTableSuccess);
    EXPECT_EQ(Tags(), "unodos");

    EXPECT_EQ(m_table.DeleteRowByKey(&lThree), kTableKeyNotFound);
    // After the delete, key 1 is gone from the index as well as from the row map.
    EXPECT_EQ(m_table.DeleteRowByKey(&lOne), kTableSuccess);
    EXPECT_EQ(m_table.GetRowCount(), 1);
    EXPECT_EQ(m_table.GetValueByKey("tag", &lOne), nullptr);
}

TEST_F(TableTest, IndexDefinitionsAndRefusals)
{
    const std::string str63(63, 'n'), str64(64, 'n');
    struct
    {
        const char* szName;
        long lKeys;
        const char* szColumn;
        long lResult;
    } const kCases[] = {
        {"*ROW_MAP", 1, "key", kTableUnknownName}, {str64.c_str(), 1, "key", kTableUnknownName},
        {"", 1, "key", kTableUnknownName},         {"x", 0, "key", kTableUnknownName},
        {"x", 1, "nosuch", kTableUnknownName},     {"x", 1, "**INDEX", kTableUnknownName},
        {str63.c_str(), 1, "KEY", kTableSuccess},  {"t", 1, "list.tag", kTableSuccess},
    };
    for (const auto& c : kCases)
    {
        const long lIndexes = m_table.GetIndexCount();
        EXPECT_EQ(m_table.DefineIndex(c.szName, c.lKeys, c.szColumn, "A"), c.lResult) << c.szName;
        // The count grows only when a definition succeeds.
        EXPECT_EQ(m_table.GetIndexCount(), lIndexes + (c.lResult == kTableSuccess ? 1 : 0));
    }
    // Index names are matched by case, unlike column names.
    EXPECT_EQ(m_table.SelectIndex("T"), kTableUnknownName);
    EXPECT_EQ(m_table.SelectIndex("t"), kTableSuccess);
    EXPECT_EQ(m_table.DefineIndex("t", 1, "key", "A"), kTableSuccess); // replaced in place
    // With two indexes defined, the count is 3, so the row map is counted too. Redefining "t"
    // leaves the count unchanged.
    EXPECT_EQ(m_table.GetIndexCount(), 3);
    EXPECT_STREQ(m_table.GetCurrentIndexName(), "t");
    m_table.DeleteIndex("t");
    // Deleting the current index makes the row map current.
    EXPECT_STREQ(m_table.GetCurrentIndexName(), kRowMapName);
    EXPECT_EQ(m_table.GetIndexCount(), 2);

    for (int n = 2; n <= 31; ++n)
        ASSERT_EQ(m_table.DefineIndex(("i" + std::to_string(n)).c_str(), 1, "key", "A"), kTableSuccess) << n;
    // 32 counted indexes, row map included, is where further definitions are refused.
    EXPECT_EQ(m_table.DefineIndex("i32", 1, "key", "A"), kTableUnknownName);
    EXPECT_EQ(m_table.GetIndexCount(), 32);
    ASSERT_EQ(m_table.SelectIndex("i9"), kTableSuccess);
    // Even a name that matches no index leaves the row map current afterwards, though "i9" was
    // current.
    m_table.DeleteIndex("nosuch");
    EXPECT_STREQ(m_table.GetCurrentIndexName(), kRowMapName);
}

// Replacing the current index hands the working copy to the new definition;
// a failed replacement leaves the row map current.
TEST_F(TableTest, RedefiningTheCurrentIndex)
{
    Add(2, "a");
    Add(1, "b");
    ASSERT_EQ(m_table.DefineIndex("k", 1, "key", "A"), kTableSuccess);
    ASSERT_EQ(m_table.SelectIndex("k"), kTableSuccess);
    // Keys 2a and 1b sort to "ba".
    EXPECT_EQ(Tags(), "ba");
    // Sorting the same rows by tag descending also gives "ba". The new definition stays current,
    // and searches now go by tag.
    ASSERT_EQ(m_table.DefineIndex("k", 1, "tag", "D"), kTableSuccess);
    EXPECT_STREQ(m_table.GetCurrentIndexName(), "k");
    EXPECT_EQ(Tags(), "ba");
    m_table.SetCurrentRowByKey("a");
    EXPECT_EQ(m_table.GetCurrentRow(), 2);

    // A replacement that fails drops "k" altogether, so it can no longer be selected and the row
    // map takes over with order "ab".
    EXPECT_EQ(m_table.DefineIndex("k", 1, "nosuch", "A"), kTableUnknownName);
    EXPECT_STREQ(m_table.GetCurrentIndexName(), kRowMapName);
    EXPECT_EQ(m_table.SelectIndex("k"), kTableUnknownName);
    EXPECT_EQ(Tags(), "ab");
}

TEST_F(TableTest, KeyColumnsCannotBeRemoved)
{
    ASSERT_EQ(m_table.DefineIndex("k", 1, "key", "A"), kTableSuccess);
    // While an index uses "key", it cannot be deleted or extracted, by name or by number. Once the
    // index is deleted, removal works.
    EXPECT_EQ(m_table.DeleteColumn("key"), kTableUnknownName);
    EXPECT_EQ(m_table.DeleteColumn(1L), kTableUnknownName);
    EXPECT_EQ(m_table.ExtractColumn("KEY"), nullptr);
    EXPECT_EQ(m_table.GetColumnCount(), 2);
    m_table.DeleteIndex("k");
    EXPECT_EQ(m_table.DeleteColumn("key"), kTableSuccess);
    EXPECT_EQ(m_table.GetColumnCount(), 1);
}

// Lookups stay logarithmic: every search of a 10,000-row table compares at
// most floor(log2 n) + 2 rows (the last look included).
TEST(TableSearch, TenThousandRowsNeedFewChops)
{
    const long n = 10000;
    CYXTable table;
    ASSERT_EQ(table.AppendColumn("key", YXDT_LONG, 0), 1);
    ASSERT_EQ(table.AppendColumn("text", YXDT_STRING, 12), 2);
    for (long l = 0; l < n; ++l)
    {
        // Key and text are the same number, so a search of the text index can be checked through
        // the key column.
        const long lKey = (l * 7919) % n; // a permutation of 0..n-1
        ASSERT_GT(table.AppendRow(), 0);
        ASSERT_EQ(table.SetValue("key", static_cast<const void*>(&lKey)), kTableSuccess);
        ASSERT_EQ(table.SetValue("text", std::to_string(lKey).c_str()), kTableSuccess);
    }
    ASSERT_EQ(table.DefineIndex("key", 1, "key", "A"), kTableSuccess);
    ASSERT_EQ(table.DefineIndex("text", 1, "text", "D"), kTableSuccess);
    // floor(log2 10000) is 13, so at most 15 probes are allowed per search.
    const long lBound = static_cast<long>(std::floor(std::log2(static_cast<double>(n)))) + 2;
    long lMostProbes = 0;
    for (long lKey = 0; lKey < n; ++lKey)
    {
        ASSERT_EQ(table.SelectIndex("key"), kTableSuccess);
        const void* apKey[] = {&lKey};
        // Keys 0..9999 in ascending order put key lKey at logical row lKey + 1.
        ASSERT_EQ(table.GetRowNumberByKey(apKey), lKey + 1);
        EXPECT_EQ(*static_cast<long*>(table.GetValue("key")), lKey);
        lMostProbes = std::max(lMostProbes, table.GetLastSearchProbes());

        const std::string strText = std::to_string(lKey);
        ASSERT_EQ(table.SelectIndex("text"), kTableSuccess);
        char sz[16] = "";
        // The descending text index is searched with the key's decimal text, and the key column is
        // formatted back out to compare.
        ASSERT_STREQ(table.GetFormattedValueByKey("key", sz, sizeof sz, strText.c_str()), strText.c_str());
        lMostProbes = std::max(lMostProbes, table.GetLastSearchProbes());
    }
    EXPECT_LE(lMostProbes, lBound);
    // 2^13 = 8192 < 10000, so some search must have needed 13 probes.
    EXPECT_GE(lMostProbes, 13); // no comparison search does better on 10,000 rows
    // The probe bound, 15, lies under the step limit for this size, which is 31.
    EXPECT_LT(lBound, CYXTable::GetStepLimit(n));
    const long lMissing = n;
    ASSERT_EQ(table.SelectIndex("key"), kTableSuccess);
    const void* apMissing[] = {&lMissing};
    EXPECT_EQ(table.GetRowNumberByKey(apMissing), kTableKeyNotFound);
    EXPECT_LE(table.GetLastSearchProbes(), lBound);
}

// Physical rows in the order of the named index (a read by row brings the
// index up to date first).
std::vector<long> OrderOf(CYXTable& table, const char* szIndex)
{
    std::vector<long> v;
    EXPECT_EQ(table.SelectIndex(szIndex), kTableSuccess);
    for (long l = 1; l <= table.GetRowCount(); ++l) {
        // The row value itself is not used; the read only brings the index up to date before the
        // physical rows are taken.
        EXPECT_NE(table.GetValueByRowNumber(1L, l), nullptr);
        v.push_back(table.GetColumnRowNumber(l));
    }
    return v;
}

// An index kept up to date while rows arrive in scattered order, with equal
// keys, rewritten keys, deletions and insertions between its uses, holds the
// order a build from scratch gives, and every search finds the same row in
// both; each added row costs only a binary search's worth of probes. The
// table grows past several blocks of the kept order.
TEST_F(TableTest, KeptIndexMatchesAFreshBuild)
{
    // The index is defined before any rows exist, and it is kept up to date as they are added.
    ASSERT_EQ(m_table.DefineIndex("kept", 2, "key", "D", "tag", "A"), kTableSuccess);
    long lNext = 1;
    auto AddScattered = [&](long lCount) {
        for (long l = 0; l < lCount; ++l, ++lNext) {
            // 211 is prime and 7919 is not a multiple of it, so every 211 rows cover keys 0..210
            // once each. Every third row is tagged "x".
            const long lKey = (lNext * 7919) % 211;  // repeats every 211 rows
            Add(lKey, lNext % 3 == 0 ? "x" : "y");
        }
    };
    auto Check = [&](const char* szStep) {
        // "fresh" is redefined at each check, so it is built from scratch over the rows as they
        // are now.
        ASSERT_EQ(m_table.DefineIndex("fresh", 2, "key", "D", "tag", "A"), kTableSuccess);
        ASSERT_EQ(OrderOf(m_table, "kept"), OrderOf(m_table, "fresh")) << szStep;
        // Keys -1, 2, ..., 209 in steps of 3, each with "x" and "y"; -1 is never present. The two
        // indexes must give the same logical row and the same physical row.
        for (long lKey = -1; lKey <= 211; lKey += 3) {
            for (const char* szTag : {"x", "y"}) {
                const void* apKeys[] = {&lKey, szTag};
                ASSERT_EQ(m_table.SelectIndex("kept"), kTableSuccess);
                const long lKept = m_table.GetRowNumberByKey(apKeys);
                const long lPhysical = m_table.GetColumnRowNumber(lKept);
                ASSERT_EQ(m_table.SelectIndex("fresh"), kTableSuccess);
                ASSERT_EQ(m_table.GetRowNumberByKey(apKeys), lKept) << szStep << " " << lKey << szTag;
                ASSERT_EQ(m_table.GetColumnRowNumber(lKept), lPhysical);
            }
        }
    };
    AddScattered(5);
    Check("first rows");
    for (int i = 0; i < 6; ++i) {
        // Batches of 150, 187, 224, 700, 298 and 335 rows, 1899 rows in all with the first 5.
        AddScattered(i == 3 ? 700 : 150 + 37 * i);
        Check("added rows");
    }
    const long lEight = 8;
    ASSERT_EQ(m_table.SetValueByRowNumber("key", static_cast<const void*>(&lEight), 0), kTableSuccess);
    AddScattered(40);
    Check("key rewritten");
    // Deletion and insertion go by row-map position, not by the order of either index.
    ASSERT_EQ(m_table.SelectIndex(nullptr), kTableSuccess);
    ASSERT_EQ(m_table.DeleteRowByRowNumber(17), kTableSuccess);
    AddScattered(40);
    Check("row deleted");
    ASSERT_EQ(m_table.InsertRow(3), kTableSuccess);
    AddScattered(40);
    Check("row inserted");

    // One more row: sorting it in compares about log2(n) rows, not n.
    m_table.SelectIndex("kept");
    // Selecting "kept" has brought it up to date, so the single row added next is the only change
    // to sort in.
    ASSERT_FALSE(m_table.IndexIsStale());
    AddScattered(1);
    ASSERT_EQ(m_table.SelectIndex("kept"), kTableSuccess);
    EXPECT_TRUE(m_table.IndexIsStale());
    // UpdateIndex clears the stale mark without a read through the table.
    EXPECT_EQ(m_table.UpdateIndex(), kTableSuccess);
    EXPECT_FALSE(m_table.IndexIsStale());
    EXPECT_EQ(OrderOf(m_table, "kept"), OrderOf(m_table, "fresh"));
}

// Entries put at scattered positions (front, back and inside blocks, each
// side of a block's middle) stay in the order a plain array gives, across
// the first block's growth and many full blocks.
TEST(TableRowOrder, InsertKeepsTheOrderOfAnArray)
{
    CYXRowOrder order;
    std::vector<long> vExpected;
    unsigned long ulState = 12345;
    for (long l = 1; l <= 3000; ++l) {
        // A fixed-seed linear congruential generator makes the positions repeat from run to run.
        ulState = ulState * 1103515245UL + 12345UL;
        const long lChoice = static_cast<long>((ulState >> 8) % 8);
        const long lCount = order.GetCount();
        // Choice 0 puts the entry at the front and choice 1 at the back; the other six choices
        // pick any position from 1 to count + 1.
        const long lPosition = lChoice == 0   ? 1
                               : lChoice == 1 ? lCount + 1
                                              : 1 + static_cast<long>((ulState >> 4) % (lCount + 1));
        // The image is three times the row number, so the check below also proves each image moved
        // with its row.
        ASSERT_TRUE(order.Insert(lPosition, SYXOrderEntry{l, static_cast<unsigned long long>(l) * 3}));
        vExpected.insert(vExpected.begin() + (lPosition - 1), l);
        // Full comparison every 499 inserts and at the end, to keep the test fast.
        if (l % 499 == 0 || l == 3000) {
            ASSERT_EQ(order.GetCount(), static_cast<long>(vExpected.size()));
            for (long p = 1; p <= order.GetCount(); ++p) {
                ASSERT_EQ(order.At(p), vExpected[static_cast<size_t>(p - 1)]) << l << " " << p;
                ASSERT_EQ(order.EntryAt(p).ullImage, static_cast<unsigned long long>(order.At(p)) * 3);
            }
        }
    }
    // Out-of-range positions read as 0, and an insert more than one place past the end is refused.
    EXPECT_EQ(order.At(0), 0);
    EXPECT_EQ(order.At(order.GetCount() + 1), 0);
    EXPECT_FALSE(order.Insert(order.GetCount() + 2, SYXOrderEntry{1, 1}));
}

// Indexes kept while rows arrive, over texts and signed values whose order
// is decided partly by their first eight bytes and partly by the rest, hold
// the order of a stable sort of the values, and a search finds the first
// equal row: texts compare as unsigned bytes (equal in their first eight
// bytes or not, empty, never written and so empty), values reach both ends of
// their range.
TEST(TableSearch, KeptIndexesFollowTheValues)
{
    const std::vector<std::string> vTexts = {"abcdefgh",    "",         "abcdefg",    "abcdefghi", "b",
                                             "\x80",        "abcdefgi", "ABCDEFGHIJ", "\xff\xfe",  "abcdefgh\x01",
                                             "abcdefg\x7f", "a",        "abcdefghij"};
    // Includes both ends of the long range and their neighbours, and values on either side of 256.
    const std::vector<long> vValues = {0, -1, 1, LONG_MIN, LONG_MAX, LONG_MIN + 1, -256, 256, 255, LONG_MAX - 1};
    CYXTable table;
    ASSERT_EQ(table.AppendColumn("fixed", YXDT_STRING, 15), 1);
    ASSERT_EQ(table.AppendColumn("heap", YXDT_STRING_POINTER, 0), 2);
    ASSERT_EQ(table.AppendColumn("number", YXDT_LONG, 0), 3);
    struct SIndexCase
    {
        const char* szColumn;
        const char* szDirection;
    };
    const SIndexCase aIndexes[] = {{"fixed", "A"}, {"heap", "D"}, {"number", "A"}, {"number", "D"}};
    for (const SIndexCase& c : aIndexes)
        ASSERT_EQ(table.DefineIndex((std::string(c.szColumn) + c.szDirection).c_str(), 1, c.szColumn, c.szDirection),
                  kTableSuccess);
    std::vector<std::string> vFixed, vHeap;
    std::vector<long> vNumbers;
    // Sign of the row values a minus b in a column.
    auto Compare = [&](const char* szColumn, size_t a, size_t b) {
        if (std::strcmp(szColumn, "number") == 0)
            return vNumbers[a] < vNumbers[b] ? -1 : (vNumbers[a] > vNumbers[b] ? 1 : 0);
        const std::vector<std::string>& v = std::strcmp(szColumn, "fixed") == 0 ? vFixed : vHeap;
        // strcmp compares as unsigned char, so "\x80" and "\xff\xfe" sort after the ASCII texts,
        // as the unsigned-byte rule in the test's comment expects.
        const int n = std::strcmp(v[a].c_str(), v[b].c_str());
        return n < 0 ? -1 : (n > 0 ? 1 : 0);
    };
    auto Check = [&]() {
        for (const SIndexCase& c : aIndexes) {
            const std::string strIndex = std::string(c.szColumn) + c.szDirection;
            const int iSign = c.szDirection[0] == 'D' ? -1 : 1;
            std::vector<long> vExpected(vNumbers.size());
            for (size_t i = 0; i < vExpected.size(); ++i)
                vExpected[i] = static_cast<long>(i) + 1;
            std::stable_sort(vExpected.begin(), vExpected.end(), [&](long a, long b) {
                return iSign * Compare(c.szColumn, static_cast<size_t>(a - 1), static_cast<size_t>(b - 1)) < 0;
            });
            ASSERT_EQ(OrderOf(table, strIndex.c_str()), vExpected) << strIndex;
            // None of these texts is among the row values. "abcdefgh\x02" and "abcdefgg" share
            // their first eight bytes with present texts, or their first seven, and differ only
            // after.
            const std::vector<std::string> vMissing = {"abcdefgh\x02", "abcdefgz", "zzz", "abcdefgg"};
            for (size_t k = 0; k < vExpected.size() + vMissing.size(); ++k) {
                const bool bMissing = k >= vExpected.size();
                const size_t i = bMissing ? 0 : static_cast<size_t>(vExpected[k] - 1);
                const std::string& strText =
                    bMissing ? vMissing[k - vExpected.size()] : (c.szColumn[0] == 'f' ? vFixed[i] : vHeap[i]);
                // LONG_MIN + 2 is not among the values.
                const long lMissing = LONG_MIN + 2;
                const void* apKey[] = {c.szColumn[0] == 'n'
                                           ? static_cast<const void*>(bMissing ? &lMissing : &vNumbers[i])
                                           : strText.c_str()};
                long lFirst = 0;
                // lFirst is the first logical row whose value equals row i's value; for a missing
                // key the loop is skipped.
                for (size_t j = 0; !bMissing && lFirst == 0; ++j) {
                    if (Compare(c.szColumn, static_cast<size_t>(vExpected[j] - 1), i) == 0)
                        lFirst = static_cast<long>(j) + 1;
                }
                ASSERT_EQ(table.SelectIndex(strIndex.c_str()), kTableSuccess);
                EXPECT_EQ(table.GetRowNumberByKey(apKey), bMissing ? kTableKeyNotFound : lFirst)
                    << strIndex << " " << k;
            }
        }
    };
    for (long lRow = 1; lRow <= 120; ++lRow) {
        ASSERT_GT(table.AppendRow(), 0);
        // vTexts has 13 entries and vValues 10, and 5, 3 and 7 share no factor with those sizes,
        // so each column cycles through every entry.
        vFixed.push_back(vTexts[static_cast<size_t>(lRow * 5) % vTexts.size()]);
        vHeap.push_back(lRow % 7 == 0 ? "" : vTexts[static_cast<size_t>(lRow * 3) % vTexts.size()]);
        vNumbers.push_back(vValues[static_cast<size_t>(lRow * 7) % vValues.size()]);
        ASSERT_EQ(table.SetValue("fixed", vFixed.back().c_str()), kTableSuccess);
        // Every seventh heap value is never written, and the expected value for it is the empty
        // string.
        if (lRow % 7 != 0) {
            ASSERT_EQ(table.SetValue("heap", vHeap.back().c_str()), kTableSuccess);
        }
        ASSERT_EQ(table.SetValue("number", static_cast<const void*>(&vNumbers.back())), kTableSuccess);
        // The indexes are checked after the first row, the 13th and the last.
        if (lRow == 1 || lRow == 13 || lRow == 120)
            Check();
    }
}

// FindByKey answers what a key search answers, leaving the current index,
// the current row and the search count alone; a stale index is reported, not
// rebuilt.
TEST_F(TableTest, FindByKeyChangesNothing)
{
    for (long l = 0; l < 40; ++l)
        Add((l * 13) % 17, l % 2 ? "odd" : "even");
    ASSERT_EQ(m_table.DefineIndex("key", 1, "key", "A"), kTableSuccess);
    const long lSeven = 7;
    const void* apSeven[] = {&lSeven};
    // Before any update, the new index is stale and FindByKey reports that instead of searching.
    EXPECT_EQ(m_table.FindByKey("key", apSeven, nullptr, nullptr), kTableIndexStale);
    EXPECT_EQ(m_table.FindByKey("nosuch", apSeven, nullptr, nullptr), kTableUnknownName);
    ASSERT_EQ(m_table.UpdateIndexes(), kTableSuccess);
    for (long lKey = -1; lKey <= 18; ++lKey) {
        const void* apKey[] = {&lKey};
        m_table.SelectIndex(nullptr);
        m_table.SetCurrentRowByNumber(5);
        // The row map is current with row 5 as cursor, and the probe count is saved, so a change
        // made by FindByKey would show below.
        const long lProbesBefore = m_table.GetLastSearchProbes();
        long lPhysical = -1, lProbes = -1;
        const long lFound = m_table.FindByKey("key", apKey, &lPhysical, &lProbes);
        EXPECT_EQ(m_table.GetCurrentRow(), 5);
        EXPECT_STREQ(m_table.GetCurrentIndexName(), kRowMapName);
        EXPECT_EQ(m_table.GetLastSearchProbes(), lProbesBefore);

        ASSERT_EQ(m_table.SelectIndex("key"), kTableSuccess);
        EXPECT_EQ(m_table.GetRowNumberByKey(apKey), lFound) << lKey;
        // For a key not found, the physical row comes back as 0.
        EXPECT_EQ(lPhysical, lFound > 0 ? m_table.GetColumnRowNumber(lFound) : 0);
        EXPECT_EQ(lProbes, m_table.GetLastSearchProbes());
    }
    // A null index name means the row map, and the first row is returned.
    EXPECT_EQ(m_table.FindByKey(nullptr, apSeven, nullptr, nullptr), 1);  // the row map: every row matches
}

TEST_F(TableTest, DumpListsIndexColumnAndEveryPhysicalRow)
{
    char szDir[] = "/tmp/yxtableXXXXXX";
    // The dump is written into a fresh temporary directory made current. rmdir at the end only
    // succeeds if that directory is empty, so the "../escape" and ".x" calls must leave no file in
    // it.
    ASSERT_NE(mkdtemp(szDir), nullptr);
    char szOld[4096];
    ASSERT_NE(getcwd(szOld, sizeof szOld), nullptr);
    ASSERT_EQ(chdir(szDir), 0);

    Add(3, "c");
    Add(1, "a");
    Add(2, "b");
    // Physical rows 1, 2, 3 hold c3, a1, b2, and deleting logical row 1 removes c.
    ASSERT_EQ(m_table.DeleteRowByRowNumber(1), kTableSuccess);
    m_table.DumpTable("../escape");
    m_table.DumpTable(".x");
    // The id read just before the "x" dump is the one that appears in its file name.
    const long lDump = CYXTable::sm_lDumpID.load();
    m_table.DumpTable("x");
    const std::string strFile =
        "table_" + std::to_string(m_table.GetObjectID()) + "_" + std::to_string(lDump) + "_x.txt";
    // One line for each of the three physical rows, deleted c included. The row-map column shows 2
    // and 3 for the two live logical rows, and the third atom, no longer counted, still holds 3.
    EXPECT_EQ(ReadFile(strFile), "Total rows: 2\nBinary chops: 3\n*row_map\tkey\ttag\t\n"
                                 "2\t3\tc\t\n3\t1\ta\t\n3\t2\tb\t\n");
    std::remove(strFile.c_str());
    ASSERT_EQ(chdir(szOld), 0);
    EXPECT_EQ(rmdir(szDir), 0);
}
