/*
 * Keeps a zone's cells as indexes into the net and turns them into cell pointers only when a
 * position is needed, through gpDeployNet or the scene's net. Marker matrices are a cache:
 * RenderMarkers has BuildMarkers fill it on first use, and a completed Read empties it. The marker
 * models and their spacing, jitter and tilt are shared by all zones and set by LoadMarkerModels;
 * without a model nothing is drawn. Write produces the layout that Read expects from version 69
 * on, while older versions lack some fields.
 */
#include "system/battlenet/DeployZone.h"

#include "system/battlenet/Halo.h"
#include "system/battlenet/NetRecords.h"
#include "system/battlenet/SceneNet.h"
#include "system/core/Core.h"
#include "system/foundation/Logger.h"
#include "system/foundation/files/CryptedFile.h"
#include "system/foundation/math/Numbers.h"
#include "system/foundation/time/RandomGenerator.h"

#include <cmath>

C_Halo* gpDeployNet = nullptr;
IDeployMarkerModel* gaMarkerModels[3] = {nullptr, nullptr, nullptr};
float gfMarkerSpacing = 10.0f;
float gfMarkerJitter = 0.0f;
float gfMarkerTilt = 0.0f;
const char* const gsPileModelFiles[3] = {"./ui/pile/pile_ellen.kmf", "./ui/pile/pile_sajat.kmf",
                                         "./ui/pile/pile_sajat.kmf"};
IDeployMarkerModelLoader* gpDeployMarkerModelLoader = nullptr;

namespace
{

// Height is left out: cells at (0, 0) and (300, 400) are 500 apart whatever their z.
float GroundDistance(const MovementVertex& a, const MovementVertex& b)
{
    const float dx = static_cast<float>(b.x) - static_cast<float>(a.x);
    const float dy = static_cast<float>(b.y) - static_cast<float>(a.y);
    return std::sqrt(dx * dx + dy * dy);
}

// Each entry takes at least 4 bytes, so a count the remaining data cannot hold is refused before
// any room is reserved for it. The sign is tested before the cast, which would turn -1 into a huge
// unsigned count.
bool ReadZoneCount(CCryptedFile& file, int& nCount, const char* pszWhat)
{
    file.ReadInt(nCount);
    if (nCount >= 0 && NetCountFits(file, static_cast<std::uint64_t>(nCount), 4))
        return true;
    CoreLog(LOG_KERNEL, 0, "Battle net: deployment-zone %s count %d does not fit %s", pszWhat, nCount,
            file.GetPath().GetString());
    return false;
}
} // namespace

CDeployZone::CDeployZone(int nSide) : m_nSide(nSide)
{
    gpDeployNet = GetSceneNet();
}

CDeployZone::CDeployZone(const CDeployZone& other) : CDeviceRestorable()
{
    *this = other;
    gpDeployNet = GetSceneNet();
}

// The matrices are copied together with the built flag, so the copy shows the same random
// placement instead of drawing a new one. The base class part is left as it is.
CDeployZone& CDeployZone::operator=(const CDeployZone& other)
{
    if (this == &other)
        return *this;
    m_aPoints = other.m_aPoints;
    m_sName = other.m_sName;
    m_avVectors[0] = other.m_avVectors[0];
    m_avVectors[1] = other.m_avVectors[1];
    m_nId = other.m_nId;
    m_bMarkersBuilt = other.m_bMarkersBuilt;
    m_aMarkerMatrices = other.m_aMarkerMatrices;
    m_aMarkerCells = other.m_aMarkerCells;
    m_nSide = other.m_nSide;
    return *this;
}

// ---------------------------------------------------------------------------------------------
// Points

MovementVertex* CDeployZone::GetPointCell(int i) const
{
    if (i < 0 || i >= m_aPoints.GetCount() || !gpDeployNet)
        return nullptr;
    return gpDeployNet->GetCellByIndex(m_aPoints[i].m_nCell);
}

float CDeployZone::GetPointRoom(int i) const
{
    return (i < 0 || i >= m_aPoints.GetCount()) ? 0.0f : m_aPoints[i].m_fRoom;
}

bool CDeployZone::ContainsCell(int nCell) const
{
    for (const SDeployZonePoint& point : m_aPoints)
        if (point.m_nCell == nCell)
            return true;
    return false;
}

int CDeployZone::IndexOfCell(const MovementVertex* pCell) const
{
    C_Halo* pNet = GetSceneNet();
    // A null cell has to be refused here, since a point whose index lies outside the net also
    // resolves to null and would match it.
    if (!pNet || !pCell)
        return -1;
    for (int i = 0; i < m_aPoints.GetCount(); ++i)
        if (pNet->GetCellByIndex(m_aPoints[i].m_nCell) == pCell)
            return i;
    return -1;
}

// Duplicates are not filtered. The point starts with far cell 0 and room 0 until these are set.
void CDeployZone::AddCell(int nCell)
{
    SDeployZonePoint point;
    point.m_nCell = nCell;
    m_aPoints.Add(point);
}

// Overwrites every room, including those read from a file. A point whose own or far cell cannot be
// resolved, or whose far cell is negative, gets room 0.
void CDeployZone::ComputeRooms()
{
    for (SDeployZonePoint& point : m_aPoints)
    {
        const MovementVertex* pCell = gpDeployNet ? gpDeployNet->GetCellByIndex(point.m_nCell) : nullptr;
        const MovementVertex* pFar =
            (gpDeployNet && point.m_nFarCell >= 0) ? gpDeployNet->GetCellByIndex(point.m_nFarCell) : nullptr;
        point.m_fRoom = (pCell && pFar) ? GroundDistance(*pCell, *pFar) : 0.0f;
    }
}

// ---------------------------------------------------------------------------------------------
// Markers

bool CDeployZone::BuildMarkers()
{
    // Emptied first because the crowding test below compares each cell with the matrices already
    // placed in this pass.
    m_aMarkerMatrices.RemoveAll();
    if (m_aPoints.GetCount() == 0)
    {
        m_bMarkersBuilt = false;
        return false;
    }
    const IDeployMarkerModel* pModel = (m_nSide >= 0 && m_nSide < 3) ? gaMarkerModels[m_nSide] : nullptr;
    const float fBottom = pModel ? pModel->GetBottom() : 0.0f;
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    for (int nCell : m_aMarkerCells)
    {
        const MovementVertex* pCell = gpDeployNet ? gpDeployNet->GetCellByIndex(nCell) : nullptr;
        if (!pCell)
            continue;
        const VECTOR vCell = pCell->GetPosition();
        bool bCrowded = false;
        for (const D3DXMATRIX& m : m_aMarkerMatrices)
        {
            // The fourth row of a Direct3D matrix holds the translation, here with jitter and the
            // model's bottom offset included. Earlier markers win: with spacing 10, no offsets and
            // cells at x 0, 6 and 12, the one at 6 is dropped and the one at 12 stays, because a
            // dropped cell crowds nobody.
            const VECTOR vPlaced(m._41, m._42, m._43);
            if ((vCell - vPlaced).Length() < gfMarkerSpacing)
            {
                bCrowded = true;
                break;
            }
        }
        if (bCrowded)
            continue;
        // A limit of 0 draws nothing from the channel.
        const float fTurn = random.RandFloat(RANDOM_VISUALS, PI, __FILE__, __LINE__);
        const float fTiltX = random.RandFloat(RANDOM_VISUALS, gfMarkerTilt * PI, __FILE__, __LINE__);
        const float fTiltY = random.RandFloat(RANDOM_VISUALS, gfMarkerTilt * PI, __FILE__, __LINE__);
        const float fOffsetX = random.RandFloat(RANDOM_VISUALS, gfMarkerJitter, __FILE__, __LINE__);
        const float fOffsetY = random.RandFloat(RANDOM_VISUALS, gfMarkerJitter, __FILE__, __LINE__);
        D3DXMATRIX mTurn;
        D3DXMATRIX mTiltX;
        D3DXMATRIX mTiltY;
        D3DXMATRIX mPlace;
        D3DXMatrixRotationZ(&mTurn, fTurn);
        D3DXMatrixRotationX(&mTiltX, fTiltX);
        D3DXMatrixRotationY(&mTiltY, fTiltY);
        // Subtracting the bottom sets the model's lowest point on the ground: a bottom of -2 at a
        // cell height of 50 places the origin at 52.
        D3DXMatrixTranslation(&mPlace, vCell.x + fOffsetX, vCell.y + fOffsetY, vCell.z - fBottom);
        // Direct3D applies the factors from left to right, so the model is turned and tilted about
        // its own origin and then moved. With the move first, the rotations would swing it round
        // the world origin.
        m_aMarkerMatrices.Add(mTurn * mTiltX * mTiltY * mPlace);
    }
    // Set even when no marker was placed, so that a zone without marker cells is not rebuilt at
    // every draw.
    m_bMarkersBuilt = true;
    return true;
}

void CDeployZone::RenderMarkers(int nViewingSide)
{
    IDeployMarkerModel* pModel = gaMarkerModels[nViewingSide == m_nSide ? 1 : 0];
    if (!pModel)
        return;
    if (!m_bMarkersBuilt && !BuildMarkers())
        return;
    pModel->DrawInstances(m_aMarkerMatrices);
}

void CDeployZone::LoadMarkerModels(float fSpacing, float fJitter, float fTilt)
{
    // The slots own their models, so the old ones are deleted before the pointers are overwritten.
    // Zones whose markers are already built keep their matrices, with the former spacing, jitter
    // and tilt, until they are built again.
    ReleaseMarkerModels();
    for (int i = 0; i < 3; ++i)
        gaMarkerModels[i] = gpDeployMarkerModelLoader ? gpDeployMarkerModelLoader->LoadMarkerModel(gsPileModelFiles[i])
                                                      : nullptr;
    gfMarkerSpacing = fSpacing;
    gfMarkerJitter = fJitter;
    gfMarkerTilt = fTilt;
}

void CDeployZone::ReleaseMarkerModels()
{
    // Taken by reference so that the null lands in the array itself, which makes a second call
    // harmless.
    for (IDeployMarkerModel*& pModel : gaMarkerModels)
    {
        delete pModel;
        pModel = nullptr;
    }
}

// ---------------------------------------------------------------------------------------------
// Zone record

void CDeployZone::Write(CCryptedFile& file) const
{
    WriteNetText(file, m_sName);
    file.WriteInt(m_nId);
    file.WriteInt(m_aPoints.GetCount());
    for (const SDeployZonePoint& point : m_aPoints)
        file.WriteInt(point.m_nCell);
    // The point count is written a second time because Read takes the far cells as a list with its
    // own count.
    file.WriteInt(m_aPoints.GetCount());
    for (const SDeployZonePoint& point : m_aPoints)
    {
        file.WriteInt(point.m_nFarCell);
        file.WriteFloat(point.m_fRoom);
    }
    for (const VECTOR& v : m_avVectors)
        file.WriteVector(v);
    file.WriteInt(m_aMarkerCells.GetCount());
    for (int nCell : m_aMarkerCells)
        file.WriteInt(nCell);
}

// A false return leaves the zone partly filled with what was read up to then. A record older than
// version 60 carries no id, so the zone keeps the one it had.
bool CDeployZone::Read(CCryptedFile& file, BYTE nVersion)
{
    ReadNetText(file, m_sName);
    if (nVersion >= 60)
        file.ReadInt(m_nId);
    int nCount = 0;
    if (!ReadZoneCount(file, nCount, "point"))
        return false;
    m_aPoints.RemoveAll();
    // The count was checked against the bytes left, so the room made is bounded by the file.
    m_aPoints.Reserve(nCount);
    for (int i = 0; i < nCount; ++i)
        AddCell(file.GetInt());
    int nFarCount = 0;
    const UINT nPairBytes = nVersion >= 69 ? 8 : 4;
    // ReadZoneCount only checks 4 bytes per entry. From version 69 each entry also holds a room,
    // so 10 far cells need 80 bytes, not 40.
    if (!ReadZoneCount(file, nFarCount, "far-cell") || !NetCountFits(file, static_cast<std::uint64_t>(nFarCount), nPairBytes))
        return false;
    if (nFarCount > nCount)
    {
        // Far cells beyond the points would have nowhere to go.
        CoreLog(LOG_KERNEL, 0, "Battle net: deployment zone \"%s\" holds %d far cells for %d points", m_sName.GetString(),
                nFarCount, nCount);
        return false;
    }
    // There may be fewer far cells than points; the remaining points keep the defaults from
    // AddCell.
    for (int i = 0; i < nFarCount; ++i)
    {
        file.ReadInt(m_aPoints[i].m_nFarCell);
        if (nVersion >= 69)
            file.ReadFloat(m_aPoints[i].m_fRoom);
    }
    for (VECTOR& v : m_avVectors)
    {
        file.ReadFloat(v.x);
        file.ReadFloat(v.y);
        file.ReadFloat(v.z);
    }
    // Older records store no rooms, so they are measured here, after the far cells are in. This
    // needs gpDeployNet to hold its cells already, or the rooms become 0.
    if (nVersion < 69)
        ComputeRooms();
    // Emptied outside the version test so that an older record does not leave the previous marker
    // cells behind.
    m_aMarkerCells.RemoveAll();
    if (nVersion >= 67)
    {
        int nMarkers = 0;
        if (!ReadZoneCount(file, nMarkers, "marker"))
            return false;
        m_aMarkerCells.Reserve(nMarkers);
        for (int i = 0; i < nMarkers; ++i)
            m_aMarkerCells.Add(file.GetInt());
    }
    // Markers of the cells read before are no longer valid.
    m_aMarkerMatrices.RemoveAll();
    m_bMarkersBuilt = false;
    return true;
}
