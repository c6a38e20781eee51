#ifndef ALLOC_FAULT_H
#define ALLOC_FAULT_H

// Allocation-failure injection for tests. Including this header (in exactly
// one file of a test program) replaces the global operator new/delete with
// versions that can be told to fail the Nth allocation made from now on the
// calling thread, once. Code under test that allocates with new (std::nothrow)
// then sees null; plain new throws std::bad_alloc.

#include <cstdlib>
#include <new>

namespace alloc_fault
{
// Allocations still to pass on this thread before one fails; 0 = disarmed.
inline thread_local long t_lCountdown = 0;

// The nth allocation from now (1 = the next one) fails.
inline void FailNth(long lNth) { t_lCountdown = lNth; }
inline void Disarm() { t_lCountdown = 0; }

inline bool ShouldFail()
{
    if (t_lCountdown <= 0)
        return false;
    return --t_lCountdown == 0;
}

inline void* Allocate(std::size_t nBytes) noexcept
{
    if (ShouldFail())
        return nullptr;
    return std::malloc(nBytes != 0 ? nBytes : 1);
}

inline void* AllocateOrThrow(std::size_t nBytes)
{
    void* p = Allocate(nBytes);
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}
}

// The replacements pair malloc with free; GCC cannot see that through the
// operators and would warn about a mismatch.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) { return alloc_fault::AllocateOrThrow(n); }
void* operator new[](std::size_t n) { return alloc_fault::AllocateOrThrow(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return alloc_fault::Allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return alloc_fault::Allocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

#pragma GCC diagnostic pop

#endif
