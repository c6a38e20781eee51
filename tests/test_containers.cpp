// The owning text buffer and the intrusive list helper.
#include <gtest/gtest.h>

#include <string>

#include "YXIntrusiveList.h"
#include "YXTextBuffer.h"

TEST(TextBuffer, AppendsGrowGeometricallyAndKeepTheText)
{
    // A new buffer has no storage, so GetText is null until the first append; appending null still
    // allocates the first 64 bytes and gives the empty text.
    CYXTextBuffer text;
    EXPECT_EQ(text.GetText(), nullptr);
    ASSERT_TRUE(text.Append(nullptr));
    EXPECT_STREQ(text.GetText(), "");
    EXPECT_EQ(text.GetCapacity(), 64);

    std::string sExpected;
    for (int i = 0; i < 100; i++) {
        // The explicit length 2 takes only "ab" of "abc", so each round adds three bytes: "ab" and
        // then 'x'.
        ASSERT_TRUE(text.Append("abc", 2));
        ASSERT_TRUE(text.Append('x'));
        sExpected += "abx";
    }
    // Neither a zero length nor -1 with "tail" adds anything, so the text stays at 300 bytes. The
    // capacity doubled from 64 through 128 and 256 to 512 to hold 300 bytes and a terminator.
    ASSERT_TRUE(text.Append("", 0));
    ASSERT_TRUE(text.Append("tail", -1));
    EXPECT_EQ(text.GetText(), sExpected);
    EXPECT_EQ(text.GetLength(), 300);
    EXPECT_EQ(text.GetCapacity(), 512);

    // A request for 513 bytes doubles 512 to 1024 and does not allocate exactly 513. The text is
    // carried over unchanged.
    ASSERT_TRUE(text.Reserve(513));
    EXPECT_EQ(text.GetCapacity(), 1024);
    EXPECT_EQ(text.GetText(), sExpected);
    // Every byte of the grown storage past the text is zero.
    for (long l = 301; l < 1024; l++)
        ASSERT_EQ(text.GetText()[l], '\0') << l;
}

TEST(TextBuffer, ClearAndTruncateKeepTheStorage)
{
    CYXTextBuffer text;
    text.Clear();
    EXPECT_EQ(text.GetText(), nullptr);
    ASSERT_TRUE(text.Append("hello world"));
    const char* szStorage = text.GetText();
    // Truncating to a length beyond the text, or to a negative one, leaves the text as it is.
    text.Truncate(20);
    text.Truncate(-1);
    EXPECT_STREQ(text.GetText(), "hello world");
    text.Truncate(5);
    EXPECT_STREQ(text.GetText(), "hello");
    EXPECT_EQ(text.GetLength(), 5);
    text.Clear();
    EXPECT_STREQ(text.GetText(), "");
    // Clear and Truncate keep the same storage and its capacity.
    EXPECT_EQ(text.GetText(), szStorage);
    EXPECT_EQ(text.GetCapacity(), 64);
}

namespace {
// The list reaches the links through the member pointers given as template arguments and keeps no
// head of its own: callers hold pFirst and pLast and pass both by reference to each call.
struct SNode
{
    int iValue;
    SNode* pPrevious = nullptr;
    SNode* pNext = nullptr;
};
using CNodeList = CYXIntrusiveList<SNode, &SNode::pPrevious, &SNode::pNext>;

// The values forwards, then backwards, checking every back link on the way.
std::string Walk(SNode* pFirst, SNode* pLast)
{
    std::string s;
    for (SNode* p = pFirst; p != nullptr; p = p->pNext) {
        // Only the first node may have a null back link.
        EXPECT_EQ(p->pPrevious == nullptr, p == pFirst);
        s += std::to_string(p->iValue);
    }
    s += '|';
    for (SNode* p = pLast; p != nullptr; p = p->pPrevious)
        s += std::to_string(p->iValue);
    return s;
}
}  // namespace

TEST(IntrusiveList, AppendUnlinkAndTakeFirstKeepBothEnds)
{
    SNode nodes[4] = {{1}, {2}, {3}, {4}};
    SNode* pFirst = nullptr;
    SNode* pLast = nullptr;
    for (SNode& node : nodes)
        CNodeList::Append(pFirst, pLast, &node);
    EXPECT_EQ(Walk(pFirst, pLast), "1234|4321");

    CNodeList::Unlink(pFirst, pLast, &nodes[1]);  // middle
    EXPECT_EQ(Walk(pFirst, pLast), "134|431");
    // Unlink resets both links of the removed node, so the later Append can link it again.
    EXPECT_EQ(nodes[1].pPrevious, nullptr);
    EXPECT_EQ(nodes[1].pNext, nullptr);
    CNodeList::Unlink(pFirst, pLast, &nodes[3]);  // last
    EXPECT_EQ(Walk(pFirst, pLast), "13|31");
    CNodeList::Append(pFirst, pLast, &nodes[1]);
    EXPECT_EQ(Walk(pFirst, pLast), "132|231");

    EXPECT_EQ(CNodeList::TakeFirst(pFirst, pLast), &nodes[0]);  // first
    EXPECT_EQ(Walk(pFirst, pLast), "32|23");
    EXPECT_EQ(CNodeList::TakeFirst(pFirst, pLast), &nodes[2]);
    EXPECT_EQ(CNodeList::TakeFirst(pFirst, pLast), &nodes[1]);  // only
    EXPECT_EQ(pFirst, nullptr);
    EXPECT_EQ(pLast, nullptr);
    // On an empty list TakeFirst returns null and leaves both ends null.
    EXPECT_EQ(CNodeList::TakeFirst(pFirst, pLast), nullptr);
}
