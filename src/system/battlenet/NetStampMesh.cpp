/*
 * Collects a mesh in memory and lends it out through the INetStampObject calls. The Add calls fill
 * three vectors, from which GetStampBox and GetStampCast work out or copy their answers, while
 * LockStampTriangles gives raw pointers into the vertex and index vectors. Filling must be
 * finished before locking, since a push_back may reallocate and leave those pointers dangling.
 */
#include "system/battlenet/NetStampMesh.h"

#include <algorithm>

void CNetStampMesh::AddTriangle(WORD a, WORD b, WORD c)
{
    m_aIndices.push_back(a);
    m_aIndices.push_back(b);
    m_aIndices.push_back(c);
}

void CNetStampMesh::AddCast(const D3DXMATRIX& mWorld, const VECTOR& vScale)
{
    m_aCasts.push_back({mWorld, vScale});
}

bool CNetStampMesh::GetStampBox(VECTOR& vCentre, VECTOR& vSize) const
{
    if (m_aVertices.empty())
        return false;
    VECTOR vMin = m_aVertices.front();
    VECTOR vMax = vMin;
    for (const VECTOR& v : m_aVertices)
    {
        vMin = VECTOR(std::min(vMin.x, v.x), std::min(vMin.y, v.y), std::min(vMin.z, v.z));
        vMax = VECTOR(std::max(vMax.x, v.x), std::max(vMax.y, v.y), std::max(vMax.z, v.z));
    }
    // With x running from 2 to 6, the size is 4 and the centre is 2 + 4 * 0.5 = 4.
    vSize = vMax - vMin;
    vCentre = VECTOR(vMin.x + vSize.x * 0.5f, vMin.y + vSize.y * 0.5f, vMin.z + vSize.z * 0.5f);
    return true;
}

bool CNetStampMesh::LockStampTriangles(SNetStampTriangles& triangles)
{
    // On failure neither the caller's structure nor the lock flag is touched.
    if (m_aVertices.empty() || m_aIndices.empty())
        return false;
    triangles.m_pVertices = reinterpret_cast<const BYTE*>(m_aVertices.data());
    triangles.m_nStride = sizeof(VECTOR);
    triangles.m_nVertexCount = static_cast<UINT>(m_aVertices.size());
    triangles.m_pIndices = m_aIndices.data();
    triangles.m_nIndexCount = static_cast<UINT>(m_aIndices.size());
    m_bLocked = true;
    return true;
}

bool CNetStampMesh::GetStampCast(int i, D3DXMATRIX& mWorld, VECTOR& vScale) const
{
    if (i < 0 || i >= GetStampCastCount())
        return false;
    mWorld = m_aCasts[static_cast<size_t>(i)].m_mWorld;
    vScale = m_aCasts[static_cast<size_t>(i)].m_vScale;
    return true;
}
