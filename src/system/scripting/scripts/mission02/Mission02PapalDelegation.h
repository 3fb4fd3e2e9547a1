#pragma once
// CScriptMission02PapalDelegation: the papal delegation of mission 02 and the mission's verdict.
// It waits two minutes at its start, walks to the crossing, stops there until the human holds
// every victory location and walks on to its goal; it halts while the computer's forms are
// near. The battle is won at the goal (or a minute after the computer's first two forms are
// nearly wiped out on the way) and lost with the delegation or the main hero. It owns the
// mission's shared values.

#include "platform/win32/Types.h"
#include "system/foundation/math/Vector.h"
#include "system/foundation/stream/AArray.h"
#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CForm;

class CScriptMission02PapalDelegation : public IScriptBase
{
public:
    static constexpr int VERSION_RENEGADE_HERE = 160;

    enum EState : int
    {
        STATE_INTRO = 0,
        STATE_WAITING = 1,
        STATE_TO_CROSSING = 2,
        STATE_AT_CROSSING = 3,
        STATE_TO_GOAL = 4,
        STATE_ARRIVED = 5,
    };

    CScriptMission02PapalDelegation();
    ~CScriptMission02PapalDelegation() override;

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION02_PAPALDELEGATION; }

    int GetState() const { return m_nState; }
    const AArray<VECTOR>& GetCrossingRoute() const { return m_aToCrossing; }
    const AArray<VECTOR>& GetGoalRoute() const { return m_aToGoal; }
    DWORD GetGoalCounter() const { return m_nGoalCounter; }

private:
    void SetMarkers(const CForm* pDelegation);
    bool RunIntro();
    bool RunWaiting(CForm* pDelegation);
    bool RunToCrossing(CForm* pDelegation);
    bool RunAtCrossing(CForm* pDelegation);
    bool RunToGoal(CForm* pDelegation);
    // The delegation, standing, takes the next leg of the route; false when the route is done.
    static bool WalkOn(CForm* pDelegation, AArray<VECTOR>& aRoute);

    int m_nState = STATE_INTRO;
    AArray<VECTOR> m_aToCrossing;
    AArray<VECTOR> m_aToGoal;
    DWORD m_nGoalCounter;
};
