#pragma once
// Flaming arrows: a form ability the player switches on and off; the form's missiles burn.

#include "system/spells/Magic.h"

class CSPELL_FlamingArrows : public CMagic
{
public:
    CSPELL_FlamingArrows();
    bool Activate(void* pOwner, void* pStoreOwner) override;
    bool Update() override;
};
