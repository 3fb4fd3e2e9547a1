#pragma once
// CMasterUnitCommonized: the master unit of a soldier type that stands on a shared skeleton. The
// skeleton (frame tree), the animations and the physics description are the skeleton store's;
// the model file brings only the skinned meshes, the bone-linked effects and the equipment. The
// file's meshes are moved onto the store's skeleton and bound to its frames by name, so every
// type of one skeleton shares its animations and their baked poses.

#include "engine/models/HierarchyAnimationHolder.h"
#include "engine/models/MasterUnitBase.h"

#include <array>
#include <vector>

class CMesh;
class CSkeletonStore;

class CMasterUnitCommonized : public CMasterUnitBase
{
public:
    // The store (the man's without one) must outlive the master unit.
    CMasterUnitCommonized(IDirect3DDevice9* pDevice, EGYSEGTIPUS eType, CSkeletonStore* pStore);
    ~CMasterUnitCommonized() override;

    // The names are set even when the file cannot be read: the model exists from construction.
    void Load(const CString& sFolder, const CString& sFile) override;
    void LoadEquipment(EBodyPart ePart, CString sFolder, CString sFile) override;
    using CMasterUnitBase::LoadEquipment;
    void ClearDependencies() override;
    void ReLoadTextures() override;
    void Render() override;
    void RenderDependencies() override;
    CHierarchyMeshUpdater* CreateCompatibleUpdater() override;

    CSkeletonStore* GetSkeletonStore() override { return m_pSkeletonStore; }
    CHierarchyAnimationHolder* GetAnimTable() override { return m_aAnimTable.data(); }
    const CHierarchyAnimationHolder* GetAnimTable() const override { return m_aAnimTable.data(); }
    CHierarchyAnimation* GetAnimByIndex(int i) override { return m_aAnimations[static_cast<size_t>(i)]; }
    const CHierarchyAnimation* GetAnimByIndex(int i) const override { return m_aAnimations[static_cast<size_t>(i)]; }
    int GetAnimCount() const override { return static_cast<int>(m_aAnimations.size()); }

    void Open(const CString& sPath);
    // The meshes taken from the model file, in the file's order.
    const std::vector<CMesh*>& GetOwnMeshes() const { return m_aMeshes; }

private:
    void TakeStoreAnimations();
    void MoveMeshes(CHierarchyMesh& loaded);
    void BindMeshesToSkeleton(const std::vector<CHierarchyFrame*>& aFileFrames);

    std::vector<CMesh*> m_aMeshes;       // owned
    CSkeletonStore* m_pSkeletonStore;    // not owned
    std::vector<CHierarchyAnimation*> m_aAnimations; // the store's
    std::array<CHierarchyAnimationHolder, ANIM_TYPE_COUNT> m_aAnimTable;
};
