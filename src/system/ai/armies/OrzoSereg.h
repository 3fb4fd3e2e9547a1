#pragma once
// COrzoSereg: the guard army of one victory location. It first takes the location when the AI
// does not hold it, then stands guard at its guard position with its melee forms in front of its
// archers, or, when traps are allowed and the location has hiding places enough, hides there
// and springs an ambush when the enemy comes. It fights only when it shoots or is shot at;
// otherwise it reports its need for the support pattern to answer. Its record carries the
// location, its state, its cover counter and its ambush flag.

#include "system/ai/armies/AISeregBase.h"

class CVictoryLocationBase;

class COrzoSereg final : public CAISeregBase
{
public:
    enum EState : UINT
    {
        STATE_INIT = 0,
        STATE_KEEPING = 1,
        STATE_MOVING = 2,
        STATE_AMBUSHING = 3,
        STATE_GUARDING = 4,
        STATE_HIDING = 5,
        STATE_FIGHTING = 6,
    };

    COrzoSereg(int nId, CLevel0AI* pAI);
    COrzoSereg(int nId, CLevel0AI* pAI, const AArray<CForm*>& aForms, int nVL);

    void Serialize(CSLBuffer& buffer) override;
    CString GetStateText() const override;
    int GetKind() const override;
    int GetBoundVL() const override;
    // The retreat target's cell while retreating; the cell under the army without a location;
    // else the location's guard position or the location itself.
    MovementVertex* GetTargetCell(bool bFlag) override;
    void Reset() override;
    void StepState() override;
    void StepInit() override;
    bool CheckFight() override;
    void Fight() override;

    int GetVL() const { return m_nVL; }
    UINT GetState() const { return m_nState; }
    bool IsKeeping() const { return m_nState == STATE_KEEPING; }
    bool IsAmbushing() const { return m_nState == STATE_AMBUSHING; }
    bool IsFighting() const { return m_nState == STATE_FIGHTING; }
    bool IsPreparingAmbush() const { return m_bAmbush; }
    int GetCoverCounter() const { return m_nCoverCounter; }
    // Some enemy form can reach the location in time.
    bool IsVLLost() const;

    void StartKeeping();
    void GoToGuardPos();
    void ReachGuardPos();
    void SpringAmbush();
    bool CanAmbush() const;
    bool HideAtAmbushPlaces();
    void SetAmbushFormations();
    // Melee forms step in front of the archers toward the nearest enemy form.
    void CoverArchers();

private:
    void StepKeeping();
    void StepMoving();
    void StepAmbushing();
    void StepGuarding();
    void StepHiding();
    void StepFighting();
    // Prepares the ambush when the location allows one, then goes to the guard position.
    void TakeUpGuard();
    CVictoryLocationBase* LocationOrThrow(int nLine) const;
    void ApplyFormSettings();

    int m_nVL = -1;
    UINT m_nState = STATE_INIT;
    bool m_bAmbush = false;
    float m_fCoverDistance = 3000.0f;
    int m_nCoverCounter = 0;
    int m_nCoverRefreshMultiplier = 0;
};
