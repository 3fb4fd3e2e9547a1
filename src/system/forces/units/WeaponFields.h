#pragma once
// What the forces read from the ten values of a weapon record: the game data keeps them
// unnamed, their meaning is the fighting rules'.

#include "system/gamedata/WeaponDesc.h"

// Weapon kinds: melee, a bow, a catapult (also the second ranged kind used when no bow or
// linear weapon exists), and linear fire that only some callers may use.
enum EWeaponKind : int
{
    WEAPON_KIND_MELEE = 0,
    WEAPON_KIND_BOW = 1,
    WEAPON_KIND_CATAPULT = 2,
    WEAPON_KIND_LINEAR = 3
};

// The stored size of a weapon record in a unit's save.
constexpr unsigned int WEAPON_RECORD_SIZE = 44;
static_assert(sizeof(SWeaponDesc) == WEAPON_RECORD_SIZE, "the save stores the record as its bytes");

inline int& WeaponAttack(SWeaponDesc& w) { return w.m_nValue1; }
inline int WeaponAttack(const SWeaponDesc& w) { return w.m_nValue1; }
inline int WeaponDamageKinds(const SWeaponDesc& w) { return w.m_nValue2; }
inline int& WeaponDefence(SWeaponDesc& w) { return w.m_nValue3; }
inline int WeaponDefence(const SWeaponDesc& w) { return w.m_nValue3; }
inline int WeaponArmourClass(const SWeaponDesc& w) { return w.m_nValue4; }
inline float WeaponAttackInterval(const SWeaponDesc& w) { return w.m_fValue5; }
inline int WeaponRange(const SWeaponDesc& w) { return w.m_nRange; }
inline int& WeaponAmmunition(SWeaponDesc& w) { return w.m_nValue7; }
inline int& WeaponAccuracy(SWeaponDesc& w) { return w.m_nValue8; }
inline int WeaponAccuracy(const SWeaponDesc& w) { return w.m_nValue8; }
inline int WeaponKind(const SWeaponDesc& w) { return w.m_nValue9; }
inline int& WeaponResistance(SWeaponDesc& w) { return w.m_nValue10; }
inline int WeaponResistance(const SWeaponDesc& w) { return w.m_nValue10; }
