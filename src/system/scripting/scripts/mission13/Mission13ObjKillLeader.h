#pragma once
// CScriptMission13ObjKillLeader: the side objective (kind 34) of killing the enemy's leader.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission13ObjKillLeader : public IScriptBase
{
public:
    CScriptMission13ObjKillLeader();

    void Serialize(CSLBuffer&) override {}
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION13_OBJ_KILL_LEADER; }
};
