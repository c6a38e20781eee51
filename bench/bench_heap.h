#ifndef BENCH_HEAP_H
#define BENCH_HEAP_H

// Heap figures, taken the same way by every benchmark that reports them.

#include <malloc.h>

#include <cstdio>

#include "YXYaxenAPI.h"

// Heap bytes in use (small blocks and mapped ones), whoever allocated them.
inline long HeapInUse()
{
    const struct mallinfo2 sInfo = mallinfo2();
    return static_cast<long>(sInfo.uordblks + sInfo.hblkhd);
}

// Heap bytes one private context costs: the mean over a batch made at once.
inline double PrivateContextHeap()
{
    constexpr int kContexts = 20;
    char szName[32];
    const long lBefore = HeapInUse();
    for (int i = 0; i < kContexts; ++i) {
        std::snprintf(szName, sizeof(szName), "memory%d", i);
        yxCreatePrivateContext(szName);
    }
    const long lAfter = HeapInUse();
    for (int i = 0; i < kContexts; ++i) {
        std::snprintf(szName, sizeof(szName), "memory%d", i);
        yxDestroyPrivateContext(szName);
    }
    return static_cast<double>(lAfter - lBefore) / kContexts;
}

#endif
