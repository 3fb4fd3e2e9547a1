#pragma once
// Zeal: a passive form ability; the player's faith adds to the form's damage.

#include "system/spells/Magic.h"

class CSPELL_Zeal : public CMagic
{
public:
    CSPELL_Zeal();
    bool Activate(void* pOwner, void* pStoreOwner) override;
    bool Update() override;
};
