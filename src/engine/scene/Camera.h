#pragma once
// C_Camera: the one scene camera, reached through gpCamera (null before the scene exists). This
// holds what the placed objects and the octree read of it: the eye, the view, the projection
// and the viewport, the projection rebuilt with another far plane, the pick ray through the
// mouse's position that each matrix update casts, and the movement object it owns.

#include "engine/scene/CameraMovement.h"
#include "platform/d3d9/Math.h"

class C_Camera
{
public:
    C_Camera();

    const D3DXVECTOR3& GetEye() const { return m_vEye; }
    const D3DXMATRIX& GetView() const { return m_mView; }
    const D3DXMATRIX& GetProjection() const { return m_mProjection; }
    const D3DVIEWPORT9& GetViewport() const { return m_viewport; }
    D3DXMATRIX GetViewProjection() const { return m_mView * m_mProjection; }
    // The view-projection with the far plane moved; the camera itself is unchanged.
    D3DXMATRIX GetViewProjectionWithFarPlane(float fFar) const;
    // The ray from the eye through a screen pixel of the viewport; the direction is unit length.
    void ComputePickRay(int x, int y, D3DXVECTOR3& vOrigin, D3DXVECTOR3& vDirection) const;
    // The ray the last matrix update cast through the mouse's position; unchanged by updates
    // made while there is no mouse.
    const D3DXVECTOR3& GetPickOrigin() const { return m_vPickOrigin; }
    const D3DXVECTOR3& GetPickDirection() const { return m_vPickDirection; }
    const D3DXVECTOR3& GetLookAt() const { return m_vLookAt; }
    const D3DXVECTOR3& GetUp() const { return m_vUp; }

    // Places the camera and rebuilds view and projection.
    void SetEye(const D3DXVECTOR3& vEye) { m_vEye = vEye; UpdateMatrices(); }
    void SetLookAt(const D3DXVECTOR3& vLookAt) { m_vLookAt = vLookAt; UpdateMatrices(); }
    void SetFarPlane(float fFar) { m_fFar = fFar; UpdateMatrices(); }
    void SetViewport(const D3DVIEWPORT9& viewport) { m_viewport = viewport; UpdateMatrices(); }
    void UpdateMatrices();
    // The camera's own movement object.
    CCameraMovement& GetMovement() { return m_movement; }

private:
    D3DXVECTOR3 m_vEye{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 m_vLookAt{0.0f, 1.0f, 0.0f};
    D3DXVECTOR3 m_vUp{0.0f, 0.0f, 1.0f};
    float m_fFov = 0.78539819f;
    float m_fNear = 1.0f;
    float m_fFar = 150000.0f;
    D3DVIEWPORT9 m_viewport{0, 0, 1024, 768, 0.0f, 1.0f};
    D3DXMATRIX m_mView;
    D3DXMATRIX m_mProjection;
    D3DXVECTOR3 m_vPickOrigin{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 m_vPickDirection{0.0f, 1.0f, 0.0f};
    CCameraMovement m_movement;
};

// Not owned: the scene sets it when it builds the camera.
inline C_Camera* gpCamera = nullptr;
