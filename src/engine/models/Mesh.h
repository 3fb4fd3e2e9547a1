#pragma once
// CMesh: one submesh of a model. This holds what the placed map objects read of it: its kind
// (0 to 5; 1 to 3 plants and trees, 3 croppable plants), the flags that steer visibility,
// instancing and the alpha test, its box, the vertex buffer of its first level-of-detail stage
// (positions, 12 bytes each), the subsets with their late-render flags, the three shader
// values, and the drawing of one subset on the device.
//
// Beside those, the mesh record of the model and map files (the public fields below the
// record's heading): names, levels of detail with their buffers and attribute ranges, one
// bone-combination group per subset, the material variants, the bone table, bounds, layout,
// kinds and switches, read and written by the pointer forms of Open and Save, copied deep by
// assignment, and the sinker that lets a shattered piece sink away. The map code still reads
// the fields above; it moves to the record's fields when the map files carry the record.

#include "engine/models/MeshHelpers.h"
#include "platform/d3d9/Device.h"
#include "platform/d3d9/Math.h"
#include "platform/mfc/String.h"
#include "platform/win32/Types.h"
#include "system/foundation/stream/AArray.h"

#include <cstddef>
#include <memory>
#include <vector>

class CCryptedFile;
class CHierarchyFrame;
class CHierarchyMeshUpdater;
class CMaterialArray;
class CMeshSinker;
class CMeshStencilShadowCaster;

struct SMeshInstancingInfo
{
    IDirect3DVertexBuffer9* m_pBuffer = nullptr;
    UINT m_nCapacity = 0;
    UINT m_nInstances = 0;
};

class CMesh
{
public:
    // Flag bits of the stored record.
    enum EFlag : DWORD
    {
        FLAG_CROPPABLE = 0x01,
        FLAG_LATE_RENDER = 0x02,
        FLAG_VIEW_TEST = 0x04,
        FLAG_FACE_CAMERA = 0x08,
        FLAG_FORBID_INSTANCING = 0x10,
        FLAG_FIXED_ALPHA = 0x20,
        FLAG_STENCIL_SHADOW = 0x40,
        FLAG_OBSTACLE_GROUP = 0x80, // casts of the editor's projects carry an obstacle group
    };

    // The version of the record that Save writes.
    static constexpr BYTE RECORD_VERSION = 125;
    // Bone names are read up to this many characters.
    static constexpr int BONE_NAME_BOUND = 255;

    CMesh();
    explicit CMesh(IDirect3DDevice9* pDevice);
    ~CMesh();
    // Deep copies of the record's parts; see operator=.
    CMesh(const CMesh& other);
    explicit CMesh(const CMesh* pOther);
    CMesh& operator=(const CMesh& other);

    int GetKind() const { return m_nKind; }
    void SetKind(int nKind) { m_nKind = nKind; }
    bool HasFlag(DWORD dwFlag) const { return (m_dwFlags & dwFlag) != 0; }
    void SetFlag(DWORD dwFlag, bool bOn) { m_dwFlags = bOn ? (m_dwFlags | dwFlag) : (m_dwFlags & ~dwFlag); }
    DWORD GetBaseAlphaRef() const { return m_nBaseAlphaRef; }
    void SetBaseAlphaRef(DWORD nRef) { m_nBaseAlphaRef = nRef; }

    // The submesh's own placement inside the model, when it has one.
    bool HasOwnTransform() const { return m_bOwnTransform; }
    const D3DXMATRIX& GetOwnTransform() const { return m_mOwnTransform; }
    void SetOwnTransform(const D3DXMATRIX* pTransform);

    const D3DXVECTOR3& GetBoxCentre() const { return m_vBoxCentre; }
    const D3DXVECTOR3& GetBoxSize() const { return m_vBoxSize; }
    float GetBound() const { return m_fBound; }
    void SetBox(const D3DXVECTOR3& vCentre, const D3DXVECTOR3& vSize);

    // The first stage's vertices; SetVertices rebuilds its buffer.
    void SetVertices(const std::vector<D3DXVECTOR3>& aVertices);
    UINT GetVertexCount() const { return m_nVertices; }
    IDirect3DVertexBuffer9* GetVertexBuffer() const { return m_pVertexBuffer; }
    UINT GetFaceCount() const { return m_nVertices / 3; }

    // Subsets: one per material; each has its late-render flag.
    int GetSubsetCount() const { return static_cast<int>(m_aSubsetLate.size()); }
    bool IsSubsetLate(int i) const { return m_aSubsetLate[static_cast<size_t>(i)]; }
    void SetSubsets(const std::vector<bool>& aLate) { m_aSubsetLate = aLate; }

    // Shader values of the cast being drawn, and the sway vector of the object.
    float m_fHighlite = 0.0f;
    float m_fSpecularAtten = 1.0f;
    float m_fBlendValue = 1.0f;
    D3DXVECTOR4 m_vSway;
    int m_nLodIndex = 0;

    // Draws one subset: the world transform when given, the alpha reference, then the faces,
    // once per instance. Returns the primitives drawn.
    UINT DrawSubset(IDirect3DDevice9* pDevice, int nSubset, const D3DXMATRIX* pWorld, DWORD nAlphaRef,
                    UINT nInstances);

    // Step of the submesh's own animated parts.
    void Step(int nMilliseconds) { m_nTime += nMilliseconds; }
    int GetTime() const { return m_nTime; }

    // The height the water set-up reads, and the shader type of the first subset's material (30
    // marks the velvet ground).
    float GetStoredHeight() const { return m_fStoredHeight; }
    void SetStoredHeight(float f) { m_fStoredHeight = f; }
    int GetShaderType() const { return m_nShaderType; }
    void SetShaderType(int n) { m_nShaderType = n; }
    // A copy of the kind, flags, box, vertices and subsets; Transform moves every vertex and
    // the box by the matrix.
    CMesh* Clone() const;
    // Makes the device buffers of its stages again from the stored vertices.
    void RebuildStageMeshes() { SetVertices(std::vector<D3DXVECTOR3>(m_aVertices)); }
    // Takes the other mesh's first level-of-detail stage (vertices and buffer) in place of its own.
    void TakeFirstStage(CMesh& other);
    void Transform(const D3DXMATRIX& m);

    // Ray tests against the first stage's faces, placed by the mesh's own transform (the
    // updater and mesh index are not read yet). Intersect gives the last hit in face order,
    // IntersectPrecise the nearest closer than 1,000,000 (in the one range, 0).
    bool Intersect(const CHierarchyMeshUpdater* pUpdater, int nMesh, const D3DXVECTOR3& vOrigin,
                   const D3DXVECTOR3& vDirection, bool bBackFaces, D3DXVECTOR3* pHit) const;
    bool IntersectPrecise(const CHierarchyMeshUpdater* pUpdater, int nMesh, const D3DXVECTOR3& vOrigin,
                          const D3DXVECTOR3& vDirection, bool bBackFaces, D3DXVECTOR3* pHit, DWORD* pSubset) const;

    // The stencil shadow caster of a mesh of the stencil-shadow kind; made once.
    void CreateStencilShadowCaster() { m_bShadowCaster = true; }
    bool HasStencilShadowCaster() const { return m_bShadowCaster; }

    // The record; Open fails on counts past the data.
    bool Open(CCryptedFile& file);
    void Save(CCryptedFile& file) const;

    // ---- The mesh record ----
    // Save writes the current form whatever the container's version; Open reads a record of the
    // container's version. Open fails with a logged error and leaves an empty mesh when a count
    // does not fit in the bytes left, a stride differs from its format's vertex size, an index
    // or a bone index is out of range, or the data ends inside the record.
    void Save(CCryptedFile* pFile, const CString& sPath, BYTE nVersion) const;
    bool Open(CCryptedFile* pFile, const CString& sPath, BYTE nVersion);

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
    int m_iCurLOD = -1;
    DWORD m_adwSavedStencil[8] = {};
    bool m_bLateRendered = false;
    bool m_bSpecialShader = false;
    std::unique_ptr<CMeshSinker> m_pSinker;
    std::unique_ptr<CMeshStencilShadowCaster> m_pStencilCaster;
    bool m_bVisible = true;

private:
    // The map code's own fields, as Clone copies them.
    void CopyStandInFields(const CMesh& other);
    // The record's parts; they throw on a record that does not fit its data.
    void ReadRecord(CCryptedFile& file, const CString& sPath, BYTE nVersion);
    void ReadMaterials(CCryptedFile& file, BYTE nVersion);
    void ReadBones(CCryptedFile& file);
    void ClearRecord();

    // Some material read needs tangent frames.
    bool m_bNeedsTangents = false;

    int m_nKind = 0;
    DWORD m_dwFlags = 0;
    DWORD m_nBaseAlphaRef = 0;
    bool m_bOwnTransform = false;
    D3DXMATRIX m_mOwnTransform;
    D3DXVECTOR3 m_vBoxCentre;
    D3DXVECTOR3 m_vBoxSize;
    float m_fBound = 0.0f;
    std::vector<D3DXVECTOR3> m_aVertices;
    UINT m_nVertices = 0;
    IDirect3DVertexBuffer9* m_pVertexBuffer = nullptr;
    std::vector<bool> m_aSubsetLate{false};
    int m_nTime = 0;
    float m_fStoredHeight = 0.0f;
    int m_nShaderType = 0;
    bool m_bShadowCaster = false;
};
