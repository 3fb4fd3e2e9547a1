#pragma once
// CHierarchyMesh: a whole model: a tree of frames with meshes hung on them, the flat list of
// those meshes (each once, not owned: the frames' chains own them), the frame-index list that
// skinning and animation binding address frames by, the model's dimensions and the animation
// types it offers.
//
// The model record (Open and Save) is what the model files and the map's placed objects store.
// The editor's model import (OpenTLMF) gives a one-frame model around the mesh it reads.

#include "engine/models/HierarchyFrame.h"
#include "engine/models/HierarchyMeshBillboard.h"
#include "engine/models/Mesh.h"
#include "platform/engine/DeviceRestorable.h"
#include "platform/mfc/String.h"
#include "system/forces/units/RenderUnit.h"

#include <memory>
#include <vector>

class CCryptedFile;

class CHierarchyMesh : public CDeviceRestorable
{
public:
    static constexpr BYTE RECORD_VERSION = 125;
    // The bottom's value while no record or box has set it.
    static constexpr float UNSET_BOTTOM = 1000000.0f;

    explicit CHierarchyMesh(IDirect3DDevice9* pDevice = nullptr);
    // Copies never have a billboard; an assignment gives a model that had one a new one.
    CHierarchyMesh(const CHierarchyMesh& other);
    CHierarchyMesh& operator=(const CHierarchyMesh& other);
    ~CHierarchyMesh() override;

    void CopyFrom(const CHierarchyMesh& source);

    const CString& GetName() const { return m_sName; }
    const CString& GetMark() const { return m_sMark; }
    const CString& GetSecondName() const { return m_sMark; }
    const CString& GetPath() const { return m_sPath; }
    void SetNames(const CString& sName, const CString& sSecondName);

    // The meshes of the model, each once.
    int GetMeshCount() const { return static_cast<int>(m_aMeshes.size()); }
    CMesh* GetMesh(int i) const;
    CMesh* GetFirstMesh() const { return GetMesh(0); }
    const std::vector<CMesh*>& GetMeshes() const { return m_aMeshes; }
    // Hangs the mesh, now owned, on the root frame, made as "Root" when there is none. The mesh
    // keeps its own transform (without one, a placed object draws it instanced at each cast) and
    // the model's box stays as it was set.
    CMesh* AddMesh(CMesh* pMesh);
    // Appends the mesh unless it is listed; a null mesh is ignored.
    void RegisterMesh(CMesh* pMesh);

    const D3DXVECTOR3& GetBoxCentre() const { return m_vCenter; }
    const D3DXVECTOR3& GetBoxSize() const { return m_vSize; }
    float GetRadius() const { return m_fRadius; }
    const D3DXVECTOR3& GetAverage() const { return m_vAverage; }
    float GetBottom() const { return m_fBottom; }
    void SetBox(const D3DXVECTOR3& vCentre, const D3DXVECTOR3& vSize, float fRadius);
    const D3DXMATRIX& GetRootTransform() const { return m_mRootLocalTransform; }
    const D3DXMATRIX* GetRootLocalTransform() const { return &m_mRootLocalTransform; }
    BYTE GetVersion() const { return m_byVersion; }
    float GetScale() const { return m_fScale; }
    DWORD GetHasKind3Mesh() const { return m_dwHasKind3Mesh; }
    int GetAnimTypeCount() const { return static_cast<int>(m_aAnimTypes.size()); }
    bool HasAnimType(ANIMTYPE eType) const;
    void AddAnimType(ANIMTYPE eType) { m_aAnimTypes.push_back(eType); }

    // The frame tree. The owning form of SetRoot deletes the previous root; the other hands it
    // back without deleting it.
    CHierarchyFrame* SetRoot(std::unique_ptr<CHierarchyFrame> pRoot);
    CHierarchyFrame* SetRoot(CHierarchyFrame* pRoot);
    CHierarchyFrame* DetachRoot();
    CHierarchyFrame* GetRoot() const { return m_pRoot.get(); }
    const CHierarchyFrame* FindFrame(const CString& sName) const
    {
        return m_pRoot ? m_pRoot->FindFrame(sName) : nullptr;
    }
    CMesh* RemoveMesh(CMesh* pMesh);
    // The model lists these meshes, which it does not own, in place of the ones it listed; their
    // bones are bound to the tree by name (a missing frame binds to the root) and the extent is
    // taken from them. A later change of the tree lists the tree's own meshes again.
    void ReplaceMeshes(const std::vector<CMesh*>& aMeshes);

    // The frame-index list.
    int GetIndexedFrameCount() const { return static_cast<int>(m_aIndexedFrames.size()); }
    CHierarchyFrame* GetIndexedFrame(int i) const;
    void RebuildFrameIndex();
    void ReindexFrames();
    int AddIndexedFrame(CHierarchyFrame* pFrame);
    static void FindMaxFrameIndex(const CHierarchyFrame* pFrame, int& iMax);
    static CHierarchyFrame* FindFrameByIndex(CHierarchyFrame* pFrame, int iIndex);
    void CollectMeshes(CHierarchyFrame* pFrame);
    static void UpdateTransforms(CHierarchyFrame* pFrame, const D3DXMATRIX& mParent);
    void DetermineDimensions();
    void ReproduceBodyParts();
    void FlattenTransformations();

    // The selected mesh: a negative index keeps the selection and gives null; an index at or past
    // the count selects the last mesh.
    CMesh* SelectMesh(int i);
    void DeselectMesh();
    CMesh* GetSelectedMesh() const { return m_pSelectedMesh; }
    int GetSelectedMeshIndex() const { return m_iSelectedMesh; }
    // The selected mesh's drawing bracket, results unchanged; without a selection the first two
    // give null and the others do nothing.
    SMeshLODInfo* BeginRender(int nLOD, SMeshInstancingInfo** ppInstancing = nullptr);
    SMeshSubsetInfo* SetSubsetMaterial(int nSubset, int nMaterialVariant);
    void ApplySubsetMaterial(const D3DXMATRIX* pWorld);
    void DrawRange(int nSubset);
    void EndSubset();
    void EndRender();

    // The model record; false, logged, with an empty model, when it does not fit its data. The
    // model file's header line before it is passed over.
    bool Open(CCryptedFile* pFile, const CString& sPath);
    void Save(CCryptedFile* pFile, const CString& sPath);

    // Updates every mesh's sinker, last to first.
    void UpdateMeshes(int nMilliseconds);
    // Refreshes the textures of every mesh; counted here as well.
    void ReLoadTextures();
    int GetTextureReloadCount() const { return m_nTextureReloads; }
    // Passes the capacity to the billboard when there is one.
    void SetBillboardCapacity(int nCount);
    // Replaces the billboard with a new one of that capacity and makes or loads its pictures.
    void CreateBillboard(int nCasts);
    CHierarchyMeshBillboard* GetBillboard() const { return m_pBillboard.get(); }
    int GetCastCount() const { return m_nCastCount; }
    IDirect3DDevice9* GetDevice() const { return m_pDevice; }

    // A copy of the names, box, root transform and frame tree; the box and radius are the
    // source's, not computed again.
    CHierarchyMesh* Clone() const;
    // Every mesh transformed by the matrix (CMesh::Transform), the model's box with them.
    void Transform(const D3DXMATRIX& m);

    // The editor's model import: one frame, "Root", carrying the mesh read, whose texts become the
    // model's. False, logged, with an empty model, when the data is cut, not a model import or
    // holds no level.
    bool OpenTLMF(CCryptedFile* pFile, const CString& sPath);
    // The frame trees of one frame-root section of a character project; false, logged, with an
    // empty model, when they do not fit the data.
    bool OpenTLCP(CCryptedFile* pFile, const CString& sPath);

private:
    void ClearModel();
    void ReadRecord(CCryptedFile& file, const CString& sPath);
    std::unique_ptr<CHierarchyFrame> ReadSubtree(CCryptedFile& file, const CString& sPath, int nDepth);
    void SaveSubtree(CCryptedFile& file, CHierarchyFrame* pFrame, const CString& sPath);
    void CollectBoneFrames(CHierarchyFrame* pFrame, std::vector<CHierarchyFrame*>& aWorking);
    void BindBone(SMeshBone& bone, CHierarchyFrame* pFrame);
    void OrderIndexedFrames(const std::vector<CHierarchyFrame*>& aWorking);
    void FillIndexGaps();
    std::unique_ptr<CHierarchyFrame> CopyFrameTree(const CHierarchyFrame* pSource);
    void ListMeshes();
    void AfterTreeInstalled();
    void PrepareMeshes();

    CString m_sName{"Unnamed Hierarchy Mesh"};
    CString m_sMark;
    CString m_sSpare;
    CString m_sPath;
    D3DXVECTOR3 m_vSize{0.0f, 0.0f, 0.0f};
    float m_fRadius = 0.0f;
    D3DXVECTOR3 m_vCenter{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 m_vAverage{0.0f, 0.0f, 0.0f};
    float m_fBottom = UNSET_BOTTOM;
    IDirect3DDevice9* m_pDevice;
    std::vector<CMesh*> m_aMeshes;
    std::vector<CHierarchyFrame*> m_aIndexedFrames;
    CMesh* m_pSelectedMesh = nullptr;
    int m_iSelectedMesh = 0;
    std::unique_ptr<CHierarchyFrame> m_pRoot;
    std::unique_ptr<CHierarchyMeshBillboard> m_pBillboard;
    BYTE m_byVersion = 0;
    float m_fScale = 1.0f;
    DWORD m_dwHasKind3Mesh = 0;
    D3DXMATRIX m_mRootLocalTransform;
    std::vector<ANIMTYPE> m_aAnimTypes;
    int m_nCastCount = 0;
    int m_nTextureReloads = 0;
};
