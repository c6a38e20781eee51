#ifndef YXOPERAND_H
#define YXOPERAND_H

#include "YXLinkedObject.h"

// A fragment of infix text built by the reverter, with the precedence of its
// outermost operator so that an enclosing operator knows whether to put the
// fragment in parentheses. A plain operand has kPlainPrecedence, which binds
// tighter than any operator.
//
// The text is a heap copy, NUL-terminated; it is null while the fragment is
// empty and also when a copy could not be allocated, so a fragment given a
// non-null text and left with a null one ran out of memory.
class CYXOperand : public CYXLinkedObject
{
public:
    static constexpr long kPlainPrecedence = 9999999;

    CYXOperand();
    explicit CYXOperand(const char* szText);
    // At most the first lLength bytes, fewer when the text ends earlier.
    CYXOperand(const char* szText, long lLength);
    ~CYXOperand() override;

    // A text replaces the text and length and keeps the precedence; null
    // empties the fragment and resets the precedence.
    CYXOperand& operator=(const char* szText);
    // Copies the text, length and precedence (not the separator mark); a
    // source without a text resets as above.
    CYXOperand& operator=(const CYXOperand& source);

    long m_lLength;
    char* m_szText;
    long m_lPrecedence;
    bool m_bSeparatorFollows;  // reserved; nothing reads it

private:
    void SetText(const char* szText, long lLength);
    void Reset();
};

#endif
