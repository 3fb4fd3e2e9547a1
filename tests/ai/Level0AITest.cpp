// The player AI driver on a small battle: its start values, the frame-counter rule, the three
// ratios and their edges, the victory-point incomes kept through a stretch of the core's pass,
// the state pages and log lines byte for byte, the victory-location queries, deployment without
// a tactic, and the forced orders while no army exists.

#include "system/ai/battleai/Level0AI.h"
#include "system/ai/battleai/tactics/BattleAITacticBase.h"

#include "system/ai/battleai/BattleAIFightCommander.h"
#include "system/core/Core.h"
#include "system/core/SimulationOrderScope.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/gamedata/QBException.h"
#include "system/spells/victory/VictoryLocationBase.h"
#include "tests/support/AIBattle.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace
{
class Level0AITest : public ::testing::Test
{
protected:
    CForm* Human(float x, float y, int nStrength = 10)
    {
        SAIFormSpec spec;
        spec.nStrength = nStrength;
        return m_battle.AddForm(m_pHuman, VECTOR(x, y, 0.0f), spec);
    }
    CForm* Own(float x, float y, int nStrength = 10)
    {
        SAIFormSpec spec;
        spec.nStrength = nStrength;
        return m_battle.AddForm(m_pComputer, VECTOR(x, y, 0.0f), spec);
    }
    void SetPoints(int nPlayer, float fMaximum, float fShown)
    {
        AArray<CCore::SVictoryPointsData>& aRecords = *m_battle.Core().GetVictoryPointsArray();
        while (aRecords.GetCount() <= nPlayer)
            aRecords.Add(CCore::SVictoryPointsData());
        aRecords[nPlayer].nPlayer = nPlayer;
        aRecords[nPlayer].flMaximum = fMaximum;
        aRecords[nPlayer].flShown = fShown;
    }
    // The AI sees the battle as its step does and commands its forms.
    void Look()
    {
        m_pAI->RefreshFormLists();
        m_pAI->SetControlledForms(m_pAI->GetOwnForms());
        m_pAI->UpdateStrengths();
    }
    bool Logged(const std::string& sText) const { return m_battle.Log().find(sText) != std::string::npos; }

    CAIBattle m_battle;
    CPlayer* m_pHuman = m_battle.AddPlayer(false);
    CPlayer* m_pComputer = m_battle.AddPlayer(true);
    CLevel0AI* m_pAI = m_battle.GiveAI(m_pComputer);
};

TEST_F(Level0AITest, TheConstantsTheDriverReadsHoldTheirDefaults)
{
    const struct
    {
        int nSlot;
        float fValue;
    } floats[] = {{BATTLEAI_SEREGTEST_CSAPATTAVOLSAG, 1200.0f}, {BATTLEAI_VPRATIO_MODIFIER, 10.0f},
                  {BATTLEAI_CAUTION_BASEVALUE, 0.8f},          {BATTLEAI_CAUTION_DEVIATION, 0.3f},
                  {BATTLEAI_GUARDINGFORMS_MAX_RATIO_INOFFENSE, 0.2f},
                  {BATTLEAI_GUARDINGFORMS_MAX_RATIO_INDEFENSE, 0.35f},
                  {BATTLEAI_REACHABLE_DISTANCE_MODIFIER_FOR_SHOOTING_RANGE, 250.0f}};
    for (const auto& c : floats)
        EXPECT_EQ(gpConstArray->GetFloat(c.nSlot), c.fValue) << c.nSlot;
    const struct
    {
        int nSlot;
        int nValue;
    } ints[] = {{BATTLEAI_DEPLOY_PONTVIZSGALAT_LEPESSZAM, 40},
                {BATTLEAI_STRENGTH_RATIO_ARRIVETIME_SMALLSEREG, 45},
                {BATTLEAI_STRENGTH_RATIO_ARRIVETIME_LARGESEREG, 100},
                {FORM_NEM_SZALAD_MORALSZAZALEK_ALATT, 20}};
    for (const auto& c : ints)
        EXPECT_EQ(gpConstArray->GetInt(c.nSlot), c.nValue) << c.nSlot;
    EXPECT_EQ(gpConstArray->GetUInt(BATTLEAI_SEREG_REFRESHTIME_MSEC), 500u);
}

TEST_F(Level0AITest, ANewAIStartsWithThePartsValues)
{
    EXPECT_EQ(m_pAI->GetAIKind(), 1);
    EXPECT_EQ(m_pAI->GetPlayer(), m_pComputer);
    EXPECT_EQ(m_pAI->GetGuardingRatioOffense(), 0.2f);
    EXPECT_EQ(m_pAI->GetGuardingRatioDefense(), 0.35f);
    EXPECT_TRUE(m_pAI->AreTrapsEnabled());
    EXPECT_TRUE(m_pAI->AreSpellsEnabled());
    EXPECT_TRUE(m_pAI->GetAIFlag3());
    EXPECT_TRUE(m_pAI->GetAIFlag4());
    EXPECT_FALSE(m_pAI->IsRangeFightEnabled());
    EXPECT_FALSE(m_pAI->GetStayPut());
    EXPECT_FALSE(m_pAI->IsDeployed());
    EXPECT_EQ(m_pAI->GetTactic(), nullptr);
    ASSERT_NE(m_pAI->GetFightCommander(), nullptr);
    EXPECT_EQ(m_pAI->GetFightCommander()->GetNextFightId(), 222);
    EXPECT_TRUE(m_pAI->GetFightCommander()->GetFights().empty());
    EXPECT_EQ(m_pAI->GetNextSeregId(), 44);
    EXPECT_EQ(m_pAI->GetNextSeregId(), 45);
    EXPECT_THROW(CLevel0AI(nullptr), SQBException);
    EXPECT_THROW(m_pAI->SetPlayer(nullptr), SQBException);
    EXPECT_THROW(m_pAI->RelinkPlayer(nullptr), SQBException);
}

TEST_F(Level0AITest, TheFirstCallDoesNothingAndTheSecondFetchesAndChooses)
{
    CForm* pOwn = Own(1000.0f, 1000.0f);
    Own(1500.0f, 1000.0f);
    Own(4000.0f, 1000.0f, 30);
    Human(1000.0f, 5000.0f);
    CForm* pHidden = Human(3000.0f, 5000.0f);
    pHidden->SetFlag(CForm::FLAG_HIDING_ALLOWED, false);
    // A form the AI may not command is not its own.
    Own(5000.0f, 5000.0f)->SetFlag(CForm::FLAG_MAY_FIGHT_BACK, false);

    m_pAI->Do();
    EXPECT_EQ(m_pAI->GetControlledForms().GetCount(), 0);
    EXPECT_EQ(m_pAI->GetOwnSeregTests().GetCount(), 0);
    EXPECT_EQ(m_pAI->GetStateInfo(0), CString("No AI error"));

    m_pAI->Do();
    ASSERT_EQ(m_pAI->GetControlledForms().GetCount(), 3);
    EXPECT_EQ(m_pAI->GetControlledForm(0), pOwn);
    EXPECT_EQ(m_pAI->GetEnemyFormCount(), 1);
    // Two candidate armies of its own, the strongest (300 against 200) first.
    ASSERT_EQ(m_pAI->GetOwnSeregTests().GetCount(), 2);
    EXPECT_EQ(m_pAI->GetOwnSeregTests()[0].GetFormCount(), 1);
    EXPECT_EQ(m_pAI->GetOwnSeregTests()[1].GetForm(0), pOwn);
    ASSERT_EQ(m_pAI->GetEnemySeregTests().GetCount(), 1);
    // The general tactic is chosen and makes one army of each candidate army.
    EXPECT_EQ(m_pAI->GetStateInfo(0), CString("No AI error"));
    ASSERT_NE(m_pAI->GetTactic(), nullptr);
    EXPECT_EQ(m_pAI->GetTactic()->GetName(), CString("Altalanos"));
    EXPECT_TRUE(Logged("Creating Seregek from Seregtestek"));
    EXPECT_EQ(m_pAI->GetOwnStrength(), 500.0f);
    EXPECT_EQ(m_pAI->GetEnemyStrength(), 100.0f);

    Human(1500.0f, 5000.0f);
    m_pAI->Do();
    EXPECT_EQ(m_pAI->GetEnemyFormCount(), 2);        // the base still refreshes its lists
    EXPECT_EQ(m_pAI->GetEnemySeregTests()[0].GetFormCount(), 2); // and the step its candidates
}

TEST_F(Level0AITest, TheVPRatioComparesTheTimesBothSidesStillNeed)
{
    SetPoints(0, 100.0f, 50.0f);
    m_pAI->UpdateVPRatio();
    EXPECT_EQ(m_pAI->GetVPRatio(), 1.0f); // one record: nobody is ahead
    const struct
    {
        float fEnemyShown;
        float fOwnShown;
        float fRatio;
    } cases[] = {
        {50.0f, 80.0f, 2.5f},     // enemy (100 - 50) / 10 = 5, own (100 - 80) / 10 = 2
        {80.0f, 50.0f, 0.4f},
        {99.5f, 0.0f, 0.0f},      // the enemy needs under 0.1
        {0.0f, 99.95f, 100.0f},   // the AI needs under 0.01
        {99.5f, 100.0f, 0.0f},    // both: the enemy's test comes first
    };
    for (const auto& c : cases)
    {
        SetPoints(0, 100.0f, c.fEnemyShown);
        SetPoints(1, 100.0f, c.fOwnShown);
        m_pAI->UpdateVPRatio();
        EXPECT_FLOAT_EQ(m_pAI->GetVPRatio(), c.fRatio) << c.fEnemyShown << " " << c.fOwnShown;
    }
    // Owned locations bring their income into the times.
    m_battle.AddVictoryLocation(VECTOR(3000.0f, 3000.0f, 0.0f));
    m_battle.MakeVictoryLocations();
    CVictoryLocationBase* pLocation = m_battle.Core().GetVictoryLocations()[0];
    pLocation->SetOwner(m_pComputer);
    const float fIncome = pLocation->GetEffectiveVictoryPoints();
    SetPoints(0, 100.0f, 50.0f);
    SetPoints(1, 100.0f, 80.0f);
    m_pAI->UpdateVPRatio();
    EXPECT_FLOAT_EQ(m_pAI->GetVPRatio(), 5.0f / (20.0f / (10.0f + fIncome)));
}

// The computer players step one after the other in one stretch of the core's pass, and the
// later steps take the incomes the first worked out. Every other way from one step to the next
// (the pass ending and the next one beginning, a scope opening or closing inside the pass, no
// pass at all) gives the ratio worked out afresh after the location changes hands.
TEST_F(Level0AITest, TheVPIncomesHoldThroughTheStretchOfThePassAndNoFurther)
{
    m_battle.AddVictoryLocation(VECTOR(3000.0f, 3000.0f, 0.0f));
    m_battle.MakeVictoryLocations();
    CVictoryLocationBase* pLocation = m_battle.Core().GetVictoryLocations()[0];
    SetPoints(0, 100.0f, 50.0f);
    SetPoints(1, 100.0f, 80.0f);
    const auto ratioHeldBy = [&](CPlayer* pOwner)
    {
        pLocation->SetOwner(pOwner);
        m_pAI->UpdateVPRatio();
        return m_pAI->GetVPRatio();
    };
    const float fComputerHolds = ratioHeldBy(m_pComputer);
    const float fHumanHolds = ratioHeldBy(m_pHuman);
    ASSERT_NE(fComputerHolds, fHumanHolds);
    using Pass = std::optional<CSimulationOrderScope>;
    const struct
    {
        const char* pszBetween;
        bool bOpenPass;
        std::function<void(Pass&)> between;
        bool bKept;
    } cases[] = {
        {"nothing", true, [](Pass&) {}, true},
        {"the pass ends and the next begins", true,
         [](Pass& pass)
         {
             pass.reset();
             pass.emplace();
         },
         false},
        {"the pass ends", true, [](Pass& pass) { pass.reset(); }, false},
        {"the next pass begins", false, [](Pass& pass) { pass.emplace(); }, false},
        {"a scope opens and closes in the pass", true, [](Pass&) { const CSimulationOrderScope inner; },
         false},
        {"no pass at all", false, [](Pass&) {}, false},
    };
    for (const auto& c : cases)
    {
        Pass pass;
        if (c.bOpenPass)
            pass.emplace();
        ASSERT_EQ(ratioHeldBy(m_pComputer), fComputerHolds) << c.pszBetween;
        pLocation->SetOwner(m_pHuman);
        c.between(pass);
        m_pAI->UpdateVPRatio();
        EXPECT_EQ(m_pAI->GetVPRatio(), c.bKept ? fComputerHolds : fHumanHolds) << c.pszBetween;
    }
}

TEST_F(Level0AITest, StrengthRatioAndCaution)
{
    Own(1000.0f, 1000.0f, 10);
    CForm* pEnemy = Human(1000.0f, 5000.0f, 20);
    Look();
    m_pAI->UpdateVPRatio(); // fewer than two records: 1
    EXPECT_FLOAT_EQ(m_pAI->GetStrengthRatio(), 0.5f);
    m_pAI->UpdateCaution();
    // 0.8 + 0.3 x (1 / 0.5 x 0.8 - 0.8)
    EXPECT_FLOAT_EQ(m_pAI->GetCaution(), 1.04f);

    // A vanished enemy: the ratio is 1000, so the AI is at its boldest.
    pEnemy->SetDead(true);
    Look();
    EXPECT_EQ(m_pAI->GetStrengthRatio(), 1000.0f);
    m_pAI->UpdateCaution();
    EXPECT_FLOAT_EQ(m_pAI->GetCaution(), 0.8f + 0.3f * (1.0f / 1000.0f * 0.8f - 0.8f));

    // Far behind on points against a strong enemy: the caution stops at 2.
    pEnemy->SetDead(false);
    Look();
    SetPoints(0, 100.0f, 0.0f);
    SetPoints(1, 100.0f, 99.9f);
    m_pAI->UpdateVPRatio();
    ASSERT_EQ(m_pAI->GetVPRatio(), 100.0f);
    m_pAI->UpdateCaution();
    EXPECT_EQ(m_pAI->GetCaution(), 2.0f);

    // Without strength of its own the formula would divide by 0: the AI is as careful as can be.
    m_pAI->SetControlledForms(AArray<CForm*>());
    m_pAI->UpdateStrengths();
    m_pAI->UpdateCaution();
    EXPECT_EQ(m_pAI->GetCaution(), 2.0f);
}

TEST_F(Level0AITest, StatePagesAndLogLines)
{
    EXPECT_EQ(m_pAI->GetStateInfoCount(), 1);
    const char* const apszPages[] = {"No AI error", "Strength Ratio: 1000.00  VP Ratio: 0.00 Caution: 0.00",
                                     "No tactic ", "", "No VL plan", "No Sereg", "No Sereg"};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(m_pAI->GetStateInfo(i), CString(apszPages[i])) << i;
    EXPECT_EQ(m_pAI->CMissionAI::GetStateInfo(0), CString("CMissionAI state info"));

    m_pAI->Log("plain line");
    m_pAI->LogSereg(44, "moves");
    m_pAI->LogSeregNumber(45, "waits", 3);
    m_pAI->LogSeregText(46, "attacks", "VL 2");
    for (const char* psz : {"plain line", "Sereg 44 moves", "Sereg 45 waits 3", "Sereg 46 attacks VL 2"})
        EXPECT_TRUE(Logged(psz)) << psz;

    EXPECT_TRUE(m_pAI->Shutdown());
    EXPECT_TRUE(Logged("AI is shutting down..."));
    EXPECT_EQ(m_pAI->GetStateInfoCount(), 1);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(m_pAI->GetStateInfo(i), CString("AI WAS SHUT DOWN")) << i;
    // A shut-down AI no longer steps.
    Own(1000.0f, 1000.0f);
    m_pAI->Do();
    m_pAI->Do();
    EXPECT_EQ(m_pAI->GetControlledForms().GetCount(), 0);
}

TEST_F(Level0AITest, VictoryLocationQueries)
{
    EXPECT_EQ(m_pAI->GetNearestVL(VECTOR()), nullptr);
    EXPECT_EQ(m_pAI->GetVLCentre(), VECTOR());
    m_battle.AddVictoryLocation(VECTOR(1000.0f, 3000.0f, 0.0f));
    m_battle.AddVictoryLocation(VECTOR(5000.0f, 3000.0f, 0.0f));
    m_battle.AddVictoryLocation(VECTOR(3000.0f, 5400.0f, 0.0f));
    m_battle.MakeVictoryLocations();
    const AArray<CVictoryLocationBase*>& aLocations = m_battle.Core().GetVictoryLocations();
    ASSERT_EQ(aLocations.GetCount(), 3);

    const VECTOR vCentre = m_pAI->GetVLCentre();
    EXPECT_FLOAT_EQ(vCentre.x, 3000.0f);
    EXPECT_FLOAT_EQ(vCentre.y, 3800.0f);
    // Halfway between the first two, both are as near: the last of equals wins.
    EXPECT_EQ(m_pAI->GetNearestVL(VECTOR(3000.0f, 3000.0f, 0.0f)), aLocations[1]);
    EXPECT_EQ(m_pAI->GetNearestVL(VECTOR(1200.0f, 3000.0f, 0.0f)), aLocations[0]);
    const AArray<int> aNear = m_pAI->GetVLsNear(VECTOR(3000.0f, 3000.0f, 0.0f), 2500.0f);
    ASSERT_EQ(aNear.GetCount(), 3);
    EXPECT_EQ(m_pAI->GetVLsNear(VECTOR(3000.0f, 3000.0f, 0.0f), 2000.0f).GetCount(), 0); // 2000 is not below 2000
    EXPECT_EQ(m_pAI->GetVLsNear(VECTOR(1000.0f, 3000.0f, 0.0f), 100.0f)[0], 0);

    // A slow enemy (speed 10, a reserve of 80) covers 900 in 45 s and 1800 in 100 s: it gets
    // to location 0, 900 away, but not to location 1, 4100 away.
    SAIFormSpec slow;
    slow.fSpeed = 10.0f;
    m_battle.AddForm(m_pHuman, VECTOR(1000.0f, 2100.0f, 0.0f), slow);
    m_pAI->RefreshFormLists();
    EXPECT_TRUE(m_pAI->CanEnemyReachVL(0));
    EXPECT_FALSE(m_pAI->CanEnemyReachVL(1));
    EXPECT_FALSE(m_pAI->CanTakeVL(0, false));
    EXPECT_TRUE(m_pAI->CanTakeVL(1, false));
    aLocations[1]->SetOwner(m_pComputer);
    EXPECT_FALSE(m_pAI->CanTakeVL(1, false)); // its own already
    EXPECT_THROW(m_pAI->CanEnemyReachVL(-1), SQBException);
    EXPECT_THROW(m_pAI->CanEnemyReachVL(3), SQBException);
    EXPECT_THROW(m_pAI->CanTakeVL(-1, true), SQBException);
    EXPECT_THROW(m_pAI->CanTakeVL(7, true), SQBException);

    // The scores the tactic plans with: by the locations' centre and by the front.
    Own(3000.0f, 600.0f);
    m_pAI->RefreshFormLists();
    m_pAI->SetVLCentreOnVLs();
    m_pAI->SetFrontCentreOnVLs();
    aLocations[0]->SetOwner(m_pHuman);
    CString sExpected;
    for (int i = 0; i < 3; ++i)
    {
        const CVictoryLocationBase& location = *aLocations[i];
        const char* pszFormat = i == 0 ? "%d:EN %d (%d %d %d %d)  " : i == 1 ? "%d:AI %d (%d %d %d %d)  "
                                                                            : "%d:NO %d(%d %d %d %d)  ";
        CString sEntry;
        sEntry.Format(pszFormat, i, 2 * location.GetVictoryPoints() + location.GetDistanceClassA() + location.GetDistanceClassB(),
                      location.GetVictoryPoints(), location.GetDistanceClassA(), location.GetDistanceClassB(), 1);
        sExpected += sEntry;
        EXPECT_GT(location.GetDistanceClassA(), 0) << i;
        EXPECT_GT(location.GetDistanceClassB(), 0) << i;
    }
    EXPECT_EQ(m_pAI->GetVLStateText(), sExpected);
    EXPECT_EQ(aLocations[2]->GetDistanceClassA(), m_battle.Core().GetVictoryLocations()[2]->GetDistanceClassA());
}

TEST_F(Level0AITest, DeployWithoutFormsLeavesTheChoiceToTheSecondStep)
{
    m_pAI->Deploy(1);
    EXPECT_EQ(m_pAI->GetStateInfo(0), CString("No AI error"));
    EXPECT_EQ(m_pAI->GetTactic(), nullptr);
    EXPECT_EQ(m_pAI->GetDeployZoneArray(), 0);

    Own(1000.0f, 1000.0f);
    m_pAI->Deploy(1);
    EXPECT_EQ(m_pAI->GetDeployZoneArray(), 1);
    EXPECT_EQ(m_pAI->GetControlledForms().GetCount(), 1);
    EXPECT_EQ(m_pAI->GetStateInfo(0), CString("ERROR! No VL defined!"));
    EXPECT_FALSE(m_pAI->IsDeployed());
    // A failed deployment ends the AI: its step does nothing from then on.
    m_pAI->Do();
    m_pAI->Do();
    EXPECT_EQ(m_pAI->GetOwnSeregTests().GetCount(), 0);
}

TEST_F(Level0AITest, WithoutATacticTheArmyLookUpsAnswerNothing)
{
    ASSERT_EQ(m_pAI->GetTactic(), nullptr);
    EXPECT_EQ(m_pAI->GetSereg(0), nullptr);
    EXPECT_EQ(m_pAI->GetSeregs().GetCount(), 0);
    EXPECT_FALSE(m_pAI->IsSeregInFight(0));
}

TEST_F(Level0AITest, ForcedOrdersWithoutArmiesChangeNothing)
{
    CForm* pOwn = Own(1000.0f, 1000.0f);
    CForm* pSecond = Own(1200.0f, 1000.0f);
    m_pAI->RefreshFormLists();
    AArray<CForm*> aForms;
    aForms.Add(pOwn);
    EXPECT_FALSE(m_pAI->ForceRetreat(44));
    EXPECT_FALSE(m_pAI->ForceNeedSupport(44, 100.0f));
    EXPECT_FALSE(m_pAI->ForceAttackVL(44, 0));
    EXPECT_FALSE(m_pAI->ForceAttackPoint(44, m_battle.Net().GetCellAtInt(100, 100)));
    EXPECT_FALSE(m_pAI->ForceAttackSereg1(44));
    EXPECT_FALSE(m_pAI->ForceAttackSereg2(44));
    EXPECT_FALSE(m_pAI->ForceBeBrave(44));
    EXPECT_FALSE(m_pAI->ForceAttackVLByRoute(44, 0, AArray<D3DXVECTOR2>()));
    EXPECT_FALSE(m_pAI->ReleaseFormFromSereg(44, pOwn));
    EXPECT_FALSE(m_pAI->AddFormToSereg(44, pOwn));
    EXPECT_EQ(m_pAI->ReceiveArmy(nullptr), -1);
    m_pAI->ReceiveForms(aForms);
    EXPECT_EQ(m_pAI->GetOwnFormCount(), 2);

    // Released forms keep their flag, so the next look takes them back.
    EXPECT_TRUE(m_pAI->ReleaseForms(aForms));
    EXPECT_TRUE(Logged("AI released forms [ 0 ]"));
    ASSERT_EQ(m_pAI->GetOwnFormCount(), 1);
    EXPECT_EQ(m_pAI->GetOwnForm(0), pSecond);
    m_pAI->RefreshFormLists();
    EXPECT_EQ(m_pAI->GetOwnFormCount(), 2);

    EXPECT_TRUE(m_pAI->SetTrapsEnabled(false));
    EXPECT_TRUE(m_pAI->SetSpellsEnabled(false));
    EXPECT_FALSE(m_pAI->AreTrapsEnabled());
    EXPECT_FALSE(m_pAI->AreSpellsEnabled());
    m_pAI->SetGuardingFormsMaxRatios(0.5f, 0.6f);
    m_pAI->SetCautionBaseValue(1.5f);
    m_pAI->SetRangeFightEnabled(true);
    m_pAI->SetStayPut(true);
    EXPECT_EQ(m_pAI->GetGuardingRatioOffense(), 0.5f);
    EXPECT_EQ(m_pAI->GetGuardingRatioDefense(), 0.6f);
    EXPECT_TRUE(m_pAI->IsRangeFightEnabled());
    EXPECT_TRUE(m_pAI->GetStayPut());

    m_battle.AddVictoryLocation(VECTOR(1000.0f, 3000.0f, 0.0f));
    m_battle.AddVictoryLocation(VECTOR(5000.0f, 3000.0f, 0.0f));
    m_battle.MakeVictoryLocations();
    EXPECT_TRUE(m_pAI->IsVLLeavable(1));
    m_pAI->KeepAllVLs();
    EXPECT_FALSE(m_pAI->IsVLLeavable(0));
    EXPECT_FALSE(m_pAI->IsVLLeavable(1));
    EXPECT_TRUE(m_pAI->IsVLLeavable(2));
    m_pAI->ClearKeptVLs();
    EXPECT_TRUE(m_pAI->IsVLLeavable(0));
}

TEST_F(Level0AITest, NearestAndStrongestEnemyCandidates)
{
    EXPECT_EQ(m_pAI->GetNearestEnemySeregTest(VECTOR()), nullptr);
    EXPECT_EQ(m_pAI->GetStrongestEnemySeregCell(), nullptr);
    Own(3000.0f, 500.0f);
    Human(1000.0f, 5000.0f, 5);
    Human(5000.0f, 5000.0f, 50);
    m_pAI->Do();
    m_pAI->Do();
    ASSERT_EQ(m_pAI->GetEnemySeregTests().GetCount(), 2);
    EXPECT_EQ(m_pAI->GetStrongestEnemySeregCell(), m_battle.Net().GetCellAtInt(5000, 5000));
    EXPECT_EQ(m_pAI->GetNearestEnemySeregTest(VECTOR(1100.0f, 4000.0f, 0.0f)), &m_pAI->GetEnemySeregTests()[1]);
    // Equally near to both: the first.
    EXPECT_EQ(m_pAI->GetNearestEnemySeregTest(VECTOR(3000.0f, 5000.0f, 0.0f)), &m_pAI->GetEnemySeregTests()[0]);
}
} // namespace
