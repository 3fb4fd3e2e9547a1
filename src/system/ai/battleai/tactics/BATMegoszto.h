#pragma once
// CBATMegoszto: the dividing tactic, the fallback when the general tactic cannot deploy. It
// divides the controlled forms into balanced VL attackers, one per location at most, and gives
// them no first targets of its own.

#include "system/ai/battleai/tactics/BattleAITacticBase.h"

class CBATMegoszto : public CBattleAITacticBase
{
public:
    explicit CBATMegoszto(CLevel0AI* pAI) : CBattleAITacticBase(pAI) {}

    CString GetName() const override { return "Megoszto"; }
    int GetTacticLevel() const override;
    bool Deploy(int nZoneArray) override;
    void TakeSeregTests(AArray<CSeregTest>) override {}
    void Do() override { DoCommonStep(); }
    void SetInitialTargets(bool bDeployed) override { PrepareInitialTargets(bDeployed); }
    bool IsSpecialised() const override { return false; }
    int GetVariant() const override { return 2; }

    // How many groups the forms are divided into: a quarter of them, at least 3, at most one
    // per location.
    static int GroupLimit(int nForms, int nLocations);
};
