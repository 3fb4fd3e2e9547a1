#pragma once
// CScriptMission06MainArmy: the enemy's large army. Four minutes after the camp's hero has joined
// the human it enters in the north-west, goes to the AI and attacks towards the road; from then
// on every idle AI army is sent to the road's end every run.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission06MainArmy : public IScriptBase
{
public:
    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION06_MAIN_ARMY; }

    bool HasAppeared() const { return m_bAppeared; }
    // The eight forms and their army, given to the AI, which attacks towards the first target;
    // false when any of it fails.
    static bool CreateMainArmy();

private:
    bool RunAppeared();
    bool RunWaiting();

    bool m_bAppeared = false;
};
