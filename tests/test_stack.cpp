// Object stacks and their items: growth, order-keeping insertion and removal,
// error ids, ownership of items and the text item.

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "YXStack.h"
#include "YXStackNumber.h"
#include "YXStackString.h"
#include "alloc_fault.h"

namespace
{
class CItem : public CYXObject
{
public:
    // Builds an item that counts its own destruction through an optional counter, so the ownership
    // tests can see which items a stack deleted; with a null counter nothing is counted.
    explicit CItem(int* pnDestroyed = nullptr) : m_pnDestroyed(pnDestroyed) {}
    ~CItem() override
    {
        if (m_pnDestroyed != nullptr)
            ++*m_pnDestroyed;
    }

private:
    int* m_pnDestroyed;
};

// The stack's items from bottom to top.
std::vector<CYXObject*> Items(const CYXStack& stack)
{
    std::vector<CYXObject*> items;
    // The top is -1 on an empty stack, so the loop reads no slot and returns an empty list; each
    // read must succeed, and a cleared slot shows up as a null entry.
    for (long l = 0; l <= stack.GetStackTop(); ++l)
    {
        CYXObject* p = nullptr;
        EXPECT_EQ(stack.GetStackItem(l, &p), kNoError);
        items.push_back(p);
    }
    return items;
}

// A stack that does not own the items it holds (they live in the fixture).
class Stack : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The stack must not own the items, because they are fixture members and not heap objects.
        // A depth of 4 lets u, v, w and x fill it exactly.
        m_stack.SetOwnsItems(false);
        ASSERT_EQ(m_stack.InitStack(4), kNoError);
    }
    void PushUVW()
    {
        for (CItem* p : {&u, &v, &w})
            ASSERT_EQ(m_stack.Push(p), kNoError);
    }

    using List = std::vector<CYXObject*>;
    CYXStack m_stack;
    CItem u, v, w, x;
};

TEST(StackGrowth, ConstructedStackIsUsableAndGrowsGeometrically)
{
    CYXStack fresh;
    EXPECT_EQ(fresh.GetStackDepth(), 0);
    EXPECT_EQ(fresh.GetStackTop(), -1);
    // A stack that was never initialised starts with depth 0 and chunk 16, so its first push grows
    // it to 16.
    EXPECT_EQ(fresh.GetGrowChunk(), 16);
    EXPECT_TRUE(fresh.GetAutoGrow());
    EXPECT_EQ(fresh.Push(new CItem()), kNoError);
    EXPECT_EQ(fresh.GetStackDepth(), 16);

    CYXStack stack;
    ASSERT_EQ(stack.InitStack(32), kNoError);
    std::vector<CYXObject*> pushed;
    struct Step
    {
        long lPushesUpTo;
        long lDepth;
    };
    // Each step pushes up to a count and then checks the depth: 32 items fill 32, the 33rd doubles
    // it to 64, and the 65th doubles it to 128. Across these tests the depth grows by the larger
    // of the depth and the chunk: 4 + 16 = 20 and 10 + 16 = 26, but here 32 + 32 = 64.
    for (const Step& s : {Step{32, 32}, Step{33, 64}, Step{64, 64}, Step{65, 128}}) {
        while (static_cast<long>(pushed.size()) < s.lPushesUpTo)
        {
            pushed.push_back(new CItem());
            ASSERT_EQ(stack.Push(pushed.back()), kNoError);
        }
        EXPECT_EQ(stack.GetStackDepth(), s.lDepth) << s.lPushesUpTo;
    }
    EXPECT_EQ(Items(stack), pushed);
}

TEST_F(Stack, FullStackWithoutAutoGrowRefuses)
{
    PushUVW();
    ASSERT_EQ(m_stack.Push(&x), kNoError);
    // Auto-growth is switched off only after the stack is full, so every call that needs a free
    // slot reports kErrStackFull and leaves the items and the depth as they were.
    m_stack.SetAutoGrow(false);
    CItem extra;
    EXPECT_EQ(m_stack.Push(&extra), kErrStackFull);
    EXPECT_EQ(m_stack.Slide(1, &extra), kErrStackFull);
    EXPECT_EQ(m_stack.Expand(0), kErrStackFull);
    EXPECT_EQ(Items(m_stack), (List{&u, &v, &w, &x}));
    EXPECT_EQ(m_stack.GetStackDepth(), 4);
}

TEST_F(Stack, EmptyAndBadIndexAnswers)
{
    // The out pointer is preset to &x so the test can see that a failing Pop leaves it untouched.
    CYXObject* pOut = &x;
    EXPECT_EQ(m_stack.Pop(&pOut), kErrStackEmpty);
    EXPECT_EQ(pOut, &x);  // nothing handed out
    EXPECT_EQ(m_stack.Pop(), kErrStackEmpty);
    EXPECT_EQ(m_stack.Push(nullptr), kErrStackNullItem);
    EXPECT_EQ(m_stack.Slide(0, nullptr), kErrStackNullItem);
    EXPECT_TRUE(m_stack.IsEmpty());

    PushUVW();
    struct Case
    {
        long lIndex;
        long lGet, lContract, lExpand, lThunk;
    };
    // With three items the top is 2. Index 3 is the slot just above the top: Contract and Expand
    // accept it, but Get and Thunk refuse it because it holds no item. Indexes -1 and 4 are
    // refused by every call.
    const Case cases[] = {
        {-1, kErrStackNoIndex, kErrStackNoIndex, kErrStackNoIndex, kErrStackNoIndex},
        {3, kErrStackNoIndex, kNoError, kNoError, kErrStackNoIndex},
        {4, kErrStackNoIndex, kErrStackNoIndex, kErrStackNoIndex, kErrStackNoIndex},
    };
    for (const Case& c : cases)
    {
        // Each case gets a new probe, because Thunk, Contract and Expand change the stack they run
        // on; m_stack keeps u, v and w for the Pop at the end.
        CYXStack probe;
        probe.SetOwnsItems(false);
        for (CItem* p : {&u, &v, &w})
            probe.Push(p);
        CYXObject* pItem = &x;
        EXPECT_EQ(probe.GetStackItem(c.lIndex, &pItem), c.lGet) << c.lIndex;
        // GetStackItem sets the out pointer to null even when it refuses the index, unlike Pop.
        EXPECT_EQ(pItem, nullptr);
        EXPECT_EQ(probe.Thunk(c.lIndex, &pItem), c.lThunk) << c.lIndex;
        EXPECT_EQ(probe.Contract(c.lIndex), c.lContract) << c.lIndex;
        EXPECT_EQ(probe.Expand(c.lIndex), c.lExpand) << c.lIndex;
    }
    EXPECT_EQ(m_stack.Pop(&pOut), kNoError);
    EXPECT_EQ(pOut, &w);
}

TEST_F(Stack, SlideAndThunkKeepOrder)
{
    PushUVW();
    // Slide inserts at an index and moves the items above it up by one. Thunk removes the item at
    // an index, hands it out and closes the gap, so the order of the others is kept.
    EXPECT_EQ(m_stack.Slide(0, &x), kNoError);
    EXPECT_EQ(Items(m_stack), (List{&x, &u, &v, &w}));
    CYXObject* pOut = nullptr;
    EXPECT_EQ(m_stack.Thunk(1, &pOut), kNoError);
    EXPECT_EQ(pOut, &u);
    EXPECT_EQ(Items(m_stack), (List{&x, &v, &w}));

    struct Case
    {
        long lIndex;
        List expected;
    };
    // Each slide of u is undone by a thunk at the same index, which gives back x, v, w. Index 3 is
    // top + 1, so the slide there acts as a push.
    const Case cases[] = {
        {0, {&u, &x, &v, &w}}, {2, {&x, &v, &u, &w}}, {3, {&x, &v, &w, &u}},  // top + 1 pushes
    };
    for (const Case& c : cases)
    {
        CYXStack s;
        s.SetOwnsItems(false);
        for (CYXObject* p : Items(m_stack))
            s.Push(p);
        EXPECT_EQ(s.Slide(c.lIndex, &u), kNoError);
        EXPECT_EQ(Items(s), c.expected) << c.lIndex;
        EXPECT_EQ(s.Thunk(c.lIndex, &pOut), kNoError);
        EXPECT_EQ(pOut, &u);
        EXPECT_EQ(Items(s), (List{&x, &v, &w}));
    }
}

TEST_F(Stack, ContractAndExpandAtTheTop)
{
    PushUVW();
    EXPECT_EQ(m_stack.Contract(2), kNoError);  // clears the top slot only
    EXPECT_EQ(m_stack.GetStackTop(), 2);
    CYXObject* p = &x;
    m_stack.GetStackItem(2, &p);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(Items(m_stack), (List{&u, &v, nullptr}));

    EXPECT_EQ(m_stack.Expand(3), kNoError);  // above the top: a cleared slot
    EXPECT_EQ(Items(m_stack), (List{&u, &v, nullptr, nullptr}));
    EXPECT_EQ(m_stack.Expand(0), kNoError);  // full: grows
    EXPECT_EQ(Items(m_stack), (List{nullptr, &u, &v, nullptr, nullptr}));
    EXPECT_EQ(m_stack.GetStackDepth(), 20);
}

TEST_F(Stack, DepthNeverShrinks)
{
    for (int i = 0; i < 3; ++i)
        m_stack.Push(new CItem());  // ResetStack deletes them
    struct Case
    {
        long (*op)(CYXStack&);
        long lDepthAfter;
    };
    // The rows run in order on the same stack. Calls that could lower the depth leave it at 4,
    // SetStackDepth(10) raises it, and GrowDepth then adds the chunk of 16, giving 26.
    const Case cases[] = {
        {[](CYXStack& s) { return s.SetStackDepth(2); }, 4},
        {[](CYXStack& s) { return s.ShrinkDepth(); }, 4},
        {[](CYXStack& s) { return s.Compress(); }, 4},
        {[](CYXStack& s) { return s.ResetStack(); }, 4},
        {[](CYXStack& s) { return s.SetStackDepth(10); }, 10},
        {[](CYXStack& s) { return s.GrowDepth(); }, 26},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.op(m_stack), kNoError);
        EXPECT_EQ(m_stack.GetStackDepth(), c.lDepthAfter);
    }
    EXPECT_TRUE(m_stack.IsEmpty());  // ResetStack cleared it
}

TEST_F(Stack, GrowChunk)
{
    // A chunk of zero is refused and the chunk keeps its default of 16.
    EXPECT_EQ(m_stack.SetDepthAutoGrowChunk(0), kErrStackGrowChunk);
    EXPECT_EQ(m_stack.GetGrowChunk(), 16);
    EXPECT_EQ(m_stack.SetDepthAutoGrowChunk(3), kNoError);
    PushUVW();
    m_stack.Push(&x);
    m_stack.Push(&x);
    // The fifth push overflows a depth of 4; the growth is 4, not the chunk of 3.
    EXPECT_EQ(m_stack.GetStackDepth(), 8);  // the depth (4) is larger than the chunk
}

TEST(StackOwnership, DeletingOperations)
{
    int nDestroyed = 0;
    {
        CYXStack stack;
        // This stack owns its items by default. It starts at depth 2, so the six pushes also take
        // it through growth.
        stack.InitStack(2);
        for (int i = 0; i < 6; ++i)
            stack.Push(new CItem(&nDestroyed));
        // On an owning stack, Pop and Thunk without an out pointer delete the item they remove,
        // which makes two deletions.
        EXPECT_EQ(stack.Pop(), kNoError);
        EXPECT_EQ(stack.Thunk(0), kNoError);
        EXPECT_EQ(nDestroyed, 2);
        stack.Expand(1);  // a null slot is skipped when deleting
        // ClearStack deletes the four items left, so the count reaches 6.
        EXPECT_EQ(stack.ClearStack(), kNoError);
        EXPECT_EQ(nDestroyed, 6);
        EXPECT_TRUE(stack.IsEmpty());
        stack.Push(new CItem(&nDestroyed));
        stack.Push(new CItem(&nDestroyed));
    }
    EXPECT_EQ(nDestroyed, 8);  // the destructor deletes what it owns

    // The item is declared outside the scope so that it outlives the non-owning stack. Its
    // destruction is counted only when the test ends, after the last check.
    CItem kept(&nDestroyed);
    {
        CYXStack stack;
        stack.SetOwnsItems(false);
        stack.Push(&kept);
    }
    EXPECT_EQ(nDestroyed, 8);
}

TEST(StackOwnership, ReservedIsLeftAlone)
{
    CYXStack stack;
    // m_lReserved is a public field that Push and Pop leave alone and InitStack sets back to 0.
    stack.m_lReserved = 42;
    stack.Push(new CItem());
    stack.Pop();
    EXPECT_EQ(stack.m_lReserved, 42);
    stack.InitStack(8);
    EXPECT_EQ(stack.m_lReserved, 0);
}

TEST(StackFailures, FailedAllocationsLeaveTheStackAsItWas)
{
    CYXStack stack;
    stack.SetOwnsItems(false);
    CItem a;
    ASSERT_EQ(stack.InitStack(1), kNoError);
    ASSERT_EQ(stack.Push(&a), kNoError);

    // Each failing call is preceded by alloc_fault::FailNth(1). InitStack(-1) fails with nothing
    // armed, because a negative depth is refused.
    alloc_fault::FailNth(1);
    EXPECT_EQ(stack.Push(&a), kErrStackGrowDepth);
    alloc_fault::FailNth(1);
    EXPECT_EQ(stack.SetStackDepth(100), kErrStackSetDepth);
    alloc_fault::FailNth(1);
    EXPECT_EQ(stack.InitStack(8), kErrStackCreate);
    EXPECT_EQ(stack.InitStack(-1), kErrStackCreate);
    // After all the failures the stack still has depth 1 and its one item.
    EXPECT_EQ(stack.GetStackDepth(), 1);
    EXPECT_EQ(Items(stack), (std::vector<CYXObject*>{&a}));
}

// Depths no memory can hold, and growth past the range of long, are answered
// with the error ids like any failed allocation.
TEST(StackFailures, DepthsBeyondAnyMemoryAreRefused)
{
    CYXStack stack;
    stack.SetOwnsItems(false);
    CItem a;
    ASSERT_EQ(stack.InitStack(2), kNoError);
    ASSERT_EQ(stack.Push(&a), kNoError);
    // If long is 64 bits, LONG_MAX / 4 + 1 is 2^61, and 2^61 pointers of 8 bytes would need 2^64
    // bytes.
    for (long lDepth : {LONG_MAX, LONG_MAX / 2, LONG_MAX / 4 + 1})
    {
        EXPECT_EQ(stack.SetStackDepth(lDepth), kErrStackSetDepth) << lDepth;
        EXPECT_EQ(stack.InitStack(lDepth), kErrStackCreate) << lDepth;
    }
    EXPECT_EQ(stack.GetStackDepth(), 2);

    // A chunk of LONG_MAX is accepted. With one item in a depth of 2, the first push needs no
    // growth and succeeds, while the second push needs growth past the range of long and is
    // refused.
    ASSERT_EQ(stack.SetDepthAutoGrowChunk(LONG_MAX), kNoError);
    EXPECT_EQ(stack.GrowDepth(), kErrStackGrowDepth);  // 2 + LONG_MAX
    EXPECT_EQ(stack.Push(&a), kNoError);
    EXPECT_EQ(stack.Push(&a), kErrStackGrowDepth);
    EXPECT_EQ(stack.GetStackDepth(), 2);
    EXPECT_EQ(Items(stack), (std::vector<CYXObject*>{&a, &a}));
}

// ---- stack items -----------------------------------------------------------

TEST(StackString, Construction)
{
    const char szLonger[] = "abcdef";
    struct Case
    {
        const char* szText;
        long lLength;
        const char* szExpected;  // null: empty
    };
    // A length shorter than the text copies a prefix, and a longer length stops at the terminator.
    // A zero or negative length, or a null text, leaves a null text of length 0.
    const Case cases[] = {
        {szLonger, 3, "abc"}, {szLonger, 6, "abcdef"}, {"ab", 5, "ab"},  // stops at the terminator
        {szLonger, 0, nullptr}, {szLonger, -4, nullptr}, {nullptr, 3, nullptr},
    };
    for (const Case& c : cases)
    {
        CYXStackString s(c.szText, c.lLength);
        if (c.szExpected == nullptr)
        {
            EXPECT_EQ(s.m_szText, nullptr);
            EXPECT_EQ(s.m_lLength, 0);
        }
        else
        {
            EXPECT_STREQ(s.m_szText, c.szExpected);
            EXPECT_EQ(s.m_lLength, static_cast<long>(std::strlen(c.szExpected)));
        }
    }
    // With no length given, the whole text is copied up to its terminator, so "whole text" has
    // length 10.
    CYXStackString whole("whole text");
    EXPECT_STREQ(whole.m_szText, "whole text");
    EXPECT_EQ(whole.m_lLength, 10);
    CYXStackString none(nullptr);
    EXPECT_EQ(none.m_szText, nullptr);
    CYXStackString empty;
    EXPECT_EQ(empty.m_lLength, 0);
}

TEST(StackString, Assignment)
{
    CYXStackString s("first");
    s.SetString("xy", 2);
    EXPECT_STREQ(s.m_szText, "xy");
    s.SetString("xy", 0);
    EXPECT_EQ(s.m_szText, nullptr);
    EXPECT_EQ(s.m_lLength, 0);

    s = "hello world";
    // The source points into the object's own buffer, so the text must be copied before the old
    // buffer is released; the expected result is "world" with length 5.
    s = s.m_szText + 6;  // from inside its own text
    EXPECT_STREQ(s.m_szText, "world");
    EXPECT_EQ(s.m_lLength, 5);
    const CYXStackString& self = s;
    s = self;  // assignment to itself
    EXPECT_STREQ(s.m_szText, "world");

    CYXStackString other("other");
    s = other;
    EXPECT_STREQ(s.m_szText, "other");
    // Copy assignment gives the object a buffer of its own rather than sharing the other object's
    // pointer.
    EXPECT_NE(s.m_szText, other.m_szText);
    CYXStackString blank;
    // Assigning an empty object, or a null pointer, leaves a null text of length 0.
    s = blank;
    EXPECT_EQ(s.m_szText, nullptr);
    s = static_cast<const char*>(nullptr);
    EXPECT_EQ(s.m_lLength, 0);
}

TEST(StackNumber, Values)
{
    // A default-constructed number item holds 0.
    EXPECT_EQ(CYXStackNumber().m_lValue, 0);
    EXPECT_EQ(CYXStackNumber(-17).m_lValue, -17);
}
}  // namespace
