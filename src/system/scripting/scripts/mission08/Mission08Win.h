#pragma once
// CScriptMission08Win: mission 08's verdict. The human wins by taking the enemy commander's
// place (VL 0); the battle is lost with the main hero or with the count Cadrin. It keeps the
// two objectives' markers on the count and the place, shows the fog notice after a minute, and
// keeps the mission's shared flags in its save.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission08Win : public IScriptBase
{
public:
    CScriptMission08Win();
    ~CScriptMission08Win() override;

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION08_WIN; }

private:
    void ShowReminder();

    bool m_bReserved = false;
    bool m_bReminderShown = false;
};
