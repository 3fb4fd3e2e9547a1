#pragma once
// CTerrain: the map of the current scene. It owns the placed map objects (the ground object,
// whose model is named "Terrain Plane", among them), the obstacles generated from them, the
// start camera, the ground and water shading values, the clouds, wisps, cloth and footprints of
// the map and the visibility octree; it reads and writes the map file (TerrainFile.cpp),
// imports terrain projects (TerrainImport.cpp) and draws itself with the static shadow maps
// (TerrainRender.cpp). It registers nothing by itself: the scene makes it the source of the
// obstacles' casts while it is the battle scene's terrain.

#include "platform/d3d9/Device.h"
#include "platform/d3d9/Math.h"
#include "platform/engine/DeviceRestorable.h"
#include "platform/mfc/String.h"
#include "system/battlenet/Obstacle.h"
#include "system/battlenet/ObstacleScene.h"
#include "system/core/ScriptMapObjects.h"
#include "system/forces/combat/AttackableMapObject.h"
#include "system/foundation/stream/AArray.h"
#include "system/foundation/stream/Ring.h"

#include <map>
#include <memory>
#include <vector>

class C_Halo;
class CHexaHalo;
class CCameraLock;
class CClothManager;
class CClouds;
class CCryptedFile;
class CTerrainPhysicsScenery;
class CFootPrints;
class COctTreeObjectMesh;
class COctTreeSegment;
class CTerrainMesh;
class CWillOWispManager;
class IDirect3DTexture9;

// How much of a map file a load or save takes: the terrain section's header only, or all.
enum ETerrainLoadPhase
{
    TERRAIN_LOAD_HEADER = 0,
    TERRAIN_LOAD_FULL = 1,
};

// The marker line written before and after the version byte of a map file.
inline const CString gsTerrainVersionMarker = "??@_VTID_@??";

// Pairs of placed objects the battle scene's set-up names; nothing reads them.
class C_GrassChanger : public CDeviceRestorable
{
public:
    // Stored under the next index only when both are set.
    void AddPair(CTerrainMesh* pSource, CTerrainMesh* pTarget);
    int GetPairCount() const { return m_nPairs; }

private:
    std::map<int, CTerrainMesh*> m_mapSources;
    std::map<int, CTerrainMesh*> m_mapTargets;
    int m_nPairs = 0;
};

// One box the hover test checks against the mouse; nothing in the game adds any.
struct STerrainHoverEntry
{
    D3DXVECTOR3 m_vMin;
    D3DXVECTOR3 m_vMax;
    CTerrainMesh* m_pTarget = nullptr;
    int m_nResult = 0;
};

class CTerrain : public CDeviceRestorable,
                 public IObstacleCastSource,
                 public IAttackableMapObjectSource,
                 public IScriptMapObjects
{
public:
    static constexpr float STATIC_SHADOW_INTERVAL = 50.0f;
    static constexpr float OCTREE_Z_MARGIN = 500.0f;

    CTerrain();
    ~CTerrain() override;
    CTerrain(const CTerrain&) = delete;
    CTerrain& operator=(const CTerrain&) = delete;

    void OnLostDevice() override;
    void OnRestoreDevice() override;

    // Objects
    // Makes the terrain the owner; appends unless already listed (then -1).
    int AddMesh(CTerrainMesh* pMesh);
    // Takes the object out of the list without deleting it; null when it was not there.
    CTerrainMesh* DeleteMesh(CTerrainMesh* pMesh);
    int GetMeshCount() const { return m_aMeshes.GetCount(); }
    CTerrainMesh* GetMeshAt(int i) const { return m_aMeshes[i]; }
    CTerrainMesh* FindMeshByName(const CString& sName, int nSkip = -1) const;
    // A new list the caller owns; null when nothing matches.
    AArray<CTerrainMesh*>* FindMeshesByNamePart(const CString& sPart) const;
    CTerrainMesh* GetRandomLeafObject() const;
    int GetLeafObjectCount() const { return m_aLeafObjects.GetCount(); }
    void AddGrassPair(const CString& sSource, const CString& sTarget);
    const C_GrassChanger& GetGrassChanger() const { return m_grassChanger; }

    C_Halo* GetNet() const { return m_pNet; }
    void SetNet(C_Halo* pNet) { m_pNet = pNet; }
    // The hexagonal field net the map's section is read into without a screen core's.
    CHexaHalo* GetHexNet() const { return m_pHexNet; }
    void SetHexNet(CHexaHalo* pHexNet) { m_pHexNet = pHexNet; }
    CTerrainMesh* GetGroundObject() const { return m_pGroundObject; }
    void SetGroundObject(CTerrainMesh* p) { m_pGroundObject = p; }
    CTerrainMesh* GetSecondGroundObject() const { return m_pSecondGroundObject; }

    // Set-up after reading
    void InitFromContent();
    void ReLoadColorizationTextures(const CString& sDirectory);
    void LoadWaterControlMap(const CString& sName);
    void PreparePhysicsObjects();
    void ApplyStartCamera();

    // The map file (TerrainFile.cpp). Load answers whether the whole file was read; a failed
    // load leaves the terrain without objects.
    bool Load(const CString& sDirectory, const CString& sFile, ETerrainLoadPhase ePhase);
    // False, with the old file kept, when the terrain has no ground object or the file could not
    // be written whole.
    bool Save(const CString& sDirectory, const CString& sFile, ETerrainLoadPhase ePhase);
    // The terrain section alone, at the stream's position; Open throws the stream's end-of-data
    // failure or a CString naming the broken record.
    void Open(const CString& sDirectory, CCryptedFile& file, BYTE nVersion, ETerrainLoadPhase ePhase);
    void Save(CCryptedFile& file, BYTE nVersion);

    // The terrain project import (TerrainImport.cpp).
    bool LoadFromASTP(const CString& sDirectory, const CString& sFile);
    void OpenFromASTP(const CString& sDirectory, CCryptedFile& file);

    // Per frame
    void Update(float fFrameTime);
    void UpdateVisibility();
    bool HoverTest(int& nResult);
    void UpdateMeshLights();
    // After a change of texture detail: every placed object's textures, then the water control map.
    void ReLoadTextures();

    // Drawing (TerrainRender.cpp)
    void Render();
    void RenderGround();
    void RenderBillboardObjects();
    void RenderSolidObjects();
    void RenderLateObjects();
    void RenderGrass();
    void RenderFootPrints();
    void RenderClouds();
    void GenerateStaticShadowMap(bool bForce = false);
    void GenerateFarStaticShadowMap();
    void GenerateReliefNormalMap();
    // The mip-bias factor of a render-target width.
    static float GetMipBiasFactor(UINT nWidth);
    // Alpha, red, green, blue bytes from most to least significant, each clamped and rounded.
    static DWORD PackColor(float fRed, float fGreen, float fBlue, float fAlpha);

    // Static shadow maps: while one is generated every cast counts as visible.
    bool IsGeneratingStaticShadowMap() const { return m_bOctreeBypass; }
    bool IsGeneratingFarStaticShadowMap() const { return m_bFarStaticShadowGeneration; }
    void SetGeneratingStaticShadowMap(bool bOn, bool bFar)
    {
        m_bOctreeBypass = bOn;
        m_bFarStaticShadowGeneration = bOn && bFar;
    }
    int GetStaticShadowMapRequests() const { return m_nStaticShadowMapRequests; }
    int GetStaticShadowMapRenders() const { return m_nStaticShadowMapRenders; }
    float GetTimeSinceStaticShadowMap() const { return m_fTimeSinceStaticShadowMap; }
    const D3DXMATRIX& GetStaticShadowMatrix() const { return m_mStaticShadow; }
    const D3DXMATRIX& GetFarStaticShadowMatrix() const { return m_mFarStaticShadow; }

    float GetCropDistanceSq() const { return m_fCropDistanceSq; }
    void SetCropDistanceSq(float f) { m_fCropDistanceSq = f; }
    float GetWidth() const { return m_fWidth; }
    float GetDepth() const { return m_fDepth; }
    void SetSize(float fWidth, float fDepth) { m_fWidth = fWidth; m_fDepth = fDepth; }

    // Obstacles
    void GenerateObstaclesFromMeshesForManualObjects();
    const AArray<CObstacle>& GetObstacles() const { return m_aObstacles; }
    AArray<CObstacle>& GetObstacles() { return m_aObstacles; }

    // The obstacles' view of the placed objects.
    bool CastHasEnemyObjects(const STerrainMeshCastInfo* pCast) const override;
    bool IsRockCast(const STerrainMeshCastInfo* pCast) const override;
    VECTOR GetCastCentre(const STerrainMeshCastInfo* pCast) const override;
    bool FindCastIndexes(const STerrainMeshCastInfo* pCast, int& nObject, int& nCast) const override;
    STerrainMeshCastInfo* GetCastAt(int nObject, int nCast) const override;
    // Drops the dynamic obstacles and hands the box outlines of every rock object to the set,
    // out of the line tests; once per battle.
    void BuildRockObstacles(CRock& rock) override;

    // The forces' view of the placed objects: each of them, in list order, as the attackable
    // objects are made from it.
    void VisitAttackableMapObjects(const Visitor& visit) const override;

    // The scripts' view of the placed objects: handles are the objects (CTerrainMesh) and their
    // casts (STerrainMeshCastInfo).
    std::vector<void*> FindObjectsByNamePart(const char* pszPart) const override;
    int GetObjectCastCount(const void* pObject) const override;
    void* GetObjectCast(const void* pObject, int nCast) const override;
    void ShowLoadedMesh(void* pObject) override;

    // Kept values of the map file, and the rest of what it carries.
    std::map<int, CString>& GetTextTable() { return m_mapTexts; }
    std::map<DWORD, DWORD>& GetNumberTable() { return m_mapNumbers; }
    float* GetKeptValues() { return m_afKept; }
    bool GetKeptFlag() const { return m_bKeptFlag; }
    void SetKeptFlag(bool b) { m_bKeptFlag = b; }
    const CString& GetHeaderText() const { return m_sHeaderText; }
    void SetHeaderText(const CString& s) { m_sHeaderText = s; }
    const CString& GetExtraText() const { return m_sExtraText; }
    void SetExtraText(const CString& s) { m_sExtraText = s; }
    const float* GetWaterColor() const { return m_afWaterColor; } // red, green, blue, alpha
    void SetWaterColor(float r, float g, float b, float a);
    const D3DXVECTOR2& GetInnerAreaHalfSize() const { return m_vInnerArea; }
    void SetInnerAreaHalfSize(const D3DXVECTOR2& v) { m_vInnerArea = v; }
    const float* GetGroundShaderValues() const { return m_afGroundShader; }
    void SetGroundShaderValues(float a, float b, float c, float d);
    const CString& GetColorizationName(int i) const { return m_asColorization[i & 1]; }
    void SetColorizationNames(const CString& sInner, const CString& sOuter);
    IDirect3DTexture9* GetColorizationTexture(int i) const { return m_apColorization[i & 1]; }
    float GetColorizationStrength() const { return m_fColorizationStrength; }
    void SetColorizationStrength(float f) { m_fColorizationStrength = f; }
    const CString& GetWaterControlMapName() const { return m_sWaterControlMap; }
    const CString& GetWaterControlMapDirectory() const { return m_sWaterControlMapDirectory; }
    IDirect3DTexture9* GetWaterControlMap() const;
    const D3DXVECTOR2& GetWaterBoundsMax() const { return m_vWaterMax; }
    const D3DXVECTOR2& GetWaterBoundsMin() const { return m_vWaterMin; }
    float GetWaterBumpiness() const { return m_fWaterBumpiness; }
    float GetWaterTextureTiling() const { return m_fWaterTiling; }
    void SetWaterValues(float fBumpiness, float fTiling) { m_fWaterBumpiness = fBumpiness; m_fWaterTiling = fTiling; }
    const D3DXVECTOR3& GetStartEye() const { return m_vStartEye; }
    const D3DXVECTOR3& GetStartLookAt() const { return m_vStartLookAt; }
    void SetStartCamera(const D3DXVECTOR3& vEye, const D3DXVECTOR3& vLookAt, const std::vector<BYTE>& aBlock);
    const std::vector<BYTE>& GetStartCameraBlock() const { return m_aStartCamera; }
    bool HasStartCamera() const { return !m_aStartCamera.empty(); }
    CCameraLock& GetCameraLock() { return *m_pCameraLock; }
    CClouds* GetClouds() const { return m_pClouds.get(); }
    CClothManager* GetClothManager() const { return m_pCloth.get(); }
    CWillOWispManager* GetWispManager() const { return m_pWisps.get(); }
    CFootPrints* GetFootPrints() const { return m_pFootPrints.get(); }
    const CString& GetMapDirectory() const { return m_sMapDirectory; }
    const CString& GetMapFileName() const { return m_sMapFile; }
    bool IsGroundVelvet() const { return m_bGroundVelvet; }
    bool IsShowObstacleHelpers() const { return m_bShowObstacleHelpers; }
    void SetShowObstacleHelpers(bool b) { m_bShowObstacleHelpers = b; }
    IDirect3DTexture9* GetVertexColorMap() const { return m_pVertexColorMap; }
    IDirect3DTexture9* GetReliefNormalMap() const { return m_pReliefNormalMap; }

    // Pass switches
    bool GetObjectPass() const { return m_bObjectPass; }
    void SetObjectPass(bool b) { m_bObjectPass = b; }
    bool GetThirdPass() const { return m_bThirdPass; }
    void SetThirdPass(bool b) { m_bThirdPass = b; }
    bool GetGroundPass() const { return m_bGroundPass; }
    void SetGroundPass(bool b) { m_bGroundPass = b; }
    bool GetReliefPass() const { return m_bReliefPass; }
    void SetReliefPass(bool b) { m_bReliefPass = b; }

    // The octree and its ground-mesh entries.
    COctTreeSegment* GetOctTree() const { return m_pOctTree; }
    int GetGroundMeshEntryCount() const { return m_aGroundEntries.GetCount(); }
    COctTreeObjectMesh* GetGroundMeshEntry(int i) const { return m_aGroundEntries[i]; }
    void BuildOctTree();

    // Load measures and factors of the fill-rate measure.
    float GetLoadMeasure(int i) const { return m_afLoadMeasure[i & 1]; }
    void AddLoadMeasure(int i, float f) { m_afLoadMeasure[i & 1] += f; }
    float GetLoadFactor(int i) const { return m_afLoadFactor[i & 1]; }
    IDirect3DQuery9* GetOcclusionQuery(int i) const { return m_apQueries[i & 1]; }

    // Meshes drawn on this map test alpha against the low reference.
    bool m_bLowAlphaRef = false;

private:
    // Deletes every placed object, the hover entries and the second ground object, and empties
    // the lists and the number table.
    void ClearContent();
    void ReleaseOctTree();
    bool IsGroundOrSecond(const CTerrainMesh* p) const { return p == m_pGroundObject || p == m_pSecondGroundObject; }
    void CreateQueries();
    void ReleaseQueries();
    void UpdateWaterBounds();
    void SetupWater();
    void CreatePhysicsInstances();
    void CreateMouseSensitiveObjects();
    // The phases of a full load after the terrain section (TerrainFile.cpp).
    void ReadSceneSections(const CString& sDirectory, CCryptedFile& file, BYTE nVersion);
    bool WriteSceneSections(const CString& sDirectory, CCryptedFile& file);
    void ReadGroundMesh(const CString& sDirectory, CCryptedFile& file, BYTE nVersion);
    void RenderObjects(bool (*pSelect)(const CTerrainMesh&), bool bLatePass);
    void RenderStaticShadowMap(bool bFar);

    AArray<CTerrainMesh*> m_aMeshes;
    AArray<CTerrainMesh*> m_aLeafObjects;
    std::map<int, STerrainHoverEntry> m_mapHover;
    CTerrainMesh* m_pGroundObject = nullptr;
    CTerrainMesh* m_pSecondGroundObject = nullptr; // owned when not in the list
    C_GrassChanger m_grassChanger;
    IDirect3DTexture9* m_pVertexColorMap = nullptr; // not owned
    D3DXMATRIX m_mStaticShadow;
    D3DXMATRIX m_mFarStaticShadow;
    bool m_bOctreeBypass = false;
    bool m_bFarStaticShadowGeneration = false;
    float m_fTimeSinceStaticShadowMap = STATIC_SHADOW_INTERVAL;
    std::map<DWORD, DWORD> m_mapNumbers;
    float m_afKept[11] = {};
    D3DXVECTOR3 m_vStartEye{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 m_vStartLookAt{0.0f, 100.0f, 0.0f};
    float m_afWaterColor[4] = {}; // red, green, blue, alpha
    bool m_bKeptFlag = false;
    D3DXVECTOR2 m_vInnerArea{20000.0f, 20000.0f};
    std::unique_ptr<CCameraLock> m_pCameraLock;
    COctTreeSegment* m_pOctTree = nullptr; // owned
    AArray<COctTreeObjectMesh*> m_aGroundEntries; // owned
    std::map<int, CString> m_mapTexts;
    float m_afGroundShader[4] = {0.7f, 0.2f, 1.0f, 0.9f};
    CString m_asColorization[2];
    IDirect3DTexture9* m_apColorization[2] = {}; // from the texture cache
    float m_fColorizationStrength = 0.0f;
    IDirect3DTexture9* m_pWaterControlMap = nullptr; // from the texture cache
    CString m_sWaterControlMap;
    CString m_sWaterControlMapDirectory;
    D3DXVECTOR2 m_vWaterMax{-1.0f, -1.0f};
    D3DXVECTOR2 m_vWaterMin{1.0f, 1.0f};
    float m_fWaterBumpiness = 1.0f;
    float m_fWaterTiling = 40.0f;
    bool m_bShowObstacleHelpers = false;
    bool m_bReliefPass = true;
    bool m_bObjectPass = true;
    bool m_bThirdPass = true;
    bool m_bGroundPass = true;
    std::unique_ptr<CClouds> m_pClouds;
    std::unique_ptr<CClothManager> m_pCloth;
    std::unique_ptr<CWillOWispManager> m_pWisps;
    std::unique_ptr<CFootPrints> m_pFootPrints;
    // What the level's bodies move: this map's placements.
    std::unique_ptr<CTerrainPhysicsScenery> m_pPhysicsScenery;
    CString m_sMapDirectory;
    CString m_sMapFile;
    CString m_sExtraText;
    CString m_sHeaderText;
    std::vector<BYTE> m_aStartCamera;
    IDirect3DTexture9* m_pReliefNormalMap = nullptr; // owned
    IDirect3DQuery9* m_apQueries[2] = {};            // owned
    float m_afLoadMeasure[2] = {};
    float m_afLoadFactor[2] = {};
    CRing<float, 10> m_aLoadRings[2];
    AArray<CObstacle> m_aObstacles;
    bool m_bGroundVelvet = false;

    C_Halo* m_pNet = nullptr; // not owned
    CHexaHalo* m_pHexNet = nullptr; // not owned
    int m_nStaticShadowMapRequests = 0;
    int m_nStaticShadowMapRenders = 0;
    float m_fCropDistanceSq = 16000000.0f;
    float m_fWidth = 0.0f;
    float m_fDepth = 0.0f;
};
