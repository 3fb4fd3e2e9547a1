#pragma once
// The services built on a spell's ID, which is what commands, saves, abilities, form data and
// the screens carry: the registry of prototypes (one object of every spell class, kept so that
// a spell's properties can be read without casting one), the factory that makes a fresh spell
// from its ID, the stores a cast and a passive start of each spell go to, and its texts.

#include "platform/mfc/String.h"
#include "system/spells/Magic.h"

#include <map>
#include <memory>

// The registered prototypes by spell ID; the map owns them.
extern std::map<unsigned int, std::unique_ptr<CMagic>> gMagicPrototypes;

// Puts a fresh prototype of each of the 98 classes under its ID; prototypes of an earlier
// call are freed as they are replaced.
void RegisterSpellPrototypes();
// Deletes every prototype and empties the map.
void ReleaseSpellPrototypes();
// The registered prototype of an ID, or null.
const CMagic* FindSpellPrototype(unsigned int nSpellId);

// The store a spell goes to.
enum ESpellStore
{
    SPELL_STORE_NONE = 0,         // a cast does nothing with the spell
    SPELL_STORE_TARGET_FORM,      // the store of the command's target form
    SPELL_STORE_HERO,             // the hero's own store
    SPELL_STORE_HERO_FORM,        // the store of the hero's form
    SPELL_STORE_PLAYER,           // the player's store
    SPELL_STORE_EACH_ENEMY_PLAYER // a spell for the store of each enemy player
};
// Where a cast of the spell goes; none for an ID of no class.
ESpellStore GetSpellCastStore(unsigned int nSpellId);
// Where the spell goes when it starts passively as a hero ability; none for an ID of no class.
ESpellStore GetSpellPassiveStore(unsigned int nSpellId);

// Kind 0 the description, kind 1 the details, any other kind the name; empty for an ID
// without texts.
CString GetSpellText(unsigned int nSpellId, int nKind);
CString GetSpellName(unsigned int nSpellId);
CString GetSpellShortDescription(unsigned int nSpellId);
