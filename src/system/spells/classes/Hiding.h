#pragma once
// Hiding: a passive form ability that keeps the form unseen while no enemy is near.

#include "system/spells/Magic.h"

class CSPELL_Hiding : public CMagic
{
public:
    // The first save-format version that stores whether the form is hidden.
    static constexpr int VERSION_HIDDEN_FLAG = 184;

    CSPELL_Hiding();
    void Serialize(CSLBuffer& buffer) override;
    bool Activate(void* pOwner, void* pStoreOwner) override;
    bool Update() override;

    bool IsHidden() const { return m_bHidden; }

protected:
    bool m_bHidden = false;
};
