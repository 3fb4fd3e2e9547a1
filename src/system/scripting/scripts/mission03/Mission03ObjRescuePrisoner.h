#pragma once
// CScriptMission03ObjRescuePrisoner: the objective to get the captives out of the camp alive.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission03ObjRescuePrisoner : public IScriptBase
{
public:
    CScriptMission03ObjRescuePrisoner();

    void Serialize(CSLBuffer&) override {}
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION03_OBJ_RESCUEPRISONER; }
};
