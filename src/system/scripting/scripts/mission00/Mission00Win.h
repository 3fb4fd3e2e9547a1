#pragma once
// CScriptMission00Win: the training battle's verdict. The human wins by holding every victory
// location and loses with the main hero. It keeps the main objective's markers on the pass and,
// once the pass has been taken, on the village, and plays the intro once. It owns the mission's
// shared counters.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission00Win : public IScriptBase
{
public:
    static constexpr int VERSION_SHARED_COUNTERS = 160;

    CScriptMission00Win();
    ~CScriptMission00Win() override;

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION00_WIN; }

private:
    void SetMarkers();
    void PlayIntro();

    bool m_bIntroPlayed = false;
};
