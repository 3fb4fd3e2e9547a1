// The editor's two import forms of a mesh: the model import and the character project's mesh
// record. Neither is written by this system; both are checked against their data as the mesh
// record is.

#include "engine/models/Mesh.h"

#include "engine/scene/Material.h"
#include "engine/scene/MaterialArray.h"
#include "platform/engine/EffectRecords.h"
#include "platform/engine/Engine.h"
#include "platform/mfc/FileException.h"
#include "system/foundation/Logger.h"
#include "system/foundation/ShellServices.h"
#include "system/foundation/files/CryptedFile.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace
{
constexpr const char* MODEL_HEADER = "Tolmen Model CF";
constexpr DWORD FVF_COLOURED = 0x152;
constexpr DWORD FVF_SKINNED = 0x111C;
constexpr DWORD FVF_RIGID = 0x112;
// The size of one stored range, five 4-byte fields, which is copied straight over a
// D3DXATTRIBUTERANGE.
constexpr int RANGE_BYTES = 20;
constexpr int MAX_RANGE_VALUE = 65535;
constexpr int BONE_LINE_BOUND = 1000;
constexpr DWORD SOFTWARE_PROCESSING = 0x10;
constexpr int RENDER_KIND_COLOURED = 5;
constexpr int RENDER_KIND_SKINNED = 4;

// Thrown for data that can be read but breaks a rule. The two open methods catch it and
// CFileException, each with its own log line; other exceptions pass on to the caller.
class CBadImport : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

void Require(bool bHolds, const char* pszWhat)
{
    if (!bHolds)
        throw CBadImport(pszWhat);
}

UINT BytesLeft(const CCryptedFile& file)
{
    return file.GetSize() - file.GetPosition();
}

// A count read from the file that must fit in the bytes left at nBytes each.
int ReadCount(CCryptedFile& file, std::uint64_t nBytes, const char* pszWhat)
{
    int n = 0;
    // The product is formed in 64 bits, so a huge count can't wrap and slip through. A count of
    // 100 at 32 bytes each needs 3200 bytes left; with nBytes 0 only the sign is tested. This
    // keeps the sizes allocated later within what the file could supply.
    file.ReadInt(n);
    Require(n >= 0 && static_cast<std::uint64_t>(n) * nBytes <= BytesLeft(file), pszWhat);
    return n;
}

bool ReadFlag(CCryptedFile& file)
{
    unsigned char c = 0;
    file.ReadChar(c);
    return c != 0;
}

std::vector<BYTE> ReadRaw(CCryptedFile& file, std::uint64_t nBytes, const char* pszWhat)
{
    // Checked before the vector is allocated, so a bad size is refused without asking for the
    // memory.
    Require(nBytes <= BytesLeft(file), pszWhat);
    std::vector<BYTE> a(static_cast<size_t>(nBytes));
    if (!a.empty())
        file.Read(a.data(), static_cast<UINT>(nBytes));
    return a;
}

void RequireIndicesBelow(const std::vector<BYTE>& aIndices, DWORD nVertices)
{
    // Takes the indices as 32-bit values. With 100 vertices, index 99 passes and 100 is refused.
    for (size_t i = 0; i + 4 <= aIndices.size(); i += 4)
    {
        std::uint32_t n = 0;
        std::memcpy(&n, &aIndices[i], 4);
        Require(n < nVertices, "an index is not below the vertex count");
    }
}

// The buffer must have been created with the size of aBytes, as MakeLOD does, because the whole
// vector is copied. The same pointer is returned so that creation and filling fit in one
// expression.
template <typename TBuffer> TBuffer* MakeFilled(TBuffer* pBuffer, const std::vector<BYTE>& aBytes)
{
    void* pData = nullptr;
    if (!aBytes.empty() && pBuffer->Lock(0, 0, &pData, 0) == S_OK)
    {
        std::memcpy(pData, aBytes.data(), aBytes.size());
        pBuffer->Unlock();
    }
    return pBuffer;
}

// A level of the given geometry with 32-bit indices.
SMeshLODInfo MakeLOD(DWORD dwFVF, DWORD dwUsage, int nVertices, int nFaces, const std::vector<BYTE>& aVertices,
                     const std::vector<BYTE>& aIndices)
{
    // The ranges are left empty and m_iRangeCount at 0; each caller fills them from its own file
    // layout.
    SMeshLODInfo lod;
    lod.m_iVertexCount = nVertices;
    lod.m_iFaceCount = nFaces;
    lod.m_iIndexCount = 3 * nFaces;
    lod.m_pVB = MakeFilled(new IDirect3DVertexBuffer9(D3DVERTEXBUFFER_DESC{dwUsage, dwFVF, D3DPOOL_MANAGED,
                                                                           static_cast<UINT>(aVertices.size())}),
                           aVertices);
    lod.m_pIB = MakeFilled(new IDirect3DIndexBuffer9(D3DINDEXBUFFER_DESC{D3DFMT_INDEX32, dwUsage, D3DPOOL_MANAGED,
                                                                         static_cast<UINT>(aIndices.size())}),
                           aIndices);
    return lod;
}

bool HardwareVertexProcessing()
{
    IShellServices* pShell = GetShellServices();
    const C_Engine* pEngine = pShell ? pShell->GetEngine() : nullptr;
    // Without a shell or an engine the answer is true, so buffers are then made with usage 0.
    return !pEngine || pEngine->HasHardwareVertexProcessing();
}

void ReadExtra(CCryptedFile& file, SMeshSubsetExtra& extra)
{
    // ReadMatrix reports failure by its result, which is turned into a refusal here.
    Require(file.ReadMatrix(extra.m_mMatrix), "the data ends inside a matrix");
    for (D3DXVECTOR3* p : {&extra.m_vFirst, &extra.m_vSecond})
    {
        file.ReadFloat(p->x);
        file.ReadFloat(p->y);
        file.ReadFloat(p->z);
    }
    file.ReadFloat(extra.m_fFirst);
    file.ReadFloat(extra.m_fSecond);
}

D3DXVECTOR3 ReadVector(CCryptedFile& file)
{
    // Separate statements fix the order x, y, z in which the file is read.
    D3DXVECTOR3 v;
    file.ReadFloat(v.x);
    file.ReadFloat(v.y);
    file.ReadFloat(v.z);
    return v;
}
} // namespace

// Clears the record, then reads it from the file; pFile must not be null. Returns true once
// reading ends without one of the two caught exceptions.
bool CMesh::OpenModelCF(const CString& sPath, CCryptedFile* pFile)
{
    try
    {
        ClearRecord();
        m_iVertexKind = 1;
        m_sPath = sPath;
        ReadModelCF(*pFile);
        return true;
    }
    catch (const CBadImport& e)
    {
        CoreLog(LOG_GRAPHENGINE, 0, "CMesh: the model import \"%s\" is refused: %s", sPath.GetString(), e.what());
    }
    catch (const CFileException&)
    {
        CoreLog(LOG_GRAPHENGINE, 0, "CMesh: the model import \"%s\" ends before its data", sPath.GetString());
    }
    // Only the handlers lead here. Reading may have stopped with levels or materials already
    // added, so the record is cleared again.
    ClearRecord();
    return false;
}

// Reads the fields strictly in file order: flags, counts, materials, levels, render kind, subset
// extras, tail. Values that aren't kept are still read, since skipping one would shift everything
// after it.
void CMesh::ReadModelCF(CCryptedFile& file)
{
    CString sHeader;
    file.ReadLineString(sHeader);
    // With any other first line nothing more is read from the file; FinishImport still runs and
    // the open method returns true.
    if (sHeader == MODEL_HEADER)
    {
        m_bHeaderFlag = ReadFlag(file);
        m_bCastIndexFlag = ReadFlag(file);
        ReadFlag(file);
        const bool bSkinned = ReadFlag(file);
        m_bVertexColor = ReadFlag(file);
        short nMaterials = 0;
        file.ReadShort(nMaterials);
        // Going through unsigned short keeps counts above 32767 positive: a stored -1 means 65535.
        const int nCount = static_cast<unsigned short>(nMaterials);
        unsigned char nLODs = 0;
        file.ReadChar(nLODs);
        auto* pArray = new CMaterialArray();
        // The array joins the mesh before its materials are read, so if reading throws it isn't
        // held by the local pointer alone.
        AddMaterial(pArray);
        for (int i = 0; i < nCount; ++i)
            pArray->ReadTextMaterial(m_sPath, file);
        // Vertex colour takes precedence over skinning when both flags are set. The stride that
        // follows from this format decides how the level data is cut into vertices.
        m_dwFVF = m_bVertexColor ? FVF_COLOURED : bSkinned ? FVF_SKINNED : FVF_RIGID;
        m_iStride = static_cast<int>(D3DXGetFVFVertexSize(m_dwFVF));
        ReadModelLODs(file, nCount, nLODs);
        m_iRenderKind = 0;
        if (bSkinned)
            file.ReadInt(m_iRenderKind);
        // Kind 5 is given only when no other kind was read, so a skinned import's non-zero kind
        // stands.
        if (m_iRenderKind == 0 && m_bVertexColor)
            m_iRenderKind = RENDER_KIND_COLOURED;
        for (int i = 0; i < nCount; ++i)
        {
            m_aSubsets.emplace_back(m_iRenderKind, 0);
            // A skinned import of a kind that makes no extra record still reads one, so the
            // data stays aligned.
            if (!bSkinned)
                continue;
            // Kinds 1 to 3 already got their extra record from the constructor; the others get it
            // here.
            if (!m_aSubsets.back().m_pExtra)
                m_aSubsets.back().m_pExtra = std::make_unique<SMeshSubsetExtra>();
            ReadExtra(file, *m_aSubsets.back().m_pExtra);
        }
        ReadModelTail(file, bSkinned);
    }
    FinishImport(true);
}

// Reads up to nLODs levels, each checked and built in full before it is added. A line without
// "LOD" ends the levels early, and that line has then been consumed.
void CMesh::ReadModelLODs(CCryptedFile& file, int nMaterials, int nLODs)
{
    for (int l = 0; l < nLODs; ++l)
    {
        CString sLine;
        file.ReadLineString(sLine);
        if (sLine.Find("LOD") < 0)
            break;
        // Only the sign is tested here. The upper bound comes from the index count, which must fit
        // in the data and equal three times the faces.
        const int nFaces = ReadCount(file, 0, "a level's face count is negative");
        const int nVertices = ReadCount(file, static_cast<std::uint64_t>(m_iStride), "a level's vertices do not fit in the data");
        const int nIndices = ReadCount(file, 4, "a level's indices do not fit in the data");
        // Compared in 64 bits because three times a large face count would overflow an int. 12
        // faces need exactly 36 indices.
        Require(static_cast<std::int64_t>(nIndices) == 3 * static_cast<std::int64_t>(nFaces),
                "a level's index count is not three times its faces");
        // The value is read and dropped to reach the vertices.
        file.GetInt();
        const std::vector<BYTE> aVertices =
            ReadRaw(file, static_cast<std::uint64_t>(nVertices) * static_cast<std::uint64_t>(m_iStride),
                    "a level's vertices do not fit in the data");
        const std::vector<BYTE> aIndices = ReadRaw(file, static_cast<std::uint64_t>(nIndices) * 4,
                                                   "a level's indices do not fit in the data");
        RequireIndicesBelow(aIndices, static_cast<DWORD>(nVertices));
        SMeshLODInfo lod = MakeLOD(m_dwFVF, 0, nVertices, nFaces, aVertices, aIndices);
        const std::vector<BYTE> aRanges = ReadRaw(file, static_cast<std::uint64_t>(nMaterials) * RANGE_BYTES,
                                                  "a level's ranges do not fit in the data");
        lod.m_pRanges.resize(static_cast<size_t>(nMaterials));
        lod.m_iRangeCount = nMaterials;
        for (size_t r = 0; r < lod.m_pRanges.size(); ++r)
        {
            // The stored ranges are taken over as raw bytes and then cut to this level, so their
            // values never reach beyond its vertices and faces.
            std::memcpy(&lod.m_pRanges[r], &aRanges[r * RANGE_BYTES], RANGE_BYTES);
            ClampAttributeRange(lod.m_pRanges[r], static_cast<DWORD>(nVertices), static_cast<DWORD>(nFaces));
        }
        m_aLODs.push_back(std::move(lod));
    }
}

// Reads what follows the subsets: bounds, flags, mark and name, with unused values passed over in
// between. The name then decides how the geometry is finished.
void CMesh::ReadModelTail(CCryptedFile& file, bool bSkinned)
{
    if (bSkinned)
        file.GetFloat();
    m_vCenter = ReadVector(file);
    file.ReadFloat(m_fRadius);
    m_vSize = ReadVector(file);
    for (int i = 0; i < 3; ++i)
        ReadVector(file);
    m_bCroppable = ReadFlag(file);
    m_bObjectFlag = ReadFlag(file);
    // One flag turns off culling for every material the mesh holds, which is why the materials
    // have to be in place before the tail is read.
    if (ReadFlag(file))
        for (CMaterialArray* pArray : m_aMaterials)
            for (CMaterial* pMaterial : pArray->m_aMaterials)
                pMaterial->m_nCullMode = CMaterial::CULL_NONE;
    m_bAlphaBlend = ReadFlag(file);
    m_iShadowKind = ReadFlag(file) ? 1 : 0;
    m_bBatchFlag = ReadFlag(file);
    file.GetInt();
    m_iStride = static_cast<int>(D3DXGetFVFVertexSize(m_dwFVF));
    file.GetInt();
    file.ReadLineString(m_sMark);
    file.ReadLineString(m_sName);
    if (m_sName.Find("Terrain Plane") < 0)
        NarrowIndices();
    else
        BuildPlanePositions();
    CoreLog(LOG_GRAPHENGINE, 100, "%s ...Loaded", m_sName.GetString());
    // The 9 skips the length of "ALPHAREF=", so a mark containing "ALPHAREF=128" gives 128. atoi
    // yields 0 when no digits follow, and without the key the bias is left unchanged.
    const int nAt = m_sMark.Find("ALPHAREF=");
    if (nAt >= 0)
        m_iAlphaRefBias = std::atoi(m_sMark.GetString() + nAt + 9);
}

// The last step of both imports. Only the model import passes true, so only it looks for tangents
// and sets m_bShadowMapCaster here.
void CMesh::FinishImport(bool bTangentsByMask)
{
    if (bTangentsByMask)
    {
        bool bTangents = false;
        // Material i is paired with subset i, and materials beyond the subsets are ignored. A
        // single material with bit 0x02 in its mask is enough to convert the whole mesh.
        for (const CMaterialArray* pArray : m_aMaterials)
            for (int i = 0; i < pArray->m_aMaterials.GetCount() && i < static_cast<int>(m_aSubsets.size()); ++i)
                bTangents = bTangents || (pArray->m_aMaterials[i]->m_dwTextureMask & 0x02) != 0;
        if (bTangents)
            ConvertTangentLayout(false);
        m_bShadowMapCaster = m_iShadowKind == 0 && m_iRenderKind >= 0 && m_iRenderKind <= 2;
    }
    StripVertexColor();
}

bool CMesh::OpenFrameMesh(const CString& sPath, CCryptedFile* pFile)
{
    try
    {
        ClearRecord();
        m_sPath = sPath;
        ReadFrameMesh(*pFile);
        return true;
    }
    catch (const CBadImport& e)
    {
        CoreLog(LOG_GRAPHENGINE, 0, "CMesh: the frame mesh of \"%s\" is refused: %s", sPath.GetString(), e.what());
    }
    catch (const CFileException&)
    {
        CoreLog(LOG_GRAPHENGINE, 0, "CMesh: the frame mesh of \"%s\" ends before its data", sPath.GetString());
    }
    ClearRecord();
    return false;
}

// Reads one level, the bone names and then the subsets. The level and the bone table must be
// stored first, because ReadFrameSubset writes ranges into the last level and offsets into the
// bones.
void CMesh::ReadFrameMesh(CCryptedFile& file)
{
    const DWORD dwUsage = HardwareVertexProcessing() ? 0 : SOFTWARE_PROCESSING;
    const int nSubsets = ReadCount(file, 1, "the subset count does not fit in the data");
    // 68 bytes are one bone slot: a 4-byte bone index and a 64-byte matrix.
    const int nPalette = ReadCount(file, 68, "the palette size does not fit in the data");
    int nKind = 0;
    file.ReadInt(nKind);
    Require(nKind >= 0 && nKind <= 4, "the vertex kind is not 0 to 4");
    const int nBones = ReadCount(file, 1, "the bone count does not fit in the data");
    const bool bSkinned = nKind >= 2;
    // Kind 0 is given the same vertex format as kind 1. This has to come before the vertex count,
    // whose check uses m_iStride.
    CreateVertexFormat(static_cast<DWORD>(std::max(nKind, 1)));
    const int nVertices = ReadCount(file, static_cast<std::uint64_t>(m_iStride), "the vertices do not fit in the data");
    m_iRenderKind = bSkinned ? RENDER_KIND_SKINNED : 0;
    const std::vector<BYTE> aVertices =
        ReadRaw(file, static_cast<std::uint64_t>(nVertices) * static_cast<std::uint64_t>(m_iStride),
                "the vertices do not fit in the data");
    // 12 bytes are one face of three 32-bit indices, so 10 faces need 120 bytes.
    const int nFaces = ReadCount(file, 12, "the faces do not fit in the data");
    const std::vector<BYTE> aIndices = ReadRaw(file, static_cast<std::uint64_t>(nFaces) * 12, "the faces do not fit in the data");
    RequireIndicesBelow(aIndices, static_cast<DWORD>(nVertices));
    m_aLODs.push_back(MakeLOD(m_dwFVF, dwUsage, nVertices, nFaces, aVertices, aIndices));
    m_aLODs.back().m_pRanges.resize(static_cast<size_t>(nSubsets));
    m_aLODs.back().m_iRangeCount = nSubsets;
    m_pBones.resize(static_cast<size_t>(nBones));
    m_iBoneCount = nBones;
    for (SMeshBone& bone : m_pBones)
    {
        CString sName;
        file.ReadLineString(sName);
        bone.m_sName = sName.Left(BONE_LINE_BOUND);
    }
    // base lives on the stack, while the variant arrays are heap objects that belong to aVariants
    // until they are handed to the mesh.
    CMaterialArray base;
    std::vector<CMaterialArray*> aVariants;
    try
    {
        for (int s = 0; s < nSubsets; ++s)
            ReadFrameSubset(file, s, nPalette, bSkinned, aVariants, base);
    }
    catch (...)
    {
        // A failure while reading subsets deletes the variants not yet given to the mesh, then
        // goes on to the handlers in OpenFrameMesh.
        for (CMaterialArray* p : aVariants)
            delete p;
        throw;
    }
    // Without variants the mesh gets a heap copy of base. With variants only those are added and
    // the base materials are dropped.
    if (aVariants.empty())
    {
        AddMaterial(new CMaterialArray(base));
    }
    else
    {
        for (CMaterialArray* p : aVariants)
            AddMaterial(p);
    }
    FinishImport(false);
}

void CMesh::ReadFrameSubset(CCryptedFile& file, int nSubset, int nPalette, bool bSkinned,
                            std::vector<CMaterialArray*>& aVariants, CMaterialArray& base)
{
    // The base material is read even if variants will replace it, since it stands before them in
    // the data.
    base.ReadTextMaterial(m_sPath, file);
    unsigned char nVariants = 0;
    file.ReadChar(nVariants);
    // Every subset carries the variant count of the first.
    Require(nSubset == 0 || nVariants == aVariants.size(), "a subset's variant count differs from the first's");
    // The arrays are created once, at the first subset. Each subset then adds one material to each
    // array, so a material's position matches its subset number.
    if (nSubset == 0)
        for (int v = 0; v < nVariants; ++v)
            aVariants.push_back(new CMaterialArray());
    for (int v = 0; v < nVariants; ++v)
        aVariants[static_cast<size_t>(v)]->ReadTextMaterial(m_sPath, file);
    D3DXATTRIBUTERANGE& r = m_aLODs.back().m_pRanges[static_cast<size_t>(nSubset)];
    r.AttribId = static_cast<DWORD>(nSubset);
    // The file stores vertices before faces, the reverse of the structure's order, so the fields
    // are filled one by one. A value outside 0 to 65535 counts as 0: 70000 becomes 0.
    for (DWORD* p : {&r.VertexStart, &r.VertexCount, &r.FaceStart, &r.FaceCount})
    {
        int n = 0;
        file.ReadInt(n);
        *p = n < 0 || n > MAX_RANGE_VALUE ? 0 : static_cast<DWORD>(n);
    }
    // If a zeroed vertex count leaves a range with faces but no vertices, the clamp widens it to
    // the whole level.
    ClampAttributeRange(r, static_cast<DWORD>(m_aLODs.back().m_iVertexCount), static_cast<DWORD>(m_aLODs.back().m_iFaceCount));
    SMeshSubsetInfo group;
    if (bSkinned)
    {
        // Repeated for each subset because the earlier ones have used up data since the palette
        // size was read. It comes before SetBoneCount allocates the slots.
        Require(static_cast<std::uint64_t>(nPalette) * 68 <= BytesLeft(file), "the bone slots do not fit in the data");
        group.SetBoneCount(nPalette);
        for (int& nBone : group.m_piBoneIndex)
        {
            file.ReadInt(nBone);
            D3DXMATRIX m;
            Require(file.ReadMatrix(m), "the data ends inside a matrix");
            // Must precede the next line, which uses the slot as an index into the bone table. If
            // several slots name the same bone, the last matrix read stands.
            Require(nBone >= 0 && nBone < m_iBoneCount, "a bone slot is outside the bone table");
            m_pBones[static_cast<size_t>(nBone)].m_mOffset = m;
        }
    }
    // An unskinned subset adds an empty group, so there is still one group for each range.
    m_aSubsets.push_back(std::move(group));
}
