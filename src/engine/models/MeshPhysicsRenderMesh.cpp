#include "engine/models/MeshPhysicsRenderMesh.h"

#include "engine/models/Mesh.h"
#include "platform/d3d9/Device.h"

#include <cstdint>
#include <cstring>

CMeshPhysicsRenderMesh::CMeshPhysicsRenderMesh(const CMesh& mesh) : m_mesh(mesh)
{
    D3DXMatrixIdentity(&m_mIdentity);
}

const D3DXMATRIX& CMeshPhysicsRenderMesh::GetWorldMatrix() const
{
    return m_mesh.HasOwnTransform() ? m_mesh.GetOwnTransform() : m_mIdentity;
}

bool CMeshPhysicsRenderMesh::ReadVertices(std::vector<NxVec3>& aPositions) const
{
    const IDirect3DVertexBuffer9* pBuffer = m_mesh.GetVertexBuffer();
    if (!pBuffer)
        return false;
    const std::vector<BYTE>& aBytes = pBuffer->GetBytes();
    const std::size_t nVertices = aBytes.size() / (3 * sizeof(float));
    aPositions.resize(nVertices);
    for (std::size_t i = 0; i < nVertices; ++i)
    {
        float af[3];
        std::memcpy(af, aBytes.data() + i * sizeof(af), sizeof(af));
        aPositions[i] = NxVec3(af[0], af[1], af[2]);
    }
    return true;
}

bool CMeshPhysicsRenderMesh::WriteClothVertices(const std::vector<NxVec3>& aPositions, const std::vector<NxVec3>&)
{
    IDirect3DVertexBuffer9* pBuffer = m_mesh.GetVertexBuffer();
    if (!pBuffer || pBuffer->GetBytes().empty())
        return true;
    void* pData = nullptr;
    if (pBuffer->Lock(0, 0, &pData, 0) < 0 || !pData)
        return false;
    // As many vertices as the mesh has, whatever count the runtime wrote.
    const std::size_t nVertices = pBuffer->GetBytes().size() / (3 * sizeof(float));
    for (std::size_t i = 0; i < nVertices && i < aPositions.size(); ++i)
    {
        const float af[3] = {aPositions[i].x, aPositions[i].y, aPositions[i].z};
        std::memcpy(static_cast<BYTE*>(pData) + i * sizeof(af), af, sizeof(af));
    }
    pBuffer->Unlock();
    return true;
}

bool CMeshPhysicsRenderMesh::ReadIndices(std::vector<unsigned char>& aBytes, bool& b32Bit) const
{
    if (!m_mesh.GetVertexBuffer())
        return false;
    const UINT nIndices = static_cast<UINT>(GetFaceCount()) * 3;
    // A stage of more vertices than 16 bits can count takes 32-bit indices.
    b32Bit = nIndices > 0xFFFF;
    const std::size_t nSize = b32Bit ? 4 : 2;
    aBytes.assign(nIndices * nSize, 0);
    for (UINT i = 0; i < nIndices; ++i)
    {
        if (b32Bit)
        {
            const std::uint32_t n = i;
            std::memcpy(aBytes.data() + i * nSize, &n, nSize);
        }
        else
        {
            const std::uint16_t n = static_cast<std::uint16_t>(i);
            std::memcpy(aBytes.data() + i * nSize, &n, nSize);
        }
    }
    return true;
}

int CMeshPhysicsRenderMesh::GetFaceCount() const
{
    return static_cast<int>(m_mesh.GetFaceCount());
}
