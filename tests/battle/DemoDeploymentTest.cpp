// The computers' demo battle deploys itself: at the level start each side's battle AI places
// every form of its own in its side's deployment zone, in groups placed clear of each other, and
// makes the armies of its first tactic from them.

#include "system/ai/armies/AISeregBase.h"
#include "system/ai/battleai/Level0AI.h"
#include "system/ai/battleai/tactics/BattleAITacticBase.h"
#include "system/battlenet/DeployZone.h"
#include "system/battlenet/Halo.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"
#include "system/forces/players/Player.h"
#include "tests/battle/DemoBattleFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <set>
#include "system/forces/units/Unit.h"

namespace
{
// Well over the radius of the demo's widest form, a wedge of 30 riders.
constexpr float MIN_GROUP_DISTANCE = 900.0f;

class DemoDeploymentTest : public CDemoBattleFixture
{
protected:
    void SetUp() override { StartBattle("", "MAPS\\Demo.cfg"); }

    static bool InZone(CDeployZone& zone, const CForm* pForm)
    {
        C_Halo* pNet = gpCore->GetBattleNet();
        MovementVertex* pCell = pNet->GetCellAt(pForm->GetPosition().x, pForm->GetPosition().y);
        int nIndex = -1;
        return pCell && pNet->GetCellIndexOf(pCell, nIndex) && zone.ContainsCell(nIndex);
    }
};
} // namespace

TEST_F(DemoDeploymentTest, EachComputerDeploysEveryFormOfItsSideInItsOwnZone)
{
    ASSERT_EQ(gpCore->GetPlayerCount(), 2);
    for (int p = 0; p < 2; ++p)
    {
        CPlayer* pPlayer = gpCore->GetPlayer(p);
        auto* pAI = dynamic_cast<CLevel0AI*>(pPlayer->GetAI());
        ASSERT_NE(pAI, nullptr) << p;
        EXPECT_TRUE(pAI->IsDeployed()) << p;
        ASSERT_NE(pAI->GetTactic(), nullptr) << p;
        EXPECT_GE(pAI->GetTactic()->GetSeregCount(), 2) << p;

        CDeployZone* pZone = gpCore->GetBattleNet()->GetDeployZone(static_cast<int>(pPlayer->GetSide()), 0);
        ASSERT_NE(pZone, nullptr) << p;
        for (int f = 0; f < pPlayer->GetFormCount(); ++f)
        {
            const CForm* pForm = pPlayer->GetForm(f);
            EXPECT_NE(pForm->GetArmy(), nullptr) << p << " " << pForm->GetName().GetString();
            EXPECT_TRUE(InZone(*pZone, pForm)) << p << " " << pForm->GetName().GetString() << " at "
                                               << pForm->GetPosition().x << ", " << pForm->GetPosition().y;
        }
    }
}

TEST_F(DemoDeploymentTest, TheGroupsOfASideStandApartAndTheSidesFaceEachOther)
{
    for (int p = 0; p < 2; ++p)
    {
        CPlayer* pPlayer = gpCore->GetPlayer(p);
        std::set<const CArmy*> armies;
        for (int f = 0; f < pPlayer->GetFormCount(); ++f)
            armies.insert(pPlayer->GetForm(f)->GetArmy());
        ASSERT_GE(armies.size(), 2u) << p;
        // Each group was placed clear of the groups before it, so no two share a place.
        for (const CArmy* pA : armies)
            for (const CArmy* pB : armies)
            {
                if (pA == pB)
                    continue;
                const float fApart = std::hypot(pA->GetPosition().x - pB->GetPosition().x,
                                                pA->GetPosition().y - pB->GetPosition().y);
                EXPECT_GT(fApart, MIN_GROUP_DISTANCE) << p;
            }
        // Side 0 deploys in the south facing north, side 1 in the north facing south.
        for (int f = 0; f < pPlayer->GetFormCount(); ++f)
        {
            const CForm* pForm = pPlayer->GetForm(f);
            EXPECT_EQ(pForm->GetPosition().y < 0.0f, p == 0) << p << " " << f;
            EXPECT_EQ(pForm->GetDirection().y > 0.0f, p == 0) << p << " " << f;
        }
    }
}
