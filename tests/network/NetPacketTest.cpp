/*
 * Tests the network messages at three levels: the raw bytes of a message, the packets carried as
 * payload, and the events a host or client fires for them. A packet's Send reaches the peer that
 * the fixture hands to the shell, which keeps kind, delivery values and payload. The tests then
 * compare those bytes directly or feed them back through a packet maker and compare the result.
 * Two numberings run side by side: the message kind, which travels as 75 + kind, and the packet
 * code, which keys the makers in the global gNetPacketMakers. The constants, heroes, random
 * generator and log are also shared state, so many tests change a value between sending and
 * receiving to prove that the payload restored it.
 */
#include "tests/network/NetFixture.h"

#include "system/core/network/NetClient.h"
#include "system/core/network/NetHost.h"
#include "system/core/network/NetMessage.h"
#include "system/core/network/NetPackets.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Hero.h"
#include "system/gamedata/UnitTemplates.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/stream/SaveLoadBuffer.h"
#include "system/foundation/time/RandomGenerator.h"
#include "tests/support/LogCapture.h"

#include <functional>
#include <string>

namespace
{
using Bytes = std::vector<BYTE>;

// Every packet test starts with m_peer as the shell's net host, so Send ends in m_peer.m_aSent and
// the payload can be examined there. The peer's makers are also the ones that CreateNetPacket
// finds, so it has to live as long as packets are being built.
class NetPackets : public CNetGlobalsFixture
{
protected:
    void SetUp() override
    {
        // The base comes first because the next line already uses m_pShell.
        CNetGlobalsFixture::SetUp();
        m_pShell->SetNetHost(&m_peer);
    }

    // Counts backwards: 0 is the newest message, 1 the one before it. The index is unsigned, so
    // nBack must be smaller than the number of messages kept; asserting that Send returned true
    // beforehand ensures this for the newest one.
    const CKeepingPeer::SMessage& Sent(size_t nBack = 0) const { return m_peer.m_aSent[m_peer.m_aSent.size() - 1 - nBack]; }

    CKeepingPeer m_peer;
};

TEST(NetMessage, TheWireLayoutOfASystemMessage)
{
    RakNet::BitStream stream;
    const BYTE abPayload[] = {0xAB, 0xCD, 0xEF};
    BuildNetMessage(stream, 0x04030201u, 21, 3, abPayload);
    // The time stamp mark 24, four stamp bytes with the lowest first (0x04030201 gives 1, 2, 3,
    // 4), the identifier 75 + 21, the payload length in four bytes, lowest first, then the payload
    // itself.
    const Bytes abExpected = {24, 0x01, 0x02, 0x03, 0x04, 75 + 21, 3, 0, 0, 0, 0xAB, 0xCD, 0xEF};
    ASSERT_EQ(stream.GetNumberOfBytesUsed(), abExpected.size());
    EXPECT_EQ(Bytes(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed()), abExpected);

    SNetMessage message;
    ASSERT_EQ(DecodeNetMessage(stream.GetData(), stream.GetNumberOfBytesUsed(), message), SNetMessage::OK);
    EXPECT_FALSE(message.bLibrary);
    EXPECT_EQ(message.nKind, 21);
    EXPECT_EQ(message.nLength, 3u);
    // The payload starts after 1 + 4 + 1 + 4 = 10 bytes. The pointer leads into the stream's own
    // buffer and is no copy, so the decoded message is usable only while that buffer lives.
    EXPECT_EQ(message.pPayload, stream.GetData() + 10);
}

TEST(NetMessage, DecodingACaseTable)
{
    struct SCase
    {
        const char* pszName;
        Bytes abMessage;
        SNetMessage::EResult result;
        // Kind and payload length are compared only for rows that decode as OK; in the other rows
        // the result alone is checked.
        int nKind;
        UINT nPayload;
    };
    // Without the mark 24 a message starts at its identifier. A ping answer (25) has four bytes of
    // time and no length field, so all the rest is payload: 'H', 'i', 0 gives 3. The huge length
    // guards against overflow: 5 header bytes + 0xFFFFFFFF wraps to 4 in 32 bits, which would seem
    // to fit in the 6 bytes present. A text (kind 0) needs eight more bytes after its characters
    // for an address, and these do not count towards its length.
    const SCase aCases[] = {
        {"without time stamp", {75 + 17, 0, 0, 0, 0}, SNetMessage::OK, 17, 0},
        {"without time stamp, payload", {75 + 5, 4, 0, 0, 0, 1, 2, 3, 4}, SNetMessage::OK, 5, 4},
        {"library message", {16}, SNetMessage::OK, -1, 0},
        {"ping answer", {25, 9, 9, 9, 9, 'H', 'i', 0}, SNetMessage::OK, 1, 3},
        {"stamped ping answer", {24, 0, 0, 0, 0, 25, 9, 9, 9, 9, 0}, SNetMessage::OK, 1, 1},
        {"empty", {}, SNetMessage::EMPTY, -1, 0},
        {"time stamp cut", {24, 1, 2}, SNetMessage::SHORT, -1, 0},
        {"no length field", {24, 0, 0, 0, 0, 75 + 21, 8, 0}, SNetMessage::SHORT, 21, 0},
        {"payload past the end", {75 + 21, 9, 0, 0, 0, 1, 2}, SNetMessage::SHORT, 21, 0},
        {"huge length", {75 + 21, 0xFF, 0xFF, 0xFF, 0xFF, 1}, SNetMessage::SHORT, 21, 0},
        {"bytes past the payload", {75 + 21, 1, 0, 0, 0, 1, 2}, SNetMessage::OVERSIZED, 21, 1},
        {"ping answer without time", {25, 1, 2}, SNetMessage::SHORT, 1, 0},
        {"text", {75, 2, 0, 0, 0, 'o', 'k', 0, 0, 127, 0, 0, 1, 0x65, 0xEA}, SNetMessage::OK, 0, 2},
        {"text without address", {75, 2, 0, 0, 0, 'o', 'k'}, SNetMessage::SHORT, 0, 2},
        {"text past the end", {75, 200, 0, 0, 0, 'o', 'k'}, SNetMessage::SHORT, 0, 0},
    };
    for (const SCase& c : aCases)
    {
        SNetMessage message;
        EXPECT_EQ(DecodeNetMessage(c.abMessage.data(), static_cast<UINT>(c.abMessage.size()), message), c.result)
            << c.pszName;
        if (c.result == SNetMessage::OK)
        {
            EXPECT_EQ(message.nKind, c.nKind) << c.pszName;
            EXPECT_EQ(message.nLength, c.nPayload) << c.pszName;
        }
    }
    SNetMessage text;
    // The last eight bytes are two zeros, the address 127, 0, 0, 1 and the port with its low byte
    // first: 0x65, 0xEA is 0xEA65, or 60005.
    const Bytes abText = {75, 2, 0, 0, 0, 'o', 'k', 0, 0, 127, 0, 0, 1, 0x65, 0xEA};
    ASSERT_EQ(DecodeNetMessage(abText.data(), static_cast<UINT>(abText.size()), text), SNetMessage::OK);
    EXPECT_STREQ(text.textAddress.ToString(false), "127.0.0.1");
    EXPECT_EQ(text.textAddress.port, 60005);
}

TEST(NetMessage, DeliveryClassesMapToTheLibrarysValues)
{
    // Classes 0 to 2 are turned round (0 gives 3, 2 gives 1), and values outside that range, here
    // 3 and -1, fall back to 3.
    const int aPriorities[][2] = {{0, 3}, {1, 2}, {2, 1}, {3, 3}, {-1, 3}};
    for (const auto& entry : aPriorities)
        EXPECT_EQ(CNetBase::MapPriority(entry[0]), entry[1]) << entry[0];
    // 0 to 4 pass unchanged; values outside, here 5 and -2, become 0.
    const int aReliabilities[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 0}, {-2, 0}};
    for (const auto& entry : aReliabilities)
        EXPECT_EQ(CNetBase::MapReliability(entry[0]), entry[1]) << entry[0];
}

// Each packet as the system sends it: kind, delivery and payload bytes.
TEST_F(NetPackets, EveryPacketKindsBytes)
{
    struct SCase
    {
        const char* pszName;
        // Packets with a value are captured by reference and live in the test body; those without
        // one are built inside the call.
        std::function<bool()> send;
        int nKind;
        Bytes abPayload; // empty: checked elsewhere by a round trip
        bool bCamera = false;
    };
    CNPSelectMap selectMap;
    CNPSelectWeather selectWeather;
    CNPSelectMultiPlayerStyle style;
    CNPNewOriginSelected origin;
    CNPSelectGameSpeed speed;
    CNPSelectMap chosenMap;
    chosenMap.SetValue(3);
    // Values travel as four bytes, lowest first, so the unset map, -1, appears as four 0xFF. The
    // other untouched packets show their defaults: weather 0, style 2, origin 7 and speed 1.
    const SCase aCases[] = {
        {"CNPSelectMap default", [&] { return selectMap.Send(); }, 5, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"CNPSelectMap 3", [&] { return chosenMap.Send(); }, 5, {3, 0, 0, 0}},
        {"CNPSelectWeather", [&] { return selectWeather.Send(); }, 6, {0, 0, 0, 0}},
        {"CNPSelectMultiPlayerStyle", [&] { return style.Send(); }, 7, {2, 0, 0, 0}},
        {"CNPNewOriginSelected", [&] { return origin.Send(); }, 14, {7, 0, 0, 0}},
        {"CNPSelectGameSpeed", [&] { return speed.Send(); }, 15, {1, 0, 0, 0}},
        {"CNPReadyToLoad", [] { return CNPReadyToLoad().Send(); }, 16, {}},
        {"CNPStartLoad", [] { return CNPStartLoad().Send(); }, 17, {}},
        {"CNPReadyToBattle", [] { return CNPReadyToBattle().Send(); }, 18, {}},
        {"CNPSlowDown", [] { return CNPSlowDown().Send(); }, 22, {}},
        {"CNPFasten", [] { return CNPFasten().Send(); }, 23, {}},
        // One bit of flag, padded: no list follows.
        {"CNPReadyToDeploy off", [] { return CNPReadyToDeploy().Send(); }, 8, {0x00}},
        {"CNPReadyToDeploy2 off", [] { return CNPReadyToDeploy2().Send(); }, 9, {0x00}},
    };
    for (const SCase& c : aCases)
    {
        ASSERT_TRUE(c.send()) << c.pszName;
        // Has to be read straight after the send, since Sent() means the newest message and the
        // next row adds another.
        const auto& message = Sent();
        EXPECT_EQ(message.nKind, c.nKind) << c.pszName;
        EXPECT_EQ(message.abPayload, c.abPayload) << c.pszName;
        EXPECT_EQ(message.nPriority, 2) << c.pszName;
        EXPECT_EQ(message.nReliability, 3) << c.pszName;
        EXPECT_EQ(message.nChannel, 2) << c.pszName;
    }
    // The camera differs from all rows above in its delivery: priority 0, reliability 0 and a
    // channel of its own, 3.
    CNPSetCamera camera;
    camera.Capture();
    ASSERT_TRUE(camera.Send());
    EXPECT_EQ(Sent().nKind, 24);
    EXPECT_EQ(Sent().nPriority, 0);
    EXPECT_EQ(Sent().nReliability, 0);
    EXPECT_EQ(Sent().nChannel, 3);
    // A captured packet is sent only after its capture.
    EXPECT_FALSE(CNPStartBattle().Send());
}

TEST_F(NetPackets, SingleValuesReadTheirFirstFourBytes)
{
    const BYTE abValue[] = {0x10, 0x00, 0x00, 0x80, 0x55};
    struct SCase
    {
        int nCode;
        int nLength;
        int nExpected;
    };
    // Four bytes are read with the lowest first, so 10 00 00 80 gives 0x80000010, and a fifth byte
    // is ignored. With fewer than four the packet is still made but keeps its default: -1 for code
    // 6, 0 for 7, 2 for 8, 7 for 15 and 1 for 16.
    const SCase aCases[] = {{6, 4, static_cast<int>(0x80000010u)}, {6, 3, -1}, {6, 0, -1}, {7, 2, 0},
                            {8, 1, 2},  {15, 3, 7},  {16, 5, static_cast<int>(0x80000010u)}, {16, 0, 1}};
    for (const SCase& c : aCases)
    {
        INetPacket* pPacket = CreateNetPacket(c.nCode, abValue, c.nLength);
        ASSERT_NE(pPacket, nullptr) << c.nCode;
        int nValue = 0;
        // The casts are unchecked, so each code must be paired with the class its maker builds.
        // The default branch serves code 16 only.
        switch (c.nCode)
        {
        case 6:
            nValue = static_cast<CNPSelectMap*>(pPacket)->GetValue();
            break;
        case 7:
            nValue = static_cast<CNPSelectWeather*>(pPacket)->GetValue();
            break;
        case 8:
            nValue = static_cast<CNPSelectMultiPlayerStyle*>(pPacket)->GetValue();
            break;
        case 15:
            nValue = static_cast<CNPNewOriginSelected*>(pPacket)->GetValue();
            break;
        default:
            nValue = static_cast<CNPSelectGameSpeed*>(pPacket)->GetValue();
        }
        EXPECT_EQ(nValue, c.nExpected) << c.nCode << " / " << c.nLength;
        // The packet goes back under the same code that created it.
        DeleteNetPacket(c.nCode, pPacket);
    }
}

TEST_F(NetPackets, MakersAreFoundByTheirCodesAndLiveWithTheirPeer)
{
    // The heroes, the host name and the constant table are the three whose code is not kind + 1.
    const std::pair<int, int> aKindCodes[] = {
        {5, 6},   {6, 7},   {7, 8},   {8, 9},   {9, 10},  {10, 11}, {11, 13}, {12, 14}, {13, 12}, {14, 15},
        {15, 16}, {16, 17}, {17, 18}, {18, 19}, {19, 20}, {20, 21}, {21, 22}, {22, 23}, {23, 24}, {24, 25}};
    // One maker for each code from 6 to 25.
    ASSERT_EQ(gNetPacketMakers.size(), 20u);
    EXPECT_EQ(m_peer.GetMakers().GetCount(), 20);
    EXPECT_NE(ReceiveNetPacket<CNPReadyToLoadMaker>(0, nullptr), nullptr);
    EXPECT_EQ(CNPHeroesMaker::NET_CODE, 13);
    EXPECT_EQ(CNPHeroes::NET_KIND, 11);
    EXPECT_EQ(CNPHostNameMaker::NET_CODE, 14);
    EXPECT_EQ(CNPHostName::NET_KIND, 12);
    EXPECT_EQ(CNPConstArrayMaker::NET_CODE, 12);
    EXPECT_EQ(CNPConstArray::NET_KIND, 13);
    for (const auto& [nKind, nCode] : aKindCodes)
        EXPECT_EQ(gNetPacketMakers.count(nCode), 1u) << nKind;
    // 5 and 26 lie just outside the range of codes, and an unknown code gives null.
    EXPECT_EQ(CreateNetPacket(5, nullptr, 0), nullptr);
    EXPECT_EQ(CreateNetPacket(26, nullptr, 0), nullptr);
    {
        // A later peer's makers take the codes; when they go, nothing is left to build with.
        CKeepingPeer later;
        EXPECT_EQ(gNetPacketMakers.at(22), later.GetMakers()[2]);
    }
    // m_peer is still alive here, but its makers do not come back: the later peer replaced them in
    // the global map, and its end left the map empty. Building packets therefore depends on the
    // peer created last.
    EXPECT_EQ(CreateNetPacket(22, nullptr, 0), nullptr);
    EXPECT_TRUE(gNetPacketMakers.empty());
}

TEST_F(NetPackets, StreamPacketsRoundTrip)
{
    CNPFrameTime frameTime;
    frameTime.SetFrameTime(33);
    // More than 16 bits can hold; a frame cut to 16 bits would come back as 4464.
    frameTime.SetFrame(70000);
    ASSERT_TRUE(frameTime.Send());
    auto pFrameTime = ReceiveNetPacket<CNPFrameTimeMaker>(static_cast<int>(Sent().abPayload.size()), Sent().abPayload.data());
    ASSERT_NE(pFrameTime, nullptr);
    EXPECT_EQ(pFrameTime->GetFrameTime(), 33u);
    EXPECT_EQ(pFrameTime->GetFrame(), 70000u);

    CNPHostName hostName;
    hostName.SetName("Hostess");
    ASSERT_TRUE(hostName.Send());
    auto pName = ReceiveNetPacket<CNPHostNameMaker>(static_cast<int>(Sent().abPayload.size()), Sent().abPayload.data());
    ASSERT_NE(pName, nullptr);
    EXPECT_EQ(pName->GetName(), CString("Hostess"));

    auto* pPlayer = new CPlayer();
    m_pCore->AddPlayer(pPlayer);
    pPlayer->CreateForm();
    pPlayer->CreateForm();
    CNPSendCommand command;
    CCommandItem item;
    item.cmdType = CT_FORMSTOP;
    item.pPlayer = pPlayer;
    // Form 1 rather than 0, so that an index lost on the way and read as zero would be noticed.
    // The received command must point to this same form object, not to a copy.
    item.pSourceForm = pPlayer->GetForm(1);
    item.nSeconds = 12;
    command.SetItem(item);
    // The largest 32-bit value, to show that no bit of the frame is lost.
    command.SetFrame(0xFFFFFFFFu);
    ASSERT_TRUE(command.Send());
    auto pCommand = ReceiveNetPacket<CNPSendCommandMaker>(static_cast<int>(Sent().abPayload.size()), Sent().abPayload.data());
    ASSERT_NE(pCommand, nullptr);
    EXPECT_EQ(pCommand->GetFrame(), 0xFFFFFFFFu);
    EXPECT_EQ(pCommand->GetItem().pSourceForm, pPlayer->GetForm(1));
    EXPECT_EQ(pCommand->GetItem().nSeconds, 12);
}

TEST_F(NetPackets, TheBattleStartCarriesTheWholeGenerator)
{
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    random.SetSeed(0, 1234);
    random.SetSeed(3, 77);
    CNPStartBattle packet;
    packet.Capture();
    ASSERT_TRUE(packet.Send());
    // Drawn after the capture, so it is the first number that a generator put back to the captured
    // state must give again.
    const int nExpected = random.Next(0);
    // Both seeds are overwritten so that the checks below cannot pass on leftover state.
    random.SetSeed(0, 5);
    random.SetSeed(3, 6);
    auto pReceived = ReceiveNetPacket<CNPStartBattleMaker>(static_cast<int>(Sent().abPayload.size()), Sent().abPayload.data());
    ASSERT_NE(pReceived, nullptr);
    pReceived->Apply();
    // Nothing has been drawn from generator 3 since it was seeded, so its state is still the seed
    // 77.
    EXPECT_EQ(random.GetState(3), 77);
    EXPECT_EQ(random.Next(0), nExpected);
    // The sender applies its own captured packet the same way.
    random.SetSeed(0, 5);
    packet.Apply();
    EXPECT_EQ(random.Next(0), nExpected);
}

TEST_F(NetPackets, TheConstantTableTravelsWhole)
{
    m_pConstants->SetByName("CORE_NET_CONNECTION_TIMEOUT_MSEC", 4321u);
    ASSERT_TRUE(CNPConstArray().Send());
    // Copied because the same bytes are received twice below, once whole and once cut.
    const Bytes abTable = Sent().abPayload;
    m_pConstants->SetByName("CORE_NET_CONNECTION_TIMEOUT_MSEC", 3000u);
    // Receiving is enough to change the constants; unlike the battle start, this packet needs no
    // Apply.
    EXPECT_NE(ReceiveNetPacket<CNPConstArrayMaker>(static_cast<int>(abTable.size()), abTable.data()), nullptr);
    EXPECT_EQ(m_pConstants->GetUInt(CORE_NET_CONNECTION_TIMEOUT_MSEC), 4321u);

    // Cut short, it changes nothing, and the connection goes.
    m_pConstants->SetByName("CORE_NET_CONNECTION_TIMEOUT_MSEC", 3000u);
    EXPECT_EQ(ReceiveNetPacket<CNPConstArrayMaker>(static_cast<int>(abTable.size() / 2), abTable.data()), nullptr);
    EXPECT_EQ(m_pConstants->GetUInt(CORE_NET_CONNECTION_TIMEOUT_MSEC), 3000u);
    EXPECT_EQ(m_peer.m_nDrops, 1);
}

TEST_F(NetPackets, BrokenPayloadsCloseTheConnection)
{
    const Bytes abJunk = {0xFF, 0x13, 0x37};
    // The captured streams (11, 20, 25) are read when applied.
    const int aCodes[] = {9, 10, 12, 13, 14, 21, 22};
    for (int nCode : aCodes)
        EXPECT_EQ(CreateNetPacket(nCode, abJunk.data(), static_cast<int>(abJunk.size())), nullptr) << nCode;
    // Each refused packet drops the connection exactly once, so the drops equal the number of
    // codes tried.
    EXPECT_EQ(m_peer.m_nDrops, static_cast<int>(std::size(aCodes)));
    // The heroes' count differs from the empty roster: logged, not a broken payload.
    CSLMemBuffer heroes(true, true);
    heroes.PutInt(3);
    heroes.Flush();
    auto pHeroes = ReceiveNetPacket<CNPHeroesMaker>(static_cast<int>(heroes.GetLength()), heroes.GetData());
    EXPECT_NE(pHeroes, nullptr);
    const std::string sLog = Log();
    // The log names the packet by its code, not its kind: code 22 was tried above, and it belongs
    // to kind 21.
    EXPECT_NE(sLog.find("Network packet 22 from "), std::string::npos) << sLog;
    EXPECT_NE(sLog.find("CNPHeroes::Receive Error! HeroCount doesn't match."), std::string::npos);
}

// What each side fires for each message kind.
TEST_F(NetPackets, EachSideMapsMessageKindsToEvents)
{
    struct SFired
    {
        int nCode = -1;
        int nLength = -1;
    };
    // Static because the callbacks capture nothing and can reach a local variable only if it has
    // static storage.
    static SFired s_fired;
    CNetHost host;
    CNetClient client;
    auto registerAll = [](CNetBase& peer) {
        static const NetEventCallback aCallbacks[26] = {
#define CB(n) [](const CString&, int nLength, const BYTE*) { s_fired = {n, nLength}; }
            CB(0),  CB(1),  CB(2),  CB(3),  CB(4),  CB(5),  CB(6),  CB(7),  CB(8),  CB(9),  CB(10), CB(11), CB(12),
            CB(13), CB(14), CB(15), CB(16), CB(17), CB(18), CB(19), CB(20), CB(21), CB(22), CB(23), CB(24), CB(25),
#undef CB
        };
        for (int nCode = 0; nCode <= 25; ++nCode)
            peer.RegisterEventCallback(nCode, aCallbacks[nCode]);
    };
    registerAll(host);
    registerAll(client);
    // The index is the message kind and the value the event code expected, with -1 for no event.
    // Kind 16, for example, fires 17 on the host and nothing on the client, while kind 8 fires 9
    // on both.
    const int aHost[] = {-1, -1, 2, -1, -1, -1, -1, -1, 9, 10, 11, -1, -1, -1, 15, -1, 17, -1, 19, -1, 21, -1, 23, 24, 25};
    const int aClient[] = {-1, 1, -1, 3, 4, 6, 7, 8, 9, 10, 11, 13, 14, 12, 15, 16, -1, 18, -1, 20, 21, 22, -1, -1, 25};
    for (int nKind = 0; nKind <= 24; ++nKind)
    {
        // Cleared before every call; otherwise a kind that fires nothing would show the event of
        // the call before.
        s_fired = {};
        host.OnEvent("127.0.0.1:60006", nKind, 9, reinterpret_cast<const BYTE*>("payload.."));
        EXPECT_EQ(s_fired.nCode, aHost[nKind]) << "host, kind " << nKind;
        s_fired = {};
        client.OnEvent("127.0.0.1:60005", nKind, 9, reinterpret_cast<const BYTE*>("payload.."));
        EXPECT_EQ(s_fired.nCode, aClient[nKind]) << "client, kind " << nKind;
        // Only the events from code 5 up are expected to pass on the full payload length; the
        // lower ones may report another, as the join answer below does with 0.
        if (s_fired.nCode >= 5)
        {
            EXPECT_EQ(s_fired.nLength, 9) << "client, kind " << nKind;
        }
    }
    // The join answers carry no data; a ping answer of a lone zero lists no host.
    client.OnEvent("127.0.0.1:60005", 4, 9, reinterpret_cast<const BYTE*>("payload.."));
    EXPECT_EQ(s_fired.nLength, 0);
    EXPECT_EQ(client.GetState(), CNetClient::STATE_JOINED);
    s_fired = {};
    client.OnEvent("127.0.0.1:60005", 1, 1, reinterpret_cast<const BYTE*>(""));
    EXPECT_EQ(s_fired.nCode, -1);
}
} // namespace

namespace
{
TEST_F(NetPackets, TheHeroesArriveAllOrNone)
{
    CHero first(*GetUnitTypeProperties(13));
    CHero second(*GetUnitTypeProperties(13));
    first.SetLevel(3);
    second.SetLevel(5);
    m_pShell->AddHero(&first);
    m_pShell->AddHero(&second);
    ASSERT_TRUE(CNPHeroes().Send());
    const Bytes abHeroes = Sent().abPayload;
    // Both levels are changed after sending, so a 3 or 5 seen later can only have come from the
    // payload.
    first.SetLevel(1);
    second.SetLevel(1);
    // Cut inside the second hero: the first one, already read, is put back as well.
    EXPECT_EQ(ReceiveNetPacket<CNPHeroesMaker>(static_cast<int>(abHeroes.size() - 3), abHeroes.data()), nullptr);
    EXPECT_EQ(first.GetLevel(), 1);
    EXPECT_EQ(second.GetLevel(), 1);
    EXPECT_EQ(m_peer.m_nDrops, 1);
    // The refused packet leaves nothing behind that stops a whole one from being applied
    // afterwards.
    EXPECT_NE(ReceiveNetPacket<CNPHeroesMaker>(static_cast<int>(abHeroes.size()), abHeroes.data()), nullptr);
    EXPECT_EQ(first.GetLevel(), 3);
    EXPECT_EQ(second.GetLevel(), 5);
}

TEST_F(NetPackets, KindsGiveTheirCodesAndTheirIdentifierBytes)
{
    for (int nKind = 0; nKind <= 30; ++nKind)
    {
        // Kinds 11, 12 and 13 give 13, 14 and 12, the rest of 5 to 24 give kind + 1, and kinds
        // outside that range, such as 4 and 25, give -1.
        const int nExpected = nKind == 11 ? 13 : nKind == 12 ? 14 : nKind == 13 ? 12 : nKind >= 5 && nKind <= 24 ? nKind + 1 : -1;
        EXPECT_EQ(NetPacketCodeOfKind(nKind), nExpected) << nKind;
        if (nExpected < 0)
            continue;
        RakNet::BitStream stream;
        BuildNetMessage(stream, 0, nKind, 0, nullptr);
        // A stamp of 0 is still written, so the identifier follows the mark and four stamp bytes
        // at index 5. It is built from the kind and not the code: kind 12 has code 14 but sends
        // 87.
        EXPECT_EQ(stream.GetData()[5], 75 + nKind) << nKind;
    }
}

TEST_F(NetPackets, OnlyTheTwoNetworkRolesAskTheFirewall)
{
    const std::pair<int, bool> aRoles[] = {{NR_NONE, false}, {NR_HOST, true}, {NR_NOROLE, false}, {NR_CLIENT, true}};
    // The log keeps growing over the roles, so each step compares against the lines already
    // counted: the expected totals are 0, 1, 1 and 2.
    size_t nSeen = 0;
    for (const auto& [nRole, bAsks] : aRoles)
    {
        m_pShell->SetNetworkRole(nRole);
        EXPECT_EQ(m_pShell->GetNetworkRole(), nRole);
        const std::string sLog = Log();
        size_t nLines = 0;
        for (size_t nAt = sLog.find("Firewall:"); nAt != std::string::npos; nAt = sLog.find("Firewall:", nAt + 1))
            ++nLines;
        EXPECT_EQ(nLines, nSeen + (bAsks ? 1 : 0)) << nRole;
        nSeen = nLines;
    }
}
} // namespace
