// Spell effects: the form abilities, the upgrades and the hero abilities answer their events
// with the rules' arithmetic, and act when they start.

#include "SpellWorld.h"

#include "system/forces/forms/FormEnemy.h"
#include "system/forces/units/UnitEnemy.h"
#include "system/spells/classes/Cleave.h"
#include "system/spells/classes/Hiding.h"
#include "system/spells/classes/Sprint.h"

#include <gtest/gtest.h>

namespace
{
using SpellEffectsTest = SpellWorld;

// A spell alone in a store, a value given to its event and the value it answers.
struct SSpellCase
{
    unsigned int nId;
    int nIn;
    float flOut;
};

// One form ability in the store of the form it was started for; each case one event.
TEST_F(SpellEffectsTest, FormAbilitiesAnswerTheirEvents)
{
    struct SCase
    {
        unsigned int nId;
        int nCode;
        bool bUnit;  // a unit event (object the form's unit) rather than a form event
        bool bFloat;
        float flIn;
        float flOut;
    };
    const SCase aCases[] = {
        {10, MAGIC_EVENT_HIT_CHANCE, false, false, 57, 40},       // flaming arrows: 57 - 17
        {10, MAGIC_EVENT_MISSILE_DAMAGE, false, true, 1.0f, 1.3f},
        {216, MAGIC_EVENT_RELOAD_INTERVAL, false, true, 2000, 3000}, // aimed shots
        {216, MAGIC_EVENT_MISSILE_DAMAGE, false, true, 1.0f, 1.2f},
        {216, MAGIC_EVENT_TARGET_ARMOUR, true, false, 30, 15},
        {144, MAGIC_EVENT_TARGET_ARMOUR, true, false, 30, 15},      // armour piercing
        {144, MAGIC_EVENT_TARGET_RESISTANCE, true, false, 30, 15},
        {144, MAGIC_EVENT_TARGET_SHOOTING_ARMOUR, true, false, 31, 16},
        {145, MAGIC_EVENT_ARMOUR, true, false, 30, 0},              // offensive stance
        {145, MAGIC_EVENT_SHOOTING_ARMOUR, true, false, 50, 0},
        {145, MAGIC_EVENT_RESISTANCE, true, false, 20, 0},
        {145, MAGIC_EVENT_MELEE_DAMAGE, true, true, 1.0f, 1.2f},
        {220, MAGIC_EVENT_SHOOTING_ARMOUR, true, false, 50, 250},   // dodge
        {220, MAGIC_EVENT_ARMOUR, true, false, 30, 10},
        {214, MAGIC_EVENT_ARMOUR, true, false, 30, 36},             // heroic defense
        {214, MAGIC_EVENT_RESISTANCE, true, false, 20, 24},
        {214, MAGIC_EVENT_MELEE_DAMAGE, true, true, 1.0f, 0.5f},
        {215, MAGIC_EVENT_FIGHT_VIGOUR_LOSS, false, false, -7, -4},  // disciplined: -7 + 3
        {219, MAGIC_EVENT_MARCH_VIGOUR_LOSS, false, false, -5, 0},  // forced march
        {217, MAGIC_EVENT_ARMOUR, true, false, 30, 33},             // masterwork armour
        {217, MAGIC_EVENT_SHOOTING_ARMOUR, true, false, 50, 70},
        {217, MAGIC_EVENT_RESISTANCE, true, false, 20, 22},
        {218, MAGIC_EVENT_MELEE_DAMAGE, true, true, 1.0f, 1.2f},    // masterwork weaponry
        {218, MAGIC_EVENT_MISSILE_DAMAGE, false, true, 1.0f, 1.2f},
        {213, MAGIC_EVENT_DISTANCE_MISSES, false, false, 5, 0},     // sharpshooter
        {211, MAGIC_EVENT_FORMATION_ARMOUR, true, false, 5, 15},    // impede charge, no enemy
        {211, MAGIC_EVENT_FORMATION_SHOOTING_ARMOUR, true, false, 0, 0},
        {211, MAGIC_EVENT_FORMATION_DAMAGE, true, true, 0.1f, 0.3f},
        {211, MAGIC_EVENT_SPEED_PERCENT, false, false, -4, -4},
        {211, MAGIC_EVENT_FORMATION_SPEED, false, true, 0.5f, 1.5f},
        {211, MAGIC_EVENT_MEETING_STRENGTH, false, false, 7, 21},
        {290, MAGIC_EVENT_ARMOUR, true, false, 30, 31},             // armour 1: 5 % of 30 is below 1 more
        {290, MAGIC_EVENT_RESISTANCE, true, false, 20, 22},
        {290, MAGIC_EVENT_SHOOTING_ARMOUR, true, false, 50, 60},
        {291, MAGIC_EVENT_ARMOUR, true, false, 10, 13},             // armour 2: 1 is below 3
        {291, MAGIC_EVENT_ARMOUR, true, false, 100, 115},
        {293, MAGIC_EVENT_SHOOTING_ARMOUR, true, false, 100, 200},  // armour 4: at least 100
    };
    for (const SCase& c : aCases)
    {
        CForm* pForm = m_pNear;
        CastAlone(pForm, c.nId);
        CUnit* pUnit = pForm->GetUnit(0);
        CUnit* pTarget = m_pEnemy->GetUnit(0);
        float flResult = 0.0f;
        if (c.bUnit && c.bFloat)
            flResult = UnitFloat(pUnit, c.nCode, c.flIn, pTarget);
        else if (c.bUnit)
            flResult = static_cast<float>(UnitInt(pUnit, c.nCode, static_cast<int>(c.flIn), pTarget));
        else if (c.bFloat)
            flResult = FormFloat(pForm, c.nCode, c.flIn);
        else
            flResult = static_cast<float>(FormInt(pForm, c.nCode, static_cast<int>(c.flIn)));
        EXPECT_FLOAT_EQ(flResult, c.flOut) << "spell " << c.nId << " code " << c.nCode;
        // Another form's events do not reach the store.
        if (!c.bUnit && !c.bFloat)
        {
            EXPECT_EQ(FormInt(m_pFar, c.nCode, static_cast<int>(c.flIn)), static_cast<int>(c.flIn));
        }
    }
}

// Impede charge doubles the formation bonuses of a form that faces foot soldiers and triples
// them facing riders; a bonus asked through an enemy record counts for the form it names.
TEST_F(SpellEffectsTest, ImpedeChargeByTheKindOfEnemy)
{
    CastOnForm(m_pNear, 211);
    CUnit* pUnit = m_pNear->GetUnit(0);
    CUnit* pFaced = m_pEnemy->GetUnit(0);
    m_pNear->SetEnemy(new CFormEnemy(m_pEnemy));
    EXPECT_EQ(UnitInt(pUnit, MAGIC_EVENT_FORMATION_ARMOUR, 5), 10);
    EXPECT_EQ(FormInt(m_pNear, MAGIC_EVENT_MEETING_STRENGTH, 7), 14);
    EXPECT_FLOAT_EQ(FormFloat(m_pNear, MAGIC_EVENT_FORMATION_SPEED, 0.5f), 1.0f);
    pFaced->m_Properties.m_nFightKind = 0;
    EXPECT_EQ(UnitInt(pUnit, MAGIC_EVENT_FORMATION_ARMOUR, 5), 15);
    // An enemy record that names no form counts as no enemy.
    pFaced->m_Properties.m_nFightKind = 1;
    m_pNear->SetEnemy(new CFormEnemy());
    EXPECT_EQ(UnitInt(pUnit, MAGIC_EVENT_FORMATION_ARMOUR, 5), 15);

    m_pNear->SetEnemy(new CFormEnemy(m_pEnemy));
    struct SCase
    {
        CForm* pNamed;
        int nOut;
    };
    for (const SCase& c : {SCase{m_pNear, 8}, SCase{m_pFar, 4}, SCase{nullptr, 4}})
    {
        CFormEnemy record(c.pNamed);
        int nBonus = 4;
        m_pNear->RaiseMagicEvent(&record, nullptr, MAGIC_EVENT_FORMATION_ENEMY, 0, 0, &nBonus, nullptr);
        EXPECT_EQ(nBonus, c.nOut);
    }
}

TEST_F(SpellEffectsTest, FlamingArrowsBurnAndNeedTheirStore)
{
    CastOnForm(m_pNear, 10);
    BYTE nBurning = 0;
    m_pNear->RaiseMagicEvent(m_pNear, nullptr, MAGIC_EVENT_BURNING_MISSILES, 0, 0, &nBurning, nullptr);
    EXPECT_EQ(nBurning, 1);
    // Missing pointers are ignored.
    m_pNear->RaiseMagicEvent(m_pNear, nullptr, MAGIC_EVENT_HIT_CHANCE, 0, 0, nullptr, nullptr);
    CMagic* pSpell = CreateSpellById(10);
    EXPECT_FALSE(pSpell->Activate(m_pNear, nullptr));
    EXPECT_TRUE(pSpell->AffectsForm(nullptr) == false);
    delete pSpell;
}

// Offensive stance lowers only the guard of the unit the attacker fights.
TEST_F(SpellEffectsTest, OffensiveStanceMeetsItsOwnEnemy)
{
    CastOnForm(m_pNear, 145);
    CUnit* pAttacker = m_pNear->GetUnit(0);
    CUnit* pFought = m_pEnemy->GetUnit(0);
    CUnit* pOther = NewUnit(m_pEnemy);
    auto* pRecord = new CUnitEnemy();
    pRecord->Set(CUnitEnemy::KIND_UNIT, pFought);
    pAttacker->SetEnemy(pRecord);
    EXPECT_EQ(UnitInt(pAttacker, MAGIC_EVENT_TARGET_ARMOUR, 30, pFought), 0);
    EXPECT_EQ(UnitInt(pAttacker, MAGIC_EVENT_TARGET_RESISTANCE, 30, pFought), 0);
    EXPECT_EQ(UnitInt(pAttacker, MAGIC_EVENT_TARGET_ARMOUR, 30, pOther), 30);
}

TEST_F(SpellEffectsTest, SpearWallZealAndVolleys)
{
    CastOnForm(m_pNear, 260);
    CUnit* pRider = NewUnit(m_pEnemy);
    pRider->m_Properties.m_nFightKind = 0;
    EXPECT_FLOAT_EQ(UnitFloat(m_pNear->GetUnit(0), MAGIC_EVENT_MELEE_DAMAGE, 1.0f, pRider), 1.3f);
    EXPECT_FLOAT_EQ(UnitFloat(m_pNear->GetUnit(0), MAGIC_EVENT_MELEE_DAMAGE, 1.0f, m_pEnemy->GetUnit(0)), 1.0f);

    // Zeal adds five points per faith to the damage of a blow or a hit.
    CastAlone(m_pNear, 222);
    Player(0)->m_nHit = 2;
    int nDamage = 10;
    UnitFloat(m_pNear->GetUnit(0), MAGIC_EVENT_MELEE_DAMAGE, 1.0f, nullptr, &nDamage);
    EXPECT_EQ(nDamage, 20);
    FormFloat(m_pNear, MAGIC_EVENT_MISSILE_DAMAGE, 1.0f, &nDamage);
    EXPECT_EQ(nDamage, 30);

    // The volley multiplier behind out 2: archers 1 leave 1 (0.5 truncates), archers 2 make
    // it 2; overwhelming shots double it.
    for (const SSpellCase& c :
         {SSpellCase{263, 1, 1}, SSpellCase{264, 1, 2}, SSpellCase{266, 3, 9}, SSpellCase{262, 3, 6}})
    {
        CastAlone(m_pNear, c.nId);
        int nMultiplier = c.nIn;
        m_pNear->RaiseMagicEvent(m_pNear, nullptr, MAGIC_EVENT_VOLLEY_MULTIPLIER, 0, 0, &nMultiplier, &nMultiplier);
        EXPECT_EQ(nMultiplier, static_cast<int>(c.flOut)) << c.nId;
    }
}

// Weaponry keeps at least its minimum extra damage; weapon master in the same store raises
// the upgrade's percent.
TEST_F(SpellEffectsTest, WeaponryAndWeaponMaster)
{
    // The value in is the blow's damage, the value out the damage factor.
    for (const SSpellCase& c :
         {SSpellCase{295, 20, 1.1f}, SSpellCase{295, 100, 1.05f}, SSpellCase{295, 0, 1.05f}, SSpellCase{298, 100, 1.5f}})
    {
        CastAlone(m_pNear, c.nId);
        int nDamage = c.nIn;
        EXPECT_FLOAT_EQ(UnitFloat(m_pNear->GetUnit(0), MAGIC_EVENT_MELEE_DAMAGE, 1.0f, nullptr, &nDamage), c.flOut)
            << c.nId << " on " << c.nIn;
        EXPECT_FLOAT_EQ(FormFloat(m_pNear, MAGIC_EVENT_MISSILE_DAMAGE, 1.0f, &nDamage), c.flOut);
        // Without the damage there is nothing to measure the minimum against.
        EXPECT_FLOAT_EQ(UnitFloat(m_pNear->GetUnit(0), MAGIC_EVENT_MELEE_DAMAGE, 1.0f), 1.0f);
    }
    // Weaponry 4 with weapon master 1: 50 + 50 x 10 / 100 = 55 percent.
    CastAlone(m_pNear, 298);
    EXPECT_TRUE(Cast(*m_pNear, m_pHero, 84, false));
    int nDamage = 100;
    EXPECT_FLOAT_EQ(UnitFloat(m_pNear->GetUnit(0), MAGIC_EVENT_MELEE_DAMAGE, 1.0f, nullptr, &nDamage), 1.55f);
    EXPECT_EQ(UnitInt(m_pNear->GetUnit(0), MAGIC_EVENT_ARMOUR, 100), 100);
    CastAlone(m_pNear, 293);
    EXPECT_TRUE(Cast(*m_pNear, m_pHero, 84, false));
    EXPECT_EQ(UnitInt(m_pNear->GetUnit(0), MAGIC_EVENT_ARMOUR, 100), 155);
}

// An enemy at 800.0 reveals the hidden form at the next period; at 800.5 it stays hidden.
TEST_F(SpellEffectsTest, HidingUntilAnEnemyComesNear)
{
    m_core.SetLocalPlayerIndex(1);
    CastOnForm(m_pNear, 261);
    auto* pHiding = static_cast<CSPELL_Hiding*>(m_pNear->GetMagicStore()->GetAt(0));
    EXPECT_TRUE(pHiding->IsHidden());
    EXPECT_FALSE(m_pNear->GetFlag(CSPELL_Hiding::FLAG_HIDING_ALLOWED));
    EXPECT_FLOAT_EQ(FormFloat(m_pNear, MAGIC_EVENT_SIGHT_FACTOR, 0.7f), 0.0f);

    // Forms read each other's distance from what the game step last measured.
    m_pEnemy->SetPosition(VECTOR(1000.0f, 800.5f, 0.0f));
    m_pNear->RefreshAllDistances();
    Step(pHiding->GetPeriod());
    m_pNear->UpdateMagic();
    EXPECT_TRUE(pHiding->IsHidden());
    m_pEnemy->SetPosition(VECTOR(1000.0f, 800.0f, 0.0f));
    m_pNear->RefreshAllDistances();
    Step(pHiding->GetPeriod());
    m_pNear->UpdateMagic();
    EXPECT_FALSE(pHiding->IsHidden());
    EXPECT_TRUE(m_pNear->GetFlag(CSPELL_Hiding::FLAG_HIDING_ALLOWED));
    EXPECT_FLOAT_EQ(FormFloat(m_pNear, MAGIC_EVENT_SIGHT_FACTOR, 0.7f), 0.7f);
    // The enemy dies: hidden again.
    m_pEnemy->SetDead(true);
    Step(pHiding->GetPeriod());
    m_pNear->UpdateMagic();
    EXPECT_TRUE(pHiding->IsHidden());
}

TEST_F(SpellEffectsTest, LeechHealsAFormAtRest)
{
    CastOnForm(m_pNear, 221);
    CUnit* pUnit = m_pNear->GetUnit(0);
    pUnit->m_Properties.m_nHitPoints = 150;
    const unsigned int nPeriod = m_pNear->GetMagicStore()->GetAt(0)->GetPeriod();
    Step(nPeriod);
    m_pNear->UpdateMagic();
    EXPECT_EQ(pUnit->GetHitPoints(), 151);
    m_pNear->SetState(CForm::STATE_MOVING);
    Step(nPeriod);
    m_pNear->UpdateMagic();
    EXPECT_EQ(pUnit->GetHitPoints(), 151);
    EXPECT_EQ(m_pNear->GetMagicStore()->GetCount(), 1);
}

// Cleave: its duration by level, the targets per blow of the hero's form, and with it the
// hero's swift attack; rage shortens the interval of every unit of the form.
TEST_F(SpellEffectsTest, CleaveSwiftAttackAndRage)
{
    struct SDuration
    {
        unsigned int nId;
        unsigned int nMs;
        int nTargets;
    };
    for (const SDuration& c : {SDuration{20, 10000, 3}, SDuration{21, 20000, 4}, SDuration{23, 40000, 6}})
    {
        m_pHeroForm->ClearMagic();
        m_pHero->m_Properties.m_nMana = 100;
        ASSERT_TRUE(Cast(*m_pHeroForm, m_pHero, c.nId, false));
        EXPECT_EQ(m_pHero->m_Properties.m_nMana, 85);
        EXPECT_EQ(m_pHeroForm->GetMagicStore()->GetAt(0)->GetDuration(), c.nMs);
        EXPECT_EQ(UnitInt(m_pSoldier, MAGIC_EVENT_TARGETS_PER_BLOW, 1), c.nTargets) << c.nId;
    }
    m_pHeroForm->ClearMagic();

    // Swift attack 3 in the hero's own store: 1000 stays 1000 until a cleave runs, then 550.
    ASSERT_TRUE(Cast(*m_pHero, m_pHero, 62, false));
    EXPECT_FLOAT_EQ(UnitFloat(m_pHero, MAGIC_EVENT_ATTACK_INTERVAL, 1000.0f), 1000.0f);
    ASSERT_TRUE(Cast(*m_pHero, m_pHero, 20, false));
    EXPECT_FLOAT_EQ(UnitFloat(m_pHero, MAGIC_EVENT_ATTACK_INTERVAL, 1000.0f), 550.0f);
    EXPECT_FLOAT_EQ(UnitFloat(m_pHero, MAGIC_EVENT_RELOAD_INTERVAL, 1000.0f), 550.0f);
    // Its blows pass through the hero's store unchanged by the spells there; a soldier's interval
    // is not the hero's.
    EXPECT_FLOAT_EQ(UnitFloat(m_pHero, MAGIC_EVENT_MELEE_DAMAGE, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(UnitFloat(m_pSoldier, MAGIC_EVENT_ATTACK_INTERVAL, 1000.0f), 1000.0f);
    // Once its time has run the cleave is gone, and so is the swift attack's effect.
    Step(10001);
    m_pHero->UpdateMagic();
    EXPECT_FLOAT_EQ(UnitFloat(m_pHero, MAGIC_EVENT_ATTACK_INTERVAL, 1000.0f), 1000.0f);

    for (const SDuration& c : {SDuration{24, 950, 0}, SDuration{27, 800, 0}})
    {
        m_pHeroForm->ClearMagic();
        ASSERT_TRUE(Cast(*m_pHeroForm, m_pHero, c.nId, false));
        EXPECT_FLOAT_EQ(UnitFloat(m_pSoldier, MAGIC_EVENT_ATTACK_INTERVAL, 1000.0f), static_cast<float>(c.nMs));
    }
    EXPECT_FLOAT_EQ(UnitFloat(m_pNear->GetUnit(0), MAGIC_EVENT_ATTACK_INTERVAL, 1000.0f), 1000.0f);
}

// Masterful tactics in the player's store: forms within the range of the hero's form only.
TEST_F(SpellEffectsTest, MasterfulTacticsByRange)
{
    ASSERT_TRUE(Cast(*Player(0), m_pHero, 28, false));
    CUnit* pFar = m_pFar->GetUnit(0);
    EXPECT_EQ(UnitInt(pFar, MAGIC_EVENT_ARMOUR, 30), 30);
    EXPECT_EQ(UnitInt(m_pNear->GetUnit(0), MAGIC_EVENT_ARMOUR, 30), 50);

    Player(0)->ClearMagic();
    ASSERT_TRUE(Cast(*Player(0), m_pHero, 29, false));
    EXPECT_EQ(UnitInt(pFar, MAGIC_EVENT_ARMOUR, 30), 50);
    EXPECT_EQ(UnitInt(pFar, MAGIC_EVENT_RESISTANCE, 20), 40);
    EXPECT_EQ(UnitInt(pFar, MAGIC_EVENT_SHOOTING_ARMOUR, 50), 70);
    EXPECT_FLOAT_EQ(UnitFloat(pFar, MAGIC_EVENT_MELEE_DAMAGE, 1.0f), 1.2f);
    EXPECT_FLOAT_EQ(FormFloat(m_pFar, MAGIC_EVENT_MISSILE_DAMAGE, 1.0f), 1.2f);
    // Speeds and costs are handed on for the spells beside it, unchanged here.
    EXPECT_EQ(FormInt(m_pFar, MAGIC_EVENT_MOVE_SPEED, 300), 300);
    EXPECT_EQ(FormInt(m_pFar, MAGIC_EVENT_SPEED_PERCENT, 100), 100);
    EXPECT_EQ(FormInt(m_pFar, MAGIC_EVENT_MANA_COST, 40), 40);
    EXPECT_EQ(FormInt(m_pFar, MAGIC_EVENT_MISSILE_DEFENCE, 10), 10);
    // The enemy's forms are not in the player's store's reach.
    EXPECT_EQ(UnitInt(m_pEnemy->GetUnit(0), MAGIC_EVENT_ARMOUR, 30), 30);
}

// Famous leader 3 raises every own form's vigour maximum by 6 percent and fills it up.
TEST_F(SpellEffectsTest, FamousLeaderRaisesTheVigourMaximum)
{
    ASSERT_TRUE(Cast(*m_pHeroForm, m_pHero, 34, false));
    for (CForm* pForm : {m_pHeroForm, m_pNear, m_pFar})
    {
        EXPECT_EQ(pForm->GetMaxVigour(), 212);
        EXPECT_EQ(pForm->GetVigour(), 212);
    }
    EXPECT_EQ(m_pEnemy->GetMaxVigour(), 200);
}

TEST_F(SpellEffectsTest, TroopAbilitiesNearTheHero)
{
    // Heavy cavalry 3 reaches 4000 from the hero's form; a heavy-cavalry unit's armour 50 reads 52.
    CUnit* pRider = m_pFar->GetUnit(0);
    pRider->m_Properties.m_eCategory = TIPUS_HEAVY_CAVALRY;
    ASSERT_TRUE(Cast(*Player(0), m_pHero, 269, false));
    EXPECT_EQ(UnitInt(pRider, MAGIC_EVENT_ARMOUR, 50), 52);
    EXPECT_FLOAT_EQ(UnitFloat(pRider, MAGIC_EVENT_MELEE_DAMAGE, 1.0f), 1.04f);
    EXPECT_EQ(UnitInt(m_pNear->GetUnit(0), MAGIC_EVENT_ARMOUR, 50), 50);
    m_pFar->SetPosition(VECTOR(4000.5f, 0.0f, 0.0f));
    EXPECT_EQ(UnitInt(pRider, MAGIC_EVENT_ARMOUR, 50), 50);
    m_pFar->SetPosition(VECTOR(4000.0f, 0.0f, 0.0f));
    EXPECT_EQ(UnitInt(pRider, MAGIC_EVENT_ARMOUR, 50), 52);
    // A form's missile hit is judged by its representative unit.
    EXPECT_FLOAT_EQ(FormFloat(m_pFar, MAGIC_EVENT_MISSILE_DAMAGE, 1.0f), 1.04f);

    // Infantry: light cavalry, light infantry and spearmen, 20 percent.
    Player(0)->ClearMagic();
    m_pNear->GetUnit(0)->m_Properties.m_eCategory = TIPUS_SPEARMAN;
    ASSERT_TRUE(Cast(*Player(0), m_pHero, 279, false));
    EXPECT_EQ(UnitInt(m_pNear->GetUnit(0), MAGIC_EVENT_RESISTANCE, 20), 24);
    EXPECT_EQ(UnitInt(pRider, MAGIC_EVENT_RESISTANCE, 20), 20);

    // Heavy infantry and defensive strategy read bonuses the constant table never fills.
    Player(0)->ClearMagic();
    pRider->m_Properties.m_eCategory = TIPUS_HEAVY_INFANTRY;
    ASSERT_TRUE(Cast(*Player(0), m_pHero, 278, false));
    ASSERT_TRUE(Cast(*Player(0), m_pHero, 79, false));
    EXPECT_EQ(UnitInt(pRider, MAGIC_EVENT_ARMOUR, 50), 50);
    EXPECT_FLOAT_EQ(UnitFloat(pRider, MAGIC_EVENT_MELEE_DAMAGE, 1.0f), 1.0f);

    // Offensive strategy 2: 8 percent more damage for the whole side.
    Player(0)->ClearMagic();
    ASSERT_TRUE(Cast(*Player(0), m_pHero, 81, false));
    EXPECT_FLOAT_EQ(UnitFloat(pRider, MAGIC_EVENT_MELEE_DAMAGE, 1.0f), 1.08f);
    EXPECT_FLOAT_EQ(FormFloat(m_pNear, MAGIC_EVENT_MISSILE_DAMAGE, 1.0f), 1.08f);
}

// The hero's troop abilities at their first and last level: each event they answer, at the edge
// of their reach and past it, for a kind of troops they name and one they do not. Warcry sits in
// the enemy's store and acts on the enemy form; the others act on the far own form.
TEST_F(SpellEffectsTest, TroopAbilitiesByLevelKindAndEvent)
{
    struct SCase
    {
        unsigned int nId;
        UINT eCategory;
        float flX; // of the form acted on
        int nCode;
        float flIn;
        float flOut;
    };
    // The net ends at 5000, so the last level's reach is only checked from within.
    const SCase aCases[] = {
        {267, TIPUS_HEAVY_CAVALRY, 2000, MAGIC_EVENT_ARMOUR, 100, 104}, // heavy cavalry 1: 2000
        {267, TIPUS_HEAVY_CAVALRY, 2000, MAGIC_EVENT_SHOOTING_ARMOUR, 100, 104},
        {267, TIPUS_HEAVY_CAVALRY, 2000, MAGIC_EVENT_RESISTANCE, 20, 20},
        {267, TIPUS_HEAVY_CAVALRY, 2000, MAGIC_EVENT_MELEE_DAMAGE, 1.0f, 1.04f},
        {267, TIPUS_HEAVY_CAVALRY, 2000, MAGIC_EVENT_MISSILE_DAMAGE, 1.0f, 1.04f},
        {267, TIPUS_HEAVY_CAVALRY, 2000, MAGIC_EVENT_SPEED_PERCENT, 100, 100},
        {267, TIPUS_HEAVY_CAVALRY, 2001, MAGIC_EVENT_ARMOUR, 100, 100},
        {267, TIPUS_HEAVY_CAVALRY, 2001, MAGIC_EVENT_MISSILE_DAMAGE, 1.0f, 1.0f},
        {267, TIPUS_LIGHT_CAVALRY, 1200, MAGIC_EVENT_ARMOUR, 100, 100},
        {270, TIPUS_HEAVY_CAVALRY, 5000, MAGIC_EVENT_RESISTANCE, 100, 104}, // level 4: 5000
        {268, TIPUS_HEAVY_CAVALRY, 3000, MAGIC_EVENT_ARMOUR, 100, 104}, // level 2: 3000
        {268, TIPUS_HEAVY_CAVALRY, 3001, MAGIC_EVENT_ARMOUR, 100, 100},
        {275, TIPUS_HEAVY_INFANTRY, 4900, MAGIC_EVENT_ARMOUR, 100, 100}, // heavy infantry: no bonus
        {275, TIPUS_HEAVY_INFANTRY, 4900, MAGIC_EVENT_MELEE_DAMAGE, 1.0f, 1.0f},
        {279, TIPUS_LIGHT_CAVALRY, 2000, MAGIC_EVENT_ARMOUR, 100, 120}, // infantry 1: 2000
        {279, TIPUS_LIGHT_INFANTRY, 2000, MAGIC_EVENT_SHOOTING_ARMOUR, 100, 120},
        {279, TIPUS_SPEARMAN, 2000, MAGIC_EVENT_MELEE_DAMAGE, 1.0f, 1.2f},
        {279, TIPUS_SPEARMAN, 2000, MAGIC_EVENT_MISSILE_DAMAGE, 1.0f, 1.2f},
        {279, TIPUS_SPEARMAN, 2000, MAGIC_EVENT_SPEED_PERCENT, 100, 100},
        {279, TIPUS_HEAVY_CAVALRY, 2000, MAGIC_EVENT_ARMOUR, 100, 100},
        {279, TIPUS_SPEARMAN, 2001, MAGIC_EVENT_ARMOUR, 100, 100},
        {282, TIPUS_LIGHT_INFANTRY, 5000, MAGIC_EVENT_RESISTANCE, 100, 120}, // level 4: 5000
        {280, TIPUS_LIGHT_INFANTRY, 3000, MAGIC_EVENT_ARMOUR, 100, 120}, // level 2: 3000
        {280, TIPUS_LIGHT_INFANTRY, 3001, MAGIC_EVENT_ARMOUR, 100, 100},
        {72, TIPUS_NONE, 1000, MAGIC_EVENT_ARMOUR, 100, 80}, // warcry 1: 1000, any kind
        {72, TIPUS_NONE, 1000, MAGIC_EVENT_SHOOTING_ARMOUR, 100, 80},
        {72, TIPUS_NONE, 1000, MAGIC_EVENT_RESISTANCE, 100, 80},
        {72, TIPUS_NONE, 1000, MAGIC_EVENT_MELEE_DAMAGE, 1.0f, 0.8f},
        {72, TIPUS_NONE, 1000, MAGIC_EVENT_MISSILE_DAMAGE, 1.0f, 0.8f},
        {72, TIPUS_NONE, 1000, MAGIC_EVENT_SPEED_PERCENT, 100, 100},
        {72, TIPUS_NONE, 1001, MAGIC_EVENT_MELEE_DAMAGE, 1.0f, 1.0f},
        {75, TIPUS_NONE, 2500, MAGIC_EVENT_ARMOUR, 100, 80}, // level 4: 2500
        {75, TIPUS_NONE, 2501, MAGIC_EVENT_ARMOUR, 100, 100},
    };
    for (const SCase& c : aCases)
    {
        const bool bEnemy = c.nId == 72 || c.nId == 75;
        CPlayer* pStore = Player(bEnemy ? 1 : 0);
        CForm* pForm = bEnemy ? m_pEnemy : m_pFar;
        pStore->ClearMagic();
        ASSERT_TRUE(Cast(*pStore, m_pHero, c.nId, false)) << c.nId;
        pForm->SetPosition(VECTOR(c.flX, 0.0f, 0.0f));
        CUnit* pUnit = pForm->GetUnit(0);
        pUnit->m_Properties.m_eCategory = c.eCategory;
        const bool bFloat = c.nCode == MAGIC_EVENT_MELEE_DAMAGE || c.nCode == MAGIC_EVENT_MISSILE_DAMAGE;
        float flResult = 0.0f;
        if (c.nCode == MAGIC_EVENT_MISSILE_DAMAGE)
            flResult = FormFloat(pForm, c.nCode, c.flIn);
        else if (c.nCode == MAGIC_EVENT_SPEED_PERCENT)
            flResult = static_cast<float>(FormInt(pForm, c.nCode, static_cast<int>(c.flIn)));
        else if (bFloat)
            flResult = UnitFloat(pUnit, c.nCode, c.flIn);
        else
            flResult = static_cast<float>(UnitInt(pUnit, c.nCode, static_cast<int>(c.flIn)));
        EXPECT_FLOAT_EQ(flResult, c.flOut) << c.nId << " event " << c.nCode << " at " << c.flX;
    }
}

// Warcry in the enemy's store lowers the armour and damage of enemy forms near the hero.
TEST_F(SpellEffectsTest, WarcryWeakensNearbyEnemies)
{
    ASSERT_TRUE(Cast(*Player(1), m_pHero, 72, false));
    EXPECT_TRUE(Player(1)->GetMagicStore()->GetAt(0)->AffectsForm(m_pEnemy));
    EXPECT_FALSE(Player(1)->GetMagicStore()->GetAt(0)->AffectsForm(m_pNear));
    CUnit* pUnit = m_pEnemy->GetUnit(0);
    EXPECT_EQ(UnitInt(pUnit, MAGIC_EVENT_ARMOUR, 50), 40);
    EXPECT_FLOAT_EQ(UnitFloat(pUnit, MAGIC_EVENT_MELEE_DAMAGE, 1.0f), 0.8f);
    EXPECT_FLOAT_EQ(FormFloat(m_pEnemy, MAGIC_EVENT_MISSILE_DAMAGE, 1.0f), 0.8f);
    m_pEnemy->SetPosition(VECTOR(1001.0f, 0.0f, 0.0f));
    EXPECT_EQ(UnitInt(pUnit, MAGIC_EVENT_ARMOUR, 50), 50);
}

// A hero's spells sit in another form's store, its side's and the enemy's; unloading the
// battle ends every one of them while the hero, deleted with its form, still exists.
TEST_F(SpellEffectsTest, UnloadEndsAHerosSpellsBeforeTheHeroGoes)
{
    ASSERT_TRUE(Cast(*m_pFar, m_pHero, 84, false));
    ASSERT_TRUE(Cast(*Player(0), m_pHero, 28, false));
    ASSERT_TRUE(Cast(*Player(1), m_pHero, 72, false));
    ASSERT_TRUE(Cast(*m_pHero, m_pHero, 62, false));
    EXPECT_EQ(m_pHero->m_aActiveSpellIds.GetCount(), 4);
    m_core.UnloadPlayerData();
    EXPECT_EQ(m_core.GetPlayerCount(), 0);
}

TEST_F(SpellEffectsTest, SprintAndRally)
{
    // Sprint 3 lasts 30000 ms and adds 100 to the speed percent of the hero's form.
    ASSERT_TRUE(Cast(*m_pHeroForm, m_pHero, 66, false));
    EXPECT_EQ(m_pHeroForm->GetMagicStore()->GetAt(0)->GetDuration(), 30000u);
    EXPECT_EQ(FormInt(m_pHeroForm, MAGIC_EVENT_SPEED_PERCENT, 100), 200);

    // Rally 2: 30 percent of the maximum for every own form within 1000 of the hero's form;
    // it acts once and is not kept.
    EXPECT_FALSE(Cast(*Player(0), m_pHero, 69, false));
    EXPECT_EQ(m_pHeroForm->GetVigour(), 160);
    EXPECT_EQ(m_pNear->GetVigour(), 160);
    EXPECT_EQ(m_pFar->GetVigour(), 100);
    EXPECT_EQ(m_pEnemy->GetVigour(), 100);
    // Cast into another side's store it does nothing.
    EXPECT_FALSE(Cast(*Player(1), m_pHero, 69, false));
    EXPECT_EQ(m_pNear->GetVigour(), 160);
}
} // namespace
