#pragma once
// CMeshPhysicsRenderMesh: a submesh as a cloth reads it: the positions, the triangles (16- or
// 32-bit indices as the buffer holds them) of its first level, and its
// placement inside the model.

#include "physics/PhysicsModel.h"

class CMesh;

class CMeshPhysicsRenderMesh : public IPhysicsRenderMesh
{
public:
    explicit CMeshPhysicsRenderMesh(const CMesh& mesh);

    const D3DXMATRIX& GetWorldMatrix() const override;
    bool ReadVertices(std::vector<NxVec3>& aPositions) const override;
    bool ReadIndices(std::vector<unsigned char>& aBytes, bool& b32Bit) const override;
    int GetFaceCount() const override;
    // The stage keeps positions alone: the normals stay unread.
    bool WriteClothVertices(const std::vector<NxVec3>& aPositions, const std::vector<NxVec3>& aNormals) override;
    const CMesh& GetMesh() const { return m_mesh; }

private:
    const CMesh& m_mesh;
    D3DXMATRIX m_mIdentity;
};
