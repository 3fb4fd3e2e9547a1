#pragma once
// CHierarchyMeshUpdaterBody: the updater of a soldier who has no model file: a small frame tree
// per body kind, posed where the soldier stands, on which the physics places and drives his
// body. It also answers the body description's frame names, so that descriptions loaded against
// one updater fit every updater of the same body kind.

#include "engine/models/HierarchyMeshUpdaterBase.h"
#include "physics/PhysicsModel.h"

#include <vector>

// One frame of a body kind's tree; the tables are shared by every updater of the kind.
struct SBodyFrame
{
    const char* pszName;
    int nParent;         // -1: the root
    D3DXVECTOR3 vOffset; // from the parent
};

class CHierarchyMeshUpdaterBody : public CHierarchyMeshUpdaterBase, public IPhysicsModel
{
public:
    static constexpr int BODY_KINDS = 3;

    // An unknown kind gets the foot soldier's tree.
    explicit CHierarchyMeshUpdaterBody(int nBodyKind);

    static const std::vector<SBodyFrame>& GetFrameTree(int nBodyKind);
    int GetBodyKind() const { return m_nBodyKind; }

    // Poses the tree at the world transform; the tree has no tracks, so the animation is only
    // remembered. A frozen pose stays.
    bool Animate(const D3DXMATRIX* pWorld, CHierarchyAnimation* pAnimation) override;
    // The tree carries no meshes: nothing to bind, describe or skin.
    void ApplyToMeshes() override {}
    void BindAnimation(CHierarchyAnimation*) override {}
    void RebuildDescriptors() override {}
    void AddMeshDescriptor(CMesh*) override {}
    void ComputeBonePalettes() override {}

    // IPhysicsUpdater: the frames are the entries of the body kind's table.
    using CHierarchyMeshUpdaterBase::GetFrameMatrix;
    using CHierarchyMeshUpdaterBase::SetOverrideMatrix;
    const D3DXMATRIX* GetFrameMatrix(const void* pFrame) const override;
    void SetOverrideMatrix(const void* pFrame, const D3DXMATRIX* pMatrix) override;

    // IPhysicsModel: no meshes; the frames by name with their matrices as posed.
    int GetMeshCount() const override { return 0; }
    IPhysicsRenderMesh* GetMesh(int) const override { return nullptr; }
    const void* FindFrame(const CString& sName, D3DXMATRIX& mCombined) const override;

private:
    int IndexOf(const void* pFrame) const;

    int m_nBodyKind;
    const std::vector<SBodyFrame>& m_aTree;
    std::vector<D3DXMATRIX> m_aAnimated; // per frame, as posed
};
