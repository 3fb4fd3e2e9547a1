// What the rest of the battle asks the core about its population: which form or army an index
// record names.

#include "system/core/Core.h"

#include "system/forces/players/Player.h"

#include <stdexcept>

namespace
{
CPlayer* PlayerOrThrow(const AArray<CPlayer*>& aPlayers, int nPlayer)
{
    if (nPlayer >= aPlayers.GetCount())
        throw std::out_of_range("player index outside the player list");
    return aPlayers[nPlayer];
}
} // namespace

CForm* CCore::GetFormByIndex(int nForm, int nPlayer) const
{
    if (nForm < 0 || nPlayer < 0)
        return nullptr;
    const CPlayer* pPlayer = PlayerOrThrow(m_aPlayers, nPlayer);
    // The index comes from a save, a replay or a message: a form past the list is none.
    return nForm < pPlayer->GetFormCount() ? pPlayer->GetForm(nForm) : nullptr;
}

CArmy* CCore::GetArmyByIndex(int nArmy, int nPlayer) const
{
    if (nArmy < 0 || nPlayer < 0)
        return nullptr;
    return PlayerOrThrow(m_aPlayers, nPlayer)->GetArmy(nArmy);
}

AArray<CForm*> CCore::GetFormsByIndex(const AArray<SFormPlayerIndex>& aIndexes) const
{
    AArray<CForm*> aForms;
    for (const SFormPlayerIndex& index : aIndexes)
        aForms.Add(GetFormByIndex(index));
    return aForms;
}

AArray<CArmy*> CCore::GetArmiesByIndex(const AArray<SArmyPlayerIndex>& aIndexes) const
{
    AArray<CArmy*> aArmies;
    for (const SArmyPlayerIndex& index : aIndexes)
        aArmies.Add(GetArmyByIndex(index));
    return aArmies;
}
