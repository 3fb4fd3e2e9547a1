/*
 * Each Update works in two stages: Wanted computes the ideal view on the path from m_FromView to
 * the target, then the shown values close part of their gap to it and SetCamera hands them to
 * gpCamera. A glide runs while m_nReachedView differs from m_nTargetView; GoToView starts one and
 * Update ends it by making the two equal. Both indices start at 0, so view 0 is the first one
 * wanted.
 */
#include "engine/scene/ManagementCamera.h"

#include "engine/render/RenderCore.h"
#include "engine/scene/Camera.h"
#include "engine/terrain/Terrain.h"

#include <cmath>

namespace
{
constexpr float PI = 3.1415927f;
constexpr float ARC_LIFT = 0.7f;
// Share of the gap closed per Update call, whatever the frame's length: a gap of 100 is 95 after
// one call.
constexpr float SMOOTHING = 0.05f;

bool IsValidIndex(int nIndex)
{
    return nIndex >= 0 && nIndex < CManagementCamera::VIEW_COUNT;
}

D3DXVECTOR3 Toward(const D3DXVECTOR3& vShown, const D3DXVECTOR3& vWanted)
{
    return vWanted * SMOOTHING + vShown * (1.0f - SMOOTHING);
}
} // namespace

void CManagementCamera::SetView(const SManagementView& view, int nIndex)
{
    if (!IsValidIndex(nIndex))
        return;
    m_aViews[nIndex] = view;
    if (nIndex != 0)
        return;
    m_vShownEye = view.m_vEye;
    m_vShownLookAt = view.m_vLookAt;
    m_vShownUp = view.m_vUp;
    m_fShownFov = view.m_fFov;
}

void CManagementCamera::GoToView(int nIndex)
{
    if (!IsValidIndex(nIndex))
        return;
    if (m_nReachedView != m_nTargetView)
    {
        m_FromView.m_vEye = m_vShownEye;
        m_FromView.m_vLookAt = m_vShownLookAt;
        m_FromView.m_vUp = m_vShownUp;
        m_FromView.m_fFov = m_fShownFov;
    }
    else
        m_FromView = m_aViews[m_nReachedView];
    // Asking for the reached view during a glide makes the indices equal, so Wanted returns that
    // view at once and only the smoothing softens the way back.
    m_nTargetView = nIndex;
    m_fElapsed = 0.0f;
}

SManagementView CManagementCamera::Wanted() const
{
    const SManagementView& to = m_aViews[m_nTargetView];
    if (m_nReachedView == m_nTargetView)
        return to;
    const SManagementView& from = m_FromView;
    // A duration of zero counts as a finished path, which also avoids the division.
    const float s = to.m_fDuration > 0.0f ? m_fElapsed / to.m_fDuration : 1.0f;
    // Eases in and out: s = 0.25 gives u of about 0.15, s = 0.5 gives 0.5.
    const float u = 1.0f - (std::cos(PI * s) + 1.0f) / 2.0f;
    SManagementView view = to;
    view.m_vEye = from.m_vEye + (to.m_vEye - from.m_vEye) * u;
    view.m_vUp = from.m_vUp + (to.m_vUp - from.m_vUp) * u;
    view.m_fFov = (1.0f - u) * from.m_fFov + u * to.m_fFov;
    view.m_vLookAt.x = from.m_vLookAt.x + s * (to.m_vLookAt.x - from.m_vLookAt.x);
    view.m_vLookAt.y = from.m_vLookAt.y + s * (to.m_vLookAt.y - from.m_vLookAt.y);
    const float a = from.m_vLookAt.z + s * (to.m_vLookAt.z - from.m_vLookAt.z);
    // Zero at both ends, so the path meets both views; at s = 0.5 it is 0.7, which makes the
    // look-at height 30 percent straight path and 70 percent eye height.
    const float v = ARC_LIFT * std::sin(PI * s);
    view.m_vLookAt.z = a * (1.0f - v) + v * view.m_vEye.z;
    return view;
}

void CManagementCamera::Update(float fFrameMs)
{
    // Taken before the time advances, so a glide's first frame is computed at s = 0.
    const SManagementView wanted = Wanted();
    if (m_nReachedView != m_nTargetView)
    {
        m_fElapsed += fFrameMs * 0.001f;
        if (m_fElapsed >= m_aViews[m_nTargetView].m_fDuration)
        {
            m_nReachedView = m_nTargetView;
            m_fElapsed = 0.0f;
        }
    }
    m_vShownEye = Toward(m_vShownEye, wanted.m_vEye);
    m_vShownLookAt = Toward(m_vShownLookAt, wanted.m_vLookAt);
    m_vShownUp = Toward(m_vShownUp, wanted.m_vUp);
    m_fShownFov = SMOOTHING * wanted.m_fFov + (1.0f - SMOOTHING) * m_fShownFov;
    SetCamera();
}

void CManagementCamera::SetCamera() const
{
    if (gpCamera)
    {
        gpCamera->SetViewParams(m_vShownEye.x, m_vShownEye.y, m_vShownEye.z, m_vShownLookAt.x, m_vShownLookAt.y,
                                m_vShownLookAt.z, m_vShownUp.x, m_vShownUp.y, m_vShownUp.z);
        gpCamera->SetFov(m_fShownFov);
        gpCamera->SetEye(m_vShownEye.x, m_vShownEye.y, m_vShownEye.z);
        gpCamera->SetMovementView(m_vShownEye, m_vShownLookAt, m_vShownUp, nullptr, true);
    }
    if (gpRenderCore && gpRenderCore->m_pTerrain)
        gpRenderCore->m_pTerrain->UpdateVisibility();
}
