// The demo battle on its battlefield: routes round the wall and the house, armies on the march,
// the charge, and soldiers armed by their unit type.

#include "system/battlenet/Halo.h"
#include "system/core/commands/CommandItem.h"
#include "system/core/commands/CommandTypes.h"
#include "system/forces/forms/Form.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/math/Geometry.h"
#include "system/gamedata/UnitTypeWeapons.h"
#include "system/gamedata/WeaponDesc.h"
#include "system/forces/movement/RouteGraph.h"
#include "system/forces/players/Army.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Hero.h"
#include "system/forces/units/Unit.h"
#include "system/foundation/StringTable.h"
#include "system/foundation/options/UserOptions.h"
#include "system/core/GameShell.h"
#include "tests/battle/DemoBattleFixture.h"

#include "engine/scene/MessageEntries.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>
#include <memory>

namespace
{
// The wall across the middle of the field and the house, as the map's obstacles give them.
struct SBox
{
    float fMinX, fMinY, fMaxX, fMaxY;
    bool Contains(const VECTOR& v) const { return v.x > fMinX && v.x < fMaxX && v.y > fMinY && v.y < fMaxY; }
};
// The wall's two halves, the passage between them where the road crosses.
constexpr SBox WEST_WALL = {-900.0f, -50.0f, -300.0f, 50.0f};
constexpr SBox EAST_WALL = {300.0f, -50.0f, 900.0f, 50.0f};
constexpr float PASSAGE_HALF_WIDTH = 300.0f;

bool OnWall(const VECTOR& v)
{
    return WEST_WALL.Contains(v) || EAST_WALL.Contains(v);
}

// Beside the wall's line, where a form may cross it: in the passage or beyond an end.
bool AtACrossing(const VECTOR& v)
{
    return std::fabs(v.x) < PASSAGE_HALF_WIDTH || std::fabs(v.x) > EAST_WALL.fMaxX;
}
constexpr SBox HOUSE = {700.0f, 350.0f, 1100.0f, 650.0f};

class DemoBattlefieldTest : public CDemoBattleFixture
{
protected:
    CForm* Form(int nPlayer, int nForm) const { return gpCore->GetPlayer(nPlayer)->GetForm(nForm); }

    void Order(CCommandItem item)
    {
        if (item.pSourceForm)
            item.pPlayer = item.pSourceForm->GetPlayer();
        else if (item.pSourceArmy)
            item.pPlayer = item.pSourceArmy->GetPlayer();
        ASSERT_TRUE(gpCore->AddCommand(item, __FILE__, __LINE__));
    }

    void MoveTo(CForm* pForm, float x, float y)
    {
        CCommandItem item;
        item.cmdType = CT_FORMMOVE;
        item.pSourceForm = pForm;
        item.aTargetPlaces.Add(gpCore->GetBattleNet()->GetCellAt(x, y));
        Order(item);
    }

    // The other side holds its ground, so that no fight draws the marching form aside.
    void HoldOtherSide() const
    {
        for (int f = 0; f < gpCore->GetPlayer(1)->GetFormCount(); ++f)
            Form(1, f)->SetHold(true);
    }

    // Drops the line that starts with the text from the battle's set-up; false when there is none.
    static bool RemoveSetupLine(const std::string& sStart)
    {
        std::ifstream in("MAPS/DemoOrders.cfg", std::ios::binary);
        std::string sKept;
        bool bFound = false;
        for (std::string sLine; std::getline(in, sLine);)
        {
            const bool bDrop = sLine.rfind(sStart, 0) == 0;
            bFound = bFound || bDrop;
            if (!bDrop)
                sKept += sLine + "\n";
        }
        in.close();
        std::ofstream("MAPS/DemoOrders.cfg", std::ios::binary) << sKept;
        return bFound;
    }

    static float Distance2D(const VECTOR& a, float x, float y) { return std::hypot(a.x - x, a.y - y); }
};
} // namespace

// The spearmen stand south of the wall's west half; ordered to a place north of it, they cross
// the wall's line only in the passage or beyond an end, their centre never on the wall, and reach
// the far side.
TEST_F(DemoBattlefieldTest, AFormOrderedAcrossTheWallCrossesOnlyAtAPassage)
{
    StartBattle("");
    HoldOtherSide();
    CForm* pSpearmen = Form(0, 1);
    ASSERT_TRUE(WEST_WALL.Contains(VECTOR(pSpearmen->GetPosition().x, 0.0f, 0.0f)));
    MoveTo(pSpearmen, -100.0f, 400.0f);
    bool bOnWall = false;
    bool bCrossedElsewhere = false;
    RunFrames(6000, [&](int) {
        const VECTOR v = pSpearmen->GetPosition();
        bOnWall = bOnWall || OnWall(v);
        if (v.y > WEST_WALL.fMinY - 20.0f && v.y < WEST_WALL.fMaxY + 20.0f)
            bCrossedElsewhere = bCrossedElsewhere || !AtACrossing(v);
    });
    EXPECT_FALSE(bOnWall);
    EXPECT_FALSE(bCrossedElsewhere);
    EXPECT_GT(pSpearmen->GetPosition().y, WEST_WALL.fMaxY + 200.0f);
}

// A route from the south of the house to its north goes round it: no stretch of it crosses the
// house.
TEST_F(DemoBattlefieldTest, ARouteAcrossTheHouseGoesRoundIt)
{
    StartBattle("");
    C_Halo* pNet = gpCore->GetBattleNet();
    ASSERT_NE(gpRouteGraph, nullptr);
    SHaloCell* pSource = pNet->GetCellAt(900.0f, 150.0f);
    SHaloCell* pGoal = pNet->GetCellAt(900.0f, 850.0f);
    SHaloCell** ppRoute = nullptr;
    int nCount = 0;
    ASSERT_TRUE(gpRouteGraph->FindRoute(pSource, pGoal, ppRoute, nCount, 100.0f));
    const std::unique_ptr<SHaloCell*[]> route(ppRoute);
    ASSERT_GT(nCount, 1);
    EXPECT_EQ(route[nCount - 1], pGoal);
    VECTOR vFrom(pSource->x, pSource->y, 0.0f);
    for (int i = 0; i < nCount; ++i)
    {
        const VECTOR vTo(route[i]->x, route[i]->y, 0.0f);
        for (int k = 0; k <= 100; ++k)
        {
            VECTOR vStep = vTo - vFrom;
            vStep *= static_cast<float>(k) * 0.01f;
            EXPECT_FALSE(HOUSE.Contains(vFrom + vStep)) << "stretch " << i;
        }
        vFrom = vTo;
    }
}

// The spearmen's set-up names no weapon: every soldier carries his unit type's, and the form wins
// its fight with it, as the demo orders it to attack the spearmen across the field.
TEST_F(DemoBattlefieldTest, AFormWhoseSetUpNamesNoWeaponFightsWithItsTypesWeapon)
{
    ASSERT_TRUE(RemoveSetupLine("Player0Form01UnitFegyver1="));
    StartBattle();
    CForm* pSpearmen = Form(0, 1);
    CForm* pTarget = Form(1, 1);
    const SWeaponDesc* pPrimary = nullptr;
    const SWeaponDesc* pSecondary = nullptr;
    ASSERT_TRUE(GetUnitTypeWeapons(static_cast<int>(pSpearmen->GetUnit(0)->m_Properties.m_eType), pPrimary,
                                   pSecondary));
    for (int u = 0; u < pSpearmen->GetUnitCount(); ++u)
    {
        const SWeaponDesc* pWeapon = pSpearmen->GetUnit(u)->GetCurrentWeapon();
        ASSERT_NE(pWeapon, nullptr) << u;
        EXPECT_EQ(pWeapon->m_nValue1, pPrimary->m_nValue1);
        EXPECT_EQ(pWeapon->m_nRange, pPrimary->m_nRange);
        EXPECT_EQ(pWeapon->m_fRangeSquared, static_cast<float>(pPrimary->m_nRange * pPrimary->m_nRange));
    }
    const int nTargetSoldiers = pTarget->GetLivingUnitCount();
    RunFrames(4000, [](int) {});
    EXPECT_LT(pTarget->GetLivingUnitCount(), nTargetSoldiers);
}

// Two forms made an army and sent beyond the wall: the army's route search finds the way through
// the passage or round an end of the wall, and its forms march to their places on routes of their
// own, never setting foot on the wall.
TEST_F(DemoBattlefieldTest, AnArmyMarchesOnARouteThroughAGapInTheWall)
{
    StartBattle("");
    HoldOtherSide();
    CPlayer* pPlayer = gpCore->GetPlayer(0);
    CCommandItem create;
    create.cmdType = CT_SEREGCREATE;
    create.pPlayer = pPlayer;
    create.aTargetForms.Add(Form(0, 3));
    create.aTargetForms.Add(Form(0, 4));
    create.posOrient.m_vPosition = VECTOR(360.0f, -1000.0f, 0.0f);
    Order(create);
    RunFrames(10, [](int) {});
    ASSERT_EQ(pPlayer->GetArmyCount(), 1);
    CArmy* pArmy = pPlayer->GetArmy(0);
    ASSERT_EQ(pArmy->GetFormCount(), 2);

    pArmy->UtKereses(VECTOR(360.0f, 400.0f, 0.0f), VECTOR(), 0, 0);
    ASSERT_GT(pArmy->GetStepCount(), 0);
    // No stretch of the route between its steps crosses the wall.
    VECTOR vFrom = pArmy->GetStep(1).m_vPosition;
    for (int i = 2; i <= pArmy->GetStepCount(); ++i)
    {
        const VECTOR vTo = pArmy->GetStep(i).m_vPosition;
        for (int k = 0; k <= 100; ++k)
        {
            VECTOR vStep = vTo - vFrom;
            vStep *= static_cast<float>(k) * 0.01f;
            EXPECT_FALSE(OnWall(vFrom + vStep)) << "stretch " << i;
        }
        vFrom = vTo;
    }
    EXPECT_GT(vFrom.y, EAST_WALL.fMaxY);
    pArmy->ClearSteps();

    CCommandItem move;
    move.cmdType = CT_SEREGMOVE;
    move.pSourceArmy = pArmy;
    move.aTargetPlaces.Add(gpCore->GetBattleNet()->GetCellAt(360.0f, 400.0f));
    Order(move);
    // The forms' places lie as far apart as their sizes: the far one goes round the wall's end.
    bool bOnWall = false;
    RunFrames(12000, [&](int) {
        for (int i = 0; i < pArmy->GetFormCount(); ++i)
            bOnWall = bOnWall || OnWall(pArmy->GetForm(i)->GetPosition());
    });
    EXPECT_FALSE(bOnWall);
    for (int i = 0; i < pArmy->GetFormCount(); ++i)
        EXPECT_GT(pArmy->GetForm(i)->GetPosition().y, EAST_WALL.fMaxY + 200.0f) << i;
}

// The horse on the left charges the horse across the field (the demo's order): nothing of the
// charge happens beyond the charge distance; within it the charge sound starts once, the form's
// sound turns to the running sound, and the fight follows.
TEST_F(DemoBattlefieldTest, AChargeStartsAtTheChargeDistanceWithItsSound)
{
    StartBattle();
    CForm* pHorse = Form(0, 0);
    CForm* pTarget = Form(1, 0);
    const float fChargeDistance = gpConstArray->GetFloat(ARMY_OSSZEFUTAS);
    ASSERT_EQ(fChargeDistance, 600.0f);
    float fDistanceAtSound = -1.0f;
    int nSoundMode = -1;
    bool bFought = false;
    RunFrames(3000, [&](int) {
        const float d = PointDistance(pTarget->GetPosition(), pHorse->GetPosition());
        if (fDistanceAtSound < 0.0f && pHorse->m_bChargeSoundDone)
        {
            fDistanceAtSound = d;
            nSoundMode = pHorse->GetSoundMode();
        }
        bFought = bFought || pHorse->GetState() == CForm::STATE_FIGHTING;
    });
    ASSERT_GE(fDistanceAtSound, 0.0f) << "no charge sound";
    EXPECT_LT(fDistanceAtSound, fChargeDistance);
    EXPECT_GT(fDistanceAtSound, pHorse->GetAttackDistance());
    EXPECT_EQ(nSoundMode, 3); // running
    EXPECT_TRUE(bFought);
}

// The level start selects the weather preset it was given; the host's controls select another or
// the current one again and refuse an index beyond the thirteen presets.
TEST_F(DemoBattlefieldTest, TheLevelStartAndTheHostSelectTheWeather)
{
    HeadlessPresentation().SelectWeatherPreset(7);
    StartBattle("");
    EXPECT_EQ(HeadlessPresentation().GetWeatherPreset(), 0);
    m_facade.SetWeather(5);
    EXPECT_EQ(HeadlessPresentation().GetWeatherPreset(), 5);
    m_facade.SetWeather(13);
    m_facade.SetWeather(-1);
    EXPECT_EQ(HeadlessPresentation().GetWeatherPreset(), 5);
    m_facade.ResetWeather();
    EXPECT_EQ(HeadlessPresentation().GetWeatherPreset(), 5);

    EResolutionValue eResolution = -2;
    m_facade.GetResolutionFromRegistry(&m_engine, eResolution);
    EXPECT_EQ(eResolution, CUserOptions::GetInstance()->GetResolution());
    EXPECT_EQ(gpEngine, &m_engine);
}

// Messages reach the battle screen's lists in order: a text, a text by its number, and a battle
// message of a title and a text.
TEST_F(DemoBattlefieldTest, MessagesReachTheBattleScreen)
{
    StartBattle("");
    const size_t nBefore = HeadlessPresentation().GetMessages().size();
    gpCore->ShowMessageWithSound("The bridge is ours", 3, 53);
    gpCore->ShowMessageWithSound(110u, 4, 53);
    gpCore->ShowBattleMessage(106u, 132u, 5);
    const std::vector<std::string>& aMessages = HeadlessPresentation().GetMessages();
    ASSERT_EQ(aMessages.size(), nBefore + 3);
    EXPECT_EQ(aMessages[nBefore], "message: The bridge is ours (3)");
    EXPECT_EQ(aMessages[nBefore + 1], "message: " + std::string(LoadDllString(110).GetString()) + " (4)");
    EXPECT_EQ(aMessages[nBefore + 2], "event: " + std::string(LoadDllString(106).GetString()) + ": " +
                                          LoadDllString(132).GetString() + " (5)");
    // The host prints them as the library's entries give them, and nothing past the end.
    ASSERT_EQ(VarandelsGetMessageCount(), static_cast<int>(aMessages.size()));
    for (size_t i = nBefore; i < aMessages.size(); ++i)
        EXPECT_STREQ(VarandelsGetMessage(static_cast<int>(i)), aMessages[i].c_str());
    EXPECT_EQ(VarandelsGetMessage(-1), nullptr);
    EXPECT_EQ(VarandelsGetMessage(VarandelsGetMessageCount()), nullptr);
}

// At the level start every roster hero is alive and notes the form it leads.
TEST_F(DemoBattlefieldTest, TheLevelStartPreparesTheHeroes)
{
    StartBattle("");
    CForm* pGuard = Form(0, 3);
    ASSERT_NE(pGuard->GetHero(), nullptr);
    EXPECT_TRUE(pGuard->GetHero()->IsAlive());
    EXPECT_EQ(pGuard->GetHero()->GetLevelStartForm(), pGuard);
}
