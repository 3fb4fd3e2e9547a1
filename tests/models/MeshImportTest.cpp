// The editor's two import forms of a mesh: what each step makes of the mesh, and the refused
// records (counts past the data, an index past the vertices, differing variant counts, a bone
// slot outside the table).

#include "engine/models/Mesh.h"
#include "engine/scene/Material.h"
#include "engine/scene/MaterialArray.h"
#include "platform/d3d9/Device.h"
#include "system/foundation/files/CryptedFile.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MeshImportWriter.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace
{
// Reads the format from the index buffer the device holds, so the tests see the width really
// allocated. The level must have its index buffer by then.
D3DFORMAT IndexFormat(const SMeshLODInfo& lod)
{
    D3DINDEXBUFFER_DESC desc;
    lod.m_pIB->GetDesc(&desc);
    return desc.Format;
}

class MeshImportTest : public ::testing::Test
{
protected:
    // Both import forms go through here: bModel picks OpenModelCF, otherwise OpenFrameMesh. The
    // same file name is rewritten on each call, so one test can import many records in turn.
    bool Import(CMesh& mesh, const std::string& sBytes, bool bModel)
    {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the file is opened again for reading.
        std::ofstream(dir.File("import.bin"), std::ios::binary) << sBytes;
        CCryptedFile file;
        EXPECT_TRUE(file.Open(dir.File("import.bin").c_str(), 1));
        const bool bRead = bModel ? mesh.OpenModelCF("models/", &file) : mesh.OpenFrameMesh("models/", &file);
        // Set on refused imports too, and overwritten by the next Import, so a test has to look at
        // it before importing again.
        bEndsAtTheEnd = file.GetPosition() == file.GetSize();
        return bRead;
    }
    // Returns the raw bytes of the saved file, so two meshes can be compared by their whole record
    // and not field by field.
    std::string SaveBytes(const CMesh& mesh)
    {
        CCryptedFile file;
        EXPECT_TRUE(file.Open(dir.File("saved.bin").c_str(), 0));
        mesh.Save(&file, "", CMesh::RECORD_VERSION);
        // The file has to be closed before it is read back through a plain stream, or buffered
        // bytes could be absent from the result.
        EXPECT_TRUE(file.Close());
        std::ifstream in(dir.File("saved.bin"), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    CTempDir dir;
    // The meshes are locals of the test bodies, so they are destroyed before the fixture and its
    // device.
    IDirect3DDevice9 device;
    bool bEndsAtTheEnd = false;
};
} // namespace

TEST_F(MeshImportTest, ModelImportStepsAsATable)
{
    // A case edits a default form, which imports without error, and then looks at the mesh. The
    // edit is thus what accounts for the difference from the first case.
    struct SCase
    {
        const char* pszCase;
        std::function<void(SModelImportForm&)> change;
        std::function<void(const CMesh&)> check;
    };
    const SCase aCases[] = {
        {"a plain mesh narrows its indices and casts into the shadow maps", [](SModelImportForm&) {},
         [](const CMesh& m) {
             ASSERT_EQ(m.m_aLODs.size(), 1u);
             EXPECT_EQ(IndexFormat(m.m_aLODs[0]), D3DFMT_INDEX16);
             // 0x112 is position, normal and one set of texture coordinates: 12 + 12 + 8 bytes
             // give the stride of 32.
             EXPECT_EQ(m.m_dwFVF, 0x112u);
             EXPECT_EQ(m.m_iStride, 32);
             EXPECT_EQ(m.m_iRenderKind, 0);
             EXPECT_TRUE(m.m_bShadowMapCaster);
             EXPECT_EQ(m.m_sName, "import");
             EXPECT_EQ(m.m_aLODs[0].m_pXMesh, nullptr);
         }},
        {"a second level line without LOD ends the levels", [](SModelImportForm& f) { f.aLevelLines = {"LOD 0", "END"}; },
         [](const CMesh& m) { EXPECT_EQ(m.m_aLODs.size(), 1u); }},
        {"ALPHAREF=-20 in the mark", [](SModelImportForm& f) { f.sMark = "glass ALPHAREF=-20"; },
         [](const CMesh& m) { EXPECT_EQ(m.m_iAlphaRefBias, -20); }},
        {"a coloured mesh loses its colour and is of render kind 5", [](SModelImportForm& f) { f.bColoured = true; },
         [](const CMesh& m) {
             EXPECT_EQ(m.m_dwFVF, 0x112u);
             EXPECT_EQ(m.m_iStride, 32);
             EXPECT_EQ(m.m_iRenderKind, 5);
             EXPECT_FALSE(m.m_bVertexColor);
             // Three vertices of 32 bytes make 96, so the colour is gone from the buffer itself
             // and not only from the format flags.
             EXPECT_EQ(m.m_aLODs[0].m_pVB->GetBytes().size(), 3u * 32u);
         }},
        {"the ground plane keeps 32-bit indices and gets its position copy",
         [](SModelImportForm& f) { f.sName = "Big Terrain Plane"; },
         [](const CMesh& m) {
             EXPECT_EQ(IndexFormat(m.m_aLODs[0]), D3DFMT_INDEX32);
             ASSERT_NE(m.m_aLODs[0].m_pXMesh, nullptr);
             EXPECT_EQ(m.m_aLODs[0].m_pXMesh->GetNumVertices(), static_cast<DWORD>(m.m_aLODs[0].m_iVertexCount));
             // Twelve bytes are the x, y and z of vertex 0. Later vertices cannot be compared this
             // way, because the level's buffer also holds normals and texture coordinates between
             // its positions.
             EXPECT_EQ(std::memcmp(m.m_aLODs[0].m_pXMesh->GetVertexBytes().data(), m.m_aLODs[0].m_pVB->GetBytes().data(), 12),
                       0);
         }},
        {"two-sided materials cull nothing", [](SModelImportForm& f) { f.bTwoSided = true; },
         [](const CMesh& m) { EXPECT_EQ(m.m_aMaterials[0]->m_aMaterials[0]->m_nCullMode, CMaterial::CULL_NONE); }},
        {"a stencil shadow is no shadow-map caster", [](SModelImportForm& f) { f.bStencilShadow = true; },
         [](const CMesh& m) {
             EXPECT_EQ(m.m_iShadowKind, 1u);
             EXPECT_FALSE(m.m_bShadowMapCaster);
         }},
        {"a skinned import of kind 4 reads an extra record per group",
         [](SModelImportForm& f) {
             f.bSkinned = true;
             f.nRenderKind = 4;
         },
         [](const CMesh& m) {
             // 0x111C is a position with four blend values, the last of them four bone bytes, then
             // normal and texture coordinates. That leaves three float weights.
             EXPECT_EQ(m.m_dwFVF, 0x111Cu);
             EXPECT_EQ(m.m_iRenderKind, 4);
             ASSERT_EQ(m.m_aSubsets.size(), 1u);
             ASSERT_NE(m.m_aSubsets[0].m_pExtra, nullptr);
             EXPECT_EQ(m.m_aSubsets[0].m_pExtra->m_fSecond, 0.5f);
             EXPECT_EQ(m.m_sName, "import");
         }},
        {"a range past the level is clamped", [](SModelImportForm& f) { f.aRanges = {{0, 0, 9, 2, 9}}; },
         [](const CMesh& m) {
             // The level has one face and three vertices. Nine faces from face 0 become 1, and
             // nine vertices from vertex 2 become 3 - 2 = 1, while the start stays as given.
             const D3DXATTRIBUTERANGE& r = m.m_aLODs[0].m_pRanges[0];
             EXPECT_EQ(r.FaceCount, 1u);
             EXPECT_EQ(r.VertexStart, 2u);
             EXPECT_EQ(r.VertexCount, 1u);
         }},
    };
    for (const SCase& c : aCases)
    {
        SModelImportForm form;
        c.change(form);
        CMesh mesh(&device);
        // A failed import ends the whole test here, because the checks index into levels and
        // materials that a refused mesh lacks.
        ASSERT_TRUE(Import(mesh, WriteModelImport(form), true)) << c.pszCase;
        EXPECT_TRUE(bEndsAtTheEnd) << c.pszCase;
        // The checks do not know which case they belong to, so the trace adds its name to their
        // failures. An ASSERT inside a check leaves only that check, and the loop goes on.
        SCOPED_TRACE(c.pszCase);
        c.check(mesh);
    }
}

// A header of another kind is not an error: the import returns true, sets the path and a vertex
// kind of 1, and makes no levels. Callers have to look at the levels, not only at the result.
TEST_F(MeshImportTest, ForeignHeaderLeavesAnEmptyMesh)
{
    CMesh mesh(&device);
    EXPECT_TRUE(Import(mesh, "Some Other Model\n", true));
    EXPECT_TRUE(mesh.m_aLODs.empty());
    EXPECT_EQ(mesh.m_iVertexKind, 1);
    EXPECT_EQ(mesh.m_sPath, "models/");
}

TEST_F(MeshImportTest, FrameMeshRecordAsATable)
{
    struct SCase
    {
        const char* pszCase;
        std::function<void(SFrameMeshForm&)> change;
        std::function<void(const CMesh&)> check;
    };
    const SCase aCases[] = {
        {"vertex kind 0 loads rigid", [](SFrameMeshForm&) {},
         [](const CMesh& m) {
             // The record's vertex kind 0 is stored as 1, the same value the mesh gets from a
             // foreign header.
             EXPECT_EQ(m.m_iVertexKind, 1);
             EXPECT_EQ(m.m_iRenderKind, 0);
             EXPECT_EQ(m.m_dwFVF, 0x112u);
             ASSERT_EQ(m.m_aMaterials.GetCount(), 1);
             EXPECT_EQ(m.m_aMaterials[0]->m_aMaterials.GetCount(), 1);
         }},
        {"two variants on each subset make two arrays and no base",
         [](SFrameMeshForm& f) {
             f.aVariants = {2, 2};
             f.aRanges = {{0, 3, 0, 1}, {0, 3, 0, 1}};
         },
         [](const CMesh& m) {
             // Each array is one variant and holds one material per subset: two variants over two
             // subsets give two arrays of two. A separate base array would make the count 3.
             ASSERT_EQ(m.m_aMaterials.GetCount(), 2);
             EXPECT_EQ(m.m_aMaterials[0]->m_aMaterials.GetCount(), 2);
             EXPECT_EQ(m.m_aMaterials[1]->m_aMaterials.GetCount(), 2);
             // The four values of a range in this form are vertex start, vertex count, face start
             // and face count. They hold no attribute id, and the second range comes out with id
             // 1.
             EXPECT_EQ(m.m_aLODs[0].m_pRanges[1].AttribId, 1u);
         }},
        {"a range value above 65535 reads as 0", [](SFrameMeshForm& f) { f.aRanges = {{70000, 3, 0, 1}}; },
         [](const CMesh& m) { EXPECT_EQ(m.m_aLODs[0].m_pRanges[0].VertexStart, 0u); }},
        {"a skinned record of vertex kind 2 takes its bone slots",
         [](SFrameMeshForm& f) {
             f.nVertexKind = 2;
             f.nPalette = 2;
             f.aBones = {"Spine", "Head"};
             f.aBoneSlots = {1, 0};
         },
         [](const CMesh& m) {
             EXPECT_EQ(m.m_iRenderKind, 4);
             // 0x1118 has two blend values, one float weight and the four bone bytes, where 0x111C
             // has three weights.
             EXPECT_EQ(m.m_dwFVF, 0x1118u);
             ASSERT_EQ(m.m_iBoneCount, 2);
             EXPECT_EQ(m.m_pBones[1].m_sName, "Head");
             ASSERT_EQ(m.m_aSubsets[0].m_piBoneIndex.size(), 2u);
             // The group's palette entry 0 points to bone 1, "Head", so the slots are indices into
             // the bone table and need not follow its order.
             EXPECT_EQ(m.m_aSubsets[0].m_piBoneIndex[0], 1);
         }},
    };
    for (const SCase& c : aCases)
    {
        SFrameMeshForm form;
        c.change(form);
        CMesh mesh(&device);
        ASSERT_TRUE(Import(mesh, WriteFrameMesh(form), false)) << c.pszCase;
        EXPECT_TRUE(bEndsAtTheEnd) << c.pszCase;
        SCOPED_TRACE(c.pszCase);
        c.check(mesh);
    }
}

TEST_F(MeshImportTest, BadRecordsAreRefusedWithTheirReasonAndLeaveAnEmptyMesh)
{
    // The log scope must be open before the first import, since the reasons are looked up in what
    // the imports write to the log.
    CCurrentLogScope log;
    struct SCase
    {
        const char* pszCase;
        std::string sBytes;
        bool bModel;
        const char* pszReason;
    };
    SModelImportForm pastIndex;
    // The default form has three vertices, so 3 is the lowest index that must be refused.
    pastIndex.aIndices = {0, 1, 3};
    SModelImportForm manyVertices;
    // Only the declared count is raised; the data still holds three vertices.
    manyVertices.nDeclaredVertices = 1000000;
    SFrameMeshForm differing;
    differing.aVariants = {2, 1};
    differing.aRanges = {{0, 3, 0, 1}, {0, 3, 0, 1}};
    SFrameMeshForm negativeSlot;
    negativeSlot.nVertexKind = 3;
    negativeSlot.nPalette = 1;
    negativeSlot.aBones = {"Spine"};
    // With one bone in the table, slot 0 is the only valid one. The two cases test its neighbours
    // on either side, -1 and 1.
    negativeSlot.aBoneSlots = {-1};
    // Copied after the kind, palette and bones are set, so only the slot differs.
    SFrameMeshForm wideSlot = negativeSlot;
    wideSlot.aBoneSlots = {1};
    // A complete, valid record; the two cut cases take prefixes of it, so the missing end is their
    // only fault.
    const std::string sModel = WriteModelImport(SModelImportForm());
    const SCase aCases[] = {
        {"an index past the vertices", WriteModelImport(pastIndex), true, "an index is not below the vertex count"},
        {"vertices past the data", WriteModelImport(manyVertices), true, "vertices do not fit"},
        {"a model cut inside its vertices", sModel.substr(0, 80), true, "vertices do not fit"},
        {"a model cut before its tail", sModel.substr(0, sModel.size() - 40), true, "ends before its data"},
        {"variant counts that differ", WriteFrameMesh(differing), false, "variant count differs"},
        {"a negative bone slot", WriteFrameMesh(negativeSlot), false, "outside the bone table"},
        {"a bone slot past the table", WriteFrameMesh(wideSlot), false, "outside the bone table"},
        {"a frame mesh cut inside its faces", WriteFrameMesh(SFrameMeshForm()).substr(0, 120), false, "do not fit"},
    };
    for (const SCase& c : aCases)
    {
        CMesh mesh(&device);
        EXPECT_FALSE(Import(mesh, c.sBytes, c.bModel)) << c.pszCase;
        // Some records fail late, after vertices or materials may have been read, yet levels and
        // materials must both be empty afterwards.
        EXPECT_TRUE(mesh.m_aLODs.empty()) << c.pszCase;
        EXPECT_EQ(mesh.m_aMaterials.GetCount(), 0) << c.pszCase;
        EXPECT_NE(ReadSystemLog().find(c.pszReason), std::string::npos) << c.pszCase;
    }
}

TEST_F(MeshImportTest, AnImportedMeshSavedAndReopenedWritesTheSameRecord)
{
    SFrameMeshForm form;
    form.nVertexKind = 4;
    form.nPalette = 1;
    form.aBones = {"Root"};
    form.aBoneSlots = {0};
    form.aVariants = {1};
    CMesh imported(&device);
    ASSERT_TRUE(Import(imported, WriteFrameMesh(form), false));
    // Held as a string because the second SaveBytes overwrites saved.bin. The record is reopened
    // from a file of another name for the same reason.
    const std::string sRecord = SaveBytes(imported);
    std::ofstream(dir.File("record.bin"), std::ios::binary) << sRecord;
    CCryptedFile file;
    ASSERT_TRUE(file.Open(dir.File("record.bin").c_str(), 1));
    CMesh reopened(&device);
    ASSERT_TRUE(reopened.Open(&file, "models/", CMesh::RECORD_VERSION));
    // Comparing whole records also catches a field that Open or Save drops and that no test names.
    EXPECT_EQ(SaveBytes(reopened), sRecord);
    EXPECT_EQ(reopened.m_dwFVF, 0x111Cu);
    EXPECT_EQ(reopened.m_iRenderKind, 4);
}
