#pragma once
// What the host program calls to play a network battle: host or join a game through the
// multiplayer screens' headless half, run its lobby until the battle starts, and keep the
// connection served once the battle is over. Plain C entries found by name, as the battle
// report's are.

#include "system/foundation/LibraryExport.h"

// Where the lobby stands (the menu core's states).
constexpr int NETWORK_LOBBY_IDLE = 0;
constexpr int NETWORK_LOBBY_WAITING = 1;
constexpr int NETWORK_LOBBY_IN_LOBBY = 2;
constexpr int NETWORK_LOBBY_STARTED = 3;
constexpr int NETWORK_LOBBY_LOST = 4;

// Hosts a game (bHost) or joins the one at the dotted IPv4 address, under the player's name;
// false without a constructed game, for an address that is not one, or when no peer opens.
extern "C" VARANDELS_API bool VarandelsOpenNetworkGame(bool bHost, const char* pszHostAddress, const char* pszName);
// One poll of the lobby: what arrived and the headless player's answer. The state after it.
extern "C" VARANDELS_API int VarandelsRunNetworkLobby();
// Receives what arrived without running a frame; true while the connection stands.
extern "C" VARANDELS_API bool VarandelsPollNetwork();
// Ends the lobby (the peers stay the shell's).
extern "C" VARANDELS_API void VarandelsCloseNetworkGame();
