#pragma once
// CCameraReplayItem: one recorded camera state. The camera fills the values when it records
// and reads them back when it plays; what they mean is the camera's.

#include "system/foundation/math/Vector.h"
#include "system/foundation/stream/SaveLoadBuffer.h"

class CCameraReplayItem : public ISerializable
{
public:
    // The time, the five values, the three vectors, then the extra value; no marker.
    void Serialize(CSLBuffer& buffer) override;

    bool operator==(const CCameraReplayItem& other) const;

    ULONG dwTime = 0; // milliseconds
    float flExtra = 0.0f;
    float aflValues[5] = {};
    VECTOR avVectors[3];
};
