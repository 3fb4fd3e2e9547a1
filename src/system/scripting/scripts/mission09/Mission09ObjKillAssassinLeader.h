#pragma once
// CScriptMission09ObjKillAssassinLeader: the side objective (kind 36) of killing the assassin
// leader; his rout fails it.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission09ObjKillAssassinLeader : public IScriptBase
{
public:
    static constexpr int OBJECTIVE_KIND = 36;

    CScriptMission09ObjKillAssassinLeader();

    void Serialize(CSLBuffer&) override {}
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION09_OBJ_KILL_ASSASSIN_LEADER; }
};
