#pragma once
// Leech: a passive form ability that heals the form's wounded while it stands.

#include "system/spells/Magic.h"

class CSPELL_Leech : public CMagic
{
public:
    CSPELL_Leech();
    bool Activate(void* pOwner, void* pStoreOwner) override;
    bool Update() override;
    bool AffectsForm(CForm* pForm) override;
};
