// The forms a form finds within a range, and whom a form keeping its range from its enemies
// turns on before it steps away.

#include "tests/forces/combat/CombatTestSupport.h"

#include "system/core/commands/ChanneledQueue.h"
#include "system/forces/forms/FormEnemy.h"
#include "system/forces/forms/FormInRange.h"
#include "system/spells/MagicEvents.h"

#include <cstddef>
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

TEST_F(FormKeepRangeTest, AShootingFormSureItHasNoAttackerIsOneTheSearchFindsNoneForAndStoresNothing)
{
    // The walk that spares a shooting form its search for an attacker may answer only where the
    // search finds none and stores no distance: no active enemy attacks it, its cache and every
    // active enemy's in range were refreshed from the game's snapshot of the lists as they stand, and no
    // spell is in play; an enemy beyond the range is no candidate. Each case breaks one of these,
    // or keeps them in a way that matters.
    enum EChange
    {
        NONE,
        ATTACKS_IT,
        ROUTED_ATTACKER,
        ATTACKS_ITSELF,
        ENEMY_NOT_REFRESHED,
        ROUTED_NOT_REFRESHED,
        BEYOND_RANGE,
        OWN_NOT_REFRESHED,
        FORM_MADE_AFTER,
        SPELL,
    };
    const struct
    {
        const char* pszWhat;
        EChange eChange;
        bool bSure;
    } cases[] = {
        {"every cache refreshed, the enemies busy elsewhere", NONE, true},
        {"an enemy in range attacks it", ATTACKS_IT, false},
        {"a routed enemy attacks it", ROUTED_ATTACKER, true},
        {"an enemy targets itself", ATTACKS_ITSELF, false},
        {"an enemy's cache not refreshed", ENEMY_NOT_REFRESHED, false},
        {"a routed enemy's cache not refreshed", ROUTED_NOT_REFRESHED, true},
        {"an enemy beyond the range attacks it, its cache not refreshed", BEYOND_RANGE, true},
        {"its own cache not refreshed", OWN_NOT_REFRESHED, false},
        {"a form made after the snapshot", FORM_MADE_AFTER, false},
        // Last: the spell stays in play.
        {"a spell in play", SPELL, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        CForm* pArchers = MakeArchers(PlayerA(), 4, 500.0f, 500.0f);
        pArchers->SetFlag(CForm::FLAG_SHOOTING, true);
        pArchers->SetEngageRadius(1000);
        pArchers->m_nRetargetRange = 400;
        CForm* pElsewhere = MakeFoot(PlayerA(), 3, 100.0f, 100.0f);
        std::vector<CForm*> aThreats;
        for (const float fDistance : {200.0f, 350.0f, 700.0f})
        {
            aThreats.push_back(MakeFoot(PlayerB(), 3, 500.0f, 500.0f + fDistance));
            aThreats.back()->SetEnemy(new CFormEnemy(pElsewhere));
        }
        if (c.eChange == ATTACKS_IT || c.eChange == ROUTED_ATTACKER)
            aThreats[0]->SetEnemy(new CFormEnemy(pArchers));
        if (c.eChange == BEYOND_RANGE)
            aThreats[2]->SetEnemy(new CFormEnemy(pArchers));
        if (c.eChange == ATTACKS_ITSELF)
            aThreats[1]->SetEnemy(new CFormEnemy(aThreats[1]));
        if (c.eChange == ROUTED_ATTACKER || c.eChange == ROUTED_NOT_REFRESHED)
            aThreats[0]->m_nState = CForm::STATE_ROUTED;
        if (c.eChange == SPELL)
            Hook(*pArchers, MAGIC_EVENT_MOVE_SPEED, [](void*, void*) {});
        const CFormDistanceCache::SnapshotPtr pSnapshot = CForm::TakeDistanceSnapshot();
        std::vector<CForm*> aListed;
        for (CPlayer* pPlayer : {PlayerA(), PlayerB()})
            for (int i = 0; i < pPlayer->GetFormCount(); ++i)
                aListed.push_back(pPlayer->GetForm(i));
        // What each cache answers for once the search is done, where it was sure: every listed
        // form but its owner where it was refreshed, what it held where it was not (a new form,
        // whose cache holds no snapshot, is counted as it stands).
        std::vector<int> anAnswered;
        for (CForm* pForm : aListed)
        {
            const bool bLeftOut =
                (pForm == aThreats[0] && (c.eChange == ENEMY_NOT_REFRESHED || c.eChange == ROUTED_NOT_REFRESHED)) ||
                (pForm == aThreats[2] && c.eChange == BEYOND_RANGE) ||
                (pForm == pArchers && c.eChange == OWN_NOT_REFRESHED);
            if (bLeftOut)
                anAnswered.push_back(pForm->m_DistanceCache.GetCount());
            else
            {
                pForm->RefreshDistancesFrom(pSnapshot);
                anAnswered.push_back(static_cast<int>(aListed.size()) - 1);
            }
        }
        if (c.eChange == FORM_MADE_AFTER)
            MakeFoot(PlayerB(), 3, 900.0f, 900.0f)->m_nState = CForm::STATE_ROUTED;
        EXPECT_EQ(pArchers->HasNoAttackerInRange(), c.bSure);
        const CForm* pFound = pArchers->FindAttackerInRange();
        EXPECT_EQ(pFound, c.eChange == ATTACKS_IT ? aThreats[0] : nullptr);
        // The search stored no distance where it was sure.
        for (std::size_t i = 0; c.bSure && i < aListed.size(); ++i)
            EXPECT_EQ(aListed[i]->m_DistanceCache.GetCount(), anAnswered[i]);
        for (CForm* pForm : {pArchers, pElsewhere, aThreats[0], aThreats[1], aThreats[2]})
        {
            pForm->SetEnemy(nullptr);
            pForm->m_nState = CForm::STATE_ROUTED;
        }
    }
}

TEST_F(FormKeepRangeTest, AShootingFormSureItHasNoAttackerTellsWhetherItsThreatWalkCanAddAThreat)
{
    // Where the walk is sure no enemy attacks, it also tells whether an active enemy out of
    // melee stands nearer than the flee distance (0.4 of the engage radius): only then can the
    // walk over the enemies add a threat, so the list must come out as that walk makes it. A
    // threat listed before stays while within the drop distance (0.6), nearer or not.
    enum EState
    {
        FREE,
        MELEE,
        ROUTED,
        LISTED,
    };
    const struct
    {
        const char* pszWhat;
        float fDistance;
        EState eState;
        bool bNoneNearer;
        bool bListed;
    } cases[] = {
        {"an enemy beyond the flee distance", 450.0f, FREE, true, false},
        {"an enemy nearer", 300.0f, FREE, false, true},
        {"an enemy at the flee distance", 400.0f, FREE, true, false},
        {"an enemy nearer, in melee", 300.0f, MELEE, true, false},
        {"a routed enemy nearer", 300.0f, ROUTED, true, false},
        {"a listed enemy beyond the flee distance, within the drop distance", 500.0f, LISTED, true, true},
        {"a listed enemy nearer", 300.0f, LISTED, false, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        CForm* pArchers = MakeArchers(PlayerA(), 4, 500.0f, 200.0f);
        pArchers->SetFlag(CForm::FLAG_KEEP_RANGE, true);
        pArchers->SetFlag(CForm::FLAG_SHOOTING, true);
        pArchers->SetEngageRadius(1000);
        pArchers->m_nRetargetRange = 400;
        CForm* pElsewhere = MakeFoot(PlayerA(), 3, 100.0f, 100.0f);
        CForm* pFar = MakeFoot(PlayerB(), 3, 500.0f, 850.0f);
        CForm* pEnemy = MakeFoot(PlayerB(), 3, 500.0f, 200.0f + c.fDistance);
        for (CForm* pForm : {pFar, pEnemy})
            pForm->SetEnemy(new CFormEnemy(pElsewhere));
        pEnemy->SetFlag(CForm::FLAG_MELEE_FIGHTING, c.eState == MELEE);
        if (c.eState == ROUTED)
            pEnemy->m_nState = CForm::STATE_ROUTED;
        AArray<CForm*> aListed;
        if (c.eState == LISTED)
            aListed.Add(pEnemy);
        pArchers->SetFormList3(aListed);
        const CFormDistanceCache::SnapshotPtr pSnapshot = CForm::TakeDistanceSnapshot();
        for (CPlayer* pPlayer : {PlayerA(), PlayerB()})
            for (int i = 0; i < pPlayer->GetFormCount(); ++i)
                pPlayer->GetForm(i)->RefreshDistancesFrom(pSnapshot);
        bool bNoneNearer = !c.bNoneNearer;
        EXPECT_TRUE(pArchers->HasNoAttackerInRange(400.0f, bNoneNearer));
        EXPECT_EQ(bNoneNearer, c.bNoneNearer);
        pArchers->KeepTheRange();
        const AArray<CForm*> aList = pArchers->GetKeepRangeList();
        EXPECT_EQ(std::vector<const CForm*>(aList.begin(), aList.end()),
                  c.bListed ? std::vector<const CForm*>{pEnemy} : std::vector<const CForm*>{});
        TakeAutoAttacks();
        pArchers->SetFormList3(AArray<CForm*>());
        for (CForm* pForm : {pArchers, pElsewhere, pFar, pEnemy})
        {
            pForm->SetEnemy(nullptr);
            pForm->m_nState = CForm::STATE_ROUTED;
        }
    }
}

TEST_F(FormKeepRangeTest, AFormThatDoesNotShootSureItHasNoAttackerIsPinnedWhereItsDisengagingStateSaysSo)
{
    // Where the walk is sure no enemy attacks a form that does not shoot, the form is held from
    // keeping its range only as the disengaging state holds it: while it fights as one of the
    // first two attackers of an enemy in formation 2. Else the near enemy is listed as a threat.
    enum EFight
    {
        STANDS,
        MOVES,
        FIGHTS_IN_FORMATION_2,
        FIGHTS_BEHIND_TWO_ATTACKERS,
        FIGHTS_IN_ANOTHER_FORMATION,
    };
    const struct
    {
        const char* pszWhat;
        EFight eFight;
        bool bPinned;
    } cases[] = {
        {"standing", STANDS, false},
        {"moving", MOVES, false},
        {"fighting an enemy in formation 2 as its first attacker", FIGHTS_IN_FORMATION_2, true},
        {"fighting an enemy in formation 2 behind two other attackers", FIGHTS_BEHIND_TWO_ATTACKERS, false},
        {"fighting an enemy in another formation", FIGHTS_IN_ANOTHER_FORMATION, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        std::vector<CForm*> aOthers;
        if (c.eFight == FIGHTS_BEHIND_TWO_ATTACKERS)
            for (int i = 0; i < 2; ++i)
                aOthers.push_back(MakeFoot(PlayerA(), 3, 100.0f + 100.0f * static_cast<float>(i), 100.0f));
        CForm* pFoot = MakeFoot(PlayerA(), 4, 500.0f, 200.0f);
        pFoot->SetFlag(CForm::FLAG_KEEP_RANGE, true);
        pFoot->SetEngageRadius(1000);
        pFoot->m_nRetargetRange = 400;
        CForm* pElsewhere = MakeFoot(PlayerA(), 3, 100.0f, 600.0f);
        CForm* pEnemy = MakeFoot(PlayerB(), 3, 500.0f, 500.0f);
        pEnemy->SetEnemy(new CFormEnemy(pElsewhere));
        pEnemy->m_nFormationType = c.eFight == FIGHTS_IN_ANOTHER_FORMATION ? 1 : 2;
        for (CForm* pOther : aOthers)
            pOther->SetEnemy(new CFormEnemy(pEnemy));
        if (c.eFight != STANDS && c.eFight != MOVES)
        {
            pFoot->SetEnemy(new CFormEnemy(pEnemy));
            pFoot->m_nState = CForm::STATE_FIGHTING;
        }
        if (c.eFight == MOVES)
            pFoot->m_nState = CForm::STATE_MOVING;
        const CFormDistanceCache::SnapshotPtr pSnapshot = CForm::TakeDistanceSnapshot();
        for (CPlayer* pPlayer : {PlayerA(), PlayerB()})
            for (int i = 0; i < pPlayer->GetFormCount(); ++i)
                pPlayer->GetForm(i)->RefreshDistancesFrom(pSnapshot);
        bool bNoneNearer = true;
        EXPECT_TRUE(pFoot->HasNoAttackerInRange(400.0f, bNoneNearer));
        EXPECT_FALSE(bNoneNearer);
        EXPECT_EQ(pFoot->GetDisengageState(nullptr) == 0, c.bPinned);
        pFoot->KeepTheRange();
        const AArray<CForm*> aList = pFoot->GetKeepRangeList();
        EXPECT_EQ(std::vector<const CForm*>(aList.begin(), aList.end()),
                  c.bPinned ? std::vector<const CForm*>{} : std::vector<const CForm*>{pEnemy});
        TakeAutoAttacks();
        pFoot->SetFormList3(AArray<CForm*>());
        aOthers.insert(aOthers.end(), {pFoot, pElsewhere, pEnemy});
        for (CForm* pForm : aOthers)
        {
            pForm->SetEnemy(nullptr);
            pForm->m_nState = CForm::STATE_ROUTED;
        }
    }
}
} // namespace
