#pragma once
// CKeszenletiSereg: an AI army held in standby near the defence point. Until its state machine
// is written it does nothing; nothing makes one yet but the pattern base.

#include "system/ai/armies/AISeregBase.h"

class CKeszenletiSereg : public CAISeregBase
{
public:
    CKeszenletiSereg(int nId, CLevel0AI* pAI, const AArray<CForm*>& aForms) : CAISeregBase(nId, pAI, aForms)
    {
    }

    CString GetStateText() const override { return "Standby"; }
    void JoinFight(int) override {}
    void StepState() override {}
    void StepInit() override {}
    bool CheckFight() override { return false; }
    void Fight() override {}
};
