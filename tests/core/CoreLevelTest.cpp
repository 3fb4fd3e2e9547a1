// Setting up a level: the log lines in order, players and their local index, army orders for
// the current frame, and set-ups that name what is not there.

#include "tests/support/BattleFixture.h"

#include "system/core/commands/CommandItem.h"
#include "system/forces/combat/EnemyObject.h"
#include "system/foundation/Logger.h"
#include "system/foundation/time/RandomGenerator.h"
#include "system/gamedata/MapData.h"

#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

namespace
{
// Each test starts without the fixture's players, so those it finds later come from InitLevel. The
// kernel log channel is open because the tests read the level's steps back from the log file.
class CoreLevel : public CBattleFixture
{
protected:
    void SetUp() override
    {
        CBattleFixture::SetUp();
        Core().UnloadPlayerData();
        // The old threshold is kept before it is changed; TearDown puts it back, so the setting
        // does not leak into other tests.
        m_nKernel = CLogger::GetThreshold(LOG_KERNEL);
        CLogger::SetThreshold(LOG_KERNEL, 1);
    }

    void TearDown() override
    {
        CLogger::SetThreshold(LOG_KERNEL, m_nKernel);
        CBattleFixture::TearDown();
    }

    // The forms are default records. Their number is what counts here, since armies name forms by
    // their index in this list.
    static SPlayerMapData Entry(bool bComputer, int nForms)
    {
        SPlayerMapData entry;
        entry.m_bComputer = bComputer;
        for (int i = 0; i < nForms; ++i)
            entry.m_aForms.Add(SFormMapData());
        return entry;
    }

    static std::string LogText()
    {
        std::ifstream file("Logs/system.log", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    unsigned char m_nKernel = 0;
};

TEST_F(CoreLevel, StepsAreLoggedInOrderAndTheBattleIsSetUp)
{
    CMapData setup;
    // The computer comes first, so that the local player has to be found by looking for a human
    // entry; a fixed index 0 would be wrong.
    setup.m_aPlayers.Add(Entry(true, 2));
    SPlayerMapData human = Entry(false, 3);
    SSeregMapData army;
    for (int nForm : {0, 2, 7, -1}) // 7 and -1 name no form
        army.m_aFormIndices.Add(nForm);
    for (int k = 0; k < 3; ++k)
        human.m_aArmies.Add(army);
    human.m_aEnemies.Add(0);
    human.m_aEnemies.Add(5); // no such player
    setup.m_aPlayers.Add(human);
    setup.m_mapBonusParams["Gold"] = "10";
    SLevelData level;
    level.HaloFileName = "Battle01.ktf";
    // A state other than running, so that GS_RUNNING at the end is the work of InitLevel.
    Core().SetGameStateDirect(CCore::GS_PAUSED);
    ASSERT_TRUE(Core().InitLevel(level, &setup, 0));

    const std::string sLog = LogText();
    size_t nAt = 0;
    for (const char* pszLine :
         {"InitLevel MapData->Load...", "InitLevel ClearLocalStorages...", "InitLevel UnloadPlayerData...",
          "InitLevel Physics->Initialize...", "InitLevel ConstArray->Load...", "InitLevel InitLODAndBillboardDistances...",
          "InitLevel RenderCore->Load...", "InitLevel Terep->Init*...", "InitLevel Start preloaded sounds...",
          "InitLevel InitVictoryLocations...", "InitLevel Set Player deploy modes...",
          "InitLevel CheckPlayerFormPositions...", "InitLevel LoadMap...", ">>> Mapfile loading started.",
          " Player 0 added. (Computer)", " Player 1 added. (Player)", " Creating 0. army.", " Creating 1. army.",
          " Creating 2. army.", ">>> Mapfile loaded.", "InitLevel Physics->CreateHeightfield...",
          "InitLevel InitializeMinimap...", "InitLevel LoadOptions...", "InitLevel Terep->SetActualSet...",
          "InitLevel AI Deploy...", "InitLevel CastPassiveSpells...", "InitLevel InitReplay...",
          "InitLevel WeatherSystem->SetWeather...", "InitLevel done.", "Running scripts the first time"})
    {
        // Each search starts at the place of the previous hit, so a step logged too early is not
        // found and the test stops at that line. The texts are plain substrings, including the
        // asterisk in the terrain line.
        const size_t nFound = sLog.find(pszLine, nAt);
        ASSERT_NE(nFound, std::string::npos) << pszLine;
        nAt = nFound;
    }
    // A wrong index in the set-up is logged and left out; it does not make the level fail.
    EXPECT_NE(sLog.find(" Army 0 of player 1 names form 7, which the player does not have."), std::string::npos);
    EXPECT_NE(sLog.find(" Player 1 names enemy 5, which is no player."), std::string::npos);

    EXPECT_EQ(Core().GetGameState(), CCore::GS_RUNNING);
    EXPECT_TRUE(Core().IsMapLoaded());
    EXPECT_EQ(Core().GetPlayerCount(), 2);
    EXPECT_EQ(Core().GetLocalPlayerIndex(), 1); // the first human entry
    EXPECT_EQ(Core().GetPlayer(1)->GetFormCount(), 3);
    // Two enemies were listed, 0 and 5. Player 5 does not exist, so one remains.
    ASSERT_EQ(Core().GetPlayer(1)->GetEnemyCount(), 1);
    EXPECT_EQ(Core().GetPlayer(1)->GetEnemy(0), Core().GetPlayer(0));
    EXPECT_EQ(Core().GetLevelData().HaloFileName, CString("Battle01.ktf"));

    // Three army orders for the current frame, each with the two forms that exist.
    EXPECT_EQ(Core().GetCommandQueue().GetCount(), 3);
    ULONG nFrame = 0;
    ASSERT_TRUE(Core().GetCommandQueue().MinKey(nFrame));
    EXPECT_EQ(nFrame, Core().GetFrameCounter());
    CCommandItem item;
    ASSERT_TRUE(Core().GetCommandQueue().PopByKey(nFrame, item));
    EXPECT_EQ(item.cmdType, CT_SEREGCREATE);
    // Of the indices 0, 2, 7 and -1 two name forms, so the targets are forms 0 and 2, in the order
    // of the list.
    ASSERT_EQ(item.aTargetForms.GetCount(), 2);
    EXPECT_EQ(item.aTargetForms[1], Core().GetPlayer(1)->GetForm(2));
}

TEST_F(CoreLevel, ASetUpOfFewerThanTwoPlayersIsRefused)
{
    CMapData setup;
    setup.m_aPlayers.Add(Entry(false, 1));
    // The refusal leaves no players behind and puts the game into its quit state, so a caller
    // cannot go on with half a battle.
    EXPECT_FALSE(Core().InitLevel(SLevelData(), &setup, 0));
    EXPECT_NE(LogText().find("InitLevel: the battle set-up has 1 players, a battle needs 2."), std::string::npos);
    EXPECT_EQ(Core().GetPlayerCount(), 0);
    EXPECT_EQ(Core().GetGameState(), CCore::GS_QUIT);
    EXPECT_FALSE(Core().InitLevel(SLevelData(), nullptr, 0)); // no set-up file either
}

TEST_F(CoreLevel, NetworkPlaySeedsTheSimulationAndTheHostIsPlayerZero)
{
    const struct
    {
        int nRole;
        // Both entries below are human, so picking the first human would give 0 for both roles.
        // The 1 for the client can only come from the role.
        int nLocal;
    } cases[] = {{NR_HOST, 0}, {NR_CLIENT, 1}};
    for (const auto& c : cases)
    {
        Shell().SetNetworkRole(c.nRole);
        // A state other than the expected 1, so the check below shows that InitLevel set the seed
        // and that nothing was drawn from the channel afterwards.
        CRandomGenerator::GetInstance().SetSeed(RANDOM_SIMULATION, 99);
        // Clears the index left by the previous round, so the value checked is the one this level
        // chose.
        Core().SetLocalPlayerIndex(-1);
        CMapData setup;
        setup.m_aPlayers.Add(Entry(false, 1));
        setup.m_aPlayers.Add(Entry(false, 1));
        ASSERT_TRUE(Core().InitLevel(SLevelData(), &setup, 0));
        EXPECT_EQ(Core().GetLocalPlayerIndex(), c.nLocal);
        EXPECT_EQ(CRandomGenerator::GetInstance().GetState(RANDOM_SIMULATION), 1);
    }
    Shell().SetNetworkRole(NR_NONE);
}
// The scene of the level: a tower of two instances, a tree that cannot be attacked, and a
// second object of the tower's name.
class CLevelScene : public IAttackableMapObjectSource
{
public:
    // Answers with fixed numbers that the test compares with the enemy objects made from them.
    // Name, attackability and instance count are what differ between the placed objects.
    struct SPlaced : IAttackableMapObject
    {
        SPlaced(const char* pszName, bool bAttackable, int nInstances)
            : m_sName(pszName), m_bAttackable(bAttackable), m_nInstances(nInstances)
        {
        }
        bool HasEnemyObjects() const override { return m_bAttackable; }
        CString GetName() const override { return m_sName; }
        float GetSize() const override { return 40.0f; }
        int GetPoints() const override { return 500; }
        int GetDefence() const override { return 7; }
        int GetArmourClass() const override { return 1; }
        int GetExtraValue() const override { return 20; }
        int GetInstanceCount() const override { return m_nInstances; }
        VECTOR GetInstancePosition(int i) const override
        {
            // Instances stand at x = 100, 200, 300 and so on, so the position tells which instance
            // an object was made from.
            return VECTOR(100.0f * static_cast<float>(i + 1), 50.0f, 0.0f);
        }
        VECTOR GetInstanceDirection(int) const override { return VECTOR(0, 1, 0); }
        // Ten units above the position, the same as the model offset. This is why the test expects
        // a z of 10 although the instances stand at 0.
        VECTOR GetInstanceCentre(int i) const override { return GetInstancePosition(i) + VECTOR(0, 0, 10); }
        void* GetInstanceHandle(int) const override { return nullptr; }
        VECTOR GetModelOffset() const override { return VECTOR(0, 0, 10); }
        CString m_sName;
        bool m_bAttackable;
        int m_nInstances;
    };

    void VisitAttackableMapObjects(const Visitor& visit) const override
    {
        // Passes on objects that cannot be attacked too; it is up to the visitor to ask
        // HasEnemyObjects.
        for (const SPlaced& placed : m_aPlaced)
            visit(placed);
    }

    std::vector<SPlaced> m_aPlaced{{"Tower", true, 2}, {"Tree", false, 3}, {"Tower", true, 1}};
};

TEST_F(CoreLevel, TheMapsAttackableObjectsAreMadeForTheFirstEnemyOfPlayerZero)
{
    CLevelScene scene;
    gpAttackableMapObjectSource = &scene;
    // The scene is a local while the pointer to it is global. A failed ASSERT leaves the test
    // early, and the destructor clears the pointer on that path as well. Being declared after the
    // scene, it is destroyed before it.
    struct SUnregister
    {
        ~SUnregister() { gpAttackableMapObjectSource = nullptr; }
    } unregister;
    CMapData setup;
    SPlayerMapData human = Entry(false, 1);
    // Player 0 names player 1 as its enemy, which makes player 1 the owner of the map's objects.
    human.m_aEnemies.Add(1);
    setup.m_aPlayers.Add(human);
    SPlayerMapData computer = Entry(true, 1);
    computer.m_aEnemies.Add(0);
    setup.m_aPlayers.Add(computer);
    // Twice: a second set-up makes the objects anew instead of keeping the old ones.
    for (int nRun = 0; nRun < 2; ++nRun)
    {
        ASSERT_TRUE(Core().InitLevel(SLevelData(), &setup, 0));
        // The scene has 2 + 3 + 1 instances. The tree's three cannot be attacked and the second
        // tower's one repeats the name Tower-0, which leaves two.
        ASSERT_EQ(Core().GetEnemyObjectCount(), 2);
        for (int i = 0; i < 2; ++i)
        {
            const CEnemyObject* pObject = Core().GetEnemyObject(i);
            CString sName;
            // The name is the object's name with its instance number, which is how two objects of
            // the same name come to collide.
            sName.Format("Tower-%d", i);
            EXPECT_EQ(pObject->GetName(), sName);
            EXPECT_EQ(pObject->GetOwner(), Core().GetPlayer(1));
            EXPECT_EQ(pObject->GetPoints(), 500);
            EXPECT_EQ(pObject->GetPosition(), VECTOR(100.0f * static_cast<float>(i + 1), 50.0f, 10.0f));
        }
    }
    // The second tower's instance 0 has a name already taken: the first keeps it.
    EXPECT_NE(LogText().find("InitLevel: map object Tower-0 is named twice; only the first can be attacked."),
              std::string::npos);
    EXPECT_EQ(Core().GetEnemyObject(0)->GetPosition().x, 100.0f);

    // Without a scene there is nothing to attack.
    gpAttackableMapObjectSource = nullptr;
    // With no source registered the level still loads, and the two objects of the run before are
    // gone.
    ASSERT_TRUE(Core().InitLevel(SLevelData(), &setup, 0));
    EXPECT_EQ(Core().GetEnemyObjectCount(), 0);
}
} // namespace
