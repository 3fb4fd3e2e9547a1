#include "tests/network/NetEvents.h"
#include "tests/network/NetFixture.h"
#include "tests/network/RawLink.h"

#include "platform/raknet/RakPeerInterface.h"
#include "system/core/network/NetClient.h"
#include "system/core/network/NetHost.h"
#include "system/core/network/NetMessage.h"
#include "system/core/network/NetPackets.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
using HostEvents = CNetEventLog<0>;
using ClientEvents = CNetEventLog<1>;

// Gives each test a fresh host and client, not yet connected. The two log types differ only in
// their template number, which gives each peer its own event list.
class NetPeers : public CNetGlobalsFixture
{
protected:
    void SetUp() override
    {
        // The base set-up comes first here and its TearDown last below, so the peers live entirely
        // inside what the base provides.
        CNetGlobalsFixture::SetUp();
        // An event left over from an earlier test would end a wait too early: one old
        // NE_JOINREQUEST makes Count > 0 before this client has connected.
        HostEvents::Events().clear();
        ClientEvents::Events().clear();
        m_pHost = std::make_unique<CNetHost>();
        m_pClient = std::make_unique<CNetClient>();
        HostEvents::RegisterAll(*m_pHost);
        ClientEvents::RegisterAll(*m_pClient);
        m_pHost->SetName("Hostess");
        m_pClient->SetName("Guest");
    }

    void TearDown() override
    {
        // A test may have reset either pointer already; resetting an empty one does nothing.
        m_pClient.reset();
        m_pHost.reset();
        CNetGlobalsFixture::TearDown();
    }

    void Poll()
    {
        // Tests that replace a peer leave its pointer empty, so each side is polled only while it
        // exists.
        if (m_pHost)
            m_pHost->ReceiveMessages();
        if (m_pClient)
            m_pClient->ReceiveMessages();
    }

    // Services both peers between checks of the condition and tells whether it came true before
    // the polling limit.
    bool WaitFor(const std::function<bool()>& done) { return PollUntil([this] { Poll(); }, done); }

    // Brings the pair to the joined state. The waits only ask for a count above zero, so a test
    // that has already seen a join request clears the host's log before calling this. A failed
    // ASSERT leaves only Join: the test is marked failed, but its body goes on.
    void Join()
    {
        m_pClient->Connect("127.0.0.1");
        ASSERT_TRUE(WaitFor([] { return HostEvents::Count(NE_JOINREQUEST) > 0; }));
        m_pHost->AcceptJoin();
        ASSERT_TRUE(WaitFor([] { return ClientEvents::Count(NE_JOINACCEPTED) > 0; }));
    }

    std::unique_ptr<CNetHost> m_pHost;
    std::unique_ptr<CNetClient> m_pClient;
};

TEST_F(NetPeers, AClientFindsTheHostJoinsAndHearsItInOrder)
{
    EXPECT_EQ(m_pClient->GetMsSinceLastReceive(), CNetBase::NOTHING_RECEIVED);
    EXPECT_FALSE(m_pClient->SendMessage(2, 3, 2, 21, 0, nullptr)); // not connected: nothing sent
    m_pClient->SearchLocalHosts();
    ASSERT_TRUE(WaitFor([] { return ClientEvents::Count(NE_HOSTFOUND) > 0; }));
    // Being at the front also shows that no event came before the host's answer.
    const SNetEventRecord found = ClientEvents::Events().front();
    EXPECT_EQ(found.sSender, "127.0.0.1");
    EXPECT_EQ(found.sData, std::string("Hostess", 8)); // with its terminating zero
    // The answer to a search counts as something received, although no connection exists yet.
    EXPECT_NE(m_pClient->GetMsSinceLastReceive(), CNetBase::NOTHING_RECEIVED);

    m_pClient->Connect("127.0.0.1");
    // Checked before the next poll, because polling moves the client on to STATE_JOIN_REQUESTED.
    EXPECT_EQ(m_pClient->GetState(), CNetClient::STATE_CONNECTING);
    ASSERT_TRUE(WaitFor([] { return HostEvents::Count(NE_JOINREQUEST) > 0; }));
    // Five letters and the terminating zero make six bytes. The request must be the host's latest
    // event.
    EXPECT_EQ(HostEvents::Events().back().sData, std::string("Guest", 6));
    EXPECT_EQ(m_pClient->GetState(), CNetClient::STATE_JOIN_REQUESTED);
    EXPECT_TRUE(m_pHost->IsConnected());
    m_pHost->AcceptJoin();
    ASSERT_TRUE(WaitFor([] { return ClientEvents::Count(NE_JOINACCEPTED) > 0; }));
    EXPECT_EQ(m_pClient->GetState(), CNetClient::STATE_JOINED);

    // A frame time and an order, then another frame time: they arrive as sent.
    m_pShell->SetNetHost(m_pHost.get());
    // Send names no peer, so the shell has to know the host before the first packet goes out. The
    // speed order follows frame 1, between the second and the third frame time.
    for (ULONG nFrame = 0; nFrame < 3; ++nFrame)
    {
        CNPFrameTime frameTime;
        frameTime.SetFrame(nFrame);
        ASSERT_TRUE(frameTime.Send());
        if (nFrame == 1)
        {
            ASSERT_TRUE(CNPSelectGameSpeed().Send());
        }
    }
    // Delivery is in order, so once the third frame time is here the speed order sent before it
    // has arrived too and needs no wait of its own.
    ASSERT_TRUE(WaitFor([] { return ClientEvents::Count(NE_FRAMETIME) == 3; }));
    std::vector<int> aCodes;
    // The log also holds the search and join events, which are left out of the comparison.
    for (const SNetEventRecord& e : ClientEvents::Events())
        if (e.nCode == NE_FRAMETIME || e.nCode == NE_SELECTGAMESPEED)
            aCodes.push_back(e.nCode);
    EXPECT_EQ(aCodes, (std::vector<int>{NE_FRAMETIME, NE_FRAMETIME, NE_SELECTGAMESPEED, NE_FRAMETIME}));
    EXPECT_EQ(ClientEvents::Count(NE_CONNECTIONLOST), 0);
    EXPECT_EQ(HostEvents::Count(NE_CONNECTIONLOST), 0);
}

TEST_F(NetPeers, ARefusedClientStartsOverAndADropReachesBothSides)
{
    m_pClient->Connect("127.0.0.1");
    ASSERT_TRUE(WaitFor([] { return HostEvents::Count(NE_JOINREQUEST) > 0; }));
    m_pHost->RefuseJoin();
    ASSERT_TRUE(WaitFor([] { return ClientEvents::Count(NE_JOINREFUSED) > 0; }));
    // Refusal puts the client back to idle, so the same object can connect again in Join below.
    EXPECT_EQ(m_pClient->GetState(), CNetClient::STATE_IDLE);
    EXPECT_FALSE(m_pClient->IsConnected());
    // The host notices the lost link later than the client notices the refusal. Without this wait
    // the loss could arrive after the log is cleared and spoil the exact count of 1 below.
    ASSERT_TRUE(WaitFor([] { return HostEvents::Count(NE_CONNECTIONLOST) > 0; }));

    HostEvents::Events().clear();
    Join();
    m_pHost->DropConnection();
    EXPECT_EQ(HostEvents::Count(NE_CONNECTIONLOST), 1); // at once, on the dropping side
    ASSERT_TRUE(WaitFor([] { return ClientEvents::Count(NE_CONNECTIONLOST) > 0; }));
    EXPECT_FALSE(m_pClient->IsConnected());
}

// The other side as an attacker: a bare library peer on the client's port that sends bytes
// of its own making.
TEST_F(NetPeers, HostileMessagesAreDroppedAndCloseTheConnection)
{
    // Gives up the client's port, which the bare peer of each case binds.
    m_pClient.reset();
    struct SCase
    {
        const char* pszName;
        std::vector<BYTE> abMessage;
        const char* pszLogged;
    };
    // The logged texts show how a kind is formed: 75 + 5 is reported as kind 5 and 75 + 90 as kind
    // 90, so 74 lies just below the first identifier.
    const SCase aCases[] = {
        {"short", {24, 0, 0, 0, 0, 75 + 16, 9, 0, 0, 0, 1}, "message shorter than"},
        {"cut header", {24, 0, 0}, "message shorter than"},
        {"oversized", {75 + 16, 0, 0, 0, 0, 1, 2, 3}, "message longer than"},
        {"kind the host never takes", {75 + 5, 4, 0, 0, 0, 3, 0, 0, 0}, "kind 5 from 127.0.0.1"},
        {"kind past the table", {75 + 90, 0, 0, 0, 0}, "kind 90 from 127.0.0.1"},
        {"one byte", {75 + 16}, "message shorter than"},
        {"empty", {}, "message shorter than an identifier or below the first message identifier"},
        {"forged library message", {ID_CONNECTION_LOST}, "below the first message identifier"},
        {"forged stamped library message", {24, 0, 0, 0, 0, ID_NEW_INCOMING_CONNECTION},
         "below the first message identifier"},
        {"below the first identifier", {74, 0, 0, 0, 0}, "below the first message identifier"},
    };
    for (const SCase& c : aCases)
    {
        // Several cases expect the same words, such as "message shorter than", so only text added
        // after this point may count for the case.
        const size_t nLogged = Log().size();
        RakPeerInterface* pAttacker = RakNetworkFactory::GetRakPeerInterface();
        SocketDescriptor socket(CNetBase::GetClientPort(), nullptr);
        ASSERT_TRUE(pAttacker->Startup(2, 0, &socket, 1)) << c.pszName;
        // Cleared before connecting, so that the exact counts below cover this case alone.
        HostEvents::Events().clear();
        ASSERT_TRUE(pAttacker->Connect("127.0.0.1", CNetBase::GetHostPort(), nullptr, 0));
        bool bConnected = false;
        bool bClosed = false;
        // Services both ends. The flags use |= because each packet is seen once and then freed,
        // while the waits look at the flags later.
        auto pollAttacker = [&] {
            m_pHost->ReceiveMessages();
            while (Packet* pPacket = pAttacker->Receive())
            {
                bConnected |= pPacket->data[0] == ID_CONNECTION_REQUEST_ACCEPTED;
                bClosed |= pPacket->data[0] == ID_DISCONNECTION_NOTIFICATION || pPacket->data[0] == ID_CONNECTION_LOST;
                pAttacker->DeallocatePacket(pPacket);
            }
        };
        // Both ends must know of the link before the bytes are sent: the bare peer to have an
        // address to send to, the host to have a connection to close.
        ASSERT_TRUE(PollUntil(pollAttacker, [&] { return bConnected && m_pHost->IsConnected(); })) << c.pszName;
        RakNet::BitStream stream;
        // For the empty case the stream stays without a byte and is sent like that.
        if (!c.abMessage.empty())
            stream.Write(reinterpret_cast<const char*>(c.abMessage.data()), static_cast<unsigned>(c.abMessage.size()));
        ASSERT_TRUE(pAttacker->Send(&stream, HIGH_PRIORITY, RELIABLE_ORDERED, 2, pAttacker->GetSystemAddressFromIndex(0), false));
        EXPECT_TRUE(PollUntil(pollAttacker, [&] { return bClosed; })) << c.pszName;
        EXPECT_EQ(HostEvents::Count(NE_CONNECTIONLOST), 1) << c.pszName;
        EXPECT_FALSE(m_pHost->IsConnected()) << c.pszName;
        // Nothing but the loss reached the host's callbacks.
        EXPECT_EQ(HostEvents::Events().size(), 1u) << c.pszName;
        // The line names the peer and the reason.
        const std::string sLog = Log();
        // A rotated log starts again from its beginning.
        const size_t nFrom = sLog.size() >= nLogged ? nLogged : 0;
        // With 500 characters before the case and 620 now, the search starts at 500; with only 80
        // now, the log has started again and the search covers all of it.
        const size_t nLine = sLog.find("Network message from 127.0.0.1", nFrom);
        ASSERT_NE(nLine, std::string::npos) << c.pszName;
        EXPECT_NE(sLog.find(c.pszLogged, nFrom), std::string::npos) << c.pszName;
        // Releases the client's port before the next case binds it again.
        RakNetworkFactory::DestroyRakPeerInterface(pAttacker);
    }
}

// A message over the largest packet, from a system that does not hold to the limit, closes the
// link with a line naming the peer; this side refuses to send one.
TEST_F(NetPeers, AMessageOverTheLargestPacketIsRefused)
{
    m_pClient.reset();
    CRawLink attacker(CNetBase::GetHostPort());
    ASSERT_TRUE(attacker.IsStarted());
    // The fixture's Poll does not know the raw link, so this one services the host and the link
    // together.
    auto poll = [&] {
        m_pHost->ReceiveMessages();
        attacker.Poll();
    };
    ASSERT_TRUE(PollUntil(poll, [&] { return attacker.IsConnected() && m_pHost->IsConnected(); }));
    const size_t nLogged = Log().size();
    // One byte over the limit is the smallest size to be refused, and the first byte is a valid
    // identifier, so size alone is the reason.
    ASSERT_TRUE(attacker.Send(MAXIMUM_MESSAGE_BYTES + 1, 75 + 16));
    EXPECT_TRUE(PollUntil(poll, [&] { return attacker.IsClosed(); }));
    EXPECT_EQ(HostEvents::Count(NE_CONNECTIONLOST), 1);
    EXPECT_FALSE(m_pHost->IsConnected());
    const std::string sLog = Log();
    // The reason is searched from the peer's line onwards, so an earlier line cannot satisfy it.
    const size_t nLine = sLog.find("Network message from 127.0.0.1", sLog.size() >= nLogged ? nLogged : 0);
    ASSERT_NE(nLine, std::string::npos);
    EXPECT_NE(sLog.find("message over the largest packet", nLine), std::string::npos);

    // Sending one is refused before it leaves, with its line.
    m_pClient = std::make_unique<CNetClient>();
    // The new client starts without callbacks; unless they are registered, Join would never see
    // NE_JOINACCEPTED.
    ClientEvents::RegisterAll(*m_pClient);
    Join();
    // The payload alone fills the limit, so the header that goes with it takes the message over.
    const std::vector<BYTE> abLarge(MAXIMUM_MESSAGE_BYTES, 0);
    EXPECT_FALSE(m_pClient->SendMessage(2, 3, 2, 16, static_cast<int>(abLarge.size()), abLarge.data()));
    EXPECT_NE(Log().find("is over the largest packet; not sent"), std::string::npos);
    // Unlike receiving such a message, refusing to send one leaves the link up.
    EXPECT_TRUE(m_pClient->IsConnected());
}

// A third system that knocks while the game's link is up is turned away with a line.
TEST_F(NetPeers, AThirdPeerIsRefusedWithALine)
{
    // The client now holds the host's one link, so the next system finds no room.
    Join();
    RakPeerInterface* pThird = RakNetworkFactory::GetRakPeerInterface();
    SocketDescriptor socket(0, nullptr); // any free port
    ASSERT_TRUE(pThird->Startup(2, 0, &socket, 1));
    ASSERT_TRUE(pThird->Connect("127.0.0.1", CNetBase::GetHostPort(), nullptr, 0));
    bool bTurnedAway = false;
    auto poll = [&] {
        Poll();
        while (Packet* pPacket = pThird->Receive())
        {
            // The refusal may show as a failed attempt or as a link that closes again; any of the
            // three counts.
            bTurnedAway |= pPacket->data[0] == ID_CONNECTION_ATTEMPT_FAILED || pPacket->data[0] == ID_CONNECTION_LOST ||
                           pPacket->data[0] == ID_DISCONNECTION_NOTIFICATION;
            pThird->DeallocatePacket(pPacket);
        }
    };
    EXPECT_TRUE(PollUntil(poll, [&] { return Log().find("refused: no free incoming connection") != std::string::npos; }));
    // The result is not checked. This keeps all three systems serviced until the third sees its
    // end or the limit passes, so the checks below look at the host after the refusal has run its
    // course.
    PollUntil(poll, [&] { return bTurnedAway; });
    EXPECT_TRUE(m_pHost->IsConnected());
    EXPECT_EQ(HostEvents::Count(NE_CONNECTIONLOST), 0);
    RakNetworkFactory::DestroyRakPeerInterface(pThird);
}

TEST_F(NetPeers, AnAnswerOfALoneZeroListsNoHost)
{
    // Another client, or a host without a name, answers the search with a lone zero.
    m_pHost.reset();
    // Takes the host's port, free since the host was reset, because that is where the client's
    // search goes.
    RakPeerInterface* pNameless = RakNetworkFactory::GetRakPeerInterface();
    SocketDescriptor socket(CNetBase::GetHostPort(), nullptr);
    ASSERT_TRUE(pNameless->Startup(2, 0, &socket, 1));
    // One connection must be allowed here, or the peer would not answer the search.
    pNameless->SetMaximumIncomingConnections(1);
    pNameless->SetOfflinePingResponse("", 1);
    m_pClient->SearchLocalHosts();
    auto poll = [&] {
        m_pClient->ReceiveMessages();
        while (Packet* pPacket = pNameless->Receive())
            pNameless->DeallocatePacket(pPacket);
    };
    // Waiting for the receive time to change proves that the answer came in; only then does a
    // count of zero say anything.
    EXPECT_TRUE(PollUntil(poll, [&] { return m_pClient->GetMsSinceLastReceive() != CNetBase::NOTHING_RECEIVED; }));
    EXPECT_EQ(ClientEvents::Count(NE_HOSTFOUND), 0);
    // A system that takes no more connections does not answer at all.
    pNameless->SetMaximumIncomingConnections(0);
    // A proper name of four letters and its zero: were it answered, the client would list a host.
    pNameless->SetOfflinePingResponse("Full", 5);
    m_pClient->SearchLocalHosts();
    // Silence can only be shown by waiting, so the condition is never true and the polling runs to
    // its limit.
    PollUntil(poll, [] { return false; }, 200);
    EXPECT_EQ(ClientEvents::Count(NE_HOSTFOUND), 0);
    RakNetworkFactory::DestroyRakPeerInterface(pNameless);
}
// The port setting: a usable number moves both peers, anything else leaves the usual pair.
TEST(NetPorts, TheSettingMovesThePairAndABadOneIsIgnored)
{
    // Copied into a string, since the setenv calls below may overwrite what getenv points to. The
    // variable must be set at this point; the program does that at its start.
    const std::string sOwn = std::getenv("VARANDELS_NET_PORT");
    struct SCase
    {
        const char* pszSetting;
        unsigned short nHost, nClient;
    };
    // The client's port is the host's plus one, so 65534 is the highest usable setting, giving
    // 65535. The lowest is 1024. Trailing text, a negative number or one too large for the type
    // brings back 60005 and 60006.
    const SCase aCases[] = {
        {"24000", 24000, 24001}, {"1024", 1024, 1025},  {"65534", 65534, 65535}, {"65535", 60005, 60006},
        {"1023", 60005, 60006},  {"-5", 60005, 60006},  {"24000x", 60005, 60006}, {"", 60005, 60006},
        {"99999999999999999999", 60005, 60006},
    };
    for (const SCase& c : aCases)
    {
        // The setting is read anew on each call, so a change counts at once.
        setenv("VARANDELS_NET_PORT", c.pszSetting, 1);
        EXPECT_EQ(CNetBase::GetHostPort(), c.nHost) << c.pszSetting;
        EXPECT_EQ(CNetBase::GetClientPort(), c.nClient) << c.pszSetting;
    }
    unsetenv("VARANDELS_NET_PORT");
    EXPECT_EQ(CNetBase::GetHostPort(), 60005);
    // Puts this process's own pair back for the tests that run after this one.
    setenv("VARANDELS_NET_PORT", sOwn.c_str(), 1);
    // This process's own pair is free of the usual one and inside the range tests use.
    EXPECT_GE(CNetBase::GetHostPort(), netports::FIRST_PORT);
    // 20000 + 2 * 6000 gives 32000 as the open end, so the last pair is 31998 and 31999.
    EXPECT_LT(CNetBase::GetHostPort(), netports::FIRST_PORT + 2 * netports::PAIR_COUNT);
}
} // namespace
