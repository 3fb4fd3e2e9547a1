#pragma once
// What the network tests share: the discovery ping goes to 127.0.0.1 only, a peer that keeps
// what the system sends instead of sending it, and the globals a packet reaches (constants,
// shell, core) for one test.

#include "system/core/Core.h"
#include "system/core/GameShell.h"
#include "system/core/network/NetBase.h"
#include "system/foundation/constants/ConstArray.h"
#include "tests/network/NetPorts.h"
#include "tests/support/CoreFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

// Every test of this program pings the loopback address, never the broadcast address.
inline const bool gbLoopbackDiscovery = (setenv("VARANDELS_DISCOVERY_ADDRESS", "127.0.0.1", 1), true);

class CKeepingPeer : public CNetBase
{
public:
    struct SMessage
    {
        int nPriority, nReliability, nChannel, nKind;
        std::vector<BYTE> abPayload;
    };

    void OnEvent(const CString&, int, int, const BYTE*) override {}
    bool SendMessage(int nPriority, int nReliability, int nChannel, int nKind, int nLength, const BYTE* pData) override
    {
        m_aSent.push_back({nPriority, nReliability, nChannel, nKind, std::vector<BYTE>(pData, pData + nLength)});
        return true;
    }
    void DropConnection() override { ++m_nDrops; }

    std::vector<SMessage> m_aSent;
    int m_nDrops = 0;
};

class CNetGlobalsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pDir = std::make_unique<CTempDir>();
        m_pLogAll = std::make_unique<CLogAllScope>();
        CreateCoreGlobals(m_pConstants, m_pShell, m_pCore);
        m_pCore->SetLogger(m_pShell->GetLogger());
    }

    void TearDown() override
    {
        m_pShell->SetNetHost(nullptr);
        m_pShell->SetNetClient(nullptr);
        DestroyCoreGlobals(m_pConstants, m_pShell, m_pCore);
        m_pLogAll.reset();
        m_pDir.reset();
    }

    // Everything logged so far.
    std::string Log()
    {
        m_pShell->GetLogger()->Flush();
        return ReadSystemLog();
    }

    std::unique_ptr<CTempDir> m_pDir;
    std::unique_ptr<CLogAllScope> m_pLogAll;
    std::unique_ptr<CConstArray> m_pConstants;
    std::unique_ptr<CGameShell> m_pShell;
    std::unique_ptr<CCore> m_pCore;
};
