#pragma once
// The one AI army kind of the tests: the army base is abstract, and this kind implements its
// pure operations with nothing, so that the base can be tested before the real kinds exist.

#include "system/ai/armies/AISeregBase.h"

class CTestAISereg : public CAISeregBase
{
public:
    using CAISeregBase::CAISeregBase;

    CString GetStateText() const override { return CString(); }
    void JoinFight(int) override {}
    void StepState() override {}
    void StepInit() override {}
    bool CheckFight() override { return false; }
    void Fight() override {}
};
