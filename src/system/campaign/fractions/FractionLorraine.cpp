/*
 * Gives one fraction its objectives, its price and refund rules and its threshold effects.
 * ModifyValue reads the current influence at each call and stores nothing, while the pool entry
 * and the armour ceilings live in the campaign and are switched by OnInfluenceChanged when a
 * threshold is crossed.
 */
#include "system/campaign/fractions/FractionLorraine.h"

#include "system/campaign/MissionManager.h"
#include "system/foundation/StringTable.h"

namespace
{
// The objective kind offered for each mission index 0 to 14; -1 for none.
constexpr int OFFERS[] = {-1, 29, -1, 4, -1, 9, -1, 16, 20, 21, 25, 26, -1, 33, -1};
constexpr int GENDARMES = 15;
constexpr int HERO_TYPE = 96;
constexpr int HERO_FORM_TYPE = 60;
constexpr int UPGRADE_DISCOUNT_PERCENT = 30;
constexpr float REFUND_FACTOR = 0.15f;

// Every form's armour ceiling and every pool entry's armour level.
void SetArmourCeilings(BYTE nLevel)
{
    CMissionManager* pManager = gpMissionManager;
    if (!pManager)
        return;
    for (int i = 0; i < pManager->GetFormCount(); ++i)
        pManager->GetForm(i)->SetMaxArmourLevel(nLevel);
    for (int i = 0; i < pManager->GetReserveFormCount(); ++i)
        pManager->GetReserveForm(i)->SetMaxArmourLevel(nLevel);
    for (int i = 0; i < pManager->GetUnitPoolCount(); ++i)
        pManager->GetUnitPoolEntry(i)->SetArmourLevel(nLevel);
}
} // namespace

CFractionLorraine::CFractionLorraine() : CFraction(FRACTION_LORRAINE)
{
    SetName(LoadDllString(NAME_TEXT));
}

AArray<CObjective*> CFractionLorraine::GetOfferedObjectives(UINT nMission)
{
    return MakeOffers(OFFERS, nMission);
}

// For a refund pAmount is the input and pValue the output, whose old content is overwritten: an
// amount of 1000 gives 150. For the upgrade prices pValue is both.
void CFractionLorraine::ModifyValue(EValueModifier eKind, int* pValue, float* pAmount, void* pExtra) const
{
    (void)pExtra;
    if (!pValue)
        return;
    // The discount is truncated before it is subtracted, so odd prices round up: 99 has a discount
    // of 29 and becomes 70.
    if ((eKind == VALUE_WEAPONRY_PRICE || eKind == VALUE_ARMOUR_PRICE) && GetInfluence() >= 5)
        *pValue = *pValue - TimesPercent(*pValue, UPGRADE_DISCOUNT_PERCENT);
    else if (eKind == VALUE_LOSS_REFUND && pAmount && GetInfluence() >= 2)
        *pValue = static_cast<int>(*pAmount * REFUND_FACTOR);
}

void CFractionLorraine::GiveTurnRewards()
{
    GiveFractionHero(HERO_TYPE, HERO_FORM_TYPE);
}

// On a jump from 7 to 12 the new pool entry joins first, and SetArmourCeilings then reaches it
// with the rest of the pool, so it too ends at level 4.
void CFractionLorraine::OnInfluenceChanged(int nOldInfluence)
{
    if (RoseTo(nOldInfluence, 8))
        AddTypeToPool(GENDARMES);
    else if (FellFrom(nOldInfluence, 8))
        RemoveTypeFromPool(GENDARMES);
    if (RoseTo(nOldInfluence, 12))
        SetArmourCeilings(4);
    else if (FellFrom(nOldInfluence, 12))
        SetArmourCeilings(3);
}
