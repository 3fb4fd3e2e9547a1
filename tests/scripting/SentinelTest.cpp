// Sentinels, guards and patrols on a small battle: the alarm that splits a watching army into a
// runner and a fighting group, the guard's way back to its post, the looping and the open
// route, and their saves, whose layout is part of the battle save.

#include "tests/scripting/ScriptTestSupport.h"

#include "system/core/Core.h"
#include "system/core/commands/CommandItem.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Unit.h"
#include "system/scripting/Guard.h"
#include "system/scripting/Patrol.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/Sentinel.h"
#include "tests/support/ScriptBattle.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using SForm = CScriptBattle::SForm;

// The human's scouts and the computer's camp of three forms, far from each other.
void SetUpCamp(CScriptBattle& battle)
{
    battle.AddPlayer(false);
    battle.AddPlayer(true);
    battle.AddForm(0, {"Scouts", 8, 600, 600});
    for (const auto& [pszName, x] : {std::pair{"Camp0", 3000}, std::pair{"Camp1", 3300}, std::pair{"Camp2", 3600}})
        battle.AddForm(1, {pszName, 8, x, 3000});
    ASSERT_TRUE(battle.Start());
}

void AllowFormations(CForm* pForm, std::initializer_list<FORMTYPE> aTypes)
{
    for (int i = 0; i < pForm->GetUnitCount(); ++i)
        pForm->GetUnit(i)->m_Properties.m_aFormations = List(aTypes);
}

// The last queued item, taken off the queue.
bool PopLast(CCore& core, CCommandItem& item)
{
    ULONG nFrame = 0;
    bool bAny = false;
    while (core.GetCommandQueue().MinKey(nFrame) && core.GetCommandQueue().PopByKey(nFrame, item))
        bAny = true;
    return bAny;
}

// Drives the patrol as its script would, once a second of game time: the next leg when it
// stands. The way point ordered at each second.
std::vector<int> Walk(CScriptBattle& battle, CPatrol& patrol, int nSeconds)
{
    std::vector<int> aOrdered;
    for (int i = 0; i < nSeconds; ++i)
    {
        if (patrol.IsStanding() && !patrol.IsFinished())
            patrol.MoveToNextPoint(false);
        aOrdered.push_back(patrol.GetCurrent());
        battle.RunFrames(1000 / CScriptBattle::FRAME_MS);
    }
    return aOrdered;
}
} // namespace

TEST(Sentinel, AnAlarmSendsTheWeakestFormRunningAndTheRestFight)
{
    CScriptBattle battle;
    SetUpCamp(battle);
    CForm* pCamp0 = battle.Form(1, "Camp0");
    CForm* pCamp1 = battle.Form(1, "Camp1");
    CForm* pCamp2 = battle.Form(1, "Camp2");
    // Of the two equally strong first forms the second may take formation 2, which counts it
    // stronger: the first runs. The third has lost soldiers but may take formation 2 as well.
    AllowFormations(pCamp0, {0, 1});
    AllowFormations(pCamp1, {0, 2});
    AllowFormations(pCamp2, {0, 2});
    ASSERT_EQ(pCamp0->GetStrength(), pCamp1->GetStrength());
    pCamp2->GetUnit(0)->Kill();
    battle.RunFrames(1);
    ASSERT_LT(pCamp2->GetStrength(), pCamp0->GetStrength());
    ASSERT_GT(pCamp2->GetStrength() * 1.25f, pCamp0->GetStrength());

    // A single form, or an army of one, raises no alarm.
    CSentinel single(pCamp0);
    EXPECT_FALSE(single.RaiseAlarm());
    EXPECT_EQ(single.GetForm(), pCamp0);
    CArmy* pOne = CreateArmy(List({pCamp2}));
    CSentinel lone(pOne);
    EXPECT_FALSE(lone.RaiseAlarm());
    EXPECT_EQ(lone.GetArmy(), pOne);
    EXPECT_EQ(pOne->GetFormCount(), 1);
    pOne->RemoveAllForms();

    CSentinel camp(CreateArmy(List({pCamp0, pCamp1, pCamp2})));
    EXPECT_FALSE(camp.IsEnemyNear(battle.Player(0), 2000.0f));
    const int nQueued = battle.Core().GetCommandQueue().GetCount();
    ASSERT_TRUE(camp.RaiseAlarm());
    EXPECT_EQ(camp.GetForm(), pCamp0);
    EXPECT_EQ(camp.GetArmy(), nullptr);
    EXPECT_EQ(pCamp1->GetArmy(), nullptr);
    EXPECT_EQ(pCamp1->GetEngageRadius(), CSentinel::ALARM_ENGAGE_RADIUS);
    EXPECT_EQ(pCamp2->GetEngageRadius(), CSentinel::ALARM_ENGAGE_RADIUS);
    EXPECT_NE(pCamp0->GetEngageRadius(), CSentinel::ALARM_ENGAGE_RADIUS);
    // Both fighters form formation 2 at once, through the queue.
    ASSERT_EQ(battle.Core().GetCommandQueue().GetCount(), nQueued + 2);
    CCommandItem item;
    ASSERT_TRUE(PopLast(battle.Core(), item));
    EXPECT_EQ(item.cmdType, CT_FORMREARRANGE);
    EXPECT_EQ(item.pSourceForm, pCamp2);
    EXPECT_EQ(item.nFormType, 2u);
    EXPECT_TRUE(item.fImmediateExecution);

    // The runner now goes on as a single-form sentinel.
    camp.SetAlarmed(true);
    camp.MoveTo(VECTOR(3000.0f, 3800.0f, 0.0f), false, false);
    battle.RunFrames(20);
    EXPECT_EQ(pCamp0->GetState(), CForm::STATE_MOVING);
    EXPECT_FALSE(camp.IsStanding());
}

TEST(Sentinel, AGuardGoesBackOnlyFromFartherThanTheRadius)
{
    CScriptBattle battle;
    SetUpCamp(battle);
    CForm* pCamp1 = battle.Form(1, "Camp1");
    CGuard guard(pCamp1);
    const VECTOR vPost = guard.GetPost();
    EXPECT_EQ(vPost, pCamp1->GetPosition());
    EXPECT_EQ(guard.GetDistanceToPostSq(), 0.0f);
    pCamp1->SetPosition(VECTOR(vPost.x + 300.0f, vPost.y, 0.0f));
    const int nQueued = battle.Core().GetCommandQueue().GetCount();
    EXPECT_EQ(guard.GetDistanceToPostSq(), 90000.0f);
    EXPECT_FALSE(guard.ReturnToPost(300.0f)); // exactly at the radius
    EXPECT_EQ(battle.Core().GetCommandQueue().GetCount(), nQueued);
    EXPECT_TRUE(guard.ReturnToPost(299.0f));
    CCommandItem item;
    ASSERT_TRUE(PopLast(battle.Core(), item));
    EXPECT_EQ(item.cmdType, CT_FORMMOVE);
    EXPECT_TRUE(item.fImmediateExecution);
    ASSERT_EQ(item.aTargetPlaces.GetCount(), 1);

    // Under missile attack it stays; with nothing to guard there is nothing to do.
    pCamp1->SetFlag(CForm::FLAG_MISSILE_ATTACKED, true);
    EXPECT_FALSE(guard.ReturnToPost(10.0f));
    CGuard empty;
    EXPECT_EQ(empty.GetDistanceToPostSq(), -1.0f);
    EXPECT_FALSE(empty.ReturnToPost(0.0f));
    // A guarding army measures from its living forms; without any, it has no position.
    CArmy* pArmy = CreateArmy(List({battle.Form(1, "Camp0"), battle.Form(1, "Camp2")}));
    CGuard group(pArmy);
    EXPECT_EQ(group.GetPost(), pArmy->GetFormsCentre());
    pArmy->RemoveAllForms();
    EXPECT_EQ(group.GetDistanceToPostSq(), -1.0f);
    EXPECT_FALSE(group.ReturnToPost(0.0f));
}

TEST(Sentinel, ALoopingRouteStartsAgainAndAnOpenOneEnds)
{
    CScriptBattle battle;
    SetUpCamp(battle);
    CPatrol loop(battle.Form(1, "Camp0"), true);
    CPatrol open(battle.Form(1, "Camp2"), false);
    for (CPatrol* pPatrol : {&loop, &open})
        for (const D3DXVECTOR2& vPoint : {D3DXVECTOR2(2800, 3000), D3DXVECTOR2(2800, 3200), D3DXVECTOR2(3000, 3200)})
            pPatrol->GetPath().Add(D3DXVECTOR2(vPoint.x + (pPatrol == &open ? 800.0f : 0.0f), vPoint.y));
    std::vector<int> aLoop;
    std::vector<int> aOpen;
    for (int i = 0; i < 5; ++i)
    {
        loop.MoveToNextPoint(true);
        aLoop.push_back(loop.GetCurrent());
        open.MoveToNextPoint(true);
        aOpen.push_back(open.GetCurrent());
    }
    EXPECT_EQ(aLoop, (std::vector<int>{0, 1, 2, 0, 1}));
    EXPECT_FALSE(loop.IsFinished());
    EXPECT_TRUE(open.IsFinished());
    // The open route ordered its three points and nothing after them; the loop all five.
    int nOpen = 0;
    int nLoop = 0;
    CCommandItem item;
    ULONG nFrame = 0;
    while (battle.Core().GetCommandQueue().MinKey(nFrame) && battle.Core().GetCommandQueue().PopByKey(nFrame, item))
    {
        nOpen += item.pSourceForm == open.GetForm();
        nLoop += item.pSourceForm == loop.GetForm();
    }
    EXPECT_EQ(nOpen, 3);
    EXPECT_EQ(nLoop, 5);
    loop.MoveToLastPoint(false);
    EXPECT_EQ(loop.GetCurrent(), 2);
}

TEST(Sentinel, TheSavesLayOutTheirFieldsAndAnEmptySentinelNamesNothing)
{
    CScriptBattle battle;
    SetUpCamp(battle);
    const std::vector<BYTE> abEmpty = Stored([](CSLBuffer& out) { CSentinel().Serialize(out); });
    {
        SLoadStream in(abEmpty);
        bool bAlarmed = true;
        int an[4] = {};
        ASSERT_TRUE(in.stream.GetBool(bAlarmed));
        for (int& n : an)
            ASSERT_TRUE(in.stream.GetInt(n));
        EXPECT_FALSE(bAlarmed);
        EXPECT_EQ(std::vector<int>(std::begin(an), std::end(an)), (std::vector<int>{-1, -1, -1, -1}));
    }

    CForm* pCamp2 = battle.Form(1, "Camp2");
    CPatrol patrol(pCamp2, true);
    patrol.GetPath().Add(D3DXVECTOR2(100.0f, 200.0f));
    patrol.GetPath().Add(D3DXVECTOR2(300.0f, 400.0f));
    patrol.MoveToNextPoint(false);
    patrol.SetAlarmed(true);
    const std::vector<BYTE> abPatrol = Stored([&](CSLBuffer& out) { patrol.Serialize(out); });
    {
        // Alarm, form (index, player), army (-1, -1), the point count, each point as a block
        // of 8 bytes behind its size, the point last ordered, loop and finished.
        SLoadStream in(abPatrol);
        bool b = false;
        int n = 0;
        UINT u = 0;
        ASSERT_TRUE(in.stream.GetBool(b) && b);
        ASSERT_TRUE(in.stream.GetInt(n) && n == pCamp2->GetIndex());
        ASSERT_TRUE(in.stream.GetInt(n) && n == 1);
        ASSERT_TRUE(in.stream.GetInt(n) && n == -1);
        ASSERT_TRUE(in.stream.GetInt(n) && n == -1);
        ASSERT_TRUE(in.stream.GetUInt(u) && u == 2);
        for (const float fx : {100.0f, 300.0f})
        {
            ASSERT_TRUE(in.stream.GetUInt(u) && u == 8);
            float af[2] = {};
            ASSERT_TRUE(in.stream.GetFloat(af[0]) && in.stream.GetFloat(af[1]));
            EXPECT_EQ(af[0], fx);
            EXPECT_EQ(af[1], fx + 100.0f);
        }
        ASSERT_TRUE(in.stream.GetInt(n) && n == 0);
        ASSERT_TRUE(in.stream.GetBool(b) && b);
        ASSERT_TRUE(in.stream.GetBool(b) && !b);
        EXPECT_FALSE(in.stream.GetBool(b)); // nothing more
    }
    {
        CPatrol loaded;
        SLoadStream in(abPatrol);
        loaded.Serialize(in.stream);
        EXPECT_EQ(loaded.GetForm(), pCamp2);
        EXPECT_TRUE(loaded.IsAlarmed());
        EXPECT_TRUE(loaded.IsLooping());
        EXPECT_FALSE(loaded.IsFinished());
        EXPECT_EQ(loaded.GetCurrent(), 0);
        ASSERT_EQ(loaded.GetPath().GetCount(), 2);
        EXPECT_EQ(loaded.GetPath()[1].x, 300.0f);
    }
    // A block of another size, or a route cut short, fails the load.
    for (size_t nCut : {abPatrol.size() - 3, size_t{30}})
    {
        std::vector<BYTE> abCut(abPatrol.begin(), abPatrol.begin() + static_cast<long>(nCut));
        CPatrol loaded;
        SLoadStream in(abCut);
        EXPECT_ANY_THROW(loaded.Serialize(in.stream)) << nCut;
    }
    CGuard guard(pCamp2);
    const std::vector<BYTE> abGuard = Stored([&](CSLBuffer& out) { guard.Serialize(out); });
    CGuard loadedGuard;
    SLoadStream in(abGuard);
    loadedGuard.Serialize(in.stream);
    EXPECT_EQ(loadedGuard.GetPost(), guard.GetPost());
    EXPECT_EQ(loadedGuard.GetForm(), pCamp2);
}

TEST(Sentinel, APatrolSavedMidRouteGoesOnFromTheSamePoint)
{
    // The route keeps clear of the camp's other forms: a point their room covers would send the
    // patrol to a free place beside it.
    auto makePatrol = [](CScriptBattle& battle) {
        CPatrol patrol(battle.Form(1, "Camp1"), true);
        for (const D3DXVECTOR2& vPoint : {D3DXVECTOR2(3300, 3700), D3DXVECTOR2(3100, 3700), D3DXVECTOR2(3300, 3700)})
            patrol.GetPath().Add(vPoint);
        return patrol;
    };
    constexpr int SAVED_AT = 23;
    constexpr int WALKED_ON = 30;
    CScriptBattle saved;
    SetUpCamp(saved);
    CPatrol patrol = makePatrol(saved);
    const std::vector<int> aFirst = Walk(saved, patrol, SAVED_AT);
    ASSERT_GT(patrol.GetCurrent(), 0); // on its way, past the first leg
    const std::vector<BYTE> abBattle = saved.Save();
    const std::vector<BYTE> abPatrol = Stored([&](CSLBuffer& out) { patrol.Serialize(out); }, true);
    const std::vector<int> aOn = Walk(saved, patrol, WALKED_ON);
    const std::uint64_t nHash = saved.Hash();
    ASSERT_NE(std::vector<int>(aOn.begin(), aOn.end()), std::vector<int>(WALKED_ON, aOn.front())); // it walked on

    CScriptBattle loaded;
    SetUpCamp(loaded);
    ASSERT_TRUE(loaded.Load(abBattle, saved));
    CPatrol again;
    SLoadStream in(abPatrol, true);
    again.Serialize(in.stream);
    EXPECT_EQ(again.GetCurrent(), aFirst.back());
    EXPECT_EQ(Walk(loaded, again, WALKED_ON), aOn);
    EXPECT_EQ(loaded.Hash(), nHash);
}
