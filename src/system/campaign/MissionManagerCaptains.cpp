// CMissionManager: captains, the main hero, and the relics the heroes carry.
#include "system/campaign/MissionManager.h"

#include "system/campaign/CampaignPresentation.h"
#include "system/campaign/Relic.h"
#include "system/forces/units/Hero.h"
#include "system/foundation/time/RandomGenerator.h"
#include "system/gamedata/Egysegtulajdonsag.h"
#include "system/gamedata/SetupNames.h"
#include "system/gamedata/UnitTemplates.h"
#include "system/gamedata/UnitTexts.h"
#include "system/gamedata/UnitTypeWeapons.h"
#include "system/gamedata/UnitTypes.h"

namespace
{
constexpr BYTE CAMPAIGN_CHANNEL = 2;
constexpr int PICK_CAPTAIN_LINE = 290;
constexpr float MAIN_HERO_FIGURE_X = -6234.0f;
constexpr float MAIN_HERO_FIGURE_Y = -3007.0f;

// One row of a translation between unit types, used for both tables below.
struct STypeMapping
{
    int nFrom;
    int nTo;
};

// The captain types that have a main-hero counterpart.
constexpr STypeMapping MAIN_HERO_TYPES[] = {{12, 111}, {14, 110}, {23, 114}, {24, 113}, {25, 115},
                                            {26, 112}, {44, 116}, {49, 108}, {52, 107}, {58, 109}};
// The main-hero types that ride on the management map.
constexpr STypeMapping MOUNTED_HERO_TYPES[] = {{112, 26}, {113, 24}, {114, 23}, {115, 25}, {116, 44}};

// Returns the target of the first matching row, or UNIT_TYPE_NONE when the type has no
// counterpart; callers test for that value.
int MapType(const STypeMapping* pRows, size_t nRows, int nType)
{
    for (size_t i = 0; i < nRows; ++i)
        if (pRows[i].nFrom == nType)
            return pRows[i].nTo;
    return static_cast<int>(UNIT_TYPE_NONE);
}

int MainHeroTypeOf(int nType)
{
    return MapType(MAIN_HERO_TYPES, std::size(MAIN_HERO_TYPES), nType);
}
// Leads back the other way: captain type 26 becomes main-hero type 112 in the first table, and 112
// is shown as 26 here.
int MountedTypeOf(int nType)
{
    return MapType(MOUNTED_HERO_TYPES, std::size(MOUNTED_HERO_TYPES), nType);
}

int HeroTypeOf(const CHero* pHero)
{
    return static_cast<int>(pHero->m_Properties.m_eType);
}

// The captain's unit type; none for a form without a captain.
int CaptainTypeOf(const CFormData* pForm)
{
    const CEgysegtulajdonsag* pHero = pForm ? pForm->GetFormMapData().m_pHeroTemplate : nullptr;
    return pHero ? static_cast<int>(pHero->m_eType) : static_cast<int>(UNIT_TYPE_NONE);
}

// The template and the name of a captain must always describe the same hero type, so they are set
// together.
void SetCaptainRecord(SFormMapData& data, int nHeroType)
{
    data.m_pHeroTemplate = GetUnitTypeProperties(static_cast<EGYSEGTIPUS>(nHeroType));
    data.m_sHeroName = GetHeroVariableName(nHeroType);
}

void SetCaptainWeapon(SFormMapData& data, int nHeroType, bool bDefaultWeapon, SWeaponDesc* pWeapon)
{
    const SWeaponDesc* pPrimary = nullptr;
    const SWeaponDesc* pSecondary = nullptr;
    // The type's default weapon is used when asked for and also when no weapon is given. Only the
    // primary weapon is stored.
    if (bDefaultWeapon || !pWeapon)
        GetUnitTypeWeapons(nHeroType, pPrimary, pSecondary);
    else
        pPrimary = pWeapon;
    data.m_pHeroWeapon = const_cast<SWeaponDesc*>(pPrimary);
    // The name is derived from the pointer just stored, so that the two cannot differ.
    data.m_sHeroWeaponName = GetWeaponTemplateName(pPrimary);
}

// Experience and level are overwritten, while spells, abilities, passives and artifacts are added
// on top of what the target hero has.
void CopyHeroCareer(CHero& from, CHero& to)
{
    to.SetXP(from.GetXP());
    to.SetLevel(from.GetLevel());
    for (int i = 0; i < from.GetSpellCount(); ++i)
        to.AddSpell(from.GetSpell(i));
    for (int i = 0; i < from.GetAbilityCount(); ++i)
        to.AddAbility(from.GetAbility(i));
    for (int i = 0; i < from.GetPassiveCount(); ++i)
        to.AddPassive(from.GetPassive(i));
    for (int i = 0; i < from.GetArtifactCount(); ++i)
        to.AddCarriedArtifact(from.GetArtifact(i));
}
} // namespace

// Makes the hero the captain of the form by writing his type, name and weapon into the form's
// data. The link is kept by unit type, which is how FindFormOfHero later finds it.
void CMissionManager::AttachHeroToForm(CHero* pHero, CFormData* pForm, bool bDefaultWeapon,
                                       SWeaponDesc* pWeapon)
{
    if (!pHero || !pForm)
        return;
    // Only heroes from the available list use up a captain place; others are attached without
    // counting. The limit is tested before the form is written, so a refusal leaves the form as it
    // was.
    if (m_aAvailableHeroes.Contains(pHero))
    {
        if (IsCaptainLimitReached())
            return;
        ++m_nCaptainCount;
    }
    SFormMapData& data = pForm->GetFormMapData();
    SetCaptainRecord(data, HeroTypeOf(pHero));
    SetCaptainWeapon(data, HeroTypeOf(pHero), bDefaultWeapon, pWeapon);
}

// Chooses at random among the living heroes of the type who do not lead a form yet. It only picks:
// the captain count and the form change in AttachHeroToForm.
CHero* CMissionManager::PickCaptainForForm(int nUnitType)
{
    if (IsCaptainLimitReached())
        return nullptr;
    AArray<CHero*> aCandidates;
    for (CHero* pHero : GetAvailableHeroesOfType(nUnitType))
        if (pHero->IsAlive() && !FindFormOfHero(pHero))
            aCandidates.Add(pHero);
    // Returns before the draw, since there is no valid index to draw from an empty list.
    if (aCandidates.GetCount() == 0)
        return nullptr;
    const int nPick = CRandomGenerator::GetInstance().RandInt(CAMPAIGN_CHANNEL, aCandidates.GetCount(),
                                                              "MissionManager", PICK_CAPTAIN_LINE);
    return aCandidates[nPick];
}

// Gives the captain's place to his main-hero counterpart. The counterpart takes over career and
// relic, and the form's captain record and, where possible, its unit type change with him.
void CMissionManager::PromoteCaptainToMainHero(CFormData* pForm)
{
    CHero* pCaptain = GetHeroByUnitType(CaptainTypeOf(pForm));
    const int nMainType = pCaptain ? MainHeroTypeOf(HeroTypeOf(pCaptain)) : static_cast<int>(UNIT_TYPE_NONE);
    CHero* pMain = GetHeroByUnitType(nMainType);
    // Both heroes are looked up before anything is changed, so a captain without a counterpart
    // leaves the campaign as it was.
    if (!pCaptain || !pMain)
        return;
    m_pMainHero = pMain;
    CopyHeroCareer(*pCaptain, *pMain);
    if (CRelic* pRelic = FindRelicOfHero(pCaptain))
    {
        // The relic is taken off the captain before it is given to the main hero, so that it does
        // not stay tied to both.
        pRelic->SetHero(nullptr);
        AddRelic(pRelic, true);
        AttachRelicToHero(pRelic, pMain);
    }
    PlaceMainHeroOnMap();
    SetCaptainRecord(pForm->GetFormMapData(), nMainType);
    // The form's soldiers go through the same table as the captain: a form of type 26 becomes type
    // 112. A form type without a row keeps its type, and only its captain has changed.
    const int nFormMainType = MainHeroTypeOf(static_cast<int>(
        pForm->GetFormMapData().m_pUnitProperties ? pForm->GetFormMapData().m_pUnitProperties->m_eType
                                                  : UNIT_TYPE_NONE));
    if (nFormMainType == static_cast<int>(UNIT_TYPE_NONE))
        return;
    // ChangeFormUnitType builds new properties and carries over just the rank, so the experience
    // is saved here and written back afterwards.
    const int nExperience = pForm->GetFormMapData().m_pUnitProperties->m_nExperience;
    ChangeFormUnitType(pForm, nFormMainType);
    pForm->GetFormMapData().m_pUnitProperties->m_nExperience = nExperience;
}

// Gives the form a fresh set of properties of the new type and the matching template name. Rank
// survives; other values in the old properties, experience included, are replaced by the
// template's.
void CMissionManager::ChangeFormUnitType(CFormData* pForm, int nUnitType)
{
    if (!pForm || nUnitType < 0 || nUnitType >= static_cast<int>(UNIT_TYPE_COUNT))
        return;
    const CEgysegtulajdonsag* pTemplate = GetUnitTypeProperties(static_cast<EGYSEGTIPUS>(nUnitType));
    SFormMapData& data = pForm->GetFormMapData();
    // Read before Reset replaces the old properties; a form without any starts at rank 0.
    const UINT nRank = data.m_pUnitProperties ? data.m_pUnitProperties->m_nRank : 0;
    // A new object is made, so that later changes to this form do not reach the template shared by
    // the type.
    data.m_pUnitProperties.Reset(new CEgysegtulajdonsag(*pTemplate));
    data.m_pUnitProperties->m_nRank = nRank;
    data.m_sUnitTemplateName = GetUnitTypeTemplateName(nUnitType);
}

// Sorts the set-up's entries by captain. An entry whose captain is in the available list is
// removed and its hero taken; for any other known hero the entry stays and the hero is marked true
// in the history.
void CMissionManager::TakeHeroesFromSetup(AArray<SFormMapData>& aEntries)
{
    AArray<CHero*> aTaken;
    // Runs from the back because RemoveAt shifts the entries behind the removed one, and those
    // have already been visited.
    for (int i = aEntries.GetCount() - 1; i >= 0; --i)
    {
        const CEgysegtulajdonsag* pCaptain = aEntries[i].m_pHeroTemplate;
        CHero* pHero = pCaptain ? GetHeroByUnitType(static_cast<int>(pCaptain->m_eType)) : nullptr;
        if (!pHero)
            continue;
        if (m_aAvailableHeroes.Contains(pHero))
        {
            aTaken.Add(pHero);
            aEntries.RemoveAt(i);
        }
        else
            m_mapHeroHistory[pHero] = true;
    }
    // Replaced only after the loop, which still tests against the old list. Available heroes that
    // led no entry drop out here.
    m_aAvailableHeroes = aTaken;
}

// Matches by the captain's unit type, not by address, since a form stores a template and no hero
// pointer. The active forms are searched before the reserve.
CFormData* CMissionManager::FindFormOfHero(const CHero* pHero) const
{
    if (!pHero)
        return nullptr;
    for (const AArray<CFormData*>* pList : {&m_aForms, &m_aReserveForms})
        for (CFormData* pForm : *pList)
            if (CaptainTypeOf(pForm) == HeroTypeOf(pHero))
                return pForm;
    return nullptr;
}

void CMissionManager::PlaceMainHeroOnMap()
{
    ICampaignPresentation* pPresentation = GetCampaignPresentation();
    if (!m_pMainHero || !pPresentation)
        return;
    const int nMounted = MountedTypeOf(HeroTypeOf(m_pMainHero));
    // The mounted figure is used only if the roster has a hero of that type; otherwise the main
    // hero appears as his own type.
    const int nModelType = nMounted != static_cast<int>(UNIT_TYPE_NONE) && GetHeroByUnitType(nMounted)
                               ? nMounted
                               : HeroTypeOf(m_pMainHero);
    pPresentation->PlaceMainHeroFigure(m_pMainHero, nModelType, MAIN_HERO_FIGURE_X, MAIN_HERO_FIGURE_Y);
}
