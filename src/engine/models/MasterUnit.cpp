/*
 * Builds a unit's shared model from a model file or from a character project, and keeps its
 * animations and equipment with it. Open empties a CKMFDataIO reader into the unit, while OpenTLCP
 * parses sections line by line and unites the stages it finds into one mesh with several levels of
 * detail. Each accepted animation is reachable through the table by type, but the table owns
 * nothing: m_aAnimations and m_aUnlisted do. The per-frame methods shown here do nothing while
 * there is no mesh.
 */
#include "engine/models/MasterUnit.h"

#include "engine/models/HierarchyAnimation.h"
#include "engine/models/HierarchyMesh.h"
#include "engine/models/HierarchyMeshUpdater.h"
#include "engine/models/KMFDataIO.h"
#include "engine/models/MasterUnitEquipment.h"
#include "physics/PhysicsObjectBase.h"
#include "platform/engine/D3DWatch.h"
#include "platform/engine/EngineDrawState.h"
#include "system/foundation/Logger.h"
#include "system/foundation/files/CryptedFile.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr int SECTION_LINE_BOUND = 255;
const char* const PROJECT_LINE = "Tolmen Character Project";
const char* const ANIMATION_LINE = "Animation Frame Root";
const char* const ANIMATION_END_LINE = "End Animation Frame Root";

CString ReadSectionLine(CCryptedFile& stream)
{
    // One byte longer than the bound and zeroed, so a line of up to 255 characters stays
    // terminated and a read that stores nothing gives an empty string.
    char szLine[SECTION_LINE_BOUND + 1] = {};
    stream.ReadLine(szLine, SECTION_LINE_BOUND);
    return CString(szLine);
}

// A substring test, so "End Frame Root" and "Animation Frame Root" also hold "Frame Root"; callers
// have to rule those out themselves.
bool Holds(const CString& sLine, const char* pszText)
{
    return sLine.Find(pszText) >= 0;
}

// A copy of the buffer's first nBytes in a new managed buffer of the same kind.
template <typename TBuffer> bool CopyBytes(TBuffer* pSource, TBuffer* pTarget, UINT nBytes)
{
    void* pFrom = nullptr;
    void* pTo = nullptr;
    if (FAILED(pSource->Lock(0, 0, &pFrom, 0)))
        return false;
    if (FAILED(pTarget->Lock(0, 0, &pTo, 0)))
    {
        pSource->Unlock();
        return false;
    }
    // The target must have room for nBytes, but the source may be shorter: with 640 bytes wanted
    // and 512 present, 512 are copied and the rest of the target is not written.
    const UINT nAvailable = static_cast<UINT>(pSource->GetBytes().size());
    std::memcpy(pTo, pFrom, std::min(nBytes, nAvailable));
    pTarget->Unlock();
    pSource->Unlock();
    return true;
}

IDirect3DVertexBuffer9* CopyVertices(IDirect3DDevice9* pDevice, IDirect3DVertexBuffer9* pSource, UINT nBytes, DWORD dwFVF)
{
    IDirect3DVertexBuffer9* pBuffer = nullptr;
    if (!pSource || FAILED(CD3DWatch::SafeCreateVertexBuffer(__FILE__, __LINE__, pDevice, nBytes, 0, dwFVF,
                                                             D3DPOOL_MANAGED, &pBuffer)))
        return nullptr;
    CopyBytes(pSource, pBuffer, nBytes);
    return pBuffer;
}

IDirect3DIndexBuffer9* CopyIndices(IDirect3DDevice9* pDevice, IDirect3DIndexBuffer9* pSource, UINT nCount)
{
    if (!pSource)
        return nullptr;
    D3DINDEXBUFFER_DESC desc{};
    pSource->GetDesc(&desc);
    // The index format sets the size: 300 indices take 1200 bytes at 32 bits and 600 at 16.
    const UINT nBytes = nCount * (desc.Format == D3DFMT_INDEX32 ? 4u : 2u);
    IDirect3DIndexBuffer9* pBuffer = nullptr;
    if (FAILED(CD3DWatch::SafeCreateIndexBuffer(__FILE__, __LINE__, pDevice, nBytes, 0, desc.Format, D3DPOOL_MANAGED,
                                                &pBuffer)))
        return nullptr;
    CopyBytes(pSource, pBuffer, nBytes);
    return pBuffer;
}

// Stage j's first level, with buffers of its own, as a further level of the base mesh.
void AppendLevel(CMesh& base, const CMesh& stage)
{
    // The stage must have at least one level; UniteLODStages checks that before calling.
    const SMeshLODInfo& source = stage.m_aLODs.front();
    SMeshLODInfo level;
    level.m_iVertexCount = source.m_iVertexCount;
    level.m_iIndexCount = source.m_iIndexCount;
    level.m_iFaceCount = source.m_iFaceCount;
    level.m_iRangeCount = source.m_iRangeCount;
    // One range per subset of the base mesh, zeroed first. With four subsets and three source
    // ranges the fourth stays zero, so an index by subset remains within the array.
    level.m_pRanges.assign(base.m_aSubsets.size(), D3DXATTRIBUTERANGE{});
    std::copy_n(source.m_pRanges.begin(), std::min(source.m_pRanges.size(), level.m_pRanges.size()),
                level.m_pRanges.begin());
    IDirect3DDevice9* pDevice = base.m_pDevice ? base.m_pDevice : gpD3DDevice;
    // Negative counts are raised to 0 before the cast, which would turn them into huge sizes. A
    // stride of 32 and 100 vertices give 3200 bytes.
    const UINT nVertexBytes = static_cast<UINT>(std::max(0, stage.m_iStride) * std::max(0, source.m_iVertexCount));
    level.m_pVB = CopyVertices(pDevice, source.m_pVB, nVertexBytes, base.m_dwFVF);
    level.m_pIB = CopyIndices(pDevice, source.m_pIB, static_cast<UINT>(std::max(0, source.m_iIndexCount)));
    // An empty level is added and then filled in place, so each new buffer pointer is handed over
    // by swap and not held by two records. The reference is taken after the push, which may move
    // the array.
    base.m_aLODs.push_back(SMeshLODInfo());
    SMeshLODInfo& target = base.m_aLODs.back();
    std::swap(target.m_pVB, level.m_pVB);
    std::swap(target.m_pIB, level.m_pIB);
    target.m_pRanges = std::move(level.m_pRanges);
    target.m_iVertexCount = level.m_iVertexCount;
    target.m_iIndexCount = level.m_iIndexCount;
    target.m_iFaceCount = level.m_iFaceCount;
    target.m_iRangeCount = level.m_iRangeCount;
}
} // namespace

CMasterUnit::CMasterUnit(IDirect3DDevice9* pDevice, EGYSEGTIPUS eType, CSkeletonStore*)
    : CMasterUnitBase(pDevice, eType)
{
}

CMasterUnit::~CMasterUnit()
{
    // The list may hold the null placeholder, which delete accepts. The table's pointers to the
    // same animations must not be deleted as well.
    for (CHierarchyAnimation* pAnimation : m_aAnimations)
        delete pAnimation;
    delete m_pMesh;
    m_pMesh = nullptr;
}

void CMasterUnit::Load(const CString& sFolder, const CString& sFile)
{
    // Folder and file are joined as they are, so the folder must end in a separator.
    Open(sFolder + sFile);
    if (m_pMesh)
        TakeNames(sFolder, sFile);
}

// On false the animation is in no table and remains the caller's to delete. On true the table
// merely refers to it, so the caller must keep it alive elsewhere. ANIM_TYPE_COUNT itself is
// refused, being one past the last table entry.
bool CMasterUnit::AddToTable(CHierarchyAnimation* pAnimation, ANIMTYPE eType)
{
    if (eType < 0 || eType >= ANIM_TYPE_COUNT)
    {
        CoreLog(LOG_GRAPHENGINE, 0, "CMasterUnit: an animation of type %d is skipped", eType);
        return false;
    }
    pAnimation->SetAnimType(eType);
    m_aAnimTable[static_cast<size_t>(eType)].Add(pAnimation);
    return true;
}

void CMasterUnit::TakeAnimations(CKMFDataIO& reader)
{
    for (;;)
    {
        ANIMTYPE eType = ANIM_TYPE_COUNT;
        CHierarchyAnimation* pAnimation = nullptr;
        reader.DetachAnimation(&eType, &pAnimation);
        if (!pAnimation)
            break;
        if (!AddToTable(pAnimation, eType))
        {
            delete pAnimation;
            continue;
        }
        m_aAnimations.push_back(pAnimation);
    }
    // A unit without animations gets one null entry, so the list is not empty after loading and
    // code that walks it must expect null.
    if (m_aAnimations.empty())
        m_aAnimations.push_back(nullptr);
}

void CMasterUnit::Open(const CString& sPath)
{
    CKMFDataIO reader(sPath, true);
    CHierarchyMesh* pMesh = nullptr;
    reader.DetachHierarchyMesh(&pMesh);
    // Leaves an earlier model and its animations untouched when the file gives no mesh.
    if (!pMesh)
        return;
    FindSceneTexture(*pMesh);
    TakeLinkedEffects(reader);
    CPhysicsObjectBase* pPhysics = nullptr;
    reader.DetachPhysicsObject(&pPhysics);
    OwnPhysicsDescription(pPhysics);
    TakeAnimations(reader);
    // The new mesh takes its place before the equipment is loaded, because LoadEquipment ignores
    // pieces while m_pMesh is null. The variants are counted last, since the count covers the
    // equipment too.
    delete m_pMesh;
    m_pMesh = pMesh;
    CopyExtent(*m_pMesh);
    LoadNamedEquipment(reader, sPath);
    CountMaterialVariants(ModelsWithEquipment(m_pMesh));
}

void CMasterUnit::LoadEquipment(EBodyPart ePart, CString sFolder, CString sFile)
{
    if (!m_pMesh || ePart < 0 || ePart >= EQUIPMENT_PARTS)
        return;
    // A piece that fails to load is left out without notice, and a part may collect several
    // pieces.
    if (CMasterUnitEquipment* pPiece = CMasterUnitEquipment::Load(sFolder, sFile))
        Equipment(ePart).push_back(pPiece);
}

void CMasterUnit::InitializeDependencies(unsigned long nMaterialStart, unsigned long nMaterialCount, EGYSEGTIPUS)
{
    m_dwMaterialStart = nMaterialStart;
    m_dwMaterialCount = nMaterialCount;
}

void CMasterUnit::ClearDependencies()
{
    if (!m_pMesh)
        return;
    CMasterUnitBase::ClearDependencies();
    for (const std::vector<CMasterUnitEquipment*>& aPieces : m_aEquipment)
        for (CMasterUnitEquipment* pPiece : aPieces)
            pPiece->ResetInstances();
}

void CMasterUnit::UpdateDependencies(float fFrameTime)
{
    if (m_pMesh)
        CMasterUnitBase::UpdateDependencies(fFrameTime);
}

void CMasterUnit::ReLoadTextures()
{
    if (!m_pMesh)
        return;
    m_pMesh->ReLoadTextures();
    for (const std::vector<CMasterUnitEquipment*>& aPieces : m_aEquipment)
        for (CMasterUnitEquipment* pPiece : aPieces)
            pPiece->ReLoadTextures();
}

void CMasterUnit::Render()
{
    DrawBatch(false);
}

void CMasterUnit::RenderDependencies()
{
    if (!m_pMesh)
        return;
    CMasterUnitBase::RenderDependencies();
    // In a highlight pass the base class's dependencies are still drawn, but the equipment is not.
    if (!gEngineDrawState.m_bHighlight)
        DrawEquipment(false);
}

CHierarchyMeshUpdater* CMasterUnit::CreateCompatibleUpdater()
{
    // The updater works on the unit's own mesh, so it must not be used after the unit is destroyed
    // or has loaded another model.
    return m_pMesh ? new CHierarchyMeshUpdater(m_pMesh) : nullptr;
}

// ---- The character project ----

void CMasterUnit::LoadTLCP(const CString& sFolder, const CString& sFile)
{
    CCryptedFile stream;
    if (!stream.Open(sFolder + sFile, 1))
        return;
    OpenTLCP(&stream, sFolder);
    stream.Close();
    // Names are taken once the stream has opened, whatever OpenTLCP found in it.
    TakeNames(sFolder, sFile);
}

// Expects sLine to be the animation marker and, on true, leaves in it the first line that is not
// one, from which OpenTLCP goes on. False means a broken record, after which the stream's position
// is of no use.
bool CMasterUnit::ReadTLCPAnimations(CCryptedFile& stream, CString& sLine)
{
    while (sLine == ANIMATION_LINE && !stream.IsEOF())
    {
        auto pAnimation = std::make_unique<CHierarchyAnimation>();
        int nType = ANIM_TYPE_COUNT;
        if (!pAnimation->OpenTLCP(&stream) || !stream.ReadInt(nType))
            return false;
        const bool bListed = AddToTable(pAnimation.get(), nType);
        sLine = ReadSectionLine(stream);
        // The table may already point at the animation, so one that lacks its end line cannot
        // simply be dropped: m_aUnlisted keeps it alive outside the main list. One that the table
        // refused is freed here.
        if (!bListed)
            pAnimation.reset();
        else if (sLine == ANIMATION_END_LINE)
            m_aAnimations.push_back(pAnimation.release());
        else
            m_aUnlisted.push_back(std::move(pAnimation));
        if (!stream.IsEOF())
            sLine = ReadSectionLine(stream);
    }
    return true;
}

void CMasterUnit::OpenTLCP(CCryptedFile* pStream, const CString& sFolder)
{
    CCryptedFile& stream = *pStream;
    std::vector<CHierarchyMesh*> aStages;
    if (ReadSectionLine(stream) == PROJECT_LINE)
    {
        CString sLine = ReadSectionLine(stream);
        bool bFrameRoot = Holds(sLine, "Frame Root");
        // Needed because the marker is found as a substring: "End Frame Root" passes the first
        // test, but its "End" stops the loop.
        while (bFrameRoot && !Holds(sLine, "Animation") && !Holds(sLine, "End"))
        {
            auto pStage = std::make_unique<CHierarchyMesh>(m_pDevice);
            // A broken section leaves the rest of the stream unreadable.
            if (!pStage->OpenTLCP(&stream, sFolder))
                break;
            aStages.push_back(pStage.release());
            sLine = ReadSectionLine(stream);
            if (Holds(sLine, "End Frame Root"))
            {
                sLine = ReadSectionLine(stream);
                // The stage was added before its animations were read, so a broken animation ends
                // the parsing without losing that stage or the earlier ones.
                if (!ReadTLCPAnimations(stream, sLine))
                    break;
            }
            bFrameRoot = Holds(sLine, "Frame Root");
        }
    }
    if (m_aAnimations.empty())
        m_aAnimations.push_back(nullptr);
    // Without a complete stage the unit keeps the mesh it had.
    if (aStages.empty())
        return;
    delete m_pMesh;
    m_pMesh = UniteLODStages(aStages);
    CopyExtent(*m_pMesh);
}

// Takes over all the stages: the first becomes the result and the others are deleted. Meshes are
// matched by index, so with three stages of two one-level meshes each, both base meshes end with
// three levels in stage order. Where a stage lacks a mesh no gap is left, and the next stage's
// level moves up.
CHierarchyMesh* CMasterUnit::UniteLODStages(std::vector<CHierarchyMesh*> aStages)
{
    if (aStages.empty())
        return nullptr;
    CHierarchyMesh* pBase = aStages.front();
    for (int i = 0; i < pBase->GetMeshCount(); ++i)
        for (size_t j = 1; j < aStages.size(); ++j)
        {
            const CMesh* pStageMesh = aStages[j]->GetMesh(i);
            if (pStageMesh && !pStageMesh->m_aLODs.empty())
                AppendLevel(*pBase->GetMesh(i), *pStageMesh);
        }
    // Possible only because AppendLevel copied the buffers instead of sharing them.
    for (size_t j = 1; j < aStages.size(); ++j)
        delete aStages[j];
    return pBase;
}
