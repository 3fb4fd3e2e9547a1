#pragma once
// Sharpshooter: a passive form ability; distance does not make its shots miss.

#include "system/spells/Magic.h"

class CSPELL_Sharpshooter : public CMagic
{
public:
    CSPELL_Sharpshooter();
    bool Activate(void* pOwner, void* pStoreOwner) override;
    bool Update() override;
};
