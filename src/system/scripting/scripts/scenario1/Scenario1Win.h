#pragma once
// CScriptScenario1Win: scenario 1's verdict: won by holding every victory location or by
// destroying the computer, lost when every form the human commands has fallen.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptScenario1Win : public IScriptBase
{
public:
    void Serialize(CSLBuffer&) override {}
    bool Run() override;
    int GetTypeId() const override { return SOTID_SCENARIO1_WIN; }
};
