/*
 * Flies the arrows of one volley and deals their damage on arrival. Launch fills the arrow list
 * and ends the idle state; Update counts down the start delay, moves each arrow and hands it to
 * Arrive once a step covers the distance left. The volley is idle again one step after a step in
 * which no arrow flew, waited or lingered. Store and Load must keep the same field order. Units
 * are saved as index records, so after Load the unit pointers stay null until ResolveUnits runs,
 * which has to come before the next Update.
 */
#include "system/forces/combat/Arrow.h"

#include "system/battlenet/Halo.h"
#include "system/core/Core.h"
#include "system/forces/combat/CombatShared.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Unit.h"
#include "system/foundation/Logger.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/math/Numbers.h"
#include "system/foundation/math/Transcendental.h"

#include <cmath>

namespace
{
int SaveVersion()
{
    // Without a core the current version is assumed, so Load then expects the newest layout.
    return gpCore ? gpCore->GetSaveVersion() : CCore::SAVE_VERSION;
}

SUnitFormPlayerIndex IndexOf(const CUnit* pUnit)
{
    // A missing unit, or one without a form or player, is stored as the default record.
    if (!pUnit || !pUnit->GetForm() || !pUnit->GetForm()->GetPlayer())
        return SUnitFormPlayerIndex();
    return MakeUnitFormPlayerIndex(pUnit);
}

void GetIndex(CSLBuffer& buffer, SUnitFormPlayerIndex& index)
{
    // Unit, form, player: the same order as in PutIndex.
    Check(buffer.GetInt(index.m_nUnit), __LINE__);
    Check(buffer.GetInt(index.m_nForm), __LINE__);
    Check(buffer.GetInt(index.m_nPlayer), __LINE__);
}

float Length(const VECTOR& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// The ground under a point, with the point held inside the net; the point's own height
// outside a battle.
float GroundHeight(const VECTOR& v)
{
    C_Halo* pNet = gpCore ? gpCore->GetBattleNet() : nullptr;
    return pNet ? pNet->GetHeightClamped(v.x, v.y) : v.z;
}

void PutIndex(CSLBuffer& buffer, const SUnitFormPlayerIndex& index)
{
    buffer.PutInt(index.m_nUnit);
    buffer.PutInt(index.m_nForm);
    buffer.PutInt(index.m_nPlayer);
}
} // namespace

void C_Arrow::Serialize(CSLBuffer& buffer)
{
    try
    {
        if (buffer.IsStoring())
            Store(buffer);
        else
            Load(buffer);
    }
    catch (int nLine)
    {
        // An int caught here is the source line thrown by a failed Check; callers get text
        // instead, and a CString thrown deeper down passes through unchanged.
        CString sText;
        sText.Format("Arrow::%d ", nLine);
        throw sText;
    }
    catch (const CString&)
    {
        throw;
    }
    catch (...)
    {
        throw CString("Unexpected exception in CArrow::Serialize");
    }
}

void C_Arrow::Store(CSLBuffer& buffer)
{
    WriteSerializeMarker(buffer);
    buffer.PutBool(m_bInProgress);
    buffer.PutBool(m_bIdle);
    buffer.PutBool(m_bStarted);
    buffer.PutFloat(m_fStartDelay);
    buffer.PutFloat(m_fReserved);
    buffer.PutBool(m_bFormNotified);
    // Whose the volley is, seen from the local player: the two peers of a network game see it
    // from opposite sides, so the state hash leaves it out.
    buffer.PutBool(m_bEnemyVolley && !(gpCore && gpCore->IsWritingStateHash()));
    buffer.PutBool(m_bBurning);
    buffer.PutInt(m_aArrows.GetCount());
    for (SArrowDesc& arrow : m_aArrows)
    {
        for (const VECTOR* pVector :
             {&arrow.vStart, &arrow.vTarget, &arrow.vDrawn, &arrow.vFlight, &arrow.vPreviousDrawn, &arrow.vRotation})
            buffer.PutBlock(pVector, sizeof(VECTOR));
        buffer.PutUInt(arrow.nState);
        buffer.PutFloat(arrow.fReserved);
        buffer.PutFloat(arrow.fLinger);
        buffer.PutBool(arrow.bVisible);
        // The records are renewed from the pointers at each store. Storing between Load and
        // ResolveUnits would therefore overwrite the loaded records with default ones.
        arrow.shot.shooterIndex = IndexOf(arrow.shot.pShooter);
        arrow.shot.targetIndex = IndexOf(arrow.shot.pTarget);
        PutIndex(buffer, arrow.shot.shooterIndex);
        PutIndex(buffer, arrow.shot.targetIndex);
        buffer.PutFloat(arrow.shot.vTargetPoint.x);
        buffer.PutFloat(arrow.shot.vTargetPoint.y);
        buffer.PutFloat(arrow.shot.vTargetPoint.z);
        buffer.PutInt(arrow.shot.nDamage);
        buffer.PutBool(arrow.shot.bHasTarget);
    }
    WriteSerializeMarker(buffer);
}

void C_Arrow::Load(CSLBuffer& buffer)
{
    CHECK_SERIALIZE_MARKER(buffer);
    Check(buffer.GetBool(m_bInProgress), __LINE__);
    Check(buffer.GetBool(m_bIdle), __LINE__);
    Check(buffer.GetBool(m_bStarted), __LINE__);
    Check(buffer.GetFloat(m_fStartDelay), __LINE__);
    Check(buffer.GetFloat(m_fReserved), __LINE__);
    Check(buffer.GetBool(m_bFormNotified), __LINE__);
    Check(buffer.GetBool(m_bEnemyVolley), __LINE__);
    Check(buffer.GetBool(m_bBurning), __LINE__);
    int nCount = 0;
    Check(buffer.GetInt(nCount), __LINE__);
    // An arrow takes far more than 32 bits: a count beyond the data is broken.
    Check(nCount >= 0 && static_cast<std::uint64_t>(nCount) <= buffer.GetRemainingBits() / 32, __LINE__);
    // A save of version 112 ends each arrow after the two index records; such arrows keep the
    // defaults, among them zero damage.
    const bool bShotFields = SaveVersion() >= VERSION_SHOT_FIELDS;
    m_aArrows.RemoveAll();
    for (int i = 0; i < nCount; ++i)
    {
        SArrowDesc arrow;
        for (VECTOR* pVector :
             {&arrow.vStart, &arrow.vTarget, &arrow.vDrawn, &arrow.vFlight, &arrow.vPreviousDrawn, &arrow.vRotation})
            Check(buffer.GetBlock(pVector, sizeof(VECTOR)), __LINE__);
        Check(buffer.GetUInt(arrow.nState), __LINE__);
        Check(buffer.GetFloat(arrow.fReserved), __LINE__);
        Check(buffer.GetFloat(arrow.fLinger), __LINE__);
        Check(buffer.GetBool(arrow.bVisible), __LINE__);
        GetIndex(buffer, arrow.shot.shooterIndex);
        GetIndex(buffer, arrow.shot.targetIndex);
        if (bShotFields)
        {
            Check(buffer.GetFloat(arrow.shot.vTargetPoint.x), __LINE__);
            Check(buffer.GetFloat(arrow.shot.vTargetPoint.y), __LINE__);
            Check(buffer.GetFloat(arrow.shot.vTargetPoint.z), __LINE__);
            Check(buffer.GetInt(arrow.shot.nDamage), __LINE__);
            Check(buffer.GetBool(arrow.shot.bHasTarget), __LINE__);
        }
        m_aArrows.Add(arrow);
    }
    CHECK_SERIALIZE_MARKER(buffer);
}

void C_Arrow::Launch(const SArrowShot* pShots, int nCount, bool bBurning, bool bArc, int nExtraSalvos,
                     float fSalvoSpacing)
{
    if (!m_bIdle)
        return;
    m_bArc = bArc;
    m_bBurning = bBurning;
    // Lets the first arrival of this volley play the form's sound again.
    m_bFormNotified = false;
    m_aArrows.RemoveAll();
    CPlayer* pLocal = gpCore ? gpCore->GetLocalPlayer() : nullptr;
    // Zero extra salvos still means one pass. With 2 extra and a spacing of 300, each living
    // shooter gets three arrows, with delays of 0, 300 and 600 ms.
    for (int nSalvo = 0; nSalvo <= nExtraSalvos; ++nSalvo)
        for (int i = 0; pShots && i < nCount; ++i)
        {
            const SArrowShot& shot = pShots[i];
            if (!shot.pShooter || !shot.pShooter->IsAlive())
                continue;
            SArrowDesc arrow;
            arrow.shot = shot;
            arrow.nState = 1;
            arrow.fLaunchDelay = static_cast<float>(nSalvo) * fSalvoSpacing;
            arrow.fReserved = 1.0f;
            arrow.fLinger = -1.0f;
            arrow.bVisible = true;
            // Set anew for each shot, so the last living shooter decides. Without a core pLocal is
            // null, and a shooter who has a player counts as an enemy.
            m_bEnemyVolley = shot.pShooter->GetPlayer() != pLocal;
            arrow.vStart = shot.pShooter->GetPosition();
            arrow.vTarget = shot.pTarget ? shot.pTarget->GetPosition() : shot.vTargetPoint;
            // A bare target point is pulled to the ground, which is where its arrow ends. For a
            // target unit this is only the first aim, since Update sets the whole vector again.
            arrow.vTarget.z = GroundHeight(arrow.vTarget);
            arrow.vDrawn = arrow.vFlight = arrow.vPreviousDrawn = arrow.vStart;
            m_aArrows.Add(arrow);
        }
    // This also happens when no shooter was alive: the empty volley waits out its delay and Update
    // then makes it idle.
    m_bIdle = false;
    m_bInProgress = true;
    m_bStarted = false;
    m_fStartDelay = gpConstArray->GetFloat(ARROW_DELAY);
}

void C_Arrow::Update(float fFrameMs, bool bAdvance)
{
    if (!bAdvance || m_bIdle)
        return;
    if (m_fStartDelay > 0.0f)
    {
        m_fStartDelay -= fFrameMs;
        // The step that uses up the delay goes on to fly the arrows with its full frame time: 100
        // ms left at 40 ms a frame gives 60, 20, then -20, and the third step flies.
        if (m_fStartDelay > 0.0f)
            return;
        m_bStarted = true;
    }
    // Still the result of the previous step, since it is cleared and worked out afresh below. A
    // volley thus gets one full step after its last activity before a new Launch is accepted.
    if (!m_bInProgress)
    {
        m_bIdle = true;
        m_bStarted = false;
        return;
    }
    m_bInProgress = false;
    const float fSpeed = gpConstArray->GetFloat(ARROW_NYILSEBESSEG);
    const float fArc = gpConstArray->GetFloat(ARROW_ROPMAGASSAG);
    for (int i = 0; i < m_aArrows.GetCount(); ++i)
    {
        SArrowDesc& arrow = m_aArrows[i];
        // State 2 is an arrow that has arrived: it no longer flies or harms, and is drawn at its
        // target unit's position as the unit moves.
        if (arrow.nState == 2)
        {
            if (arrow.shot.pTarget)
                arrow.vDrawn = arrow.shot.pTarget->GetPosition();
            // Only arrows that landed without a target unit count down here and keep the volley in
            // progress. One that reached a unit still has -1, so it stays visible without holding
            // the volley open.
            if (arrow.fLinger > 0.0f)
            {
                arrow.fLinger -= fFrameMs;
                if (arrow.fLinger > 0.0f)
                {
                    m_bInProgress = true;
                    m_bIdle = false;
                }
                else
                {
                    arrow.fLinger = 0.0f;
                    arrow.bVisible = false;
                }
            }
            continue;
        }
        // Set before the launch delay is looked at; otherwise a salvo still waiting could let the
        // volley go idle.
        m_bInProgress = true;
        // An arrow to a unit homes on it, also while it still waits to leave.
        if (arrow.shot.pTarget)
            arrow.vTarget = arrow.shot.pTarget->GetPosition();
        if (arrow.fLaunchDelay > 0.0f)
        {
            arrow.fLaunchDelay -= fFrameMs;
            if (arrow.fLaunchDelay > 0.0f)
                continue;
            arrow.fLaunchDelay = 0.0f;
        }
        const VECTOR vLeft = arrow.vTarget - arrow.vFlight;
        const float fLeft = Length(vLeft);
        // At speed 10 a 50 ms frame gives a step of 10 * 50 * 0.02 = 10.
        const float fStep = fSpeed * fFrameMs * 0.02f;
        // Landing on equality also covers an arrow already at its target, so the division by fLeft
        // below never meets zero. It keeps an arrow from overshooting as well.
        if (fStep >= fLeft)
        {
            Arrive(arrow, i);
            continue;
        }
        VECTOR vStep = vLeft;
        vStep *= fStep / fLeft;
        // vFlight stays on the straight line to the target. The arc is added to vDrawn alone, so
        // it changes neither the distance left nor the moment of arrival.
        arrow.vFlight += vStep;
        arrow.vDrawn = arrow.vFlight;
        const float fWhole = Length(arrow.vTarget - arrow.vStart);
        // A homing target can come to stand on the start point, which would make the division
        // below one by zero.
        if (m_bArc && fWhole > 0.0f)
        {
            const float t = Length(arrow.vFlight - arrow.vStart) / fWhole;
            // The lift grows with the distance: with fArc 200 and a whole way of 50 the peak is
            // 200 * 50 * 0.001 = 10, reached at t = 0.5, where the sine is 1.
            arrow.vDrawn.z += fArc * fWhole * 0.001f * SimMath::sin(PI * t);
        }
        arrow.vPreviousDrawn = arrow.vDrawn;
    }
}

void C_Arrow::Arrive(SArrowDesc& arrow, int nIndex)
{
    CUnit* pTarget = arrow.shot.pTarget;
    if (CLogger* pLogger = gpCore ? gpCore->GetLogger() : nullptr)
    {
        if (pTarget)
            pLogger->Log(1, 0, "Az %d. nyilvesszo becsapodott a %d. egyseg szivebe. Maradt %d HP.", nIndex,
                         pTarget->GetIndex(), pTarget->GetHitPoints());
        else
            pLogger->Log(1, 0, "Az %d. nyilvesszo celtalanul hullott ala a porba.", nIndex);
    }
    arrow.vFlight = arrow.vDrawn = arrow.vTarget;
    // Update skips the flight for this state, so each arrow arrives, and wounds, once.
    arrow.nState = 2;
    if (!pTarget)
        arrow.fLinger = 1000.0f;
    // The first arrow down sounds for the whole volley, whether or not it had a target.
    if (!m_bFormNotified)
    {
        m_bFormNotified = true;
        if (m_pOwner)
            m_pOwner->PlayFormSound(2);
    }
    // A soldier who fell before the arrow came takes nothing.
    if (!pTarget || !pTarget->IsAlive())
        return;
    pTarget->Sebez(arrow.shot.nDamage, SEBZES_MISSILE, arrow.shot.pShooter, false);
    // Adds the shot's full damage, whatever number of points the unit really lost.
    if (CForm* pForm = pTarget->GetForm())
        pForm->m_nLossBase += arrow.shot.nDamage;
    // Asked again because the damage may have killed. A survivor plays its animation; a death pays
    // the shooter, and later arrows at the same fallen soldier return above, so they do not pay
    // again.
    if (pTarget->IsAlive())
    {
        if (IRenderUnit* pRender = pTarget->GetRenderUnit())
            pRender->PlayAnimation(20);
    }
    else if (arrow.shot.pShooter)
        arrow.shot.pShooter->AddXP(pTarget->GetKillValue());
}

void C_Arrow::ResolveUnits()
{
    // The units must exist before this runs. An arrow whose target comes back null flies on to its
    // stored vTarget and lands there without harm.
    for (SArrowDesc& arrow : m_aArrows)
    {
        arrow.shot.pShooter = UnitOf(arrow.shot.shooterIndex);
        arrow.shot.pTarget = UnitOf(arrow.shot.targetIndex);
    }
}
