#pragma once
// The network library's peer: one UDP socket, connections to other peers, reliable and
// unreliable messages on ordering channels, pings of unconnected systems answered with a
// stored response, and the received messages drained one at a time. Built on ENet; nothing
// runs on a thread of its own: the socket is serviced whenever the peer is asked to send or
// receive.

#include "platform/raknet/BitStream.h"
#include "platform/raknet/RakNetTypes.h"

class RakPeerInterface
{
public:
    virtual ~RakPeerInterface() = default;

    // Opens the socket; false when it cannot be bound or the peer already runs.
    virtual bool Startup(unsigned short nMaxConnections, int nThreadSleepMs, SocketDescriptor* pSockets,
                         unsigned nSocketCount) = 0;
    virtual void SetMaximumIncomingConnections(unsigned short nCount) = 0;
    virtual void SetOccasionalPing(bool bDoPing) = 0;
    // Starts a connection to a dotted IPv4 address; false when it cannot be started (not
    // running, bad address, already connecting there). The outcome arrives as a message.
    virtual bool Connect(const char* pszHost, unsigned short nPort, const char* pszPassword, int nPasswordLength,
                         unsigned nSocketIndex = 0) = 0;
    // Sends an unconnected ping; the answer arrives as ID_PONG with the responder's stored bytes.
    virtual void Ping(const char* pszHost, unsigned short nPort, bool bOnlyReplyOnAcceptingConnections,
                      unsigned nSocketIndex = 0) = 0;
    virtual void SetOfflinePingResponse(const char* pData, unsigned int nLength) = 0;
    virtual bool Send(const RakNet::BitStream* pStream, PacketPriority priority, PacketReliability reliability,
                      char nOrderingChannel, SystemAddress target, bool bBroadcast) = 0;
    // The next message, or null when none is waiting; give each back with DeallocatePacket.
    virtual Packet* Receive() = 0;
    virtual void DeallocatePacket(Packet* pPacket) = 0;
    virtual void CloseConnection(SystemAddress target, bool bSendDisconnectionNotification,
                                 unsigned char nOrderingChannel = 0) = 0;
    virtual bool IsConnected(SystemAddress address) const = 0;
    // The address of the index-th connection, in the order they were made.
    virtual SystemAddress GetSystemAddressFromIndex(int nIndex) const = 0;
    // Disconnects everyone, waiting at most the given time for the notifications to go out.
    virtual void Shutdown(unsigned int nBlockDurationMs, unsigned char nOrderingChannel = 0) = 0;
};

class RakNetworkFactory
{
public:
    static RakPeerInterface* GetRakPeerInterface();
    static void DestroyRakPeerInterface(RakPeerInterface* pPeer);
};
