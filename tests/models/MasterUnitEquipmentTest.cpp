// Equipment pieces: the pool of casts, the built-in table, the two file forms and the names a
// model may not use; and the unit model table with the loading of master units through the
// shared-object store.

#include "engine/models/HierarchyMesh.h"
#include "engine/models/MasterUnit.h"
#include "engine/models/MasterUnitEquipment.h"
#include "engine/render/RenderCore.h"
#include "engine/render/UnitModelTable.h"
#include "engine/scene/CommonObjStore.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
// The slash at the end matters because the tests pass the folder and the file name as two separate
// arguments.
std::string KatapultFolder()
{
    return std::string(VARANDELS_TEST_DATA) + "/Models/Katapult/";
}
} // namespace

// Two frames are played on one piece: thirty casts, a reset, then ten casts. The pool must stay at
// thirty while the filled count and the visible casts follow the second frame.
TEST(MasterUnitEquipment, TheCastPoolGrowsToTheBusiestFrameAndDrawsOnlyThisFramesCasts)
{
    CMasterUnitEquipment piece;
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, 1, 2, 3);
    for (int i = 0; i < 30; ++i)
        piece.AddInstance(&m, 0.5f, 0.25f, 0.75f);
    // The reset brings the filled count to 0 but frees no cast, so the ten casts added next go
    // into the first ten of the thirty already there.
    piece.ResetInstances();
    EXPECT_EQ(piece.GetFilledCount(), 0);
    D3DXMatrixTranslation(&m, 4, 5, 6);
    for (int i = 0; i < 10; ++i)
        piece.AddInstance(&m, 0.1f, 0.2f, 0.3f);
    // Fatal on a mismatch, because the code below walks the pool and dereferences cast 9.
    ASSERT_EQ(piece.GetCastCount(), 30);
    EXPECT_EQ(piece.GetFilledCount(), 10);
    EXPECT_TRUE(piece.HasChanged());
    int nDrawn = 0;
    for (int i = 0; i < piece.GetCastCount(); ++i)
        nDrawn += piece.IsCastVisible(i) ? 1 : 0;
    EXPECT_EQ(nDrawn, 10);
    // Cast 9 is the last one filled in the second frame. It also held values from the first, so x
    // = 4 rather than 1 shows that the reused cast was overwritten.
    const STerrainMeshCastInfo& cast = *piece.GetCast(9);
    EXPECT_EQ(cast.m_nIndex, 9);
    EXPECT_FLOAT_EQ(cast.m_mWorld._41, 4.0f);
    // The order of AddInstance's three numbers is pinned here: the first (0.1) is the specular
    // attenuation, the second (0.2) the highlight and the third (0.3) the blend value.
    EXPECT_FLOAT_EQ(cast.m_fHighlite, 0.2f);
    EXPECT_FLOAT_EQ(cast.m_fSpecularAtten, 0.1f);
    EXPECT_FLOAT_EQ(cast.m_fBlendValue, 0.3f);
    // Cast 10 was filled in the first frame and not in the second, so it is still in the pool but
    // must be hidden.
    EXPECT_FALSE(piece.IsCastVisible(10));
}

// The numbers 0 and 158 are the two ends of the table; -1 and 159 lie just outside and must give
// two empty strings.
TEST(MasterUnitEquipment, BuiltInPathsByNumber)
{
    struct SCase
    {
        int nType;
        const char* pszFolder;
        const char* pszFile;
    };
    // The spellings are compared as they stand, with their mixed case ("EQUIPMENT" beside
    // "Equipment") and mixed extensions, so a tidied name in the table would fail here.
    const SCase aCases[] = {
        {0, ".\\Models\\Szarvas\\Equipment\\", "Szarvas_Agancs.tlmf"},
        {3, ".\\Models\\UjIjasz\\Equipment\\", "Ij.KMF"},
        {10, ".\\Models\\Goblin\\Equipment\\", "goblin_jobbkard_02.tlmf"},
        {56, ".\\Models\\Breton\\", "mPlate_02_bal_alkar.KMF"},
        {100, ".\\Models\\Pikt\\", "pajzs_2.KMF"},
        {136, ".\\Models\\Light_Cavarly\\EQUIPMENT\\", "Light_Cavarly_Pajzs.KMF"},
        {137, ".\\Models\\UjIjasz\\Equipment\\", "Copf.KMF"},
        {158, ".\\Models\\Wolf_Knight\\", "WolfKnight_Sword.KMF"},
        {-1, "", ""},
        {159, "", ""},
    };
    for (const SCase& c : aCases)
    {
        // New strings for each number, so that a path from the case before cannot pass for an
        // answer.
        CString sFolder;
        CString sFile;
        CMasterUnitEquipment::GetBuiltInEquipmentPath(c.nType, sFolder, sFile);
        EXPECT_EQ(sFolder, c.pszFolder) << c.nType;
        EXPECT_EQ(sFile, c.pszFile) << c.nType;
    }
}

// The extension alone picks the reader, and its case counts. A name that picks the wrong reader
// ends like a missing file, with a null result and no half-loaded piece.
TEST(MasterUnitEquipment, OnlyAnUpperCaseKmfIsReadAsAContainer)
{
    struct SCase
    {
        const char* pszFile;
        bool bPiece;
    };
    for (const SCase& c : {SCase{"Shield.KMF", true}, SCase{"Shield.tlmf", true}, SCase{"Lower.kmf", false},
                           SCase{"Missing.KMF", false}, SCase{"Missing.tlmf", false}})
    {
        // Load hands the piece to its caller, so the unique_ptr frees it; a null result needs no
        // special handling.
        std::unique_ptr<CMasterUnitEquipment> pPiece(CMasterUnitEquipment::Load(KatapultFolder().c_str(), c.pszFile));
        EXPECT_EQ(pPiece != nullptr, c.bPiece) << c.pszFile;
    }
}

// Three ways out of the folder are tried: climbing with a slash, climbing with a backslash, and an
// absolute path. Each must give null and also say so in the system log.
TEST(MasterUnitEquipment, NamesThatLeaveTheirFolderAreRefusedWithALogLine)
{
    // The file one folder above Katapult must exist; otherwise the null for "../Outside.KMF" could
    // come from a missing file and not from the refusal.
    ASSERT_TRUE(std::filesystem::exists(std::string(VARANDELS_TEST_DATA) + "/Models/Outside.KMF"));
    for (const char* pszName : {"../Outside.KMF", "..\\Outside.KMF", "/etc/Outside.KMF"})
    {
        CCurrentLogScope log;
        EXPECT_EQ(CMasterUnitEquipment::Load(KatapultFolder().c_str(), pszName), nullptr) << pszName;
        // The text searched for contains the name itself, so a refusal logged for one of the other
        // two names does not satisfy the check.
        EXPECT_NE(ReadSystemLog().find(std::string(pszName) + " refused"), std::string::npos) << pszName;
    }
}

// Covers both ways to pick a piece, the random choice and the exact index, at and beyond the ends
// of what the model brought.
TEST(MasterUnitEquipment, ChoicesOutsideThePiecesGetNothing)
{
    CMasterUnit master(nullptr, 8, nullptr);
    master.Load(KatapultFolder().c_str(), "Katapult.KMF");
    ASSERT_EQ(master.GetEquipmentCount(BODYPART_RIGHT_HAND), 2);
    // Twenty draws test only the range of the answer; they do not demand that both pieces turn up.
    for (int i = 0; i < 20; ++i)
    {
        const int nChoice = master.GetRandomEquipment(BODYPART_RIGHT_HAND);
        EXPECT_TRUE(nChoice == 0 || nChoice == 1) << nChoice;
    }
    // An empty slot answers -1. GetExactEquipment turns -1 into null, as the next check shows for
    // the right hand, so a random choice can be passed on without a test in between.
    EXPECT_EQ(master.GetRandomEquipment(BODYPART_HEAD), -1);
    EXPECT_EQ(master.GetExactEquipment(BODYPART_RIGHT_HAND, -1), nullptr);
    // With two pieces the valid indices are 0 and 1, so 2 is the first one past the end.
    EXPECT_EQ(master.GetExactEquipment(BODYPART_RIGHT_HAND, 2), nullptr);
    // These two body parts mark the outside of the range, so they must be rejected before they are
    // used to pick a list of pieces.
    EXPECT_EQ(master.GetExactEquipment(BODYPART_UNKNOWN, 0), nullptr);
    EXPECT_EQ(master.GetExactEquipment(BODYPART_LAST, 0), nullptr);

    // A built-in number outside the table names no file and adds nothing.
    master.LoadEquipment(BODYPART_LEFT_HAND, 159);
    EXPECT_EQ(master.GetEquipmentCount(BODYPART_LEFT_HAND), 0);
}

// ---- The unit model table ----

TEST(UnitModelTable, FoldersFilesAndSkeletonsByType)
{
    struct SCase
    {
        EGYSEGTIPUS eType;
        const char* pszFolder;
        const char* pszFile;
        EUnitSkeleton eSkeleton;
    };
    // The file name cannot be derived from the folder: type 76 takes Faction_hero_1.KMF from the
    // folder Faction_hero_2, which type 94 uses too. Type 120 is the last one in the table.
    const SCase aCases[] = {
        {0, ".\\Models\\Seljuk_light_horsemen\\", "Seljuk_light_horsemen.KMF", EUnitSkeleton::Horse},
        {3, ".\\Models\\Infantry_captain\\", "Infantry_captain.KMF", EUnitSkeleton::Main},
        {8, ".\\Models\\Katapult\\", "Katapult.KMF", EUnitSkeleton::Own},
        {50, ".\\Models\\Agyu\\", "Agyu.KMF", EUnitSkeleton::Own},
        {61, ".\\Models\\Seljuk_horsemen\\", "Seljuk_horsemen.KMF", EUnitSkeleton::Horse},
        {76, ".\\Models\\Faction_hero_2\\", "Faction_hero_1.KMF", EUnitSkeleton::Main},
        {94, ".\\Models\\Faction_hero_2\\", "Faction_hero_2.KMF", EUnitSkeleton::Main},
        {95, ".\\Models\\Faction_hero_lovas\\", "Faction_hero_lovas.KMF", EUnitSkeleton::Horse},
        {116, ".\\Models\\Istmar_lovas\\", "Istmar_lovas.KMF", EUnitSkeleton::Horse},
        {117, ".\\Models\\Katapult_arab\\", "Katapult_arab.KMF", EUnitSkeleton::Own},
        {120, ".\\Models\\Assassins\\", "Assassins.KMF", EUnitSkeleton::Main},
    };
    for (const SCase& c : aCases)
    {
        CString sFolder;
        CString sFile;
        ASSERT_TRUE(GetUnitModelPath(c.eType, sFolder, sFile)) << c.eType;
        EXPECT_EQ(sFolder, c.pszFolder) << c.eType;
        EXPECT_EQ(sFile, c.pszFile) << c.eType;
        EXPECT_EQ(GetUnitSkeleton(c.eType), c.eSkeleton) << c.eType;
    }
    // Both strings start with a text of their own, so that a folder left alone can be told from
    // one set to empty. Type 121 is the first past the end.
    CString sFolder = "kept";
    CString sFile = "kept";
    EXPECT_FALSE(GetUnitModelPath(121, sFolder, sFile));
    EXPECT_EQ(sFolder, "kept");
    EXPECT_EQ(CreateMasterUnitForType(121), nullptr);
}

// Known types get a range that starts at 0 and holds either 100 materials or one; types outside
// the table get no range at all.
TEST(UnitModelTable, MaterialRanges)
{
    struct SCase
    {
        int nType;
        int nCount;
    };
    for (const SCase& c : {SCase{0, 100}, SCase{3, 1}, SCase{8, 100}, SCase{9, 1}, SCase{111, 100}, SCase{112, 1},
                           SCase{120, 100}, SCase{121, -5}, SCase{-1, -5}})
    {
        // The value -5 is in no real range, so finding it afterwards proves that the call wrote
        // nothing. That is the rule for 121 and -1: the caller's own values stay.
        int nStart = -5;
        int nCount = -5;
        GetUnitMaterialRange(c.nType, &nStart, &nCount);
        EXPECT_EQ(nCount, c.nCount) << c.nType;
        EXPECT_EQ(nStart, c.nCount == -5 ? -5 : 0) << c.nType;
    }
}

// The table's folders begin with ".\Models", so they are found only if the working directory is
// the test data folder. The fixture switches to it for each test and gives each test an empty
// shared store.
class UnitModelLoading : public ::testing::Test
{
protected:
    // The old directory is read in the initializer list, before the body changes it; read any
    // later, it would be the test folder.
    UnitModelLoading() : m_previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(VARANDELS_TEST_DATA);
        // The store is shared by the whole process. Without this, a master unit left by an earlier
        // test would be found instead of loaded, and the use counts would be off.
        CCommonObjStore::ReleaseInstance();
    }
    // The store is released first, while the test folder is still current; then the old directory
    // returns, so later tests with relative paths are not affected.
    ~UnitModelLoading() override
    {
        CCommonObjStore::ReleaseInstance();
        std::filesystem::current_path(m_previous);
    }

private:
    std::filesystem::path m_previous;
};

TEST_F(UnitModelLoading, ASecondCoreFindsTheFirstCoresMasterUnitInTheStore)
{
    // Both cores are locals of the test body, so they are gone before the fixture's destructor
    // releases the store they share.
    C_RenderCore first;
    C_RenderCore second;
    // The second argument asks for loading. When it is false the call only looks up, and nothing
    // has been loaded yet.
    EXPECT_EQ(first.GetOrLoadMasterUnit(8, false, false, nullptr), nullptr) << "not loaded, not asked to load";
    CMasterUnitBase* pMaster = first.GetOrLoadMasterUnit(8, true, false, nullptr);
    ASSERT_NE(pMaster, nullptr);
    ASSERT_NE(pMaster->GetMesh(), nullptr) << "the siege engine reads its own model";
    EXPECT_EQ(pMaster->GetName(), "Katapult");
    // The same 100 that GetUnitMaterialRange gives for type 8.
    EXPECT_EQ(pMaster->GetMaterialCount(), 100u) << "a troop type's record asks for its dependencies";
    CCommonObjStore& store = *CCommonObjStore::GetInstance();
    // Taken after the first load, as the base for the two comparisons below. The store finds the
    // master unit by the number 7 together with the unit type.
    const int nUses = store.GetUseCount(7, 8);
    EXPECT_EQ(first.GetOrLoadMasterUnit(8, true, true, nullptr), pMaster) << "the table entry, whatever the flags";
    // A core that already has the master unit in its own table does not take a second use; a
    // different core does, which is the one extra use counted below.
    EXPECT_EQ(store.GetUseCount(7, 8), nUses);
    EXPECT_EQ(second.GetOrLoadMasterUnit(8, true, false, nullptr), pMaster);
    EXPECT_EQ(store.GetUseCount(7, 8), nUses + 1);
    // Types outside the table give null even when loading is asked for.
    EXPECT_EQ(first.GetOrLoadMasterUnit(121, true, false, nullptr), nullptr);
    EXPECT_EQ(first.GetOrLoadMasterUnit(-1, true, false, nullptr), nullptr);
}

// Callers get an object and not null for a known type whose model cannot be read. Type 3 stands
// for the shared skeletons and type 117 for units with their own; they differ in whether GetMesh
// is null, so code using it has to cope with both.
TEST_F(UnitModelLoading, ATypeWithoutAModelGetsAnInertMasterUnit)
{
    C_RenderCore core;
    for (int nType : {3, 117})
    {
        CMasterUnitBase* pMaster = core.GetOrLoadMasterUnit(nType, true, false, nullptr);
        ASSERT_NE(pMaster, nullptr) << nType;
        // A type on a shared skeleton keeps its model, without meshes; a siege engine has none.
        if (nType == 3)
            EXPECT_EQ(pMaster->GetMesh()->GetMeshCount(), 0);
        else
            EXPECT_EQ(pMaster->GetMesh(), nullptr) << nType;
        EXPECT_EQ(pMaster->GetEgysegTipus(), static_cast<EGYSEGTIPUS>(nType));
        EXPECT_FALSE(pMaster->HasBillboard());
        int nSlot = 0;
        // The address of a plain int poses as an updater. Add must queue nothing here and must not
        // look behind the pointer.
        pMaster->Add(reinterpret_cast<CHierarchyMeshUpdater*>(&nSlot), 0, 0);
        EXPECT_TRUE(pMaster->GetBatch().empty()) << nType;
        // The inert master unit is entered in the store like any other, so the next request for
        // the type finds it there.
        EXPECT_EQ(CCommonObjStore::GetInstance()->Find(7, nType, false), pMaster);
    }
}
