// CMissionManager: what forms and heroes may learn, the lists of heroes, the missions taken on
// and the records of one management visit.
#include "system/campaign/MissionManager.h"

#include "system/campaign/objectives/Objective.h"
#include "system/forces/units/Hero.h"
#include "system/gamedata/Egysegtulajdonsag.h"
#include "system/gamedata/UnitTemplates.h"
#include "system/gamedata/UnitTexts.h"
#include "system/gamedata/UnitTypes.h"

#include <initializer_list>

namespace
{
// Answers what forms and heroes can learn from fixed tables, and keeps the lists of heroes and
// offered missions. The turn records note which spells a form gained and which level a hero's
// ability had before it was first raised in the visit. They are keyed by the form's or hero's
// address, so an entry must go before its object does. The Unrecord methods also drop an entry
// once it is empty, so a key that stays has something recorded.
constexpr BYTE NO_RECORDED_LEVEL = 255;

// Every type in aTypes gets the whole of aSpells: types 16 and 120 both get 261 and 144.
struct SInnateSpells
{
    std::initializer_list<int> aTypes;
    std::initializer_list<UINT> aSpells;
};

const SInnateSpells INNATE_SPELLS[] = {
    {{16, 120}, {261, 144}},
    {{21, 37, 42}, {144}},
    {{38}, {145}},
    {{53}, {216}},
};

// Unit types that share a row have the same choice of abilities, so types 23 and 114 can learn
// exactly the same five.
struct SHeroAbilities
{
    std::initializer_list<int> aTypes;
    std::initializer_list<UINT> aAbilities;
};

const SHeroAbilities HERO_ABILITIES[] = {
    {{23, 114}, {10, 16, 12, 14, 13}},
    {{24, 113}, {14, 15, 6, 21, 19}},
    {{25, 115}, {5, 9, 11, 12, 20}},
    {{26, 112}, {13, 15, 9, 16, 18}},
    {{44, 116}, {5, 15, 11, 6, 17}},
    {{35}, {6, 17, 12}},
    {{94}, {20, 9, 14}},
    {{95}, {18, 13, 16}},
    {{96}, {5, 21, 11}},
};

// Keyed by category instead of unit type, so all units of one category share the list.
struct SFormSpells
{
    UINT nCategory;
    std::initializer_list<UINT> aSpells;
};

const SFormSpells FORM_SPELLS[] = {
    {TIPUS_LIGHT_CAVALRY, {221, 220, 144, 217, 218}},
    {TIPUS_HEAVY_CAVALRY, {219, 144, 217, 218}},
    {TIPUS_LIGHT_INFANTRY, {145, 220, 219, 217, 218}},
    {TIPUS_HEAVY_INFANTRY, {215, 144, 214, 217, 218}},
    {TIPUS_SHOOTER, {213, 216, 217, 218}},
    {TIPUS_SPEARMAN, {211, 214, 217, 218}},
};

int HeroTypeOf(const CHero* pHero)
{
    return static_cast<int>(pHero->m_Properties.m_eType);
}
} // namespace

// Returns an empty list for a type that is in no row. Type 42, for example, matches the second row
// and gets 144 alone.
AArray<UINT> GetInnateSpellIds(int nUnitType)
{
    AArray<UINT> aIds;
    for (const SInnateSpells& row : INNATE_SPELLS)
        for (int nType : row.aTypes)
            if (nType == nUnitType)
                for (UINT nSpell : row.aSpells)
                    aIds.Add(nSpell);
    return aIds;
}

// Goes by the hero's unit type only; abilities he already has are not filtered out.
AArray<UINT> GetLearnableHeroAbilities(const CHero* pHero)
{
    AArray<UINT> aIds;
    if (!pHero)
        return aIds;
    for (const SHeroAbilities& row : HERO_ABILITIES)
        for (int nType : row.aTypes)
            if (nType == HeroTypeOf(pHero))
                for (UINT nAbility : row.aAbilities)
                    aIds.Add(nAbility);
    return aIds;
}

AArray<UINT> CMissionManager::GetLearnableFormSpells(UINT nCategory) const
{
    AArray<UINT> aIds;
    // The category must equal the row's exactly, unlike the bit test used to sort forms, so a
    // value with several category bits finds no row.
    for (const SFormSpells& row : FORM_SPELLS)
        if (row.nCategory == nCategory)
            for (UINT nSpell : row.aSpells)
                aIds.Add(nSpell);
    // Stays 0 unless AskFractions sets it, and 0 means there is no extra spell to add. An extra
    // spell is added even when the category matched no row.
    int nExtra = 0;
    AskFractions(VALUE_EXTRA_FORM_SPELL, &nExtra, nullptr);
    if (nExtra != 0)
        aIds.Add(static_cast<UINT>(nExtra));
    return aIds;
}

bool CMissionManager::HasAvailableHero(const CHero* pHero) const
{
    return pHero && m_aAvailableHeroes.Contains(const_cast<CHero*>(pHero));
}

// Despite the name, heroes are matched by category, not by exact type: nUnitType only serves to
// look up the category wanted. A type out of range gives an empty list.
AArray<CHero*> CMissionManager::GetAvailableHeroesOfType(int nUnitType) const
{
    AArray<CHero*> aHeroes;
    if (nUnitType < 0 || nUnitType >= static_cast<int>(UNIT_TYPE_COUNT))
        return aHeroes;
    const UINT nCategory = GetUnitTypeProperties(static_cast<EGYSEGTIPUS>(nUnitType))->m_eCategory;
    for (CHero* pHero : m_aAvailableHeroes)
        if (pHero && pHero->m_Properties.m_eCategory == nCategory)
            aHeroes.Add(pHero);
    return aHeroes;
}

// Collects the captains of the forms in service first, then those in reserve. With bWithCaptains
// false, a captain is left out when he is among the available heroes of his form's category.
AArray<CHero*> CMissionManager::GetPlayerHeroes(bool bWithCaptains) const
{
    AArray<CHero*> aHeroes;
    for (const AArray<CFormData*>* pList : {&m_aForms, &m_aReserveForms})
        for (const CFormData* pForm : *pList)
        {
            const CEgysegtulajdonsag* pCaptain = pForm->GetFormMapData().m_pHeroTemplate;
            CHero* pHero = pCaptain ? GetHeroByUnitType(static_cast<int>(pCaptain->m_eType)) : nullptr;
            if (!pHero)
                continue;
            const auto& pProperties = pForm->GetFormMapData().m_pUnitProperties;
            // With -1 the list of available heroes is empty, so the captain of a form without unit
            // properties is included either way.
            const int nFormType = pProperties ? static_cast<int>(pProperties->m_eType) : -1;
            if (bWithCaptains || !GetAvailableHeroesOfType(nFormType).Contains(pHero))
                aHeroes.Add(pHero);
        }
    return aHeroes;
}

// Being in the history is enough, whatever the flag stored there; IsHeroReleased reads the flag.
bool CMissionManager::HasHeroServed(const CHero* pHero) const
{
    return pHero && m_mapHeroHistory.count(const_cast<CHero*>(pHero)) > 0;
}

bool CMissionManager::IsHeroReleased(const CHero* pHero) const
{
    // A null hero is sent to end(), so he gets the same answer as a hero with no history: not
    // released.
    const auto it = pHero ? m_mapHeroHistory.find(const_cast<CHero*>(pHero)) : m_mapHeroHistory.end();
    return it != m_mapHeroHistory.end() && it->second;
}

int CMissionManager::GetOfferedMissionIndex(const CObjective* pObjective) const
{
    return pObjective ? m_aOfferedMissions.Find(const_cast<CObjective*>(pObjective)) : -1;
}

void CMissionManager::AddOfferedMission(CObjective* pObjective)
{
    if (!pObjective)
        return;
    m_aOfferedMissions.Add(pObjective);
    RelinkOfferedMissions();
}

void CMissionManager::RemoveOfferedMission(CObjective* pObjective)
{
    m_aOfferedMissions.Remove(pObjective);
    RelinkOfferedMissions();
}

// Runs after each addition or removal and refreshes the offers of every fraction, not just those
// of the one whose offer changed.
void CMissionManager::RelinkOfferedMissions()
{
    for (int i = 0; i < FRACTION_COUNT; ++i)
        for (CObjective* pOffer : GetOfferedMissions(i))
            pOffer->Refresh();
}

void CMissionManager::RecordSpell(CFormData* pForm, UINT nSpell)
{
    // The index operator creates the form's entry on its first spell.
    if (pForm)
        m_mapTurnFormSpells[pForm].Add(nSpell);
}

bool CMissionManager::WasSpellAddedThisTurn(CFormData* pForm, UINT nSpell) const
{
    const auto it = m_mapTurnFormSpells.find(pForm);
    return it != m_mapTurnFormSpells.end() && it->second.Contains(nSpell);
}

void CMissionManager::UnrecordSpell(CFormData* pForm, UINT nSpell)
{
    const auto it = m_mapTurnFormSpells.find(pForm);
    if (it == m_mapTurnFormSpells.end())
        return;
    it->second.Remove(nSpell);
    // Erasing by iterator is safe here because the iterator is not used again.
    if (it->second.GetCount() == 0)
        m_mapTurnFormSpells.erase(it);
}

// Keeps the first level recorded for an ability, because emplace does not overwrite. Recording 1
// and then 2 leaves 1, the level that GetTurnAbilityBaseLevel gives back.
void CMissionManager::RecordAbilityLevel(CHero* pHero, int nAbility, BYTE nLevel)
{
    if (pHero)
        m_mapTurnHeroAbilities[pHero].emplace(nAbility, nLevel);
}

// Returns NO_RECORDED_LEVEL, 255, when nothing was recorded for the hero or for this ability;
// callers must test for it before using the result as a level.
BYTE CMissionManager::GetTurnAbilityBaseLevel(CHero* pHero, int nAbility) const
{
    const auto it = m_mapTurnHeroAbilities.find(pHero);
    if (it == m_mapTurnHeroAbilities.end())
        return NO_RECORDED_LEVEL;
    const auto itAbility = it->second.find(nAbility);
    return itAbility == it->second.end() ? NO_RECORDED_LEVEL : itAbility->second;
}

// Forgets the recorded base level, so the next RecordAbilityLevel for this ability sets a new one.
void CMissionManager::UnrecordAbility(CHero* pHero, int nAbility)
{
    const auto it = m_mapTurnHeroAbilities.find(pHero);
    if (it == m_mapTurnHeroAbilities.end())
        return;
    it->second.erase(nAbility);
    if (it->second.empty())
        m_mapTurnHeroAbilities.erase(it);
}
