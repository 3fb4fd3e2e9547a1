/*
 * Keeps the computer's road guards waiting in armies and hands each one to the AI once it is
 * disturbed. The first Run gathers and places the forms, splits them into groups and makes one
 * army of each. Later passes only walk the waiting list, which shrinks as armies are released or
 * vanish. The fog script's global flag is one of the alarms, so the two scripts work together
 * through it.
 */
#include "system/scripting/scripts/scenario4/Scenario4Defenders.h"

#include "system/ai/battleai/Level0AI.h"
#include "system/ai/battleai/SeregTest.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"
#include "system/forces/players/Player.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/time/RandomGenerator.h"
#include "system/gamedata/UnitTemplates.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/scenario4/Scenario4Values.h"
#include "system/spells/victory/VictoryLocationBase.h"

using namespace MissionScript;

namespace
{
constexpr EGYSEGTIPUS WARRIORS = 54;
const VECTOR GUARD_POSITIONS[] = {{6700.0f, -500.0f, 0.0f},   {2500.0f, 1850.0f, 0.0f},  {-3700.0f, 1000.0f, 0.0f},
                                  {-6700.0f, -1400.0f, 0.0f}, {-7400.0f, -800.0f, 0.0f}, {-6500.0f, 3000.0f, 0.0f},
                                  {-3000.0f, 4200.0f, 0.0f},  {6282.0f, 1854.0f, 0.0f}};
} // namespace

CScriptScenario4Defenders::CScriptScenario4Defenders()
{
    for (const VECTOR& vPosition : GUARD_POSITIONS)
        m_aGuardPositions.Add(vPosition);
}

bool CScriptScenario4Defenders::Run()
{
    CLevel0AI* pAI = GetLevel0AI(COMPUTER_PLAYER);
    if (!pAI)
    {
        ScriptLog("Can't get AI, script aborted");
        return false;
    }
    // Runs once per game: the flag is saved, so a loaded game does not place the extra forms
    // again.
    if (!m_bInitialised && !Initialise())
        return false;
    // The index moves on only past an army that stays. With A, B and C waiting and B released at
    // 1, C slides to 1 and is looked at in the same pass.
    for (int i = 0; i < m_aWaiting.GetCount();)
    {
        const CArmy* pArmy = m_aWaiting[i];
        // An army an order deleted is no longer waiting either.
        if (!pArmy)
            m_aWaiting.RemoveAt(i);
        else if (!IsDisturbed(pArmy))
            ++i;
        else if (!Release(i))
            return false;
    }
    return true;
}

bool CScriptScenario4Defenders::Initialise()
{
    CPlayer* pComputer = GetPlayer(COMPUTER_PLAYER);
    AArray<CForm*> aForms;
    for (int i = 0; i < OLD_FORMS; ++i)
    {
        CForm* pForm = GetFormAt(COMPUTER_PLAYER, i);
        if (!pForm)
        {
            ScriptLog("Can't get form, script aborted");
            return false;
        }
        aForms.Add(pForm);
    }
    SPlacedForm extra;
    extra.pTemplate = GetUnitTypeProperties(WARRIORS);
    extra.nSoldiers = EXTRA_SOLDIERS;
    extra.vFacing = VECTOR(0.0f, -1.0f, 0.0f);
    extra.pszBanner = Scenario4::BANNER;
    for (int i = 0; i < EXTRA_FORMS; ++i)
    {
        // Each draw on its own: both forms may stand at the same post.
        extra.vStart = m_aGuardPositions[CRandomGenerator::GetInstance().RandInt(
            RANDOM_SIMULATION, m_aGuardPositions.GetCount(), __FILE__, __LINE__)];
        // An extra form that could not be placed is left out, while a missing old form above
        // aborts the script.
        if (CForm* pForm = PlaceForm(pComputer, extra, nullptr))
            aForms.Add(pForm);
    }
    RebuildFormFlags();
    AArray<CSeregTest> aGroups;
    // The grouping decides how many armies there are, so the waiting list has no fixed length.
    CSeregTest::BuildList(aGroups, aForms, gpConstArray->GetFloat(BATTLEAI_SEREGTEST_CSAPATTAVOLSAG));
    for (const CSeregTest& group : aGroups)
    {
        CArmy* pArmy = CreateArmy(group.GetForms());
        if (!pArmy)
        {
            ScriptLog("Army creation failed");
            return false;
        }
        m_aWaiting.Add(pArmy);
    }
    m_bInitialised = true;
    return true;
}

bool CScriptScenario4Defenders::IsDisturbed(const CArmy* pArmy) const
{
    // The lifted fog disturbs all waiting armies at once; the other two alarms concern just the
    // army asked about.
    return gbFogLifted || pArmy->IsAnyFormMissileAttacked() ||
           IsEnemyNearArmy(GetPlayer(HUMAN_PLAYER), pArmy, ALARM_RANGE, true, false);
}

// The army attacks the nearer tower, the first on a tie, and does not turn back.
bool CScriptScenario4Defenders::Release(int nIndex)
{
    const CVictoryLocationBase* pFirst = GetVictoryLocation(0);
    const CVictoryLocationBase* pSecond = GetVictoryLocation(1);
    if (!pFirst || !pSecond)
    {
        ScriptLog("Can't get VL, script aborted");
        return false;
    }
    // Both distances are taken from the army's centre before it is handed over. Squared values are
    // enough to compare: 4000000 against 9000000 picks location 0.
    const VECTOR vArmy = m_aWaiting[nIndex]->GetFormsCentre();
    const float fFirst = DistanceSq2D(GetLocationPosition(pFirst), vArmy);
    const float fSecond = DistanceSq2D(GetLocationPosition(pSecond), vArmy);
    // The id returned here is what the two orders below use to name the army. Run has already
    // checked that the AI exists and that this entry is not null.
    const int nId = HandArmyToAI(m_aWaiting[nIndex]);
    CLevel0AI* pAI = GetLevel0AI(COMPUTER_PLAYER);
    pAI->ForceAttackVL(nId, fFirst > fSecond ? 1 : 0);
    pAI->ForceBeBrave(nId);
    m_aWaiting.RemoveAt(nIndex);
    return true;
}

void CScriptScenario4Defenders::Serialize(CSLBuffer& buffer)
{
    SerializeBool(buffer, m_bInitialised);
    SerializeArmies(buffer, m_aWaiting);
    // Walks backwards so that a removal does not shift entries still to be checked. The guard
    // posts are not saved, as the constructor fills them in.
    for (int i = m_aWaiting.GetCount() - 1; i >= 0; --i)
        if (!m_aWaiting[i])
            m_aWaiting.RemoveAt(i);
}
