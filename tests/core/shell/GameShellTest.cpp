// The game shell's modes and loop, the hero roster and the direct battle start.

#include "system/campaign/MissionManager.h"
#include "system/core/Core.h"
#include "system/core/GameShell.h"
#include "system/forces/units/Hero.h"
#include "system/foundation/StringTable.h"
#include "system/foundation/stream/SaveLoadBuffer.h"
#include "system/gamedata/MapData.h"
#include "system/gamedata/UnitTexts.h"
#include "tests/core/shell/GameFixture.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

class GameShellTest : public CGameFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Construct());
        m_facade.InitializeMainMenu();
        // The log is emptied so that the tests see only the screens they ask for themselves.
        m_presentation.m_aCores.clear();
    }

    // Builds the mode's screen; the kind of screen core it made, or "" for none.
    std::string Build(int nMode, int nValue = 0, void* pData = nullptr)
    {
        m_presentation.m_aCores.clear();
        // SetMode just notes the mode, its value and its data; SwitchGameMode does the building.
        // The switch may itself choose another mode when it fails, so GetMode can differ from
        // nMode afterwards.
        gpGameShell->SetMode(nMode, nValue, pData);
        gpGameShell->SwitchGameMode();
        return m_presentation.m_aCores.empty() ? std::string() : m_presentation.m_aCores.back();
    }
};

TEST_F(GameShellTest, EachModeBuildsItsScreen)
{
    // Modes with an empty core name build no screen and leave the core stopped. The number 42
    // stands for a mode the shell does not know, which must behave the same way.
    const struct
    {
        int nMode;
        const char* pszCore;
        bool bRunning;
    } kCases[] = {
        {GSM_EXIT, "", false},           {GSM_MAINMENU, "Menu", true},  {GSM_STRATEGY, "", false},
        {GSM_CUSTOMSCENARIO, "", false}, {GSM_HEROSELECTOR, "HeroSelector", true},
        {GSM_MANAGEMENT, "Management", true}, {GSM_MENUWITHSETUP, "Menu", true}, {42, "", false},
    };
    for (const auto& c : kCases)
    {
        // Some modes clear this global for good, so it is set again for each case. Otherwise the
        // cases after the main menu would all read false.
        gDeployPhase = true;
        EXPECT_EQ(Build(c.nMode), c.pszCore) << c.nMode;
        EXPECT_EQ(gCoreRunning, c.bRunning) << c.nMode;
        // The two menus and the hero selector end deployment for the rest of the run.
        const bool bEndsDeployment =
            c.nMode == GSM_MAINMENU || c.nMode == GSM_HEROSELECTOR || c.nMode == GSM_MENUWITHSETUP;
        EXPECT_EQ(gDeployPhase, !bEndsDeployment) << c.nMode;
    }
    // The menu with a fresh set-up reads the first level's.
    EXPECT_GT(gpGameShell->GetMapData()->m_aPlayers.GetCount(), 0);
}

TEST_F(GameShellTest, ABattleStartsWithDeploymentOrAtItsGameSpeed)
{
    // Without a set-up of its own, a battle takes the value as the level's index. Deployment
    // decides which of the two screens comes first.
    gDeployPhase = true;
    EXPECT_EQ(Build(GSM_BATTLE, 0), "Deploy");
    EXPECT_FLOAT_EQ(gpCore->GetTimeMultiplier(), 1.0f);
    EXPECT_TRUE(gCoreRunning);

    gDeployPhase = false;
    gpCore->SetTimeMultiplier(1.0f);
    EXPECT_EQ(Build(GSM_BATTLE, 0), "Battle");
    EXPECT_FLOAT_EQ(gpCore->GetTimeMultiplier(), 1.0f);
    // A set-up of its own plays on the first level; the value is then the game speed alone.
    CMapData setup;
    // Two players are the least a level accepts here; with one player the set-up fails, as a later
    // test shows.
    setup.m_aPlayers.Add(SPlayerMapData());
    setup.m_aPlayers.Add(SPlayerMapData());
    // The shell gets a pointer to this local set-up, so it has to live until the switch is done.
    EXPECT_EQ(Build(GSM_BATTLE, 2, &setup), "Battle");
    EXPECT_FLOAT_EQ(gpCore->GetTimeMultiplier(), 2.0f);
    // The value 2 is kept as the current level although the list holds a single level, because a
    // battle with its own set-up does not look it up there.
    EXPECT_EQ(gpGameShell->GetCurrentLevel(), 2);
}

TEST_F(GameShellTest, ABattleLevelOutsideTheListFallsBackToTheMainMenu)
{
    // The list has one level, so 0 is the only valid index and 1 is the first one past the end.
    for (int nLevel : {1, -1, 1000})
    {
        EXPECT_EQ(Build(GSM_BATTLE, nLevel), "") << nLevel;
        EXPECT_FALSE(gCoreRunning);
        // The fallback only selects the menu. No screen is built in the same switch, and the
        // battle is remembered as the previous mode.
        EXPECT_EQ(gpGameShell->GetMode(), GSM_MAINMENU);
        EXPECT_EQ(gpGameShell->GetPreviousMode(), GSM_BATTLE);
    }
    // The next step builds the menu.
    EXPECT_TRUE(gpGameShell->Step());
    EXPECT_EQ(m_presentation.m_aCores.back(), "Menu");
}

TEST_F(GameShellTest, ABattleWhoseLevelFailsToSetUpIsNotRunAndTheMenuComesBack)
{
    gDeployPhase = false;
    CMapData setup;
    // One player is too few for the level, so it fails to set up.
    setup.m_aPlayers.Add(SPlayerMapData());
    // The battle screen is made before the level's set-up fails, so it appears in the log although
    // the battle never runs.
    EXPECT_EQ(Build(GSM_BATTLE, 0, &setup), "Battle");
    EXPECT_FALSE(gCoreRunning);
    EXPECT_EQ(gpCore->GetGameState(), CCore::GS_QUIT);
    EXPECT_EQ(gpGameShell->GetMode(), GSM_MAINMENU);
    // The screen made for the failed battle must be gone again, so that the menu can be built in
    // its place.
    EXPECT_EQ(m_presentation.GetCoreType(), ICoreFrameServices::CORE_TYPE_NONE);
    EXPECT_TRUE(gpGameShell->Step());
    EXPECT_EQ(m_presentation.m_aCores.back(), "Menu");
}

TEST_F(GameShellTest, ANetworkBattleWithoutAPeerTakesTheLostConnectionPath)
{
    // The role says client but no connection was ever opened, so the battle finds no peer.
    gpGameShell->SetNetworkRole(NR_CLIENT);
    // The deployment screen is still made first, and the missing peer is noticed after that. The
    // shell then gives up its network role, so the next battle is a local one, and goes to the
    // menu that keeps a set-up.
    EXPECT_EQ(Build(GSM_BATTLE, 0), "Deploy");
    EXPECT_FALSE(gCoreRunning);
    EXPECT_EQ(gpGameShell->GetMode(), GSM_MENUWITHSETUP);
    EXPECT_EQ(gpGameShell->GetNetworkRole(), NR_NOROLE);
    EXPECT_TRUE(gpGameShell->IsConnectionLost());
}

TEST_F(GameShellTest, SettingTheCurrentModeKeepsThePreviousOne)
{
    gpGameShell->SetMode(GSM_BATTLE);
    gpGameShell->SetMode(GSM_HEROSELECTOR);
    // The same mode is set again with a new value. The value is taken over, but the previous mode
    // must stay the battle; shifting it here would make the hero selector its own predecessor.
    gpGameShell->SetMode(GSM_HEROSELECTOR, 5);
    EXPECT_EQ(gpGameShell->GetPreviousMode(), GSM_BATTLE);
    EXPECT_EQ(gpGameShell->GetModeValue(), 5);
}

TEST_F(GameShellTest, TheLoopEndsAtTheExitModeOrWhenALaunchLeavesItsModes)
{
    // A normal launch runs on in the menu.
    gpGameShell->SetMode(GSM_MAINMENU);
    // The first step builds the menu and the second runs it on. Both return true because the loop
    // goes on.
    EXPECT_TRUE(gpGameShell->Step());
    EXPECT_TRUE(gpGameShell->Step());
    gpGameShell->SetMode(GSM_EXIT);
    EXPECT_FALSE(gpGameShell->Step());

    // A multiplayer launch ends as soon as the shell is outside battle and the two menu modes.
    m_presentation.m_nLaunchMode = LAUNCH_MULTIPLAYER;
    for (int nMode : {GSM_BATTLE, GSM_CUSTOMSCENARIO, GSM_MENUWITHSETUP})
    {
        gpGameShell->SetMode(nMode);
        // The flag is set before each step so that a case does not depend on how the one before it
        // ended.
        gCoreRunning = true;
        EXPECT_TRUE(gpGameShell->Step()) << nMode;
    }
    gpGameShell->SetMode(GSM_MAINMENU);
    // The main menu, which kept a normal launch going above, ends a multiplayer launch.
    EXPECT_FALSE(gpGameShell->Step());
}

TEST_F(GameShellTest, TheRosterHoldsTheSeventyTwoHeroesInCreationOrder)
{
    // The loop below reads all the slots, so a short roster has to stop the test here.
    ASSERT_EQ(gpGameShell->GetHeroCount(), CGameShell::HERO_COUNT);
    EXPECT_STREQ(CGameShell::GetRosterHeroName(0), "gpC_Seljuk_infantry_hero");
    EXPECT_STREQ(CGameShell::GetRosterHeroName(71), "gpC_Istmar_lovas");
    // Indices run from 0 to 71, and the first one past the end gives null instead of reading
    // beyond the table.
    EXPECT_EQ(CGameShell::GetRosterHeroName(72), nullptr);
    for (int i = 0; i < CGameShell::HERO_COUNT; ++i)
    {
        CHero* pHero = gpGameShell->GetHero(i);
        ASSERT_NE(pHero, nullptr);
        // The shell and the global array must hold the same objects, since other code reaches the
        // heroes through either of them.
        EXPECT_EQ(pHero, gapRosterHeroes[i]);
        const int nType = static_cast<int>(pHero->m_Properties.m_eType);
        // The roster's names are the game data's names of the hero types.
        EXPECT_EQ(GetHeroVariableName(nType), CString(CGameShell::GetRosterHeroName(i))) << i;
        // The lookup returns one hero for a type, so two heroes sharing a type would fail here for
        // one of them.
        EXPECT_EQ(GetHeroByUnitType(nType), pHero) << i;
        EXPECT_NE(pHero->GetWeapon(0), nullptr) << i;
        // Slot 0 must be filled and selected, so a hero is armed as soon as it is built.
        EXPECT_EQ(pHero->GetCurrentWeaponIndex(), 0) << i;
        const CString sName = CGameShell::GetRosterHeroName(i);
        // Find respects case and returns -1 when nothing matches. The Seljuk hero is written with
        // a small "archers", so it needs the comparison by its whole name.
        const bool bArcher = sName.Find("Archers_captain") >= 0 || sName == "gpC_Seljuk_archers_hero";
        // The check works both ways: archers must have a second weapon, and all the others must
        // not.
        EXPECT_EQ(pHero->GetWeapon(1) != nullptr, bArcher) << sName.GetString();
    }

    // Starting abilities go to the lists the table names, at their levels.
    CHero* pZavren = GetHeroByUnitType(34);
    // The count is asserted first because the entries are read by index next. This hero has spells
    // and no abilities, while the next one has an ability and no spells, so an entry put in the
    // wrong list would show.
    ASSERT_EQ(pZavren->GetSpellCount(), 3);
    EXPECT_EQ(pZavren->GetSpell(1).GetTypeId(), 21u);
    EXPECT_EQ(pZavren->GetSpell(1).m_nLevel, 2);
    EXPECT_EQ(pZavren->GetAbilityCount(), 0);
    CHero* pBaskel = GetHeroByUnitType(23);
    ASSERT_EQ(pBaskel->GetAbilityCount(), 1);
    EXPECT_EQ(pBaskel->GetAbility(0).GetTypeId(), 10u);
    EXPECT_EQ(pBaskel->GetSpellCount(), 0);
    EXPECT_EQ(GetHeroByUnitType(83)->GetSpell(0).GetTypeId(), 4u);

    // A second build keeps the heroes the campaign may hold.
    CHero* pFirst = gpGameShell->GetHero(0);
    // Building again must neither add heroes nor replace them, or pointers held elsewhere would be
    // left dangling.
    gpGameShell->BuildHeroRoster();
    EXPECT_EQ(gpGameShell->GetHeroCount(), CGameShell::HERO_COUNT);
    EXPECT_EQ(gpGameShell->GetHero(0), pFirst);
}

TEST_F(GameShellTest, HeroesGoThroughAStreamAndBack)
{
    CHero* pHadrel = GetHeroByUnitType(26);
    pHadrel->SetLevel(7);
    pHadrel->SetAbilityPoints(3);
    // The first argument sets the direction: true stores, false reads. The same roster function
    // serves both.
    CSLMemBuffer out(true, true);
    gpGameShell->SerializeHeroRoster(out);
    // The buffer is flushed before its data and length are used.
    out.Flush();
    ASSERT_TRUE(out.Succeeded());
    // Values other than the stored ones are set, so that 7 and 3 can only come back from the
    // stream.
    pHadrel->SetLevel(1);
    pHadrel->SetAbilityPoints(0);

    CSLMemBuffer in(false, true);
    in.SetData(out.GetData(), out.GetLength());
    gpGameShell->SerializeHeroRoster(in);
    EXPECT_EQ(pHadrel->GetLevel(), 7);
    EXPECT_EQ(pHadrel->GetAbilityPoints(), 3);

    // Stored again, the same bytes.
    CSLMemBuffer again(true, true);
    // Storing the heroes just read shows that nothing was lost or changed on the way, including
    // the fields the test does not name.
    gpGameShell->SerializeHeroRoster(again);
    again.Flush();
    // The lengths must agree first, because the comparison reads that many bytes from both
    // buffers.
    ASSERT_EQ(again.GetLength(), out.GetLength());
    EXPECT_EQ(std::memcmp(again.GetData(), out.GetData(), out.GetLength()), 0);
}

TEST_F(GameShellTest, AHeroStreamWithMoreHeroesOrAnUnknownTypeFails)
{
    const struct
    {
        // The first two cases break the count with a type that is known: 73 is one more than the
        // roster's 72, and -1 is below zero. The last two have an allowed count and a type no
        // roster hero has.
        int nCount;
        ULONG nType;
    } kCases[] = {{73, 26}, {-1, 26}, {1, 2}, {1, 121}};
    for (const auto& c : kCases)
    {
        CSLMemBuffer out(true, true);
        // The stream begins with the number of heroes, followed by the type of the first one.
        out.PutInt(c.nCount);
        out.PutULong(c.nType);
        out.Flush();
        CSLMemBuffer in(false, true);
        in.SetData(out.GetData(), out.GetLength());
        // The error is thrown as a CString, so callers of the roster's reading have to catch that
        // type.
        EXPECT_THROW(gpGameShell->SerializeHeroRoster(in), CString) << c.nCount << " " << c.nType;
    }
}

using DirectBattleTest = CGameFixture;

// The facade takes the level's paths as the host does: a set-up or net outside the data root,
// named by an absolute path or by one that climbs out, starts no battle even where the files are.
TEST_F(DirectBattleTest, LevelPathsOutsideTheDataRootStartNothing)
{
    namespace fs = std::filesystem;
    ASSERT_TRUE(Construct());
    // The folder lies beside the data root and not in it. The process number keeps tests that run
    // at the same time from sharing it.
    const fs::path outside = fs::current_path().parent_path() / ("outside-" + std::to_string(::getpid()));
    fs::create_directories(outside);
    // With the set-up really present outside, its refusal cannot be put down to a missing file.
    fs::copy("MAPS", outside / "MAPS", fs::copy_options::overwrite_existing | fs::copy_options::recursive);
    const std::string sAbsolute = outside.string();
    // For a data root /tmp/a and process 12 this gives "../outside-12", which leads from the root
    // to the copied folder.
    const std::string sClimbing = "../" + outside.filename().string();
    // Each case leads out through one argument and leaves the others harmless: first the set-up,
    // then the net's path, then the net's file name. In the fifth case the first ".." only leaves
    // MAPS, and the second one leaves the data root.
    const struct
    {
        std::string sSetup;
        std::string sNetFile;
        std::string sNetPath;
    } aCases[] = {
        {sAbsolute + "/MAPS/Demo.cfg", "Demo.KTF", "MAPS\\"},
        {sClimbing + "\\MAPS\\Demo.cfg", "Demo.KTF", "MAPS\\"},
        {"MAPS\\Demo.cfg", "Demo.KTF", sAbsolute + "/MAPS/"},
        {"MAPS\\Demo.cfg", "Demo.KTF", sClimbing + "/MAPS/"},
        {"MAPS\\Demo.cfg", "../" + sClimbing + "/MAPS/Demo.KTF", "MAPS\\"},
        {"MAPS\\Demo.cfg", sAbsolute + "/MAPS/Demo.KTF", ""},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.sSetup + " " + c.sNetFile + " " + c.sNetPath);
        m_presentation.m_aCores.clear();
        m_facade.RunBattleMap(c.sSetup.c_str(), c.sNetFile.c_str(), c.sNetPath.c_str());
        EXPECT_TRUE(m_presentation.m_aCores.empty());
        // A refused start leaves the core in the quit state, which is why the next frame reports
        // the end.
        EXPECT_EQ(gpCore->GetGameState(), CCore::GS_QUIT);
        EXPECT_FALSE(m_facade.RunOneFrame());
    }
    // The same files inside the data root start the battle.
    m_presentation.m_aCores.clear();
    m_facade.RunBattleMap("MAPS\\Demo.cfg", "Demo.KTF", "MAPS\\");
    EXPECT_EQ(m_presentation.m_aCores, std::vector<std::string>{"Battle"});
    // The fixture's folder does not contain this one, so the test has to remove it itself.
    fs::remove_all(outside);
}

TEST_F(DirectBattleTest, ASetupThatFailsToLoadStartsNothingAndKeepsThePreviousOne)
{
    // The main menu is never initialized here, so the direct start has to build the heroes itself.
    ASSERT_TRUE(Construct());
    m_facade.RunBattleMap("MAPS\\Demo.cfg", "Demo.KTF", "MAPS\\");
    ASSERT_NE(m_facade.GetDirectBattleSetup(), nullptr);
    // The number of players serves as the mark by which the kept set-up is recognized later.
    const int nPlayers = m_facade.GetDirectBattleSetup()->m_aPlayers.GetCount();
    EXPECT_GT(nPlayers, 0);
    EXPECT_EQ(m_presentation.m_aCores, std::vector<std::string>{"Battle"});
    EXPECT_EQ(gpGameShell->GetHeroCount(), CGameShell::HERO_COUNT);
    EXPECT_TRUE(m_facade.RunOneFrame());
    EXPECT_TRUE(m_facade.RunLastFrame());

    // The file can be opened but its player count is not a number, so the failure comes from the
    // reading and not from a missing file.
    WriteTextFile("MAPS/Broken.cfg", "PlayerNum=abc\n");
    for (const char* pszSetup : {"MAPS\\Missing.cfg", "MAPS\\Broken.cfg"})
    {
        m_presentation.m_aCores.clear();
        m_facade.RunBattleMap(pszSetup, "Demo.KTF", "MAPS\\");
        EXPECT_TRUE(m_presentation.m_aCores.empty()) << pszSetup;
        // A set-up that cannot be loaded must not touch the one in use, although the battle itself
        // is over.
        EXPECT_EQ(m_facade.GetDirectBattleSetup()->m_aPlayers.GetCount(), nPlayers) << pszSetup;
        EXPECT_EQ(gpCore->GetGameState(), CCore::GS_QUIT);
        EXPECT_FALSE(m_facade.RunOneFrame());
        EXPECT_FALSE(m_facade.IsCoreEngaged());
    }
    // The heroes were built once.
    EXPECT_EQ(gpGameShell->GetHeroCount(), CGameShell::HERO_COUNT);

    // An empty set-up name plays the previous set-up again.
    m_presentation.m_aCores.clear();
    // This depends on the two failures above having left the first set-up in place.
    m_facade.RunBattleMap("", "Demo.KTF", "MAPS\\");
    EXPECT_EQ(m_presentation.m_aCores, std::vector<std::string>{"Battle"});
    EXPECT_EQ(m_facade.GetDirectBattleSetup()->m_aPlayers.GetCount(), nPlayers);

    // A set-up the level cannot take (one player) starts no battle either.
    std::ifstream demo("MAPS/Demo.cfg");
    // The extra parentheses around the first iterator are needed; without them the line would
    // declare a function.
    std::string sSetup((std::istreambuf_iterator<char>(demo)), std::istreambuf_iterator<char>());
    // The text replaced is 11 characters long. The demo set-up has to contain it, since replace
    // throws when find reports no match.
    sSetup.replace(sSetup.find("PlayerNum=2"), 11, "PlayerNum=1");
    WriteTextFile("MAPS/OnePlayer.cfg", sSetup);
    m_facade.RunBattleMap("MAPS\\OnePlayer.cfg", "Demo.KTF", "MAPS\\");
    // Unlike the broken files, this set-up loads and takes the place of the previous one. It is
    // the level that turns it down afterwards, so the count is now 1.
    ASSERT_EQ(m_facade.GetDirectBattleSetup()->m_aPlayers.GetCount(), 1);
    EXPECT_EQ(gpCore->GetGameState(), CCore::GS_QUIT);
    EXPECT_FALSE(m_facade.RunOneFrame());
    // The last frame still succeeds, so a host can close a battle that never started in the usual
    // way.
    EXPECT_TRUE(m_facade.RunLastFrame());
}

TEST_F(GameShellTest, TheLoadingScreensAreTheMissionsPicturesWithItsTexts)
{
    ASSERT_NE(gpMissionManager, nullptr);
    gpMissionManager->SetMissionIndex(14);
    // Winning moves the picture on by one: mission index 14 shows the screen numbered 15.
    gpMissionManager->SetBattleWon(true);
    m_presentation.m_aLoadingScreens.clear();
    Build(GSM_MANAGEMENT);
    ASSERT_FALSE(m_presentation.m_aLoadingScreens.empty());
    // After the last mission's won battle the management screen shows what follows it.
    EXPECT_EQ(m_presentation.m_aLoadingScreens.front(), ".\\UI\\LoadingScreens\\Management_LoadingScreen_Mission15.dds");
    // Two texts are expected, each with its position in front, and the string with the higher
    // number comes first.
    const std::vector<std::string> aTexts = {std::string("1: ") + LoadDllString(2430).GetString(),
                                             std::string("2: ") + LoadDllString(2429).GetString()};
    EXPECT_EQ(m_presentation.m_aLoadingScreenTexts, aTexts);

    // The number in the picture's name is not simply the mission's index: index 102 shows the
    // battle picture of Mission7.
    gpMissionManager->SetMissionIndex(102);
    gpMissionManager->SetBattleWon(false);
    // The list is emptied so that its first entry belongs to the battle and not to the management
    // screen before it.
    m_presentation.m_aLoadingScreens.clear();
    Build(GSM_BATTLE, 0);
    ASSERT_FALSE(m_presentation.m_aLoadingScreens.empty());
    EXPECT_EQ(m_presentation.m_aLoadingScreens.front(), ".\\UI\\LoadingScreens\\Battle_LoadingScreen_Mission7.dds");
}
