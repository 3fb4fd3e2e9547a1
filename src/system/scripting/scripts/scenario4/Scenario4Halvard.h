#pragma once
// CScriptScenario4Halvard: the emir rides out after twelve minutes with three bodyguards along
// the road to the meeting point. At each stop he looks at the meeting point: nobody there makes
// him send scouts once, the envoy and the human's messenger together make him flee. At the end of
// the road he waits a minute at the meeting point and leaves. Whenever he notices the human (or
// the towers' alarm), he flees to a ground point away from the human's forms; his escape breaks
// his form, which the win script counts as lost.

#include "platform/d3d9/Math.h"
#include "platform/win32/Types.h"
#include "system/forces/players/ArmyLink.h"
#include "system/forces/players/FormLink.h"
#include "system/foundation/math/Vector.h"
#include "system/foundation/stream/AArray.h"
#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CArmy;
class CForm;
class CPatrol;

class CScriptScenario4Halvard : public IScriptBase
{
public:
    enum EStage
    {
        STAGE_WAITING = 0,
        STAGE_FIRST_WAYPOINT = 1,
        STAGE_ROAD = 2,
        STAGE_SCOUTING = 3,
        STAGE_MEETING = 4,
        STAGE_FLEEING = 5,
        STAGE_ESCAPED = 6
    };
    // What the meeting check sees at the meeting point.
    enum EMeeting
    {
        MEETING_ONE = 0,
        MEETING_NOBODY = 1,
        MEETING_BOTH = 2
    };
    // Why the emir flees; 0 while he has noticed nothing.
    enum EReason
    {
        REASON_NONE = 0,
        REASON_UNDER_FIRE = 1,
        REASON_CLOSE_TO_EMIR = 2,
        REASON_CLOSE_TO_ROAD = 3,
        REASON_ALARMED_SCOUT = 4,
        REASON_ENVOY_MEN = 5,
        REASON_FIGHTING = 6
    };
    static constexpr DWORD APPEAR_MS = 720000;
    static constexpr DWORD SCOUTING_MS = 600000;
    static constexpr DWORD MEETING_MS = 60000;
    static constexpr int SOLDIERS = 21;
    static constexpr int COLUMN_FORMS = 4;
    static constexpr float MEETING_RADIUS = 1000.0f;
    static constexpr float ESCAPE_RADIUS = 300.0f;
    static constexpr float SCOUT_RETURN_RADIUS = 500.0f;
    static constexpr float SCOUT_ALARM_RANGE = 1500.0f;
    static constexpr float CLOSE_TO_EMIR = 3500.0f;
    static constexpr float CLOSE_TO_ROAD = 2000.0f;
    static constexpr float WARNING_RANGE = 500.0f;

    CScriptScenario4Halvard();
    ~CScriptScenario4Halvard() override;
    CScriptScenario4Halvard(const CScriptScenario4Halvard&) = delete;
    CScriptScenario4Halvard& operator=(const CScriptScenario4Halvard&) = delete;

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_SCENARIO4_HALVARD; }

    int GetStage() const { return m_nStage; }
    CForm* GetEmir() const { return m_pEmir; }
    CArmy* GetColumn() const { return m_pColumn; }
    const AArray<VECTOR>& GetRoad() const { return m_aRoad; }
    const AArray<CPatrol*>& GetScouts() const { return m_aScouts; }
    const VECTOR& GetFleePoint() const { return m_vFleePoint; }
    bool IsSuspicious() const { return m_bSuspicious; }
    DWORD GetScoutTimer() const { return m_nScoutTimer; }
    DWORD GetMeetingTimer() const { return m_nMeetingTimer; }

    bool Appear();
    int CheckMeetingPoint() const;
    int DetectHuman(bool bWholeRoad) const;
    void Flee(bool bAlone);
    void SendScouts();

private:
    void WatchForHuman();
    bool RunWaiting();
    bool RunFirstWaypoint();
    bool RunRoad();
    bool RunScouting();
    bool RunMeeting();
    bool RunFleeing();
    bool MoveScout(CPatrol& scout);
    bool OrderNextWaypoint();
    void DeleteScouts();
    void HandColumnToAI();

    int m_nStage = STAGE_WAITING;
    AArray<VECTOR> m_aRoad;
    AArray<AArray<D3DXVECTOR2>> m_aScoutRoutes;
    VECTOR m_vFleePoint;
    CFormLink m_pEmir;    // the computer's, not owned
    CArmyLink m_pColumn;  // the computer's, not owned
    AArray<CPatrol*> m_aScouts; // owned
    bool m_bSuspicious = false;
    DWORD m_nScoutTimer;
    DWORD m_nMeetingTimer;
};
