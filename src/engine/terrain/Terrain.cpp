#include "engine/terrain/Terrain.h"

#include "engine/models/HierarchyMesh.h"
#include "engine/terrain/TerrainMesh.h"
#include "system/battlenet/Rock.h"

CTerrain::~CTerrain()
{
    if (gpObstacleCastSource == this)
        gpObstacleCastSource = nullptr;
    for (CTerrainMesh* pMesh : m_aMeshes)
        delete pMesh;
}

void CTerrain::AddMesh(CTerrainMesh* pMesh)
{
    pMesh->SetTerrain(this);
    m_aMeshes.Add(pMesh);
}

bool CTerrain::CastHasEnemyObjects(const STerrainMeshCastInfo* pCast) const
{
    return pCast && pCast->m_pOwner && pCast->m_pOwner->HasEnemyObjects();
}

bool CTerrain::IsRockCast(const STerrainMeshCastInfo* pCast) const
{
    return pCast && pCast->m_pOwner && pCast->m_pOwner->IsRock();
}

VECTOR CTerrain::GetCastCentre(const STerrainMeshCastInfo* pCast) const
{
    if (!pCast || !pCast->m_pOwner || !pCast->m_pOwner->GetMesh())
        return VECTOR();
    D3DXVECTOR3 v;
    D3DXVec3TransformCoord(&v, &pCast->m_pOwner->GetMesh()->GetBoxCentre(), &pCast->m_mWorld);
    return VECTOR(v.x, v.y, v.z);
}

bool CTerrain::FindCastIndexes(const STerrainMeshCastInfo* pCast, int& nObject, int& nCast) const
{
    nObject = -1;
    nCast = -1;
    if (!pCast || !pCast->m_pOwner)
        return false;
    nObject = m_aMeshes.Find(pCast->m_pOwner);
    if (nObject < 0)
        return false;
    nCast = pCast->m_pOwner->FindCast(pCast);
    return true;
}

STerrainMeshCastInfo* CTerrain::GetCastAt(int nObject, int nCast) const
{
    if (nObject < 0 || nObject >= m_aMeshes.GetCount())
        return nullptr;
    const CTerrainMesh* pMesh = m_aMeshes[nObject];
    if (nCast < 0 || nCast >= pMesh->GetCastCount())
        return nullptr;
    return pMesh->GetCast(nCast);
}

void CTerrain::BuildRockObstacles(CRock& rock)
{
    if (rock.AreRockObstaclesBuilt())
        return;
    rock.RemoveDynamicObstacles();
    AArray<CObstacle> aObstacles;
    for (const CTerrainMesh* pMesh : m_aMeshes)
        if (pMesh->IsRock())
            aObstacles.Append(pMesh->GenerateBoxObstacles(), true);
    rock.SetRockObstaclesBuilt(true);
    for (CObstacle& obstacle : aObstacles)
        obstacle.SetLineTest(false);
    rock.AddRockObstacles(aObstacles);
}
