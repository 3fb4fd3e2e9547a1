// Level set-up around the battle net: forms that the set-up leaves without a position take the
// deploy points of their side's zone, a zone with too few points moves nobody, the route graph
// is made for the map, and the campaign keeps the battle as it started.

#include "tests/support/BattleFixture.h"

#include "system/battlenet/DeployZone.h"
#include "system/battlenet/SceneNet.h"
#include "system/campaign/MissionManager.h"
#include "system/forces/movement/RouteGraph.h"
#include "system/gamedata/MapData.h"
#include "system/spells/victory/VictoryLocationBase.h"
#include "tests/support/NetFixtures.h"

namespace
{
class DeployPlacementTest : public CBattleFixture
{
protected:
    void SetUp() override
    {
        CBattleFixture::SetUp();
        Core().UnloadPlayerData();
        MakeRegularNet(m_net, 100, 100, 1.0f);
        SetSceneNet(&m_net);
        Core().SetBattleNet(&m_net);
    }
    void TearDown() override
    {
        Core().SetBattleNet(nullptr);
        SetSceneNet(nullptr);
        delete gpRouteGraph;
        gpRouteGraph = nullptr;
        CBattleFixture::TearDown();
    }

    // A zone of the side with its points along row nRow from column 0, one unit apart, and
    // deploy points every third of them.
    void AddZone(int nSide, int nRow, int nPoints)
    {
        CDeployZone zone(nSide);
        for (int i = 0; i < nPoints; ++i)
            zone.AddCell(nRow * 100 + i);
        for (int i = 0; i < zone.GetPointCount(); ++i)
            zone.GetPoint(i).m_fRoom = 3.0f;
        m_net.AddDeployZone(nSide, zone);
    }

    static SPlayerMapData Entry(bool bComputer, std::initializer_list<bool> placed)
    {
        SPlayerMapData entry;
        entry.m_bComputer = bComputer;
        int nX = 40;
        for (bool bPlaced : placed)
        {
            SFormMapData form;
            form.m_nPositionX = nX;
            form.m_nPositionY = 60;
            if (!bPlaced)
                form.m_nDirectionY = 0;
            entry.m_aForms.Add(form);
            nX += 5;
        }
        return entry;
    }

    VECTOR FormPlace(int p, int f) { return Core().GetPlayer(p)->GetForm(f)->GetPosition(); }

    C_Halo m_net;
};

TEST_F(DeployPlacementTest, UnplacedFormsTakeTheirSidesDeployPointsInOrder)
{
    AddZone(0, 10, 10); // deploy points at columns 0, 3, 6, 9
    AddZone(1, 80, 3);  // three points one unit apart: one deploy point
    m_net.BuildDeployPoints(3.0f);
    ASSERT_EQ(m_net.GetDeployPointCount(0), 4);
    ASSERT_EQ(m_net.GetDeployPointCount(1), 1);

    CMapData setup;
    // The human side (deploy mode 0) has one form without a position: all three are placed.
    setup.m_aPlayers.Add(Entry(false, {true, false, true}));
    // The computer side (deploy mode 1) has two forms for one point: none is moved.
    setup.m_aPlayers.Add(Entry(true, {false, true}));
    ASSERT_TRUE(Core().InitLevel(SLevelData(), &setup, 0));

    for (int f = 0; f < 3; ++f)
    {
        EXPECT_EQ(FormPlace(0, f).x, static_cast<float>(3 * f)) << f;
        EXPECT_EQ(FormPlace(0, f).y, 10.0f) << f;
    }
    EXPECT_EQ(FormPlace(1, 0).x, 40.0f);
    EXPECT_EQ(FormPlace(1, 1).x, 45.0f);
    EXPECT_EQ(FormPlace(1, 1).y, 60.0f);

    // The core's copy of the set-up now gives every form of the human side a position.
    EXPECT_FALSE(Core().CheckPlayerFormPositions(false)); // the computer side is still unplaced
}

TEST_F(DeployPlacementTest, AComputerSideThatDeploysItselfIsLeftToItsAI)
{
    CMapData setup;
    setup.m_aPlayers.Add(Entry(false, {true}));
    SPlayerMapData computer = Entry(true, {false});
    computer.m_bAIDeploy = true;
    setup.m_aPlayers.Add(computer);
    ASSERT_TRUE(Core().InitLevel(SLevelData(), &setup, 0));
    EXPECT_EQ(FormPlace(1, 0).x, 40.0f);
    EXPECT_TRUE(Core().CheckPlayerFormPositions(false));
}

TEST_F(DeployPlacementTest, TheLevelMakesOneVictoryLocationPerRecordOfTheActiveSet)
{
    m_net.AddVictoryLocationSet(0, "Main");
    SVictoryLocation record;
    for (int nKind : {0, 25})
    {
        record.m_nKind = nKind;
        m_net.FindVictoryLocationSet(0)->m_aLocations.Add(record);
    }
    CMapData setup;
    setup.m_aPlayers.Add(Entry(false, {true}));
    setup.m_aPlayers.Add(Entry(true, {true}));
    for (int nLevel = 0; nLevel < 2; ++nLevel)
    {
        ASSERT_TRUE(Core().InitLevel(SLevelData(), &setup, 0));
        ASSERT_EQ(Core().GetVictoryLocations().GetCount(), 2) << nLevel;
        EXPECT_EQ(Core().GetVictoryLocations()[1]->GetKind(), 25);
    }
}

TEST_F(DeployPlacementTest, TheLevelMakesItsRouteGraphAndTheCampaignKeepsTheStart)
{
    CMissionManager campaign;
    gpMissionManager = &campaign;
    CMapData setup;
    setup.m_aPlayers.Add(Entry(false, {true}));
    setup.m_aPlayers.Add(Entry(true, {true}));
    ASSERT_TRUE(Core().InitLevel(SLevelData(), &setup, 0));
    CRouteGraph* pFirst = gpRouteGraph;
    ASSERT_NE(pFirst, nullptr);
    ASSERT_GT(campaign.GetBattleSaveSize(), 0u);

    // The kept block is the battle as it started: loaded after a few frames, the battle is back.
    std::uint64_t nStart = 0;
    ASSERT_TRUE(Core().GetStateHash(nStart));
    RunUntil(1000);
    ASSERT_TRUE(Core().LoadAll(campaign.GetBattleSave(), campaign.GetBattleSaveSize()));
    std::uint64_t nLoaded = 0;
    ASSERT_TRUE(Core().GetStateHash(nLoaded));
    EXPECT_EQ(nLoaded, nStart);

    // A second level replaces both.
    ASSERT_TRUE(Core().InitLevel(SLevelData(), &setup, 0));
    EXPECT_NE(gpRouteGraph, nullptr);
    EXPECT_GT(campaign.GetBattleSaveSize(), 0u);
    gpMissionManager = nullptr;
}
} // namespace
