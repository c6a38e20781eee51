#ifndef YXPOSTFIXER_H
#define YXPOSTFIXER_H

#include <cstddef>
#include <vector>

#include "YXObject.h"
#include "YXTextBuffer.h"

class CYXOpInfo;
class CYXOperatorIndex;
class CYXTable;
struct SYXOperatorRow;

// Converts expression text into postfix text, the flat program the expression
// builder reads. Elements follow one another without separators:
//   #<radix letter><digits>   number literal as typed ('b','o','d','t','h')
//   @<name>                   identifier
//   $<n>:<n bytes>            string literal, escapes translated
//   !<id>.<count>             operator with its operand count
//   &<id>                     marker operator (no count)
//   ;                         statement end (the text always ends with one)
//   {                         group mark, left only in a text of one element
//
// Operators are looked up by token and by the classes of their neighbours, so
// one token can have several rows; precedence and associativity order them
// with one pair of stacks per bracket level. One postfixer belongs to one
// context and converts one text at a time.
// One element of postfix text: its marker at lStart, its text (without the
// marker; a string's content) at lText for lTextLength characters, and the
// index after it.
struct SYXElementView
{
    char cMarker;
    long lStart;
    long lText;
    long lTextLength;
    long lEnd;
};

// True for the characters that open an element ("!#$&;@").
bool YXIsElementMarker(char c);

// Reads the element whose first character is at lAt (below lLength); any
// element but a string runs to the next marker. A string "$n:" takes its n
// content bytes: strictly, one without its ":" or whose content runs past the
// text is refused (false); leniently, its length is trusted only as far as
// the text reaches and one without ":" reads like any other element. Every
// reader of postfix text goes through here.
bool YXReadPostfixElement(const char* szText, long lAt, long lLength, bool bStrict, SYXElementView& rElement);

class CYXPostFixer : public CYXObject
{
public:
    // Token types returned by GetToken.
    static constexpr long kTokenNone = 0;          // nothing, or a character that starts no token
    static constexpr long kTokenComment = 1;       // "//" running to the end of the text
    static constexpr long kTokenStatementEnd = 2;  // ";" or ":"
    static constexpr long kTokenOpenParen = 3;
    static constexpr long kTokenCloseParen = 4;
    static constexpr long kTokenCloseBracket = 6;
    static constexpr long kTokenComma = 7;
    static constexpr long kTokenNumber = 9;
    static constexpr long kTokenIdentifier = 10;
    static constexpr long kTokenString = 11;
    static constexpr long kTokenOperator = 12;     // punctuation run, "[" or "."
    static constexpr long kTokenTooLong = -1;      // did not fit the token buffer
    static constexpr long kTokenUnterminated = -2;  // a string without its closing quote

    // Bytes a token may take (text and terminator): names, strings and
    // operator runs kTokenBufferSize, numbers twice that, which holds every
    // number text a result is written as (the executor asserts it). A token
    // buffer handed to GetToken has kNumberTokenSize bytes.
    static constexpr long kTokenBufferSize = 1024;
    static constexpr long kNumberTokenSize = 2 * kTokenBufferSize;

    CYXPostFixer();
    ~CYXPostFixer() override;

    // Converts lLength characters of the source (fewer when a NUL comes first).
    // Returns 0 or an error id; on success the postfix text is GetPostfixText().
    // GetStopPosition() then holds the tokenizer position, counted from the
    // first non-blank character.
    long ConvertExpression(const char* szSource, long lLength);
    long ConvertExpression(const char* szSource);
    // The text of the last successful conversion (empty otherwise); it stays
    // valid until the next conversion. Callers copy it into storage of at least
    // GetPostfixLength() + 1 bytes: the text may exceed EstimateConvertedSize.
    const char* GetPostfixText() const { return m_postfix.GetText() != nullptr ? m_postfix.GetText() : ""; }
    long GetPostfixLength() const { return m_postfix.GetLength(); }
    // Moves the text of the last conversion into rInto without copying it; the
    // postfixer keeps rInto's former storage, emptied, for its next text
    // (unless a long text grew it: that goes back).
    void TakePostfixText(CYXTextBuffer& rInto);
    long GetStopPosition() const { return m_lStopPosition; }

    // A starting size for postfix text: 3 x length + 64 (not a bound).
    static long EstimateConvertedSize(long lLength);
    static long EstimateConvertedSize(const char* szText);

    // Values left by the statements of postfix text: the first depth above 1
    // at a statement end, else the depth after the last statement end (0 for
    // a text that ends with one).
    static long CheckOperandCounts(const char* szPostfix);

    void SetOperatorLists(CYXTable* pShared, CYXTable* pOwn);

    // Reads the token at lPosition into szToken (kNumberTokenSize bytes) and
    // moves lPosition past it; returns its type.
    long GetToken(const char* szSource, long lLength, long& lPosition, char* szToken, long& lTokenLength);

    // Lookups for callers outside conversion, the context's own list first;
    // they copy the row of record, and return 3230 (pOut as it was) when the
    // copy cannot be made. FindOperator writes the row's ID as text into
    // szIDText, which holds at least kIDTextSize bytes.
    static constexpr long kIDTextSize = 24;
    long FindOperator(const char* szToken, long lLength, CYXOpInfo* pOut, long lPrevType,
                      long lNextType, char* szIDText, long* plIDLength);
    long FindOperatorByID(const char* szIDText, long lLength, CYXOpInfo* pOut);
    long FindOperatorByID(long lID, CYXOpInfo* pOut);
    long FindOperatorByToken(const char* szToken, CYXOpInfo* pOut);
    long FindOperatorByToken(const char* szToken, long lLength, CYXOpInfo* pOut);
    bool TokenIsOperator(const char* szToken, long lLength);
    bool TokenIsOperator(const char* szToken);

    // -----------------------------------------------------------------------
    // Read-back views of postfix text: the annotated listing and the reverted
    // infix text.
    //
    // Both read lLength characters of the postfix text (a negative length, or
    // one beyond its terminator, means up to the terminator; null reads as
    // empty) and replace the text of the caller's buffer, which grows to
    // whatever the text needs.

    // One line per element, each opened by a line feed (the listing itself
    // starts with one): the element, then, when another element follows and
    // there is something to show, a column at position 16 with the operator's
    // token or the operand's text. Returns 0, or kErrOutOfMemory (the buffer
    // then empty) when the buffer cannot grow.
    long AnnotateExpression(const char* szPostfix, long lLength, CYXTextBuffer& out);

    // The statements as infix text joined with "; ", parenthesised where
    // precedence needs it, operands separated by m_cListSeparator and strings
    // quoted with m_cQuoteChar. Numbers in cNumberBase ('B', 'O', 'D', 'T' or
    // 'H', either case) are written without a prefix. Returns 0; a stack error
    // (kErrStackEmpty when an operator finds fewer operands than its count) or
    // kErrOutOfMemory ends the text after the statements completed so far.
    long RevertExpression(const char* szPostfix, long lLength, CYXTextBuffer& out, char cNumberBase);

    // Settings, written by the owning context before its first conversion.
    bool m_bCaseSensitive;
    bool m_bHierarchical;
    bool m_bAllowImpliedMult;
    char m_cDecimalMark;
    char m_cQuoteChar;
    char m_cListSeparator;
    char m_cStatementSeparator;

private:
    // The rows of one token in the own and the shared list (contiguous in
    // each list's index).
    struct SYXTokenRows
    {
        const SYXOperatorRow* pOwn = nullptr;
        long lOwn = 0;
        const SYXOperatorRow* pShared = nullptr;
        long lShared = 0;
    };
    // A token as read and classified once.
    struct SYXToken
    {
        char* szText;
        long lLength;
        long lType;
        SYXTokenRows rows;
    };
    static bool EndsValue(const SYXToken& token);
    // An operator waiting at a level for its right operand, with the
    // precedence this conversion compares (no row: none).
    struct SYXPendingOperator
    {
        const SYXOperatorRow* pRow = nullptr;
        unsigned long ulPrecedence = 0;
    };
    // A nesting level: its pending operator, the ones it saved below it
    // (m_vSaved from nFirstSaved up) and the type of its last element.
    // bOperandPart: a bracket level that completes the operand of the
    // operator pending before it (a function's arguments, an array's
    // indices); bClosedOperandPart: the level's last element closed one.
    struct SYXLevel
    {
        std::size_t nFirstSaved;
        long lLastElementType;
        SYXPendingOperator pending;
        bool bOperandPart = false;
        bool bClosedOperandPart = false;
    };
    // Pins both lists' indexes for the life of one conversion or read-back.
    class CIndexPin
    {
    public:
        explicit CIndexPin(CYXPostFixer& postFixer);
        ~CIndexPin();
        CIndexPin(const CIndexPin&) = delete;
        CIndexPin& operator=(const CIndexPin&) = delete;

    private:
        CYXPostFixer& m_postFixer;
    };

    class CInfixReverter;
    struct SYXScratch;
    SYXScratch& Scratch();
    void TrimScratch();

    SYXTokenRows RowsOf(const char* szToken) const;
    const SYXOperatorRow* RowByID(long lID, bool* pbShared) const;
    unsigned long PrecedenceOf(const SYXOperatorRow& row, bool bShared) const;

    long ReadClassifiedToken(const char* szSource, long lLength, long& lPosition, SYXToken& token);
    long FinishPostfixText();
    long ConvertTokens(const char* szSource, long lLength, long& lPosition, bool& bOnlyComment);
    long HandleToken(const SYXToken& token, long lNextType);
    long AddImpliedMultiplication(const SYXToken& token, const SYXToken& next);
    static bool HasUniqueRow(const SYXTokenRows& rows, unsigned long ulFixA, unsigned long ulFixB);
    long RewriteOperandCounts();
    long WriteOperandCount(const char* szText, long lLength, long lAt, long& lCopied);

    // Operator placement over the level stack.
    long StartLevels();
    long AddOperand(const char* szToken, long lLength, char cMarker, long lType);
    long AddOperator(const SYXTokenRows& rows, long lNextType);
    bool BindsTighter(const SYXPendingOperator& incoming) const;
    long AddAfterOperand(const SYXOperatorRow& row);
    bool PendingWrittenLast() const;
    bool PendingEndsOperand() const;
    bool PendingAwaitsOperand(const SYXPendingOperator& incoming) const;
    bool PendingIsConstant() const;
    bool PendingAwaitsOwnOperand() const;
    bool FlushPending(long& lResult);
    void SavePending();
    long OpenParen();
    long CloseParen();
    long AddComma();
    long AddSemiColon();
    long UnstackExpression();
    bool AppendOutput(const char* szText, long lLength);
    bool ReserveBuffers(long lSize);

    std::vector<SYXLevel> m_vLevels;           // the text's own level, then one per open bracket
    std::vector<SYXPendingOperator> m_vSaved;  // pending operators saved by every level
    CYXTable* m_pLocalOperatorList = nullptr;
    CYXTable* m_pCosmicOperatorList = nullptr;
    const CYXOperatorIndex* m_pOwnIndex = nullptr;  // pinned while converting or reading back
    const CYXOperatorIndex* m_pSharedIndex = nullptr;
    CYXTextBuffer m_output;  // the text so far, operand counts not yet written
    long m_lStopPosition = 0;
    bool m_bEndsWithStatement = false;  // the last element written was a statement end
    bool m_bAfterValue = false;         // the token before the one being read ends a value
    CYXTextBuffer m_postfix;            // the finished text, operand counts included
    SYXScratch* m_pScratch = nullptr;  // work arrays reused from text to text
};

#endif
