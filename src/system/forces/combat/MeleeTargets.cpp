// Melee target choice: a unit takes the nearest enemy soldier it may reach, preferring the
// front row of a large enemy form, skipping soldiers that already have their fill of
// attackers, and turning on a soldier of its own attackers when one stands nearer.

#include "system/forces/combat/EnemyObject.h"
#include "system/forces/forms/Form.h"
#include "system/forces/forms/FormEnemy.h"
#include "system/forces/forms/FormLivingUnits.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Unit.h"
#include "system/forces/units/UnitEnemy.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/gamedata/FormationLayout.h"
#include "system/gamedata/UnitModifiers.h"

#include <cmath>
#include <cstddef>
#include <vector>

namespace
{
// The row of a unit's slot in its form's formation; 0 when the formation has none for it.
int RowOf(const CUnit* pUnit)
{
    const CForm* pForm = pUnit->GetForm();
    const SFormationLayout* pLayout = pForm ? pForm->GetFormationRecord() : nullptr;
    if (!pLayout)
        return 0;
    const auto it = pLayout->m_mapSlotToRow.Find(pUnit->GetSlotIndex());
    return it != pLayout->m_mapSlotToRow.end() ? it->second.m_nRow : 0;
}

float DistanceSq2D(const VECTOR& a, const VECTOR& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

bool TargetsForm(const CForm* pAttacker, const CForm* pTarget)
{
    const CFormEnemy* pEnemy = pAttacker->GetEnemy();
    return pEnemy && pEnemy->GetForm() == pTarget;
}


// How many attackers a target takes before it is full: the table's limit with the extra
// attackers a form of so few living soldiers allows, and the allowance when several forms attack.
struct SAttackerLimit
{
    int m_nLimit;
    int m_nWithOtherForms;
};

SAttackerLimit AttackerLimitFor(DWORD nKind, int nLivingUnits)
{
    // Read at each use: the table may change between battles and during one.
    SAttackerLimit limit;
    limit.m_nLimit = gpConstArray->GetInt(nKind == CUnitEnemy::KIND_OBJECT
                                              ? UNIT_LEGFELJEBB_ENNYIEN_TAMADHATNAK_EGY_ELLENSEGES_OBJEKTUMOT
                                              : UNIT_LEGFELJEBB_ENNYIEN_TAMADHATNAK_EGY_ELLENSEGES_EGYSEGET);
    for (const SPLUSZTAMADOKSZAMA& row : gExtraAttackers)
        if (row.m_nMaxUnits >= nLivingUnits)
        {
            limit.m_nLimit += row.m_nExtraAttackers;
            break;
        }
    limit.m_nWithOtherForms = limit.m_nLimit + gpConstArray->GetInt(UNIT_ENNYIVEL_NO_A_MAX_TAMADOK_SZAMA_HA_TOBB_CSAPAT_TAMAD);
    return limit;
}

bool IsFull(const AArray<CUnit*>* pAttackers, const CForm* pOwnForm, const SAttackerLimit& limit)
{
    const int n = pAttackers ? pAttackers->GetCount() : 0;
    if (n < limit.m_nLimit)
        return false;
    for (const CUnit* pAttacker : *pAttackers)
        if (pAttacker && pAttacker->GetForm() != pOwnForm)
            return n >= limit.m_nWithOtherForms;
    return true;
}
} // namespace

bool CUnit::IsTargetFull(const CUnitEnemy& target, int nLivingUnits) const
{
    return IsFull(target.GetAttackers(), m_pForm, AttackerLimitFor(target.GetKind(), nLivingUnits));
}

bool CUnit::FindTargetInForm(CUnitEnemy& found, const CFormEnemy* pFormEnemy, const VECTOR& vPosition,
                             float& flDistanceSq, float flReach, bool bFromSelf)
{
    if (!pFormEnemy || !m_pForm)
        return false;
    const bool bHero = IsHero();
    const bool bFrontRow =
        !(bHero || m_pForm->GetLivingUnitCount() <=
                          gpConstArray->GetInt(UNIT_MINEL_KISEBB_SORBOL_VALASZT_HA_ENNEL_TOBB_ELO_EGYSEG_VAN_A_CSAPATBAN));
    if (m_pForm->m_fFightRadius >=
        gpConstArray->GetFloat(FORM_HA_ENNEL_NAGYOBB_AZ_ELTAVOLODAS_ERTEKE_AKKOR_NINCS_HARCBAN_MOZGAS))
        bFromSelf = false;

    if (CEnemyObject* pObject = pFormEnemy->GetObject())
    {
        CUnitEnemy candidate;
        candidate.Set(CUnitEnemy::KIND_OBJECT, pObject);
        float flReached = flReach * flReach;
        if (pObject->IsDestroyed() || IsTargetFull(candidate, 1) ||
            !IsEnemyInReach(&candidate, vPosition, flReached, flReach))
            return false;
        found = candidate;
        return true;
    }
    const CForm* pTargetForm = pFormEnemy->GetForm();
    if (!pTargetForm)
        return false;

    CUnit* pChoice = nullptr;
    int nSmallestRow = 0;
    bool bRowKept = false;
    // Both tests only filter, so the cheap reach test goes first and the limit is read once.
    const SAttackerLimit limit = AttackerLimitFor(CUnitEnemy::KIND_UNIT, pTargetForm->GetLivingUnitCount());
    const bool bLimited = !bHero;
    // The unit's own reach test, made here with the reach's square once for the form.
    const float flReachSq = flReach * flReach;
    // The walk visits the living in the list's order, as a walk of the whole list does, and
    // leaves the fallen it meets behind for the next one.
    CFormLivingUnits& living = CFormLivingUnits::Of(*pTargetForm);
    std::vector<CUnit*>& aLiving = living.Candidates();
    std::size_t nKept = 0;
    for (CUnit* pUnit : aLiving)
    {
        if (!pUnit->IsAlive())
            continue;
        aLiving[nKept++] = pUnit;
        const float flReached = DistanceSq2D(pUnit->GetPosition(), vPosition);
        const float fA = pUnit->m_Properties.m_fRadius;
        if (!(flReached <= fA * fA + 2.0f * fA * flReach + flReachSq))
            continue;
        if (bLimited && IsFull(&pUnit->GetAttackers(), m_pForm, limit))
            continue;
        if (bFrontRow)
        {
            const int nRow = RowOf(pUnit);
            if (bRowKept && nRow > nSmallestRow)
                continue;
            nSmallestRow = nRow;
            bRowKept = true;
        }
        const float flCandidate = bFromSelf ? DistanceSq2D(GetPosition(), pUnit->GetPosition()) : flReached;
        if (!pChoice || flCandidate <= flDistanceSq)
        {
            pChoice = pUnit;
            flDistanceSq = flCandidate;
        }
    }
    living.Keep(nKept);
    if (!pChoice)
        return false;
    found.Set(CUnitEnemy::KIND_UNIT, pChoice);
    return true;
}

bool CUnit::SearchEnemyForms(CUnitEnemy& found, const VECTOR& vPosition, float& flDistanceSq, float flReach,
                             bool bFromSelf)
{
    CPlayer* pPlayer = m_pForm ? m_pForm->GetPlayer() : nullptr;
    if (!pPlayer || pPlayer->GetEnemyCount() == 0)
        return false;
    bool bChosen = false;
    const CForm* pTried = nullptr;
    if (const CFormEnemy* pOwnEnemy = m_pForm->GetEnemy())
    {
        pTried = pOwnEnemy->GetForm();
        float flTry = flDistanceSq;
        if (FindTargetInForm(found, pOwnEnemy, vPosition, flTry, flReach, bFromSelf))
        {
            flDistanceSq = flTry;
            bChosen = true;
            if (flTry <= gpConstArray->GetFloat(
                             UNIT_HA_ILYEN_KOZEL_TALALT_ELLENFELET_AZ_ELLENSEGES_CSAPATNAL_AKKOR_JO_NEGYZET))
                return true;
        }
    }
    const float flFarForm = gpConstArray->GetFloat(UNIT_HA_ENNEL_MESSZEBB_VAN_EGY_FORM_AKKOR_NEM_KERES_ELLENSEGET_NALA);
    const float flNotUsSq =
        gpConstArray->GetFloat(UNIT_MAXIMALIS_TAVOLSAG_ELLENSEGKERESESNEL_HA_NEM_MINKET_TAMAD_NEGYZET);
    for (int p = 0; p < pPlayer->GetEnemyCount(); ++p)
    {
        const CPlayer* pEnemy = pPlayer->GetEnemy(p);
        if (!pEnemy)
            continue;
        for (int f = 0; f < pEnemy->GetFormCount(); ++f)
        {
            CForm* pForm = pEnemy->GetForm(f);
            if (!pForm || pForm->IsDead() || pForm == pTried)
                continue;
            const bool bAttacksUs = TargetsForm(pForm, m_pForm);
            if (!bAttacksUs && m_pForm->GetDistanceToForm(pForm) >= flFarForm)
                continue;
            const CFormEnemy record(pForm);
            CUnitEnemy candidate;
            float flTry = flReach * flReach;
            if (!FindTargetInForm(candidate, &record, vPosition, flTry, flReach, bFromSelf))
                continue;
            if (flTry < flDistanceSq && (bAttacksUs || flTry <= flNotUsSq))
            {
                found = candidate;
                flDistanceSq = flTry;
                bChosen = true;
            }
        }
    }
    return bChosen;
}

bool CUnit::TakeEnemy(float flSearchSq, float& flReach, const VECTOR* pPosition, bool bFromSelf)
{
    const VECTOR vFrom = pPosition ? *pPosition : GetPosition();
    CUnitEnemy target;
    bool bFound = false;
    float flDistanceSq = flSearchSq;
    if (SearchEnemyForms(target, vFrom, flDistanceSq, flReach, bFromSelf))
    {
        flReach = std::sqrt(flDistanceSq);
        bFound = true;
    }
    // One of its own attackers standing within the (narrowed) distance comes first.
    for (CUnit* pAttacker : m_Attackers)
    {
        if (!pAttacker || !pAttacker->IsAlive())
            continue;
        const float flAttackerSq = DistanceSq2D(GetPosition(), pAttacker->GetPosition());
        if (flAttackerSq <= flDistanceSq)
        {
            target.Set(CUnitEnemy::KIND_UNIT, pAttacker);
            flReach = std::sqrt(flAttackerSq) - pAttacker->m_Properties.m_fRadius;
            bFound = true;
            break;
        }
    }
    if (!bFound)
        return false;
    SetEnemy(new CUnitEnemy(target));
    if (AArray<CUnit*>* pAttackers = m_pEnemy->GetAttackers())
        pAttackers->AddUnique(this);
    m_flIdleTime = 0.0f;
    m_flWaitAccumulator = 0.0f;
    // A unit that has not struck yet strikes at once.
    m_flAttackTimer = m_fInMelee ? 0.0f : 60.0f;
    return true;
}
