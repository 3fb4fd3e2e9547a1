#pragma once
// CScriptMission07ObjFindFatamidDeputy: side objective 16, finding the envoy: a controllable
// human form within 500 of one of his standing forms. It fails when his side dies unfound.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission07ObjFindFatamidDeputy : public IScriptBase
{
public:
    CScriptMission07ObjFindFatamidDeputy();

    void Serialize(CSLBuffer&) override {}
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION07_OBJ_FIND_FATAMID_DEPUTY; }

private:
    static bool IsEnvoyFound();
};
