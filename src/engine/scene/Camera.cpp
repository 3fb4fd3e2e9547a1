#include "engine/scene/Camera.h"

#include "engine/render/RenderCore.h"
#include "engine/scene/Application.h"
#include "engine/scene/Mouse.h"
#include "engine/terrain/SceneEngine.h"
#include "platform/d3d9/Device.h"
#include "platform/engine/Engine.h"
#include "system/battlenet/Halo.h"
#include "system/core/DisplayGlobals.h"
#include "system/core/commands/CameraReplayItem.h"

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
    for (D3DXMATRIX* p : {&m_mView, &m_mProjection, &m_mBaseProjection, &m_mViewProjection, &m_mInverseView,
                          &m_mInverseProjection, &m_mInverseViewProjection})
        D3DXMatrixIdentity(p);
    m_fAspect = BackBufferWidth() / BackBufferHeight();
    RebuildProjection();
    RebuildView();
}

C_Camera::~C_Camera()
{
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
        D3DXMatrixTranslation(&mOffset, m_fSubPixelX, m_fSubPixelY, 0.0f);
        m_mProjection = m_mBaseProjection * mOffset;
    }
    C_Engine* pEngine = GetSceneEngine();
    if (pEngine)
        pEngine->SetCameraEye(&m_vEye);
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
    const D3DXMATRIX mShadow = pEngine->GetLightViewProjectionMatrix() * pEngine->GetShadowTextureMatrix();
    pEngine->SetShaderParameter(SV_SHADOW_TEXTURE, &mShadow);
}

void C_Camera::UpdateBasis()
{
    m_vForward = Normalised(m_vLookAt - m_vEye);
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
    const float vx = (2.0f * static_cast<float>(x) / BackBufferWidth() - 1.0f) / m_mProjection._11;
    const float vy = -(2.0f * static_cast<float>(y) / BackBufferHeight() - 1.0f) / m_mProjection._22;
    const D3DXVECTOR3 vView(vx, vy, 1.0f);
    D3DXMATRIX mInverse;
    if (!D3DXMatrixInverse(&mInverse, nullptr, &m_mView))
        D3DXMatrixIdentity(&mInverse);
    D3DXVECTOR3 vWorld;
    D3DXVec3TransformNormal(&vWorld, &vView, &mInverse);
    vDirection = Normalised(vWorld);
    vOrigin = D3DXVECTOR3(mInverse._41, mInverse._42, mInverse._43);
}

void C_Camera::PlaceAroundCentre(D3DXVECTOR3 vCentre, float& fDistance, float fYaw, float& fPitch)
{
    float d = fDistance < 1.0f ? 1.0f : fDistance;
    float p = fPitch;
    if (!m_bEditorView)
    {
        if (p > 1.0f)
            p = 0.999f;
        if (p < -0.2f)
            p = -0.199f;
        const float s = std::sin(p * PI);
        SetViewParams(vCentre.x + std::sin(fYaw) * s * d, vCentre.y + std::cos(fYaw) * s * d,
                      vCentre.z + d * (2.0f * p - 1.0f), vCentre.x, vCentre.y, vCentre.z, m_vUp.x, m_vUp.y, m_vUp.z);
        UpdateBasis();
    }
    else
    {
        const float q = p * PI;
        const float fCos = std::cos(q);
        D3DXVECTOR3 vUp(0.0f, 0.0f, 1.0f);
        float a = fYaw;
        if (fCos <= 0.0f)
        {
            vUp = D3DXVECTOR3(0.0f, 0.0f, -1.0f);
            a = fYaw + PI;
        }
        const float fAcross = std::fabs(fCos) * d;
        SetViewParams(vCentre.x + std::sin(a) * fAcross, vCentre.y + std::cos(a) * fAcross, vCentre.z + std::sin(q) * d,
                      vCentre.x, vCentre.y, vCentre.z, vUp.x, vUp.y, vUp.z);
        UpdateBasis();
        m_vUp = m_vCameraUp;
        RebuildView();
    }
    m_fNear = PLACED_NEAR_PLANE;
    RebuildProjection();
    fDistance = d;
    fPitch = p;
}

void C_Camera::SetView(const D3DXVECTOR3* pCentre, const float* pDistance, const float* pYaw, const float* pPitch,
                       const float* pHeight, bool bSnap)
{
    if (m_bMovementDrives && pCentre)
        m_pMovement->SetCentre(*pCentre, pYaw);
    C_Halo* pNet = gpRenderCore ? gpRenderCore->m_pHalo : nullptr;
    if (!pNet)
        return;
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
        m_vCentre.z = pNet->GetHeightClamped(m_vEye.x, m_vEye.y) + m_fHeight;
        if (m_nSceneKind == SCENE_KIND_BATTLE)
        {
            m_fDistance = std::clamp(m_fDistance, 100.0f, 2000.0f);
            m_fPitch = std::min(0.95f, (m_fDistance - 100.0f) * 5.2631578e-05f + 0.55f);
        }
    }
    PlaceAroundCentre(m_vCentre, m_fDistance, m_fYaw, m_fPitch);
    m_vLastCentre = m_vCentre;
    m_fLastDistance = m_fDistance;
    m_fLastYaw = m_fYaw;
    m_fLastPitch = m_fPitch;
    m_fLastHeight = m_fHeight;
}

D3DXMATRIX C_Camera::GetViewProjectionWithFarPlane(float fFar) const
{
    D3DXMATRIX mProjection;
    D3DXMatrixPerspectiveFovLH(&mProjection, m_fFov, m_fAspect, m_fNear, fFar);
    return m_mView * mProjection;
}
