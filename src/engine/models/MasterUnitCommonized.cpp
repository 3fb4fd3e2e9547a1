/*
 * Sets up a soldier model in two stages. The constructor takes the frame tree, the physics
 * description and the animations from the store. Open then reads a model file, moves its meshes
 * into m_aMeshes and ties them to the store's frames while the file's own frames still exist.
 * Drawing is handed to the base class with the flag for this kind of unit.
 */
#include "engine/models/MasterUnitCommonized.h"

#include "engine/models/HierarchyMesh.h"
#include "engine/models/HierarchyMeshUpdaterCommonized.h"
#include "engine/models/KMFDataIO.h"
#include "engine/models/MasterUnitEquipment.h"
#include "engine/models/SkeletonStore.h"
#include "system/foundation/Logger.h"

#include <memory>

CMasterUnitCommonized::CMasterUnitCommonized(IDirect3DDevice9* pDevice, EGYSEGTIPUS eType, CSkeletonStore* pStore)
    : CMasterUnitBase(pDevice, eType), m_pSkeletonStore(pStore ? pStore : gpSkeletonStoreMan)
{
    // Created before either early return, so the destructor and Open can rely on m_pMesh even
    // without a store or a root.
    m_pMesh = new CHierarchyMesh(pDevice);
    if (!m_pSkeletonStore)
        return;
    m_pPhysicsDesc = m_pSkeletonStore->GetPhysicsObject();
    m_bFlipped = m_pSkeletonStore->IsMirrored();
    if (!m_pSkeletonStore->GetSkeletonRoot())
        return;
    m_pMesh->SetRoot(m_pSkeletonStore->GetSkeletonRoot());
    TakeStoreAnimations();
}

CMasterUnitCommonized::~CMasterUnitCommonized()
{
    // The frame tree is the store's: it leaves before the model is deleted.
    m_pMesh->DetachRoot();
    delete m_pMesh;
    m_pMesh = nullptr;
    for (CMesh* pMesh : m_aMeshes)
        delete pMesh;
    // The animations are the store's, so the holders are emptied and nothing in them is deleted
    // here.
    for (CHierarchyAnimationHolder& holder : m_aAnimTable)
        while (holder.GetCount() > 0)
            holder.RemoveAt(0);
}

// Enters each animation twice: in the table by type, and in the flat list that GetAnimByIndex
// reads. The store must not be null.
void CMasterUnitCommonized::TakeStoreAnimations()
{
    for (ANIMTYPE t = 0; t < ANIM_TYPE_COUNT; ++t)
        for (int k = 0; k < m_pSkeletonStore->GetAnimCount(m_eEgysegTipus, t); ++k)
        {
            CHierarchyAnimation* pAnimation = m_pSkeletonStore->GetAnim(m_eEgysegTipus, t, k);
            m_aAnimTable[static_cast<size_t>(t)].Add(pAnimation);
            m_aAnimations.push_back(pAnimation);
        }
}

void CMasterUnitCommonized::Load(const CString& sFolder, const CString& sFile)
{
    // The two strings are joined as they are, so the folder has to end with its separator.
    Open(sFolder + sFile);
    TakeNames(sFolder, sFile);
}

// Replaces the meshes with those of the file. If no model comes out of the reader, it returns
// before touching the meshes already held.
void CMasterUnitCommonized::Open(const CString& sPath)
{
    CKMFDataIO reader(sPath, true);
    CHierarchyMesh* pRaw = nullptr;
    reader.DetachHierarchyMesh(&pRaw);
    std::unique_ptr<CHierarchyMesh> pLoaded(pRaw);
    if (!pLoaded)
        return;
    FindSceneTexture(*pLoaded);
    TakeLinkedEffects(reader);
    for (CMesh* pMesh : m_aMeshes)
        delete pMesh;
    m_aMeshes.clear();
    MoveMeshes(*pLoaded);
    // A mirrored skeleton reverses the winding of the triangles, so the cull modes are swapped
    // with it; LoadEquipment does the same for pieces added later.
    if (m_bFlipped)
        CMasterUnitEquipment::MirrorCullModes(m_aMeshes);
    CopyExtent(*m_pMesh);
    LoadNamedEquipment(reader, sPath);
    // Nothing may point into the loaded model past this point.
    pLoaded.reset();
    CountMaterialVariants(ModelsWithEquipment(m_pMesh));
}

void CMasterUnitCommonized::MoveMeshes(CHierarchyMesh& loaded)
{
    std::vector<CHierarchyFrame*> aFileFrames;
    // Mesh 0 is taken each time because removal moves the next one up. Its frame is noted
    // beforehand, which keeps both lists in step by index; after a failed removal the count would
    // not fall, so the loop has to stop.
    while (loaded.GetMeshCount() > 0)
    {
        CMesh* pMesh = loaded.GetMesh(0);
        aFileFrames.push_back(pMesh->m_pFrame);
        if (!loaded.RemoveMesh(pMesh))
        {
            // A mesh held outside the tree stays with the loaded model.
            aFileFrames.pop_back();
            break;
        }
        m_aMeshes.push_back(pMesh);
    }
    m_pMesh->ReplaceMeshes(m_aMeshes);
    BindMeshesToSkeleton(aFileFrames);
}

// Looks up each file frame's name hash in the store's tree. It must run while the loaded model
// lives, since the old frames belong to it. Without a root, frame and transform become null.
void CMasterUnitCommonized::BindMeshesToSkeleton(const std::vector<CHierarchyFrame*>& aFileFrames)
{
    CHierarchyFrame* pRoot = m_pMesh->GetRoot();
    for (size_t i = 0; i < m_aMeshes.size(); ++i)
    {
        CMesh* pMesh = m_aMeshes[i];
        const CHierarchyFrame* pOld = aFileFrames[i];
        CHierarchyFrame* pFrame = pOld && pRoot ? pRoot->FindFrameByHash(pOld->GetNameHash()) : nullptr;
        if (!pFrame)
        {
            // The file's frame goes with the loaded model: the mesh follows the skeleton's root.
            CoreLog(LOG_GRAPHENGINE, 0, "CMasterUnitCommonized: the skeleton has no frame \"%s\" for mesh \"%s\"; "
                    "the mesh follows the root",
                    pOld ? pOld->GetName().GetString() : "", pMesh->m_sName.GetString());
            pFrame = pRoot;
        }
        pMesh->m_pFrame = pFrame;
        pMesh->m_pTransform = pFrame ? &pFrame->m_mCombined : nullptr;
    }
}

void CMasterUnitCommonized::LoadEquipment(EBodyPart ePart, CString sFolder, CString sFile)
{
    if (ePart < 0 || ePart >= EQUIPMENT_PARTS)
        return;
    CMasterUnitEquipment* pPiece = CMasterUnitEquipment::Load(sFolder, sFile);
    if (!pPiece)
        return;
    if (m_bFlipped)
        pPiece->MirrorCullModes();
    // Pieces are numbered in loading order, and a soldier's equipment choice is an index into this
    // list.
    Equipment(ePart).push_back(pPiece);
}

void CMasterUnitCommonized::ClearDependencies()
{
    CMasterUnitBase::ClearDependencies();
    for (const std::vector<CMasterUnitEquipment*>& aPieces : m_aEquipment)
        for (CMasterUnitEquipment* pPiece : aPieces)
            pPiece->ResetInstances();
}

void CMasterUnitCommonized::ReLoadTextures()
{
    for (CMesh* pMesh : m_aMeshes)
        pMesh->RefreshTextures();
    for (const std::vector<CMasterUnitEquipment*>& aPieces : m_aEquipment)
        for (CMasterUnitEquipment* pPiece : aPieces)
            pPiece->ReLoadTextures();
}

CHierarchyMeshUpdater* CMasterUnitCommonized::CreateCompatibleUpdater()
{
    // The caller owns the result; RenderFrame, for example, holds it in a unique_ptr.
    return new CHierarchyMeshUpdaterCommonized(m_pMesh, m_pSkeletonStore);
}

void CMasterUnitCommonized::Render()
{
    DrawBatch(true);
}

void CMasterUnitCommonized::RenderDependencies()
{
    CMasterUnitBase::RenderDependencies();
    DrawEquipment(true);
}
