// Resolvers and evaluation: the three resolvers over hand-made programs, the
// executor's resolver slots, and CYXExpression::Resolve with its switch to
// complex arithmetic, exits and the choice of the result datum.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "YXComplexBaselineResolver.h"
#include "YXDatum.h"
#include "YXExecutor.h"
#include "YXExpression.h"
#include "YXOperator.h"
#include "YXOperatorFactory.h"
#include "YXRealBaselineResolver.h"
#include "YXRealOptimizedResolver.h"
#include "YXResolver.h"

namespace
{
const double kNaN = std::nan("");
const double kPi = 3.14159265358979323846;

// Equal, or within rounding of the angle factors.
bool Close(double a, double b) { return a == b || std::fabs(a - b) < 1e-9 || (std::isnan(a) && std::isnan(b)); }

// A stand-in operator whose steps a test scripts: the code each step returns,
// whether it advances, and what it writes. Counts how often each step ran.
class CStepOp : public CYXOperator
{
public:
    explicit CStepOp(long lID, long lOperands = 0) : m_lOperands(lOperands) { m_lOperatorID = lID; }

    long DoOperation(long& pc) override
    {
        ++m_iRealSteps;
        return Step(pc, m_lRealCode, m_bRealAdvances);
    }
    long DoComplexOperation(long& pc) override
    {
        ++m_iComplexSteps;
        return Step(pc, m_lComplexCode, m_bComplexAdvances);
    }
    long GetOperandsNeeded() override { return m_lOperands; }
    long GetOperandsMaximum() override { return m_lOperands; }
    long VerifyOperands() override { return 0; }
    CYXDatum* SetResultOperand(CYXDatum* pDatum) override
    {
        if (m_bResultIsOperand)
        {
            m_pResult = GetOperandByIndex(0);
            m_bOwnsResult = false;
            return m_pResult;
        }
        if (!m_bHasResult)
            return nullptr;
        return CYXOperator::SetResultOperand(pDatum);
    }

    long m_lOperands;
    long m_lRealCode = 0;
    bool m_bRealAdvances = true;
    long m_lComplexCode = 0;
    bool m_bComplexAdvances = true;
    bool m_bHasResult = true;
    bool m_bResultIsOperand = false;
    bool m_bSumOperands = false;      // the result becomes the sum of the operands
    bool m_bCodeFromOperand = false;  // the code is operand 0 truncated (like seterror)
    char m_cSetAngleUnit = 0;         // the step switches the executor's angle unit
    int m_iRealSteps = 0;
    int m_iComplexSteps = 0;

private:
    long Step(long& pc, long lCode, bool bAdvances)
    {
        if (m_bSumOperands && m_pResult != nullptr)
        {
            double dSum = 0.0;
            for (long i = 0; i < m_lOperandsAssigned; i++)
                dSum += CYXDatum::ConvertToDouble(m_ppOperands[i]);
            m_pResult->SetValue(0, &dSum);
        }
        if (m_bCodeFromOperand)
            lCode = static_cast<long>(CYXDatum::ConvertToDouble(GetOperandByIndex(0)));
        if (m_cSetAngleUnit != 0)
            static_cast<CYXExecutor*>(GetCachedRootObject())->SetAngleUnit(m_cSetAngleUnit);
        if (bAdvances)
            ++pc;
        return lCode;
    }
};

// Scripted operators by id, for programs built from postfix text.
enum : long
{
    kAdd = 9101,          // a + b
    kNeedsComplex = 9102, // real step: 200 in place; complex step: 42
    kReturn = 9103,       // result is its operand; 1000 in place
    kExit = 9104,         // no result; 1000 in place
    kSetError = 9105,     // code = its operand; advances; no result
    kStall = 9106,        // succeeds without moving
    kRadians = 9107       // switches the angle unit to radians
};

class CScriptedFactory : public CYXOperatorFactory
{
public:
    CYXOperator* GetOperator(long lID) override
    {
        CStepOp* pOp = nullptr;
        switch (lID)
        {
        case kAdd:
            pOp = new CStepOp(lID, 2);
            pOp->m_bSumOperands = true;
            break;
        case kNeedsComplex:
            pOp = new CStepOp(lID);
            pOp->m_lRealCode = kNeedComplexMode;
            pOp->m_bRealAdvances = false;
            pOp->m_bSumOperands = true;
            break;
        case kReturn:
            pOp = new CStepOp(lID, 1);
            pOp->m_bResultIsOperand = true;
            pOp->m_lRealCode = pOp->m_lComplexCode = kNormalExit;
            pOp->m_bRealAdvances = pOp->m_bComplexAdvances = false;
            break;
        case kExit:
            pOp = new CStepOp(lID);
            pOp->m_bHasResult = false;
            pOp->m_lRealCode = pOp->m_lComplexCode = kNormalExit;
            pOp->m_bRealAdvances = pOp->m_bComplexAdvances = false;
            break;
        case kSetError:
            pOp = new CStepOp(lID, 1);
            pOp->m_bHasResult = false;
            pOp->m_bCodeFromOperand = true;
            break;
        case kStall:
            pOp = new CStepOp(lID);
            pOp->m_bRealAdvances = pOp->m_bComplexAdvances = false;
            break;
        case kRadians:
            pOp = new CStepOp(lID);
            pOp->m_cSetAngleUnit = 'R';
            break;
        default:
            return CYXOperatorFactory::GetOperator(lID);
        }
        return pOp;
    }
};

CYXDatum* NewReal(double dValue)
{
    CYXDatum* pDatum = new CYXDatum();
    pDatum->SetDatumType(YXDT_REAL);
    pDatum->SetValue(0, &dValue);
    return pDatum;
}

double RealOf(CYXDatum* pDatum)
{
    return *static_cast<double*>(pDatum->GetValue(0, false));
}

// A program assembled by hand: operators with their operand and result
// arrays, as an expression's Finalize would hand them to a resolver.
class CProgram
{
public:
    ~CProgram()
    {
        for (CYXOperator* pOp : m_vOps)
            delete pOp;
        for (CYXDatum* pDatum : m_vLiterals)
            delete pDatum;
    }

    // Appends an operator over literal operands (or earlier results, given
    // as operand indices below 0: -1 the result of operator 0, and so on).
    template <class TOp>
    TOp* Add(TOp* pOp, const std::vector<double>& values = {}, const std::vector<long>& results = {})
    {
        pOp->CreateOperandList(static_cast<long>(values.size() + results.size()));
        std::vector<CYXDatum*> vOperands;
        for (double dValue : values)
        {
            m_vLiterals.push_back(NewReal(dValue));
            vOperands.push_back(m_vLiterals.back());
        }
        for (long lFrom : results)
            vOperands.push_back(m_vOps[static_cast<size_t>(-lFrom - 1)]->m_pResult);
        for (size_t k = vOperands.size(); k-- > 0;)
            pOp->AssignOperand(vOperands[k]);
        pOp->SetResultOperand(nullptr);
        m_vOps.push_back(pOp);
        return pOp;
    }

    void FillLists()
    {
        m_vLists.clear();
        m_vResults.clear();
        for (CYXOperator* pOp : m_vOps)
        {
            m_vLists.push_back(pOp->m_ppOperands);
            m_vResults.push_back(pOp->m_pResult);
        }
    }

    long Run(CYXResolver* pResolver, long& pc)
    {
        FillLists();
        return pResolver->Resolve(m_vOps.data(), m_vLists.data(), m_vResults.data(), static_cast<long>(m_vOps.size()),
                                  pc);
    }

    // The same run from steps prepared once, as a built expression runs.
    long RunSteps(CYXResolver* pResolver, long& pc)
    {
        FillLists();
        m_vSteps.resize(m_vOps.size());
        const long lCount = static_cast<long>(m_vOps.size());
        CYXRealOptimizedResolver::PrepareSteps(m_vOps.data(), m_vLists.data(), m_vResults.data(), lCount,
                                               m_vSteps.data());
        pc = 0;
        return static_cast<CYXRealOptimizedResolver*>(pResolver)->RunSteps(m_vSteps.data(), m_vOps.data(), lCount, pc);
    }

    // The run of a number program from steps prepared once (false, too, when
    // the steps are no number program).
    bool RunNumberSteps(CYXResolver* pResolver)
    {
        FillLists();
        m_vSteps.resize(m_vOps.size());
        const long lCount = static_cast<long>(m_vOps.size());
        CYXRealOptimizedResolver::PrepareSteps(m_vOps.data(), m_vLists.data(), m_vResults.data(), lCount,
                                               m_vSteps.data());
        return CYXRealOptimizedResolver::IsNumberProgram(m_vSteps.data(), lCount) &&
               static_cast<CYXRealOptimizedResolver*>(pResolver)->RunNumberSteps(m_vSteps.data(), lCount);
    }

    std::vector<SYXRunStep> m_vSteps;
    std::vector<CYXOperator*> m_vOps;
    std::vector<CYXDatum*> m_vLiterals;
    std::vector<CYXDatum**> m_vLists;
    std::vector<CYXDatum*> m_vResults;
};

class ResolverTest : public ::testing::Test
{
protected:
    CYXResolver* Optimized() { return m_executor.GetResolver(YXRC_REAL_OPTIMIZED); }
    CYXResolver* Baseline() { return m_executor.GetResolver(YXRC_REAL_BASELINE); }
    CYXResolver* Complex() { return m_executor.GetResolver(YXRC_COMPLEX_BASELINE); }

    std::unique_ptr<CYXExpression> Build(const char* szPostfix)
    {
        std::unique_ptr<CYXExpression> pExpression(new CYXExpression());
        pExpression->SetOperatorFactory(&m_factory);
        pExpression->SetParentObject(&m_executor);
        pExpression->SetParsedExpression(szPostfix, false);
        EXPECT_EQ(pExpression->m_lErrorState, 0) << szPostfix;
        return pExpression;
    }

    static CStepOp* StepAt(CYXExpression& expression, long lIndex)
    {
        return static_cast<CStepOp*>(expression.GetOperatorByIndex(lIndex));
    }

    // Runs one operator of the id over the operands through the baseline and
    // the optimised resolver and expects the same code, program counter and
    // result bits. False when the factory knows no class for the id.
    bool CompareWithOwnStep(long lID, const std::vector<double>& vOperands)
    {
        CYXOperatorFactory factory;
        long lResults[2] = {};
        double dValues[2] = {};
        long lCounters[2] = {};
        for (int iPath = 0; iPath < 2; iPath++)
        {
            CProgram program;
            CYXOperator* pOp = factory.GetOperator(lID);
            if (pOp == nullptr)
                return false;
            pOp->SetParentObject(&m_executor);
            program.Add(pOp, vOperands);
            lResults[iPath] = program.Run(iPath == 0 ? Baseline() : Optimized(), lCounters[iPath]);
            dValues[iPath] = RealOf(pOp->m_pResult);
        }
        SCOPED_TRACE(testing::Message() << "id " << lID << " operand " << vOperands[0]);
        EXPECT_EQ(lResults[0], lResults[1]);
        EXPECT_EQ(lCounters[0], lCounters[1]);
        EXPECT_EQ(std::memcmp(&dValues[0], &dValues[1], sizeof(double)), 0) << dValues[0] << " " << dValues[1];
        return true;
    }

    CYXExecutor m_executor;
    CScriptedFactory m_factory;
};

// ---------------------------------------------------------------------------
// The executor's resolvers

TEST_F(ResolverTest, EachKindIsMadeOnceAndOwnedByTheExecutor)
{
    const struct
    {
        int iKind;
        const char* szTag;
    } kCases[] = {
        {1, kTagCYXRealOptimizedResolver},   {2, kTagCYXRealBaselineResolver}, {3, kTagCYXRealOptimizedResolver},
        {4, kTagCYXComplexBaselineResolver}, {5, kTagCYXComplexBaselineResolver},
        {6, kTagCYXComplexBaselineResolver}, {7, kTagCYXRealOptimizedResolver}, {0, kTagCYXRealOptimizedResolver},
    };
    for (const auto& c : kCases)
    {
        CYXResolver* pResolver = m_executor.GetResolver(static_cast<EYXResolverClass>(c.iKind));
        ASSERT_NE(pResolver, nullptr);
        EXPECT_TRUE(pResolver->HasClassTag(c.szTag)) << "kind " << c.iKind;
        EXPECT_EQ(pResolver->GetParentObject(), &m_executor);
    }
    EXPECT_EQ(m_executor.GetResolver(YXRC_COMPLEX_BASELINE), m_executor.GetResolver(YXRC_COMPLEX_BASELINE_ALT2));
    EXPECT_EQ(m_executor.m_pResolvers[0], Optimized());
    EXPECT_EQ(m_executor.m_pResolvers[1], Complex());
    EXPECT_EQ(m_executor.m_pResolvers[2], Baseline());
    EXPECT_EQ(m_executor.m_pResolvers[3], nullptr);
}

// ---------------------------------------------------------------------------
// The optimised resolver's inline steps

struct SInlineCase
{
    long lID;
    std::vector<double> vOperands;
    long lCode;     // code of the run
    double dValue;  // the result after the run (checked when the run succeeds, and for 3110)
};

const SInlineCase kInlineCases[] = {
    {kOpAdd, {2, 3}, 0, 5},
    {kOpSubtract, {2, 3}, 0, -1},
    {kOpMultiply, {2, 3}, 0, 6},
    {kOpDivide, {7, 2}, 0, 3.5},
    {kOpDivide, {7, 0}, kErrDivisionByZero, 0},
    {kOpDivide, {7, -0.0}, kErrDivisionByZero, 0},
    {kOpModulo, {7, 0}, kErrDivisionByZero, 0},
    {kOpModulo, {7, 0.5}, kErrDivisionByZero, 0},
    {kOpModulo, {-7, 2}, 0, -1},
    {kOpModulo, {7, -1}, 0, 0},
    {kOpModulo, {7, 2.9}, 0, 1},
    {kOpModulo, {kNaN, -1}, 0, kNaN},
    {kOpModulo, {-9.3e18, -1}, 0, 0},
    {kOpModulo, {1e19, 3}, 0, 1},  // beyond long: the exact remainder
    {kOpPower, {-2, 2}, 0, 4},
    {kOpPowerAlt, {2, 10}, 0, 1024},
    {kOpPower, {-8, 1.0 / 3}, kNeedComplexMode, 0},
    {kOpPower, {-8, INFINITY}, 0, INFINITY},
    {kOpNegate, {0}, 0, 0},
    {kOpNegateTight, {-0.0}, 0, 0},
    {kOpNegate, {3}, 0, -3},
    {kOpSin, {90}, 0, 1},
    {kOpCos, {180}, 0, -1},
    {kOpTan, {45}, 0, 1},
    {kOpSqrt, {16}, 0, 4},
    {kOpSqrt, {-4}, kNeedComplexMode, 0},
    {kOpAbs, {-3}, 0, 3},
    {kOpSquare, {3, 2}, 0, 9},
};

// The inline steps compute without calling the operator: the stand-in's own
// step would return an id that no case expects.
TEST_F(ResolverTest, InlineStepsComputeInPlaceWithoutTheOperator)
{
    for (const SInlineCase& c : kInlineCases)
    {
        CProgram program;
        CStepOp* pOp = program.Add(new CStepOp(c.lID, static_cast<long>(c.vOperands.size())), c.vOperands);
        pOp->m_lRealCode = 9999;
        long pc = 0;
        const long lCode = program.Run(Optimized(), pc);
        SCOPED_TRACE(testing::Message() << "id " << c.lID << " operand " << c.vOperands[0]);
        EXPECT_EQ(lCode, c.lCode);
        EXPECT_EQ(pOp->m_iRealSteps, 0);
        EXPECT_EQ(pc, lCode == 0 ? 1 : 0);
        if (lCode == 0 || lCode == kErrDivisionByZero) {
            EXPECT_TRUE(Close(RealOf(pOp->m_pResult), c.dValue)) << RealOf(pOp->m_pResult);
            EXPECT_EQ(std::signbit(RealOf(pOp->m_pResult)), std::signbit(c.dValue));
        }
    }
}

// Steps prepared once run every inline case, and chains whose steps read
// the result of the step before, with the resolver's outcome bit for bit. A
// number program's run goes to its end exactly when the resolver computes
// every step itself without a failure, with the same results.
TEST_F(ResolverTest, PreparedStepsRunAsTheResolverDoes)
{
    auto bits = [](CYXDatum* pDatum) {
        const double d = RealOf(pDatum);
        uint64_t u;
        std::memcpy(&u, &d, sizeof u);
        return u;
    };
    auto compare = [&](const std::function<void(CProgram&)>& build) {
        CProgram direct;
        CProgram stepped;
        build(direct);
        build(stepped);
        long pcDirect = 0;
        long pcStepped = 0;
        EXPECT_EQ(stepped.RunSteps(Optimized(), pcStepped), direct.Run(Optimized(), pcDirect));
        EXPECT_EQ(pcStepped, pcDirect);
        for (size_t i = 0; i < direct.m_vOps.size(); ++i)
            EXPECT_EQ(bits(stepped.m_vOps[i]->m_pResult), bits(direct.m_vOps[i]->m_pResult)) << "operator " << i;
        CProgram numbered;
        build(numbered);
        const bool bRan = numbered.RunNumberSteps(Optimized());
        bool bAllInline = pcDirect == static_cast<long>(direct.m_vOps.size());
        for (CYXOperator* pOp : direct.m_vOps)
            bAllInline = bAllInline && static_cast<CStepOp*>(pOp)->m_iRealSteps == 0;
        EXPECT_EQ(bRan, bAllInline);
        for (size_t i = 0; bRan && i < direct.m_vOps.size(); ++i)
            EXPECT_EQ(bits(numbered.m_vOps[i]->m_pResult), bits(direct.m_vOps[i]->m_pResult)) << "operator " << i;
    };
    for (const SInlineCase& c : kInlineCases) {
        SCOPED_TRACE(testing::Message() << "id " << c.lID << " operand " << c.vOperands[0]);
        compare([&](CProgram& p) { p.Add(new CStepOp(c.lID, static_cast<long>(c.vOperands.size())), c.vOperands); });
    }
    compare([](CProgram& p) {  // ((1 + 2) * 3 - 0.1) / 7, then its negation squared
        p.Add(new CStepOp(1101, 2), {1, 2});
        p.Add(new CStepOp(1301, 2), {3}, {-1});
        p.Add(new CStepOp(1102, 2), {0.1}, {-2});
        p.Add(new CStepOp(1303, 2), {7}, {-3});
        p.Add(new CStepOp(1501, 1), {}, {-4});
        p.Add(new CStepOp(8010, 2), {2}, {-5});
    });
    compare([](CProgram& p) {  // a division by the result before it, which is 0
        p.Add(new CStepOp(1102, 2), {2, 2});
        p.Add(new CStepOp(1303, 2), {5}, {-1});
        p.Add(new CStepOp(1101, 2), {1}, {-2});
    });
    compare([](CProgram& p) {  // a delegated step between inline ones
        p.Add(new CStepOp(1101, 2), {1, 2});
        p.Add(new CStepOp(kAdd, 2), {4}, {-1});
        p.Add(new CStepOp(1301, 2), {2}, {-2});
    });
}

// Steps hold datums, not cells: a datum whose storage moved after the steps
// were prepared is read where it now is, and one that is no longer numeric
// goes to the operator (and ends a number program's run).
TEST_F(ResolverTest, PreparedStepsFollowADatumWhoseStorageMoved)
{
    CProgram program;
    CStepOp* pOp = program.Add(new CStepOp(1101, 2), {1, 2});
    long pc = 0;
    ASSERT_EQ(program.RunSteps(Optimized(), pc), 0);
    EXPECT_EQ(RealOf(pOp->m_pResult), 3.0);
    CYXDatum* pA = program.m_vLiterals[0];
    const long lRealSteps = pOp->m_iRealSteps;

    pA->SetDatumType(YXDT_STRING);
    EXPECT_FALSE(program.RunNumberSteps(Optimized()));
    pc = 0;
    auto& steps = program.m_vSteps;
    EXPECT_EQ(static_cast<CYXRealOptimizedResolver*>(Optimized())->RunSteps(steps.data(), program.m_vOps.data(), 1, pc),
              0);
    EXPECT_EQ(pOp->m_iRealSteps, lRealSteps + 1);

    pA->SetDatumType(YXDT_REAL);
    const double dTen = 10.0;
    pA->SetValue(0, &dTen);
    pc = 0;
    EXPECT_EQ(static_cast<CYXRealOptimizedResolver*>(Optimized())->RunSteps(steps.data(), program.m_vOps.data(), 1, pc),
              0);
    EXPECT_EQ(pOp->m_iRealSteps, lRealSteps + 1);
    EXPECT_EQ(RealOf(pOp->m_pResult), 12.0);

    const double dLinked = 20.0;
    pA->SetValue(0, &dLinked);
    pOp->m_pResult->SetDatumType(YXDT_STRING);
    EXPECT_FALSE(program.RunNumberSteps(Optimized()));
    pOp->m_pResult->SetDatumType(YXDT_REAL);
    EXPECT_TRUE(program.RunNumberSteps(Optimized()));
    EXPECT_EQ(RealOf(pOp->m_pResult), 22.0);
    EXPECT_EQ(pOp->m_iRealSteps, lRealSteps + 1);
}

// Operands that are not plain numeric cells (here a label, whose storage is a
// long) are left to the operator, which checks its operands itself.
TEST_F(ResolverTest, InlineStepLeavesNonNumericOperandsToTheOperator)
{
    CProgram program;
    CStepOp* pOp = program.Add(new CStepOp(kOpAdd, 2), {1});
    CYXDatum label;
    label.SetDatumType(YXDT_LABEL);
    pOp->CreateOperandList(2);
    pOp->AssignOperand(&label);
    pOp->AssignOperand(program.m_vLiterals[0]);
    long pc = 0;
    EXPECT_EQ(program.Run(Optimized(), pc), 0);
    EXPECT_EQ(pOp->m_iRealSteps, 1);
}

// The inline steps agree with the operators' own real steps, value, code and
// program counter, bit for bit. Ids whose operator class the factory does not
// know yet are skipped.
TEST_F(ResolverTest, InlineStepsMatchTheOperatorsOwnSteps)
{
    int iCompared = 0;
    for (const SInlineCase& c : kInlineCases)
        iCompared += CompareWithOwnStep(c.lID, c.vOperands) ? 1 : 0;
    if (iCompared == 0)
        GTEST_SKIP() << "no inline operator class is known to the factory yet";
}

// The inline functions against their classes on edge operands, in every
// angle unit (the factor the inline steps read once per run and the one the
// classes read from their context must be the same).
TEST_F(ResolverTest, InlineFunctionsMatchTheirClassesInEveryUnit)
{
    const double kOperands[] = {0,   -0.0,  30,   -45,  90,    180, 1e-300, 1e308, -1e308, 1e22,
                                0.1, -2.5,  16,   -4,   1e-320, INFINITY, -INFINITY, kNaN};
    const long kIDs[] = {kOpSin, kOpCos, kOpTan, kOpSqrt, kOpAbs};
    for (char cUnit : {'D', 'G', 'R', 'M'})
    {
        m_executor.SetAngleUnit(cUnit);
        for (long lID : kIDs)
            for (double dOperand : kOperands)
            {
                SCOPED_TRACE(testing::Message() << "unit " << cUnit);
                EXPECT_TRUE(CompareWithOwnStep(lID, {dOperand})) << "no class for id " << lID;
            }
    }
}

// A mode keyword changes the angle factor for the steps after it in the same run.
TEST_F(ResolverTest, AngleUnitChangedDuringTheRunReachesLaterSines)
{
    m_executor.SetAngleUnit('D');
    CProgram program;
    CStepOp* pRadians = program.Add(new CStepOp(kRadians));
    pRadians->m_cSetAngleUnit = 'R';
    pRadians->SetParentObject(&m_executor);
    CStepOp* pSine = program.Add(new CStepOp(kOpSin, 1), {kPi / 2});
    long pc = 0;
    EXPECT_EQ(program.Run(Optimized(), pc), 0);
    EXPECT_TRUE(Close(RealOf(pSine->m_pResult), 1.0)) << RealOf(pSine->m_pResult);
    EXPECT_EQ(m_executor.m_cAngleUnit, 'R');
}

// ---------------------------------------------------------------------------
// Stopping rules of the three resolvers

struct SStopCase
{
    const char* szName;
    int iResolver;  // 0 baseline, 1 optimised, 2 complex
    long lCode;     // code of the middle of three steps
    long lExpected; // code of the run
    long lEndPc;    // where the run stopped
    int iLastSteps; // steps the third operator made
};

TEST_F(ResolverTest, StoppingRules)
{
    const SStopCase kCases[] = {
        {"real stops at any code", 0, 5, 5, 2, 0},
        {"optimised stops at any code", 1, 5, 5, 2, 0},
        {"complex goes on below 1000", 2, 5, 0, 3, 1},
        {"complex counts 200 as 0", 2, kNeedComplexMode, 0, 3, 1},
        {"complex goes on after a negative code", 2, -4, 0, 3, 1},
        {"complex stops above 999", 2, kErrDivisionByZero, kErrDivisionByZero, 2, 0},
        {"complex stops at 1000", 2, kNormalExit, kNormalExit, 2, 0},
    };
    for (const SStopCase& c : kCases)
    {
        SCOPED_TRACE(c.szName);
        CProgram program;
        program.Add(new CStepOp(kAdd));
        CStepOp* pMiddle = program.Add(new CStepOp(kAdd));
        pMiddle->m_lRealCode = pMiddle->m_lComplexCode = c.lCode;
        CStepOp* pLast = program.Add(new CStepOp(kAdd));
        CYXResolver* pResolvers[] = {Baseline(), Optimized(), Complex()};
        long pc = 0;
        EXPECT_EQ(program.Run(pResolvers[c.iResolver], pc), c.lExpected);
        EXPECT_EQ(pc, c.lEndPc);
        EXPECT_EQ(pLast->m_iRealSteps + pLast->m_iComplexSteps, c.iLastSteps);
    }
}

// A low code stays the run's code only until the next step replaces it.
TEST_F(ResolverTest, ComplexRunEndsWithTheLastStepsCode)
{
    CProgram program;
    program.Add(new CStepOp(kAdd));
    program.Add(new CStepOp(kAdd))->m_lComplexCode = 7;
    long pc = 0;
    EXPECT_EQ(program.Run(Complex(), pc), 7);
}

// A step that stays put ends the run with its own code; a 200 from such a
// step is no success (it did not run), unlike a 200 from a step that moved on.
TEST_F(ResolverTest, ComplexRunEndsWhenAStepDoesNotMove)
{
    for (long lStallCode : {0L, 7L, static_cast<long>(kNeedComplexMode)})
    {
        SCOPED_TRACE(lStallCode);
        CProgram program;
        CStepOp* pStall = program.Add(new CStepOp(kStall));
        pStall->m_bComplexAdvances = false;
        pStall->m_lComplexCode = lStallCode;
        CStepOp* pAfter = program.Add(new CStepOp(kAdd));
        long pc = 0;
        EXPECT_EQ(program.Run(Complex(), pc), lStallCode);
        EXPECT_EQ(pc, 0);
        EXPECT_EQ(pAfter->m_iComplexSteps, 0);
    }
}

// Through the expression, such a run fails instead of yielding an unwritten result.
TEST_F(ResolverTest, ComplexStepThatCannotRunFailsTheExpression)
{
    m_executor.SetAllowComplexResults(true);
    auto pExpr = Build("!9102.0;");
    StepAt(*pExpr, 0)->m_bComplexAdvances = false;
    StepAt(*pExpr, 0)->m_lComplexCode = kNeedComplexMode;
    EXPECT_EQ(pExpr->Resolve(), kErrInvocationFailed);
    EXPECT_TRUE(pExpr->m_bComplex);
    EXPECT_EQ(pExpr->Resolve(), kErrInvocationFailed);
}

TEST_F(ResolverTest, ARunStartingAtOrPastTheEndDoesNothing)
{
    CProgram program;
    CStepOp* pOp = program.Add(new CStepOp(kAdd));
    for (CYXResolver* pResolver : {Baseline(), Optimized(), Complex()})
    {
        long pc = 1;
        EXPECT_EQ(program.Run(pResolver, pc), 0);
        pc = -3;
        EXPECT_EQ(program.Run(pResolver, pc), 0);
    }
    EXPECT_EQ(pOp->m_iRealSteps + pOp->m_iComplexSteps, 0);
}

// ---------------------------------------------------------------------------
// CYXExpression::Resolve

// The step that asked for complex arithmetic runs again with its complex step;
// the steps before it are not run again, and later runs start complex.
TEST_F(ResolverTest, SwitchToComplexContinuesAtTheSameOperatorAndStays)
{
    m_executor.SetAllowComplexResults(true);
    auto pExpr = Build("#d1#d2!9101.2;!9102.0;#d3#d4!9101.2;");
    EXPECT_EQ(pExpr->Resolve(), 0);
    EXPECT_TRUE(pExpr->m_bComplex);
    EXPECT_TRUE(pExpr->m_pResolver->HasClassTag(kTagCYXComplexBaselineResolver));
    const int kExpected[][2] = {{1, 0}, {1, 1}, {0, 1}};  // real, complex steps per operator
    for (long i = 0; i < 3; i++)
    {
        EXPECT_EQ(StepAt(*pExpr, i)->m_iRealSteps, kExpected[i][0]) << i;
        EXPECT_EQ(StepAt(*pExpr, i)->m_iComplexSteps, kExpected[i][1]) << i;
    }
    EXPECT_EQ(pExpr->Resolve(), 0);
    EXPECT_EQ(StepAt(*pExpr, 1)->m_iRealSteps, 1);
    EXPECT_EQ(StepAt(*pExpr, 1)->m_iComplexSteps, 2);
    CYXDatum* pResult = nullptr;
    ASSERT_TRUE(pExpr->GetResult(&pResult));
    EXPECT_EQ(RealOf(pResult), 7);
}

struct SComplexPolicyCase
{
    bool bAllow;
    bool bForceAfterBuild;
    long lExpected;
    bool bComplexAfter;
};

// Forcing complex results clears Allow, yet permits the switch.
TEST_F(ResolverTest, SwitchNeedsComplexResultsPermitted)
{
    const SComplexPolicyCase kCases[] = {
        {false, false, kErrResultIsComplex, false},
        {true, false, 0, true},
        {false, true, 0, true},
    };
    for (const SComplexPolicyCase& c : kCases)
    {
        m_executor.SetAllowComplexResults(c.bAllow);
        auto pExpr = Build("!9102.0;");
        if (c.bForceAfterBuild)
            m_executor.SetForceComplexResults(true);
        EXPECT_EQ(pExpr->Resolve(), c.lExpected);
        EXPECT_EQ(pExpr->m_bComplex, c.bComplexAfter);
        m_executor.SetAllowComplexResults(false);
    }
}

TEST_F(ResolverTest, ExpressionBuiltWhileForcedRunsComplexFromTheStart)
{
    m_executor.SetForceComplexResults(true);
    auto pExpr = Build("#d1#d2!9101.2;");
    EXPECT_TRUE(pExpr->m_bComplex);
    EXPECT_EQ(pExpr->Resolve(), 0);
    EXPECT_EQ(StepAt(*pExpr, 0)->m_iRealSteps, 0);
    EXPECT_EQ(StepAt(*pExpr, 0)->m_iComplexSteps, 1);
}

struct SResultCase
{
    const char* szPostfix;
    bool bForceComplex;
    long lCode;
    long lExitIndex;
    bool bHasResult;
    double dResult;
};

// Which datum a run yields: the exiting operator's, the lone operand of the
// last statement, the last operator's, or the last operand entry.
TEST_F(ResolverTest, RunOutcomeAndResult)
{
    const SResultCase kCases[] = {
        {"#d5!9103.1;#d9;", false, 0, 0, true, 5},                 // return 5: its operand
        {"#d1#d2!9101.2;#d5!9103.1;", false, 0, 1, true, 5},
        {"!9104.0;#d9;", false, 0, 0, false, 0},                   // exit: no result
        {"#d1#d2!9101.2;#d1000!9105.1;", false, 0, 2, false, 0},   // exit index past the end
        {"#d5!9105.1;#d1#d2!9101.2;", false, 5, -1, true, 0},      // seterror 5 stops a real run
        {"#d5!9105.1;#d1#d2!9101.2;", true, 0, -1, true, 3},       // ... but not a complex one
        {"#d1#d2!9101.2;#d5!9105.1;", true, 5, -1, false, 0},      // which ends with the last code
        {"#d7;", false, 0, -1, true, 7},                           // a single literal
        {"#d1#d2!9101.2;#d5;", false, 0, -1, true, 5},             // a lone last operand
        {"#d5;#d1#d2!9101.2;", false, 0, -1, true, 3},
        {"#d1#d2!9101.2;#d5;;", false, 0, -1, true, 5},            // an empty last statement counts not
        {"", false, 0, -1, false, 0},
    };
    for (const SResultCase& c : kCases)
    {
        SCOPED_TRACE(c.szPostfix);
        m_executor.SetForceComplexResults(c.bForceComplex);
        auto pExpr = Build(c.szPostfix);
        EXPECT_EQ(pExpr->Resolve(), c.lCode);
        EXPECT_EQ(pExpr->m_lExitIndex, c.lExitIndex);
        CYXDatum* pResult = nullptr;
        EXPECT_EQ(pExpr->GetResult(&pResult), c.bHasResult);
        if (c.bHasResult && pResult != nullptr)
        {
            EXPECT_EQ(RealOf(pResult), c.dResult);
        }
        EXPECT_EQ(pExpr->Evaluate(), c.lCode == 0 ? c.dResult : 0.0);
        m_executor.SetForceComplexResults(false);
    }
}

TEST_F(ResolverTest, ResolveHandsOutTheResultOnlyOnSuccess)
{
    auto pGood = Build("#d1#d2!9101.2;");
    CYXDatum* pResult = nullptr;
    EXPECT_EQ(pGood->Resolve(&pResult), 0);
    EXPECT_EQ(pResult, pGood->GetOperatorByIndex(0)->m_pResult);
    auto pBad = Build("#d4!9105.1;");
    pResult = pGood->GetOperandByIndex(0);
    EXPECT_EQ(pBad->Resolve(&pResult), 4);
    EXPECT_EQ(pResult, nullptr);
}

// A failed build is never run: its error comes back instead.
TEST_F(ResolverTest, FailedBuildIsNotRun)
{
    CYXExpression expression;
    expression.SetOperatorFactory(&m_factory);
    expression.SetParentObject(&m_executor);
    expression.SetParsedExpression("#d1!9101.1!7777.0;", false);
    ASSERT_EQ(expression.m_lErrorState, kErrUnimplemented);
    EXPECT_EQ(expression.Resolve(), kErrUnimplemented);
    EXPECT_EQ(static_cast<CStepOp*>(expression.GetOperatorByIndex(0))->m_iRealSteps, 0);
}
} // namespace
