#pragma once
// CArmyStepAI: a computer player's AI for the tests of the AI armies and fights before any
// tactic exists. Each AI step it refreshes its lists and candidate armies and ratios as the
// player AI does, then does what the tactic's step does with its armies: every army's update in
// list order, then the fight commander's. The armies are the test's and are not saved.

#include "system/ai/armies/AISeregBase.h"
#include "system/ai/battleai/BattleAIFightCommander.h"
#include "system/ai/battleai/Level0AI.h"
#include "system/foundation/constants/ConstArray.h"

#include <memory>
#include <vector>

class CArmyStepAI : public CLevel0AI
{
public:
    explicit CArmyStepAI(CPlayer* pPlayer) : CLevel0AI(pPlayer) {}

    void _Do() override
    {
        RefreshFormLists();
        SetControlledForms(GetOwnForms());
        const float fDistance = gpConstArray->GetFloat(BATTLEAI_SEREGTEST_CSAPATTAVOLSAG);
        CSeregTest::BuildList(m_aEnemySeregTests, m_aEnemyForms, fDistance);
        CSeregTest::BuildList(m_aOwnSeregTests, m_aOwnForms, fDistance);
        CSeregTest::SortList(m_aEnemySeregTests, CSeregTest::SORT_ALL);
        CSeregTest::SortList(m_aOwnSeregTests, CSeregTest::SORT_ALL);
        UpdateStrengths();
        UpdateCaution();
        for (const auto& pSereg : m_aSeregs)
            pSereg->Update();
        GetFightCommander()->UpdateFights();
    }

    template <typename SEREG> SEREG* AddSereg(std::unique_ptr<SEREG> pSereg)
    {
        SEREG* pRaw = pSereg.get();
        m_aSeregs.push_back(std::move(pSereg));
        return pRaw;
    }

private:
    std::vector<std::unique_ptr<CAISeregBase>> m_aSeregs;
};
