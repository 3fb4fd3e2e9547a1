#pragma once
// CKeyframeRenderUnits: how key framing reads a soldier's render unit into the timeline's
// records, and how a movie makes its render units from them. This one knows the animation
// machine: the facing and position the forces gave it, its animation with variant and time,
// and its size. The scene installs one that reads its picture instead (the model's angles and
// raised position, the material variant and the equipment choice) and makes render units that
// keep the records for their model.

#include "system/core/TimelineData.h"

class CUnit;
class IRenderUnit;

class CKeyframeRenderUnits
{
public:
    CKeyframeRenderUnits() = default;
    virtual ~CKeyframeRenderUnits() = default;
    CKeyframeRenderUnits(const CKeyframeRenderUnits&) = delete;
    CKeyframeRenderUnits& operator=(const CKeyframeRenderUnits&) = delete;

    // One soldier in one key frame.
    virtual void RecordFrame(const IRenderUnit& renderUnit, SUnitFrameData& frame) const;
    // What the soldier is, for the first key frame.
    virtual void RecordContent(const CUnit& unit, const IRenderUnit& renderUnit, SUnitContentData& content) const;
    // A movie's render unit: flags 2, no owner, placed and animated as the frame says and sized
    // as the content says; owned by the caller.
    virtual IRenderUnit* MakeMovieRenderUnit(const SUnitContentData& content, const SUnitFrameData& frame) const;

    // The one in use: the scene's where it is linked in, else the machine's.
    static const CKeyframeRenderUnits& Get();
    // Null puts the machine's back.
    static void Set(const CKeyframeRenderUnits* pRecorder);

    // The model's heading for a facing direction, in [0, 2π): a quarter turn from its angle.
    static float HeadingOf(const VECTOR& vDirection);
};
