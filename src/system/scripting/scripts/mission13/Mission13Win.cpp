/*
 * Decides the battle by running its tests in a fixed order at each step: objectives, main hero,
 * the pass, then the computer's forms. It also looks after the values the mission's scripts share,
 * clearing them when it is created and destroyed and saving them with its own state.
 */
#include "system/scripting/scripts/mission13/Mission13Win.h"

#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/foundation/stream/IndexRecords.h"
#include "system/gamedata/MissionObjective.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission13/Mission13Names.h"
#include "system/scripting/scripts/mission13/Mission13Values.h"
#include "system/spells/victory/VictoryLocationBase.h"

using namespace MissionScript;

namespace
{
constexpr int TEXT_INTRO = 2864;

void ResetSharedValues()
{
    gbMission13SecondAttackStarted = false;
    gbMission13FourthAttackStarted = false;
    RemoveCounter(giMission13ThirdAttackTimer);
    gpMission13RelicCarrier = nullptr;
}
} // namespace

CScriptMission13Win::CScriptMission13Win()
{
    // The scripts of an earlier battle may have set them again after its win script ended.
    gbMission13SecondAttackStarted = false;
    gbMission13FourthAttackStarted = false;
    // Only forgets the old number, whereas ResetSharedValues also removes the counter itself.
    giMission13ThirdAttackTimer = NO_COUNTER;
    gpMission13RelicCarrier = nullptr;
    if (CMissionObjective* pObjective = GetMainObjective())
        pObjective->SetState(0);
}

CScriptMission13Win::~CScriptMission13Win()
{
    ResetSharedValues();
}

bool CScriptMission13Win::Run()
{
    if (!CheckObjectiveCount())
        return false;
    if (!HasMainHero() || CheckMainHeroDeath())
        return false;
    const CVictoryLocationBase* pPass = GetVictoryLocation(0);
    if (!pPass)
    {
        ScriptLog("Can't get VL, script aborted");
        return false;
    }
    // The owner is tested for null first: a pass that nobody holds would otherwise match a missing
    // computer player and count as lost. Defeat comes before victory, so if both hold in one step
    // the human loses.
    if (pPass->GetOwner() && pPass->GetOwner() == GetPlayer(COMPUTER_PLAYER))
    {
        DeclareDefeat("VL is lost, AI has won");
        return false;
    }
    // Without the flag, killing all the enemies between two waves would win the battle before the
    // last wave had come.
    if (gbMission13FourthAttackStarted && AreAllFormsDead(GetPlayer(COMPUTER_PLAYER), true))
    {
        DeclareVictory("Enough enemy killed, human has won");
        return false;
    }
    PlayIntro();
    return true;
}

// Run gets here only while the battle is undecided. The intro waits until game time has left 0 and
// is then tried once.
void CScriptMission13Win::PlayIntro()
{
    if (m_bIntroPlayed || GetGameTime() == 0)
        return;
    if (GetVictoryLocation(0))
    {
        SCameraScriptRequest request = MakeIntroRequest(Mission13::MISSION);
        AddSubtitle(request, 0, TEXT_INTRO);
        PlayCameraScript(request);
    }
    else
        ScriptLog("Can't get VL");
    // Set even when the victory location was missing, so that the failure is logged once and not
    // at each step.
    m_bIntroPlayed = true;
}

// Loading uses the same calls as storing, so their order is the save layout and must stay the same
// for both.
void CScriptMission13Win::Serialize(CSLBuffer& buffer)
{
    SerializeBool(buffer, m_bIntroPlayed);
    SerializeBool(buffer, gbMission13SecondAttackStarted);
    SerializeBool(buffer, gbMission13FourthAttackStarted);
    SerializeULong(buffer, giMission13ThirdAttackTimer);
    // No carrier is stored as index -1 of the computer player.
    SFormPlayerIndex carrier = gpMission13RelicCarrier ? MakeFormPlayerIndex(gpMission13RelicCarrier.Get())
                                                       : SFormPlayerIndex(-1, COMPUTER_PLAYER);
    carrier.Serialize(buffer);
    // The saved index has replaced the local one by now and can be turned back into a form.
    if (!buffer.IsStoring())
        gpMission13RelicCarrier = gpCore->GetFormByIndex(carrier);
}
