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
    bool AffectsForm(CForm* pForm) override;
    void OnEvent(void* pObject, void* pValue1, int nCode, int nValue2, int nValue3, void* pOut1, void* pOut2) override;
    // The local player sees its own forms always.
    static bool IsLocalPlayersForm(const CForm* pForm);
    static constexpr int FLAG_HIDING_ALLOWED = 4;

    bool IsHidden() const { return m_bHidden; }

protected:
    bool m_bHidden = false;
};
