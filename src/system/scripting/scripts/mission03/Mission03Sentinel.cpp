/*
 * Sets up the camp's watches and takes each through three stages: camping, standing up under a
 * countdown, and running to the banner. The stage is not stored as such but follows from the
 * watch's alarmed mark and its entry in m_aTimers, which shares its index. A watch arriving at the
 * banner moves the whole script to the alarm phase, as does the shared flag when another script
 * raises it. The watches then go to the AI and their objects are deleted.
 */
#include "system/scripting/scripts/mission03/Mission03Sentinel.h"

#include "system/ai/battleai/Level0AI.h"
#include "system/ai/battleai/SeregTest.h"
#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/time/TimeLog.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/Sentinel.h"
#include "system/scripting/scripts/mission03/Mission03Groups.h"
#include "system/scripting/scripts/mission03/Mission03Values.h"

using namespace MissionScript;

namespace
{
enum : DWORD
{
    PHASE_INIT = 0,
    PHASE_WATCHING = 1,
    PHASE_ALARM = 2,
    PHASE_DONE = 3,
};
} // namespace

// Frees the watches of a script destroyed before the hand-over.
CScriptMission03Sentinel::~CScriptMission03Sentinel()
{
    Mission03::DeleteAll(m_aSentinels);
}

bool CScriptMission03Sentinel::Run()
{
    if (gbMission03GlobalAlarm)
        m_nPhase = PHASE_ALARM;
    switch (m_nPhase)
    {
    case PHASE_INIT:
        return Init();
    case PHASE_WATCHING:
        return RunWatching();
    case PHASE_ALARM:
        // When a watch of this script has just arrived, the flag is not up yet. Raising it here
        // passes the alarm on to the other scripts.
        gbMission03GlobalAlarm = true;
        HandOverToAI();
        m_nPhase = PHASE_DONE;
        return false;
    default:
        return true;
    }
}

bool CScriptMission03Sentinel::Init()
{
    ScriptLog("CScriptMission03Sentinel::Init");
    AArray<CForm*> aForms;
    if (!Mission03::CollectCampForms(Mission03::SENTINEL_FORMS, " Illegal sentinel indexes ", aForms))
        return false;
    // A group comes as a single form or as an army, and a null pForm marks the army case.
    const bool bBuilt = Mission03::BuildWatchGroups(aForms, [this](CForm* pForm, CArmy* pArmy) {
        m_aSentinels.Add(pForm ? new CSentinel(pForm) : new CSentinel(pArmy));
    });
    if (!bBuilt)
        return false;
    for (CSentinel* pSentinel : m_aSentinels)
    {
        pSentinel->Camp();
        // Adds one timer for each watch in the same order, so index i means the same watch in both
        // lists. NO_COUNTER says that no countdown has been started.
        m_aTimers.Add(NO_COUNTER);
    }
    m_nPhase = PHASE_WATCHING;
    return true;
}

bool CScriptMission03Sentinel::RunWatching()
{
    const VECTOR vBanner = Mission03::GetBannerPosition();
    const CPlayer* pRaiders = GetPlayer(HUMAN_PLAYER);
    for (int i = 0; i < m_aSentinels.GetCount(); ++i)
    {
        CSentinel* pSentinel = m_aSentinels[i];
        if (pSentinel->IsAlarmed())
        {
            // SIGHT_RANGE serves twice: as the distance at which raiders are noticed and as the
            // distance at which the banner counts as reached.
            if (pSentinel->IsNearPoint(vBanner, Mission03::SIGHT_RANGE))
            {
                ScriptLog("Sentinel arrived, global alarm");
                ShowMessage(Mission03::TEXT_WATCH_ALARM);
                m_nPhase = PHASE_ALARM;
            }
            continue;
        }
        // The two lists are loaded separately, so their counts can differ after a load. The test
        // keeps the index below within range.
        if (i >= m_aTimers.GetCount())
        {
            ScriptLog("Timer not created for this sentinel, script aborted");
            return false;
        }
        // Raiders are looked for only until the countdown starts. Once it runs, the watch becomes
        // alarmed even if they withdraw.
        if (m_aTimers[i] == NO_COUNTER)
        {
            if (pSentinel->IsEnemyNear(pRaiders, Mission03::SIGHT_RANGE) || pSentinel->IsFlag0Set())
            {
                StartStandUp(i);
                ScriptLog("Sentinel StandUp");
            }
        }
        else if (IsCountdownOver(i))
        {
            // gpCore and its time log need no test here, because IsCountdownOver returns true only
            // when both exist. The old ID stays in the list but is not used again, as an alarmed
            // watch takes the branch above.
            gpCore->GetTimeLog()->Remove(m_aTimers[i]);
            ScriptLog("Sentinel alarmed");
            pSentinel->SetAlarmed(true);
            pSentinel->MoveTo(vBanner, true, false);
        }
    }
    return true;
}

void CScriptMission03Sentinel::StartStandUp(int i)
{
    CTimeLog* pClock = gpCore ? gpCore->GetTimeLog() : nullptr;
    if (pClock)
    {
        // The new ID is stored first, since the countdown is registered under it and later steps
        // query it by the same entry.
        m_aTimers[i] = pClock->GetNewID();
        pClock->AddCountdown(m_aTimers[i], STAND_UP_MS);
    }
    m_aSentinels[i]->Rearrange();
}

bool CScriptMission03Sentinel::IsCountdownOver(int i) const
{
    CTimeLog* pClock = gpCore ? gpCore->GetTimeLog() : nullptr;
    DWORD nLeft = 0;
    // A failed query counts as not over, so an ID unknown to the time log never alarms the watch.
    // With 1 ms left the result is still false; it turns true at 0.
    return pClock && pClock->QueryRunTime(m_aTimers[i], nLeft) && nLeft == 0;
}

void CScriptMission03Sentinel::HandOverToAI()
{
    ScriptLog("Add sentinels to AI");
    // Forms and armies are fetched from the watch objects, so the hand-over has to precede the
    // deletion. Without an AI only the deletion takes place.
    if (CLevel0AI* pAI = GetLevel0AI(Mission03::CAMP_PLAYER))
        for (CSentinel* pSentinel : m_aSentinels)
            Mission03::HandWatchToAI(*pAI, pSentinel->GetForm(), pSentinel->GetArmy());
    Mission03::DeleteAll(m_aSentinels);
}

void CScriptMission03Sentinel::Serialize(CSLBuffer& buffer)
{
    SerializeULong(buffer, m_nPhase);
    if (buffer.IsStoring())
    {
        // Storing and loading must keep the same order: phase, watches, timers. For the timers
        // only the IDs are written here, not the time left.
        m_aSentinels.Serialize(buffer);
        m_aTimers.Serialize(buffer);
        return;
    }
    // The watches held until now are freed first, because loading replaces the list that owns
    // them.
    Mission03::DeleteAll(m_aSentinels);
    if (!m_aSentinels.Load(buffer) || !m_aTimers.Load(buffer))
        throw __LINE__;
}
