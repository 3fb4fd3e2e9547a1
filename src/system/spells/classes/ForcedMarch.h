#pragma once
// Forced march: a passive form ability; the form does not tire on the march.

#include "system/spells/Magic.h"

class CSPELL_ForcedMarch : public CMagic
{
public:
    CSPELL_ForcedMarch();
    bool Activate(void* pOwner, void* pStoreOwner) override;
    bool Update() override;
};
