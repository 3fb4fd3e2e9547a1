#include "system/core/network/NetClient.h"

#include "platform/raknet/RakPeerInterface.h"
#include "system/core/network/NetMessage.h"

namespace
{
// Message kind to event code for the packets a host sends; -1 where the client takes none.
constexpr int CLIENT_PACKET_EVENTS[] = {
    /* 5 */ NE_SELECTMAP,  NE_SELECTWEATHER,     NE_SELECTMULTIPLAYERSTYLE, NE_READYTODEPLOY, NE_READYTODEPLOY2,
    /* 10 */ NE_STARTDEPLOY, NE_HEROES,          NE_HOSTNAME,               NE_CONSTARRAY,    NE_NEWORIGINSELECTED,
    /* 15 */ NE_SELECTGAMESPEED, -1,             NE_STARTLOAD,              -1,               NE_STARTBATTLE,
    /* 20 */ NE_SENDCOMMAND, NE_FRAMETIME,       -1,                        -1,               NE_SETCAMERA,
};
constexpr int FIRST_PACKET_KIND = 5;
} // namespace

CNetClient::CNetClient()
{
    Start(GetClientPort(), true);
}

void CNetClient::OnEvent(const CString& sSender, int nKind, int nLength, const BYTE* pData)
{
    switch (nKind)
    {
    case NET_KIND_PING_ANSWER:
        // A lone zero is another client's answer, or a host without a name.
        if (nLength > 1)
            FireEvent(NE_HOSTFOUND, sSender, nLength, pData);
        return;
    // The state changes before the event, whose callback may delete this peer.
    case NMK_JOINREFUSED:
        GetPeer()->CloseConnection(GetRemoteAddress(), true, 0);
        m_nState = STATE_IDLE;
        FireEvent(NE_JOINREFUSED, CString(), 0, nullptr);
        return;
    case NMK_JOINACCEPTED:
        m_nState = STATE_JOINED;
        FireEvent(NE_JOINACCEPTED, CString(), 0, nullptr);
        return;
    default:
        break;
    }
    const int nEvent = nKind >= FIRST_PACKET_KIND && nKind <= NET_KIND_MAX ? CLIENT_PACKET_EVENTS[nKind - FIRST_PACKET_KIND] : -1;
    if (nEvent < 0)
    {
        RejectKind(nKind);
        return;
    }
    FireEvent(nEvent, sSender, nLength, pData);
}

void CNetClient::OnAfterReceive()
{
    if (m_nState != STATE_CONNECTING || !IsConnected())
        return;
    const CString& sName = GetName();
    SendMessage(0, 2, 1, NMK_JOINREQUEST, sName.GetLength() + 1, reinterpret_cast<const BYTE*>(sName.GetString()));
    m_nState = STATE_JOIN_REQUESTED;
}
