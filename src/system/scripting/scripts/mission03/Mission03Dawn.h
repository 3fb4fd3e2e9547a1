#pragma once
// CScriptMission03Dawn: the night's timeline on the game clock: the countdown to dawn and the
// intro, then the warnings, the fog, the brightening sky and at sunrise the clear weather, the
// day and, unless the camp woke before, its alarm. Its phases follow 0, 7, 5, 1, 2, 3, 4.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission03Dawn : public IScriptBase
{
public:
    static constexpr int VERSION_PHASE = 116;

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION03_DAWN; }

    DWORD GetPhase() const { return m_nPhase; }

private:
    bool RunCountdown();
    void RunIntro();
    void RunWatchTheSky();
    void RunFog();
    void RunBrightening();
    void RunSunrise();

    DWORD m_nPhase = 0;
};
