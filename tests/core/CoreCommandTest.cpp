/*
 * Drives orders through the core in a test battle and checks where and when they come out. An
 * order enters through AddCommand, AddSimulationCommand, StopForm, _AddCommandToQueue or
 * OnSendCommandPacket, waits in a queue keyed by frame number, and is read back from the fixture's
 * list of executed orders. A recording peer takes the place of the network connection, so what the
 * core sends and when it hangs up can be compared with its own queue. The replay flags are a
 * global shared by the tests, which is why the fixture clears them before and after a run.
 */
#include "tests/support/BattleFixture.h"

#include "system/core/commands/CameraReplayItem.h"
#include "system/core/commands/CommandItem.h"
#include "system/core/commands/ReplayIO.h"
#include "system/core/commands/UIReplayItem.h"
#include "system/core/network/NetBase.h"
#include "system/core/network/NetPackets.h"
#include "system/foundation/Logger.h"
#include "system/foundation/stream/SaveLoadBuffer.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace
{
// The other side of the connection as the core sees it: every message sent, the drops, and
// how long it has been silent.
class CRecordingPeer : public CNetBase
{
public:
    struct SMessage
    {
        int nKind;
        std::vector<BYTE> abPayload;
    };

    void OnEvent(const CString&, int, int, const BYTE*) override {}
    // Copies the payload, so a test can decode it after the core's buffer is gone. It reports
    // success every time, so no test here meets a failed send.
    bool SendMessage(int, int, int, int nKind, int nLength, const BYTE* pData) override
    {
        m_aSent.push_back({nKind, std::vector<BYTE>(pData, pData + nLength)});
        return true;
    }
    void DropConnection() override { ++m_nDrops; }
    DWORD GetMsSinceLastReceive() const override { return m_nSilence; }

    // Messages of one kind in the order they were sent. A host's peer receives frame times as well
    // as orders, so the tests pick out a kind before they count.
    std::vector<SMessage> SentOfKind(int nKind) const
    {
        std::vector<SMessage> aFound;
        for (const SMessage& message : m_aSent)
            if (message.nKind == nKind)
                aFound.push_back(message);
        return aFound;
    }

    std::vector<SMessage> m_aSent;
    int m_nDrops = 0;
    // Starts as the value for a peer that was never heard from; the client test puts milliseconds
    // here to reach the silence limit.
    DWORD m_nSilence = NOTHING_RECEIVED;
};

// The execution frame a command message carries.
ULONG FrameOf(const CRecordingPeer::SMessage& message)
{
    // Decoded with the packet's own Receive, so the frame is read from the bytes that were sent
    // and not from the core's state.
    CNPSendCommand packet;
    packet.Receive(message.abPayload.data(), static_cast<int>(message.abPayload.size()));
    return packet.GetFrame();
}

class CoreCommands : public CBattleFixture
{
protected:
    void SetUp() override
    {
        CBattleFixture::SetUp();
        // Set after the base set-up and before any order, because recording and playing change
        // which orders AddCommand accepts.
        gReplayFlags = 0;
    }

    void TearDown() override
    {
        gReplayFlags = 0;
        // The shell holds bare pointers to m_peer, a member of this fixture, so they are taken
        // back before the fixture is destroyed.
        Shell().SetNetHost(nullptr);
        Shell().SetNetClient(nullptr);
        CBattleFixture::TearDown();
    }

    void BecomeHost()
    {
        // Both the role and the peer are needed: the role selects the host's behaviour, the
        // pointer gives it somewhere to send. No frame is stepped here, so the counter stays where
        // the test left it.
        Shell().SetNetworkRole(NR_HOST);
        Shell().SetNetHost(&m_peer);
    }

    void BecomeClient()
    {
        // A client steps by the frame times it is sent, so after this call RunFrames is no way to
        // move the counter; tests call QueueFrameTime first or put the role back to NR_NONE.
        Shell().SetNetworkRole(NR_CLIENT);
        Shell().SetNetClient(&m_peer);
    }

    // The player comes first and the form second, the reverse of SFormPlayerIndex. The source form
    // is taken from the same player, as IsCommandValid demands. Armies and targets stay unset.
    CCommandItem Order(int nPlayer, int nForm, ULONG nType = CT_FORMSTOP, bool bAutomatic = false)
    {
        CCommandItem item;
        item.pPlayer = Player(nPlayer);
        item.pSourceForm = Form(nPlayer, nForm);
        item.cmdType = nType;
        item.fAutomatic = bAutomatic;
        return item;
    }

    void RunFrames(int nCount)
    {
        for (int i = 0; i < nCount; ++i)
            Core().RunOneFrame(FRAME_MS);
    }

    // After the frames, the frames in which orders of the type ran (all types when empty).
    std::vector<unsigned int> FramesOf(const std::string& sType, int nFrames)
    {
        // Steps first and reads afterwards. The list covers the whole test so far, so orders that
        // ran before this call are reported too.
        RunFrames(nFrames);
        std::vector<unsigned int> aFrames;
        for (const SExecutedOrder& order : ExecutedOrders())
            if (sType.empty() || order.sType == sType)
                aFrames.push_back(order.nFrame);
        return aFrames;
    }

    std::string LogText() const
    {
        std::ifstream file("Logs/system.log", std::ios::binary);
        // A file that cannot be opened gives an empty string, so a search for a log line then
        // fails in the test's own expectation.
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    CRecordingPeer m_peer;
};

TEST_F(CoreCommands, ANetworkOrderRunsTenFramesLaterOnBothSides)
{
    BecomeHost();
    RunFrames(100);
    ASSERT_EQ(Core().GetFrameCounter(), 100u);
    // The counter stands at 100, so the order is due at 100 + 10 = 110. The packet and the local
    // queue must name the same frame, or the two sides would run the order at different times.
    ASSERT_TRUE(Core().AddCommand(Order(0, 1, CT_FORMMOVE), "Battle/Input", 12));
    const auto aSent = m_peer.SentOfKind(CNPSendCommand::NET_KIND);
    ASSERT_EQ(aSent.size(), 1u);
    EXPECT_EQ(FrameOf(aSent[0]), 110u);
    ULONG nQueued = 0;
    ASSERT_TRUE(Core().GetCommandQueue().MinKey(nQueued));
    EXPECT_EQ(nQueued, 110u);
    // Twenty more steps cover frames 100 to 119, so an order run early, late or twice within them
    // would show.
    EXPECT_EQ(FramesOf("CT_FORMMOVE", 20), std::vector<unsigned int>{110});
}

TEST_F(CoreCommands, FromTheDeploymentCoreEachPeerTakesItsOwnFrame)
{
    BecomeHost();
    // Changed before the frames run, because the core type decides both how the order is stamped
    // and whether frame times are sent.
    m_screen.m_nCoreType = ICoreFrameServices::CORE_TYPE_DEPLOY;
    RunFrames(30);
    ASSERT_TRUE(Core().AddCommand(Order(0, 0)));
    const auto aSent = m_peer.SentOfKind(CNPSendCommand::NET_KIND);
    ASSERT_EQ(aSent.size(), 1u);
    // All bits set stands in the packet in place of a frame number. The local queue uses the
    // current frame, 30, without the delay of ten.
    EXPECT_EQ(FrameOf(aSent[0]), 0xFFFFFFFFu);
    ULONG nQueued = 0;
    ASSERT_TRUE(Core().GetCommandQueue().MinKey(nQueued));
    EXPECT_EQ(nQueued, 30u);
    // No frame times go out while deploying.
    EXPECT_TRUE(m_peer.SentOfKind(CNPFrameTime::NET_KIND).empty());
}

TEST_F(CoreCommands, ALateOrderDropsTheConnection)
{
    // The expected lines go to the network channel, so it must be open before the late packet
    // arrives.
    CLogger::SetThreshold(LOG_NET, 1);
    BecomeClient();
    Shell().SetNetworkRole(NR_NONE); // step alone to frame 100
    RunFrames(100);
    Shell().SetNetworkRole(NR_CLIENT);
    // Frame 95 is behind the counter at 100. The order is refused and the connection dropped,
    // since this side can no longer run it in the frame the packet names.
    Core().OnSendCommandPacket(Order(1, 0), 95);
    EXPECT_EQ(m_peer.m_nDrops, 1);
    EXPECT_EQ(Core().GetCommandQueue().GetCount(), 0);
    EXPECT_NE(LogText().find("Tul keson erkezett csomag. System Frame: 100, Packet Frame: 95"), std::string::npos);
    EXPECT_NE(LogText().find("Uj parancs fogadva. System Frame: 100, Packet Frame: 95"), std::string::npos);

    // The same order while deploying is queued for its frame and runs in the next step.
    m_screen.m_nCoreType = ICoreFrameServices::CORE_TYPE_DEPLOY;
    Core().OnSendCommandPacket(Order(1, 0), 95);
    EXPECT_EQ(m_peer.m_nDrops, 1);
    ULONG nQueued = 0;
    ASSERT_TRUE(Core().GetCommandQueue().MinKey(nQueued));
    EXPECT_EQ(nQueued, 95u);
    Shell().SetNetworkRole(NR_NONE);
    // The queue keeps the key 95, but the order runs in the next frame stepped, which is 100. The
    // role is NR_NONE again so that RunFrames can step.
    EXPECT_EQ(FramesOf("CT_FORMSTOP", 3), std::vector<unsigned int>{100});
    CLogger::SetThreshold(LOG_NET, CLogger::CHANNEL_OFF);
}

TEST_F(CoreCommands, DuringAHandshakeOnlyReceivedOrdersAreQueued)
{
    BecomeHost();
    // Relies on the handshake states having consecutive values. The final count of 4 is one
    // received order for each of the four states.
    for (int nState = CCore::GS_HOST_WAITS_READYTOLOAD; nState <= CCore::GS_CLIENT_WAITS_STARTBATTLE; ++nState)
    {
        Core().SetGameStateDirect(nState);
        EXPECT_FALSE(Core().AddCommand(Order(0, 0))) << nState;
        // Ten frames ahead of the counter, so the packet is not late and the queue count depends
        // on the handshake alone.
        Core().OnSendCommandPacket(Order(1, 0), Core().GetFrameCounter() + 10);
    }
    EXPECT_TRUE(m_peer.SentOfKind(CNPSendCommand::NET_KIND).empty());
    EXPECT_EQ(Core().GetCommandQueue().GetCount(), 4);
}

TEST_F(CoreCommands, AutomaticOrdersRunButAreNeitherSentNorRecorded)
{
    BecomeHost();
    gReplayFlags = REPLAY_RECORD_SYSTEM;
    ASSERT_TRUE(Core().AddCommand(Order(0, 0, CT_FORMATTACKOBJECT, true)));
    ASSERT_TRUE(Core().AddCommand(Order(0, 1, CT_FORMHOLD)));
    EXPECT_EQ(m_peer.SentOfKind(CNPSendCommand::NET_KIND).size(), 1u);
    // Twelve steps cover frames 0 to 11 and so pass frame 10, where the order sent to the peer is
    // due.
    RunFrames(12);
    EXPECT_EQ(ExecutedTypes(), (std::vector<std::string>{"CT_FORMATTACKOBJECT", "CT_FORMHOLD"}));
    ASSERT_EQ(Core().GetSystemReplay().GetCount(), 1);
    EXPECT_EQ(Core().GetSystemReplay().GetAt(0).io.cmdType, static_cast<ULONG>(CT_FORMHOLD));
    EXPECT_EQ(Core().GetSystemReplay().GetAt(0).dwStartTime, 11u * FRAME_MS); // frame 10 steps after eleven frame times
}

TEST_F(CoreCommands, WhileAReplayPlaysOnlyAutomaticOrdersEnter)
{
    gReplayFlags = REPLAY_PLAY_SYSTEM;
    EXPECT_FALSE(Core().AddCommand(Order(0, 0)));
    EXPECT_TRUE(Core().AddCommand(Order(0, 0, CT_FORMATTACKOBJECT, true)));
    // This order is not automatic. It gets in because it goes straight to the queue, past the
    // check that made AddCommand refuse the first one.
    EXPECT_TRUE(Core()._AddCommandToQueue(Order(0, 1), Core().GetFrameCounter(), true, "Replay", 1, false));
    EXPECT_EQ(Core().GetCommandQueue().GetCount(), 2);
}

TEST_F(CoreCommands, AScriptOrderIsNotSentInANetworkGame)
{
    BecomeHost();
    // Unlike AddCommand in a network game, this neither sends nor adds ten frames: the order runs
    // in frame 0. The empty type below matches any order, so it also shows that nothing else ran.
    ASSERT_TRUE(Core().AddSimulationCommand(Order(1, 0), "Scripts/Mission", 7));
    EXPECT_TRUE(m_peer.SentOfKind(CNPSendCommand::NET_KIND).empty());
    EXPECT_EQ(FramesOf("", 2), std::vector<unsigned int>{0});
}

// A full queue refuses before anything goes to the peer, so both sides keep the same orders.
TEST_F(CoreCommands, AFullQueueRefusesBeforeSending)
{
    BecomeHost();
    // No frame is stepped while filling, so nothing leaves the queue. The remainder goes round the
    // player's forms, as there may be more slots than forms.
    for (int i = 0; i < CCore::COMMAND_QUEUE_CAPACITY; ++i)
        ASSERT_TRUE(Core().AddCommand(Order(0, i % FORMS_PER_PLAYER))) << i;
    EXPECT_FALSE(Core().AddCommand(Order(0, 0)));
    EXPECT_EQ(m_peer.SentOfKind(CNPSendCommand::NET_KIND).size(), static_cast<size_t>(CCore::COMMAND_QUEUE_CAPACITY));
    EXPECT_EQ(m_peer.m_nDrops, 0);
    // A received order that cannot be kept would be lost on this side only: the connection goes.
    Core().OnSendCommandPacket(Order(1, 0), 20);
    // Frame 20 is ahead of the counter at 0, so the drop comes from the full queue and not from
    // lateness.
    EXPECT_EQ(m_peer.m_nDrops, 1);
}

TEST_F(CoreCommands, OrdersRunInFrameOrderThenQueueOrder)
{
    RunFrames(5);
    // Queued out of order, for frames 7, 6, 6 and 2, with the counter at 5. The lowest key goes
    // first, so the order for frame 2 runs in frame 5; the two for frame 6 keep the order in which
    // they were added.
    Core()._AddCommandToQueue(Order(0, 2, CT_FORMHOLD), 7, false, "t", 1, false);
    Core()._AddCommandToQueue(Order(0, 0, CT_FORMMOVE), 6, false, "t", 2, false);
    Core()._AddCommandToQueue(Order(0, 1, CT_FORMCAMP), 6, false, "t", 3, false);
    Core()._AddCommandToQueue(Order(1, 0, CT_FORMPATROL), 2, false, "t", 4, false); // a frame already stepped
    RunFrames(3);
    EXPECT_EQ(ExecutedOrders(), (std::vector<SExecutedOrder>{
                                    {5, "CT_FORMPATROL"}, {6, "CT_FORMMOVE"}, {6, "CT_FORMCAMP"}, {7, "CT_FORMHOLD"}}));
}

TEST_F(CoreCommands, StopFormQueuesAStopForThisFrame)
{
    // A null form is accepted and queues nothing.
    Core().StopForm(nullptr);
    EXPECT_EQ(Core().GetCommandQueue().GetCount(), 0);
    Core().StopForm(Form(1, 2));
    EXPECT_EQ(FramesOf("CT_FORMSTOP", 1), (std::vector<unsigned int>{0}));
}

TEST_F(CoreCommands, AnOrderIsValidWhileAllItNamesLives)
{
    CArmy* pArmy = Player(0)->GetArmy(0);
    CArmy* pEmptyArmy = Player(1)->CreateArmy();
    Form(1, 1)->SetDead(true);
    Form(1, 2)->SetState(CForm::STATE_ROUTED);
    // This player is not one of the core's, so its form is a live one that no player of the battle
    // owns.
    CPlayer stranger;
    CForm* pStrangerForm = stranger.CreateForm();
    CPlayer empty;

    CCommandItem valid = Order(0, 0);
    valid.aTargetForms.Add(Form(1, 0));
    valid.pSourceArmy = pArmy;
    valid.pTargetArmy = Player(1)->GetArmy(0);
    // The target army needs a form, because an army without forms makes an order invalid.
    Player(1)->GetArmy(0)->AddForm(Form(1, 0));
    // The base order has to pass, or the failures below would prove nothing about the single
    // change in each case.
    EXPECT_TRUE(Core().IsCommandValid(valid));

    struct SCase
    {
        const char* pszWhat;
        std::function<void(CCommandItem&)> change;
    };
    // Where a case switches the player, it also clears the source army, and the source form if
    // need be. Otherwise the mismatch with player 0's army or form could be the reason for the
    // refusal.
    const SCase cases[] = {
        {"dead target", [&](CCommandItem& i) { i.aTargetForms.Add(Form(1, 1)); }},
        {"routed target", [&](CCommandItem& i) { i.aTargetForms.Add(Form(1, 2)); }},
        {"source form of another player", [&](CCommandItem& i) { i.pSourceForm = pStrangerForm; }},
        {"routed source form", [&](CCommandItem& i) { i.pPlayer = Player(1); i.pSourceForm = Form(1, 2); i.pSourceArmy = nullptr; }},
        {"army without forms", [&](CCommandItem& i) { i.pTargetArmy = pEmptyArmy; }},
        {"source army not the player's", [&](CCommandItem& i) { i.pSourceArmy = Player(1)->GetArmy(0); }},
        {"player without forms", [&](CCommandItem& i) { i.pPlayer = &empty; i.pSourceForm = nullptr; i.pSourceArmy = nullptr; }},
    };
    for (const SCase& c : cases)
    {
        // A fresh copy for each case, so that one change does not carry over to the next.
        CCommandItem item = valid;
        c.change(item);
        EXPECT_FALSE(Core().IsCommandValid(item)) << c.pszWhat;
    }
}

TEST_F(CoreCommands, AClientStepsExactlyTheFramesTheHostSent)
{
    BecomeClient();
    EXPECT_TRUE(Core().QueueFrameTime(40, 0));
    EXPECT_TRUE(Core().QueueFrameTime(60, 1));
    EXPECT_TRUE(Core().QueueFrameTime(30, 2));
    // A single call steps all the queued frames: 40 + 60 + 30 = 130 ms of game time. The client
    // passes -1, as its frame times come from the queue.
    EXPECT_TRUE(Core().RunOneFrame(-1));
    EXPECT_EQ(Core().GetFrameCounter(), 3u);
    EXPECT_EQ(GameTime(), 130u);
    ASSERT_EQ(m_screen.m_aFrames.size(), 3u);
    // The client is catching up, so the first two frames skip drawing and the last one is drawn.
    EXPECT_TRUE(m_screen.m_aFrames[0].bSkipDraw);
    EXPECT_TRUE(m_screen.m_aFrames[1].bSkipDraw);
    EXPECT_FALSE(m_screen.m_aFrames[2].bSkipDraw);
    EXPECT_EQ(m_screen.m_aFrames[2].nFrameTime, 30);
    // The frames stepped the game: the forms' morale clocks ran.
    EXPECT_GT(Form(0, 0)->m_nStateTime, 0u);

    // Waiting: nothing steps until the host has been silent for 3000 ms.
    m_peer.m_nSilence = 2999;
    EXPECT_TRUE(Core().RunOneFrame(-1));
    EXPECT_EQ(Core().GetFrameCounter(), 3u);
    EXPECT_EQ(m_peer.m_nDrops, 0);
    m_peer.m_nSilence = 3000;
    EXPECT_TRUE(Core().RunOneFrame(-1));
    EXPECT_EQ(m_peer.m_nDrops, 1);
    EXPECT_EQ(Core().GetFrameCounter(), 3u);

    // Without a peer the connection is lost and the battle ends.
    Shell().SetNetClient(nullptr);
    // A missing peer ends the battle at once, whereas a silent one is dropped and the call still
    // returns true.
    EXPECT_FALSE(Core().RunOneFrame(-1));
    EXPECT_EQ(Shell().GetMode(), GSM_MENUWITHSETUP);
    EXPECT_EQ(Core().GetGameState(), CCore::GS_QUIT);
}

TEST_F(CoreCommands, AFullFrameTimeQueueDropsTheConnection)
{
    BecomeClient();
    // Nothing is stepped, so the queue fills with frames 0 to 199. The refused frame 200 must
    // leave the allowed frame at 199.
    for (int i = 0; i < CCore::FRAME_TIME_QUEUE_CAPACITY; ++i)
        ASSERT_TRUE(Core().QueueFrameTime(10, static_cast<unsigned int>(i)));
    EXPECT_FALSE(Core().QueueFrameTime(10, 200));
    EXPECT_EQ(m_peer.m_nDrops, 1);
    EXPECT_EQ(Core().GetAllowedFrame(), 199u);
}

TEST_F(CoreCommands, TheHostSendsEachFramesNumberAndTime)
{
    BecomeHost();
    Core().RunOneFrame(40);
    Core().RunOneFrame(25);
    const auto aSent = m_peer.SentOfKind(CNPFrameTime::NET_KIND);
    ASSERT_EQ(aSent.size(), 2u);
    CNPFrameTime packet;
    // The second call steps frame 1 with 25 ms. The number sent is that of the frame being
    // stepped, counted from 0, not the counter after the step.
    packet.Receive(aSent[1].abPayload.data(), static_cast<int>(aSent[1].abPayload.size()));
    EXPECT_EQ(packet.GetFrameTime(), 25u);
    EXPECT_EQ(packet.GetFrame(), 1u);
}

TEST_F(CoreCommands, LookUpsByIndexRecord)
{
    // The record names the form first and the player second, so (2, 0) is Form(0, 2).
    EXPECT_EQ(Core().GetFormByIndex(SFormPlayerIndex(2, 0)), Form(0, 2));
    EXPECT_EQ(Core().GetFormByIndex(SFormPlayerIndex(-1, 0)), nullptr);
    EXPECT_EQ(Core().GetFormByIndex(SFormPlayerIndex(2, -1)), nullptr);
    // A form number past the player's last gives null, like a negative index, but a player number
    // past the last throws. Armies follow the same rule.
    EXPECT_EQ(Core().GetFormByIndex(SFormPlayerIndex(3, 1)), nullptr);
    EXPECT_THROW(Core().GetFormByIndex(SFormPlayerIndex(2, 9)), std::out_of_range);
    EXPECT_EQ(Core().GetArmyByIndex(SArmyPlayerIndex(0, 1)), Player(1)->GetArmy(0));
    EXPECT_EQ(Core().GetArmyByIndex(SArmyPlayerIndex(5, 1)), nullptr);
    EXPECT_THROW(Core().GetArmyByIndex(SArmyPlayerIndex(0, 2)), std::out_of_range);
    AArray<SFormPlayerIndex> aIndexes;
    aIndexes.Add(SFormPlayerIndex(0, 1));
    aIndexes.Add(SFormPlayerIndex(-1, -1));
    const AArray<CForm*> aForms = Core().GetFormsByIndex(aIndexes);
    // An index that names nothing keeps its place as null, so the result lines up with the list
    // passed in.
    ASSERT_EQ(aForms.GetCount(), 2);
    EXPECT_EQ(aForms[0], Form(1, 0));
    EXPECT_EQ(aForms[1], nullptr);
}
// What a recorded battle gives back: the orders at their game times, skipping those whose form
// has died; the interface events in time order; the camera's records all at once.
class CReplayScreen : public CRecordingScreen
{
public:
    void PlayUIReplayItem(const CUIReplayItem& item) override { m_aUITimes.push_back(item.dwTime); }
    void PlayCameraReplayItem(const CCameraReplayItem&) override { ++m_nCameraItems; }
    std::vector<ULONG> m_aUITimes;
    int m_nCameraItems = 0;
};

TEST_F(CoreCommands, ARecordedBattlePlaysBack)
{
    // The forms that the replayed orders name stay alive; (0, 2) has no soldier and dies.
    GiveSoldier(0, 0);
    GiveSoldier(1, 1);
    gReplayFlags = REPLAY_RECORD_SYSTEM;
    Core().AddCommand(Order(0, 0, CT_FORMMOVE));
    RunFrames(4);
    Core().AddCommand(Order(1, 1, CT_FORMHOLD));
    Core().AddCommand(Order(0, 2, CT_FORMCAMP));
    RunFrames(4);
    // A copy, because SetReplayItems below replaces the core's own replay while this one is still
    // its source.
    const CReplayIO recorded = Core().GetSystemReplay();
    ASSERT_EQ(recorded.GetCount(), 3);

    CReplayScreen screen;
    gpCoreFrameServices = &screen;
    gReplayFlags = REPLAY_PLAY_SYSTEM | REPLAY_PLAY_CAMERA;
    AArray<CCameraReplayItem> aCamera;
    aCamera.Add(CCameraReplayItem());
    AArray<CUIReplayItem> aUI;
    // Deliberately unsorted; the screen must get them as 100, 200, 300.
    for (ULONG nTime : {300u, 100u, 200u})
    {
        CUIReplayItem event;
        event.dwTime = nTime;
        aUI.Add(event);
    }
    Core().SetReplayItems(recorded, aCamera, aUI);
    Form(0, 2)->SetDead(true); // its order is skipped
    EXPECT_FALSE(Core().AddCommand(Order(0, 1))); // the keyboard is not heard while a replay plays
    // The list of executed orders still holds those run while recording, so the comparison starts
    // behind them.
    const size_t nRecorded = ExecutedTypes().size();
    RunFrames(10);
    const std::vector<std::string> aTypes = ExecutedTypes();
    EXPECT_EQ(std::vector<std::string>(aTypes.begin() + static_cast<long>(nRecorded), aTypes.end()),
              (std::vector<std::string>{"CT_FORMMOVE", "CT_FORMHOLD"}));
    // Three items went in and two orders ran; the one for the dead form leaves the replay as well,
    // so it cannot block those behind it.
    EXPECT_EQ(Core().GetSystemReplay().GetCount(), 0);
    EXPECT_EQ(screen.m_aUITimes, (std::vector<ULONG>{100, 200, 300}));
    EXPECT_EQ(screen.m_nCameraItems, 1);
    // The screen is a local of this test, so the global must point back to the fixture's own
    // before it goes.
    gpCoreFrameServices = &m_screen;
}
} // namespace
