#pragma once
// CScriptMission01Villagers: the village's two defenders. The second is placed at one of three
// places when the set-up lacks it; once either is shot at or a human form comes near, both take
// on enemies far around and the second rides out to attack, and the script ends.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission01Villagers : public IScriptBase
{
public:
    void Serialize(CSLBuffer&) override {}
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION01_VILLAGERS; }
};
