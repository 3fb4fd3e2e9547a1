#pragma once
// What key framing records of a battle for the host's timeline, frame by frame: every form's
// position and, for each of its soldiers, the placement and animation of its render unit; the
// first frame also holds what each soldier looks like. The presentation's movie rendering
// reads the records back.

#include "system/foundation/math/Vector.h"
#include "system/foundation/stream/AArray.h"

struct SUnitFrameData
{
    VECTOR vPosition;
    float fYaw = 0.0f;
    // The render unit's animation type, class and remaining milliseconds.
    int anAnimation[3] = {};
};

struct SUnitContentData
{
    int nUnitType = -1;
};

class CTimelineData
{
public:
    // The soldiers recorded in this frame.
    int GetFrameCount() const { return m_aUnitFrames.GetCount(); }

    AArray<VECTOR> m_aFormPositions;
    AArray<SUnitFrameData> m_aUnitFrames;
    AArray<SUnitContentData> m_aUnitContents; // the first recorded frame only
};

// The six values of a movie's render settings; the sixth is the shadow-map size.
struct SMovieRenderProperties
{
    int anValues[6] = {};
};

// One weather key of a movie; the facade only hands the keys to the battle core.
struct SWeatherInterpolateData
{
};
