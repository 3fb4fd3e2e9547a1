/*
 * Raises the faith of the spell's owner by a percentage that grows with the level. The base class
 * does the whole calculation, and the higher levels only change the name, the id and GetLevel.
 */
#include "system/spells/classes/EreklyeTap.h"

#include "system/spells/classes/SpellHelpers.h"

#include "system/spells/SpellConstants.h"

CSPELL_EreklyeTap::CSPELL_EreklyeTap()
{
    m_sName = "EreklyeTap";
    m_nId = 271;
    m_nActivationKind = MAGIC_LASTING;
    m_nTargetType = 1;
    m_bActive = false;
}

bool CSPELL_EreklyeTap::Activate(void* pOwner, void* pStoreOwner)
{
    return pOwner && pStoreOwner;
}

bool CSPELL_EreklyeTap::Update()
{
    return true;
}

CSPELL_EreklyeTap2::CSPELL_EreklyeTap2()
{
    m_sName = "EreklyeTap 2";
    m_nId = 272;
}

CSPELL_EreklyeTap3::CSPELL_EreklyeTap3()
{
    m_sName = "EreklyeTap 3";
    m_nId = 273;
}

CSPELL_EreklyeTap4::CSPELL_EreklyeTap4()
{
    m_sName = "EreklyeTap 4";
    m_nId = 274;
}

bool CSPELL_EreklyeTap::AffectsForm(CForm* pForm)
{
    return IsOfCasterPlayer(*this, pForm);
}

void CSPELL_EreklyeTap::OnEvent(void* pObject, void* pValue1, int nCode, int nValue2, int nValue3, void* pOut1, void* pOut2)
{
    // AffectsForm accepts the forms of the caster's player, but faith is changed only when the
    // event is about the owner itself.
    if (!pObject || !pOut1 || nCode != MAGIC_EVENT_FAITH || pObject != GetOwner())
        return;
    // Dividing last keeps the precision: with a constant of 5 at level 2, a faith of 50 gains 5 *
    // 2 * 50 / 100 = 5, while a faith of 9 gains 0.
    int* pFaith = static_cast<int*>(pOut1);
    *pFaith += SpellConstInt(SPELL_EREKLYETAP_BONUS_PERCENT) * GetLevel() * *pFaith / 100;
}
