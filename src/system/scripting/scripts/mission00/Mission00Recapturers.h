#pragma once
// CScriptMission00Recapturers: once the human has held the pass for a minute (or the height's
// archers are dead), three armies of the computer appear in the east: one attacks the village,
// the other two march by their routes on the pass. Half a minute later the main objective turns
// to driving the Turks out of the village while keeping the pass.

#include "system/forces/players/ArmyLink.h"
#include "system/foundation/math/Vector.h"
#include "system/foundation/stream/AArray.h"
#include "platform/win32/Types.h"
#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CArmy;

class CScriptMission00Recapturers : public IScriptBase
{
public:
    static constexpr int VERSION_SHARED_COUNTER_IN_WIN = 160;
    static constexpr int VERSION_OWN_COUNTER = 170;
    static constexpr int ARMY_COUNT = 3;

    enum EState : int
    {
        STATE_WAITING = 0,
        STATE_ATTACKING = 1,
    };

    CScriptMission00Recapturers();
    ~CScriptMission00Recapturers() override;

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION00_RECAPTURERS; }

    int GetState() const { return m_nState; }
    CArmy* GetArmy(int nIndex) const { return m_apArmies[nIndex]; }
    const AArray<VECTOR>& GetRouteA() const { return m_aRouteA; }

private:
    bool RunWaiting();
    bool RunAttacking();
    bool CreateRecapturers();
    static void FollowRoute(CArmy* pArmy, AArray<VECTOR>& aRoute);

    int m_nState = STATE_WAITING;
    bool m_bObjectiveChanged = false;
    AArray<VECTOR> m_aRouteA;
    AArray<VECTOR> m_aRouteB;
    CArmyLink m_apArmies[ARMY_COUNT]; // the computer's; not owned
    DWORD m_nCounter;
};
