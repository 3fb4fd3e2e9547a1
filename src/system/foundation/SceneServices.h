#pragma once
// What the foundation reads of the running scene: whether the application is capturing a
// movie (the clock then advances by the movie's fixed frame time), and the current camera's
// view with the display's viewport (for the on-screen visibility test). The scene registers
// its implementation once it exists; before that there is no movie and no camera.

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
};

// Null until the scene exists; not owned.
extern ISceneServices* gpSceneServices;
