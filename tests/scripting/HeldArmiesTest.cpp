// Armies a script holds across frames may be deleted by an order in between: the script finds
// them gone at its next step and ends with its text, never touching what was freed. A script's
// record that names an army or a form the battle does not have, or a phase that cannot go on
// without the army it lacks, fails the load at once.

#include "system/core/Core.h"
#include "system/core/commands/CommandItem.h"
#include "system/forces/players/Army.h"
#include "system/forces/players/Player.h"
#include "system/foundation/stream/IndexRecords.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptTypes.h"
#include "system/scripting/scripts/mission03/Mission03LeaderArmy.h"
#include "system/scripting/scripts/mission10/Mission10AuxiliaryTroops.h"
#include "system/scripting/scripts/scenario1/Scenario1Reinforcement.h"
#include "tests/scripting/MissionTestSupport.h"
#include "tests/scripting/ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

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

// A list of armies: the one an order deleted leaves the list, the others go on, and a save
// after it loads.
TEST(HeldArmies, AnArmyOfAScriptsListDeletedByAQueuedOrderLeavesTheList)
{
    std::vector<BYTE> save;
    DWORD nSavedAt = 0;
    {
        CScriptBattle battle;
        ASSERT_TRUE(battle.StartMission("Scenario1"));
        battle.RunUntil(2000);
        const auto* pColumn = FindScript<CScriptScenario1Reinforcement>(battle, SOTID_SCENARIO1_REINFORCEMENT);
        ASSERT_NE(pColumn, nullptr);
        ASSERT_EQ(pColumn->GetArmies().GetCount(), 3);
        CArmy* pKept = pColumn->GetArmies()[0];

        CCommandItem item;
        item.cmdType = CT_SEREGDESTROY;
        item.pPlayer = battle.Player(0);
        item.pSourceArmy = pColumn->GetArmies()[1];
        ASSERT_TRUE(battle.Core().AddCommand(item));
        battle.RunUntil(battle.GameTime() + 3000);

        pColumn = FindScript<CScriptScenario1Reinforcement>(battle, SOTID_SCENARIO1_REINFORCEMENT);
        ASSERT_NE(pColumn, nullptr);
        ASSERT_EQ(pColumn->GetArmies().GetCount(), 2);
        EXPECT_EQ(pColumn->GetArmies()[0], pKept);
        save = battle.Save();
        nSavedAt = battle.RealMs();
    }
    // One battle at a time: the headless scene holds one level.
    CScriptBattle loaded;
    ASSERT_TRUE(loaded.StartMission("Scenario1"));
    EXPECT_TRUE(loaded.Load(save, nSavedAt));
}

TEST(HeldArmies, IndexRecordsThatNameNothingFailTheLoad)
{
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Mission03"));
    StopTheComputersAIs(battle);
    battle.RunUntil(1000);
    ASSERT_GT(battle.Player(1)->GetArmyCount(), 0);
    const int nArmies = battle.Player(1)->GetArmyCount();
    struct SCase
    {
        const char* pszCase;
        DWORD nPhase;
        SArmyPlayerIndex army;
        bool bLoads;
    };
    const SCase CASES[] = {
        {"forming without an army", 0, SArmyPlayerIndex(), true},
        {"guarding its army", 1, SArmyPlayerIndex(0, 1), true},
        {"guarding without an army", 1, SArmyPlayerIndex(), false},
        {"guarding an army past the list", 1, SArmyPlayerIndex(nArmies, 1), false},
        {"guarding an army of no player", 1, SArmyPlayerIndex(0, 9), false},
        {"a phase there is not", 7, SArmyPlayerIndex(0, 1), false},
    };
    for (const SCase& c : CASES)
    {
        SCOPED_TRACE(c.pszCase);
        SArmyPlayerIndex army = c.army;
        SLoadStream in(Stored([&](CSLBuffer& out) {
            out.PutULong(c.nPhase);
            army.Serialize(out);
            out.PutULong(0);
        }));
        CScriptMission03LeaderArmy script;
        CString sFailure("loaded");
        try
        {
            script.Serialize(in.stream);
        }
        catch (const CString& sText)
        {
            sFailure = sText;
        }
        if (c.bLoads)
            EXPECT_EQ(sFailure, CString("loaded"));
        else
            EXPECT_EQ(std::string(sFailure.GetString()).rfind("CScriptMission03LeaderArmy::", 0), 0u)
                << sFailure.GetString();
    }

    // The shared readers of every script: a form or an army past its player's list.
    const std::function<void(CSLBuffer&)> aReaders[] = {
        [](CSLBuffer& in) {
            CForm* pForm = nullptr;
            MissionScript::SerializeForm(in, pForm);
        },
        [](CSLBuffer& in) {
            AArray<CForm*> aForms;
            MissionScript::SerializeForms(in, aForms);
        },
        [](CSLBuffer& in) {
            CArmyLink army;
            MissionScript::SerializeArmy(in, army);
        },
    };
    const std::vector<BYTE> aForm = Stored([](CSLBuffer& out) { SFormPlayerIndex(500, 0).Serialize(out); });
    const std::vector<BYTE> aForms = Stored([](CSLBuffer& out) {
        AArray<SFormPlayerIndex> aList;
        aList.Add(SFormPlayerIndex(0, 0));
        aList.Add(SFormPlayerIndex(500, 0));
        aList.Serialize(out);
    });
    const std::vector<BYTE> aArmy = Stored([](CSLBuffer& out) { SArmyPlayerIndex(40, 1).Serialize(out); });
    const std::vector<BYTE>* aData[] = {&aForm, &aForms, &aArmy};
    for (size_t i = 0; i < std::size(aReaders); ++i)
    {
        SLoadStream in(*aData[i]);
        EXPECT_THROW(aReaders[i](in.stream), int) << i;
    }
}
