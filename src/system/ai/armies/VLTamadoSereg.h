#pragma once
// CVLTamadoSereg: the attacking army sent to one victory location. It marches there, along way
// points when it has them, waits short of it while the enemy there is too strong, keeps it while
// the AI captures it and is done once the AI owns it (or a guard army was split off for it). It
// can be sent to support or reinforce a location, and it travels with an army it supports. It
// is the only attacking army the tactic and its patterns make.

#include "platform/d3d9/Math.h"
#include "system/ai/armies/TamadoSereg.h"

class CPlayer;
class CVictoryLocationBase;

class CVLTamadoSereg final : public CTamadoSereg
{
public:
    CVLTamadoSereg(int nId, CLevel0AI* pAI);
    CVLTamadoSereg(int nId, CLevel0AI* pAI, const AArray<CForm*>& aForms);
    CVLTamadoSereg(int nId, CLevel0AI* pAI, CArmy* pArmy);

    // The attacking army's record, then the location, the way points and the two task flags; a
    // bad marker throws its line as an integer.
    void Serialize(CSLBuffer& buffer) override;
    CString GetStateText() const override;
    int GetKind() const override;
    int GetBoundVL() const override;
    // With a target cell or a chased group the attacking army's; without a location the cell
    // under the army; else the location's cell, or the next way point's unless the flag is set.
    MovementVertex* GetTargetCell(bool bFlag) override;
    // Also drops the location.
    void Reset() override;
    void StepState() override;
    void Go() override;

    // Tasks: the location by its index in the core's list.
    void AttackVL(int nVL);
    void SupportVL(int nVL);
    void ReinforceVL(int nVL);
    void AttackVLByRoute(int nVL, const AArray<D3DXVECTOR2>& aWayPoints);

    // -1 while idle.
    int GetTargetVL() const { return IsIdle() ? -1 : m_nTargetVL; }
    bool IsSupportingVL() const { return m_bSupportingVL; }
    bool IsReinforcingVL() const { return m_bReinforcingVL; }
    // Within 3000 (near) or 6000 (close) units of the location; near also while keeping it.
    bool IsNearTargetVL() const;
    bool IsCloseToTargetVL() const;
    // The squared ground distance to the cell the army heads for.
    float GetDistanceToTarget();
    const AArray<D3DXVECTOR2>& GetWayPoints() const { return m_aWaypoints; }

protected:
    void StepAttacking() override;
    void StepFighting() override;

private:
    void GoToVL();
    void WaitForVL();
    void KeepVL();
    void Occupied();
    // The supported army's part of the step; true when it ended the step.
    bool StepSupporting(CAISeregBase& supported);
    // The rest of the Attacking step, which runs only while the need is exactly 0.
    void StepTowardVL();
    void StepWaiting();
    void StepKeeping();
    void StepSupportingVL();
    void StepReinforcingVL();
    // Drops the way point just reached; the march to the next one turns again.
    void DropWaypoint();
    void LeaveFight();
    // What the army asks of its tactic.
    bool TacticDetachesGuard();
    void TacticAfterOccupation();
    // The target location; throws with the line when there is none.
    CVictoryLocationBase* TargetLocationOrThrow(int nLine) const;
    bool IsAIPlayer(const CPlayer* pPlayer) const;
    bool IsWithinDistanceOfVL(float fDistance) const;
    MovementVertex* GetCellAtNextStop() const;
    CString GetStatusText() const;
    CString GetTargetText() const;
    void Store(CSLBuffer& buffer) const;
    void Load(CSLBuffer& buffer);

    int m_nTargetVL = -1;
    bool m_bSupportingVL = false;
    bool m_bReinforcingVL = false;
    AArray<D3DXVECTOR2> m_aWaypoints; // ground x, y; the first is the next one
};
