/*
 * Sends the mission's waves by comparing the game clock with fixed times, one phase per step. It
 * first stirs an army the AI already has, then creates cavalry, a second and a third army through
 * CreateWave, and hands them over through SendAgainstTheCamp. The second army is the exception: it
 * stands under this script's control until the human disturbs it or the third army is due. The
 * third army's form range is published in globals, which the leader's script reads to decide when
 * he flees.
 */
#include "system/scripting/scripts/mission04/Mission04InvadingArmies.h"

#include "system/ai/battleai/Level0AI.h"
#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/gamedata/UnitTemplates.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission04/Mission04Values.h"
#include "system/spells/victory/VictoryLocationBase.h"

using namespace MissionScript;

namespace
{
// The numbers are saved and don't follow the running order, which is 0, 1, 5, 2, 3, 4. The cut
// scene's 5 comes between the cavalry and the second army.
enum : DWORD
{
    PHASE_FIRST_ATTACK = 0,
    PHASE_CAVALRY = 1,
    PHASE_SECOND_ARMY = 2,
    PHASE_WAITING = 3,
    PHASE_DONE = 4,
    PHASE_CAVALRY_CUT_SCENE = 5,
};
// All these are absolute times on the game clock, not delays after the previous phase. The cut
// scene therefore comes five seconds after the cavalry is due, 65000 against 60000.
constexpr DWORD CAVALRY_MS = 60000;
constexpr DWORD CAVALRY_CUT_SCENE_MS = 65000;
constexpr DWORD SECOND_ARMY_MS = 300000;
constexpr DWORD CALM_MS = 360000;
constexpr DWORD THIRD_ARMY_MS = 600000;
constexpr float SECOND_ARMY_SIGHT = 1000.0f;
constexpr int CAVALRY_SOLDIERS = 36;
constexpr int FOOT_SOLDIERS = 48;
constexpr int TEXT_CAVALRY = 2566;
constexpr int TEXT_SECOND_ARMY = 2567;
constexpr int TEXT_CALM = 2568;
constexpr int TEXT_THIRD_ARMY = 2569;
constexpr int SOUND_SECOND_ARMY = 76;
constexpr int SOUND_THIRD_ARMY = 77;
const VECTOR CAVALRY_POINTS[] = {{-5921.0f, -5387.0f, 0.0f}, {-5186.0f, -6285.0f, 0.0f}, {-5350.0f, -5958.0f, 0.0f}};
const VECTOR SECOND_POINTS[] = {{-6378.0f, 5286.0f, 0.0f}, {-5954.0f, 5678.0f, 0.0f}, {-5170.0f, 6200.0f, 0.0f},
                                {-6264.0f, 4895.0f, 0.0f}, {-5480.0f, 5580.0f, 0.0f}};
const VECTOR THIRD_POINTS[] = {{6042.0f, -1764.0f, 0.0f}, {6368.0f, -1078.0f, 0.0f}, {6483.0f, -425.0f, 0.0f},
                               {6891.0f, -1796.0f, 0.0f}, {6923.0f, -1192.0f, 0.0f}};

void ShowMessageWithSound(int nText, int nSound)
{
    if (gpCore)
        gpCore->ShowMessage(nText, gpConstArray->GetInt(BATTLE_COMMON_MESSAGE_SHOW_TIME_IN_MILLISEC), nSound);
}
} // namespace

// The start points are not part of the save, so they are filled in here for new and loaded scripts
// alike.
CScriptMission04InvadingArmies::CScriptMission04InvadingArmies()
{
    for (const VECTOR& v : CAVALRY_POINTS)
        m_aCavalryPoints.Add(v);
    for (const VECTOR& v : SECOND_POINTS)
        m_aSecondPoints.Add(v);
    for (const VECTOR& v : THIRD_POINTS)
        m_aThirdPoints.Add(v);
}

bool CScriptMission04InvadingArmies::Run()
{
    // The AI is looked up before the phase is, so its absence ends the script even in phases that
    // make no use of it.
    CLevel0AI* pAI = GetLevel0AI(COMPUTER_PLAYER);
    if (!pAI)
    {
        ScriptLog("Cannot get AI");
        return false;
    }
    switch (m_nPhase)
    {
    case PHASE_FIRST_ATTACK:
        return RunFirstAttack(*pAI);
    case PHASE_CAVALRY:
        return RunCavalry(*pAI);
    case PHASE_CAVALRY_CUT_SCENE:
        RunCavalryCutScene();
        return true;
    case PHASE_SECOND_ARMY:
        return RunSecondArmy();
    case PHASE_WAITING:
        return RunWaiting(*pAI);
    default:
        return true;
    }
}

// Creates no forms: the AI's largest sereg is ordered to attack and the phase moves on at once, so
// this happens a single time.
bool CScriptMission04InvadingArmies::RunFirstAttack(CLevel0AI& ai)
{
    const int nId = ai.GetLargestSeregId();
    ai.ForceAttackVL(nId, 0);
    ai.ForceBeBrave(nId);
    m_nPhase = PHASE_CAVALRY;
    return true;
}

bool CScriptMission04InvadingArmies::RunCavalry(CLevel0AI& ai)
{
    if (GetGameTime() <= CAVALRY_MS)
        return true;
    ScriptLog("Cavalry appeared and is given to AI");
    // The link is local because nothing here asks about the cavalry after the handover. Only the
    // second and third armies are members and saved.
    CArmyLink pArmy = CreateWave(m_aCavalryPoints, true);
    if (!pArmy)
        return false;
    SendAgainstTheCamp(ai, pArmy);
    m_nPhase = PHASE_CAVALRY_CUT_SCENE;
    return true;
}

void CScriptMission04InvadingArmies::RunCavalryCutScene()
{
    if (GetGameTime() <= CAVALRY_CUT_SCENE_MS)
        return;
    SCameraScriptRequest request = MakeCutSceneRequest(Mission04::MISSION, 1);
    AddSubtitle(request, 0, TEXT_CAVALRY);
    PlayCameraScript(request);
    m_nPhase = PHASE_SECOND_ARMY;
}

bool CScriptMission04InvadingArmies::RunSecondArmy()
{
    if (GetGameTime() <= SECOND_ARMY_MS)
        return true;
    ShowMessageWithSound(TEXT_SECOND_ARMY, SOUND_SECOND_ARMY);
    ScriptLog("Second army appeared");
    // Unlike the other waves this army is not given to the AI yet. RunWaiting does that, so the
    // link has to survive in the member and in saves.
    m_pSecondArmy = CreateWave(m_aSecondPoints, false);
    if (!m_pSecondArmy)
        return false;
    m_pSecondArmy->SetFormsFlag4(true);
    const CVictoryLocationBase* pCamp = GetVictoryLocation(0);
    if (!pCamp)
        return false;
    VECTOR vCamp;
    pCamp->GetPosition(vCamp);
    // The army is arranged with regard to the camp's position, which is why a missing victory
    // location ends the script here.
    ArmyRearrange(m_pSecondArmy, vCamp);
    m_nPhase = PHASE_WAITING;
    return true;
}

bool CScriptMission04InvadingArmies::RunWaiting(CLevel0AI& ai)
{
    // Either missile fire or the human within 1000 units wakes the army. The flag comes first so
    // that an army already given away is not examined or handed over again.
    if (!m_bSecondGiven && m_pSecondArmy &&
        (m_pSecondArmy->IsAnyFormMissileAttacked() ||
         IsEnemyNearArmy(GetPlayer(HUMAN_PLAYER), m_pSecondArmy, SECOND_ARMY_SIGHT, false, false)))
    {
        ScriptLog("Second army is given to AI( human was close )");
        // A woken army is only made brave and gets no order to attack the camp, in contrast to
        // SendAgainstTheCamp.
        ai.ForceBeBrave(HandArmyToAI(m_pSecondArmy));
        m_bSecondGiven = true;
    }
    const DWORD nNow = GetGameTime();
    // The calm message shows once, after six minutes, and only while the second army still stands
    // waiting. If the human disturbs it at five and a half minutes, the message never comes.
    if (nNow > CALM_MS && !m_bCalmShown && !m_bSecondGiven)
    {
        ShowMessage(TEXT_CALM);
        m_bCalmShown = true;
    }
    if (nNow <= THIRD_ARMY_MS)
        return true;
    // At ten minutes an undisturbed second army is sent against the camp, just before the third is
    // created.
    if (!m_bSecondGiven)
    {
        ScriptLog("Second army is given to AI");
        m_bSecondGiven = true;
        SendAgainstTheCamp(ai, m_pSecondArmy);
    }
    ShowMessageWithSound(TEXT_THIRD_ARMY, SOUND_THIRD_ARMY);
    ScriptLog("Third army appeared and is given to AI");
    m_pThirdArmy = CreateWave(m_aThirdPoints, false);
    if (m_pThirdArmy)
    {
        if (const CForm* pFirst = m_pThirdArmy->GetForm(0))
        {
            // The leader's script measures losses over this index and count, so the new forms are
            // taken to have consecutive indices. They are read before the handover, which gets the
            // link by reference and could change it.
            giMission04ThirdArmyFirstForm = pFirst->GetIndex();
            giMission04ThirdArmyFormCount = m_pThirdArmy->GetFormCount();
        }
        SendAgainstTheCamp(ai, m_pThirdArmy);
        m_nPhase = PHASE_DONE;
    }
    // The script ends here whether or not the wave could be made, so there is no second try.
    return false;
}

CArmy* CScriptMission04InvadingArmies::CreateWave(const AArray<VECTOR>& aPoints, bool bCavalry)
{
    CPlayer* pComputer = GetPlayer(COMPUTER_PLAYER);
    AArray<CForm*> aForms;
    for (int i = 0; i < aPoints.GetCount(); ++i)
    {
        SPlacedForm form;
        form.vStart = aPoints[i];
        form.bHold = false;
        if (bCavalry)
        {
            form.pTemplate = GetUnitTypeProperties(Mission04::SELJUK_LIGHT_HORSEMEN);
            form.nSoldiers = CAVALRY_SOLDIERS;
            form.nFormation = Mission04::FORMATION_WEDGE;
        }
        else
        {
            // Foot waves alternate by index: of five points, 0, 2 and 4 get warriors in block and
            // 1 and 3 archers in loose formation, 48 soldiers each.
            const bool bEven = i % 2 == 0;
            form.pTemplate = GetUnitTypeProperties(bEven ? Mission04::SELJUK_WARRIORS : Mission04::SELJUK_ARCHERS);
            form.nSoldiers = FOOT_SOLDIERS;
            form.nFormation = bEven ? Mission04::FORMATION_BLOCK : Mission04::FORMATION_LOOSE;
        }
        if (CForm* pForm = PlaceForm(pComputer, form, nullptr))
            aForms.Add(pForm);
    }
    RebuildFormFlags();
    return CreateArmy(aForms);
}

void CScriptMission04InvadingArmies::SendAgainstTheCamp(CLevel0AI& ai, CArmyLink& army)
{
    // The handover has to come first, as both orders address the army by the id it returns.
    const int nId = HandArmyToAI(army);
    ai.ForceAttackVL(nId, 0);
    ai.ForceBeBrave(nId);
}

void CScriptMission04InvadingArmies::Serialize(CSLBuffer& buffer)
{
    // Thrown as a plain int before any field is read or written.
    if (!GetPlayer(COMPUTER_PLAYER))
        throw ERROR_NO_COMPUTER;
    SerializeULong(buffer, m_nPhase);
    // Older saves have an extra army at this place. It is read into a throwaway pointer, because
    // skipping it would shift every field after it.
    if (!HasField(buffer, VERSION_NO_FIRST_ARMY))
    {
        CArmy* pDropped = nullptr;
        SerializeArmy(buffer, pDropped);
    }
    SerializeArmy(buffer, m_pSecondArmy);
    SerializeArmy(buffer, m_pThirdArmy);
    SerializeBool(buffer, m_bCalmShown);
    SerializeBool(buffer, m_bSecondGiven);
}
