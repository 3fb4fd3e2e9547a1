/*
 * Builds the relics from a constant table and moves a relic's ability from one hero to the next.
 * The objects are shared by all callers of GetGlobalRelic, so a carrier set through one reference
 * is seen through the others. Giving a relic away has to go through SetHero, because Serialize and
 * RestoreHero touch the carrier field and no abilities.
 */
#include "system/campaign/Relic.h"

#include "system/campaign/MissionManager.h"
#include "system/forces/units/Hero.h"
#include "system/foundation/StringTable.h"
#include "system/spells/Ability.h"

#include <array>
#include <memory>

namespace
{
struct SRelicRow
{
    int nAbilityId;
    UINT nNameId;
    UINT nDescriptionId;
    int nPrice;
};

// Numbers 1 to 10; every relic gives its ability at level 1.
constexpr SRelicRow RELIC_ROWS[CRelic::COUNT] = {
    {27, 2194, 2195, 2000}, {37, 2196, 2197, 10000}, {38, 2198, 2199, 3000}, {39, 2200, 2201, 2000},
    {40, 2202, 2203, 3000}, {41, 2204, 2205, 5000},  {28, 2206, 2207, 2000}, {42, 2208, 2209, 2000},
    {43, 2210, 2211, 4000}, {44, 2212, 2213, 8000},
};
constexpr BYTE RELIC_ABILITY_LEVEL = 1;

using RelicTable = std::array<std::unique_ptr<CRelic>, CRelic::COUNT>;

RelicTable MakeRelics()
{
    RelicTable apRelics;
    for (size_t i = 0; i < apRelics.size(); ++i)
    {
        const SRelicRow& row = RELIC_ROWS[i];
        // The number is the table index plus one: index 0 becomes relic 1, with ability 27 and
        // price 2000.
        apRelics[i] = std::make_unique<CRelic>(static_cast<int>(i) + 1, row.nAbilityId, RELIC_ABILITY_LEVEL,
                                               row.nNameId, row.nDescriptionId, row.nPrice);
    }
    return apRelics;
}
} // namespace

CRelic::CRelic(int nNumber, int nAbilityId, BYTE nAbilityLevel, UINT nNameId, UINT nDescriptionId, int nPrice)
    : m_nNumber(nNumber), m_nAbilityId(nAbilityId), m_nAbilityLevel(nAbilityLevel),
      m_sName(LoadDllString(nNameId)), m_sDescription(LoadDllString(nDescriptionId)), m_nPrice(nPrice)
{
}

void CRelic::Serialize(CSLBuffer& buffer)
{
    SerializeHeroRef(buffer, m_pHero);
}

void CRelic::SetHero(CHero* pHero)
{
    // Without this test a repeated call would strip the ability and add it afresh.
    if (pHero == m_pHero)
        return;
    if (m_pHero)
    {
        // The id is removed from both places, since the relic does not record whether it was added
        // as an ability or as a spell.
        m_pHero->RemoveAbility(static_cast<unsigned int>(m_nAbilityId));
        m_pHero->RemoveSpell(static_cast<unsigned int>(m_nAbilityId));
    }
    m_pHero = pHero;
    if (!pHero)
        return;
    CAbility ability;
    CreateAbilityById(ability, m_nAbilityId);
    ability.SetLevel(m_nAbilityLevel);
    if (ability.IsEnabled())
        pHero->AddSpell(ability);
    else
        pHero->AddAbility(ability);
}

CRelic& GetGlobalRelic(int nTableIndex)
{
    // The index must be 0 to 9.
    static const RelicTable apRelics = MakeRelics();
    return *apRelics[static_cast<size_t>(nTableIndex)];
}
