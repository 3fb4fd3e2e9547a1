#pragma once
// What key framing records of a battle for the host's timeline, one entry per key frame: a
// camera key and the placement and animation of every soldier's render unit, index-aligned with
// what each soldier is (filled in the first entry only), and the centre of each form. The host
// edits the camera keys and hands the entries back for movie rendering, with weather keys.
// Float fields compare exactly.

#include "system/foundation/math/Vector.h"
#include "system/foundation/stream/AArray.h"

#include <cstdint>

struct SUnitFrameData
{
    float afRotation[3] = {}; // the render unit's angles about x, y and z, in radians
    float afPosition[3] = {};
    uint8_t nAnimationType = 255; // 255: none
    uint8_t nAnimationVariant = 255;
    uint32_t nAnimationTime = 0;

    bool operator==(const SUnitFrameData& other) const;
};

struct SUnitContentData
{
    // Equipment per body part 0 to 67; the last entry stays -1.
    static constexpr int EQUIPMENT_SLOTS = 69;

    SUnitContentData();

    int32_t nUnitType = -1;
    float afScale[3] = {1.0f, 1.0f, 1.0f};
    int32_t nMaterialVariant = 0;
    int32_t anEquipment[EQUIPMENT_SLOTS];

    bool operator==(const SUnitContentData& other) const;
};

// One weather key of a movie: the from-preset blended into the to-preset by the factor.
struct SWeatherInterpolateData
{
    uint8_t nFromPreset = 0;
    uint8_t nToPreset = 0;
    float fFactor = 0.0f;

    bool operator==(const SWeatherInterpolateData& other) const;
};

class CTimelineData
{
public:
    CTimelineData() = default;
    CTimelineData(const CTimelineData& other) = default;
    CTimelineData& operator=(const CTimelineData& other) = default;
    ~CTimelineData() = default;

    bool operator==(const CTimelineData& other) const;

    int32_t GetKeyValue() const { return m_nKeyValue; }
    void SetKeyValue(int32_t nValue) { m_nKeyValue = nValue; }
    float* GetEye() { return m_afEye; }
    float* GetLookAt() { return m_afLookAt; }
    float* GetUp() { return m_afUp; }
    const float* GetEye() const { return m_afEye; }
    const float* GetLookAt() const { return m_afLookAt; }
    const float* GetUp() const { return m_afUp; }
    float GetFov() const { return m_fFov; }
    void SetFov(float fFov) { m_fFov = fFov; }

    // The soldiers recorded in this entry.
    int GetFrameCount() const { return m_aUnitFrames.GetCount(); }
    // Null for an index outside the list.
    SUnitFrameData* GetUnitFrame(int nIndex);
    const SUnitFrameData* GetUnitFrame(int nIndex) const;
    SUnitContentData* GetUnitContent(int nIndex);
    const SUnitContentData* GetUnitContent(int nIndex) const;
    int GetContentCount() const { return m_aUnitContents.GetCount(); }
    const AArray<VECTOR>& GetPathPoints() const { return m_aPathPoints; }

    void AddUnitFrame(const SUnitFrameData& frame) { m_aUnitFrames.Add(frame); }
    void AddUnitContent(const SUnitContentData& content) { m_aUnitContents.Add(content); }
    void AddPathPoint(const VECTOR& vPoint) { m_aPathPoints.Add(vPoint); }
    void ReserveUnitFrames(int nCount) { m_aUnitFrames.Reserve(nCount); }

private:
    int32_t m_nKeyValue = 0; // carried and compared; nothing reads it
    float m_afEye[3] = {0.0f, 0.0f, 0.0f};
    float m_afLookAt[3] = {0.0f, 1.0f, 0.0f};
    float m_afUp[3] = {0.0f, 0.0f, 1.0f};
    float m_fFov = 3.1415927f;
    AArray<SUnitFrameData> m_aUnitFrames;
    AArray<SUnitContentData> m_aUnitContents;
    AArray<VECTOR> m_aPathPoints; // one per form, the centre of its living soldiers
};

// The six values of a movie's render settings; the sixth is the shadow-map size.
struct SMovieRenderProperties
{
    int anValues[6] = {};
};
