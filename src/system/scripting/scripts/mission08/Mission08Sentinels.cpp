/*
 * Turns some of the computer's forms into watch groups and takes them through set-up, watching,
 * alarm and hand-over. SetUp wraps each group in a CSentinel that this class owns, and Watch sends
 * alarmed ones to the alarm point, where an arrival moves the phase on. RunAlarm raises the shared
 * alarm flag and keeps the sentinels until the main army's flag is set as well; HandOver then
 * passes their forms to the AI and deletes the wrappers.
 */
#include "system/scripting/scripts/mission08/Mission08Sentinels.h"

#include "system/ai/battleai/Level0AI.h"
#include "system/ai/battleai/SeregTest.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/Sentinel.h"
#include "system/scripting/scripts/mission08/Mission08Names.h"
#include "system/scripting/scripts/mission08/Mission08Values.h"

using namespace MissionScript;

namespace
{
constexpr int TEXT_PATROLS_ALARMED = 2797;
} // namespace

CScriptMission08Sentinels::~CScriptMission08Sentinels()
{
    DeleteSentinels();
}

// Empties the list along with deleting its objects, so a second call, such as the destructor's
// after HandOver, finds nothing left to delete.
void CScriptMission08Sentinels::DeleteSentinels()
{
    for (CSentinel* pSentinel : m_aSentinels)
        delete pSentinel;
    m_aSentinels.RemoveAll();
}

bool CScriptMission08Sentinels::Run()
{
    // The shared flag overrides the phase on each step, so an alarm already raised cuts set-up or
    // watching short.
    if (gbMission08GlobalAlarm)
        m_nPhase = PHASE_ALARM;
    switch (m_nPhase)
    {
    case PHASE_SET_UP:
        if (!SetUp())
            return false;
        m_nPhase = PHASE_WATCHING;
        return true;
    case PHASE_WATCHING:
        Watch();
        return true;
    case PHASE_ALARM:
        return RunAlarm();
    default:
        return true;
    }
}

bool CScriptMission08Sentinels::SetUp()
{
    const CPlayer* pComputer = GetPlayer(COMPUTER_PLAYER);
    // The loop below takes forms 0 to 9 by index, so a player with fewer than ten forms ends the
    // script here.
    if (!pComputer || pComputer->GetFormCount() < SENTINEL_FORMS)
    {
        ScriptLog(" Illegal sentinel indexes ");
        return false;
    }
    AArray<CForm*> aPool;
    for (int i = 0; i < SENTINEL_FORMS; ++i)
        if (pComputer->GetForm(i)->GetScriptName() != Mission08::SELJUK_NPC)
            aPool.Add(pComputer->GetForm(i));
    AArray<CSeregTest> aGroups;
    CSeregTest::BuildList(aGroups, aPool, gpConstArray->GetFloat(BATTLEAI_SEREGTEST_CSAPATTAVOLSAG));
    for (const CSeregTest& group : aGroups)
    {
        const AArray<CForm*> aForms = group.GetForms();
        if (aForms.GetCount() == 0)
        {
            ScriptLog("Empty seregtest");
            return false;
        }
        // A lone form is wrapped directly, while a larger group must first become an army. Nine
        // pooled forms in groups of 1, 3 and 5 thus give three sentinels, one holding a form and
        // two holding armies.
        if (aForms.GetCount() == 1)
        {
            m_aSentinels.Add(new CSentinel(aForms[0]));
            continue;
        }
        CArmy* pArmy = CreateArmy(aForms);
        if (!pArmy)
        {
            ScriptLog("Army creation failed");
            return false;
        }
        m_aSentinels.Add(new CSentinel(pArmy));
    }
    return true;
}

void CScriptMission08Sentinels::Watch()
{
    const CPlayer* pHuman = GetPlayer(HUMAN_PLAYER);
    for (CSentinel* pSentinel : m_aSentinels)
    {
        // Once alarmed, a sentinel is checked for its arrival and nothing else, so it gets its
        // move order a single time.
        if (pSentinel->IsAlarmed())
        {
            if (pSentinel->IsNearPoint(Mission08::ALARM_POINT, Mission08::ALERT_RANGE))
            {
                ScriptLog("Sentinel arrived, global alarm");
                ShowMessage(TEXT_PATROLS_ALARMED);
                // Only the phase changes here; RunAlarm raises the shared flag on the next Run.
                m_nPhase = PHASE_ALARM;
            }
            continue;
        }
        if (!pSentinel->IsEnemyNear(pHuman, Mission08::ALERT_RANGE) && !pSentinel->IsFlag0Set())
            continue;
        ScriptLog("%s", pSentinel->RaiseAlarm() ? "Sentinel alarmed, holding attack" : "Sentinel alarmed");
        pSentinel->SetAlarmed(true);
        pSentinel->MoveTo(Mission08::ALARM_POINT, true, false);
    }
}

// Runs on each step until the main army belongs to the AI. Setting the flag every time does no
// harm, and the sentinels stay in the list meanwhile.
bool CScriptMission08Sentinels::RunAlarm()
{
    gbMission08GlobalAlarm = true;
    if (!gbMission08MainArmyGivenToAI)
        return true;
    HandOver();
    m_nPhase = PHASE_FINISHED;
    return false;
}

void CScriptMission08Sentinels::HandOver()
{
    ScriptLog("Add sentinels to AI");
    if (CLevel0AI* pAI = GetLevel0AI(COMPUTER_PLAYER))
        for (CSentinel* pSentinel : m_aSentinels)
        {
            // SetUp gave each sentinel either a form or an army. A single form goes into a list of
            // one because ReceiveForms takes an array.
            if (CForm* pForm = pSentinel->GetForm())
            {
                AArray<CForm*> aForms;
                aForms.Add(pForm);
                pAI->ReceiveForms(aForms);
            }
            else if (pSentinel->GetArmy())
                GiveArmyToAI(GetPlayer(COMPUTER_PLAYER), pSentinel->GetArmy());
        }
    DeleteSentinels();
}

void CScriptMission08Sentinels::Serialize(CSLBuffer& buffer)
{
    SerializeULong(buffer, m_nPhase);
    if (buffer.IsStoring())
    {
        m_aSentinels.Serialize(buffer);
        return;
    }
    // Loading replaces the whole list, so the sentinels already owned are deleted before their
    // pointers are lost.
    DeleteSentinels();
    if (!m_aSentinels.Load(buffer))
        throw __LINE__;
}
