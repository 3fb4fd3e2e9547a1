#pragma once
// CTerrainMesh: one kind of placed map object (a tree type, a house, a rock, a fence piece)
// drawn at any number of places. It owns its model with the optional far and simple models, an
// optional animation, a physics description, the effects linked to it and its casts: each cast
// (STerrainMeshCastInfo) is one placement with its own position, rotation and scale. Every
// frame it animates, sways in the wind, lets casts fall over or sink into the ground, decides
// which casts can be seen and draws them; its casts also give the obstacle outlines that
// formations walk around.

#include "engine/models/Mesh.h"
#include "platform/d3d9/Math.h"
#include "platform/engine/DeviceRestorable.h"
#include "platform/mfc/String.h"
#include "system/battlenet/Obstacle.h"
#include "system/foundation/stream/AArray.h"

#include <vector>

class CCryptedFile;
class CClipObjectBase;
class CHierarchyAnimation;
class CHierarchyMesh;
class CHierarchyMeshUpdater;
class CPhysicsObjectBase;
class CTerrain;
class CTerrainMesh;

// The version every map file is written with.
constexpr BYTE MAP_FILE_VERSION = 125;

// Whether casts loaded with an animation start it at a random time (the battle start turns
// it off so that every peer draws the same).
inline bool gbRandomAnimationStart = true;

struct STerrainMeshCastInfo
{
    explicit STerrainMeshCastInfo(CTerrainMesh* pOwner);

    // The record at version v; the sway phase read is replaced by the loader.
    void Read(CCryptedFile& file, BYTE nVersion);
    void Write(CCryptedFile& file) const;

    D3DXVECTOR3 m_vPos;
    D3DXQUATERNION m_qRot{0.0f, 0.0f, 0.0f, 1.0f};
    D3DXVECTOR3 m_vScale{1.0f, 1.0f, 1.0f};
    D3DXMATRIX m_mWorld;
    D3DXMATRIX m_mBake;
    float m_fSwayPhase = 0.0f;
    float m_fDistSq = 0.0f;
    bool m_bCastShadow = false;
    bool m_bInReflection = false;
    CClipObjectBase* m_pClip = nullptr; // owned by the cast, released by its object
    int m_nObstacleGroup = -1;
    int m_nState = 0;
    float m_fFlutterPhase = 0.0f;
    CTerrainMesh* m_pLeafObject = nullptr;
    int m_nLeafCast = 0;
    D3DXVECTOR3 m_vFlutterAxis;
    bool m_bFallen = false;
    float m_fFallTimer = -1.0f;
    int m_nFallPhase = 0;
    float m_fBounce = 0.0f;
    D3DXVECTOR3 m_vFallDir;
    float m_fHighlite = 0.0f;
    float m_fSpecularAtten = 1.0f;
    float m_fBlendValue = 1.0f;
    CTerrainMesh* m_pOwner;
    int m_nIndex = 0;
    unsigned int m_nAnimTime = 0;
    CHierarchyMeshUpdater* m_pUpdater = nullptr; // owned
    unsigned int m_nMouseKind = 0;
    CPhysicsObjectBase* m_pPhysics = nullptr;
    int m_nHitPoints = 100;

    // The state a catapult shot leaves.
    static constexpr int STATE_SHATTERED = 3000;
};

// A shattered piece sinking into the ground before it goes.
class CTerrainMeshCastSinker
{
public:
    explicit CTerrainMeshCastSinker(STerrainMeshCastInfo* pCast);

    STerrainMeshCastInfo* m_pCast;
    int m_nDelay;     // ms before sinking starts
    int m_nRemaining; // ms of sinking
    float m_fDepth;
};

class CEffectTemplate;

struct SEffectLinkedToMeshInfo
{
    SEffectLinkedToMeshInfo() { D3DXMatrixIdentity(&m_mMatrix); }

    int m_nEffectIndex = -1;
    CEffectTemplate* m_pEffect = nullptr; // resolved by the effect manager; not owned
    D3DXMATRIX m_mMatrix;
};

struct STerrainMeshLeaveInfo
{
    int m_nUnused = 0;
    bool operator==(const STerrainMeshLeaveInfo&) const = default;
};

class CTerrainMesh : public CDeviceRestorable
{
public:
    // Falling phases in milliseconds: the tilt, then four bounces.
    static constexpr float FALL_PHASE_TIME[5] = {2000.0f, 300.0f, 450.0f, 800.0f, 1000.0f};
    // Mesh kinds of the first submesh that change the rules.
    static constexpr int KIND_PITCH_ALIGN = 3;
    static constexpr int KIND_LEAF = 1;

    CTerrainMesh();
    ~CTerrainMesh() override;
    CTerrainMesh(const CTerrainMesh&) = delete;
    CTerrainMesh& operator=(const CTerrainMesh&) = delete;

    void OnLostDevice() override;

    // Models; the object owns what is attached.
    void Attach(CHierarchyMesh* pMesh);
    void AttachFarMesh(CHierarchyMesh* pMesh) { m_pFarMesh = pMesh; }
    void AttachSimpleMesh(CHierarchyMesh* pMesh) { m_pSimpleMesh = pMesh; }
    void AttachAnimation(CHierarchyAnimation* pAnimation) { m_pAnimation = pAnimation; }
    void AttachPhysicsObject(CPhysicsObjectBase* pPhysics) { m_pPhysics = pPhysics; }
    CHierarchyMesh* Detach();
    CHierarchyMesh* DetachFarMesh();
    CHierarchyMesh* DetachSimpleMesh();
    CPhysicsObjectBase* DetachPhysicsObject();
    CHierarchyMesh* GetMesh() const { return m_pMesh; }
    CHierarchyMesh* GetFarMesh() const { return m_pFarMesh; }
    CHierarchyMesh* GetSimpleMesh() const { return m_pSimpleMesh; }
    CHierarchyMesh* GetMainMesh() const { return m_pMainMesh; }
    CHierarchyAnimation* GetAnimation() const { return m_pAnimation; }
    CPhysicsObjectBase* GetPhysicsObject() const { return m_pPhysics; }
    void SetMeshInUse(CHierarchyMesh* pMesh) { m_pMesh = pMesh; }

    // Properties
    CTerrain* GetTerrain() const { return m_pTerrain; }
    void SetTerrain(CTerrain* pTerrain) { m_pTerrain = pTerrain; }
    bool HasEnemyObjects() const { return m_bHasEnemyObjects; }
    void SetHasEnemyObjects(bool b) { m_bHasEnemyObjects = b; }
    bool IsRock() const { return m_bRock; }
    void SetRock(bool b) { m_bRock = b; }
    int GetHitPoints() const { return m_nHitPoints; }
    void SetHitPoints(int n) { m_nHitPoints = n; }
    int GetParamA() const { return m_nParamA; }
    void SetParamA(int n) { m_nParamA = n; }
    int GetParamB() const { return m_nParamB; }
    void SetParamB(int n) { m_nParamB = n; }
    void SetEnemyParams(int n1, int n2, int n3);
    int GetEnemyParam(int i) const { return i == 0 ? m_nEnemyParam1 : i == 1 ? m_nEnemyParam2 : m_nEnemyParam3; }
    bool IsOutsideOctree() const { return m_bOutsideOctree; }
    void SetOutsideOctree(bool b) { m_bOutsideOctree = b; }
    bool IsSelfVisibility() const { return m_bSelfVisibility; }
    void SetSelfVisibility(bool b) { m_bSelfVisibility = b; }
    bool IsObstacleOnly() const { return m_bObstacleOnly; }
    void SetObstacleOnly(bool b) { m_bObstacleOnly = b; }
    bool IsLevelMesh() const { return m_bLevelMesh; }
    void SetLevelMesh(bool b) { m_bLevelMesh = b; }
    bool IsInstancing() const { return m_bInstancing; }
    void SetInstancing(bool b) { m_bInstancing = b; }
    bool IsModelSpaceVertices() const { return m_bModelSpaceVertices; }
    void SetModelSpaceVertices(bool b) { m_bModelSpaceVertices = b; }
    bool IsDistanceCroppable() const { return m_bDistanceCroppable; }
    bool IsLateRendered() const { return m_bLateRendered; }
    void CopyProperties(const CTerrainMesh& other);

    // Casts
    unsigned long AddCast(STerrainMeshCastInfo* pCast);
    void DeleteCast(int nIndex);
    void DeleteCast(STerrainMeshCastInfo* pCast);
    void DeleteAllCasts();
    int GetCastCount() const { return m_aCasts.GetCount(); }
    STerrainMeshCastInfo* GetCast(int i) const { return m_aCasts[i]; }
    int FindCast(const STerrainMeshCastInfo* pCast) const;
    void MoveToCast(const D3DXVECTOR3& vPos, unsigned long nCast);
    void ScaleToCast(const D3DXVECTOR3& vScale, unsigned long nCast);
    void RotateToCast(const D3DXVECTOR3& vAngles, unsigned long nCast);
    void ReAlign();
    void ReAlignCast(int nCast);
    CClipObjectBase* CreateCompatibleClipObject() const;
    // World = S x R x T, R about the model's box centre (scaled by the cast's scale when asked);
    // then the clip volume takes the model's box.
    void BuildWorldMatrix(STerrainMeshCastInfo& cast, bool bScaledCentre, bool bUpdateClip = true) const;

    // The map-file record. Open fails, logged, on a count that runs past the data, a broken
    // model or physics record, or data that ends inside the record.
    bool Open(const CString& sDirectory, CCryptedFile& file, BYTE nVersion);
    void Save(CCryptedFile& file, BYTE nVersion);
    // The model alone from the editor's model import; the casts and other models stay.
    bool OpenFromASMF(const CString& sPath, CCryptedFile& file);
    void Clear();
    void UpdateDistanceCroppable();
    void UpdateLateRenderedMeshes();
    const AArray<SEffectLinkedToMeshInfo>& GetLinkedEffects() const { return m_aLinkedEffects; }
    // Resolves each linked effect's index through the effect manager; false when one stays
    // unresolved (an index out of range, or no effect manager).
    bool ValidateLinkedEffects();

    // Set-up after a load
    // The model's billboard set, sized for the casts there are now.
    void CreateBillboard();
    // New billboard images, when the model has a billboard set.
    void RegenerateBillboards();
    void ReLoadTextures();
    // Light 0 of the engine for every cast's clip volume: a point light as (position, 1), a
    // directional one as (unit direction, 0); other kinds leave the volumes as they are.
    void UpdateLights();
    // The first cast's clip volume becomes the box around every submesh's box.
    void FitClipToModel();
    // Stencil shadow casters for the stencil-shadow submeshes, when some cast casts a shadow.
    void SetupShadowCasters();
    // A leaf cast in one of the terrain's leaf objects for every cast, for a model whose first
    // submesh is of the leaf kind.
    void AddLeaves();

    // Picking: the ray against the cast's faces (nearest hit: its attribute range, face and the
    // corner of largest weight; the hint's submesh first), or against the model's box.
    bool Intersect(unsigned long nCast, const D3DXVECTOR3& vOrigin, const D3DXVECTOR3& vDirection, unsigned long& nRange,
                   unsigned long& nFace, unsigned long& nCorner, const int* pMeshHint) const;
    bool IntersectBox(const STerrainMeshCastInfo* pCast, const D3DXVECTOR3& vOrigin, const D3DXVECTOR3& vDirection,
                      float& u, float& v, float& fDistance) const;

    // Every frame
    void Update(float fFrameTime);
    void UpdateCameraOffset();
    void ResetVisibility();
    void UpdateVisibility();
    void AddShadowBounds();
    void BuildInstanceBuffer(bool bFar);
    void Render(bool bForceVisible, bool bLatePass, int nBlendFactor);
    // Starts the fall of a cast in the given direction.
    void StartFall(int nCast, const D3DXVECTOR3& vDirection);
    bool IsFalling(const STerrainMeshCastInfo* pCast) const;
    void AddSinker(CTerrainMeshCastSinker* pSinker) { m_aSinkers.Add(pSinker); }
    int GetSinkerCount() const { return m_aSinkers.GetCount(); }
    int GetFallingCount() const { return m_aFallingCasts.GetCount(); }
    bool IsCastVisible(int i) const { return m_aCastVisible[static_cast<size_t>(i)] != 0; }
    void SetCastVisible(int i, bool b) { m_aCastVisible[static_cast<size_t>(i)] = b ? 1 : 0; }
    int GetVisibleCastCount() const { return m_nVisibleCasts; }
    void AddVisibleCast() { ++m_nVisibleCasts; }
    void SetVisibleCastCount(int n) { m_nVisibleCasts = n; }
    int GetLodIndex() const { return m_nLodIndex; }
    void SetLodIndex(int n) { m_nLodIndex = n; }
    const D3DXVECTOR3& GetCameraOffset() const { return m_vCameraOffset; }
    const D3DXVECTOR4& GetSway() const { return m_vSway; }
    float GetWindPhase() const { return m_fWindPhase; }
    void SetWindPhase(float f) { m_fWindPhase = f; }
    const SMeshInstancingInfo& GetNearInstancing() const { return m_NearInstancing; }
    const SMeshInstancingInfo& GetFarInstancing() const { return m_FarInstancing; }
    // The alpha-test reference of a cast at squared distance fDistSq for the submesh.
    static DWORD GetAlphaRef(const CMesh& mesh, float fDistSq, bool bShadowPass, bool bStaticShadow);

    // Obstacle outlines of a cast and the obstacles of every cast.
    AArray<D3DXVECTOR2> MakeManualObstacleOutline(const STerrainMeshCastInfo* pCast) const;
    AArray<D3DXVECTOR2> MakeBoxObstacleOutline(const STerrainMeshCastInfo* pCast) const;
    AArray<CObstacle> GenerateManualObstacles() const;
    AArray<CObstacle> GenerateBoxObstacles() const;

private:
    void ReleaseCast(STerrainMeshCastInfo* pCast);
    void ResizeVisibility(bool bKeep);
    void StepAnimation(float fFrameTime);
    void StepFalling(float fFrameTime);
    void StepSway(float fFrameTime);
    void StepSinkers(float fFrameTime);
    void ReleaseInstancing(SMeshInstancingInfo& info);
    void RenderNear(bool bLatePass, bool bShadowPass, bool bReflection, bool bStaticShadow);
    void RenderFar(bool bShadowPass, bool bReflection, bool bStaticShadow);
    void RenderAnimated(bool bLatePass, bool bShadowPass, bool bReflection);
    bool PassesLightRange(const STerrainMeshCastInfo& cast, const CMesh& mesh) const;
    // Whether a cast that passed the pass's tests is drawn as a billboard instead.
    bool GoesToBillboard(const STerrainMeshCastInfo& cast, bool bShadowPass, bool bStaticShadow, bool bInstanceFilter) const;
    void AlignCast(STerrainMeshCastInfo& cast, bool bInside);

    CTerrain* m_pTerrain = nullptr;
    CHierarchyMesh* m_pMesh = nullptr;
    CHierarchyMesh* m_pFarMesh = nullptr;
    CHierarchyMesh* m_pSimpleMesh = nullptr;
    CHierarchyMesh* m_pMainMesh = nullptr;
    CHierarchyAnimation* m_pAnimation = nullptr;
    AArray<STerrainMeshCastInfo*> m_aCasts;
    std::vector<BYTE> m_aCastVisible;
    AArray<STerrainMeshLeaveInfo> m_aLeaves;
    AArray<unsigned long> m_aFallingCasts;
    AArray<CTerrainMeshCastSinker*> m_aSinkers;
    bool m_bObstacleOnly = false;
    bool m_bLevelMesh = false;
    bool m_bInstancing = true;
    float m_fWindPhase = 0.0f;
    D3DXVECTOR4 m_vSway;
    int m_nVisibleCasts = 0;
    D3DXVECTOR3 m_vCameraOffset;
    bool m_bDistanceCroppable = false;
    SMeshInstancingInfo m_NearInstancing;
    SMeshInstancingInfo m_FarInstancing;
    int m_nLodIndex = 0;
    bool m_bLateRendered = false;
    // Set while a frame's instance buffer has handed casts to the billboard set.
    bool m_bBillboardFed = false;
    bool m_bModelSpaceVertices = true;
    bool m_bHasEnemyObjects = false;
    bool m_bRock = false;
    int m_nHitPoints = 100;
    int m_nParamA = 0;
    int m_nParamB = 50;
    int m_nEnemyParam1 = 0;
    int m_nEnemyParam2 = 0;
    int m_nEnemyParam3 = 0;
    AArray<SEffectLinkedToMeshInfo> m_aLinkedEffects;
    bool m_bOutsideOctree = false;
    bool m_bSelfVisibility = false;
    CPhysicsObjectBase* m_pPhysics = nullptr;
};
