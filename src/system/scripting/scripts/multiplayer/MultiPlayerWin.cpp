#include "system/scripting/scripts/multiplayer/MultiPlayerWin.h"

#include "system/core/Core.h"
#include "system/forces/players/Player.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/gamedata/MissionObjective.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/spells/victory/VictoryLocationBase.h"

#include <algorithm>
#include <climits>

int CScriptMultiPlayerWin::GetRequiredLocations()
{
    // Signed, so that a battle without locations does not wrap to a huge count.
    const long long nLocations = gpCore ? gpCore->GetVictoryLocations().GetCount() : 0;
    const long long nMinimum = gpConstArray ? gpConstArray->GetUInt(MULTIPLAYER_MIN_VL_FOR_WIN) : 0;
    return static_cast<int>(std::min(std::max(nLocations - 1, nMinimum), static_cast<long long>(INT_MAX)));
}

int CScriptMultiPlayerWin::CountHeldLocations(const CPlayer* pPlayer)
{
    int nHeld = 0;
    for (const CVictoryLocationBase* pLocation : gpCore->GetVictoryLocations())
        if (pLocation && pLocation->GetOwner() == pPlayer)
            ++nHeld;
    return nHeld;
}

// The local player; in a battle without a human player nobody sits at the keyboard, so the
// verdict is spoken from player 0's side and the battle still gets its winner.
CPlayer* CScriptMultiPlayerWin::FindSpeakingPlayer()
{
    if (!gpCore)
        return nullptr;
    if (CPlayer* pLocal = gpCore->GetLocalPlayer())
        return pLocal;
    for (int i = 0; i < gpCore->GetPlayerCount(); ++i)
        if (const CPlayer* pPlayer = gpCore->GetPlayer(i); pPlayer && !pPlayer->IsComputer())
            return nullptr;
    return gpCore->GetPlayer(0);
}

bool CScriptMultiPlayerWin::Run()
{
    if (!MissionScript::GetMainObjective())
    {
        ScriptLog("No mission objectiv, script aborted");
        return false;
    }
    CPlayer* pLocal = FindSpeakingPlayer();
    if (!pLocal)
    {
        ScriptLog("Nincs jatekos");
        return false;
    }
    CPlayer* pEnemy = pLocal->GetEnemy(0);
    if (!pEnemy)
    {
        ScriptLog("Nincs a jatokosnak ellensege");
        return false;
    }
    // A result that is in already stands: no second winner, no second message.
    int nWinner = -1;
    if (gpCore->GetWinner(nWinner))
        return false;
    // The lower-numbered side's elimination first, on every peer alike.
    const bool bLocalFirst = pLocal->GetIndex() < pEnemy->GetIndex();
    CPlayer* pFirst = bLocalFirst ? pLocal : pEnemy;
    CPlayer* pSecond = bLocalFirst ? pEnemy : pLocal;
    for (CPlayer* pSide : {pFirst, pSecond})
        if (AreAllFormsDead(pSide, false))
        {
            Declare(pSide != pLocal, pLocal, pEnemy);
            return false;
        }
    const int nRequired = GetRequiredLocations();
    if (CountHeldLocations(pLocal) >= nRequired)
        Declare(true, pLocal, pEnemy);
    else if (CountHeldLocations(pEnemy) >= nRequired)
        Declare(false, pLocal, pEnemy);
    else
        return true;
    return false;
}

void CScriptMultiPlayerWin::Declare(bool bWon, CPlayer* pLocal, CPlayer* pEnemy)
{
    ScriptLog("%s", bWon ? "Human has WON" : "Human has lost( eliminated )");
    MissionScript::ShowMessage(bWon ? MissionScript::TEXT_TASK_ACCOMPLISHED : MissionScript::TEXT_TASK_FAILED);
    MissionScript::GetMainObjective()->SetState(bWon ? CMissionObjective::STATE_ACCOMPLISHED : CMissionObjective::STATE_FAILED);
    (bWon ? pLocal : pEnemy)->SetWon(true);
}
