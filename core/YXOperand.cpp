/*
 * Holds one infix fragment as a private NUL-terminated heap copy, together with its length and its
 * precedence. Both text constructors and the text assignment go through SetText. Null input and a
 * source without text go through Reset. Either way, m_lLength always equals the length of the copy
 * actually held.
 */
#include "YXOperand.h"

#include "YXAllocation.h"

#include <cstdlib>
#include <cstring>

CYXOperand::CYXOperand()
    : m_lLength(0), m_szText(nullptr), m_lPrecedence(kPlainPrecedence), m_bSeparatorFollows(false)
{
    SetClassTag(kTagCYXOperand);
}

CYXOperand::CYXOperand(const char* szText) : CYXOperand()
{
    if (szText != nullptr)
        SetText(szText, static_cast<long>(std::strlen(szText)));
}

CYXOperand::CYXOperand(const char* szText, long lLength) : CYXOperand()
{
    if (szText != nullptr)
        SetText(szText, lLength);
}

CYXOperand::~CYXOperand()
{
    std::free(m_szText);
}

CYXOperand& CYXOperand::operator=(const char* szText)
{
    if (szText == nullptr)
        Reset();
    else
        SetText(szText, static_cast<long>(std::strlen(szText)));
    return *this;
}

CYXOperand& CYXOperand::operator=(const CYXOperand& source)
{
    if (&source == this)
        return *this;
    if (source.m_szText == nullptr)
    {
        Reset();
        return *this;
    }
    SetText(source.m_szText, source.m_lLength);
    m_lPrecedence = source.m_lPrecedence;
    return *this;
}

// Copies first, then frees the old text, so the source may be the fragment's
// own text. A failed copy leaves the fragment empty with a null text.
void CYXOperand::SetText(const char* szText, long lLength)
{
    // strnlen limits the copy by both the given length and the terminator. For example, "abc" with
    // length 10 copies 3 bytes, "abcdef" with length 2 copies 2 bytes, and any length of 0 or less
    // copies none.
    const size_t nLength = lLength > 0 ? strnlen(szText, static_cast<size_t>(lLength)) : 0;
    char* szCopy = static_cast<char*>(YXMalloc(nLength + 1));
    if (szCopy != nullptr)
    {
        std::memcpy(szCopy, szText, nLength);
        szCopy[nLength] = '\0';
    }
    std::free(m_szText);
    m_szText = szCopy;
    m_lLength = szCopy != nullptr ? static_cast<long>(nLength) : 0;
}

void CYXOperand::Reset()
{
    std::free(m_szText);
    m_szText = nullptr;
    m_lLength = 0;
    m_lPrecedence = kPlainPrecedence;
}
