#ifndef YXCOLUMN_H
#define YXCOLUMN_H

#include "YXDatum.h"
#include "YXLinkedObject.h"

class CYXDataSpaceRegion;

// Status codes of the column writers and of every table operation.
constexpr long kTableSuccess = 0;
constexpr long kTableNoMemory = -1;
constexpr long kTableBadRow = -2;
constexpr long kTableUnknownName = -3;
constexpr long kTableKeyNotFound = -4;

// CYXColumn::CompareImages: the images do not decide.
constexpr long kImageUndecided = 2;

// Write modes of SetColumnValue; append and prepend apply to the two string
// types only, every other type is always replaced.
constexpr long kColumnReplace = 0;
constexpr long kColumnAppend = 1;
constexpr long kColumnPrepend = -1;

// One typed column of a table: a growable array of values of one data type,
// kept as atoms of a data-space region and addressed by 1-based item numbers
// (the table's physical rows). The column knows per type how big an atom is,
// how a value is parsed from text and written as text, its default and how two
// values compare.
//
// Raw values and keys are passed by address, except that the two string types
// take the text itself and an object key (type 25) is the object itself; an
// object value to store is passed by address like other values. A column is
// used by one thread at a time.
class CYXColumn : public CYXLinkedObject
{
public:
    CYXColumn();
    CYXColumn(const char* szName, EYXDataType eType, long lWidth);
    ~CYXColumn() override;

    // Stores the lower-cased name, the type and its class; returns the atom
    // size (width matters for type 19 only). A column that already has its
    // region keeps its type: -1 and nothing changes.
    long SetColumnAttributes(const char* szName, EYXDataType eType, long lWidth);

    EYXDataType GetColumnType() const { return m_eType; }
    EYXDataType GetColumnClass() const { return m_eClass; }
    long GetAtomSize() const;
    // False only for a column without storage (default-constructed, or its
    // region could not be made).
    bool HasStorage() const;
    // Advances with every value write, append and deletion; never reset.
    long GetChangeCount() const { return m_lChangeCount; }
    void CountChange() { ++m_lChangeCount; }

    long GetAtomsInColumn() const;
    long GetBytesInColumn() const;
    bool ValidateItem(long lItem) const;

    // The atom's address; null for an invalid item.
    void* GetColumnValueLocation(long lItem) const;
    // The atom's address, or for type 21 the stored text (an empty text is
    // stored first when there is none, which counts a change).
    void* GetColumnValue(long lItem);
    // Copies nothing; kept for callers that ask for a value by copy.
    long GetColumnValue(long lItem, void* pOut);

    // The value's text, cut to the buffer's capacity (terminator included);
    // empty for an invalid item. A null buffer is returned untouched.
    char* GetFormatedColumnValue(long lItem, char* szBuffer, long lCapacity);
    long GetColumnValueString(long lItem, char* szBuffer, long lCapacity);
    // Appends the value's text to the caller's text within its capacity;
    // 1 for an invalid item, otherwise 0.
    long AppendFormattedColumnValue(long lItem, char* szText, long lCapacity);
    // Full length of the value's text, whatever buffer it is later written to.
    long GetFormattedLength(long lItem) const;
    // The value's whole text in a heap buffer (release with free); null when
    // it cannot be allocated.
    char* FormatWhole(long lItem) const;

    // A heap buffer (release with free) holding the value parsed from the
    // text: an atom-sized value, or a copy of the text for the string types.
    // Null when it cannot be allocated.
    void* ConvertStringToLocalDataType(const char* szText) const;

    // Writes a raw value (a null value: the empty text, or zero bytes) or a
    // value parsed from text. Fixed strings that would not fit stay as they
    // are and still count the write. 0, -1 no memory, -2 invalid item.
    long SetColumnValue(long lItem, const void* pValue, long lMode);
    long SetColumnValue(long lItem, const char* szText, long lMode);

    // Each appends one atom and returns 0, or -1 when no atom or heap text
    // could be made (the column is then unchanged). A null value appends
    // the default; types 18, 26 and codes above 25 have no default, so
    // AppendValue() appends nothing for them.
    long AppendValue(const void* pValue);
    long AppendValue(const char* szText);
    long AppendValue();

    // Empty the column and refill it: the longs 1..n (or n..1), or n copies of
    // a value. 0, or -1 when the refill failed part way.
    long InflateIndex(long lCount, bool bDescending);
    long InflateColumn(long lCount, const char* szText);
    long InflateColumn(long lCount, const void* pValue);
    long InflateColumn(long lCount);

    // Marks the atom deleted (type 21 frees its text); the item keeps its
    // number. -2 for an invalid item.
    long DeleteValue(long lItem);

    // Sign (-1, 0, 1) of key minus the item's value; an invalid or absent
    // item is below every key.
    long CompareValue(const void* pKey, long lItem) const;
    // Sign of item1's value minus item2's; absent items sort first.
    long CompareValue(long lItem1, long lItem2) const;

    // Images of a value for quick comparisons (0 for none): where
    // CompareImages decides, it answers what CompareValue answers for the
    // values themselves, without reading them. Texts keep their first eight
    // bytes, signed integers their value; an absent item, an empty text and
    // the other types have none.
    unsigned long long GetItemImage(long lItem) const;
    unsigned long long GetKeyImage(const void* pKey) const;
    // Sign of A minus B, or kImageUndecided when only the values can tell:
    // either image is none, or two equal text images hold eight characters.
    long CompareImages(unsigned long long ullA, unsigned long long ullB) const
    {
        if (ullA == 0 || ullB == 0)
            return kImageUndecided;
        if (ullA != ullB)
            return ullA < ullB ? -1 : 1;
        return m_eClass != YXDT_STRING || (ullA & 0xFF) == 0 ? 0 : kImageUndecided;
    }

    // Range tests: -1 when the item is invalid, absent or below the range,
    // 1 above it, 0 inside. The names say which bounds belong to the range.
    long CompareRangeMaxIn(const void* pLow, const void* pHigh, long lItem) const;
    long CompareRangeMinIn(const void* pLow, const void* pHigh, long lItem) const;
    long CompareRangeBothOut(const void* pLow, const void* pHigh, long lItem) const;
    long CompareRangeBothIn(const void* pLow, const void* pHigh, long lItem) const;

    // Writes "<name>.txt" (or "column_<id>.txt" for null) in the working
    // directory: the column name, then "item: text" per atom. A name holding
    // '/' or starting with '.' is refused.
    void DumpColumn(const char* szName);
    // A caller's part of a dump file name: not empty, no '/', no leading '.'.
    static bool IsSafeDumpName(const char* szName);

private:
    long AppendRaw(const void* pValue);
    long AppendDefault();
    long WriteText(void* pAtom, const char* szText, long lMode);
    long WriteTextPointer(void* pAtom, const char* szText, long lMode);
    long FormatItem(long lItem, char* szBuffer, long lCapacity) const;
    const void* ResolvedValue(long lItem) const;
    bool IsAbsent(long lItem) const;
    long CompareRange(const void* pLow, const void* pHigh, long lItem, bool bLowIn, bool bHighIn) const;
    void Empty();

    EYXDataType m_eType;
    EYXDataType m_eClass;
    CYXDataSpaceRegion* m_pRegion;
    long m_lChangeCount;
};

#endif
