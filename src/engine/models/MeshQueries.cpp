// The mesh's geometry queries: its bounds and the ray tests against its faces.

#include "engine/models/HierarchyAnimation.h"
#include "engine/models/Mesh.h"

#include <algorithm>
#include <cmath>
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

SPosedLevel PoseLevel(const CMesh& mesh, const CHierarchyMeshUpdater* pUpdater, int nMesh, size_t nLevel)
{
    SPosedLevel posed;
    if (mesh.m_aLODs.empty())
        return posed;
    posed.pLOD = &mesh.m_aLODs[std::min(nLevel, mesh.m_aLODs.size() - 1)];
    posed.aPositions = ReadLODPositions(*posed.pLOD, mesh.m_iStride);
    posed.aIndices = ReadLODIndices(*posed.pLOD);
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
