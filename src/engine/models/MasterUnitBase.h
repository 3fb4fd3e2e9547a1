#pragma once
// CMasterUnitBase: the one loaded model of a unit type that every soldier of the type shares:
// the hierarchy mesh with its levels of detail and material variants, the effects that follow
// a bone of each soldier, the equipment the soldiers may carry, the physics description of a
// soldier's body, and the render batch in which the soldiers queue their updaters each frame,
// grouped by level of detail and then by material variant (both in ascending order).
//
// The body descriptions of the physics' headless soldiers come through the same class: one file
// per body kind, "Bodies\Body<kind>.phx", a version byte followed by the description as its
// writer stores it.

#include "engine/models/HierarchyFrame.h"
#include "engine/scene/CommonObjStoreItem.h"
#include "platform/d3d9/Math.h"
#include "platform/engine/DeviceRestorable.h"
#include "platform/mfc/String.h"
#include "platform/win32/Types.h"
#include "system/forces/units/RenderUnit.h"
#include "system/gamedata/UnitTypes.h"

#include <map>
#include <memory>
#include <vector>

class CEffectBase;
class CHierarchyAnimation;
class CHierarchyAnimationHolder;
class CHierarchyMesh;
class CHierarchyMeshUpdater;
class CKMFDataIO;
class CMasterUnitBillboard;
class CMasterUnitEquipment;
class CMesh;
struct SMeshLODInfo;
struct SMeshSubsetInfo;
class CPhysicsObjectBase;
class CPhysicsHandler;
class CSkeletonStore;
class IDirect3DDevice9;
class IPhysicsModel;
class IPhysicsUpdater;

// The built-in equipment models, numbered 0 to 158.
using EMasterUnitEquipmentType = int;
using EMasterUnitBillboardType = int;

struct SEffectLinkedToUnitInfo
{
    SEffectLinkedToUnitInfo() { D3DXMatrixIdentity(&m_mOffset); }
    // The effect, the bone and all sixteen floats of the offset, byte for byte.
    bool operator==(const SEffectLinkedToUnitInfo& other) const;

    CEffectBase* m_pEffect = nullptr; // owned by the master unit
    EBodyPart m_eBone = BODYPART_LAST;
    D3DXMATRIX m_mOffset;
};

// One instance handed to AddBillboard, as it was handed.
struct SMasterUnitBillboardCall
{
    EMasterUnitBillboardType eKind = 0;
    D3DXMATRIX mWorld;
    unsigned long nMaterial = 0;
    float fBlend = 0.0f;
    unsigned long nTime = 0;
    unsigned long nLength = 0;
    bool bStencilMark = false;
};

class CMasterUnitBase : public CCommonObjStoreItem, public CDeviceRestorable
{
public:
    static constexpr BYTE BODY_FILE_VERSION = 125;
    static constexpr int EQUIPMENT_PARTS = BODYPART_LAST;
    using UpdaterArray = std::vector<CHierarchyMeshUpdater*>;
    using VariantMap = std::map<int, UpdaterArray>;
    using Batch = std::map<int, VariantMap>;

    CMasterUnitBase();
    CMasterUnitBase(IDirect3DDevice9* pDevice, EGYSEGTIPUS eType);
    ~CMasterUnitBase() override;
    CMasterUnitBase(const CMasterUnitBase&) = delete;
    CMasterUnitBase& operator=(const CMasterUnitBase&) = delete;

    // ---- The operations the two kinds of master unit fill in; the base's are neutral ----
    virtual void ReLoadTextures() {}
    virtual void InitializeDependencies(unsigned long nMaterialStart, unsigned long nMaterialCount, EGYSEGTIPUS eType);
    virtual void ClearDependencies();
    virtual void UpdateDependencies(float fFrameTime);
    virtual void Load(const CString& sFolder, const CString& sFile);
    virtual void LoadEquipment(EBodyPart ePart, CString sFolder, CString sFile);
    // -1 without a piece, else a draw below the piece count on the visual channel.
    virtual int GetRandomEquipment(EBodyPart ePart);
    // Null for a negative index, the parts 67 and 68, or an index not below the piece count.
    virtual CMasterUnitEquipment* GetExactEquipment(EBodyPart ePart, int nIndex);
    virtual CHierarchyAnimationHolder* GetAnimTable() { return nullptr; }
    virtual const CHierarchyAnimationHolder* GetAnimTable() const { return nullptr; }
    virtual CHierarchyAnimation* GetAnimByIndex(int) { return nullptr; }
    virtual const CHierarchyAnimation* GetAnimByIndex(int) const { return nullptr; }
    virtual int GetAnimCount() const { return 0; }
    virtual CSkeletonStore* GetSkeletonStore() { return nullptr; }
    // Draws the render batch; an inert master unit draws nothing.
    virtual void Render() {}
    // Draws the billboard sets; the kinds with a model then draw the soldiers' equipment.
    virtual void RenderDependencies();
    // A new updater of the class that fits the master unit, owned by the caller; an inert master
    // unit makes none.
    virtual CHierarchyMeshUpdater* CreateCompatibleUpdater() { return nullptr; }
    CHierarchyMesh* GetMesh() { return m_pMesh; }
    const CHierarchyMesh* GetMesh() const { return m_pMesh; }
    // A soldier's body of kind 1 and role 1 bound to the updater; none without a description or
    // an updater.
    CPhysicsObjectBase* CreatePhysicsInstance(IPhysicsUpdater* pUpdater) const;

    // ---- Names and extent ----
    const CString& GetName() const { return m_sName; }
    void SetName(const CString& sName) { m_sName = sName; }
    const CString& GetFileName() const { return m_sFileName; }
    const CString& GetFilePath() const { return m_sFilePath; }
    EGYSEGTIPUS GetEgysegTipus() const { return m_eEgysegTipus; }
    const D3DXVECTOR3& GetDimensions() const { return m_vDimensions; }
    const D3DXVECTOR3& GetCenter() const { return m_vCenter; }
    float GetRadius() const { return m_fRadius; }
    float GetBottom() const { return m_vCenter.z - m_vDimensions.z * 0.5f; }
    unsigned long GetMaterialStart() const { return m_dwMaterialStart; }
    unsigned long GetMaterialCount() const { return m_dwMaterialCount; }
    int GetMaterialVariants() const { return m_iMaterialVariants; }
    bool HasBillboard() const { return m_bHasBillboard; }
    bool IsFlipped() const { return m_bFlipped; }
    bool WillUseSceneTexture() const { return m_bSceneTexture; }
    void EnableStaticMeshes(bool bEnable) { m_bStaticMeshes = bEnable; }
    bool AreStaticMeshesEnabled() const { return m_bStaticMeshes; }

    // ---- Bone-linked effects; out of range: null, bone 68, identity ----
    int GetEffectAndBoneCount() const { return static_cast<int>(m_aLinkedEffects.size()); }
    CEffectBase* GetLinkedEffect(int i) const;
    EBodyPart GetBoneLinkedTo(int i) const;
    D3DXMATRIX GetOffsetOfEffect(int i) const;

    // Nothing without a model; else the built-in piece's folder and file.
    void LoadEquipment(EBodyPart ePart, EMasterUnitEquipmentType eType);
    int GetEquipmentCount(EBodyPart ePart) const;

    // Handed to every billboard set, which takes what lies in its material range; kept as well.
    void AddBillboard(EMasterUnitBillboardType eKind, D3DXMATRIX* pWorld, unsigned long nMaterial, float fBlend,
                      unsigned long nTime, unsigned long nLength, bool bStencilMark);
    const std::vector<SMasterUnitBillboardCall>& GetBillboardCalls() const { return m_aBillboardCalls; }
    int GetBillboardSetCount() const { return static_cast<int>(m_aBillboards.size()); }
    // Null out of range.
    CMasterUnitBillboard* GetBillboardSet(int i) const
    {
        return i >= 0 && i < GetBillboardSetCount() ? m_aBillboards[static_cast<size_t>(i)] : nullptr;
    }

    // ---- The render batch ----
    // The updater's level of detail and material index, which the updater reports; nothing
    // before a model gives the variant count.
    void Add(CHierarchyMeshUpdater* pUpdater, int nLOD, unsigned long nMaterialIndex);
    // The same with the level of detail and the material index the updater holds.
    void Add(CHierarchyMeshUpdater* pUpdater);
    // The first copy, in key order; empty groups stay.
    void Remove(CHierarchyMeshUpdater* pUpdater);
    void Clear();
    const Batch& GetBatch() const { return m_mapBatch; }

    // ---- The physics' body descriptions ----
    // False, logged, for a file that is missing or does not hold a whole description; the
    // master unit then has none.
    bool LoadPhysicsDescription(const CString& sPath, CPhysicsHandler* pHandler, const IPhysicsModel& model);
    // Writes the description in the layout LoadPhysicsDescription reads.
    static bool SavePhysicsDescription(const CString& sPath, const CPhysicsObjectBase& description);
    const CPhysicsObjectBase* GetPhysicsDescription() const { return m_pPhysicsDesc; }
    // The master unit keeps and deletes this one.
    void SetPhysicsDescription(std::unique_ptr<CPhysicsObjectBase> pDescription);
    static CString GetBodyFileName(int nBodyKind);
    // The master unit of a body kind, its description read at the first call (relative to the
    // data root); none for an unknown kind or a file that cannot be read. Lives until
    // ReleaseBodyMasterUnits forgets it, which the game's tear-down does once no object made
    // from it (they point at it) is left.
    static const CMasterUnitBase* GetBodyMasterUnit(int nBodyKind);
    static void ReleaseBodyMasterUnits();

    // The shared loading steps, in the order the kinds of master unit call them.
    void FindSceneTexture(const CHierarchyMesh& mesh);
    void TakeLinkedEffects(CKMFDataIO& reader);
    void LoadNamedEquipment(const CKMFDataIO& reader, const CString& sModelPath);
    void CountMaterialVariants(const std::vector<const CHierarchyMesh*>& aModels);
    void CopyExtent(const CHierarchyMesh& mesh);

protected:
    // What one Render call carries from mesh to soldier.
    struct SBatchDraw
    {
        IDirect3DDevice9* pDevice = nullptr;
        bool bCommonized = false;
        bool bHighlight = false;
        bool bStencil = false;
        bool bFirstSoldier = true;
        int nMesh = 0;
        SMeshSubsetInfo* pGroup = nullptr;
    };
    // The batch drawn as either kind draws it: the commonized kind turns texture transforms off,
    // sets the root transform per mesh and each soldier's world, reads the stencil state per
    // level and blends every opacity other than 1; the other sets both transforms once per call.
    void DrawBatch(bool bCommonized);
    // The queued soldiers' equipment in two passes, stencil-marked soldiers first.
    void DrawEquipment(bool bCommonized);
    IDirect3DDevice9* DrawingDevice() const;

    void OnLostDevice() override {}
    void OnRestoreDevice() override {}
    // The names after a Load that left a model.
    void TakeNames(const CString& sFolder, const CString& sFile);
    // The pieces of every part; the derived classes fill them.
    std::vector<CMasterUnitEquipment*>& Equipment(EBodyPart ePart) { return m_aEquipment[static_cast<size_t>(ePart)]; }
    void DeleteEquipment();
    // The model and the pieces' models, for the variant count.
    std::vector<const CHierarchyMesh*> ModelsWithEquipment(const CHierarchyMesh* pModel) const;
    // Where the master unit keeps the description it deletes itself.
    void OwnPhysicsDescription(CPhysicsObjectBase* pDescription);

    CString m_sName;
    CString m_sFilePath;
    CString m_sFileName;
    EGYSEGTIPUS m_eEgysegTipus = 0;
    IDirect3DDevice9* m_pDevice = nullptr;
    CHierarchyMesh* m_pMesh = nullptr;
    bool m_bStaticMeshes = true;
    bool m_bHasBillboard = false;
    bool m_bFlipped = false;
    std::vector<CMasterUnitBillboard*> m_aBillboards; // owned
    unsigned long m_dwMaterialStart = 0;
    unsigned long m_dwMaterialCount = 0;
    int m_iMaterialVariants = 0;
    D3DXVECTOR3 m_vCenter{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 m_vDimensions{0.0f, 0.0f, 0.0f};
    float m_fRadius = 0.0f;
    bool m_bSceneTexture = false;
    std::vector<SEffectLinkedToUnitInfo> m_aLinkedEffects;
    CPhysicsObjectBase* m_pPhysicsDesc = nullptr; // borrowed unless m_pOwnedPhysics holds it
    Batch m_mapBatch;
    std::vector<std::vector<CMasterUnitEquipment*>> m_aEquipment; // 68 parts; pieces owned

    // Appended to a model's folder to find the equipment files it names; nothing sets it.
    static CString m_sRelativeEquipmentPath;

private:
    void DrawLevelGroup(SBatchDraw& draw, CMesh& mesh, int nLOD, const VariantMap& variants);
    void DrawVariantGroup(SBatchDraw& draw, CMesh& mesh, int nSubset, const SMeshLODInfo& lod,
                          const UpdaterArray& aUpdaters);
    void DrawSoldier(SBatchDraw& draw, CMesh& mesh, int nSubset, const CHierarchyMeshUpdater& updater);
    void PlaceEquipment(EBodyPart ePart, const VariantMap& variants, bool bMarkedPass, float& fShaderValue);
    static void DrawPieces(const std::vector<CMasterUnitEquipment*>& aPieces, float fShaderValue, bool bHighlight);
    void EquipmentPassOwn(bool bMarkedPass);
    void EquipmentPassCommonized(bool bMarkedPass, bool bHighlight);
    void ResetAllPieces();

    std::unique_ptr<CPhysicsObjectBase> m_pOwnedPhysics;
    std::vector<SMasterUnitBillboardCall> m_aBillboardCalls;
};
