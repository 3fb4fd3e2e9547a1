#pragma once
// CScriptScenario2Attackers: the computer's forms 17 to 28 wait, grouped into armies facing the
// watch tower. An army that is shot at or that the human comes near goes to the computer's AI at
// once; when the human takes the tower, every army still waiting is sent against it.

#include "system/forces/players/ArmyLink.h"
#include "system/foundation/stream/AArray.h"
#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptScenario2Attackers : public IScriptBase
{
public:
    static constexpr int FIRST_ATTACKER = 17;
    static constexpr int LAST_ATTACKER = 28;
    static constexpr float ALARM_RANGE = 1000.0f;

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_SCENARIO2_ATTACKERS; }

    bool IsInitialised() const { return m_bInitialised; }
    const AArray<CArmyLink>& GetWaitingArmies() const { return m_aWaiting; }

private:
    bool CreateWaitingArmies();
    void ReleaseDisturbedArmies();
    bool LaunchAttack();

    bool m_bInitialised = false;
    AArray<CArmyLink> m_aWaiting; // the computer's, by player and id: an order may delete one
};
