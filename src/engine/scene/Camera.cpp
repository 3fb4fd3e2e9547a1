#include "engine/scene/Camera.h"

#include "engine/scene/Mouse.h"

#include <cmath>

C_Camera::C_Camera()
{
    UpdateMatrices();
}

void C_Camera::UpdateMatrices()
{
    D3DXMatrixLookAtLH(&m_mView, &m_vEye, &m_vLookAt, &m_vUp);
    const float fAspect = m_viewport.Height ? static_cast<float>(m_viewport.Width) / m_viewport.Height : 1.0f;
    D3DXMatrixPerspectiveFovLH(&m_mProjection, m_fFov, fAspect, m_fNear, m_fFar);
    if (gpMouse)
        ComputePickRay(static_cast<int>(gpMouse->m_fX), static_cast<int>(gpMouse->m_fY), m_vPickOrigin, m_vPickDirection);
}

D3DXMATRIX C_Camera::GetViewProjectionWithFarPlane(float fFar) const
{
    const float fAspect = m_viewport.Height ? static_cast<float>(m_viewport.Width) / m_viewport.Height : 1.0f;
    D3DXMATRIX mProjection;
    D3DXMatrixPerspectiveFovLH(&mProjection, m_fFov, fAspect, m_fNear, fFar);
    return m_mView * mProjection;
}

void C_Camera::ComputePickRay(int x, int y, D3DXVECTOR3& vOrigin, D3DXVECTOR3& vDirection) const
{
    // The point on the near plane under the cursor, in view space, then back to the world.
    const float fWidth = m_viewport.Width ? static_cast<float>(m_viewport.Width) : 1.0f;
    const float fHeight = m_viewport.Height ? static_cast<float>(m_viewport.Height) : 1.0f;
    const D3DXVECTOR3 vView(((2.0f * static_cast<float>(x - static_cast<int>(m_viewport.X)) / fWidth) - 1.0f) / m_mProjection._11,
                            -((2.0f * static_cast<float>(y - static_cast<int>(m_viewport.Y)) / fHeight) - 1.0f) / m_mProjection._22,
                            1.0f);
    D3DXMATRIX mInverse;
    D3DXMatrixInverse(&mInverse, nullptr, &m_mView);
    vDirection = D3DXVECTOR3(vView.x * mInverse._11 + vView.y * mInverse._21 + vView.z * mInverse._31,
                             vView.x * mInverse._12 + vView.y * mInverse._22 + vView.z * mInverse._32,
                             vView.x * mInverse._13 + vView.y * mInverse._23 + vView.z * mInverse._33);
    const float fLength = std::sqrt(vDirection.x * vDirection.x + vDirection.y * vDirection.y + vDirection.z * vDirection.z);
    if (fLength > 0.0f)
        vDirection /= fLength;
    vOrigin = D3DXVECTOR3(mInverse._41, mInverse._42, mInverse._43);
}
