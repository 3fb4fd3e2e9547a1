#pragma once
// CScriptMission11Win: mission 11's verdict. Before the trebuchet is taken the fort falls after
// ten minutes; once it is captured, entry 0 turns into its defence against the besiegers, and
// the human wins holding the victory location (entry 1) with the trebuchet defended. The loss
// of the main hero or of the trebuchet (captured and then destroyed, or destroyed before) loses
// the battle. It owns, saves and resets the mission's shared flags.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission11Win : public IScriptBase
{
public:
    static constexpr int VERSION_MESSAGES = 144;
    static constexpr int VERSION_MISSION_CHANGED = 152;
    static constexpr int VERSION_SHARED_FLAGS = 160;

    CScriptMission11Win();
    ~CScriptMission11Win() override;

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION11_WIN; }

    bool IsMissionChanged() const { return m_bMissionChanged; }

private:
    // False when the script ends.
    bool RunCatapultDefence();
    bool RunLocation();
    void PlayIntro();
    void ShowCatapultMessages();

    bool m_bCameraScriptStarted = false;
    bool m_bCaptureMessageShown = false;
    bool m_bRetreatMessageShown = false;
    bool m_bMissionChanged = false;
};
