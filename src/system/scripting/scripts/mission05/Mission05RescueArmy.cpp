/*
 * Drives the relief force as a phase machine that does one step per Run call: wait for a clear
 * tower, light the beacon, place the knights, play a cut scene, ride the road, attack the enemy
 * leader. Returning true keeps the script running and returning false ends it. The phase, the
 * remaining road, the army link and the counter are saved, so a loaded game resumes mid-way. The
 * beacon flag and the rescue counter it sets are shared with the mission's other scripts.
 */
#include "system/scripting/scripts/mission05/Mission05RescueArmy.h"

#include "system/battlenet/Halo.h"
#include "system/core/Core.h"
#include "system/core/GameShell.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"
#include "system/forces/players/Player.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/sound/QBSoundManager.h"
#include "system/gamedata/UnitTemplates.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission05/Mission05Values.h"

using namespace MissionScript;

namespace
{
// Serialize writes these values into saves and Run compares them by order, so they must be neither
// renumbered nor reordered.
enum : DWORD
{
    PHASE_WATCHING = 0,
    PHASE_ARRIVING = 1,
    PHASE_RIDING = 2,
    PHASE_ATTACKING = 3,
    PHASE_DONE = 4,
};
constexpr float TOWER_CLEAR_RANGE = 3000.0f;
constexpr float SIGHT = 1500.0f;
constexpr DWORD CUT_SCENE_AFTER_MS = 10000;
constexpr int KNIGHTS_SOLDIERS = 21;
constexpr unsigned ARMY_IDLE = 0;
constexpr int TEXT_KNIGHTS_SAW_THE_FIRE = 3042;
constexpr int TEXT_HOLD_ON = 2630;
constexpr const char* BEACON_MARKER = "Marker_Jelzotuz";
const VECTOR TOWER(-5440.0f, -4605.0f, 0.0f);
const VECTOR ROAD[] = {{-6096.0f, 3676.0f, 0.0f},
                       {-5738.0f, 3434.0f, 0.0f},
                       {-6369.0f, 1490.0f, 0.0f},
                       {-5962.0f, 128.0f, 0.0f},
                       {-3285.0f, -1027.0f, 0.0f}};
const VECTOR KNIGHTS_STARTS[] = {{-7731.0f, 3224.0f, 0.0f}, {-7693.0f, 3409.0f, 0.0f}, {-7672.0f, 3684.0f, 0.0f}};
} // namespace

// The road is copied into a member because RunRiding removes each point as it is ordered; what is
// left in the list is the part still to ride.
CScriptMission05RescueArmy::CScriptMission05RescueArmy() : m_nTimer(NO_COUNTER)
{
    for (const VECTOR& v : ROAD)
        m_aRoad.Add(v);
}

CScriptMission05RescueArmy::~CScriptMission05RescueArmy()
{
    // Only the script's own counter is released here. The shared giMission05RescueTimer is removed
    // by the win script's destructor.
    RemoveCounter(m_nTimer);
}

// The army check at the top covers riding and attacking, so RunRiding and RunAttacking can use
// m_pArmy without testing it. The arriving phase is not covered, as it does not touch the army.
bool CScriptMission05RescueArmy::Run()
{
    // A save whose army is gone leaves nothing to lead.
    if (m_nPhase >= PHASE_RIDING && m_nPhase < PHASE_DONE && !m_pArmy)
        return false;
    switch (m_nPhase)
    {
    case PHASE_WATCHING:
        return RunWatchingTheTower();
    case PHASE_ARRIVING:
        return RunArriving();
    case PHASE_RIDING:
        return RunRiding();
    case PHASE_ATTACKING:
        return RunAttacking();
    default:
        return true;
    }
}

bool CScriptMission05RescueArmy::RunWatchingTheTower()
{
    // The tower's guards are forms of the enemy; without them the fire is never lit.
    const CPlayer* pEnemy = GetPlayer(COMPUTER_PLAYER);
    // The guards are forms 8 and 9, so at least 8 + 2 = 10 forms must exist. This test must stay
    // ahead of IsTowerClear, which uses the enemy player without a null check.
    if (!pEnemy || pEnemy->GetFormCount() < Mission05::TOWER_GUARD_FIRST + Mission05::TOWER_GUARD_COUNT)
        return false;
    if (!IsTowerClear())
        return true;
    LightTheBeacon();
    // The fire is already lit at this point, whether or not the campaign has the objective; only
    // the knights depend on it. The test is for the objective's presence, not its state.
    if (!GetObjective(Mission05::OBJECTIVE_WATCHTOWER))
    {
        ScriptLog("Occupy watchtower not taken, so rescue team won't appear");
        return false;
    }
    if (!CreateRescueArmy())
    {
        ScriptLog("Create Rescue Army failed, script aborted");
        return false;
    }
    ScriptLog("Rescue army appeared");
    m_nTimer = StartCounter();
    m_nPhase = PHASE_ARRIVING;
    return true;
}

bool CScriptMission05RescueArmy::IsTowerClear()
{
    const CPlayer* pEnemy = GetPlayer(COMPUTER_PLAYER);
    for (int i = 0; i < pEnemy->GetFormCount(); ++i)
    {
        const CForm* pForm = pEnemy->GetForm(i);
        // A living guard blocks the beacon wherever it stands, while other forms block it only
        // near the tower. With a range of 3000, form 12 blocks at a distance of 2000 but not at
        // 3500, whereas form 8 blocks at both.
        const bool bGuard = i >= Mission05::TOWER_GUARD_FIRST &&
                            i < Mission05::TOWER_GUARD_FIRST + Mission05::TOWER_GUARD_COUNT;
        if (!pForm->IsDead() && (bGuard || IsFormNearPoint(pForm, TOWER, TOWER_CLEAR_RANGE)))
            return false;
    }
    return true;
}

void CScriptMission05RescueArmy::LightTheBeacon()
{
    // Set before the effect is tried, so the watch tower objective completes even when there is no
    // presentation or the effect cannot be played. The sound follows only an effect that did play.
    gbMission05BeaconLit = true;
    SEffectRequest effect;
    effect.nTemplate = BEACON_EFFECT;
    effect.sPlaceObject = BEACON_MARKER;
    if (!gpScriptPresentation || !gpScriptPresentation->PlayEffect(effect))
        return;
    ScriptLog("Beacon effect played succesfully");
    CQBSoundManager* pSound = gpGameShell ? gpGameShell->GetSoundManager() : nullptr;
    const C_Halo* pNet = gpCore ? gpCore->GetBattleNet() : nullptr;
    if (pSound && pNet)
        pSound->PlaySoundAt(BEACON_SOUND, gMission05BeaconPoint.x, gMission05BeaconPoint.y,
                            pNet->GetCellHeight(gMission05BeaconPoint.x, gMission05BeaconPoint.y),
                            gpConstArray->GetInt(SOUND_TEREPTARGY_CSILLAPODAS_MINIMALIS_TAVOLSAG),
                            gpConstArray->GetInt(SOUND_TEREPTARGY_CSILLAPODAS_MAXIMALIS_TAVOLSAG), false);
}

bool CScriptMission05RescueArmy::RunArriving()
{
    DWORD nElapsed = 0;
    if (!QueryCounter(m_nTimer, nElapsed))
    {
        ScriptLog("Can't get timer, script aborted");
        return false;
    }
    // At exactly 10000 ms it still waits; the cut scene starts on the first call after that.
    if (nElapsed <= CUT_SCENE_AFTER_MS)
        return true;
    SCameraScriptRequest request = MakeCutSceneRequest(Mission05::MISSION, 1);
    AddSubtitle(request, 0, TEXT_KNIGHTS_SAW_THE_FIRE);
    // The same constant is the wait before the cut scene and the offset of its second subtitle, so
    // changing it moves both.
    AddSubtitle(request, CUT_SCENE_AFTER_MS, TEXT_HOLD_ON);
    PlayCameraScript(request);
    m_nPhase = PHASE_RIDING;
    return true;
}

bool CScriptMission05RescueArmy::RunRiding()
{
    // The flag makes this a one-time change; without it an army under fire would return here on
    // each call and never get its next order. The ride goes on with the following call.
    if (!m_bWideEngage &&
        (m_pArmy->IsAnyFormMissileAttacked() || IsEnemyNearArmy(GetPlayer(COMPUTER_PLAYER), m_pArmy, SIGHT, false, false)))
    {
        ScriptLog("Rescue army's AAR has been increased");
        m_pArmy->SetFormsEngageRadius(Mission05::WIDE_ENGAGE_RADIUS);
        m_bWideEngage = true;
        return true;
    }
    // An idle army has finished its last order, so a leg is not cut short by the next one. The
    // five road points take five idle calls, and the sixth turns to the leader.
    if (m_pArmy->GetState() != ARMY_IDLE)
        return true;
    if (m_aRoad.GetCount() > 0)
    {
        ArmyMoveTo(m_pArmy, m_aRoad[0], true, true);
        m_aRoad.RemoveAt(0);
        return true;
    }
    const CPlayer* pEnemy = GetPlayer(COMPUTER_PLAYER);
    CForm* pLeader = pEnemy ? pEnemy->GetForm(Mission05::LEADER_FORM) : nullptr;
    if (!pLeader)
    {
        ScriptLog("Leader form not found, script aborted");
        return false;
    }
    // If the leader is already dead, no attack is ordered, but the counter and the phase still
    // advance, and RunAttacking then finishes on its first call with an idle army.
    if (!pLeader->IsDead())
    {
        ScriptLog("Rescue army attacks leader");
        ArmyAttackForm(m_pArmy, pLeader);
    }
    giMission05RescueTimer = StartCounter();
    m_nPhase = PHASE_ATTACKING;
    return true;
}

bool CScriptMission05RescueArmy::RunAttacking()
{
    if (m_pArmy->GetState() != ARMY_IDLE)
        return true;
    const CPlayer* pEnemy = GetPlayer(COMPUTER_PLAYER);
    const CForm* pLeader = pEnemy ? pEnemy->GetForm(Mission05::LEADER_FORM) : nullptr;
    if (!pLeader)
    {
        ScriptLog("Leader form not found, script aborted");
        return false;
    }
    // The script finishes only when the army is idle and the leader's form is dead; while he lives
    // it keeps waiting and gives no new order.
    if (!pLeader->IsDead())
        return true;
    ScriptLog("Rescue army has finished it's job, AAR has been increased");
    m_pArmy->SetFormsEngageRadius(Mission05::WIDE_ENGAGE_RADIUS);
    m_bWideEngage = true;
    m_nPhase = PHASE_DONE;
    return false;
}

bool CScriptMission05RescueArmy::CreateRescueArmy()
{
    AArray<CForm*> aForms;
    for (const VECTOR& vStart : KNIGHTS_STARTS)
    {
        SPlacedForm form;
        form.pTemplate = GetUnitTypeProperties(Mission05::VARANDEL_KNIGHTS);
        form.nSoldiers = KNIGHTS_SOLDIERS;
        form.nFormation = Mission05::FORMATION_WEDGE;
        form.vStart = vStart;
        form.vFacing = VECTOR(1.0f, 0.0f, 0.0f);
        // A form that cannot be placed is skipped, so the army may have fewer than three forms.
        // With all three it has 3 * 21 = 63 knights.
        if (CForm* pForm = PlaceForm(GetPlayer(Mission05::CAMP_PLAYER), form, nullptr))
            aForms.Add(pForm);
    }
    RebuildFormFlags();
    m_pArmy = CreateArmy(aForms);
    return m_pArmy != nullptr;
}

void CScriptMission05RescueArmy::Serialize(CSLBuffer& buffer)
{
    // The order of the fields is the save layout and must stay the same for reading and writing.
    // The last two came with later versions: a save of version 160 has the engage flag (156) but
    // no counter (172), so m_nTimer keeps NO_COUNTER from the constructor.
    SerializeULong(buffer, m_nPhase);
    SerializeVectors(buffer, m_aRoad);
    SerializeArmy(buffer, m_pArmy);
    if (HasField(buffer, VERSION_WIDE_ENGAGE))
        SerializeBool(buffer, m_bWideEngage);
    if (HasField(buffer, VERSION_TIMER))
        SerializeULong(buffer, m_nTimer);
}
