// The battle save: its head and version gates, loads that must fail with their texts, the
// autosave name, the file form, and a battle that is saved, loaded and stepped on ending in
// the same state as the one stepped without the save.

#include "tests/support/BattleFixture.h"

#include "system/foundation/options/UserOptions.h"
#include "system/core/commands/CommandItem.h"
#include "system/forces/combat/EnemyObject.h"
#include "system/forces/combat/StoneShotManager.h"
#include "system/forces/forms/FormEnemy.h"
#include "system/forces/units/WeaponFields.h"
#include "system/foundation/Logger.h"
#include "system/forces/players/Army.h"
#include "system/forces/units/Hero.h"
#include "system/foundation/time/RandomGenerator.h"
#include "system/spells/Magic.h"
#include "system/spells/MagicStore.h"
#include "system/spells/victory/VictoryLocationBase.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace
{
using Bytes = std::vector<BYTE>;

class CoreSave : public CBattleFixture
{
protected:
    void SetUp() override
    {
        CBattleFixture::SetUp();
        SLevelData level;
        level.HaloFileName = "Battle01.ktf";
        Core().SetLevelData(level);
        CRandomGenerator::GetInstance().Restart();
    }

    Bytes Save()
    {
        BYTE* pData = nullptr;
        const ULONG nSize = Core().SaveAll(&pData);
        std::unique_ptr<BYTE[]> block(pData);
        return nSize ? Bytes(pData, pData + nSize) : Bytes();
    }

    bool Load(const Bytes& data) { return Core().LoadAll(data.data(), static_cast<ULONG>(data.size())); }

    std::uint64_t Hash()
    {
        std::uint64_t nHash = 0;
        EXPECT_TRUE(Core().GetStateHash(nHash));
        return nHash;
    }

    // Frames of a fixed time while as much real time passes, as a headless run has them.
    void RunFrames(int nCount, CManualClock* pClock = nullptr)
    {
        for (int i = 0; i < nCount; ++i)
        {
            (pClock ? *pClock : m_realClock).AdvanceMilliseconds(FRAME_MS);
            Core().RunOneFrame(FRAME_MS);
        }
    }

    static std::string LogText()
    {
        std::ifstream file("Logs/system.log", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    // A payload of an older version written field by field in that version's layout, over the
    // core's own parts (no players).
    Bytes OlderPayload(ULONG nVersion, bool bPacked, bool bWithFlag, int nSeed = 0)
    {
        CSLMemBuffer out(true, false);
        out.PutULong(nVersion);
        out.PutString("Battle01.ktf");
        if (bWithFlag)
            out.PutBool(bPacked);
        out.SetPackedMode(bPacked);
        CMagicStore().Serialize(out);
        // Simple members.
        WriteSerializeMarker(out);
        out.PutInt(0);
        out.PutBool(true);
        out.PutBool(true);
        out.PutInt(0);
        out.PutString("Title");
        for (ULONG n : {2u, 1u, 0u, 1u})
            out.PutULong(n);
        if (nVersion >= 1)
        {
            out.PutString("");
            out.PutULong(30000);
        }
        for (int i = 0; i < 4; ++i) // values, bonus parameters, placements, victory points
            out.PutUInt(0);
        out.PutInt(0); // points
        if (nVersion >= 39)
            CRandomGenerator::GetInstance().Serialize(out);
        else if (nVersion >= 25)
            out.PutInt(nSeed);
        WriteSerializeMarker(out);
        // Complex members.
        WriteSerializeMarker(out);
        CMagicStore().Serialize(out);
        out.PutInt(0); // players
        out.PutUInt(0); // castle walls
        Core().GetTimeLog()->Serialize(out);
        out.PutInt(0);
        out.PutInt(0);
        out.PutInt(0); // victory locations
        out.PutUInt(0);
        if (nVersion >= 98)
        {
            // The scripts' list as these versions hold it: the cursor and no script.
            out.PutInt(-1);
            out.PutInt(0);
        }
        if (nVersion >= 112)
            Core().GetPlacementChecker()->Serialize(out);
        if (nVersion >= 139)
        {
            CObstacleChecker obstacles;
            obstacles.SetGrid(3, 3, 1, 1);
            obstacles.AddObstacle(0, SObstacleData{1.0f, 2.0f, 3.0f, 9.0f});
            obstacles.Serialize(out);
        }
        WriteSerializeMarker(out);
        // Commands.
        WriteSerializeMarker(out);
        Core().GetCommandQueue().Serialize(out);
        WriteSerializeMarker(out);
        out.Flush();
        return Bytes(out.GetData(), out.GetData() + out.GetLength());
    }
};

TEST_F(CoreSave, HeadOfTheSaveInSingleAndNetworkPlay)
{
    const Bytes single = Save();
    ASSERT_GT(single.size(), 30u);
    // 205 as 32 raw bits, the map name as its length and bytes, then the packed flag as a byte.
    EXPECT_EQ(std::vector<BYTE>(single.begin(), single.begin() + 4), (std::vector<BYTE>{206, 0, 0, 0}));
    EXPECT_EQ(std::vector<BYTE>(single.begin() + 4, single.begin() + 8), (std::vector<BYTE>{12, 0, 0, 0}));
    EXPECT_EQ(std::string(single.begin() + 8, single.begin() + 20), "Battle01.ktf");
    EXPECT_EQ(single[20], 0xFF);

    Shell().SetNetworkRole(NR_HOST);
    const Bytes network = Save();
    Shell().SetNetworkRole(NR_NONE);
    ASSERT_GT(network.size(), 21u);
    EXPECT_EQ(network[20], 0x00);
    // Unpacked throughout: longer than the packed save of the same battle.
    EXPECT_GT(network.size(), single.size());
    EXPECT_TRUE(Load(network));
    EXPECT_EQ(Core().GetSaveVersion(), 206);
}

TEST_F(CoreSave, TheBattlesRagdollSwitchCrossesTheSaveAndAnOlderSaveLeavesTheLevelsOwn)
{
    const bool bOption = gbRagDollPhysics;
    gbRagDollPhysics = false;
    Core().SetRagDollPhysics(true);
    const Bytes saved = Save();
    Core().SetRagDollPhysics(false);
    ASSERT_TRUE(Load(saved)) << LogText();
    EXPECT_TRUE(Core().IsRagDollPhysics());
    Core().SetRagDollPhysics(false);
    ASSERT_TRUE(Load(OlderPayload(150, true, true))) << LogText();
    EXPECT_FALSE(Core().IsRagDollPhysics());
    gbRagDollPhysics = bOption;
}

// The state hash follows what decides the battle: a draw for a sound or a visual variant
// leaves it as it was, a draw of the simulation changes it. The save itself keeps every
// channel.
TEST_F(CoreSave, TheStateHashLeavesOutThePresentationChannels)
{
    CRandomGenerator& generator = CRandomGenerator::GetInstance();
    const std::uint64_t nBefore = Hash();
    const Bytes before = Save();
    generator.Next(RANDOM_SOUND);
    generator.Next(RANDOM_VISUALS);
    EXPECT_EQ(Hash(), nBefore);
    EXPECT_NE(Save(), before);
    const int nSound = generator.GetState(RANDOM_SOUND);
    Hash();
    EXPECT_EQ(generator.GetState(RANDOM_SOUND), nSound) << "hashing leaves the generator as it was";
    generator.Next(RANDOM_SIMULATION);
    EXPECT_NE(Hash(), nBefore);
}

TEST_F(CoreSave, OlderVersionsReadWhatTheyHold)
{
    const struct
    {
        ULONG nVersion;
        bool bPacked;
        bool bWithFlag;
    } cases[] = {
        {22, false, false}, // unpacked throughout
        {30, true, false},  // packed, no flag byte
        {53, false, true},  // the flag says unpacked
        {100, true, true},  // scripts, but no grid and no obstacles
        {150, true, true},  // grid and obstacles
    };
    for (const auto& c : cases)
    {
        Core().GetObstacleChecker()->Clear();
        ASSERT_TRUE(Load(OlderPayload(c.nVersion, c.bPacked, c.bWithFlag))) << c.nVersion << LogText();
        EXPECT_EQ(Core().GetSaveVersion(), static_cast<int>(c.nVersion));
        EXPECT_EQ(Core().GetMapTitle(), CString("Title"));
        EXPECT_EQ(Core().GetPrecipitation(), 1u);
        EXPECT_EQ(Core().GetObstacleChecker()->GetCellCount(), c.nVersion >= 139 ? 1 : 0) << c.nVersion;
        EXPECT_EQ(Core().GetGameState(), CCore::GS_RUNNING);
    }
}

TEST_F(CoreSave, TheGeneratorByVersion)
{
    // Version 30 holds one seed for channel 0; version 20 holds nothing of the generator.
    CRandomGenerator& generator = CRandomGenerator::GetInstance();
    generator.SetSeed(RANDOM_SIMULATION, 77);
    ASSERT_TRUE(Load(OlderPayload(30, true, false, 4242)));
    EXPECT_EQ(generator.GetState(RANDOM_SIMULATION), 4242);
    ASSERT_TRUE(Load(OlderPayload(20, false, false, 999)));
    EXPECT_EQ(generator.GetState(RANDOM_SIMULATION), 4242);
}

// Hashing or saving a battle loaded from an older save leaves the version it was loaded at,
// which the rest of that battle's version-dependent code reads.
TEST_F(CoreSave, HashAndSaveKeepTheLoadedVersion)
{
    const Bytes older = OlderPayload(150, true, true);
    // An older save holds no frame counter: a current one sets it first, alike for both runs.
    const Bytes current = Save();
    std::vector<std::uint64_t> aHashed;
    for (const bool bHashFirst : {true, false})
    {
        ASSERT_TRUE(Load(current));
        ASSERT_TRUE(Load(older));
        if (bHashFirst)
        {
            Hash();
            EXPECT_EQ(Core().GetSaveVersion(), 150);
            EXPECT_FALSE(Save().empty());
            EXPECT_EQ(Core().GetSaveVersion(), 150);
        }
        for (int i = 0; i < 100; ++i)
            RunFrames(1);
        EXPECT_EQ(Core().GetSaveVersion(), 150);
        aHashed.push_back(Hash());
    }
    EXPECT_EQ(aHashed[0], aHashed[1]);
}

TEST_F(CoreSave, LoadsThatFailWithTheirTexts)
{
    const Bytes good = Save();
    ASSERT_FALSE(good.empty());

    m_screen.m_nCoreType = ICoreFrameServices::CORE_TYPE_DEPLOY;
    EXPECT_FALSE(Load(good));
    EXPECT_NE(LogText().find("CCore::LoadAll cannot get pointer to C_BattleCore"), std::string::npos);
    EXPECT_EQ(Core().GetGameState(), CCore::GS_RUNNING); // nothing was read
    m_screen.m_nCoreType = ICoreFrameServices::CORE_TYPE_BATTLE;

    EXPECT_FALSE(Core().LoadAll(nullptr, 10));
    EXPECT_NE(LogText().find("Fatal error in CCore::LoadAll!"), std::string::npos);

    // The second army of the first player stores a form record of player 5 in a two-player
    // battle: the load fails with the army's text.
    CPlayer stranger;
    stranger.SetIndex(5);
    Player(0)->CreateArmy()->AddForm(stranger.CreateForm());
    const Bytes forged = Save();
    ASSERT_FALSE(forged.empty());
    EXPECT_FALSE(Load(forged));
    EXPECT_NE(LogText().find("Serialization error -  Exception while setting army pointers( player index: 0 army "
                             "index: 1)"),
              std::string::npos);
    // Nothing of the half-read battle runs on.
    EXPECT_EQ(Core().GetGameState(), CCore::GS_QUIT);
    EXPECT_FALSE(Core().RunOneFrame(FRAME_MS));
}

TEST_F(CoreSave, TruncatedAndGarbledSavesFail)
{
    const Bytes good = Save();
    ASSERT_GT(good.size(), 40u);
    for (size_t nCut : {size_t(3), size_t(21), good.size() / 2, good.size() - 1})
    {
        Core().SetGameStateDirect(CCore::GS_RUNNING);
        EXPECT_FALSE(Load(Bytes(good.begin(), good.begin() + static_cast<long>(nCut)))) << nCut;
        EXPECT_EQ(Core().GetGameState(), CCore::GS_QUIT) << nCut;
    }
    Core().SetGameStateDirect(CCore::GS_RUNNING);
    Bytes future = good;
    future[0] = static_cast<BYTE>(CCore::SAVE_VERSION + 1); // a version from the future
    EXPECT_FALSE(Load(future));
    EXPECT_NE(LogText().find("Serialization error -  "), std::string::npos);
}

TEST_F(CoreSave, AutoSaveNameHasNoLeadingZeros)
{
    EXPECT_EQ(CCore::MakeAutoSaveName("AutoSave", 14, 5, 9), CString("AutoSave\\AutoSave__14_5_9"));
    EXPECT_EQ(CCore::MakeAutoSaveName("Mission", 0, 0, 0), CString("AutoSave\\Mission__0_0_0"));
}

TEST_F(CoreSave, FileFormRoundTripsAndAFailedWriteKeepsTheOldFile)
{
    RunFrames(30);
    ASSERT_TRUE(Core().SaveToFile("Save\\First"));
    std::ifstream file("Save/First", std::ios::binary);
    const Bytes onDisk((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const Bytes payload = Save();
    ASSERT_EQ(onDisk.size(), payload.size() + 4);
    ULONG nCount = 0;
    std::memcpy(&nCount, onDisk.data(), 4);
    EXPECT_EQ(nCount, payload.size());
    EXPECT_EQ(Bytes(onDisk.begin() + 4, onDisk.end()), payload);
    RunFrames(1);
    const std::uint64_t nNext = Hash();
    {
        // The clock takes the real time of the load as its base: load at the moment of the save.
        CManualClock atSave;
        atSave.AdvanceMilliseconds(30 * FRAME_MS);
        CSystemClockScope scope(atSave);
        ASSERT_TRUE(Core().LoadFromFile("Save\\First"));
        RunFrames(1, &atSave);
        EXPECT_EQ(Hash(), nNext);
    }
    EXPECT_FALSE(Core().LoadFromFile("Save\\Missing"));

    // Without a battle or deployment core nothing is written and the old file stays.
    m_screen.m_nCoreType = ICoreFrameServices::CORE_TYPE_MENU;
    EXPECT_FALSE(Core().SaveToFile("Save\\First"));
    std::ifstream again("Save/First", std::ios::binary);
    EXPECT_EQ(Bytes((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()), onDisk);
}

TEST_F(CoreSave, SavedLoadedAndSteppedEqualsSteppedOn)
{
    // Orders in the queue and route requests pending, so both travel through the save. The
    // orders change nothing: the frame counter is not saved, so after the load they come due
    // earlier than in the battle stepped on.
    for (int f = 0; f < FORMS_PER_PLAYER; ++f)
    {
        CCommandItem item;
        item.cmdType = CT_FORMDIVIDE;
        item.pPlayer = Player(1);
        item.pSourceForm = Form(1, f);
        Core()._AddCommandToQueue(item, 40 + static_cast<unsigned>(f) * 7, false, "test", 1, false);
        Core().AddPathSReq(Form(0, f), VECTOR(10.0f * f, 5.0f, 0.0f), VECTOR(), f, 1);
    }
    RunFrames(25);
    const Bytes snapshot = Save();
    ASSERT_FALSE(snapshot.empty());
    const unsigned int nFrame = Core().GetFrameCounter();
    RunFrames(60);
    const std::uint64_t nStepped = Hash();
    const std::vector<SExecutedOrder> aSteppedOrders = ExecutedOrders();

    // The clock takes the real time of the load as its base: load at the moment of the save.
    CManualClock atSave;
    atSave.AdvanceMilliseconds(25 * FRAME_MS);
    CSystemClockScope scope(atSave);
    ASSERT_TRUE(Load(snapshot));
    // The frame counter goes with the save: the queued orders are keyed by it.
    EXPECT_EQ(Core().GetFrameCounter(), nFrame);
    RunFrames(60, &atSave);
    EXPECT_EQ(Hash(), nStepped);
    // The loaded battle carried out the queued orders again, as the one stepped on did.
    const std::vector<SExecutedOrder> aOrders = ExecutedOrders();
    ASSERT_GE(aSteppedOrders.size(), static_cast<size_t>(FORMS_PER_PLAYER));
    ASSERT_EQ(aOrders.size(), 2 * aSteppedOrders.size());
    for (size_t i = 0; i < aSteppedOrders.size(); ++i)
        EXPECT_EQ(aOrders[aSteppedOrders.size() + i], aSteppedOrders[i]) << i;
}
} // namespace

namespace
{
// The victory locations travel with the battle and come back held and contested by the loaded
// players.
TEST_F(CoreSave, VictoryLocationsComeBackWithTheirPlayers)
{
    CVictoryLocationBase* pLocation = CreateVictoryLocation(Core().GetVictoryLocations(), 11, 0);
    ASSERT_NE(pLocation, nullptr);
    pLocation->SetOwner(Player(1));
    pLocation->SetCapturingPlayer(Player(0));
    const Bytes snapshot = Save();
    ASSERT_FALSE(snapshot.empty());
    DeleteVictoryLocations(Core().GetVictoryLocations());
    CreateVictoryLocation(Core().GetVictoryLocations(), 0, 0);
    ASSERT_TRUE(Load(snapshot));
    ASSERT_EQ(Core().GetVictoryLocations().GetCount(), 1);
    const CVictoryLocationBase* pLoaded = Core().GetVictoryLocations()[0];
    EXPECT_EQ(pLoaded->GetKind(), 11);
    EXPECT_EQ(pLoaded->GetOwner(), Player(1));
    EXPECT_EQ(pLoaded->GetCapturingPlayer(), Player(0));
    EXPECT_EQ(Save(), snapshot);
}
} // namespace

namespace
{
// A load replaces the players. A hero's spells in another form's store and in the enemy's end
// before the hero goes with its form.
TEST_F(CoreSave, ALoadEndsTheOldHerosSpellsBeforeTheHeroGoes)
{
    const Bytes snapshot = Save();
    ASSERT_FALSE(snapshot.empty());
    auto* pHero = new CHero();
    pHero->m_Properties.m_nMana = 100;
    Form(0, 0)->SetHasHero(true);
    Form(0, 0)->m_bOwnsHero = true;
    Form(0, 0)->AddUnit(pHero);
    Form(0, 1)->AddMagic(pHero, CreateSpellById(84), false);
    Player(1)->AddMagic(pHero, CreateSpellById(72), false);
    ASSERT_EQ(Form(0, 1)->GetMagicStore()->GetCount(), 1);
    ASSERT_EQ(Player(1)->GetMagicStore()->GetCount(), 1);
    ASSERT_EQ(pHero->m_aActiveSpellIds.GetCount(), 2);
    ASSERT_TRUE(Load(snapshot));
    EXPECT_EQ(Form(0, 1)->GetMagicStore()->GetCount(), 0);
    EXPECT_EQ(Save(), snapshot);
}

// Armies travel with the battle: their forms, the army they attack and their orders come back
// as the same objects of the loaded players.
TEST_F(CoreSave, ArmiesComeBackWithTheirFormsTargetAndOrders)
{
    CArmy* pArmy = Player(0)->GetArmy(0);
    ASSERT_EQ(pArmy->AddForm(Form(0, 1)), 1);
    CCommandItem attack;
    attack.cmdType = CT_SEREGATTACKSEREG;
    attack.pPlayer = Player(0);
    attack.pSourceArmy = pArmy;
    attack.pTargetArmy = Player(1)->GetArmy(0);
    pArmy->ExecuteCommand(attack, "test", 1, false);
    ASSERT_EQ(pArmy->GetTargetArmy(), Player(1)->GetArmy(0));
    const Bytes snapshot = Save();
    ASSERT_FALSE(snapshot.empty());
    ASSERT_TRUE(Load(snapshot));
    const CArmy* pLoaded = Player(0)->GetArmy(0);
    ASSERT_NE(pLoaded, nullptr);
    EXPECT_EQ(pLoaded->GetTargetArmy(), Player(1)->GetArmy(0));
    ASSERT_EQ(pLoaded->GetFormCount(), 2);
    EXPECT_EQ(pLoaded->GetForm(1), Form(0, 1));
    EXPECT_EQ(Form(0, 1)->GetArmy(), pLoaded);
    EXPECT_EQ(pLoaded->GetState(), CArmy::STATE_MOVING);
    ASSERT_FALSE(pLoaded->GetCmdStack().empty());
    EXPECT_EQ(pLoaded->GetCmdStack().front().cmdType, static_cast<ULONG>(CT_SEREGATTACKSEREG));
    EXPECT_EQ(pLoaded->GetCmdStack().front().pTargetArmy, Player(1)->GetArmy(0));
    EXPECT_EQ(Save(), snapshot);
}
} // namespace

namespace
{
// Stones travel with the battle: a catapult's stones, saved while they fly, land in a fresh
// game that loads the save exactly as they land in the battle that went on.
class CoreSaveStones : public CoreSave
{
protected:
    static constexpr int DAMAGE = 80;

    // The same battle every time: two sides, a tower of player 1 at the origin and a catapult
    // crew of player 0 a thousand away.
    void BuildBattle()
    {
        Core().SetLogger(Shell().GetLogger());
        Core().SetRunSystem(true);
        Core().SetGameStateDirect(CCore::GS_RUNNING);
        SLevelData level;
        level.HaloFileName = "Battle01.ktf";
        Core().SetLevelData(level);
        AddPlayers(2);
        GiveEveryFormASoldier();
        for (int p = 0; p < Core().GetPlayerCount(); ++p)
            for (int f = 0; f < Player(p)->GetFormCount(); ++f)
                Form(p, f)->GetUnit(0)->SetSlotIndex(0);
        auto* pTower = new CEnemyObject("Tower-0", Player(1));
        pTower->SetValues(300, 0, 0, 100.0f, SPositionDir(0.0f, 0.0f, 0.0f));
        ASSERT_TRUE(Core().AddEnemyObject(pTower));
        CUnit* pCrew = Form(0, 0)->GetUnit(0);
        pCrew->SetWeapon(0, new SWeaponDesc(DAMAGE, 8, 0, 0, 5.0f, 2000, 3, 40, WEAPON_KIND_CATAPULT, 0));
        pCrew->SetCurrentWeapon(0);
        // Without a battle net only a whole placement moves a soldier.
        pCrew->SetPositionDir(SPositionDir(1000.0f, 0.0f, 0.0f));
    }

    CEnemyObject* Tower() { return Core().FindEnemyObjectByName("Tower-0"); }

    // A new game in place of the old one, set up as the old one was.
    void FreshGame()
    {
        m_pCore.reset();
        m_pCore = std::make_unique<CCore>();
        gpCore = m_pCore.get();
        BuildBattle();
    }
};

TEST_F(CoreSaveStones, StonesSavedInFlightLandAfterTheLoadAsInTheBattleSteppedOn)
{
    m_pCore.reset();
    m_pCore = std::make_unique<CCore>();
    gpCore = m_pCore.get();
    BuildBattle();
    CUnit* pCrew = Form(0, 0)->GetUnit(0);
    CFormEnemy atTower(Tower());
    CFormEnemy atForm(Form(1, 1));
    ASSERT_TRUE(GetStoneShotManager()->Fire(pCrew, &atTower, 70, 150.0f, false));
    ASSERT_TRUE(GetStoneShotManager()->Fire(pCrew, &atForm, 70, 150.0f, false));
    RunFrames(5);
    ASSERT_EQ(GetStoneShotManager()->GetStones().GetCount(), 2);
    const Bytes snapshot = Save();
    ASSERT_FALSE(snapshot.empty());
    RunFrames(60);
    // Both came down; the tower's stone fell within its reach, since the miss is shorter than
    // its size and the stone's reach together.
    EXPECT_EQ(GetStoneShotManager()->GetStones().GetCount(), 0);
    EXPECT_EQ(Tower()->GetPoints(), 300 - DAMAGE);
    const std::uint64_t nSteppedOn = Hash();

    CManualClock atSave;
    atSave.AdvanceMilliseconds(5 * FRAME_MS);
    CSystemClockScope scope(atSave);
    FreshGame();
    EXPECT_EQ(GetStoneShotManager()->GetStones().GetCount(), 0);
    ASSERT_TRUE(Load(snapshot)) << LogText();
    ASSERT_EQ(GetStoneShotManager()->GetStones().GetCount(), 2);
    EXPECT_EQ(GetStoneShotManager()->GetStones()[0].sTargetObject, CString("Tower-0"));
    EXPECT_EQ(GetStoneShotManager()->GetStones()[1].targetForm, SFormPlayerIndex(1, 1));
    RunFrames(60, &atSave);
    EXPECT_EQ(GetStoneShotManager()->GetStones().GetCount(), 0);
    EXPECT_EQ(Tower()->GetPoints(), 300 - DAMAGE);
    EXPECT_EQ(Hash(), nSteppedOn);
}

TEST_F(CoreSaveStones, MapObjectsComeBackWornDownAndAStrangeOneFailsTheLoad)
{
    m_pCore.reset();
    m_pCore = std::make_unique<CCore>();
    gpCore = m_pCore.get();
    BuildBattle();
    Tower()->TakeDamage(120);
    Tower()->SetOwner(Player(0));
    const Bytes worn = Save();
    ASSERT_FALSE(worn.empty());

    FreshGame();
    EXPECT_EQ(Tower()->GetPoints(), 300);
    ASSERT_TRUE(Load(worn)) << LogText();
    EXPECT_EQ(Tower()->GetPoints(), 180);
    EXPECT_EQ(Tower()->GetOwner(), Player(0));

    // A save of a map with an object this one lacks belongs to another level.
    auto* pGate = new CEnemyObject("Gate-3", Player(1));
    pGate->SetValues(50, 0, 0, 20.0f, SPositionDir(200.0f, 0.0f, 0.0f));
    ASSERT_TRUE(Core().AddEnemyObject(pGate));
    const Bytes other = Save();
    FreshGame();
    EXPECT_FALSE(Load(other));
    EXPECT_NE(LogText().find("Serialization error -  Core::"), std::string::npos);
    EXPECT_EQ(Core().GetGameState(), CCore::GS_QUIT);
}

TEST_F(CoreSaveStones, ABrokenStoneRecordFailsTheLoadWithItsText)
{
    m_pCore.reset();
    m_pCore = std::make_unique<CCore>();
    gpCore = m_pCore.get();
    BuildBattle();
    CFormEnemy atTower(Tower());
    ASSERT_TRUE(GetStoneShotManager()->Fire(Form(0, 0)->GetUnit(0), &atTower, 70, 150.0f, false));
    CSLMemBuffer out(true, false);
    GetStoneShotManager()->Serialize(out);
    out.Flush();
    const Bytes record(out.GetData(), out.GetData() + out.GetLength());

    // Cut short, or with a count beyond what follows: the list in the air stays as it was.
    Bytes shortRecord(record.begin(), record.end() - 6);
    Bytes hugeCount = record;
    hugeCount[4] = 0x7F;
    for (const Bytes& bad : {shortRecord, hugeCount})
    {
        CSLMemBuffer in(false, false);
        in.SetData(bad.data(), static_cast<ULONG>(bad.size()));
        try
        {
            GetStoneShotManager()->Serialize(in);
            ADD_FAILURE() << "a broken record loaded";
        }
        catch (const CString& sText)
        {
            EXPECT_EQ(std::string(sText.GetString()).rfind("StoneShotManager::", 0), 0u) << sText.GetString();
        }
        EXPECT_EQ(GetStoneShotManager()->GetStones().GetCount(), 1);
    }
    GetStoneShotManager()->Clear();
}
} // namespace
