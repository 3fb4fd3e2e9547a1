#pragma once
// CScriptMission05RescueArmy: the signal fire and the relief force. Once the tower's guards are
// dead and no other enemy stands near the tower, the fire is lit; when the campaign asks for
// the tower, knights arrive, their cut scene plays, they ride the road and then turn on the
// enemy leader.

#include "system/foundation/math/Vector.h"
#include "system/foundation/stream/AArray.h"
#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"
#include "system/forces/players/ArmyLink.h"

class CArmy;

class CScriptMission05RescueArmy : public IScriptBase
{
public:
    static constexpr int VERSION_WIDE_ENGAGE = 156;
    static constexpr int VERSION_TIMER = 172;
    static constexpr int BEACON_EFFECT = 5;
    static constexpr int BEACON_SOUND = 73;

    CScriptMission05RescueArmy();
    ~CScriptMission05RescueArmy() override;

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION05_RESCUEARMY; }

    DWORD GetPhase() const { return m_nPhase; }
    CArmy* GetArmy() const { return m_pArmy; }

private:
    bool RunWatchingTheTower();
    static bool IsTowerClear();
    static void LightTheBeacon();
    bool RunArriving();
    bool RunRiding();
    bool RunAttacking();
    bool CreateRescueArmy();

    DWORD m_nPhase = 0;
    AArray<VECTOR> m_aRoad;
    CArmyLink m_pArmy; // not owned
    bool m_bWideEngage = false;
    DWORD m_nTimer;
};
