#pragma once
// CScriptMission06ObjKillMorvahsRelative: side objective 14, the lord's relative caught and
// killed; its marker follows him.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission06ObjKillMorvahsRelative : public IScriptBase
{
public:
    CScriptMission06ObjKillMorvahsRelative();

    void Serialize(CSLBuffer&) override {}
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION06_OBJ_KILL_MORVAHS_RELATIVE; }
};
