// The support pattern: how a candidate form is rated, which candidates are taken for a need,
// when their strength is enough, how the chosen forms become support armies, and who is left
// out of the candidates.

#include "system/ai/armies/KeszenletiSereg.h"
#include "system/ai/armies/OrzoSereg.h"
#include "system/ai/armies/VLTamadoSereg.h"
#include "system/ai/battleai/BattleAIFight.h"
#include "system/ai/battleai/BattleAIFightCommander.h"
#include "system/ai/battleai/BattleAIFightHelper.h"
#include "system/ai/battleai/tactics/BATPatternSet.h"
#include "system/ai/battleai/tactics/BATPatternSupport.h"
#include "system/forces/forms/Form.h"
#include "system/gamedata/QBException.h"
#include "tests/support/TacticFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
class SupportPatternTest : public CTacticFixture
{
protected:
    // The AI's tactic: made with the locations and before the computer's forms, which its start
    // would otherwise make into armies of their own.
    CBATPatternSupport& Support() { return *AITactic().GetPatterns().GetSupportPattern(); }
    SAIFormSpec Speed(float fSpeed)
    {
        SAIFormSpec spec;
        spec.fSpeed = fSpeed;
        return spec;
    }
    AArray<VECTOR> Point(const VECTOR& v)
    {
        AArray<VECTOR> a;
        a.Add(v);
        return a;
    }
    // A form of the army rated for the point with support time 150 against a mixed enemy.
    SSupportingFormData Candidate(CAISeregBase* pSereg, const VECTOR& vPoint)
    {
        AArray<CForm*> aForms;
        pSereg->GetForms(aForms);
        return SSupportingFormData(m_pAI, pSereg, aForms[0], SUPPORT_TIME, FORMS_COMPOSITION_MIXED, Point(vPoint));
    }
    static constexpr int SUPPORT_TIME = 150;
};

TEST_F(SupportPatternTest, ACandidateIsRatedByItsArrivalItsArmysKindAndState)
{
    AITactic();
    // At speed 30 a fresh form covers 60 units a time unit: 4500 units take half the support time.
    const VECTOR vPoint(500.0f, 5900.0f, 0.0f);
    const struct
    {
        const char* pszName;
        float fDistance;
        int nKind; // 0 standby, 1 marching location attacker, 2 guard of no threatened location
        float fArrive;
        float fT;
        float fFactor;
    } cases[] = {
        {"arriving at half the time, from a standby army", 4500.0f, 0, 75.0f, 75.0f, 0.5f},
        {"arriving at once, from a standby army", 0.0f, 0, 0.0f, 112.5f, 0.5f},
        {"arriving late, from a marching attacker: its run lasts 4800 units", 5400.0f, 1, 100.0f, 100.0f, 1.0f},
        {"arriving at half the time, from a guard", 4500.0f, 2, 75.0f, 75.0f, 1.5f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        const AArray<CForm*> aForms = Forms(1, VECTOR(vPoint.x, vPoint.y - c.fDistance, 0.0f));
        CBATPatternBase& base = Support();
        CAISeregBase* pSereg = nullptr;
        if (c.nKind == 0)
            pSereg = base.CreateKeszenletiSereg(aForms);
        else if (c.nKind == 1)
        {
            CVLTamadoSereg* pAttacker = base.CreateVLTamadoSereg(aForms);
            pAttacker->SetTargetPos(3000.0f, 3000.0f);
            pSereg = pAttacker;
        }
        else
            pSereg = base.CreateOrzoSereg(aForms, -1);
        const SSupportingFormData data = Candidate(pSereg, vPoint);
        EXPECT_NEAR(data.fArriveTime, c.fArrive, 0.01f);
        const float r = GetFormStrength(aForms[0], true, true, FORMS_COMPOSITION_MIXED) /
                        GetFormFightValue(aForms[0], true, true);
        EXPECT_NEAR(data.fSupportValue, -(c.fT / r) * c.fFactor, 0.01f);
        EXPECT_EQ(data.fStrength, GetFormStrength(aForms[0], true, true, FORMS_COMPOSITION_MIXED));
        pSereg->MarkForDeletion();
    }
    EXPECT_TRUE(Logged("has arrive time 75.00 and support value"));
    EXPECT_THROW(SSupportingFormData(m_pAI, nullptr, nullptr, SUPPORT_TIME, 3, Point(vPoint)), SQBException);
}

TEST_F(SupportPatternTest, TheBestAreTakenUntilTheirStrengthExceedsTheNeedOrAllForAnArmageddon)
{
    AITactic();
    CKeszenletiSereg* pSereg = Support().CreateKeszenletiSereg(Forms(3));
    AArray<SSupportingFormData> aCandidates;
    // Strengths 4, 6 and 5 with values making the order 6, 5, 4, best first.
    const float strengths[] = {4.0f, 6.0f, 5.0f};
    const float values[] = {-30.0f, -10.0f, -20.0f};
    for (int i = 0; i < 3; ++i)
    {
        SSupportingFormData data = Candidate(pSereg, VECTOR(500.0f, 700.0f, 0.0f));
        data.fStrength = strengths[i];
        data.fSupportValue = values[i];
        aCandidates.Add(data);
    }
    const AArray<SSupportingFormData> aTwo = Support().SelectSupporters(aCandidates, 10.0f, false);
    ASSERT_EQ(aTwo.GetCount(), 2);
    EXPECT_EQ(aTwo[0].fStrength, 6.0f);
    EXPECT_EQ(aTwo[1].fStrength, 5.0f);
    EXPECT_EQ(Support().SelectSupporters(aCandidates, 10.0f, true).GetCount(), 3);
    EXPECT_EQ(Support().SelectSupporters(aCandidates, 100.0f, false).GetCount(), 3);
    EXPECT_EQ(Support().SelectSupporters(aCandidates, 5.0f, false).GetCount(), 1);

    // Enough: the need below the sum, in defence below one and a half times it.
    EXPECT_TRUE(Support().IsSupportEnough(aCandidates, 14.9f));
    EXPECT_FALSE(Support().IsSupportEnough(aCandidates, 15.0f));
    AITactic().EnterDefensiveMode();
    EXPECT_TRUE(Support().IsSupportEnough(aCandidates, 22.0f));
    EXPECT_FALSE(Support().IsSupportEnough(aCandidates, 22.5f));
}

TEST_F(SupportPatternTest, FormsOfOneSourceMakeOneSupportArmyAndAFarArmySendsItsFastFormsAhead)
{
    AITactic();
    CBATPatternSupport& support = Support();
    CVLTamadoSereg* pFirst = support.CreateVLTamadoSereg(Forms(3, VECTOR(500.0f, 500.0f, 0.0f), Speed(20.0f)));
    CVLTamadoSereg* pSecond = support.CreateVLTamadoSereg(Forms(1, VECTOR(500.0f, 900.0f, 0.0f), Speed(40.0f)));
    const VECTOR vNear(1500.0f, 700.0f, 0.0f);
    AArray<CForm*> aFirst;
    pFirst->GetForms(aFirst);
    AArray<SSupportingFormData> aChosen;
    for (int i = 0; i < 2; ++i)
        aChosen.Add(SSupportingFormData(m_pAI, pFirst, aFirst[i], SUPPORT_TIME, 3, Point(vNear)));
    aChosen.Add(Candidate(pSecond, vNear));
    const AArray<CVLTamadoSereg*> aArmies = support.FormSupportArmies(aChosen);
    ASSERT_EQ(aArmies.GetCount(), 2);
    EXPECT_EQ(aArmies[0]->GetFormCount(), 2);
    EXPECT_EQ(aArmies[1]->GetFormCount(), 1);
    EXPECT_EQ(pFirst->GetFormCount(), 1);
    EXPECT_TRUE(pSecond->IsMarkedForDeletion()) << "its only form went";
    EXPECT_EQ(aArmies[0]->GetTargetCellOf(), m_battle.Net().GetCell(vNear));

    // 5000 units off: the forms faster than the limit go on as an army of their own.
    AArray<CForm*> aMixed = Forms(2, VECTOR(500.0f, 1500.0f, 0.0f), Speed(20.0f));
    aMixed.Append(Forms(1, VECTOR(800.0f, 1500.0f, 0.0f), Speed(40.0f)), true);
    CVLTamadoSereg* pSource = support.CreateVLTamadoSereg(aMixed);
    const VECTOR vFar(500.0f, 1500.0f + 5000.0f - 1000.0f, 0.0f);
    ASSERT_LT(vFar.y, 6000.0f);
    AArray<SSupportingFormData> aAll;
    for (CForm* pForm : aMixed)
        aAll.Add(SSupportingFormData(m_pAI, pSource, pForm, SUPPORT_TIME, 3, Point(VECTOR(500.0f, 5900.0f, 0.0f))));
    const AArray<CVLTamadoSereg*> aSplit = support.FormSupportArmies(aAll);
    ASSERT_EQ(aSplit.GetCount(), 2);
    EXPECT_EQ(aSplit[0]->GetFormCount(), 2);
    EXPECT_EQ(aSplit[1]->GetFormCount(), 1);
    EXPECT_EQ(aSplit[1]->GetTargetCellOf(), aSplit[0]->GetTargetCellOf());
}

TEST_F(SupportPatternTest, BusyArmiesAndFormsWithoutFightingValueAreNoCandidates)
{
    m_battle.AddVictoryLocation(VECTOR(1000.0f, 5000.0f, 0.0f));
    m_battle.MakeVictoryLocations();
    CBATPatternSupport& support = Support();
    CVLTamadoSereg* pRequester = support.CreateVLTamadoSereg(Forms(1, VECTOR(3000.0f, 3000.0f, 0.0f)));
    pRequester->UpdatePosition();
    CKeszenletiSereg* pFree = support.CreateKeszenletiSereg(Forms(2, VECTOR(2500.0f, 2500.0f, 0.0f)));
    CKeszenletiSereg* pSupporting = support.CreateKeszenletiSereg(Forms(1, VECTOR(2500.0f, 2800.0f, 0.0f)));
    pSupporting->SetSupportedSereg(pRequester);
    COrzoSereg* pGuard = support.CreateOrzoSereg(Forms(1, VECTOR(2500.0f, 3100.0f, 0.0f)), -1);
    AArray<CForm*> aFree;
    pFree->GetForms(aFree);
    aFree[1]->m_nState = CForm::STATE_ROUTED;
    const AArray<SSupportingFormData> aCandidates =
        support.CollectSupportersForSereg(pRequester, SUPPORT_TIME, 3, false, pRequester->GetPosition());
    // The requester and the army that supports it are out, and so is the routed form.
    std::vector<const CForm*> aForms;
    for (const SSupportingFormData& data : aCandidates)
        aForms.push_back(data.pForm);
    ASSERT_EQ(aForms.size(), 2u);
    EXPECT_EQ(aForms[0], aFree[0]);
    EXPECT_EQ(aForms[1], pGuard->GetFormsCopy()[0]);
    // A guard of a location the AI keeps stays out.
    pGuard->MarkForDeletion();
    COrzoSereg* pKeeper = support.CreateOrzoSereg(Forms(1, VECTOR(2500.0f, 3300.0f, 0.0f)), 0);
    m_pAI->KeepAllVLs();
    for (const SSupportingFormData& data :
         support.CollectSupportersForSereg(pRequester, SUPPORT_TIME, 3, false, pRequester->GetPosition()))
        EXPECT_NE(data.pSereg, pKeeper);
    EXPECT_THROW(support.CollectSupportersForSereg(nullptr, SUPPORT_TIME, 3, false, VECTOR()), SQBException);
}
TEST_F(SupportPatternTest, AFightTooStrongForItsSupportIsDoomedUnlessItHoldsMuchOfTheBattle)
{
    AITactic();
    CBattleAIFightCommander& commander = *m_pAI->GetFightCommander();
    SAIFormSpec weak;
    weak.nStrength = 1;
    // One form of the AI against three, each fight far enough from the others that none takes
    // their enemies in; the battle's other forms are the supporters and, for a small fight, far
    // enemies. Without a supporter even a fight of most of the battle is doomed.
    const struct
    {
        const char* pszName;
        VECTOR vPlace;
        bool bSupporter;
        int nFarEnemies;
        bool bArmageddon;
        bool bSent;
    } cases[] = {
        {"a weak supporter for a fight of most of the battle", VECTOR(1000.0f, 1000.0f, 0.0f), true, 0, true,
         true},
        {"no supporter", VECTOR(5000.0f, 1000.0f, 0.0f), false, 0, true, false},
        {"a weak supporter for a small fight", VECTOR(1000.0f, 5000.0f, 0.0f), true, 12, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        const float x = c.vPlace.x;
        const float y = c.vPlace.y;
        for (int i = 0; i < c.nFarEnemies; ++i)
            m_battle.AddForm(m_pHuman, VECTOR(5000.0f, 3000.0f + 200.0f * static_cast<float>(i), 0.0f));
        AArray<CForm*> aEnemies;
        for (int i = 0; i < 3; ++i)
            aEnemies.Add(
                m_battle.AddForm(m_pHuman, VECTOR(x + 150.0f * static_cast<float>(i), y + 500.0f, 0.0f)));
        CKeszenletiSereg* pArmy = Support().CreateKeszenletiSereg(Forms(1, VECTOR(x, y, 0.0f)));
        CForm* pSupporter = nullptr;
        if (c.bSupporter)
        {
            const AArray<CForm*> aSupporter = Forms(1, VECTOR(x, y - 500.0f, 0.0f), weak);
            Support().CreateKeszenletiSereg(aSupporter);
            pSupporter = aSupporter[0];
        }
        m_pAI->RefreshFormLists();
        const int nId = commander.StartFight(pArmy, &aEnemies);
        ASSERT_GE(nId, 0);
        // As the armies that start fights do: the army is the fight's, no supporter.
        pArmy->JoinFight(nId);
        ASSERT_GE(commander.GetFightSupportNeed(nId), 1.0f);
        // The needy fights' list gives the need that the first fight's support then takes as it
        // is: the one worked out afresh, to the bit.
        const std::vector<CBattleAIFightCommander::SNeedyFight> aNeedy = commander.GetNeedyFights();
        const auto it = std::find_if(aNeedy.begin(), aNeedy.end(),
                                     [nId](const CBattleAIFightCommander::SNeedyFight& f) { return f.nId == nId; });
        ASSERT_NE(it, aNeedy.end());
        EXPECT_EQ(it->fNeed, commander.GetFightSupportNeed(nId));
        ASSERT_EQ(commander.IsArmageddonFight(nId), c.bArmageddon);
        EXPECT_EQ(Support().SupportFight(nId), c.bSent);
        const CBattleAIFight& fight = *commander.FindFight(nId);
        EXPECT_EQ(fight.IsDoomed(), !c.bSent);
        EXPECT_EQ(pSupporter && fight.GetApproachingForms().Contains(pSupporter), c.bSent);
    }
    EXPECT_TRUE(Logged("Can't send support, fight is doomed"));
}

TEST_F(SupportPatternTest, AnArmyOfTwoPercentOfTheAIsStrengthGetsNoHelpAndRetreats)
{
    m_battle.AddForm(m_pHuman, VECTOR(3000.0f, 3600.0f, 0.0f));
    CBATPatternSupport& support = Support();
    SAIFormSpec weak;
    weak.nStrength = 1;
    SAIFormSpec strong;
    strong.nStrength = 30;
    CVLTamadoSereg* pWeak = support.CreateVLTamadoSereg(Forms(1, VECTOR(3000.0f, 3000.0f, 0.0f), weak));
    pWeak->SetTargetPos(3000.0f, 5000.0f);
    pWeak->UpdatePosition();
    support.CreateKeszenletiSereg(Forms(4, VECTOR(2500.0f, 2500.0f, 0.0f), strong));
    m_pAI->Refresh();
    m_pAI->SetControlledForms(m_pAI->GetOwnForms());
    m_pAI->RefreshAfterLoad();
    ASSERT_LT(pWeak->GetStrength(true, true) / m_pAI->GetOwnStrength(), 0.05f);
    pWeak->SetNeed(5.0f);
    ASSERT_TRUE(support.IsApplicable(pWeak));
    support.Handle(pWeak);
    const std::string sId = "Sereg " + std::to_string(pWeak->GetID());
    EXPECT_LT(LogPosition(sId + " needs support of 5.00 against"), LogPosition(sId + " is not important enough"));
    EXPECT_LT(LogPosition(sId + " is not important enough"), LogPosition(sId + " is forced to retreat"));
    EXPECT_FALSE(Logged("Sending support"));
    EXPECT_TRUE(pWeak->IsRetreatRequested() || pWeak->IsBrave() || pWeak->IsMarkedForDeletion());

    // Brave, it stands instead.
    CVLTamadoSereg* pBrave = support.CreateVLTamadoSereg(Forms(1, VECTOR(4000.0f, 3000.0f, 0.0f), weak));
    pBrave->SetTargetPos(3000.0f, 5000.0f);
    pBrave->SetNeed(5.0f);
    pBrave->ForceBeBrave();
    EXPECT_FALSE(support.IsApplicable(pBrave)) << "a brave army asks for nothing";
}
} // namespace
