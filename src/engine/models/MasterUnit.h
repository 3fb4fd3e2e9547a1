#pragma once
// CMasterUnit: the master unit whose model file carries its own skeleton and animations (the
// siege engines, the models spells show): model, animations, bone-linked effects, physics
// description and equipment all come from one model file. It also imports the editor's
// character project, whose frame trees are the levels of detail of one model.

#include "engine/models/HierarchyAnimationHolder.h"
#include "engine/models/MasterUnitBase.h"

#include <array>
#include <memory>
#include <vector>

class CCryptedFile;
class CSkeletonStore;
class IDirect3DTexture9;

class CMasterUnit : public CMasterUnitBase
{
public:
    // The store is not kept: the model brings its own skeleton.
    CMasterUnit(IDirect3DDevice9* pDevice, EGYSEGTIPUS eType, CSkeletonStore* pStore);
    ~CMasterUnit() override;

    void Load(const CString& sFolder, const CString& sFile) override;
    void LoadEquipment(EBodyPart ePart, CString sFolder, CString sFile) override;
    using CMasterUnitBase::LoadEquipment;
    // Stores the range only: this kind of master unit has no billboard sets.
    void InitializeDependencies(unsigned long nMaterialStart, unsigned long nMaterialCount, EGYSEGTIPUS eType) override;
    void ClearDependencies() override;
    void UpdateDependencies(float fFrameTime) override;
    void ReLoadTextures() override;
    void Render() override;
    // Draws no equipment in the highlight pass.
    void RenderDependencies() override;
    CHierarchyMeshUpdater* CreateCompatibleUpdater() override;
    CHierarchyAnimationHolder* GetAnimTable() override { return m_aAnimTable.data(); }
    const CHierarchyAnimationHolder* GetAnimTable() const override { return m_aAnimTable.data(); }
    CHierarchyAnimation* GetAnimByIndex(int i) override { return m_aAnimations[static_cast<size_t>(i)]; }
    const CHierarchyAnimation* GetAnimByIndex(int i) const override { return m_aAnimations[static_cast<size_t>(i)]; }
    int GetAnimCount() const override { return static_cast<int>(m_aAnimations.size()); }

    void Open(const CString& sPath);
    // Reads folder + file as a character project; the names are set whenever the file opens.
    void LoadTLCP(const CString& sFolder, const CString& sFile);
    void OpenTLCP(CCryptedFile* pStream, const CString& sFolder);
    // Stages 1 to n - 1 become further levels of detail of stage 0's meshes, by mesh index,
    // with buffers of their own; the later stages are deleted. Null for no stage.
    static CHierarchyMesh* UniteLODStages(std::vector<CHierarchyMesh*> aStages);

    void SetStatueTex(IDirect3DTexture9* pTexture) { m_pStatueTex = pTexture; }
    IDirect3DTexture9* GetStatueTex() const { return m_pStatueTex; }

private:
    void TakeAnimations(CKMFDataIO& reader);
    // False for a type outside the table (logged); else the holder of the type has it.
    bool AddToTable(CHierarchyAnimation* pAnimation, ANIMTYPE eType);
    bool ReadTLCPAnimations(CCryptedFile& stream, CString& sLine);

    IDirect3DTexture9* m_pStatueTex = nullptr; // not owned
    std::vector<CHierarchyAnimation*> m_aAnimations; // owned; a null entry when the file had none
    std::array<CHierarchyAnimationHolder, ANIM_TYPE_COUNT> m_aAnimTable;
    // Animations of a character project that only their holder lists; owned.
    std::vector<std::unique_ptr<CHierarchyAnimation>> m_aUnlisted;
};
