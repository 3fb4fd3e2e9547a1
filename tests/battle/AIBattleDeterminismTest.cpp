// The computers' demo battle, both sides under the battle AI and nobody else ordering, started
// as the host starts it with --seed: one seed gives the same state every 100 frames in every run;
// saved while the AI fights and while it converts armies, loaded into a fresh game and continued,
// it goes on as the run that was never interrupted; recorded and played back, the same again.

#include "tests/battle/DemoBattleFixture.h"

#include "system/ai/armies/AISeregBase.h"
#include "system/ai/battleai/BattleAIFightCommander.h"
#include "system/ai/battleai/Level0AI.h"
#include "system/ai/battleai/tactics/BattleAITacticBase.h"
#include "system/core/BattleReport.h"
#include "system/core/commands/ReplayIO.h"
#include "system/forces/players/Player.h"
#include "tests/support/HashLog.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace
{
constexpr int HASH_PERIOD = 100;
constexpr int BATTLE_FRAMES = 6000; // two minutes of game time: the sides march, meet and fight
constexpr int CONTINUED_FRAMES = 500;

using HashMap = std::map<int, std::uint64_t>;

// What the computers are doing at the end of a frame.
struct SAIActivity
{
    int nFights = 0;
    int nConverted = 0; // armies that gave their forms to an army of another kind, not yet deleted
    int nArmies = 0;
    std::vector<int> aArmyIds; // in the tactics' order

    // Armies made from armies that stood in the frame before: a conversion or a split.
    bool HasNewArmiesSince(const SAIActivity& before) const
    {
        if (before.aArmyIds.empty())
            return false;
        for (const int nId : aArmyIds)
            if (std::find(before.aArmyIds.begin(), before.aArmyIds.end(), nId) == before.aArmyIds.end())
                return true;
        return false;
    }
};

SAIActivity ActivityOf(CCore& core)
{
    SAIActivity activity;
    for (int p = 0; p < core.GetPlayerCount(); ++p)
    {
        const auto* pAI = dynamic_cast<const CLevel0AI*>(core.GetPlayer(p)->GetAI());
        if (!pAI)
            continue;
        activity.nFights += static_cast<int>(pAI->GetFightCommander()->GetFights().size());
        if (const CBattleAITacticBase* pTactic = pAI->GetTactic())
            for (int i = 0; i < pTactic->GetSeregCount(); ++i)
            {
                ++activity.nArmies;
                activity.nConverted += pTactic->GetSereg(i)->IsMarkedForDeletion();
                activity.aArmyIds.push_back(pTactic->GetSereg(i)->GetID());
            }
    }
    return activity;
}

class AIBattleDeterminismTest : public CDemoBattleFixture
{
protected:
    // The demo battle as `varandels --seed N` plays it: the seed before the game is made.
    void StartSeeded(std::uint32_t nSeed, const char* pszCommandLine = "")
    {
        CRandomGenerator::GetInstance().Restart();
        VarandelsSetRandomSeed(nSeed);
        ASSERT_TRUE(Construct(pszCommandLine));
        m_facade.SetFrameTime(FRAME_MS);
        m_facade.InitializeMainMenu();
        m_facade.RunBattleMap("MAPS\\Demo.cfg", "Demo.KTF", "MAPS\\Demo\\");
        ASSERT_NE(gpCore, nullptr);
        ASSERT_NE(dynamic_cast<CLevel0AI*>(gpCore->GetPlayer(0)->GetAI()), nullptr);
        ASSERT_NE(dynamic_cast<CLevel0AI*>(gpCore->GetPlayer(1)->GetAI()), nullptr);
    }

    static std::uint64_t Hash()
    {
        std::uint64_t nHash = 0;
        EXPECT_TRUE(gpCore->GetStateHash(nHash));
        return nHash;
    }

    // Steps from frame nFirst to nLast, noting the hash every period and, through onFrame,
    // what the computers do after every frame.
    template <typename TFn> void Step(int nFirst, int nLast, HashMap& hashes, TFn onFrame)
    {
        for (int nFrame = nFirst + 1; nFrame <= nLast; ++nFrame)
        {
            ASSERT_TRUE(m_facade.RunOneFrame()) << "frame " << nFrame;
            if (nFrame % HASH_PERIOD == 0)
            {
                hashes[nFrame] = Hash();
                LogStateHash(nFrame, hashes[nFrame], "ai");
            }
            onFrame(nFrame);
        }
    }
    void Step(int nFirst, int nLast, HashMap& hashes)
    {
        Step(nFirst, nLast, hashes, [](int) {});
    }

    HashMap WholeRun(std::uint32_t nSeed, int nFrames)
    {
        HashMap hashes;
        StartSeeded(nSeed);
        Step(0, nFrames, hashes);
        Destruct();
        return hashes;
    }
};
} // namespace

TEST_F(AIBattleDeterminismTest, OneSeedGivesTheSameStateEveryHundredFramesInEveryRun)
{
    const HashMap first = WholeRun(3, BATTLE_FRAMES);
    ASSERT_EQ(first.size(), static_cast<size_t>(BATTLE_FRAMES / HASH_PERIOD));
    EXPECT_EQ(WholeRun(3, BATTLE_FRAMES), first);
    // The seed reaches the battle: another one plays another battle.
    const HashMap other = WholeRun(4, BATTLE_FRAMES);
    EXPECT_NE(other.at(BATTLE_FRAMES), first.at(BATTLE_FRAMES));
}

TEST_F(AIBattleDeterminismTest, SavedWhileTheAIFightsOrConvertsLoadedAndContinuedItGoesOnAsBefore)
{
    constexpr std::uint32_t SEED = 2;
    // The uninterrupted battle, and the first frames at which the computers fight and at which
    // a converted army still waits for its deletion.
    HashMap uninterrupted;
    int nFightFrame = 0;
    int nConversionFrame = 0;
    int nMostArmies = 0;
    SAIActivity before;
    StartSeeded(SEED);
    Step(0, BATTLE_FRAMES, uninterrupted, [&](int nFrame) {
        const SAIActivity activity = ActivityOf(*gpCore);
        nMostArmies = std::max(nMostArmies, activity.nArmies);
        const bool bRoom = nFrame + CONTINUED_FRAMES <= BATTLE_FRAMES;
        if (!nFightFrame && activity.nFights > 0 && bRoom)
            nFightFrame = nFrame;
        // The frame in which an army was converted: the new army's first orders are queued
        // for the next frame.
        if (!nConversionFrame && (activity.nConverted > 0 || activity.HasNewArmiesSince(before)) && bRoom)
            nConversionFrame = nFrame;
        before = activity;
    });
    Destruct();
    EXPECT_GT(nMostArmies, 1);
    ASSERT_GT(nFightFrame, 0) << "the computers never fought";

    ASSERT_GT(nConversionFrame, 0) << "the computers never converted an army";
    const std::vector<int> aSaveFrames = {nFightFrame, nConversionFrame};
    for (const int nSave : aSaveFrames)
    {
        HashMap hashes;
        StartSeeded(SEED);
        Step(0, nSave, hashes);
        const SAIActivity saved = ActivityOf(*gpCore);
        BYTE* pData = nullptr;
        const ULONG nSize = gpCore->SaveAll(&pData);
        ASSERT_GT(nSize, 0u) << nSave;
        const std::unique_ptr<BYTE[]> save(pData);
        Destruct();

        StartSeeded(SEED + 100); // the load brings the generator's state too
        ASSERT_TRUE(gpCore->LoadAll(save.get(), nSize)) << nSave;
        const SAIActivity loaded = ActivityOf(*gpCore);
        EXPECT_EQ(loaded.nFights, saved.nFights) << nSave;
        EXPECT_EQ(loaded.nConverted, saved.nConverted) << nSave;
        EXPECT_EQ(loaded.nArmies, saved.nArmies) << nSave;
        Step(nSave, nSave + CONTINUED_FRAMES, hashes);
        Destruct();
        int nCompared = 0;
        for (const auto& [nFrame, nHash] : hashes)
            if (nFrame > nSave)
            {
                EXPECT_EQ(nHash, uninterrupted.at(nFrame)) << "saved at " << nSave << ", frame " << nFrame;
                ++nCompared;
            }
        EXPECT_EQ(nCompared, CONTINUED_FRAMES / HASH_PERIOD) << nSave;
    }
}

// "record" writes what the battle executed to the system replay at its end, "replay" plays it
// back: the computers' orders are the game step's own, so none of them is recorded and the replay's AI
// makes them again.
TEST_F(AIBattleDeterminismTest, RecordedAndPlayedBackItGivesTheSameStates)
{
    constexpr std::uint32_t SEED = 5;
    HashMap recorded;
    StartSeeded(SEED, "record");
    Step(0, BATTLE_FRAMES, recorded);
    ASSERT_TRUE(m_facade.RunLastFrame());
    Destruct();
    CReplayIO recording;
    ASSERT_TRUE(recording.ReadText("MAPS/Demo/Demo"));
    // Only the stops a form gives itself (a rout, a target lost) go through the queue as
    // orders of their own; the computers' orders are none of them.
    for (int i = 0; i < recording.GetCount(); ++i)
        EXPECT_EQ(recording.GetAt(i).io.GetTypeName(), CString("CT_FORMSTOP")) << i;

    HashMap replayed;
    StartSeeded(SEED, "replay");
    Step(0, BATTLE_FRAMES, replayed);
    EXPECT_EQ(replayed, recorded);
}

// After the victory the clock stands while the players go on moving by the last frame's step:
// a battle saved once it is won, loaded into a fresh game and stepped on goes on as the run that
// was never interrupted, and a save made right after the load is the save that was loaded.
TEST_F(AIBattleDeterminismTest, SavedAfterTheVictoryLoadedAndContinuedItGoesOnAsBefore)
{
    constexpr std::uint32_t SEED = 1;
    constexpr int MOST_FRAMES = 30000; // ten minutes of game time
    constexpr int AFTER_VICTORY = 50;
    constexpr int CONTINUED = 100;
    StartSeeded(SEED);
    int nWinner = -1;
    int nFrame = 0;
    while (nFrame < MOST_FRAMES && !gpCore->GetWinner(nWinner))
    {
        ASSERT_TRUE(m_facade.RunOneFrame()) << "frame " << nFrame;
        ++nFrame;
    }
    ASSERT_GE(nWinner, 0) << "nobody won in " << MOST_FRAMES << " frames";
    HashMap unused;
    Step(nFrame, nFrame + AFTER_VICTORY, unused);
    BYTE* pData = nullptr;
    const ULONG nSize = gpCore->SaveAll(&pData);
    ASSERT_GT(nSize, 0u);
    const std::unique_ptr<BYTE[]> save(pData);
    const std::uint64_t nSavedHash = Hash();
    std::vector<std::uint64_t> uninterrupted;
    for (int i = 0; i < CONTINUED; ++i)
    {
        ASSERT_TRUE(m_facade.RunOneFrame());
        uninterrupted.push_back(Hash());
    }
    Destruct();
    // The survivors still move after the victory, or the comparison would prove nothing.
    EXPECT_NE(uninterrupted.back(), nSavedHash);

    StartSeeded(SEED + 100);
    ASSERT_TRUE(gpCore->LoadAll(save.get(), nSize));
    int nLoadedWinner = -1;
    EXPECT_NE(gpCore->GetWinner(nLoadedWinner), nullptr);
    EXPECT_EQ(nLoadedWinner, nWinner);
    EXPECT_EQ(Hash(), nSavedHash);
    BYTE* pAgain = nullptr;
    const ULONG nAgain = gpCore->SaveAll(&pAgain);
    const std::unique_ptr<BYTE[]> again(pAgain);
    ASSERT_EQ(nAgain, nSize);
    EXPECT_TRUE(std::equal(save.get(), save.get() + nSize, again.get()));
    for (int i = 0; i < CONTINUED; ++i)
    {
        ASSERT_TRUE(m_facade.RunOneFrame());
        ASSERT_EQ(Hash(), uninterrupted[static_cast<size_t>(i)]) << "frame " << i + 1 << " after the load";
    }
}
