// A catapult's stone through the physics on mission 14's battle, driven by stepping the game: it
// lands, raises dust, blasts and throws the soldiers around it; and the battle stays the same
// with the same seed, across a save while the stone's bodies fly, and in another process.

#include "physics/PhysicsActor.h"
#include "physics/PhysicsHandler.h"
#include "physics/PhysicsObjectBase.h"
#include "platform/physx/PhysicsSDK.h"
#include "system/forces/combat/StoneShotManager.h"
#include "system/forces/forms/Form.h"
#include "system/forces/forms/FormEnemy.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/HeadlessRenderUnit.h"
#include "system/forces/units/Unit.h"
#include "system/foundation/time/RandomGenerator.h"
#include "tests/support/HashLog.h"
#include "tests/support/ScriptBattle.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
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

std::vector<std::uint64_t> PlayedThrough()
{
    CCatapultBattle battle;
    std::vector<std::uint64_t> aHashes;
    if (!battle.Start() || !battle.Fire())
        return aHashes;
    battle.Run(0, FRAMES, aHashes);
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
    const auto* pRender = dynamic_cast<const CHeadlessRenderUnit*>(pVictim->GetRenderUnit());
    ASSERT_NE(pRender, nullptr);
    EXPECT_GT(pRender->GetLastImpulse().z, 0.0f) << "thrown by the blast";
}

TEST(CatapultPhysicsBattle, TheSameSeedGivesTheSameHashesThroughTheStonesFlightAndLanding)
{
    const std::vector<std::uint64_t> aFirst = PlayedThrough();
    ASSERT_EQ(aFirst.size(), static_cast<size_t>(FRAMES / HASH_EVERY));
    EXPECT_EQ(PlayedThrough(), aFirst);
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
    // The load in a fresh process, which writes its hashes back.
    const std::string sHashes = std::filesystem::temp_directory_path() / ("catapult-hashes-" + std::to_string(getpid()));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        std::vector<std::uint64_t> aLoaded;
        {
            CCatapultBattle battle;
            if (battle.Start() && battle.Battle().Load(aSave, nSavedAtRealMs))
                battle.Run(nSavedAt, nSavedAt + 200, aLoaded);
        }
        std::ofstream out(sHashes, std::ios::binary);
        for (std::uint64_t n : aLoaded)
            out.write(reinterpret_cast<const char*>(&n), sizeof(n));
        out.close();
        _exit(out ? 0 : 1);
    }
    int nStatus = 0;
    ASSERT_EQ(waitpid(child, &nStatus, 0), child);
    ASSERT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0);
    std::vector<std::uint64_t> aLoaded(aHashes.size());
    std::ifstream in(sHashes, std::ios::binary);
    in.read(reinterpret_cast<char*>(aLoaded.data()), static_cast<std::streamsize>(aLoaded.size() * sizeof(std::uint64_t)));
    const bool bRead = static_cast<bool>(in) && in.peek() == EOF;
    in.close();
    std::filesystem::remove(sHashes);
    ASSERT_TRUE(bRead) << "the loaded battle played as long";
    EXPECT_EQ(aLoaded, aHashes);
}
