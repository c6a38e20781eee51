#ifndef YXTABLE_H
#define YXTABLE_H

#include <atomic>
#include <cstdarg>

#include "YXColumn.h"

// Name of the row map (slot 0) and of the pseudo-column that answers the
// current index's column.
constexpr char kRowMapName[] = "*ROW_MAP";
constexpr char kIndexColumnName[] = "**INDEX";

constexpr long kTableIndexSlots = 32;
// FindByKey: the index must be brought up to date before it can be searched.
constexpr long kTableIndexStale = -5;
constexpr long kIndexNameSize = 64;

// One place in a named index: the logical row, and the image of its first
// key (CYXColumn::GetItemImage), so that most comparisons in a search decide
// without reaching the row's value.
struct SYXOrderEntry
{
    long lRow;
    unsigned long long ullImage;
};

// The entries of a named index in key order, at row positions 1..count.
// Entries live in blocks of circular buffers, so putting a row anywhere
// moves at most one block's entries and one entry per later block, while a
// position is still reached in constant time. Only the first block is ever
// smaller than a full one, so small tables stay small.
class CYXRowOrder
{
public:
    CYXRowOrder() = default;
    ~CYXRowOrder();
    CYXRowOrder(const CYXRowOrder&) = delete;
    CYXRowOrder& operator=(const CYXRowOrder&) = delete;

    long GetCount() const { return m_lCount; }
    // The entry at a position; {0, 0} outside 1..count.
    const SYXOrderEntry& EntryAt(long lPosition) const
    {
        static const SYXOrderEntry sNone = {0, 0};
        if (lPosition < 1 || lPosition > m_lCount)
            return sNone;
        const long i = lPosition - 1;
        const SBlock& block = m_pBlocks[i >> kBlockShift];
        return block.pEntries[(block.lHead + (i & kBlockMask)) & block.lMask];
    }
    // The logical row at a position; 0 outside 1..count.
    long At(long lPosition) const { return EntryAt(lPosition).lRow; }
    void Set(long lPosition, const SYXOrderEntry& entry);
    // The rows 1..lCount without images; false, with the order empty, when
    // memory runs out.
    bool Fill(long lCount);
    // Puts the entry at the position (1..count + 1), the entries from there on
    // moving one place up; false, unchanged, when memory runs out.
    bool Insert(long lPosition, const SYXOrderEntry& entry);
    void Clear() { m_lCount = 0; }

private:
    static constexpr long kBlockShift = 9;
    static constexpr long kBlockSize = 1L << kBlockShift;
    static constexpr long kBlockMask = kBlockSize - 1;
    static constexpr long kFirstBlockSize = 8;

    struct SBlock
    {
        SYXOrderEntry* pEntries;
        long lHead;  // slot of the block's first entry
        long lMask;  // block size - 1
    };

    long GetCapacity() const;
    bool Reserve(long lCount);
    bool AddBlock(long lSize);
    SYXOrderEntry& Slot(long lPosition);

    SBlock* m_pBlocks = nullptr;
    long m_lBlocks = 0;
    long m_lBlockSlots = 0;
    long m_lCount = 0;
};

// An ordering of a table's rows by one or more key columns. The row map
// (slot 0) keeps its map in the index column; a named index keeps its order
// and makes the index column from it only when the column is asked for.
struct SYXTableIndex
{
    char szName[kIndexNameSize];
    long lKeyCount;
    CYXColumn** ppKeyColumns;
    char* pcDirections;
    CYXColumn* pIndexColumn;
    CYXRowOrder order;
    long lRowCountAtBuild;
    long lChangeCountAtBuild;
    long* plSavedChangeCounts;
    // Rows from this physical row on were added after the last build.
    long lSerialAtBuild;

    SYXTableIndex();
    ~SYXTableIndex();
    SYXTableIndex(const SYXTableIndex&) = delete;
    SYXTableIndex& operator=(const SYXTableIndex&) = delete;
};

// The engine's in-memory table: named, typed columns sharing 1-based rows, a
// row map that orders the rows, a row cursor and up to 31 named indexes.
//
// Row numbers: a row keeps its physical row (the item number in every column)
// for life; its logical row is its place in the row map; a row position is
// its place in the current index's order. Every row argument and result is a
// row position; row 0 means the current row.
//
// Results are the status codes of YXColumn.h (0, -1 no memory, -2 bad row,
// -3 unknown column or index, -4 no matching row) unless a row, count or
// pointer is returned.
//
// A table takes no lock. Row reads and key searches through the current
// index move the cursor and bring a stale index up to date, so they are
// writes. FindByKey is the one read: it searches an up-to-date named index and
// changes nothing, so several threads may search a table at once while no
// thread changes it. Rows added since an index was last used are sorted into
// it one by one (a binary search each); other changes of its keys, deletions
// and insertions rebuild it whole.
class CYXTable : public CYXObject
{
public:
    explicit CYXTable(long lInitialRows = 0);
    ~CYXTable() override;

    // Columns
    long DefineRowMap();
    // Both return the new number of columns, or kTableNoMemory with the table
    // unchanged (a column made here is deleted; one handed in stays the caller's).
    long AppendColumn(const char* szName, EYXDataType eType, long lWidth);
    long AppendColumn(CYXColumn* pColumn);
    CYXColumn* GetColumn(long lColumn);
    // Names match in any case; a prefix up to the first '.' is ignored;
    // "**INDEX" answers the current index's column.
    CYXColumn* GetColumn(const char* szName);
    long GetColumnNumber(const char* szName);
    const char* GetColumnName(long lColumn);
    long GetColumnCount() const { return m_lColumnCount; }
    bool VerifyColumn(long lColumn);
    bool VerifyColumn(const char* szName);
    // A key column of an index is neither extracted (null) nor deleted (-3).
    CYXColumn* ExtractColumn(long lColumn);
    CYXColumn* ExtractColumn(const char* szName);
    long DeleteColumn(long lColumn);
    long DeleteColumn(const char* szName);
    bool InitializeColumn(long lColumn, const char* szText);
    bool InitializeColumn(long lColumn, const void* pValue);
    bool InitializeColumn(const char* szName, const char* szText);
    bool InitializeColumn(const char* szName, const void* pValue);
    long GetTableSize() const;

    // Row cursor
    long ResetCurrentRow();
    long GetFirstRow();
    long GetNextRow();
    long GetPreviousRow();
    long GetLastRow();
    long GetCurrentRow() const { return m_lCurrentRow; }
    void SetCurrentRowByNumber(long lRow);
    long GetRowCount() const { return m_lRowCount; }
    long GetNextSerial() const { return m_lNextSerial; }
    long GetChangeCount() const { return m_lChangeCount; }

    // Rows
    // The new row's physical row, or -1 (nothing added) when a column could
    // not grow.
    long AppendRow();
    long InsertRow(long lPosition);
    long DeleteRowByRowNumber(long lPosition);
    long DeleteRow();
    // Physical row of a row position; 0 for a position outside 1..row count.
    long GetColumnRowNumber(long lPosition);

    // Values by row
    void* GetValueByRowNumber(long lColumn, long lRow);
    void* GetValueByRowNumber(const char* szName, long lRow);
    void* GetValue(long lColumn);
    void* GetValue(const char* szName);
    long SetValueByRowNumber(long lColumn, const char* szText, long lRow);
    long SetValueByRowNumber(long lColumn, const void* pValue, long lRow);
    long SetValueByRowNumber(const char* szName, const char* szText, long lRow);
    long SetValueByRowNumber(const char* szName, const void* pValue, long lRow);
    long SetValue(long lColumn, const char* szText);
    long SetValue(long lColumn, const void* pValue);
    long SetValue(const char* szName, const char* szText);
    long SetValue(const char* szName, const void* pValue);
    // The value's text cut to the capacity; null for a bad row, the buffer
    // untouched for an unknown column.
    char* GetFormattedValueByRowNumber(const char* szName, char* szBuffer, long lCapacity, long lRow);
    char* GetFormattedValueByRowNumber(long lColumn, char* szBuffer, long lCapacity, long lRow);
    char* GetFormattedValue(const char* szName, char* szBuffer, long lCapacity);
    char* GetFormattedValue(long lColumn, char* szBuffer, long lCapacity);
    // Writes "table_<id>_<dump>[_<suffix>].txt" in the working directory; a
    // suffix holding '/' or starting with '.' is refused.
    void DumpTable(const char* szSuffix);

    // Indexes. DefineIndex takes keyCount pairs of column name and direction
    // ('A' ascending, 'D' descending; null counts as 'A').
    long DefineIndex(const char* szName, long lKeyCount, const char* szColumn1, const char* szDirection1, ...);
    long SelectIndex(const char* szName);
    void DeleteIndex(const char* szName);
    void SwitchIndex(long lSlot);
    bool IndexIsStale() const;
    long UpdateIndex();
    // Brings every named index up to date; the current index stays. 0 or -1.
    long UpdateIndexes();
    void SortTable();
    long GetIndexCount() const { return m_lIndexCount; }
    const char* GetCurrentIndexName() const;

    // Key search. Keys are one per key column of the current index: the text
    // for the string types, the object for an object column, the value's
    // address otherwise. The first of the equal rows becomes current.
    long GetRowNumberByKey(const void* const* ppKeys);
    long GetNextEqualRow();
    long GetEqualRowCount(const void* pKey1, ...);
    void SetCurrentRowByKey(const void* pKey1, ...);
    void* GetValueByKey(const char* szColumn, const void* pKey1, ...);
    void* GetValueByKey(long lColumn, const void* pKey1, ...);
    char* GetFormattedValueByKey(const char* szColumn, char* szBuffer, long lCapacity, const void* pKey1, ...);
    char* GetFormattedValueByKey(long lColumn, char* szBuffer, long lCapacity, const void* pKey1, ...);
    long SetValueByKey(const char* szColumn, const char* szText, const void* pKey1, ...);
    long SetValueByKey(const char* szColumn, const void* pValue, const void* pKey1, ...);
    long SetValueByKey(long lColumn, const char* szText, const void* pKey1, ...);
    long SetValueByKey(long lColumn, const void* pValue, const void* pKey1, ...);
    long DeleteRowByKey(const void* pKey1, ...);
    // The same search in the named index, changing nothing in the table: the
    // row position of the first equal row, its physical row in plPhysicalRow
    // and the rows compared in plProbes (either may be null); -4 when no row
    // matches, -3 for an unknown index, kTableIndexStale when the index must
    // first be brought up to date.
    long FindByKey(const char* szIndex, const void* const* ppKeys, long* plPhysicalRow, long* plProbes) const;

    // Most rows a key search may probe for a table of lRows rows.
    static long GetStepLimit(long lRows);
    // Rows compared by the binary chop of the last key search (the walk back
    // over equal rows not included).
    long GetLastSearchProbes() const { return m_lLastSearchProbes; }

    static std::atomic<long> sm_lDumpID;

private:
    CYXColumn* FindColumn(const char* szName, bool bAllowIndexColumn);
    CYXColumn* IndexColumnOf(SYXTableIndex* pIndex);
    bool LinkColumn(CYXColumn* pColumn);
    bool IsKeyColumn(const CYXColumn* pColumn) const;
    long FillColumnsTo(long lPhysicalRow);
    bool EnsureRowMapAtom(long lLogicalRow);
    long PhysicalRowOf(long lRow);
    long RefreshIndex();
    bool IsStale(const SYXTableIndex* pIndex) const;
    bool KeysUnchanged(const SYXTableIndex* pIndex) const;
    long Update(SYXTableIndex* pIndex);
    bool AddNewRows(SYXTableIndex* pIndex);
    void MarkBuilt(SYXTableIndex* pIndex);
    void ForgetBuilds();
    void NoteKeyWrite(const CYXColumn* pColumn, long lPhysical, long lChangeBefore);
    long SearchKeys(const void* pKey1, va_list ap);
    long Chop(const SYXTableIndex* pIndex, const void* const* ppKeys, long* plProbes) const;
    long CompareKeysAt(const SYXTableIndex* pIndex, const void* const* ppKeys, unsigned long long ullKeyImage,
                       long lPosition, long* plKey) const;
    SYXOrderEntry EntryOf(const SYXTableIndex* pIndex, long lLogical) const;
    bool SortsAfter(const SYXTableIndex* pIndex, const SYXOrderEntry& a, const SYXOrderEntry& b) const;
    SYXOrderEntry OrderAt(const SYXTableIndex* pIndex, long lPosition) const;
    void SetOrderAt(SYXTableIndex* pIndex, long lPosition, const SYXOrderEntry& entry);
    void InsertionPass(SYXTableIndex* pIndex, long lGap);
    long PhysicalAt(const SYXTableIndex* pIndex, long lPosition) const;
    long PhysicalOfLogical(long lLogical) const;
    long FindIndexSlot(const char* szName) const;
    long DefineIndexList(const char* szName, long lKeyCount, const char* const* aszColumns,
                         const char* const* aszDirections);
    long BuildIndexRecord(SYXTableIndex* pIndex, const char* const* aszColumns, const char* const* aszDirections);
    long WriteAt(CYXColumn* pColumn, const char* szText, long lRow);
    long WriteAt(CYXColumn* pColumn, const void* pValue, long lRow);
    char* FormatAt(CYXColumn* pColumn, char* szBuffer, long lCapacity, long lRow);

    CYXColumn* m_pFirstColumn;
    CYXColumn* m_pLastColumn;
    CYXColumn* m_pCursorColumn;
    long m_lColumnCount;
    long m_lCursorColumnIndex;
    long m_lLastColumnIndex;
    long m_lInitialRows;
    long m_lRowCount;
    long m_lCurrentRow;
    long m_lNextSerial;
    long m_lChangeCount;
    SYXTableIndex* m_apIndexes[kTableIndexSlots];
    long m_lIndexCount;
    long m_lCurrentSlot;
    SYXTableIndex* m_pRowMap;
    // The record of the current slot.
    SYXTableIndex* m_pCurrent;

    long m_lLastSearchProbes;
};

#endif
