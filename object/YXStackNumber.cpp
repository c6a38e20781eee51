/*
 * Both constructors set the number's class tag and its starting value, which defaults to zero.
 */
#include "YXStackNumber.h"

CYXStackNumber::CYXStackNumber() : m_lValue(0)
{
    SetClassTag(kTagCYXStackNumber);
}

CYXStackNumber::CYXStackNumber(long lValue) : m_lValue(lValue)
{
    SetClassTag(kTagCYXStackNumber);
}

CYXStackNumber::~CYXStackNumber() = default;
