#ifndef YXSTACKNUMBER_H
#define YXSTACKNUMBER_H

#include "YXObject.h"

// A long carried as a stack item.
class CYXStackNumber : public CYXObject
{
public:
    CYXStackNumber();
    explicit CYXStackNumber(long lValue);
    ~CYXStackNumber() override;

    long m_lValue;
};

#endif
