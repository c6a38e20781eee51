#ifndef OPERAND_KINDS_H
#define OPERAND_KINDS_H

// Verification of single operators over operands of chosen kinds, so the
// type rules are seen for operands no expression text can produce (a label,
// a void or a string held by pointer). One letter per operand: R real,
// Z complex, S string, B boolean, V void, U undeclared name, L label,
// P string held by pointer, I int, D date, K read-only real.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "anchor_environment.h"

#include "YXDatum.h"
#include "YXOperator.h"
#include "YXOperatorFactory.h"

class OperandKinds : public ::testing::Test
{
protected:
    CYXDatum* Kind(char cKind)
    {
        static const struct
        {
            char cKind;
            EYXDataType eType;
        } kKinds[] = {{'R', YXDT_REAL}, {'Z', YXDT_COMPLEX}, {'S', YXDT_STRING}, {'B', YXDT_BOOLEAN},
                      {'V', YXDT_VOID}, {'U', YXDT_NONE},    {'L', YXDT_LABEL},  {'P', YXDT_STRING_POINTER},
                      {'I', YXDT_INT},  {'D', YXDT_DATE},    {'K', YXDT_REAL}};
        m_datums.push_back(std::make_unique<CYXDatum>());
        CYXDatum* pDatum = m_datums.back().get();
        for (const auto& k : kKinds)
            if (k.cKind == cKind)
                pDatum->SetDatumType(k.eType);
        pDatum->SetUndeclared(cKind == 'U');
        pDatum->SetReadOnly(cKind == 'K');
        return pDatum;
    }

    // A new operator of the id with lSlots operand slots (one per kind when
    // negative), given the operands last first as the expression does.
    long Verify(long lID, const char* szKinds, long lSlots = -1)
    {
        m_operators.emplace_back(m_factory.GetOperator(lID));
        CYXOperator* pOp = m_operators.back().get();
        const long lCount = static_cast<long>(strlen(szKinds));
        pOp->CreateOperandList(lSlots < 0 ? lCount : lSlots);
        for (long i = lCount - 1; i >= 0; i--)
            pOp->AssignOperand(Kind(szKinds[i]));
        pOp->SetResultOperand(nullptr);
        return pOp->VerifyOperands();
    }

    struct SKindCase
    {
        long lID;
        const char* szKinds;
        long lExpected;
        long lSlots = -1;
    };

    void CheckKinds(std::initializer_list<SKindCase> cases)
    {
        for (const SKindCase& c : cases)
            EXPECT_EQ(Verify(c.lID, c.szKinds, c.lSlots), c.lExpected) << c.lID << " " << c.szKinds;
    }

private:
    CYXOperatorFactory m_factory;
    std::vector<std::unique_ptr<CYXDatum>> m_datums;
    std::vector<std::unique_ptr<CYXOperator>> m_operators;
};

#endif
