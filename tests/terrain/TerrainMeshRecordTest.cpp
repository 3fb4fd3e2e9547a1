// The placed object's map-file record and its cast records at their version gates, and the
// cast list operations.

#include "engine/models/HierarchyAnimation.h"
#include "physics/PhysicsObjectBase.h"
#include "physics/PhysicsSphereShape.h"
#include "system/foundation/files/CryptedFile.h"
#include "tests/support/LogCapture.h"
#include "tests/terrain/TerrainFixtures.h"

#include <cmath>
#include <memory>
#include <vector>

namespace
{
// The tests write a record to one file in the temporary folder and read it back through
// CTerrainMesh::Open or STerrainMeshCastInfo::Read. Saving again replaces the earlier record, so a
// test that needs the old bytes has to read them first.
class TerrainMeshRecord : public SceneTest
{
protected:
    std::string Path() const { return dir.File("object.bin"); }

    // Writes with the object's own writer and opens the result for reading.
    void SaveObject(CTerrainMesh& object)
    {
        CCryptedFile file;
        ASSERT_TRUE(file.Open(Path().c_str(), 0));
        object.Save(file, MAP_FILE_VERSION);
        ASSERT_TRUE(file.Close());
    }
};

// The type of the argument decides how many bytes are written, so flags and counts name theirs
// while the floats let it be deduced.
template <typename T> void Put(CCryptedFile& file, T value)
{
    file.Write(&value, sizeof(T));
}

// A cast record in the layout of version v.
void PutCast(CCryptedFile& file, BYTE v, int nGroup)
{
    // Eleven floats make 44 bytes. With the two flags and the group the common part of a cast
    // record is 50 bytes.
    for (float f : {1.0f, 2.0f, 3.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.25f})
        Put(file, f);
    Put<BYTE>(file, 1); // shadow
    Put<BYTE>(file, 0); // reflection
    // Records before version 74 hold one more byte between the flags and the group, 51 in all.
    if (v < 74)
        Put<BYTE>(file, 1);
    Put<int>(file, nGroup);
    // From version 107 the mouse kind follows, which makes 54 bytes.
    if (v >= 107)
        Put<DWORD>(file, 1);
}
} // namespace

// The versions stand on both sides of the two gates, 73 and 74, 106 and 107, so a gate that is off
// by one shows in the size.
TEST_F(TerrainMeshRecord, CastRecordSizeFollowsTheVersion)
{
    struct SCase
    {
        BYTE v;
        long nBytes;
    } cases[] = {{73, 51}, {74, 50}, {106, 50}, {107, 54}, {125, 54}};
    for (const SCase& c : cases)
    {
        {
            CCryptedFile file;
            ASSERT_TRUE(file.Open(Path().c_str(), 0));
            PutCast(file, c.v, 4);
            // Data behind the record lets a reader that takes too much carry on, so the mistake
            // shows as a wrong position instead of a failed read.
            Put<DWORD>(file, 0xC0FFEE);
            ASSERT_TRUE(file.Close());
        }
        CCryptedFile file;
        ASSERT_TRUE(file.Open(Path().c_str(), 1));
        STerrainMeshCastInfo cast(nullptr);
        cast.Read(file, c.v);
        EXPECT_EQ(static_cast<long>(file.GetPosition()), c.nBytes) << int(c.v);
        EXPECT_EQ(cast.m_nObstacleGroup, 4);
        // An older record has no mouse kind, and the cast then keeps 0.
        EXPECT_EQ(cast.m_nMouseKind, c.v >= 107 ? 1u : 0u);
        EXPECT_TRUE(cast.m_bCastShadow);
        EXPECT_FALSE(cast.m_bInReflection);
    }
    // The writer always writes the current layout.
    CCryptedFile file;
    ASSERT_TRUE(file.Open(Path().c_str(), 0));
    STerrainMeshCastInfo(nullptr).Write(file);
    EXPECT_EQ(file.GetSize(), 54u);
}

// Two kinds of checks work together: the values must come back, and the reader must end exactly at
// the end of the file. A field that only one of Save and Open knows would break the second even if
// nobody compared it.
TEST_F(TerrainMeshRecord, ObjectRoundTripKeepsModelsCastsAndPropertiesAndSetsSwayPhases)
{
    CTerrainMesh object;
    object.Attach(MakeBoxModel(100, 40, 30, 1));
    object.AttachFarMesh(MakeBoxModel(100, 40, 30, 2));
    auto* pAnimation = new CHierarchyAnimation();
    pAnimation->SetLength(1000);
    object.AttachAnimation(pAnimation);
    auto* pPhysics = new CPhysicsObjectBase();
    auto* pActor = new CPhysicsActor();
    auto pSphere = std::make_unique<CPhysicsSphereShape>();
    pSphere->SetRadius(7.5f);
    pActor->AddShape(std::move(pSphere));
    pPhysics->AddActor(pActor);
    pPhysics->AddMaterial(new CPhysicsMaterial());
    object.AttachPhysicsObject(pPhysics);
    object.SetHasEnemyObjects(true);
    object.SetRock(true);
    object.SetParamA(7);
    object.SetParamB(8);
    object.SetHitPoints(250);
    // Thirteen casts give the sway phase check at the end two places far apart in the list, 0 and
    // 12.
    for (int i = 0; i < 13; ++i)
    {
        STerrainMeshCastInfo* pCast = PlaceCast(object, 10.0f * i, 5.0f, 1.0f);
        // PlaceCast has already built this cast's matrix at scale 1, so the loaded casts are
        // checked against numbers and not against the matrix held here.
        pCast->m_vScale = D3DXVECTOR3(1, 2, 3);
        pCast->m_bInReflection = (i % 2) == 0;
        pCast->m_nMouseKind = i == 3 ? 1u : 0u;
    }
    SaveObject(object);

    // Without a random start the animation times are 0 and can be compared. The flag is a global
    // and is switched on again after the load.
    gbRandomAnimationStart = false;
    CCryptedFile file;
    ASSERT_TRUE(file.Open(Path().c_str(), 1));
    CTerrainMesh loaded;
    ASSERT_TRUE(loaded.Open("", file, MAP_FILE_VERSION));
    gbRandomAnimationStart = true;
    EXPECT_EQ(file.GetPosition(), file.GetSize());

    ASSERT_NE(loaded.GetMesh(), nullptr);
    EXPECT_EQ(loaded.GetMesh(), loaded.GetMainMesh());
    EXPECT_EQ(loaded.GetMesh()->GetMeshCount(), 1);
    EXPECT_EQ(loaded.GetMesh()->GetMesh(0)->m_iRenderKind, 1);
    EXPECT_EQ(loaded.GetMesh()->GetMesh(0)->m_aLODs[0].m_iVertexCount, 10);
    EXPECT_EQ(loaded.GetMesh()->GetBoxSize(), D3DXVECTOR3(100, 40, 30));
    ASSERT_NE(loaded.GetFarMesh(), nullptr);
    EXPECT_EQ(loaded.GetFarMesh()->GetMesh(0)->m_iRenderKind, 2);
    // No simple model was attached, so its absence has to survive the round trip as well.
    EXPECT_EQ(loaded.GetSimpleMesh(), nullptr);
    ASSERT_NE(loaded.GetAnimation(), nullptr);
    EXPECT_EQ(loaded.GetAnimation()->GetLength(), 1000u);
    ASSERT_NE(loaded.GetPhysicsObject(), nullptr);
    ASSERT_EQ(loaded.GetPhysicsObject()->GetActorCount(), 1);
    EXPECT_EQ(loaded.GetPhysicsObject()->GetMaterialCount(), 1);
    EXPECT_EQ(loaded.GetPhysicsObject()->GetActor(0)->GetId(), pActor->GetId());
    ASSERT_EQ(loaded.GetPhysicsObject()->GetActor(0)->GetShapes().size(), 1u);
    // The cast to a sphere relies on the reader having made the same kind of shape that was
    // attached above.
    EXPECT_EQ(static_cast<const CPhysicsSphereShape&>(*loaded.GetPhysicsObject()->GetActor(0)->GetShapes()[0]).GetRadius(), 7.5f);
    EXPECT_TRUE(loaded.HasEnemyObjects());
    EXPECT_TRUE(loaded.IsRock());
    EXPECT_EQ(loaded.GetParamA(), 7);
    EXPECT_EQ(loaded.GetParamB(), 8);
    EXPECT_EQ(loaded.GetHitPoints(), 250);
    EXPECT_FALSE(loaded.IsObstacleOnly());

    ASSERT_EQ(loaded.GetCastCount(), 13);
    for (int i = 0; i < 13; ++i)
    {
        const STerrainMeshCastInfo& a = *object.GetCast(i);
        const STerrainMeshCastInfo& b = *loaded.GetCast(i);
        EXPECT_EQ(b.m_vPos, a.m_vPos);
        EXPECT_EQ(b.m_vScale, a.m_vScale);
        EXPECT_EQ(b.m_bInReflection, a.m_bInReflection);
        EXPECT_EQ(b.m_nMouseKind, a.m_nMouseKind);
        EXPECT_EQ(b.m_nIndex, i);
        EXPECT_EQ(b.m_nAnimTime, 0u);
        EXPECT_NE(b.m_pUpdater, nullptr);
        EXPECT_NE(b.m_pClip, nullptr);
        // The world matrix: scale, then the translation (no rotation here).
        EXPECT_FLOAT_EQ(b.m_mWorld._11, 1.0f);
        // The 54 bytes of a cast record have no room for a matrix, so the loader builds it from
        // the position, rotation and scale.
        EXPECT_FLOAT_EQ(b.m_mWorld._33, 3.0f);
        EXPECT_FLOAT_EQ(b.m_mWorld._41, 10.0f * i);
    }
    // The stored sway phase is replaced by the cast's place in the list.
    EXPECT_NEAR(loaded.GetCast(0)->m_fSwayPhase, 0.99957360f, 2e-7f);
    // The phase depends on the index alone, so it is the same on every load, and a change in the
    // order of the casts would change their phases.
    EXPECT_NEAR(loaded.GetCast(12)->m_fSwayPhase, 0.51550134f, 2e-7f);
}

// The record is put together by hand for each version, with the optional blocks behind the same
// gates the reader has to use. Casts cannot be kept without a model, but their bytes must still be
// read to reach the blocks after them.
TEST_F(TerrainMeshRecord, OldRecordsWithoutModelReadTheirCastsAndDropThem)
{
    // Version, then whether each optional block is present at it.
    struct SCase
    {
        // Versions such as 24, 38, 50 and 62 stand just below a gate, where a block is still
        // missing that the next version would bring.
        BYTE v;
    } cases[] = {{24}, {38}, {50}, {51}, {62}, {73}, {85}, {103}, {112}, {120}, {125}};
    for (const SCase& c : cases)
    {
        {
            CCryptedFile file;
            ASSERT_TRUE(file.Open(Path().c_str(), 0));
            // At version 24 the record is just this flag, the count and two casts of 51 bytes: 1 +
            // 4 + 102 = 107 bytes.
            Put<BYTE>(file, 0); // no main model
            if (c.v >= 104)
                Put<BYTE>(file, 0);
            if (c.v >= 25)
                Put<BYTE>(file, 0);
            if (c.v >= 51)
                Put<float>(file, 123.0f);
            if (c.v >= 63)
                Put<BYTE>(file, 0);
            Put<DWORD>(file, 2);
            PutCast(file, c.v, 5);
            PutCast(file, c.v, 5);
            if (c.v >= 113)
                Put<DWORD>(file, 0);
            // The block grows with the version: 16 bytes at 51, 20 at 62 and 24 at 120.
            if (c.v >= 39)
            {
                // An empty physics description: its counts (cloths after 57), the group after 113.
                for (int n = c.v > 57 ? 5 : 4; n > 0; --n)
                    Put<DWORD>(file, 0);
                if (c.v > 113)
                    Put<int>(file, -1);
            }
            if (c.v >= 86)
            {
                Put<BYTE>(file, 1);
                if (c.v >= 121)
                    Put<BYTE>(file, 1);
                Put<int>(file, 1);
                Put<int>(file, 2);
                Put<int>(file, 77);
            }
            Put<DWORD>(file, 0xC0FFEE);
            ASSERT_TRUE(file.Close());
        }
        CCryptedFile file;
        ASSERT_TRUE(file.Open(Path().c_str(), 1));
        CTerrainMesh loaded;
        ASSERT_TRUE(loaded.Open("", file, c.v)) << int(c.v);
        EXPECT_EQ(loaded.GetCastCount(), 0) << int(c.v);
        EXPECT_EQ(loaded.HasEnemyObjects(), c.v >= 86) << int(c.v);
        EXPECT_EQ(loaded.IsRock(), c.v >= 121) << int(c.v);
        // A record from before version 86 holds no hit points, so the object keeps its starting
        // value of 100.
        EXPECT_EQ(loaded.GetHitPoints(), c.v >= 86 ? 77 : 100) << int(c.v);
        EXPECT_EQ(loaded.GetPhysicsObject() != nullptr, c.v >= 39) << int(c.v);
        DWORD nMarker = 0;
        // The marker is read correctly only if Open used exactly the bytes of this version,
        // neither more nor fewer.
        file.ReadDWord(nMarker);
        EXPECT_EQ(nMarker, 0xC0FFEEu) << int(c.v);
    }
}

// One cast with a group is enough: the second cast has none, and the loaded object still counts as
// obstacle-only.
TEST_F(TerrainMeshRecord, CastWithObstacleGroupMakesTheObjectObstacleOnly)
{
    CTerrainMesh object;
    object.Attach(MakeBoxModel(10, 10, 10));
    PlaceCast(object, 0, 0)->m_nObstacleGroup = 5;
    PlaceCast(object, 50, 0);
    SaveObject(object);
    CCryptedFile file;
    ASSERT_TRUE(file.Open(Path().c_str(), 1));
    CTerrainMesh loaded;
    ASSERT_TRUE(loaded.Open("", file, MAP_FILE_VERSION));
    EXPECT_TRUE(loaded.IsObstacleOnly());
    EXPECT_EQ(loaded.GetCast(0)->m_nObstacleGroup, 5);
}

// A valid record is saved once, then damaged in memory in one place at a time and loaded again.
// The loader has to return false for a count that the remaining bytes cannot hold and for a record
// that stops early.
TEST_F(TerrainMeshRecord, CountsPastTheDataAndCutRecordsFailTheLoadCleanly)
{
    CTerrainMesh object;
    object.Attach(MakeBoxModel(10, 10, 10));
    PlaceCast(object, 0, 0);
    PlaceCast(object, 1, 0);
    SaveObject(object);
    std::vector<BYTE> bytes;
    {
        CCryptedFile file;
        ASSERT_TRUE(file.Open(Path().c_str(), 1));
        bytes.resize(file.GetSize());
        file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    }
    // Where the counts stand: after the model, the animation flag, the far-model flag, the
    // distance and the simple-model flag. The empty physics description is five zero counts
    // and the group.
    const size_t nEmptyPhysics = 24;
    // Counted back from the end, since the size of the model is not known here: 161 bytes follow
    // it. If the record gets a new field, this sum and the two offsets below have to follow.
    const size_t nModel = bytes.size() - (1 + 1 + 4 + 1 + 4 + 2 * 54 + 4 + nEmptyPhysics + 1 + 1 + 12);
    const size_t nCastCount = nModel + 1 + 1 + 4 + 1;
    const size_t nEffectCount = nCastCount + 4 + 2 * 54;

    // Cuts the record to nKeep bytes first and then overwrites four bytes at nAt. An offset at or
    // past the end patches nothing, which the cutting cases below use.
    auto LoadPatched = [&](size_t nAt, DWORD nValue, size_t nKeep) {
        std::vector<BYTE> patched(bytes.begin(), bytes.begin() + static_cast<long>(nKeep));
        if (nAt + 4 <= patched.size())
            std::memcpy(&patched[nAt], &nValue, 4);
        {
            CCryptedFile file;
            EXPECT_TRUE(file.Open(Path().c_str(), 0));
            file.Write(patched.data(), static_cast<UINT>(patched.size()));
            EXPECT_TRUE(file.Close());
        }
        CCryptedFile file;
        EXPECT_TRUE(file.Open(Path().c_str(), 1));
        CTerrainMesh loaded;
        return loaded.Open("", file, MAP_FILE_VERSION);
    };
    // Writes the count that is already there. It proves that the offset is right, so the failures
    // below come from the values.
    EXPECT_TRUE(LoadPatched(nCastCount, 2, bytes.size()));
    // Only 42 bytes follow the two casts, fewer than the 54 a third would need.
    EXPECT_FALSE(LoadPatched(nCastCount, 3, bytes.size()));
    EXPECT_FALSE(LoadPatched(nCastCount, 0xFFFFFFFF, bytes.size()));
    EXPECT_FALSE(LoadPatched(nEffectCount, 1, bytes.size()));
    // Four times this count is 0 in 32 bits, so a size check that multiplies in that width would
    // let it pass.
    EXPECT_FALSE(LoadPatched(nEffectCount, 0x40000000, bytes.size()));
    // Cut anywhere: never a crash, always a failed load.
    for (size_t nKeep : {size_t(0), size_t(1), nModel / 2, nCastCount + 30, bytes.size() - 3})
        EXPECT_FALSE(LoadPatched(bytes.size(), 0, nKeep)) << nKeep;
}

// The list holds a cast at most once, and deleting closes the gap in the list without touching the
// numbers stored in the casts.
TEST_F(TerrainMeshRecord, AddingACastTwiceKeepsOneAndDeletingKeepsTheOthersInOrder)
{
    CTerrainMesh object;
    object.Attach(MakeBoxModel(10, 10, 10));
    STerrainMeshCastInfo* a = PlaceCast(object, 0, 0);
    STerrainMeshCastInfo* b = PlaceCast(object, 1, 0);
    STerrainMeshCastInfo* c = PlaceCast(object, 2, 0);
    // Adding a known cast returns the place it already has.
    EXPECT_EQ(object.AddCast(b), 1u);
    EXPECT_EQ(object.GetCastCount(), 3);
    EXPECT_EQ(object.GetMesh()->GetCastCount(), 3);
    EXPECT_TRUE(object.IsCastVisible(2));
    object.DeleteCast(a);
    ASSERT_EQ(object.GetCastCount(), 2);
    EXPECT_EQ(object.GetCast(0), b);
    EXPECT_EQ(object.GetCast(1), c);
    // After a deletion m_nIndex is no longer the place in the list: this cast is now at 1 and
    // still says 2.
    EXPECT_EQ(c->m_nIndex, 2); // not renumbered
    // A cast that is not in the list must be left alone. This one lives on the stack, so freeing
    // it would be an error.
    STerrainMeshCastInfo stranger(&object);
    object.DeleteCast(&stranger);
    EXPECT_EQ(object.GetCastCount(), 2);
    object.DeleteAllCasts();
    EXPECT_EQ(object.GetCastCount(), 0);
}

namespace
{
// Each key moves the frame by its own number along x, so the keys can be told apart. The last key
// time is taken only after the keys are in.
std::unique_ptr<CHierarchyFrame> MakeTrack(const char* pszFrame, const std::vector<DWORD>& aTimes)
{
    auto pTrack = std::make_unique<CHierarchyFrame>();
    pTrack->SetAnimationFrameName(pszFrame);
    for (size_t i = 0; i < aTimes.size(); ++i)
    {
        D3DXMATRIX m;
        D3DXMatrixTranslation(&m, static_cast<float>(i), 0.0f, 0.0f);
        pTrack->AddKey(aTimes[i], m);
    }
    pTrack->UpdateLastKeyTime();
    return pTrack;
}

// One triangle whose three corners touch all six sides of a box: x from -100 to 100, y from -50 to
// 50 and z from 0 to 50. The box computed from the vertices is therefore 200 x 100 x 50 around (0,
// 0, 25).
CHierarchyMesh* MakeCrate(const char* pszName, int nKind)
{
    const std::vector<D3DXVECTOR3> aVertices{{-100, -50, 0}, {100, -50, 0}, {100, 50, 50}};
    return MakePlainModel(gpD3DDevice, pszName,
                          MakePlainMesh(gpD3DDevice, pszName, nKind, aVertices, D3DXVECTOR3(0, 0, 25),
                                        D3DXVECTOR3(200, 100, 50)));
}
} // namespace

// Three models with different names and kinds, so that a reader that mixes up the main, far and
// simple model is caught.
TEST_F(TerrainMeshRecord, ModelsAreModelRecordsWhoseBoxAndRadiusComeFromTheirMeshes)
{
    CTerrainMesh object;
    CHierarchyMesh* pMain = MakeCrate("crate", 1);
    // A stored box that disagrees with the meshes: the reader computes its own.
    pMain->SetBox(D3DXVECTOR3(5, 5, 5), D3DXVECTOR3(1, 1, 1), 999.0f);
    object.Attach(pMain);
    object.AttachFarMesh(MakeCrate("crate far", 2));
    object.AttachSimpleMesh(MakeCrate("crate simple", 0));
    auto* pAnimation = new CHierarchyAnimation();
    pAnimation->SetName("Sway");
    pAnimation->AddTrack(MakeTrack("Root", {0, 90, 200}));
    pAnimation->AddTrack(MakeTrack("Lid", {0, 120, 130}));
    // Needs the tracks in place, so it comes after both AddTrack calls.
    pAnimation->ComputeLength();
    pAnimation->SetEventTime(60);
    object.AttachAnimation(pAnimation);
    PlaceCast(object, 300, 400);
    SaveObject(object);

    gbRandomAnimationStart = false;
    CCryptedFile file;
    ASSERT_TRUE(file.Open(Path().c_str(), 1));
    CTerrainMesh loaded;
    ASSERT_TRUE(loaded.Open("", file, MAP_FILE_VERSION));
    gbRandomAnimationStart = true;
    EXPECT_EQ(file.GetPosition(), file.GetSize());

    struct SCase
    {
        const CHierarchyMesh* pModel;
        const char* pszName;
        int nKind;
    } cases[] = {{loaded.GetMainMesh(), "crate", 1}, {loaded.GetFarMesh(), "crate far", 2},
                 {loaded.GetSimpleMesh(), "crate simple", 0}};
    for (const SCase& c : cases)
    {
        ASSERT_NE(c.pModel, nullptr) << c.pszName;
        EXPECT_STREQ(c.pModel->GetName(), c.pszName);
        EXPECT_EQ(c.pModel->GetVersion(), CHierarchyMesh::RECORD_VERSION);
        ASSERT_NE(c.pModel->GetRoot(), nullptr) << c.pszName;
        EXPECT_STREQ(c.pModel->GetRoot()->GetName(), "Root");
        ASSERT_EQ(c.pModel->GetMeshCount(), 1) << c.pszName;
        // The root frame and the model's own list must point to the same mesh, not to two copies.
        EXPECT_EQ(c.pModel->GetRoot()->GetMesh(0), c.pModel->GetMesh(0));
        EXPECT_EQ(c.pModel->GetMesh(0)->m_iRenderKind, c.nKind);
        EXPECT_EQ(c.pModel->GetMesh(0)->m_aLODs[0].m_iVertexCount, 3);
        EXPECT_EQ(c.pModel->GetBoxCentre(), D3DXVECTOR3(0, 0, 25)) << c.pszName;
        EXPECT_EQ(c.pModel->GetBoxSize(), D3DXVECTOR3(200, 100, 50)) << c.pszName;
        // The radius is over x and y only.
        EXPECT_FLOAT_EQ(c.pModel->GetRadius(), std::sqrt(100.0f * 100.0f + 50.0f * 50.0f)) << c.pszName;
    }
    const CHierarchyAnimation* pRead = loaded.GetAnimation();
    ASSERT_NE(pRead, nullptr);
    EXPECT_STREQ(pRead->GetName(), "Sway");
    ASSERT_EQ(pRead->GetTrackCount(), 2);
    EXPECT_EQ(pRead->GetLength(), 119);
    EXPECT_EQ(pRead->GetEventTime(), 60u);
    // The root track was given three keys, at 0, 90 and 200, and none of them stands at 119.
    EXPECT_EQ(pRead->GetFirstTrack()->GetKeyCount(), 4); // padded at the length's end
    ASSERT_EQ(loaded.GetCastCount(), 1);
    EXPECT_NE(loaded.GetCast(0)->m_pUpdater, nullptr);
    EXPECT_FLOAT_EQ(loaded.GetCast(0)->m_mWorld._41, 300.0f);
}

// Saving changes the model: a mesh that hangs on no frame is moved under a root frame, since the
// record stores meshes through the frame tree.
TEST_F(TerrainMeshRecord, MeshesHeldOutsideTheFrameTreeAreWrittenOnItsRoot)
{
    CTerrainMesh object;
    object.Attach(MakeBoxModel(100, 40, 30, 1));
    PlaceCast(object, 0, 0);
    SaveObject(object);
    // The written model now carries its mesh on its root, still listed once.
    ASSERT_NE(object.GetMesh()->GetRoot(), nullptr);
    EXPECT_EQ(object.GetMesh()->GetMeshCount(), 1);
    EXPECT_EQ(object.GetMesh()->GetRoot()->GetMeshCount(), 1);
    // Saving a second time must not add the mesh to the root again. The load below reads this
    // second file, so a doubled mesh would show in its count.
    SaveObject(object);

    CCryptedFile file;
    ASSERT_TRUE(file.Open(Path().c_str(), 1));
    CTerrainMesh loaded;
    ASSERT_TRUE(loaded.Open("", file, MAP_FILE_VERSION));
    ASSERT_EQ(loaded.GetMesh()->GetMeshCount(), 1);
    EXPECT_EQ(loaded.GetMesh()->GetMesh(0)->m_aLODs[0].m_iVertexCount, 10);
    EXPECT_EQ(loaded.GetMesh()->GetBoxSize(), D3DXVECTOR3(100, 40, 30));
}

// The version number cannot tell the two layouts apart, so the loader has to notice from the
// contents that the model does not fit, and give up on the object.
TEST_F(TerrainMeshRecord, AnObjectOfTheEarlierModelLayoutIsRefusedWithALogLine)
{
    // The earlier layout of this system's tools: names, box, radius, root transform and a mesh
    // count, at the same map version as today's records.
    std::unique_ptr<CMesh> pMesh(MakePlainMesh(gpD3DDevice, "box", 0, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    {
        CCryptedFile file;
        ASSERT_TRUE(file.Open(Path().c_str(), 0));
        // The flag says that a main model follows, which sends the reader into the older bytes.
        Put<BYTE>(file, 1);
        // Four bytes, because the closing zero belongs to the stored name. The empty name after it
        // is just that zero.
        file.Write("box", 4);
        file.Write("", 1);
        for (float f : {0.0f, 0.0f, 0.5f, 1.0f, 1.0f, 1.0f, 0.87f})
            Put(file, f);
        D3DXMATRIX m;
        D3DXMatrixIdentity(&m);
        file.WriteMatrix(m);
        Put<DWORD>(file, 1);
        pMesh->Save(&file, "", CMesh::RECORD_VERSION);
        for (BYTE b : {0, 0})
            Put<BYTE>(file, b);
        Put<float>(file, 0.0f);
        Put<BYTE>(file, 0);
        // A complete cast follows the model, yet none may be left in the object after the refused
        // load.
        Put<DWORD>(file, 1);
        PutCast(file, MAP_FILE_VERSION, -1);
        Put<DWORD>(file, 0);
        ASSERT_TRUE(file.Close());
    }
    // Has to be open before the load, so that the line written during it is caught.
    CCurrentLogScope log;
    CCryptedFile file;
    ASSERT_TRUE(file.Open(Path().c_str(), 1));
    CTerrainMesh loaded;
    EXPECT_FALSE(loaded.Open("", file, MAP_FILE_VERSION));
    EXPECT_EQ(loaded.GetCastCount(), 0);
    // The line names the method that refused the object, so that a failed map load can be traced
    // to this record.
    EXPECT_NE(ReadSystemLog().find("CTerrainMesh::Open: "), std::string::npos);
}
