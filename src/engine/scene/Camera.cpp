/*
 * Turns an eye, a look-at point, an up vector and lens values into the matrices used for drawing
 * and picking. The plain setters rebuild the view or the projection at once; the combined and
 * inverse matrices, the mouse's pick ray and the values held by device and shaders follow only
 * when UpdateMatrices runs. Placement around a centre goes through SetView, which ends in
 * PlaceAroundCentre. StartFlyTo divides a journey into equal steps, and AdvanceFlight feeds them
 * to SetView frame by frame. While m_bMovementDrives is set, flights and key moves go to
 * m_pMovement instead.
 */
#include "engine/scene/Camera.h"

#include "engine/render/BattleCoreBase.h"
#include "engine/render/RenderCore.h"
#include "engine/scene/Application.h"
#include "engine/scene/Mouse.h"
#include "engine/terrain/SceneEngine.h"
#include "engine/terrain/Terrain.h"
#include "platform/d3d9/Device.h"
#include "platform/engine/Engine.h"
#include "system/battlenet/Halo.h"
#include "system/core/CoreFrameServices.h"
#include "system/core/DisplayGlobals.h"
#include "system/core/commands/CameraReplayItem.h"
#include "system/foundation/constants/ConstArray.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float PI = 3.1415927f;
constexpr float STEP_RING_DEFAULT = 40.0f;
constexpr float PLACED_NEAR_PLANE = 10.0f;

// The back buffer's size; a size of 0 (no device yet) counts as 1, so that nothing divides by it.
float BackBufferWidth()
{
    return gPresentParameters.BackBufferWidth ? static_cast<float>(gPresentParameters.BackBufferWidth) : 1.0f;
}

float BackBufferHeight()
{
    return gPresentParameters.BackBufferHeight ? static_cast<float>(gPresentParameters.BackBufferHeight) : 1.0f;
}

bool IsShadowMapPass()
{
    // For pass kinds 0 and 1 HandMatricesToDevice sends the light's matrices; without a render
    // core the camera's own are sent.
    return gpRenderCore && (gpRenderCore->m_nPassKind == 0 || gpRenderCore->m_nPassKind == 1);
}

D3DXVECTOR3 Normalised(const D3DXVECTOR3& v)
{
    D3DXVECTOR3 vOut;
    D3DXVec3Normalize(&vOut, &v);
    return vOut;
}

D3DXVECTOR3 Cross(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    D3DXVECTOR3 vOut;
    D3DXVec3Cross(&vOut, &a, &b);
    return vOut;
}
} // namespace

C_Camera::C_Camera(C_Mouse* pMouse) : m_pMouse(pMouse)
{
    for (int i = 0; i < RING_SIZE; ++i)
        m_stepRing.Push(STEP_RING_DEFAULT);
    m_pLastReplayItem = std::make_unique<CCameraReplayItem>();
    m_pMovement = std::make_unique<CCameraMovement>();
    m_fDistance = m_nSceneKind == SCENE_KIND_BATTLE ? 200.0f : 1.0f;
    if (g_pApplication && g_pApplication->IsDegradedMode())
    {
        m_fPitchMin = 0.52f;
        m_fPitchMax = 0.8f;
        m_fHeightMin = 10.0f;
        m_fHeightMax = 1000.0f;
    }
    // The combined and inverse matrices stay identity until the first UpdateMatrices; only the
    // view and the two projections get real values below.
    for (D3DXMATRIX* p : {&m_mView, &m_mProjection, &m_mBaseProjection, &m_mViewProjection, &m_mInverseView,
                          &m_mInverseProjection, &m_mInverseViewProjection})
        D3DXMatrixIdentity(p);
    m_fAspect = BackBufferWidth() / BackBufferHeight();
    RebuildProjection();
    RebuildView();
}

C_Camera::~C_Camera()
{
    // The array holds plain pointers owned by the camera, so each item is deleted before the array
    // is emptied.
    for (int i = 0; i < m_aReplayItems.GetCount(); ++i)
        delete m_aReplayItems[i];
    m_aReplayItems.RemoveAll();
}

void C_Camera::RebuildView()
{
    D3DXMatrixLookAtLH(&m_mView, &m_vEye, &m_vLookAt, &m_vUp);
}

void C_Camera::RebuildProjection()
{
    D3DXMatrixPerspectiveFovLH(&m_mProjection, m_fFov, m_fAspect, m_fNear, m_fFar);
    // This copy never receives the sub-pixel shift, so UpdateMatrices can start from it on each
    // call without the shifts adding up.
    m_mBaseProjection = m_mProjection;
}

void C_Camera::SetEye(float x, float y, float z)
{
    m_vEye = D3DXVECTOR3(x, y, z);
    RebuildView();
}

void C_Camera::SetLookAt(float x, float y, float z)
{
    m_vLookAt = D3DXVECTOR3(x, y, z);
    RebuildView();
}

void C_Camera::SetViewParams(float fEyeX, float fEyeY, float fEyeZ, float fAtX, float fAtY, float fAtZ, float fUpX,
                             float fUpY, float fUpZ)
{
    m_vEye = D3DXVECTOR3(fEyeX, fEyeY, fEyeZ);
    m_vLookAt = D3DXVECTOR3(fAtX, fAtY, fAtZ);
    m_vUp = D3DXVECTOR3(fUpX, fUpY, fUpZ);
    RebuildView();
}

void C_Camera::SetFov(float fFov)
{
    m_fFov = fFov;
    RebuildProjection();
}

void C_Camera::SetNearPlane(float fNear)
{
    m_fNear = fNear;
    RebuildProjection();
}

void C_Camera::SetFarPlane(float fFar)
{
    m_fFar = fFar;
    RebuildProjection();
}

void C_Camera::UpdateMatrices()
{
    if (m_fSubPixelX > 1e-7f || m_fSubPixelY > 1e-7f)
    {
        D3DXMATRIX mOffset;
        // Applied after the projection, the translation adds the offset times w, so once w is
        // divided out near and far points move by the same amount.
        D3DXMatrixTranslation(&mOffset, m_fSubPixelX, m_fSubPixelY, 0.0f);
        m_mProjection = m_mBaseProjection * mOffset;
    }
    C_Engine* pEngine = GetSceneEngine();
    if (pEngine)
        pEngine->SetCameraEye(&m_vEye);
    // The products and inverses must follow the shift above, or they would disagree with the
    // projection handed to the device.
    m_mViewProjection = m_mView * m_mProjection;
    D3DXMatrixInverse(&m_mInverseView, nullptr, &m_mView);
    D3DXMatrixInverse(&m_mInverseProjection, nullptr, &m_mProjection);
    D3DXMatrixInverse(&m_mInverseViewProjection, nullptr, &m_mViewProjection);
    UpdateBasis();
    if (m_pMouse)
        ComputePickRay(static_cast<int>(m_pMouse->m_fX), static_cast<int>(m_pMouse->m_fY), m_vPickOrigin,
                       m_vPickDirection);
    HandMatricesToDevice();
}

void C_Camera::HandMatricesToDevice() const
{
    C_Engine* pEngine = GetSceneEngine();
    // In a shadow pass the eye and the shadow texture matrix are left as they were; only view and
    // view-projection are replaced.
    if (IsShadowMapPass())
    {
        if (!pEngine)
            return;
        if (gpD3DDevice)
        {
            gpD3DDevice->SetTransform(D3DTS_VIEW, &pEngine->GetLightViewMatrix());
            gpD3DDevice->SetTransform(D3DTS_PROJECTION, &pEngine->GetLightProjectionMatrix());
        }
        pEngine->SetShaderParameter(SV_VIEW, &pEngine->GetLightViewMatrix());
        pEngine->SetShaderParameter(SV_VIEW_PROJECTION, &pEngine->GetLightViewProjectionMatrix());
        return;
    }
    if (gpD3DDevice)
    {
        gpD3DDevice->SetTransform(D3DTS_VIEW, &m_mView);
        gpD3DDevice->SetTransform(D3DTS_PROJECTION, &m_mProjection);
    }
    if (!pEngine)
        return;
    pEngine->SetShaderParameter(SV_VIEW, &m_mView);
    pEngine->SetShaderParameter(SV_VIEW_PROJECTION, &m_mViewProjection);
    const D3DXVECTOR4 vEye(m_vEye.x, m_vEye.y, m_vEye.z, 1.0f);
    pEngine->SetShaderParameter(SV_EYE, &vEye);
    // Vectors are rows here, so a point goes through the light's view-projection first and the
    // texture matrix second.
    const D3DXMATRIX mShadow = pEngine->GetLightViewProjectionMatrix() * pEngine->GetShadowTextureMatrix();
    pEngine->SetShaderParameter(SV_SHADOW_TEXTURE, &mShadow);
}

void C_Camera::UpdateBasis()
{
    m_vForward = Normalised(m_vLookAt - m_vEye);
    // Looking almost straight up or down, the cross product with an upright up vector nearly
    // vanishes, so fixed axes are used. Otherwise, forward (0, 1, 0) and up (0, 0, 1) give side
    // (1, 0, 0) and camera up (0, 0, 1).
    if (std::fabs(m_vForward.z) <= 0.999999f)
    {
        m_vSide = Normalised(Cross(m_vForward, m_vUp));
        m_vCameraUp = Normalised(Cross(m_vSide, m_vForward));
    }
    else if (m_vForward.z > 0.0f)
    {
        m_vSide = D3DXVECTOR3(1.0f, 0.0f, 0.0f);
        m_vCameraUp = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
    }
    else
    {
        m_vSide = D3DXVECTOR3(-1.0f, 0.0f, 0.0f);
        m_vCameraUp = D3DXVECTOR3(0.0f, -1.0f, 0.0f);
    }
}

void C_Camera::ComputePickRay(int x, int y, D3DXVECTOR3& vOrigin, D3DXVECTOR3& vDirection) const
{
    // The pixel becomes a point on the view-space plane z = 1. At a width of 800, x = 400 gives 0
    // and x = 600 gives 0.5 / _11. Screen y grows downwards, hence the minus sign for vy. The
    // sub-pixel shift does not alter _11 or _22, so the ray ignores it.
    const float vx = (2.0f * static_cast<float>(x) / BackBufferWidth() - 1.0f) / m_mProjection._11;
    const float vy = -(2.0f * static_cast<float>(y) / BackBufferHeight() - 1.0f) / m_mProjection._22;
    const D3DXVECTOR3 vView(vx, vy, 1.0f);
    D3DXMATRIX mInverse;
    if (!D3DXMatrixInverse(&mInverse, nullptr, &m_mView))
        D3DXMatrixIdentity(&mInverse);
    D3DXVECTOR3 vWorld;
    // A normal transform leaves out the translation, as a direction needs; the translation row of
    // the inverse view is the eye's world position and becomes the origin.
    D3DXVec3TransformNormal(&vWorld, &vView, &mInverse);
    vDirection = Normalised(vWorld);
    vOrigin = D3DXVECTOR3(mInverse._41, mInverse._42, mInverse._43);
}

void C_Camera::PlaceAroundCentre(D3DXVECTOR3 vCentre, float& fDistance, float fYaw, float& fPitch)
{
    // At least 1 keeps the eye off the centre, where there would be no view direction. The
    // corrected distance and pitch are written back to the caller at the end.
    float d = fDistance < 1.0f ? 1.0f : fDistance;
    float p = fPitch;
    if (!m_bEditorView)
    {
        if (p > 1.0f)
            p = 0.999f;
        if (p < -0.2f)
            p = -0.199f;
        // Pitch 0.5 puts the eye level with the centre and values near 1 put it almost overhead.
        // The path is not a circle: at distance 200 and pitch 0.75 the eye is about 141 across and
        // 100 up, roughly 173 from the centre.
        const float s = std::sin(p * PI);
        SetViewParams(vCentre.x + std::sin(fYaw) * s * d, vCentre.y + std::cos(fYaw) * s * d,
                      vCentre.z + d * (2.0f * p - 1.0f), vCentre.x, vCentre.y, vCentre.z, m_vUp.x, m_vUp.y, m_vUp.z);
        UpdateBasis();
    }
    else
    {
        // The editor's pitch counts half turns above the ground, and here the eye does stay at
        // distance d.
        const float q = p * PI;
        const float fCos = std::cos(q);
        D3DXVECTOR3 vUp(0.0f, 0.0f, 1.0f);
        float a = fYaw;
        // Past the vertical the yaw gains half a turn and up is reversed, so the eye carries on
        // along the same circle. Pitch 2/3 is 120 degrees: the eye stands 0.5 d across on the far
        // side and 0.87 d up.
        if (fCos <= 0.0f)
        {
            vUp = D3DXVECTOR3(0.0f, 0.0f, -1.0f);
            a = fYaw + PI;
        }
        const float fAcross = std::fabs(fCos) * d;
        SetViewParams(vCentre.x + std::sin(a) * fAcross, vCentre.y + std::cos(a) * fAcross, vCentre.z + std::sin(q) * d,
                      vCentre.x, vCentre.y, vCentre.z, vUp.x, vUp.y, vUp.z);
        UpdateBasis();
        // The basis supplies an up at right angles to the view, even near the vertical. The view
        // is rebuilt because SetViewParams used the plain up.
        m_vUp = m_vCameraUp;
        RebuildView();
    }
    // Each placement resets the near plane, so a value from SetNearPlane lasts only until the next
    // one.
    m_fNear = PLACED_NEAR_PLANE;
    RebuildProjection();
    fDistance = d;
    fPitch = p;
}

void C_Camera::SetView(const D3DXVECTOR3* pCentre, const float* pDistance, const float* pYaw, const float* pPitch,
                       const float* pHeight, bool bSnap)
{
    // This comes before the net check, so the movement object learns the centre even when the
    // camera itself stays put.
    if (m_bMovementDrives && pCentre)
        m_pMovement->SetCentre(*pCentre, pYaw);
    C_Halo* pNet = gpRenderCore ? gpRenderCore->m_pHalo : nullptr;
    if (!pNet)
        return;
    // A null argument keeps the value the camera already has.
    if (pCentre)
        m_vCentre = *pCentre;
    if (pDistance)
        m_fDistance = *pDistance;
    if (pYaw)
        m_fYaw = *pYaw;
    if (pPitch)
        m_fPitch = *pPitch;
    if (pHeight)
        m_fHeight = *pHeight;
    if (m_bEditorView)
    {
        SEditorView& view = m_aEditorViews[m_nEditorView];
        if (pYaw)
            view.fYaw = *pYaw;
        if (pPitch)
            view.fPitch = *pPitch;
    }
    else if (bSnap)
    {
        // The ground is read under the eye as the last placement left it, since the new eye is not
        // known yet; it replaces the z of any centre passed in.
        m_vCentre.z = pNet->GetHeightClamped(m_vEye.x, m_vEye.y) + m_fHeight;
        if (m_nSceneKind == SCENE_KIND_BATTLE)
        {
            m_fDistance = std::clamp(m_fDistance, 100.0f, 2000.0f);
            // A snapped battle view derives its pitch from the distance and overrides the one
            // given: 0.55 at 100, 0.6 at 1050, 0.65 at 2000.
            m_fPitch = std::min(0.95f, (m_fDistance - 100.0f) * 5.2631578e-05f + 0.55f);
        }
    }
    PlaceAroundCentre(m_vCentre, m_fDistance, m_fYaw, m_fPitch);
    // Copied after the placement, so distance and pitch are the corrected values.
    m_vLastCentre = m_vCentre;
    m_fLastDistance = m_fDistance;
    m_fLastYaw = m_fYaw;
    m_fLastPitch = m_fPitch;
    m_fLastHeight = m_fHeight;
}

D3DXMATRIX C_Camera::GetViewProjectionWithFarPlane(float fFar) const
{
    // Built afresh from the lens values, so the camera's own projection is untouched and the
    // sub-pixel shift is absent.
    D3DXMATRIX mProjection;
    D3DXMatrixPerspectiveFovLH(&mProjection, m_fFov, m_fAspect, m_fNear, fFar);
    return m_mView * mProjection;
}

namespace
{
constexpr int CONST_JUMP_SPEED = 625; // CAMERA_JUMPSPEED
constexpr float TWO_PI = 6.2831855f;

float JumpSpeed()
{
    return gpConstArray ? gpConstArray->GetFloat(CONST_JUMP_SPEED) : 1.0f;
}

float Length(const D3DXVECTOR3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// An angle moved by whole turns towards the current one.
float NearTurn(float fCurrent, float fGiven)
{
    const float fDelta = fGiven - fCurrent;
    // Truncation drops whole turns but keeps the direction: from 0.5 to 7.0 the difference 6.5
    // loses one turn, giving about 0.717. Up to nearly a full turn can remain.
    const float m = std::trunc(fDelta * 0.15915494f);
    return fCurrent + fDelta - m * TWO_PI;
}
} // namespace

C_Halo* C_Camera::FlightNet() const
{
    if (m_pNet)
        return m_pNet;
    return gpRenderCore ? gpRenderCore->m_pHalo : nullptr;
}

void C_Camera::RefreshTerrainVisibility()
{
    if (gpRenderCore && gpRenderCore->m_pTerrain)
        gpRenderCore->m_pTerrain->UpdateVisibility();
}

D3DXVECTOR3 C_Camera::SnapFlightTarget(const D3DXVECTOR3& vTarget, C_Halo& net) const
{
    MovementVertex* pCell = nullptr;
    net.GetCellRef(pCell, vTarget.x, vTarget.y);
    if (pCell)
        return vTarget;
    const float dx = vTarget.x - m_vCentre.x;
    const float dy = vTarget.y - m_vCentre.y;
    const float fDistance = std::sqrt(dx * dx + dy * dy);
    // A target straight above or below the centre has no direction to search along.
    if (fDistance <= 0.0f)
        return vTarget;
    const float ux = dx / fDistance;
    const float uy = dy / fDistance;
    // Walks back from the target towards the centre one unit at a time, so the first cell found is
    // the one nearest the target on that line. If even the centre has none, the target is returned
    // unchanged.
    for (int n = static_cast<int>(fDistance); n >= 0; --n)
    {
        net.GetCellRef(pCell, m_vCentre.x + ux * static_cast<float>(n), m_vCentre.y + uy * static_cast<float>(n));
        if (pCell)
            return D3DXVECTOR3(static_cast<float>(pCell->x), static_cast<float>(pCell->y), static_cast<float>(pCell->height));
    }
    return vTarget;
}

void C_Camera::StartFlyTo(const D3DXVECTOR3* pTarget, const float* pDistance, const float* pYaw, const float* pPitch,
                          const float* pHeight, bool bSnap)
{
    if (m_bMovementDrives)
    {
        if (pTarget)
            m_pMovement->StartFlyTo(*pTarget, pYaw);
        return;
    }
    SMotionState& f = m_motion;
    D3DXVECTOR3 vTarget = pTarget ? *pTarget : m_vCentre;
    C_Halo* pNet = FlightNet();
    if (bSnap && pTarget && pNet)
        vTarget = SnapFlightTarget(vTarget, *pNet);
    f.vFlightTarget = vTarget;
    f.fTargetDistance = pDistance ? *pDistance : m_fDistance;
    f.fTargetYaw = pYaw ? NearTurn(m_fYaw, *pYaw) : m_fYaw;
    f.fTargetPitch = pPitch ? NearTurn(m_fPitch, *pPitch) : m_fPitch;
    f.fTargetHeight = pHeight ? *pHeight : m_fHeight;
    // One step for every 20 units: 400 units take 20 steps, and 50 units take 2.5, as the count
    // need not be whole.
    float fSteps = Length(f.vFlightTarget - m_vCentre) * 0.05f;
    if (fSteps < 1.0f)
    {
        // Omitted arguments were filled from the current values, so exact comparison works. A move
        // under 20 units with nothing else changed starts no flight; any other change gets 10
        // steps.
        if (f.fTargetDistance == m_fDistance && f.fTargetYaw == m_fYaw && f.fTargetPitch == m_fPitch &&
            f.fTargetHeight == m_fHeight)
            return;
        fSteps = 10.0f;
    }
    f.vFlightStep = (f.vFlightTarget - m_vCentre) / fSteps;
    f.fDistanceDelta = (f.fTargetDistance - m_fDistance) / fSteps;
    f.fYawDelta = (f.fTargetYaw - m_fYaw) / fSteps;
    f.fPitchDelta = (f.fTargetPitch - m_fPitch) / fSteps;
    f.fHeightDelta = (f.fTargetHeight - m_fHeight) / fSteps;
    f.fStepsLeft = fSteps;
    f.bFlightActive = true;
    f.bFlightFollowsNet = bSnap;
}

bool C_Camera::AdvanceFlight(float fFrameMs)
{
    SMotionState& f = m_motion;
    if (!f.bFlightActive)
        return false;
    // The steps covered grow with frame time and remaining distance, so the flight slows as it
    // nears its target. At 40 ms, 300 units left and a jump speed of 1 this is 1 + 1 = 2 steps.
    float fStep = (fFrameMs * 0.025f + Length(f.vFlightTarget - m_vCentre) * 0.0033333334f) * JumpSpeed();
    if (f.fStepsLeft - fStep > 0.0f)
        f.fStepsLeft -= fStep;
    else
    {
        // The last advance takes just the steps that are left, so it does not overshoot.
        fStep = f.fStepsLeft;
        f.fStepsLeft = 0.0f;
        f.bFlightActive = false;
    }
    D3DXVECTOR3 vCentre = m_vCentre + f.vFlightStep * fStep;
    float fDistance = m_fDistance + f.fDistanceDelta * fStep;
    float fYaw = m_fYaw + f.fYawDelta * fStep;
    float fPitch = m_fPitch + f.fPitchDelta * fStep;
    float fHeight = m_fHeight + f.fHeightDelta * fStep;
    SetView(&vCentre, &fDistance, &fYaw, &fPitch, &fHeight, f.bFlightFollowsNet);
    if (C_Halo* pNet = FlightNet())
    {
        // The eye is wanted at least 10 above the ground: over ground at 50 an eye at 52 falls
        // short by 8, which is added to the centre's height.
        const float fGround = pNet->GetHeightClamped(m_vEye.x, m_vEye.y) + 10.0f;
        if (m_vEye.z < fGround)
        {
            vCentre = m_vCentre;
            vCentre.z += fGround - m_vEye.z;
            SetView(&vCentre, nullptr, nullptr, nullptr, nullptr, f.bFlightFollowsNet);
        }
    }
    RefreshTerrainVisibility();
    // False in the frame of arrival too, although that call has still moved the camera.
    return f.bFlightActive;
}

// A move asked for along one axis; a move from rest starts the edge-scroll time again.
void C_Camera::RequestMove(float& fAxis, float v)
{
    // fAxis refers to a component of vRequestedMove, so the test for rest must come before the
    // write.
    if (m_motion.vRequestedMove.x == 0.0f && m_motion.vRequestedMove.y == 0.0f && m_motion.vRequestedMove.z == 0.0f)
        m_motion.dwEdgeScrollTime = 0;
    fAxis = v * 15.0f;
    m_motion.vRequestedMove.z = 0.0f;
}

void C_Camera::MoveForward(float v)
{
    if (m_bMovementDrives)
    {
        m_pMovement->MoveForward(v);
        return;
    }
    RequestMove(m_motion.vRequestedMove.y, v);
}

void C_Camera::Strafe(float v)
{
    if (m_bMovementDrives)
    {
        m_pMovement->Strafe(v);
        return;
    }
    RequestMove(m_motion.vRequestedMove.x, v);
}

void C_Camera::Turn(float v)
{
    if (m_bMovementDrives)
        m_pMovement->Turn(v);
    else
        m_motion.fTurnRequest = v;
}

void C_Camera::StopMotion()
{
    Turn(0.0f);
    Strafe(0.0f);
    MoveForward(0.0f);
    RotateSelectedForm();
}

void C_Camera::ReleaseStrafeKey()
{
    Strafe(0.0f);
    RotateSelectedForm();
}

void C_Camera::RotateSelectedForm()
{
    // Without frame services the core type is unknown, and the cast below decides alone; it yields
    // null for a missing core or one of another type.
    if (gpCoreFrameServices && gpCoreFrameServices->GetCoreType() != ICoreFrameServices::CORE_TYPE_BATTLE)
        return;
    if (CBattleCoreBase* pCore = dynamic_cast<CBattleCoreBase*>(gpRenderCore))
        pCore->OnKeyRotateSelectedForm();
}
