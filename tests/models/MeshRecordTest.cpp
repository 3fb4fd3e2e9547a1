// The mesh record: every field written and read back, the blocks of old versions, the range
// clamping, refused records, deep copies, material variants and the sinker.

#include "engine/models/Mesh.h"
#include "engine/models/MeshSinker.h"
#include "engine/models/MeshStencilShadowCaster.h"
#include "platform/d3d9/Effect.h"
#include "platform/engine/EffectRecords.h"
#include "engine/scene/TexLoader.h"
#include "tests/support/ImageFiles.h"
#include "engine/scene/MaterialArray.h"
#include "platform/d3d9/Device.h"
#include "system/foundation/Logger.h"
#include "system/foundation/files/CryptedFile.h"
#include "system/foundation/time/RandomGenerator.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
// D3D FVF bits: 0x002 position (12 bytes), 0x010 normal (12) and 0x100 one pair of texture
// coordinates (8), so 12 + 12 + 8 = 32.
constexpr DWORD kFVF = 0x112; // position, normal, one texture set: 32 bytes
// The tangent layout: the filled mesh's glass material needs it, so it reads back unchanged.
constexpr DWORD kTangentFVF = 0x140312;
// 0x140312 is position and normal (24 bytes), one texture set of two floats (8) and two of three
// floats (12 each): 24 + 8 + 12 + 12 = 56. The patch offsets further down count vertex bytes with
// this value, so it has to agree with kTangentFVF.
constexpr size_t kTangentStride = 56;

// Creates a buffer from its description and fills it through Lock, where offset and size 0 mean
// the whole buffer. The description must give at least aBytes.size() bytes, or the copy runs past
// the end; MakeLOD takes both from the same vector. The caller gets the raw pointer.
template <typename TBuffer, typename TDesc> TBuffer* MakeBuffer(const TDesc& desc, const std::vector<BYTE>& aBytes)
{
    auto* pBuffer = new TBuffer(desc);
    void* pData = nullptr;
    pBuffer->Lock(0, 0, &pData, 0);
    std::memcpy(pData, aBytes.data(), aBytes.size());
    pBuffer->Unlock();
    return pBuffer;
}

// A level of nVertices vertices of the format and the faces' indices, 16 or 32 bits.
SMeshLODInfo MakeLOD(int nVertices, const std::vector<DWORD>& aIndices, bool b32, int nRanges, DWORD dwFVF = kFVF)
{
    SMeshLODInfo lod;
    lod.m_iVertexCount = nVertices;
    lod.m_iFaceCount = static_cast<int>(aIndices.size() / 3);
    lod.m_iIndexCount = static_cast<int>(aIndices.size());
    std::vector<BYTE> aVertices(static_cast<size_t>(nVertices) * D3DXGetFVFVertexSize(dwFVF));
    // The step of 7 shares no factor with 256, so 256 bytes pass before a value repeats. In the
    // 224 bytes of four tangent vertices no two bytes are equal, and a shifted or swapped read
    // shows up.
    for (size_t i = 0; i < aVertices.size(); ++i)
        aVertices[i] = static_cast<BYTE>(i * 7 + 1);
    lod.m_pVB = MakeBuffer<IDirect3DVertexBuffer9>(
        D3DVERTEXBUFFER_DESC{0, dwFVF, D3DPOOL_MANAGED, static_cast<UINT>(aVertices.size())}, aVertices);
    std::vector<BYTE> aIndexBytes;
    // Indices are written low byte first: index 3 becomes 03 00 in 16 bits and 03 00 00 00 in 32.
    // The 16-bit form drops the upper half, so values there must stay below 65536.
    for (DWORD n : aIndices)
        for (int k = 0; k < (b32 ? 4 : 2); ++k)
            aIndexBytes.push_back(static_cast<BYTE>(n >> (8 * k)));
    lod.m_pIB = MakeBuffer<IDirect3DIndexBuffer9>(
        D3DINDEXBUFFER_DESC{b32 ? D3DFMT_INDEX32 : D3DFMT_INDEX16, 0, D3DPOOL_MANAGED,
                            static_cast<UINT>(aIndexBytes.size())},
        aIndexBytes);
    // Range r has id r and covers just face r, with all vertices of the level. nRanges must
    // therefore not exceed the face count: two ranges need at least six indices.
    for (int r = 0; r < nRanges; ++r)
        lod.m_pRanges.push_back(D3DXATTRIBUTERANGE{static_cast<DWORD>(r), static_cast<DWORD>(r), 1, 0,
                                                   static_cast<DWORD>(nVertices)});
    lod.m_iRangeCount = nRanges;
    return lod;
}

// A mesh with every field of the record away from its default.
void FillMesh(CMesh& mesh)
{
    mesh.m_sName = "Wall";
    mesh.m_sMark = "ALPHAREF=12";
    mesh.m_iRenderKind = 3;
    mesh.m_vSize = D3DXVECTOR3(1.0f, 2.0f, 3.0f);
    mesh.m_fRadius = 1.87f;
    mesh.m_vCenter = D3DXVECTOR3(4.0f, 5.0f, 6.0f);
    mesh.m_vAverage = D3DXVECTOR3(7.0f, 8.0f, 9.0f);
    // Format and stride have to match those of the levels added below, because the read refuses a
    // level whose format is not the mesh's.
    mesh.m_dwFVF = kTangentFVF;
    mesh.m_iStride = static_cast<int>(kTangentStride);
    mesh.m_iVertexKind = 2;
    mesh.m_iShadowKind = 1;
    mesh.m_bCroppable = false;
    mesh.m_bBatchFlag = true;
    mesh.m_bVertexColor = true;
    mesh.m_bAlphaBlend = true;
    mesh.m_bObjectFlag = false;
    mesh.m_bHeaderFlag = true;
    mesh.m_bCastIndexFlag = true;
    mesh.m_iAlphaRefBias = -20;
    mesh.m_bNonIndexed = true;
    mesh.m_bShadowMapCaster = true;
    for (int a = 0; a < 2; ++a)
    {
        auto* pArray = new CMaterialArray();
        for (int m = 0; m < 2; ++m)
        {
            auto* pMaterial = new CMaterial();
            pMaterial->m_sName = a == 0 ? "Base" : "Variant";
            // Only the second material of the first array gets type 8. That one material is enough
            // to keep the tangent layout and to set the late and special flags on reading.
            pMaterial->m_nShaderType = a == 0 && m == 1 ? 8 : 2;
            pArray->m_aMaterials.Add(pMaterial);
        }
        mesh.AddMaterial(pArray);
    }
    // The two subsets cover both forms of the stored group: without bones there is an extra block
    // to fill, with two bones there is a bone index list and no extra block.
    SMeshSubsetInfo rigid(3, 0);
    rigid.m_pExtra->m_fFirst = 0.5f;
    rigid.m_pExtra->m_vSecond = D3DXVECTOR3(1.0f, 0.0f, -1.0f);
    rigid.m_pExtra->m_mMatrix._41 = 9.0f;
    SMeshSubsetInfo skinned(4, 2);
    // The reversed order tells stored indices from a default 0, 1. Both values must be below the
    // bone count of 2 set further down, or the record is refused.
    skinned.m_piBoneIndex = {1, 0};
    mesh.AddSubset(rigid);
    mesh.AddSubset(skinned);
    // One level has 16-bit and the other 32-bit indices, so both widths pass through the record.
    // The highest index stays below the vertex count in each: 3 of 4, and 2 of 3.
    mesh.AddLOD(MakeLOD(4, {0, 1, 2, 2, 1, 3}, false, 2, kTangentFVF));
    mesh.AddLOD(MakeLOD(3, {0, 1, 2, 2, 1, 0}, true, 2, kTangentFVF));
    mesh.m_pBones.resize(2);
    mesh.m_pBones[0].m_sName = "Spine";
    mesh.m_pBones[1].m_sName = "Head";
    mesh.m_pBones[1].m_mOffset._42 = 3.0f;
    // The count is a field of its own beside the vector and does not follow resize, so it is set
    // to the same 2.
    mesh.m_iBoneCount = 2;
}

// Takes records through a real file: SaveBytes turns a mesh into a string, a test may alter that
// string, and OpenBytes reads it into another mesh. Both use the same path, so each call
// overwrites the file of the one before; the strings are what lasts. The device is a member and so
// outlives the meshes that tests create on it as locals.
class MeshRecordTest : public ::testing::Test
{
protected:
    std::string Path() const { return dir.File("mesh.bin"); }

    std::string SaveBytes(const CMesh& mesh)
    {
        CCryptedFile file;
        EXPECT_TRUE(file.Open(Path().c_str(), 0));
        mesh.Save(&file, "", CMesh::RECORD_VERSION);
        // Closed before the stream below reopens the path, so that everything written has reached
        // the file.
        EXPECT_TRUE(file.Close());
        std::ifstream in(Path(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool OpenBytes(CMesh& mesh, const std::string& sBytes, BYTE nVersion)
    {
        // The stream is a temporary, destroyed at the end of this statement. The file is thus
        // flushed and closed before it is opened again for reading.
        std::ofstream(Path(), std::ios::binary) << sBytes;
        CCryptedFile file;
        EXPECT_TRUE(file.Open(Path().c_str(), 1));
        const bool bOpened = mesh.Open(&file, "models/", nVersion);
        // Holds for the latest call only. It tells a reader that used up the whole record from one
        // that succeeded but left bytes over.
        bRecordEndsAtTheEnd = file.GetPosition() == file.GetSize();
        return bOpened;
    }

    CTempDir dir;
    IDirect3DDevice9 device;
    bool bRecordEndsAtTheEnd = false;
};

// The assertions on null return from this function alone; the caller carries on with its next
// level.
void ExpectSameBuffers(const SMeshLODInfo& a, const SMeshLODInfo& b)
{
    ASSERT_NE(b.m_pVB, nullptr);
    ASSERT_NE(b.m_pIB, nullptr);
    EXPECT_EQ(a.m_pVB->GetBytes(), b.m_pVB->GetBytes());
    EXPECT_EQ(a.m_pIB->GetBytes(), b.m_pIB->GetBytes());
    // Equal bytes do not prove equal index width: six 16-bit indices and three 32-bit ones both
    // take 12 bytes. The format is compared for that reason.
    D3DINDEXBUFFER_DESC da, db;
    a.m_pIB->GetDesc(&da);
    b.m_pIB->GetDesc(&db);
    EXPECT_EQ(da.Format, db.Format);
}

// Compares what the record holds, not the state around it such as path, visibility or sinker, so
// it serves for reads and for copies. Counts are asserted before the loops that index both sides;
// a mismatch there ends the comparison instead of reading past the shorter list.
void ExpectSameRecord(const CMesh& a, const CMesh& b)
{
    EXPECT_EQ(a.m_sName, b.m_sName);
    EXPECT_EQ(a.m_sMark, b.m_sMark);
    EXPECT_EQ(a.m_iRenderKind, b.m_iRenderKind);
    EXPECT_EQ(a.m_vSize, b.m_vSize);
    EXPECT_EQ(a.m_fRadius, b.m_fRadius);
    EXPECT_EQ(a.m_vCenter, b.m_vCenter);
    EXPECT_EQ(a.m_vAverage, b.m_vAverage);
    EXPECT_EQ(a.m_dwFVF, b.m_dwFVF);
    EXPECT_EQ(a.m_iStride, b.m_iStride);
    EXPECT_EQ(a.m_iVertexKind, b.m_iVertexKind);
    EXPECT_EQ(a.m_iShadowKind, b.m_iShadowKind);
    EXPECT_EQ(a.m_bCroppable, b.m_bCroppable);
    EXPECT_EQ(a.m_bBatchFlag, b.m_bBatchFlag);
    EXPECT_EQ(a.m_bVertexColor, b.m_bVertexColor);
    EXPECT_EQ(a.m_bAlphaBlend, b.m_bAlphaBlend);
    EXPECT_EQ(a.m_bObjectFlag, b.m_bObjectFlag);
    EXPECT_EQ(a.m_bHeaderFlag, b.m_bHeaderFlag);
    EXPECT_EQ(a.m_bCastIndexFlag, b.m_bCastIndexFlag);
    EXPECT_EQ(a.m_iAlphaRefBias, b.m_iAlphaRefBias);
    EXPECT_EQ(a.m_bParallax, b.m_bParallax);
    EXPECT_EQ(a.m_bNonIndexed, b.m_bNonIndexed);
    EXPECT_EQ(a.m_bShadowMapCaster, b.m_bShadowMapCaster);
    ASSERT_EQ(a.m_aMaterials.GetCount(), b.m_aMaterials.GetCount());
    for (int i = 0; i < a.m_aMaterials.GetCount(); ++i)
    {
        ASSERT_EQ(a.m_aMaterials[i]->m_aMaterials.GetCount(), b.m_aMaterials[i]->m_aMaterials.GetCount());
        for (int m = 0; m < a.m_aMaterials[i]->m_aMaterials.GetCount(); ++m)
        {
            EXPECT_EQ(a.m_aMaterials[i]->m_aMaterials[m]->m_sName, b.m_aMaterials[i]->m_aMaterials[m]->m_sName);
            EXPECT_EQ(a.m_aMaterials[i]->m_aMaterials[m]->m_nShaderType,
                      b.m_aMaterials[i]->m_aMaterials[m]->m_nShaderType);
        }
    }
    ASSERT_EQ(a.m_aSubsets.size(), b.m_aSubsets.size());
    for (size_t i = 0; i < a.m_aSubsets.size(); ++i)
    {
        EXPECT_EQ(a.m_aSubsets[i].m_iBoneCount, b.m_aSubsets[i].m_iBoneCount);
        EXPECT_EQ(a.m_aSubsets[i].m_piBoneIndex, b.m_aSubsets[i].m_piBoneIndex);
        // Only the sizes of the palettes are compared, not their matrices.
        EXPECT_EQ(a.m_aSubsets[i].m_pPalette.size(), b.m_aSubsets[i].m_pPalette.size());
        // Both sides must agree on having the block before either pointer is followed.
        ASSERT_EQ(a.m_aSubsets[i].m_pExtra != nullptr, b.m_aSubsets[i].m_pExtra != nullptr);
        if (a.m_aSubsets[i].m_pExtra)
        {
            EXPECT_EQ(a.m_aSubsets[i].m_pExtra->m_fFirst, b.m_aSubsets[i].m_pExtra->m_fFirst);
            EXPECT_EQ(a.m_aSubsets[i].m_pExtra->m_vSecond, b.m_aSubsets[i].m_pExtra->m_vSecond);
            // A matrix is 16 floats, 64 bytes. The comparison is bitwise, so even 0.0 and -0.0
            // would count as different.
            EXPECT_EQ(std::memcmp(&a.m_aSubsets[i].m_pExtra->m_mMatrix, &b.m_aSubsets[i].m_pExtra->m_mMatrix, 64), 0);
        }
    }
    ASSERT_EQ(a.m_aLODs.size(), b.m_aLODs.size());
    for (size_t i = 0; i < a.m_aLODs.size(); ++i)
    {
        EXPECT_EQ(a.m_aLODs[i].m_iVertexCount, b.m_aLODs[i].m_iVertexCount);
        EXPECT_EQ(a.m_aLODs[i].m_iIndexCount, b.m_aLODs[i].m_iIndexCount);
        EXPECT_EQ(a.m_aLODs[i].m_iFaceCount, b.m_aLODs[i].m_iFaceCount);
        ASSERT_EQ(a.m_aLODs[i].m_pRanges.size(), b.m_aLODs[i].m_pRanges.size());
        // A range is five DWORDs, 20 bytes, without padding, so it can be compared as raw memory.
        for (size_t r = 0; r < a.m_aLODs[i].m_pRanges.size(); ++r)
            EXPECT_EQ(std::memcmp(&a.m_aLODs[i].m_pRanges[r], &b.m_aLODs[i].m_pRanges[r], 20), 0);
        ExpectSameBuffers(a.m_aLODs[i], b.m_aLODs[i]);
    }
    ASSERT_EQ(a.m_pBones.size(), b.m_pBones.size());
    EXPECT_EQ(a.m_iBoneCount, b.m_iBoneCount);
    for (size_t i = 0; i < a.m_pBones.size(); ++i)
    {
        EXPECT_EQ(a.m_pBones[i].m_sName, b.m_pBones[i].m_sName);
        EXPECT_EQ(std::memcmp(&a.m_pBones[i].m_mOffset, &b.m_pBones[i].m_mOffset, 64), 0);
    }
}

// Offset of the field after the flags (where versions 17 to 34 carry three floats).
size_t AfterFlags(const CMesh& mesh)
{
    // Each string takes its length plus one byte, and the other fields up to this point a fixed 74
    // bytes. For "Wall" and "ALPHAREF=12" that is 5 + 12 + 74 = 91. A field added to or removed
    // from this part of the record changes the 74.
    return static_cast<size_t>(mesh.m_sName.GetLength() + 1 + mesh.m_sMark.GetLength() + 1) + 74;
}
} // namespace

// Writes the filled mesh, reads it into a second one and compares the two, then saves the second
// and compares the bytes, which also covers stored data the field comparison leaves out.
TEST_F(MeshRecordTest, EveryFieldReadsBackAtTheCurrentVersion)
{
    CMesh original(&device);
    FillMesh(original);
    const std::string sBytes = SaveBytes(original);
    CMesh read(&device);
    // Set beforehand to show that reading clears the field rather than leaving it alone.
    read.m_sSpare = "left over";
    ASSERT_TRUE(OpenBytes(read, sBytes, CMesh::RECORD_VERSION));
    EXPECT_TRUE(bRecordEndsAtTheEnd);
    ExpectSameRecord(original, read);
    EXPECT_EQ(read.m_sPath, "models/");
    EXPECT_TRUE(read.m_sSpare.IsEmpty());
    // The first array has a glass material (type 8): drawn late and special.
    EXPECT_TRUE(read.m_bLateRendered);
    EXPECT_TRUE(read.m_bSpecialShader);
    // Saved again, the record is the same bytes.
    EXPECT_EQ(SaveBytes(read), sBytes);
}

// Builds old records out of the current one by putting the dropped blocks back in, then expects
// the same mesh from each. Versions 16 and 35 lie just outside the range with the three floats, 17
// and 34 on its edges; the trailing block runs from 29 to 34.
TEST_F(MeshRecordTest, OldVersionsCarryTheirDroppedBlocks)
{
    // Without materials: their records follow gates of their own.
    CMesh original(&device);
    FillMesh(original);
    original.ClearMaterials();
    // Without a material that needs them the tangents would be dropped by the read.
    original.ConvertTangentLayout(true);
    const std::string sCurrent = SaveBytes(original);
    const struct
    {
        BYTE nVersion;
        bool bFloats;
        bool bTrailing;
    } cases[] = {{16, false, false}, {17, true, false}, {20, true, false}, {28, true, false},
                 {29, true, true},   {30, true, true},  {34, true, true},  {35, false, false}};
    for (const auto& c : cases)
    {
        // Starts from the unaltered bytes for each version. The floats go in at an offset counted
        // from the front and the other block at the very end, so neither moves the place of the
        // other.
        std::string sBytes = sCurrent;
        if (c.bFloats)
            sBytes.insert(AfterFlags(original), std::string(12, '\x11'));
        if (c.bTrailing)
            sBytes.append(std::string(73, '\x22'));
        CMesh read(&device);
        ASSERT_TRUE(OpenBytes(read, sBytes, c.nVersion)) << int(c.nVersion);
        // Shows that the blocks were skipped at their exact size: with 72 bytes taken instead of
        // 73, one would be left over here.
        EXPECT_TRUE(bRecordEndsAtTheEnd) << int(c.nVersion);
        ExpectSameRecord(original, read);
    }
}

// The level has two faces and four vertices. In the second case a start at face 1 leaves 2 - 1 = 1
// face and a start at vertex 1 leaves 4 - 1 = 3 vertices. In the third, starts 7 and 8 are pulled
// back to the ends, 2 and 4, with nothing left to count.
TEST_F(MeshRecordTest, RangesAreClampedToTheirLevel)
{
    const struct
    {
        D3DXATTRIBUTERANGE stored; // id, face start, face count, vertex start, vertex count
        D3DXATTRIBUTERANGE read;
    } cases[] = {
        {{0, 0, 2, 0, 4}, {0, 0, 2, 0, 4}}, // fits
        {{0, 1, 9, 1, 9}, {0, 1, 1, 1, 3}}, // counts cut to the remainder
        {{0, 7, 1, 8, 1}, {0, 2, 0, 4, 0}}, // starts past the end
        {{0, 0, 1, 2, 0}, {0, 0, 1, 0, 4}}, // faces without vertices: the whole level
        {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}}, // empty
    };
    for (const auto& c : cases)
    {
        CMesh mesh(&device);
        // The mesh needs the same format and stride as its level; otherwise the record would be
        // refused before the clamping could be seen.
        mesh.m_dwFVF = kFVF;
        mesh.m_iStride = static_cast<int>(D3DXGetFVFVertexSize(kFVF));
        mesh.AddSubset(SMeshSubsetInfo(0, 0));
        SMeshLODInfo lod = MakeLOD(4, {0, 1, 2, 2, 1, 3}, false, 1);
        // Replaces the range MakeLOD made, before the level is handed to the mesh. Saving must
        // write it unclamped, as the clamping is expected of the read.
        lod.m_pRanges[0] = c.stored;
        mesh.AddLOD(lod);
        CMesh read(&device);
        ASSERT_TRUE(OpenBytes(read, SaveBytes(mesh), CMesh::RECORD_VERSION));
        EXPECT_EQ(std::memcmp(&read.m_aLODs[0].m_pRanges[0], &c.read, 20), 0)
            << c.stored.FaceStart << " " << c.stored.FaceCount << " " << c.stored.VertexStart << " "
            << c.stored.VertexCount << " -> " << read.m_aLODs[0].m_pRanges[0].FaceStart << " "
            << read.m_aLODs[0].m_pRanges[0].FaceCount << " " << read.m_aLODs[0].m_pRanges[0].VertexStart << " "
            << read.m_aLODs[0].m_pRanges[0].VertexCount;
    }
}

// Damages one good record in a different way for each case, and expects a refusal, an emptied mesh
// and a log message that names the right reason.
TEST_F(MeshRecordTest, RecordsThatDoNotFitTheirDataAreRefused)
{
    CMesh original(&device);
    FillMesh(original);
    const std::string sGood = SaveBytes(original);
    // The material array count follows the flags.
    const size_t nMaterials = AfterFlags(original);
    // Takes the string by value, so sGood stays intact for the next case. Four bytes from nAt on
    // are overwritten and must lie inside the string.
    auto patchInt = [](std::string s, size_t nAt, int nValue) {
        std::memcpy(&s[nAt], &nValue, 4);
        return s;
    };
    // Find the level block: a level starts with its vertex count 4, index count 6, face count 2.
    const std::string sLevelHead = std::string("\x04\0\0\0\x06\0\0\0\x02\0\0\0", 12);
    // The first match is the first level; the second one starts with 3 vertices and cannot match.
    const size_t nLevel = sGood.find(sLevelHead);
    ASSERT_NE(nLevel, std::string::npos);
    // The level's head takes 16 bytes, its two ranges 20 each, so the stride lies 56 bytes after
    // the start of the level.
    const size_t nStride = nLevel + 16 + 2 * 20;
    // From the stride on: 8 bytes, then 4 * 56 = 224 bytes of vertices, then 4 more, so the first
    // index is 236 bytes further. These offsets hold only for the first level as FillMesh builds
    // it.
    const size_t nFirstIndex = nStride + 8 + 4 * kTangentStride + 4;
    // The bone indices of the skinned group come right before its has-extra byte.
    const std::string sSkinnedGroup = std::string("\x02\0\0\0\x01\0\0\0\0\0\0\0\0", 13);
    // The group reads as bone count 2, indices 1 and 0, and a zero byte for no extra block. The
    // first bone index is thus at nGroup + 4.
    const size_t nGroup = sGood.find(sSkinnedGroup);
    ASSERT_NE(nGroup, std::string::npos);
    // The mesh's own format and stride, in the header; a level stores its stride first.
    std::string sLayout(8, '\0');
    const int aLayout[2] = {static_cast<int>(kTangentFVF), static_cast<int>(kTangentStride)};
    std::memcpy(&sLayout[0], aLayout, 8);
    const size_t nMeshLayout = sGood.find(sLayout);
    // Also catches a failed search, since npos is the largest size_t and never less than nLevel.
    ASSERT_LT(nMeshLayout, nLevel);
    // Format and stride are changed together, to 0x112 and 32. The header then agrees with itself
    // and passes the stride check, so it is the comparison with the level that refuses the record.
    const std::string sOtherLayout = patchInt(
        patchInt(sGood, nMeshLayout, static_cast<int>(kFVF)), nMeshLayout + 4, static_cast<int>(D3DXGetFVFVertexSize(kFVF)));

    // The log text ties each refusal to its cause; without it a case could pass by failing some
    // other check. The index patch writes four bytes over two 16-bit indices, giving 9 and 0, and
    // 9 is past the 4 vertices. With two bones, -1 and 2 are the nearest indices on either side of
    // the valid 0 and 1.
    const struct
    {
        const char* pszCase;
        std::string sBytes;
        const char* pszLog;
    } cases[] = {
        {"material arrays past the data", patchInt(sGood, nMaterials, 100000), "material array count"},
        {"a level's stride unlike its format", patchInt(sGood, nStride, 36), "stride"},
        {"the mesh's stride unlike its format", patchInt(sGood, nMeshLayout + 4, 36), "the mesh's stride"},
        {"a level in another format than the mesh", sOtherLayout, "a level's format is not the mesh's"},
        {"an index past the vertex count", patchInt(sGood, nFirstIndex, 9), "index is not below"},
        {"a negative bone index", patchInt(sGood, nGroup + 4, -1), "bone index"},
        {"a bone index past the table", patchInt(sGood, nGroup + 4, 2), "bone index"},
        {"vertices past the data", patchInt(sGood, nLevel, 100000), "vertices do not fit"},
        {"the data ends inside a bone", sGood.substr(0, sGood.size() - 3), "ends inside"},
        {"the data ends inside a material", sGood.substr(0, nMaterials + 208), "ends before its data"},
        {"a material count past the data", sGood.substr(0, nMaterials + 30), "a material count does not fit"},
    };
    for (const auto& c : cases)
    {
        CCurrentLogScope logged;
        CMesh read(&device);
        EXPECT_FALSE(OpenBytes(read, c.sBytes, CMesh::RECORD_VERSION)) << c.pszCase;
        // A refusal must leave nothing half read. In the case that ends inside a bone, materials
        // and levels come earlier in the record and have to be let go again.
        EXPECT_TRUE(read.m_aLODs.empty()) << c.pszCase;
        EXPECT_EQ(read.m_aMaterials.GetCount(), 0) << c.pszCase;
        EXPECT_TRUE(read.m_pBones.empty()) << c.pszCase;
        const std::string sLog = ReadSystemLog();
        EXPECT_NE(sLog.find("CMesh: the record of"), std::string::npos) << c.pszCase;
        EXPECT_NE(sLog.find(c.pszLog), std::string::npos) << c.pszCase << "\n" << sLog;
    }
}

// Saves a mesh in its old layout and reads it back, while a copy of it is converted by direct
// calls. The read has to arrive at the same vertex bytes as those calls.
TEST_F(MeshRecordTest, ReadingStripsColoursAndFitsTheTangentLayoutToTheMaterials)
{
    // One triangle whose every float differs, one subset of one material of the shader type.
    const auto makeMesh = [this](DWORD dwFVF, int nShaderType) {
        auto pMesh = std::make_unique<CMesh>(&device);
        pMesh->m_dwFVF = dwFVF;
        pMesh->m_iStride = static_cast<int>(D3DXGetFVFVertexSize(dwFVF));
        pMesh->m_iVertexKind = dwFVF == 0x111C ? 4 : 1;
        pMesh->m_bVertexColor = (dwFVF & D3DFVF_DIFFUSE) != 0;
        std::vector<float> aFloats(3 * static_cast<size_t>(pMesh->m_iStride) / 4);
        // Gives ordinary numbers between -2 and 5. The byte pattern of MakeLOD, seen as floats,
        // could hold anything, which is no use for working out tangents.
        for (size_t i = 0; i < aFloats.size(); ++i)
            aFloats[i] = static_cast<float>((i * 5) % 11) * 0.5f - static_cast<float>(i % 3);
        std::vector<BYTE> aBytes(aFloats.size() * 4);
        std::memcpy(aBytes.data(), aFloats.data(), aBytes.size());
        // MakeLOD supplies counts, indices and a buffer of the right size; its vertex bytes are
        // then overwritten with the floats through a second lock.
        SMeshLODInfo lod = MakeLOD(3, {0, 1, 2}, false, 1, dwFVF);
        void* pData = nullptr;
        lod.m_pVB->Lock(0, 0, &pData, 0);
        std::memcpy(pData, aBytes.data(), aBytes.size());
        lod.m_pVB->Unlock();
        lod.m_pRanges[0] = D3DXATTRIBUTERANGE{0, 0, 1, 0, 3};
        pMesh->AddLOD(lod);
        pMesh->AddSubset(SMeshSubsetInfo(0, 0));
        auto* pArray = new CMaterialArray();
        auto* pMaterial = new CMaterial();
        pMaterial->m_nShaderType = nShaderType;
        pArray->m_aMaterials.Add(pMaterial);
        pMesh->AddMaterial(pArray);
        return pMesh;
    };
    const struct
    {
        const char* pszCase;
        DWORD dwFVF;
        int nShaderType;
        DWORD dwReadFVF;
        std::function<void(CMesh&)> convert; // what the read does, by the building operations
    } cases[] = {
        {"colour stripped", 0x152, 2, 0x112, [](CMesh& m) { m.StripVertexColor(); }},
        {"colour stripped, then tangents", 0x152, 7, 0x140312,
         [](CMesh& m) {
             // The expected path is 0x152 to 0x112 to 0x140312, with strides of 36, 32 and 56
             // bytes.
             m.StripVertexColor();
             m.ConvertTangentLayout(false);
         }},
        {"tangents dropped without a material that needs them", 0x140312, 2, 0x112,
         [](CMesh& m) { m.ConvertTangentLayout(true); }},
        {"tangents made for a parallax material", 0x112, 12, 0x140312, [](CMesh& m) { m.ConvertTangentLayout(false); }},
        {"blend data keeps its layout", 0x111C, 7, 0x111C, [](CMesh&) {}},
    };
    for (const auto& c : cases)
    {
        const std::unique_ptr<CMesh> pOriginal = makeMesh(c.dwFVF, c.nShaderType);
        // A deep copy, so converting it leaves pOriginal in the old layout that is saved below.
        CMesh expected(*pOriginal);
        c.convert(expected);
        CMesh read(&device);
        ASSERT_TRUE(OpenBytes(read, SaveBytes(*pOriginal), CMesh::RECORD_VERSION)) << c.pszCase;
        EXPECT_EQ(read.m_dwFVF, c.dwReadFVF) << c.pszCase;
        EXPECT_EQ(read.m_iStride, static_cast<int>(D3DXGetFVFVertexSize(c.dwReadFVF))) << c.pszCase;
        EXPECT_FALSE(read.m_bVertexColor) << c.pszCase;
        // Of the types used here only 12 turns parallax on; type 7 also needs tangents but leaves
        // the flag off.
        EXPECT_EQ(read.m_bParallax, c.nShaderType == 12) << c.pszCase;
        D3DVERTEXBUFFER_DESC vb;
        // The buffer has a format of its own in its description, which must change along with the
        // mesh's.
        read.m_aLODs[0].m_pVB->GetDesc(&vb);
        EXPECT_EQ(vb.FVF, c.dwReadFVF) << c.pszCase;
        EXPECT_EQ(read.m_aLODs[0].m_pVB->GetBytes(), expected.m_aLODs[0].m_pVB->GetBytes()) << c.pszCase;
        // Written and read again, the converted mesh stays as it is.
        const std::string sConverted = SaveBytes(read);
        CMesh again(&device);
        ASSERT_TRUE(OpenBytes(again, sConverted, CMesh::RECORD_VERSION)) << c.pszCase;
        EXPECT_EQ(SaveBytes(again), sConverted) << c.pszCase;
    }
}

// Moves the display state away from its defaults and then checks which of it a copy takes.
// Highlight and current level carry over; blend value and visibility start afresh, and the sinker
// stays behind.
TEST_F(MeshRecordTest, CopiesAreDeepAndKeepWhatTheyShould)
{
    CMesh original(&device);
    FillMesh(original);
    original.m_fBlendValue = 0.25f;
    original.m_fHighlite = 0.5f;
    original.m_bVisible = false;
    original.m_iCurLOD = 1;
    original.CreateSinker(false);
    // Declared after the original and so destroyed before it. That order matters, because the
    // copy's transform pointer leads into the original's sinker.
    const CMesh copy(original);
    ExpectSameRecord(original, copy);
    EXPECT_NE(copy.m_aLODs[0].m_pVB, original.m_aLODs[0].m_pVB);
    EXPECT_NE(copy.m_aMaterials[0], original.m_aMaterials[0]);
    EXPECT_NE(copy.m_aMaterials[0]->m_aMaterials[0], original.m_aMaterials[0]->m_aMaterials[0]);
    EXPECT_EQ(copy.m_fHighlite, 0.5f);
    EXPECT_EQ(copy.m_fBlendValue, 1.0f);
    EXPECT_TRUE(copy.m_bVisible);
    EXPECT_EQ(copy.m_pSinker, nullptr);
    EXPECT_EQ(copy.m_iCurLOD, 1);
    // The borrowed transform is shared: the original's points at its own sinker.
    EXPECT_EQ(copy.m_pTransform, original.m_pTransform);
}

TEST_F(MeshRecordTest, MaterialVariantsAreDeletedByIndexOrAddress)
{
    CMesh mesh(&device);
    FillMesh(mesh);
    CMaterialArray foreign;
    // An array the mesh does not hold and indices on both sides of the valid range are ignored.
    // The foreign array lives on the stack, so it must not be deleted.
    mesh.DeleteMaterial(&foreign);
    mesh.DeleteMaterial(5);
    mesh.DeleteMaterial(-1);
    ASSERT_EQ(mesh.m_aMaterials.GetCount(), 2);
    // Kept as an address because its index changes from 1 to 0 once the first array is gone.
    CMaterialArray* pSecond = mesh.m_aMaterials[1];
    // Deleting by index leaves the materials alive: they are taken over first.
    CMaterial* pKept = mesh.m_aMaterials[0]->m_aMaterials[0];
    CMaterial* pKeptToo = mesh.m_aMaterials[0]->m_aMaterials[1];
    mesh.DeleteMaterial(0);
    ASSERT_EQ(mesh.m_aMaterials.GetCount(), 1);
    EXPECT_EQ(mesh.m_aMaterials[0], pSecond);
    EXPECT_EQ(pKept->m_sName, "Base");
    // The array no longer owns these after the deletion by index, so the test has to free them
    // itself.
    delete pKept;
    delete pKeptToo;
    mesh.DeleteMaterial(pSecond);
    EXPECT_EQ(mesh.m_aMaterials.GetCount(), 0);
}

// Drives the sinker by elapsed time: first exactly its delay, then ten steps of 1000 that take it
// to full depth, then one more step that must change nothing.
TEST_F(MeshRecordTest, ASinkerWaitsThenSinksByItsDepthAndHidesTheMesh)
{
    // A fixed seed makes the random delay the same on every run.
    CRandomGenerator::GetInstance().SetSeed(1, 77);
    CMesh mesh(&device);
    mesh.m_vCenter = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    // The length of (3, 0, 4) is 5, and the depth expected below is 5.5, slightly more than that.
    mesh.m_vSize = D3DXVECTOR3(3.0f, 0.0f, 4.0f);
    D3DXMATRIX mPlace;
    D3DXMatrixTranslation(&mPlace, 10.0f, 0.0f, 0.0f);
    // Set before the sinker is created, which starts from this placement and then points the mesh
    // at its own matrix. The x offset of 10 must survive the sinking.
    mesh.m_pTransform = &mPlace;
    mesh.CreateSinker(true);
    const CMeshSinker& sinker = *mesh.m_pSinker;
    EXPECT_EQ(mesh.m_pTransform, &sinker.m_mTransform);
    EXPECT_GE(sinker.m_iDelay, 5000);
    EXPECT_LT(sinker.m_iDelay, 10000);
    EXPECT_FLOAT_EQ(sinker.m_fDepth, 5.5f);
    // Copied, because sinker refers to the live object that the updates change.
    const int nDelay = sinker.m_iDelay;
    // Uses up the delay to the last unit, so no time is left over for sinking and the height is
    // still 0.
    mesh.UpdateSinker(nDelay);
    EXPECT_EQ(sinker.m_mTransform._43, 0.0f);
    EXPECT_EQ(sinker.m_mTransform._41, 10.0f);
    // Nine of ten steps give 0.9 * 5.5 = 4.95 of depth, with the mesh still visible; the tenth
    // hides it.
    for (int i = 0; i < 9; ++i)
        mesh.UpdateSinker(1000);
    EXPECT_TRUE(mesh.m_bVisible);
    EXPECT_NEAR(sinker.m_mTransform._43, -0.9f * 5.5f, 1e-4f);
    mesh.UpdateSinker(1000);
    EXPECT_FALSE(mesh.m_bVisible);
    EXPECT_NEAR(sinker.m_mTransform._43, -5.5f, 1e-4f);
    mesh.UpdateSinker(1000);
    EXPECT_NEAR(sinker.m_mTransform._43, -5.5f, 1e-4f);

    CMesh still(&device);
    still.CreateSinker(false);
    EXPECT_EQ(still.m_pSinker->m_iRemaining, 0);
    // A running sinker would be finished by then: a delay below 10000 plus 10000 of sinking is
    // less than 20000. The mesh staying visible shows that this one never starts.
    still.UpdateSinker(20000);
    EXPECT_TRUE(still.m_bVisible);
}

// Checks first a mesh without the stencil shadow kind, then one that has it, both without and with
// a shadow volume effect. The caster exists in both of the latter cases, but its vertex
// declaration only with the effect.
TEST_F(MeshRecordTest, OnlyAStencilShadowMeshGetsACasterWhoseDeclarationFollowsTheDevice)
{
    CMesh plain(&device);
    plain.m_bShadowMapCaster = true;
    plain.CreateStencilCaster();
    EXPECT_EQ(plain.m_pStencilCaster, nullptr);
    EXPECT_TRUE(plain.m_bShadowMapCaster);

    IDirect3DDevice9* pDevice = &device;
    ID3DXEffect effect(&pDevice);
    // The cast gives both list entries the same type; a bare nullptr would keep the list's type
    // from being deduced.
    for (ID3DXEffect* pEffect : {static_cast<ID3DXEffect*>(nullptr), &effect})
    {
        // Set before the caster is created, since the effect in this global record decides whether
        // a declaration is made.
        gEffectRecords[EFFECT_RECORD_SHADOW_VOLUME].m_pEffect = pEffect;
        CMesh stencil(&device);
        stencil.m_iShadowKind = 1;
        stencil.m_bShadowMapCaster = true;
        stencil.CreateStencilCaster();
        ASSERT_NE(stencil.m_pStencilCaster, nullptr);
        // The two shadow methods exclude each other: getting a stencil caster takes the mesh out
        // of the shadow map.
        EXPECT_FALSE(stencil.m_bShadowMapCaster);
        CMeshStencilShadowCaster& caster = *stencil.m_pStencilCaster;
        EXPECT_EQ(caster.m_pDecl != nullptr, pEffect != nullptr);
        // Losing the device drops the declaration, and restoring it makes a new one under the same
        // condition as at creation.
        caster.OnLostDevice();
        EXPECT_EQ(caster.m_pDecl, nullptr);
        caster.OnRestoreDevice();
        ASSERT_EQ(caster.m_pDecl != nullptr, pEffect != nullptr);
        if (caster.m_pDecl)
        {
            ASSERT_EQ(caster.m_pDecl->GetElements().size(), 2u);
            // The normal follows the three position floats, 3 * 4 = 12 bytes in.
            EXPECT_EQ(caster.m_pDecl->GetElements()[1].Offset, 12);
            EXPECT_EQ(caster.m_pDecl->GetElements()[1].Usage, D3DDECLUSAGE_NORMAL);
        }
        // A copy does not take the caster.
        EXPECT_EQ(CMesh(stencil).m_pStencilCaster, nullptr);
    }
    // The record is global while the effect is a local of this test, so the pointer must not
    // remain after it.
    gEffectRecords[EFFECT_RECORD_SHADOW_VOLUME].m_pEffect = nullptr;
}

// Goes through every position of a good record twice: once cutting it off there, from the empty
// file up to one byte short, and once replacing that byte by 0xFF.
TEST_F(MeshRecordTest, EveryCutAndEveryOverwrittenByteOfARecordIsReadSafely)
{
    CMesh original(&device);
    FillMesh(original);
    const std::string sGood = SaveBytes(original);
    CCurrentLogScope logged;
    int nRefused = 0;
    for (size_t n = 0; n < sGood.size(); ++n)
    {
        CMesh cut(&device);
        nRefused += OpenBytes(cut, sGood.substr(0, n), CMesh::RECORD_VERSION) ? 0 : 1;
        std::string sOverwritten = sGood;
        // Such a record may be read or refused. In a name the byte can pass, while in the first
        // index it gives 255, past the 4 vertices. If it is read, both levels have to be there.
        sOverwritten[n] = '\xFF';
        CMesh overwritten(&device);
        if (OpenBytes(overwritten, sOverwritten, CMesh::RECORD_VERSION))
        {
            EXPECT_EQ(overwritten.m_aLODs.size(), 2u);
        }
    }
    // Every shortened record must have been refused, one for each length from 0 to size - 1.
    // Overwritten records are not counted.
    EXPECT_EQ(nRefused, static_cast<int>(sGood.size()));
}

// The same texture name exists at both detail levels with different sizes, so the width of the
// loaded surface tells which file was used: 1 for Low, 2 for High.
TEST_F(MeshRecordTest, RefreshingTexturesFollowsTheCachesDetailLevel)
{
    WriteFileBytes("models/Low/bark.tga", MakeTgaImage(1, 1, 0xFF000000u));
    WriteFileBytes("models/High/bark.tga", MakeTgaImage(2, 2, 0xFF000000u));
    C_TexLoader loader;
    // Both globals are set before LoadTextures runs and taken back at the end, because the loader
    // is a local of this test.
    gpD3DDevice = &device;
    gpTexLoader = &loader;
    CMesh mesh(&device);
    auto* pArray = new CMaterialArray();
    auto* pMaterial = new CMaterial();
    pMaterial->m_sTextureNames[2] = "bark.tga";
    pMaterial->LoadTextures("models/");
    pArray->m_aMaterials.Add(pMaterial);
    mesh.AddMaterial(pArray);
    ASSERT_NE(pMaterial->m_pTextures[2], nullptr);
    EXPECT_EQ(pMaterial->m_dwTextureMask, 0x10u);
    EXPECT_EQ(pMaterial->m_pTextures[2]->GetSurface()->GetWidth(), 2u);
    loader.SetTextureDetail(0);
    // Called on the mesh, yet it has to reach the material inside the array. The texture pointer
    // is read afresh afterwards, as the refresh may replace it.
    mesh.RefreshTextures();
    ASSERT_NE(pMaterial->m_pTextures[2], nullptr);
    EXPECT_EQ(pMaterial->m_pTextures[2]->GetSurface()->GetWidth(), 1u);
    // A slot without a texture name stays empty through the refresh.
    EXPECT_EQ(pMaterial->m_pTextures[0], nullptr);
    gpTexLoader = nullptr;
    gpD3DDevice = nullptr;
}
