/*
 * Drives two relief armies and a tower guard through phases, one step for each call of Run. A step
 * first makes the guard army if needed, then reacts to attacks, and then advances the first and
 * second army in that order. The armies meet in JoinArmies, where the second fills up the first,
 * and the rest of the second follows after a delay. Handing an army to the AI puts its phase at
 * the end, where this script gives it no more orders; once both are there, the script ends.
 */
#include "system/scripting/scripts/mission07/Mission07MainArmies.h"

#include "system/ai/battleai/Level0AI.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"
#include "system/forces/players/Player.h"
#include "system/gamedata/UnitTemplates.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission07/Mission07Names.h"
#include "system/scripting/scripts/mission07/Mission07Values.h"

using namespace MissionScript;

namespace
{
// Times are in milliseconds: 3 minutes and 15 minutes of game time for the two arrivals, and 3
// minutes on the counter that starts at the join.
constexpr DWORD FIRST_ARMY_MS = 180000;
constexpr DWORD SECOND_ARMY_MS = 900000;
constexpr DWORD JOINED_HAND_OVER_MS = 180000;
constexpr float GUARD_ALERT_RANGE = 1500.0f;
constexpr float STRIKE_RANGE = 2000.0f;
constexpr float GATHERED_RANGE = 2000.0f;
constexpr float JOIN_RANGE = 2500.0f;
constexpr int GUARD_ENGAGE_RADIUS = 3500;
constexpr int FIRST_ARMY_FORMS = 12;
// The guards are taken from index 12, right after the 12 forms (0 to 11) of the first army. The
// two ranges must not overlap, or both armies would claim the same form.
constexpr int TOWER_GUARD_FIRST = 12;
constexpr int TOWER_GUARD_COUNT = 3;
constexpr int SECOND_ARMY_FORMS = 7;
constexpr int SECOND_ARMY_SWORDSMEN = 4;
constexpr int HORSEMEN_SOLDIERS = 24;
constexpr int TEXT_FIRST_ARMY = 2711;
constexpr int SOUND_FIRST_ARMY = 83;
constexpr int TEXT_SECOND_ARMY = 2712;
constexpr int SOUND_SECOND_ARMY = 84;
constexpr int TEXT_ARMIES_JOINED = 2715;
const VECTOR GATHERING_POINT(1000.0f, -3000.0f, 0.0f);
const VECTOR FACING_POINT(-1857.0f, 5677.0f, 0.0f);
const VECTOR SECOND_ARMY_STARTS[] = {
    VECTOR(5000.0f, -7000.0f, 0.0f), VECTOR(5400.0f, -7000.0f, 0.0f), VECTOR(5800.0f, -7000.0f, 0.0f),
    VECTOR(5000.0f, -7400.0f, 0.0f), VECTOR(5400.0f, -7400.0f, 0.0f), VECTOR(5800.0f, -7400.0f, 0.0f),
    VECTOR(6200.0f, -7000.0f, 0.0f), VECTOR(6600.0f, -7000.0f, 0.0f), VECTOR(6200.0f, -7400.0f, 0.0f),
    VECTOR(6600.0f, -7400.0f, 0.0f)};

// Missile fire counts from any distance, while the human's forms count within STRIKE_RANGE.
bool IsStruck(const CArmy* pArmy)
{
    return pArmy->IsAnyFormMissileAttacked() ||
           IsEnemyNearArmy(GetPlayer(HUMAN_PLAYER), pArmy, STRIKE_RANGE, true, false);
}
} // namespace

// The counter is started in JoinArmies; until then the field holds NO_COUNTER, and the destructor
// passes on whichever value is there.
CScriptMission07MainArmies::CScriptMission07MainArmies() : m_nReinforcementTimer(NO_COUNTER) {}

CScriptMission07MainArmies::~CScriptMission07MainArmies()
{
    RemoveCounter(m_nReinforcementTimer);
}

bool CScriptMission07MainArmies::Run()
{
    CLevel0AI* pAI = GetLevel0AI(COMPUTER_PLAYER);
    if (!pAI)
    {
        ScriptLog("Cannot get AI");
        return false;
    }
    // Once merged, the guards belong to the first army: making their army again would take
    // them back out of it.
    if (!m_pTowerGuards && !m_bTowerGuardsMerged)
    {
        m_pTowerGuards = CreateArmyFromForms(GetPlayer(COMPUTER_PLAYER), TOWER_GUARD_FIRST, TOWER_GUARD_COUNT);
        if (!m_pTowerGuards)
        {
            ScriptLog("Can't create tower guard army, script aborted");
            return false;
        }
    }
    AlertTowerGuards();
    // Runs before the phase steps, so an army struck now is already in PHASE_WITH_AI when its step
    // comes and gets no further marching order.
    HandOverStruckArmies();
    // A false from either step ends the whole script, and a failure of the first army keeps the
    // second from being run.
    if (!RunFirstArmy() || !RunSecondArmy(pAI))
        return false;
    return m_nFirstPhase != PHASE_WITH_AI || m_nSecondPhase != PHASE_WITH_AI;
}

void CScriptMission07MainArmies::AlertTowerGuards()
{
    if (m_bTowerGuardsMerged || !m_pTowerGuards)
        return;
    // The guards are not handed over here; they just get a wider engage radius, and the order is
    // repeated on each step while the threat lasts.
    if (m_pTowerGuards->IsAnyFormMissileAttacked() ||
        IsEnemyNearArmy(GetPlayer(HUMAN_PLAYER), m_pTowerGuards, GUARD_ALERT_RANGE, false, false))
        m_pTowerGuards->SetFormsEngageRadius(GUARD_ENGAGE_RADIUS);
}

void CScriptMission07MainArmies::HandOverStruckArmies()
{
    if (m_pFirstArmy && IsStruck(m_pFirstArmy))
    {
        HandArmyToAI(m_pFirstArmy);
        ScriptLog("First army added to the AI");
        m_nFirstPhase = PHASE_WITH_AI;
    }
    if (m_pSecondArmy && IsStruck(m_pSecondArmy))
    {
        HandArmyToAI(m_pSecondArmy);
        ScriptLog("Second army added to the AI");
        m_nSecondPhase = PHASE_WITH_AI;
    }
}

bool CScriptMission07MainArmies::RunFirstArmy()
{
    switch (m_nFirstPhase)
    {
    case PHASE_WAITING:
        if (GetGameTime() <= FIRST_ARMY_MS)
            return true;
        m_pFirstArmy = CreateArmyFromForms(GetPlayer(COMPUTER_PLAYER), 0, FIRST_ARMY_FORMS);
        if (!m_pFirstArmy || m_pFirstArmy->GetFormCount() == 0)
        {
            ScriptLog("Create first army failed, script aborted");
            return false;
        }
        ShowMessage(TEXT_FIRST_ARMY, SOUND_FIRST_ARMY);
        ScriptLog("First army appeared");
        m_pFirstArmy->SetFormsFlag4(true);
        m_nFirstPhase = PHASE_ARRIVED;
        return true;
    case PHASE_ARRIVED:
        // Turning and marching are separate phases: the army is first lined up towards the
        // gathering point, and the march is ordered on a later step, once the army is idle again.
        ArmyRearrange(m_pFirstArmy, GATHERING_POINT);
        m_nFirstPhase = PHASE_FACING_GATHERING_POINT;
        return true;
    case PHASE_FACING_GATHERING_POINT:
        if (IsArmyIdle(m_pFirstArmy))
        {
            ArmyMoveTo(m_pFirstArmy, GATHERING_POINT, false, true);
            m_nFirstPhase = PHASE_MARCHING;
        }
        return true;
    case PHASE_MARCHING:
        // Both tests are needed: an army can be idle far from the point, or pass within 2000 of it
        // while still on the march.
        if (IsArmyNearPoint(m_pFirstArmy, GATHERING_POINT, GATHERED_RANGE) && IsArmyIdle(m_pFirstArmy))
        {
            MergeTowerGuards();
            ArmyRearrange(m_pFirstArmy, FACING_POINT);
            m_nFirstPhase = PHASE_AT_GATHERING_POINT;
        }
        return true;
    default:
        return true;
    }
}

void CScriptMission07MainArmies::MergeTowerGuards()
{
    if (m_bTowerGuardsMerged)
        return;
    // The active forms are collected first, because emptying the guard army would lose track of
    // them. They leave the old army before they enter the first one.
    AArray<CForm*> aLiving;
    if (m_pTowerGuards)
    {
        for (CForm* pForm : m_pTowerGuards->GetForms())
            if (IsFormActive(pForm))
                aLiving.Add(pForm);
        m_pTowerGuards->RemoveAllForms();
        m_pTowerGuards = nullptr;
    }
    for (CForm* pForm : aLiving)
        m_pFirstArmy->AddForm(pForm);
    // Set even when no guard was left to move, since an empty guard link without this flag makes
    // Run create the guard army again.
    m_bTowerGuardsMerged = true;
}

bool CScriptMission07MainArmies::RunSecondArmy(CLevel0AI* pAI)
{
    switch (m_nSecondPhase)
    {
    case PHASE_WAITING:
        if (GetGameTime() <= SECOND_ARMY_MS)
            return true;
        m_pSecondArmy = CreateSecondArmy();
        if (!m_pSecondArmy || m_pSecondArmy->GetFormCount() == 0)
        {
            ScriptLog("Create second army failed, script aborted");
            return false;
        }
        ShowMessage(TEXT_SECOND_ARMY, SOUND_SECOND_ARMY);
        ScriptLog("Second army appeared");
        // A global flag, so the arrival can be read outside this class.
        gbMission07SecondArmyArrived = true;
        m_nSecondPhase = PHASE_ARRIVED;
        return true;
    case PHASE_ARRIVED:
        ArmyRearrange(m_pSecondArmy, GATHERING_POINT);
        m_nSecondPhase = PHASE_FACING_GATHERING_POINT;
        return true;
    case PHASE_FACING_GATHERING_POINT:
        if (IsArmyIdle(m_pSecondArmy))
        {
            ArmyMoveTo(m_pSecondArmy, GATHERING_POINT, false, true);
            // The second army has no marching phase of its own; it is still on its way when this
            // phase begins.
            m_nSecondPhase = PHASE_AT_GATHERING_POINT;
        }
        return true;
    case PHASE_AT_GATHERING_POINT:
        // With no first army left to join, the second goes straight to the AI with orders to
        // attack. Otherwise the distance is measured to where the first army is now, not to the
        // gathering point.
        if (!m_pFirstArmy)
            HandOverSecondArmy(pAI, true, "Second army added to the AI");
        else if (IsArmyNearPoint(m_pSecondArmy, m_pFirstArmy->GetPosition(), JOIN_RANGE))
            JoinArmies(pAI);
        return true;
    case PHASE_JOINED:
    {
        DWORD nElapsed = 0;
        // The counter must have been started by JoinArmies; if it can't be read, the script ends
        // instead of waiting forever.
        if (!QueryCounter(m_nReinforcementTimer, nElapsed))
        {
            ScriptLog("Cannot get reinforce timer ID, script aborted");
            return false;
        }
        if (nElapsed > JOINED_HAND_OVER_MS)
            HandOverSecondArmy(pAI, false, "Second army added to AI");
        return true;
    }
    default:
        return true;
    }
}

void CScriptMission07MainArmies::JoinArmies(CLevel0AI* pAI)
{
    // A full first army of 12 forms plus 3 guards leaves room for 1. If it is down to 9 forms,
    // there is room for 7, the whole second army. At 16 or more the loop does not run.
    const int nRoom = JOINED_FORM_LIMIT - m_pFirstArmy->GetFormCount();
    AArray<CForm*> aMoved;
    for (int i = 0; i < nRoom; ++i)
    {
        CForm* pForm = m_pSecondArmy->GetForm(i);
        // An empty slot is harmless here: the room may be larger than the second army. Inactive
        // forms are passed over but still use up a try, so with room for 3 and one of the first
        // three inactive, 2 are moved.
        if (!pForm)
            ScriptLog("Second army probably does not have that much form, no problem");
        else if (IsFormActive(pForm))
            aMoved.Add(pForm);
    }
    // Removal waits until the search is over, so that the indexes used above do not shift during
    // it.
    for (CForm* pForm : aMoved)
        m_pSecondArmy->RemoveForm(pForm);
    for (CForm* pForm : aMoved)
        m_pFirstArmy->AddForm(pForm);
    // Handed over after the forms were added, so the AI receives the reinforced army, and the id
    // returned is the one the two forced orders need.
    const int nId = HandArmyToAI(m_pFirstArmy);
    m_nFirstPhase = PHASE_WITH_AI;
    pAI->ForceAttackSereg1(nId);
    pAI->ForceBeBrave(nId);
    ShowMessage(TEXT_ARMIES_JOINED);
    ScriptLog("First army reinforced and added to AI( to attack main hero )");
    ArmyRearrange(m_pSecondArmy, FACING_POINT);
    m_nSecondPhase = PHASE_JOINED;
    m_nReinforcementTimer = StartCounter();
}

void CScriptMission07MainArmies::HandOverSecondArmy(CLevel0AI* pAI, bool bForced, const char* pszLine)
{
    // The id is needed for the forced orders alone. After a join the remainder goes over without
    // them and the AI is free to choose.
    const int nId = HandArmyToAI(m_pSecondArmy);
    if (bForced)
    {
        pAI->ForceAttackSereg1(nId);
        pAI->ForceBeBrave(nId);
    }
    ScriptLog("%s", pszLine);
    m_nSecondPhase = PHASE_WITH_AI;
}

CArmy* CScriptMission07MainArmies::CreateSecondArmy()
{
    CPlayer* pComputer = GetPlayer(COMPUTER_PLAYER);
    AArray<CForm*> aForms;
    for (int i = 0; i < SECOND_ARMY_FORMS; ++i)
    {
        // Forms 0 to 3 are swordsmen with the default number of soldiers, and 4 to 6 are horsemen
        // with 24. The index also picks the start, so form 4 stands at (5400, -7400).
        const bool bSwordsmen = i < SECOND_ARMY_SWORDSMEN;
        SPlacedForm form;
        form.pTemplate = GetUnitTypeProperties(
            static_cast<EGYSEGTIPUS>(bSwordsmen ? Mission07::UNIT_SELJUK_SWORDSMEN : Mission07::UNIT_SELJUK_HORSEMEN));
        form.nSoldiers = bSwordsmen ? form.nSoldiers : HORSEMEN_SOLDIERS;
        form.vStart = SECOND_ARMY_STARTS[i];
        form.vFacing = VECTOR(0.0f, -1.0f, 0.0f);
        // A form that can't be placed is left out. If none can be, RunSecondArmy stops on the
        // missing or empty army.
        if (CForm* pForm = PlaceForm(pComputer, form, ""))
            aForms.Add(pForm);
    }
    CArmy* pArmy = CreateArmy(aForms);
    RebuildFormFlags();
    return pArmy;
}

void CScriptMission07MainArmies::Serialize(CSLBuffer& buffer)
{
    // The order of the fields is the save format. The reserved flag holds its place in it, and the
    // global arrival flag is handled here just for saves without VERSION_FLAG_IN_WIN.
    SerializeULong(buffer, m_nFirstPhase);
    SerializeULong(buffer, m_nSecondPhase);
    SerializeArmy(buffer, m_pFirstArmy);
    SerializeArmy(buffer, m_pSecondArmy);
    SerializeArmy(buffer, m_pTowerGuards);
    SerializeULong(buffer, m_nReinforcementTimer);
    SerializeBool(buffer, m_bReserved);
    SerializeBool(buffer, m_bTowerGuardsMerged);
    if (!HasField(buffer, VERSION_FLAG_IN_WIN))
        SerializeBool(buffer, gbMission07SecondArmyArrived);
}
