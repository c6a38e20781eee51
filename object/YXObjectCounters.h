#ifndef YXOBJECTCOUNTERS_H
#define YXOBJECTCOUNTERS_H

// The two process-wide counters of the object base, kept so that threads
// building and freeing objects side by side write no shared cache line: each
// thread takes object IDs from blocks of its own and counts the linked
// objects it makes and ends in a slot of its own. A slot joins a process-wide
// list on its thread's first object and leaves it when the thread ends,
// handing what it still counts to the process.

// Object IDs: unique in the process; those of one thread follow each other
// in order, and a thread that runs alone receives exactly the IDs one
// process-wide counter would give.
class CYXObjectIDCounter
{
public:
    constexpr CYXObjectIDCounter() = default;
    long Next();
    // The number of IDs handed out so far; while one thread makes objects,
    // the ID the next one receives.
    long load() const;
};

// The number of live linked objects, exact whenever no thread is changing
// it. The shared statics live while it is above 0: the increment from 0 runs
// pfnFirst and the decrement to 0 runs pfnLast, each under a lock that
// serialises those transitions.
class CYXLiveObjectCounter
{
public:
    constexpr CYXLiveObjectCounter() = default;
    // When pfnFirst throws, the count stays as it was and the exception
    // propagates.
    void Increment(void (*pfnFirst)());
    void Decrement(void (*pfnLast)());
    long load() const;
};

#endif
