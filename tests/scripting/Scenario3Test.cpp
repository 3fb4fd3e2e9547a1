// Scenario 3 driven on its test battle by stepping the game: the set-up, the wave spawner's
// countdowns and draws, the waves' forms, their way to the gathering point, their merging, the
// armies handed to the AI when disturbed, the final attack, the verdicts in their order, the
// garrison at its post, a save with waves on their way and the gathered army held, and set-ups
// without the scenario's players or AI.

#include "engine/scene/HeadlessScriptPresentation.h"
#include "system/ai/armies/AISeregBase.h"
#include "system/ai/armies/VLTamadoSereg.h"
#include "system/ai/battleai/Level0AI.h"
#include "system/forces/players/Army.h"
#include "system/forces/players/Player.h"
#include "system/foundation/time/RandomGenerator.h"
#include "system/foundation/time/TimeLog.h"
#include "system/gamedata/Egysegtulajdonsag.h"
#include "system/gamedata/MissionDesc.h"
#include "system/gamedata/UnitTemplates.h"
#include "system/scripting/Guard.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/scripts/scenario3/Scenario3Defenders.h"
#include "system/scripting/scripts/scenario3/Scenario3GatheringArmies.h"
#include "system/scripting/scripts/scenario3/Scenario3Values.h"
#include "system/spells/victory/VictoryLocationBase.h"
#include "system/gamedata/QBException.h"
#include "tests/scripting/MissionTestSupport.h"
#include "tests/scripting/ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
using CSpawner = CScriptScenario3GatheringArmies;

// The scenario's places are written out here and not read from the script, so a change in the
// script's own values shows up as a failure.
const VECTOR GATHERING_POINT(-2000.0f, 4000.0f, 0.0f);
const VECTOR PLACE(0.0f, -3000.0f, 0.0f);
// In the order of the script's appear points: 0 in the west, 1 in the south, 2 in the east. Waves
// spawned in one pass join the list of armies on the way in this order too.
const VECTOR APPEAR_POINTS[] = {{-5400.0f, -7500.0f, 0.0f}, {4000.0f, -7500.0f, 0.0f}, {7100.0f, -2000.0f, 0.0f}};

// Null once the spawner has launched the final attack or given up, since it then leaves the
// module.
CSpawner* Spawner(CScriptBattle& battle)
{
    return FindScript<CSpawner>(battle, SOTID_SCENARIO3_GATHERING_ARMIES);
}

CScriptScenario3Defenders* Defenders(CScriptBattle& battle)
{
    return FindScript<CScriptScenario3Defenders>(battle, SOTID_SCENARIO3_DEFENDERS);
}

// For a countdown the clock's query gives the time left, not the time gone by. An unknown id fails
// the test and yields 0.
DWORD Remaining(CScriptBattle& battle, DWORD nCounter)
{
    DWORD nLeft = 0;
    EXPECT_TRUE(battle.Core().GetTimeLog()->QueryRunTime(nCounter, nLeft)) << nCounter;
    return nLeft;
}

// The points' countdowns run out now: each of them spawns in the next pass.
void RunOut(CScriptBattle& battle, std::initializer_list<int> aPoints)
{
    // Takes the ids the spawner holds at this moment. The first run replaces the constructor's
    // countdowns, so call this after the first pass; a countdown reset earlier would be thrown
    // away.
    for (int nPoint : aPoints)
        battle.Core().GetTimeLog()->Reset(Spawner(battle)->GetAppearPoints()[nPoint].nCountdown, 0);
}

CAISeregBase* AIArmyOf(CScriptBattle& battle, const CForm* pForm)
{
    // Player 1 is the computer that sends the waves. The garrison belongs to player 2 and is not
    // found here.
    auto* pAI = dynamic_cast<CLevel0AI*>(battle.Player(1)->GetAI());
    for (CAISeregBase* pSereg : pAI ? pAI->GetSeregs() : AArray<CAISeregBase*>())
        if (pSereg->GetArmy() && pSereg->GetArmy()->IndexOfForm(pForm) >= 0)
            return pSereg;
    return nullptr;
}

// The army's forms stand at the point at once, side by side.
void PlaceArmy(CScriptBattle& battle, CArmy* pArmy, const VECTOR& vPoint)
{
    // The forms stand 150 apart along x, so a third form comes 300 to the right of the point.
    // Distances to a point in the tests below are those of the first form.
    for (int i = 0; i < pArmy->GetFormCount(); ++i)
        SendForm(battle, pArmy->GetForm(i), vPoint + VECTOR(150.0f * static_cast<float>(i), 0.0f, 0.0f));
    battle.RunFrames(2);
}

// The army and its forms stand moved by the offset at once, the forms in their places in it.
void ShiftArmy(CScriptBattle& battle, CArmy* pArmy, const VECTOR& vOffset)
{
    // All forms get the same offset and so keep their formation, unlike PlaceArmy, which puts them
    // in a new row.
    for (int i = 0; i < pArmy->GetFormCount(); ++i)
        SendForm(battle, pArmy->GetForm(i), pArmy->GetForm(i)->GetPosition() + vOffset);
    pArmy->SetPosition(pArmy->GetPosition() + vOffset);
    // The target is set to the new place so that the army has nowhere left to walk to. This comes
    // after SetPosition because it reads the position just set.
    pArmy->SetTargetPosition(pArmy->GetPosition());
    battle.RunFrames(2);
}

// A missile wound: the form is under fire for a while.
void ShootAt(CForm* pForm)
{
    // The wound goes to the first soldier, so the form must still have one. It marks the form as
    // under missile fire, which is what the scripts ask about.
    pForm->GetUnit(0)->Sebez(1, SEBZES_MISSILE, nullptr, false);
}

// Reaches the forms present at the call; a wave spawned later is alive again, so a test that wants
// the computer dead kills it after the last wave.
void KillPlayer(CScriptBattle& battle, int nPlayer)
{
    for (int i = 0; i < battle.Player(nPlayer)->GetFormCount(); ++i)
        KillForm(battle.Player(nPlayer)->GetForm(i));
}

// The random draws of a wave, made again from the generator's state before it.
struct SWaveDraws
{
    int nForms = 0;
    int anRoll[1] = {};
    int anPercent[1] = {};
};

// Sets the simulation channel back to the given state and draws in the spawner's order: size,
// kind, strength. It leaves the channel where the third draw ended, so the caller has to put back
// the state it wants to go on from.
SWaveDraws DrawWaveAgain(int nState)
{
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    random.SetSeed(RANDOM_SIMULATION, nState);
    SWaveDraws draws;
    // The upper bound is not drawn: 2 to 4 gives two or three forms, 0 to 100 a roll up to 99, and
    // 50 to 80 at most 79 percent.
    draws.nForms = random.RandRange(RANDOM_SIMULATION, 2, 4, __FILE__, __LINE__);
    draws.anRoll[0] = random.RandRange(RANDOM_SIMULATION, 0, 100, __FILE__, __LINE__);
    draws.anPercent[0] = random.RandRange(RANDOM_SIMULATION, 50, 80, __FILE__, __LINE__);
    return draws;
}
} // namespace

TEST(Scenario3, TheLoaderSetsTheBattleUpAndTheFirstRunGivesTheShorterCountdownsAlone)
{
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Scenario3"));
    EXPECT_EQ(FirstMissing(battle.Log(), {"Script SOTID_SCENARIO3_LOADER added", "Script SOTID_SCENARIO3_WIN added",
                                          "Script SOTID_SCENARIO3_GATHERING_ARMIES added",
                                          "Script SOTID_SCENARIO3_DEFENDERS added",
                                          "Script SOTID_GENERAL_DIFFICULTY_LEVEL added",
                                          "Script deleted, name: SOTID_SCENARIO3_LOADER"}),
              "");
    auto* pAI = dynamic_cast<CLevel0AI*>(battle.Player(1)->GetAI());
    ASSERT_NE(pAI, nullptr);
    EXPECT_FALSE(pAI->IsRangeFightEnabled());
    const CMissionObjective* pObjective = battle.MissionManager().GetMissionDesc()->GetObjective(0);
    ASSERT_EQ(pObjective->GetWorldPoints().GetCount(), 1);
    EXPECT_EQ(pObjective->GetWorldPoints()[0], D3DXVECTOR2(100.0f, -2500.0f));
    EXPECT_EQ(pObjective->GetState(), 0);
    EXPECT_EQ(battle.Presentation().GetCameraMovement().GetFormLeash(), -1.0f);
    EXPECT_EQ(battle.Core().GetPrecipitation(), 0u);
    EXPECT_EQ(battle.Core().GetWind(), 0u);
    EXPECT_EQ(battle.Core().GetTimeOfDay(), 0u);

    // The constructor's longer countdowns are still in place after the start. The first pass
    // throws them away and sets the shorter ones.
    RunToNextPass(battle);
    ASSERT_NE(Spawner(battle), nullptr);
    ASSERT_FALSE(Spawner(battle)->IsFirstRunPending());
    // The clock holds the three countdowns of the first run, and no other.
    const AArray<CSpawner::SAppearPositionData>& aPoints = Spawner(battle)->GetAppearPoints();
    ASSERT_EQ(aPoints.GetCount(), 3);
    // The constructor took three ids in a row, and the first run the next three.
    CTimeLog& clock = *battle.Core().GetTimeLog();
    // If the constructor took ids n to n + 2, the first run took n + 3 to n + 5. So three below a
    // current id lies the one it replaced, which must be gone from the clock. This holds only as
    // long as nothing else takes an id in between.
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(clock.Exists(aPoints[i].nCountdown)) << i;
        EXPECT_EQ(aPoints[i].nCountdown, aPoints[0].nCountdown + static_cast<DWORD>(i)) << i;
        EXPECT_FALSE(clock.Exists(aPoints[i].nCountdown - 3)) << i;
    }
    const int anFirstRun[][2] = {{45000, 150000}, {90000, 300000}, {90000, 300000}};
    for (int i = 0; i < 3; ++i)
    {
        // A little time may have passed since the countdown was set, hence the 2000 less at the
        // lower end: point 0 must have more than 43000 left. At the upper end none is needed, as
        // time only takes away from the draw.
        EXPECT_GT(Remaining(battle, aPoints[i].nCountdown), static_cast<DWORD>(anFirstRun[i][0] - 2000)) << i;
        EXPECT_LT(Remaining(battle, aPoints[i].nCountdown), static_cast<DWORD>(anFirstRun[i][1])) << i;
    }

    // Each wave in the first pass after its countdown ran out, and then its point counts anew.
    const int anAfterWave[][2] = {{180000, 300000}, {360000, 600000}, {360000, 600000}};
    // The readings of the pass before. A countdown can only shrink between passes, so a greater
    // reading means that it was set anew, and that is how a wave is noticed.
    DWORD anLeft[3] = {};
    for (int i = 0; i < 3; ++i)
        anLeft[i] = Remaining(battle, aPoints[i].nCountdown);
    int nWaves = 0;
    // The longest first countdown is under 300 seconds and a pass takes about one, so all three
    // points have had their first wave within 320 passes; two waves are enough here.
    for (int nPass = 0; nPass < 320 && nWaves < 2; ++nPass)
    {
        RunToNextPass(battle);
        for (int i = 0; i < 3; ++i)
        {
            const DWORD nLeft = Remaining(battle, aPoints[i].nCountdown);
            // A countdown at zero after a pass would mean that the spawner put the wave off to the
            // next one.
            ASSERT_GT(nLeft, 0u) << "a countdown run out is a wave in the same pass";
            if (nLeft > anLeft[i])
            {
                ++nWaves;
                // Passes are a second apart, give or take one frame. A countdown that ran out
                // since the last pass cannot have had more than that left.
                EXPECT_LT(anLeft[i], 1000u + CScriptBattle::FRAME_MS) << "ran out since the last pass";
                EXPECT_GT(nLeft, static_cast<DWORD>(anAfterWave[i][0] - 1000)) << i;
                EXPECT_LT(nLeft, static_cast<DWORD>(anAfterWave[i][1])) << i;
                const AArray<CSpawner::SArmyData>& aOnTheWay = Spawner(battle)->GetArmiesOnTheWay();
                // A new wave is added at the end of the list, and its first form stands on the
                // appear point itself, without an offset.
                EXPECT_NEAR(aOnTheWay[aOnTheWay.GetCount() - 1].army->GetForm(0)->GetPosition().x, APPEAR_POINTS[i].x,
                            1.0f);
            }
            anLeft[i] = nLeft;
        }
        ASSERT_EQ(Spawner(battle)->GetWavesSpawned(), nWaves);
    }
    EXPECT_EQ(nWaves, 2);
    EXPECT_EQ(FirstMissing(battle.Log(), {"1.wave spawned", "2.wave spawned"}), "");
}

TEST(Scenario3, TheFirstRunReplacesTheConstructorsCountdownsDrawingInOrder)
{
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Scenario3"));
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    // Taken before the constructor, which already draws three numbers; the replay at the end has
    // to start from here.
    const int nState = random.GetState(RANDOM_SIMULATION);
    // Made outside the scripting module and run by hand. No frame passes in between, so what is
    // left of a countdown equals the number drawn for it, to the millisecond.
    auto pSpawner = std::make_unique<CSpawner>();
    CTimeLog& clock = *battle.Core().GetTimeLog();
    DWORD anMade[3] = {};
    DWORD anMadeMs[3] = {};
    for (int i = 0; i < 3; ++i)
    {
        anMade[i] = pSpawner->GetAppearPoints()[i].nCountdown;
        anMadeMs[i] = Remaining(battle, anMade[i]);
    }
    ASSERT_TRUE(pSpawner->Run());
    DWORD anFirstMs[3] = {};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_FALSE(clock.Exists(anMade[i])) << i;
        // New ids and not just new times: the old entries are removed and others put in their
        // place.
        EXPECT_NE(pSpawner->GetAppearPoints()[i].nCountdown, anMade[i]) << i;
        anFirstMs[i] = Remaining(battle, pSpawner->GetAppearPoints()[i].nCountdown);
    }
    // The same six draws made again: the constructor's three, then the first run's.
    random.SetSeed(RANDOM_SIMULATION, nState);
    // The constructor's three ranges come first, then the first run's. Both go through the points
    // in the order 0, 1, 2, and a change in that order would shift the draws.
    const int anRanges[][2] = {{180000, 300000}, {360000, 600000}, {360000, 600000},
                               {45000, 150000},  {90000, 300000},  {90000, 300000}};
    for (int i = 0; i < 6; ++i)
    {
        const DWORD nDrawn = static_cast<DWORD>(
            random.RandRange(RANDOM_SIMULATION, anRanges[i][0], anRanges[i][1], __FILE__, __LINE__));
        // Draws 0 to 2 belong to the constructor and 3 to 5 to the first run: draw 4 is compared
        // with anFirstMs[1], the first run's countdown for point 1.
        EXPECT_EQ(i < 3 ? anMadeMs[i] : anFirstMs[i - 3], nDrawn) << i;
    }
    // Gone with the script, its countdowns leave the clock.
    const DWORD nFirst = pSpawner->GetAppearPoints()[0].nCountdown;
    pSpawner.reset();
    EXPECT_FALSE(clock.Exists(nFirst));
}

TEST(Scenario3, TheUnitTableSharesTheRollsByItsWeights)
{
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Scenario3"));
    CSpawner* pSpawner = Spawner(battle);
    ASSERT_NE(pSpawner, nullptr);
    // The first and last roll of each kind. Rolls 0 to 23 give kind 10 a weight of 24; the others
    // have 13, 18, 20, 15 and 10, which makes 100 together. Changing one weight moves the borders
    // of the kinds after it.
    const struct
    {
        int nRoll;
        EGYSEGTIPUS eType;
    } cases[] = {{0, 10}, {23, 10}, {24, 13}, {36, 13}, {37, 2}, {54, 2},
                 {55, 42}, {74, 42}, {75, 7}, {89, 7}, {90, 20}, {99, 20}};
    for (const auto& c : cases)
    {
        ASSERT_NE(pSpawner->TemplateForRoll(c.nRoll), nullptr) << c.nRoll;
        EXPECT_EQ(pSpawner->TemplateForRoll(c.nRoll)->m_eType, c.eType) << c.nRoll;
    }
    // 100 lies just past the last border and finds nothing. PickUnitTemplate rolls no higher than
    // 99, so its 200 picks must all find a kind.
    EXPECT_EQ(pSpawner->TemplateForRoll(100), nullptr);
    for (int i = 0; i < 200; ++i)
        EXPECT_NE(pSpawner->PickUnitTemplate(), nullptr);
}

TEST(Scenario3, AWavesFormsTakeTheirDrawnKindsAndSizesAtTheirOffsets)
{
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Scenario3"));
    CSpawner* pSpawner = Spawner(battle);
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    const VECTOR vAt(-1000.0f, 0.0f, 0.0f);
    const VECTOR aOffsets[] = {{0.0f, 0.0f, 0.0f}, {400.0f, 0.0f, 0.0f}, {0.0f, 400.0f, 0.0f}};
    bool abSizes[2] = {};
    // Twelve waves, to give both sizes a chance to turn up, which is checked after the loop.
    for (int nWave = 0; nWave < 12; ++nWave)
    {
        // The state before and after the wave: the first is needed to make the draws again, the
        // second to undo that.
        const int nState = random.GetState(RANDOM_SIMULATION);
        CArmy* pArmy = pSpawner->SpawnWave(vAt);
        ASSERT_NE(pArmy, nullptr);
        const int nAfter = random.GetState(RANDOM_SIMULATION);
        // The wave's size, then the first form's kind and size come before any soldier is made
        // (making soldiers draws on the channel too).
        const SWaveDraws draws = DrawWaveAgain(nState);
        // Puts the channel back where the wave left it. Without this the replay would change the
        // numbers drawn from here on.
        random.SetSeed(RANDOM_SIMULATION, nAfter);
        ASSERT_EQ(pArmy->GetFormCount(), draws.nForms);
        // Two forms mark place 0 and three forms place 1.
        abSizes[draws.nForms - 2] = true;
        battle.RunFrames(1);
        for (int i = 0; i < draws.nForms; ++i)
        {
            const CForm* pForm = pArmy->GetForm(i);
            const CEgysegtulajdonsag* pTemplate = GetUnitTypeProperties(pForm->GetUnit(0)->m_Properties.m_eType);
            if (i == 0)
            {
                // Compares the pointers, as both sides refer to the one shared template of that
                // kind.
                EXPECT_EQ(pTemplate, pSpawner->TemplateForRoll(draws.anRoll[0]));
                // Multiplied first and then cut to a whole number: 67 percent of 50 soldiers is
                // 3350 / 100 = 33. Dividing first would give 0.
                EXPECT_EQ(pForm->GetUnitCount(), draws.anPercent[0] * pTemplate->m_nSoldiers / 100);
            }
            // For the later forms the roll is not known, so it is only checked that some roll from
            // 0 to 99 leads to their kind.
            bool bInTable = false;
            for (int r = 0; r < 100; ++r)
                bInTable = bInTable || pSpawner->TemplateForRoll(r) == pTemplate;
            EXPECT_TRUE(bInTable) << i;
            EXPECT_EQ(pForm->GetPlayer(), battle.Player(1));
            EXPECT_GE(pForm->GetUnitCount(), 50 * pTemplate->m_nSoldiers / 100);
            // 79 and not 80, since the upper bound of the draw is left out.
            EXPECT_LE(pForm->GetUnitCount(), 79 * pTemplate->m_nSoldiers / 100);
            EXPECT_EQ(pForm->GetName(), "ordovan");
            EXPECT_TRUE(pForm->GetFlag(CForm::FLAG_HIDING_ALLOWED));
            // The flag stays off while the spawner holds the army. The later tests take it as the
            // sign that the AI has taken over.
            EXPECT_FALSE(pForm->GetFlag(CForm::FLAG_MAY_FIGHT_BACK));
            // Offsets go by the form's place in the wave: a wave of two uses the first two, a wave
            // of three has its last form 400 further along y.
            EXPECT_NEAR(pForm->GetPosition().x, (vAt + aOffsets[i]).x, 1.0f) << i;
            EXPECT_NEAR(pForm->GetPosition().y, (vAt + aOffsets[i]).y, 1.0f) << i;
        }
    }
    EXPECT_TRUE(abSizes[0] && abSizes[1]) << "waves of two and of three";
    // Without a template a wave ends at its first form, with no army.
    pSpawner->GetUnitTable().RemoveAll();
    EXPECT_EQ(pSpawner->PickUnitTemplate(), nullptr);
    EXPECT_EQ(pSpawner->SpawnWave(vAt), nullptr);
    EXPECT_NE(battle.Log().find("Could not get appearing unit"), std::string::npos);
}

TEST(Scenario3, TwoPointsRunningOutAtTheSeventhWaveMakeNineAndTheFlagComesInTheNextPass)
{
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Scenario3"));
    RunToNextPass(battle);
    // Two rounds of three waves make six, and one more makes seven, the last count at which a pass
    // still begins below eight.
    for (int nRound = 0; nRound < 2; ++nRound)
    {
        RunOut(battle, {0, 1, 2});
        RunToNextPass(battle);
    }
    ASSERT_EQ(Spawner(battle)->GetWavesSpawned(), 6);
    RunOut(battle, {0});
    RunToNextPass(battle);
    ASSERT_EQ(Spawner(battle)->GetWavesSpawned(), 7);
    // The number of waves is looked at once, before the points are gone through. A pass that
    // begins at seven therefore spawns for both points and ends at nine.
    RunOut(battle, {0, 1});
    RunToNextPass(battle);
    EXPECT_EQ(Spawner(battle)->GetWavesSpawned(), 9);
    // The flag too is decided at the start of a pass, from the count found there, so it is still
    // off in the pass that went past eight.
    EXPECT_FALSE(gbLastWaveAppeared);
    EXPECT_NE(battle.Log().find("9.wave spawned"), std::string::npos);
    // A third point runs out now to show that the pass which sets the flag spawns nothing more.
    RunOut(battle, {2});
    RunToNextPass(battle);
    EXPECT_TRUE(gbLastWaveAppeared);
    EXPECT_EQ(Spawner(battle)->GetWavesSpawned(), 9) << "no wave after the eighth";
    EXPECT_EQ(Spawner(battle)->GetArmiesOnTheWay().GetCount(), 9) << "no final attack with armies on the way";
}

TEST(Scenario3, TheWavesWalkTheirWaypointsMergeAtTheGatheringPointAndFaceThePlace)
{
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Scenario3"));
    RunToNextPass(battle);
    RunOut(battle, {0, 1});
    RunToNextPass(battle);
    CSpawner* pSpawner = Spawner(battle);
    ASSERT_EQ(pSpawner->GetArmiesOnTheWay().GetCount(), 2);
    // Standing at its appear point the wave was sent to its first waypoint at once: point 0's
    // straight to the gathering point, point 1's to its own waypoint first.
    const CSpawner::SArmyData& first = pSpawner->GetArmiesOnTheWay()[0];
    const CSpawner::SArmyData& second = pSpawner->GetArmiesOnTheWay()[1];
    // The list holds the waypoints still ahead; the one being walked to has been taken out
    // already. Point 0's army has nothing after the gathering point, while point 1's still has it
    // to come.
    EXPECT_EQ(first.aWaypoints.GetCount(), 0);
    ASSERT_EQ(second.aWaypoints.GetCount(), 1);
    EXPECT_EQ(second.aWaypoints[0], GATHERING_POINT);
    battle.RunFrames(5);
    EXPECT_TRUE(first.army->GetForm(0)->IsMovingState());
    EXPECT_TRUE(second.army->GetForm(0)->IsMovingState());
    // The pointers are copied out because the records belong to the spawner's list, which changes
    // when an army arrives. The references above are not used after that.
    CArmy* pFirst = first.army;
    CArmy* pSecond = second.army;

    // Stopped short of the gathering point, an army is sent there again each time it stands.
    PlaceArmy(battle, pSecond, VECTOR(3600.0f, -2000.0f, 0.0f));
    RunToNextPass(battle);
    ASSERT_EQ(pSpawner->GetArmiesOnTheWay().GetCount(), 2);
    EXPECT_EQ(pSpawner->GetArmiesOnTheWay()[1].aWaypoints.GetCount(), 0);
    battle.RunFrames(5);
    EXPECT_TRUE(pSecond->GetForm(0)->IsMovingState());
    // About 2236 from the gathering point (2000 in x, 1000 in y), too far to count as arrived.
    // With no waypoint left, a standing army must still be given its goal again, or it would stop
    // here for good.
    PlaceArmy(battle, pSecond, VECTOR(0.0f, 3000.0f, 0.0f));
    RunToNextPass(battle);
    battle.RunFrames(5);
    EXPECT_TRUE(pSecond->GetForm(0)->IsMovingState()) << "to the gathering point again";
    ASSERT_EQ(pSpawner->GetArmiesOnTheWay().GetCount(), 2);

    // The first to arrive is the gathered army; the next one's forms join it.
    PlaceArmy(battle, pFirst, GATHERING_POINT + VECTOR(-200.0f, 0.0f, 0.0f));
    RunToNextPass(battle);
    EXPECT_EQ(pSpawner->GetGatheredArmy(), pFirst);
    ASSERT_EQ(pSpawner->GetArmiesOnTheWay().GetCount(), 1);
    // Both counts are read before the merge, since the second army is empty afterwards.
    const int nFirstForms = pFirst->GetFormCount();
    const int nSecondForms = pSecond->GetFormCount();
    PlaceArmy(battle, pSecond, GATHERING_POINT + VECTOR(-300.0f, 300.0f, 0.0f));
    RunToNextPass(battle);
    EXPECT_EQ(pSpawner->GetArmiesOnTheWay().GetCount(), 0);
    // The army that came first stays the gathered one and takes the others in, so a pointer to it
    // holds through the merge.
    ASSERT_EQ(pSpawner->GetGatheredArmy(), pFirst);
    EXPECT_EQ(pFirst->GetFormCount(), nFirstForms + nSecondForms);
    EXPECT_EQ(pSecond->GetFormCount(), 0);
    battle.RunFrames(5);
    const VECTOR vFacing = pFirst->GetDirection();
    const VECTOR vToPlace = PLACE - pFirst->GetPosition();
    // A dot product above zero asks only that the army faces within 90 degrees of the place.
    EXPECT_GT(vFacing.x * vToPlace.x + vFacing.y * vToPlace.y, 0.0f) << "turned toward the place";
    EXPECT_EQ(AIArmyOf(battle, pFirst->GetForm(0)), nullptr) << "held until disturbed";
    EXPECT_FALSE(pFirst->GetForm(0)->GetFlag(CForm::FLAG_MAY_FIGHT_BACK));
}

TEST(Scenario3, ADisturbedArmyGoesToTheAIAndTheGatheredArmyWhenItIsDisturbed)
{
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Scenario3"));
    RunToNextPass(battle);
    RunOut(battle, {0, 1, 2});
    RunToNextPass(battle);
    CSpawner* pSpawner = Spawner(battle);
    ASSERT_EQ(pSpawner->GetArmiesOnTheWay().GetCount(), 3);
    // Held by their forms: the AI may replace an army it is given.
    CArmy* pWest = pSpawner->GetArmiesOnTheWay()[0].army;
    CForm* pSouthForm = pSpawner->GetArmiesOnTheWay()[1].army->GetForm(0);
    CForm* pEastForm = pSpawner->GetArmiesOnTheWay()[2].army->GetForm(0);
    CForm* pWestForm = pWest->GetForm(0);
    // A human form the human does not command does not disturb; one he commands does.
    CForm* pKnights = battle.Form(0, "Knights");
    // The knights go to the east army with the flag off, and a pass runs; then the flag goes on
    // and another pass runs. The flag is the one thing changed on purpose between the two, so it
    // must be what makes the army count as disturbed.
    pKnights->SetFlag(CForm::FLAG_MAY_FIGHT_BACK, false);
    SendForm(battle, pKnights, pEastForm->GetPosition() + VECTOR(-1500.0f, 0.0f, 0.0f));
    RunToNextPass(battle);
    EXPECT_EQ(pSpawner->GetArmiesOnTheWay().GetCount(), 3);
    pKnights->SetFlag(CForm::FLAG_MAY_FIGHT_BACK, true);
    RunToNextPass(battle);
    ASSERT_EQ(pSpawner->GetArmiesOnTheWay().GetCount(), 2);
    // The east army was last in the list, so the south one keeps index 1.
    EXPECT_EQ(pSpawner->GetArmiesOnTheWay()[1].army->GetForm(0), pSouthForm);
    auto* pSent = dynamic_cast<CVLTamadoSereg*>(AIArmyOf(battle, pEastForm));
    ASSERT_NE(pSent, nullptr) << "handed to the AI";
    ASSERT_NE(pSent->GetTargetCell(false), nullptr);
    // The target is a cell of the net near the gathering point and not the point itself, hence the
    // tolerance of 100.
    EXPECT_NEAR(pSent->GetTargetCell(false)->x, GATHERING_POINT.x, 100.0f);
    EXPECT_NEAR(pSent->GetTargetCell(false)->y, GATHERING_POINT.y, 100.0f);
    // Shot at on its way.
    ShootAt(pSouthForm);
    RunToNextPass(battle);
    ASSERT_EQ(pSpawner->GetArmiesOnTheWay().GetCount(), 1);
    // The AI's forms carry the flag its armies' forms get.
    EXPECT_TRUE(pSouthForm->GetFlag(CForm::FLAG_MAY_FIGHT_BACK)) << "the AI's now";

    // The gathered army: held while the human stays beyond 800, handed over within.
    PlaceArmy(battle, pWest, GATHERING_POINT);
    RunToNextPass(battle);
    ASSERT_EQ(pSpawner->GetGatheredArmy(), pWest);
    // The limit is 800: 1200 off leaves the army held and 700 off gives it away.
    SendForm(battle, battle.Form(0, "Squires"), GATHERING_POINT + VECTOR(0.0f, -1200.0f, 0.0f));
    RunToNextPass(battle);
    ASSERT_EQ(pSpawner->GetGatheredArmy(), pWest);
    EXPECT_FALSE(pWestForm->GetFlag(CForm::FLAG_MAY_FIGHT_BACK));
    SendForm(battle, battle.Form(0, "Squires"), GATHERING_POINT + VECTOR(0.0f, -700.0f, 0.0f));
    RunToNextPass(battle);
    EXPECT_EQ(pSpawner->GetGatheredArmy(), nullptr);
    EXPECT_TRUE(pWestForm->GetFlag(CForm::FLAG_MAY_FIGHT_BACK)) << "the AI's now";
}

TEST(Scenario3, AfterTheLastWaveWithNoArmyOnItsWayEveryAIArmyAttacksThePlace)
{
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Scenario3"));
    RunToNextPass(battle);
    // The third round starts at six waves, below the limit of eight, so it still spawns for all
    // three points and ends at nine.
    for (int nRound = 0; nRound < 3; ++nRound)
    {
        RunOut(battle, {0, 1, 2});
        RunToNextPass(battle);
    }
    CSpawner* pSpawner = Spawner(battle);
    ASSERT_EQ(pSpawner->GetWavesSpawned(), 9);
    // The armies are copied out first, because the spawner's list shrinks while they arrive.
    AArray<CArmy*> aArmies;
    for (const CSpawner::SArmyData& record : pSpawner->GetArmiesOnTheWay())
        aArmies.Add(record.army);
    // Held by its form: the AI may replace an army it is given.
    CForm* pFirstForm = aArmies[0]->GetForm(0);
    for (CArmy* pArmy : aArmies)
        PlaceArmy(battle, pArmy, GATHERING_POINT);
    // Several passes are allowed for the arrivals, the merging and the attack. The loop ends as
    // soon as the spawner has deleted itself.
    for (int i = 0; i < 5 && Spawner(battle); ++i)
        RunToNextPass(battle);
    ASSERT_EQ(Spawner(battle), nullptr);
    EXPECT_TRUE(gbLastWaveAppeared);
    EXPECT_EQ(FirstMissing(battle.Log(), {"Commence final attack", "Script deleted, name: SOTID_SCENARIO3_GATHERING_ARMIES"}),
              "");
    // If the form is in no AI army, or in one of another kind, the cast gives null. The attack
    // goes to location 0 with the brave flag set.
    auto* pGathered = dynamic_cast<CVLTamadoSereg*>(AIArmyOf(battle, pFirstForm));
    ASSERT_NE(pGathered, nullptr);
    EXPECT_EQ(pGathered->GetTargetVL(), 0);
    EXPECT_TRUE(pGathered->IsBrave());
}

TEST(Scenario3, TheVerdictsComeInTheirOrder)
{
    enum EOutcome
    {
        GOES_ON,
        LOST,
        WON
    };
    // Each case names a change to the battle, the outcome expected one pass later and the log line
    // that goes with it. The last case meets the conditions of both verdicts and so fixes their
    // order: losing the place is looked at before winning.
    const struct
    {
        const char* pszWhat;
        void (*set)(CScriptBattle& battle);
        EOutcome outcome;
        const char* pszLine;
    } cases[] = {
        {"the human's forms fallen", [](CScriptBattle& b) { KillPlayer(b, 0); }, LOST, "Human has lost( eliminated )"},
        {"only forms the human does not command",
         [](CScriptBattle& b) {
             // The forms stay alive; they merely lose the flag that marks them as the human's to
             // command. Left with no others, he counts as eliminated.
             for (int i = 0; i < b.Player(0)->GetFormCount(); ++i)
                 b.Player(0)->GetForm(i)->SetFlag(CForm::FLAG_MAY_FIGHT_BACK, false);
         },
         LOST, "Human has lost( eliminated )"},
        {"the place the computer's",
         [](CScriptBattle& b) { b.Core().GetVictoryLocations()[0]->SetOwner(b.Player(1)); }, LOST,
         "Human has lost( lost VL )"},
        {"the place nobody's while waves come",
         [](CScriptBattle& b) { b.Core().GetVictoryLocations()[0]->SetOwner(nullptr); }, GOES_ON, nullptr},
        {"the computer dead before the last wave", [](CScriptBattle& b) { KillPlayer(b, 1); }, GOES_ON, nullptr},
        {"the last wave in, the computer alive", [](CScriptBattle&) { gbLastWaveAppeared = true; }, GOES_ON, nullptr},
        {"the last wave in and the computer dead",
         [](CScriptBattle& b) {
             gbLastWaveAppeared = true;
             KillPlayer(b, 1);
         },
         WON, "Human has won( last wave appeared and AI is eliminated ) "},
        {"the place lost with the last wave in and the computer dead",
         [](CScriptBattle& b) {
             // The flag and the dead computer alone would win, as the case before shows.
             gbLastWaveAppeared = true;
             KillPlayer(b, 1);
             b.Core().GetVictoryLocations()[0]->SetOwner(b.Player(1));
         },
         LOST, "Human has lost( lost VL )"},
    };
    // A battle for each case, as a verdict ends the win script. The pass before the change lets
    // the scripts start, and the one after it has to bring the verdict.
    for (const auto& c : cases)
    {
        CScriptBattle battle;
        ASSERT_TRUE(battle.StartMission("Scenario3"));
        RunToNextPass(battle);
        c.set(battle);
        RunToNextPass(battle);
        // IScriptBase is enough here, since it matters only whether the script is still there.
        const bool bEnded = FindScript<IScriptBase>(battle, SOTID_SCENARIO3_WIN) == nullptr;
        EXPECT_EQ(bEnded, c.outcome != GOES_ON) << c.pszWhat;
        EXPECT_EQ(battle.Player(0)->HasWon(), c.outcome == WON) << c.pszWhat;
        EXPECT_EQ(battle.Player(1)->HasWon(), c.outcome == LOST) << c.pszWhat;
        const int nState = battle.MissionManager().GetMissionDesc()->GetObjective(0)->GetState();
        EXPECT_EQ(nState, c.outcome == WON    ? CMissionObjective::STATE_ACCOMPLISHED
                          : c.outcome == LOST ? CMissionObjective::STATE_FAILED
                                              : 0)
            << c.pszWhat;
        EXPECT_EQ(Shown(battle, 2544), c.outcome == WON ? 1 : 0) << c.pszWhat;
        EXPECT_EQ(Shown(battle, 2545), c.outcome == LOST ? 1 : 0) << c.pszWhat;
        // Cases that go on have no line to look for, and their pointer is null.
        if (c.pszLine)
        {
            EXPECT_NE(battle.Log().find(c.pszLine), std::string::npos) << c.pszWhat;
        }
    }
    // Some cases set this global by hand. If it outlived its battle, the next case would start
    // with the last wave already in.
    EXPECT_FALSE(gbLastWaveAppeared) << "reset with the battle";
}

TEST(Scenario3, TheGarrisonTakesOnEnemiesFarAroundOnceShotAtAndReturnsToItsPostAfterwards)
{
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Scenario3"));
    RunToNextPass(battle);
    CScriptScenario3Defenders* pDefenders = Defenders(battle);
    ASSERT_NE(pDefenders, nullptr);
    ASSERT_NE(pDefenders->GetGuard(), nullptr);
    CArmy* pArmy = pDefenders->GetGuard()->GetArmy();
    ASSERT_NE(pArmy, nullptr);
    ASSERT_EQ(pArmy->GetFormCount(), 3);
    // The garrison is made of the third player's first three forms.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pArmy->GetForm(i), battle.Player(2)->GetForm(i));
    const VECTOR vPost = pDefenders->GetGuard()->GetPost();
    EXPECT_NEAR(vPost.x, 2500.0f, 100.0f);
    EXPECT_NEAR(vPost.y, -4000.0f, 100.0f);

    // Reads the army's position again at each call and measures on the ground, leaving height out.
    const auto distanceToPost = [&] {
        const VECTOR vTo = pArmy->GetPosition() - vPost;
        return std::sqrt(vTo.x * vTo.x + vTo.y * vTo.y);
    };
    // Within 3500 of the post they stay where they are.
    ShiftArmy(battle, pArmy, VECTOR(-3000.0f, 0.0f, 0.0f));
    RunToNextPass(battle);
    RunToNextPass(battle);
    battle.RunFrames(10);
    EXPECT_NEAR(distanceToPost(), 3000.0f, 1.0f);
    EXPECT_FALSE(pDefenders->IsRadiusRaised());
    // Far from it and under fire: the radius is raised, and they are not pulled back.
    ShiftArmy(battle, pArmy, VECTOR(-1500.0f, 0.0f, 0.0f));
    ShootAt(pArmy->GetForm(1));
    RunToNextPass(battle);
    EXPECT_TRUE(pDefenders->IsRadiusRaised());
    // One form was hit, but the radius goes up for all three.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pArmy->GetForm(i)->GetEngageRadius(), 3500) << i;
    // A second hit prolongs the fire and must not raise the radius again; the log is checked for
    // that at the end.
    ShootAt(pArmy->GetForm(2));
    for (int i = 0; i < 5; ++i)
        RunToNextPass(battle);
    EXPECT_NEAR(distanceToPost(), 4500.0f, 1.0f);
    // Once the fire has stopped long enough, back to the post.
    for (int i = 0; i < 20 && pArmy->IsAnyFormMissileAttacked(); ++i)
        RunToNextPass(battle);
    ASSERT_FALSE(pArmy->IsAnyFormMissileAttacked());
    EXPECT_NEAR(distanceToPost(), 4500.0f, 1.0f);
    RunToNextPass(battle);
    battle.RunFrames(100);
    // A march begun is enough: at least 50 nearer to the post after a hundred frames.
    EXPECT_LT(distanceToPost(), 4450.0f) << "on its way back";
    const std::string sLog = battle.Log();
    const size_t nFirst = sLog.find("Increase AAR of defender forms");
    ASSERT_NE(nFirst, std::string::npos);
    // Searching on from just behind the first find shows that the line stands in the log once.
    EXPECT_EQ(sLog.find("Increase AAR of defender forms", nFirst + 1), std::string::npos) << "once";
}

TEST(Scenario3, SavedWithWavesOnTheirWayAndTheGatheredArmyHeldItGoesOnToTheSameHashesAndVerdict)
{
    constexpr int STRETCHES = 12;
    // The same input for both runs. With two waves before the save, stretches 1 and 2 bring three
    // each, so the count goes from 2 to 5 and then to 8, which ends the waves. The computer is
    // killed only in stretch 6, when no new wave can bring it back.
    const auto stretch = [](CScriptBattle& battle, int i) {
        if (i == 1 || i == 2)
            RunOut(battle, {0, 1, 2});
        if (i == 6)
            KillPlayer(battle, 1);
    };
    std::vector<BYTE> save;
    DWORD nSavedAt = 0;
    std::vector<std::uint64_t> aHashes;
    {
        CScriptBattle battle;
        ASSERT_TRUE(battle.StartMission("Scenario3"));
        RunToNextPass(battle);
        RunOut(battle, {0, 1});
        RunToNextPass(battle);
        // One army is gathered and the other still walking, so the save has to keep both kinds of
        // record.
        PlaceArmy(battle, Spawner(battle)->GetArmiesOnTheWay()[0].army, GATHERING_POINT);
        RunToNextPass(battle);
        ASSERT_NE(Spawner(battle)->GetGatheredArmy(), nullptr);
        ASSERT_EQ(Spawner(battle)->GetArmiesOnTheWay().GetCount(), 1);
        // A few frames past the pass, so that the save does not fall right on it.
        battle.RunFrames(3);
        save = battle.Save();
        nSavedAt = battle.RealMs();
        for (int i = 0; i < STRETCHES; ++i)
        {
            stretch(battle, i);
            battle.RunFrames(100);
            aHashes.push_back(battle.Hash());
        }
        ASSERT_TRUE(battle.Player(0)->HasWon());
    }
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Scenario3"));
    ASSERT_TRUE(battle.Load(save, nSavedAt));
    ASSERT_NE(Spawner(battle), nullptr);
    EXPECT_NE(Spawner(battle)->GetGatheredArmy(), nullptr);
    EXPECT_EQ(Spawner(battle)->GetArmiesOnTheWay().GetCount(), 1);
    // A spawner as freshly started would have no waves. With the wrong count the eighth wave would
    // come at another time and the verdict with it.
    EXPECT_EQ(Spawner(battle)->GetWavesSpawned(), 2);
    for (int i = 0; i < STRETCHES; ++i)
    {
        stretch(battle, i);
        battle.RunFrames(100);
        // Stops at the first stretch that differs, as what follows would differ too.
        ASSERT_EQ(battle.Hash(), aHashes[static_cast<size_t>(i)]) << "after " << (i + 1) * 100 << " frames";
    }
    EXPECT_TRUE(battle.Player(0)->HasWon());
    EXPECT_FALSE(battle.Player(1)->HasWon());
}

TEST(Scenario3, ASetUpWithoutTheGarrisonOrTheAIEndsOnlyTheScriptConcerned)
{
    CScriptBattle battle;
    battle.AddPlayer(false);
    battle.AddPlayer(true);
    // The third player is there but has no forms, so the garrison's army cannot be made. The win
    // script finds no location and the spawner no level-0 AI: three scripts end, each for its own
    // reason.
    battle.AddPlayer(true);
    battle.AddForm(0, {"Knights", 12, 1000, 1000});
    battle.AddForm(1, {"Raiders", 12, 3000, 3000});
    battle.AddScriptKey("SOTID_SCENARIO3_LOADER");
    auto pDesc = std::make_unique<CMissionDesc>();
    pDesc->AddObjective(CMissionObjective());
    battle.MissionManager().SetMissionDesc(std::move(pDesc));
    ASSERT_TRUE(battle.Start());
    RunToNextPass(battle);
    const std::string sLog = battle.Log();
    for (const char* pszLine : {"Defender army creation failed", "Script deleted, name: SOTID_SCENARIO3_DEFENDERS",
                                "Can't get VL, script aborted", "Script deleted, name: SOTID_SCENARIO3_WIN",
                                "Can't get AI, script aborted",
                                "Script deleted, name: SOTID_SCENARIO3_GATHERING_ARMIES"})
        EXPECT_NE(sLog.find(pszLine), std::string::npos) << pszLine;
    // A script that gives up must leave the battle itself running.
    EXPECT_EQ(battle.Core().GetGameState(), CCore::GS_RUNNING);
}

TEST(Scenario3, AGatheringPointOffTheNetEndsTheSpawnerWhenAnArmyIsDisturbedAndABrokenRecordFailsItsLoad)
{
    CScriptBattle battle;
    battle.AddPlayer(false);
    battle.AddPlayer(true);
    battle.AddForm(0, {"Knights", 12, 1500, 1000});
    battle.AddForm(1, {"Raiders", 12, 3000, 3000});
    battle.AddVictoryLocation(0, VECTOR(500.0f, 500.0f, 0.0f));
    ASSERT_TRUE(battle.Start());
    // The spawner needs a level-0 AI and ends without one, as the test before shows, so it is
    // given here by hand.
    battle.Player(1)->SetAI(new CLevel0AI());
    // One appear point on the net whose countdown has run out; the gathering point beyond the
    // net's edge.
    CTimeLog& clock = *battle.Core().GetTimeLog();
    const DWORD nCountdown = clock.GetNewID();
    // A countdown of zero has run out at once, so the first pass already spawns a wave.
    ASSERT_TRUE(clock.AddCountdown(nCountdown, 0));
    // The values go out in the order in which Serialize reads them back, so a change to the
    // spawner's record has to be followed here.
    const std::vector<BYTE> abRecord = Stored([&](CSLBuffer& out) {
        out.PutBool(false);
        out.PutInt(0);
        const VECTOR vGathering(-2000.0f, 4000.0f, 0.0f);
        out.PutBlock(&vGathering, sizeof(VECTOR));
        out.PutInt(-1);
        out.PutInt(-1);
        out.PutInt(0);
        // A count of one, then the one appear point: its place, a zero and the id of its
        // countdown. The clock must know that id already, because the record holds the id and not
        // the time left.
        out.PutInt(1);
        const VECTOR vAppear(1000.0f, 1000.0f, 0.0f);
        out.PutBlock(&vAppear, sizeof(VECTOR));
        out.PutUInt(0);
        out.PutULong(nCountdown);
    });
    auto* pSpawner = new CSpawner();
    SLoadStream record(abRecord);
    pSpawner->Serialize(record.stream);
    ASSERT_EQ(pSpawner->GetAppearPoints().GetCount(), 1);
    EXPECT_EQ(pSpawner->GetAppearPoints()[0].nCountdown, nCountdown);
    // Added only after its record is loaded, so its first pass works with these points. The wave
    // appears at 1000, 1000, with the knights 500 away, and is disturbed at once. Sending it on
    // needs a cell of the net at the gathering point, and there is none.
    battle.Core().GetScriptingModule().AddScript(pSpawner);
    RunToNextPass(battle);
    RunToNextPass(battle);
    EXPECT_NE(battle.Log().find("1.wave spawned"), std::string::npos);
    EXPECT_NE(battle.Log().find("Can't get tereppont, script aborted"), std::string::npos);
    EXPECT_EQ(Spawner(battle), nullptr);
    EXPECT_EQ(battle.Core().GetGameState(), CCore::GS_RUNNING);

    // A record cut short fails as the spawner's own failure.
    const std::vector<BYTE> abShort(abRecord.begin(), abRecord.begin() + 20);
    SLoadStream cut(abShort);
    // Its constructor puts countdowns on the clock, so it is made while the battle still exists.
    CSpawner broken;
    try
    {
        broken.Serialize(cut.stream);
        // Reached only if the short record was accepted; without this line the test would pass
        // when nothing is thrown.
        ADD_FAILURE() << "a short record loads";
    }
    catch (const SQBException& failure)
    {
        // The number carried by the exception tells the spawner's own failure from others of the
        // same type. It has to be changed here if the spawner reports another one.
        EXPECT_EQ(failure.m_nLine, 412);
    }
}
