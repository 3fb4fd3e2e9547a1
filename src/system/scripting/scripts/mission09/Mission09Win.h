#pragma once
// CScriptMission09Win: mission 09's verdict. The human wins with three victory locations taken
// once (entry 0) and the sheikh Veskor dead (entry 1), and loses with the main hero. It keeps
// the markers, plays the intro and tells of the heat after a minute. It owns, saves and resets
// the mission's shared values.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CForm;

class CScriptMission09Win : public IScriptBase
{
public:
    static constexpr int VERSION_LOCATIONS = 141;
    static constexpr int VERSION_MESSAGES = 144;
    static constexpr int VERSION_SHARED_VALUES = 185;

    CScriptMission09Win();
    ~CScriptMission09Win() override;

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION09_WIN; }

    bool AreThreeLocationsDone() const { return m_bThreeLocationsDone; }
    bool IsHeatMessageShown() const { return m_bHeatMessageShown; }

private:
    void CheckLocations();
    void UpdateMarkers(const CForm* pSheikh) const;
    void PlayIntro();
    void ShowHeatMessage();

    bool m_bThreeLocationsDone = false;
    bool m_bCameraScriptStarted = false;
    bool m_bHeatMessageShown = false;
};
