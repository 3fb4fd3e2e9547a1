#pragma once
// CScriptScenario1Loader: sets scenario 1 up in its one step: the scenario's other scripts, the
// difficulty, the computer players keeping their victory locations, five more victory points on
// each location, the column's archers holding their fire, the objective's markers, the camera
// and the weather.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptScenario1Loader : public IScriptBase
{
public:
    void Serialize(CSLBuffer&) override {}
    bool Run() override;
    int GetTypeId() const override { return SOTID_SCENARIO1_LOADER; }
};
