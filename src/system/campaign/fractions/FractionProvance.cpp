/*
 * Answers the campaign's questions about one fraction: which objective it offers for a mission,
 * and what its influence changes. ModifyValue reads the current influence at each call, while
 * OnInfluenceChanged compares the old value with the new one and acts where a threshold is
 * crossed.
 */
#include "system/campaign/fractions/FractionProvance.h"

#include "system/campaign/MissionManager.h"
#include "system/foundation/StringTable.h"

namespace
{
// The objective kind offered for each mission index 0 to 14; -1 for none.
constexpr int OFFERS[] = {-1, -1, 1, 3, 7, -1, 13, -1, 18, 36, 24, -1, 31, 35, -1};
constexpr int FIRST_RELIC = 7;
constexpr int WHITE_COMPANY = 41;
constexpr int PILGRIMS = 37;
constexpr int HERO_TYPE = 95;
constexpr int HERO_FORM_TYPE = 60;
constexpr int EXTRA_SPELL = 222;
constexpr float FORM_PRICE_FACTOR = 0.8f;
} // namespace

CFractionProvance::CFractionProvance() : CFraction(FRACTION_PROVANCE)
{
    SetName(LoadDllString(NAME_TEXT));
}

AArray<CObjective*> CFractionProvance::GetOfferedObjectives(UINT nMission)
{
    return MakeOffers(OFFERS, nMission);
}

void CFractionProvance::ModifyValue(EValueModifier eKind, int* pValue, float* pAmount, void* pExtra) const
{
    (void)pExtra;
    // A price of 100 becomes 80 from influence 8 on. Below that, or with a null pAmount, the
    // caller's value stays untouched.
    if (eKind == VALUE_FORM_PRICE && pAmount && GetInfluence() >= 8)
        *pAmount = *pAmount * FORM_PRICE_FACTOR;
    else if (eKind == VALUE_EXTRA_FORM_SPELL && pValue && GetInfluence() >= 12)
        *pValue = EXTRA_SPELL;
}

void CFractionProvance::GiveTurnRewards()
{
    GiveFractionHero(HERO_TYPE, HERO_FORM_TYPE);
}

void CFractionProvance::OnInfluenceChanged(int nOldInfluence)
{
    // The relic comes with the first rise only: the maximum is still the one before it.
    if (RoseTo(nOldInfluence, 2) && GetMaxInfluence() < 2 && gpMissionManager)
        gpMissionManager->AddRelic(gpMissionManager->FindRelicById(FIRST_RELIC), false);
    // Unlike the relic, the two recruitable types follow the influence both ways: rising from 4 to
    // 5 adds them, and falling from 5 to 4 removes both again.
    if (RoseTo(nOldInfluence, 5))
    {
        AddTypeToPool(WHITE_COMPANY);
        AddTypeToPool(PILGRIMS);
    }
    else if (FellFrom(nOldInfluence, 5))
    {
        RemoveTypeFromPool(WHITE_COMPANY);
        RemoveTypeFromPool(PILGRIMS);
    }
}
