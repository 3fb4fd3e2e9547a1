#pragma once
// COrzoSereg: an AI army that guards one victory location. It keeps its location; its record
// carries the location, its state, its cover counter and its ambush flag.

#include "system/ai/armies/AISeregBase.h"

class COrzoSereg : public CAISeregBase
{
public:
    COrzoSereg(int nId, CLevel0AI* pAI);
    COrzoSereg(int nId, CLevel0AI* pAI, const AArray<CForm*>& aForms, int nVL);

    void Serialize(CSLBuffer& buffer) override;
    CString GetStateText() const override { return "Guarding"; }
    void JoinFight(int) override {}
    void StepState() override {}
    void StepInit() override {}
    bool CheckFight() override { return false; }
    void Fight() override {}

    int GetVL() const { return m_nVL; }
    UINT GetState() const { return m_nState; }
    bool IsAmbushing() const { return m_bAmbush; }

private:
    int m_nVL = -1;
    UINT m_nState = 0;
    int m_nCoverCounter = 0;
    bool m_bAmbush = false;
};
