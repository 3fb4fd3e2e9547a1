#pragma once
// CScriptScenario2Loader: sets scenario 2 up in its one step: the scenario's other scripts, the
// difficulty, the computer players' AI settings, five more victory points on each location, the
// markers of the tower and of the other locations, the camera and the weather.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptScenario2Loader : public IScriptBase
{
public:
    void Serialize(CSLBuffer&) override {}
    bool Run() override;
    int GetTypeId() const override { return SOTID_SCENARIO2_LOADER; }
};
