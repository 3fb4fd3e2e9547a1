#pragma once
// CFractionLorraine: the campaign fraction of index 2; its offers and bonuses come with the
// fractions' rules.

#include "system/campaign/fractions/Fraction.h"

class CFractionLorraine : public CFraction
{
public:
    static constexpr UINT NAME_TEXT = 1817;
    CFractionLorraine();
};
