#pragma once
// CScriptMission04ObjKillBelmarch: the campaign's objective to kill Belmarch: done at his
// death, failed when he gets away; marked on his form meanwhile.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission04ObjKillBelmarch : public IScriptBase
{
public:
    CScriptMission04ObjKillBelmarch();

    void Serialize(CSLBuffer&) override {}
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION04_OBJ_KILLBELMARCH; }
};
