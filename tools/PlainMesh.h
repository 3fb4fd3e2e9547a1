#pragma once
// A mesh of positions only, one subset, whose faces take the vertices three by three in order:
// the geometry the tools write into map files and the tests build their scenes from.

#include "engine/models/HierarchyFrame.h"
#include "engine/models/HierarchyMesh.h"
#include "engine/models/Mesh.h"
#include "engine/scene/Material.h"
#include "engine/scene/MaterialArray.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

inline CMesh* MakePlainMesh(IDirect3DDevice9* pDevice, const char* pszName, int nRenderKind,
                            const std::vector<D3DXVECTOR3>& aVertices, const D3DXVECTOR3& vCentre,
                            const D3DXVECTOR3& vSize)
{
    const int nVertices = static_cast<int>(aVertices.size());
    const int nFaces = nVertices / 3;
    CMesh* pMesh = nullptr;
    CMesh::CreateMeshFVF(pDevice, D3DFVF_XYZ, nFaces, nVertices, 1, &pMesh);
    if (!pMesh)
        return nullptr;
    pMesh->m_sName = pszName;
    pMesh->m_iRenderKind = nRenderKind;
    pMesh->m_bObjectFlag = false;
    // A name of the mesh's own in place of the one made from its address.
    pMesh->m_aMaterials[0]->m_aMaterials[0]->m_sName = pszName;
    SMeshLODInfo& lod = pMesh->m_aLODs[0];
    void* pData = nullptr;
    if (nVertices > 0 && lod.m_pVB->Lock(0, 0, &pData, 0) == S_OK)
    {
        std::memcpy(pData, aVertices.data(), aVertices.size() * sizeof(D3DXVECTOR3));
        lod.m_pVB->Unlock();
    }
    std::vector<std::uint16_t> aIndices(static_cast<size_t>(nFaces) * 3);
    for (size_t i = 0; i < aIndices.size(); ++i)
        aIndices[i] = static_cast<std::uint16_t>(i);
    if (!aIndices.empty() && lod.m_pIB->Lock(0, 0, &pData, 0) == S_OK)
    {
        std::memcpy(pData, aIndices.data(), aIndices.size() * sizeof(std::uint16_t));
        lod.m_pIB->Unlock();
    }
    lod.m_pRanges[0] = D3DXATTRIBUTERANGE{0, 0, static_cast<DWORD>(nFaces), 0, static_cast<DWORD>(nVertices)};
    pMesh->m_vCenter = vCentre;
    pMesh->m_vSize = vSize;
    pMesh->m_fRadius = 0.5f * std::sqrt(vSize.x * vSize.x + vSize.y * vSize.y + vSize.z * vSize.z);
    return pMesh;
}

// The same with the bounds of its faces.
inline CMesh* MakePlainMesh(IDirect3DDevice9* pDevice, const char* pszName, int nRenderKind,
                            const std::vector<D3DXVECTOR3>& aVertices)
{
    CMesh* pMesh = MakePlainMesh(pDevice, pszName, nRenderKind, aVertices, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 0));
    if (pMesh)
        pMesh->DetermineDimensions(nullptr, 0);
    return pMesh;
}

// A model of one frame, "Root", carrying the mesh; its box and radius come from the mesh's box,
// as reading the model record computes them.
inline CHierarchyMesh* MakePlainModel(IDirect3DDevice9* pDevice, const char* pszName, CMesh* pMesh)
{
    auto* pModel = new CHierarchyMesh(pDevice);
    pModel->SetNames(pszName, "");
    auto* pRoot = new CHierarchyFrame(pModel);
    pRoot->SetName("Root");
    if (pMesh)
        pRoot->AddMesh(std::unique_ptr<CMesh>(pMesh));
    pModel->SetRoot(pRoot);
    return pModel;
}
