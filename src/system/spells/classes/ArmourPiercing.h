#pragma once
// Armour piercing: a passive form ability; the armour its targets meet it with is lower.

#include "system/spells/Magic.h"

class CSPELL_ArmourPiercing : public CMagic
{
public:
    CSPELL_ArmourPiercing();
    bool Activate(void* pOwner, void* pStoreOwner) override;
    bool Update() override;
};
