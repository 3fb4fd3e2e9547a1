#pragma once
// CScriptMission11Camp: the enemy camp's army (the computer's forms 5 to 8) goes to the
// computer's AI once it is shot at or a human form comes within 1000.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"
#include "system/forces/players/ArmyLink.h"

class CArmy;

class CScriptMission11Camp : public IScriptBase
{
public:
    // Older saves kept the camp's flag here.
    static constexpr int VERSION_FLAG_IN_WIN = 160;

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION11_CAMP; }

    CArmy* GetArmy() const { return m_pArmy; }

private:
    CArmyLink m_pArmy; // the computer's; not owned
};
