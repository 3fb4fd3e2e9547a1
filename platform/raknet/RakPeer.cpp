// The peer on ENet. ENet gives connections, channels and reliable ordered delivery; what it
// lacks, the pings of unconnected systems, travels as raw datagrams on the same socket, caught
// before ENet reads them.

#include "platform/raknet/RakPeerInterface.h"

#include <enet/enet.h>

#include <arpa/inet.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <set>
#include <vector>

// Holds the default member values, so a default-built SystemAddress compares equal to it.
const SystemAddress UNASSIGNED_SYSTEM_ADDRESS{};

const char* SystemAddress::ToString(bool bWritePort) const
{
    thread_local char szText[32];
    in_addr address{};
    address.s_addr = binaryAddress;
    char szDotted[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address, szDotted, sizeof(szDotted));
    if (bWritePort)
        std::snprintf(szText, sizeof(szText), "%s:%u", szDotted, static_cast<unsigned>(port));
    else
        std::snprintf(szText, sizeof(szText), "%s", szDotted);
    return szText;
}

bool SystemAddress::SetBinaryAddress(const char* pszDotted)
{
    // Parsed into a local first; on success only the address changes and the port keeps its value.
    // A null text counts as a failed parse.
    in_addr address{};
    if (!pszDotted || inet_pton(AF_INET, pszDotted, &address) != 1)
        return false;
    binaryAddress = address.s_addr;
    return true;
}

SocketDescriptor::SocketDescriptor(unsigned short nPort, const char* pszHostAddress) : port(nPort)
{
    // A null host leaves the array zeroed, which Startup takes as any local address. Text beyond
    // 31 characters is cut.
    if (pszHostAddress)
        std::snprintf(hostAddress, sizeof(hostAddress), "%s", pszHostAddress);
}

namespace RakNet
{
Time GetTime()
{
    using namespace std::chrono;
    // The cast keeps the low 32 bits, so the value wraps after about 49.7 days; compare two times
    // by their unsigned difference.
    return static_cast<Time>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
} // namespace RakNet

namespace
{
// Both ends of a link ask for this many channels, and Send clamps its ordering channel to the last
// one, 3.
constexpr size_t CHANNEL_COUNT = 4;
// Graceful disconnects carry this value, so the other side tells them from a lost link.
constexpr enet_uint32 DISCONNECT_NOTIFIED = 1;
// A connection attempt or a link that stops answering is given up within these bounds.
constexpr enet_uint32 PEER_TIMEOUT_MIN_MS = 1000;
constexpr enet_uint32 PEER_TIMEOUT_MAX_MS = 4000;
// With the 8-byte marker and 4 bytes of time, a ping's answer is at most 412 bytes long.
constexpr size_t MAXIMUM_PING_RESPONSE = 400;
// The two markers must stay equally long, because Intercept makes one length check, against
// PING_MAGIC, before comparing either.
constexpr unsigned char PING_MAGIC[8] = {'V', 'R', 'D', 'L', 'P', 'I', 'N', 'G'};
constexpr unsigned char PONG_MAGIC[8] = {'V', 'R', 'D', 'L', 'P', 'O', 'N', 'G'};

// Peers now using ENet: the first initialises the library and the last shuts it down. The count
// has no lock, so peers must not be started or stopped on several threads at once.
int gnENetUsers = 0;

// ENet also keeps the host in network order and the port in host order, so nothing is swapped.
SystemAddress ToSystemAddress(const ENetAddress& address)
{
    SystemAddress result;
    result.binaryAddress = address.host;
    result.port = address.port;
    return result;
}

// One peer over one ENet host, with no thread of its own. Receive drives Service, which turns
// ENet's events into packets in m_aIncoming, so links open, pings are answered and timeouts are
// noticed only while the user keeps calling Receive. Notices about links share that queue with the
// data and the pongs. A link has an entry in m_aConnections from Connect or OnConnect until a
// disconnect event, CloseConnection or Shutdown removes it.
class CRakPeer : public RakPeerInterface
{
public:
    ~CRakPeer() override
    {
        // Shutdown frees the packets still queued but not those handed out, so the latter are
        // freed here and the user's pointers to them end with the peer.
        Shutdown(0);
        for (Packet* pPacket : m_aHandedOut)
            FreePacket(pPacket);
    }

    bool Startup(unsigned short nMaxConnections, int, SocketDescriptor* pSockets, unsigned nSocketCount) override
    {
        if (m_pHost || !pSockets || nSocketCount == 0)
            return false;
        // Only the first user initialises ENet, so a failure here means nobody else is counted and
        // the count can go straight back to 0.
        if (gnENetUsers++ == 0 && enet_initialize() != 0)
        {
            gnENetUsers = 0;
            return false;
        }
        ENetAddress address{};
        // Any local address serves unless the first descriptor names one; only that first
        // descriptor is read.
        address.host = ENET_HOST_ANY;
        address.port = pSockets[0].port;
        if (pSockets[0].hostAddress[0] && enet_address_set_host_ip(&address, pSockets[0].hostAddress) != 0)
            return StartupFailed();
        // nMaxConnections bounds incoming and outgoing links together, while m_nMaxIncoming limits
        // the incoming ones alone. The two zeros leave the bandwidth unlimited.
        m_pHost = enet_host_create(&address, nMaxConnections, CHANNEL_COUNT, 0, 0);
        if (!m_pHost)
            return StartupFailed();
        m_pHost->maximumPacketSize = MAXIMUM_MESSAGE_BYTES;
        m_pHost->intercept = &CRakPeer::Intercept;
        // Ping may be given a broadcast address, and sending to one needs this option on the
        // socket.
        enet_socket_set_option(m_pHost->socket, ENET_SOCKOPT_BROADCAST, 1);
        // ENet passes its callback the host and no user pointer, so this entry is how Intercept
        // finds the peer; without it pings would fall through to ENet.
        Peers()[m_pHost] = this;
        return true;
    }

    void SetMaximumIncomingConnections(unsigned short nCount) override { m_nMaxIncoming = nCount; }
    void SetOccasionalPing(bool) override {} // ENet pings every connection on its own

    // Starts an attempt and returns at once; the outcome arrives later through Receive. The host
    // must be a numeric address, since no name is looked up.
    bool Connect(const char* pszHost, unsigned short nPort, const char*, int, unsigned) override
    {
        ENetAddress address{};
        if (!m_pHost || !pszHost || enet_address_set_host_ip(&address, pszHost) != 0)
            return false;
        address.port = nPort;
        const SystemAddress target = ToSystemAddress(address);
        if (SConnection* pConnection = Find(target))
        {
            // A second call while the first attempt is still under way returns false and leaves
            // that attempt running. A link already open counts as success and is answered with a
            // queued notice.
            if (!pConnection->bConnected)
                return false;
            Queue(ID_ALREADY_CONNECTED, target);
            return true;
        }
        ENetPeer* pPeer = enet_host_connect(m_pHost, &address, CHANNEL_COUNT, 0);
        if (!pPeer)
            return false;
        // The 0 selects ENet's default retry limit. A reliable packet unacknowledged for 4000 ms
        // drops the peer, or from 1000 ms on once that limit is reached.
        enet_peer_timeout(pPeer, 0, PEER_TIMEOUT_MIN_MS, PEER_TIMEOUT_MAX_MS);
        // The entry must exist before the connect event comes: OnConnect takes a peer it cannot
        // find for an incoming one.
        m_aConnections.push_back({pPeer, target, false, true});
        // Sends the request now instead of at the next Receive.
        enet_host_flush(m_pHost);
        return true;
    }

    void Ping(const char* pszHost, unsigned short nPort, bool bOnlyReplyOnAcceptingConnections, unsigned) override
    {
        ENetAddress address{};
        if (!m_pHost || !pszHost || enet_address_set_host_ip(&address, pszHost) != 0)
            return;
        address.port = nPort;
        // Eight bytes of marker, four of time and one flag, 13 in all. The responder returns the
        // time bytes unchanged, so their byte order matters only to this machine.
        unsigned char abPing[sizeof(PING_MAGIC) + 5];
        std::memcpy(abPing, PING_MAGIC, sizeof(PING_MAGIC));
        const RakNet::Time nNow = RakNet::GetTime();
        std::memcpy(abPing + sizeof(PING_MAGIC), &nNow, 4);
        abPing[sizeof(PING_MAGIC) + 4] = bOnlyReplyOnAcceptingConnections ? 1 : 0;
        SendRaw(address, abPing, sizeof(abPing));
    }

    void SetOfflinePingResponse(const char* pData, unsigned int nLength) override
    {
        // Null data counts as length 0 and clears the answer; anything past 400 bytes is cut off.
        const size_t nKept = std::min<size_t>(pData ? nLength : 0, MAXIMUM_PING_RESPONSE);
        m_aPingResponse.assign(pData, pData + nKept);
    }

    // True means that ENet took the message, not that it arrived. An attempt not yet connected is
    // refused like an unknown address.
    bool Send(const RakNet::BitStream* pStream, PacketPriority, PacketReliability reliability, char nOrderingChannel,
              SystemAddress target, bool) override
    {
        SConnection* pConnection = Find(target);
        if (!pStream || !pConnection || !pConnection->bConnected || pStream->GetNumberOfBytesUsed() > MAXIMUM_MESSAGE_BYTES)
            return false;
        // ENet delivers reliable packets in order on each channel, which serves every
        // reliable class; plain unreliable packets need not wait for order at all.
        enet_uint32 nFlags = 0;
        // UNRELIABLE_SEQUENCED matches neither test and keeps flags 0, ENet's default: unreliable,
        // with packets that arrive late dropped.
        if (reliability == RELIABLE || reliability == RELIABLE_ORDERED || reliability == RELIABLE_SEQUENCED)
            nFlags = ENET_PACKET_FLAG_RELIABLE;
        else if (reliability == UNRELIABLE)
            nFlags = ENET_PACKET_FLAG_UNSEQUENCED;
        ENetPacket* pPacket = enet_packet_create(pStream->GetData(), pStream->GetNumberOfBytesUsed(), nFlags);
        if (!pPacket)
            return false;
        // Going through unsigned char turns a negative channel into a large one, which the clamp
        // catches: -1 becomes 255 and then 3.
        const auto nChannel = static_cast<enet_uint8>(
            std::min<unsigned>(static_cast<unsigned char>(nOrderingChannel), CHANNEL_COUNT - 1));
        // ENet owns the packet only after a successful send; on failure it still has to be
        // destroyed here.
        if (enet_peer_send(pConnection->pPeer, nChannel, pPacket) != 0)
        {
            enet_packet_destroy(pPacket);
            return false;
        }
        enet_host_flush(m_pHost);
        return true;
    }

    Packet* Receive() override
    {
        // Each call handles what has arrived without waiting, then gives out one packet, so a user
        // empties the queue by calling until null comes back.
        Service(0);
        if (m_aIncoming.empty())
            return nullptr;
        Packet* pPacket = m_aIncoming.front();
        m_aIncoming.pop_front();
        // Remembered so that DeallocatePacket can recognise the packet and the destructor can free
        // it if it never comes back.
        m_aHandedOut.insert(pPacket);
        return pPacket;
    }

    void DeallocatePacket(Packet* pPacket) override
    {
        // Erase finds nothing for a null or unknown pointer, so such a call frees nothing.
        if (m_aHandedOut.erase(pPacket))
            FreePacket(pPacket);
    }

    void CloseConnection(SystemAddress target, bool bNotify, unsigned char) override
    {
        const auto it = std::find_if(m_aConnections.begin(), m_aConnections.end(),
                                     [&target](const SConnection& c) { return c.address == target; });
        if (it == m_aConnections.end())
            return;
        // Closed here, so no message about it comes back to this side.
        if (bNotify && it->bConnected)
        {
            enet_peer_disconnect(it->pPeer, DISCONNECT_NOTIFIED);
            enet_host_flush(m_pHost);
            // The entry in m_aConnections goes at once, so IsConnected turns false and the later
            // disconnect event queues nothing. The peer is kept here so that Shutdown can wait for
            // the other side's acknowledgement.
            m_aClosing.push_back(it->pPeer);
        }
        else
            enet_peer_reset(it->pPeer);
        m_aConnections.erase(it);
        // What the closed link had delivered is not read any more.
        for (auto itPacket = m_aIncoming.begin(); itPacket != m_aIncoming.end();)
        {
            // The match is by address, so queued notices and pongs from that system go along with
            // its data.
            if ((*itPacket)->systemAddress == target)
            {
                FreePacket(*itPacket);
                itPacket = m_aIncoming.erase(itPacket);
            }
            else
                ++itPacket;
        }
    }

    bool IsConnected(SystemAddress address) const override
    {
        return std::any_of(m_aConnections.begin(), m_aConnections.end(),
                           [&address](const SConnection& c) { return c.bConnected && c.address == address; });
    }

    SystemAddress GetSystemAddressFromIndex(int nIndex) const override
    {
        // The index counts connected links only, because nAt advances only past those. With A
        // connected, B still connecting and C connected, index 1 gives C. Closing an earlier link
        // moves the later ones down.
        int nAt = 0;
        for (const SConnection& connection : m_aConnections)
            if (connection.bConnected && nAt++ == nIndex)
                return connection.address;
        return UNASSIGNED_SYSTEM_ADDRESS;
    }

    // Notifies the connected links, waits up to the given time for their acknowledgements, then
    // frees the host and the queue. With 0 the notices are still sent once by the flush, but
    // nothing is awaited. A peer that is not running returns at once, so repeated calls do no
    // harm.
    void Shutdown(unsigned int nBlockDurationMs, unsigned char = 0) override
    {
        if (!m_pHost)
            return;
        for (const SConnection& connection : m_aConnections)
            if (connection.bConnected)
            {
                enet_peer_disconnect(connection.pPeer, DISCONNECT_NOTIFIED);
                m_aClosing.push_back(connection.pPeer);
            }
        m_aConnections.clear();
        enet_host_flush(m_pHost);
        const auto tEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(nBlockDurationMs);
        while (!m_aClosing.empty() && std::chrono::steady_clock::now() < tEnd)
        {
            ENetEvent event;
            // Waiting at most 10 ms per call lets the loop look at the end time regularly.
            if (enet_host_service(m_pHost, &event, 10) <= 0)
                continue;
            // Messages arriving during the wait are dropped, but the event handed over their
            // packets, so they must still be destroyed.
            if (event.type == ENET_EVENT_TYPE_RECEIVE)
                enet_packet_destroy(event.packet);
            else if (event.type == ENET_EVENT_TYPE_DISCONNECT)
                std::erase(m_aClosing, event.peer);
        }
        m_aClosing.clear();
        // Removed before the host is freed, so that a later host at the same address cannot be
        // matched to this peer.
        Peers().erase(m_pHost);
        enet_host_destroy(m_pHost);
        m_pHost = nullptr;
        for (Packet* pPacket : m_aIncoming)
            FreePacket(pPacket);
        m_aIncoming.clear();
        // This comes after enet_host_destroy, which still needs the library.
        if (--gnENetUsers == 0)
            enet_deinitialize();
    }

private:
    // One link or attempt. The ENet host owns pPeer, so erasing an entry frees nothing of ENet's.
    // bConnected stays false from Connect until OnConnect; bOutgoing marks links begun here, which
    // do not count against m_nMaxIncoming.
    struct SConnection
    {
        ENetPeer* pPeer;
        SystemAddress address;
        bool bConnected;
        bool bOutgoing;
    };

    static std::map<ENetHost*, CRakPeer*>& Peers()
    {
        static std::map<ENetHost*, CRakPeer*> peers;
        return peers;
    }

    // Takes back the count that Startup raised. The failing paths that return through it leave
    // m_pHost null, so Startup may be tried again.
    bool StartupFailed()
    {
        if (--gnENetUsers == 0)
            enet_deinitialize();
        return false;
    }

    // The result points into m_aConnections and holds only until an entry is added or erased.
    SConnection* Find(const SystemAddress& address)
    {
        for (SConnection& connection : m_aConnections)
            if (connection.address == address)
                return &connection;
        return nullptr;
    }

    SConnection* Find(const ENetPeer* pPeer)
    {
        for (SConnection& connection : m_aConnections)
            if (connection.pPeer == pPeer)
                return &connection;
        return nullptr;
    }

    int IncomingCount() const
    {
        return static_cast<int>(std::count_if(m_aConnections.begin(), m_aConnections.end(),
                                              [](const SConnection& c) { return !c.bOutgoing; }));
    }

    static void FreePacket(Packet* pPacket)
    {
        delete[] pPacket->data;
        delete pPacket;
    }

    // Copies the bytes, so Service can destroy the ENet packet right after OnData returns.
    void Queue(const unsigned char* pData, size_t nLength, const SystemAddress& from)
    {
        auto* pPacket = new Packet;
        pPacket->systemAddress = from;
        pPacket->length = static_cast<unsigned int>(nLength);
        pPacket->bitSize = pPacket->length * 8;
        pPacket->data = new unsigned char[nLength > 0 ? nLength : 1];
        if (nLength > 0)
            std::memcpy(pPacket->data, pData, nLength);
        m_aIncoming.push_back(pPacket);
    }

    void Queue(unsigned char nIdentifier, const SystemAddress& from) { Queue(&nIdentifier, 1, from); }

    void SendRaw(const ENetAddress& address, const unsigned char* pData, size_t nLength)
    {
        ENetBuffer buffer;
        // ENetBuffer also serves receiving and so has no const pointer; sending only reads the
        // bytes.
        buffer.data = const_cast<unsigned char*>(pData);
        buffer.dataLength = nLength;
        enet_socket_send(m_pHost->socket, &address, &buffer, 1);
    }

    // Unconnected pings and their answers; every other datagram is ENet's.
    static int Intercept(ENetHost* pHost, ENetEvent*)
    {
        // Returning 0 lets ENet process the datagram, while 1 tells it that the datagram has been
        // dealt with.
        const auto it = Peers().find(pHost);
        if (it == Peers().end())
            return 0;
        const unsigned char* pData = pHost->receivedData;
        // Pings and pongs pass this test: their first two bytes, 0x56 and 0x52, read as a header
        // with the compressed flag 0x4000 set, for which the check returns false.
        if (HoldsOversizedFragment(pData, pHost->receivedDataLength))
        {
            // Closed once ENet has finished with the datagrams at hand.
            const SystemAddress from = ToSystemAddress(pHost->receivedAddress);
            if (it->second->Find(from) && std::find(it->second->m_aOversized.begin(), it->second->m_aOversized.end(),
                                                    from) == it->second->m_aOversized.end())
                it->second->m_aOversized.push_back(from);
            return 1;
        }
        // Twelve bytes cover the marker and the time. A ping's flag byte may be absent, which
        // AnswerPing allows for.
        if (pHost->receivedDataLength < sizeof(PING_MAGIC) + 4)
            return 0;
        if (std::memcmp(pData, PING_MAGIC, sizeof(PING_MAGIC)) == 0)
            it->second->AnswerPing(pHost->receivedAddress, pData, pHost->receivedDataLength);
        else if (std::memcmp(pData, PONG_MAGIC, sizeof(PONG_MAGIC)) == 0)
        {
            // ID_PONG, the 4 bytes of time, then the responder's bytes.
            std::vector<unsigned char> aPong(pHost->receivedDataLength - sizeof(PONG_MAGIC) + 1);
            // The identifier replaces the 8-byte marker: a 412-byte answer becomes 405 bytes, one
            // for ID_PONG and 404 copied.
            aPong[0] = ID_PONG;
            std::memcpy(aPong.data() + 1, pData + sizeof(PONG_MAGIC), aPong.size() - 1);
            it->second->Queue(aPong.data(), aPong.size(), ToSystemAddress(pHost->receivedAddress));
        }
        else
            return 0;
        return 1;
    }

    void AnswerPing(const ENetAddress& from, const unsigned char* pData, size_t nLength)
    {
        // A ping of exactly 12 bytes has no flag and is answered even when every incoming place is
        // taken.
        const bool bOnlyAccepting = nLength > sizeof(PING_MAGIC) + 4 && pData[sizeof(PING_MAGIC) + 4] != 0;
        if (bOnlyAccepting && IncomingCount() >= m_nMaxIncoming)
            return;
        std::vector<unsigned char> aPong(PONG_MAGIC, PONG_MAGIC + sizeof(PONG_MAGIC));
        // The sender's time goes back untouched, so the sender can subtract it from its own clock.
        aPong.insert(aPong.end(), pData + sizeof(PING_MAGIC), pData + sizeof(PING_MAGIC) + 4);
        aPong.insert(aPong.end(), m_aPingResponse.begin(), m_aPingResponse.end());
        SendRaw(from, aPong.data(), aPong.size());
    }

    void Service(enet_uint32 nTimeoutMs)
    {
        if (!m_pHost)
            return;
        ENetEvent event;
        // With a timeout of 0 the loop ends as soon as no event is pending.
        while (enet_host_service(m_pHost, &event, nTimeoutMs) > 0)
        {
            switch (event.type)
            {
            case ENET_EVENT_TYPE_CONNECT:
                OnConnect(event.peer);
                break;
            case ENET_EVENT_TYPE_DISCONNECT:
                OnDisconnect(event.peer, event.data);
                break;
            case ENET_EVENT_TYPE_RECEIVE:
                OnData(event.peer, event.packet->data, event.packet->dataLength);
                enet_packet_destroy(event.packet);
                break;
            default:
                break;
            }
        }
        std::vector<SystemAddress> aOversized;
        // Swapping empties the member for the next pass and leaves the loop a list that nothing
        // else changes.
        aOversized.swap(m_aOversized);
        // A link may have ended while the events were handled, so each address is looked up again
        // and skipped if gone.
        for (const SystemAddress& address : aOversized)
            if (Find(address))
                Refuse(address, REFUSAL_OVERSIZED);
    }

    // Data that would read as one of the library's own messages is a forgery: the link goes,
    // as the library reports a broken one.
    void OnData(ENetPeer* pPeer, const unsigned char* pData, size_t nLength)
    {
        SConnection* pConnection = Find(pPeer);
        // A link closed here has no entry any more, so data still reported for its peer is
        // dropped.
        if (!pConnection)
            return;
        // After ID_TIMESTAMP and 4 bytes of time, the message's own identifier stands at index 5.
        // A timestamp with nothing behind it keeps index 0, where 24 is below 75, and is refused.
        const size_t nAt = nLength > 5 && pData[0] == ID_TIMESTAMP ? 5 : 0;
        if (nLength > 0 && pData[nAt] >= ID_USER_PACKET_ENUM)
        {
            Queue(pData, nLength, pConnection->address);
            return;
        }
        Refuse(pConnection->address, REFUSAL_LIBRARY_IDENTIFIER);
    }

    // Closes the link and tells the user why.
    void Refuse(SystemAddress address, ERefusal eReason)
    {
        // Closing must come before queuing, because CloseConnection discards every queued packet
        // from this address and would take the notice too. The address is passed by value since
        // the entry it came from is erased here.
        CloseConnection(address, true, 0);
        const unsigned char abNotice[2] = {ID_MESSAGE_REFUSED, eReason};
        Queue(abNotice, sizeof(abNotice), address);
    }

    // Whether a datagram of ENet's protocol holds a fragment of a message over the largest
    // packet. ENet would drop such fragments one by one and keep the link; the layer refuses it.
    static bool HoldsOversizedFragment(const unsigned char* pData, size_t nLength)
    {
        if (nLength < 2)
            return false;
        // The first two bytes are in network order and hold the peer's number with the flags in
        // the top bits.
        const enet_uint16 nPeerID = static_cast<enet_uint16>(pData[0] << 8 | pData[1]);
        if (nPeerID & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED)
            return false;
        size_t nAt = (nPeerID & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) ? sizeof(ENetProtocolHeader) : 2;
        while (nAt + sizeof(ENetProtocolCommandHeader) <= nLength)
        {
            const enet_uint8 nCommand = pData[nAt] & ENET_PROTOCOL_COMMAND_MASK;
            const size_t nSize = enet_protocol_command_size(nCommand);
            if (nSize == 0 || nAt + nSize > nLength)
                return false;
            // Copied out because a command may start at any offset, with no regard for the
            // alignment of ENetProtocol.
            ENetProtocol command;
            std::memcpy(&command, pData + nAt, nSize);
            nAt += nSize;
            // Send commands are followed by their payload, whose length must be added to reach the
            // next command; the others end with their fixed part.
            switch (nCommand)
            {
            case ENET_PROTOCOL_COMMAND_SEND_FRAGMENT:
            case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT:
                // Each fragment states the length of the whole message, so the first to arrive is
                // enough: 1048577 bytes are refused, 1048576 pass.
                if (ENET_NET_TO_HOST_32(command.sendFragment.totalLength) > MAXIMUM_MESSAGE_BYTES)
                    return true;
                nAt += ENET_NET_TO_HOST_16(command.sendFragment.dataLength);
                break;
            case ENET_PROTOCOL_COMMAND_SEND_RELIABLE:
                nAt += ENET_NET_TO_HOST_16(command.sendReliable.dataLength);
                break;
            case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE:
                nAt += ENET_NET_TO_HOST_16(command.sendUnreliable.dataLength);
                break;
            case ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED:
                nAt += ENET_NET_TO_HOST_16(command.sendUnsequenced.dataLength);
                break;
            default:
                break;
            }
        }
        return false;
    }

    void OnConnect(ENetPeer* pPeer)
    {
        // A peer already listed was started by Connect, so this event completes that attempt; any
        // other peer is an incoming system.
        if (SConnection* pConnection = Find(pPeer))
        {
            pConnection->bConnected = true;
            Queue(ID_CONNECTION_REQUEST_ACCEPTED, pConnection->address);
            return;
        }
        // The newcomer is not counted yet: with a limit of 2 and two incoming links, the third is
        // turned away. The limit starts at 0, so nobody gets in before
        // SetMaximumIncomingConnections.
        if (IncomingCount() >= m_nMaxIncoming)
        {
            const SystemAddress address = ToSystemAddress(pPeer->address);
            // This raises no disconnect event, so the peer needs no place in m_aClosing. The value
            // 0 differs from DISCONNECT_NOTIFIED, so the other side does not take it for a
            // graceful goodbye.
            enet_peer_disconnect_now(pPeer, 0);
            Queue(ID_INCOMING_REFUSED, address);
            return;
        }
        enet_peer_timeout(pPeer, 0, PEER_TIMEOUT_MIN_MS, PEER_TIMEOUT_MAX_MS);
        const SystemAddress address = ToSystemAddress(pPeer->address);
        m_aConnections.push_back({pPeer, address, true, false});
        Queue(ID_NEW_INCOMING_CONNECTION, address);
    }

    void OnDisconnect(ENetPeer* pPeer, enet_uint32 nData)
    {
        // Done for every peer, so that Shutdown stops waiting for it and no old pointer remains
        // when ENet reuses the peer for a new link.
        std::erase(m_aClosing, pPeer);
        const auto it = std::find_if(m_aConnections.begin(), m_aConnections.end(),
                                     [pPeer](const SConnection& c) { return c.pPeer == pPeer; });
        if (it == m_aConnections.end())
            return;
        // The order matters: an attempt that never connected has failed whatever value came with
        // the event. For an open link, 1 is a graceful goodbye and anything else, such as the 0 of
        // a timeout, is a loss.
        const unsigned char nIdentifier = !it->bConnected                ? ID_CONNECTION_ATTEMPT_FAILED
                                          : nData == DISCONNECT_NOTIFIED ? ID_DISCONNECTION_NOTIFICATION
                                                                         : ID_CONNECTION_LOST;
        // Copied first, because erasing the entry invalidates the iterator.
        const SystemAddress address = it->address;
        m_aConnections.erase(it);
        Queue(nIdentifier, address);
    }

    // Null until Startup succeeds and again after Shutdown.
    ENetHost* m_pHost = nullptr;
    unsigned short m_nMaxIncoming = 0;
    std::vector<unsigned char> m_aPingResponse;
    std::vector<SConnection> m_aConnections; // in the order they were made
    std::vector<SystemAddress> m_aOversized; // links that sent a message over the largest packet
    std::vector<ENetPeer*> m_aClosing;       // closed here, the notification still going out
    // Packets here belong to the peer; Receive moves them to m_aHandedOut.
    std::deque<Packet*> m_aIncoming;
    std::set<Packet*> m_aHandedOut;
};
} // namespace

RakPeerInterface* RakNetworkFactory::GetRakPeerInterface()
{
    // The caller owns the result and gives it back through DestroyRakPeerInterface.
    return new CRakPeer();
}

void RakNetworkFactory::DestroyRakPeerInterface(RakPeerInterface* pPeer)
{
    // The virtual destructor runs Shutdown(0), so a user who wants goodbyes acknowledged calls
    // Shutdown with a duration first.
    delete pPeer;
}
