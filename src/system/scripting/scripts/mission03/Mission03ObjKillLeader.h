#pragma once
// CScriptMission03ObjKillLeader: the objective to kill the camp's leader before he escapes.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission03ObjKillLeader : public IScriptBase
{
public:
    CScriptMission03ObjKillLeader();

    void Serialize(CSLBuffer&) override {}
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION03_OBJ_KILLLEADER; }
};
