#pragma once
// The default weapons of a unit type, which a soldier carries when his form's set-up names none:
// the static weapon records named after the type's template key, "f_" and the key; a type that
// shoots has its bow ("_ij") as the primary and its dagger ("_tor") as the secondary, a gun its
// close-combat record ("_kozelharc") as the secondary. The captain variants and the mounted
// bodyguards share the records of the type they are made from.

struct SWeaponDesc;

// The primary and the optional secondary record of a unit type (shared, read only); false, with
// both null, outside 0-120 or for a type without records.
bool GetUnitTypeWeapons(int nUnitType, const SWeaponDesc*& pPrimary, const SWeaponDesc*& pSecondary);
