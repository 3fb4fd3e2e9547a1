/*
 * Judges the battle afresh at each step from the ally, the tower's owner and the invasion army.
 * The order of the tests decides between verdicts that fall due together: the hero and the tower
 * come before the ally, and victory comes last. The constructor opens the main objective, whose
 * marker Run then moves, and the destructor clears the shared values that Serialize stores with
 * this script.
 */
#include "system/scripting/scripts/mission01/Mission01Win.h"

#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/foundation/time/TimeLog.h"
#include "system/gamedata/MissionObjective.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/scripts/mission01/Mission01Names.h"
#include "system/scripting/scripts/mission01/Mission01Values.h"
#include "system/spells/victory/VictoryLocationBase.h"

#include <cstring>

using namespace MissionScript;

namespace
{
constexpr int TEXT_INTRO = 3021;

void SetMarker(const VECTOR& vPoint)
{
    if (CMissionObjective* pObjective = GetMainObjective())
    {
        AArray<D3DXVECTOR2> aPoints;
        aPoints.Add(D3DXVECTOR2(vPoint.x, vPoint.y));
        pObjective->SetWorldPoints(aPoints);
    }
}
} // namespace

CScriptMission01Win::CScriptMission01Win()
{
    OpenMainObjective();
}

CScriptMission01Win::~CScriptMission01Win()
{
    RemoveCounter(giMission01AllyCounter);
    // The flag is a global and outlives this object; left set, it would make the next battle begin
    // with the invasion already counted as come.
    gbMission01Invasion = false;
}

bool CScriptMission01Win::Run()
{
    if (!CheckObjectiveCount())
        return false;
    CForm* pAlly = FindForm(HUMAN_PLAYER, Mission01::ALLY);
    if (!pAlly)
    {
        ScriptLog("Can't get ally form, script aborted");
        return false;
    }
    if (!HasMainHero() || CheckMainHeroDeath())
        return false;
    CVictoryLocationBase* pTower = GetVictoryLocation(0);
    if (!pTower)
    {
        ScriptLog("Can't get VL, script aborted");
        return false;
    }
    if (pTower->GetOwner() && pTower->GetOwner() == GetPlayer(COMPUTER_PLAYER))
    {
        DeclareDefeat("VL is occupied by AI");
        return false;
    }
    VECTOR vTower;
    pTower->GetPosition(vTower);
    // This flag stands for the takeover. Once it is set the ally's death no longer loses the
    // battle, because the test for it is reached only without the flag.
    if (pAlly->GetFlag(CForm::FLAG_MAY_FIGHT_BACK))
        SetMarker(vTower);
    else if (pAlly->IsDead())
    {
        DeclareDefeat("Ally form is dead, AI has won");
        return false;
    }
    else
        SetMarker(pAlly->GetPosition());
    // The flag must be tested first: before the army appears no form bears its name, and
    // IsInvasionArmyDead would return true at once.
    if (gbMission01Invasion && IsInvasionArmyDead())
    {
        DeclareVictory("Invasion army killed , human has won");
        return false;
    }
    PlayIntro();
    return true;
}

bool CScriptMission01Win::IsInvasionArmyDead() const
{
    const CPlayer* pComputer = GetPlayer(COMPUTER_PLAYER);
    if (!pComputer)
        return true;
    for (int i = 0; i < pComputer->GetFormCount(); ++i)
    {
        const CForm* pForm = pComputer->GetForm(i);
        // The name is matched as a substring, so "InvasionArmy0" and "InvasionArmy4" both count,
        // and a single living unit in one of them keeps the battle going.
        if (std::strstr(pForm->GetScriptName().GetString(), Mission01::INVASION_NAME) && pForm->GetLivingUnitCount() > 0)
            return false;
    }
    return true;
}

void CScriptMission01Win::PlayIntro()
{
    // While the game clock is missing or still at 0 the intro is put off to a later step, not
    // dropped.
    if (m_bIntroPlayed || !gpCore || !gpCore->GetTimeLog() || gpCore->GetTimeLog()->GetGameTime() == 0)
        return;
    if (GetVictoryLocation(0))
    {
        SCameraScriptRequest request = MakeIntroRequest(Mission01::MISSION);
        AddSubtitle(request, 0, TEXT_INTRO);
        PlayCameraScript(request);
    }
    else
        ScriptLog("Can't get VL");
    // Set on both paths, so neither the intro nor the log line is repeated.
    m_bIntroPlayed = true;
}

void CScriptMission01Win::Serialize(CSLBuffer& buffer)
{
    SerializeBool(buffer, m_bReserved);
    if (HasField(buffer, VERSION_INTRO))
        SerializeBool(buffer, m_bIntroPlayed);
    if (HasField(buffer, VERSION_SHARED_VALUES))
    {
        SerializeULong(buffer, giMission01AllyCounter);
        SerializeBool(buffer, gbMission01Invasion);
    }
}
