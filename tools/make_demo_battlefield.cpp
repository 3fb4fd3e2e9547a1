// Writes the demo battlefield with the system's own writers: the map file (a ground plane, a
// few trees and two houses, the obstacles of a wall broken by a passage at the road and of the
// houses with their bypass roads, and a battle net with ground codes, deployment zones for both
// sides and one set of four victory locations) and the level's descriptor.
//
//   make_demo_battlefield DIR [SEEDS]   writes DIR/Demo.KTF and DIR/Level.KLD, and with SEEDS
//                                       the map's unpacked payload as SEEDS/plain-demo-map.bin (the map
//                                       loader's fuzz seed, fuzz/seeds/MapFile)
//
// The output depends on nothing but this program, so `make test` can check that the committed
// files in data/MAPS/Demo/ are still what it writes.

#include "engine/effects/EffectManager.h"
#include "engine/effects/Sky.h"
#include "engine/effects/WeatherSystem.h"
#include "engine/models/HierarchyMesh.h"
#include "engine/render/RenderCore.h"
#include "engine/terrain/LevelDescriptor.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainMesh.h"
#include "tools/PlainMesh.h"
#include "platform/d3d9/Device.h"
#include "system/battlenet/DeployZone.h"
#include "system/battlenet/Halo.h"
#include "system/battlenet/SceneNet.h"
#include "system/foundation/files/CryptedFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace
{
// Cells fine enough that the bypass roads keep the corners of the wall and the house.
constexpr int K = 4;                   // cells per 100 world units
constexpr int HALF_UNITS = 4000;       // the net spans -4000 .. 4000
constexpr int NET_SIZE = 2 * HALF_UNITS / 100 * K + 1; // cells a side
constexpr float CELL_SPACING = 100.0f / K;
constexpr float HALF = 0.5f * CELL_SPACING * static_cast<float>(NET_SIZE - 1);

// The world coordinate of a column or row, exact in integers.
constexpr int CellCoordinate(int nIndex)
{
    return nIndex * 100 / K - HALF_UNITS;
}

// A model of one box submesh of the size, standing on z = 0.
CHierarchyMesh* MakeBox(const char* pszName, float w, float d, float h, int nKind)
{
    std::vector<D3DXVECTOR3> aVertices;
    const float ax[4] = {-w / 2, -w / 2, w / 2, w / 2};
    const float ay[4] = {-d / 2, d / 2, d / 2, -d / 2};
    for (int i = 0; i < 4; ++i)
    {
        aVertices.emplace_back(ax[i], ay[i], 0.0f);
        aVertices.emplace_back(ax[i], ay[i], h);
    }
    aVertices.emplace_back(0.0f, 0.0f, 0.0f);
    return MakePlainModel(gpD3DDevice, pszName,
                          MakePlainMesh(gpD3DDevice, pszName, nKind, aVertices, D3DXVECTOR3(0, 0, h / 2),
                                        D3DXVECTOR3(w, d, h)));
}

CTerrainMesh* MakeObject(CHierarchyMesh* pModel, const std::vector<D3DXVECTOR3>& aPlaces)
{
    auto* pObject = new CTerrainMesh();
    pObject->Attach(pModel);
    for (const D3DXVECTOR3& vPlace : aPlaces)
    {
        auto* pCast = new STerrainMeshCastInfo(pObject);
        pCast->m_vPos = vPlace;
        pCast->m_bCastShadow = true;
        pCast->m_pClip = pObject->CreateCompatibleClipObject();
        pObject->BuildWorldMatrix(*pCast, false);
        pObject->AddCast(pCast);
    }
    return pObject;
}

// A rectangle on the ground, corners in order.
CObstacle MakeObstacle(float fMinX, float fMinY, float fMaxX, float fMaxY)
{
    AArray<D3DXVECTOR2> aOutline;
    for (const D3DXVECTOR2& p : {D3DXVECTOR2(fMinX, fMinY), D3DXVECTOR2(fMaxX, fMinY), D3DXVECTOR2(fMaxX, fMaxY),
                                 D3DXVECTOR2(fMinX, fMaxY)})
        aOutline.Add(p);
    CObstacle obstacle;
    obstacle.SetOutline(aOutline);
    return obstacle;
}

// Gentle hills, a pond in the north-east, a wood in the north-west and a wall across the
// middle with a passage where the road crosses it.
constexpr int PASSAGE_HALF_WIDTH = 300;     // the passage is 600 units wide
constexpr int ZONE_EDGE_ROWS = K / 2;       // the deployment zones keep 50 units off the net's edge
// and reach 3000 units into the field, to 950 units from its middle: an army of the demo's
// largest forms, laid out in its two lines, is about 2,500 units deep and as wide.
constexpr int ZONE_DEPTH_ROWS = 30 * K;

int GroundCodeAt(int x, int y)
{
    if (x >= 1000 && x <= 2000 && y >= 1000 && y <= 2000)
        return TEREPTIPUS_SEKELY_VIZ;
    if (x >= -2000 && x <= -1200 && y >= 800 && y <= 2000)
        return TEREPTIPUS_SURU_ERDO;
    const bool bInPassage = x > -PASSAGE_HALF_WIDTH && x < PASSAGE_HALF_WIDTH;
    if (y == 0 && x >= -900 && x <= 900 && !bInPassage)
        return TEREPTIPUS_FORM_AKADALY;
    if (x == 0)
        return TEREPTIPUS_FOLDUT;
    return TEREPTIPUS_MEZO;
}

// Four locations, laid out point-symmetrically so that neither side starts nearer to more of
// them: a flank out on each side of the wall and one in each side's zone. The win needs three of
// four held (the count less one, at least three), so a side that keeps its own and takes both
// flanks wins; with a fifth at the passage the side ahead sat on three of five. The flanks lie
// out towards the field's sides and each side's own location in its zone, so that a side's forms
// march far to take the other's and the armies meet on the way: with all four close between the
// lines, the first forms the AIs sent held three before the fights weighed, and the battle ended
// at the same time for every seed.
struct SDemoLocation
{
    float fX;
    float fY;
    UINT uValue;
};
const SDemoLocation kLocations[] = {
    {-3500, 0, 2}, {3500, 0, 2}, {-1500, -2200, 1}, {1500, 2200, 1},
};

void BuildNet(C_Halo& net)
{
    net.CreateCells(NET_SIZE, NET_SIZE);
    net.SetCorner(0, VECTOR(-HALF, -HALF, 0.0f));
    net.SetCorner(1, VECTOR(HALF, -HALF, 0.0f));
    net.SetCorner(2, VECTOR(-HALF, HALF, 0.0f));
    net.SetCorner(3, VECTOR(HALF, HALF, 0.0f));
    net.SetBounds(2 * HALF, 2 * HALF, -HALF, HALF, -HALF, HALF);
    net.UpdateCellSpacingFromBounds();
    for (int r = 0; r < NET_SIZE; ++r)
        for (int c = 0; c < NET_SIZE; ++c)
        {
            MovementVertex* pCell = net.GetCellAtColRow(c, r);
            pCell->x = static_cast<short>(CellCoordinate(c));
            pCell->y = static_cast<short>(CellCoordinate(r));
            // Integer hills, so that every build writes the same heights.
            pCell->height = static_cast<short>(((c * 7 + r * 3) % 11) * 4);
            pCell->SetGroundCode(GroundCodeAt(CellCoordinate(c), CellCoordinate(r)));
        }
    net.NoteGroundChanged();
    net.AddVictoryLocationSet(0, "Hold the field");
    for (const SDemoLocation& l : kLocations)
    {
        SVictoryLocation location;
        location.m_vPosition = VECTOR(l.fX, l.fY, 0);
        location.m_uValue = l.uValue;
        net.FindVictoryLocationSet(0)->m_aLocations.Add(location);
    }
    // Side 0 deploys in the south, side 1 in the north, each on a strip 3000 units deep across
    // the field but for the wood and the pond. A point's room reaches back to the strip's rear
    // edge: a form deployed there has its radius of the zone behind it.
    SetSceneNet(&net);
    for (int nSide = 0; nSide < 2; ++nSide)
    {
        CDeployZone zone(nSide);
        zone.SetId(0);
        zone.SetName(nSide == 0 ? "South" : "North");
        const int nRearRow = nSide == 0 ? ZONE_EDGE_ROWS : NET_SIZE - 1 - ZONE_EDGE_ROWS;
        const int nFrontRow = nSide == 0 ? nRearRow + ZONE_DEPTH_ROWS : nRearRow - ZONE_DEPTH_ROWS;
        for (int r = std::min(nRearRow, nFrontRow); r <= std::max(nRearRow, nFrontRow); ++r)
            for (int c = ZONE_EDGE_ROWS; c < NET_SIZE - ZONE_EDGE_ROWS; ++c)
            {
                if (net.GetCellAtColRow(c, r)->GetGroundCode() != TEREPTIPUS_MEZO &&
                    net.GetCellAtColRow(c, r)->GetGroundCode() != TEREPTIPUS_FOLDUT)
                    continue;
                zone.AddCell(r * NET_SIZE + c);
                zone.GetPoint(zone.GetPointCount() - 1).m_nFarCell = nRearRow * NET_SIZE + c;
            }
        zone.ComputeRooms();
        net.AddDeployZone(nSide, zone);
    }
    SetSceneNet(nullptr);
}

// The demo battlefield as sFile; a fuzz seed gives its water a colour that is no number.
bool WriteMap(const char* pszFile = "Demo.KTF", bool bWaterNaN = false)
{
    C_WeatherSystem weather;
    CEffectManager effects;
    C_Sky sky;
    C_Halo net;
    C_RenderCore core;
    gpWeatherSystem = &weather;
    gpEffectManager = &effects;
    core.m_pSky = &sky;
    core.m_pHalo = &net;
    gpRenderCore = &core;
    BuildNet(net);

    bool bWritten = false;
    {
        CTerrain terrain;
        terrain.SetNet(&net);
        terrain.AddMesh(MakeObject(MakeBox("Terrain Plane", 2 * HALF, 2 * HALF, 40.0f, 0), {D3DXVECTOR3(0, 0, 0)}));
        terrain.AddMesh(MakeObject(MakeBox("tree_oak", 120.0f, 120.0f, 600.0f, 1),
                                   {D3DXVECTOR3(-1700, 1300, 0), D3DXVECTOR3(-1500, 1700, 0), D3DXVECTOR3(-1300, 1450, 0)}));
        terrain.AddMesh(MakeObject(MakeBox("house_small", 400.0f, 300.0f, 350.0f, 0),
                                   {D3DXVECTOR3(900, 500, 0), D3DXVECTOR3(-900, -500, 0)}));
        terrain.InitFromContent();
        terrain.SetHeaderText("Demo battlefield");
        terrain.SetStartCamera(D3DXVECTOR3(0, -2500, 1800), D3DXVECTOR3(0, 0, 0), {});

        // The two halves of the wall and the houses are obstacles too; the net blocks their
        // cells and builds the bypass roads that routes take round them.
        AArray<CObstacle> aObstacles;
        aObstacles.Add(MakeObstacle(-900, -50, -300, 50));
        aObstacles.Add(MakeObstacle(300, -50, 900, 50));
        aObstacles.Add(MakeObstacle(700, 350, 1100, 650));
        aObstacles.Add(MakeObstacle(-1100, -650, -700, -350));
        net.AddObstacles(aObstacles, false);
        for (const CObstacle& obstacle : aObstacles)
            terrain.GetObstacles().Add(obstacle);
        if (bWaterNaN)
        {
            const float fNaN = std::numeric_limits<float>::quiet_NaN();
            terrain.SetWaterColor(fNaN, 0.5f, fNaN, fNaN);
        }
        bWritten = terrain.Save("", pszFile, TERRAIN_LOAD_FULL);
    }
    gpRenderCore = nullptr;
    gpWeatherSystem = nullptr;
    gpEffectManager = nullptr;
    return bWritten;
}

bool WriteDescriptor()
{
    CKLDDataIO descriptor("Level.KLD", false, true, true, 0);
    descriptor.SetTitleKey("TXT_DEMO_LEVEL_TITLE");
    descriptor.SetDescriptionKey("TXT_DEMO_LEVEL_DESCRIPTION");
    return descriptor.Flush() && descriptor.Succeeded();
}

// The payload as the loader sees it once the file layer has unpacked it.
bool WritePlainPayload(const std::string& sMap, const std::string& sSeed)
{
    CCryptedFile packed;
    if (!packed.Open(CString(sMap.c_str()), 1, 1, 1))
        return false;
    std::vector<BYTE> aPayload(packed.GetSize());
    packed.Read(aPayload.data(), packed.GetSize());
    CCryptedFile plain;
    if (!plain.Open(CString(sSeed.c_str()), 0))
        return false;
    plain.Write(aPayload.data(), static_cast<UINT>(aPayload.size()));
    return plain.Close();
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3)
    {
        std::fprintf(stderr, "usage: %s DIR [SEEDS]\n", argv[0]);
        return 2;
    }
    // No random draw may reach the files: the sway phases are drawn anew by every load.
    gbRandomAnimationStart = false;
    CNullD3D9Backend backend;
    IDirect3DDevice9 device(&backend);
    gpD3DDevice = &device;
    // The packed files name their entry by the path they were written under: written from inside
    // the folder, the bytes do not depend on where the folder is.
    const std::string sSeeds = argc == 3 ? std::filesystem::absolute(argv[2]).string() : std::string();
    std::error_code error;
    std::filesystem::current_path(argv[1], error);
    bool bOk = !error && WriteMap() && WriteDescriptor();
    if (bOk && argc == 3)
    {
        constexpr const char* NAN_WATER_MAP = "NanWater.KTF";
        bOk = WritePlainPayload("Demo.KTF", sSeeds + "/plain-demo-map.bin") && WriteMap(NAN_WATER_MAP, true) &&
              WritePlainPayload(NAN_WATER_MAP, sSeeds + "/plain-nan-water-map.bin");
        std::filesystem::remove(NAN_WATER_MAP, error);
    }
    gpD3DDevice = nullptr;
    if (!bOk)
    {
        std::fprintf(stderr, "%s: cannot write the demo battlefield into %s\n", argv[0], argv[1]);
        return 1;
    }
    std::printf("wrote %s/Demo.KTF and %s/Level.KLD\n", argv[1], argv[1]);
    return 0;
}
