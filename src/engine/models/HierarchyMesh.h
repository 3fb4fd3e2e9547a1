#pragma once
// CHierarchyMesh: a model made of submeshes. This holds what the placed map objects read of
// it: the two names, the submeshes in order, the box (centre and full size: width, depth,
// height), the radius and the root transform, the submesh step, the cast count that sizes its
// billboards, its record in a map file, and its frame tree with the frames found by name.

#include "engine/models/HierarchyFrame.h"
#include "engine/models/HierarchyMeshBillboard.h"
#include "engine/models/Mesh.h"
#include "platform/mfc/String.h"

#include <memory>
#include <vector>

class CCryptedFile;

class CHierarchyMesh
{
public:
    explicit CHierarchyMesh(IDirect3DDevice9* pDevice = nullptr) : m_pDevice(pDevice) { D3DXMatrixIdentity(&m_mRoot); }

    const CString& GetName() const { return m_sName; }
    const CString& GetSecondName() const { return m_sSecondName; }
    void SetNames(const CString& sName, const CString& sSecondName);

    int GetMeshCount() const { return static_cast<int>(m_aMeshes.size()); }
    CMesh* GetMesh(int i) const { return m_aMeshes[static_cast<size_t>(i)].get(); }
    CMesh* GetFirstMesh() const { return m_aMeshes.empty() ? nullptr : m_aMeshes.front().get(); }
    // Takes ownership.
    CMesh* AddMesh(CMesh* pMesh);

    const D3DXVECTOR3& GetBoxCentre() const { return m_vBoxCentre; }
    const D3DXVECTOR3& GetBoxSize() const { return m_vBoxSize; }
    float GetRadius() const { return m_fRadius; }
    void SetBox(const D3DXVECTOR3& vCentre, const D3DXVECTOR3& vSize, float fRadius);
    const D3DXMATRIX& GetRootTransform() const { return m_mRoot; }

    // The frame tree; takes ownership. FindFrame searches it from the root; null without one.
    CHierarchyFrame* SetRoot(std::unique_ptr<CHierarchyFrame> pRoot);
    CHierarchyFrame* GetRoot() const { return m_pRoot.get(); }
    const CHierarchyFrame* FindFrame(const CString& sName) const
    {
        return m_pRoot ? m_pRoot->FindFrame(sName) : nullptr;
    }

    void Step(int nMilliseconds);
    // Reloads the textures of every submesh (after a change of texture detail); counted here.
    void ReloadTextures() { ++m_nTextureReloads; }
    int GetTextureReloadCount() const { return m_nTextureReloads; }
    // The cast count also sizes the billboard set, when there is one.
    void SetCastCount(int nCount)
    {
        m_nCastCount = nCount;
        if (m_pBillboard)
            m_pBillboard->Resize(nCount);
    }
    void CreateBillboard(int nCasts)
    {
        m_nCastCount = nCasts;
        m_pBillboard = std::make_unique<CHierarchyMeshBillboard>(nCasts);
    }
    CHierarchyMeshBillboard* GetBillboard() const { return m_pBillboard.get(); }
    int GetCastCount() const { return m_nCastCount; }
    IDirect3DDevice9* GetDevice() const { return m_pDevice; }
    // The meshes that frames of this model read and hung on their chains, each once; not owned.
    // A null mesh is ignored.
    void RegisterMesh(CMesh* pMesh);
    const std::vector<CMesh*>& GetRegisteredMeshes() const { return m_aRegisteredMeshes; }

    // A copy of the names, box, root transform and every submesh.
    CHierarchyMesh* Clone() const;
    // Every submesh transformed by the matrix (CMesh::Transform), the model's box with them.
    void Transform(const D3DXMATRIX& m);

    // The model record; Open fails, logged, on a count past the data. The editor's text model
    // form (ReadFromASMF) carries the same items in the same order.
    bool Open(CCryptedFile& file, const CString& sDirectory);
    void Save(CCryptedFile& file, const CString& sDirectory) const;
    bool ReadFromASMF(CCryptedFile& file, const CString& sPath) { return Open(file, sPath); }

private:
    IDirect3DDevice9* m_pDevice;
    CString m_sName;
    CString m_sSecondName;
    std::vector<std::unique_ptr<CMesh>> m_aMeshes;
    D3DXVECTOR3 m_vBoxCentre;
    D3DXVECTOR3 m_vBoxSize;
    float m_fRadius = 0.0f;
    D3DXMATRIX m_mRoot;
    int m_nCastCount = 0;
    int m_nTextureReloads = 0;
    std::unique_ptr<CHierarchyMeshBillboard> m_pBillboard;
    std::unique_ptr<CHierarchyFrame> m_pRoot;
    std::vector<CMesh*> m_aRegisteredMeshes;
};
