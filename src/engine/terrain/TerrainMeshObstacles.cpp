// CTerrainMesh: the obstacle outlines of its casts.

#include "engine/models/HierarchyMesh.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainMesh.h"
#include "engine/terrain/TerrainSubmesh.h"
#include "system/battlenet/Halo.h"

#include <algorithm>

namespace
{
// Turns the casts of a terrain mesh into flat x/y obstacle outlines. The manual way keeps the
// collected model points and only shifts them to the cast, while the box way reduces such points
// to one rectangle in model space, widens it and places it with a full matrix. The two generators
// run these builders over the object's casts and wrap the results into obstacles that carry the
// cast and its group. An empty outline is how a builder reports that it has nothing.
constexpr float BOX_WIDENING = 20.0f;

// Every second vertex of each submesh's first stage, as the outline tools lay them out: the
// vertex buffer alternates ground and top points along the outline.
void CollectOutlineVertices(const CHierarchyMesh& model, std::vector<D3DXVECTOR3>& aPoints)
{
    for (int nMesh = 0; nMesh < model.GetMeshCount(); ++nMesh)
    {
        const std::vector<D3DXVECTOR3> aVertices = GetSubmeshPositions(*model.GetMesh(nMesh));
        // A last vertex without its partner is left out: five vertices give points 0 and 2.
        for (size_t i = 0; i + 1 < aVertices.size(); i += 2)
            aPoints.push_back(aVertices[i]);
    }
}

// Height is ignored and the borders count as inside. Without a net there is no limit, so every
// point passes.
bool InsideNet(const C_Halo* pNet, const D3DXVECTOR3& p)
{
    if (!pNet)
        return true;
    const VECTOR& vMin = pNet->GetCorner(0);
    const VECTOR& vMax = pNet->GetCorner(3);
    return p.x >= vMin.x && p.x <= vMax.x && p.y >= vMin.y && p.y <= vMax.y;
}
} // namespace

AArray<D3DXVECTOR2> CTerrainMesh::MakeManualObstacleOutline(const STerrainMeshCastInfo* pCast) const
{
    AArray<D3DXVECTOR2> aOutline;
    if (!pCast || !pCast->m_pOwner || !pCast->m_pOwner->GetMesh())
        return aOutline;
    std::vector<D3DXVECTOR3> aPoints;
    CollectOutlineVertices(*pCast->m_pOwner->GetMesh(), aPoints);
    // Only the translation of the cast applies: these objects are drawn where they stand.
    for (const D3DXVECTOR3& v : aPoints)
        aOutline.Add(D3DXVECTOR2(v.x + pCast->m_mWorld._41, v.y + pCast->m_mWorld._42));
    return aOutline;
}

AArray<D3DXVECTOR2> CTerrainMesh::MakeBoxObstacleOutline(const STerrainMeshCastInfo* pCast) const
{
    AArray<D3DXVECTOR2> aOutline;
    if (!pCast || !pCast->m_pOwner || pCast->m_nState == STerrainMeshCastInfo::STATE_SHATTERED)
        return aOutline;
    const CTerrainMesh& owner = *pCast->m_pOwner;
    const CHierarchyMesh* pModel = owner.GetSimpleMesh() ? owner.GetSimpleMesh() : owner.GetMesh();
    if (!pModel)
        return aOutline;

    std::vector<D3DXVECTOR3> aPoints;
    CollectOutlineVertices(*pModel, aPoints);
    if (aPoints.empty())
        return aOutline;
    D3DXMATRIX mInverseBake;
    // Baked vertices already contain the cast's placement. It is undone first so that the box is
    // measured along the model's own axes, not the map's.
    if (!owner.IsModelSpaceVertices())
    {
        D3DXMatrixInverse(&mInverseBake, nullptr, &pCast->m_mBake);
        for (D3DXVECTOR3& v : aPoints)
            D3DXVec3TransformCoord(&v, &v, &mInverseBake);
    }
    float fMinX = aPoints[0].x, fMaxX = aPoints[0].x, fMinY = aPoints[0].y, fMaxY = aPoints[0].y;
    for (const D3DXVECTOR3& v : aPoints)
    {
        fMinX = std::min(fMinX, v.x);
        fMaxX = std::max(fMaxX, v.x);
        fMinY = std::min(fMinY, v.y);
        fMaxY = std::max(fMaxY, v.y);
    }
    // A narrow box is widened across its length, so that a formation cannot slip through it.
    const float fWidth = fMaxX - fMinX;
    const float fDepth = fMaxY - fMinY;
    // Done before placement, so the widening turns with the object. A box of 10 by 50 becomes 50
    // by 50; a square one keeps its size.
    if (fWidth < fDepth)
    {
        fMinX -= BOX_WIDENING;
        fMaxX += BOX_WIDENING;
    }
    else if (fWidth > fDepth)
    {
        fMinY -= BOX_WIDENING;
        fMaxY += BOX_WIDENING;
    }
    // The corners run around the rectangle; another order would make the outline cross itself.
    const D3DXVECTOR3 aCorners[4] = {
        {fMinX, fMinY, 0.0f}, {fMinX, fMaxY, 0.0f}, {fMaxX, fMaxY, 0.0f}, {fMaxX, fMinY, 0.0f}};
    // Must match the branch above: what the inverse bake undid is put back by the bake matrix, and
    // model-space vertices take the world matrix.
    const D3DXMATRIX& mPlace = owner.IsModelSpaceVertices() ? pCast->m_mWorld : pCast->m_mBake;
    const C_Halo* pNet = owner.GetTerrain() ? owner.GetTerrain()->GetNet() : nullptr;
    bool bOnNet = false;
    D3DXVECTOR3 aPlaced[4];
    for (int i = 0; i < 4; ++i)
    {
        D3DXVec3TransformCoord(&aPlaced[i], &aCorners[i], &mPlace);
        bOnNet |= InsideNet(pNet, aPlaced[i]);
    }
    // One placed corner on the net is enough to keep the whole, unclipped box.
    if (!bOnNet)
        return aOutline;
    for (const D3DXVECTOR3& p : aPlaced)
        aOutline.Add(D3DXVECTOR2(p.x, p.y));
    return aOutline;
}

// Gives one obstacle per cast in cast order, even where the outline came back empty.
AArray<CObstacle> CTerrainMesh::GenerateManualObstacles() const
{
    AArray<CObstacle> aObstacles;
    for (STerrainMeshCastInfo* pCast : m_aCasts)
    {
        CObstacle obstacle;
        obstacle.SetOutline(MakeManualObstacleOutline(pCast));
        obstacle.SetRoadId(pCast->m_nObstacleGroup);
        obstacle.SetCast(pCast);
        aObstacles.Add(obstacle);
    }
    return aObstacles;
}

// Casts with an empty outline, such as shattered ones, are skipped, so an obstacle's index need
// not equal its cast's index.
AArray<CObstacle> CTerrainMesh::GenerateBoxObstacles() const
{
    AArray<CObstacle> aObstacles;
    for (STerrainMeshCastInfo* pCast : m_aCasts)
    {
        AArray<D3DXVECTOR2> aOutline = MakeBoxObstacleOutline(pCast);
        if (aOutline.GetCount() == 0)
            continue;
        CObstacle obstacle;
        obstacle.SetOutline(aOutline);
        obstacle.SetRoadId(pCast->m_nObstacleGroup);
        obstacle.SetCast(pCast);
        aObstacles.Add(obstacle);
    }
    return aObstacles;
}
