#pragma once
// CScriptScenario2Win: scenario 2's verdict. Once the human first holds the watch tower the
// objective turns into its defence: losing the tower then loses the battle, holding it while
// holding every location or with the computer destroyed wins it. Every form the human commands
// fallen loses it at any time.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CVictoryLocationBase;

class CScriptScenario2Win : public IScriptBase
{
public:
    // The watch tower, by its index among the victory locations.
    static constexpr int TOWER = 1;

    CScriptScenario2Win();

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_SCENARIO2_WIN; }

    bool IsTriggerTaken() const { return m_bTriggerTaken; }

private:
    bool RunUntilTaken(const CVictoryLocationBase* pTower);
    bool RunWhileHeld(const CVictoryLocationBase* pTower);

    bool m_bTriggerTaken = false;
};
