// The part of a mesh inside a box, cut out as a mesh of its own for the editing tools.

#include "engine/models/Mesh.h"

#include "engine/scene/Material.h"
#include "engine/scene/MaterialArray.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>

namespace
{
// The comparisons are strict, so a point exactly on a face of the box counts as inside.
bool IsOutside(const D3DXVECTOR3& p, const D3DXVECTOR3& vMin, const D3DXVECTOR3& vMax)
{
    return p.x < vMin.x || p.y < vMin.y || p.z < vMin.z || p.x > vMax.x || p.y > vMax.y || p.z > vMax.z;
}

// The kept faces and, per kept face, its three corners' old vertex indices.
struct SKeptFaces
{
    // aInfo and aSubsetOf have one entry per kept face and aCorners has three, so face f owns
    // corners 3f to 3f + 2. The three lists must grow together.
    std::vector<CMesh::SFaceSplitInfo> aInfo;
    std::vector<DWORD> aCorners;
    std::vector<int> aSourceRanges; // new subset -> source range, in order of first appearance
    std::vector<int> aSubsetOf;     // kept face -> new subset
};

// Keeps a face when at least one of its corners is inside the box. Faces are not clipped, and one
// whose three corners all lie outside is dropped even if its surface crosses the box.
SKeptFaces KeepFaces(const SMeshLODInfo& lod, const std::vector<D3DXVECTOR3>& aPositions, const D3DXVECTOR3& vMin,
                     const D3DXVECTOR3& vMax)
{
    SKeptFaces kept;
    const std::vector<DWORD> aIndices = ReadLODIndices(lod);
    for (size_t r = 0; r < lod.m_pRanges.size(); ++r)
    {
        const D3DXATTRIBUTERANGE& range = lod.m_pRanges[r];
        for (DWORD f = range.FaceStart; f < range.FaceStart + range.FaceCount; ++f)
        {
            const size_t nFirst = static_cast<size_t>(f) * 3;
            // The indices end here, so the remaining faces of this range cannot be read either.
            if (nFirst + 2 >= aIndices.size())
                break;
            const DWORD* pCorner = &aIndices[nFirst];
            // Drops a face that refers to a vertex without a position, before its corners are
            // looked up below.
            if (std::any_of(pCorner, pCorner + 3, [&](DWORD n) { return n >= aPositions.size(); }))
                continue;
            CMesh::SFaceSplitInfo info;
            info.m_iSubset = static_cast<int>(r);
            info.m_iFace = static_cast<int>(f);
            int nOutside = 0;
            // The first outside corner goes into one field and any later one into the other. A
            // third would overwrite the second, but such a face is dropped just below.
            for (int k = 0; k < 3; ++k)
                if (IsOutside(aPositions[pCorner[k]], vMin, vMax))
                {
                    (nOutside == 0 ? info.m_iFirstOutside : info.m_iSecondOutside) = k;
                    ++nOutside;
                }
            if (nOutside == 3)
                continue;
            info.m_bOutside = nOutside > 0;
            // Ranges are visited in ascending order, so comparing with the last entry is enough to
            // find a new one. If only ranges 0 and 2 keep faces, the list is {0, 2} and the faces
            // of range 2 belong to new subset 1.
            if (kept.aSourceRanges.empty() || kept.aSourceRanges.back() != static_cast<int>(r))
                kept.aSourceRanges.push_back(static_cast<int>(r));
            kept.aSubsetOf.push_back(static_cast<int>(kept.aSourceRanges.size()) - 1);
            kept.aInfo.push_back(info);
            kept.aCorners.insert(kept.aCorners.end(), pCorner, pCorner + 3);
        }
    }
    return kept;
}

bool IsOutsideCorner(const CMesh::SFaceSplitInfo& info, int k)
{
    return info.m_iFirstOutside == k || info.m_iSecondOutside == k;
}

// With narrow indices the number is cut to 16 bits, so it must be below 65536.
void WriteIndex(BYTE* pBytes, size_t nEntry, bool bWide, DWORD n)
{
    if (bWide)
    {
        const std::uint32_t w = n;
        std::memcpy(pBytes + nEntry * 4, &w, 4);
    }
    else
    {
        const auto w = static_cast<std::uint16_t>(n);
        std::memcpy(pBytes + nEntry * 2, &w, 2);
    }
}
} // namespace

// Cuts from the first level of detail only. The result pointer is null on each failure after the
// first check and is set at the very end; from then on the mesh is the caller's, as this one keeps
// no pointer to it.
bool CMesh::GetSegment(const D3DXVECTOR3& vMin, const D3DXVECTOR3& vMax, CMesh** ppSegment) const
{
    if (!ppSegment)
        return false;
    *ppSegment = nullptr;
    // The stride must at least hold a position, since ReadLODPositions takes one from each vertex.
    if (m_aLODs.empty() || m_aLODs.front().m_iFaceCount <= 0 || m_iStride < static_cast<int>(sizeof(D3DXVECTOR3)))
        return false;
    const SMeshLODInfo& lod = m_aLODs.front();
    const std::vector<D3DXVECTOR3> aPositions = ReadLODPositions(lod, m_iStride);
    const SKeptFaces kept = KeepFaces(lod, aPositions, vMin, vMax);
    if (kept.aInfo.empty())
        return false;

    // Inside corners shared, in ascending order; outside ones a copy each, in face and corner order.
    std::vector<DWORD> aSource;
    for (size_t f = 0; f < kept.aInfo.size(); ++f)
        for (int k = 0; k < 3; ++k)
            if (!IsOutsideCorner(kept.aInfo[f], k))
                aSource.push_back(kept.aCorners[f * 3 + static_cast<size_t>(k)]);
    // Sorting comes first because unique removes only neighbouring duplicates. The position in the
    // result becomes the new vertex index.
    std::sort(aSource.begin(), aSource.end());
    aSource.erase(std::unique(aSource.begin(), aSource.end()), aSource.end());
    std::map<DWORD, DWORD> inside;
    for (size_t i = 0; i < aSource.size(); ++i)
        inside[aSource[i]] = static_cast<DWORD>(i);
    std::vector<DWORD> aNewCorners(kept.aCorners.size());
    for (size_t f = 0; f < kept.aInfo.size(); ++f)
        for (int k = 0; k < 3; ++k)
        {
            const size_t e = f * 3 + static_cast<size_t>(k);
            // Faces (5, 9, 7) and (9, 5, 7) with vertex 7 outside start from aSource {5, 9}. Each
            // face appends its own copy of 7, giving {5, 9, 7, 7} and the new corners (0, 1, 2)
            // and (1, 0, 3). Moving one copy therefore leaves the neighbouring face alone.
            if (IsOutsideCorner(kept.aInfo[f], k))
            {
                aNewCorners[e] = static_cast<DWORD>(aSource.size());
                aSource.push_back(kept.aCorners[e]);
            }
            else
                aNewCorners[e] = inside[kept.aCorners[e]];
        }

    CMesh* pSegment = nullptr;
    // Called only now because it needs the final vertex count, including the copies of outside
    // corners.
    CreateMeshFVF(m_pDevice, m_dwFVF, static_cast<int>(kept.aInfo.size()), static_cast<int>(aSource.size()),
                  static_cast<int>(kept.aSourceRanges.size()), &pSegment);
    if (!pSegment)
        return false;
    SMeshLODInfo& out = pSegment->m_aLODs.front();
    const size_t nStride = static_cast<size_t>(m_iStride);
    void* pData = nullptr;
    if (out.m_pVB->Lock(0, 0, &pData, 0) == S_OK)
    {
        // Vertices are copied whole, which works because the new mesh was created with the same
        // FVF.
        for (size_t i = 0; i < aSource.size(); ++i)
            std::memcpy(static_cast<BYTE*>(pData) + i * nStride, &lod.m_pVB->GetBytes()[aSource[i] * nStride], nStride);
        out.m_pVB->Unlock();
    }
    D3DINDEXBUFFER_DESC ib;
    out.m_pIB->GetDesc(&ib);
    if (out.m_pIB->Lock(0, 0, &pData, 0) == S_OK)
    {
        // The width follows the format of the buffer that was created, not the number of vertices.
        for (size_t e = 0; e < aNewCorners.size(); ++e)
            WriteIndex(static_cast<BYTE*>(pData), e, ib.Format == D3DFMT_INDEX32, aNewCorners[e]);
        out.m_pIB->Unlock();
    }
    for (size_t r = 0; r < out.m_pRanges.size(); ++r)
    {
        // The extremes start reversed so that the first face replaces them. A source range is
        // listed only with a kept face, so its subset has at least one. Kept faces lie in range
        // order, which makes first to last a gapless run: faces 4 to 6 give start 4 and count 3.
        DWORD nFirstFace = 0xFFFFFFFFu, nLastFace = 0, nFirstVertex = 0xFFFFFFFFu, nLastVertex = 0;
        for (size_t f = 0; f < kept.aInfo.size(); ++f)
        {
            if (kept.aSubsetOf[f] != static_cast<int>(r))
                continue;
            nFirstFace = std::min(nFirstFace, static_cast<DWORD>(f));
            nLastFace = std::max(nLastFace, static_cast<DWORD>(f));
            for (size_t k = 0; k < 3; ++k)
            {
                nFirstVertex = std::min(nFirstVertex, aNewCorners[f * 3 + k]);
                nLastVertex = std::max(nLastVertex, aNewCorners[f * 3 + k]);
            }
        }
        out.m_pRanges[r] = D3DXATTRIBUTERANGE{static_cast<DWORD>(r), nFirstFace, nLastFace - nFirstFace + 1, nFirstVertex,
                                              nLastVertex - nFirstVertex + 1};
    }
    // Only the first material variant is carried over. New subset r takes the material of the
    // source range it came from, not of range r.
    if (m_aMaterials.GetCount() > 0 && pSegment->m_aMaterials.GetCount() > 0)
    {
        const auto& aFrom = m_aMaterials[0]->m_aMaterials;
        auto& aTo = pSegment->m_aMaterials[0]->m_aMaterials;
        for (size_t r = 0; r < kept.aSourceRanges.size() && static_cast<int>(r) < aTo.GetCount(); ++r)
        {
            const int nFrom = kept.aSourceRanges[r];
            if (nFrom >= aFrom.GetCount())
                continue;
            *aTo[static_cast<int>(r)] = *aFrom[nFrom];
            aTo[static_cast<int>(r)]->LoadTextures(m_sPath);
        }
    }
    pSegment->m_sPath = m_sPath;
    pSegment->OptimizeSubsets(nullptr, nullptr, nullptr);
    *ppSegment = pSegment;
    return true;
}
