#include <gtest/gtest.h>

#include "anchor_environment.h"

#include <string>
#include <thread>
#include <vector>

#include "YXStackString.h"
#include "YXDataSpaceRegion.h"
#include "YXSymbolTable.h"
#include "alloc_fault.h"

namespace
{
// An object that reports its destruction.
class CWatched : public CYXLinkedObject
{
public:
    CWatched(const char* szName, int* pnDeleted) : m_pnDeleted(pnDeleted) { SetObjectName(szName); }
    ~CWatched() override { ++*m_pnDeleted; }

private:
    int* m_pnDeleted;
};

CYXDatum* NewDatum(const char* szName, EYXDataType eType)
{
    CYXDatum* pDatum = new CYXDatum;
    pDatum->SetDatumName(szName);
    pDatum->SetDatumType(eType);
    return pDatum;
}

// Three levels as the engine builds them: cosmic <- global <- local.
class ChainTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_global.SetParentObject(&m_cosmic);
        m_local.SetParentObject(&m_global);
        ASSERT_EQ(m_cosmic.AddSymbol(m_pCosmicX = NewDatum("x", YXDT_REAL)), 0);
        ASSERT_EQ(m_cosmic.AddSymbol(m_pCosmicY = NewDatum("y", YXDT_STRING)), 0);
        ASSERT_EQ(m_global.AddSymbol(m_pGlobalX = NewDatum("x", YXDT_BOOLEAN)), 0);
        ASSERT_EQ(m_local.AddSymbol(m_pLocalZ = NewDatum("z", YXDT_COMPLEX)), 0);
    }

    CYXSymbolTable m_cosmic, m_global, m_local;
    CYXDatum* m_pCosmicX = nullptr;
    CYXDatum* m_pCosmicY = nullptr;
    CYXDatum* m_pGlobalX = nullptr;
    CYXDatum* m_pLocalZ = nullptr;
};
} // namespace

TEST_F(ChainTest, LookupsClimbTheParentChain)
{
    struct
    {
        CYXSymbolTable* pTable;
        const char* szName;
        bool bThisOnly;
        CYXDatum* pExpected;
        EYXDataType eType;
    } const kCases[] = {
        {&m_local, "z", false, m_pLocalZ, YXDT_COMPLEX},  {&m_local, "x", false, m_pGlobalX, YXDT_BOOLEAN},
        {&m_local, "y", false, m_pCosmicY, YXDT_STRING},  {&m_local, "y", true, nullptr, YXDT_NONE},
        {&m_global, "x", true, m_pGlobalX, YXDT_BOOLEAN}, {&m_global, "z", false, nullptr, YXDT_NONE},
        {&m_cosmic, "x", false, m_pCosmicX, YXDT_REAL},   {&m_cosmic, "X", false, nullptr, YXDT_NONE},
        {&m_local, "", false, nullptr, YXDT_NONE},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(std::string(c.szName) + (c.bThisOnly ? " this only" : ""));
        EXPECT_EQ(c.pTable->GetSymbol(c.szName, c.bThisOnly), c.pExpected);
        EXPECT_EQ(c.pTable->IsSymbol(c.szName, c.bThisOnly), c.pExpected != nullptr);
        EXPECT_EQ(c.pTable->GetSymbolType(c.szName, c.bThisOnly), c.eType);
    }
    EXPECT_EQ(m_local.GetSymbol(m_pCosmicY->GetObjectID(), false), m_pCosmicY);
    EXPECT_EQ(m_local.GetSymbol(m_pCosmicY->GetObjectID(), true), nullptr);
    EXPECT_TRUE(m_global.IsSymbol(m_pGlobalX->GetObjectID(), true));
    EXPECT_EQ(m_global.GetSymbolType(m_pCosmicX->GetObjectID(), false), YXDT_REAL);
}

TEST_F(ChainTest, DeleteSearchesThisTableOnly)
{
    EXPECT_EQ(m_local.DeleteSymbol("y", true), kErrNotFound);
    EXPECT_TRUE(m_cosmic.IsSymbol("y", true));
    EXPECT_EQ(m_global.DeleteSymbol("x", true), 0);
    EXPECT_EQ(m_local.GetSymbol("x", false), m_pCosmicX); // the cosmic x shows through now
    EXPECT_EQ(m_global.DeleteSymbol("x", true), kErrNotFound);
    EXPECT_EQ(m_cosmic.DeleteSymbol(m_pCosmicY->GetObjectID(), true), 0);
    EXPECT_FALSE(m_local.IsSymbol("y", false));
}

// A parent that is not a symbol table ends the chain.
TEST(SymbolTable, ParentMustBeASymbolTable)
{
    CYXLinkedObject notATable;
    CYXSymbolTable table;
    table.SetParentObject(&notATable);
    EXPECT_EQ(table.GetSymbol("anything", false), nullptr);
    EXPECT_FALSE(table.IsSymbol(1L, false));
}

// A dying object is not handed out, and its row hides the parent's object of
// the same name; it still counts as present.
TEST_F(ChainTest, ObjectMarkedToDieIsNotReturned)
{
    m_pGlobalX->DeleteOnRefCountZero(true);
    EXPECT_EQ(m_local.GetSymbol("x", false), nullptr);
    EXPECT_TRUE(m_local.IsSymbol("x", false));
    EXPECT_EQ(m_local.GetSymbolType("x", false), YXDT_NONE);
    EXPECT_EQ(m_global.DeleteSymbol("x", false), kErrNotFound);
    m_pGlobalX->DeleteOnRefCountZero(false);
}

TEST(SymbolTable, ReferencedObjectsStay)
{
    int nDeleted = 0;
    CYXSymbolTable table;
    CWatched* pObject = new CWatched("v", &nDeleted);
    ASSERT_EQ(table.AddSymbol(pObject), 0);
    pObject->ReserveRef();
    EXPECT_EQ(table.DeleteSymbol("v", true), kErrVariableInUse);
    EXPECT_EQ(table.GetSymbol("v", true), pObject);
    EXPECT_EQ(nDeleted, 0);
    pObject->ReleaseRef();
    EXPECT_EQ(table.DeleteSymbol("v", true), 0);
    EXPECT_EQ(nDeleted, 1);
    EXPECT_EQ(table.GetSymbolCount(), 0);
    EXPECT_EQ(table.GetSymbol("v", true), nullptr);
}

// Names up to the width of the name column are kept whole; a longer one is
// refused instead of being stored under a cut or empty name.
TEST(SymbolTable, NameLengthLimit)
{
    CYXSymbolTable table;
    const std::string str128(128, 'a'), str129(129, 'b');
    CYXStackString* pFits = new CYXStackString("fits");
    pFits->SetObjectName(str128.c_str());
    ASSERT_EQ(table.AddSymbol(pFits), 0);
    EXPECT_EQ(table.GetSymbol(str128.c_str(), true), pFits);
    EXPECT_EQ(table.GetSymbolType(str128.c_str(), true), YXDT_NONE); // not a datum

    CYXStackString tooLong("long");
    tooLong.SetObjectName(str129.c_str());
    EXPECT_EQ(table.AddSymbol(&tooLong), kErrOverflow);
    EXPECT_EQ(table.GetSymbolCount(), 1);
    EXPECT_FALSE(table.IsSymbol("", true));
    EXPECT_FALSE(table.IsSymbol(tooLong.GetObjectID(), true));
    EXPECT_EQ(table.AddSymbol(nullptr), 0);
    EXPECT_EQ(table.GetSymbolCount(), 1);
}

// With two objects of one name the first added is found; when it goes, the
// second is found.
TEST(SymbolTable, DuplicateNamesFindTheFirstAdded)
{
    CYXSymbolTable table;
    int nDeleted = 0;
    CWatched* pFirst = new CWatched("dup", &nDeleted);
    CWatched* pSecond = new CWatched("dup", &nDeleted);
    ASSERT_EQ(table.AddSymbol(new CWatched("aaa", &nDeleted)), 0);
    ASSERT_EQ(table.AddSymbol(pFirst), 0);
    ASSERT_EQ(table.AddSymbol(pSecond), 0);
    ASSERT_EQ(table.AddSymbol(new CWatched("zzz", &nDeleted)), 0);
    EXPECT_EQ(table.GetSymbol("dup", true), pFirst);
    EXPECT_EQ(table.DeleteSymbol("dup", true), 0);
    EXPECT_EQ(nDeleted, 1);
    EXPECT_EQ(table.GetSymbol("dup", true), pSecond);
    EXPECT_EQ(table.GetSymbol(pSecond->GetObjectID(), true), pSecond);
}

// A row that cannot be made is reported; the object stays the caller's and
// the table stays usable.
TEST(SymbolTable, AddSymbolReportsAFailedRow)
{
    CYXSymbolTable table;
    // Name atoms in the name column's chunks before its first full one.
    const CYXDataSpaceRegion names(kSymbolNameWidth + 1, nullptr);
    long lFilled = 0;
    for (long l = 0; names.GetSlotAtoms(l) < names.GetAtomsPerChunk(); ++l)
        lFilled += names.GetSlotAtoms(l);
    for (long l = 1; l <= lFilled; ++l)
        ASSERT_EQ(table.AddSymbol(new CYXStackString(("t" + std::to_string(l)).c_str())), 0) << l;
    CYXStackString refused("refused");
    refused.SetObjectName("refused");
    alloc_fault::FailNth(1); // the next name atom needs a new chunk
    EXPECT_EQ(table.AddSymbol(&refused), kErrOutOfMemory);
    alloc_fault::Disarm();
    EXPECT_EQ(table.GetSymbolCount(), lFilled);
    EXPECT_FALSE(table.IsSymbol("refused", true));

    CYXStackString* pAccepted = new CYXStackString("accepted");
    pAccepted->SetObjectName("accepted");
    ASSERT_EQ(table.AddSymbol(pAccepted), 0);
    EXPECT_EQ(table.GetSymbol("accepted", true), pAccepted);
    EXPECT_EQ(table.GetSymbol(pAccepted->GetObjectID(), true), pAccepted);
}

TEST(SymbolTable, DestructorDeletesEveryObjectHeld)
{
    int nDeleted = 0;
    {
        CYXSymbolTable table;
        for (const char* sz : {"c", "a", "b"})
            ASSERT_EQ(table.AddSymbol(new CWatched(sz, &nDeleted)), 0);
        CWatched* pReferenced = new CWatched("r", &nDeleted);
        pReferenced->ReserveRef();
        ASSERT_EQ(table.AddSymbol(pReferenced), 0);
        CWatched* pKept = new CWatched("k", &nDeleted);
        ASSERT_EQ(table.AddSymbol(pKept), 0);
        ASSERT_EQ(table.DeleteSymbol("k", false), 0); // handed back, not deleted
        EXPECT_EQ(nDeleted, 0);
        delete pKept;
    }
    EXPECT_EQ(nDeleted, 5);
}

TEST_F(ChainTest, AddVariableSymbol)
{
    const double d = 2.5;
    EXPECT_EQ(m_local.AddVariableSymbol("y", YXDT_REAL, &d), kErrVariableExists);  // in the cosmic table
    EXPECT_EQ(m_local.AddVariableSymbol("w", YXDT_REAL, &d), 0);
    CYXDatum* pW = static_cast<CYXDatum*>(m_local.GetSymbol("w", true));
    ASSERT_NE(pW, nullptr);
    EXPECT_EQ(*static_cast<double*>(pW->GetValue(0, false)), 2.5);
    EXPECT_EQ(m_local.AddVariableSymbol("v", YXDT_STRING, nullptr), 0);
    EXPECT_EQ(m_local.GetSymbolType("v", true), YXDT_STRING);
    EXPECT_STREQ(static_cast<char*>(static_cast<CYXDatum*>(m_local.GetSymbol("v", true))->GetValue(0, false)), "");
    EXPECT_EQ(m_local.AddVariableSymbol(std::string(129, 'n').c_str(), YXDT_REAL, &d), kErrOverflow);
    EXPECT_EQ(m_local.AddConstantSymbol("c", YXDT_REAL, &d), 0);
    EXPECT_FALSE(m_local.IsSymbol("c", false));
}

// Error texts are found by their decimal id, as the message tables use them.
TEST(SymbolTable, ManyNamesStayReachable)
{
    CYXSymbolTable table;
    for (long l = 1; l <= 500; ++l)
    {
        CYXStackString* pText = new CYXStackString(("text " + std::to_string(l)).c_str());
        pText->SetObjectName(std::to_string(l * 10).c_str());
        ASSERT_EQ(table.AddSymbol(pText), 0);
    }
    for (long l = 1; l <= 500; ++l)
    {
        CYXStackString* pText = static_cast<CYXStackString*>(table.GetSymbol(std::to_string(l * 10).c_str(), true));
        ASSERT_NE(pText, nullptr) << l;
        EXPECT_EQ(std::string(pText->m_szText), "text " + std::to_string(l));
    }
    EXPECT_FALSE(table.IsSymbol("15", true));
}

// A parent shared by tables on four threads is only read by their lookups:
// each thread fills its own table (every add first looks the name up through
// the parent) and finds the parent's objects by name and by ID, while no
// thread changes the parent. Meant to be run under ThreadSanitizer as well.
TEST(SymbolTable, SharedParentIsReadConcurrently)
{
    constexpr int kThreads = 4;
    constexpr long kShared = 300;
    CYXSymbolTable shared;
    std::vector<CYXDatum*> vShared;
    for (long l = 0; l < kShared; ++l) {
        vShared.push_back(NewDatum(("s" + std::to_string((l * 37) % kShared)).c_str(), YXDT_REAL));
        ASSERT_EQ(shared.AddSymbol(vShared.back()), 0);
    }
    std::vector<long> vWrong(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            CYXSymbolTable own;
            own.SetParentObject(&shared);
            for (long l = 0; l < kShared; ++l) {
                const std::string strOwn = "t" + std::to_string(t) + "_" + std::to_string(l);
                vWrong[t] += own.AddVariableSymbol(strOwn.c_str(), YXDT_REAL, nullptr) != 0;
                vWrong[t] += own.AddVariableSymbol(vShared[l]->GetObjectName(nullptr), YXDT_REAL, nullptr) == 0;
                vWrong[t] += own.GetSymbol(vShared[l]->GetObjectName(nullptr), false) != vShared[l];
                vWrong[t] += own.GetSymbol(vShared[l]->GetObjectID(), false) != vShared[l];
                vWrong[t] += own.GetSymbol(vShared[l]->GetObjectName(nullptr), true) != nullptr;
                vWrong[t] += own.GetSymbol(strOwn.c_str(), false) == nullptr;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(vWrong[t], 0) << "thread " << t;
}
