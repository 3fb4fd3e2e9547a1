// A catapult's stone through the physics on mission 14's battle, driven by stepping the game: it
// lands, raises dust, blasts and throws the soldiers around it; and the battle stays the same
// with the same seed, across a save while the stone's bodies fly, and in another process.

#include "engine/effects/EffectManager.h"
#include "engine/models/MasterUnitBase.h"
#include "engine/scene/Camera.h"
#include "engine/scene/HeadlessPresentation.h"
#include "engine/ui/KeyCommands.h"
#include "physics/FormTriggers.h"
#include "physics/PhysicsActor.h"
#include "physics/PhysicsPresentation.h"
#include "physics/PhysicsHandler.h"
#include "physics/PhysicsObjectBase.h"
#include "platform/physx/PhysicsSDK.h"
#include "platform/win32/KeyState.h"
#include "system/core/Core.h"
#include "system/core/GameShell.h"
#include "system/forces/combat/StoneShotManager.h"
#include "system/forces/forms/Form.h"
#include "system/forces/forms/FormEnemy.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/RenderUnitMachine.h"
#include "system/forces/units/Unit.h"
#include "system/foundation/options/HotKeyTable.h"
#include "system/foundation/options/KeyBindings.h"
#include "system/foundation/options/UserOptions.h"
#include "system/foundation/time/RandomGenerator.h"
#include "tests/support/HashLog.h"
#include "tests/support/ScriptBattle.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int CATAPULT_FORM = 11;
constexpr int FRAMES = 400;
constexpr int HASH_EVERY = 20;

// The impact description from the checkout's data folder into the battle's own.
void CopyImpactDescription()
{
    std::string sFile = CStoneShotManager::IMPACT_FILE;
    std::replace(sFile.begin(), sFile.end(), '\\', '/');
    const std::filesystem::path data =
        std::filesystem::path(VARANDELS_TEST_DATA).parent_path().parent_path().parent_path() / "data";
    std::filesystem::create_directories(std::filesystem::path(sFile).parent_path());
    std::filesystem::copy_file(data / sFile, sFile, std::filesystem::copy_options::overwrite_existing);
}

// Mission 14 with a physics handler, its south catapult firing one stone at a form.
class CCatapultBattle
{
public:
    CCatapultBattle()
    {
        m_physics.Init();
        gpPhysicsHandler = &m_physics;
        CopyImpactDescription();
        GetStoneShotManager()->Clear();
    }
    ~CCatapultBattle() { gpPhysicsHandler = nullptr; }

    bool Start() { return m_battle.StartMission(14); }

    bool Fire()
    {
        CForm* pCatapult = m_battle.Player(1)->GetForm(CATAPULT_FORM);
        CFormEnemy target(Target());
        // No miss offset: the stone comes down on the form's centre.
        return pCatapult && pCatapult->GetUnit(0) && GetStoneShotManager()->Fire(pCatapult->GetUnit(0), &target, 0, 0.0f, false);
    }

    // The square's thirty defenders, dense enough that the blast finds some.
    CForm* Target() { return m_battle.Form(1, "SquareA"); }

    // The state hash every HASH_EVERY frames from frame nFrom to nTo.
    void Run(int nFrom, int nTo, std::vector<std::uint64_t>& aHashes)
    {
        for (int i = nFrom; i < nTo; ++i)
        {
            m_battle.RunFrames(1);
            if ((i + 1) % HASH_EVERY == 0)
            {
                aHashes.push_back(m_battle.Hash());
                LogStateHash(i + 1, aHashes.back(), "hash");
            }
        }
    }

    CScriptBattle& Battle() { return m_battle; }
    CPhysicsHandler& Physics() { return m_physics; }

private:
    CPhysicsHandler m_physics;
    CScriptBattle m_battle;
};

// Where a body flying freely from its pose comes down to a radius above the ground at height 0.
VECTOR LandingPoint(const NxActor& body)
{
    const NxVec3 p = body.getGlobalPosition();
    const NxVec3 v = body.getLinearVelocity();
    const float g = 98.1f;
    const float h = p.z - 15.0f;
    const float t = (v.z + std::sqrt(v.z * v.z + 2.0f * g * h)) / g;
    return VECTOR(p.x + v.x * t, p.y + v.y * t, 0.0f);
}

// The hashes a battle gives in a fresh process of its own: the first battle of a process is
// what a player's run of the game plays.
std::vector<std::uint64_t> InOwnProcess(const std::function<std::vector<std::uint64_t>()>& play)
{
    const std::string sHashes = std::filesystem::temp_directory_path() / ("catapult-hashes-" + std::to_string(getpid()));
    const pid_t child = fork();
    if (child < 0)
        return {};
    if (child == 0)
    {
        const std::vector<std::uint64_t> aHashes = play();
        std::ofstream out(sHashes, std::ios::binary);
        for (std::uint64_t n : aHashes)
            out.write(reinterpret_cast<const char*>(&n), sizeof(n));
        out.close();
        _exit(out ? 0 : 1);
    }
    int nStatus = 0;
    std::vector<std::uint64_t> aHashes;
    if (waitpid(child, &nStatus, 0) == child && WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0)
    {
        std::ifstream in(sHashes, std::ios::binary);
        for (std::uint64_t n = 0; in.read(reinterpret_cast<char*>(&n), sizeof(n));)
            aHashes.push_back(n);
    }
    std::filesystem::remove(sHashes);
    return aHashes;
}

std::vector<std::uint64_t> PlayedThrough(const CReplayIO* pReplay = nullptr, CReplayIO* pRecording = nullptr)
{
    CCatapultBattle battle;
    if (pReplay)
        battle.Battle().PlayBack(*pReplay);
    std::vector<std::uint64_t> aHashes;
    if (!battle.Start() || !battle.Fire())
        return aHashes;
    battle.Run(0, FRAMES, aHashes);
    if (pRecording)
        *pRecording = battle.Battle().Recording();
    return aHashes;
}
} // namespace

TEST(CatapultPhysicsBattle, TheStoneLandsOnTheCellsGroundBlastsAndThrowsTheSoldiersAroundIt)
{
    CCatapultBattle battle;
    ASSERT_TRUE(battle.Start());
    ASSERT_TRUE(battle.Fire());
    const CPhysicsObjectBaseStore& store = *battle.Physics().GetDynamicObjectStore();
    NxActor* pStone = nullptr;
    CUnit* pVictim = nullptr;
    for (int i = 0; i < FRAMES && !(pStone && IsActorGrounded(*pStone)); ++i)
    {
        battle.Battle().RunFrames(1);
        if (!pStone && store.GetObjectCount() > 0)
        {
            pStone = store.GetSceneActor(store.GetObject(0)->GetActor(0)->GetId());
            EXPECT_EQ(pStone->getGroup(), CPhysicsHandler::GROUP_FLYING_STONE);
            EXPECT_EQ(pStone->getCCDMotionThreshold(), 0.0f);
            // A soldier stands where it will come down (the field is flat).
            pVictim = battle.Target()->GetUnit(0);
            const VECTOR vAt = LandingPoint(*pStone);
            pVictim->SetPositionDir(SPositionDir(vAt.x, vAt.y, 0.0f, 1.0f, 0.0f, 0.0f));
        }
    }
    ASSERT_NE(pStone, nullptr) << "the stone's bodies entered the dynamic store";
    ASSERT_TRUE(IsActorGrounded(*pStone)) << "it came down on ground";
    EXPECT_EQ(pStone->getGroup(), CPhysicsHandler::GROUP_SPENT_STONE);
    EXPECT_FALSE(battle.Physics().GetActiveCells().empty());
    ASSERT_NE(pVictim, nullptr);
    EXPECT_FALSE(pVictim->IsAlive());
    const auto* pRender = dynamic_cast<const CRenderUnitMachine*>(pVictim->GetRenderUnit());
    ASSERT_NE(pRender, nullptr);
    EXPECT_GT(pRender->GetLastImpulse().z, 0.0f) << "thrown by the blast";
}

// With bodies for its soldiers, the target square's sphere puts them into the level store while
// the stone flies through it, once, and they leave in the 11th step after it has gone.
TEST(CatapultPhysicsBattle, TheTargetsSphereEnablesItsSoldiersBodiesWhileTheStoneFliesThrough)
{
    CCatapultBattle battle;
    const std::filesystem::path bodies =
        std::filesystem::path(VARANDELS_TEST_DATA).parent_path().parent_path().parent_path() / "data" / "Bodies";
    std::filesystem::copy(bodies, "Bodies", std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    CMasterUnitBase::ReleaseBodyMasterUnits();
    ASSERT_TRUE(battle.Start());
    const SFormTriggerInfo* pSphere = nullptr;
    for (const auto& pRecord : battle.Physics().GetFormTriggers())
        if (pRecord->pForm == battle.Target())
            pSphere = pRecord.get();
    ASSERT_NE(pSphere, nullptr);
    const auto BodiesIn = [&] {
        int n = 0;
        for (int i = 0; i < battle.Target()->GetUnitCount(); ++i)
            if (IRenderUnit* pRender = battle.Target()->GetUnit(i)->GetRenderUnit())
                if (IPhysicsRenderUnit* pBody = pRender->GetPhysicsRenderUnit())
                    n += battle.Physics().GetLevelObjectStore()->Contains(pBody->GetPhysicsObject()) ? 1 : 0;
        return n;
    };
    EXPECT_EQ(BodiesIn(), 0);
    ASSERT_TRUE(battle.Fire());
    int nFirstOn = -1;
    int nLastOn = -1;
    int nEnabled = 0;
    bool bWasOn = false;
    for (int i = 0; i < FRAMES; ++i)
    {
        battle.Battle().RunFrames(1);
        if (pSphere->bBodiesOn && !bWasOn)
            ++nEnabled;
        bWasOn = pSphere->bBodiesOn;
        if (pSphere->bBodiesOn)
        {
            nFirstOn = nFirstOn < 0 ? i : nFirstOn;
            nLastOn = i;
            EXPECT_GT(BodiesIn(), 0) << i;
        }
    }
    ASSERT_GE(nFirstOn, 0) << "the stone came through the square's sphere";
    EXPECT_EQ(nEnabled, 1);
    EXPECT_LT(nLastOn, FRAMES - 1) << "the bodies went again";
    EXPECT_EQ(BodiesIn(), 0);
    CMasterUnitBase::ReleaseBodyMasterUnits();
}

TEST(CatapultPhysicsBattle, TheSameSeedGivesTheSameHashesThroughTheStonesFlightAndLanding)
{
    const std::vector<std::uint64_t> aFirst = InOwnProcess([] { return PlayedThrough(); });
    ASSERT_EQ(aFirst.size(), static_cast<size_t>(FRAMES / HASH_EVERY));
    EXPECT_EQ(InOwnProcess([] { return PlayedThrough(); }), aFirst);
}

// The stone is the test's own shot in both runs: the replay reproduces the rest around it.
TEST(CatapultPhysicsBattle, RecordedAndPlayedBackItGivesTheSameHashes)
{
    const std::string sReplay = (std::filesystem::temp_directory_path() / ("catapult-replay-" + std::to_string(getpid()))).string();
    const std::vector<std::uint64_t> aRecorded = InOwnProcess([&sReplay] {
        const CReplayFlagsScope record(REPLAY_RECORD_SYSTEM);
        CReplayIO recording;
        std::vector<std::uint64_t> aHashes = PlayedThrough(nullptr, &recording);
        if (!recording.WriteText(sReplay.c_str()))
            aHashes.clear();
        return aHashes;
    });
    ASSERT_EQ(aRecorded.size(), static_cast<size_t>(FRAMES / HASH_EVERY));
    const std::vector<std::uint64_t> aPlayed = InOwnProcess([&sReplay] {
        const CReplayFlagsScope play(REPLAY_PLAY_SYSTEM);
        CReplayIO replay;
        return replay.ReadText(sReplay.c_str()) ? PlayedThrough(&replay) : std::vector<std::uint64_t>();
    });
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::temp_directory_path(), error))
        if (entry.path().filename().string().rfind(std::filesystem::path(sReplay).filename().string(), 0) == 0)
            std::filesystem::remove(entry.path(), error);
    EXPECT_EQ(aPlayed, aRecorded);
}

TEST(CatapultPhysicsBattle, ABattleSavedWhileTheStonesBodiesFlyGoesOnTheSameInAnotherProcess)
{
    // Saved when the bodies have just entered the scene.
    std::vector<std::uint64_t> aHashes;
    std::vector<BYTE> aSave;
    DWORD nSavedAtRealMs = 0;
    int nSavedAt = 0;
    {
        CCatapultBattle battle;
        ASSERT_TRUE(battle.Start());
        ASSERT_TRUE(battle.Fire());
        for (; nSavedAt < FRAMES && battle.Physics().GetDynamicObjectStore()->GetObjectCount() == 0; ++nSavedAt)
            battle.Battle().RunFrames(1);
        ASSERT_LT(nSavedAt, FRAMES);
        aSave = battle.Battle().Save();
        nSavedAtRealMs = battle.Battle().RealMs();
        battle.Run(nSavedAt, nSavedAt + 200, aHashes);
    }
    // The load in a fresh process.
    const std::vector<std::uint64_t> aLoaded = InOwnProcess([&] {
        std::vector<std::uint64_t> aPlayed;
        CCatapultBattle battle;
        if (battle.Start() && battle.Battle().Load(aSave, nSavedAtRealMs))
            battle.Run(nSavedAt, nSavedAt + 200, aPlayed);
        return aPlayed;
    });
    ASSERT_EQ(aLoaded.size(), aHashes.size()) << "the loaded battle played as long";
    EXPECT_EQ(aLoaded, aHashes);
}

TEST(CatapultPhysicsBattle, TheCameraStoneFliesOnlyInABattleNeitherRecordedNorReplayed)
{
    for (const BYTE nFlags : {BYTE(0), REPLAY_RECORD_SYSTEM, REPLAY_PLAY_SYSTEM})
    {
        CCatapultBattle battle;
        ASSERT_TRUE(battle.Start());
        const CReplayFlagsScope flags(nFlags);
        FireStoneFromCamera(VECTOR(0.0f, 0.0f, 500.0f), VECTOR(0.0f, 0.0f, -2.0f));
        const CPhysicsObjectBaseStore& store = *battle.Physics().GetDynamicObjectStore();
        const bool bRefused = battle.Battle().Log().find("FireStoneFromCamera: only in a single-player battle") != std::string::npos;
        EXPECT_EQ(bRefused, nFlags != 0) << int(nFlags);
        ASSERT_EQ(store.GetObjectCount(), nFlags == 0 ? 1 : 0) << int(nFlags);
        if (nFlags != 0)
            continue;
        const NxActor* pStone = store.GetSceneActor(store.GetObject(0)->GetActor(0)->GetId());
        ASSERT_NE(pStone, nullptr);
        EXPECT_EQ(pStone->getGlobalPosition(), NxVec3(0.0f, 0.0f, 500.0f));
        EXPECT_EQ(pStone->getLinearVelocity(), NxVec3(0.0f, 0.0f, -1000.0f));
    }
}

namespace
{
constexpr UINT VK_F5 = 0x74;

// A developer's binding: Ctrl+F5 throws the stone (the command has no default key).
SCmdKeyReg StoneKey()
{
    SCmdKeyReg key;
    key.m_dwKey = VK_F5;
    key.m_bCtrl = 1;
    return key;
}

// The key-down hotkey's callback of the combination; none when it has no hotkey.
HOTKEYCALLBACK KeyDownCallback(const C_UI& ui, const SCmdKeyReg& key)
{
    for (const auto& [nId, hotKey] : ui.GetHotKeys())
        if (hotKey.m_nMessage == HOTKEY_MESSAGE_KEYDOWN && hotKey.m_nVirtualKey == key.m_dwKey &&
            hotKey.m_bCtrl == key.m_bCtrl && hotKey.m_bAlt == key.m_bAlt && hotKey.m_bShift == key.m_bShift)
            return hotKey.m_pfnCallback;
    return nullptr;
}

// The scene camera, the interface with the game's hotkeys and the keyboard of one press, put
// back as they were at the end.
class CKeyPressScope
{
public:
    CKeyPressScope()
    {
        CUserOptions::GetInstance()->SetDefaults();
        CUserOptions::GetInstance()->GetKeyBindings()[StoneKey()].m_nCommand = CKT_PHISICS_FIRE_STONE;
        gpUI = &m_ui;
        RegisterKeyBindingHotKeys(HeadlessPresentation().GetKeyCommandHandler());
        // Straight down from 500 above the field.
        m_camera.SetViewParams(300.0f, -200.0f, 500.0f, 300.0f, -200.0f, 0.0f, 0.0f, 1.0f, 0.0f);
        gpCamera = &m_camera;
    }
    ~CKeyPressScope()
    {
        ResetKeyState();
        gpCamera = nullptr;
        gpUI = nullptr;
        CUserOptions::GetInstance()->SetDefaults();
    }
    CKeyPressScope(const CKeyPressScope&) = delete;
    CKeyPressScope& operator=(const CKeyPressScope&) = delete;

    C_UI& UI() { return m_ui; }

private:
    C_UI m_ui;
    C_Camera m_camera{nullptr};
};
} // namespace

// The binding's hotkey runs the dispatcher, which throws the stone from the camera along its
// view in a single-player battle only: a recorded, a replayed or a network battle logs it and
// goes on unchanged. Without Ctrl the key is not the binding's; its release and a press before
// the camera exists do nothing either.
TEST(CatapultPhysicsBattle, TheStoneKeyThrowsFromTheCameraOnlyInASinglePlayerBattle)
{
    const struct
    {
        const char* pszWhat;
        BYTE nReplayFlags;
        int nNetworkRole;
        bool bCtrl;
        UINT nMessage;
        bool bCamera;
        bool bThrown;
        bool bRefused;
    } CASES[] = {
        {"single player", 0, NR_NONE, true, HOTKEY_MESSAGE_KEYDOWN, true, true, false},
        {"without ctrl", 0, NR_NONE, false, HOTKEY_MESSAGE_KEYDOWN, true, false, false},
        {"released", 0, NR_NONE, true, HOTKEY_MESSAGE_KEYUP, true, false, false},
        {"no camera", 0, NR_NONE, true, HOTKEY_MESSAGE_KEYDOWN, false, false, false},
        {"recorded", REPLAY_RECORD_SYSTEM, NR_NONE, true, HOTKEY_MESSAGE_KEYDOWN, true, false, true},
        {"replayed", REPLAY_PLAY_SYSTEM, NR_NONE, true, HOTKEY_MESSAGE_KEYDOWN, true, false, true},
        {"network", 0, NR_HOST, true, HOTKEY_MESSAGE_KEYDOWN, true, false, true},
    };
    for (const auto& test : CASES)
    {
        CCatapultBattle battle;
        ASSERT_TRUE(battle.Start());
        const std::uint64_t nHashBefore = battle.Battle().Hash();
        {
            CKeyPressScope scope;
            const HOTKEYCALLBACK pfnPress = KeyDownCallback(scope.UI(), StoneKey());
            ASSERT_EQ(pfnPress, &OnKeyCommand) << test.pszWhat;
            if (!test.bCamera)
                gpCamera = nullptr;
            const CReplayFlagsScope flags(test.nReplayFlags);
            gpGameShell->SetNetworkRole(test.nNetworkRole);
            SetKeyDown(VK_CONTROL, test.bCtrl);
            pfnPress(test.nMessage, VK_F5, 0);
            gpGameShell->SetNetworkRole(NR_NONE);
        }
        const CPhysicsObjectBaseStore& store = *battle.Physics().GetDynamicObjectStore();
        const bool bRefused = battle.Battle().Log().find("FireStoneFromCamera: only in a single-player battle") != std::string::npos;
        EXPECT_EQ(bRefused, test.bRefused) << test.pszWhat;
        ASSERT_EQ(store.GetObjectCount(), test.bThrown ? 1 : 0) << test.pszWhat;
        if (!test.bThrown)
        {
            EXPECT_EQ(battle.Battle().Hash(), nHashBefore) << test.pszWhat;
            continue;
        }
        const NxActor* pStone = store.GetSceneActor(store.GetObject(0)->GetActor(0)->GetId());
        ASSERT_NE(pStone, nullptr);
        EXPECT_EQ(pStone->getGlobalPosition(), NxVec3(300.0f, -200.0f, 500.0f));
        EXPECT_EQ(pStone->getLinearVelocity(), NxVec3(0.0f, 0.0f, -1000.0f));
    }
}

// Where the battle's stone comes down the effect manager places the landing dust of the
// ground there, one of the built-in effects 41 to 45, at the contact point.
TEST(CatapultPhysicsBattle, TheLandingStonesDustIsABuiltInEffectAtTheContactPoint)
{
    CEffectManager effects;
    gpEffectManager = &effects;
    {
        CCatapultBattle battle;
        ASSERT_TRUE(battle.Start());
        ASSERT_TRUE(battle.Fire());
        const CPhysicsObjectBaseStore& store = *battle.Physics().GetDynamicObjectStore();
        NxActor* pStone = nullptr;
        for (int i = 0; i < FRAMES && !(pStone && IsActorGrounded(*pStone)); ++i)
        {
            battle.Battle().RunFrames(1);
            if (!pStone && store.GetObjectCount() > 0)
                pStone = store.GetSceneActor(store.GetObject(0)->GetActor(0)->GetId());
        }
        ASSERT_NE(pStone, nullptr);
        ASSERT_TRUE(IsActorGrounded(*pStone));
        const CEffectInstanceDynamic* pDust = nullptr;
        for (int i = 0; i < effects.GetInstanceCount() && !pDust; ++i)
            if (effects.GetInstance(i)->GetBuiltInEffect() >= 0)
                pDust = effects.GetInstance(i);
        ASSERT_NE(pDust, nullptr) << "the landing showed a built-in effect";
        const CEffectInstanceDynamic& dust = *pDust;
        EXPECT_GE(dust.GetBuiltInEffect(), 41);
        EXPECT_LE(dust.GetBuiltInEffect(), 45);
        const std::string sCall = "CreateInstance built-in " + std::to_string(dust.GetBuiltInEffect()) + " 0 -1 0";
        EXPECT_NE(std::find(effects.GetCalls().begin(), effects.GetCalls().end(), sCall), effects.GetCalls().end());
        const NxVec3 vAt = pStone->getGlobalPosition();
        EXPECT_NEAR(dust.GetWorldMatrix()._41, vAt.x, 30.0f) << "where the stone lies";
        EXPECT_NEAR(dust.GetWorldMatrix()._42, vAt.y, 30.0f);
        EXPECT_NEAR(dust.GetWorldMatrix()._43, 0.0f, 5.0f) << "on the ground";
    }
    gpEffectManager = nullptr;
}
