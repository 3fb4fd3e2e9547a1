// The set-target pattern: how a location is rated for an army, which location is accepted, and
// when a hidden path is taken to it.

#include "system/ai/armies/VLTamadoSereg.h"
#include "system/ai/battleai/tactics/BATPatternSet.h"
#include "system/ai/battleai/tactics/BATPatternSetTarget.h"
#include "system/battlenet/NetRecords.h"
#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/gamedata/QBException.h"
#include "system/spells/victory/VictoryLocationBase.h"
#include "tests/support/TacticFixture.h"

#include <gtest/gtest.h>

namespace
{
// Locations() has to run before Army(): it ends by making the AI's tactic, and an army is made
// through that tactic's set-target pattern.
class SetTargetPatternTest : public CTacticFixture
{
protected:
    void Locations(std::initializer_list<VECTOR> points)
    {
        for (const VECTOR& v : points)
            m_battle.AddVictoryLocation(v);
        m_battle.MakeVictoryLocations();
        // Makes the tactic while the computer still has no forms, since the tactic's start would
        // otherwise gather them into armies of its own.
        AITactic();
    }
    CBATPatternSetTarget& SetTarget() { return *AITactic().GetPatterns().GetSetTargetPattern(); }
    CVictoryLocationBase* VL(int i) { return gpCore->GetVictoryLocations()[i]; }
    CVLTamadoSereg* Army(int nForms, const VECTOR& vAt, float fSpeed = 30.0f)
    {
        SAIFormSpec spec;
        spec.fSpeed = fSpeed;
        CVLTamadoSereg* pSereg = SetTarget().CreateVLTamadoSereg(Forms(nForms, vAt, spec));
        // The rating depends on the distance from the army to the location, so the army's position
        // is worked out from its forms before any test uses it.
        pSereg->UpdatePosition();
        return pSereg;
    }
    // Points can only be added here, so the difference to the wanted total is added: with 5
    // present and 2 wanted, -3.
    void SetPoints(int nVL, int nPoints) { VL(nVL)->AddVictoryPoints(nPoints - VL(nVL)->GetVictoryPoints()); }
};

TEST_F(SetTargetPatternTest, ALocationRatesByArrivalOwnerWorthAndMode)
{
    // Speed 30, fresh: 60 units a time unit for the first 4800.
    Locations({VECTOR(500.0f, 4100.0f, 0.0f)});
    // Two points halve the rating: 3600 units at 60 take 60 time units, and 60 * 2/3 * 2/3 / 2
    // gives 13.33. With an owner one factor of 2/3 drops out, which gives 20.
    SetPoints(0, 2);
    CVLTamadoSereg* pSereg = Army(1, VECTOR(500.0f, 500.0f, 0.0f));
    ASSERT_FALSE(pSereg->IsMainSereg());
    // 60 time units, unowned and uncaptured, no enemy near, two points.
    EXPECT_NEAR(SetTarget().RateVL(pSereg, VL(0)), 60.0f * 2.0f / 3.0f * 2.0f / 3.0f / 2.0f, 0.001f);
    VL(0)->SetOwner(m_pHuman);
    EXPECT_NEAR(SetTarget().RateVL(pSereg, VL(0)), 60.0f * 2.0f / 3.0f / 2.0f, 0.001f) << "an owner: no bonus";
    // Takes the owner away again, so that the nearer army below is rated with both factors of 2/3.
    VL(0)->SetOwner(nullptr);
    AITactic().EnterDefensiveMode();
    EXPECT_EQ(SetTarget().RateVL(pSereg, VL(0)), CBATPatternSetTarget::UNUSABLE) << "longer than 50 in defence";
    // 2400 units take 40 time units, within the defensive limit of 50, so the same location is
    // usable for this army and rates 8.89.
    CVLTamadoSereg* pNear = Army(1, VECTOR(500.0f, 1700.0f, 0.0f));
    EXPECT_NEAR(SetTarget().RateVL(pNear, VL(0)), 40.0f * 2.0f / 3.0f * 2.0f / 3.0f / 2.0f, 0.001f);
    EXPECT_THROW(SetTarget().RateVL(nullptr, VL(0)), SQBException);
}

TEST_F(SetTargetPatternTest, TheMainArmyRatesOnlyCrucialAndVitalLocations)
{
    Locations({VECTOR(500.0f, 4100.0f, 0.0f)});
    // Five forms in a row centred under the location, 3600 below it.
    CVLTamadoSereg* pMain = Army(5, VECTOR(200.0f, 500.0f, 0.0f));
    // Giving the AI just this army's forms as its controlled ones makes the army the main one.
    m_pAI->SetControlledForms(pMain->GetFormsCopy());
    ASSERT_TRUE(pMain->IsMainSereg());
    // A third of the time's rating for a crucial location, half for a vital one.
    const float fRating = 60.0f * 2.0f / 3.0f * 2.0f / 3.0f;
    // The importance is written straight into the plan. The base rating is 26.67, so a crucial
    // location gives 8.89 and a vital one 13.33.
    AITactic().GetVLPlans()[0].nImportance = VL_IMPORTANCE_CRU;
    EXPECT_NEAR(SetTarget().RateVL(pMain, VL(0)), fRating / 3.0f, 0.001f);
    AITactic().GetVLPlans()[0].nImportance = VL_IMPORTANCE_VIT;
    EXPECT_NEAR(SetTarget().RateVL(pMain, VL(0)), fRating * 0.5f, 0.001f);
    EXPECT_EQ(SetTarget().ChooseVLTarget(pMain), 0);
    for (UINT nImportance : {VL_IMPORTANCE_IMP, VL_IMPORTANCE_NEG})
    {
        AITactic().GetVLPlans()[0].nImportance = nImportance;
        EXPECT_EQ(SetTarget().RateVL(pMain, VL(0)), CBATPatternSetTarget::UNUSABLE) << nImportance;
        // -1 means that no location was chosen. Location indices start at 0, so 0 is a valid
        // target.
        EXPECT_EQ(SetTarget().ChooseVLTarget(pMain), -1) << nImportance;
    }
}

TEST_F(SetTargetPatternTest, ARatingOfThreeHundredIsAcceptedAndOneJustAboveIsNot)
{
    // Speed 10: 20 units a time unit for the first 1600, then 10; an enemy-held location of one
    // point rates two thirds of the time, so 5300 units rate 300 and 5307.5 rate 300.5.
    Locations({VECTOR(500.0f, 5800.0f, 0.0f), VECTOR(500.0f, 5807.5f, 0.0f)});
    for (int i = 0; i < 2; ++i)
    {
        // An enemy owner removes the factor for unowned locations and leaves a single 2/3.
        VL(i)->SetOwner(m_pHuman);
        SetPoints(i, 1);
    }
    CVLTamadoSereg* pSereg = Army(1, VECTOR(500.0f, 500.0f, 0.0f), 10.0f);
    // 1600 units at 20 take 80 and the other 3700 at 10 take 370, so 450 * 2/3 is 300. The
    // comparison is exact because the limit itself is still accepted, and a rating rounded
    // slightly upwards would be refused.
    EXPECT_EQ(SetTarget().RateVL(pSereg, VL(0)), 300.0f);
    EXPECT_NEAR(SetTarget().RateVL(pSereg, VL(1)), 300.5f, 0.001f);
    EXPECT_EQ(SetTarget().ChooseVLTarget(pSereg), 0);
    AITactic().GetVLPlans()[0].nKind = VLPLAN_ATTACK;
    EXPECT_EQ(SetTarget().ChooseVLTarget(pSereg), -1) << "a planned location is skipped, the other rates too high";
    VL(1)->SetOwner(m_pComputer);
    EXPECT_EQ(SetTarget().ChooseVLTarget(pSereg), -1) << "an own location is skipped";
}

TEST_F(SetTargetPatternTest, AHiddenPathIsTakenByTheArmiesItsKindAllows)
{
    Locations({VECTOR(3000.0f, 5000.0f, 0.0f)});
    const struct
    {
        const char* pszName;
        int nKind;
        int nForms;
        bool bMain;
        bool bHidden;
    } cases[] = {
        {"kind 1, three forms", 1, 3, false, false},
        {"kind 1, four forms", 1, 4, false, true},
        {"kind 0, not the main army", 0, 2, false, true},
        {"kind 0, the main army", 0, 5, true, false},
        {"kind 2, three forms", 2, 3, false, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        // Each case must find its own path alone, not one left by the case before.
        m_battle.Net().GetHiddenPaths().RemoveAll();
        SHidedPathToVL path;
        path.m_bFlag = true;
        path.m_nKeyA = m_pAI->GetSide();
        path.m_nTarget = 0;
        // Has to equal the hidden path group given to the army below, or the path would not be
        // meant for it.
        path.m_nKeyB = 2;
        path.m_nSetId = 0;
        path.m_nExtra = c.nKind;
        path.m_aPoints.Add(D3DXVECTOR2(1000.0f, 3000.0f));
        path.m_aPoints.Add(D3DXVECTOR2(2000.0f, 4000.0f));
        m_battle.Net().GetHiddenPaths().Add(path);
        CVLTamadoSereg* pSereg = Army(c.nForms, VECTOR(300.0f, 300.0f, 0.0f));
        // With its own forms as the controlled ones the army is the main army; with an empty list
        // it is not, whatever its size.
        m_pAI->SetControlledForms(c.bMain ? pSereg->GetFormsCopy() : AArray<CForm*>());
        ASSERT_EQ(pSereg->IsMainSereg(), c.bMain);
        pSereg->SetHiddenPathGroup(2);
        SetTarget().AttackVL(pSereg, 0);
        EXPECT_EQ(pSereg->GetTargetVL(), 0);
        // The path's two points become the army's way points, while a direct attack has none.
        EXPECT_EQ(pSereg->GetWayPoints().GetCount(), c.bHidden ? 2 : 0);
        const std::string sId = "Sereg " + std::to_string(pSereg->GetID());
        EXPECT_EQ(Logged(sId + " will attack on hidden path VL 0"), c.bHidden);
        EXPECT_EQ(Logged(sId + " will attack VL 0"), !c.bHidden);
        // The plan stays at attack from one case to the next. AttackVL takes the location all the
        // same; it is ChooseVLTarget that skips planned ones.
        EXPECT_EQ(AITactic().GetVLPlans()[0].nKind, VLPLAN_ATTACK);
        // Takes the army out of use before the next case makes its own.
        pSereg->MarkForDeletion();
    }
    EXPECT_THROW(SetTarget().AttackVL(nullptr, 0), SQBException);
}
} // namespace
