#pragma once
// CBATPatternSupport: moves help to where the AI is too weak: to an army outmatched where it
// stands or waiting in front of its location, to a fight the commander reports as needing help,
// and in defence to an own location left without defenders. It rates the forms of the other
// armies that could arrive in time, takes the best until their strength covers the need, and
// sends them as new location attackers. An army that gets no help retreats or stands.

#include "system/ai/battleai/tactics/BATPatternBase.h"
#include "system/foundation/math/Vector.h"

class CForm;

// One form that could go to help, rated for the request.
struct SSupportingFormData
{
    // A null form or army or an empty point list throws.
    SSupportingFormData(CLevel0AI* pAI, CAISeregBase* pSereg, CForm* pForm, int nSupportTime,
                        int nEnemyComposition, const AArray<VECTOR>& aSupportPoints);

    // The support value by arrival, composition, role and the kind and state of the army.
    void Rate(CLevel0AI* pAI, int nSupportTime, int nEnemyComposition);

    CForm* pForm = nullptr;
    CAISeregBase* pSereg = nullptr;
    VECTOR vSupportPoint;
    float fArriveTime = 0.0f;
    float fStrength = 0.0f;
    float fSupportValue = 0.0f; // higher is better
};

class CBATPatternSupport final : public CBATPatternBase
{
public:
    using CBATPatternBase::CBATPatternBase;

    bool Handle(CAISeregBase* pSereg) override;
    bool IsApplicable(CAISeregBase* pSereg) override;

    // True when help was sent.
    bool SupportFight(int nFightId);
    // The same, with the fight's support need as it stands now, already worked out.
    bool SupportFight(int nFightId, float fNeed);
    bool SupportVL(int nVL);

    // The candidates, in army and form order, that arrive within the support time.
    AArray<SSupportingFormData> CollectSupportersForSereg(CAISeregBase* pSereg, int nSupportTime,
                                                          int nEnemyComposition, bool bNoCavalry,
                                                          const VECTOR& vPoint) const;
    AArray<SSupportingFormData> CollectSupportersForFight(int nFightId, int nSupportTime, int nEnemyComposition,
                                                          const VECTOR& vPoint) const;
    AArray<SSupportingFormData> CollectSupportersForVL(int nSupportTime, int nEnemyComposition,
                                                       const VECTOR& vPoint) const;
    bool IsSupportEnough(const AArray<SSupportingFormData>& aCandidates, float fNeed) const;
    // Best first until the strength exceeds the need (all of them with the flag).
    AArray<SSupportingFormData> SelectSupporters(AArray<SSupportingFormData> aCandidates, float fNeed,
                                                 bool bTakeAll) const;
    // The chosen forms moved into new location attackers headed for their support points.
    AArray<CVLTamadoSereg*> FormSupportArmies(const AArray<SSupportingFormData>& aChosen);
    bool VLNeedsSupport(int nVL) const;
    int GetSupportTime(const CAISeregBase* pSereg) const;
    int GetFightSupportTime(int nFightId) const;

private:
    // Who may be asked: the request's army or fight, and whether the cavalry stays.
    struct SRequest
    {
        const CAISeregBase* pRequester = nullptr;
        int nFightId = -1;
        bool bNoCavalry = false;
    };

    AArray<SSupportingFormData> Collect(const SRequest& request, int nSupportTime, int nEnemyComposition,
                                        const VECTOR& vPoint) const;
    bool MayHelp(const CAISeregBase* pCandidate, const SRequest& request) const;
    bool SupportVLAttack(CAISeregBase* pSereg);
    void SendSeregSupport(CAISeregBase* pSereg, const AArray<SSupportingFormData>& aCandidates, float fNeed);
    void SendFightSupport(int nFightId, const AArray<SSupportingFormData>& aCandidates, float fNeed, bool bTakeAll);
    void SendVLSupport(int nVL, const AArray<SSupportingFormData>& aCandidates, float fNeed);
    // The army's outcome without help: a retreat, or standing brave.
    bool Unsupported(CAISeregBase* pSereg);
    void LogNeed(const CAISeregBase* pSereg, float fNeed, const AArray<CForm*>& aEnemies) const;
    // Worth less than a twentieth of the AI's strength.
    bool IsTooSmallToHelp(float fStrength) const;
};
