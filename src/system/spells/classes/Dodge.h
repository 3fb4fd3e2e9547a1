#pragma once
// Dodge: a form ability the player switches on and off; better cover from missiles.

#include "system/spells/Magic.h"

class CSPELL_Dodge : public CMagic
{
public:
    CSPELL_Dodge();
    bool Activate(void* pOwner, void* pStoreOwner) override;
    bool Update() override;
};
