#include "tests/core/BattleFixture.h"

#include "system/ai/MissionAI.h"
#include "system/core/commands/CommandItem.h"
#include "system/foundation/time/RandomGenerator.h"
#include "system/scripting/ScriptBase.h"

namespace
{
// A computer player that now and then orders one of its forms about, drawing on the
// simulation's channel as the battle AI does.
class CRandomOrdersAI : public CMissionAI
{
public:
    explicit CRandomOrdersAI(CPlayer& player) : m_player(player) {}
    void Do() override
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
    int m_nNext = 0;
};

class CoreDeterminism : public CBattleFixture
{
protected:
    // A fresh battle from the same seed, stepped for the frames; what its forces were asked.
    std::vector<std::string> RunBattle(int nFrames)
    {
        m_calls.clear();
        m_pCore.reset();
        m_pCore = std::make_unique<CCore>();
        gpCore = m_pCore.get();
        Core().SetLogger(Shell().GetLogger());
        Core().SetRunSystem(true);
        Core().SetGameStateDirect(CCore::GS_RUNNING);
        AddPlayers(2);
        Player(1)->SetAI(new CRandomOrdersAI(*Player(1)));
        Player(0)->SetAI(new CRandomOrdersAI(*Player(0)));
        Core().GetScriptingModule().AddScript(new CStopScript());
        CRandomGenerator::GetInstance().SetSeed(RANDOM_SIMULATION, 1);
        for (int i = 0; i < nFrames; ++i)
            Core().RunOneFrame(FRAME_MS);
        return m_calls;
    }
};

TEST_F(CoreDeterminism, TwoRunsOfOneBattleMakeTheSameCalls)
{
    const std::vector<std::string> aFirst = RunBattle(1000);
    const std::vector<std::string> aSecond = RunBattle(1000);
    EXPECT_EQ(aFirst, aSecond);
    // The battle did something worth comparing: orders of both sides, stops and searches.
    auto count = [&aFirst](const char* pszText) {
        return std::count_if(aFirst.begin(), aFirst.end(),
                             [pszText](const std::string& s) { return s.find(pszText) != std::string::npos; });
    };
    EXPECT_GT(count("P0.ExecuteCommand"), 50);
    EXPECT_GT(count("P1.ExecuteCommand"), 50);
    EXPECT_GE(count("P0.ExecuteCommand CT_FORMSTOP"), 40);
    EXPECT_GT(count("UtKereses"), 20);
    EXPECT_EQ(count("ApplyCombatMorale"), 25); // 50 s of battle, one pass per 2000 ms
}
} // namespace
