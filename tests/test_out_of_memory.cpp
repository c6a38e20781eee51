// Running out of memory anywhere on the road of an evaluation: converting the
// text, building the expression (its operators, datums, tables and arena) and
// running it, and in the other public calls that make or remove something.
// Every allocation fails in turn (new in both its forms and the engine's raw
// allocations), alone or with every allocation after it; each failure reports
// 3230 and leaves the context working, with no engine object left behind.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "alloc_fault.h"

#include "YXErrors.h"
#include "YXHandleList.h"
#include "YXLinkedObject.h"
#include "YXYaxenAPI.h"

namespace {

// A host callback: twice its operand.
long Twice(unsigned long long h) { return yxSetNumResult(h, 2 * yxGetNumParm(h, 0)); }

// Texts that reach different parts of the engine, with their values worked
// out by hand, and the names they declare in the context's own table.
struct SCase
{
    const char* szName;
    std::string sText;
    double dValue;
    std::vector<const char*> vGlobals = {};
};

// Every name the case declares is in the context's table.
void ExpectGlobals(const SCase& c, long lNth)
{
    for (const char* szGlobal : c.vGlobals)
        EXPECT_TRUE(yxIsVar('G', szGlobal)) << c.szName << ", allocation " << lNth << ": " << szGlobal;
}

// "1+1+...+1" of n terms.
std::string OnesSum(long lTerms)
{
    std::string sText = "1";
    for (long i = 1; i < lTerms; i++)
        sText += "+1";
    return sText;
}

const SCase kCases[] = {
    {"plain sum", "1+2*3-4/2", 5.0},
    // 1 + 4 + 9 + 16 = 30, then 100 for the four-letter string.
    {"loop, variables, strings, expression operator",
     "x = 0; i = 0; while (i < 4) do i++; x = x + sq(i); next; s = \"ab\" $+ \"cd\"; "
     "if (length(s) == 4) then x = x + 100; end; x",
     130.0},
    // 5! = 120, plus twice 4.5.
    {"recursive and callback operators", "fact(5) + twice(4.5)", 129.0},
    // 20 + a[1] = 25.
    {"declarations, array, select",
     "number n; n = 2; number a[3]; a[1] = 5; select n case 1: m = 10; break; case 2: m = 20 + a[1]; break; end; m",
     25.0},
    // The body's array takes another shape on each call (1 + 2 + 3), and its
    // literal gets its text back (one "r" each time, so length 2).
    {"operator body shaped and restored per call",
     "n = 1; s = 0; while (n < 4) do s += grid(n) + lit(n); n += 1; next; s", 12.0},
    // A text result handed back through the operator's return.
    {"operator with a text result", "length(word(1)) + length(word(2) $+ \"s\")", 5.0},
    // Declared into the context's table, which must take both names.
    {"global declarations", "global number g; g = 3; global string t; t = \"ab\"; g + length(t)", 5.0, {"g", "t"}},
    // Enough terms that the build maps a block of its own for its arena.
    {"long sum", OnesSum(5000), 5000.0},
};

// Operators every context sees, defined once in the shared list.
class OutOfMemory : public ::testing::Test
{
protected:
    void SetUp() override
    {
        yxReset();
        ASSERT_EQ(yxDefineExpOp('C', "sq", "prefix", "number", "number x", nullptr, "x * x"), kNoError);
        ASSERT_EQ(yxDefineExpOp('C', "fact", "prefix", "number", "number n", nullptr, nullptr), kNoError);
        ASSERT_EQ(yxDefineExpOpStr('C', "fact", "if (n < 2) then return (1); end; return (n * fact(n - 1))"), kNoError);
        ASSERT_EQ(yxLinkCallbackOp('C', "twice", "prefix", "number", "number x", nullptr, Twice), kNoError);
        ASSERT_EQ(yxDefineExpOp('C', "grid", "prefix", "number", "number x", nullptr,
                                "number q[x]; q[x - 1] = x; return (q[x - 1])"),
                  kNoError);
        ASSERT_EQ(yxDefineExpOp('C', "lit", "prefix", "number", "number x", nullptr, "length(\"q\" $+= \"r\")"),
                  kNoError);
        ASSERT_EQ(yxDefineExpOp('C', "word", "prefix", "string", "number x", nullptr, "return (\"q\" $+= \"r\")"),
                  kNoError);
        m_lObjects = yxGetYaxenObjectCount();
    }
    void TearDown() override
    {
        yxDeleteOp('C', "sq");
        yxDeleteOp('C', "fact");
        yxDeleteOp('C', "twice");
        yxDeleteOp('C', "grid");
        yxDeleteOp('C', "lit");
        yxDeleteOp('C', "word");
        yxReset();
    }

    // A new context made current, so that no buffer or arena block of an
    // earlier evaluation is there to be reused.
    static void FreshContext()
    {
        ASSERT_NE(yxCreatePrivateContext("Oom"), 0ULL);
        ASSERT_NE(yxSetContext("Oom", false), 0ULL);
    }
    // The context goes, and with it every object it made.
    void DropContext()
    {
        yxClearContext();
        ASSERT_TRUE(yxDestroyPrivateContext("Oom"));
        EXPECT_EQ(yxGetYaxenObjectCount(), m_lObjects);
    }

    long m_lObjects = 0;
};

// How allocations fail: the nth alone, or the nth and every one after it.
struct SMode
{
    const char* szName;
    bool bFromThenOn;
};
const SMode kModes[] = {{"nth alone", false}, {"from the nth on", true}};

// Walks n = 1, 2, ... over one step, which arms the nth allocation to fail
// and returns whether it was reached. Ends when a step allocates fewer than
// n times; returns the number of failures reached.
template <class FStep>
long WalkAllocations(FStep step)
{
    long lNth = 1;
    for (; lNth < 100000; lNth++) {
        if (!step(lNth))
            break;
    }
    EXPECT_LT(lNth, 100000) << "the walk did not end";
    return lNth - 1;
}

// A one-shot evaluation that runs out of memory at any point reports 3230;
// the same text evaluated again in the same context gives its value.
TEST_F(OutOfMemory, OneShotReportsOutOfMemoryAtEveryAllocation)
{
    for (const SMode& mode : kModes)
        for (const SCase& c : kCases) {
            SCOPED_TRACE(mode.szName);
            const long lFailures = WalkAllocations([&](long lNth) {
                FreshContext();
                alloc_fault::FailNthOfAny(lNth, mode.bFromThenOn);
                const double dValue = yxEvalExpStrToNum(c.sText.c_str());
                const long lError = yxGetLastErrorID();
                const bool bReached = alloc_fault::t_lCountdown == 0;
                alloc_fault::Disarm();
                if (lError == kNoError) {
                    EXPECT_EQ(dValue, c.dValue) << c.szName << ", allocation " << lNth;
                    ExpectGlobals(c, lNth);
                } else {
                    EXPECT_EQ(lError, kErrOutOfMemory) << c.szName << ", allocation " << lNth;
                }
                EXPECT_EQ(yxEvalExpStrToNum(c.sText.c_str()), c.dValue) << c.szName << ", allocation " << lNth;
                EXPECT_EQ(yxGetLastErrorID(), kNoError) << c.szName << ", allocation " << lNth;
                DropContext();
                return bReached;
            });
            EXPECT_GT(lFailures, 0) << c.szName;
        }
}

// The same for a kept parse, and for runs of the kept expression (the
// recursive operator builds its body on every run).
TEST_F(OutOfMemory, KeptParseAndRunReportOutOfMemoryAtEveryAllocation)
{
    for (const SMode& mode : kModes)
        for (const SCase& c : kCases) {
            SCOPED_TRACE(mode.szName);
            WalkAllocations([&](long lNth) {
                FreshContext();
                alloc_fault::FailNthOfAny(lNth, mode.bFromThenOn);
                unsigned long long ullHandle = yxParseExp(c.sText.c_str());
                const long lError = yxGetLastErrorID();
                const bool bReached = alloc_fault::t_lCountdown == 0;
                alloc_fault::Disarm();
                if (ullHandle == 0) {
                    EXPECT_EQ(lError, kErrOutOfMemory) << c.szName << ", allocation " << lNth;
                    ullHandle = yxParseExp(c.sText.c_str());
                } else {
                    ExpectGlobals(c, lNth);
                }
                EXPECT_EQ(yxEvalExpHndlToNum(ullHandle), c.dValue) << c.szName << ", allocation " << lNth;
                EXPECT_EQ(yxGetLastErrorID(), kNoError) << c.szName << ", allocation " << lNth;
                yxDeleteExp(ullHandle);
                DropContext();
                return bReached;
            });
        }
    // A first run makes what later runs reuse: the kept bodies of the
    // operators, the arrays the declarations shape (with the views of their
    // elements). Each step runs a new expression; the runs after a refused one
    // give the value.
    const SCase kFirstRuns[] = {
        {"operator bodies", "fact(6) + twice(sq(2))", 728.0},
        // 4 * 2.
        {"array declared in the text", "number a[2, 3]; a[1, 2] = 4; b = a[1, 2] * 2; b", 8.0},
        {"string array declared in the text", "string t[3, 8]; t[1] = \"ab\"; length(t[1])", 2.0},
    };
    for (const SMode& mode : kModes)
        for (const SCase& c : kFirstRuns) {
            SCOPED_TRACE(mode.szName);
            const long lFailures = WalkAllocations([&](long lNth) {
                FreshContext();
                const unsigned long long ullHandle = yxParseExp(c.sText.c_str());
                EXPECT_NE(ullHandle, 0ULL);
                alloc_fault::FailNthOfAny(lNth, mode.bFromThenOn);
                const double dValue = yxEvalExpHndlToNum(ullHandle);
                const long lError = yxGetLastErrorID();
                const bool bReached = alloc_fault::t_lCountdown == 0;
                alloc_fault::Disarm();
                if (lError == kNoError)
                    EXPECT_EQ(dValue, c.dValue) << c.szName << ", allocation " << lNth;
                else
                    EXPECT_EQ(lError, kErrOutOfMemory) << c.szName << ", allocation " << lNth;
                for (int iRun = 0; iRun < 2; iRun++) {
                    yxClearLastError();
                    EXPECT_EQ(yxEvalExpHndlToNum(ullHandle), c.dValue) << c.szName << ", allocation " << lNth;
                    EXPECT_EQ(yxGetLastErrorID(), kNoError) << c.szName << ", allocation " << lNth;
                }
                yxDeleteExp(ullHandle);
                DropContext();
                return bReached;
            });
            EXPECT_GT(lFailures, 1) << c.szName;
        }
}

// The other public calls that make or remove something: operators of every
// kind, contexts, variables, error texts, declarations in a text and the
// removal of operators. Each call is made with the nth allocation refused
// (alone, or with every later one); it either does all it says, which then
// works, or fails with 3230 leaving things as they were: the object count is
// back, a name it makes is free, what it removes is still there and works,
// and a retry with memory succeeds. A step's serial gives each attempt names
// of its own (a variable whose handle was handed out stays); the retry uses
// the same ones.
struct SMakingCall
{
    const char* szName;
    void (*Prepare)(long);       // before the call, with memory (may be null)
    bool (*Do)(long);            // the call; true when it reports success
    void (*ExpectWorks)(long);   // what a success promised
    void (*ExpectAbsent)(long);  // a failure left things as they were
    void (*Undo)(long);
    bool bNeedsNoMemory = false;  // done whole with every allocation refused
};

// A text's value, with no error.
void ExpectValue(const std::string& sText, double dValue)
{
    yxClearLastError();
    EXPECT_EQ(yxEvalExpStrToNum(sText.c_str()), dValue) << sText;
    EXPECT_EQ(yxGetLastErrorID(), kNoError) << sText;
}

std::string Numbered(const char* szStem, long lSerial) { return szStem + std::to_string(lSerial); }

const char kFactBody[] = "if (n < 2) then return (1); end; return (n * fact(n - 1))";

// The body file of the operator read from a file: 3x + 1.
std::string g_sBodyFile;

// A context made by name is found by it, can be made current and takes a
// variable; the test's own context is current again afterwards.
void ExpectContextWorks(const char* szName)
{
    const unsigned long long ullHandle = yxGetContextHandle(szName);
    ASSERT_NE(ullHandle, 0ULL) << szName;
    EXPECT_STREQ(yxGetContextName(ullHandle), szName);
    ASSERT_NE(yxSetContext(szName, false), 0ULL) << szName;
    EXPECT_NE(yxCreateNumVar('G', "x", 1), 0ULL) << szName;
    ExpectValue("x + 1", 2);
    EXPECT_NE(yxSetContext("Oom", false), 0ULL);
}

// The operator the removals take away: one more than its operand.
void DefineIncrement(char cScope)
{
    ASSERT_EQ(yxDefineExpOp(cScope, "inc", "prefix", "number", "number x", nullptr, "x + 1"), kNoError);
}
void ExpectIncrement(char cScope)
{
    EXPECT_TRUE(yxIsOp(cScope, "inc"));
    ExpectValue("inc(1)", 2);
}
// Gone for new texts, and the name is free for a new definition.
void ExpectRemoved(char cScope)
{
    EXPECT_FALSE(yxIsOp(cScope, "inc"));
    yxClearLastError();
    yxEvalExpStrToNum("inc(1)");
    EXPECT_NE(yxGetLastErrorID(), kNoError) << "inc still runs";
    EXPECT_EQ(yxDeleteOp(cScope, "inc"), kErrNotFound);
    DefineIncrement(cScope);
    ExpectIncrement(cScope);
    EXPECT_EQ(yxDeleteOp(cScope, "inc"), kNoError);
}

const SMakingCall kMakingCalls[] = {
    // Taking the precedence of "*": 1 + (2*3 + 1), not (1 + 2)*3 + 1 = 10.
    {"text operator with a precedence token", nullptr,
     [](long) { return yxDefineExpOp('G', "h", "infix", "number", "number a, number b", "*", "a * b + 1") == 0; },
     [](long) { ExpectValue("1 + 2 h 3", 8); }, [](long) { EXPECT_FALSE(yxIsOp('G', "h")); },
     [](long) { yxDeleteOp('G', "h"); }},
    {"recursive declaration", nullptr,
     [](long) { return yxDefineExpOp('G', "fact", "prefix", "number", "number n", nullptr, nullptr) == 0; },
     [](long) {
         EXPECT_EQ(yxDefineExpOpStr('G', "fact", kFactBody), kNoError);
         ExpectValue("fact(5)", 120);
     },
     [](long) { EXPECT_FALSE(yxIsOp('G', "fact")); }, [](long) { yxDeleteOp('G', "fact"); }},
    {"body of a recursive declaration",
     [](long) { ASSERT_EQ(yxDefineExpOp('G', "fact", "prefix", "number", "number n", nullptr, nullptr), kNoError); },
     [](long) { return yxDefineExpOpStr('G', "fact", kFactBody) == 0; }, [](long) { ExpectValue("fact(5)", 120); },
     [](long) {
         yxClearLastError();
         yxEvalExpStrToNum("fact(5)");
         EXPECT_NE(yxGetLastErrorID(), kNoError) << "a body was kept";
     },
     [](long) { yxDeleteOp('G', "fact"); }},
    {"callback operator", nullptr,
     [](long) { return yxLinkCallbackOp('G', "dbl", "prefix", "number", "number x", nullptr, Twice) == 0; },
     [](long) { ExpectValue("dbl(21)", 42); }, [](long) { EXPECT_FALSE(yxIsOp('G', "dbl")); },
     [](long) { yxDeleteOp('G', "dbl"); }},
    {"operator body from a file", nullptr,
     [](long) {
         return yxReadExpOp('G', "thrice1", "prefix", "number", "number x", nullptr, g_sBodyFile.c_str()) == 0;
     },
     [](long) { ExpectValue("thrice1(2)", 7); }, [](long) { EXPECT_FALSE(yxIsOp('G', "thrice1")); },
     [](long) { yxDeleteOp('G', "thrice1"); }},
    {"public context", nullptr, [](long) { return yxCreatePublicContext("Q") != 0; },
     [](long) { ExpectContextWorks("Q"); }, [](long) { EXPECT_EQ(yxGetContextHandle("Q"), 0ULL); },
     [](long) { EXPECT_TRUE(yxDestroyPublicContext("Q")); }},
    {"private context", nullptr, [](long) { return yxCreatePrivateContext("R") != 0; },
     [](long) { ExpectContextWorks("R"); }, [](long) { EXPECT_EQ(yxGetContextHandle("R"), 0ULL); },
     [](long) { EXPECT_TRUE(yxDestroyPrivateContext("R")); }},
    {"number variable", nullptr, [](long l) { return yxCreateNumVar('G', Numbered("v", l).c_str(), 5) != 0; },
     [](long l) { ExpectValue(Numbered("v", l) + " + 1", 6); },
     [](long l) { EXPECT_FALSE(yxIsVar('G', Numbered("v", l).c_str())); }, [](long) {}},
    {"string variable", nullptr, [](long l) { return yxCreateStrVar('G', Numbered("s", l).c_str(), 8, "abc") != 0; },
     [](long l) { ExpectValue("length(" + Numbered("s", l) + ")", 3); },
     [](long l) { EXPECT_FALSE(yxIsVar('G', Numbered("s", l).c_str())); }, [](long) {}},
    {"number array", nullptr,
     [](long l) { return yxCreateNumArray('G', Numbered("a", l).c_str(), 1, 3, 0, 0, 0, 0, 0) != 0; },
     [](long l) {
         const std::string sName = Numbered("a", l);
         ExpectValue(sName + "[2] = 4; " + sName + "[2] + 1", 5);
     },
     [](long l) { EXPECT_FALSE(yxIsVar('G', Numbered("a", l).c_str())); }, [](long) {}},
    {"error text", nullptr, [](long l) { return yxDefineError('G', 10000 + l, Numbered("fault ", l).c_str()); },
     [](long l) { EXPECT_STREQ(yxGetErrorText(10000 + l), Numbered("fault ", l).c_str()); },
     [](long l) { EXPECT_STRNE(yxGetErrorText(10000 + l), Numbered("fault ", l).c_str()); }, [](long) {}},
    // 2 + length("ab").
    {"declarations in a text", nullptr,
     [](long) {
         yxClearLastError();
         const double dValue = yxEvalExpStrToNum("global number d; global string e; d = 2; e = \"ab\"; d + length(e)");
         return yxGetLastErrorID() == kNoError && dValue == 4;
     },
     [](long) { EXPECT_TRUE(yxIsVar('G', "d") && yxIsVar('G', "e")); },
     [](long) { EXPECT_FALSE(yxIsVar('G', "d") || yxIsVar('G', "e")); },
     [](long) {
         EXPECT_EQ(yxDeleteVar('G', "d"), kNoError);
         EXPECT_EQ(yxDeleteVar('G', "e"), kNoError);
     }},
    // Removing an operator (of the context's own list: a removed row's
    // descriptor stays until its list goes, and the shared list outlives the
    // test's context). It allocates nothing: the first step of the walk,
    // with every allocation refused, already removes it.
    {"removal of an operator", [](long) { DefineIncrement('G'); }, [](long) { return yxDeleteOp('G', "inc") == 0; },
     [](long) { ExpectRemoved('G'); }, [](long) { ExpectIncrement('G'); }, [](long) {}, true},
};

TEST_F(OutOfMemory, MakingCallsDoAllOrLeaveNothing)
{
    char szPath[] = "/tmp/yaxen_oom_body_XXXXXX";
    const int iFile = mkstemp(szPath);
    ASSERT_GE(iFile, 0);
    const char kBody[] = "x * 3 + 1";
    ASSERT_EQ(write(iFile, kBody, sizeof kBody - 1), static_cast<ssize_t>(sizeof kBody - 1));
    close(iFile);
    g_sBodyFile = szPath;

    long lSerial = 0;
    for (const SMakingCall& call : kMakingCalls)
        for (const SMode& mode : kModes) {
            SCOPED_TRACE(std::string(call.szName) + ", " + mode.szName);
            FreshContext();
            // Once with memory first, so that what a context makes on first
            // need is there before the objects are counted.
            if (call.Prepare != nullptr)
                call.Prepare(++lSerial);
            ASSERT_TRUE(call.Do(lSerial));
            call.Undo(lSerial);
            const long lFailures = WalkAllocations([&](long lNth) {
                SCOPED_TRACE("allocation " + std::to_string(lNth));
                ++lSerial;
                if (call.Prepare != nullptr)
                    call.Prepare(lSerial);
                yxClearLastError();
                const long lObjects = yxGetYaxenObjectCount();
                alloc_fault::FailNthOfAny(lNth, mode.bFromThenOn);
                const bool bDone = call.Do(lSerial);
                const bool bReached = alloc_fault::t_lCountdown == 0;
                alloc_fault::Disarm();
                if (!bDone) {
                    EXPECT_EQ(yxGetLastErrorID(), kErrOutOfMemory);
                    EXPECT_EQ(yxGetYaxenObjectCount(), lObjects);
                    call.ExpectAbsent(lSerial);
                    EXPECT_TRUE(call.Do(lSerial)) << "the retry with memory";
                }
                call.ExpectWorks(lSerial);
                call.Undo(lSerial);
                return bReached;
            });
            if (call.bNeedsNoMemory)
                EXPECT_EQ(lFailures, 0) << "the call allocated";
            else
                EXPECT_GT(lFailures, 0);
            DropContext();
        }
    std::remove(szPath);
}

// A host whose hook refuses every allocation of the engine from some point
// on (as one linked with the static archive can), while it defines a
// recursive operator's body, takes the declaration back when the body fails:
// the removal needs no record of its own, so it succeeds while memory is
// still out, and the name is free again.
TEST_F(OutOfMemory, DeclarationTakenBackWhenItsBodyIsRefused)
{
    FreshContext();
    const long lFailures = WalkAllocations([&](long lNth) {
        SCOPED_TRACE("allocation " + std::to_string(lNth));
        const long lObjects = yxGetYaxenObjectCount();
        EXPECT_EQ(yxDefineExpOp('G', "fact", "prefix", "number", "number n", nullptr, nullptr), kNoError);
        alloc_fault::FailNthOfEngine(lNth, true);
        const long lBody = yxDefineExpOpStr('G', "fact", kFactBody);
        const long lRemoval = lBody != kNoError ? yxDeleteOp('G', "fact") : kNoError;
        const bool bReached = alloc_fault::t_lCountdown == 0;
        alloc_fault::Disarm();
        if (lBody == kNoError) {
            ExpectValue("fact(5)", 120);
            EXPECT_EQ(yxDeleteOp('G', "fact"), kNoError);
        } else {
            EXPECT_EQ(lBody, kErrOutOfMemory);
            EXPECT_EQ(lRemoval, kNoError);
            EXPECT_FALSE(yxIsOp('G', "fact"));
            EXPECT_LE(yxGetYaxenObjectCount(), lObjects + 1) << "the removed descriptor stays with its list";
        }
        return bReached;
    });
    EXPECT_GT(lFailures, 0);
    DropContext();
}

// Kept expressions whose handles fill the registry's current page, with no
// emptied slot waiting, so that the next handle needs a new page.
void FillHandlePage(std::vector<unsigned long long>& vKept)
{
    CYXHandleList* pRegistry = CYXLinkedObject::sm_pHandleList;
    while (pRegistry->GetFreeSlotCount() != 0 || pRegistry->GetNextSlot() < CYXHandleList::kSlotsPerPage) {
        vKept.push_back(yxParseExp("1"));
        ASSERT_NE(vKept.back(), 0ULL);
    }
}

// A context made when its handle needs a new page of the registry, with each
// allocation refused in turn (the page among them): it is made whole, handle
// and all, or the call returns 0 with 3230 and no context of the name exists.
TEST_F(OutOfMemory, ContextWhoseHandleNeedsANewPage)
{
    struct SContextKind
    {
        const char* szName;
        unsigned long long (*Create)(const char*);
        bool (*Destroy)(const char*);
    };
    const SContextKind kKinds[] = {{"R", yxCreatePrivateContext, yxDestroyPrivateContext},
                                   {"Q", yxCreatePublicContext, yxDestroyPublicContext}};
    std::vector<unsigned long long> vKept;
    for (const SContextKind& kind : kKinds)
        for (const SMode& mode : kModes) {
            SCOPED_TRACE(std::string(kind.szName) + ", " + mode.szName);
            FreshContext();
            long lNewPages = 0;
            const long lFailures = WalkAllocations([&](long lNth) {
                SCOPED_TRACE("allocation " + std::to_string(lNth));
                FillHandlePage(vKept);
                const long lPage = CYXLinkedObject::sm_pHandleList->GetCurrentPage();
                const long lObjects = yxGetYaxenObjectCount();
                yxClearLastError();
                alloc_fault::FailNthOfAny(lNth, mode.bFromThenOn);
                const unsigned long long ullHandle = kind.Create(kind.szName);
                const bool bReached = alloc_fault::t_lCountdown == 0;
                alloc_fault::Disarm();
                if (ullHandle == 0) {
                    EXPECT_EQ(yxGetLastErrorID(), kErrOutOfMemory);
                    EXPECT_EQ(yxGetContextHandle(kind.szName), 0ULL);
                    EXPECT_EQ(yxGetYaxenObjectCount(), lObjects);
                } else {
                    EXPECT_EQ(yxGetContextHandle(kind.szName), ullHandle);
                    ExpectContextWorks(kind.szName);
                    EXPECT_TRUE(kind.Destroy(kind.szName));
                    lNewPages += CYXLinkedObject::sm_pHandleList->GetCurrentPage() > lPage;
                }
                return bReached;
            });
            EXPECT_GT(lFailures, 0);
            EXPECT_GT(lNewPages, 0) << "no context was made on a new page";
            DropContext();
        }
    for (unsigned long long ullHandle : vKept)
        yxDeleteExp(ullHandle);
}

// A one-shot of a million terms in a child process whose address space is
// limited: at every limit it either gives the sum or reports 3230, and a
// small evaluation afterwards works. The limits lie where the text, its
// postfix text or its build no longer fit.
TEST(OutOfMemoryLimit, MillionTermsUnderAddressSpaceLimits)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer reserves more address space than any of the limits";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
    GTEST_SKIP() << "a sanitizer reserves more address space than any of the limits";
#endif
#endif
    const std::string sText = OnesSum(1000000);
    for (long lMegabytes = 120; lMegabytes <= 440; lMegabytes += 40) {
        const pid_t pid = fork();
        ASSERT_NE(pid, -1);
        if (pid == 0) {
            // The child's exit status: 0 for the sum, 1 for 3230, 2 for any
            // other outcome, 3 when the context fails afterwards, 4 when the
            // limit cannot be set and 5 when it is not enforced (an emulator
            // may accept it and map past it).
            const rlim_t uLimit = static_cast<rlim_t>(lMegabytes) * 1000 * 1024;
            const struct rlimit limit = {uLimit, uLimit};
            if (setrlimit(RLIMIT_AS, &limit) != 0)
                _exit(4);
            if (void* pWhole = std::malloc(static_cast<size_t>(uLimit))) {
                std::free(pWhole);
                _exit(5);
            }
            const double dSum = yxEvalExpStrToNum(sText.c_str());
            const long lError = yxGetLastErrorID();
            int iStatus = lError == kNoError && dSum == 1000000.0 ? 0 : lError == kErrOutOfMemory ? 1 : 2;
            if (yxEvalExpStrToNum("2*3+1") != 7.0 || yxGetLastErrorID() != kNoError)
                iStatus = 3;
            _exit(iStatus);
        }
        int iStatus = 0;
        ASSERT_EQ(waitpid(pid, &iStatus, 0), pid);
        ASSERT_TRUE(WIFEXITED(iStatus)) << lMegabytes << " MB";
        if (WEXITSTATUS(iStatus) == 5)
            GTEST_SKIP() << "the address-space limit is not enforced here";
        EXPECT_LE(WEXITSTATUS(iStatus), 1) << lMegabytes << " MB";
    }
}

}  // namespace
