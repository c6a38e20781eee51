#ifndef YXSTACKSTRING_H
#define YXSTACKSTRING_H

#include "YXObject.h"

// A heap text carried on stacks and stored as an error message. Callers read
// the length and text directly; the text is null while the string is empty.
// A null text or a negative length reads as empty, and no copy reads past the
// source text's terminator.
class CYXStackString : public CYXObject
{
public:
    CYXStackString();
    explicit CYXStackString(const char* szText);
    // At most the first lLength bytes, fewer when the text ends earlier.
    CYXStackString(const char* szText, long lLength);
    ~CYXStackString() override;

    void SetString(const char* szText, long lLength);
    CYXStackString& operator=(const char* szText);
    CYXStackString& operator=(const CYXStackString& other);

    long m_lLength;
    char* m_szText;
};

#endif
