// Render units of unit types on the test models: the animation table that the level set-up
// fills from the data root's model files, and machines and battles that play on it.

#include "engine/models/HierarchyAnimation.h"
#include "engine/models/HierarchyMesh.h"
#include "engine/models/KMFDataIO.h"
#include "engine/models/MasterUnitBase.h"
#include "engine/models/RenderUnit.h"
#include "engine/models/SkeletonStore.h"
#include "engine/render/UnitModelTable.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/AnimationTable.h"
#include "system/forces/units/RenderUnitMachine.h"
#include "system/forces/units/Unit.h"
#include "system/foundation/stream/SaveLoadBuffer.h"
#include "system/foundation/time/RandomGenerator.h"
#include "system/gamedata/MapData.h"
#include "tests/support/AIBattle.h"
#include "tests/support/BattleFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace
{
// The soldiers of the test battles; the test skeleton gives this type two attacks, two idles
// and two deaths.
constexpr EGYSEGTIPUS SOLDIER_TYPE = 13;
// The siege engine that reads its own model file.
constexpr EGYSEGTIPUS ENGINE_TYPE = 8;

namespace fs = std::filesystem;

fs::path TestModels() { return fs::path(VARANDELS_TEST_DATA) / "Models"; }
// The game's own data root, whose Models folder holds no unit's model.
fs::path GameModels() { return fs::path(VARANDELS_TEST_DATA) / ".." / ".." / ".." / "data" / "Models"; }

// A data root's models copied into the folder the test runs in (the battles' fresh one), so
// that nothing the battle writes lands beside the committed files.
void UseModels(const fs::path& from)
{
    fs::remove_all("Models");
    if (!from.empty())
        fs::copy(from, "Models", fs::copy_options::recursive);
    CAnimationTable::GetInstance().FillForLevel();
}

using VariantList = std::vector<std::pair<unsigned int, unsigned int>>;
using TypeTable = std::map<ANIMTYPE, VariantList>;

TypeTable TableOf(const CUnitAnimations& animations)
{
    TypeTable table;
    for (ANIMTYPE eType = 0; eType < ANIM_TYPE_COUNT; ++eType)
        for (int i = 0; i < animations.GetVariantCount(eType); ++i)
            table[eType].emplace_back(animations.GetVariant(eType, i)->uLength,
                                      animations.GetVariant(eType, i)->uEventTime);
    return table;
}

TypeTable TableOf(EGYSEGTIPUS eUnitType) { return TableOf(*CAnimationTable::GetInstance().Find(static_cast<int>(eUnitType))); }

// What the files say, read by the model readers themselves.
TypeTable FileTableOfOwnModel(const char* pszPath)
{
    TypeTable table;
    CKMFDataIO reader(pszPath, true);
    for (size_t i = 0; i < reader.m_aAnimations.size(); ++i)
        table[reader.m_aAnimTypes[i]].emplace_back(static_cast<unsigned int>(reader.m_aAnimations[i]->GetLength()),
                                                   reader.m_aAnimations[i]->GetEventTime());
    return table;
}

TypeTable FileTableOfStore(const CSkeletonStore& store, EGYSEGTIPUS eUnitType)
{
    TypeTable table;
    for (ANIMTYPE eType = 0; eType < ANIM_TYPE_COUNT; ++eType)
        for (int i = 0; i < store.GetAnimCount(eUnitType, eType); ++i)
        {
            const CHierarchyAnimation* p = store.GetAnim(eUnitType, eType, i);
            table[eType].emplace_back(static_cast<unsigned int>(p->GetLength()), p->GetEventTime());
        }
    return table;
}

std::map<EGYSEGTIPUS, TypeTable> WholeTable()
{
    std::map<EGYSEGTIPUS, TypeTable> whole;
    for (EGYSEGTIPUS eUnitType = 0; eUnitType < UNIT_TYPE_COUNT; ++eUnitType)
        if (CAnimationTable::GetInstance().Find(static_cast<int>(eUnitType))->IsFromModelFiles())
            whole[eUnitType] = TableOf(eUnitType);
    return whole;
}

void ForEachMachine(CCore& core, const std::function<void(CRenderUnitMachine&)>& fn)
{
    for (int p = 0; p < core.GetPlayerCount(); ++p)
        for (int f = 0; f < core.GetPlayer(p)->GetFormCount(); ++f)
        {
            CForm* pForm = core.GetPlayer(p)->GetForm(f);
            for (int u = 0; pForm && u < pForm->GetUnitCount(); ++u)
                if (auto* pMachine = dynamic_cast<CRenderUnitMachine*>(pForm->GetUnit(u)->GetRenderUnit()))
                    fn(*pMachine);
        }
}

int gnBlows = 0;
void CountBlow(IRenderUnit*, void*) { ++gnBlows; }

int SimulationState() { return CRandomGenerator::GetInstance().GetState(RANDOM_SIMULATION); }
} // namespace

TEST(RenderUnitModelFiles, EachUnitTypeTakesTheVariantsItsFilesBring)
{
    CAIBattle battle;
    UseModels(TestModels());
    CSkeletonStore man;
    man.Load(CSkeletonStore::STORE_FOLDER, CSkeletonStore::MAN_FILE);
    CSkeletonStore horse;
    horse.Load(CSkeletonStore::STORE_FOLDER, CSkeletonStore::HORSE_FILE);
    int nOnFiles = 0;
    for (EGYSEGTIPUS eUnitType = 0; eUnitType < UNIT_TYPE_COUNT; ++eUnitType)
    {
        TypeTable expected;
        switch (GetUnitSkeleton(eUnitType))
        {
        case EUnitSkeleton::Own:
        {
            CString sFolder;
            CString sFile;
            ASSERT_TRUE(GetUnitModelPath(eUnitType, sFolder, sFile));
            expected = FileTableOfOwnModel(sFolder + sFile);
            break;
        }
        case EUnitSkeleton::Main:
            expected = FileTableOfStore(man, eUnitType);
            break;
        case EUnitSkeleton::Horse:
            expected = FileTableOfStore(horse, eUnitType);
            break;
        }
        const auto pAnimations = CAnimationTable::GetInstance().Find(static_cast<int>(eUnitType));
        EXPECT_EQ(pAnimations->IsFromModelFiles(), !expected.empty()) << eUnitType;
        if (expected.empty())
        {
            EXPECT_EQ(pAnimations, CAnimationTable::GetBuiltIn()) << eUnitType;
            continue;
        }
        ++nOnFiles;
        EXPECT_EQ(TableOf(*pAnimations), expected) << eUnitType;
    }
    EXPECT_GT(nOnFiles, 1);
    EXPECT_TRUE(CAnimationTable::GetInstance().Find(static_cast<int>(ENGINE_TYPE))->IsFromModelFiles());

    // The soldiers' type, in ticks as the files give them: two attacks with their own event
    // times, two idles, two deaths in the order of the type's list.
    const TypeTable soldier = TableOf(SOLDIER_TYPE);
    ASSERT_EQ(soldier.count(ANIM_ATTACK), 1u);
    ASSERT_EQ(soldier.at(ANIM_ATTACK).size(), 2u);
    EXPECT_NE(soldier.at(ANIM_ATTACK)[0].second, soldier.at(ANIM_ATTACK)[1].second);
    EXPECT_EQ(soldier.at(ANIM_IDLE).size(), 2u);
    EXPECT_EQ(soldier.at(ANIM_DEATH).size(), 2u);
}

TEST(RenderUnitModelFiles, TheTableDependsOnTheDataRootAloneAndEachSetUpStartsAfresh)
{
    CAIBattle battle;
    UseModels(TestModels());
    const auto fromFiles = WholeTable();
    ASSERT_FALSE(fromFiles.empty());

    // The game's stores, made before the set-up as the shell makes them, give the same table.
    for (int nKind = 0; nKind < 3; ++nKind)
        CreateProcessSkeletonStore(nKind);
    CAnimationTable::GetInstance().FillForLevel();
    EXPECT_EQ(WholeTable(), fromFiles);
    for (int nKind = 0; nKind < 3; ++nKind)
        DeleteProcessSkeletonStore(nKind);

    // Without unit models (the game's own data root, an empty one) every type is on the
    // built-in rows again.
    for (const fs::path& root : {GameModels(), fs::path()})
    {
        UseModels(root);
        EXPECT_TRUE(WholeTable().empty()) << root;
        for (EGYSEGTIPUS eUnitType = 0; eUnitType < UNIT_TYPE_COUNT; ++eUnitType)
            ASSERT_EQ(CAnimationTable::GetInstance().Find(static_cast<int>(eUnitType)), CAnimationTable::GetBuiltIn());
    }
}

// The level set-up fills the table before its soldiers are made.
class RenderUnitModelFilesLevel : public CBattleFixture
{
protected:
    void TearDown() override
    {
        CAnimationTable::GetInstance().Reset();
        CBattleFixture::TearDown();
    }
    bool InitLevel()
    {
        CMapData setup;
        for (bool bComputer : {true, false})
        {
            SPlayerMapData entry;
            entry.m_bComputer = bComputer;
            setup.m_aPlayers.Add(entry);
        }
        Core().UnloadPlayerData();
        return Core().InitLevel(SLevelData(), &setup, 0);
    }
};

TEST_F(RenderUnitModelFilesLevel, TheLevelSetUpTakesTheModelFilesOfItsDataRoot)
{
    fs::copy(TestModels(), "Models", fs::copy_options::recursive);
    ASSERT_TRUE(InitLevel());
    const auto pSoldiers = CAnimationTable::GetInstance().Find(static_cast<int>(SOLDIER_TYPE));
    EXPECT_TRUE(pSoldiers->IsFromModelFiles());
    EXPECT_TRUE(CAnimationTable::GetInstance().Find(static_cast<int>(ENGINE_TYPE))->IsFromModelFiles());
    CUnit soldier;
    soldier.m_Properties.m_eType = SOLDIER_TYPE;
    const CRenderUnitMachine machine(&soldier, 6, 1.0f, &SOLDIER_MIN_SCALE, &SOLDIER_MAX_SCALE);
    EXPECT_EQ(&machine.GetAnimations(), pSoldiers.get());

    fs::remove_all("Models");
    ASSERT_TRUE(InitLevel());
    EXPECT_EQ(CAnimationTable::GetInstance().Find(static_cast<int>(SOLDIER_TYPE)), CAnimationTable::GetBuiltIn());
}

// An Attack of each of the files' variants: its length and event time are the file's, and its
// blow lands in the first game frame whose time reaches the event time.
TEST(RenderUnitModelFiles, ABlowLandsInTheFirstFramePastTheFilesEventTime)
{
    CAIBattle battle;
    UseModels(TestModels());
    CUnit soldier;
    soldier.m_Properties.m_eType = SOLDIER_TYPE;
    const VariantList attacks = TableOf(SOLDIER_TYPE).at(ANIM_ATTACK);
    for (const DWORD dwFrameMs : {7u, 40u, 130u})
    {
        std::set<int> seen;
        CRandomGenerator::GetInstance().SetSeed(RANDOM_SIMULATION, 11);
        for (int nTry = 0; seen.size() < attacks.size() && nTry < 200; ++nTry)
        {
            CRenderUnitMachine unit(&soldier, 4, 1.0f, nullptr, nullptr);
            gnBlows = 0;
            unit.PlayAnimationWithCallback(ANIM_ATTACK, &CountBlow, nullptr, false, false, 0);
            unit.Update(0, true);
            ASSERT_EQ(unit.GetAnimationType(), ANIM_ATTACK);
            const int nVariant = unit.GetVariantIndex();
            ASSERT_GE(nVariant, 0);
            ASSERT_LT(nVariant, static_cast<int>(attacks.size()));
            seen.insert(nVariant);
            const auto [uLength, uEvent] = attacks[static_cast<size_t>(nVariant)];
            EXPECT_EQ(unit.GetEventTime(), uEvent);
            EXPECT_EQ(unit.GetRemainingAnimationMs(), static_cast<unsigned int>(static_cast<float>(uLength) * 0.2f));
            const unsigned int uTicksPerFrame = dwFrameMs * ANIMATION_TICKS_PER_MS;
            const unsigned int uBlowFrame = (uEvent + uTicksPerFrame - 1) / uTicksPerFrame;
            for (unsigned int nFrame = 1; nFrame <= uBlowFrame; ++nFrame)
            {
                unit.Update(dwFrameMs, true);
                ASSERT_EQ(gnBlows, nFrame == uBlowFrame ? 1 : 0) << dwFrameMs << " ms, variant " << nVariant
                                                                 << ", frame " << nFrame;
            }
        }
        EXPECT_EQ(seen.size(), attacks.size()) << "every variant plays";
    }
}

// Variants are drawn on the simulation's channel in single player; a network game plays the
// first one and draws nothing.
TEST(RenderUnitModelFiles, VariantsAreDrawnInSinglePlayerAndTheFirstInANetworkGame)
{
    CAIBattle battle;
    UseModels(TestModels());
    CUnit soldier;
    soldier.m_Properties.m_eType = SOLDIER_TYPE;
    for (const int nRole : {NR_NONE, NR_HOST})
    {
        gpGameShell->SetNetworkRole(nRole);
        CRandomGenerator::GetInstance().SetSeed(RANDOM_SIMULATION, 5);
        std::set<int> variants;
        int nDraws = 0;
        for (int i = 0; i < 40; ++i)
        {
            CRenderUnitMachine unit(&soldier, 4, 1.0f, nullptr, nullptr);
            const int nBefore = SimulationState();
            unit.PlayAnimationOnce(ANIM_ATTACK, false, 0);
            unit.Update(0, true);
            nDraws += SimulationState() != nBefore ? 1 : 0;
            variants.insert(unit.GetVariantIndex());
        }
        if (nRole == NR_NONE)
        {
            EXPECT_EQ(nDraws, 40);
            EXPECT_EQ(variants, (std::set<int>{0, 1}));
        }
        else
        {
            EXPECT_EQ(nDraws, 0);
            EXPECT_EQ(variants, std::set<int>{0});
        }
    }
    gpGameShell->SetNetworkRole(NR_NONE);
}

namespace
{
constexpr int FRAMES = 400;

// A stand-in model with what attaching reads: its centre, size, radius and two material variants.
class CTestSoldierModel : public CMasterUnitBase
{
public:
    CTestSoldierModel() : CMasterUnitBase(nullptr, SOLDIER_TYPE)
    {
        m_vCenter = D3DXVECTOR3(0.0f, 0.0f, 9.0f);
        m_vDimensions = D3DXVECTOR3(6.0f, 6.0f, 18.0f);
        m_fRadius = 10.0f;
        m_iMaterialVariants = 2;
    }
};

struct SBattleRun
{
    fs::path models = TestModels();
    int nAttachAt = -1; // the frame before which the model comes; -1: never
    int nSaveAt = -1;   // a frame after which the save is taken; -1: none
    int nSeed = 7;
    int nFrames = FRAMES;
    // The frame before which the far form's soldiers start their animations afresh, as the
    // core's reset of the units' animations does; -1: never. The test skeleton has no Walk, so
    // a soldier that walked into his place plays Idle in the moving class until then.
    int nResetFarAt = -1;
};

struct SBattleResult
{
    std::vector<std::uint64_t> aHashes; // after each frame
    std::vector<BYTE> aSave;
    int nSavedAt = -1;
    int nAttached = 0;
};

// Two fighting pairs of forms and one far off, idle, that fidgets.
void SetUpBattle(CAIBattle& battle)
{
    CPlayer* pHuman = battle.AddPlayer(false);
    CPlayer* pComputer = battle.AddPlayer(true);
    battle.AddForm(pHuman, VECTOR(2800, 2800, 0));
    battle.AddForm(pHuman, VECTOR(3200, 2800, 0));
    battle.AddForm(pHuman, VECTOR(500, 500, 0));
    battle.AddForm(pComputer, VECTOR(2800, 3300, 0));
    battle.AddForm(pComputer, VECTOR(3200, 3300, 0));
    battle.GiveAI(pComputer);
}

// A frame at which some soldier plays a one-shot fitted to a duration and another an idle
// fidget: a save there has both in the middle.
bool FittedAndFidgeting(CCore& core)
{
    bool bFitted = false;
    bool bFidget = false;
    ForEachMachine(core, [&](CRenderUnitMachine& unit) {
        bFitted = bFitted || (unit.IsPlayingOnce() && unit.GetSavedSpeed() >= 0.0f && unit.GetAnimationTime() > 0);
        bFidget = bFidget || (unit.IsPlayingOnce() && unit.GetSavedSpeed() < 0.0f && unit.GetAnimationClass() == AC_IDLE &&
                              unit.GetAnimationType() == ANIM_IDLE && unit.GetAnimationTime() > 0);
    });
    return bFitted && bFidget;
}

SBattleResult RunBattle(const SBattleRun& run)
{
    SBattleResult result;
    CTestSoldierModel model;
    CAIBattle battle;
    UseModels(run.models);
    CRandomGenerator::GetInstance().SetSeed(RANDOM_SIMULATION, run.nSeed);
    SetUpBattle(battle);
    for (int i = 0; i < run.nFrames; ++i)
    {
        if (i == run.nAttachAt)
            ForEachMachine(battle.Core(), [&](CRenderUnitMachine& unit) {
                if (auto* pScene = dynamic_cast<C_RenderUnit*>(&unit))
                {
                    pScene->SetMasterUnit(&model);
                    pScene->SetMaterialRange(0, 2);
                    ++result.nAttached;
                }
            });
        if (i == run.nResetFarAt)
        {
            CForm* pFar = battle.Core().GetPlayer(0)->GetForm(2);
            for (int u = 0; u < pFar->GetUnitCount(); ++u)
                if (auto* pMachine = dynamic_cast<CRenderUnitMachine*>(pFar->GetUnit(u)->GetRenderUnit()))
                    pMachine->ResetAnimationState();
        }
        battle.RunFrames(1);
        result.aHashes.push_back(battle.StateHash());
        if (run.nSaveAt >= 0 && i >= run.nSaveAt && result.nSavedAt < 0 && FittedAndFidgeting(battle.Core()))
        {
            result.nSavedAt = i;
            result.aSave = battle.Save();
        }
    }
    return result;
}
} // namespace

TEST(RenderUnitModelFilesBattle, OneSeedGivesOneBattleWhenEverTheModelComes)
{
    const SBattleResult first = RunBattle({});
    const SBattleResult again = RunBattle({});
    for (int i = 99; i < FRAMES; i += 100)
        EXPECT_EQ(again.aHashes[static_cast<size_t>(i)], first.aHashes[static_cast<size_t>(i)]) << i;
    // The model files' draws and lengths make another battle than the built-in rows do.
    SBattleRun builtIn;
    builtIn.models.clear();
    EXPECT_NE(RunBattle(builtIn).aHashes.back(), first.aHashes.back());

    // Attached before the first request or in the middle of the fight, the model changes nothing.
    for (int nAttachAt : {0, 150})
    {
        SBattleRun attached;
        attached.nAttachAt = nAttachAt;
        const SBattleResult result = RunBattle(attached);
        EXPECT_GT(result.nAttached, 0);
        EXPECT_EQ(result.aHashes, first.aHashes) << nAttachAt;
    }
}

TEST(RenderUnitModelFilesBattle, ASaveInAFittedOneShotAndAFidgetGoesOnAsTheBattleDid)
{
    SBattleRun run;
    run.nResetFarAt = 100;
    run.nSaveAt = 100;
    run.nFrames = 600;
    const SBattleResult whole = RunBattle(run);
    ASSERT_GE(whole.nSavedAt, 0) << "no frame with a fitted one-shot and a fidget";
    ASSERT_LT(whole.nSavedAt, run.nFrames - 100);

    CAIBattle resumed;
    ASSERT_TRUE(resumed.Load(whole.aSave));
    EXPECT_EQ(resumed.StateHash(), whole.aHashes[static_cast<size_t>(whole.nSavedAt)]);
    EXPECT_TRUE(FittedAndFidgeting(resumed.Core()));
    for (int i = whole.nSavedAt + 1; i < run.nFrames; ++i)
    {
        resumed.RunFrames(1);
        ASSERT_EQ(resumed.StateHash(), whole.aHashes[static_cast<size_t>(i)]) << "frame " << i;
    }
}

namespace
{
// A hand-made render unit save: the nine items, then at the exact-resume gate the timeline of
// a one-shot Attack with nothing queued.
std::vector<BYTE> HandMadeSave(ULONG nType, ULONG nTime, bool bTimeline, ULONG nLength)
{
    CSLMemBuffer buffer(true, false);
    buffer.PutULong(nType);
    buffer.PutBool(false);
    buffer.PutULong(nTime);
    buffer.PutFloat(0.0f);
    buffer.PutFloat(0.0f);
    const VECTOR vOrigin(1.0f, 2.0f, 3.0f);
    const VECTOR vPosition(40.0f, 50.0f, 6.0f);
    buffer.PutBlock(&vOrigin, sizeof(VECTOR));
    buffer.PutBlock(&vPosition, sizeof(VECTOR));
    BYTE aMatrix[64] = {};
    buffer.PutBlock(aMatrix, sizeof(aMatrix));
    buffer.PutBlock(aMatrix, sizeof(aMatrix));
    if (bTimeline)
    {
        const VECTOR vDirection(0.0f, 1.0f, 0.0f);
        const VECTOR vImpulse;
        buffer.PutBlock(&vDirection, sizeof(VECTOR));
        buffer.PutBlock(&vImpulse, sizeof(VECTOR));
        buffer.PutBool(true);
        for (const int nValue : {static_cast<int>(ANIM_IDLE), static_cast<int>(ANIM_ATTACK), static_cast<int>(AC_FIGHTING), 1, 0})
            buffer.PutInt(nValue); // base, last one-shot, class, queue status, queued
        buffer.PutULong(nLength);
        buffer.PutULong(0);
        buffer.PutFloat(1.0f);
        buffer.PutFloat(-1.0f);
        for (bool bValue : {true, false, true, true}) // once, hold, interruptible, entry started
            buffer.PutBool(bValue);
        // The current entry: type, once, fired, duration, no blow.
        buffer.PutInt(nType < static_cast<ULONG>(ANIM_TYPE_COUNT) ? static_cast<int>(nType) : ANIM_IDLE);
        buffer.PutBool(true);
        buffer.PutBool(false);
        buffer.PutULong(0);
        buffer.PutBool(false);
    }
    buffer.Flush();
    return std::vector<BYTE>(buffer.GetData(), buffer.GetData() + buffer.GetLength());
}
} // namespace

// Older saves of a type on model files: the nine items make a drawn variant of the saved type
// current as a loop, unknown types Idle; from the exact-resume gate the timeline follows and
// the one-shot goes on where it was.
TEST(RenderUnitModelFiles, HandMadeOlderSavesLoadOnTheModelsTable)
{
    CAIBattle battle;
    UseModels(TestModels());
    CUnit soldier;
    soldier.m_Properties.m_eType = SOLDIER_TYPE;
    const VariantList attacks = TableOf(SOLDIER_TYPE).at(ANIM_ATTACK);
    const struct
    {
        int nVersion;
        ULONG nType;
        ANIMTYPE eLoaded;
        bool bDraws;
    } cases[] = {
        {ICoreServices::VERSION_EXACT_RESUME - 1, ANIM_ATTACK, ANIM_ATTACK, true},
        {ICoreServices::VERSION_EXACT_RESUME - 1, ANIM_IDLE, ANIM_IDLE, true},
        {ICoreServices::VERSION_EXACT_RESUME - 1, 46, ANIM_IDLE, true},
        {ICoreServices::VERSION_EXACT_RESUME - 1, 0xFFFFFFFFu, ANIM_IDLE, true},
        {ICoreServices::VERSION_EXACT_RESUME, ANIM_ATTACK, ANIM_ATTACK, true},
        {ICoreServices::VERSION_EXACT_RESUME, 46, ANIM_IDLE, true},
    };
    for (const auto& c : cases)
    {
        const bool bTimeline = c.nVersion >= ICoreServices::VERSION_EXACT_RESUME;
        gpCore->SetSaveVersion(c.nVersion);
        CRenderUnitMachine unit(&soldier, 4, 1.0f, nullptr, nullptr);
        const std::vector<BYTE> aBytes = HandMadeSave(c.nType, 100, bTimeline, 1000);
        CSLMemBuffer buffer(false, false);
        buffer.SetData(aBytes.data(), static_cast<ULONG>(aBytes.size()));
        const int nBefore = SimulationState();
        unit.Serialize(buffer);
        EXPECT_EQ(SimulationState() != nBefore, c.bDraws) << c.nVersion << " " << c.nType;
        EXPECT_EQ(unit.GetAnimationType(), c.eLoaded) << c.nVersion << " " << c.nType;
        EXPECT_EQ(unit.GetAnimationTime(), 100u);
        EXPECT_EQ(unit.GetPlacement().m_vPosition, VECTOR(40.0f, 50.0f, 6.0f));
        EXPECT_EQ(unit.IsPlayingOnce(), bTimeline) << "older saves restore a one-shot as a loop";
        if (bTimeline)
        {
            EXPECT_EQ(unit.GetRemainingAnimationMs(), 180u);
            unit.Update(200, true);
            EXPECT_FALSE(unit.IsPlayingOnce()) << "the one-shot ends where the saved length says";
        }
        else if (c.eLoaded == ANIM_ATTACK)
        {
            const auto [uLength, uEvent] = attacks[static_cast<size_t>(unit.GetVariantIndex())];
            EXPECT_EQ(unit.GetRemainingAnimationMs(), static_cast<unsigned int>(static_cast<float>(uLength - 100) * 0.2f));
            EXPECT_EQ(unit.GetEventTime(), uEvent);
        }
    }
    gpCore->SetSaveVersion(ICoreServices::SAVE_VERSION);
}

// A soldier without a render unit is saved with a new one that draws nothing, so a save leaves
// the simulation's channel where it was, on model files too.
TEST(RenderUnitModelFiles, ASaveDrawsNothingForASoldierWithoutARenderUnit)
{
    for (const bool bModels : {false, true})
    {
        CAIBattle battle;
        UseModels(bModels ? TestModels() : fs::path());
        CPlayer* pHuman = battle.AddPlayer(false);
        battle.AddPlayer(true);
        CForm* pForm = battle.AddForm(pHuman, VECTOR(2800, 2800, 0));
        battle.RunFrames(2);
        CUnit* pSoldier = pForm->GetUnit(1);
        pSoldier->SetRenderUnit(nullptr);
        const int nBefore = SimulationState();
        const std::vector<BYTE> aSave = battle.Save();
        EXPECT_EQ(SimulationState(), nBefore) << bModels;
        ASSERT_NE(pSoldier->GetRenderUnit(), nullptr);
        const std::uint64_t nSaved = battle.StateHash();
        CAIBattle loaded;
        ASSERT_TRUE(loaded.Load(aSave));
        EXPECT_EQ(loaded.StateHash(), nSaved) << bModels;
    }
}
