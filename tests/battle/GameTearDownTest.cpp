// A game's tear-down forgets what it read from its data folder, so that a game after it in the
// same process reads its own: the soldiers' body descriptions above all, which are read once and
// kept while the game lasts.

#include "engine/models/MasterUnitBase.h"
#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Unit.h"
#include "tests/battle/DemoBattleFixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// The body kinds of the battle's soldiers that have a description.
std::set<int> DescribedBodyKinds()
{
    std::set<int> kinds;
    for (int p = 0; p < gpCore->GetPlayerCount(); ++p)
        for (int f = 0; f < gpCore->GetPlayer(p)->GetFormCount(); ++f)
        {
            const CForm* pForm = gpCore->GetPlayer(p)->GetForm(f);
            for (int u = 0; pForm && u < pForm->GetUnitCount(); ++u)
            {
                const int nKind = static_cast<int>(pForm->GetUnit(u)->m_Properties.m_nFightKind);
                if (CMasterUnitBase::GetBodyMasterUnit(nKind))
                    kinds.insert(nKind);
            }
        }
    return kinds;
}

class GameTearDownTest : public CDemoBattleFixture
{
};
} // namespace

TEST_F(GameTearDownTest, TheBodyDescriptionsOfAGameAreReadAgainByTheNextOne)
{
    StartBattle("", "MAPS\\Demo.cfg");
    const std::set<int> kinds = DescribedBodyKinds();
    ASSERT_FALSE(kinds.empty()) << "the demo battle's soldiers have bodies";
    Destruct();
    {
        // The next game's folder holds no bodies, so its soldiers get none.
        const CTempDir elsewhere;
        for (int nKind : kinds)
            EXPECT_EQ(CMasterUnitBase::GetBodyMasterUnit(nKind), nullptr) << "body kind " << nKind;
    }
    // Back in the data folder, forgotten again, they are read again.
    CMasterUnitBase::ReleaseBodyMasterUnits();
    for (int nKind : kinds)
        EXPECT_NE(CMasterUnitBase::GetBodyMasterUnit(nKind), nullptr) << "body kind " << nKind;
    CMasterUnitBase::ReleaseBodyMasterUnits();
}
