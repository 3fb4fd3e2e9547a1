#pragma once
// CHierarchyMeshPhysicsModel: a hierarchy mesh as its physics description sees it: the mesh
// links find its submeshes by their place in its mesh table, the bone links its frames by name
// with their combined matrices. The view is made after the model's meshes and lives no longer
// than the model.

#include "engine/models/MeshPhysicsRenderMesh.h"
#include "physics/PhysicsModel.h"

#include <memory>
#include <vector>

class CHierarchyMesh;

class CHierarchyMeshPhysicsModel : public IPhysicsModel
{
public:
    explicit CHierarchyMeshPhysicsModel(const CHierarchyMesh& model);

    int GetMeshCount() const override { return static_cast<int>(m_aMeshes.size()); }
    // None for an index outside the table.
    IPhysicsRenderMesh* GetMesh(int i) const override;
    const void* FindFrame(const CString& sName, D3DXMATRIX& mCombined) const override;

private:
    const CHierarchyMesh& m_model;
    std::vector<std::unique_ptr<CMeshPhysicsRenderMesh>> m_aMeshes;
};
