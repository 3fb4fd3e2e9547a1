#pragma once
// CNetClient: the joining side. It searches the local network for hosts, connects to one,
// asks to join once the connection stands and, once accepted, receives the host's packets.

#include "system/core/network/NetBase.h"

class CNetClient : public CNetBase
{
public:
    enum EState
    {
        STATE_IDLE = 0,
        STATE_CONNECTING = 1,
        STATE_JOIN_REQUESTED = 2,
        STATE_JOINED = 3,
    };

    CNetClient();

    void OnEvent(const CString& sSender, int nKind, int nLength, const BYTE* pData) override;
    // Sends the join request once the connection stands.
    void OnAfterReceive() override;
    // A client is never listed as a host: it answers pings with nothing.
    CString GetPingResponse(const CString&) const override { return CString(); }

    int GetState() const { return m_nState; }

protected:
    void OnConnecting() override { m_nState = STATE_CONNECTING; }

private:
    int m_nState = STATE_IDLE;
};
