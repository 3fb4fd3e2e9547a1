#pragma once
// CScriptMission09Fatamida: the Fatamid army (player 2's forms 0 and 1) waits until it is shot
// at or a human form comes within 1500, then flees to its escape point, where its forms leave
// the field one a step.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission09Fatamida : public IScriptBase
{
public:
    enum EPhase : unsigned
    {
        PHASE_WAITING = 0,
        PHASE_FLEEING = 1,
    };

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION09_FATAMIDA; }

    unsigned GetPhase() const { return m_nPhase; }

private:
    void LetOneFormLeave() const;

    unsigned m_nPhase = PHASE_WAITING;
};
