#pragma once
// CScriptMission09ObjKillFatamidaArmy: the side objective (kind 21) of killing both Fatamid
// forms before they escape; a form that leaves the field fails it.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission09ObjKillFatamidaArmy : public IScriptBase
{
public:
    static constexpr int OBJECTIVE_KIND = 21;
    // Saves of these versions carry a bool that is read and dropped.
    static constexpr int VERSION_DROPPED_FIRST = 144;
    static constexpr int VERSION_DROPPED_LAST = 184;

    CScriptMission09ObjKillFatamidaArmy();

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION09_OBJ_KILL_FATAMIDA_ARMY; }
};
