/*
 * Keeps the crew's catapult firing at random objects until it is destroyed or captured. Run checks
 * for destruction first, then for capture, and otherwise orders a new shot. Both outcomes raise
 * the shared flag that the besiegers wait for, but a capture first passes the form to the human
 * under a new script name, by which they look it up.
 */
#include "system/scripting/scripts/mission11/Mission11Catapult.h"

#include "system/core/Core.h"
#include "system/core/commands/CommandItem.h"
#include "system/forces/combat/EnemyObject.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/foundation/time/RandomGenerator.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission11/Mission11Names.h"
#include "system/scripting/scripts/mission11/Mission11Values.h"

using namespace MissionScript;

namespace
{
constexpr float CAPTURE_RANGE = 500.0f;
constexpr float DEFENCE_RANGE = 2000.0f;
} // namespace

bool CScriptMission11Catapult::Run()
{
    CForm* pCatapult = FindForm(Mission11::CREW_PLAYER, Mission11::CATAPULT);
    if (!pCatapult)
    {
        ScriptLog("Can't get catapult form, script is aborted");
        return false;
    }
    if (pCatapult->IsDead())
    {
        ScriptLog("Catapult is destroyed");
        gbMission11CatapultDone = true;
        return false;
    }
    // Capture takes a human form within 500 and no computer form within 2000: with a human at 400,
    // a defender at 1500 still prevents it.
    if (IsEnemyNearForm(GetPlayer(HUMAN_PLAYER), pCatapult, CAPTURE_RANGE, true, false) &&
        !IsEnemyNearForm(GetPlayer(COMPUTER_PLAYER), pCatapult, DEFENCE_RANGE, false, false))
    {
        if (IsBattleCoreCurrent())
        {
            StopBattleCountdown();
            HandOver(pCatapult);
            ScriptLog("Catapult is captured");
            gbMission11CatapultDone = true;
        }
        return false;
    }
    if (!pCatapult->GetFlag(CForm::FLAG_SHOOTING))
        ShootAtAnObject(pCatapult);
    return true;
}

// The form changes hands first, as the stop command is then issued in the human's name. Stopping
// ends the fire the crew had begun, so the human does not inherit its target. The form flags are
// rebuilt last, after the new owner and settings are in place.
void CScriptMission11Catapult::HandOver(CForm* pCatapult)
{
    CPlayer* pHuman = GetPlayer(HUMAN_PLAYER);
    pHuman->TakeOverForm(pCatapult);
    pCatapult->SetFlag(CForm::FLAG_MAY_FIGHT_BACK, true);
    pCatapult->SetScriptName(Mission11::CAPTURED_CATAPULT);
    pCatapult->SetName("");
    if (pCatapult->GetFlag(CForm::FLAG_SHOOTING))
    {
        CCommandItem stop = CCommandItem::Make(CT_FORMSTOP, pHuman, pCatapult);
        pCatapult->ExecuteCommand(stop, __FILE__, __LINE__, true, true);
    }
    pCatapult->SetScriptName(Mission11::CAPTURED_CATAPULT);
    pCatapult->Update();
    RebuildFormFlags();
}

// Gives an order only if the drawn object exists and still stands. Otherwise nothing happens, and
// the next Run draws again because the catapult is still not shooting.
void CScriptMission11Catapult::ShootAtAnObject(CForm* pCatapult)
{
    // The draw uses the simulation's random stream, so adding or skipping a draw here shifts the
    // later numbers of that stream.
    const int nIndex = CRandomGenerator::GetInstance().RandInt(
        RANDOM_SIMULATION, gpCore->GetEnemyObjectCount(), __FILE__, __LINE__);
    CEnemyObject* pObject = gpCore->GetEnemyObject(nIndex);
    if (!pObject || pObject->IsDestroyed())
        return;
    ScriptLog("Catapult shoots at object %d", nIndex);
    FormAttackObject(pCatapult, pObject);
}

void CScriptMission11Catapult::Serialize(CSLBuffer& buffer)
{
    // Only older saves hold the flag here; for newer ones this script reads and writes nothing.
    if (!HasField(buffer, VERSION_FLAG_IN_WIN))
        SerializeBool(buffer, gbMission11CatapultDone);
}
