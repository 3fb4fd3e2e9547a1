#pragma once
// CScriptMission07ObjDefendCorwyn: side objective 17, Corwyn brought to safety. It waits for his
// form, marks it, fails with his death and is accomplished once he has left the field alive.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission07ObjDefendCorwyn : public IScriptBase
{
public:
    CScriptMission07ObjDefendCorwyn();

    void Serialize(CSLBuffer&) override {}
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION07_OBJ_DEFEND_CORWYN; }
};
