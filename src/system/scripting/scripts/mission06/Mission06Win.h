#pragma once
// CScriptMission06Win: mission 06's verdict. The human wins when the camp's hero stands within
// 300 of the old road's end and no computer form is within 1500 of it; the battle is lost with
// the main hero or the escorted hero. It keeps the objective's marker from the hero to the road's
// end, plays the intro once and shows the scouts' report after half a minute.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CForm;

class CScriptMission06Win : public IScriptBase
{
public:
    CScriptMission06Win();
    ~CScriptMission06Win() override;

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION06_WIN; }

private:
    static void SetMarker(const CForm* pHero);
    void PlayIntro();
    void ShowReminder();

    bool m_bCameraScriptPlayed = false;
    bool m_bReminderShown = false;
};
