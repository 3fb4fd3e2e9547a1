#pragma once
// CScriptMission01InvasionArmy: the invasion of mission 01. Once a human form comes near the
// ally or the village it places five forms in the far corner; ten seconds later the mission's
// objective turns to the defence of the watchtower, and the army goes to the computer's AI,
// which marches it on the watchtower by its route.

#include "platform/d3d9/Math.h"
#include "platform/win32/Types.h"
#include "system/foundation/stream/AArray.h"
#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"
#include "system/forces/players/ArmyLink.h"

class CArmy;

class CScriptMission01InvasionArmy : public IScriptBase
{
public:
    static constexpr int VERSION_RESERVED = 140;
    static constexpr int VERSION_COUNTER = 154;
    static constexpr int VERSION_FLAG_IN_WIN = 160;

    // The steps of its state machine.
    enum EState : int
    {
        STATE_WAITING = 0,
        STATE_APPEARED = 1,
        STATE_HAND_OVER = 2,
        STATE_MARCHING = 3,
    };

    CScriptMission01InvasionArmy();
    ~CScriptMission01InvasionArmy() override;

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION01_INVASION_ARMY; }

    int GetState() const { return m_nState; }
    const AArray<D3DXVECTOR2>& GetWayPoints() const { return m_aWayPoints; }

private:
    bool RunWaiting();
    bool RunAppeared();
    bool RunHandOver();
    bool IsHumanNearTheVillageOrTheAlly() const;

    int m_nState = STATE_WAITING;
    CArmyLink m_pArmy; // the computer's; not owned
    AArray<D3DXVECTOR2> m_aWayPoints;
    int m_nReserved = 0;
    DWORD m_nCounter;
};
