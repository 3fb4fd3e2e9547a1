#pragma once
// CRenderUnitKeyframes: key framing and movies with the scene's render units. A soldier whose
// model is attached is recorded as he is drawn: the model's angles, its raised position, the
// material variant and the equipment of his current animation; one without a model as the
// machine has him. A movie's render units keep the records for the model they get.

#include "system/core/KeyframeRenderUnits.h"

class CRenderUnitKeyframes : public CKeyframeRenderUnits
{
public:
    void RecordFrame(const IRenderUnit& renderUnit, SUnitFrameData& frame) const override;
    void RecordContent(const CUnit& unit, const IRenderUnit& renderUnit, SUnitContentData& content) const override;
    IRenderUnit* MakeMovieRenderUnit(const SUnitContentData& content, const SUnitFrameData& frame) const override;
};
