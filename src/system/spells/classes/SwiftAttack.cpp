/*
 * Scales the cleave interval of the unit that owns the ability by a percent that depends on the
 * level. The levels differ in name, id and GetLevel, which OnEvent reads when the event arrives.
 */
#include "system/spells/classes/SwiftAttack.h"

#include "system/spells/classes/SpellHelpers.h"

#include "system/spells/SpellConstants.h"

CSPELL_SwiftAttack::CSPELL_SwiftAttack()
{
    m_sName = "Swift Attack 1";
    m_nId = 60;
    m_nActivationKind = MAGIC_LASTING;
    m_nTargetType = 3;
    m_bActive = false;
}

bool CSPELL_SwiftAttack::Activate(void*, void*)
{
    return true;
}

bool CSPELL_SwiftAttack::Update()
{
    return true;
}

CSPELL_SwiftAttack2::CSPELL_SwiftAttack2()
{
    m_sName = "Swift Attack 2";
    m_nId = 61;
}

CSPELL_SwiftAttack3::CSPELL_SwiftAttack3()
{
    m_sName = "Swift Attack 3";
    m_nId = 62;
}

CSPELL_SwiftAttack4::CSPELL_SwiftAttack4()
{
    m_sName = "Swift Attack 4";
    m_nId = 63;
}

bool CSPELL_SwiftAttack::AffectsForm(CForm*)
{
    return false;
}

// The comparison is with the owner itself, so other units of the same form are left out.
bool CSPELL_SwiftAttack::AffectsUnit(CUnit* pUnit)
{
    return pUnit && pUnit == GetOwner();
}

void CSPELL_SwiftAttack::OnEvent(void* pObject, void* pValue1, int nCode, int nValue2, int nValue3, void* pOut1, void* pOut2)
{
    if (!pObject || !pOut1 || nCode != MAGIC_EVENT_CLEAVE_INTERVAL)
        return;
    // The sum is added to 100, so only a negative one shortens the interval: -10 with a step of -5
    // gives -20 at level 3, and 1000 becomes 800.
    const int nPercent =
        SpellConstInt(ABILITY_SWIFTATTACK_ATTACK_RATE_CSOKKENTESE_SZAZALEK) +
        (GetLevel() - 1) * SpellConstInt(ABILITY_SWIFTATTACK_UPGRADE_ATTACK_RATE_CSOKKENTESE_SZAZALEK_PER_LEVEL);
    *static_cast<float*>(pOut1) = FactorChange(*static_cast<float*>(pOut1), nPercent);
}
