#pragma once
// CScriptMission03ObjKillChampion: the objective to kill the camp's champion before he escapes.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission03ObjKillChampion : public IScriptBase
{
public:
    CScriptMission03ObjKillChampion();

    void Serialize(CSLBuffer&) override {}
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION03_OBJ_KILLCHAMPION; }
};
