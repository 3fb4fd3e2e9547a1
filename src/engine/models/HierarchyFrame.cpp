/*
 * Implements the node that serves both as a mesh frame in a tree and as a key track in a list,
 * with the reading of its two file forms. Both readers clear the old keys and meshes, fill names,
 * matrices and keys, and finish with AfterLoad, which picks the current key. Open and OpenTLCP
 * catch the readers' exceptions and leave the frame without keys or meshes. Names are searched by
 * hash, so the hashes must follow every name change. The current key is a pointer into the key
 * vector, so code that changes the vector has to set it anew.
 */
#include "engine/models/HierarchyFrame.h"

#include "engine/models/HierarchyMesh.h"
#include "engine/models/Mesh.h"
#include "engine/models/ModelRecordIO.h"
#include "engine/scene/CommonObjStore.h"
#include "engine/ui/LoadGauge.h"
#include "platform/mfc/FileException.h"
#include "system/foundation/Logger.h"
#include "system/foundation/files/CryptedFile.h"

#include <algorithm>

using namespace ModelRecordIO;

// The position is the EBodyPart value: hips is entry 15, Unknown 67 and Last 68. An inserted or
// moved name shifts the parts behind it, both in DetermineBodyPart and in the numbers Save writes.
const CString gsBoneNames[BODYPART_LAST + 1] = {
    "Model::head", "Model::headnub", "Model::Neck", "Model::RightHand", "Model::LeftHand",
    "Model::RightShoulder", "Model::LeftShoulder", "Model::LeftArm", "Model::RightArm", "Model::RightForearm",
    "Model::LeftForearm", "Model::spine", "Model::spine1", "Model::spine2", "Model::spine3", "Model::hips",
    "Model::LeftUpleg", "Model::RightUpleg", "Model::LeftLeg", "Model::RightLeg", "Model::LeftFoot",
    "Model::RightFoot", "Model::LeftToe", "Model::RightToe", "Model::LeftToeNub", "Model::RightToeNub",
    "Model::left_weapon", "Model::right_weapon", "Model::weapon", "Model::ball", "Model::horse_head",
    "Model::horse_neck1", "Model::horse_neck2", "Model::horse_neck3", "Model::horse_spine1",
    "Model::horse_spine2", "Model::horse_spine3_shoulder", "Model::horse_hips", "Model::horse_tail1",
    "Model::horse_tail2", "Model::horse_tail3", "Model::horse_tail4", "Model::horse_tail5",
    "Model::horse_left_hip1", "Model::horse_left_hip2", "Model::horse_left_upleg", "Model::horse_left_leg",
    "Model::horse_left_toe", "Model::horse_left_toe_finger", "Model::horse_right_hip1",
    "Model::horse_right_hip2", "Model::horse_right_upleg", "Model::horse_right_leg", "Model::horse_right_toe",
    "Model::horse_right_toe_finger", "Model::horse_left_shoulder1", "Model::horse_left_shoulder2",
    "Model::horse_left_arm", "Model::horse_left_forarm", "Model::horse_left_hand",
    "Model::horse_left_handfinger", "Model::horse_right_shoulder1", "Model::horse_right_shoulder2",
    "Model::horse_right_arm", "Model::horse_right_forarm", "Model::horse_right_hand",
    "Model::horse_right_handfinger", "Unknown", "Last",
};

namespace
{
// The biped names tested before the bone table, each with its part.
struct SBipedName
{
    const char* pszName;
    EBodyPart eBodyPart;
};
constexpr SBipedName BIPED_NAMES[] = {
    {"Bip01_Spine", BODYPART_SPINE},
    {"Bip01_Pelvis", BODYPART_HIPS},
    {"Bip02_Head", BODYPART_HEAD},
    {"Bip01_Head", BODYPART_HEAD},
    {"Bip01_L_Clavicle", BODYPART_LEFT_SHOULDER},
    {"Bip01_R_Clavicle", BODYPART_RIGHT_SHOULDER},
    {"Bip01_L_Forearm", BODYPART_LEFT_FOREARM},
    {"Bip01_R_Forearm", BODYPART_RIGHT_FOREARM},
    {"Bip01_R_Hand", BODYPART_RIGHT_HAND},
    {"Bip01_L_Hand", BODYPART_LEFT_HAND},
};

// Bytes one entry takes in the file: a 4-byte time plus a matrix of 16 floats (64), a vector of 3
// (12) or a quaternion of 4 (16). They must match the reading loops, since counts are checked with
// them against the bytes left.
constexpr UINT KEY_BYTES = 4 + 64;
constexpr UINT POSITION_ENTRY_BYTES = 4 + 12;
constexpr UINT ROTATION_ENTRY_BYTES = 4 + 16;
constexpr UINT MATRIX_ENTRY_BYTES = 4 + 64;

D3DXMATRIX Identity()
{
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    return m;
}

// D3DX works with row vectors, so the left factor acts first: Product(a, b) applies a, then b.
D3DXMATRIX Product(const D3DXMATRIX& a, const D3DXMATRIX& b)
{
    D3DXMATRIX m;
    D3DXMatrixMultiply(&m, &a, &b);
    return m;
}

void WriteMatrix(CCryptedFile& file, const D3DXMATRIX& m)
{
    file.WriteMatrix(m);
}

// An import track count: outside 1 to the bound it reads nothing; inside, its entries must be there.
int ReadImportCount(CCryptedFile& file, UINT nEntryBytes, const char* pszWhat)
{
    int nCount = 0;
    file.ReadInt(nCount);
    if (nCount < 1 || nCount > CHierarchyFrame::MAX_IMPORT_ENTRIES)
        return 0;
    // Checked before the caller sizes a vector by the count: 1000 rotations need 1000 × 20 = 20000
    // bytes still in the file.
    Require(static_cast<std::uint64_t>(nCount) * nEntryBytes <= BytesLeft(file), pszWhat);
    return nCount;
}

D3DXVECTOR3 ReadVector3(CCryptedFile& file)
{
    D3DXVECTOR3 v;
    file.ReadFloat(v.x);
    file.ReadFloat(v.y);
    file.ReadFloat(v.z);
    return v;
}
} // namespace

CHierarchyFrame::CHierarchyFrame(CHierarchyMesh* pOwner) : m_pOwner(pOwner)
{
    for (D3DXMATRIX* p : {&m_mTransform1, &m_mTransform2, &m_mTransform3, &m_mTransform4, &m_mCombined, &m_mLocal})
        D3DXMatrixIdentity(p);
    UpdateNameHashes();
}

CHierarchyFrame::CHierarchyFrame(const CString& sName) : CHierarchyFrame(static_cast<CHierarchyMesh*>(nullptr))
{
    SetName(sName);
}

CHierarchyFrame::CHierarchyFrame(const CHierarchyFrame& other)
    : CDeviceRestorable(other), m_mTransform1(other.m_mTransform1), m_mTransform2(other.m_mTransform2),
      m_mTransform3(other.m_mTransform3), m_mTransform4(other.m_mTransform4), m_mCombined(other.m_mCombined),
      m_mLocal(other.m_mLocal), m_sName(other.m_sName), m_sAnimationFrameName(other.m_sAnimationFrameName),
      m_pOwner(other.m_pOwner), m_iFrameIndex(other.m_iFrameIndex), m_dwNameHash(other.m_dwNameHash),
      m_dwAnimationFrameNameHash(other.m_dwAnimationFrameNameHash), m_aKeys(other.m_aKeys),
      m_dwLastKeyTime(other.m_dwLastKeyTime), m_eBodyPart(other.m_eBodyPart),
      m_bUpdateTransform(other.m_bUpdateTransform)
{
    // The tree and track links are owned here, so the copy starts without them; the hierarchy
    // mesh's tree copy links the copied children itself.
    const int iKey = other.GetCurrentKeyIndex();
    // The source's pointer leads into its own key vector, so the same index is looked up in the
    // copied one; no current key stays none.
    m_pCurrentKey = iKey >= 0 ? &m_aKeys[static_cast<size_t>(iKey)].m_mMatrix : nullptr;
    // The copied meshes are not the source owner's: whoever takes the copy registers them.
    for (const auto& pMesh : other.m_aMeshes)
    {
        auto pCopy = std::make_unique<CMesh>(*pMesh);
        pCopy->m_pFrame = this;
        pCopy->m_pTransform = &m_mCombined;
        m_aMeshes.push_back(std::move(pCopy));
    }
}

CHierarchyFrame::~CHierarchyFrame()
{
    // Long track and sibling rows are taken apart by a loop, so they cost no stack.
    for (std::unique_ptr<CHierarchyFrame> p = std::move(m_pNextTrack); p;)
        p = std::move(p->m_pNextTrack);
    // The assignment detaches the rest of the row before it deletes the previous node, so a node
    // dies without siblings. Recursion goes only as deep as the tree.
    for (std::unique_ptr<CHierarchyFrame> p = std::move(m_pFirstChild); p;)
        p = std::move(p->m_pNextSibling);
}

void CHierarchyFrame::SetName(const CString& sName)
{
    m_sName = sName;
    UpdateNameHashes();
}

void CHierarchyFrame::SetAnimationFrameName(const CString& sName)
{
    m_sAnimationFrameName = sName;
    UpdateNameHashes();
}

// Lookups compare only the hashes. Code that writes the two names directly, as the readers do,
// must call this afterwards.
void CHierarchyFrame::UpdateNameHashes()
{
    m_dwNameHash = static_cast<DWORD>(HashString(m_sName));
    m_dwAnimationFrameNameHash = static_cast<DWORD>(HashString(m_sAnimationFrameName));
}

// Run again after changing any of the three matrices; the readers do so because m_mLocal is not in
// the file. m_mTransform4 takes no part.
void CHierarchyFrame::ComposeLocal()
{
    m_mLocal = Product(Product(m_mTransform1, m_mTransform3), m_mTransform2);
}

// Finds the key by address, so it costs a pass over the keys; a null current key matches none and
// gives -1.
int CHierarchyFrame::GetCurrentKeyIndex() const
{
    for (size_t i = 0; i < m_aKeys.size(); ++i)
        if (&m_aKeys[i].m_mMatrix == m_pCurrentKey)
            return static_cast<int>(i);
    return -1;
}

// Steps the track to the nearest key, without blending. The final key's time is the period and,
// with two or more keys, that key is never chosen. With keys at 0, 10, 20 and 30, time 44 wraps to
// 14 and takes the key at 10; 15 is a tie and takes 20; 25 lies past the last tested pair and
// takes 20 as well. Keys must be in rising time order.
void CHierarchyFrame::SetKeyTime(DWORD dwTime)
{
    const size_t n = m_aKeys.size();
    if (n == 0)
        return;
    const DWORD dwPeriod = m_aKeys[n - 1].m_dwTime;
    const DWORD t = dwPeriod == 0 ? 0 : dwTime % dwPeriod;
    size_t iChosen = 0;
    if (n >= 2)
    {
        // Used when no pair below holds t. With two keys there is no pair to test, so this is key
        // 0.
        iChosen = n - 2;
        for (size_t i = 0; i + 2 < n; ++i)
        {
            const DWORD a = m_aKeys[i].m_dwTime;
            const DWORD b = m_aKeys[i + 1].m_dwTime;
            if (a <= t && t < b)
            {
                iChosen = (t - a < b - t) ? i : i + 1;
                break;
            }
        }
    }
    m_pCurrentKey = &m_aKeys[iChosen].m_mMatrix;
}

// The final key is left out, as SetKeyTime takes it as the period: keys at 0, 10, 20 and 30 give
// 20. With fewer than two keys the result is 0.
void CHierarchyFrame::UpdateLastKeyTime()
{
    m_dwLastKeyTime = 0;
    for (size_t i = 0; i + 1 < m_aKeys.size(); ++i)
        m_dwLastKeyTime = std::max(m_dwLastKeyTime, m_aKeys[i].m_dwTime);
}

// Needs m_sName to be set first. Case is ignored, the biped names win over the table, and a name
// in neither gives BODYPART_UNKNOWN. SetName does not call this, so a rename keeps the old part.
void CHierarchyFrame::DetermineBodyPart()
{
    m_eBodyPart = BODYPART_UNKNOWN;
    for (const SBipedName& biped : BIPED_NAMES)
        if (m_sName.CompareNoCase(biped.pszName) == 0)
        {
            m_eBodyPart = biped.eBodyPart;
            return;
        }
    for (int i = 0; i < BODYPART_LAST; ++i)
        if (m_sName.CompareNoCase(gsBoneNames[i].GetString()) == 0)
        {
            m_eBodyPart = static_cast<EBodyPart>(i);
            return;
        }
}

CHierarchyFrame* CHierarchyFrame::FindFrameByHash(DWORD dwHash)
{
    // Siblings by a loop, children by recursion: a long sibling row costs no stack.
    for (CHierarchyFrame* pFrame = this; pFrame; pFrame = pFrame->m_pNextSibling.get())
    {
        if (pFrame->m_dwNameHash == dwHash)
            return pFrame;
        if (pFrame->m_pFirstChild)
            if (CHierarchyFrame* pFound = pFrame->m_pFirstChild->FindFrameByHash(dwHash))
                return pFound;
    }
    return nullptr;
}

CHierarchyFrame* CHierarchyFrame::FindFrame(const CString& sName)
{
    return FindFrameByHash(static_cast<DWORD>(HashString(sName)));
}

const CHierarchyFrame* CHierarchyFrame::FindFrame(const CString& sName) const
{
    return const_cast<CHierarchyFrame*>(this)->FindFrame(sName);
}

CHierarchyFrame* CHierarchyFrame::FindTrackByHash(DWORD dwHash)
{
    for (CHierarchyFrame* pTrack = this; pTrack; pTrack = pTrack->m_pNextTrack.get())
        if (pTrack->m_dwAnimationFrameNameHash == dwHash)
            return pTrack;
    return nullptr;
}

// Searches the frame and its descendants, not the frame's own siblings. The mesh's m_pFrame and
// m_pTransform still point to the old frame afterwards, until AddMesh sets them again.
bool CHierarchyFrame::UnlinkMesh(CHierarchyFrame* pFrame, CMesh* pMesh)
{
    if (!pFrame || !pMesh)
        return false;
    auto& aMeshes = pFrame->m_aMeshes;
    const auto it = std::find_if(aMeshes.begin(), aMeshes.end(), [pMesh](const auto& p) { return p.get() == pMesh; });
    if (it != aMeshes.end())
    {
        (void)it->release();
        // The slot was released just above, so erasing it does not delete the mesh.
        aMeshes.erase(it);
        return true;
    }
    for (CHierarchyFrame* pChild = pFrame->GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
        if (UnlinkMesh(pChild, pMesh))
            return true;
    return false;
}

void CHierarchyFrame::BuildKeyMatrix(const D3DXVECTOR3& vTranslation, const D3DXVECTOR3& vScale,
                                     const D3DXQUATERNION& qRotation, D3DXMATRIX* pOut)
{
    D3DXMATRIX mScale;
    D3DXMATRIX mRotation;
    D3DXMATRIX mTranslation;
    D3DXMatrixScaling(&mScale, vScale.x, vScale.y, vScale.z);
    D3DXQUATERNION q = qRotation;
    // Negating w gives the opposite turn: 90 degrees about z, (0, 0, 0.707, 0.707), becomes -90
    // degrees.
    q.w = -q.w;
    D3DXMatrixRotationQuaternion(&mRotation, &q);
    D3DXMatrixTranslation(&mTranslation, vTranslation.x, vTranslation.y, vTranslation.z);
    *pOut = Product(Product(mScale, mRotation), mTranslation);
}

CHierarchyFrame* CHierarchyFrame::AddChild(std::unique_ptr<CHierarchyFrame> pChild)
{
    // pSlot points at the link to fill, so an empty list and the end of a long one are handled
    // alike. The returned pointer does not own the child.
    std::unique_ptr<CHierarchyFrame>* pSlot = &m_pFirstChild;
    while (*pSlot)
        pSlot = &(*pSlot)->m_pNextSibling;
    *pSlot = std::move(pChild);
    return pSlot->get();
}

CHierarchyFrame* CHierarchyFrame::AddTrack(std::unique_ptr<CHierarchyFrame> pTrack)
{
    std::unique_ptr<CHierarchyFrame>* pSlot = &m_pNextTrack;
    while (*pSlot)
        pSlot = &(*pSlot)->m_pNextTrack;
    *pSlot = std::move(pTrack);
    return pSlot->get();
}

void CHierarchyFrame::AddMesh(std::unique_ptr<CMesh> pMesh)
{
    pMesh->m_pFrame = this;
    pMesh->m_pTransform = &m_mCombined;
    if (m_pOwner)
        m_pOwner->RegisterMesh(pMesh.get());
    m_aMeshes.push_back(std::move(pMesh));
}

CMesh* CHierarchyFrame::GetMesh(int i) const
{
    return i >= 0 && i < GetMeshCount() ? m_aMeshes[static_cast<size_t>(i)].get() : nullptr;
}

// The append may move the vector's storage, which would leave m_pCurrentKey dangling, so the index
// is kept across it. A first key does not become current until SetKeyTime runs.
void CHierarchyFrame::AddKey(DWORD dwTime, const D3DXMATRIX& m)
{
    const int iKey = GetCurrentKeyIndex();
    m_aKeys.push_back({dwTime, m});
    m_pCurrentKey = iKey >= 0 ? &m_aKeys[static_cast<size_t>(iKey)].m_mMatrix : nullptr;
}

// The first key becomes current whatever the time was. m_dwLastKeyTime is left as it is;
// UpdateLastKeyTime recomputes it.
void CHierarchyFrame::SetKeys(std::vector<SHierarchyKey> aKeys)
{
    m_aKeys = std::move(aKeys);
    m_pCurrentKey = m_aKeys.empty() ? nullptr : &m_aKeys.front().m_mMatrix;
}

void CHierarchyFrame::ClearContent()
{
    m_aKeys.clear();
    m_pCurrentKey = nullptr;
    m_dwLastKeyTime = 0;
    m_aMeshes.clear();
}

// Runs once the key vector is complete, because SetKeyTime stores a pointer into it.
void CHierarchyFrame::AfterLoad()
{
    SetKeyTime(0);
    UpdateLastKeyTime();
}

// ---------------------------------------------------------------------------------------------
// The frame record

void CHierarchyFrame::Save(CCryptedFile* pFile, const CString& sPath, BYTE nVersion)
{
    CCryptedFile& file = *pFile;
    WriteText(file, m_sName);
    WriteText(file, m_sAnimationFrameName);
    file.WriteDWord(static_cast<DWORD>(m_eBodyPart));
    // Matrix 2 comes before matrix 1, and both readers use the same order. m_mLocal is left out,
    // since ComposeLocal rebuilds it.
    for (const D3DXMATRIX* p : {&m_mTransform2, &m_mTransform1, &m_mTransform3, &m_mTransform4, &m_mCombined})
        WriteMatrix(file, *p);
    file.WriteInt(GetKeyCount());
    for (const SHierarchyKey& key : m_aKeys)
    {
        file.WriteDWord(key.m_dwTime);
        WriteMatrix(file, key.m_mMatrix);
    }
    for (const auto& pMesh : m_aMeshes)
    {
        file.WriteChar(1);
        pMesh->m_pFrame = this;
        pMesh->Save(pFile, sPath, nVersion);
    }
    file.WriteChar(0);
}

bool CHierarchyFrame::Open(CCryptedFile* pFile, const CString& sPath, BYTE nVersion)
{
    try
    {
        ReadRecord(*pFile, sPath, nVersion);
        return true;
    }
    catch (const CBadModelRecord& e)
    {
        CoreLog(LOG_GRAPHENGINE, 0, "CHierarchyFrame: the record of \"%s\" is refused: %s", m_sName.GetString(),
                e.what());
    }
    catch (const CFileException&)
    {
        CoreLog(LOG_GRAPHENGINE, 0, "CHierarchyFrame: the record of \"%s\" ends before its data",
                m_sName.GetString());
    }
    // A failure midway can leave some keys and meshes already read; they are dropped, while names
    // and matrices stay as far as they were read.
    ClearContent();
    return false;
}

void CHierarchyFrame::ReadRecord(CCryptedFile& file, const CString& sPath, BYTE nVersion)
{
    ClearContent();
    m_sName = ReadText(file);
    m_sAnimationFrameName = ReadText(file);
    UpdateNameHashes();
    DWORD dwStoredPart = 0;
    // Read only to move past it; the part comes from the name just read.
    file.ReadDWord(dwStoredPart);
    DetermineBodyPart();
    for (D3DXMATRIX* p : {&m_mTransform2, &m_mTransform1, &m_mTransform3, &m_mTransform4, &m_mCombined})
        ReadMatrix(file, *p);
    ComposeLocal();
    const int nKeys = ReadCount(file, KEY_BYTES, INT32_MAX, "its key count runs past the data");
    m_aKeys.resize(static_cast<size_t>(nKeys));
    for (SHierarchyKey& key : m_aKeys)
    {
        file.ReadDWord(key.m_dwTime);
        ReadMatrix(file, key.m_mMatrix);
    }
    ReadMeshChain(file, sPath, nVersion);
    AfterLoad();
}

void CHierarchyFrame::ReadMeshChain(CCryptedFile& file, const CString& sPath, BYTE nVersion)
{
    while (ReadByte(file) != 0)
    {
        Require(m_pOwner != nullptr, "a key track carries meshes");
        auto pMesh = std::make_unique<CMesh>(m_pOwner->GetDevice());
        pMesh->m_pFrame = this;
        pMesh->m_pTransform = &m_mCombined;
        Require(pMesh->Open(&file, sPath, nVersion), "one of its meshes is broken");
        // An unnamed mesh is named by the place it takes in its model's list.
        if (pMesh->m_sName.IsEmpty())
            pMesh->m_sName.Format("Mesh %i", m_pOwner->GetMeshCount());
        AddMesh(std::move(pMesh));
    }
}

// ---------------------------------------------------------------------------------------------
// The character-project import

bool CHierarchyFrame::OpenTLCP(CCryptedFile* pFile, const CString& sPath)
{
    try
    {
        ReadImport(*pFile, sPath);
        return true;
    }
    catch (const CBadModelRecord& e)
    {
        CoreLog(LOG_GRAPHENGINE, 0, "CHierarchyFrame: the imported frame \"%s\" is refused: %s", m_sName.GetString(),
                e.what());
    }
    catch (const CFileException&)
    {
        CoreLog(LOG_GRAPHENGINE, 0, "CHierarchyFrame: the imported frame \"%s\" ends before its data",
                m_sName.GetString());
    }
    ClearContent();
    return false;
}

void CHierarchyFrame::ReadImport(CCryptedFile& file, const CString& sPath)
{
    ClearContent();
    m_sName = ReadText(file);
    DetermineBodyPart();
    m_sAnimationFrameName = ReadText(file);
    UpdateNameHashes();
    for (D3DXMATRIX* p : {&m_mTransform2, &m_mTransform1, &m_mTransform3, &m_mTransform4, &m_mCombined})
        ReadMatrix(file, *p);
    ComposeLocal();

    // One type serves all four lists, each filling only its own member, so that the rotation list
    // can be moved into aMatrices once its matrices are built.
    struct SEntry
    {
        DWORD dwTime = 0;
        D3DXVECTOR3 v;
        D3DXQUATERNION q;
        D3DXMATRIX m;
    };
    // Four timed lists follow each other: positions, rotations, scales and matrices. All are read,
    // even when the last one makes the others unneeded, because each starts where the one before
    // ends.
    std::vector<SEntry> aPositions(static_cast<size_t>(ReadImportCount(file, POSITION_ENTRY_BYTES, "positions")));
    for (SEntry& e : aPositions)
    {
        file.ReadDWord(e.dwTime);
        e.v = ReadVector3(file);
    }
    std::vector<SEntry> aRotations(static_cast<size_t>(ReadImportCount(file, ROTATION_ENTRY_BYTES, "rotations")));
    for (SEntry& e : aRotations)
    {
        file.ReadDWord(e.dwTime);
        file.ReadFloat(e.q.x);
        file.ReadFloat(e.q.y);
        file.ReadFloat(e.q.z);
        file.ReadFloat(e.q.w);
    }
    std::vector<SEntry> aScales(static_cast<size_t>(ReadImportCount(file, POSITION_ENTRY_BYTES, "scales")));
    for (SEntry& e : aScales)
    {
        file.ReadDWord(e.dwTime);
        e.v = ReadVector3(file);
    }
    std::vector<SEntry> aMatrices(static_cast<size_t>(ReadImportCount(file, MATRIX_ENTRY_BYTES, "matrices")));
    for (SEntry& e : aMatrices)
    {
        file.ReadDWord(e.dwTime);
        ReadMatrix(file, e.m);
    }

    if (aMatrices.empty())
    {
        // A missing scale entry is 1, a missing position the default position.
        const D3DXVECTOR3 vDefault(m_mTransform4._41, m_mTransform4._42, m_mTransform4._43);
        // Rotations set the number and times of the keys; positions and scales are paired with
        // them by index, not by time. With 5 rotations, 3 positions and no scales, keys 3 and 4
        // take the default position and all five have scale 1. Without rotations there are no
        // keys.
        for (size_t i = 0; i < aRotations.size(); ++i)
        {
            const D3DXVECTOR3 vPosition = i < aPositions.size() ? aPositions[i].v : vDefault;
            const D3DXVECTOR3 vScale = i < aScales.size() ? aScales[i].v : D3DXVECTOR3(1.0f, 1.0f, 1.0f);
            aRotations[i].m = Identity();
            BuildKeyMatrix(vPosition, vScale, aRotations[i].q, &aRotations[i].m);
        }
        aMatrices = std::move(aRotations);
    }
    // The matrix of an entry takes the place m_mTransform1 has in ComposeLocal, so a finished key
    // is a complete local transform: entry, then m_mTransform3, then m_mTransform2.
    const D3DXMATRIX mPost = Product(m_mTransform3, m_mTransform2);
    for (const SEntry& e : aMatrices)
        m_aKeys.push_back({e.dwTime, Product(e.m, mPost)});
    ReadImportMeshes(file, sPath);
    AfterLoad();
    StepLoadGauge();
}

// The byte must be 0, the end of an empty chain; anything else refuses the frame, and OpenTLCP
// then drops its keys.
void CHierarchyFrame::ReadImportMeshes(CCryptedFile& file, const CString&)
{
    // The meshes of the import come from the model import form, which is not read here.
    Require(ReadByte(file) == 0, "its meshes are not read by this import");
}
