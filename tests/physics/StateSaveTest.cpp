// The stores through the battle save's physics section: saved, loaded over a fresh level of the
// same map, and compared; and what a record the load cannot take does.

#include "StoreFixture.h"

#include "physics/PhysicsIds.h"
#include "system/foundation/stream/SaveLoadBuffer.h"

#include <cstring>
#include <limits>
#include <string>

namespace
{
// The counter of the scene's order ahead of the records.
constexpr std::size_t SCENE_ORDER_BYTES = 4;

std::vector<BYTE> Save(const CPhysicsHandler& handler)
{
    CSLMemBuffer buffer(true, false);
    handler.SaveState(buffer);
    buffer.Flush();
    return std::vector<BYTE>(buffer.GetData(), buffer.GetData() + buffer.GetLength());
}

// The load's text, empty when it took the bytes.
std::string Load(CPhysicsHandler& handler, const std::vector<BYTE>& aBytes)
{
    CSLMemBuffer buffer(false, false);
    buffer.SetData(aBytes.data(), static_cast<ULONG>(aBytes.size()));
    try
    {
        handler.LoadState(buffer);
    }
    catch (const CString& sText)
    {
        return sText.GetString();
    }
    return "";
}
} // namespace

class StateSaveTest : public StoreTest
{
protected:
    StateSaveTest()
    {
        scenery.aOwners = {&nFirst, &nSecond, &nThird};
        float x = 0.0f;
        for (const void* pOwner : scenery.aOwners)
        {
            // Apart, so that nothing touches: a touch's solver state does not cross the save.
            CPhysicsObjectBase& description = NewDescription();
            AddActor(description, NxVec3(x, 0.0f, 100.0f), 1);
            AddActor(description, NxVec3(x, 0.0f, 100.0f), 0);
            x += 500.0f;
            scenery.descriptions[pOwner] = &description;
        }
    }

    // The level as the map load makes it: each placement's trigger part in the level store.
    void LoadLevel()
    {
        for (const void* pOwner : scenery.aOwners)
            ASSERT_TRUE(Level().AddObjectToScene(
                CreatePhysicsObject(*scenery.descriptions[pOwner], CPhysicsObjectBase::KIND_TERRAIN_PIECE, 1, pOwner), true, pOwner));
    }

    int nFirst = 0;
    int nSecond = 0;
    int nThird = 0;
};

TEST_F(StateSaveTest, FlyingPiecesTheirQueuesLifetimesAndForcesComeBackAsTheyWere)
{
    LoadLevel();
    // The first placement's piece flies, the second's waits in the queue, the third stays.
    handler.MakeDynamic(Level().GetObject(0));
    handler.MakeDynamic(Level().GetObject(1));
    handler.Step(50);
    CPhysicsObjectBase* pFlying = Dynamic().GetObject(0);
    SceneActor(Dynamic(), *pFlying)->setLinearVelocity(NxVec3(30.0f, 0.0f, 0.0f));
    MarkActorGrounded(*SceneActor(Dynamic(), *pFlying));
    handler.Step(30);
    Dynamic().SetLifetime(pFlying, 4321);
    handler.AddForceToActor(pFlying->GetActor(0)->GetId(), NxVec3(0.0f, 5.0f, 0.0f));
    Dynamic().QueueAdding(CreatePhysicsObject(*scenery.descriptions[&nSecond], CPhysicsObjectBase::KIND_BUILDING, 0, &nSecond));
    Level().QueueRemoval(Level().GetObject(0));
    const std::vector<float> aFlying = handler.GetDynamicBodyState();
    const std::vector<BYTE> aSaved = Save(handler);

    // The fresh level of the same map, then the save over it.
    CPhysicsHandler loaded;
    ASSERT_TRUE(loaded.Init());
    loaded.SetScenery(&scenery);
    for (const void* pOwner : scenery.aOwners)
        ASSERT_TRUE(loaded.GetLevelObjectStore()->AddObjectToScene(
            CreatePhysicsObject(*scenery.descriptions[pOwner], CPhysicsObjectBase::KIND_TERRAIN_PIECE, 1, pOwner), true, pOwner));
    ASSERT_EQ(Load(loaded, aSaved), "");
    EXPECT_EQ(loaded.GetDynamicBodyState(), aFlying);
    EXPECT_EQ(Save(loaded), aSaved);
    const CPhysicsObjectBaseStore& dynamic = *loaded.GetDynamicObjectStore();
    ASSERT_EQ(dynamic.GetObjectCount(), Dynamic().GetObjectCount());
    EXPECT_EQ(dynamic.GetAddQueue().size(), Dynamic().GetAddQueue().size());
    EXPECT_EQ(loaded.GetLevelObjectStore()->GetObjectCount(), Level().GetObjectCount());
    EXPECT_EQ(loaded.GetLevelObjectStore()->GetRemovalQueue().size(), 1u);
    EXPECT_TRUE(IsActorGrounded(*dynamic.GetSceneActor(dynamic.GetObject(0)->GetActor(0)->GetId())));
    EXPECT_EQ(dynamic.GetObject(0)->GetOwnerLink(), &nFirst);
    ASSERT_EQ(dynamic.GetForces().size(), 1u);
    EXPECT_EQ(dynamic.GetForces()[0].nActorId, dynamic.GetObject(0)->GetActor(0)->GetId());
    EXPECT_EQ(loaded.GetScene()->getNbActors(), handler.GetScene()->getNbActors());
    // Both go on alike.
    for (int i = 0; i < 5; ++i)
    {
        handler.Step(50);
        loaded.Step(50);
    }
    EXPECT_EQ(loaded.GetDynamicBodyState(), handler.GetDynamicBodyState());
}

TEST_F(StateSaveTest, ARecordTheLoadCannotTakeFailsItWithTheClassesText)
{
    LoadLevel();
    handler.MakeDynamic(Level().GetObject(0));
    handler.Step(50);
    const std::vector<BYTE> aSaved = Save(handler);
    // Offsets: the scene order's counter, the object count, then the first record's store,
    // place, leaving flag and kind.
    const std::size_t nCountAt = SCENE_ORDER_BYTES;
    const std::size_t nKindAt = nCountAt + 4 + 3;
    const std::size_t nObjectAt = nKindAt + 4 + 4 + 4 + 1;
    const std::size_t nFirstFloatAt = nObjectAt + 8 + 1 + 4 + 4 + 4;
    struct SCase
    {
        const char* pszName;
        std::size_t nAt;
        std::uint32_t nValue;
        std::size_t nCut;
        const char* pszText;
    };
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    std::uint32_t nNaN = 0;
    std::memcpy(&nNaN, &fNaN, 4);
    const SCase CASES[] = {
        {"a count past the data", nCountAt, 0x7FFFFFFFu, 0, "a count runs past the data"},
        {"an unknown kind", nKindAt, 5, 0, "an object's kind is unknown"},
        {"a unit's body in the level store", nKindAt, 1, 0, "an object's kind is unknown"},
        {"a placement the map lacks", nObjectAt, 3, 0, "an object's placement is not in the map"},
        {"a pose that is not finite", nFirstFloatAt, nNaN, 0, "a pose or velocity is not finite"},
        {"a save cut short", 0, 0, aSaved.size() - 3, "the stream ends early"},
    };
    for (const SCase& c : CASES)
    {
        std::vector<BYTE> aBytes = aSaved;
        if (c.nCut)
            aBytes.resize(c.nCut);
        else
            std::memcpy(&aBytes[c.nAt], &c.nValue, 4);
        CPhysicsHandler loaded;
        ASSERT_TRUE(loaded.Init());
        loaded.SetScenery(&scenery);
        EXPECT_EQ(Load(loaded, aBytes), std::string("CPhysicsHandler::LoadState: ") + c.pszText) << c.pszName;
    }
}

TEST_F(StateSaveTest, PiecesThatTouchGoOnAfterALoadAsTheyDidAndNewIdsStayUnique)
{
    LoadLevel();
    handler.MakeDynamic(Level().GetObject(0));
    handler.MakeDynamic(Level().GetObject(1));
    handler.Step(50);
    // Towards each other: they meet after about ten steps and push while the save is made.
    SceneActor(Dynamic(), *Dynamic().GetObject(0))->setLinearVelocity(NxVec3(500.0f, 0.0f, 0.0f));
    SceneActor(Dynamic(), *Dynamic().GetObject(1))->setLinearVelocity(NxVec3(-500.0f, 0.0f, 0.0f));
    for (int i = 0; i < 11; ++i)
        handler.Step(50);
    for (int i = 0; i < 5; ++i)
    {
        handler.AddForceToActor(Dynamic().GetObject(0)->GetActor(0)->GetId(), NxVec3(2000.0f, 0.0f, 0.0f));
        handler.AddForceToActor(Dynamic().GetObject(1)->GetActor(0)->GetId(), NxVec3(-2000.0f, 300.0f, 0.0f));
        handler.Step(50);
    }
    const std::vector<BYTE> aSaved = Save(handler);
    const std::int32_t nActorCounter = gNextPhysicsActorId;
    const std::int32_t nFirstId = Dynamic().GetObject(0)->GetActor(0)->GetId();

    CPhysicsHandler loaded;
    ASSERT_TRUE(loaded.Init());
    loaded.SetScenery(&scenery);
    ASSERT_EQ(Load(loaded, aSaved), "");
    // The loaded pieces took fresh ids from the process's counters.
    EXPECT_GE(loaded.GetDynamicObjectStore()->GetObject(0)->GetActor(0)->GetId(), nActorCounter);
    EXPECT_NE(loaded.GetDynamicObjectStore()->GetObject(0)->GetActor(0)->GetId(), nFirstId);
    std::vector<float> aBefore = handler.GetDynamicBodyState();
    ASSERT_EQ(loaded.GetDynamicBodyState(), aBefore);
    // Pressed together, so that the contact carries a load from step to step.
    const auto Press = [](CPhysicsHandler& h) {
        const CPhysicsObjectBaseStore& dynamic = *h.GetDynamicObjectStore();
        h.AddForceToActor(dynamic.GetObject(0)->GetActor(0)->GetId(), NxVec3(2000.0f, 0.0f, 0.0f));
        h.AddForceToActor(dynamic.GetObject(1)->GetActor(0)->GetId(), NxVec3(-2000.0f, 300.0f, 0.0f));
        h.Step(50);
    };
    for (int i = 0; i < 10; ++i)
    {
        Press(handler);
        Press(loaded);
    }
    const std::vector<float> aAfter = handler.GetDynamicBodyState();
    EXPECT_EQ(loaded.GetDynamicBodyState(), aAfter);
    // They did meet: the first no longer flies at its own speed.
    ASSERT_FALSE(aAfter.empty());
    EXPECT_LT(aAfter[12], 500.0f);
}
