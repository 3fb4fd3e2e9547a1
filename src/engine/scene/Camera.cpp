#include "engine/scene/Camera.h"

C_Camera::C_Camera()
{
    UpdateMatrices();
}

void C_Camera::UpdateMatrices()
{
    D3DXMatrixLookAtLH(&m_mView, &m_vEye, &m_vLookAt, &m_vUp);
    const float fAspect = m_viewport.Height ? static_cast<float>(m_viewport.Width) / m_viewport.Height : 1.0f;
    D3DXMatrixPerspectiveFovLH(&m_mProjection, m_fFov, fAspect, m_fNear, m_fFar);
}

D3DXMATRIX C_Camera::GetViewProjectionWithFarPlane(float fFar) const
{
    const float fAspect = m_viewport.Height ? static_cast<float>(m_viewport.Width) / m_viewport.Height : 1.0f;
    D3DXMATRIX mProjection;
    D3DXMatrixPerspectiveFovLH(&mProjection, m_fFov, fAspect, m_fNear, fFar);
    return m_mView * mProjection;
}
