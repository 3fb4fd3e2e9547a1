// The small questions a form answers for the rest of the battle: its geometry and strength, its
// distances to the other forms, its attack distance and shooting distance, its formation bonus,
// its weapons and sounds, and its answers to the moving body's hooks.

#include "system/battlenet/Halo.h"
#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/forms/FormEnemy.h"
#include "system/forces/forms/FormLivingUnits.h"
#include "system/forces/forms/FormShared.h"
#include "system/forces/forms/FormSlotSpacing.h"
#include "system/forces/forms/FormationPairTables.h"
#include "system/forces/players/Army.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Hero.h"
#include "system/forces/units/ModifierChains.h"
#include "system/forces/units/Unit.h"
#include "system/forces/units/WeaponFields.h"
#include "system/foundation/Logger.h"
#include "system/foundation/ShellServices.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/math/Geometry.h"
#include "system/foundation/sound/QBSoundManager.h"
#include "system/foundation/sound/SoundDescriptor.h"
#include "system/foundation/time/RandomGenerator.h"
#include "system/foundation/time/TimeLog.h"
#include "system/gamedata/FormationLayout.h"
#include "system/gamedata/UnitModifiers.h"
#include "system/gamedata/UnitTemplates.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

extern AArray<int> gFormationVariants;

namespace
{
CQBSoundManager* SoundManager()
{
    IShellServices* pShell = GetShellServices();
    return pShell ? pShell->GetSoundManager() : nullptr;
}

bool IsActiveForm(const CForm* pForm)
{
    return pForm && !pForm->IsDead() && pForm->GetState() != CForm::STATE_ROUTED;
}

bool IsOnFootRepresentative(const CForm& form)
{
    const CUnit* pRep = form.GetRepresentativeUnit();
    return !pRep || pRep->IsOnFoot();
}

// A unit's rank factor: 1 below rank 4, the record's rank-4 and rank-10 factors above.
float RankFactor(const CUnit* pUnit)
{
    const CEgysegtulajdonsag& p = pUnit->m_Properties;
    const int nRank = static_cast<int>(p.m_nRank);
    if (nRank >= 10)
        return p.m_fRankFactor10;
    if (nRank >= 4)
        return p.m_fRankFactor4;
    return 1.0f;
}

int KindOf(const SWeaponDesc* pWeapon)
{
    return pWeapon ? WeaponKind(*pWeapon) : -1;
}

// A countdown that runs and has reached 0.
bool HasExpired(CTimeLog& clock, DWORD tId)
{
    const STimeCounter* pCounter = clock.GetCounter(tId);
    return pCounter && pCounter->m_bCountdown && !pCounter->m_bStopped && pCounter->m_nValue == 0;
}

// The index of the first weapon record of the unit whose kind the test accepts; -1 for none.
template <typename TEST> int FindWeaponIndex(const CUnit* pUnit, TEST test)
{
    if (!pUnit)
        return -1;
    for (int i = 0; i < CUnit::WEAPON_COUNT; ++i)
        if (const SWeaponDesc* pWeapon = pUnit->GetWeapon(i); pWeapon && test(WeaponKind(*pWeapon)))
            return i;
    return -1;
}

const SBOUNDINGBOXMERET* FootprintRow(int nFormationType, int nCount)
{
    if (nFormationType < 0 || nFormationType >= FORMATION_TYPE_COUNT)
        return nullptr;
    return FindRowForCount(gBoundingBoxSizesByFormation[nFormationType], nCount);
}
} // namespace

// Members and lookups

bool CForm::IsIdleOrArrived() const
{
    return IsIdleState() || m_bArrived;
}

const SFormationLayout* CForm::GetFormationRecord(int nFormationType)
{
    if (nFormationType < 0 || nFormationType >= FORMATION_TYPE_COUNT)
        return nullptr;
    return &GetFormationSlotOrder(static_cast<UINT>(nFormationType));
}

// The size goes with the formation: layouts, route widths and missile radii read it.
void CForm::RefreshFormationRecord()
{
    m_pFormation = GetFormationRecord(m_nFormationType);
    RefreshSize();
}

void CForm::SetFormationType(int nType)
{
    m_nFormationType = nType;
    RefreshSize();
}

void CForm::RefreshSize()
{
    m_nSize = m_Units.GetCount() > 0 ? GetFormationRadius(m_nFormationType) : 0;
}

float CForm::GetFormationBonusFactor(const CUnit* pUnit) const
{
    float fFactor = m_fFormationBonus;
    if (!pUnit || !m_pFormation)
        return fFactor;
    const auto it = m_pFormation->m_mapSlotToRow.Find(pUnit->GetSlotIndex());
    if (it != m_pFormation->m_mapSlotToRow.end() && it->second.m_nRow > 0)
        fFactor = fFactor * gpConstArray->GetFloat(FORM_FORMATIONBONUS_HATREBB_ALLO_UNITOK_BONUSZCSOKKENTESE);
    return fFactor;
}

CForm* CForm::GetFormIndexForm(const SFormPlayerIndex& index)
{
    if (!gpCore || index.m_nForm < 0 || index.m_nPlayer < 0)
        return nullptr;
    return gpCore->GetFormByIndex(index);
}

void CForm::PrefetchUnitsAfter(int i) const
{
    // Far enough ahead for the records to arrive from memory; the render unit's address is read
    // from a record asked for three units earlier.
    if (const CUnit* pFar = GetUnit(i + 6))
        pFar->PrefetchStepFields();
    if (const CUnit* pNear = GetUnit(i + 3))
    {
        CUnit::PrefetchRenderUnit(pNear->GetRenderUnit());
        pNear->PrefetchKeptHeadings();
    }
}

namespace
{
// As PrefetchUnitsAfter, over a list of the living.
void PrefetchLivingAfter(const std::vector<CUnit*>& aLiving, std::size_t i)
{
    if (i + 6 < aLiving.size())
        aLiving[i + 6]->PrefetchStepFields();
    if (i + 3 < aLiving.size())
    {
        const CUnit* pNear = aLiving[i + 3];
        CUnit::PrefetchRenderUnit(pNear->GetRenderUnit());
        pNear->PrefetchKeptHeadings();
    }
}
} // namespace

VECTOR CForm::GetCentre() const
{
    // The living in the list's order, so the sum is added up as over the whole list; the
    // fallen met on the way are left behind for the next walk.
    CFormLivingUnits& living = CFormLivingUnits::Of(*this);
    std::vector<CUnit*>& aLiving = living.Candidates();
    const std::size_t nAll = aLiving.size();
    // The kept sum holds while the list is the one it was summed from (not made again, no
    // shorter), none of it has fallen and none of the form's soldiers was placed since: the
    // same places added in the same order.
    SKeptCentre& kept = m_KeptCentre;
    const std::uint64_t nPlaceWrites = GetPlaceWriteCount();
    const std::uint64_t nFormChanges = CUnit::GetFormChangeCount();
    const std::uint64_t nRevivals = CFormLivingUnits::GetRevivalCount();
    const int nUnits = GetUnitCount();
    if (kept.nPlaceWrites == nPlaceWrites && kept.nLiving == nAll && kept.nUnits == nUnits &&
        kept.nFormChanges == nFormChanges && kept.nRevivals == nRevivals &&
        std::all_of(aLiving.begin(), aLiving.end(), [](const CUnit* pUnit) { return pUnit->IsAlive(); }))
        return kept.vCentre;
    VECTOR vSum;
    // Up to the first of the fallen every soldier keeps his place in the list.
    std::size_t i = 0;
    for (; i < nAll; ++i)
    {
        PrefetchLivingAfter(aLiving, i);
        const CUnit* pUnit = aLiving[i];
        if (!pUnit->IsAlive())
            break;
        vSum += pUnit->GetPosition();
    }
    std::size_t nKept = i;
    for (; i < nAll; ++i)
    {
        PrefetchLivingAfter(aLiving, i);
        CUnit* pUnit = aLiving[i];
        if (!pUnit->IsAlive())
            continue;
        aLiving[nKept++] = pUnit;
        vSum += pUnit->GetPosition();
    }
    living.Keep(nKept);
    // Without living units the form's own position is its centre.
    if (nKept == 0)
    {
        kept.nUnits = -1;
        return GetPosition();
    }
    vSum *= 1.0f / static_cast<float>(static_cast<int>(nKept));
    kept = {nPlaceWrites, nFormChanges, nRevivals, nUnits, nKept, vSum};
    return vSum;
}

float CForm::DistanceTo(float x, float y) const
{
    return Distance2D(GetPosition(), VECTOR(x, y, 0.0f));
}

float CForm::GetUnitSpeed() const
{
    const CUnit* pRep = GetRepresentativeUnit();
    return pRep ? pRep->m_Properties.m_fSpeed : 0.0f;
}

int CForm::GetChargeStrength()
{
    int nCharge = m_pFormation ? m_pFormation->m_nWeight : 0;
    RaiseMagicEvent(this, nullptr, MAGIC_EVENT_MEETING_STRENGTH, 0, 0, &nCharge, nullptr);
    return nCharge + m_nVigour / 10;
}

bool CForm::IsStrongerThan(CForm* pOther)
{
    return pOther && pOther->GetChargeStrength() < GetChargeStrength();
}

bool CForm::CanUseFormation(int nType) const
{
    if (GetCell() && GetCell()->GetGroundCode() == TEREPTIPUS_VAROS)
        return nType == 0;
    const CUnit* pRep = GetRepresentativeUnit();
    return pRep && pRep->m_Properties.m_aFormations.Contains(nType);
}

AArray<FORMTYPE> CForm::GetAllowedFormations() const
{
    AArray<FORMTYPE> aTypes;
    if (GetCell() && GetCell()->GetGroundCode() == TEREPTIPUS_VAROS)
    {
        aTypes.Add(0);
        return aTypes;
    }
    if (const CUnit* pRep = GetRepresentativeUnit())
        aTypes = pRep->m_Properties.m_aFormations;
    return aTypes;
}

int CForm::ChooseFormationVariant(int nType) const
{
    if (!gFormationVariants.Contains(nType) || nType == m_nFormationType)
        return nType;
    const int nPick = CRandomGenerator::GetInstance().RandInt(RANDOM_SIMULATION, gFormationVariants.GetCount(),
                                                              __FILE__, __LINE__);
    return gFormationVariants[nPick];
}

float CForm::GetStrength() const
{
    if (!IsActiveForm(this) || m_Units.GetCount() == 0)
        return 0.0f;
    int nRemaining = m_nLivingUnits;
    float fHero = 0.0f;
    if (const CHero* pHero = GetHero())
    {
        fHero = RankFactor(pHero) * static_cast<float>(pHero->m_Properties.m_nStrength);
        if (m_nLivingUnits == 1)
            return fHero;
        if (pHero->IsAlive())
            --nRemaining;
    }
    const CUnit* pRep = GetRepresentativeUnit();
    return fHero + RankFactor(pRep) * static_cast<float>(pRep->m_Properties.m_nStrength) * static_cast<float>(nRemaining);
}

namespace
{
float RangedStrength(const CForm& form, int nKind)
{
    const CUnit* pRep = form.GetRepresentativeUnit();
    if (!IsActiveForm(&form) || !pRep || KindOf(pRep->GetCurrentWeapon()) != nKind)
        return 0.0f;
    const float fDivider = gpConstArray->GetFloat(FORM_STRENGTH_ARCHERY_DIVIDER);
    const auto value = [fDivider](const CUnit* pUnit)
    { return RankFactor(pUnit) * (static_cast<float>(pUnit->m_Properties.m_nArcheryStrength) / fDivider); };
    int nRemaining = form.GetLivingUnitCount();
    float fHero = 0.0f;
    if (const CHero* pHero = form.GetHero())
    {
        fHero = value(pHero);
        if (nRemaining == 1)
            return fHero;
        if (pHero->IsAlive())
            --nRemaining;
    }
    return fHero + value(pRep) * static_cast<float>(nRemaining);
}
} // namespace

float CForm::GetBowStrength() const { return RangedStrength(*this, WEAPON_KIND_BOW); }

float CForm::GetArcheryStrength() const { return RangedStrength(*this, WEAPON_KIND_LINEAR); }

int CForm::GetKillValue() const
{
    if (!IsActiveForm(this))
        return 0;
    int nValue = 0;
    for (const CUnit* pUnit : m_Units)
        if (pUnit)
            nValue += pUnit->GetKillValue();
    return nValue;
}

bool CForm::IsTooCloseForCatapult(const VECTOR* pPoint) const
{
    if (!pPoint)
        return true;
    const CUnit* pRep = GetRepresentativeUnit();
    const SWeaponDesc* pWeapon = pRep ? pRep->GetCurrentWeapon() : nullptr;
    if (!pWeapon)
        return false;
    if (WeaponKind(*pWeapon) != WEAPON_KIND_CATAPULT)
        return false;
    const float fMinimum = static_cast<float>(pWeapon->m_nRange) *
                           static_cast<float>(gpConstArray->GetInt(BATTLE_FORM_SHOOTING_ATTACK_RANGE_MIN_PERCENT)) *
                           0.01f;
    return Distance2D(GetPosition(), *pPoint) < fMinimum;
}

// Formation geometry

VECTOR CForm::GetFormationCentreOffset(const SFormationLayout* pRecord) const
{
    if (!pRecord)
        return VECTOR();
    const SSlotOffset* pOffsets = GetFormationSlotOffsets(pRecord->m_eType);
    const float fScale = GetFormationSizeMultiplier(pRecord->m_eType);
    VECTOR vSum;
    int nCount = 0;
    CSlotLookup& slots = m_SlotLookup.ForWalk(*this);
    // Nothing runs between the slots: the table is asked once.
    bool bAnswered = false;
    for (int r = 0; r < pRecord->m_nRowCount && r < SFormationLayout::MAX_TABLE_ROWS; ++r)
        for (int e = 0; e < SFormationLayout::MAX_ROW_ENTRIES; ++e)
        {
            const int nSlot = pRecord->m_aRowTable[r][e];
            if (nSlot == SFormationLayout::END_OF_ROW)
                break;
            const CUnit* pUnit = slots.AtInWalk(nSlot, bAnswered);
            if (!pOffsets || !pUnit || !pUnit->IsAlive() || nSlot >= pRecord->m_nCapacity)
                continue;
            vSum += VECTOR(pOffsets[nSlot].m_fLateral * fScale * m_fSpacingA,
                           pOffsets[nSlot].m_fForward * fScale * m_fSpacingB, 0.0f);
            ++nCount;
        }
    if (nCount == 0)
        return VECTOR();
    VECTOR vMean = vSum;
    vMean *= 1.0f / static_cast<float>(nCount);
    if (std::fabs(vMean.x) < 0.5f)
        vMean.x = 0.0f;
    if (std::fabs(vMean.y) < 0.5f)
        vMean.y = 0.0f;
    return vMean;
}

int CForm::GetFormationRadius(int nFormationType)
{
    // The radius of type 5 does not read the centre.
    if (nFormationType >= 0 && nFormationType < FORMATION_TYPE_COUNT)
        return GetFormationShape(nFormationType).nRadius;
    const VECTOR vCentre = nFormationType == 5 ? VECTOR() : GetFormationCentreOffset(GetFormationRecord(nFormationType));
    return FormationRadiusAbout(*this, nFormationType, vCentre);
}

CKeptFormationShape::SKey CForm::FormationShapeKey(int nFormationType)
{
    CKeptFormationShape::SKey key;
    key.nType = nFormationType;
    key.nScale = std::bit_cast<std::uint32_t>(GetFormationSizeMultiplier(nFormationType));
    key.nSpacingA = std::bit_cast<std::uint32_t>(m_fSpacingA);
    key.nSpacingB = std::bit_cast<std::uint32_t>(m_fSpacingB);
    key.nTableMakes = m_SlotLookup.CountMakesForWalk(*this);
    for (const CUnit* pUnit : m_Units)
        key.nLiving += pUnit && pUnit->IsAlive() ? 1 : 0;
    key.nRevivals = CFormLivingUnits::GetRevivalCount();
    key.pRepresentative = GetRepresentativeUnit();
    if (key.pRepresentative)
        key.nRepresentativeRadius = std::bit_cast<std::uint32_t>(key.pRepresentative->m_Properties.m_fRadius);
    return key;
}

CKeptFormationShape::SShape CForm::GetFormationShape(int nFormationType)
{
    const CKeptFormationShape::SKey key = FormationShapeKey(nFormationType);
    CKeptFormationShape::SShape shape;
    if (m_KeptShape.Find(key, shape))
        return shape;
    shape.vCentre = GetFormationCentreOffset(GetFormationRecord(nFormationType));
    shape.nRadius = FormationRadiusAbout(*this, nFormationType, shape.vCentre);
    m_KeptShape.Keep(key, shape);
    return shape;
}

int FormationRadiusAbout(CForm& form, int nFormationType, const VECTOR& vCentre)
{
    const CUnit* pRep = form.GetRepresentativeUnit();
    const float fRepSize = pRep ? pRep->m_Properties.m_fRadius : 0.0f;
    const float fScale = GetFormationSizeMultiplier(nFormationType);
    if (nFormationType == 5)
        return static_cast<int>(fScale * fRepSize);
    const SFormationLayout* pRecord = CForm::GetFormationRecord(nFormationType);
    const SSlotOffset* pOffsets = GetFormationSlotOffsets(nFormationType);
    float fLargest = 0.0f;
    if (pRecord && pOffsets)
        for (const CUnit* pUnit : form.m_Units)
        {
            if (!pUnit || !pUnit->IsAlive())
                continue;
            const int nSlot = pUnit->GetSlotIndex();
            if (nSlot < 0 || nSlot >= pRecord->m_nCapacity)
                continue;
            // Slots stand at (column x across spacing, row x along spacing), as the centre does.
            const float dx = pOffsets[nSlot].m_fLateral * fScale * form.m_fSpacingA - vCentre.x;
            const float dy = pOffsets[nSlot].m_fForward * fScale * form.m_fSpacingB - vCentre.y;
            fLargest = std::max(fLargest, FastSqrt(dx * dx + dy * dy));
        }
    if (fLargest >= 0.5f)
        return static_cast<int>(fLargest * 1.1f);
    return static_cast<int>(fScale * fRepSize * 1.1f);
}

float CForm::GetClearanceRadius()
{
    const AArray<SBOUNDINGBOXMERET>& aRows = gBoundingBoxSizesByFormation[4];
    if (aRows.GetCount() == 0)
        return 0.0f;
    const SBOUNDINGBOXMERET& last = aRows[aRows.GetCount() - 1];
    const float s = 2.0f * gpConstArray->GetFloat(FORM_DEFAULT_SIZE_UNIT) * GetFormationSizeMultiplier(4);
    const float fColumns = s * static_cast<float>(last.m_nWidth);
    const float fRows = s * static_cast<float>(last.m_nDepth);
    return 0.5f * FastSqrt(fColumns * fColumns + fRows * fRows);
}

float CForm::GetFrontage() const
{
    float fFrontage = 0.0f;
    float fDepth = 0.0f;
    GetFootprint(fFrontage, fDepth);
    return fFrontage;
}

float CForm::GetDepth() const
{
    float fFrontage = 0.0f;
    float fDepth = 0.0f;
    GetFootprint(fFrontage, fDepth);
    return fDepth;
}

void CForm::GetFootprint(float& fFrontage, float& fDepth) const
{
    const SBOUNDINGBOXMERET* pRow = FootprintRow(m_nFormationType, m_nLivingUnits);
    const float fWidthFactor = pRow ? static_cast<float>(pRow->m_nWidth) : 1.0f;
    const float fDepthFactor = pRow ? static_cast<float>(pRow->m_nDepth) : 1.0f;
    const bool bOnFoot = IsOnFootRepresentative(*this);
    const float fScale = GetFormationSizeMultiplier(m_nFormationType);
    fFrontage = fWidthFactor * fScale * (bOnFoot ? m_fSpacingA : m_fSpacingB);
    fDepth = fDepthFactor * fScale * (bOnFoot ? m_fSpacingB : m_fSpacingA);
}

float CForm::GetConvergenceRadius(const CForm* pForm)
{
    if (!IsActiveForm(pForm))
        return 0.0f;
    const int nType = pForm->m_nFormationType;
    const SOSSZEFUTASCSOKKENTES* pRow = nType >= 0 && nType < FORMATION_TYPE_COUNT
                                             ? FindRowForCount(gCollisionReductionByFormation[nType], pForm->m_nLivingUnits)
                                             : nullptr;
    const CUnit* pRep = pForm->GetRepresentativeUnit();
    if (!pRow || !pRep)
        return 0.0f;
    return static_cast<float>(pRow->m_nReduction) * GetFormationSizeMultiplier(nType) * pRep->m_Properties.m_fRadius;
}

float CForm::GetConvergenceDistance() const
{
    float fDistance = GetConvergenceRadius(this);
    if (m_pEnemy && m_pEnemy->GetKind() == CFormEnemy::KIND_OBJECT)
        return fDistance + static_cast<float>(gpConstArray->GetInt(FORM_OSSZEFUTAS_CSOKKENTES_OBJEKTUM_ESETEN));
    return fDistance + GetConvergenceRadius(m_pEnemy ? m_pEnemy->GetForm() : nullptr);
}

namespace
{
float PairEntry(const float (&aTable)[FORMATION_TYPE_COUNT][FORMATION_TYPE_COUNT], int nOwn, int nEnemy)
{
    if (nOwn < 0 || nOwn >= FORMATION_TYPE_COUNT || nEnemy < 0 || nEnemy >= FORMATION_TYPE_COUNT)
        return 0.0f;
    return aTable[nOwn][nEnemy];
}

// The enemy form is busy with another form than this one.
bool FightsAnother(const CForm& form, const CForm* pEnemyForm)
{
    if (!pEnemyForm || pEnemyForm->GetState() != CForm::STATE_FIGHTING)
        return false;
    const CFormEnemy* pTheirs = pEnemyForm->GetEnemy();
    return pTheirs && pTheirs->GetForm() != &form;
}
} // namespace

float CForm::GetAttackDistance()
{
    if (!m_pEnemy)
        return 0.0f;
    const CConstArray& c = *gpConstArray;
    CForm* pEnemyForm = m_pEnemy->GetForm();
    if (FightsAnother(*this, pEnemyForm))
        return c.GetFloat(FORM_HARCOLO_CSAPAT_TAMADASAKOR_ALAKZATOSSZEFUTAS);
    if (m_pEnemy->GetKind() == CFormEnemy::KIND_OBJECT)
        return c.GetFloat(FORM_HARCOLO_CSAPAT_TAMADASAKOR_ALAKZATBANELTAVOLODAS);
    int nTable = 0;
    RaiseMagicEvent(this, nullptr, MAGIC_EVENT_CONVERGING_TABLE, 0, 0, &nTable, nullptr);
    const int nEnemyType = m_pEnemy->GetTargetFormationType();
    const bool bStronger = nTable != 0 || IsStrongerThan(pEnemyForm);
    float fValue = PairEntry(bStronger ? gafAttackDistanceStronger : gafAttackDistanceWeaker, m_nFormationType,
                             nEnemyType);
    fValue = fValue - GetConvergenceDistance();
    RaiseMagicEvent(this, m_pEnemy, MAGIC_EVENT_FORMATION_CONVERGING, 0, 0, &fValue, nullptr);
    fValue = std::max(fValue, c.GetFloat(FORM_ALAKZATOSSZEFUTAS_MINIMALIS_ERTEKE));
    if (pEnemyForm)
        fValue = std::min(fValue, c.GetFloat(FORM_ALAKZATOSSZEFUTAS_MINIAAR_SZORZO) *
                                      static_cast<float>(pEnemyForm->m_nRetargetRange));
    return fValue;
}

float CForm::GetFormationApproachFactor()
{
    if (!m_pEnemy)
        return 0.0f;
    CForm* pEnemyForm = m_pEnemy->GetForm();
    if (FightsAnother(*this, pEnemyForm) || m_pEnemy->GetKind() == CFormEnemy::KIND_OBJECT)
        return 1500.0f;
    return PairEntry(IsStrongerThan(pEnemyForm) ? gafApproachStronger : gafApproachWeaker, m_nFormationType,
                     m_pEnemy->GetTargetFormationType());
}

bool CForm::IsEnemyInAttackDistance()
{
    if (!m_pEnemy)
        return false;
    const float fDistance = Distance2D(GetPosition(), m_pEnemy->GetAimPoint().m_vPosition);
    if (fDistance < GetAttackDistance())
        return true;
    const CUnit* pRep = GetRepresentativeUnit();
    const SWeaponDesc* pWeapon = pRep ? pRep->GetCurrentWeapon() : nullptr;
    if (!pWeapon)
        return false;
    if (WeaponKind(*pWeapon) == WEAPON_KIND_BOW)
        return fDistance < GetMissileRange();
    if (WeaponKind(*pWeapon) == WEAPON_KIND_LINEAR)
        return IsEnemyInShootingRange();
    return fDistance < static_cast<float>(pWeapon->m_nRange);
}

void CForm::UpdateFormationBonus()
{
    CTimeLog* pClock = gpCore ? gpCore->GetTimeLog() : nullptr;
    if (!pClock || !HasExpired(*pClock, m_tFormationBonus))
        return;
    pClock->Reset(m_tFormationBonus, gpConstArray->GetUInt(FORM_FORMATIONBONUS_RECALC_TIME_MSEC));
    if (!m_pEnemy || m_pEnemy->IsDestroyed())
    {
        m_fFormationBonus = 1.0f;
        return;
    }
    int nAttackers = 0;
    for (CForm* pAttacker : CollectAttackersOf())
        nAttackers += pAttacker->GetChargeStrength();
    if (nAttackers < GetChargeStrength())
        m_fFormationBonus = 1.0f;
    else
        m_fFormationBonus = std::max(0.0f, m_fFormationBonus - gpConstArray->GetFloat(FORM_FORMATIONBONUS_RECALC_CSOKKENTES));
}

int CForm::GetShootingDistance()
{
    CUnit* pRep = GetRepresentativeUnit();
    int nDistance = m_nShootParam;
    if (GetCell())
        nDistance = ApplyGroundModifier(GROUND_SHOOTING_DISTANCE, nDistance, GetCell(), pRep, this);
    nDistance = ApplyPrecipitationModifier(WEATHER_SHOOTING_DISTANCE, nDistance, pRep, this);
    nDistance = ApplyWindModifier(WEATHER_SHOOTING_DISTANCE, nDistance, pRep, this);
    nDistance = ApplyDaytimeModifier(WEATHER_SHOOTING_DISTANCE, nDistance, pRep, this);
    RaiseMagicEvent(this, nullptr, MAGIC_EVENT_MOVE_SPEED, 0, 0, &nDistance, nullptr);
    float fBonus = (m_pFormation ? static_cast<float>(m_pFormation->m_nSpeedPercent) : 0.0f) * 0.01f * m_fFormationBonus;
    RaiseMagicEvent(this, nullptr, MAGIC_EVENT_FORMATION_SPEED, 0, 0, &fBonus, nullptr);
    return nDistance + static_cast<int>(static_cast<float>(nDistance) * fBonus);
}

int CForm::GetShootingDistanceFor(int nUnitType)
{
    const CEgysegtulajdonsag* pTemplate =
        nUnitType >= 0 && nUnitType < static_cast<int>(UNIT_TYPE_COUNT) ? GetUnitTypeProperties(static_cast<EGYSEGTIPUS>(nUnitType)) : nullptr;
    if (!pTemplate)
        return 0;
    CFormEnemy self(this);
    return static_cast<int>(static_cast<float>(self.GetSightPercent(nullptr)) *
                            static_cast<float>(pTemplate->m_nSightRange) * 0.01f);
}

// Distances to the other forms

void CForm::UpdateDistanceTo(CForm* pOther)
{
    if (!pOther || !pOther->GetPlayer())
        return;
    m_DistanceCache.Set(MakeFormPlayerIndex(pOther), Distance2D(GetPosition(), pOther->GetPosition()));
}

float CForm::GetDistanceToForm(CForm* pOther)
{
    if (!pOther)
        return 0.0f;
    if (!pOther->GetPlayer())
        return Distance2D(GetPosition(), pOther->GetPosition());
    const SFormPlayerIndex key = MakeFormPlayerIndex(pOther);
    float fDistance = 0.0f;
    if (m_DistanceCache.Find(key, fDistance))
        return fDistance;
    fDistance = Distance2D(GetPosition(), pOther->GetPosition());
    m_DistanceCache.Set(key, fDistance);
    return fDistance;
}

bool CForm::FindKnownDistanceTo(const CForm* pOther, float& fDistance) const
{
    if (!pOther)
        fDistance = 0.0f;
    else if (!pOther->GetPlayer())
        fDistance = Distance2D(GetPosition(), pOther->GetPosition());
    else
        return m_DistanceCache.Find(MakeFormPlayerIndex(pOther), fDistance);
    return true;
}

void CForm::RefreshDistances(CForm* pOther)
{
    if (pOther)
        UpdateDistanceTo(pOther);
    else
        RefreshDistancesFrom(TakeDistanceSnapshot());
}

namespace
{
// What the last walk of the players' lists for a snapshot found, kept for the snapshots after
// it: while no form was made, went or was given a player or an index, and the core holds the
// same players with the same indices and counts of forms, a walk would list the same forms
// under the same keys, and the snapshot it took serves for the forms to be read again. Kept
// only when every listed form was of the player whose list held it, so that every key's player
// is one of those compared.
class CListsSeen
{
public:
    static CListsSeen& Shared()
    {
        static thread_local CListsSeen s_seen;
        return s_seen;
    }

    const CFormDistanceCache::CSnapshot* Holding(const CCore& core) const
    {
        if (!m_pSnapshot || &core != m_pCore || m_nListChanges != CForm::CountListChanges() ||
            core.GetPlayerCount() != static_cast<int>(m_aPlayers.size()))
            return nullptr;
        for (int p = 0; p < core.GetPlayerCount(); ++p)
        {
            const CPlayer* pPlayer = core.GetPlayer(p);
            const SPlayerSeen& seen = m_aPlayers[static_cast<std::size_t>(p)];
            if (pPlayer != seen.pPlayer ||
                (pPlayer && (pPlayer->GetIndex() != seen.nIndex || pPlayer->GetFormCount() != seen.nForms)))
                return nullptr;
        }
        return m_pSnapshot.get();
    }

    void Keep(const CCore& core, const CFormDistanceCache::SnapshotPtr& pSnapshot, bool bAllOwn)
    {
        m_pSnapshot = bAllOwn ? pSnapshot : nullptr;
        m_pCore = &core;
        m_nListChanges = CForm::CountListChanges();
        m_aPlayers.clear();
        for (int p = 0; p < core.GetPlayerCount(); ++p)
        {
            const CPlayer* pPlayer = core.GetPlayer(p);
            m_aPlayers.push_back(
                {pPlayer, pPlayer ? pPlayer->GetIndex() : -1, pPlayer ? pPlayer->GetFormCount() : 0});
        }
    }

private:
    struct SPlayerSeen
    {
        const CPlayer* pPlayer;
        int nIndex;
        int nForms;
    };

    CFormDistanceCache::SnapshotPtr m_pSnapshot;
    const CCore* m_pCore = nullptr;
    std::uint64_t m_nListChanges = 0;
    std::vector<SPlayerSeen> m_aPlayers;
};
} // namespace

const CFormDistanceCache::CSnapshot* CForm::GetSnapshotOfLists()
{
    return gpCore ? CListsSeen::Shared().Holding(*gpCore) : nullptr;
}

CFormDistanceCache::SnapshotPtr CForm::TakeDistanceSnapshot()
{
    if (!gpCore)
        return nullptr;
    // Taken for every moving form in every step, while the lists rarely change.
    CListsSeen& seen = CListsSeen::Shared();
    if (const CFormDistanceCache::CSnapshot* pLast = seen.Holding(*gpCore))
        return CFormDistanceCache::TakeAgain(*pLast);
    // The list's room is kept between snapshots.
    static thread_local std::vector<CFormDistanceCache::SFormPoint> aPoints;
    CFormDistanceCache::CTaker taker(aPoints);
    bool bAllOwn = true;
    taker.AddEach(
        [&bAllOwn](const auto& add)
        {
            for (int p = 0; p < gpCore->GetPlayerCount(); ++p)
            {
                const CPlayer* pPlayer = gpCore->GetPlayer(p);
                for (int f = 0; pPlayer && f < pPlayer->GetFormCount(); ++f)
                    if (const CForm* pForm = pPlayer->GetForm(f); pForm && pForm->GetPlayer())
                    {
                        bAllOwn = bAllOwn && pForm->GetPlayer() == pPlayer;
                        add(pForm, MakeFormPlayerIndex(pForm), pForm->GetPosition());
                    }
            }
        });
    CFormDistanceCache::SnapshotPtr pSnapshot = taker.Finish();
    seen.Keep(*gpCore, pSnapshot, bAllOwn);
    return pSnapshot;
}

void CForm::RefreshDistancesFrom(const CFormDistanceCache::SnapshotPtr& pSnapshot)
{
    if (pSnapshot)
    {
        m_DistanceCache.RefreshFrom(pSnapshot, this, GetPosition());
        return;
    }
    // Lists a snapshot cannot hold (two forms under one key): every distance stored in list
    // order, so that the last form under a key gives its value, as always.
    if (!gpCore)
        return;
    for (int p = 0; p < gpCore->GetPlayerCount(); ++p)
    {
        CPlayer* pPlayer = gpCore->GetPlayer(p);
        for (int f = 0; pPlayer && f < pPlayer->GetFormCount(); ++f)
        {
            CForm* pForm = pPlayer->GetForm(f);
            if (pForm && pForm != this && pForm->GetPlayer())
                m_DistanceCache.Set(MakeFormPlayerIndex(pForm), Distance2D(GetPosition(), pForm->GetPosition()));
        }
    }
}

AArray<CForm*> CForm::CollectAttackersOf() const
{
    AArray<CForm*> aAttackers;
    if (!m_pPlayer)
        return aAttackers;
    for (int p = 0; p < m_pPlayer->GetEnemyCount(); ++p)
    {
        CPlayer* pEnemy = m_pPlayer->GetEnemy(p);
        for (int f = 0; pEnemy && f < pEnemy->GetFormCount(); ++f)
        {
            CForm* pForm = pEnemy->GetForm(f);
            if (IsActiveForm(pForm) && pForm->GetEnemy() && pForm->GetEnemy()->GetForm() == this)
                aAttackers.Add(pForm);
        }
    }
    return aAttackers;
}

AArray<CUnit*> CForm::CollectUnitsNear(float x, float y, float fDistance) const
{
    AArray<CUnit*> aUnits;
    if (!gpCore)
        return aUnits;
    const VECTOR vPoint(x, y, 0.0f);
    for (int p = 0; p < gpCore->GetPlayerCount(); ++p)
    {
        CPlayer* pPlayer = gpCore->GetPlayer(p);
        for (int f = 0; pPlayer && f < pPlayer->GetFormCount(); ++f)
        {
            CForm* pForm = pPlayer->GetForm(f);
            if (!IsActiveForm(pForm) || Distance2D(pForm->GetPosition(), vPoint) > fDistance + 700.0f)
                continue;
            for (CUnit* pUnit : pForm->m_Units)
                if (pUnit && pUnit->IsAlive() && Distance2D(pUnit->GetPosition(), vPoint) <= fDistance)
                    aUnits.Add(pUnit);
        }
    }
    return aUnits;
}

void CForm::RecordSpellUse(int nSpellId)
{
    CTimeLog* pClock = gpCore ? gpCore->GetTimeLog() : nullptr;
    m_LastSpellUse[nSpellId] = pClock ? static_cast<int>(pClock->GetGameTime()) : 0;
}

bool CForm::GetLastSpellUse(int nSpellId, int& nTime) const
{
    const auto it = m_LastSpellUse.Find(nSpellId);
    if (it == m_LastSpellUse.end())
        return false;
    nTime = it->second;
    return true;
}

// Sounds

void CForm::StopLoopedSounds()
{
    if (m_bSoundsReleased)
        return;
    m_bSoundsReleased = true;
    CQBSoundManager* pSounds = SoundManager();
    for (CPseudo3DSoundDescriptor*& pSound : m_ahLoopSound)
    {
        if (pSounds && pSound)
            pSounds->StopAndDeleteDescriptor(pSound);
        pSound = nullptr;
    }
}

void CForm::StopGroundSound()
{
    // A fallen form asks at every step, mostly with no sound left to stop.
    if (m_pGroundSound)
        if (CQBSoundManager* pSounds = SoundManager())
            pSounds->StopAndDeleteDescriptor(m_pGroundSound);
    m_pGroundSound = nullptr;
    m_nGroundSoundCode = GROUND_NONE;
}

void CForm::UpdateGroundSound(int nGroundCode)
{
    CQBSoundManager* pSounds = SoundManager();
    const VECTOR& vPos = GetPosition();
    if (nGroundCode == GROUND_NONE)
    {
        StopGroundSound();
        return;
    }
    if (nGroundCode != TEREPTIPUS_SEKELY_VIZ || !pSounds)
        return;
    if (m_nGroundSoundCode == nGroundCode && m_pGroundSound)
    {
        pSounds->SetDescriptorPosition(m_pGroundSound, vPos.x, vPos.y, vPos.z);
        return;
    }
    StopGroundSound();
    m_pGroundSound = pSounds->PlaySoundAt(58, vPos.x, vPos.y, vPos.z,
                                          gpConstArray->GetInt(SOUND_FORM_CSILLAPODAS_MINIMALIS_TAVOLSAG),
                                          gpConstArray->GetInt(SOUND_FORM_CSILLAPODAS_MAXIMALIS_TAVOLSAG), true);
    m_nGroundSoundCode = nGroundCode;
}

void CForm::ReleaseSounds()
{
    StopLoopedSounds();
    StopGroundSound();
}

// Weapons

int CForm::GetKind2WeaponIndex(const CUnit* pUnit)
{
    return FindWeaponIndex(pUnit, [](int nKind) { return nKind == WEAPON_KIND_CATAPULT; });
}

int CForm::GetRangedWeaponIndex(const CUnit* pUnit, bool bAllowLinear)
{
    return FindWeaponIndex(pUnit, [bAllowLinear](int nKind)
                           { return nKind == WEAPON_KIND_BOW || (bAllowLinear && nKind == WEAPON_KIND_LINEAR); });
}

int CForm::GetMeleeWeaponIndex(const CUnit* pUnit)
{
    return FindWeaponIndex(pUnit, [](int nKind) { return nKind == WEAPON_KIND_MELEE; });
}

void CForm::AssignWeapons(bool bRanged)
{
    if (GetFlag(FLAG_MELEE_INSTEAD))
        bRanged = false;
    bool bAllRanged = bRanged;
    for (const CUnit* pUnit : m_Units)
    {
        if (!bAllRanged)
            break;
        if (!pUnit || !pUnit->IsAlive())
            continue;
        const int nIndex = GetRangedWeaponIndex(pUnit, true);
        if (nIndex < 0 || WeaponAmmunition(*pUnit->GetWeapon(nIndex)) == 0)
            bAllRanged = false;
    }
    CUnit* pRep = GetRepresentativeUnit();
    for (CUnit* pUnit : m_Units)
    {
        if (!pUnit || (!pUnit->IsAlive() && pUnit != pRep))
            continue;
        const int nIndex = bAllRanged ? GetRangedWeaponIndex(pUnit, true) : GetMeleeWeaponIndex(pUnit);
        if (nIndex >= 0)
            pUnit->SetCurrentWeapon(nIndex);
    }
}

void CForm::EndFight()
{
    SetEnemy(nullptr);
    for (int nKey : {FLAG_MELEE_UNDER_WAY, FLAG_SHOOTING, FLAG_MELEE_FIGHTING})
        SetFlag(nKey, false);
    if (!GetFlag(FLAG_FROZEN))
        AssignWeapons(true);
    m_bInMelee = false;
    m_bAutoEngage = true;
    if (CTimeLog* pClock = gpCore ? gpCore->GetTimeLog() : nullptr)
    {
        const CConstArray& c = *gpConstArray;
        const int nPeriod = c.GetInt(FORM_BATTLE_HARCI_KIALTAS_TIME_MSEC) +
                            GetBattleCryOffset(c.GetInt(FORM_BATTLE_HARCI_KIALTAS_TIME_MSEC_PLUSZMINUSZ));
        pClock->Reset(m_tBattleCry, static_cast<DWORD>(std::max(nPeriod, 0)));
        pClock->Stop(m_tBattleCry);
    }
}

void CForm::ShowWithdrawalMessage(const char* pszText)
{
    // The on-screen message list belongs to the battle screens; the log keeps the line.
    CoreLog(0, 0, "%s", pszText);
}

// Answers to the moving body

float CForm::GetTurnStepAngle()
{
    return gpConstArray->GetFloat(IsOnFootRepresentative(*this) ? FORM_MINROTATEANGLE : FORM_MINROTATEANGLE_LOVAS);
}

int CForm::GetTurnSpeedBonusPercent()
{
    return gpConstArray->GetInt(IsOnFootRepresentative(*this) ? FORM_FORDULAS_MIATT_BEGYORSITAS
                                                               : FORM_FORDULAS_MIATT_BEGYORSITAS_LOVAS);
}

float CForm::GetTurnInterval()
{
    return gpConstArray->GetFloat(IsOnFootRepresentative(*this) ? FORM_KET_FORDULAS_KOZOTTI_IDO_MSEC
                                                                 : FORM_KET_FORDULAS_KOZOTTI_IDO_MSEC_LOVAS);
}

float CForm::GetMinDistanceForTurnWhileMoving()
{
    return gpConstArray->GetFloat(IsOnFootRepresentative(*this) ? FORM_MINIMALIS_TAVOLSAG_A_FORDULASKOR_HALADASHOZ
                                                                 : FORM_MINIMALIS_TAVOLSAG_A_FORDULASKOR_HALADASHOZ_LOVAS);
}

float CForm::GetMaxAngleForTurnWhileMoving()
{
    return gpConstArray->GetFloat(IsOnFootRepresentative(*this) ? FORM_MAXIMALIS_ELFORDULASI_SZOG_HALADASHOZ
                                                                 : FORM_MAXIMALIS_ELFORDULASI_SZOG_HALADASHOZ_LOVAS);
}

int CForm::GetSpeedBonusPercent()
{
    int nPercent = m_pFormation ? m_pFormation->m_nPacePercent : 0;
    RaiseMagicEvent(this, nullptr, MAGIC_EVENT_SPEED_PERCENT, 0, 0, &nPercent, nullptr);
    if (GetFlag(FLAG_RUN))
        nPercent += 100;
    if (!m_pArmy)
        return nPercent;
    const auto progress = [](const CForm* pForm)
    {
        const float fWhole = Distance2D(pForm->m_TargetPos.m_vPosition, pForm->m_vMoveStart);
        return fWhole > 0.0f ? Distance2D(pForm->GetPosition(), pForm->m_vMoveStart) / fWhole : 1.0f;
    };
    float fSum = 0.0f;
    int nCount = 0;
    for (int i = 0; i < m_pArmy->GetFormCount(); ++i)
    {
        const CForm* pForm = m_pArmy->GetForm(i);
        if (pForm && pForm != this && !pForm->IsDead())
        {
            fSum += progress(pForm);
            ++nCount;
        }
    }
    // A form that lags behind its army catches up.
    if (nCount > 0 && progress(this) < fSum / static_cast<float>(nCount))
        nPercent += gpConstArray->GetInt(FORM_SEREGBEN_MOZGASKOR_LEMARADOK_BEGYORSITASA_SZAZALEK);
    return nPercent;
}

bool CForm::GetNextWaypoint(MovementVertex*& pCell)
{
    if (m_CmdStack.empty() || m_CmdStack.front().cmdType != CT_FORMPATROL)
        return false;
    CCommandItem& patrol = m_CmdStack.front();
    const int nCount = patrol.aTargetPlaces.GetCount();
    if (nCount == 0)
        return false;
    patrol.nPatrolPlaceIndex = (patrol.nPatrolPlaceIndex + 1) % nCount;
    if (patrol.nPatrolPlaceIndex < 0)
        patrol.nPatrolPlaceIndex = 0;
    pCell = patrol.aTargetPlaces[patrol.nPatrolPlaceIndex];
    return true;
}

bool CForm::IsPositionBlocked(const VECTOR& vPosition)
{
    m_Flags[FLAG_STEP_CHECK] = false;
    // The battle AI's zones are not kept by the core yet: no step is refused.
    return false;
}

void CForm::OnHeadingChanged(float fAngle)
{
    const int nCount = std::min(m_Units.GetCount(), static_cast<int>(MAX_UNITS));
    const CTurnAroundZ turn(fAngle);
    for (int i = 0; i < nCount; ++i)
        m_aSlotPos[i] = turn(m_aSlotOffset[i]);
}

namespace
{
// The soldiers who may still take a slot, held by column: the deal searches them once per slot,
// four at a time where the processor can.
class CFreeSoldiers
{
public:
    // One list serves every deal: a deal deals no other.
    static CFreeSoldiers& Shared()
    {
        static thread_local CFreeSoldiers s_free;
        return s_free;
    }

    // The soldiers of the list, all but the first when he is the hero. When the count still to
    // place at the first search covers every living soldier here, the living go first and then
    // the fallen, each in list order: the living are then all placed before any fallen soldier
    // is sought, and a search among the living needs no mask. Otherwise list order throughout.
    // The columns are sized once and written in place: a deal reads every soldier of the form.
    void Fill(const AArray<CUnit*>& aUnits, bool bSkipFirst, int nToPlace)
    {
        const auto nMost = static_cast<std::size_t>(aUnits.GetCount());
        // A search reads the columns four at a time, past the end in the last four.
        m_afX.resize(nMost + 4);
        m_afY.resize(nMost + 4);
        m_anUnit.resize(nMost + 4);
        m_afSquares.resize(nMost + 4);
        m_afFallenX.resize(nMost);
        m_afFallenY.resize(nMost);
        m_anFallenUnit.resize(nMost);
        std::size_t nLiving = 0;
        std::size_t nFallen = 0;
        for (int u = bSkipFirst ? 1 : 0; u < aUnits.GetCount(); ++u)
            if (const CUnit* pUnit = aUnits[u])
            {
                if (pUnit->IsAlive())
                {
                    m_afX[nLiving] = pUnit->GetPosition().x;
                    m_afY[nLiving] = pUnit->GetPosition().y;
                    m_anUnit[nLiving] = ~u;
                    ++nLiving;
                }
                else
                {
                    m_afFallenX[nFallen] = pUnit->GetPosition().x;
                    m_afFallenY[nFallen] = pUnit->GetPosition().y;
                    m_anFallenUnit[nFallen] = u;
                    ++nFallen;
                }
            }
        m_bSplit = static_cast<std::size_t>(std::max(nToPlace, 0)) >= nLiving;
        if (m_bSplit)
        {
            std::copy_n(m_afFallenX.begin(), nFallen, m_afX.begin() + static_cast<std::ptrdiff_t>(nLiving));
            std::copy_n(m_afFallenY.begin(), nFallen, m_afY.begin() + static_cast<std::ptrdiff_t>(nLiving));
            std::copy_n(m_anFallenUnit.begin(), nFallen, m_anUnit.begin() + static_cast<std::ptrdiff_t>(nLiving));
        }
        else
            FillInListOrder(aUnits, bSkipFirst);
        m_nFirst = 0;
        m_nLivingEnd = static_cast<int>(nLiving);
        m_nEnd = static_cast<int>(nLiving + nFallen);
    }

    // Only the fallen of the list, in list order, all but the first when he is the hero: the
    // list a deal has left once every living soldier is placed.
    void FillFallen(const AArray<CUnit*>& aUnits, bool bSkipFirst)
    {
        const auto nMost = static_cast<std::size_t>(aUnits.GetCount());
        m_afX.resize(nMost + 4);
        m_afY.resize(nMost + 4);
        m_anUnit.resize(nMost + 4);
        m_afSquares.resize(nMost + 4);
        std::size_t nFallen = 0;
        for (int u = bSkipFirst ? 1 : 0; u < aUnits.GetCount(); ++u)
            if (const CUnit* pUnit = aUnits[u]; pUnit && !pUnit->IsAlive())
            {
                m_afX[nFallen] = pUnit->GetPosition().x;
                m_afY[nFallen] = pUnit->GetPosition().y;
                m_anUnit[nFallen] = u;
                ++nFallen;
            }
        m_bSplit = true;
        m_nFirst = 0;
        m_nLivingEnd = 0;
        m_nEnd = static_cast<int>(nFallen);
    }

    // The entry of the soldier nearest the point by Distance2D, the first of equals in list
    // order, among the living only when asked; -1 when there is none.
    int FindNearest(const VECTOR& vPoint, bool bLivingOnly)
    {
        const int nEnd = m_bSplit && bLivingOnly ? m_nLivingEnd : m_nEnd;
        const bool bMasked = bLivingOnly && !m_bSplit;
        int nFirst = m_nFirst;
        while (bMasked && nFirst < nEnd && m_anUnit[static_cast<size_t>(nFirst)] >= 0)
            ++nFirst;
        if (nFirst >= nEnd)
            return -1;
        // Until one is taken any distance is the best so far, however it compares: the first
        // is kept when his is no number.
        if (std::isnan(Squares(nFirst, vPoint)))
            return nFirst;
#if defined(__SSE2__)
        return bMasked ? NearestByFours<true>(nFirst, nEnd, vPoint) : NearestByFours<false>(nFirst, nEnd, vPoint);
#else
        SNearest nearest;
        for (int k = nFirst; k < nEnd; ++k)
            Consider(nearest, k, vPoint, bMasked);
        return nearest.nEntry;
#endif
    }

    // The list entry of the soldier, who leaves a hole: not a number as his x, so that his sum
    // is never the least, and not living. The ends of the list close over holes.
    int Take(int nEntry)
    {
        int* pUnits = m_anUnit.data();
        const int nUnit = UnitOf(pUnits[nEntry]);
        pUnits[nEntry] = TAKEN;
        m_afX[static_cast<size_t>(nEntry)] = std::numeric_limits<float>::quiet_NaN();
        int nFirst = m_nFirst;
        int nEnd = m_nEnd;
        int nLivingEnd = m_nLivingEnd;
        while (nFirst < nEnd && pUnits[nFirst] == TAKEN)
            ++nFirst;
        while (nEnd > nFirst && pUnits[nEnd - 1] == TAKEN)
            --nEnd;
        while (nLivingEnd > nFirst && pUnits[nLivingEnd - 1] == TAKEN)
            --nLivingEnd;
        m_nFirst = nFirst;
        m_nEnd = nEnd;
        m_nLivingEnd = nLivingEnd;
        return nUnit;
    }

private:
    // The best so far, with the sum of squares its distance is the root of.
    struct SNearest
    {
        int nEntry = -1;
        float fDistance = 0.0f;
        float fSquares = 0.0f;
    };

    // Not negative, so a hole is never among the living.
    static constexpr int TAKEN = std::numeric_limits<int>::max();

    void FillInListOrder(const AArray<CUnit*>& aUnits, bool bSkipFirst)
    {
        std::size_t n = 0;
        for (int u = bSkipFirst ? 1 : 0; u < aUnits.GetCount(); ++u)
            if (const CUnit* pUnit = aUnits[u])
            {
                m_afX[n] = pUnit->GetPosition().x;
                m_afY[n] = pUnit->GetPosition().y;
                m_anUnit[n] = pUnit->IsAlive() ? ~u : u;
                ++n;
            }
    }

    static int UnitOf(int nEntry) { return nEntry < 0 ? ~nEntry : nEntry; }

    // dx * dx + dy * dy of Distance2D, before the root.
    float Squares(int k, const VECTOR& vPoint) const
    {
        const float dx = m_afX[static_cast<size_t>(k)] - vPoint.x;
        const float dy = m_afY[static_cast<size_t>(k)] - vPoint.y;
        return dx * dx + dy * dy;
    }

    void Consider(SNearest& nearest, int k, const VECTOR& vPoint, bool bMasked) const
    {
        const int nUnit = m_anUnit[static_cast<size_t>(k)];
        if (nUnit == TAKEN || (bMasked && nUnit >= 0))
            return;
        // The root is monotone: a sum not below the best's cannot give a smaller distance.
        const float fSquares = Squares(k, vPoint);
        if (nearest.nEntry >= 0 && !(fSquares < nearest.fSquares))
            return;
        const float fDistance = std::sqrt(fSquares);
        if (nearest.nEntry < 0 || fDistance < nearest.fDistance)
            nearest = {k, fDistance, fSquares};
    }

#if defined(__SSE2__)
    // The sums of squares from nFirst on, four at a time with the same subtraction, squares and
    // sum in each lane as Distance2D, kept, and their least; a lane of the fallen in a search
    // of the living, or past the end, is no number, which is never the least. The root is
    // monotone, so the nearest is the first entry whose root is the least sum's root: the
    // first of equal distances, as the search in order finds him.
    template <bool MASKED> int NearestByFours(int nFirst, int nEnd, const VECTOR& vPoint)
    {
        const float* pX = m_afX.data();
        const float* pY = m_afY.data();
        const int* pUnits = m_anUnit.data();
        float* pSquares = m_afSquares.data();
        const __m128 vX = _mm_set1_ps(vPoint.x);
        const __m128 vY = _mm_set1_ps(vPoint.y);
        const __m128i vAll = _mm_set1_epi32(-1);
        const auto squares = [&](int i)
        {
            const __m128 vDx = _mm_sub_ps(_mm_loadu_ps(pX + i), vX);
            const __m128 vDy = _mm_sub_ps(_mm_loadu_ps(pY + i), vY);
            __m128 vSquares = _mm_add_ps(_mm_mul_ps(vDx, vDx), _mm_mul_ps(vDy, vDy));
            // The living are stored as their complement: all ones but in their lanes.
            if constexpr (MASKED)
            {
                const __m128i vLiving = _mm_srai_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pUnits + i)), 31);
                vSquares = _mm_or_ps(vSquares, _mm_castsi128_ps(_mm_xor_si128(vLiving, vAll)));
            }
            return vSquares;
        };
        __m128 vLeast = _mm_set1_ps(Squares(nFirst, vPoint));
        int k = nFirst;
        for (; k + 4 <= nEnd; k += 4)
        {
            const __m128 vSquares = squares(k);
            _mm_storeu_ps(pSquares + k, vSquares);
            // A lane that is no number leaves the least as it was.
            vLeast = _mm_min_ps(vSquares, vLeast);
        }
        if (k < nEnd)
        {
            const __m128i vPast = _mm_cmpgt_epi32(_mm_setr_epi32(k, k + 1, k + 2, k + 3), _mm_set1_epi32(nEnd - 1));
            const __m128 vSquares = _mm_or_ps(squares(k), _mm_castsi128_ps(vPast));
            _mm_storeu_ps(pSquares + k, vSquares);
            vLeast = _mm_min_ps(vSquares, vLeast);
        }
        vLeast = _mm_min_ps(vLeast, _mm_movehl_ps(vLeast, vLeast));
        vLeast = _mm_min_ss(vLeast, _mm_shuffle_ps(vLeast, vLeast, 1));
        const __m128 vDistance = _mm_set1_ps(std::sqrt(_mm_cvtss_f32(vLeast)));
        for (k = nFirst; k < nEnd; k += 4)
            if (const int nMask = _mm_movemask_ps(_mm_cmpeq_ps(_mm_sqrt_ps(_mm_loadu_ps(pSquares + k)), vDistance)))
                return k + __builtin_ctz(static_cast<unsigned>(nMask));
        return -1;
    }
#endif

    std::vector<float> m_afX;
    std::vector<float> m_afY;
    // The soldier's place in the form's list, as ~u for the living: its sign is the lane mask
    // of the living when the list is in list order; TAKEN for a hole.
    std::vector<int> m_anUnit;
    // A search's sums of squares, by entry.
    std::vector<float> m_afSquares;
    // The fallen while the living are read, for a list of the living first.
    std::vector<float> m_afFallenX;
    std::vector<float> m_afFallenY;
    std::vector<int> m_anFallenUnit;
    bool m_bSplit = false;
    int m_nFirst = 0;     // the entries before it are holes
    int m_nLivingEnd = 0; // of the living, when they go first
    int m_nEnd = 0;       // the entries from it on are holes
};

// Distance2D as the deal's search works it out: the subtraction, the squares, their sum, the root.
float DealDistance(const VECTOR& a, float px, float py)
{
    const float dx = a.x - px;
    const float dy = a.y - py;
    return std::sqrt(dx * dx + dy * dy);
}

// For s in [nFrom, nTo): the distance between (x, y) and the entry s of the columns, taken as
// the search takes it from the soldier to the slot's point, is above pBounds[s] (or fBound).
// In the first case the columns are the soldiers and (x, y) the point, in the second the other
// way round: the operands are passed so that the soldier's coordinate always comes first.
bool AllFarther(const float* pX, const float* pY, float x, float y, const float* pBounds, float fBound, int nFrom,
                int nTo)
{
    const bool bColumnsAreSoldiers = pBounds == nullptr;
#if defined(__SSE2__)
    const __m128 vX = _mm_set1_ps(x);
    const __m128 vY = _mm_set1_ps(y);
    const __m128 vBound = _mm_set1_ps(fBound);
    for (int s = nFrom; s < nTo; s += 4)
    {
        const __m128 vColumnX = _mm_loadu_ps(pX + s);
        const __m128 vColumnY = _mm_loadu_ps(pY + s);
        const __m128 vDx = bColumnsAreSoldiers ? _mm_sub_ps(vColumnX, vX) : _mm_sub_ps(vX, vColumnX);
        const __m128 vDy = bColumnsAreSoldiers ? _mm_sub_ps(vColumnY, vY) : _mm_sub_ps(vY, vColumnY);
        const __m128 vDistance = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(vDx, vDx), _mm_mul_ps(vDy, vDy)));
        const __m128 vBounds = pBounds ? _mm_loadu_ps(pBounds + s) : vBound;
        // Not a number is never farther.
        const int nFarther = _mm_movemask_ps(_mm_cmpgt_ps(vDistance, vBounds));
        const int nLanes = nTo - s >= 4 ? 0xF : (1 << (nTo - s)) - 1;
        if ((nFarther & nLanes) != nLanes)
            return false;
    }
    return true;
#else
    for (int s = nFrom; s < nTo; ++s)
    {
        const auto k = static_cast<size_t>(s);
        const float fDistance = bColumnsAreSoldiers ? DealDistance(VECTOR(pX[k], pY[k], 0.0f), x, y)
                                                    : DealDistance(VECTOR(x, y, 0.0f), pX[k], pY[k]);
        if (!(fDistance > (pBounds ? pBounds[k] : fBound)))
            return false;
    }
    return true;
#endif
}

// The held slots' points, their holders' places and the distances between them as the deal's
// search works them out, in columns by slot; four more for the reads four at a time.
class CHolderColumns
{
protected:
    void Note(size_t k, const CUnit& unit, const VECTOR& vPoint)
    {
        m_afPointX[k] = vPoint.x;
        m_afPointY[k] = vPoint.y;
        m_afHeld[k] = DealDistance(unit.GetPosition(), vPoint.x, vPoint.y);
        m_afUnitX[k] = unit.GetPosition().x;
        m_afUnitY[k] = unit.GetPosition().y;
    }

    std::array<float, CForm::MAX_UNITS + 4> m_afPointX;
    std::array<float, CForm::MAX_UNITS + 4> m_afPointY;
    std::array<float, CForm::MAX_UNITS + 4> m_afHeld;
    std::array<float, CForm::MAX_UNITS + 4> m_afUnitX;
    std::array<float, CForm::MAX_UNITS + 4> m_afUnitY;
};

// Whether a deal would leave every living soldier in the slot he holds, shown without a search
// per slot. The living must hold the first slots a search deals (after the hero's), one each, as
// many as the deal places before it turns to the fallen. Then two soldiers each nearer their own
// slot's point than half the least distance between two of those points cannot take each
// other's slots: by the triangle, the other soldier is farther from a slot than its holder by
// more than the rounding of any of these roots (a thousandth of the least distance is left to
// spare). A soldier farther off is compared directly, as the search would compare him: with
// every soldier still free when his slot is dealt, and at every near slot dealt before his own
// (a far one's own comparisons took in his); four at a time, so that even all of them cost less
// than the deal's searches.
class CKeptSlotsProof : private CHolderColumns
{
    static_assert(CKeptSlotSpacing::MAX_SLOTS >= CForm::MAX_UNITS);

public:
    // nFirst: 1 when the first soldier is the hero, who takes slot 0 before any search, else 0;
    // it is also the first slot a search deals. nLiving: the living it places before the fallen.
    static bool Holds(const CForm& form, int nFirst, int nLiving)
    {
        const AArray<CUnit*>& aUnits = form.m_Units;
        const int nCount = aUnits.GetCount();
        if (nCount > CForm::MAX_UNITS || nLiving < 0 || nFirst + nLiving > nCount)
            return false;
        if (nFirst > 0 && (!aUnits[0] || aUnits[0]->GetSlotIndex() != 0))
            return false;
        CKeptSlotsProof proof;
        return proof.ReadHolders(form, nFirst, nLiving) && proof.ReadLeastSpacing(form) &&
               proof.FarOnesKeepTheirSlots();
    }

private:
    // Every living soldier after the hero holds one of the slots [nFirst, nFirst + nLiving): by
    // their count each of them then holds another.
    bool ReadHolders(const CForm& form, int nFirst, int nLiving)
    {
        m_nFirst = nFirst;
        m_nEnd = nFirst + nLiving;
        std::fill(m_apHolder.begin() + nFirst, m_apHolder.begin() + m_nEnd, nullptr);
        const VECTOR vForm = form.GetPosition();
        int nSeen = 0;
        for (int u = nFirst; u < form.m_Units.GetCount(); ++u)
        {
            const CUnit* pUnit = form.m_Units[u];
            if (!pUnit || !pUnit->IsAlive())
                continue;
            const int nSlot = pUnit->GetSlotIndex();
            if (nSlot < nFirst || nSlot >= m_nEnd || m_apHolder[static_cast<size_t>(nSlot)])
                return false;
            const auto k = static_cast<size_t>(nSlot);
            m_apHolder[k] = pUnit;
            Note(k, *pUnit, vForm + form.m_aSlotPos[nSlot]);
            ++nSeen;
        }
        return nSeen == nLiving;
    }

    // A bound below the least distance between two of the slots' points, a number above a
    // thousandth. The points are the form's place plus the slots' offsets, each coordinate
    // rounded once: two of them stand apart by the offsets' distance less at most twice the
    // largest rounding, which is under a 2^22nd of the largest coordinate; the bound takes off a
    // 2^20th of it and a 2^16th of the distance for the roundings of its own sums.
    bool ReadLeastSpacing(const CForm& form)
    {
        if (m_nEnd - m_nFirst < 2)
            return true;
        const CKeptSlotSpacing::SSpacing offsets = CKeptSlotSpacing::Of(&form, form.m_aSlotPos, m_nFirst, m_nEnd);
        const VECTOR vForm = form.GetPosition();
        const float fLargest = std::fabs(vForm.x) + std::fabs(vForm.y) + offsets.fLargest;
        const float fSpacing =
            std::sqrt(offsets.fLeastSquares) * (1.0f - 1.0f / 65536.0f) - fLargest * (1.0f / 1048576.0f);
        if (!(fSpacing >= 1.0e-3f) || !std::isfinite(fSpacing))
            return false;
        m_fNear = 0.5f * fSpacing * (1.0f - 1.0f / 1024.0f);
        return true;
    }

    bool FarOnesKeepTheirSlots()
    {
        // The reads four at a time pass the last slot by up to three: those lanes are not looked at.
        for (int i = 0; i < 4; ++i)
        {
            const auto k = static_cast<size_t>(m_nEnd + i);
            m_afUnitX[k] = 0.0f;
            m_afUnitY[k] = 0.0f;
            m_afHeld[k] = 0.0f;
            m_afPointX[k] = 0.0f;
            m_afPointY[k] = 0.0f;
        }
        // A far holder's own comparisons cover his pairs with every later slot, so an earlier far
        // slot's pair with him is already checked: he is left to compare with the earlier near
        // ones. Those are moved, in slot order, to the front of the point columns when a far one
        // after them needs them, over entries whose slots are behind the walk and read no more.
        int nNear = m_nFirst;
        int nMoved = m_nFirst; // the slots before it are either moved or far
        for (int t = m_nFirst; t < m_nEnd; ++t)
        {
            // Not a number is never near.
            if (m_afHeld[static_cast<size_t>(t)] < m_fNear)
                continue;
            nNear = MoveNearToFront(nNear, nMoved, t);
            nMoved = t + 1;
            if (!KeepsHisSlot(t) || !TakesNoEarlierNearSlot(t, nNear))
                return false;
        }
        return true;
    }

    // Moves the near slots of [nFrom, nTo) behind the first nNear columns; gives their new count.
    int MoveNearToFront(int nNear, int nFrom, int nTo)
    {
        // Before the first far one they stand in place.
        if (nNear == nFrom)
            return nTo;
        for (int s = nFrom; s < nTo; ++s)
        {
            const auto k = static_cast<size_t>(s);
            const auto n = static_cast<size_t>(nNear);
            m_afPointX[n] = m_afPointX[k];
            m_afPointY[n] = m_afPointY[k];
            m_afHeld[n] = m_afHeld[k];
            ++nNear;
        }
        return nNear;
    }

    // Every soldier still free when slot t is dealt stands farther from its point than its holder.
    bool KeepsHisSlot(int t) const
    {
        const auto k = static_cast<size_t>(t);
        return AllFarther(m_afUnitX.data(), m_afUnitY.data(), m_afPointX[k], m_afPointY[k], nullptr, m_afHeld[k],
                          t + 1, m_nEnd);
    }

    // The holder of slot t stands farther from every earlier near slot's point, the columns'
    // [m_nFirst, nNear), than its own holder.
    bool TakesNoEarlierNearSlot(int t, int nNear) const
    {
        const auto k = static_cast<size_t>(t);
        return AllFarther(m_afPointX.data(), m_afPointY.data(), m_afUnitX[k], m_afUnitY[k], m_afHeld.data(), 0.0f,
                          m_nFirst, nNear);
    }

    std::array<const CUnit*, CForm::MAX_UNITS> m_apHolder;
    int m_nFirst = 0;
    int m_nEnd = 0;
    // A holder nearer his slot's point than this keeps it against any other held that near.
    float m_fNear = std::numeric_limits<float>::infinity();
};

// Whether the fallen, once every living soldier keeps his slot, would keep theirs too: they hold
// the slots dealt after the living's, one each, and each of them stands nearer his slot's point
// than every fallen soldier still free when it is dealt, as the search of the free list works
// the distances out. A distance that is no number is never nearer, so it leaves the deal to the
// search.
class CKeptFallenProof : private CHolderColumns
{
public:
    // The slots [nFrom, nCount) are the fallen's, nCount the form's soldiers; bSkipFirst when the
    // first soldier is the hero.
    static bool Holds(const CForm& form, bool bSkipFirst, int nFrom, int nCount)
    {
        CKeptFallenProof proof;
        return proof.Read(form, bSkipFirst, nFrom, nCount) && proof.EachNearestHisOwn();
    }

private:
    bool Read(const CForm& form, bool bSkipFirst, int nFrom, int nCount)
    {
        m_nCount = nCount - nFrom;
        std::fill(m_abHeld.begin(), m_abHeld.begin() + m_nCount, false);
        const VECTOR vForm = form.GetPosition();
        int nSeen = 0;
        for (int u = bSkipFirst ? 1 : 0; u < form.m_Units.GetCount(); ++u)
        {
            const CUnit* pUnit = form.m_Units[u];
            if (!pUnit || pUnit->IsAlive())
                continue;
            const int i = pUnit->GetSlotIndex() - nFrom;
            if (i < 0 || i >= m_nCount || m_abHeld[static_cast<size_t>(i)])
                return false;
            const auto k = static_cast<size_t>(i);
            m_abHeld[k] = true;
            Note(k, *pUnit, vForm + form.m_aSlotPos[nFrom + i]);
            ++nSeen;
        }
        // The reads four at a time pass the last by up to three: those lanes are not looked at.
        for (int i = 0; i < 4; ++i)
        {
            m_afUnitX[static_cast<size_t>(m_nCount + i)] = 0.0f;
            m_afUnitY[static_cast<size_t>(m_nCount + i)] = 0.0f;
        }
        return nSeen == m_nCount;
    }

    bool EachNearestHisOwn() const
    {
        for (int i = 0; i + 1 < m_nCount; ++i)
        {
            const auto k = static_cast<size_t>(i);
            if (!AllFarther(m_afUnitX.data(), m_afUnitY.data(), m_afPointX[k], m_afPointY[k], nullptr, m_afHeld[k], i + 1,
                            m_nCount))
                return false;
        }
        return true;
    }

    // By slot from the first of the fallen's.
    std::array<bool, CForm::MAX_UNITS> m_abHeld;
    int m_nCount = 0;
};
} // namespace

bool CForm::OnTurnedAtOnce()
{
    // Every slot takes the nearest soldier not yet placed, the living first, the first of equals
    // in list order. Nothing moves while the slots are dealt, so the soldiers who may take a
    // slot are read once into a list, and a placed soldier leaves it.
    const int nCount = std::min(m_Units.GetCount(), static_cast<int>(MAX_UNITS));
    int nToPlace = m_nLivingUnits;
    // The hero takes slot 0 before any search.
    const bool bHeroFirst = nCount > 0 && m_bHasHero;
    const int nToPlaceAtSearch = bHeroFirst && m_Units[0] && m_Units[0]->IsAlive() ? nToPlace - 1 : nToPlace;
    CFreeSoldiers& free = CFreeSoldiers::Shared();
    // Where the living would all keep their slots, the deal is left only the fallen.
    const int nFirstSearched = bHeroFirst ? 1 : 0;
    int nFirstDealt = 0;
    if (CKeptSlotsProof::Holds(*this, nFirstSearched, nToPlaceAtSearch))
    {
        nFirstDealt = nFirstSearched + nToPlaceAtSearch;
        if (CKeptFallenProof::Holds(*this, m_bHasHero, nFirstDealt, nCount))
            return false;
        nToPlace = 0;
        free.FillFallen(m_Units, m_bHasHero);
    }
    else
        free.Fill(m_Units, m_bHasHero, nToPlaceAtSearch);
    bool bChanged = false;
    for (int nSlot = nFirstDealt; nSlot < nCount; ++nSlot)
    {
        int nChosen = -1;
        if (nSlot == 0 && m_bHasHero)
            nChosen = 0;
        else
        {
            const int nBest = free.FindNearest(GetPosition() + m_aSlotPos[nSlot], nToPlace > 0);
            if (nBest < 0)
                continue;
            nChosen = free.Take(nBest);
        }
        CUnit* pUnit = m_Units[nChosen];
        if (pUnit->IsAlive())
            --nToPlace;
        if (pUnit->GetSlotIndex() != nSlot)
            bChanged = true;
        pUnit->SetSlotIndex(nSlot);
    }
    return bChanged;
}
