#pragma once
// CScriptMission10Win: mission 10's verdict. Entry 0 is the enemy hero's death; once the human
// owns the village, entry 1 turns into clearing the region of the raiding parties, and with the
// hero and all ten ambushers dead the human wins. The main hero's death loses the battle. It
// keeps the markers, plays the intro and owns, saves and resets the storm's flag.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CForm;

class CScriptMission10Win : public IScriptBase
{
public:
    static constexpr int VERSION_CAMERA = 144;
    static constexpr int VERSION_STORM = 151;

    CScriptMission10Win();
    ~CScriptMission10Win() override;

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION10_WIN; }

    bool IsObjectiveChanged() const { return m_bObjectiveChanged; }

private:
    void UpdateMarkers(const CForm* pEnemyHero) const;
    void PlayIntro();

    bool m_bObjectiveChanged = false;
    bool m_bCameraScriptStarted = false;
};
