#pragma once
// CFormData: one of the player's forms as the campaign keeps it between battles: its set-up
// record, its weaponry and armour levels with their maxima, the form abilities chosen for it,
// its free ability slots and its experience. Each rise of the rank past 2, 5 and 8 earns one
// free ability slot.

#include "platform/win32/Types.h"
#include "system/foundation/stream/AArray.h"
#include "system/foundation/stream/SaveLoadBuffer.h"
#include "system/gamedata/FormMapData.h"

class CFormData : public ISerializable
{
public:
    static constexpr BYTE MAX_LEVEL = 4;
    static constexpr int MAX_RANK = 10;

    CFormData() = default;

    SFormMapData& GetFormMapData() { return m_FormMapData; }
    const SFormMapData& GetFormMapData() const { return m_FormMapData; }

    // Levels 0 to 4; a value above 4 is ignored. The current levels are not compared with the
    // maxima here: the callers do that.
    BYTE GetWeaponryLevel() const { return m_nWeaponryLevel; }
    BYTE GetArmourLevel() const { return m_nArmourLevel; }
    BYTE GetMaxWeaponryLevel() const { return m_nMaxWeaponryLevel; }
    BYTE GetMaxArmourLevel() const { return m_nMaxArmourLevel; }
    void SetWeaponryLevel(BYTE nLevel) { SetLevel(m_nWeaponryLevel, nLevel); }
    void SetArmourLevel(BYTE nLevel) { SetLevel(m_nArmourLevel, nLevel); }
    void SetMaxWeaponryLevel(BYTE nLevel) { SetLevel(m_nMaxWeaponryLevel, nLevel); }
    void SetMaxArmourLevel(BYTE nLevel) { SetLevel(m_nMaxArmourLevel, nLevel); }

    // Form abilities, each id at most once.
    AArray<UINT> GetSpellList() const { return m_aSpells; }
    // False when the id is already there. With bTakesSlot a free ability slot is used.
    bool AddSpell(UINT nSpell, bool bTakesSlot);
    // False when the id is not there. With bTakesSlot the ability slot is freed again.
    bool RemoveSpell(UINT nSpell, bool bTakesSlot);
    BYTE GetFreeSpellSlots() const { return m_nFreeSpellSlots; }

    int GetExperience() const { return m_nExperience; }
    void SetExperience(int nExperience) { m_nExperience = nExperience; }

    // The rank of the set-up record's rank name; 0 for a name outside the rank table.
    int GetRank() const;
    // Sets the rank name and the unit properties' rank; a rise past 2, 5 or 8 earns a free
    // ability slot each. A rank outside 0 to 10 is ignored.
    void SetRank(int nRank);

    bool operator==(const CFormData& o) const;

    // Spells, set-up record, armour, weaponry, free slots, experience, maximum armour, maximum
    // weaponry; no marker, no version.
    void Serialize(CSLBuffer& buffer) override;

private:
    static void SetLevel(BYTE& nTarget, BYTE nLevel)
    {
        if (nLevel <= MAX_LEVEL)
            nTarget = nLevel;
    }

    SFormMapData m_FormMapData;
    BYTE m_nWeaponryLevel = 0;
    BYTE m_nArmourLevel = 0;
    BYTE m_nMaxWeaponryLevel = 0;
    BYTE m_nMaxArmourLevel = 0;
    AArray<UINT> m_aSpells;
    BYTE m_nFreeSpellSlots = 0;
    int m_nExperience = 0;
};
