#pragma once
// CScriptMission07FatamidDeputy: the envoy of the Fatamid court and his escort, the third side.
// The script places the envoy's army, sets it against the human when the kill objective asks
// for it, moves it late in the battle and ends once the envoy is discovered or dead.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"
#include "system/forces/players/ArmyLink.h"

class CArmy;

class CScriptMission07FatamidDeputy : public IScriptBase
{
public:
    static constexpr int VERSION_MOVING = 168;
    static constexpr int VERSION_ARMY = 186;

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION07_FATAMID_DEPUTY; }

    CArmy* GetArmy() const { return m_pArmy; }
    bool IsMoving() const { return m_bMoving; }

private:
    static CArmy* CreateEnvoyArmy();
    bool IsDiscovered() const;

    bool m_bMoving = false;
    CArmyLink m_pArmy; // the envoy player's; not owned
};
