// The fight step of one soldier of a fighting form: strike an enemy in reach, chase one that
// stepped away for a while, look for a new one near its slot, or walk back to the slot.

#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/units/RenderUnit.h"
#include "system/forces/units/Unit.h"
#include "system/forces/units/UnitEnemy.h"
#include "system/forces/units/WeaponFields.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/time/TimeLog.h"

namespace
{
DWORD GameTime()
{
    const CTimeLog* pClock = gpCore ? gpCore->GetTimeLog() : nullptr;
    return pClock ? pClock->GetGameTime() : 0;
}

// The place of a slot of the form. Always inlined: a soldier who chases reads his slot's place
// every step, and a call would cost as much as the sum.
[[gnu::always_inline]] inline VECTOR SlotPlace(const CForm& form, int nSlot)
{
    VECTOR vPlace = form.GetPosition();
    vPlace += form.GetSlotPosition(nSlot);
    return vPlace;
}
} // namespace

VECTOR CUnit::GetFormationPlace() const
{
    return m_pForm ? SlotPlace(*m_pForm, m_nSlotIndex) : GetPosition();
}

void CUnit::FightStep(float flDt, bool bFirstCall)
{
    for (int i = m_Attackers.GetCount() - 1; i >= 0; --i)
        if (!m_Attackers[i] || !m_Attackers[i]->IsAlive())
            m_Attackers.RemoveAt(i);
    m_StateColour[3] = 0.0f;
    if (m_pRenderUnit && m_pRenderUnit->GetAnimationType() == ANIM_SIEGE_END)
        return;
    if (!m_pForm)
        return;

    if (m_fBlocked)
    {
        if (m_flWaitTimer > 0.0f)
        {
            m_flWaitTimer -= flDt;
            if (m_flWaitTimer < 0.0f)
            {
                m_flWaitTimer = 0.0f;
                m_flWaitAccumulator = 0.0f;
                m_dwLastBlockTime = GameTime();
                ++m_nBlockCount;
            }
        }
        if (m_flWaitTimer == 0.0f)
            UnitMoveStep(flDt);
    }

    const SWeaponDesc* pWeapon = GetCurrentWeapon();
    const float flWeaponReach = pWeapon ? static_cast<float>(WeaponRange(*pWeapon)) : 0.0f;
    const float flFightRadius = m_pForm->m_fFightRadius;
    if (m_pEnemy)
    {
        m_fBlocked = false;
        float flDistanceSq = pWeapon ? pWeapon->m_fRangeSquared : 0.0f;
        if (IsEnemyInReach(m_pEnemy, GetPosition(), flDistanceSq, flWeaponReach))
        {
            SetStateColour(70, 227, 227, 1.0f, false);
            MeleeStep(flDt);
            ResetPursuitTimer();
            return;
        }
        m_flPursuitTimer -= flDt;
        if (m_flPursuitTimer <= 0.0f)
        {
            if (AArray<CUnit*>* pAttackers = m_pEnemy->GetAttackers())
                pAttackers->Remove(this);
            DeleteEnemy();
            ResetPursuitTimer();
        }
        else
        {
            float flSlotSq = m_pForm->m_fFightRadiusSq;
            // Only an enemy soldier is ever in reach, so his own place is the enemy's placement.
            if (IsEnemyInReach(m_pEnemy, SlotPlace(*m_pForm, m_nSlotIndex), flSlotSq, flFightRadius))
            {
                SetTargetPosition(m_pEnemy->GetUnit()->GetPosition());
                m_fInPlace = false;
                UnitMoveStep(flDt);
                return;
            }
        }
    }

    if (m_fBlocked)
        SetStateColour(73, 228, 69, 1.0f, false);
    const VECTOR vSlot = SlotPlace(*m_pForm, m_nSlotIndex);
    const float flToSlot = GetUnitDistance2D(this, vSlot);
    if (!m_pEnemy && !m_fBlocked && flToSlot <= flFightRadius)
    {
        SetStateColour(228, 233, 65, 1.0f, false);
        float flSearch = flWeaponReach + flFightRadius;
        if (TakeEnemy(flSearch * flSearch, flSearch, &vSlot, true))
        {
            if (bFirstCall)
                FightStep(flDt, false);
            return;
        }
    }
    if (!m_fBlocked)
    {
        SetStateColour(255, 255, 255, 1.0f, false);
        m_flIdleTime += flDt;
    }
    // A form spread wide keeps its soldiers where they are while someone stands in the way.
    if (flFightRadius > gpConstArray->GetFloat(FORM_HA_ENNEL_NAGYOBB_AZ_ELTAVOLODAS_ERTEKE_AKKOR_NINCS_HARCBAN_MOZGAS) &&
        FindUnitInPath(vSlot - GetPosition()))
        return;
    SetTargetPosition(vSlot);
    UnitMoveStep(flDt);
}
