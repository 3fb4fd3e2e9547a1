// The mesh's geometry queries: its bounds and the ray tests against its faces.

#include "engine/models/HierarchyAnimation.h"
#include "engine/models/Mesh.h"
#include "engine/models/MeshPosing.h"
#include "engine/scene/Camera.h"
#include "engine/scene/MaterialArray.h"
#include "engine/scene/Material.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// The precise ray tests hand this to NearestHit as their bound. The comparison is strict, so a hit
// at exactly 1000000 is refused; the Intersect that asks for the nearest hit passes infinity
// instead.
constexpr float FARTHEST_HIT = 1000000.0f;
constexpr DWORD CULL_CW = 2;

// One level's vertex bytes and indices, read once per query.
struct SLevelData
{
    // This and pBytes point at data the mesh holds, so a level must not be used after the mesh's
    // levels or vertex buffer change. The indices are the level's own copy.
    const SMeshLODInfo* pLOD = nullptr;
    const std::vector<BYTE>* pBytes = nullptr;
    std::vector<DWORD> aIndices;
    // A stride of 0 marks a vertex too small to hold a position. nVertices is then 0 as well, so
    // the corner test of ForEachFace turns every face away.
    size_t nStride = 0;
    size_t nVertices = 0;
};

SLevelData ReadLevel(const CMesh& mesh, const SMeshLODInfo& lod)
{
    // Static, because level.pBytes still points at it after the return when the level has no
    // vertex buffer.
    static const std::vector<BYTE> NO_BYTES;
    SLevelData level;
    level.pLOD = &lod;
    level.pBytes = lod.m_pVB ? &lod.m_pVB->GetBytes() : &NO_BYTES;
    level.aIndices = ReadLODIndices(lod);
    // Place copies a position of 12 bytes from the start of each vertex, so a smaller or negative
    // stride is treated as 0. The next step must then skip its division.
    level.nStride = mesh.m_iStride >= static_cast<int>(sizeof(D3DXVECTOR3)) ? static_cast<size_t>(mesh.m_iStride) : 0;
    // Counts the whole vertices that are both declared and present. With 100 bytes at a stride of
    // 32 and a declared count of 4, the result is 3; a negative declared count gives 0.
    level.nVertices = level.nStride == 0 ? 0
                                         : std::min(level.pBytes->size() / level.nStride,
                                                    static_cast<size_t>(std::max(lod.m_iVertexCount, 0)));
    return level;
}

// One face as a query sees it: its range, its corners' indices, bytes and placed positions.
struct SPlacedFace
{
    // The range's position in m_pRanges, not its AttribId. It also selects the subset's palette
    // and the material. nFace counts from the start of the level, not from the start of the range.
    DWORD nRange = 0;
    DWORD nFace = 0;
    DWORD anCorner[3] = {};
    // These point into the vertex buffer's bytes, not into SLevelData. That is why a copied
    // SRayHit can still read texture coordinates after the query's SLevelData is gone.
    const BYTE* apVertex[3] = {};
    D3DXVECTOR3 av[3];
};

// Calls visit(face) for every face of every range (only nOnlyRange when it is not negative)
// whose corners lie in the data.
template <typename TVisit> void ForEachFace(const SMeshPose& pose, const SLevelData& level, long nOnlyRange, TVisit visit)
{
    const auto& aRanges = level.pLOD->m_pRanges;
    for (size_t r = 0; r < aRanges.size(); ++r)
    {
        // A filter beyond the last range matches nothing, so the visit is simply not called.
        if (nOnlyRange >= 0 && r != static_cast<size_t>(nOnlyRange))
            continue;
        for (DWORD f = aRanges[r].FaceStart; f < aRanges[r].FaceStart + aRanges[r].FaceCount; ++f)
        {
            const size_t nFirst = static_cast<size_t>(f) * 3;
            // Later faces of the range lie even further on, so the range ends here. With 10
            // indices, faces 0 to 2 are complete; face 3 would need indices 9 to 11 and stops the
            // loop.
            if (nFirst + 2 >= level.aIndices.size())
                break;
            SPlacedFace face;
            face.nRange = static_cast<DWORD>(r);
            face.nFace = f;
            bool bInData = true;
            for (int k = 0; k < 3; ++k)
            {
                face.anCorner[k] = level.aIndices[nFirst + static_cast<size_t>(k)];
                // All three corners are tested before a vertex pointer is formed. One corner
                // outside the data drops this face, and the loop goes on with the next.
                bInData = bInData && face.anCorner[k] < level.nVertices;
            }
            if (!bInData)
                continue;
            for (int k = 0; k < 3; ++k)
            {
                face.apVertex[k] = level.pBytes->data() + face.anCorner[k] * level.nStride;
                // The range index goes along because a skinned vertex is blended with the palette
                // of the range that draws it. The same vertex can therefore land in different
                // places for two ranges.
                face.av[k] = pose.Place(face.apVertex[k], r);
            }
            visit(face);
        }
    }
}

// The screen-space winding test of the back-face argument; inactive without a device or a
// camera to project with.
class CFaceCuller
{
public:
    // Takes the viewport and camera matrices once, so all faces of a query are judged from one
    // view. The mesh's own device is preferred to the global one. When the test is inactive, the
    // viewport and matrices stay unset, and Skips returns before it reads them.
    CFaceCuller(const CMesh& mesh, bool bBackFaces) : m_mesh(mesh)
    {
        IDirect3DDevice9* pDevice = mesh.m_pDevice ? mesh.m_pDevice : gpD3DDevice;
        m_bActive = bBackFaces && pDevice && gpCamera;
        if (!m_bActive)
            return;
        pDevice->GetViewport(&m_viewport);
        m_mView = gpCamera->GetView();
        m_mProjection = gpCamera->GetProjection();
        // The faces arrive already placed by SMeshPose::Place, so another world transform here
        // would move them twice.
        D3DXMatrixIdentity(&m_mWorld);
    }

    bool Skips(const SPlacedFace& face) const
    {
        if (!m_bActive)
            return false;
        const DWORD nCull = CullModeOf(face.nRange);
        if (nCull == D3DCULL_NONE)
            return false;
        D3DXVECTOR3 s[3];
        for (int k = 0; k < 3; ++k)
            D3DXVec3Project(&s[k], &face.av[k], &m_viewport, &m_mProjection, &m_mView, &m_mWorld);
        // The sign gives the winding on a screen whose y grows downwards. Corners (0,0), (10,0),
        // (10,10) run clockwise and give K = 0 * 0 - 10 * 10 = -100, which CULL_CW skips and
        // D3DCULL_CCW keeps. A face seen edge-on has K = 0 and is kept in both modes.
        const float K = (s[1].y - s[0].y) * (s[2].x - s[1].x) - (s[1].x - s[0].x) * (s[2].y - s[1].y);
        return (nCull == CULL_CW && K < 0.0f) || (nCull == D3DCULL_CCW && K > 0.0f);
    }

private:
    // Looks in the first material array only, using the range index as the material index. A range
    // without a material there counts as uncullled, so its faces stay in the ray test.
    DWORD CullModeOf(DWORD nRange) const
    {
        if (m_mesh.m_aMaterials.GetCount() == 0)
            return D3DCULL_NONE;
        const auto& aMaterials = m_mesh.m_aMaterials[0]->m_aMaterials;
        if (static_cast<int>(nRange) >= aMaterials.GetCount())
            return D3DCULL_NONE;
        return static_cast<DWORD>(aMaterials[static_cast<int>(nRange)]->m_nCullMode);
    }

    const CMesh& m_mesh;
    bool m_bActive = false;
    D3DVIEWPORT9 m_viewport;
    D3DXMATRIX m_mView;
    D3DXMATRIX m_mProjection;
    D3DXMATRIX m_mWorld;
};

// A hit of the ray on a face: barycentric u and v and the distance.
struct SRayHit
{
    SPlacedFace face;
    // u is the weight of corner 1 and v that of corner 2; corner 0 gets the rest, 1 - u - v.
    // Point, TexCoord and NearestCorner all depend on this assignment.
    float u = 0.0f;
    float v = 0.0f;
    float d = 0.0f;

    // Built from the placed corners, so the point is in the same space as the ray. With u = v =
    // 0.25 it is half of corner 0 plus a quarter of each other corner.
    D3DXVECTOR3 Point() const { return face.av[0] * (1.0f - u - v) + face.av[1] * u + face.av[2] * v; }
    D3DXVECTOR2 TexCoord(size_t nOffset, size_t nStride) const
    {
        D3DXVECTOR2 a[3];
        for (int k = 0; k < 3; ++k)
        {
            a[k] = D3DXVECTOR2(0.0f, 0.0f);
            // The pair takes 8 bytes. At a stride of 32, offset 24 just fits; at a stride of 24 it
            // does not, and the corner keeps (0, 0) rather than bytes of the next vertex.
            if (nOffset + sizeof(D3DXVECTOR2) <= nStride)
                std::memcpy(&a[k], face.apVertex[k] + nOffset, sizeof(D3DXVECTOR2));
        }
        return a[0] * (1.0f - u - v) + a[1] * u + a[2] * v;
    }
    // Of the three corners the one with the largest weight.
    DWORD NearestCorner() const
    {
        // With u = 0.2 and v = 0.5, w is 0.3: it beats u but loses to v, so corner 2 is returned.
        // On ties, corner 0 wins against corner 2, and corner 1 wins against either of the others.
        const float w = 1.0f - u - v;
        if (w > u)
            return face.anCorner[w < v ? 2 : 0];
        return face.anCorner[v > u ? 2 : 1];
    }
};

// Calls visit(hit) for every face the ray hits, in range and face order, with the back faces
// left out as the argument and the materials' cull modes say.
template <typename TVisit>
void ForEachRayHit(const CMesh& mesh, const CHierarchyMeshUpdater* pUpdater, int nMesh, const D3DXVECTOR3& vOrigin,
                   const D3DXVECTOR3& vDirection, bool bBackFaces, long nOnlyRange, TVisit visit)
{
    // SMeshPose::Level takes the front of the list, so an empty one must be turned away first.
    if (mesh.m_aLODs.empty())
        return;
    // The false means that a skinned mesh without an updater is tested at its stored, unblended
    // positions. GetVerticesInRange and DetermineDimensions pass true and blend with the subset
    // palettes in that case.
    const SMeshPose pose{mesh, pUpdater, nMesh, false};
    const SLevelData level = ReadLevel(mesh, pose.Level());
    const CFaceCuller culler(mesh, bBackFaces);
    ForEachFace(pose, level, nOnlyRange, [&](const SPlacedFace& face) {
        if (culler.Skips(face))
            return;
        SRayHit hit;
        if (!D3DXIntersectTri(&face.av[0], &face.av[1], &face.av[2], &vOrigin, &vDirection, &hit.u, &hit.v, &hit.d))
            return;
        hit.face = face;
        visit(hit);
    });
}

// The nearest hit closer than the bound, or false.
bool NearestHit(const CMesh& mesh, const CHierarchyMeshUpdater* pUpdater, int nMesh, const D3DXVECTOR3& vOrigin,
                const D3DXVECTOR3& vDirection, bool bBackFaces, long nOnlyRange, float fBound, SRayHit& best)
{
    bool bHit = false;
    float fBest = fBound;
    ForEachRayHit(mesh, pUpdater, nMesh, vOrigin, vDirection, bBackFaces, nOnlyRange, [&](const SRayHit& hit) {
        // A later hit must be strictly closer, so of equal distances the first in range and face
        // order stays. Distances 7, 3, 3, 5 leave the second hit as the result.
        if (bHit && !(hit.d < fBest))
            return;
        // Written as a negated comparison so that a distance that is not a number is refused too.
        // Until a hit passes this test, best is left untouched.
        if (!bHit && !(hit.d < fBound))
            return;
        fBest = hit.d;
        best = hit;
        bHit = true;
    });
    return bHit;
}

// The last hit met, at any distance.
bool LastHit(const CMesh& mesh, const CHierarchyMeshUpdater* pUpdater, int nMesh, const D3DXVECTOR3& vOrigin,
             const D3DXVECTOR3& vDirection, bool bBackFaces, SRayHit& last)
{
    bool bHit = false;
    ForEachRayHit(mesh, pUpdater, nMesh, vOrigin, vDirection, bBackFaces, -1, [&](const SRayHit& hit) {
        // Each hit overwrites the one before, so order decides and not distance. Hits at 3 and
        // then 7 give the one at 7.
        last = hit;
        bHit = true;
    });
    return bHit;
}

// Takes one more position into the bounds and the sum. n counts the calls, so a vertex shared by
// four faces counts four times when the faces are walked.
void Widen(D3DXVECTOR3& vMin, D3DXVECTOR3& vMax, D3DXVECTOR3& vSum, int& n, const D3DXVECTOR3& p)
{
    vMin = D3DXVECTOR3(std::min(vMin.x, p.x), std::min(vMin.y, p.y), std::min(vMin.z, p.z));
    vMax = D3DXVECTOR3(std::max(vMax.x, p.x), std::max(vMax.y, p.y), std::max(vMax.z, p.z));
    vSum += p;
    ++n;
}
} // namespace

bool IsSkinnedMesh(const CMesh& mesh)
{
    return mesh.m_iRenderKind == 4 && mesh.m_iVertexKind >= 2 && mesh.m_iVertexKind <= 4;
}

// Flexible vertex formats store the texture coordinates last, so the size of everything before
// them is the offset of the first pair. Position and normal, for example, take 12 + 12 bytes and
// give 24.
size_t TexCoordOffset(DWORD dwFVF)
{
    return D3DXGetFVFVertexSize(dwFVF & (D3DFVF_POSITION_MASK | D3DFVF_LASTBETA_UBYTE4 | D3DFVF_NORMAL | D3DFVF_PSIZE |
                                         D3DFVF_DIFFUSE | D3DFVF_SPECULAR));
}

const SMeshLODInfo& SMeshPose::Level() const
{
    // The instance's level; the updaters of this system all draw the finest.
    return mesh.m_aLODs.front();
}

D3DXVECTOR3 SMeshPose::Place(const BYTE* pVertex, size_t nRange) const
{
    if (IsSkinnedMesh(mesh))
    {
        // Without blending, the palette pointer stays null and BlendVertex returns the stored
        // position. The same happens for a range that has no subset.
        const bool bBlend = pUpdater || bBlendWithoutUpdater;
        const std::vector<D3DXMATRIX>* pPalette =
            bBlend && nRange < mesh.m_aSubsets.size() ? &mesh.m_aSubsets[nRange].m_pPalette : nullptr;
        return CMesh::BlendVertex(pVertex, mesh.m_iVertexKind, pPalette);
    }
    D3DXVECTOR3 v;
    std::memcpy(&v, pVertex, sizeof(v));
    // A rigid vertex follows the updater's matrix for nMesh, or without an updater the mesh's own
    // transform. With neither, it stays in the mesh's space. The range plays no part here.
    const D3DXMATRIX* pPlace = pUpdater ? &pUpdater->GetFrameMatrix(nMesh) : mesh.m_pTransform;
    if (pPlace)
        D3DXVec3TransformCoord(&v, &v, pPlace);
    return v;
}

D3DXVECTOR3 CMesh::BlendVertex(const BYTE* pVertex, int nVertexKind, const std::vector<D3DXMATRIX>* pPalette)
{
    D3DXVECTOR3 v;
    std::memcpy(&v, pVertex, sizeof(v));
    if (!pPalette || pPalette->empty() || nVertexKind < 2 || nVertexKind > 4)
        return v;
    // The vertex holds its position, then one weight fewer than its kind, then four bone bytes.
    // Kind 4 has three weights in bytes 12 to 23 and its bone bytes from 24 on.
    const int nWeights = nVertexKind - 1;
    float afWeight[3] = {};
    std::memcpy(afWeight, pVertex + 12, sizeof(float) * static_cast<size_t>(nWeights));
    const BYTE* pBones = pVertex + 12 + 4 * nWeights;
    D3DXVECTOR3 vSum(0.0f, 0.0f, 0.0f);
    float fRest = 1.0f;
    for (int i = 0; i <= nWeights; ++i)
    {
        // The last bone has no stored weight and gets what the others leave: weights 0.5 and 0.3
        // give the third bone 0.2.
        const float w = i < nWeights ? afWeight[i] : fRest;
        fRest -= i < nWeights ? afWeight[i] : 0.0f;
        const size_t nBone = pBones[i];
        // A bone outside the palette adds nothing, and its share is not spread over the others.
        // fRest is reduced before this test, so the last bone's weight stays the same.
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
        // The size is the highest bone number met in this group over all levels, plus one, since
        // the vertices index the palette directly. A group without usable faces gets 0.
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
                // All four bone bytes count, also those beyond the weights of the vertex kind.
                // Bytes 3, 7, 0, 0 ask for a palette of 8.
                nSize = std::max(nSize, static_cast<int>(*std::max_element(pBones, pBones + 4)) + 1);
            }
        }
        // The index list grows with the palette; new slots point at bone 0.
        SMeshSubsetInfo& group = m_aSubsets[g];
        // Copied before SetBoneCount changes the list. The old entries are then put back as far as
        // the new size reaches, so a smaller palette loses its tail.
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
        // Neighbouring faces share corners, so an index already in the list is passed over. That
        // includes indices the caller put there beforehand, since the list is not emptied. The
        // radius itself is outside.
        if (!(fDistance < fRadius) || pIndices->Find(nIndex) >= 0)
            return;
        pIndices->Add(nIndex);
        // The weight is 1 up to the inner radius and falls evenly to 0 at the outer one. With
        // radius 10 and ratio 0.5, a distance of 7.5 gives 1 - 2.5 / 5 = 0.5. From a ratio of 1
        // on, every vertex taken is in the inner part, so the division by zero is not reached.
        if (pWeights)
            pWeights->Add(fDistance <= fInner ? 1.0f : 1.0f - (fDistance - fInner) / (fRadius - fInner));
    };
    const SMeshPose pose{*this, pUpdater, nMesh, true};
    const SLevelData level = ReadLevel(*this, m_aLODs.front());
    // A skinned vertex can only be placed through a range's palette, so this case walks the faces.
    // Rigid vertices need no range and are walked directly, including those that no face uses.
    if (IsSkinnedMesh(*this))
    {
        ForEachFace(pose, level, -1, [&](const SPlacedFace& face) {
            for (int k = 0; k < 3; ++k)
                take(face.anCorner[k], face.av[k]);
        });
        return;
    }
    for (size_t i = 0; i < level.nVertices; ++i)
        take(static_cast<unsigned long>(i), pose.Place(level.pBytes->data() + i * level.nStride, 0));
}

// Gives, for each vertex of a level, the list of faces that use it. The array comes from new[] and
// passes to the caller, who must free it with delete[]. Without levels the caller gets null.
void CMesh::BuildAdjacency(AArray<int>** ppLists, int nLevel) const
{
    if (!ppLists)
        return;
    *ppLists = nullptr;
    if (m_aLODs.empty())
        return;
    // A level number outside the list is moved to the nearest end: with three levels, -1 becomes 0
    // and 9 becomes 2.
    const SMeshLODInfo& lod = m_aLODs[static_cast<size_t>(std::clamp(nLevel, 0, static_cast<int>(m_aLODs.size()) - 1))];
    const size_t nVertices = static_cast<size_t>(std::max(lod.m_iVertexCount, 0));
    *ppLists = new AArray<int>[nVertices];
    const std::vector<DWORD> aIndices = ReadLODIndices(lod);
    // Three indices in a row make one face, so index positions 6, 7 and 8 all add face 2. A face
    // that names one vertex twice appears twice in that vertex's list.
    for (size_t i = 0; i < aIndices.size() && i / 3 < static_cast<size_t>(std::max(lod.m_iFaceCount, 0)); ++i)
        if (aIndices[i] < nVertices)
            (*ppLists)[aIndices[i]].Add(static_cast<int>(i / 3));
}

// Fills the subset palettes from the mesh's own bones. The offset is multiplied first, taking the
// vertex into the bone's space, and the frame then places it. A slot whose bone number is outside
// the table keeps its old matrix.
void CMesh::ComputeOwnPalettes()
{
    for (SMeshSubsetInfo& group : m_aSubsets)
        for (size_t k = 0; k < group.m_piBoneIndex.size() && k < group.m_pPalette.size(); ++k)
        {
            const int nBone = group.m_piBoneIndex[k];
            if (nBone < 0 || static_cast<size_t>(nBone) >= m_pBones.size())
                continue;
            const SMeshBone& bone = m_pBones[static_cast<size_t>(nBone)];
            if (bone.m_pFrame)
                D3DXMatrixMultiply(&group.m_pPalette[k], &bone.m_mOffset, bone.m_pFrame);
            else
                group.m_pPalette[k] = bone.m_mOffset;
        }
}

void CMesh::DetermineDimensions(const CHierarchyMeshUpdater* pUpdater, int nMesh)
{
    constexpr float BIG = std::numeric_limits<float>::max();
    D3DXVECTOR3 vMin(BIG, BIG, BIG);
    // The bounds start inside out, so the first position replaces both ends.
    D3DXVECTOR3 vMax = -vMin;
    D3DXVECTOR3 vSum(0.0f, 0.0f, 0.0f);
    int n = 0;
    // Without levels the earlier bounds stay as they are, unlike the case below where a level
    // exists but yields no position.
    if (m_aLODs.empty())
        return;
    const SMeshLODInfo& lod = m_aLODs.front();
    // This branch measures the stored vertices as they are, without updater or transform, and
    // counts each vertex once.
    if (lod.m_pXMesh)
    {
        const std::vector<BYTE>& aBytes = lod.m_pXMesh->GetVertexBytes();
        for (size_t i = 0; i + sizeof(D3DXVECTOR3) <= aBytes.size(); i += lod.m_pXMesh->GetNumBytesPerVertex())
        {
            D3DXVECTOR3 p;
            std::memcpy(&p, &aBytes[i], sizeof(p));
            Widen(vMin, vMax, vSum, n, p);
        }
    }
    else
    {
        // The palettes must be computed before the walk, because Place blends with them, and the
        // true passed to the pose asks for blending even without an updater.
        if (IsSkinnedMesh(*this))
            ComputeOwnPalettes();
        ForEachFace(SMeshPose{*this, pUpdater, nMesh, true}, ReadLevel(*this, lod), -1, [&](const SPlacedFace& face) {
            for (const D3DXVECTOR3& p : face.av)
                Widen(vMin, vMax, vSum, n, p);
        });
    }
    if (n == 0)
    {
        // Faces that give no position give bounds of 0.
        m_vSize = m_vCenter = m_vAverage = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
        m_fRadius = 0.0f;
        return;
    }
    m_vSize = vMax - vMin;
    m_vCenter = vMin + m_vSize * 0.5f;
    // Half the box's diagonal, so the sphere around the centre encloses the box. A box from
    // (0,0,0) to (6,8,0) has its centre at (3,4,0) and a radius of 5.
    m_fRadius = D3DXVec3Length(&m_vSize) * 0.5f;
    // In the face walk this is the mean over face corners, so vertices shared by many faces pull
    // it towards them. It generally differs from the box's centre.
    m_vAverage = vSum / static_cast<float>(n);
}

bool CMesh::Intersect(const CHierarchyMeshUpdater* pUpdater, int nMesh, const D3DXVECTOR3& vOrigin,
                      const D3DXVECTOR3& vDirection, unsigned long* pSubset, unsigned long* pFace,
                      unsigned long* pVertex, bool bBackFaces) const
{
    // Reports the nearest hit at any finite distance. On a miss the output arguments are not
    // written, as in the other ray tests.
    SRayHit hit;
    if (!NearestHit(*this, pUpdater, nMesh, vOrigin, vDirection, bBackFaces, -1, std::numeric_limits<float>::infinity(),
                    hit))
        return false;
    if (pSubset)
        *pSubset = hit.face.nRange;
    if (pFace)
        *pFace = hit.face.nFace;
    if (pVertex)
        *pVertex = hit.NearestCorner();
    return true;
}

bool CMesh::Intersect(const CHierarchyMeshUpdater* pUpdater, int nMesh, const D3DXVECTOR3& vOrigin,
                      const D3DXVECTOR3& vDirection, bool bBackFaces, D3DXVECTOR3* pHit) const
{
    SRayHit hit;
    // Uses the last hit in range and face order, so where the ray crosses several faces the point
    // need not be the nearest one.
    if (!LastHit(*this, pUpdater, nMesh, vOrigin, vDirection, bBackFaces, hit))
        return false;
    if (pHit)
        *pHit = hit.Point();
    return true;
}

bool CMesh::Intersect(const CHierarchyMeshUpdater* pUpdater, int nMesh, const D3DXVECTOR3& vOrigin,
                      const D3DXVECTOR3& vDirection, bool bBackFaces, D3DXVECTOR2* pTexCoord,
                      unsigned long* pSubset) const
{
    SRayHit hit;
    if (!LastHit(*this, pUpdater, nMesh, vOrigin, vDirection, bBackFaces, hit))
        return false;
    if (pTexCoord)
        *pTexCoord = hit.TexCoord(TexCoordOffset(m_dwFVF), static_cast<size_t>(m_iStride));
    if (pSubset)
        *pSubset = hit.face.nRange;
    return true;
}

bool CMesh::IntersectPrecise(const CHierarchyMeshUpdater* pUpdater, int nMesh, const D3DXVECTOR3& vOrigin,
                             const D3DXVECTOR3& vDirection, bool bBackFaces, D3DXVECTOR2* pTexCoord,
                             unsigned long* pSubset) const
{
    SRayHit hit;
    if (!NearestHit(*this, pUpdater, nMesh, vOrigin, vDirection, bBackFaces, -1, FARTHEST_HIT, hit))
        return false;
    if (pTexCoord)
        *pTexCoord = hit.TexCoord(TexCoordOffset(m_dwFVF), static_cast<size_t>(m_iStride));
    if (pSubset)
        *pSubset = hit.face.nRange;
    return true;
}

bool CMesh::IntersectPreciseAtSubset(const CHierarchyMeshUpdater* pUpdater, int nMesh, const D3DXVECTOR3& vOrigin,
                                     const D3DXVECTOR3& vDirection, bool bBackFaces, unsigned long nSubset,
                                     D3DXVECTOR2* pTexCoord) const
{
    SRayHit hit;
    // A negative range means all ranges to ForEachFace. Where long has 32 bits, 0xFFFFFFFF would
    // turn into -1 and test the whole mesh; capped at 0x7FFFFFFF it stays a filter.
    if (!NearestHit(*this, pUpdater, nMesh, vOrigin, vDirection, bBackFaces,
                    static_cast<long>(std::min<unsigned long>(nSubset, 0x7FFFFFFF)), FARTHEST_HIT, hit))
        return false;
    if (pTexCoord)
        *pTexCoord = hit.TexCoord(TexCoordOffset(m_dwFVF), static_cast<size_t>(m_iStride));
    return true;
}

bool CMesh::IntersectPrecise(const CHierarchyMeshUpdater* pUpdater, int nMesh, const D3DXVECTOR3& vOrigin,
                             const D3DXVECTOR3& vDirection, bool bBackFaces, D3DXVECTOR3* pHit, DWORD* pSubset) const
{
    SRayHit hit;
    if (!NearestHit(*this, pUpdater, nMesh, vOrigin, vDirection, bBackFaces, -1, FARTHEST_HIT, hit))
        return false;
    if (pHit)
        *pHit = hit.Point();
    if (pSubset)
        *pSubset = hit.face.nRange;
    return true;
}
