// The scripting module: its rotation over all scripts and over a number of them, the deletion
// of a finished script, and its save, whole and inside a battle save, with bad entries failing
// the load and a cursor outside the list restarting the rotation.

#include "tests/scripting/ScriptTestSupport.h"

#include "system/forces/players/Player.h"
#include "system/scripting/ScriptFactory.h"
#include "system/scripting/ScriptTypes.h"
#include "system/scripting/ScriptingModule.h"
#include "tests/support/ScriptBattle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Steps = std::vector<std::string>;

// The scripts note their names in m_steps as they run, so each test runs the module by hand and
// compares the order of the names. The frame loop of the battle is not stepped here, and m_module
// stands apart from the core's own module.
class ScriptingModuleTest : public ::testing::Test
{
protected:
    // Scripts "0", "1", ... of the mission 01 ally type, each ending at its step nLast.
    void AddNoting(int nCount, int nLast = 0)
    {
        // The name is the script count at the time of adding, so names match list places as long
        // as nothing was deleted, and start again at "0" after Clear. With nLast 0 a script stays
        // in the list however often it runs; with 1 it ends at its first run. The module deletes
        // finished scripts itself, so the raw pointer is handed over here.
        for (int i = 0; i < nCount; ++i)
            m_module.AddScript(new CNotingScript(m_steps, std::to_string(m_module.GetScriptCount()), SOTID_MISSION01_ALLY, nLast));
    }
    Steps Take()
    {
        // Swapping empties m_steps, so each call gives just the steps since the last one.
        Steps steps;
        steps.swap(m_steps);
        return steps;
    }

    CScriptBattle m_battle; // the logger and the core whose save version the module reads
    Steps m_steps;
    // Declared last and so destroyed first, while the battle and the step list that its scripts
    // write to still exist.
    CScriptingModule m_module;
};
} // namespace

// A full run covers the whole list but moves the cursor by one place only: with three scripts it
// starts at 0, then 1, then 2, wrapping at the end.
TEST_F(ScriptingModuleTest, RunningAllTurnsTheStartOnePlaceEachTime)
{
    AddNoting(3);
    m_module.RunAllScripts();
    EXPECT_EQ(Take(), (Steps{"0", "1", "2"}));
    m_module.RunAllScripts();
    EXPECT_EQ(Take(), (Steps{"1", "2", "0"}));
    m_module.RunAllScripts();
    EXPECT_EQ(Take(), (Steps{"2", "0", "1"}));
}

// A call moves the cursor one place before it runs and one more for each script run, so
// RunScripts(n) advances it by n + 1. With three scripts and n = 1 the starts are 0, 2, 1 and then
// 0 again.
TEST_F(ScriptingModuleTest, RunningSomeStartsOnePastWhereTheLastCallStopped)
{
    AddNoting(3);
    for (int i = 0; i < 6; ++i)
        m_module.RunScripts(1);
    EXPECT_EQ(Take(), (Steps{"0", "2", "1", "0", "2", "1"}));

    // Twenty of twenty-five in turn: the first call runs 0 to 19, the next starts past 20.
    AddNoting(22);
    // Clear resets the cursor as well as the list; without that the next run would not begin at
    // "0".
    m_module.Clear();
    Take();
    AddNoting(25);
    m_module.RunScripts(20);
    Steps first = Take();
    ASSERT_EQ(first.size(), 20u);
    EXPECT_EQ(first.front(), "0");
    EXPECT_EQ(first.back(), "19");
    m_module.RunScripts(20);
    Steps second = Take();
    ASSERT_EQ(second.size(), 20u);
    EXPECT_EQ(second.front(), "21");
    // The second call runs 21, 22, 23 and 24, then wraps, so its fifth step is "0".
    EXPECT_EQ(second[4], "0");

    // None at all still moves the turn on.
    const int nCursor = m_module.GetCursor();
    m_module.RunScripts(0);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(m_module.GetCursor(), (nCursor + 1) % 25);
}

// The middle script ends in its first run. Its removal shifts "c" into its place, and the pass
// must neither skip "c" nor run past the shortened list.
TEST_F(ScriptingModuleTest, AFinishedScriptIsDeletedAtOnceAndTheNextStillRuns)
{
    m_module.AddScript(new CNotingScript(m_steps, "a", SOTID_MISSION01_ALLY));
    m_module.AddScript(new CNotingScript(m_steps, "b", SOTID_MISSION01_VILLAGERS, 1));
    m_module.AddScript(new CNotingScript(m_steps, "c", SOTID_MISSION01_WIN));
    m_module.RunAllScripts();
    EXPECT_EQ(Take(), (Steps{"a", "b", "c"}));
    EXPECT_EQ(m_module.GetScriptCount(), 2);
    const std::string sLog = m_battle.Log();
    EXPECT_NE(sLog.find("Script SOTID_MISSION01_VILLAGERS added"), std::string::npos);
    EXPECT_NE(sLog.find("Script deleted, name: SOTID_MISSION01_VILLAGERS"), std::string::npos);
    EXPECT_EQ(sLog.find("Script deleted, name: SOTID_MISSION01_ALLY"), std::string::npos);

    // The last one gone leaves no turn; a new script then runs at once.
    m_module.Clear();
    AddNoting(1, 1);
    m_module.RunScripts(1);
    EXPECT_EQ(m_module.GetScriptCount(), 0);
    EXPECT_EQ(m_module.GetCursor(), -1);
    // Drops the step of the script that just ended. The new script is also named "0", as the list
    // is empty again, so a leftover step would blur the comparison.
    Take();
    AddNoting(1);
    m_module.RunScripts(1);
    EXPECT_EQ(Take(), (Steps{"0"}));
    // A null script is ignored and the count stays at 1.
    m_module.AddScript(nullptr);
    EXPECT_EQ(m_module.GetScriptCount(), 1);
}

TEST_F(ScriptingModuleTest, ASaveRemakesTheScriptsByTheirNumbersWithTheirTurn)
{
    for (int nId : {SOTID_MISSION02_LOADER, SOTID_GENERAL_DIFFICULTY_LEVEL, SOTID_SCENARIO0_WIN})
        m_module.AddScript(CreateScript(nId));
    // Running none moves the cursor from -1 to 0 and then to 1, with all three scripts still in
    // the list for the save.
    m_module.RunScripts(0);
    m_module.RunScripts(0);
    const std::vector<BYTE> abSave = Stored([&](CSLBuffer& stream) { m_module.Serialize(stream); });

    CScriptingModule loaded;
    loaded.AddScript(CreateScript(SOTID_MISSION00_WIN)); // replaced by the load
    SLoadStream in(abSave);
    loaded.Serialize(in.stream);
    ASSERT_EQ(loaded.GetScriptCount(), 3);
    EXPECT_EQ(loaded.GetScript(0)->GetTypeId(), SOTID_MISSION02_LOADER);
    EXPECT_EQ(loaded.GetScript(1)->GetTypeId(), SOTID_GENERAL_DIFFICULTY_LEVEL);
    EXPECT_EQ(loaded.GetScript(2)->GetTypeId(), SOTID_SCENARIO0_WIN);
    EXPECT_EQ(loaded.GetCursor(), 1);

    // Saves before the script list hold none.
    m_battle.Core().SetSaveVersion(CScriptingModule::VERSION_SCRIPT_LIST - 1);
    // The same bytes are read again, but the lowered version makes the load skip the list and
    // still drop the three scripts held from before.
    SLoadStream old(abSave);
    loaded.Serialize(old.stream);
    EXPECT_EQ(loaded.GetScriptCount(), 0);
    m_battle.Core().SetSaveVersion(CCore::SAVE_VERSION);
}

TEST_F(ScriptingModuleTest, AnUnknownNumberOrACutEntryFailsTheLoadAndABadCursorRestarts)
{
    // Loaders and the difficulty script store nothing of their own.
    auto stream = [](int nCursor, std::vector<ULONG> aIds, int nCount) {
        // The count is given apart from the numbers so that it can contradict them. With count 2
        // and one number, the zeros that follow are read as the second entry.
        return Stored([&](CSLBuffer& out) {
            out.PutInt(nCursor);
            out.PutInt(nCount);
            for (ULONG nId : aIds)
                out.PutULong(nId);
            // The objectives' states: none of the description, none taken on.
            out.PutInt(0);
            out.PutInt(0);
        });
    };
    struct
    {
        const char* pszCase;
        std::vector<BYTE> abData;
        bool bLoads;
        // Compared only where the load succeeds; the failing cases check for an empty list
        // instead.
        int nCursor;
    } cases[] = {
        {"unknown number after a good one", stream(0, {SOTID_MISSION01_LOADER, 117}, 2), false, 0},
        {"number past the table", stream(0, {SOTID_MISSION01_LOADER, 175, SOTID_GENERAL_DIFFICULTY_LEVEL}, 3), false, 0},
        {"count beyond the entries", stream(0, {SOTID_MISSION01_LOADER}, 2), false, 0},
        {"count beyond the stream", stream(0, {}, 1 << 30), false, 0},
        {"negative count", stream(0, {}, -1), false, 0},
        {"cursor past the list", stream(5, {SOTID_MISSION01_LOADER, SOTID_GENERAL_DIFFICULTY_LEVEL}, 2), true, -1},
        {"cursor below -1", stream(-7, {SOTID_MISSION01_LOADER}, 1), true, -1},
        {"last place", stream(1, {SOTID_MISSION01_LOADER, SOTID_GENERAL_DIFFICULTY_LEVEL}, 2), true, 1},
    };
    for (const auto& c : cases)
    {
        CScriptingModule module;
        SLoadStream in(c.abData);
        bool bLoaded = true;
        try
        {
            module.Serialize(in.stream);
        }
        catch (const CString& sText)
        {
            // Serialize reports a failed load by throwing a CString. A good entry read before the
            // bad one must not stay behind, hence the count of 0 below.
            bLoaded = false;
            EXPECT_EQ(sText, CString("Unexpected exception in CScriptingModule::Serialize!")) << c.pszCase;
        }
        EXPECT_EQ(bLoaded, c.bLoads) << c.pszCase;
        if (c.bLoads)
            EXPECT_EQ(module.GetCursor(), c.nCursor) << c.pszCase;
        else
            EXPECT_EQ(module.GetScriptCount(), 0) << c.pszCase;
    }
    EXPECT_NE(m_battle.Log().find("Unexpected exception in script 117"), std::string::npos);
}

TEST(ScriptingModuleInBattle, TheModuleGoesWithTheBattleSaveAndABadEntryFailsTheBattleLoad)
{
    // The battles are set up alike, since a save is loaded into a battle that has already started
    // with the same players and forms.
    auto setUp = [](CScriptBattle& battle) {
        battle.AddPlayer(false);
        battle.AddPlayer(true);
        battle.AddForm(0, {"Guards", 12, 1000, 1000});
        battle.AddForm(1, {"Raiders", 12, 3000, 3000});
        return battle.Start();
    };
    // Saved with three scripts waiting for their turn, then stepped on past it.
    constexpr int STEPPED = 30;
    CScriptBattle saved;
    ASSERT_TRUE(setUp(saved));
    // Past the first frame, which would run the scripts at once; added after it, they wait for the
    // next period.
    saved.RunFrames(3);
    CScriptingModule& module = saved.Core().GetScriptingModule();
    for (int nId : {SOTID_MISSION14_BATTLEGROUNDS, SOTID_MISSION14_CATAPULTS, SOTID_MISSION14_WIN})
        module.AddScript(CreateScript(nId));
    // Puts the cursor at 0 without running a script, so the save holds a turn other than the
    // initial -1.
    module.RunScripts(0);
    const std::vector<BYTE> save = saved.Save();
    ASSERT_FALSE(save.empty());
    // Thirty frames reach the next period, in which all three scripts run and are deleted.
    saved.RunFrames(STEPPED);
    EXPECT_EQ(module.GetScriptCount(), 0);
    const std::uint64_t nStepped = saved.Hash();
    {
        CScriptBattle battle;
        ASSERT_TRUE(setUp(battle));
        ASSERT_TRUE(battle.Load(save, saved));
        const CScriptingModule& loaded = battle.Core().GetScriptingModule();
        ASSERT_EQ(loaded.GetScriptCount(), 3);
        EXPECT_EQ(loaded.GetScript(0)->GetTypeId(), SOTID_MISSION14_BATTLEGROUNDS);
        EXPECT_EQ(loaded.GetScript(2)->GetTypeId(), SOTID_MISSION14_WIN);
        EXPECT_EQ(loaded.GetCursor(), 0);
        battle.RunFrames(STEPPED);
        EXPECT_EQ(loaded.GetScriptCount(), 0);
        EXPECT_NE(battle.Log().find("SOTID_MISSION14_WIN not built yet"), std::string::npos);
        // Equal hashes after equally many frames show that the loaded battle went on just as the
        // saved one did, its scripts' turn included.
        EXPECT_EQ(battle.Hash(), nStepped);
    }
    {
        // A script of no type in the save: the battle load fails.
        CScriptBattle battle;
        ASSERT_TRUE(setUp(battle));
        battle.RunFrames(3);
        std::vector<std::string> steps;
        // SOTID_UNUSED is written as number 117, for which the load can make no script. Saving it
        // works; the failure comes only on loading.
        battle.Core().GetScriptingModule().AddScript(new CNotingScript(steps, "x", SOTID_UNUSED));
        const std::vector<BYTE> bad = battle.Save();
        CScriptBattle other;
        ASSERT_TRUE(setUp(other));
        EXPECT_FALSE(other.Load(bad, battle));
        EXPECT_NE(other.Log().find("Unexpected exception in script 117"), std::string::npos);
    }
}
