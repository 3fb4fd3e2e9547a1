// The campaign on real battles, stepped through the game shell: a new campaign and its first
// management, mission 00's battle started from management with the campaign's forms in its
// slots and played to its verdict with the human side's orders through the command queue, the
// way back through management and the turn, a save and a load, and mission 01's battle. A
// restart from the battle-crossing save, of a campaign battle or a scenario, plays the battle
// with the state hashes of its first start and writes no save, leaves a win of the battle it
// left behind, or shows its failure box without a save; a save that does not load leaves the
// campaign.

#include "tests/scripting/MissionTestSupport.h"
#include "tests/support/CampaignState.h"

#include "engine/scene/HeadlessCampaignPresentation.h"
#include "system/campaign/Relic.h"
#include "system/forces/players/Player.h"
#include "system/foundation/options/UserOptions.h"
#include "system/gamedata/FormData.h"
#include "system/gamedata/MissionDesc.h"
#include "system/gamedata/UnitTexts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int MAIN_HERO_TYPE = 24;
constexpr int FRAME_MS = CScriptBattle::FRAME_MS;
constexpr DWORD END_MS = 300000;
constexpr int HASHED_FRAMES = 200;
constexpr int SAMPLED_FRAME_STEP = 25;
// The level of the campaign and of the options alike, as the game's start applies the option
// before a campaign begins: a load in the first mission applies the option again.
constexpr int MACHINE_LEVEL = 3;
const VECTOR PASS(-4000.0f, 2000.0f, 0.0f);
const VECTOR VILLAGE(2000.0f, -1000.0f, 0.0f);

std::vector<BYTE> Store(CMissionManager& manager)
{
    CSLMemBuffer buffer(true, true);
    manager.Serialize(buffer);
    buffer.Flush();
    return std::vector<BYTE>(buffer.GetData(), buffer.GetData() + buffer.GetLength());
}

std::vector<char> FileBytes(const char* pszPath)
{
    std::ifstream in(pszPath, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void KillAllOf(CScriptBattle& battle, int nPlayer)
{
    CPlayer* pPlayer = battle.Player(nPlayer);
    for (int i = 0; i < pPlayer->GetFormCount(); ++i)
        KillForm(pPlayer->GetForm(i));
}

// The human's part of mission 00 on the game clock, its forms by slot: the first slot's knights
// stand before the hidden form, the archers of the second march, the third takes the pass once
// the test has cut down the forms before it, and after the recapturers the knights take the
// village. The computer's AI is stopped, as in the mission's own test.
struct SAction
{
    DWORD nAt;
    std::function<void(CScriptBattle&)> act;
};
CForm* Slot(CScriptBattle& battle, int nSlot)
{
    return battle.Player(0)->GetForm(nSlot);
}
const SAction WON_RUN[] = {
    {2000, [](CScriptBattle& b) { SendForm(b, Slot(b, 1), VECTOR(0.0f, -5500.0f, 0.0f), true); }},
    {2000, [](CScriptBattle& b) { SendForm(b, Slot(b, 0), VECTOR(-3000.0f, -4800.0f, 0.0f)); }},
    {32000, [](CScriptBattle& b) { KillForm(b.Form(1, "Gazlo csapat")); }},
    {32000, [](CScriptBattle& b) { KillForm(b.Form(1, "Rejtozo csapat")); }},
    {32000, [](CScriptBattle& b) { KillForm(b.Form(1, "Hago csapat")); }},
    {32000, [](CScriptBattle& b) { SendForm(b, Slot(b, 2), PASS); }},
    {225000, [](CScriptBattle& b) { KillAllOf(b, 1); }},
    {225000, [](CScriptBattle& b) { SendForm(b, Slot(b, 0), VILLAGE); }},
};

// What one run of the loop leaves: hashes along the way and the campaign at its points.
struct SLoopRecord
{
    std::vector<std::uint64_t> aHashes;
    std::vector<BYTE> campaignAfterTurn;
    std::vector<BYTE> campaignAtEnd;
    // Mission 01's battle: its start and each of its first frames.
    std::vector<std::uint64_t> aMissionOneFrames;
};

class CampaignLoop : public testing::Test
{
protected:
    void SetUp() override
    {
        m_pBattle = std::make_unique<CScriptBattle>();
        m_pBattle->Screen().UseMapFile();
        for (int i = 0; i < CRelic::COUNT; ++i)
            GetGlobalRelic(i).RestoreHero(nullptr);
        gpMissionManager = new CMissionManager(0);
        m_nMachineLevelOption = CUserOptions::GetInstance()->GetMachineLevel();
        CUserOptions::GetInstance()->SetMachineLevel(MACHINE_LEVEL);
        Manager().ApplyMachineLevel();
        gpGameShell->SetFrameTime(FRAME_MS);
        gDeployPhase = false;
        HeadlessCampaignPresentation().Reset();
        ASSERT_TRUE(CopyMissionBattleFiles(0));
        ASSERT_TRUE(CopyMissionBattleFiles(1));
    }
    void TearDown() override
    {
        HeadlessCampaignPresentation().Reset();
        for (int i = 0; i < CRelic::COUNT; ++i)
            GetGlobalRelic(i).RestoreHero(nullptr);
        gpCore->ResetAfterBattle(false);
        delete gpMissionManager;
        gpMissionManager = nullptr;
        m_pBattle.reset();
        gDeployPhase = true;
        gCoreRunning = false;
        CUserOptions::GetInstance()->SetMachineLevel(m_nMachineLevelOption);
    }

    static CMissionManager& Manager() { return *gpMissionManager; }

    // Management through the shell's mode 7: the named save loaded, else the turn.
    static void EnterManagement(const char* pszSave = nullptr)
    {
        gpGameShell->SetMode(GSM_MANAGEMENT, 0, pszSave ? new CString(pszSave) : nullptr);
        StepUntilSwitched();
    }

    // The shell steps until it has built the screen of its mode: a running screen ends first.
    static void StepUntilSwitched()
    {
        if (gCoreRunning)
        {
            gpCore->SetGameState(CCore::GS_QUIT);
            gpGameShell->Step();
        }
        gpGameShell->Step();
    }

    // The current mission's battle from management; false when it did not start.
    bool StartMissionBattle(bool bResumeFromRestart = false)
    {
        if (!bResumeFromRestart && !Manager().StartCampaignBattle(false))
            return false;
        StepUntilSwitched();
        return gCoreRunning && gpCore->GetPlayerCount() > 0 && gpCore->IsMapLoaded();
    }

    // The battle's end as the player leaves it: the core quits, the shell ends the battle and
    // builds management.
    static void LeaveBattleForManagement()
    {
        gpCore->SetGameState(CCore::GS_QUIT);
        gpGameShell->SetMode(GSM_MANAGEMENT, 0, nullptr);
        StepUntilSwitched();
    }

    void PlayWonRun(DWORD nFrom, DWORD nTo)
    {
        for (const SAction& action : WON_RUN)
            if (action.nAt > nFrom && action.nAt <= nTo)
            {
                m_pBattle->RunUntil(action.nAt);
                action.act(*m_pBattle);
            }
        m_pBattle->RunUntil(nTo);
    }

    std::uint64_t HashAfterFrames(int nFrames)
    {
        m_pBattle->RunFrames(nFrames);
        return m_pBattle->Hash();
    }

    // The state hash of the battle's start and after each of the frames.
    std::vector<std::uint64_t> FrameHashes(int nFrames)
    {
        std::vector<std::uint64_t> aHashes{m_pBattle->Hash()};
        for (int i = 0; i < nFrames; ++i)
            aHashes.push_back(HashAfterFrames(1));
        return aHashes;
    }

    // The won run from the battle's start to its verdict, with the state hash of the start, of
    // each of the first frames and of every few frames after them.
    std::vector<std::uint64_t> PlayWonRunHashed()
    {
        StopTheComputersAIs(*m_pBattle);
        std::vector<std::uint64_t> aHashes{m_pBattle->Hash()};
        size_t nNext = 0;
        for (int nFrame = 1; m_pBattle->GameTime() < END_MS && m_pBattle->Core().GetGameState() == CCore::GS_RUNNING;
             ++nFrame)
        {
            for (; nNext < std::size(WON_RUN) && WON_RUN[nNext].nAt <= m_pBattle->GameTime(); ++nNext)
                WON_RUN[nNext].act(*m_pBattle);
            m_pBattle->RunFrames(1);
            if (nFrame <= HASHED_FRAMES || nFrame % SAMPLED_FRAME_STEP == 0)
                aHashes.push_back(m_pBattle->Hash());
        }
        aHashes.push_back(m_pBattle->Hash());
        return aHashes;
    }

    // The autosave of the mission goes, so that a restart that wrote one would show.
    static void RemoveAutosave(const char* pszBase)
    {
        for (const char* pszExtension : {".sav", ".inf"})
            std::filesystem::remove(std::string(pszBase) + pszExtension);
    }

    // The soldiers alive in the battle form made from each campaign form.
    std::map<int, int> BattleSurvivors() const
    {
        std::map<int, int> mapAlive;
        for (const auto& [nCampaign, nBattle] : Manager().GetBattleForms())
        {
            const CForm* pForm = m_pBattle->Player(0)->GetForm(nBattle);
            int nAlive = 0;
            for (int i = 0; pForm && i < pForm->GetUnitCount(); ++i)
                if (pForm->GetUnit(i) != pForm->GetHero() && pForm->GetUnit(i)->IsAlive())
                    ++nAlive;
            mapAlive[nCampaign] = nAlive;
        }
        return mapAlive;
    }

    // The whole loop; the expectations of the way along.
    SLoopRecord RunLoop()
    {
        SLoopRecord record;
        CMissionManager& m = Manager();
        EXPECT_TRUE(StartCampaignWithHero(m, MAIN_HERO_TYPE));
        EnterManagement();
        EXPECT_EQ(gpGameShell->GetMode(), GSM_MANAGEMENT);
        EXPECT_EQ(Manager().GetMissionIndex(), 0);
        TakeOnEveryOffer(Manager());

        if (!StartMissionBattle())
        {
            ADD_FAILURE() << "mission 00's battle did not start\n" << m_pBattle->Log();
            return record;
        }
        EXPECT_EQ(gpGameShell->GetMode(), GSM_BATTLE);
        // The six forms of the start row meet the mission's three slots: three stay home.
        EXPECT_EQ(Manager().GetBattleForms().size(), 3u);
        for (const auto& [nCampaign, nBattle] : Manager().GetBattleForms())
            EXPECT_EQ(CString(m_pBattle->Player(0)->GetForm(nBattle)->GetName()),
                      Manager().GetForm(nCampaign)->GetFormMapData().m_sName);
        record.aHashes.push_back(m_pBattle->Hash());
        StopTheComputersAIs(*m_pBattle);
        PlayWonRun(0, END_MS);
        record.aHashes.push_back(m_pBattle->Hash());
        EXPECT_NE(m_pBattle->Log().find("Mission objective accomplished, human has won"), std::string::npos);
        EXPECT_TRUE(m_pBattle->Player(0)->HasWon());

        // Some soldiers fell.
        const std::map<int, int> mapSurvivors = BattleSurvivors();
        std::map<const CFormData*, std::pair<int, int>> mapBefore; // soldiers, experience
        int nFallen = 0;
        for (const auto& [nCampaign, nAlive] : mapSurvivors)
        {
            const CFormData* pForm = Manager().GetForm(nCampaign);
            mapBefore[pForm] = {pForm->GetFormMapData().m_nUnitNumber, pForm->GetExperience()};
            nFallen += pForm->GetFormMapData().m_nUnitNumber - nAlive;
        }
        EXPECT_GT(nFallen, 0);

        LeaveBattleForManagement();
        EXPECT_EQ(gpGameShell->GetMode(), GSM_MANAGEMENT);
        EXPECT_EQ(Manager().GetMissionIndex(), 1);
        EXPECT_FALSE(Manager().IsBattleWon());
        // The first victory counts nobody dead; the forms that fought gained experience.
        int nGained = 0;
        for (const auto& [pForm, before] : mapBefore)
        {
            if (Manager().GetFormIndex(pForm) < 0)
            {
                ADD_FAILURE() << "a form that fought is gone";
                continue;
            }
            EXPECT_EQ(pForm->GetFormMapData().m_nUnitNumber, before.first);
            EXPECT_GE(pForm->GetExperience(), before.second);
            nGained += pForm->GetExperience() - before.second;
        }
        EXPECT_GT(nGained, 0);
        record.campaignAfterTurn = Store(Manager());

        // A save of the settled campaign loads back into a fresh state as it was stored.
        EXPECT_TRUE(Manager().SaveManagement("SaveGame\\Loop.sav"));
        EnterManagement("SaveGame\\Loop.sav");
        EXPECT_EQ(gpGameShell->GetMode(), GSM_MANAGEMENT);
        EXPECT_EQ(Store(Manager()), record.campaignAfterTurn);

        TakeOnEveryOffer(Manager());
        if (!StartMissionBattle())
        {
            ADD_FAILURE() << "mission 01's battle did not start";
            return record;
        }
        EXPECT_EQ(Manager().GetMissionIndex(), 1);
        EXPECT_FALSE(Manager().GetBattleForms().empty());
        for (const auto& [nCampaign, nBattle] : Manager().GetBattleForms())
            EXPECT_EQ(CString(m_pBattle->Player(0)->GetForm(nBattle)->GetName()),
                      Manager().GetForm(nCampaign)->GetFormMapData().m_sName);
        record.aMissionOneFrames = FrameHashes(HASHED_FRAMES);
        record.aHashes.push_back(record.aMissionOneFrames.back());
        record.campaignAtEnd = Store(Manager());
        return record;
    }

    std::unique_ptr<CScriptBattle> m_pBattle;
    int m_nMachineLevelOption = 0;
};

// The first frame at which two runs' hashes part, or -1; the shorter run parts where it ends.
int FirstPartingFrame(const std::vector<std::uint64_t>& aFirst, const std::vector<std::uint64_t>& aSecond)
{
    const size_t nCommon = std::min(aFirst.size(), aSecond.size());
    for (size_t i = 0; i < nCommon; ++i)
        if (aFirst[i] != aSecond[i])
            return static_cast<int>(i);
    return aFirst.size() == aSecond.size() ? -1 : static_cast<int>(nCommon);
}

} // namespace

TEST_F(CampaignLoop, ANewCampaignWinsMissionZeroSettlesItSavesLoadsAndStartsMissionOne)
{
    const SLoopRecord record = RunLoop();
    EXPECT_EQ(record.aHashes.size(), 3u);
}

TEST_F(CampaignLoop, TheSameSeedTwiceGivesTheSameHashesAndTheSameCampaign)
{
    const SLoopRecord first = RunLoop();
    TearDown();
    SetUp();
    const SLoopRecord second = RunLoop();
    ASSERT_EQ(first.aHashes.size(), 3u);
    EXPECT_EQ(second.aHashes, first.aHashes);
    EXPECT_EQ(second.campaignAfterTurn, first.campaignAfterTurn);
    EXPECT_EQ(second.campaignAtEnd, first.campaignAtEnd);
}

TEST_F(CampaignLoop, ARestartFromTheBattleCrossingSaveStartsTheBattleAgainAndWritesNoSave)
{
    ASSERT_TRUE(StartCampaignWithHero(Manager(), MAIN_HERO_TYPE));
    EnterManagement();
    TakeOnEveryOffer(Manager());
    ASSERT_TRUE(StartMissionBattle());
    const std::map<int, int> mapSlots = Manager().GetBattleForms();
    const std::vector<std::uint64_t> first = FrameHashes(2 * HASHED_FRAMES);
    const std::vector<char> crossing = FileBytes("SaveGame/Temp/Temp.sav");
    ASSERT_FALSE(crossing.empty());

    // From the running battle, as the battle menu restarts it; a restarted battle restarts alike.
    for (int nRestart = 1; nRestart <= 2; ++nRestart)
    {
        SCOPED_TRACE(nRestart);
        RemoveAutosave("SaveGame/Autosave_M00");
        ASSERT_TRUE(CMissionManager::RestartCampaignBattle());
        ASSERT_TRUE(StartMissionBattle(true));
        EXPECT_EQ(m_pBattle->GameTime(), static_cast<DWORD>(FRAME_MS));
        EXPECT_EQ(Manager().GetMissionIndex(), 0);
        EXPECT_EQ(Manager().GetBattleForms(), mapSlots);
        EXPECT_EQ(FirstPartingFrame(first, FrameHashes(2 * HASHED_FRAMES)), -1);
        EXPECT_EQ(FileBytes("SaveGame/Temp/Temp.sav"), crossing);
        EXPECT_FALSE(std::filesystem::exists("SaveGame/Autosave_M00.sav"));
        EXPECT_FALSE(std::filesystem::exists("SaveGame/Autosave_M00.inf"));
        EXPECT_TRUE(HeadlessCampaignPresentation().GetMessageBoxes().empty());
    }
}

TEST_F(CampaignLoop, ARestartedBattlePlaysAsItsFirstStartToTheVerdictAndSettlesIntoTheSameCampaign)
{
    ASSERT_TRUE(StartCampaignWithHero(Manager(), MAIN_HERO_TYPE));
    EnterManagement();
    TakeOnEveryOffer(Manager());
    ASSERT_TRUE(StartMissionBattle());
    const std::vector<std::uint64_t> first = PlayWonRunHashed();
    ASSERT_GT(first.size(), static_cast<size_t>(HASHED_FRAMES));
    EXPECT_TRUE(m_pBattle->Player(0)->HasWon());

    // From the won battle before it is left, then from the management that settled it.
    ASSERT_TRUE(CMissionManager::RestartCampaignBattle());
    ASSERT_TRUE(StartMissionBattle(true));
    EXPECT_EQ(FirstPartingFrame(first, PlayWonRunHashed()), -1);
    EXPECT_TRUE(m_pBattle->Player(0)->HasWon());
    LeaveBattleForManagement();
    ASSERT_EQ(Manager().GetMissionIndex(), 1);
    const std::vector<BYTE> settled = Store(Manager());
    RemoveAutosave("SaveGame/Autosave_M00");

    ASSERT_TRUE(CMissionManager::RestartCampaignBattle());
    ASSERT_TRUE(StartMissionBattle(true));
    EXPECT_EQ(Manager().GetMissionIndex(), 0);
    EXPECT_EQ(FirstPartingFrame(first, PlayWonRunHashed()), -1);
    EXPECT_TRUE(m_pBattle->Player(0)->HasWon());
    LeaveBattleForManagement();
    EXPECT_EQ(Manager().GetMissionIndex(), 1);
    EXPECT_EQ(Store(Manager()), settled);
    EXPECT_FALSE(std::filesystem::exists("SaveGame/Autosave_M00.sav"));
}

TEST_F(CampaignLoop, ARestartOfMissionOneAfterTheTurnAndALoadPlaysWithTheHashesOfItsFirstStart)
{
    const SLoopRecord record = RunLoop();
    ASSERT_EQ(record.aMissionOneFrames.size(), static_cast<size_t>(HASHED_FRAMES + 1));
    RemoveAutosave("SaveGame/Autosave_M01");

    ASSERT_TRUE(CMissionManager::RestartCampaignBattle());
    ASSERT_TRUE(StartMissionBattle(true));
    EXPECT_EQ(Manager().GetMissionIndex(), 1);
    EXPECT_EQ(FirstPartingFrame(record.aMissionOneFrames, FrameHashes(HASHED_FRAMES)), -1);
    EXPECT_EQ(Store(Manager()), record.campaignAtEnd);
    EXPECT_FALSE(std::filesystem::exists("SaveGame/Autosave_M01.sav"));
}

TEST_F(CampaignLoop, AWonBattleRestartedBeforeItIsLeftLeavesTheWinBehind)
{
    ASSERT_TRUE(StartCampaignWithHero(Manager(), MAIN_HERO_TYPE));
    EnterManagement();
    ASSERT_TRUE(StartMissionBattle());
    PlayWonRunHashed();
    ASSERT_TRUE(m_pBattle->Player(0)->HasWon());

    ASSERT_TRUE(CMissionManager::RestartCampaignBattle());
    ASSERT_TRUE(StartMissionBattle(true));
    EXPECT_FALSE(Manager().IsBattleWon());
    // The restarted battle, left before its verdict, is settled as not won: the same mission.
    m_pBattle->RunFrames(1);
    LeaveBattleForManagement();
    EXPECT_EQ(gpGameShell->GetMode(), GSM_MANAGEMENT);
    EXPECT_EQ(Manager().GetMissionIndex(), 0);
    EXPECT_FALSE(Manager().IsBattleWon());
}

TEST_F(CampaignLoop, AScenarioRestartStartsTheScenarioAgainWithTheHashesOfItsFirstStart)
{
    ASSERT_TRUE(CopyMissionBattleFiles(101));
    ASSERT_TRUE(StartCampaignWithHero(Manager(), MAIN_HERO_TYPE));
    EnterManagement();
    Manager().EnterScenario(1);
    ASSERT_TRUE(Manager().StartScenarioBattle(false));
    ASSERT_TRUE(StartMissionBattle(true));
    const std::vector<std::uint64_t> first = FrameHashes(2 * HASHED_FRAMES);
    const std::vector<char> crossing = FileBytes("SaveGame/Temp/Temp.sav");
    ASSERT_FALSE(crossing.empty());

    ASSERT_TRUE(CMissionManager::RestartScenarioBattle());
    ASSERT_TRUE(StartMissionBattle(true));
    EXPECT_EQ(Manager().GetMissionIndex(), 101);
    EXPECT_EQ(Manager().GetBattleKind(), 1);
    EXPECT_EQ(FirstPartingFrame(first, FrameHashes(2 * HASHED_FRAMES)), -1);
    EXPECT_EQ(FileBytes("SaveGame/Temp/Temp.sav"), crossing);
    EXPECT_FALSE(std::filesystem::exists("SaveGame/Autosave_M101.sav"));
    EXPECT_FALSE(std::filesystem::exists("SaveGame/Autosave_M00.sav"));
}

TEST_F(CampaignLoop, ARestartWithoutTheBattleCrossingSaveShowsItsFailureBoxAndStartsNothing)
{
    ASSERT_TRUE(StartCampaignWithHero(Manager(), MAIN_HERO_TYPE));
    EnterManagement();
    const std::vector<BYTE> before = Store(Manager());
    CMissionManager* pBefore = gpMissionManager;
    for (bool (*pfnRestart)() : {&CMissionManager::RestartCampaignBattle, &CMissionManager::RestartScenarioBattle})
    {
        HeadlessCampaignPresentation().Reset();
        EXPECT_FALSE(pfnRestart());
        ASSERT_EQ(HeadlessCampaignPresentation().GetMessageBoxes().size(), 1u);
        EXPECT_EQ(HeadlessCampaignPresentation().GetMessageBoxes()[0], CMissionManager::RESTART_FAILED_TEXT);
        EXPECT_EQ(gpGameShell->GetMode(), GSM_MANAGEMENT);
        EXPECT_EQ(gpMissionManager, pBefore);
        EXPECT_EQ(Store(Manager()), before);
    }
}

TEST_F(CampaignLoop, AScenarioBattleStartsWithItsLoaderAndOnlyTheBattleCrossingSave)
{
    ASSERT_TRUE(CopyMissionBattleFiles(101));
    ASSERT_TRUE(StartCampaignWithHero(Manager(), MAIN_HERO_TYPE));
    EnterManagement();
    MoveCampaignToMission(Manager(), 2);
    Manager().EnterScenario(1);
    ASSERT_TRUE(Manager().StartScenarioBattle(false));
    EXPECT_TRUE(std::filesystem::exists("SaveGame/Temp/Temp.sav"));
    EXPECT_FALSE(std::filesystem::exists("SaveGame/Autosave_M101.sav"));
    const auto& aScripts = Manager().GetMapData().m_aScriptNames;
    ASSERT_GT(aScripts.GetCount(), 0);
    EXPECT_EQ(aScripts[aScripts.GetCount() - 1], CString("SOTID_SCENARIO1_LOADER"));
    ASSERT_TRUE(StartMissionBattle(true));
    EXPECT_NE(m_pBattle->Log().find("Script SOTID_SCENARIO1_LOADER added"), std::string::npos);

    Manager().LeaveScenario();
    EXPECT_EQ(Manager().GetMissionIndex(), 2);
    EXPECT_EQ(Manager().GetBattleKind(), 0);
}

TEST_F(CampaignLoop, ManagementWithASaveThatDoesNotLoadShowsTheMainMenuAndKeepsTheCampaign)
{
    ASSERT_TRUE(StartCampaignWithHero(Manager(), MAIN_HERO_TYPE));
    EnterManagement();
    const std::vector<BYTE> before = Store(Manager());
    CMissionManager* pBefore = gpMissionManager;
    std::filesystem::create_directories("SaveGame");
    // A byte count past the file's end.
    const char aBroken[] = {0x40, 0x00, 0x00, 0x00, 0x15, 0x00, 0x00, 0x00};
    std::ofstream("SaveGame/Broken.sav", std::ios::binary).write(aBroken, sizeof(aBroken));

    EnterManagement("SaveGame\\Broken.sav");
    EXPECT_EQ(gpGameShell->GetMode(), GSM_MAINMENU);
    ASSERT_EQ(HeadlessCampaignPresentation().GetMessageBoxes().size(), 1u);
    EXPECT_EQ(HeadlessCampaignPresentation().GetMessageBoxes()[0], CGameShell::MANAGEMENT_LOAD_FAILED_TEXT);
    EXPECT_EQ(gpMissionManager, pBefore);
    EXPECT_EQ(Store(Manager()), before);
}
