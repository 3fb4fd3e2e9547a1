// The detour search's kept blocker: wherever it answers, the move step's full place test finds
// the place blocked as well, over crowds of foot and mounted soldiers of forms in every state,
// with soldiers giving way to one another, fallen soldiers and tight limits on the net cells at
// which forms and soldiers still block; and the followers' count under every write of a
// followed unit.

#include "tests/forces/units/CrowdTestSupport.h"

#include "system/forces/units/KeptBlocker.h"

#include <cmath>
#include <random>
#include <vector>

namespace
{
constexpr EGYSEGTIPUS MOUNTED_TYPE = 7;

class KeptBlockerTest : public CrowdBattleTest
{
protected:
    KeptBlockerTest() : CrowdBattleTest(20261231u) {}

    // The forms in states and with flags that each of the place test's filters meets, standing
    // among the crowd so that their distance in net cells decides.
    void ShuffleForms()
    {
        static constexpr int STATES[] = {CForm::STATE_STANDING, CForm::STATE_MOVING, CForm::STATE_FIGHTING,
                                         CForm::STATE_REFORMING};
        for (CForm* pForm : m_apForms)
        {
            pForm->SetState(STATES[Pick(4)]);
            pForm->SetFlag(CForm::FLAG_SHOOTING, Pick(4) == 0);
            pForm->SetFlag(CForm::FLAG_MELEE_UNDER_WAY, Pick(2) == 0);
            pForm->SetPosition(VECTOR(Uniform(190.0f, 250.0f), Uniform(190.0f, 250.0f), 0.0f));
        }
    }

    // A quarter of the soldiers give way to another, now and then to the one they stand by.
    void ShuffleGivingWay(const std::vector<CUnit*>& aUnits)
    {
        for (CUnit* pUnit : aUnits)
            pUnit->SetGivingWay(false, nullptr);
        for (CUnit* pUnit : aUnits)
            if (Pick(4) == 0)
                pUnit->SetGivingWay(true, aUnits[Pick(static_cast<unsigned>(aUnits.size()))]);
    }

};

TEST_F(KeptBlockerTest, AnswersOnlyWhereTheFullTestFindsThePlaceBlocked)
{
    m_apForms = {MakeTroop(PlayerA(), 16), MakeTroop(PlayerA(), 16), MakeTroop(PlayerA(), 4, 100, 100, MOUNTED_TYPE),
                 MakeTroop(PlayerB(), 16), MakeTroop(PlayerB(), 4, 100, 100, MOUNTED_TYPE)};
    const int nNearWas = gpConstArray->GetInt(CORE_UNITOK_A_FORMKOZEPPONTTOL_ILYEN_TAVOLSAGIG_AKADALYOK_NEGYZET);
    const int nCellsWas = gpConstArray->GetInt(CORE_UNITOK_NEM_LOGNAK_EGYMASBA_HA_TAVOLABB_VANNAK_HALOPONTOKBAN);
    // The limits as they are, a form near only within its own cell or the next, a soldier
    // blocking only in his own cell's column and row.
    struct SLimits
    {
        int nNearSq;
        int nCells;
    };
    const SLimits limits[] = {{nNearWas, nCellsWas}, {2, nCellsWas}, {nNearWas, 0}, {1, 0}};
    int nAnswered = 0;
    int nFreedAcross = 0;
    for (int nRound = 0; nRound < 24; ++nRound)
    {
        const SLimits& limit = limits[nRound % 4];
        gpConstArray->SetIntByIndex(CORE_UNITOK_A_FORMKOZEPPONTTOL_ILYEN_TAVOLSAGIG_AKADALYOK_NEGYZET, limit.nNearSq);
        gpConstArray->SetIntByIndex(CORE_UNITOK_NEM_LOGNAK_EGYMASBA_HA_TAVOLABB_VANNAK_HALOPONTOKBAN, limit.nCells);
        for (CUnit* pUnit : AllUnits())
            pUnit->SetPosition(VECTOR(Uniform(200.0f, 240.0f), Uniform(200.0f, 240.0f), 0.0f));
        m_pCore->UpdatePlacementGrid();
        if (nRound % 3 == 1)
        {
            const std::vector<CUnit*> aUnits = AllUnits();
            aUnits[Pick(static_cast<unsigned>(aUnits.size()))]->Kill();
        }
        ShuffleForms();
        const std::vector<CUnit*> aUnits = AllUnits();
        ShuffleGivingWay(aUnits);
        for (int nSearch = 0; nSearch < 150; ++nSearch)
        {
            // A search's places lie within a few steps of the mover.
            CUnit* pMover = aUnits[Pick(static_cast<unsigned>(aUnits.size()))];
            const VECTOR& v = pMover->GetPosition();
            CKeptBlocker kept(*pMover);
            for (int nTry = 0; nTry < 12; ++nTry)
            {
                const float x = v.x + Uniform(-6.0f, 6.0f);
                const float y = v.y + Uniform(-6.0f, 6.0f);
                CUnit* pBlocker = nullptr;
                const bool bBlocked = IsBlocked(pMover, x, y, &pBlocker);
                if (kept.Blocks(x, y))
                {
                    ++nAnswered;
                    EXPECT_TRUE(bBlocked) << "round " << nRound << ", search " << nSearch << ", try " << nTry;
                    continue;
                }
                nFreedAcross += bBlocked ? 0 : 1;
                if (bBlocked && pBlocker)
                    kept.Keep(pBlocker, x, y);
            }
        }
    }
    gpConstArray->SetIntByIndex(CORE_UNITOK_A_FORMKOZEPPONTTOL_ILYEN_TAVOLSAGIG_AKADALYOK_NEGYZET, nNearWas);
    gpConstArray->SetIntByIndex(CORE_UNITOK_NEM_LOGNAK_EGYMASBA_HA_TAVOLABB_VANNAK_HALOPONTOKBAN, nCellsWas);
    // The crowd was thick enough for the kept answer to come up often, and for free places next
    // to kept blockers as well.
    EXPECT_GT(nAnswered, 24 * 150 * 12 / 10);
    EXPECT_GT(nFreedAcross, 24 * 150 * 12 / 20);
}

// A blocker's circle and cell alone do not decide: a partner of the mover standing first in key
// order frees the place he blocks. The mover's comrade blocks two places; a soldier of a form
// listed before the comrade's, who gives way to the mover (or to whom the mover gives way),
// stands on the second only.
TEST_F(KeptBlockerTest, APartnerFirstInKeyOrderKeepsTheFullTest)
{
    CForm* pFirst = MakeTroop(PlayerA(), 1, 200.0f, 200.0f);
    CForm* pOwn = MakeTroop(PlayerA(), 2, 200.0f, 200.0f);
    // Forms of the own side that count, their soldiers' circles as their radii give them.
    for (CForm* pForm : {pFirst, pOwn})
    {
        pForm->SetState(CForm::STATE_REFORMING);
        pForm->SetFlag(CForm::FLAG_SHOOTING, false);
    }
    CUnit* pPartner = pFirst->GetUnit(0);
    CUnit* pMover = pOwn->GetUnit(0);
    CUnit* pComrade = pOwn->GetUnit(1);
    for (CUnit* pUnit : {pPartner, pMover, pComrade})
    {
        pUnit->m_Properties.m_fRadius = 2.0f;
        pUnit->m_Properties.m_fRadiusSquared = 4.0f;
    }
    // Within 4 of a soldier is his: the comrade's circle takes in both places, the partner's
    // the second only, all in one net cell.
    pMover->SetPosition(VECTOR(200.5f, 202.0f, 0.0f));
    pComrade->SetPosition(VECTOR(203.0f, 202.0f, 0.0f));
    pPartner->SetPosition(VECTOR(205.5f, 204.5f, 0.0f));
    m_pCore->UpdatePlacementGrid();
    const float x1 = 202.0f, y1 = 201.5f, x2 = 203.5f, y2 = 203.0f;
    CUnit* pBlocker = nullptr;
    // A mover at the address of a unit that went while followed is counted as followed.
    const bool bFromBefore = pMover->MayHaveFollowers();
    enum EPartner
    {
        NONE,
        FOLLOWS_MOVER,
        FOLLOWED_BY_MOVER,
        FOLLOWED_AND_LET_GO
    };
    for (const EPartner ePartner : {NONE, FOLLOWS_MOVER, FOLLOWED_BY_MOVER, FOLLOWED_AND_LET_GO})
    {
        pPartner->SetGivingWay(ePartner == FOLLOWS_MOVER || ePartner == FOLLOWED_AND_LET_GO, pMover);
        if (ePartner == FOLLOWED_AND_LET_GO)
            pPartner->SetGivingWay(false, nullptr);
        pMover->SetGivingWay(ePartner == FOLLOWED_BY_MOVER, pPartner);
        ASSERT_TRUE(IsBlocked(pMover, x1, y1, &pBlocker)) << ePartner;
        ASSERT_EQ(pBlocker, pComrade) << ePartner;
        CKeptBlocker kept(*pMover);
        kept.Keep(pBlocker, x1, y1);
        const bool bPartnerFirst = ePartner == FOLLOWS_MOVER || ePartner == FOLLOWED_BY_MOVER;
        EXPECT_EQ(IsBlocked(pMover, x2, y2, &pBlocker), !bPartnerFirst) << ePartner;
        EXPECT_EQ(kept.Blocks(x2, y2), !bPartnerFirst && !bFromBefore) << ePartner;
        pMover->SetGivingWay(false, nullptr);
    }
}

// The latest blockers are kept, one for each side of the target's direction: a place of the
// first's is still answered once the second is kept, and a third takes the slot of the first.
TEST_F(KeptBlockerTest, KeepsTheLatestBlockersOfEitherSide)
{
    CForm* pOwn = MakeTroop(PlayerA(), 4, 200.0f, 200.0f);
    pOwn->SetState(CForm::STATE_REFORMING);
    pOwn->SetFlag(CForm::FLAG_SHOOTING, false);
    std::vector<CUnit*> aUnits;
    for (int i = 0; i < pOwn->GetUnitCount(); ++i)
    {
        aUnits.push_back(pOwn->GetUnit(i));
        aUnits.back()->m_Properties.m_fRadius = 1.0f;
        aUnits.back()->m_Properties.m_fRadiusSquared = 1.0f;
    }
    CUnit* pMover = aUnits[0];
    pMover->SetPosition(VECTOR(210.0f, 210.0f, 0.0f));
    // Blockers to the left, the right and ahead of the mover, each with a place of his circle
    // beside the one he is first found at.
    struct SSide
    {
        float x;
        float y;
    };
    const SSide sides[] = {{206.5f, 212.5f}, {213.5f, 212.5f}, {210.5f, 214.5f}};
    for (size_t i = 0; i < 3; ++i)
        aUnits[i + 1]->SetPosition(VECTOR(sides[i].x, sides[i].y, 0.0f));
    m_pCore->UpdatePlacementGrid();
    if (pMover->MayHaveFollowers())
        GTEST_SKIP() << "the mover stands at the address of a unit that went while followed";
    CKeptBlocker kept(*pMover);
    for (size_t i = 0; i < 3; ++i)
    {
        CUnit* pBlocker = nullptr;
        ASSERT_TRUE(IsBlocked(pMover, sides[i].x, sides[i].y, &pBlocker)) << i;
        ASSERT_EQ(pBlocker, aUnits[i + 1]) << i;
        kept.Keep(pBlocker, sides[i].x, sides[i].y);
        for (size_t j = 0; j <= i; ++j)
        {
            const float x = sides[j].x + 0.25f;
            const float y = sides[j].y - 0.25f;
            const bool bAnswered = kept.Blocks(x, y);
            EXPECT_TRUE(!bAnswered || IsBlocked(pMover, x, y, &pBlocker)) << i << ", " << j;
            // The blocker kept longest goes once more are kept than there are slots.
            EXPECT_EQ(bAnswered, i - j < static_cast<size_t>(CKeptBlocker::KEPT)) << i << ", " << j;
        }
    }
}

// Every unit that some unit follows says it may have followers, through the writes of giving
// way, of a load's relinking, of its clearing and of a reset; one that none follows says so.
TEST_F(KeptBlockerTest, FollowersAreCountedThroughEveryWriteOfTheFollowedUnit)
{
    CForm* pForm = MakeTroop(PlayerA(), 10);
    std::vector<CUnit*> aUnits;
    for (int i = 0; i < pForm->GetUnitCount(); ++i)
        aUnits.push_back(pForm->GetUnit(i));
    std::vector<CUnit*> aFollowed(aUnits.size(), nullptr);
    // A unit at the address of one that went while followed may say so from the start.
    std::vector<bool> abFromBefore;
    for (const CUnit* pUnit : aUnits)
        abFromBefore.push_back(pUnit->MayHaveFollowers());
    int nWithout = 0;
    for (int nWrite = 0; nWrite < 3000; ++nWrite)
    {
        const size_t i = Pick(static_cast<unsigned>(aUnits.size()));
        CUnit* pOther = aUnits[Pick(static_cast<unsigned>(aUnits.size()))];
        switch (Pick(6))
        {
        case 0:
        case 1:
            aUnits[i]->SetGivingWay(true, pOther);
            aFollowed[i] = pOther;
            break;
        case 2:
            aUnits[i]->SetGivingWay(false, pOther);
            aFollowed[i] = nullptr;
            break;
        case 3:
            aUnits[i]->SetFollowedUnit(pOther);
            aFollowed[i] = pOther;
            break;
        case 4:
            aUnits[i]->ResetState();
            aFollowed[i] = nullptr;
            break;
        default:
            aUnits[i]->ClearFollowedUnit();
            aFollowed[i] = nullptr;
            break;
        }
        for (size_t j = 0; j < aUnits.size(); ++j)
        {
            const CUnit* pUnit = aUnits[j];
            bool bFollowed = false;
            for (const CUnit* pFollowed : aFollowed)
                bFollowed = bFollowed || pFollowed == pUnit;
            if (bFollowed)
                EXPECT_TRUE(pUnit->MayHaveFollowers()) << "write " << nWrite;
            else if (!abFromBefore[j])
                nWithout += pUnit->MayHaveFollowers() ? 0 : 1;
        }
    }
    for (CUnit* pUnit : aUnits)
        pUnit->ClearFollowedUnit();
    for (size_t j = 0; j < aUnits.size(); ++j)
        EXPECT_TRUE(abFromBefore[j] || !aUnits[j]->MayHaveFollowers()) << j;
    EXPECT_GT(nWithout, 300);
}
} // namespace
