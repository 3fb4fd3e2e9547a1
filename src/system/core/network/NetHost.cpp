#include "system/core/network/NetHost.h"

#include "system/core/network/NetMessage.h"

namespace
{
// Message kind to event code for what a client sends; -1 where the host takes none.
constexpr int HOST_EVENTS[] = {
    /* 0 */ -1, -1, NE_JOINREQUEST, -1, -1,
    /* 5 */ -1, -1, -1, NE_READYTODEPLOY, NE_READYTODEPLOY2,
    /* 10 */ NE_STARTDEPLOY, -1, -1, -1, NE_NEWORIGINSELECTED,
    /* 15 */ -1, NE_READYTOLOAD, -1, NE_READYTOBATTLE, -1,
    /* 20 */ NE_SENDCOMMAND, -1, NE_SLOWDOWN, NE_FASTEN, NE_SETCAMERA,
};
} // namespace

CNetHost::CNetHost()
{
    Start(GetHostPort(), false);
}

void CNetHost::OnEvent(const CString& sSender, int nKind, int nLength, const BYTE* pData)
{
    const int nEvent = nKind >= 0 && nKind <= NET_KIND_MAX ? HOST_EVENTS[nKind] : -1;
    if (nEvent < 0)
    {
        RejectKind(nKind);
        return;
    }
    FireEvent(nEvent, sSender, nLength, pData);
}
