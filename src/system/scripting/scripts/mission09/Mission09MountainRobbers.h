#pragma once
// CScriptMission09MountainRobbers: the robbers (the computer's forms 15 to 18 as one army) wait
// until they are shot at or any human form comes within 1500, or until the Fatamid army flees,
// whom they then follow; either way they take on enemies far around, and the script ends.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"
#include "system/forces/players/ArmyLink.h"

class CArmy;

class CScriptMission09MountainRobbers : public IScriptBase
{
public:
    static constexpr int VERSION_ARMY = 157;

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION09_MOUNTAIN_ROBBERS; }

    CArmy* GetArmy() const { return m_pArmy; }

private:
    CArmyLink m_pArmy; // the computer's; not owned
};
