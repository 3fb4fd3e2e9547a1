// Placed map objects: what the terrain runs on them after a load (linked effects, textures,
// lights, clip volumes, shadow casters, leaves) and the ray tests of picking.

#include "engine/effects/EffectManager.h"
#include "engine/models/HierarchyMesh.h"
#include "engine/scene/ClipBox.h"
#include "engine/terrain/SceneEngine.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainMesh.h"
#include "system/foundation/math/Geometry.h"
#include "system/foundation/math/Numbers.h"
#include "system/foundation/time/RandomGenerator.h"

#include <algorithm>
#include <limits>

namespace
{
// Hits farther than this from the ray's origin do not count.
constexpr float PICK_DISTANCE_LIMIT = 1000000.0f;
} // namespace

// Looks up the template of each linked effect again by its index. A missing one makes the result
// false, but the loop goes on so that the others are still bound. Without an effect manager the
// pointers all become null; an empty list counts as valid.
bool CTerrainMesh::ValidateLinkedEffects()
{
    bool bAll = true;
    for (SEffectLinkedToMeshInfo& info : m_aLinkedEffects)
    {
        info.m_pEffect = gpEffectManager ? gpEffectManager->GetTemplate(info.m_nEffectIndex) : nullptr;
        bAll = bAll && info.m_pEffect;
    }
    return bAll;
}

void CTerrainMesh::CreateBillboard()
{
    if (m_pMesh)
        m_pMesh->CreateBillboard(m_aCasts.GetCount());
}

void CTerrainMesh::RegenerateBillboards()
{
    CHierarchyMeshBillboard* pBillboard = m_pMesh ? m_pMesh->GetBillboard() : nullptr;
    if (!pBillboard)
        return;
    // The clearing comes before the regeneration and is skipped without an engine; the billboard
    // is regenerated either way.
    if (C_Engine* pEngine = GetSceneEngine())
        pEngine->ClearShaderVariables();
    pBillboard->Regenerate();
}

void CTerrainMesh::ReLoadTextures()
{
    if (m_pMesh)
        m_pMesh->ReLoadTextures();
    if (m_pFarMesh)
        m_pFarMesh->ReLoadTextures();
}

// Hands light 0 to the clip volumes of the casts as one four-component vector: w is 1 for a
// position and 0 for a direction. With no light, or one of another type, the clips keep what they
// had.
void CTerrainMesh::UpdateLights()
{
    const C_Engine* pEngine = GetSceneEngine();
    D3DLIGHT9Ext light;
    if (!pEngine || !pEngine->GetLight(0, light))
        return;
    D3DXVECTOR4 vLight;
    if (light.Type == D3DLIGHT_POINT)
        vLight = D3DXVECTOR4(light.Position.x, light.Position.y, light.Position.z, 1.0f);
    else if (light.Type == D3DLIGHT_DIRECTIONAL)
    {
        D3DXVECTOR3 vDirection;
        D3DXVec3Normalize(&vDirection, &light.Direction);
        vLight = D3DXVECTOR4(vDirection.x, vDirection.y, vDirection.z, 0.0f);
    }
    else
        return;
    for (STerrainMeshCastInfo* pCast : m_aCasts)
        if (pCast->m_pClip)
            pCast->m_pClip->SetLight(vLight);
}

// Sizes the clip box of the first cast to enclose the model's meshes. It does nothing if that cast
// has no clip or one of another kind.
void CTerrainMesh::FitClipToModel()
{
    if (!m_pMesh || m_pMesh->GetMeshCount() == 0 || m_aCasts.GetCount() == 0)
        return;
    auto* pBox = dynamic_cast<C_ClipBox*>(m_aCasts[0]->m_pClip);
    if (!pBox)
        return;
    // Starts inside out, so the first mesh replaces both bounds.
    D3DXVECTOR3 vMin(std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
    D3DXVECTOR3 vMax = -vMin;
    for (int i = 0; i < m_pMesh->GetMeshCount(); ++i)
    {
        const CMesh& mesh = *m_pMesh->GetMesh(i);
        D3DXVECTOR3 vCentre = mesh.m_vCenter;
        if (mesh.m_pTransform)
            D3DXVec3TransformCoord(&vCentre, &mesh.m_vCenter, mesh.m_pTransform);
        // Size is a full extent: a centre at 5 with size 4 covers 3 to 7.
        const D3DXVECTOR3 vHalf = mesh.m_vSize * 0.5f;
        vMin = D3DXVECTOR3(std::min(vMin.x, vCentre.x - vHalf.x), std::min(vMin.y, vCentre.y - vHalf.y),
                           std::min(vMin.z, vCentre.z - vHalf.z));
        vMax = D3DXVECTOR3(std::max(vMax.x, vCentre.x + vHalf.x), std::max(vMax.y, vCentre.y + vHalf.y),
                           std::max(vMax.z, vCentre.z + vHalf.z));
    }
    // The arguments go in pairs per axis, not as a minimum corner followed by a maximum corner.
    pBox->SetFromMinMax(vMin.x, vMax.x, vMin.y, vMax.y, vMin.z, vMax.z);
}

// The stencil casters belong to the meshes, which the casts share, so one shadow-casting cast is
// enough to need them. Meshes that already have a caster are passed over, which makes repeated
// calls harmless.
void CTerrainMesh::SetupShadowCasters()
{
    if (!m_pMesh || std::none_of(m_aCasts.begin(), m_aCasts.end(), [](const STerrainMeshCastInfo* p) { return p->m_bCastShadow; }))
        return;
    for (int i = 0; i < m_pMesh->GetMeshCount(); ++i)
    {
        CMesh& mesh = *m_pMesh->GetMesh(i);
        if (mesh.m_iShadowKind == 1 && !mesh.m_pStencilCaster)
            mesh.CreateStencilCaster();
    }
}

// Gives each present cast a leaf: a new cast of a randomly chosen leaf object. Only the render
// kind of the first mesh decides whether this object bears leaves.
void CTerrainMesh::AddLeaves()
{
    if (!m_pMesh || !m_pTerrain || !m_pMesh->GetFirstMesh() || m_pMesh->GetFirstMesh()->m_iRenderKind != KIND_LEAF)
        return;
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    // Only the casts there are now: a leaf object may be this object itself.
    const int nCasts = m_aCasts.GetCount();
    for (int i = 0; i < nCasts; ++i)
    {
        // Refers to the cast itself and not to its array slot, so it stays usable if AddCast below
        // grows this same array.
        STerrainMeshCastInfo& cast = *m_aCasts[i];
        CTerrainMesh* pLeafObject = m_pTerrain->GetRandomLeafObject();
        if (!pLeafObject)
            continue;
        cast.m_pLeafObject = pLeafObject;
        // The index is only meaningful together with m_pLeafObject; the two are set as a pair.
        cast.m_nLeafCast = static_cast<int>(pLeafObject->AddCast(new STerrainMeshCastInfo(pLeafObject)));
        cast.m_fFlutterPhase = random.RandFloat(RANDOM_VISUALS, PI, __FILE__, __LINE__);
        // Subtracting 1 lets a component take either sign: a draw of 0.5 gives -0.5, one of 1.5
        // gives 0.5. The axis is not normalised here.
        cast.m_vFlutterAxis.x = random.RandFloat(RANDOM_VISUALS, 2.0f, __FILE__, __LINE__) - 1.0f;
        cast.m_vFlutterAxis.y = random.RandFloat(RANDOM_VISUALS, 2.0f, __FILE__, __LINE__) - 1.0f;
        cast.m_vFlutterAxis.z = random.RandFloat(RANDOM_VISUALS, 2.0f, __FILE__, __LINE__) - 1.0f;
    }
}

// Finds the hit nearest to the origin over the triangles of the meshes, with the ray given in
// world space. The three results are written only on a hit; after false they hold what the caller
// put there.
bool CTerrainMesh::Intersect(unsigned long nCast, const D3DXVECTOR3& vOrigin, const D3DXVECTOR3& vDirection,
                             unsigned long& nRange, unsigned long& nFace, unsigned long& nCorner, const int* pMeshHint) const
{
    if (!m_pMesh || nCast >= static_cast<unsigned long>(m_aCasts.GetCount()))
        return false;
    const D3DXMATRIX& mWorld = m_aCasts[static_cast<int>(nCast)]->m_mWorld;
    float fNearest = PICK_DISTANCE_LIMIT;
    bool bHit = false;
    const auto testMesh = [&](const CMesh& mesh)
    {
        if (mesh.m_aLODs.empty())
            return;
        // The last level, every face of every range.
        const SMeshLODInfo& lod = mesh.m_aLODs.back();
        const std::vector<D3DXVECTOR3> aPositions = ReadLODPositions(lod, mesh.m_iStride);
        const std::vector<DWORD> aIndices = ReadLODIndices(lod);
        for (size_t r = 0; r < lod.m_pRanges.size(); ++r)
            for (DWORD f = lod.m_pRanges[r].FaceStart; f < lod.m_pRanges[r].FaceStart + lod.m_pRanges[r].FaceCount; ++f)
            {
                // Faces count from the start of the index buffer, not of the range: face 5 uses
                // indices 15 to 17.
                const size_t nFirst = static_cast<size_t>(f) * 3;
                // Ends only this range; the next one is still tried.
                if (nFirst + 2 >= aIndices.size())
                    break;
                D3DXVECTOR3 av[3];
                bool bInside = true;
                for (size_t k = 0; k < 3; ++k)
                {
                    // Once an index is out of bounds the flag stays false and the remaining
                    // corners are not filled in, so it must be checked before the intersection
                    // test reads them.
                    bInside = bInside && aIndices[nFirst + k] < aPositions.size();
                    if (bInside)
                        D3DXVec3TransformCoord(&av[k], &aPositions[aIndices[nFirst + k]], &mWorld);
                }
                float u = 0.0f;
                float v = 0.0f;
                float fRayDistance = 0.0f;
                if (!bInside || !D3DXIntersectTri(&av[0], &av[1], &av[2], &vOrigin, &vDirection, &u, &v, &fRayDistance))
                    continue;
                // u and v weigh the second and third corner, the rest falls to the first: u = 0.2
                // and v = 0.7 give 0.1, 0.2 and 0.7, so the third corner is reported.
                const float afWeight[3] = {1.0f - u - v, u, v};
                const D3DXVECTOR3 vPoint = av[0] * afWeight[0] + av[1] * afWeight[1] + av[2] * afWeight[2];
                const D3DXVECTOR3 vToPoint = vPoint - vOrigin;
                // Measured from the hit point because the ray distance counts in lengths of
                // vDirection, which need not be normalised.
                const float fDistance = D3DXVec3Length(&vToPoint);
                // On equal distance the earlier hit stays, so the hinted mesh wins ties.
                if (fDistance >= fNearest)
                    continue;
                fNearest = fDistance;
                bHit = true;
                nRange = static_cast<unsigned long>(r);
                nFace = f;
                const size_t nHeaviest = static_cast<size_t>(std::max_element(afWeight, afWeight + 3) - afWeight);
                // This is the vertex index within the level's positions, not a corner number from
                // 0 to 2.
                nCorner = aIndices[nFirst + nHeaviest];
            }
    };
    // The hint changes only the order of testing. A null or out-of-range hint becomes -1, which
    // matches no mesh, so the loop below tests them all.
    const int nHint = pMeshHint && *pMeshHint >= 0 && *pMeshHint < m_pMesh->GetMeshCount() ? *pMeshHint : -1;
    if (nHint >= 0)
        testMesh(*m_pMesh->GetMesh(nHint));
    for (int i = 0; i < m_pMesh->GetMeshCount(); ++i)
        if (i != nHint)
            testMesh(*m_pMesh->GetMesh(i));
    return bHit;
}

// Tests the ray against the model's box, turned and placed by the cast's world matrix. It stops at
// the first triangle hit in table order, so u, v and fDistance belong to that triangle, which need
// not be the nearest.
bool CTerrainMesh::IntersectBox(const STerrainMeshCastInfo* pCast, const D3DXVECTOR3& vOrigin, const D3DXVECTOR3& vDirection,
                                float& u, float& v, float& fDistance) const
{
    if (!m_pMesh || !pCast)
        return false;
    const D3DXVECTOR3& c = m_pMesh->GetBoxCentre();
    const D3DXVECTOR3 h = m_pMesh->GetBoxSize() * 0.5f;
    // Corner k has the +x half for bit 0, +y for bit 1, +z for bit 2.
    D3DXVECTOR3 av[8];
    for (int k = 0; k < 8; ++k)
    {
        // For k = 5, bits 0 and 2 are set, which gives +x, -y, +z.
        const D3DXVECTOR3 vCorner(c.x + ((k & 1) ? h.x : -h.x), c.y + ((k & 2) ? h.y : -h.y), c.z + ((k & 4) ? h.z : -h.z));
        D3DXVec3TransformCoord(&av[k], &vCorner, &pCast->m_mWorld);
    }
    // Two triangles per face: the top first (picking looks down on the map), the sides, the bottom.
    static constexpr int FACES[6][4] = {{4, 5, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 1, 3, 2}};
    // Each row lists its corners around the face, so that both triangles share the diagonal from
    // the first to the third: the top splits into 4, 5, 7 and 4, 7, 6.
    for (const auto& face : FACES)
        if (D3DXIntersectTri(&av[face[0]], &av[face[1]], &av[face[2]], &vOrigin, &vDirection, &u, &v, &fDistance) ||
            D3DXIntersectTri(&av[face[0]], &av[face[2]], &av[face[3]], &vOrigin, &vDirection, &u, &v, &fDistance))
            return true;
    return false;
}
