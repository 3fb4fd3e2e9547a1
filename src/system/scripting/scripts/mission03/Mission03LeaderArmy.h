#pragma once
// CScriptMission03LeaderArmy: the leader's guard, one army. It takes on raiders from afar once
// they come near or shoot at it, and on the camp's alarm it goes to the camp's AI.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"
#include "system/forces/players/ArmyLink.h"

class CArmy;

class CScriptMission03LeaderArmy : public IScriptBase
{
public:
    static constexpr int VERSION_RESERVED = 117;
    // The save's error when the camp's player is missing.
    static constexpr int ERROR_NO_CAMP = 81;

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION03_LEADERARMY; }

    DWORD GetPhase() const { return m_nPhase; }
    CArmy* GetArmy() const { return m_pArmy; }

private:
    void HandOverToAI();

    DWORD m_nPhase = 0;
    CArmyLink m_pArmy; // not owned
};
