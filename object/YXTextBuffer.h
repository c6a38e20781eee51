#ifndef YXTEXTBUFFER_H
#define YXTEXTBUFFER_H

// The one growable text of the engine: an owned, NUL-terminated buffer with
// its length and capacity kept together. It grows geometrically (doubling from
// 64 bytes), so appending one piece at a time stays linear; it never shrinks
// until it is destroyed. Every operation that may allocate reports running out
// of memory by returning false and then leaves the text as it was.
class CYXTextBuffer
{
public:
    CYXTextBuffer() = default;
    ~CYXTextBuffer();
    CYXTextBuffer(const CYXTextBuffer&) = delete;
    CYXTextBuffer& operator=(const CYXTextBuffer&) = delete;

    // Room for lBytes bytes, the terminator included. The bytes added are
    // zero-filled.
    [[nodiscard]] bool Reserve(long lBytes);
    // Appends lCount characters of szText (nothing for a count below 1).
    [[nodiscard]] bool Append(const char* szText, long lCount);
    [[nodiscard]] bool Append(const char* szText);
    [[nodiscard]] bool Append(char c) { return Append(&c, 1); }
    // The empty text; the storage stays.
    void Clear() { Truncate(0); }
    // Cuts the text to its first lLength characters (a longer length or a
    // negative one changes nothing).
    void Truncate(long lLength);
    // Exchanges the storage of the two buffers (no copy, no allocation).
    void Swap(CYXTextBuffer& rOther);

    // The text; null only while nothing was ever reserved.
    char* GetText() { return m_szText; }
    const char* GetText() const { return m_szText; }
    long GetLength() const { return m_lLength; }
    long GetCapacity() const { return m_lCapacity; }

private:
    char* m_szText = nullptr;
    long m_lLength = 0;
    long m_lCapacity = 0;
};

#endif
