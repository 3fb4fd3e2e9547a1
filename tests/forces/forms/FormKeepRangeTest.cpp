// The forms a form finds within a range, and whom a form keeping its range from its enemies
// turns on before it steps away.

#include "tests/forces/combat/CombatTestSupport.h"

#include "system/core/commands/ChanneledQueue.h"
#include "system/forces/forms/FormEnemy.h"
#include "system/forces/forms/FormInRange.h"
#include "system/spells/MagicEvents.h"

#include <vector>

namespace
{
class FormKeepRangeTest : public CombatTest
{
protected:
    // The targets of the automatic attacks the core was given, oldest first; the queue is emptied.
    std::vector<const CForm*> TakeAutoAttacks()
    {
        std::vector<const CForm*> aTargets;
        ChanneledQueue& queue = m_pCore->GetCommandQueue();
        ULONG nKey = 0;
        CCommandItem item;
        while (queue.MinKey(nKey) && queue.PopByKey(nKey, item))
            if (item.cmdType == CT_FORMAUTOATTACKFORM && item.aTargetForms.GetCount() > 0)
                aTargets.push_back(item.aTargetForms[0]);
        return aTargets;
    }
};

TEST_F(FormKeepRangeTest, AFormTurnsOnlyOnAnAttackerInItsRetargetRangeAndOnlyWhileItShoots)
{
    // An enemy within the retarget range that attacks the form makes a form that shoots turn on
    // it; one that does not shoot holds, as the enemy keeps it engaged. An enemy that attacks
    // another form, or stands beyond the range, makes neither turn.
    const struct
    {
        const char* pszWhat;
        bool bShooting;
        float fDistance;
        bool bAttacksIt;
        bool bTurnsOnIt;
    } cases[] = {
        {"shooting, an attacker near", true, 200.0f, true, true},
        {"not shooting, an attacker near", false, 200.0f, true, false},
        {"shooting, an enemy near busy elsewhere", true, 200.0f, false, false},
        {"not shooting, an enemy near busy elsewhere", false, 200.0f, false, false},
        {"shooting, an attacker beyond the range", true, 600.0f, true, false},
        {"not shooting, an attacker beyond the range", false, 600.0f, true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        CForm* pArchers = MakeArchers(PlayerA(), 4, 500.0f, 500.0f);
        pArchers->SetFlag(CForm::FLAG_KEEP_RANGE, true);
        pArchers->SetFlag(CForm::FLAG_SHOOTING, c.bShooting);
        pArchers->SetEngageRadius(1000);
        pArchers->m_nRetargetRange = 400;
        CForm* pElsewhere = MakeFoot(PlayerA(), 3, 100.0f, 100.0f);
        CForm* pThreat = MakeFoot(PlayerB(), 3, 500.0f, 500.0f + c.fDistance);
        pThreat->SetEnemy(new CFormEnemy(c.bAttacksIt ? pArchers : pElsewhere));
        pArchers->RefreshDistances(pThreat);
        TakeAutoAttacks();
        pArchers->KeepTheRange();
        const std::vector<const CForm*> aTurnedOn = TakeAutoAttacks();
        EXPECT_EQ(aTurnedOn, c.bTurnsOnIt ? std::vector<const CForm*>{pThreat} : std::vector<const CForm*>{});
        pThreat->SetEnemy(nullptr);
    }
}
TEST_F(FormKeepRangeTest, TheFormsInRangeAreThoseTheTestOfEachFormTakes)
{
    // A player's forms near and far, one routed and one whose distance the shooter has not yet
    // read, against the test of each form with the shooter's shooting distance; without a spell,
    // and with one that shortens that distance, so that the distance and not the range decides.
    const struct
    {
        const char* pszWhat;
        int nShootParam;
        bool bShortened;
        float fRange;
    } cases[] = {
        {"the range decides", 3000, false, 800.0f},
        {"the shooting distance decides", 600, false, 1200.0f},
        {"a spell shortens the shooting distance", 3000, true, 1200.0f},
        {"no range", 700, false, -1.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        CForm* pArchers = MakeArchers(PlayerA(), 4, 100.0f, 100.0f);
        pArchers->m_nShootParam = c.nShootParam;
        if (c.bShortened)
            Hook(*pArchers, MAGIC_EVENT_MOVE_SPEED, [](void* pOut, void*) { *static_cast<int*>(pOut) = 600; });
        std::vector<CForm*> aTheirs;
        for (const float fDistance : {100.0f, 430.0f, 520.0f, 690.0f, 750.0f, 1100.0f})
            aTheirs.push_back(MakeFoot(PlayerB(), 3, 100.0f + 0.6f * fDistance, 100.0f + 0.8f * fDistance));
        aTheirs[1]->m_nState = CForm::STATE_ROUTED;
        for (CForm* pForm : aTheirs)
            if (pForm != aTheirs[4])
                pArchers->RefreshDistances(pForm);
        const float fShooting = static_cast<float>(pArchers->GetShootingDistance());
        EXPECT_EQ(fShooting, c.bShortened ? 600.0f : static_cast<float>(c.nShootParam));
        std::vector<const CForm*> aExpected;
        for (int i = 0; i < PlayerB()->GetFormCount(); ++i)
            if (IsFormInRangeOf(*pArchers, PlayerB()->GetForm(i), c.fRange, fShooting))
                aExpected.push_back(PlayerB()->GetForm(i));
        const AArray<CForm*> aFound = pArchers->CollectFormsInRange(PlayerB(), c.fRange);
        EXPECT_EQ(std::vector<const CForm*>(aFound.begin(), aFound.end()), aExpected);
        EXPECT_GE(aExpected.size(), 2u);
        EXPECT_LT(aExpected.size(), aTheirs.size() - 1);
        for (CForm* pForm : aTheirs)
            pForm->m_nState = CForm::STATE_ROUTED;
    }
}
} // namespace
