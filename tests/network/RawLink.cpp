/*
 * Holds one outgoing ENet connection and turns its events into flags that stay set once raised.
 * The link advances only while Poll is called. If a step of the constructor fails, the pointers
 * stay null, which IsStarted reports and the other methods check.
 */
#include "tests/network/RawLink.h"

#include <enet/enet.h>

#include <vector>

struct CRawLink::SLink
{
    ENetHost* pHost = nullptr;
    ENetPeer* pPeer = nullptr;
};

CRawLink::CRawLink(unsigned short nPort) : m_pLink(std::make_unique<SLink>())
{
    if (enet_initialize() != 0)
        return;
    ENetAddress local{};
    local.host = ENET_HOST_ANY;
    local.port = 0;
    // One peer and four channels; Send uses channel 2, so fewer than three would not do.
    m_pLink->pHost = enet_host_create(&local, 1, 4, 0, 0);
    ENetAddress target{};
    if (!m_pLink->pHost || enet_address_set_host_ip(&target, "127.0.0.1") != 0)
        return;
    target.port = nPort;
    m_pLink->pPeer = enet_host_connect(m_pLink->pHost, &target, 4, 0);
}

CRawLink::~CRawLink()
{
    if (m_pLink->pHost)
        enet_host_destroy(m_pLink->pHost);
}

bool CRawLink::IsStarted() const
{
    return m_pLink->pHost && m_pLink->pPeer;
}

void CRawLink::Poll()
{
    if (!m_pLink->pHost)
        return;
    ENetEvent event;
    while (enet_host_service(m_pLink->pHost, &event, 0) > 0)
    {
        m_bConnected |= event.type == ENET_EVENT_TYPE_CONNECT;
        m_bClosed |= event.type == ENET_EVENT_TYPE_DISCONNECT;
        // A received packet belongs to the receiver and must be freed.
        if (event.type == ENET_EVENT_TYPE_RECEIVE)
            enet_packet_destroy(event.packet);
    }
}

bool CRawLink::Send(std::size_t nBytes, unsigned char nFirst)
{
    if (!IsStarted() || nBytes == 0)
        return false;
    std::vector<enet_uint8> abMessage(nBytes, 0);
    abMessage[0] = nFirst;
    ENetPacket* pPacket = enet_packet_create(abMessage.data(), abMessage.size(), ENET_PACKET_FLAG_RELIABLE);
    if (!pPacket)
        return false;
    // ENet takes the packet over only on success.
    if (enet_peer_send(m_pLink->pPeer, 2, pPacket) != 0)
    {
        enet_packet_destroy(pPacket);
        return false;
    }
    // Sends now instead of at the next Poll.
    enet_host_flush(m_pLink->pHost);
    return true;
}
