#pragma once
// CScriptScenario0Ambushers: scenario 0's two ambushes, each sent once. The first (the
// computer's forms 21 and 22) falls on the lookout's place when the lookout (form 14) gives its
// sign; the second (forms 8 and 9) falls on victory location 0 while the human captures it, or
// goes to the computer's AI when its forms give their sign or the computer grows weak.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptScenario0Ambushers : public IScriptBase
{
public:
    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_SCENARIO0_AMBUSHERS; }

    bool IsFirstSent() const { return m_bFirstSent; }
    bool IsSecondSent() const { return m_bSecondSent; }

private:
    bool RunFirstAmbush();
    bool RunSecondAmbush();

    bool m_bFirstSent = false;
    bool m_bSecondSent = false;
};
