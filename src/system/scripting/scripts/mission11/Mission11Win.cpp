/*
 * Each step runs a chain of checks, and the first that fails ends the script. Until the trebuchet
 * is done with, the fort's time limit applies; after that, its defence takes the limit's place.
 * The victory location is checked next, and the intro and messages come last. The two mission
 * entries hold the progress: entry 0 for the trebuchet, entry 1 for the location, and the human
 * wins when both are accomplished.
 */
#include "system/scripting/scripts/mission11/Mission11Win.h"

#include "system/forces/forms/Form.h"
#include "system/forces/forms/FormEnemy.h"
#include "system/forces/players/Player.h"
#include "system/gamedata/MissionObjective.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/scripts/mission11/Mission11Loader.h"
#include "system/scripting/scripts/mission11/Mission11Names.h"
#include "system/scripting/scripts/mission11/Mission11Values.h"
#include "system/spells/victory/VictoryLocationBase.h"

using namespace MissionScript;

namespace
{
constexpr UINT TEXT_PROTECT_THE_TREBUCHET = 3150;
constexpr UINT TEXT_PROTECT_THE_TREBUCHET_DESCRIPTION = 3151;
constexpr int TEXT_SEIZE_THE_TREBUCHET = 2862;
constexpr DWORD SECOND_SUBTITLE_MS = 21000;
constexpr int TEXT_TREBUCHET_SEIZED = 3056;
constexpr int TEXT_THE_ENEMY_TURNS_BACK = 3057;

// The uncaptured trebuchet is looked for under its crew's player; if there is none by that name
// the answer is false.
bool IsCatapultDestroyedUncaptured()
{
    const CForm* pCatapult = FindForm(Mission11::CREW_PLAYER, Mission11::CATAPULT);
    return pCatapult && pCatapult->IsDead();
}

// Goes through the computer's forms 9 to 15 and stops at the first that is missing or alive.
// bMissing tells these two cases apart, as the result is false in both. A missing form is noticed
// only when all those before it are dead: with form 9 alive and form 10 missing, bMissing stays
// false.
bool AreCatapultAttackersDead(bool& bMissing)
{
    bMissing = false;
    for (int i = 0; i < Mission11::CATAPULT_ATTACKERS; ++i)
    {
        const CForm* pForm = GetFormAt(COMPUTER_PLAYER, Mission11::FIRST_CATAPULT_ATTACKER + i);
        if (!pForm)
        {
            bMissing = true;
            return false;
        }
        if (!pForm->IsDead())
            return false;
    }
    return true;
}
} // namespace

CScriptMission11Win::CScriptMission11Win()
{
    // Entry 1 is tested for both entries, as Run does again before using them.
    if (GetMissionEntry(1))
    {
        GetMissionEntry(0)->SetState(CMissionObjective::STATE_OPEN);
        GetMissionEntry(1)->SetState(CMissionObjective::STATE_OPEN);
    }
}

// The flags are globals and outlive the script, so without this the next battle would begin with
// the trebuchet already done.
CScriptMission11Win::~CScriptMission11Win()
{
    gbMission11CatapultDone = false;
    gbMission11CampAttacked = false;
}

bool CScriptMission11Win::Run()
{
    if (!GetMissionEntry(1))
    {
        ScriptLog("Objective count is less then 2");
        return false;
    }
    if (!HasMainHero() || CheckMainHeroDeath())
        return false;
    if (!gbMission11CatapultDone)
    {
        // The limit is 600000 ms of game time, and it no longer counts once the trebuchet is
        // captured or destroyed.
        if (GetGameTime() > CScriptMission11Loader::FORT_COUNTDOWN_MS)
        {
            DeclareDefeat("Fort has been destroyed");
            return false;
        }
    }
    else if (!RunCatapultDefence())
        return false;
    // This comes after the defence, so a defence completed in this step can already win the battle
    // here.
    if (!RunLocation())
        return false;
    PlayIntro();
    ShowCatapultMessages();
    return true;
}

bool CScriptMission11Win::RunCatapultDefence()
{
    const CForm* pCatapult = FindForm(HUMAN_PLAYER, Mission11::CAPTURED_CATAPULT);
    // A trebuchet destroyed before its capture loses the fort as surely as a lost one.
    if (!pCatapult && IsCatapultDestroyedUncaptured())
    {
        DeclareDefeat("Captured catapult has been destroyed");
        return false;
    }
    CMissionObjective* pDefence = GetMissionEntry(0);
    // The entry is rewritten once. The flag is saved, so a loaded game doesn't reset an entry that
    // has since been accomplished.
    if (!m_bMissionChanged)
    {
        ScriptLog("Catapult captured, modifying mission");
        pDefence->SetState(0);
        pDefence->SetTitleId(TEXT_PROTECT_THE_TREBUCHET);
        pDefence->SetDescriptionId(TEXT_PROTECT_THE_TREBUCHET_DESCRIPTION);
        m_bMissionChanged = true;
    }
    if (!pCatapult)
    {
        ScriptLog("Cannot get captured catapult, script aborted");
        return false;
    }
    // The script ends with the trebuchet in any case, but a verdict already given isn't overruled
    // by a defeat.
    if (pCatapult->IsDead())
    {
        if (!IsVerdictGiven())
            DeclareDefeat("Captured catapult has been destroyed");
        return false;
    }
    // An accomplished defence isn't counted again. As this comes after the test for a dead
    // trebuchet, losing it later still loses the battle while no verdict is given.
    if (pDefence->GetState() == CMissionObjective::STATE_ACCOMPLISHED)
        return true;
    bool bMissing = false;
    const bool bDefended = AreCatapultAttackersDead(bMissing);
    if (bMissing)
    {
        ScriptLog("Can't get catapult attacker form, script aborted");
        return false;
    }
    if (bDefended)
    {
        ScriptLog("Captured catapult has been successfully defended");
        pDefence->SetState(CMissionObjective::STATE_ACCOMPLISHED);
    }
    return true;
}

bool CScriptMission11Win::RunLocation()
{
    const CVictoryLocationBase* pLocation = GetVictoryLocation(0);
    if (!pLocation)
    {
        ScriptLog("Can't get VL, script aborted");
        return false;
    }
    CMissionObjective* pLocationEntry = GetMissionEntry(1);
    // The owner is tested by itself first, so an unowned location can't match a null player.
    if (pLocation->GetOwner() && pLocation->GetOwner() == GetPlayer(HUMAN_PLAYER))
    {
        // The state keeps the message from being shown at every step while the human holds the
        // location.
        if (pLocationEntry->GetState() != CMissionObjective::STATE_ACCOMPLISHED)
        {
            ScriptLog("VL is occupied by human");
            ShowMessage(TEXT_TASK_ACCOMPLISHED);
            pLocationEntry->SetState(CMissionObjective::STATE_ACCOMPLISHED);
        }
        // Holding the location isn't enough by itself; the script runs on until the defence is
        // accomplished too.
        if (GetMissionEntry(0)->GetState() == CMissionObjective::STATE_ACCOMPLISHED)
            SetWinner(HUMAN_PLAYER);
    }
    else if (pLocationEntry->GetState() == 0)
    {
        ScriptLog("VL lost");
        pLocationEntry->SetState(CMissionObjective::STATE_OPEN);
    }
    return true;
}

void CScriptMission11Win::PlayIntro()
{
    // The intro waits until the game time has left zero, and the saved flag keeps it from playing
    // again after loading.
    if (m_bCameraScriptStarted || GetGameTime() == 0)
        return;
    SCameraScriptRequest request = MakeIntroRequest(Mission11::MISSION);
    AddSubtitle(request, 0, TEXT_SEIZE_THE_TREBUCHET);
    // The same text is shown a second time, 21 seconds in.
    AddSubtitle(request, SECOND_SUBTITLE_MS, TEXT_SEIZE_THE_TREBUCHET);
    PlayCameraScript(request);
    m_bCameraScriptStarted = true;
}

void CScriptMission11Win::ShowCatapultMessages()
{
    if (!gbMission11CatapultDone)
        return;
    if (!m_bCaptureMessageShown)
    {
        ShowMessage(TEXT_TREBUCHET_SEIZED);
        m_bCaptureMessageShown = true;
    }
    if (m_bRetreatMessageShown)
        return;
    const CForm* pCatapult = FindForm(HUMAN_PLAYER, Mission11::CATAPULT);
    if (pCatapult && pCatapult->GetEnemy() && pCatapult->GetEnemy()->GetForm())
    {
        ShowMessage(TEXT_THE_ENEMY_TURNS_BACK);
        m_bRetreatMessageShown = true;
    }
}

void CScriptMission11Win::Serialize(CSLBuffer& buffer)
{
    // Each group of fields has its own version, and one that a save lacks keeps its present value.
    // The order of the groups is the save's layout and must stay the same for reading and writing.
    if (HasField(buffer, VERSION_MESSAGES))
    {
        SerializeBool(buffer, m_bCameraScriptStarted);
        SerializeBool(buffer, m_bCaptureMessageShown);
        SerializeBool(buffer, m_bRetreatMessageShown);
    }
    if (HasField(buffer, VERSION_MISSION_CHANGED))
        SerializeBool(buffer, m_bMissionChanged);
    if (HasField(buffer, VERSION_SHARED_FLAGS))
    {
        SerializeBool(buffer, gbMission11CatapultDone);
        SerializeBool(buffer, gbMission11CampAttacked);
    }
}
