// The small operations through which the rest of the battle reads and changes a unit.

#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/units/ModifierChains.h"
#include "system/forces/units/RenderUnit.h"
#include "system/forces/units/Unit.h"
#include "system/forces/units/UnitEnemy.h"
#include "system/forces/units/WeaponFields.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/math/Geometry.h"
#include "system/foundation/math/Numbers.h"
#include "system/foundation/math/Transcendental.h"
#include "system/foundation/time/RandomGenerator.h"
#include "system/gamedata/FormationLayout.h"
#include "system/gamedata/UnitTemplates.h"
#include "system/spells/MagicStore.h"
#include "system/spells/victory/VictoryLocationEvents.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace
{
// A percent bonus of a value: trunc(percent x value x 0.01).
int PercentOf(int nPercent, int nValue)
{
    return TruncateToInt(static_cast<float>(nPercent) * static_cast<float>(nValue) * 0.01f);
}

// The attack chains' inputs besides the seconds in one word: a set bit, the ground code
// (-1 off the grid), the unit type and the three weather states. 0 when one lies outside its
// field: the chains are then worked out afresh. The type is below 128 when a sixteenth of it is
// below 8, so one test of the four asks whether each fits.
unsigned int PackAttackChainInputs(int nGround, UINT nType, UINT nPrecipitation, UINT nWind, UINT nTimeOfDay)
{
    if (((nType >> 4) | nPrecipitation | nWind | nTimeOfDay) > 7)
        return 0;
    return 1u | (static_cast<unsigned int>(nGround + 1) << 1) | (nType << 7) | (nPrecipitation << 14) |
           (nWind << 17) | (nTimeOfDay << 20);
}

// The chain inputs under a soldier of the type, or 0 while a spell is in the battle: a spell may
// answer the chains' events, so nothing is kept then. Part of the interval's kept path.
[[gnu::always_inline]] inline unsigned int AttackChainInputs(const SHaloCell* pCell, UINT nType)
{
    if (CMagicStore::GetSpellCount() != 0)
        return 0;
    return PackAttackChainInputs(pCell ? pCell->GetGroundCode() : -1, nType, gpCore ? gpCore->GetPrecipitation() : 0,
                                 gpCore ? gpCore->GetWind() : 0, gpCore ? gpCore->GetTimeOfDay() : 0);
}

// The bits of the weapon's interval, +0's without one: the whole seconds that enter the chains
// are their truncation, so equal bits give equal seconds with no conversion.
unsigned int AttackIntervalBits(const SWeaponDesc* pWeapon)
{
    return pWeapon ? std::bit_cast<unsigned int>(WeaponAttackInterval(*pWeapon)) : 0u;
}

// The seconds after the chains, lengthened by the form's fatigue.
[[gnu::always_inline]] inline float FatiguedInterval(const CForm* pForm, int nSeconds)
{
    const int nVigour = pForm ? pForm->GetVigourPercent() : 100;
    const int nStep = gpConstArray->GetInt(UNIT_FARADTSAG_ATTACKRATE_NOVELES_ENNYI_SZAZALEKONKENT);
    const int nFatigue =
        gpConstArray->GetInt(UNIT_FARADTSAG_ATTACKRATE_NOVELES_ENNYIVEL) * (nStep != 0 ? (100 - nVigour) / nStep : 0) +
        100;
    return static_cast<float>(nFatigue) * static_cast<float>(nSeconds) * 0.01f;
}

// The fatigued interval last worked out on this thread, with what it was worked out from: the
// form's vigour and ceiling, the chained seconds and the stamp of the table of constants (never
// 0, so none is kept at first). The fight pass steps one form's soldiers in turn, and they share
// its vigour and mostly their seconds.
struct SKeptFatigue
{
    std::uint64_t nStamp = 0;
    int nVigour = 0;
    int nMaxVigour = 0;
    int nSeconds = 0;
    float flInterval = 0.0f;
};

thread_local constinit SKeptFatigue tKeptFatigue;

// FatiguedInterval worked out afresh and kept for a form's soldier. Out of line, so that the
// kept answer's path saves no registers.
[[gnu::noinline]] float KeepFatiguedInterval(const CForm* pForm, int nSeconds)
{
    const float flInterval = FatiguedInterval(pForm, nSeconds);
    if (pForm)
        tKeptFatigue = {gpConstArray->GetStamp(), pForm->GetVigour(), pForm->GetMaxVigour(), nSeconds, flInterval};
    return flInterval;
}

// FatiguedInterval through the kept one: the same vigour, ceiling, seconds and table give the
// same percent and terms.
[[gnu::always_inline]] inline float KeptFatiguedInterval(const CForm* pForm, int nSeconds)
{
    const SKeptFatigue& kept = tKeptFatigue;
    if (pForm && kept.nStamp == gpConstArray->GetStamp() && kept.nVigour == pForm->GetVigour() &&
        kept.nMaxVigour == pForm->GetMaxVigour() && kept.nSeconds == nSeconds)
        return kept.flInterval;
    return KeepFatiguedInterval(pForm, nSeconds);
}

// The sine and cosine of the turn from the y axis to a heading of the angle. The angle of (0, 1)
// is the float half turn's half, as the simulation's atan2 gives it. The wrap gives back a turn
// within a half turn (or a NaN) as it is, and all headings but those of one quarter give one: the
// call is made only beyond. Out of line: a rider mostly keeps his heading.
[[gnu::noinline]] void HeadingTurnSinCos(float fAngle, float* pSin, float* pCos)
{
    const float fTurn = fAngle - HALF_PI;
    SimMath::sincos(std::fabs(fTurn) > PI ? WrapAngle(fTurn) : fTurn, pSin, pCos);
}

// The interval's event: out of line, so that the common path keeps nothing on the stack.
[[gnu::noinline]] float RaiseAttackIntervalEvent(CUnit& unit, float flInterval)
{
    unit.RaiseMagicEvent(&unit, nullptr, 17, 0, 0, &flInterval, nullptr);
    return flInterval;
}
} // namespace

CPlayer* CUnit::GetPlayer() const { return m_pForm ? m_pForm->GetPlayer() : nullptr; }

SWeaponDesc* CUnit::GetRangedWeapon() const
{
    for (SWeaponDesc* pWeapon : m_pWeapon)
        if (pWeapon && (WeaponKind(*pWeapon) == WEAPON_KIND_BOW || WeaponKind(*pWeapon) == WEAPON_KIND_LINEAR))
            return pWeapon;
    return nullptr;
}

int CUnit::GetKillValue() const
{
    const long long nPercent =
        static_cast<long long>(gpConstArray->GetInt(UNIT_RANG_BONUSZ_SZAZALEK_SZINTENKENT)) *
            static_cast<int>(m_Properties.m_nRank) +
        100;
    return static_cast<int>(m_Properties.m_nExperienceValue * nPercent / 100);
}

void CUnit::RaiseMagicEvent(void* pObject, void* pValue1, int nCode, int nValue2, int nValue3, void* pOut1,
                            void* pOut2)
{
    // Raised several times per soldier and step: with no spell anywhere nothing answers.
    if (CMagicStore::GetSpellCount() == 0)
        return;
    if (m_pForm)
        m_pForm->RaiseMagicEvent(pObject, pValue1, nCode, nValue2, nValue3, pOut1, pOut2);
    // A hero's own store sits in its form's chain already.
    if (!IsHero())
        DispatchMagicEvent(pObject, pValue1, nCode, nValue2, nValue3, pOut1, pOut2);
}

int CUnit::GetDefence()
{
    const SWeaponDesc* pWeapon = GetCurrentWeapon();
    int nDefence = pWeapon ? WeaponDefence(*pWeapon) : 0;
    RaiseMagicEvent(this, nullptr, EVENT_ARMOUR, 0, 0, &nDefence, nullptr);
    RaiseLocationEventForUnit(this, LOCATION_EVENT_ARMOUR, 0, 0, &nDefence, nullptr);
    const int nHiding = m_pForm ? m_pForm->GetHidingBonusPercent() : 0;
    nDefence += PercentOf(nHiding, nDefence);
    int nShield = 0;
    if (m_pForm && m_pForm->GetFormationRecord())
        nShield = TruncateToInt(m_pForm->GetFormationBonusFactor(this) *
                                  static_cast<float>(m_pForm->GetFormationRecord()->m_nDefenceBonus));
    RaiseMagicEvent(this, nullptr, EVENT_FORMATION_ARMOUR, 0, 0, &nShield, nullptr);
    return nDefence + nShield;
}

int CUnit::GetShootingArmour()
{
    int nArmour = m_Properties.m_nDefence;
    RaiseMagicEvent(this, nullptr, EVENT_SHOOTING_ARMOUR, 0, 0, &nArmour, nullptr);
    return nArmour;
}

int CUnit::GetResistance()
{
    const SWeaponDesc* pWeapon = GetCurrentWeapon();
    int nResistance = pWeapon ? WeaponResistance(*pWeapon) : 0;
    const int nHiding = m_pForm ? m_pForm->GetHidingBonusPercent() : 0;
    nResistance += PercentOf(nHiding, nResistance);
    RaiseMagicEvent(this, nullptr, EVENT_RESISTANCE, 0, 0, &nResistance, nullptr);
    nResistance = std::min(nResistance, GetResistanceCap());
    return std::max(nResistance, 0);
}

bool CUnit::RollBlock()
{
    int nChance = 0;
    RaiseMagicEvent(this, nullptr, EVENT_BLOCK_CHANCE, 0, 0, &nChance, nullptr);
    if (nChance == 0)
        return false;
    return CRandomGenerator::GetInstance().RandInt(RANDOM_SIMULATION, 100, __FILE__, __LINE__) < nChance;
}

float CUnit::GetAttackInterval()
{
    // The kept chain result is asked here, the chains afresh out of line. Inputs are packed only
    // while no spell is in the battle, and with none nothing can raise the interval's event or
    // bring a spell in before the kept path ends: it raises none.
    const unsigned int nBits = AttackIntervalBits(GetCurrentWeapon());
    const unsigned int nInputs = AttackChainInputs(m_pCell, m_Properties.m_eType);
    if (nInputs != 0 && nInputs == m_AttackSecondsMemo.m_nInputs && nBits == m_AttackSecondsMemo.m_nIntervalBits)
        return KeptFatiguedInterval(m_pForm, m_AttackSecondsMemo.m_nChained);
    const float flInterval = FatiguedInterval(m_pForm, ChainAttackSeconds(TruncateToInt(std::bit_cast<float>(nBits))));
    // Read every fight step: the event's call is left out while no spell could answer it.
    if (CMagicStore::GetSpellCount() != 0)
        return RaiseAttackIntervalEvent(*this, flInterval);
    return flInterval;
}

// The chains worked out afresh for the whole seconds of the current weapon's interval, and kept
// with that interval's bits. Out of line, so that the kept result's path saves no registers.
[[gnu::noinline]] int CUnit::ChainAttackSeconds(int nSeconds)
{
    const unsigned int nInputs = AttackChainInputs(m_pCell, m_Properties.m_eType);
    int nChained = ApplyGroundModifier(GROUND_ATTACK_INTERVAL, nSeconds, m_pCell, this, m_pForm);
    nChained = ApplyWeatherModifiers(WEATHER_ATTACK_INTERVAL, nChained, this, m_pForm);
    if (nInputs != 0)
        m_AttackSecondsMemo = {AttackIntervalBits(GetCurrentWeapon()), nChained, nInputs};
    return nChained;
}

bool CUnit::IsEnemyInReach(const CUnitEnemy* pEnemy, const VECTOR& vPoint, float& flDistanceSq, float flReach) const
{
    if (!pEnemy)
        return false;
    if (const CUnit* pUnit = pEnemy->GetUnit())
    {
        const float fA = pEnemy->GetRadius();
        const float dx = pUnit->GetPosition().x - vPoint.x;
        const float dy = pUnit->GetPosition().y - vPoint.y;
        const float fDistSq = dx * dx + dy * dy;
        const float fIn = flDistanceSq;
        flDistanceSq = fDistSq;
        return fDistSq <= fA * fA + 2.0f * fA * flReach + fIn;
    }
    // A map object is reached through its footprint region, which nothing fills: melee never
    // reaches map objects (missiles and stones still do).
    return false;
}

void CUnit::UpdateContactPoints()
{
    // Only the heading and the place are kept: a row's points are worked out when it is read,
    // from the heading's turn as it was here. The place is kept first, so that the common path
    // needs nothing of the unit after the heading's angle, and the sine and cosine's call ends it.
    m_ContactFrame.m_fX = m_Pos.m_vPosition.x;
    m_ContactFrame.m_fY = m_Pos.m_vPosition.y;
    // The turn from the y axis is a function of the heading's angle alone, and so are its sine
    // and cosine: they are kept by the angle's bits, and a rider who keeps his heading skips the
    // turn and its wrap too.
    const float fAngle = m_HeadingAngle.Get(m_Pos.m_vDirection.y, m_Pos.m_vDirection.x, m_fNoTurnKept);
    const std::uint32_t nAngleBits = std::bit_cast<std::uint32_t>(fAngle);
    if (nAngleBits == m_ContactFrame.m_nAngleBits)
        return;
    m_ContactFrame.m_nAngleBits = nAngleBits;
    HeadingTurnSinCos(fAngle, &m_ContactFrame.m_fSin, &m_ContactFrame.m_fCos);
}

SContactRow CUnit::GetContactRow(EGYSEGTIPUS eEnemyType) const
{
    SContactRow row;
    if (eEnemyType >= UNIT_TYPE_COUNT || !m_ContactReach.m_bSet)
        return row;
    const float fR = m_ContactReach.m_fRadius;
    const float fA = m_ContactReach.m_fReach;
    const float fRi = GetUnitTypeProperties(eEnemyType)->m_fRadius;
    const float fOuter = (fRi + fR) * (fRi + fR);
    const float fInner = (fRi + fA) * (fRi + fA);
    // A reach beyond the radius would leave no side distance: the points then coincide.
    row.m_fSideDistance = fOuter > fInner ? std::sqrt(fOuter - fInner) : 0.0f;
    row.m_fContactDistanceSq = 4.0f * fOuter;
    if (!m_ContactFrame.IsSet())
        return row;
    // The side vectors (0, d) and (0, -d) turned by the heading, term by term as a turn about
    // the z axis gives them.
    const float c = m_ContactFrame.m_fCos;
    const float s = m_ContactFrame.m_fSin;
    const float d = row.m_fSideDistance;
    row.m_afPoints[0] = m_ContactFrame.m_fX + (c * 0.0f - s * d);
    row.m_afPoints[1] = m_ContactFrame.m_fY + (s * 0.0f + c * d);
    row.m_afPoints[2] = m_ContactFrame.m_fX + (c * 0.0f - s * -d);
    row.m_afPoints[3] = m_ContactFrame.m_fY + (s * 0.0f + c * -d);
    return row;
}

void CUnit::SetForm(CForm* pForm, int nIndex)
{
    m_pForm = pForm;
    ++s_nFormChanges;
    m_nUnitIndex = nIndex;
    ResetPursuitTimer();
}

void CUnit::SetInitialPlacement(const SPositionDir& placement)
{
    SetPositionDir(placement);
    SetTargetPosition(placement.m_vPosition);
    m_vLastPosition = placement.m_vPosition;
    if (m_pRenderUnit)
        PlaceRenderUnit(*m_pRenderUnit, placement);
}

void CUnit::ResetPursuitTimer()
{
    int nUnits = m_pForm ? m_pForm->GetUnitCount() : 0;
    if (nUnits == 0)
        nUnits = 1;
    // The first two units wait longer, the others less and less: they give up in turn.
    const float fSign = (m_nUnitIndex / 2 == 0) ? 1.0f : -1.0f;
    m_flPursuitTimer = gpConstArray->GetFloat(UNIT_ENNYI_MASODPERC_UTAN_KERES_UJ_ELLENSEGET_HA_NEM_TUD_UTNI) +
                       fSign * gpConstArray->GetFloat(UNIT_ENNYI_MASODPERC_UTAN_KERES_UJ_ELLENSEGET_HA_NEM_TUD_UTNI_RANDOM) *
                           static_cast<float>(m_nUnitIndex) / static_cast<float>(nUnits);
}

bool CUnit::FilterAnimation(int& nAnimation, bool bBlend)
{
    if (nAnimation == ANIM_WALK && m_pForm && m_pForm->GetState() == CForm::STATE_FIGHTING)
    {
        nAnimation = ANIM_ATTACK_WALK;
        return true;
    }
    if (nAnimation != ANIM_ATTACK_IDLE)
        return true;
    if (m_pRenderUnit && m_pRenderUnit->IsInAnimationClass(AC_WAITING, false))
        return false;
    if (!m_pEnemy || (!m_fInPlace && m_fCatchingUp))
        return true;
    const float flLeft = GetAttackInterval() - m_flAttackTimer;
    if (flLeft <= 0.0f)
        return false;
    // The wait is shown as Attack Idle fitted to the time left before the next blow.
    if (m_pRenderUnit)
        m_pRenderUnit->ChangeAnimation(ANIM_ATTACK_IDLE, false, static_cast<unsigned int>(TruncateToInt(flLeft * 1100.0f)));
    return false;
}

void CUnit::SetStateColour(BYTE nRed, BYTE nGreen, BYTE nBlue, float fAlpha, bool bKeep)
{
    if (bKeep && m_fStateColourSet)
        return;
    m_fStateColourSet = true;
    m_StateColour[0] = static_cast<float>(nRed) / 255.0f;
    m_StateColour[1] = static_cast<float>(nGreen) / 255.0f;
    m_StateColour[2] = static_cast<float>(nBlue) / 255.0f;
    m_StateColour[3] = fAlpha;
}

float GetUnitDistance2D(const CUnit* pUnit, const VECTOR& vPoint)
{
    if (!pUnit)
        return 0.0f;
    const float dx = pUnit->GetPosition().x - vPoint.x;
    const float dy = pUnit->GetPosition().y - vPoint.y;
    return std::sqrt(dx * dx + dy * dy);
}
