// The core's console commands through the console: their usage and failure texts, the orders
// and settings they make, the save names they refuse, and the options file.

#include "tests/support/BattleFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NetFixtures.h"

#include "engine/ui/Console.h"
#include "system/ai/battleai/Level0AI.h"
#include "system/campaign/MissionManager.h"
#include "system/core/Console.h"
#include "system/core/commands/CommandLogFilter.h"
#include "system/forces/units/Unit.h"
#include "system/foundation/Logger.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace
{
// Fixture that puts a console with the core's commands on top of a battle. Tests type lines as a
// player would and check the shown text, the return value and what changed in the core.
class ConsoleCommands : public CBattleFixture
{
protected:
    void SetUp() override
    {
        CBattleFixture::SetUp();
        gpConsole = &m_console;
        RegisterConsoleHandlers(m_console);
        // A net of 20 by 20 cells with a size of 10. The point 55, 67 used by the MoveForm tests
        // lies on it, and -50 does not.
        MakeRegularNet(m_net, 20, 20, 10.0f);
        Core().SetBattleNet(&m_net);
        Core().SetLocalPlayerIndex(0);
    }

    // The core and the global pointer let go of the net and the console first, because both are
    // members that are destroyed after this.
    void TearDown() override
    {
        Core().SetBattleNet(nullptr);
        gpConsole = nullptr;
        CBattleFixture::TearDown();
    }

    // Runs a line with output on; the lines it made the console show.
    std::vector<std::string> Run(const char* pszLine)
    {
        // The console keeps its lines from earlier runs, so the old count marks where the new ones
        // begin.
        const size_t nBefore = m_console.GetShownLines().size();
        m_console.RunLine(pszLine, true);
        return std::vector<std::string>(m_console.GetShownLines().begin() + static_cast<long>(nBefore),
                                        m_console.GetShownLines().end());
    }

    // A failing command shows its own message and then the console's general failure line, and
    // both are compared.
    static std::vector<std::string> Failed(const char* pszText)
    {
        return {pszText, C_Console::FAILED_TEXT};
    }

    C_Console m_console;
    C_Halo m_net;
};

TEST_F(ConsoleCommands, SeventeenCommandsInTheirOrder)
{
    const char* const names[] = {"IsAdventureCameraMode", "SetAdventureCameraMode", "SwapPlayer", "GivePoints",
                                 "SaveGame", "LoadGame", "MoveForm", "SetXP", "SetTimeMultiply", "SetMipMap",
                                 "ForceAI", "WinGame", "SendCamera", "GiveGold", "GiveFaith", "GiveInfluence",
                                 "KillAll"};
    // Asserted because the loop below reads commands by index up to 17.
    ASSERT_EQ(m_console.GetCommandCount(), 17);
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(m_console.GetCommand(i).sName, CString(names[i]));
    RegisterConsoleHandlers(m_console); // a second registration changes nothing
    EXPECT_EQ(m_console.GetCommandCount(), 17);
}

TEST_F(ConsoleCommands, TextsOfSettingsAndUsage)
{
    // An empty list means that the line shows nothing, not even the failure text. Nearly all cases
    // are refused, so they leave nothing behind for the next one. Where a line is wrong in its
    // number of arguments the usage text appears, and where a value is out of range its own
    // message does.
    const struct
    {
        const char* pszLine;
        std::vector<std::string> shown;
    } cases[] = {
        {"SetTimeMultiply 0.5", Failed("Ervenytelen szorzo!")},
        {"SetTimeMultiply", {}}, // a command that takes arguments needs a blank after its name
        {"SetTimeMultiply 1 2", Failed("Hasznalat: SetTimeMultiply <szorzo>")},
        {"ForceAI retreat", Failed("Csak Level0AI-t lehet force-olni")},
        {"ForceAI", {}},
        {"GivePoints 0 1", Failed("Hasznalat: GivePoints <player> <form> <hp|moral|mana> <points>")},
        {"GivePoints 5 0 hp 10", Failed("Ervenytelen jatekossorszam!")},
        {"GivePoints 0 7 hp 10", Failed("Ervenytelen csapatsorszam!")},
        {"GivePoints 0 1 mana 10", Failed("Ennek a csapatnak nincs is hose!")},
        {"GivePoints 0 1 gold 10", Failed("Hasznalat: GivePoints <player> <form> <hp|moral|mana> <points>")},
        {"SetAdventureCameraMode 1 2", Failed("Hasznalat: SetAdventureCameraMode <0|1>")},
        {"isadventurecameramode x", Failed("Hasznalat: IsAdventureCameraMode")},
        {"IsAdventureCameraMode", {"no", C_Console::SUCCEEDED_TEXT}},
        {"WinGame 9", Failed("Ervenytelen jatekossorszam!")},
        {"KillAll", Failed("Hasznalat: KillAll <player>")},
        {"SetXP gpC_Nobody 100", Failed("Nem sikerult felismerni a hos nevet.")},
        {"GiveGold 100", Failed("Management fazisban probald!")},
        {"GiveInfluence Lotharingia 3", Failed("Management fazisban probald!")},
        {"MoveForm 0 1 -50 10", Failed("Ervenytelen pozicio!")},
        {"MoveForm 3 1 50 10", Failed("Ervenytelen jatekosazonosito!")},
        {"MoveForm 0 9 50 10", Failed("Ervenytelen formazonosito!")},
        {"MoveForm 0 1 50", Failed("Hasznalat: MoveForm playernum formnum x y <dirx diry>")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Run(c.pszLine), c.shown) << c.pszLine;
    // The accepted counterpart of the first case: 0.5 is refused as a multiplier, while 2 is taken
    // and reaches the core.
    EXPECT_TRUE(m_console.RunLine("SetTimeMultiply 2", true));
    EXPECT_EQ(Core().GetTimeMultiplier(), 2.0f);
}

TEST_F(ConsoleCommands, ForceAIOrdersTheFirstComputerPlayersAI)
{
    // With this AI in place "ForceAI retreat" gets as far as its own usage text. Without one, the
    // same line is refused because only a CLevel0AI can be forced.
    auto* pAI = new CLevel0AI();
    Player(1)->SetAI(pAI);
    // Order names are accepted in any letter case, but the usage text shows them in their fixed
    // spelling. The shutdown comes last, as the state text is read after the loop.
    const struct
    {
        const char* pszLine;
        std::vector<std::string> shown;
    } cases[] = {
        {"ForceAI retreat", Failed("Hasznalat: ForceAI Retreat <SeregID> ")},
        {"ForceAI NeedSupport 1", Failed("Hasznalat: ForceAI NeedSupport <SeregID> <SupportStrength> ")},
        {"ForceAI attackvl 1", Failed("Hasznalat: ForceAI AttackVL <SeregID> <VLIndex> ")},
        {"ForceAI AttackTP 1 2", Failed("Hasznalat: ForceAI AttackTP <SeregID> <XCoord> <YCoord> ")},
        {"ForceAI AttackTP 1 -500 2", Failed("Nem sikerult tereppontot talalni")},
        {"ForceAI BeBrave", Failed("Hasznalat: ForceAI BeBrave <SeregID> ")},
        {"ForceAI Dance", Failed("Hasznalat: ForceAI <AIShutdown|TrapEnable|TrapDisable|SpellsEnable|SpellsDisable|"
                                 "Retreat|NeedSupport|AttackVL|AttackTP|BeBrave> <...> <...> ")},
        {"ForceAI retreat 4", {C_Console::FAILED_TEXT}}, // an army the AI does not know
        {"ForceAI TrapDisable", {C_Console::SUCCEEDED_TEXT}},
        {"ForceAI AIShutdown", {C_Console::SUCCEEDED_TEXT}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Run(c.pszLine), c.shown) << c.pszLine;
    // TrapDisable and AIShutdown must have reached the AI itself, beyond the success line on the
    // console.
    EXPECT_FALSE(pAI->AreTrapsEnabled());
    EXPECT_EQ(pAI->GetStateInfo(0), CString("AI WAS SHUT DOWN"));
}

TEST_F(ConsoleCommands, MoveFormQueuesAFormMove)
{
    const struct
    {
        const char* pszLine;
        VECTOR vDirection;
    } cases[] = {{"MoveForm 0 1 55 67", VECTOR()}, {"MoveForm 0 1 55 67 1 0", VECTOR(1.0f, 0.0f, 0.0f)}};
    for (const auto& c : cases)
    {
        // Emptied for each case, so the single entry expected next can only come from this line.
        Core().GetCommandQueue().Clear();
        ASSERT_TRUE(m_console.RunLine(c.pszLine, true)) << c.pszLine;
        ASSERT_EQ(Core().GetCommandQueue().GetCount(), 1);
        ULONG nFrame = 0;
        CCommandItem item;
        // The queue is keyed by frame. MinKey gives the earliest one, which must be the current
        // frame, and the same key is then used to take the command out.
        ASSERT_TRUE(Core().GetCommandQueue().MinKey(nFrame));
        EXPECT_EQ(nFrame, Core().GetFrameCounter());
        ASSERT_TRUE(Core().GetCommandQueue().PopByKey(nFrame, item));
        EXPECT_EQ(item.cmdType, CT_FORMMOVE);
        EXPECT_EQ(item.pPlayer, Player(0));
        EXPECT_EQ(item.pSourceForm, Form(0, 1));
        ASSERT_EQ(item.aTargetPlaces.GetCount(), 1);
        // The order holds the cell that contains the point, not the typed coordinates.
        EXPECT_EQ(item.aTargetPlaces[0], m_net.GetCellAt(55.0f, 67.0f));
        // Without the last two numbers the direction is the zero vector; with 1 0 it points along
        // x.
        EXPECT_EQ(item.vDirection, c.vDirection);
    }
}

// The log names the order's source by its path in the repository, not the build machine's.
TEST_F(ConsoleCommands, AQueuedOrderNamesItsSourceWithoutTheMachinesPath)
{
    // The threshold is global and is put back below. The result of the command is kept in bQueued
    // and asserted only after everything is restored, so a failure cannot leave later tests with
    // changed logging.
    const unsigned char nThreshold = CLogger::GetThreshold(LOG_COMMAND);
    CLogger::SetThreshold(LOG_COMMAND, 1);
    CLogger* pCoreLogger = Core().GetLogger();
    // The core borrows the shell's logger, so that the entry ends up in the system log that is
    // read below.
    Core().SetLogger(Shell().GetLogger());
    CommandLogFilter::GetInstance().SetLogAll(true);
    const bool bQueued = m_console.RunLine("MoveForm 0 1 55 67", true);
    CommandLogFilter::GetInstance().Clear();
    Core().SetLogger(pCoreLogger);
    CLogger::SetThreshold(LOG_COMMAND, nThreshold);
    // The log is read back from its file, so pending lines have to be written out first.
    Shell().GetLogger()->Flush();
    ASSERT_TRUE(bQueued);
    const std::string sLog = ReadSystemLog();
    EXPECT_NE(sLog.find("ADD Command (filename:src/system/core/ConsoleCommands.cpp line:"), std::string::npos) << sLog;
    // A path from the root or one that climbs out of the build folder would betray where the
    // program was built.
    for (const char* pszMachinePath : {"filename:/", "filename:../"})
        EXPECT_EQ(sLog.find(pszMachinePath), std::string::npos) << pszMachinePath;
}

TEST_F(ConsoleCommands, SwapPlayerWalksThePlayersAndNeedsSome)
{
    // The local player goes from 0 to 1 and, with two players, wraps to 0 on the next call.
    EXPECT_TRUE(m_console.RunLine("SwapPlayer", true));
    EXPECT_EQ(Core().GetLocalPlayerIndex(), 1);
    EXPECT_TRUE(m_console.RunLine("swapplayer ", true)); // another letter case needs the blank
    EXPECT_EQ(Core().GetLocalPlayerIndex(), 0);
    // Without the trailing blank only the exact spelling is found, so this lower-case form fails.
    EXPECT_FALSE(m_console.RunLine("swapplayer", true));
    // With no players left the command must fail and leave the index as it is.
    Core().UnloadPlayerData();
    EXPECT_EQ(Run("SwapPlayer"), std::vector<std::string>{C_Console::FAILED_TEXT});
    EXPECT_EQ(Core().GetLocalPlayerIndex(), 0);
}

TEST_F(ConsoleCommands, PointsWinsAndWipeOuts)
{
    auto addUnit = [&](CForm* pForm) {
        auto* pUnit = new CUnit();
        pUnit->m_Properties.m_nHitPoints = 100;
        pForm->AddUnit(pUnit);
        return pUnit;
    };
    // Index 2 is the third form, the same number the GivePoints line below uses.
    CUnit* pA = addUnit(Form(0, 3 - 1));
    CUnit* pB = addUnit(Form(0, 3 - 1));
    // Wounds the second unit from 100 to 70, so the two start from different values.
    pB->Sebez(30, SEBZES_MELEE, nullptr, false);
    EXPECT_TRUE(m_console.RunLine("GivePoints 0 2 HP 50", true));
    // Each unit of the form gets the full 50: 100 becomes 150 and 70 becomes 120. The gain is
    // neither shared out nor capped at the starting 100.
    EXPECT_EQ(pA->GetHitPoints(), 150);
    EXPECT_EQ(pB->GetHitPoints(), 120);

    EXPECT_TRUE(m_console.RunLine("WinGame 1", true));
    EXPECT_TRUE(Player(1)->HasWon());

    // The unit is added to the other player, so KillAll 1 has to kill it and spare pA of player 0.
    CUnit* pC = addUnit(Form(1, 0));
    EXPECT_TRUE(m_console.RunLine("KillAll 1", true));
    EXPECT_FALSE(pC->IsAlive());
    EXPECT_TRUE(pA->IsAlive());
}

TEST_F(ConsoleCommands, CampaignCommandsInTheCampaign)
{
    CMissionManager campaign;
    // The campaign lives on the stack, so the global pointer is cleared at the end of the test
    // before it goes away.
    gpMissionManager = &campaign;
    EXPECT_TRUE(m_console.RunLine("GiveGold 100", true));
    // 100 less 250 would be -150; gold stops at 0.
    EXPECT_TRUE(m_console.RunLine("GiveGold -250", true));
    EXPECT_EQ(campaign.GetGold(), 0);
    EXPECT_TRUE(m_console.RunLine("GiveInfluence Lotharingia 3", true));
    EXPECT_EQ(campaign.GetFraction(2)->GetInfluence(), 3);
    // Faith stays within 0 and 10; a battle screen is left alone, the management screen refreshed.
    EXPECT_TRUE(m_console.RunLine("GiveFaith 4", true));
    EXPECT_EQ(campaign.GetFaith(), 4);
    // 4 and 9 make 13, which is cut to the limit of 10.
    EXPECT_TRUE(m_console.RunLine("GiveFaith 9", true));
    EXPECT_EQ(campaign.GetFaith(), CMissionManager::MAX_FAITH);
    EXPECT_EQ(Run("GiveFaith"), Failed("Hasznalat: GiveFaith <mennyiseg>"));
    // The commands so far ran with the battle screen, and none of them asked for a refresh.
    EXPECT_EQ(m_screen.m_nManagementRefreshes, 0);
    m_screen.m_nCoreType = ICoreFrameServices::CORE_TYPE_MANAGEMENT;
    for (const char* pszLine : {"GiveGold 5", "GiveFaith -3", "GiveInfluence norman 1"})
        EXPECT_TRUE(m_console.RunLine(pszLine, true)) << pszLine;
    // One refresh for each of the three lines.
    EXPECT_EQ(m_screen.m_nManagementRefreshes, 3);
    EXPECT_EQ(campaign.GetFaith(), CMissionManager::MAX_FAITH - 3);
    // An unknown name changes nothing and is answered with the spellings that are accepted.
    EXPECT_EQ(Run("GiveInfluence Atlantis 3"),
              Failed("frakcionev nem jott ossze, probald ezeket: french, france, francia, csigazabalo, norman, "
                     "normann, lorraine, lotharingia, provance"));
    gpMissionManager = nullptr;
}

TEST_F(ConsoleCommands, SaveAndLoadGame)
{
    EXPECT_EQ(Run("SaveGame First"), (std::vector<std::string>{"A jatekallas lementese sikerult: First.",
                                                                 C_Console::SUCCEEDED_TEXT}));
    // The save goes into the Save folder under exactly the name typed, with no extension added.
    std::ifstream saved("Save/First", std::ios::binary);
    EXPECT_TRUE(saved.good());
    EXPECT_EQ(Run("LoadGame First"), (std::vector<std::string>{"A jatekallas betoltese sikerult: First.",
                                                                 C_Console::SUCCEEDED_TEXT}));
    EXPECT_EQ(Core().GetGameState(), CCore::GS_RUNNING);

    // Names that leave the save folder are refused and write nothing.
    for (const char* pszLine : {"SaveGame ../../outside", "SaveGame /tmp/outside", "SaveGame ..\\..\\outside"})
        EXPECT_EQ(Run(pszLine), Failed("A jatekallas lementese nem sikerult!")) << pszLine;
    // These names are turned down before the running battle is touched, so the state checked next
    // is still running. A permitted name whose file is missing behaves differently and ends the
    // battle further down.
    for (const char* pszLine : {"LoadGame ../../outside", "LoadGame /etc/passwd"})
        EXPECT_EQ(Run(pszLine), Failed("A jatekallas betoltese nem sikerult! Bovebben ld. system.log!")) << pszLine;
    EXPECT_EQ(Core().GetGameState(), CCore::GS_RUNNING);

    // A second argument asks for the map as well; a map that cannot be written fails the save.
    EXPECT_EQ(Run("SaveGame Second Second.ktf"), Failed("A jatekallas lementese nem sikerult!"));

    // A load that fails ends the battle.
    EXPECT_EQ(Run("LoadGame Missing"), Failed("A jatekallas betoltese nem sikerult! Bovebben ld. system.log!"));
    EXPECT_EQ(Core().GetGameState(), CCore::GS_QUIT);

    // First was saved above and does exist, so the refusal comes from the phase and not from the
    // file.
    m_screen.m_nCoreType = ICoreFrameServices::CORE_TYPE_DEPLOY;
    EXPECT_EQ(Run("SaveGame First"), Failed("Csak csata fazisban lehet jatekallast menteni!"));
    EXPECT_EQ(Run("LoadGame First"), Failed("Csak csata fazisban lehet jatekallast tolteni!"));
}

TEST_F(ConsoleCommands, OptionsFileRunsEachCommandLineOnce)
{
    {
        // The inner block closes the file before the core reads it. Binary mode keeps the line
        // ends as written: a comment, an empty line, one line ending in CR LF and one in LF.
        std::ofstream file("options.cfg", std::ios::binary);
        file << "# speed\n\nSetTimeMultiply 3\r\nWinGame 1\n";
    }
    Core().LoadOptions("options.cfg");
    // The multiplier is read as 3 although its line ends in a carriage return.
    EXPECT_EQ(Core().GetTimeMultiplier(), 3.0f);
    EXPECT_TRUE(Player(1)->HasWon());
    EXPECT_TRUE(m_console.GetShownLines().empty()); // run without output
    // A missing options file is no error; the call only has to return.
    Core().LoadOptions("missing.cfg");
}

TEST_F(ConsoleCommands, RollingDemoHasNoCommands)
{
    class CDemoScreen : public CRecordingScreen
    {
    public:
        // Launch mode 1 is the one in which Init registers no commands.
        int GetLaunchMode() const override { return 1; }
    } demo;
    C_Console console;
    // Init registers on the global console, so a fresh one is put there; the fixture's console
    // already has its 17 commands.
    gpConsole = &console;
    gpCoreFrameServices = &demo;
    Core().Init(nullptr);
    EXPECT_EQ(console.GetCommandCount(), 0);
    // The same Init with the ordinary screen registers all of them, so the launch mode alone made
    // the difference. It also takes the global pointer off demo before that object ends.
    gpCoreFrameServices = &m_screen;
    Core().Init(nullptr);
    EXPECT_EQ(console.GetCommandCount(), 17);
    // The local console is about to be destroyed, so the global pointer goes back to the fixture's
    // own.
    gpConsole = &m_console;
}
} // namespace
