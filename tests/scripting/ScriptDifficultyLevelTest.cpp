// The difficulty script scales the computer's ordinary soldiers once by the campaign's level,
// heroes aside, and ends.

#include "system/campaign/MissionManager.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Hero.h"
#include "system/forces/units/Unit.h"
#include "system/gamedata/WeaponDesc.h"
#include "system/scripting/ScriptDifficultyLevel.h"
#include "system/scripting/ScriptTypes.h"
#include "tests/support/ScriptBattle.h"

#include <gtest/gtest.h>

namespace
{
// The triple compared for one soldier: maximum hit points from the base properties, current hit
// points from the live ones, and the first value of weapon 0 as attack.
struct SSoldier
{
    int nMax, nNow, nAttack;
};

// Weapon 0 is dereferenced without a check, so the unit must carry one.
SSoldier Read(const CUnit& unit)
{
    return {unit.m_BaseProperties.m_nHitPoints, unit.m_Properties.m_nHitPoints, unit.GetWeapon(0)->m_nValue1};
}
} // namespace

TEST(ScriptDifficultyLevel, SoldiersOfTheListedPlayersAreScaledOnceByTheLevel)
{
    // Expected values drop the fraction instead of rounding: at level 1, 7 becomes 7 * 80 / 100 =
    // 5.6, hence 5, and at level 3 it becomes 8.4, hence 8.
    const struct
    {
        int nLevel;
        SSoldier full, wounded;
    } cases[] = {
        {0, {60, 60, 4}, {60, 4, 4}},   // easy: 100 of 100 becomes 60 of 60, 7 becomes 4
        {1, {80, 80, 5}, {80, 5, 5}},   // normal
        {2, {100, 100, 7}, {100, 7, 7}}, // hard: nothing changes
        {3, {120, 120, 8}, {120, 8, 8}}, // very hard
        {7, {100, 100, 7}, {100, 7, 7}}, // no such level
    };
    for (const auto& c : cases)
    {
        // A new battle for each level keeps one case's scaling out of the next.
        CScriptBattle battle;
        battle.AddPlayer(false);
        battle.AddPlayer(true);
        battle.AddForm(0, {"Knights", 4, 1000, 1000});
        battle.AddForm(1, {"Raiders", 4, 3000, 3000});
        ASSERT_TRUE(battle.Start());
        battle.MissionManager().SetDifficulty(c.nLevel);
        CForm* pRaiders = battle.Form(1, "Raiders");
        CForm* pKnights = battle.Form(0, "Knights");
        for (CForm* pForm : {pRaiders, pKnights})
            for (int i = 0; i < pForm->GetUnitCount(); ++i)
            {
                CUnit* pUnit = pForm->GetUnit(i);
                pUnit->m_BaseProperties.m_nHitPoints = 100;
                // Unit 1 is the wounded one, with 7 of 100, which shows that current hit points
                // are scaled by themselves and not refilled to the new maximum.
                pUnit->m_Properties.m_nHitPoints = i == 1 ? 7 : 100;
                pUnit->GetWeapon(0)->m_nValue1 = 7;
            }
        // The hero joins after the loop, so units 0 and 1 are still the soldiers read below, and
        // its hit points have to be set here.
        auto* pHero = new CHero(pRaiders->GetUnit(0)->m_Properties);
        pHero->m_BaseProperties.m_nHitPoints = pHero->m_Properties.m_nHitPoints = 100;
        pRaiders->AddUnit(pHero);

        CScriptDifficultyLevel script;
        EXPECT_EQ(script.GetTypeId(), SOTID_GENERAL_DIFFICULTY_LEVEL);
        EXPECT_EQ(script.AddPlayer(battle.Player(1)), 0);
        EXPECT_EQ(script.AddPlayer(battle.Player(1)), -1); // once is enough
        EXPECT_EQ(script.AddPlayer(nullptr), -1);
        // False on the very first step means the script is finished, which is what limits the
        // scaling to once.
        EXPECT_FALSE(script.Run());

        const SSoldier full = Read(*pRaiders->GetUnit(0));
        const SSoldier wounded = Read(*pRaiders->GetUnit(1));
        EXPECT_EQ(full.nMax, c.full.nMax) << c.nLevel;
        EXPECT_EQ(full.nNow, c.full.nNow) << c.nLevel;
        EXPECT_EQ(full.nAttack, c.full.nAttack) << c.nLevel;
        EXPECT_EQ(wounded.nNow, c.wounded.nNow) << c.nLevel;
        // The hero and the player not listed keep theirs.
        EXPECT_EQ(pHero->m_Properties.m_nHitPoints, 100) << c.nLevel;
        // The Knights belong to player 0, who was never added to the script, so even at level 0
        // they stay at 100 and 7.
        EXPECT_EQ(Read(*pKnights->GetUnit(0)).nNow, 100) << c.nLevel;
        EXPECT_EQ(Read(*pKnights->GetUnit(0)).nAttack, 7) << c.nLevel;
    }
}
