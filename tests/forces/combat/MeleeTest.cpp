// Melee: the damage of one blow, the attack interval and the strike timing, the limit on
// attackers per target, target choice, and what a killing blow gives.

#include "tests/forces/forms/FormTestSupport.h"

#include "system/forces/combat/EnemyObject.h"
#include "system/forces/units/RenderUnitMachine.h"
#include "system/forces/units/UnitEnemy.h"
#include "system/forces/units/WeaponFields.h"
#include "system/foundation/stream/SaveLoadBuffer.h"
#include "system/gamedata/FormationLayout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace
{
class MeleeTest : public FormBattleTest
{
protected:
    // A soldier with one weapon: attack, damage-kind bits, defence, armour class, interval,
    // reach and resistance.
    static void Arm(CUnit* pUnit, int nAttack, int nKinds, int nDefence, int nArmourClass, float flInterval, int nReach,
                    int nResistance)
    {
        // A copy, as a soldier gets its weapons: the copy fills the squared range.
        const SWeaponDesc weapon(nAttack, nKinds, nDefence, nArmourClass, flInterval, nReach, 0, 0, WEAPON_KIND_MELEE,
                                 nResistance);
        pUnit->SetWeapon(0, new SWeaponDesc(weapon));
        pUnit->SetWeapon(1, nullptr);
        pUnit->SetCurrentWeapon(0);
    }

    static CUnitEnemy EnemyOf(CUnit* pUnit)
    {
        CUnitEnemy record;
        record.Set(CUnitEnemy::KIND_UNIT, pUnit);
        return record;
    }

    // Gives the target n attackers, the first nOwn of them from the asking unit's form.
    static void GiveAttackers(CUnit* pTarget, CForm* pOwn, CForm* pOther, int nCount, int nOwn)
    {
        pTarget->GetAttackers().RemoveAll();
        for (int i = 0; i < nCount; ++i)
            pTarget->GetAttackers().Add((i < nOwn ? pOwn : pOther)->GetUnit(i));
    }

    // The changes that may bring a soldier of an enemy form near a searcher, which a kept search
    // must follow; each test adds its own (where and how far it searches) as another kind.
    enum ESoldierChange
    {
        SOLDIER_PLACED,
        SOLDIER_PLACED_WITH_HEADING,
        HERO_RETURNS,
        SOLDIER_READ_BACK_ALIVE,
        FORM_READ_BACK,
        SOLDIER_GIVEN_THE_FORM,
        SOLDIER_GIVEN_A_FALLEN_ONES_PLACE,
        SOLDIER_PUT_BACK_IN_THE_LIST,
        NO_SOLDIER_CHANGE,
    };

    // An enemy form and a form of two that gives it a soldier, and what a change needs made first.
    struct SChangeScene
    {
        CForm* pEnemy = nullptr;
        CForm* pDonor = nullptr;
        CHero* pHero = nullptr;
        CUnit* pMoved = nullptr;
        CUnit* pGiven = nullptr;
        CUnit* pFallen = nullptr;
        CSLMemBuffer unitOut{true, true};
        CSLMemBuffer formOut{true, true};
    };

    // The enemy's soldiers in a row from x on, with a fallen hero where one is to return; what is
    // read back later stands near, then fallen or away before the searches; the donor's first
    // soldier stands near, and the enemy's third has fallen.
    static void PrepareChange(SChangeScene& scene, ESoldierChange eChange, float flRowX, const VECTOR& vNear)
    {
        CForm* pEnemy = scene.pEnemy;
        // A hero leads the form only where he returns: the form read back is one of soldiers.
        // He stands first in the list, where a form keeps its hero.
        if (eChange == HERO_RETURNS)
        {
            scene.pHero = new CHero(*GetUnitTypeProperties(FOOT_TYPE));
            pEnemy->m_Units.InsertAt(0, scene.pHero);
            for (int i = 0; i < pEnemy->GetUnitCount(); ++i)
                pEnemy->GetUnit(i)->SetForm(pEnemy, i);
            pEnemy->SetHasHero(true);
            pEnemy->m_bOwnsHero = true;
            ++pEnemy->m_nLivingUnits;
        }
        for (int i = 0; i < pEnemy->GetUnitCount(); ++i)
            pEnemy->GetUnit(i)->SetPosition(VECTOR(flRowX + static_cast<float>(i), 100.0f, 0.0f));
        CUnit* pMoved = scene.pMoved = pEnemy->GetUnit(5);
        if (eChange == HERO_RETURNS)
        {
            scene.pHero->SetPosition(vNear);
            scene.pHero->SetDeadFlag();
        }
        else if (eChange == SOLDIER_READ_BACK_ALIVE)
        {
            pMoved->SetPosition(vNear);
            pMoved->Serialize(scene.unitOut);
            scene.unitOut.Flush();
            pMoved->SetDeadFlag();
        }
        else if (eChange == FORM_READ_BACK)
        {
            pMoved->SetPosition(vNear);
            pEnemy->Serialize(scene.formOut);
            scene.formOut.Flush();
            pMoved->SetPosition(VECTOR(flRowX + 5.0f, 100.0f, 0.0f));
        }
        else if (eChange == SOLDIER_PUT_BACK_IN_THE_LIST)
        {
            pMoved->SetPosition(vNear);
            pEnemy->m_Units.RemoveAt(5);
        }
        scene.pGiven = scene.pDonor->GetUnit(0);
        scene.pGiven->SetPosition(vNear);
        scene.pFallen = pEnemy->GetUnit(2);
        scene.pFallen->SetDeadFlag();
    }

    static void ApplyChange(SChangeScene& scene, ESoldierChange eChange, const VECTOR& vNear)
    {
        CForm* pEnemy = scene.pEnemy;
        CForm* pDonor = scene.pDonor;
        switch (eChange)
        {
        case SOLDIER_PLACED:
            scene.pMoved->SetPosition(vNear);
            break;
        case SOLDIER_PLACED_WITH_HEADING:
        {
            SPositionDir placement = scene.pMoved->GetPositionDir();
            placement.m_vPosition = vNear;
            scene.pMoved->SetPositionDir(placement);
            break;
        }
        case HERO_RETURNS:
            scene.pHero->Revive();
            break;
        case SOLDIER_READ_BACK_ALIVE:
        {
            CSLMemBuffer in(false, true);
            in.SetData(scene.unitOut.GetData(), scene.unitOut.GetLength());
            scene.pMoved->Serialize(in);
            break;
        }
        case FORM_READ_BACK:
        {
            CSLMemBuffer in(false, true);
            in.SetData(scene.formOut.GetData(), scene.formOut.GetLength());
            pEnemy->Serialize(in);
            break;
        }
        case SOLDIER_GIVEN_THE_FORM:
            pDonor->m_Units.RemoveAt(0);
            --pDonor->m_nLivingUnits;
            pEnemy->m_Units.Add(scene.pGiven);
            scene.pGiven->SetForm(pEnemy, pEnemy->GetUnitCount() - 1);
            ++pEnemy->m_nLivingUnits;
            break;
        case SOLDIER_GIVEN_A_FALLEN_ONES_PLACE:
            // The two trade places in their lists, whose lengths stay: only the soldiers' forms
            // tell the change.
            pDonor->m_Units[0] = scene.pFallen;
            scene.pFallen->SetForm(pDonor, 0);
            pEnemy->m_Units[2] = scene.pGiven;
            scene.pGiven->SetForm(pEnemy, 2);
            break;
        case SOLDIER_PUT_BACK_IN_THE_LIST:
            // His form was never changed: only the list's length tells it.
            pEnemy->m_Units.InsertAt(5, scene.pMoved);
            break;
        case NO_SOLDIER_CHANGE:
            break;
        }
    }
};

TEST_F(MeleeTest, BlowDamageThroughTheWholeChain)
{
    CForm* pAttackers = MakeTroop(PlayerA(), 1);
    CForm* pTargets = MakeTroop(PlayerB(), 1);
    CUnit* pA = pAttackers->GetUnit(0);
    CUnit* pV = pTargets->GetUnit(0);
    Arm(pA, 20, 8, 0, 0, 1.5f, 10, 0); // damage kind bit 3
    pA->m_Properties.m_nRank = 2;
    Arm(pV, 0, 0, 12, 2, 1.5f, 10, 10); // armour class 2, defence 12, resistance 10
    const CUnitEnemy target = EnemyOf(pV);

    // 20 x 1.6 = 32, - 12 = 20, rank 2: 22, resistance 10: 19.
    EXPECT_EQ(pAttackers->CalculateMeleeDamage(pA, &target), 19);
    // Incitement adds 3 before the multiplier: 23 x 1.6 = 36, - 12 = 24, 26, then 23.
    pAttackers->AddAbility(13, true, 1);
    EXPECT_EQ(pAttackers->CalculateMeleeDamage(pA, &target), 23);

    // A defence above the blow leaves nothing; no damage kind multiplies by 0.
    Arm(pV, 0, 0, 100, 2, 1.5f, 10, 10);
    EXPECT_EQ(pAttackers->CalculateMeleeDamage(pA, &target), 0);
    Arm(pA, 20, 0, 0, 0, 1.5f, 10, 0);
    Arm(pV, 0, 0, 0, 2, 1.5f, 10, 0);
    EXPECT_EQ(pAttackers->CalculateMeleeDamage(pA, &target), 0);
    EXPECT_EQ(pAttackers->CalculateMeleeDamage(pA, nullptr), 0);
}

TEST_F(MeleeTest, AttackIntervalInWholeSecondsGrowsWithFatigue)
{
    CForm* pForm = MakeTroop(PlayerA(), 1);
    CUnit* pUnit = pForm->GetUnit(0);
    Arm(pUnit, 10, 1, 0, 0, 1.5f, 10, 0);
    const struct
    {
        int nVigour;
        float flInterval;
    } cases[] = {{100, 1.0f}, {50, 1.15f}, {95, 1.0f}, {89, 1.03f}, {0, 1.3f}};
    for (const auto& c : cases)
    {
        SetVigour(*pForm, c.nVigour, 100);
        EXPECT_FLOAT_EQ(pUnit->GetAttackInterval(), c.flInterval) << c.nVigour;
    }
}

TEST_F(MeleeTest, StrikesOnlyWhenTheTimerIsStrictlyPastTheInterval)
{
    CForm* pOwn = MakeTroop(PlayerA(), 1, 100.0f, 100.0f);
    CForm* pEnemy = MakeTroop(PlayerB(), 1, 110.0f, 100.0f);
    CUnit* pA = pOwn->GetUnit(0);
    CUnit* pV = pEnemy->GetUnit(0);
    pA->SetPosition(VECTOR(100.0f, 100.0f, 0.0f));
    pV->SetPosition(VECTOR(110.0f, 100.0f, 0.0f));
    Arm(pA, 10, 1, 0, 0, 1.0f, 30, 0);
    Arm(pV, 10, 1, 0, 0, 1.0f, 30, 0); // no defence that could stop the blow
    SetVigour(*pOwn, 100, 100);
    auto* pRender = static_cast<CRenderUnitMachine*>(pA->GetRenderUnit());
    ASSERT_NE(pRender, nullptr);

    pA->SetEnemy(new CUnitEnemy(EnemyOf(pV)));
    pA->SetAttackTimer(0.5f);
    pA->MeleeStep(0.5f); // 1.0 is not past 1.0
    EXPECT_FLOAT_EQ(pA->GetAttackTimer(), 1.0f);
    EXPECT_FALSE(pA->IsInMelee());
    EXPECT_EQ(pRender->GetQueuedCount(), 0);
    pA->MeleeStep(0.25f);
    EXPECT_FLOAT_EQ(pA->GetAttackTimer(), 0.0f);
    EXPECT_TRUE(pA->IsInMelee());
    EXPECT_EQ(pRender->GetQueuedCount(), 1); // the blow waits for its hit moment

    // The hit moment delivers the blow on game time.
    const int nBefore = pV->GetHitPoints();
    for (int i = 0; i < 100 && pV->GetHitPoints() == nBefore; ++i)
        pRender->Update(10, true);
    EXPECT_LT(pV->GetHitPoints(), nBefore);

    // A dead target is dropped at the next melee step.
    pV->Kill();
    pA->MeleeStep(0.1f);
    EXPECT_EQ(pA->GetEnemy(), nullptr);
}

TEST_F(MeleeTest, FirstBlowAtOnceOnlyBeforeTheUnitHasStruck)
{
    CForm* pOwn = MakeTroop(PlayerA(), 1, 100.0f, 100.0f);
    CForm* pEnemy = MakeTroop(PlayerB(), 1, 110.0f, 100.0f);
    CUnit* pA = pOwn->GetUnit(0);
    pA->SetPosition(VECTOR(100.0f, 100.0f, 0.0f));
    pEnemy->GetUnit(0)->SetPosition(VECTOR(110.0f, 100.0f, 0.0f));
    pOwn->SetEnemy(new CFormEnemy(pEnemy));
    Arm(pA, 10, 1, 0, 0, 1.0f, 30, 0);
    for (const bool bInMelee : {false, true})
    {
        pA->DeleteEnemy();
        pEnemy->GetUnit(0)->GetAttackers().RemoveAll();
        pA->SetInMelee(bInMelee);
        float flReach = 30.0f;
        ASSERT_TRUE(pA->TakeEnemy(900.0f, flReach, nullptr, true));
        EXPECT_FLOAT_EQ(pA->GetAttackTimer(), bInMelee ? 0.0f : 60.0f);
        EXPECT_TRUE(pEnemy->GetUnit(0)->GetAttackers().Contains(pA));
    }
}

TEST_F(MeleeTest, FightStepDropsTheFallenAttackersAndKeepsTheOthersInOrder)
{
    // A letter a soldier who stands, x one who fell, . an empty place.
    const char* const apCases[] = {"", "aaa", "x", "x.x", ".aa", "aax", "xaa", "axa.xa", "a.xxaxa."};
    for (const char* pCase : apCases)
    {
        SCOPED_TRACE(pCase);
        CForm* pOwn = MakeTroop(PlayerA(), 1, 100.0f, 100.0f);
        const int nPlaces = static_cast<int>(std::strlen(pCase));
        CForm* pEnemy = MakeTroop(PlayerB(), nPlaces > 0 ? nPlaces : 1, 400.0f, 400.0f);
        CUnit* pTarget = pOwn->GetUnit(0);
        pTarget->GetAttackers().RemoveAll();
        std::vector<CUnit*> aStanding;
        for (int i = 0; i < nPlaces; ++i)
        {
            CUnit* pUnit = pCase[i] == '.' ? nullptr : pEnemy->GetUnit(i);
            if (pCase[i] == 'x')
                pUnit->Kill();
            if (pCase[i] == 'a')
                aStanding.push_back(pUnit);
            pTarget->GetAttackers().Add(pUnit);
        }
        pTarget->FightStep(0.1f, true);
        const AArray<CUnit*>& kept = pTarget->GetAttackers();
        ASSERT_EQ(kept.GetCount(), static_cast<int>(aStanding.size()));
        for (int i = 0; i < kept.GetCount(); ++i)
            EXPECT_EQ(kept[i], aStanding[static_cast<std::size_t>(i)]) << i;
    }
}


TEST_F(MeleeTest, FightStepStrikesChasesFromTheSlotOrWalksBackToIt)
{
    // The soldier stands at (100, 100), his form (and so his slot) 200 further on: the weapon's
    // reach is measured from the soldier, the chase's from his slot.
    struct SCase
    {
        const char* pName;
        float fEnemyX;
        bool bStrikes;
        bool bChases;
    };
    const SCase aCases[] = {
        {"in the weapon's reach", 120.0f, true, false},
        {"near the slot, far from the soldier", 450.0f, false, true},
        {"beyond the slot's fight radius", 700.0f, false, false},
    };
    for (const SCase& test : aCases)
    {
        SCOPED_TRACE(test.pName);
        CForm* pOwn = MakeTroop(PlayerA(), 1, 300.0f, 100.0f);
        CForm* pEnemy = MakeTroop(PlayerB(), 1, test.fEnemyX, 100.0f);
        pOwn->SetFightRadius(200.0f);
        CUnit* pA = pOwn->GetUnit(0);
        CUnit* pV = pEnemy->GetUnit(0);
        pA->SetPosition(VECTOR(100.0f, 100.0f, 0.0f));
        pA->SetTargetPosition(VECTOR(100.0f, 100.0f, 0.0f));
        pV->SetPosition(VECTOR(test.fEnemyX, 100.0f, 0.0f));
        Arm(pA, 10, 1, 0, 0, 1.0f, 30, 0);
        pA->SetEnemy(new CUnitEnemy(EnemyOf(pV)));
        pA->SetAttackTimer(0.0f);
        pA->ResetPursuitTimer();
        const float fFullPursuit = pA->GetPursuitTimer();
        ASSERT_GT(fFullPursuit, 0.1f);
        const VECTOR vSlot = pOwn->GetPosition() + pOwn->GetSlotPosition(pA->GetSlotIndex());

        pA->FightStep(0.1f, true);

        ASSERT_NE(pA->GetEnemy(), nullptr);
        EXPECT_EQ(pA->GetEnemy()->GetUnit(), pV);
        EXPECT_FLOAT_EQ(pA->GetAttackTimer(), test.bStrikes ? 0.1f : 0.0f);
        EXPECT_FLOAT_EQ(pA->GetPursuitTimer(), test.bStrikes ? fFullPursuit : fFullPursuit - 0.1f);
        const VECTOR vTarget = pA->GetTargetPositionDir().m_vPosition;
        const VECTOR vExpected = test.bStrikes ? VECTOR(100.0f, 100.0f, 0.0f) : test.bChases ? pV->GetPosition() : vSlot;
        EXPECT_FLOAT_EQ(vTarget.x, vExpected.x);
        EXPECT_FLOAT_EQ(vTarget.y, vExpected.y);
    }
}
TEST_F(MeleeTest, AttackerLimitsByTheTargetFormsLivingUnits)
{
    CForm* pOwn = MakeTroop(PlayerA(), 30);
    CForm* pOther = MakeTroop(PlayerA(), 30);
    CForm* pTargets = MakeTroop(PlayerB(), 1);
    CUnit* pChooser = pOwn->GetUnit(29);
    CUnit* pTarget = pTargets->GetUnit(0);
    const CUnitEnemy target = EnemyOf(pTarget);
    const struct
    {
        int nLiving;
        int nAttackers;
        int nOwn;
        bool bFull;
    } cases[] = {
        {41, 5, 5, false}, {41, 6, 6, true},   // the limit of 6
        {41, 6, 5, false}, {41, 7, 6, true},   // another form's attacker admits one more
        {40, 6, 6, false}, {40, 7, 7, true},   // 31 to 40: 1 more
        {31, 7, 7, true},  {30, 7, 7, false},  // 21 to 30: 2 more
        {5, 25, 25, false}, {5, 26, 26, true}, // 5 or fewer: 20 more
        {5, 26, 20, false}, {5, 27, 20, true},
    };
    for (const auto& c : cases)
    {
        GiveAttackers(pTarget, pOwn, pOther, c.nAttackers, c.nOwn);
        EXPECT_EQ(pChooser->IsTargetFull(target, c.nLiving), c.bFull)
            << c.nLiving << " living, " << c.nAttackers << " attackers, " << c.nOwn << " own";
    }

    // A map object counts as a form of one living unit: 8 + 20.
    CEnemyObject object("gate");
    CUnitEnemy objectRecord;
    objectRecord.Set(CUnitEnemy::KIND_OBJECT, &object);
    for (const auto& c : {std::pair{27, false}, std::pair{28, true}})
    {
        object.GetAttackers().RemoveAll();
        for (int i = 0; i < c.first; ++i)
            object.GetAttackers().Add(pOwn->GetUnit(i % 30));
        EXPECT_EQ(pChooser->IsTargetFull(objectRecord, 1), c.second) << c.first;
    }
    object.GetAttackers().Add(pOther->GetUnit(0)); // 29 with another form among them
    EXPECT_TRUE(pChooser->IsTargetFull(objectRecord, 1));
    object.GetAttackers().RemoveAt(0);
    EXPECT_FALSE(pChooser->IsTargetFull(objectRecord, 1));

    // A change of the table (ini, console, the host's table) counts from the next question on.
    gpConstArray->SetIntByIndex(UNIT_LEGFELJEBB_ENNYIEN_TAMADHATNAK_EGY_ELLENSEGES_OBJEKTUMOT, 1);
    EXPECT_TRUE(pChooser->IsTargetFull(objectRecord, 1));
    GiveAttackers(pTarget, pOwn, pOther, 4, 4);
    EXPECT_FALSE(pChooser->IsTargetFull(target, 41));
    gpConstArray->SetIntByIndex(UNIT_LEGFELJEBB_ENNYIEN_TAMADHATNAK_EGY_ELLENSEGES_EGYSEGET, 4);
    EXPECT_TRUE(pChooser->IsTargetFull(target, 41));
}

TEST_F(MeleeTest, TargetChoiceTakesTheNearestAndSkipsFullTargets)
{
    CForm* pOwn = MakeTroop(PlayerA(), 10, 100.0f, 100.0f);
    CForm* pEnemy = MakeTroop(PlayerB(), 2, 120.0f, 100.0f);
    CUnit* pChooser = pOwn->GetUnit(9);
    pChooser->SetPosition(VECTOR(100.0f, 100.0f, 0.0f));
    CUnit* pNear = pEnemy->GetUnit(0);
    CUnit* pFar = pEnemy->GetUnit(1);
    pNear->SetPosition(VECTOR(110.0f, 100.0f, 0.0f));
    pFar->SetPosition(VECTOR(125.0f, 100.0f, 0.0f));
    const CFormEnemy record(pEnemy);

    CUnitEnemy found;
    float flDistanceSq = 0.0f;
    ASSERT_TRUE(pChooser->FindTargetInForm(found, &record, pChooser->GetPosition(), flDistanceSq, 40.0f, true));
    EXPECT_EQ(found.GetUnit(), pNear);
    EXPECT_FLOAT_EQ(flDistanceSq, 100.0f);

    // 26 attackers of its own form fill a target of a form of 2.
    for (int i = 0; i < 26; ++i)
        pNear->GetAttackers().Add(pOwn->GetUnit(i % 9));
    ASSERT_TRUE(pChooser->FindTargetInForm(found, &record, pChooser->GetPosition(), flDistanceSq, 40.0f, true));
    EXPECT_EQ(found.GetUnit(), pFar);
    // Out of reach: nothing.
    EXPECT_FALSE(pChooser->FindTargetInForm(found, &record, VECTOR(0.0f, 0.0f, 0.0f), flDistanceSq, 40.0f, true));
    EXPECT_FALSE(pChooser->FindTargetInForm(found, nullptr, pChooser->GetPosition(), flDistanceSq, 40.0f, true));
}

// The search as a plain walk: every living soldier through the unit's own reach and limit
// tests, the front row by his form's formation, the nearest of equals the last.
bool PlainTargetInForm(CUnit* pChooser, CUnitEnemy& found, const CForm* pTargetForm, const VECTOR& vPosition,
                       float& flDistanceSq, float flReach, bool bFromSelf, bool bFrontRow)
{
    CUnit* pChoice = nullptr;
    int nSmallestRow = 0;
    bool bRowKept = false;
    for (int i = 0; i < pTargetForm->GetUnitCount(); ++i)
    {
        CUnit* pUnit = pTargetForm->GetUnit(i);
        if (!pUnit || !pUnit->IsAlive())
            continue;
        CUnitEnemy candidate;
        candidate.Set(CUnitEnemy::KIND_UNIT, pUnit);
        float flReached = flReach * flReach;
        if (!pChooser->IsEnemyInReach(&candidate, vPosition, flReached, flReach) ||
            pChooser->IsTargetFull(candidate, pTargetForm->GetLivingUnitCount()))
            continue;
        if (bFrontRow)
        {
            int nRow = 0;
            if (const SFormationLayout* pLayout = pUnit->GetForm()->GetFormationRecord())
                if (const auto it = pLayout->m_mapSlotToRow.Find(pUnit->GetSlotIndex());
                    it != pLayout->m_mapSlotToRow.end())
                    nRow = it->second.m_nRow;
            if (bRowKept && nRow > nSmallestRow)
                continue;
            nSmallestRow = nRow;
            bRowKept = true;
        }
        const VECTOR& a = pChooser->GetPosition();
        const VECTOR& b = pUnit->GetPosition();
        const float flCandidate = bFromSelf ? (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) : flReached;
        if (!pChoice || flCandidate <= flDistanceSq)
        {
            pChoice = pUnit;
            flDistanceSq = flCandidate;
        }
    }
    if (pChoice)
        found.Set(CUnitEnemy::KIND_UNIT, pChoice);
    return pChoice != nullptr;
}

// One search of the record's form by FindTargetInForm and by the plain walk: the same answer,
// the same soldier and the same distance to the bit. True when a soldier was found.
bool SameChoiceAsThePlainWalk(CUnit* pChooser, const CFormEnemy& record, const VECTOR& vFrom, float flStart,
                              float flReach, bool bFromSelf, bool bPlainFromSelf, bool bFrontRow)
{
    CUnitEnemy fast;
    CUnitEnemy plain;
    float flFast = flStart;
    float flPlain = flStart;
    const bool bFast = pChooser->FindTargetInForm(fast, &record, vFrom, flFast, flReach, bFromSelf);
    const bool bPlain =
        PlainTargetInForm(pChooser, plain, record.GetForm(), vFrom, flPlain, flReach, bPlainFromSelf, bFrontRow);
    EXPECT_EQ(bFast, bPlain);
    if (!bFast || !bPlain)
        return false;
    EXPECT_EQ(fast.GetUnit(), plain.GetUnit());
    EXPECT_EQ(std::memcmp(&flFast, &flPlain, sizeof flFast), 0);
    return true;
}

TEST_F(MeleeTest, TargetSearchAgreesWithThePlainWalkOverARandomWalk)
{
    CForm* pOwn = MakeTroop(PlayerA(), 12, 100.0f, 100.0f);
    CForm* pEnemy = MakeTroop(PlayerB(), 40, 115.0f, 100.0f);
    CForm* pOther = MakeTroop(PlayerB(), 4, 130.0f, 100.0f);
    CUnit* pChooser = pOwn->GetUnit(11);
    const CFormEnemy record(pEnemy);
    // Shared radii (the bound kept), both zeros, a radius that is no number, and an infinite one.
    const float afRadius[] = {0.5f, 0.5f, 0.5f, 0.7f, 0.0f, -0.0f, 1.25f, std::nanf(""), INFINITY};
    const float afReach[] = {0.0f, 1.0f, 2.5f, 7.0f, 40.0f, 1e20f};
    std::mt19937 rng(7);
    auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    auto coord = [&rng](float c) { return c + static_cast<float>(static_cast<int>(rng() % 4001) - 2000) * 0.01f; };
    int nFound = 0;
    for (int round = 0; round < 400; ++round)
    {
        for (int i = 0; i < pEnemy->GetUnitCount(); ++i)
        {
            CUnit* pUnit = pEnemy->GetUnit(i);
            pUnit->SetPosition(VECTOR(coord(110.0f), coord(100.0f), 0.0f));
            pUnit->m_Properties.m_fRadius = afRadius[pick(6) == 0 ? pick(9) : round % 4];
            pUnit->SetSlotIndex(pick(48));
            pUnit->GetAttackers().RemoveAll();
            for (int n = pick(10) == 0 ? 10 : pick(4); n > 0; --n)
                pUnit->GetAttackers().Add((pick(2) ? pOwn : pOther)->GetUnit(pick(4)));
        }
        if (round % 50 == 49)
            pEnemy->GetUnit(pick(40))->SetDeadFlag();
        pChooser->SetPosition(VECTOR(coord(105.0f), coord(100.0f), 0.0f));
        const VECTOR vFrom(coord(105.0f), coord(100.0f), 0.0f);
        const float flReach = afReach[pick(6)];
        const bool bFromSelf = pick(2) == 1;
        const float flStart = pick(3) == 0 ? 0.0f : flReach * flReach;
        const bool bFrontRow = pOwn->GetLivingUnitCount() >
                               gpConstArray->GetInt(UNIT_MINEL_KISEBB_SORBOL_VALASZT_HA_ENNEL_TOBB_ELO_EGYSEG_VAN_A_CSAPATBAN);
        const bool bPlainFromSelf =
            bFromSelf && pOwn->m_fFightRadius <
                             gpConstArray->GetFloat(FORM_HA_ENNEL_NAGYOBB_AZ_ELTAVOLODAS_ERTEKE_AKKOR_NINCS_HARCBAN_MOZGAS);
        SCOPED_TRACE(testing::Message() << "round " << round);
        nFound +=
            SameChoiceAsThePlainWalk(pChooser, record, vFrom, flStart, flReach, bFromSelf, bPlainFromSelf, bFrontRow);
    }
    EXPECT_GT(nFound, 100);
    EXPECT_LT(nFound, 400);
}

// The search passes over a soldier by the widest radius it has met in his form before it reads
// his own: it must agree with the plain walk while that radius grows within a walk (the mounted
// among foot), after a soldier's radius shrank below it or it went to a form in the same entry,
// for soldiers exactly on the edge of the reach, for the fallen near and far, for equal
// distances, for forms out of reach, for a reach of zero or below, and for slots the formation
// does not hold.
TEST_F(MeleeTest, TargetSearchAgreesWithThePlainWalkByTheWidestRadius)
{
    constexpr EGYSEGTIPUS MOUNTED_TYPE = 7;
    struct SCase
    {
        const char* pszName;
        EGYSEGTIPUS eType;
        int nMounted;  // mounted soldiers added behind the form's own
        float fSpread; // soldiers stand up to this far from the form's place, on whole units
        float fFromX;  // the searched place; the form stands at x = 200
        float flReach;
        bool bSomeFound;
    };
    const SCase aCases[] = {
        {"foot, on the reach's edge", FOOT_TYPE, 0, 10.0f, 200.0f, 4.0f, true},
        {"foot among mounted", FOOT_TYPE, 4, 14.0f, 200.0f, 4.0f, true},
        {"mounted", MOUNTED_TYPE, 0, 40.0f, 200.0f, 2.0f, true},
        {"mounted among foot, wide reach", MOUNTED_TYPE, 3, 20.0f, 190.0f, 30.0f, true},
        {"out of reach", FOOT_TYPE, 2, 10.0f, 120.0f, 30.0f, false},
        {"no reach", FOOT_TYPE, 2, 6.0f, 200.0f, 0.0f, true},
        {"reach below zero", FOOT_TYPE, 2, 6.0f, 200.0f, -3.0f, true},
    };
    // A radius below the bound, above it, the form's own, and ones the quick test leaves alone.
    const float afRadius[] = {2.0f, 14.0f, -1.0f, -0.0f, std::nanf("")};
    const int anSlots[] = {0, 5, 17, 47, 60, 200, -3};
    std::mt19937 rng(23);
    auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    CForm* pOwn = MakeTroop(PlayerA(), 12, 100.0f, 100.0f);
    CForm* pOther = MakeTroop(PlayerB(), 4, 300.0f, 100.0f);
    CUnit* pChooser = pOwn->GetUnit(11);
    const bool bFrontRow =
        pOwn->GetLivingUnitCount() >
        gpConstArray->GetInt(UNIT_MINEL_KISEBB_SORBOL_VALASZT_HA_ENNEL_TOBB_ELO_EGYSEG_VAN_A_CSAPATBAN);
    const bool bSelfFar =
        pOwn->m_fFightRadius <
        gpConstArray->GetFloat(FORM_HA_ENNEL_NAGYOBB_AZ_ELTAVOLODAS_ERTEKE_AKKOR_NINCS_HARCBAN_MOZGAS);
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        CForm* pEnemy = MakeTroop(PlayerB(), 24, 200.0f, 100.0f, c.eType);
        if (c.nMounted > 0)
            pEnemy->AddUnits(c.nMounted, *GetUnitTypeProperties(MOUNTED_TYPE), nullptr, nullptr);
        std::vector<float> afOwnRadius;
        for (int i = 0; i < pEnemy->GetUnitCount(); ++i)
            afOwnRadius.push_back(pEnemy->GetUnit(i)->m_Properties.m_fRadius);
        const CFormEnemy record(pEnemy);
        const int nSpread = static_cast<int>(c.fSpread);
        auto place = [&](float x) { return x + static_cast<float>(pick(2 * nSpread + 1) - nSpread); };
        int nFound = 0;
        for (int round = 0; round < 150; ++round)
        {
            for (int i = 0; i < pEnemy->GetUnitCount(); ++i)
            {
                CUnit* pUnit = pEnemy->GetUnit(i);
                pUnit->SetPosition(VECTOR(place(200.0f), place(100.0f), 0.0f));
                const size_t nAt = static_cast<size_t>(i);
                pUnit->m_Properties.m_fRadius = pick(8) == 0 ? afRadius[pick(5)] : afOwnRadius[nAt];
                pUnit->SetSlotIndex(anSlots[pick(7)]);
                pUnit->GetAttackers().RemoveAll();
                for (int n = pick(8) == 0 ? 12 : pick(3); n > 0; --n)
                    pUnit->GetAttackers().Add((pick(2) ? pOwn : pOther)->GetUnit(pick(4)));
            }
            if (round % 10 == 9)
                pEnemy->GetUnit(pick(pEnemy->GetUnitCount()))->SetDeadFlag();
            pChooser->SetPosition(VECTOR(place(c.fFromX), place(100.0f), 0.0f));
            const VECTOR vFrom(place(c.fFromX), place(100.0f), 0.0f);
            const bool bFromSelf = pick(2) == 1;
            const float flStart = pick(3) == 0 ? 0.0f : c.flReach * c.flReach;
            nFound += SameChoiceAsThePlainWalk(pChooser, record, vFrom, flStart, c.flReach, bFromSelf,
                                               bFromSelf && bSelfFar, bFrontRow);
        }
        EXPECT_EQ(nFound > 0, c.bSomeFound);
        EXPECT_LT(nFound, 150);
    }
}

// The walk reads the attacker limit and the rows only once it meets a soldier in reach: it must
// agree with the plain walk wherever in the list the first such soldier stands (first, last,
// between), when he is fallen, full or of a later row than those after him, and when no one
// else is in reach.
TEST_F(MeleeTest, TargetSearchAgreesWithThePlainWalkWhereverTheFirstInReachStands)
{
    enum EFirst
    {
        FIRST_PLAIN,
        FIRST_FALLEN,
        FIRST_FULL,
        FIRST_BACK_ROW,
    };
    struct SCase
    {
        const char* pszName;
        EFirst eFirst;
        int nNearAfter; // soldiers in reach after the first one, as far as the list goes
    };
    const SCase aCases[] = {
        {"alone", FIRST_PLAIN, 0},
        {"others after", FIRST_PLAIN, 3},
        {"fallen, alone", FIRST_FALLEN, 0},
        {"fallen, others after", FIRST_FALLEN, 2},
        {"full, alone", FIRST_FULL, 0},
        {"full, others after", FIRST_FULL, 2},
        {"back row, others after", FIRST_BACK_ROW, 3},
    };
    constexpr int UNITS = 24;
    constexpr float REACH = 3.0f;
    CForm* pOwn = MakeTroop(PlayerA(), 12, 100.0f, 100.0f);
    CUnit* pChooser = pOwn->GetUnit(11);
    pChooser->SetPosition(VECTOR(195.0f, 100.0f, 0.0f));
    const bool bFrontRow =
        pOwn->GetLivingUnitCount() >
        gpConstArray->GetInt(UNIT_MINEL_KISEBB_SORBOL_VALASZT_HA_ENNEL_TOBB_ELO_EGYSEG_VAN_A_CSAPATBAN);
    const bool bSelfFar =
        pOwn->m_fFightRadius <
        gpConstArray->GetFloat(FORM_HA_ENNEL_NAGYOBB_AZ_ELTAVOLODAS_ERTEKE_AKKOR_NINCS_HARCBAN_MOZGAS);
    const VECTOR vFrom(200.0f, 100.0f, 0.0f);
    std::mt19937 rng(31);
    auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    for (const SCase& c : aCases)
    {
        // One form a case: the fallen of earlier rounds stand before the first in reach.
        CForm* pEnemy = MakeTroop(PlayerB(), UNITS, 200.0f, 100.0f);
        const CFormEnemy record(pEnemy);
        for (int nFirst = 0; nFirst < UNITS; ++nFirst)
        {
            SCOPED_TRACE(testing::Message() << c.pszName << ", first in reach at " << nFirst);
            const int nLastNear = nFirst + c.nNearAfter;
            for (int i = 0; i < UNITS; ++i)
            {
                CUnit* pUnit = pEnemy->GetUnit(i);
                const float fRadius = pUnit->m_Properties.m_fRadius;
                // Those out of reach stand from just beyond it to well beyond it.
                const float fAway = i >= nFirst && i <= nLastNear ? static_cast<float>(pick(3))
                                                                  : fRadius + REACH + 1.0f + static_cast<float>(pick(20));
                pUnit->SetPosition(VECTOR(vFrom.x + fAway, vFrom.y, 0.0f));
                pUnit->SetSlotIndex(i == nFirst && c.eFirst == FIRST_BACK_ROW ? 47 : pick(8));
                pUnit->GetAttackers().RemoveAll();
            }
            CUnit* pFirst = pEnemy->GetUnit(nFirst);
            if (c.eFirst == FIRST_FALLEN)
                pFirst->SetDeadFlag();
            else if (c.eFirst == FIRST_FULL)
            {
                for (int n = 0; n < 40; ++n)
                    pFirst->GetAttackers().Add(pOwn->GetUnit(n % 12));
                ASSERT_TRUE(pChooser->IsTargetFull(EnemyOf(pFirst), pEnemy->GetLivingUnitCount()));
            }
            const bool bFirstTakable = c.eFirst == FIRST_PLAIN || c.eFirst == FIRST_BACK_ROW;
            const bool bOthersInList = c.nNearAfter > 0 && nFirst + 1 < UNITS;
            for (const bool bFromSelf : {false, true})
                EXPECT_EQ(SameChoiceAsThePlainWalk(pChooser, record, vFrom, REACH * REACH, REACH, bFromSelf,
                                                   bFromSelf && bSelfFar, bFrontRow),
                          bFirstTakable || bOthersInList);
        }
    }
}

// Within a form's pass of fight steps the search keeps the distances to the enemy forms it read:
// searched many times from near and far places, with reaches of none, below zero and huge, radii
// below zero, no number and infinite, soldiers falling and added in the pass, and the forms moved
// between passes, it must agree with the plain walk, and the search of all the enemy forms with
// the same search outside any pass.
TEST_F(MeleeTest, TargetSearchInAFightPassAgreesWithThePlainWalk)
{
    CForm* pOwn = MakeTroop(PlayerA(), 12, 100.0f, 100.0f);
    CForm* pEnemy = MakeTroop(PlayerB(), 40, 115.0f, 100.0f);
    CForm* pOther = MakeTroop(PlayerB(), 6, 125.0f, 100.0f);
    CUnit* pChooser = pOwn->GetUnit(11);
    const CFormEnemy record(pEnemy);
    const float afRadius[] = {0.5f, 0.7f, 1.25f, 0.0f, -0.0f, -2.0f, std::nanf(""), INFINITY};
    const float afReach[] = {0.0f, 1.0f, 2.5f, 7.0f, 40.0f, 1e20f, -1.0f, std::nanf("")};
    std::mt19937 rng(31);
    auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    auto coord = [&rng](float c, int nSpread) {
        return c + static_cast<float>(static_cast<int>(rng() % static_cast<unsigned>(2 * nSpread + 1)) - nSpread) * 0.01f;
    };
    const bool bFrontRow = pOwn->GetLivingUnitCount() >
                           gpConstArray->GetInt(UNIT_MINEL_KISEBB_SORBOL_VALASZT_HA_ENNEL_TOBB_ELO_EGYSEG_VAN_A_CSAPATBAN);
    const bool bSelfFar =
        pOwn->m_fFightRadius <
        gpConstArray->GetFloat(FORM_HA_ENNEL_NAGYOBB_AZ_ELTAVOLODAS_ERTEKE_AKKOR_NINCS_HARCBAN_MOZGAS);
    int nFound = 0;
    int nFoundInAll = 0;
    for (int round = 0; round < 300; ++round)
    {
        // Between passes the forms move (or, some rounds, stay where they were).
        if (round % 5 != 4)
            for (CForm* pForm : {pEnemy, pOther})
                for (int i = 0; i < pForm->GetUnitCount(); ++i)
                {
                    CUnit* pUnit = pForm->GetUnit(i);
                    pUnit->SetPosition(VECTOR(coord(112.0f, 800), coord(100.0f, 800), 0.0f));
                    pUnit->m_Properties.m_fRadius = afRadius[pick(10) == 0 ? pick(8) : round % 3];
                    pUnit->SetSlotIndex(pick(48));
                    pUnit->GetAttackers().RemoveAll();
                    for (int n = pick(10) == 0 ? 10 : pick(4); n > 0; --n)
                        pUnit->GetAttackers().Add((pick(2) ? pOwn : pOther)->GetUnit(pick(4)));
                }
        struct SSearch
        {
            VECTOR vFrom;
            float flReach;
            float flStart;
            bool bFromSelf;
            bool bFound;
            const CUnit* pFound;
            float flFound;
        };
        std::vector<SSearch> aAll;
        CUnit::BeginFightPass();
        for (int search = 0; search < 12; ++search)
        {
            SCOPED_TRACE(testing::Message() << "round " << round << ", search " << search);
            // The later searches of the pass leave the forms as they are, to be asked again outside.
            const bool bOfAll = search >= 8;
            if (!bOfAll && pick(10) == 0)
                pEnemy->GetUnit(pick(pEnemy->GetUnitCount()))->SetDeadFlag();
            if (!bOfAll && pick(60) == 0)
                pEnemy->AddUnits(1, *GetUnitTypeProperties(FOOT_TYPE), nullptr, nullptr);
            // Near the forms, at their edge, or far beyond them.
            const int nSpread = std::array{500, 2500, 8000}[static_cast<size_t>(pick(3))];
            pChooser->SetPosition(VECTOR(coord(110.0f, nSpread), coord(100.0f, nSpread), 0.0f));
            SSearch one{};
            one.vFrom = VECTOR(coord(110.0f, nSpread), coord(100.0f, nSpread), 0.0f);
            one.flReach = afReach[pick(10) == 0 ? pick(8) : pick(5)];
            one.bFromSelf = pick(2) == 1;
            one.flStart = pick(3) == 0 ? 0.0f : one.flReach * one.flReach;
            if (!bOfAll)
            {
                nFound += SameChoiceAsThePlainWalk(pChooser, record, one.vFrom, one.flStart, one.flReach,
                                                   one.bFromSelf, one.bFromSelf && bSelfFar, bFrontRow);
                continue;
            }
            // The chooser stays where the searches outside find him.
            pChooser->SetPosition(VECTOR(110.0f, 100.0f, 0.0f));
            CUnitEnemy found;
            one.flFound = one.flStart;
            one.bFound = pChooser->SearchEnemyForms(found, one.vFrom, one.flFound, one.flReach, one.bFromSelf);
            one.pFound = one.bFound ? found.GetUnit() : nullptr;
            aAll.push_back(one);
        }
        CUnit::EndFightPass();
        for (const SSearch& one : aAll)
        {
            CUnitEnemy outside;
            float flOutside = one.flStart;
            const bool bOutside = pChooser->SearchEnemyForms(outside, one.vFrom, flOutside, one.flReach, one.bFromSelf);
            EXPECT_EQ(one.bFound, bOutside);
            if (one.bFound && bOutside)
            {
                EXPECT_EQ(one.pFound, outside.GetUnit());
                EXPECT_EQ(std::memcmp(&one.flFound, &flOutside, sizeof flOutside), 0);
                ++nFoundInAll;
            }
        }
    }
    EXPECT_GT(nFound, 40);
    EXPECT_LT(nFound, 2400);
    EXPECT_GT(nFoundInAll, 100);
}

// A search that has kept a row passes over the soldiers behind it by rows it keeps per form from
// search to search. Searched over and over, near and far, within fight passes and outside them,
// it must agree with the plain walk after soldiers fell and the list was cut down, after slots
// were swapped (as a fallen soldier's slot is filled), also between swaps of another form's slots
// (which the battle's count of slot changes does not tell apart), after the form took another
// formation, and with a soldier of another form left in the list.
TEST_F(MeleeTest, TargetSearchByKeptRowsAgreesWithThePlainWalk)
{
    enum EChange
    {
        CHANGE_NONE,
        CHANGE_FALL,
        CHANGE_CUT,
        CHANGE_SWAP,
        CHANGE_SWAP_AMONG_OTHERS,
        CHANGE_FORMATION,
        CHANGE_STRANGER,
    };
    struct SCase
    {
        const char* pszName;
        EChange eChange;
    };
    const SCase aCases[] = {
        {"still", CHANGE_NONE},
        {"falls", CHANGE_FALL},
        {"falls and the list cut down", CHANGE_CUT},
        {"swapped slots", CHANGE_SWAP},
        {"another formation", CHANGE_FORMATION},
        {"a soldier of another form", CHANGE_STRANGER},
        {"swapped slots among another form's swaps", CHANGE_SWAP_AMONG_OTHERS},
    };
    constexpr int UNITS = 60;
    constexpr int LINE = 12;
    // The rows of the list's lines, back rows first so that later soldiers stand behind.
    const int anLineRow[] = {2, 1, 0, 2, 1};
    const float afReach[] = {0.0f, 2.0f, 6.0f, 25.0f};
    // A form large enough to prefer the front row.
    CForm* pOwn = MakeTroop(PlayerA(), 20, 100.0f, 100.0f);
    CUnit* pChooser = pOwn->GetUnit(19);
    const bool bFrontRow =
        pOwn->GetLivingUnitCount() >
        gpConstArray->GetInt(UNIT_MINEL_KISEBB_SORBOL_VALASZT_HA_ENNEL_TOBB_ELO_EGYSEG_VAN_A_CSAPATBAN);
    ASSERT_TRUE(bFrontRow);
    const bool bSelfFar =
        pOwn->m_fFightRadius <
        gpConstArray->GetFloat(FORM_HA_ENNEL_NAGYOBB_AZ_ELTAVOLODAS_ERTEKE_AKKOR_NINCS_HARCBAN_MOZGAS);
    const SFormationLayout* pFirstLayout = CForm::GetFormationRecord(0);
    const SFormationLayout* pOtherLayout = CForm::GetFormationRecord(1);
    ASSERT_NE(pOtherLayout, nullptr);
    std::array<std::vector<int>, 3> aSlotsOfRow;
    for (auto it = pFirstLayout->m_mapSlotToRow.begin(); it != pFirstLayout->m_mapSlotToRow.end(); ++it)
        if (it->second.m_nRow >= 0 && it->second.m_nRow < 3)
            aSlotsOfRow[static_cast<size_t>(it->second.m_nRow)].push_back(it->first);
    for (const std::vector<int>& anSlots : aSlotsOfRow)
        ASSERT_FALSE(anSlots.empty());
    // The strangers' formation puts a slot of the back row further forward.
    CForm* pStrangers = MakeTroop(PlayerB(), 2, 300.0f, 100.0f);
    int nStrangerSlot = -1;
    for (int nType = 1; nType < FORMATION_TYPE_COUNT && nStrangerSlot < 0; ++nType)
        for (const int nSlot : aSlotsOfRow[2])
        {
            const SFormationLayout* pLayout = CForm::GetFormationRecord(nType);
            const auto it = pLayout->m_mapSlotToRow.Find(nSlot);
            if (it == pLayout->m_mapSlotToRow.end() || it->second.m_nRow < 2)
            {
                pStrangers->SetFormationRecord(pLayout);
                nStrangerSlot = nSlot;
            }
        }
    ASSERT_GE(nStrangerSlot, 0);
    std::mt19937 rng(41);
    auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    for (const SCase& c : aCases)
    {
        CForm* pEnemy = MakeTroop(PlayerB(), UNITS, 200.0f, 100.0f);
        const CFormEnemy record(pEnemy);
        int nFound = 0;
        for (int round = 0; round < 12; ++round)
        {
            // Each line of the list stands apart, a few of its soldiers in another row.
            pEnemy->SetFormationRecord(pFirstLayout);
            for (int i = 0; i < UNITS; ++i)
            {
                CUnit* pUnit = pEnemy->GetUnit(i);
                pUnit->SetPosition(VECTOR(200.0f + static_cast<float>(i % LINE) * 3.0f,
                                          100.0f + static_cast<float>(i / LINE) * 4.0f, 0.0f));
                const int nRow = pick(5) == 0 ? pick(3) : anLineRow[static_cast<size_t>(i / LINE)];
                const std::vector<int>& anSlots = aSlotsOfRow[static_cast<size_t>(nRow)];
                pUnit->SetSlotIndex(i % 13 == 7 ? nStrangerSlot : anSlots[static_cast<size_t>(i) % anSlots.size()]);
                pUnit->GetAttackers().RemoveAll();
                for (int n = pick(6) == 0 ? 12 : 0; n > 0; --n)
                    pUnit->GetAttackers().Add(pOwn->GetUnit(n));
            }
            const bool bInPass = round % 2 == 0;
            if (bInPass)
                CUnit::BeginFightPass();
            for (int search = 0; search < 30; ++search)
            {
                SCOPED_TRACE(testing::Message() << c.pszName << ", round " << round << ", search " << search);
                if (c.eChange == CHANGE_SWAP_AMONG_OTHERS && search % 3 != 2)
                {
                    CUnit* pA = pOwn->GetUnit(pick(20));
                    CUnit* pB = pOwn->GetUnit(pick(20));
                    const int nSlot = pA->GetSlotIndex();
                    pA->SetSlotIndex(pB->GetSlotIndex());
                    pB->SetSlotIndex(nSlot);
                }
                if (search % 6 == 5)
                {
                    if (c.eChange == CHANGE_FALL || c.eChange == CHANGE_CUT)
                        pEnemy->GetUnit(pick(UNITS))->SetDeadFlag();
                    if (c.eChange == CHANGE_CUT)
                        pEnemy->GetCentre();
                    if (c.eChange == CHANGE_SWAP || c.eChange == CHANGE_SWAP_AMONG_OTHERS)
                    {
                        CUnit* pA = pEnemy->GetUnit(pick(UNITS));
                        CUnit* pB = pEnemy->GetUnit(pick(UNITS));
                        const int nSlot = pA->GetSlotIndex();
                        pA->SetSlotIndex(pB->GetSlotIndex());
                        pB->SetSlotIndex(nSlot);
                    }
                    if (c.eChange == CHANGE_STRANGER && round == 1 && search == 5)
                        for (int i = 7; i < UNITS; i += 13)
                            pEnemy->GetUnit(i)->SetForm(pStrangers, 0);
                    if (c.eChange == CHANGE_FORMATION)
                        pEnemy->SetFormationRecord(pEnemy->GetFormationRecord() == pFirstLayout ? pOtherLayout
                                                                                                : pFirstLayout);
                }
                const float flReach = afReach[static_cast<size_t>(pick(4))];
                const VECTOR vFrom(190.0f + static_cast<float>(pick(60)), 95.0f + static_cast<float>(pick(30)), 0.0f);
                pChooser->SetPosition(VECTOR(vFrom.x - 1.0f, vFrom.y, 0.0f));
                const bool bFromSelf = pick(2) == 1;
                nFound += SameChoiceAsThePlainWalk(pChooser, record, vFrom, flReach * flReach, flReach, bFromSelf,
                                                   bFromSelf && bSelfFar, bFrontRow);
            }
            if (bInPass)
                CUnit::EndFightPass();
        }
        EXPECT_GT(nFound, 100);
    }
}

// The rows are kept by the form's player and list place, which two forms may share: the same
// place given to a second form, places a whole table apart, and as a check the other player's
// form at the same place. Searched by turns, the slots of one of them swapped now and then, each
// must give the plain walk's answer, though the other's rows, of a list as long, lie where it
// looks.
TEST_F(MeleeTest, TargetSearchByKeptRowsAgreesWithThePlainWalkForFormsOfOneListPlace)
{
    struct SCase
    {
        const char* pszName;
        bool bOtherPlayer; // the second form is the other player's, the first is player B's
        int nPlaceApart;   // the second form's list place past the first's
    };
    const SCase aCases[] = {
        {"one place", false, 0},
        {"places 128 apart", false, 128},
        {"places 1024 apart", false, 1024},
        {"one place of the other player", true, 0},
    };
    constexpr int UNITS = 40;
    CForm* pOwn = MakeTroop(PlayerA(), 20, 100.0f, 100.0f);
    CUnit* pChooser = pOwn->GetUnit(19);
    ASSERT_GT(pOwn->GetLivingUnitCount(),
              gpConstArray->GetInt(UNIT_MINEL_KISEBB_SORBOL_VALASZT_HA_ENNEL_TOBB_ELO_EGYSEG_VAN_A_CSAPATBAN));
    const bool bSelfFar =
        pOwn->m_fFightRadius <
        gpConstArray->GetFloat(FORM_HA_ENNEL_NAGYOBB_AZ_ELTAVOLODAS_ERTEKE_AKKOR_NINCS_HARCBAN_MOZGAS);
    const SFormationLayout* pLayout = CForm::GetFormationRecord(0);
    std::array<std::vector<int>, 3> aSlotsOfRow;
    for (auto it = pLayout->m_mapSlotToRow.begin(); it != pLayout->m_mapSlotToRow.end(); ++it)
        if (it->second.m_nRow >= 0 && it->second.m_nRow < 3)
            aSlotsOfRow[static_cast<size_t>(it->second.m_nRow)].push_back(it->first);
    for (const std::vector<int>& anSlots : aSlotsOfRow)
        ASSERT_FALSE(anSlots.empty());
    std::mt19937 rng(59);
    auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    for (const SCase& c : aCases)
    {
        // Two forms on one ground, a soldier's row differing between them at most list places.
        std::array<CForm*, 2> apForms = {MakeTroop(PlayerB(), UNITS, 200.0f, 100.0f),
                                         MakeTroop(c.bOtherPlayer ? PlayerA() : PlayerB(), UNITS, 200.0f, 100.0f)};
        const int nSecondPlace = apForms[1]->GetIndex();
        apForms[1]->SetIndex(apForms[0]->GetIndex() + c.nPlaceApart);
        for (size_t f = 0; f < apForms.size(); ++f)
            for (int i = 0; i < UNITS; ++i)
            {
                CUnit* pUnit = apForms[f]->GetUnit(i);
                pUnit->SetPosition(VECTOR(200.0f + static_cast<float>(i % 8) * 3.0f,
                                          100.0f + static_cast<float>(i / 8) * 4.0f + static_cast<float>(f), 0.0f));
                const std::vector<int>& anSlots = aSlotsOfRow[static_cast<size_t>((i / 8 + f) % 3)];
                pUnit->SetSlotIndex(anSlots[static_cast<size_t>(i) % anSlots.size()]);
            }
        const std::array<CFormEnemy, 2> aRecords = {CFormEnemy(apForms[0]), CFormEnemy(apForms[1])};
        int nFound = 0;
        for (int search = 0; search < 80; ++search)
        {
            SCOPED_TRACE(testing::Message() << c.pszName << ", search " << search);
            if (search % 10 == 9)
            {
                CUnit* pA = apForms[0]->GetUnit(pick(UNITS));
                CUnit* pB = apForms[0]->GetUnit(pick(UNITS));
                const int nSlot = pA->GetSlotIndex();
                pA->SetSlotIndex(pB->GetSlotIndex());
                pB->SetSlotIndex(nSlot);
            }
            const VECTOR vFrom(195.0f + static_cast<float>(pick(30)), 98.0f + static_cast<float>(pick(20)), 0.0f);
            pChooser->SetPosition(VECTOR(vFrom.x - 1.0f, vFrom.y, 0.0f));
            const float flReach = 6.0f + static_cast<float>(pick(20));
            const bool bFromSelf = pick(2) == 1;
            nFound += SameChoiceAsThePlainWalk(pChooser, aRecords[static_cast<size_t>(search % 2)], vFrom,
                                               flReach * flReach, flReach, bFromSelf, bFromSelf && bSelfFar, true);
        }
        EXPECT_GT(nFound, 60);
        apForms[1]->SetIndex(nSecondPlace);
    }
}

// The search of every enemy form as a plain walk of the players' lists: the fallen forms passed
// over, one as far as the far-form distance only when it attacks the unit's form, and the nearest
// soldier in reach taken, beyond the not-us distance only from a form that attacks.
bool PlainSearchOfEnemyForms(CUnit* pChooser, CUnitEnemy& found, const VECTOR& vFrom, float& flDistanceSq,
                             float flReach, bool bFromSelf)
{
    CForm* pOwn = pChooser->GetForm();
    const CPlayer* pPlayer = pOwn->GetPlayer();
    const float flFarForm = gpConstArray->GetFloat(UNIT_HA_ENNEL_MESSZEBB_VAN_EGY_FORM_AKKOR_NEM_KERES_ELLENSEGET_NALA);
    const float flNotUsSq =
        gpConstArray->GetFloat(UNIT_MAXIMALIS_TAVOLSAG_ELLENSEGKERESESNEL_HA_NEM_MINKET_TAMAD_NEGYZET);
    bool bChosen = false;
    for (int p = 0; p < pPlayer->GetEnemyCount(); ++p)
        for (int f = 0; f < pPlayer->GetEnemy(p)->GetFormCount(); ++f)
        {
            CForm* pForm = pPlayer->GetEnemy(p)->GetForm(f);
            if (pForm->IsDead())
                continue;
            const bool bAttacksUs = pForm->GetEnemy() && pForm->GetEnemy()->GetForm() == pOwn;
            if (!bAttacksUs && pOwn->GetDistanceToForm(pForm) >= flFarForm)
                continue;
            const CFormEnemy record(pForm);
            CUnitEnemy one;
            float flTry = flReach * flReach;
            if (pChooser->FindTargetInForm(one, &record, vFrom, flTry, flReach, bFromSelf) && flTry < flDistanceSq &&
                (bAttacksUs || flTry <= flNotUsSq))
            {
                found = one;
                flDistanceSq = flTry;
                bChosen = true;
            }
        }
    return bChosen;
}

// A fight pass lists the enemies' living forms at its first search. Searched again and again
// within passes, the search of every enemy form must agree with the plain walk of the lists
// after a form fell whole, a fallen form was made up again or a form moved before a pass, forms
// were made (before a pass and within one), one was taken over, an enemy was added or dropped,
// a far form turned on the searching form, and when a soldier of the player's other form, with
// other distances, searches in the same pass.
TEST_F(MeleeTest, EnemyFormsSearchInAFightPassAgreesWithThePlainWalkOfTheLists)
{
    enum EChange
    {
        CHANGE_NONE,
        CHANGE_FALLS_WHOLE,
        CHANGE_MADE_UP_BEFORE,
        CHANGE_MOVED_BEFORE,
        CHANGE_MADE_BEFORE,
        CHANGE_MADE_WITHIN,
        CHANGE_TAKEN_OVER,
        CHANGE_ENEMIES,
        CHANGE_TURNS_ON_US,
        CHANGE_OTHER_FORM,
    };
    struct SCase
    {
        const char* pszName;
        EChange eChange;
    };
    const SCase aCases[] = {
        {"still", CHANGE_NONE},
        {"a form falls whole", CHANGE_FALLS_WHOLE},
        {"a fallen form made up before the pass", CHANGE_MADE_UP_BEFORE},
        {"a form moved before the pass", CHANGE_MOVED_BEFORE},
        {"a form made before the pass", CHANGE_MADE_BEFORE},
        {"a form made within the pass", CHANGE_MADE_WITHIN},
        {"a form taken over", CHANGE_TAKEN_OVER},
        {"an enemy added or dropped", CHANGE_ENEMIES},
        {"a far form turns on us", CHANGE_TURNS_ON_US},
        {"the other form searches", CHANGE_OTHER_FORM},
    };
    // The forms' own places set their distances (the far-form distance is 1200): of the enemy
    // forms' places the first is near both own forms, the second only the first, the third only
    // the second. The soldiers all stand together, so that any form may give the nearest.
    CForm* pOwn = MakeTroop(PlayerA(), 12, 20.0f, 20.0f);
    CForm* pOwnFar = MakeTroop(PlayerA(), 12, 980.0f, 20.0f);
    auto* pThird = new CPlayer();
    m_pCore->AddPlayer(pThird);
    const VECTOR avPlaces[] = {VECTOR(20.0f, 500.0f, 0.0f), VECTOR(20.0f, 980.0f, 0.0f), VECTOR(980.0f, 980.0f, 0.0f)};
    std::mt19937 rng(53);
    auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    auto coord = [&rng](float c) { return c + static_cast<float>(static_cast<int>(rng() % 1601) - 800) * 0.01f; };
    auto place = [&](CForm* pForm) {
        pForm->SetPosition(avPlaces[static_cast<size_t>(pick(3))]);
        pOwn->RefreshDistances(pForm);
        pOwnFar->RefreshDistances(pForm);
    };
    auto makeEnemyForm = [&](CPlayer* pPlayer) { place(MakeTroop(pPlayer, 5)); };
    for (int i = 0; i < 4; ++i)
    {
        makeEnemyForm(PlayerB());
        makeEnemyForm(pThird);
    }
    CPlayer* apEnemies[] = {PlayerB(), pThird};
    int nFound = 0;
    int nSearches = 0;
    for (int round = 0; round < 200; ++round)
    {
        const SCase& c = aCases[static_cast<size_t>(round) % std::size(aCases)];
        CPlayer* pChanged = apEnemies[pick(2)];
        CForm* pSome = pChanged->GetFormCount() > 0 ? pChanged->GetForm(pick(pChanged->GetFormCount())) : nullptr;
        if (c.eChange == CHANGE_MADE_UP_BEFORE)
            for (CPlayer* pPlayer : apEnemies)
                for (int f = 0; f < pPlayer->GetFormCount(); ++f)
                    if (pPlayer->GetForm(f)->IsDead())
                        pPlayer->GetForm(f)->AddUnits(2, *GetUnitTypeProperties(FOOT_TYPE), nullptr, nullptr);
        if (c.eChange == CHANGE_MOVED_BEFORE && pSome)
            place(pSome);
        if (c.eChange == CHANGE_MADE_BEFORE)
            makeEnemyForm(pChanged);
        for (CPlayer* pPlayer : apEnemies)
            for (int f = 0; f < pPlayer->GetFormCount(); ++f)
                for (int i = 0; i < pPlayer->GetForm(f)->GetUnitCount(); ++i)
                {
                    CUnit* pUnit = pPlayer->GetForm(f)->GetUnit(i);
                    pUnit->SetPosition(VECTOR(coord(112.0f), coord(100.0f), 0.0f));
                    pUnit->GetAttackers().RemoveAll();
                    for (int n = pick(3); n > 0; --n)
                        pUnit->GetAttackers().Add(pOwn->GetUnit(pick(12)));
                }
        CUnit::BeginFightPass();
        for (int search = 0; search < 6; ++search)
        {
            SCOPED_TRACE(testing::Message() << c.pszName << ", round " << round << ", search " << search);
            if (search == 2)
            {
                if (c.eChange == CHANGE_FALLS_WHOLE && pSome)
                    for (int i = 0; i < pSome->GetUnitCount(); ++i)
                        pSome->GetUnit(i)->Kill();
                if (c.eChange == CHANGE_MADE_WITHIN)
                    makeEnemyForm(pChanged);
                if (c.eChange == CHANGE_TAKEN_OVER && pSome)
                    apEnemies[pChanged == PlayerB() ? 1 : 0]->TakeOverForm(pSome);
                if (c.eChange == CHANGE_ENEMIES)
                {
                    const bool bThirdIsEnemy = PlayerA()->IsEnemy(pThird);
                    PlayerA()->ClearEnemies();
                    PlayerA()->AddEnemy(PlayerB());
                    if (!bThirdIsEnemy)
                        PlayerA()->AddEnemy(pThird);
                }
                if (c.eChange == CHANGE_TURNS_ON_US && pSome)
                    pSome->SetEnemy(pSome->GetEnemy() ? nullptr : new CFormEnemy(pOwn));
            }
            CForm* pSearching = c.eChange == CHANGE_OTHER_FORM && search % 2 == 1 ? pOwnFar : pOwn;
            CUnit* pChooser = pSearching->GetUnit(pick(12));
            pChooser->SetPosition(VECTOR(coord(110.0f), coord(100.0f), 0.0f));
            const VECTOR vFrom(coord(110.0f), coord(100.0f), 0.0f);
            const float flReach = static_cast<float>(pick(10));
            const bool bFromSelf = pick(2) == 1;
            const float flStart = pick(3) == 0 ? 4.0f : flReach * flReach;
            CUnitEnemy fast;
            CUnitEnemy plain;
            float flFast = flStart;
            float flPlain = flStart;
            const bool bFast = pChooser->SearchEnemyForms(fast, vFrom, flFast, flReach, bFromSelf);
            const bool bPlain = PlainSearchOfEnemyForms(pChooser, plain, vFrom, flPlain, flReach, bFromSelf);
            ++nSearches;
            ASSERT_EQ(bFast, bPlain);
            if (!bFast)
                continue;
            ++nFound;
            EXPECT_EQ(fast.GetUnit(), plain.GetUnit());
            EXPECT_EQ(std::memcmp(&flFast, &flPlain, sizeof flFast), 0);
        }
        CUnit::EndFightPass();
    }
    EXPECT_GT(nFound, nSearches / 4);
    EXPECT_LT(nFound, nSearches);
}

// More enemy forms than a pass lists: the search walks the players' lists as they stand, and
// the nearest soldier, in the last form made, is found in the pass as outside it.
TEST_F(MeleeTest, EnemyFormsSearchInAFightPassOfMoreFormsThanItListsFindsTheLast)
{
    CForm* pOwn = MakeTroop(PlayerA(), 12, 100.0f, 100.0f);
    CUnit* pChooser = pOwn->GetUnit(0);
    pChooser->SetPosition(VECTOR(100.0f, 100.0f, 0.0f));
    for (int i = 0; i < 300; ++i)
        MakeTroop(PlayerB(), 1, 110.0f, 100.0f)->GetUnit(0)->SetPosition(VECTOR(104.0f, 100.0f, 0.0f));
    CUnit* pLast = PlayerB()->GetForm(PlayerB()->GetFormCount() - 1)->GetUnit(0);
    pLast->SetPosition(VECTOR(102.0f, 100.0f, 0.0f));
    for (const bool bInPass : {false, true, true})
    {
        SCOPED_TRACE(bInPass ? "in a pass" : "outside");
        if (bInPass)
            CUnit::BeginFightPass();
        for (int search = 0; search < 3; ++search)
        {
            CUnitEnemy found;
            float flDistanceSq = 100.0f;
            ASSERT_TRUE(pChooser->SearchEnemyForms(found, pChooser->GetPosition(), flDistanceSq, 10.0f, true));
            EXPECT_EQ(found.GetUnit(), pLast);
            EXPECT_FLOAT_EQ(flDistanceSq, 4.0f);
        }
        if (bInPass)
            CUnit::EndFightPass();
    }
}

// Forms 128 places apart in one player's list share the search's entry for a form: within a pass
// each search must read each form's own box, whichever form took the entry last. The form with a
// soldier in reach comes first in the list, and the one whose box lies beyond the reach after it.
TEST_F(MeleeTest, EnemyFormsSearchInAFightPassReadsEachFormsOwnBoxWhereFormsShareAnEntry)
{
    CForm* pOwn = MakeTroop(PlayerA(), 12, 100.0f, 100.0f);
    CUnit* pChooser = pOwn->GetUnit(0);
    pChooser->SetPosition(VECTOR(100.0f, 100.0f, 0.0f));
    for (int i = 0; i < 129; ++i)
        MakeTroop(PlayerB(), 1, 110.0f, 100.0f)->GetUnit(0)->SetPosition(VECTOR(400.0f, 100.0f, 0.0f));
    ASSERT_EQ(PlayerB()->GetForm(128)->GetIndex() - PlayerB()->GetForm(0)->GetIndex(), 128);
    CUnit* pNear = PlayerB()->GetForm(0)->GetUnit(0);
    pNear->SetPosition(VECTOR(104.0f, 100.0f, 0.0f));
    CUnit::BeginFightPass();
    for (int search = 0; search < 3; ++search)
    {
        SCOPED_TRACE(testing::Message() << "search " << search);
        CUnitEnemy found;
        float flDistanceSq = 100.0f;
        ASSERT_TRUE(pChooser->SearchEnemyForms(found, pChooser->GetPosition(), flDistanceSq, 10.0f, false));
        EXPECT_EQ(found.GetUnit(), pNear);
        EXPECT_FLOAT_EQ(flDistanceSq, 16.0f);
    }
    CUnit::EndFightPass();
}

// The search walks only the living it keeps per form: it must see every death, a hero's return,
// a soldier read back from a save, a form read back whole, soldiers added and forms united,
// searched over and over between the changes.
TEST_F(MeleeTest, TargetSearchFollowsDeathsReturnsLoadsAndUnions)
{
    CForm* pOwn = MakeTroop(PlayerA(), 12, 100.0f, 100.0f);
    CForm* pEnemy = MakeTroop(PlayerB(), 30, 115.0f, 100.0f);
    CForm* pOther = MakeTroop(PlayerB(), 10, 120.0f, 100.0f);
    CHero* pHero = new CHero(*GetUnitTypeProperties(FOOT_TYPE));
    pEnemy->m_Units.InsertAt(0, pHero);
    for (int i = 0; i < pEnemy->GetUnitCount(); ++i)
        pEnemy->GetUnit(i)->SetForm(pEnemy, i);
    pEnemy->SetHasHero(true);
    pEnemy->m_bOwnsHero = true;
    ++pEnemy->m_nLivingUnits;
    CUnit* pChooser = pOwn->GetUnit(11);
    std::mt19937 rng(11);
    auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    auto coord = [&rng](float c) { return c + static_cast<float>(static_cast<int>(rng() % 2001) - 1000) * 0.01f; };
    const bool bFrontRow = pOwn->GetLivingUnitCount() >
                           gpConstArray->GetInt(UNIT_MINEL_KISEBB_SORBOL_VALASZT_HA_ENNEL_TOBB_ELO_EGYSEG_VAN_A_CSAPATBAN);
    std::vector<BYTE> aSavedUnit;
    CUnit* pSavedUnit = nullptr;
    int nFound = 0;
    int nSearches = 0;
    for (int round = 0; round < 600; ++round)
    {
        CForm* apForms[] = {pEnemy, pOther};
        CForm* pChanged = apForms[pick(2)];
        CUnit* pSome = pChanged->GetUnitCount() > 0 ? pChanged->GetUnit(pick(pChanged->GetUnitCount())) : nullptr;
        switch (pick(12))
        {
        case 0:
        case 1:
        case 2:
            if (pSome)
                pSome->Kill();
            break;
        case 3:
            if (pSome)
                pSome->SetDeadFlag();
            break;
        case 4:
            if (CHero* pLeader = pEnemy->GetHero(); pLeader && !pLeader->IsAlive())
                pLeader->Revive();
            break;
        case 5:
            if (pSome && pSome->IsAlive())
            {
                CSLMemBuffer out(true, true);
                pSome->Serialize(out);
                out.Flush();
                aSavedUnit.assign(out.GetData(), out.GetData() + out.GetLength());
                pSavedUnit = pSome;
            }
            break;
        case 6:
            // A soldier read back alive after he fell, his form's list untouched.
            if (pSavedUnit && !pSavedUnit->IsAlive() && pSavedUnit->GetForm() == pEnemy)
            {
                CSLMemBuffer in(false, true);
                in.SetData(aSavedUnit.data(), static_cast<ULONG>(aSavedUnit.size()));
                pSavedUnit->Serialize(in);
                pSavedUnit = nullptr;
            }
            break;
        case 7:
            if (pChanged->GetUnitCount() < 40)
            {
                // The form's soldiers are made anew: a kept one of them is gone with the rest.
                if (pSavedUnit && pSavedUnit->GetForm() == pChanged)
                    pSavedUnit = nullptr;
                pChanged->AddUnits(1, *GetUnitTypeProperties(FOOT_TYPE), nullptr, nullptr);
            }
            break;
        case 8:
            if (pick(4) == 0)
            {
                pEnemy->UniteWith(pOther);
                pSavedUnit = nullptr;
            }
            break;
        case 9:
            if (pick(4) == 0)
            {
                // The other form read back whole over itself: new soldiers, the fallen as saved.
                CSLMemBuffer out(true, true);
                pOther->Serialize(out);
                out.Flush();
                const std::vector<BYTE> aForm(out.GetData(), out.GetData() + out.GetLength());
                CSLMemBuffer in(false, true);
                in.SetData(aForm.data(), static_cast<ULONG>(aForm.size()));
                pOther->Serialize(in);
                pSavedUnit = nullptr;
            }
            break;
        default:
            break;
        }
        for (int nSearch = 0; nSearch < 3; ++nSearch)
        {
            pChooser->SetPosition(VECTOR(coord(108.0f), coord(100.0f), 0.0f));
            for (CForm* pForm : apForms)
                for (int i = 0; i < pForm->GetUnitCount(); ++i)
                {
                    CUnit* pUnit = pForm->GetUnit(i);
                    pUnit->SetPosition(VECTOR(coord(112.0f), coord(100.0f), 0.0f));
                    pUnit->GetAttackers().RemoveAll();
                    for (int n = pick(3); n > 0; --n)
                        pUnit->GetAttackers().Add(pOwn->GetUnit(pick(12)));
                }
            const VECTOR vFrom(coord(108.0f), coord(100.0f), 0.0f);
            const float flReach = static_cast<float>(pick(12));
            for (CForm* pForm : apForms)
            {
                const CFormEnemy record(pForm);
                SCOPED_TRACE(testing::Message() << "round " << round);
                ++nSearches;
                nFound += SameChoiceAsThePlainWalk(pChooser, record, vFrom, flReach * flReach, flReach, true, true,
                                                   bFrontRow);
            }
        }
    }
    EXPECT_GT(nFound, nSearches / 10);
    EXPECT_LT(nFound, nSearches);
}

// A search that finds no one in a form by where its soldiers stood is kept for the form, and
// searched again it must find again what the plain walk finds after each change that may bring a
// soldier within reach: one placed anew (by either place write), a fallen hero's return, a
// fallen soldier read back alive, the form read back whole, a soldier given the form where he
// stands or in a fallen one's place in the list, one put back in the list, and the search from
// a nearer place or with a wider reach.
TEST_F(MeleeTest, TargetSearchThatFoundNoOneFollowsEveryChangeThatMayBringSomeoneInReach)
{
    enum ESearchChange
    {
        SEARCH_AS_BEFORE,
        SEARCHED_FROM_A_NEARER_PLACE,
        SEARCHED_WITH_A_WIDER_REACH,
    };
    struct SCase
    {
        const char* pszName;
        ESoldierChange eChange;
        ESearchChange eSearch;
    };
    const SCase aCases[] = {
        {"a soldier placed in reach", SOLDIER_PLACED, SEARCH_AS_BEFORE},
        {"a soldier placed in reach with his heading", SOLDIER_PLACED_WITH_HEADING, SEARCH_AS_BEFORE},
        {"a fallen hero in reach returns", HERO_RETURNS, SEARCH_AS_BEFORE},
        {"a fallen soldier in reach read back alive", SOLDIER_READ_BACK_ALIVE, SEARCH_AS_BEFORE},
        {"the form read back with a soldier in reach", FORM_READ_BACK, SEARCH_AS_BEFORE},
        {"a soldier in reach given the form", SOLDIER_GIVEN_THE_FORM, SEARCH_AS_BEFORE},
        {"a soldier in reach given a fallen one's place in the list", SOLDIER_GIVEN_A_FALLEN_ONES_PLACE,
         SEARCH_AS_BEFORE},
        {"a soldier in reach put back in his form's list", SOLDIER_PUT_BACK_IN_THE_LIST, SEARCH_AS_BEFORE},
        {"searched from a nearer place", NO_SOLDIER_CHANGE, SEARCHED_FROM_A_NEARER_PLACE},
        {"searched with a wider reach", NO_SOLDIER_CHANGE, SEARCHED_WITH_A_WIDER_REACH},
    };
    constexpr float REACH = 3.0f;
    const VECTOR vFrom(170.0f, 100.0f, 0.0f);
    const VECTOR vInReach(vFrom.x + 1.0f, vFrom.y, 0.0f);
    CForm* pOwn = MakeTroop(PlayerA(), 12, 100.0f, 100.0f);
    CUnit* pChooser = pOwn->GetUnit(11);
    pChooser->SetPosition(vFrom);
    const bool bFrontRow =
        pOwn->GetLivingUnitCount() >
        gpConstArray->GetInt(UNIT_MINEL_KISEBB_SORBOL_VALASZT_HA_ENNEL_TOBB_ELO_EGYSEG_VAN_A_CSAPATBAN);
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        SChangeScene scene;
        scene.pEnemy = MakeTroop(PlayerB(), 12, 200.0f, 100.0f);
        scene.pDonor = MakeTroop(PlayerB(), 2, 250.0f, 100.0f);
        PrepareChange(scene, c.eChange, 200.0f, vInReach);
        const CFormEnemy record(scene.pEnemy);
        // Twice: the first search finds the form's soldiers where they stand, the second keeps it.
        for (int nSearch = 0; nSearch < 2; ++nSearch)
            EXPECT_FALSE(
                SameChoiceAsThePlainWalk(pChooser, record, vFrom, REACH * REACH, REACH, true, true, bFrontRow));
        ApplyChange(scene, c.eChange, vInReach);
        const VECTOR vSearched = c.eSearch == SEARCHED_FROM_A_NEARER_PLACE ? VECTOR(199.0f, 100.0f, 0.0f) : vFrom;
        const float flReach = c.eSearch == SEARCHED_WITH_A_WIDER_REACH ? 40.0f : REACH;
        EXPECT_TRUE(
            SameChoiceAsThePlainWalk(pChooser, record, vSearched, flReach * flReach, flReach, true, true, bFrontRow));
    }
}

// A search of the enemy forms passes over a form whose box lies farther from the searched place
// than the search keeps a soldier, though its soldiers stand in reach: beyond the distance kept
// of a form that does not attack the searcher, or no nearer than the nearest found so far. After
// two searches that keep no one (the second by the kept box), each change that may bring a
// soldier near enough must be followed: the search then agrees with the plain walk of the lists
// and finds someone.
TEST_F(MeleeTest, EnemyFormsSearchThatKeptNoOneFollowsEveryChangeThatMayBringSomeoneNearEnough)
{
    enum ESearchChange
    {
        SEARCH_AS_BEFORE,
        SEARCHED_FROM_A_NEARER_PLACE,
        FORM_TURNS_ON_US,
        FARTHER_NEAREST_SO_FAR,
    };
    struct SCase
    {
        const char* pszName;
        ESoldierChange eChange;
        ESearchChange eSearch;
        // The form attacks the searcher from the start: only the nearest so far bounds it.
        bool bAttacksUs;
    };
    const SCase aCases[] = {
        {"a soldier placed near", SOLDIER_PLACED, SEARCH_AS_BEFORE, false},
        {"a soldier placed near with his heading", SOLDIER_PLACED_WITH_HEADING, SEARCH_AS_BEFORE, false},
        {"a fallen hero near returns", HERO_RETURNS, SEARCH_AS_BEFORE, false},
        {"a fallen soldier near read back alive", SOLDIER_READ_BACK_ALIVE, SEARCH_AS_BEFORE, false},
        {"the form read back with a soldier near", FORM_READ_BACK, SEARCH_AS_BEFORE, false},
        {"a soldier near given the form", SOLDIER_GIVEN_THE_FORM, SEARCH_AS_BEFORE, false},
        {"a soldier near given a fallen one's place in the list", SOLDIER_GIVEN_A_FALLEN_ONES_PLACE,
         SEARCH_AS_BEFORE, false},
        {"a soldier near put back in his form's list", SOLDIER_PUT_BACK_IN_THE_LIST, SEARCH_AS_BEFORE, false},
        {"searched from a nearer place", NO_SOLDIER_CHANGE, SEARCHED_FROM_A_NEARER_PLACE, false},
        {"the form turns on the searcher", NO_SOLDIER_CHANGE, FORM_TURNS_ON_US, false},
        {"a form attacking the searcher, the nearest so far farther", NO_SOLDIER_CHANGE, FARTHER_NEAREST_SO_FAR,
         true},
        {"a form attacking the searcher, a soldier placed near", SOLDIER_PLACED, SEARCH_AS_BEFORE, true},
    };
    const float flNotUs =
        std::sqrt(gpConstArray->GetFloat(UNIT_MAXIMALIS_TAVOLSAG_ELLENSEGKERESESNEL_HA_NEM_MINKET_TAMAD_NEGYZET));
    // The enemy soldiers stand in a row from 20 beyond the distance kept: all in reach.
    const float flReach = flNotUs + 50.0f;
    const VECTOR vFrom(170.0f, 100.0f, 0.0f);
    const VECTOR vNear(vFrom.x + 0.5f * flNotUs, vFrom.y, 0.0f);
    const float flFirstBeyond = vFrom.x + flNotUs + 20.0f;
    CForm* pOwn = MakeTroop(PlayerA(), 12, 100.0f, 100.0f);
    CUnit* pChooser = pOwn->GetUnit(11);
    pChooser->SetPosition(vFrom);
    auto search = [&](const VECTOR& vPlace, float flStart) {
        CUnitEnemy fast;
        CUnitEnemy plain;
        float flFast = flStart;
        float flPlain = flStart;
        const bool bFast = pChooser->SearchEnemyForms(fast, vPlace, flFast, flReach, false);
        const bool bPlain = PlainSearchOfEnemyForms(pChooser, plain, vPlace, flPlain, flReach, false);
        EXPECT_EQ(bFast, bPlain);
        EXPECT_EQ(fast.GetUnit(), plain.GetUnit());
        EXPECT_EQ(std::memcmp(&flFast, &flPlain, sizeof flFast), 0);
        return bFast;
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        SChangeScene scene;
        scene.pEnemy = MakeTroop(PlayerB(), 12, flFirstBeyond, 100.0f);
        CForm* pEnemy = scene.pEnemy;
        pOwn->RefreshDistances(pEnemy);
        // Of the searcher's side: his form's soldiers are never searched.
        scene.pDonor = MakeTroop(PlayerA(), 2, 250.0f, 100.0f);
        if (c.bAttacksUs)
            pEnemy->SetEnemy(new CFormEnemy(pOwn));
        PrepareChange(scene, c.eChange, flFirstBeyond, vNear);
        // A form that attacks the searcher is bounded by a nearest so far nearer than its soldiers.
        const float flStart = c.bAttacksUs ? flNotUs * flNotUs : flReach * flReach;
        // Twice: the first search makes the form's box, the second keeps it.
        for (int nSearch = 0; nSearch < 2; ++nSearch)
            EXPECT_FALSE(search(vFrom, flStart));
        ApplyChange(scene, c.eChange, vNear);
        if (c.eSearch == FORM_TURNS_ON_US)
            pEnemy->SetEnemy(new CFormEnemy(pOwn));
        const VECTOR vSearched =
            c.eSearch == SEARCHED_FROM_A_NEARER_PLACE ? VECTOR(flFirstBeyond - 0.5f * flNotUs, 100.0f, 0.0f) : vFrom;
        const float flThen = c.eSearch == FARTHER_NEAREST_SO_FAR ? flReach * flReach : flStart;
        EXPECT_TRUE(search(vSearched, flThen));
        // Fallen whole, the form leaves the next cases' searches.
        for (int i = 0; i < pEnemy->GetUnitCount(); ++i)
            pEnemy->GetUnit(i)->Kill();
    }
}

// Within a fight pass the searches keep what they read of a form from one walk to the next (its
// list of the living, its rows, the widest radius met), and anything more kept for a pass must
// follow what may change within one. Searched over and over within passes, a form must give what
// the plain walk gives after soldiers fell, a hero returned, a fallen soldier was read back
// alive, a soldier joined, the list was cut down, or a soldier was given another form (the
// searching one, whose soldiers step in its pass, among them) within the pass; with a radius
// below zero or a wide soldier far off (radii are set as soldiers are made or read, before a
// pass); and for the searching form's own list, whose soldiers step in its pass.
TEST_F(MeleeTest, TargetSearchWithinAFightPassFollowsWhatChangesInItAsThePlainWalk)
{
    enum EChange
    {
        CHANGE_NONE,
        CHANGE_FALL,
        CHANGE_RETURN,
        CHANGE_READ_BACK,
        CHANGE_ADDED,
        CHANGE_CUT,
        CHANGE_STRANGER,
        CHANGE_BELOW_ZERO,
        CHANGE_WIDE,
        CHANGE_OWN_LIST,
        CHANGE_JOINS_SEARCHERS,
    };
    struct SCase
    {
        const char* pszName;
        EChange eChange;
    };
    const SCase aCases[] = {
        {"still", CHANGE_NONE},
        {"falls", CHANGE_FALL},
        {"a hero's return", CHANGE_RETURN},
        {"a fallen soldier read back alive", CHANGE_READ_BACK},
        {"a soldier joins", CHANGE_ADDED},
        {"falls and the list cut down", CHANGE_CUT},
        {"a soldier given another form", CHANGE_STRANGER},
        {"a radius below zero", CHANGE_BELOW_ZERO},
        {"a wide soldier far off", CHANGE_WIDE},
        {"the searching form's own list", CHANGE_OWN_LIST},
        {"soldiers given the searching form step next to the search", CHANGE_JOINS_SEARCHERS},
    };
    const float afReach[] = {0.0f, 1.5f, 4.0f, 12.0f};
    std::mt19937 rng(59);
    auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    auto coord = [&rng](float c) { return c + static_cast<float>(static_cast<int>(rng() % 2001) - 1000) * 0.01f; };
    for (const SCase& c : aCases)
    {
        // A list led by a hero, whom a load or a return raises.
        CForm* pOwn = MakeTroop(PlayerA(), 20, 100.0f, 100.0f);
        CForm* pEnemy = MakeTroop(PlayerB(), 30, 110.0f, 100.0f);
        CForm* pStrangers = MakeTroop(PlayerB(), 2, 300.0f, 100.0f);
        CHero* pHero = new CHero(*GetUnitTypeProperties(FOOT_TYPE));
        pEnemy->m_Units.InsertAt(0, pHero);
        for (int i = 0; i < pEnemy->GetUnitCount(); ++i)
            pEnemy->GetUnit(i)->SetForm(pEnemy, i);
        pEnemy->SetHasHero(true);
        pEnemy->m_bOwnsHero = true;
        ++pEnemy->m_nLivingUnits;
        CUnit* pChooser = pOwn->GetUnit(19);
        CForm* pSearched = c.eChange == CHANGE_OWN_LIST ? pOwn : pEnemy;
        const CFormEnemy record(pSearched);
        const bool bFrontRow =
            pOwn->GetLivingUnitCount() >
            gpConstArray->GetInt(UNIT_MINEL_KISEBB_SORBOL_VALASZT_HA_ENNEL_TOBB_ELO_EGYSEG_VAN_A_CSAPATBAN);
        const bool bSelfFar =
            pOwn->m_fFightRadius <
            gpConstArray->GetFloat(FORM_HA_ENNEL_NAGYOBB_AZ_ELTAVOLODAS_ERTEKE_AKKOR_NINCS_HARCBAN_MOZGAS);
        int nFound = 0;
        for (int round = 0; round < 16; ++round)
        {
            // Between passes every soldier moves; a few stand wider than the rest.
            for (CForm* pForm : {pOwn, pEnemy})
                for (int i = 0; i < pForm->GetUnitCount(); ++i)
                {
                    CUnit* pUnit = pForm->GetUnit(i);
                    pUnit->SetPosition(VECTOR(coord(106.0f), coord(100.0f), 0.0f));
                    pUnit->m_Properties.m_fRadius = pick(8) == 0 ? 1.5f : 0.5f;
                    pUnit->SetSlotIndex(pick(48));
                    pUnit->GetAttackers().RemoveAll();
                    for (int n = pick(4) == 0 ? 10 : 0; n > 0; --n)
                        pUnit->GetAttackers().Add(pOwn->GetUnit(n));
                }
            CUnit* pOdd = pEnemy->GetUnit(pick(pEnemy->GetUnitCount()));
            if (c.eChange == CHANGE_BELOW_ZERO)
                pOdd->m_Properties.m_fRadius = -3.0f;
            if (c.eChange == CHANGE_WIDE)
            {
                pOdd->m_Properties.m_fRadius = 9.0f;
                pOdd->SetPosition(VECTOR(coord(106.0f) + 18.0f, coord(100.0f), 0.0f));
            }
            // The hero falls before the pass, to return within it.
            if (pHero->GetForm() == pEnemy && pHero->IsAlive() == (c.eChange == CHANGE_RETURN))
            {
                if (pHero->IsAlive())
                    pHero->Kill();
                else
                    pHero->Revive();
            }
            // Saved alive and fallen before the pass, to be read back within it.
            CUnit* pSaved = pEnemy->GetUnit(1 + pick(pEnemy->GetUnitCount() - 1));
            std::vector<BYTE> aSaved;
            if (c.eChange == CHANGE_READ_BACK && pSaved->IsAlive())
            {
                CSLMemBuffer out(true, true);
                pSaved->Serialize(out);
                out.Flush();
                aSaved.assign(out.GetData(), out.GetData() + out.GetLength());
                pSaved->Kill();
            }
            CUnit::BeginFightPass();
            for (int search = 0; search < 24; ++search)
            {
                SCOPED_TRACE(testing::Message() << c.pszName << ", round " << round << ", search " << search);
                CUnit* pSome = pEnemy->GetUnit(pick(pEnemy->GetUnitCount()));
                if (search % 6 == 3)
                    switch (c.eChange)
                    {
                    case CHANGE_FALL:
                        pSome->Kill();
                        break;
                    case CHANGE_RETURN:
                        if (pHero->IsAlive())
                            pHero->Kill();
                        else
                            pHero->Revive();
                        break;
                    case CHANGE_READ_BACK:
                        if (!aSaved.empty() && pSaved->IsAlive())
                            pSaved->Kill();
                        else if (!aSaved.empty() && pSaved->GetForm() == pEnemy)
                        {
                            CSLMemBuffer in(false, true);
                            in.SetData(aSaved.data(), static_cast<ULONG>(aSaved.size()));
                            pSaved->Serialize(in);
                        }
                        break;
                    case CHANGE_ADDED:
                        // A stranger joins at the list's end, where the search stands.
                        if (pStrangers->GetUnitCount() > 0)
                        {
                            CUnit* pJoining = pStrangers->GetUnit(0);
                            pStrangers->m_Units.RemoveAt(0);
                            pEnemy->m_Units.Add(pJoining);
                            pJoining->SetForm(pEnemy, pEnemy->GetUnitCount() - 1);
                            ++pEnemy->m_nLivingUnits;
                            pJoining->SetPosition(VECTOR(coord(106.0f), coord(100.0f), 0.0f));
                        }
                        break;
                    case CHANGE_CUT:
                        pSome->SetDeadFlag();
                        pEnemy->GetCentre();
                        break;
                    case CHANGE_STRANGER:
                        // Every other one is of the searching form, and steps with it.
                        if (pSome != pHero)
                            pSome->SetForm(search % 12 == 3 ? pStrangers : pOwn, 0);
                        break;
                    default:
                        break;
                    }
                // The searching form's soldiers step within its pass.
                if (c.eChange == CHANGE_OWN_LIST)
                    pOwn->GetUnit(pick(19))->SetPosition(VECTOR(coord(106.0f), coord(100.0f), 0.0f));
                for (int i = 0; c.eChange == CHANGE_STRANGER && i < pEnemy->GetUnitCount(); ++i)
                    if (pEnemy->GetUnit(i)->GetForm() == pOwn)
                        pEnemy->GetUnit(i)->SetPosition(VECTOR(coord(106.0f), coord(100.0f), 0.0f));
                const VECTOR vFrom(coord(106.0f), coord(100.0f), 0.0f);
                pChooser->SetPosition(VECTOR(vFrom.x - 1.0f, vFrom.y, 0.0f));
                // Left in the walked list, they stand where no earlier search of the pass saw them.
                if (c.eChange == CHANGE_JOINS_SEARCHERS && search % 4 == 2 && pSome != pHero)
                    pSome->SetForm(pOwn, 0);
                for (int i = 0; c.eChange == CHANGE_JOINS_SEARCHERS && i < pEnemy->GetUnitCount(); ++i)
                    if (pEnemy->GetUnit(i)->GetForm() == pOwn)
                        pEnemy->GetUnit(i)->SetPosition(VECTOR(vFrom.x + 0.25f * static_cast<float>(i % 3), vFrom.y, 0.0f));
                const float flReach = afReach[static_cast<size_t>(pick(4))];
                const bool bFromSelf = pick(2) == 1;
                nFound += SameChoiceAsThePlainWalk(pChooser, record, vFrom, flReach * flReach, flReach, bFromSelf,
                                                   bFromSelf && bSelfFar, bFrontRow);
            }
            CUnit::EndFightPass();
        }
        EXPECT_GT(nFound, 60) << c.pszName;
    }
}

TEST_F(MeleeTest, KillingBlowGivesExperienceAndFlingsOnlyWhenHardEnough)
{
    const struct
    {
        int nAttack;
        bool bOnFoot;
        bool bFlung;
    } cases[] = {{500, true, false}, {501, true, true}, {501, false, false}};
    for (const auto& c : cases)
    {
        CForm* pOwn = MakeTroop(PlayerA(), 1, 100.0f, 100.0f);
        CForm* pEnemy = MakeTroop(PlayerB(), 2, 110.0f, 100.0f);
        CUnit* pA = pOwn->GetUnit(0);
        CUnit* pV = pEnemy->GetUnit(0);
        pA->SetPosition(VECTOR(100.0f, 100.0f, 0.0f));
        pV->SetPosition(VECTOR(110.0f, 100.0f, 0.0f));
        Arm(pA, c.nAttack, 1, 0, 0, 1.0f, 30, 0);
        Arm(pV, 0, 0, 0, 0, 1.0f, 30, 0);
        pA->m_Properties.m_nFightKind = c.bOnFoot ? 1 : 0;
        pV->m_Properties.m_nHitPoints = 10;
        pV->m_Properties.m_nExperienceValue = 40;
        pV->m_Properties.m_nRank = 2; // kill value 40 x 110 / 100 = 44
        const int nXP = pA->GetXP();
        CUnitEnemy record = EnemyOf(pV);
        pA->MeleeHit(&record);
        EXPECT_FALSE(pV->IsAlive());
        EXPECT_EQ(pA->GetXP() - nXP, 44);
        EXPECT_EQ(pOwn->m_nLossCounter, c.nAttack);
        const VECTOR& vImpulse = static_cast<CRenderUnitMachine*>(pV->GetRenderUnit())->GetLastImpulse();
        EXPECT_EQ(vImpulse.x != 0.0f, c.bFlung) << c.nAttack;
        if (c.bFlung)
        {
            EXPECT_FLOAT_EQ(vImpulse.x, 6000.0f);
        }
    }
}

TEST_F(MeleeTest, TrampleInjuryByTheTrampledFormsFormation)
{
    CForm* pRiders = MakeTroop(PlayerA(), 1);
    CForm* pFoot = MakeTroop(PlayerB(), 1, 100.0f, 100.0f, 13);
    CUnit* pRider = pRiders->GetUnit(0);
    CUnit* pVictim = pFoot->GetUnit(0);
    const struct
    {
        int nFormation;
        int nLow;
        int nHigh;
    } cases[] = {{0, 0, 0}, {3, 300, 599}, {6, 100, 199}, {12, 10, 19}};
    for (const auto& c : cases)
    {
        pFoot->SetFormationType(c.nFormation);
        for (int i = 0; i < 20; ++i)
        {
            const int nInjury = pRider->GetTrampleInjury(pVictim);
            EXPECT_GE(nInjury, c.nLow) << c.nFormation;
            EXPECT_LE(nInjury, c.nHigh) << c.nFormation;
        }
    }
    EXPECT_EQ(pRider->GetTrampleInjury(nullptr), 0);
}
} // namespace
