/*
 * Fills the pool in the constructor, draws the listed spots through it and deletes it in the
 * destructor.
 */
#include "engine/terrain/LocalBurner.h"

C_LocalBurner::C_LocalBurner()
{
    for (int i = 0; i < MANAGER_COUNT; ++i)
    {
        auto* pManager = new CParticleSystemManager(gpD3DDevice, nullptr);
        pManager->SetAutoSortByEmitterDistance(true);
        m_aManagers.Add(pManager);
    }
}

C_LocalBurner::~C_LocalBurner()
{
    for (CParticleSystemManager* pManager : m_aManagers)
        delete pManager;
}

void C_LocalBurner::Render()
{
    D3DXMATRIX mIdentity;
    D3DXMatrixIdentity(&mIdentity);
    // Two spots with the same index draw that manager twice; an index of 10 is skipped.
    for (const SLocalBurnInfo& info : m_aBurnInfos)
        if (info.m_nManager >= 0 && info.m_nManager < m_aManagers.GetCount())
            m_aManagers[info.m_nManager]->Render(mIdentity, 0);
}
