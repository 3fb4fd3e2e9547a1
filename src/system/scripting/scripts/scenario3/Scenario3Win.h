#pragma once
// CScriptScenario3Win: scenario 3's verdict: lost when every form the human commands has fallen
// or the computer holds victory location 0, won once the last wave has appeared and every
// computer form is dead. It owns the flag of the last wave.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptScenario3Win : public IScriptBase
{
public:
    CScriptScenario3Win();
    ~CScriptScenario3Win() override;
    CScriptScenario3Win(const CScriptScenario3Win&) = delete;
    CScriptScenario3Win& operator=(const CScriptScenario3Win&) = delete;

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_SCENARIO3_WIN; }
};
