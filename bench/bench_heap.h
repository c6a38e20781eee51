#ifndef BENCH_HEAP_H
#define BENCH_HEAP_H

// Heap figures, taken the same way by every benchmark that reports them.

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "YXYaxenAPI.h"

// Heap bytes in use (small blocks and mapped ones), whoever allocated them.
inline long HeapInUse()
{
    const struct mallinfo2 sInfo = mallinfo2();
    return static_cast<long>(sInfo.uordblks + sInfo.hblkhd);
}

// Heap bytes that `build` leaves in use.
template <class FBuild>
double HeapAdded(FBuild build)
{
    const long lBefore = HeapInUse();
    build();
    return static_cast<double>(HeapInUse() - lBefore);
}

// A size in bytes from the process's status ("VmRSS", "VmHWM"); -1 if absent.
inline long ProcessStatusBytes(const char* szKey)
{
    std::FILE* pFile = std::fopen("/proc/self/status", "r");
    if (pFile == nullptr)
        return -1;
    const size_t nKey = std::strlen(szKey);
    char szLine[256];
    long lBytes = -1;
    while (std::fgets(szLine, sizeof(szLine), pFile) != nullptr)
        if (std::strncmp(szLine, szKey, nKey) == 0 && szLine[nKey] == ':')
            lBytes = std::atol(szLine + nKey + 1) * 1024;
    std::fclose(pFile);
    return lBytes;
}

// Bytes by which `run` raises the process's resident peak above its resident
// size before the run. The kernel's high-water mark is reset first; where it
// cannot be, the earlier peak is the base.
template <class FRun>
double PeakResidentAbove(FRun run)
{
    std::FILE* pFile = std::fopen("/proc/self/clear_refs", "w");
    bool bReset = false;
    if (pFile != nullptr) {
        bReset = std::fputs("5", pFile) >= 0;
        bReset = std::fclose(pFile) == 0 && bReset;
    }
    const long lBase = ProcessStatusBytes(bReset ? "VmRSS" : "VmHWM");
    run();
    return static_cast<double>(ProcessStatusBytes("VmHWM") - lBase);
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

// Heap bytes of a kept fact(20) that has run once: the operator's definition,
// the parsed expression and the bodies its run keeps for reuse, counted in a
// private context of its own (whose own cost is not counted); -1 for a wrong
// value. The caller's current context is selected again afterwards.
inline double KeptFactHeap()
{
    const std::string sCurrent = yxGetCurrentContextName();
    yxCreatePrivateContext("memoryfact");
    yxSetContext("memoryfact", false);
    unsigned long long ullKept = 0;
    double dValue = 0.0;
    const double dBytes = HeapAdded([&] {
        yxDefineExpOp('G', "fact", "prefix", "number", "number x", nullptr, nullptr);
        yxDefineExpOpStr('G', "fact", "if (x > 0) then return (x * fact(x - 1)); end; return 1");
        ullKept = yxParseExp("fact(20)");
        dValue = yxEvalExpHndlToNum(ullKept);
    });
    yxDeleteExp(ullKept);
    yxSetContext(sCurrent.c_str(), false);
    yxDestroyPrivateContext("memoryfact");
    return dValue == 2432902008176640000.0 ? dBytes : -1.0;
}

#endif
