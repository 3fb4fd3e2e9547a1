/*
 * Turns a watcher's questions and orders into calls of the scripting library or into command items
 * queued with the core, choosing between its form link and its army link. The constructors fill at
 * most one link and RaiseAlarm exchanges the army for one of its forms, so the two exclude each
 * other and the order in which a method tests them makes no difference. Camp and rearrange orders
 * reach an army form by form, while moves go to it as a whole.
 */
#include "system/scripting/Sentinel.h"

#include "system/core/Core.h"
#include "system/core/commands/CommandItem.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"
#include "system/forces/players/Player.h"
#include "system/foundation/stream/IndexRecords.h"
#include "system/scripting/ScriptingUtil.h"

namespace
{
constexpr FORMTYPE ALARM_FORMATION = 2;
constexpr float ALARM_FORMATION_STRENGTH_FACTOR = 1.25f;

// Decides both the weighting and the rearranging in RaiseAlarm, so the two agree on which forms
// count.
bool MayTakeAlarmFormation(const CForm* pForm)
{
    return pForm->GetAllowedFormations().Contains(ALARM_FORMATION);
}

bool IsStandingForm(const CForm* pForm)
{
    return pForm->GetState() == CForm::STATE_STANDING || pForm->GetState() == CForm::STATE_HOLDING;
}

// nLine is the caller's line, so the queue is told which order asked and not this helper.
void QueueRearrange(CForm* pForm, FORMTYPE nFormation, bool bImmediate, int nLine)
{
    CCommandItem item = CCommandItem::Make(CT_FORMREARRANGE, pForm->GetPlayer(), pForm);
    item.nFormType = static_cast<UINT>(nFormation);
    item.fImmediateExecution = bImmediate;
    gpCore->AddCommand(item, __FILE__, nLine);
}
} // namespace

void SentinelFormCamp(CForm* pForm)
{
    if (!pForm || !gpCore)
        return;
    CCommandItem item = CCommandItem::Make(CT_FORMCAMP, pForm->GetPlayer(), pForm);
    gpCore->AddCommand(item, __FILE__, __LINE__);
}

// Asks for formation 0 without immediate execution, unlike the alarm, which wants its formation at
// once.
void SentinelFormRearrange(CForm* pForm)
{
    if (pForm && gpCore)
        QueueRearrange(pForm, 0, false, __LINE__);
}

void CSentinel::MoveTo(const VECTOR& vPoint, bool bImmediate, bool bAttack)
{
    if (m_pForm)
        FormMoveTo(m_pForm, vPoint, bImmediate, bAttack);
    else if (m_pArmy)
        ArmyMoveTo(m_pArmy, vPoint, bImmediate, bAttack);
}

// With neither link set the null army goes on to IsArmyNearPoint, which answers false for what is
// missing.
bool CSentinel::IsNearPoint(const VECTOR& vPoint, float fRadius) const
{
    return m_pForm ? IsFormNearPoint(m_pForm, vPoint, fRadius) : IsArmyNearPoint(m_pArmy, vPoint, fRadius);
}

bool CSentinel::IsEnemyNear(const CPlayer* pOther, float fRange) const
{
    if (m_pForm)
        return IsEnemyNearForm(pOther, m_pForm, fRange, true, false);
    return m_pArmy && IsEnemyNearArmy(pOther, m_pArmy, fRange, true, false);
}

bool CSentinel::IsStanding() const
{
    if (m_pForm)
        return IsStandingForm(m_pForm);
    if (m_pArmy)
        for (const CForm* pForm : m_pArmy->GetForms())
            if (IsStandingForm(pForm))
                return true;
    return false;
}

bool CSentinel::IsFlag0Set() const
{
    if (m_pForm)
        return m_pForm->GetFlag(CForm::FLAG_MISSILE_ATTACKED);
    return m_pArmy && m_pArmy->IsAnyFormMissileAttacked();
}

void CSentinel::SetEngageRadius(int nRadius)
{
    if (m_pArmy)
        m_pArmy->SetFormsEngageRadius(nRadius);
    else if (m_pForm)
        m_pForm->SetEngageRadius(nRadius);
}

void CSentinel::Camp()
{
    if (m_pForm)
        SentinelFormCamp(m_pForm);
    else if (m_pArmy)
        for (CForm* pForm : m_pArmy->GetForms())
            SentinelFormCamp(pForm);
}

void CSentinel::Rearrange()
{
    if (m_pForm)
        SentinelFormRearrange(m_pForm);
    else if (m_pArmy)
        for (CForm* pForm : m_pArmy->GetForms())
            SentinelFormRearrange(pForm);
}

// A second call returns false, since the first one set m_pForm.
bool CSentinel::RaiseAlarm()
{
    if (m_pForm || !m_pArmy || m_pArmy->GetFormCount() < 2)
        return false;
    CForm* pRunner = nullptr;
    float fWeakest = 0.0f;
    for (CForm* pForm : m_pArmy->GetForms())
    {
        float fValue = pForm->GetStrength();
        // The factor makes forms that can take the formation less likely to be sent away: strength
        // 100 counts as 125, so a form of 110 without the formation becomes the runner.
        if (MayTakeAlarmFormation(pForm))
            fValue *= ALARM_FORMATION_STRENGTH_FACTOR;
        // The first form is taken whatever its value; after that the strict comparison keeps the
        // earlier of two equals.
        if (!pRunner || fValue < fWeakest)
        {
            pRunner = pForm;
            fWeakest = fValue;
        }
    }
    // The runner leaves before the loop below, so it gets neither the wider radius nor the
    // formation.
    m_pArmy->RemoveForm(pRunner);
    m_pForm = pRunner;
    for (CForm* pForm : m_pArmy->GetForms())
    {
        pForm->SetEngageRadius(ALARM_ENGAGE_RADIUS);
        if (MayTakeAlarmFormation(pForm))
            QueueRearrange(pForm, ALARM_FORMATION, true, __LINE__);
    }
    // The army must be emptied while the link still leads to it.
    m_pArmy->RemoveAllForms();
    m_pArmy = nullptr;
    return true;
}

bool CSentinel::GetStandPosition(VECTOR& vPosition) const
{
    if (m_pArmy)
    {
        // One living form is enough; without this test an army of dead forms would yield a centre
        // that means nothing.
        for (const CForm* pForm : m_pArmy->GetForms())
            if (pForm && !pForm->IsDead())
            {
                vPosition = m_pArmy->GetFormsCentre();
                return true;
            }
        return false;
    }
    if (!m_pForm)
        return false;
    vPosition = m_pForm->GetPosition();
    return true;
}

void CSentinel::Serialize(CSLBuffer& buffer)
{
    // When loading, these two records are only filled with the current links and then overwritten
    // from the buffer.
    SFormPlayerIndex form = MakeFormPlayerIndex(m_pForm.Get());
    SArmyPlayerIndex army = MakeArmyPlayerIndex(m_pArmy.Get());
    if (buffer.IsStoring())
    {
        if (!buffer.PutBool(m_bAlarmed))
            throw __LINE__;
        form.Serialize(buffer);
        army.Serialize(buffer);
        return;
    }
    if (!buffer.GetBool(m_bAlarmed))
        throw __LINE__;
    form.Serialize(buffer);
    army.Serialize(buffer);
    // An index finds its form or army only once the core has its forces.
    m_pForm = gpCore->GetFormByIndex(form);
    m_pArmy = gpCore->GetArmyByIndex(army);
}
