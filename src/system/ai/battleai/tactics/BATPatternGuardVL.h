#pragma once
// CBATPatternGuardVL: how many forms a held victory location keeps as its guard, which forms of
// an army stay (infantry and shooters, never cavalry or a hero's form), and the split that makes
// them a guard army within the share of its forms the AI may spend on guards.

#include "system/ai/battleai/tactics/BATPatternBase.h"

class CForm;

class CBATPatternGuardVL final : public CBATPatternBase
{
public:
    using CBATPatternBase::CBATPatternBase;

    bool Handle(CAISeregBase* pSereg) override;
    bool IsApplicable(CAISeregBase* pSereg) override;

    // A missing location throws.
    int GetGuardsWanted(int nVL) const;
    int CountGuards(int nVL) const;
    int GetGuardBudget() const;
    // The forms of the army that stay as the location's guard, into the out list.
    void ChooseGuardForms(CAISeregBase* pSereg, int nVL, int nCount, AArray<CForm*>& aGuards) const;
    // The guard army split off the army for the location, or null when none stays.
    COrzoSereg* LeaveGuard(CAISeregBase* pSereg, int nVL);

    // Slowest first.
    static bool CompareFormsBySpeed(const CForm* pFirst, const CForm* pSecond);
    // Highest guard value first: slow-tiring, sturdy forms that hit little make the best guards.
    static bool CompareFormsByGuardValue(const CForm* pFirst, const CForm* pSecond);
    static float GetGuardValue(const CForm* pForm);
};
