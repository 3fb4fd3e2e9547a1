#pragma once
// CScriptMission02ObjFindRenegades: side objective of kind 0: find the renegades. A human form
// near them accomplishes it; they give up their loot and fight for the human.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission02ObjFindRenegades : public IScriptBase
{
public:
    CScriptMission02ObjFindRenegades();

    void Serialize(CSLBuffer&) override {}
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION02_OBJ_FINDRENEGADES; }
};
