#pragma once
// What the foundation reads of the running scene: whether the application is capturing a
// movie (the clock then advances by the movie's fixed frame time), the current camera's view
// with the display's viewport (for the on-screen visibility test), and the camera's eye,
// look-at point and up vector (where the sound listener stands), and the camera's pick ray
// (what the cursor points at, for the bound boxes). The scene registers its
// implementation; without one there is no movie and no camera.

#include "platform/d3d9/Math.h"
#include "platform/win32/Types.h"

class ISceneServices
{
public:
    virtual ~ISceneServices() = default;

    // True while AVI or JPEG capture runs.
    virtual bool IsRecordingMovie() const = 0;
    // The fixed frame time of a captured movie, in milliseconds.
    virtual DWORD GetMovieFrameTime() const = 0;
    // The display's viewport and the camera's view and projection; false without a camera.
    virtual bool GetCameraView(D3DVIEWPORT9& viewport, D3DXMATRIX& view, D3DXMATRIX& projection) const
    {
        return false;
    }
    // The camera's eye, look-at point and up vector in world coordinates; false without a camera.
    virtual bool GetCameraVectors(D3DXVECTOR3& vEye, D3DXVECTOR3& vLookAt, D3DXVECTOR3& vUp) const
    {
        return false;
    }
    // The pick ray the camera last cast through the cursor: a world point and a unit direction;
    // false without a camera.
    virtual bool GetPickRay(D3DXVECTOR3& vOrigin, D3DXVECTOR3& vDirection) const
    {
        return false;
    }
};

// Null while no scene is registered; not owned.
extern ISceneServices* gpSceneServices;
