// The end of a fight: what a form does once its enemy is beaten, gone or out of reach, and
// whether a fighting form may be withdrawn by an order.

#include "system/forces/forms/Form.h"

#include "system/core/Core.h"
#include "system/forces/forms/FormEnemy.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/RenderUnit.h"
#include "system/forces/units/Unit.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/time/RandomGenerator.h"
#include "system/foundation/time/TimeLog.h"

#include <cmath>
#include <initializer_list>

namespace
{
// Orders a pinned form (and an immobile one that may disengage) must not take.
bool IsRefusedWhilePinned(ULONG nType, bool bImmobile)
{
    // The lists differ in type 11 alone, which is refused to a pinned form but allowed to an
    // immobile one.
    const std::initializer_list<ULONG> pinned = {10, 11, 14, 15, 18, 19, 22, 26, 27};
    const std::initializer_list<ULONG> immobile = {10, 14, 15, 18, 19, 22, 26, 27};
    for (const ULONG nRefused : bImmobile ? immobile : pinned)
        if (nType == nRefused)
            return true;
    return false;
}

void RestartCountdown(DWORD tId, DWORD nStart)
{
    if (CTimeLog* pClock = gpCore ? gpCore->GetTimeLog() : nullptr)
        pClock->Reset(tId, nStart);
}
} // namespace

// Gives the first attacker in list order that is close enough, not the nearest. Only forms that
// already have this one as their enemy are looked at.
CForm* CForm::GetNextMeleeEnemy()
{
    for (CForm* pAttacker : CollectAttackersOf())
    {
        // A temporary record around the attacker lets the usual sight rules run with this form as
        // the viewer.
        const int nSight = CFormEnemy(pAttacker).GetSightPercent(this);
        // A shooting distance of 2000 at 50 percent sight gives a limit of 1000. At 0 percent the
        // limit is 0, and no distance is below that.
        const float fLimit =
            std::trunc(static_cast<float>(GetShootingDistance()) * static_cast<float>(nSight) * 0.01f);
        if (GetDistanceToForm(pAttacker) < fLimit)
            return pAttacker;
    }
    return nullptr;
}

// Looks for something to do in a fixed order: another object, the next attacker, an automatic
// engagement, then its remaining commands. Each success but the automatic engagement returns at
// once.
bool CForm::FinishFight(bool bQuiet)
{
    // Has to run before EndFight, which drops the enemy record this reads.
    const bool bRetargeted =
        m_pEnemy && m_pEnemy->GetKind() == CFormEnemy::KIND_OBJECT && RetargetNearestObject(m_pEnemy);
    EndFight();
    // Frozen wins over holding when both flags are set.
    SetState(GetFlag(FLAG_FROZEN) ? STATE_FROZEN : GetFlag(FLAG_HOLDING) ? STATE_HOLDING : STATE_STANDING);
    // Returns before PopCommand, so the command that led to the old object stays in place for the
    // new one.
    if (bRetargeted)
        return true;
    PopCommand();
    if (m_CmdStack.empty())
        StopWhereItStands();

    if (CForm* pNext = GetNextMeleeEnemy())
    {
        const VECTOR vNext = pNext->GetPosition();
        if (IsTooCloseForCatapult(&vNext))
            return true;
        CCommandItem attack =
            OrderToItself(GetFlag(FLAG_FROZEN) || GetFlag(FLAG_HOLDING) ? CT_FORMAUTOATTACKFORM : CT_FORMATTACKFORM);
        attack.aTargetForms.Add(pNext);
        return Attack(attack);
    }

    // CheckAutoEngage stands first so that it runs for a quiet finish too; bQuiet holds back only
    // the animation speeds and the sound.
    if (!CheckAutoEngage(true) && !bQuiet)
    {
        CRandomGenerator& random = CRandomGenerator::GetInstance();
        const CConstArray& c = *gpConstArray;
        for (CUnit* pUnit : m_Units)
            if (pUnit && pUnit->IsAlive() && pUnit->GetRenderUnit())
            {
                // The roll is in hundredths: 150 adds 1.5 to the minimum speed.
                const int nRoll = random.RandInt(RANDOM_SIMULATION,
                                                 c.GetInt(FORM_OROMUJJONGAS_SEBESSEG_VELETLEN_SZORZO) * 100,
                                                 __FILE__, __LINE__);
                pUnit->GetRenderUnit()->SetAnimationSpeed(c.GetFloat(FORM_OROMUJJONGAS_SEBESSEG_MINIMUM) +
                                                          static_cast<float>(nRoll) * 0.01f);
            }
        PlayFormSound(0);
    }
    for (CUnit* pUnit : m_Units)
        if (pUnit && pUnit->IsAlive())
        {
            pUnit->SetWaitAccumulator(0.0f);
            pUnit->SetCatchingUp(false);
        }

    if (!GetFlag(FLAG_FROZEN) && !GetFlag(FLAG_HOLDING))
    {
        // The order matters: distances and facing are both measured from the form's position, and
        // FaceNearestEnemy reads distances that may be kept from before the move.
        SetPosition(GetCentre());
        RefreshAllDistances();
        if (!m_pArmy)
            FaceNearestEnemy();
    }
    return StepAsideOrNextCommand(false);
}

// Turns towards the nearest living enemy form that is not routed, takes the nearest slots and
// re-forms in the formation the form keeps.
void CForm::FaceNearestEnemy()
{
    if (!m_pPlayer)
        return;
    CForm* pNearest = nullptr;
    float fNearest = 0.0f;
    for (int p = 0; p < m_pPlayer->GetEnemyCount(); ++p)
    {
        const CPlayer* pEnemy = m_pPlayer->GetEnemy(p);
        for (int f = 0; pEnemy && f < pEnemy->GetFormCount(); ++f)
        {
            CForm* pForm = pEnemy->GetForm(f);
            if (!pForm || pForm->IsDead() || pForm->GetState() == STATE_ROUTED)
                continue;
            const float fDistance = GetDistanceToForm(pForm);
            // The strict comparison keeps the first found of two equally near forms.
            if (!pNearest || fDistance < fNearest)
            {
                pNearest = pForm;
                fNearest = fDistance;
            }
        }
    }
    if (!pNearest)
        return;
    VECTOR vFacing = pNearest->GetPosition() - GetPosition();
    vFacing.z = 0.0f;
    const float fLength = std::sqrt(vFacing.x * vFacing.x + vFacing.y * vFacing.y);
    // An enemy on the very same spot gives no direction, and dividing by this length would give no
    // number.
    if (fLength <= 0.0f)
        return;
    // An offset of (300, 400) has length 500 and becomes the unit direction (0.6, 0.8).
    SetDirection(VECTOR(vFacing.x / fLength, vFacing.y / fLength, 0.0f));
    Rearrange(m_nFormationType, true);
}

// More than a question: when neither a free state nor the built-in ability settles it, a yes also
// starts the withdrawal and ends the fight, so it should be called only for an order about to be
// carried out.
bool CForm::CanWithdraw(const CCommandItem& item)
{
    switch (GetDisengageState(&item))
    {
    case 1:
        return true;
    case 0:
        if (IsRefusedWhilePinned(item.cmdType, false))
        {
            ShowWithdrawalMessage("A csapatot nem lehet kivonni!");
            return false;
        }
        return true;
    default:
        break;
    }
    // With this ability the form leaves without the withdrawal's countdown; only the listed orders
    // are refused.
    if (HasBuiltInAbility15())
    {
        if (IsRefusedWhilePinned(item.cmdType, true))
        {
            ShowWithdrawalMessage("A csapatot nem lehet kivonni!");
            return false;
        }
        return true;
    }
    // The flag makes the start happen once: further orders during a withdrawal are allowed without
    // restarting the countdown or rebuilding the list.
    if (!GetFlag(FLAG_WITHDRAWAL))
    {
        ShowWithdrawalMessage("Csapatkivonas!");
        SetFlag(FLAG_WITHDRAWAL, true);
        RestartCountdown(m_tWithdrawal, gpConstArray->GetUInt(FORM_CSAPATKIVONAS_HATAS_IDEJE_MSEC));
        // The enemies close by, which the withdrawal leaves behind.
        m_aFormList4.RemoveAll();
        const float fNear = gpConstArray->GetFloat(FORM_CSAPATKIVONAS_KOZELI_FORMOK_MAX_TAVOLSAGA);
        // Takes in every player but the form's own, without asking whether he is an enemy.
        for (int p = 0; gpCore && p < gpCore->GetPlayerCount(); ++p)
        {
            const CPlayer* pOther = gpCore->GetPlayer(p);
            if (!pOther || pOther == m_pPlayer)
                continue;
            for (int f = 0; f < pOther->GetFormCount(); ++f)
            {
                CForm* pForm = pOther->GetForm(f);
                if (pForm && !pForm->IsDead() && pForm->GetState() != STATE_ROUTED &&
                    GetDistanceToForm(pForm) <= fNear)
                    m_aFormList4.Add(pForm);
            }
        }
        EndFight();
    }
    return true;
}
