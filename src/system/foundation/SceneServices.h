#pragma once
// What the foundation reads of the running scene: whether the application is capturing a
// movie (the clock then advances by the movie's fixed frame time). The scene registers its
// implementation once it exists; before that there is no movie.

#include "platform/win32/Types.h"

class ISceneServices
{
public:
    virtual ~ISceneServices() = default;

    // True while AVI or JPEG capture runs.
    virtual bool IsRecordingMovie() const = 0;
    // The fixed frame time of a captured movie, in milliseconds.
    virtual DWORD GetMovieFrameTime() const = 0;
};

// Null until the scene exists; not owned.
extern ISceneServices* gpSceneServices;
