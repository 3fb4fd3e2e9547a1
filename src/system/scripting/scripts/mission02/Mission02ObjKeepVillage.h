#pragma once
// CScriptMission02ObjKeepVillage: side objective of kind 2: keep the village (VL 1). It stands
// open while the human holds the village, and runs for the whole battle.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission02ObjKeepVillage : public IScriptBase
{
public:
    CScriptMission02ObjKeepVillage();

    void Serialize(CSLBuffer&) override {}
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION02_OBJ_KEEPVILLAGE; }
};
