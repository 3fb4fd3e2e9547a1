#pragma once
// C_Camera: the one scene camera, reached through gpCamera (null before the scene exists).
// This holds what the sound manager reads of it so far: the eye, the look-at point and the up
// vector, in world coordinates.

#include "platform/d3d9/Math.h"

class C_Camera
{
public:
    const D3DXVECTOR3& GetEye() const { return m_vEye; }
    const D3DXVECTOR3& GetLookAt() const { return m_vLookAt; }
    const D3DXVECTOR3& GetUp() const { return m_vUp; }

    void SetEye(const D3DXVECTOR3& v) { m_vEye = v; }
    void SetLookAt(const D3DXVECTOR3& v) { m_vLookAt = v; }
    void SetUp(const D3DXVECTOR3& v) { m_vUp = v; }

private:
    D3DXVECTOR3 m_vEye{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 m_vLookAt{0.0f, 0.0f, 1.0f};
    D3DXVECTOR3 m_vUp{0.0f, 1.0f, 0.0f};
};

// Not owned: the scene sets it when it builds the camera.
inline C_Camera* gpCamera = nullptr;
