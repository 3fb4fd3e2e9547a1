/*
 * Copies the scene camera's current values to callers. Each getter answers false and leaves its
 * outputs untouched when an object it needs is absent, so the result must be tested before the
 * outputs are used.
 */
#include "engine/scene/CameraSceneServices.h"

#include "engine/scene/Camera.h"
#include "engine/scene/Mouse.h"
#include "system/core/DisplayGlobals.h"

bool CCameraSceneServices::GetCameraView(D3DVIEWPORT9& viewport, D3DXMATRIX& view, D3DXMATRIX& projection) const
{
    if (!gpCamera)
        return false;
    // The viewport is the global one, not a value held by the camera.
    viewport = gViewport;
    view = gpCamera->GetView();
    projection = gpCamera->GetProjection();
    return true;
}

bool CCameraSceneServices::GetCameraVectors(D3DXVECTOR3& vEye, D3DXVECTOR3& vLookAt, D3DXVECTOR3& vUp) const
{
    if (!gpCamera)
        return false;
    vEye = gpCamera->GetEye();
    vLookAt = gpCamera->GetLookAt();
    vUp = gpCamera->GetUp();
    return true;
}

bool CCameraSceneServices::GetPickRay(D3DXVECTOR3& vOrigin, D3DXVECTOR3& vDirection) const
{
    if (!gpCamera || !gpMouse)
        return false;
    vOrigin = gpCamera->GetPickOrigin();
    vDirection = gpCamera->GetPickDirection();
    return true;
}
