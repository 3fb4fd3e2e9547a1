#pragma once
// CHierarchyMeshUpdaterCommonized: the updater of a soldier whose model stands on a shared
// skeleton. It poses the model from the nearest baked key of the store's animation instead of
// the tracks; with full memory acceleration it computes no palettes at all and points its
// descriptors at the palettes baked for that key. A ragdoll, or an update without animation,
// takes the plain path, which binds the deferred animations the first time and writes only
// descriptors of the updater's own: the shared baked ones are never written.

#include "engine/models/HierarchyMeshUpdater.h"
#include "system/foundation/stream/AArray.h"

class CPreComputedAnimation;
class CPreComputedFrame;
class CSkeletonStore;

class CHierarchyMeshUpdaterCommonized : public CHierarchyMeshUpdater
{
public:
    // The master unit's model and skeleton store, both borrowed; either may be null. The
    // process-wide full-memory option is read here and holds for the updater's life.
    CHierarchyMeshUpdaterCommonized(CHierarchyMesh* pMesh, CSkeletonStore* pStore);
    ~CHierarchyMeshUpdaterCommonized() override;

    // Full memory acceleration, off at start.
    static void SetPrecomputedFrames(bool bOn);
    static bool GetPrecomputedFrames();

    bool Animate(const D3DXMATRIX* pWorld, CHierarchyAnimation* pAnimation) override;
    // Palettes are in model space on the baked path: each entry goes out times the world.
    void ApplyToMeshes() override;
    // Switches the animation's track positioning off and defers its binding to the plain path.
    void BindAnimation(CHierarchyAnimation* pAnimation) override;
    void AddMeshDescriptor(CMesh* pMesh) override;
    void ComputeBonePalettes() override;
    // The descriptors become the baked ones of key k, one per mesh of the model.
    virtual void UsePrecomputedFrame(CPreComputedAnimation* pBaked, int k);

    CSkeletonStore* GetSkeletonStore() const { return m_pStore; }
    int GetDeferredCount() const { return m_aDeferred.GetCount(); }
    bool IsFullMemory() const { return m_bFullMemory; }
    // The descriptors in use are the shared baked ones.
    bool UsesBakedDescriptors() const { return m_bBakedDescs; }

private:
    bool AnimatePlain(const D3DXMATRIX* pWorld, CHierarchyAnimation* pAnimation);
    bool AnimateBaked(const D3DXMATRIX* pWorld, CHierarchyAnimation* pAnimation);
    void BindDeferred();
    // The model's frames from the pose, the two trees side by side; body parts at the world.
    void PoseFromBaked(CHierarchyFrame* pFrame, const CPreComputedFrame* pNode);
    // Full-memory mode: the plain path's descriptors, made once and kept beside the shared ones.
    void UseOwnDescriptors();
    void AddMeshToBaked(CMesh* pMesh);

    CSkeletonStore* m_pStore;                 // borrowed
    AArray<CHierarchyAnimation*> m_aDeferred; // borrowed
    bool m_bFullMemory;
    bool m_bDeferredBound = false;
    bool m_bBakedDescs = false;
    // Full-memory mode only: the descriptors the updater owns.
    AArray<SMeshUpdateDesc*> m_aOwnDescs;
};
