#pragma once
// CScriptMission08ObjKillSeljukNPC: side objective 18, the Seljuk noble captured (his hero
// dead); it fails once he has escaped the field.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission08ObjKillSeljukNPC : public IScriptBase
{
public:
    CScriptMission08ObjKillSeljukNPC();

    void Serialize(CSLBuffer&) override {}
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION08_OBJ_KILL_SELJUKNPC; }
};
