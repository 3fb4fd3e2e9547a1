#pragma once
// CTamadoSereg: the attacking AI army. It marches on a net cell, on the strongest or on the
// nearest enemy group, turns once toward its goal on each march, runs or walks by its forms'
// endurance, joins the fights it meets on the way and marches on after them. While it chases an
// enemy group it thinks ten times less often. It is the base of the victory-location attacker,
// the only attacking army the tactic makes.

#include "system/ai/armies/AISeregBase.h"

class CTamadoSereg : public CAISeregBase
{
public:
    // The states; the victory-location attacker uses those from 3 on as well.
    enum EState : int
    {
        STATE_INIT = 0,
        STATE_ATTACKING = 1,
        STATE_FIGHTING = 2,
        STATE_WAITING = 3,
        STATE_KEEPING = 4,
        STATE_ROTATING = 5,
        STATE_SUPPORTING_VL = 6,
        STATE_REINFORCING_VL = 7,
        STATE_RESTING = 8,
    };
    // What it marches on.
    enum EAttackMode : int
    {
        ATTACK_TARGET_CELL = 0,
        ATTACK_STRONGEST = 1,
        ATTACK_NEAREST = 2,
    };

    CTamadoSereg(int nId, CLevel0AI* pAI);
    CTamadoSereg(int nId, CLevel0AI* pAI, CArmy* pArmy);
    CTamadoSereg(int nId, CLevel0AI* pAI, const AArray<CForm*>& aForms);

    // The base's record, then the state, the mode, the run settings, the target cell as its
    // index on the battle net and the turned flag; a bad marker throws its line as an integer.
    void Serialize(CSLBuffer& buffer) override;
    CString GetStateText() const override;
    int GetKind() const override;
    // The retreat target's cell while retreating, else the target cell, else the chased enemy
    // group's cell, else the cell under the army.
    MovementVertex* GetTargetCell(bool bFlag) override;
    void Reset() override;
    // The base's pace; ten times slower while retreating or chasing an enemy group.
    bool IsActive() const override;
    void StepState() override;
    void StepInit() override;
    // The importance also sets the endurance above which the forms run.
    void SetImportance(int nImportance) override;
    bool CheckFight() override;
    void Fight() override;

    // The march: attack-moves on the target cell or the chased enemy group.
    virtual void Go();
    // Turns the army toward its target and waits for the turn to end.
    virtual void Rotate();
    // Halts and does nothing until a new task.
    virtual void Rest();
    // Once per march, when the target is 3000 units or more away and no form obstacle lies
    // within the army's radius.
    virtual bool CanRotateHere();

    // Tasks
    // A new target cell restarts the army; the current one or none changes nothing.
    void SetTargetCell(MovementVertex* pCell);
    // SetTargetCell with the net cell at the ground point; throws off the net.
    void SetTargetPos(float x, float y);
    // Chase the strongest (1) or the nearest (2) enemy group.
    void AttackSereg(int nMode);
    void FinishSupporting();

    // Running
    void SetRun(bool bRun);
    // Run while the forms' endurance is above the threshold, walk while it is below.
    void UpdateRun();

    bool IsWaiting() const { return m_nState == STATE_WAITING; }
    bool IsOccupying() const { return m_nState == STATE_KEEPING; }
    bool IsInFightState() const { return m_nState == STATE_FIGHTING; }
    int GetState() const { return m_nState; }
    int GetAttackMode() const { return m_nAttackMode; }
    MovementVertex* GetTargetCellOf() const { return m_pTargetCell; }
    bool IsRun() const { return m_bRun; }
    int GetRunThreshold() const { return m_nRunThreshold; }
    bool IsRotated() const { return m_bRotated; }

protected:
    virtual void StepAttacking();
    virtual void StepFighting();
    void StepRotating();
    bool AttackStrongest();
    bool AttackNearest();
    // The cell of the chased enemy group, null when there is none or no group is chased.
    MovementVertex* GetChasedCell() const;
    bool HasAttackTask() const { return m_pTargetCell != nullptr || m_nAttackMode != ATTACK_TARGET_CELL; }
    // The clean slate a march starts from.
    void ClearForInit();

    int m_nState = STATE_INIT;
    int m_nAttackMode = ATTACK_TARGET_CELL;
    MovementVertex* m_pTargetCell = nullptr; // the battle net's
    bool m_bRun = true;
    int m_nRunThreshold = 0;
    bool m_bRotated = false;

private:
    void Construct();
    bool IsChasing() const { return m_nState == STATE_ATTACKING && m_nAttackMode != ATTACK_TARGET_CELL; }
    void Store(CSLBuffer& buffer) const;
    void Load(CSLBuffer& buffer);
};
