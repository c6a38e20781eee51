#include "YXPostFixer.h"
#include "YXConvert.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "YXOpInfo.h"
#include "YXOperand.h"
#include "YXStack.h"
#include "YXStackNumber.h"
#include "YXStackString.h"

// The values and group marks still unconsumed before the operator whose
// operand count is being worked out, as segments: the values before the first
// such mark, then each mark with the values after it. An operator takes its
// operands from the nearest values and its group from the nearest mark, so
// only the last segments ever change.
struct SYXLiveSegment
{
    long lValues;
    long lMarkAt;  // the mark's index in the finished text (-1: the first segment, no mark)
};

namespace {

// A fragment of infix text: a run of pieces, each literal text or another
// fragment, so that an operator takes its operands without copying them. The
// whole statement is written out once, at its end.
struct SYXFragment
{
    size_t nFirstPiece;
    size_t nPieces;
    long lLength;
    // Precedences fit an int, which keeps a fragment small.
    int iPrecedence;
    // The loosest infix or postfix operator outside brackets in the text: a
    // prefix token written before the text takes the operand up to it.
    int iLowest;
    // The precedence of the prefix token the text starts with, which a prefix
    // or infix token written before the text is compared with when it is read.
    int iLead;
    char cFirst;  // '\0' for an empty fragment
    char cLast;
    bool bWhole;         // reads back as the operand of a factorial without parentheses
    char cEnd;           // the kind of number literal the text ends with (EYXNumberEnd)
    bool bBare;          // a constant that is never read inside brackets ("true")
    char cStart;         // what the text starts with (EYXTextStart)
    bool bNoValue;       // a keyword that leaves no value (then, else, do)
    bool bTokenAlone;    // a prefix token written before its operand arrived
    bool bPrefixed;      // a prefix token and its operands
    bool bEndsConstant;  // ends with a constant's token, which no operator may follow
    bool bLeftGrouped;   // its outermost operator is an infix or postfix one grouping from the left
};

// The first token of a fragment's text, which picks among rows of a prefix
// token written before it ("-" binds tighter before an operand than before
// "(" or an operator).
enum EYXTextStart : char
{
    kStartsOperand = 0,
    kStartsBracket,
    kStartsOperator,
};

// The right context class a text's start gives the token before it.
int RightClassOf(char cStart)
{
    return cStart == kStartsOperand ? kCtxOperand : cStart == kStartsBracket ? kCtxOpen : kCtxAnyOperator;
}

// Text, or (null text) the fragment whose index is lLength.
struct SYXPiece
{
    const char* szText;
    long lLength;
};

// Every character as a text of its own, for one-character pieces.
struct SYXCharTable
{
    char ac[256];
    constexpr SYXCharTable() : ac()
    {
        for (int i = 0; i < 256; ++i)
            ac[i] = static_cast<char>(i);
    }
};
constexpr SYXCharTable kCharTable;

const char* CharText(char c) { return &kCharTable.ac[static_cast<unsigned char>(c)]; }

// A fragment whose pieces are being written, and the next piece.
struct SYXVisit
{
    size_t nPiece;
    size_t nEnd;
};

// Error ids of the conversion.
constexpr long kNoSuchRow = -3;

// Last element types beyond the token types: an operator of fix type f leaves
// f + 12 (13 prefix ... 21 postfix marker).
constexpr long kAfterOperatorBase = 12;
constexpr long kLevelStartType = 1;

// Context classes of the element before an operator (by the level's last
// element type) and of the token after it (by its token type).
constexpr unsigned char kLeftClass[] = {
    kCtxNothing,
    kCtxNothing,
    kCtxNothing,
    kCtxOpen,
    kCtxClose,
    kCtxOpen,  // 0-5
    kCtxClose,
    kCtxNothing,
    kCtxOperand,
    kCtxOperand,
    kCtxOperand,
    kCtxOperand,  // 6-11
    0,
    kCtxPrefix,
    kCtxInfix,
    kCtxPostfix,
    kCtxNofix,
    kCtxAnyOperator,  // 12-17
    kCtxAnyOperator,
    kCtxAnyOperator,  // 18-19
};
constexpr unsigned char kRightClass[] = {
    kCtxNothing,     kCtxNothing, kCtxNothing, kCtxOpen,    kCtxClose,   kCtxOpen,     // 0-5
    kCtxClose,       kCtxNothing, kCtxOperand, kCtxOperand, kCtxOperand, kCtxOperand,  // 6-11
    kCtxAnyOperator,                                                                   // 12
};

template <size_t N>
unsigned char ClassOf(const unsigned char (&table)[N], long lType)
{
    return lType >= 0 && static_cast<size_t>(lType) < N ? table[lType] : 0;
}

// Character classes for ASCII, whatever the host's locale.
bool IsSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}
bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsPunct(char c)
{
    const unsigned char uc = static_cast<unsigned char>(c);
    return uc > 0x20 && uc < 0x7F && !IsDigit(c) && !IsLetter(c);
}

// A token written like a name (a function's, a user operator's).
bool IsWordToken(const char* szToken) { return IsLetter(szToken[0]) || szToken[0] == '_'; }

// The scope and complexity words, which declare without naming a type.
bool IsDeclarationWord(unsigned long ulID) { return ulID >= kKwCosmic && ulID <= kKwComplex; }

// Facts the converter reads from an id's dialect row.
bool IsKeywordID(unsigned long ulID) { return CYXOpInfo::GetBuiltInFacts(static_cast<long>(ulID)).bKeyword; }

bool LeavesNoValue(long lID) { return !CYXOpInfo::GetBuiltInFacts(lID).bLeavesValue; }

// Token text with a bounded writer: characters beyond the token's capacity
// are counted as an overflow instead of being stored.
struct SYXTokenText
{
    char* szText;
    long lLength;
    bool bOverflow;
    long lCapacity;

    void Put(char c)
    {
        if (lLength < lCapacity - 1)
            szText[lLength++] = c;
        else
            bOverflow = true;
    }
};

// Radix of a number prefix letter after "0", 0 for none.
int RadixOfPrefix(char c)
{
    switch (c)
    {
    case 'b': return 2;
    case 'o': return 8;
    case 'd': return 10;
    case 't': return 12;
    case 'h':
    case 'x': return 16;
    default: return 0;
    }
}

bool IsRadixDigit(char c, int iRadix)
{
    switch (iRadix)
    {
    case 2: return c == '0' || c == '1';
    case 8: return c >= '0' && c <= '7';
    case 12: return IsDigit(c) || c == 'D' || c == 'E' || c == 'd' || c == 'e';
    case 16: return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
    default: return IsDigit(c);
    }
}

// A number: the token holds "d" and its first digit, or "d." for a leading
// point. The radix is decided by the character after a leading "0" (lower-case
// prefixes only); the number ends at its second radix point. A sign after the
// exponent mark belongs to the number only when a digit follows it: "3E-x" is
// 3E (that is 3) minus x, never 3 times x.
void ReadNumber(const char* szSource, long lLength, long& lPosition, SYXTokenText& token,
                char cDecimalMark)
{
    int iRadix = 0;
    bool bPoint = token.szText[1] == '.';
    bool bExponent = false;
    bool bExponentBody = false;  // an exponent digit or sign was seen
    for (; lPosition < lLength; ++lPosition)
    {
        const char c = szSource[lPosition];
        if (iRadix == 0)
        {
            const bool bZero = token.lLength == 2 && token.szText[1] == '0';
            iRadix = 10;
            if (bZero && RadixOfPrefix(c) != 0)
            {
                iRadix = RadixOfPrefix(c);
                token.szText[0] = c == 'x' ? 'h' : c;
                token.lLength = 1;
                continue;
            }
            if (bZero)
                token.lLength = 1;
        }
        if (IsRadixDigit(c, iRadix))
            bExponentBody = bExponentBody || bExponent;
        else if (!bExponent && (c == 'X' || (c == 'E' && iRadix != 12 && iRadix != 16)))
            bExponent = true;
        else if (c == cDecimalMark)
        {
            if (bPoint || bExponent ||
                (c == ',' && lPosition + 1 < lLength && IsSpace(szSource[lPosition + 1])))
                break;
            bPoint = true;
            token.Put('.');
            continue;
        } else if ((c == '+' || c == '-') && bExponent && !bExponentBody && lPosition + 1 < lLength &&
                   IsRadixDigit(szSource[lPosition + 1], iRadix))
            bExponentBody = true;
        else
            break;
        token.Put(c);
    }
    // A mark without exponent digits is no exponent: "1E" is 1, written "1".
    if (bExponent && !bExponentBody && token.lLength > 1 && !token.bOverflow)
        --token.lLength;
}

// A string: the quote is kept; a backslash makes the next character literal
// after translating the control-character letters. False when the text ends
// before the closing quote.
bool ReadString(const char* szSource, long lLength, long& lPosition, SYXTokenText& token, char cQuote)
{
    static const char kEscapes[] = "b\bB\bf\fF\fn\nN\nr\rR\rt\tT\tv\vV\v";
    token.Put(szSource[lPosition++]);
    while (lPosition < lLength)
    {
        char c = szSource[lPosition++];
        if (c == '\\')
        {
            if (lPosition >= lLength)
                break;
            c = szSource[lPosition++];
            for (const char* p = kEscapes; *p != '\0'; p += 2)
                if (*p == c)
                {
                    c = p[1];
                    break;
                }
            token.Put(c);
            continue;
        }
        token.Put(c);
        if (c == cQuote)
            return true;
    }
    return false;
}

// Brackets, separators and "." (a switch: these run once per character).
bool EndsOperatorRun(char c)
{
    switch (c) {
    case '(':
    case ')':
    case '[':
    case ']':
    case ',':
    case ';':
    case ':':
    case '.': return true;
    default: return false;
    }
}

// A run of punctuation; brackets, separators, "." and the quote end it.
void ReadOperatorRun(const char* szSource, long lLength, long& lPosition, SYXTokenText& token,
                     char cQuote)
{
    token.Put(szSource[lPosition++]);
    for (; lPosition < lLength; ++lPosition)
    {
        const char c = szSource[lPosition];
        if (!IsPunct(c) || c == cQuote || EndsOperatorRun(c))
            break;
        token.Put(c);
    }
}

// Skips blanks and comments. A comment that reaches the end of the text is
// itself a token: it leaves the position one past the end.
bool SkipToToken(const char* szSource, long lLength, long& lPosition)
{
    while (lPosition < lLength)
    {
        const char c = szSource[lPosition];
        if (IsSpace(c))
        {
            ++lPosition;
            continue;
        }
        if (c != '/' || lPosition + 1 >= lLength || szSource[lPosition + 1] != '/')
            return false;
        lPosition += 2;
        while (lPosition < lLength && szSource[lPosition] != '\n' && szSource[lPosition] != '\r')
            ++lPosition;
        if (lPosition >= lLength)
        {
            lPosition = lLength + 1;
            return true;
        }
    }
    return false;
}

// The token that starts at the position (not a blank, not a comment); its type.
long ReadTokenAt(const char* szSource, long lLength, long& lPosition, SYXTokenText& token, char cQuote,
                 char cDecimalMark, bool bAfterValue)
{
    static const char kSingles[] = ",;:()][";
    static const long kSingleTypes[] = {
        CYXPostFixer::kTokenComma,      CYXPostFixer::kTokenStatementEnd,
        CYXPostFixer::kTokenStatementEnd, CYXPostFixer::kTokenOpenParen,
        CYXPostFixer::kTokenCloseParen, CYXPostFixer::kTokenCloseBracket,
        CYXPostFixer::kTokenOperator};
    const char c = szSource[lPosition];
    const char cNext = lPosition + 1 < lLength ? szSource[lPosition + 1] : '\0';
    const char* pSingle = c != '\0' ? std::strchr(kSingles, c) : nullptr;
    // The radix mark before a digit starts a number (".5", or ",5" with the
    // comma mark); the number's text always writes it as ".". Right after a
    // value the comma mark separates list items, as it always did
    // ("max(1,5,5)", "max(x,5)").
    const bool bMarkFirst = c == cDecimalMark && IsDigit(cNext) && !(c == ',' && bAfterValue);
    if (!bMarkFirst && (pSingle != nullptr || c == '.')) {
        token.Put(szSource[lPosition++]);
        return pSingle != nullptr ? kSingleTypes[pSingle - kSingles] : CYXPostFixer::kTokenOperator;
    }
    if (c == cQuote)
    {
        return ReadString(szSource, lLength, lPosition, token, cQuote) ? CYXPostFixer::kTokenString
                                                                       : CYXPostFixer::kTokenUnterminated;
    }
    if (IsDigit(c) || bMarkFirst) {
        // The limit counts the literal as typed: a leading zero or a radix
        // prefix, which the token drops, counts too.
        const long lStart = lPosition;
        token.lCapacity = CYXPostFixer::kNumberTokenSize;
        token.Put('d');
        token.Put(bMarkFirst ? '.' : c);
        ++lPosition;
        ReadNumber(szSource, lLength, lPosition, token, cDecimalMark);
        token.bOverflow = token.bOverflow || lPosition - lStart > CYXPostFixer::kNumberTokenSize - 2;
        return CYXPostFixer::kTokenNumber;
    }
    if (IsLetter(c) || c == '_')
    {
        while (lPosition < lLength && (IsLetter(szSource[lPosition]) ||
                                       IsDigit(szSource[lPosition]) || szSource[lPosition] == '_'))
            token.Put(szSource[lPosition++]);
        return CYXPostFixer::kTokenIdentifier;
    }
    if (IsPunct(c))
    {
        ReadOperatorRun(szSource, lLength, lPosition, token, cQuote);
        return CYXPostFixer::kTokenOperator;
    }
    token.Put(szSource[lPosition++]);
    return CYXPostFixer::kTokenNone;
}

// Reads a run of decimal digits (saturating at LONG_MAX); the end in plEnd.
long ReadDecimal(const char* szText, long lStart, long lLength, long* plEnd)
{
    long lUsed = 0;
    const long lValue = YXReadDecimal(szText + lStart, lLength - lStart, LONG_MAX - 1, lUsed);
    if (plEnd != nullptr)
        *plEnd = lStart + lUsed;
    return lValue;
}

// The string element "$n:" at lAt: its content starts at lContent and runs
// for lContentLength characters (the length prefix is trusted only as far as
// the text reaches), and the element ends at lEnd. False when no ":" follows
// the digits; lEnd is then the index after them.
bool ReadStringElement(const char* szText, long lAt, long lLength, long& lContent, long& lContentLength, long& lEnd)
{
    long lColon = 0;
    const long lCount = ReadDecimal(szText, lAt + 1, lLength, &lColon);
    lEnd = lColon;
    if (lColon >= lLength || szText[lColon] != ':')
        return false;
    lContent = lColon + 1;
    lContentLength = lCount < lLength - lContent ? lCount : lLength - lContent;
    lEnd = lContent + lContentLength;
    return true;
}

// Skips a string element and its content (strictly: without its ":" the
// element ends after its digits). Returns the index after it.
long SkipStringElement(const char* szText, long lAt, long lLength)
{
    long lContent = 0, lContentLength = 0, lEnd = 0;
    ReadStringElement(szText, lAt, lLength, lContent, lContentLength, lEnd);
    return lEnd;
}

}  // namespace

bool YXIsElementMarker(char c)
{
    switch (c) {
    case '!':
    case '#':
    case '$':
    case '&':
    case ';':
    case '@': return true;
    default: return false;
    }
}

bool YXReadPostfixElement(const char* szText, long lAt, long lLength, bool bStrict, SYXElementView& rElement)
{
    rElement = {szText[lAt], lAt, lAt + 1, 0, 0};
    if (rElement.cMarker == '$') {
        long lColon = 0;
        const long lCount = ReadDecimal(szText, lAt + 1, lLength, &lColon);
        const bool bColon = lColon < lLength && szText[lColon] == ':';
        if (bStrict && (!bColon || lCount > lLength - lColon - 1))
            return false;
        if (bColon) {
            ReadStringElement(szText, lAt, lLength, rElement.lText, rElement.lTextLength, rElement.lEnd);
            return true;
        }
    }
    rElement.lEnd = lAt + 1;
    while (rElement.lEnd < lLength && !YXIsElementMarker(szText[rElement.lEnd]))
        ++rElement.lEnd;
    rElement.lTextLength = rElement.lEnd - rElement.lText;
    return true;
}

namespace {

// Writes a non-negative number in decimal (no terminator); its length.
long WriteDecimal(char* szOut, long lValue)
{
    char szDigits[24];
    long lDigits = 0;
    do {
        szDigits[lDigits++] = static_cast<char>('0' + lValue % 10);
        lValue /= 10;
    } while (lValue > 0 && lDigits < 24);
    for (long n = 0; n < lDigits; ++n)
        szOut[n] = szDigits[lDigits - 1 - n];
    return lDigits;
}

// The first of lRows rows that the neighbours' classes admit.
// iNofixRight adds to the right mask of nofix rows: constants and a host's
// nofix operators follow one rule about what may come after them.
const SYXOperatorRow* FirstAdmitted(const SYXOperatorRow* pRows, long lRows, int iLeftClass, int iRightClass,
                                    int iNofixRight)
{
    for (long n = 0; n < lRows; ++n) {
        const int iRight = pRows[n].ucRight | (pRows[n].ulFixType == kFixNofix ? iNofixRight : 0);
        if ((pRows[n].ucLeft & iLeftClass) != 0 && (iRight & iRightClass) != 0)
            return &pRows[n];
    }
    return nullptr;
}

// A host's operator written as a word hides every shared row of that word
// until it is deleted: sin defined as nofix makes sin(30) fail, not the sine.
bool HidesSharedRows(const SYXOperatorRow* pRows, long lRows)
{
    for (long n = 0; n < lRows; ++n)
        if (pRows[n].ulID >= kOpFirstHostDefined && IsWordToken(pRows[n].szToken))
            return true;
    return false;
}

bool IsTypeWord(unsigned long ulID) { return ulID >= kKwNumber && ulID <= kKwBoolean; }

// The marks that start an element the operand counts are worked out on.
bool IsCountedMark(char c)
{
    switch (c) {
    case '@':
    case '#':
    case '$':
    case '!':
    case '{': return true;
    default: return false;
    }
}

// Values (operands and operators, not group marks) in a postfix text, strings
// skipped by their length prefix; counting stops at lEnough.
long CountValues(const char* szText, long lLength, long lEnough)
{
    long lValues = 0;
    for (long lAt = 0; lAt < lLength && lValues < lEnough;) {
        const char c = szText[lAt];
        lValues += IsCountedMark(c) && c != '{' ? 1 : 0;
        lAt = c == '$' ? SkipStringElement(szText, lAt, lLength) : lAt + 1;
    }
    return lValues;
}

// The count of a variadic operator: the live values back to the nearest live
// group mark, which it consumes (its index goes to vDropped), plus its left
// operand when it is infix; without a live mark, every live value.
long CountGroup(std::vector<SYXLiveSegment>& vLive, std::vector<long>& vDropped, bool bInfix)
{
    if (vLive.size() == 1)
        return vLive[0].lValues;
    const SYXLiveSegment group = vLive.back();
    vLive.pop_back();
    vDropped.push_back(group.lMarkAt);
    vLive.back().lValues += group.lValues;
    return group.lValues + (bInfix ? 1 : 0);
}

// An operator consumes its operands: the nearest live values, past any
// marks, which stay.
void ConsumeOperands(std::vector<SYXLiveSegment>& vLive, long lCount)
{
    for (size_t n = vLive.size(); n-- > 0 && lCount > 0;) {
        const long lTaken = lCount < vLive[n].lValues ? lCount : vLive[n].lValues;
        vLive[n].lValues -= lTaken;
        lCount -= lTaken;
    }
}

// Removes the characters at the indexes in vDropped from the text.
void DropCharacters(CYXTextBuffer& text, std::vector<long>& vDropped)
{
    if (vDropped.empty())
        return;
    std::sort(vDropped.begin(), vDropped.end());
    char* szText = text.GetText();
    long lTo = vDropped[0];
    for (size_t n = 0; n < vDropped.size(); ++n) {
        const long lFrom = vDropped[n] + 1;
        const long lUpTo = n + 1 < vDropped.size() ? vDropped[n + 1] : text.GetLength();
        std::memmove(szText + lTo, szText + lFrom, static_cast<size_t>(lUpTo - lFrom));
        lTo += lUpTo - lFrom;
    }
    text.Truncate(lTo);
}

}  // namespace

// Work arrays of the operand-count rewrite and the reverter, kept from text
// to text at their largest size like the output buffers.
struct CYXPostFixer::SYXScratch
{
    std::vector<SYXLiveSegment> vLive;
    std::vector<long> vDropped;
    std::vector<SYXFragment> vFragments;
    std::vector<SYXPiece> vPieces;
    std::vector<long> vStack;
    std::vector<SYXVisit> vPath;
};

// Made on first use; throws std::bad_alloc, which the callers' boundaries catch.
CYXPostFixer::SYXScratch& CYXPostFixer::Scratch()
{
    if (m_pScratch == nullptr)
        m_pScratch = new SYXScratch();
    return *m_pScratch;
}

// ---------------------------------------------------------------------------
// Life

CYXPostFixer::CYXPostFixer()
    : m_bCaseSensitive(true), m_bHierarchical(true), m_bAllowImpliedMult(true), m_cDecimalMark('.'), m_cQuoteChar('"'),
      m_cListSeparator(','), m_cStatementSeparator(';')
{
    SetClassTag(kTagCYXPostFixer);
}

CYXPostFixer::~CYXPostFixer() { delete m_pScratch; }

void CYXPostFixer::SetOperatorLists(CYXTable* pShared, CYXTable* pOwn)
{
    m_pCosmicOperatorList = pShared;
    m_pLocalOperatorList = pOwn;
}

long CYXPostFixer::EstimateConvertedSize(long lLength)
{
    if (lLength < 0)
        lLength = 0;
    return lLength > (LONG_MAX - 64) / 3 ? LONG_MAX : 3 * lLength + 64;
}

long CYXPostFixer::EstimateConvertedSize(const char* szText)
{
    return EstimateConvertedSize(szText != nullptr ? static_cast<long>(std::strlen(szText)) : 0L);
}

// ---------------------------------------------------------------------------
// The lists' indexes, pinned for one conversion or read-back

CYXPostFixer::CIndexPin::CIndexPin(CYXPostFixer& postFixer) : m_postFixer(postFixer)
{
    m_postFixer.m_pOwnIndex = CYXOpInfo::PinIndex(m_postFixer.m_pLocalOperatorList);
    m_postFixer.m_pSharedIndex = CYXOpInfo::PinIndex(m_postFixer.m_pCosmicOperatorList);
}

CYXPostFixer::CIndexPin::~CIndexPin()
{
    CYXOpInfo::UnpinIndex(m_postFixer.m_pCosmicOperatorList);
    CYXOpInfo::UnpinIndex(m_postFixer.m_pLocalOperatorList);
    m_postFixer.m_pOwnIndex = nullptr;
    m_postFixer.m_pSharedIndex = nullptr;
}

// The rows of a token in both lists.
CYXPostFixer::SYXTokenRows CYXPostFixer::RowsOf(const char* szToken) const
{
    SYXTokenRows rows;
    if (m_pOwnIndex != nullptr)
        rows.pOwn = m_pOwnIndex->FindToken(szToken, &rows.lOwn);
    if (m_pSharedIndex != nullptr)
        rows.pShared = m_pSharedIndex->FindToken(szToken, &rows.lShared);
    return rows;
}

// The row with the ID, own list first.
const SYXOperatorRow* CYXPostFixer::RowByID(long lID, bool* pbShared) const
{
    const SYXOperatorRow* pRow = m_pOwnIndex != nullptr ? m_pOwnIndex->FindID(lID) : nullptr;
    if (pbShared != nullptr)
        *pbShared = pRow == nullptr;
    if (pRow == nullptr && m_pSharedIndex != nullptr)
        pRow = m_pSharedIndex->FindID(lID);
    return pRow;
}

// With hierarchy off every row binds alike (precedence 1), except the shared
// list's keywords, which keep theirs.
unsigned long CYXPostFixer::PrecedenceOf(const SYXOperatorRow& row, bool bShared) const
{
    return !m_bHierarchical && !(bShared && row.bKeyword) ? 1UL : row.ulPrecedence;
}

// ---------------------------------------------------------------------------
// Conversion

long CYXPostFixer::ConvertExpression(const char* szSource)
{
    return ConvertExpression(szSource, szSource != nullptr ? static_cast<long>(std::strlen(szSource)) : 0L);
}

// Trims the text, converts its tokens, then finishes the text. Open levels
// are discarded on every path; the first failure is the result.
long CYXPostFixer::ConvertExpression(const char* szSource, long lLength)
{
    m_lStopPosition = 0;
    m_postfix.Clear();
    if (szSource == nullptr || lLength < 0)
        lLength = 0;
    lLength = static_cast<long>(strnlen(szSource != nullptr ? szSource : "", static_cast<size_t>(lLength)));
    long lStart = 0;
    while (lStart < lLength && IsSpace(szSource[lStart]))
        ++lStart;
    while (lLength > lStart && IsSpace(szSource[lLength - 1]))
        --lLength;
    if (lStart == lLength)
        return kErrBadExpression;
    if (!ReserveBuffers(EstimateConvertedSize(lLength - lStart)))
        return kErrOutOfMemory;

    CIndexPin pin(*this);
    long lPosition = 0;
    long lResult = 0;
    try {
        bool bOnlyComment = false;
        lResult = StartLevels();
        if (lResult == 0)
            lResult = ConvertTokens(szSource + lStart, lLength - lStart, lPosition, bOnlyComment);
        if (lResult == 0 && !bOnlyComment)
            lResult = FinishPostfixText();
    } catch (const std::bad_alloc&) {
        lResult = kErrOutOfMemory;
    }
    m_vLevels.clear();
    m_vSaved.clear();
    TrimScratch();
    if (lResult != 0)
    {
        m_postfix.Clear();
    }
    m_lStopPosition = lPosition;
    return lResult;
}

namespace {
// Largest work buffer or array kept from one text to the next.
constexpr size_t kKeptBytes = 64 * 1024;

void TrimText(CYXTextBuffer& text)
{
    if (static_cast<size_t>(text.GetCapacity()) > kKeptBytes)
        CYXTextBuffer().Swap(text);
}
}  // namespace

// The storage taken in exchange is given back when a long text grew it, so
// a context holds one buffer of a long text, not two.
void CYXPostFixer::TakePostfixText(CYXTextBuffer& rInto)
{
    m_postfix.Swap(rInto);
    m_postfix.Clear();
    TrimText(m_postfix);
}

// Work arrays and the unfinished output a long text grew are given back once
// it is converted, so they are not held while its expression is built and
// run; those of short texts stay for the next text.
void CYXPostFixer::TrimScratch()
{
    TrimText(m_output);
    if (m_pScratch == nullptr)
        return;
    const auto trim = [](auto& vArray) {
        if (vArray.capacity() * sizeof(vArray[0]) > kKeptBytes)
            std::remove_reference_t<decltype(vArray)>().swap(vArray);
    };
    trim(m_pScratch->vLive);
    trim(m_pScratch->vDropped);
}

// The last flush, the final statement end, the operand counts and their check.
// An open bracket level leaves the text incomplete (its enclosing operators
// were never written), so no counts are taken from it.
long CYXPostFixer::FinishPostfixText()
{
    if (m_vLevels.size() > 1)
        return kErrMissingRightParen;
    long lResult = UnstackExpression();
    if (lResult == 0 && !m_bEndsWithStatement && !AppendOutput(";", 1))
        lResult = kErrOutOfMemory;
    if (lResult == 0)
        lResult = RewriteOperandCounts();
    if (lResult == 0 && CheckOperandCounts(m_postfix.GetText()) > 1)
        lResult = kErrTooManyOperands;
    return lResult;
}

// The token loop: each token is handled knowing the type of the one after it,
// then implied multiplication may join the two.
long CYXPostFixer::ConvertTokens(const char* szSource, long lLength, long& lPosition,
                                 bool& bOnlyComment)
{
    char szFirst[kNumberTokenSize];
    char szSecond[kNumberTokenSize];
    SYXToken token{szFirst, 0, kTokenNone, {}};
    SYXToken next{szSecond, 0, kTokenComment, {}};
    m_bAfterValue = false;
    long lResult = ReadClassifiedToken(szSource, lLength, lPosition, token);
    if (lResult != 0)
        return lResult;
    if (token.lType == kTokenComment) {
        bOnlyComment = true;
        return 0;
    }
    for (;;)
    {
        next.lLength = 0;
        next.lType = kTokenComment;
        next.szText[0] = '\0';
        next.rows = SYXTokenRows();
        if (lPosition < lLength)
        {
            m_bAfterValue = m_cDecimalMark == ',' && EndsValue(token);  // only the comma mark asks
            lResult = ReadClassifiedToken(szSource, lLength, lPosition, next);
            if (lResult != 0)
                return lResult;
        }
        lResult = HandleToken(token, next.lType);
        if (lResult == 0)
            lResult = AddImpliedMultiplication(token, next);
        if (lResult != 0 || next.lType == kTokenComment)
            return lResult;
        std::swap(token, next);
    }
}

// A token after which a value has ended: an operand, a closing bracket, or an
// operator token with a postfix or nofix row (3!, pi).
bool CYXPostFixer::EndsValue(const SYXToken& token)
{
    switch (token.lType) {
    case kTokenNumber:
    case kTokenIdentifier:
    case kTokenString:
    case kTokenCloseParen:
    case kTokenCloseBracket: return true;
    case kTokenOperator: break;
    default: return false;
    }
    const auto hasValueEnd = [](const SYXOperatorRow* pRows, long lRows) {
        for (long n = 0; n < lRows; ++n)
            if (pRows[n].ulFixType == kFixPostfix || pRows[n].ulFixType == kFixNofix)
                return true;
        return false;
    };
    return hasValueEnd(token.rows.pOwn, token.rows.lOwn) || hasValueEnd(token.rows.pShared, token.rows.lShared);
}

// Reads a token and classifies it once: an identifier that names an operator
// is an operator token, and an operator token must name one. The token's rows
// travel with it.
long CYXPostFixer::ReadClassifiedToken(const char* szSource, long lLength, long& lPosition, SYXToken& token)
{
    token.lType = GetToken(szSource, lLength, lPosition, token.szText, token.lLength);
    // A token too long for its buffer and a string without its closing quote
    // fail at once: neither may be cut and read as something shorter.
    if (token.lType == kTokenTooLong || token.lType == kTokenUnterminated)
        return kErrUnknownToken;
    if (token.lType != kTokenIdentifier && token.lType != kTokenOperator)
        return 0;
    token.rows = RowsOf(token.szText);
    const bool bOperator = token.rows.lOwn > 0 || token.rows.lShared > 0;
    if (token.lType == kTokenIdentifier && bOperator)
        token.lType = kTokenOperator;
    else if (token.lType == kTokenOperator && !bOperator)
        return kErrUnknownOperator;
    return 0;
}

long CYXPostFixer::HandleToken(const SYXToken& token, long lNextType)
{
    long lResult = 0;
    switch (token.lType) {
    case kTokenStatementEnd:
        // With the comma radix mark, ";" inside brackets separates list items.
        if (m_cDecimalMark == ',' && token.szText[0] == ';' && m_vLevels.size() > 1)
            return AddComma();
        return AddSemiColon();
    case kTokenOpenParen: return OpenParen();
    case kTokenCloseParen: lResult = CloseParen(); return lResult == kErrStackEmpty ? kErrMissingLeftParen : lResult;
    case kTokenCloseBracket:
        lResult = CloseParen();
        return lResult == kErrStackEmpty ? kErrMissingLeftBracket : lResult;
    case kTokenComma: return AddComma();
    case kTokenNumber: return AddOperand(token.szText, token.lLength, '#', token.lType);
    case kTokenIdentifier: return AddOperand(token.szText, token.lLength, '@', token.lType);
    case kTokenString: return AddOperand(token.szText, token.lLength, '$', token.lType);
    case kTokenOperator:
        lResult = AddOperator(token.rows, lNextType);
        // Where no row admits "[", the bracket acts as an opening parenthesis.
        if (token.lLength == 1 && token.szText[0] == '[' && lResult != kErrOutOfMemory)
            lResult = OpenParen();
        return lResult;
    default: return kErrUnknownToken;
    }
}

// True when the token has exactly one row (the own list decides when it has
// any) and that row has one of the two fix types and is no keyword.
bool CYXPostFixer::HasUniqueRow(const SYXTokenRows& rows, unsigned long ulFixA, unsigned long ulFixB)
{
    const SYXOperatorRow* pRow = rows.lOwn > 0 ? rows.pOwn : rows.pShared;
    const long lRows = rows.lOwn > 0 ? rows.lOwn : rows.lShared;
    return lRows == 1 && (pRow->ulFixType == ulFixA || pRow->ulFixType == ulFixB) && !pRow->bKeyword;
}

// Juxtaposed operands multiply: a value-ending token ()]number, name, postfix
// or constant) followed by a value-starting one ((, number, name, prefix or
// constant). Strings, "[", keywords and tokens with several rows never do.
long CYXPostFixer::AddImpliedMultiplication(const SYXToken& token, const SYXToken& next)
{
    if (!m_bAllowImpliedMult || token.lType == kTokenComment)
        return 0;
    const long lType = token.lType;
    const bool bLeft = lType == kTokenCloseParen || lType == kTokenCloseBracket || lType == 8 ||
                       lType == kTokenNumber || lType == kTokenIdentifier ||
                       (lType == kTokenOperator && HasUniqueRow(token.rows, kFixPostfix, kFixNofix));
    if (!bLeft)
        return 0;
    const long lNextType = next.lType;
    const bool bRight = lNextType == kTokenOpenParen || lNextType == 8 || lNextType == kTokenNumber ||
                        lNextType == kTokenIdentifier ||
                        (lNextType == kTokenOperator && HasUniqueRow(next.rows, kFixPrefix, kFixNofix));
    if (!bRight)
        return 0;
    const long lResult = AddOperator(RowsOf("_*"), lNextType);
    return lResult == kErrOutOfMemory ? lResult : 0;
}

// ---------------------------------------------------------------------------
// Tokenizer

long CYXPostFixer::GetToken(const char* szSource, long lLength, long& lPosition, char* szToken,
                            long& lTokenLength)
{
    SYXTokenText token{szToken, 0, false, kTokenBufferSize};
    long lType = kTokenNone;
    if (SkipToToken(szSource, lLength, lPosition))
    {
        token.Put('/');
        lType = kTokenComment;
    }
    else if (lPosition < lLength)
        lType = ReadTokenAt(szSource, lLength, lPosition, token, m_cQuoteChar, m_cDecimalMark, m_bAfterValue);
    szToken[token.lLength] = '\0';
    lTokenLength = token.lLength;
    return token.bOverflow ? kTokenTooLong : lType;
}

// ---------------------------------------------------------------------------
// Output and levels

bool CYXPostFixer::ReserveBuffers(long lSize) { return m_output.Reserve(lSize) && m_postfix.Reserve(lSize); }

bool CYXPostFixer::AppendOutput(const char* szText, long lLength)
{
    if (lLength > 0)
        m_bEndsWithStatement = false;
    return m_output.Append(szText, lLength);
}

// An empty output and one level (the text's own), whose last element type
// is that of a start.
long CYXPostFixer::StartLevels()
{
    m_output.Clear();
    m_bEndsWithStatement = false;
    m_vSaved.clear();
    m_vLevels.assign(1, SYXLevel{0, kLevelStartType, SYXPendingOperator()});
    return 0;
}

// Whether the incoming operator goes above the level's pending one: it binds
// tighter, or as tight with the same fix type and grouping from the right. A
// nofix operator is an operand and always goes above: a user's nofix
// operator of a low precedence must not end the operator waiting for it.
bool CYXPostFixer::BindsTighter(const SYXPendingOperator& incoming) const
{
    const SYXPendingOperator& pending = m_vLevels.back().pending;
    const unsigned long ulFix = incoming.pRow->ulFixType;
    if (ulFix == kFixNofix)
        return true;
    const unsigned long ulPendingFix = pending.pRow != nullptr ? pending.pRow->ulFixType : kFixNone;
    return incoming.ulPrecedence > pending.ulPrecedence ||
           (incoming.ulPrecedence == pending.ulPrecedence && ulFix == ulPendingFix && incoming.pRow->bRightAssociative);
}

// Writes the level's pending operator and brings back the one saved below it;
// false when the level had none saved. A prefix row written last still waits
// for its operand: writing it out now would hand it the value before it
// (2 * log log x would take the log of 2), so it fails with 3190 instead,
// wherever it stands.
bool CYXPostFixer::FlushPending(long& lResult)
{
    SYXLevel& level = m_vLevels.back();
    if (PendingAwaitsOwnOperand()) {
        lResult = kErrTooFewOperands;
        return false;
    }
    if (level.pending.pRow != nullptr &&
        !AppendOutput(level.pending.pRow->szElement, level.pending.pRow->lElementLength)) {
        lResult = kErrOutOfMemory;
        return false;
    }
    level.pending = SYXPendingOperator();
    if (m_vSaved.size() <= level.nFirstSaved)
        return false;
    level.pending = m_vSaved.back();
    m_vSaved.pop_back();
    return true;
}

// The level's pending operator goes below the one that binds tighter.
void CYXPostFixer::SavePending()
{
    SYXLevel& level = m_vLevels.back();
    m_vSaved.push_back(level.pending);
    level.pending = SYXPendingOperator();
}

long CYXPostFixer::AddOperand(const char* szToken, long lLength, char cMarker, long lType)
{
    bool bDone = AppendOutput(&cMarker, 1);
    if (lType == kTokenString)
    {
        const long lContent = lLength >= 2 ? lLength - 2 : 0;
        char szCount[kIDTextSize];
        const long lCount = WriteDecimal(szCount, lContent);
        szCount[lCount] = ':';
        bDone = bDone && AppendOutput(szCount, lCount + 1) && AppendOutput(szToken + 1, lContent);
    }
    else
        bDone = bDone && AppendOutput(szToken, lLength);
    m_vLevels.back().lLastElementType = lType;
    return bDone ? kNoError : kErrOutOfMemory;
}

// Operator placement: the first row of the token that its neighbours admit
// (own list first); keywords flush the level first (and connectors after);
// a variadic row opens its group; then pending operators are flushed until
// the incoming one binds tighter than the pending one.
long CYXPostFixer::AddOperator(const SYXTokenRows& rows, long lNextType)
{
    SYXLevel* pLevel = &m_vLevels.back();
    const int iLeft = ClassOf(kLeftClass, pLevel->lLastElementType);
    const int iRight = ClassOf(kRightClass, lNextType);
    // With implied multiplication an operand after a constant or a nofix
    // operator multiplies (pi 2, three 2); a bracket never follows one.
    const int iNofixRight = m_bAllowImpliedMult ? kCtxOperand : 0;
    const SYXOperatorRow* pRow = FirstAdmitted(rows.pOwn, rows.lOwn, iLeft, iRight, iNofixRight);
    const bool bShared = pRow == nullptr;
    if (bShared && !HidesSharedRows(rows.pOwn, rows.lOwn))
        pRow = FirstAdmitted(rows.pShared, rows.lShared, iLeft, iRight, iNofixRight);
    if (pRow == nullptr)
        return kErrAddOperatorFailed;
    // A type word declares a name: a constant or nofix operator is none.
    if (pRow->ulFixType == kFixNofix && pLevel->pending.pRow != nullptr && IsTypeWord(pLevel->pending.pRow->ulID) &&
        pLevel->lLastElementType == static_cast<long>(kFixPrefix) + kAfterOperatorBase)
        return kErrAddOperatorFailed;
    if (pRow->ulID == kOpFactorial && m_bHierarchical)
        return AddAfterOperand(*pRow);
    const SYXPendingOperator incoming{pRow, PrecedenceOf(*pRow, bShared)};
    const unsigned long ulFix = pRow->ulFixType;
    const bool bKeyword = ulFix == kFixStandalone || ulFix == kFixConnector || ulFix == kFixConnector2;
    long lResult = bKeyword ? UnstackExpression() : 0;
    if (lResult != 0)
        return lResult;
    if (ulFix >= kFixPrefix && ulFix <= kFixPostfix && pRow->lMinimum != pRow->lMaximum && !AppendOutput("{", 1))
        return kErrOutOfMemory;
    // A prefix row starts an operand: the operator still waiting for its
    // operand takes it (2 hh sqrt 4, dbl -(2)), and a constant or nofix
    // operator before it is a whole operand that goes out first (select pi
    // case 3:), as it does before a postfix row, whose operand it is
    // whatever the two precedences (pi sq). Keywords keep taking only the
    // operand right after them.
    bool bAbove = ulFix == kFixPrefix && PendingAwaitsOperand(incoming);
    if (!bAbove && (ulFix == kFixPrefix || ulFix == kFixPostfix) && PendingIsConstant())
        FlushPending(lResult);
    while (lResult == 0 && !bAbove && !(bAbove = BindsTighter(incoming)) && FlushPending(lResult)) {
    }
    if (lResult != 0)
        return lResult;
    if (bAbove)
        SavePending();
    pLevel = &m_vLevels.back();
    pLevel->pending = incoming;
    pLevel->lLastElementType = static_cast<long>(ulFix) + kAfterOperatorBase;
    return ulFix == kFixConnector || ulFix == kFixConnector2 ? UnstackExpression() : 0;
}

// The factorial is written straight after its operand, so it binds tighter
// than every prefix and infix operator waiting on the level (-3! is -(3!),
// 2*3! is 2*(3!)). Only a pending operator that ends that operand goes out
// first: a postfix one, a constant (a nofix operator, so pi! is (pi)!), or the
// function or index whose brackets just closed.
long CYXPostFixer::AddAfterOperand(const SYXOperatorRow& row)
{
    long lResult = 0;
    if (PendingEndsOperand())
        FlushPending(lResult);
    if (lResult != 0)
        return lResult;
    if (!AppendOutput(row.szElement, row.lElementLength))
        return kErrOutOfMemory;
    m_vLevels.back().lLastElementType = static_cast<long>(kFixPostfix) + kAfterOperatorBase;
    return 0;
}

// The level has a pending operator, and it is the last element written.
bool CYXPostFixer::PendingWrittenLast() const
{
    const SYXLevel& level = m_vLevels.back();
    return level.pending.pRow != nullptr &&
           level.lLastElementType == static_cast<long>(level.pending.pRow->ulFixType) + kAfterOperatorBase;
}

bool CYXPostFixer::PendingEndsOperand() const
{
    const SYXLevel& level = m_vLevels.back();
    if (level.pending.pRow == nullptr)
        return false;
    if (level.lLastElementType == kTokenCloseParen)
        return level.bClosedOperandPart;
    const unsigned long ulFix = level.pending.pRow->ulFixType;
    return PendingWrittenLast() && (ulFix == kFixPostfix || ulFix == kFixNofix);
}

// Whether the level's pending operator, an infix or prefix row that is no
// keyword, was written last and so still lacks its (right) operand, which
// the incoming prefix row then starts. Prefix rows of one precedence keep
// nesting by their grouping (sin sin x nests, log log x does not).
bool CYXPostFixer::PendingAwaitsOperand(const SYXPendingOperator& incoming) const
{
    const SYXLevel& level = m_vLevels.back();
    const SYXOperatorRow* pRow = level.pending.pRow;
    if (!PendingWrittenLast() || pRow->bKeyword)
        return false;
    return pRow->ulFixType == kFixInfix ||
           (pRow->ulFixType == kFixPrefix && incoming.ulPrecedence != level.pending.ulPrecedence);
}

// The level's pending operator is a prefix row (a keyword too) that takes
// operands and was written last, so nothing of its operand has arrived.
bool CYXPostFixer::PendingAwaitsOwnOperand() const
{
    const SYXOperatorRow* pRow = m_vLevels.back().pending.pRow;
    return PendingWrittenLast() && pRow->ulFixType == kFixPrefix && pRow->lMinimum > 0;
}

// The level's pending operator is a constant or nofix operator written last.
bool CYXPostFixer::PendingIsConstant() const
{
    return PendingWrittenLast() && m_vLevels.back().pending.pRow->ulFixType == kFixNofix;
}

// Writes out every pending operator of the level and forgets its state.
long CYXPostFixer::UnstackExpression()
{
    long lResult = 0;
    while (FlushPending(lResult)) {
    }
    if (lResult != 0)
        return lResult;
    m_vLevels.back().lLastElementType = 0;
    return 0;
}

// A bracket right after a function's name holds its arguments, one right
// after the index operator its indices: either completes the operand of the
// operator pending before it.
long CYXPostFixer::OpenParen()
{
    const SYXLevel& outer = m_vLevels.back();
    const SYXOperatorRow* pBefore = outer.pending.pRow;
    const long lAfter = outer.lLastElementType - kAfterOperatorBase;
    const bool bOperandPart =
        pBefore != nullptr &&
        ((lAfter == static_cast<long>(kFixPrefix) && !pBefore->bKeyword && IsWordToken(pBefore->szToken)) ||
         (lAfter == static_cast<long>(kFixInfix) && pBefore->ulID == kOpArrayIndex));
    SavePending();
    m_vLevels.push_back(SYXLevel{m_vSaved.size(), kTokenOpenParen, SYXPendingOperator(), bOperandPart});
    return 0;
}

// Closes a bracket level: its text joins the enclosing level's, whose pending
// operator becomes current again. 1040 when no level is open.
long CYXPostFixer::CloseParen()
{
    if (m_vLevels.size() <= 1)
        return kErrStackEmpty;
    const long lResult = UnstackExpression();
    if (lResult != 0)
        return lResult;
    const bool bOperandPart = m_vLevels.back().bOperandPart;
    m_vLevels.pop_back();
    SYXLevel& level = m_vLevels.back();
    level.pending = m_vSaved.back();
    m_vSaved.pop_back();
    level.lLastElementType = kTokenCloseParen;
    level.bClosedOperandPart = bOperandPart;
    return 0;
}

// A type word declares the one name after it: a comma ending its operand
// would leave the names after it undeclared (number a, b), so a list of
// names is refused (3200) wherever it stands. The commas of a call's or an
// index's brackets separate operands, not names: max(number a, 2) runs.
long CYXPostFixer::AddComma()
{
    const SYXLevel& level = m_vLevels.back();
    if (!level.bOperandPart) {
        bool bDeclaring = level.pending.pRow != nullptr && IsTypeWord(level.pending.pRow->ulID);
        for (std::size_t n = level.nFirstSaved; n < m_vSaved.size() && !bDeclaring; ++n)
            bDeclaring = m_vSaved[n].pRow != nullptr && IsTypeWord(m_vSaved[n].pRow->ulID);
        if (bDeclaring)
            return kErrTooManyOperands;
    }
    const long lResult = UnstackExpression();
    if (lResult == 0)
        m_vLevels.back().lLastElementType = kTokenComma;
    return lResult;
}

long CYXPostFixer::AddSemiColon()
{
    const long lResult = UnstackExpression();
    if (lResult != 0)
        return lResult;
    m_vLevels.back().lLastElementType = kTokenStatementEnd;
    if (!AppendOutput(";", 1))
        return kErrOutOfMemory;
    m_bEndsWithStatement = true;
    return 0;
}

// ---------------------------------------------------------------------------
// Lookups for callers outside conversion: copies of the rows of record.

long CYXPostFixer::FindOperator(const char* szToken, long, CYXOpInfo* pOut, long lPrevType,
                                long lNextType, char* szIDText, long* plIDLength)
{
    szIDText[0] = '\0';
    *plIDLength = 0;
    const int iLeft = ClassOf(kLeftClass, lPrevType);
    const int iRight = ClassOf(kRightClass, lNextType);
    bool bShared = false;
    long lFound = CYXOpInfo::LookupToken(m_pLocalOperatorList, szToken, iLeft, iRight, pOut, nullptr, nullptr);
    if (lFound == kErrNotFound) {
        lFound = CYXOpInfo::LookupToken(m_pCosmicOperatorList, szToken, iLeft, iRight, pOut, nullptr, nullptr);
        bShared = true;
    }
    if (lFound != 0)
        return lFound == kErrOutOfMemory ? kErrOutOfMemory : kErrUnknownOperator;
    if (!m_bHierarchical && !(bShared && IsKeywordID(pOut->m_ulOperatorID)))
        pOut->m_ulPrecedence = 1;
    *plIDLength = std::snprintf(szIDText, kIDTextSize, "%lu", pOut->m_ulOperatorID);
    return 0;
}

long CYXPostFixer::FindOperatorByID(const char* szIDText, long lLength, CYXOpInfo* pOut)
{
    if (szIDText == nullptr || lLength <= 0 || !IsDigit(szIDText[0]))
        return kNoSuchRow;
    return FindOperatorByID(ReadDecimal(szIDText, 0, lLength, nullptr), pOut);
}

long CYXPostFixer::FindOperatorByID(long lID, CYXOpInfo* pOut)
{
    bool bShared = false;
    long lFound = CYXOpInfo::LookupID(m_pLocalOperatorList, lID, pOut, nullptr);
    if (lFound == kErrNotFound) {
        lFound = CYXOpInfo::LookupID(m_pCosmicOperatorList, lID, pOut, nullptr);
        bShared = true;
    }
    if (lFound != 0)
        return lFound == kErrOutOfMemory ? kErrOutOfMemory : kNoSuchRow;
    if (!m_bHierarchical && !(bShared && IsKeywordID(pOut->m_ulOperatorID)))
        pOut->m_ulPrecedence = 1;
    return 0;
}

long CYXPostFixer::FindOperatorByToken(const char* szToken, CYXOpInfo* pOut)
{
    long lFound = CYXOpInfo::LookupToken(m_pLocalOperatorList, szToken, CYXOpInfo::kAnyContext, CYXOpInfo::kAnyContext,
                                         pOut, nullptr, nullptr);
    if (lFound == kErrNotFound)
        lFound = CYXOpInfo::LookupToken(m_pCosmicOperatorList, szToken, CYXOpInfo::kAnyContext, CYXOpInfo::kAnyContext,
                                        pOut, nullptr, nullptr);
    if (lFound != 0)
        return lFound == kErrOutOfMemory ? kErrOutOfMemory : kNoSuchRow;
    if (!m_bHierarchical)
        pOut->m_ulPrecedence = 1;
    return 0;
}

long CYXPostFixer::FindOperatorByToken(const char* szToken, long, CYXOpInfo* pOut)
{
    return FindOperatorByToken(szToken, pOut);
}

bool CYXPostFixer::TokenIsOperator(const char* szToken, long)
{
    return TokenIsOperator(szToken);
}

bool CYXPostFixer::TokenIsOperator(const char* szToken)
{
    return CYXOpInfo::RowExists(m_pLocalOperatorList, szToken) ||
        CYXOpInfo::RowExists(m_pCosmicOperatorList, szToken);
}

// ---------------------------------------------------------------------------
// Operand counts

// Writes each operator's operand count after its ID: the row's fixed count, or
// for a variadic row the values since its group mark, which is dropped. One
// pass over the text: each operator's count depends only on what comes
// before it. The finished text goes to the postfix buffer; a text of at most
// one value is taken as it is.
long CYXPostFixer::RewriteOperandCounts()
{
    m_postfix.Clear();
    const char* szText = m_output.GetText() != nullptr ? m_output.GetText() : "";
    const long lLength = m_output.GetLength();
    try
    {
        if (CountValues(szText, lLength, 2) <= 1)
            return m_postfix.Append(szText, lLength) ? kNoError : kErrOutOfMemory;
        SYXScratch& scratch = Scratch();
        scratch.vLive.assign(1, SYXLiveSegment{0, -1});
        scratch.vDropped.clear();
        long lCopied = 0;
        for (long lAt = 0; lAt < lLength;) {
            const char c = szText[lAt];
            if (c == '!') {
                const long lError = WriteOperandCount(szText, lLength, lAt, lCopied);
                if (lError != kNoError)
                    return lError;
            } else if (c == '{') {
                if (!m_postfix.Append(szText + lCopied, lAt - lCopied))
                    return kErrOutOfMemory;
                lCopied = lAt;
                scratch.vLive.push_back(SYXLiveSegment{0, m_postfix.GetLength()});
            } else if (IsCountedMark(c)) {
                ++scratch.vLive.back().lValues;
            }
            lAt = c == '$' ? SkipStringElement(szText, lAt, lLength) : lAt + 1;
        }
        if (!m_postfix.Append(szText + lCopied, lLength - lCopied))
            return kErrOutOfMemory;
        DropCharacters(m_postfix, scratch.vDropped);
        return kNoError;
    }
    catch (const std::bad_alloc&)
    {
        return kErrOutOfMemory;
    }
}

// The operator at lAt takes its count and consumes its operands, so an
// enclosing variadic operator counts it once and not its operands; the text
// up to the end of its ID, then "." and the count, go out.
long CYXPostFixer::WriteOperandCount(const char* szText, long lLength, long lAt, long& lCopied)
{
    std::vector<SYXLiveSegment>& vLive = m_pScratch->vLive;
    long lEnd = lAt + 1;
    const SYXOperatorRow* pRow = RowByID(ReadDecimal(szText, lAt + 1, lLength, &lEnd), nullptr);
    if (pRow == nullptr)
        return kErrAddOperatorFailed;
    long lCount = pRow->lMinimum;
    if (pRow->lMinimum != pRow->lMaximum)
        lCount = lAt == 0 ? 0 : CountGroup(vLive, m_pScratch->vDropped, pRow->ulFixType == kFixInfix);
    if (lCount != 0 && lAt != 0)
        ConsumeOperands(vLive, lCount);
    ++vLive.back().lValues;
    char szCount[kIDTextSize];
    szCount[0] = '.';
    const long lCountLength = 1 + WriteDecimal(szCount + 1, lCount);
    if (!m_postfix.Append(szText + lCopied, lEnd - lCopied) || !m_postfix.Append(szCount, lCountLength))
        return kErrOutOfMemory;
    lCopied = lEnd;
    return kNoError;
}

// Counts values statement by statement: operands add one; an operator takes
// its count and leaves one, except keywords and the member operator ".".
long CYXPostFixer::CheckOperandCounts(const char* szPostfix)
{
    if (szPostfix == nullptr)
        return 0;
    const long lLength = static_cast<long>(std::strlen(szPostfix));
    long lDepth = 0;
    bool bPending = false;
    long lID = 0;
    long lCount = 0;
    auto finish = [&]() {
        if (!bPending)
            return;
        // Counts read from foreign text may be huge: the depth stops at LONG_MIN.
        lDepth = lDepth >= LONG_MIN + lCount ? lDepth - lCount : LONG_MIN;
        if (!LeavesNoValue(lID))
            ++lDepth;
        bPending = false;
    };
    for (long lAt = 0; lAt < lLength;)
    {
        const char c = szPostfix[lAt];
        if (c == '#' || c == '@' || c == '$')
        {
            ++lDepth;
            finish();
            lAt = c == '$' ? SkipStringElement(szPostfix, lAt, lLength) : lAt + 1;
        }
        else if (c == '!')
        {
            finish();
            lID = ReadDecimal(szPostfix, lAt + 1, lLength, &lAt);
            lCount = 0;
            if (lAt < lLength && szPostfix[lAt] == '.')
                lCount = ReadDecimal(szPostfix, lAt + 1, lLength, &lAt);
            bPending = true;
        }
        else if (c == '&' || c == ';')
        {
            finish();
            ++lAt;
            if (c == ';' && lDepth > 1)
                return lDepth;
            if (c == ';')
                lDepth = 0;
        }
        else
            ++lAt;
    }
    finish();
    return lDepth;
}

// ===========================================================================
// Read-back views: the annotated listing and the infix reverter
// ===========================================================================

namespace {

constexpr long kPlainPrecedence = CYXOperand::kPlainPrecedence;

long FindElementMarker(const char* szText, long lAt, long lLength)
{
    while (lAt < lLength && !YXIsElementMarker(szText[lAt]))
        ++lAt;
    return lAt;
}

// The characters to read: up to the terminator, and no more than lLength
// when that is not negative.
long ReadableLength(const char* szText, long lLength)
{
    if (szText == nullptr)
        return 0;
    if (lLength < 0)
        return static_cast<long>(std::strlen(szText));
    return static_cast<long>(strnlen(szText, static_cast<size_t>(lLength)));
}

// How a text joins the work text before it: a blank goes between the last
// character l and the first character c when they would otherwise run
// together (or, for operator tokens, read as one token).
enum EYXJoinRule
{
    kJoinToken,     // operator tokens
    kJoinOperand,   // operands inside an operator's text
    kJoinFragment,  // the fragments of one statement
};

// The number literal a text ends with, if any: what may follow it unspaced.
enum EYXNumberEnd : char
{
    kEndsNoNumber = 0,
    kEndsDecimal,   // decimal digits: another digit, a point or "E"/"X" continue it
    kEndsZero,      // the literal 0: a prefix letter ("0o", "0x") continues it too
    kEndsPrefixed,  // a literal with a prefix or in another base: letters may be digits
    kEndsPostfix,   // a postfix operator's token, which no operand may follow unmarked
};

bool IsWordChar(char c) { return IsLetter(c) || IsDigit(c) || c == '_'; }

// True when c, written right after the literal, would be read as part of it.
bool ContinuesNumber(char cEnd, char c)
{
    const bool bDecimal = IsDigit(c) || c == '.' || c == '_' || c == 'E' || c == 'X';
    switch (cEnd) {
    case kEndsDecimal: return bDecimal;
    case kEndsZero: return bDecimal || RadixOfPrefix(c) != 0;
    case kEndsPrefixed: return IsWordChar(c) || c == '.';
    default: return false;
    }
}

// Name characters never touch across a join, so a word token ("or", a user
// operator's name) stays apart from a name ending in a digit or a literal;
// only a decimal literal may run into a name beside a hidden operator (2pi),
// where the name's first letter cannot be read as part of the number.
bool NeedsBlank(char l, char c, EYXJoinRule eRule, char cEnd)
{
    if (ContinuesNumber(cEnd, c))
        return true;
    const bool bWords = IsWordChar(l) && IsWordChar(c);
    if (eRule == kJoinFragment)
        return IsLetter(l) || IsLetter(c) || bWords;
    const bool bRunTogether = (IsLetter(l) && IsLetter(c)) ||
        (IsPunct(l) && IsPunct(c) && l != ']' && c != '[');
    if (eRule == kJoinToken)
        return bRunTogether || bWords;
    const bool bDecimalEnd = cEnd == kEndsDecimal || cEnd == kEndsZero;
    return bRunTogether || (bWords && !(bDecimalEnd && IsLetter(c)));
}

// How an operator is written: its token (hidden when it starts with "_",
// the implied multiplication), whether its operands follow it in parentheses
// (wrap) as a list, and where list separators start.
struct SYXOperatorShape
{
    const char* szToken;
    unsigned long ulFix;
    long lPrecedence;
    bool bRightAssociative;
    bool bVisible;
    bool bList;
    bool bWrap;
    long lSeparatorStart;
};

SYXOperatorShape ShapeOf(const SYXOperatorRow& row, unsigned long ulPrecedence, long lCount)
{
    SYXOperatorShape shape;
    shape.szToken = row.szToken;
    shape.ulFix = row.ulFixType;
    shape.lPrecedence = static_cast<long>(ulPrecedence);
    shape.bRightAssociative = row.bRightAssociative;
    shape.bVisible = shape.szToken[0] != '_';
    const bool bSided = (shape.ulFix == kFixPrefix || shape.ulFix == kFixPostfix) && shape.bVisible;
    shape.bList = bSided && row.lMinimum >= 2;
    shape.bWrap = bSided && (row.lMinimum >= 2 || lCount >= 2 || row.bEnclose);
    shape.lSeparatorStart = bSided && lCount >= 2 ? 0 : 1;
    return shape;
}

// Operand i of the operator needs parentheses when it binds more loosely
// (except inside brackets or an operator's list), or binds equally where it
// would read back grouped the other way: beside an infix operator on the side
// the operator does not group from (2-(3-4), (2^3)^2), as the right operand
// of one grouping from the right when its own operator groups from the left
// (a host's operator of the precedence of "^": 2^(3 h 4)), after a prefix
// operator that does not enclose it (the prefix operator would take only its
// first value). Beside a hidden token an operand starting with punctuation
// is bracketed too, so juxtaposition stays readable, and so is one ending
// with a postfix token, after which juxtaposition is not read.
bool NeedsParentheses(const SYXOperatorShape& shape, const SYXFragment& operand, long i, bool bJuxtaposed = true)
{
    const bool bInfix = shape.ulFix == kFixInfix;
    const bool bLooser = shape.lPrecedence > operand.iPrecedence;
    const bool bAgainstGrouping =
        shape.lPrecedence == operand.iPrecedence &&
        ((bInfix && ((i == 0) == shape.bRightAssociative || (i == 1 && operand.bLeftGrouped))) ||
         (shape.ulFix == kFixPrefix && !shape.bWrap));
    return ((bLooser || bAgainstGrouping) && shape.szToken[0] != '[' && !shape.bList) ||
           (bInfix && !shape.bVisible && bJuxtaposed &&
            (IsPunct(operand.cFirst) || (i == 0 && operand.cEnd == kEndsPostfix)));
}

}  // namespace

// The reverter's state over one postfix text: the fragments of the current
// statement, the stack A of those not yet taken by an operator, the work
// fragment W being written, the count N of the last operator element, and the
// caller's output. Time and memory are linear in the text: an operator's
// fragment refers to its operands' fragments instead of copying them.
class CYXPostFixer::CInfixReverter
{
public:
    CInfixReverter(CYXPostFixer& postFixer, char cNumberBase, CYXTextBuffer& out);

    long Revert(const char* szText, long lLength);

private:
    long AddElement(const char* szText, const SYXElementView& element);
    long AddNumber(const char* szDigits, long lLength);
    long AddString(const char* szContent, long lLength);
    long AddOperator(const char* szText, long lLength);
    struct SYXWriting;
    long WriteOperator(const SYXOperatorRow& row, unsigned long ulPrecedence, long lCount);
    SYXWriting StartOperator(const SYXOperatorRow& row, unsigned long ulPrecedence, long lCount);
    void WriteOperand(SYXWriting& w, long i);
    bool PrefixOperandBrackets(SYXWriting& w, long lOperand, bool& bAbsorbInside);
    bool OperandBrackets(const SYXWriting& w, const SYXFragment& operand, long i) const;
    void FinishOperator(SYXWriting& w);
    long ReadBackPrecedence(const SYXOperatorRow& row, long lPrecedence, char cStart) const;
    long WriteTokenAlone(const char* szToken, long lPrecedence);
    size_t AbsorbAlone(size_t nBase, long lPrecedence, bool bRightAssociative, long lNext);
    bool LeavesAlone(long lFragment, size_t nAt) const;
    void WriteAloneToken(long lFragment);
    bool IsAloneAt(size_t nAt) const;
    bool BindsOver(long lPrecedence, bool bRightAssociative, size_t nAt) const;
    long EndStatement();

    void StartWork();
    void PushWork(long lPrecedence, bool bWhole = true);
    void Append(const char* szText, long lLength);
    void Append(const char* szText) { Append(szText, static_cast<long>(std::strlen(szText))); }
    void AppendChar(char c);
    void AppendFragment(long lFragment);
    bool StartsWithName() const;
    long WriteBeforeName(const char* szToken);
    void Join(const char* szText, EYXJoinRule eRule);
    void JoinFragment(long lFragment, EYXJoinRule eRule);
    void BlankBefore(char cFirst, EYXJoinRule eRule);
    bool WriteOut(long lFragment);

    CYXPostFixer& m_postFixer;
    char m_cNumberBase;
    std::vector<SYXFragment>& m_vFragments;  // the postfixer's, reused from text to text
    std::vector<SYXPiece>& m_vPieces;
    std::vector<long>& m_vStack;  // A: fragments not yet taken
    std::vector<SYXVisit>& m_vPath;
    // Tokens written alone that go right after the first character, an
    // opening bracket, of a fragment of the statement: (fragment, token) pairs.
    std::vector<std::pair<long, long>> m_vInside;
    SYXFragment m_work{};  // W
    long m_lCount = 0;     // N
    CYXTextBuffer& m_out;
};

CYXPostFixer::CInfixReverter::CInfixReverter(CYXPostFixer& postFixer, char cNumberBase, CYXTextBuffer& out)
    : m_postFixer(postFixer), m_cNumberBase(cNumberBase), m_vFragments(postFixer.Scratch().vFragments),
      m_vPieces(postFixer.Scratch().vPieces), m_vStack(postFixer.Scratch().vStack), m_vPath(postFixer.Scratch().vPath),
      m_out(out)
{
    m_vFragments.clear();
    m_vPieces.clear();
    m_vStack.clear();
    if (m_cNumberBase >= 'A' && m_cNumberBase <= 'Z')
        m_cNumberBase = static_cast<char>(m_cNumberBase - 'A' + 'a');
}

// Elements in order; characters before the first marker (a lone group mark)
// are passed over. The first failure ends the text.
long CYXPostFixer::CInfixReverter::Revert(const char* szText, long lLength)
{
    // Sized once from the elements (each makes one fragment of a few pieces),
    // so long texts do not pay for repeated growth and its slack.
    size_t nElements = 1;
    for (long lAt = 0; lAt < lLength; ++lAt)
        nElements += YXIsElementMarker(szText[lAt]) ? 1 : 0;
    m_vFragments.reserve(nElements);
    m_vPieces.reserve(3 * nElements);
    long lResult = 0;
    for (long lAt = FindElementMarker(szText, 0, lLength); lResult == 0 && lAt < lLength;)
    {
        SYXElementView element;
        YXReadPostfixElement(szText, lAt, lLength, false, element);
        lResult = AddElement(szText, element);
        lAt = FindElementMarker(szText, element.lEnd, lLength);
    }
    return lResult;
}

long CYXPostFixer::CInfixReverter::AddElement(const char* szText, const SYXElementView& element)
{
    const char* szElement = szText + element.lText;
    switch (element.cMarker)
    {
    case '@':
    case '&':
        StartWork();
        Append(szElement, element.lTextLength);
        PushWork(kPlainPrecedence);
        return 0;
    case '#': return AddNumber(szElement, element.lTextLength);
    case '$': return AddString(szElement, element.lTextLength);
    case '!': return AddOperator(szElement, element.lTextLength);
    default: return EndStatement();
    }
}

// Radix letter and digits: leading zeros go (d007 gives 7, d0 stays 0); a
// number in the output base loses its letter, any other gets "0" and the
// letter in front, hexadecimal as "0x". The point is written as the text's
// decimal mark; with the comma a leading one gets its 0 (0,5) and a trailing
// one a 0 after it (d28. gives 28,0), as a lone comma would read as a
// separator while the literal must stay the real it was; a point with no
// digit at all keeps its zero (d0. gives 0., as "." alone reads as no
// number).
long CYXPostFixer::CInfixReverter::AddNumber(const char* szDigits, long lLength)
{
    StartWork();
    const char cRadix = lLength > 0 ? szDigits[0] : m_cNumberBase;
    const char cMark = m_postFixer.m_cDecimalMark;
    long lFirst = lLength > 0 ? 1 : 0;
    while (lLength - lFirst + 1 >= 3 && szDigits[lFirst] == '0')
        ++lFirst;
    const bool bPrefix = cRadix != m_cNumberBase;
    if (bPrefix) {
        AppendChar('0');
        AppendChar(cRadix == 'h' ? 'x' : cRadix);
    } else if (lFirst == lLength || (szDigits[lFirst] == '.' && (cMark != '.' || lFirst + 1 == lLength)))
        AppendChar('0');
    const char* pPoint =
        static_cast<const char*>(std::memchr(szDigits + lFirst, '.', static_cast<size_t>(lLength - lFirst)));
    if (cMark != '.' && pPoint != nullptr) {
        // A comma with no digit after it gets a 0: a blank written after it
        // would make it a separator (28, ! is two operands), and left out it
        // would make the real literal a whole one (x^3, is not x^3).
        Append(szDigits + lFirst, static_cast<long>(pPoint - szDigits) - lFirst);
        AppendChar(cMark);
        if (pPoint + 1 == szDigits + lLength)
            AppendChar('0');
        Append(pPoint + 1, lLength - static_cast<long>(pPoint + 1 - szDigits));
    } else
        Append(szDigits + lFirst, lLength - lFirst);
    if (bPrefix || cRadix != 'd')
        m_work.cEnd = kEndsPrefixed;
    else
        m_work.cEnd = m_work.lLength == 1 && m_work.cLast == '0' ? kEndsZero : kEndsDecimal;
    PushWork(kPlainPrecedence);
    return 0;
}

// The content between quote characters; a quote or backslash in it gets a
// backslash, so the text reads back as the same string.
long CYXPostFixer::CInfixReverter::AddString(const char* szContent, long lLength)
{
    const char cQuote = m_postFixer.m_cQuoteChar;
    StartWork();
    AppendChar(cQuote);
    long lRun = 0;
    for (long i = 0; i < lLength; ++i) {
        if (szContent[i] != cQuote && szContent[i] != '\\')
            continue;
        Append(szContent + lRun, i - lRun);
        AppendChar('\\');
        lRun = i;
    }
    Append(szContent + lRun, lLength - lRun);
    AppendChar(cQuote);
    PushWork(kPlainPrecedence);
    return 0;
}

// "ID.count": an element without a count keeps the previous one. An ID
// without a row is passed over.
long CYXPostFixer::CInfixReverter::AddOperator(const char* szText, long lLength)
{
    const char* pDot = static_cast<const char*>(std::memchr(szText, '.', static_cast<size_t>(lLength)));
    const long lIDLength = pDot != nullptr ? static_cast<long>(pDot - szText) : lLength;
    long lEnd = 0;
    if (pDot != nullptr)
        m_lCount = ReadDecimal(szText, lIDLength + 1, lLength, &lEnd);
    const long lID = ReadDecimal(szText, 0, lIDLength, &lEnd);
    bool bShared = false;
    const SYXOperatorRow* pRow = lEnd > 0 ? m_postFixer.RowByID(lID, &bShared) : nullptr;
    if (pRow == nullptr)
        return 0;
    return WriteOperator(*pRow, m_postFixer.PrecedenceOf(*pRow, bShared), m_lCount);
}

// One operator being written: its row and shape, where its operands lie on
// A (tokens written alone first: [nBase, nFirst) go before its token,
// [nFirst, nOperands) first inside its brackets), and what its text is found
// to start and end with.
struct CYXPostFixer::CInfixReverter::SYXWriting
{
    const SYXOperatorRow& row;
    SYXOperatorShape shape;
    size_t nBase;
    size_t nFirst;
    size_t nOperands;
    long lCount;
    bool bPrefixToken;
    bool bFactorial;     // with hierarchy: binds to the whole operand before it
    bool bWholeOperand;  // any other postfix token: read only after a whole operand
    bool bCallStyle;     // a word prefix token, after which a bracket holds its whole operand
    bool bAfterAlone;    // directly after a token written alone
    bool bBareOperand;
    size_t nAbsorbed;  // tokens written alone below nBase taken inside its bracket
    long lPushed;      // the precedence it is read back with
    int iLowest;
    int iLead;
    char cStart;
    bool bEndsConstant;
    bool bBracketFirst;  // the first operand goes in brackets whatever its precedence
};

// Writes the operator over its lCount operands (the top of A, first operand
// lowest) into W and pushes W with the operator's precedence: a visible
// prefix token first, then the operands (the infix token after the first),
// closing brackets, then a postfix, constant or keyword token. A factorial
// (with hierarchy) binds to the whole operand before it, so its operand is
// bracketed unless it reads back whole, and it binds tighter than any
// operator around it.
long CYXPostFixer::CInfixReverter::WriteOperator(const SYXOperatorRow& row, unsigned long ulPrecedence, long lCount)
{
    const bool bPrefixToken = row.ulFixType == kFixPrefix && row.szToken[0] != '_';
    // A prefix token that the text left before its operand came (after a
    // connector such as "then", or first in a statement) took none there.
    if (bPrefixToken && lCount >= 1 &&
        (lCount > static_cast<long>(m_vStack.size()) || m_vFragments[static_cast<size_t>(m_vStack.back())].bNoValue ||
         IsAloneAt(m_vStack.size() - 1)))
        return WriteTokenAlone(row.szToken, static_cast<long>(ulPrecedence));
    if (lCount > static_cast<long>(m_vStack.size()))
        return kErrStackEmpty;
    SYXWriting w = StartOperator(row, ulPrecedence, lCount);
    if (w.lCount == 0 && w.nOperands == w.nBase && IsDeclarationWord(row.ulID) && StartsWithName())
        return WriteBeforeName(w.shape.szToken);
    StartWork();
    for (size_t n = w.nBase; n < w.nFirst; ++n)
        JoinFragment(m_vStack[n], kJoinFragment);
    if (bPrefixToken) {
        Join(w.shape.szToken, kJoinToken);
        if (w.lCount >= 1 && (!row.bEnclose || w.bBareOperand))
            Append(" ", 1);
    }
    if (w.shape.bWrap)
        Append("(", 1);
    // Tokens written alone just before the operands that this operator binds
    // tighter than stood inside its brackets: abs(sin -x).
    if (bPrefixToken && w.shape.bWrap && w.nFirst == w.nBase && w.lCount > 0)
        w.nAbsorbed = AbsorbAlone(w.nBase, w.shape.lPrecedence, row.bRightAssociative, m_vStack[w.nOperands]);
    for (size_t n = w.nFirst; n < w.nOperands; ++n)
        WriteAloneToken(m_vStack[n]);
    for (long i = 0; i < w.lCount; ++i)
        WriteOperand(w, i);
    FinishOperator(w);
    return 0;
}

// Where the operator's operands lie on A and how it is written.
CYXPostFixer::CInfixReverter::SYXWriting
CYXPostFixer::CInfixReverter::StartOperator(const SYXOperatorRow& row, unsigned long ulPrecedence, long lCount)
{
    const size_t nBase = m_vStack.size() - static_cast<size_t>(lCount);
    // Tokens written alone that a list operator's group counted among its
    // operands stood before its token when they bind at least as tightly
    // (return max(1, 2)), else first inside its brackets (max(sin -x, 2)).
    size_t nFirst = nBase;
    while (nFirst < m_vStack.size() && IsAloneAt(nFirst) &&
           !BindsOver(static_cast<long>(ulPrecedence), row.bRightAssociative, nFirst))
        ++nFirst;
    size_t nOperands = nFirst;
    while (nOperands < m_vStack.size() && IsAloneAt(nOperands))
        ++nOperands;
    lCount = static_cast<long>(m_vStack.size() - nOperands);
    SYXWriting w{row,
                 ShapeOf(row, ulPrecedence, lCount),
                 nBase,
                 nFirst,
                 nOperands,
                 lCount,
                 false,
                 false,
                 false,
                 false,
                 false,
                 false,
                 0,
                 0,
                 0,
                 kPlainPrecedence,
                 kStartsOperand,
                 false,
                 false};
    w.bPrefixToken = row.ulFixType == kFixPrefix && w.shape.bVisible;
    w.bFactorial = row.ulID == kOpFactorial && m_postFixer.m_bHierarchical;
    w.bWholeOperand = !w.bFactorial && row.ulFixType == kFixPostfix && w.shape.bVisible && m_postFixer.m_bHierarchical;
    if (w.bFactorial)
        w.shape.lPrecedence = kPlainPrecedence - 1;
    // A constant refused inside brackets follows a word operator unbracketed ("not true").
    w.bBareOperand = lCount == 1 && w.shape.bWrap && m_vFragments[static_cast<size_t>(m_vStack.back())].bBare;
    if (w.bBareOperand)
        w.shape.bWrap = false;
    if (!w.shape.bWrap)
        w.nFirst = w.nOperands;
    w.bCallStyle = w.bPrefixToken && !row.bKeyword && IsWordToken(w.shape.szToken);
    w.bAfterAlone = nBase > 0 && IsAloneAt(nBase - 1);
    w.lPushed = w.shape.lPrecedence;
    w.iLowest = static_cast<int>(w.shape.ulFix == kFixInfix || w.shape.ulFix == kFixPostfix ? w.shape.lPrecedence
                                                                                            : kPlainPrecedence);
    if (w.nFirst > nBase)
        w.iLead = m_vFragments[static_cast<size_t>(m_vStack[nBase])].iPrecedence;
    // No bracket may follow a constant's token (pi (2) is refused), so
    // beside a hidden token a first operand ending with one is bracketed when
    // the second will start with a bracket: (pi)(- 2), (pi)((pi) !).
    if (w.shape.ulFix == kFixInfix && !w.shape.bVisible && lCount == 2) {
        const SYXFragment& first = m_vFragments[static_cast<size_t>(m_vStack[nOperands])];
        const SYXFragment& second = m_vFragments[static_cast<size_t>(m_vStack[nOperands + 1])];
        w.bBracketFirst = first.bEndsConstant && (second.cFirst == '(' || OperandBrackets(w, second, 1));
    }
    w.cStart = w.bPrefixToken || nOperands > nBase || lCount == 0 ? kStartsOperator : kStartsOperand;
    w.bEndsConstant = lCount == 0 && w.shape.ulFix == kFixNofix;
    return w;
}

// Operand i, bracketed where it would not read back as the operand, and what
// it makes of the text's start, end and loosest operator.
void CYXPostFixer::CInfixReverter::WriteOperand(SYXWriting& w, long i)
{
    const SYXOperatorShape& shape = w.shape;
    if (i == 1 && shape.ulFix == kFixInfix && shape.bVisible)
        Join(shape.szToken, kJoinToken);
    const long lOperand = m_vStack[w.nOperands + static_cast<size_t>(i)];
    const SYXFragment& operand = m_vFragments[static_cast<size_t>(lOperand)];
    const bool bInBrackets = shape.bWrap || (shape.szToken[0] == '[' && i >= 1);
    bool bAbsorbInside = false;
    bool bBracket = w.bPrefixToken && !shape.bWrap ? PrefixOperandBrackets(w, lOperand, bAbsorbInside)
                                                   : OperandBrackets(w, operand, i);
    // Tokens taken inside the brackets are followed by the text as it was.
    bBracket = (bBracket || (i == 0 && w.bBracketFirst)) && !(i == 0 && (w.nAbsorbed > 0 || w.nOperands > w.nFirst));
    if (i == 0 && w.cStart != kStartsOperator)
        w.cStart = bBracket || shape.bWrap ? static_cast<char>(kStartsBracket) : operand.cStart;
    if (i == 0 && !w.bPrefixToken && w.nOperands == w.nBase && !bBracket && !shape.bWrap)
        w.iLead = operand.iLead;
    if (!bBracket && !bInBrackets)
        w.iLowest = std::min(w.iLowest, operand.iLowest);
    if (bBracket) {
        Append("(", 1);
        if (bAbsorbInside)
            w.nAbsorbed = AbsorbAlone(w.nBase, w.lPushed, w.row.bRightAssociative, lOperand);
        AppendFragment(lOperand);
        Append(")", 1);
    } else
        JoinFragment(lOperand, kJoinOperand);
    if (i >= shape.lSeparatorStart && i < w.lCount - 1)
        AppendChar(m_postFixer.m_cListSeparator);
    if (i == w.lCount - 1)
        w.bEndsConstant =
            !bBracket && !shape.bWrap && shape.ulFix != kFixPostfix && shape.szToken[0] != '[' && operand.bEndsConstant;
}

// The operand of a prefix token outside brackets goes as far as the loosest
// operator in it that the token's row read back binds no looser than, and
// starts with no prefix token that would leave this one without operand.
// After a token written alone the text must start as it did: a prefix token
// keeps its own row, a word prefix token brackets its operand, and a token
// alone that this one would be taken by stood inside the bracket (dbl (sin -x)).
bool CYXPostFixer::CInfixReverter::PrefixOperandBrackets(SYXWriting& w, long lOperand, bool& bAbsorbInside)
{
    const SYXFragment& operand = m_vFragments[static_cast<size_t>(lOperand)];
    SYXOperatorShape readBack = w.shape;
    readBack.lPrecedence = ReadBackPrecedence(w.row, w.shape.lPrecedence, operand.cStart);
    bool bBracket = NeedsParentheses(readBack, operand, 0) || readBack.lPrecedence >= operand.iLowest ||
                    operand.iLead <= readBack.lPrecedence ||
                    (w.bCallStyle && (operand.cStart == kStartsBracket || w.bAfterAlone)) ||
                    (w.bAfterAlone && (w.row.ucRight & RightClassOf(operand.cStart)) == 0);
    const long lBracketed = ReadBackPrecedence(w.row, w.shape.lPrecedence, kStartsBracket);
    bAbsorbInside = w.bAfterAlone && w.nAbsorbed == 0 && BindsOver(lBracketed, w.row.bRightAssociative, w.nBase - 1) &&
                    LeavesAlone(lOperand, w.nBase - 1);
    // The text binds as the row read back, or as loosely as the row it had
    // (the outer operators then bracket it as they did).
    w.lPushed = std::min(w.shape.lPrecedence, bBracket || bAbsorbInside ? lBracketed : readBack.lPrecedence);
    return bBracket || bAbsorbInside;
}

// Any other operand: by precedence and grouping (NeedsParentheses); a
// factorial's operand when it does not read back whole; an infix operator's
// right operand when it holds a looser operator outside brackets or starts
// with a looser prefix token (as a factorial's operand may); a postfix
// token's operand when it does not read back whole. Right after a token
// written alone the first operand goes unbracketed where that reads the same.
bool CYXPostFixer::CInfixReverter::OperandBrackets(const SYXWriting& w, const SYXFragment& operand, long i) const
{
    if (w.bFactorial)
        return !operand.bWhole;
    const SYXOperatorShape& shape = w.shape;
    const bool bLeadsAlone = w.bAfterAlone && i == 0;
    const bool bInBrackets = shape.bWrap || (shape.szToken[0] == '[' && i >= 1);
    const bool bLooserInside = shape.ulFix == kFixInfix && i >= 1 && !bInBrackets &&
                               ((operand.iLowest < operand.iPrecedence && operand.iLowest <= shape.lPrecedence) ||
                                (operand.iLead < operand.iPrecedence && operand.iLead <= shape.lPrecedence));
    const bool bReadsAfter = bLeadsAlone && operand.iPrecedence >= shape.lPrecedence &&
                             operand.iLowest >= shape.lPrecedence && !operand.bEndsConstant;
    return NeedsParentheses(shape, operand, i, !bLeadsAlone) || bLooserInside ||
           (w.bWholeOperand && !operand.bWhole && !bReadsAfter);
}

// Closing brackets and a trailing token, then W goes onto A with what was
// found about its text.
void CYXPostFixer::CInfixReverter::FinishOperator(SYXWriting& w)
{
    const SYXOperatorShape& shape = w.shape;
    m_vStack.resize(w.nBase - w.nAbsorbed);
    if (shape.szToken[0] == '[')
        Append("]", 1);
    if (shape.bWrap)
        Append(")", 1);
    if (shape.ulFix == kFixPostfix || (shape.ulFix >= kFixNofix && shape.ulFix <= kFixPrefixMarker))
        Join(shape.szToken, kJoinToken);
    if (shape.ulFix == kFixPostfix && shape.bVisible)
        m_work.cEnd = kEndsPostfix;
    // After a token written alone a word prefix token brackets its operand,
    // so the call reads back whole.
    const bool bCall = w.bCallStyle && (shape.bWrap || (w.bAfterAlone && w.lCount == 1));
    PushWork(w.lPushed, shape.ulFix == kFixPostfix || shape.szToken[0] == '[' || bCall);
    SYXFragment& written = m_vFragments.back();
    written.bBare = w.lCount == 0 && (w.row.ucLeft & kCtxOpen) == 0;
    written.iLowest = w.iLowest;
    written.cStart = w.cStart;
    written.bNoValue = w.row.ulFixType >= kFixStandalone && w.row.ulFixType <= kFixConnector2;
    written.bPrefixed = w.bPrefixToken && w.lCount >= 1;
    written.iLead = w.bPrefixToken && w.nFirst == w.nBase ? static_cast<int>(w.lPushed) : w.iLead;
    written.bEndsConstant = w.bEndsConstant;
    written.bLeftGrouped =
        (w.shape.ulFix == kFixInfix || w.shape.ulFix == kFixPostfix) && !w.row.bRightAssociative && !w.bFactorial;
}

// Writes into W the tokens written alone directly below A's position nBase
// that an operator of precedence lPrecedence binds tighter than and that the
// fragment lNext, written after them, leaves without an operand, first to
// last; returns how many there were. They stay on A until the operator's
// operands are taken.
size_t CYXPostFixer::CInfixReverter::AbsorbAlone(size_t nBase, long lPrecedence, bool bRightAssociative, long lNext)
{
    size_t nFrom = nBase;
    while (nFrom > 0 && IsAloneAt(nFrom - 1) && BindsOver(lPrecedence, bRightAssociative, nFrom - 1) &&
           LeavesAlone(lNext, nFrom - 1))
        --nFrom;
    for (size_t n = nFrom; n < nBase; ++n)
        WriteAloneToken(m_vStack[n]);
    return nBase - nFrom;
}

// A token written alone, inside a bracket before what follows it.
void CYXPostFixer::CInfixReverter::WriteAloneToken(long lFragment)
{
    AppendFragment(lFragment);
    Append(" ", 1);
}

// The precedence of the row of a prefix token that reading back picks by
// what follows it; the given one when no other prefix row is admitted.
long CYXPostFixer::CInfixReverter::ReadBackPrecedence(const SYXOperatorRow& row, long lPrecedence, char cStart) const
{
    const int iRight = RightClassOf(cStart);
    const SYXTokenRows rows = m_postFixer.RowsOf(row.szToken);
    bool bShared = false;
    const SYXOperatorRow* pRow = FirstAdmitted(rows.pOwn, rows.lOwn, row.ucLeft, iRight, 0);
    if (pRow == nullptr) {
        bShared = true;
        pRow = FirstAdmitted(rows.pShared, rows.lShared, row.ucLeft, iRight, 0);
    }
    if (pRow == nullptr || pRow->ulFixType != kFixPrefix)
        return lPrecedence;
    return static_cast<long>(m_postFixer.PrecedenceOf(*pRow, bShared));
}

// True when the fragment's text starts with a prefix token looser than the
// token written alone at A's position nAt, which it leaves without operand.
bool CYXPostFixer::CInfixReverter::LeavesAlone(long lFragment, size_t nAt) const
{
    return m_vFragments[static_cast<size_t>(lFragment)].iLead <
           m_vFragments[static_cast<size_t>(m_vStack[nAt])].iPrecedence;
}

bool CYXPostFixer::CInfixReverter::IsAloneAt(size_t nAt) const
{
    return m_vFragments[static_cast<size_t>(m_vStack[nAt])].bTokenAlone;
}

// True when a prefix token of the precedence, read after the token written
// alone at A's position nAt, would be taken as that token's operand.
bool CYXPostFixer::CInfixReverter::BindsOver(long lPrecedence, bool bRightAssociative, size_t nAt) const
{
    const long lAlone = m_vFragments[static_cast<size_t>(m_vStack[nAt])].iPrecedence;
    return lPrecedence > lAlone || (lPrecedence == lAlone && bRightAssociative);
}

// A prefix token with no operand of its own, as the text had it.
long CYXPostFixer::CInfixReverter::WriteTokenAlone(const char* szToken, long lPrecedence)
{
    StartWork();
    Append(szToken);
    PushWork(lPrecedence);
    m_vFragments.back().cStart = kStartsOperator;
    m_vFragments.back().bTokenAlone = true;
    m_vFragments.back().iLead = static_cast<int>(lPrecedence);
    return 0;
}

// A scope or complexity word before a name of no declared type comes after
// the name in postfix text ("@x !global"): true when the fragment just
// written is such a name (or a name with such words before it).
bool CYXPostFixer::CInfixReverter::StartsWithName() const
{
    if (m_vStack.empty() || m_vStack.back() != static_cast<long>(m_vFragments.size()) - 1)
        return false;
    const SYXFragment& top = m_vFragments.back();
    return top.iPrecedence == kPlainPrecedence && (IsLetter(top.cFirst) || top.cFirst == '_');
}

// Writes the word before the name on top of A, as the text had it.
long CYXPostFixer::CInfixReverter::WriteBeforeName(const char* szToken)
{
    const long lName = m_vStack.back();
    m_vStack.pop_back();
    StartWork();
    Append(szToken);
    Append(" ", 1);
    AppendFragment(lName);
    PushWork(kPlainPrecedence);
    m_vFragments.back().cStart = kStartsOperator;
    return 0;
}

// The statement's fragments, first to last, joined into one text, which is
// added to the output after "; " when the output already holds text.
long CYXPostFixer::CInfixReverter::EndStatement()
{
    StartWork();
    size_t nAlone = 0;
    for (size_t n = 0; n < m_vStack.size(); ++n) {
        // Tokens written alone before a text that opens with a bracket stood
        // inside it, where what follows them leaves them without an operand:
        // (dbl -x) hh 2, not dbl (-x) hh 2.
        const SYXFragment& fragment = m_vFragments[static_cast<size_t>(m_vStack[n])];
        if (fragment.bTokenAlone) {
            ++nAlone;
            continue;
        }
        if (nAlone > 0 && fragment.cStart == kStartsBracket) {
            for (size_t k = n - nAlone; k < n; ++k)
                m_vInside.emplace_back(m_vStack[n], m_vStack[k]);
        } else
            for (size_t k = n - nAlone; k < n; ++k)
                JoinFragment(m_vStack[k], kJoinFragment);
        nAlone = 0;
        JoinFragment(m_vStack[n], kJoinFragment);
    }
    for (size_t k = m_vStack.size() - nAlone; k < m_vStack.size(); ++k)
        JoinFragment(m_vStack[k], kJoinFragment);
    m_vStack.clear();
    PushWork(0);
    const long lStatement = static_cast<long>(m_vFragments.size()) - 1;
    m_vStack.clear();
    // The walk's path is made before the output changes, so the output holds
    // whole statements even when memory runs out.
    m_vPath.clear();
    m_vPath.reserve(m_vFragments.size());
    long lInside = 0;
    for (const auto& inside : m_vInside)
        lInside += m_vFragments[static_cast<size_t>(inside.second)].lLength + 1;
    const bool bDone = m_out.Reserve(m_out.GetLength() + 2 + m_vFragments.back().lLength + lInside + 1) &&
                       (m_out.GetLength() == 0 || m_out.Append("; ", 2)) && WriteOut(lStatement);
    m_vFragments.clear();
    m_vPieces.clear();
    m_vInside.clear();
    return bDone ? kNoError : kErrOutOfMemory;
}

// Writes a fragment's text to the output, walking its pieces depth first.
bool CYXPostFixer::CInfixReverter::WriteOut(long lFragment)
{
    const SYXFragment& top = m_vFragments[static_cast<size_t>(lFragment)];
    if (!m_out.Reserve(m_out.GetLength() + top.lLength + 1))
        return false;
    m_vPath.push_back({top.nFirstPiece, top.nFirstPiece + top.nPieces});
    long lInside = -1;  // the fragment whose tokens go after the next piece
    while (!m_vPath.empty()) {
        SYXVisit& visit = m_vPath.back();
        if (visit.nPiece == visit.nEnd) {
            m_vPath.pop_back();
            continue;
        }
        const SYXPiece& piece = m_vPieces[visit.nPiece++];
        if (piece.szText == nullptr) {
            const SYXFragment& inner = m_vFragments[static_cast<size_t>(piece.lLength)];
            if (!m_vInside.empty() && lInside < 0)  // the first character of all the fragments entered
                lInside = piece.lLength;
            m_vPath.push_back({inner.nFirstPiece, inner.nFirstPiece + inner.nPieces});
            continue;
        }
        if (!m_out.Append(piece.szText, piece.lLength))  // never fails: the room was reserved
            return false;
        for (const auto& inside : m_vInside) {
            if (inside.first != lInside)
                continue;
            const SYXPiece& token = m_vPieces[m_vFragments[static_cast<size_t>(inside.second)].nFirstPiece];
            if (!m_out.Append(token.szText, token.lLength) || !m_out.Append(" ", 1))
                return false;
        }
        lInside = -1;
    }
    return true;
}

void CYXPostFixer::CInfixReverter::StartWork()
{
    m_work = SYXFragment{m_vPieces.size(),
                         0,
                         0,
                         0,
                         kPlainPrecedence,
                         kPlainPrecedence,
                         '\0',
                         '\0',
                         false,
                         kEndsNoNumber,
                         false,
                         kStartsOperand,
                         false,
                         false,
                         false,
                         false,
                         false};
}

// W becomes a fragment on A.
void CYXPostFixer::CInfixReverter::PushWork(long lPrecedence, bool bWhole)
{
    m_work.nPieces = m_vPieces.size() - m_work.nFirstPiece;
    m_work.iPrecedence = static_cast<int>(lPrecedence);
    m_work.bWhole = bWhole;
    m_vFragments.push_back(m_work);
    m_vStack.push_back(static_cast<long>(m_vFragments.size()) - 1);
}

void CYXPostFixer::CInfixReverter::Append(const char* szText, long lLength)
{
    if (lLength <= 0)
        return;
    m_vPieces.push_back(SYXPiece{szText, lLength});
    m_work.cFirst = m_work.lLength == 0 ? szText[0] : m_work.cFirst;
    m_work.cLast = szText[lLength - 1];
    m_work.cEnd = kEndsNoNumber;
    m_work.lLength += lLength;
}

void CYXPostFixer::CInfixReverter::AppendChar(char c)
{
    m_vPieces.push_back(SYXPiece{CharText(c), 1});
    m_work.cFirst = m_work.lLength == 0 ? c : m_work.cFirst;
    m_work.cLast = c;
    m_work.cEnd = kEndsNoNumber;
    m_work.lLength += 1;
}

void CYXPostFixer::CInfixReverter::AppendFragment(long lFragment)
{
    const SYXFragment& fragment = m_vFragments[static_cast<size_t>(lFragment)];
    if (fragment.lLength <= 0)
        return;
    m_vPieces.push_back(SYXPiece{nullptr, lFragment});
    m_work.cFirst = m_work.lLength == 0 ? fragment.cFirst : m_work.cFirst;
    m_work.cLast = fragment.cLast;
    m_work.cEnd = fragment.cEnd;
    m_work.lLength += fragment.lLength;
}

void CYXPostFixer::CInfixReverter::BlankBefore(char cFirst, EYXJoinRule eRule)
{
    if (m_work.lLength > 0 && NeedsBlank(m_work.cLast, cFirst, eRule, m_work.cEnd))
        AppendChar(' ');
}

// Appends a text to W by a join rule; an empty text adds nothing.
void CYXPostFixer::CInfixReverter::Join(const char* szText, EYXJoinRule eRule)
{
    if (szText[0] == '\0')
        return;
    BlankBefore(szText[0], eRule);
    Append(szText);
}

void CYXPostFixer::CInfixReverter::JoinFragment(long lFragment, EYXJoinRule eRule)
{
    const SYXFragment& fragment = m_vFragments[static_cast<size_t>(lFragment)];
    if (fragment.lLength <= 0)
        return;
    BlankBefore(fragment.cFirst, eRule);
    AppendFragment(lFragment);
}

// A line feed, the characters before the first marker, then each element on
// its own line. The second column of an element is written once the next
// element is known to follow, at position 16 (one tab after 8 or more
// characters, else two).
long CYXPostFixer::AnnotateExpression(const char* szPostfix, long lLength, CYXTextBuffer& out)
{
    out.Clear();
    if (!out.Reserve(1))
        return kErrOutOfMemory;
    lLength = ReadableLength(szPostfix, lLength);
    CIndexPin pin(*this);
    long lAt = FindElementMarker(szPostfix, 0, lLength);
    bool bDone = out.Append("\n", 1) && out.Append(szPostfix, lAt);
    while (bDone && lAt < lLength)
    {
        SYXElementView element;
        YXReadPostfixElement(szPostfix, lAt, lLength, false, element);
        bDone = out.Append("\n", 1) && out.Append(szPostfix + lAt, element.lEnd - lAt);
        lAt = FindElementMarker(szPostfix, element.lEnd, lLength);
        if (!bDone || lAt >= lLength)
            break;
        const char* szColumn = szPostfix + element.lStart + 1;
        long lColumnLength = element.lEnd - element.lStart - 1;
        if (element.cMarker == '&' || element.cMarker == ';')
            lColumnLength = 0;
        else if (element.cMarker == '!')
        {
            const char* pDot = static_cast<const char*>(
                std::memchr(szColumn, '.', static_cast<size_t>(lColumnLength)));
            long lEnd = 0;
            const long lID =
                ReadDecimal(szColumn, 0, pDot != nullptr ? static_cast<long>(pDot - szColumn) : lColumnLength, &lEnd);
            const SYXOperatorRow* pRow = lEnd > 0 ? RowByID(lID, nullptr) : nullptr;
            szColumn = pRow != nullptr ? pRow->szToken : "";
            lColumnLength = static_cast<long>(std::strlen(szColumn));
        }
        const bool bLongLine = element.lEnd - element.lStart >= 8;
        bDone = bDone &&
                (lColumnLength == 0 || (out.Append("\t\t", bLongLine ? 1 : 2) && out.Append(szColumn, lColumnLength)));
    }
    if (bDone)
        return 0;
    out.Clear();
    return kErrOutOfMemory;
}

long CYXPostFixer::RevertExpression(const char* szPostfix, long lLength, CYXTextBuffer& out, char cNumberBase)
{
    out.Clear();
    if (!out.Reserve(1))
        return kErrOutOfMemory;
    try
    {
        CIndexPin pin(*this);
        CInfixReverter reverter(*this, cNumberBase, out);
        return reverter.Revert(szPostfix, ReadableLength(szPostfix, lLength));
    }
    catch (const std::bad_alloc&)
    {
        return kErrOutOfMemory;
    }
}
