// Visibility levels by ground and sight reach, the flags the screens read, and the hiding bonus.

#include "CombatTestSupport.h"

#include "system/core/CoreFrameServices.h"
#include "system/forces/units/Hero.h"
#include "system/spells/Ability.h"

class VisibilityTest : public CombatTest
{
protected:
    void SetGround(const VECTOR& vAt, BYTE nCode)
    {
        MovementVertex* pCell = m_net.GetCell(vAt);
        ASSERT_NE(pCell, nullptr);
        pCell->SetGroundCode(nCode);
    }
};

constexpr EGYSEGTIPUS SIEGE_ENGINE_TYPE = 8;

struct SSightCase
{
    BYTE nGround;
    float fDistance;
    int nState;
    int nLevel;
    // The hidden form's soldiers; a siege engine's type has no ground rows.
    EGYSEGTIPUS eType = 13;
};

class VisibilityLevelTest : public VisibilityTest, public ::testing::WithParamInterface<SSightCase>
{
};

TEST_P(VisibilityLevelTest, LevelsFollowGroundSightReachAndFighting)
{
    const SSightCase& c = GetParam();
    // Along a diagonal of the net, so that the farthest watcher still stands on it.
    CForm* pHidden = MakeTroop(PlayerB(), 3, 55.0f, 55.0f, c.eType);
    SetGround(pHidden->GetPosition(), c.nGround);
    CForm* pWatcher = MakeFoot(PlayerA(), 3, 55.0f + 0.6f * c.fDistance, 55.0f + 0.8f * c.fDistance);
    pWatcher->m_nShootParam = 1000;
    pHidden->m_nState = c.nState;
    pHidden->UpdateVisibility();
    EXPECT_EQ(pHidden->GetVisibilityLevel(), c.nLevel);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VisibilityLevelTest,
    // The forest hides twice, by the sight factor and by its ground row: 1 % of 1000 reaches 10.
    // Soldiers whose type has no forest row are hidden by the factor alone: 10 % reaches 100.
    ::testing::Values(SSightCase{TEREPTIPUS_SURU_ERDO, 10.0f, CForm::STATE_STANDING, 3},
                      SSightCase{TEREPTIPUS_SURU_ERDO, 90.0f, CForm::STATE_STANDING, 3, SIEGE_ENGINE_TYPE},
                      SSightCase{TEREPTIPUS_SURU_ERDO, 120.0f, CForm::STATE_STANDING, 2, SIEGE_ENGINE_TYPE},
                      SSightCase{TEREPTIPUS_SURU_ERDO, 20.0f, CForm::STATE_STANDING, 2},
                      SSightCase{TEREPTIPUS_SURU_ERDO, 110.0f, CForm::STATE_FIGHTING, 3}, // fighting: always seen
                      SSightCase{TEREPTIPUS_MEZO, 900.0f, CForm::STATE_STANDING, 3},
                      SSightCase{TEREPTIPUS_MEZO, 1100.0f, CForm::STATE_STANDING, 2}));

TEST_F(VisibilityTest, TheFlagsShowTheLevelOfThePreviousRun)
{
    CForm* pEnemy = MakeFoot(PlayerB(), 3, 205.0f, 505.0f);
    CForm* pOwn = MakeFoot(PlayerA(), 3, 805.0f, 505.0f);
    pOwn->m_nShootParam = 100;
    pEnemy->UpdateVisibility(); // from the starting level 3: all flags, then level 2
    EXPECT_EQ(pEnemy->GetVisibilityLevel(), 2);
    EXPECT_TRUE(pEnemy->GetVisibilityFlag(1));
    pEnemy->UpdateVisibility();
    EXPECT_TRUE(pEnemy->GetVisibilityFlag(0));
    for (int i = 1; i < 4; ++i)
        EXPECT_FALSE(pEnemy->GetVisibilityFlag(i));
    EXPECT_FALSE(pEnemy->GetVisibilityFlag(7));

    // A form that may not hide shows as hidden in the flags, and its own player sees it anyway.
    pEnemy->SetFlag(CForm::FLAG_HIDING_ALLOWED, false);
    pEnemy->UpdateVisibility();
    pEnemy->UpdateVisibility();
    EXPECT_FALSE(pEnemy->GetVisibilityFlag(0));
    pOwn->UpdateVisibility();
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(pOwn->GetVisibilityFlag(i));
}

struct SHideCase
{
    float fEnemyAt;
    DWORD nHiddenMs;
    int nPercent;
};

class HidingBonusTest : public VisibilityTest, public ::testing::WithParamInterface<SHideCase>
{
};

TEST_P(HidingBonusTest, ALongHiddenFormFoundNearAnEnemyGetsTheHidingBonus)
{
    const SHideCase& c = GetParam();
    CForm* pForm = MakeFoot(PlayerA(), 3, 20.0f, 15.0f);
    CForm* pEnemy = MakeFoot(PlayerB(), 3, 20.0f + 0.6f * c.fEnemyAt, 15.0f + 0.8f * c.fEnemyAt);
    pForm->RefreshDistances(pEnemy);
    pForm->m_nVisibility = 2;
    pForm->UpdateHidingBonus();
    Step(c.nHiddenMs);
    pForm->m_nVisibility = 3;
    pForm->UpdateHidingBonus();
    EXPECT_EQ(pForm->GetHidingBonusPercent(), c.nPercent);
    if (c.nPercent > 0)
    {
        Step(19000);
        EXPECT_EQ(pForm->GetHidingBonusPercent(), c.nPercent);
        Step(2000);
        EXPECT_EQ(pForm->GetHidingBonusPercent(), 0);
        return;
    }
    // The delay was set back: another ten seconds of hiding are needed, even with the enemy near.
    pForm->m_nVisibility = 2;
    pForm->UpdateHidingBonus();
    Step(9000);
    pForm->m_nVisibility = 3;
    pEnemy->SetPosition(VECTOR(320.0f, 15.0f, 0.0f));
    pForm->RefreshDistances(pEnemy);
    pForm->UpdateHidingBonus();
    EXPECT_EQ(pForm->GetHidingBonusPercent(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, HidingBonusTest,
                         ::testing::Values(SHideCase{800.0f, 12000, 20}, SHideCase{1200.0f, 12000, 0},
                                           SHideCase{800.0f, 8000, 0}));

namespace
{
class CDeployScreen : public ICoreFrameServices
{
public:
    int GetCoreType() const override { return CORE_TYPE_DEPLOY; }
    void RenderFrame(bool, int) override {}
};
} // namespace

// While the sides deploy, the enemy's forms stay unseen, unless a living hero of the local side
// has the ability that gives a sight advantage and no enemy hero has it.
TEST_F(VisibilityTest, DuringDeploymentOnlyASightAdvantageShowsTheEnemy)
{
    CDeployScreen screen;
    gpCoreFrameServices = &screen;
    m_pCore->SetLocalPlayerIndex(PlayerA()->GetIndex());
    ASSERT_EQ(m_pCore->GetLocalPlayer(), PlayerA());
    CForm* pEnemy = MakeFoot(PlayerB(), 3, 205.0f, 505.0f);
    MakeFoot(PlayerA(), 3, 305.0f, 505.0f)->m_nShootParam = 1000;
    pEnemy->UpdateVisibility();
    EXPECT_FALSE(pEnemy->GetVisibilityFlag(0));

    CForm* pScouts = PlayerA()->CreateForm();
    pScouts->m_bOwnsHero = true;
    auto* pHero = new CHero(*GetUnitTypeProperties(13));
    pScouts->AddUnit(pHero);
    pScouts->SetHasHero(true);
    CAbility sight;
    sight.m_nTypeId = 22;
    sight.SetLevel(1);
    pHero->AddPassive(sight);
    ASSERT_TRUE(PlayerA()->HasSightAdvantageOver(PlayerB()));
    pEnemy->UpdateVisibility();
    EXPECT_TRUE(pEnemy->GetVisibilityFlag(0));
    gpCoreFrameServices = nullptr;
}
