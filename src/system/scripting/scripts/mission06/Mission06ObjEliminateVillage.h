#pragma once
// CScriptMission06ObjEliminateVillage: side objective 13, the village's warriors (the computer's
// forms 15 to 17) slain; its marker stands on the village.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission06ObjEliminateVillage : public IScriptBase
{
public:
    CScriptMission06ObjEliminateVillage();

    void Serialize(CSLBuffer&) override {}
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION06_OBJ_ELIMINATE_VILLAGE; }
};
