#pragma once
// CBATAltalanos: the general tactic, tried first by every computer player. It deploys the
// controlled forms as two to four VL attackers split into fast and slow forms, and at the start
// of the battle plans the victory locations and gives every army its first target.

#include "system/ai/battleai/tactics/BattleAITacticBase.h"

#include <map>

class CBATAltalanos : public CBattleAITacticBase
{
public:
    // Locations by index with the armies standing near each, in index order.
    using NearMap = std::map<int, AArray<CAISeregBase*>>;

    // The location plan of the first targets.
    struct SVLTargetPlan
    {
        NearMap nearMap;
        int nPrimary = -1;
        AArray<int> aSecondary;
        AArray<int> aAccidental;
    };

    explicit CBATAltalanos(CLevel0AI* pAI) : CBattleAITacticBase(pAI) {}

    CString GetName() const override { return "Altalanos"; }
    int GetTacticLevel() const override;
    bool Deploy(int nZoneArray) override;
    void TakeSeregTests(AArray<CSeregTest>) override {}
    void Do() override { DoCommonStep(); }
    void SetInitialTargets(bool bDeployed) override;
    bool IsSpecialised() const override { return false; }
    int GetVariant() const override { return 2; }

    // Fast forms (faster than the limit and no shooters) and the rest; with no fast form the
    // split is tried once more 3 below the limit.
    static void SplitFastForms(const AArray<CForm*>& aForms, SFormGroup& fast, SFormGroup& slow);
    // How many armies the deployment aims at for the controlled forms and the locations.
    static int TargetSeregCount(int nForms, int nLocations);
    // The groups the deployment places: the fast and the slow list divided in two until the
    // target count is reached or the rules stop it.
    static void PlanDeployGroups(const SFormGroup& fast, const SFormGroup& slow, int nForms, int nLocations,
                                 AArray<SFormGroup>& aFastGroups, AArray<SFormGroup>& aSlowGroups);

    SVLTargetPlan PlanVLs(const VECTOR& vOwn, const VECTOR& vEnemy) const;
    void LogVLPlan(const SVLTargetPlan& plan) const;
    void CheckDefensiveSwitch(const NearMap& nearMap);
    void GuardNearVLs(const NearMap& nearMap);
    void SetTargetForLargest(int nPrimary, AArray<int>& aSecondary);
    void SetTargetForRemaining(const VECTOR& vOwn, const VECTOR& vEnemy, AArray<int>& aSecondary,
                               AArray<int> aAccidental);

private:
    bool DeployGroup(const SFormGroup& group, const char* pszSpeed);
    bool HasBottleneck(const CAISeregBase* pSereg, const VECTOR& vTarget) const;
    void AttackVL(CAISeregBase* pSereg, int nVL);
    int ChooseVLFor(const CAISeregBase* pSereg, const AArray<int>& aList, const VECTOR& vOwn,
                    const VECTOR& vEnemy) const;
};
