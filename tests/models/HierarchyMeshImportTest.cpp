// The hierarchy mesh from the editor's model import: a one-frame model around the mesh read,
// which saves as a model record and reads back the same; bad imports give an empty model and a
// log line.

#include "engine/models/HierarchyMesh.h"
#include "tests/models/ModelBytes.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MeshImportWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace
{
// A box 4 x 6 x 10 standing on z = 1, of six vertices and two faces.
SModelImportForm BoxForm()
{
    SModelImportForm form;
    form.sName = "Well";
    // The number after ALPHAREF= is read out of this text and becomes the mesh's alpha reference
    // bias.
    form.sMark = "stone ALPHAREF=12";
    form.nVertices = 6;
    form.aIndices = {0, 1, 2, 3, 4, 5};
    // The 2 and the 6 have to agree with the six indices and six vertices above.
    form.aRanges = {{0, 0, 2, 0, 6}};
    form.aCentre = {0.0f, 0.0f, 6.0f};
    form.aSize = {4.0f, 6.0f, 10.0f};
    // Deliberately unlike the radius of about 3.6 that the model works out from the box, so the
    // tests can tell which one it reports.
    form.fRadius = 7.0f;
    return form;
}

class HierarchyMeshImportTest : public ::testing::Test
{
protected:
    // Opens the bytes as a new file on each call, so one model can be imported into several times
    // in a row.
    bool Import(CHierarchyMesh& model, const std::string& sBytes)
    {
        return model.OpenTLMF(files.OpenBytes(sBytes), "models/");
    }
    // Saves the model and hands back the bytes written, which lets two models be compared through
    // their records.
    std::string RecordBytes(CHierarchyMesh& model)
    {
        model.Save(files.OpenForWriting(), "models/");
        return files.WrittenBytes();
    }

    CModelFileFixture files;
    IDirect3DDevice9 device;
};
} // namespace

TEST_F(HierarchyMeshImportTest, TheImportIsOneRootFrameCarryingTheMeshWhoseTextsTheModelTakes)
{
    CHierarchyMesh model(&device);
    ASSERT_TRUE(Import(model, WriteModelImport(BoxForm())));
    const CHierarchyFrame* pRoot = model.GetRoot();
    ASSERT_NE(pRoot, nullptr);
    EXPECT_EQ(pRoot->GetName(), "Root");
    EXPECT_EQ(pRoot->GetFirstChild(), nullptr);
    D3DXMATRIX mIdentity;
    D3DXMatrixIdentity(&mIdentity);
    // Compared byte by byte, so the matrices must be exact identities and not merely close to
    // them.
    EXPECT_EQ(std::memcmp(&pRoot->m_mLocal, &mIdentity, sizeof(mIdentity)), 0);
    EXPECT_EQ(std::memcmp(&pRoot->m_mCombined, &mIdentity, sizeof(mIdentity)), 0);
    ASSERT_EQ(model.GetMeshCount(), 1);
    ASSERT_EQ(pRoot->GetMeshCount(), 1);
    CMesh* pMesh = model.GetMesh(0);
    EXPECT_EQ(pRoot->GetMesh(0), pMesh);
    EXPECT_EQ(pMesh->m_pFrame, pRoot);
    // The mesh points at the frame's own matrix instead of holding a copy, so it follows the frame
    // and must not outlive it.
    EXPECT_EQ(pMesh->m_pTransform, &pRoot->m_mCombined);
    EXPECT_EQ(pMesh->m_pDevice, &device);
    EXPECT_EQ(pMesh->m_iAlphaRefBias, 12);
    EXPECT_EQ(model.GetName(), "Well");
    EXPECT_EQ(model.GetMark(), "stone ALPHAREF=12");
    EXPECT_EQ(model.GetPath(), "models/");
    // The box comes from the mesh's: x-y radius, bottom at the box's foot.
    EXPECT_FLOAT_EQ(model.GetBoxSize().z, 10.0f);
    EXPECT_FLOAT_EQ(model.GetBoxCentre().z, 6.0f);
    // Half of 4 and half of 6 give sqrt(2 * 2 + 3 * 3) = sqrt(13); the 7 stored in the import is
    // not used here.
    EXPECT_FLOAT_EQ(model.GetRadius(), std::sqrt(13.0f));
    // The centre at z = 6 less half the height of 10 leaves 1.
    EXPECT_FLOAT_EQ(model.GetBottom(), 1.0f);
    EXPECT_EQ(model.GetIndexedFrameCount(), 0);
}

TEST_F(HierarchyMeshImportTest, TheImportedModelSavesAsARecordThatReadsBackTheSame)
{
    CHierarchyMesh model(&device);
    ASSERT_TRUE(Import(model, WriteModelImport(BoxForm())));
    const std::string sRecord = RecordBytes(model);

    CHierarchyMesh back(&device);
    CCryptedFile* pFile = files.OpenBytes(sRecord);
    ASSERT_TRUE(back.Open(pFile, "models/"));
    // The reader must stop exactly at the end of the record; a byte too few or too many would put
    // off whatever follows it in a larger file.
    EXPECT_EQ(pFile->GetPosition(), pFile->GetSize());
    EXPECT_EQ(back.GetName(), model.GetName());
    EXPECT_EQ(back.GetMark(), model.GetMark());
    ASSERT_NE(back.GetRoot(), nullptr);
    EXPECT_EQ(back.GetRoot()->GetName(), "Root");
    ASSERT_EQ(back.GetMeshCount(), 1);
    const CMesh& mesh = *back.GetMesh(0);
    EXPECT_EQ(mesh.m_sName, "Well");
    // The pointer must lead into the new model's root, as an address from the saved model would be
    // meaningless here.
    EXPECT_EQ(mesh.m_pTransform, &back.GetRoot()->m_mCombined);
    ASSERT_EQ(mesh.m_aLODs.size(), 1u);
    EXPECT_EQ(mesh.m_aLODs[0].m_iVertexCount, 6);
    // The three getters share one signature, so their member pointers fit in a single list and
    // each box vector is compared by component.
    for (auto get : {&CHierarchyMesh::GetBoxSize, &CHierarchyMesh::GetBoxCentre, &CHierarchyMesh::GetAverage})
    {
        EXPECT_FLOAT_EQ((back.*get)().x, (model.*get)().x);
        EXPECT_FLOAT_EQ((back.*get)().y, (model.*get)().y);
        EXPECT_FLOAT_EQ((back.*get)().z, (model.*get)().z);
    }
    EXPECT_FLOAT_EQ(back.GetRadius(), model.GetRadius());
    EXPECT_FLOAT_EQ(back.GetBottom(), model.GetBottom());
    // Written again, the model read back gives the very same record.
    EXPECT_EQ(RecordBytes(back), sRecord);

    // So does a copy of the imported model.
    CHierarchyMesh copy(model);
    // Matching bytes show that the copy carries over everything that a record stores.
    EXPECT_EQ(RecordBytes(copy), sRecord);
}

TEST_F(HierarchyMeshImportTest, BadImportsLeaveAnEmptyModelAndSayWhy)
{
    const std::string sGood = WriteModelImport(BoxForm());
    std::string sWrongMarker = sGood;
    // The new marker has the same 15 characters as the part it replaces, so the rest of the file
    // keeps its offsets and the marker alone is wrong.
    sWrongMarker.replace(0, 15, "Tolmen Model XY");
    // The material count just after the header line and five flags.
    std::string sManyMaterials = sGood;
    // The header line takes 16 bytes and the flags five, so the count begins at offset 21.
    sManyMaterials[21] = sManyMaterials[22] = '\xFF';
    SModelImportForm manyVertices = BoxForm();
    // A million vertices are declared while six are written, so the reader has to check the count
    // against the data that is left.
    manyVertices.nDeclaredVertices = 1000000;
    SModelImportForm noLevel = BoxForm();
    noLevel.aLevelLines = {"END"};
    struct SCase
    {
        const char* pszCase;
        std::string sBytes;
    } const aCases[] = {
        {"an empty file", ""},
        {"a wrong marker", sWrongMarker},
        {"cut after the header line", sGood.substr(0, 16)},
        {"cut inside the level", sGood.substr(0, 80)},
        {"cut before the tail", sGood.substr(0, sGood.size() - 40)},
        {"a material count past the data", sManyMaterials},
        {"a vertex count past the data", WriteModelImport(manyVertices)},
        {"no level", WriteModelImport(noLevel)},
    };
    for (const SCase& c : aCases)
    {
        CHierarchyMesh model(&device);
        // A good import comes first, so a failed one has to clear out a filled model and not just
        // leave an empty one alone.
        ASSERT_TRUE(Import(model, sGood)) << c.pszCase;
        // Opened after the good import, so that the line found below comes from the bad one.
        CCurrentLogScope log;
        EXPECT_FALSE(Import(model, c.sBytes)) << c.pszCase;
        EXPECT_EQ(model.GetRoot(), nullptr) << c.pszCase;
        EXPECT_EQ(model.GetMeshCount(), 0) << c.pszCase;
        EXPECT_EQ(model.GetSelectedMesh(), nullptr) << c.pszCase;
        EXPECT_NE(ReadSystemLog().find("model import \"models/\""), std::string::npos) << c.pszCase;
        // The emptied model still writes a record that reads back.
        const std::string sRecord = RecordBytes(model);
        CHierarchyMesh back(&device);
        // An empty model is still a valid record: reading it succeeds and gives no meshes.
        EXPECT_TRUE(back.Open(files.OpenBytes(sRecord), "")) << c.pszCase;
        EXPECT_EQ(back.GetMeshCount(), 0) << c.pszCase;
    }
}
