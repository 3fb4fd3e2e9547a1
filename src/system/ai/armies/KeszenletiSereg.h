#pragma once
// CKeszenletiSereg: the standby army. It marches to the tactic's defence point, turning once on
// the way toward it, and waits there facing the strongest enemy group until the enemy comes
// close or the defence point moves; it fights what attacks it. Its record carries its state, its
// standby cell, its standby counter and whether it has turned on this march.

#include "system/ai/armies/AISeregBase.h"

struct MovementVertex;

class CKeszenletiSereg final : public CAISeregBase
{
public:
    enum EState : UINT
    {
        STATE_INIT = 0,
        STATE_ROTATING = 1,
        STATE_MOVING = 2,
        STATE_STANDING_BY = 3,
        STATE_FIGHTING = 4,
    };

    CKeszenletiSereg(int nId, CLevel0AI* pAI);
    CKeszenletiSereg(int nId, CLevel0AI* pAI, const AArray<CForm*>& aForms);

    void Serialize(CSLBuffer& buffer) override;
    CString GetStateText() const override;
    int GetKind() const override;
    // The retreat target's cell while retreating, else the standby cell, else the cell under it.
    MovementVertex* GetTargetCell(bool bFlag) override;
    void Reset() override;
    void StepState() override;
    void StepInit() override;
    bool CheckFight() override;
    void Fight() override;

    // Back to the start of the machine, no longer idle.
    void Wake();
    void GoToStandbyPos();
    // Stands by, turned toward the strongest enemy group when it is far.
    void StandBy();
    void Rotate();
    bool CanRotateHere();
    // Whether the standby cell moved with the defence point.
    bool UpdateStandbyPos();

    UINT GetState() const { return m_nState; }
    MovementVertex* GetStandbyCell() const { return m_pStandbyCell; }
    int GetStandbyCounter() const { return m_nStandbyCounter; }
    bool IsRotated() const { return m_bRotated; }

private:
    void StepRotating();
    void StepMoving();
    void StepStandingBy();
    void StepFighting();
    // The cell under the strongest enemy group; false (nothing to do now) while no enemy group
    // is in sight.
    bool GetStrongestCell(MovementVertex*& pCell, int nLine) const;
    bool IsRouteNarrow(const MovementVertex* pCell) const;

    UINT m_nState = STATE_INIT;
    MovementVertex* m_pStandbyCell = nullptr; // the net's
    int m_nStandbyCounter = 0;
    int m_nStandbyRefreshMultiplier = 0;
    bool m_bRotated = false;
};
