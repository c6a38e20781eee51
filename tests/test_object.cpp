// Object base and object tree: IDs, names, reference counts, class tags, the
// child list, handles and the shared statics' life.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "YXDataSpace.h"
#include "YXDataSpaceRegion.h"
#include "YXHandleList.h"
#include "YXLinkedObject.h"
#include "YXStack.h"
#include "YXStackNumber.h"
#include "YXStackString.h"
#include "alloc_fault.h"

namespace
{
// Constructed before main, before any other engine object of this program.
const long g_lFirstObjectID = CYXObject().GetObjectID();

// A linked object that reports its destruction.
class CTracked : public CYXLinkedObject
{
public:
    explicit CTracked(int* pnDestroyed = nullptr) : m_pnDestroyed(pnDestroyed) {}
    ~CTracked() override
    {
        if (m_pnDestroyed != nullptr)
            ++*m_pnDestroyed;
    }

private:
    int* m_pnDestroyed;
};

// A child that unlinks itself from its parent while it is destroyed.
class CSelfReleasing : public CTracked
{
public:
    using CTracked::CTracked;
    ~CSelfReleasing() override { ReleaseSelf(); }
};

// The children of a parent by following next links, after checking that the
// list is one consistent chain (previous links, last link and count agree).
std::vector<CYXLinkedObject*> Children(CYXLinkedObject& parent)
{
    std::vector<CYXLinkedObject*> children;
    CYXLinkedObject* pPrevious = nullptr;
    for (CYXLinkedObject* p = parent.GetFirstChildObject(); p != nullptr; p = p->GetNextObject())
    {
        EXPECT_EQ(p->GetPreviousObject(), pPrevious);
        children.push_back(p);
        pPrevious = p;
    }
    EXPECT_EQ(parent.GetLastChildLink(), pPrevious);
    EXPECT_EQ(parent.GetChildCount(), static_cast<long>(children.size()));
    return children;
}

void Attach(CYXLinkedObject& parent, CYXLinkedObject& child)
{
    parent.AddChildObject(&child);
    child.SetParentObject(&parent);
}

// ---- class tags ------------------------------------------------------------

TEST(ClassTags, AllDistinctAndFitTheTagField)
{
    std::set<std::string> tags;
    std::set<std::string> classes;
    for (const SYXClassTagRow& row : kClassTagTable)
    {
        const std::string tag = row.szClassTag;
        SCOPED_TRACE(row.szClassName);
        EXPECT_LT(tag.size(), static_cast<size_t>(CYXObject::kClassTagSize));
        EXPECT_EQ(tag.compare(0, 3, "__O"), 0);
        EXPECT_EQ(tag.compare(tag.size() - 2, 2, "__"), 0);
        EXPECT_TRUE(tags.insert(tag).second) << "duplicate tag " << tag;
        EXPECT_TRUE(classes.insert(row.szClassName).second);
    }
    EXPECT_EQ(tags.size(), 182u);
}

TEST(ClassTags, EachConstructorWritesItsClassTag)
{
    struct Case
    {
        const char* szTag;
        std::function<CYXObject*()> make;
    };
    const Case cases[] = {
        {kTagCYXObject, [] { return new CYXObject(); }},
        {kTagCYXLinkedObject, [] { return new CYXLinkedObject(); }},
        {kTagCYXStack, [] { return new CYXStack(); }},
        {kTagCYXStackString, [] { return new CYXStackString("x", 1); }},
        {kTagCYXStackNumber, [] { return new CYXStackNumber(7); }},
        {kTagCYXDataSpace, [] { return new CYXDataSpace(); }},
        {kTagCYXDataSpace, [] { return new CYXDataSpace(const_cast<char*>("/tmp")); }},
        {kTagCYXDataSpaceRegion, [] { return new CYXDataSpaceRegion(); }},
        {kTagCYXHandleList, [] { return new CYXHandleList(); }},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<CYXObject> pObject(c.make());
        EXPECT_STREQ(pObject->GetClassTag(), c.szTag);
        EXPECT_TRUE(pObject->HasClassTag(c.szTag));
    }
    CYXObject plain;
    EXPECT_FALSE(plain.HasClassTag("__O"));  // a prefix is not the tag
    EXPECT_FALSE(plain.HasClassTag(nullptr));
}

// ---- IDs and counters ------------------------------------------------------

TEST(ObjectIds, FirstObjectIsZeroAndIdsFollowInOrder)
{
    EXPECT_EQ(g_lFirstObjectID, 0);
    ASSERT_EQ(CYXObject::sm_lYXObjectCount.load(), 0);
    CYXObject a;
    CYXStackString b;
    EXPECT_EQ(b.GetObjectID(), a.GetObjectID() + 1);
    // The first linked object takes its ID before it creates the data space
    // and the registry, which take the next two.
    CYXLinkedObject first;
    EXPECT_EQ(first.GetObjectID(), b.GetObjectID() + 1);
    CYXLinkedObject second;
    EXPECT_EQ(second.GetObjectID(), first.GetObjectID() + 3);
    EXPECT_EQ(CYXObject::sm_lNextObjectID.load(), second.GetObjectID() + 1);
}

TEST(ObjectIds, LiveCountCountsLinkedObjectsOnly)
{
    const long lBefore = CYXObject::sm_lYXObjectCount.load();
    {
        CYXObject plain;
        CYXStackString text("abc");
        CYXDataSpaceRegion region;
        EXPECT_EQ(CYXObject::sm_lYXObjectCount.load(), lBefore);
        CYXLinkedObject linked;
        CYXStack stack;
        EXPECT_EQ(CYXObject::sm_lYXObjectCount.load(), lBefore + 2);
    }
    EXPECT_EQ(CYXObject::sm_lYXObjectCount.load(), lBefore);
}

// ---- names -----------------------------------------------------------------

TEST(ObjectNames, ReadAndWrite)
{
    CYXObject unnamed;
    EXPECT_STREQ(unnamed.GetObjectName(nullptr), "");

    CYXObject o;
    EXPECT_STREQ(o.SetObjectName("alpha"), "alpha");
    EXPECT_STREQ(o.GetObjectName(nullptr), "alpha");
    char szBuffer[16] = "xxxxxxxxxxxxxxx";
    EXPECT_EQ(o.GetObjectName(szBuffer), szBuffer);
    EXPECT_STREQ(szBuffer, "alpha");

    // Setting the name from its own text must not read freed memory.
    EXPECT_STREQ(o.SetObjectName(o.GetObjectName(nullptr) + 2), "pha");
    EXPECT_STREQ(o.SetObjectName(nullptr), "");
    EXPECT_STREQ(o.GetObjectName(nullptr), "");
}

TEST(ObjectNames, NameThatCannotBeAllocatedReadsEmpty)
{
    CYXObject o;
    o.SetObjectName("old");
    alloc_fault::FailNth(1);
    EXPECT_STREQ(o.SetObjectName("a longer name"), "");
    EXPECT_STREQ(o.GetObjectName(nullptr), "");
}

// ---- reference counts ------------------------------------------------------

TEST(RefCount, ReleaseRefDeletesOnlyWithFlagAtZero)
{
    struct Case
    {
        long lStart;
        bool bDeleteFlag;
        bool bDeleted;
        long lAfter;  // when not deleted
    };
    const Case cases[] = {
        {0, true, true, 0}, {1, true, true, 0}, {2, true, false, 1},
        {0, false, false, 0}, {1, false, false, 0}, {3, false, false, 2},
    };
    for (const Case& c : cases)
    {
        int nDestroyed = 0;
        CTracked* p = new CTracked(&nDestroyed);
        p->ResetRefCount(c.lStart);
        p->DeleteOnRefCountZero(c.bDeleteFlag);
        EXPECT_EQ(nDestroyed, 0) << "setting the flag must not delete";
        p->ReleaseRef();
        EXPECT_EQ(nDestroyed, c.bDeleted ? 1 : 0) << c.lStart << " " << c.bDeleteFlag;
        if (!c.bDeleted)
        {
            EXPECT_EQ(p->GetRefCount(), c.lAfter);
            delete p;
        }
    }
}

TEST(RefCount, ResetClearsTheDeleteFlag)
{
    CYXObject o;
    o.DeleteOnRefCountZero(true);
    o.ReserveRef();
    o.ResetRefCount(0);
    EXPECT_FALSE(o.GetDeleteOnRefCountZero());
    o.ReleaseRef();  // would delete a stack object if the flag survived
    EXPECT_EQ(o.GetRefCount(), 0);
}

// ---- the child list ----------------------------------------------------------

class Tree : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (CTracked* p : {&a, &b, &c})
            Attach(parent, *p);
    }
    void TearDown() override
    {
        // Children here live on the stack: the parents must not delete them.
        parent.ReleaseChildren(nullptr);
        other.ReleaseChildren(nullptr);
    }

    using List = std::vector<CYXLinkedObject*>;
    CTracked parent, other, a, b, c, stranger;
};

TEST_F(Tree, AddKeepsOrderAndSetsNoParent)
{
    EXPECT_EQ(Children(parent), (List{&a, &b, &c}));
    CTracked loose;
    other.AddChildObject(&loose);
    EXPECT_EQ(loose.GetParentObject(), nullptr);
    other.AddChildObject(nullptr);
    EXPECT_EQ(Children(other), (List{&loose}));
    other.ReleaseChildren(nullptr);
}

TEST_F(Tree, ReleaseChildObject)
{
    struct Case
    {
        CYXLinkedObject* pRelease;
        List remaining;
        CYXLinkedObject* pPreviousAfter;  // the released object's own links
        CYXLinkedObject* pNextAfter;
    };
    // An end child loses its link into the list; a middle child keeps both.
    const Case cases[] = {
        {&a, {&b, &c}, nullptr, nullptr}, {&b, {&a, &c}, &a, &c}, {&c, {&a, &b}, nullptr, nullptr},
        {&stranger, {&a, &b, &c}, nullptr, nullptr}, {nullptr, {&a, &b, &c}, nullptr, nullptr},
    };
    for (const Case& k : cases)
    {
        parent.ReleaseChildren(nullptr);
        for (CTracked* p : {&a, &b, &c})
            Attach(parent, *p);
        parent.ReleaseChildObject(k.pRelease);
        EXPECT_EQ(Children(parent), k.remaining);
        if (k.pRelease != nullptr)
        {
            EXPECT_EQ(k.pRelease->GetParentObject(), k.pRelease == &stranger ? nullptr : &parent);
            EXPECT_EQ(k.pRelease->GetPreviousObject(), k.pPreviousAfter);
            EXPECT_EQ(k.pRelease->GetNextObject(), k.pNextAfter);
        }
    }
}

TEST_F(Tree, ReleasedMiddleChildKeepsLinksButAddingItElsewhereClearsThem)
{
    b.ReleaseSelf();
    EXPECT_EQ(Children(parent), (List{&a, &c}));
    EXPECT_EQ(b.GetPreviousObject(), &a);
    EXPECT_EQ(b.GetNextObject(), &c);

    Attach(other, b);
    EXPECT_EQ(Children(other), (List{&b}));
    EXPECT_EQ(Children(parent), (List{&a, &c}));
}

TEST_F(Tree, ReleasingTheOnlyChildEmptiesTheList)
{
    parent.ReleaseChildObject(&a);
    parent.ReleaseChildObject(&c);
    parent.ReleaseChildObject(&b);
    EXPECT_TRUE(Children(parent).empty());
    EXPECT_EQ(parent.GetFirstChildObject(), nullptr);
}

TEST_F(Tree, AdoptChildrenMovesAllInOrder)
{
    CTracked x;
    Attach(other, x);
    parent.ReleaseChildren(&other);  // hands over through AdoptChildren
    EXPECT_EQ(Children(other), (List{&x, &a, &b, &c}));
    EXPECT_TRUE(Children(parent).empty());
    for (CTracked* p : {&a, &b, &c})
        EXPECT_EQ(p->GetParentObject(), &other);

    other.AdoptChildren(nullptr);
    other.AdoptChildren(&other);
    EXPECT_EQ(Children(other), (List{&x, &a, &b, &c}));
}

TEST_F(Tree, Navigation)
{
    struct Case
    {
        long lN;
        CYXLinkedObject* pExpected;
    };
    const Case cases[] = {{-1, nullptr}, {0, nullptr}, {1, &a}, {2, &b}, {3, &c}, {4, nullptr}};
    for (const Case& k : cases)
        EXPECT_EQ(parent.GetNthChildObject(k.lN), k.pExpected) << k.lN;
    EXPECT_EQ(other.GetNthChildObject(1), nullptr);
    EXPECT_EQ(b.GetNthSiblingObject(0), &b);
    EXPECT_EQ(b.GetNthSiblingObject(2), &c);
    EXPECT_EQ(b.GetNthSiblingObject(3), nullptr);
    EXPECT_EQ(parent.GetLastChildObject(), &c);
    EXPECT_EQ(other.GetLastChildObject(), nullptr);
    EXPECT_EQ(b.GetFirstSiblingObject(), &a);
    EXPECT_EQ(b.GetLastSiblingObject(), &c);
    EXPECT_EQ(stranger.GetFirstSiblingObject(), &stranger);
}

TEST_F(Tree, UpdateChildCountRecountsTheChain)
{
    c.SetNextObject(&stranger);  // lengthen the chain behind the list's back
    EXPECT_EQ(parent.UpdateChildCount(), 4);
    c.SetNextObject(nullptr);
    EXPECT_EQ(parent.UpdateChildCount(), 3);
}

TEST_F(Tree, CachedRootIsTakenWhenTheParentIsSet)
{
    CTracked top;
    EXPECT_EQ(a.GetCachedRootObject(), &parent);
    parent.SetParentObject(&top);
    EXPECT_EQ(a.GetRootObject(), &top);
    EXPECT_EQ(a.GetCachedRootObject(), &parent);  // not refreshed by an ancestor's move
    EXPECT_EQ(a.CacheRootObject(), &top);
    EXPECT_EQ(top.GetRootObject(), &top);
}

// Attaching below a root takes the parent's cached root without walking:
// the same root SetParentObject finds in a tree attached top down, the
// parent itself at the top, the object itself without a parent.
TEST_F(Tree, RootTakenFromTheParentsCache)
{
    CTracked top, middle, leaf, lone;
    middle.SetParentObject(&top);
    leaf.SetParentObjectBelowRoot(&middle);
    EXPECT_EQ(leaf.GetParentObject(), &middle);
    EXPECT_EQ(leaf.GetCachedRootObject(), &top);
    EXPECT_EQ(leaf.GetKnownRootObject(), &top);
    leaf.SetParentObjectBelowRoot(&top);
    EXPECT_EQ(leaf.GetCachedRootObject(), &top);
    leaf.SetParentObjectBelowRoot(nullptr);
    EXPECT_EQ(leaf.GetCachedRootObject(), &leaf);
    // Without a cached root the known root is the walked one.
    EXPECT_EQ(lone.GetCachedRootObject(), nullptr);
    EXPECT_EQ(lone.GetKnownRootObject(), &lone);
    // After an ancestor moves, the cache (and so the known root) stays as taken.
    a.SetParentObjectBelowRoot(&parent);
    parent.SetParentObject(&top);
    EXPECT_EQ(a.GetKnownRootObject(), &parent);
    EXPECT_EQ(a.GetRootObject(), &top);
}

TEST(TreeDestroy, DestroyChildrenWithSelfReleasingChildren)
{
    // Patterns of self-releasing (true) and plain (false) children.
    const std::vector<std::vector<bool>> patterns = {
        {true}, {false}, {true, true, true}, {false, true, false, true}, {true, false, false, true},
    };
    for (const std::vector<bool>& pattern : patterns)
    {
        int nDestroyed = 0;
        CTracked parent;
        for (bool bSelf : pattern)
        {
            CTracked* p = bSelf ? new CSelfReleasing(&nDestroyed) : new CTracked(&nDestroyed);
            Attach(parent, *p);
        }
        parent.DestroyChildren();
        EXPECT_EQ(nDestroyed, static_cast<int>(pattern.size()));
        EXPECT_TRUE(Children(parent).empty());
    }
}

TEST(TreeDestroy, DestructorDeletesChildrenOnlyWhenOwning)
{
    int nDestroyed = 0;
    CTracked* pGrandchild = new CTracked(&nDestroyed);
    {
        CTracked owner;
        CTracked* pChild = new CSelfReleasing(&nDestroyed);
        Attach(owner, *pChild);
        Attach(*pChild, *pGrandchild);
        pChild->SetOwnsChildren(false);
    }
    EXPECT_EQ(nDestroyed, 1);  // the child, not the grandchild it does not own
    delete pGrandchild;
}

// ---- handles -------------------------------------------------------------------

TEST(Handles, SameHandleOnEveryRequestWithOneReferenceEach)
{
    CYXLinkedObject o;
    EXPECT_FALSE(o.ReleaseObjectHandle());
    EXPECT_EQ(o.GetRefCount(), 0);

    const unsigned long long ullHandle = o.GetObjectHandle();
    ASSERT_NE(ullHandle, 0u);
    EXPECT_EQ(o.GetObjectHandle(), ullHandle);
    EXPECT_EQ(o.GetRefCount(), 2);
    EXPECT_EQ(CYXLinkedObject::GetObject(ullHandle), &o);

    EXPECT_TRUE(o.ReleaseObjectHandle());
    EXPECT_EQ(o.GetRefCount(), 1);
    EXPECT_EQ(CYXLinkedObject::GetObject(ullHandle), &o);  // the handle stays valid
}

TEST(Handles, DestroyedObjectResolvesToNullEvenWhenCached)
{
    CYXLinkedObject anchor;
    CYXLinkedObject* p = new CYXLinkedObject();
    const unsigned long long ullHandle = p->GetObjectHandle();
    EXPECT_EQ(CYXLinkedObject::GetObject(ullHandle), p);  // now in the lookup cache
    delete p;
    EXPECT_EQ(CYXLinkedObject::GetObject(ullHandle), nullptr);

    CYXLinkedObject later;
    const unsigned long long ullLater = later.GetObjectHandle();
    EXPECT_NE(ullLater, ullHandle);
    EXPECT_EQ(CYXLinkedObject::GetObject(ullHandle), nullptr);
    EXPECT_EQ(CYXLinkedObject::GetObject(0), nullptr);
    EXPECT_EQ(CYXLinkedObject::GetObject(ullLater + 1), nullptr);  // a page never issued
}

TEST(Handles, DeleteOnZeroWithHandleRetiresIt)
{
    CYXLinkedObject anchor;
    CYXLinkedObject* p = new CYXLinkedObject();
    const unsigned long long ullHandle = p->GetObjectHandle();
    p->DeleteOnRefCountZero(true);
    p->ReleaseObjectHandle();  // count 0: the object deletes itself
    EXPECT_EQ(CYXLinkedObject::GetObject(ullHandle), nullptr);
}

// ---- shared statics --------------------------------------------------------------

TEST(SharedStatics, FirstLinkedObjectCreatesThemAndLastDestroysThem)
{
    ASSERT_EQ(CYXObject::sm_lYXObjectCount.load(), 0) << "a previous test leaked a linked object";
    EXPECT_EQ(CYXLinkedObject::sm_pDataSpace, nullptr);
    EXPECT_EQ(CYXLinkedObject::sm_pHandleList, nullptr);
    EXPECT_EQ(CYXLinkedObject::GetDataSpaceSize(), 0);
    EXPECT_EQ(CYXLinkedObject::CacheDataSpace(), 0);
    {
        CYXLinkedObject first;
        CYXDataSpace* pSpace = CYXLinkedObject::sm_pDataSpace;
        CYXHandleList* pList = CYXLinkedObject::sm_pHandleList;
        ASSERT_NE(pSpace, nullptr);
        ASSERT_NE(pList, nullptr);
        EXPECT_EQ(CYXLinkedObject::CacheDataSpace(), 1);
        {
            CYXLinkedObject second;
            EXPECT_EQ(CYXLinkedObject::sm_pDataSpace, pSpace);
            EXPECT_EQ(CYXLinkedObject::sm_pHandleList, pList);
        }
        EXPECT_EQ(CYXLinkedObject::sm_pHandleList, pList);
        // The first handle of a fresh registry is page 1, slot 0.
        EXPECT_EQ(first.GetObjectHandle(), 1u);
    }
    EXPECT_EQ(CYXObject::sm_lYXObjectCount.load(), 0);
    EXPECT_EQ(CYXLinkedObject::sm_pDataSpace, nullptr);
    EXPECT_EQ(CYXLinkedObject::sm_pHandleList, nullptr);
}

// Fails each allocation of the statics' creation in turn: the constructor
// throws and leaves the count and both statics as they were.
TEST(SharedStatics, FailedCreationChangesNothing)
{
    ASSERT_EQ(CYXObject::sm_lYXObjectCount.load(), 0);
    int nFailures = 0;
    for (long lNth = 1;; ++lNth)
    {
        alloc_fault::FailNth(lNth);
        try
        {
            CYXLinkedObject o;
            alloc_fault::Disarm();
            EXPECT_EQ(CYXObject::sm_lYXObjectCount.load(), 1);
            break;
        }
        catch (const std::bad_alloc&)
        {
            ++nFailures;
            EXPECT_EQ(CYXObject::sm_lYXObjectCount.load(), 0);
            EXPECT_EQ(CYXLinkedObject::sm_pDataSpace, nullptr);
            EXPECT_EQ(CYXLinkedObject::sm_pHandleList, nullptr);
        }
    }
    EXPECT_GE(nFailures, 3);  // data space, registry object and its pages at least

    // A data space that existed before survives a failed registry.
    char szDirectory[] = "/var/tmp/yaxen";
    CYXLinkedObject::CreateDataSpace(szDirectory);
    CYXDataSpace* pSpace = CYXLinkedObject::sm_pDataSpace;
    EXPECT_STREQ(pSpace->GetDirectory(), szDirectory);
    alloc_fault::FailNth(1);
    EXPECT_THROW(CYXLinkedObject o, std::bad_alloc);
    EXPECT_EQ(CYXLinkedObject::sm_pDataSpace, pSpace);
    EXPECT_EQ(CYXObject::sm_lYXObjectCount.load(), 0);
    {
        CYXLinkedObject o;  // uses the existing space
        EXPECT_EQ(CYXLinkedObject::sm_pDataSpace, pSpace);
    }
    EXPECT_EQ(CYXLinkedObject::sm_pDataSpace, nullptr);
}

TEST(SharedStatics, LongDirectoryIsCut)
{
    std::string directory(400, 'd');
    CYXDataSpace space(&directory[0]);
    EXPECT_EQ(std::strlen(space.GetDirectory()), 254u);
}
}  // namespace
