// Physics descriptions: their stored form at every version gate, byte-exact round trips, ids,
// copies, placement, scaling and the role filter.

#include "DescriptionFixture.h"

#include "engine/models/HierarchyFrame.h"
#include "engine/models/HierarchyMesh.h"
#include "tools/PlainMesh.h"
#include "engine/models/HierarchyMeshPhysicsModel.h"
#include "engine/models/Mesh.h"
#include "engine/models/MeshPhysicsRenderMesh.h"

#include "physics/PhysicsBoxShape.h"
#include "physics/PhysicsCapsuleShape.h"
#include "physics/PhysicsConvexShape.h"
#include "physics/PhysicsIds.h"
#include "physics/PhysicsPose.h"
#include "physics/PhysicsSphereShape.h"
#include "physics/bounding/BoundingBox.h"
#include "physics/bounding/BoundingCapsule.h"
#include "physics/bounding/BoundingConvexHull.h"
#include "physics/bounding/BoundingSphere.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>

namespace
{
// Later than 114, the version that added the group, so records made by hand for it end with a
// group number.
constexpr BYTE kCurrent = 125;

// The three low bits of the index choose the signs of x, y and z, which gives each corner once.
// Index 5, binary 101, is (f, -f, f).
std::vector<NxVec3> CubePoints(float f)
{
    std::vector<NxVec3> a;
    for (int i = 0; i < 8; ++i)
        a.push_back(NxVec3((i & 1) ? f : -f, (i & 2) ? f : -f, (i & 4) ? f : -f));
    return a;
}

// An actor record at the current version: one sphere, no links.
CRecord& SphereActor(CRecord& r, std::int32_t nId, std::int32_t nShapeId, float fRadius)
{
    // In order: id, name, pose, density, role, static flag and shape count, then the shape's kind,
    // id, name, pose, material id and radius, and last the link count. The reader takes fields
    // purely by position, so the order and the widths must not change.
    return r.I32(nId).Text("body").Pose(1, 2, 3).F32(500.0f).U32(0).Flag(0).U32(1).U32(0).I32(nShapeId).Text("").Pose().I32(0).F32(fRadius).U32(0);
}
} // namespace

// The six words are the counts of materials, actors, joints, cloths and volumes, and the group.
// Version 113 lacks the group, which leaves 20 bytes, and version 57 also lacks the cloth count,
// which leaves 16.
TEST_F(DescriptionTest, AnEmptyDescriptionIsItsZeroCountsAndFromVersion114ItsGroup)
{
    CPhysicsObjectBase empty;
    const std::vector<BYTE> aCurrent = SaveBytes(empty, 114);
    ASSERT_EQ(aCurrent.size(), 24u);
    // The group of a new description is -1, which is stored as four bytes of 0xff.
    const std::vector<BYTE> aExpected = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 0xff, 0xff};
    EXPECT_EQ(aCurrent, aExpected);
    EXPECT_EQ(SaveBytes(empty, 113).size(), 20u);
    EXPECT_EQ(SaveBytes(empty, 57).size(), 16u);
    CPhysicsObjectBase loaded;
    ASSERT_TRUE(LoadBytes(aCurrent, 114, loaded));
    EXPECT_EQ(nLastPosition, 24u);
    EXPECT_EQ(loaded.GetGroup(), -1);
    // Loads into the same object a second time. The end position shows that the reader did not
    // look for the two words version 57 does not have.
    ASSERT_TRUE(LoadBytes(std::vector<BYTE>(16, 0), 57, loaded));
    EXPECT_EQ(nLastPosition, 16u);
}

TEST_F(DescriptionTest, OldRecordsLoadAtTheirVersionGates)
{
    // Version 40: no role, no static flag, links without a mode word, joints of the fixed
    // layout, no cloths, no group.
    CRecord r;
    r.U32(1).I32(4).Text("stone").F32(0.1f).F32(0.5f).F32(0.6f);
    // The actor has one sphere with id 3 that refers to material 4 from the line above, and a
    // radius of 2.
    r.U32(1).I32(7).Text("old").Pose(0, 0, 9).F32(800.0f).U32(1).U32(0).I32(3).Text("").Pose().I32(4).F32(2.0f);
    r.U32(2).U32(0).U32(5); // two mesh links, no mode word
    // An old joint ends after its two actor ids and two floats. It stores no anchors, axes or
    // normals, so the values checked below are the ones a joint starts with. The second id, -1,
    // ties the joint to the world.
    r.U32(1).I32(2).U32(1).Text("hinge").I32(7).I32(-1).F32(10.0f).F32(20.0f);
    r.U32(0);
    model.aMeshes.push_back(std::make_unique<CFakeRenderMesh>(2, 1.0f, false));
    CPhysicsObjectBase description(&handler);
    ASSERT_TRUE(LoadBytes(r.bytes, 40, description, &model));
    // Comparing the end position with the size catches a gate that reads a field too many or too
    // few even where the values checked below happen to be right.
    EXPECT_EQ(nLastPosition, nLastSize);
    ASSERT_EQ(description.GetActorCount(), 1);
    const CPhysicsActor* pActor = description.GetActor(0);
    EXPECT_EQ(pActor->GetRole(), 0u);
    EXPECT_FALSE(pActor->IsStatic());
    EXPECT_EQ(pActor->GetPose().t, NxVec3(0, 0, 9));
    // Index 5 finds no mesh and links nothing; index 0 does.
    ASSERT_EQ(pActor->GetMeshes().size(), 1u);
    EXPECT_EQ(pActor->GetMeshes()[0], model.aMeshes[0].get());
    ASSERT_EQ(description.GetJointCount(), 1);
    const CPhysicsJoint* pJoint = description.GetJoint(0);
    EXPECT_EQ(pJoint->GetKind(), CPhysicsJoint::KIND_FIXED); // its kind word was 1
    EXPECT_EQ(pJoint->GetFirstActorId(), 7);
    EXPECT_EQ(pJoint->GetSecondActorId(), -1);
    EXPECT_EQ(pJoint->GetMaxForce(), 10.0f);
    EXPECT_EQ(pJoint->GetLocalAxis(0), NxVec3(0, 0, 1));
    EXPECT_EQ(pJoint->GetLocalNormal(1), NxVec3(1, 0, 0));
    EXPECT_EQ(description.GetClothCount(), 0);
    EXPECT_EQ(description.GetGroup(), -1);

    // Version 46: the role is there, the static flag and the link mode are not.
    CRecord r46;
    // After the role come four zero counts: shapes, links, joints and volumes. A reader that
    // expected the static flag or a link mode would take bytes from them and run past the end.
    r46.U32(0).U32(1).I32(8).Text("").Pose().F32(1000.0f).U32(1).U32(0).U32(0).U32(0).U32(0);
    CPhysicsObjectBase role;
    ASSERT_TRUE(LoadBytes(r46.bytes, 46, role));
    EXPECT_EQ(nLastPosition, nLastSize);
    EXPECT_EQ(role.GetActor(0)->GetRole(), 1u);

    // Version 66: the static flag and a bone link with its mode; 114: the group.
    CRecord r114;
    // The link count of 2 is followed by the mode: -1 means bone names, while 1 would mean mesh
    // indices. The model has no frame called Nowhere, so only one of the two bones is linked.
    r114.U32(0).U32(1).I32(9).Text("").Pose().F32(1000.0f).U32(0).Flag(1).U32(0).U32(2).I32(-1).Text("Bip01").Text("Nowhere");
    r114.U32(0).U32(0).U32(0).I32(12);
    D3DXMATRIX mFrame;
    D3DXMatrixTranslation(&mFrame, 1, 2, 3);
    model.frames["Bip01"] = mFrame;
    CPhysicsObjectBase bones;
    ASSERT_TRUE(LoadBytes(r114.bytes, 114, bones, &model));
    EXPECT_EQ(nLastPosition, nLastSize);
    EXPECT_TRUE(bones.GetActor(0)->IsStatic());
    ASSERT_EQ(bones.GetActor(0)->GetBones().size(), 1u);
    // The actor's pose is the identity, so the bone's offset equals the frame's matrix, whose last
    // row holds the translation (1, 2, 3).
    EXPECT_EQ(bones.GetActor(0)->GetBones()[0].mOffset.m[3][2], 3.0f);
    EXPECT_EQ(bones.GetGroup(), 12);
}

// Each record is well formed up to one bad field, so the load has to fail on that field. LoadBytes
// answers false for a refused record as well as for an exception from the file, and either is
// accepted here.
TEST_F(DescriptionTest, UnknownKindsAndCountsBeyondTheDataFailTheLoad)
{
    struct SCase
    {
        const char* pszName;
        CRecord record;
    };
    std::vector<SCase> aCases;
    aCases.push_back({"shape kind", CRecord()});
    // Shape kind 9 does not exist. The record ends there, since nothing can be read for an unknown
    // kind.
    aCases.back().record.U32(0).U32(1).I32(1).Text("").Pose().F32(1).U32(0).Flag(0).U32(1).U32(9);
    aCases.push_back({"link mode", CRecord()});
    // A link mode must be -1 for bones or 1 for meshes, and 3 is neither.
    aCases.back().record.U32(0).U32(1).I32(1).Text("").Pose().F32(1).U32(0).Flag(0).U32(0).U32(1).I32(3).U32(0);
    aCases.push_back({"joint kind", CRecord()});
    aCases.back().record.U32(0).U32(0).U32(1).U32(3).I32(0).Text("").I32(-1).I32(-1);
    // Joint kinds run from 0 to 2. The 80 zero bytes stand in for the rest of a joint, so that the
    // load fails because of the kind 3 and not because the data ends.
    aCases.back().record.Append(std::vector<BYTE>(80, 0));
    aCases.push_back({"volume kind", CRecord()});
    // Volume kinds run from 0 to 3, so 4 is the first unknown one.
    aCases.back().record.U32(0).U32(0).U32(0).U32(0).U32(1).U32(4).I32(0).F32(0).F32(0).F32(0).F32(0).I32(-1);
    aCases.push_back({"material count", CRecord()});
    // A count this large has to be refused by comparing it with the bytes left, before any memory
    // is reserved for it.
    aCases.back().record.U32(0xFFFFFFFF).U32(0);
    aCases.push_back({"truncated actor", CRecord()});
    // Stops after the shape's name, where its pose should begin.
    aCases.back().record.U32(0).U32(1).I32(1).Text("").Pose().F32(1).U32(0).Flag(0).U32(1).U32(0).I32(3).Text("");
    aCases.push_back({"hull points", CRecord()});
    // A thousand points would take 12000 bytes, but only the four bytes of the group are left.
    aCases.back().record.U32(0).U32(0).U32(0).U32(0).U32(1).U32(3).I32(0).Vec(0, 0, 0).U32(1000).I32(-1);
    for (const SCase& c : aCases)
    {
        CPhysicsObjectBase description(&handler);
        EXPECT_FALSE(LoadBytes(c.record.bytes, kCurrent, description)) << c.pszName;
    }
}

namespace
{
// A description with every kind of element: two materials, three actors (a sphere and a
// capsule; a box and a convex hull; a role-1 sphere), the three joint kinds, a cloth on the
// capsule, mesh and bone links, and one volume of each kind.
void BuildFull(CPhysicsObjectBase& d, NxPhysicsSDK* pSDK)
{
    // Order matters in this builder: shapes, joints and the cloth refer to others by id, so
    // whatever they refer to has to exist first.
    auto* pMaterial = new CPhysicsMaterial();
    pMaterial->SetValues(0.2f, 0.7f, 0.6f);
    d.AddMaterial(pMaterial);
    d.AddMaterial(new CPhysicsMaterial());
    auto* pFirst = new CPhysicsActor();
    auto pSphere = std::make_unique<CPhysicsSphereShape>();
    pSphere->SetRadius(3.0f);
    pSphere->SetMaterialId(pMaterial->GetId());
    pFirst->AddShape(std::move(pSphere));
    auto pCapsule = std::make_unique<CPhysicsCapsuleShape>();
    // The kind is set by hand for the capsule, the box and the convex shape, while the spheres
    // keep the kind they are built with.
    pCapsule->SetKind(CPhysicsShape::KIND_CAPSULE);
    pCapsule->SetSize(1.0f, 4.0f);
    NxMat34 offset;
    offset.t = NxVec3(0, 5, 0);
    pCapsule->SetLocalPose(offset);
    // The id is read before the move, as the pointer is empty afterwards. The cloth needs it
    // further down.
    const std::int32_t nCapsule = pCapsule->GetId();
    pFirst->AddShape(std::move(pCapsule));
    // The model of the round-trip test has a mesh 0 but no mesh 7, and a frame Bip01 but none
    // called Missing. Each list therefore holds one link that is found and one that is not, and
    // both must still be saved.
    pFirst->SetMeshIndices({0, 7});
    d.AddActor(pFirst);
    auto* pSecond = new CPhysicsActor();
    auto pBox = std::make_unique<CPhysicsBoxShape>();
    pBox->SetKind(CPhysicsShape::KIND_BOX);
    pBox->SetDimensions(NxVec3(1, 2, 3));
    pSecond->AddShape(std::move(pBox));
    auto pConvex = std::make_unique<CPhysicsConvexShape>();
    pConvex->SetKind(CPhysicsShape::KIND_CONVEX);
    // Turns the corners into a convex mesh, which needs the SDK. The SDK must therefore exist
    // before this function is called.
    pConvex->Cook(CubePoints(2.0f), pSDK);
    pSecond->AddShape(std::move(pConvex));
    pSecond->SetBoneNames({"Bip01", "Missing"});
    pSecond->SetStatic(true);
    d.AddActor(pSecond);
    auto* pTrigger = new CPhysicsActor();
    pTrigger->SetRole(1);
    pTrigger->AddShape(std::make_unique<CPhysicsSphereShape>());
    d.AddActor(pTrigger);
    for (std::uint32_t nKind : {CPhysicsJoint::KIND_FIXED, CPhysicsJoint::KIND_SPHERICAL, CPhysicsJoint::KIND_REVOLUTE})
    {
        auto* pJoint = new CPhysicsJoint();
        pJoint->SetKind(nKind);
        pJoint->SetFirstActorId(pFirst->GetId());
        // The revolute joint hangs on the world, written as -1, so that copies and loads also meet
        // a joint with only one actor.
        pJoint->SetSecondActorId(nKind == CPhysicsJoint::KIND_REVOLUTE ? -1 : pSecond->GetId());
        pJoint->SetLocalAnchor(0, NxVec3(1, 1, 1));
        pJoint->SetSphericalSwitch(2, true);
        pJoint->SetRevoluteSwitches(true, false);
        d.AddJoint(pJoint);
    }
    auto* pCloth = new CPhysicsCloth();
    pCloth->SetAttachedShapeId(nCapsule);
    pCloth->SetParameter(CPhysicsCloth::PARAM_THICKNESS, 0.3f);
    pCloth->SetSwitch(CPhysicsCloth::SWITCH_BENDING, true);
    d.AddCloth(pCloth);
    auto pVolumeSphere = std::make_unique<CBoundingSphere>(nullptr);
    // The volumes are stored under the keys 1 to 4, one of each kind. The scaling test later
    // fetches the hull by its key 4.
    pVolumeSphere->Set(NxVec3(1, 2, 3), 4.0f);
    d.SetVolume(1, std::move(pVolumeSphere));
    auto pVolumeCapsule = std::make_unique<CBoundingCapsule>(nullptr);
    pVolumeCapsule->FitToPoints({NxVec3(0, 0, 0), NxVec3(1, 5, 0)});
    d.SetVolume(2, std::move(pVolumeCapsule));
    auto pVolumeBox = std::make_unique<CBoundingBox>(nullptr);
    pVolumeBox->FitToPoints({NxVec3(0, 0, 0), NxVec3(2, 4, 6)});
    d.SetVolume(3, std::move(pVolumeBox));
    auto pHull = std::make_unique<CBoundingConvexHull>(nullptr);
    pHull->Cook(CubePoints(1.0f), pSDK);
    d.SetVolume(4, std::move(pHull));
    d.SetGroup(11);
}
} // namespace

// Saves, loads and saves again, and compares the bytes. Whatever the reader drops or the writer
// changes shows up as a difference, without a check for each field.
TEST_F(DescriptionTest, AFullDescriptionSavesAndLoadsToTheSameBytes)
{
    model.aMeshes.push_back(std::make_unique<CFakeRenderMesh>(3, 10.0f, true));
    model.frames["Bip01"] = D3DXMATRIX();
    CPhysicsObjectBase full(&handler);
    BuildFull(full, pSDK);
    const std::vector<BYTE> aFirst = SaveBytes(full, kCurrent);
    CPhysicsObjectBase loaded(&handler);
    ASSERT_TRUE(LoadBytes(aFirst, kCurrent, loaded, &model));
    EXPECT_EQ(nLastPosition, nLastSize);
    EXPECT_EQ(SaveBytes(loaded, kCurrent), aFirst);
    ASSERT_EQ(loaded.GetActorCount(), 3);
    // Of the two mesh indices and the two bone names only one each is found. The equal bytes above
    // show that the lost ones were kept as well.
    EXPECT_EQ(loaded.GetActor(0)->GetMeshes().size(), 1u);
    EXPECT_EQ(loaded.GetActor(1)->GetBones().size(), 1u);
    const auto& convex = static_cast<const CPhysicsConvexShape&>(*loaded.GetActor(1)->GetShapes()[1]);
    ASSERT_NE(convex.GetMesh(), nullptr);
    // The convex shape has a cooked mesh again after the load, with the eight corners of the cube.
    EXPECT_EQ(convex.GetMesh()->getCount(0, NX_ARRAY_VERTICES), 8u);
    EXPECT_EQ(loaded.GetJointCount(), 3);
    EXPECT_EQ(loaded.GetJoint(2)->GetKind(), CPhysicsJoint::KIND_REVOLUTE);
    EXPECT_EQ(loaded.GetVolumes().size(), 4u);
    EXPECT_EQ(loaded.GetGroup(), 11);
    // Every older gate reads what it wrote.
    for (BYTE nVersion : {113, 65, 57, 46, 45, 42})
    {
        const std::vector<BYTE> aOld = SaveBytes(full, nVersion);
        CPhysicsObjectBase old(&handler);
        ASSERT_TRUE(LoadBytes(aOld, nVersion, old, &model)) << int(nVersion);
        EXPECT_EQ(nLastPosition, nLastSize) << int(nVersion);
        const std::vector<BYTE> aAgain = SaveBytes(old, nVersion);
        // Up to 45 every joint reads as fixed: its kind word is 0 from the first reading on.
        if (nVersion > 45)
        {
            EXPECT_EQ(aAgain, aOld) << int(nVersion);
        }
        CPhysicsObjectBase again(&handler);
        ASSERT_TRUE(LoadBytes(aAgain, nVersion, again, &model)) << int(nVersion);
        EXPECT_EQ(SaveBytes(again, nVersion), aAgain) << int(nVersion);
    }
}

// Covers both ways an id comes about: taken from a counter when an element is made, or set by a
// load, which must push the counter past it so that no later element gets the same one.
TEST_F(DescriptionTest, TheFirstMaterialIsTheDefaultAndLoadedIdsRaiseTheirCounters)
{
    // The name Default goes with id 0, so the counter has to start from zero here, whatever
    // earlier tests have used up.
    gNextPhysicsMaterialId = 0;
    CPhysicsMaterial first;
    EXPECT_EQ(first.GetId(), 0);
    EXPECT_EQ(first.GetName(), CString("Default"));
    CPhysicsMaterial second;
    EXPECT_EQ(second.GetName(), CString(""));

    // All counters start well below the ids in the record, so each must rise to its id plus one:
    // shape 500 gives 501, material 300 gives 301.
    gNextPhysicsShapeId = 10;
    gNextPhysicsMaterialId = 10;
    gNextPhysicsActorId = 10;
    gNextPhysicsJointId = 10;
    gNextPhysicsClothId = 10;
    CRecord r;
    r.U32(1).I32(300).Text("").F32(0).F32(0).F32(0);
    r.U32(1);
    SphereActor(r, 400, 500, 1.0f);
    // The joint's two ends are actor 400 and the world. The 80 zero bytes fill its anchors, axes
    // and other settings, which do not matter here.
    r.U32(1).U32(0).I32(600).Text("").I32(400).I32(-1).Append(std::vector<BYTE>(80, 0));
    r.U32(1).I32(700).Text("").I32(-1).Pose().Append(std::vector<BYTE>(32, 0)).Append(std::vector<BYTE>(7, 0)).I32(-1);
    r.U32(0).I32(-1);
    CPhysicsObjectBase loaded;
    ASSERT_TRUE(LoadBytes(r.bytes, kCurrent, loaded));
    EXPECT_EQ(gNextPhysicsShapeId, 501);
    EXPECT_EQ(gNextPhysicsMaterialId, 301);
    EXPECT_EQ(gNextPhysicsActorId, 401);
    EXPECT_EQ(gNextPhysicsJointId, 601);
    EXPECT_EQ(gNextPhysicsClothId, 701);
    // A shape id equal to the counter moves it by one.
    CPhysicsSphereShape shape;
    // The edge of the rule: a loaded id equal to the counter is the very one the next element
    // would have taken, so the counter has to pass it as well.
    const std::int32_t nCounter = gNextPhysicsShapeId;
    shape.SetId(nCounter);
    EXPECT_EQ(gNextPhysicsShapeId, nCounter + 1);
    // A forged id at the top of the range leaves the counter, so new elements cannot overflow it.
    shape.SetId(INT32_MAX - 1);
    EXPECT_EQ(gNextPhysicsShapeId, nCounter + 1);
    CPhysicsSphereShape next;
    EXPECT_EQ(next.GetId(), nCounter + 1);
}

// Copies the same template twice. All ids of the three descriptions go into shared sets, so an id
// used twice, even in two different copies, makes an insert fail.
TEST_F(DescriptionTest, CopiesHaveFreshIdsWithTheirReferencesFollowing)
{
    CPhysicsObjectBase full(&handler);
    BuildFull(full, pSDK);
    CPhysicsObjectBase a;
    CPhysicsObjectBase b;
    a.CopyFrom(full);
    b.CopyFrom(full);
    std::set<std::int32_t> actors, shapes, materials, joints, cloths;
    for (const CPhysicsObjectBase* p : {&full, &a, &b})
    {
        for (int i = 0; i < p->GetActorCount(); ++i)
        {
            EXPECT_TRUE(actors.insert(p->GetActor(i)->GetId()).second);
            for (const auto& pShape : p->GetActor(i)->GetShapes())
                EXPECT_TRUE(shapes.insert(pShape->GetId()).second);
        }
        for (int i = 0; i < p->GetMaterialCount(); ++i)
            EXPECT_TRUE(materials.insert(p->GetMaterial(i)->GetId()).second);
        for (int i = 0; i < p->GetJointCount(); ++i)
            EXPECT_TRUE(joints.insert(p->GetJoint(i)->GetId()).second);
        for (int i = 0; i < p->GetClothCount(); ++i)
            EXPECT_TRUE(cloths.insert(p->GetCloth(i)->GetId()).second);
    }
    // With new ids, a reference copied as it stands would still point into the template. Each one
    // has to name the copy's own element: the joint its actors, the cloth the capsule at index 1,
    // the sphere the first material.
    EXPECT_EQ(a.GetJoint(0)->GetFirstActorId(), a.GetActor(0)->GetId());
    EXPECT_EQ(a.GetJoint(0)->GetSecondActorId(), a.GetActor(1)->GetId());
    // The world end is not an actor and must stay -1 instead of being looked up.
    EXPECT_EQ(a.GetJoint(2)->GetSecondActorId(), -1);
    EXPECT_EQ(a.GetCloth(0)->GetAttachedShapeId(), a.GetActor(0)->GetShapes()[1]->GetId());
    EXPECT_EQ(a.GetActor(0)->GetShapes()[0]->GetMaterialId(), a.GetMaterial(0)->GetId());
    EXPECT_EQ(a.GetGroup(), 11);
    // The volumes stay with the template.
    EXPECT_TRUE(a.GetVolumes().empty());
}

// Places two equal descriptions, one with a plain matrix and one with the same matrix scaled by
// three, and expects the same result. If the scale were kept, the first actor would land at 10 + 3
// cos 0.5 in x.
TEST_F(DescriptionTest, SetPoseComposesTheUnscaledPlacementAfterEachPose)
{
    CPhysicsObjectBase plain;
    plain.AddActor(new CPhysicsActor());
    NxMat34 pose;
    pose.t = NxVec3(1, 0, 0);
    plain.GetActor(0)->SetPose(pose);
    plain.AddCloth(new CPhysicsCloth());
    CPhysicsObjectBase scaled;
    scaled.CopyFrom(plain);
    D3DXMATRIX mRotation, mScale, mTranslation, mPlain, mScaled;
    D3DXMatrixRotationZ(&mRotation, 0.5f);
    D3DXMatrixTranslation(&mTranslation, 10, 20, 30);
    D3DXMatrixScaling(&mScale, 3, 3, 3);
    D3DXMatrixMultiply(&mPlain, &mRotation, &mTranslation);
    D3DXMATRIX mTemp;
    // Direct3D multiplies row vectors from the left, so the leftmost matrix acts first: scale,
    // then turn, then move. The translation is thus not scaled.
    D3DXMatrixMultiply(&mTemp, &mScale, &mRotation);
    D3DXMatrixMultiply(&mScaled, &mTemp, &mTranslation);
    plain.SetPose(mPlain);
    scaled.SetPose(mScaled);
    for (const CPhysicsObjectBase* p : {&plain, &scaled})
    {
        const NxMat34& placed = p->GetActor(0)->GetPose();
        // The point (1, 0, 0) turned by 0.5 about z, then moved.
        EXPECT_NEAR(placed.t.x, 10.0f + std::cos(0.5f), 1e-5f);
        EXPECT_NEAR(placed.t.y, 20.0f + std::sin(0.5f), 1e-5f);
        EXPECT_NEAR(placed.t.z, 30.0f, 1e-5f);
        // The cloth starts at its own origin, so it lands exactly on the translation.
        EXPECT_NEAR(p->GetCloth(0)->GetPose().t.x, 10.0f, 1e-5f);
    }
    // The transpose rule both ways.
    const D3DXMATRIX mBack = NxMat34ToMatrix(plain.GetActor(0)->GetPose());
    EXPECT_NEAR(mBack.m[0][1], std::sin(0.5f), 1e-6f);
    EXPECT_NEAR(mBack.m[3][0], 10.0f + std::cos(0.5f), 1e-5f);
}

// Scales a full description and checks one value of each sort. Actor poses are placement, not
// size, and so stay at (5, 5, 5).
TEST_F(DescriptionTest, ScaleChangesSizesAnchorsAndShapePlacesButNotActorPoses)
{
    CPhysicsObjectBase full(&handler);
    BuildFull(full, pSDK);
    NxMat34 pose;
    pose.t = NxVec3(5, 5, 5);
    full.GetActor(0)->SetPose(pose);
    const std::vector<BYTE> aBefore = SaveBytes(full, kCurrent);
    // A factor of 1, a negative one and zero must leave everything as it was, down to the byte.
    full.Scale(1.0f);
    full.Scale(-2.0f);
    full.Scale(0.0f);
    EXPECT_EQ(SaveBytes(full, kCurrent), aBefore);
    full.Scale(2.0f);
    // The casts rely on the order in which BuildFull adds the shapes: sphere and capsule on the
    // first actor, the box first on the second.
    const auto& sphere = static_cast<const CPhysicsSphereShape&>(*full.GetActor(0)->GetShapes()[0]);
    const auto& capsule = static_cast<const CPhysicsCapsuleShape&>(*full.GetActor(0)->GetShapes()[1]);
    const auto& box = static_cast<const CPhysicsBoxShape&>(*full.GetActor(1)->GetShapes()[0]);
    EXPECT_EQ(sphere.GetRadius(), 6.0f);
    EXPECT_EQ(capsule.GetHeight(), 8.0f);
    // A shape's place within its actor does scale, so the capsule's offset of 5 becomes 10.
    // Otherwise the parts of a larger body would slide into each other.
    EXPECT_EQ(capsule.GetLocalPose().t, NxVec3(0, 10, 0));
    EXPECT_EQ(box.GetDimensions(), NxVec3(2, 4, 6));
    EXPECT_EQ(full.GetJoint(0)->GetLocalAnchor(0), NxVec3(2, 2, 2));
    EXPECT_EQ(full.GetActor(0)->GetPose().t, NxVec3(5, 5, 5));
    const auto& hull = static_cast<const CBoundingConvexHull&>(*full.GetVolumes().at(4));
    EXPECT_EQ(hull.GetPoints().size(), 8u);
    // The cube had its corners at 1, so each coordinate must now be 2 in size, whichever order the
    // cooking has put the points in.
    for (const NxVec3& p : hull.GetPoints())
        EXPECT_EQ(std::fabs(p.x), 2.0f);
}

// One actor of role 0 and two of role 1 are joined in four ways, then role 1 is kept. A joint
// stays when no actor it names is lost and it still names at least one.
TEST_F(DescriptionTest, KeepingOneRoleDropsTheJointsThatLoseAnEnd)
{
    CPhysicsObjectBase d;
    for (std::uint32_t nRole : {0u, 1u, 1u})
    {
        auto* pActor = new CPhysicsActor();
        pActor->SetRole(nRole);
        d.AddActor(pActor);
    }
    auto join = [&](std::int32_t a, std::int32_t b) {
        auto* pJoint = new CPhysicsJoint();
        pJoint->SetFirstActorId(a);
        pJoint->SetSecondActorId(b);
        d.AddJoint(pJoint);
        return pJoint->GetId();
    };
    const std::int32_t nIds[3] = {d.GetActor(0)->GetId(), d.GetActor(1)->GetId(), d.GetActor(2)->GetId()};
    // Lost, because its first end has role 0.
    join(nIds[0], nIds[1]);
    // Kept, since the world end counts as present.
    const std::int32_t nToWorld = join(nIds[1], -1);
    const std::int32_t nBetween = join(nIds[1], nIds[2]);
    // Dropped although no actor of it is lost: with the world at both ends it holds nothing.
    join(-1, -1);
    d.KeepActorsOfRole(1);
    ASSERT_EQ(d.GetActorCount(), 2);
    // The survivors move up but keep their ids and order, so joints that refer to them by id
    // remain right.
    EXPECT_EQ(d.GetActor(0)->GetId(), nIds[1]);
    ASSERT_EQ(d.GetJointCount(), 2);
    EXPECT_EQ(d.GetJoint(0)->GetId(), nToWorld);
    EXPECT_EQ(d.GetJoint(1)->GetId(), nBetween);
    // An index outside the list gives null on either side.
    EXPECT_EQ(d.GetActor(5), nullptr);
    EXPECT_EQ(d.GetActor(-1), nullptr);
    EXPECT_EQ(CreatePhysicsObject(d, 3, 0, nullptr), nullptr);
}

// The links over a model of the presentation: mesh links find the submeshes by their place in
// its mesh table, bone links its frames by name anywhere in the tree (a child's subtree before
// a later sibling), each bone's offset the inverse of the actor's pose times the frame's
// combined matrix; an index past the table or a name of no frame links nothing.
TEST_F(DescriptionTest, LinksFindTheHierarchyMeshsSubmeshesAndFrames)
{
    CHierarchyMesh mesh;
    CHierarchyFrame* pRoot = mesh.SetRoot(std::make_unique<CHierarchyFrame>("Root"));
    for (int i = 0; i < 3; ++i)
    {
        // The first vertex carries the submesh's number in z, so the test can later tell from the
        // vertices alone which submesh a link has found.
        mesh.AddMesh(MakePlainMesh(nullptr, "part", 0,
                                   {D3DXVECTOR3(0, 0, static_cast<float>(i)), D3DXVECTOR3(1, 0, 0), D3DXVECTOR3(0, 1, 0)}));
    }
    CHierarchyFrame* pHips = pRoot->AddChild(std::make_unique<CHierarchyFrame>("Model::hips"));
    CHierarchyFrame* pSpine = pHips->AddChild(std::make_unique<CHierarchyFrame>("Model::spine"));
    // A second frame with the same name, nearer to the root but after the hips. The search has to
    // return the deeper spine, because the hips' subtree comes first. The head below this frame
    // shows that it also goes on into later subtrees.
    CHierarchyFrame* pLater = pRoot->AddChild(std::make_unique<CHierarchyFrame>("Model::spine"));
    CHierarchyFrame* pHead = pLater->AddChild(std::make_unique<CHierarchyFrame>("Model::head"));
    D3DXMATRIX mSpine;
    D3DXMatrixTranslation(&mSpine, 10, 20, 30);
    pSpine->SetCombined(mSpine);
    D3DXMATRIX mHead;
    D3DXMatrixRotationZ(&mHead, 0.5f);
    mHead.m[3][2] = 7.0f;
    pHead->SetCombined(mHead);
    const CHierarchyMeshPhysicsModel view(mesh);
    ASSERT_EQ(view.GetMeshCount(), 3);
    EXPECT_EQ(view.GetMesh(3), nullptr);
    EXPECT_EQ(view.GetMesh(-1), nullptr);

    // Mesh links 2, 7 (past the table) and 0; bone links to the spine, the head and no frame.
    CRecord r;
    // The record is written by hand so that the saved bytes can be compared with it at the end.
    r.U32(0).U32(2);
    r.I32(1)
        .Text("building")
        .Pose(1, 2, 3)
        .F32(1000.0f)
        .U32(0)
        .Flag(0)
        .U32(0)
        .U32(3)
        .I32(1)
        .U32(2)
        .U32(7)
        .U32(0);
    r.I32(2)
        .Text("unit")
        .Pose(1, 2, 3)
        .F32(1000.0f)
        .U32(0)
        .Flag(0)
        .U32(0)
        .U32(3)
        .I32(-1)
        .Text("Model::spine")
        .Text("Model::head")
        .Text("Model::nothing");
    r.U32(0).U32(0).U32(0).I32(-1);
    CPhysicsObjectBase description(&handler);
    ASSERT_TRUE(LoadBytes(r.bytes, 125, description, &view));
    EXPECT_EQ(nLastPosition, nLastSize);
    const CPhysicsActor* pBuilding = description.GetActor(0);
    ASSERT_EQ(pBuilding->GetMeshes().size(), 2u);
    for (size_t i = 0; i < 2; ++i)
    {
        // Links keep the order of the record and index 7 is skipped without leaving a gap, so
        // place 0 holds mesh 2 and place 1 holds mesh 0.
        const int nIndex = i == 0 ? 2 : 0;
        EXPECT_EQ(pBuilding->GetMeshes()[i], view.GetMesh(nIndex)) << i;
        std::vector<NxVec3> aVertices;
        ASSERT_TRUE(pBuilding->GetMeshes()[i]->ReadVertices(aVertices));
        ASSERT_EQ(aVertices.size(), 3u);
        EXPECT_EQ(aVertices[0], NxVec3(0, 0, static_cast<float>(nIndex))) << i;
    }
    const CPhysicsActor* pUnit = description.GetActor(1);
    ASSERT_EQ(pUnit->GetBones().size(), 2u);
    EXPECT_EQ(pUnit->GetBones()[0].pFrame, pSpine);
    EXPECT_EQ(pUnit->GetBones()[1].pFrame, pHead);
    D3DXMATRIX mPose;
    D3DXMatrixTranslation(&mPose, 1, 2, 3);
    D3DXMATRIX mInverse;
    D3DXMatrixInverse(&mInverse, nullptr, &mPose);
    const D3DXMATRIX* apCombined[] = {&mSpine, &mHead};
    for (size_t b = 0; b < 2; ++b)
    {
        D3DXMATRIX mExpected;
        // For the spine, undoing the actor's place (1, 2, 3) before applying the frame's (10, 20,
        // 30) gives a translation of (9, 18, 27). The head also has a rotation, so it would show a
        // wrong order of the two matrices.
        D3DXMatrixMultiply(&mExpected, &mInverse, apCombined[b]);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                EXPECT_NEAR(pUnit->GetBones()[b].mOffset.m[i][j], mExpected.m[i][j], 1e-5f)
                    << b << " " << i << j;
    }
    // The names stay for the save, the found and the lost alike.
    EXPECT_EQ(SaveBytes(description, 125), r.bytes);
}

// A submesh's first stage is a plain triangle list: its triangles are its vertices in order.
TEST(HierarchyMeshPhysicsModel, ASubmeshGivesItsPositionsAndItsTrianglesInOrder)
{
    CMesh mesh;
    CMeshPhysicsRenderMesh empty(mesh);
    std::vector<NxVec3> aPositions;
    std::vector<unsigned char> aBytes;
    // Starts as true, so the false expected further down proves that the call has written it.
    bool b32Bit = true;
    // A mesh that has not been filled must answer false to both reads instead of giving empty
    // lists as a success.
    EXPECT_FALSE(empty.ReadVertices(aPositions));
    EXPECT_FALSE(empty.ReadIndices(aBytes, b32Bit));
    const std::unique_ptr<CMesh> pFilled(MakePlainMesh(nullptr, "cloth", 0,
                                                       {D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 0, 0), D3DXVECTOR3(0, 1, 0),
                                                        D3DXVECTOR3(5, 5, 5), D3DXVECTOR3(6, 5, 5), D3DXVECTOR3(5, 6, 5)}));
    mesh = *pFilled;
    D3DXMATRIX mPlace;
    D3DXMatrixTranslation(&mPlace, 0, 0, 4);
    CMeshPhysicsRenderMesh view(mesh);
    // Without a transform the world matrix has no translation. The transform is set only after the
    // view was made, so the view has to look it up at each call and not once when it is built.
    EXPECT_EQ(view.GetWorldMatrix().m[3][2], 0.0f);
    mesh.m_pTransform = &mPlace;
    EXPECT_EQ(view.GetWorldMatrix().m[3][2], 4.0f);
    ASSERT_TRUE(view.ReadVertices(aPositions));
    ASSERT_EQ(aPositions.size(), 6u);
    EXPECT_EQ(aPositions[4], NxVec3(6, 5, 5));
    ASSERT_TRUE(view.ReadIndices(aBytes, b32Bit));
    EXPECT_FALSE(b32Bit);
    EXPECT_EQ(view.GetFaceCount(), 2);
    // Six indices of 16 bits, low byte first: 0 to 5 in twelve bytes, which make the two
    // triangles.
    const std::vector<unsigned char> aExpected = {0, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0};
    EXPECT_EQ(aBytes, aExpected);
}
