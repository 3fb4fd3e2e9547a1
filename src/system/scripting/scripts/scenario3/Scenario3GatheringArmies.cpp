/*
 * Moves armies through a chain, one step per pass: an expired countdown makes a wave in
 * SpawnWaves, the wave waits in m_aOnTheWay, and from there it either joins m_pGatheredArmy or is
 * handed to the AI. The first pass only restarts the countdowns. Once the wave count is reached
 * and m_aOnTheWay is empty, FinalAttack gives its orders and ends the script. Armies are kept as
 * links that can turn null between passes, so each pass looks them up again before using them.
 */
#include "system/scripting/scripts/scenario3/Scenario3GatheringArmies.h"

#include "system/ai/battleai/Level0AI.h"
#include "system/battlenet/Halo.h"
#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"
#include "system/forces/players/Player.h"
#include "system/foundation/time/RandomGenerator.h"
#include "system/gamedata/Egysegtulajdonsag.h"
#include "system/gamedata/QBException.h"
#include "system/gamedata/UnitTemplates.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/scenario3/Scenario3Values.h"
#include "system/spells/victory/VictoryLocationBase.h"

#include <cstdint>
#include <iterator>

using namespace MissionScript;

namespace
{
constexpr int PLACE = 0;
const VECTOR GATHERING_POINT(-2000.0f, 4000.0f, 0.0f);

// A countdown's range of game ms, half open.
struct SRange
{
    int nFrom;
    int nTo;
};
// One row of the fixed timetable. vWaypoint counts only when bWaypoint is true; otherwise the wave
// heads straight for the gathering point.
struct SAppearPoint
{
    VECTOR vPosition;
    bool bWaypoint;
    VECTOR vWaypoint;
    SRange atStart;    // drawn when the script is made
    SRange firstRun;   // drawn again in its first run
    SRange afterWave;  // drawn after each of the point's waves
};
// Rows are matched to m_aAppearPoints by index. The first point draws from ranges half as long as
// the others: 45 to 150 seconds for its first wave against 90 to 300.
const SAppearPoint APPEAR_POINTS[] = {
    {{-5400.0f, -7500.0f, 0.0f}, false, {}, {180000, 300000}, {45000, 150000}, {180000, 300000}},
    {{4000.0f, -7500.0f, 0.0f}, true, {3600.0f, -2000.0f, 0.0f}, {360000, 600000}, {90000, 300000}, {360000, 600000}},
    {{7100.0f, -2000.0f, 0.0f}, true, {3400.0f, -2000.0f, 0.0f}, {360000, 600000}, {90000, 300000}, {360000, 600000}},
};
struct SUnitEntry
{
    EGYSEGTIPUS eType;
    int nWeight;
};
// The weights add up to 100, the same as ROLL_LIMIT, so each roll finds an entry. With a smaller
// sum the highest rolls would find none and the wave would fail.
const SUnitEntry UNIT_TABLE[] = {{10, 24}, {13, 13}, {2, 18}, {42, 20}, {7, 15}, {20, 10}};

// The upper ends are left out: a wave has 2 or 3 forms, each at 50 to 79 percent of its template's
// strength.
constexpr SRange WAVE_SIZE = {2, 4};
constexpr SRange FORM_PERCENT = {50, 80};
constexpr int ROLL_LIMIT = 100;
// SpawnWave takes one offset per form by index, so a larger upper end in WAVE_SIZE needs more
// entries here.
const VECTOR FORM_OFFSETS[] = {{0.0f, 0.0f, 0.0f}, {400.0f, 0.0f, 0.0f}, {0.0f, 400.0f, 0.0f}};
const VECTOR FACING(0.0f, 1.0f, 0.0f);
constexpr int FORMATION = 0;
constexpr const char* BANNER = "ordovan";
constexpr int SAVE_FAILURE_LINE = 412;

// A loaded save's points beyond the three keep the last one's timing.
const SAppearPoint& TimingOf(int nPoint)
{
    // With three rows nLast is 2: point 1 uses row 1, while point 5 would use row 2.
    constexpr int nLast = static_cast<int>(std::size(APPEAR_POINTS)) - 1;
    return APPEAR_POINTS[nPoint < nLast ? nPoint : nLast];
}

int Draw(const SRange& range, int nLine)
{
    return CRandomGenerator::GetInstance().RandRange(RANDOM_SIMULATION, range.nFrom, range.nTo, __FILE__, nLine);
}

DWORD DrawMs(const SRange& range, int nLine)
{
    return static_cast<DWORD>(Draw(range, nLine));
}

// A count read from a save, held to what the stream can still hold.
void SerializeCount(CSLBuffer& buffer, int& nCount)
{
    SerializeInt(buffer, nCount);
    // The negative test comes first, as the cast would turn such a count into a huge one. The
    // check runs before the callers add elements, so a damaged count cannot make them fill memory.
    // Serialize catches the thrown number.
    if (!buffer.IsStoring() && (nCount < 0 || static_cast<std::uint64_t>(nCount) > buffer.GetRemainingBits()))
        throw __LINE__;
}
} // namespace

CScriptScenario3GatheringArmies::CScriptScenario3GatheringArmies() : m_vGatheringPoint(GATHERING_POINT)
{
    for (const SAppearPoint& point : APPEAR_POINTS)
    {
        SAppearPositionData data;
        data.vPosition = point.vPosition;
        if (point.bWaypoint)
            data.aWaypoints.Add(point.vWaypoint);
        // This countdown lasts only until the first run, which removes it and draws a shorter one.
        data.nCountdown = StartCountdownCounter(DrawMs(point.atStart, __LINE__));
        m_aAppearPoints.Add(data);
    }
    for (const SUnitEntry& entry : UNIT_TABLE)
        m_aUnitTable.Add(SAppearUnitData{GetUnitTypeProperties(entry.eType), entry.nWeight});
}

// The counters are not freed with the list, so each has to be taken off by its handle.
CScriptScenario3GatheringArmies::~CScriptScenario3GatheringArmies()
{
    for (SAppearPositionData& point : m_aAppearPoints)
        RemoveCounter(point.nCountdown);
}

const CEgysegtulajdonsag* CScriptScenario3GatheringArmies::TemplateForRoll(int nRoll) const
{
    // A roll of 40 passes the sums 24 and 37 and stops at 55, the third entry. The comparison is
    // strict, so 24 already belongs to the second entry, and an entry of weight 0 is not picked.
    int nSum = 0;
    for (const SAppearUnitData& entry : m_aUnitTable)
    {
        nSum += entry.nWeight;
        if (nRoll < nSum)
            return entry.pTemplate;
    }
    return nullptr;
}

const CEgysegtulajdonsag* CScriptScenario3GatheringArmies::PickUnitTemplate() const
{
    return TemplateForRoll(Draw({0, ROLL_LIMIT}, __LINE__));
}

CArmy* CScriptScenario3GatheringArmies::SpawnWave(const VECTOR& vAt) const
{
    CPlayer* pComputer = GetPlayer(COMPUTER_PLAYER);
    if (!pComputer)
        return nullptr;
    const int nForms = Draw(WAVE_SIZE, __LINE__);
    AArray<CForm*> aForms;
    for (int i = 0; i < nForms; ++i)
    {
        // Drawn before the form is created, so a failed draw adds no empty form.
        const CEgysegtulajdonsag* pTemplate = PickUnitTemplate();
        if (!pTemplate)
        {
            // The forms made so far stay on the field, outside any army.
            ScriptLog("Could not get appearing unit");
            return nullptr;
        }
        const int nPercent = Draw(FORM_PERCENT, __LINE__);
        CForm* pForm = pComputer->CreateForm();
        pForm->SetFlag(CForm::FLAG_HIDING_ALLOWED, true);
        pForm->SetFlag(CForm::FLAG_MAY_FIGHT_BACK, false);
        // Multiplied before dividing, since nPercent / 100 alone would be 0 in whole numbers. 55
        // percent of 30 soldiers is 1650 / 100, so 16.
        pForm->AddUnits(nPercent * pTemplate->m_nSoldiers / 100, *pTemplate, nullptr, nullptr);
        pForm->Rearrange(FORMATION, true);
        pForm->SetName(BANNER);
        const VECTOR vPlace = vAt + FORM_OFFSETS[i];
        pForm->SetInitialPosition(SPositionDir(vPlace.x, vPlace.y, vPlace.z, FACING.x, FACING.y, FACING.z));
        aForms.Add(pForm);
    }
    RebuildFormFlags();
    return CreateArmy(aForms);
}

bool CScriptScenario3GatheringArmies::Run()
{
    CLevel0AI* pAI = GetLevel0AI(COMPUTER_PLAYER);
    if (!pAI)
    {
        ScriptLog("Can't get AI, script aborted");
        return false;
    }
    // Returns at once, so no wave can appear before the shorter countdowns have started.
    if (m_bFirstRunPending)
    {
        StartFirstCountdowns();
        return true;
    }
    // Waves are spawned first, so a new army is already watched, and can get its first marching
    // order, in the same pass.
    SpawnWaves();
    if (!WatchArmiesOnTheWay(*pAI))
        return false;
    WatchGatheredArmy();
    // An army still on its way holds the final attack back, even when all waves are out.
    if (!gbLastWaveAppeared || m_aOnTheWay.GetCount() > 0)
        return true;
    return FinalAttack(*pAI);
}

// The first countdowns are shorter; those the script was made with leave the clock.
void CScriptScenario3GatheringArmies::StartFirstCountdowns()
{
    for (int i = 0; i < m_aAppearPoints.GetCount(); ++i)
    {
        SAppearPositionData& point = m_aAppearPoints[i];
        RemoveCounter(point.nCountdown);
        point.nCountdown = StartCountdownCounter(DrawMs(TimingOf(i).firstRun, __LINE__));
    }
    m_bFirstRunPending = false;
}

void CScriptScenario3GatheringArmies::SpawnWaves()
{
    // The global is raised in the pass after the count is reached, not in the one that spawned the
    // last wave.
    if (m_nWavesSpawned >= WAVE_COUNT)
    {
        gbLastWaveAppeared = true;
        return;
    }
    for (int i = 0; i < m_aAppearPoints.GetCount(); ++i)
    {
        SAppearPositionData& point = m_aAppearPoints[i];
        if (!IsCountdownExpired(point.nCountdown))
            continue;
        // Without an army the countdown stays run out: the point tries again in the next pass.
        CArmy* pArmy = SpawnWave(point.vPosition);
        if (!pArmy)
            continue;
        SArmyData record;
        record.army = pArmy;
        record.aWaypoints = point.aWaypoints;
        // Added to the record's list, not the point's, which later waves use again. A wave from
        // the second point walks to 3600, -2000 and then to -2000, 4000.
        record.aWaypoints.Add(m_vGatheringPoint);
        m_aOnTheWay.Add(record);
        // Reached only when an army was made; a failed wave neither restarts the countdown nor
        // counts.
        RestartCountdown(point.nCountdown, DrawMs(TimingOf(i).afterWave, __LINE__));
        ++m_nWavesSpawned;
        ScriptLog("%d.wave spawned", m_nWavesSpawned);
    }
}

bool CScriptScenario3GatheringArmies::WatchArmiesOnTheWay(CLevel0AI& ai)
{
    const CPlayer* pHuman = GetPlayer(HUMAN_PLAYER);
    // The index moves on only for an army that stays: RemoveAt puts the next record at i, and an
    // increment would skip it. The record reference must not be used after RemoveAt.
    for (int i = 0; i < m_aOnTheWay.GetCount();)
    {
        SArmyData& record = m_aOnTheWay[i];
        CArmy* pArmy = record.army;
        if (!pArmy)
        {
            // An army an order deleted is on its way no more.
            m_aOnTheWay.RemoveAt(i);
            continue;
        }
        // Tested before arrival, so an army under fire at the gathering point goes to the AI and
        // does not join.
        if (pArmy->IsAnyFormMissileAttacked() || IsEnemyNearArmy(pHuman, pArmy, ALARM_RANGE, true, false))
        {
            if (!SendDisturbedArmy(ai, record))
                return false;
            m_aOnTheWay.RemoveAt(i);
            continue;
        }
        if (IsArmyNearPoint(pArmy, m_vGatheringPoint, ARRIVAL_RADIUS))
        {
            if (!JoinGatheredArmy(pArmy))
                return false;
            m_aOnTheWay.RemoveAt(i);
            continue;
        }
        // A waypoint leaves the list when its order is given, not when it is reached; the next
        // idle pass takes the following one. An army that stops short with an empty list is sent
        // to the gathering point again.
        if (IsArmyIdle(pArmy))
        {
            if (record.aWaypoints.GetCount() == 0)
                ArmyMoveTo(pArmy, m_vGatheringPoint, false, true);
            else
            {
                ArmyMoveTo(pArmy, record.aWaypoints[0], false, true);
                record.aWaypoints.RemoveAt(0);
            }
        }
        ++i;
    }
    return true;
}

bool CScriptScenario3GatheringArmies::SendDisturbedArmy(CLevel0AI& ai, SArmyData& record)
{
    // The handover comes first because the attack order needs the id it returns. If no cell is
    // found, the army is already with the AI when the script ends.
    const int nId = HandArmyToAI(record.army);
    C_Halo* pNet = gpCore ? gpCore->GetBattleNet() : nullptr;
    MovementVertex* pCell = pNet ? pNet->GetCell(m_vGatheringPoint) : nullptr;
    if (!pCell)
    {
        ScriptLog("Can't get tereppont, script aborted");
        return false;
    }
    ai.ForceAttackPoint(nId, pCell);
    return true;
}

bool CScriptScenario3GatheringArmies::JoinGatheredArmy(CArmy* pArmy)
{
    // The first army to arrive becomes the gathered army itself; later ones only give it their
    // forms.
    if (!m_pGatheredArmy)
        m_pGatheredArmy = pArmy;
    else
    {
        // A copy, not a reference: the next line empties the army, and the forms must still be
        // known to be added to the other one.
        const AArray<CForm*> aForms = pArmy->GetForms();
        pArmy->RemoveAllForms();
        m_pGatheredArmy->AddForms(aForms);
    }
    const CVictoryLocationBase* pPlace = GetVictoryLocation(PLACE);
    if (!pPlace)
    {
        ScriptLog("Can't get VL, script aborted");
        return false;
    }
    // The whole gathered army is lined up again at each arrival, so that the new forms find their
    // place in it.
    ArmyRearrange(m_pGatheredArmy, GetLocationPosition(pPlace));
    return true;
}

// The alarm range is shorter than on the march, 800 against 2000, so an enemy at 1500 disturbs a
// marching army but not this one.
void CScriptScenario3GatheringArmies::WatchGatheredArmy()
{
    CArmy* pGathered = m_pGatheredArmy;
    if (pGathered && (pGathered->IsAnyFormMissileAttacked() ||
                      IsEnemyNearArmy(GetPlayer(HUMAN_PLAYER), pGathered, GATHERED_ALARM_RANGE, true, false)))
        HandArmyToAI(m_pGatheredArmy);
}

bool CScriptScenario3GatheringArmies::FinalAttack(CLevel0AI& ai)
{
    ScriptLog("Commence final attack");
    if (!GetVictoryLocation(PLACE))
    {
        ScriptLog("Can't get VL0, script aborted");
        return false;
    }
    // Handed over before the ids are asked for, so that the loop can reach this army too.
    if (m_pGatheredArmy)
        HandArmyToAI(m_pGatheredArmy);
    for (int nId : ai.GetSeregIds())
    {
        ai.ForceAttackVL(nId, PLACE);
        ai.ForceBeBrave(nId);
    }
    // False here means the work is done: the orders are given once and the script is over.
    return false;
}

// Turns whatever is thrown below, including the plain number from SerializeCount, into one
// exception type for the caller.
void CScriptScenario3GatheringArmies::Serialize(CSLBuffer& buffer)
{
    try
    {
        SerializeFields(buffer);
    }
    catch (...)
    {
        throw SQBException(__FILE__, SAVE_FAILURE_LINE);
    }
}

// Saving and loading run through the same calls, so their order is the save format.
// gbLastWaveAppeared is not written here; SpawnWaves raises it again from the saved wave count.
// The unit table comes from the constructor.
void CScriptScenario3GatheringArmies::SerializeFields(CSLBuffer& buffer)
{
    SerializeBool(buffer, m_bFirstRunPending);
    SerializeInt(buffer, m_nWavesSpawned);
    SerializeVector(buffer, m_vGatheringPoint);
    SerializeArmy(buffer, m_pGatheredArmy);
    SerializeArmiesOnTheWay(buffer);
    SerializeAppearPoints(buffer);
}

void CScriptScenario3GatheringArmies::SerializeArmiesOnTheWay(CSLBuffer& buffer)
{
    int nCount = m_aOnTheWay.GetCount();
    SerializeCount(buffer, nCount);
    // Loading first makes nCount empty records, so the loop below can fill them with the same
    // calls that write them.
    if (!buffer.IsStoring())
    {
        m_aOnTheWay.RemoveAll();
        for (int i = 0; i < nCount; ++i)
            m_aOnTheWay.Add(SArmyData{});
    }
    for (SArmyData& record : m_aOnTheWay)
    {
        SerializeVectors(buffer, record.aWaypoints);
        SerializeArmy(buffer, record.army);
    }
}

void CScriptScenario3GatheringArmies::SerializeAppearPoints(CSLBuffer& buffer)
{
    int nCount = m_aAppearPoints.GetCount();
    SerializeCount(buffer, nCount);
    if (!buffer.IsStoring())
    {
        m_aAppearPoints.RemoveAll();
        for (int i = 0; i < nCount; ++i)
            m_aAppearPoints.Add(SAppearPositionData{});
    }
    // The timing ranges are not saved but found by index through TimingOf, so the points have to
    // keep their order.
    for (SAppearPositionData& point : m_aAppearPoints)
    {
        SerializeVector(buffer, point.vPosition);
        SerializeVectors(buffer, point.aWaypoints);
        SerializeULong(buffer, point.nCountdown);
    }
}
