// The model file: written by the writer and read back, hand-made files of older mesh versions,
// cut files, unknown effect kinds and animation types, detaching, and the text lists.

#include "engine/effects/EffectBase.h"
#include "engine/models/HierarchyAnimation.h"
#include "engine/models/HierarchyMesh.h"
#include "engine/models/KMFDataIO.h"
#include "physics/PhysicsObjectBase.h"
#include "physics/PhysicsObjectTerrain.h"
#include "tests/models/ModelBytes.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Binary mode keeps each byte as it lies on disk, so an offset found in the string is also a file
// offset. A file that cannot be opened gives an empty string.
std::string ReadAll(const std::string& sPath)
{
    std::ifstream in(sPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A one-frame model with one mesh of a box 2 × 2 × 4.
std::unique_ptr<CHierarchyMesh> MakeModel()
{
    auto pModel = std::make_unique<CHierarchyMesh>();
    auto* pRoot = new CHierarchyFrame(pModel.get());
    pRoot->SetName("Root");
    auto pMesh = std::make_unique<CMesh>();
    pMesh->m_sName = "Body";
    // With its centre at z = 2 and a height of 4 the box spans z = 0 to 4; the read-back test
    // expects that height from GetBoxSize.
    pMesh->m_vCenter = D3DXVECTOR3(0, 0, 2);
    pMesh->m_vSize = D3DXVECTOR3(2, 2, 4);
    pRoot->AddMesh(std::move(pMesh));
    pModel->SetRoot(pRoot);
    pModel->SetNames("Crate", "Mark");
    return pModel;
}

// The one track is named Root like the frame in MakeModel. Its last key time is updated before the
// track is handed over, and the length is computed once the animation holds the track. For the
// keys 0, 50 and 60 the read-back test expects a length of 49.
std::unique_ptr<CHierarchyAnimation> MakeAnimation(const char* pszName, DWORD dwEventTime)
{
    auto pAnimation = std::make_unique<CHierarchyAnimation>();
    pAnimation->SetName(pszName);
    auto pTrack = std::make_unique<CHierarchyFrame>();
    pTrack->SetAnimationFrameName("Root");
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    pTrack->AddKey(0, m);
    pTrack->AddKey(50, m);
    pTrack->AddKey(60, m);
    pTrack->UpdateLastKeyTime();
    pAnimation->AddTrack(std::move(pTrack));
    pAnimation->ComputeLength();
    pAnimation->SetEventTime(dwEventTime);
    return pAnimation;
}

// The bytes of a mesh record of the version without meshes, and of an empty physics item.
std::string MeshRecord(BYTE nVersion)
{
    CModelBytes bytes;
    bytes.Text("??@_VHMID_@??").Byte(nVersion).Text("Old").Text("Mark");
    for (int i = 0; i < 8; ++i)
        bytes.Float(1.0f);
    bytes.Frame("Root").Byte(0);
    // Each gate adds a field for its version and all later ones: 35 carries only the float, 63 and
    // 64 the float and one integer, 125 all four fields.
    if (nVersion >= 28)
        bytes.Float(0.0f);
    if (nVersion >= 48)
        bytes.Int(0);
    if (nVersion >= 71)
        bytes.Identity();
    if (nVersion >= 80)
        bytes.Int(0);
    return bytes.Bytes();
}

// Save writes the item for the given version, so the hand-made files need no copy of the physics
// layout.
std::string EmptyPhysics(BYTE nVersion)
{
    CModelFileFixture files;
    CPhysicsObjectTerrain().Save(files.OpenForWriting(), "", nVersion);
    return files.WrittenBytes();
}

// A model file of the version: one animation of type 2, then the items the version carries.
std::string OldFile(BYTE nVersion)
{
    CModelBytes bytes;
    bytes.Text("Kelvane Model Format").Raw(MeshRecord(nVersion));
    // One animation follows: type 2, its name, a zero byte and then 5, which the version test
    // reads back as the length.
    bytes.Int(1).Int(2).Text("Idle").Byte(0).Int(5);
    if (nVersion >= 48)
        bytes.Int(0);
    if (nVersion >= 68)
        bytes.Byte(0);
    // Behind the animation come the effect count, the physics item and the text lists. Version 35
    // stops before all three, 36 adds the effect count, 63 the physics item, and 64 one list under
    // key 7 with one name.
    if (nVersion >= 36)
        bytes.Int(0);
    if (nVersion >= 37)
        bytes.Raw(EmptyPhysics(nVersion));
    if (nVersion >= 64)
        bytes.Int(1).Int(7).Int(1).Text("sword.kmf");
    return bytes.Bytes();
}
} // namespace

// The files lie in the directory of the CModelFileFixture member. Path gives model.kmf unless told
// otherwise, so each write replaces the file the test wrote before.
class KMFDataIOTest : public ::testing::Test
{
protected:
    std::string Path(const char* pszName = "model.kmf") const { return files.Dir().File(pszName); }
    // The stream is a temporary that closes at the end of the statement, so the bytes are in the
    // file before a reader opens it.
    void WriteBytes(const std::string& sBytes) const { std::ofstream(Path(), std::ios::binary) << sBytes; }

    // Writes the model with two animations, an effect and text lists placed out of key order.
    std::string WriteFull(bool bWithEffect = true)
    {
        auto pModel = MakeModel();
        auto pWalk = MakeAnimation("Walk", 25);
        auto pDie = MakeAnimation("Die", 0);
        CEffectBase effect(CEffectBase::KIND_DYNAMIC);
        effect.SetData({1, 2, 3, 4, 5});
        {
            // The writer holds plain pointers to objects that the locals above own, so it must not
            // outlive them. Its scope ends before ReadAll looks at the file.
            CKMFDataIO writer(Path().c_str(), false);
            writer.m_pMesh = pModel.get();
            writer.m_aAnimations = {pWalk.get(), pDie.get()};
            // Types pair with animations by index. 45 is the highest type the reader accepts, one
            // below ANIM_TYPE_COUNT.
            writer.m_aAnimTypes = {4, 45};
            if (bWithEffect)
                writer.m_aEffects = {&effect};
            writer.m_mapTextLists[27] = {"bow.kmf"};
            writer.m_mapTextLists[3] = {"shield.kmf", "helmet.kmf"};
            EXPECT_TRUE(writer.Serialize());
            // A writer writes its file once: a second call returns false.
            EXPECT_FALSE(writer.Serialize());
        }
        return ReadAll(Path());
    }

    CModelFileFixture files;
};

TEST_F(KMFDataIOTest, AWrittenFileReadsBackWithEveryItem)
{
    const std::string sBytes = WriteFull();
    EXPECT_EQ(sBytes.rfind("Kelvane Model Format", 0), 0u);
    CKMFDataIO reader(Path().c_str(), true);
    EXPECT_FALSE(reader.IsPartial());
    EXPECT_EQ(reader.GetFileName(), "model.kmf");
    CHierarchyMesh* pMesh = nullptr;
    // Detaching hands the object over, so the test has to own it from here. The unique_ptr takes
    // it before a failing assertion can leave the test.
    reader.DetachHierarchyMesh(&pMesh);
    std::unique_ptr<CHierarchyMesh> pOwned(pMesh);
    ASSERT_NE(pMesh, nullptr);
    EXPECT_EQ(pMesh->GetName(), "Crate");
    EXPECT_EQ(pMesh->GetVersion(), 125);
    EXPECT_EQ(pMesh->GetPath(), reader.GetDirectory());
    ASSERT_EQ(pMesh->GetMeshCount(), 1);
    EXPECT_FLOAT_EQ(pMesh->GetBoxSize().z, 4.0f);

    CEffectBase* pEffect = nullptr;
    reader.DetachEffect(&pEffect);
    std::unique_ptr<CEffectBase> pOwnedEffect(pEffect);
    ASSERT_NE(pEffect, nullptr);
    EXPECT_EQ(pEffect->GetKind(), 1);
    EXPECT_EQ(pEffect->GetData(), (std::vector<BYTE>{1, 2, 3, 4, 5}));
    // The only effect went out with the first call, so this one stores null. The effect itself
    // lives on in pOwnedEffect.
    reader.DetachEffect(&pEffect);
    EXPECT_EQ(pEffect, nullptr);

    // The writer's empty physics item has no actors: the reader drops it.
    CPhysicsObjectBase* pPhysics = reinterpret_cast<CPhysicsObjectBase*>(1);
    // The pointer starts with a value other than null, so the null below proves that the call
    // wrote to it.
    reader.DetachPhysicsObject(&pPhysics);
    EXPECT_EQ(pPhysics, nullptr);

    ANIMTYPE eType = 0;
    CHierarchyAnimation* pAnimation = nullptr;
    reader.DetachAnimation(&eType, &pAnimation);
    std::unique_ptr<CHierarchyAnimation> pFirst(pAnimation);
    ASSERT_NE(pAnimation, nullptr);
    EXPECT_EQ(eType, 4);
    EXPECT_EQ(pAnimation->GetName(), "Walk");
    EXPECT_EQ(pAnimation->GetEventTime(), 25u);
    EXPECT_EQ(pAnimation->GetLength(), 49);
    reader.DetachAnimation(&eType, &pAnimation);
    std::unique_ptr<CHierarchyAnimation> pSecond(pAnimation);
    EXPECT_EQ(eType, 45);
    // Both animations are taken by now; the end shows as the type ANIM_TYPE_COUNT together with a
    // null animation.
    reader.DetachAnimation(&eType, &pAnimation);
    EXPECT_EQ(eType, ANIM_TYPE_COUNT);
    EXPECT_EQ(pAnimation, nullptr);

    std::vector<CString> aList;
    reader.GetTextList(3, aList);
    EXPECT_EQ(aList, (std::vector<CString>{"shield.kmf", "helmet.kmf"}));
    // The same vector is passed again: the call replaces its content, and key 4, which has no
    // list, leaves it empty.
    reader.GetTextList(27, aList);
    EXPECT_EQ(aList, std::vector<CString>{"bow.kmf"});
    reader.GetTextList(4, aList);
    EXPECT_TRUE(aList.empty());
    // Lists go in ascending key order: 3 before 27.
    EXPECT_LT(sBytes.find("shield.kmf"), sBytes.find("bow.kmf"));
}

TEST_F(KMFDataIOTest, OlderMeshVersionsReadTheItemsTheirGatesAllow)
{
    struct SCase
    {
        BYTE nVersion;
        bool bList;
    };
    // The versions stand on both sides of a gate: 35 and 36 around the effect count, 63 and 64
    // around the text lists.
    for (const SCase& c : {SCase{35, false}, SCase{36, false}, SCase{63, false}, SCase{64, true}})
    {
        WriteBytes(OldFile(c.nVersion));
        CKMFDataIO reader(Path().c_str(), true);
        EXPECT_FALSE(reader.IsPartial()) << int(c.nVersion);
        ASSERT_NE(reader.m_pMesh, nullptr) << int(c.nVersion);
        EXPECT_EQ(reader.m_pMesh->GetVersion(), c.nVersion);
        ASSERT_EQ(reader.m_aAnimations.size(), 1u) << int(c.nVersion);
        EXPECT_EQ(reader.m_aAnimations[0]->GetLength(), 5);
        std::vector<CString> aList;
        reader.GetTextList(7, aList);
        EXPECT_EQ(aList.size(), c.bList ? 1u : 0u) << int(c.nVersion);
    }
}

TEST_F(KMFDataIOTest, CutFilesKeepWhatWasCompleteAndAreMarkedPartial)
{
    CCurrentLogScope log;
    const std::string sFull = WriteFull(false);
    // Header text, one more byte and a bare mesh record give a lower bound, which checks the mesh
    // end found by reading.
    const size_t nAfterMesh = std::string("Kelvane Model Format").size() + 1 + MeshRecord(125).size();
    // The written mesh has one mesh record, so find the end of the mesh record by reading.
    CModelFileFixture probe;
    CHierarchyMesh mesh;
    CCryptedFile* pFile = probe.OpenBytes(sFull);
    ASSERT_TRUE(mesh.Open(pFile, ""));
    const size_t nMeshEnd = pFile->GetPosition();
    ASSERT_GT(nMeshEnd, nAfterMesh);
    // This offset lies 15 bytes before the second animation's name. The case that adds 40
    // therefore cuts 25 bytes past the start of the name, within that animation, and only Walk
    // stays.
    const size_t nSecondAnimation = sFull.find("Die") - 15;

    struct SCase
    {
        size_t nSize;
        bool bMesh;
        size_t nAnimations;
    };
    // The sizes cut, in order, inside the header, three bytes before the mesh ends, right behind
    // the mesh, two bytes into the animation count, and inside the second animation.
    for (const SCase& c : {SCase{10, false, 0}, SCase{nMeshEnd - 3, false, 0}, SCase{nMeshEnd, true, 0},
                           SCase{nMeshEnd + 2, true, 0}, SCase{nSecondAnimation + 40, true, 1}})
    {
        WriteBytes(sFull.substr(0, c.nSize));
        CKMFDataIO reader(Path().c_str(), true);
        EXPECT_EQ(reader.m_pMesh != nullptr, c.bMesh) << c.nSize;
        EXPECT_EQ(reader.m_aAnimations.size(), c.nAnimations) << c.nSize;
        EXPECT_EQ(reader.m_aAnimTypes.size(), reader.m_aAnimations.size());
        // A reader that got no mesh is empty, not partial; the mark is set only when the cut lies
        // behind a complete mesh.
        EXPECT_EQ(reader.IsPartial(), c.bMesh) << c.nSize;
        EXPECT_EQ(reader.m_pPhysics, nullptr);
    }
    const std::string sLog = ReadSystemLog();
    EXPECT_NE(sLog.find("is partial: it ends at offset"), std::string::npos);
    EXPECT_NE(sLog.find("is no model file"), std::string::npos);
}

TEST_F(KMFDataIOTest, AnUnknownEffectKindStopsReadingThereAndLaterItemsAreNotMisread)
{
    CCurrentLogScope log;
    const std::string sFull = WriteFull();
    // The record opens with two little-endian 4-byte values, kind 1 and data size 5. The length of
    // 8 must be given because the literal holds zero bytes and would otherwise end at the first
    // one.
    const size_t nEffect = sFull.find(std::string("\x01\0\0\0\x05\0\0\0", 8));
    ASSERT_NE(nEffect, std::string::npos);
    std::string sBad = sFull;
    sBad[nEffect] = 9;
    WriteBytes(sBad);
    CKMFDataIO reader(Path().c_str(), true);
    EXPECT_TRUE(reader.IsPartial());
    // Mesh and animations lie before the effect and are kept. The lists lie behind it, where the
    // reader no longer goes, so key 3 gives nothing.
    EXPECT_NE(reader.m_pMesh, nullptr);
    EXPECT_EQ(reader.m_aAnimations.size(), 2u);
    EXPECT_TRUE(reader.m_aEffects.empty());
    std::vector<CString> aList;
    reader.GetTextList(3, aList);
    EXPECT_TRUE(aList.empty());
    const std::string sLog = ReadSystemLog();
    EXPECT_NE(sLog.find("effect kind 9 is unknown"), std::string::npos);
    EXPECT_NE(sLog.find("an effect record cannot be read"), std::string::npos);
}

TEST_F(KMFDataIOTest, AnimationTypesOutsideTheTableAreSkippedAndTheListsStayAligned)
{
    WriteFull();
    std::string sBytes = ReadAll(Path());
    // The two types are the 4-byte values just before each animation's marker.
    const size_t nFirst = sBytes.find("??@_VHAID_@??") - 4;
    // The search starts four bytes past the start of the first marker (-4 + 8), so it finds the
    // second one.
    const size_t nSecond = sBytes.find("??@_VHAID_@??", nFirst + 8) - 4;
    // 46 lies just above the table of 0 to 45, and -1 just below it.
    for (int nType : {46, -1})
    {
        std::memcpy(&sBytes[nFirst], &nType, 4);
        WriteBytes(sBytes);
        CKMFDataIO reader(Path().c_str(), true);
        // A skipped animation is still read to its end, so Die, the effect and the rest are found
        // in their places and the file does not count as partial.
        EXPECT_FALSE(reader.IsPartial());
        ASSERT_EQ(reader.m_aAnimations.size(), 1u) << nType;
        EXPECT_EQ(reader.m_aAnimTypes, std::vector<ANIMTYPE>{45});
        EXPECT_EQ(reader.m_aAnimations[0]->GetName(), "Die");
        EXPECT_EQ(reader.m_aEffects.size(), 1u);
    }
    (void)nSecond;
}

TEST_F(KMFDataIOTest, TheLaterOfTwoListsUnderOneKeyHolds)
{
    CModelBytes bytes;
    // No animations, no effects and an empty physics item lead up to two lists, both under key 5.
    // The second replaces the first and is not appended to it.
    bytes.Text("Kelvane Model Format").Raw(MeshRecord(64)).Int(0).Int(0).Raw(EmptyPhysics(64));
    bytes.Int(2).Int(5).Int(1).Text("first").Int(5).Int(2).Text("second").Text("third");
    WriteBytes(bytes.Bytes());
    CKMFDataIO reader(Path().c_str(), true);
    std::vector<CString> aList;
    reader.GetTextList(5, aList);
    EXPECT_EQ(aList, (std::vector<CString>{"second", "third"}));
}

TEST_F(KMFDataIOTest, AMissingFileOrAWrongHeaderGivesAnEmptyReader)
{
    CCurrentLogScope log;
    {
        CKMFDataIO missing(Path("none.kmf").c_str(), true);
        EXPECT_EQ(missing.m_pMesh, nullptr);
        // The type starts at 0, so the 46 below can only come from the call.
        ANIMTYPE eType = 0;
        CHierarchyAnimation* pAnimation = nullptr;
        missing.DetachAnimation(&eType, &pAnimation);
        EXPECT_EQ(eType, 46);
        EXPECT_EQ(pAnimation, nullptr);
    }
    // The mesh record behind the header is one the other tests build on, so it is the header text
    // that makes the reader refuse the file.
    WriteBytes(CModelBytes().Text("Some Other Format").Raw(MeshRecord(125)).Bytes());
    CKMFDataIO wrong(Path().c_str(), true);
    EXPECT_EQ(wrong.m_pMesh, nullptr);
    EXPECT_NE(ReadSystemLog().find("is no model file"), std::string::npos);
}
