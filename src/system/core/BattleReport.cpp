#include "system/core/BattleReport.h"

#include "system/core/Core.h"
#include "system/core/GameShell.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/foundation/time/RandomGenerator.h"
#include "system/foundation/time/TimeLog.h"

#include <cstring>

namespace
{
int StandingSoldiers(const CPlayer& player)
{
    int nStanding = 0;
    for (int i = 0; i < player.GetFormCount(); ++i)
        if (const CForm* pForm = player.GetForm(i); pForm && !pForm->IsDead())
            nStanding += pForm->GetLivingUnitCount();
    return nStanding;
}
} // namespace

bool VarandelsGetBattleReport(SBattleReport* pReport)
{
    if (!pReport)
        return false;
    *pReport = SBattleReport();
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
    pReport->nPlayers = gpCore->GetPlayerCount() < SBattleReport::MAX_PLAYERS ? gpCore->GetPlayerCount()
                                                                               : SBattleReport::MAX_PLAYERS;
    for (int i = 0; i < pReport->nPlayers; ++i)
    {
        const CPlayer* pPlayer = gpCore->GetPlayer(i);
        if (!pPlayer)
            continue;
        pReport->anStanding[i] = StandingSoldiers(*pPlayer);
        std::strncpy(pReport->aszNames[i], static_cast<const char*>(pPlayer->GetName()),
                     sizeof(pReport->aszNames[i]) - 1);
    }
    return true;
}

bool VarandelsGetStateHash(std::uint64_t* pHash)
{
    return pHash && gpCore && gpCore->GetStateHash(*pHash);
}

void VarandelsSetRandomSeed(std::uint32_t nSeed)
{
    CRandomGenerator& generator = CRandomGenerator::GetInstance();
    for (BYTE nChannel = 0; nChannel < CRandomGenerator::CHANNEL_COUNT; ++nChannel)
        generator.SetSeed(nChannel, static_cast<int>(nSeed));
}
