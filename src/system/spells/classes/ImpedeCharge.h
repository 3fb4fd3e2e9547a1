#pragma once
// Impede charge: a passive form ability that raises the formation bonuses of the form.

#include "system/spells/Magic.h"

class CSPELL_ImpedeCharge : public CMagic
{
public:
    CSPELL_ImpedeCharge();
    bool Activate(void* pOwner, void* pStoreOwner) override;
    bool Update() override;
};
