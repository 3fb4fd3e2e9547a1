/*
 * Chooses in the movement pass how a soldier is drawn, and submits him to the draw passes from
 * what was chosen. The movement pass follows a thrown body, refreshes visibility and distance,
 * counts the level and settles on model or billboard; SubmitForRender reads those results. The
 * level counters carry over between frames: UpdateLODOffsets turns them into shorter distances for
 * the next choices, so it has to run before ResetLODCounters. An impulse poses the model, has the
 * physics make its body dynamic and then pushes single actors.
 */
#include "engine/models/RenderUnit.h"

#include "engine/models/HierarchyAnimation.h"
#include "engine/models/MasterUnitBase.h"
#include "engine/models/RenderUnitPicture.h"
#include "engine/render/RenderCore.h"
#include "engine/scene/Application.h"
#include "engine/scene/Camera.h"
#include "physics/PhysicsActor.h"
#include "physics/PhysicsHandler.h"
#include "physics/PhysicsObjectBase.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EngineDrawState.h"
#include "system/core/Core.h"
#include "system/core/GameShell.h"
#include "system/foundation/options/UserOptions.h"
#include "system/forces/units/Unit.h"

#include <algorithm>
#include <cmath>

unsigned int gRenderUnitLODCounters[4] = {0, 0, 0, 0};
float gfRenderUnitLODOffsets[3] = {0.0f, 0.0f, 0.0f};

namespace
{
constexpr int PASS_FAR_SHADOW = 0;
constexpr int PASS_CLOSE_SHADOW = 1;
constexpr int PASS_SCENE = 3;
constexpr int LIGHT_CLASS = 2;

int PassKind() { return gpRenderCore ? gpRenderCore->m_nPassKind : PASS_SCENE; }
bool IsShadowPass() { return PassKind() == PASS_FAR_SHADOW || PassKind() == PASS_CLOSE_SHADOW; }
bool IsReflection() { return gpRenderCore && gpRenderCore->m_bWaterReflection; }
bool IsDegraded() { return g_pApplication && g_pApplication->IsDegradedMode(); }
bool IsLightClass() { return gpEngine && gpEngine->GetRenderingClass() == LIGHT_CLASS; }

float LevelDistance(int i)
{
    const float afDistances[3] = {gfCharacterLODDistance1, gfCharacterLODDistance2, gfCharacterLODDistance3};
    return afDistances[i];
}

float CrowdFactor(int i)
{
    const float afFactors[3] = {gfCharacterLODFactor1, gfCharacterLODFactor2, gfCharacterLODFactor3};
    return afFactors[i];
}

D3DXVECTOR3 Translation(const D3DXMATRIX& m) { return D3DXVECTOR3(m._41, m._42, m._43); }
} // namespace

// ---- Level of detail ----

int C_RenderUnit::ChooseLevel(float fDistance, float a, float b, bool bDead, bool bDegraded, int nPassKind)
{
    // Degraded mode is tested first, so it overrides both the shadow rule and the dead body
    // factor. With limits 40 and 100 a soldier at distance 30 is level 0; degraded, the limits are
    // 20 and 50 and he is level 1; dead, they are 16 and 40 and he is level 1 too. A distance
    // exactly on a limit takes the coarser level.
    if (bDegraded)
    {
        a *= DEGRADED_FACTOR;
        b *= DEGRADED_FACTOR;
        return fDistance >= b ? 2 : fDistance >= a ? 1 : 0;
    }
    if (nPassKind == PASS_FAR_SHADOW || nPassKind == PASS_CLOSE_SHADOW)
        return 2;
    if (bDead)
    {
        a *= DEAD_BODY_FACTOR;
        b *= DEAD_BODY_FACTOR;
    }
    return fDistance >= b ? 2 : fDistance >= a ? 1 : 0;
}

void C_RenderUnit::UpdateLODOffsets()
{
    float fBefore = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        // Each level gives up a share of its own band, the stretch from the previous configured
        // distance to this one. With distances 50 and 100, a count of 200 and a factor of 0.002
        // the share is 0.4, so the second offset is -20 and the effective distance 80. The cap at
        // 1 stops a crowd from pulling a distance below the one before it.
        const float f = std::min(1.0f, static_cast<float>(gRenderUnitLODCounters[i]) * CrowdFactor(i));
        gfRenderUnitLODOffsets[i] = -(LevelDistance(i) - fBefore) * f;
        fBefore = LevelDistance(i);
    }
}

void C_RenderUnit::GetEffectiveDistances(float* pE0, float* pE1, float* pE2)
{
    float* apOut[3] = {pE0, pE1, pE2};
    // A null pointer skips that distance; SubmitModel asks for the third alone.
    for (int i = 0; i < 3; ++i)
        if (apOut[i])
            *apOut[i] = LevelDistance(i) + gfRenderUnitLODOffsets[i];
}

void C_RenderUnit::ResetLODCounters() { std::fill(std::begin(gRenderUnitLODCounters), std::end(gRenderUnitLODCounters), 0u); }

unsigned int C_RenderUnit::GetLODCounter(int k) { return k >= 0 && k < 4 ? gRenderUnitLODCounters[k] : 0; }

// ---- Billboards ----

int C_RenderUnit::GetBillboardKind(ANIMTYPE eType)
{
    switch (eType)
    {
    case 0: case 10: case 11: case 12: case 22: case 23: case 24: case 25: case 28: case 33: case 34: case 42:
        return 0;
    case 4: case 13: case 14: case 15: case 16: case 17: case 32:
        return 2;
    case ANIM_ATTACK:
        return 3;
    case ANIM_SHOOT:
        return 4;
    default:
        return 1;
    }
}

void C_RenderUnit::GetBillboardTime(ANIMTYPE eType, unsigned int t, unsigned int nLength, unsigned int* pTime,
                                    unsigned int* pLength)
{
    const int nKind = GetBillboardKind(eType);
    // These types fall under the default kind 1 but run at triple speed, as kind 3 does: at time
    // 500 in a length of 1200 the sheet time is 1500 % 1200 = 300. Other types of kind 1 pass
    // their time on unwrapped.
    const bool bWalking = eType == 1 || eType == 29 || eType == 35 || eType == 43;
    *pLength = nKind == 0 || nKind == 2 ? 0 : nLength;
    // Kinds 0 and 2 stand still at time 0. A zero length ends here as well, which keeps the modulo
    // below from dividing by zero.
    if (nKind == 0 || nKind == 2 || nLength == 0)
        *pTime = 0;
    else if (bWalking || nKind == 3)
        *pTime = (3 * t) % nLength;
    else if (nKind == 4)
        *pTime = t % nLength;
    else
        *pTime = t;
}

// ---- The frame's picture ----

bool C_RenderUnit::IsOwnerDead() const { return GetUnit() && !GetUnit()->IsAlive(); }

bool C_RenderUnit::IsPictureVisible() const { return m_pPicture && m_pPicture->bVisible; }

bool C_RenderUnit::IsBillboarded() const { return m_pPicture && m_pPicture->bBillboarded; }

float C_RenderUnit::GetDistance() const { return m_pPicture ? m_pPicture->fDistance : 0.0f; }

int C_RenderUnit::GetLOD() const { return m_pPicture ? m_pPicture->iLOD : 0; }

float C_RenderUnit::GetFade() const { return m_pPicture ? m_pPicture->fFade : 1.0f; }

const float* C_RenderUnit::GetColour() const
{
    static const float afWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    return m_pPicture ? m_pPicture->afColour : afWhite;
}

void C_RenderUnit::SetStencilMark(bool bOn)
{
    if (m_pPicture)
        m_pPicture->pUpdater->SetStencilMark(bOn);
}

void C_RenderUnit::UpdateVisibility()
{
    if (!m_pPicture)
        return;
    SPicture& picture = *m_pPicture;
    picture.bVisible = gpCamera && picture.pClipSphere->GetCamera() && picture.pClipSphere->IsInFrustum();
    if (!gpCamera)
        return;
    const D3DXVECTOR3& vEye = gpCamera->GetEye();
    // The distance is measured over the ground only; a camera high above a soldier still counts as
    // near. Without a camera the function has already returned, and the distance of the last call
    // stays.
    const float dx = vEye.x - picture.vOrigin.x;
    const float dy = vEye.y - picture.vOrigin.y;
    picture.fDistance = std::sqrt(dx * dx + dy * dy);
    if (picture.fDistance < FORCED_VISIBLE_DISTANCE)
        picture.bVisible = true;
}

void C_RenderUnit::RunPictureMovementPass()
{
    if (!m_pPicture)
        return;
    if (m_pDrawnFlag)
        *m_pDrawnFlag = 0;
    // The thrown body is followed before the visibility test, so that the test sees this pass's
    // placement and bounds.
    if (m_pPicture->pUpdater->IsRagdoll())
        FollowRagdollHips();
    MarkDeadBody();
    UpdateVisibility();
    FollowWithPhysics();
    // A hidden soldier is neither counted nor posed and keeps his last level and billboard choice,
    // unless m_bAlwaysUpdate lets him through. His physics object has already been moved above, so
    // it does not lag behind while he is out of view.
    if (!m_pPicture->bVisible && !m_bAlwaysUpdate)
        return;
    if (m_pDrawnFlag)
        *m_pDrawnFlag = 1;
    CountLevel();
    ChoosePicture();
}

void C_RenderUnit::FollowRagdollHips()
{
    const D3DXVECTOR3 vHips =
        Translation(m_pPicture->pUpdater->GetFrameMatrix(static_cast<EBodyPart>(HIPS_FRAME))) - m_pPicture->vCentre;
    PlacePicture(vHips, true, false, false);
    UpdateRagdollBounds();
}

// The mark only records that the body was seen: no body sinks and none is pushed aside.
void C_RenderUnit::MarkDeadBody()
{
    if (m_fBodyMark == 0.0f && IsOwnerDead())
        m_fBodyMark = -1.0f;
}

void C_RenderUnit::UpdateRagdollBounds()
{
    // Only fight kind 0 has its bounds rebuilt here, because they must span both hips frames once
    // these drift apart.
    if (!GetUnit() || GetUnit()->m_Properties.m_nFightKind != 0)
        return;
    SPicture& picture = *m_pPicture;
    const D3DXVECTOR3 h = Translation(picture.pUpdater->GetFrameMatrix(static_cast<EBodyPart>(HIPS_FRAME)));
    const D3DXVECTOR3 k = Translation(picture.pUpdater->GetFrameMatrix(static_cast<EBodyPart>(HORSE_HIPS_FRAME)));
    const D3DXVECTOR3 vSpan(std::fabs(h.x - k.x), std::fabs(h.y - k.y), std::fabs(h.z - k.z));
    const D3DXVECTOR3 vHalf = vSpan * 0.5f;
    D3DXMATRIX m = picture.mPositionWorld;
    const D3DXVECTOR3 vMiddle = (h + k) * 0.5f;
    m._41 = vMiddle.x;
    m._42 = vMiddle.y;
    m._43 = vMiddle.z;
    // The bounds are centred midway between the two frames and grown by their span. With the
    // frames 2 apart along x and a model radius of 1.5, the value passed is 2 * (1.5 + 1) = 5. The
    // matrix keeps the rotation of mPositionWorld; only its translation is replaced.
    picture.pClipSphere->Set(D3DXVECTOR3(0.0f, 0.0f, 0.0f), m_pMasterUnit->GetDimensions() + vSpan,
                             2.0f * (m_pMasterUnit->GetRadius() + D3DXVec3Length(&vHalf)), &m);
}

void C_RenderUnit::FollowWithPhysics()
{
    CPhysicsObjectBase* pObject = m_pPicture->pPhysics;
    if (!pObject || !gpPhysicsHandler || pObject->GetActorCount() == 0)
        return;
    // Only a body that stands with the model (its first actor of kind 1) is moved with it.
    if (pObject->GetActor(0)->GetRole() != 1)
        return;
    gpPhysicsHandler->GetLevelObjectStore()->SetObjectPosition(pObject, m_pPicture->mWorld);
}

void C_RenderUnit::CountLevel() const
{
    // Only the scene pass outside the water reflection counts, so shadow and reflection passes do
    // not inflate the crowd.
    if (PassKind() != PASS_SCENE || IsReflection())
        return;
    const float fDistance = m_pPicture->fDistance;
    if (fDistance > LevelDistance(2) && m_pMasterUnit->HasBillboard() && m_nBoneEffectLock == 0)
    {
        ++gRenderUnitLODCounters[3];
        return;
    }
    // The configured distances are used here, not the effective ones. Counting with shortened
    // distances would let the offsets change the very counts they are made from.
    const int nLevel =
        ChooseLevel(fDistance, LevelDistance(0), LevelDistance(1), IsOwnerDead(), IsDegraded(), PassKind());
    ++gRenderUnitLODCounters[nLevel];
}

void C_RenderUnit::ChoosePicture()
{
    SPicture& picture = *m_pPicture;
    float e0 = 0.0f, e1 = 0.0f, e2 = 0.0f;
    GetEffectiveDistances(&e0, &e1, &e2);
    picture.bBillboarded = false;
    // A held bone effect lock keeps the soldier a model at any distance. The billboard branch
    // returns without posing, so the updater still has its older pose and iLOD its older value.
    if (picture.fDistance > e2 && m_pMasterUnit->HasBillboard() && m_nBoneEffectLock == 0)
    {
        picture.bBillboarded = true;
        return;
    }
    picture.iLOD = ChooseLevel(picture.fDistance, e0, e1, IsOwnerDead(), IsDegraded(), PassKind());
    PoseUpdater();
}

void C_RenderUnit::PoseUpdater()
{
    CHierarchyMeshUpdater& updater = *m_pPicture->pUpdater;
    updater.SetMaterialIndex(static_cast<int>(m_nMaterialVariant));
    updater.SetShaderValue(0.0f);
    updater.SetKeepDetail(false);
    updater.SetColor(m_pPicture->afColour);
    PoseForRagdoll();
}

void C_RenderUnit::PoseForRagdoll()
{
    if (!m_pPicture)
        return;
    CHierarchyAnimation* pAnimation = GetCurrentModelAnimation();
    // The time is set right before Animate uses the animation; without an animation the updater
    // gets null along with the world matrix.
    if (pAnimation)
        pAnimation->SetTime(GetAnimationTime(), true);
    m_pPicture->pUpdater->Animate(&m_pPicture->mWorld, pAnimation);
}

// ---- Submission ----

void C_RenderUnit::SubmitForRender()
{
    if (!m_pPicture || !m_pPicture->bVisible)
        return;
    const bool bShadow = IsShadowPass();
    if (bShadow && SkipsShadowPass())
        return;
    // The pass's colour reaches the updater with the next pose.
    const D3DXVECTOR4& vColour = gEngineDrawState.m_vCurrentColor;
    float* afColour = m_pPicture->afColour;
    afColour[0] = vColour.x;
    afColour[1] = vColour.y;
    afColour[2] = vColour.z;
    afColour[3] = vColour.w;
    if (IsLightClass() && IsOutOfLightReach())
        return;
    // A soldier who does not qualify for the full model in a shadow pass is not submitted at all,
    // so billboards are never added to shadow passes.
    if (DrawsFullModel(bShadow))
        SubmitModel(bShadow);
    else if (!bShadow)
        SubmitBillboard();
}

bool C_RenderUnit::SkipsShadowPass() const
{
    if (IsOwnerDead())
        return true;
    if (IsLightClass())
        return false;
    const float fDistance = m_pPicture->fDistance;
    if (PassKind() == PASS_CLOSE_SHADOW)
        return fDistance > CLOSE_SHADOW_DISTANCE;
    // The far pass takes distances from SHADOW_CUT_OFF up to the far shadow distance, both
    // included. Without an engine the limit is 0 and every distance is skipped.
    const float fFar = gpEngine ? gpEngine->GetFarShadowDistance() : 0.0f;
    return fDistance > fFar || fDistance < SHADOW_CUT_OFF;
}

bool C_RenderUnit::IsOutOfLightReach() const
{
    const D3DXVECTOR3 v = m_pPicture->vPosition - gpRenderCore->m_vLightPosition;
    return D3DXVec3Length(&v) > m_pMasterUnit->GetRadius() + gpRenderCore->m_fLightRange;
}

bool C_RenderUnit::DrawsFullModel(bool bShadow) const
{
    // The light class and models without a billboard get the full model whatever the distance or
    // pass.
    if (IsLightClass() || !m_pMasterUnit->HasBillboard())
        return true;
    // In a shadow pass the model is used up to half the near shadow distance: a setting of 80
    // gives 40.
    const float fNear = gpEngine ? gpEngine->GetNearShadowDistance() * 0.5f : 0.0f;
    return !m_pPicture->bBillboarded && !IsReflection() && (!bShadow || m_pPicture->fDistance <= fNear);
}

void C_RenderUnit::SubmitModel(bool bShadow)
{
    SPicture& picture = *m_pPicture;
    float fBillboardDistance = 0.0f;
    GetEffectiveDistances(nullptr, nullptr, &fBillboardDistance);
    const float fHalf = fBillboardDistance * 0.5f;
    // The model fades over the outer half of the effective billboard distance: with 200 it is full
    // up to 100, 0.5 at 150 and 0 from 200 on. If that distance is 0, one of the first two
    // branches applies, so the division by fHalf is not reached.
    if (picture.fDistance <= fHalf)
        picture.fFade = 1.0f;
    else if (picture.fDistance >= fBillboardDistance)
        picture.fFade = 0.0f;
    else
        picture.fFade = 1.0f - (picture.fDistance - fHalf) / fHalf;
    CHierarchyMeshUpdater& updater = *picture.pUpdater;
    updater.SetFade(picture.fFade);
    updater.SetLOD(bShadow ? 2 : picture.iLOD);
    const ANIMTYPE eType = GetAnimationType();
    // The type indexes the equipment table, so one outside its rows passes null instead of reading
    // past it.
    updater.SetEquipmentChoice(eType >= 0 && eType < EQUIPMENT_ROWS ? picture.aaEquipment[eType] : nullptr);
    updater.SetMaterialIndex(static_cast<int>(m_nMaterialVariant));
    m_pMasterUnit->Add(&updater);
}

void C_RenderUnit::SubmitBillboard()
{
    const CHierarchyAnimation* pAnimation = GetCurrentModelAnimation();
    // A negative length is raised to 0 before the cast, which would otherwise turn it into a huge
    // unsigned value.
    const unsigned int nLength = pAnimation ? static_cast<unsigned int>(std::max(0, pAnimation->GetLength())) : 0;
    unsigned int nTime = 0;
    unsigned int nSheetLength = 0;
    const ANIMTYPE eType = GetAnimationType();
    GetBillboardTime(eType, GetAnimationTime(), nLength, &nTime, &nSheetLength);
    m_pMasterUnit->AddBillboard(GetBillboardKind(eType), &m_pPicture->mPositionWorld, m_nMaterialVariant, 0.0f, nTime,
                                nSheetLength, m_pPicture->pUpdater->GetStencilMark());
}

void C_RenderUnit::AddCloseShadowBound()
{
    if (!m_pPicture || !m_pPicture->bVisible || !gpRenderCore || m_pPicture->fDistance >= CLOSE_SHADOW_DISTANCE)
        return;
    const D3DXVECTOR3 vHalf = m_pMasterUnit->GetDimensions() * 0.5f;
    gpRenderCore->AddCloseBound(m_pPicture->vOrigin - vHalf, m_pPicture->vOrigin + vHalf);
}

// ---- The thrown body ----

bool C_RenderUnit::ApplyPictureImpulse(const D3DXVECTOR3& vDirection, float fStrength)
{
    if (!m_pPicture || !m_pPicture->pPhysics || !gpPhysicsHandler || !gpCore || !gpCore->IsRagDollPhysics())
        return false;
    // A billboarded or hidden soldier was not posed in the movement pass, so the pose is brought
    // up to date before the body is made dynamic.
    PoseForRagdoll();
    CPhysicsObjectBase* pBefore = m_pPicture->pPhysics;
    const CPhysicsObjectBaseStore& level = *gpPhysicsHandler->GetLevelObjectStore();
    // Ownership is read before MakeDynamic, which may change both the stores and the picture's
    // object; that is why pPhysics is read again after it.
    const bool bStoreOwns = level.Contains(pBefore) || level.IsQueuedForAdding(pBefore);
    gpPhysicsHandler->MakeDynamic(pBefore);
    CPhysicsObjectBase* pObject = m_pPicture->pPhysics;
    // A body that was in no store is ours to free once its thrown copy stands for it.
    if (pObject != pBefore && !bStoreOwns)
    {
        gpPhysicsHandler->RemoveObject(pBefore);
        delete pBefore;
    }
    if (!pObject)
        return false;
    D3DXVECTOR3 v = vDirection;
    const float fLength = D3DXVec3Length(&v);
    // A zero direction stays zero instead of being divided by its length. Otherwise (0, 3, 4) with
    // strength 10 becomes (0, 6, 8).
    if (fLength > 0.0f)
        v /= fLength;
    v *= fStrength;
    const NxVec3 vImpulse(v.x, v.y, v.z);
    const int nBodyKind = GetUnit() ? static_cast<int>(GetUnit()->m_Properties.m_nFightKind) : -1;
    bool bResult = false;
    auto push = [&](int nActor, const NxVec3& vForce) {
        if (nActor >= pObject->GetActorCount())
            return false;
        gpPhysicsHandler->AddForceToActor(pObject->GetActor(nActor)->GetId(), vForce);
        bResult = true;
        return true;
    };
    // Kind 0 pushes two actors, the second ten times as hard, and an actor the body lacks is
    // skipped. Any kind but 0, 1 and 2, or no unit, pushes nothing. The result is then false
    // although MakeDynamic has already run.
    if (nBodyKind == 0)
    {
        push(17, vImpulse);
        push(5, vImpulse * IMPULSE_MULTIPLIER);
    }
    else if (nBodyKind == 1 || nBodyKind == 2)
        push(0, vImpulse);
    return bResult;
}
