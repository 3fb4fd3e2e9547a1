#pragma once
// CBATPatternRetreat: the first pattern of the chain. It takes the armies asked to retreat and
// those already retreating: the main army and cornered armies stand, an army near a fight that
// goes well joins it or merges with a neighbour, and otherwise it chooses where to fall back to
// (a location, the side's meeting point or another army, none of them behind a threatening
// enemy group) and checks that choice while the retreat runs. The army itself carries the
// retreat out.

#include "system/ai/armies/RetreatTarget.h"
#include "system/ai/battleai/tactics/BATPatternBase.h"
#include "system/foundation/math/Vector.h"

class CBATPatternRetreat final : public CBATPatternBase
{
public:
    // One enemy candidate army as a retreating army sees it.
    struct SEnemySeregTestData
    {
        float fThreat = 0.0f; // caution squared times its strength, less the army's
        VECTOR vCentre;
        VECTOR vOffset; // centre less the army's position
        float fDistanceSq = 0.0f;
    };

    using CBATPatternBase::CBATPatternBase;

    bool Handle(CAISeregBase* pSereg) override;
    bool IsApplicable(CAISeregBase* pSereg) override;

    AArray<SEnemySeregTestData> BuildEnemyGroupData(const CAISeregBase* pSereg) const;
    // Not straight toward a threatening group and not within 3500 units of one.
    bool IsSafeRetreatPoint(const CAISeregBase* pSereg, const VECTOR& vPoint,
                            const AArray<SEnemySeregTestData>& aEnemies) const;
    // The nearest safe candidate of its sort; kind 7 and no cell when there is none.
    SRetreatTarget FindOwnVLTarget(const CAISeregBase* pSereg, UINT nPlanKind,
                                   const AArray<SEnemySeregTestData>& aEnemies) const;
    SRetreatTarget FindForeignVLTarget(const CAISeregBase* pSereg, const AArray<SEnemySeregTestData>& aEnemies) const;
    SRetreatTarget FindSeregTarget(CAISeregBase* pSereg, bool bMainOnly,
                                   const AArray<SEnemySeregTestData>& aEnemies) const;
    SRetreatTarget FindMeetingPointTarget(const CAISeregBase* pSereg,
                                          const AArray<SEnemySeregTestData>& aEnemies) const;
    // The army's kind list walked for a location closer than the limit (squared).
    SRetreatTarget FindNearRetreatTarget(CAISeregBase* pSereg, float fLimitSq) const;
    // The army's kind list walked for any target; a stop entry gives up.
    SRetreatTarget FindAnyRetreatTarget(CAISeregBase* pSereg) const;

private:
    bool HandleRequest(CAISeregBase* pSereg);
    bool HandleRunning(CAISeregBase* pSereg);
    // The near search, else the whole one.
    SRetreatTarget FindTarget(CAISeregBase* pSereg) const;
    SRetreatTarget FindVLTargetOfKind(const CAISeregBase* pSereg, EAI_RETREAT_TARGET eKind,
                                      const AArray<SEnemySeregTestData>& aEnemies) const;
    bool MakeBrave(CAISeregBase* pSereg, const char* pszWhy) const;
};
