// The mesh's geometry queries: its bounds and the ray tests against its faces.

#include "engine/models/HierarchyAnimation.h"
#include "engine/models/Mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
constexpr float FARTHEST_HIT = 1000000.0f;

// The faces of one level with every corner placed for the instance.
struct SPosedLevel
{
    std::vector<D3DXVECTOR3> aPositions;
    std::vector<DWORD> aIndices;
    const SMeshLODInfo* pLOD = nullptr;
};

bool IsSkinned(const CMesh& mesh)
{
    // A skinned mesh of vertex kind 1 carries no blend data: it is queried as rigid.
    return mesh.m_iRenderKind == 4 && mesh.m_iVertexKind >= 2 && mesh.m_iVertexKind <= 4;
}

SPosedLevel PoseLevel(const CMesh& mesh, const CHierarchyMeshUpdater* pUpdater, int nMesh, size_t nLevel)
{
    SPosedLevel posed;
    if (mesh.m_aLODs.empty())
        return posed;
    posed.pLOD = &mesh.m_aLODs[std::min(nLevel, mesh.m_aLODs.size() - 1)];
    posed.aPositions = ReadLODPositions(*posed.pLOD, mesh.m_iStride);
    posed.aIndices = ReadLODIndices(*posed.pLOD);
    // Skinned meshes are tested in bind pose.
    if (IsSkinned(mesh))
        return posed;
    const D3DXMATRIX* pPlace = pUpdater ? &pUpdater->GetFrameMatrix(nMesh) : mesh.m_pTransform;
    if (pPlace)
        for (D3DXVECTOR3& v : posed.aPositions)
            D3DXVec3TransformCoord(&v, &v, pPlace);
    return posed;
}

// Calls visit(range, face, corners) for every face of every range whose corners are in the data.
template <typename TVisit> void ForEachFace(const SPosedLevel& posed, TVisit visit)
{
    if (!posed.pLOD)
        return;
    const auto& aRanges = posed.pLOD->m_pRanges;
    for (size_t r = 0; r < aRanges.size(); ++r)
        for (DWORD f = aRanges[r].FaceStart; f < aRanges[r].FaceStart + aRanges[r].FaceCount; ++f)
        {
            const size_t nFirst = static_cast<size_t>(f) * 3;
            if (nFirst + 2 >= posed.aIndices.size())
                break;
            const DWORD* pCorner = &posed.aIndices[nFirst];
            if (std::any_of(pCorner, pCorner + 3, [&](DWORD n) { return n >= posed.aPositions.size(); }))
                continue;
            const D3DXVECTOR3 av[3] = {posed.aPositions[pCorner[0]], posed.aPositions[pCorner[1]],
                                       posed.aPositions[pCorner[2]]};
            visit(static_cast<DWORD>(r), f, av);
        }
}
} // namespace

D3DXVECTOR3 CMesh::BlendVertex(const BYTE* pVertex, int nVertexKind, const std::vector<D3DXMATRIX>* pPalette)
{
    D3DXVECTOR3 v;
    std::memcpy(&v, pVertex, sizeof(v));
    if (!pPalette || nVertexKind < 2 || nVertexKind > 4)
        return v;
    const int nWeights = nVertexKind - 1;
    float afWeight[3] = {};
    std::memcpy(afWeight, pVertex + 12, sizeof(float) * static_cast<size_t>(nWeights));
    const BYTE* pBones = pVertex + 12 + 4 * nWeights;
    D3DXVECTOR3 vSum(0.0f, 0.0f, 0.0f);
    float fRest = 1.0f;
    for (int i = 0; i <= nWeights; ++i)
    {
        const float w = i < nWeights ? afWeight[i] : fRest;
        fRest -= i < nWeights ? afWeight[i] : 0.0f;
        const size_t nBone = pBones[i];
        if (nBone >= pPalette->size())
            continue;
        D3DXVECTOR3 p;
        D3DXVec3TransformCoord(&p, &v, &(*pPalette)[nBone]);
        vSum += p * w;
    }
    return vSum;
}

void CMesh::ComputePaletteSizes()
{
    if (m_iRenderKind != 4 || m_iVertexKind < 2 || m_iVertexKind > 4)
        return;
    const size_t nStride = static_cast<size_t>(m_iStride);
    const size_t nBoneOffset = 12 + 4 * static_cast<size_t>(m_iVertexKind - 1);
    for (size_t g = 0; g < m_aSubsets.size(); ++g)
    {
        int nSize = 0;
        for (const SMeshLODInfo& lod : m_aLODs)
        {
            if (g >= lod.m_pRanges.size() || !lod.m_pVB || nStride < nBoneOffset + 4)
                continue;
            const std::vector<BYTE>& aBytes = lod.m_pVB->GetBytes();
            const std::vector<DWORD> aIndices = ReadLODIndices(lod);
            const D3DXATTRIBUTERANGE& r = lod.m_pRanges[g];
            for (size_t i = static_cast<size_t>(r.FaceStart) * 3;
                 i < (static_cast<size_t>(r.FaceStart) + r.FaceCount) * 3 && i < aIndices.size(); ++i)
            {
                if ((static_cast<size_t>(aIndices[i]) + 1) * nStride > aBytes.size())
                    continue;
                const BYTE* pBones = &aBytes[aIndices[i] * nStride + nBoneOffset];
                nSize = std::max(nSize, static_cast<int>(*std::max_element(pBones, pBones + 4)) + 1);
            }
        }
        // The index list grows with the palette; new slots point at bone 0.
        SMeshSubsetInfo& group = m_aSubsets[g];
        const std::vector<int> aKept = group.m_piBoneIndex;
        group.SetBoneCount(nSize);
        for (size_t k = 0; k < aKept.size() && k < group.m_piBoneIndex.size(); ++k)
            group.m_piBoneIndex[k] = aKept[k];
    }
}

void CMesh::GetVerticesInRange(const D3DXVECTOR3& vCentre, float fRadius, float fInnerRatio,
                               AArray<unsigned long>* pIndices, AArray<float>* pWeights, const D3DXMATRIX* pMatrix,
                               const CHierarchyMeshUpdater* pUpdater, int nMesh) const
{
    if (!pMatrix || !pIndices || m_aLODs.empty())
        return;
    const float fInner = fRadius * fInnerRatio;
    const auto take = [&](unsigned long nIndex, const D3DXVECTOR3& p) {
        const D3DXVECTOR3 d = p - vCentre;
        const float fDistance = D3DXVec3Length(&d);
        if (!(fDistance < fRadius) || pIndices->Find(nIndex) >= 0)
            return;
        pIndices->Add(nIndex);
        if (pWeights)
            pWeights->Add(fDistance <= fInner ? 1.0f : 1.0f - (fDistance - fInner) / (fRadius - fInner));
    };
    const SMeshLODInfo& lod = m_aLODs[0];
    if (!IsSkinned(*this))
    {
        const SPosedLevel posed = PoseLevel(*this, pUpdater, nMesh, 0);
        for (size_t i = 0; i < posed.aPositions.size(); ++i)
            take(static_cast<unsigned long>(i), posed.aPositions[i]);
        return;
    }
    const std::vector<BYTE>& aBytes = lod.m_pVB ? lod.m_pVB->GetBytes() : std::vector<BYTE>();
    const std::vector<DWORD> aIndices = ReadLODIndices(lod);
    const size_t nStride = static_cast<size_t>(m_iStride);
    for (size_t r = 0; r < lod.m_pRanges.size(); ++r)
    {
        const std::vector<D3DXMATRIX>* pPalette = r < m_aSubsets.size() ? &m_aSubsets[r].m_pPalette : nullptr;
        const D3DXATTRIBUTERANGE& range = lod.m_pRanges[r];
        for (size_t i = static_cast<size_t>(range.FaceStart) * 3;
             i < (static_cast<size_t>(range.FaceStart) + range.FaceCount) * 3 && i < aIndices.size(); ++i)
            if ((static_cast<size_t>(aIndices[i]) + 1) * nStride <= aBytes.size())
                take(aIndices[i], BlendVertex(&aBytes[aIndices[i] * nStride], m_iVertexKind, pPalette));
    }
}

void CMesh::BuildAdjacency(AArray<int>** ppLists, int nLevel) const
{
    if (!ppLists)
        return;
    *ppLists = nullptr;
    if (m_aLODs.empty())
        return;
    const SMeshLODInfo& lod = m_aLODs[static_cast<size_t>(std::clamp(nLevel, 0, static_cast<int>(m_aLODs.size()) - 1))];
    const size_t nVertices = static_cast<size_t>(std::max(lod.m_iVertexCount, 0));
    *ppLists = new AArray<int>[nVertices];
    const std::vector<DWORD> aIndices = ReadLODIndices(lod);
    for (size_t i = 0; i < aIndices.size() && i / 3 < static_cast<size_t>(std::max(lod.m_iFaceCount, 0)); ++i)
        if (aIndices[i] < nVertices)
            (*ppLists)[aIndices[i]].Add(static_cast<int>(i / 3));
}

void CMesh::DetermineDimensions(const CHierarchyMeshUpdater* pUpdater, int nMesh)
{
    constexpr float BIG = std::numeric_limits<float>::max();
    D3DXVECTOR3 vMin(BIG, BIG, BIG);
    D3DXVECTOR3 vMax = -vMin;
    D3DXVECTOR3 vSum(0.0f, 0.0f, 0.0f);
    int n = 0;
    ForEachFace(PoseLevel(*this, pUpdater, nMesh, 0), [&](DWORD, DWORD, const D3DXVECTOR3* av) {
        for (int k = 0; k < 3; ++k)
        {
            vMin = D3DXVECTOR3(std::min(vMin.x, av[k].x), std::min(vMin.y, av[k].y), std::min(vMin.z, av[k].z));
            vMax = D3DXVECTOR3(std::max(vMax.x, av[k].x), std::max(vMax.y, av[k].y), std::max(vMax.z, av[k].z));
            vSum += av[k];
            ++n;
        }
    });
    if (n == 0)
    {
        // Faces that give no position give bounds of 0.
        m_vSize = m_vCenter = m_vAverage = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
        m_fRadius = 0.0f;
        return;
    }
    m_vSize = vMax - vMin;
    m_vCenter = vMin + m_vSize * 0.5f;
    m_fRadius = D3DXVec3Length(&m_vSize) * 0.5f;
    m_vAverage = vSum / static_cast<float>(n);
}

bool CMesh::Intersect(const CHierarchyMeshUpdater* pUpdater, int nMesh, const D3DXVECTOR3& vOrigin,
                      const D3DXVECTOR3& vDirection, bool, D3DXVECTOR3* pHit) const
{
    bool bHit = false;
    const size_t nLevel = 0;
    ForEachFace(PoseLevel(*this, pUpdater, nMesh, nLevel), [&](DWORD, DWORD, const D3DXVECTOR3* av) {
        float u = 0.0f;
        float v = 0.0f;
        float d = 0.0f;
        if (!D3DXIntersectTri(&av[0], &av[1], &av[2], &vOrigin, &vDirection, &u, &v, &d))
            return;
        bHit = true;
        if (pHit)
            *pHit = av[0] * (1.0f - u - v) + av[1] * u + av[2] * v;
    });
    return bHit;
}

bool CMesh::IntersectPrecise(const CHierarchyMeshUpdater* pUpdater, int nMesh, const D3DXVECTOR3& vOrigin,
                             const D3DXVECTOR3& vDirection, bool, D3DXVECTOR3* pHit, DWORD* pSubset) const
{
    float fBest = FARTHEST_HIT;
    bool bHit = false;
    ForEachFace(PoseLevel(*this, pUpdater, nMesh, 0), [&](DWORD nRange, DWORD, const D3DXVECTOR3* av) {
        float u = 0.0f;
        float v = 0.0f;
        float d = 0.0f;
        if (!D3DXIntersectTri(&av[0], &av[1], &av[2], &vOrigin, &vDirection, &u, &v, &d) || !(d < fBest))
            return;
        fBest = d;
        bHit = true;
        if (pHit)
            *pHit = av[0] * (1.0f - u - v) + av[1] * u + av[2] * v;
        if (pSubset)
            *pSubset = nRange;
    });
    return bHit;
}
