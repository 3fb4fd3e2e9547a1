// Relic spells: the campaign faith as the hero reads it, what the instant relics change at the
// start, and the lasting ones' events.

#include "SpellWorld.h"

#include "system/campaign/MissionManager.h"

#include <gtest/gtest.h>

namespace
{
class RelicSpellsTest : public SpellWorld
{
protected:
    void SetUp() override
    {
        SpellWorld::SetUp();
        gpMissionManager = &m_campaign;
        m_campaign.SetMainHero(m_pHero);
    }
    void TearDown() override
    {
        gpMissionManager = nullptr;
        SpellWorld::TearDown();
    }
    void SetFaith(int nFaith)
    {
        m_campaign.AddFaith(-CMissionManager::MAX_FAITH);
        m_campaign.AddFaith(nFaith);
    }
    // A relic started at battle start: passive, in the hero's own store, for the hero.
    bool StartRelic(unsigned int nId) { return Cast(*m_pHero, m_pHero, nId, false); }

    CMissionManager m_campaign;
};

// Faith 10 against faith 0, which changes nothing.
TEST_F(RelicSpellsTest, InstantRelicsByFaith)
{
    for (int nFaith : {0, 10})
    {
        SetFaith(nFaith);
        for (CUnit* pUnit : {m_pSoldier, static_cast<CUnit*>(m_pHero)})
        {
            pUnit->m_Properties.m_nHitPoints = pUnit->m_BaseProperties.m_nHitPoints = 200;
            pUnit->m_Properties.m_nDefence = pUnit->m_BaseProperties.m_nDefence = 5;
        }
        m_pHeroForm->m_nMaxVigour = 200;
        m_pHeroForm->m_fVigourPercentUnit = 2.0f;
        m_pHeroForm->m_nVigour = 100;
        for (unsigned int nId = 301; nId <= 306; ++nId)
            EXPECT_FALSE(StartRelic(nId)) << nId;
        EXPECT_EQ(m_pHero->GetMagicStore()->GetCount(), 0);

        const bool bFaith = nFaith == 10;
        EXPECT_EQ(m_pSoldier->m_Properties.m_nHitPoints, bFaith ? 300 : 200);
        EXPECT_EQ(m_pSoldier->m_BaseProperties.m_nHitPoints, bFaith ? 300 : 200);
        EXPECT_EQ(m_pSoldier->m_Properties.m_nDefence, bFaith ? 105 : 5);
        EXPECT_EQ(m_pSoldier->m_BaseProperties.m_nDefence, bFaith ? 105 : 5);
        for (int i = 0; i < CUnit::WEAPON_COUNT; ++i)
        {
            const SWeaponDesc& weapon = *m_pSoldier->GetWeapon(i);
            EXPECT_EQ(WeaponDefence(weapon), bFaith ? 50 : 30);
            EXPECT_EQ(WeaponResistance(weapon), bFaith ? 40 : 20);
            EXPECT_FLOAT_EQ(WeaponAttackInterval(weapon), bFaith ? 1.0f : 2.0f);
        }
        // The locket: the maximum grows by 50 percent, then half the new maximum is added.
        EXPECT_EQ(m_pHeroForm->GetMaxVigour(), bFaith ? 300 : 200);
        EXPECT_EQ(m_pHeroForm->GetVigour(), bFaith ? 250 : 100);
        // Another form is left alone.
        EXPECT_EQ(m_pNear->GetUnit(0)->m_Properties.m_nHitPoints, 200);
        // Reset the weapons for the next round.
        for (CForm* pForm : {m_pHeroForm})
            for (int u = 0; u < pForm->GetUnitCount(); ++u)
                for (int i = 0; i < CUnit::WEAPON_COUNT; ++i)
                    if (SWeaponDesc* pWeapon = pForm->GetUnit(u)->GetWeapon(i))
                    {
                        WeaponDefence(*pWeapon) = 30;
                        WeaponResistance(*pWeapon) = 20;
                        pWeapon->m_fValue5 = 2.0f;
                    }
    }
}

// Started for a form (a cast by command) or for a hero without a form, an instant relic changes
// nothing.
TEST_F(RelicSpellsTest, InstantRelicNeedsAHeroWithAForm)
{
    SetFaith(10);
    EXPECT_FALSE(Cast(*m_pNear, m_pNear, 301, true));
    EXPECT_EQ(m_pNear->GetUnit(0)->m_Properties.m_nHitPoints, 200);
    CHero loner;
    loner.m_Properties.m_nHitPoints = 200;
    CMagic* pTears = CreateSpellById(301);
    EXPECT_FALSE(pTears->Activate(&loner, nullptr));
    delete pTears;
    EXPECT_EQ(loner.m_Properties.m_nHitPoints, 200);
}

TEST_F(RelicSpellsTest, LastingRelicsAnswerTheHerosForm)
{
    SetFaith(10);
    ASSERT_TRUE(Cast(*m_pHeroForm, m_pHero, 300, false));
    EXPECT_FLOAT_EQ(UnitFloat(m_pSoldier, MAGIC_EVENT_MELEE_DAMAGE, 1.0f), 1.5f);
    EXPECT_FLOAT_EQ(FormFloat(m_pHeroForm, MAGIC_EVENT_MISSILE_DAMAGE, 1.0f), 1.5f);

    // The bones pierce only for an attacker with a ranged weapon in hand.
    ASSERT_TRUE(StartRelic(307));
    auto* pBow = new SWeaponDesc();
    pBow->m_nValue9 = WEAPON_KIND_BOW;
    m_pHero->SetWeapon(0, new SWeaponDesc());
    m_pHero->SetWeapon(1, pBow);
    CUnit* pTarget = m_pEnemy->GetUnit(0);
    EXPECT_EQ(UnitInt(m_pHero, MAGIC_EVENT_TARGET_ARMOUR, 30, pTarget), 30);
    m_pHero->SetCurrentWeapon(1);
    EXPECT_EQ(UnitInt(m_pHero, MAGIC_EVENT_TARGET_ARMOUR, 30, pTarget), 45);
    EXPECT_EQ(UnitInt(m_pHero, MAGIC_EVENT_TARGET_SHOOTING_ARMOUR, 30, pTarget), 45);
    EXPECT_EQ(UnitInt(m_pHero, MAGIC_EVENT_TARGET_RESISTANCE, 30), 30);

    // The blood: a loss stays, a gain of 10 with faith 3 becomes 16, through the vigour change.
    SetFaith(3);
    ASSERT_TRUE(StartRelic(308));
    EXPECT_EQ(FormInt(m_pHeroForm, MAGIC_EVENT_VIGOUR_CHANGE, -10), -10);
    EXPECT_EQ(FormInt(m_pHeroForm, MAGIC_EVENT_VIGOUR_CHANGE, 10), 16);
    m_pHeroForm->AddVigour(10);
    EXPECT_EQ(m_pHeroForm->GetVigour(), 116);

    SetFaith(0);
    EXPECT_FLOAT_EQ(UnitFloat(m_pSoldier, MAGIC_EVENT_MELEE_DAMAGE, 1.0f), 1.0f);
    EXPECT_EQ(FormInt(m_pHeroForm, MAGIC_EVENT_VIGOUR_CHANGE, 10), 10);
}

// The campaign's hero holding relic devotion 2 reads faith 12 when the campaign faith is 10;
// another hero reads 10.
TEST_F(RelicSpellsTest, RelicDevotionRaisesTheHerosOwnFaith)
{
    SetFaith(10);
    ASSERT_TRUE(Cast(*m_pHero, m_pHero, 272, false));
    EXPECT_EQ(m_campaign.GetFaith(), 10);
    EXPECT_EQ(m_campaign.GetFaithFor(m_pHero), 12);
    CHero other;
    EXPECT_EQ(m_campaign.GetFaithFor(&other), 10);
    // Tears at faith 12: 60 percent more hit points.
    EXPECT_FALSE(StartRelic(301));
    EXPECT_EQ(m_pSoldier->GetHitPoints(), 320);

    // Faith is held within 0 and 10.
    m_campaign.AddFaith(5);
    EXPECT_EQ(m_campaign.GetFaith(), 10);
    m_campaign.AddFaith(-20);
    EXPECT_EQ(m_campaign.GetFaith(), 0);
}
} // namespace
