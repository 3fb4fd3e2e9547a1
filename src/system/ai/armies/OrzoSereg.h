#pragma once
// COrzoSereg: an AI army that guards one victory location. Until its state machine is written
// it keeps its location and does nothing else; nothing makes one yet but the pattern base.

#include "system/ai/armies/AISeregBase.h"

class COrzoSereg : public CAISeregBase
{
public:
    COrzoSereg(int nId, CLevel0AI* pAI, const AArray<CForm*>& aForms, int nVL)
        : CAISeregBase(nId, pAI, aForms), m_nVL(nVL)
    {
    }

    CString GetStateText() const override { return "Guarding"; }
    void JoinFight(int) override {}
    void StepState() override {}
    void StepInit() override {}
    bool CheckFight() override { return false; }
    void Fight() override {}

    int GetVL() const { return m_nVL; }

private:
    int m_nVL;
};
