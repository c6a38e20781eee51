// Cost of the data space's thread safety.
//
// The data space is shared by every thread; its chunk books are guarded by a
// mutex. Regions keep the address of each of their chunks, so reading an atom
// touches no shared state. The alternative design, a locked lookup of the
// chunk on every atom access, is measured beside it (FindChunk under the
// lock plus the same offset arithmetic), alone and with 8 threads at once.
// Growth and release go through the lock in both designs; their cost is
// measured per atom appended and per chunk assigned and freed.

#include <benchmark/benchmark.h>

#include <memory>
#include <mutex>

#include "YXDataSpace.h"
#include "YXDataSpaceRegion.h"
#include "YXLinkedObject.h"

namespace
{
constexpr long kAtoms = 16384;  // 16 chunks of 8-byte atoms
constexpr long kAtomSize = 8;

// One shared data space (through a live linked object) for all benchmarks.
CYXLinkedObject* Anchor()
{
    static CYXLinkedObject* pAnchor = new CYXLinkedObject();
    return pAnchor;
}

std::unique_ptr<CYXDataSpaceRegion> FilledRegion()
{
    Anchor();
    auto pRegion = std::make_unique<CYXDataSpaceRegion>(kAtomSize, nullptr);
    for (long l = 1; l <= kAtoms; ++l)
    {
        pRegion->AppendAtom();
        *static_cast<long*>(pRegion->GetAtomPtr(l)) = l;
    }
    return pRegion;
}

// Atom access as the engine does it: the region's cached chunk addresses.
void BM_AtomReadCached(benchmark::State& state)
{
    auto pRegion = FilledRegion();
    long lItem = 1;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(*static_cast<long*>(pRegion->GetAtomPtr(lItem)));
        lItem = lItem == kAtoms ? 1 : lItem + 1;
    }
}

// The same access through a locked lookup of the chunk in the shared space.
void BM_AtomReadLockedLookup(benchmark::State& state)
{
    auto pRegion = FilledRegion();
    CYXDataSpace* pSpace = pRegion->GetDataSpace();
    const long lPerChunk = pRegion->GetAtomsPerChunk();
    long lItem = 1;
    for (auto _ : state)
    {
        const long lIndex = lItem - 1;
        const long lChunk = pRegion->GetSlotChunk(lIndex / lPerChunk);
        unsigned char* pBase = static_cast<unsigned char*>(pSpace->FindChunk(lChunk));
        benchmark::DoNotOptimize(*reinterpret_cast<long*>(pBase + (lIndex % lPerChunk) * kAtomSize));
        lItem = lItem == kAtoms ? 1 : lItem + 1;
    }
}

// Appending atoms: one locked chunk assignment per 1024 atoms.
void BM_AppendAtoms(benchmark::State& state)
{
    Anchor();
    for (auto _ : state)
    {
        CYXDataSpaceRegion region(kAtomSize, nullptr);
        for (long l = 0; l < kAtoms; ++l)
            benchmark::DoNotOptimize(region.AppendAtom());
    }
    state.SetItemsProcessed(state.iterations() * kAtoms);
}

// One chunk assigned and freed (an exact fit after the first round): the
// path every region growth and release takes through the lock.
void BM_AssignFreeChunk(benchmark::State& state)
{
    CYXDataSpace* pSpace = Anchor()->sm_pDataSpace;
    const long lBytes = 9216;
    for (auto _ : state)
    {
        const long lChunk = pSpace->AssignChunk(lBytes);
        pSpace->FreeChunk(lChunk);
    }
}

// Reference: an uncontended lock and unlock pair, the fixed price the lock
// adds to each chunk operation.
void BM_MutexPair(benchmark::State& state)
{
    static std::mutex mtx;
    for (auto _ : state)
    {
        mtx.lock();
        mtx.unlock();
    }
}
}  // namespace

BENCHMARK(BM_AtomReadCached)->Threads(1)->Threads(8);
BENCHMARK(BM_AtomReadLockedLookup)->Threads(1)->Threads(8);
BENCHMARK(BM_AppendAtoms)->Threads(1)->Threads(8);
BENCHMARK(BM_AssignFreeChunk)->Threads(1)->Threads(8);
BENCHMARK(BM_MutexPair);

BENCHMARK_MAIN();
