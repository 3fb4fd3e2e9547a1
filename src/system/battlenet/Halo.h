#pragma once
// C_Halo: the battle net, a regular grid of cells laid over the map of a battle (and of the
// campaign view). Forms, units, the AI, the scripts, the camera and the mouse ask it for cells,
// ground codes and heights; beside the cells it keeps the battle's deployment zones,
// victory-location sets, defensible points, hidden paths and a few stored lists.
//
// Every lookup and height query is constant time and allocation-free, never throws and never
// reads outside the cell array, whatever the point or the stored geometry: off the net a
// lookup answers false or null, a height 1e6 (HEIGHT_OFF_NET) and a clamped height 0.

#include "platform/engine/DeviceRestorable.h"
#include "platform/mfc/String.h"
#include "system/battlenet/ByPassRoad.h"
#include "system/battlenet/DeployZone.h"
#include "system/battlenet/FreePlaceMemo.h"
#include "system/battlenet/MovementVertex.h"
#include "system/battlenet/NetDebugView.h"
#include "system/battlenet/NetRecords.h"
#include "system/battlenet/ObstacleScene.h"
#include "system/foundation/math/Vector.h"
#include "system/foundation/stream/AArray.h"
#include "system/foundation/stream/AMap.h"
#include "system/spells/MagicStoreHolder.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

class CCryptedFile;
class INetStampObject;
struct SNetStampTriangles;

// One entry of the editor's ground-type list; only the editor import fills it.
struct STerrainTypeDesc
{
    BYTE m_nCode = 0;
    CString m_sName;

    bool operator==(const STerrainTypeDesc& other) const { return m_nCode == other.m_nCode && m_sName == other.m_sName; }
};

// One value of the map's property list; stored and saved, never interpreted.
using EMapProperty = int;

class C_Halo : public CDeviceRestorable, public CMagicStoreHolder, public IObstacleNet
{
public:
    static constexpr float HEIGHT_OFF_NET = 1000000.0f;

    // Owner kind of the net's spell store.
    static constexpr int MAGIC_OWNER_KIND = 1;

    C_Halo();
    ~C_Halo() override;

    // The net holds no device resource of its own.
    void OnLostDevice() override {}
    void OnRestoreDevice() override {}

    // The net's spells are all a battle save holds of it: the rest is rebuilt from the map.
    void SerializeSpells(CSLBuffer& buffer) { SerializeMagic(buffer); }

    C_Halo(const C_Halo&) = delete;
    C_Halo& operator=(const C_Halo&) = delete;

    // The map file's net section. Write always writes the current layout; the version is
    // handed to the nested records. Read takes the layout of the file's version byte, meant for
    // a freshly made net: a bad size or a count past the data is logged and answers false, a
    // section that ends early throws the stream's end-of-data exception; either way the net
    // holds what was read up to there.
    void Write(CCryptedFile& file, BYTE nVersion) const;
    bool Read(CCryptedFile& file, BYTE nVersion);
    // The editor's "Net CF" export: false, with the net as it was, for another first line or a
    // bad size; the stream's end-of-data exception passes through.
    bool ImportNetCF(CCryptedFile& file);

    // Making the net (the file section and the editor import fill it through these)
    // A new, zeroed cell array of width x height cells; the old one is freed. A net narrower or
    // lower than 2 cells, or one whose cells would not fit in 32-bit byte counts, is refused
    // and left without cells.
    bool CreateCells(int nWidth, int nHeight);
    void FreeCells();
    void SetCorner(int i, const VECTOR& vCorner)
    {
        m_avCorners[i & 3] = vCorner;
        NoteGroundChanged();
    }
    const VECTOR& GetCorner(int i) const { return m_avCorners[i & 3]; }
    // Extent and lookup bounds, in the file's order.
    void SetBounds(float fSizeX, float fSizeY, float fMinX, float fMaxX, float fMinY, float fMaxY);
    void SetCellSpacing(float fCellWidth, float fCellDepth);
    // The spacing a loaded net uses: bound span / (count - 1) along each axis.
    void UpdateCellSpacingFromBounds();
    void SetPickStep(UINT uStep) { m_uPickStep = uStep; }

    // Geometry
    int GetWidth() const { return m_iWidth; }
    int GetHeight() const { return m_iHeight; }
    int GetCellCount() const { return m_iCellCount; }
    MovementVertex* GetCells() { return m_pCells.get(); }
    const MovementVertex* GetCells() const { return m_pCells.get(); }
    float GetSizeX() const { return m_fSizeX; }
    float GetSizeY() const { return m_fSizeY; }
    float GetMinX() const { return m_fMinX; }
    float GetMaxX() const { return m_fMaxX; }
    float GetMinY() const { return m_fMinY; }
    float GetMaxY() const { return m_fMaxY; }
    float GetCellWidth() const { return m_fCellWidth; }
    float GetCellDepth() const { return m_fCellDepth; }
    UINT GetPickStep() const { return m_uPickStep; }

    // Active rectangle: lookups outside it fail while the flag is set.
    struct SRect
    {
        float m_fMinX = -100000.0f;
        float m_fMinY = -100000.0f;
        float m_fMaxX = 100000.0f;
        float m_fMaxY = 100000.0f;
    };
    void SetActiveRect(float fMinX, float fMinY, float fMaxX, float fMaxY);
    const SRect& GetActiveRect() const { return m_rcActive; }
    void SetActiveRectEnabled(bool bEnabled)
    {
        if (m_bActiveRect != bEnabled)
            NoteGroundChanged();
        m_bActiveRect = bEnabled;
    }
    bool IsActiveRectEnabled() const { return m_bActiveRect; }

    // A number that changes whenever anything a height or cell look-up reads may have changed:
    // the cells' heights and places, the cell array, the bounds, the spacing, the corners and
    // the active rectangle. No two nets share one, and none is 0, so a caller may keep a
    // look-up's answer while the number stays. The net's own writers change it; code that
    // writes cells' heights or places through their pointers calls NoteGroundChanged after.
    std::uint32_t GetGroundSerial() const { return m_nGroundSerial; }
    void NoteGroundChanged();

    // Cell lookups (world coordinates)
    // The nearest cell, rounding half up.
    bool GetCellIndex(int& nIndex, float x, float y) const;
    bool GetNearestColRow(int& nColumn, int& nRow, float x, float y) const;
    void GetCellRef(MovementVertex*& pCell, float x, float y);
    // The cell GetCellAt gives for the point (x, y) in floats.
    MovementVertex* GetCellAtInt(int x, int y) { return GetCellAt(static_cast<float>(x), static_cast<float>(y)); }
    // Truncates x and y toward zero first.
    [[gnu::always_inline]] MovementVertex* GetCellAt(float x, float y);
    MovementVertex* GetCell(const VECTOR& vPosition) { return GetCellAt(vPosition.x, vPosition.y); }
    MovementVertex* GetCellByIndex(int nIndex);
    MovementVertex* GetCellAtColRow(int nColumn, int nRow);
    // False for a null cell or one that is not of this net.
    [[gnu::always_inline]] bool GetCellColRow(const MovementVertex* pCell, int& nColumn, int& nRow) const;
    bool GetCellIndexOf(const MovementVertex* pCell, int& nIndex) const;
    // Directions 1 to 8 are the eight neighbours (1 up-left ... 8 down-right, rows growing
    // with y); any other direction answers the cell itself. Null past the border.
    MovementVertex* GetNeighbourCell(const MovementVertex* pCell, int nDirection, WORD nDistance);
    MovementVertex* GetAdjacentCell(const MovementVertex* pCell, int nDirection)
    {
        return GetNeighbourCell(pCell, nDirection, 1);
    }
    // Searching outward from the cell in square rings: the first cell whose whole disc of the
    // radius lies in the net's inner area (off the border, inside the active rectangle) with
    // no form obstacle. Without fresh it also skips the discs of earlier answers and reserves
    // its own; a fresh search forgets the reservations. Null when none is found.
    MovementVertex* FindFreeCellNear(const MovementVertex* pCell, float fRadius, bool bFresh);
    // Over the cells' integer x and y; 0 when either is null.
    static int GetCellDistanceSq(const MovementVertex* pA, const MovementVertex* pB);
    // Over (x, y, height); 0 when either is null.
    static float GetCellDistance(const MovementVertex* pA, const MovementVertex* pB);

    // Heights
    // Bilinear, inside the active rectangle and one cell in from the lookup bounds.
    float GetHeight(float x, float y) const;
    float GetHeightInside(float x, float y) const;
    // The point is clamped into the net first; 0 without cells.
    float GetHeightClamped(float x, float y) const override;
    // u and v are fractions of the net's width and depth; 0 outside 0 to 1.
    float GetHeightAtFraction(float u, float v) const;
    // The stored height of the cell near the point, without interpolation.
    float GetCellHeight(float x, float y) const;
    // GetHeight, for callers that keep answers by the ground serial and so rely on writers
    // through cell pointers calling NoteGroundChanged: while every cell of the net is at height
    // 0 the blend is skipped.
    [[gnu::always_inline]] float GetHeightBySerial(float x, float y) const;

    // Picking: the ground cell hit by a ray, the one nearest (in cells) to the cell under the
    // ray's origin. On failure the out cell is the net's first cell.
    bool PickCell(const VECTOR& vOrigin, const VECTOR& vDirection, MovementVertex*& pCell);

    // Retreat points of the two sides
    VECTOR GetRetreatPoint(bool bSecond) const { return m_avRetreatPoints[bSecond ? 1 : 0]; }
    void SetRetreatPoint(bool bSecond, const VECTOR& vPoint) { m_avRetreatPoints[bSecond ? 1 : 0] = vPoint; }
    void RefreshRetreatPointHeights();

    // Deployment zones of sides 0, 1 and 2. A zone keeps its address while the net holds it.
    // Counts of a side outside 0 to 2 are 0 and its zones null.
    int GetDeployZoneCount(int nSide) const;
    CDeployZone* GetDeployZone(int nSide, int i);
    // Appends a copy of the zone to the side's array; null for a side outside 0 to 2.
    CDeployZone* AddDeployZone(int nSide, const CDeployZone& zone);
    void RemoveAllDeployZones();

    // Deploy points: about twelve well-spread zone points per side, built once per map load.
    int GetDeployPointCount(int nSide) const;
    // A copy; {side 3, no zone, point 0} when the side or the index is missing.
    SDeployPoint GetDeployPoint(int nSide, int i) const;
    // Appends to the lists; they are not emptied first.
    void BuildDeployPoints(float fSpacing);
    void RemoveAllDeployPoints() { m_mapDeployPoints.RemoveAll(); }

    // Victory-location sets: numbered, named layouts of the map's victory locations, one of
    // them active during a battle.
    int GetVictoryLocationSetCount() const { return m_mapVLSetNames.GetCount(); }
    // The id of the i-th named set in ascending id order; -1 outside the names.
    int GetVictoryLocationSetId(int i) const;
    SVictoryLocationSet* FindVictoryLocationSet(int nId);
    int GetVictoryLocationCount(int nId);
    // Null when there is no such set or no such location.
    SVictoryLocation* GetVictoryLocationOfSet(int nId, int i);
    bool SetActiveVictoryLocationSet(int nId);
    int GetActiveVictoryLocationSet() const { return m_iActiveVLSet; }
    int GetActiveVictoryLocationCount() { return GetVictoryLocationCount(m_iActiveVLSet); }
    SVictoryLocation* GetVictoryLocation(int i) { return GetVictoryLocationOfSet(m_iActiveVLSet, i); }
    void SelectSoleVictoryLocationSet();
    // An id already named is removed first, with its zones and hidden paths.
    void AddVictoryLocationSet(int nId, const CString& sName);
    // Removes the set, its hidden paths and its deployment zones; the active id stays.
    bool RemoveVictoryLocationSet(int nId);
    void RemoveAllVictoryLocationSets();
    // After a load: at least one named set, and every zone in a named set.
    void EnsureVictoryLocationSets();
    AMap<int, SVLSetName>& GetVictoryLocationSetNames() { return m_mapVLSetNames; }
    AArray<SVictoryLocationSet>& GetVictoryLocationSets() { return m_aVLSets; }

    // Defensible points and hidden paths
    int GetDefensiblePointCount() const { return m_aDefensiblePoints.GetCount(); }
    // Null outside the list.
    SDefensiblePoint* GetDefensiblePoint(int i);
    AArray<SDefensiblePoint>& GetDefensiblePoints() { return m_aDefensiblePoints; }
    AArray<SHidedPathToVL>& GetHiddenPaths() { return m_aHiddenPaths; }
    // Within the active set: a path with its flag clear, target a and key B b.
    SHidedPathToVL* FindHiddenPath(int a, int b);
    // Within the active set: a path with its flag set, key A a, target b and key B c.
    SHidedPathToVL* FindHiddenPathVia(int a, int b, int c);

    // Ground analysis
    // Level start: bit 1 on every cell near a unit-obstacle cell, bit 2 cleared everywhere.
    void MarkCellsNearUnitObstacles();
    // Blocked ground in the 3 x 3 block round the cell (cells inside the net only).
    bool HasFormObstacleAround(int nIndex) const;
    // Open ground among the up to four edge neighbours.
    bool HasOpenNeighbour(int nIndex) const;
    // Blocked ground on ten rays round the cell, sampled every 100 units below the distance.
    bool IsFormObstacleWithin(const MovementVertex* pCell, int nDistance) const;
    bool IsFormObstacleNear(const VECTOR& vPosition, int nDistance);
    // Raises the cells under the listed casts of the object to its surface, and sets their
    // ground code when asked. Heights only grow.
    void ApplyObjectToCells(INetStampObject* pObject, const AArray<int>& aCastIndexes, bool bSetGround,
                            int nGroundCode);

    // Searches
    // The nearest cell round which a disc of the radius lies on open ground inside the active
    // rectangle; a reserving (not temporary) call skips and reserves places.
    MovementVertex* FindFreePlace(MovementVertex* pCell, float fRadius, bool bTemporary);
    // For a cell in blocked ground: a cell just outside it, beyond the nearest part of its edge.
    MovementVertex* FindEscapePoint(MovementVertex* pCell);
    const AArray<int>& GetEscapeContour() const { return m_aEscapeContour; }

    // Bypass roads, in ascending id order. The net owns them.
    int GetByPassRoadCount() const { return static_cast<int>(m_mapByPassRoads.size()); }
    // Null when i is not below the count.
    CByPassRoad* GetByPassRoad(int i) const;
    // False, with a null road, when the net has no road of that id.
    bool FindByPassRoad(int nId, CByPassRoad*& pRoad) const;
    // Enters the road under its id; a road already there is deleted.
    CByPassRoad* AddByPassRoad(std::unique_ptr<CByPassRoad> pRoad);
    // Deletes the road of that id; false when there is none.
    bool DeleteByPassRoad(int nId);
    void RemoveAllByPassRoads() { m_mapByPassRoads.clear(); }

    // Obstacles and the roads round them
    // Unless the cells are skipped, every cell under the obstacle becomes blocked ground (code
    // 7); then the road round it is found or built, and the obstacle takes its id (-1 without).
    void AddObstacle(CObstacle& obstacle, bool bSkipCells) override;
    // All cells first, then the roads in list order.
    void AddObstacles(AArray<CObstacle>& aObstacles, bool bSkipCells) override;
    // The cells under the obstacle become dirt road (code 0); the obstacle's road is deleted.
    // The deleted road's id, or -1 when the net had none of that id.
    int RemoveObstacle(const CObstacle& obstacle) override;
    void GetExtent(VECTOR& vMin, VECTOR& vMax) const override;
    // The first road, in id order, whose region holds every point of the obstacle.
    CByPassRoad* FindRoadContaining(const CObstacle& obstacle) const;
    // The road round the obstacle, found or newly built and entered in the road map; null for
    // an obstacle without points, too near the border, or without blocked ground within reach.
    // A new road also gives the scene's obstacle set its outline as a generated obstacle.
    CByPassRoad* BuildByPassRoad(const CObstacle& obstacle, CByPassRoad*& pRoad);
    // Raises and codes the cells under the listed pieces of the object. The background form
    // runs at once too: cells written on another thread would race the game's reads.
    void UpdateCellsUnderObject(bool bBackground, INetStampObject* pObject, const AArray<int>& aCastIndexes,
                                bool bSetGround, int nGroundCode);

    // Road view: the cells drawn as a coloured grid over the terrain, with the roads, the
    // cells their widening marked and the blocked ground in their own colours. Built from the
    // cells as they are when it is switched on; the obstacle operations rebuild it.
    static constexpr DWORD ROAD_VIEW_ROAD = 0xFFFFFFFFu;
    static constexpr DWORD ROAD_VIEW_MARKED = 0xFF3FFF3Fu;
    static constexpr DWORD ROAD_VIEW_UNIT_OBSTACLE = 0xFF00FFFFu;
    static constexpr DWORD ROAD_VIEW_FORM_OBSTACLE = 0xFF0000FFu;
    static constexpr DWORD ROAD_VIEW_GROUND = 0xFFFF7F00u;
    void SetRoadView(bool bOn);
    bool IsRoadViewOn() const { return m_bRoadView; }
    // Each cell's colour, row-major; empty without cells.
    std::vector<DWORD> GetRoadViewColours() const;
    void ReleaseLineBuffers();
    // The per-frame entry of the scene's map drawing.
    void RenderDebug();

    // Terrain sounds, started as looped sounds at level start
    AArray<STerepSounds>& GetTerrainSounds() { return m_aTerrainSounds; }
    const AArray<STerepSounds>& GetTerrainSounds() const { return m_aTerrainSounds; }

    // Lists the net stores and saves without interpreting them
    AArray<STerrainTypeDesc>& GetTerrainTypes() { return m_aTerrainTypes; }
    AArray<VECTOR>& GetPoints() { return m_aPoints; }
    float GetValue() const { return m_fValue; }
    void SetValue(float fValue) { m_fValue = fValue; }
    AArray<EMapProperty>& GetMapProperties() { return m_aMapProperties; }
    AArray<int>& GetIntListA() { return m_aIntListA; }
    AArray<int>& GetIntListB() { return m_aIntListB; }
    // How many free-place answers the net keeps slots for.
    int FreePlaceSlotCount() const { return m_freePlaceMemo.SlotCount(); }

private:
    // Whether every cell a kept free-place answer found blocked still is (see CFreePlaceMemo).
    bool IsStillBlocked(const std::vector<int>& aBlocked) const;
    // Whether the place and every cell of its disc are still without blocked ground.
    bool IsStillOpenGround(int nPlace, const CFreePlaceMemo::SDiscReads& reads) const;
    // Whether every cell's x and y are the first cell's plus its column and row times one whole
    // step each, as the net's places stand under a ground serial (their writers change it). On
    // such a net a cell's distance from another follows from their columns and rows alone, so a
    // search lays its disc without reading the cells.
    struct SPlaceLattice
    {
        std::uint32_t nSerial = 0; // no net's
        bool bRegular = false;
        int nStepX = 0;
        int nStepY = 0;
    };
    const SPlaceLattice& PlaceLattice() const;
    bool AreCellsOn(int nStepX, int nStepY) const;
    CFreePlaceMemo m_freePlaceMemo;
    mutable SPlaceLattice m_placeLattice;
    AArray<int> m_aReservedCells; // by cell index; emptied by a fresh search and after 5000

    void RefreshRoadView();
    template <typename TVisit> void ForEachCellUnder(const CObstacle& obstacle, TVisit visit);
    bool IsEdgeCell(int nIndex) const;
    bool FindRoadStart(const CObstacle& obstacle, int& nStart) const;
    void WalkOutline(int nStart, bool bForward, std::vector<int>& aOutline, std::vector<bool>& aInOutline) const;
    std::vector<int> WidenOutline(const std::vector<int>& aOutline);
    void AddOutlineObstacle(const CObstacle& obstacle, const std::vector<int>& aOutline, UINT uRoadId);
    bool ReadCells(CCryptedFile& file, BYTE nVersion);
    bool ReadRoads(CCryptedFile& file, BYTE nVersion);
    bool ReadZones(CCryptedFile& file, BYTE nVersion);
    bool ReadDefensiblePoints(CCryptedFile& file, BYTE nVersion);
    bool ReadStoredLists(CCryptedFile& file, BYTE nVersion);
    bool ReadVictoryLocationSets(CCryptedFile& file, BYTE nVersion);
    bool ReadTail(CCryptedFile& file, BYTE nVersion);
    bool ImportRoads(CCryptedFile& file);
    bool ImportTerrainTypesAndZones(CCryptedFile& file);
    void WriteVictoryLocationSets(CCryptedFile& file) const;

    // The index arithmetic of the look-ups.
    static int ClampedIndex(double v, int nCount);
    // Whether every cell is at height 0 as of the ground serial, on finite bounds and a
    // spacing of at least 1 (so that the blend's weights are finite inside the bounds).
    bool IsFlatAtZero() const
    {
        if (m_nFlatCheckedSerial != m_nGroundSerial)
            RefreshFlatAtZero();
        return m_bFlatAtZero;
    }
    void RefreshFlatAtZero() const;
    // What the look-up by the ground serial reads of the net, made again for each serial (a
    // change of the active rectangle's switch changes the serial, and picking looks past the
    // rectangle without turning it off): the points it accepts, inclusive (the active
    // rectangle and one cell in from the bounds joined; NaN bounds accept none), whether the
    // ground is flat at zero, and the blend's reciprocals of the spacing and its origin.
    struct SHeightBox
    {
        std::uint32_t nSerial = 0; // no net's
        bool bFlat = false;
        // Whether the quad of every accepted point lies inside the net: its row and column
        // quotients then stay within (0, count - 1) and its far corner is a cell, so the
        // blend's clamps never act (BlendHeightInside).
        bool bInside = false;
        // Inside and not flat: what a look-up on sloping ground asks, in one test.
        bool bBlendInside = false;
        float fLowX = std::numeric_limits<float>::quiet_NaN();
        float fHighX = std::numeric_limits<float>::quiet_NaN();
        float fLowY = std::numeric_limits<float>::quiet_NaN();
        float fHighY = std::numeric_limits<float>::quiet_NaN();
        double dInvWidth = 0.0;
        float fInvDepth = 0.0f;
        // The blend's origin, the first corner, as the blend reads it: x already widened, so
        // that a blend inside the box subtracts it from memory.
        float fCornerY = 0.0f;
        double dCornerX = 0.0;

        bool Accepts(float x, float y) const { return x >= fLowX && x <= fHighX && y >= fLowY && y <= fHighY; }
    };
    const SHeightBox& HeightBox() const
    {
        if (m_heightBox.nSerial != m_nGroundSerial)
            RefreshHeightBox();
        return m_heightBox;
    }
    [[gnu::noinline]] void RefreshHeightBox() const;
    bool AreBoxQuadsInside(const SHeightBox& box) const;
    // GetCellAt past its lattice's tables (see SCellLattice): rare, so out of line.
    [[gnu::noinline]] MovementVertex* GetCellAtPlain(float x, float y);
    static int TruncatedOrLowest(float v);
    // The look-up of a whole-number point inside the lattice's bounds, by division.
    MovementVertex* GetCellAtByDivision(float x, float y);
    // The lattice's nearest column or row of a whole distance d (at least 0) from the origin:
    // rounding half up, floor(d / s + 1/2) = floor((2d + s) / 2s), within the count.
    static int LatticeIndex(int nDistance, int nStep, int nCount)
    {
        return std::min((2 * nDistance + nStep) / (2 * nStep), nCount - 1);
    }
    void RefreshCellLattice();
    void FillLatticeTables();
    // The bilinear height at a point already known to be on the net.
    float InterpolateHeight(float x, float y) const;
    // The same with the reciprocals of the spacing already worked out as it works them out.
    float BlendHeight(float x, float y, double ix, float iy) const;
    // BlendHeight for a point of a height box whose quads lie inside the net: the same
    // indexes without the clamps, from the box's origin and reciprocals.
    [[gnu::always_inline]] float BlendHeightInside(float x, float y, const SHeightBox& box) const;
    // The blend of one quad, from its corner cells: in place in every blend, since out of line
    // its eight arguments cost a tenth of the blend again.
    [[gnu::always_inline]] static float BlendQuad(float x, float y, double ix, float iy, const MovementVertex& base,
                           const MovementVertex& right, const MovementVertex& upper, const MovementVertex& diagonal);
    // BlendQuad of the quad whose base and right corners lie side by side from pLower, its
    // upper and diagonal ones from pUpper: their heights read two cells at a time.
    [[gnu::always_inline]] static float BlendQuadRows(float x, float y, double ix, float iy,
                                                      const MovementVertex* pLower, const MovementVertex* pUpper);
    // Whether a quad of four corners at this height blends to the height itself, to the bit,
    // wherever its weights lie in 0 to 1 (see BlendQuad): not 0 and not a power of two.
    static bool IsExactLevel(int nHeight)
    {
        const int nMagnitude = nHeight < 0 ? -nHeight : nHeight;
        return (nMagnitude & (nMagnitude - 1)) != 0;
    }
    // The reciprocals as the blend works them out: the kept ones while they are the spacing's.
    double BlendInverseWidth() const
    {
        return HasSpacingInverse() ? m_spacingInverse.dInvWidth : 1.0 / static_cast<double>(m_fCellWidth);
    }
    float BlendInverseDepth() const
    {
        return HasSpacingInverse() ? m_spacingInverse.fInvDepth
                                   : static_cast<float>(1.0 / static_cast<double>(m_fCellDepth));
    }
    // The reciprocals of the cell spacing, made again whenever the spacing is set; a look-up
    // uses them only while they still belong to the spacing it reads.
    void RefreshSpacingInverse();
    bool HasSpacingInverse() const
    {
        return m_spacingInverse.fWidth == m_fCellWidth && m_spacingInverse.fDepth == m_fCellDepth;
    }
    bool HasCells() const { return m_pCells != nullptr && m_iWidth > 0 && m_iHeight > 0; }
    bool IsInActiveRectInclusive(float x, float y) const;
    // GetNearestColRow with the active rectangle's switch given: picking looks past the
    // rectangle without turning it off, so that the switch changes only with the serial.
    bool GetNearestColRowIn(int& nColumn, int& nRow, float x, float y, bool bActiveRect) const;
    bool IsQuadHit(int nColumn, int nRow, const VECTOR& vOrigin, const VECTOR& vDirection);
    bool IsPassableAt(float x, float y, int& nIndex) const;
    bool FindEscapeStart(const MovementVertex& cell, int& nStart) const;
    void TraceEscapeContour(int nStart);
    void StampCast(const SNetStampTriangles& triangles, const D3DXMATRIX& mWorld, const VECTOR& vScale,
                   const VECTOR& vBoxCentre, float fSize, bool bSetGround, int nGroundCode);
    void ForgetDeployPointsOf(const CDeployZone* pZone);

    std::uint32_t m_nGroundSerial = 0;
    std::unique_ptr<MovementVertex[]> m_pCells;
    int m_iWidth = 0;
    int m_iHeight = 0;
    int m_iCellCount = 0;
    VECTOR m_avCorners[4];
    float m_fSizeX = 0.0f;
    float m_fSizeY = 0.0f;
    float m_fMinX = 0.0f;
    float m_fMaxX = 0.0f;
    float m_fMinY = 0.0f;
    float m_fMaxY = 0.0f;
    UINT m_uPickStep = 0;
    float m_fCellWidth = 0.0f;
    float m_fCellDepth = 0.0f;
    struct SSpacingInverse
    {
        // Not a number until made, so that no spacing matches it.
        float fWidth = std::numeric_limits<float>::quiet_NaN();
        float fDepth = std::numeric_limits<float>::quiet_NaN();
        double dInvWidth = 0.0;  // 1 / width in double
        float fInvDepth = 0.0f;  // 1 / depth in double, rounded to float
        double dInvDepth = 0.0;  // 1 / depth in double
    } m_spacingInverse;
    // On a net whose origin, bounds and spacing are whole numbers well inside the float range
    // (every generated and shipped map), the nearest cell of a whole-number point is a quotient
    // of ints: within these bounds the quotient's rounding in double and in float cannot cross
    // a half that the exact one does not reach. Made for one ground serial, which every write
    // of the geometry and of the active rectangle changes.
    struct SCellLattice
    {
        std::uint32_t nMadeSerial = 0;
        std::uint32_t nExactSerial = 0; // the serial while the lattice applies, else 0
        int nLowX = 0;                  // the whole coordinates the look-up accepts, inclusive
        int nSpanX = 0;                 // the highest accepted minus the lowest
        int nLowY = 0;
        int nSpanY = 0;
        int nOriginX = 0; // the lower bounds
        int nOriginY = 0;
        int nStepX = 0;   // the spacing
        int nStepY = 0;
        // The serial while the tables below apply, else 0: a lattice of a few spans' worth of
        // whole numbers keeps each one's column and each one's row start, so that a look-up
        // does no division.
        std::uint32_t nTableSerial = 0;
        const std::uint32_t* pColumnOf = nullptr;   // by whole x less nLowX
        const std::uint32_t* pRowStartOf = nullptr; // by whole y less nLowY: the row times the width
    } m_lattice;
    std::vector<std::uint32_t> m_aLatticeTables; // the columns, then the row starts
    mutable std::uint32_t m_nFlatCheckedSerial = 0;
    mutable bool m_bFlatAtZero = false;
    mutable SHeightBox m_heightBox;
    SRect m_rcActive;
    bool m_bActiveRect = true;
    AArray<STerrainTypeDesc> m_aTerrainTypes;
    AArray<SDefensiblePoint> m_aDefensiblePoints;
    AArray<VECTOR> m_aPoints;
    AArray<SHidedPathToVL> m_aHiddenPaths;
    VECTOR m_avRetreatPoints[2];
    float m_fValue = 0.0f;
    AArray<EMapProperty> m_aMapProperties;
    AArray<int> m_aEscapeContour;
    std::vector<std::unique_ptr<CDeployZone>> m_aDeployZones[3];
    AMap<int, AArray<SDeployPoint>> m_mapDeployPoints;
    AMap<int, SVLSetName> m_mapVLSetNames;
    AArray<SVictoryLocationSet> m_aVLSets;
    int m_iActiveVLSet = -1;
    AArray<int> m_aIntListA;
    AArray<int> m_aIntListB;
    AArray<STerepSounds> m_aTerrainSounds;
    bool m_bRoadView = false;
    std::unique_ptr<INetDebugView> m_pDebugView;
    // Declared last: destroyed first, while the cells they point into still exist.
    std::map<UINT, std::unique_ptr<CByPassRoad>> m_mapByPassRoads;
};

// The heights every moving soldier asks for twice a step: inline.

// Truncates toward zero and clamps into 0 to nCount - 1: whatever the stored geometry makes
// of a point, the answer is a cell of the net. NaN gives 0.
inline int C_Halo::ClampedIndex(double v, int nCount)
{
    if (!(v > 0.0))
        return 0;
    const double fLast = static_cast<double>(nCount - 1);
    if (v >= fLast)
        return nCount - 1;
    return static_cast<int>(v);
}

inline bool C_Halo::IsInActiveRectInclusive(float x, float y) const
{
    return x >= m_rcActive.m_fMinX && x <= m_rcActive.m_fMaxX && y >= m_rcActive.m_fMinY &&
           y <= m_rcActive.m_fMaxY;
}

inline float C_Halo::InterpolateHeight(float x, float y) const
{
    return BlendHeight(x, y, BlendInverseWidth(), BlendInverseDepth());
}

inline float C_Halo::BlendHeight(float x, float y, double ix, float iy) const
{
    const int nRow = ClampedIndex(static_cast<double>((y - m_avCorners[0].y) * iy), m_iHeight);
    const int nColumn = ClampedIndex((static_cast<double>(x) - static_cast<double>(m_avCorners[0].x)) * ix, m_iWidth);
    const int nBase = nRow * m_iWidth + nColumn;
    const auto Neighbour = [this, nBase](int nIndex) { return nIndex < m_iCellCount ? nIndex : nBase; };
    return BlendQuad(x, y, ix, iy, m_pCells[static_cast<size_t>(nBase)], m_pCells[static_cast<size_t>(Neighbour(nBase + 1))],
                     m_pCells[static_cast<size_t>(Neighbour(nBase + m_iWidth))],
                     m_pCells[static_cast<size_t>(Neighbour(nBase + m_iWidth + 1))]);
}

[[gnu::always_inline]] inline float C_Halo::BlendHeightInside(float x, float y, const SHeightBox& box) const
{
    // The quotients are BlendHeight's; inside the box they lie within (0, count - 1), where its
    // clamps truncate them as this does.
    const double ix = box.dInvWidth;
    const float iy = box.fInvDepth;
    const int nRow = static_cast<int>((y - box.fCornerY) * iy);
    const int nColumn = static_cast<int>((static_cast<double>(x) - box.dCornerX) * ix);
    const MovementVertex* pBase = &m_pCells[static_cast<size_t>(nRow * m_iWidth + nColumn)];
    return BlendQuadRows(x, y, ix, iy, pBase, pBase + m_iWidth);
}

[[gnu::always_inline]] inline float C_Halo::BlendQuadRows(float x, float y, double ix, float iy,
                                                          const MovementVertex* pLower, const MovementVertex* pUpper)
{
#if defined(__SSE2__)
    const MovementVertex& base = pLower[0];
    const double tx = (static_cast<double>(x) - static_cast<double>(base.x)) * ix;
    const float ty = (y - static_cast<float>(base.y)) * iy;
    const int nLevel = base.height;
    if (pLower[1].height == nLevel) [[unlikely]]
    {
        if (pUpper[0].height == nLevel && pUpper[1].height == nLevel)
        {
            // BlendQuad's level ground, to the bit.
            if (nLevel == 0 && std::isfinite(tx) && std::isfinite(ty))
                return 0.0f;
            if (IsExactLevel(nLevel) && tx >= 0.0 && tx <= 1.0 && ty >= 0.0f && ty <= 1.0f)
                return static_cast<float>(nLevel);
        }
    }
    // The four heights from the two rows' pairs of cells: each cell's second word holds its
    // height in its lower half.
    static_assert(sizeof(MovementVertex) == 8 && offsetof(MovementVertex, height) == 4);
    const __m128 vLower = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pLower)));
    const __m128 vUpper = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pUpper)));
    const __m128i vHeights =
        _mm_srai_epi32(_mm_slli_epi32(_mm_castps_si128(_mm_shuffle_ps(vLower, vUpper, _MM_SHUFFLE(3, 1, 3, 1))), 16), 16);
    // BlendQuad's terms two at a time, each half by the same double operations in the same
    // order (a height times its weight across, times its weight along y), summed in its order.
    const __m128d vAcross = _mm_set_pd(tx, 1.0 - tx);
    const __m128d vLowerTerms = _mm_mul_pd(_mm_mul_pd(_mm_cvtepi32_pd(vHeights), vAcross),
                                           _mm_set1_pd(static_cast<double>(1.0f - ty)));
    const __m128d vUpperTerms =
        _mm_mul_pd(_mm_mul_pd(_mm_cvtepi32_pd(_mm_shuffle_epi32(vHeights, _MM_SHUFFLE(3, 2, 3, 2))), vAcross),
                   _mm_set1_pd(static_cast<double>(ty)));
    const double fHeight = _mm_cvtsd_f64(vLowerTerms) + _mm_cvtsd_f64(_mm_unpackhi_pd(vLowerTerms, vLowerTerms)) +
                           _mm_cvtsd_f64(vUpperTerms) + _mm_cvtsd_f64(_mm_unpackhi_pd(vUpperTerms, vUpperTerms));
    return static_cast<float>(fHeight);
#else
    return BlendQuad(x, y, ix, iy, pLower[0], pLower[1], pUpper[0], pUpper[1]);
#endif
}

[[gnu::always_inline]] inline float C_Halo::BlendQuad(float x, float y, double ix, float iy, const MovementVertex& base,
                               const MovementVertex& right, const MovementVertex& upper, const MovementVertex& diagonal)
{
    const double tx = (static_cast<double>(x) - static_cast<double>(base.x)) * ix;
    const float ty = (y - static_cast<float>(base.y)) * iy;
    const int nLevel = base.height;
    // Tested first and alone, so that a quad on hills leaves at one branch.
    if (right.height == nLevel) [[unlikely]]
    {
        if (upper.height == nLevel && diagonal.height == nLevel)
        {
            // Flat ground at zero: with finite weights every term below is a signed zero and one
            // of them at least is +0 (their signs cannot all be negative), so the sum is +0.
            if (nLevel == 0 && std::isfinite(tx) && std::isfinite(ty))
                return 0.0f;
            // Four equal corners h, weights in 0 to 1: the weights' sums are 1 within the float
            // rounding of 1 - ty (2^-25) and the double products and sums of terms of one sign
            // err by a few units of 2^-53, so the sum is h within |h| (2^-25 + 2^-49). That is
            // less than half the gap to either float neighbour of h unless |h| is a power of two
            // (whose lower neighbour is half as near), so the sum rounds to h.
            if (IsExactLevel(nLevel) && tx >= 0.0 && tx <= 1.0 && ty >= 0.0f && ty <= 1.0f)
                return static_cast<float>(nLevel);
        }
    }
    const double fHeight = base.height * (1.0 - tx) * (1.0f - ty) + right.height * tx * (1.0f - ty) +
                           upper.height * (1.0 - tx) * ty + diagonal.height * tx * ty;
    return static_cast<float>(fHeight);
}

inline float C_Halo::GetHeightInside(float x, float y) const
{
    if (!HasCells() || !(m_fCellWidth > 0.0f && m_fCellDepth > 0.0f))
        return HEIGHT_OFF_NET;
    // One cell in from the bounds, so that all four cells of the quad exist.
    if (!(x >= m_fMinX + m_fCellWidth && x <= m_fMaxX - m_fCellWidth && y >= m_fMinY + m_fCellDepth &&
          y <= m_fMaxY - m_fCellDepth))
        return HEIGHT_OFF_NET;
    return InterpolateHeight(x, y);
}

inline float C_Halo::GetHeight(float x, float y) const
{
    if (!HasCells())
        return HEIGHT_OFF_NET;
    if (m_bActiveRect && !IsInActiveRectInclusive(x, y))
        return HEIGHT_OFF_NET;
    return GetHeightInside(x, y);
}

// Truncates toward zero as the int conversion does for |v| < 2^31, and gives INT_MIN for any
// other v, NaN included: cvttss2si's answer. Written as the instruction itself, so that the
// compiler cannot fold a constant v past the int range by another rule.
inline int C_Halo::TruncatedOrLowest(float v)
{
#if defined(__SSE2__) && defined(__GNUC__)
    int n = 0;
    __asm__("cvttss2si %1, %0" : "=r"(n) : "x"(v));
    return n;
#else
    constexpr float INT_LIMIT = 2147483648.0f;
    return std::fabs(v) < INT_LIMIT ? static_cast<int>(v) : std::numeric_limits<int>::min();
#endif
}

// Asked by the place test and by every move of a soldier: always in place, and lean. Every
// accepted whole coordinate lies within 2^22 of 0, so a coordinate past 2^23 truncates outside
// the spans, as INT_MIN does, and gets null, as the plain look-up gives such a point.
[[gnu::always_inline]] inline MovementVertex* C_Halo::GetCellAt(float x, float y)
{
    if (m_lattice.nTableSerial != m_nGroundSerial) [[unlikely]]
        return GetCellAtPlain(x, y);
    const unsigned nX = static_cast<unsigned>(TruncatedOrLowest(x)) - static_cast<unsigned>(m_lattice.nLowX);
    const unsigned nY = static_cast<unsigned>(TruncatedOrLowest(y)) - static_cast<unsigned>(m_lattice.nLowY);
    if (nX > static_cast<unsigned>(m_lattice.nSpanX) || nY > static_cast<unsigned>(m_lattice.nSpanY))
        return nullptr;
    MovementVertex* pCell = &m_pCells[m_lattice.pRowStartOf[nY] + m_lattice.pColumnOf[nX]];
    // Tables are made only for a net with cells, and freeing the cells changes the serial: so a
    // caller's test for null is only the test of the spans.
    if (pCell == nullptr)
        __builtin_unreachable();
    return pCell;
}

// In place in every caller: out of line, it changes the frames of callers that never reach it.
[[gnu::always_inline]] inline float C_Halo::GetHeightBySerial(float x, float y) const
{
    // GetHeight's tests in one; past them the blend of four zeros with finite weights is +0.
    const SHeightBox& box = HeightBox();
    if (!box.Accepts(x, y))
        return HEIGHT_OFF_NET;
    if (box.bBlendInside)
        return BlendHeightInside(x, y, box);
    if (box.bFlat)
        return 0.0f;
    return box.bInside ? BlendHeightInside(x, y, box)
                       : BlendHeight(x, y, box.dInvWidth, box.fInvDepth);
}

// Asked for every unit near a moving one: inline.
inline bool C_Halo::GetCellIndexOf(const MovementVertex* pCell, int& nIndex) const
{
    if (!pCell || !m_pCells)
        return false;
    // Compared as addresses, so that a cell of another net is told apart without undefined
    // pointer arithmetic.
    const std::uintptr_t nFirst = reinterpret_cast<std::uintptr_t>(m_pCells.get());
    const std::uintptr_t nCell = reinterpret_cast<std::uintptr_t>(pCell);
    if (nCell < nFirst)
        return false;
    const std::uintptr_t nOffset = nCell - nFirst;
    if (nOffset % sizeof(MovementVertex) != 0 || nOffset / sizeof(MovementVertex) >= static_cast<std::uintptr_t>(m_iCellCount))
        return false;
    nIndex = static_cast<int>(nOffset / sizeof(MovementVertex));
    return true;
}

// Asked by the place test for every soldier it tries: always in place. The width is read once,
// before the stores through the references (which might otherwise alias it), so that the column
// and the row come from one division.
[[gnu::always_inline]] inline bool C_Halo::GetCellColRow(const MovementVertex* pCell, int& nColumn,
                                                         int& nRow) const
{
    int nIndex = 0;
    if (!GetCellIndexOf(pCell, nIndex))
        return false;
    const int nWidth = m_iWidth;
    const int nCellRow = nIndex / nWidth;
    const int nCellColumn = nIndex % nWidth;
    nColumn = nCellColumn;
    nRow = nCellRow;
    return true;
}

inline int C_Halo::GetCellDistanceSq(const MovementVertex* pA, const MovementVertex* pB)
{
    if (!pA || !pB)
        return 0;
    const std::int64_t dx = static_cast<std::int64_t>(pB->x) - pA->x;
    const std::int64_t dy = static_cast<std::int64_t>(pB->y) - pA->y;
    // Two cells at opposite ends of the 16-bit range pass the int range; such a distance is
    // held at the largest int rather than wrapped.
    return static_cast<int>(std::min<std::int64_t>(dx * dx + dy * dy, 0x7FFFFFFF));
}

// The elevation angle of b minus that of a (atan2 of z over the approximate ground length).
float GetElevationAngleDelta(VECTOR a, VECTOR b);
