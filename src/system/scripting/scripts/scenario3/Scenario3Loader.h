#pragma once
// CScriptScenario3Loader: sets scenario 3 up in its one step: the scenario's other scripts, the
// difficulty, the computer players' AI settings, the objective's markers, the camera and the
// weather.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptScenario3Loader : public IScriptBase
{
public:
    void Serialize(CSLBuffer&) override {}
    bool Run() override;
    int GetTypeId() const override { return SOTID_SCENARIO3_LOADER; }
};
