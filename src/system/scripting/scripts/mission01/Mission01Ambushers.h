#pragma once
// CScriptMission01Ambushers: three ambushes of two forms each, at three of six places drawn on
// the simulation's channel. An ambush breaks cover when it is shot at or a human form comes
// near, and its forms then fight on their own.

#include "system/foundation/stream/AArray.h"
#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"
#include "system/forces/players/ArmyLink.h"

class CArmy;

class CScriptMission01Ambushers : public IScriptBase
{
public:
    static constexpr int AMBUSH_COUNT = 3;

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION01_AMBUSHERS; }

    const AArray<CArmyLink>& GetArmies() const { return m_aArmies; }

private:
    bool Initialise();

    bool m_bInitialised = false;
    AArray<CArmyLink> m_aArmies; // the player's, by player and id: an order may delete one
};
