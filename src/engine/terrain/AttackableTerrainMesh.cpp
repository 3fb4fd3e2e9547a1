/*
 * Answers the forces' questions about a placed map object by reading them from the terrain mesh at
 * each call, with no values stored. The object is held by reference and must outlive this view.
 * Position, direction and centre all fetch their cast through GetInstanceHandle, whose range check
 * turns a bad index into null, and each then has its own fallback.
 */
#include "engine/terrain/AttackableTerrainMesh.h"

#include "engine/models/HierarchyMesh.h"
#include "engine/terrain/TerrainMesh.h"

namespace
{
VECTOR ToVector(const D3DXVECTOR3& v)
{
    return VECTOR(v.x, v.y, v.z);
}
} // namespace

bool CAttackableTerrainMesh::HasEnemyObjects() const
{
    return m_object.HasEnemyObjects();
}

CString CAttackableTerrainMesh::GetName() const
{
    return m_object.GetMesh() ? m_object.GetMesh()->GetName() : CString();
}

float CAttackableTerrainMesh::GetSize() const
{
    return m_object.GetMesh() ? m_object.GetMesh()->GetRadius() : 0.0f;
}

int CAttackableTerrainMesh::GetPoints() const
{
    return m_object.GetHitPoints();
}

int CAttackableTerrainMesh::GetDefence() const
{
    return m_object.GetEnemyParam(0);
}

int CAttackableTerrainMesh::GetArmourClass() const
{
    return m_object.GetEnemyParam(1);
}

int CAttackableTerrainMesh::GetExtraValue() const
{
    return m_object.GetEnemyParam(2);
}

int CAttackableTerrainMesh::GetInstanceCount() const
{
    return m_object.GetCastCount();
}

VECTOR CAttackableTerrainMesh::GetInstancePosition(int nInstance) const
{
    const STerrainMeshCastInfo* pCast =
        static_cast<const STerrainMeshCastInfo*>(GetInstanceHandle(nInstance));
    return pCast ? ToVector(pCast->m_vPos) : VECTOR();
}

VECTOR CAttackableTerrainMesh::GetInstanceDirection(int nInstance) const
{
    const STerrainMeshCastInfo* pCast =
        static_cast<const STerrainMeshCastInfo*>(GetInstanceHandle(nInstance));
    // An index out of range gets this direction unturned, so the result has length 1 even then.
    const D3DXVECTOR3 vAhead(0.0f, 1.0f, 0.0f);
    if (!pCast)
        return ToVector(vAhead);
    D3DXVECTOR3 vTurned;
    // TransformNormal leaves out the matrix's translation, and normalising removes its scale: a
    // quarter turn about z with scale 2 takes (0, 1, 0) to (-2, 0, 0) and then to (-1, 0, 0).
    D3DXVec3TransformNormal(&vTurned, &vAhead, &pCast->m_mWorld);
    D3DXVec3Normalize(&vTurned, &vTurned);
    return ToVector(vTurned);
}

VECTOR CAttackableTerrainMesh::GetInstanceCentre(int nInstance) const
{
    const STerrainMeshCastInfo* pCast =
        static_cast<const STerrainMeshCastInfo*>(GetInstanceHandle(nInstance));
    // Without a model there is no box, so the cast's position stands in for the centre.
    if (!pCast || !m_object.GetMesh())
        return GetInstancePosition(nInstance);
    D3DXVECTOR3 vCentre;
    D3DXVec3TransformCoord(&vCentre, &m_object.GetMesh()->GetBoxCentre(), &pCast->m_mWorld);
    return ToVector(vCentre);
}

void* CAttackableTerrainMesh::GetInstanceHandle(int nInstance) const
{
    if (nInstance < 0 || nInstance >= m_object.GetCastCount())
        return nullptr;
    return m_object.GetCast(nInstance);
}

VECTOR CAttackableTerrainMesh::GetModelOffset() const
{
    return m_object.GetMesh() ? ToVector(m_object.GetMesh()->GetBoxCentre()) : VECTOR();
}
