// A scene made again from its actors' state, their serials and its order state steps on
// bit for bit as the scene that was never taken apart, whatever came and went before and in
// whatever order the actors were made again; a restore it cannot take changes nothing.

#include "RuntimeSceneFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>
#include <vector>

namespace
{
// What is needed to make one box actor again in another scene. It holds values and serials but no
// pointers, so it stays usable after the scene it came from is destroyed.
struct SBodyState
{
    NxVec3 vPosition;
    NxVec3 vHalfExtents;
    bool bDynamic = false;
    NxActorGroup nGroup = 0;
    NxU32 nSerial = 0;
    NxU32 nFirstShapeSerial = 0;
    NxMat34 pose;
    NxVec3 vLinear;
    NxVec3 vAngular;
    NxReal fSleepTimer = 0.0f;
    int nActivation = 0;
};

// The first box of each actor is all this test makes.
NxVec3 HalfExtentsOf(NxActor& actor)
{
    NxBoxShape* pBox = actor.getShapes()[0]->isBox();
    return pBox ? pBox->getDimensions() : NxVec3();
}

// Copies the state in the order in which the scene lists its actors. Rebuild walks the result
// backwards.
std::vector<SBodyState> Snapshot(NxScene& scene)
{
    std::vector<SBodyState> aStates;
    for (NxU32 i = 0; i < scene.getNbActors(); ++i)
    {
        NxActor& actor = *scene.getActors()[i];
        SBodyState state;
        state.vPosition = actor.getGlobalPosition();
        state.vHalfExtents = HalfExtentsOf(actor);
        state.bDynamic = actor.isDynamic();
        state.nGroup = actor.getGroup();
        state.nSerial = actor.getSerial();
        state.nFirstShapeSerial = actor.getFirstShapeSerial();
        state.pose = actor.getGlobalPose();
        // A static actor has no velocities or sleep state to read, so those fields keep their zero
        // defaults.
        if (state.bDynamic)
        {
            state.vLinear = actor.getLinearVelocity();
            state.vAngular = actor.getAngularVelocity();
            state.fSleepTimer = actor.getSleepTimer();
            state.nActivation = actor.getActivationState();
        }
        aStates.push_back(state);
    }
    return aStates;
}

// Every actor's pose and velocities by serial, as bits.
std::map<NxU32, std::vector<float>> Bits(NxScene& scene)
{
    std::map<NxU32, std::vector<float>> bits;
    for (NxU32 i = 0; i < scene.getNbActors(); ++i)
    {
        NxActor& actor = *scene.getActors()[i];
        const NxMat34 pose = actor.getGlobalPose();
        // Keyed by serial, two scenes compare equal even if they list their actors in different
        // orders. A static actor gives 12 floats, nine of rotation and three of position; a
        // dynamic one adds seven more.
        std::vector<float>& a = bits[actor.getSerial()];
        for (int r = 0; r < 3; ++r)
            a.insert(a.end(), pose.M.m[r], pose.M.m[r] + 3);
        a.insert(a.end(), {pose.t.x, pose.t.y, pose.t.z});
        if (actor.isDynamic())
        {
            const NxVec3 v = actor.getLinearVelocity();
            const NxVec3 w = actor.getAngularVelocity();
            a.insert(a.end(), {v.x, v.y, v.z, w.x, w.y, w.z, static_cast<float>(actor.isSleeping())});
        }
    }
    return bits;
}

// The contacts reported, by the actors' serials.
std::vector<std::tuple<NxU32, NxU32, NxU32>> Reported(const CRuntimeScene& scene)
{
    // Pointers differ between two scenes, so contacts are compared by serial, in the order they
    // were reported. The serials are read through the recorded pointers, so each recorded actor
    // must still exist when this runs.
    std::vector<std::tuple<NxU32, NxU32, NxU32>> aReported;
    for (const SRecordedContact& contact : scene.contacts.aContacts)
        aReported.emplace_back(contact.pActors[0]->getSerial(), contact.pActors[1]->getSerial(), contact.nEvents);
    return aReported;
}

// A pile of boxes on a ground slab, some tumbling, with a history: boxes that came and went.
void BuildPile(CRuntimeScene& scene)
{
    // Centred at -10 with a half height of 10, the slab has its top at z = 0.
    scene.AddBox(NxVec3(0, 0, -10), NxVec3(500, 500, 10), false, 4);
    std::vector<NxActor*> aGone;
    for (int i = 0; i < 12; ++i)
    {
        // Four columns 9 apart and three rows 7 apart leave a gap of 1 between boxes 8 wide and 6
        // deep. Each box starts 3.5 higher than the one before.
        const float x = static_cast<float>((i % 4) * 9 - 14);
        const float y = static_cast<float>((i / 4) * 7 - 7);
        scene.AddBox(NxVec3(x, y, 6.0f + static_cast<float>(i) * 3.5f), NxVec3(4, 3, 2.5f), true, 11);
        if (i % 3 == 0)
            aGone.push_back(scene.AddBox(NxVec3(x + 2, y, 30.0f + static_cast<float>(i)), NxVec3(2, 2, 2), true, 12));
    }
    for (int i = 0; i < 8; ++i)
        scene.Step();
    // Releasing these four after the steps leaves holes in the run of serials, so the serials
    // can't be rebuilt by counting the survivors. Of 18 actors made in all, 14 remain at the end.
    for (NxActor* pActor : aGone)
        scene.pScene->releaseActor(*pActor);
    // A fast box made after the releases gives the snapshot an actor with a late serial and a
    // large velocity.
    scene.AddBox(NxVec3(3, 1, 60), NxVec3(5, 5, 5), true, 12)->setLinearVelocity(NxVec3(10, -5, -80));
    for (int i = 0; i < 4; ++i)
        scene.Step();
}

// The snapshot's actors made again in the reverse of their order, given their state and serials.
bool Rebuild(CRuntimeScene& scene, const std::vector<SBodyState>& aStates, const NxScene::NxOrderState& order)
{
    std::vector<NxScene::NxActorSerials> aSerials;
    // Going backwards gives the new actors a creation order opposite to the original, so a match
    // can't come from creation order by luck.
    for (auto it = aStates.rbegin(); it != aStates.rend(); ++it)
    {
        NxActor* pActor = scene.AddBox(it->vPosition, it->vHalfExtents, it->bDynamic, it->nGroup);
        // AddBox takes just a position; the rotation comes back with the full pose.
        pActor->setGlobalPose(it->pose);
        if (it->bDynamic)
        {
            pActor->setLinearVelocity(it->vLinear);
            pActor->setAngularVelocity(it->vAngular);
            // This follows the velocities because in PhysX setting a velocity wakes a sleeping
            // actor, which would undo a restored sleep state.
            pActor->restoreSleepState(it->fSleepTimer, it->nActivation);
        }
        aSerials.push_back({pActor, it->nSerial, it->nFirstShapeSerial});
    }
    // The serials are handed over in one call once all actors exist, because the order state names
    // its pairs by serial. The result is false if the scene refuses them.
    return scene.pScene->restoreOrderState(order, aSerials);
}
} // namespace

TEST(SceneOrderTest, ASceneMadeAgainFromItsStateStepsOnBitForBitAsTheOneNeverTakenApart)
{
    std::vector<SBodyState> aStates;
    NxScene::NxOrderState order;
    std::map<NxU32, std::vector<float>> uninterrupted;
    std::vector<std::tuple<NxU32, NxU32, NxU32>> reportedThrough;
    {
        // The first scene lives in this block alone. What leaves it is plain values and serials,
        // so nothing compared later points into a destroyed scene.
        CRuntimeScene scene;
        BuildPile(scene);
        aStates = Snapshot(*scene.pScene);
        order = scene.pScene->getOrderState();
        // Without a touching pair at the snapshot, the test would not show that ongoing contacts
        // are carried over.
        ASSERT_FALSE(order.aTouching.empty());
        // Dropping the earlier contacts limits the comparison to the 40 steps below. It also
        // removes entries that may point to the boxes BuildPile released, which Reported would
        // otherwise dereference.
        scene.contacts.aContacts.clear();
        for (int i = 0; i < 40; ++i)
            scene.Step();
        uninterrupted = Bits(*scene.pScene);
        reportedThrough = Reported(scene);
    }
    CRuntimeScene again;
    ASSERT_TRUE(Rebuild(again, aStates, order));
    EXPECT_EQ(again.pScene->getOrderState().nNextActorSerial, order.nNextActorSerial);
    // The actors were made in reverse, yet the scene must list them by rising serial after the
    // restore.
    for (NxU32 i = 1; i < again.pScene->getNbActors(); ++i)
        EXPECT_LT(again.pScene->getActors()[i - 1]->getSerial(), again.pScene->getActors()[i]->getSerial());
    for (int i = 0; i < 40; ++i)
        again.Step();
    EXPECT_EQ(Bits(*again.pScene), uninterrupted);
    // The pairs that touched at the snapshot report no new start: the same reports follow.
    EXPECT_EQ(Reported(again), reportedThrough);
    // Two empty lists would also be equal, so this makes sure that there were reports to compare.
    EXPECT_FALSE(reportedThrough.empty());
}

TEST(SceneOrderTest, ARestoreItCannotTakeChangesNothing)
{
    CRuntimeScene scene;
    NxActor* pGround = scene.AddBox(NxVec3(0, 0, -10), NxVec3(100, 100, 10), false, 4);
    // The box reaches from -0.1 to 3.9 and so starts 0.1 deep in the ground, which makes the pair
    // touch from the beginning.
    NxActor* pBox = scene.AddBox(NxVec3(0, 0, 1.9f), NxVec3(2, 2, 2), true, 11);
    for (int i = 0; i < 3; ++i)
        scene.Step();
    const NxScene::NxOrderState before = scene.pScene->getOrderState();
    ASSERT_EQ(before.aTouching.size(), 1u);
    CRuntimeScene other;
    // It is a valid actor, but of another scene; its case below gives it plausible serials so that
    // ownership is what gets it refused.
    NxActor* pStranger = other.AddBox(NxVec3(), NxVec3(1, 1, 1), true);

    NxScene::NxOrderState unknownPair = before;
    // The ground and the box hold serials 0 and 1, so 7 names no actor, just as 9 below names no
    // shape.
    unknownPair.aTouching.emplace_back(0, 7);
    NxScene::NxOrderState unknownShape = before;
    unknownShape.aOverlapping.emplace_back(0, 9);
    // Each case breaks one rule. Serials equal to a counter are already out of range, since the
    // counter is the next number to be given out. In "shapes that overlap" the actors swap serials
    // legally, but both claim shape serial 0. The last two pass no actors, which leaves the order
    // state as the reason for refusal.
    const struct
    {
        const char* pszCase;
        NxScene::NxOrderState state;
        std::vector<NxScene::NxActorSerials> aSerials;
    } cases[] = {
        {"two actors, one serial", before, {{pGround, 0, 0}, {pBox, 0, 1}}},
        {"one actor twice", before, {{pBox, 1, 1}, {pBox, 0, 0}}},
        {"a serial past the counter", before, {{pBox, before.nNextActorSerial, 1}}},
        {"shapes past the counter", before, {{pBox, 1, before.nNextShapeSerial}}},
        {"shapes that overlap", before, {{pGround, 1, 0}, {pBox, 0, 0}}},
        {"an actor of another scene", before, {{pStranger, 1, 1}}},
        {"a touching pair of no actor", unknownPair, {}},
        {"an overlap of no shape", unknownShape, {}},
    };
    // All cases run on the same scene, so the checks after each one catch a restore that changed
    // part of it before failing.
    for (const auto& c : cases)
    {
        EXPECT_FALSE(scene.pScene->restoreOrderState(c.state, c.aSerials)) << c.pszCase;
        EXPECT_EQ(pGround->getSerial(), 0u) << c.pszCase;
        EXPECT_EQ(pBox->getSerial(), 1u) << c.pszCase;
        EXPECT_EQ(scene.pScene->getOrderState().aTouching, before.aTouching) << c.pszCase;
        EXPECT_EQ(scene.pScene->getOrderState().aOverlapping, before.aOverlapping) << c.pszCase;
    }
    // Taken whole, the same state renumbers nothing and keeps the pair.
    EXPECT_TRUE(scene.pScene->restoreOrderState(before, {{pGround, 0, 0}, {pBox, 1, 1}}));
    EXPECT_EQ(scene.pScene->getOrderState().aTouching, before.aTouching);
}
