// The pattern chain in running test battles: an outnumbered army falls back to a safe location,
// a weak army is helped by the best of the others' forms, guards stay at a held location and are
// taken away when an army there needs them, idle armies merge, stand by or get a new goal; after
// every AI step of a long battle each supporter link is two-sided and names no deleted army; and
// the conversions and new armies of a battle survive its save with the same state hash.

#include "system/ai/armies/AISeregBase.h"
#include "system/ai/armies/KeszenletiSereg.h"
#include "system/ai/armies/OrzoSereg.h"
#include "system/ai/battleai/Level0AI.h"
#include "system/ai/battleai/tactics/BattleAITacticBase.h"
#include "system/core/Core.h"
#include "system/forces/players/Player.h"
#include "system/spells/victory/VictoryLocationBase.h"
#include "tests/support/TacticFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
class PatternBattleTest : public CTacticFixture
{
protected:
    // Locations at the points; the first ones the computer holds.
    void Locations(std::initializer_list<VECTOR> points, int nHeld)
    {
        for (const VECTOR& v : points)
            m_battle.AddVictoryLocation(v);
        m_battle.MakeVictoryLocations();
        for (int i = 0; i < nHeld; ++i)
            m_battle.Core().GetVictoryLocations()[i]->SetOwner(m_pComputer);
    }
    void EnemyRow(int nCount, const VECTOR& vFirst, int nStrength)
    {
        SAIFormSpec spec;
        spec.nStrength = nStrength;
        for (int i = 0; i < nCount; ++i)
            m_battle.AddForm(m_pHuman, VECTOR(vFirst.x + 200.0f * static_cast<float>(i), vFirst.y, 0.0f), spec);
    }
    // Every link between supporter and supported runs both ways between armies of the tactic.
    static std::string LinkFault(const CBattleAITacticBase& tactic)
    {
        const AArray<CAISeregBase*> aSeregs = tactic.GetSeregs();
        for (const CAISeregBase* pSereg : aSeregs)
        {
            const CAISeregBase* pSupported = pSereg->GetSupportedSereg();
            if (pSupported && !aSeregs.Contains(const_cast<CAISeregBase*>(pSupported)))
                return "army " + std::to_string(pSereg->GetID()) + " supports a deleted army";
            if (pSupported)
            {
                bool bListed = false;
                for (int i = 0; i < pSupported->GetSupporterCount(); ++i)
                    bListed = bListed || pSupported->GetSupporter(i) == pSereg;
                if (!bListed)
                    return "army " + std::to_string(pSereg->GetID()) + " is missing from its supported's list";
            }
            for (int i = 0; i < pSereg->GetSupporterCount(); ++i)
            {
                CAISeregBase* pSupporter = pSereg->GetSupporter(i);
                if (!aSeregs.Contains(pSupporter))
                    return "army " + std::to_string(pSereg->GetID()) + " lists a deleted supporter";
                if (pSupporter->GetSupportedSereg() != pSereg)
                    return "army " + std::to_string(pSupporter->GetID()) + " is listed but supports another";
            }
        }
        return "";
    }
    // The computer's AI as the core holds it now: a load makes it anew.
    CLevel0AI* AI() { return CAIBattle::AIOf(m_battle.Core().GetPlayer(1)); }
    // The kinds and forms of the armies, in list order.
    std::vector<std::string> Armies()
    {
        std::vector<std::string> aLines;
        const CBattleAITacticBase* pTactic = AI()->GetTactic();
        for (int i = 0; pTactic && i < pTactic->GetSeregCount(); ++i)
        {
            const CAISeregBase* pSereg = pTactic->GetSereg(i);
            aLines.push_back(std::to_string(GetSeregKind(pSereg)) + " " + pSereg->GetFormIdsText().GetString() +
                             " " + pSereg->GetStateText().GetString());
        }
        return aLines;
    }
    void ExpectInOrder(std::initializer_list<const char*> lines)
    {
        size_t nAt = 0;
        for (const char* psz : lines)
        {
            const size_t nFound = LogPosition(psz, nAt);
            ASSERT_NE(nFound, std::string::npos) << psz;
            nAt = nFound;
        }
    }
};

TEST_F(PatternBattleTest, AnOutnumberedArmyFallsBackToTheHeldLocationWhereGuardsStayAndIdleArmiesMerge)
{
    Locations({VECTOR(1000.0f, 1000.0f, 0.0f)}, 1);
    EnemyRow(4, VECTOR(2700.0f, 4300.0f, 0.0f), 40);
    Forms(4, VECTOR(700.0f, 1300.0f, 0.0f));
    Forms(1, VECTOR(4000.0f, 3500.0f, 0.0f));
    m_battle.RunFrames(1200);
    // The defence leaves a guard at the location and parks the rest as standby armies; the lone
    // form near the enemy cannot be helped enough and falls back to the location, away from the
    // enemy; there the standby army merges into it.
    ExpectInOrder({"Entering defensive mode!", "Sereg 46 OrzoSereg will guard VL 0", "Sereg 47 KeszenletiSereg created",
                   "Sereg 48 KeszenletiSereg created [ 4 ]", "Sereg 48 wants too much support",
                   "Sereg 48 is forced to retreat", "Sereg 48 is handled by retreat pattern",
                   "Sereg 48 will retreat to VL0", "Sereg 48 retreat target verified",
                   "Sereg 47 is combined to Sereg 48[ 4 2 3 ]"});
    // The guard's arrival does not wait for the merge, nor the merge for it.
    EXPECT_TRUE(Logged("Sereg 46 has reached guarding position"));
    const CBattleAITacticBase* pTactic = m_pAI->GetTactic();
    ASSERT_EQ(pTactic->GetSeregCount(), 2);
    const auto* pGuard = dynamic_cast<const COrzoSereg*>(pTactic->GetSereg(0));
    ASSERT_NE(pGuard, nullptr);
    EXPECT_EQ(pGuard->GetVL(), 0);
    EXPECT_EQ(pGuard->GetState(), COrzoSereg::STATE_GUARDING);
    EXPECT_EQ(pGuard->GetStateText(), CString("Orzo[ Guarding VL0 ]"));
    EXPECT_NE(dynamic_cast<const CKeszenletiSereg*>(pTactic->GetSereg(1)), nullptr);
    EXPECT_EQ(LinkFault(*pTactic), "");
}

TEST_F(PatternBattleTest, AWeakArmyIsHelpedByTheBestFormOfTheOthersAndAGuardIsTakenAwayForIt)
{
    Locations({VECTOR(2000.0f, 2000.0f, 0.0f), VECTOR(4500.0f, 1000.0f, 0.0f), VECTOR(5500.0f, 5500.0f, 0.0f)}, 1);
    EnemyRow(2, VECTOR(3400.0f, 4300.0f, 0.0f), 15);
    Forms(3, VECTOR(1800.0f, 2300.0f, 0.0f));
    Forms(2, VECTOR(3400.0f, 3600.0f, 0.0f));
    m_battle.RunFrames(2400);
    // The first targets leave a guard at the held location; in defence the idle armies merge, one
    // form goes to reinforce the location, the rest stands by and meets the enemy. The reinforcing
    // army asks for help, and the guard's one form is the candidate that comes.
    ExpectInOrder({"Sereg 46 OrzoSereg will guard VL 0", "Entering defensive mode!", "Sereg 44 is combined to Sereg 45",
                   "Sereg 47 reinforces VL 0 with forms [ 3 ]", "Sereg 48 KeszenletiSereg created",
                   "Fight 222 begun", "Sereg 47 needs support of", "Sending support", "Sereg 46 is marked for deletion",
                   "47 will be supported by sereg 49 [ 0 ] ", "Sereg 46 is deleted"});
    EXPECT_TRUE(Logged("Form 0 from Sereg 46 has arrive time"));
    EXPECT_EQ(LinkFault(*m_pAI->GetTactic()), "");
}

TEST_F(PatternBattleTest, AnArmyOutmatchedWhereItStandsGetsTheFormThatComesBest)
{
    Locations({VECTOR(500.0f, 500.0f, 0.0f)}, 0);
    EnemyRow(2, VECTOR(2900.0f, 3000.0f, 0.0f), 20);
    Forms(2, VECTOR(2900.0f, 2500.0f, 0.0f));
    Forms(2, VECTOR(1500.0f, 1500.0f, 0.0f));
    Forms(2, VECTOR(4500.0f, 1500.0f, 0.0f));
    m_battle.RunFrames(400);
    ExpectInOrder({"Sereg 44 needs support of 88.00 against [ 0 1 ]", "Sending support",
                   "Sereg 47 VLTamadoSereg created [ 5 ]", "44 will be supported by sereg 47 [ 5 ] ",
                   "Fight 222 begun with AI forms [ 0 1 5 ]"});
    EXPECT_EQ(LinkFault(*m_pAI->GetTactic()), "");
}

// Three locations, guards, standby armies, support, merges and fights over two minutes of game
// time: the links stay whole after every step, and a save taken midway goes on as the run did.
TEST_F(PatternBattleTest, LinksStayWholeThroughALongBattleAndItsArmiesSurviveASave)
{
    Locations({VECTOR(1000.0f, 1000.0f, 0.0f), VECTOR(5000.0f, 1500.0f, 0.0f), VECTOR(3000.0f, 5000.0f, 0.0f)}, 0);
    EnemyRow(4, VECTOR(2600.0f, 4600.0f, 0.0f), 40);
    EnemyRow(1, VECTOR(5200.0f, 2500.0f, 0.0f), 10);
    Forms(3, VECTOR(800.0f, 1200.0f, 0.0f));
    Forms(2, VECTOR(3000.0f, 3700.0f, 0.0f));
    Forms(2, VECTOR(4200.0f, 900.0f, 0.0f));
    constexpr int SAVE_AT = 600;
    constexpr int STEPS = 2400;
    std::vector<BYTE> aSave;
    std::vector<std::string> aSavedArmies;
    std::vector<std::string> aLaterArmies;
    std::uint64_t nLaterHash = 0;
    for (int i = 1; i <= STEPS; ++i)
    {
        m_battle.RunFrames(1);
        if (const CBattleAITacticBase* pTactic = m_pAI->GetTactic())
        {
            ASSERT_EQ(LinkFault(*pTactic), "") << "after step " << i;
        }
        if (i == SAVE_AT)
        {
            aSave = m_battle.Save();
            aSavedArmies = Armies();
        }
        if (i == 2 * SAVE_AT)
        {
            aLaterArmies = Armies();
            nLaterHash = m_battle.StateHash();
        }
    }
    for (const char* psz : {"OrzoSereg will guard VL 0", "Sending support", "will be supported by sereg",
                            "is combined to Sereg", "Fight 222 begun"})
        EXPECT_TRUE(Logged(psz)) << psz;
    EXPECT_NE(aSavedArmies, aLaterArmies);

    ASSERT_TRUE(m_battle.Load(aSave));
    EXPECT_EQ(Armies(), aSavedArmies);
    for (int i = SAVE_AT + 1; i <= 2 * SAVE_AT; ++i)
    {
        m_battle.RunFrames(1);
        ASSERT_EQ(LinkFault(*AI()->GetTactic()), "") << "after step " << i << " of the loaded battle";
    }
    EXPECT_EQ(m_battle.StateHash(), nLaterHash);
    EXPECT_EQ(Armies(), aLaterArmies);
}
} // namespace
