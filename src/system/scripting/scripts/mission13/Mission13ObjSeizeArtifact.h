#pragma once
// CScriptMission13ObjSeizeArtifact: the side objective (kind 35) of seizing the relic: killing
// the refugee form that carries it accomplishes it, its escape fails it.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission13ObjSeizeArtifact : public IScriptBase
{
public:
    CScriptMission13ObjSeizeArtifact();

    void Serialize(CSLBuffer&) override {}
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION13_OBJ_SEIZE_ARTIFACT; }
};
