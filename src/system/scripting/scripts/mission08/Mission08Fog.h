#pragma once
// CScriptMission08Fog: the morning fog. It starts the countdown to the fog's end and the intro,
// begins the change to clear weather after four minutes and sounds the general alarm when the
// fog has gone after six; the fog messages are left out once the alarm has sounded.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission08Fog : public IScriptBase
{
public:
    enum EPhase : DWORD
    {
        PHASE_FOG = 0,
        PHASE_LIFTING = 1,
        PHASE_DONE = 2,
        PHASE_START = 3,
        PHASE_INTRO = 4,
    };

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION08_FOG; }

    DWORD GetPhase() const { return m_nPhase; }

private:
    bool RunStart();
    bool RunIntro();
    bool RunFog();
    bool RunLifting();

    DWORD m_nPhase = PHASE_START;
};
