#pragma once
// CScriptMission01Win: mission 01's verdict. The human wins once the invasion army has appeared
// and is wiped out; the battle is lost with the main hero, with the ally before it has been
// taken over, or with the watchtower (VL 0) in the computer's hands. It keeps the main
// objective's marker on the ally, then on the watchtower, and plays the intro once.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission01Win : public IScriptBase
{
public:
    static constexpr int VERSION_INTRO = 142;
    static constexpr int VERSION_SHARED_VALUES = 160;

    CScriptMission01Win();
    ~CScriptMission01Win() override;

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION01_WIN; }

private:
    bool IsInvasionArmyDead() const;
    void PlayIntro();

    bool m_bReserved = false;
    bool m_bIntroPlayed = false;
};
