#pragma once
// CScriptMission05ObjHeroSurvives: the campaign's objective that the allied hero lives: marked
// on his form while he does, failed at his death.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission05ObjHeroSurvives : public IScriptBase
{
public:
    CScriptMission05ObjHeroSurvives();

    void Serialize(CSLBuffer&) override {}
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION05_OBJ_HEROSURVIVES; }
};
