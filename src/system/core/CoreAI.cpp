// The battle AI of the computer players as the core drives it: one made for every computer
// player the map set-up gives an AI, its deployment at level start, and the links a loaded AI
// gets back once every player, form and victory location of the battle is in place.

#include "system/core/Core.h"

#include "system/ai/battleai/BattleAIFightCommander.h"
#include "system/ai/battleai/Level0AI.h"
#include "system/ai/battleai/tactics/BattleAITacticBase.h"
#include "system/core/SimulationOrderScope.h"
#include "system/forces/players/Player.h"
#include "system/gamedata/MapData.h"

void CCore::CreatePlayerAI(CPlayer& player, const SPlayerMapData& entry)
{
    if (!entry.m_bComputer || entry.m_nAIID == -1)
        return;
    auto* pAI = new CLevel0AI();
    pAI->SetPlayer(&player);
    player.SetAI(pAI);
}

void CCore::DeployPlayerAIs()
{
    if (!m_pMapData)
        return;
    for (int i = 0; i < m_aPlayers.GetCount() && i < m_pMapData->m_aPlayers.GetCount(); ++i)
    {
        const SPlayerMapData& entry = m_pMapData->m_aPlayers[i];
        CPlayer* pPlayer = m_aPlayers[i];
        pPlayer->SetSide(static_cast<ULONG>(entry.m_nDeployMode));
        if (CMissionAI* pAI = pPlayer->GetAI(); pAI && entry.m_bAIDeploy)
            pAI->Deploy(entry.m_nDeployMode);
    }
}

void CCore::RelinkPlayerAI(int nPlayer)
{
    CPlayer* pPlayer = m_aPlayers[nPlayer];
    CMissionAI* pAI = pPlayer->GetAI();
    if (!pAI)
        return;
    try
    {
        pAI->SetDeployedForms(GetFormsByIndex(pAI->GetDeployedFormIndices()));
        auto* pLevel0 = dynamic_cast<CLevel0AI*>(pAI);
        if (pLevel0)
            pLevel0->SetControlledForms(GetFormsByIndex(pLevel0->GetControlledFormIndices()));
        pAI->RelinkPlayer(pPlayer);
        if (pLevel0)
        {
            if (CBattleAITacticBase* pTactic = pLevel0->GetTactic())
                pTactic->RelinkSeregs();
            pLevel0->RefreshAfterLoad();
            pLevel0->GetFightCommander()->RelinkFights();
        }
    }
    catch (...)
    {
        throw CString("Exception while setting AI pointers");
    }
}

// The fights' first update after a load gives its orders and draws as the AI step does: it runs
// once the loaded queue and random generator are in place, so neither takes its work back.
void CCore::UpdateFightsAfterLoad()
{
    const CSimulationOrderScope scope;
    for (CPlayer* pPlayer : m_aPlayers)
        if (auto* pLevel0 = dynamic_cast<CLevel0AI*>(pPlayer->GetAI()))
            pLevel0->GetFightCommander()->UpdateFights();
}
