#pragma once
// The surroundings of a battle core under test: a fresh folder to run in, a real-time clock the
// test moves by hand, the constant table, the game shell with its logger, and the core itself,
// all reachable through their globals.

#include "system/core/Core.h"
#include "system/core/GameShell.h"
#include "platform/win32/Time.h"
#include "system/foundation/constants/ConstArray.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>

// The constant table, the game shell and the core, made in that order and reachable through
// their globals; DestroyCoreGlobals takes them down in the opposite order.
inline void CreateCoreGlobals(std::unique_ptr<CConstArray>& pConstants, std::unique_ptr<CGameShell>& pShell,
                              std::unique_ptr<CCore>& pCore)
{
    pConstants = std::make_unique<CConstArray>();
    gpConstArray = pConstants.get();
    pShell = std::make_unique<CGameShell>();
    gpGameShell = pShell.get();
    pCore = std::make_unique<CCore>();
    gpCore = pCore.get();
}

inline void DestroyCoreGlobals(std::unique_ptr<CConstArray>& pConstants, std::unique_ptr<CGameShell>& pShell,
                               std::unique_ptr<CCore>& pCore)
{
    pCore.reset();
    gpCore = nullptr;
    pShell.reset();
    gpGameShell = nullptr;
    pConstants.reset();
    gpConstArray = nullptr;
}

class CCoreFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pDir = std::make_unique<CTempDir>();
        CreateCoreGlobals(m_pConstants, m_pShell, m_pCore);
    }

    void TearDown() override
    {
        DestroyCoreGlobals(m_pConstants, m_pShell, m_pCore);
        m_pDir.reset();
    }

    CCore& Core() { return *m_pCore; }
    CGameShell& Shell() { return *m_pShell; }

    CManualClock m_realClock;
    CSystemClockScope m_realClockScope{m_realClock};
    std::unique_ptr<CTempDir> m_pDir;
    std::unique_ptr<CConstArray> m_pConstants;
    std::unique_ptr<CGameShell> m_pShell;
    std::unique_ptr<CCore> m_pCore;
};
