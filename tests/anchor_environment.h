#ifndef ANCHOR_ENVIRONMENT_H
#define ANCHOR_ENVIRONMENT_H

#include <gtest/gtest.h>

#include "YXLinkedObject.h"

// Keeps the shared data space and handle registry alive for the whole test
// program, as the host's anchor object does, so tables and regions created by
// tests always have a data space to return their chunks to.
class CAnchorEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { m_pAnchor = new CYXLinkedObject; }
    void TearDown() override
    {
        delete m_pAnchor;
        m_pAnchor = nullptr;
    }

private:
    CYXLinkedObject* m_pAnchor = nullptr;
};

inline const ::testing::Environment* const g_pAnchorEnvironment =
    ::testing::AddGlobalTestEnvironment(new CAnchorEnvironment);

#endif
