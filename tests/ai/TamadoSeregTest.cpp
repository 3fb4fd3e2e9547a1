// The attacking army on the test battle: its start values, the march on a net cell with its one
// turn, running and walking by endurance, the chase of an enemy group at the slower pace, its
// fights, and its record at the version gates.

#include "system/ai/armies/TamadoSereg.h"

#include "system/ai/battleai/Level0AI.h"
#include "system/battlenet/Halo.h"
#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"
#include "system/forces/players/Player.h"
#include "system/foundation/time/TimeLog.h"
#include "tests/support/AIBattle.h"
#include "tests/support/ArmyTimeline.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
class TamadoSeregTest : public ::testing::Test
{
protected:
    TamadoSeregTest()
    {
        m_pAI = new CTimelineAI(m_pComputer);
        m_pComputer->SetAI(m_pAI);
    }
    CForm* Own(float x, float y) { return m_battle.AddForm(m_pComputer, VECTOR(x, y, 0.0f), m_spec); }
    CForm* Enemy(float x, float y) { return m_battle.AddForm(m_pHuman, VECTOR(x, y, 0.0f)); }
    AArray<CForm*> Pair(float x, float y)
    {
        AArray<CForm*> aForms;
        aForms.Add(Own(x, y));
        aForms.Add(Own(x + 300.0f, y));
        return aForms;
    }
    CTamadoSereg* Attacker(const AArray<CForm*>& aForms)
    {
        m_pAI->RefreshFormLists();
        return m_pAI->AddSereg(std::make_unique<CTamadoSereg>(m_pAI->GetNextSeregId(), m_pAI, aForms));
    }
    MovementVertex* Cell(float x, float y) { return m_battle.Net().GetCell(VECTOR(x, y, 0.0f)); }
    static std::string Described(const CAISeregBase& sereg)
    {
        const auto& attacker = dynamic_cast<const CTamadoSereg&>(sereg);
        return std::to_string(attacker.GetState()) + " " + attacker.GetStateText().GetString();
    }
    // Frames until the condition holds; false when it did not within the frames.
    template <typename CONDITION> bool RunUntil(CONDITION condition, int nFrames)
    {
        for (int i = 0; i < nFrames; ++i)
        {
            if (condition())
                return true;
            m_battle.RunFrames(1);
        }
        return condition();
    }
    size_t Count(const std::string& sText) const
    {
        const std::string sLog = m_battle.Log();
        size_t n = 0;
        for (size_t at = sLog.find(sText); at != std::string::npos; at = sLog.find(sText, at + 1))
            ++n;
        return n;
    }

    SAIFormSpec m_spec = [] {
        SAIFormSpec spec;
        spec.fSpeed = 100.0f;
        return spec;
    }();
    CAIBattle m_battle;
    CPlayer* m_pHuman = m_battle.AddPlayer(false);
    CPlayer* m_pComputer = m_battle.AddPlayer(true);
    CTimelineAI* m_pAI = nullptr;
    CTimeLog& m_clock = *m_battle.Core().GetTimeLog();
};

using Timeline = std::vector<std::string>;

TEST_F(TamadoSeregTest, ANewAttackerWaitsIdleWithItsFormsFiringAtWillAndHolding)
{
    const AArray<CForm*> aForms = Pair(1000.0f, 1000.0f);
    for (CForm* pForm : aForms)
    {
        pForm->SetFlag14(false);
        pForm->SetHold(false);
    }
    CTamadoSereg* pArmy = Attacker(aForms);
    EXPECT_EQ(pArmy->GetState(), CTamadoSereg::STATE_INIT);
    EXPECT_EQ(pArmy->GetAttackMode(), CTamadoSereg::ATTACK_TARGET_CELL);
    EXPECT_EQ(pArmy->GetTargetCellOf(), nullptr);
    EXPECT_TRUE(pArmy->IsIdle());
    EXPECT_TRUE(pArmy->IsRun());
    EXPECT_EQ(pArmy->GetRunThreshold(), 70);
    EXPECT_FALSE(pArmy->IsRotated());
    EXPECT_EQ(pArmy->GetStateText(), CString("Tamado[ Idle ]"));
    for (CForm* pForm : aForms)
    {
        EXPECT_TRUE(pForm->GetFlag14());
        EXPECT_TRUE(pForm->IsAutoEngageAllowed());
    }
    // Idle, it only checks for fights: with no enemy it queues nothing however long it waits.
    m_pAI->Watch(pArmy, Described);
    m_battle.RunFrames(100);
    EXPECT_TRUE(m_pAI->TakeTimeline().empty());

    // A save names the plain attacking army by its own code, which no load makes again.
    EXPECT_EQ(GetSeregKind(pArmy), SEREG_KIND_ATTACKING);
    EXPECT_EQ(CreateSeregByKind(m_pAI, SEREG_KIND_ATTACKING), nullptr);
}

TEST_F(TamadoSeregTest, ItMarchesOnItsCellTurningOnceOnTheWayAndWaitsThere)
{
    CTamadoSereg* pArmy = Attacker(Pair(1000.0f, 1000.0f));
    MovementVertex* pTarget = Cell(1000.0f, 5000.0f);
    pArmy->SetTargetCell(pTarget);
    EXPECT_FALSE(pArmy->IsIdle());
    m_pAI->Watch(pArmy, Described);
    ASSERT_TRUE(RunUntil([&] { return pArmy->GetTargetCellOf() == nullptr; }, 2000));
    const Timeline expected = {"CT_SEREGATTACKPOS", "1 Tamado",          "CT_SEREGREARRANGE",
                               "5 Tamado",          "CT_SEREGATTACKPOS", "1 Tamado"};
    EXPECT_EQ(m_pAI->TakeTimeline(), expected);
    EXPECT_LE(DistanceSq2D(pArmy->GetArmy()->GetPosition(), pTarget->GetPosition()), 10000.0f);
    EXPECT_TRUE(pArmy->IsRotated());

    // On a cell, arrived, it waits for its next task and orders nothing more.
    m_battle.RunFrames(100);
    EXPECT_TRUE(m_pAI->TakeTimeline().empty());
    EXPECT_EQ(pArmy->GetState(), CTamadoSereg::STATE_ATTACKING);
    EXPECT_FALSE(pArmy->IsIdle());

    // The same cell again, or none, changes nothing; another restarts the march from Init.
    pArmy->SetTargetCell(nullptr);
    EXPECT_EQ(pArmy->GetState(), CTamadoSereg::STATE_ATTACKING);
    MovementVertex* pNext = Cell(3000.0f, 5000.0f);
    pArmy->SetTargetCell(pNext);
    pArmy->SetTargetCell(pNext);
    EXPECT_EQ(pArmy->GetState(), CTamadoSereg::STATE_INIT);
    EXPECT_EQ(pArmy->GetTargetCellOf(), pNext);
}

TEST_F(TamadoSeregTest, ATargetCloserThan3000UnitsIsMarchedOnWithoutATurn)
{
    // The army stands at the mean of its forms, (1150, 1000).
    const struct
    {
        float fDistance;
        bool bTurns;
    } cases[] = {{2950.0f, false}, {3500.0f, true}};
    float x = 1000.0f;
    for (const auto& c : cases)
    {
        CTamadoSereg* pArmy = Attacker(Pair(x, 1000.0f));
        pArmy->SetTargetCell(Cell(x + 150.0f, 1000.0f + c.fDistance));
        m_pAI->Watch(pArmy, Described);
        m_battle.RunFrames(100);
        const Timeline turning = {"CT_SEREGATTACKPOS", "1 Tamado", "CT_SEREGREARRANGE",
                                  "5 Tamado",          "CT_SEREGATTACKPOS", "1 Tamado"};
        const Timeline straight = {"CT_SEREGATTACKPOS", "1 Tamado"};
        EXPECT_EQ(m_pAI->TakeTimeline(), c.bTurns ? turning : straight) << c.fDistance;
        pArmy->MarkForDeletion();
        x += 2000.0f;
    }

    // From where the army stands: a cell exactly 3000 units away is far enough to turn.
    for (const auto& [fDistance, bTurns] : {std::pair(2950.0f, false), std::pair(3000.0f, true)})
    {
        CTamadoSereg* pArmy = Attacker(Pair(1000.0f, 1000.0f));
        pArmy->UpdatePosition();
        pArmy->SetTargetCell(Cell(1150.0f, 1000.0f + fDistance));
        ASSERT_EQ(DistanceSq2D(pArmy->GetTargetCellOf()->GetPosition(), pArmy->GetPosition()), fDistance * fDistance);
        EXPECT_EQ(pArmy->CanRotateHere(), bTurns) << fDistance;
        EXPECT_EQ(pArmy->IsRotated(), !bTurns) << fDistance;
    }
}

TEST_F(TamadoSeregTest, FormsRunWhileTheirEnduranceIsAboveTheThresholdOfTheImportance)
{
    const struct
    {
        int nImportance;
        int nThreshold;
    } thresholds[] = {{0, 100}, {3, 70}, {6, 40}, {10, 0}};
    const AArray<CForm*> aForms = Pair(1000.0f, 1000.0f);
    CTamadoSereg* pArmy = Attacker(aForms);
    CForm* pLoose = Own(3000.0f, 1000.0f);
    pArmy->AddForm(pLoose);
    for (const auto& c : thresholds)
    {
        pArmy->SetImportance(c.nImportance);
        EXPECT_EQ(pArmy->GetRunThreshold(), c.nThreshold) << c.nImportance;
        EXPECT_EQ(aForms[0]->GetImportance(), c.nImportance) << c.nImportance;
    }

    // Importance 6: above 40 % they run, below they walk, at exactly 40 % nothing changes.
    pArmy->SetImportance(6);
    const struct
    {
        int nVigour;
        bool bRunBefore;
        bool bRunAfter;
    } cases[] = {{39, true, false}, {40, false, false}, {41, false, true}, {40, true, true}, {100, true, true}};
    for (const auto& c : cases)
    {
        pArmy->SetRun(c.bRunBefore);
        for (CForm* pForm : {aForms[0], aForms[1], pLoose})
            pForm->m_nVigour = c.nVigour;
        ASSERT_EQ(pArmy->GetEndurancePercent(), c.nVigour);
        pArmy->UpdateRun();
        EXPECT_EQ(pArmy->IsRun(), c.bRunAfter) << c.nVigour;
        // The forms of the CArmy and the loose one carry the run flag the army set.
        for (CForm* pForm : {aForms[0], aForms[1], pLoose})
            EXPECT_EQ(pForm->IsRunning(), c.bRunAfter) << c.nVigour;
    }
}
} // namespace
