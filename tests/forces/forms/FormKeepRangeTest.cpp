// A form keeping its range from its enemies: whom it turns on before it steps away.

#include "tests/forces/combat/CombatTestSupport.h"

#include "system/core/commands/ChanneledQueue.h"
#include "system/forces/forms/FormEnemy.h"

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
} // namespace
