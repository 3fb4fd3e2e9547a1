// The kept detour searches that found no turn: a kept search holds only while every place it was
// told blocked is still blocked for the full place test, over crowds of foot and mounted soldiers
// of forms in every state, with soldiers giving way, falling, moving and changing forms, the
// constants changing and units going; and each single change a place's answer may turn on lets
// the kept search go.

#include "tests/forces/units/CrowdTestSupport.h"

#include "system/battlenet/Halo.h"
#include "system/forces/movement/BodyPlace.h"
#include "system/forces/units/FailedDetours.h"
#include "system/forces/units/KeptBlocker.h"

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

namespace
{
constexpr EGYSEGTIPUS MOUNTED_TYPE = 7;

struct SPlace
{
    float x;
    float y;
};

class FailedDetoursTest : public CrowdBattleTest
{
protected:
    FailedDetoursTest() : CrowdBattleTest(20270101u) {}

    using CrowdBattleTest::IsBlocked;
    bool IsBlocked(CUnit* pMover, const SPlace& place)
    {
        CUnit* pBlocker = nullptr;
        return IsBlocked(pMover, place.x, place.y, &pBlocker);
    }
    bool AllBlocked(CUnit* pMover, const std::vector<SPlace>& aPlaces)
    {
        for (const SPlace& place : aPlaces)
            if (!IsBlocked(pMover, place))
                return false;
        return true;
    }

    // A search's tests of its places as the detour makes them: told in place by the kept
    // blockers where they can, else by the full test, whose blocker is kept. True when every
    // place is blocked, as a search that finds no turn has found them.
    bool SearchFindsNone(CUnit* pMover, const std::vector<SPlace>& aPlaces, CKeptBlocker& kept)
    {
        for (const SPlace& place : aPlaces)
        {
            if (kept.Blocks(place.x, place.y))
                continue;
            CUnit* pBlocker = nullptr;
            if (!IsBlocked(pMover, place.x, place.y, &pBlocker))
                return false;
            if (pBlocker)
                kept.Keep(pBlocker, place.x, place.y);
            else
                kept.NoteUnnamedBlock();
        }
        return true;
    }

    static CFailedDetours::SInput InputOf(const CUnit* pMover)
    {
        const VECTOR& v = pMover->GetPosition();
        return CFailedDetours::SInput{v.x, v.y, v.x + 30.0f, v.y + 10.0f, 40.0f, 0.05f, 3};
    }

};

TEST_F(FailedDetoursTest, AKeptSearchHoldsOnlyWhileEveryPlaceItWasToldBlockedStaysBlocked)
{
    m_apForms = {MakeTroop(PlayerA(), 16), MakeTroop(PlayerA(), 16), MakeTroop(PlayerA(), 4, 100, 100, MOUNTED_TYPE),
                 MakeTroop(PlayerB(), 16), MakeTroop(PlayerB(), 4, 100, 100, MOUNTED_TYPE)};
    static constexpr int STATES[] = {CForm::STATE_STANDING, CForm::STATE_MOVING, CForm::STATE_FIGHTING,
                                     CForm::STATE_REFORMING};
    const int nNearWas = gpConstArray->GetInt(CORE_UNITOK_A_FORMKOZEPPONTTOL_ILYEN_TAVOLSAGIG_AKADALYOK_NEGYZET);
    // What may come between a search and the next: most of it can free one of its places.
    // The soldier or form changed is mostly one the search rested on.
    using CChange = std::function<void(CUnit*, const std::vector<CUnit*>&, const CKeptBlocker&)>;
    const auto pickUnit = [this](const std::vector<CUnit*>& aUnits, const CKeptBlocker& kept) {
        if (kept.GetNotedCount() > 0 && Pick(4) != 0)
            return const_cast<CUnit*>(kept.GetNoted(static_cast<int>(Pick(static_cast<unsigned>(kept.GetNotedCount())))));
        return aUnits[Pick(static_cast<unsigned>(aUnits.size()))];
    };
    const std::vector<CChange> changes = {
        [](CUnit*, const std::vector<CUnit*>&, const CKeptBlocker&) {},
        [this, pickUnit](CUnit*, const std::vector<CUnit*>& aUnits, const CKeptBlocker& kept) {
            CUnit* pUnit = pickUnit(aUnits, kept);
            const VECTOR& v = pUnit->GetPosition();
            const float flStep = Pick(2) == 0 ? 0.5f : 4.0f;
            pUnit->SetPosition(VECTOR(v.x + Uniform(-flStep, flStep), v.y + Uniform(-flStep, flStep), 0.0f));
            m_pCore->UpdatePlacementGrid();
        },
        [pickUnit](CUnit*, const std::vector<CUnit*>& aUnits, const CKeptBlocker& kept) {
            pickUnit(aUnits, kept)->Kill();
        },
        [this, pickUnit](CUnit*, const std::vector<CUnit*>& aUnits, const CKeptBlocker& kept) {
            pickUnit(aUnits, kept)->GetForm()->SetState(STATES[Pick(4)]);
        },
        [this, pickUnit](CUnit*, const std::vector<CUnit*>& aUnits, const CKeptBlocker& kept) {
            CForm* pForm = pickUnit(aUnits, kept)->GetForm();
            pForm->SetFlag(Pick(2) == 0 ? CForm::FLAG_SHOOTING : CForm::FLAG_MELEE_UNDER_WAY, Pick(2) == 0);
        },
        [this, pickUnit](CUnit*, const std::vector<CUnit*>& aUnits, const CKeptBlocker& kept) {
            CForm* pForm = pickUnit(aUnits, kept)->GetForm();
            pForm->SetPosition(VECTOR(Uniform(150.0f, 290.0f), Uniform(150.0f, 290.0f), 0.0f));
        },
        [this](CUnit* pMover, const std::vector<CUnit*>& aUnits, const CKeptBlocker&) {
            CUnit* pOther = aUnits[Pick(static_cast<unsigned>(aUnits.size()))];
            if (Pick(2) == 0)
                pOther->SetGivingWay(true, pMover);
            else
                pMover->SetGivingWay(true, pOther);
        },
        [this, nNearWas](CUnit*, const std::vector<CUnit*>&, const CKeptBlocker&) {
            gpConstArray->SetIntByIndex(CORE_UNITOK_A_FORMKOZEPPONTTOL_ILYEN_TAVOLSAGIG_AKADALYOK_NEGYZET,
                                        Pick(2) == 0 ? 2 : nNearWas);
        },
    };
    CFailedDetours failed;
    int nHeld = 0;
    int nLetGoStillBlocked = 0;
    std::vector<int> anHeldAfter(changes.size(), 0);
    for (int nRound = 0; nRound < 60; ++nRound)
    {
        for (CUnit* pUnit : AllUnits())
            pUnit->SetPosition(VECTOR(Uniform(200.0f, 250.0f), Uniform(200.0f, 250.0f), 0.0f));
        for (CForm* pForm : m_apForms)
        {
            pForm->SetState(STATES[Pick(4)]);
            pForm->SetFlag(CForm::FLAG_SHOOTING, Pick(4) == 0);
            pForm->SetFlag(CForm::FLAG_MELEE_UNDER_WAY, Pick(2) == 0);
            pForm->SetPosition(VECTOR(Uniform(190.0f, 250.0f), Uniform(190.0f, 250.0f), 0.0f));
        }
        gpConstArray->SetIntByIndex(CORE_UNITOK_A_FORMKOZEPPONTTOL_ILYEN_TAVOLSAGIG_AKADALYOK_NEGYZET, nNearWas);
        m_pCore->UpdatePlacementGrid();
        const std::vector<CUnit*> aUnits = AllUnits();
        for (CUnit* pUnit : aUnits)
            pUnit->SetGivingWay(false, nullptr);
        for (int nSearch = 0; nSearch < 120; ++nSearch)
        {
            CUnit* pMover = aUnits[Pick(static_cast<unsigned>(aUnits.size()))];
            if (!pMover->IsAlive())
                continue;
            // A search's places lie within a few steps of the mover.
            const VECTOR& v = pMover->GetPosition();
            std::vector<SPlace> aPlaces;
            for (int i = 0; i < 8; ++i)
                aPlaces.push_back(SPlace{v.x + Uniform(-3.0f, 3.0f), v.y + Uniform(-3.0f, 3.0f)});
            CKeptBlocker kept(*pMover);
            if (!SearchFindsNone(pMover, aPlaces, kept))
                continue;
            // Each search at a step of its own, as the soldiers' searches come in a battle: the
            // table keeps its room for the searches of the last two.
            Step(50);
            const CFailedDetours::SInput input = InputOf(pMover);
            failed.Keep(*pMover, input, kept);
            const size_t nChange = Pick(static_cast<unsigned>(changes.size()));
            changes[nChange](pMover, aUnits, kept);
            const bool bStillBlocked = AllBlocked(pMover, aPlaces);
            if (failed.Holds(*pMover, input))
            {
                ++nHeld;
                ++anHeldAfter[nChange];
                EXPECT_TRUE(bStillBlocked) << "round " << nRound << ", search " << nSearch << ", change " << nChange;
            }
            else
                nLetGoStillBlocked += bStillBlocked ? 1 : 0;
            pMover->SetGivingWay(false, nullptr);
            for (CUnit* pUnit : aUnits)
                if (pUnit->GetGivingWayTo() == pMover)
                    pUnit->SetGivingWay(false, nullptr);
        }
    }
    gpConstArray->SetIntByIndex(CORE_UNITOK_A_FORMKOZEPPONTTOL_ILYEN_TAVOLSAGIG_AKADALYOK_NEGYZET, nNearWas);
    // The crowd was thick enough for kept searches to hold often, after no change and after a
    // change elsewhere, and to be let go where their places stayed blocked as well.
    EXPECT_GT(nHeld, 60 * 120 / 40);
    EXPECT_GT(anHeldAfter[0], 0);
    EXPECT_GT(anHeldAfter[1], 0);
    EXPECT_GT(nLetGoStillBlocked, 0);
}

// One soldier blocks every place of the mover's search. Each change the place test reads of the
// blocker, the mover or the battle lets the kept search go; undone, the search holds again.
TEST_F(FailedDetoursTest, EachChangeAPlaceTurnsOnLetsTheKeptSearchGo)
{
    CForm* pOwn = MakeTroop(PlayerA(), 2, 200.0f, 200.0f);
    CForm* pOther = MakeTroop(PlayerB(), 1, 200.0f, 200.0f);
    CUnit* pMover = pOwn->GetUnit(0);
    CUnit* pBlocker = pOther->GetUnit(0);
    CUnit* pComrade = pOwn->GetUnit(1);
    for (CUnit* pUnit : {pMover, pBlocker, pComrade})
    {
        pUnit->m_Properties.m_fRadius = 2.0f;
        pUnit->m_Properties.m_fRadiusSquared = 4.0f;
    }
    pOther->SetState(CForm::STATE_STANDING);
    pMover->SetPosition(VECTOR(201.0f, 201.0f, 0.0f));
    pBlocker->SetPosition(VECTOR(203.0f, 202.0f, 0.0f));
    pComrade->SetPosition(VECTOR(230.0f, 230.0f, 0.0f));
    m_pCore->UpdatePlacementGrid();
    if (pMover->MayHaveFollowers())
        GTEST_SKIP() << "the mover stands at the address of a unit that went while followed";
    const std::vector<SPlace> aPlaces = {{203.5f, 202.5f}, {202.5f, 203.0f}, {204.0f, 201.5f}};
    CFailedDetours failed;
    const CFailedDetours::SInput input = InputOf(pMover);
    {
        CKeptBlocker kept(*pMover);
        ASSERT_TRUE(SearchFindsNone(pMover, aPlaces, kept));
        ASSERT_TRUE(kept.AreBlocksNoted());
        ASSERT_EQ(kept.GetNotedCount(), 1);
        failed.Keep(*pMover, input, kept);
    }
    ASSERT_TRUE(failed.Holds(*pMover, input));
    const float flRadiusWas = pBlocker->m_Properties.m_fRadius;
    const auto nFightKindWas = pMover->m_Properties.m_nFightKind;
    ASSERT_TRUE(pMover->IsOnFoot());
    C_Halo* pNetWas = m_pCore->GetBattleNet();
    C_Halo otherNet;
    const int nNearWas = gpConstArray->GetInt(CORE_UNITOK_A_FORMKOZEPPONTTOL_ILYEN_TAVOLSAGIG_AKADALYOK_NEGYZET);
    struct SChange
    {
        const char* pName;
        std::function<void()> change;
        std::function<void()> undo;
        // Only a blocker who still blocks every place keeps the search.
        bool bHolds = false;
    };
    const auto moveBlocker = [&](float x, float y) {
        pBlocker->SetPosition(VECTOR(x, y, 0.0f));
        m_pCore->UpdatePlacementGrid();
    };
    const std::vector<SChange> changes = {
        {"the blocker steps by a hair", [&] { moveBlocker(203.0f, 202.0001f); },
         [&] { moveBlocker(203.0f, 202.0f); }, true},
        {"the blocker steps off a place", [&] { moveBlocker(204.5f, 199.0f); },
         [&] { moveBlocker(203.0f, 202.0f); }},
        {"the blocker's radius", [&] { pBlocker->m_Properties.m_fRadius = 1.0f; },
         [&] { pBlocker->m_Properties.m_fRadius = flRadiusWas; }},
        {"the blocker's form moves off", [&] { pOther->SetState(CForm::STATE_MOVING); },
         [&] { pOther->SetState(CForm::STATE_STANDING); }},
        {"the blocker's form fights", [&] { pOther->SetState(CForm::STATE_FIGHTING); },
         [&] { pOther->SetState(CForm::STATE_STANDING); }},
        {"the blocker's form shoots", [&] { pOther->SetFlag(CForm::FLAG_SHOOTING, true); },
         [&] { pOther->SetFlag(CForm::FLAG_SHOOTING, false); }},
        {"the blocker's form's place", [&] { pOther->SetPosition(VECTOR(600.0f, 600.0f, 0.0f)); },
         [&] { pOther->SetPosition(VECTOR(200.0f, 200.0f, 0.0f)); }},
        {"the mover gives way", [&] { pMover->SetGivingWay(true, pComrade); },
         [&] { pMover->SetGivingWay(false, nullptr); }},
        {"the mover is followed", [&] { pComrade->SetGivingWay(true, pMover); },
         [&] { pComrade->SetGivingWay(false, nullptr); }},
        {"the mover's radius", [&] { pMover->m_Properties.m_fRadius = 1.0f; },
         [&] { pMover->m_Properties.m_fRadius = 2.0f; }},
        {"the mover's form fights", [&] { pOwn->SetState(CForm::STATE_FIGHTING); },
         [&] { pOwn->SetState(CForm::STATE_STANDING); }},
        {"the mover's radius squared", [&] { pMover->m_Properties.m_fRadiusSquared = 1.0f; },
         [&] { pMover->m_Properties.m_fRadiusSquared = 4.0f; }},
        {"the mover rides", [&] { pMover->m_Properties.m_nFightKind = 0; },
         [&] { pMover->m_Properties.m_nFightKind = nFightKindWas; }},
        {"the mover's net cell", [&] { pMover->SetPosition(VECTOR(221.0f, 201.0f, 0.0f)); },
         [&] { pMover->SetPosition(VECTOR(201.0f, 201.0f, 0.0f)); }},
        {"the battle's net", [&] { m_pCore->SetBattleNet(&otherNet); },
         [&] { m_pCore->SetBattleNet(pNetWas); }},
    };
    for (const SChange& change : changes)
    {
        change.change();
        const bool bHolds = failed.Holds(*pMover, input);
        EXPECT_EQ(bHolds, change.bHolds) << change.pName;
        EXPECT_TRUE(!bHolds || AllBlocked(pMover, aPlaces)) << change.pName;
        change.undo();
        EXPECT_TRUE(failed.Holds(*pMover, input)) << change.pName;
    }
    // Another input is another search.
    CFailedDetours::SInput moved = input;
    moved.flTargetX += 0.5f;
    EXPECT_FALSE(failed.Holds(*pMover, moved));
    moved = input;
    moved.nSteps = 4;
    EXPECT_FALSE(failed.Holds(*pMover, moved));
    // No other soldier finds the mover's search.
    EXPECT_FALSE(failed.Holds(*pComrade, InputOf(pComrade)));
    // A constant set, even to the value it had, moves the table's stamp on.
    gpConstArray->SetIntByIndex(CORE_UNITOK_A_FORMKOZEPPONTTOL_ILYEN_TAVOLSAGIG_AKADALYOK_NEGYZET, 2);
    EXPECT_FALSE(failed.Holds(*pMover, input));
    gpConstArray->SetIntByIndex(CORE_UNITOK_A_FORMKOZEPPONTTOL_ILYEN_TAVOLSAGIG_AKADALYOK_NEGYZET, nNearWas);
    EXPECT_FALSE(failed.Holds(*pMover, input));
    // A fallen blocker frees his places; a unit gone may have been any of the kept ones.
    pBlocker->Kill();
    EXPECT_FALSE(failed.Holds(*pMover, input));
    {
        CKeptBlocker kept(*pMover);
        kept.Keep(pComrade, 230.0f, 230.0f);
        failed.Keep(*pMover, input, kept);
    }
    ASSERT_TRUE(failed.Holds(*pMover, input));
    // The thread's own table, which a battle's start forgets, room and all.
    CFailedDetours& threads = CFailedDetours::OfThisThread();
    {
        CKeptBlocker kept(*pMover);
        kept.Keep(pComrade, 230.0f, 230.0f);
        threads.Keep(*pMover, input, kept);
    }
    ASSERT_TRUE(threads.Holds(*pMover, input));
    CFailedDetours::ForgetThisThreads();
    EXPECT_FALSE(threads.Holds(*pMover, input));
    EXPECT_EQ(threads.GetRoom(), 0);
    delete new CUnit();
    EXPECT_FALSE(failed.Holds(*pMover, input));
}

// What a search's blocks rest on is noted only where a soldier's own circles decide: a place
// blocked by no soldier, a rider's block and more soldiers than are noted keep nothing.
TEST_F(FailedDetoursTest, OnlyBlocksOfFewFootSoldiersAreNoted)
{
    CForm* pFoot = MakeTroop(PlayerB(), CKeptBlocker::NOTED + 1, 200.0f, 200.0f);
    CForm* pRiders = MakeTroop(PlayerB(), 1, 200.0f, 200.0f, MOUNTED_TYPE);
    CForm* pOwn = MakeTroop(PlayerA(), 1, 200.0f, 200.0f);
    CUnit* pMover = pOwn->GetUnit(0);
    pMover->SetPosition(VECTOR(200.0f, 200.0f, 0.0f));
    for (int i = 0; i < pFoot->GetUnitCount(); ++i)
        pFoot->GetUnit(i)->SetPosition(VECTOR(202.0f + 3.0f * static_cast<float>(i), 202.0f, 0.0f));
    pRiders->GetUnit(0)->SetPosition(VECTOR(195.0f, 195.0f, 0.0f));
    m_pCore->UpdatePlacementGrid();
    enum class EBlocks
    {
        NOTED_ALL,
        UNNAMED,
        RIDER,
        TOO_MANY
    };
    for (const EBlocks eBlocks : {EBlocks::NOTED_ALL, EBlocks::UNNAMED, EBlocks::RIDER, EBlocks::TOO_MANY})
    {
        CKeptBlocker kept(*pMover);
        const int nFoot = eBlocks == EBlocks::TOO_MANY ? CKeptBlocker::NOTED + 1 : CKeptBlocker::NOTED;
        for (int i = 0; i < nFoot; ++i)
        {
            // Each soldier twice: a soldier noted once is noted once.
            kept.Keep(pFoot->GetUnit(i), 202.0f + 3.0f * static_cast<float>(i), 202.0f);
            kept.Keep(pFoot->GetUnit(i), 202.5f + 3.0f * static_cast<float>(i), 202.0f);
        }
        if (eBlocks == EBlocks::UNNAMED)
            kept.NoteUnnamedBlock();
        if (eBlocks == EBlocks::RIDER)
            kept.Keep(pRiders->GetUnit(0), 195.0f, 195.0f);
        EXPECT_EQ(kept.AreBlocksNoted(), eBlocks == EBlocks::NOTED_ALL) << static_cast<int>(eBlocks);
        EXPECT_EQ(kept.GetNotedCount(), CKeptBlocker::NOTED) << static_cast<int>(eBlocks);
        CFailedDetours failed;
        failed.Keep(*pMover, InputOf(pMover), kept);
        EXPECT_EQ(failed.Holds(*pMover, InputOf(pMover)),
                  eBlocks == EBlocks::NOTED_ALL && !pMover->MayHaveFollowers())
            << static_cast<int>(eBlocks);
    }
}

// Where more soldiers are stuck at once than a set of the table has slots, the searches kept or
// found to hold in the last two game times stay, and go on holding; a later soldier's search is
// kept in a slot only once its search has not been asked for that long. A soldier's own slot
// takes his new search at once.
TEST_F(FailedDetoursTest, RecentSearchesStayWhereASetHasNoRoomForMore)
{
    CForm* pOwn = MakeTroop(PlayerA(), 3 * CFailedDetours::LEAST_ROOM, 200.0f, 200.0f);
    CForm* pOther = MakeTroop(PlayerB(), 1, 260.0f, 260.0f);
    CUnit* pBlocker = pOther->GetUnit(0);
    pBlocker->SetPosition(VECTOR(260.0f, 260.0f, 0.0f));
    // The table takes a soldier's set by the number of his ground place record: three whose
    // numbers meet in the first table's sets share one.
    constexpr std::uintptr_t SETS = CFailedDetours::LEAST_ROOM / CFailedDetours::WAYS;
    const auto setOf = [](const CUnit* pUnit) {
        return reinterpret_cast<std::uintptr_t>(&pUnit->GetBodyPlace().Get()) / sizeof(SBodyPlace) % SETS;
    };
    std::vector<CUnit*> apMovers;
    for (int i = 0; i < pOwn->GetUnitCount() && apMovers.size() < 3; ++i)
    {
        CUnit* pUnit = pOwn->GetUnit(i);
        pUnit->SetPosition(VECTOR(200.0f + static_cast<float>(i), 200.0f, 0.0f));
        if (!pUnit->MayHaveFollowers() && (apMovers.empty() || setOf(pUnit) == setOf(apMovers[0])))
            apMovers.push_back(pUnit);
    }
    if (apMovers.size() < 3)
        GTEST_SKIP() << "no three soldiers' records share a set";
    m_pCore->UpdatePlacementGrid();
    CFailedDetours failed;
    const auto keep = [&](CUnit* pMover, const CFailedDetours::SInput& input) {
        CKeptBlocker kept(*pMover);
        kept.Keep(pBlocker, 260.0f, 260.0f);
        failed.Keep(*pMover, input, kept);
    };
    CUnit* pFirst = apMovers[0];
    CUnit* pSecond = apMovers[1];
    CUnit* pLate = apMovers[2];
    Step(50);
    keep(pFirst, InputOf(pFirst));
    keep(pSecond, InputOf(pSecond));
    keep(pLate, InputOf(pLate));
    EXPECT_TRUE(failed.Holds(*pFirst, InputOf(pFirst)));
    EXPECT_TRUE(failed.Holds(*pSecond, InputOf(pSecond)));
    EXPECT_FALSE(failed.Holds(*pLate, InputOf(pLate)));
    // One game time on, the second's search is of the time before: it stays.
    Step(50);
    EXPECT_TRUE(failed.Holds(*pFirst, InputOf(pFirst)));
    keep(pLate, InputOf(pLate));
    EXPECT_FALSE(failed.Holds(*pLate, InputOf(pLate)));
    EXPECT_TRUE(failed.Holds(*pFirst, InputOf(pFirst)));
    // Two on, only the first's was asked for lately: the late search takes the second's slot.
    Step(50);
    keep(pLate, InputOf(pLate));
    EXPECT_TRUE(failed.Holds(*pLate, InputOf(pLate)));
    EXPECT_TRUE(failed.Holds(*pFirst, InputOf(pFirst)));
    EXPECT_FALSE(failed.Holds(*pSecond, InputOf(pSecond)));
    // A new search of the first takes his own slot, not the late soldier's.
    CFailedDetours::SInput moved = InputOf(pFirst);
    moved.flTargetX += 1.0f;
    keep(pFirst, moved);
    EXPECT_TRUE(failed.Holds(*pFirst, moved));
    EXPECT_FALSE(failed.Holds(*pFirst, InputOf(pFirst)));
    EXPECT_TRUE(failed.Holds(*pLate, InputOf(pLate)));
}
} // namespace
