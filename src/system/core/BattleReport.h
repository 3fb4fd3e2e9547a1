#pragma once
// What the host program reports about the running battle: its state, clock, whether its map
// is loaded, who still stands, the victory points and each battle AI's mode and armies, and the
// hash of its simulation state; and the seed the host starts the random generator with. The host opens the library at run time and sees only the
// facade, so these are plain C entries found by name.

#include "system/foundation/LibraryExport.h"

#include <cstdint>

struct SBattleReport
{
    static constexpr int MAX_PLAYERS = 8;

    int nGameState = -1;       // -1: no battle core
    unsigned nFrame = 0;       // frames stepped
    unsigned nGameTimeMs = 0;  // game time of the battle's clock
    int nPlayers = 0;          // players reported, at most MAX_PLAYERS
    int nWinner = -1;          // index of the player who has won, -1 while nobody has
    bool bMapLoaded = false;   // the battle stands on a loaded map
    int nNetworkRole = 0;      // 0 alone, 1 host, 2 client, 3 a network game given up
    bool bConnectionLost = false; // the network game's connection was lost and given up
    int anStanding[MAX_PLAYERS] = {};   // living soldiers per player
    char aszNames[MAX_PLAYERS][32] = {}; // the players' names, cut to fit
    int anVictoryPoints[MAX_PLAYERS] = {}; // the victory points shown for each player, rounded
    int anLocationsHeld[MAX_PLAYERS] = {}; // victory locations each player holds
    int nVictoryLocations = 0;             // victory locations of the battle
    int anAIMode[MAX_PLAYERS] = {};  // the tactic's mode of each player's battle AI, -1 without one
    int anAIArmies[MAX_PLAYERS] = {}; // the armies each player's battle AI commands
};

// The report of the current battle; false without a battle core.
extern "C" VARANDELS_API bool VarandelsGetBattleReport(SBattleReport* pReport);
// The hash of the battle's simulation state; false without a battle core or when it cannot be
// written.
extern "C" VARANDELS_API bool VarandelsGetStateHash(std::uint64_t* pHash);
// Seeds every channel of the random generator, so that a run can be repeated.
extern "C" VARANDELS_API void VarandelsSetRandomSeed(std::uint32_t nSeed);
