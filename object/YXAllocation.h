#ifndef YXALLOCATION_H
#define YXALLOCATION_H

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

// The engine's raw allocations (text and value buffers, table cells, arena
// blocks) and the objects and arrays it makes with new (std::nothrow) go
// through these calls, so that one test hook can refuse any of them as the
// system would when memory runs out. A test program that defines
// YXAllocationRefused is asked before each such allocation; in the library
// and the demonstration program the hook is absent (a weak reference left
// unresolved is null) and each call is the C library's. The reference is
// hidden, so no host can supply it to the shared library.
bool YXAllocationRefused() __attribute__((weak, visibility("hidden")));

inline bool YXRefuseAllocation() { return YXAllocationRefused != nullptr && YXAllocationRefused(); }

inline void* YXMalloc(size_t uBytes) { return YXRefuseAllocation() ? nullptr : std::malloc(uBytes); }

inline void* YXCalloc(size_t uCount, size_t uSize)
{
    return YXRefuseAllocation() ? nullptr : std::calloc(uCount, uSize);
}

// On refusal the block stays as it was, as with a failed realloc.
inline void* YXRealloc(void* pBlock, size_t uBytes)
{
    return YXRefuseAllocation() ? nullptr : std::realloc(pBlock, uBytes);
}

// The engine's objects and arrays made with new go through these, so the same
// hook refuses them; null when refused or when no memory can be had. Braces
// initialise an aggregate (a plain record), parentheses any other class.
template <class T, class... TArgs>
T* YXNew(TArgs&&... args)
{
    if (YXRefuseAllocation())
        return nullptr;
    if constexpr (std::is_aggregate_v<T>)
        return new (std::nothrow) T{std::forward<TArgs>(args)...};
    else
        return new (std::nothrow) T(std::forward<TArgs>(args)...);
}

// An array of uCount elements, left as the element's default makes them.
template <class T>
T* YXNewArray(size_t uCount)
{
    return YXRefuseAllocation() ? nullptr : new (std::nothrow) T[uCount];
}

// An array of uCount value-initialised (zeroed) elements.
template <class T>
T* YXNewZeroedArray(size_t uCount)
{
    return YXRefuseAllocation() ? nullptr : new (std::nothrow) T[uCount]();
}

// A copy of the text that the caller frees, or null.
inline char* YXDuplicateText(const char* szText)
{
    const size_t uBytes = std::strlen(szText) + 1;
    char* szCopy = static_cast<char*>(YXMalloc(uBytes));
    if (szCopy != nullptr)
        std::memcpy(szCopy, szText, uBytes);
    return szCopy;
}

#endif
