/*
 * Turns one SBattle into files: a key-value set-up of the players and their forms, a terrain
 * holding the battle net and the placed boxes, and a text replay when the battle has orders.
 * WriteBattle drives it: it takes both paths from the mission number, writes the set-up, then
 * switches the current folder to the map's and writes terrain and replay there by bare file name.
 * A failed step stops the later ones, but files written before it stay. The engine globals point
 * at locals of WriteBattlefield while it runs and are null again when it returns.
 */
#include "tools/missions/MissionBattle.h"

#include "engine/effects/EffectManager.h"
#include "engine/effects/Sky.h"
#include "engine/effects/WeatherSystem.h"
#include "engine/models/HierarchyMesh.h"
#include "engine/render/RenderCore.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainMesh.h"
#include "tools/PlainMesh.h"
#include "physics/PhysicsActor.h"
#include "physics/PhysicsBoxShape.h"
#include "physics/PhysicsObjectBase.h"
#include "platform/d3d9/Device.h"
#include "system/battlenet/Halo.h"
#include "system/campaign/MissionManager.h"
#include "system/core/commands/CommandTypes.h"
#include "system/core/commands/ReplayIO.h"
#include "system/foundation/files/KeyValueFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <cstdio>
#include <filesystem>

namespace MissionData
{
namespace
{
using TextMap = AMap<CString, CString, CString>;

constexpr float CELL_SPACING = 100.0f;
constexpr float GROUND_DEPTH = 40.0f;
constexpr float MAP_OBJECT_SIZE = 200.0f;

void Put(TextMap& map, const std::string& sKey, const std::string& sValue)
{
    map[CString(sKey.c_str())] = CString(sValue.c_str());
}

// The flat field: meadow everywhere, one set of the mission's victory locations.
void BuildNet(C_Halo& net, const SBattle& battle)
{
    const float fHalf = static_cast<float>(battle.nHalfSize);
    // One more node than there are gaps, so that both edges get a node: a half size of 8000 gives
    // 16000 / 100 + 1 = 161 nodes, at -8000 to 8000. The division truncates, so the half size must
    // be a multiple of 50 for the last node to land on the edge.
    const int nCells = static_cast<int>(2.0f * fHalf / CELL_SPACING) + 1;
    net.CreateCells(nCells, nCells);
    net.SetCorner(0, VECTOR(-fHalf, -fHalf, 0.0f));
    net.SetCorner(1, VECTOR(fHalf, -fHalf, 0.0f));
    net.SetCorner(2, VECTOR(-fHalf, fHalf, 0.0f));
    net.SetCorner(3, VECTOR(fHalf, fHalf, 0.0f));
    net.SetBounds(2 * fHalf, 2 * fHalf, -fHalf, fHalf, -fHalf, fHalf);
    net.UpdateCellSpacingFromBounds();
    for (int r = 0; r < nCells; ++r)
        for (int c = 0; c < nCells; ++c)
        {
            MovementVertex* pCell = net.GetCellAtColRow(c, r);
            // Cell coordinates are stored as short, which limits the half size to 32767. Columns
            // run along x and rows along y.
            pCell->x = static_cast<short>(-fHalf + CELL_SPACING * static_cast<float>(c));
            pCell->y = static_cast<short>(-fHalf + CELL_SPACING * static_cast<float>(r));
            pCell->height = 0;
            pCell->SetGroundCode(TEREPTIPUS_MEZO);
        }
    net.NoteGroundChanged();
    for (const SPoint& p : battle.aNetPoints)
        net.GetPoints().Add(VECTOR(static_cast<float>(p.x), static_cast<float>(p.y), 0.0f));
    // The net points are already in by now; a battle without victory locations merely gets no set
    // 0.
    if (battle.aVictoryLocations.empty())
        return;
    // The set has to exist before the loop, which looks up set 0 and uses the result without a
    // null test.
    net.AddVictoryLocationSet(0, battle.sName.c_str());
    for (const SLocation& l : battle.aVictoryLocations)
    {
        SVictoryLocation location;
        location.m_nKind = l.nKind;
        location.m_vPosition = VECTOR(static_cast<float>(l.x), static_cast<float>(l.y), 0.0f);
        net.FindVictoryLocationSet(0)->m_aLocations.Add(location);
    }
}

// A flat box of the size, named, with one cast standing at (x, y): the ground, or a placed map
// object.
CTerrainMesh* MakeBox(const char* pszName, float fSize, float x, float y)
{
    const D3DXVECTOR3 vCentre(0, 0, GROUND_DEPTH / 2);
    std::vector<D3DXVECTOR3> aVertices;
    const float fHalf = fSize / 2;
    // The corners go round the outline in order, not row by row; for a size of 200 they lie at
    // -100 and 100 about the origin. The place in the world comes from the cast's position
    // instead.
    for (const D3DXVECTOR2& c : {D3DXVECTOR2(-fHalf, -fHalf), D3DXVECTOR2(-fHalf, fHalf), D3DXVECTOR2(fHalf, fHalf),
                                 D3DXVECTOR2(fHalf, -fHalf)})
        aVertices.emplace_back(c.x, c.y, 0.0f);
    CHierarchyMesh* pModel = MakePlainModel(
        gpD3DDevice, pszName, MakePlainMesh(gpD3DDevice, pszName, 0, aVertices, vCentre, D3DXVECTOR3(fSize, fSize, GROUND_DEPTH)));
    auto* pObject = new CTerrainMesh();
    pObject->Attach(pModel);
    auto* pCast = new STerrainMeshCastInfo(pObject);
    pCast->m_vPos = D3DXVECTOR3(x, y, 0);
    pCast->m_pClip = pObject->CreateCompatibleClipObject();
    pObject->BuildWorldMatrix(*pCast, false);
    pObject->AddCast(pCast);
    return pObject;
}

CPhysicsActor* AddBox(CPhysicsObjectBase& description, const NxVec3& vAt, float fHalf, std::uint32_t nRole)
{
    auto* pActor = new CPhysicsActor();
    NxMat34 pose;
    pose.t = vAt;
    pActor->SetPose(pose);
    pActor->SetRole(nRole);
    auto pBox = std::make_unique<CPhysicsBoxShape>();
    pBox->SetKind(CPhysicsShape::KIND_BOX);
    pBox->SetDimensions(NxVec3(fHalf, fHalf, fHalf));
    pActor->AddShape(std::move(pBox));
    description.AddActor(pActor);
    return pActor;
}

// In the object's own frame: the trigger part on the ground, two boulders high above it, apart.
std::unique_ptr<CPhysicsObjectBase> MakeRockDescription()
{
    auto pDescription = std::make_unique<CPhysicsObjectBase>();
    // The centre height equals the half size, so this box spans heights 0 to 120. The boulders
    // span 370 to 430 and 425 to 475; their heights overlap, and what keeps them apart is x, where
    // one ends at 30 and the other starts at 65.
    AddBox(*pDescription, NxVec3(0.0f, 0.0f, 60.0f), 60.0f, 1);
    AddBox(*pDescription, NxVec3(0.0f, 0.0f, 400.0f), 30.0f, 0);
    AddBox(*pDescription, NxVec3(90.0f, 40.0f, 450.0f), 25.0f, 0);
    return pDescription;
}

bool WriteBattlefield(const SBattle& battle, const std::string& sFile)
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
    BuildNet(net, battle);
    bool bWritten = false;
    {
        // The inner block destroys the terrain while the net, the render core and the globals are
        // still alive; bWritten carries the result out.
        CTerrain terrain;
        terrain.SetNet(&net);
        terrain.AddMesh(MakeBox("Terrain Plane", 2.0f * static_cast<float>(battle.nHalfSize), 0.0f, 0.0f));
        for (const SMapObject& object : battle.aMapObjects)
        {
            CTerrainMesh* pObject =
                MakeBox(object.pszName, MAP_OBJECT_SIZE, static_cast<float>(object.x), static_cast<float>(object.y));
            // release() gives up the unique_ptr's ownership, so the description outlives this
            // statement and stays with the mesh.
            if (object.bFallingRock)
                pObject->AttachPhysicsObject(MakeRockDescription().release());
            terrain.AddMesh(pObject);
        }
        terrain.InitFromContent();
        terrain.SetHeaderText(battle.sName.c_str());
        terrain.SetStartCamera(D3DXVECTOR3(0, -2500, 1800), D3DXVECTOR3(0, 0, 0), {});
        bWritten = terrain.Save("", sFile.c_str(), TERRAIN_LOAD_FULL);
    }
    // The globals point at locals of this function and would dangle after the return.
    gpRenderCore = nullptr;
    gpWeatherSystem = nullptr;
    gpEffectManager = nullptr;
    return bWritten;
}

// Keys are the player prefix plus a two-digit form number: form 3 of player 1 gives
// "Player1Form03Name". Name, unit type and formation must not be null, since they become
// std::string; only the hero may be, and then its key is left out.
void PutForm(TextMap& map, const std::string& sPlayer, int nIndex, const SForm& form, bool bComputer)
{
    char szForm[16];
    std::snprintf(szForm, sizeof(szForm), "Form%02d", nIndex);
    const std::string sForm = sPlayer + szForm;
    Put(map, sForm + "Name", form.pszName);
    Put(map, sForm + "UnitType", form.pszUnitType);
    Put(map, sForm + "UnitNumber", std::to_string(form.nSoldiers));
    Put(map, sForm + "UnitRang", "RANG1");
    Put(map, sForm + "Alakzat", form.pszFormation);
    if (form.pszHero)
        Put(map, sForm + "HeroName", form.pszHero);
    Put(map, sForm + "HumanHasControl", form.bHumanControl ? "1" : "0");
    Put(map, sForm + "PositionX", std::to_string(form.x));
    Put(map, sForm + "PositionY", std::to_string(form.y));
    Put(map, sForm + "DirectionX", "0");
    Put(map, sForm + "DirectionY", bComputer ? "-1" : "1");
}

bool WriteSetup(const SBattle& battle, const std::string& sFile)
{
    TextMap map;
    const int nPlayers = static_cast<int>(battle.aPlayers.size());
    Put(map, "Version", "2");
    Put(map, "MapName", CMissionManager::GetMissionMapFile(battle.nMission).GetString());
    // The battle start appends the mission's loader.
    Put(map, "ScriptNum", "0");
    Put(map, "PlayerNum", std::to_string(nPlayers));
    for (int p = 0; p < nPlayers; ++p)
    {
        const SPlayer& player = battle.aPlayers[static_cast<size_t>(p)];
        const std::string sPlayer = "Player" + std::to_string(p);
        // This follows the player's own flag, while AIID below goes by position: a third player
        // run by the computer gets IsComputer 1 but AIID -1.
        Put(map, sPlayer + "IsComputer", player.bComputer ? "1" : "0");
        // The computer player of the missions is the level-0 AI.
        Put(map, sPlayer + "AIID", p == 1 ? "0" : "-1");
        Put(map, sPlayer + "Name", player.pszName);
        std::vector<int> aEnemies = player.aEnemies;
        // The test reads the player's original list, not the copy being filled, which would end
        // the loop after the first entry. With three players, an empty list for player 1 becomes 0
        // and 2.
        for (int e = 0; e < nPlayers && player.aEnemies.empty(); ++e)
            if (e != p)
                aEnemies.push_back(e);
        Put(map, sPlayer + "EnemyNum", std::to_string(aEnemies.size()));
        for (size_t k = 0; k < aEnemies.size(); ++k)
            Put(map, sPlayer + "Enemy" + std::to_string(k), std::to_string(aEnemies[k]));
        Put(map, sPlayer + "FormNum", std::to_string(player.aForms.size()));
        Put(map, sPlayer + "ArmyNum", "0");
        for (size_t j = 0; j < player.aForms.size(); ++j)
            PutForm(map, sPlayer, static_cast<int>(j), player.aForms[j], player.bComputer);
    }
    return WriteKeyValueFile(sFile.c_str(), map, 0);
}

// A data path of the system ("MAPS\\Mission3.cfg", ".\\Terepek\\...") as a file of the current folder.
std::filesystem::path LocalPath(const CString& sDataPath)
{
    std::string sPath = sDataPath.GetString();
    // Only a leading ".\" is cut, so ".\Terepek\A\B.KTF" becomes "Terepek/A/B.KTF". The slashes
    // matter where a backslash is no separator, as parent_path would find no folder.
    if (sPath.rfind(".\\", 0) == 0)
        sPath.erase(0, 2);
    std::replace(sPath.begin(), sPath.end(), '\\', '/');
    return sPath;
}
} // namespace

// The human's orders as the system replay the core plays with "repSys"; nothing without orders.
bool WriteOrders(const SBattle& battle, const std::string& sBaseName)
{
    if (battle.aOrders.empty())
        return true;
    CReplayIO replay;
    for (const SOrder& order : battle.aOrders)
    {
        CReplayItem item;
        item.dwStartTime = order.nTimeMs;
        item.io.nPlayer = 0;
        item.io.idxSourceForm = SFormPlayerIndex(order.nForm, 0);
        // Form 0 is a valid target, so the test is for zero or more; the default of -1 makes the
        // order a march.
        if (order.nTargetForm >= 0)
        {
            item.io.cmdType = CT_FORMATTACKFORM;
            item.io.aTargetFormIndexes.Add(SFormPlayerIndex(order.nTargetForm, 1));
        }
        else
        {
            item.io.cmdType = CT_FORMMOVE;
            item.io.aTargetPlacePositions.Add(VECTOR(static_cast<float>(order.x), static_cast<float>(order.y), 0.0f));
        }
        replay.Add(item);
    }
    return replay.WriteText(sBaseName.c_str());
}

// Relative paths are resolved against the current folder at the call, which is why the set-up is
// written before the folder changes. That folder belongs to the whole process, so nothing else
// should use relative paths meanwhile.
bool WriteBattle(const SBattle& battle)
{
    const std::filesystem::path setup = LocalPath(CMissionManager::GetMissionSetupFile(battle.nMission));
    const std::filesystem::path map = LocalPath(CMissionManager::GetMissionMapFile(battle.nMission));
    if (setup.empty() || map.empty())
        return false;
    std::error_code error;
    std::filesystem::create_directories(setup.parent_path(), error);
    std::filesystem::create_directories(map.parent_path(), error);
    if (error || !WriteSetup(battle, setup.string()))
        return false;
    // Written from inside the terrain's folder, the packed map names its entry by the file alone.
    const std::filesystem::path previous = std::filesystem::current_path(error);
    std::filesystem::current_path(map.parent_path(), error);
    const std::string sMapFile = map.filename().string();
    // The checks short-circuit: if the folder change failed, nothing is written into the wrong
    // place, and a failed terrain leaves the orders unwritten.
    const bool bOk = !error && WriteBattlefield(battle, sMapFile) && WriteOrders(battle, sMapFile);
    // Runs after a failed write too, so the caller gets its folder back. It overwrites error,
    // whose earlier value bOk already holds.
    std::filesystem::current_path(previous, error);
    return bOk && !error;
}
} // namespace MissionData
