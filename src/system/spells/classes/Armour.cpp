/*
 * Raises a form's armour, shooting armour or resistance by a percentage with a guaranteed least
 * increase. OnEvent picks the minimum by event code and the table entry by GetLevel, lets the
 * spell's own store adjust the percentage, then adds the larger of the two increases.
 */
#include "system/spells/classes/Armour.h"

#include "system/spells/classes/SpellHelpers.h"

#include "system/spells/SpellConstants.h"

CSPELL_Armour::CSPELL_Armour()
{
    m_sName = "Armour 1";
    m_nId = 290;
    m_nActivationKind = MAGIC_LASTING;
    m_nTargetType = 4;
    m_bActive = false;
}

bool CSPELL_Armour::Activate(void*, void*)
{
    return true;
}

bool CSPELL_Armour::Update()
{
    return false;
}

CSPELL_Armour_2::CSPELL_Armour_2()
{
    m_sName = "Armour 2";
    m_nId = 291;
}

CSPELL_Armour_3::CSPELL_Armour_3()
{
    m_sName = "Armour 3";
    m_nId = 292;
}

CSPELL_Armour_4::CSPELL_Armour_4()
{
    m_sName = "Armour 4";
    m_nId = 293;
}

bool CSPELL_Armour::AffectsForm(CForm* pForm)
{
    return pForm && pForm == OwnerForm(*this);
}

namespace
{
// Percent and least increase by level (index level - 1).
constexpr int ARMOUR_PERCENT[4] = {5, 15, 30, 50};
// The minimums keep low values from gaining nothing, since the percentage is cut to a whole
// number.
constexpr int ARMOUR_MINIMUM[4] = {1, 3, 6, 10};
constexpr int SHOOTING_ARMOUR_MINIMUM[4] = {10, 30, 60, 100};
constexpr int RESISTANCE_MINIMUM[4] = {2, 5, 9, 15};
} // namespace

void CSPELL_Armour::OnEvent(void* pObject, void* pValue1, int nCode, int nValue2, int nValue3, void* pOut1, void* pOut2)
{
    if (!pObject || !pOut1)
        return;
    // Set by each case that goes on; the default returns, so it is not null when it is indexed.
    const int* pMinimum = nullptr;
    switch (nCode)
    {
    case MAGIC_EVENT_ARMOUR: pMinimum = ARMOUR_MINIMUM; break;
    case MAGIC_EVENT_SHOOTING_ARMOUR: pMinimum = SHOOTING_ARMOUR_MINIMUM; break;
    case MAGIC_EVENT_RESISTANCE: pMinimum = RESISTANCE_MINIMUM; break;
    default: return;
    }
    // Levels run from 1 to 4 and indexes from 0 to 3; a fifth level would need a fifth entry in
    // all four tables.
    const int nLevel = GetLevel() - 1;
    int nPercent = ARMOUR_PERCENT[nLevel];
    // The percentage goes by address so that the event can change it before use. OnEvent ignores
    // this code itself, so raising it does not recurse.
    RaiseInOwnStore(*this, pObject, pValue1, MAGIC_EVENT_UPGRADE_PERCENT, nValue2, nValue3, &nPercent, pOut2);
    int* pValue = static_cast<int*>(pOut1);
    // At level 2 an armour of 100 gains 15, while an armour of 10 would gain 1 and gets the
    // minimum of 3 instead.
    const int nIncrease = std::max(*pValue * nPercent / 100, pMinimum[nLevel]);
    *pValue += nIncrease;
}
