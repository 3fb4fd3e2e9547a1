// The skeleton store: the built-in name table as data, a store loaded from the tool's skeletons
// (variants in the lists' order, an animation shared by unit types and baked once, names that
// match nothing, mirroring), stores without files, files cut anywhere, and the process-wide
// stores the presentation makes from the data root.

#include "engine/models/SkeletonStore.h"
#include "engine/models/HierarchyAnimation.h"
#include "engine/models/HierarchyMesh.h"
#include "engine/models/KMFDataIO.h"
#include "engine/models/PreComputedAnimation.h"
#include "engine/scene/HeadlessPresentation.h"

#include "tests/models/UpdaterFixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
// These numbers go to the store as animation types. The loops below run over 0 to ANIM_TYPE_COUNT
// - 1, and the check of GetAnimType ties ATTACK to what the loaded animation itself reports.
constexpr ANIMTYPE IDLE = 0;
constexpr ANIMTYPE ATTACK = 3;
constexpr ANIMTYPE DEATH = 4;

// The trailing slash matters: callers put a file name straight behind this folder, with nothing in
// between. The temporary std::string lives until the CString has been built from its characters.
CString SkeletonFolder()
{
    return (std::string(VARANDELS_TEST_DATA) + "/Models/MainSkeleton/").c_str();
}

// Copying into standard strings lets a whole list be compared with ==, order included, and be kept
// in a std::set.
std::vector<std::string> Names(const AArray<CString>& aNames)
{
    std::vector<std::string> a;
    for (const CString& s : aNames)
        a.emplace_back(s.GetString());
    return a;
}

// A missing animation becomes a readable text, so a failed lookup shows up as a name mismatch
// instead of a null dereference.
CString NameOf(const CHierarchyAnimation* pAnimation)
{
    return pAnimation ? pAnimation->GetName() : CString("(none)");
}

// Runs in the data root and leaves it on destruction.
class CInDirectory
{
public:
    // The old directory is stored before the body changes it. If the change throws, the destructor
    // doesn't run, and there is nothing to undo.
    explicit CInDirectory(const std::filesystem::path& path) : m_previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(path);
    }
    // The working directory belongs to the whole process, so leaving it changed would alter how
    // later tests resolve relative paths.
    ~CInDirectory() { std::filesystem::current_path(m_previous); }

private:
    std::filesystem::path m_previous;
};
} // namespace

TEST(SkeletonStore, TheBuiltInNameTableHoldsItsUnitTypesListsAndNames)
{
    CSkeletonStore store;
    // No file is loaded here: the table comes from built-in data alone.
    store.BuildAnimNameTable();
    const auto& table = store.GetAnimNameTable();
    // Unit types 0 to 120 are 121 numbers; without 8, 50 and 117, which have no list, 118 remain.
    EXPECT_EQ(table.GetCount(), 118);
    int nEntries = 0;
    std::set<std::vector<std::string>> lists;
    std::set<std::string> names;
    for (const auto& [eUnitType, aNames] : table)
    {
        // This sum counts a name again for each unit type that lists it, while the two sets below
        // count distinct lists and distinct names. Lists with the same names in another order
        // count as different.
        nEntries += aNames.GetCount();
        lists.insert(Names(aNames));
        for (const CString& s : aNames)
            names.insert(s.GetString());
        EXPECT_GE(aNames.GetCount(), 14) << eUnitType;
        EXPECT_LE(aNames.GetCount(), 25) << eUnitType;
    }
    EXPECT_EQ(nEntries, 2117);
    EXPECT_EQ(lists.size(), 41u);
    EXPECT_EQ(names.size(), 92u);
    // A unit type without names has no entry at all, rather than an entry with an empty list.
    for (EGYSEGTIPUS eUnitType : {8u, 50u, 117u})
        EXPECT_EQ(table.Find(eUnitType), table.end()) << eUnitType;
    EXPECT_EQ(table.Find(121u), table.end());

    // The order is part of the expected data, because a name's place in the list decides the
    // variant number of its animation.
    const std::vector<std::string> aFirst = {"horse_death1",
                                             "horse_death2",
                                             "horse_pajzs_walk_01",
                                             "horse_pajzs_kard_battle_idle",
                                             "horse_pajzs_kard_tamadas_08",
                                             "horse_pajzs_kard_tamadas_11",
                                             "horse_pajzs_kard_harc_02",
                                             "lo_pajzs_kard_idle_alap",
                                             "lo_pajzs_kard_idle_01",
                                             "horse_pajzs_kard_idle_02",
                                             "horse_agaskodik",
                                             "horse_run",
                                             "lo_pajzs_kard_harci_mozgas_04",
                                             "horse_kard_pajzs_battle_idle_1mp",
                                             "horse_kard_pajzs_battle_idle_2mp",
                                             "horse_kard_pajzs_battle_idle_3mp"};
    for (EGYSEGTIPUS eUnitType : {0u, 7u, 20u, 60u, 101u})
        EXPECT_EQ(Names(table.Find(eUnitType)->second), aFirst) << eUnitType;
    // A few rows of other lists, by unit type: its length, and names at places in it.
    const struct
    {
        EGYSEGTIPUS eUnitType;
        int nCount;
        // Counted from zero, so place 19 in the row for unit type 58 is the last of its 20 names.
        int nPlace;
        const char* pszName;
    } aRows[] = {
        {2, 18, 7, "man_bow_idle_01"},
        {23, 16, 5, "man_sword_shield_battle-idle_02"},
        {23, 16, 13, "man_2weapon_attack_04"},
        {25, 15, 12, "man_sword_shield_idle_05"},
        {36, 16, 6, "horse_ij_walk"},
        {51, 14, 7, "man_sword_shield_run_02"},
        {57, 16, 3, "horse_pajzs_kard_ugetes_01"},
        {58, 20, 19, "kard_pajzs_ijasz_run_02"},
        {76, 19, 18, "kard_pajzs_harci_mozgas_02"},
        {120, 22, 11, "man_sword_shield_win_01"},
    };
    for (const auto& row : aRows)
    {
        const AArray<CString>& aNames = table.Find(row.eUnitType)->second;
        // Stops the test on a wrong length, before nPlace is used as an index into a list that may
        // be too short.
        ASSERT_EQ(aNames.GetCount(), row.nCount) << row.eUnitType;
        EXPECT_EQ(aNames[row.nPlace], row.pszName) << row.eUnitType;
    }
}

TEST(SkeletonStore, ANameAddedTwiceToAUnitTypeStandsOnce)
{
    CSkeletonStore store;
    store.AddAnimName(5, "walk");
    store.AddAnimName(5, "run");
    // The repeated name keeps its first place: walk, run, walk must give walk, run and not run,
    // walk.
    store.AddAnimName(5, "walk");
    ASSERT_NE(store.GetAnimNameTable().Find(5u), store.GetAnimNameTable().end());
    EXPECT_EQ(Names(store.GetAnimNameTable().Find(5u)->second), (std::vector<std::string>{"walk", "run"}));
}

TEST(SkeletonStore, AUnitTypesVariantsFollowItsListAndSharedAnimationsAreBakedOnce)
{
    CSkeletonStore store;
    // Load is enough to get variants per unit type; the test doesn't have to build the name table
    // first.
    store.Load(SkeletonFolder(), CSkeletonStore::MAN_FILE);
    ASSERT_NE(store.GetSkeletonRoot(), nullptr);
    EXPECT_NE(store.GetPhysicsObject(), nullptr);
    EXPECT_FALSE(store.IsMirrored());
    // The file's mesh is dropped; the frames stay.
    EXPECT_EQ(store.GetSkeletonRoot()->GetMeshCount(), 0);
    ASSERT_NE(store.GetSkeletonRoot()->FindFrame("Model::RightHand"), nullptr);

    // Unit type 3's list names both deaths, the first before the second; the file has them the
    // other way round.
    ASSERT_EQ(store.GetAnimCount(3, DEATH), 2);
    EXPECT_EQ(NameOf(store.GetAnim(3, DEATH, 0)), "man_death_01");
    EXPECT_EQ(NameOf(store.GetAnim(3, DEATH, 1)), "man_death_02");
    // Two deaths make 0 and 1 the valid variants. An index equal to the count, or a negative one,
    // yields null and doesn't wrap around.
    EXPECT_EQ(store.GetAnim(3, DEATH, 2), nullptr);
    EXPECT_EQ(store.GetAnim(3, DEATH, -1), nullptr);
    ASSERT_EQ(store.GetAnimCount(3, ATTACK), 2);
    const CHierarchyAnimation* pFirst = store.GetAnim(3, ATTACK, 0);
    const CHierarchyAnimation* pSecond = store.GetAnim(3, ATTACK, 1);
    EXPECT_EQ(NameOf(pFirst), "man_sword_attack_t1_01_loop");
    EXPECT_EQ(NameOf(pSecond), "man_sword_attack_t1_02_loop");
    // The two attacks differ in length and event time, so mixing up their data would be noticed
    // even if the names were right.
    EXPECT_NE(pFirst->GetLength(), pSecond->GetLength());
    EXPECT_NE(pFirst->GetEventTime(), pSecond->GetEventTime());
    EXPECT_EQ(pFirst->GetAnimType(), ATTACK);
    ASSERT_EQ(store.GetAnimCount(3, IDLE), 2);
    EXPECT_EQ(NameOf(store.GetAnim(3, IDLE, 0)), "man_sword_shield_idle_01");

    // One animation in many unit types' lists, baked once: one baked animation per file animation.
    EXPECT_EQ(store.GetAnim(3, DEATH, 0), store.GetAnim(9, DEATH, 0));
    // The seven are two deaths, two attacks, the two idles listed for unit type 3 and the idle
    // that its list leaves out.
    EXPECT_EQ(store.GetPrecomputedCount(), 7);
    EXPECT_NE(store.FindPrecomputed(store.GetAnim(3, DEATH, 0)), nullptr);
    // Lookup by type reaches animations that the unit type's list doesn't name. Baking follows the
    // file's content, so this one is baked as well.
    CHierarchyAnimation* pUnlisted = store.GetAnimsOfType(IDLE)->GetAt(2);
    EXPECT_EQ(NameOf(pUnlisted), "man_unlisted_idle");
    EXPECT_NE(store.FindPrecomputed(pUnlisted), nullptr);
    EXPECT_FALSE(store.GetAnimsOfUnitType(3)->Contains(pUnlisted));
    // An animation that the store didn't load has no baked counterpart, and the lookup answers
    // null.
    CHierarchyAnimation foreign;
    EXPECT_EQ(store.FindPrecomputed(&foreign), nullptr);

    // Names that match nothing here: unit type 0's horse list, and the types without lists.
    for (ANIMTYPE eType = 0; eType < ANIM_TYPE_COUNT; ++eType)
    {
        EXPECT_EQ(store.GetAnimCount(0, eType), 0) << eType;
        for (EGYSEGTIPUS eUnitType : {8u, 50u, 117u})
            EXPECT_EQ(store.GetAnimCount(eUnitType, eType), 0) << eUnitType;
    }
    // When none of a unit type's names match, the result is null and not an empty array, so a
    // caller has to check it before calling Contains.
    EXPECT_EQ(store.GetAnimsOfUnitType(0), nullptr);
}

TEST(SkeletonStore, MirroringOffKeepsTheFilesTransformsAndOnMirrorsTheRootAndTheFirstTracks)
{
    // Reading the same file directly gives the untouched transforms against which both passes are
    // measured.
    CKMFDataIO reader(SkeletonFolder() + CSkeletonStore::MAN_FILE, true);
    ASSERT_NE(reader.m_pMesh, nullptr);
    const D3DXMATRIX mFileRoot = reader.m_pMesh->GetRoot()->m_mCombined;
    const D3DXMATRIX mFileKey = reader.m_aAnimations[0]->GetFirstTrack()->GetKey(1).m_mMatrix;
    const D3DXMATRIX mFileSecondTrackKey =
        reader.m_aAnimations[0]->GetFirstTrack()->GetNextTrack()->GetKey(1).m_mMatrix;
    D3DXMATRIX mMirror;
    D3DXMatrixScaling(&mMirror, -1.0f, 1.0f, 1.0f);

    for (bool bMirror : {false, true})
    {
        // The setting is static and shared by all stores, so it is set before the store is made
        // and loaded.
        CSkeletonStore::SetMirrorSkeletons(bMirror);
        CSkeletonStore store;
        store.Load(SkeletonFolder(), CSkeletonStore::MAN_FILE);
        // Switched off before any check can end the test early, so that later tests don't load
        // mirrored skeletons. IsMirrored must still report the value in force at loading.
        CSkeletonStore::SetMirrorSkeletons(false);
        EXPECT_EQ(store.IsMirrored(), bMirror);
        // The mirror is the left factor, which negates the first row of the file's matrix; the
        // other order would negate the first column.
        const D3DXMATRIX mRoot = bMirror ? Product(mMirror, mFileRoot) : mFileRoot;
        EXPECT_TRUE(MatrixNear(store.GetSkeletonRoot()->m_mCombined, mRoot)) << bMirror;
        // Lookup by type keeps the file's order, so this is the file's first animation,
        // man_death_02, although unit type 3 has man_death_01 as its variant 0.
        const CHierarchyAnimation* pDeath = store.GetAnimsOfType(DEATH)->GetAt(0);
        ASSERT_EQ(NameOf(pDeath), reader.m_aAnimations[0]->GetName());
        const D3DXMATRIX mKey = bMirror ? Product(mMirror, mFileKey) : mFileKey;
        EXPECT_TRUE(MatrixNear(pDeath->GetFirstTrack()->GetKey(1).m_mMatrix, mKey)) << bMirror;
        // The second track has to equal the file's in both passes: the mirror goes into the first
        // track and isn't repeated in the next.
        EXPECT_TRUE(
            MatrixNear(pDeath->GetFirstTrack()->GetNextTrack()->GetKey(1).m_mMatrix, mFileSecondTrackKey));
    }
}

TEST(SkeletonStore, AStoreWithoutItsFileIsEmptyAndAnswersNothing)
{
    CSkeletonStore store;
    store.Load(SkeletonFolder(), CSkeletonStore::WOMAN_FILE);
    EXPECT_EQ(store.GetSkeletonRoot(), nullptr);
    EXPECT_EQ(store.GetPhysicsObject(), nullptr);
    EXPECT_EQ(store.GetAnimCount(3, DEATH), 0);
    EXPECT_EQ(store.GetAnim(3, DEATH, 0), nullptr);
    // A null animation is an accepted question and gets a null answer.
    EXPECT_EQ(store.FindPrecomputed(nullptr), nullptr);
    ASSERT_EQ(store.GetPrecomputedCount(), 0);
    // GetPrecomputed throws a plain character pointer for a missing key, hence the catch type. If
    // nothing were thrown, this string would stay empty and fail the comparison.
    std::string sThrown;
    try
    {
        store.GetPrecomputed(0);
    }
    catch (const char* pszText)
    {
        sThrown = pszText;
    }
    EXPECT_EQ(sThrown, "AMap doesn't contain key");
}

TEST(SkeletonStore, ASkeletonFileCutAnywhereLoadsWhatWasCompleteAndStaysUsable)
{
    const CString sCutFolder = (std::string(VARANDELS_TEST_DATA) + "/Models/CutSkeleton/").c_str();
    CSkeletonStore cut;
    cut.Load(sCutFolder, CSkeletonStore::MAN_FILE);
    ASSERT_NE(cut.GetSkeletonRoot(), nullptr);
    EXPECT_GT(cut.GetPrecomputedCount(), 0);
    // The cut file must keep at least one and at most six of the seven animations, both deaths of
    // unit type 3 among them.
    EXPECT_LT(cut.GetPrecomputedCount(), 7);
    EXPECT_EQ(cut.GetAnimCount(3, DEATH), 2);

    std::ifstream in(std::string(SkeletonFolder().GetString()) + CSkeletonStore::MAN_FILE, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string sWhole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that couldn't be opened would read as empty, and the loop below would then make a
    // single pass and prove nothing.
    ASSERT_GT(sWhole.size(), 100u);
    CTempDir dir;
    int nLastCount = 0;
    // Starts with an empty file and tries about 40 lengths. For 4000 bytes the step is 101, giving
    // cuts at 0, 101 and so on up to 3939. The added 1 keeps the step above zero.
    for (std::size_t nCut = 0; nCut <= sWhole.size(); nCut += 1 + sWhole.size() / 40)
    {
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before Load reads them. Opening it truncates the file of the previous pass.
        std::ofstream(dir.File("Cut.KMF"), std::ios::binary)
            .write(sWhole.data(), static_cast<std::streamsize>(nCut));
        CSkeletonStore store;
        store.Load((dir.Path().string() + "/").c_str(), "Cut.KMF");
        // More of the file never gives fewer animations, and every query answers.
        EXPECT_GE(store.GetPrecomputedCount(), nLastCount) << nCut;
        nLastCount = store.GetPrecomputedCount();
        for (ANIMTYPE eType = 0; eType < ANIM_TYPE_COUNT; ++eType)
            for (int i = 0; i < store.GetAnimCount(3, eType); ++i)
                EXPECT_NE(store.FindPrecomputed(store.GetAnim(3, eType, i)), nullptr) << nCut;
        if (!store.GetSkeletonRoot())
        {
            // Without a skeleton no animation may be baked either.
            EXPECT_EQ(store.GetPrecomputedCount(), 0) << nCut;
        }
    }
}

TEST(SkeletonStore, ThePresentationsStoresComeFromTheDataRootAndAreEmptyWithoutTheFiles)
{
    // One presentation serves both passes, so stores must be creatable again after they were
    // deleted.
    CHeadlessPresentation presentation;
    for (bool bWithFiles : {true, false})
    {
        // Declared before inRoot and therefore destroyed after it: the process leaves the
        // directory before its owner is torn down.
        CTempDir empty;
        CInDirectory inRoot(bWithFiles ? std::filesystem::path(VARANDELS_TEST_DATA) : empty.Path());
        // The stores find their files through the working directory, so they have to be created
        // while inRoot is alive.
        for (EPresentationObject e :
             {PO_SKELETON_STORE_MAN, PO_SKELETON_STORE_WOMAN, PO_SKELETON_STORE_HORSE})
            ASSERT_TRUE(presentation.CreateObject(e));
        ASSERT_NE(gpSkeletonStoreMan, nullptr);
        ASSERT_NE(gpSkeletonStoreWoman, nullptr);
        ASSERT_NE(gpSkeletonStoreHorse, nullptr);
        EXPECT_EQ(gpSkeletonStoreMan->GetSkeletonRoot() != nullptr, bWithFiles);
        // Null in both passes, since the data root has no skeleton for this store; creating it
        // succeeds all the same.
        EXPECT_EQ(gpSkeletonStoreWoman->GetSkeletonRoot(), nullptr);
        // Unit type 0 has a list of horse names, so it finds a death in this store but nothing in
        // the one made from MAN_FILE.
        EXPECT_EQ(gpSkeletonStoreHorse->GetAnimCount(0, DEATH), bWithFiles ? 1 : 0);
        EXPECT_FALSE(gpSkeletonStoreMan->IsMirrored());
        if (bWithFiles)
        {
            // The same lists as a store loaded on its own, for every unit type and type.
            CSkeletonStore alone;
            alone.Load(SkeletonFolder(), CSkeletonStore::MAN_FILE);
            for (EGYSEGTIPUS eUnitType = 0; eUnitType <= 120; ++eUnitType)
                for (ANIMTYPE eType = 0; eType < ANIM_TYPE_COUNT; ++eType)
                {
                    // Equal counts are required first, because the loop below uses each index on
                    // both stores and dereferences both results.
                    ASSERT_EQ(gpSkeletonStoreMan->GetAnimCount(eUnitType, eType),
                              alone.GetAnimCount(eUnitType, eType));
                    for (int i = 0; i < alone.GetAnimCount(eUnitType, eType); ++i)
                    {
                        const CHierarchyAnimation* pA = gpSkeletonStoreMan->GetAnim(eUnitType, eType, i);
                        const CHierarchyAnimation* pB = alone.GetAnim(eUnitType, eType, i);
                        // Values are compared and not pointers, as each store loads animations of
                        // its own.
                        EXPECT_EQ(pA->GetName(), pB->GetName());
                        EXPECT_EQ(pA->GetLength(), pB->GetLength());
                        EXPECT_EQ(pA->GetEventTime(), pB->GetEventTime());
                    }
                }
        }
        // Deleting must also reset the global pointers to null, so that the next pass can't see
        // stores from this one.
        for (EPresentationObject e :
             {PO_SKELETON_STORE_MAN, PO_SKELETON_STORE_WOMAN, PO_SKELETON_STORE_HORSE})
            presentation.DeleteObject(e);
        EXPECT_EQ(gpSkeletonStoreMan, nullptr);
        EXPECT_EQ(gpSkeletonStoreHorse, nullptr);
    }
}
