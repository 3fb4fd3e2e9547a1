// The tactics in a running test battle: the general tactic deploys, plans the locations, gives
// first targets and marches; where it cannot place its groups the dividing tactic deploys the
// same forms after the failed armies are undone; the step offers, updates and deletes armies in
// its order; and the tactic's record with its armies goes through a battle save.

#include "system/ai/battleai/tactics/BATAltalanos.h"
#include "system/ai/battleai/tactics/BATMegoszto.h"
#include "system/ai/battleai/tactics/BATPatternBase.h"
#include "system/ai/battleai/tactics/BATPatternSet.h"

#include "system/ai/armies/OrzoSereg.h"
#include "system/ai/armies/VLTamadoSereg.h"
#include "system/ai/battleai/BattleAIFightCommander.h"
#include "system/ai/battleai/SeregTest.h"
#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"
#include "system/forces/players/Player.h"
#include "system/foundation/stream/SaveLoadBuffer.h"
#include "system/foundation/time/TimeLog.h"
#include "system/gamedata/QBException.h"
#include "system/spells/victory/VictoryLocationBase.h"
#include "tests/support/TacticFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
// The computer is the second player, index 1. The deploy zone and the Deploy call both use this
// side, so that the AI is given the zone made for it.
constexpr int AI_SIDE = 1;

// Each test adds the computer's forms and the deploy zone itself before it calls Deploy. The
// locations and the two enemy forms are already there, because planning the first targets needs
// them.
class TacticBattleTest : public CTacticFixture
{
protected:
    void SetUp() override
    {
        for (float x : {1500.0f, 3000.0f, 4500.0f})
            m_battle.AddVictoryLocation(VECTOR(x, 3000.0f, 0.0f));
        m_battle.AddVictoryLocation(VECTOR(3000.0f, 5000.0f, 0.0f));
        m_battle.MakeVictoryLocations();
        for (float x : {2000.0f, 4000.0f})
            m_battle.AddForm(m_pHuman, VECTOR(x, 5500.0f, 0.0f));
    }
    // Two fast and three slow forms of the computer, far from where they will be placed.
    void FiveForms()
    {
        // Two clearly different speeds make the general tactic split the forms into a slow and a
        // fast army, which the tests rely on when they ask for at least two armies.
        SAIFormSpec fast;
        fast.fSpeed = 40.0f;
        SAIFormSpec slow;
        slow.fSpeed = 20.0f;
        Forms(2, VECTOR(300.0f, 100.0f, 0.0f), fast);
        Forms(3, VECTOR(900.0f, 100.0f, 0.0f), slow);
    }
    CBattleAITacticBase* Tactic() { return m_pAI->GetTactic(); }
    // Every form of the computer belongs to exactly one AI army.
    void ExpectEachFormInOneArmy()
    {
        for (int f = 0; f < m_pComputer->GetFormCount(); ++f)
        {
            int nArmies = 0;
            for (int i = 0; i < Tactic()->GetSeregCount(); ++i)
                nArmies += Tactic()->GetSereg(i)->ContainsForm(m_pComputer->GetForm(f)) ? 1 : 0;
            // A count of 0 means that a form was lost when armies were made or split, and 2 that
            // it was handed over without being taken from its former army.
            EXPECT_EQ(nArmies, 1) << "form " << f;
        }
    }
    // A target location goes before a target cell. An army with neither gives a default VECTOR, so
    // callers check first that there is a goal.
    VECTOR GoalOf(const CVLTamadoSereg* pSereg)
    {
        if (pSereg->GetTargetVL() >= 0)
        {
            VECTOR v;
            m_battle.Core().GetVictoryLocations()[pSereg->GetTargetVL()]->GetPosition(v);
            return v;
        }
        return pSereg->GetTargetCellOf() ? pSereg->GetTargetCellOf()->GetPosition() : VECTOR();
    }
};

TEST_F(TacticBattleTest, TheGeneralTacticDeploysSetsFirstTargetsAndMarchesOnTheLocations)
{
    FiveForms();
    m_battle.AddDeployZone(AI_SIDE, 10, 10, 110, 60, 3000.0f);
    m_pAI->Deploy(AI_SIDE);
    ASSERT_NE(Tactic(), nullptr);
    EXPECT_EQ(Tactic()->GetName(), CString("Altalanos"));
    EXPECT_EQ(Tactic()->GetKindOf(), CBattleAITacticBase::KIND_GENERAL);
    EXPECT_TRUE(m_pAI->IsDeployed());
    ASSERT_EQ(Tactic()->GetSeregCount(), 2);
    // Army ids are handed out in order of creation: 44 and 45 here, then 46 for the guard split
    // off below. An army made earlier would shift the numbers in these texts.
    EXPECT_TRUE(Logged("44 Slow VLTamadoSereg created"));
    EXPECT_TRUE(Logged("45 Fast VLTamadoSereg created"));
    EXPECT_TRUE(Logged("Tactic Altalanos has successfully deployed"));
    // The dividing tactic is the fallback after a failed deployment, so its name must not appear
    // when the general tactic succeeds.
    EXPECT_FALSE(Logged("Megoszto"));
    ExpectEachFormInOneArmy();
    for (int i = 0; i < Tactic()->GetSeregCount(); ++i)
    {
        const CAISeregBase* pSereg = Tactic()->GetSereg(i);
        EXPECT_NE(dynamic_cast<const CVLTamadoSereg*>(pSereg), nullptr);
        EXPECT_EQ(pSereg->GetHiddenPathGroup(), 0);
        EXPECT_EQ(pSereg->GetRetreatTargetKinds().GetCount(), 7);
        // The forms were created at y 100, so a position of 450 or more shows that deployment
        // moved them.
        EXPECT_GE(pSereg->GetPosition().y, 450.0f) << "placed in the zone";
    }

    m_battle.RunFrames(2);
    for (const char* psz : {"Setting initial targets ", "Near VLs: ", "Primary VL: ", "Secondary VLs: ",
                            "Accidental VLs: ", "Guard or occupy near VLs", "Set target for Largest sereg",
                            "Set target for remaining seregek", "Set initial targets finished "})
        EXPECT_TRUE(Logged(psz)) << psz;
    // This order check relies on the loop above: a missing text has the position npos, the largest
    // value, and a missing second text would pass as coming later.
    EXPECT_LT(LogPosition("Setting initial targets "), LogPosition("Set initial targets finished "));
    // The first targets switched to defence with every location near: the nearest location keeps
    // a guard of the slow army and the others are attacked by what is left of the armies.
    EXPECT_TRUE(Logged("Switching to defensive mode!"));
    EXPECT_TRUE(Logged("Near VLs: 0( 44 45 )  1( 44 45 )  2( 44 45 )  3( 44 45 )  "));
    EXPECT_TRUE(Logged("Sereg 46 OrzoSereg will guard VL 0"));
    EXPECT_LT(LogPosition("Sereg 46 OrzoSereg will guard VL 0"), LogPosition("Set initial targets finished "));
    // Checked again because the guard was made from forms of the slow army, a step that could lose
    // a form or count it twice.
    ExpectEachFormInOneArmy();
    // Squared distance to the goal by army id, kept for comparison after the march. Ids are used
    // because the list of armies can change while the battle runs.
    std::map<int, float> start;
    std::set<int> attacked;
    for (int i = 0; i < Tactic()->GetSeregCount(); ++i)
    {
        // A guard stays at its location, so it counts as covering it but gets no entry in start
        // and is left out of the march check.
        if (const auto* pGuard = dynamic_cast<const COrzoSereg*>(Tactic()->GetSereg(i)))
        {
            attacked.insert(pGuard->GetVL());
            continue;
        }
        auto* pSereg = dynamic_cast<CVLTamadoSereg*>(Tactic()->GetSereg(i));
        ASSERT_NE(pSereg, nullptr);
        EXPECT_TRUE(pSereg->GetTargetVL() >= 0 || pSereg->GetTargetCellOf())
            << pSereg->GetID() << " has a goal";
        if (pSereg->GetTargetVL() >= 0)
            attacked.insert(pSereg->GetTargetVL());
        start[pSereg->GetID()] = DistanceSq2D(pSereg->GetPosition(), GoalOf(pSereg));
    }
    // The set counts a location once even if two armies go there, so 4 means four different
    // locations are covered.
    EXPECT_EQ(attacked.size(), 4u) << "every location is attacked or guarded";
    EXPECT_NE(Tactic()->GetVLPlanText().Find("attack"), -1);

    m_battle.RunFrames(300);
    for (int i = 0; i < Tactic()->GetSeregCount(); ++i)
    {
        // Armies made since the start have no entry, so the condition below asks count() first;
        // operator[] alone would insert a distance of 0 for them. The limit 250000 is 500 squared:
        // an army that began closer than 500 units has too little way to go to be judged.
        auto* pSereg = dynamic_cast<CVLTamadoSereg*>(Tactic()->GetSereg(i));
        if (!pSereg)
            continue;
        // An army short of a location the enemy holds too strongly waits there for support.
        if (!start.count(pSereg->GetID()) || start[pSereg->GetID()] < 250000.0f || pSereg->IsWaiting())
            continue;
        // The distances are squared, so a factor of 0.8 means about 0.89 of the way: an army that
        // began 3000 units off must have come some 317 units nearer.
        EXPECT_LT(DistanceSq2D(pSereg->GetPosition(), GoalOf(pSereg)), start[pSereg->GetID()] * 0.8f)
            << pSereg->GetID() << " marches on its goal";
    }
    EXPECT_NE(m_pAI->GetStateInfo(2).Find("Altalanos"), -1);
}

// A map of one location whose zone, one cell, has room for one group only: the general tactic's
// second group finds no place, the dividing tactic makes one group of every form. The forms are
// of one soldier each, so that a whole group of them stands within the one cell, and a strong
// one, so that the group they make attacks rather than stands by.
class OneLocationBattleTest : public CTacticFixture
{
protected:
    static SAIFormSpec OneSoldier()
    {
        SAIFormSpec spec;
        spec.nSoldiers = 1;
        spec.nStrength = 100;
        return spec;
    }
    // MakeVictoryLocations is left to the tests, because one of them adds two more locations
    // first.
    void SetUp() override
    {
        m_battle.AddVictoryLocation(VECTOR(3000.0f, 3000.0f, 0.0f));
        m_battle.AddForm(m_pHuman, VECTOR(3000.0f, 5500.0f, 0.0f));
        // Both corners of the zone are the same cell, 60 and 20, which makes it one cell large.
        m_battle.AddDeployZone(AI_SIDE, 60, 20, 60, 20, 1000.0f);
    }
    // No form of the computer in two armies of the forces.
    void ExpectNoFormInTwoArmies()
    {
        // Looks at the player's own armies and not at the tactic's list, so it also finds a form
        // still held by an army of the failed tactic. A form in no army is allowed, since a failed
        // deployment can leave forms unplaced.
        for (int f = 0; f < m_pComputer->GetFormCount(); ++f)
        {
            int nArmies = 0;
            for (int i = 0; i < m_pComputer->GetArmyCount(); ++i)
                for (int j = 0; j < m_pComputer->GetArmy(i)->GetFormCount(); ++j)
                    nArmies += m_pComputer->GetArmy(i)->GetForm(j) == m_pComputer->GetForm(f) ? 1 : 0;
            EXPECT_LE(nArmies, 1) << "form " << f;
        }
    }
};

TEST_F(OneLocationBattleTest, WhereTheGeneralTacticCannotPlaceItsGroupsTheDividingTacticDeploysTheSameForms)
{
    m_battle.MakeVictoryLocations();
    Forms(5, VECTOR(300.0f, 100.0f, 0.0f), OneSoldier());
    m_pAI->Deploy(AI_SIDE);
    EXPECT_TRUE(Logged("ERROR! Deploy( Altalanos ) failed, trying tactic Megoszto"));
    EXPECT_TRUE(Logged("Tactic Megoszto has successfully deployed"));
    // The order matters because both tactics use the same forms: if the first army kept them, each
    // would stand in two armies once the second tactic had deployed.
    EXPECT_LT(LogPosition("has removed all forms"), LogPosition("Tactic Megoszto has successfully deployed"))
        << "the general tactic's army is dissolved first";
    CBattleAITacticBase* pTactic = m_pAI->GetTactic();
    ASSERT_NE(pTactic, nullptr);
    EXPECT_EQ(pTactic->GetName(), CString("Megoszto"));
    EXPECT_TRUE(m_pAI->IsDeployed());
    ASSERT_EQ(pTactic->GetSeregCount(), 1);
    // No form is lost in the change of tactics: the single group holds the five forms that the
    // general tactic had tried to divide.
    EXPECT_EQ(pTactic->GetSereg(0)->GetFormCount(), 5);
    // The dividing tactic's list of retreat kinds: 0, 5, 1, 2, 4, 3, 6.
    EXPECT_EQ(pTactic->GetSereg(0)->GetRetreatTargetKinds()[1], static_cast<EAI_RETREAT_TARGET>(5));
    ExpectNoFormInTwoArmies();
    std::set<const CForm*> placed;
    // insert() reports false in second when the form is already in the set, so a form listed by
    // both deployments would be caught here.
    for (const CForm* pForm : m_pAI->GetDeployedForms())
        EXPECT_TRUE(placed.insert(pForm).second) << "placed once";
    EXPECT_EQ(static_cast<int>(placed.size()), 5);

    // Its first targets are the importance alone: the one location is vital and gets no plan;
    // the army, idle, is then given the location as its new goal.
    m_battle.RunFrames(2);
    // This text comes from the general tactic's first targets. Its absence shows that the dividing
    // tactic went its own way.
    EXPECT_FALSE(Logged("Setting initial targets "));
    // The army is number 45 because the general tactic's dissolved army had already used up 44.
    EXPECT_TRUE(Logged("Sereg 45 will attack VL 0"));
    EXPECT_EQ(pTactic->GetVLPlanText(), CString("0: VIT - attack  "));
}

TEST_F(OneLocationBattleTest, ADividingTacticThatFailsTooKeepsTheArmiesItMadeAndNoFormTwice)
{
    // Three locations' worth of groups cannot all stand on one cell.
    m_battle.AddVictoryLocation(VECTOR(1000.0f, 3000.0f, 0.0f));
    // With three locations the dividing tactic makes more than one group, and only the first finds
    // room on the cell.
    m_battle.AddVictoryLocation(VECTOR(5000.0f, 3000.0f, 0.0f));
    m_battle.MakeVictoryLocations();
    Forms(8, VECTOR(300.0f, 100.0f, 0.0f), OneSoldier());
    m_pAI->Deploy(AI_SIDE);
    EXPECT_TRUE(Logged("ERROR! Deploy( Altalanos ) failed, trying tactic Megoszto"));
    EXPECT_TRUE(Logged("ERROR! Deploy( Megoszto ) failed"));
    EXPECT_FALSE(m_pAI->IsDeployed());
    // The last tactic stays in place although its deployment failed, and keeps the army it managed
    // to place.
    ASSERT_NE(m_pAI->GetTactic(), nullptr);
    ASSERT_EQ(m_pAI->GetTactic()->GetSeregCount(), 1);
    ExpectNoFormInTwoArmies();
    // The deployed forms must be just those of the placed army: forms of groups that found no room
    // are not reported as deployed.
    EXPECT_EQ(m_pAI->GetDeployedForms().GetCount(), m_pAI->GetTactic()->GetSereg(0)->GetFormCount());
}

TEST_F(TacticBattleTest, OneStepMarksADeadArmyUpdatesTheOthersAndDeletesItLast)
{
    FiveForms();
    m_battle.AddDeployZone(AI_SIDE, 10, 10, 110, 60, 3000.0f);
    m_pAI->Deploy(AI_SIDE);
    m_battle.RunFrames(2);
    ASSERT_GE(Tactic()->GetSeregCount(), 2);
    const int nArmies = Tactic()->GetSeregCount();
    // The dying army has to come before the living one in the list, because the test checks that
    // the step deals with it first.
    CAISeregBase* pDead = Tactic()->GetSereg(0);
    CAISeregBase* pAlive = Tactic()->GetSereg(1);
    // The ids are read now because the step deletes the first army, after which pDead must not be
    // used.
    const int nDead = pDead->GetID();
    const int nAlive = pAlive->GetID();
    // On to the frame before the living army thinks again.
    const DWORD dwRefresh = static_cast<DWORD>(pAlive->GetRefreshTime());
    auto now = [&] { return m_battle.Core().GetTimeLog()->GetGameTime(); };
    // Stops on the last frame before the army's refresh falls due. Were the refresh 1000 and a
    // frame 50, it would stop at 1000 elapsed, where one more frame gives 1050, and not at 950,
    // where it gives exactly 1000. The bound of 40 keeps the loop from running on for ever.
    for (int i = 0; i < 40 && now() + CAIBattle::FRAME_MS - pAlive->GetLastUpdate() <= dwRefresh; ++i)
        m_battle.RunFrames(1);
    // Tells a loop that reached the right frame from one that merely ran out of its 40 tries.
    ASSERT_GT(now() + CAIBattle::FRAME_MS - pAlive->GetLastUpdate(), dwRefresh);

    // Every soldier of the first army's forms falls at once; the second gets a new location,
    // which it marches on when it thinks.
    AArray<CForm*> aForms;
    pDead->GetForms(aForms);
    for (CForm* pForm : aForms)
    {
        // The forms are emptied directly and not by fighting, so the next step is the first to
        // find the army dead.
        pForm->m_nLivingUnits = 0;
        pForm->SetDead(true);
    }
    // The new target makes the living army give a march order when it thinks, and that logged
    // order marks the time of its update.
    ASSERT_TRUE(m_pAI->ForceAttackVL(nAlive, 3));
    // The searches below start at this point in the log, so that lines from deployment and earlier
    // frames cannot match.
    const size_t nFrom = m_battle.Log().size();
    // Exactly one frame, so that marking, update and deletion must all happen within the same
    // step.
    m_battle.RunFrames(1);

    ASSERT_EQ(Tactic()->GetSeregCount(), nArmies - 1);
    EXPECT_EQ(Tactic()->FindSeregById(nDead), -1);
    // The space at the end keeps a shorter id from matching a longer one, such as 4 in "Sereg 44".
    const std::string sDead = "Sereg " + std::to_string(nDead) + " ";
    const size_t nMarked = LogPosition(sDead + "is marked for deletion", nFrom);
    const size_t nOrder =
        LogPosition("Sereg " + std::to_string(nAlive) + " called AttackToPos command", nFrom);
    const size_t nDeleted = LogPosition(sDead + "is deleted", nFrom);
    ASSERT_NE(nMarked, std::string::npos);
    ASSERT_NE(nOrder, std::string::npos);
    // The three positions are checked for npos before they are compared: npos is the largest
    // value, so a deletion that was never logged would otherwise seem to come last.
    ASSERT_NE(nDeleted, std::string::npos);
    EXPECT_LT(nMarked, nOrder) << "the dead army is marked in list order, before the next army's update";
    EXPECT_LT(nOrder, nDeleted) << "the deletion ends the step";
    EXPECT_EQ(LogPosition(sDead + "called", nFrom), std::string::npos) << "the dead army gets no update";
}

TEST_F(TacticBattleTest, TheTacticWithItsArmiesRoundTripsInsideABattleSave)
{
    FiveForms();
    m_battle.AddDeployZone(AI_SIDE, 10, 10, 110, 60, 3000.0f);
    m_pAI->Deploy(AI_SIDE);
    m_battle.RunFrames(30);
    ASSERT_GE(Tactic()->GetSeregCount(), 2);
    // What the loaded tactic is compared with is copied out as plain values before the battle runs
    // on and the load replaces it.
    const AArray<int> aIds = Tactic()->GetSeregIds();
    const CString sPlans = Tactic()->GetVLPlanText();
    std::vector<int> targets;
    std::vector<int> kinds;
    CBATPatternBase& base = *Tactic()->GetPatterns().GetFirstPattern();
    for (int i = 0; i < Tactic()->GetSeregCount(); ++i)
    {
        targets.push_back(base.GetSeregVL(Tactic()->GetSereg(i)));
        kinds.push_back(GetSeregKind(Tactic()->GetSereg(i)));
    }
    const int nMode = Tactic()->GetMode();

    // Writes the AI's record alone into a memory buffer. Flush comes before the data is read, so
    // that the copy holds the whole record.
    auto aiBytes = [](CLevel0AI* pAI)
    {
        CSLMemBuffer buffer(true, false);
        pAI->Serialize(buffer);
        buffer.Flush();
        return std::vector<BYTE>(buffer.GetData(), buffer.GetData() + buffer.GetLength());
    };
    const std::vector<BYTE> aAIBefore = aiBytes(m_pAI);
    const std::vector<BYTE> aSave = m_battle.Save();
    // Taken before the battle runs on, as this is the state that the load must bring back.
    const std::uint64_t nSaved = m_battle.StateHash();
    // Runs the unsaved battle ahead for 60 frames, which gives the hash that the loaded battle
    // must reach over the same stretch.
    m_battle.RunFrames(60);
    const std::uint64_t nRunOn = m_battle.StateHash();
    ASSERT_TRUE(m_battle.Load(aSave));
    // The AI is looked up again through the core's player, because m_pAI was taken before the
    // load.
    CLevel0AI* pLoaded = CAIBattle::AIOf(m_battle.Core().GetPlayer(1));
    ASSERT_NE(pLoaded, nullptr);
    CBattleAITacticBase* pTactic = pLoaded->GetTactic();
    ASSERT_NE(pTactic, nullptr);
    EXPECT_EQ(pTactic->GetKindOf(), CBattleAITacticBase::KIND_GENERAL);
    EXPECT_EQ(pTactic->GetSeregIds(), aIds);
    EXPECT_EQ(pTactic->GetVLPlanText(), sPlans);
    EXPECT_EQ(pTactic->GetMode(), nMode);
    for (int i = 0; i < pTactic->GetSeregCount(); ++i)
    {
        CAISeregBase* pSereg = pTactic->GetSereg(i);
        EXPECT_EQ(GetSeregKind(pSereg), kinds[static_cast<size_t>(i)]);
        EXPECT_EQ(pTactic->GetPatterns().GetFirstPattern()->GetSeregVL(pSereg), targets[static_cast<size_t>(i)]);
        EXPECT_GT(pSereg->GetFormCount(), 0);
    }
    // The AI's record reads back byte for byte.
    EXPECT_EQ(aiBytes(pLoaded), aAIBefore);
    EXPECT_EQ(m_battle.StateHash(), nSaved);
    m_battle.RunFrames(60);
    // A value missing from the save may leave the hash right after loading unchanged and yet alter
    // later decisions. Running the same 60 frames again brings such a difference out.
    EXPECT_EQ(m_battle.StateHash(), nRunOn);
}

// A tactic record as a save of the version writes it, with two plans and no army.
std::vector<BYTE> OldTacticRecord(int nVersion, int nPlans = 2, int nArmies = 0, UINT nArmyKind = 2)
{
    // The order of the record is: marker, plan count, plans, marker, army count, the fields that
    // depend on the version, marker. It has to follow the order in which the tactic reads it.
    CSLMemBuffer buffer(true, false);
    WriteSerializeMarker(buffer);
    buffer.PutInt(nPlans);
    // At most two plans are written whatever the count says. A count of 100000 thus points past
    // the end of the data, and -1 writes none.
    for (int i = 0; i < std::min(nPlans, 2); ++i)
    {
        // The plan's kind comes first, 1 and then 2, and its importance second. They read back as
        // "IMP - attack" and "IMP - wait".
        buffer.PutUInt(static_cast<UINT>(i + 1));
        buffer.PutUInt(2);
    }
    WriteSerializeMarker(buffer);
    buffer.PutInt(nArmies);
    // With armies the record breaks off after the first army's kind, so such a record serves only
    // for loads that must fail.
    if (nArmies > 0)
        buffer.PutUInt(nArmyKind);
    else
    {
        // Each field is written from the version that brought it in: the point from 54, the mode
        // from 67, the flag for a found point from 129. A record of version 66 therefore has the
        // point but neither of the others.
        if (nVersion >= 54)
        {
            const VECTOR vPoint(100.0f, 200.0f, 0.0f);
            buffer.PutBlock(&vPoint, sizeof(VECTOR));
        }
        if (nVersion >= 67)
            buffer.PutUInt(1);
        if (nVersion >= 129)
            buffer.PutBool(true);
        WriteSerializeMarker(buffer);
    }
    buffer.Flush();
    return std::vector<BYTE>(buffer.GetData(), buffer.GetData() + buffer.GetLength());
}

CString LoadTactic(CBattleAITacticBase& tactic, const std::vector<BYTE>& aBytes, int nVersion)
{
    // The save version is global to the core, and the tactic reads it to decide which fields to
    // expect.
    gpCore->SetSaveVersion(nVersion);
    CSLMemBuffer buffer(false, false);
    buffer.SetData(aBytes.data(), static_cast<ULONG>(aBytes.size()));
    CString sFailure("no failure");
    try
    {
        tactic.Serialize(buffer);
    }
    catch (const CString& sText)
    {
        // A failed load throws its text as a CString. It is returned as the result, so that
        // callers can compare it with "no failure" or with a certain text.
        sFailure = sText;
    }
    // Reached after a good load and after a caught failure alike, so an old version does not carry
    // over into later saves and loads.
    gpCore->SetSaveVersion(CCore::SAVE_VERSION);
    return sFailure;
}

TEST_F(TacticBattleTest, OlderTacticRecordsLoadAtEveryGateWithTheStartValuesOfWhatTheyLack)
{
    // The versions come in pairs around each gate, the last without the field and the first with
    // it: 53 and 54, 66 and 67, 128 and 129. A gate moved by one fails one of its pair.
    const struct
    {
        int nVersion;
        float fPointX;
        int nMode;
        bool bFound;
    } cases[] = {
        {53, 0.0f, 0, false},   {54, 100.0f, 0, false},  {66, 100.0f, 0, false},
        {67, 100.0f, 1, false}, {128, 100.0f, 1, false}, {129, 100.0f, 1, true},
    };
    for (const auto& c : cases)
    {
        // A new tactic for each record, so that a field the record lacks shows its start value and
        // not one loaded by the case before.
        std::unique_ptr<CBattleAITacticBase> pTactic(CreateTactic(m_pAI, CBattleAITacticBase::KIND_DIVIDING));
        EXPECT_EQ(LoadTactic(*pTactic, OldTacticRecord(c.nVersion), c.nVersion), CString("no failure"))
            << c.nVersion;
        EXPECT_EQ(pTactic->GetDefensePoint().x, c.fPointX) << c.nVersion;
        EXPECT_EQ(pTactic->GetMode(), c.nMode) << c.nVersion;
        EXPECT_EQ(pTactic->HasDefensePoint(), c.bFound) << c.nVersion;
        // A new tactic has a plan for each of the map's four locations, and the record has two.
        // The text shows that loading replaces the list and does not merge into it.
        EXPECT_EQ(pTactic->GetVLPlanText(), CString("0: IMP - attack  1: IMP - wait  ")) << c.nVersion;
    }
}

TEST_F(TacticBattleTest, BadTacticRecordsFailTheLoadWithTheirLine)
{
    // A null failure text means that any failure will do; the exact text is checked just for the
    // wrong marker.
    const struct
    {
        const char* pszCase;
        std::vector<BYTE> bytes;
        const char* pszFailure;
    } cases[] = {
        {"a plan count past the end", OldTacticRecord(CCore::SAVE_VERSION, 100000), nullptr},
        {"a negative plan count", OldTacticRecord(CCore::SAVE_VERSION, -1), nullptr},
        {"an army count past the end", OldTacticRecord(CCore::SAVE_VERSION, 2, 100000), nullptr},
        {"an army kind without a class", OldTacticRecord(CCore::SAVE_VERSION, 2, 1, 1), nullptr},
        {"an unknown army kind", OldTacticRecord(CCore::SAVE_VERSION, 2, 1, 77), nullptr},
        {"a wrong first marker", std::vector<BYTE>(16, 0), "BattleAITacticBase::1661"},
    };
    for (const auto& c : cases)
    {
        std::unique_ptr<CBattleAITacticBase> pTactic(CreateTactic(m_pAI, CBattleAITacticBase::KIND_GENERAL));
        const CString sFailure = LoadTactic(*pTactic, c.bytes, CCore::SAVE_VERSION);
        EXPECT_NE(sFailure, CString("no failure")) << c.pszCase;
        if (c.pszFailure)
        {
            EXPECT_EQ(sFailure, CString(c.pszFailure)) << c.pszCase;
        }
        // A load that fails must not leave a half-read army behind in the tactic.
        EXPECT_EQ(pTactic->GetSeregCount(), 0) << c.pszCase;
    }
}

TEST_F(TacticBattleTest, TheFactoryKnowsTwoTacticsAndRefusesAnyOtherKind)
{
    for (int nKind : {0, 1})
    {
        std::unique_ptr<CBattleAITacticBase> pTactic(CreateTactic(m_pAI, nKind));
        EXPECT_EQ(pTactic->GetKindOf(), nKind);
        EXPECT_EQ(pTactic->GetMode(), CBattleAITacticBase::MODE_OFFENSIVE);
        // The four plans match the four locations of SetUp, so a tactic has a plan for each
        // location as soon as it is created, before any deployment.
        EXPECT_EQ(pTactic->GetVLPlans().GetCount(), 4);
        EXPECT_EQ(pTactic->GetVLPlanText(),
                  CString("0: NEG - noplan  1: NEG - noplan  2: NEG - noplan  3: NEG - noplan  "));
        EXPECT_EQ(pTactic->GetSeregText(0), CString("NNN"));
        EXPECT_FALSE(pTactic->IsSpecialised());
        EXPECT_EQ(pTactic->GetVariant(), 2);
    }
    // Tries the values just outside the valid range on both sides, -1 and 2, and one further off.
    for (int nKind : {-1, 2, 7})
        EXPECT_THROW(CreateTactic(m_pAI, nKind), SQBException) << nKind;
}
} // namespace

namespace
{
// The general tactic's battle of the tests, from deployment to 400 frames: its state hash every
// 100 frames.
std::vector<std::uint64_t> HashesOfATacticBattle()
{
    // Builds a battle of its own instead of using the fixture, so that each call starts from the
    // same beginning.
    CAIBattle battle;
    // The human is added first so that the computer becomes player 1, the side that AI_SIDE stands
    // for.
    CPlayer* pHuman = battle.AddPlayer(false);
    CPlayer* pComputer = battle.AddPlayer(true);
    CLevel0AI* pAI = battle.GiveAI(pComputer);
    for (float x : {1500.0f, 3000.0f, 4500.0f})
        battle.AddVictoryLocation(VECTOR(x, 3000.0f, 0.0f));
    battle.MakeVictoryLocations();
    for (float x : {2000.0f, 4000.0f})
        battle.AddForm(pHuman, VECTOR(x, 5500.0f, 0.0f));
    SAIFormSpec fast;
    fast.fSpeed = 40.0f;
    // The first two forms are fast and the other two have the default speed, which gives the
    // tactic unlike forms to group.
    for (int i = 0; i < 4; ++i)
        battle.AddForm(pComputer, VECTOR(300.0f + 150.0f * static_cast<float>(i), 100.0f, 0.0f),
                       i < 2 ? fast : SAIFormSpec());
    battle.AddDeployZone(AI_SIDE, 10, 10, 110, 60, 3000.0f);
    pAI->Deploy(AI_SIDE);
    std::vector<std::uint64_t> hashes;
    // Hashes at 100, 200, 300 and 400 frames narrow a difference down to the hundred frames in
    // which it first appears.
    for (int i = 0; i < 4; ++i)
    {
        battle.RunFrames(100);
        hashes.push_back(battle.StateHash());
    }
    return hashes;
}

TEST(TacticDeterminism, ATacticBattleRunTwiceGivesTheSameHashes)
{
    // Both battles run in the same process, one after the other, so state that the first leaves
    // behind in globals would show as different hashes in the second.
    const std::vector<std::uint64_t> first = HashesOfATacticBattle();
    EXPECT_EQ(HashesOfATacticBattle(), first);
}
} // namespace
