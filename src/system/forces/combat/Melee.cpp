// Melee blows: the damage of one blow, the blow and its consequences (retaliation, experience,
// flinging the killed), the extra targets of a cleaving blow, the timed strike through the
// attack animation, and the injury a trampling rider takes.

#include "system/core/Core.h"
#include "system/forces/combat/EnemyObject.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"
#include "system/forces/forms/FormEnemy.h"
#include "system/forces/units/ModifierChains.h"
#include "system/forces/units/RenderUnit.h"
#include "system/forces/units/Unit.h"
#include "system/forces/units/UnitDamageEventInfo.h"
#include "system/forces/units/UnitEnemy.h"
#include "system/forces/units/WeaponFields.h"
#include "system/battlenet/Halo.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/math/Numbers.h"
#include "system/foundation/math/Transcendental.h"
#include "system/foundation/time/RandomGenerator.h"
#include "system/gamedata/FormationLayout.h"
#include "system/spells/MagicEvents.h"
#include "system/spells/victory/VictoryLocationEvents.h"

#include <cmath>
#include <map>

namespace
{
// Looked up in the attacking form's abilities by CalculateMeleeDamage; finding it there adds a
// flat bonus to the blow.
constexpr int INCITEMENT_SPELL = 13;
// Handed to ApplyImpulse with a direction of length 1, so the push doesn't grow with the distance
// between the two units.
constexpr float FLING_STRENGTH = 6000.0f;

// Event 0 on a map object: its own store, then the core's and the battle net's.
void RaiseObjectDamageEvent(CEnemyObject* pObject, CUnit* pAttacker, SWeaponDesc* pWeapon, int* pDamage)
{
    // All the stores get the same pDamage, so a later handler sees what an earlier one left there,
    // and the order of the calls can change the result.
    pObject->DispatchMagicEvent(pAttacker, nullptr, MAGIC_EVENT_DAMAGE_TAKEN, 0, 0, pWeapon, pDamage);
    // The battle net is reached through the core, so without a core the object's own store is the
    // only one asked.
    if (!gpCore)
        return;
    gpCore->DispatchMagicEvent(pAttacker, nullptr, MAGIC_EVENT_DAMAGE_TAKEN, 0, 0, pWeapon, pDamage);
    if (C_Halo* pNet = gpCore->GetBattleNet())
        pNet->DispatchMagicEvent(pAttacker, nullptr, MAGIC_EVENT_DAMAGE_TAKEN, 0, 0, pWeapon, pDamage);
}

// Trample injury (base, range) by the trampled unit's group and its form's formation type.
struct STrampleInjury
{
    int nBase;
    // Upper argument of the random draw that GetTrampleInjury adds to nBase; T3 means 300 plus a
    // draw over 300.
    int nRange;
};
constexpr STrampleInjury T0 = {0, 0};
constexpr STrampleInjury T1 = {100, 100};
constexpr STrampleInjury T3 = {300, 300};
constexpr STrampleInjury TS = {10, 10};
// The row comes from TrampleGroup and the column is the formation type, so a new formation type
// needs a column in every row.
constexpr STrampleInjury kTrampleInjury[4][FORMATION_TYPE_COUNT] = {
    {T0, T0, T0, T3, T0, T0, T1, T3, T1, T1, T1, T0, TS}, // types 0-60 but 4, 21, 37, 42
    {T1, T1, T3, T3, T1, T0, T1, T3, T1, T1, T1, T1, TS}, // types 4, 21, 37, 42
    {T0, T0, T0, T0, T0, T0, T0, T0, T0, T0, T0, T0, TS}, // types 61-79
    {T0, T0, T0, T0, T0, T0, T0, T0, T0, T0, T0, T0, T0}, // types 80-120
};

int TrampleGroup(EGYSEGTIPUS eType)
{
    // Tested before the ranges, since all four lie below 60 and would otherwise fall into row 0:
    // 37 gives 1, while 38 gives 0.
    if (eType == 4 || eType == 21 || eType == 37 || eType == 42)
        return 1;
    if (eType <= 60)
        return 0;
    return eType <= 79 ? 2 : 3;
}
} // namespace

// The damage of one blow

int CForm::CalculateMeleeDamage(CUnit* pAttacker, const CUnitEnemy* pRecord)
{
    SWeaponDesc* pWeapon = pAttacker ? pAttacker->GetCurrentWeapon() : nullptr;
    // Returns before any event is raised, so a unit without a weapon triggers no handlers here.
    if (!pWeapon || !pRecord)
        return 0;
    CForm* pAttackerForm = pAttacker->GetForm();
    // Null when the record stands for a map object; the steps below that need a unit test for it.
    CUnit* pTarget = pRecord->GetUnit();

    int d = WeaponAttack(*pWeapon);
    d = ApplyGroundModifier(GROUND_ATTACK, d, pAttacker->GetCell(), pAttacker, pAttackerForm);
    d = ApplyWeatherModifiers(WEATHER_ATTACK, d, pAttacker, pAttackerForm);
    if (m_Abilities.Find(INCITEMENT_SPELL) != m_Abilities.end())
        d += gpConstArray->GetInt(FORM_HERGELODES_ABILITY_DAMAGE_PLUS);
    // The multiplier works on the attack before defence comes off: attack 40, multiplier 1.5 and
    // defence 20 give 60 - 20 = 40, not (40 - 20) * 1.5 = 30.
    d = TruncateToInt(static_cast<float>(d) *
                        GetDamageKindMultiplier(WeaponDamageKinds(*pWeapon), pRecord->GetArmourClass()));

    // A local copy, so that handlers can change the defence for this blow without touching the
    // record.
    int e = pRecord->GetDefence();
    if (pTarget)
        pAttacker->RaiseMagicEvent(pAttacker, pTarget, MAGIC_EVENT_TARGET_ARMOUR, 0, 0, &e, nullptr);
    d -= e;

    // d may be below 0 here when defence exceeds the attack; handlers see that raw value, and the
    // clamp comes after them.
    if (pTarget)
        pTarget->RaiseMagicEvent(pAttacker, pTarget, MAGIC_EVENT_DAMAGE_TAKEN, 0, 0, pWeapon, &d);
    else if (CEnemyObject* pObject = pRecord->GetObject())
        RaiseObjectDamageEvent(pObject, pAttacker, pWeapon, &d);
    d = std::max(d, 0);

    // Starts neutral at 1; handlers may change the factor, the damage itself, or both.
    float m = 1.0f;
    pAttacker->RaiseMagicEvent(pAttacker, pTarget, MAGIC_EVENT_MELEE_DAMAGE, 0, 0, &m, &d);
    d = TruncateToInt(static_cast<float>(d) * m);

    d = ApplyRankBonus(d, static_cast<int>(pAttacker->m_Properties.m_nRank));

    // A fraction to add, not a factor: 50 percent with a formation bonus of 1 gives 0.5, so 45
    // damage gains 22 after truncation and becomes 67. Without a formation it starts at 0, yet
    // handlers may still raise it.
    float b = 0.0f;
    if (m_pFormation)
        b = static_cast<float>(m_pFormation->m_nMeleeAttackPercent) * 0.01f * m_fFormationBonus;
    pAttacker->RaiseMagicEvent(pAttacker, nullptr, MAGIC_EVENT_FORMATION_DAMAGE, 0, 0, &b, &d);
    d += TruncateToInt(static_cast<float>(d) * b);

    RaiseLocationEventForUnit(pAttacker, LOCATION_EVENT_MELEE_DAMAGE, 0, 0, &d, nullptr);

    const int p = GetHidingBonusPercent();
    d += TruncateToInt(static_cast<float>(p) * static_cast<float>(d) * 0.01f);

    // Resistance comes last, so it acts on the damage with every bonus already in it.
    return ApplyResistance(d, pRecord->GetResistance(), pAttacker, pTarget);
}

bool CForm::IsAttackingOrArmyAttacking() const
{
    return (m_pEnemy && !m_pEnemy->IsDestroyed()) || (m_pArmy && m_pArmy->IsAttackOrder());
}

// The blow

void CUnit::MeleeHit(CUnitEnemy* pRecord)
{
    if (!pRecord || !m_pForm)
        return;
    int nDamage = m_pForm->CalculateMeleeDamage(this, pRecord);
    CUnit* pVictim = pRecord->GetUnit();
    if (pVictim)
    {
        // The victim's handlers may change both values. Reflected damage of 1 or more strikes this
        // unit before the victim is hurt.
        int nReflected = 0;
        pVictim->RaiseMagicEvent(this, pVictim, MAGIC_EVENT_MELEE_HIT_TAKEN, 0, 0, &nDamage, &nReflected);
        if (nReflected >= 1)
            Sebez(nReflected, SEBZES_MELEE, nullptr, false);
        // Raised after the victim's event, so these handlers start from the damage it left.
        RaiseMagicEvent(this, nullptr, MAGIC_EVENT_MELEE_HIT_DEALT, 0, 0, &nDamage, nullptr);
    }
    pRecord->Damage(nDamage, SEBZES_MELEE, this);
    // Counts the strength of the blow, even where the victim had fewer points left.
    m_pForm->m_nLossCounter += nDamage;
    // Experience and flinging are for a killed unit; a map object has no unit and ends here.
    if (!pVictim || pVictim->IsAlive())
        return;

    AddXP(pVictim->GetKillValue());
    if (IsOnFoot() && nDamage > gpConstArray->GetInt(UNIT_ELREPITESHEZ_SZUKSEGES_UTES_EREJE))
        if (IRenderUnit* pRender = pVictim->GetRenderUnit())
        {
            VECTOR vDirection = pVictim->GetPosition() - GetPosition();
            // Two units on the same spot give a zero vector, which has no direction to normalise.
            if (vDirection.Length() > 0.0f)
            {
                vDirection.Normalize();
                pRender->ApplyImpulse(vDirection, FLING_STRENGTH);
            }
        }
}

// Strikes pRecord first, then looks for extra targets around the unit in m_pEnemy, which is read
// only after that first blow.
void CUnit::Attack(CUnitEnemy* pRecord)
{
    if (!pRecord)
        return;
    MeleeHit(pRecord);
    if (!m_pEnemy || m_pEnemy->GetKind() != CUnitEnemy::KIND_UNIT)
        return;
    // The count includes the first victim: 3 means two extra blows, and below 2 there is no
    // cleave.
    int nTargets = 1;
    RaiseMagicEvent(this, nullptr, MAGIC_EVENT_TARGETS_PER_BLOW, 0, 0, &nTargets, nullptr);
    CUnit* pVictim = m_pEnemy->GetUnit();
    if (nTargets < 2 || !pVictim || !pVictim->GetForm())
        return;

    // The other living units of the victim's form within the cleave range, nearest first; the
    // list keeps the form's order so that equal distances always pick the same unit.
    const float flRange = static_cast<float>(gpConstArray->GetInt(ABILITY_CLEAVE_ATTACK_RANGE));
    struct SNear
    {
        CUnit* pUnit;
        float flDistance;
    };
    AArray<SNear> aNear;
    const CForm* pVictimForm = pVictim->GetForm();
    for (int i = 0; i < pVictimForm->GetUnitCount(); ++i)
    {
        CUnit* pOther = pVictimForm->GetUnit(i);
        // The victim has already had his blow, and the dead take none.
        if (!pOther || pOther == pVictim || !pOther->IsAlive())
            continue;
        const float flDistance = (pOther->GetPosition() - pVictim->GetPosition()).Length();
        if (flDistance <= flRange)
            aNear.Add({pOther, flDistance});
    }
    for (int n = 1; n < nTargets; ++n)
    {
        int nBest = -1;
        // Also a ceiling: a unit at this distance or beyond is never picked.
        float flBest = 100000.0f;
        for (int i = 0; i < aNear.GetCount(); ++i)
            if (aNear[i].flDistance < flBest)
            {
                flBest = aNear[i].flDistance;
                nBest = i;
            }
        // Fewer neighbours than blows: the rest are dropped.
        if (nBest < 0)
            return;
        CUnitEnemy extra;
        extra.Set(CUnitEnemy::KIND_UNIT, aNear[nBest].pUnit);
        MeleeHit(&extra);
        // Taken off the list so that no unit is struck twice by one cleave.
        aNear.RemoveAt(nBest);
    }
}

void CUnit::OnAttackAnimationHit(IRenderUnit* pRenderUnit, void* pContext)
{
    // Goes back through CEventInfoBase because MeleeStep passed the pointer as that base; a direct
    // cast from void* could give a wrong address.
    auto* pInfo = static_cast<CUnitDamageEventInfo*>(static_cast<CEventInfoBase*>(pContext));
    // The enemy may have died between the start of the animation and its hit moment, and then the
    // blow is lost.
    if (!pInfo || !pInfo->GetAttacker() || !pInfo->GetEnemy() || pInfo->GetEnemy()->IsDead())
        return;
    pInfo->GetAttacker()->Attack(pInfo->GetEnemy());
}

// Called by FightStep while the enemy is in reach; it starts the animation, and the damage follows
// in OnAttackAnimationHit.
void CUnit::MeleeStep(float flDt)
{
    if (!m_pEnemy || m_pEnemy->IsDead())
    {
        DeleteEnemy();
        return;
    }
    m_flAttackTimer += flDt;
    // Strictly greater: with an interval of 2.0 and steps of 0.5, the strike starts at 2.5.
    if (!(m_flAttackTimer > GetAttackInterval()))
        return;
    m_fInMelee = true;

    const VECTOR vTarget = m_pEnemy->GetPlacement().m_vPosition;
    float flAngle = SimMath::atan2(vTarget.y - m_Pos.m_vPosition.y, vTarget.x - m_Pos.m_vPosition.x);
    // atan2 gives -pi to pi, so negative angles are moved into 0 to TWO_PI before the quarter turn
    // is added. A target at -pi/4 becomes 7pi/4, then 9pi/4, and wraps to pi/4.
    if (flAngle < 0.0f)
        flAngle += TWO_PI;
    flAngle += HALF_PI;
    if (flAngle >= TWO_PI)
        flAngle -= TWO_PI;
    if (m_pRenderUnit)
    {
        m_pRenderUnit->SetDirection(VECTOR(0.0f, 0.0f, flAngle));
        // The blow lands at the animation's hit moment, on game time; the render unit owns the
        // record from here on.
        auto* pInfo = new CUnitDamageEventInfo(this, m_pEnemy);
        m_pRenderUnit->PlayAnimationWithCallback(ANIM_ATTACK, &CUnit::OnAttackAnimationHit,
                                                 static_cast<CEventInfoBase*>(pInfo), true, false, 0);
    }
    if (m_pEnemy && m_pEnemy->IsDead())
        DeleteEnemy();
    // Reset to 0 rather than reduced by the interval, so time beyond it isn't carried over. It is
    // reset even without a render unit, when no blow is started.
    m_flAttackTimer = 0.0f;
}

int CUnit::GetTrampleInjury(const CUnit* pTrampled) const
{
    if (!pTrampled || !pTrampled->GetForm())
        return 0;
    const int nFormation = pTrampled->GetForm()->GetFormationType();
    // Keeps both table indices within bounds; anything outside causes no injury.
    if (nFormation < 0 || nFormation >= FORMATION_TYPE_COUNT || pTrampled->m_Properties.m_eType >= UNIT_TYPE_COUNT)
        return 0;
    const STrampleInjury& row = kTrampleInjury[TrampleGroup(pTrampled->m_Properties.m_eType)][nFormation];
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    // Uses the simulation's random stream, so adding, removing or reordering draws here shifts the
    // results of later ones.
    int nInjury = row.nBase + random.RandInt(RANDOM_SIMULATION, row.nRange, __FILE__, __LINE__);
    // The empty test must come first, as front() on an empty stack is undefined.
    if (m_pForm && !m_pForm->m_CmdStack.empty() && m_pForm->m_CmdStack.front().cmdType == CT_FORMMOVE)
    {
        const int nExtra = random.RandInt(
            RANDOM_SIMULATION, gpConstArray->GetInt(UNIT_ELTAPOSASKOR_PLUSZ_SERULES_ELLENSEGEN_ATMOVEOLASKOR_SZAZALEK),
            __FILE__, __LINE__);
        // nExtra is a percentage of the injury so far: 400 with a draw of 25 becomes 500.
        nInjury += TruncateToInt(static_cast<float>(nExtra) * static_cast<float>(nInjury) * 0.01f);
    }
    return nInjury;
}
