/*
 * Keeps one lobby object for the whole process and opens, polls and closes it for the host
 * program, while VarandelsPollNetwork works on the shell's peer alone and so needs no lobby.
 */
#include "engine/render/NetworkGameEntries.h"

#include "engine/render/MenuRenderCore.h"
#include "platform/raknet/RakNetTypes.h"
#include "system/core/GameShell.h"
#include "system/core/network/NetBase.h"

#include <memory>

static_assert(NETWORK_LOBBY_IDLE == CMenuRenderCore::LS_IDLE && NETWORK_LOBBY_WAITING == CMenuRenderCore::LS_WAITING &&
              NETWORK_LOBBY_IN_LOBBY == CMenuRenderCore::LS_LOBBY && NETWORK_LOBBY_STARTED == CMenuRenderCore::LS_STARTED &&
              NETWORK_LOBBY_LOST == CMenuRenderCore::LS_LOST);

namespace
{
std::unique_ptr<CMenuRenderCore>& Lobby()
{
    static std::unique_ptr<CMenuRenderCore> pLobby;
    return pLobby;
}
} // namespace

bool VarandelsOpenNetworkGame(bool bHost, const char* pszHostAddress, const char* pszName)
{
    if (!gpGameShell || !pszName)
        return false;
    // The address is checked before the old lobby is replaced, so a malformed one leaves a running
    // lobby as it was.
    SystemAddress address;
    if (!bHost && (!pszHostAddress || !address.SetBinaryAddress(pszHostAddress)))
        return false;
    // The new core is built before the old one is destroyed. It stays in place when hosting or
    // joining fails, so later polls still report its state.
    Lobby() = std::make_unique<CMenuRenderCore>();
    return bHost ? Lobby()->HostGame(pszName) : Lobby()->JoinGame(pszHostAddress, pszName);
}

int VarandelsRunNetworkLobby()
{
    return Lobby() ? static_cast<int>(Lobby()->Poll()) : NETWORK_LOBBY_IDLE;
}

bool VarandelsPollNetwork()
{
    if (!gpGameShell)
        return false;
    gpGameShell->ReceiveNetMessages();
    const CNetBase* pPeer = gpGameShell->GetNetPeer();
    return pPeer && pPeer->IsConnected();
}

void VarandelsCloseNetworkGame()
{
    Lobby().reset();
}
