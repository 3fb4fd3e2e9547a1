#pragma once
// CScriptMission11ObjKillInjured: the side objective (kind 27) of killing the guard of the
// vizier's son.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission11ObjKillInjured : public IScriptBase
{
public:
    static constexpr int OBJECTIVE_KIND = 27;

    CScriptMission11ObjKillInjured();

    void Serialize(CSLBuffer&) override {}
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION11_OBJ_KILL_INJURED; }
};
