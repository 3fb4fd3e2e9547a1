#pragma once
// CScriptMission04Win: the camp's verdict. The battle is lost with the main hero, with Gostav
// or with the camp in the enemy's hands; it is won once the leader is dead or gone and the
// third army has lost two thirds of its soldiers, while Belmarch, when the campaign wants him
// dead, is dead or gone too. Meanwhile it marks the camp and Gostav and plays the intro once.
// It saves the mission's shared values and its destructor resets them.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CForm;

class CScriptMission04Win : public IScriptBase
{
public:
    static constexpr int VERSION_THIRD_ARMY = 167;

    CScriptMission04Win();
    ~CScriptMission04Win() override;

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION04_WIN; }

private:
    static bool IsWon();
    void MarkAndPlayIntro(const CForm& gostav);

    bool m_bIntroPlayed = false;
};
