#pragma once
// SMapInfo: one marker of a mission, drawn on the mission's map picture at x, y or, with a
// world position, on the battle minimap.

#include "platform/win32/Types.h"
#include "system/foundation/stream/SaveLoadBuffer.h"

struct SMapInfo
{
    SMapInfo() = default;
    SMapInfo(LONG nX, LONG nY, UINT nText, bool bWorldPosition, float fWorldX, float fWorldY)
        : m_nX(nX), m_nY(nY), m_nText(nText), m_bWorldPosition(bWorldPosition), m_fWorldX(fWorldX),
          m_fWorldY(fWorldY)
    {
    }

    bool operator==(const SMapInfo& o) const
    {
        return m_nX == o.m_nX && m_nY == o.m_nY && m_nText == o.m_nText &&
               m_bWorldPosition == o.m_bWorldPosition && m_fWorldX == o.m_fWorldX && m_fWorldY == o.m_fWorldY;
    }

    // The six fields in order; no marker, no version.
    void Serialize(CSLBuffer& buffer);

    LONG m_nX = 0; // 0 when the marker has a world position
    LONG m_nY = 0;
    UINT m_nText = 0; // the label's text number
    bool m_bWorldPosition = false;
    float m_fWorldX = 0.0f;
    float m_fWorldY = 0.0f;
};
