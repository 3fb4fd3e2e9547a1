// What decides a mission is in its state hash: the scripts' records with the mission values
// their win scripts keep, and the clock's counters that time them. And every mission's test
// battle, saved in the middle and loaded into a fresh battle, goes on to the same hash as the
// battle it was saved from.

#include "system/foundation/time/TimeLog.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptFactory.h"
#include "system/scripting/ScriptTypes.h"
#include "system/scripting/scripts/mission10/Mission10Values.h"
#include "tests/scripting/MissionTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace
{
constexpr DWORD SAVED_AT_MS = 20000;
constexpr DWORD COMPARED_AT_MS = 40000;

// The first of the battle's own counters that counts up and has counted.
DWORD FirstRunningCounter(CTimeLog& clock)
{
    for (DWORD nId = CTimeLog::FIRST_FREE_ID; nId < clock.GetNewID(); ++nId)
        if (const STimeCounter* pCounter = clock.GetCounter(nId); pCounter && !pCounter->m_bCountdown && pCounter->m_nValue > 0)
            return nId;
    return MissionScript::NO_COUNTER;
}
} // namespace

TEST(MissionState, ADifferenceInAScriptOrItsTimingChangesTheHash)
{
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Mission10"));
    battle.RunUntil(5000);
    const std::uint64_t nHash = battle.Hash();
    CTimeLog& clock = *battle.Core().GetTimeLog();
    const DWORD nCounter = FirstRunningCounter(clock);
    ASSERT_NE(nCounter, MissionScript::NO_COUNTER);
    const DWORD nValue = clock.GetCounter(nCounter)->m_nValue;
    const struct
    {
        const char* pszWhat;
        std::function<void()> change;
        std::function<void()> undo;
    } cases[] = {
        {"a mission value", [] { gbMission10SandStormGone = !gbMission10SandStormGone; },
         [] { gbMission10SandStormGone = !gbMission10SandStormGone; }},
        {"a counter's time", [&] { clock.Reset(nCounter); }, [&] { clock.Reset(nCounter, nValue); }},
        {"a counter more", [&] { clock.Add(clock.GetNewID()); }, [&] { clock.Remove(clock.GetNewID() - 1); }},
        {"a script more", [&] { battle.Core().GetScriptingModule().AddScript(CreateScript(SOTID_MISSION10_WIN)); },
         [&] {
             CScriptingModule& module = battle.Core().GetScriptingModule();
             module.DeleteScript(module.GetScriptCount() - 1);
         }},
    };
    for (const auto& c : cases)
    {
        c.change();
        EXPECT_NE(battle.Hash(), nHash) << c.pszWhat;
        c.undo();
    }
}

// Mission 09 is not among them: its army against the Venetians keeps its phase in memory only
// and gives its attack orders again after a load, so a load parts from the battle it was saved
// from; its own test saves and loads it where that cannot happen.
class MissionSavedMidBattle : public testing::TestWithParam<const char*>
{
protected:
    bool Start(CScriptBattle& battle) { return battle.StartMission(GetParam()); }
};

TEST_P(MissionSavedMidBattle, GoesOnToTheHashOfTheBattleItWasSavedFrom)
{
    std::vector<BYTE> save;
    DWORD nSavedAt = 0;
    std::uint64_t nHash = 0;
    {
        CScriptBattle battle;
        ASSERT_TRUE(Start(battle));
        battle.RunUntil(SAVED_AT_MS);
        save = battle.Save();
        ASSERT_FALSE(save.empty());
        nSavedAt = battle.RealMs();
        battle.RunUntil(COMPARED_AT_MS);
        nHash = battle.Hash();
    }
    CScriptBattle battle;
    ASSERT_TRUE(Start(battle));
    ASSERT_TRUE(battle.Load(save, nSavedAt));
    battle.RunUntil(COMPARED_AT_MS);
    EXPECT_EQ(battle.Hash(), nHash);
}

INSTANTIATE_TEST_SUITE_P(EveryMission, MissionSavedMidBattle,
                         testing::Values("Mission00", "Mission01", "Mission02", "Mission03", "Mission04", "Mission05",
                                         "Mission06", "Mission07", "Mission08", "Mission10", "Mission11", "Mission12",
                                         "Mission13", "Scenario0", "Scenario1", "Scenario2", "Scenario3", "Scenario4"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });
