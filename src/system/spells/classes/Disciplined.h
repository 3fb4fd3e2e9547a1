#pragma once
// Disciplined: a passive form ability; the form tires less in a fight.

#include "system/spells/Magic.h"

class CSPELL_Disciplined : public CMagic
{
public:
    CSPELL_Disciplined();
    bool Activate(void* pOwner, void* pStoreOwner) override;
    bool Update() override;
};
