#pragma once
// CScriptMission06VarandelCamp: the attack on the allied camp. Five minutes in, the three
// attackers fall on the camp's hero and its other form; once all three are dead the hero joins
// the human, the other form perishes and the camp's counter starts, which brings the main army.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CForm;

class CScriptMission06VarandelCamp : public IScriptBase
{
public:
    enum EPhase : DWORD
    {
        PHASE_WAITING = 0,
        PHASE_UNDER_ATTACK = 1,
        PHASE_JOINED = 2,
    };

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION06_VARANDEL_CAMP; }

    DWORD GetPhase() const { return m_nPhase; }

private:
    bool RunUnderAttack(CForm* pHero, CForm* pOther, CForm* const* apAttackers);

    DWORD m_nPhase = PHASE_WAITING;
};
