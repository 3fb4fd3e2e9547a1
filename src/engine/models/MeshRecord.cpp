// The mesh record of the model and map files: its writer and its reader, with the reader's
// checks of every count, stride and index against the data.

#include "engine/models/Mesh.h"

#include "engine/scene/BoundedText.h"
#include "engine/scene/MaterialArray.h"
#include "platform/mfc/FileException.h"
#include "system/foundation/Logger.h"
#include "system/foundation/files/CryptedFile.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

namespace
{
// Versions whose records carry blocks that later ones dropped.
constexpr BYTE FIRST_THREE_FLOATS = 17;
constexpr BYTE FIRST_TRAILING_BLOCK = 29;
// The last version, inclusive, that carries either block. Version 20 has the three floats only, 29
// to 34 have both blocks, and 35 has neither.
constexpr BYTE LAST_DROPPED = 34;
constexpr UINT TRAILING_BLOCK_BYTES = 73;
// The fewest bytes of a group (count and has-extra), a level (counts, stride, format, index
// size) and a bone (an empty name and its matrix).
constexpr UINT MIN_GROUP_BYTES = 5;
constexpr UINT MIN_LOD_BYTES = 28;
constexpr UINT MIN_BONE_BYTES = 65;
constexpr UINT RANGE_BYTES = 20;
constexpr UINT MIN_ARRAY_BYTES = 4;
constexpr DWORD RIGID_FVF = 0x112;

// A record that does not fit its data; the text names what.
class CBadMeshRecord : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The limit behind the reader's size checks. The subtraction is unsigned, so it relies on the
// position not being past the size.
UINT BytesLeft(const CCryptedFile& file)
{
    return file.GetSize() - file.GetPosition();
}

// Throwing lets the nested readers stop anywhere without passing results back up. Open catches the
// exception, logs the text and clears the record.
void Require(bool bHolds, const char* pszWhat)
{
    if (!bHolds)
        throw CBadMeshRecord(pszWhat);
}

// A count read from the file that must fit in the bytes left at nMinBytes each.
int ReadCount(CCryptedFile& file, UINT nMinBytes, const char* pszWhat)
{
    int nCount = 0;
    file.ReadInt(nCount);
    // The product is formed in 64 bits so that a huge count cannot wrap round and pass. With 100
    // bytes left at 5 bytes each, 20 is accepted and 21 refused. Callers size their lists by the
    // result, so the check also limits what they allocate.
    Require(nCount >= 0 && static_cast<std::uint64_t>(nCount) * nMinBytes <= BytesLeft(file), pszWhat);
    return nCount;
}

void ReadBytes(CCryptedFile& file, void* pTarget, std::uint64_t nBytes, const char* pszWhat)
{
    // Once this holds, nBytes is no larger than a UINT, so the cast in the read loses nothing. A
    // size of 0 skips the read, since an empty vector may give a null pointer.
    Require(nBytes <= BytesLeft(file), pszWhat);
    if (nBytes > 0)
        file.Read(pTarget, static_cast<UINT>(nBytes));
}

void ReadMatrix(CCryptedFile& file, D3DXMATRIX& m)
{
    Require(file.ReadMatrix(m), "the data ends inside a matrix");
}

void ReadVector(CCryptedFile& file, D3DXVECTOR3& v)
{
    file.ReadFloat(v.x);
    file.ReadFloat(v.y);
    file.ReadFloat(v.z);
}

void WriteVector(CCryptedFile& file, const D3DXVECTOR3& v)
{
    file.WriteFloat(v.x);
    file.WriteFloat(v.y);
    file.WriteFloat(v.z);
}

void WriteText(CCryptedFile& file, const CString& s)
{
    // The zero after the characters ends the text, because no length is written. ReadRecord takes
    // these texts back with ReadLineString.
    file.Write(s.GetString(), static_cast<UINT>(s.GetLength()));
    file.WriteChar('\0');
}

void WriteGroup(CCryptedFile& file, const SMeshSubsetInfo& group)
{
    // ReadGroup reads exactly as many indices as this count says, so m_iBoneCount must equal the
    // length of m_piBoneIndex. Otherwise everything after the group is read from the wrong place.
    file.WriteInt(group.m_iBoneCount);
    for (int n : group.m_piBoneIndex)
        file.WriteInt(n);
    file.WriteBool(group.m_pExtra != nullptr);
    if (!group.m_pExtra)
        return;
    const SMeshSubsetExtra& extra = *group.m_pExtra;
    file.WriteFloat(extra.m_fFirst);
    file.WriteFloat(extra.m_fSecond);
    WriteVector(file, extra.m_vFirst);
    WriteVector(file, extra.m_vSecond);
    file.WriteMatrix(extra.m_mMatrix);
}

SMeshSubsetInfo ReadGroup(CCryptedFile& file)
{
    SMeshSubsetInfo group;
    // SetBoneCount sizes the index list that the loop then fills. The indices cannot be judged
    // yet, because the bone table comes later in the record; ReadBones checks them.
    group.SetBoneCount(ReadCount(file, 4, "a group's bone count does not fit in the data"));
    for (int& n : group.m_piBoneIndex)
        file.ReadInt(n);
    bool bExtra = false;
    file.ReadBool(bExtra);
    if (bExtra)
    {
        group.m_pExtra = std::make_unique<SMeshSubsetExtra>();
        SMeshSubsetExtra& extra = *group.m_pExtra;
        file.ReadFloat(extra.m_fFirst);
        file.ReadFloat(extra.m_fSecond);
        ReadVector(file, extra.m_vFirst);
        ReadVector(file, extra.m_vSecond);
        ReadMatrix(file, extra.m_mMatrix);
    }
    return group;
}

// The bytes of a buffer, cut or padded with zeros to the size the record gives them.
template <typename TBuffer> void WriteBufferBytes(CCryptedFile& file, const TBuffer* pBuffer, std::uint64_t nBytes)
{
    // The reader works out the size from the counts and the stride, so exactly that many bytes
    // must be written whatever the buffer holds. If 96 are due and the buffer has 64, 32 zeros
    // follow; a null buffer gives zeros throughout.
    std::vector<BYTE> aBytes(static_cast<size_t>(nBytes), 0);
    const size_t nCopy = pBuffer ? static_cast<size_t>(std::min<std::uint64_t>(nBytes, pBuffer->GetBytes().size())) : 0;
    if (nCopy > 0)
        std::memcpy(aBytes.data(), pBuffer->GetBytes().data(), nCopy);
    if (!aBytes.empty())
        file.Write(aBytes.data(), static_cast<UINT>(aBytes.size()));
}

void WriteLOD(CCryptedFile& file, const SMeshLODInfo& lod)
{
    file.WriteInt(lod.m_iVertexCount);
    file.WriteInt(lod.m_iIndexCount);
    file.WriteInt(lod.m_iFaceCount);
    file.WriteInt(static_cast<int>(lod.m_pRanges.size()));
    for (const D3DXATTRIBUTERANGE& r : lod.m_pRanges)
        for (DWORD n : {r.AttribId, r.VertexStart, r.VertexCount, r.FaceStart, r.FaceCount})
            file.WriteInt(static_cast<int>(n));
    D3DVERTEXBUFFER_DESC vb;
    if (lod.m_pVB)
        lod.m_pVB->GetDesc(&vb);
    // Derived from the buffer's format rather than taken from the mesh, which is the relation
    // ReadLOD demands between the two numbers.
    const int nStride = static_cast<int>(D3DXGetFVFVertexSize(vb.FVF));
    file.WriteInt(nStride);
    file.WriteInt(static_cast<int>(vb.FVF));
    WriteBufferBytes(file, lod.m_pVB, static_cast<std::uint64_t>(nStride) * static_cast<UINT>(lod.m_iVertexCount));
    D3DINDEXBUFFER_DESC ib;
    if (lod.m_pIB)
        lod.m_pIB->GetDesc(&ib);
    const int nIndexSize = ib.Format == D3DFMT_INDEX32 ? 4 : 2;
    file.WriteInt(nIndexSize);
    // Sized by the face count, as in ReadLOD, not by m_iIndexCount: 10 faces with 2-byte indices
    // take 60 bytes.
    WriteBufferBytes(file, lod.m_pIB,
                     static_cast<std::uint64_t>(nIndexSize) * 3 * static_cast<UINT>(lod.m_iFaceCount));
}

// Goes through the indices in the width they are stored in. An index equal to the vertex count is
// already refused, so a level without vertices can have no indices at all.
template <typename TIndex> void CheckIndices(const std::vector<BYTE>& aBytes, DWORD nVertices)
{
    for (size_t i = 0; i + sizeof(TIndex) <= aBytes.size(); i += sizeof(TIndex))
    {
        TIndex n;
        std::memcpy(&n, &aBytes[i], sizeof(TIndex));
        Require(n < nVertices, "an index is not below the vertex count");
    }
}

SMeshLODInfo ReadLOD(CCryptedFile& file)
{
    SMeshLODInfo lod;
    file.ReadInt(lod.m_iVertexCount);
    file.ReadInt(lod.m_iIndexCount);
    file.ReadInt(lod.m_iFaceCount);
    // Compared in 64 bits, since three times a large face count would overflow an int. Negative
    // counts are refused here because the sizes below are computed from unsigned copies.
    Require(lod.m_iVertexCount >= 0 && lod.m_iFaceCount >= 0 &&
                static_cast<std::int64_t>(lod.m_iIndexCount) == 3 * static_cast<std::int64_t>(lod.m_iFaceCount),
            "a level's vertex, index or face count is wrong");
    lod.m_iRangeCount = ReadCount(file, RANGE_BYTES, "a level's range count does not fit in the data");
    lod.m_pRanges.resize(static_cast<size_t>(lod.m_iRangeCount));
    const auto nVertices = static_cast<DWORD>(lod.m_iVertexCount);
    const auto nFaces = static_cast<DWORD>(lod.m_iFaceCount);
    for (D3DXATTRIBUTERANGE& r : lod.m_pRanges)
    {
        for (DWORD* p : {&r.AttribId, &r.VertexStart, &r.VertexCount, &r.FaceStart, &r.FaceCount})
            file.ReadDWord(*p);
        ClampAttributeRange(r, nVertices, nFaces);
    }
    int nStride = 0, nFVF = 0;
    file.ReadInt(nStride);
    file.ReadInt(nFVF);
    // Tying the stride to the format lets later code rely on either one. A stride of 0 or below is
    // refused before it enters the size calculation.
    Require(nStride > 0 && static_cast<UINT>(nStride) == D3DXGetFVFVertexSize(static_cast<DWORD>(nFVF)),
            "a level's stride is not the vertex size of its format");
    const std::uint64_t nVertexBytes = static_cast<std::uint64_t>(nStride) * nVertices;
    // Checked before the vector is created, since the same test inside ReadBytes would come after
    // the allocation. A stride of 32 with 268435456 vertices would ask for 8 GiB.
    Require(nVertexBytes <= BytesLeft(file), "a level's vertices do not fit in the data");
    std::vector<BYTE> aVertices(static_cast<size_t>(nVertexBytes));
    ReadBytes(file, aVertices.data(), nVertexBytes, "a level's vertices do not fit in the data");
    int nIndexSize = 0;
    file.ReadInt(nIndexSize);
    Require(nIndexSize == 2 || nIndexSize == 4, "a level's index size is neither 2 nor 4");
    const std::uint64_t nIndexBytes = static_cast<std::uint64_t>(nIndexSize) * 3 * nFaces;
    Require(nIndexBytes <= BytesLeft(file), "a level's indices do not fit in the data");
    std::vector<BYTE> aIndices(static_cast<size_t>(nIndexBytes));
    ReadBytes(file, aIndices.data(), nIndexBytes, "a level's indices do not fit in the data");
    // The indices are checked before the buffers are created, so a level refused here has made
    // neither of them.
    if (nIndexSize == 2)
        CheckIndices<std::uint16_t>(aIndices, nVertices);
    else
        CheckIndices<std::uint32_t>(aIndices, nVertices);

    // The format is stored with the buffer because RequireMeshLayout, and WriteLOD when saving,
    // read it back from the description.
    lod.m_pVB = new IDirect3DVertexBuffer9(D3DVERTEXBUFFER_DESC{0, static_cast<DWORD>(nFVF), D3DPOOL_MANAGED,
                                                                static_cast<UINT>(nVertexBytes)});
    lod.m_pIB = new IDirect3DIndexBuffer9(D3DINDEXBUFFER_DESC{nIndexSize == 4 ? D3DFMT_INDEX32 : D3DFMT_INDEX16, 0,
                                                              D3DPOOL_MANAGED, static_cast<UINT>(nIndexBytes)});
    void* pData = nullptr;
    // Offset 0 and size 0 lock the whole buffer. A level without vertices has nothing to copy and
    // skips the lock.
    if (!aVertices.empty() && lod.m_pVB->Lock(0, 0, &pData, 0) == S_OK)
    {
        std::memcpy(pData, aVertices.data(), aVertices.size());
        lod.m_pVB->Unlock();
    }
    if (!aIndices.empty() && lod.m_pIB->Lock(0, 0, &pData, 0) == S_OK)
    {
        std::memcpy(pData, aIndices.data(), aIndices.size());
        lod.m_pIB->Unlock();
    }
    return lod;
}

// The shader types whose vertices need tangent frames.
bool NeedsTangents(int nType)
{
    // ReadMaterials asks this for each material, and one match is enough to set m_bNeedsTangents,
    // which settles the vertex layout at the end of ReadRecord.
    switch (nType)
    {
    case 7:
    case 8:
    case 9:
    case 12:
    case 18:
    case 19:
    case 20:
    case 32:
    case 33:
    case 35:
        return true;
    default:
        return false;
    }
}
} // namespace

void CMesh::Save(CCryptedFile* pFile, const CString& sPath, BYTE nVersion) const
{
    // The record has no field names or tags, so the order and width of every write must match
    // ReadRecord. Neither the three floats nor the trailing block is written, so reading the
    // result as version 20, for example, would swallow three floats that belong to the materials.
    CCryptedFile& file = *pFile;
    WriteText(file, m_sName);
    WriteText(file, m_sMark);
    file.WriteDWord(static_cast<DWORD>(m_iRenderKind));
    WriteVector(file, m_vSize);
    file.WriteFloat(m_fRadius);
    WriteVector(file, m_vCenter);
    WriteVector(file, m_vAverage);
    file.WriteInt(static_cast<int>(m_dwFVF));
    file.WriteInt(m_iStride);
    file.WriteInt(m_iVertexKind);
    file.WriteDWord(m_iShadowKind);
    for (bool b : {m_bCroppable, m_bBatchFlag, m_bVertexColor, m_bAlphaBlend, m_bObjectFlag, m_bHeaderFlag,
                   m_bCastIndexFlag})
        file.WriteBool(b);
    file.WriteDWord(static_cast<DWORD>(m_iAlphaRefBias));
    for (bool b : {m_bParallax, m_bNonIndexed, m_bShadowMapCaster})
        file.WriteBool(b);
    file.WriteDWord(static_cast<DWORD>(m_aMaterials.GetCount()));
    for (const CMaterialArray* pArray : m_aMaterials)
        pArray->Write(file);
    file.WriteDWord(static_cast<DWORD>(m_aSubsets.size()));
    for (const SMeshSubsetInfo& group : m_aSubsets)
        WriteGroup(file, group);
    file.WriteDWord(static_cast<DWORD>(m_aLODs.size()));
    for (const SMeshLODInfo& lod : m_aLODs)
        WriteLOD(file, lod);
    file.WriteInt(static_cast<int>(m_pBones.size()));
    for (const SMeshBone& bone : m_pBones)
    {
        // ReadBones reads the name with the same bound, so the two must change together.
        WriteBoundedText(file, bone.m_sName, BONE_NAME_BOUND);
        file.WriteMatrix(bone.m_mOffset);
    }
}

bool CMesh::Open(CCryptedFile* pFile, const CString& sPath, BYTE nVersion)
{
    CCryptedFile& file = *pFile;
    // Both kinds of failure end in the same clean-up below. Other exceptions, such as a failed
    // allocation, pass through to the caller without it.
    try
    {
        ReadRecord(file, sPath, nVersion);
        return true;
    }
    catch (const CBadMeshRecord& e)
    {
        CoreLog(LOG_GRAPHENGINE, 0, "CMesh: the record of \"%s\" is refused: %s", m_sName.GetString(), e.what());
    }
    catch (const CFileException&)
    {
        CoreLog(LOG_GRAPHENGINE, 0, "CMesh: the record of \"%s\" ends before its data", m_sName.GetString());
    }
    // Levels or groups read before the failure must not stay behind as half a mesh. Header values
    // such as the name, the bounds and the stride keep what was read.
    ClearRecord();
    return false;
}

void CMesh::ClearRecord()
{
    ClearMaterials();
    m_aSubsets.clear();
    m_aLODs.clear();
    m_pBones.clear();
    m_iBoneCount = 0;
    m_iCurSubset = -1;
    m_iCurLOD = -1;
}

void CMesh::ReadRecord(CCryptedFile& file, const CString& sPath, BYTE nVersion)
{
    // The readers append to the lists, so opening a second record on the same mesh would otherwise
    // add to the first. m_bNeedsTangents is reset for the same reason, as ReadMaterials only ever
    // turns it on.
    ClearRecord();
    m_bNeedsTangents = false;
    m_sSpare.Empty();
    // Must be set before ReadMaterials, which hands it to each material array.
    m_sPath = sPath;
    file.ReadLineString(m_sName);
    file.ReadLineString(m_sMark);
    DWORD nValue = 0;
    file.ReadDWord(nValue);
    m_iRenderKind = static_cast<int>(nValue);
    ReadVector(file, m_vSize);
    file.ReadFloat(m_fRadius);
    ReadVector(file, m_vCenter);
    ReadVector(file, m_vAverage);
    int nFVF = 0;
    file.ReadInt(nFVF);
    m_dwFVF = static_cast<DWORD>(nFVF);
    file.ReadInt(m_iStride);
    file.ReadInt(m_iVertexKind);
    file.ReadDWord(m_iShadowKind);
    for (bool* p : {&m_bCroppable, &m_bBatchFlag, &m_bVertexColor, &m_bAlphaBlend, &m_bObjectFlag, &m_bHeaderFlag,
                    &m_bCastIndexFlag})
        file.ReadBool(*p);
    file.ReadDWord(nValue);
    m_iAlphaRefBias = static_cast<int>(nValue);
    for (bool* p : {&m_bParallax, &m_bNonIndexed, &m_bShadowMapCaster})
        file.ReadBool(*p);
    // The values are not kept, but they must be read so that the materials start at the right
    // position.
    if (nVersion >= FIRST_THREE_FLOATS && nVersion <= LAST_DROPPED)
        for (int i = 0; i < 3; ++i)
            file.GetFloat();
    ReadMaterials(file, nVersion);
    const int nGroups = ReadCount(file, MIN_GROUP_BYTES, "the group count does not fit in the data");
    for (int i = 0; i < nGroups; ++i)
        m_aSubsets.push_back(ReadGroup(file));
    const int nLODs = ReadCount(file, MIN_LOD_BYTES, "the level count does not fit in the data");
    for (int i = 0; i < nLODs; ++i)
    {
        m_aLODs.push_back(ReadLOD(file));
        // Ranges and groups are paired by position: Place uses a face's range number to pick the
        // palette from m_aSubsets. Each level therefore needs one range per group.
        Require(m_aLODs.back().m_iRangeCount == nGroups, "a level's range count differs from the group count");
        RequireMeshLayout(m_aLODs.back());
    }
    ReadBones(file);
    // Read and thrown away, though a record that ends inside the block is still refused.
    if (nVersion >= FIRST_TRAILING_BLOCK && nVersion <= LAST_DROPPED)
    {
        std::vector<BYTE> aDropped(TRAILING_BLOCK_BYTES);
        ReadBytes(file, aDropped.data(), TRAILING_BLOCK_BYTES, "the data ends inside the trailing block");
    }
    // Overrides the flag read from the record for these two kinds; for the others the stored value
    // stands.
    if (m_iRenderKind == 1 || m_iRenderKind == 2)
        m_bShadowMapCaster = true;
    StripVertexColor();
    // These two flags are not part of the record, so they are worked out anew from the first
    // material array. One matching material sets a flag for the whole mesh, and without materials
    // both stay false.
    m_bLateRendered = false;
    m_bSpecialShader = false;
    if (m_aMaterials.GetCount() > 0)
        for (const CMaterial* pMaterial : m_aMaterials[0]->m_aMaterials)
        {
            m_bLateRendered = m_bLateRendered || pMaterial->IsLateRendered();
            m_bSpecialShader = m_bSpecialShader || pMaterial->IsVelvetGlassOrEmissiveType();
        }
    // Only the rigid layout has a tangent form; blend data would be cut off by it.
    if (!m_bNeedsTangents)
        ConvertTangentLayout(true);
    else if (m_dwFVF == RIGID_FVF)
        ConvertTangentLayout(false);
}

// The layout conversions walk every level with the mesh's own format and stride.
void CMesh::RequireMeshLayout(const SMeshLODInfo& lod) const
{
    // Called once per level, so a mesh without levels is not held to this rule.
    Require(m_iStride > 0 && static_cast<UINT>(m_iStride) == D3DXGetFVFVertexSize(m_dwFVF),
            "the mesh's stride is not the vertex size of its format");
    D3DVERTEXBUFFER_DESC desc;
    lod.m_pVB->GetDesc(&desc);
    // ReadLOD has already matched the level's stride to its format, so equal formats also mean
    // that the level's stride equals the mesh's.
    Require(desc.FVF == m_dwFVF, "a level's format is not the mesh's");
}

void CMesh::ReadMaterials(CCryptedFile& file, BYTE nVersion)
{
    const int nArrays = ReadCount(file, MIN_ARRAY_BYTES, "the material array count does not fit in the data");
    for (int i = 0; i < nArrays; ++i)
    {
        auto* pArray = new CMaterialArray();
        // Added before it is read, so that if the read is refused the array is already in
        // m_aMaterials when ClearRecord runs.
        m_aMaterials.Add(pArray);
        Require(pArray->Read(file, m_sPath, nVersion), "a material count does not fit in the data");
        for (const CMaterial* pMaterial : pArray->m_aMaterials)
        {
            // Starts from the value read from the record. A material of type 12 can turn the flag
            // on, but the lack of one does not turn it off.
            m_bParallax = m_bParallax || pMaterial->GetShaderType() == 12;
            m_bNeedsTangents = m_bNeedsTangents || NeedsTangents(pMaterial->GetShaderType());
        }
    }
}

void CMesh::ReadBones(CCryptedFile& file)
{
    const int nBones = ReadCount(file, MIN_BONE_BYTES, "the bone count does not fit in the data");
    m_pBones.resize(static_cast<size_t>(nBones));
    for (SMeshBone& bone : m_pBones)
    {
        bone.m_sName = ReadBoundedText(file, BONE_NAME_BOUND);
        ReadMatrix(file, bone.m_mOffset);
    }
    m_iBoneCount = nBones;
    // The groups came before the bone table, so this is the first point where their indices can be
    // checked. With 3 bones, 0 to 2 pass and 3 is refused; with none, a group that lists any bone
    // is refused. ComputeOwnPalettes later looks the bones up by these numbers.
    for (const SMeshSubsetInfo& group : m_aSubsets)
        for (int n : group.m_piBoneIndex)
            Require(n >= 0 && n < nBones, "a group's bone index is outside the bone table");
}
