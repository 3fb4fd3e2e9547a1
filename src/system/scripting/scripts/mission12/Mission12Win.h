#pragma once
// CScriptMission12Win: mission 12's verdict. Once the human (or the prisoners' side) holds
// every settlement the defence phase starts with its clock until sunset; holding fewer than
// three then loses the battle, holding out until sunset wins it. The main hero's death loses
// it at any time. It plays the intro and owns, saves and resets the phase's counter.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission12Win : public IScriptBase
{
public:
    static constexpr int LOCATIONS_TO_KEEP = 3;

    CScriptMission12Win();
    ~CScriptMission12Win() override;

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION12_WIN; }

private:
    bool RunConquest(int nHeld, int nLocations);
    bool RunDefence(int nHeld);
    void PlayIntro();

    bool m_bIntroPlayed = false;
};
