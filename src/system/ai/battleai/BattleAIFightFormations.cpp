// The formation every AI form of a fight takes in each update: the commander's choice by the
// phase, the tactic's stance and how threatened the form is.

#include "system/ai/battleai/BattleAIFight.h"

#include "system/ai/battleai/BattleAIFightCommander.h"
#include "system/ai/battleai/BattleAIFightPhaseShared.h"
#include "system/ai/battleai/Level0AI.h"
#include "system/ai/battleai/tactics/BattleAITacticBase.h"
#include "system/foundation/constants/ConstArray.h"

using fight_phase::RepresentativeOrThrow;

namespace
{
constexpr int TACTIC_MODE_DEFENSIVE = 1;
constexpr int SCORING_MELEE = 1;
constexpr int SCORING_RANGE = 2;
constexpr int PROPERTY_SHOT_AT = 0;
constexpr int PROPERTY_BUSY = 10;

// The tactic's mode decides whether the fight's forms stand on the defence.
bool IsTacticDefensive(const CLevel0AI& ai)
{
    const CBattleAITacticBase* pTactic = ai.GetTactic();
    return pTactic && pTactic->GetMode() == TACTIC_MODE_DEFENSIVE;
}
} // namespace

void CBattleAIFight::UpdateFormations()
{
    const bool bDefensive = IsTacticDefensive(*m_pAI);
    const CBattleAIFightCommander& commander = *m_pAI->GetFightCommander();
    const int nVeryClose = gpConstArray->GetInt(BATTLEAI_ARRIVETIME_VERYCLOSE);
    for (CForm* pForm : m_aAIForms)
    {
        RepresentativeOrThrow(pForm, __LINE__);
        const bool bThreatened =
            pForm->GetFlag(PROPERTY_BUSY) || commander.AnyEnemyFormCanReach(pForm->GetPosition(), nVeryClose, false);
        const FORMTYPE nFormation = commander.ChooseFormation(pForm, m_bRangePhase ? SCORING_RANGE : SCORING_MELEE,
                                                              bDefensive, bThreatened, pForm->GetFlag(PROPERTY_SHOT_AT));
        // A form that may take no formation keeps the one it has.
        if (nFormation != CForm::FORMATION_NONE)
            SetFormation(pForm, nFormation);
    }
}
