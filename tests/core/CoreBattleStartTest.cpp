// The start of a battle: the switch from the deployment core to the battle core with the
// control groups and the selection carried over, the switches deployment takes from the forms
// and armies and gives back, the battle start of both peers, the passive spells and the sounds.

#include "tests/support/BattleFixture.h"

#include "system/core/GamePresentation.h"
#include "system/core/network/NetPackets.h"
#include "system/forces/units/Hero.h"
#include "system/foundation/sound/QBSoundManager.h"
#include "system/foundation/time/RandomGenerator.h"
#include "system/spells/SpellRegistry.h"
#include "system/gamedata/MapData.h"
#include "system/battlenet/Halo.h"
#include "tests/support/NetFixtures.h"
#include "system/forces/movement/RouteGraph.h"
#include "tests/foundation/sound/SoundFixtures.h"

#include <filesystem>
#include <memory>

namespace
{
// Copies the pointers in order into a vector, so that one EXPECT_EQ can compare a whole list and
// print both sides when it fails. The forms and armies themselves are not copied, so equality
// means the very same objects.
template <typename T> std::vector<T*> Items(const AArray<T*>& a)
{
    return std::vector<T*>(a.begin(), a.end());
}

// Deployment and battle cores as the switch sees them: each a screen of its own with control
// groups, a selection and a main window that notes its messages.
class CSwitchScreen : public ICoreFrameServices
{
public:
    int GetCoreType() const override { return m_nCoreType; }
    void RenderFrame(bool bSkipDraw, int nFrameTime) override
    {
        // The call is noted as text with both arguments: RenderFrame(false, -1) becomes "frame
        // draw -1".
        m_aEvents.push_back(std::string("frame ") + (bSkipDraw ? "skip " : "draw ") + std::to_string(nFrameTime));
    }
    void LoadLevel(const SLevelData&, CMapData* pSetup) override
    {
        m_aEvents.push_back(std::string("load ") + (pSetup ? "with set-up" : "without set-up"));
    }
    void GetControlGroup(int nGroup, AArray<CForm*>& aForms, AArray<CArmy*>& aArmies) const override
    {
        // The group number is used as an index without a check, so it must lie between 0 and
        // CONTROL_GROUP_COUNT - 1. The assignment replaces whatever the caller's arrays held.
        aForms = m_aGroupForms[nGroup];
        aArmies = m_aGroupArmies[nGroup];
    }
    void SetControlGroup(int nGroup, const AArray<CForm*>& aForms, const AArray<CArmy*>& aArmies) override
    {
        m_aGroupForms[nGroup] = aForms;
        m_aGroupArmies[nGroup] = aArmies;
    }
    int GetSelectedFormCount() const override { return m_aSelected.GetCount(); }
    CForm* GetSelectedForm(int nIndex) const override { return m_aSelected.GetAtOrNull(nIndex); }
    // Appends without looking for duplicates, so the list shows the exact order in which forms
    // were selected.
    void SelectForm(CForm* pForm) override { m_aSelected.Add(pForm); }
    bool HasMainWindow() const override { return m_bMainWindow; }
    void SendWindowMessage(int nElement, int nMessage) override
    {
        m_aEvents.push_back("element " + std::to_string(nElement) + " message " + std::to_string(nMessage));
    }
    void SetBattleCoreLoading(bool bOn) override { m_aEvents.push_back(bOn ? "loading on" : "loading off"); }
    void StartOfBattle() override { m_aEvents.push_back("start of battle"); }

    // A screen made directly in a test passes as a deployment core; CreateRenderCore overwrites
    // this for the screens it makes.
    int m_nCoreType = CORE_TYPE_DEPLOY;
    bool m_bMainWindow = true;
    AArray<CForm*> m_aGroupForms[CONTROL_GROUP_COUNT];
    AArray<CArmy*> m_aGroupArmies[CONTROL_GROUP_COUNT];
    AArray<CForm*> m_aSelected;
    // One list for the different kinds of noted calls, so a single comparison checks the calls,
    // their arguments and their order. Control group and selection calls are not noted here; they
    // show in the arrays above.
    std::vector<std::string> m_aEvents;
};

// Replaces the screen core as the game shell's presentation does.
class CSwitchPresentation : public IGamePresentation
{
public:
    bool CreateObject(EPresentationObject) override { return true; }
    void DeleteObject(EPresentationObject) override {}
    bool HasObject(EPresentationObject) const override { return false; }
    void LogEngine(const char*) override {}
    void CreateRenderCore(ERenderCoreKind eKind) override
    {
        // The fixture's SetUp adds the first entry, so the list has one entry before a switch and
        // two after it.
        m_aKinds.push_back(eKind);
        // Assigning the new screen destroys the one held before. Pointers and references taken
        // from Screen() earlier are dead after this line.
        m_pCore = std::make_unique<CSwitchScreen>();
        m_pCore->m_nCoreType = eKind == RCK_BATTLE ? ICoreFrameServices::CORE_TYPE_BATTLE
                                                   : ICoreFrameServices::CORE_TYPE_DEPLOY;
        // The global only borrows the screen; m_pCore owns it. It has to be set again on each
        // creation, or it would still point at the destroyed screen.
        gpCoreFrameServices = m_pCore.get();
    }
    void DeleteRenderCore() override
    {
        m_pCore.reset();
        // Cleared whatever it pointed at, including a screen that a test put there itself.
        gpCoreFrameServices = nullptr;
    }
    void FinishLevelLoad() override { ++m_nFinishedLoads; }

    std::unique_ptr<CSwitchScreen> m_pCore;
    std::vector<ERenderCoreKind> m_aKinds;
    int m_nFinishedLoads = 0;
};

// Puts the fake presentation in place of the real one and starts each test on a deployment screen,
// so that a switch can be seen as a second creation.
class BattleStartTest : public CBattleFixture
{
protected:
    void SetUp() override
    {
        CBattleFixture::SetUp();
        gpGamePresentation = &m_presentation;
        m_presentation.CreateRenderCore(RCK_DEPLOY);
    }

    void TearDown() override
    {
        // The presentation is taken out of the global first, then its core is deleted through the
        // member. The base fixture is thus torn down with both globals null.
        gpGamePresentation = nullptr;
        m_presentation.DeleteRenderCore();
        CBattleFixture::TearDown();
    }

    // Looks up the current screen on each call, so after a switch it gives the battle core and not
    // the deployment core. It needs an existing core, as the pointer is not checked.
    CSwitchScreen& Screen() { return *m_presentation.m_pCore; }

    CSwitchPresentation m_presentation;
};

TEST_F(BattleStartTest, TheSwitchCarriesGroupsAndSelectionIntoTheBattleCore)
{
    // Good only until the switch, which replaces this object; the battle core is fetched anew
    // afterwards.
    CSwitchScreen* pDeploy = &Screen();
    pDeploy->m_aGroupForms[4].Add(Form(0, 1));
    pDeploy->m_aGroupForms[4].Add(Form(0, 2));
    pDeploy->m_aGroupArmies[4].Add(Player(0)->GetArmy(0));
    pDeploy->m_aGroupForms[8].Add(Form(0, 0));
    // Form 2 is selected before form 0, so the later comparison also proves that the order of
    // selection survives and is not sorted by form number.
    pDeploy->m_aSelected.Add(Form(0, 2));
    pDeploy->m_aSelected.Add(Form(0, 0));

    // This call alone makes the start pending; the switch below is what takes the mark away again.
    Core().OnStartLoad();
    EXPECT_TRUE(Core().IsBattleStartPending());
    Core().StartBattleFromDeployment();
    EXPECT_FALSE(Core().IsBattleStartPending());

    ASSERT_EQ(m_presentation.m_aKinds.back(), RCK_BATTLE);
    CSwitchScreen& battle = Screen();
    EXPECT_EQ(battle.GetCoreType(), ICoreFrameServices::CORE_TYPE_BATTLE);
    EXPECT_EQ(Items(battle.m_aGroupForms[4]), (std::vector<CForm*>{Form(0, 1), Form(0, 2)}));
    EXPECT_EQ(Items(battle.m_aGroupArmies[4]), std::vector<CArmy*>{Player(0)->GetArmy(0)});
    EXPECT_EQ(Items(battle.m_aGroupForms[8]), std::vector<CForm*>{Form(0, 0)});
    // A group that was never filled has to arrive empty.
    EXPECT_EQ(battle.m_aGroupForms[0].GetCount(), 0);
    EXPECT_EQ(Items(battle.m_aSelected), (std::vector<CForm*>{Form(0, 2), Form(0, 0)}));
    // The list is exact: the level is loaded with a null set-up, then the loading mark goes off.
    // In single player the new core gets no "start of battle" call.
    EXPECT_EQ(battle.m_aEvents, (std::vector<std::string>{"load without set-up", "loading off"}));
    EXPECT_EQ(m_presentation.m_nFinishedLoads, 1);
    // Single player: the battle runs on at once.
    EXPECT_EQ(Core().GetGameState(), CCore::GS_RUNNING);
    EXPECT_EQ(GameTime(), 0u);
}

TEST_F(BattleStartTest, TheDeploymentCoreRecordsItsLastStepsBeforeItGoes)
{
    // The switch deletes the deployment core; one that outlives it shows what it was told.
    CSwitchScreen deploy;
    // Only the global is turned to this local screen. The presentation still owns another one, and
    // that is the one destroyed when the battle core is made, so the local can be read afterwards.
    gpCoreFrameServices = &deploy;
    Core().RequestBattleStart();
    Core().StartBattleFromDeployment();
    // The order counts: the loading mark comes on first, then both window messages, and one drawn
    // frame comes last.
    EXPECT_EQ(deploy.m_aEvents, (std::vector<std::string>{"loading on", "element 131 message 1",
                                                          "element 132 message 1", "frame draw -1"}));

    // Without a main window neither the messages nor the frame.
    CSwitchScreen windowless;
    windowless.m_bMainWindow = false;
    // The first switch left a battle core behind. This screen reports the deployment type by
    // default, so the second switch again starts from deployment.
    gpCoreFrameServices = &windowless;
    Core().RequestBattleStart();
    Core().StartBattleFromDeployment();
    EXPECT_EQ(windowless.m_aEvents, std::vector<std::string>{"loading on"});
}

TEST_F(BattleStartTest, TheCoreFrameSwitchesWhenTheStartIsPending)
{
    // A frame with no start pending must leave the screen alone: the single entry is the one from
    // SetUp.
    Core().RunOneFrame(FRAME_MS);
    EXPECT_EQ(m_presentation.m_aKinds.size(), 1u);
    Core().RequestBattleStart();
    Core().RunOneFrame(FRAME_MS);
    EXPECT_EQ(m_presentation.m_aKinds.size(), 2u);
    EXPECT_EQ(Screen().GetCoreType(), ICoreFrameServices::CORE_TYPE_BATTLE);
}

TEST_F(BattleStartTest, DeploymentTakesTheSwitchesAndTheSwitchGivesThemBack)
{
    CForm* pKeen = Form(0, 0);
    pKeen->m_bAutoEngage = true;
    pKeen->m_bAutoTarget = true;
    // The radius is kept as a factor of the base: 300 / 200 = 1.5.
    pKeen->m_nBaseEngageRadius = 200;
    pKeen->m_nEngageRadius = 300;
    CForm* pCalm = Form(1, 0);
    // Already off before deployment. It must still be off at the end, which shows that the
    // recorded value is given back and not simply everything switched on.
    pCalm->m_bAutoEngage = false;
    pCalm->m_bAutoTarget = true;
    // A base radius of zero must not be divided by; the factor recorded for this form is 0.
    pCalm->m_nBaseEngageRadius = 0;
    pCalm->m_nEngageRadius = 50;
    CArmy* pArmy = Player(1)->GetArmy(0);
    pArmy->m_bAutoAttack = true;

    Core().DeployDisableFormAARs(true);
    // Six forms, then the two armies.
    ASSERT_EQ(Core().GetFormAARSettings().GetCount(), 8);
    EXPECT_TRUE(Core().GetFormAARSettings()[0].bIsForm);
    EXPECT_FALSE(Core().GetFormAARSettings()[7].bIsForm);
    // The records follow the players in order: 0 to 2 are the first player's forms, 3 to 5 the
    // second's, then come the armies. Record 0 is therefore pKeen and record 3 is pCalm.
    EXPECT_FLOAT_EQ(Core().GetFormAARSettings()[0].fEngageFactor, 1.5f);
    EXPECT_FLOAT_EQ(Core().GetFormAARSettings()[3].fEngageFactor, 0.0f);
    for (int p = 0; p < 2; ++p)
        for (int f = 0; f < FORMS_PER_PLAYER; ++f)
        {
            EXPECT_FALSE(Form(p, f)->m_bAutoEngage) << p << f;
            EXPECT_FALSE(Form(p, f)->m_bAutoTarget) << p << f;
        }
    EXPECT_FALSE(pArmy->m_bAutoAttack);

    // The base radius may change in between: the factor is what is given back.
    pKeen->m_nBaseEngageRadius = 150;
    Core().RequestBattleStart();
    Core().StartBattleFromDeployment();
    EXPECT_TRUE(pKeen->m_bAutoEngage);
    EXPECT_TRUE(pKeen->m_bAutoTarget);
    // 150 * 1.5 = 225, reckoned from the new base and not from the 300 it had before.
    EXPECT_EQ(pKeen->m_nEngageRadius, 225);
    EXPECT_FALSE(pCalm->m_bAutoEngage);
    EXPECT_TRUE(pCalm->m_bAutoTarget);
    // 0 * 0 = 0: with no base radius the earlier 50 does not come back.
    EXPECT_EQ(pCalm->m_nEngageRadius, 0);
    EXPECT_TRUE(pArmy->m_bAutoAttack);
    // The records stay until the next level set-up empties them.
    EXPECT_EQ(Core().GetFormAARSettings().GetCount(), 8);
    Core().ClearLocalStorages();
    EXPECT_EQ(Core().GetFormAARSettings().GetCount(), 0);
}

// Goes through both roles in a waiting state without a peer. The screen still switches to battle,
// but the state must not move on to running as it does in single player.
TEST_F(BattleStartTest, ANetworkSwitchWaitsForTheBattleStartOnlyWithAPeer)
{
    // No peer left: the state stays and the lost connection ends the battle.
    for (int nRole : {NR_HOST, NR_CLIENT})
    {
        Shell().SetNetworkRole(nRole);
        Core().SetGameStateDirect(nRole == NR_HOST ? CCore::GS_HOST_WAITS_READYTOLOAD : CCore::GS_CLIENT_WAITS_STARTLOAD);
        Core().OnStartLoad();
        Core().StartBattleFromDeployment();
        EXPECT_EQ(Core().GetGameState(),
                  nRole == NR_HOST ? CCore::GS_HOST_WAITS_READYTOLOAD : CCore::GS_CLIENT_WAITS_STARTLOAD);
        EXPECT_EQ(Screen().GetCoreType(), ICoreFrameServices::CORE_TYPE_BATTLE);
    }
    // The role is put back before the fixture is torn down, so that the teardown runs outside a
    // network game.
    Shell().SetNetworkRole(NR_NONE);
}

TEST_F(BattleStartTest, TheBattleStartEmptiesTheFrameTimesAndTakesTheHostsRandomState)
{
    Shell().SetNetworkRole(NR_CLIENT);
    Core().SetGameStateDirect(CCore::GS_CLIENT_WAITS_STARTBATTLE);
    // Three queued times, five counted frames and a state time of 900 make the counters differ
    // from zero, so the zeros checked later can only come from the battle start.
    for (unsigned int nFrame = 0; nFrame < 3; ++nFrame)
        Core().QueueFrameTime(40, nFrame);
    for (int i = 0; i < 5; ++i)
        Core().IncreaseFrameCounter();
    Form(0, 1)->m_nStateTime = 900;

    CNPStartBattle packet;
    // The packet takes the random state before the draws below. Those draws move the generator on,
    // so the same four numbers can come again only if OnStartBattle puts the captured state back.
    packet.Capture();
    CRandomGenerator& generator = CRandomGenerator::GetInstance();
    std::vector<int> aExpected;
    for (int i = 0; i < 4; ++i)
        aExpected.push_back(generator.RandInt(RANDOM_SIMULATION, 1000, "test", i));
    // Drops what was noted up to here, so that the comparison below sees the calls of the battle
    // start alone.
    Screen().m_aEvents.clear();
    // The received copy of the packet, as the client builds it from the bytes.
    Core().OnStartBattle(packet);

    EXPECT_EQ(Core().GetGameState(), CCore::GS_RUNNING);
    EXPECT_EQ(Core().GetFrameCounter(), 0u);
    EXPECT_EQ(Core().GetAllowedFrame(), 0u);
    EXPECT_EQ(Core().GetQueuedFrameTimeCount(), 0);
    EXPECT_EQ(GameTime(), 0u);
    EXPECT_EQ(Form(0, 1)->m_nStateTime, 0u);
    // The draws repeat the earlier ones with the same range and arguments, in the same order; a
    // draw in between would shift the sequence.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(generator.RandInt(RANDOM_SIMULATION, 1000, "test", i), aExpected[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(Screen().m_aEvents, (std::vector<std::string>{"element 135 message 1", "element 136 message 1",
                                                            "start of battle"}));
    Shell().SetNetworkRole(NR_NONE);
}

// Registers the spell prototypes around each test and can give a form a hero with chosen
// abilities.
class PassiveSpellTest : public CBattleFixture
{
protected:
    void SetUp() override
    {
        CBattleFixture::SetUp();
        RegisterSpellPrototypes();
    }
    void TearDown() override
    {
        // The spells go before the forms and heroes they name.
        for (int p = 0; p < Core().GetPlayerCount(); ++p)
        {
            for (int f = 0; f < Player(p)->GetFormCount(); ++f)
            {
                // Not each form has a hero, so the pointer is tested first.
                if (CHero* pHero = Form(p, f)->GetHero())
                    pHero->ClearMagic();
                Form(p, f)->ClearMagic();
            }
            Player(p)->ClearMagic();
        }
        // Comes after the hero, form and player stores have been emptied, and before the base
        // teardown, since the loop above still needs the core with its players and forms.
        ReleaseSpellPrototypes();
        CBattleFixture::TearDown();
    }

    // Makes a hero of the plain soldier type and adds it to the form, which is marked as its
    // owner; the tests do not delete the returned pointer.
    CHero* GiveHero(CForm* pForm, std::initializer_list<std::pair<unsigned int, bool>> abilities)
    {
        auto* pHero = new CHero(*GetUnitTypeProperties(SOLDIER_TYPE));
        pForm->SetHasHero(true);
        pForm->m_bOwnsHero = true;
        pForm->AddUnit(pHero);
        // Numbers the abilities from 1 in list order so that each has a type of its own. With the
        // four pairs used below, spell 25 gets type 1 and the disabled 61 gets type 4.
        unsigned int nType = 1;
        for (const auto& [nSpellId, bEnabled] : abilities)
        {
            CAbility ability;
            ability.m_nTypeId = nType++;
            // Only index 1 is filled, so the spell is found there and under no other index.
            ability.m_LevelSpells[1] = nSpellId;
            ability.m_bEnabled = bEnabled;
            pHero->AddAbility(ability);
        }
        return pHero;
    }
};

TEST_F(PassiveSpellTest, PassiveSpellsStartInTheStoreTheirIdNames)
{
    // Form abilities: 144 and 215 are passive, 20 is cast by the player. Each has one charge,
    // which the passive start pays: the ability leaves the list as the list is gone through.
    CForm* pForm = Form(0, 1);
    pForm->m_Abilities[144] = 1;
    pForm->m_Abilities[215] = 1;
    pForm->m_Abilities[20] = 1;
    // Hero abilities: 25 lifts the hero's form, 33 the whole side, 60 the hero; a disabled one
    // starts nothing.
    CHero* pHero = GiveHero(Form(0, 2), {{25, true}, {33, true}, {60, true}, {61, false}});

    Core().CastPassiveSpells();

    EXPECT_TRUE(pForm->HasMagic(144));
    EXPECT_TRUE(pForm->HasMagic(215));
    EXPECT_FALSE(pForm->HasMagic(20));
    // Three abilities less the two spent ones leave one. Had removing an entry upset the walk
    // through the list, a passive one could have been passed over and stayed here.
    EXPECT_EQ(pForm->m_Abilities.GetCount(), 1);
    EXPECT_EQ(pForm->m_Abilities[20], 1);
    EXPECT_TRUE(Form(0, 2)->HasMagic(25));
    EXPECT_TRUE(Player(0)->HasMagic(33));
    EXPECT_TRUE(pHero->HasMagic(60));
    EXPECT_FALSE(pHero->HasMagic(61));
    // Each spell must land in one store only: the hero carries the abilities, but those aimed at
    // the form or the side do not stay with him.
    for (unsigned int nSpellId : {25u, 33u})
        EXPECT_FALSE(pHero->HasMagic(nSpellId)) << nSpellId;
    EXPECT_FALSE(Form(0, 2)->HasMagic(33));
    // The side's spell must not reach the other player.
    EXPECT_FALSE(Player(1)->HasMagic(33));
}

// Makes a sound manager but does not hand it to the shell; the tests do that themselves, so one of
// them can first try loading without a manager.
class BattleSoundTest : public CBattleFixture
{
protected:
    void SetUp() override
    {
        CBattleFixture::SetUp();
        m_pManager = std::make_unique<CQBSoundManager>(nullptr, Shell().GetLogger());
        ASSERT_TRUE(m_pManager->InitializeSound(nullptr));
    }
    void TearDown() override
    {
        // The shell has to let go of the manager before it is destroyed, or it would hold a
        // dangling pointer during the base teardown.
        Shell().SetSoundManager(nullptr);
        m_pManager.reset();
        CBattleFixture::TearDown();
    }

    static void Wave(const std::string& sPath)
    {
        // The paths are relative to the working directory. Folders that already exist are no
        // error, so several waves can share one.
        std::filesystem::create_directories(std::filesystem::path(sPath).parent_path());
        // A failed ASSERT leaves only this helper: the test is marked as failed, but its caller
        // runs on.
        ASSERT_TRUE(soundtest::WriteWave(sPath, 1, 22050, 16, 64));
    }

    std::unique_ptr<CQBSoundManager> m_pManager;
};

TEST_F(BattleSoundTest, SoundsAreRegisteredByTheirNumbersAndMissingOnesAreSkipped)
{
    // Without a sound manager nothing is registered.
    Core().LoadBattleSounds();
    EXPECT_FALSE(Core().AreSoundsLoaded());

    Wave("sounds/termeszet/Creek.wav");
    Wave("sounds/general/ESCMenu.wav");
    Wave("sounds/csapatok/altalanos/Tamad.wav");
    Wave("sounds/varandels/click.wav");
    Wave("sounds/varandels/Miss07SecondArmyArrives.wav");
    Shell().SetSoundManager(m_pManager.get());
    // The first call left the loaded flag off, so this one can do the work now that a manager is
    // there.
    Core().LoadBattleSounds();
    EXPECT_TRUE(Core().AreSoundsLoaded());
    for (LONG nId : {5, 44, 43, 59, 84})
        EXPECT_TRUE(m_pManager->HasPreloadedSound(nId)) << nId;
    // No wave was written for these numbers. They stay out, yet the loading as a whole still
    // counts as done.
    for (LONG nId : {6, 2, 58, 60})
        EXPECT_FALSE(m_pManager->HasPreloadedSound(nId)) << nId;
}
TEST_F(BattleSoundTest, TheLevelStartsTheNetsTerrainSoundsWhereTheyStand)
{
    // The wave must be there before LoadBattleSounds, and the sounds must be loaded before
    // InitLevel starts the one on the net.
    Wave("sounds/termeszet/River.wav");
    Shell().SetSoundManager(m_pManager.get());
    Core().LoadBattleSounds();
    C_Halo net;
    MakeRegularNet(net, 20, 20, 10.0f);
    STerepSounds river;
    river.m_nSound = 9;
    river.m_vPosition = VECTOR(50.0f, 60.0f, 0.0f);
    net.GetTerrainSounds().Add(river);
    Core().SetBattleNet(&net);
    Core().UnloadPlayerData();
    CMapData setup;
    // Two player records with default values are all the set-up gets; the sound comes from the net
    // and not from here.
    setup.m_aPlayers.Add(SPlayerMapData());
    setup.m_aPlayers.Add(SPlayerMapData());
    // Counted beforehand, so the check is for exactly one more descriptor, whatever the manager
    // held already.
    const int nBefore = m_pManager->GetActiveDescriptorCount();
    ASSERT_TRUE(Core().InitLevel(SLevelData(), &setup, 0));
    EXPECT_EQ(m_pManager->GetActiveDescriptorCount(), nBefore + 1);
    // The net is a local object, so the core must drop its pointer before the test ends and the
    // net goes.
    Core().SetBattleNet(nullptr);
    // The level's route graph was made on this net.
    delete gpRouteGraph;
    // Set to null so that nothing later uses or deletes the freed graph through the global.
    gpRouteGraph = nullptr;
    m_pManager->ReleaseDescriptors();
}
} // namespace
