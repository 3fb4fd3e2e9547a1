/*
 * Keeps the table of ability prototypes and hands out copies of them. SetUpAbilityPrototypes has
 * to run first: it resets the slots, fills them from the rows and rebuilds the search list, while
 * CreateAbilityById copies whatever its slot holds. Both go through SlotOfType, the one mapping
 * from type number to slot. A copy then carries its own level, which selects the spell it grants,
 * and saves itself field by field.
 */
#include "system/spells/Ability.h"

#include "system/core/Core.h"

#include <initializer_list>

CAbility gAbilityPrototypes[ABILITY_PROTOTYPE_COUNT];
AArray<CAbility*> gAbilityPrototypeList;

CAbility& CAbility::operator=(const CAbility& other)
{
    // Leaves early so that the map is not assigned to itself.
    if (this == &other)
        return *this;
    m_bEnabled = other.m_bEnabled;
    m_bAIFlag = other.m_bAIFlag;
    m_LevelSpells = other.m_LevelSpells;
    m_nTypeId = other.m_nTypeId;
    m_nKind = other.m_nKind;
    m_nLevel = other.m_nLevel;
    m_nMaxLevel = other.m_nMaxLevel;
    return *this;
}

bool CAbility::operator==(const CAbility& other) const
{
    if (m_bEnabled != other.m_bEnabled || m_bAIFlag != other.m_bAIFlag || m_nLevel != other.m_nLevel ||
        m_nTypeId != other.m_nTypeId || m_nKind != other.m_nKind || m_nMaxLevel != other.m_nMaxLevel ||
        m_LevelSpells.GetCount() != other.m_LevelSpells.GetCount())
        return false;
    // The counts are already known to be equal, so finding each entry of this map in the other one
    // proves them the same; no search the other way is needed.
    for (const auto& [nLevel, nSpell] : m_LevelSpells)
    {
        const auto it = other.m_LevelSpells.Find(nLevel);
        if (it == other.m_LevelSpells.end() || it->second != nSpell)
            return false;
    }
    return true;
}

void CAbility::SetLevel(BYTE nLevel)
{
    // The upper bound is the class-wide MAX_LEVEL, not this ability's own m_nMaxLevel.
    if (nLevel >= 1 && nLevel <= MAX_LEVEL)
        m_nLevel = nLevel;
}

unsigned int CAbility::GetCurrentSpellId() const
{
    // Type 5 at level 3 gives spell 22. Type 4 has an entry for level 1 only, so at level 2 the
    // search fails and the result is 0.
    const auto it = m_LevelSpells.Find(m_nLevel);
    return it != m_LevelSpells.end() ? it->second : 0u;
}

void CAbility::Serialize(CSLBuffer& buffer)
{
    if (buffer.IsStoring())
    {
        buffer.PutUInt(m_nTypeId);
        buffer.PutBool(m_bEnabled);
        buffer.PutBool(m_bAIFlag);
        buffer.PutByte(m_nLevel);
        buffer.PutByte(m_nMaxLevel);
        m_LevelSpells.Serialize(buffer);
        // The kind comes last, so a save without it has the same layout up to this point.
        buffer.PutInt(m_nKind);
        return;
    }
    buffer.GetUInt(m_nTypeId);
    buffer.GetBool(m_bEnabled);
    buffer.GetBool(m_bAIFlag);
    buffer.GetByte(m_nLevel);
    buffer.GetByte(m_nMaxLevel);
    m_LevelSpells.Serialize(buffer);
    // Without a core the current version is assumed. In a save older than VERSION_KIND nothing is
    // read here and m_nKind keeps the value it had before the load.
    const int nVersion = gpCore ? gpCore->GetSaveVersion() : CCore::SAVE_VERSION;
    if (nVersion >= VERSION_KIND)
        buffer.GetInt(m_nKind);
}

// ---------------------------------------------------------------------------------------------
// Prototypes

namespace
{
// Slots of gAbilityPrototypes, in the order of the prototype list.
enum EPrototypeSlot
{
    // The ranges fill slots 0 to 43 without gap or overlap, matching ABILITY_PROTOTYPE_COUNT. A
    // slot put in between shifts all later ones and the prototype list with them.
    SLOT_TYPE0 = 0,
    SLOT_TYPE1 = 1,
    SLOT_TYPE18 = 2, // also type 2
    SLOT_TYPE3 = 3,
    SLOT_TYPE30 = 4,  // to 36 at slot 10
    SLOT_UNUSED = 11, // six prototypes no type uses
    SLOT_TYPE5 = 17,  // to 16 at slot 28
    SLOT_TYPE27 = 29, // and 28 at slot 30
    SLOT_TYPE37 = 31, // to 44 at slot 38
    SLOT_TYPE4 = 39,
    SLOT_TYPE17 = 40,
    SLOT_TYPE19 = 41, // to 21 at slot 43
};

// Inside a range the slot is the range's first slot plus the distance from its first type: type 12
// gives 17 + 12 - 5 = 24, type 33 gives 4 + 33 - 30 = 7. Types 22 to 26, 29, negative ones and
// those above 44 give -1.
int SlotOfType(int nType)
{
    if (nType == 0)
        return SLOT_TYPE0;
    if (nType == 1)
        return SLOT_TYPE1;
    if (nType == 2 || nType == 18)
        return SLOT_TYPE18;
    if (nType == 3)
        return SLOT_TYPE3;
    if (nType == 4)
        return SLOT_TYPE4;
    if (nType >= 5 && nType <= 16)
        return SLOT_TYPE5 + nType - 5;
    if (nType == 17)
        return SLOT_TYPE17;
    if (nType >= 19 && nType <= 21)
        return SLOT_TYPE19 + nType - 19;
    if (nType == 27 || nType == 28)
        return SLOT_TYPE27 + nType - 27;
    if (nType >= 30 && nType <= 36)
        return SLOT_TYPE30 + nType - 30;
    if (nType >= 37 && nType <= 44)
        return SLOT_TYPE37 + nType - 37;
    return -1;
}

// One row of the roster's ability set-up: spells for levels 1 to 4 (0: none).
struct SAbilityRow
{
    int nType;
    bool bEnabled;
    int nKind;
    unsigned int anSpells[4];
};

// Types 1 and 3 keep type id 0, as the set-up leaves them; type 2 is type 18's prototype.
const SAbilityRow kAbilityRows[] = {
    {4, true, 1, {262, 0, 0, 0}},         {5, true, 1, {20, 21, 22, 23}},
    {6, true, 1, {24, 25, 26, 27}},       {7, true, 1, {28, 29, 30, 31}},
    {8, true, 1, {32, 33, 34, 35}},       {9, true, 2, {60, 61, 62, 63}},
    {10, false, 2, {0, 0, 0, 0}},         {11, true, 1, {64, 65, 66, 67}},
    {12, true, 1, {68, 69, 70, 71}},      {13, true, 1, {72, 73, 74, 75}},
    {14, true, 1, {76, 77, 78, 79}},      {15, true, 1, {80, 81, 82, 83}},
    {16, false, 3, {0, 0, 0, 0}},         {17, false, 1, {263, 264, 265, 266}},
    {18, true, 1, {267, 268, 269, 270}},  {19, false, 1, {271, 272, 273, 274}},
    {20, false, 1, {275, 276, 277, 278}}, {21, true, 1, {279, 280, 281, 282}},
    {27, true, 3, {300, 0, 0, 0}},        {28, true, 3, {301, 0, 0, 0}},
    {30, false, 3, {0, 0, 0, 0}},         {31, false, 3, {0, 0, 0, 0}},
    {32, false, 3, {0, 0, 0, 0}},         {33, false, 3, {0, 0, 0, 0}},
    {34, false, 3, {0, 0, 0, 0}},         {35, false, 3, {0, 0, 0, 0}},
    {36, false, 3, {0, 0, 0, 0}},         {37, true, 3, {302, 0, 0, 0}},
    {38, true, 3, {303, 0, 0, 0}},        {39, true, 3, {304, 0, 0, 0}},
    {40, true, 3, {305, 0, 0, 0}},        {41, true, 3, {306, 0, 0, 0}},
    {42, true, 3, {307, 0, 0, 0}},        {43, true, 3, {308, 0, 0, 0}},
    {44, false, 3, {0, 0, 0, 0}},
};
} // namespace

void SetUpAbilityPrototypes()
{
    // Back to the defaults first, so no spell of an earlier set-up survives. Slots without a row,
    // those of types 0, 1 and 3 and the unused six, stay at these defaults: disabled, kind 3, type
    // id 0.
    for (CAbility& prototype : gAbilityPrototypes)
        prototype = CAbility();
    for (const SAbilityRow& row : kAbilityRows)
    {
        // The result is used as an index untested, so a row may only name a type that SlotOfType
        // knows.
        CAbility& prototype = gAbilityPrototypes[SlotOfType(row.nType)];
        // Row 18 fills the slot shared with type 2, so an ability created as type 2 reports type
        // id 18.
        prototype.m_nTypeId = static_cast<unsigned int>(row.nType);
        prototype.m_bEnabled = row.bEnabled;
        prototype.m_nKind = row.nKind;
        // Column i belongs to level i + 1. A 0 makes no map entry, which GetCurrentSpellId turns
        // back into 0.
        for (int i = 0; i < 4; ++i)
            if (row.anSpells[i] != 0)
                prototype.m_LevelSpells[static_cast<BYTE>(i + 1)] = row.anSpells[i];
    }
    gAbilityPrototypeList.RemoveAll();
    for (int nSlot = 0; nSlot < ABILITY_PROTOTYPE_COUNT; ++nSlot)
    {
        gAbilityPrototypeList.Add(&gAbilityPrototypes[nSlot]);
        // The repeat follows slot 40 and lands at list index 41, so from slot 41 on the list index
        // is one more than the slot. The list ends up with 45 entries.
        if (nSlot == SLOT_TYPE17)
            gAbilityPrototypeList.Add(&gAbilityPrototypes[SLOT_TYPE18]);
    }
}

void CreateAbilityById(CAbility& target, int nTypeId)
{
    const int nSlot = SlotOfType(nTypeId);
    // The whole target is overwritten, its level included. Type 25, for example, has no slot and
    // gets slot 17, so its type id afterwards is 5 and not 25.
    target = gAbilityPrototypes[nSlot >= 0 ? nSlot : SLOT_TYPE5];
}
