/*
 * The script takes its five guards from the computer's forms once, and from then on each step lets
 * all of them return to their posts. Until the alarm has gone off, a step also looks for a reason
 * to raise it. The guard objects belong to the script: they are made together, freed in the
 * destructor and replaced on loading.
 */
#include "system/scripting/scripts/mission11/Mission11CatapultGuards.h"

#include "system/forces/forms/Form.h"
#include "system/scripting/Guard.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"

using namespace MissionScript;

namespace
{
constexpr float ALARM_RANGE = 1000.0f;
constexpr int ALARMED_ENGAGE_RADIUS = 3500;
constexpr float POST_RADIUS = 3500.0f;
} // namespace

CScriptMission11CatapultGuards::~CScriptMission11CatapultGuards()
{
    DeleteGuards();
}

void CScriptMission11CatapultGuards::DeleteGuards()
{
    for (int i = 0; i < m_aGuards.GetCount(); ++i)
        delete m_aGuards[i];
    m_aGuards.RemoveAll();
}

bool CScriptMission11CatapultGuards::Run()
{
    if (!m_bSetUpDone && !SetUp())
    {
        ScriptLog("Can't get catapult guard form, script aborted");
        return false;
    }
    if (!m_bAlarmed)
        CheckAlarm();
    for (int i = 0; i < m_aGuards.GetCount(); ++i)
        m_aGuards[i]->ReturnToPost(POST_RADIUS);
    return true;
}

bool CScriptMission11CatapultGuards::SetUp()
{
    // All five forms are looked up before the first guard is made, so a failed set-up leaves the
    // array empty.
    for (int i = 0; i < GUARDS; ++i)
        if (!GetFormAt(COMPUTER_PLAYER, i))
            return false;
    for (int i = 0; i < GUARDS; ++i)
        m_aGuards.Add(new CGuard(GetFormAt(COMPUTER_PLAYER, i)));
    m_bSetUpDone = true;
    return true;
}

void CScriptMission11CatapultGuards::CheckAlarm()
{
    bool bAlarm = false;
    // One alarmed form is enough, so the search stops at the first; a missing form is passed over.
    for (int i = 0; i < GUARDS && !bAlarm; ++i)
    {
        const CForm* pForm = GetFormAt(COMPUTER_PLAYER, i);
        bAlarm = pForm && (pForm->GetFlag(CForm::FLAG_MISSILE_ATTACKED) ||
                           IsEnemyNearForm(GetPlayer(HUMAN_PLAYER), pForm, ALARM_RANGE, true, false));
    }
    if (!bAlarm)
        return;
    // The alarm is never taken back: Run stops calling this method, and the wider radius is given
    // out once.
    m_bAlarmed = true;
    for (int i = 0; i < GUARDS; ++i)
        if (CForm* pForm = GetFormAt(COMPUTER_PLAYER, i))
            pForm->SetEngageRadius(ALARMED_ENGAGE_RADIUS);
}

void CScriptMission11CatapultGuards::Serialize(CSLBuffer& buffer)
{
    SerializeBool(buffer, m_bSetUpDone);
    SerializeBool(buffer, m_bAlarmed);
    // The guards held so far are freed before the array is filled from the save.
    if (!buffer.IsStoring())
        DeleteGuards();
    if (buffer.IsStoring())
        m_aGuards.Serialize(buffer);
    else if (!m_aGuards.Load(buffer))
        throw __LINE__;
}
