#pragma once
// CScriptMission02VillageAttackers: the computer's forms 3 and 4, made one army, attack the
// village (VL 1) a minute after the delegation has left the crossing.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"
#include "system/forces/players/ArmyLink.h"

class CArmy;

class CScriptMission02VillageAttackers : public IScriptBase
{
public:
    enum EState : int
    {
        STATE_FORMING = 0,
        STATE_WAITING = 1,
    };

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION02_VILLAGEATTACKERS; }

    int GetState() const { return m_nState; }
    CArmy* GetArmy() const { return m_pArmy; }

private:
    int m_nState = STATE_FORMING;
    CArmyLink m_pArmy; // the computer's; not owned
};
