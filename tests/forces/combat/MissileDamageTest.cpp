// The damage of one missile hit and the range a shooting form reaches.

#include "tests/forces/forms/FormTestSupport.h"

#include "system/forces/units/WeaponFields.h"
#include "system/gamedata/FormationLayout.h"

class MissileDamageTest : public FormBattleTest
{
protected:
    void SetUp() override
    {
        FormBattleTest::SetUp();
        m_pArchers = MakeTroop(PlayerA(), 1, 100.0f, 100.0f);
        m_pFoot = MakeTroop(PlayerB(), 1, 400.0f, 100.0f);
        // Without a formation record the target has no formation cover.
        m_pFoot->SetFormationRecord(nullptr);
    }

    // The target's current weapon sets its armour class and its resistance.
    void Arm(CUnit& unit, int nArmourClass, int nResistance, int nShootingArmour)
    {
        unit.SetWeapon(0, new SWeaponDesc(5, 1, 0, nArmourClass, 1.0f, 10, 0, 0, WEAPON_KIND_MELEE, nResistance));
        unit.SetCurrentWeapon(0);
        unit.m_Properties.m_nDefence = nShootingArmour;
    }

    CForm* m_pArchers = nullptr;
    CForm* m_pFoot = nullptr;
};

TEST_F(MissileDamageTest, KindsArmourAndResistanceDecideTheDamage)
{
    struct Case
    {
        int nBase, nKinds, nArmourClass, nShootingArmour, nResistance, nExpected;
    };
    const Case aCases[] = {
        {10, 2, 0, 5, 95, 2},    // 16 - 5 = 11, resistance held at 80: 2
        {10, 0, 0, 5, 0, 0},     // no damage kind: nothing
        {10, 2, 0, 0, 0, 16},    // the multiplier is truncated after it applies
        {10, 1 | 8, 2, 0, 0, 16}, // the best of several kinds
        {10, 2, 0, 30, 0, 0},    // armour above the blow: none, never negative
        {100, 1, 1, 0, 50, 50},  // half of it passes
    };
    CUnit* pShooter = m_pArchers->GetUnit(0);
    CUnit* pTarget = m_pFoot->GetUnit(0);
    for (const Case& c : aCases)
    {
        Arm(*pTarget, c.nArmourClass, c.nResistance, c.nShootingArmour);
        const SWeaponDesc bow(c.nBase, c.nKinds, 0, 0, 2.0f, 900, 10, 50, WEAPON_KIND_BOW, 0);
        EXPECT_EQ(m_pArchers->CalculateMissileDamage(pShooter, pTarget, &bow), c.nExpected)
            << c.nBase << " kinds " << c.nKinds << " class " << c.nArmourClass;
    }
    const SWeaponDesc bow(10, 2, 0, 0, 2.0f, 900, 10, 50, WEAPON_KIND_BOW, 0);
    EXPECT_EQ(m_pArchers->CalculateMissileDamage(nullptr, pTarget, &bow), 0);
    EXPECT_EQ(m_pArchers->CalculateMissileDamage(pShooter, nullptr, &bow), 0);
    EXPECT_EQ(m_pArchers->CalculateMissileDamage(pShooter, pTarget, nullptr), 0);
}

TEST_F(MissileDamageTest, TheFormationCoversTheFrontRowFullyAndTheRearByHalf)
{
    CForm* pBlock = MakeTroop(PlayerB(), 12, 400.0f, 300.0f);
    pBlock->SetFormationBonus(1.0f);
    const SFormationLayout* pRecord = pBlock->GetFormationRecord();
    ASSERT_NE(pRecord, nullptr);
    const int nCover = pRecord->m_nDefenceBonus;
    const SWeaponDesc bow(200, 2, 0, 0, 2.0f, 900, 10, 50, WEAPON_KIND_BOW, 0);
    CUnit* pFront = nullptr;
    CUnit* pRear = nullptr;
    for (int i = 0; i < pBlock->GetUnitCount(); ++i)
    {
        CUnit* pUnit = pBlock->GetUnit(i);
        Arm(*pUnit, 0, 0, 0);
        const float fFactor = pBlock->GetFormationBonusFactor(pUnit);
        if (fFactor == 1.0f && !pFront)
            pFront = pUnit;
        else if (fFactor < 1.0f && !pRear)
            pRear = pUnit;
    }
    ASSERT_NE(pFront, nullptr);
    ASSERT_NE(pRear, nullptr);
    CUnit* pShooter = m_pArchers->GetUnit(0);
    EXPECT_EQ(m_pArchers->CalculateMissileDamage(pShooter, pFront, &bow), 320 - nCover);
    EXPECT_EQ(m_pArchers->CalculateMissileDamage(pShooter, pRear, &bow), 320 - nCover / 2);
}
