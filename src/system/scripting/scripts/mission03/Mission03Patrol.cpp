/*
 * Builds patrols from the camp's patrol forms, gives the first two a round each and steers them
 * until the alarm. A patrol that notices raiders must reach the banner before the camp is roused,
 * so raiders can still stop it on the way. The alarm flag is shared with the camp's other scripts
 * and overrides the phase at the start of each step. On the alarm the patrols' forms and armies go
 * to the AI and the patrol objects are deleted.
 */
#include "system/scripting/scripts/mission03/Mission03Patrol.h"

#include "system/ai/battleai/Level0AI.h"
#include "system/core/Core.h"
#include "system/core/GameShell.h"
#include "system/foundation/sound/QBSoundManager.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/Patrol.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/scripts/mission03/Mission03Groups.h"
#include "system/scripting/scripts/mission03/Mission03Values.h"

#include <iterator>

using namespace MissionScript;

namespace
{
enum : DWORD
{
    PHASE_INIT = 0,
    PHASE_WALKING = 1,
    PHASE_ALARM = 2,
    PHASE_DONE = 3,
};
constexpr int TEXT_CAMP_ROUSED = 2572;
constexpr LONG SOUND_HORN = 72;
const D3DXVECTOR2 FIRST_ROUND[] = {{-6927.0f, 473.0f},   {-5753.0f, -544.0f}, {-3960.0f, -931.0f},
                                   {-2902.0f, 152.0f},   {-2671.0f, 4537.0f}, {-3895.0f, 6038.0f},
                                   {-5611.0f, 5961.0f},  {-6738.0f, 4044.0f}};
const D3DXVECTOR2 SECOND_ROUND[] = {{5135.0f, -3396.0f}, {5671.0f, -613.0f},  {4639.0f, 1293.0f},
                                    {2602.0f, 1289.0f},  {982.0f, -203.0f},   {859.0f, -2354.0f},
                                    {2330.0f, -3745.0f}};
} // namespace

// Covers a script destroyed before the alarm. After RouseTheCamp the list has been dealt with
// already.
CScriptMission03Patrol::~CScriptMission03Patrol()
{
    Mission03::DeleteAll(m_aPatrols);
}

bool CScriptMission03Patrol::Run()
{
    // An alarm raised elsewhere is acted on in this same step. One found by RunWalking only sets
    // the phase, so the camp is roused at the next step.
    if (gbMission03GlobalAlarm)
        m_nPhase = PHASE_ALARM;
    switch (m_nPhase)
    {
    case PHASE_INIT:
        return Init();
    case PHASE_WALKING:
        RunWalking();
        return true;
    case PHASE_ALARM:
        RouseTheCamp();
        return false;
    default:
        return true;
    }
}

bool CScriptMission03Patrol::Init()
{
    ScriptLog("CScriptMission03Patrol::Init");
    AArray<CForm*> aForms;
    if (!Mission03::CollectCampForms(Mission03::PATROL_FORMS, " Illegal patrol index ", aForms))
        return false;
    // Each group arrives either as a single form or as an army. A null pForm means that pArmy is
    // the one to use.
    const bool bBuilt = Mission03::BuildWatchGroups(aForms, [this](CForm* pForm, CArmy* pArmy) {
        m_aPatrols.Add(pForm ? new CPatrol(pForm, true) : new CPatrol(pArmy, true));
    });
    // Patrols added before the failure stay in the list until the destructor frees them.
    if (!bBuilt)
        return false;
    SetPaths();
    m_nPhase = PHASE_WALKING;
    return true;
}

// Rounds are given out by index. With three patrols, number 0 gets the eight points of the first
// round, number 1 the seven of the second, and number 2 gets none and causes the log line.
void CScriptMission03Patrol::SetPaths()
{
    if (m_aPatrols.GetCount() > 0)
        for (const D3DXVECTOR2& vPoint : FIRST_ROUND)
            m_aPatrols[0]->GetPath().Add(vPoint);
    if (m_aPatrols.GetCount() > 1)
        for (const D3DXVECTOR2& vPoint : SECOND_ROUND)
            m_aPatrols[1]->GetPath().Add(vPoint);
    if (m_aPatrols.GetCount() >= 3)
        ScriptLog("More patrols then patrol path!");
}

void CScriptMission03Patrol::RunWalking()
{
    const VECTOR vBanner = Mission03::GetBannerPosition();
    const CPlayer* pRaiders = GetPlayer(HUMAN_PLAYER);
    for (CPatrol* pPatrol : m_aPatrols)
    {
        // An alarmed patrol is only checked for arrival. The continue keeps it from being sent
        // back to its round when it stands still.
        if (pPatrol->IsAlarmed())
        {
            if (pPatrol->IsNearPoint(vBanner, Mission03::SIGHT_RANGE))
            {
                ScriptLog("Patrol arrived, global alarm");
                m_nPhase = PHASE_ALARM;
            }
            continue;
        }
        if (pPatrol->IsEnemyNear(pRaiders, Mission03::SIGHT_RANGE) || pPatrol->IsFlag0Set())
        {
            ScriptLog("Patrol alarmed");
            pPatrol->SetAlarmed(true);
            pPatrol->MoveTo(vBanner, true, false);
        }
        if (pPatrol->IsStanding())
            pPatrol->MoveToNextPoint(false);
    }
}

void CScriptMission03Patrol::RouseTheCamp()
{
    ShowMessage(TEXT_CAMP_ROUSED);
    if (gpGameShell && gpGameShell->GetSoundManager())
        gpGameShell->GetSoundManager()->PlaySound(SOUND_HORN);
    // Lets the other scripts that read the flag react, when it was a patrol of this script that
    // brought the alarm.
    gbMission03GlobalAlarm = true;
    ScriptLog("Add patrols to AI");
    // The hand-over must come before the deletion, as the forms and armies are reached through the
    // patrol objects. With no AI they are deleted all the same.
    if (CLevel0AI* pAI = GetLevel0AI(Mission03::CAMP_PLAYER))
        for (CPatrol* pPatrol : m_aPatrols)
            Mission03::HandWatchToAI(*pAI, pPatrol->GetForm(), pPatrol->GetArmy());
    Mission03::DeleteAll(m_aPatrols);
    m_nPhase = PHASE_DONE;
}

void CScriptMission03Patrol::Serialize(CSLBuffer& buffer)
{
    SerializeULong(buffer, m_nPhase);
    if (buffer.IsStoring())
    {
        m_aPatrols.Serialize(buffer);
        return;
    }
    // Loading replaces the list, so the patrols held until now are freed first or they would leak.
    Mission03::DeleteAll(m_aPatrols);
    if (!m_aPatrols.Load(buffer))
        throw __LINE__;
    const int nVersion = gpCore ? gpCore->GetSaveVersion() : 0;
    // The range is half open: a save of version 159 still holds the flag here, one of version 160
    // does not. Storing has returned earlier, so the flag is never written here.
    if (nVersion >= VERSION_ALARM_HERE && nVersion < VERSION_ALARM_IN_WIN)
        SerializeBool(buffer, gbMission03GlobalAlarm);
}
