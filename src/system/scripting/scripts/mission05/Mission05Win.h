#pragma once
// CScriptMission05Win: the verdict of the allied camp's defence. The battle is lost with the
// main hero or with the whole camp; it is won once the enemy leader is dead and the main army
// is down to a third. Meanwhile it marks the camp, the leader and the main army and plays the
// intro once. It saves the mission's shared values and its destructor resets them.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission05Win : public IScriptBase
{
public:
    CScriptMission05Win();
    ~CScriptMission05Win() override;

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION05_WIN; }

private:
    void MarkAndPlayIntro(bool bLeaderAlive);

    bool m_bIntroPlayed = false;
};
