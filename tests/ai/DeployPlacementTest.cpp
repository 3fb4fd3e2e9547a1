// Deployment placement on the test net: groups land inside their side's zones facing the
// victory locations' centre without touching each other's boxes, each group's army is made at
// once in the army formation the deployment uses, small zones are sampled cell by cell, and the
// core is handed exactly the cells the search evaluated.

#include "system/ai/battleai/Level0AI.h"

#include "system/battlenet/DeployZone.h"
#include "system/core/Core.h"
#include "system/core/commands/ChanneledQueue.h"
#include "system/core/commands/CommandTypes.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"
#include "system/forces/players/Player.h"
#include "system/foundation/math/BoundBox.h"
#include "tests/support/AIBattle.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

namespace
{
constexpr int AI_SIDE = 1;

class DeployPlacementTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_battle.AddVictoryLocation(VECTOR(3000.0f, 3000.0f, 0.0f));
        m_battle.MakeVictoryLocations();
    }
    AArray<CForm*> Group(int nForms, std::initializer_list<UINT> unitClasses = {})
    {
        AArray<CForm*> aForms;
        auto it = unitClasses.begin();
        for (int i = 0; i < nForms; ++i)
        {
            SAIFormSpec spec;
            if (it != unitClasses.end())
                spec.nUnitClass = *it++;
            aForms.Add(m_battle.AddForm(m_pComputer, VECTOR(300.0f + 100.0f * static_cast<float>(m_nMade++), 300.0f, 0.0f),
                                        spec));
        }
        return aForms;
    }
    // The placement searches the zone array a deployment is given; the tactic's own placing of
    // groups is left out here.
    void StartDeployment()
    {
        m_pAI->SetDeployZoneArray(AI_SIDE);
        ASSERT_EQ(m_pAI->GetDeployZoneArray(), AI_SIDE);
    }
    bool InZone(const CDeployZone& zone, const CForm* pForm)
    {
        int nIndex = -1;
        MovementVertex* pCell = m_battle.Net().GetCellAt(pForm->GetPosition().x, pForm->GetPosition().y);
        return pCell && m_battle.Net().GetCellIndexOf(pCell, nIndex) && zone.ContainsCell(nIndex);
    }
    std::set<std::tuple<float, float>> Marked()
    {
        std::set<std::tuple<float, float>> marked;
        for (const VECTOR& v : m_battle.Core().GetMarkedPoints())
            marked.insert({v.x, v.y});
        return marked;
    }

    CAIBattle m_battle;
    CPlayer* m_pHuman = m_battle.AddPlayer(false);
    CPlayer* m_pComputer = m_battle.AddPlayer(true);
    CLevel0AI* m_pAI = m_battle.GiveAI(m_pComputer);
    int m_nMade = 0;
};

TEST_F(DeployPlacementTest, GroupsStandInTheZoneFacingTheCentreWithoutTouchingEachOther)
{
    CDeployZone* pZone = m_battle.AddDeployZone(AI_SIDE, 20, 80, 100, 110, 1000.0f);
    const AArray<CForm*> aFirst = Group(3);
    const AArray<CForm*> aSecond = Group(3);
    StartDeployment();

    int nZone = -1;
    CArmy* pArmy = nullptr;
    ASSERT_TRUE(m_pAI->DeployForms(aFirst, nZone, pArmy));
    EXPECT_EQ(nZone, 0);
    ASSERT_NE(pArmy, nullptr);
    // Nearest the centre: the zone's near edge, below the location.
    EXPECT_EQ(pArmy->GetPosition().y, 4000.0f);
    EXPECT_NEAR(pArmy->GetPosition().x, 3000.0f, 200.0f);
    CArmy* pSecondArmy = nullptr;
    ASSERT_TRUE(m_pAI->DeployForms(aSecond, nZone, pSecondArmy));
    ASSERT_NE(pSecondArmy, pArmy);

    AArray<CForm*> aAll = aFirst;
    aAll.Append(aSecond, true);
    EXPECT_EQ(m_pAI->GetDeployedForms(), aAll);
    for (int i = 0; i < aAll.GetCount(); ++i)
    {
        const CForm* pForm = aAll[i];
        EXPECT_TRUE(InZone(*pZone, pForm)) << i;
        EXPECT_LT(pForm->GetDirection().y, 0.0f) << i; // facing the centre, south of them
    }
    // No form of the second group touches the box of a form of the first.
    for (const CForm* pFirst : aFirst)
        for (const CForm* pSecond : aSecond)
            EXPECT_FALSE(pFirst->GetBoundBox()->Intersects(*pSecond->GetBoundBox()));
    {
    }
    EXPECT_EQ(aFirst[0]->GetArmy(), pArmy);
    EXPECT_EQ(aSecond[2]->GetArmy(), pSecondArmy);
}

TEST_F(DeployPlacementTest, EachGroupsArmyIsMadeAtOnceWithItsFormsInKindOrder)
{
    m_battle.AddDeployZone(AI_SIDE, 20, 80, 100, 110, 1000.0f);
    // Unit classes 1, 2, 0, 1: the army takes 0 first, then 2, then the others in order.
    const AArray<CForm*> aForms = Group(4, {1, 2, 0, 1});
    StartDeployment();
    const int nArmiesBefore = m_pComputer->GetArmyCount();
    int nZone = -1;
    CArmy* pArmy = nullptr;
    ASSERT_TRUE(m_pAI->DeployForms(aForms, nZone, pArmy));
    // The measuring army is left empty; the group's army exists before any frame runs.
    ASSERT_EQ(m_pComputer->GetArmyCount(), nArmiesBefore + 2);
    EXPECT_EQ(m_pComputer->GetArmy(nArmiesBefore)->GetFormCount(), 0);
    EXPECT_EQ(m_pComputer->GetArmy(nArmiesBefore + 1), pArmy);
    ASSERT_EQ(pArmy->GetFormCount(), 4);
    EXPECT_EQ(pArmy->GetForm(0), aForms[2]);
    EXPECT_EQ(pArmy->GetForm(1), aForms[1]);
    EXPECT_EQ(pArmy->GetForm(2), aForms[0]);
    EXPECT_EQ(pArmy->GetForm(3), aForms[3]);
    ChanneledQueue& queue = m_battle.Core().GetCommandQueue();
    for (int i = 0; i < queue.GetCount(); ++i)
        EXPECT_NE(queue.GetItemAt((queue.GetHead() + i) % queue.GetCapacity()).cmdType, static_cast<ULONG>(CT_SEREGCREATE));
    // Every form stands at its slot of the army.
    for (int i = 0; i < 4; ++i)
    {
        const VECTOR vSlot = pArmy->GetPosition() + pArmy->GetSlotOffset(i);
        EXPECT_FLOAT_EQ(pArmy->GetForm(i)->GetPosition().x, vSlot.x) << i;
        EXPECT_FLOAT_EQ(pArmy->GetForm(i)->GetPosition().y, vSlot.y) << i;
    }
}

TEST_F(DeployPlacementTest, AGroupThatFitsNowhereGetsNoArmy)
{
    // The zone's cells have less room than a form's radius.
    m_battle.AddDeployZone(AI_SIDE, 20, 80, 100, 110, 100.0f);
    const AArray<CForm*> aForms = Group(2);
    StartDeployment();
    int nZone = 7;
    CArmy* pArmy = reinterpret_cast<CArmy*>(1);
    EXPECT_FALSE(m_pAI->DeployForms(aForms, nZone, pArmy));
    EXPECT_EQ(pArmy, nullptr);
    EXPECT_EQ(nZone, -1);
    EXPECT_EQ(m_pAI->GetDeployedForms().GetCount(), 0);
    // Only the measuring army was made, and it was emptied.
    ASSERT_EQ(m_pComputer->GetArmyCount(), 1);
    EXPECT_EQ(m_pComputer->GetArmy(0)->GetFormCount(), 0);
    EXPECT_EQ(aForms[0]->GetArmy(), nullptr);
}

TEST_F(DeployPlacementTest, AZoneOfUnderAThousandCellsIsSampledCellByCell)
{
    // 10 x 10 cells: 100 / 1000 is 0, so the step is 1 and the search ends.
    m_battle.AddDeployZone(AI_SIDE, 50, 90, 59, 99, 1.0f);
    const AArray<CForm*> aForms = Group(1);
    StartDeployment();
    int nZone = -1;
    CArmy* pArmy = nullptr;
    EXPECT_FALSE(m_pAI->DeployForms(aForms, nZone, pArmy));
    const auto marked = Marked();
    EXPECT_EQ(marked.size(), 100u);
    for (int r = 90; r <= 99; ++r)
        for (int c = 50; c <= 59; ++c)
            EXPECT_EQ(marked.count({50.0f * static_cast<float>(c), 50.0f * static_cast<float>(r)}), 1u) << c << " " << r;
}

TEST_F(DeployPlacementTest, TheMarkedPointsAreExactlyTheCellsTheSearchEvaluated)
{
    // 100 x 20 = 2000 cells: step 2, every other cell of every other row.
    m_battle.AddDeployZone(AI_SIDE, 10, 90, 109, 109, 1.0f);
    const AArray<CForm*> aForms = Group(1);
    StartDeployment();
    CArmy* pArmy = m_pAI->CreateDeployArmyDefault(aForms, 4, 2, false);
    AArray<VECTOR> aPoints;
    aPoints.Add(VECTOR(3000.0f, 3000.0f, 0.0f));
    const CMissionAI::SDeployPosition best = m_pAI->FindDeployPosition(pArmy, aPoints, -1);
    EXPECT_EQ(best.pCell, nullptr);
    std::set<std::tuple<float, float>> expected;
    for (int r = 90; r <= 109; r += 2)
        for (int c = 10; c <= 109; c += 2)
            expected.insert({50.0f * static_cast<float>(c), 50.0f * static_cast<float>(r)});
    EXPECT_EQ(Marked(), expected);

    // A step limit below the zone's own step wins.
    const CMissionAI::SDeployPosition again = m_pAI->FindDeployPosition(pArmy, aPoints, 1);
    EXPECT_EQ(again.pCell, nullptr);
    EXPECT_EQ(Marked().size(), 2000u);
}

TEST_F(DeployPlacementTest, TheBestCellIsTheNearestToItsNearestPoint)
{
    m_battle.AddDeployZone(AI_SIDE, 20, 80, 100, 110, 1000.0f);
    const AArray<CForm*> aForms = Group(1);
    StartDeployment();
    CArmy* pArmy = m_pAI->CreateDeployArmyDefault(aForms, 4, 2, false);
    AArray<VECTOR> aPoints;
    aPoints.Add(VECTOR(1000.0f, 0.0f, 0.0f));
    aPoints.Add(VECTOR(3000.0f, 3000.0f, 0.0f));
    const CMissionAI::SDeployPosition best = m_pAI->FindDeployPosition(pArmy, aPoints, -1);
    ASSERT_NE(best.pCell, nullptr);
    EXPECT_EQ(best.nZone, 0);
    EXPECT_EQ(best.nPoint, 1);
    EXPECT_EQ(best.pCell->y, 4000);
    EXPECT_EQ(best.pCell->x, 3000);
    EXPECT_EQ(best.fDistanceSq, 1000.0f * 1000.0f);
}
} // namespace
