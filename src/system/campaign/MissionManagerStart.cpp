// CMissionManager: a new campaign, set up by the main hero the player chose.
#include "system/campaign/MissionManager.h"

#include "system/campaign/Relic.h"
#include "system/core/GameShell.h"
#include "system/core/RuleHelpers.h"
#include "system/forces/units/Hero.h"
#include "system/gamedata/UnitTexts.h"

#include <iterator>

// One row of the start table: what the main hero of the type begins with.
struct SStartForm
{
    int nUnitType;
    int nCaptain; // a hero's unit type, -2 the main hero, -1 none
    int nWeaponry;
    int nArmour;
    int nRank;
};

struct SInfluenceChange
{
    int nFraction;
    int nDelta;
};

struct SStartRow
{
    int nHeroType;
    int nExperienceLevel; // 0: no experience
    int nRelic;           // 0: none
    SStartForm aForms[6];
    // How many entries of aForms count. The rest are zero-filled and must not be used, since 0 is
    // not the mark for a form without a captain.
    int nForms;
    // All four entries are applied, so each row names each of the fractions 0 to 3 once, with a
    // delta of 0 where nothing changes.
    SInfluenceChange aInfluence[4];
    int nServed;
    int nGold;
    int nFaith;
    int nCaptains;
};

namespace
{
constexpr int NO_CAPTAIN = -1;
constexpr int MAIN_HERO = -2;

constexpr SStartForm PLAIN_ARCHERS = {2, NO_CAPTAIN, 0, 0, 0};

constexpr SStartRow START_ROWS[] = {
    {23, 0, 0,
     {{58, MAIN_HERO, 0, 0, 0}, {15, NO_CAPTAIN, 0, 0, 0}, {15, NO_CAPTAIN, 0, 0, 0}, PLAIN_ARCHERS},
     4, {{1, 0}, {2, 2}, {0, 0}, {3, 1}}, 2, 3000, 1, 0},
    {44, 4, 0,
     {{12, MAIN_HERO, 0, 0, 0}, {39, 22, 0, 0, 4}, {73, NO_CAPTAIN, 0, 0, 0}, {73, NO_CAPTAIN, 0, 0, 0}},
     4, {{1, 1}, {3, 1}, {2, 0}, {0, 0}}, 1, 1000, 0, 0},
    {25, 3, 1, {{14, MAIN_HERO, 3, 3, 3}, {13, 22, 2, 2, 4}, {13, 3, 2, 1, 0}, PLAIN_ARCHERS}, 4,
     {{0, 0}, {3, 0}, {1, 1}, {2, 0}}, 0, 2000, 3, 0},
    {24, 2, 4,
     {{49, MAIN_HERO, 0, 0, 0}, {10, NO_CAPTAIN, 0, 0, 0}, {10, NO_CAPTAIN, 0, 0, 0}, {7, NO_CAPTAIN, 0, 0, 0},
      PLAIN_ARCHERS, PLAIN_ARCHERS},
     6, {{0, 2}, {2, 0}, {1, 0}, {3, 0}}, 0, 300, 6, 0},
    {26, 0, 0, {{52, MAIN_HERO, 0, 0, 0}, {13, NO_CAPTAIN, 2, 2, 0}, {2, NO_CAPTAIN, 2, 1, 0}, {2, NO_CAPTAIN, 2, 1, 0}},
     4, {{3, 3}, {0, 2}, {2, 0}, {1, 1}}, 3, 3000, 4, 2},
    {112, 0, 0,
     {{107, MAIN_HERO, 0, 0, 0}, {13, NO_CAPTAIN, 2, 2, 0}, {2, NO_CAPTAIN, 2, 1, 0}, {2, NO_CAPTAIN, 2, 1, 0}},
     4, {{3, 3}, {0, 2}, {2, 0}, {1, 1}}, 3, 3000, 4, 2},
};

// The mounted main hero's experience goes to his hero on foot.
constexpr int MOUNTED_HADREL = 112;
constexpr int HADREL = 26;

constexpr int START_POOL_TYPES[] = {2, 13, 10, 39};
constexpr int START_POOL_LEVEL = 3;
constexpr int START_MAX_LEVEL = 3;
constexpr int FRACTION_HERO_TYPES[] = {35, 94, 95, 96};
constexpr int FRACTION_HERO_EXPERIENCE = 1200;

const SStartRow* FindStartRow(int nHeroType)
{
    // An unlisted type, such as the -1 passed for no hero, gives nullptr; otherwise the pointer
    // leads into the constant table and stays valid.
    for (const SStartRow& row : START_ROWS)
        if (row.nHeroType == nHeroType)
            return &row;
    return nullptr;
}
} // namespace

void CMissionManager::StartNewCampaign(CHero* pHero)
{
    // Comes before the experience given below, which a later reset of the heroes would take away
    // again.
    if (gpGameShell)
        gpGameShell->RestoreHeroesAsCreated();
    m_pMainHero = pHero;
    for (int nType : START_POOL_TYPES)
    {
        SPoolEntryCreateInfo info;
        info.nUnitType = nType;
        info.nMaxWeaponryLevel = START_POOL_LEVEL;
        info.nMaxArmourLevel = START_POOL_LEVEL;
        info.nSoldiers = -1;
        AddToUnitPool(info);
    }
    const int nHeroType = pHero ? static_cast<int>(pHero->m_Properties.m_eType) : -1;
    // A hero type without a row still gets the unit pool and the experience for the fraction
    // heroes, but no forms, gold, faith or influence.
    if (const SStartRow* pRow = FindStartRow(nHeroType))
        ApplyStartRow(*pRow, pHero);
    for (int nType : FRACTION_HERO_TYPES)
        if (CHero* pFractionHero = GetHeroByUnitType(nType))
            pFractionHero->AddXP(FRACTION_HERO_EXPERIENCE);
    // Called last, once the row and the fraction heroes' experience have been applied.
    KeepHeroes();
}

void CMissionManager::ApplyStartRow(const SStartRow& row, CHero* pHero)
{
    CHero* pExperienced = row.nHeroType == MOUNTED_HADREL ? GetHeroByUnitType(HADREL) : pHero;
    // Level 0 stands for no experience and is not looked up; the row for type 44 passes
    // GetHeroLevelXP(4).
    if (pExperienced)
        pExperienced->AddXP(row.nExperienceLevel > 0 ? GetHeroLevelXP(row.nExperienceLevel) : 0);
    // An unknown number makes FindRelicById return nullptr, which AddRelic ignores.
    if (row.nRelic > 0)
        AddRelic(FindRelicById(row.nRelic), false);
    for (int i = 0; i < row.nForms; ++i)
    {
        const SStartForm& form = row.aForms[i];
        // The two marks are tested before a hero is looked up by type. In the row for type 44 the
        // first form, of type 12, gets pHero, and the second, of type 39, gets the hero of type 22
        // and rank 4.
        CHero* pCaptain = form.nCaptain == MAIN_HERO ? pHero
                          : form.nCaptain == NO_CAPTAIN ? nullptr
                                                        : GetHeroByUnitType(form.nCaptain);
        SFormCreateInfo info = CampaignFormInfo(form.nUnitType, pCaptain);
        info.nWeaponryLevel = form.nWeaponry;
        info.nArmourLevel = form.nArmour;
        info.nMaxWeaponryLevel = START_MAX_LEVEL;
        info.nMaxArmourLevel = START_MAX_LEVEL;
        info.nRank = form.nRank;
        CreateForm(info);
    }
    for (const SInfluenceChange& change : row.aInfluence)
        if (CFraction* pFraction = GetFraction(change.nFraction))
            pFraction->ChangeInfluence(change.nDelta);
    SetServedFraction(row.nServed);
    // Gold and faith are added to what the manager holds already, so the row's figures are the
    // opening sums only for a manager that starts from zero.
    AddGold(row.nGold);
    AddFaith(row.nFaith);
    SetMaxCaptainCount(row.nCaptains);
}
