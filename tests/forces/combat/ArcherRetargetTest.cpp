// The archers' retargeting leaves the distance cache as the plain walk over every enemy form
// leaves it and picks what it picks; its crowd counts for a box of target areas count what
// fresh counts over every form's list count.

#include "ArcheryPlainWalk.h"
#include "CombatTestSupport.h"

#include "system/forces/forms/FormCrowdCount.h"
#include "system/forces/forms/FormShared.h"
#include "system/gamedata/FormationLayout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

class ArcherRetargetTest : public CombatTest
{
};

namespace
{
bool SameEntries(const std::vector<CFormDistanceCache::SEntry>& a,
                 const std::vector<CFormDistanceCache::SEntry>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!(a[i].key == b[i].key) || std::memcmp(&a[i].fValue, &b[i].fValue, sizeof(float)) != 0)
            return false;
    return true;
}
} // namespace

// Enemy forms in random places and states, the cache refreshed, partly stored or empty, stale
// after moves, with forms that came after the snapshot and forms taken over by another enemy
// under new keys: the retargeting reads and stores exactly the distances the plain walk does,
// whether the forms far out, near, fallen or routed are known to the cache or not.
TEST_F(ArcherRetargetTest, TheRetargetingStoresWhatThePlainWalkStores)
{
    constexpr float RANGE = 300.0f;
    CForm* pArchers = MakeArmed(
        PlayerA(), 4, 500.0f, 500.0f,
        [](CUnit& unit) { unit.SetWeapon(0, Bow(20, 60, static_cast<int>(RANGE))); },
        static_cast<int>(RANGE));
    CPlayer* pThird = new CPlayer();
    m_pCore->AddPlayer(pThird);
    PlayerA()->AddEnemy(pThird);
    std::vector<CForm*> aEnemies;
    for (int i = 0; i < 60; ++i)
        aEnemies.push_back(MakeFoot(i % 3 == 2 ? pThird : PlayerB(), 5, 0.0f, 0.0f));
    for (int i = 0; i < 6; ++i)
        MakeFoot(PlayerA(), 3, 100.0f * static_cast<float>(i), 900.0f);
    const int nCapacity = aEnemies[0]->GetFormationRecord()->m_nCapacity;
    std::mt19937 rng(23);
    const auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const auto coord = [&pick]() { return static_cast<float>(pick(1000)) + 0.25f; };
    enum ECache
    {
        REFRESHED,
        STALE,
        EMPTY,
        PARTLY_STORED,
        LATE_FORMS,
        TAKEN_OVER,
        KINDS
    };
    int nStoredByWalk = 0;
    int nSwitched = 0;
    for (int round = 0; round < 180; ++round)
    {
        for (CForm* pForm : aEnemies)
        {
            PlaceForm(*pForm, coord(), coord());
            if (pick(6) == 0)
                PlaceForm(*pForm, 500.0f + (pick(2) ? RANGE : std::nextafter(RANGE, 1e9f)), 500.0f);
            pForm->m_nLivingUnits = pick(5) * nCapacity / 4;
            pForm->SetDead(pick(8) == 0);
            pForm->SetState(pick(8) == 0 ? CForm::STATE_ROUTED : CForm::STATE_STANDING);
            pForm->m_nVisibility = pick(5) == 0 ? 0 : FULLY_SEEN;
        }
        CForm* pCurrent = aEnemies[static_cast<size_t>(pick(static_cast<int>(aEnemies.size())))];
        pCurrent->SetDead(false);
        pCurrent->SetState(CForm::STATE_FIGHTING);
        pCurrent->m_nVisibility = FULLY_SEEN;
        pArchers->SetEnemy(new CFormEnemy(pCurrent));
        const int nKind = round % KINDS;
        pArchers->m_DistanceCache.RemoveAll();
        if (nKind != EMPTY && nKind != PARTLY_STORED)
            pArchers->RefreshAllDistances();
        if (nKind == PARTLY_STORED)
            for (CForm* pForm : aEnemies)
                if (pick(2) == 0)
                    pArchers->RefreshDistances(pForm);
        if (nKind == STALE)
            for (CForm* pForm : aEnemies)
                if (pick(2) == 0)
                    PlaceForm(*pForm, coord(), coord());
        if (nKind == LATE_FORMS && aEnemies.size() < 90)
            for (int i = 0; i < 3; ++i)
            {
                aEnemies.push_back(MakeFoot(pick(2) ? pThird : PlayerB(), 5, coord(), coord()));
                aEnemies.back()->SetDead(pick(3) == 0);
            }
        if (nKind == TAKEN_OVER)
            for (int i = 0; i < 2; ++i)
                if (CForm* pForm = aEnemies[static_cast<size_t>(pick(static_cast<int>(aEnemies.size())))];
                    pForm != pCurrent)
                    (pForm->GetPlayer() == pThird ? PlayerB() : pThird)->TakeOverForm(pForm);
        const CFormDistanceCache before = pArchers->m_DistanceCache;
        CForm* pExpected = PlainChoice(*pArchers);
        const std::vector<CFormDistanceCache::SEntry> aPlain = pArchers->m_DistanceCache.GetEntries();
        pArchers->m_DistanceCache = before;
        const bool bExpectSwitch =
            pExpected && PlainShare(pExpected) - PlainShare(pCurrent) >=
                             gpConstArray->GetFloat(FORM_IJASZCELPONTVALTAS_ARANY_KULONBSEG_MINIMUM);
        EXPECT_EQ(pArchers->SwitchArcherTarget(), !pExpected || bExpectSwitch) << "round " << round;
        EXPECT_EQ(pArchers->GetEnemy()->GetForm(), bExpectSwitch ? pExpected : pCurrent) << "round " << round;
        const std::vector<CFormDistanceCache::SEntry> aFast = pArchers->m_DistanceCache.GetEntries();
        EXPECT_TRUE(SameEntries(aFast, aPlain))
            << "round " << round << ": " << aFast.size() << " entries against " << aPlain.size();
        pArchers->m_DistanceCache = before;
        nStoredByWalk += pArchers->m_DistanceCache.GetCount() < static_cast<int>(aPlain.size()) ? 1 : 0;
        nSwitched += bExpectSwitch ? 1 : 0;
    }
    // Rounds in which the walk stored distances, and switches both ways.
    EXPECT_GT(nStoredByWalk, 20);
    EXPECT_GT(nSwitched, 0);
    EXPECT_LT(nSwitched, 180);
}

// Five enemies in reach at set shares, some crowded by own soldiers standing on them, some out
// of sight: the archers take the first clear one of the highest share, as the plain walk does,
// whether that is the first of its share, a later equal, one of a lower share or none.
TEST_F(ArcherRetargetTest, TheFirstClearOfTheHighestShareIsTaken)
{
    constexpr int FORMS = 5;
    struct SCase
    {
        const char* pszName;
        std::array<int, FORMS> anQuarters; // living share in quarters of the capacity
        std::array<bool, FORMS> abCrowded;
        std::array<bool, FORMS> abHidden;
        int nExpected; // -1: none is clear
    };
    const SCase aCases[] = {
        {"the first of the highest is clear", {2, 4, 3, 4, 1}, {}, {}, 1},
        {"the highest comes last", {1, 2, 3, 2, 4}, {}, {}, 4},
        {"the first of the highest crowded, its equal clear", {2, 4, 3, 4, 1}, {false, true}, {}, 3},
        {"the first of the highest hidden, its equal clear", {2, 4, 3, 4, 1}, {}, {false, true}, 3},
        {"all of the highest crowded or hidden",
         {2, 4, 3, 4, 3},
         {false, true},
         {false, false, false, true},
         2},
        {"equals all the way down", {3, 3, 3, 3, 3}, {true, true, false, true}, {}, 2},
        {"only the lowest is clear",
         {4, 3, 2, 1, 3},
         {true, true, false, false, true},
         {false, false, true},
         3},
        {"none is clear", {4, 3, 2, 1, 3}, {true, true, true, true, true}, {}, -1},
    };
    CForm* pArchers = MakeArmed(
        PlayerA(), 4, 500.0f, 200.0f, [](CUnit& unit) { unit.SetWeapon(0, Bow(20, 60, 800)); }, 800);
    // The current enemy, the weakest, is crowded with own soldiers: it is never clear.
    CForm* pCurrent = MakeFoot(PlayerB(), 4, 500.0f, 900.0f);
    PlaceForm(*pCurrent, 500.0f, 900.0f);
    PlaceForm(*MakeFoot(PlayerA(), 8, 0.0f, 0.0f), 500.0f, 900.0f);
    std::vector<CForm*> aEnemies;
    std::vector<CForm*> aCrowds;
    for (int i = 0; i < FORMS; ++i)
    {
        aEnemies.push_back(MakeFoot(PlayerB(), 4, 0.0f, 0.0f));
        aCrowds.push_back(MakeFoot(PlayerA(), 8, 0.0f, 0.0f));
    }
    for (const SCase& c : aCases)
    {
        pCurrent->m_nLivingUnits = 0;
        pCurrent->SetState(CForm::STATE_FIGHTING);
        for (size_t i = 0; i < FORMS; ++i)
        {
            // Two hundred apart along a line in reach; a crowd stands on its enemy or far behind.
            const float x = 100.0f + 200.0f * static_cast<float>(i);
            PlaceForm(*aEnemies[i], x, 500.0f);
            aEnemies[i]->m_nLivingUnits =
                c.anQuarters[i] * aEnemies[i]->GetFormationRecord()->m_nCapacity / 4;
            aEnemies[i]->m_nVisibility = c.abHidden[i] ? 0 : FULLY_SEEN;
            PlaceForm(*aCrowds[i], x, c.abCrowded[i] ? 500.0f : 20.0f);
        }
        pArchers->SetEnemy(new CFormEnemy(pCurrent));
        pArchers->RefreshAllDistances();
        CForm* pExpected = c.nExpected < 0 ? nullptr : aEnemies[static_cast<size_t>(c.nExpected)];
        EXPECT_EQ(PlainChoice(*pArchers), pExpected) << c.pszName;
        EXPECT_TRUE(pArchers->SwitchArcherTarget()) << c.pszName;
        EXPECT_EQ(pArchers->GetEnemy()->GetForm(), pExpected ? pExpected : pCurrent) << c.pszName;
    }
}

// The held enemy is as strong as any in reach, so no switch is made: the archers keep it when
// some enemy in reach is clear, whether own soldiers stand near that one or none do, and give
// it up for the missiles' own choice when every one is crowded or hidden.
TEST_F(ArcherRetargetTest, WithNoneStrongerTheHeldTargetIsKeptWhileAnyIsClear)
{
    constexpr int FORMS = 3;
    enum EOwn
    {
        NONE_NEAR,
        FEW, // one own soldier beside four of theirs: under the crowd limit
        MANY
    };
    struct SCase
    {
        const char* pszName;
        bool bHeldCrowded;
        std::array<EOwn, FORMS> aeOwn;
        std::array<bool, FORMS> abHidden;
        bool bAnyClear;
    };
    const SCase aCases[] = {
        {"all crowded", true, {MANY, MANY, MANY}, {}, false},
        {"only one beside a few own soldiers is clear", true, {MANY, FEW, MANY}, {}, true},
        {"only one with no own soldier near is clear", true, {MANY, MANY, NONE_NEAR}, {}, true},
        {"the clear ones are hidden", true, {NONE_NEAR, FEW, MANY}, {true, true, false}, false},
        {"one of each", true, {FEW, MANY, NONE_NEAR}, {}, true},
        {"only the held one is clear", false, {MANY, MANY, MANY}, {}, true},
    };
    CForm* pArchers = MakeArmed(
        PlayerA(), 4, 500.0f, 200.0f, [](CUnit& unit) { unit.SetWeapon(0, Bow(20, 60, 800)); }, 800);
    CForm* pHeld = MakeFoot(PlayerB(), 4, 0.0f, 0.0f);
    CForm* pHeldCrowd = MakeFoot(PlayerA(), 8, 0.0f, 0.0f);
    std::vector<CForm*> aEnemies;
    std::vector<CForm*> aFew;
    std::vector<CForm*> aMany;
    for (int i = 0; i < FORMS; ++i)
    {
        aEnemies.push_back(MakeFoot(PlayerB(), 4, 0.0f, 0.0f));
        aFew.push_back(MakeFoot(PlayerA(), 1, 0.0f, 0.0f));
        aMany.push_back(MakeFoot(PlayerA(), 8, 0.0f, 0.0f));
    }
    const int nCapacity = pHeld->GetFormationRecord()->m_nCapacity;
    for (const SCase& c : aCases)
    {
        PlaceForm(*pHeld, 500.0f, 900.0f);
        pHeld->m_nLivingUnits = nCapacity;
        pHeld->SetState(CForm::STATE_FIGHTING);
        PlaceForm(*pHeldCrowd, 500.0f, c.bHeldCrowded ? 900.0f : 20.0f);
        for (size_t i = 0; i < FORMS; ++i)
        {
            const float x = 300.0f + 200.0f * static_cast<float>(i);
            PlaceForm(*aEnemies[i], x, 500.0f);
            aEnemies[i]->m_nLivingUnits = static_cast<int>(4 - i) * nCapacity / 4;
            aEnemies[i]->m_nVisibility = c.abHidden[i] ? 0 : FULLY_SEEN;
            PlaceForm(*aFew[i], x, c.aeOwn[i] == FEW ? 500.0f : 20.0f);
            PlaceForm(*aMany[i], x, c.aeOwn[i] == MANY ? 500.0f : 20.0f);
        }
        pArchers->SetEnemy(new CFormEnemy(pHeld));
        pArchers->RefreshAllDistances();
        ASSERT_EQ(PlainChoice(*pArchers) != nullptr, c.bAnyClear) << c.pszName;
        EXPECT_EQ(pArchers->SwitchArcherTarget(), !c.bAnyClear) << c.pszName;
        EXPECT_EQ(pArchers->GetEnemy()->GetForm(), pHeld) << c.pszName;
    }
}

// Two archer forms among many forms of both sides take turns, the forms moved, fallen, routed,
// emptied and crowded with own soldiers between turns: each retargeting picks and answers what
// the plain walk does, its counts made from the forms its walk read at that turn.
TEST_F(ArcherRetargetTest, AmongManyFormsEachTurnPicksWhatThePlainWalkPicks)
{
    constexpr int RANGE = 400;
    std::vector<CForm*> aArchers;
    for (int i = 0; i < 2; ++i)
        aArchers.push_back(MakeArmed(
            PlayerA(), 4, 400.0f + 200.0f * static_cast<float>(i), 500.0f,
            [](CUnit& unit) { unit.SetWeapon(0, Bow(20, 60, RANGE)); }, RANGE));
    std::vector<CForm*> aEnemies;
    for (int i = 0; i < 48; ++i)
        aEnemies.push_back(MakeFoot(PlayerB(), i % 12 == 5 ? 0 : 4, 0.0f, 0.0f));
    std::vector<CForm*> aOwn;
    for (int i = 0; i < 40; ++i)
        aOwn.push_back(MakeFoot(PlayerA(), 6, 0.0f, 0.0f));
    const int nCapacity = aEnemies[0]->GetFormationRecord()->m_nCapacity;
    std::mt19937 rng(41);
    const auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const auto coord = [&pick]() { return 100.0f + static_cast<float>(pick(800)) + 0.5f; };
    int nCrowdedFirst = 0;
    int nSwitched = 0;
    for (int round = 0; round < 240; ++round)
    {
        for (CForm* pForm : aEnemies)
        {
            PlaceForm(*pForm, coord(), coord());
            pForm->m_nLivingUnits = (1 + pick(4)) * nCapacity / 4;
            pForm->SetDead(pick(10) == 0);
            pForm->SetState(pick(6) == 0 ? CForm::STATE_ROUTED : CForm::STATE_STANDING);
        }
        // Own soldiers stand on some enemies, near others, or far behind.
        for (CForm* pForm : aOwn)
        {
            const VECTOR& vOn =
                aEnemies[static_cast<size_t>(pick(static_cast<int>(aEnemies.size())))]->GetPosition();
            const int nWhere = pick(3);
            PlaceForm(*pForm, nWhere == 2 ? 2000.0f : vOn.x + (nWhere ? 60.0f : 0.0f),
                      nWhere == 2 ? 2000.0f : vOn.y);
            pForm->SetDead(pick(12) == 0);
            pForm->SetState(pick(8) == 0 ? CForm::STATE_ROUTED : CForm::STATE_STANDING);
        }
        CForm& archers = *aArchers[static_cast<size_t>(round % 2)];
        CForm* pCurrent = aEnemies[static_cast<size_t>(pick(static_cast<int>(aEnemies.size())))];
        pCurrent->SetDead(false);
        pCurrent->SetState(CForm::STATE_FIGHTING);
        pCurrent->m_nLivingUnits = nCapacity / 4;
        archers.SetEnemy(new CFormEnemy(pCurrent));
        archers.RefreshAllDistances();
        CForm* pExpected = PlainChoice(archers);
        const bool bExpectSwitch =
            pExpected && PlainShare(pExpected) - PlainShare(pCurrent) >=
                             gpConstArray->GetFloat(FORM_IJASZCELPONTVALTAS_ARANY_KULONBSEG_MINIMUM);
        EXPECT_EQ(archers.SwitchArcherTarget(), !pExpected || bExpectSwitch) << "round " << round;
        EXPECT_EQ(archers.GetEnemy()->GetForm(), bExpectSwitch ? pExpected : pCurrent) << "round " << round;
        const AArray<CForm*> aInRange = archers.CollectFormsInRange(PlayerB(), archers.GetMissileRange());
        const auto itFirst =
            std::max_element(aInRange.begin(), aInRange.end(),
                             [](const CForm* a, const CForm* b) { return PlainShare(a) < PlainShare(b); });
        nCrowdedFirst += itFirst != aInRange.end() && PlainShare(*itFirst) > PlainShare(pExpected) ? 1 : 0;
        nSwitched += bExpectSwitch ? 1 : 0;
    }
    // Rounds in which the highest share was crowded and a lower one taken, and switches both ways.
    EXPECT_GT(nCrowdedFirst, 20);
    EXPECT_GT(nSwitched, 20);
    EXPECT_LT(nSwitched, 220);
}

// Forms of both sides around and across a box's edges, some just inside and just beyond the
// reach of its corners, of many sizes, fallen, routed and empty, one standing at no number:
// counts about points of the box (its corners and edges among them), about points outside it
// and with another radius agree with fresh counts over every list, interleaved, for every limit.
TEST_F(ArcherRetargetTest, CrowdCountsForABoxCountWhatFreshCountsDo)
{
    CForm* pArchers = MakeArchers(PlayerA(), 4, 500.0f, 200.0f);
    CForm* pTarget = MakeFoot(PlayerB(), 0, 0.0f, 0.0f);
    std::vector<CForm*> aForms;
    for (int i = 0; i < 80; ++i)
        aForms.push_back(MakeFoot(i % 2 ? PlayerA() : PlayerB(), 4, 0.0f, 0.0f));
    const float fRange = static_cast<float>(gpConstArray->GetInt(FORM_IJASZAT_TALALATI_RANGE));
    const float aLimits[] = {0.0f, 0.3f, 0.5f, 1.0f, 2.0f, std::nanf("")};
    std::mt19937 rng(31);
    const auto unit = [&rng]() { return static_cast<float>(rng() % 10001) * 0.0001f; };
    CFormCrowdCount counts;
    int nCounted = 0;
    int nOutside = 0;
    for (int round = 0; round < 200; ++round)
    {
        const VECTOR vLow(300.0f + 100.0f * unit(), 300.0f + 100.0f * unit(), 0.0f);
        const VECTOR vHigh(vLow.x + 200.0f * unit() * static_cast<float>(round % 4), vLow.y + 200.0f * unit(),
                           0.0f);
        // The box's corners, its edges' middles and points within, and one outside.
        std::vector<VECTOR> aPoints = {vLow, vHigh, VECTOR(vLow.x, vHigh.y, 0.0f),
                                       VECTOR(vHigh.x, vLow.y, 0.0f),
                                       VECTOR((vLow.x + vHigh.x) * 0.5f, vHigh.y, 0.0f)};
        for (int i = 0; i < 3; ++i)
            aPoints.emplace_back(vLow.x + (vHigh.x - vLow.x) * unit(), vLow.y + (vHigh.y - vLow.y) * unit(),
                                 0.0f);
        aPoints.emplace_back(vHigh.x + 1.0f + 50.0f * unit(), vLow.y, 0.0f);
        for (CForm* pForm : aForms)
        {
            pForm->m_nSize = static_cast<int>(rng() % 60);
            const float fReach = (static_cast<float>(pForm->m_nSize) + fRange) * 1.00001f;
            const VECTOR& vNear = aPoints[rng() % aPoints.size()];
            VECTOR vAt(vNear.x + (2.0f * unit() - 1.0f) * 1.3f * fReach,
                       vNear.y + (2.0f * unit() - 1.0f) * 1.3f * fReach, 0.0f);
            // Just within and just beyond the plain reach of a corner, across or along.
            if (rng() % 4 == 0)
            {
                const float fEdge = rng() % 2 ? fReach : std::nextafter(fReach, 1e9f);
                vAt =
                    rng() % 2 ? VECTOR(vHigh.x + fEdge, vHigh.y, 0.0f) : VECTOR(vLow.x, vLow.y - fEdge, 0.0f);
            }
            pForm->SetPosition(vAt);
            for (int i = 0; i < pForm->GetUnitCount(); ++i)
            {
                const VECTOR& vTo = aPoints[rng() % aPoints.size()];
                pForm->GetUnit(i)->SetPosition(VECTOR(vTo.x + (2.0f * unit() - 1.0f) * fRange,
                                                      vTo.y + (2.0f * unit() - 1.0f) * fRange, 0.0f));
                if (rng() % 6 == 0)
                    pForm->GetUnit(i)->SetDeadFlag();
            }
            pForm->SetDead(rng() % 12 == 0);
            pForm->SetState(rng() % 12 == 0 ? CForm::STATE_ROUTED : CForm::STATE_STANDING);
        }
        if (round % 10 == 0)
            aForms[static_cast<size_t>(round / 10)]->SetPosition(VECTOR(std::nanf(""), vLow.y, 0.0f));
        // The target, of no soldiers, stands on each point in turn: the counts are about its place.
        counts.ResetForBox(vLow, vHigh, fRange);
        for (const float fLimit : aLimits)
            for (size_t p = 0; p < aPoints.size(); ++p)
            {
                pTarget->SetPosition(aPoints[p]);
                const float fRadius = p == 2 && fLimit == 0.5f ? fRange * 0.5f : fRange;
                const int nOwn = PlainCount(PlayerA(), aPoints[p], fRadius);
                const int nTheirs = PlainCount(PlayerB(), aPoints[p], fRadius);
                const bool bPlain = nTheirs == 0
                                        ? 1.0f >= fLimit
                                        : static_cast<float>(nOwn) / static_cast<float>(nTheirs) >= fLimit;
                EXPECT_EQ(counts.IsTargetAreaCrowded(*pArchers, pTarget, fRadius, fLimit), bPlain)
                    << "round " << round << ", point " << p << ", limit " << fLimit;
                nCounted += nOwn + nTheirs;
                nOutside += p + 1 == aPoints.size() ? 1 : 0;
            }
    }
    EXPECT_GT(nCounted, 2000);
    EXPECT_GT(nOutside, 0);
}

namespace
{
// The float k steps from f towards the sign of k.
float Steps(float f, int k)
{
    for (; k > 0; --k)
        f = std::nextafter(f, 1e30f);
    for (; k < 0; ++k)
        f = std::nextafter(f, -1e30f);
    return f;
}
} // namespace

// Tight clusters of soldiers of both sides, one with a living soldier and one with a fallen one
// standing at no number, one all fallen: points a few floats within and beyond the radius and
// its plain reach of each cluster's edges, along both axes and across a corner, counted again
// and again by one count, listed or boxed, give the ratio of the plain counts to the float.
TEST_F(ArcherRetargetTest, RepeatedCountsAtTheEdgesOfTightClustersCountWhatFreshCountsDo)
{
    CForm* pArchers = MakeArchers(PlayerA(), 4, 500.0f, 5000.0f);
    CForm* pTarget = MakeFoot(PlayerB(), 0, 0.0f, 0.0f);
    const float fRange = static_cast<float>(gpConstArray->GetInt(FORM_IJASZAT_TALALATI_RANGE));
    struct SCluster
    {
        CPlayer* pPlayer;
        int nUnits;
        float x;
        float y;
        float fSpread;
    };
    const SCluster aClusters[] = {{PlayerA(), 6, 400.0f, 400.0f, 3.0f}, {PlayerB(), 9, 440.0f, 410.0f, 7.0f},
                                  {PlayerA(), 4, 530.0f, 380.0f, 0.0f}, {PlayerB(), 5, 500.0f, 490.0f, 11.0f},
                                  {PlayerA(), 5, 460.0f, 460.0f, 5.0f}, {PlayerB(), 3, 390.0f, 520.0f, 2.0f},
                                  {PlayerA(), 3, 560.0f, 560.0f, 4.0f}};
    std::vector<CForm*> aForms;
    for (const SCluster& c : aClusters)
    {
        CForm* pForm = MakeFoot(c.pPlayer, c.nUnits, c.x, c.y);
        pForm->m_nSize = 100;
        for (int i = 0; i < c.nUnits; ++i)
            pForm->GetUnit(i)->SetPosition(VECTOR(c.x + c.fSpread * static_cast<float>(i % 3 - 1),
                                                  c.y + c.fSpread * static_cast<float>(i % 2), 0.0f));
        aForms.push_back(pForm);
    }
    // Only a body off the net takes a place that is not a number.
    aForms[1]->GetUnit(2)->SetOffNet(true);
    aForms[1]->GetUnit(2)->SetPosition(VECTOR(std::nanf(""), 410.0f, 0.0f));
    aForms[4]->GetUnit(0)->SetOffNet(true);
    aForms[4]->GetUnit(0)->SetPosition(VECTOR(460.0f, std::nanf(""), 0.0f));
    aForms[4]->GetUnit(0)->SetDeadFlag();
    for (int i = 0; i < aForms[6]->GetUnitCount(); ++i)
        aForms[6]->GetUnit(i)->SetDeadFlag();
    // Each cluster's edges and far corner at the radius and at its plain reach, a few floats
    // either side.
    std::vector<VECTOR> aPoints;
    for (const SCluster& c : aClusters)
    {
        const float fLowX = c.x - c.fSpread;
        const float fHighX = c.x + c.fSpread;
        const float fHighY = c.y + c.fSpread;
        for (const float fReach : {fRange, fRange * 1.00001f})
            for (int k = -3; k <= 3; ++k)
            {
                aPoints.emplace_back(Steps(fHighX - fReach, k), c.y, 0.0f);
                aPoints.emplace_back(Steps(fLowX - fReach, k), c.y, 0.0f);
                aPoints.emplace_back(Steps(fLowX + fReach, k), fHighY, 0.0f);
                aPoints.emplace_back(c.x, Steps(fHighY - fReach, k), 0.0f);
                aPoints.emplace_back(c.x, Steps(c.y + fReach, k), 0.0f);
                const float fDiagonal = fReach * 0.70710677f;
                aPoints.emplace_back(Steps(fHighX - fDiagonal, k), Steps(fHighY - fDiagonal, k), 0.0f);
            }
    }
    VECTOR vLow = aPoints.front();
    VECTOR vHigh = vLow;
    for (const VECTOR& v : aPoints)
    {
        vLow = VECTOR(std::min(vLow.x, v.x), std::min(vLow.y, v.y), 0.0f);
        vHigh = VECTOR(std::max(vHigh.x, v.x), std::max(vHigh.y, v.y), 0.0f);
    }
    CFormCrowdCount listed;
    CFormCrowdCount boxed;
    boxed.ResetForBox(vLow, vHigh, fRange);
    int nWithin = 0;
    for (int pass = 0; pass < 2; ++pass)
        for (const VECTOR& vPoint : aPoints)
        {
            pTarget->SetPosition(vPoint);
            const int nOwn = PlainCount(PlayerA(), vPoint, fRange);
            const int nTheirs = PlainCount(PlayerB(), vPoint, fRange);
            nWithin += nOwn + nTheirs;
            // At the plain ratio and the float above it: a count one off moves one answer.
            const float fRatio = nTheirs == 0 ? 1.0f : static_cast<float>(nOwn) / static_cast<float>(nTheirs);
            for (const float fLimit : {fRatio, std::nextafter(fRatio, 1e30f)})
            {
                const bool bPlain = fRatio >= fLimit;
                EXPECT_EQ(listed.IsTargetAreaCrowded(*pArchers, pTarget, fRange, fLimit), bPlain)
                    << "point " << vPoint.x << ", " << vPoint.y << ", limit " << fLimit;
                EXPECT_EQ(boxed.IsTargetAreaCrowded(*pArchers, pTarget, fRange, fLimit), bPlain)
                    << "point " << vPoint.x << ", " << vPoint.y << ", limit " << fLimit;
            }
        }
    EXPECT_TRUE(std::isnan(aForms[1]->GetUnit(2)->GetPosition().x));
    EXPECT_GT(nWithin, 1000);
}

// Their soldiers on the target area and a form of theirs beside it whose soldiers stand out of
// reach, own soldiers on the area or an own form beside it with its soldiers out of reach, at
// limits below, at and above one: a fresh count, a listed one and a boxed one answer as the
// ratio of the plain counts does, with own soldiers in reach, own forms near but none of
// their soldiers in reach, or no own form near at all.
TEST_F(ArcherRetargetTest, TheCrowdIsTheRatioOfThePlainCounts)
{
    struct SCase
    {
        const char* pszName;
        int nTheirs;      // on the area
        int nTheirsAside; // of a form beside it, standing out of reach
        int nOwn;         // on the area
        int nOwnAside;    // of a form beside it, standing out of reach
        float fLimit;
        bool bCrowded;
    };
    const SCase aCases[] = {
        {"own over the limit", 10, 30, 4, 0, 0.3f, true},
        {"own just at the limit", 10, 30, 3, 0, 0.3f, true},
        {"own short of it", 10, 30, 2, 6, 0.3f, false},
        {"own forms near, none of their soldiers in reach", 10, 0, 0, 6, 0.3f, false},
        {"no own form near", 10, 30, 0, 0, 0.3f, false},
        {"no own form near, none of theirs in reach", 0, 30, 0, 0, 0.3f, true},
        {"no form near at all", 0, 0, 0, 0, 0.3f, true},
        {"a limit of one, own as many as theirs", 10, 30, 10, 0, 1.0f, true},
        {"a limit of nought, no own form near", 10, 30, 0, 0, 0.0f, true},
        {"a limit above one, no own form near, none of theirs in reach", 0, 30, 0, 0, 2.0f, false},
        {"a limit above one, own over twice theirs", 10, 30, 25, 0, 2.0f, true},
        {"a limit above one, own short of it", 10, 30, 15, 6, 2.0f, false},
        {"no limit", 10, 0, 10, 0, std::nanf(""), false},
        {"no limit, no own form near", 10, 0, 0, 0, std::nanf(""), false},
    };
    // The archers stand far from the area: no own form but those of the case is near it.
    CForm* pArchers = MakeArchers(PlayerA(), 4, 500.0f, 5000.0f);
    const VECTOR vArea(500.0f, 500.0f, 0.0f);
    const float fRange = static_cast<float>(gpConstArray->GetInt(FORM_IJASZAT_TALALATI_RANGE));
    const VECTOR vBeside(vArea.x + 0.8f * fRange, vArea.y, 0.0f);
    const VECTOR vOutOfReach(vArea.x + 3.0f * fRange, vArea.y, 0.0f);
    // The form at its point, its soldiers in rows of five ten apart around another.
    const auto stand = [](CForm& form, const VECTOR& vAt, const VECTOR& vSoldiers)
    {
        form.SetPosition(vAt);
        for (int i = 0; i < form.GetUnitCount(); ++i)
            form.GetUnit(i)->SetPosition(VECTOR(vSoldiers.x + 10.0f * static_cast<float>(i % 5 - 2),
                                                vSoldiers.y + 10.0f * static_cast<float>(i / 5 - 2), 0.0f));
    };
    std::vector<CForm*> aLastCase;
    for (const SCase& c : aCases)
    {
        for (CForm* pForm : aLastCase)
            pForm->SetDead(true);
        CForm* pTarget = MakeFoot(PlayerB(), c.nTheirs, 0.0f, 0.0f);
        CForm* pTheirsAside = MakeFoot(PlayerB(), c.nTheirsAside, 0.0f, 0.0f);
        CForm* pOwn = MakeFoot(PlayerA(), c.nOwn, 0.0f, 0.0f);
        CForm* pOwnAside = MakeFoot(PlayerA(), c.nOwnAside, 0.0f, 0.0f);
        aLastCase = {pTarget, pTheirsAside, pOwn, pOwnAside};
        stand(*pTarget, vArea, vArea);
        stand(*pTheirsAside, vBeside, vOutOfReach);
        stand(*pOwn, vArea, vArea);
        stand(*pOwnAside, vBeside, vOutOfReach);
        ASSERT_TRUE(IsWithinDistance(vBeside, vArea, static_cast<float>(pOwnAside->GetSize()) + fRange));
        const int nTheirs = PlainCount(PlayerB(), vArea, fRange);
        const int nOwn = PlainCount(PlayerA(), vArea, fRange);
        ASSERT_EQ(nTheirs, c.nTheirs) << c.pszName;
        ASSERT_EQ(nOwn, c.nOwn) << c.pszName;
        const bool bPlain = nTheirs == 0 ? 1.0f >= c.fLimit
                                         : static_cast<float>(nOwn) / static_cast<float>(nTheirs) >= c.fLimit;
        EXPECT_EQ(bPlain, c.bCrowded) << c.pszName;
        CFormCrowdCount fresh;
        CFormCrowdCount boxed;
        boxed.ResetForBox(vArea, vArea, fRange);
        // Twice each: from the lists at the first count, from the list made at the second.
        for (int round = 0; round < 2; ++round)
        {
            EXPECT_EQ(fresh.IsTargetAreaCrowded(*pArchers, pTarget, fRange, c.fLimit), bPlain) << c.pszName;
            EXPECT_EQ(boxed.IsTargetAreaCrowded(*pArchers, pTarget, fRange, c.fLimit), bPlain) << c.pszName;
        }
        // Where no own form is near, the check that leaves the own forms out agrees.
        const bool bOwnFormNear = c.nOwn + c.nOwnAside > 0;
        EXPECT_EQ(boxed.HasOwnFormNear(*pArchers, pTarget, fRange), bOwnFormNear) << c.pszName;
        if (!bOwnFormNear)
        {
            EXPECT_EQ(fresh.IsAreaWithoutOwnCrowded(pTarget, fRange, c.fLimit), bPlain) << c.pszName;
            EXPECT_EQ(boxed.IsAreaWithoutOwnCrowded(pTarget, fRange, c.fLimit), bPlain) << c.pszName;
        }
    }
}

// A side of 150 forms, far more than a boxed listing tests at once: whichever of them stand on
// the area, the first or last of a run of the listing, the first of the next, the list's last,
// a few across a run's end or all, are found and counted as the walk of the whole list finds
// them, and those of them routed are not.
TEST_F(ArcherRetargetTest, ABoxedListingOfALongListFindsTheNearFormsWhereverTheyStandInIt)
{
    constexpr int FORMS = 150;
    struct SCase
    {
        const char* pszName;
        std::vector<int> anNear; // places in the side's list
        bool bRouted;
    };
    const SCase aCases[] = {
        {"none", {}, false},
        {"the second", {1}, false},
        {"the last of the first run", {63}, false},
        {"the first of the second run", {64}, false},
        {"the last of the second run", {127}, false},
        {"the first of the third run", {128}, false},
        {"the last of the list", {FORMS - 1}, false},
        {"across the end of a run", {62, 63, 64, 65}, false},
        {"across the end of a run, routed", {62, 63, 64, 65}, true},
        {"the last of the list, routed", {FORMS - 1}, true},
    };
    // The archers are the first of the side; the rest stand far from the area unless near.
    CForm* pArchers = MakeArchers(PlayerA(), 4, 500.0f, 5000.0f);
    std::vector<CForm*> aOwn = {pArchers};
    for (int i = 1; i < FORMS; ++i)
        aOwn.push_back(MakeFoot(PlayerA(), 2, 0.0f, 0.0f));
    ASSERT_EQ(PlayerA()->GetFormCount(), FORMS);
    const VECTOR vArea(500.0f, 500.0f, 0.0f);
    const float fRange = static_cast<float>(gpConstArray->GetInt(FORM_IJASZAT_TALALATI_RANGE));
    CForm* pTarget = MakeFoot(PlayerB(), 3, 0.0f, 0.0f);
    PlaceForm(*pTarget, vArea.x, vArea.y);
    std::vector<int> anAll;
    for (int i = 1; i < FORMS; ++i)
        anAll.push_back(i);
    std::vector<SCase> aAll(std::begin(aCases), std::end(aCases));
    aAll.push_back({"all", anAll, false});
    for (const SCase& c : aAll)
    {
        // Aside, every other one within the wide box, the rest beyond it.
        for (int i = 1; i < FORMS; ++i)
        {
            PlaceForm(*aOwn[static_cast<size_t>(i)], 10.0f + 6.5f * static_cast<float>(i),
                      i % 2 ? 700.0f : 950.0f);
            aOwn[static_cast<size_t>(i)]->SetState(CForm::STATE_STANDING);
        }
        for (const int i : c.anNear)
        {
            PlaceForm(*aOwn[static_cast<size_t>(i)], vArea.x, vArea.y + 5.0f);
            if (c.bRouted)
                aOwn[static_cast<size_t>(i)]->SetState(CForm::STATE_ROUTED);
        }
        const int nOwn = PlainCount(PlayerA(), vArea, fRange);
        const int nTheirs = PlainCount(PlayerB(), vArea, fRange);
        ASSERT_EQ(nOwn, c.bRouted ? 0 : 2 * static_cast<int>(c.anNear.size())) << c.pszName;
        ASSERT_EQ(nTheirs, 3) << c.pszName;
        const bool bPlain = static_cast<float>(nOwn) / static_cast<float>(nTheirs) >= 0.3f;
        // A box of the area alone, and one that lists half the side, find the same forms.
        for (const float fWide : {0.0f, 300.0f})
        {
            CFormCrowdCount boxed;
            boxed.ResetForBox(VECTOR(vArea.x - fWide, vArea.y - fWide, 0.0f),
                              VECTOR(vArea.x + fWide, vArea.y + fWide, 0.0f), fRange);
            EXPECT_EQ(boxed.HasOwnFormNear(*pArchers, pTarget, fRange), nOwn > 0)
                << c.pszName << ", " << fWide;
            EXPECT_EQ(boxed.IsTargetAreaCrowded(*pArchers, pTarget, fRange, 0.3f), bPlain)
                << c.pszName << ", " << fWide;
            EXPECT_EQ(boxed.IsTargetAreaCrowded(*pArchers, pTarget, fRange, 1.0f), nOwn >= nTheirs)
                << c.pszName << ", " << fWide;
        }
    }
}

// With no own form near, the area is clear when one soldier of theirs stands in it: the target's
// own soldiers count only when the count of its player's forms would reach them, not for a
// target routed, fallen, of a size that keeps it out of reach, or missing from the list of the
// player it names; then a soldier of another form decides.
TEST_F(ArcherRetargetTest, WithNoOwnFormNearTheTargetsSoldiersCountAsThePlayersFormsDo)
{
    struct SCase
    {
        const char* pszName;
        int nState;
        bool bDead;
        int nSize; // -1: as made
        bool bListedElsewhere;
        bool bOtherInReach; // a soldier of another form of theirs stands in the area
    };
    const SCase aCases[] = {
        {"standing", CForm::STATE_STANDING, false, -1, false, false},
        {"routed", CForm::STATE_ROUTED, false, -1, false, false},
        {"routed, another in reach", CForm::STATE_ROUTED, false, -1, false, true},
        {"fallen", CForm::STATE_STANDING, true, -1, false, false},
        {"out of reach by its size", CForm::STATE_STANDING, false, -1000, false, false},
        {"in another player's list", CForm::STATE_STANDING, false, -1, true, false},
        {"in another player's list, another in reach", CForm::STATE_STANDING, false, -1, true, true},
    };
    CForm* pArchers = MakeArchers(PlayerA(), 4, 500.0f, 5000.0f);
    CPlayer* pThird = new CPlayer();
    m_pCore->AddPlayer(pThird);
    const VECTOR vArea(500.0f, 500.0f, 0.0f);
    const float fRange = static_cast<float>(gpConstArray->GetInt(FORM_IJASZAT_TALALATI_RANGE));
    std::vector<CForm*> aLastCase;
    for (const SCase& c : aCases)
    {
        for (CForm* pForm : aLastCase)
            pForm->SetDead(true);
        CForm* pTarget = MakeFoot(c.bListedElsewhere ? pThird : PlayerB(), 3, 0.0f, 0.0f);
        CForm* pOther = MakeFoot(PlayerB(), 1, 0.0f, 0.0f);
        aLastCase = {pTarget, pOther};
        if (c.bListedElsewhere)
            pTarget->SetPlayer(PlayerB());
        PlaceForm(*pTarget, vArea.x, vArea.y);
        // The other form stands beside the area, its soldier in it or out of reach.
        pOther->SetPosition(VECTOR(vArea.x + 0.8f * fRange, vArea.y, 0.0f));
        pOther->GetUnit(0)->SetPosition(c.bOtherInReach ? vArea : VECTOR(vArea.x + 3.0f * fRange, vArea.y, 0.0f));
        pTarget->SetState(c.nState);
        pTarget->SetDead(c.bDead);
        if (c.nSize != -1)
            pTarget->m_nSize = c.nSize;
        const bool bPlain = PlainCount(PlayerB(), vArea, fRange) == 0;
        EXPECT_EQ(bPlain, !(c.nState == CForm::STATE_STANDING && !c.bDead && c.nSize == -1 && !c.bListedElsewhere) &&
                              !c.bOtherInReach)
            << c.pszName;
        CFormCrowdCount fresh;
        CFormCrowdCount boxed;
        boxed.ResetForBox(vArea, vArea, fRange);
        for (int round = 0; round < 2; ++round)
        {
            EXPECT_EQ(fresh.IsTargetAreaCrowded(*pArchers, pTarget, fRange, 0.3f), bPlain) << c.pszName;
            EXPECT_EQ(boxed.IsTargetAreaCrowded(*pArchers, pTarget, fRange, 0.3f), bPlain) << c.pszName;
        }
    }
}

// Nine forms of theirs stand on the area, the target's soldiers all out of reach: one soldier
// of any other of them in reach, before or after the target in the list, with the target first,
// in the middle, last or under an index its list does not hold, makes the area clear, as the
// count of the player's forms finds him; none, or one of a routed or fallen form, does not.
TEST_F(ArcherRetargetTest, ASoldierOfAnyOfTheirFormsClearsTheAreaWhereverTheTargetStandsInTheList)
{
    constexpr int FORMS = 9;
    CForm* pArchers = MakeArchers(PlayerA(), 4, 500.0f, 5000.0f);
    const VECTOR vArea(500.0f, 500.0f, 0.0f);
    const float fRange = static_cast<float>(gpConstArray->GetInt(FORM_IJASZAT_TALALATI_RANGE));
    std::vector<CForm*> aTheirs;
    for (int i = 0; i < FORMS; ++i)
        aTheirs.push_back(MakeFoot(PlayerB(), 2, 0.0f, 0.0f));
    enum EHolder
    {
        STANDING,
        ROUTED,
        FALLEN
    };
    int nCases = 0;
    for (const int nTarget : {0, 4, FORMS - 1})
        for (const int nIndex : {nTarget, -1, FORMS + 3})
            for (int nHolder = -1; nHolder < FORMS; ++nHolder)
                for (const EHolder holder : {STANDING, ROUTED, FALLEN})
                {
                    if (nHolder == nTarget || (nHolder < 0 && holder != STANDING))
                        continue;
                    for (int i = 0; i < FORMS; ++i)
                    {
                        CForm& form = *aTheirs[static_cast<size_t>(i)];
                        PlaceForm(form, vArea.x, vArea.y + 3.0f * fRange);
                        form.SetPosition(vArea);
                        form.SetIndex(i);
                        form.SetDead(false);
                        form.SetState(CForm::STATE_STANDING);
                    }
                    if (nHolder >= 0)
                    {
                        CForm& form = *aTheirs[static_cast<size_t>(nHolder)];
                        form.GetUnit(1)->SetPosition(VECTOR(vArea.x + 0.5f * fRange, vArea.y, 0.0f));
                        form.SetState(holder == ROUTED ? CForm::STATE_ROUTED : CForm::STATE_STANDING);
                        form.SetDead(holder == FALLEN);
                    }
                    CForm* pTarget = aTheirs[static_cast<size_t>(nTarget)];
                    pTarget->SetIndex(nIndex);
                    SCOPED_TRACE(testing::Message() << "target " << nTarget << " under " << nIndex
                                                    << ", holder " << nHolder << " as " << holder);
                    const bool bClear = PlainCount(PlayerB(), vArea, fRange) > 0;
                    ASSERT_EQ(bClear, nHolder >= 0 && holder == STANDING);
                    CFormCrowdCount fresh;
                    CFormCrowdCount boxed;
                    boxed.ResetForBox(vArea, vArea, fRange);
                    EXPECT_EQ(fresh.IsAreaWithoutOwnCrowded(pTarget, fRange, 0.3f), !bClear);
                    EXPECT_EQ(boxed.IsAreaWithoutOwnCrowded(pTarget, fRange, 0.3f), !bClear);
                    EXPECT_EQ(fresh.IsTargetAreaCrowded(*pArchers, pTarget, fRange, 0.3f), !bClear);
                    ++nCases;
                }
    EXPECT_GT(nCases, 150);
}

// One soldier of a form's list, at every place of lists from one to eleven long, stands within
// the radius, at its very edge, a float beyond it, beyond it across a corner, within but fallen,
// or at no number; every other soldier stands within reach along one axis only, within the
// plain reach of both but beyond the radius, or within and fallen. Counts and the crowd answer
// with no own form near find him, or no one, wherever he stands.
TEST_F(ArcherRetargetTest, ALoneSoldierIsFoundWhereverHeStandsInTheList)
{
    CForm* pArchers = MakeArchers(PlayerA(), 4, 500.0f, 5000.0f);
    const float fRange = static_cast<float>(gpConstArray->GetInt(FORM_IJASZAT_TALALATI_RANGE));
    const float x = 500.0f;
    const float y = 500.0f;
    struct SPlace
    {
        const char* pszName;
        VECTOR vAt;
        bool bFallen;
        bool bCounted;
    };
    const float fAcross = fRange * 0.75f;
    const SPlace aLone[] = {
        {"within", VECTOR(x + 0.3f * fRange, y - 0.4f * fRange, 0.0f), false, true},
        {"at the edge along x", VECTOR(x + fRange, y, 0.0f), false, true},
        {"at the edge along y", VECTOR(x, y - fRange, 0.0f), false, true},
        {"a float beyond along x", VECTOR(std::nextafter(x + fRange, 1e9f), y, 0.0f), false, false},
        {"a float beyond along y", VECTOR(x, std::nextafter(y - fRange, -1e9f), 0.0f), false, false},
        {"beyond across a corner", VECTOR(x + fAcross, y - fAcross, 0.0f), false, false},
        {"within but fallen", VECTOR(x + 0.1f * fRange, y + 0.1f * fRange, 0.0f), true, false},
        {"at no number", VECTOR(std::nanf(""), y, 0.0f), false, false},
    };
    const SPlace aOthers[] = {
        {"in reach along x only", VECTOR(x + 0.2f * fRange, y + 3.0f * fRange, 0.0f), false, false},
        {"in reach along y only", VECTOR(x - 5.0f * fRange, y + 0.1f * fRange, 0.0f), false, false},
        {"beyond across a corner", VECTOR(x - fAcross, y + fAcross, 0.0f), false, false},
        {"within but fallen", VECTOR(x - 0.2f * fRange, y, 0.0f), true, false},
    };
    std::vector<CForm*> aLast;
    for (int nUnits = 1; nUnits <= 11; ++nUnits)
        for (int nAt = 0; nAt < nUnits; ++nAt)
            for (const SPlace& lone : aLone)
            {
                for (CForm* pForm : aLast)
                    pForm->SetDead(true);
                CForm* pForm = MakeFoot(PlayerB(), nUnits, x, y);
                pForm->SetPosition(VECTOR(x, y, 0.0f));
                pForm->m_nSize = static_cast<int>(6.0f * fRange);
                aLast = {pForm};
                for (int i = 0; i < nUnits; ++i)
                {
                    const SPlace& place = i == nAt ? lone : aOthers[static_cast<size_t>(i) % std::size(aOthers)];
                    CUnit* pUnit = pForm->GetUnit(i);
                    pUnit->SetOffNet(true);
                    pUnit->SetPosition(place.vAt);
                    if (place.bFallen)
                        pUnit->SetDeadFlag();
                }
                SCOPED_TRACE(testing::Message() << lone.pszName << ", " << nAt << " of " << nUnits);
                const int nPlain = PlainCount(PlayerB(), pForm->GetPosition(), fRange);
                ASSERT_EQ(nPlain, lone.bCounted ? 1 : 0);
                EXPECT_EQ(CFormCrowdCount::CountAll(PlayerB(), pForm->GetPosition(), fRange), nPlain);
                CFormCrowdCount counts;
                EXPECT_EQ(counts.IsTargetAreaCrowded(*pArchers, pForm, fRange, 1.0f), !lone.bCounted);
            }
}
