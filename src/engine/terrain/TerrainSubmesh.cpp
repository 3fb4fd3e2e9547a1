/*
 * Answers questions about a mesh from its first material variant and its level 0, and draws one
 * range of that level. The functions keep no state of their own, and a mesh without a variant or a
 * level gives null, zero, false or an empty list. GetSubmeshCorners builds on GetSubmeshPositions
 * and GetSubmeshFaceCount, so the three agree on which level they read. DrawSubmeshSubset leaves
 * its transform, alpha reference and buffers set on the device and puts back only the instance
 * count.
 */
#include "engine/terrain/TerrainSubmesh.h"

#include "engine/scene/Material.h"
#include "engine/scene/MaterialArray.h"

#include <algorithm>

namespace
{
const CMaterial* FirstVariantMaterial(const CMesh& mesh, int s)
{
    // The variant count is tested first because entry 0 exists to be asked for its own count only
    // when there is one.
    if (mesh.m_aMaterials.GetCount() == 0 || s < 0 || s >= mesh.m_aMaterials[0]->m_aMaterials.GetCount())
        return nullptr;
    return mesh.m_aMaterials[0]->m_aMaterials[s];
}
} // namespace

int GetSubmeshSubsetCount(const CMesh& mesh)
{
    return static_cast<int>(mesh.m_aSubsets.size());
}

bool IsSubmeshSubsetLate(const CMesh& mesh, int s)
{
    const CMaterial* pMaterial = FirstVariantMaterial(mesh, s);
    return pMaterial && pMaterial->IsLateRendered();
}

int GetSubmeshShaderType(const CMesh& mesh)
{
    const CMaterial* pMaterial = FirstVariantMaterial(mesh, 0);
    return pMaterial ? pMaterial->GetShaderType() : 0;
}

int GetSubmeshFaceCount(const CMesh& mesh)
{
    return mesh.m_aLODs.empty() ? 0 : mesh.m_aLODs[0].m_iFaceCount;
}

std::vector<D3DXVECTOR3> GetSubmeshPositions(const CMesh& mesh)
{
    return mesh.m_aLODs.empty() ? std::vector<D3DXVECTOR3>() : ReadLODPositions(mesh.m_aLODs[0], mesh.m_iStride);
}

std::vector<D3DXVECTOR3> GetSubmeshCorners(const CMesh& mesh)
{
    std::vector<D3DXVECTOR3> aCorners;
    if (mesh.m_aLODs.empty())
        return aCorners;
    const std::vector<D3DXVECTOR3> aPositions = GetSubmeshPositions(mesh);
    const std::vector<DWORD> aIndices = ReadLODIndices(mesh.m_aLODs[0]);
    // The smaller count wins: 12 indices with 3 faces give 9 corners, and a short index list is
    // not read past its end.
    const size_t nCorners = std::min(aIndices.size(), static_cast<size_t>(GetSubmeshFaceCount(mesh)) * 3);
    for (size_t i = 0; i + 2 < nCorners; i += 3)
    {
        // One index outside the positions drops the whole face, which keeps the result a multiple
        // of three. After such a drop, triangle n of the result is no longer face n of the mesh.
        if (aIndices[i] >= aPositions.size() || aIndices[i + 1] >= aPositions.size() || aIndices[i + 2] >= aPositions.size())
            continue;
        for (size_t k = 0; k < 3; ++k)
            aCorners.push_back(aPositions[aIndices[i + k]]);
    }
    return aCorners;
}

UINT DrawSubmeshSubset(IDirect3DDevice9* pDevice, const CMesh& mesh, int s, const D3DXMATRIX* pWorld, DWORD nAlphaRef,
                       UINT nInstances)
{
    // The range list of level 0 bounds s here, not the subset list that GetSubmeshSubsetCount
    // counts.
    if (!pDevice || mesh.m_aLODs.empty() || s < 0 || static_cast<size_t>(s) >= mesh.m_aLODs[0].m_pRanges.size())
        return 0;
    const SMeshLODInfo& lod = mesh.m_aLODs[0];
    const D3DXATTRIBUTERANGE& range = lod.m_pRanges[static_cast<size_t>(s)];
    // Without a matrix the world transform already on the device stays in force.
    if (pWorld)
        pDevice->SetTransform(D3DTS_WORLD, pWorld);
    pDevice->SetRenderState(D3DRS_ALPHAREF, nAlphaRef);
    pDevice->SetStreamSource(0, lod.m_pVB, 0, static_cast<UINT>(mesh.m_iStride));
    pDevice->SetIndices(lod.m_pIB);
    pDevice->SetInstanceCount(nInstances);
    // FaceStart counts triangles while the call wants the first index, hence the factor: face 10
    // starts at index 30.
    pDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, range.VertexStart, range.VertexCount, range.FaceStart * 3,
                                  range.FaceCount);
    // The instance count is device state and would otherwise carry over to the next draw.
    pDevice->SetInstanceCount(1);
    // Zero instances count as one: 12 faces give 12 with 0 instances and 60 with 5.
    return range.FaceCount * (nInstances == 0 ? 1 : nInstances);
}
