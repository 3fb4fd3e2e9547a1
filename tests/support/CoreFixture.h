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

class CCoreFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pDir = std::make_unique<CTempDir>();
        m_pConstants = std::make_unique<CConstArray>();
        gpConstArray = m_pConstants.get();
        m_pShell = std::make_unique<CGameShell>();
        gpGameShell = m_pShell.get();
        m_pCore = std::make_unique<CCore>();
        gpCore = m_pCore.get();
    }

    void TearDown() override
    {
        m_pCore.reset();
        gpCore = nullptr;
        m_pShell.reset();
        gpGameShell = nullptr;
        m_pConstants.reset();
        gpConstArray = nullptr;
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
