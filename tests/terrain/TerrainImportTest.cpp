// The terrain project import: same-name objects merged, entries without casts dropped, the
// distances, the ambient light and the net; and bad projects.

#include "engine/render/RenderCore.h"
#include "engine/ui/LoadGauge.h"
#include "system/battlenet/Halo.h"
#include "system/foundation/files/CryptedFile.h"
#include "tests/support/MeshImportWriter.h"
#include "tests/terrain/TerrainFixtures.h"

namespace
{
// Writes the raw bytes of the value, so the template argument sets the width of the field:
// Put<BYTE>(file, 0) adds one byte, while a plain 0 would be deduced as int and add four.
template <typename T> void Put(CCryptedFile& file, T value)
{
    file.Write(&value, sizeof(T));
}

// An object's model in the editor's model import form: a box 100 on each side.
void PutModel(CCryptedFile& file, const char* pszName, bool bCastIndex = false)
{
    SModelImportForm form;
    form.sName = pszName;
    form.bCastIndex = bCastIndex;
    // Half the height as the centre's z puts the bottom of the box at z = 0.
    form.aCentre = {0.0f, 0.0f, 50.0f};
    form.aSize = {100.0f, 100.0f, 100.0f};
    // Half the diagonal of the box: 50 times the square root of 3 is about 86.6.
    form.fRadius = 86.6f;
    const std::string sBytes = WriteModelImport(form);
    file.Write(sBytes.data(), static_cast<UINT>(sBytes.size()));
}

// The group is a trailing field that not every cast has. The default -2 means that no field is
// written, so -1 remains free to be written as a value.
void PutCast(CCryptedFile& file, const D3DXVECTOR3& vPos, BYTE nFlags, int nGroup = -2)
{
    // A = scale 2, B = identity, C = translation to the position.
    D3DXMATRIX a, b, c;
    D3DXMatrixScaling(&a, 2, 2, 2);
    D3DXMatrixIdentity(&b);
    D3DXMatrixTranslation(&c, vPos.x, vPos.y, vPos.z);
    for (const D3DXMATRIX* m : {&a, &b, &c})
        file.WriteMatrix(*m);
    file.WriteVector(vPos);
    file.WriteVector(D3DXVECTOR3(0, 0, 0));
    file.WriteVector(D3DXVECTOR3(1, 1, 1));
    Put<BYTE>(file, nFlags);
    if (nGroup != -2)
        Put<int>(file, nGroup);
}

// The two sizes of 2 make 2 x 2 = 4 cells, which is why the per-cell loops below run four times. A
// change of the sizes must change the loops too, or the reader loses its place.
void PutNetCF(CCryptedFile& f)
{
    f.Printf("Net CF\n");
    f.WriteInt(2);
    f.WriteInt(2);
    for (float x : {100.0f, 100.0f, 0.0f, 100.0f, 0.0f, 100.0f})
        f.WriteFloat(x);
    for (short s : {1, 1, 1})
        f.WriteShort(s);
    for (int i = 0; i < 4; ++i)
        f.WriteVector(VECTOR(0, 0, 0));
    for (int i = 0; i < 4; ++i)
    {
        f.WriteShort(static_cast<short>(50 + i));
        f.WriteShort(0);
    }
    for (int i = 0; i < 4; ++i)
        f.WriteDWord(0);
}

// The tail of a project after its object entries.
void PutTail(CCryptedFile& file, DWORD nAmbient)
{
    Put<int>(file, 0);
    Put<BYTE>(file, 0); // no separate second ground object
    // The import keeps these distances squared: 3000 becomes 9000000 and 5000 becomes 25000000.
    // The 250 is first multiplied by 4, giving 1000 and then 1000000.
    Put<float>(file, 3000.0f);
    Put<float>(file, 5000.0f);
    Put<float>(file, 250.0f);
    Put<float>(file, 0.0f);
    Put<float>(file, 0.0f);
    for (int i = 0; i < 2 * 16; ++i)
        Put<float>(file, 0.0f);
    Put<DWORD>(file, nAmbient);
    Put<int>(file, 0);
    Put<float>(file, 0.0f);
    Put<float>(file, 0.0f);
    PutNetCF(file);
}

// The import fills the net that the render core points to, so the fixture holds one and hooks it
// in. The test can then read the cell count from its own member.
class TerrainImport : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        core.m_pHalo = &net;
    }
    C_Halo net;
};
} // namespace

// Four entries go in and two objects come out: "tree" with 1 + 2 casts, and "Terrain Plane", which
// stays without casts because it becomes the ground object.
TEST_F(TerrainImport, SameNamesMergeEntriesWithoutCastsGoAndTheTailIsApplied)
{
    {
        CCryptedFile out;
        ASSERT_TRUE(out.Open("map.astp", 0));
        out.Printf("Tolmen Terrain Project CF\n");
        // Counts the entries as written, before merging and dropping.
        Put<int>(out, 4);
        PutModel(out, "tree");
        Put<int>(out, 1);
        PutCast(out, D3DXVECTOR3(100, 200, 0), 1);
        // Every entry closes with a second int after its casts, zero here.
        Put<int>(out, 0);
        PutModel(out, "bush");
        Put<int>(out, 0);
        Put<int>(out, 0);
        PutModel(out, "Terrain Plane");
        Put<int>(out, 0);
        Put<int>(out, 0);
        PutModel(out, "tree", true);
        Put<int>(out, 2);
        // The merged casts follow the first entry's model, which carries no obstacle group.
        PutCast(out, D3DXVECTOR3(300, 0, 0), 2);
        PutCast(out, D3DXVECTOR3(500, 0, 0), 0);
        Put<int>(out, 0);
        // Red 255, green 64, blue 32, alpha 128.
        PutTail(out, 0x80FF4020);
        ASSERT_TRUE(out.Close());
    }
    C_LoadGauge gauge;
    // The load reports to the gauge through this global. It is cleared right after the load
    // because the gauge is a local of this test.
    gpLoadGauge = &gauge;
    CTerrain terrain;
    ASSERT_TRUE(terrain.LoadFromASTP("", "map.astp"));
    gpLoadGauge = nullptr;
    // A step for each kept or merged entry; the dropped bush makes none.
    EXPECT_EQ(gauge.GetStepCount(), 3);
    EXPECT_TRUE(gauge.IsActive());
    ASSERT_EQ(terrain.GetMeshCount(), 2);
    CTerrainMesh* pTree = terrain.GetMeshAt(0);
    EXPECT_EQ(pTree->GetMesh()->GetName(), "tree");
    ASSERT_EQ(pTree->GetCastCount(), 3);
    EXPECT_EQ(terrain.GetMeshAt(1), terrain.GetGroundObject());
    // Merged casts are appended, so index 1 is the first cast of the second "tree" entry, written
    // with flags 2: in the reflection, but without a shadow.
    const STerrainMeshCastInfo* pCast = pTree->GetCast(1);
    EXPECT_FALSE(pCast->m_bCastShadow);
    EXPECT_TRUE(pCast->m_bInReflection);
    EXPECT_EQ(pCast->m_nObstacleGroup, -1);
    // With C applied first, x = 300 is scaled by 2 to 600; scaling first would leave it at 300.
    EXPECT_EQ(pCast->m_mWorld._11, 2.0f);
    // C x B x A with row vectors: the translation C comes first, then A's scale.
    EXPECT_EQ(pCast->m_mWorld._41, 600.0f);
    EXPECT_GE(pCast->m_fSwayPhase, 0.0f);
    EXPECT_LT(pCast->m_fSwayPhase, 6.2831855f);
    EXPECT_EQ(pTree->GetCast(0)->m_pOwner, pTree);

    EXPECT_EQ(gfFirstViewDistanceSq, 9000000.0f);
    EXPECT_EQ(gfSecondViewDistanceSq, 25000000.0f);
    EXPECT_EQ(gfGrassBorderDistanceSq, 1000000.0f);
    const D3DXVECTOR4& vAmbient = engine.GetAmbientLight();
    EXPECT_EQ(vAmbient.x, 1.0f);
    EXPECT_FLOAT_EQ(vAmbient.y, 64.0f / 255.0f);
    EXPECT_FLOAT_EQ(vAmbient.z, 32.0f / 255.0f);
    EXPECT_FLOAT_EQ(vAmbient.w, 128.0f / 255.0f);
    EXPECT_EQ(net.GetCellCount(), 4);
    EXPECT_EQ(engine.GetMemoryStatistics(0), 4 * 308);
    EXPECT_EQ(engine.GetMemoryStatistics(1), 3 * 336);
    // The import wrote this project's distances into globals, so they are set again for the tests
    // that follow.
    gfFirstViewDistanceSq = gfSecondViewDistanceSq = 22500000000.0f;
    gfGrassBorderDistanceSq = 16000000.0f;
}

// A foreign header counts as nothing to import, so the load returns true and leaves the terrain
// alone. An unusable cast count or a missing file returns false.
TEST_F(TerrainImport, WrongHeaderImportsNothingAndCountsPastTheDataFail)
{
    {
        CCryptedFile out;
        ASSERT_TRUE(out.Open("other.astp", 0));
        out.Printf("Some Other Project\n");
        Put<int>(out, 1);
        ASSERT_TRUE(out.Close());
    }
    CTerrain terrain;
    // An object placed beforehand shows that the refused import does not empty the terrain.
    terrain.AddMesh(new CTerrainMesh());
    EXPECT_TRUE(terrain.LoadFromASTP("", "other.astp"));
    EXPECT_EQ(terrain.GetMeshCount(), 1);

    // The file ends right after the count, so neither a negative number nor a million casts can be
    // met by data.
    for (int nCount : {-1, 1000000})
    {
        CCryptedFile out;
        ASSERT_TRUE(out.Open("bad.astp", 0));
        out.Printf("Tolmen Terrain Project CF\n");
        Put<int>(out, 1);
        PutModel(out, "tree");
        Put<int>(out, nCount);
        ASSERT_TRUE(out.Close());
        CTerrain bad;
        EXPECT_FALSE(bad.LoadFromASTP("", "bad.astp")) << nCount;
        // The entry whose casts could not be read must not remain as a half-filled object.
        EXPECT_EQ(bad.GetMeshCount(), 0) << nCount;
    }
    CTerrain missing;
    EXPECT_FALSE(missing.LoadFromASTP("", "missing.astp"));
}
