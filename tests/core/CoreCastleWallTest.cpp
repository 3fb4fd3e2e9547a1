// Castle-wall orders in the running game: a small battlefield with a wall, whose record the
// battle comes with through its save, and the climb and storm orders given through the queue.

#include "tests/support/BattleFixture.h"
#include "tests/support/NetFixtures.h"

#include "system/core/commands/CommandItem.h"
#include "system/core/commands/VarfalData.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
constexpr int WALL = 3;
constexpr int NET_CELLS = 30;
constexpr float NET_SPACING = 50.0f;
// The wall runs along this row of cells.
constexpr int WALL_ROW = 15;

class CoreCastleWall : public CBattleFixture
{
protected:
    void SetUp() override
    {
        CBattleFixture::SetUp();
        SLevelData level;
        level.HaloFileName = "Castle.ktf";
        Core().SetLevelData(level);
        MakeRegularNet(m_net, NET_CELLS, NET_CELLS, NET_SPACING);
        for (int c = 5; c < 25; ++c)
            SetCode(m_net, c, WALL_ROW, TEREPTIPUS_VARFAL);
        Core().SetBattleNet(&m_net);
        for (int p = 0; p < 2; ++p)
            for (int f = 0; f < FORMS_PER_PLAYER; ++f)
                Form(p, f)->SetPosition(VECTOR(300.0f + 200.0f * f, p == 0 ? 300.0f : 1200.0f, 0.0f));
    }

    void TearDown() override
    {
        Core().SetBattleNet(nullptr);
        CBattleFixture::TearDown();
    }

    // The wall: the foot of the wall before it, a point on it and the foot behind it.
    static SVarfalData Wall()
    {
        SVarfalData wall;
        const float fRow = WALL_ROW * NET_SPACING;
        wall.avPoints[0] = VECTOR(600.0f, fRow - 2 * NET_SPACING, 0.0f);
        wall.avPoints[1] = VECTOR(600.0f, fRow, 0.0f);
        wall.avPoints[2] = VECTOR(600.0f, fRow + 2 * NET_SPACING, 0.0f);
        return wall;
    }

    std::vector<BYTE> Save()
    {
        BYTE* pData = nullptr;
        const ULONG nSize = Core().SaveAll(&pData);
        std::unique_ptr<BYTE[]> block(pData);
        return std::vector<BYTE>(pData, pData + nSize);
    }

    CCommandItem WallOrder(int p, int f, ULONG nType)
    {
        CCommandItem item = Form(p, f)->OrderToItself(nType);
        item.nVarfal = WALL;
        return item;
    }

    bool Queues(const CForm* pForm, ULONG nType, const MovementVertex* pPlace)
    {
        for (const CCommandItem& item : pForm->GetCommandStack())
            if (item.cmdType == nType && item.aTargetPlaces.GetCount() > 0 && item.aTargetPlaces[0] == pPlace)
                return true;
        return false;
    }

    C_Halo m_net;
};

TEST_F(CoreCastleWall, ABattleWithAWallClimbsAndStormsItThroughTheQueue)
{
    // The battle comes with its wall, held by nobody, as a saved battle brings it.
    Core().GetVarfalMap()[WALL] = Wall();
    const std::vector<BYTE> withWall = Save();
    ASSERT_FALSE(withWall.empty());
    Core().GetVarfalMap().RemoveAll();
    ASSERT_TRUE(Core().LoadAll(withWall.data(), static_cast<ULONG>(withWall.size())));
    ASSERT_EQ(Core().GetVarfalMap().GetCount(), 1);
    EXPECT_EQ(m_net.GetCell(Core().GetVarfalMap()[WALL].avPoints[1])->GetGroundCode(), TEREPTIPUS_VARFAL);

    // The climb: the form takes the wall and heads for its foot and then onto it.
    ASSERT_TRUE(Core().AddCommand(WallOrder(0, 1, CT_FORMVARFALUP)));
    RunUntil(GameTime() + 2 * FRAME_MS);
    CForm* pClimber = Form(0, 1);
    EXPECT_EQ(pClimber->m_nWallId, WALL);
    EXPECT_EQ(Core().GetVarfalMap()[WALL].pForm, pClimber);
    EXPECT_TRUE(Queues(pClimber, CT_FORMMOVE, m_net.GetCell(Wall().avPoints[1])));

    // The storm: the enemy takes up the attack on the wall's holder (a holder without soldiers
    // is no target for long) and heads behind the wall; the wall stays the climber's.
    ASSERT_TRUE(Core().AddCommand(WallOrder(1, 0, CT_FORMVARFALOSTROM)));
    RunUntil(GameTime() + 2 * FRAME_MS);
    EXPECT_TRUE(Queues(Form(1, 0), CT_FORMMOVE, m_net.GetCell(Wall().avPoints[2])));
    EXPECT_EQ(Core().GetVarfalMap()[WALL].pForm, pClimber);
    EXPECT_EQ(Form(1, 0)->m_nWallId, -1);

    // The holder goes with the battle's save and comes back as the same form.
    const std::vector<BYTE> held = Save();
    Core().GetVarfalMap()[WALL].pForm = nullptr;
    ASSERT_TRUE(Core().LoadAll(held.data(), static_cast<ULONG>(held.size())));
    EXPECT_EQ(Core().GetVarfalMap()[WALL].pForm, Form(0, 1));
}

TEST_F(CoreCastleWall, WithoutTheWallTheOrdersQueueNothing)
{
    ASSERT_TRUE(Core().AddCommand(WallOrder(0, 1, CT_FORMVARFALUP)));
    ASSERT_TRUE(Core().AddCommand(WallOrder(1, 0, CT_FORMVARFALOSTROM)));
    RunUntil(GameTime() + 2 * FRAME_MS);
    EXPECT_EQ(Form(0, 1)->m_nWallId, -1);
    EXPECT_EQ(ExecutedTypes(), (std::vector<std::string>{"CT_FORMVARFALUP", "CT_FORMVARFALOSTROM"}));
    for (const CForm* pForm : {Form(0, 1), Form(1, 0)})
        for (const CCommandItem& item : pForm->GetCommandStack())
            EXPECT_NE(item.cmdType, static_cast<ULONG>(CT_FORMATTACKFORM));
    EXPECT_EQ(Core().GetVarfalMap().GetCount(), 0);
}
} // namespace
