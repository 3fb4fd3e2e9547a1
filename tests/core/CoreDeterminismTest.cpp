#include "tests/core/BattleFixture.h"
#include "tests/support/HashLog.h"

#include "platform/win32/Time.h"
#include "tests/support/StepOnlyAI.h"
#include "system/core/commands/CommandItem.h"
#include "system/foundation/time/RandomGenerator.h"
#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

#include <set>

namespace
{
// A computer player that now and then orders one of its forms about, drawing on the
// simulation's channel as the battle AI does.
class CRandomOrdersAI : public CStepOnlyAI
{
public:
    explicit CRandomOrdersAI(CPlayer& player) : m_player(player) {}
    void _Do() override
    {
        CRandomGenerator& random = CRandomGenerator::GetInstance();
        if (random.RandInt(RANDOM_SIMULATION, 7, __FILE__, __LINE__) != 0)
            return;
        CCommandItem item;
        item.pPlayer = &m_player;
        item.pSourceForm = m_player.GetForm(random.RandInt(RANDOM_SIMULATION, m_player.GetFormCount(), __FILE__, __LINE__));
        item.cmdType = static_cast<ULONG>(random.RandRange(RANDOM_SIMULATION, CT_FORMMOVE, CT_FORMREARRANGE, __FILE__, __LINE__));
        gpCore->AddSimulationCommand(item, __FILE__, __LINE__);
        if (random.RandInt(RANDOM_SIMULATION, 3, __FILE__, __LINE__) == 0)
            gpCore->AddPathSReq(item.pSourceForm, VECTOR(random.RandFloat(RANDOM_SIMULATION, 100.0f, __FILE__, __LINE__), 0, 0),
                                VECTOR(), 1, 2);
    }
    CPlayer& m_player;
};

// A mission script that stops a form of the player every time it runs.
class CStopScript : public IScriptBase
{
public:
    bool Run() override
    {
        gpCore->StopForm(gpCore->GetPlayer(0)->GetForm(m_nNext++ % 3));
        return true;
    }
    void Serialize(CSLBuffer&) override {}
    // Kept by no save that is loaded: the number of no script type.
    int GetTypeId() const override { return SOTID_NONE; }
    int m_nNext = 0;
};

class CoreDeterminism : public CBattleFixture
{
protected:
    // A fresh battle from the same seed, stepped for the frames; the state hash of its save
    // every 100 frames.
    std::vector<std::uint64_t> RunBattle(int nFrames)
    {
        // The save keeps the clock's real-time ticks: both runs see the same real time.
        CManualClock clock;
        CSystemClockScope scope(clock);
        m_pCore.reset();
        m_pCore = std::make_unique<CCore>();
        gpCore = m_pCore.get();
        Core().SetLogger(Shell().GetLogger());
        Core().SetRunSystem(true);
        Core().SetGameStateDirect(CCore::GS_RUNNING);
        // Every channel is part of the save; each run starts them all alike, before the soldiers draw theirs.
        for (BYTE nChannel = 0; nChannel < CRandomGenerator::CHANNEL_COUNT; ++nChannel)
            CRandomGenerator::GetInstance().SetSeed(nChannel, 1);
        AddPlayers(2);
        GiveEveryFormASoldier();
        Player(1)->SetAI(new CRandomOrdersAI(*Player(1)));
        Player(0)->SetAI(new CRandomOrdersAI(*Player(0)));
        Core().GetScriptingModule().AddScript(new CStopScript());
        std::vector<std::uint64_t> aHashes;
        for (int i = 1; i <= nFrames; ++i)
        {
            clock.AdvanceMilliseconds(FRAME_MS);
            Core().RunOneFrame(FRAME_MS);
            if (i % 100 == 0)
            {
                std::uint64_t nHash = 0;
                EXPECT_TRUE(Core().GetStateHash(nHash));
                aHashes.push_back(nHash);
                LogStateHash(i, nHash);
            }
        }
        m_pCore.reset();
        gpCore = nullptr;
        return aHashes;
    }
};

TEST_F(CoreDeterminism, TwoRunsOfOneBattleReachTheSameStates)
{
    const std::vector<std::uint64_t> aFirst = RunBattle(1000);
    const std::vector<std::uint64_t> aSecond = RunBattle(1000);
    ASSERT_EQ(aFirst.size(), 10u);
    EXPECT_EQ(aFirst, aSecond);
    // The battle changed as it ran: the orders, stops and searches left their marks.
    EXPECT_GT(std::set<std::uint64_t>(aFirst.begin(), aFirst.end()).size(), 5u);
}
} // namespace
