#pragma once
// CScriptMission04ObjBelmarchSurvives: the campaign's objective to defend Belmarch: failed at
// his death, marked on his form while he lives. It never reports success; the campaign decides
// what an objective left waiting means.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission04ObjBelmarchSurvives : public IScriptBase
{
public:
    CScriptMission04ObjBelmarchSurvives();

    void Serialize(CSLBuffer&) override {}
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION04_OBJ_BELMARCHSURVIVES; }
};
