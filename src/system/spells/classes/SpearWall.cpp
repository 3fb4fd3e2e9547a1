/*
 * Changes the melee damage of the form that owns the spell when the unit struck is not on foot.
 * The percent comes from the spell constants and is applied to the caller's figure on each event.
 */
#include "system/spells/classes/SpearWall.h"

#include "system/spells/classes/SpellHelpers.h"

#include "system/spells/SpellConstants.h"

CSPELL_SpearWall::CSPELL_SpearWall()
{
    m_sName = "SpearWall";
    m_nId = 260;
    m_nActivationKind = MAGIC_LASTING;
    m_nTargetType = 4;
    m_bActive = false;
}

bool CSPELL_SpearWall::Activate(void*, void*)
{
    return true;
}

bool CSPELL_SpearWall::Update()
{
    return false;
}

bool CSPELL_SpearWall::AffectsForm(CForm* pForm)
{
    return pForm && pForm == OwnerForm(*this);
}

void CSPELL_SpearWall::OnEvent(void* pObject, void* pValue1, int nCode, int nValue2, int nValue3, void* pOut1, void* pOut2)
{
    if (!pObject || !pOut1 || nCode != MAGIC_EVENT_MELEE_DAMAGE)
        return;
    // Spears hold against riders only.
    const CUnit* pStruck = static_cast<const CUnit*>(pValue1);
    // The struck unit comes in pValue1; when it is null there is no telling what was hit, and the
    // damage stays unchanged.
    if (pStruck && !pStruck->IsOnFoot())
        *static_cast<float*>(pOut1) = FactorChange(*static_cast<float*>(pOut1),
                                                   SpellConstInt(ABILITY_SPEARWALL_SEBZES_NOVELES_SZAZALEK));
}
