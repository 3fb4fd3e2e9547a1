#include "tests/support/NetFixtures.h"
#include "tests/network/NetEvents.h"
#include "tests/network/NetSide.h"

#include "engine/render/MenuRenderCore.h"
#include "platform/win32/Time.h"
#include "system/core/network/NetHost.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"
#include "system/scripting/ScriptingUtil.h"
#include "tests/support/ArmyStepAI.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestAISereg.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <limits>

namespace
{
constexpr int FRAME_MS = 50;
constexpr int BATTLE_FRAMES = 120;

using ClientLobby = CNetEventLog<2>;

// The host's lobby: every join request is accepted, and the host takes its role.
void AcceptEveryJoin(const CString&, int, const BYTE*)
{
    gpGameShell->GetNetHost()->AcceptJoin();
    gpGameShell->SetNetworkRole(NR_HOST);
}

void NetLockstepOpenHost(CNetSide& host)
{
    host.As([&] {
        host.Shell().CreateNetPeers(true);
        host.Peer()->SetName("Hostess");
        host.Peer()->RegisterEventCallback(NE_JOINREQUEST, &AcceptEveryJoin);
    });
}

class NetLockstep : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("VARANDELS_DISCOVERY_ADDRESS", "127.0.0.1", 1);
        m_pDir = std::make_unique<CTempDir>();
        m_pLogAll = std::make_unique<CLogAllScope>();
        m_pConstants = std::make_unique<CConstArray>();
        gpConstArray = m_pConstants.get();
        ClientLobby::Events().clear();
        // Each side's system replay records the orders it carries out.
        gReplayFlags = REPLAY_RECORD_SYSTEM;
    }

    void TearDown() override
    {
        gReplayFlags = 0;
        m_pClient.reset();
        m_pHost.reset();
        gpConstArray = nullptr;
        m_pConstants.reset();
        m_pLogAll.reset();
        m_pDir.reset();
    }

    static void OpenHost(CNetSide& host) { NetLockstepOpenHost(host); }

    // The client's lobby: the search, the pick of the host found, the join.
    static bool JoinHost(CNetSide& client, const std::function<void()>& pollOthers)
    {
        client.As([&] {
            client.Shell().CreateNetPeers(false);
            client.Peer()->SetName("Guest");
            ClientLobby::RegisterAll(*client.Peer(), {NE_CONNECTIONLOST});
            client.Peer()->SearchLocalHosts();
        });
        int nPolls = 0;
        auto poll = [&] {
            pollOthers();
            client.As([&] {
                // The lobby searches on a period; a host that starts later is found then.
                if (++nPolls % 200 == 0 && ClientLobby::Count(NE_HOSTFOUND) == 0)
                    client.Peer()->SearchLocalHosts();
                client.Receive();
            });
        };
        if (!PollUntil(poll, [] { return ClientLobby::Count(NE_HOSTFOUND) > 0; }))
            return false;
        client.As([&] {
            client.Shell().SetHostAddress(ClientLobby::Events().front().sSender.c_str());
            client.Peer()->Connect(client.Shell().GetHostAddress());
        });
        if (!PollUntil(poll, [] { return ClientLobby::Count(NE_JOINACCEPTED) > 0; }))
            return false;
        client.As([&] { client.Shell().SetNetworkRole(NR_CLIENT); });
        return true;
    }

    void Connect()
    {
        m_pHost = std::make_unique<CNetSide>(true, 11);
        m_pClient = std::make_unique<CNetSide>(false, 22);
        OpenHost(*m_pHost);
        ASSERT_TRUE(JoinHost(*m_pClient, [this] { HostStep(false); }));
    }

    // The battle starts on both sides from the host's generator; what went before is forgotten.
    void StartBattle()
    {
        m_pHost->SetUpBattle();
        m_pClient->SetUpBattle();
        m_pHost->EnterBattle();
        m_pClient->EnterBattle();
        ASSERT_TRUE(PollUntil([this] { HostStep(true); ClientStep(); },
                              [this] { return m_pClient->Core().GetGameState() == CCore::GS_RUNNING; }));
        EXPECT_EQ(m_pHost->Core().GetGameState(), CCore::GS_RUNNING);
        EXPECT_EQ(m_pClient->Core().GetFrameCounter(), 0u);
    }

    void HostStep(bool bFrame, bool bOrder = false) { m_pHost->Step(bFrame, bOrder, FRAME_MS); }
    void ClientStep(bool bOrder = false) { m_pClient->Step(true, bOrder); }

    // The host plays its frames, both sides order now and then, and the client catches up.
    void PlayFrames(int nFrames)
    {
        for (int i = 0; i < nFrames; ++i)
        {
            HostStep(true, i % 7 == 3);
            ClientStep(i % 11 == 5);
        }
        ASSERT_TRUE(PollUntil([this] { HostStep(false); ClientStep(); }, [this] {
            return m_pClient->Core().GetFrameCounter() == m_pHost->Core().GetFrameCounter();
        }));
    }

    // How often the text stands in the log: both sides write the one log of the process.
    static int Occurrences(const std::string& sLog, const std::string& sText)
    {
        int n = 0;
        for (size_t nAt = sLog.find(sText); nAt != std::string::npos; nAt = sLog.find(sText, nAt + 1))
            ++n;
        return n;
    }

    static int CountOf(const std::vector<std::string>& aCalls, const std::string& sText)
    {
        int n = 0;
        for (const std::string& s : aCalls)
            n += s.find(sText) != std::string::npos;
        return n;
    }

    std::string Log()
    {
        if (m_pHost)
            m_pHost->Shell().GetLogger()->Flush();
        if (m_pClient)
            m_pClient->Shell().GetLogger()->Flush();
        return ReadSystemLog();
    }

    CManualClock m_realClock;
    CSystemClockScope m_realClockScope{m_realClock};
    std::unique_ptr<CTempDir> m_pDir;
    std::unique_ptr<CLogAllScope> m_pLogAll;
    std::unique_ptr<CConstArray> m_pConstants;
    std::unique_ptr<CNetSide> m_pHost;
    std::unique_ptr<CNetSide> m_pClient;
};

TEST_F(NetLockstep, BothSidesRunTheSameBattleFrameByFrame)
{
    Connect();
    EXPECT_EQ(m_pClient->Client()->GetState(), CNetClient::STATE_JOINED);
    EXPECT_EQ(m_pHost->Shell().GetNetworkRole(), NR_HOST);
    StartBattle();
    EXPECT_EQ(m_pHost->RandomState(), m_pClient->RandomState());
    PlayFrames(BATTLE_FRAMES);

    EXPECT_EQ(m_pHost->Core().GetFrameCounter(), static_cast<unsigned>(BATTLE_FRAMES));
    EXPECT_EQ(m_pHost->ExecutedOrders(), m_pClient->ExecutedOrders());
    EXPECT_EQ(m_pHost->RandomState(), m_pClient->RandomState());
    EXPECT_EQ(m_pHost->StateHash(), m_pClient->StateHash());
    // Both players' orders crossed: the comparison has substance. The computer's orders are
    // made again on each side and kept out of the record; the equal state hashes show that
    // both sides ran them alike.
    for (const char* pszWho : {"P0 ", "P1 "})
        EXPECT_GT(CountOf(m_pHost->ExecutedOrders(), pszWho), 3) << pszWho;
    EXPECT_EQ(CountOf(m_pHost->ExecutedOrders(), "P2 "), 0);
    EXPECT_NE(Log().find("Uj parancs fogadva."), std::string::npos);
}

// Each side's own order for a frame is in its queue before the other side's arrives, so the
// two queues hold one frame's orders in opposite orders: both sides still run them alike.
TEST_F(NetLockstep, OneFramesOrdersRunInOneOrderOnBothSides)
{
    Connect();
    StartBattle();
    PlayFrames(3);
    auto order = [](CNetSide& side, int nPlayer) {
        CCommandItem item;
        item.pPlayer = side.Core().GetPlayer(nPlayer);
        item.pSourceForm = item.pPlayer->GetForm(1);
        item.cmdType = CT_FORMSTOP;
        return item;
    };
    // Both players order in the same frame; each side hears of the other's order only later.
    m_pHost->As([&] { m_pHost->Core().AddCommand(order(*m_pHost, 0), __FILE__, __LINE__); });
    m_pClient->As([&] { m_pClient->Core().AddCommand(order(*m_pClient, 1), __FILE__, __LINE__); });
    // No other orders of the two players meanwhile.
    for (int i = 0; i < 20; ++i)
    {
        HostStep(true);
        ClientStep();
    }
    ASSERT_TRUE(PollUntil([this] { HostStep(false); ClientStep(); }, [this] {
        return m_pClient->Core().GetFrameCounter() == m_pHost->Core().GetFrameCounter();
    }));
    auto stops = [](const std::vector<std::string>& aOrders) {
        std::vector<std::string> aStops;
        for (const std::string& s : aOrders)
            if ((s.rfind("P0 CT_FORMSTOP", 0) == 0 || s.rfind("P1 CT_FORMSTOP", 0) == 0))
                aStops.push_back(s);
        return aStops;
    };
    const std::vector<std::string> aHostStops = stops(m_pHost->ExecutedOrders());
    ASSERT_EQ(aHostStops.size(), 2u);
    EXPECT_EQ(aHostStops[0].rfind("P0 ", 0), 0u) << aHostStops[0];
    // One frame's orders: both at the same game time.
    EXPECT_EQ(aHostStops[0].substr(aHostStops[0].rfind(' ')), aHostStops[1].substr(aHostStops[1].rfind(' ')));
    EXPECT_EQ(aHostStops, stops(m_pClient->ExecutedOrders()));
    EXPECT_EQ(m_pHost->ExecutedOrders(), m_pClient->ExecutedOrders());
    EXPECT_EQ(m_pHost->StateHash(), m_pClient->StateHash());
}

// The lobby of the multiplayer screens: the client joins, the host admits it with its heroes
// and name, both become ready in turn, and the battle starts on both sides from the random
// state of the client, which was ready first.
TEST_F(NetLockstep, TheLobbyStartsBothSidesFromTheStateOfTheSideReadyFirst)
{
    m_pHost = std::make_unique<CNetSide>(true, 11);
    m_pClient = std::make_unique<CNetSide>(false, 22);
    std::unique_ptr<CMenuRenderCore> pHostMenu;
    std::unique_ptr<CMenuRenderCore> pClientMenu;
    m_pHost->As([&] {
        pHostMenu = std::make_unique<CMenuRenderCore>();
        EXPECT_TRUE(pHostMenu->HostGame("Hostess"));
    });
    m_pClient->As([&] {
        pClientMenu = std::make_unique<CMenuRenderCore>();
        EXPECT_TRUE(pClientMenu->JoinGame("127.0.0.1", "Guest"));
    });
    const int nClientRandom = m_pClient->RandomState();
    ASSERT_NE(m_pHost->RandomState(), nClientRandom);
    auto poll = [&](CNetSide& side, CMenuRenderCore& menu) {
        side.As([&] {
            menu.MakeCurrent();
            menu.Poll();
        });
    };
    ASSERT_TRUE(PollUntil([&] { poll(*m_pHost, *pHostMenu); poll(*m_pClient, *pClientMenu); }, [&] {
        return pHostMenu->GetState() == CMenuRenderCore::LS_STARTED &&
               pClientMenu->GetState() == CMenuRenderCore::LS_STARTED;
    }));
    EXPECT_EQ(m_pHost->Shell().GetNetworkRole(), NR_HOST);
    EXPECT_EQ(m_pClient->Shell().GetNetworkRole(), NR_CLIENT);
    EXPECT_EQ(m_pHost->Shell().GetClientPlayerName(), CString("Guest"));
    EXPECT_EQ(m_pClient->Shell().GetHostPlayerName(), CString("Hostess"));
    EXPECT_EQ(pClientMenu->GetSelectedMap(), 0);
    EXPECT_TRUE(pHostMenu->IsPeerReady() && pClientMenu->IsPeerReady());
    for (CNetSide* pSide : {m_pHost.get(), m_pClient.get()})
    {
        EXPECT_EQ(pSide->Shell().GetMode(), GSM_BATTLE);
        EXPECT_EQ(pSide->RandomState(), nClientRandom);
        // No reconnection into a running lobby: a lost connection is given up at once.
        EXPECT_EQ(pSide->Shell().GetReconnectsLeft(), 0);
    }
    m_pHost->As([&] { pHostMenu.reset(); });
    m_pClient->As([&] { pClientMenu.reset(); });
}

// A client that joins a host which does not answer gives the lobby up once its retries are out.
TEST_F(NetLockstep, AJoinWithoutAHostIsLost)
{
    m_pClient = std::make_unique<CNetSide>(false, 22);
    std::unique_ptr<CMenuRenderCore> pMenu;
    m_pClient->As([&] {
        gpConstArray->SetIntByIndex(NET_RECONNECT_COUNT_MAX, 0);
        pMenu = std::make_unique<CMenuRenderCore>();
        EXPECT_TRUE(pMenu->JoinGame("127.0.0.1", "Guest"));
    });
    ASSERT_TRUE(PollUntil([&] { m_pClient->As([&] { pMenu->Poll(); }); },
                          [&] { return pMenu->GetState() == CMenuRenderCore::LS_LOST; }, 20000));
    EXPECT_EQ(m_pClient->Shell().GetNetPeer(), nullptr);
    m_pClient->As([&] { pMenu.reset(); });
}

TEST_F(NetLockstep, ALoadHandshakeStartsBothSidesTogether)
{
    Connect();
    m_pHost->SetUpBattle();
    m_pClient->SetUpBattle();
    m_pHost->As([&] { m_pHost->Core().SetGameStateDirect(CCore::GS_HOST_WAITS_READYTOLOAD); });
    m_pClient->As([&] {
        CNPReadyToLoad().Send();
        m_pClient->Core().SetGameStateDirect(CCore::GS_CLIENT_WAITS_STARTLOAD);
    });
    // Each side switches to battle in the frame after the start of loading and waits for the
    // battle start, which the host's message then gives both with the host's random state.
    ASSERT_TRUE(PollUntil([this] { HostStep(true); ClientStep(); },
                          [this] { return m_pClient->Core().GetGameState() == CCore::GS_RUNNING; }));
    EXPECT_EQ(m_pHost->Core().GetGameState(), CCore::GS_RUNNING);
    EXPECT_FALSE(m_pHost->Core().IsBattleStartPending());
    EXPECT_FALSE(m_pClient->Core().IsBattleStartPending());
    EXPECT_EQ(m_pHost->RandomState(), m_pClient->RandomState());
    const std::string sLog = Log();
    EXPECT_NE(sLog.find("OnStartLoad"), std::string::npos);
    EXPECT_NE(sLog.find("OnStartBattle"), std::string::npos);
}

TEST_F(NetLockstep, ASecondBattleWaitsForItsClientAgain)
{
    Connect();
    StartBattle();
    PlayFrames(20);
    // The next battle of the run: the host may not start before the client says it is ready.
    m_pHost->SetUpBattle();
    m_pClient->SetUpBattle();
    m_pHost->EnterBattle();
    for (int i = 0; i < 10; ++i)
        HostStep(true);
    EXPECT_EQ(m_pHost->Core().GetGameState(), CCore::GS_HOST_WAITS_READYTOBATTLE);
    m_pClient->EnterBattle();
    ASSERT_TRUE(PollUntil([this] { HostStep(true); ClientStep(); },
                          [this] { return m_pClient->Core().GetGameState() == CCore::GS_RUNNING; }));
    EXPECT_EQ(m_pHost->Core().GetGameState(), CCore::GS_RUNNING);
}

TEST_F(NetLockstep, ASilentHostTimesOutAndTheClientRetries)
{
    Connect();
    StartBattle();
    PlayFrames(5);
    // The host stops sending; the client waits while less than 3000 ms pass.
    m_realClock.AdvanceMilliseconds(2999);
    ClientStep();
    EXPECT_EQ(m_pClient->Client()->GetState(), CNetClient::STATE_JOINED);
    m_realClock.AdvanceMilliseconds(1);
    ClientStep();
    // The lost connection made the client connect again to the host it knew.
    EXPECT_EQ(m_pClient->Client()->GetState(), CNetClient::STATE_CONNECTING);
    EXPECT_EQ(m_pClient->Shell().GetReconnectsLeft(), 4);
    EXPECT_EQ(m_pClient->Shell().GetNetworkRole(), NR_CLIENT);
    // The host heard of it and gave up at once, as a host always does.
    ASSERT_TRUE(PollUntil([this] { HostStep(false); }, [this] { return m_pHost->Peer() == nullptr; }));
    EXPECT_EQ(m_pHost->Shell().GetNetworkRole(), NR_NOROLE);
    EXPECT_EQ(m_pHost->Shell().GetMode(), GSM_MENUWITHSETUP);
    EXPECT_TRUE(m_pHost->Shell().IsConnectionLost());
    EXPECT_EQ(m_pHost->Core().GetGameState(), CCore::GS_QUIT);
}

TEST_F(NetLockstep, TheClientGivesUpAfterItsRetries)
{
    m_pClient = std::make_unique<CNetSide>(false, 22);
    m_pClient->As([&] {
        CGameShell& shell = m_pClient->Shell();
        shell.SetHostAddress("127.0.0.1");
        shell.SetNetworkRole(NR_CLIENT);
        shell.CreateNetPeers(false);
        // Each loss, however it came, uses up one retry until none is left.
        for (int nRetry = 5; nRetry > 0; --nRetry)
        {
            shell.GetNetClient()->FireEvent(NE_CONNECTIONLOST, CString(), 0, nullptr);
            ASSERT_NE(shell.GetNetClient(), nullptr);
            EXPECT_EQ(m_pClient->Client()->GetState(), CNetClient::STATE_CONNECTING);
            EXPECT_EQ(shell.GetReconnectsLeft(), nRetry - 1);
        }
        shell.GetNetClient()->FireEvent(NE_CONNECTIONLOST, CString(), 0, nullptr);
        EXPECT_EQ(shell.GetNetPeer(), nullptr);
        EXPECT_EQ(shell.GetReconnectsLeft(), 5);
        EXPECT_TRUE(shell.GetHostAddress().IsEmpty());
        EXPECT_EQ(shell.GetNetworkRole(), NR_NOROLE);
        EXPECT_EQ(shell.GetMode(), GSM_MENUWITHSETUP);
    });
}

// An order of the client's own first form for a later frame, changed by edit before it goes.
void SendOwnOrder(CNetSide& client, const std::function<void(CCommandItem&)>& edit, int nFrame = 1000)
{
    CNPSendCommand packet;
    CCommandItem item;
    item.pPlayer = client.Core().GetPlayer(1);
    item.pSourceForm = client.Core().GetPlayer(1)->GetForm(0);
    item.cmdType = CT_FORMMOVE;
    edit(item);
    packet.SetItem(item);
    packet.SetFrame(nFrame);
    packet.Send();
}

TEST_F(NetLockstep, LateOrForgedOrdersCloseTheConnection)
{
    struct SCase
    {
        const char* pszName;
        const char* pszLogged;
        std::function<void(CNetSide&)> send;
    };
    const SCase aCases[] = {
        {"late", "Tul keson erkezett csomag.",
         [](CNetSide& client) {
             SendOwnOrder(
                 client,
                 [](CCommandItem& item) {
                     item.pSourceForm = nullptr;
                     item.cmdType = CT_FORMSTOP;
                 },
                 2); // the host has passed it
         }},
        {"another side's player", "it orders another side's player",
         [](CNetSide& client) {
             SendOwnOrder(client, [&client](CCommandItem& item) {
                 item.pPlayer = client.Core().GetPlayer(0);
                 item.pSourceForm = client.Core().GetPlayer(0)->GetForm(1);
                 item.cmdType = CT_FORMSTOP;
             });
         }},
        {"another side's form", "its form is not its player's",
         [](CNetSide& client) {
             SendOwnOrder(client, [&client](CCommandItem& item) {
                 item.pSourceForm = client.Core().GetPlayer(2)->GetForm(0);
                 item.cmdType = CT_FORMSTOP;
             });
         }},
        {"unknown command type", "its command type is unknown",
         [](CNetSide& client) { SendOwnOrder(client, [](CCommandItem& item) { item.cmdType = CT_COUNT; }); }},
        {"place far off the net", "its place or direction is far off the battle",
         [](CNetSide& client) {
             SendOwnOrder(client, [](CCommandItem& item) { item.posOrient.m_vPosition = VECTOR(3e8f, 0.0f, 0.0f); });
         }},
        {"place beyond any battle", "Network packet 21 from 127.0.0.1",
         [](CNetSide& client) {
             SendOwnOrder(client, [](CCommandItem& item) { item.posOrient.m_vPosition = VECTOR(3e37f, 0.0f, 0.0f); });
         }},
        {"place that is no number", "refused: its place, speed or direction is no finite number within a battle's range",
         [](CNetSide& client) {
             SendOwnOrder(client, [](CCommandItem& item) {
                 item.posOrient.m_vPosition.y = std::numeric_limits<float>::quiet_NaN();
             });
         }},
        {"infinite speed", "refused: its place, speed or direction is no finite number within a battle's range",
         [](CNetSide& client) {
             SendOwnOrder(client, [](CCommandItem& item) { item.flSpeed = std::numeric_limits<float>::infinity(); });
         }},
        {"speed out of range", "its speed is out of range",
         [](CNetSide& client) { SendOwnOrder(client, [](CCommandItem& item) { item.flSpeed = 1e8f; }); }},
        {"form index past the host's", "Network packet 21 from 127.0.0.1",
         [](CNetSide& client) {
             // Only the client's player has a fourth form: its index is out of the host's range.
             CPlayer* pPlayer = client.Core().GetPlayer(1);
             pPlayer->CreateForm();
             CNPSendCommand packet;
             CCommandItem item;
             item.pPlayer = pPlayer;
             item.pSourceForm = pPlayer->GetForm(3);
             item.cmdType = CT_FORMSTOP;
             packet.SetItem(item);
             packet.SetFrame(1000);
             packet.Send();
         }},
    };
    // The host's battle stands on a net: places far off it are refused.
    C_Halo net;
    MakeRegularNet(net, 21, 21, 100.0f);
    for (const SCase& c : aCases)
    {
        Connect();
        StartBattle();
        PlayFrames(5);
        m_pHost->As([&] { m_pHost->Core().SetBattleNet(&net); });
        const size_t nQueued = static_cast<size_t>(m_pHost->Core().GetCommandQueue().GetCount());
        m_pClient->As([&] { c.send(*m_pClient); });
        ASSERT_TRUE(PollUntil([this] { HostStep(false); }, [this] { return m_pHost->Peer() == nullptr; })) << c.pszName;
        EXPECT_EQ(static_cast<size_t>(m_pHost->Core().GetCommandQueue().GetCount()), nQueued) << c.pszName;
        EXPECT_NE(Log().find(c.pszLogged), std::string::npos) << c.pszName;
        m_pHost->As([&] { m_pHost->Core().SetBattleNet(nullptr); });
        m_pClient.reset();
        m_pHost.reset();
    }
}

// The host's frame times and frame numbers are checked by the client: a frame longer than the
// connection time-out, or a frame number going backwards, closes the connection with a line.
TEST_F(NetLockstep, HostileFrameTimesCloseTheConnection)
{
    const struct
    {
        const char* pszName;
        unsigned int nFrameTime;
        bool bBackwards;
        const char* pszLogged;
    } aCases[] = {
        {"49 days", 0xFFFFFFFFu, false, "a frame time longer than the connection time-out"},
        {"backwards", FRAME_MS, true, "a frame number going backwards"},
    };
    for (const auto& c : aCases)
    {
        Connect();
        StartBattle();
        PlayFrames(5);
        const unsigned int nFrames = m_pClient->Core().GetFrameCounter();
        m_pHost->As([&] {
            CNPFrameTime packet;
            packet.SetFrameTime(c.nFrameTime);
            packet.SetFrame(c.bBackwards ? 1 : m_pHost->Core().GetFrameCounter());
            packet.Send();
        });
        ASSERT_TRUE(PollUntil([this] { ClientStep(); }, [this] { return m_pClient->Peer() == nullptr || !m_pClient->Peer()->IsConnected(); }))
            << c.pszName;
        EXPECT_EQ(m_pClient->Core().GetFrameCounter(), nFrames) << c.pszName;
        const std::string sLog = Log();
        const size_t nLine = sLog.rfind("Network frame time");
        ASSERT_NE(nLine, std::string::npos) << c.pszName;
        EXPECT_NE(sLog.find(c.pszLogged, nLine), std::string::npos) << c.pszName;
        EXPECT_NE(sLog.find("from 127.0.0.1", nLine), std::string::npos) << c.pszName;
        m_pClient.reset();
        m_pHost.reset();
    }
}

// The host in a process of its own: it plays the battle, sends its state hash back and
// stays until the client has left.
int RunHostProcess(int nHashPipe)
{
    CNetSide host(true, 11);
    NetLockstepOpenHost(host);
    auto step = [&](bool bFrame, bool bOrder) { host.Step(bFrame, bOrder, FRAME_MS); };
    if (!PollUntil([&] { step(false, false); }, [&] { return host.Shell().GetNetworkRole() == NR_HOST; }, 20000))
        return 2;
    host.SetUpBattle();
    host.EnterBattle();
    if (!PollUntil([&] { step(true, false); }, [&] { return host.Core().GetGameState() == CCore::GS_RUNNING; }, 20000))
        return 3;
    for (int i = 0; i < BATTLE_FRAMES && host.Peer(); ++i)
    {
        step(true, i % 7 == 3);
        usleep(5000);
    }
    if (host.Core().GetFrameCounter() != static_cast<unsigned>(BATTLE_FRAMES))
        return 4;
    host.As([] {});
    const std::uint64_t nHash = host.StateHash();
    if (write(nHashPipe, &nHash, sizeof(nHash)) != sizeof(nHash))
        return 5;
    PollUntil([&] { step(false, false); }, [&] { return host.Peer() == nullptr; }, 20000);
    return 0;
}

TEST_F(NetLockstep, TwoProcessesRunTheSameBattle)
{
    int anPipe[2];
    ASSERT_EQ(pipe(anPipe), 0);
    const pid_t nHost = fork();
    ASSERT_GE(nHost, 0);
    if (nHost == 0)
    {
        close(anPipe[0]);
        // The host's process ends here, past the test framework and the leak check of its
        // copy of this process.
        _exit(RunHostProcess(anPipe[1]));
    }
    close(anPipe[1]);
    m_pClient = std::make_unique<CNetSide>(false, 22);
    EXPECT_TRUE(JoinHost(*m_pClient, [] {}));
    m_pClient->SetUpBattle();
    m_pClient->EnterBattle();
    EXPECT_TRUE(PollUntil([this] { ClientStep(m_pClient->Core().GetFrameCounter() % 11 == 5); },
                          [this] { return m_pClient->Core().GetFrameCounter() >= static_cast<unsigned>(BATTLE_FRAMES); },
                          30000));
    std::uint64_t nHostHash = 0;
    const bool bRead = read(anPipe[0], &nHostHash, sizeof(nHostHash)) == sizeof(nHostHash);
    close(anPipe[0]);
    EXPECT_EQ(m_pClient->Core().GetFrameCounter(), static_cast<unsigned>(BATTLE_FRAMES));
    const std::uint64_t nClientHash = m_pClient->StateHash();
    m_pClient.reset(); // leaving lets the host's process end
    int nStatus = -1;
    ASSERT_EQ(waitpid(nHost, &nStatus, 0), nHost);
    ASSERT_TRUE(WIFEXITED(nStatus));
    EXPECT_EQ(WEXITSTATUS(nStatus), 0);
    ASSERT_TRUE(bRead);
    EXPECT_EQ(nClientHash, nHostHash);
}
} // namespace

namespace
{
// A mission script that puts a form of each player in turn on hold, through the command queue.
class CHoldingScript : public IScriptBase
{
public:
    void Serialize(CSLBuffer&) override {}
    bool Run() override
    {
        const int nPlayer = m_nSteps++ % 3;
        FormHold(gpCore->GetPlayer(nPlayer)->GetForm(1));
        return true;
    }
    int GetTypeId() const override { return SOTID_MISSION01_ALLY; }

private:
    int m_nSteps = 0;
};
} // namespace

// Both sides run their scripts in the same steps and make the same orders: none is sent, and
// each side carries out its own in the same frames.
TEST_F(NetLockstep, ScriptOrdersAreMadeOnBothSidesAndNeverSent)
{
    Connect();
    StartBattle();
    for (CNetSide* pSide : {m_pHost.get(), m_pClient.get()})
        pSide->As([&] { pSide->Core().GetScriptingModule().AddScript(new CHoldingScript()); });
    const size_t nLogBefore = Log().size();
    for (int i = 0; i < BATTLE_FRAMES; ++i)
    {
        HostStep(true);
        ClientStep();
    }
    ASSERT_TRUE(PollUntil([this] { HostStep(false); ClientStep(); }, [this] {
        return m_pClient->Core().GetFrameCounter() == m_pHost->Core().GetFrameCounter();
    }));
    const std::string sLog = Log().substr(nLogBefore);
    EXPECT_EQ(sLog.find("Uj parancs elkuldve."), std::string::npos);
    EXPECT_EQ(sLog.find("Uj parancs fogadva."), std::string::npos);
    // Every player's form was put on hold several times on each side; the scripts' orders are
    // made again by every run, so neither side records them.
    EXPECT_GE(Occurrences(sLog, "CmdType: CT_FORMHOLD"), 2 * 3 * 2);
    EXPECT_EQ(Occurrences(sLog, "CmdType: CT_FORMHOLD") % 2, 0);
    EXPECT_EQ(CountOf(m_pHost->ExecutedOrders(), "CT_FORMHOLD"), 0);
    EXPECT_EQ(m_pHost->ExecutedOrders(), m_pClient->ExecutedOrders());
    EXPECT_EQ(m_pHost->StateHash(), m_pClient->StateHash());
}

// Both sides run the computer player's AI in the same steps: its armies' orders are queued at
// the core like a player's, yet none is sent, and each side carries out its own in the same
// frames.
TEST_F(NetLockstep, AIOrdersAreMadeOnBothSidesAndNeverSent)
{
    Connect();
    StartBattle();
    for (CNetSide* pSide : {m_pHost.get(), m_pClient.get()})
        pSide->As([&] {
            CPlayer* pComputer = pSide->Core().GetPlayer(2);
            auto* pAI = new CArmyStepAI(pComputer);
            pComputer->SetAI(pAI);
            auto* pArmy = pAI->AddSereg(std::make_unique<CTestAISereg>(pAI->GetNextSeregId(), pAI));
            // Each time it thinks the army takes the player's forms back and stops them all.
            pArmy->m_step = [pComputer](CTestAISereg& army) {
                if (army.GetFormCount() == 0)
                    army.AddForms(pComputer->GetForms());
                army.HaltImmediately();
            };
        });
    const size_t nLogBefore = Log().size();
    for (int i = 0; i < BATTLE_FRAMES; ++i)
    {
        HostStep(true);
        ClientStep();
    }
    ASSERT_TRUE(PollUntil([this] { HostStep(false); ClientStep(); }, [this] {
        return m_pClient->Core().GetFrameCounter() == m_pHost->Core().GetFrameCounter();
    }));
    const std::string sLog = Log().substr(nLogBefore);
    EXPECT_NE(sLog.find("called Halt immidiately command"), std::string::npos);
    EXPECT_EQ(sLog.find("Uj parancs elkuldve."), std::string::npos);
    EXPECT_EQ(sLog.find("Uj parancs fogadva."), std::string::npos);
    // Each side carried out the army's stops itself, as many on both, and recorded none.
    EXPECT_GE(Occurrences(sLog, "CmdType: CT_FORMSTOP"), 2 * 3);
    EXPECT_EQ(Occurrences(sLog, "CmdType: CT_FORMSTOP") % 2, 0);
    EXPECT_EQ(CountOf(m_pHost->ExecutedOrders(), "P2 CT_FORMSTOP"), 0);
    EXPECT_EQ(m_pHost->ExecutedOrders(), m_pClient->ExecutedOrders());
    EXPECT_EQ(m_pHost->StateHash(), m_pClient->StateHash());
}
