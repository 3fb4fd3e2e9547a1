#pragma once
// The gains and prices the campaign lets the four fractions change, by the kind it asks with.

enum EValueModifier : int
{
    VALUE_FORM_EXPERIENCE = 0,
    VALUE_HERO_EXPERIENCE = 1,
    VALUE_FORM_PRICE = 2,
    VALUE_HERO_PRICE = 3,
    VALUE_MISSION_GOLD = 4,
    VALUE_WEAPONRY_PRICE = 5,
    VALUE_ARMOUR_PRICE = 6,
    VALUE_UNUSED = 7,
    VALUE_LOSS_REFUND = 8,
    VALUE_HEALED_DEAD = 9,
    VALUE_MAIN_HERO_ABILITY = 10,
    VALUE_EXTRA_FORM_SPELL = 11
};
