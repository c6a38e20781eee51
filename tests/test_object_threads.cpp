// The shared parts of the object core used from 8 threads at once: object IDs
// and the live count, the handle registry, one object's handle requested
// concurrently, an object's record made by two threads at once, the shared statics' creation and destruction, and the
// data space under regions that grow and release on every thread. Meant to be run under ThreadSanitizer as well.

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "YXDataSpace.h"
#include "YXDataSpaceRegion.h"
#include "YXDatum.h"
#include "YXHandleList.h"
#include "YXLinkedObject.h"

namespace
{
constexpr int kThreads = 8;

template <typename Body>
void RunOnThreads(Body body)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(body, t);
    for (std::thread& thread : threads)
        thread.join();
}

// Each thread builds small trees, hands out handles, resolves its own handles
// (which must answer its objects) and other threads' published handles (which
// may answer anything, or null, but must not disturb the registry), then
// destroys the trees; a destroyed object's handle must answer null.
TEST(ObjectThreads, TreesAndHandles)
{
    CYXLinkedObject anchor;
    const long lLiveBefore = CYXObject::sm_lYXObjectCount.load();
    const long lFirstID = CYXObject::sm_lNextObjectID.load();
    constexpr int kRounds = 300;
    std::vector<std::atomic<unsigned long long>> published(kThreads);
    std::vector<std::vector<long>> ids(kThreads);
    std::atomic<int> nWrong{0};

    RunOnThreads([&](int t) {
        for (int r = 0; r < kRounds; ++r)
        {
            auto pRoot = std::make_unique<CYXLinkedObject>();
            std::vector<CYXLinkedObject*> children;
            for (int c = 0; c < 4; ++c)
            {
                CYXLinkedObject* pChild = new CYXLinkedObject();
                pRoot->AddChildObject(pChild);
                pChild->SetParentObject(pRoot.get());
                children.push_back(pChild);
            }
            ids[t].push_back(pRoot->GetObjectID());
            for (CYXLinkedObject* p : children)
                ids[t].push_back(p->GetObjectID());

            const unsigned long long ullRoot = pRoot->GetObjectHandle();
            const unsigned long long ullChild = children[r % 4]->GetObjectHandle();
            published[t].store(ullRoot);
            if (CYXLinkedObject::GetObject(ullRoot) != pRoot.get() ||
                CYXLinkedObject::GetObject(ullChild) != children[r % 4])
                ++nWrong;
            for (int o = 0; o < kThreads; ++o)
                CYXLinkedObject::GetObject(published[o].load());

            pRoot.reset();
            if (CYXLinkedObject::GetObject(ullRoot) != nullptr ||
                CYXLinkedObject::GetObject(ullChild) != nullptr)
                ++nWrong;
        }
    });

    EXPECT_EQ(nWrong.load(), 0);
    EXPECT_EQ(CYXObject::sm_lYXObjectCount.load(), lLiveBefore);
    std::set<long> unique;
    for (const std::vector<long>& list : ids)
        unique.insert(list.begin(), list.end());
    EXPECT_EQ(unique.size(), static_cast<size_t>(kThreads * kRounds * 5));
    EXPECT_EQ(CYXObject::sm_lNextObjectID.load(), lFirstID + kThreads * kRounds * 5);
}

// All threads ask for the handle of one object at the same moment: exactly
// one handle is assigned and every request counts one reference.
TEST(ObjectThreads, OneObjectGetsOneHandle)
{
    CYXLinkedObject anchor;
    constexpr int kObjects = 200;
    std::vector<std::unique_ptr<CYXLinkedObject>> objects;
    for (int i = 0; i < kObjects; ++i)
        objects.push_back(std::make_unique<CYXLinkedObject>());
    std::vector<std::vector<unsigned long long>> seen(kThreads);

    RunOnThreads([&](int t) {
        for (const auto& pObject : objects)
            seen[t].push_back(pObject->GetObjectHandle());
    });

    std::set<unsigned long long> distinct;
    for (int i = 0; i < kObjects; ++i)
    {
        for (int t = 1; t < kThreads; ++t)
            ASSERT_EQ(seen[t][i], seen[0][i]) << i;
        EXPECT_EQ(objects[i]->GetRefCount(), kThreads);
        EXPECT_EQ(CYXLinkedObject::GetObject(seen[0][i]), objects[i].get());
        distinct.insert(seen[0][i]);
    }
    EXPECT_EQ(distinct.size(), static_cast<size_t>(kObjects));
}

// A datum's rare fields live in a record made by whichever thread first needs
// it: here the owner names and shapes fresh datums while another thread asks
// for their handles. Neither may lose what the other stored in the record.
TEST(ObjectThreads, RecordMadeByOwnerAndHandleRequestAtOnce)
{
    CYXLinkedObject anchor;
    constexpr int kDatums = 2000;
    std::vector<std::unique_ptr<CYXDatum>> datums;
    for (int i = 0; i < kDatums; ++i)
        datums.push_back(std::make_unique<CYXDatum>(YXDT_REAL, nullptr));
    std::vector<unsigned long long> handles(kDatums);
    std::atomic<bool> bGo{false};
    std::thread owner([&] {
        while (!bGo.load())
            std::this_thread::yield();
        for (const auto& pDatum : datums) {
            pDatum->SetObjectName("v");
            pDatum->SetArrayBase(1);
            pDatum->SetIsArray(1, 3L);
        }
    });
    std::thread asker([&] {
        while (!bGo.load())
            std::this_thread::yield();
        for (int i = 0; i < kDatums; ++i)
            handles[i] = datums[i]->GetObjectHandle();
    });
    bGo.store(true);
    owner.join();
    asker.join();

    for (int i = 0; i < kDatums; ++i) {
        CYXDatum& datum = *datums[i];
        ASSERT_STREQ(datum.GetObjectName(nullptr), "v") << i;
        ASSERT_EQ(datum.GetArrayBase(), 1) << i;
        ASSERT_EQ(datum.GetArrayDim(1), 3) << i;
        ASSERT_NE(handles[i], 0u) << i;
        ASSERT_EQ(datum.PeekObjectHandle(), handles[i]) << i;
        ASSERT_EQ(CYXLinkedObject::GetObject(handles[i]), &datum) << i;
    }
}

// Without an anchor the live count keeps passing through 0, so the shared
// statics are created and destroyed over and over while other threads hold
// objects of their own.
TEST(ObjectThreads, SharedStaticsComeAndGo)
{
    ASSERT_EQ(CYXObject::sm_lYXObjectCount.load(), 0);
    std::atomic<int> nWrong{0};
    RunOnThreads([&](int) {
        for (int r = 0; r < 500; ++r)
        {
            CYXLinkedObject object;
            if (CYXLinkedObject::sm_pHandleList == nullptr || CYXLinkedObject::sm_pDataSpace == nullptr)
                ++nWrong;
            const unsigned long long ullHandle = object.GetObjectHandle();
            if (CYXLinkedObject::GetObject(ullHandle) != &object)
                ++nWrong;
        }
    });
    EXPECT_EQ(nWrong.load(), 0);
    EXPECT_EQ(CYXObject::sm_lYXObjectCount.load(), 0);
    EXPECT_EQ(CYXLinkedObject::sm_pDataSpace, nullptr);
    EXPECT_EQ(CYXLinkedObject::sm_pHandleList, nullptr);
}

// Regions on every thread draw chunks from the one shared data space, fill
// them with a pattern of their own, check it and give the chunks back; the
// chunk sizes differ between threads so that free records are carved and
// reused across threads.
TEST(ObjectThreads, RegionsShareTheDataSpace)
{
    CYXLinkedObject anchor;
    CYXDataSpace* pSpace = CYXLinkedObject::sm_pDataSpace;
    std::atomic<int> nWrong{0};

    RunOnThreads([&](int t) {
        const long lAtomSize = 8 + 24 * (t % 3);
        for (int r = 0; r < 20; ++r)
        {
            CYXDataSpaceRegion region(lAtomSize, nullptr);
            const long lCount = 900 + 150 * t;
            const unsigned char ucMark = static_cast<unsigned char>(t * 31 + r);
            for (long l = 1; l <= lCount; ++l)
            {
                if (region.AppendAtom() != l)
                    ++nWrong;
                std::memset(region.GetAtomPtr(l), ucMark, lAtomSize);
            }
            for (long l = 1; l <= lCount; ++l)
            {
                const unsigned char* p = static_cast<const unsigned char*>(region.GetAtomPtr(l));
                if (p[0] != ucMark || p[lAtomSize - 1] != ucMark || region.TestAtomFlags(l, 0xFF))
                    ++nWrong;
            }
            if (r % 2 == 0)
            {
                region.ReleaseRegion();
                region.ExtendRegion(0);
            }
        }
    });

    EXPECT_EQ(nWrong.load(), 0);
    EXPECT_EQ(pSpace->GetFreeCount(), pSpace->GetChunkCount());  // every chunk came back
}
}  // namespace

// Releases of the last references from several threads at once: exactly one
// of them deletes the object, and none reads it after it is gone (ASan/TSan
// report a release that reads the delete flag after another thread's final
// decrement has freed the object).
TEST(ObjectThreads, ConcurrentReleasesDeleteOnce)
{
    CYXLinkedObject anchor;
    for (int round = 0; round < 200; ++round)
    {
        static std::atomic<int> s_nDeleted;
        struct CCounted : CYXObject
        {
            ~CCounted() override { s_nDeleted.fetch_add(1); }
        };
        s_nDeleted = 0;
        CCounted* pObject = new CCounted;
        pObject->ResetRefCount(kThreads);
        pObject->DeleteOnRefCountZero(true);
        std::atomic<int> nReady{0};
        RunOnThreads([&](int) {
            nReady.fetch_add(1);
            while (nReady.load() < kThreads)
            {
            }
            pObject->ReleaseRef();
        });
        ASSERT_EQ(s_nDeleted.load(), 1) << "round " << round;
    }
}
