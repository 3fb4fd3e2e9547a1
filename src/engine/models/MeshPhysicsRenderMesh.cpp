/*
 * Gives the physics side access to the first level of a mesh: positions, raw index bytes, face
 * count and placement are read from it, and simulated cloth positions are written back into its
 * vertex buffer. Nothing is cached but an identity matrix, so each call sees the mesh's current
 * buffers. The mesh is held by reference and must outlive this object.
 */
#include "engine/models/MeshPhysicsRenderMesh.h"

#include "engine/models/Mesh.h"
#include "platform/d3d9/Device.h"

#include <cstring>

CMeshPhysicsRenderMesh::CMeshPhysicsRenderMesh(const CMesh& mesh) : m_mesh(mesh)
{
    D3DXMatrixIdentity(&m_mIdentity);
}

const D3DXMATRIX& CMeshPhysicsRenderMesh::GetWorldMatrix() const
{
    // The result refers either to the mesh's own transform or to the member matrix, so it is valid
    // only as long as its owner.
    return m_mesh.m_pTransform ? *m_mesh.m_pTransform : m_mIdentity;
}

// Positions are returned as stored, without the world matrix. On false, aPositions is left
// untouched.
bool CMeshPhysicsRenderMesh::ReadVertices(std::vector<NxVec3>& aPositions) const
{
    if (m_mesh.m_aLODs.empty() || !m_mesh.m_aLODs[0].m_pVB)
        return false;
    const std::vector<D3DXVECTOR3> aStored = ReadLODPositions(m_mesh.m_aLODs[0], m_mesh.m_iStride);
    aPositions.resize(aStored.size());
    for (size_t i = 0; i < aStored.size(); ++i)
        aPositions[i] = NxVec3(aStored[i].x, aStored[i].y, aStored[i].z);
    return true;
}

// Returns false only when the lock fails; having nothing to write counts as success. The mesh is
// const, but its buffer is reached through a pointer and can still be changed.
bool CMeshPhysicsRenderMesh::WriteClothVertices(const std::vector<NxVec3>& aPositions, const std::vector<NxVec3>&)
{
    if (m_mesh.m_aLODs.empty() || !m_mesh.m_aLODs[0].m_pVB || m_mesh.m_iStride < static_cast<int>(3 * sizeof(float)))
        return true;
    IDirect3DVertexBuffer9* pBuffer = m_mesh.m_aLODs[0].m_pVB;
    if (pBuffer->GetBytes().empty())
        return true;
    void* pData = nullptr;
    if (pBuffer->Lock(0, 0, &pData, 0) < 0 || !pData)
        return false;
    // As many vertices as the mesh has, whatever count the runtime wrote; the position leads each vertex.
    const std::size_t nStride = static_cast<std::size_t>(m_mesh.m_iStride);
    const std::size_t nVertices = pBuffer->GetBytes().size() / nStride;
    for (std::size_t i = 0; i < nVertices && i < aPositions.size(); ++i)
    {
        const float af[3] = {aPositions[i].x, aPositions[i].y, aPositions[i].z};
        // Just the first 12 bytes of each vertex are replaced; normals and texture coordinates
        // keep their values.
        std::memcpy(static_cast<BYTE*>(pData) + i * nStride, af, sizeof(af));
    }
    pBuffer->Unlock();
    return true;
}

// The bytes are copied unconverted, so the caller needs b32Bit to tell 4-byte from 2-byte indices.
bool CMeshPhysicsRenderMesh::ReadIndices(std::vector<unsigned char>& aBytes, bool& b32Bit) const
{
    if (m_mesh.m_aLODs.empty() || !m_mesh.m_aLODs[0].m_pIB)
        return false;
    const IDirect3DIndexBuffer9& buffer = *m_mesh.m_aLODs[0].m_pIB;
    D3DINDEXBUFFER_DESC desc;
    buffer.GetDesc(&desc);
    b32Bit = desc.Format == D3DFMT_INDEX32;
    aBytes = buffer.GetBytes();
    return true;
}

int CMeshPhysicsRenderMesh::GetFaceCount() const
{
    return m_mesh.m_aLODs.empty() ? 0 : m_mesh.m_aLODs[0].m_iFaceCount;
}
