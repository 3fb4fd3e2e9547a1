/*
 * Takes over the mesh's transform at construction and, when sinking is asked for, lets repeated
 * Update calls lower it along z until the time runs out and the mesh is hidden.
 */
#include "engine/models/MeshSinker.h"

#include "engine/models/Mesh.h"
#include "system/foundation/time/RandomGenerator.h"

namespace
{
float Distance(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    const D3DXVECTOR3 d = b - a;
    return D3DXVec3Length(&d);
}
} // namespace

CMeshSinker::CMeshSinker(CMesh* pMesh, bool bSink) : m_pMesh(pMesh), m_bSink(bSink)
{
    if (pMesh->m_pTransform)
        m_mTransform = *pMesh->m_pTransform;
    else
        D3DXMatrixIdentity(&m_mTransform);
    // The mesh now points into this object, so the sinker must stay at its address while the mesh
    // draws.
    pMesh->m_pTransform = &m_mTransform;
    if (!bSink)
        return;
    m_iDelay = CRandomGenerator::GetInstance().RandRange(1, 5000, 10000, __FILE__, __LINE__);
    m_iRemaining = SINK_MILLISECONDS;
    D3DXVECTOR3 vCentre, vCorner;
    const D3DXVECTOR3 vFar = pMesh->m_vCenter + pMesh->m_vSize;
    D3DXVec3TransformCoord(&vCentre, &pMesh->m_vCenter, &m_mTransform);
    D3DXVec3TransformCoord(&vCorner, &vFar, &m_mTransform);
    m_fDepth = 1.1f * Distance(vCentre, vCorner);
}

void CMeshSinker::Update(int nMilliseconds)
{
    if (m_iRemaining <= 0)
        return;
    // The call that uses up the delay moves nothing; sinking starts with the next one.
    if (m_iDelay > 0)
    {
        m_iDelay -= nMilliseconds;
        return;
    }
    m_iRemaining -= nMilliseconds;
    if (m_iRemaining <= 0)
    {
        m_iRemaining = 0;
        if (m_bSink)
            m_pMesh->m_bVisible = false;
    }
    if (!m_bSink)
        return;
    D3DXMATRIX mDown;
    // With depth 5, a step of 200 ms moves the mesh down by 5 * 200 / 10000 = 0.1.
    D3DXMatrixTranslation(&mDown, 0.0f, 0.0f,
                          -m_fDepth * static_cast<float>(nMilliseconds) / static_cast<float>(SINK_MILLISECONDS));
    D3DXMatrixMultiply(&m_mTransform, &m_mTransform, &mDown);
}
