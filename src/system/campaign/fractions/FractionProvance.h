#pragma once
// CFractionProvance: the campaign fraction of index 0; its offers and bonuses come with the
// fractions' rules.

#include "system/campaign/fractions/Fraction.h"

class CFractionProvance : public CFraction
{
public:
    static constexpr UINT NAME_TEXT = 1815;
    CFractionProvance();
};
