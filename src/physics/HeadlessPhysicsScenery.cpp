/*
 * Keeps a record of the sounds asked for before passing them on to the base class, and gives each
 * owner pointer one lasting placement.
 */
#include "physics/HeadlessPhysicsScenery.h"

CHeadlessPlacement::CHeadlessPlacement()
{
    // A default-made D3DXMATRIX has no defined contents, so both matrices need a value before they
    // are first read.
    D3DXMatrixIdentity(&m_mWorld);
    D3DXMatrixIdentity(&m_mInitial);
}

CHeadlessPlacement* CHeadlessPhysicsScenery::Placement(const void* pOwner)
{
    if (!pOwner)
        return nullptr;
    // The lookup itself inserts an empty entry for a new owner, filled just below. The placement
    // is held by pointer, so its address stays the same for later calls.
    std::unique_ptr<CHeadlessPlacement>& pPlacement = m_placements[pOwner];
    if (!pPlacement)
        pPlacement = std::make_unique<CHeadlessPlacement>();
    return pPlacement.get();
}

void CHeadlessPhysicsScenery::PlaySoundAtOnce(int nSound, const D3DXVECTOR3& vAt, int nMin, int nMax)
{
    m_aSounds.push_back({nSound, vAt, nMin, nMax, true});
    IPhysicsScenery::PlaySoundAtOnce(nSound, vAt, nMin, nMax);
}

void CHeadlessPhysicsScenery::PlaySound(int nSound)
{
    m_aSounds.push_back({nSound, D3DXVECTOR3(0.0f, 0.0f, 0.0f), 0, 0, false});
    IPhysicsScenery::PlaySound(nSound);
}
