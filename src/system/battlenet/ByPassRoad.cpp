/*
 * Keeps a road as an ordered list of pointers to cells of a net, which it does not own, and can
 * thin that list, turn it into a polygon region and store it by cell index. Roads draw their ids
 * from one counter shared by the whole process, and reading a road pushes the counter past the
 * loaded id. The region is a snapshot: changing the cells does not refresh it, so BuildRegion must
 * run again afterwards.
 */
#include "system/battlenet/ByPassRoad.h"

#include "platform/d3d9/Math.h"
#include "system/battlenet/Halo.h"
#include "system/battlenet/NetRecords.h"
#include "system/battlenet/SceneNet.h"
#include "system/foundation/Logger.h"
#include "system/foundation/files/CryptedFile.h"

#include <vector>

namespace
{
UINT guRoadIdCounter = 0;

// The counter moves past the id, but never wraps back to 0 from the last id.
void RaiseCounter(UINT uId)
{
    // Loading id 41 while the counter is at 10 moves it to 42; id 5 would leave it at 10.
    if (uId >= guRoadIdCounter && uId != 0xFFFFFFFFu)
        guRoadIdCounter = uId + 1;
}

D3DXVECTOR2 UnitStep(const MovementVertex& from, const MovementVertex& to)
{
    D3DXVECTOR2 v(static_cast<float>(to.x) - static_cast<float>(from.x),
                  static_cast<float>(to.y) - static_cast<float>(from.y));
    D3DXVECTOR2 n;
    D3DXVec2Normalize(&n, &v);
    return n;
}
} // namespace

CByPassRoad::CByPassRoad(C_Halo* pNet) : m_pNet(pNet), m_uId(guRoadIdCounter)
{
    RaiseCounter(m_uId);
}

CByPassRoad::~CByPassRoad() = default;

void CByPassRoad::SetId(UINT uId)
{
    m_uId = uId;
    RaiseCounter(uId);
}

UINT CByPassRoad::GetIdCounter()
{
    return guRoadIdCounter;
}

MovementVertex* CByPassRoad::GetCell(int i) const
{
    return (i < 0 || i >= m_aCells.GetCount()) ? nullptr : m_aCells[i];
}

bool CByPassRoad::Contains(const MovementVertex* pCell) const
{
    for (const MovementVertex* p : m_aCells)
        if (p == pCell)
            return true;
    return false;
}

void CByPassRoad::Insert(MovementVertex* pCell, int nIndex)
{
    // An index outside the list appends: with 3 cells, 3, -1 and 9 all put the cell at the end.
    if (nIndex >= 0 && nIndex <= m_aCells.GetCount())
        m_aCells.InsertAt(nIndex, pCell);
    else
        m_aCells.Add(pCell);
}

void CByPassRoad::BuildRegion()
{
    std::vector<RGNPOINT> aPoints;
    aPoints.reserve(static_cast<size_t>(m_aCells.GetCount()));
    for (const MovementVertex* pCell : m_aCells)
        if (pCell)
            aPoints.push_back(RGNPOINT{pCell->x, pCell->y});
    m_pRegion = std::make_unique<CRgn>();
    m_pRegion->CreatePolygonRgn(aPoints.data(), static_cast<int>(aPoints.size()), ALTERNATE);
}

// Keeps the cells where the road bends and drops those on straight stretches, treating the list as
// a closed ring. Lists under 3 cells, or with a null cell, stay as they are.
void CByPassRoad::Simplify(int nFar, int nNear, int nStep, int nSkip, float fStraightness, float fAllowance, bool bClip)
{
    const int n = m_aCells.GetCount();
    if (n < 3)
        return;
    for (const MovementVertex* pCell : m_aCells)
        if (!pCell)
            return;
    // A window too wide for the ring is cut to fit: with 5 cells it becomes 2 to 4.
    if (nFar >= n - 1)
    {
        nFar = n - 1;
        nNear = (n - 1) / 2;
    }
    // A step of 0 would never leave a cell.
    if (nStep < 1)
        nStep = 1;
    // The double modulo wraps negative indices too: with n 5, -1 gives 4.
    const auto at = [&](int i) -> const MovementVertex& { return *m_aCells[((i % n) + n) % n]; };

    AArray<MovementVertex*> aKept;
    float fSlack = 0.0f;
    for (int i = 0; i < n;)
    {
        float fSum = 0.0f;
        int nTaken = 0;
        for (int m = nNear; m <= nFar; ++m)
        {
            const D3DXVECTOR2 u = UnitStep(at(i - m), at(i));
            const D3DXVECTOR2 v = UnitStep(at(i), at(i + m));
            // Maps the turn to 0 to 1: straight on gives 1, a right angle 0.5, a reversal 0.
            fSum += (1.0f + (u.x * v.x + u.y * v.y)) / 2.0f;
            ++nTaken;
        }
        const float fAverage = nTaken > 0 ? fSum / static_cast<float>(nTaken) : 1.0f;
        // Slack makes gentle curves keep a cell now and then. At an average of 0.95 and an
        // allowance of 0.12 it grows 0.05, 0.10, 0.15, so the fourth cell is kept even though it
        // passes the straightness test.
        if (fAverage < fStraightness || fSlack > fAllowance)
        {
            aKept.Add(m_aCells[i]);
            fSlack = 0.0f;
            // The skip adds to the step: nSkip 2 and nStep 1 go on three cells later.
            i += nSkip > 0 ? nSkip : 0;
        }
        else
        {
            fSlack += 1.0f - fAverage;
        }
        i += nStep;
    }

    if (bClip)
    {
        const C_Halo* pNet = GetSceneNet();
        if (pNet)
        {
            const C_Halo::SRect& rc = pNet->GetActiveRect();
            // Runs backwards so that removals don't shift cells still to be tested; cells on the
            // rectangle's edge stay.
            for (int i = aKept.GetCount() - 1; i >= 0; --i)
            {
                const float x = aKept[i]->x;
                const float y = aKept[i]->y;
                if (!(x >= rc.m_fMinX && x <= rc.m_fMaxX && y >= rc.m_fMinY && y <= rc.m_fMaxY))
                    aKept.RemoveAt(i);
            }
        }
    }
    m_aCells = aKept;
}

void CByPassRoad::Write(CCryptedFile& file) const
{
    WriteNetText(file, m_sName);
    file.WriteDWord(m_uId);
    file.WriteBool(m_bClosed);
    file.WriteDWord(static_cast<DWORD>(m_aCells.GetCount()));
    for (const MovementVertex* pCell : m_aCells)
    {
        // A cell the net can't index is written as -1, which keeps the entries equal to the count
        // written before them. Read drops such an entry, so the road may come back shorter.
        int nIndex = -1;
        if (!m_pNet || !m_pNet->GetCellIndexOf(pCell, nIndex))
            nIndex = -1;
        file.WriteDWord(static_cast<DWORD>(nIndex));
    }
}

bool CByPassRoad::Read(CCryptedFile& file)
{
    m_aCells.RemoveAll();
    ReadNetText(file, m_sName);
    DWORD uId = 0;
    file.ReadDWord(uId);
    SetId(uId);
    file.ReadBool(m_bClosed);
    DWORD nCount = 0;
    file.ReadDWord(nCount);
    // Checked before the loop, at 4 bytes an index, so a damaged count can't drive it past the
    // file's end. On failure the name, id and closed flag are already replaced and the cell list
    // is empty.
    if (!NetCountFits(file, nCount, 4))
    {
        CoreLog(LOG_KERNEL, 0, "Battle net: road \"%s\" cell count %u runs past the end of %s", m_sName.GetString(),
                nCount, file.GetPath().GetString());
        return false;
    }
    for (DWORD i = 0; i < nCount; ++i)
    {
        DWORD nIndex = 0;
        file.ReadDWord(nIndex);
        MovementVertex* pCell =
            (m_pNet && nIndex <= 0x7FFFFFFFu) ? m_pNet->GetCellByIndex(static_cast<int>(nIndex)) : nullptr;
        if (pCell)
            m_aCells.Add(pCell);
    }
    return true;
}
