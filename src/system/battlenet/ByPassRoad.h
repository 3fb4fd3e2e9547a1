#pragma once
// CByPassRoad: a chain of battle-net cells that runs round a blocked area at about 100 world
// units, along which formations walk round buildings, walls and rocks. The net owns its roads,
// keyed by id; an obstacle names the road round it by that id. A region over the cells answers
// whether another obstacle lies inside a road already built.

#include "platform/engine/DeviceRestorable.h"
#include "platform/mfc/Rgn.h"
#include "platform/mfc/String.h"
#include "system/battlenet/MovementVertex.h"
#include "system/foundation/stream/AArray.h"

#include <memory>

class C_Halo;
class CCryptedFile;

class CByPassRoad : public CDeviceRestorable
{
public:
    // A new road takes its id from the process-wide counter.
    explicit CByPassRoad(C_Halo* pNet);
    ~CByPassRoad() override;
    CByPassRoad(const CByPassRoad&) = delete;
    CByPassRoad& operator=(const CByPassRoad&) = delete;

    // The road holds no device resource.
    void OnLostDevice() override {}
    void OnRestoreDevice() override {}

    // Identity. Setting or reading an id raises the counter past it; the counter never drops.
    UINT GetId() const { return m_uId; }
    void SetId(UINT uId);
    static UINT GetIdCounter();
    bool IsClosed() const { return m_bClosed; }
    void SetClosed(bool bClosed) { m_bClosed = bClosed; }
    const CString& GetName() const { return m_sName; }
    void SetName(const CString& sName) { m_sName = sName; }
    C_Halo* GetNet() const { return m_pNet; }

    // Cells (of the owning net), in road order
    int GetCount() const { return m_aCells.GetCount(); }
    // Null outside 0 to count - 1.
    MovementVertex* GetCell(int i) const;
    bool Contains(const MovementVertex* pCell) const;
    // At the index when it is 0 or more, else at the end.
    void Insert(MovementVertex* pCell, int nIndex);
    void RemoveAllCells() { m_aCells.RemoveAll(); }

    // Region: none until built; built from the cells' (x, y) in order, even-odd fill.
    CRgn* GetRegion() const { return m_pRegion.get(); }
    void BuildRegion();

    // Keeps the corners and drops the cells of straight stretches (see the .cpp). Chains of
    // fewer than three cells have no stretch to judge and stay as they are.
    void Simplify(int nFar, int nNear, int nStep, int nSkip, float fStraightness, float fAllowance, bool bClip);

    // The road's record of the net section: name, id, closed flag, cell count and the cells'
    // indexes in the owning net (all ones for a missing cell). Read empties the cells first,
    // skips indexes outside the net and fails (logged) on a count past the data.
    void Write(CCryptedFile& file) const;
    bool Read(CCryptedFile& file);

private:
    CString m_sName;
    C_Halo* m_pNet = nullptr; // the owner
    UINT m_uId = 0;
    bool m_bClosed = false;
    AArray<MovementVertex*> m_aCells;
    std::unique_ptr<CRgn> m_pRegion;
};
