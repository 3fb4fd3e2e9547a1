#pragma once
// Overwhelming shots: a passive form ability for arrow volleys.

#include "system/spells/Magic.h"

class CSPELL_OverwhelmingShots : public CMagic
{
public:
    CSPELL_OverwhelmingShots();
    bool Activate(void* pOwner, void* pStoreOwner) override;
    bool Update() override;
};
