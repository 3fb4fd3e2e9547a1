#pragma once
// CScriptMission08MainArmy: the enemy's main army (the computer's forms 13 to 20) holds until
// the general alarm, a missile on one of its forms or a human form near it, and then goes to
// the AI.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"
#include "system/forces/players/ArmyLink.h"

class CArmy;

class CScriptMission08MainArmy : public IScriptBase
{
public:
    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION08_MAINARMY; }

    CArmy* GetArmy() const { return m_pArmy; }

private:
    CArmyLink m_pArmy; // the computer's; not owned
};
