#pragma once
// CScriptMission04BelmarchEnemy: the detachment sent against Belmarch at ten minutes. It
// attacks him and, once he is dead and it is no longer fighting, goes to the computer's AI.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMission04BelmarchEnemy : public IScriptBase
{
public:
    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION04_BELMARCHENEMY; }

    DWORD GetPhase() const { return m_nPhase; }

private:
    bool RunWaiting();
    void RunAttack();
    bool RunFighting();
    static bool CreateEnemyArmy();

    DWORD m_nPhase = 0;
};
