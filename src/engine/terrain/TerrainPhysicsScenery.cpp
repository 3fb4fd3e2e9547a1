/*
 * Gives the physics access to the map's placed objects through opaque owner pointers, which are in
 * fact STerrainMeshCastInfo addresses. The scenery keeps one adapter for each pointer it has been
 * asked about, and the adapter reads and writes the placement in place, so a matrix set by the
 * physics is at once the one the terrain holds. Object and placement indices convert to these
 * pointers and back.
 */
#include "engine/terrain/TerrainPhysicsScenery.h"

#include "engine/effects/EffectManager.h"
#include "engine/models/HierarchyMesh.h"
#include "engine/scene/ClipObject.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainMesh.h"

namespace
{
class CCastPlacement : public IPhysicsPlacement
{
public:
    explicit CCastPlacement(STerrainMeshCastInfo* pCast) : m_pCast(pCast), m_mInitial(pCast->m_mWorld) {}

    const D3DXMATRIX& GetWorldMatrix() const override { return m_pCast->m_mWorld; }
    void SetWorldMatrix(const D3DXMATRIX& m) override { m_pCast->m_mWorld = m; }
    void RestoreInitialMatrix() override { m_pCast->m_mWorld = m_mInitial; }
    // Uses the matrix passed in, not the stored one. SetWorldMatrix and RestoreInitialMatrix leave
    // the clip volume alone, so a caller that moves a placement has to call this too.
    void RebuildClip(const D3DXMATRIX& m) override
    {
        const CHierarchyMesh* pModel = m_pCast->m_pOwner ? m_pCast->m_pOwner->GetMesh() : nullptr;
        if (m_pCast->m_pClip && pModel)
            m_pCast->m_pClip->Set(pModel->GetBoxCentre(), pModel->GetBoxSize(), pModel->GetRadius(), &m);
    }
    // The object's bounds follow its placements' clip volumes, which the frame rebuilds.
    void RecomputeObjectBounds() override {}
    void ShowFullMesh() override
    {
        if (CTerrainMesh* pObject = m_pCast->m_pOwner)
            pObject->SetMeshInUse(pObject->GetMainMesh());
    }
    void SinkIntoGround() override
    {
        if (CTerrainMesh* pObject = m_pCast->m_pOwner)
            pObject->AddSinker(new CTerrainMeshCastSinker(m_pCast));
    }
    bool HasOwningObject() const override { return m_pCast->m_pOwner != nullptr; }

private:
    STerrainMeshCastInfo* m_pCast;
    D3DXMATRIX m_mInitial;
};
} // namespace

IPhysicsPlacement* CTerrainPhysicsScenery::GetPlacement(const void* pOwner)
{
    if (!pOwner)
        return nullptr;
    // The index operator adds an empty slot on the first lookup, filled just below; later calls
    // get the same adapter. Adapters keep the raw address, so Clear has to run when the placements
    // go, or a new placement at an old address would inherit the old adapter and its initial
    // matrix.
    std::unique_ptr<IPhysicsPlacement>& pPlacement = m_placements[pOwner];
    if (!pPlacement)
        pPlacement = std::make_unique<CCastPlacement>(static_cast<STerrainMeshCastInfo*>(const_cast<void*>(pOwner)));
    return pPlacement.get();
}

// Searches every placement by address; when it answers false, both outputs are left unwritten.
bool CTerrainPhysicsScenery::GetPlacementIndex(const void* pOwner, int& nObject, int& nPlacement) const
{
    for (int i = 0; pOwner && i < m_terrain.GetMeshCount(); ++i)
        for (int c = 0; c < m_terrain.GetMeshAt(i)->GetCastCount(); ++c)
            if (m_terrain.GetMeshAt(i)->GetCast(c) == pOwner)
            {
                nObject = i;
                nPlacement = c;
                return true;
            }
    return false;
}

const void* CTerrainPhysicsScenery::GetPlacementAt(int nObject, int nPlacement) const
{
    if (nObject < 0 || nObject >= m_terrain.GetMeshCount())
        return nullptr;
    const CTerrainMesh* pObject = m_terrain.GetMeshAt(nObject);
    return nPlacement >= 0 && nPlacement < pObject->GetCastCount() ? pObject->GetCast(nPlacement) : nullptr;
}

const CPhysicsObjectBase* CTerrainPhysicsScenery::GetPlacementDescription(const void* pOwner) const
{
    return pOwner ? static_cast<const STerrainMeshCastInfo*>(pOwner)->m_pPhysics : nullptr;
}

void CTerrainPhysicsScenery::ShowEffect(int nEffect, const D3DXMATRIX& mWorld)
{
    if (!gpEffectManager)
        return;
    if (CEffectInstanceDynamic* pInstance = gpEffectManager->CreateInstance(
            nEffect, CEffectManager::KIND_STATIC, CEffectManager::EMITTER_DEFAULT, CEffectManager::LIFE_PARTICLES))
        pInstance->SetWorldMatrix(mWorld);
}
