// CMissionManager: prices, the value of the army, the fractions' say in them, the rating, the
// fortification and the captain limit.
#include "system/campaign/MissionManager.h"

#include "system/forces/units/Hero.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/gamedata/Egysegtulajdonsag.h"
#include "system/gamedata/UnitTemplates.h"
#include "system/gamedata/UnitTexts.h"
#include "system/gamedata/UnitTypes.h"

#include <algorithm>

namespace
{
constexpr unsigned int RECRUIT_COST_ABILITY = 10;
constexpr int UPGRADE_PRICE_PER_LEVEL = 300;
constexpr int FORTIFICATION_RATING_COST = 4;

struct SMissionValue
{
    int nMission;
    int nValue;
};

// Missions without a row, such as 0, give 0 through LookUp.
constexpr SMissionValue EXPECTED_RATING[] = {{1, 13},  {2, 17},   {3, 25},   {4, 37},   {5, 43},
                                             {6, 52},  {7, 61},   {8, 68},   {9, 77},   {10, 86},
                                             {11, 96}, {12, 103}, {13, 113}, {14, 123}, {15, 250}};
constexpr SMissionValue RECOMMENDED_ARMY[] = {{2, 18000},  {3, 20000},  {4, 21000}, {5, 27000},  {6, 30000},
                                              {7, 33000},  {8, 33000},  {9, 36000}, {10, 27000}, {11, 40000},
                                              {12, 45000}, {13, 45000}, {14, 50000}};

// The rating bands, highest first: the lowest share of 120 points and the band's text.
struct SRatingBand
{
    int nLowest;
    UINT nText;
};
// Must stay sorted from high to low, because GetRatingText takes the first band that the share
// reaches.
constexpr SRatingBand RATING_BANDS[] = {{91, 3453}, {76, 3454}, {61, 3455}, {41, 3456}, {21, 3457}};
constexpr UINT LOWEST_RATING_TEXT = 3458;

template <size_t N> int LookUp(const SMissionValue (&aRows)[N], int nMission)
{
    for (const SMissionValue& row : aRows)
        if (row.nMission == nMission)
            return row.nValue;
    return 0;
}

// Toward zero; a price past the range of int stays at its end.
int TruncateToGold(float fPrice)
{
    // Converting a float outside the range of int is undefined, so the clamp comes first. INT_MAX
    // itself would round up to 2^31 as a float, one too many for an int.
    constexpr float LIMIT = 2147483520.0f; // the largest float below 2^31
    return static_cast<int>(std::clamp(fPrice, -LIMIT, LIMIT));
}

// Without the constants every value reads as 0, so CanServeFraction then asks for an influence of
// at least 0.
int ConstInt(int nIndex)
{
    return gpConstArray ? gpConstArray->GetInt(nIndex) : 0;
}

int UnitTypeOf(const CFormData* pForm)
{
    const auto& pProperties = pForm->GetFormMapData().m_pUnitProperties;
    return pProperties ? static_cast<int>(pProperties->m_eType) : static_cast<int>(UNIT_TYPE_NONE);
}

// The roster hero who leads the form; null without a captain.
const CHero* CaptainOf(const CFormData* pForm)
{
    const CEgysegtulajdonsag* pCaptain = pForm->GetFormMapData().m_pHeroTemplate;
    return pCaptain ? GetHeroByUnitType(static_cast<int>(pCaptain->m_eType)) : nullptr;
}
} // namespace

// A hired captain's worth; the main hero and the special heroes are not for sale.
int CMissionManager::GetCaptainValue(const CFormData* pForm) const
{
    const CHero* pCaptain = CaptainOf(pForm);
    if (!pCaptain || !HasAvailableHero(pCaptain))
        return 0;
    // Priced as a single hero by value, so neither faith nor the machine level changes the amount.
    return GetUnitPrice(static_cast<int>(pCaptain->m_Properties.m_eType),
                        static_cast<int>(pCaptain->m_Properties.m_nRank), true, 1, true);
}

// Multiplies count, base price, rate and a rank bonus of 10 percent per rank. 10 soldiers at 100
// with rate 1 and rank 2 cost 1200. With bValue false and a faith of 4 that falls to 960, and at a
// machine scale of 0.5 it becomes 1920, provided no fraction changes it.
int CMissionManager::GetUnitPrice(int nUnitType, int nRank, bool bValue, int nCount, bool bHero) const
{
    if (nUnitType < 0 || nUnitType >= static_cast<int>(UNIT_TYPE_COUNT))
        return 0;
    const float fBase =
        static_cast<float>(GetUnitTypeProperties(static_cast<EGYSEGTIPUS>(nUnitType))->m_nPrice);
    const CUnitData* pData = m_UnitDataStore.GetUnitData(nUnitType);
    // bValue chooses the recruit factor; without it the replenish factor applies. A unit type
    // without stored data uses 1.0.
    float fRate = pData ? (bValue ? pData->GetRecruitPriceFactor() : pData->GetReplenishPriceFactor()) : 1.0f;
    const int nLevel = m_pMainHero ? m_pMainHero->GetAbilityLevel(RECRUIT_COST_ABILITY) : 0;
    // The main hero's ability shifts the rate by level times the upgrade percentage plus the
    // default percentage. Were these -5 and -10, level 2 would add -0.20 and turn a rate of 1.0
    // into 0.8.
    if (nLevel > 0)
        fRate +=
            static_cast<float>(
                nLevel *
                    ConstInt(
                        ABILITY_VARANDELS_SENESHAL_TOBORZASIFENNTARTASI_KOLTSEG_CSOKKENTESE_UPGRADE_SZAZALEK) +
                ConstInt(
                    ABILITY_VARANDELS_SENESHAL_TOBORZASIFENNTARTASI_KOLTSEG_CSOKKENTESE_DEFAULT_SZAZALEK)) *
            0.01f;
    // A large reduction may bring the rate to 0 but not below, which would make the price
    // negative.
    fRate = std::max(fRate, 0.0f);
    float fPrice = static_cast<float>(nCount) * fBase * fRate * (static_cast<float>(nRank) * 0.1f + 1.0f);
    // Each point of faith takes 5 percent off, but only off replenishing, not off the value of a
    // form.
    if (!bValue)
        fPrice = fPrice * (1.0f - static_cast<float>(m_nFaith) * 0.05f);
    // The fractions change the price before it is divided by the machine scale, so a fixed amount
    // they add is divided along with it.
    AskFractions(bHero ? VALUE_HERO_PRICE : VALUE_FORM_PRICE, nullptr, &fPrice);
    // Forms of lower machine levels hold fewer soldiers, each worth more.
    if (!bHero)
        fPrice = fPrice / GetMachineLevelScale();
    return TruncateToGold(fPrice);
}

// The price grows by 300 per level, so level 2 starts at 600, and the fractions then change the
// local value in place.
int CMissionManager::GetUpgradePriceA(int nLevel) const
{
    int nPrice = nLevel * UPGRADE_PRICE_PER_LEVEL;
    AskFractions(VALUE_WEAPONRY_PRICE, &nPrice, nullptr);
    return nPrice;
}

int CMissionManager::GetUpgradePriceB(int nLevel) const
{
    int nPrice = nLevel * UPGRADE_PRICE_PER_LEVEL;
    AskFractions(VALUE_ARMOUR_PRICE, &nPrice, nullptr);
    return nPrice;
}

// Passes the same value to the fractions one after another, so each works on what the earlier ones
// left. Callers fill either pValue or pAmount and leave the other null.
void CMissionManager::AskFractions(EValueModifier eKind, int* pValue, float* pAmount, void* pExtra) const
{
    for (const auto& pFraction : m_apFractions)
        if (pFraction)
            pFraction->ModifyValue(eKind, pValue, pAmount, pExtra);
}

bool CMissionManager::CanServeFraction(int nFraction) const
{
    const CFraction* pFraction = GetFraction(nFraction);
    return pFraction &&
           pFraction->GetInfluence() >= ConstInt(MANAGEMENT_FIGHTINSERVICEOF_MINIMUM_INFLUENCE_TO_SERVICE);
}

void CMissionManager::SetServedFraction(int nFraction)
{
    // A fraction that may not be served leaves the present choice as it is.
    if (CanServeFraction(nFraction))
        m_eServedFraction = static_cast<EFractionType>(nFraction);
}

// On equal influence the lower index wins, since only a strictly greater value replaces the
// leader. Every fraction must exist by now, because the entries are read without a null check.
EFractionType CMissionManager::GetLeadingFraction() const
{
    int nLeading = 0;
    for (int i = 1; i < FRACTION_COUNT; ++i)
        if (m_apFractions[i]->GetInfluence() > m_apFractions[nLeading]->GetInfluence())
            nLeading = i;
    return static_cast<EFractionType>(nLeading);
}

// -1 stands for the current mission, here and in GetRecommendedArmyValue.
int CMissionManager::GetExpectedRatingPoints(int nMission) const
{
    return LookUp(EXPECTED_RATING, nMission == -1 ? m_nMissionIndex : nMission);
}

int CMissionManager::GetRecommendedArmyValue(int nMission) const
{
    return LookUp(RECOMMENDED_ARMY, nMission == -1 ? m_nMissionIndex : nMission);
}

UINT CMissionManager::GetRatingText(int nValue) const
{
    // The share of 120 points in whole percent, rounded down: 110 points give 91 and reach the top
    // band, 109 give 90 and fall into the next. -1 stands for the campaign's own rating.
    const long long nShare = static_cast<long long>(nValue == -1 ? m_nRatingPoints : nValue) * 100 / 120;
    for (const SRatingBand& band : RATING_BANDS)
        if (nShare >= band.nLowest)
            return band.nText;
    return LOWEST_RATING_TEXT;
}

void CMissionManager::BuyFortification()
{
    if (!CanBuyFortification())
        return;
    m_bFortificationBought = true;
    // The clamp in AddRatingPoints applies: 10 points become 6, and the minimum of 3 becomes 0.
    AddRatingPoints(-FORTIFICATION_RATING_COST);
}

int CMissionManager::GetArmyValue() const
{
    // When the mission limits the number of forms, only the selected ones count, so an empty
    // selection is worth 0. Without a limit the whole active army counts.
    const bool bLimited = m_pMissionDesc && m_pMissionDesc->GetMaxFormCount() > 0;
    AArray<CFormData*> aCounted;
    if (bLimited)
    {
        for (int nIndex : m_aSelectedForms)
            if (CFormData* pForm = GetForm(nIndex))
                aCounted.Add(pForm);
    }
    else
        aCounted = m_aForms;
    // Summed in 64 bits and capped at the end, because many prices close to the int limit would
    // overflow an int.
    long long nValue = 0;
    for (const CFormData* pForm : aCounted)
    {
        nValue += GetUnitPrice(UnitTypeOf(pForm), pForm->GetRank(), true,
                               pForm->GetFormMapData().m_nUnitNumber, false);
        nValue += GetCaptainValue(pForm);
    }
    return static_cast<int>(std::min<long long>(nValue, INT32_MAX));
}

// Unlike GetArmyValue it includes the reserve and the gold, and it prices soldiers by the
// replenish factor, so faith lowers the result.
int CMissionManager::GetTotalWealth() const
{
    long long nWealth = 0;
    for (const AArray<CFormData*>* pList : {&m_aForms, &m_aReserveForms})
        for (const CFormData* pForm : *pList)
        {
            nWealth += GetUnitPrice(UnitTypeOf(pForm), pForm->GetRank(), false,
                                    pForm->GetFormMapData().m_nUnitNumber, false);
            nWealth += GetCaptainValue(pForm);
        }
    nWealth += m_nGold;
    return static_cast<int>(std::min<long long>(nWealth, INT32_MAX));
}

int CMissionManager::GetRetrainPrice(const CFormData* pForm, int nNewUnitType) const
{
    if (!pForm || nNewUnitType == static_cast<int>(UNIT_TYPE_NONE))
        return 0;
    const int nRank = pForm->GetRank();
    const int nSoldiers = pForm->GetFormMapData().m_nUnitNumber;
    // Old and new type are priced with the same rank and number of soldiers: 1200 against 900
    // gives 300. The result is negative when the new type is cheaper.
    return GetUnitPrice(nNewUnitType, nRank, true, nSoldiers, false) -
           GetUnitPrice(UnitTypeOf(pForm), nRank, true, nSoldiers, false);
}

void CMissionManager::SetMaxCaptainCount(int nCount)
{
    // Clamped before narrowing, so 300 is stored as 255 instead of wrapping to 44.
    m_nMaxCaptainCount = static_cast<BYTE>(std::clamp(nCount, 0, 255));
}

int CMissionManager::GetFreeCaptainCount() const
{
    // The maximum can be lowered below the number of captains already hired; 5 captains with a
    // maximum of 3 give 0 free places, not -2.
    return m_nCaptainCount >= m_nMaxCaptainCount ? 0 : m_nMaxCaptainCount - m_nCaptainCount;
}
