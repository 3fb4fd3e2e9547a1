/*
 * Gives one fraction its objectives, its value changes, a refill of the main hero's form on each
 * turn and its threshold effects. The refill and the changed values depend on the current
 * influence alone and stop when it falls. The pool entry follows influence up and down across 8,
 * whereas the experience granted at 5 is never taken back here.
 */
#include "system/campaign/fractions/FractionNormann.h"

#include "system/campaign/MissionManager.h"
#include "system/core/RuleHelpers.h"
#include "system/forces/units/Hero.h"
#include "system/foundation/StringTable.h"

namespace
{
// The objective kind offered for each mission index 0 to 14; -1 for none.
constexpr int OFFERS[] = {-1, -1, 0, -1, 6, 10, 12, 17, 19, -1, 23, 27, 30, 34, -1};
constexpr int ARCHERS = 73;
constexpr int HERO_TYPE = 94;
constexpr int HERO_FORM_TYPE = 15;
constexpr int HEALED_ALL = 1;
constexpr int MAIN_HERO_ABILITY = 8;

// The first form in service whose captain is of the main hero's type; -1 for none.
int MainHeroFormIndex(const CMissionManager& manager)
{
    const CHero* pMain = manager.GetMainHero();
    // A null main hero ends the loop before its first pass, which gives -1.
    for (int i = 0; pMain && i < manager.GetFormCount(); ++i)
    {
        // Forms are matched by the captain's unit type, since what they hold is a hero template
        // and not the hero object; a form without one is passed over.
        const CEgysegtulajdonsag* pCaptain = manager.GetForm(i)->GetFormMapData().m_pHeroTemplate;
        if (pCaptain && pCaptain->m_eType == pMain->m_Properties.m_eType)
            return i;
    }
    return -1;
}
} // namespace

CFractionNormann::CFractionNormann() : CFraction(FRACTION_NORMANN)
{
    SetName(LoadDllString(NAME_TEXT));
}

AArray<CObjective*> CFractionNormann::GetOfferedObjectives(UINT nMission)
{
    return MakeOffers(OFFERS, nMission);
}

void CFractionNormann::ModifyValue(EValueModifier eKind, int* pValue, float* pAmount, void* pExtra) const
{
    (void)pAmount;
    (void)pExtra;
    if (!pValue)
        return;
    // Both kinds replace the value outright, whatever it held before.
    if (eKind == VALUE_HEALED_DEAD && GetInfluence() >= 2)
        *pValue = HEALED_ALL;
    else if (eKind == VALUE_MAIN_HERO_ABILITY && GetInfluence() >= 12)
        *pValue = MAIN_HERO_ABILITY;
}

void CFractionNormann::GiveTurnRewards()
{
    if (GetInfluence() >= 2 && gpMissionManager)
    {
        const int nForm = MainHeroFormIndex(*gpMissionManager);
        // Without a form led by the main hero there is nothing to refill, and -1 must not reach
        // RefillForm as an index.
        if (nForm >= 0)
            gpMissionManager->RefillForm(nForm, false, false);
    }
    GiveFractionHero(HERO_TYPE, HERO_FORM_TYPE);
}

void CFractionNormann::OnInfluenceChanged(int nOldInfluence)
{
    // One hero level with the first rise only: the maximum is still the one before it.
    CHero* pMain = gpMissionManager ? gpMissionManager->GetMainHero() : nullptr;
    // Adds just what is missing to the next level: if that takes 500 and he has 420, he gets 80.
    // After a fall to 4, a return to 5 adds nothing, as the maximum is 5 by then.
    if (RoseTo(nOldInfluence, 5) && GetMaxInfluence() < 5 && pMain)
        pMain->AddXP(GetHeroLevelXP(pMain->GetLevel() + 1) - pMain->GetXP());
    if (RoseTo(nOldInfluence, 8))
        AddTypeToPool(ARCHERS);
    else if (FellFrom(nOldInfluence, 8))
        RemoveTypeFromPool(ARCHERS);
}
