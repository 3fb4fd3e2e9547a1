// The form-set evaluations: composition classes and their 70 % line, strength with its
// corrections against an enemy class, a form's fighting value, fight roles, the narrow passages
// on a route, the travel estimates, and the constant answers of the spell ratings.

#include "system/ai/battleai/BattleAIFightHelper.h"

#include "system/ai/battleai/Level0AI.h"
#include "system/ai/battleai/TravelEstimates.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/gamedata/QBException.h"
#include "tests/support/AIBattle.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
// Builds small armies on a test battle with one human and one computer player, then checks the
// fight helpers' results against numbers worked out by hand. Forms are placed through m_battle,
// belong to the human unless a test names another player, and are handed to free functions singly
// or as lists. Tests of fight roles and spell ratings first give the computer player an AI. Where
// neighbours matter, that AI's form lists are refreshed after forms are added and before the role
// is asked for.
class FightHelperTest : public ::testing::Test
{
protected:
    // A null player stands for the human. Without coordinates all forms land on the same spot,
    // which suits the tests that look only at category and strength.
    CForm* Form(UINT nCategory, float x = 1000.0f, float y = 1000.0f, CPlayer* pPlayer = nullptr)
    {
        SAIFormSpec spec;
        spec.nCategory = nCategory;
        return m_battle.AddForm(pPlayer ? pPlayer : m_pHuman, VECTOR(x, y, 0.0f), spec);
    }
    // Forms of the categories, count of each, 100 strength each (10 soldiers of 10).
    AArray<CForm*> Forms(std::initializer_list<std::pair<UINT, int>> groups)
    {
        // Forms are added group by group in the order given, so an index into the result tells the
        // category: in {light cavalry 4, spearman 1} index 4 is the spearman.
        AArray<CForm*> aForms;
        for (const auto& [nCategory, nCount] : groups)
            for (int i = 0; i < nCount; ++i)
                aForms.Add(Form(nCategory));
        return aForms;
    }

    // Must stay declared above the two players: members are initialised in declaration order, and
    // both player initialisers call into the battle.
    CAIBattle m_battle;
    CPlayer* m_pHuman = m_battle.AddPlayer(false);
    CPlayer* m_pComputer = m_battle.AddPlayer(true);
};

TEST_F(FightHelperTest, CompositionNeedsMoreThanSeventyPercent)
{
    const struct
    {
        // An initializer_list does not own its elements. The arrays behind these lists live as
        // long as the table because each list is initialised in place; a list copied from a
        // temporary would dangle.
        std::initializer_list<std::pair<UINT, int>> groups;
        int nClass;
    } cases[] = {
        {{}, FORMS_COMPOSITION_MIXED},
        {{{TIPUS_LIGHT_CAVALRY, 4}, {TIPUS_SPEARMAN, 1}}, FORMS_COMPOSITION_CAVALRY},
        {{{TIPUS_HEAVY_CAVALRY, 9}, {TIPUS_LIGHT_CAVALRY, 1}}, FORMS_COMPOSITION_CAVALRY},
        // Neither kind of cavalry alone, together 80 %.
        {{{TIPUS_LIGHT_CAVALRY, 2}, {TIPUS_HEAVY_CAVALRY, 2}, {TIPUS_SHOOTER, 1}}, FORMS_COMPOSITION_CAVALRY},
        // Exactly 70 % is not more than 70 %, in single precision as in double.
        {{{TIPUS_SPEARMAN, 7}, {TIPUS_HEAVY_INFANTRY, 3}}, FORMS_COMPOSITION_MIXED},
        {{{TIPUS_LIGHT_CAVALRY, 14}, {TIPUS_HEAVY_INFANTRY, 6}}, FORMS_COMPOSITION_MIXED},
        {{{TIPUS_SPEARMAN, 8}, {TIPUS_HEAVY_INFANTRY, 2}}, FORMS_COMPOSITION_SPEARMEN},
        {{{TIPUS_SHOOTER, 6}, {TIPUS_HEAVY_INFANTRY, 4}}, FORMS_COMPOSITION_MIXED},
        {{{TIPUS_SHOOTER, 8}, {TIPUS_LIGHT_INFANTRY, 2}}, FORMS_COMPOSITION_SHOOTERS},
        // Catapults are not shooters here.
        {{{TIPUS_CATAPULT, 5}}, FORMS_COMPOSITION_MIXED},
        {{{TIPUS_HEAVY_INFANTRY, 5}}, FORMS_COMPOSITION_MIXED},
    };
    int nCase = 0;
    for (const auto& c : cases)
        EXPECT_EQ(GetFormsComposition(Forms(c.groups)), c.nClass) << "case " << nCase++;

    // An empty list is merely mixed, as the first case shows, but a list holding a form straight
    // from CreateForm, with none of AddForm's setup, throws.
    AArray<CForm*> aEmptyForm;
    aEmptyForm.Add(m_pHuman->CreateForm());
    EXPECT_THROW(GetFormsComposition(aEmptyForm), SQBException);
}

TEST_F(FightHelperTest, StrengthIsTheSumCorrectedForTheEnemysClass)
{
    // Four of five forms make 80 %, enough for the cavalry class. The correction depends on the
    // pair of own class and enemy class; the enemy is passed as a class constant, so no enemy
    // forms are needed.
    const AArray<CForm*> aCavalry = Forms({{TIPUS_LIGHT_CAVALRY, 4}, {TIPUS_SPEARMAN, 1}});
    const AArray<CForm*> aSpearmen = Forms({{TIPUS_SPEARMAN, 4}, {TIPUS_HEAVY_INFANTRY, 1}});
    const AArray<CForm*> aShooters = Forms({{TIPUS_SHOOTER, 5}});
    // Two of three is about 67 %, below the line, so this set has no class and keeps its plain 300
    // even against cavalry.
    const AArray<CForm*> aMixed = Forms({{TIPUS_HEAVY_INFANTRY, 2}, {TIPUS_SPEARMAN, 1}});
    const struct
    {
        // Points at the lists above instead of copying them, so they must outlive the table.
        const AArray<CForm*>* pForms;
        int nEnemy;
        float fStrength;
    } cases[] = {
        {&aCavalry, FORMS_COMPOSITION_MIXED, 500.0f},     // the plain sum
        {&aCavalry, FORMS_COMPOSITION_SHOOTERS, 1000.0f}, // cavalry rides down shooters
        {&aCavalry, FORMS_COMPOSITION_CAVALRY, 500.0f},
        {&aCavalry, FORMS_COMPOSITION_SPEARMEN, 500.0f},
        {&aSpearmen, FORMS_COMPOSITION_CAVALRY, 500.0f * 1.33f}, // spears against horse
        {&aSpearmen, FORMS_COMPOSITION_SHOOTERS, 500.0f},
        {&aShooters, FORMS_COMPOSITION_CAVALRY, 250.0f}, // shooters caught by horse
        {&aShooters, FORMS_COMPOSITION_SPEARMEN, 500.0f},
        {&aMixed, FORMS_COMPOSITION_CAVALRY, 300.0f},
    };
    int nCase = 0;
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(GetFormsStrength(*c.pForms, true, false, c.nEnemy), c.fStrength) << "case " << nCase++;

    // Routed and dead forms count nothing, whatever the correction.
    for (CForm* pForm : aCavalry)
        pForm->m_nState = CForm::STATE_ROUTED;
    // The list is const, but the forms it points to are not, so state changes made here show in
    // the next sum.
    aCavalry[4]->SetDead(true);
    // Shooters are the enemy class that doubled this set from 500 to 1000 above.
    EXPECT_EQ(GetFormsStrength(aCavalry, true, true, FORMS_COMPOSITION_SHOOTERS), 0.0f);
    EXPECT_THROW(GetFormStrength(nullptr, true, true, FORMS_COMPOSITION_MIXED), SQBException);
    // A single form is judged as a set of its own: all shooters, so its 100 is halved against
    // cavalry.
    EXPECT_FLOAT_EQ(GetFormStrength(aShooters[0], true, false, FORMS_COMPOSITION_CAVALRY), 50.0f);
}

TEST_F(FightHelperTest, AFormsFightingValueTakesThePartsAskedFor)
{
    // The archery values below rest on this divider; checking it first makes a changed constant
    // show up as the cause.
    EXPECT_EQ(gpConstArray->GetFloat(FORM_STRENGTH_ARCHERY_DIVIDER), 2.0f);
    CForm* pArchers = Form(TIPUS_SHOOTER);
    CAIBattle::GiveBows(pArchers, 30); // 10 soldiers x 30 / 2
    CForm* pFoot = Form(TIPUS_HEAVY_INFANTRY);
    EXPECT_EQ(GetFormFightValue(pArchers, true, false), 100.0f);
    EXPECT_EQ(GetFormFightValue(pArchers, false, true), 150.0f);
    EXPECT_EQ(GetFormFightValue(pArchers, true, true), 250.0f);
    EXPECT_EQ(GetFormFightValue(pArchers, false, false), 0.0f);
    // Null is worth 0 here, whereas GetFormStrength throws on it.
    EXPECT_EQ(GetFormFightValue(nullptr, true, true), 0.0f);
    // True means the first form is worth more, so sorting with it puts the strongest first.
    // Archery has to count: on melee strength alone both forms have 100 and would tie.
    EXPECT_TRUE(CompareFormFightValue(pArchers, pFoot));
    EXPECT_FALSE(CompareFormFightValue(pFoot, pArchers));
    // Comes last because the form stays routed for the rest of the test.
    pArchers->m_nState = CForm::STATE_ROUTED;
    EXPECT_EQ(GetFormFightValue(pArchers, true, true), 0.0f);
}

TEST_F(FightHelperTest, FightRolesFollowTheCategory)
{
    CLevel0AI* pAI = m_battle.GiveAI(m_pComputer);
    // The attacker is null for all of these categories; only a human's shooters need one to settle
    // their role.
    const struct
    {
        UINT nCategory;
        int nRole;
    } cases[] = {
        {TIPUS_LIGHT_CAVALRY, 0}, {TIPUS_HEAVY_CAVALRY, 1}, {TIPUS_LIGHT_INFANTRY, 2}, {TIPUS_HEAVY_INFANTRY, 3},
        {TIPUS_SPEARMAN, 4},      {TIPUS_NONE, 5},          {TIPUS_MONSTER, 5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetFormFightRole(pAI, Form(c.nCategory), nullptr), c.nRole) << c.nCategory;
    // Two bits at once are no category.
    EXPECT_THROW(GetFormFightRole(pAI, Form(3), nullptr), SQBException);
    EXPECT_THROW(GetFormFightRole(nullptr, Form(TIPUS_SPEARMAN), nullptr), SQBException);
    EXPECT_THROW(GetFormFightRole(pAI, nullptr, nullptr), SQBException);
    // A computer player's shooters always stand alone.
    EXPECT_EQ(GetFormFightRole(pAI, Form(TIPUS_SHOOTER, 1000.0f, 1000.0f, m_pComputer), nullptr), 7);
    // Catapults share the shooters' role here, although GetFormsComposition does not count them as
    // shooters.
    EXPECT_EQ(GetFormFightRole(pAI, Form(TIPUS_CATAPULT, 1000.0f, 1000.0f, m_pComputer), nullptr), 7);
}

TEST_F(FightHelperTest, AHumanShooterFormIsCoveredWhenANeighbourGetsThereFirst)
{
    CLevel0AI* pAI = m_battle.GiveAI(m_pComputer);
    CForm* pArchers = Form(TIPUS_SHOOTER, 1000.0f, 1000.0f);
    // The attacker is 2000 away at speed 30 on its reserve of 80: 2000 / 60 = 33.3 s.
    CForm* pAttacker = Form(TIPUS_HEAVY_CAVALRY, 1000.0f, 3000.0f, m_pComputer);
    // Only 50 away, so it would arrive in good time; its category alone keeps it from being cover.
    CForm* pOtherArchers = Form(TIPUS_SHOOTER, 1050.0f, 1000.0f);
    pAI->RefreshFormLists();
    // The only neighbour is a shooter form itself: no cover.
    EXPECT_EQ(GetFormFightRole(pAI, pArchers, pAttacker), 7);
    // A human's shooter form without an attacker has no arrival time to compare with, and throws.
    EXPECT_THROW(GetFormFightRole(pAI, pArchers, nullptr), SQBException);

    // Spearmen 240 away need 8 s, just below a quarter of 33.3 s.
    CForm* pSpearmen = Form(TIPUS_SPEARMAN, 1240.0f, 1000.0f);
    pAI->RefreshFormLists();
    // 6 is the covered role, 7 the role of shooters standing alone.
    EXPECT_EQ(GetFormFightRole(pAI, pArchers, pAttacker), 6);
    // 260 away takes 8.67 s at speed 30, just over the quarter of 8.33 s. The lists are not
    // refreshed after this move, so the new role comes from the current position.
    pSpearmen->SetInitialPosition(SPositionDir(1260.0f, 1000.0f, 0.0f, 0.0f, 1.0f, 0.0f));
    EXPECT_EQ(GetFormFightRole(pAI, pArchers, pAttacker), 7);
    (void)pOtherArchers;
}

TEST_F(FightHelperTest, TheTravelEstimatesRunOnTheReserveFirst)
{
    // The reserve is what lies above this line: 100 - 20 = 80, the figure used in the cases below.
    EXPECT_EQ(gpConstArray->GetInt(FORM_NEM_SZALAD_MORALSZAZALEK_ALATT), 20);
    const struct
    {
        float r;
        int n, a;
        int b;
        float fAmount;
    } amounts[] = {
        {30.0f, 100, 100, 10, 600.0f},   // reserve 80 lasts: twice the speed throughout
        {30.0f, 100, 100, 100, 5400.0f}, // 80 s at 60, then 20 s at 30
        {30.0f, 100, 20, 10, 300.0f},    // no reserve above the 20 % line
        {30.0f, 100, 10, 10, 300.0f},
    };
    for (const auto& c : amounts)
        EXPECT_FLOAT_EQ(CalcFightAmount(c.r, c.n, c.a, c.b), c.fAmount) << c.b;
    // The reserve covers 80 x 60 = 4800, so 2000 is travelled wholly at double speed.
    EXPECT_FLOAT_EQ(CalcFightTime(30.0f, 100, 100, 2000.0f), 2000.0f / 60.0f);
    // The first 4800 take 80 s on the reserve; the remaining 1200 at plain speed take 40 s, 120 s
    // in all.
    EXPECT_FLOAT_EQ(CalcFightTime(30.0f, 100, 100, 6000.0f), 80.0f + 1200.0f / 30.0f);
    // At the 20 % line there is no reserve, so the whole way goes at plain speed.
    EXPECT_FLOAT_EQ(CalcFightTime(30.0f, 100, 20, 300.0f), 10.0f);
}

TEST_F(FightHelperTest, BottlenecksAreTheNarrowCellsOnTheRouteInOrder)
{
    // A wall across the way with a road round its foot: the route takes two road cells.
    m_battle.AddObstacleWithRoad(1000.0f, 800.0f, 1200.0f, 4000.0f,
                                 {{700, 500}, {1100, 500}, {1500, 500}, {1500, 2000}, {700, 2000}});
    const VECTOR vStart(400.0f, 2000.0f, 0.0f);
    const VECTOR vEnd(3600.0f, 2000.0f, 0.0f);
    // The road alone yields nothing; a cell on the route counts only once it carries the flag set
    // below.
    EXPECT_EQ(GetRouteBottlenecks(vStart, vEnd, 100.0f, -1.0f).GetCount(), 0);

    C_Halo& net = m_battle.Net();
    // Flagged out of route order on purpose of the check: the result must list 700 before 1100.
    // The third cell is flagged too but lies off the route, so it must not appear.
    for (const auto& [x, y] : {std::pair{1100, 500}, std::pair{700, 500}, std::pair{1500, 2000}})
        net.GetCellAtInt(x, y)->flags |= MovementVertex::FLAG_BYPASS_ROAD;
    const AArray<MovementVertex*> aNarrow = GetRouteBottlenecks(vStart, vEnd, 100.0f, -1.0f);
    // Stops the test on a wrong count, since the next lines index both entries.
    ASSERT_EQ(aNarrow.GetCount(), 2);
    EXPECT_EQ(aNarrow[0], net.GetCellAtInt(700, 500));
    EXPECT_EQ(aNarrow[1], net.GetCellAtInt(1100, 500));

    // A start outside the map throws instead of giving an empty list.
    EXPECT_THROW(GetRouteBottlenecks(VECTOR(-500.0f, 0.0f, 0.0f), vEnd, 100.0f, -1.0f), SQBException);
}

TEST_F(FightHelperTest, ModeTextsAndTheSpellRatings)
{
    // Modes without a text, negative ones included, give "Invalid" and do not throw.
    const std::vector<std::pair<int, const char*>> modes = {
        {0, "Offensive"}, {1, "Defensive"}, {2, "Doomed"}, {5, "Invalid"}, {-1, "Invalid"}};
    for (const auto& [nMode, pszText] : modes)
        EXPECT_EQ(GetTacticModeName(nMode), CString(pszText)) << nMode;
    CLevel0AI* pAI = m_battle.GiveAI(m_pComputer);
    CForm* pForm = Form(TIPUS_SPEARMAN);
    for (int nSpell : {0, 17, 98})
        for (bool bFlag : {false, true})
            EXPECT_EQ(GetSpellAICategory(pAI, nSpell, bFlag), 7);
    // Both ratings give 0 and accept null as their second argument.
    EXPECT_EQ(RateTargetCandidate(pAI, nullptr, pForm), 0.0f);
    EXPECT_EQ(RateFormTargetCandidate(pAI, nullptr, pForm, 3), 0.0f);
}
} // namespace
