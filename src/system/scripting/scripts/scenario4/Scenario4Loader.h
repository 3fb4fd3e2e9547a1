#pragma once
// CScriptScenario4Loader: sets scenario 4 up in its one step: the scenario's other scripts, the
// difficulty, the computer's caution and the fog.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptScenario4Loader : public IScriptBase
{
public:
    void Serialize(CSLBuffer&) override {}
    bool Run() override;
    int GetTypeId() const override { return SOTID_SCENARIO4_LOADER; }
};
