#pragma once
// CHierarchyMeshUpdaterBase: what belongs to one instance of a shared model: its world transform,
// its pose as one transform per body part, one skinning descriptor per mesh with the instance's
// matrix palettes, the ragdoll overrides and the draw settings the master unit copies into the
// meshes. The physics reaches an updater through IPhysicsUpdater: it places a thrown body's
// actors from the frames' transforms, overrides those frames while it drives them, and freezes
// the pose when the body leaves its hands.

#include "engine/models/HierarchyFrame.h"
#include "physics/PhysicsPresentation.h"
#include "platform/d3d9/Math.h"
#include "platform/engine/DeviceRestorable.h"
#include "system/foundation/stream/AArray.h"

#include <map>

class CHierarchyAnimation;
class CMesh;

// The skinning state of one mesh for one instance.
struct SMeshUpdateDesc
{
    D3DXMATRIX m_mTransform;
    // One palette per bone-combination group, as many entries as the group has bones, 16-byte
    // aligned; null for a group without bones.
    D3DXMATRIX** m_ppPalettes = nullptr;
    int m_iGroupCount = 0;
};

// A descriptor for the mesh's groups with identity palettes and an identity transform.
SMeshUpdateDesc* CreateMeshUpdateDesc(const CMesh& mesh);
// Frees the palettes, then the descriptor; null does nothing.
void DeleteMeshUpdateDesc(SMeshUpdateDesc* pDesc);

// The physics interface comes first, so that the physics' link to the updater is its address.
class CHierarchyMeshUpdaterBase : public IPhysicsUpdater, public CDeviceRestorable
{
public:
    // Body parts 0 to 67; part 67 ("Unknown") and 68 ("Last") name no bone and are never written.
    static constexpr int BODY_PART_SLOTS = BODYPART_LAST;

    CHierarchyMeshUpdaterBase();
    CHierarchyMeshUpdaterBase(const CHierarchyMeshUpdaterBase&) = delete;
    CHierarchyMeshUpdaterBase& operator=(const CHierarchyMeshUpdaterBase&) = delete;
    // Frees every descriptor the updater holds.
    ~CHierarchyMeshUpdaterBase() override;

    virtual bool Animate(const D3DXMATRIX* pWorld, CHierarchyAnimation* pAnimation) = 0;
    virtual void ApplyToMeshes() = 0;
    virtual void BindAnimation(CHierarchyAnimation* pAnimation) = 0;
    virtual void RebuildDescriptors() = 0;
    virtual void AddMeshDescriptor(CMesh* pMesh) = 0;
    virtual void ComputeBonePalettes() = 0;

    int GetLOD() const { return m_iLOD; }
    void SetLOD(int i) { m_iLOD = i; }
    int GetMaterialIndex() const { return m_iMaterial; }
    void SetMaterialIndex(int i) { m_iMaterial = i; }
    float GetFade() const { return m_fFade; }
    void SetFade(float f) { m_fFade = f; }
    float GetShaderValue() const { return m_fShaderValue; }
    void SetShaderValue(float f) { m_fShaderValue = f; }
    bool GetStencilMark() const { return m_bStencilMark; }
    void SetStencilMark(bool b) { m_bStencilMark = b; }
    bool GetKeepDetail() const { return m_bKeepDetail; }
    void SetKeepDetail(bool b) { m_bKeepDetail = b; }
    float* GetColor() { return m_vColor; }
    const float* GetColor() const { return m_vColor; }
    void SetColor(const float* pColor);
    int* GetEquipmentChoice() const { return m_piEquipmentChoice; }
    void SetEquipmentChoice(int* piChoice) { m_piEquipmentChoice = piChoice; }
    // Values below 0 or above 1 are ignored.
    float GetTransition() const { return m_fTransition; }
    void SetTransition(float f);
    float GetOpacity() const { return m_fOpacity; }
    void SetOpacity(float f);
    CHierarchyAnimation* GetAnimation() const { return m_pAnimation; }

    const D3DXMATRIX& GetFrameMatrix(EBodyPart ePart) const;
    const D3DXMATRIX& GetWorldMatrix() const { return m_mWorld; }
    int GetDescCount() const { return m_aDescs.GetCount(); }
    SMeshUpdateDesc* GetDesc(int i) const { return m_aDescs.GetAtOrNull(i); }

    // Stores or replaces the override of one frame index; a null matrix or a negative index is
    // ignored. The matrix is borrowed: the physics keeps it current.
    void SetOverrideMatrix(int iFrame, const D3DXMATRIX* pMatrix);
    int GetOverrideCount() const { return static_cast<int>(m_mapOverride.size()); }
    bool IsRagdoll() const { return m_bRagdoll; }
    bool IsFrozen() const { return m_bFrozen; }
    void SetOwner(IPhysicsRenderUnit* pOwner) { m_pOwner = pOwner; }

    // IPhysicsUpdater. Switching the ragdoll off forgets the overrides: the matrices they point
    // at go with the physics' binding of the body.
    using IPhysicsUpdater::GetFrameMatrix;
    using IPhysicsUpdater::SetOverrideMatrix;
    void SetRagdoll(bool bOn) override;
    void SetFrozen(bool bOn) override { m_bFrozen = bOn; }
    IPhysicsRenderUnit* GetOwner() const override { return m_pOwner; }

protected:
    // The override of a frame index while the ragdoll is on; none otherwise.
    const D3DXMATRIX* FindOverride(int iFrame) const;
    void WriteBodyPart(EBodyPart ePart, const D3DXMATRIX& m);
    void FreeDescriptors();

    bool m_bStencilMark = true;
    bool m_bKeepDetail = false;
    int m_iLOD = 0;
    int m_iMaterial = 0;
    float m_fFade = 1.0f;
    float m_fShaderValue = 0.0f;
    float m_fTransition = 1.0f;
    float m_fOpacity = 1.0f;
    CHierarchyAnimation* m_pAnimation = nullptr;
    int* m_piEquipmentChoice = nullptr; // borrowed
    float m_vColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    D3DXMATRIX m_amBodyPart[BODY_PART_SLOTS];
    D3DXMATRIX m_mWorld;
    AArray<SMeshUpdateDesc*> m_aDescs;
    std::map<int, const D3DXMATRIX*> m_mapOverride; // borrowed matrices, by frame index
    bool m_bRagdoll = false;
    bool m_bFrozen = false;
    IPhysicsRenderUnit* m_pOwner = nullptr; // not owned
};
