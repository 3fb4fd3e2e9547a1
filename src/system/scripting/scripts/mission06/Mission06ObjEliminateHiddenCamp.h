#pragma once
// CScriptMission06ObjEliminateHiddenCamp: side objective 12, the assassins' camp (the computer's
// forms 13 and 14) wiped out.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission06ObjEliminateHiddenCamp : public IScriptBase
{
public:
    CScriptMission06ObjEliminateHiddenCamp();

    void Serialize(CSLBuffer&) override {}
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION06_OBJ_ELIMINATE_HIDDEN_CAMP; }
};
