#pragma once
// CObjective: a side objective of the current mission, found by its kind number: its state
// (0 and 1 open, 2 accomplished, 3 failed) and its points on the battle map. Closing it, either
// way, takes its points off the map.

#include "platform/d3d9/Math.h"
#include "system/foundation/stream/AArray.h"

class CObjective
{
public:
    static constexpr int STATE_OPEN = 1;
    static constexpr int STATE_ACCOMPLISHED = 2;
    static constexpr int STATE_FAILED = 3;

    explicit CObjective(int nKind) : m_nKind(nKind) {}

    int GetKind() const { return m_nKind; }
    int GetState() const { return m_nState; }
    void SetState(int nState);
    // An empty list takes the points away.
    void SetMapPoints(const AArray<D3DXVECTOR2>& aPoints) { m_aMapPoints = aPoints; }
    const AArray<D3DXVECTOR2>& GetMapPoints() const { return m_aMapPoints; }

private:
    int m_nKind;
    int m_nState = 0;
    AArray<D3DXVECTOR2> m_aMapPoints;
};
