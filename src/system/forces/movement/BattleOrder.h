#pragma once
// The units' battle order of the placement grid's neighbour lists: by a unit's key of player,
// form and place in the form, as the unit's form and player give it now.

#include "system/foundation/stream/IndexRecords.h"

namespace BattleOrder
{
template <typename FORM> int PlayerIndexOf(const FORM* pForm)
{
    const auto* pPlayer = pForm ? pForm->GetPlayer() : nullptr;
    return pPlayer ? pPlayer->GetIndex() : -1;
}

template <typename UNIT> SUnitFormPlayerIndex KeyOf(const UNIT* pUnit)
{
    const auto* pForm = pUnit->GetForm();
    return SUnitFormPlayerIndex(pUnit->GetIndex(), pForm ? pForm->GetIndex() : -1, PlayerIndexOf(pForm));
}

// How the player and form of a key compare with those of the keys of a form's units: below
// (negative), the same (zero) or above (positive).
template <typename FORM> int ComparePlayerAndForm(const SUnitFormPlayerIndex& key, const FORM* pForm)
{
    const int nPlayer = PlayerIndexOf(pForm);
    if (key.m_nPlayer != nPlayer)
        return key.m_nPlayer < nPlayer ? -1 : 1;
    const int nForm = pForm ? pForm->GetIndex() : -1;
    if (key.m_nForm != nForm)
        return key.m_nForm < nForm ? -1 : 1;
    return 0;
}

// Where the unit, whose own key is given, goes into the list: walked from the end, past every
// unit whose key the key comes before. A form's units stand together in a list, so the form's
// part of the comparison is worked out once for each stretch of them; the unit's own form
// compares the same.
// With LOOK_FOR_UNIT, -1 where the list holds the unit: the walk looks for it on its way, so
// that only the units before the place are looked through again.
template <bool LOOK_FOR_UNIT, typename UNIT, typename LIST>
int WalkToPlace(const LIST& aList, const UNIT* pUnit, const SUnitFormPlayerIndex& key)
{
    const auto* pComparedForm = pUnit->GetForm();
    int nFormOrder = 0;
    int nPos = aList.GetCount();
    while (nPos > 0)
    {
        const UNIT* pListed = aList[nPos - 1];
        if (LOOK_FOR_UNIT && pListed == pUnit)
            return -1;
        if (pListed->GetForm() != pComparedForm)
        {
            pComparedForm = pListed->GetForm();
            nFormOrder = ComparePlayerAndForm(key, pComparedForm);
        }
        if (nFormOrder > 0 || (nFormOrder == 0 && key.m_nUnit >= pListed->GetIndex()))
            break;
        --nPos;
    }
    if constexpr (LOOK_FOR_UNIT)
        for (int i = 0; i < nPos; ++i)
            if (aList[i] == pUnit)
                return -1;
    return nPos;
}

template <typename UNIT, typename LIST>
int PlaceFor(const LIST& aList, const UNIT* pUnit, const SUnitFormPlayerIndex& key)
{
    return WalkToPlace<false>(aList, pUnit, key);
}

// PlaceFor of a unit the list may hold already, or -1 where it does.
template <typename UNIT, typename LIST>
int PlaceForUnlisted(const LIST& aList, const UNIT* pUnit, const SUnitFormPlayerIndex& key)
{
    return WalkToPlace<true>(aList, pUnit, key);
}
} // namespace BattleOrder
