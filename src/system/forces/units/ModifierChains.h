#pragma once
// The building blocks of the damage and movement rules that depend on the ground under a
// soldier and on the weather: the damage-kind by armour table, the ground and weather modifier
// chains, the resistance cap and the rank bonus. Every chain step works on the value as a
// float, lets the spells see the result through a magic event and returns it truncated.

#include "system/battlenet/MovementVertex.h"
#include "platform/win32/Types.h"

class CForm;
class CUnit;

// Modifier kinds of the ground step.
enum EGroundModifierKind : int
{
    GROUND_SHOOTING_DISTANCE = 0,
    GROUND_SIGHT = 1,
    GROUND_ARCHERY_HIT = 2,
    GROUND_VOLLEY_DEFENCE = 3,
    GROUND_MORALE = 4,
    GROUND_FORM_VIGOUR = 5,
    GROUND_ATTACK = 7,
    GROUND_ATTACK_INTERVAL = 9,
    GROUND_SHOOTING_ARMOUR = 10,
    GROUND_RESISTANCE = 11,
    GROUND_UNIT_VIGOUR = 12
};

// Modifier kinds of the weather steps.
enum EWeatherModifierKind : int
{
    WEATHER_SHOOTING_DISTANCE = 0,
    WEATHER_ARCHERY_HIT = 1,
    WEATHER_VOLLEY_DEFENCE = 2,
    WEATHER_SPEED = 3,
    WEATHER_MISSILE_RANGE = 4,
    WEATHER_ATTACK = 5,
    WEATHER_ATTACK_INTERVAL = 6,
    WEATHER_SHOOTING_ARMOUR = 7,
    WEATHER_RESISTANCE = 8
};

// Magic events of the chains.
constexpr int MAGIC_EVENT_GROUND_MODIFIER = 26;
constexpr int MAGIC_EVENT_WEATHER_MODIFIER = 27;

// The multiplier of a hit: the largest entry of the set damage-kind bits (0 to 3) for the
// target's armour class (0 to 2); 0 when no bit is set or the class is unknown.
float GetDamageKindMultiplier(int nDamageKindBits, int nArmourClass);

int ApplyGroundModifier(int nKind, int nValue, const SHaloCell* pCell, CUnit* pUnit, CForm* pForm);
// Precipitation, then wind, then time of day, each on the previous result.
int ApplyWeatherModifiers(int nKind, int nValue, CUnit* pUnit, CForm* pForm);
int ApplyPrecipitationModifier(int nKind, int nValue, CUnit* pUnit, CForm* pForm);
int ApplyWindModifier(int nKind, int nValue, CUnit* pUnit, CForm* pForm);
int ApplyDaytimeModifier(int nKind, int nValue, CUnit* pUnit, CForm* pForm);

// The cap of every resistance, from the constant table.
int GetResistanceCap();
// The damage a hit keeps after the target's resistance: the attacker's spells (event 4, only
// against a unit), the attacker's ground and weather, the cap; never below 0.
int ApplyResistance(int nDamage, int nTargetResistance, CUnit* pAttacker, CUnit* pTargetUnit);
// A hit's damage grown by the attacker's rank, 5 percent a rank by default.
int ApplyRankBonus(int nDamage, int nRank);
