#include "YXColumn.h"

#include "YXAllocation.h"
#include "YXConvert.h"

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>

#include "YXDataSpaceRegion.h"

namespace
{
// How each type reads text, writes text and compares. Integer styles work on
// the atom's width, so one style serves bytes, shorts, ints and longs.
enum EParseStyle : unsigned char
{
    kParseNone,     // the value is zero whatever the text
    kParseChar,     // the first character
    kParseSigned,   // a signed decimal, low bytes kept
    kParseUnsigned, // an unsigned decimal, low bytes kept
    kParseReal,     // a float or double by atom size
    kParseText,     // a copy of the text
    kParseBoolean,  // 'T', 't', 'Y', 'y' or '1' first means true
    kParseFields    // date, time or timestamp fields
};

enum EFormatStyle : unsigned char
{
    kFormatNone,
    kFormatChar,  // "%c" of the signed byte
    kFormatUChar, // "%c" of the unsigned byte
    kFormatSigned,
    kFormatUnsigned,
    kFormatReal,
    kFormatText,
    kFormatTextPointer,
    kFormatBoolean,
    kFormatFields
};

enum ECompareStyle : unsigned char
{
    kCompareNone, // every value equal
    kCompareSigned,
    kCompareReal,
    kCompareText,
    kCompareTextPointer,
    kCompareFields,
    kCompareObject
};

// Date and time atoms are 16-bit fields in layout order; the text lists them in
// the order anOrder gives. The first field is signed where bFirstSigned is set;
// a timestamp ends in a 32-bit field at byte 12 that is compared last.
struct SFieldLayout
{
    int nFields;
    bool bFirstSigned;
    bool bTail;
    const char* szScan;
    const char* szFormat;
    int anOrder[6];
};

const SFieldLayout kDateLayout = {3, true, false, "%2hd/%2hd/%2hd", "%02hd/%02hd/%02hd", {1, 2, 0, 0, 0, 0}};
const SFieldLayout kTimeLayout = {3, false, false, "%2hd:%2hd:%2hd", "%02hd:%02hd:%02hd", {0, 1, 2, 0, 0, 0}};
const SFieldLayout kTimeStampLayout = {6, true, true, "%2hd/%2hd/%2hd %2hd:%2hd:%2hd",
                                       "%02hd/%02hd/%02hd %02hd:%02hd:%02hd", {1, 2, 0, 3, 4, 5}};
constexpr long kTimeStampTailOffset = 12;

struct SColumnTypeRule
{
    long lAtomSize; // 0: from the width (fixed strings)
    EYXDataType eClass;
    EParseStyle eParse;
    EFormatStyle eFormat;
    ECompareStyle eCompare;
    const SFieldLayout* pFields;
    bool bHasDefault; // AppendValue() appends a default atom
};

constexpr long kLongSize = static_cast<long>(sizeof(long));
constexpr long kPointerSize = static_cast<long>(sizeof(void*));

// One row per type code 0..26; every other code behaves like kOtherTypeRule.
const SColumnTypeRule kColumnTypeRules[] = {
    {1, YXDT_NUMBER, kParseChar, kFormatChar, kCompareSigned, nullptr, true},          // 0 char
    {1, YXDT_NUMBER, kParseChar, kFormatChar, kCompareSigned, nullptr, true},          // 1 signed char
    {1, YXDT_NUMBER, kParseChar, kFormatChar, kCompareSigned, nullptr, true},          // 2 unsigned char
    {1, YXDT_NUMBER, kParseSigned, kFormatChar, kCompareSigned, nullptr, true},        // 3 byte
    {1, YXDT_NUMBER, kParseSigned, kFormatChar, kCompareSigned, nullptr, true},        // 4 signed byte
    {1, YXDT_NUMBER, kParseUnsigned, kFormatUChar, kCompareSigned, nullptr, true},     // 5 unsigned byte
    {2, YXDT_NUMBER, kParseSigned, kFormatSigned, kCompareSigned, nullptr, true},      // 6 short
    {2, YXDT_NUMBER, kParseSigned, kFormatSigned, kCompareSigned, nullptr, true},      // 7 signed short
    {2, YXDT_NUMBER, kParseUnsigned, kFormatUnsigned, kCompareSigned, nullptr, true},  // 8 unsigned short
    {4, YXDT_NUMBER, kParseSigned, kFormatSigned, kCompareSigned, nullptr, true},      // 9 int
    {4, YXDT_NUMBER, kParseSigned, kFormatSigned, kCompareSigned, nullptr, true},      // 10 signed int
    {4, YXDT_NUMBER, kParseUnsigned, kFormatUnsigned, kCompareSigned, nullptr, true},  // 11 unsigned int
    {kLongSize, YXDT_NUMBER, kParseSigned, kFormatSigned, kCompareSigned, nullptr, true},     // 12 long
    {kLongSize, YXDT_NUMBER, kParseSigned, kFormatSigned, kCompareSigned, nullptr, true},     // 13 signed long
    {kLongSize, YXDT_NUMBER, kParseUnsigned, kFormatUnsigned, kCompareSigned, nullptr, true}, // 14 unsigned long
    {4, YXDT_NUMBER, kParseReal, kFormatReal, kCompareReal, nullptr, true},            // 15 float
    {8, YXDT_NUMBER, kParseReal, kFormatReal, kCompareReal, nullptr, true},            // 16 real
    {8, YXDT_NUMBER, kParseReal, kFormatReal, kCompareReal, nullptr, true},            // 17 complex: real part only
    {8, YXDT_NUMBER, kParseNone, kFormatNone, kCompareNone, nullptr, false},           // 18 number
    {0, YXDT_STRING, kParseText, kFormatText, kCompareText, nullptr, true},            // 19 string
    {1, YXDT_NUMBER, kParseBoolean, kFormatBoolean, kCompareSigned, nullptr, true},    // 20 boolean
    {kPointerSize, YXDT_STRING, kParseText, kFormatTextPointer, kCompareTextPointer, nullptr, true}, // 21
    {6, YXDT_DATE, kParseFields, kFormatFields, kCompareFields, &kDateLayout, true},   // 22 date
    {6, YXDT_DATE, kParseFields, kFormatFields, kCompareFields, &kTimeLayout, true},   // 23 time
    {16, YXDT_DATE, kParseFields, kFormatFields, kCompareFields, &kTimeStampLayout, true}, // 24 timestamp
    {kPointerSize, YXDT_OBJECT, kParseNone, kFormatNone, kCompareObject, nullptr, true}, // 25 object
    {kPointerSize, YXDT_POINTER, kParseNone, kFormatNone, kCompareNone, nullptr, false}, // 26 pointer
};
const SColumnTypeRule kOtherTypeRule = {1, YXDT_NUMBER, kParseNone, kFormatNone, kCompareNone, nullptr, false};

const SColumnTypeRule& RuleFor(EYXDataType eType)
{
    const long lCode = static_cast<long>(eType);
    const long lRows = static_cast<long>(sizeof(kColumnTypeRules) / sizeof(kColumnTypeRules[0]));
    return lCode >= 0 && lCode < lRows ? kColumnTypeRules[lCode] : kOtherTypeRule;
}

// Fixed strings hold width characters and a terminator, within the 32767-byte
// limit of an atom.
long AtomSizeFor(EYXDataType eType, long lWidth)
{
    const long lSize = RuleFor(eType).lAtomSize;
    if (lSize != 0)
        return lSize;
    return lWidth >= 1 && lWidth <= CYXDataSpaceRegion::kMaxAtomSize - 1 ? lWidth + 1
                                                                        : CYXDataSpaceRegion::kMaxAtomSize;
}

long ReadSigned(const void* pAtom, long lSize)
{
    switch (lSize)
    {
    case 1: { int8_t v; std::memcpy(&v, pAtom, 1); return v; }
    case 2: { int16_t v; std::memcpy(&v, pAtom, 2); return v; }
    case 4: { int32_t v; std::memcpy(&v, pAtom, 4); return v; }
    default: { long v; std::memcpy(&v, pAtom, sizeof v); return v; }
    }
}

unsigned long ReadUnsigned(const void* pAtom, long lSize)
{
    switch (lSize)
    {
    case 1: { uint8_t v; std::memcpy(&v, pAtom, 1); return v; }
    case 2: { uint16_t v; std::memcpy(&v, pAtom, 2); return v; }
    case 4: { uint32_t v; std::memcpy(&v, pAtom, 4); return v; }
    default: { unsigned long v; std::memcpy(&v, pAtom, sizeof v); return v; }
    }
}

// Keeps the low lSize bytes of the value (modulo arithmetic, any byte order).
void StoreInteger(void* pAtom, long lSize, unsigned long ulValue)
{
    switch (lSize)
    {
    case 1: { const uint8_t v = static_cast<uint8_t>(ulValue); std::memcpy(pAtom, &v, 1); break; }
    case 2: { const uint16_t v = static_cast<uint16_t>(ulValue); std::memcpy(pAtom, &v, 2); break; }
    case 4: { const uint32_t v = static_cast<uint32_t>(ulValue); std::memcpy(pAtom, &v, 4); break; }
    default: std::memcpy(pAtom, &ulValue, sizeof ulValue); break;
    }
}

double ReadReal(const void* pAtom, long lSize)
{
    if (lSize == 4)
    {
        float f;
        std::memcpy(&f, pAtom, sizeof f);
        return static_cast<double>(f);
    }
    double d;
    std::memcpy(&d, pAtom, sizeof d);
    return d;
}

template <typename T> long Sign(T a, T b)
{
    return a > b ? 1 : (b > a ? -1 : 0);
}

short ReadField(const void* pAtom, int nField)
{
    short s;
    std::memcpy(&s, static_cast<const char*>(pAtom) + 2 * nField, sizeof s);
    return s;
}

// Part nPart of a date or time value: a 16-bit field, or the 32-bit tail.
long CompareFieldPart(const SFieldLayout& rLayout, const void* pA, const void* pB, int nPart)
{
    if (nPart == rLayout.nFields)
    {
        uint32_t a, b;
        std::memcpy(&a, static_cast<const char*>(pA) + kTimeStampTailOffset, sizeof a);
        std::memcpy(&b, static_cast<const char*>(pB) + kTimeStampTailOffset, sizeof b);
        return Sign(a, b);
    }
    const short a = ReadField(pA, nPart), b = ReadField(pB, nPart);
    if (nPart == 0 && rLayout.bFirstSigned)
        return Sign(a, b);
    return Sign(static_cast<unsigned short>(a), static_cast<unsigned short>(b));
}

int FieldPartCount(const SFieldLayout& rLayout)
{
    return rLayout.nFields + (rLayout.bTail ? 1 : 0);
}

// Compares two values in their resolved form: texts for the string types,
// objects for type 25, atom addresses otherwise. A missing side (null) sorts
// below a present one; an object without an ID cannot occur, so a null object
// is simply the lowest.
long CompareResolved(const SColumnTypeRule& rRule, long lAtomSize, const void* pA, const void* pB)
{
    if (rRule.eCompare == kCompareNone)
        return 0;
    if (rRule.eCompare == kCompareText)
    {
        const int n = std::strcmp(pA != nullptr ? static_cast<const char*>(pA) : "",
                                  pB != nullptr ? static_cast<const char*>(pB) : "");
        return n > 0 ? 1 : (n < 0 ? -1 : 0);
    }
    if (pA == nullptr || pB == nullptr)
        return Sign(pA != nullptr, pB != nullptr);
    switch (rRule.eCompare)
    {
    case kCompareSigned:
        return Sign(ReadSigned(pA, lAtomSize), ReadSigned(pB, lAtomSize));
    case kCompareReal:
        return Sign(ReadReal(pA, lAtomSize), ReadReal(pB, lAtomSize));
    case kCompareTextPointer:
    {
        const int n = std::strcmp(static_cast<const char*>(pA), static_cast<const char*>(pB));
        return n > 0 ? 1 : (n < 0 ? -1 : 0);
    }
    case kCompareObject:
        return Sign(static_cast<const CYXObject*>(pA)->GetObjectID(),
                    static_cast<const CYXObject*>(pB)->GetObjectID());
    case kCompareFields:
        for (int n = 0; n < FieldPartCount(*rRule.pFields); ++n)
        {
            const long lResult = CompareFieldPart(*rRule.pFields, pA, pB, n);
            if (lResult != 0)
                return lResult;
        }
        return 0;
    default:
        return 0;
    }
}

// The image of a value in its resolved form (see CYXColumn::GetKeyImage):
// the first eight bytes of a text, zero after its end, most significant
// first, so that unsigned order is strcmp order; a signed value offset by the
// sign bit. Other types, and a missing value, have none (0).
unsigned long long ImageOf(const SColumnTypeRule& rRule, long lAtomSize, const void* pValue)
{
    if (pValue == nullptr)
        return 0;
    if (rRule.eCompare == kCompareSigned)
        return static_cast<unsigned long long>(static_cast<long long>(ReadSigned(pValue, lAtomSize))) ^ (1ULL << 63);
    if (rRule.eCompare != kCompareText && rRule.eCompare != kCompareTextPointer)
        return 0;
    const unsigned char* puc = static_cast<const unsigned char*>(pValue);
    unsigned long long ullImage = 0;
    bool bEnded = false;
    for (int n = 0; n < 8; ++n) {
        bEnded = bEnded || puc[n] == 0;
        ullImage = ullImage << 8 | (bEnded ? 0 : puc[n]);
    }
    return ullImage;
}

char* CopyText(const char* szText, size_t nLength)
{
    char* szCopy = static_cast<char*>(YXMalloc(nLength + 1));
    if (szCopy != nullptr)
    {
        std::memcpy(szCopy, szText, nLength);
        szCopy[nLength] = '\0';
    }
    return szCopy;
}

char* ReadTextPointer(const void* pAtom)
{
    char* szText;
    std::memcpy(&szText, pAtom, sizeof szText);
    return szText;
}

void StoreTextPointer(void* pAtom, char* szText)
{
    std::memcpy(pAtom, &szText, sizeof szText);
}

// Copies text into the buffer within its capacity; returns the text's length.
long CopyBounded(const char* szText, size_t nLength, char* szBuffer, long lCapacity)
{
    if (szBuffer != nullptr && lCapacity > 0)
    {
        const size_t nCopy = std::min(nLength, static_cast<size_t>(lCapacity - 1));
        std::memcpy(szBuffer, szText, nCopy);
        szBuffer[nCopy] = '\0';
    }
    return static_cast<long>(nLength);
}

// snprintf that reports 0 instead of a negative length.
template <typename... Args> long FormatBounded(char* szBuffer, long lCapacity, const char* szFormat, Args... args)
{
    const int n = std::snprintf(szBuffer, lCapacity > 0 ? static_cast<size_t>(lCapacity) : 0, szFormat, args...);
    if (n < 0 && szBuffer != nullptr && lCapacity > 0)
        szBuffer[0] = '\0';
    return n < 0 ? 0 : n;
}
} // namespace

CYXColumn::CYXColumn() : m_eType(YXDT_SIGNED_INT), m_eClass(YXDT_NUMBER), m_pRegion(nullptr), m_lChangeCount(0)
{
    SetClassTag(kTagCYXColumn);
}

CYXColumn::CYXColumn(const char* szName, EYXDataType eType, long lWidth) : CYXColumn()
{
    const long lAtomSize = SetColumnAttributes(szName, eType, lWidth);
    m_pRegion = YXNew<CYXDataSpaceRegion>(lAtomSize, nullptr);
}

CYXColumn::~CYXColumn()
{
    Empty();
    delete m_pRegion;
}

long CYXColumn::SetColumnAttributes(const char* szName, EYXDataType eType, long lWidth)
{
    if (m_pRegion != nullptr)
        return -1;
    char* szStored = SetObjectName(szName);
    for (char* p = szStored; *p != '\0'; ++p)
    {
        if (*p >= 'A' && *p <= 'Z')
            *p = static_cast<char>(*p - 'A' + 'a');
    }
    m_eType = eType;
    m_eClass = RuleFor(eType).eClass;
    return AtomSizeFor(eType, lWidth);
}

long CYXColumn::GetAtomSize() const
{
    return m_pRegion != nullptr ? m_pRegion->GetAtomSize() : 0;
}

bool CYXColumn::HasStorage() const
{
    return m_pRegion != nullptr && m_pRegion->GetAtomSize() > 0;
}

long CYXColumn::GetAtomsInColumn() const
{
    return m_pRegion != nullptr ? m_pRegion->GetAtomCount() : 0;
}

long CYXColumn::GetBytesInColumn() const
{
    return m_pRegion != nullptr ? m_pRegion->GetAtomCount() * m_pRegion->GetAtomSize() : 0;
}

bool CYXColumn::ValidateItem(long lItem) const
{
    return m_pRegion != nullptr && m_pRegion->ValidateItemNumber(lItem);
}

void* CYXColumn::GetColumnValueLocation(long lItem) const
{
    return m_pRegion != nullptr ? m_pRegion->GetAtomPtr(lItem) : nullptr;
}

void* CYXColumn::GetColumnValue(long lItem)
{
    void* pAtom = GetColumnValueLocation(lItem);
    if (pAtom == nullptr || m_eType != YXDT_STRING_POINTER)
        return pAtom;
    if (ReadTextPointer(pAtom) == nullptr && SetColumnValue(lItem, "", kColumnReplace) != kTableSuccess)
        return nullptr;
    return ReadTextPointer(pAtom);
}

long CYXColumn::GetColumnValue(long, void*)
{
    return 0;
}

// Writes the item's text into the buffer, cut to the capacity; returns the
// length of the whole text. A null buffer with capacity 0 only measures.
long CYXColumn::FormatItem(long lItem, char* szBuffer, long lCapacity) const
{
    const void* pAtom = GetColumnValueLocation(lItem);
    if (pAtom == nullptr)
        return CopyBounded("", 0, szBuffer, lCapacity);
    const SColumnTypeRule& rRule = RuleFor(m_eType);
    const long lSize = GetAtomSize();
    switch (rRule.eFormat)
    {
    case kFormatChar:
        return FormatBounded(szBuffer, lCapacity, "%c", static_cast<int>(static_cast<signed char>(ReadSigned(pAtom, 1))));
    case kFormatUChar:
        return FormatBounded(szBuffer, lCapacity, "%c", static_cast<int>(ReadUnsigned(pAtom, 1)));
    case kFormatSigned:
        return FormatBounded(szBuffer, lCapacity, "%ld", ReadSigned(pAtom, lSize));
    case kFormatUnsigned:
        return FormatBounded(szBuffer, lCapacity, "%lu", ReadUnsigned(pAtom, lSize));
    case kFormatReal:
    {
        CYXCLocaleScope scope;
        return FormatBounded(szBuffer, lCapacity, "%f", ReadReal(pAtom, lSize));
    }
    case kFormatText:
    {
        const char* szText = static_cast<const char*>(pAtom);
        return CopyBounded(szText, strnlen(szText, static_cast<size_t>(lSize)), szBuffer, lCapacity);
    }
    case kFormatTextPointer:
    {
        const char* szText = ReadTextPointer(pAtom);
        return szText == nullptr ? CopyBounded("", 0, szBuffer, lCapacity)
                                 : CopyBounded(szText, std::strlen(szText), szBuffer, lCapacity);
    }
    case kFormatBoolean:
    {
        const bool bTrue = ReadUnsigned(pAtom, 1) != 0;
        return CopyBounded(bTrue ? "true" : "false", bTrue ? 4 : 5, szBuffer, lCapacity);
    }
    case kFormatFields:
    {
        const SFieldLayout& rLayout = *rRule.pFields;
        short as[6] = {0, 0, 0, 0, 0, 0};
        for (int n = 0; n < rLayout.nFields; ++n)
            as[n] = ReadField(pAtom, rLayout.anOrder[n]);
        return FormatBounded(szBuffer, lCapacity, rLayout.szFormat, as[0], as[1], as[2], as[3], as[4], as[5]);
    }
    default:
        return CopyBounded("", 0, szBuffer, lCapacity);
    }
}

char* CYXColumn::GetFormatedColumnValue(long lItem, char* szBuffer, long lCapacity)
{
    if (szBuffer != nullptr)
        FormatItem(lItem, szBuffer, lCapacity);
    return szBuffer;
}

long CYXColumn::GetColumnValueString(long lItem, char* szBuffer, long lCapacity)
{
    GetFormatedColumnValue(lItem, szBuffer, lCapacity);
    return 0;
}

long CYXColumn::AppendFormattedColumnValue(long lItem, char* szText, long lCapacity)
{
    if (!ValidateItem(lItem))
        return 1;
    if (szText == nullptr || lCapacity < 1)
        return 0;
    const size_t nUsed = strnlen(szText, static_cast<size_t>(lCapacity));
    if (nUsed < static_cast<size_t>(lCapacity))
        FormatItem(lItem, szText + nUsed, lCapacity - static_cast<long>(nUsed));
    return 0;
}

long CYXColumn::GetFormattedLength(long lItem) const
{
    return FormatItem(lItem, nullptr, 0);
}

// Parses into a temporary of the field's own width and stores that, so no
// conversion ever writes more than the atom holds.
void* CYXColumn::ConvertStringToLocalDataType(const char* szText) const
{
    if (szText == nullptr)
        szText = "";
    const SColumnTypeRule& rRule = RuleFor(m_eType);
    if (rRule.eParse == kParseText)
        return CopyText(szText, std::strlen(szText));
    const long lSize = m_pRegion != nullptr ? GetAtomSize() : AtomSizeFor(m_eType, 0);
    char* pValue = static_cast<char*>(YXCalloc(1, static_cast<size_t>(lSize)));
    if (pValue == nullptr)
        return nullptr;
    switch (rRule.eParse)
    {
    case kParseChar:
        pValue[0] = szText[0];
        break;
    case kParseSigned:
        StoreInteger(pValue, lSize, static_cast<unsigned long>(std::strtol(szText, nullptr, 10)));
        break;
    case kParseUnsigned:
        StoreInteger(pValue, lSize, std::strtoul(szText, nullptr, 10));
        break;
    case kParseReal:
    {
        CYXCLocaleScope scope;
        if (lSize == 4)
        {
            const float f = std::strtof(szText, nullptr);
            std::memcpy(pValue, &f, sizeof f);
        }
        else
        {
            const double d = std::strtod(szText, nullptr);
            std::memcpy(pValue, &d, sizeof d);
        }
        break;
    }
    case kParseBoolean:
        pValue[0] = std::strchr("TtYy1", szText[0]) != nullptr && szText[0] != '\0' ? 1 : 0;
        break;
    case kParseFields:
    {
        const SFieldLayout& rLayout = *rRule.pFields;
        short as[6] = {0, 0, 0, 0, 0, 0};
        short sUnused = 0;
        short* aps[6];
        for (int n = 0; n < 6; ++n)
            aps[n] = n < rLayout.nFields ? &as[rLayout.anOrder[n]] : &sUnused;
        std::sscanf(szText, rLayout.szScan, aps[0], aps[1], aps[2], aps[3], aps[4], aps[5]);
        std::memcpy(pValue, as, 2 * static_cast<size_t>(rLayout.nFields));
        break;
    }
    default:
        break;
    }
    return pValue;
}

// Fixed string: replace when the text fits; append or prepend when the joined
// text leaves room for at least one more character. Prepending appends and
// then rotates, so a text taken from this very atom is still read correctly.
long CYXColumn::WriteText(void* pAtom, const char* szText, long lMode)
{
    char* szStored = static_cast<char*>(pAtom);
    const size_t nAtom = static_cast<size_t>(GetAtomSize());
    const size_t nStored = strnlen(szStored, nAtom);
    const size_t nText = std::strlen(szText);
    if (lMode != kColumnAppend && lMode != kColumnPrepend)
    {
        if (nText < nAtom)
        {
            std::memmove(szStored, szText, nText);
            szStored[nText] = '\0';
        }
        return kTableSuccess;
    }
    if (nStored + nText + 1 >= nAtom)
        return kTableSuccess;
    std::memmove(szStored + nStored, szText, nText);
    szStored[nStored + nText] = '\0';
    if (lMode == kColumnPrepend)
        std::rotate(szStored, szStored + nStored, szStored + nStored + nText);
    return kTableSuccess;
}

// String pointer: a new heap text of the stored text and the value, in the
// order the mode gives; the old text is freed once the new one exists.
long CYXColumn::WriteTextPointer(void* pAtom, const char* szText, long lMode)
{
    char* szOld = ReadTextPointer(pAtom);
    const size_t nText = std::strlen(szText);
    char* szNew = nullptr;
    if (lMode == kColumnReplace || (lMode != kColumnAppend && lMode != kColumnPrepend) || szOld == nullptr ||
        szOld[0] == '\0')
        szNew = CopyText(szText, nText);
    else
    {
        const size_t nOld = std::strlen(szOld);
        szNew = static_cast<char*>(YXMalloc(nOld + nText + 1));
        if (szNew != nullptr)
        {
            const char* szFirst = lMode == kColumnAppend ? szOld : szText;
            const size_t nFirst = lMode == kColumnAppend ? nOld : nText;
            std::memcpy(szNew, szFirst, nFirst);
            std::memcpy(szNew + nFirst, lMode == kColumnAppend ? szText : szOld, nOld + nText - nFirst);
            szNew[nOld + nText] = '\0';
        }
    }
    if (szNew == nullptr)
        return kTableNoMemory;
    StoreTextPointer(pAtom, szNew);
    std::free(szOld);
    return kTableSuccess;
}

long CYXColumn::SetColumnValue(long lItem, const void* pValue, long lMode)
{
    void* pAtom = GetColumnValueLocation(lItem);
    if (pAtom == nullptr)
        return kTableBadRow;
    long lResult = kTableSuccess;
    if (m_eType == YXDT_STRING)
        lResult = WriteText(pAtom, pValue != nullptr ? static_cast<const char*>(pValue) : "", lMode);
    else if (m_eType == YXDT_STRING_POINTER)
        lResult = WriteTextPointer(pAtom, pValue != nullptr ? static_cast<const char*>(pValue) : "", lMode);
    else if (pValue != nullptr)
        std::memcpy(pAtom, pValue, static_cast<size_t>(GetAtomSize()));
    else
        std::memset(pAtom, 0, static_cast<size_t>(GetAtomSize()));
    if (lResult != kTableSuccess)
        return lResult;
    m_pRegion->SetFlushFlag(lItem);
    ++m_lChangeCount;
    return kTableSuccess;
}

long CYXColumn::SetColumnValue(long lItem, const char* szText, long lMode)
{
    if (!ValidateItem(lItem))
        return kTableBadRow;
    void* pValue = ConvertStringToLocalDataType(szText);
    if (pValue == nullptr)
        return kTableNoMemory;
    const long lResult = SetColumnValue(lItem, static_cast<const void*>(pValue), lMode);
    std::free(pValue);
    return lResult;
}

// Appends one atom holding the value: a fixed string keeps at most atom size
// - 1 characters, a string pointer gets its own heap copy. The heap copy is
// made first so a failure leaves the column unchanged.
long CYXColumn::AppendRaw(const void* pValue)
{
    char* szCopy = nullptr;
    if (m_eType == YXDT_STRING_POINTER)
    {
        szCopy = CopyText(static_cast<const char*>(pValue), std::strlen(static_cast<const char*>(pValue)));
        if (szCopy == nullptr)
            return kTableNoMemory;
    }
    const long lItem = m_pRegion != nullptr ? m_pRegion->AppendAtom() : 0;
    if (lItem == 0)
    {
        std::free(szCopy);
        return kTableNoMemory;
    }
    void* pAtom = m_pRegion->GetAtomPtr(lItem);
    const size_t nAtom = static_cast<size_t>(GetAtomSize());
    if (m_eType == YXDT_STRING)
        std::memcpy(pAtom, pValue, strnlen(static_cast<const char*>(pValue), nAtom - 1));
    else if (m_eType == YXDT_STRING_POINTER)
        StoreTextPointer(pAtom, szCopy);
    else
        std::memcpy(pAtom, pValue, nAtom);
    ++m_lChangeCount;
    return kTableSuccess;
}

// The default is a zeroed atom, except that a string pointer gets an empty
// heap text; types without a default append nothing.
long CYXColumn::AppendDefault()
{
    if (!RuleFor(m_eType).bHasDefault)
        return kTableSuccess;
    if (m_eType == YXDT_STRING_POINTER)
        return AppendRaw("");
    if (m_pRegion == nullptr || m_pRegion->AppendAtom() == 0)
        return kTableNoMemory;
    ++m_lChangeCount;
    return kTableSuccess;
}

long CYXColumn::AppendValue(const void* pValue)
{
    return pValue != nullptr ? AppendRaw(pValue) : AppendDefault();
}

long CYXColumn::AppendValue(const char* szText)
{
    if (szText == nullptr)
        return AppendDefault();
    if (RuleFor(m_eType).eParse == kParseText)
        return AppendRaw(szText);
    void* pValue = ConvertStringToLocalDataType(szText);
    if (pValue == nullptr)
        return kTableNoMemory;
    const long lResult = AppendRaw(pValue);
    std::free(pValue);
    return lResult;
}

long CYXColumn::AppendValue()
{
    return AppendDefault();
}

// Gives every atom back (freeing the texts of a string-pointer column); the
// next append takes a fresh chunk.
void CYXColumn::Empty()
{
    if (m_pRegion == nullptr)
        return;
    if (m_eType == YXDT_STRING_POINTER)
    {
        for (long l = 1; l <= m_pRegion->GetAtomCount(); ++l)
            std::free(ReadTextPointer(m_pRegion->GetAtomPtr(l)));
    }
    m_pRegion->ReleaseRegion();
}

long CYXColumn::InflateIndex(long lCount, bool bDescending)
{
    Empty();
    for (long l = 1; l <= lCount; ++l)
    {
        const long lValue = bDescending ? lCount - l + 1 : l;
        if (AppendRaw(&lValue) != kTableSuccess)
            return kTableNoMemory;
    }
    return kTableSuccess;
}

long CYXColumn::InflateColumn(long lCount, const char* szText)
{
    if (szText == nullptr)
        return InflateColumn(lCount, static_cast<const void*>(nullptr));
    Empty();
    const bool bText = RuleFor(m_eType).eParse == kParseText;
    void* pValue = bText ? nullptr : ConvertStringToLocalDataType(szText);
    if (!bText && pValue == nullptr)
        return kTableNoMemory;
    const void* pSource = bText ? static_cast<const void*>(szText) : pValue;
    long lResult = kTableSuccess;
    for (long l = 1; l <= lCount && lResult == kTableSuccess; ++l)
        lResult = AppendRaw(pSource);
    std::free(pValue);
    return lResult;
}

long CYXColumn::InflateColumn(long lCount, const void* pValue)
{
    Empty();
    long lResult = kTableSuccess;
    for (long l = 1; l <= lCount && lResult == kTableSuccess; ++l)
        lResult = AppendValue(pValue);
    return lResult;
}

long CYXColumn::InflateColumn(long lCount)
{
    return InflateColumn(lCount, static_cast<const void*>(nullptr));
}

long CYXColumn::DeleteValue(long lItem)
{
    void* pAtom = GetColumnValueLocation(lItem);
    if (pAtom == nullptr)
        return kTableBadRow;
    if (m_eType == YXDT_STRING_POINTER)
    {
        std::free(ReadTextPointer(pAtom));
        StoreTextPointer(pAtom, nullptr);
    }
    m_pRegion->DeleteAtom(lItem);
    ++m_lChangeCount;
    return kTableSuccess;
}

bool CYXColumn::IsAbsent(long lItem) const
{
    return !ValidateItem(lItem) || m_pRegion->TestAtomFlags(lItem, CYXDataSpaceRegion::kAtomAbsent);
}

// The item's value in the form keys take: the text for the string types, the
// object for type 25, the atom's address otherwise.
const void* CYXColumn::ResolvedValue(long lItem) const
{
    const void* pAtom = GetColumnValueLocation(lItem);
    if (pAtom == nullptr)
        return nullptr;
    if (m_eType == YXDT_STRING_POINTER || m_eType == YXDT_OBJECT)
        return ReadTextPointer(pAtom);
    return pAtom;
}

long CYXColumn::CompareValue(const void* pKey, long lItem) const
{
    if (IsAbsent(lItem))
        return 1;
    return CompareResolved(RuleFor(m_eType), GetAtomSize(), pKey, ResolvedValue(lItem));
}

long CYXColumn::CompareValue(long lItem1, long lItem2) const
{
    const bool bAbsent1 = IsAbsent(lItem1), bAbsent2 = IsAbsent(lItem2);
    if (bAbsent1 || bAbsent2)
        return Sign(!bAbsent1, !bAbsent2);
    return CompareResolved(RuleFor(m_eType), GetAtomSize(), ResolvedValue(lItem1), ResolvedValue(lItem2));
}

unsigned long long CYXColumn::GetItemImage(long lItem) const
{
    return IsAbsent(lItem) ? 0 : ImageOf(RuleFor(m_eType), GetAtomSize(), ResolvedValue(lItem));
}

unsigned long long CYXColumn::GetKeyImage(const void* pKey) const
{
    return m_pRegion != nullptr ? ImageOf(RuleFor(m_eType), GetAtomSize(), pKey) : 0;
}

// Dates and times test each field against the same field of both bounds, the
// first field outside its own bounds deciding; other types test the whole
// value. Types that do not compare are always inside.
long CYXColumn::CompareRange(const void* pLow, const void* pHigh, long lItem, bool bLowIn, bool bHighIn) const
{
    if (IsAbsent(lItem))
        return -1;
    const SColumnTypeRule& rRule = RuleFor(m_eType);
    if (rRule.eCompare == kCompareNone)
        return 0;
    const void* pValue = ResolvedValue(lItem);
    if (pValue == nullptr)
        return -1;
    const bool bFields = rRule.eCompare == kCompareFields && pLow != nullptr && pHigh != nullptr;
    const int nParts = bFields ? FieldPartCount(*rRule.pFields) : 1;
    for (int n = 0; n < nParts; ++n)
    {
        const long lLow = bFields ? CompareFieldPart(*rRule.pFields, pValue, pLow, n)
                                  : CompareResolved(rRule, GetAtomSize(), pValue, pLow);
        const long lHigh = bFields ? CompareFieldPart(*rRule.pFields, pValue, pHigh, n)
                                   : CompareResolved(rRule, GetAtomSize(), pValue, pHigh);
        if (bLowIn ? lLow < 0 : lLow <= 0)
            return -1;
        if (bHighIn ? lHigh > 0 : lHigh >= 0)
            return 1;
    }
    return 0;
}

long CYXColumn::CompareRangeMaxIn(const void* pLow, const void* pHigh, long lItem) const
{
    return CompareRange(pLow, pHigh, lItem, false, true);
}

long CYXColumn::CompareRangeMinIn(const void* pLow, const void* pHigh, long lItem) const
{
    return CompareRange(pLow, pHigh, lItem, true, false);
}

long CYXColumn::CompareRangeBothOut(const void* pLow, const void* pHigh, long lItem) const
{
    return CompareRange(pLow, pHigh, lItem, false, false);
}

long CYXColumn::CompareRangeBothIn(const void* pLow, const void* pHigh, long lItem) const
{
    return CompareRange(pLow, pHigh, lItem, true, true);
}

bool CYXColumn::IsSafeDumpName(const char* szName)
{
    return szName != nullptr && szName[0] != '\0' && szName[0] != '.' && std::strchr(szName, '/') == nullptr;
}

void CYXColumn::DumpColumn(const char* szName)
{
    if (szName != nullptr && !IsSafeDumpName(szName))
        return;
    char szFile[64];
    char* szPath = szFile;
    if (szName == nullptr)
        std::snprintf(szFile, sizeof szFile, "column_%ld.txt", GetObjectID());
    else
    {
        const size_t nName = std::strlen(szName);
        const size_t nPath = nName + sizeof ".txt";
        szPath = nPath <= sizeof szFile ? szFile : static_cast<char*>(YXMalloc(nPath));
        if (szPath == nullptr)
            return;
        std::memcpy(szPath, szName, nName);
        std::memcpy(szPath + nName, ".txt", sizeof ".txt");
    }
    FILE* pFile = std::fopen(szPath, "w");
    if (szPath != szFile)
        std::free(szPath);
    if (pFile == nullptr)
        return;
    std::fprintf(pFile, "%s\n", GetObjectName(nullptr));
    for (long l = 1; l <= GetAtomsInColumn(); ++l)
    {
        char* szText = FormatWhole(l);
        std::fprintf(pFile, "%ld: %s\n", l, szText != nullptr ? szText : "");
        std::free(szText);
    }
    std::fclose(pFile);
}

char* CYXColumn::FormatWhole(long lItem) const
{
    const long lLength = GetFormattedLength(lItem);
    char* szText = static_cast<char*>(YXMalloc(static_cast<size_t>(lLength) + 1));
    if (szText != nullptr)
        FormatItem(lItem, szText, lLength + 1);
    return szText;
}
