#pragma once
// CScriptMission12ObjRescuePrisoner: the side objective (kind 32) of freeing the prisoners; it
// keeps its marker on them and fails with their death. What their rescue gives is the
// campaign's.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission12ObjRescuePrisoner : public IScriptBase
{
public:
    static constexpr int OBJECTIVE_KIND = 32;

    CScriptMission12ObjRescuePrisoner();

    void Serialize(CSLBuffer&) override {}
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION12_OBJ_RESCUE_PRISONER; }
};
