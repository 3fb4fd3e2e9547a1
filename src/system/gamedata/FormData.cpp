/*
 * Keeps a campaign form's abilities, free slots, rank and levels in step with each other. The rank
 * has no field of its own here: it is read from the set-up record's rank name, and a change is
 * written back there and into the unit properties. Saving and loading use one fixed field order.
 */
#include "system/gamedata/FormData.h"

#include "system/gamedata/CampaignStream.h"
#include "system/gamedata/SetupNames.h"

namespace
{
// The ranks past which a form earns a free ability slot.
const int kSlotRanks[] = {2, 5, 8};
} // namespace

bool CFormData::AddSpell(UINT nSpell, bool bTakesSlot)
{
    // A repeated id returns before the slot count is touched, so no slot is spent twice.
    if (m_aSpells.Contains(nSpell))
        return false;
    m_aSpells.Add(nSpell);
    // A slot that is not there cannot be used; the count must not wrap to 255.
    if (bTakesSlot && m_nFreeSpellSlots > 0)
        --m_nFreeSpellSlots;
    return true;
}

bool CFormData::RemoveSpell(UINT nSpell, bool bTakesSlot)
{
    if (!m_aSpells.Contains(nSpell))
        return false;
    m_aSpells.Remove(nSpell);
    // The count is a byte, so adding to 255 would wrap to 0.
    if (bTakesSlot && m_nFreeSpellSlots < 255)
        ++m_nFreeSpellSlots;
    return true;
}

int CFormData::GetRank() const
{
    return ParseRankName(m_FormMapData.m_sRankName);
}

void CFormData::SetRank(int nRank)
{
    // The old rank has to be read before the name is replaced, because the slots earned depend on
    // both.
    const int nCurrent = GetRank();
    if (nRank == nCurrent || nRank < 0 || nRank > MAX_RANK)
        return;
    // A rise from 2 to 6 passes 2 and 5 and earns two slots; a fall in rank meets neither
    // condition and takes none back.
    for (int nSlotRank : kSlotRanks)
        if (nCurrent <= nSlotRank && nRank > nSlotRank && m_nFreeSpellSlots < 255)
            ++m_nFreeSpellSlots;
    m_FormMapData.m_sRankName = gsRankNames[nRank];
    if (m_FormMapData.m_pUnitProperties)
        m_FormMapData.m_pUnitProperties->m_nRank = static_cast<UINT>(nRank);
}

bool CFormData::operator==(const CFormData& o) const
{
    return m_FormMapData == o.m_FormMapData && m_nArmourLevel == o.m_nArmourLevel &&
           m_nWeaponryLevel == o.m_nWeaponryLevel && m_nFreeSpellSlots == o.m_nFreeSpellSlots &&
           m_nExperience == o.m_nExperience && m_aSpells == o.m_aSpells &&
           m_nMaxArmourLevel == o.m_nMaxArmourLevel && m_nMaxWeaponryLevel == o.m_nMaxWeaponryLevel;
}

void CFormData::Serialize(CSLBuffer& buffer)
{
    const char* pszStep = "CFormData::Serialize";
    if (buffer.IsStoring())
        m_aSpells.Serialize(buffer);
    else
        LoadBlockArray(buffer, m_aSpells, pszStep);
    m_FormMapData.Serialize(buffer);
    // A campaign form keeps its own captain record, not the template the load resolved.
    if (!buffer.IsStoring())
        m_FormMapData.m_pHeroTemplate.MakeOwn();
    if (buffer.IsStoring())
    {
        buffer.PutByte(m_nArmourLevel);
        buffer.PutByte(m_nWeaponryLevel);
        buffer.PutByte(m_nFreeSpellSlots);
        buffer.PutInt(m_nExperience);
        buffer.PutByte(m_nMaxArmourLevel);
        buffer.PutByte(m_nMaxWeaponryLevel);
        return;
    }
    // Levels are read into locals first so that they pass through the setters below, which ignore
    // a value above 4 and leave the earlier level standing.
    BYTE anLevels[2] = {};
    BYTE anMaxima[2] = {};
    RequireRead(buffer.GetByte(anLevels[0]) && buffer.GetByte(anLevels[1]), pszStep);
    RequireRead(buffer.GetByte(m_nFreeSpellSlots) && buffer.GetInt(m_nExperience), pszStep);
    RequireRead(buffer.GetByte(anMaxima[0]) && buffer.GetByte(anMaxima[1]), pszStep);
    SetArmourLevel(anLevels[0]);
    SetWeaponryLevel(anLevels[1]);
    SetMaxArmourLevel(anMaxima[0]);
    SetMaxWeaponryLevel(anMaxima[1]);
}
