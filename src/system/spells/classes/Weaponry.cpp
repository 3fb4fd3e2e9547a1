/*
 * Raises the damage factor of the form the spell was started for, on missile and melee damage
 * events. The level's percent first goes through the store, where other spells may change it, and
 * the result is then weighed against a minimum gain for weak blows.
 */
#include "system/spells/classes/Weaponry.h"

#include "system/spells/classes/SpellHelpers.h"

#include "system/spells/SpellConstants.h"

CSPELL_Weaponry::CSPELL_Weaponry()
{
    m_sName = "Weaponry 1";
    m_nId = 295;
    m_nActivationKind = MAGIC_LASTING;
    m_nTargetType = 4;
    m_bActive = false;
}

bool CSPELL_Weaponry::Activate(void*, void*)
{
    return true;
}

bool CSPELL_Weaponry::Update()
{
    return false;
}

CSPELL_Weaponry_2::CSPELL_Weaponry_2()
{
    m_sName = "Weaponry 2";
    m_nId = 296;
}

CSPELL_Weaponry_3::CSPELL_Weaponry_3()
{
    m_sName = "Weaponry 3";
    m_nId = 297;
}

CSPELL_Weaponry_4::CSPELL_Weaponry_4()
{
    m_sName = "Weaponry 4";
    m_nId = 298;
}

bool CSPELL_Weaponry::AffectsForm(CForm* pForm)
{
    return pForm && pForm == OwnerForm(*this);
}

namespace
{
// Percent and least extra damage by level (index level - 1).
constexpr int WEAPONRY_PERCENT[4] = {5, 15, 30, 50};
constexpr int WEAPONRY_MINIMUM[4] = {2, 4, 7, 10};
} // namespace

void CSPELL_Weaponry::OnEvent(void* pObject, void* pValue1, int nCode, int nValue2, int nValue3, void* pOut1, void* pOut2)
{
    if (!pObject || !pOut1 || !pOut2 || (nCode != MAGIC_EVENT_MISSILE_DAMAGE && nCode != MAGIC_EVENT_MELEE_DAMAGE))
        return;
    const int nLevel = GetLevel() - 1;
    int nPercent = WEAPONRY_PERCENT[nLevel];
    // Must come before the damage is read and compared, since the other spells get pointers to
    // both the percent and the damage.
    RaiseInOwnStore(*this, pObject, pValue1, MAGIC_EVENT_UPGRADE_PERCENT, nValue2, nValue3, &nPercent, pOut2);
    const int nDamage = *static_cast<int*>(pOut2);
    const int nMinimum = WEAPONRY_MINIMUM[nLevel];
    // At level 1, 10 damage gains 0 from 5 percent, less than 2, so the factor is multiplied by
    // 1.2; 100 damage gains 5 and takes 1.05. Zero damage never reaches the division.
    float* pFactor = static_cast<float*>(pOut1);
    // A weak blow still deals at least the minimum more.
    if (nDamage * nPercent / 100 < nMinimum && nDamage > 0)
        *pFactor = *pFactor * (static_cast<float>(nMinimum) / static_cast<float>(nDamage) + 1.0f);
    else
        *pFactor = *pFactor * static_cast<float>(nPercent + 100) * 0.01f;
}
