#pragma once
// CScriptScenario0Win: scenario 0's verdict: won with victory location 0 in the human's hands,
// lost when every form the human commands has fallen.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptScenario0Win : public IScriptBase
{
public:
    CScriptScenario0Win();

    void Serialize(CSLBuffer&) override {}
    bool Run() override;
    int GetTypeId() const override { return SOTID_SCENARIO0_WIN; }
};
