#pragma once
// SFormMapData: one form of a battle set-up, and the core of the campaign's form records and of
// the deployment message. It names its templates as the set-up file gives them and holds the
// templates resolved from those names; only the names are stored, and they are resolved again
// after every load.

#include "platform/mfc/String.h"
#include "system/foundation/stream/AArray.h"
#include "system/foundation/stream/SaveLoadBuffer.h"
#include "system/gamedata/GameDataLinks.h"
#include "system/gamedata/HeroRecordLink.h"
#include "system/gamedata/OwnedRecord.h"

struct SFormMapData
{
    SFormMapData() = default;
    SFormMapData(const SFormMapData&) = default;
    SFormMapData& operator=(const SFormMapData&) = default;
    // Never deletes the unit-property record: the set-up holder owns those of its entries.
    ~SFormMapData() = default;

    // References compare by identity, texts exactly, spell lists element by element.
    bool operator==(const SFormMapData& o) const;

    // Resolves the names into templates; false for an empty or unknown unit template name, an
    // unknown formation name, or a soldier number outside 1 to the formation's capacity.
    bool ResolveTemplates();

    // The eighteen named fields; loading resolves the templates again and throws the failure
    // text when they do not resolve, so no loaded record is left without unit properties.
    void Serialize(CSLBuffer& buffer);

    CString m_sName;
    CString m_sUnitTemplateName;
    int m_nUnitNumber = 0; // the hero included
    CString m_sRankName;
    CString m_sWeapon1Name;
    CString m_sWeapon2Name;
    CString m_sFormationName;
    CString m_sHeroName; // empty: no hero
    CString m_sHeroWeaponName;
    bool m_bHumanHasControl = false;
    int m_nPositionX = 0;
    int m_nPositionY = 0;
    int m_nDirectionX = 0;
    int m_nDirectionY = 1; // the facing (0, 0) asks for placement in the deployment zone
    bool IsPlacementAsked() const { return m_nDirectionX == 0 && m_nDirectionY == 0; }
    // A placed form faces along the y axis, as a new entry does.
    void SetPlacementGiven()
    {
        if (IsPlacementAsked())
            m_nDirectionY = 1;
    }
    bool m_bVisible = true;
    int m_nMorale = 0;    // percent; -1 or 0 keeps the form's default
    int m_nTiredness = 0; // percent; -1 or 0 keeps the form's default
    CString m_sFormFlag;

    CHeroRecordLink m_pHeroTemplate;                     // shared template, or a campaign form's own copy
    SWeaponDesc* m_pHeroWeapon = nullptr;                // not owned
    COwnedRecord<CEgysegtulajdonsag> m_pUnitProperties;  // made by resolving; the entry's own, copied with it
    SWeaponDesc* m_pWeapon1 = nullptr;                   // not owned
    SWeaponDesc* m_pWeapon2 = nullptr;                   // not owned
    FORMTYPE m_eFormationType = 0;
    AArray<unsigned long> m_aSpells; // given to the form when a battle starts; never stored
};
