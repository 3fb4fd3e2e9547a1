// Armies a script holds across frames may be deleted by an order in between: the script finds
// them gone at its next step and ends with its text, never touching what was freed.

#include "system/core/Core.h"
#include "system/core/commands/CommandItem.h"
#include "system/forces/players/Army.h"
#include "system/forces/players/Player.h"
#include "system/scripting/ScriptTypes.h"
#include "system/scripting/scripts/mission10/Mission10AuxiliaryTroops.h"
#include "tests/scripting/MissionTestSupport.h"
#include "tests/scripting/ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <string>

TEST(HeldArmies, AScriptsArmyDeletedByAQueuedOrderEndsTheScript)
{
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Mission10"));
    StopTheComputersAIs(battle);
    battle.RunUntil(1000);
    const auto* pScript = FindScript<CScriptMission10AuxiliaryTroops>(battle, SOTID_MISSION10_AUXILIARY_TROOPS);
    ASSERT_NE(pScript, nullptr);
    CArmy* pTroops = pScript->GetArmy();
    ASSERT_NE(pTroops, nullptr);
    const int nArmies = battle.Player(0)->GetArmyCount();
    const int nForms = battle.Player(0)->GetFormCount();

    CCommandItem item;
    item.cmdType = CT_SEREGDESTROY;
    item.pPlayer = battle.Player(0);
    item.pSourceArmy = pTroops;
    ASSERT_TRUE(battle.Core().AddCommand(item));
    battle.RunUntil(battle.GameTime() + 3000);

    EXPECT_EQ(battle.Player(0)->GetArmyCount(), nArmies - 1);
    EXPECT_EQ(battle.Player(0)->GetFormCount(), nForms) << "no troops are made again";
    EXPECT_NE(battle.Log().find("Auxiliary troops lost, script aborted"), std::string::npos);
    EXPECT_EQ(FindScript<CScriptMission10AuxiliaryTroops>(battle, SOTID_MISSION10_AUXILIARY_TROOPS), nullptr);
}
