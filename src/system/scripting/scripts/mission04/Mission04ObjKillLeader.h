#pragma once
// CScriptMission04ObjKillLeader: the campaign's objective to kill the enemy leader once he has
// come: done at his hero unit's death, marked on his form while it lives.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission04ObjKillLeader : public IScriptBase
{
public:
    CScriptMission04ObjKillLeader();

    void Serialize(CSLBuffer&) override {}
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION04_OBJ_KILLLEADER; }
};
