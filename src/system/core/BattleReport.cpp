/*
 * Copies a snapshot of the battle from the global core and shell into a struct the caller
 * provides. The player count is settled before the per-player arrays are filled, because the
 * victory step uses it to bound its indices. The state hash and the random seed are passed
 * straight through to the core and the generator.
 */
#include "system/core/BattleReport.h"

#include "system/ai/battleai/Level0AI.h"
#include "system/ai/battleai/tactics/BattleAITacticBase.h"
#include "system/core/Core.h"
#include "system/core/GameShell.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/foundation/time/RandomGenerator.h"
#include "system/foundation/time/TimeLog.h"
#include "system/spells/victory/VictoryLocationBase.h"

#include <cstring>

namespace
{
// Empty slots and dead forms are skipped: living forms of 30 and 12 units beside a dead one give
// 42.
int StandingSoldiers(const CPlayer& player)
{
    int nStanding = 0;
    for (int i = 0; i < player.GetFormCount(); ++i)
        if (const CForm* pForm = player.GetForm(i); pForm && !pForm->IsDead())
            nStanding += pForm->GetLivingUnitCount();
    return nStanding;
}

// The battle AI's tactic mode and its armies; -1 and none for a player without a battle AI.
void ReportAI(const CPlayer& player, int& nMode, int& nArmies)
{
    nMode = -1;
    nArmies = 0;
    const auto* pAI = dynamic_cast<const CLevel0AI*>(player.GetAI());
    // A battle AI that has no tactic reports the same -1 and 0 as no battle AI.
    if (!pAI || !pAI->GetTactic())
        return;
    nMode = pAI->GetTactic()->GetMode();
    nArmies = pAI->GetTactic()->GetSeregCount();
}

void ReportVictory(SBattleReport& report)
{
    const AArray<CCore::SVictoryPointsData>* pPoints = gpCore->GetVictoryPointsArray();
    // Entries for players outside the report are dropped. Adding 0.5 before the cast rounds values
    // from zero up: 12.4 gives 12, 12.5 gives 13.
    for (const CCore::SVictoryPointsData& points : *pPoints)
        if (points.nPlayer >= 0 && points.nPlayer < report.nPlayers)
            report.anVictoryPoints[points.nPlayer] = static_cast<int>(points.flShown + 0.5f);
    report.nVictoryLocations = gpCore->GetVictoryLocations().GetCount();
    // The owner is tested for null first, so an unowned location cannot match an empty player
    // slot.
    for (const CVictoryLocationBase* pLocation : gpCore->GetVictoryLocations())
        for (int i = 0; pLocation && i < report.nPlayers; ++i)
            if (pLocation->GetOwner() && pLocation->GetOwner() == gpCore->GetPlayer(i))
                ++report.anLocationsHeld[i];
}
} // namespace

bool VarandelsGetBattleReport(SBattleReport* pReport)
{
    if (!pReport)
        return false;
    *pReport = SBattleReport();
    // The reset has already happened, so a false return here leaves the defaults, with nGameState
    // at -1.
    if (!gpCore)
        return false;
    pReport->nGameState = gpCore->GetGameState();
    pReport->nFrame = gpCore->GetFrameCounter();
    if (const CTimeLog* pClock = gpCore->GetTimeLog())
        pReport->nGameTimeMs = pClock->GetGameTime();
    gpCore->GetWinner(pReport->nWinner);
    pReport->bMapLoaded = gpCore->GetBattleNet() != nullptr;
    if (gpGameShell)
    {
        pReport->nNetworkRole = gpGameShell->GetNetworkRole();
        pReport->bConnectionLost = gpGameShell->IsConnectionLost();
    }
    // With 10 players only the first 8 are reported, which keeps the index inside the arrays.
    pReport->nPlayers = gpCore->GetPlayerCount() < SBattleReport::MAX_PLAYERS ? gpCore->GetPlayerCount()
                                                                               : SBattleReport::MAX_PLAYERS;
    for (int i = 0; i < pReport->nPlayers; ++i)
    {
        const CPlayer* pPlayer = gpCore->GetPlayer(i);
        if (!pPlayer)
            continue;
        pReport->anStanding[i] = StandingSoldiers(*pPlayer);
        // At most 31 characters are copied; the last byte stays zero from the reset and ends the
        // string.
        std::strncpy(pReport->aszNames[i], static_cast<const char*>(pPlayer->GetName()),
                     sizeof(pReport->aszNames[i]) - 1);
        ReportAI(*pPlayer, pReport->anAIMode[i], pReport->anAIArmies[i]);
    }
    ReportVictory(*pReport);
    return true;
}

bool VarandelsGetStateHash(std::uint64_t* pHash)
{
    return pHash && gpCore && gpCore->GetStateHash(*pHash);
}

void VarandelsSetRandomSeed(std::uint32_t nSeed)
{
    CRandomGenerator::GetInstance().SeedAll(static_cast<int>(nSeed));
}
