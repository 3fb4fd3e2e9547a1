// CMissionManager: the unit pool and the machine level's form sizes.
#include "system/campaign/MissionManager.h"

#include "system/core/GameShell.h"
#include "system/forces/units/Hero.h"
#include "system/foundation/options/UserOptions.h"
#include "system/gamedata/Egysegtulajdonsag.h"
#include "system/gamedata/SetupNames.h"
#include "system/gamedata/UnitTemplates.h"
#include "system/gamedata/UnitTexts.h"
#include "system/gamedata/UnitTypeWeapons.h"
#include "system/gamedata/UnitTypes.h"

#include <algorithm>

namespace
{
// Keeps the pool of units, at most one entry for each valid unit type, and scales the soldiers per
// form to the machine level. ApplyMachineLevel changes the shared unit templates, while forms and
// pool entries hold their own copies of them. RefreshUnitLimits therefore updates the templates
// first and then carries the new limit into those copies. The unscaled sizes are remembered once,
// so that each scaling starts from the same numbers.
constexpr float MACHINE_LEVEL_SCALES[] = {0.3f, 0.5f, 0.75f};
constexpr int MAX_RANK = 10;

int PoolEntryType(const CUnitPoolData& entry)
{
    const auto& pProperties = entry.GetFormMapData().m_pUnitProperties;
    return pProperties ? static_cast<int>(pProperties->m_eType) : static_cast<int>(UNIT_TYPE_NONE);
}

void SetWeapon(SWeaponDesc*& pTarget, CString& sName, const SWeaponDesc* pWeapon)
{
    pTarget = const_cast<SWeaponDesc*>(pWeapon);
    sName = GetWeaponTemplateName(pWeapon);
}

// Without a captain the entry's data is left untouched. The captain's record is a fresh copy of
// his type's template, not of the hero's current properties.
void SetPoolCaptain(SFormMapData& data, const SPoolEntryCreateInfo& info)
{
    if (!info.pCaptain)
        return;
    const int nHeroType = static_cast<int>(info.pCaptain->m_Properties.m_eType);
    data.m_pHeroTemplate.SetOwnCopy(GetUnitTypeProperties(static_cast<EGYSEGTIPUS>(nHeroType)));
    data.m_sHeroName = GetHeroVariableName(nHeroType);
    const SWeaponDesc* pPrimary = info.pCaptainWeapon;
    // Only needed to receive the second default weapon, which is not used: a pool captain is given
    // one weapon.
    const SWeaponDesc* pSecondary = nullptr;
    if (info.bCaptainDefaultWeapon)
        GetUnitTypeWeapons(nHeroType, pPrimary, pSecondary);
    SetWeapon(data.m_pHeroWeapon, data.m_sHeroWeaponName, pPrimary);
}

// A form's or an entry's own record takes the template's soldiers per form, and its soldiers
// are cut to it.
void RefreshUnitLimit(SFormMapData& data)
{
    if (!data.m_pUnitProperties)
        return;
    const CEgysegtulajdonsag* pTemplate = GetUnitTypeProperties(data.m_pUnitProperties->m_eType);
    if (!pTemplate)
        return;
    data.m_pUnitProperties->m_nSoldiers = pTemplate->m_nSoldiers;
    // Soldiers are cut but never added. A form of 40 under a limit of 20 drops to 20, and stays at
    // 20 if the limit later rises to 40.
    data.m_nUnitNumber = std::min(data.m_nUnitNumber, pTemplate->m_nSoldiers);
}
} // namespace

// Returns null when the type is out of range or already has an entry. Otherwise the result points
// into m_aUnitPool, so it should not be kept across later additions or removals.
CUnitPoolData* CMissionManager::AddToUnitPool(SPoolEntryCreateInfo info)
{
    if (info.nUnitType < 0 || info.nUnitType >= static_cast<int>(UNIT_TYPE_COUNT) ||
        FindPoolEntryOfType(info.nUnitType))
        return nullptr;
    const CEgysegtulajdonsag* pTemplate = GetUnitTypeProperties(static_cast<EGYSEGTIPUS>(info.nUnitType));
    CUnitPoolData entry;
    SFormMapData& data = entry.GetFormMapData();
    // The same clamped rank goes into the record and the rank name, so the two agree: a rank of 12
    // gives 10 and "RANG10".
    const int nRank = std::clamp(info.nRank, 0, MAX_RANK);
    data.m_pUnitProperties.Reset(new CEgysegtulajdonsag(*pTemplate));
    data.m_pUnitProperties->m_nRank = static_cast<UINT>(nRank);
    data.m_sRankName.Format("RANG%d", nRank);
    data.m_sUnitTemplateName = GetUnitTypeTemplateName(info.nUnitType);
    // Zero, a negative number or too many soldiers means a full form, the same rule as in
    // BuildForm.
    data.m_nUnitNumber = info.nSoldiers <= 0 || info.nSoldiers > pTemplate->m_nSoldiers
                             ? pTemplate->m_nSoldiers
                             : info.nSoldiers;
    data.m_sFormationName = info.sFormationName;
    data.m_eFormationType = ParseFormationType(info.sFormationName);
    SetPoolCaptain(data, info);
    const SWeaponDesc* pPrimary = info.pWeapon1;
    const SWeaponDesc* pSecondary = info.pWeapon2;
    if (info.bDefaultWeapons)
        GetUnitTypeWeapons(info.nUnitType, pPrimary, pSecondary);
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
    entry.SetWeaponryLevel(info.nMaxWeaponryLevel);
    entry.SetArmourLevel(info.nMaxArmourLevel);
    m_aUnitPool.Add(entry);
    if (m_nMissionIndex != m_nStartMission && m_bTutorial && m_nMissionIndex <= LAST_CAMPAIGN_MISSION)
        m_NoticeHandler.QueueNotice11();
    // The pool holds a copy, so the address must be that of the stored element and not of the
    // local entry.
    return &m_aUnitPool[m_aUnitPool.GetCount() - 1];
}

void CMissionManager::RemovePoolEntryAt(int nIndex)
{
    if (nIndex >= 0 && nIndex < m_aUnitPool.GetCount())
        m_aUnitPool.RemoveAt(nIndex);
}

// Stops at the first match, which is enough since AddToUnitPool refuses a second entry of a type.
// A type that is not in the pool changes nothing.
void CMissionManager::RemovePoolEntryOfType(int nUnitType)
{
    for (int i = 0; i < m_aUnitPool.GetCount(); ++i)
        if (PoolEntryType(m_aUnitPool[i]) == nUnitType)
        {
            RemovePoolEntryAt(i);
            return;
        }
}

// The pointer refers to an element of the array and can go stale when the pool changes; null means
// no entry of this type.
CUnitPoolData* CMissionManager::FindPoolEntryOfType(int nUnitType)
{
    for (CUnitPoolData& entry : m_aUnitPool)
        if (PoolEntryType(entry) == nUnitType)
            return &entry;
    return nullptr;
}

CUnitPoolData* CMissionManager::GetUnitPoolEntry(int nIndex)
{
    return nIndex >= 0 && nIndex < m_aUnitPool.GetCount() ? &m_aUnitPool[nIndex] : nullptr;
}

// Levels 0, 1 and 2 give 0.3, 0.5 and 0.75; any higher level gives full size.
float CMissionManager::GetMachineLevelScale() const
{
    return m_nMachineLevel < std::size(MACHINE_LEVEL_SCALES) ? MACHINE_LEVEL_SCALES[m_nMachineLevel] : 1.0f;
}

void CMissionManager::ApplyMachineLevel()
{
    // The templates keep their present sizes in a network game.
    if (gpGameShell && gpGameShell->IsNetworkGame())
        return;
    m_nMachineLevel = static_cast<UINT>(std::max(0, CUserOptions::GetInstance()->GetMachineLevel()));
    // Must be filled before the templates are first scaled. Reading the sizes again later would
    // scale them twice: 40 at 0.5 gives 20, and from there the next run would give 10.
    if (m_mapOriginalFormSizes.empty())
        for (EGYSEGTIPUS nType = 0; nType < UNIT_TYPE_COUNT; ++nType)
            if (const CEgysegtulajdonsag* pTemplate = GetUnitTypeProperties(nType))
                m_mapOriginalFormSizes[static_cast<int>(nType)] =
                    static_cast<UINT>(std::max(0, pTemplate->m_nSoldiers));
    const float fScale = GetMachineLevelScale();
    for (const auto& [nType, nUnscaled] : m_mapOriginalFormSizes)
    {
        CEgysegtulajdonsag* pTemplate = GetUnitTemplateForBuild(static_cast<EGYSEGTIPUS>(nType));
        if (!pTemplate)
            continue;
        const int nScaled = static_cast<int>(static_cast<float>(nUnscaled) * fScale);
        // The fraction is cut off and at least one soldier remains. At 0.5, a size of 25 gives 12,
        // and a size of 1 gives 0, which is raised to 1.
        pTemplate->m_nSoldiers = std::max(1, std::min(nScaled, static_cast<int>(nUnscaled)));
    }
}

// Works only while the current mission is the start mission; later calls change neither the
// templates nor the forms.
void CMissionManager::RefreshUnitLimits()
{
    if (m_nMissionIndex != m_nStartMission)
        return;
    // Has to come first, because RefreshUnitLimit reads the sizes from the templates that this
    // call sets.
    ApplyMachineLevel();
    for (CFormData* pForm : m_aForms)
        RefreshUnitLimit(pForm->GetFormMapData());
    for (CUnitPoolData& entry : m_aUnitPool)
        RefreshUnitLimit(entry.GetFormMapData());
}
