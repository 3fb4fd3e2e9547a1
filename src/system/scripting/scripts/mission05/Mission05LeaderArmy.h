#pragma once
// CScriptMission05LeaderArmy: the enemy leader and his guard wait as one army until the human
// comes near or shoots at them; then they take on enemies from afar.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"
#include "system/forces/players/ArmyLink.h"

class CArmy;

class CScriptMission05LeaderArmy : public IScriptBase
{
public:
    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION05_LEADERARMY; }

    CArmy* GetArmy() const { return m_pArmy; }

private:
    CArmyLink m_pArmy; // not owned
};
