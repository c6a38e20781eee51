/*
 * Implements the growable text buffer. Reserve grows the capacity and zero-fills the new bytes.
 * Append always goes through Reserve, so the text stays NUL-terminated. Truncate and Swap never
 * allocate.
 */
#include "YXTextBuffer.h"

#include "YXAllocation.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {
constexpr long kFirstCapacity = 64;
}

CYXTextBuffer::~CYXTextBuffer() { std::free(m_szText); }

bool CYXTextBuffer::Reserve(long lBytes)
{
    if (lBytes <= m_lCapacity)
        return true;
    // Doubling starts from the larger of the current capacity and 64. For example, 0 capacity with
    // 100 bytes asked gives 64, then 128. A doubling that would overflow jumps to lBytes exactly.
    long lNewCapacity = m_lCapacity > kFirstCapacity ? m_lCapacity : kFirstCapacity;
    while (lNewCapacity < lBytes)
        lNewCapacity = lNewCapacity > LONG_MAX / 2 ? lBytes : lNewCapacity * 2;
    char* szNew = static_cast<char*>(YXRealloc(m_szText, static_cast<size_t>(lNewCapacity)));
    if (szNew == nullptr)
        return false;
    std::memset(szNew + m_lCapacity, 0, static_cast<size_t>(lNewCapacity - m_lCapacity));
    m_szText = szNew;
    m_lCapacity = lNewCapacity;
    return true;
}

bool CYXTextBuffer::Append(const char* szText, long lCount)
{
    // Even an empty append reserves a byte, so the text exists afterwards as an empty, zero-filled
    // string.
    if (szText == nullptr || lCount < 1)
        return Reserve(1);
    // The first test keeps length + count + 1 from overflowing long.
    if (lCount > LONG_MAX - 1 - m_lLength || !Reserve(m_lLength + lCount + 1))
        return false;
    std::memcpy(m_szText + m_lLength, szText, static_cast<size_t>(lCount));
    m_lLength += lCount;
    m_szText[m_lLength] = '\0';
    return true;
}

bool CYXTextBuffer::Append(const char* szText)
{
    const size_t uLength = szText != nullptr ? std::strlen(szText) : 0;
    if (uLength > static_cast<size_t>(LONG_MAX))
        return false;
    return Append(szText, static_cast<long>(uLength));
}

void CYXTextBuffer::Swap(CYXTextBuffer& rOther)
{
    std::swap(m_szText, rOther.m_szText);
    std::swap(m_lLength, rOther.m_lLength);
    std::swap(m_lCapacity, rOther.m_lCapacity);
}

void CYXTextBuffer::Truncate(long lLength)
{
    if (lLength < 0 || lLength > m_lLength)
        return;
    m_lLength = lLength;
    // The text is null only before anything was reserved, when the length is already 0.
    if (m_szText != nullptr)
        m_szText[m_lLength] = '\0';
}
