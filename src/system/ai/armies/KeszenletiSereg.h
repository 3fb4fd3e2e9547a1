#pragma once
// CKeszenletiSereg: an AI army held in standby near the defence point. Its record carries its
// state, its standby cell, its standby counter and whether it has turned to face the enemy.

#include "system/ai/armies/AISeregBase.h"

struct MovementVertex;

class CKeszenletiSereg : public CAISeregBase
{
public:
    CKeszenletiSereg(int nId, CLevel0AI* pAI);
    CKeszenletiSereg(int nId, CLevel0AI* pAI, const AArray<CForm*>& aForms);

    void Serialize(CSLBuffer& buffer) override;
    CString GetStateText() const override { return "Standby"; }
    void JoinFight(int) override {}
    void StepState() override {}
    void StepInit() override {}
    bool CheckFight() override { return false; }
    void Fight() override {}

    UINT GetState() const { return m_nState; }
    MovementVertex* GetStandbyCell() const { return m_pStandbyCell; }

private:
    UINT m_nState = 0;
    MovementVertex* m_pStandbyCell = nullptr; // the net's
    int m_nStandbyCounter = 0;
    bool m_bRotated = false;
};
