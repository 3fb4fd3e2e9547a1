// CMissionManager: the forms in service and in reserve, the fortification's forms, their order
// and the selection for the next battle.
#include "system/campaign/MissionManager.h"

#include "system/core/RuleHelpers.h"
#include "system/forces/units/Hero.h"
#include "system/foundation/Logger.h"
#include "system/gamedata/Egysegtulajdonsag.h"
#include "system/gamedata/SetupNames.h"
#include "system/gamedata/UnitTemplates.h"
#include "system/gamedata/UnitTexts.h"
#include "system/gamedata/UnitTypeWeapons.h"
#include "system/gamedata/UnitTypes.h"

#include <algorithm>
#include <vector>

namespace
{
// Builds the player's forms, moves them between the service, reserve and fortification lists, and
// deletes them. A form in service is known by its index in m_aForms, and m_aSelectedForms holds
// such indexes, so the methods that reorder or shorten m_aForms also reset the selection through
// ClearBattleForms. New forms are filled in first, then added to the list and sorted, so the index
// a form gets is known only after SortForms. Deletion takes a form off its list before
// DeleteFormRecords drops the remaining records and frees it.
constexpr int MAX_LEVEL = 4;
constexpr int LINE_FORMATION = 6;
// The category buckets in the order of the form lists; everything else comes last.
constexpr UINT CATEGORY_ORDER[] = {TIPUS_HEAVY_INFANTRY, TIPUS_LIGHT_INFANTRY, TIPUS_SPEARMAN,
                                   TIPUS_SHOOTER,        TIPUS_LIGHT_CAVALRY,  TIPUS_HEAVY_CAVALRY};

// A level above 4 (or below 0) is ignored, as the form's setters ignore it.
void SetLevelIfValid(CFormData& form, void (CFormData::*pfnSet)(BYTE), int nLevel)
{
    if (nLevel >= 0 && nLevel <= MAX_LEVEL)
        (form.*pfnSet)(static_cast<BYTE>(nLevel));
}

// A level outside 0 to MAX_LEVEL leaves that one value as the form already has it, while the other
// three are still set. With 2, -1, 4, 5 the weaponry level becomes 2 and the maximum weaponry
// level 4, and both armour values stay.
void SetLevels(CFormData& form, int nWeaponry, int nArmour, int nMaxWeaponry, int nMaxArmour)
{
    SetLevelIfValid(form, &CFormData::SetWeaponryLevel, nWeaponry);
    SetLevelIfValid(form, &CFormData::SetArmourLevel, nArmour);
    SetLevelIfValid(form, &CFormData::SetMaxWeaponryLevel, nMaxWeaponry);
    SetLevelIfValid(form, &CFormData::SetMaxArmourLevel, nMaxArmour);
}

// Experience first, then the rank: a rank with no experience given gets the rank's own.
void SetExperienceAndRank(CFormData& form, int nRank, int nExperience)
{
    // Clamped before the lookup below, so GetLevelXP is asked only for ranks from 1 to MAX_RANK.
    nRank = std::clamp(nRank, 0, CFormData::MAX_RANK);
    if (nExperience == 0 && nRank > 0)
        nExperience = GetLevelXP(nRank);
    form.SetExperience(nExperience);
    form.SetRank(nRank);
}

void AddInnateSpells(CFormData& form, int nUnitType)
{
    for (UINT nSpell : GetInnateSpellIds(nUnitType))
        form.AddSpell(nSpell, false);
}

// Pointer and template name are set together so that the two describe the same weapon. The cast is
// needed because the form data holds a non-const pointer.
void SetWeapon(SWeaponDesc*& pTarget, CString& sName, const SWeaponDesc* pWeapon)
{
    pTarget = const_cast<SWeaponDesc*>(pWeapon);
    sName = GetWeaponTemplateName(pWeapon);
}

// A form without a unit-properties record counts as UNIT_TYPE_NONE, so callers need no null check
// of their own.
int UnitTypeOf(const CFormData* pForm)
{
    const auto& pProperties = pForm->GetFormMapData().m_pUnitProperties;
    return pProperties ? static_cast<int>(pProperties->m_eType) : static_cast<int>(UNIT_TYPE_NONE);
}

UINT CategoryOf(const CFormData* pForm)
{
    const auto& pProperties = pForm->GetFormMapData().m_pUnitProperties;
    return pProperties ? pProperties->m_eCategory : TIPUS_NONE;
}

// The roster hero who leads the form; null without a captain.
CHero* CaptainOf(const CFormData* pForm)
{
    // The form holds a unit-properties record for its captain, not the hero himself, so he is
    // looked up by unit type. Clearing m_pHeroTemplate therefore leaves the form without a captain
    // here.
    const CEgysegtulajdonsag* pCaptain = pForm->GetFormMapData().m_pHeroTemplate;
    return pCaptain ? GetHeroByUnitType(static_cast<int>(pCaptain->m_eType)) : nullptr;
}
} // namespace

// Makes a form that is on no list yet and has no captain; the caller takes over the pointer. The
// result is null when the unit type is outside 0 to UNIT_TYPE_COUNT - 1.
CFormData* CMissionManager::BuildForm(const SFormCreateInfo& info) const
{
    const int nType = static_cast<int>(info.eUnitType);
    if (nType < 0 || nType >= static_cast<int>(UNIT_TYPE_COUNT))
    {
        CoreLog(LOG_KERNEL, 0, "MissionManager: no form of unit type %d", nType);
        return nullptr;
    }
    const CEgysegtulajdonsag* pTemplate = GetUnitTypeProperties(info.eUnitType);
    auto* pForm = new CFormData();
    SFormMapData& data = pForm->GetFormMapData();
    // The form gets its own copy of the template, so a later change to the template's soldiers
    // does not reach it by itself.
    data.m_pUnitProperties.Reset(new CEgysegtulajdonsag(*pTemplate));
    data.m_sUnitTemplateName = GetUnitTypeTemplateName(nType);
    // Zero, a negative number or more than the template allows gives a full form. With a template
    // of 40, both 0 and 55 give 40, while 25 stays 25.
    data.m_nUnitNumber = info.nSoldiers <= 0 || info.nSoldiers > pTemplate->m_nSoldiers
                             ? pTemplate->m_nSoldiers
                             : info.nSoldiers;
    // The value also indexes gsFormationTypeNames below, so anything outside 0 to
    // NO_FORMATION_TYPE - 1 falls back to LINE_FORMATION.
    const int nFormation =
        info.nSetupValue >= 0 && info.nSetupValue < NO_FORMATION_TYPE ? info.nSetupValue : LINE_FORMATION;
    data.m_eFormationType = static_cast<FORMTYPE>(nFormation);
    data.m_sFormationName = gsFormationTypeNames[nFormation];
    const SWeaponDesc* pPrimary = info.pWeapon1;
    const SWeaponDesc* pSecondary = info.pWeapon2;
    // The type's own weapons take the place of those named in the info.
    if (info.bDefaultWeapons)
        GetUnitTypeWeapons(nType, pPrimary, pSecondary);
    SetWeapon(data.m_pWeapon1, data.m_sWeapon1Name, pPrimary);
    SetWeapon(data.m_pWeapon2, data.m_sWeapon2Name, pSecondary);
    data.m_sName = info.sName;
    data.m_nPositionX = info.nPositionX;
    data.m_nPositionY = info.nPositionY;
    data.m_bVisible = info.bVisible;
    data.m_nDirectionX = info.nDirectionX;
    data.m_nDirectionY = info.nDirectionY;
    data.m_nMorale = info.nMorale;
    data.m_nTiredness = info.nTiredness;
    data.m_bHumanHasControl = info.bHumanHasControl;
    SetLevels(*pForm, info.nWeaponryLevel, info.nArmourLevel, info.nMaxWeaponryLevel, info.nMaxArmourLevel);
    SetExperienceAndRank(*pForm, info.nRank, info.nExperience);
    AddInnateSpells(*pForm, nType);
    return pForm;
}

CFormData* CMissionManager::CreateForm(SFormCreateInfo info)
{
    CFormData* pForm = BuildForm(info);
    if (!pForm)
        return nullptr;
    // The captain has to be attached before sorting, because SortForms groups the forms by who
    // leads them.
    AttachHeroToForm(info.pCaptain, pForm, info.bCaptainDefaultWeapon, info.pCaptainWeapon);
    m_aForms.Add(pForm);
    SortForms(m_aForms);
    return pForm;
}

CFormData* CMissionManager::AddFormFromSetup(const SFormMapData& entry, int nWeaponryLevel, int nArmourLevel,
                                             int nMaxWeaponryLevel, int nMaxArmourLevel, int nRank,
                                             int nExperience)
{
    // The copy owns its unit-properties record; the captain is taken as the entry names him,
    // outside the captain count.
    auto* pForm = new CFormData();
    // This assignment replaces all the form data, so the levels, rank and spells are applied after
    // it. The unit type for the innate spells is also read from the copied data.
    pForm->GetFormMapData() = entry;
    SetLevels(*pForm, nWeaponryLevel, nArmourLevel, nMaxWeaponryLevel, nMaxArmourLevel);
    SetExperienceAndRank(*pForm, nRank, nExperience);
    AddInnateSpells(*pForm, UnitTypeOf(pForm));
    m_aForms.Add(pForm);
    SortForms(m_aForms);
    return pForm;
}

// Goes through CreateForm to get the captain and the ranks handled in the same way, then takes the
// form out of service again. The maximum levels are set to MAX_LEVEL whatever the current ones
// are.
CFormData* CMissionManager::CreateFortificationForm(int nUnitType, CHero* pCaptain, int nWeaponryLevel,
                                                    int nArmourLevel, int nSoldiers, int nRank,
                                                    int nExperience)
{
    SFormCreateInfo info;
    info.eUnitType = static_cast<EGYSEGTIPUS>(nUnitType);
    info.pCaptain = pCaptain;
    info.nWeaponryLevel = nWeaponryLevel;
    info.nArmourLevel = nArmourLevel;
    info.nMaxWeaponryLevel = MAX_LEVEL;
    info.nMaxArmourLevel = MAX_LEVEL;
    info.nSoldiers = nSoldiers;
    info.nRank = nRank;
    info.nExperience = nExperience;
    CFormData* pForm = CreateForm(info);
    if (!pForm)
        return nullptr;
    // CreateForm has sorted the list, so the new form need not be the last one and its place must
    // be looked up.
    const int nIndex = m_aForms.Find(pForm);
    m_aForms.RemoveAt(nIndex);
    m_aFortificationForms.Add(pForm);
    // The selection was made with the new form in the list; it holds an index past it only
    // when the form sorted in front of the main hero's.
    for (int nSelected : m_aSelectedForms)
        if (nSelected >= nIndex)
        {
            // Indexes behind the removed form are now one too high: with the new form at 2 and the
            // main hero's at 5, his is now at 4. The loop must stop here because this call changes
            // the array it walks.
            ClearBattleForms();
            break;
        }
    return pForm;
}

// Does nothing for null or for a form that is not in service, so a form cannot enter the reserve
// twice this way. The selection is rebuilt because the indexes behind the removed form have moved
// down.
void CMissionManager::MoveFormToReserve(CFormData* pForm)
{
    if (!pForm || !m_aForms.Contains(pForm))
        return;
    m_aForms.Remove(pForm);
    m_aReserveForms.Add(pForm);
    ClearBattleForms();
}

void CMissionManager::MoveFormToReserveAt(int nIndex)
{
    MoveFormToReserve(GetForm(nIndex));
}

void CMissionManager::MoveFormFromReserve(CFormData* pForm)
{
    if (!pForm || !m_aReserveForms.Contains(pForm))
        return;
    // The form goes to the end first and SortForms then finds its place. SortForms also resets the
    // selection, so no separate call is needed.
    m_aForms.Add(pForm);
    m_aReserveForms.Remove(pForm);
    SortForms(m_aForms);
}

void CMissionManager::MoveFormFromReserveAt(int nIndex)
{
    MoveFormFromReserve(GetReserveForm(nIndex));
}

// Frees the form, so callers must have taken it off its list already and must not use the pointer
// afterwards.
void CMissionManager::DeleteFormRecords(CFormData* pForm)
{
    // Nothing may keep the address of a deleted form.
    ForgetFormTurnRecord(pForm);
    m_NoticeHandler.RemoveForm(pForm);
    // The captain has to be found before m_pHeroTemplate is cleared, as CaptainOf reads it. Only
    // his turn record is dropped; the hero object is not deleted here.
    if (CHero* pCaptain = CaptainOf(pForm))
        ForgetHeroTurnRecord(pCaptain);
    pForm->GetFormMapData().m_pHeroTemplate = nullptr;
    delete pForm;
}

void CMissionManager::DeleteFormAt(int nIndex)
{
    CFormData* pForm = GetForm(nIndex);
    if (!pForm)
        return;
    // Must run while nIndex still names this form; after RemoveAt the same index belongs to the
    // form behind it.
    UnselectForm(nIndex);
    m_aForms.RemoveAt(nIndex);
    DeleteFormRecords(pForm);
    ClearBattleForms();
}

void CMissionManager::DeleteReserveForm(CFormData* pForm)
{
    if (!pForm || !m_aReserveForms.Contains(pForm))
        return;
    m_aReserveForms.Remove(pForm);
    DeleteFormRecords(pForm);
}

void CMissionManager::DeleteAllReserveForms()
{
    // Ends because DeleteReserveForm takes one form off the list each time, which relies on the
    // reserve holding no null pointers.
    while (m_aReserveForms.GetCount() > 0)
        DeleteReserveForm(m_aReserveForms[m_aReserveForms.GetCount() - 1]);
}

void CMissionManager::DismissForm(int nIndex, bool bInReserve)
{
    CFormData* pForm = bInReserve ? GetReserveForm(nIndex) : GetForm(nIndex);
    if (!pForm)
        return;
    // The gold is worked out before the deletion, since the sell value is read from the form at
    // this index.
    AddGold(GetFormSellValue(nIndex, bInReserve));
    if (bInReserve)
        DeleteReserveForm(pForm);
    else
        DeleteFormAt(nIndex);
}

// Half the price for the soldiers the form has now, rounded down by the integer result: a price of
// 101 gives 50. An index without a form is worth 0.
int CMissionManager::GetFormSellValue(int nIndex, bool bInReserve) const
{
    const CFormData* pForm = bInReserve ? GetReserveForm(nIndex) : GetForm(nIndex);
    if (!pForm)
        return 0;
    return GetUnitPrice(UnitTypeOf(pForm), pForm->GetRank(), true, pForm->GetFormMapData().m_nUnitNumber,
                        false) /
           2;
}

// Returns the number of soldiers added, which may be fewer than are missing when the gold runs
// out. Without bPay the form is filled to its limit at no cost.
int CMissionManager::RefillForm(int nIndex, bool bPay, bool bInReserve)
{
    CFormData* pForm = bInReserve ? GetReserveForm(nIndex) : GetForm(nIndex);
    if (!pForm || !pForm->GetFormMapData().m_pUnitProperties)
        return 0;
    SFormMapData& data = pForm->GetFormMapData();
    // Measured against the form's own record, not the shared template; a form at or over its limit
    // gets nothing.
    const int nMissing = data.m_pUnitProperties->m_nSoldiers - data.m_nUnitNumber;
    if (nMissing <= 0)
        return 0;
    if (!bPay)
    {
        data.m_nUnitNumber += nMissing;
        return nMissing;
    }
    const int nPrice = GetUnitPrice(UnitTypeOf(pForm), pForm->GetRank(), false, 1, false);
    int nAdded = 0;
    // Soldiers are bought one at a time, so a partial refill is possible. With 4 missing, a price
    // of 30 and 100 gold, the gold goes 100, 70, 40, 10 and 3 soldiers join.
    while (nAdded < nMissing && m_nGold >= nPrice)
    {
        AddGold(-nPrice);
        ++data.m_nUnitNumber;
        ++nAdded;
    }
    return nAdded;
}

// Adds the main hero's form only to an empty selection, so an existing choice is kept. A maximum
// form count of -1 turns this off, as does having no mission or no main hero.
void CMissionManager::AutoSelectMainHeroForm()
{
    if (!m_pMissionDesc || m_pMissionDesc->GetMaxFormCount() == -1 || m_aSelectedForms.GetCount() > 0 ||
        !m_pMainHero)
        return;
    for (int i = 0; i < m_aForms.GetCount(); ++i)
        if (CaptainOf(m_aForms[i]) == m_pMainHero)
        {
            m_aSelectedForms.Add(i);
            return;
        }
}

// Afterwards the selection is either empty or holds just the index of the main hero's form.
void CMissionManager::ClearBattleForms()
{
    m_aSelectedForms.RemoveAll();
    AutoSelectMainHeroForm();
}

// Forms led by a captain who is not among the available heroes come first, then all the others.
// Each group is ordered by category, then by unit type.
void CMissionManager::SortForms(AArray<CFormData*>& aForms)
{
    AArray<CFormData*> aSpecial;
    AArray<CFormData*> aOthers;
    for (CFormData* pForm : aForms)
    {
        CHero* pCaptain = CaptainOf(pForm);
        (pCaptain && !m_aAvailableHeroes.Contains(pCaptain) ? aSpecial : aOthers).Add(pForm);
    }
    SortFormsByCategory(aSpecial);
    SortFormsByCategory(aOthers);
    aForms = aSpecial;
    for (CFormData* pForm : aOthers)
        aForms.Add(pForm);
    // The old indexes may now name other forms, so the selection cannot be kept over a sort.
    ClearBattleForms();
}

void CMissionManager::SortFormsByCategory(AArray<CFormData*>& aForms)
{
    constexpr size_t BUCKETS = std::size(CATEGORY_ORDER) + 1;
    AArray<CFormData*> aBuckets[BUCKETS];
    for (CFormData* pForm : aForms)
    {
        size_t nBucket = 0;
        // Categories are tested as bits and the first match wins, so a form with both the heavy
        // infantry and spearman bits lands in bucket 0. Without a match nBucket stops at 6, the
        // extra last bucket.
        while (nBucket < std::size(CATEGORY_ORDER) && (CategoryOf(pForm) & CATEGORY_ORDER[nBucket]) == 0)
            ++nBucket;
        aBuckets[nBucket].Add(pForm);
    }
    aForms.RemoveAll();
    for (AArray<CFormData*>& aBucket : aBuckets)
    {
        SortFormsByUnitType(aBucket);
        for (CFormData* pForm : aBucket)
            aForms.Add(pForm);
    }
}

void CMissionManager::SortFormsByUnitType(AArray<CFormData*>& aForms)
{
    std::vector<CFormData*> aSorted(aForms.begin(), aForms.end());
    // The stable sort keeps forms of the same unit type in the order they had, so repeated sorting
    // does not shuffle them.
    std::stable_sort(aSorted.begin(), aSorted.end(),
                     [](const CFormData* a, const CFormData* b) { return UnitTypeOf(a) < UnitTypeOf(b); });
    aForms.RemoveAll();
    for (CFormData* pForm : aSorted)
        aForms.Add(pForm);
}

int CMissionManager::GetFormIndex(const CFormData* pForm) const
{
    return pForm ? m_aForms.Find(const_cast<CFormData*>(pForm)) : -1;
}

int CMissionManager::GetReserveFormIndex(const CFormData* pForm) const
{
    return pForm ? m_aReserveForms.Find(const_cast<CFormData*>(pForm)) : -1;
}

// Turns a place in the selection into an index in m_aForms; -1 means nothing is selected at that
// place.
int CMissionManager::GetSelectedForm(int nPosition) const
{
    return nPosition >= 0 && nPosition < m_aSelectedForms.GetCount() ? m_aSelectedForms[nPosition] : -1;
}
