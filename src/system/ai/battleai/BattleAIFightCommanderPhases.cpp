// The commander's part of the fight phases: the attack ratings of the melee phase, the shooting
// evaluation, the formation choice and the spell use. Until they are built each rating is 0, no
// target qualifies, every form keeps the formation it has and no spell is listed, so that no
// order follows from them.

#include "system/ai/battleai/BattleAIFightCommander.h"

#include "system/forces/forms/Form.h"
#include "system/gamedata/FormationLayout.h"

// Gives the commander's attack, shooting, formation and spell questions fixed neutral answers that
// depend on no distance, strength or threat. The two target choosers hand the asking form back as
// attacker without naming an enemy, and the spell queries yield empty lists or false. The
// formation choice alone looks into a form, to return the type it already has. None of these
// methods changes the commander's own state.
float CBattleAIFightCommander::GetArrivalFactor(bool, CForm*, CForm*) const
{
    return 0.0f;
}

float CBattleAIFightCommander::GetAttackEffectiveness(bool, CForm*, const SEnemyFormThreat&, float) const
{
    // The same value the choosers below report when they name no enemy, so it stays under any
    // threshold of zero or more.
    return -1.0f;
}

// Leaves the threat and the candidate list as they were, so a caller must not count on the list
// getting shorter.
void CBattleAIFightCommander::AssignBestAttacker(bool, SEnemyFormThreat&, float, float, AArray<CForm*>&) const {}

SEnemyFormThreat CBattleAIFightCommander::ChooseThreatForForm(CForm* pForm, bool, float, float,
                                                              const AArray<SEnemyFormThreat>&) const
{
    // The enemy form is not set and keeps its default; the form passed in is handed back even when
    // null.
    SEnemyFormThreat result;
    result.pBestAttacker = pForm;
    result.fBestEffectiveness = -1.0f;
    return result;
}

float CBattleAIFightCommander::GetShootingEffectiveness(CForm*, CForm*) const
{
    return 0.0f;
}

SEnemyFormThreat CBattleAIFightCommander::ChooseBestTarget(CForm* pShooter, const AArray<CForm*>&, float) const
{
    SEnemyFormThreat result;
    result.pBestAttacker = pShooter;
    result.fBestEffectiveness = -1.0f;
    return result;
}

// The mode and the flags have no influence here. A null form, or one without a template, gives
// FORMATION_NONE instead of an exception.
FORMTYPE CBattleAIFightCommander::ChooseFormation(CForm* pForm, int, bool, bool, bool) const
{
    const SFormationLayout* pLayout = pForm ? pForm->GetTemplate() : nullptr;
    return pLayout ? pLayout->m_eType : CForm::FORMATION_NONE;
}

int CBattleAIFightCommander::GetFormationScore(FORMTYPE, bool, bool, bool) const
{
    return 0;
}

int CBattleAIFightCommander::GetFormationBonus(FORMTYPE) const
{
    return 0;
}

AArray<UINT> CBattleAIFightCommander::GetCastableSpells(CHero*) const
{
    return AArray<UINT>();
}

AArray<SSpellCastingData> CBattleAIFightCommander::GetSpellCastingData(const AArray<CForm*>&) const
{
    return AArray<SSpellCastingData>();
}

// The result is empty whatever the input holds, and the list passed in is not changed.
AArray<SSpellCastingData> CBattleAIFightCommander::FilterSpellsForTarget(const AArray<SSpellCastingData>&, int, bool,
                                                                         CForm*) const
{
    return AArray<SSpellCastingData>();
}

bool CBattleAIFightCommander::IsSpellForAI(CMagic*) const
{
    return false;
}

bool CBattleAIFightCommander::IsSpellActiveOn(UINT, CForm*) const
{
    return false;
}

bool CBattleAIFightCommander::IsSelfSpell(CMagic*) const
{
    return false;
}

void CBattleAIFightCommander::GetEnemyFormsInSpellRange(const VECTOR&, CMagic*, AArray<CForm*>& aForms) const
{
    // Emptied so that a caller reusing one list does not take the forms of an earlier query for
    // this answer.
    aForms.RemoveAll();
}

// The data keeps the target and effectiveness the caller put there, which are null and -1 in a
// fresh record.
void CBattleAIFightCommander::PickBestCandidate(SSpellCastingData&, const AArray<CForm*>&) const {}

void CBattleAIFightCommander::PickBestSpellTarget(SSpellCastingData&, const AArray<CForm*>&) const {}

void CBattleAIFightCommander::CastSpell(CMagic*, CHero*, CForm*, float) {}
