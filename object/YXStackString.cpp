#include "YXStackString.h"
#include "YXAllocation.h"

#include <new>
#include <cstring>

CYXStackString::CYXStackString() : m_lLength(0), m_szText(nullptr)
{
    SetClassTag(kTagCYXStackString);
}

CYXStackString::CYXStackString(const char* szText) : CYXStackString()
{
    *this = szText;
}

CYXStackString::CYXStackString(const char* szText, long lLength) : CYXStackString()
{
    SetString(szText, lLength);
}

CYXStackString::~CYXStackString()
{
    delete[] m_szText;
}

// Copies at most lLength bytes, stopping at the text's terminator; the new
// buffer is filled before the old one is freed, so the source may lie inside
// this string's own text. When memory runs out the string is left as it was.
void CYXStackString::SetString(const char* szText, long lLength)
{
    const size_t nLength =
        szText != nullptr && lLength > 0 ? strnlen(szText, static_cast<size_t>(lLength)) : 0;
    if (nLength == 0)
    {
        delete[] m_szText;
        m_szText = nullptr;
        m_lLength = 0;
        return;
    }
    char* szCopy = YXNewArray<char>(nLength + 1);
    if (szCopy == nullptr)
        return;
    std::memcpy(szCopy, szText, nLength);
    szCopy[nLength] = '\0';
    delete[] m_szText;
    m_szText = szCopy;
    m_lLength = static_cast<long>(nLength);
}

CYXStackString& CYXStackString::operator=(const char* szText)
{
    SetString(szText, szText != nullptr ? static_cast<long>(std::strlen(szText)) : 0);
    return *this;
}

CYXStackString& CYXStackString::operator=(const CYXStackString& other)
{
    if (this != &other)
        SetString(other.m_szText, other.m_lLength);
    return *this;
}
