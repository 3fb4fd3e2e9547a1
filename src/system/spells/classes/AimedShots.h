#pragma once
// Aimed shots: a form ability the player switches on and off; slower, harder shots.

#include "system/spells/Magic.h"

class CSPELL_AimedShots : public CMagic
{
public:
    CSPELL_AimedShots();
    bool Activate(void* pOwner, void* pStoreOwner) override;
    bool Update() override;
};
