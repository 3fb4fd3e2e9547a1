#pragma once
// Offensive stance: a form ability the player switches on and off; more damage, no armour.

#include "system/spells/Magic.h"

class CSPELL_OffensiveStance : public CMagic
{
public:
    CSPELL_OffensiveStance();
    bool Activate(void* pOwner, void* pStoreOwner) override;
    bool Update() override;
};
