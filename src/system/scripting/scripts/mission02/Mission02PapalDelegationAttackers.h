#pragma once
// CScriptMission02PapalDelegationAttackers: the computer's attacks on the delegation. While it
// waits at the crossing, two forms come from one of five places 90 s after its arrival and then
// every 420 s; once it has left for its goal, the ambush group on the road falls on it near the
// goal, unless the human roused the group before.

#include "platform/win32/Types.h"
#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CArmy;

class CScriptMission02PapalDelegationAttackers : public IScriptBase
{
public:
    static constexpr int VERSION_ROUSED = 179;

    enum EState : int
    {
        STATE_RANDOM_ATTACKS = 0,
        STATE_AMBUSH = 1,
        STATE_DONE = 2,
        STATE_ATTACKING = 3,
    };

    CScriptMission02PapalDelegationAttackers();
    ~CScriptMission02PapalDelegationAttackers() override;

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION02_PAPALDELEGATIONATTACKERS; }

    int GetState() const { return m_nState; }
    bool IsRoused() const { return m_bRoused; }
    DWORD GetAttackCounter() const { return m_nAttackCounter; }

private:
    void RouseTheAmbush();
    bool RunRandomAttacks();
    bool RunAmbush();
    bool RunAttacking();
    static CArmy* CreateAttackArmy();

    int m_nState = STATE_RANDOM_ATTACKS;
    DWORD m_nAttackCounter;
    bool m_bRoused = false;
};
