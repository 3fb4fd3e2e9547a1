#pragma once
// CBattleAITacticBase: the tactic of a computer player. It owns the AI armies, keeps a plan for
// every victory location, switches between offensive, defensive and doomed play, and runs the
// step that offers each army to the pattern chain, updates it, lets the fight commander work and
// deletes the armies that gave up their forms. The general and the dividing tactic differ only
// in how they deploy and give their first targets.

#include "platform/d3d9/Math.h"
#include "platform/mfc/String.h"
#include "system/ai/armies/RetreatTarget.h"
#include "system/ai/battleai/tactics/BATPatternSet.h"
#include "system/ai/battleai/tactics/VLPlan.h"
#include "system/battlenet/MovementVertex.h"
#include "system/foundation/math/Vector.h"
#include "system/foundation/stream/AArray.h"
#include "system/foundation/stream/SaveLoadBuffer.h"

#include <map>

class CAISeregBase;
class CArmy;
class CForm;
class CGyorsIjaszSereg;
class CLevel0AI;
class CPlayer;
class CSeregTest;
class CVictoryLocationBase;

class CBattleAITacticBase : public ISerializable
{
public:
    // Tactic kinds as the factory and the save name them; 2 is any other class.
    static constexpr int KIND_GENERAL = 0;
    static constexpr int KIND_DIVIDING = 1;
    static constexpr int KIND_OTHER = 2;

    static constexpr int MODE_OFFENSIVE = 0;
    static constexpr int MODE_DEFENSIVE = 1;
    static constexpr int MODE_DOOMED = 2;

    // One group of DivideForms: its forms and the sum of their fighting values.
    struct SFormGroup
    {
        AArray<CForm*> aForms;
        float fValue = 0.0f;
    };

    // A location as the importance ranking sees it: its index, its weighted value and the
    // indices of the locations near it (itself among them).
    struct SVLRankEntry
    {
        int nVL = -1;
        int nWeight = 0;
        AArray<int> aNear;
    };

    // The victory points of the locations by whom the tactic expects to hold them.
    struct SVLShares
    {
        float fOwn = 0.0f;
        float fEnemy = 0.0f;
        float fNeutral = 0.0f;
    };

    explicit CBattleAITacticBase(CLevel0AI* pAI);
    // Deletes every army.
    ~CBattleAITacticBase() override;

    CBattleAITacticBase(const CBattleAITacticBase&) = delete;
    CBattleAITacticBase& operator=(const CBattleAITacticBase&) = delete;

    // The plans, the armies with their kinds, the defence point and the mode; a failed marker
    // becomes "BattleAITacticBase::<line>".
    void Serialize(CSLBuffer& buffer) override;

    // What the two tactics tell apart.
    virtual CString GetName() const = 0;
    // Suitability by form count; nothing in the system asks for it.
    virtual int GetTacticLevel() const = 0;
    virtual bool Deploy(int nZoneArray) = 0;
    // Offered the candidate armies; neither tactic takes them.
    virtual void TakeSeregTests(AArray<CSeregTest> aSeregTests) = 0;
    // The per-frame step; both tactics run the common one.
    virtual void Do() = 0;
    virtual void SetInitialTargets(bool bDeployed) = 0;
    // Two answers nothing in the system reads: false and 2 in both tactics.
    virtual bool IsSpecialised() const = 0;
    virtual int GetVariant() const = 0;

    int GetKindOf() const;
    int GetMode() const { return m_nMode; }
    VECTOR GetDefensePoint() const { return m_vDefensePoint; }
    bool HasDefensePoint() const { return m_bHasDefensePoint; }
    CLevel0AI* GetAI() const { return m_pAI; }

    // Armies
    int GetSeregCount() const { return m_aSeregs.GetCount(); }
    CAISeregBase* GetSereg(int i) const { return m_aSeregs.GetAtOrNull(i); }
    int GetSeregIndex(const CAISeregBase* pSereg) const;
    int FindSeregById(int nId) const;
    CAISeregBase* GetLargestSereg() const;
    int GetStandbyUnitCount() const;
    AArray<CAISeregBase*> GetSeregs() const { return m_aSeregs; }
    AArray<int> GetSeregIds() const;
    AArray<int> GetIdleSeregIds() const;
    // The target location of a VL attacker, the guarded one of a guard army, else -1; a null
    // army throws.
    int GetSeregVLIndex(const CAISeregBase* pSereg) const;
    // A VL attacker made of the army's forms; its identifier, -1 for a null army or when none
    // was made.
    int CreateSeregFromArmy(CArmy* pArmy);
    bool DetachVLGuard(CAISeregBase* pSereg);
    void CreateSeregsFromSeregTests();
    void RebuildSeregs(AArray<CForm*> aForms);
    void ReleaseForms(const AArray<CForm*>& aForms);
    void RemoveFightFromSeregs(int nFightId);
    bool ForceAttackVLByRoute(int nSeregId, int nVL, const AArray<D3DXVECTOR2>& aWayPoints);
    // Every army stopped and deleted.
    bool Shutdown();
    // Every army gives up its forms, which leave its CArmy too, and is deleted without orders.
    void DissolveSeregs();
    void DeleteDeadSeregs();
    void PrepareInitialTargets(bool bDeployed);
    // After a battle load: each army takes back its forms, its CArmy and the army it supports
    // from the index records its save left.
    void RelinkSeregs();

    // Victory locations
    const AArray<SVLPlan>& GetVLPlans() const { return m_aVLPlans; }
    AArray<SVLPlan>& GetVLPlans() { return m_aVLPlans; }
    CBATPatternSet& GetPatterns() { return m_Patterns; }
    CPlayer* GetExpectedVLOwner(const CVictoryLocationBase* pLocation) const;
    void UpdateMode();
    void EnterDoomedMode();
    void EnterDefensiveMode();
    void EnterOffensiveMode();
    void UpdateVLPlans();
    void UpdateVLImportance();
    void CalcDefensePoint();
    bool IsSafePoint(const VECTOR& vPoint, int nUnitCount) const;
    MovementVertex* FindSafeCellNear(const VECTOR& vPoint) const;

    // Texts of the state pages.
    CString GetVLPlanText() const;
    CString GetSeregText(int i) const;

    // The rules behind the steps, free of the battle so that they can be checked on their own.
    // The mode after the ratios and the expected shares; T is the required share (0..1).
    static int NextMode(int nMode, float fStrengthRatio, float fVPRatio, const SVLShares& shares,
                        float fRequired);
    // The importance of each ranked location written into the plans, by the passes of the rule.
    static void RankVLImportance(AArray<SVLRankEntry> aEntries, AArray<SVLPlan>& aPlans);
    // At most nLimit groups, balanced by form count and fighting value, kind-2 forms last.
    static AArray<SFormGroup> DivideForms(AArray<CForm*> aForms, int nLimit);
    // The groups with every group of more forms than an army holds divided by DivideForms into
    // as few groups as hold them; the others as they are, in their order.
    static AArray<SFormGroup> WithinArmySize(const AArray<SFormGroup>& aGroups);
    // The forms in runs of their order, as few as hold them within an army's size, of lengths
    // that differ by one at most, longer runs first.
    static AArray<AArray<CForm*>> SplitToArmySize(const AArray<CForm*>& aForms);

protected:
    void SetMode(int nMode) { m_nMode = nMode; }
    // Appended by the deployments, which make their armies themselves.
    void AddSereg(CAISeregBase* pSereg) { m_aSeregs.Add(pSereg); }
    AArray<CAISeregBase*>& Seregs() { return m_aSeregs; }
    // The retreat-kind list under the key, or none when the table lacks the key.
    bool GetRetreatTargets(int nKey, AArray<EAI_RETREAT_TARGET>& aKinds) const;
    // The common per-frame step.
    void DoCommonStep();

private:
    void CreatePatterns();
    void OfferToPatterns(CAISeregBase* pSereg);
    void SupportNeedyFights();
    void DeleteAllSeregs();
    CVictoryLocationBase* LocationOrThrow(int nVL, int nLine) const;
    SVLShares ExpectedShares() const;
    bool FindDefensePointAround(const VECTOR& vPoint, int nUnitCount);
    // The fast archers' loaded targets as forms of the player.
    void RelinkTargets(CGyorsIjaszSereg& archer) const;
    void Store(CSLBuffer& buffer);
    void Load(CSLBuffer& buffer);

    CBATPatternSet m_Patterns;
    AArray<SVLPlan> m_aVLPlans;
    CLevel0AI* m_pAI = nullptr;      // the owner
    AArray<CAISeregBase*> m_aSeregs; // owned
    VECTOR m_vDefensePoint;
    bool m_bHasDefensePoint = false;
    int m_nMode = MODE_OFFENSIVE;
    std::map<int, AArray<EAI_RETREAT_TARGET>> m_mRetreatTargets;
};

// A new tactic of the kind for the AI: 0 the general, 1 the dividing one; any other kind throws.
CBattleAITacticBase* CreateTactic(CLevel0AI* pAI, int nKind);
