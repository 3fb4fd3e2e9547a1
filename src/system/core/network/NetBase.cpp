/*
 * Runs one side's link over the network library: it starts the peer, frames and sends messages,
 * and turns what arrives into callbacks. ReceiveMessages takes packets one at a time: connection
 * notices go to HandleLibraryMessage, texts straight to their callback, and other known kinds to
 * the derived class's OnEvent. A callback may delete the object in the middle of this, so the loop
 * watches a flag on its own stack that the destructor clears, and calls that can end in a deletion
 * come last in their methods.
 */
#include "system/core/network/NetBase.h"

#include "platform/raknet/RakPeerInterface.h"
#include "platform/win32/Time.h"
#include "system/core/network/NetMessage.h"
#include "system/core/network/NetPacket.h"
#include "system/foundation/Logger.h"

#include <cstdlib>
#include <cstring>

CNetBase::CNetBase() : m_pPeer(RakNetworkFactory::GetRakPeerInterface())
{
    m_RemoteAddress.port = 0;
    CreateNetPacketMakers(m_aMakers);
}

CNetBase::~CNetBase()
{
    // Tells a receive loop further up the stack that the object is gone.
    if (m_pbAlive)
        *m_pbAlive = false;
    if (m_pPeer)
    {
        // A virtual call here reaches this class's own version, which is every side's.
        CNetBase::Shutdown();
        RakNetworkFactory::DestroyRakPeerInterface(m_pPeer);
    }
    for (CNetPacketMaker* pMaker : m_aMakers)
        delete pMaker;
}

void CNetBase::Start(unsigned short nPort, bool bPingFirst)
{
    SocketDescriptor socket(nPort, nullptr);
    const bool bStarted = m_pPeer->Startup(MAX_CONNECTIONS, 0, &socket, 1);
    if (!bStarted)
        CoreLog(LOG_NET, 0, "Network peer cannot start on UDP port %u", static_cast<unsigned>(nPort));
    if (bPingFirst)
    {
        m_pPeer->SetOccasionalPing(true);
        m_pPeer->SetMaximumIncomingConnections(MAX_INCOMING_CONNECTIONS);
    }
    else
    {
        m_pPeer->SetMaximumIncomingConnections(MAX_INCOMING_CONNECTIONS);
        m_pPeer->SetOccasionalPing(true);
    }
}

void CNetBase::Shutdown()
{
    if (m_pPeer)
        m_pPeer->Shutdown(SHUTDOWN_WAIT_MS, 0);
}

bool CNetBase::IsConnected() const
{
    return m_pPeer && m_pPeer->IsConnected(m_RemoteAddress);
}

int CNetBase::MapPriority(int nPriority)
{
    // Any value but 1 and 2 goes low, such as the 0 of the join answers.
    switch (nPriority)
    {
    case 1:
        return MEDIUM_PRIORITY;
    case 2:
        return HIGH_PRIORITY;
    default:
        return LOW_PRIORITY;
    }
}

int CNetBase::MapReliability(int nReliability)
{
    // Values 1 to 4 pass unchanged; 0, 5 or -1 becomes UNRELIABLE.
    return nReliability >= 1 && nReliability <= 4 ? nReliability : UNRELIABLE;
}

bool CNetBase::SendMessage(int nPriority, int nReliability, int nChannel, int nKind, int nLength, const BYTE* pData)
{
    // A negative length must stop here: cast to UINT below, -1 would become 4294967295.
    if (!IsConnected() || nLength < 0)
        return false;
    RakNet::BitStream stream;
    BuildNetMessage(stream, RakNet::GetTime(), nKind, static_cast<UINT>(nLength), pData);
    // Measured on the built stream, so the header counts towards the limit as well as the payload.
    if (stream.GetNumberOfBytesUsed() > MAXIMUM_MESSAGE_BYTES)
    {
        CoreLog(LOG_NET, 0, "Network message of kind %d (%d bytes) to %s is over the largest packet; not sent", nKind,
                nLength, m_RemoteAddress.ToString(true));
        return false;
    }
    return m_pPeer->Send(&stream, static_cast<PacketPriority>(MapPriority(nPriority)),
                         static_cast<PacketReliability>(MapReliability(nReliability)), static_cast<char>(nChannel),
                         m_RemoteAddress, false);
}

void CNetBase::FireEvent(int nCode, const CString& sSender, int nLength, const BYTE* pData)
{
    // An event with no callback, or a null one, is dropped silently.
    const auto it = m_mapCallbacks.find(nCode);
    if (it != m_mapCallbacks.end() && it->second)
        it->second(sSender, nLength, pData);
}

// True when the loop goes on with the next message.
bool CNetBase::HandleLibraryMessage(BYTE nIdentifier)
{
    switch (nIdentifier)
    {
    case ID_CONNECTION_REQUEST_ACCEPTED:
    case ID_ALREADY_CONNECTED:
    case ID_NEW_INCOMING_CONNECTION:
        // From here on sends, IsConnected and DropConnection work on this address.
        m_RemoteAddress = m_pPeer->GetSystemAddressFromIndex(0);
        return true;
    case ID_CONNECTION_ATTEMPT_FAILED:
    case ID_DISCONNECTION_NOTIFICATION:
    case ID_CONNECTION_LOST:
    case ID_MESSAGE_REFUSED:
        FireEvent(NE_CONNECTIONLOST, CString(), 0, nullptr);
        return false;
    default:
        return true;
    }
}

void CNetBase::RejectMessage(const char* pszReason)
{
    // Logged first, because the callback fired by DropConnection may delete this object.
    CoreLog(LOG_NET, 0, "Network message from %s refused (%s); the connection is closed", m_RemoteAddress.ToString(true),
            pszReason);
    DropConnection();
}

void CNetBase::LogLayerRefusal(const Packet& packet)
{
    const char* pszSender = packet.systemAddress.ToString(true);
    if (packet.data[0] == ID_INCOMING_REFUSED)
        CoreLog(LOG_NET, 0, "Connection from %s refused: no free incoming connection", pszSender);
    if (packet.data[0] != ID_MESSAGE_REFUSED)
        return;
    // The reason is the second byte, so a packet of one byte must not be asked for it.
    const char* pszReason = packet.length < 2                           ? "unknown"
                            : packet.data[1] == REFUSAL_OVERSIZED          ? "message over the largest packet"
                            : packet.data[1] == REFUSAL_LIBRARY_IDENTIFIER ? "message shorter than an identifier or "
                                                                             "below the first message identifier"
                                                                           : "unknown";
    CoreLog(LOG_NET, 0, "Network message from %s refused (%s); the connection is closed", pszSender, pszReason);
}

void CNetBase::RejectKind(int nKind)
{
    CoreLog(LOG_NET, 0, "Network message of kind %d from %s is never sent to this side", nKind,
            m_RemoteAddress.ToString(true));
    // Only noted here, since this runs inside OnEvent; closing at once could delete the object
    // under its own call.
    m_bKindRejected = true;
}

void CNetBase::ReceiveMessages()
{
    if (!m_pPeer)
        return;
    bool bAlive = true;
    // A callback may call ReceiveMessages again. The inner loop then puts its own flag in place,
    // and on leaving either restores the outer one or passes the deletion on to it.
    bool* pbOuterAlive = m_pbAlive;
    m_pbAlive = &bAlive;
    // Every way out of the loop while the peer lives hands the flag back.
    auto leave = [&] {
        if (bAlive)
            m_pbAlive = pbOuterAlive;
        else if (pbOuterAlive)
            *pbOuterAlive = false;
    };
    while (Packet* pPacket = m_pPeer->Receive())
    {
        SNetMessage message;
        const SNetMessage::EResult result = DecodeNetMessage(pPacket->data, pPacket->length, message);
        // Ping answers are left out here, so that they reach OnEvent like the messages of the
        // other side.
        if (result == SNetMessage::OK && message.bLibrary && message.nKind != NET_KIND_PING_ANSWER)
        {
            // Copied because the packet may be freed before the handler needs it.
            const BYTE nIdentifier = message.nIdentifier;
            LogLayerRefusal(*pPacket);
            // These four make the handler fire the lost-connection event and return false, so
            // their packet goes back while the peer surely exists. The others are freed after the
            // handler.
            if (nIdentifier == ID_CONNECTION_ATTEMPT_FAILED || nIdentifier == ID_DISCONNECTION_NOTIFICATION ||
                nIdentifier == ID_CONNECTION_LOST || nIdentifier == ID_MESSAGE_REFUSED)
                m_pPeer->DeallocatePacket(pPacket);
            // The handler may delete this peer: nothing of it is touched afterwards.
            if (!HandleLibraryMessage(nIdentifier))
                return leave();
            m_pPeer->DeallocatePacket(pPacket);
            continue;
        }
        if (result != SNetMessage::OK)
        {
            m_pPeer->DeallocatePacket(pPacket);
            // A broken ping answer comes from outside the connection: it is only skipped.
            if (message.bLibrary)
            {
                CoreLog(LOG_NET, 0, "Ping answer refused (%s)", NetMessageResultText(result));
                continue;
            }
            RejectMessage(NetMessageResultText(result));
            return leave();
        }
        // Ping answers count as arrivals too; connection notices and broken messages do not get
        // this far.
        m_nLastReceiveTime = timeGetTime();
        m_bReceivedAny = true;
        const CString sSender = pPacket->systemAddress.ToString(false);
        if (message.nKind == NET_KIND_TEXT)
        {
            // The copy gives the callback a text with a terminating zero, which the length passed
            // along does not count.
            const CString sText(reinterpret_cast<const char*>(message.pPayload), static_cast<int>(message.nLength));
            FireEvent(NE_MESSAGE, message.textAddress.ToString(false), static_cast<int>(message.nLength),
                      reinterpret_cast<const BYTE*>(sText.GetString()));
        }
        else if (message.nKind > NET_KIND_MAX)
            RejectKind(message.nKind);
        else
            OnEvent(sSender, message.nKind, static_cast<int>(message.nLength), message.pPayload);
        // Must come before the packet is freed, as m_pPeer is gone with a deleted object.
        if (!bAlive)
            return leave();
        m_pPeer->DeallocatePacket(pPacket);
        // Reads only the decoded copy in message, not its payload, which went with the packet.
        if (m_bKindRejected)
        {
            m_bKindRejected = false;
            // Only the other side's own messages can close the connection.
            if (!message.bLibrary)
            {
                RejectMessage("unexpected kind");
                return leave();
            }
        }
    }
    // Reached only when the queue has run empty; the early exits skip it. It may delete the object
    // too, which leave() allows for.
    OnAfterReceive();
    leave();
}

void CNetBase::SetName(const CString& sName)
{
    m_sName = sName;
    const CString sResponse = GetPingResponse(sName);
    // The added 1 sends the terminating zero along with the name.
    m_pPeer->SetOfflinePingResponse(sResponse.GetString(), static_cast<unsigned int>(sResponse.GetLength() + 1));
}

CString CNetBase::GetDiscoveryAddress()
{
    const char* pszSetting = std::getenv("VARANDELS_DISCOVERY_ADDRESS");
    SystemAddress probe;
    if (pszSetting && probe.SetBinaryAddress(pszSetting))
        return pszSetting;
    return BROADCAST_ADDRESS;
}

unsigned short CNetBase::GetHostPort()
{
    const char* pszSetting = std::getenv("VARANDELS_NET_PORT");
    if (!pszSetting || !*pszSetting)
        return NET_HOST_PORT;
    char* pszEnd = nullptr;
    const long nPort = std::strtol(pszSetting, &pszEnd, 10);
    // The whole text must be a number: "2000x" stops at the x and gives the default port. The
    // upper limit of 65534 leaves room for the client's port, one higher.
    if (*pszEnd != '\0' || nPort < 1024 || nPort > 65534)
        return NET_HOST_PORT;
    return static_cast<unsigned short>(nPort);
}

unsigned short CNetBase::GetClientPort()
{
    const unsigned short nHost = GetHostPort();
    // A host port set to 40000 gives the client 40001; the default host port has its own fixed
    // partner.
    return nHost == NET_HOST_PORT ? NET_CLIENT_PORT : static_cast<unsigned short>(nHost + 1);
}

void CNetBase::SearchLocalHosts()
{
    if (!IsConnected())
        m_pPeer->Ping(GetDiscoveryAddress().GetString(), GetHostPort(), true, 0);
}

void CNetBase::Connect(const CString& sHostAddress)
{
    if (IsConnected())
        return;
    // True means only that the attempt has begun; its outcome arrives later as a library message
    // in ReceiveMessages.
    if (!m_pPeer->Connect(sHostAddress.GetString(), GetHostPort(), nullptr, 0, 0))
    {
        CoreLog(LOG_NET, 0, "Cannot connect to \"%s\"", sHostAddress.GetString());
        return;
    }
    OnConnecting();
}

void CNetBase::AcceptJoin()
{
    SendMessage(0, 2, 1, NMK_JOINACCEPTED, 0, nullptr);
}

void CNetBase::RefuseJoin()
{
    SendMessage(0, 2, 1, NMK_JOINREFUSED, 0, nullptr);
}

void CNetBase::DropConnection()
{
    // Closed before the event is fired, because the callback may delete this object and
    // m_RemoteAddress with it.
    m_pPeer->CloseConnection(m_RemoteAddress, true, 0);
    FireEvent(NE_CONNECTIONLOST, CString(), 0, nullptr);
}

DWORD CNetBase::GetMsSinceLastReceive() const
{
    // The unsigned difference stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 it gives
    // 32 ms.
    return m_bReceivedAny ? timeGetTime() - m_nLastReceiveTime : NOTHING_RECEIVED;
}
