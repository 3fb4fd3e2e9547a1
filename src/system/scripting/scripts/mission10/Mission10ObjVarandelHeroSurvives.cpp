/*
 * Brings an allied hero's form onto the map, lets it fight back once the human owns the village,
 * and fails the objective when the hero dies. Run finds the form by its script name and creates it
 * if the search comes back empty; it then handles the joining and checks the hero, in that order.
 */
#include "system/scripting/scripts/mission10/Mission10ObjVarandelHeroSurvives.h"

#include "system/campaign/objectives/Objective.h"
#include "system/forces/forms/Form.h"
#include "system/forces/units/Hero.h"
#include "system/gamedata/UnitTemplates.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission10/Mission10Names.h"
#include "system/spells/victory/VictoryLocationBase.h"

using namespace MissionScript;

namespace
{
constexpr int TEXT_ALLY_FALLEN = 2866;
constexpr int GENDARMES = 36;
constexpr int GENDARME_TYPE = 15; // c_gendarme
constexpr int HERO_TYPE = 51;     // c_x_corwyn
const VECTOR START(3500.0f, 7500.0f, 0.0f);
} // namespace

CScriptMission10ObjVarandelHeroSurvives::CScriptMission10ObjVarandelHeroSurvives()
{
    if (CObjective* pObjective = GetObjective(OBJECTIVE_KIND))
        pObjective->SetState(0);
}

// The form is placed first, then the form flags are rebuilt, and the march to the village is
// ordered last. A form that came out without a hero gets no order but is still returned; Run then
// stops the script.
CForm* CScriptMission10ObjVarandelHeroSurvives::CreateHero(const VECTOR& vVillage)
{
    SPlacedForm form;
    form.pTemplate = GetUnitTypeProperties(GENDARME_TYPE);
    form.nSoldiers = GENDARMES;
    form.pLeader = GetUnitTypeProperties(HERO_TYPE);
    form.vStart = START;
    form.vFacing = VECTOR(0.0f, -1.0f, 0.0f);
    CForm* pForm = PlaceForm(GetPlayer(HUMAN_PLAYER), form, Mission10::VARANDEL_HERO);
    RebuildFormFlags();
    if (pForm && pForm->GetHero())
        FormMoveTo(pForm, vVillage, true, true);
    return pForm;
}

bool CScriptMission10ObjVarandelHeroSurvives::Run()
{
    CObjective* pObjective = GetObjective(OBJECTIVE_KIND);
    if (!pObjective)
        return false;
    const CVictoryLocationBase* pVillage = GetVictoryLocation(0);
    if (!pVillage)
    {
        ScriptLog("Can't get VL, script aborted");
        return false;
    }
    // No pointer to the form is kept or saved, so the name must stay unchanged for a later Run or
    // a loaded game to find it again.
    CForm* pForm = FindForm(HUMAN_PLAYER, Mission10::VARANDEL_HERO);
    if (!pForm)
        pForm = CreateHero(GetLocationPosition(pVillage));
    const CHero* pHero = pForm ? pForm->GetHero() : nullptr;
    if (!pHero)
    {
        ScriptLog("Varandel hero init failed, script aborted");
        return false;
    }
    // Happens once, as m_bJoined latches. The owner is tested for null first, so an unowned
    // village cannot match a missing human player.
    if (!m_bJoined && pVillage->GetOwner() && pVillage->GetOwner() == GetPlayer(HUMAN_PLAYER))
    {
        pForm->SetFlag(CForm::FLAG_MAY_FIGHT_BACK, true);
        m_bJoined = true;
    }
    if (pHero->IsAlive())
    {
        SetObjectivePoint(pObjective, pForm->GetPosition());
        return true;
    }
    ShowMessage(TEXT_ALLY_FALLEN);
    ScriptLog("Varandel hero survives objective failed");
    pObjective->SetState(CObjective::STATE_FAILED);
    return false;
}

void CScriptMission10ObjVarandelHeroSurvives::Serialize(CSLBuffer& buffer)
{
    if (!HasField(buffer, VERSION_JOINED))
    {
        // The old bool is read and thrown away to keep the buffer in step. m_bJoined is left
        // alone, and Run sets it again if the village is the human's.
        bool bDropped = false;
        SerializeBool(buffer, bDropped);
        return;
    }
    DWORD nJoined = m_bJoined ? 1 : 0;
    SerializeULong(buffer, nJoined);
    m_bJoined = nJoined != 0;
}
