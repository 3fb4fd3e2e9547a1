// The demo battle of the data folder, played whole through the facade with a fixed frame time:
// run twice it gives the same state every 100 frames, and saved, loaded into a fresh game and
// continued, it goes on as the run that was never interrupted; commanded by the computers alone
// it ends with a winner that the win script declares.

#include "engine/models/SkeletonStore.h"
#include "engine/scene/CommonObjStore.h"
#include "engine/scene/CommonObjStoreHolder.h"
#include "engine/terrain/Terrain.h"
#include "engine/scene/HeadlessPresentation.h"
#include "system/ai/battleai/Level0AI.h"
#include "system/battlenet/Halo.h"
#include "system/battlenet/HexaHalo.h"
#include "system/battlenet/Rock.h"
#include "system/core/Core.h"
#include "system/core/GameShell.h"
#include "system/core/commands/CommandItem.h"
#include "system/core/commands/ReplayIO.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"
#include "system/forces/players/Player.h"
#include "system/foundation/time/RandomGenerator.h"
#include "system/foundation/time/TimeLog.h"
#include "system/foundation/Logger.h"
#include "system/gamedata/MissionObjective.h"
#include "system/scripting/MissionPatterns.h"
#include "tests/core/shell/GameFixture.h"
#include "tests/support/AviReader.h"
#include "tests/support/HashLog.h"
#include "tests/support/LogCapture.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
template <class T> CCommonObjStoreHolder<T>* StoredScene(int nSubKey)
{
    auto* pItem = static_cast<CCommonObjStoreItem*>(
        g_pCommonObjStore->Find(CHeadlessPresentation::SCENE_TYPE_KEY, nSubKey, false));
    return dynamic_cast<CCommonObjStoreHolder<T>*>(pItem);
}

// Notes its destruction, to show whether a clearing reached the store.
class CProbeItem : public CCommonObjStoreItem
{
public:
    explicit CProbeItem(bool& bDestroyed) : m_bDestroyed(bDestroyed) {}
    ~CProbeItem() override { m_bDestroyed = true; }

private:
    bool& m_bDestroyed;
};

constexpr int FRAME_MS = 20;
constexpr int HASH_PERIOD = 100;
// The level the scripts log their verdicts at.
constexpr unsigned char SCRIPT_LOG_LEVEL = 1;

std::filesystem::path DataFolder()
{
    return (std::filesystem::path(VARANDELS_TEST_DATA) / "../../../data").lexically_normal();
}

class WholeBattleTest : public CGameFixture
{
protected:
    WholeBattleTest()
    {
        // The whole data folder: start-up, set-up, map and replay as the host finds them.
        std::filesystem::copy(DataFolder(), ".",
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        std::filesystem::remove_all("Logs");
        // The library's own headless presentation, as the host runs it: it loads the map and
        // hands its battle net to the game.
        m_pRecording = gpGamePresentation;
        gpGamePresentation = &HeadlessPresentation();
    }
    ~WholeBattleTest() override
    {
        if (m_bConstructed)
            Destruct();
        gpGamePresentation = m_pRecording;
    }

    IGamePresentation* m_pRecording = nullptr;

    // "repSys" plays the demo orders of the battle's system replay. A seed other than 0 seeds
    // every channel of the random generator, as the host's --seed does.
    void StartBattle(const char* pszCommandLine = "repSys", int nSeed = 0)
    {
        // Every game draws the same numbers, as in a fresh process: the roster's heroes draw
        // already while the game is constructed.
        CRandomGenerator::GetInstance().Restart();
        if (nSeed != 0)
            CRandomGenerator::GetInstance().SeedAll(nSeed);
        ASSERT_TRUE(Construct(pszCommandLine));
        m_facade.SetFrameTime(FRAME_MS);
        m_facade.InitializeMainMenu();
        m_facade.RunBattleMap("MAPS\\Demo.cfg", "Demo.KTF", "MAPS\\Demo\\");
        ASSERT_NE(gpCore, nullptr);
    }

    static std::uint64_t Hash()
    {
        std::uint64_t nHash = 0;
        EXPECT_TRUE(gpCore->GetStateHash(nHash));
        return nHash;
    }

    // Steps the battle from frame nFirst to nLast, noting the hash at every frame of the period.
    void RunFrames(int nFirst, int nLast, std::map<int, std::uint64_t>& hashes)
    {
        for (int nFrame = nFirst + 1; nFrame <= nLast; ++nFrame)
        {
            ASSERT_TRUE(m_facade.RunOneFrame()) << "frame " << nFrame;
            if (nFrame % HASH_PERIOD == 0)
            {
                hashes[nFrame] = Hash();
                LogStateHash(nFrame, hashes[nFrame]);
            }
        }
    }

    std::map<int, std::uint64_t> WholeRun(int nFrames)
    {
        std::map<int, std::uint64_t> hashes;
        StartBattle();
        RunFrames(0, nFrames, hashes);
        Destruct();
        return hashes;
    }
};
} // namespace

TEST_F(WholeBattleTest, RunTwiceItGivesTheSameStateEveryHundredFrames)
{
    const std::map<int, std::uint64_t> first = WholeRun(1000);
    ASSERT_EQ(first.size(), 10u);
    EXPECT_EQ(WholeRun(1000), first);
}

TEST_F(WholeBattleTest, SavedLoadedIntoAFreshGameAndContinuedItGoesOnAsTheUninterruptedRun)
{
    // Saved while the forms march at 500, and again in the thick of the melee at 3500.
    const std::map<int, std::uint64_t> uninterrupted = WholeRun(4000);
    const struct
    {
        int nSave;
        int nLast;
    } legs[] = {{500, 1000}, {3500, 4000}};

    std::map<int, std::uint64_t> hashes;
    StartBattle();
    int nFrame = 0;
    for (const auto& leg : legs)
    {
        RunFrames(nFrame, leg.nSave, hashes);
        EXPECT_EQ(hashes.at(leg.nSave), uninterrupted.at(leg.nSave));
        BYTE* pData = nullptr;
        const ULONG nSize = gpCore->SaveAll(&pData);
        ASSERT_GT(nSize, 0u);
        const std::unique_ptr<BYTE[]> save(pData);
        Destruct();

        StartBattle();
        ASSERT_TRUE(gpCore->LoadAll(save.get(), nSize));
        RunFrames(leg.nSave, leg.nLast, hashes);
        EXPECT_EQ(hashes.at(leg.nSave + 100), uninterrupted.at(leg.nSave + 100)) << leg.nSave;
        EXPECT_EQ(hashes.at(leg.nLast), uninterrupted.at(leg.nLast)) << leg.nSave;
        nFrame = leg.nLast;
    }
    // By then the sides have met and lost soldiers, so the melee was part of what was saved.
    int nLosses = 0;
    for (int p = 0; p < gpCore->GetPlayerCount(); ++p)
        for (int f = 0; f < gpCore->GetPlayer(p)->GetFormCount(); ++f)
        {
            const CForm* pForm = gpCore->GetPlayer(p)->GetForm(f);
            nLosses += pForm->GetUnitCount() - pForm->GetLivingUnitCount();
        }
    EXPECT_GT(nLosses, 0);
}

// The demo's orders given by hand while the battle records what it executes ("record"); the
// recording then played back ("replay") gives the same battle.
TEST_F(WholeBattleTest, ARecordingPlayedBackGivesTheSameBattle)
{
    CReplayIO orders;
    ASSERT_TRUE(orders.ReadText("MAPS/Demo/Demo"));
    ASSERT_EQ(orders.GetCount(), 12);
    std::map<int, std::uint64_t> recorded;
    StartBattle("record");
    const ULONG nOrderTime = orders.GetAt(0).dwStartTime;
    int nFrame = 0;
    for (; gpCore->GetTimeLog()->GetGameTime() < nOrderTime; ++nFrame)
        RunFrames(nFrame, nFrame + 1, recorded);
    for (int i = 0; i < orders.GetCount(); ++i)
    {
        CCommandItem item;
        ASSERT_TRUE(CCommandItem::FromIndexForm(orders.GetAt(i).io, item)) << i;
        ASSERT_TRUE(gpCore->AddCommand(item, __FILE__, __LINE__)) << i;
    }
    RunFrames(nFrame, 1000, recorded);
    ASSERT_TRUE(m_facade.RunLastFrame());
    Destruct();
    // Every order was executed and recorded, over the demo's own file of the same name.
    CReplayIO recording;
    ASSERT_TRUE(recording.ReadText("MAPS/Demo/Demo"));
    EXPECT_EQ(recording.GetCount(), 12);

    std::map<int, std::uint64_t> replayed;
    StartBattle("replay");
    RunFrames(0, 1000, replayed);
    EXPECT_EQ(replayed, recorded);
}

// The computers' battle as `make run` plays it, for three seeds: each ends with a winner before
// ten minutes of game time, and the win script found the battle's objective to declare it.
TEST_F(WholeBattleTest, CommandedByTheComputersItEndsWithAWinnerBeforeTenMinutes)
{
    constexpr DWORD TIME_LIMIT_MS = 600000;
    for (int nSeed : {1, 2, 3})
    {
        std::filesystem::remove_all("Logs");
        StartBattle("", nSeed);
        // The game's logger closes the channel when it is made; the verdict comes later.
        const unsigned char nScriptThreshold = CLogger::GetThreshold(LOG_SCRIPTING);
        CLogger::SetThreshold(LOG_SCRIPTING, SCRIPT_LOG_LEVEL);
        int nWinner = -1;
        while (!gpCore->GetWinner(nWinner) && gpCore->GetTimeLog()->GetGameTime() < TIME_LIMIT_MS)
            ASSERT_TRUE(m_facade.RunOneFrame()) << nSeed;
        EXPECT_GE(nWinner, 0) << "seed " << nSeed << " undecided";
        EXPECT_LT(gpCore->GetTimeLog()->GetGameTime(), TIME_LIMIT_MS) << nSeed;
        const CMissionObjective* pObjective = MissionScript::GetMainObjective();
        ASSERT_NE(pObjective, nullptr) << nSeed;
        // The verdict is spoken from player 0's side.
        EXPECT_EQ(pObjective->GetState(), nWinner == 0 ? CMissionObjective::STATE_ACCOMPLISHED
                                                       : CMissionObjective::STATE_FAILED)
            << nSeed;
        Destruct();
        CLogger::SetThreshold(LOG_SCRIPTING, nScriptThreshold);
        const std::string sLog = ReadSystemLog();
        EXPECT_EQ(sLog.find("No mission objectiv, script aborted"), std::string::npos) << nSeed;
        EXPECT_NE(sLog.find(nWinner == 0 ? "Human has WON" : "Human has lost( eliminated )"), std::string::npos)
            << nSeed;
    }
}

namespace
{
// How often the AI log says each army joined each fight, by the text of its line: both AIs
// number their armies and fights alike, so a pair may come once from each. A repeated line
// counted by the logger counts as often as it was repeated.
bool AllDigits(const std::string& sText)
{
    return !sText.empty() && std::all_of(sText.begin(), sText.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "Fight N will be supported by sereg M" or "Sereg N will join fight M" in the line; "" for none.
std::string JoinText(const std::string& sLine)
{
    const std::pair<const char*, const char*> forms[] = {{"Fight ", " will be supported by sereg "},
                                                         {"Sereg ", " will join fight "}};
    for (const auto& [pszFirst, pszSecond] : forms)
    {
        const size_t nStart = sLine.find(pszFirst);
        const size_t nMiddle = nStart == std::string::npos ? nStart : sLine.find(pszSecond, nStart);
        if (nMiddle == std::string::npos)
            continue;
        const size_t nFirstNumber = nStart + std::strlen(pszFirst);
        const size_t nSecondNumber = nMiddle + std::strlen(pszSecond);
        size_t nEnd = nSecondNumber;
        while (nEnd < sLine.size() && sLine[nEnd] >= '0' && sLine[nEnd] <= '9')
            ++nEnd;
        if (AllDigits(sLine.substr(nFirstNumber, nMiddle - nFirstNumber)) && nEnd > nSecondNumber)
            return sLine.substr(nStart, nEnd - nStart);
    }
    return "";
}

// The count N of a line "(MARK N times)"; 0 for any other line.
int RepeatCount(const std::string& sLine, const char* pszMark)
{
    const size_t nAt = sLine.find(pszMark);
    if (nAt == std::string::npos)
        return 0;
    const size_t nFrom = nAt + std::strlen(pszMark);
    const size_t nTo = sLine.find(" times)", nFrom);
    const std::string sCount = nTo == std::string::npos ? "" : sLine.substr(nFrom, nTo - nFrom);
    return AllDigits(sCount) ? std::stoi(sCount) : 0;
}

// A join line counted by the logger as repeated, alone or in a pair with the line before it,
// counts once more for each repeat.
std::map<std::string, int> FightJoins(const std::string& sLog)
{
    std::map<std::string, int> joins;
    std::istringstream lines(sLog);
    std::string sLine;
    std::string sLast;
    std::string sBeforeLast;
    while (std::getline(lines, sLine))
    {
        if (sLine.find("  AI: ") == std::string::npos)
            continue;
        if (const int nRepeats = RepeatCount(sLine, "(the last line repeated "); nRepeats > 0)
        {
            if (!sLast.empty())
                joins[sLast] += nRepeats;
            continue;
        }
        if (const int nPairs = RepeatCount(sLine, "(the last two lines repeated "); nPairs > 0)
        {
            for (const std::string& sJoin : {sBeforeLast, sLast})
                if (!sJoin.empty())
                    joins[sJoin] += nPairs;
            continue;
        }
        sBeforeLast = sLast;
        sLast = JoinText(sLine);
        if (!sLast.empty())
            ++joins[sLast];
    }
    return joins;
}
} // namespace

// The computers' battle for the ten seeds of the README: no army is joined again to a fight it
// is already in, and the armies the AIs make stay few.
TEST_F(WholeBattleTest, OverTenSeedsNoArmyRejoinsItsFightAndFewArmiesAreMade)
{
    constexpr DWORD TIME_LIMIT_MS = 600000;
    constexpr int ARMY_ID_BOUND = 100;
#ifdef __SANITIZE_ADDRESS__
    // Under the sanitizers one seed finds what they find; the optimised build plays all ten.
    constexpr int LAST_SEED = 1;
#else
    constexpr int LAST_SEED = 10;
#endif
    for (int nSeed = 1; nSeed <= LAST_SEED; ++nSeed)
    {
        std::filesystem::remove_all("Logs");
        StartBattle("", nSeed);
        const unsigned char nAIThreshold = CLogger::GetThreshold(LOG_AI);
        CLogger::SetThreshold(LOG_AI, 1);
        int nWinner = -1;
        while (!gpCore->GetWinner(nWinner) && gpCore->GetTimeLog()->GetGameTime() < TIME_LIMIT_MS)
            ASSERT_TRUE(m_facade.RunOneFrame()) << nSeed;
        EXPECT_GE(nWinner, 0) << "seed " << nSeed << " undecided";
        for (int p = 0; p < gpCore->GetPlayerCount(); ++p)
        {
            auto* pAI = dynamic_cast<CLevel0AI*>(gpCore->GetPlayer(p)->GetAI());
            if (!pAI)
                continue;
            const int nArmies = pAI->GetNextSeregId() - CLevel0AI::FIRST_SEREG_ID;
            std::printf("seed %d player %d: %d armies made\n", nSeed, p, nArmies);
            EXPECT_LT(nArmies, ARMY_ID_BOUND) << "seed " << nSeed << " player " << p;
        }
        Destruct();
        CLogger::SetThreshold(LOG_AI, nAIThreshold);
        for (const auto& [sJoin, nCount] : FightJoins(ReadSystemLog()))
            EXPECT_LE(nCount, 2) << "seed " << nSeed << ": " << sJoin;
    }
}

// The AI benchmark's battle of 16 forms a side on the demo battlefield: the armies of six forms
// or more that the AIs make stand in their arrangement with their forms apart. A grid spaces its
// neighbours by their radii times its spacing factors, so that no two forms' places come closer
// than half their mean radius; with forms of no size they would stand on one spot.
TEST_F(WholeBattleTest, TheComputersLargeArmiesLayTheirFormsOutApart)
{
    constexpr int LARGE_ARMY = 6;
    constexpr DWORD CHECKED_UNTIL_MS = 3000;
    CRandomGenerator::GetInstance().Restart();
    ASSERT_TRUE(Construct(""));
    m_facade.SetFrameTime(FRAME_MS);
    m_facade.InitializeMainMenu();
    m_facade.RunBattleMap("MAPS\\ReferenceAI.cfg", "Demo.KTF", "MAPS\\Demo\\");
    ASSERT_NE(gpCore, nullptr);
    int nLargeArmiesSeen = 0;
    while (gpCore->GetTimeLog()->GetGameTime() < CHECKED_UNTIL_MS && !HasFailure())
    {
        ASSERT_TRUE(m_facade.RunOneFrame());
        for (int p = 0; p < gpCore->GetPlayerCount(); ++p)
            for (int a = 0; a < gpCore->GetPlayer(p)->GetArmyCount(); ++a)
            {
                CArmy* pArmy = gpCore->GetPlayer(p)->GetArmy(a);
                const int nForms = pArmy->GetFormCount();
                if (nForms < LARGE_ARMY)
                    continue;
                ++nLargeArmiesSeen;
                for (int i = 0; i < nForms; ++i)
                {
                    CForm* pForm = pArmy->GetForm(i);
                    ASSERT_GT(pForm->GetSize(), 0) << pForm->GetName().GetString();
                    for (int j = i + 1; j < nForms; ++j)
                    {
                        const float fApart = (pArmy->GetBaseSlotOffset(i) - pArmy->GetBaseSlotOffset(j)).Length();
                        const float fMeanSize = 0.5f * static_cast<float>(pForm->GetSize() + pArmy->GetForm(j)->GetSize());
                        EXPECT_GE(fApart, 0.5f * fMeanSize)
                            << "player " << p << " army " << a << " forms " << i << ", " << j;
                    }
                }
            }
    }
    EXPECT_GT(nLargeArmiesSeen, 0);
}

// The host's check at the battle's end: saved in the frame of the victory, stepped on, loaded
// and stepped on again, the battle arrives at the same state. The victory stops every form, and
// a form that cannot stop in its fight takes its next order later; whether it then steps aside
// depends on the boxes of the forms round it, which the save keeps.
TEST_F(WholeBattleTest, SavedAtTheVictoryAndLoadedItGoesOnAsWithoutTheLoad)
{
    constexpr int CONTINUED_FRAMES = 100;
    // Seed 3 is the battle in which a form stepped aside after the load and not without it.
    StartBattle("", 3);
    int nWinner = -1;
    // Ten minutes of game time at most: a battle that is never decided fails here, not hangs.
    for (int nFrame = 0; !gpCore->GetWinner(nWinner); ++nFrame)
    {
        ASSERT_LT(nFrame, 600000 / FRAME_MS) << "no winner after ten minutes of game time";
        ASSERT_TRUE(m_facade.RunOneFrame());
    }
    BYTE* pData = nullptr;
    const ULONG nSize = gpCore->SaveAll(&pData);
    ASSERT_GT(nSize, 0u);
    const std::unique_ptr<BYTE[]> save(pData);
    std::uint64_t anHashes[2] = {};
    for (std::uint64_t& nHash : anHashes)
    {
        if (&nHash != anHashes)
        {
            ASSERT_TRUE(gpCore->LoadAll(save.get(), nSize));
        }
        for (int i = 0; i < CONTINUED_FRAMES; ++i)
            ASSERT_TRUE(m_facade.RunOneFrame());
        nHash = Hash();
    }
    EXPECT_EQ(anHashes[1], anHashes[0]);
}

TEST_F(WholeBattleTest, ABattleThroughTheFacadeLeavesNoEngineLogAndAnEmptyStore)
{
    std::map<int, std::uint64_t> hashes;
    StartBattle();
    RunFrames(0, 100, hashes);
    Destruct();
    EXPECT_FALSE(std::filesystem::exists("Logs/engine.log"));
    EXPECT_EQ(g_pCommonObjStore, nullptr);
}

// The data root holds no skeleton files: the battle's start makes three empty stores, the
// battle runs on as before, and the game's tear-down deletes them.
TEST_F(WholeBattleTest, WithoutSkeletonFilesTheBattleGetsThreeEmptyStoresAndRuns)
{
    std::map<int, std::uint64_t> hashes;
    StartBattle();
    for (const CSkeletonStore* pStore : {gpSkeletonStoreMan, gpSkeletonStoreWoman, gpSkeletonStoreHorse})
    {
        ASSERT_NE(pStore, nullptr);
        EXPECT_EQ(pStore->GetSkeletonRoot(), nullptr);
        EXPECT_EQ(pStore->GetPrecomputedCount(), 0);
        EXPECT_EQ(pStore->GetAnimCount(3, 4), 0);
    }
    RunFrames(0, 100, hashes);
    EXPECT_FALSE(hashes.empty());
    Destruct();
    EXPECT_EQ(gpSkeletonStoreMan, nullptr);
    EXPECT_EQ(gpSkeletonStoreWoman, nullptr);
    EXPECT_EQ(gpSkeletonStoreHorse, nullptr);
}

// A replayed battle captured as a movie at 40 ms a frame: the files hold every frame, the
// 750th still in the first, and the battle goes exactly as the same replay without capture.
TEST_F(WholeBattleTest, CapturingAMovieChangesNothingInTheBattle)
{
    constexpr int MOVIE_FRAME_MS = 40;
    constexpr int FRAMES = 760;
    D3DPRESENT_PARAMETERS parameters;
    parameters.BackBufferWidth = 32;
    parameters.BackBufferHeight = 24;
    m_engine.SetDevice(&m_device, parameters);
    std::vector<std::uint64_t> aHashes[2];
    for (int nRun = 0; nRun < 2; ++nRun)
    {
        StartBattle(nRun == 0 ? "repSys" : "repSys recMovie:movie.avi noavicompress");
        m_facade.SetFrameTime(MOVIE_FRAME_MS);
        EXPECT_EQ(HeadlessPresentation().IsRecordingMovie(), nRun == 1);
        for (int nFrame = 1; nFrame <= FRAMES; ++nFrame)
        {
            ASSERT_TRUE(m_facade.RunOneFrame()) << "frame " << nFrame;
            if (nFrame % 95 == 0)
                aHashes[nRun].push_back(Hash());
        }
        Destruct();
    }
    EXPECT_EQ(aHashes[0], aHashes[1]);
    const SAviContents first = ReadAvi("movie00.avi");
    EXPECT_EQ(first.nVideoStreams, 1);
    EXPECT_EQ(first.nWidth, 32);
    EXPECT_EQ(first.nHeight, 24);
    EXPECT_EQ(first.nRateNum, 25);
    EXPECT_EQ(first.nPackets, 750);
    EXPECT_EQ(first.nKeyPackets, 750);
    const SAviContents second = ReadAvi("movie01.avi");
    EXPECT_GT(second.nPackets, 0);
    EXPECT_EQ(second.nPackets, second.nKeyPackets);
    EXPECT_EQ(m_engine.GetCapturedFrameCount(), first.nPackets + second.nPackets);
}

// The map's terrain, battle net, hexagonal net and obstacle set stand in the store under the
// scene's keys; the shell's emptying of the store while the soldiers still stand on the net
// changes nothing in the battle, and the scene goes when the level is unloaded.
TEST_F(WholeBattleTest, TheMapsSceneIsStoredAndOutlivesTheStoresClearingUnderItsSoldiers)
{
    constexpr int CLEARED_AT = 100;
    constexpr int FRAMES = 300;
    std::map<int, std::uint64_t> hashes[2];
    std::weak_ptr<C_Halo> pNetAfterUnload;
    for (int nRun = 0; nRun < 2; ++nRun)
    {
        StartBattle();
        ASSERT_NE(g_pCommonObjStore, nullptr);
        const auto* pTerrain = StoredScene<CTerrain>(CHeadlessPresentation::TERRAIN_SUBKEY);
        const auto* pRock = StoredScene<CRock>(CHeadlessPresentation::OBSTACLE_SET_SUBKEY);
        const auto* pNet = StoredScene<C_Halo>(CHeadlessPresentation::BATTLE_NET_SUBKEY);
        const auto* pHexNet = StoredScene<CHexaHalo>(CHeadlessPresentation::HEX_NET_SUBKEY);
        ASSERT_TRUE(pTerrain && pRock && pNet && pHexNet);
        EXPECT_EQ(g_pCommonObjStore->GetCount(), 4);
        EXPECT_EQ(pNet->Get(), gpCore->GetBattleNet());
        EXPECT_EQ(pTerrain->Get()->GetNet(), gpCore->GetBattleNet());
        EXPECT_EQ(pHexNet->Get()->GetNet(), gpCore->GetBattleNet());
        EXPECT_EQ(pRock->Get(), HeadlessPresentation().GetObstacleSet());
        EXPECT_EQ(g_pCommonObjStore->GetUseCount(CHeadlessPresentation::SCENE_TYPE_KEY,
                                                 CHeadlessPresentation::BATTLE_NET_SUBKEY),
                  1);
        const std::weak_ptr<C_Halo> pStoredNet = pNet->GetShared();
        RunFrames(0, CLEARED_AT, hashes[nRun]);
        if (nRun == 1)
        {
            HeadlessPresentation().ClearSharedObjects();
            EXPECT_EQ(g_pCommonObjStore->GetCount(), 0);
            ASSERT_FALSE(pStoredNet.expired());
            EXPECT_EQ(gpCore->GetBattleNet(), pStoredNet.lock().get());
        }
        RunFrames(CLEARED_AT, FRAMES, hashes[nRun]);
        Destruct();
        // The strategic map the hexagonal net serves is gone with the game.
        EXPECT_EQ(HeadlessPresentation().GetHexNet(), nullptr);
        pNetAfterUnload = pStoredNet;
    }
    EXPECT_EQ(hashes[1], hashes[0]);
    ASSERT_FALSE(pNetAfterUnload.expired());
    HeadlessPresentation().UnloadLevel();
    EXPECT_TRUE(pNetAfterUnload.expired());
}

// In real time the clock reads through the scene services that a movie is captured: the game
// then steps 40 ms a frame, exactly as the same replay at a fixed 40 ms without capture.
TEST_F(WholeBattleTest, InRealTimeACapturedMovieStepsTheGameFortyMillisecondsAFrame)
{
    constexpr int MOVIE_FRAME_MS = 40;
    constexpr int FRAMES = 300;
    D3DPRESENT_PARAMETERS parameters;
    parameters.BackBufferWidth = 8;
    parameters.BackBufferHeight = 8;
    m_engine.SetDevice(&m_device, parameters);
    std::vector<std::uint64_t> aHashes[2];
    DWORD anGameTimes[2] = {};
    for (int nRun = 0; nRun < 2; ++nRun)
    {
        StartBattle(nRun == 0 ? "repSys" : "repSys recMovie:movie.avi noavicompress");
        m_facade.SetFrameTime(nRun == 0 ? MOVIE_FRAME_MS : -1);
        EXPECT_EQ(gpSceneServices != nullptr && gpSceneServices->IsRecordingMovie(), nRun == 1);
        for (int nFrame = 1; nFrame <= FRAMES; ++nFrame)
        {
            ASSERT_TRUE(m_facade.RunOneFrame()) << "frame " << nFrame;
            if (nFrame % 50 == 0)
                aHashes[nRun].push_back(Hash());
        }
        anGameTimes[nRun] = gpCore->GetTimeLog()->GetGameTime();
        Destruct();
    }
    EXPECT_EQ(gpSceneServices, nullptr);
    EXPECT_EQ(anGameTimes[1], anGameTimes[0]);
    EXPECT_EQ(aHashes[1], aHashes[0]);
    // The battle's first frame, run with its start, is in the file too.
    EXPECT_EQ(ReadAvi("movie00.avi").nPackets, FRAMES + 1);
}

// The shell empties the real store when it builds the menu, a battle, the campaign or the menu
// with a read set-up, with the demo battle's soldiers still standing on its net; the hero
// selector keeps it. The new battle stands on the net it stored itself.
TEST_F(WholeBattleTest, TheShellsModeSwitchesEmptyTheStoreUnderARunningBattleButTheHeroSelectors)
{
    const struct
    {
        int nMode;
        bool bCleared;
    } kCases[] = {{GSM_MAINMENU, true},    {GSM_BATTLE, true},        {GSM_HEROSELECTOR, false},
                  {GSM_MANAGEMENT, true},  {GSM_MENUWITHSETUP, true}};
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.nMode);
        std::map<int, std::uint64_t> hashes;
        StartBattle();
        RunFrames(0, 50, hashes);
        bool bDestroyed = false;
        g_pCommonObjStore->Add(99, 0, 0, new CProbeItem(bDestroyed), false);
        gpGameShell->SetMode(c.nMode, 0, nullptr, 0, false);
        gpGameShell->SwitchGameMode();
        EXPECT_EQ(bDestroyed, c.bCleared);
        if (c.nMode == GSM_BATTLE)
        {
            const auto* pNet = StoredScene<C_Halo>(CHeadlessPresentation::BATTLE_NET_SUBKEY);
            ASSERT_NE(pNet, nullptr);
            EXPECT_EQ(pNet->Get(), gpCore->GetBattleNet());
            EXPECT_GT(gpCore->GetPlayerCount(), 0);
            RunFrames(0, 50, hashes);
        }
        Destruct();
    }
}

// From deployment to battle the level is loaded again: the battle core takes the stored scene
// the deployment made, through its use count, and the deployed soldiers stay on that net.
TEST_F(WholeBattleTest, TheBattleAfterDeploymentTakesTheDeploymentsStoredScene)
{
    // Deployment is a program-wide flag: it ends with the test however the test ends.
    struct CDeployment
    {
        CDeployment() { gDeployPhase = true; }
        ~CDeployment() { gDeployPhase = false; }
    };
    StartBattle();
    const CDeployment deployment;
    gpGameShell->SetMode(GSM_BATTLE, 0, nullptr, 0, false);
    gpGameShell->SwitchGameMode();
    const auto* pNet = StoredScene<C_Halo>(CHeadlessPresentation::BATTLE_NET_SUBKEY);
    ASSERT_NE(pNet, nullptr);
    const C_Halo* pDeployedOn = pNet->Get();
    ASSERT_EQ(gpCore->GetBattleNet(), pDeployedOn);
    const int nPlayers = gpCore->GetPlayerCount();
    ASSERT_GT(nPlayers, 0);

    gpCore->OnStartLoad();
    ASSERT_TRUE(m_facade.RunOneFrame());
    EXPECT_EQ(gpCore->GetBattleNet(), pDeployedOn);
    EXPECT_EQ(StoredScene<C_Halo>(CHeadlessPresentation::BATTLE_NET_SUBKEY), pNet);
    for (int nSubKey : {CHeadlessPresentation::TERRAIN_SUBKEY, CHeadlessPresentation::OBSTACLE_SET_SUBKEY,
                        CHeadlessPresentation::BATTLE_NET_SUBKEY, CHeadlessPresentation::HEX_NET_SUBKEY})
        EXPECT_EQ(g_pCommonObjStore->GetUseCount(CHeadlessPresentation::SCENE_TYPE_KEY, nSubKey), 2) << nSubKey;
    EXPECT_EQ(gpCore->GetPlayerCount(), nPlayers);
}
