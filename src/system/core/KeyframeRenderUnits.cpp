/*
 * Copies a unit's placement, animation and size into plain timeline records and builds a
 * stand-alone render unit back from them. The virtual methods are reached through a replaceable
 * recorder that Get returns. Recording and playback meet in the byte fields, where 255 stands for
 * "no value": ToByte writes it and MakeMovieRenderUnit checks for it.
 */
#include "system/core/KeyframeRenderUnits.h"

#include "system/forces/units/RenderUnit.h"
#include "system/forces/units/RenderUnitMachine.h"
#include "system/forces/units/Unit.h"
#include "system/foundation/math/Transcendental.h"

namespace
{
constexpr float PI = 3.14159265358979f;
// A byte's field holds no animation type or variant outside 0 to 254.
constexpr int BYTE_NONE = 255;
// A movie's soldiers are sized between their bounds, which are both the recorded size.
constexpr unsigned int MOVIE_FLAGS = 2;

const CKeyframeRenderUnits gMachineKeyframes;
// Points at the built-in recorder or at one handed to Set. It does not own its target, so an
// installed recorder must live until Set replaces it.
const CKeyframeRenderUnits* gpKeyframes = &gMachineKeyframes;

// Negative values and values from 255 up become 255: 254 stays 254, while -1 and 300 both give
// 255.
uint8_t ToByte(int nValue)
{
    return static_cast<uint8_t>(nValue >= 0 && nValue < BYTE_NONE ? nValue : BYTE_NONE);
}
} // namespace

const CKeyframeRenderUnits& CKeyframeRenderUnits::Get() { return *gpKeyframes; }

void CKeyframeRenderUnits::Set(const CKeyframeRenderUnits* pRecorder)
{
    gpKeyframes = pRecorder ? pRecorder : &gMachineKeyframes;
}

float CKeyframeRenderUnits::HeadingOf(const VECTOR& vDirection)
{
    // With atan2 in [-π, π] the sum lies in [-π/2, 3π/2]. Direction (1, 0) gives π/2, and (-1, -1)
    // gives -π/4, which the next step turns into 7π/4.
    float fHeading = SimMath::atan2(vDirection.y, vDirection.x) + PI * 0.5f;
    if (fHeading < 0.0f)
        fHeading += 2.0f * PI;
    // A tiny negative heading plus 2π can round to 2π itself, which would break the half-open
    // range.
    if (fHeading >= 2.0f * PI)
        fHeading -= 2.0f * PI;
    return fHeading;
}

void CKeyframeRenderUnits::RecordFrame(const IRenderUnit& renderUnit, SUnitFrameData& frame) const
{
    frame.nAnimationType = ToByte(renderUnit.GetAnimationType());
    // For another kind of render unit just the animation type is written; the other fields keep
    // what the caller put there.
    const auto* pMachine = dynamic_cast<const CRenderUnitMachine*>(&renderUnit);
    if (!pMachine)
        return;
    const SPositionDir& placement = pMachine->GetPlacement();
    frame.afRotation[2] = HeadingOf(placement.m_vDirection);
    frame.afPosition[0] = placement.m_vPosition.x;
    frame.afPosition[1] = placement.m_vPosition.y;
    frame.afPosition[2] = placement.m_vPosition.z;
    frame.nAnimationVariant = ToByte(pMachine->GetVariantIndex());
    frame.nAnimationTime = pMachine->GetAnimationTime();
}

void CKeyframeRenderUnits::RecordContent(const CUnit& unit, const IRenderUnit& renderUnit,
                                         SUnitContentData& content) const
{
    content.nUnitType = static_cast<int32_t>(unit.m_Properties.m_eType);
    if (const auto* pMachine = dynamic_cast<const CRenderUnitMachine*>(&renderUnit))
    {
        const VECTOR& vScale = pMachine->GetScale();
        content.afScale[0] = vScale.x;
        content.afScale[1] = vScale.y;
        content.afScale[2] = vScale.z;
    }
}

IRenderUnit* CKeyframeRenderUnits::MakeMovieRenderUnit(const SUnitContentData& content,
                                                       const SUnitFrameData& frame) const
{
    const VECTOR vScale(content.afScale[0], content.afScale[1], content.afScale[2]);
    IRenderUnit* pRenderUnit = CreateRenderUnit(nullptr, MOVIE_FLAGS, 1.0f, &vScale, &vScale);
    const VECTOR vAngles(frame.afRotation[0], frame.afRotation[1], frame.afRotation[2]);
    const VECTOR vPosition(frame.afPosition[0], frame.afPosition[1], frame.afPosition[2]);
    pRenderUnit->SetPlacement(vAngles, vPosition);
    auto* pMachine = dynamic_cast<CRenderUnitMachine*>(pRenderUnit);
    if (pMachine && frame.nAnimationType != BYTE_NONE)
    {
        // The machine of a render unit without an owner knows one variant of each type.
        const int nVariant = frame.nAnimationVariant == BYTE_NONE ? 0 : frame.nAnimationVariant;
        pMachine->SetAnimation(frame.nAnimationType, nVariant, frame.nAnimationTime);
        // The setting is read back, because the machine may not have taken the recorded variant;
        // variant 0 is then requested with the same type and time.
        if (pMachine->GetAnimationType() != frame.nAnimationType || pMachine->GetVariantIndex() != nVariant)
            pMachine->SetAnimation(frame.nAnimationType, 0, frame.nAnimationTime);
    }
    return pRenderUnit;
}
