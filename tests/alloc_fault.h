#ifndef ALLOC_FAULT_H
#define ALLOC_FAULT_H

// Allocation-failure injection for tests. Including this header (in exactly
// one file of a test program) replaces the global operator new/delete with
// versions that can be told to fail the Nth allocation made from now on the
// calling thread, once. Code under test that allocates with new (std::nothrow)
// then sees null; plain new throws std::bad_alloc. FailNthOfAny counts the
// engine's raw allocations too (malloc, calloc, realloc and mapped arena
// blocks, through the hook of YXAllocation.h), which then see null (the
// engine's new (std::nothrow) asks the hook and then new, so it counts
// twice, and either refusal gives null); with
// bFromThenOn every allocation after the nth fails as well, as when memory
// has run out for good, until Disarm. FailNthOfEngine counts the hook alone:
// what a host linked with the static archive can refuse.

#include <cstdlib>
#include <new>

#include "YXAllocation.h"

namespace alloc_fault
{
// Allocations still to pass on this thread before one fails; 0 = disarmed.
inline thread_local long t_lCountdown = 0;
// Whether the engine's raw allocations count as well as new.
inline thread_local bool t_bRawToo = false;
// Whether new is left alone (the hook alone counts).
inline thread_local bool t_bHookOnly = false;
// Whether every allocation after the failed one fails too.
inline thread_local bool t_bFromThenOn = false;
inline thread_local bool t_bExhausted = false;

inline void Disarm()
{
    t_lCountdown = 0;
    t_bRawToo = false;
    t_bHookOnly = false;
    t_bFromThenOn = false;
    t_bExhausted = false;
}
// The nth allocation by new from now (1 = the next one) fails.
inline void FailNth(long lNth)
{
    Disarm();
    t_lCountdown = lNth;
}
// The nth allocation of any kind from now fails (and every later one).
inline void FailNthOfAny(long lNth, bool bFromThenOn = false)
{
    Disarm();
    t_lCountdown = lNth;
    t_bRawToo = true;
    t_bFromThenOn = bFromThenOn;
}
// The nth allocation the engine's hook is asked about fails (and with
// bFromThenOn every later one); new itself never fails.
inline void FailNthOfEngine(long lNth, bool bFromThenOn)
{
    FailNthOfAny(lNth, bFromThenOn);
    t_bHookOnly = true;
}

inline bool ShouldFail()
{
    if (t_bExhausted)
        return true;
    if (t_lCountdown <= 0)
        return false;
    t_bExhausted = --t_lCountdown == 0 && t_bFromThenOn;
    return t_lCountdown == 0;
}

inline void* Allocate(std::size_t nBytes) noexcept
{
    if (!t_bHookOnly && ShouldFail())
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

bool YXAllocationRefused() { return alloc_fault::t_bRawToo && alloc_fault::ShouldFail(); }

#endif
