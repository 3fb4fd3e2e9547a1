#pragma once
// CScriptMission07Win: mission 07's verdict. The battle is lost with the main hero; it is won
// once the second relief army has arrived and fewer than a twentieth of the computer's soldiers
// live. It plays the intro once and shows the reminder about the tower after a minute.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission07Win : public IScriptBase
{
public:
    static constexpr int VERSION_OWN_FLAGS = 143;
    static constexpr int VERSION_SHARED_FLAG = 160;

    CScriptMission07Win();
    ~CScriptMission07Win() override;

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION07_WIN; }

private:
    bool IsEnemyBeaten() const;
    void PlayIntro();
    void ShowReminder();

    bool m_bCameraScriptStarted = false;
    bool m_bReminderShown = false;
};
