/*
 * Installs, measures, copies, saves and loads a model's frame tree. When a tree comes in, its
 * meshes are listed first, then their bones are bound to frames by name, which yields the
 * frame-index list. The model's extent comes from the listed meshes, so the listing has to come
 * before it. The mesh list, the index list and the selected mesh are raw pointers, so code that
 * drops or swaps the tree has to clear or rebuild them as well. Loading runs from Open through
 * ReadRecord to ReadSubtree and takes the fields in the order Save writes them.
 */
#include "engine/models/HierarchyMesh.h"

#include "engine/models/HierarchyAnimation.h"
#include "engine/models/ModelRecordIO.h"
#include "platform/mfc/FileException.h"
#include "system/core/Core.h"
#include "system/foundation/Logger.h"
#include "system/foundation/files/CryptedFile.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

using namespace ModelRecordIO;

namespace
{
const char* const VERSION_MARKER = "??@_VHMID_@??";
const char* const MODEL_FORMAT_TAG = "Kelvane Model Format";
// The FIRST_ values are the lowest record versions that carry a field, compared with >= in
// ReadRecord. A version 30 record, for example, has a scale and a bottom but no kind-3 flag, root
// transform or animation types.
constexpr BYTE FIRST_SCALE = 16;
constexpr BYTE FIRST_BOTTOM = 28;
constexpr BYTE FIRST_KIND3_FLAG = 48;
constexpr BYTE FIRST_ROOT_TRANSFORM = 71;
constexpr BYTE FIRST_ANIM_TYPES = 80;
constexpr int KIND3 = 3;
// A frame tree deeper than this is refused: no model nests that far, and the reader recurses.
constexpr int MAX_TREE_DEPTH = 256;
// A frame record is at least its two empty names, part, five matrices, count and chain end.
constexpr UINT MIN_FRAME_BYTES = 2 + 4 + 5 * 64 + 4 + 1;
} // namespace

CHierarchyMesh::CHierarchyMesh(IDirect3DDevice9* pDevice) : m_pDevice(pDevice)
{
    // D3DXMATRIX leaves its elements unset when default-constructed, and this member has no
    // initializer in the class, so the identity has to be written here.
    D3DXMatrixIdentity(&m_mRootLocalTransform);
}

// Delegating first gives the members their defaults, so CopyFrom can clear the still empty model
// and finds no billboard to recreate.
CHierarchyMesh::CHierarchyMesh(const CHierarchyMesh& other) : CHierarchyMesh(other.m_pDevice)
{
    CopyFrom(other);
}

CHierarchyMesh& CHierarchyMesh::operator=(const CHierarchyMesh& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

// Members are destroyed in reverse order of declaration, so the billboard, which was built with a
// pointer to this model, goes before the frame tree. The mesh and frame lists hold raw pointers
// and free nothing.
CHierarchyMesh::~CHierarchyMesh() = default;

void CHierarchyMesh::SetNames(const CString& sName, const CString& sSecondName)
{
    m_sName = sName;
    m_sMark = sSecondName;
}

CMesh* CHierarchyMesh::GetMesh(int i) const
{
    return i >= 0 && i < GetMeshCount() ? m_aMeshes[static_cast<size_t>(i)] : nullptr;
}

CMesh* CHierarchyMesh::AddMesh(CMesh* pMesh)
{
    if (!m_pRoot)
    {
        m_pRoot = std::make_unique<CHierarchyFrame>(this);
        m_pRoot->SetName("Root");
    }
    // The mesh's transform pointer is saved before the frame takes the mesh and written back
    // afterwards, so the mesh ends up with the pointer it came with, whatever hanging it on the
    // root sets.
    D3DXMATRIX* pOwnTransform = pMesh->m_pTransform;
    m_pRoot->AddMesh(std::unique_ptr<CMesh>(pMesh));
    pMesh->m_pTransform = pOwnTransform;
    return pMesh;
}

void CHierarchyMesh::RegisterMesh(CMesh* pMesh)
{
    if (pMesh && std::find(m_aMeshes.begin(), m_aMeshes.end(), pMesh) == m_aMeshes.end())
        m_aMeshes.push_back(pMesh);
}

void CHierarchyMesh::SetBox(const D3DXVECTOR3& vCentre, const D3DXVECTOR3& vSize, float fRadius)
{
    m_vCenter = vCentre;
    m_vSize = vSize;
    m_fRadius = fRadius;
}

bool CHierarchyMesh::HasAnimType(ANIMTYPE eType) const
{
    return std::find(m_aAnimTypes.begin(), m_aAnimTypes.end(), eType) != m_aAnimTypes.end();
}

// Lists the tree's meshes afresh. The selected pointer is dropped together with the list, since it
// may point to a mesh of the previous tree; m_iSelectedMesh is left alone. Without a root the list
// simply ends up empty.
void CHierarchyMesh::ListMeshes()
{
    m_aMeshes.clear();
    m_pSelectedMesh = nullptr;
    if (m_pRoot)
        CollectMeshes(m_pRoot.get());
}

// Expects m_aMeshes to be filled already, by ListMeshes or by CopyFrameTree, because
// DetermineDimensions measures the listed meshes and would set a zero extent from an empty list.
void CHierarchyMesh::AfterTreeInstalled()
{
    RebuildFrameIndex();
    if (m_pRoot)
        DetermineDimensions();
}

// Unlike the raw pointer form, this one does not call DetermineDimensions, so the model's box,
// radius and average stay as they were.
CHierarchyFrame* CHierarchyMesh::SetRoot(std::unique_ptr<CHierarchyFrame> pRoot)
{
    m_pRoot = std::move(pRoot);
    ListMeshes();
    RebuildFrameIndex();
    return m_pRoot.get();
}

CHierarchyFrame* CHierarchyMesh::SetRoot(CHierarchyFrame* pRoot)
{
    // The old tree is released before the reset, because reset on its own would delete it. The
    // caller receives it and has to free it.
    CHierarchyFrame* pPrevious = m_pRoot.release();
    m_pRoot.reset(pRoot);
    ListMeshes();
    AfterTreeInstalled();
    return pPrevious;
}

// The tree passes to the caller. With the root gone, ListMeshes just empties the mesh list and the
// selection; the index list is cleared separately because RebuildFrameIndex does nothing without a
// root.
CHierarchyFrame* CHierarchyMesh::DetachRoot()
{
    CHierarchyFrame* pRoot = m_pRoot.release();
    m_aIndexedFrames.clear();
    ListMeshes();
    return pRoot;
}

CMesh* CHierarchyMesh::RemoveMesh(CMesh* pMesh)
{
    // A mesh that cannot be unlinked from the tree gives null, and the lists and the selection
    // stay untouched. Otherwise the mesh leaves the list as well, so no pointer to it remains here
    // once the caller deletes it. The box is not measured again.
    if (!CHierarchyFrame::UnlinkMesh(m_pRoot.get(), pMesh))
        return nullptr;
    m_aMeshes.erase(std::remove(m_aMeshes.begin(), m_aMeshes.end(), pMesh), m_aMeshes.end());
    if (m_pSelectedMesh == pMesh)
        DeselectMesh();
    return pMesh;
}

void CHierarchyMesh::ReplaceMeshes(const std::vector<CMesh*>& aMeshes)
{
    // The selection goes first, since the selected mesh need not be among the new ones.
    DeselectMesh();
    m_aMeshes = aMeshes;
    if (!m_pRoot)
        return;
    // ReindexFrames is used here, not RebuildFrameIndex, because it takes the bones from m_aMeshes
    // and not from the tree, and because frames that already have an index keep it.
    ReindexFrames();
    DetermineDimensions();
}

CHierarchyFrame* CHierarchyMesh::GetIndexedFrame(int i) const
{
    return i >= 0 && i < GetIndexedFrameCount() ? m_aIndexedFrames[static_cast<size_t>(i)] : nullptr;
}

// Loops across siblings and recurses into children, so a frame's meshes are listed before those of
// its descendants. It appends without looking for duplicates and so counts on ListMeshes having
// emptied the list. Each frame visited is also made to point to this model as its owner.
void CHierarchyMesh::CollectMeshes(CHierarchyFrame* pFrame)
{
    for (; pFrame; pFrame = pFrame->GetNextSibling())
    {
        pFrame->SetOwner(this);
        for (int i = 0; i < pFrame->GetMeshCount(); ++i)
            m_aMeshes.push_back(pFrame->GetMesh(i));
        CollectMeshes(pFrame->GetFirstChild());
    }
}

void CHierarchyMesh::BindBone(SMeshBone& bone, CHierarchyFrame* pFrame)
{
    // A bone whose frame is missing follows the root, so it never points into a deleted tree.
    if (!pFrame)
        CoreLog(LOG_GRAPHENGINE, 0, "CHierarchyMesh: \"%s\" has no frame \"%s\"; the bone follows the root",
                m_sName.GetString(), bone.m_sName.GetString());
    // The bone keeps the address of a matrix inside the frame, so it sees each later
    // UpdateTransforms without being bound again. The address is good as long as that frame lives;
    // a new tree means binding the bones anew. A root must exist here.
    bone.m_pFrame = &(pFrame ? pFrame : m_pRoot.get())->m_mCombined;
}

void CHierarchyMesh::CollectBoneFrames(CHierarchyFrame* pFrame, std::vector<CHierarchyFrame*>& aWorking)
{
    for (; pFrame; pFrame = pFrame->GetNextSibling())
    {
        for (int i = 0; i < pFrame->GetMeshCount(); ++i)
            for (SMeshBone& bone : pFrame->GetMesh(i)->m_pBones)
            {
                // The name is looked up from the root, not from the frame that carries the mesh,
                // so a bone may refer to a frame anywhere in the tree.
                CHierarchyFrame* pBoneFrame = m_pRoot->FindFrame(bone.m_sName);
                if (pBoneFrame && std::find(aWorking.begin(), aWorking.end(), pBoneFrame) == aWorking.end())
                {
                    // Frames are numbered in the order bones first name them. Bones "Hip", "Knee",
                    // "Hip" give Hip 0 and Knee 1, and the third finds Hip already listed. Each
                    // frame's index therefore equals its position in the list.
                    pBoneFrame->SetFrameIndex(static_cast<int>(aWorking.size()));
                    aWorking.push_back(pBoneFrame);
                }
                BindBone(bone, pBoneFrame);
            }
        CollectBoneFrames(pFrame->GetFirstChild(), aWorking);
    }
}

void CHierarchyMesh::RebuildFrameIndex()
{
    if (!m_pRoot)
        return;
    m_aIndexedFrames.clear();
    std::vector<CHierarchyFrame*> aWorking;
    CollectBoneFrames(m_pRoot.get(), aWorking);
    m_aIndexedFrames = aWorking;
}

void CHierarchyMesh::OrderIndexedFrames(const std::vector<CHierarchyFrame*>& aWorking)
{
    // Every bound frame is listed by its index, also one whose index is past the list's size, so
    // no bone's frame is missing from the index.
    m_aIndexedFrames = aWorking;
    // The sort is stable, so frames that share an index stay in the order in which the bones named
    // them.
    std::stable_sort(m_aIndexedFrames.begin(), m_aIndexedFrames.end(),
                     [](const CHierarchyFrame* a, const CHierarchyFrame* b) { return a->GetFrameIndex() < b->GetFrameIndex(); });
}

// Makes the list run without gaps from its first frame's index upwards. With frames of index 0 and
// 3 listed, the tree is searched for 1 and 2 and the list becomes 0, 1, 2, 3. The list has to be
// sorted by index beforehand.
void CHierarchyMesh::FillIndexGaps()
{
    // A null entry stands for the index it was looked up for, and the filling goes on from it.
    if (m_aIndexedFrames.empty())
        return;
    std::vector<CHierarchyFrame*> aFilled{m_aIndexedFrames.front()};
    int iCurrent = m_aIndexedFrames.front()->GetFrameIndex();
    for (size_t j = 1; j < m_aIndexedFrames.size(); ++j)
    {
        const int iNext = m_aIndexedFrames[j]->GetFrameIndex();
        for (int iMissing = iCurrent + 1; iMissing < iNext; ++iMissing)
            aFilled.push_back(FindFrameByIndex(m_pRoot.get(), iMissing));
        aFilled.push_back(m_aIndexedFrames[j]);
        iCurrent = iNext;
    }
    m_aIndexedFrames = std::move(aFilled);
}

// Lists the frames used by the bones of m_aMeshes while keeping indices already given, unlike
// RebuildFrameIndex, which numbers from 0 again. A frame still at -1 gets the next number above
// the highest in the tree: with a highest index of 4, two such frames become 5 and 6.
void CHierarchyMesh::ReindexFrames()
{
    m_aIndexedFrames.clear();
    int iMax = -1;
    FindMaxFrameIndex(m_pRoot.get(), iMax);
    if (!m_pRoot)
        return;
    std::vector<CHierarchyFrame*> aWorking;
    for (CMesh* pMesh : m_aMeshes)
        for (SMeshBone& bone : pMesh->m_pBones)
        {
            CHierarchyFrame* pFrame = m_pRoot->FindFrame(bone.m_sName);
            if (pFrame && std::find(aWorking.begin(), aWorking.end(), pFrame) == aWorking.end())
            {
                if (pFrame->GetFrameIndex() == -1)
                    pFrame->SetFrameIndex(++iMax);
                aWorking.push_back(pFrame);
            }
            BindBone(bone, pFrame);
        }
    OrderIndexedFrames(aWorking);
    FillIndexGaps();
}

// Gives the frame the index after the highest in the tree and pads the list so that it lands at
// that position. With three frames listed and a highest index of 5, the frame gets 6 and is
// appended at position 3; the lookups for 3, 4 and 5 are then inserted before it, which moves it
// to position 6. An index no frame carries leaves a null entry.
int CHierarchyMesh::AddIndexedFrame(CHierarchyFrame* pFrame)
{
    int iMax = -1;
    FindMaxFrameIndex(m_pRoot.get(), iMax);
    pFrame->SetFrameIndex(iMax + 1);
    const int p = GetIndexedFrameCount();
    m_aIndexedFrames.push_back(pFrame);
    for (int i = p; i <= iMax; ++i)
        m_aIndexedFrames.insert(m_aIndexedFrames.begin() + i, FindFrameByIndex(m_pRoot.get(), i));
    return iMax + 1;
}

// Covers the given frame and its descendants, not its siblings. The caller sets the starting value
// of iMax; with -1, a tree without numbered frames leaves it at -1, so the next index handed out
// is 0.
void CHierarchyMesh::FindMaxFrameIndex(const CHierarchyFrame* pFrame, int& iMax)
{
    if (!pFrame)
        return;
    iMax = std::max(iMax, pFrame->GetFrameIndex());
    for (const CHierarchyFrame* pChild = pFrame->GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
        FindMaxFrameIndex(pChild, iMax);
}

// Searches depth first and returns the first match, so if two frames share an index, the one met
// earlier in the tree wins.
CHierarchyFrame* CHierarchyMesh::FindFrameByIndex(CHierarchyFrame* pFrame, int iIndex)
{
    if (!pFrame)
        return nullptr;
    if (pFrame->GetFrameIndex() == iIndex)
        return pFrame;
    for (CHierarchyFrame* pChild = pFrame->GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
        if (CHierarchyFrame* pFound = FindFrameByIndex(pChild, iIndex))
            return pFound;
    return nullptr;
}

void CHierarchyMesh::UpdateTransforms(CHierarchyFrame* pFrame, const D3DXMATRIX& mParent)
{
    if (!pFrame)
        return;
    // The local matrix stands on the left, as D3DX's row vectors need: a point goes through the
    // frame's own transform first and then the parent's. The parent's combined matrix must be
    // finished before the children use it.
    D3DXMatrixMultiply(&pFrame->m_mCombined, &pFrame->m_mLocal, &mParent);
    for (CHierarchyFrame* pChild = pFrame->GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
        UpdateTransforms(pChild, pFrame->m_mCombined);
}

// Refreshes the combined matrices, then joins the boxes of the listed meshes into the model's box.
// The average is the plain mean of the meshes' averages, so a small mesh weighs as much as a large
// one.
void CHierarchyMesh::DetermineDimensions()
{
    D3DXMATRIX mIdentity;
    D3DXMatrixIdentity(&mIdentity);
    UpdateTransforms(m_pRoot.get(), mIdentity);
    D3DXVECTOR3 vMin(FLT_MAX, FLT_MAX, FLT_MAX);
    D3DXVECTOR3 vMax(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    D3DXVECTOR3 vSum(0.0f, 0.0f, 0.0f);
    int nCount = 0;
    for (const CMesh* pMesh : m_aMeshes)
    {
        if (!pMesh)
            continue;
        const D3DXVECTOR3 a = pMesh->m_vCenter - pMesh->m_vSize * 0.5f;
        const D3DXVECTOR3 b = pMesh->m_vCenter + pMesh->m_vSize * 0.5f;
        vMin = D3DXVECTOR3(std::min(vMin.x, a.x), std::min(vMin.y, a.y), std::min(vMin.z, a.z));
        vMax = D3DXVECTOR3(std::max(vMax.x, b.x), std::max(vMax.y, b.y), std::max(vMax.z, b.z));
        vSum += pMesh->m_vAverage;
        ++nCount;
    }
    if (nCount == 0)
    {
        // A model without meshes has no extent; its bottom stays as it was.
        m_vSize = m_vCenter = m_vAverage = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
        m_fRadius = 0.0f;
        return;
    }
    m_vSize = vMax - vMin;
    m_vCenter = vMin + m_vSize * 0.5f;
    // The radius spans x and y and ignores the height: a box 6 wide and 8 deep gives sqrt(9 + 16)
    // = 5, however tall it is.
    m_fRadius = std::sqrt((m_vSize.x / 2) * (m_vSize.x / 2) + (m_vSize.y / 2) * (m_vSize.y / 2));
    m_vAverage = vSum / static_cast<float>(nCount);
    // A bottom that was read or copied is kept. One still unset becomes the underside of the box:
    // centre z 5 and height 4 give 3.
    if (m_fBottom == UNSET_BOTTOM)
        m_fBottom = m_vCenter.z - m_vSize.z / 2;
}

void CHierarchyMesh::ReproduceBodyParts()
{
    struct SWalk
    {
        static void Run(CHierarchyFrame* pFrame)
        {
            for (; pFrame; pFrame = pFrame->GetNextSibling())
            {
                pFrame->DetermineBodyPart();
                Run(pFrame->GetFirstChild());
            }
        }
    };
    if (m_pRoot)
        SWalk::Run(m_pRoot.get());
}

// Moves the frames' transforms into the meshes and leaves an identity tree. If the root shifts by
// 1 in x and its child by 2 in y, the child's meshes are moved by both. The model's own box is not
// updated here.
void CHierarchyMesh::FlattenTransformations()
{
    struct SWalk
    {
        static void Run(CHierarchyFrame* pFrame, const D3DXMATRIX& mParent)
        {
            D3DXMATRIX mCombined;
            // The product has to be formed before the loop below overwrites m_mLocal. It is kept
            // in a local variable and handed to the children, because the frame's own m_mCombined
            // is an identity by then.
            D3DXMatrixMultiply(&mCombined, &pFrame->m_mLocal, &mParent);
            // The frame's matrices become identities before its meshes move: a mesh placed by its
            // frame works its bounds out through them.
            for (D3DXMATRIX* p : {&pFrame->m_mCombined, &pFrame->m_mLocal, &pFrame->m_mTransform1,
                                  &pFrame->m_mTransform4, &pFrame->m_mTransform2, &pFrame->m_mTransform3})
                D3DXMatrixIdentity(p);
            for (int i = 0; i < pFrame->GetMeshCount(); ++i)
                pFrame->GetMesh(i)->Transform(&mCombined, nullptr);
            for (CHierarchyFrame* pChild = pFrame->GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
                Run(pChild, mCombined);
        }
    };
    D3DXMATRIX mIdentity;
    D3DXMatrixIdentity(&mIdentity);
    if (m_pRoot)
        SWalk::Run(m_pRoot.get(), mIdentity);
}

CMesh* CHierarchyMesh::SelectMesh(int i)
{
    if (i < 0 || m_aMeshes.empty())
        return nullptr;
    // An index past the end is clamped: with three meshes, 7 selects mesh 2, and m_iSelectedMesh
    // stores 2, not 7.
    m_iSelectedMesh = std::min(i, GetMeshCount() - 1);
    m_pSelectedMesh = m_aMeshes[static_cast<size_t>(m_iSelectedMesh)];
    return m_pSelectedMesh;
}

void CHierarchyMesh::DeselectMesh()
{
    m_iSelectedMesh = -1;
    m_pSelectedMesh = nullptr;
}

// This and the drawing calls below act on whatever mesh is selected at that moment, so SelectMesh
// has to come first and the selection must stay the same until EndRender, or the end calls would
// reach another mesh.
SMeshLODInfo* CHierarchyMesh::BeginRender(int nLOD, SMeshInstancingInfo** ppInstancing)
{
    return m_pSelectedMesh ? m_pSelectedMesh->BeginRender(nLOD, ppInstancing) : nullptr;
}

SMeshSubsetInfo* CHierarchyMesh::SetSubsetMaterial(int nSubset, int nMaterialVariant)
{
    return m_pSelectedMesh ? m_pSelectedMesh->BeginSubset(nSubset, nMaterialVariant) : nullptr;
}

void CHierarchyMesh::ApplySubsetMaterial(const D3DXMATRIX* pWorld)
{
    if (m_pSelectedMesh)
        m_pSelectedMesh->DrawSubset(pWorld);
}

void CHierarchyMesh::DrawRange(int nSubset)
{
    if (m_pSelectedMesh)
        m_pSelectedMesh->DrawRange(nSubset);
}

void CHierarchyMesh::EndSubset()
{
    if (m_pSelectedMesh)
        m_pSelectedMesh->EndSubset();
}

void CHierarchyMesh::EndRender()
{
    if (m_pSelectedMesh)
        m_pSelectedMesh->EndRender();
}

// The count is remembered even when there is no billboard; CreateBillboard later replaces it with
// its own argument.
void CHierarchyMesh::SetBillboardCapacity(int nCount)
{
    m_nCastCount = nCount;
    if (m_pBillboard)
        m_pBillboard->SetCapacity(nCount);
}

void CHierarchyMesh::CreateBillboard(int nCasts)
{
    m_nCastCount = nCasts;
    // Assigning the new billboard directly would construct it while the old one still exists; the
    // reset destroys the old one first.
    m_pBillboard.reset();
    m_pBillboard = std::make_unique<CHierarchyMeshBillboard>(this, nCasts);
    m_pBillboard->GenerateImages();
}

// Copies a frame and its descendants for this model and registers the copied meshes on the way, so
// m_aMeshes fills without ListMeshes. The index goes back to -1 because the source's numbering
// does not apply here; RebuildFrameIndex numbers the frames that bones use.
std::unique_ptr<CHierarchyFrame> CHierarchyMesh::CopyFrameTree(const CHierarchyFrame* pSource)
{
    auto pCopy = std::make_unique<CHierarchyFrame>(*pSource);
    pCopy->SetOwner(this);
    pCopy->SetFrameIndex(-1);
    for (int i = 0; i < pCopy->GetMeshCount(); ++i)
        RegisterMesh(pCopy->GetMesh(i));
    for (const CHierarchyFrame* pChild = pSource->GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
        pCopy->AddChild(CopyFrameTree(pChild));
    return pCopy;
}

void CHierarchyMesh::CopyFrom(const CHierarchyMesh& source)
{
    if (&source == this)
        return;
    // The capacity has to be read before ClearModel, which destroys the billboard; -1 records that
    // there was none.
    const int nCapacity = m_pBillboard ? m_pBillboard->GetCapacity() : -1;
    ClearModel();
    m_sName = source.m_sName;
    m_sMark = source.m_sMark;
    m_sSpare = source.m_sSpare;
    m_sPath = source.m_sPath;
    m_vSize = source.m_vSize;
    m_fRadius = source.m_fRadius;
    m_vCenter = source.m_vCenter;
    m_vAverage = source.m_vAverage;
    m_fBottom = source.m_fBottom;
    m_pDevice = source.m_pDevice;
    m_fScale = source.m_fScale;
    m_dwHasKind3Mesh = source.m_dwHasKind3Mesh;
    m_mRootLocalTransform = source.m_mRootLocalTransform;
    m_aAnimTypes = source.m_aAnimTypes;
    if (source.m_pRoot)
        m_pRoot = CopyFrameTree(source.m_pRoot.get());
    m_iSelectedMesh = source.m_iSelectedMesh;
    // The selection is carried over by position, since the source's pointer refers to the source's
    // own mesh. If no mesh has that index, GetMesh gives null and nothing is selected.
    if (m_iSelectedMesh >= 0)
        m_pSelectedMesh = GetMesh(m_iSelectedMesh);
    // Binds the copied bones to the copied frames and measures the box again from the copied
    // meshes. The bottom was copied before this, so one that was set is kept.
    AfterTreeInstalled();
    if (nCapacity >= 0)
        CreateBillboard(nCapacity - 2);
}

// Empties the lists before deleting the tree that owns the meshes, so no entry outlives what it
// points to. Names, box, scale and animation types are not reset.
void CHierarchyMesh::ClearModel()
{
    m_pBillboard.reset();
    m_aMeshes.clear();
    m_aIndexedFrames.clear();
    m_pSelectedMesh = nullptr;
    m_pRoot.reset();
}

void CHierarchyMesh::PrepareMeshes()
{
    for (CMesh* pMesh : m_aMeshes)
        pMesh->ComputePaletteSizes();
}

void CHierarchyMesh::UpdateMeshes(int nMilliseconds)
{
    for (auto it = m_aMeshes.rbegin(); it != m_aMeshes.rend(); ++it)
        (*it)->UpdateSinker(nMilliseconds);
}

void CHierarchyMesh::ReLoadTextures()
{
    for (CMesh* pMesh : m_aMeshes)
        pMesh->RefreshTextures();
    ++m_nTextureReloads;
}

// ---------------------------------------------------------------------------------------------
// The model record

void CHierarchyMesh::SaveSubtree(CCryptedFile& file, CHierarchyFrame* pFrame, const CString& sPath)
{
    pFrame->Save(&file, sPath, m_byVersion);
    for (CHierarchyFrame* pChild = pFrame->GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
    {
        file.WriteChar(1);
        SaveSubtree(file, pChild, sPath);
    }
    file.WriteChar(0);
}

void CHierarchyMesh::Save(CCryptedFile* pFile, const CString& sPath)
{
    CCryptedFile& file = *pFile;
    // Set before the tree is written, because SaveSubtree hands this version to each frame. It
    // lies above the FIRST_ limits, so ReadRecord will expect each optional field written below; a
    // field added or moved here needs the same change there.
    m_byVersion = RECORD_VERSION;
    WriteText(file, VERSION_MARKER);
    file.WriteChar(static_cast<char>(m_byVersion));
    WriteText(file, m_sName);
    WriteText(file, m_sMark);
    for (float f : {m_vSize.x, m_vSize.y, m_vSize.z, m_fRadius, m_vCenter.x, m_vCenter.y, m_vCenter.z, m_fScale})
        file.WriteFloat(f);
    if (m_pRoot)
        SaveSubtree(file, m_pRoot.get(), sPath);
    else
    {
        // A model without a tree is written with an empty root, so the record stays readable.
        CHierarchyFrame root(this);
        SaveSubtree(file, &root, sPath);
    }
    file.WriteFloat(m_fBottom);
    file.WriteDWord(m_dwHasKind3Mesh);
    file.WriteMatrix(m_mRootLocalTransform);
    file.WriteInt(GetAnimTypeCount());
    for (ANIMTYPE e : m_aAnimTypes)
        file.WriteInt(e);
}

std::unique_ptr<CHierarchyFrame> CHierarchyMesh::ReadSubtree(CCryptedFile& file, const CString& sPath, int nDepth)
{
    // The root is read at depth 0, so 256 levels are accepted and the next one is refused before
    // its frame is created.
    Require(nDepth < MAX_TREE_DEPTH, "its frame tree nests too deep");
    auto pFrame = std::make_unique<CHierarchyFrame>(this);
    Require(pFrame->Open(&file, sPath, m_byVersion), "one of its frames is broken");
    // A nonzero byte announces another child and a zero ends the chain. Each frame is held by a
    // unique_ptr, so the part already read is freed if a deeper frame throws.
    while (ReadByte(file) != 0)
        pFrame->AddChild(ReadSubtree(file, sPath, nDepth + 1));
    return pFrame;
}

void CHierarchyMesh::ReadRecord(CCryptedFile& file, const CString& sPath)
{
    ClearModel();
    m_sPath = sPath;
    m_sSpare = "";
    CString sLine = ReadText(file);
    if (sLine == MODEL_FORMAT_TAG)
        sLine = ReadText(file);
    m_byVersion = 0;
    // A record without the marker counts as version 0, and the text just read is already its name;
    // with the marker, a version byte and then the name follow.
    if (sLine == VERSION_MARKER)
    {
        m_byVersion = ReadByte(file);
        sLine = ReadText(file);
    }
    m_sName = sLine;
    m_sMark = ReadText(file);
    for (float* p : {&m_vSize.x, &m_vSize.y, &m_vSize.z, &m_fRadius, &m_vCenter.x, &m_vCenter.y, &m_vCenter.z})
        file.ReadFloat(*p);
    // A scale or root transform the record is too old to carry is not touched, so the model keeps
    // the value it already holds.
    if (m_byVersion >= FIRST_SCALE)
        file.ReadFloat(m_fScale);
    Require(BytesLeft(file) >= MIN_FRAME_BYTES, "the data ends before its frame tree");
    m_pRoot = ReadSubtree(file, sPath, 0);
    // The meshes are listed before AfterTreeInstalled, which then replaces the size, radius and
    // centre read above with values taken from them.
    ListMeshes();
    AfterTreeInstalled();
    // Read after the dimensions are determined, so a stored bottom wins over one worked out from
    // the box.
    if (m_byVersion >= FIRST_BOTTOM)
        file.ReadFloat(m_fBottom);
    // Older records lack the flag, so it is derived from the listed meshes: 1 if at least one has
    // render kind 3, otherwise 0.
    if (m_byVersion >= FIRST_KIND3_FLAG)
        file.ReadDWord(m_dwHasKind3Mesh);
    else
        m_dwHasKind3Mesh = std::any_of(m_aMeshes.begin(), m_aMeshes.end(),
                                       [](const CMesh* p) { return p->m_iRenderKind == KIND3; })
                               ? 1
                               : 0;
    if (m_byVersion >= FIRST_ROOT_TRANSFORM)
        ReadMatrix(file, m_mRootLocalTransform);
    m_aAnimTypes.clear();
    if (m_byVersion >= FIRST_ANIM_TYPES)
    {
        // The count is checked against the data before the loop, so a damaged one is refused
        // before it can grow the list.
        const int nTypes = ReadCount(file, 4, INT32_MAX, "its animation type count runs past the data");
        for (int i = 0; i < nTypes; ++i)
            m_aAnimTypes.push_back(file.GetInt());
    }
}

// Both failures end in ClearModel, so a half-read tree does not stay behind. The log shows the
// name held at that moment, which is still the earlier one if reading stopped before the new name.
// Exceptions of other types pass to the caller.
bool CHierarchyMesh::Open(CCryptedFile* pFile, const CString& sPath)
{
    try
    {
        ReadRecord(*pFile, sPath);
        return true;
    }
    catch (const CBadModelRecord& e)
    {
        CoreLog(LOG_GRAPHENGINE, 0, "CHierarchyMesh: the record of \"%s\" is refused: %s", m_sName.GetString(),
                e.what());
    }
    catch (const CFileException&)
    {
        CoreLog(LOG_GRAPHENGINE, 0, "CHierarchyMesh: the record of \"%s\" ends before its data", m_sName.GetString());
    }
    ClearModel();
    return false;
}

CHierarchyMesh* CHierarchyMesh::Clone() const
{
    auto* pCopy = new CHierarchyMesh(m_pDevice);
    pCopy->m_sName = m_sName;
    pCopy->m_sMark = m_sMark;
    pCopy->m_vCenter = m_vCenter;
    pCopy->m_vSize = m_vSize;
    pCopy->m_fRadius = m_fRadius;
    pCopy->m_mRootLocalTransform = m_mRootLocalTransform;
    if (m_pRoot)
    {
        pCopy->m_pRoot = pCopy->CopyFrameTree(m_pRoot.get());
        // AfterTreeInstalled would also measure the box again, so just the bone binding is done
        // here. The caller owns the returned model.
        pCopy->RebuildFrameIndex();
    }
    return pCopy;
}

// Moves the meshes and joins their new boxes: x ranges 0 to 2 and 4 to 10 give centre 5 and size
// 10. The frame matrices, radius, average and bottom stay as they are.
void CHierarchyMesh::Transform(const D3DXMATRIX& m)
{
    D3DXVECTOR3 vMin(1e30f, 1e30f, 1e30f);
    D3DXVECTOR3 vMax(-1e30f, -1e30f, -1e30f);
    for (CMesh* pMesh : m_aMeshes)
    {
        pMesh->Transform(&m, nullptr);
        const D3DXVECTOR3 a = pMesh->m_vCenter - pMesh->m_vSize * 0.5f;
        const D3DXVECTOR3 b = pMesh->m_vCenter + pMesh->m_vSize * 0.5f;
        vMin = D3DXVECTOR3(std::min(vMin.x, a.x), std::min(vMin.y, a.y), std::min(vMin.z, a.z));
        vMax = D3DXVECTOR3(std::max(vMax.x, b.x), std::max(vMax.y, b.y), std::max(vMax.z, b.z));
    }
    // Without meshes the limits would still be at their starting values of plus and minus 1e30, so
    // the box is left alone.
    if (!m_aMeshes.empty())
    {
        m_vCenter = (vMin + vMax) * 0.5f;
        m_vSize = vMax - vMin;
    }
}
