/*
 * Adapts a hierarchy mesh to the physics' model interface, with one wrapper per submesh built up
 * front and frame lookups passed to the model.
 */
#include "engine/models/HierarchyMeshPhysicsModel.h"

#include "engine/models/HierarchyFrame.h"
#include "engine/models/HierarchyMesh.h"

CHierarchyMeshPhysicsModel::CHierarchyMeshPhysicsModel(const CHierarchyMesh& model) : m_model(model)
{
    // The table is filled only here, in the model's mesh order, so wrapper i stands for mesh i.
    for (int i = 0; i < model.GetMeshCount(); ++i)
        m_aMeshes.push_back(std::make_unique<CMeshPhysicsRenderMesh>(*model.GetMesh(i)));
}

IPhysicsRenderMesh* CHierarchyMeshPhysicsModel::GetMesh(int i) const
{
    return i >= 0 && i < GetMeshCount() ? m_aMeshes[static_cast<std::size_t>(i)].get() : nullptr;
}

const void* CHierarchyMeshPhysicsModel::FindFrame(const CString& sName, D3DXMATRIX& mCombined) const
{
    const CHierarchyFrame* pFrame = m_model.FindFrame(sName);
    // A name without a frame leaves mCombined as the caller set it.
    if (pFrame)
        mCombined = pFrame->GetCombined();
    return pFrame;
}
