#include "system/forces/players/NeutralPlayer.h"

#include "system/battlenet/Halo.h"
#include "system/core/Core.h"
#include "system/foundation/Logger.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/time/RandomGenerator.h"
#include "tests/support/NetFixtures.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
using CNeutralUnit = CNeutralPlayer::CNeutralUnit;

int Count(const std::string& sText, const std::string& sWhat)
{
    int n = 0;
    for (size_t at = sText.find(sWhat); at != std::string::npos; at = sText.find(sWhat, at + 1))
        ++n;
    return n;
}

CRandomGenerator& Random()
{
    return CRandomGenerator::GetInstance();
}
} // namespace

// A battle net of 41 x 41 meadow cells 50 apart (0 to 2000), a logger that writes every
// channel, and the animals' and the simulation's channels seeded.
class NeutralPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        {
            CLogAllScope logAll;
            m_pLogger = std::make_unique<CLogger>();
        }
        m_pConstants = std::make_unique<CConstArray>();
        gpConstArray = m_pConstants.get();
        m_pCore = std::make_unique<CCore>();
        gpCore = m_pCore.get();
        m_pCore->SetLogger(m_pLogger.get());
        m_pNet = std::make_unique<C_Halo>();
        MakeRegularNet(*m_pNet, 41, 41, 50.0f);
        m_pCore->SetBattleNet(m_pNet.get());
        Random().SetSeed(RANDOM_SIMULATION, 1234);
        Random().SetSeed(RANDOM_ANIMALS, 99);
    }
    void TearDown() override
    {
        m_pCore.reset();
        gpCore = nullptr;
        gpConstArray = nullptr;
        m_pNet.reset();
    }

    // A living animal standing at the net's centre with its counter at nCounter.
    std::unique_ptr<CNeutralUnit> StandingAnimal(int nCounter)
    {
        auto pUnit = std::make_unique<CNeutralUnit>(m_pLogger.get());
        pUnit->SetPosition(VECTOR(1000.0f, 1000.0f, 0.0f));
        pUnit->Step(); // newborn -> living, standing
        pUnit->SetMoveCounter(nCounter);
        return pUnit;
    }
    // A living animal at the centre that walks (or runs) after its first decision.
    std::unique_ptr<CNeutralUnit> MovingAnimal(int nMoveState)
    {
        for (int nSeed = 1; nSeed < 1000; ++nSeed)
        {
            Random().SetSeed(RANDOM_ANIMALS, nSeed);
            auto pUnit = StandingAnimal(0);
            pUnit->Step(); // the decision
            if (pUnit->GetMoveState() == nMoveState && pUnit->GetMoveCounter() > 0)
                return pUnit;
        }
        return nullptr;
    }
    // Seeds the animals' channel so that the next update has no birth, and a death pick or
    // none.
    void SeedUpdate(bool bDeathPick)
    {
        for (int nSeed = 1; nSeed < 100000; ++nSeed)
        {
            Random().SetSeed(RANDOM_ANIMALS, nSeed);
            const int nBirth = Random().RandInt(RANDOM_ANIMALS, 50, __FILE__, __LINE__);
            const int nDeath = Random().RandInt(RANDOM_ANIMALS, 50, __FILE__, __LINE__);
            if (nBirth != 0 && (nDeath == 0) == bDeathPick)
            {
                Random().SetSeed(RANDOM_ANIMALS, nSeed);
                return;
            }
        }
        FAIL() << "no seed for the update";
    }

    CTempDir m_dir; // the log file is written here
    std::unique_ptr<CLogger> m_pLogger;
    std::unique_ptr<CConstArray> m_pConstants;
    std::unique_ptr<CCore> m_pCore;
    std::unique_ptr<C_Halo> m_pNet;
};

TEST_F(NeutralPlayerTest, BirthsDeathsAndStepsDrawOnlyOnTheAnimalsChannel)
{
    const int nSimulation = Random().GetState(RANDOM_SIMULATION);
    auto run = [&]
    {
        Random().SetSeed(RANDOM_ANIMALS, 99);
        CNeutralPlayer neutral(m_pLogger.get());
        int nBirthsSeen = 0;
        for (int i = 0; i < 2000; ++i)
        {
            const int nBefore = neutral.GetUnitCount();
            neutral.Update();
            nBirthsSeen += neutral.GetUnitCount() > nBefore ? 1 : 0;
        }
        std::string sState = std::to_string(nBirthsSeen) + ":";
        for (int i = 0; i < neutral.GetUnitCount(); ++i)
        {
            const CNeutralUnit* pUnit = neutral.GetUnit(i);
            sState += std::to_string(pUnit->GetType()) + "@" + std::to_string(pUnit->GetPosition().x) + "," +
                      std::to_string(pUnit->GetPosition().y) + ";";
        }
        return sState;
    };
    const std::string sFirst = run();
    // About one birth in fifty updates, and the animals moved off their cells.
    EXPECT_GT(std::stoi(sFirst), 10) << sFirst;
    EXPECT_EQ(Random().GetState(RANDOM_SIMULATION), nSimulation);
    // The same seed gives the same wildlife.
    EXPECT_EQ(run(), sFirst);
    EXPECT_EQ(Random().GetState(RANDOM_SIMULATION), nSimulation);
}

TEST_F(NeutralPlayerTest, BirthPlaceSearchStopsAtItsBound)
{
    // No cell of the net may carry an animal: the search gives up after its bound of draws,
    // and no unit is born (nor dies in the log).
    for (int c = 0; c < 41; ++c)
        for (int r = 0; r < 41; ++r)
            SetCode(*m_pNet, c, r, 6);
    Random().SetSeed(RANDOM_ANIMALS, 7);
    {
        CNeutralUnit unit(m_pLogger.get());
        EXPECT_FALSE(unit.IsBorn());
    }
    // One type draw, then a column and a row per try.
    Random().SetSeed(RANDOM_ANIMALS, 7);
    for (int i = 0; i < 1 + 2 * CNeutralUnit::MAX_BIRTH_PLACE_DRAWS; ++i)
        Random().RandInt(RANDOM_ANIMALS, 41, __FILE__, __LINE__);
    const int nExpected = Random().GetState(RANDOM_ANIMALS);
    Random().SetSeed(RANDOM_ANIMALS, 7);
    CNeutralUnit again(m_pLogger.get());
    EXPECT_EQ(Random().GetState(RANDOM_ANIMALS), nExpected);
    const std::string sLog = ReadSystemLog();
    EXPECT_NE(sLog.find("No birth place found in 10000 draws"), std::string::npos);
    EXPECT_EQ(Count(sLog, "A neutral unit died"), 0);

    // One cell that may carry it: the animal is born there.
    SetCode(*m_pNet, 12, 30, TEREPTIPUS_MEZO);
    CNeutralUnit born(m_pLogger.get());
    ASSERT_TRUE(born.IsBorn());
    EXPECT_EQ(born.GetPosition().x, 600.0f);
    EXPECT_EQ(born.GetPosition().y, 1500.0f);

    // Without a battle net there is nowhere to be born.
    m_pCore->SetBattleNet(nullptr);
    EXPECT_FALSE(CNeutralUnit(nullptr).IsBorn());
}

TEST_F(NeutralPlayerTest, WalkersAndRunnersStepAlongTheirDirection)
{
    struct SCase
    {
        int nMoveState;
        float fStep;
    };
    for (const SCase& c :
         {SCase{CNeutralUnit::MOVE_WALKING, 10.0f}, SCase{CNeutralUnit::MOVE_RUNNING, 20.0f}})
    {
        SCOPED_TRACE(c.nMoveState);
        auto pUnit = MovingAnimal(c.nMoveState);
        ASSERT_NE(pUnit, nullptr);
        const VECTOR vFrom = pUnit->GetPosition();
        const int nCounter = pUnit->GetMoveCounter();
        pUnit->Step();
        const VECTOR vStep = pUnit->GetPosition() - vFrom;
        EXPECT_NEAR(vStep.Length(), c.fStep, 1e-3f);
        EXPECT_NEAR(vStep.x, pUnit->GetMoveDirection().x * c.fStep, 1e-3f);
        EXPECT_NEAR(vStep.y, pUnit->GetMoveDirection().y * c.fStep, 1e-3f);
        EXPECT_EQ(pUnit->GetMoveCounter(), nCounter - 1);
    }
}

TEST_F(NeutralPlayerTest, StandingCounterRunsDownAndABlockedStepDecidesAnew)
{
    auto pStanding = StandingAnimal(2);
    const VECTOR vAt = pStanding->GetPosition();
    pStanding->Step();
    EXPECT_EQ(pStanding->GetMoveCounter(), 1);
    EXPECT_EQ(pStanding->GetPosition(), vAt);
    pStanding->Step();
    pStanding->Step(); // counter 0: a new decision
    EXPECT_NE(pStanding->GetMoveState(), CNeutralUnit::MOVE_STANDING);
    EXPECT_LT(pStanding->GetMoveCounter(), 100);

    // Every cell is ground it does not step onto: it stays and decides anew.
    auto pWalker = MovingAnimal(CNeutralUnit::MOVE_WALKING);
    ASSERT_NE(pWalker, nullptr);
    for (int c = 0; c < 41; ++c)
        for (int r = 0; r < 41; ++r)
            SetCode(*m_pNet, c, r, 7);
    const VECTOR vWalkerAt = pWalker->GetPosition();
    for (int i = 0; i < 5; ++i)
        pWalker->Step();
    EXPECT_EQ(pWalker->GetPosition(), vWalkerAt);
}

TEST_F(NeutralPlayerTest, DyingAnimalsAreNotPickedAgainAndLeaveTheLog)
{
    {
        CNeutralPlayer neutral(m_pLogger.get());
        auto* pDying = StandingAnimal(50).release();
        auto* pLiving = StandingAnimal(50).release();
        auto* pKept = StandingAnimal(50).release();
        pDying->StartDying();
        for (CNeutralUnit* pUnit : {pDying, pLiving, pKept})
            neutral.AddUnit(pUnit);

        // The pick skips the dying one; a dying animal is dead at its next step.
        SeedUpdate(true);
        neutral.Update();
        ASSERT_EQ(neutral.GetUnitCount(), 3);
        EXPECT_EQ(pDying->GetLifeState(), CNeutralUnit::LIFE_DEAD);
        EXPECT_EQ(pLiving->GetLifeState(), CNeutralUnit::LIFE_DEAD);
        EXPECT_EQ(pKept->GetLifeState(), CNeutralUnit::LIFE_LIVING);
        EXPECT_EQ(Count(ReadSystemLog(), "A neutral unit died. So sad."), 0);

        // The dead are removed at the next update, each with its line.
        SeedUpdate(false);
        neutral.Update();
        EXPECT_EQ(Count(ReadSystemLog(), "A neutral unit died. So sad."), 2);
        ASSERT_EQ(neutral.GetUnitCount(), 1);
        EXPECT_EQ(neutral.GetUnit(0), pKept);

        // With every animal dying or dead, a death pick changes nothing.
        pKept->StartDying();
        SeedUpdate(true);
        neutral.Update();
        EXPECT_EQ(pKept->GetLifeState(), CNeutralUnit::LIFE_DEAD);
    }
    // Deleting the neutral player deletes the animals left, each with its line, then itself.
    const std::string sLog = ReadSystemLog();
    EXPECT_EQ(Count(sLog, "A neutral unit died. So sad."), 3);
    EXPECT_NE(sLog.find("NeutralPlayer destructed."), std::string::npos);
    EXPECT_GE(Count(sLog, "[NeutralUnit] New unit born. Type: "), 3);
}
