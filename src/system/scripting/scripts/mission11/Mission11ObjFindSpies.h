#pragma once
// CScriptMission11ObjFindSpies: the side objective (kind 26) of finding the spy: a human form
// within 500 of him accomplishes it, his death fails it.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission11ObjFindSpies : public IScriptBase
{
public:
    static constexpr int OBJECTIVE_KIND = 26;

    CScriptMission11ObjFindSpies();

    void Serialize(CSLBuffer&) override {}
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION11_OBJ_FIND_SPIES; }
};
