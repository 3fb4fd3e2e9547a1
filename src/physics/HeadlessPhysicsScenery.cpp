#include "physics/HeadlessPhysicsScenery.h"

CHeadlessPlacement::CHeadlessPlacement()
{
    D3DXMatrixIdentity(&m_mWorld);
    D3DXMatrixIdentity(&m_mInitial);
}

CHeadlessPlacement* CHeadlessPhysicsScenery::Placement(const void* pOwner)
{
    if (!pOwner)
        return nullptr;
    std::unique_ptr<CHeadlessPlacement>& pPlacement = m_placements[pOwner];
    if (!pPlacement)
        pPlacement = std::make_unique<CHeadlessPlacement>();
    return pPlacement.get();
}
