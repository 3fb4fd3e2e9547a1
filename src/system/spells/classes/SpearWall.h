#pragma once
// Spear wall: a passive form ability; harder blows against mounted enemies.

#include "system/spells/Magic.h"

class CSPELL_SpearWall : public CMagic
{
public:
    CSPELL_SpearWall();
    bool Activate(void* pOwner, void* pStoreOwner) override;
    bool Update() override;
};
