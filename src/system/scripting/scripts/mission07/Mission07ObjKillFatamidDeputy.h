#pragma once
// CScriptMission07ObjKillFatamidDeputy: side objective 15, the envoy's death. It marks the
// envoy's seen forms and is accomplished once every form of his side is dead.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission07ObjKillFatamidDeputy : public IScriptBase
{
public:
    CScriptMission07ObjKillFatamidDeputy();

    void Serialize(CSLBuffer&) override {}
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION07_OBJ_KILL_FATAMID_DEPUTY; }
};
