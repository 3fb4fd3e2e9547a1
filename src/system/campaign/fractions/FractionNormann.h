#pragma once
// CFractionNormann: the campaign fraction of index 1; its offers and bonuses come with the
// fractions' rules.

#include "system/campaign/fractions/Fraction.h"

class CFractionNormann : public CFraction
{
public:
    static constexpr UINT NAME_TEXT = 1816;
    CFractionNormann();
};
