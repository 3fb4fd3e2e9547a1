// Two forms of archers shooting at a form of foot: the volleys, the flights and the wounds they
// deal follow the battle's random draws only, so the same start gives the same battle.

#include "CombatTestSupport.h"
#include "system/foundation/stream/Fnv1a.h"
#include "tests/support/BattleScreen.h"
#include "tests/support/HashLog.h"

#include "platform/win32/Time.h"
#include "system/core/CoreFrameServices.h"
#include "system/forces/combat/Arrow.h"
#include "system/forces/combat/StoneShotManager.h"
#include "system/foundation/time/RandomGenerator.h"
#include "system/foundation/time/TimeLog.h"

#include <cstdint>

class ArcheryDuelTest : public CombatTest
{
protected:
    // The battle screen as the core sees it, so that the battle can be saved and hashed.
    void TearDown() override
    {
        gpCoreFrameServices = nullptr;
        CombatTest::TearDown();
    }

    // FNV-1a over what the fight changes: every soldier's points and weapon supply, the arrows
    // in flight and the simulation channel.
    static std::uint64_t HashOf(CForm* pA, CForm* pB, CForm* pC)
    {
        CFnv1a hash;
        for (CForm* pForm : {pA, pB, pC})
        {
            for (int i = 0; i < pForm->GetUnitCount(); ++i)
            {
                CUnit* pUnit = pForm->GetUnit(i);
                hash.AddInt64(pUnit->GetHitPoints());
                hash.AddInt64(pUnit->GetCurrentWeapon() ? pUnit->GetCurrentWeapon()->m_nValue7 : -1);
            }
            hash.AddInt64(pForm->m_nLossCounter);
            hash.AddInt64(pForm->m_nLossBase);
            for (const C_Arrow::SArrowDesc& arrow : pForm->m_pArrow->GetArrows())
            {
                hash.AddInt64(static_cast<std::int64_t>(arrow.vFlight.x * 1000.0f));
                hash.AddInt64(static_cast<std::int64_t>(arrow.vFlight.y * 1000.0f));
                hash.AddInt64(arrow.shot.nDamage);
                hash.AddInt64(arrow.nState);
            }
        }
        hash.AddInt64(CRandomGenerator::GetInstance().GetState(RANDOM_SIMULATION));
        return hash.Get();
    }

    struct SOutcome
    {
        std::uint64_t nHash = 0;
        std::uint64_t nSaveHash = 0;
        int nFootHitPoints = 0;
        int nArrowsLeft = 0;
        int nVolleys = 0;
    };

    // A fresh battle and a fixed seed, then nFrames game steps of 20 ms.
    SOutcome Run(int nFrames)
    {
        // The save keeps the clocks' real-time ticks: every run sees the same real time.
        CManualClock clock;
        CSystemClockScope clockScope(clock);
        TearDown();
        SetUp();
        CRandomGenerator::GetInstance().SetSeed(RANDOM_SIMULATION, 4242);
        gpCoreFrameServices = &m_screen;
        CForm* apArchers[] = {MakeArchers(PlayerA(), 6, 300.0f, 200.0f, 12), MakeArchers(PlayerA(), 6, 500.0f, 200.0f, 12)};
        CForm* pFoot = MakeFoot(PlayerB(), 10, 400.0f, 600.0f);
        for (int i = 0; i < pFoot->GetUnitCount(); ++i)
        {
            CUnit* pUnit = pFoot->GetUnit(i);
            pUnit->m_Properties.m_nHitPoints = 5000;
            pUnit->SetPosition(VECTOR(355.0f + 10.0f * static_cast<float>(i), 600.0f, 0.0f));
        }
        pFoot->SetPosition(VECTOR(400.0f, 600.0f, 0.0f));
        // The size its arrangement would give it: the arrows' target area.
        pFoot->m_nSize = 60;
        for (CForm* pArchers : apArchers)
            pArchers->SetEnemy(new CFormEnemy(pFoot));

        SOutcome outcome;
        for (int nFrame = 0; nFrame < nFrames; ++nFrame)
        {
            clock.AdvanceMilliseconds(20);
            Step(20);
            for (CForm* pArchers : apArchers)
            {
                pArchers->m_fReloadClock += 20.0f;
                const bool bIdle = pArchers->m_pArrow->IsIdle();
                pArchers->ArrowVolley(0.02f, pArchers->GetRepresentativeUnit());
                outcome.nVolleys += bIdle && !pArchers->m_pArrow->IsIdle() ? 1 : 0;
            }
            StepMissileFlights(20);
            if ((nFrame + 1) % 50 == 0)
            {
                LogStateHash(nFrame + 1, HashOf(apArchers[0], apArchers[1], pFoot), "fight");
                if (std::uint64_t nSaveHash = 0; gpCore->GetStateHash(nSaveHash))
                    LogStateHash(nFrame + 1, nSaveHash);
            }
        }
        for (int i = 0; i < pFoot->GetUnitCount(); ++i)
            outcome.nFootHitPoints += std::max(0, pFoot->GetUnit(i)->GetHitPoints());
        for (CForm* pArchers : apArchers)
            for (int i = 0; i < pArchers->GetUnitCount(); ++i)
                if (const SWeaponDesc* pBow = pArchers->GetUnit(i)->GetCurrentWeapon())
                    outcome.nArrowsLeft += WeaponKind(*pBow) == WEAPON_KIND_BOW ? pBow->m_nValue7 : 0;
        outcome.nHash = HashOf(apArchers[0], apArchers[1], pFoot);
        EXPECT_TRUE(gpCore->GetStateHash(outcome.nSaveHash));
        return outcome;
    }

    CBattleScreen m_screen;
};

TEST_F(ArcheryDuelTest, TheSameStartGivesTheSameBattle)
{
    const SOutcome first = Run(600);
    const SOutcome second = Run(600);
    // The archers did shoot and hurt.
    EXPECT_GT(first.nVolleys, 2);
    EXPECT_LT(first.nFootHitPoints, 50000);
    EXPECT_GT(first.nFootHitPoints, 0);
    EXPECT_LT(first.nArrowsLeft, 144);
    EXPECT_EQ(first.nHash, second.nHash);
    EXPECT_EQ(first.nSaveHash, second.nSaveHash);
    EXPECT_EQ(first.nFootHitPoints, second.nFootHitPoints);
    EXPECT_EQ(first.nArrowsLeft, second.nArrowsLeft);
    EXPECT_EQ(first.nVolleys, second.nVolleys);

    // A shorter battle ends elsewhere: the hash sees the difference.
    const SOutcome shorter = Run(300);
    EXPECT_NE(shorter.nHash, first.nHash);
    EXPECT_NE(shorter.nSaveHash, first.nSaveHash);
}
