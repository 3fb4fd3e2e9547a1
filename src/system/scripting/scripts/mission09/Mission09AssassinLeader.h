#pragma once
// CScriptMission09AssassinLeader: watches the assassin leader ("Assassin vezer") until he dies
// or fights. A leader in the escape phase, which nothing in this mission starts, would make for
// his escape point and leave the field there.

#include "platform/win32/Types.h"
#include "system/foundation/math/Vector.h"
#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CForm;

class CScriptMission09AssassinLeader : public IScriptBase
{
public:
    enum EPhase : DWORD
    {
        PHASE_WATCHING = 0,
        PHASE_ESCAPING = 1,
        PHASE_DONE = 2,
    };

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION09_ASSASSIN_LEADER; }

    DWORD GetPhase() const { return m_nPhase; }

private:
    bool RunEscaping(CForm* pLeader);

    DWORD m_nPhase = PHASE_WATCHING;
    VECTOR m_vEscapePoint;
};
