#pragma once
// CMesh: the unit of drawable geometry: levels of detail with their buffers and attribute
// ranges, one bone-combination group per subset, the material variants, the bone table,
// bounds, layout, kinds and switches. The record of the model and map files is read and
// written by Open and Save, assignment copies deep, and the sinker lets a shattered piece sink
// away. The placed map objects, the terrain and the octree read the fields below directly.

#include "engine/models/MeshHelpers.h"
#include "platform/d3d9/Device.h"
#include "platform/d3d9/Math.h"
#include "platform/engine/DeviceRestorable.h"
#include "platform/mfc/String.h"
#include "platform/win32/Types.h"
#include "system/foundation/stream/AArray.h"
#include "system/foundation/stream/AMap.h"

#include <memory>
#include <vector>

class CCryptedFile;
class CHierarchyFrame;
class CHierarchyMeshUpdater;
class CMaterialArray;
class CMeshSinker;
class CMeshStencilShadowCaster;

struct SEffectRecord;
struct SParameterBlock;

// An instance stream: one 64-byte world matrix per instance, owned and filled by the placed
// objects and arrows that draw a mesh instanced.
struct SMeshInstancingInfo : public CDeviceRestorable
{
    // Releases the buffer and zeroes both counts.
    void OnLostDevice() override;

    IDirect3DVertexBuffer9* m_pBuffer = nullptr;
    UINT m_nCapacity = 0;
    UINT m_nInstances = 0;
};

// Subsets drawn in the deferred tagging pass with the two stencil tags (velvet kinds, velvet
// terrain); the render core resets them each frame and hands them to the light pass.
extern int g_nSubsetsTagged4;
extern int g_nSubsetsTagged8;
void ResetSubsetsTagged4();
void ResetSubsetsTagged8();
int GetSubsetsTagged4();
int GetSubsetsTagged8();

class CMesh : public CDeviceRestorable
{
public:
    // The newest container version, the one the model and map files write.
    static constexpr BYTE RECORD_VERSION = 125;
    // Bone names are read up to this many characters.
    static constexpr int BONE_NAME_BOUND = 255;

    CMesh();
    explicit CMesh(IDirect3DDevice9* pDevice);
    ~CMesh() override;
    // Deep copies of the record's parts; see operator=.
    CMesh(const CMesh& other);
    explicit CMesh(const CMesh* pOther);
    CMesh& operator=(const CMesh& other);

    // A new mesh of one level with zeroed buffers of the given sizes (32-bit indices above
    // 65536 vertices), one empty group and one new material per subset.
    static void CreateMeshFVF(IDirect3DDevice9* pDevice, DWORD dwFVF, int nFaces, int nVertices, int nSubsets,
                              CMesh** ppMesh);
    // The layout of a vertex kind 1 to 4 (FVF, stride, declaration); another kind only drops
    // the declaration. Without hardware vertex processing the FVF loses its byte-index flag.
    void CreateVertexFormat(DWORD nKind);
    // To the plain layout (strip) or to the tangent layout with computed tangents.
    void ConvertTangentLayout(bool bStrip);
    void RecomputeTangents();
    void StripVertexColor();
    // 16-bit indices for every level of fewer than 65536 vertices.
    void NarrowIndices();
    // Renumbers every level's vertices in the order its ranges' faces first use them and drops
    // the unused; counts the moved and removed vertices and gives the last level's remap. An
    // empty range keeps start 0 and count 0.
    void OptimizeSubsets(int* pMoved, int* pRemoved, AMap<int, int>* pRemap);
    // One normal per face of the level (clamped to the last); the caller owns the array.
    void BuildFaceNormals(D3DXVECTOR3** ppNormals, int nLOD) const;
    // Every level's positions moved as points and normals as directions; then the bounds anew.
    void Transform(const D3DXMATRIX* pMatrix, const AArray<CString>* pNames);
    // Size, centre, radius and average of level 0's faces, placed by the mesh's transform.
    void DetermineDimensions(const CHierarchyMeshUpdater* pUpdater, int nMesh);

    // Sizes every group's palette of a skinned mesh from the bone indices its vertices use.
    void ComputePaletteSizes();
    // Appends the vertices of level 0 nearer the centre than the radius, each once, with weight
    // 1 inside radius × ratio, falling to 0 at the radius; nothing without a matrix or a list.
    void GetVerticesInRange(const D3DXVECTOR3& vCentre, float fRadius, float fInnerRatio, AArray<unsigned long>* pIndices,
                            AArray<float>* pWeights, const D3DXMATRIX* pMatrix, const CHierarchyMeshUpdater* pUpdater,
                            int nMesh) const;
    // For each vertex of the level (clamped) the faces that use it; the caller owns the array.
    void BuildAdjacency(AArray<int>** ppLists, int nLevel) const;
    // Where a skinned vertex of the layout lands with the palette: its explicit weights and
    // the rest on the last bone; a rigid layout or no palette gives the stored position.
    static D3DXVECTOR3 BlendVertex(const BYTE* pVertex, int nVertexKind, const std::vector<D3DXMATRIX>* pPalette);

    // Ray tests against the faces of the instance's level, placed for the instance (a skinned
    // mesh is blended only with an updater). With bBackFaces a face that the material of its
    // range culls, seen through the current camera, is left out. The nearest-hit forms take the
    // first hit at any distance and a later one when nearer; Intersect with a hit point or
    // texture coordinates gives the last hit in range and face order; the precise forms give the
    // nearest closer than 1,000,000.
    bool Intersect(const CHierarchyMeshUpdater* pUpdater, int nMesh, const D3DXVECTOR3& vOrigin,
                   const D3DXVECTOR3& vDirection, unsigned long* pSubset, unsigned long* pFace,
                   unsigned long* pVertex, bool bBackFaces) const;
    bool Intersect(const CHierarchyMeshUpdater* pUpdater, int nMesh, const D3DXVECTOR3& vOrigin,
                   const D3DXVECTOR3& vDirection, bool bBackFaces, D3DXVECTOR3* pHit) const;
    bool Intersect(const CHierarchyMeshUpdater* pUpdater, int nMesh, const D3DXVECTOR3& vOrigin,
                   const D3DXVECTOR3& vDirection, bool bBackFaces, D3DXVECTOR2* pTexCoord,
                   unsigned long* pSubset) const;
    bool IntersectPrecise(const CHierarchyMeshUpdater* pUpdater, int nMesh, const D3DXVECTOR3& vOrigin,
                          const D3DXVECTOR3& vDirection, bool bBackFaces, D3DXVECTOR2* pTexCoord,
                          unsigned long* pSubset) const;
    bool IntersectPreciseAtSubset(const CHierarchyMeshUpdater* pUpdater, int nMesh, const D3DXVECTOR3& vOrigin,
                                  const D3DXVECTOR3& vDirection, bool bBackFaces, unsigned long nSubset,
                                  D3DXVECTOR2* pTexCoord) const;
    bool IntersectPrecise(const CHierarchyMeshUpdater* pUpdater, int nMesh, const D3DXVECTOR3& vOrigin,
                          const D3DXVECTOR3& vDirection, bool bBackFaces, D3DXVECTOR3* pHit, DWORD* pSubset) const;

    // One face kept by GetSegment: its range and face, and its corners outside the box.
    struct SFaceSplitInfo
    {
        int m_iSubset = 0;
        int m_iFace = 0;
        int m_iFirstOutside = -1;
        int m_iSecondOutside = -1;
        bool m_bOutside = false;
    };
    // The faces of level 0 with a corner inside the box (stored positions), cut out as a new
    // mesh the caller owns: inside corners shared, outside ones copied per face, one subset per
    // range that keeps a face with a copy of its material. False and null when none is kept.
    bool GetSegment(const D3DXVECTOR3& vMin, const D3DXVECTOR3& vMax, CMesh** ppSegment) const;

    // Each level's position-only copy, made again when its size no longer matches, filled with
    // the positions of the instance (skinned with the groups' palettes, else moved by the
    // updater's or the mesh's transform).
    void GenerateXMesh(const CHierarchyMeshUpdater* pUpdater, int nMesh);
    // The ground plane's copies: every vertex's stored position and 32-bit indices.
    void BuildPlanePositions();
    // Reorder every level through the extension library's mesh (faces by attribute; with the
    // vertex cache also vertices by first use) and log how many vertices moved.
    void OptimizeVertexCache();
    void OptimizeAttrSort();

    // ---- Drawing, in the owner's fixed bracket: BeginRender, then per subset BeginSubset,
    // DrawSubset, EndSubset, then EndRender; DrawRange draws a range without effects. ----
    SMeshLODInfo* BeginRender(int nLOD, SMeshInstancingInfo** ppInstancing);
    SMeshSubsetInfo* BeginSubset(int nSubset, int nMaterialVariant);
    void DrawSubset(const D3DXMATRIX* pWorld);
    void EndSubset();
    void EndRender();
    void DrawRange(int nSubset);
    // Points the mesh at the engine's effect record of its render kind and the shared block.
    void SelectEffectRecord();
    // Ends the pass and the effect a batch of meshes left open in the engine's block.
    static void FlushSharedEffect();
    // The editor's highlight of one subset at the updater's level (0 without one): its faces,
    // placed as the updater places the mesh, drawn as positions from a buffer of their own; the
    // caller sets the render states.
    void DrawIntersectMeshSubset(const CHierarchyMeshUpdater* pUpdater, int nMesh, int nSubset);
    // The two-stream declaration of instanced drawing, when the mesh has none.
    void EnsureVertexDeclaration();
    // Forgets the instance stream and releases the declaration.
    void ReleaseVertexDeclaration();
    // Releases the declaration and the attached instance stream's buffer.
    void OnLostDevice() override;
    void OnRestoreDevice() override {}

    // ---- The mesh record ----
    // Save writes the current form whatever the container's version; Open reads a record of the
    // container's version. Open fails with a logged error and leaves an empty mesh when a count
    // does not fit in the bytes left, a stride differs from its format's vertex size, an index
    // or a bone index is out of range, or the data ends inside the record.
    void Save(CCryptedFile* pFile, const CString& sPath, BYTE nVersion) const;
    bool Open(CCryptedFile* pFile, const CString& sPath, BYTE nVersion);
    // The editor's two import forms, read only; they fail like Open, logged, with an empty mesh.
    bool OpenModelCF(const CString& sPath, CCryptedFile* pFile);
    bool OpenFrameMesh(const CString& sPath, CCryptedFile* pFile);

    void AddLOD(const SMeshLODInfo& lod) { m_aLODs.push_back(lod); }
    void AddSubset(const SMeshSubsetInfo& subset) { m_aSubsets.push_back(subset); }
    // The mesh takes ownership.
    void AddMaterial(CMaterialArray* pArray) { m_aMaterials.Add(pArray); }
    void DeleteMaterial(int nIndex);
    void DeleteMaterial(CMaterialArray* pArray);
    void ClearMaterials();
    // Asks the texture cache to refresh every texture slot of every material, without force.
    void RefreshTextures();

    // The sinker starts from the mesh's transform (identity without one) and becomes it. With
    // sink set it waits 5 to 10 s (a draw of channel 1), then sinks by its depth over 10 s and
    // hides the mesh.
    void CreateSinker(bool bSink);
    void UpdateSinker(int nMilliseconds);
    // Only for shadow kind 1: the caster with the engine's shadow-volume effect; the mesh then
    // casts no shadow-map shadow.
    void CreateStencilCaster();

    CHierarchyFrame* m_pFrame = nullptr;
    IDirect3DDevice9* m_pDevice = nullptr;
    CString m_sName;
    CString m_sMark{"No Mark"};
    CString m_sSpare;
    CString m_sPath;
    AArray<CMaterialArray*> m_aMaterials;
    int m_iCurVariant = 0;
    std::vector<SMeshSubsetInfo> m_aSubsets;
    std::vector<SMeshLODInfo> m_aLODs;
    std::vector<SMeshBone> m_pBones;
    int m_iBoneCount = 0;
    D3DXVECTOR3 m_vCenter{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 m_vSize{500.0f, 500.0f, 500.0f};
    float m_fRadius = 500.0f;
    D3DXVECTOR3 m_vAverage{0.0f, 0.0f, 0.0f};
    DWORD m_dwFVF = 0;
    int m_iStride = 0;
    int m_iVertexKind = 1;
    IDirect3DVertexDeclaration9* m_pDecl = nullptr;
    SMeshInstancingInfo* m_pInstancing = nullptr; // borrowed while drawing instanced
    SEffectRecord* m_ppEffect = nullptr;          // the engine's record; not owned
    SParameterBlock* m_pParamBlock = nullptr;     // the engine's block; not owned
    int m_iRenderKind = 0;
    bool m_bCroppable = true;
    bool m_bBatchFlag = false;
    bool m_bVertexColor = false;
    bool m_bAlphaBlend = false;
    bool m_bObjectFlag = true;
    bool m_bHeaderFlag = false;
    bool m_bCastIndexFlag = false;
    int m_iAlphaRefBias = 0;
    bool m_bParallax = false;
    bool m_bNonIndexed = false;
    DWORD m_iShadowKind = 0;
    bool m_bShadowMapCaster = false;
    // Borrowed: the instance transform drawing and queries use, and the wind vector.
    D3DXMATRIX* m_pTransform = nullptr;
    const float* m_pWave = nullptr;
    int m_iCurSubset = -1;
    SMeshSubsetInfo* m_pCurSubset = nullptr;
    int m_iCurLOD = -1;
    SMeshLODInfo* m_pCurLOD = nullptr;
    DWORD m_adwSavedStencil[8] = {};
    float m_fHighlite = 0.0f;
    float m_fSpecularAtten = 1.0f;
    float m_fBlendValue = 1.0f;
    bool m_bLateRendered = false;
    bool m_bSpecialShader = false;
    std::unique_ptr<CMeshSinker> m_pSinker;
    std::unique_ptr<CMeshStencilShadowCaster> m_pStencilCaster;
    bool m_bVisible = true;

private:
    // The record's parts; they throw on a record that does not fit its data.
    void ReadRecord(CCryptedFile& file, const CString& sPath, BYTE nVersion);
    void ReadMaterials(CCryptedFile& file, BYTE nVersion);
    void ReadBones(CCryptedFile& file);
    void ClearRecord();
    void ReadModelCF(CCryptedFile& file);
    void ReadModelLODs(CCryptedFile& file, int nMaterials, int nLODs);
    void RequireMeshLayout(const SMeshLODInfo& lod) const;
    void ReadModelTail(CCryptedFile& file, bool bSkinned);
    void ReadFrameMesh(CCryptedFile& file);
    void ReadFrameSubset(CCryptedFile& file, int nSubset, int nPalette, bool bSkinned,
                         std::vector<CMaterialArray*>& aVariants, CMaterialArray& base);
    void FinishImport(bool bTangentsByMask);
    // Each group's palette from its bones' offsets and bound frames.
    void ComputeOwnPalettes();
    void OptimizeWith(DWORD dwOption);
    // The layout's new buffers for every level: nStride bytes a vertex made by copy.
    template <typename TCopy> void RelayVertices(DWORD dwFVF, int nStride, TCopy copy);

    // Some material read needs tangent frames.
    bool m_bNeedsTangents = false;
    // The current subset began the effect and its pass, so its end ends them.
    bool m_bSubsetBegan = false;
    // Which of the subset's material shader types the draw reads, kept by BeginSubset.
    int m_nCurShaderType = 0;

    void SetStencilReference(DWORD dwReference);
    void DrawLODRange(const SMeshLODInfo& lod, int nRange);
    void SetAlphaReference();
};
