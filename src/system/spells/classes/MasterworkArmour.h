#pragma once
// Masterwork armour: a passive form upgrade of armour and resistance.

#include "system/spells/Magic.h"

class CSPELL_MasterworkArmour : public CMagic
{
public:
    CSPELL_MasterworkArmour();
    bool Activate(void* pOwner, void* pStoreOwner) override;
    bool Update() override;
};
