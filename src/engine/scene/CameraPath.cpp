/*
 * Plays a keyed camera flight one frame at a time. Advance locks and freezes the movement object,
 * takes the key pair around the current position, interpolates eye, look-at, up and field of view
 * between them, and sets the camera directly. It then moves the position by a frame time smoothed
 * in one static record that all paths share. Once the position passes the key count, End resets
 * the path and gives the camera back. Skip only edits the position or the keys, so its effect
 * shows in later Advance calls.
 */
#include "engine/scene/CameraPath.h"

#include "engine/effects/EffectManager.h"
#include "engine/render/RenderCore.h"
#include "engine/scene/Camera.h"
#include "engine/terrain/Terrain.h"
#include "system/battlenet/Halo.h"

namespace
{
constexpr float EYE_ABOVE_NET = 250.0f;

struct SSmoothedFrameTime
{
    bool bSeen = false;
    float fMs = 0.0f;
};

SSmoothedFrameTime& Smoothed()
{
    static SSmoothedFrameTime smoothed;
    return smoothed;
}

// Cubic Hermite curve: s = 0 gives p0 and s = 1 gives p1, so neighbouring segments meet at their
// shared key. At s = 0.5 the weights are 0.5 for each point, 0.125 for m0 and -0.125 for m1.
float Hermite(float p0, float m0, float p1, float m1, float s)
{
    const float s2 = s * s;
    const float s3 = s2 * s;
    return (2 * s3 - 3 * s2 + 1) * p0 + (s3 - 2 * s2 + s) * m0 + (-2 * s3 + 3 * s2) * p1 + (s3 - s2) * m1;
}

D3DXVECTOR3 Hermite(const D3DXVECTOR3& p0, const D3DXVECTOR3& m0, const D3DXVECTOR3& p1, const D3DXVECTOR3& m1,
                    float s)
{
    return D3DXVECTOR3(Hermite(p0.x, m0.x, p1.x, m1.x, s), Hermite(p0.y, m0.y, p1.y, m1.y, s),
                       Hermite(p0.z, m0.z, p1.z, m1.z, s));
}

void RefreshVisibility()
{
    if (gpRenderCore && gpRenderCore->m_pTerrain)
        gpRenderCore->m_pTerrain->UpdateVisibility();
}

} // namespace

float CCameraPath::GetSmoothedFrameTime()
{
    return Smoothed().fMs;
}

bool CCameraPath::Advance(float fFrameMs, int* pEvent)
{
    if (gpCamera)
    {
        gpCamera->GetMovement().SetInputLocked(true);
        gpCamera->GetMovement().SetFrozen(true);
    }
    if (!m_bActive || m_aKeys.GetCount() == 0)
    {
        if (pEvent)
            *pEvent = -1;
        if (gpCamera)
            gpCamera->GetMovement().SetFrozen(false);
        return false;
    }
    // The whole part picks the segment, the fraction the place in it: 2.25 is a quarter of the way
    // from key 2 to key 3. With four keys, 3.5 lies between key 3 and key 0, since KeyAt answers
    // key 0 past the end.
    const int n = static_cast<int>(m_fPosition);
    const float s = m_fPosition - static_cast<float>(n);
    const SCameraPathKey& a = KeyAt(n);
    const SCameraPathKey& b = KeyAt(n + 1);
    if (pEvent)
        *pEvent = a.m_nEvent;
    D3DXVECTOR3 vEye = Hermite(a.m_vEye, a.m_vEyeOut, b.m_vEye, b.m_vEyeIn, s);
    const D3DXVECTOR3 vLookAt = Hermite(a.m_vLookAt, a.m_vLookAtOut, b.m_vLookAt, b.m_vLookAtIn, s);
    D3DXVECTOR3 vUp = Hermite(a.m_vUp, a.m_vUpOut, b.m_vUp, b.m_vUpIn, s);
    // Interpolating by component does not keep the length at 1, so the up vector is normalized
    // again.
    D3DXVec3Normalize(&vUp, &vUp);
    const float fFov = Hermite(a.m_fFov, a.m_fFovOut, b.m_fFov, b.m_fFovIn, s);
    C_Halo* pNet = gpRenderCore ? gpRenderCore->m_pHalo : nullptr;
    if (pNet)
    {
        const float fFloor = pNet->GetHeightClamped(vEye.x, vEye.y) + EYE_ABOVE_NET;
        if (vEye.z < fFloor)
            vEye.z = fFloor;
    }
    if (gpCamera)
    {
        gpCamera->SetViewParams(vEye.x, vEye.y, vEye.z, vLookAt.x, vLookAt.y, vLookAt.z, vUp.x, vUp.y, vUp.z);
        gpCamera->SetFov(fFov);
        gpCamera->SetEye(vEye.x, vEye.y, vEye.z);
    }
    RefreshVisibility();
    SSmoothedFrameTime& smoothed = Smoothed();
    // The first frame is taken whole, so the average does not start from 0. After it, 20 ms
    // followed by 30 ms gives 20 * 0.6 + 30 * 0.4 = 24.
    smoothed.fMs = smoothed.bSeen ? smoothed.fMs * 0.6f + fFrameMs * 0.4f : fFrameMs;
    smoothed.bSeen = true;
    m_fPosition += smoothed.fMs * m_fSpeed;
    if (m_fPosition > static_cast<float>(m_aKeys.GetCount()))
    {
        End();
        return false;
    }
    // Effects run on the raw frame time, not the smoothed one, and are not updated here on the
    // frame that ends the path.
    if (gpEffectManager && fFrameMs > 0.0f)
        gpEffectManager->Update(static_cast<DWORD>(fFrameMs));
    return true;
}

void CCameraPath::End()
{
    m_bActive = false;
    m_fPosition = 0.0f;
    if (gpCamera)
    {
        // Unfreezing comes before the camera update, because a frozen movement object leaves the
        // camera alone.
        gpCamera->GetMovement().SetFrozen(false);
        gpCamera->GetMovement().SetInputLocked(false);
        gpCamera->Update(0.0f);
    }
    RefreshVisibility();
}

void CCameraPath::Skip(bool bToEnd)
{
    if (bToEnd)
    {
        m_fPosition = static_cast<float>(m_aKeys.GetCount());
        if (gpCamera)
        {
            gpCamera->StopMotion();
            gpCamera->GetMovement().SetInputLocked(false);
        }
        return;
    }
    // The segment being played keeps both its keys; the one after it gets the last key as its end.
    // With six keys at position 1.3, m is 3: key 3 becomes a copy of key 5, and keys 4 and 5 are
    // dropped.
    const int m = static_cast<int>(m_fPosition) + 2;
    if (m >= m_aKeys.GetCount())
        return;
    m_aKeys[m] = m_aKeys[m_aKeys.GetCount() - 1];
    while (m_aKeys.GetCount() > m + 1)
        m_aKeys.RemoveAt(m_aKeys.GetCount() - 1);
}
