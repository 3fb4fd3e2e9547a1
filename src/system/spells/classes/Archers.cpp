/*
 * Raises the volley multiplier in proportion to the spell's level. The level classes share all
 * behaviour of the first and differ in name, ID and GetLevel, which OnEvent calls.
 */
#include "system/spells/classes/Archers.h"

#include "system/spells/classes/SpellHelpers.h"

#include "system/spells/SpellConstants.h"

CSPELL_Archers::CSPELL_Archers()
{
    m_sName = "Archers";
    m_nId = 263;
    m_nActivationKind = MAGIC_LASTING;
    m_nTargetType = 0;
    m_bActive = false;
}

bool CSPELL_Archers::Activate(void*, void*)
{
    return true;
}

bool CSPELL_Archers::Update()
{
    return false;
}

// The base constructor has already run and set the activation kind and target type; only the
// identity is replaced.
CSPELL_Archers2::CSPELL_Archers2()
{
    m_sName = "Archers 2";
    m_nId = 264;
}

CSPELL_Archers3::CSPELL_Archers3()
{
    m_sName = "Archers 3";
    m_nId = 265;
}

CSPELL_Archers4::CSPELL_Archers4()
{
    m_sName = "Archers 4";
    m_nId = 266;
}

bool CSPELL_Archers::AffectsForm(CForm* pForm)
{
    const CForm* pOwner = OwnerForm(*this);
    // Compares players, not forms, so every form of the owner's player qualifies.
    return pForm && pOwner && pForm->GetPlayer() == pOwner->GetPlayer();
}

void CSPELL_Archers::OnEvent(void* pObject, void* pValue1, int nCode, int nValue2, int nValue3, void* pOut1, void* pOut2)
{
    // This event's value arrives in pOut2, not pOut1.
    if (!pObject || !pOut2 || nCode != MAGIC_EVENT_VOLLEY_MULTIPLIER)
        return;
    // The increase is cut to a whole number: with a factor of 0.25 at level 2, a multiplier of 10
    // gains 5 and becomes 15, but a multiplier of 1 gains 0.
    int* pMultiplier = static_cast<int*>(pOut2);
    *pMultiplier += static_cast<int>(SpellConstFloat(SPELL_ARCHERS_HIT_DAMAGE_FACTOR) * static_cast<float>(GetLevel()) *
                                     static_cast<float>(*pMultiplier));
}
