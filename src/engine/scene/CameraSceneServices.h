#pragma once
// CCameraSceneServices: what the system reads of the scene, answered from the scene camera
// (gpCamera) and the mouse: the camera's view, its vectors and the pick ray its last matrix
// update cast through the cursor; and whether the application captures a movie, whose frames
// are a fixed time apart.

#include "engine/scene/Application.h"
#include "system/foundation/SceneServices.h"

class CCameraSceneServices : public ISceneServices
{
public:
    bool IsRecordingMovie() const override { return g_pApplication && g_pApplication->IsRecordingMovie(); }
    DWORD GetMovieFrameTime() const override { return C_Application::MOVIE_FRAME_MS; }
    bool GetCameraView(D3DVIEWPORT9& viewport, D3DXMATRIX& view, D3DXMATRIX& projection) const override;
    bool GetCameraVectors(D3DXVECTOR3& vEye, D3DXVECTOR3& vLookAt, D3DXVECTOR3& vUp) const override;
    // False without a camera or without a mouse to cast it through.
    bool GetPickRay(D3DXVECTOR3& vOrigin, D3DXVECTOR3& vDirection) const override;
};
