// A fight's phases on a test battle: the melee fight's first orders pass by pass, the shooters'
// orders, the end of a range fight, the race for a free victory location near a range fight,
// the update interval with and without an enemy bearing down on the shooters, a formation
// ordered once, and battles of fights that are the same run twice and after a save and load in
// the middle of a fight, the computer's own AI's battle loaded into a fresh game.

#include "system/ai/battleai/BattleAIFight.h"

#include "system/ai/battleai/BattleAIFightCommander.h"
#include "system/ai/battleai/Level0AI.h"
#include "system/ai/battleai/tactics/BattleAITacticBase.h"
#include "system/core/Core.h"
#include "system/core/commands/CommandItem.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/gamedata/UnitTypes.h"
#include "tests/support/AIBattle.h"
#include "tests/support/ArmyStepAI.h"
#include "tests/support/TestAISereg.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int ARCHERS = 110; // ten archers of this strength shoot more than 500

class FightPhasesTest : public ::testing::Test
{
protected:
    CForm* Own(float x, float y, UINT nCategory = TIPUS_HEAVY_INFANTRY)
    {
        SAIFormSpec spec;
        spec.nCategory = nCategory;
        return m_battle.AddForm(m_pComputer, VECTOR(x, y, 0.0f), spec);
    }
    CForm* Archers(float x, float y)
    {
        SAIFormSpec spec;
        spec.nCategory = TIPUS_SHOOTER;
        spec.nUnitClass = 2;
        CForm* pForm = m_battle.AddForm(m_pComputer, VECTOR(x, y, 0.0f), spec);
        CAIBattle::GiveBows(pForm, ARCHERS);
        return pForm;
    }
    CForm* Enemy(float x, float y) { return m_battle.AddForm(m_pHuman, VECTOR(x, y, 0.0f)); }
    std::vector<CCommandItem> TakeQueued() { return m_battle.TakeQueued(); }
    static std::vector<CCommandItem> OfType(const std::vector<CCommandItem>& aItems, ULONG nType)
    {
        std::vector<CCommandItem> aOfType;
        for (const CCommandItem& item : aItems)
            if (item.cmdType == nType)
                aOfType.push_back(item);
        return aOfType;
    }
    size_t Count(const std::string& sText) const { return m_battle.CountInLog(sText); }
    bool LogHas(const std::string& sText) const { return Count(sText) > 0; }

    CAIBattle m_battle;
    CPlayer* m_pHuman = m_battle.AddPlayer(false);
    CPlayer* m_pComputer = m_battle.AddPlayer(true);
    CArmyStepAI* m_pAI = [this] {
        auto* pAI = new CArmyStepAI(m_pComputer);
        m_pComputer->SetAI(pAI);
        pAI->SetRangeFightEnabled(true);
        return pAI;
    }();
};

TEST_F(FightPhasesTest, AMeleeFightSendsItsFormsInPassesOfFallingThresholds)
{
    m_pAI->SetRangeFightEnabled(false);
    AArray<CForm*> aOwn;
    for (float x : {1000.0f, 1300.0f, 1600.0f})
        aOwn.Add(Own(x, 1000.0f));
    aOwn.Add(Archers(1300.0f, 900.0f));
    AArray<CForm*> aEnemies;
    aEnemies.Add(Enemy(1300.0f, 1300.0f));
    TakeQueued();
    CBattleAIFight fight(m_pAI, 500, aOwn, aEnemies);
    ASSERT_FALSE(fight.IsRangePhase());

    // One enemy and three melee forms: the first pass (4 against 1.0) takes one, the second
    // (4 - 3 against -2.0) the next, the third (4 - 6 against -5.0) the last. The archers
    // never go in, and a volley at a form this loose is not worth their order.
    const std::vector<CCommandItem> aAttacks = OfType(TakeQueued(), CT_FORMATTACKFORM);
    ASSERT_EQ(aAttacks.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(aAttacks[i].pSourceForm, aOwn[static_cast<int>(i)]) << i;
        ASSERT_EQ(aAttacks[i].aTargetForms.GetCount(), 1) << i;
        EXPECT_EQ(aAttacks[i].aTargetForms[0], aEnemies[0]) << i;
    }
    EXPECT_TRUE(LogHas("BestAttacker: 1  BestEffectivity: 1.00 Attackers: 0 "));
    EXPECT_TRUE(LogHas("BestAttacker: 2  BestEffectivity: -2.00 Attackers: 0 1 "));
    EXPECT_EQ(Count("Giving first attack orders"), 3u);
    const std::string sLog = m_battle.Log();
    const size_t nHold = sLog.find("Holding range fighters");
    ASSERT_NE(nHold, std::string::npos);
    EXPECT_LT(nHold, sLog.find("Giving first attack orders"));
}

TEST_F(FightPhasesTest, ARangeFightEndsWhenTheEnemyComesTooClose)
{
    AArray<CForm*> aOwn;
    aOwn.Add(Archers(1000.0f, 1000.0f));
    AArray<CForm*> aEnemies;
    aEnemies.Add(Enemy(1000.0f, 4000.0f));
    m_battle.RunFrames(1); // the AI's lists of its enemy forms
    CBattleAIFight fight(m_pAI, 501, aOwn, aEnemies);
    ASSERT_TRUE(fight.IsRangePhase());
    EXPECT_TRUE(LogHas("Holding all forms"));
    EXPECT_FALSE(fight.IsRangeFightOver());

    // Within the shooters' arrival time of 30 s the range fight is over.
    aEnemies[0]->SetPosition(VECTOR(1000.0f, 1500.0f, 0.0f));
    EXPECT_TRUE(fight.IsRangeFightOver());
    EXPECT_TRUE(LogHas("Range fight is over( enemy is too close )"));
    EXPECT_FALSE(LogHas("Range fight is over( AI has"));
}

TEST_F(FightPhasesTest, ARangeFightEndsWhenTheEnemyGainsArcherySuperiority)
{
    AArray<CForm*> aOwn;
    aOwn.Add(Archers(1000.0f, 1000.0f));
    AArray<CForm*> aEnemies;
    aEnemies.Add(Enemy(1000.0f, 5000.0f));
    CBattleAIFight fight(m_pAI, 502, aOwn, aEnemies);
    ASSERT_TRUE(fight.IsRangePhase());
    EXPECT_FALSE(fight.IsRangeFightOver());
    CAIBattle::GiveBows(aEnemies[0], 400);
    EXPECT_TRUE(fight.IsRangeFightOver());
    EXPECT_TRUE(LogHas("Range fight is over( AI has no longer archery power or enemy has archery superiority( and "
                       "no strictures ) )"));
}

TEST_F(FightPhasesTest, ARangeFightEndsWhenTheAIHasMeleeSuperiorityAndFewVictoryPoints)
{
    AArray<CForm*> aOwn;
    aOwn.Add(Archers(1000.0f, 1000.0f));
    SAIFormSpec strong;
    strong.nStrength = 200;
    aOwn.Add(m_battle.AddForm(m_pComputer, VECTOR(1300.0f, 1000.0f, 0.0f), strong));
    AArray<CForm*> aEnemies;
    // Within the fight's range of the fight's centre, so that it stays in the fight.
    aEnemies.Add(Enemy(1150.0f, 4600.0f));
    CBattleAIFight fight(m_pAI, 507, aOwn, aEnemies);
    ASSERT_TRUE(fight.IsRangePhase());
    ASSERT_TRUE(fight.HasMeleeSuperiority());
    // Without victory locations the AI's victory-point ratio is 0, below 0.9.
    ASSERT_LT(m_pAI->GetVPRatio(), 0.9f);
    EXPECT_TRUE(fight.IsRangeFightOver());
    EXPECT_TRUE(LogHas("Range fight is over( AI has melee superiority and VP ratio is low ( and no strictures ) )"));
    EXPECT_FALSE(LogHas("enemy is too close"));
}

TEST_F(FightPhasesTest, ARangeFightRacesForAFreeVictoryLocationNearby)
{
    m_battle.AddVictoryLocation(VECTOR(1800.0f, 1600.0f, 0.0f));
    m_battle.AddVictoryLocation(VECTOR(5000.0f, 5000.0f, 0.0f));
    m_battle.MakeVictoryLocations();
    AArray<CForm*> aOwn;
    aOwn.Add(Archers(1000.0f, 1000.0f));
    aOwn.Add(Archers(1300.0f, 1000.0f));
    CForm* pRunner = Own(1600.0f, 1000.0f);
    aOwn.Add(pRunner);
    AArray<CForm*> aEnemies;
    aEnemies.Add(Enemy(1300.0f, 2500.0f));
    TakeQueued();
    CBattleAIFight fight(m_pAI, 503, aOwn, aEnemies);
    ASSERT_TRUE(fight.IsRangePhase());
    EXPECT_TRUE(LogHas(" Race detected for VL 0 "));
    EXPECT_EQ(fight.GetVLIndex(), 0);
    EXPECT_EQ(fight.GetVLRacer(), pRunner);
    const std::vector<CCommandItem> aMoves = OfType(TakeQueued(), CT_FORMMOVE);
    ASSERT_FALSE(aMoves.empty());
    EXPECT_EQ(aMoves[0].pSourceForm, pRunner);
    EXPECT_TRUE(aMoves[0].fRunning);
    ASSERT_EQ(aMoves[0].aTargetPlaces.GetCount(), 1);
    EXPECT_EQ(aMoves[0].aTargetPlaces[0], m_battle.Net().GetCellAt(1800.0f, 1600.0f));

    // Arrived inside the radius, the race ends with a hold.
    pRunner->SetPosition(VECTOR(1800.0f, 1600.0f, 0.0f));
    fight.CheckVLRaceEnd();
    EXPECT_TRUE(LogHas("VL race ended"));
    EXPECT_EQ(fight.GetVLRacer(), nullptr);
    EXPECT_EQ(fight.GetVLIndex(), -1);
    const std::vector<CCommandItem> aHolds = OfType(TakeQueued(), CT_FORMHOLD);
    ASSERT_EQ(aHolds.size(), 1u);
    EXPECT_EQ(aHolds[0].pSourceForm, pRunner);
}

TEST_F(FightPhasesTest, NoRaceForALocationFarFromTheFight)
{
    m_battle.AddVictoryLocation(VECTOR(4500.0f, 4500.0f, 0.0f));
    m_battle.MakeVictoryLocations();
    AArray<CForm*> aOwn;
    aOwn.Add(Archers(1000.0f, 1000.0f));
    aOwn.Add(Own(1300.0f, 1000.0f));
    AArray<CForm*> aEnemies;
    aEnemies.Add(Enemy(1150.0f, 2500.0f));
    CBattleAIFight fight(m_pAI, 504, aOwn, aEnemies);
    ASSERT_TRUE(fight.IsRangePhase());
    EXPECT_FALSE(LogHas("Race detected"));
    EXPECT_EQ(fight.GetVLRacer(), nullptr);
}

TEST_F(FightPhasesTest, AnEnemyOnTheShootersHalvesTheIntervalAndIsAnsweredFirst)
{
    m_pAI->SetRangeFightEnabled(false);
    AArray<CForm*> aOwn;
    CForm* pArchers = Archers(1000.0f, 1000.0f);
    aOwn.Add(pArchers);
    CForm* pGuard = Own(1500.0f, 1000.0f);
    aOwn.Add(pGuard);
    AArray<CForm*> aEnemies;
    CForm* pRaider = Enemy(1000.0f, 1400.0f);
    aEnemies.Add(pRaider);
    CBattleAIFight fight(m_pAI, 505, aOwn, aEnemies);
    ASSERT_FALSE(fight.IsRangePhase());
    TakeQueued();

    AArray<CForm*> aKeepAway;
    aKeepAway.Add(pRaider);
    pArchers->SetFormList3(aKeepAway);
    ASSERT_TRUE(fight.IsThreateningShooters(pRaider));
    fight.UpdateMelee();
    EXPECT_EQ(fight.GetUpdateInterval(), 2500);
    EXPECT_TRUE(LogHas("Dangerous enemy( " + std::to_string(pRaider->GetIndex()) + " ) detected"));
    const std::vector<CCommandItem> aAttacks = OfType(TakeQueued(), CT_FORMATTACKFORM);
    ASSERT_FALSE(aAttacks.empty());
    EXPECT_EQ(aAttacks[0].pSourceForm, pGuard);
    EXPECT_EQ(aAttacks[0].aTargetForms[0], pRaider);

    pArchers->SetFormList3(AArray<CForm*>());
    fight.UpdateMelee();
    EXPECT_EQ(fight.GetUpdateInterval(), 5000);
}

TEST_F(FightPhasesTest, AFormationAlreadyOnOrderIsNotOrderedAgain)
{
    m_pAI->SetRangeFightEnabled(false);
    CForm* pForm = Own(1000.0f, 1000.0f);
    AArray<CForm*> aOwn;
    aOwn.Add(pForm);
    AArray<CForm*> aEnemies;
    aEnemies.Add(Enemy(1000.0f, 4000.0f));
    CBattleAIFight fight(m_pAI, 506, aOwn, aEnemies);
    m_battle.RunFrames(1);
    TakeQueued();
    FORMTYPE nOther = CForm::FORMATION_NONE;
    for (FORMTYPE nFormation : pForm->GetAllowedFormations())
        if (nFormation != pForm->GetFormationType() && nOther == CForm::FORMATION_NONE)
            nOther = nFormation;
    ASSERT_NE(nOther, CForm::FORMATION_NONE);

    // Its own formation needs no order; a new one is ordered once, however often it is chosen
    // before the order is carried out, and not again once the form stands in it.
    fight.SetFormation(pForm, static_cast<FORMTYPE>(pForm->GetFormationType()));
    EXPECT_EQ(m_battle.Core().GetCommandQueue().GetCount(), 0);
    fight.SetFormation(pForm, nOther);
    fight.SetFormation(pForm, nOther);
    ASSERT_EQ(m_battle.Core().GetCommandQueue().GetCount(), 1);
    m_battle.RunFrames(1);
    EXPECT_EQ(pForm->GetFormationType(), nOther);
    fight.SetFormation(pForm, nOther);
    EXPECT_TRUE(OfType(TakeQueued(), CT_FORMREARRANGE).empty());
}

// Archers and infantry of an AI army against infantry: the fight opens at range, races for
// the location between them and turns into melee as the enemy closes.
class CFightBattle
{
public:
    CFightBattle()
    {
        m_battle.AddVictoryLocation(VECTOR(2000.0f, 2200.0f, 0.0f));
        m_battle.MakeVictoryLocations();
        CPlayer* pHuman = m_battle.AddPlayer(false);
        CPlayer* pComputer = m_battle.AddPlayer(true);
        auto* pAI = new CArmyStepAI(pComputer);
        pComputer->SetAI(pAI);
        pAI->SetRangeFightEnabled(true);
        AArray<CForm*> aOwn;
        SAIFormSpec archers;
        archers.nCategory = TIPUS_SHOOTER;
        archers.nUnitClass = 2;
        for (float x : {1600.0f, 2000.0f})
        {
            aOwn.Add(m_battle.AddForm(pComputer, VECTOR(x, 1200.0f, 0.0f), archers));
            CAIBattle::GiveBows(aOwn[aOwn.GetCount() - 1], ARCHERS);
        }
        for (float x : {1400.0f, 2400.0f})
            aOwn.Add(m_battle.AddForm(pComputer, VECTOR(x, 1500.0f, 0.0f)));
        for (float x : {1500.0f, 2000.0f, 2500.0f})
            m_battle.AddForm(pHuman, VECTOR(x, 3400.0f, 0.0f));
        auto* pArmy = pAI->AddSereg(std::make_unique<CTestAISereg>(pAI->GetNextSeregId(), pAI, aOwn));
        pArmy->Reset();
        pArmy->m_bWantsFight = true;
        pArmy->m_bStartsFights = true;
    }
    CAIBattle& Battle() { return m_battle; }
    std::map<int, std::uint64_t> Run(int nFrom, int nTo)
    {
        std::map<int, std::uint64_t> hashes;
        for (int nFrame = nFrom + 1; nFrame <= nTo; ++nFrame)
        {
            m_battle.RunFrames(1);
            if (nFrame % 50 == 0)
                hashes[nFrame] = m_battle.StateHash();
        }
        return hashes;
    }

private:
    CAIBattle m_battle;
};

TEST(FightDeterminism, ABattleOfFightsRunTwiceAndSavedMidFightGivesTheSameStates)
{
    constexpr int MIDDLE = 300;
    constexpr int END = 700;
    std::map<int, std::uint64_t> first;
    {
        CFightBattle battle;
        first = battle.Run(0, END);
        EXPECT_NE(battle.Battle().Log().find("Fight 222 begun"), std::string::npos);
    }
    CFightBattle again;
    EXPECT_EQ(again.Run(0, END), first);

    // The test's armies are not part of a save, so the battles saved and loaded in the middle
    // of their fight are compared with each other.
    std::map<int, std::uint64_t> aLoaded[2];
    for (auto& loaded : aLoaded)
    {
        CFightBattle battle;
        loaded = battle.Run(0, MIDDLE);
        const CBattleAIFight* pFight =
            CAIBattle::AIOf(battle.Battle().Core().GetPlayer(1))->GetFightCommander()->FindFight(222);
        ASSERT_NE(pFight, nullptr);
        const std::vector<BYTE> aSave = battle.Battle().Save();
        ASSERT_TRUE(battle.Battle().Load(aSave));
        EXPECT_EQ(battle.Battle().StateHash(), first.at(MIDDLE));
        EXPECT_NE(CAIBattle::AIOf(battle.Battle().Core().GetPlayer(1))->GetFightCommander()->FindFight(222), nullptr);
        for (const auto& [nFrame, nHash] : battle.Run(MIDDLE, END))
            loaded[nFrame] = nHash;
    }
    EXPECT_EQ(aLoaded[0], aLoaded[1]);
}

// The computer's own AI with its general tactic: archers and foot deployed in the south march
// on the three locations and meet the human's forms that stand before them, so that its armies,
// fights and their phases are all in the battle save.
class CTacticFightBattle
{
public:
    CTacticFightBattle()
    {
        CPlayer* pHuman = m_battle.AddPlayer(false);
        CPlayer* pComputer = m_battle.AddPlayer(true);
        m_pAI = m_battle.GiveAI(pComputer);
        m_pAI->SetRangeFightEnabled(true);
        for (float x : {1500.0f, 3000.0f, 4500.0f})
            m_battle.AddVictoryLocation(VECTOR(x, 3000.0f, 0.0f));
        m_battle.MakeVictoryLocations();
        for (float x : {1500.0f, 3000.0f, 4500.0f})
            m_battle.AddForm(pHuman, VECTOR(x, 3600.0f, 0.0f));
        SAIFormSpec archers;
        archers.nCategory = TIPUS_SHOOTER;
        archers.nUnitClass = 2;
        for (int i = 0; i < 6; ++i)
        {
            const VECTOR vAt(600.0f + 300.0f * static_cast<float>(i), 300.0f, 0.0f);
            if (i % 3 == 0)
                CAIBattle::GiveBows(m_battle.AddForm(pComputer, vAt, archers), ARCHERS);
            else
                m_battle.AddForm(pComputer, vAt);
        }
        m_battle.AddDeployZone(1, 10, 10, 110, 30, 1000.0f);
        m_pAI->Deploy(1);
    }
    CAIBattle& Battle() { return m_battle; }
    const CBattleAIFightCommander& Commander()
    {
        return *CAIBattle::AIOf(m_battle.Core().GetPlayer(1))->GetFightCommander();
    }
    // Steps from frame nFrom to nTo, noting the state hash every 100 frames.
    std::map<int, std::uint64_t> Run(int nFrom, int nTo)
    {
        std::map<int, std::uint64_t> hashes;
        for (int nFrame = nFrom + 1; nFrame <= nTo; ++nFrame)
        {
            m_battle.RunFrames(1);
            if (nFrame % 100 == 0)
                hashes[nFrame] = m_battle.StateHash();
        }
        return hashes;
    }

private:
    CAIBattle m_battle;
    CLevel0AI* m_pAI = nullptr;
};

TEST(FightDeterminism, AFightSavedMidFightAndLoadedIntoAFreshGameGoesOnAsTheUninterruptedRun)
{
    using Hashes = std::map<int, std::uint64_t>;
    constexpr int SAVED_AT = 600;
    constexpr int END = 2000;
    std::map<int, std::uint64_t> uninterrupted;
    {
        CTacticFightBattle battle;
        uninterrupted = battle.Run(0, END);
    }
    std::vector<BYTE> aSave;
    {
        CTacticFightBattle battle;
        const Hashes before(uninterrupted.begin(), uninterrupted.find(SAVED_AT + 100));
        EXPECT_EQ(battle.Run(0, SAVED_AT), before);
        ASSERT_FALSE(battle.Commander().GetFights().empty()) << "no fight at the save";
        aSave = battle.Battle().Save();
    }
    CTacticFightBattle fresh;
    ASSERT_TRUE(fresh.Battle().Load(aSave));
    EXPECT_EQ(fresh.Battle().StateHash(), uninterrupted.at(SAVED_AT));
    EXPECT_FALSE(fresh.Commander().GetFights().empty());
    const Hashes after(uninterrupted.find(SAVED_AT + 100), uninterrupted.end());
    EXPECT_EQ(fresh.Run(SAVED_AT, END), after);
}
} // namespace
