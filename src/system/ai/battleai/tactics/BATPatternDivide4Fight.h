#pragma once
// CBATPatternDivide4Fight: answers an army's request to be divided for the enemies it met on
// its way: just enough of its forms to answer each enemy form go off as a new location
// attacker that starts a fight against them, and the rest goes on with its task, keeping out
// of that fight. When nearly the whole army is needed, or the enemy stands in its way, the whole
// army fights instead.

#include "system/ai/battleai/tactics/BATPatternBase.h"

class CForm;

class CBATPatternDivide4Fight final : public CBATPatternBase
{
public:
    using CBATPatternBase::CBATPatternBase;

    bool Handle(CAISeregBase* pSereg) override;
    bool IsApplicable(CAISeregBase* pSereg) override;

    // The forms that will fight, into the out list, and their summed strength; 0 when an enemy
    // form finds no attacker.
    float CalcFightingForms(CAISeregBase* pSereg, const AArray<CForm*>& aEnemies, AArray<CForm*>& aFighting) const;
    // Some enemy form near the army's target and straight ahead of it.
    bool IsEnemyBlockingTheWay(CAISeregBase* pSereg, const AArray<CForm*>& aEnemies) const;

private:
    AArray<CForm*> EnemiesInReach(const CAISeregBase* pSereg) const;
    bool IsAvoidingFight(const CAISeregBase* pSereg, const AArray<CForm*>& aEnemies) const;
    // A fight for the whole army, handed to it when one was started.
    void FightWhole(CAISeregBase* pSereg) const;
    void Divide(CAISeregBase* pSereg, const AArray<CForm*>& aFighting, const AArray<CForm*>& aEnemies);
    bool Decline(CAISeregBase* pSereg, const char* pszWhy) const;
};
