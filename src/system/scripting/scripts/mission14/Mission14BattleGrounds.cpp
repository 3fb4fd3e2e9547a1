/*
 * Keeps two street fights supplied with fresh forms. Run does nothing until gbBattleGroundsActive
 * is set, then builds the grounds once and calls Reinforce for both sides of each ground.
 * Reinforce compares the side's living soldiers with Threshold and, when they fall short, has
 * SpawnForm make a form, links it to the ground and sends it to a fight point. Saves hold the
 * grounds and the initialised flag; the templates come from the constructor.
 */
#include "system/scripting/scripts/mission14/Mission14BattleGrounds.h"

#include "system/campaign/MissionManager.h"
#include "system/forces/forms/Form.h"
#include "system/foundation/math/Motion.h"
#include "system/gamedata/Egysegtulajdonsag.h"
#include "system/gamedata/UnitTemplates.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission14/Mission14Names.h"
#include "system/scripting/scripts/mission14/Mission14Values.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>

using namespace MissionScript;
using namespace Mission14;

namespace
{
constexpr const char* SOURCE = "ScriptMission14BattleGrounds";
// Passed to Draw together with SOURCE, a separate number for each kind of draw. They are plain
// constants and do not follow edits to this code.
constexpr int SIDE_A_SPAWN_LINE = 111;
constexpr int SIDE_A_FIGHT_LINE = 125;
constexpr int SIDE_B_SPAWN_LINE = 132;
constexpr int SIDE_B_FIGHT_LINE = 146;
constexpr int SIDE_A_TEMPLATE_LINE = 197;
constexpr int SIDE_B_TEMPLATE_LINE = 203;
constexpr UINT NAMED_NATION = 3;
constexpr const char* SIDE_B_NAME = "fatamida";

AArray<VECTOR> Points(std::initializer_list<VECTOR> aPoints)
{
    AArray<VECTOR> aList;
    for (const VECTOR& vPoint : aPoints)
        aList.Add(vPoint);
    return aList;
}

// The scale is a two-digit decimal (0.3, 0.5, 0.75, 1.0). Taken as one, the threshold at level 0
// is 15 itself; the float product 50 x 0.3f is just above it and would reinforce a side of 15.
// The scale is never negative, so adding a half and flooring rounds it to the nearest hundredth.
double Threshold()
{
    // A missing mission manager counts as scale 1.0. At 0.75 the result is 37.5, so 37 living
    // soldiers bring a new form and 38 do not.
    const float fScale = gpMissionManager ? gpMissionManager->GetMachineLevelScale() : 1.0f;
    return static_cast<double>(CScriptMission14BattleGrounds::SIDE_SOLDIERS) *
           (std::floor(static_cast<double>(fScale) * 100.0 + 0.5) / 100.0);
}

SBattleGround Ground(AArray<VECTOR> aFight, AArray<VECTOR> aSideA, AArray<VECTOR> aSideB)
{
    SBattleGround ground;
    ground.aFightPoints = aFight;
    ground.aSideASpawns = aSideA;
    ground.aSideBSpawns = aSideB;
    return ground;
}
} // namespace

CScriptMission14BattleGrounds::CScriptMission14BattleGrounds()
{
    // Both template lists must stay non-empty, because SpawnForm draws from them without looking
    // at the count.
    for (EGYSEGTIPUS eType : {VARANDELS, FOOT_KNIGHTS, GENDARMES, VASSALS})
        m_aSideATemplates.Add(GetUnitTypeProperties(eType));
    for (EGYSEGTIPUS eType : {SWORDSMEN, WARRIORS})
        m_aSideBTemplates.Add(GetUnitTypeProperties(eType));
}

void CScriptMission14BattleGrounds::BuildGrounds()
{
    // Cleared first, so a second call replaces the grounds together with their form links instead
    // of adding to them.
    m_aGrounds.RemoveAll();
    m_aGrounds.Add(Ground(Points({VECTOR(0.0f, -6000.0f, 0.0f)}),
                          Points({VECTOR(-4157.0f, -7714.0f, 0.0f), VECTOR(-543.0f, -7722.0f, 0.0f)}),
                          Points({VECTOR(1621.0f, -7722.0f, 0.0f)})));
    m_aGrounds.Add(Ground(Points({VECTOR(6500.0f, 6500.0f, 0.0f)}),
                          Points({VECTOR(5877.0f, 7725.0f, 0.0f), VECTOR(3965.0f, 7717.0f, 0.0f)}),
                          Points({VECTOR(7684.0f, 6384.0f, 0.0f), VECTOR(5877.0f, 7725.0f, 0.0f)})));
    m_bInitialised = true;
}

bool CScriptMission14BattleGrounds::Run()
{
    if (!gbBattleGroundsActive)
        return true;
    // A load brings back the flag and the grounds, so a fight already begun keeps its forms and is
    // not rebuilt.
    if (!m_bInitialised)
        BuildGrounds();
    bool bSpawned = false;
    for (SBattleGround& ground : m_aGrounds)
        if (!Reinforce(STREET_PLAYER_A, ground.aSideAForms, ground.aSideASpawns, ground.aFightPoints,
                       SIDE_A_SPAWN_LINE, SIDE_A_FIGHT_LINE, bSpawned) ||
            !Reinforce(STREET_PLAYER_B, ground.aSideBForms, ground.aSideBSpawns, ground.aFightPoints,
                       SIDE_B_SPAWN_LINE, SIDE_B_FIGHT_LINE, bSpawned))
        {
            ScriptLog("Could not spawn, script aborted");
            return false;
        }
    if (bSpawned)
        RebuildFormFlags();
    return true;
}

// Adds at most one form per call, so a side far below the threshold recovers over several runs:
// with 50 needed, an empty side that gets forms of 20 reaches 20, 40 and then 60, and stops there.
bool CScriptMission14BattleGrounds::Reinforce(int nSide, AArray<CFormLink>& aForms, const AArray<VECTOR>& aSpawns,
                                              const AArray<VECTOR>& aFightPoints, int nSpawnLine, int nFightLine,
                                              bool& bSpawned)
{
    if (static_cast<double>(SumLivingUnits(FormsOf(aForms))) >= Threshold())
        return true;
    // Draw needs a range with something in it, so a ground without spawn or fight points is
    // reported as a failure.
    if (aSpawns.GetCount() == 0 || aFightPoints.GetCount() == 0)
        return false;
    const VECTOR vSpawn = aSpawns[Draw(aSpawns.GetCount(), SOURCE, nSpawnLine)];
    CForm* pForm = SpawnForm(nSide, vSpawn);
    if (!pForm)
        return false;
    // Without this link the form's soldiers would not count for the side, and the next run would
    // send yet another form.
    aForms.Add(CFormLink(pForm));
    bSpawned = true;
    FormMoveTo(pForm, aFightPoints[Draw(aFightPoints.GetCount(), SOURCE, nFightLine)], true, true);
    return true;
}

CForm* CScriptMission14BattleGrounds::SpawnForm(int nSide, const VECTOR& vPoint)
{
    const bool bSideB = nSide == STREET_PLAYER_B;
    CForm* pForm = CreateForm(GetPlayer(nSide));
    if (!pForm)
        return nullptr;
    const AArray<const CEgysegtulajdonsag*>& aTemplates = bSideB ? m_aSideBTemplates : m_aSideATemplates;
    const CEgysegtulajdonsag* pTemplate = aTemplates[Draw(aTemplates.GetCount(), SOURCE,
                                                          bSideB ? SIDE_B_TEMPLATE_LINE : SIDE_A_TEMPLATE_LINE)];
    // The form takes the template's own soldier count, unscaled; here the machine level acts
    // through Threshold alone.
    pForm->AddUnits(pTemplate->m_nSoldiers, *pTemplate, nullptr, nullptr);
    if (bSideB && pTemplate->m_nNationCode == NAMED_NATION)
        pForm->SetName(SIDE_B_NAME);
    pForm->Rearrange(0, true);
    pForm->SetHold(true);
    pForm->SetEngageRadius(ENGAGE_MELEE);
    pForm->SetInitialPosition(SPositionDir(vPoint.x, vPoint.y, vPoint.z, 0.0f, 1.0f, 0.0f));
    return pForm;
}

void CScriptMission14BattleGrounds::Serialize(CSLBuffer& buffer)
{
    SerializeBool(buffer, m_bInitialised);
    int nCount = m_aGrounds.GetCount();
    SerializeInt(buffer, nCount);
    if (buffer.IsStoring())
    {
        for (SBattleGround& ground : m_aGrounds)
            ground.Serialize(buffer);
        return;
    }
    // Every ground holds at least its five counts: a count beyond the bytes left is forged.
    if (nCount < 0 || static_cast<std::uint64_t>(nCount) > buffer.GetRemainingBits() / (5 * 32))
        throw __LINE__;
    m_aGrounds.RemoveAll();
    for (int i = 0; i < nCount; ++i)
    {
        SBattleGround ground;
        ground.Serialize(buffer);
        m_aGrounds.Add(ground);
    }
}
