// The divide-for-fight pattern: when an enemy blocks an army's way, which forms go to fight,
// and the requests it answers or clears.

#include "system/ai/armies/VLTamadoSereg.h"
#include "system/ai/battleai/BattleAIFightCommander.h"
#include "system/ai/battleai/tactics/BATPatternDivide4Fight.h"
#include "system/ai/battleai/tactics/BATPatternSet.h"
#include "system/forces/forms/Form.h"
#include "system/forces/units/Unit.h"
#include "system/gamedata/QBException.h"
#include "tests/support/TacticFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace
{
// Sets armies of the computer's forms against human forms and asks the divide-for-fight pattern
// whether the way is blocked, which forms should fight and what becomes of a request. The pattern
// is reached through the AI's tactic, so SetUp creates that tactic before a test makes its first
// form. Marching turns forms into an army with a target, and the tests then call the pattern
// directly, without running game steps.
class DivideFightPatternTest : public CTacticFixture
{
protected:
    // The AI's tactic before any form of the computer, which its start would make into armies.
    void SetUp() override { AITactic(); }
    CBATPatternDivide4Fight& Divide() { return *AITactic().GetPatterns().GetDivide4FightPattern(); }
    CVLTamadoSereg* Marching(const AArray<CForm*>& aForms, const VECTOR& vTarget)
    {
        CVLTamadoSereg* pSereg = Divide().CreateVLTamadoSereg(aForms);
        pSereg->UpdatePosition();
        pSereg->SetTargetPos(vTarget.x, vTarget.y);
        return pSereg;
    }
};

TEST_F(DivideFightPatternTest, AnEnemyNearTheTargetAndStraightAheadBlocksTheWay)
{
    // The army at (3000, 500) marches on (3000, 5500); each enemy form stands 2500 units from the
    // army at an angle off that direction.
    CVLTamadoSereg* pSereg = Marching(Forms(1, VECTOR(3000.0f, 500.0f, 0.0f)), VECTOR(3000.0f, 5500.0f, 0.0f));
    const struct
    {
        const char* pszName;
        float fDegrees;
        // Distance from the army's start along the chosen angle; the last two rows use 1000 and
        // 5000 instead of 2500.
        float fFromArmy;
        bool bBlocks;
    } cases[] = {
        {"ten degrees off, 2550 from the target", 10.0f, 2500.0f, true},
        {"25 degrees off", 25.0f, 2500.0f, false},
        {"straight ahead but 4000 from the target", 0.0f, 1000.0f, false},
        {"straight ahead at the target", 0.0f, 5000.0f, true},
    };
    for (const auto& c : cases)
    {
        // Angle 0 lies along +y, the marching direction, so the sine goes to x and the cosine to
        // y. Ten degrees at 2500 gives about (3434, 2962), some 2575 units from the target.
        const float fRadians = c.fDegrees * 3.14159265f / 180.0f;
        // A fresh list per row keeps the verdict on one enemy, although the forms of earlier rows
        // remain in the battle.
        AArray<CForm*> aEnemies;
        aEnemies.Add(m_battle.AddForm(m_pHuman, VECTOR(3000.0f + c.fFromArmy * std::sin(fRadians),
                                                       500.0f + c.fFromArmy * std::cos(fRadians), 0.0f)));
        EXPECT_EQ(Divide().IsEnemyBlockingTheWay(pSereg, aEnemies), c.bBlocks) << c.pszName;
    }
}

TEST_F(DivideFightPatternTest, TheFirstRangedFormAlwaysFightsAndNoShooterIsChosenAsAnAttacker)
{
    SAIFormSpec ranged;
    ranged.nUnitClass = 2;
    SAIFormSpec shooters;
    shooters.nCategory = 16;
    shooters.nUnitClass = 2;
    // The order fixes the expected answer: indices 0 and 1 are default forms, 2 and 3 ranged, 4
    // and 5 shooters, so aForms[2] is the first ranged one.
    AArray<CForm*> aForms = Forms(2, VECTOR(500.0f, 500.0f, 0.0f));
    aForms.Append(Forms(2, VECTOR(500.0f, 700.0f, 0.0f), ranged), true);
    aForms.Append(Forms(2, VECTOR(500.0f, 900.0f, 0.0f), shooters), true);
    CVLTamadoSereg* pSereg = Marching(aForms, VECTOR(3000.0f, 5500.0f, 0.0f));
    AArray<CForm*> aEnemies;
    for (float x : {500.0f, 800.0f, 1100.0f})
        aEnemies.Add(m_battle.AddForm(m_pHuman, VECTOR(x, 1800.0f, 0.0f)));
    m_pAI->Refresh();
    AArray<CForm*> aFighting;
    Divide().CalcFightingForms(pSereg, aEnemies, aFighting);
    ASSERT_GE(aFighting.GetCount(), 1);
    EXPECT_EQ(aFighting[0], aForms[2]) << "the first ranged form";
    std::set<const CForm*> seen;
    for (int i = 0; i < aFighting.GetCount(); ++i)
    {
        EXPECT_TRUE(seen.insert(aFighting[i]).second) << "chosen once";
        // Index 0 is already pinned to the first ranged form above, so the category check starts
        // with the forms chosen after it.
        if (i > 0)
        {
            EXPECT_NE(aFighting[i]->GetRepresentativeUnit()->m_Properties.m_eCategory, 16u) << "never a shooter";
        }
    }
}

TEST_F(DivideFightPatternTest, ARequestWithoutAnEnemyInReachIsClearedAndAnInapplicableOneToo)
{
    EXPECT_THROW(Divide().IsApplicable(nullptr), SQBException);
    CVLTamadoSereg* pSereg = Marching(Forms(2, VECTOR(500.0f, 500.0f, 0.0f)), VECTOR(3000.0f, 5500.0f, 0.0f));
    m_battle.AddForm(m_pHuman, VECTOR(5500.0f, 5500.0f, 0.0f));
    m_pAI->Refresh();
    EXPECT_FALSE(Divide().IsApplicable(pSereg));
    // The flag is what makes this army applicable. The one enemy stands about 7071 units away, so
    // Handle finds nobody to fight, returns false and drops the request.
    pSereg->SetWantsDivide4Fight(true);
    ASSERT_TRUE(Divide().IsApplicable(pSereg));
    EXPECT_FALSE(Divide().Handle(pSereg));
    EXPECT_FALSE(pSereg->WantsDivide4Fight());
    EXPECT_TRUE(Logged("Sereg " + std::to_string(pSereg->GetID()) + " is is not devided( enemy not found )"));

    CVLTamadoSereg* pHelper = Marching(Forms(1, VECTOR(1500.0f, 500.0f, 0.0f)), VECTOR(3000.0f, 5500.0f, 0.0f));
    pHelper->SetSupportedSereg(pSereg);
    pHelper->SetWantsDivide4Fight(true);
    EXPECT_FALSE(Divide().Handle(pHelper)) << "an army that supports another is not divided";
    EXPECT_FALSE(pHelper->WantsDivide4Fight());
}
} // namespace
