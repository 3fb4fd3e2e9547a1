#pragma once
// CFractionFrench: the campaign fraction of index 3; its offers and bonuses come with the
// fractions' rules.

#include "system/campaign/fractions/Fraction.h"

class CFractionFrench : public CFraction
{
public:
    static constexpr UINT NAME_TEXT = 1818;
    CFractionFrench();
};
