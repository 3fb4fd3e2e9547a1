#pragma once
// CHierarchyMeshUpdater: the plain updater of one instance of a hierarchy mesh. It binds each
// animation to the model's frame indices once, and per frame poses the model's frame tree from
// the bound tracks' current keys (or from the ragdoll's overrides), keeps the body-part
// transforms and computes the instance's skinning palettes; ApplyToMeshes then hands them to
// the shared meshes for drawing. Map objects with animated models use it directly.

#include "engine/models/HierarchyMeshUpdaterBase.h"

#include <map>

class CHierarchyAnimation;
class CHierarchyFrame;
class CHierarchyMesh;

// The tracks of one animation by the model's frame index; null where no track drives a frame.
struct SAnimBinding
{
    CHierarchyFrame** m_ppTracks = nullptr;
    int m_iCount = 0;
};

class CHierarchyMeshUpdater : public CHierarchyMeshUpdaterBase
{
public:
    // A null model gives an updater that refuses to animate.
    explicit CHierarchyMeshUpdater(CHierarchyMesh* pMesh);
    ~CHierarchyMeshUpdater() override;

    bool Animate(const D3DXMATRIX* pWorld, CHierarchyAnimation* pAnimation) override;
    void ApplyToMeshes() override;
    // Binds the animation's tracks to the frame indices, giving indices to frames that a track
    // names and the index list lacks; only with a model.
    void BindAnimation(CHierarchyAnimation* pAnimation) override;
    void RebuildDescriptors() override;
    void AddMeshDescriptor(CMesh* pMesh) override;
    void ComputeBonePalettes() override;

    CHierarchyMesh* GetMesh() const { return m_pMesh; }
    int GetBindingCount() const { return static_cast<int>(m_mapBindings.size()); }
    // None for an animation never bound.
    const SAnimBinding* FindBinding(const CHierarchyAnimation* pAnimation) const;

    // IPhysicsUpdater: the frames are the model's indexed frames; the transform read is the
    // frame's body-part slot where it has one, else its combined transform.
    using CHierarchyMeshUpdaterBase::GetFrameMatrix;
    using CHierarchyMeshUpdaterBase::SetOverrideMatrix;
    const D3DXMATRIX* GetFrameMatrix(const void* pFrame) const override;
    void SetOverrideMatrix(const void* pFrame, const D3DXMATRIX* pMatrix) override;

    // The map objects' casts: the world transform the cast is drawn and queried at, and the
    // animation it shows; the cast's model is posed by Animate only.
    void SetAnimation(CHierarchyAnimation* pAnimation) { m_pAnimation = pAnimation; }
    void UpdateFrames(const D3DXMATRIX& mWorld, CHierarchyAnimation* pAnimation);
    // The matrix mesh nMesh of a cast is placed with: the cast's world transform.
    const D3DXMATRIX& GetFrameMatrix(int nMesh) const;
    // The cast's animation time at its last update.
    unsigned int GetFrameTime() const { return m_nFrameTime; }

protected:
    // Frees every binding's track array.
    void FreeBindings();
    void AnimateSubtree(CHierarchyFrame* pFrame, const D3DXMATRIX& mParent, const SAnimBinding* pBinding);
    // The palettes of the descriptors from the meshes' bones and their frames' current transforms.
    void ComputePalettesOf(const CHierarchyMesh& model);
    // The descriptors into the meshes, each palette entry times the world transform when one
    // is given.
    void ApplyDescriptors(const D3DXMATRIX* pWorld);
    // An indexed frame of the model by its pointer; -1 when it is not one.
    int FrameIndexOf(const void* pFrame) const;

    CHierarchyMesh* m_pMesh; // borrowed
    // Looked up only: its order by address is never walked into a result.
    std::map<CHierarchyAnimation*, SAnimBinding> m_mapBindings;
    unsigned int m_nFrameTime = 0;
};
