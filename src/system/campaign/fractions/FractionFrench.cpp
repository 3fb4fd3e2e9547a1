/*
 * Supplies the objective table and the threshold effects of one fraction. The experience and price
 * bonuses are worked out from the current influence whenever ModifyValue is called, so they lapse
 * by themselves when it falls. The weaponry ceilings and the pool entry are stored in the
 * campaign, so OnInfluenceChanged has to set them on a rise and take them back on a fall.
 */
#include "system/campaign/fractions/FractionFrench.h"

#include "system/campaign/MissionManager.h"
#include "system/foundation/StringTable.h"

namespace
{
// The objective kind offered for each mission index 0 to 14; -1 for none.
constexpr int OFFERS[] = {-1, -1, 2, 5, 8, 11, 14, 15, -1, 22, -1, 28, 32, -1, -1};
constexpr int CHEVALIERS = 60;
constexpr int HERO_TYPE = 35;
constexpr int HERO_FORM_TYPE = 15;
constexpr int EXPERIENCE_PERCENT = 105;
constexpr float CAPTAIN_PRICE_FACTOR = 0.5f;

// Every form's weaponry ceiling and every pool entry's weaponry level.
void SetWeaponryCeilings(BYTE nLevel)
{
    CMissionManager* pManager = gpMissionManager;
    if (!pManager)
        return;
    for (int i = 0; i < pManager->GetFormCount(); ++i)
        pManager->GetForm(i)->SetMaxWeaponryLevel(nLevel);
    for (int i = 0; i < pManager->GetReserveFormCount(); ++i)
        pManager->GetReserveForm(i)->SetMaxWeaponryLevel(nLevel);
    for (int i = 0; i < pManager->GetUnitPoolCount(); ++i)
        pManager->GetUnitPoolEntry(i)->SetWeaponryLevel(nLevel);
}
} // namespace

CFractionFrench::CFractionFrench() : CFraction(FRACTION_FRENCH)
{
    SetName(LoadDllString(NAME_TEXT));
}

AArray<CObjective*> CFractionFrench::GetOfferedObjectives(UINT nMission)
{
    return MakeOffers(OFFERS, nMission);
}

void CFractionFrench::ModifyValue(EValueModifier eKind, int* pValue, float* pAmount, void* pExtra) const
{
    (void)pExtra;
    // Experience is changed through pValue and the price through pAmount, so each branch tests its
    // own pointer. At influence 2, an experience of 200 becomes 210.
    if (eKind == VALUE_FORM_EXPERIENCE && pValue && GetInfluence() >= 2)
        *pValue = TimesPercent(*pValue, EXPERIENCE_PERCENT);
    else if (eKind == VALUE_HERO_PRICE && pAmount && GetInfluence() >= 5)
        *pAmount = *pAmount * CAPTAIN_PRICE_FACTOR;
}

void CFractionFrench::GiveTurnRewards()
{
    // Asked on every turn; the influence of 16 and the single grant are checked inside
    // GiveFractionHero.
    GiveFractionHero(HERO_TYPE, HERO_FORM_TYPE);
}

// The two thresholds are tested independently, so a rise from 7 to 12 triggers both and one from 8
// to 11 triggers neither.
void CFractionFrench::OnInfluenceChanged(int nOldInfluence)
{
    // The ceilings first, so that a jump over 8 and 12 gives the new pool entry ceiling 4.
    if (RoseTo(nOldInfluence, 8))
        SetWeaponryCeilings(4);
    else if (FellFrom(nOldInfluence, 8))
        SetWeaponryCeilings(3);
    if (RoseTo(nOldInfluence, 12))
        AddTypeToPool(CHEVALIERS);
    else if (FellFrom(nOldInfluence, 12))
        RemoveTypeFromPool(CHEVALIERS);
}
