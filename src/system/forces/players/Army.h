#pragma once
// CArmy: up to 16 forms of one player that move and fight as one body. The army is a moving
// body of its own (its position is its centre, its facing turns its forms' layout); it turns
// its orders into form orders sent through the core's command queue, keeps a command stack
// whose front is its current order, and runs a small state machine every game step. It only
// refers to its forms; its player owns it.

#include "platform/mfc/String.h"
#include "system/core/commands/CommandItem.h"
#include "system/forces/movement/MovingUnit.h"
#include "system/forces/players/ArmyArrangement.h"
#include "system/foundation/stream/AArray.h"
#include "system/foundation/stream/IndexRecords.h"

#include <deque>

class CForm;
class CPlayer;
struct VECTOR;

class CArmy : public IMovingUnit, public ISerializable
{
public:
    static constexpr int MAX_FORMS = ArmyArrangement::MAX_FORMS;

    // States
    static constexpr unsigned STATE_IDLE = 0;
    static constexpr unsigned STATE_HOLDING = 1;
    static constexpr unsigned STATE_MOVING = 2;
    static constexpr unsigned STATE_INERT = 3;
    static constexpr unsigned STATE_WAITING = 4;
    static constexpr unsigned STATE_DEAD = 5;

    // Saves of these versions carry one more bool after the army's fields.
    static constexpr int EXTRA_BOOL_FIRST_VERSION = 22;
    static constexpr int EXTRA_BOOL_LAST_VERSION = 157;

    CArmy();
    // Leaves the forms' army links alone: callers detach them with RemoveAllForms first.
    ~CArmy() override = default;

    CArmy(const CArmy&) = delete;
    CArmy& operator=(const CArmy&) = delete;

    // Persistence: the moving body, then the army's fields; a failure throws its text
    // ("Army::<check>", or a passed-through text).
    void Serialize(CSLBuffer& buffer) override;
    // The orders, front to back, between two markers.
    void SerializeCmdStack(CSLBuffer& buffer);

    // The moving body's hooks
    int GetSize() override { return m_nRadius; }
    int GetSpeedBonusPercent() override;
    float GetTurnInterval() override;
    float GetMinDistanceForTurnWhileMoving() override;
    float GetMaxAngleForTurnWhileMoving() override;
    bool QueueRouteRequest(const VECTOR& vGoal, const VECTOR& vDirection, int nWidth, int nNarrowWidth) override;
    void DropRouteRequest() override;
    CArmy* AsArmy() override { return this; }

    CPlayer* GetPlayer() const { return m_pPlayer; }
    void SetPlayer(CPlayer* pPlayer) { m_pPlayer = pPlayer; }
    // Position in its player's army list.
    int GetIndex() const { return m_nIndex; }
    void SetIndex(int nIndex) { m_nIndex = nIndex; }
    // Never shared by two armies of one process, so a link to a deleted army finds nothing.
    int GetId() const { return m_nId; }

    // Relinking after a load
    const SArmyPlayerIndex& GetLoadedTargetArmyIndex() const { return m_TargetArmyIndex; }
    const AArray<SFormPlayerIndex>& GetLoadedForms() const { return m_aLoadedForms; }
    void SetTargetArmy(CArmy* pArmy) { m_pTargetArmy = pArmy; }
    CArmy* GetTargetArmy() const { return m_pTargetArmy; }
    // Replaces the form list; false, with the list left as it was, for more than 16 forms.
    bool SetForms(const AArray<CForm*>& aForms);

    // Forms, in slot order: form i owns slot i, so removing a form hands the later forms the
    // slots one down.
    // The form's index, or -1 when it leads another army or the army is full.
    int AddForm(CForm* pForm);
    void AddForms(const AArray<CForm*>& aForms);
    void RemoveFormAt(int nIndex);
    void RemoveForm(CForm* pForm);
    void RemoveAllForms();
    // Drops dead and routed forms; an army left without forms is dead.
    void PruneForms();
    CForm* GetForm(int i) const { return m_aForms.GetAtOrNull(i); }
    int GetFormCount() const { return m_aForms.GetCount(); }
    const AArray<CForm*>& GetForms() const { return m_aForms; }
    int IndexOfForm(const CForm* pForm) const;
    // Turned and own-frame slot offsets; zero past the forms.
    VECTOR GetSlotOffset(int i) const;
    VECTOR GetBaseSlotOffset(int i) const;
    // The mean position of the living forms (the army's position without any).
    VECTOR GetFormsCentre() const;
    int GetMissileFormCount() const { return m_nMissileForms; }

    // Queries and settings of the battle AI and the scripts
    bool AreAllFormsDead() const;
    // Every form stands idle or has arrived.
    bool AreAllFormsReady() const;
    bool IsAnyFormMissileAttacked() const;
    // Hold and an engage radius of the base radius x factor for every form but shooters.
    void SetHoldAndEngage(bool bHold, float fFactor);
    void ExtendEngageRadius(float fFactor);
    // Missile forms hold, the others do not.
    void HoldMissileForms();
    void SetFormsFlag4(bool bValue);
    void SetFormsEngageRadius(int nRadius);
    void SetRunning(bool bRunning) { m_bRunning = bRunning; }
    // Switching it on restarts the check's period.
    void SetAutoAttack(bool bOn);
    bool IsAutoAttack() const { return m_bAutoAttack; }
    bool IsAttackOrder() const { return m_bAttackOrder; }
    // The least speed its forms reported since its last move step; -1 for none. A negative
    // report is ignored.
    void ReportFormSpeed(float fSpeed);
    void ResetFormSpeedReport() { m_fSlowestFormSpeed = -1.0f; }
    float GetSlowestFormSpeed() const { return m_fSlowestFormSpeed; }
    unsigned GetState() const { return m_nState; }
    unsigned GetArrangement() const { return m_nArrangement; }
    unsigned GetSlotMode() const { return m_nSlotMode; }
    int GetRadius() const { return m_nRadius; }
    BYTE GetFormLimit() const { return m_nFormLimit; }
    const std::deque<CCommandItem>& GetCmdStack() const { return m_CmdStack; }

    // Orders
    // The item is the call's own copy; a dead army only logs it.
    void ExecuteCommand(CCommandItem item, const char* pszFile, int nLine, bool bClearStack);
    // Once per game step, from its player's update.
    void Update();
    // Queues a move (or attack) order for every form to its turned slot around the centre.
    // The follow flag has no field in the order record, so it travels no further.
    void SendFormsToSlots(const VECTOR& vCentre, bool bRunning, bool bAttack, bool bFollow);
    void Rearrange(unsigned nKind, float fXSpace, float fYSpace, bool bPushOrder, bool bArrangeNow);
    void TurnSlotOffsets();
    // The formation an arrangement kind gives its forms: the two lines a shield wall where the
    // form may take one, the ring, the semicircle and the current places a block.
    void SetArrangementFormations(unsigned nKind);
    // Forms of one unit kind swap slots so that each walks the least way to its new place.
    void AssignSlotsByDistance();
    void UtKereses(const VECTOR& vDestination, const VECTOR& vSecondPoint, int nParam1, int nParam2);

    CString m_sName;
    // Automatic attack checks; deployment switches them off until the battle starts.
    bool m_bAutoAttack = false;

private:
    void SerializeFields(CSLBuffer& buffer);
    void ExecuteCreate(const CCommandItem& item);
    void ExecuteDestroy();
    void ExecuteMove(const CCommandItem& item);
    void ExecuteStop();
    void ExecuteHold();
    // Types 5 to 7: the shared attack settings, then the goal when there is one.
    void ExecuteAttack(const CCommandItem& item, const VECTOR* pGoal);
    void ExecuteRearrange(const CCommandItem& item);
    void UpdateMoving(float fFrameTime);
    void UpdateWaiting(float fFrameTime);
    void CheckAutoAttack();
    void CheckAutoRearrange();
    void FollowTarget();
    void SetFacing(const VECTOR& vFacing) { SetDirection(vFacing); }
    void SetState(unsigned nState) { m_nState = nState; }
    // The slot's run time in ms; a stopped or missing slot counts as 0.
    DWORD TimerValue(DWORD nSlot) const;
    bool IsTimerRunning(DWORD nSlot) const;
    void RestartTimer(DWORD nSlot);
    // Drops the orders naming the army from this army's stack.
    void RemoveStackedOrdersNaming(const CArmy* pArmy);

    CPlayer* m_pPlayer = nullptr; // not owned
    int m_nIndex = -1;
    int m_nId;
    SArmyPlayerIndex m_TargetArmyIndex;
    AArray<SFormPlayerIndex> m_aLoadedForms;
    bool m_bRunning = false;
    unsigned m_nArrangement = 0;
    unsigned m_nSlotMode = 0;
    VECTOR m_aSlotOffset[MAX_FORMS];
    VECTOR m_aTurnedSlotOffset[MAX_FORMS];
    BYTE m_nFormLimit;
    SPositionDir m_Home;
    bool m_bAttackOrder = false;
    CArmy* m_pTargetArmy = nullptr; // not owned
    int m_nRadius = 0;
    AArray<CForm*> m_aForms; // not owned
    unsigned m_nState = STATE_WAITING;
    std::deque<CCommandItem> m_CmdStack;
    int m_nAutoAttackRange;
    DWORD m_nAutoAttackTimer = 0;
    unsigned m_nAutoAttackPeriod;
    DWORD m_nRearrangeTimer = 0;
    DWORD m_nAutoRearrangeTimer = 0;
    DWORD m_nRetargetTimer = 0;
    DWORD m_nSpareTimer = 0;
    float m_fSlowestFormSpeed = -1.0f;
    int m_nMissileForms = 0;
};
