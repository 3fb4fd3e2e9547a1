#pragma once
// CMissionObjective: one objective of a mission: its title and description text numbers, its
// state (0 or 1 open, 2 accomplished, 3 failed), points on the mission's map picture and points
// on the battle map. Only the state, the texts and the map points are saved.

#include "platform/d3d9/Math.h"
#include "platform/mfc/Point.h"
#include "platform/mfc/String.h"
#include "system/foundation/stream/AArray.h"
#include "system/foundation/stream/AMap.h"
#include "system/foundation/stream/SaveLoadBuffer.h"

class CMissionObjective : public ISerializable
{
public:
    static constexpr int STATE_OPEN = 1;
    static constexpr int STATE_ACCOMPLISHED = 2;
    static constexpr int STATE_FAILED = 3;

    CMissionObjective() = default;

    // The text of the stored number; empty when the string table lacks it.
    CString GetTitle() const;
    CString GetDescription() const;
    void SetTitleId(UINT nText) { m_nTitle = nText; }
    void SetDescriptionId(UINT nText) { m_nDescription = nText; }
    UINT GetTitleId() const { return m_nTitle; }
    UINT GetDescriptionId() const { return m_nDescription; }

    int GetState() const { return m_nState; }
    void SetState(int nState) { m_nState = nState; }

    void AddPoint(LONG x, LONG y) { m_aPoints.Add(CPoint(x, y)); }
    AArray<CPoint>& GetPoints() { return m_aPoints; }
    const AArray<CPoint>& GetPoints() const { return m_aPoints; }

    AArray<D3DXVECTOR2> GetWorldPoints() const { return m_aWorldPoints; }
    void SetWorldPoints(AArray<D3DXVECTOR2> aPoints) { m_aWorldPoints = aPoints; }
    void ClearWorldPoints() { m_aWorldPoints.RemoveAll(); }

    AArray<CString, const CString&>& GetTextList() { return m_aTexts; }
    AMap<CString, CString, CString>& GetTextMap() { return m_mapTexts; }

    // State, title, description, then the map points (count, each an 8-byte block). Loading
    // empties the map points first; a count that cannot be read leaves them empty.
    void Serialize(CSLBuffer& buffer) override;

private:
    UINT m_nTitle = 0;
    UINT m_nDescription = 0;
    AArray<CString, const CString&> m_aTexts;   // not saved
    AMap<CString, CString, CString> m_mapTexts; // not saved
    AArray<CPoint> m_aPoints;
    int m_nState = STATE_OPEN;
    AArray<D3DXVECTOR2> m_aWorldPoints; // not saved
};
