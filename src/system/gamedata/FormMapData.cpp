/*
 * Compares, resolves and streams one form of a battle set-up. The stream holds names and plain
 * values only, so a load reads them all and then turns the names into templates, a formation type
 * and a fresh unit-property record. A form whose names do not resolve fails the load.
 */
#include "system/gamedata/FormMapData.h"

#include "system/gamedata/SetupNames.h"

namespace
{
// One direction at a time: each field goes through the put or the get of its kind.
void Field(CSLBuffer& buffer, CString& sValue)
{
    if (buffer.IsStoring())
        buffer.PutString(sValue);
    else
        buffer.GetString(sValue);
}

void Field(CSLBuffer& buffer, int& nValue)
{
    if (buffer.IsStoring())
        buffer.PutInt(nValue);
    else
        buffer.GetInt(nValue);
}

// The member's declared type picks the overload, so changing a member from int to bool also
// changes its stored form.
void Field(CSLBuffer& buffer, bool& bValue)
{
    if (buffer.IsStoring())
        buffer.PutBool(bValue);
    else
        buffer.GetBool(bValue);
}
} // namespace

namespace
{
// Two records count as the same when type and rank agree, even if they are separate copies; a
// missing record equals only another missing one.
bool SameRecord(const CEgysegtulajdonsag* a, const CEgysegtulajdonsag* b)
{
    if (!a || !b)
        return a == b;
    return a->m_eType == b->m_eType && a->m_nRank == b->m_nRank;
}
} // namespace

bool SFormMapData::operator==(const SFormMapData& o) const
{
    // The weapon templates are compared by address, while the hero and unit records go through
    // SameRecord, since each form may hold its own copy of those.
    return m_sName == o.m_sName && m_sUnitTemplateName == o.m_sUnitTemplateName &&
           m_nUnitNumber == o.m_nUnitNumber && m_sRankName == o.m_sRankName &&
           m_sWeapon1Name == o.m_sWeapon1Name && m_sWeapon2Name == o.m_sWeapon2Name &&
           m_sFormationName == o.m_sFormationName && m_sHeroName == o.m_sHeroName &&
           m_sHeroWeaponName == o.m_sHeroWeaponName && m_bHumanHasControl == o.m_bHumanHasControl &&
           m_nPositionX == o.m_nPositionX && m_nPositionY == o.m_nPositionY &&
           m_nDirectionX == o.m_nDirectionX && m_nDirectionY == o.m_nDirectionY &&
           m_bVisible == o.m_bVisible && m_nMorale == o.m_nMorale && m_nTiredness == o.m_nTiredness &&
           m_sFormFlag == o.m_sFormFlag && SameRecord(m_pHeroTemplate, o.m_pHeroTemplate) &&
           m_pHeroWeapon == o.m_pHeroWeapon && SameRecord(m_pUnitProperties.Get(), o.m_pUnitProperties.Get()) &&
           m_pWeapon1 == o.m_pWeapon1 && m_pWeapon2 == o.m_pWeapon2 &&
           m_eFormationType == o.m_eFormationType && m_aSpells == o.m_aSpells;
}

bool SFormMapData::ResolveTemplates()
{
    if (!m_sHeroName.IsEmpty())
    {
        m_pHeroTemplate = FindHeroTemplateByName(m_sHeroName);
        m_pHeroWeapon = m_sHeroWeaponName.IsEmpty() ? nullptr : FindWeaponTemplateByName(m_sHeroWeaponName);
    }
    // Without a unit template name there is nothing to build, and the caller gets false before the
    // present unit record is replaced.
    if (m_sUnitTemplateName.IsEmpty())
        return false;
    // A second resolve replaces the record the first one made.
    m_pUnitProperties.Reset(CreateUnitPropertiesByName(m_sUnitTemplateName));
    if (!m_pUnitProperties)
        return false;
    m_eFormationType = ParseFormationType(m_sFormationName);
    // The rank is written after the record is made, because each resolve starts from a new record
    // that knows nothing of the form's rank name.
    m_pUnitProperties->m_nRank = static_cast<UINT>(ParseRankName(m_sRankName));
    if (m_eFormationType == NO_FORMATION_TYPE)
    {
        // The type goes back to 0 so that the member still holds a usable formation index after
        // the failure; the weapons are not looked up in this case.
        m_eFormationType = 0;
        return false;
    }
    m_pWeapon1 = m_sWeapon1Name.IsEmpty() ? nullptr : FindWeaponTemplateByName(m_sWeapon1Name);
    m_pWeapon2 = m_sWeapon2Name.IsEmpty() ? nullptr : FindWeaponTemplateByName(m_sWeapon2Name);
    // A form cannot hold more soldiers than its formation has slots.
    return m_nUnitNumber >= 1 && m_nUnitNumber <= FormationCapacity(m_eFormationType);
}

void SFormMapData::Serialize(CSLBuffer& buffer)
{
    GuardSerialize(__FILE__, "SFormMapData::Serialize",
                   [&]
                   {
                       // The order of these calls is the stream format: a field added or moved in
                       // between puts every later field of an older save out of step.
                       Field(buffer, m_sName);
                       Field(buffer, m_sUnitTemplateName);
                       Field(buffer, m_nUnitNumber);
                       Field(buffer, m_sRankName);
                       Field(buffer, m_sWeapon1Name);
                       Field(buffer, m_sWeapon2Name);
                       Field(buffer, m_sFormationName);
                       Field(buffer, m_sHeroName);
                       Field(buffer, m_sHeroWeaponName);
                       Field(buffer, m_bHumanHasControl);
                       Field(buffer, m_nPositionX);
                       Field(buffer, m_nPositionY);
                       Field(buffer, m_nDirectionX);
                       Field(buffer, m_nDirectionY);
                       Field(buffer, m_bVisible);
                       Field(buffer, m_nMorale);
                       Field(buffer, m_nTiredness);
                       Field(buffer, m_sFormFlag);
                       // Resolving waits until the last field is read, because it needs the names
                       // and the soldier number together.
                       if (!buffer.IsStoring() && !ResolveTemplates())
                           throw CString("SFormMapData::Serialize: the form's templates do not resolve");
                   });
}
