#pragma once
// CTamadoSereg: an AI army that marches on a target (a net cell or an enemy group) and fights
// there. Until its state machine is written it keeps its target and state and reports them;
// marching on its target is the one step it takes.

#include "system/ai/armies/AISeregBase.h"

class CTamadoSereg : public CAISeregBase
{
public:
    static constexpr int STATE_INIT = 0;
    static constexpr int STATE_ATTACKING = 1;
    static constexpr int STATE_FIGHTING = 2;
    static constexpr int STATE_WAITING = 3;
    static constexpr int STATE_KEEPING = 4;

    CTamadoSereg(int nId, CLevel0AI* pAI);
    CTamadoSereg(int nId, CLevel0AI* pAI, const AArray<CForm*>& aForms);
    CTamadoSereg(int nId, CLevel0AI* pAI, CArmy* pArmy);

    void Serialize(CSLBuffer& buffer) override;
    CString GetStateText() const override;
    void Reset() override;
    void JoinFight(int nFightId) override;
    void StepState() override;
    void StepInit() override;
    bool CheckFight() override { return false; }
    void Fight() override;

    void SetTargetCell(MovementVertex* pCell);
    // The net cell at the ground point; none throws.
    void SetTargetPos(float x, float y);
    // 1 the strongest enemy group, 2 the nearest.
    void AttackSereg(int nMode);
    bool IsWaiting() const { return m_nState == STATE_WAITING; }
    bool IsOccupying() const { return m_nState == STATE_KEEPING; }
    bool IsInFightState() const { return m_nState == STATE_FIGHTING; }
    int GetState() const { return m_nState; }
    int GetAttackMode() const { return m_nAttackMode; }
    MovementVertex* GetTargetCellOf() const { return m_pTargetCell; }

protected:
    // The cell the march heads for; null when there is none.
    virtual MovementVertex* GetGoal() const { return m_pTargetCell; }
    void SetState(int nState) { m_nState = nState; }

private:
    void Construct();

    int m_nState = STATE_INIT;
    int m_nAttackMode = 0;
    MovementVertex* m_pTargetCell = nullptr; // the net's
};
