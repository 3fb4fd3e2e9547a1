// The fight's phases: the melee pairing, the range fight with its victory-location race and
// formations, and the spell step. Until they are built each step does nothing and each list
// stays empty, so that a fight keeps its forms and gives only the orders of its life cycle.

#include "system/ai/battleai/BattleAIFight.h"

// Empties the list instead of leaving it as it came, so that a caller who reuses an array does not
// loop over forms from an earlier call.
void CBattleAIFight::CollectMeleeForms(bool, AArray<CForm*>& aForms) const
{
    aForms.RemoveAll();
}

void CBattleAIFight::BuildThreatList(AArray<SEnemyFormThreat>& aThreats) const
{
    aThreats.RemoveAll();
}

// False both ways makes all records equal, which is a valid order for a sort; a stable one then
// leaves the list as it is.
bool CBattleAIFight::CompareThreats(const SEnemyFormThreat&, const SEnemyFormThreat&)
{
    return false;
}

bool CBattleAIFight::IsThreateningShooters(CForm*) const
{
    return false;
}

// All three lists are results and all are cleared, so the steps after it find no threat, no free
// form and no attacker to switch.
void CBattleAIFight::AnalyseMeleeAttacks(AArray<SEnemyFormThreat>& aThreats, AArray<CForm*>& aFreeForms,
                                         AArray<CForm*>& aSwitchable)
{
    aThreats.RemoveAll();
    aFreeForms.RemoveAll();
    aSwitchable.RemoveAll();
}

// False is the answer for an enemy without a record, and with an empty threat list that holds for
// every enemy.
bool CBattleAIFight::AddAttackerToThreat(AArray<SEnemyFormThreat>&, CForm*, CForm*) const
{
    return false;
}

bool CBattleAIFight::RemoveAttackerFromThreat(AArray<SEnemyFormThreat>&, CForm*, CForm*) const
{
    return false;
}

void CBattleAIFight::GiveFirstAttackOrders(AArray<SEnemyFormThreat>&) {}

void CBattleAIFight::ChooseProtector() {}

void CBattleAIFight::GiveMeleeOrders() {}

void CBattleAIFight::UpdateMelee() {}

void CBattleAIFight::CollectShooters(bool, AArray<CForm*>& aForms) const
{
    aForms.RemoveAll();
}

void CBattleAIFight::CollectShootersWithGoodTargets(AArray<CForm*>& aForms) const
{
    aForms.RemoveAll();
}

void CBattleAIFight::CollectEnemiesInShootingRange(CForm*, float, AArray<CForm*>& aForms) const
{
    aForms.RemoveAll();
}

void CBattleAIFight::GiveShooterOrders() {}

void CBattleAIFight::HoldShooters() {}

void CBattleAIFight::HoldAllForms() {}

// Follows the phase flag alone: while the flag is set, nothing in here ends the range fight.
bool CBattleAIFight::IsRangeFightOver()
{
    return !m_bRangePhase;
}

float CBattleAIFight::GetLargestFormExtent(bool) const
{
    return 0.0f;
}

// Zero means that nothing is wrong with the place, since higher values stand for worse ones.
float CBattleAIFight::GetPositionValue(CForm*) const
{
    return 0.0f;
}

bool CBattleAIFight::ComparePositionValue(CForm*, CForm*) const
{
    return false;
}

// False tells the caller that no move was ordered, so nothing counts against a limit on moves.
bool CBattleAIFight::MoveToGoodPosition(CForm*)
{
    return false;
}

void CBattleAIFight::RepositionForms() {}

bool CBattleAIFight::DetectVLRace()
{
    return false;
}

void CBattleAIFight::ChooseVLRacer() {}

void CBattleAIFight::SendRacerToVL() {}

void CBattleAIFight::CheckVLRaceEnd() {}

void CBattleAIFight::EndVLRace() {}

void CBattleAIFight::UpdateFormations() {}

void CBattleAIFight::UseSpells() {}

// Like the other collecting steps, it clears the caller's array, so support spells find nobody to
// go to.
void CBattleAIFight::CollectWoundedHeroes(AArray<CForm*>& aForms) const
{
    aForms.RemoveAll();
}

void CBattleAIFight::CollectHeroesInMelee(AArray<CForm*>& aForms) const
{
    aForms.RemoveAll();
}
