#pragma once
// CScriptScenario0Loader: sets scenario 0 up in its one step: the scenario's other scripts, the
// difficulty, the computer players keeping their victory locations, ten more victory points on
// each location, the camera, the objective's markers and the weather.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptScenario0Loader : public IScriptBase
{
public:
    void Serialize(CSLBuffer&) override {}
    bool Run() override;
    int GetTypeId() const override { return SOTID_SCENARIO0_LOADER; }
};
