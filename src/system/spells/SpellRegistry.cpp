/*
 * Ties each spell ID to its class, its stores and its texts through one constant table,
 * kSpellRows. Registration walks the table and fills gMagicPrototypes with one object per row;
 * prototype lookups then read that map, so they find nothing before registration or after release.
 * The factory, the store queries and the text queries go to the table itself and work without any
 * registration. Adding a spell therefore means adding a row, and its ID must match the one the
 * class's constructor sets.
 */
#include "system/spells/SpellRegistry.h"

#include "system/foundation/StringTable.h"
#include "system/spells/classes/AimedShots.h"
#include "system/spells/classes/Archers.h"
#include "system/spells/classes/Armour.h"
#include "system/spells/classes/ArmourPiercing.h"
#include "system/spells/classes/Cleave.h"
#include "system/spells/classes/DefensiveStrategy.h"
#include "system/spells/classes/Disciplined.h"
#include "system/spells/classes/Dodge.h"
#include "system/spells/classes/EreklyeTap.h"
#include "system/spells/classes/FamousLeader.h"
#include "system/spells/classes/FlamingArrows.h"
#include "system/spells/classes/ForcedMarch.h"
#include "system/spells/classes/HeavyCavalry.h"
#include "system/spells/classes/HeavyInfantry.h"
#include "system/spells/classes/HeroicDefense.h"
#include "system/spells/classes/Hiding.h"
#include "system/spells/classes/ImpedeCharge.h"
#include "system/spells/classes/Infantry.h"
#include "system/spells/classes/Leech.h"
#include "system/spells/classes/MasterfulTactics.h"
#include "system/spells/classes/MasterworkArmour.h"
#include "system/spells/classes/MasterworkWeaponry.h"
#include "system/spells/classes/OffensiveStance.h"
#include "system/spells/classes/OffensiveStrategy.h"
#include "system/spells/classes/OverwhelmingShots.h"
#include "system/spells/classes/Rage.h"
#include "system/spells/classes/Rally.h"
#include "system/spells/classes/Relics.h"
#include "system/spells/classes/Sharpshooter.h"
#include "system/spells/classes/SpearWall.h"
#include "system/spells/classes/Sprint.h"
#include "system/spells/classes/SwiftAttack.h"
#include "system/spells/classes/Warcry.h"
#include "system/spells/classes/WeaponMaster.h"
#include "system/spells/classes/Weaponry.h"
#include "system/spells/classes/Zeal.h"

// The unique_ptr deletes through a CMagic pointer, so CMagic must keep a virtual destructor for
// the spell classes to be destroyed properly.
std::map<unsigned int, std::unique_ptr<CMagic>> gMagicPrototypes;

namespace
{
// Gives every spell class a factory of the same function type, so that constructors, which have no
// address, can be reached from a table. SPELL needs a default constructor and must derive from
// CMagic.
template <typename SPELL> CMagic* Make()
{
    // The caller owns the new object: registration hands it to a unique_ptr, while CreateSpellById
    // passes it on as a raw pointer.
    return new SPELL();
}

// One spell class: its ID, its factory, where a cast and a passive start put it, and the
// string-table numbers of its name, description and details (0: none).
struct SSpellRow
{
    // Must be unique in the table. With a duplicate, FindRow would stop at the first row while
    // registration would keep the object of the last, so the two lookups would disagree.
    unsigned int nId;
    // Builds a new object on each call; nothing is shared between two spells of the same ID.
    CMagic* (*pfnCreate)();
    // May differ from the passive store: spell 24 goes to the target form's store when cast, but
    // to the store of the hero's form when started passively.
    ESpellStore eCastStore;
    ESpellStore ePassiveStore;
    // Also decides whether the spell has texts at all: with 0 here GetSpellText returns an empty
    // string for every kind, whatever the next two fields hold.
    unsigned int nNameText;
    unsigned int nDescriptionText;
    // May be 0 on its own: spell 211 has a name (826) and a description (824) but no details.
    unsigned int nDetailsText;
};

// In the order the prototypes are registered.
const SSpellRow kSpellRows[] = {
    {10, Make<CSPELL_FlamingArrows>, SPELL_STORE_TARGET_FORM, SPELL_STORE_HERO, 376, 378, 1234},
    {20, Make<CSPELL_Cleave>, SPELL_STORE_HERO, SPELL_STORE_HERO, 0, 0, 0},
    {21, Make<CSPELL_Cleave2>, SPELL_STORE_HERO, SPELL_STORE_HERO, 0, 0, 0},
    {22, Make<CSPELL_Cleave3>, SPELL_STORE_HERO, SPELL_STORE_HERO, 0, 0, 0},
    {23, Make<CSPELL_Cleave4>, SPELL_STORE_HERO, SPELL_STORE_HERO, 0, 0, 0},
    {24, Make<CSPELL_Rage>, SPELL_STORE_TARGET_FORM, SPELL_STORE_HERO_FORM, 0, 0, 0},
    {25, Make<CSPELL_Rage2>, SPELL_STORE_TARGET_FORM, SPELL_STORE_HERO_FORM, 0, 0, 0},
    {26, Make<CSPELL_Rage3>, SPELL_STORE_TARGET_FORM, SPELL_STORE_HERO_FORM, 0, 0, 0},
    {27, Make<CSPELL_Rage4>, SPELL_STORE_TARGET_FORM, SPELL_STORE_HERO_FORM, 0, 0, 0},
    {28, Make<CSPELL_MasterfulTactics>, SPELL_STORE_PLAYER, SPELL_STORE_HERO, 0, 0, 0},
    {29, Make<CSPELL_MasterfulTactics2>, SPELL_STORE_PLAYER, SPELL_STORE_HERO, 0, 0, 0},
    {30, Make<CSPELL_MasterfulTactics3>, SPELL_STORE_PLAYER, SPELL_STORE_HERO, 0, 0, 0},
    {31, Make<CSPELL_MasterfulTactics4>, SPELL_STORE_PLAYER, SPELL_STORE_HERO, 0, 0, 0},
    {32, Make<CSPELL_FamousLeader>, SPELL_STORE_PLAYER, SPELL_STORE_PLAYER, 0, 0, 0},
    {33, Make<CSPELL_FamousLeader2>, SPELL_STORE_PLAYER, SPELL_STORE_PLAYER, 0, 0, 0},
    {34, Make<CSPELL_FamousLeader3>, SPELL_STORE_PLAYER, SPELL_STORE_PLAYER, 0, 0, 0},
    {35, Make<CSPELL_FamousLeader4>, SPELL_STORE_PLAYER, SPELL_STORE_PLAYER, 0, 0, 0},
    {60, Make<CSPELL_SwiftAttack>, SPELL_STORE_HERO, SPELL_STORE_HERO, 0, 0, 0},
    {61, Make<CSPELL_SwiftAttack2>, SPELL_STORE_HERO, SPELL_STORE_HERO, 0, 0, 0},
    {62, Make<CSPELL_SwiftAttack3>, SPELL_STORE_HERO, SPELL_STORE_HERO, 0, 0, 0},
    {63, Make<CSPELL_SwiftAttack4>, SPELL_STORE_HERO, SPELL_STORE_HERO, 0, 0, 0},
    {64, Make<CSPELL_Sprint>, SPELL_STORE_TARGET_FORM, SPELL_STORE_HERO, 0, 0, 0},
    {65, Make<CSPELL_Sprint2>, SPELL_STORE_TARGET_FORM, SPELL_STORE_HERO, 0, 0, 0},
    {66, Make<CSPELL_Sprint3>, SPELL_STORE_TARGET_FORM, SPELL_STORE_HERO, 0, 0, 0},
    {67, Make<CSPELL_Sprint4>, SPELL_STORE_TARGET_FORM, SPELL_STORE_HERO, 0, 0, 0},
    {68, Make<CSPELL_Rally>, SPELL_STORE_PLAYER, SPELL_STORE_HERO, 0, 0, 0},
    {69, Make<CSPELL_Rally2>, SPELL_STORE_PLAYER, SPELL_STORE_HERO, 0, 0, 0},
    {70, Make<CSPELL_Rally3>, SPELL_STORE_PLAYER, SPELL_STORE_HERO, 0, 0, 0},
    {71, Make<CSPELL_Rally4>, SPELL_STORE_PLAYER, SPELL_STORE_HERO, 0, 0, 0},
    {72, Make<CSPELL_Warcry>, SPELL_STORE_EACH_ENEMY_PLAYER, SPELL_STORE_HERO, 0, 0, 0},
    {73, Make<CSPELL_Warcry2>, SPELL_STORE_EACH_ENEMY_PLAYER, SPELL_STORE_HERO, 0, 0, 0},
    {74, Make<CSPELL_Warcry3>, SPELL_STORE_EACH_ENEMY_PLAYER, SPELL_STORE_HERO, 0, 0, 0},
    {75, Make<CSPELL_Warcry4>, SPELL_STORE_EACH_ENEMY_PLAYER, SPELL_STORE_HERO, 0, 0, 0},
    {76, Make<CSPELL_DefensiveStrategy>, SPELL_STORE_PLAYER, SPELL_STORE_PLAYER, 0, 0, 0},
    {77, Make<CSPELL_DefensiveStrategy2>, SPELL_STORE_PLAYER, SPELL_STORE_PLAYER, 0, 0, 0},
    {78, Make<CSPELL_DefensiveStrategy3>, SPELL_STORE_PLAYER, SPELL_STORE_PLAYER, 0, 0, 0},
    {79, Make<CSPELL_DefensiveStrategy4>, SPELL_STORE_PLAYER, SPELL_STORE_PLAYER, 0, 0, 0},
    {80, Make<CSPELL_OffensiveStrategy>, SPELL_STORE_PLAYER, SPELL_STORE_PLAYER, 0, 0, 0},
    {81, Make<CSPELL_OffensiveStrategy2>, SPELL_STORE_PLAYER, SPELL_STORE_PLAYER, 0, 0, 0},
    {82, Make<CSPELL_OffensiveStrategy3>, SPELL_STORE_PLAYER, SPELL_STORE_PLAYER, 0, 0, 0},
    {83, Make<CSPELL_OffensiveStrategy4>, SPELL_STORE_PLAYER, SPELL_STORE_PLAYER, 0, 0, 0},
    {84, Make<CSPELL_WeaponMaster>, SPELL_STORE_PLAYER, SPELL_STORE_PLAYER, 0, 0, 0},
    {85, Make<CSPELL_WeaponMaster2>, SPELL_STORE_PLAYER, SPELL_STORE_PLAYER, 0, 0, 0},
    {86, Make<CSPELL_WeaponMaster3>, SPELL_STORE_PLAYER, SPELL_STORE_PLAYER, 0, 0, 0},
    {87, Make<CSPELL_WeaponMaster4>, SPELL_STORE_PLAYER, SPELL_STORE_PLAYER, 0, 0, 0},
    {144, Make<CSPELL_ArmourPiercing>, SPELL_STORE_TARGET_FORM, SPELL_STORE_HERO, 774, 734, 773},
    {145, Make<CSPELL_OffensiveStance>, SPELL_STORE_TARGET_FORM, SPELL_STORE_HERO, 808, 785, 789},
    {214, Make<CSPELL_HeroicDefense>, SPELL_STORE_TARGET_FORM, SPELL_STORE_HERO, 720, 717, 718},
    {215, Make<CSPELL_Disciplined>, SPELL_STORE_TARGET_FORM, SPELL_STORE_HERO, 737, 735, 736},
    {216, Make<CSPELL_AimedShots>, SPELL_STORE_TARGET_FORM, SPELL_STORE_HERO, 817, 815, 816},
    {213, Make<CSPELL_Sharpshooter>, SPELL_STORE_TARGET_FORM, SPELL_STORE_HERO, 820, 818, 819},
    {211, Make<CSPELL_ImpedeCharge>, SPELL_STORE_TARGET_FORM, SPELL_STORE_HERO, 826, 824, 0},
    {260, Make<CSPELL_SpearWall>, SPELL_STORE_TARGET_FORM, SPELL_STORE_HERO, 2800, 2799, 0},
    {218, Make<CSPELL_MasterworkWeaponry>, SPELL_STORE_TARGET_FORM, SPELL_STORE_HERO, 2803, 2805, 0},
    {217, Make<CSPELL_MasterworkArmour>, SPELL_STORE_TARGET_FORM, SPELL_STORE_HERO, 2804, 2806, 0},
    {219, Make<CSPELL_ForcedMarch>, SPELL_STORE_TARGET_FORM, SPELL_STORE_HERO, 2874, 2875, 0},
    {220, Make<CSPELL_Dodge>, SPELL_STORE_TARGET_FORM, SPELL_STORE_HERO, 2879, 2880, 0},
    {221, Make<CSPELL_Leech>, SPELL_STORE_TARGET_FORM, SPELL_STORE_HERO, 2881, 2882, 0},
    {222, Make<CSPELL_Zeal>, SPELL_STORE_TARGET_FORM, SPELL_STORE_HERO, 2883, 2884, 0},
    {261, Make<CSPELL_Hiding>, SPELL_STORE_TARGET_FORM, SPELL_STORE_HERO, 3063, 3064, 0},
    {262, Make<CSPELL_OverwhelmingShots>, SPELL_STORE_TARGET_FORM, SPELL_STORE_HERO, 3154, 3155, 0},
    {263, Make<CSPELL_Archers>, SPELL_STORE_PLAYER, SPELL_STORE_PLAYER, 0, 0, 0},
    {264, Make<CSPELL_Archers2>, SPELL_STORE_PLAYER, SPELL_STORE_PLAYER, 0, 0, 0},
    {265, Make<CSPELL_Archers3>, SPELL_STORE_PLAYER, SPELL_STORE_PLAYER, 0, 0, 0},
    {266, Make<CSPELL_Archers4>, SPELL_STORE_PLAYER, SPELL_STORE_PLAYER, 0, 0, 0},
    {267, Make<CSPELL_HeavyCavalry>, SPELL_STORE_PLAYER, SPELL_STORE_HERO, 0, 0, 0},
    {268, Make<CSPELL_HeavyCavalry2>, SPELL_STORE_PLAYER, SPELL_STORE_HERO, 0, 0, 0},
    {269, Make<CSPELL_HeavyCavalry3>, SPELL_STORE_PLAYER, SPELL_STORE_HERO, 0, 0, 0},
    {270, Make<CSPELL_HeavyCavalry4>, SPELL_STORE_PLAYER, SPELL_STORE_HERO, 0, 0, 0},
    {271, Make<CSPELL_EreklyeTap>, SPELL_STORE_HERO, SPELL_STORE_HERO, 0, 0, 0},
    {272, Make<CSPELL_EreklyeTap2>, SPELL_STORE_HERO, SPELL_STORE_HERO, 0, 0, 0},
    {273, Make<CSPELL_EreklyeTap3>, SPELL_STORE_HERO, SPELL_STORE_HERO, 0, 0, 0},
    {274, Make<CSPELL_EreklyeTap4>, SPELL_STORE_HERO, SPELL_STORE_HERO, 0, 0, 0},
    {275, Make<CSPELL_HeavyInfantry>, SPELL_STORE_PLAYER, SPELL_STORE_PLAYER, 0, 0, 0},
    {276, Make<CSPELL_HeavyInfantry2>, SPELL_STORE_PLAYER, SPELL_STORE_PLAYER, 0, 0, 0},
    {277, Make<CSPELL_HeavyInfantry3>, SPELL_STORE_PLAYER, SPELL_STORE_PLAYER, 0, 0, 0},
    {278, Make<CSPELL_HeavyInfantry4>, SPELL_STORE_PLAYER, SPELL_STORE_PLAYER, 0, 0, 0},
    {279, Make<CSPELL_Infantry>, SPELL_STORE_PLAYER, SPELL_STORE_HERO, 0, 0, 0},
    {280, Make<CSPELL_Infantry2>, SPELL_STORE_PLAYER, SPELL_STORE_HERO, 0, 0, 0},
    {281, Make<CSPELL_Infantry3>, SPELL_STORE_PLAYER, SPELL_STORE_HERO, 0, 0, 0},
    {282, Make<CSPELL_Infantry4>, SPELL_STORE_PLAYER, SPELL_STORE_HERO, 0, 0, 0},
    {300, Make<CSPELL_S_Ostmunds_Horn>, SPELL_STORE_TARGET_FORM, SPELL_STORE_HERO, 0, 0, 0},
    {301, Make<CSPELL_Tears_of_the_Blessed_Quenlis>, SPELL_STORE_NONE, SPELL_STORE_HERO, 0, 0, 0},
    {302, Make<CSPELL_The_Pieces_of_the_Cross>, SPELL_STORE_TARGET_FORM, SPELL_STORE_HERO, 0, 0, 0},
    {303, Make<CSPELL_S_Pellins_Ring>, SPELL_STORE_TARGET_FORM, SPELL_STORE_HERO, 0, 0, 0},
    {304, Make<CSPELL_S_Corvanes_Locket>, SPELL_STORE_TARGET_FORM, SPELL_STORE_HERO, 0, 0, 0},
    {305, Make<CSPELL_S_Pellins_Skull>, SPELL_STORE_TARGET_FORM, SPELL_STORE_HERO, 0, 0, 0},
    {306, Make<CSPELL_S_Dunmires_Hand>, SPELL_STORE_TARGET_FORM, SPELL_STORE_HERO, 0, 0, 0},
    {307, Make<CSPELL_S_Meridocs_Bones>, SPELL_STORE_TARGET_FORM, SPELL_STORE_HERO, 0, 0, 0},
    {308, Make<CSPELL_S_Talveks_Blood>, SPELL_STORE_TARGET_FORM, SPELL_STORE_HERO, 0, 0, 0},
    {290, Make<CSPELL_Armour>, SPELL_STORE_NONE, SPELL_STORE_HERO, 0, 0, 0},
    {291, Make<CSPELL_Armour_2>, SPELL_STORE_NONE, SPELL_STORE_HERO, 0, 0, 0},
    {292, Make<CSPELL_Armour_3>, SPELL_STORE_NONE, SPELL_STORE_HERO, 0, 0, 0},
    {293, Make<CSPELL_Armour_4>, SPELL_STORE_NONE, SPELL_STORE_HERO, 0, 0, 0},
    {295, Make<CSPELL_Weaponry>, SPELL_STORE_NONE, SPELL_STORE_HERO, 0, 0, 0},
    {296, Make<CSPELL_Weaponry_2>, SPELL_STORE_NONE, SPELL_STORE_HERO, 0, 0, 0},
    {297, Make<CSPELL_Weaponry_3>, SPELL_STORE_NONE, SPELL_STORE_HERO, 0, 0, 0},
    {298, Make<CSPELL_Weaponry_4>, SPELL_STORE_NONE, SPELL_STORE_HERO, 0, 0, 0},
};

// Linear search, as the rows are not sorted by ID (216 is followed by 213 and 211). The row
// returned is part of a constant table, so the pointer stays valid for the whole run and must not
// be freed.
const SSpellRow* FindRow(unsigned int nSpellId)
{
    for (const SSpellRow& row : kSpellRows)
        if (row.nId == nSpellId)
            return &row;
    // Reached for an ID of no row, such as 294, which lies in the gap between 293 and 295. Each
    // caller has to test for it.
    return nullptr;
}
} // namespace

// Constructors may read the constant table, as the Cleave ones do for cost, cooldown and duration.
// Prototypes built before that table exists keep 0 in such properties until this is called again.
void RegisterSpellPrototypes()
{
    // The index operator makes an empty entry for a new ID, and reset fills it. On a repeated call
    // the new object is built first and the old one then deleted, so pointers got earlier from
    // FindSpellPrototype dangle.
    for (const SSpellRow& row : kSpellRows)
        gMagicPrototypes[row.nId].reset(row.pfnCreate());
}

// Pointers obtained from FindSpellPrototype must not be used after this. Spells made by
// CreateSpellById are not in the map and stay alive.
void ReleaseSpellPrototypes()
{
    gMagicPrototypes.clear();
}

// The map keeps ownership, so the caller must not delete the result; it is const because all
// readers share the one object.
const CMagic* FindSpellPrototype(unsigned int nSpellId)
{
    // Uses find, since the index operator would insert a null entry for each unknown ID asked for.
    const auto it = gMagicPrototypes.find(nSpellId);
    return it != gMagicPrototypes.end() ? it->second.get() : nullptr;
}

// Goes through the row's factory instead of copying the prototype, so the spell starts with the
// state its constructor gives it and reads the constants as they are now. The caller owns the
// result.
CMagic* CreateSpellById(unsigned int nSpellId)
{
    const SSpellRow* pRow = FindRow(nSpellId);
    // An unknown ID, for instance from a damaged save, gives null and no object.
    return pRow ? pRow->pfnCreate() : nullptr;
}

// SPELL_STORE_NONE has two sources here: an ID of no row, and rows that name it themselves, such
// as 290 to 293. A caller that must tell them apart needs another query, such as
// FindSpellPrototype.
ESpellStore GetSpellCastStore(unsigned int nSpellId)
{
    const SSpellRow* pRow = FindRow(nSpellId);
    return pRow ? pRow->eCastStore : SPELL_STORE_NONE;
}

// No row names SPELL_STORE_NONE as its passive store, so here that result means the ID is unknown.
ESpellStore GetSpellPassiveStore(unsigned int nSpellId)
{
    const SSpellRow* pRow = FindRow(nSpellId);
    return pRow ? pRow->ePassiveStore : SPELL_STORE_NONE;
}

// Picks a string number from the row and loads the string at each call. For spell 144, kind 0
// loads 734, kind 1 loads 773 and kind 2 loads 774.
CString GetSpellText(unsigned int nSpellId, int nKind)
{
    const SSpellRow* pRow = FindRow(nSpellId);
    // The null test must come first, as the second operand reads through pRow.
    if (!pRow || pRow->nNameText == 0)
        return CString();
    // The name is the starting choice, so any kind other than 0 and 1, negative ones included,
    // keeps it.
    unsigned int nText = pRow->nNameText;
    if (nKind == 0)
        nText = pRow->nDescriptionText;
    else if (nKind == 1)
        nText = pRow->nDetailsText;
    // Zero means there is no such text and must not reach LoadDllString: spell 211 with kind 1
    // ends here with an empty string instead of falling back to its name.
    return nText != 0 ? LoadDllString(nText) : CString();
}

CString GetSpellName(unsigned int nSpellId)
{
    // Any number other than 0 and 1 would select the name.
    return GetSpellText(nSpellId, 2);
}

CString GetSpellShortDescription(unsigned int nSpellId)
{
    return GetSpellText(nSpellId, 0);
}
