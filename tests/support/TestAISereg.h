#pragma once
// The one AI army kind of the tests: the army base is abstract, and this kind implements its
// pure operations with nothing, so that the base can be tested before the real kinds exist. A
// test may give it a state step and a fight check (and have its fight started at the fight
// commander), and it counts how often each ran.

#include "system/ai/armies/AISeregBase.h"
#include "system/ai/battleai/BattleAIFightCommander.h"

#include <functional>

class CTestAISereg : public CAISeregBase
{
public:
    using CAISeregBase::CAISeregBase;

    CString GetStateText() const override { return CString(); }
    void JoinFight(int nFightId) override { SetFightID(nFightId); }
    void StepState() override
    {
        ++m_nSteps;
        if (m_step)
            m_step(*this);
    }
    void StepInit() override {}
    bool CheckFight() override
    {
        ++m_nFightChecks;
        return m_bWantsFight;
    }
    void Fight() override
    {
        ++m_nFights;
        if (m_bStartsFights && GetFightCommander())
            SetFightID(GetFightCommander()->StartFight(this));
    }

    std::function<void(CTestAISereg&)> m_step;
    bool m_bWantsFight = false;
    bool m_bStartsFights = false;
    int m_nSteps = 0;
    int m_nFightChecks = 0;
    int m_nFights = 0;
};
