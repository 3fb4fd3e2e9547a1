#pragma once
// CScriptMission13Win: mission 13's verdict. The human loses the pass (victory location 0) to
// the computer or the main hero; he wins once the fourth wave has come and every controllable
// form of the computer is dead. It plays the intro and owns, saves and resets the mission's
// shared values.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission13Win : public IScriptBase
{
public:
    CScriptMission13Win();
    ~CScriptMission13Win() override;

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION13_WIN; }

private:
    void PlayIntro();

    bool m_bIntroPlayed = false;
};
