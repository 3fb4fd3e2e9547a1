#pragma once
// CSentinel: a computer-controlled watcher of a mission: one form or one army (a group of
// forms), with the few questions and orders a watcher needs and the alarm flag its script
// raises. Every operation looks at the form first and falls back to the army; the sentinel owns
// neither.

#include "system/foundation/math/Vector.h"
#include "system/foundation/stream/SaveLoadBuffer.h"
#include "system/forces/players/ArmyLink.h"
#include "system/forces/players/FormLink.h"

class CArmy;
class CForm;
class CPlayer;

class CSentinel : public ISerializable
{
public:
    // The range within which the forms left behind by an alarm take on enemies.
    static constexpr int ALARM_ENGAGE_RADIUS = 3500;

    CSentinel() = default;
    explicit CSentinel(CForm* pForm) : m_pForm(pForm) {}
    explicit CSentinel(CArmy* pArmy) : m_pArmy(pArmy) {}
    ~CSentinel() override = default;

    void MoveTo(const VECTOR& vPoint, bool bImmediate, bool bAttack);
    bool IsNearPoint(const VECTOR& vPoint, float fRadius) const;
    // A controllable form of the other player within the range of the form or of one of the
    // army's forms.
    bool IsEnemyNear(const CPlayer* pOther, float fRange) const;
    // The form, or some form of the army, stands or holds.
    bool IsStanding() const;
    // Under missile attack lately.
    bool IsFlag0Set() const;
    void SetEngageRadius(int nRadius);
    // The forms make camp, or get up and form ranks where they stand.
    void Camp();
    void Rearrange();
    // A watching army of two forms or more becomes a runner and a fighting group: its weakest
    // form (a form that may take formation 2 counts 1.25 times its strength) leaves and becomes
    // this sentinel's form; the others take on enemies within ALARM_ENGAGE_RADIUS, those that
    // may take formation 2 form it at once, and the army is dissolved. False, with nothing
    // changed, for a single form or a smaller army.
    bool RaiseAlarm();

    bool IsAlarmed() const { return m_bAlarmed; }
    void SetAlarmed(bool bAlarmed) { m_bAlarmed = bAlarmed; }
    CForm* GetForm() const { return m_pForm; }
    CArmy* GetArmy() const { return m_pArmy; }

    // The alarm flag, the form's and the army's index records; loading resolves them, so the
    // forces are loaded first. Failures throw.
    void Serialize(CSLBuffer& buffer) override;

protected:
    // The position the sentinel stands at: the form's, or the centre of the army's living
    // forms; false for neither or an army without living forms.
    bool GetStandPosition(VECTOR& vPosition) const;

private:
    CFormLink m_pForm; // not owned
    CArmyLink m_pArmy; // not owned
    bool m_bAlarmed = false;
};

// The orders of a sentinel's forms through the command queue.
void SentinelFormCamp(CForm* pForm);
void SentinelFormRearrange(CForm* pForm);
