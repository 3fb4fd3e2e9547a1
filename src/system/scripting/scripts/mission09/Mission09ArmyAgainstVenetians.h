#pragma once
// CScriptMission09ArmyAgainstVenetians: the computer's forms 0 and 1 attack the Venetians (the
// human's forms 0 and 1) at the start; once both Venetian forms are dead the attackers join the
// computer's AI. Its phase is not saved: a loaded battle orders the attack again.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission09ArmyAgainstVenetians : public IScriptBase
{
public:
    void Serialize(CSLBuffer&) override {}
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION09_ARMYAGAINSTVENETIANS; }

    int GetPhase() const { return m_nPhase; }

private:
    int m_nPhase = 0;
};
