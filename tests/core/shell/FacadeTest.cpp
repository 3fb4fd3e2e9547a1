// The facade's life: construction in its order of steps, the main menu's set-up and loop, the
// tear-down in its order of deletion, and the construction's failures.

#include "physics/PhysicsHandler.h"
#include "system/campaign/strategy/HexaMap.h"
#include "system/campaign/MissionManager.h"
#include "system/campaign/strategy/StrategyCore.h"
#include "system/core/Core.h"
#include "system/core/DisplayGlobals.h"
#include "system/core/GameShell.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/options/HotKeyTable.h"
#include "system/spells/Artifact.h"
#include "tests/core/shell/GameFixture.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace
{
// The test compares the whole list, so a missing, extra or moved step fails. The weather system's
// line has no "Done" of its own before the effect manager's line, and the PhysX line closes the
// log without one.
const std::vector<std::string> kConstructionLog = {
    "Initializing Engine",
    "Done",
    "Creating Texture Loader Interface",
    "Done",
    "Creating LoadGauge Object",
    "Done",
    "Creating Mouse Interface",
    "Done",
    "Creating Application Console",
    "Done",
    "Creating Application MessageConsole",
    "Done",
    "Creating Selector Object",
    "Done",
    "Creating Camera",
    "Done",
    "Creating WeatherSystem Interface",
    "Creating EffectManager",
    "Done",
    "Creating Default Weather",
    "Done",
    "Creating UserInterface",
    "Done",
    "Registering user commands",
    "Done",
    "Creating PhysX",
};

// The scene's tear-down: the screen core, the overlay, then the fourth step's objects while
// the core still lives; the effect managers after the core is gone.
const std::vector<std::string> kDeletions = {
    "delete core",
    "delete OverlayTexture",
    "delete TextureLoader",
    "delete Console",
    "delete MessageConsole",
    "delete Mouse",
    "delete Selector",
    "delete Camera",
    "delete LoadGauge",
    "delete WeatherSystem",
    "delete Application",
    "delete EngineLog",
    "release shared objects",
    "delete EffectManager (no core)",
    "delete EffectMeshManager (no core)",
    "delete MouseSensitiveManager (no core)",
};

// The result starts with the first event equal to sFirst and includes it: from {"a", "b", "c"},
// "b" gives {"b", "c"}. If the event never came the result is empty, which fails against any list
// with entries.
std::vector<std::string> EventsFrom(const std::vector<std::string>& aEvents, const std::string& sFirst)
{
    for (size_t i = 0; i < aEvents.size(); ++i)
        if (aEvents[i] == sFirst)
            return std::vector<std::string>(aEvents.begin() + static_cast<std::ptrdiff_t>(i), aEvents.end());
    return {};
}
} // namespace

using FacadeTest = CGameFixture;

TEST_F(FacadeTest, GameIsBuiltRunThroughTheMenuAndTornDownInItsOrder)
{
    ASSERT_TRUE(Construct("MachineLevel:2"));
    EXPECT_EQ(m_presentation.m_aLog, kConstructionLog);
    // The globals have different pointer types. The casts give them one type, so that a single
    // list can hold them all.
    for (const void* pObject : {static_cast<const void*>(gpConstArray), static_cast<const void*>(gpGameShell),
                                static_cast<const void*>(gpStrategyCore), static_cast<const void*>(gpHexaMap),
                                static_cast<const void*>(gpCore), static_cast<const void*>(gpMissionManager),
                                static_cast<const void*>(gpUI), static_cast<const void*>(gpPhysicsHandler)})
        EXPECT_NE(pObject, nullptr);
    // The construction fills this global registry and the tear-down must empty it, as the end of
    // the test checks.
    EXPECT_EQ(gArtifactRegistry.size(), 3u);
    EXPECT_EQ(gpGameShell->GetEngine(), &m_engine);
    EXPECT_EQ(m_facade.GetDisplayRect().right, 800);

    // The set-up alone leaves the core idle: it reads the single level of the fixture's start-up
    // file, builds the heroes and selects the menu mode, but no screen runs yet.
    m_facade.InitializeMainMenu();
    EXPECT_FALSE(m_facade.IsCoreEngaged());
    EXPECT_EQ(gpGameShell->GetLevels().GetCount(), 1);
    EXPECT_EQ(gpGameShell->GetHeroCount(), CGameShell::HERO_COUNT);
    EXPECT_NE(gpGameShell->GetSoundManager(), nullptr);
    EXPECT_EQ(gpGameShell->GetMode(), GSM_MAINMENU);

    // The menu's screen ends after three frames and asks for the end of the game.
    m_presentation.m_nFramesToExit = 3;
    // This returns once the loop has ended, so the number of frames to the exit has to be set
    // before the call.
    m_facade.RunMainMenu();
    EXPECT_FALSE(m_facade.IsCoreEngaged());
    EXPECT_EQ(m_presentation.m_aCores, std::vector<std::string>{"Menu"});
    // The frame count shows that the loop stopped on the very frame that asked for the exit.
    EXPECT_EQ(m_presentation.m_nFrames, 3);
    EXPECT_EQ(gpGameShell->GetMode(), GSM_EXIT);

    Destruct();
    // The events before the core's deletion are cut off. From there on the order must match to the
    // end.
    EXPECT_EQ(EventsFrom(m_presentation.m_aEvents, "delete core"), kDeletions);
    // The tear-down must reset the globals as well as delete the objects, since code that tests
    // them for null would otherwise use a dead object. The first roster hero and the engine
    // pointer are checked here too.
    for (const void* pObject : {static_cast<const void*>(gpConstArray), static_cast<const void*>(gpGameShell),
                                static_cast<const void*>(gpStrategyCore), static_cast<const void*>(gpHexaMap),
                                static_cast<const void*>(gpCore), static_cast<const void*>(gpMissionManager),
                                static_cast<const void*>(gpUI), static_cast<const void*>(gpPhysicsHandler),
                                static_cast<const void*>(gapRosterHeroes[0]), static_cast<const void*>(gpEngine)})
        EXPECT_EQ(pObject, nullptr);
    EXPECT_TRUE(gArtifactRegistry.empty());
}

TEST_F(FacadeTest, WithoutADeviceTheConstructionStopsAfterTheEngineStep)
{
    // This replaces the device the fixture's constructor has set, so it must come before
    // Construct.
    m_engine.SetDevice(nullptr, D3DPRESENT_PARAMETERS());
    EXPECT_FALSE(Construct());
    // The step's line is there without its "Done", which marks it as the step that failed.
    EXPECT_THAT(m_presentation.m_aLog, ElementsAre("Initializing Engine"));
    EXPECT_FALSE(m_presentation.HasObject(PO_TEXTURE_LOADER));
    // The core exists even though the construction failed, so a failed Construct still has to be
    // followed by Destruct.
    EXPECT_NE(gpCore, nullptr);
    Destruct();
    EXPECT_EQ(gpCore, nullptr);
    EXPECT_EQ(gpGameShell, nullptr);
    // No texture loader, console or other screen object was made, so this part of the tear-down
    // has just the last three entries of the full list.
    EXPECT_THAT(EventsFrom(m_presentation.m_aEvents, "delete Application"),
                ElementsAre("delete Application", "delete EngineLog", "release shared objects"));
}

TEST_F(FacadeTest, ARequiredObjectThatCannotBeMadeEndsTheConstruction)
{
    // The presentation refuses this one object. It has to be told before Construct asks for it.
    m_presentation.m_eRefused = PO_MOUSE;
    EXPECT_FALSE(Construct());
    EXPECT_EQ(m_presentation.m_aLog.back(), "Creating Mouse Interface");
    // The load gauge is made just before the mouse and the console just after it, so these two
    // checks pin the stop to the mouse step. Physics comes last and is never reached.
    EXPECT_TRUE(m_presentation.HasObject(PO_LOAD_GAUGE));
    EXPECT_FALSE(m_presentation.HasObject(PO_CONSOLE));
    EXPECT_EQ(gpPhysicsHandler, nullptr);
    Destruct();
    // Objects made before the failure are still released by the tear-down.
    EXPECT_FALSE(m_presentation.HasObject(PO_LOAD_GAUGE));
}

TEST_F(FacadeTest, TheDisplayGlobalsComeFromTheBackBuffer)
{
    D3DPRESENT_PARAMETERS parameters;
    parameters.BackBufferWidth = 1200;
    parameters.BackBufferHeight = 600;
    // The fixture's 800 by 600 is replaced before Construct, because the globals are worked out
    // during the construction.
    m_engine.SetDevice(&m_device, parameters);
    ASSERT_TRUE(Construct());
    EXPECT_EQ(gViewport.Width, 1200u);
    EXPECT_EQ(gViewport.Height, 600u);
    EXPECT_FLOAT_EQ(gfHalfViewportWidth, 600.0f);
    EXPECT_FLOAT_EQ(gfHalfViewportHeight, 300.0f);
    // A twelfth beyond the left, right and top edges.
    EXPECT_FLOAT_EQ(gExtendedViewport.X, -100.0f);
    // A twelfth of 600 is 50, so the area begins at -50 and is 600 + 50 = 650 high, which leaves
    // the bottom edge in place. Across, a twelfth of 1200 is 100 on both sides: it begins at -100
    // and is 1200 + 200 = 1400 wide.
    EXPECT_FLOAT_EQ(gExtendedViewport.Y, -50.0f);
    EXPECT_FLOAT_EQ(gExtendedViewport.Width, 1400.0f);
    EXPECT_FLOAT_EQ(gExtendedViewport.Height, 650.0f);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    EXPECT_EQ(gmatWorld, identity);
}

TEST_F(FacadeTest, TheBillboardRunReturnsFalseAfterTheWholeConstruction)
{
    // False does not mean a failure here: the full log below shows that all steps ran. A caller
    // cannot tell the two cases apart by the return value alone.
    EXPECT_FALSE(Construct("genunitbb"));
    EXPECT_EQ(m_presentation.m_aLog, kConstructionLog);
    EXPECT_EQ(m_presentation.m_nBillboardRuns, 1);
    EXPECT_TRUE(m_presentation.m_bStoresAtBillboardRun) << "the three skeletons come first";
}

TEST_F(FacadeTest, OnlyTheExactSwitchStartsTheBillboardRun)
{
    // The switch is matched with its letter case, and whole.
    ASSERT_TRUE(Construct("GenUnitBB genunit"));
    // "GenUnitBB" differs in case and "genunit" is too short, so neither contains the switch.
    EXPECT_EQ(m_presentation.m_nBillboardRuns, 0);
}

TEST_F(FacadeTest, TheSingletonIsMadeOnceAndDeletedOnRequest)
{
    // This object is separate from the fixture's m_facade, and no game is constructed on it.
    CPublicFunctionality* pFirst = CPublicFunctionality::GetInstance();
    EXPECT_NE(dynamic_cast<CVarandelsPublicFunctionality*>(pFirst), nullptr);
    EXPECT_EQ(CPublicFunctionality::GetInstance(), pFirst);
    CPublicFunctionality::DeleteInstance();
    CPublicFunctionality::DeleteInstance(); // nothing left to delete
}

TEST_F(FacadeTest, InitializingTheMenuWithoutALevelListThrowsTheListsText)
{
    // The construction below still succeeds, which shows that the list is first needed by the
    // menu's set-up.
    std::filesystem::remove("Configuration/startup.cfg");
    ASSERT_TRUE(Construct());
    try
    {
        // The exception is a plain text pointer and not a std::exception, so a caller has to catch
        // const char* to get the message.
        m_facade.InitializeMainMenu();
        FAIL() << "no exception";
    }
    catch (const char* pszText)
    {
        EXPECT_STREQ(pszText, "Corrupt mapdata file.");
    }
    // The throw must leave the core idle, as it was before the call.
    EXPECT_FALSE(m_facade.IsCoreEngaged());
}
