// The map file: the marker, the version byte, the terrain section with every version gate,
// and for a full load the sections of the scene's other parts.

#include "engine/terrain/Terrain.h"

#include "engine/effects/Clouds.h"
#include "engine/effects/EffectManager.h"
#include "engine/effects/FootPrints.h"
#include "engine/effects/Sky.h"
#include "engine/effects/WeatherSystem.h"
#include "engine/models/HierarchyMesh.h"
#include "engine/render/RenderCore.h"
#include "engine/scene/CameraLock.h"
#include "engine/scene/Selector.h"
#include "engine/terrain/MouseSensitiveObject.h"
#include "engine/terrain/PartitionContainer.h"
#include "engine/terrain/TerrainMesh.h"
#include "engine/terrain/TerrainSubmesh.h"
#include "engine/terrain/TerrainPhysicsScenery.h"
#include "engine/terrain/TerrainSceneSections.h"
#include "engine/terrain/TerrainShared.h"
#include "physics/PhysicsHandler.h"
#include "physics/PhysicsObjectBase.h"
#include "platform/mfc/FileException.h"
#include "system/battlenet/Rock.h"
#include "system/foundation/Logger.h"
#include "system/foundation/files/CryptedFile.h"

#include <cstdint>
#include <utility>

namespace
{
// Except for this one, each version constant is the first version whose files hold the part, and
// is tested with >=. Version 18 is matched exactly: only there does the header follow the camera
// slots. A version 24 file, for example, has the inner area (24) but no ground shading values
// (27).
constexpr BYTE V_HEADER_AFTER_CAMERA = 18;
constexpr BYTE V_HEADER = 19;
constexpr BYTE V_GROUND_MESH = 20;
constexpr BYTE V_INNER_AREA = 24;
constexpr BYTE V_GROUND_SHADER = 27;
constexpr BYTE V_COLORIZATION_NAMES = 30;
constexpr BYTE V_COLORIZATION_STRENGTH = 31;
constexpr BYTE V_SKY_ROTATION = 32;
constexpr BYTE V_WATER_CONTROL_MAP = 33;
constexpr BYTE V_EFFECTS = 34;
constexpr BYTE V_PARTITIONS = 23;
constexpr BYTE V_WATER_VALUES = 55;
constexpr BYTE V_CLOUDS = 92;
constexpr BYTE V_WISPS = 96;
constexpr BYTE V_CLOTH = 97;
constexpr BYTE V_EXTRA_TEXT = 109;
constexpr BYTE V_START_CAMERA = 110;
constexpr BYTE V_OBSTACLES = 116;

constexpr float DEPLOY_POINT_SPACING = 500.0f;
constexpr int VELVET_SHADER_TYPE = 30;

// A count of items of at least nMinBytes each must fit in what is left.
DWORD ReadCount(CCryptedFile& file, std::uint64_t nMinBytes, const char* pszWhat)
{
    // The product is taken in 64 bits. A count of 536870912 items of 8 bytes gives 4294967296,
    // which would wrap to 0 in 32 bits and pass the test. Checking before use also keeps a broken
    // count from driving a huge loop or allocation. The thrown text ends up in Load's log line
    // after "has a bad".
    DWORD n = 0;
    file.ReadDWord(n);
    if (static_cast<std::uint64_t>(n) * nMinBytes > BytesLeft(file))
        throw CString(pszWhat);
    return n;
}

CString ReadText(CCryptedFile& file)
{
    CString s;
    file.ReadLineString(s);
    return s;
}

void ReadVector(CCryptedFile& file, D3DXVECTOR3& v)
{
    file.ReadFloat(v.x);
    file.ReadFloat(v.y);
    file.ReadFloat(v.z);
}

// The directory part of a path up to its last slash or backslash, and the rest.
void SplitPath(const CString& sPath, CString& sDirectory, CString& sName)
{
    // ReverseFind gives -1 when the character is absent, so the larger result is the last
    // separator of either kind. "maps\a/b.tga" has them at 4 and 6 and splits into "maps\a/" and
    // "b.tga". With no separator the directory is empty and the whole path is the name.
    const int nSlash = std::max(sPath.ReverseFind('/'), sPath.ReverseFind('\\'));
    sDirectory = nSlash >= 0 ? sPath.Left(nSlash + 1) : CString();
    sName = nSlash >= 0 ? sPath.Mid(nSlash + 1) : sPath;
}
} // namespace

// -----------------------------------------------------------------------------------------------
// Whole file

bool CTerrain::Load(const CString& sDirectory, const CString& sFile, ETerrainLoadPhase ePhase)
{
    // The weather is reset before the file is opened, so this happens for header-only loads and
    // for files that cannot be opened too.
    if (gpWeatherSystem)
        gpWeatherSystem->Reset();
    CoreLog(LOG_GRAPHENGINE, 100, "Attempting to load Terrain");
    m_sMapDirectory = sDirectory;
    m_sMapFile = sFile;
    CCryptedFile file;
    if (!file.Open(sDirectory + sFile, 1, 1, 1))
    {
        CoreLog(LOG_GRAPHENGINE, 0, "Cannot load Terrain");
        return false;
    }
    try
    {
        CString sText = ReadText(file);
        BYTE nVersion = 0;
        // Without the marker the file is of version 0: its first line was its header.
        if (sText == gsTerrainVersionMarker)
        {
            file.ReadChar(nVersion);
            // With the marker present, the line after the version byte is only logged. Save writes
            // the marker a second time in this place, so a reader has to consume the line before
            // the terrain section starts.
            sText = ReadText(file);
        }
        CoreLog(LOG_GRAPHENGINE, 100, "Format: %s", static_cast<const char*>(sText));
        Open(sDirectory, file, nVersion, ePhase);
        if (ePhase != TERRAIN_LOAD_HEADER)
            ReadSceneSections(sDirectory, file, nVersion);
    }
    catch (const CFileException&)
    {
        CoreLog(LOG_GRAPHENGINE, 0, "Cannot load Terrain: %s ends early", static_cast<const char*>(sDirectory + sFile));
        // Open and the section readers can throw with part of the map already taken in, so the
        // objects read so far are deleted here. The obstacle list is emptied separately. A
        // header-only load that fails comes through here as well.
        ClearContent();
        m_aObstacles.RemoveAll();
        return false;
    }
    catch (const CString& sWhat)
    {
        CoreLog(LOG_GRAPHENGINE, 0, "Cannot load Terrain: %s has a bad %s", static_cast<const char*>(sDirectory + sFile),
                static_cast<const char*>(sWhat));
        ClearContent();
        m_aObstacles.RemoveAll();
        return false;
    }
    file.Close();
    if (ePhase == TERRAIN_LOAD_HEADER)
        return true;
    CoreLog(LOG_GRAPHENGINE, 100, "Done");

    // Open released the octree together with the old objects. It is rebuilt only now because
    // ReadGroundMesh may have exchanged the ground's first level after the objects were read.
    BuildOctTree();
    CreatePhysicsInstances();
    // The flag is cleared first so that it cannot carry over from the previous map. It stays false
    // when there is no ground object, no model, no first mesh or no subset.
    m_bGroundVelvet = false;
    if (const CHierarchyMesh* pGround = m_pGroundObject ? m_pGroundObject->GetMesh() : nullptr)
        if (const CMesh* pMesh = pGround->GetFirstMesh())
            m_bGroundVelvet = GetSubmeshSubsetCount(*pMesh) > 0 && GetSubmeshShaderType(*pMesh) == VELVET_SHADER_TYPE;
    return true;
}

// The sections follow each other without a skip between them, so each reader must stop exactly
// where the next section begins. The order here has to match WriteSceneSections: effects, ground
// mesh, net, partitions, hexagonal net, weather and the two sky values.
void CTerrain::ReadSceneSections(const CString& sDirectory, CCryptedFile& file, BYTE nVersion)
{
    PreparePhysicsObjects();
    if (nVersion >= V_EFFECTS)
    {
        CEffectBase::SetBaseDirectory(sDirectory);
        // Without an effect manager the section is still read, into a temporary that is then
        // dropped, because the stream has to move past it. The weather and the sky below use the
        // same scheme.
        CEffectManager scratch;
        CEffectManager* pEffects = gpEffectManager ? gpEffectManager : &scratch;
        if (!pEffects->Read(file, nVersion))
            throw CString("effects section");
    }
    // Called for every version, since it also hands the ground mesh to the selector, which files
    // without a ground mesh record need too.
    ReadGroundMesh(sDirectory, file, nVersion);

    C_RenderCore* pCore = gpRenderCore;
    C_Halo* pNet = pCore ? pCore->m_pHalo : m_pNet;
    if (!ReadNetSection(pNet, file, nVersion))
        throw CString("battle net section");
    // The partitions stand before the hexagonal net in the file but are combined with it, so they
    // wait in this local until BuildStrategicMap. Below version 23 the container stays as
    // constructed.
    CPartitionContainer partitions;
    if (nVersion >= V_PARTITIONS && !ReadPartitionSection(partitions, file, nVersion))
        throw CString("partition section");
    CHexaHalo* pHexNet = pCore ? pCore->m_pHexaHalo : m_pHexNet;
    if (!ReadHexNetSection(pHexNet, pNet, file, nVersion))
        throw CString("hexagonal net section");
    BuildStrategicMap(partitions, pHexNet);
    C_WeatherSystem scratchWeather;
    C_WeatherSystem* pWeather = gpWeatherSystem ? gpWeatherSystem : &scratchWeather;
    if (!pWeather->Read(file, nVersion))
        throw CString("weather section");

    // Plants draw far casts as billboards.
    for (CTerrainMesh* pObject : m_aMeshes)
    {
        const CHierarchyMesh* pModel = pObject->GetMesh();
        if (!pModel)
            continue;
        // One mesh of another render kind is enough to clear the flag: kinds 1, 2, 1 give a
        // billboard, kinds 1, 3 do not. A model without meshes keeps the flag set.
        bool bPlants = true;
        for (int i = 0; i < pModel->GetMeshCount(); ++i)
            bPlants = bPlants && (pModel->GetMesh(i)->m_iRenderKind == 1 || pModel->GetMesh(i)->m_iRenderKind == 2);
        if (bPlants)
            pObject->CreateBillboard();
    }
    BuildNetDeployPoints(pNet, DEPLOY_POINT_SPACING);

    C_Sky scratchSky;
    C_Sky* pSky = pCore && pCore->m_pSky ? pCore->m_pSky : &scratchSky;
    // A file below version 32 may end right after the weather section, and the sky then keeps its
    // height offset. From version 32 on the rotation is read without this test, so such a file
    // must hold both values.
    if (file.GetPosition() < file.GetSize())
        file.ReadFloat(pSky->m_fHeightOffset);
    if (nVersion >= V_SKY_ROTATION)
        file.ReadFloat(pSky->m_fRotation);
}

void CTerrain::ReadGroundMesh(const CString& sDirectory, CCryptedFile& file, BYTE nVersion)
{
    CHierarchyMesh* pGround = m_pGroundObject ? m_pGroundObject->GetMesh() : nullptr;
    CMesh* pFirst = pGround ? pGround->GetFirstMesh() : nullptr;
    if (nVersion >= V_GROUND_MESH)
    {
        // The record's first level replaces that of the ground object's first submesh; its
        // buffers live in the managed pool, so nothing else needs rebuilding.
        auto pMesh = std::make_unique<CMesh>(pFirst ? pFirst->m_pDevice : nullptr);
        // The record is read even when there is no ground object to receive it, so that the net
        // section is found at the right position. An unreadable record fails the whole load.
        if (!pMesh->Open(&file, sDirectory, nVersion))
            throw CString("ground mesh record");
        // Swapping hands the ground's former first level to the temporary mesh, which frees it on
        // leaving this block. The other levels of the ground mesh are untouched.
        if (pFirst && !pFirst->m_aLODs.empty() && !pMesh->m_aLODs.empty())
            std::swap(pFirst->m_aLODs[0], pMesh->m_aLODs[0]);
    }
    // The drag selection picks the ground on its own copy.
    if (!gpSelector)
        return;
    if (pFirst && !pFirst->m_aLODs.empty() && pFirst->m_aLODs[0].m_pVB)
        gpSelector->SetGroundMesh(*pFirst);
    if (C_Halo* pNet = gpRenderCore ? gpRenderCore->m_pHalo : nullptr)
        gpSelector->SetNet(pNet);
}

void CTerrain::CreatePhysicsInstances()
{
    if (!gbPhysicsEnabled || !gpPhysicsHandler)
        return;
    // The scenery is created on the first load with physics and reused by later ones. The handler
    // receives a plain pointer, while the terrain keeps the ownership.
    if (!m_pPhysicsScenery)
        m_pPhysicsScenery = std::make_unique<CTerrainPhysicsScenery>(*this);
    gpPhysicsHandler->SetScenery(m_pPhysicsScenery.get());
    CPhysicsObjectBaseStore* pStore = gpPhysicsHandler->GetLevelObjectStore();
    for (CTerrainMesh* pObject : m_aMeshes)
    {
        const CPhysicsObjectBase* pDescription = pObject->GetPhysicsObject();
        if (!pDescription || pDescription->GetActorCount() < 1)
            continue;
        // One or two actors without cloth make a terrain piece; three or more actors, or any
        // cloth, make a building. The object's shared description decides this once for all its
        // casts, while each level object is built from the cast's own physics.
        const bool bPiece = pDescription->GetActorCount() < 3 && pDescription->GetClothCount() == 0;
        for (int c = 0; c < pObject->GetCastCount(); ++c)
        {
            STerrainMeshCastInfo* pCast = pObject->GetCast(c);
            if (!pCast->m_pPhysics)
                continue;
            CPhysicsObjectBase* pLevelObject = CreatePhysicsObject(
                *pCast->m_pPhysics, bPiece ? CPhysicsObjectBase::KIND_TERRAIN_PIECE : CPhysicsObjectBase::KIND_BUILDING, 1, pCast);
            // The store keeps the object only when it answers true; otherwise it still belongs to
            // this loop and is deleted here.
            if (!pStore->AddObjectToScene(pLevelObject, true, pCast))
                delete pLevelObject;
        }
    }
    gpPhysicsHandler->MoveClothObjectsToDynamicStore();
    // This comes after the loop because each mouse object looks for its cast's physics object,
    // which must exist by then. With physics off the early return above means that none are
    // created.
    CreateMouseSensitiveObjects();
}

void CTerrain::CreateMouseSensitiveObjects()
{
    if (!gpMouseSensitiveManager)
        return;
    for (CTerrainMesh* pObject : m_aMeshes)
        for (int c = 0; c < pObject->GetCastCount(); ++c)
        {
            STerrainMeshCastInfo* pCast = pObject->GetCast(c);
            if (pCast->m_nMouseKind != CMouseSensitiveObjectBase::KIND_TURN_ON_PHYSICS)
                continue;
            auto* pMouseObject = new CMouseSensitiveObjectTurnOnPhysics(pCast);
            // A mouse object without a physics object to turn on is of no use and is deleted. The
            // others are handed to the manager.
            if (pMouseObject->FindPhysicsObject())
                gpMouseSensitiveManager->Add(pMouseObject);
            else
                delete pMouseObject;
        }
}

bool CTerrain::Save(const CString& sDirectory, const CString& sFile, ETerrainLoadPhase ePhase)
{
    CoreLog(LOG_GRAPHENGINE, 100, "Attempting to save Terrain");
    // The directory and name are replaced before any check, so they name the requested file even
    // when the save fails.
    m_sMapDirectory = sDirectory;
    m_sMapFile = sFile;
    // Every reader of a current file expects the ground's mesh record.
    if (!m_pGroundObject || !m_pGroundObject->GetMesh() || !m_pGroundObject->GetMesh()->GetFirstMesh())
    {
        CoreLog(LOG_GRAPHENGINE, 0, "Cannot save Terrain %s: the map has no ground object",
                static_cast<const char*>(sDirectory + sFile));
        return false;
    }
    CCryptedFile file;
    if (!file.Open(sDirectory + sFile, 0, 1, 1))
    {
        CoreLog(LOG_GRAPHENGINE, 0, "Cannot save Terrain %s", static_cast<const char*>(sDirectory + sFile));
        return false;
    }
    WriteText(file, gsTerrainVersionMarker);
    file.WriteChar(static_cast<char>(MAP_FILE_VERSION));
    WriteText(file, gsTerrainVersionMarker);
    Save(file, MAP_FILE_VERSION);
    // A header-only save still writes the complete terrain section and leaves out just the scene
    // sections. Open differs: in that phase it stops reading after the header.
    if (ePhase != TERRAIN_LOAD_HEADER)
        WriteSceneSections(sDirectory, file);
    CoreLog(LOG_GRAPHENGINE, 100, "Done");
    // Closing tells whether the file was written whole, so its answer decides the result of the
    // save.
    if (!file.Close())
    {
        CoreLog(LOG_GRAPHENGINE, 0, "Cannot save Terrain %s: the file could not be written",
                static_cast<const char*>(sDirectory + sFile));
        return false;
    }
    return true;
}

bool CTerrain::WriteSceneSections(const CString& sDirectory, CCryptedFile& file)
{
    // Without a manager an empty one is written, so that the section is present where
    // ReadSceneSections expects it. The weather is treated alike.
    CEffectManager scratch;
    (gpEffectManager ? gpEffectManager : &scratch)->Write(file, MAP_FILE_VERSION);
    // These pointers are not tested here: the caller must have made sure that the ground object
    // has a first mesh, as Save does before it opens the file.
    m_pGroundObject->GetMesh()->GetFirstMesh()->Save(&file, sDirectory, MAP_FILE_VERSION);
    C_RenderCore* pCore = gpRenderCore;
    WriteNetSection(pCore ? pCore->m_pHalo : m_pNet, file, MAP_FILE_VERSION);
    WritePartitionSection(file, MAP_FILE_VERSION);
    WriteHexNetSection(pCore ? pCore->m_pHexaHalo : nullptr, file);
    C_WeatherSystem scratchWeather;
    (gpWeatherSystem ? gpWeatherSystem : &scratchWeather)->Write(file, MAP_FILE_VERSION);
    const C_Sky* pSky = pCore ? pCore->m_pSky : nullptr;
    // Both floats are written even without a sky, as zeros, because the rotation is read back
    // without a test for the end of the file.
    file.WriteFloat(pSky ? pSky->m_fHeightOffset : 0.0f);
    file.WriteFloat(pSky ? pSky->m_fRotation : 0.0f);
    return true;
}

// -----------------------------------------------------------------------------------------------
// Terrain section

void CTerrain::Open(const CString& sDirectory, CCryptedFile& file, BYTE nVersion, ETerrainLoadPhase ePhase)
{
    // A lambda because the header stands in one of two places, depending on the version. A text
    // entry takes at least 5 bytes, a 4-byte key and a line end, so with 12 bytes left a count of
    // 2 passes and a count of 3 is refused. Of two entries with the same key the later one wins.
    const auto ReadHeader = [&]() {
        m_sHeaderText = ReadText(file);
        const DWORD nTexts = ReadCount(file, 5, "text table count");
        for (DWORD i = 0; i < nTexts; ++i)
        {
            int nKey = 0;
            file.ReadInt(nKey);
            m_mapTexts[nKey] = ReadText(file);
        }
    };
    if (nVersion >= V_HEADER)
        ReadHeader();
    // For files below version 19 nothing has been read at this point. The header of version 18
    // lies behind the objects, so a header-only load does not reach it.
    if (ePhase == TERRAIN_LOAD_HEADER)
        return;

    // The octree is built from the placed objects, so it is released before they are deleted.
    ReleaseOctTree();
    ClearContent();
    const DWORD nObjects = ReadCount(file, 1, "placed-object count");
    for (DWORD i = 0; i < nObjects; ++i)
    {
        // The pointer owns the object until its record has been read, so a failure frees it. Once
        // in the list it belongs to the terrain, and Load's error path deletes it through
        // ClearContent.
        auto pObject = std::make_unique<CTerrainMesh>();
        pObject->SetTerrain(this);
        if (!pObject->Open(sDirectory, file, nVersion))
            throw CString("placed-object record");
        m_aMeshes.Add(pObject.release());
    }
    const DWORD nNumbers = ReadCount(file, 8, "number table count");
    for (DWORD i = 0; i < nNumbers; ++i)
    {
        DWORD nKey = 0;
        DWORD nValue = 0;
        file.ReadDWord(nKey);
        file.ReadDWord(nValue);
        m_mapNumbers[nKey] = nValue;
    }
    // The file stores element 3 first, then 0 to 2, then 4 to 10: the first float goes to
    // m_afKept[3], the second to m_afKept[0]. Save holds the same table, and the two must change
    // together.
    static constexpr int KEPT_ORDER[11] = {3, 0, 1, 2, 4, 5, 6, 7, 8, 9, 10};
    for (int i : KEPT_ORDER)
        file.ReadFloat(m_afKept[i]);
    // The file stores alpha first, while the array holds it last, after red, green and blue.
    file.ReadFloat(m_afWaterColor[3]);
    file.ReadFloat(m_afWaterColor[0]);
    file.ReadFloat(m_afWaterColor[1]);
    file.ReadFloat(m_afWaterColor[2]);
    file.ReadBool(m_bKeptFlag);
    if (nVersion >= V_INNER_AREA)
        file.ReadVector2(m_vInnerArea);
    if (!m_pCameraLock->Load(file))
        throw CString("camera slot list");

    if (nVersion == V_HEADER_AFTER_CAMERA)
    {
        // Version 18 lies below the gates of the shading values (27) and the colorization names
        // (30), so nothing else is read here. The names are emptied, as for other old files, so
        // that those of an earlier map do not remain.
        ReadHeader();
        m_asColorization[0] = m_asColorization[1] = CString();
    }
    else
    {
        if (nVersion >= V_GROUND_SHADER)
            for (float& f : m_afGroundShader)
                file.ReadFloat(f);
        if (nVersion >= V_COLORIZATION_NAMES)
        {
            m_asColorization[0] = ReadText(file);
            m_asColorization[1] = ReadText(file);
        }
        else
            m_asColorization[0] = m_asColorization[1] = CString();
    }
    if (nVersion >= V_COLORIZATION_STRENGTH)
        file.ReadFloat(m_fColorizationStrength);
    if (nVersion >= V_WATER_CONTROL_MAP)
    {
        CString sStoredDirectory;
        CString sName;
        // Only the name is taken from the stored path. The directory is replaced by the one being
        // loaded from, so a map that was moved still looks for its control map beside itself.
        SplitPath(ReadText(file), sStoredDirectory, sName);
        m_sWaterControlMapDirectory = sDirectory;
        LoadWaterControlMap(sName);
    }
    if (nVersion >= V_WATER_VALUES)
    {
        file.ReadFloat(m_fWaterBumpiness);
        file.ReadFloat(m_fWaterTiling);
    }
    if (nVersion >= V_CLOUDS && !m_pClouds->Read(file, nVersion))
        throw CString("cloud section");
    if (nVersion >= V_WISPS && !m_pWisps->Read(file, nVersion))
        throw CString("wisp section");
    if (nVersion >= V_CLOTH && !m_pCloth->Read(file, nVersion))
        throw CString("cloth section");

    ReLoadColorizationTextures(sDirectory);
    // The set-up runs in the middle of the section: the extra text, the start camera and the
    // obstacles are still unread here, so it cannot rely on this file's values for them.
    InitFromContent();
    m_pFootPrints = std::make_unique<CFootPrints>();
    m_pFootPrints->LoadTexture(sDirectory + "FootPrint.tga");

    if (nVersion >= V_EXTRA_TEXT)
        m_sExtraText = ReadText(file);
    if (nVersion >= V_START_CAMERA)
    {
        ReadVector(file, m_vStartEye);
        ReadVector(file, m_vStartLookAt);
        // Clearing first makes HasStartCamera answer false when the block size is 0. The eye and
        // look-at points are read in either case, but the camera is applied only with a block.
        m_aStartCamera.clear();
        const DWORD nBlock = ReadCount(file, 1, "start camera block size");
        if (nBlock)
        {
            m_aStartCamera.resize(nBlock);
            file.Read(m_aStartCamera.data(), nBlock);
            ApplyStartCamera();
        }
    }
    if (nVersion >= V_OBSTACLES)
    {
        m_aObstacles.RemoveAll();
        const DWORD nObstacles = ReadCount(file, 4, "obstacle count");
        CRock* pRock = gpRenderCore ? gpRenderCore->m_pRock : nullptr;
        for (DWORD i = 0; i < nObstacles; ++i)
        {
            CObstacle obstacle;
            if (!obstacle.Load(file, nVersion))
                throw CString("obstacle record");
            m_aObstacles.Add(obstacle);
            // With a rock set present each obstacle is kept twice, in the terrain's own list and
            // in the set. Without a render core only the list receives it.
            if (pRock)
                pRock->AddObstacle(obstacle);
        }
    }
}

// This writes the newest layout without any version gate; nVersion is merely passed on to the
// parts. It must therefore be at least 116, or Open would skip fields that are written here. The
// order of the writes has to mirror the reads in Open.
void CTerrain::Save(CCryptedFile& file, BYTE nVersion)
{
    WriteText(file, m_sHeaderText);
    file.WriteDWord(static_cast<DWORD>(m_mapTexts.size()));
    for (const auto& entry : m_mapTexts)
    {
        file.WriteInt(entry.first);
        WriteText(file, entry.second);
    }
    file.WriteDWord(static_cast<DWORD>(m_aMeshes.GetCount()));
    for (CTerrainMesh* pObject : m_aMeshes)
        pObject->Save(file, nVersion);
    file.WriteDWord(static_cast<DWORD>(m_mapNumbers.size()));
    for (const auto& entry : m_mapNumbers)
    {
        file.WriteDWord(entry.first);
        file.WriteDWord(entry.second);
    }
    static constexpr int KEPT_ORDER[11] = {3, 0, 1, 2, 4, 5, 6, 7, 8, 9, 10};
    for (int i : KEPT_ORDER)
        file.WriteFloat(m_afKept[i]);
    file.WriteFloat(m_afWaterColor[3]);
    file.WriteFloat(m_afWaterColor[0]);
    file.WriteFloat(m_afWaterColor[1]);
    file.WriteFloat(m_afWaterColor[2]);
    file.WriteBool(m_bKeptFlag);
    file.WriteVector2(m_vInnerArea);
    m_pCameraLock->Save(file);
    for (float f : m_afGroundShader)
        file.WriteFloat(f);
    WriteText(file, m_asColorization[0]);
    WriteText(file, m_asColorization[1]);
    file.WriteFloat(m_fColorizationStrength);
    // Directory and name are joined into one line, which Open splits again with SplitPath.
    WriteText(file, m_sWaterControlMapDirectory + m_sWaterControlMap);
    file.WriteFloat(m_fWaterBumpiness);
    file.WriteFloat(m_fWaterTiling);
    m_pClouds->Write(file, nVersion);
    m_pWisps->Write(file, nVersion);
    m_pCloth->Write(file, nVersion);
    WriteText(file, m_sExtraText);
    file.WriteVector(m_vStartEye);
    file.WriteVector(m_vStartLookAt);
    // The size is written even when it is 0, and Open then reads no block. The obstacle count that
    // follows would otherwise be taken for the size.
    file.WriteDWord(static_cast<DWORD>(m_aStartCamera.size()));
    if (!m_aStartCamera.empty())
        file.Write(m_aStartCamera.data(), static_cast<UINT>(m_aStartCamera.size()));
    file.WriteDWord(static_cast<DWORD>(m_aObstacles.GetCount()));
    for (const CObstacle& obstacle : m_aObstacles)
        obstacle.Save(file);
}
