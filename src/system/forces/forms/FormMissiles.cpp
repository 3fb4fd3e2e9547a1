// A form's fight at range: the reload test, the damage of one missile hit, the missile range,
// direct fire, the arrow volley, catapult fire and the shot and hit sounds. Every shot is
// decided here, with its damage, and handed to the arrow flights or the stone shots, which
// apply it on arrival inside the game step.

#include "system/battlenet/Halo.h"
#include "system/core/Core.h"
#include "system/forces/combat/Arrow.h"
#include "system/forces/combat/EnemyObject.h"
#include "system/forces/combat/StoneShotManager.h"
#include "system/forces/forms/Form.h"
#include "system/forces/forms/FormEnemy.h"
#include "system/forces/forms/FormInRange.h"
#include "system/forces/forms/FormShared.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/ModifierChains.h"
#include "system/forces/units/Unit.h"
#include "system/forces/units/WeaponFields.h"
#include "system/foundation/Logger.h"
#include "system/foundation/ShellServices.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/math/Geometry.h"
#include "system/foundation/math/Numbers.h"
#include "system/foundation/math/Transcendental.h"
#include "system/foundation/sound/QBSoundManager.h"
#include "system/foundation/time/RandomGenerator.h"
#include "system/gamedata/FormationLayout.h"
#include "system/spells/MagicEvents.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <vector>

namespace
{
// How far the form shoots: its shooting distance, cut to what the enemy given lets it see, and
// no farther than its representative's missile weapon reaches in this weather (the ranged
// weapon, else the one of the second kind). 0 without a representative or such a weapon. The
// shooting distance it worked from goes to pShooting when given and read.
float MissileRange(CForm& form, const CFormEnemy* pSeenEnemy, std::optional<int>* pShooting = nullptr)
{
    CUnit* pRep = form.GetRepresentativeUnit();
    if (!pRep)
        return 0.0f;
    // The search for a weapon of the second kind runs only when no ranged weapon is found, so a
    // ranged weapon wins when a unit carries both.
    int nSlot = CForm::GetRangedWeaponIndex(pRep, true);
    if (nSlot < 0)
        nSlot = CForm::GetKind2WeaponIndex(pRep);
    const SWeaponDesc* pWeapon = pRep->GetWeapon(nSlot);
    if (!pWeapon)
        return 0.0f;
    // This is read after the weapon test on purpose: when the form has no missile weapon,
    // pShooting is left as it was and the caller can tell that no distance was worked out.
    const int nShooting = form.GetShootingDistance();
    if (pShooting)
        *pShooting = nShooting;
    // The enemy's sight percentage scales the shooting distance but not the weapon's reach. With a
    // distance of 1000, a sight of 60 percent and a reach of 800 the result is 600; without an
    // enemy given it is 800.
    float a = static_cast<float>(nShooting);
    const float b = static_cast<float>(ApplyWeatherModifiers(WEATHER_MISSILE_RANGE, WeaponRange(*pWeapon), pRep, &form));
    if (pSeenEnemy)
        a = a * static_cast<float>(pSeenEnemy->GetSightPercent(&form)) * 0.01f;
    return std::min(a, b);
}

// DrawSign and both arrow methods roll through here, on the simulation stream. What a stream
// yields next depends on the draws before it, so adding, dropping or reordering a call changes
// every later shot.
int Draw(int n)
{
    return CRandomGenerator::GetInstance().RandInt(RANDOM_SIMULATION, n, __FILE__, __LINE__);
}

// -1 or +1, drawn.
float DrawSign()
{
    return Draw(2) == 1 ? 1.0f : -1.0f;
}

// The weapon the hit is measured against: the target's current one.
int TargetArmourClass(const CUnit* pTarget)
{
    // Without a target or a weapon in hand the answer is class 0, the same value that
    // GetVolleyAreaDamage raises by half.
    const SWeaponDesc* pWeapon = pTarget ? pTarget->GetCurrentWeapon() : nullptr;
    return pWeapon ? WeaponArmourClass(*pWeapon) : 0;
}

} // namespace

// Gives the misses as a share of the summed target weights, falling in a straight line from fMost
// at the lower accuracy limit to fLeast at the upper. With limits 20 and 80 and shares 0.9 and
// 0.1, an accuracy of 50 gives 0.9 - 0.8 * 30 / 60 = 0.5.
float CForm::GetLinearMissShare(int nAccuracy)
{
    const CConstArray& c = *gpConstArray;
    const int nLow = c.GetInt(FORM_LINEARISLOVESZET_MINIMALIS_SHOOT);
    const int nHigh = c.GetInt(FORM_LINEARISLOVESZET_MAXIMALIS_SHOOT);
    const float fMost = c.GetFloat(FORM_LINEARISLOVESZET_MAXIMALIS_MELLETALALAT_ESELY);
    const float fLeast = c.GetFloat(FORM_LINEARISLOVESZET_MINIMALIS_MELLETALALAT_ESELY);
    if (nAccuracy < nLow)
        return fMost;
    // Limits that are equal or reversed end here, which keeps the division below from running with
    // a zero or negative span.
    if (nAccuracy > nHigh || nHigh <= nLow)
        return fLeast;
    return fMost - (fMost - fLeast) * static_cast<float>(nAccuracy - nLow) / static_cast<float>(nHigh - nLow);
}

// Works out the damage of an arrow that lands in the target area without striking a unit. The base
// constant grows with how stretched the area is, then with armour class and category. An area of
// 40 by 10 has a ratio of 4, so against class 0 the result is 4 * 1.5 = 6 times the base, and 12
// times for category 1 or 2.
float CForm::GetVolleyAreaDamage(float fWidth, float fDepth, int nArmourClass, UINT nCategory)
{
    const float fSmaller = std::min(fWidth, fDepth);
    // The ratio lies between 1 and 5. A side of zero length takes the upper limit directly, since
    // dividing by it has no usable result.
    const float fRatio = fSmaller == 0.0f ? 5.0f : std::min(std::max(fWidth, fDepth) / fSmaller, 5.0f);
    float fDamage = gpConstArray->GetFloat(FORM_IJASZ_SEBZES_HA_CELTERULETRE_TALAL_DE_NEM_EGYSEGRE) * fRatio;
    if (nArmourClass == 0)
        fDamage *= 1.5f;
    else if (nArmourClass == 2)
        fDamage *= 0.5f;
    // Arrows falling among horses do double harm; category 128 takes none.
    if (nCategory == 1 || nCategory == 2)
        fDamage *= 2.0f;
    else if (nCategory == 128)
        fDamage = 0.0f;
    return fDamage;
}

bool CForm::IsReloaded(float, CUnit* pUnit)
{
    const SWeaponDesc* pWeapon = pUnit ? pUnit->GetCurrentWeapon() : nullptr;
    if (!pWeapon)
        return false;
    // The weapon gives its interval in seconds while the reload clock is compared in milliseconds,
    // hence the factor of 1000.
    int nMs = TruncateToInt(WeaponAttackInterval(*pWeapon) * 1000.0f);
    nMs = ApplyGroundModifier(GROUND_ATTACK_INTERVAL, nMs, pUnit->GetCell(), pUnit, this);
    nMs = ApplyWeatherModifiers(WEATHER_ATTACK_INTERVAL, nMs, pUnit, this);
    const CConstArray& c = *gpConstArray;
    // The step is a divisor on the next line, so a constant of zero is lifted to 1.
    const int nStep = std::max(1, c.GetInt(UNIT_FARADTSAG_ATTACKRATE_NOVELES_ENNYI_SZAZALEKONKENT));
    // Tiredness counts in whole steps of lost vigour. At 65 percent vigour, with a step of 10 and
    // 5 percent for each, 35 / 10 gives 3 steps and 15 percent, so an interval of 4000 ms becomes
    // 4600. A form without a vigour ceiling reports 0 percent and so reloads as if fully tired.
    const int nTired = c.GetInt(UNIT_FARADTSAG_ATTACKRATE_NOVELES_ENNYIVEL) * ((100 - GetVigourPercent()) / nStep);
    float fReload = static_cast<float>(nMs) * (static_cast<float>(nTired + 100) * 0.01f);
    // The event gets the address of the interval, so a handler can change it before the
    // comparison. The other events in these methods hand over their local values the same way.
    RaiseMagicEvent(this, nullptr, MAGIC_EVENT_RELOAD_INTERVAL, 0, 0, &fReload, nullptr);
    return m_fReloadClock >= fReload;
}

// Takes the weapon's attack through a chain of steps whose order matters: kind multiplier,
// defence, the shooter's ground and weather, the magic of both sides, and the target's resistance
// last. A missing shooter, target or weapon gives 0. Both arrow methods call it at launch, so the
// damage reflects where the units stand then.
int CForm::CalculateMissileDamage(CUnit* pShooter, CUnit* pTarget, const SWeaponDesc* pWeapon)
{
    if (!pShooter || !pTarget || !pWeapon)
        return 0;
    const float fMultiplier = GetDamageKindMultiplier(WeaponDamageKinds(*pWeapon), TargetArmourClass(pTarget));

    CForm* pTargetForm = pTarget->GetForm();
    int nDefence = pTarget->GetShootingArmour();
    if (pTargetForm && pTargetForm->GetFormationRecord())
    {
        // The bonus is cut to a whole number before it joins the armour: a factor of 0.5 on a
        // record bonus of 15 adds 7, not 7.5.
        int nBonus = TruncateToInt(pTargetForm->GetFormationBonusFactor(pTarget) *
                                     static_cast<float>(pTargetForm->GetFormationRecord()->m_nDefenceBonus));
        pShooter->RaiseMagicEvent(pShooter, pTarget, MAGIC_EVENT_FORMATION_SHOOTING_ARMOUR, 0, 0, &nBonus, nullptr);
        nDefence += nBonus;
    }
    // The defender's ground and weather act on armour and formation bonus together, so the bonus
    // has to be added before this.
    nDefence = ApplyGroundModifier(GROUND_SHOOTING_ARMOUR, nDefence, pTarget->GetCell(), pTarget, pTargetForm);
    nDefence = ApplyWeatherModifiers(WEATHER_SHOOTING_ARMOUR, nDefence, pTarget, pTargetForm);
    pShooter->RaiseMagicEvent(pShooter, pTarget, MAGIC_EVENT_TARGET_SHOOTING_ARMOUR, 0, 0, &nDefence, nullptr);

    // The multiplier applies to the attack alone and the defence comes off afterwards: attack 30
    // at 1.5 against defence 20 leaves 25. Stopping at zero keeps strong armour from passing a
    // negative damage to the modifiers below.
    int nDamage = std::max(0, TruncateToInt(static_cast<float>(WeaponAttack(*pWeapon)) * fMultiplier) - nDefence);
    nDamage = ApplyGroundModifier(GROUND_ATTACK, nDamage, pShooter->GetCell(), pShooter, this);
    nDamage = ApplyWeatherModifiers(WEATHER_ATTACK, nDamage, pShooter, this);
    float fFactor = 1.0f;
    // This event can act in two ways at once, by changing the damage itself through nDamage or by
    // setting a factor, which is multiplied in afterwards.
    RaiseMagicEvent(this, pTarget, MAGIC_EVENT_MISSILE_DAMAGE, 0, 0, &fFactor, &nDamage);
    nDamage = TruncateToInt(static_cast<float>(nDamage) * fFactor);
    // The target's event follows the shooter's, so it works on damage that already includes
    // fFactor.
    pTarget->RaiseMagicEvent(pTarget, const_cast<SWeaponDesc*>(pWeapon), MAGIC_EVENT_DAMAGE_TAKEN, 0, 0, nullptr,
                             &nDamage);
    return ApplyResistance(nDamage, pTarget->GetResistance(), pShooter, pTarget);
}

float CForm::GetMaxMissileRange()
{
    return MissileRange(*this, nullptr);
}

float CForm::GetMissileRange()
{
    // With no enemy set this gives the same result as GetMaxMissileRange, because the sight cut is
    // skipped.
    return MissileRange(*this, m_pEnemy);
}

float GetMissileRangeOf(CForm& shooter, std::optional<int>& nShooting)
{
    // Clearing first means an empty nShooting on return says that the form had no representative
    // or no missile weapon, rather than showing a value from an earlier call.
    nShooting.reset();
    return MissileRange(shooter, shooter.GetEnemy(), &nShooting);
}

// Gathers the forms whose units may be struck by direct fire at pEnemyForm: those close enough to
// it and within an angle of this form's own bearing. Forms of the shooter's own player can be
// among them, so direct fire can hit friends.
void CForm::CollectLinearFireTargets(CForm* pEnemyForm, AArray<CForm*>& aForms)
{
    aForms.RemoveAll();
    if (!pEnemyForm || !m_pPlayer)
        return;
    const CConstArray& c = *gpConstArray;
    const float fMaxDistance = c.GetFloat(FORM_LINEARISLOVESZET_CSAPATOK_MAXIMALIS_TAVOLSAGA_ELLENSEGTOL_TALALATHOZ);
    const float fMaxAngle = c.GetFloat(FORM_LINEARISLOVESZET_CSAPATOK_MAXIMALIS_SZOGELTERESE_ELLENSEGTOL_TALALATHOZ);
    const VECTOR& vEnemy = pEnemyForm->GetPosition();
    // The bearing of the enemy seen from a form, both taken as vectors from the world origin.
    auto bearing = [&vEnemy](const CForm* pForm)
    {
        const VECTOR& v = pForm->GetPosition();
        return WrapAngle(SimMath::atan2(vEnemy.y, vEnemy.x) - SimMath::atan2(v.y, v.x));
    };
    const float fOwn = bearing(this);
    auto consider = [&](CForm* pForm)
    {
        if (Distance2D(pForm->GetPosition(), vEnemy) <= fMaxDistance && std::fabs(bearing(pForm) - fOwn) <= fMaxAngle)
            aForms.Add(pForm);
    };
    // Friendly forms count while they are fighting; the hostile ones below need only be active.
    // The shooting form itself is left out.
    for (int i = 0; i < m_pPlayer->GetFormCount(); ++i)
        if (CForm* pForm = m_pPlayer->GetForm(i);
            pForm && pForm != this && !pForm->IsDead() && pForm->GetState() == STATE_FIGHTING)
            consider(pForm);
    for (int e = 0; e < m_pPlayer->GetEnemyCount(); ++e)
    {
        CPlayer* pEnemy = m_pPlayer->GetEnemy(e);
        for (int i = 0; pEnemy && i < pEnemy->GetFormCount(); ++i)
            if (CForm* pForm = pEnemy->GetForm(i); IsActive(pForm))
                consider(pForm);
    }
    // The form aimed at is a candidate even if it failed the tests above, and the Contains test
    // keeps its units from being entered twice with double weight.
    if (!aForms.Contains(pEnemyForm))
        aForms.Add(pEnemyForm);
}

// Fires one flat salvo at the enemy form. Each shooter picks a victim, or a miss, by a weighted
// draw over one shared table, and the whole salvo goes to m_pArrow at once. The return value is
// false on every path, so it does not tell whether arrows flew.
bool CForm::LinearShooting(float fSeconds, CUnit* pUnit)
{
    // The form has one arrow flight, so a new salvo waits until the last has finished, even when
    // the reload time is over. Nothing has been changed yet at this point, and the call can simply
    // be repeated.
    if (!IsReloaded(fSeconds, pUnit) || !m_pArrow || !m_pArrow->IsIdle() || !m_pEnemy || !m_pEnemy->GetForm())
        return false;
    const SWeaponDesc* pWeapon = pUnit->GetCurrentWeapon();
    CForm* pEnemyForm = m_pEnemy->GetForm();
    const bool bLivingHero = m_bHasHero && GetUnit(0) && GetUnit(0)->IsAlive();
    // A living hero is counted in m_nLivingUnits but does not shoot here: 12 living units with a
    // living hero give 11 shots.
    const int nShots = std::max(0, m_nLivingUnits - (bLivingHero ? 1 : 0));

    AArray<CForm*> aTargets;
    CollectLinearFireTargets(pEnemyForm, aTargets);
    // The miss entry first, then every living unit of the candidates in list and unit order.
    std::vector<std::pair<CUnit*, long long>> table(1, {nullptr, 0});
    const CConstArray& c = *gpConstArray;
    const float fOwnWeight = c.GetFloat(FORM_LINEARISLOVESZET_SAJAT_CSAPATTOL_VALO_TAVOLSAG_SULYA);
    const float fEnemyWeight = c.GetFloat(FORM_LINEARISLOVESZET_ELLENSEGES_CSAPATTOL_VALO_TAVOLSAG_SULYA);
    long long nTotal = 0;
    for (CForm* pForm : aTargets)
        for (CUnit* pTarget : pForm->m_Units)
            if (pTarget && pTarget->IsAlive())
            {
                const int nWeight = TruncateToInt(fOwnWeight * Distance2D(pTarget->GetPosition(), GetPosition()) +
                                                    fEnemyWeight * Distance2D(pTarget->GetPosition(), pEnemyForm->GetPosition()));
                table.emplace_back(pTarget, nWeight);
                nTotal += nWeight;
            }
    // The share is measured against the units' weights, not against the final total. Weights of
    // 400 with a share of 0.5 add a miss entry of 200, so about 200 in 600 draws miss, a third and
    // not a half.
    int nMiss = TruncateToInt(static_cast<float>(nTotal) * GetLinearMissShare(WeaponAccuracy(*pWeapon)));
    RaiseMagicEvent(this, nullptr, MAGIC_EVENT_DISTANCE_MISSES, 0, 0, &nMiss, nullptr);
    table[0].second = nMiss;
    // The sum is kept in 64 bits and cut to the int range here, because Draw takes an int.
    nTotal = std::clamp<long long>(nTotal + nMiss, 0, INT_MAX);

    const int nScatter = c.GetInt(FORM_LINEARISLOVESZET_ELHIBAZAS_RANGE);
    std::vector<SArrowShot> shots;
    // Unit 0 is the hero's place when the form has one, so the loop starts behind it.
    for (int i = m_bHasHero ? 1 : 0; i < GetUnitCount() && static_cast<int>(shots.size()) < nShots; ++i)
    {
        CUnit* pShooter = GetUnit(i);
        if (!pShooter || !pShooter->IsAlive())
            continue;
        // The entries are laid end to end and the draw falls into one of them. With a miss entry
        // of 200 and units of 100 and 300, the running sums are 200, 300 and 600; a draw of 450
        // passes the first two and picks the second unit.
        const int r = Draw(static_cast<int>(nTotal));
        CUnit* pPicked = nullptr;
        long long nSum = 0;
        for (const auto& entry : table)
        {
            nSum += entry.second;
            if (nSum >= r)
            {
                pPicked = entry.first;
                break;
            }
        }
        SArrowShot shot;
        shot.pShooter = pShooter;
        if (pPicked)
        {
            shot.pTarget = pPicked;
            shot.bHasTarget = true;
            shot.nDamage = CalculateMissileDamage(pShooter, pPicked, pWeapon);
            // The damage is booked as dealt at launch, before the arrow lands. ApplyCombatMorale
            // later sets this counter against the damage received.
            m_nLossCounter += shot.nDamage;
        }
        else
        {
            // Distance and sign are drawn in separate statements to fix the order of the draws; as
            // operands of one expression their order would be up to the compiler.
            const float dx = static_cast<float>(Draw(nScatter));
            const float sx = DrawSign();
            const float dy = static_cast<float>(Draw(nScatter));
            const float sy = DrawSign();
            shot.vTargetPoint.x = pEnemyForm->GetPosition().x + sx * dx;
            shot.vTargetPoint.y = pEnemyForm->GetPosition().y + sy * dy;
            shot.vTargetPoint.z = NetHeight(shot.vTargetPoint.x, shot.vTargetPoint.y);
        }
        shots.push_back(shot);
    }
    BYTE nBurning = 0;
    RaiseMagicEvent(this, nullptr, MAGIC_EVENT_BURNING_MISSILES, 0, 0, &nBurning, nullptr);
    m_pArrow->Launch(shots.data(), static_cast<int>(shots.size()), nBurning != 0, false, 0, 0.0f);
    PlayFormSound(1);
    // The clock restarts only after a launch, so the refusals at the top cost the form no reload
    // time.
    m_fReloadClock = 0.0f;
    return false;
}

// Shoots arrows in an arc at the enemy's area. PrepareVolley settles beforehand which arrows reach
// the area; this method then finds where each one lands and what it does. It returns true when
// some archer ran out of arrows and had his weapons changed, otherwise false.
bool CForm::ArrowVolley(float fSeconds, CUnit* pUnit)
{
    if (!IsReloaded(fSeconds, pUnit) || !m_pArrow || !m_pArrow->IsIdle() || !m_pEnemy)
        return false;
    // Without an enemy form there is nothing to shoot at; asking first keeps the rolls from
    // using up arrows that never leave.
    CForm* pEnemyForm = m_pEnemy->GetForm();
    // The enemy's representative stands for the whole form: the armour class and category used for
    // the area damage are taken from this one unit.
    CUnit* pEnemyRep = pEnemyForm ? pEnemyForm->GetRepresentativeUnit() : nullptr;
    const SWeaponDesc* pEnemyWeapon = pEnemyRep ? pEnemyRep->GetCurrentWeapon() : nullptr;
    if (!pEnemyWeapon)
        return false;

    const SWeaponDesc* pWeapon = nullptr;
    bool bHeroShoots = false;
    // This comes after all the refusals and also sets pWeapon, which the damage calculation below
    // needs. Each entry pairs an archer with one number per arrow, where anything but zero means
    // that the arrow reaches the area.
    const VolleyResult arrows = PrepareVolley(pWeapon, bHeroShoots);

    int nHitRange = gpConstArray->GetInt(FORM_IJASZAT_TALALATI_RANGE);
    RaiseMagicEvent(this, nullptr, MAGIC_EVENT_VOLLEY_HIT_RADIUS, 0, 0, &nHitRange, nullptr);
    int nErrorRange = gpConstArray->GetInt(FORM_IJASZAT_HIBA_RANGE);
    RaiseMagicEvent(this, nullptr, MAGIC_EVENT_VOLLEY_ERROR_RANGE, 0, 0, &nErrorRange, nullptr);
    const VECTOR vAim = m_pEnemy->GetAimPoint().m_vPosition;
    // The size of the enemy form serves twice, as the bound of the scatter around the aim point
    // and as the radius in which area victims are collected, so the two have to stay in step.
    const int nRadius = pEnemyForm->GetSize();
    float fWidth = 0.0f;
    float fDepth = 0.0f;
    m_pEnemy->GetTargetSize(fWidth, fDepth);
    const AArray<CUnit*> aArea = CollectUnitsNear(vAim.x, vAim.y, static_cast<float>(nRadius));

    const float fAreaDamage = GetVolleyAreaDamage(fWidth, fDepth, WeaponArmourClass(*pEnemyWeapon),
                                                  pEnemyRep->m_Properties.m_eCategory);
    int nMultiplier = 1;
    RaiseMagicEvent(this, nullptr, MAGIC_EVENT_VOLLEY_MULTIPLIER, 0, 0, &nMultiplier, &nMultiplier);

    std::vector<SArrowShot> shots;
    int nReached = 0;
    int nDirect = 0;
    for (const auto& entry : arrows)
    {
        CUnit* pArcher = entry.first;
        if (!pArcher || !pArcher->IsAlive())
            continue;
        for (const int nReaches : entry.second)
        {
            SArrowShot shot;
            shot.pShooter = pArcher;
            if (nReaches)
            {
                // The two axes are drawn separately, so arrows fall over a square around the aim
                // point and not a circle. With the aim at x 1000, a draw of 150 and a negative
                // sign, x is 850.
                ++nReached;
                const float sx = DrawSign();
                const float x = vAim.x + sx * static_cast<float>(Draw(nRadius));
                const float sy = DrawSign();
                const float y = vAim.y + sy * static_cast<float>(Draw(nRadius));
                shot.vTargetPoint = VECTOR(x, y, NetHeight(x, y));
                // An arrow that comes down on a unit does full missile damage, worked out for that
                // archer and victim.
                if (CUnit* pHit = gpCore ? gpCore->FindAttackableUnitAt(x, y) : nullptr)
                {
                    ++nDirect;
                    shot.pTarget = pHit;
                    shot.bHasTarget = true;
                    shot.nDamage = CalculateMissileDamage(pArcher, pHit, pWeapon);
                    m_nLossCounter += shot.nDamage;
                }
                else if (aArea.GetCount() > 0)
                {
                    // An arrow that lands between units is charged to a random unit of the area at
                    // the flat area damage. bHasTarget is not set for it, and its damage does not
                    // enter m_nLossCounter.
                    shot.pTarget = aArea[Draw(aArea.GetCount())];
                    shot.nDamage = TruncateToInt(static_cast<float>(nMultiplier) * fAreaDamage);
                }
            }
            else
            {
                // A stray arrow lands at least nHitRange off on both axes: with a hit range of 300
                // and a draw of 50 it is 350 away. It carries no target.
                const float dx = static_cast<float>(Draw(nErrorRange) + nHitRange);
                const float sx = DrawSign();
                const float dy = static_cast<float>(Draw(nErrorRange) + nHitRange);
                const float sy = DrawSign();
                const float x = vAim.x + sx * dx;
                const float y = vAim.y + sy * dy;
                shot.vTargetPoint = VECTOR(x, y, NetHeight(x, y));
            }
            shots.push_back(shot);
        }
    }
    if (CLogger* pLogger = gpCore ? gpCore->GetLogger() : nullptr)
        pLogger->Log(0, 1, "%d.form %d kilott nyilvesszojebol %d erte el a celteruletet, ebbol %d valakit eltrafalt( radius %d )",
                     m_nIndex, static_cast<int>(shots.size()), nReached, nDirect, nRadius);
    BYTE nBurning = 0;
    RaiseMagicEvent(this, nullptr, MAGIC_EVENT_BURNING_MISSILES, 0, 0, &nBurning, nullptr);
    m_pArrow->Launch(shots.data(), static_cast<int>(shots.size()), nBurning != 0, true, 0, 0.0f);
    PlayFormSound(1);
    m_fReloadClock = 0.0f;

    // Archers whose bows are empty take up what they carry beside them.
    bool bChanged = false;
    // This runs after the launch, since the shots were built with the weapons the archers still
    // held.
    for (CUnit* pArcher : m_Units)
    {
        SWeaponDesc* pCurrent = pArcher && pArcher->IsAlive() ? pArcher->GetCurrentWeapon() : nullptr;
        if (!pCurrent || WeaponKind(*pCurrent) != WEAPON_KIND_BOW || WeaponAmmunition(*pCurrent) > 0)
            continue;
        const int nSlot = pArcher->GetCurrentWeaponIndex();
        // Once the slot is cleared pCurrent must not be used any more, which is why the slot
        // number was fetched first.
        pArcher->SetWeapon(nSlot, nullptr);
        if (nSlot == 0 && pArcher->GetWeapon(1))
        {
            // Slot 0 gets its own copy of the second weapon, made while slot 1 still holds it;
            // clearing slot 1 first would leave nothing to copy.
            pArcher->SetWeapon(0, new SWeaponDesc(*pArcher->GetWeapon(1)));
            pArcher->SetWeapon(1, nullptr);
        }
        pArcher->SetCurrentWeapon(0);
        bChanged = true;
    }
    if (bChanged)
        m_bInMelee = false;
    return bChanged;
}

// Runs one step of catapult fire: it turns the crew towards the enemy and, once reloaded, lets
// each living crew member with stones fire. It returns true when the fight was ended for lack of
// stones, otherwise false.
bool CForm::KatapultHarc(float fSeconds, CUnit* pUnit)
{
    SWeaponDesc* pWeapon = pUnit ? pUnit->GetCurrentWeapon() : nullptr;
    if (pWeapon && WeaponKind(*pWeapon) == WEAPON_KIND_CATAPULT && WeaponAmmunition(*pWeapon) <= 0)
    {
        EndFight();
        return true;
    }
    // Turning is done ahead of the reload test, so the catapult keeps following its target while
    // it loads.
    if (fSeconds > 0.0f && m_pEnemy)
    {
        VECTOR vFacing = m_pEnemy->GetAimPoint().m_vPosition - GetPosition();
        vFacing.z = 0.0f;
        // At the very spot of the aim point there is no direction to take, and a vector of zero
        // length cannot be normalized.
        if (vFacing.Length() > 0.0f)
        {
            vFacing.Normalize();
            SetDirection(vFacing);
            for (CUnit* pCrew : m_Units)
                if (pCrew && pCrew->GetRenderUnit())
                {
                    // The unit's logical direction changes at once, while the visible body below
                    // swings round at a limited rate.
                    pCrew->SetDirection(vFacing);
                    IRenderUnit* pRender = pCrew->GetRenderUnit();
                    // fmod keeps the sign of its first operand, so a negative yaw has to be lifted
                    // by a full turn to lie between 0 and TWO_PI.
                    float fYaw = std::fmod(pRender->GetYaw(), TWO_PI);
                    if (fYaw < 0.0f)
                        fYaw += TWO_PI;
                    // The yaw runs a quarter turn ahead of the heading. HALF_PI is added here and
                    // taken off again when the yaw is turned back into a direction.
                    float fWanted = std::fmod(SimMath::atan2(vFacing.y, vFacing.x) + HALF_PI, TWO_PI);
                    if (fWanted < 0.0f)
                        fWanted += TWO_PI;
                    const float fTurn = WrapAngle(fWanted - fYaw);
                    if (std::fabs(fTurn) > 0.0001f)
                    {
                        // The constant is a rate per second: at 0.5 a step of 0.1 seconds turns
                        // the body by no more than 0.05 radians. The clamp also stops it from
                        // swinging past the wanted yaw.
                        const float fMax = gpConstArray->GetFloat(BATTLE_KATAPULT_FORGASI_SEBESSEG_RAD_MAXIMUM) * fSeconds;
                        const float fYawNow = fYaw + std::clamp(fTurn, -fMax, fMax);
                        pRender->SetDirection(VECTOR(SimMath::cos(fYawNow - HALF_PI), SimMath::sin(fYawNow - HALF_PI), 0.0f));
                    }
                }
        }
    }
    if (!IsReloaded(fSeconds, pUnit) || m_CmdStack.empty() || !m_pEnemy)
        return false;
    BYTE nFlag = 0;
    RaiseMagicEvent(this, nullptr, MAGIC_EVENT_CATAPULT_FIRES, 0, 0, &nFlag, nullptr);
    // These values hold for an enemy that is neither a form nor an object; the branches below
    // replace them.
    int nPercent = 50;
    float fBase = 10.0f;
    if (m_pEnemy->GetKind() == CFormEnemy::KIND_FORM)
    {
        nPercent = 70;
        fBase = 150.0f;
    }
    else if (CEnemyObject* pObject = m_pEnemy->GetObject())
    {
        nPercent = pObject->GetExtraValue();
        fBase = pObject->GetSize();
    }
    for (CUnit* pCrew : m_Units)
    {
        SWeaponDesc* pStones = pCrew && pCrew->IsAlive() ? pCrew->GetCurrentWeapon() : nullptr;
        if (!pStones || WeaponAmmunition(*pStones) <= 0)
            continue;
        // A shot that the manager refuses costs no stone, because the count goes down only after
        // Fire has succeeded.
        if (!GetStoneShotManager()->Fire(pCrew, m_pEnemy, nPercent, fBase, nFlag != 0))
            continue;
        --WeaponAmmunition(*pStones);
        if (CLogger* pLogger = gpCore ? gpCore->GetLogger() : nullptr)
            pLogger->Log(0, 0, "KatapultHarc() Player: %d, Form: %d CatapultFireStone()(ammo left:%d) ",
                         m_pPlayer ? m_pPlayer->GetIndex() : -1, m_nIndex, WeaponAmmunition(*pStones));
    }
    m_fReloadClock = 0.0f;
    return false;
}

void CForm::PlayFormSound(int nWhich)
{
    CQBSoundManager* pSounds = GetShellServices() ? GetShellServices()->GetSoundManager() : nullptr;
    SHaloCell* pCell = GetCell();
    if (!pSounds || !pCell)
        return;
    VECTOR vAt = pCell->GetPosition();
    // The enemy's place is used for sound 2 alone, and without an enemy it too is heard at the
    // form's own cell.
    if (nWhich == 2 && m_pEnemy)
        vAt = m_pEnemy->GetAimPoint().m_vPosition;
    // The variant follows the number of the living: up to 4 gives 1, 5 to 19 gives 2, and 20 or
    // more gives 3.
    const int nVariant = m_nLivingUnits < 5 ? 1 : (m_nLivingUnits < 20 ? 2 : 3);
    pSounds->PlayEffectSound(vAt.x, vAt.y, vAt.z, nWhich, nVariant, false, true);
}
