// The commander's ratings on a test battle: the attack effectiveness of attackers of every kind
// against enemies of every kind, with the arrival term and the crowding penalty; the attacker
// choice over candidates; the shooting effectiveness of a volley with forms inside and outside
// the hit radius, and the choices of a pass sharing the values worked out; and the formation
// scores and choices, shooters and forms without an allowed formation included.

#include "system/ai/battleai/BattleAIFightCommander.h"

#include "system/ai/battleai/Level0AI.h"
#include "system/forces/forms/Form.h"
#include "system/forces/units/Unit.h"
#include "system/gamedata/QBException.h"
#include "system/gamedata/UnitTypes.h"
#include "tests/support/AIBattle.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace
{
class FightRatingsTest : public ::testing::Test
{
protected:
    CForm* Form(CPlayer* pPlayer, UINT nCategory, float x, float y, UINT nUnitClass = 1)
    {
        SAIFormSpec spec;
        spec.nCategory = nCategory;
        spec.nUnitClass = nUnitClass;
        return m_battle.AddForm(pPlayer, VECTOR(x, y, 0.0f), spec);
    }
    static void AllowFormations(CForm* pForm, std::initializer_list<FORMTYPE> types)
    {
        for (int i = 0; i < pForm->GetUnitCount(); ++i)
        {
            AArray<FORMTYPE>& aAllowed = pForm->GetUnit(i)->m_Properties.m_aFormations;
            aAllowed.RemoveAll();
            for (FORMTYPE nType : types)
                aAllowed.Add(nType);
        }
    }
    static SEnemyFormThreat ThreatOf(CForm* pEnemy)
    {
        SEnemyFormThreat threat;
        threat.pEnemyForm = pEnemy;
        return threat;
    }
    CBattleAIFightCommander& Commander() { return *m_pAI->GetFightCommander(); }

    CAIBattle m_battle;
    CPlayer* m_pHuman = m_battle.AddPlayer(false);
    CPlayer* m_pComputer = m_battle.AddPlayer(true);
    CLevel0AI* m_pAI = m_battle.GiveAI(m_pComputer);
};

TEST_F(FightRatingsTest, AttackEffectivenessFollowsTheRoleTableTheArrivalAndTheCrowding)
{
    const struct
    {
        const char* pszCase;
        UINT nAttacker, nTarget;
        float fDistance;
        bool bShort;
        float fExpected;
    } cases[] = {
        {"light cavalry on a lone shooter, close", TIPUS_LIGHT_CAVALRY, TIPUS_SHOOTER, 200.0f, false, 8.0f + 1.0f},
        {"heavy cavalry on spearmen, close", TIPUS_HEAVY_CAVALRY, TIPUS_SPEARMAN, 200.0f, true, 2.0f + 1.0f},
        {"spearmen on light cavalry, close", TIPUS_SPEARMAN, TIPUS_LIGHT_CAVALRY, 200.0f, false, 5.0f + 1.0f},
        {"heavy infantry on light infantry, far", TIPUS_HEAVY_INFANTRY, TIPUS_LIGHT_INFANTRY, 5600.0f, false,
         5.0f - 1.0f},
        {"light infantry on heavy infantry, far", TIPUS_LIGHT_INFANTRY, TIPUS_HEAVY_INFANTRY, 5600.0f, false,
         2.0f - 1.0f},
        {"a monster on light cavalry, close", TIPUS_MONSTER, TIPUS_LIGHT_CAVALRY, 200.0f, false, 3.0f + 1.0f},
        {"a shooter never attacks in melee", TIPUS_SHOOTER, TIPUS_HEAVY_INFANTRY, 200.0f, false, -1.0f},
    };
    float x = 300.0f;
    for (const auto& c : cases)
    {
        CForm* pAttacker = Form(m_pComputer, c.nAttacker, x, 200.0f);
        CForm* pTarget = Form(m_pHuman, c.nTarget, x, 200.0f + c.fDistance);
        x += 700.0f;
        EXPECT_FLOAT_EQ(Commander().GetAttackEffectiveness(c.bShort, pAttacker, ThreatOf(pTarget), 1.0f), c.fExpected)
            << c.pszCase;
    }
    EXPECT_THROW(Commander().GetAttackEffectiveness(false, nullptr, SEnemyFormThreat(), 1.0f), SQBException);
}

TEST_F(FightRatingsTest, TheArrivalFactorRunsFromOneToMinusOne)
{
    CForm* pForm = Form(m_pComputer, TIPUS_HEAVY_INFANTRY, 300.0f, 300.0f);
    CForm* pNear = Form(m_pHuman, TIPUS_HEAVY_INFANTRY, 300.0f, 500.0f);
    CForm* pFar = Form(m_pHuman, TIPUS_HEAVY_INFANTRY, 300.0f, 5800.0f);
    EXPECT_FLOAT_EQ(Commander().GetArrivalFactor(false, pForm, pNear), 1.0f);
    EXPECT_FLOAT_EQ(Commander().GetArrivalFactor(true, pForm, pFar), -1.0f);
    const float fMiddle = Commander().GetArrivalFactor(false, pForm, Form(m_pHuman, 8, 300.0f, 1900.0f));
    EXPECT_GT(fMiddle, -1.0f);
    EXPECT_LT(fMiddle, 1.0f);
    EXPECT_THROW(Commander().GetArrivalFactor(false, nullptr, pNear), SQBException);
}

TEST_F(FightRatingsTest, EachOtherAttackerCostsThreeAndTheBestCandidateIsTakenOnlyOnce)
{
    CForm* pEnemy = Form(m_pHuman, TIPUS_LIGHT_INFANTRY, 1000.0f, 1200.0f);
    CForm* pHeavy = Form(m_pComputer, TIPUS_HEAVY_INFANTRY, 1000.0f, 1000.0f); // 5 + 1
    CForm* pLight = Form(m_pComputer, TIPUS_LIGHT_INFANTRY, 1200.0f, 1000.0f); // 3 + 1
    CForm* pOther = Form(m_pComputer, TIPUS_HEAVY_INFANTRY, 800.0f, 1000.0f);  // 5 + 1, the same as pHeavy
    CForm* pShooter = Form(m_pComputer, TIPUS_SHOOTER, 1000.0f, 900.0f);

    SEnemyFormThreat threat = ThreatOf(pEnemy);
    threat.aAttackers.Add(pLight);
    threat.aAttackers.Add(pOther);
    // Only the other attackers count against a form already among them.
    EXPECT_FLOAT_EQ(Commander().GetAttackEffectiveness(false, pHeavy, threat, 1.0f), 6.0f - 6.0f);
    EXPECT_FLOAT_EQ(Commander().GetAttackEffectiveness(false, pLight, threat, 1.0f), 4.0f - 3.0f);

    // Shooters are skipped, an equal rating does not replace the best, and only the chosen
    // candidate leaves the list.
    AArray<CForm*> aCandidates;
    for (CForm* pForm : {pShooter, pHeavy, pLight, pOther})
        aCandidates.Add(pForm);
    SEnemyFormThreat fresh = ThreatOf(pEnemy);
    Commander().AssignBestAttacker(false, fresh, 1.0f, 1.0f, aCandidates);
    EXPECT_EQ(fresh.pBestAttacker, pHeavy);
    EXPECT_FLOAT_EQ(fresh.fBestEffectiveness, 6.0f);
    ASSERT_EQ(aCandidates.GetCount(), 3);
    EXPECT_FALSE(aCandidates.Contains(pHeavy));

    // Above every rating nobody is chosen and the list stays.
    SEnemyFormThreat none = ThreatOf(pEnemy);
    Commander().AssignBestAttacker(false, none, 7.0f, 1.0f, aCandidates);
    EXPECT_EQ(none.pBestAttacker, nullptr);
    EXPECT_EQ(aCandidates.GetCount(), 3);
}

TEST_F(FightRatingsTest, AFormKeepsItsTargetUnlessAnotherIsBetterByOne)
{
    CForm* pForm = Form(m_pComputer, TIPUS_HEAVY_INFANTRY, 3000.0f, 3000.0f);
    CForm* pHeavy = Form(m_pHuman, TIPUS_HEAVY_INFANTRY, 3000.0f, 3200.0f); // 3 + 1
    CForm* pLight = Form(m_pHuman, TIPUS_LIGHT_INFANTRY, 3200.0f, 3200.0f); // 5 + 1
    AArray<SEnemyFormThreat> aThreats;
    aThreats.Add(ThreatOf(pHeavy));
    aThreats.Add(ThreatOf(pLight));

    // Without a target the best record is chosen.
    SEnemyFormThreat choice = Commander().ChooseThreatForForm(pForm, false, 0.0f, 1.0f, aThreats);
    EXPECT_EQ(choice.pEnemyForm, pLight);
    EXPECT_EQ(choice.pBestAttacker, pForm);
    EXPECT_FLOAT_EQ(choice.fBestEffectiveness, 6.0f);

    // Nothing qualifies above every rating.
    choice = Commander().ChooseThreatForForm(pForm, false, 9.0f, 1.0f, aThreats);
    EXPECT_EQ(choice.pEnemyForm, nullptr);
    EXPECT_FLOAT_EQ(choice.fBestEffectiveness, -1.0f);
    EXPECT_THROW(Commander().ChooseThreatForForm(nullptr, false, 0.0f, 1.0f, aThreats), SQBException);
}

TEST_F(FightRatingsTest, AVolleyCountsTheSoldiersWithinTheHitRadiusOfTheTarget)
{
    // Ten soldiers a form; the hit radius is 100.
    CForm* pShooter = Form(m_pComputer, TIPUS_SHOOTER, 1000.0f, 500.0f);
    CForm* pTarget = Form(m_pHuman, TIPUS_HEAVY_INFANTRY, 3000.0f, 3000.0f);
    const float fAlone = Commander().GetShootingEffectiveness(pShooter, pTarget);
    EXPECT_GT(fAlone, 0.0f);

    // An enemy form far beyond the radius adds nothing; an own form on the spot counts against.
    Form(m_pHuman, TIPUS_HEAVY_INFANTRY, 4500.0f, 3000.0f);
    EXPECT_FLOAT_EQ(Commander().GetShootingEffectiveness(pShooter, pTarget), fAlone);
    CForm* pOwn = Form(m_pComputer, TIPUS_HEAVY_INFANTRY, 3000.0f, 3000.0f);
    EXPECT_NEAR(Commander().GetShootingEffectiveness(pShooter, pTarget), 0.0f, 1e-4f);

    // Enemy shooters on the spot are worth half as much again.
    pOwn->SetPosition(VECTOR(5000.0f, 5000.0f, 0.0f));
    Form(m_pHuman, TIPUS_SHOOTER, 3000.0f, 3000.0f, 2);
    const float fWithArchers = Commander().GetShootingEffectiveness(pShooter, pTarget);
    EXPECT_NEAR(fWithArchers - fAlone, 1.5f * fAlone, 1e-3f);

    // The best target is the one whose volley is worth most; none below the threshold.
    AArray<CForm*> aCandidates;
    aCandidates.Add(pTarget);
    SEnemyFormThreat best = Commander().ChooseBestTarget(pShooter, aCandidates, 0.0f);
    EXPECT_EQ(best.pEnemyForm, pTarget);
    EXPECT_EQ(best.pBestAttacker, pShooter);
    best = Commander().ChooseBestTarget(pShooter, aCandidates, fWithArchers + 1.0f);
    EXPECT_EQ(best.pEnemyForm, nullptr);
    EXPECT_FLOAT_EQ(best.fBestEffectiveness, -1.0f);
    EXPECT_THROW(Commander().GetShootingEffectiveness(pShooter, nullptr), SQBException);
}

// The choices of one pass over a fight's shooters share the values worked out so far: the wide,
// near and last choices of two shooters over lists in other orders, at thresholds that take the
// best, a share of it or nothing, each the choice worked out afresh to the bit, every target worked
// out once. Once soldiers move, a new pass's values follow them where the old pass's would not.
TEST_F(FightRatingsTest, ThePassesKnownShootingValuesGiveTheChoicesWorkedOutAfresh)
{
    CForm* pFirst = Form(m_pComputer, TIPUS_SHOOTER, 1000.0f, 500.0f, 2);
    CForm* pSecond = Form(m_pComputer, TIPUS_SHOOTER, 1400.0f, 500.0f, 2);
    CForm* pAlone = Form(m_pHuman, TIPUS_HEAVY_INFANTRY, 3000.0f, 3000.0f);
    CForm* pWithArchers = Form(m_pHuman, TIPUS_HEAVY_INFANTRY, 2000.0f, 4000.0f);
    Form(m_pHuman, TIPUS_SHOOTER, 2000.0f, 4000.0f, 2);
    CForm* pAmongOwn = Form(m_pHuman, TIPUS_LIGHT_INFANTRY, 4000.0f, 2000.0f);
    CForm* pOwn = Form(m_pComputer, TIPUS_HEAVY_INFANTRY, 4000.0f, 2000.0f);
    const auto List = [](std::initializer_list<CForm*> forms)
    {
        AArray<CForm*> aForms;
        for (CForm* pForm : forms)
            aForms.Add(pForm);
        return aForms;
    };
    const float fBest = Commander().GetShootingEffectiveness(pFirst, pWithArchers);
    const struct
    {
        CForm* pShooter;
        AArray<CForm*> aCandidates;
        float fThreshold;
    } choices[] = {
        {pFirst, List({pAlone, pWithArchers, pAmongOwn}), 0.0f},
        {pFirst, List({pAmongOwn, pAlone}), 0.5f * fBest},
        {pFirst, List({pAmongOwn, pAlone}), 0.0f},
        {pSecond, List({pWithArchers, pAmongOwn, pAlone}), fBest},
        {pSecond, List({pAlone, pAmongOwn}), fBest + 1.0f},
        {pSecond, List({pAmongOwn}), -1.0f},
    };
    CBattleAIFightCommander::ShootingValues known;
    const auto ExpectFresh = [this, &known](CForm* pShooter, const AArray<CForm*>& aCandidates, float fThreshold)
    {
        const SEnemyFormThreat kept = Commander().ChooseBestTarget(pShooter, aCandidates, fThreshold, known);
        const SEnemyFormThreat fresh = Commander().ChooseBestTarget(pShooter, aCandidates, fThreshold);
        EXPECT_EQ(kept.pEnemyForm, fresh.pEnemyForm) << fThreshold;
        EXPECT_EQ(kept.pBestAttacker, fresh.pBestAttacker) << fThreshold;
        EXPECT_EQ(kept.fBestEffectiveness, fresh.fBestEffectiveness) << fThreshold;
    };
    for (const auto& choice : choices)
        ExpectFresh(choice.pShooter, choice.aCandidates, choice.fThreshold);
    ASSERT_EQ(known.size(), 3u);
    EXPECT_EQ(known[1].first, pWithArchers);
    EXPECT_EQ(known[1].second, fBest);
    EXPECT_THROW(Commander().ChooseBestTarget(pFirst, List({pAlone, nullptr}), 0.0f, known), SQBException);

    // The own form leaves: the target among it is now worth a volley, as a new pass finds.
    pOwn->SetPosition(VECTOR(5000.0f, 5000.0f, 0.0f));
    const float fFreed = Commander().GetShootingEffectiveness(pFirst, pAmongOwn);
    EXPECT_NE(known[2].second, fFreed);
    known.clear();
    for (const auto& choice : choices)
        ExpectFresh(choice.pShooter, choice.aCandidates, choice.fThreshold);
    EXPECT_EQ(known[2].second, fFreed);
}

TEST_F(FightRatingsTest, FormationScoresFromTheFormationValues)
{
    const struct
    {
        FORMTYPE nFormation;
        bool bDefensive, bThreatened, bProperty0;
        int nScore;
    } cases[] = {
        {2, false, true, true, 15},     // pajzsfal: 100 + 0 - 10 - 175 + 100
        {7, true, true, false, 100},    // teknos: 5 x 20
        {7, false, true, true, -40},    // teknos: 100 - 40 - 300 + 200
        {4, false, false, false, 200},  // horda unthreatened: B + M
        {4, false, true, false, -175},  // horda: -100 - 100 + 25
        {4, true, true, true, -50},     // horda: -100 - 50 + 100
        {3, true, true, true, -50},     // gyemant: 125 - 175
        {10, false, false, true, -800}, // szukulet unthreatened
        {10, false, true, true, -420},  // szukulet: -20 - 400
        {1, true, false, false, 50},    // ek unthreatened
    };
    for (const auto& c : cases)
        EXPECT_EQ(Commander().GetFormationScore(c.nFormation, c.bDefensive, c.bThreatened, c.bProperty0), c.nScore)
            << c.nFormation << c.bDefensive << c.bThreatened << c.bProperty0;
    EXPECT_EQ(Commander().GetFormationBonus(6), -200);
    EXPECT_THROW(Commander().GetFormationBonus(13), SQBException);
}

TEST_F(FightRatingsTest, TheFormationChoiceByModeWithShootersAndFormsWithoutFormations)
{
    CForm* pInfantry = Form(m_pComputer, TIPUS_HEAVY_INFANTRY, 1000.0f, 1000.0f);
    AllowFormations(pInfantry, {0, 2, 4, 7});
    CForm* pArchers = Form(m_pComputer, TIPUS_SHOOTER, 1500.0f, 1000.0f, 2);
    AllowFormations(pArchers, {0, 8, 4});
    CForm* pLooseArchers = Form(m_pComputer, TIPUS_SHOOTER, 2000.0f, 1000.0f, 2);
    AllowFormations(pLooseArchers, {0, 8});
    CForm* pNone = Form(m_pComputer, TIPUS_HEAVY_INFANTRY, 2500.0f, 1000.0f);
    AllowFormations(pNone, {});
    const struct
    {
        const char* pszCase;
        CForm* pForm;
        int nMode;
        bool bDefensive, bThreatened, bProperty0;
        FORMTYPE nExpected;
    } cases[] = {
        {"fastest: horda's pace", pInfantry, 0, false, false, false, 4},
        {"melee, unthreatened: horda's bonus", pInfantry, 1, false, false, false, 4},
        {"melee, threatened on the defence: pajzsfal ties teknos and comes first", pInfantry, 1, true, true, false, 2},
        {"melee, threatened and shot at: pajzsfal", pInfantry, 1, false, true, true, 2},
        {"range: horda's bonus over teknos's missile cover", pInfantry, 2, false, false, false, 4},
        {"shooters take horda whatever the mode", pArchers, 1, true, true, true, 4},
        {"shooters without horda take laza_tomb", pLooseArchers, 2, false, false, false, 8},
        {"no formation allowed", pNone, 1, false, true, false, CForm::FORMATION_NONE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Commander().ChooseFormation(c.pForm, c.nMode, c.bDefensive, c.bThreatened, c.bProperty0),
                  c.nExpected)
            << c.pszCase;
    EXPECT_THROW(Commander().ChooseFormation(pInfantry, 3, false, false, false), SQBException);
    EXPECT_THROW(Commander().ChooseFormation(nullptr, 0, false, false, false), SQBException);
}
} // namespace
