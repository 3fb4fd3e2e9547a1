#pragma once
// CScriptMission11ObjKillSpies: the side objective (kind 28) of killing the spy before he
// escapes.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission11ObjKillSpies : public IScriptBase
{
public:
    static constexpr int OBJECTIVE_KIND = 28;

    CScriptMission11ObjKillSpies();

    void Serialize(CSLBuffer&) override {}
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION11_OBJ_KILL_SPIES; }
};
