#pragma once
// CScriptMission10ObjAllFormSurvive: the side objective (kind 23) of losing none of the human's forms but the
// campaign's own.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission10ObjAllFormSurvive : public IScriptBase
{
public:
    static constexpr int OBJECTIVE_KIND = 23;

    CScriptMission10ObjAllFormSurvive();

    void Serialize(CSLBuffer&) override {}
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION10_OBJ_ALL_FORM_SURVIVE; }
};
