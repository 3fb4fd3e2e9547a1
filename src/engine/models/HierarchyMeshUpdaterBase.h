#pragma once
// CHierarchyMeshUpdaterBase: the animation updater of a soldier's model as far as its body needs
// it until models are drawn: a small frame tree per body kind placed where the soldier stands,
// the frames' current matrices, and the overrides through which a thrown body drives the pose.
// It also answers the body description's frame names, so that descriptions loaded against one
// updater fit every updater of the same body kind.

#include "physics/PhysicsModel.h"
#include "physics/PhysicsPresentation.h"
#include "platform/d3d9/Math.h"

#include <map>
#include <vector>

// One frame of a body kind's tree; the tables are shared by every updater of the kind.
struct SBodyFrame
{
    const char* pszName;
    int nParent; // -1: the root
    D3DXVECTOR3 vOffset; // from the parent
};

class CHierarchyMeshUpdaterBase : public IPhysicsUpdater, public IPhysicsModel
{
public:
    static constexpr int BODY_KINDS = 3;

    // An unknown kind gets the foot soldier's tree.
    explicit CHierarchyMeshUpdaterBase(int nBodyKind);

    static const std::vector<SBodyFrame>& GetFrameTree(int nBodyKind);

    // Where the soldier stands; the animated frames follow unless the pose is frozen.
    void SetPlacement(const D3DXMATRIX& mPlacement);
    int GetBodyKind() const { return m_nBodyKind; }
    void SetRenderUnit(IPhysicsRenderUnit* pRenderUnit) { m_pRenderUnit = pRenderUnit; }
    bool IsPhysicsDriven() const { return m_bPhysicsDriven; }
    bool IsPoseFrozen() const { return m_bPoseFrozen; }
    int GetOverrideCount() const { return static_cast<int>(m_overrides.size()); }

    // IPhysicsUpdater
    const D3DXMATRIX* GetFrameMatrix(const void* pFrame) const override;
    void SetFrameOverride(const void* pFrame, const D3DXMATRIX* pMatrix) override;
    // Off forgets the overrides: the records they point at go with the body's binding.
    void SetPhysicsDriven(bool bOn) override;
    void SetPoseFrozen(bool bOn) override { m_bPoseFrozen = bOn; }
    IPhysicsRenderUnit* GetRenderUnit() const override { return m_pRenderUnit; }

    // IPhysicsModel: no meshes; the frames by name with their matrices at the placement.
    int GetMeshCount() const override { return 0; }
    IPhysicsRenderMesh* GetMesh(int) const override { return nullptr; }
    const void* FindFrame(const CString& sName, D3DXMATRIX& mCombined) const override;

private:
    int IndexOf(const void* pFrame) const;

    int m_nBodyKind;
    const std::vector<SBodyFrame>& m_aTree;
    std::vector<D3DXMATRIX> m_aAnimated; // per frame, at the placement
    std::map<int, const D3DXMATRIX*> m_overrides; // by frame index
    bool m_bPhysicsDriven = false;
    bool m_bPoseFrozen = false;
    IPhysicsRenderUnit* m_pRenderUnit = nullptr; // not owned
};
