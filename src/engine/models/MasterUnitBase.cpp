/*
 * Keeps what the soldiers of one unit type share and owns the billboard sets, linked effects and
 * equipment pieces until the destructor deletes them. The loading steps fill these members from a
 * model and its reader, and the material variant count they produce must exist before updaters can
 * be queued. After that, updaters enter a batch keyed by level of detail and variant, while
 * billboard instances go to the sets and are also recorded until ClearDependencies. Physics
 * descriptions are read from versioned files, and a table shared by the whole process holds one
 * master unit per body kind, filled on first request.
 */
#include "engine/models/MasterUnitBase.h"

#include "engine/effects/EffectBase.h"
#include "engine/effects/EffectInstanceHierarchyMesh.h"
#include "engine/effects/EffectManager.h"
#include "engine/models/HierarchyMesh.h"
#include "engine/models/HierarchyMeshUpdaterBase.h"
#include "engine/models/HierarchyMeshUpdater.h"
#include "engine/models/HierarchyMeshUpdaterBody.h"
#include "engine/models/KMFDataIO.h"
#include "engine/models/MasterUnitBillboard.h"
#include "engine/models/MasterUnitEquipment.h"
#include "engine/scene/MaterialArray.h"
#include "physics/PhysicsObjectBase.h"
#include "platform/mfc/FileException.h"
#include "system/foundation/Logger.h"
#include "system/foundation/files/CryptedFile.h"
#include "system/foundation/time/RandomGenerator.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace
{
// The flag tells "not read yet" from "read and failed", since the pointer is null in both cases. A
// missing body file is therefore opened and logged once, not at every request.
struct SBodyMasterUnit
{
    std::unique_ptr<CMasterUnitBase> pMaster;
    bool bTried = false;
};
std::array<SBodyMasterUnit, CHierarchyMeshUpdaterBody::BODY_KINDS> gBodyMasterUnits;

bool IsLinkIndex(int i, int nCount)
{
    return i >= 0 && i < nCount;
}
} // namespace

CString CMasterUnitBase::m_sRelativeEquipmentPath;

bool SEffectLinkedToUnitInfo::operator==(const SEffectLinkedToUnitInfo& other) const
{
    // The bytewise comparison is stricter than comparing floats: offsets that differ only in 0.0
    // against -0.0 count as different links.
    return m_pEffect == other.m_pEffect && m_eBone == other.m_eBone &&
           std::memcmp(&m_mOffset, &other.m_mOffset, sizeof(D3DXMATRIX)) == 0;
}

// One empty list per part exists from the start, so code that has checked the part number can
// index without growing the outer vector.
CMasterUnitBase::CMasterUnitBase() : m_aEquipment(EQUIPMENT_PARTS) {}

CMasterUnitBase::CMasterUnitBase(IDirect3DDevice9* pDevice, EGYSEGTIPUS eType)
    : m_eEgysegTipus(eType), m_pDevice(pDevice), m_aEquipment(EQUIPMENT_PARTS)
{
}

CMasterUnitBase::~CMasterUnitBase()
{
    for (CMasterUnitBillboard* pSet : m_aBillboards)
        delete pSet;
    // The manager lists the linked effects without owning them: each leaves the list first.
    for (SEffectLinkedToUnitInfo& link : m_aLinkedEffects)
    {
        if (gpEffectManager)
            gpEffectManager->RemoveEffect(link.m_pEffect);
        delete link.m_pEffect;
    }
    DeleteEquipment();
}

// Empties the inner lists but keeps the outer vector at its full size, so part numbers remain
// valid indices afterwards.
void CMasterUnitBase::DeleteEquipment()
{
    for (std::vector<CMasterUnitEquipment*>& aPieces : m_aEquipment)
    {
        for (CMasterUnitEquipment* pPiece : aPieces)
            delete pPiece;
        aPieces.clear();
    }
}

// ---- Dependencies ----

void CMasterUnitBase::InitializeDependencies(unsigned long nMaterialStart, unsigned long nMaterialCount, EGYSEGTIPUS eType)
{
    // The range is stored before the early returns, so it reflects the latest call even when no
    // new set is made.
    m_dwMaterialStart = nMaterialStart;
    m_dwMaterialCount = nMaterialCount;
    // One set that covers the range is enough; asking again for a covered range must not add a
    // second set, because AddBillboard hands each instance to every set.
    for (const CMasterUnitBillboard* pSet : m_aBillboards)
        if (pSet->Covers(nMaterialStart, nMaterialCount))
            return;
    auto pSet = std::make_unique<CMasterUnitBillboard>(this, nMaterialStart, nMaterialCount, eType);
    // A set that cannot prepare itself is destroyed here by its unique_ptr, and the billboard flag
    // keeps its former value.
    if (!pSet->Prepare())
        return;
    m_aBillboards.push_back(pSet.release());
    m_bHasBillboard = true;
}

void CMasterUnitBase::ClearDependencies()
{
    // Only the instances go; the sets stay, ready for further AddBillboard calls.
    for (CMasterUnitBillboard* pSet : m_aBillboards)
        pSet->ClearInstances();
    m_aBillboardCalls.clear();
}

void CMasterUnitBase::UpdateDependencies(float)
{
    for (CMasterUnitBillboard* pSet : m_aBillboards)
        pSet->MarkUsed();
}

void CMasterUnitBase::RenderDependencies()
{
    for (CMasterUnitBillboard* pSet : m_aBillboards)
        pSet->Draw();
}

void CMasterUnitBase::Load(const CString&, const CString&) {}

void CMasterUnitBase::LoadEquipment(EBodyPart, CString, CString) {}

// ---- Equipment ----

int CMasterUnitBase::GetEquipmentCount(EBodyPart ePart) const
{
    // A part outside the table counts as empty, which lets GetRandomEquipment answer -1 without a
    // range check of its own.
    if (ePart < 0 || ePart >= EQUIPMENT_PARTS)
        return 0;
    return static_cast<int>(m_aEquipment[static_cast<size_t>(ePart)].size());
}

int CMasterUnitBase::GetRandomEquipment(EBodyPart ePart)
{
    const int nCount = GetEquipmentCount(ePart);
    // Returns before the generator is touched, so a part without pieces uses up no random number.
    // With three pieces the draw gives 0, 1 or 2.
    if (nCount == 0)
        return -1;
    return CRandomGenerator::GetInstance().RandInt(RANDOM_VISUALS, nCount, __FILE__, __LINE__);
}

CMasterUnitEquipment* CMasterUnitBase::GetExactEquipment(EBodyPart ePart, int nIndex)
{
    if (nIndex < 0 || ePart < 0 || ePart >= BODYPART_UNKNOWN || nIndex >= GetEquipmentCount(ePart))
        return nullptr;
    return m_aEquipment[static_cast<size_t>(ePart)][static_cast<size_t>(nIndex)];
}

void CMasterUnitBase::LoadEquipment(EBodyPart ePart, EMasterUnitEquipmentType eType)
{
    if (!m_pMesh)
        return;
    CString sFolder;
    CString sFile;
    CMasterUnitEquipment::GetBuiltInEquipmentPath(eType, sFolder, sFile);
    // Goes to the virtual overload, so a derived class decides how the piece is made; the base
    // version ignores it.
    LoadEquipment(ePart, sFolder, sFile);
}

// Pieces without a mesh and a null model are left out, so CountMaterialVariants can dereference
// each entry unchecked.
std::vector<const CHierarchyMesh*> CMasterUnitBase::ModelsWithEquipment(const CHierarchyMesh* pModel) const
{
    std::vector<const CHierarchyMesh*> aModels;
    if (pModel)
        aModels.push_back(pModel);
    for (const std::vector<CMasterUnitEquipment*>& aPieces : m_aEquipment)
        for (const CMasterUnitEquipment* pPiece : aPieces)
            if (pPiece->GetMesh())
                aModels.push_back(pPiece->GetMesh());
    return aModels;
}

// ---- Links ----

CEffectBase* CMasterUnitBase::GetLinkedEffect(int i) const
{
    return IsLinkIndex(i, GetEffectAndBoneCount()) ? m_aLinkedEffects[static_cast<size_t>(i)].m_pEffect : nullptr;
}

EBodyPart CMasterUnitBase::GetBoneLinkedTo(int i) const
{
    return IsLinkIndex(i, GetEffectAndBoneCount()) ? m_aLinkedEffects[static_cast<size_t>(i)].m_eBone : BODYPART_LAST;
}

D3DXMATRIX CMasterUnitBase::GetOffsetOfEffect(int i) const
{
    if (IsLinkIndex(i, GetEffectAndBoneCount()))
        return m_aLinkedEffects[static_cast<size_t>(i)].m_mOffset;
    D3DXMATRIX mIdentity;
    D3DXMatrixIdentity(&mIdentity);
    return mIdentity;
}

// ---- Billboards ----

void CMasterUnitBase::AddBillboard(EMasterUnitBillboardType eKind, D3DXMATRIX* pWorld, unsigned long nMaterial,
                                   float fBlend, unsigned long nTime, unsigned long nLength, bool bStencilMark)
{
    // Each set gets the instance whether or not it fits, as the range test is left to the set. The
    // record below is made even when there is no set at all.
    for (CMasterUnitBillboard* pSet : m_aBillboards)
        pSet->AddInstance(eKind, pWorld, nMaterial, fBlend, nTime, nLength, bStencilMark);
    SMasterUnitBillboardCall call;
    call.eKind = eKind;
    if (pWorld)
        call.mWorld = *pWorld;
    call.nMaterial = nMaterial;
    call.fBlend = fBlend;
    call.nTime = nTime;
    call.nLength = nLength;
    call.bStencilMark = bStencilMark;
    m_aBillboardCalls.push_back(call);
}

// ---- The render batch ----

void CMasterUnitBase::Add(CHierarchyMeshUpdater* pUpdater, int nLOD, unsigned long nMaterialIndex)
{
    // The count is 0 until CountMaterialVariants has run, and the modulo below would then divide
    // by zero.
    if (m_iMaterialVariants <= 0)
        return;
    // Material indices beyond the count wrap around: with 3 variants, index 7 lands in variant 1.
    const int nVariant = static_cast<int>(nMaterialIndex % static_cast<unsigned long>(m_iMaterialVariants));
    m_mapBatch[nLOD][nVariant].push_back(pUpdater);
}

void CMasterUnitBase::Add(CHierarchyMeshUpdater* pUpdater)
{
    if (pUpdater)
        Add(pUpdater, pUpdater->GetLOD(), static_cast<unsigned long>(pUpdater->GetMaterialIndex()));
}

// Searches all groups by pointer instead of asking the updater for its level, so an updater whose
// level or material changed after it was queued is still found.
void CMasterUnitBase::Remove(CHierarchyMeshUpdater* pUpdater)
{
    for (auto& [nLOD, variants] : m_mapBatch)
        for (auto& [nVariant, aUpdaters] : variants)
        {
            auto it = std::find(aUpdaters.begin(), aUpdaters.end(), pUpdater);
            if (it != aUpdaters.end())
            {
                aUpdaters.erase(it);
                // Leaving at once keeps any second copy queued and avoids walking on with
                // iterators the erase has invalidated.
                return;
            }
        }
}

void CMasterUnitBase::Clear()
{
    // Unlike Remove, this drops the groups as well. The updaters themselves are not deleted, as
    // the batch only borrows them.
    m_mapBatch.clear();
}

// ---- The shared loading steps ----

void CMasterUnitBase::FindSceneTexture(const CHierarchyMesh& mesh)
{
    // Looks only at the first material array of each mesh, and one late-rendered material settles
    // the answer. The flag is only ever raised here, so a second call cannot clear it.
    for (const CMesh* pMesh : mesh.GetMeshes())
    {
        if (pMesh->m_aMaterials.GetCount() == 0)
            continue;
        const CMaterialArray* pFirst = pMesh->m_aMaterials[0];
        for (int i = 0; pFirst && i < pFirst->m_aMaterials.GetCount(); ++i)
            if (pFirst->m_aMaterials[i] && pFirst->m_aMaterials[i]->IsLateRendered())
            {
                m_bSceneTexture = true;
                return;
            }
    }
}

// Drains the reader: each pass detaches one effect, whose ownership moves here, until the reader
// gives back null.
void CMasterUnitBase::TakeLinkedEffects(CKMFDataIO& reader)
{
    for (;;)
    {
        CEffectBase* pEffect = nullptr;
        reader.DetachEffect(&pEffect);
        if (!pEffect)
            return;
        if (pEffect->GetParticleSystemCount() == 0)
            pEffect->LoadParticleSystems();
        const CEffectInstanceBase* pFirst = pEffect->GetInstance(0);
        // Only an instance of the hierarchy mesh kind carries the body part and offset a link
        // needs. This test also makes the static_cast below valid.
        if (!pFirst || pFirst->GetKind() != CEffectInstanceBase::KIND_HIERARCHY_MESH)
        {
            // Only the manager keeps it; without a manager nothing would.
            if (gpEffectManager)
                gpEffectManager->AddEffect(pEffect, true);
            else
                delete pEffect;
            continue;
        }
        const auto* pPlaced = static_cast<const CEffectInstanceHierarchyMesh*>(pFirst);
        SEffectLinkedToUnitInfo link;
        link.m_pEffect = pEffect;
        // Bone and offset are copied out now because the instance they come from is deleted a few
        // lines further on.
        link.m_eBone = pPlaced->GetBodyPart();
        link.m_mOffset = pPlaced->GetOffset();
        m_aLinkedEffects.push_back(link);
        // The soldiers make their own instances from the link; the placed one is done with.
        delete pEffect->DetachInstance(0);
        pEffect->Deactivate();
        // Passing false leaves ownership with the master unit, whose destructor takes the effect
        // off the manager's list and deletes it.
        if (gpEffectManager)
            gpEffectManager->AddEffect(pEffect, false);
    }
}

void CMasterUnitBase::LoadNamedEquipment(const CKMFDataIO& reader, const CString& sModelPath)
{
    // Paths may mix both separators, so the later one wins: in "Units\Tower/a.kmf" they stand at 5
    // and 11, and the folder becomes "Units\Tower/". ReverseFind gives -1 for a separator that is
    // absent; with neither, the folder is empty.
    const int nSeparator = std::max(sModelPath.ReverseFind('\\'), sModelPath.ReverseFind('/'));
    const CString sFolder = nSeparator >= 0 ? sModelPath.Left(nSeparator + 1) : CString();
    for (int nPart = 0; nPart < EQUIPMENT_PARTS; ++nPart)
    {
        std::vector<CString> aLines;
        // The reader's text list number equals the body part number, and each line of it names one
        // equipment file.
        reader.GetTextList(nPart, aLines);
        for (const CString& sLine : aLines)
            LoadEquipment(static_cast<EBodyPart>(nPart), sFolder + m_sRelativeEquipmentPath, sLine);
    }
}

void CMasterUnitBase::CountMaterialVariants(const std::vector<const CHierarchyMesh*>& aModels)
{
    // Starting at 1 keeps the modulo in Add valid even for models without materials. The largest
    // count wins: meshes with 2 and 3 arrays and a piece with 4 give 4, so a variant number can
    // exceed what a single mesh holds.
    int nVariants = 1;
    for (const CHierarchyMesh* pModel : aModels)
        for (const CMesh* pMesh : pModel->GetMeshes())
            nVariants = std::max(nVariants, pMesh->m_aMaterials.GetCount());
    m_iMaterialVariants = nVariants;
}

void CMasterUnitBase::CopyExtent(const CHierarchyMesh& mesh)
{
    m_vDimensions = mesh.GetBoxSize();
    m_fRadius = mesh.GetRadius();
    m_vCenter = mesh.GetBoxCentre();
}

void CMasterUnitBase::TakeNames(const CString& sFolder, const CString& sFile)
{
    m_sFileName = sFile;
    m_sFilePath = sFolder;
    // Cuts at the first dot, not the last: "cart.v2.kmf" gives "cart". A file name without a dot
    // leaves the name empty.
    const int nDot = sFile.Find('.');
    m_sName = nDot >= 0 ? sFile.Left(nDot) : CString();
}

// ---- Physics ----

void CMasterUnitBase::OwnPhysicsDescription(CPhysicsObjectBase* pDescription)
{
    // Deletes the description owned so far, so the argument must not be that same object. Both
    // pointers are set together, and null clears both.
    m_pOwnedPhysics.reset(pDescription);
    m_pPhysicsDesc = pDescription;
}

void CMasterUnitBase::SetPhysicsDescription(std::unique_ptr<CPhysicsObjectBase> pDescription)
{
    OwnPhysicsDescription(pDescription.release());
}

bool CMasterUnitBase::LoadPhysicsDescription(const CString& sPath, CPhysicsHandler* pHandler, const IPhysicsModel& model)
{
    // The old description goes first, so every failure below leaves the master unit with none
    // instead of a stale one.
    OwnPhysicsDescription(nullptr);
    CCryptedFile file;
    if (!file.Open(sPath, 1))
    {
        CoreLog(LOG_KERNEL, 1, "CMasterUnitBase::LoadPhysicsDescription: cannot open %s", static_cast<const char*>(sPath));
        return false;
    }
    auto pDescription = std::make_unique<CPhysicsObjectBase>(pHandler);
    bool bRead = false;
    try
    {
        BYTE nVersion = 0;
        file.Read(&nVersion, 1);
        // The end-of-file test rejects files with bytes left over after the description, as well
        // as those Load refuses.
        bRead = pDescription->Load(&file, sPath, nVersion, &model) && file.IsEOF();
    }
    catch (const CFileException&)
    {
        // A read that throws a file exception, such as on a truncated file, is treated like any
        // other unreadable description.
        bRead = false;
    }
    if (!bRead)
    {
        CoreLog(LOG_KERNEL, 1, "CMasterUnitBase::LoadPhysicsDescription: %s holds no whole description",
                static_cast<const char*>(sPath));
        return false;
    }
    OwnPhysicsDescription(pDescription.release());
    return true;
}

bool CMasterUnitBase::SavePhysicsDescription(const CString& sPath, const CPhysicsObjectBase& description)
{
    CCryptedFile file;
    if (!file.Open(sPath, 0))
        return false;
    const BYTE nVersion = BODY_FILE_VERSION;
    file.Write(&nVersion, 1);
    description.Save(&file, sPath, nVersion);
    // The result of closing is the result of the save, so a failed close is reported to the
    // caller.
    return file.Close();
}

CPhysicsObjectBase* CMasterUnitBase::CreatePhysicsInstance(IPhysicsUpdater* pUpdater) const
{
    if (!m_pPhysicsDesc || !pUpdater)
        return nullptr;
    return CreatePhysicsObject(*m_pPhysicsDesc, CPhysicsObjectBase::KIND_UNIT, 1, pUpdater);
}

CString CMasterUnitBase::GetBodyFileName(int nBodyKind)
{
    CString sName;
    sName.Format(".\\Bodies\\Body%d.phx", nBodyKind);
    return sName;
}

const CMasterUnitBase* CMasterUnitBase::GetBodyMasterUnit(int nBodyKind)
{
    if (nBodyKind < 0 || nBodyKind >= CHierarchyMeshUpdaterBody::BODY_KINDS)
        return nullptr;
    SBodyMasterUnit& entry = gBodyMasterUnits[static_cast<std::size_t>(nBodyKind)];
    if (!entry.bTried)
    {
        // Set before the attempt, so a failure is remembered too and later calls return null
        // without opening the file.
        entry.bTried = true;
        auto pMaster = std::make_unique<CMasterUnitBase>();
        const CHierarchyMeshUpdaterBody model(nBodyKind);
        // Bodies are spheres and capsules: nothing to cook, so no handler is needed, and the
        // description outlives every handler whose objects copy it.
        if (pMaster->LoadPhysicsDescription(GetBodyFileName(nBodyKind), nullptr, model))
            entry.pMaster = std::move(pMaster);
    }
    return entry.pMaster.get();
}

void CMasterUnitBase::ReleaseBodyMasterUnits()
{
    for (SBodyMasterUnit& entry : gBodyMasterUnits)
    {
        // Pointers handed out by GetBodyMasterUnit dangle from here on. Resetting the flag as well
        // lets the next request read the file again.
        entry.pMaster.reset();
        entry.bTried = false;
    }
}
