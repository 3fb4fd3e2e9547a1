/*
 * Sets up the guards on the first step and steers them on each step until the computer grows weak.
 * CreateGuards turns each group of forms into one CGuard and gives it an alarm entry at the same
 * index, so the two arrays must stay in step. Run raises alarms, calls ReturnToPost on every guard
 * and last of all checks the strength ratio. The guards are held by raw pointers, freed on
 * destruction and before a load refills the array.
 */
#include "system/scripting/scripts/scenario0/Scenario0Defenders.h"

#include "system/ai/battleai/Level0AI.h"
#include "system/ai/battleai/SeregTest.h"
#include "system/forces/players/Player.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/stream/SaveLoadBuffer.h"
#include "system/scripting/Guard.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"

using namespace MissionScript;

namespace
{
constexpr float ALARM_RANGE = 1000.0f;
constexpr int ALARM_ENGAGE_RADIUS = 3500;
constexpr float POST_RADIUS = 1500.0f;
constexpr float HAND_OVER_RATIO = 0.5f;

// A count read from a save, held to what the stream can still hold: one bit an entry at least.
void SerializeCount(CSLBuffer& buffer, int& nCount)
{
    // A save passes unchecked; on a load with 40 bits left, a count of 41 or of -1 throws before
    // any entries are made for it.
    SerializeInt(buffer, nCount);
    if (!buffer.IsStoring() && (nCount < 0 || static_cast<std::uint64_t>(nCount) > buffer.GetRemainingBits()))
        throw __LINE__;
}
} // namespace

CScriptScenario0Defenders::~CScriptScenario0Defenders()
{
    DeleteGuards();
}

void CScriptScenario0Defenders::DeleteGuards()
{
    for (CGuard* pGuard : m_aGuards)
        delete pGuard;
    m_aGuards.RemoveAll();
}

bool CScriptScenario0Defenders::CreateGuards()
{
    CPlayer* pComputer = GetPlayer(COMPUTER_PLAYER);
    AArray<CForm*> aForms;
    for (int i = FIRST_GUARD; i <= LAST_GUARD; ++i)
    {
        CForm* pForm = pComputer ? pComputer->GetForm(i) : nullptr;
        if (!pForm)
        {
            ScriptLog(" Illegal guard index");
            return false;
        }
        aForms.Add(pForm);
    }
    AArray<CSeregTest> aGroups;
    CSeregTest::BuildList(aGroups, aForms, gpConstArray->GetFloat(BATTLEAI_SEREGTEST_CSAPATTAVOLSAG));
    for (const CSeregTest& group : aGroups)
    {
        if (group.GetFormCount() == 0)
        {
            ScriptLog("Empty seregtest");
            return false;
        }
        // A lone form is guarded as it is; only groups of two or more become an army.
        if (group.GetFormCount() == 1)
        {
            m_aGuards.Add(new CGuard(group.GetForm(0)));
            continue;
        }
        CArmy* pArmy = CreateArmy(group.GetForms());
        if (!pArmy)
        {
            ScriptLog("Army creation failed");
            return false;
        }
        m_aGuards.Add(new CGuard(pArmy));
    }
    for (int i = 0; i < m_aGuards.GetCount(); ++i)
        m_aAlarms.Add(0);
    m_bSetUp = true;
    return true;
}

bool CScriptScenario0Defenders::Run()
{
    CLevel0AI* pAI = GetLevel0AI(COMPUTER_PLAYER);
    if (!pAI)
    {
        ScriptLog("Cannot get AI, script aborted");
        return false;
    }
    if (!m_bSetUp && !CreateGuards())
        return false;
    const CPlayer* pHuman = GetPlayer(HUMAN_PLAYER);
    // An alarm is raised once and not lowered here: an entry of 1 skips the tests, so the wider
    // radius is set a single time.
    for (int i = 0; i < m_aGuards.GetCount(); ++i)
        if (m_aAlarms[i] == 0 && (m_aGuards[i]->IsFlag0Set() || m_aGuards[i]->IsEnemyNear(pHuman, ALARM_RANGE)))
        {
            m_aGuards[i]->SetEngageRadius(ALARM_ENGAGE_RADIUS);
            m_aAlarms[i] = 1;
        }
    for (CGuard* pGuard : m_aGuards)
        pGuard->ReturnToPost(POST_RADIUS);
    // At exactly 0.5 the guards stay at their posts; only a lower ratio hands them over.
    if (pAI->GetStrengthRatio() >= HAND_OVER_RATIO)
        return true;
    ScriptLog("Add all guards 2 AI");
    for (CGuard* pGuard : m_aGuards)
        GiveArmyToAI(GetPlayer(COMPUTER_PLAYER), pGuard->GetArmy());
    return false;
}

void CScriptScenario0Defenders::SerializeGuards(CSLBuffer& buffer)
{
    int nCount = m_aGuards.GetCount();
    SerializeCount(buffer, nCount);
    if (!buffer.IsStoring())
    {
        // Blank guards replace the old ones, so that the loop below can serve both for writing
        // guards out and for reading them in.
        DeleteGuards();
        for (int i = 0; i < nCount; ++i)
            m_aGuards.Add(new CGuard());
    }
    for (CGuard* pGuard : m_aGuards)
        pGuard->Serialize(buffer);
}

void CScriptScenario0Defenders::Serialize(CSLBuffer& buffer)
{
    // Without the saved flag a loaded script would build a second set of guards from the same
    // forms.
    SerializeBool(buffer, m_bSetUp);
    int nAlarms = m_aAlarms.GetCount();
    SerializeCount(buffer, nAlarms);
    if (!buffer.IsStoring())
    {
        m_aAlarms.RemoveAll();
        for (int i = 0; i < nAlarms; ++i)
            m_aAlarms.Add(0);
    }
    for (int i = 0; i < nAlarms; ++i)
        SerializeInt(buffer, m_aAlarms[i]);
    SerializeGuards(buffer);
}
