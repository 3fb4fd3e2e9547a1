#pragma once
// CBATPatternSetTarget: gives an army with nothing to do a new goal: the victory location that
// suits it best by arrival time, worth and the enemy standing there; else a nearby fight that
// needs it; else, for a fresh main army of a clearly stronger AI, the strongest enemy group. The
// idle and leave-VL patterns ask it; the general tactic orders its first attacks through it.

#include "system/ai/battleai/tactics/BATPatternBase.h"

class CVictoryLocationBase;

class CBATPatternSetTarget final : public CBATPatternBase
{
public:
    // A rating that rules a location out; lower ratings are better.
    static constexpr float UNUSABLE = 1000.0f;
    // The worst rating still taken.
    static constexpr float ACCEPTABLE = 300.0f;

    using CBATPatternBase::CBATPatternBase;

    bool Handle(CAISeregBase* pSereg) override;
    bool IsApplicable(CAISeregBase* pSereg) override;

    // The army, made a location attacker first, attacks the location, along the hidden path of
    // its deployment group when the rules allow one. A negative index or a null army throws.
    void AttackVL(CAISeregBase* pSereg, int nVL);
    // The best location for the army, or -1 when none rates well enough.
    int ChooseVLTarget(CAISeregBase* pSereg);
    float RateVL(CAISeregBase* pSereg, const CVictoryLocationBase* pLocation);
    // The attack from where the army stands, along the hidden path from its location when the
    // rules allow one.
    void OrderAttackVL(CVLTamadoSereg* pSereg, int nVL);

private:
    // A hidden path of this kind is for the main army only; one of the other kind for armies of
    // at least this many forms.
    static constexpr int MAIN_ONLY_PATH_KIND = 0;
    static constexpr int LARGE_ARMY_PATH_KIND = 1;
    static constexpr int LARGE_ARMY_FORMS = 4;

    bool IsRouteNarrow(const CAISeregBase* pSereg, const VECTOR& vTarget) const;
    // Attacks along the path unless its kind keeps this army off it.
    void AttackAlong(CVLTamadoSereg* pSereg, int nVL, const struct SHidedPathToVL* pPath);
    void JoinFight(CAISeregBase* pSereg, int nFight);
    bool AttackStrongestEnemy(CAISeregBase* pSereg);
};
