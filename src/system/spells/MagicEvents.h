#pragma once
// The magic event codes. Game code that computes a value a spell may change raises the code
// through the stores that reach the object (object, value 1, code, values 2 and 3, two
// out-pointers); every spell of those stores may change the values behind the pointers, so
// the changes add up in chain order. "int", "float" and "byte" say what out 1 (and, where
// named, out 2) points at.

enum EMagicEvent
{
    MAGIC_EVENT_DAMAGE_TAKEN = 0,               // a unit is about to take damage; out 2 int damage
    MAGIC_EVENT_MANA_COST = 1,                  // answered but raised by no code
    MAGIC_EVENT_ARMOUR = 2,                     // a unit's armour is read; int
    MAGIC_EVENT_TARGET_ARMOUR = 3,              // a melee blow: the target's armour; int
    MAGIC_EVENT_TARGET_RESISTANCE = 4,          // a blow or a missile hit: the target's resistance; int
    MAGIC_EVENT_TARGET_SHOOTING_ARMOUR = 5,     // a missile hit: the target's shooting armour; int
    MAGIC_EVENT_HIT_CHANCE = 6,                 // a shooting form's hit chance; int
    MAGIC_EVENT_SHOOTING_ARMOUR = 7,            // a unit's shooting armour is read; int
    MAGIC_EVENT_MISSILE_DEFENCE = 8,            // a target's defence against missiles; int
    MAGIC_EVENT_VOLLEY_HIT_RADIUS = 9,          // int
    MAGIC_EVENT_VOLLEY_ERROR_RANGE = 10,        // int
    MAGIC_EVENT_DISTANCE_MISSES = 11,           // shots that miss because of the distance; int
    MAGIC_EVENT_BURNING_MISSILES = 12,          // byte
    MAGIC_EVENT_CATAPULT_FIRES = 13,            // byte
    MAGIC_EVENT_MISSILE_DAMAGE = 14,            // float factor; out 2 int damage
    MAGIC_EVENT_RESISTANCE = 15,                // a unit's resistance is read; int
    MAGIC_EVENT_MELEE_DAMAGE = 16,              // float factor; out 2 int damage
    MAGIC_EVENT_ATTACK_INTERVAL = 17,           // float
    MAGIC_EVENT_RELOAD_INTERVAL = 18,           // float
    MAGIC_EVENT_MOVE_SPEED = 19,                // int
    MAGIC_EVENT_SIGHT_FACTOR = 20,              // float
    MAGIC_EVENT_FORMATION_CONVERGING = 22,      // float
    MAGIC_EVENT_MORALE_MAXIMUM = 24,            // int
    MAGIC_EVENT_TARGETS_PER_BLOW = 25,          // int
    MAGIC_EVENT_GROUND_MODIFIED = 26,           // float
    MAGIC_EVENT_WEATHER_MODIFIED = 27,          // float; out 2 int value before
    MAGIC_EVENT_UNIT_DIED = 29,                 // value 1 the killer
    MAGIC_EVENT_DODGE_CHANCE = 30,              // int
    MAGIC_EVENT_MELEE_HIT_TAKEN = 31,           // int damage; out 2 int reflected damage
    MAGIC_EVENT_MELEE_HIT_DEALT = 32,           // int
    MAGIC_EVENT_VICTORY_POINTS = 33,            // float
    MAGIC_EVENT_CAPTURE_TIME = 34,              // float
    MAGIC_EVENT_MORALE_CHANGE = 35,             // int
    MAGIC_EVENT_CASUALTY_MORALE_LOSS = 36,      // int
    MAGIC_EVENT_VIGOUR_CHANGE = 37,             // int
    MAGIC_EVENT_FIGHT_VIGOUR_LOSS = 38,         // int
    MAGIC_EVENT_MARCH_VIGOUR_LOSS = 39,         // int
    MAGIC_EVENT_HIDING_BONUS = 40,              // int percent
    MAGIC_EVENT_HIDING_BONUS_START = 41,        // unsigned duration
    MAGIC_EVENT_LOCAL_VISIBILITY = 42,          // byte
    MAGIC_EVENT_ROUNDS_PER_SHOT = 43,           // int
    MAGIC_EVENT_RUN_FLAG = 44,                  // int
    MAGIC_EVENT_HERO_DAMAGE = 45,               // int; out 2 the unit that takes the rest
    MAGIC_EVENT_VOLLEY_MULTIPLIER = 46,         // int
    MAGIC_EVENT_FORMATION_ARMOUR = 47,          // int
    MAGIC_EVENT_FORMATION_SHOOTING_ARMOUR = 48, // int
    MAGIC_EVENT_FORMATION_DAMAGE = 49,          // float fraction; out 2 int damage
    MAGIC_EVENT_SPEED_PERCENT = 50,             // int
    MAGIC_EVENT_FORMATION_SPEED = 51,           // float
    MAGIC_EVENT_FORMATION_ENEMY = 52,           // answered but raised by no code
    MAGIC_EVENT_MEETING_STRENGTH = 53,          // int
    MAGIC_EVENT_CONVERGING_TABLE = 54,          // int
    MAGIC_EVENT_FAITH = 55,                     // int
    // Raised by spells into their own store, for the spells beside them.
    MAGIC_EVENT_CLEAVE_INTERVAL = 56,
    MAGIC_EVENT_CLEAVE_DAMAGE = 57,
    MAGIC_EVENT_TACTICS_DAMAGE = 58,
    MAGIC_EVENT_TACTICS_ARMOUR = 59,
    MAGIC_EVENT_TACTICS_SHOOTING_ARMOUR = 60,
    MAGIC_EVENT_TACTICS_SPEED_PERCENT = 61,
    MAGIC_EVENT_TACTICS_MOVE_SPEED = 62,
    MAGIC_EVENT_TACTICS_MISSILE_DEFENCE = 63,
    MAGIC_EVENT_TACTICS_MANA_COST = 64,
    MAGIC_EVENT_UPGRADE_PERCENT = 65
};
