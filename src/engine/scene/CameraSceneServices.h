#pragma once
// CCameraSceneServices: what the system reads of the scene, answered from the scene camera
// (gpCamera) and the mouse: the camera's view, its vectors and the pick ray its last matrix
// update cast through the cursor. No movie capture is built, so none is ever running.

#include "system/foundation/SceneServices.h"

class CCameraSceneServices : public ISceneServices
{
public:
    bool IsRecordingMovie() const override { return false; }
    DWORD GetMovieFrameTime() const override { return 0; }
    bool GetCameraView(D3DVIEWPORT9& viewport, D3DXMATRIX& view, D3DXMATRIX& projection) const override;
    bool GetCameraVectors(D3DXVECTOR3& vEye, D3DXVECTOR3& vLookAt, D3DXVECTOR3& vUp) const override;
    // False without a camera or without a mouse to cast it through.
    bool GetPickRay(D3DXVECTOR3& vOrigin, D3DXVECTOR3& vDirection) const override;
};
