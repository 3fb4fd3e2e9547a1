#pragma once
// CScriptMission13ObjDefendGovernor: the side objective (kind 33) of escorting the governor:
// accomplished when he leaves the field alive, failed when he dies.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission13ObjDefendGovernor : public IScriptBase
{
public:
    CScriptMission13ObjDefendGovernor();

    void Serialize(CSLBuffer&) override {}
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION13_OBJ_DEFEND_GOVERNOR; }
};
