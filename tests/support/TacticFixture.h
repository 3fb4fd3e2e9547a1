#pragma once
// A fixture for the tactic's tests: the AI test battle with a human and a computer player, the
// computer's level-0 AI, and helpers that add the computer's forms, give the AI a tactic of its
// own and read the AI log.

#include "system/ai/battleai/Level0AI.h"
#include "system/ai/battleai/tactics/BattleAITacticBase.h"
#include "tests/support/AIBattle.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class CTacticFixture : public ::testing::Test
{
protected:
    // Forms of the computer in a row from the point, 150 apart along x.
    AArray<CForm*> Forms(int nCount, const VECTOR& vFirst = VECTOR(500.0f, 500.0f, 0.0f),
                         const SAIFormSpec& spec = SAIFormSpec())
    {
        AArray<CForm*> aForms;
        for (int i = 0; i < nCount; ++i)
            aForms.Add(m_battle.AddForm(
                m_pComputer, VECTOR(vFirst.x + 150.0f * static_cast<float>(i), vFirst.y, 0.0f), spec));
        return aForms;
    }
    // A general tactic of the AI that the AI does not hold: the pattern helpers and the rules work
    // on it without the AI's step.
    CBattleAITacticBase& Tactic()
    {
        if (!m_pTactic)
            m_pTactic.reset(CreateTactic(m_pAI, CBattleAITacticBase::KIND_GENERAL));
        return *m_pTactic;
    }
    // The AI's own tactic, chosen as its second step does without deployment: the forms are
    // fetched, the candidate armies made and the armies built from them with first targets.
    CBattleAITacticBase& AITactic()
    {
        if (!m_pAI->GetTactic())
        {
            m_pAI->Refresh();
            m_pAI->SetControlledForms(m_pAI->GetOwnForms());
            m_pAI->RefreshAfterLoad();
            m_pAI->ChooseTactic();
        }
        return *m_pAI->GetTactic();
    }
    bool Logged(const std::string& sText) const { return m_battle.Log().find(sText) != std::string::npos; }
    // Where the text first stands in the log, npos when it does not.
    size_t LogPosition(const std::string& sText, size_t nFrom = 0) const
    {
        return m_battle.Log().find(sText, nFrom);
    }

    CAIBattle m_battle;
    CPlayer* m_pHuman = m_battle.AddPlayer(false);
    CPlayer* m_pComputer = m_battle.AddPlayer(true);
    CLevel0AI* m_pAI = m_battle.GiveAI(m_pComputer);
    std::unique_ptr<CBattleAITacticBase> m_pTactic;
};
