/*
 * Compares timeline entries by value and hands out their per-soldier records by index. Two entries
 * are equal when the key value, the camera, the unit frames, the unit contents and the path points
 * all match; the entry's comparison calls those of its records through one array helper. The
 * getters share one bounds rule, so a caller can probe an index and test the result for null.
 */
#include "system/core/TimelineData.h"

#include <algorithm>

namespace
{
bool SameFloats(const float* pA, const float* pB, int nCount)
{
    return std::equal(pA, pA + nCount, pB);
}

// The counts are compared first, so b is not read past its end. Two empty arrays are equal.
template <typename T> bool SameArrays(const AArray<T>& a, const AArray<T>& b)
{
    if (a.GetCount() != b.GetCount())
        return false;
    for (int i = 0; i < a.GetCount(); ++i)
        if (!(a[i] == b[i]))
            return false;
    return true;
}

bool SamePoint(const VECTOR& a, const VECTOR& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
} // namespace

bool SUnitFrameData::operator==(const SUnitFrameData& other) const
{
    return SameFloats(afRotation, other.afRotation, 3) && SameFloats(afPosition, other.afPosition, 3) &&
           nAnimationType == other.nAnimationType && nAnimationVariant == other.nAnimationVariant &&
           nAnimationTime == other.nAnimationTime;
}

SUnitContentData::SUnitContentData()
{
    // The array has no initialiser of its own; without this fill operator== would read
    // indeterminate values.
    std::fill(std::begin(anEquipment), std::end(anEquipment), -1);
}

bool SUnitContentData::operator==(const SUnitContentData& other) const
{
    return std::equal(std::begin(anEquipment), std::end(anEquipment), std::begin(other.anEquipment)) &&
           nUnitType == other.nUnitType && SameFloats(afScale, other.afScale, 3) &&
           nMaterialVariant == other.nMaterialVariant;
}

bool SWeatherInterpolateData::operator==(const SWeatherInterpolateData& other) const
{
    return nFromPreset == other.nFromPreset && nToPreset == other.nToPreset && fFactor == other.fFactor;
}

bool CTimelineData::operator==(const CTimelineData& other) const
{
    // The path point counts are checked here because the loop below indexes both arrays by this
    // entry's count.
    if (m_nKeyValue != other.m_nKeyValue || !SameFloats(m_afEye, other.m_afEye, 3) ||
        !SameFloats(m_afLookAt, other.m_afLookAt, 3) || !SameFloats(m_afUp, other.m_afUp, 3) ||
        m_fFov != other.m_fFov || !SameArrays(m_aUnitFrames, other.m_aUnitFrames) ||
        !SameArrays(m_aUnitContents, other.m_aUnitContents) || m_aPathPoints.GetCount() != other.m_aPathPoints.GetCount())
        return false;
    for (int i = 0; i < m_aPathPoints.GetCount(); ++i)
        if (!SamePoint(m_aPathPoints[i], other.m_aPathPoints[i]))
            return false;
    return true;
}

SUnitFrameData* CTimelineData::GetUnitFrame(int nIndex)
{
    // With three frames, 0 to 2 give a pointer and -1 or 3 gives null. The pointer leads to the
    // stored record, so a write through it changes the entry.
    return nIndex < 0 || nIndex >= m_aUnitFrames.GetCount() ? nullptr : &m_aUnitFrames[nIndex];
}

const SUnitFrameData* CTimelineData::GetUnitFrame(int nIndex) const
{
    return nIndex < 0 || nIndex >= m_aUnitFrames.GetCount() ? nullptr : &m_aUnitFrames[nIndex];
}

SUnitContentData* CTimelineData::GetUnitContent(int nIndex)
{
    return nIndex < 0 || nIndex >= m_aUnitContents.GetCount() ? nullptr : &m_aUnitContents[nIndex];
}

const SUnitContentData* CTimelineData::GetUnitContent(int nIndex) const
{
    return nIndex < 0 || nIndex >= m_aUnitContents.GetCount() ? nullptr : &m_aUnitContents[nIndex];
}
