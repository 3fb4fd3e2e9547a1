// The forms' distance cache answers, counts and stores exactly what a cache that stores every
// distance at every refresh holds: compared with such a plain cache over a long run of random
// moves, refreshes, reads, new forms and shared keys.

#include "tests/forces/forms/FormTestSupport.h"

#include "system/forces/forms/FormDistanceCache.h"
#include "system/forces/players/Player.h"
#include "system/foundation/stream/SaveLoadBuffer.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace
{
// The cache as it was: every refresh stores every distance, a first read stores one.
class CPlainDistances
{
public:
    // Entries are overwritten but not removed, so a distance stored under a key that no listed
    // form has any more stays. The owner is left out by address and not by key: another form
    // sharing his key is still stored. Of two forms under one key, the one later in list order
    // wins.
    void RefreshAll(const CForm* pOwner, CCore& core)
    {
        for (int p = 0; p < core.GetPlayerCount(); ++p)
            for (int f = 0; f < core.GetPlayer(p)->GetFormCount(); ++f)
                if (const CForm* pForm = core.GetPlayer(p)->GetForm(f); pForm != pOwner)
                    m_Values[&pOwner->m_DistanceCache][MakeFormPlayerIndex(pForm)] = Between(pOwner, pForm);
    }
    // Measures afresh whether or not an entry exists. An owner paired with himself gets a 0 under
    // his own key, which can happen here because the test draws both forms independently.
    void RefreshOne(const CForm* pOwner, const CForm* pOther)
    {
        m_Values[&pOwner->m_DistanceCache][MakeFormPlayerIndex(pOther)] = Between(pOwner, pOther);
    }
    // A stored distance is answered even if both forms have moved since. Only a missing one is
    // measured, and it is then kept, so reading changes what later reads and the entry comparison
    // see.
    float Read(const CForm* pOwner, const CForm* pOther)
    {
        auto& values = m_Values[&pOwner->m_DistanceCache];
        const auto it = values.find(MakeFormPlayerIndex(pOther));
        // The assignment belongs to the last branch of the conditional: on a miss the new entry is
        // filled and its value returned.
        return it != values.end() ? it->second : values[MakeFormPlayerIndex(pOther)] = Between(pOwner, pOther);
    }
    // An owner not yet refreshed or read gets an empty map here, which compares as a cache with no
    // entries.
    const std::map<SFormPlayerIndex, float>& Of(const CForm* pOwner) { return m_Values[&pOwner->m_DistanceCache]; }

private:
    // Height is left out. The result is compared bit for bit with the real cache's, so even a
    // change in the order of the float operations could make the tests fail.
    static float Between(const CForm* pA, const CForm* pB)
    {
        const float dx = pA->GetPosition().x - pB->GetPosition().x;
        const float dy = pA->GetPosition().y - pB->GetPosition().y;
        return std::sqrt(dx * dx + dy * dy);
    }
    // The outer key is the address of the form's cache member, so it stays right when the form's
    // index changes. The inner map sorts by form key, which is the order GetEntries is expected to
    // have.
    std::map<const CFormDistanceCache*, std::map<SFormPlayerIndex, float>> m_Values;
};

bool SameBits(float a, float b)
{
    // Comparing bytes is stricter than ==: 0.0 and -0.0 count as different, while two NaNs with
    // the same bits count as equal.
    return std::memcmp(&a, &b, sizeof(float)) == 0;
}

class FormDistanceCacheTest : public FormBattleTest
{
protected:
    // Both players must have at least one form, or the second modulo divides by zero. The tests
    // see to that by dealing their first forms out alternately.
    CForm* AnyForm()
    {
        CPlayer* pPlayer = m_pCore->GetPlayer(static_cast<int>(m_random() % 2));
        return pPlayer->GetForm(static_cast<int>(m_random() % static_cast<unsigned>(pPlayer->GetFormCount())));
    }
    // Gives 5.0 to 994.9 in steps of 0.1: the largest draw, 9899, becomes 5 + 989.9. Where two
    // calls are arguments of one constructor call in parentheses, the compiler chooses which is
    // drawn first.
    float AnyCoordinate() { return 5.0f + static_cast<float>(m_random() % 9900) * 0.1f; }
    void ExpectSameEntries(CForm* pForm)
    {
        const std::map<SFormPlayerIndex, float>& expected = m_plain.Of(pForm);
        const std::vector<CFormDistanceCache::SEntry>& aEntries = pForm->m_DistanceCache.GetEntries();
        // The sizes must agree before the walk, because the iterator over the expected map
        // advances with the entries and would otherwise run past its end. A failed ASSERT leaves
        // this helper only; the calling test goes on.
        ASSERT_EQ(aEntries.size(), expected.size()) << "form " << pForm->GetIndex();
        auto it = expected.begin();
        for (const CFormDistanceCache::SEntry& entry : aEntries)
        {
            EXPECT_EQ(entry.key, it->first);
            EXPECT_TRUE(SameBits(entry.fValue, it->second)) << entry.fValue << " " << it->second;
            ++it;
        }
    }

    // Both snapshots or neither, and caches of an owner refreshed from them find, measure and
    // store the same.
    void ExpectSameAnswers(const CFormDistanceCache::SnapshotPtr& pTaken,
                           const CFormDistanceCache::SnapshotPtr& pMade, const CForm* pOwner,
                           const std::string& sWhen)
    {
        // No snapshot is a valid answer for lists that cannot be held in one, but both ways of
        // building must then give none.
        ASSERT_EQ(static_cast<bool>(pTaken), static_cast<bool>(pMade)) << sWhen;
        if (!pMade)
            return;
        CFormDistanceCache taken;
        CFormDistanceCache made;
        // One owner position serves both caches, since distances measured from two different
        // points could not match.
        const VECTOR vOwner(AnyCoordinate(), AnyCoordinate(), 0.0f);
        taken.RefreshFrom(pTaken, pOwner, vOwner);
        made.RefreshFrom(pMade, pOwner, vOwner);
        // The ranges go past the keys in use on purpose, so that misses are compared too: -1 on
        // both sides, and the index m_nFreeIndex would hand out next. Player 7 is included because
        // one test gives a player that index.
        for (int nPlayer = -1; nPlayer < 8; ++nPlayer)
            for (int nForm = -1; nForm < m_nFreeIndex + 1; ++nForm)
            {
                // A distance is not negative, so -1 cannot pass for one. Both start equal, so a
                // miss that leaves them untouched also passes the comparison below.
                float fTaken = -1.0f;
                float fMade = -1.0f;
                ASSERT_EQ(taken.Find({nForm, nPlayer}, fTaken), made.Find({nForm, nPlayer}, fMade))
                    << sWhen << ": form " << nForm << ", player " << nPlayer;
                EXPECT_TRUE(SameBits(fTaken, fMade)) << sWhen << ": form " << nForm << ", player " << nPlayer;
            }
        // The whole lists are compared as well as the single answers. This also covers keys
        // outside the loops above, such as those of a player with index 9 or 10.
        const std::vector<CFormDistanceCache::SEntry>& aTaken = taken.GetEntries();
        const std::vector<CFormDistanceCache::SEntry>& aMade = made.GetEntries();
        ASSERT_EQ(aTaken.size(), aMade.size()) << sWhen;
        for (size_t i = 0; i < aMade.size(); ++i)
        {
            EXPECT_EQ(aTaken[i].key, aMade[i].key) << sWhen;
            EXPECT_TRUE(SameBits(aTaken[i].fValue, aMade[i].fValue)) << sWhen;
        }
    }

    // The seed is fixed and the standard defines the generator's numbers, so the same build draws
    // the same sequence every run. Adding or removing a draw changes everything after it.
    std::mt19937 m_random{4711};
    // Counted up at each use, so no index is handed out from here twice.
    int m_nFreeIndex = 100;
    CPlainDistances m_plain;
};

// Each change to the real cache is repeated on the plain one in the same round. Reads are repeated
// too, since a first read stores an entry; a read made on one side alone would make the later
// entry comparisons differ.
TEST_F(FormDistanceCacheTest, AnswersAsACacheThatStoresEveryDistance)
{
    for (int i = 0; i < 12; ++i)
        MakeTroop(i % 2 ? PlayerB() : PlayerA(), 1, AnyCoordinate(), AnyCoordinate());
    for (int nRound = 0; nRound < 4000; ++nRound)
    {
        CForm* pForm = AnyForm();
        CForm* pOther = AnyForm();
        switch (m_random() % 10)
        {
        case 0:
        case 1:
            // The plain cache is not told of the move: both must go on answering the old distance
            // until a refresh, and measure from the new place only what they have not stored.
            pForm->SetPosition(VECTOR(AnyCoordinate(), AnyCoordinate(), 0.0f));
            break;
        case 2:
        {
            // A game step's refresh of some of the forms, all from one snapshot.
            const CFormDistanceCache::SnapshotPtr pSnapshot = CForm::TakeDistanceSnapshot();
            // Nothing moves within this loop, so the plain cache may measure from the current
            // positions and still match a snapshot taken before it. About one form in four is
            // passed over and keeps its older distances.
            for (int p = 0; p < 2; ++p)
                for (int f = 0; f < m_pCore->GetPlayer(p)->GetFormCount(); ++f)
                    if (CForm* pRefreshed = m_pCore->GetPlayer(p)->GetForm(f); m_random() % 4 != 0)
                    {
                        pRefreshed->RefreshDistancesFrom(pSnapshot);
                        m_plain.RefreshAll(pRefreshed, *m_pCore);
                    }
            break;
        }
        case 3:
            pForm->RefreshAllDistances();
            m_plain.RefreshAll(pForm, *m_pCore);
            break;
        case 4:
            pForm->RefreshDistances(pOther);
            m_plain.RefreshOne(pForm, pOther);
            break;
        case 5:
            ExpectSameEntries(pForm);
            break;
        case 6:
            // New forms now and then, a form under a new key (its old one left to the entries
            // stored under it), and for a while two forms under one key, as a form taken over
            // from another player can be.
            if (m_random() % 20 == 0)
                MakeTroop(m_random() % 2 ? PlayerB() : PlayerA(), 1, AnyCoordinate(), AnyCoordinate());
            else if (m_random() % 20 == 0)
                pForm->SetIndex(m_nFreeIndex++);
            else if (m_random() % 10 == 0 && pForm != pOther)
            {
                // Kept so that the shared key lasts for this one block. What the third form stored
                // under it stays in both caches afterwards.
                const int nIndex = pForm->GetIndex();
                // Indices count per player, so the key is shared only if both forms have the same
                // player. Otherwise the index is set to what it was and the block is a plain
                // refresh and read.
                pForm->SetIndex(pOther->GetPlayer() == pForm->GetPlayer() ? pOther->GetIndex() : nIndex);
                CForm* pThird = AnyForm();
                pThird->RefreshAllDistances();
                m_plain.RefreshAll(pThird, *m_pCore);
                // Read while the key is still shared, so the answer shows which of the two forms
                // the refresh left under it. The third form may itself be one of the two.
                EXPECT_TRUE(SameBits(pThird->GetDistanceToForm(pOther), m_plain.Read(pThird, pOther)));
                pForm->SetIndex(nIndex);
            }
            break;
        default:
            // The reads in the message run only on failure, so a passing round reads each cache
            // once.
            ASSERT_TRUE(SameBits(pForm->GetDistanceToForm(pOther), m_plain.Read(pForm, pOther)))
                << "round " << nRound << ": " << pForm->GetDistanceToForm(pOther) << " " << m_plain.Read(pForm, pOther);
            break;
        }
    }
    // Entries are compared during the run only for forms that happen to be drawn, so each form's
    // are checked once more at the end.
    for (int p = 0; p < 2; ++p)
        for (int f = 0; f < m_pCore->GetPlayer(p)->GetFormCount(); ++f)
            ExpectSameEntries(m_pCore->GetPlayer(p)->GetForm(f));
}

TEST_F(FormDistanceCacheTest, ASnapshotTakenFormByFormAnswersAsTheOneMadeFromItsList)
{
    using Points = std::vector<CFormDistanceCache::SFormPoint>;
    std::vector<const CForm*> aForms;
    for (int i = 0; i < 5; ++i)
        aForms.push_back(MakeTroop(i % 2 ? PlayerB() : PlayerA(), 1, AnyCoordinate(), AnyCoordinate()));
    // Every call draws a new position. A case with the same forms and keys as the base therefore
    // still differs from it in place, and its distances must come from its own points.
    const auto point = [&](int nForm, SFormPlayerIndex key)
    {
        return CFormDistanceCache::SFormPoint{aForms[static_cast<size_t>(nForm)], key,
                                              VECTOR(AnyCoordinate(), AnyCoordinate(), 0.0f)};
    };
    // Keys are written form index first, then player index. They are chosen freely here and need
    // not be the keys the forms really have.
    const Points base = {point(0, {0, 0}), point(1, {0, 1}), point(2, {1, 0}), point(3, {1, 1})};
    struct SCase
    {
        const char* pName;
        Points points;
    };
    // Each case but the first changes the base list in one respect: its length, a key, the order,
    // or which form stands under a key. Where a list makes no snapshot, the check is that all
    // three ways agree on it.
    const std::vector<SCase> aCases = {
        {"the same forms moved", {point(0, {0, 0}), point(1, {0, 1}), point(2, {1, 0}), point(3, {1, 1})}},
        {"one form more", {point(0, {0, 0}), point(1, {0, 1}), point(2, {1, 0}), point(3, {1, 1}), point(4, {2, 0})}},
        {"one form fewer", {point(0, {0, 0}), point(1, {0, 1}), point(2, {1, 0})}},
        {"a key changed", {point(0, {0, 0}), point(1, {5, 1}), point(2, {1, 0}), point(3, {1, 1})}},
        {"two forms swapped", {point(0, {0, 0}), point(2, {1, 0}), point(1, {0, 1}), point(3, {1, 1})}},
        {"a form in another's place", {point(0, {0, 0}), point(4, {0, 1}), point(2, {1, 0}), point(3, {1, 1})}},
        {"two forms under one key", {point(0, {0, 0}), point(1, {0, 1}), point(2, {0, 1}), point(3, {1, 1})}},
        {"one form under two keys", {point(0, {0, 0}), point(1, {0, 1}), point(1, {1, 0}), point(3, {1, 1})}},
        {"no forms", {}},
    };
    // One buffer for all takers, so each starts with whatever the one before left in it. Being
    // static, it can be used by the lambdas below without a capture.
    static thread_local Points aRoom;
    for (const SCase& c : aCases)
    {
        const auto take = [](const Points& points)
        {
            CFormDistanceCache::CTaker taker(aRoom);
            for (const CFormDistanceCache::SFormPoint& p : points)
                taker.Add(p.pForm, p.key, p.vPosition);
            return taker.Finish();
        };
        // The same walk handed to one adder, as the game step takes its snapshots.
        const auto takeEach = [](const Points& points)
        {
            CFormDistanceCache::CTaker taker(aRoom);
            taker.AddEach(
                [&](const auto& add)
                {
                    for (const CFormDistanceCache::SFormPoint& p : points)
                        add(p.pForm, p.key, p.vPosition);
                });
            return taker.Finish();
        };
        // The base taken first stays alive: the case is taken against its forms.
        const CFormDistanceCache::SnapshotPtr pBase = take(base);
        // Without a base the cases would not be taken against an earlier layout, so the test stops
        // here.
        ASSERT_TRUE(pBase);
        const CFormDistanceCache::SnapshotPtr pTaken = take(c.points);
        const CFormDistanceCache::SnapshotPtr pTakenEach = takeEach(c.points);
        // Built from the complete list in one go, this is the reference for the two taken form by
        // form.
        const CFormDistanceCache::SnapshotPtr pMade = CFormDistanceCache::MakeSnapshot(c.points);
        ASSERT_EQ(static_cast<bool>(pTaken), static_cast<bool>(pMade)) << c.pName;
        ASSERT_EQ(static_cast<bool>(pTakenEach), static_cast<bool>(pMade)) << c.pName;
        if (!pMade)
            continue;
        CFormDistanceCache taken;
        CFormDistanceCache takenEach;
        CFormDistanceCache made;
        const VECTOR vOwner(AnyCoordinate(), AnyCoordinate(), 0.0f);
        // Form 0 stands first in each list that has forms, so all three caches have to leave out
        // the same owner.
        taken.RefreshFrom(pTaken, aForms[0], vOwner);
        takenEach.RefreshFrom(pTakenEach, aForms[0], vOwner);
        made.RefreshFrom(pMade, aForms[0], vOwner);
        // The cases use form indices 0 to 5 and players 0 and 1; the loops reach one beyond on
        // each side, and more for players, to compare misses.
        for (int nPlayer = -1; nPlayer < 4; ++nPlayer)
            for (int nForm = -1; nForm < 7; ++nForm)
            {
                float fTaken = -1.0f;
                float fTakenEach = -1.0f;
                float fMade = -1.0f;
                EXPECT_EQ(taken.Find({nForm, nPlayer}, fTaken), made.Find({nForm, nPlayer}, fMade)) << c.pName;
                EXPECT_EQ(takenEach.Find({nForm, nPlayer}, fTakenEach), made.Find({nForm, nPlayer}, fMade))
                    << c.pName;
                EXPECT_TRUE(SameBits(fTaken, fMade)) << c.pName << ": form " << nForm << ", player " << nPlayer;
                EXPECT_TRUE(SameBits(fTakenEach, fMade))
                    << c.pName << ": form " << nForm << ", player " << nPlayer;
            }
        // What a save would store: the same entries in the same order.
        const std::vector<CFormDistanceCache::SEntry>& aTakenEach = takenEach.GetEntries();
        const std::vector<CFormDistanceCache::SEntry>& aMade = made.GetEntries();
        ASSERT_EQ(aTakenEach.size(), aMade.size()) << c.pName;
        for (size_t i = 0; i < aMade.size(); ++i)
        {
            EXPECT_EQ(aTakenEach[i].key, aMade[i].key) << c.pName;
            EXPECT_TRUE(SameBits(aTakenEach[i].fValue, aMade[i].fValue)) << c.pName;
        }
    }
}

TEST_F(FormDistanceCacheTest, ARefreshedCacheLeavesOutItsOwnerWhereverTheSnapshotHoldsHim)
{
    using Points = std::vector<CFormDistanceCache::SFormPoint>;
    std::vector<const CForm*> aForms;
    for (int i = 0; i < 4; ++i)
        aForms.push_back(MakeTroop(i % 2 ? PlayerB() : PlayerA(), 1, AnyCoordinate(), AnyCoordinate()));
    // The form's real key, unlike the invented ones of the previous test: here it matters whether
    // the owner stands in the snapshot under his own key or another.
    const auto own = [&](int nForm) { return MakeFormPlayerIndex(aForms[static_cast<size_t>(nForm)]); };
    const auto point = [&](int nForm, SFormPlayerIndex key)
    {
        return CFormDistanceCache::SFormPoint{aForms[static_cast<size_t>(nForm)], key,
                                              VECTOR(AnyCoordinate(), AnyCoordinate(), 0.0f)};
    };
    struct SCase
    {
        const char* pName;
        Points points;
        int nOwner;
    };
    // The owner must be recognised by the form itself. In the fourth case form 1 stands under form
    // 0's key, so a cache of form 0 that skipped its own key would lose form 1 and keep itself.
    const std::vector<SCase> aCases = {
        {"under his own key", {point(0, own(0)), point(1, own(1)), point(2, own(2)), point(3, own(3))}, 0},
        {"last, under his own key", {point(0, own(0)), point(1, own(1)), point(2, own(2)), point(3, own(3))}, 3},
        {"under a key of no form", {point(0, {7, 1}), point(1, own(1)), point(2, own(2)), point(3, own(3))}, 0},
        {"under another's key, who has his", {point(0, own(1)), point(1, own(0)), point(2, own(2))}, 0},
        {"not held", {point(1, own(1)), point(2, own(2)), point(3, own(3))}, 0},
    };
    for (const SCase& c : aCases)
    {
        // One cache lives through all three refreshes, so entries from an earlier one can still be
        // there in the next. For the case with owner 3 the owners are 3, 3 and then 0.
        CFormDistanceCache cache;
        // Refreshed again from the same layout, by the same owner and then by the next form.
        for (const int nOwner : {c.nOwner, c.nOwner, (c.nOwner + 1) % 4})
        {
            // The same forms and keys at new places: the layout repeats, but a distance kept from
            // the last refresh would be wrong.
            Points moved = c.points;
            for (CFormDistanceCache::SFormPoint& p : moved)
                p.vPosition = VECTOR(AnyCoordinate(), AnyCoordinate(), 0.0f);
            const CFormDistanceCache::SnapshotPtr pSnapshot = CFormDistanceCache::MakeSnapshot(moved);
            ASSERT_TRUE(pSnapshot) << c.pName;
            const CForm* pOwner = aForms[static_cast<size_t>(nOwner)];
            const VECTOR vOwner(AnyCoordinate(), AnyCoordinate(), 0.0f);
            cache.RefreshFrom(pSnapshot, pOwner, vOwner);
            // Another owner finds what the first one's snapshot stored under his own key.
            for (const CFormDistanceCache::SFormPoint& p : moved)
            {
                float fValue = -1.0f;
                const bool bFound = cache.Find(p.key, fValue);
                const float dx = vOwner.x - p.vPosition.x;
                const float dy = vOwner.y - p.vPosition.y;
                // For the other forms the exact distance is required. For the owner a miss is
                // required in the first two refreshes; in the third either answer passes, because
                // the earlier owner's refresh may have stored him.
                if (p.pForm != pOwner)
                    EXPECT_TRUE(bFound && SameBits(fValue, std::sqrt(dx * dx + dy * dy)))
                        << c.pName << ", owner " << nOwner;
                else
                    EXPECT_TRUE(nOwner != c.nOwner || !bFound) << c.pName << ", owner " << nOwner;
            }
        }
    }
    // A form the lists hold twice, under two keys, makes no snapshot: its lists are refreshed
    // entry by entry.
    EXPECT_FALSE(CFormDistanceCache::MakeSnapshot({point(0, own(0)), point(1, own(1)), point(0, {7, 1})}));
}

// The players' lists as the snapshot lists them: every form with a player, in list order.
std::vector<CFormDistanceCache::SFormPoint> ListedPoints(CCore& core)
{
    // The key comes from the player the form points to, not from the list it stands in. A form
    // lent to the other player is therefore listed once, under that player's index, and a form of
    // no player is left out.
    std::vector<CFormDistanceCache::SFormPoint> aPoints;
    for (int p = 0; p < core.GetPlayerCount(); ++p)
        for (int f = 0; f < core.GetPlayer(p)->GetFormCount(); ++f)
            if (const CForm* pForm = core.GetPlayer(p)->GetForm(f); pForm && pForm->GetPlayer())
                aPoints.push_back({pForm, MakeFormPlayerIndex(pForm), pForm->GetPosition()});
    return aPoints;
}

TEST_F(FormDistanceCacheTest, TheGameSnapshotAnswersAsTheOneMadeFromThePlayersLists)
{
    std::vector<CForm*> aForms;
    for (int i = 0; i < 10; ++i)
        aForms.push_back(MakeTroop(i % 2 ? PlayerB() : PlayerA(), 1, AnyCoordinate(), AnyCoordinate()));
    CPlayer* pTrueOwner = nullptr; // the player of a form given another one, given back next round
    CForm* pLent = nullptr;
    CFormDistanceCache::SnapshotPtr pHeld;
    for (int nRound = 0; nRound < 600; ++nRound)
    {
        // Undone before the next change, so a lent form stays lent for exactly one snapshot
        // comparison.
        if (pLent)
        {
            pLent->SetPlayer(pTrueOwner);
            pLent = nullptr;
        }
        CForm* pForm = aForms[m_random() % aForms.size()];
        CForm* pOther = aForms[m_random() % aForms.size()];
        // Most rounds move forms, as a step does between two snapshots; the others change the
        // lists or the keys, or leave all as it was.
        switch (m_random() % 12)
        {
        case 0:
            break;
        case 1:
            aForms.push_back(MakeTroop(m_random() % 2 ? PlayerB() : PlayerA(), 1, AnyCoordinate(), AnyCoordinate()));
            break;
        case 2:
            pForm->SetIndex(m_nFreeIndex++);
            break;
        case 3:
            // Two forms under one key: no snapshot holds such lists.
            if (pForm != pOther && pForm->GetPlayer() == pOther->GetPlayer())
                pForm->SetIndex(pOther->GetIndex());
            break;
        case 4:
            (pForm->GetPlayer() == PlayerA() ? PlayerB() : PlayerA())->TakeOverForm(pForm);
            break;
        case 5:
            // A form of no player, or of the other one while it stays in its own list.
            pTrueOwner = pForm->GetPlayer();
            pLent = pForm;
            // Half the time the form gets no player, otherwise the one that is not its own. The
            // list it stands in is unchanged, so list and player disagree.
            pForm->SetPlayer(m_random() % 2 ? nullptr : pTrueOwner == PlayerA() ? PlayerB() : PlayerA());
            break;
        default:
            // The limit is drawn again at every check. The first move always happens, a second
            // follows in two of three cases and a third in one of three after that; a fourth is
            // impossible, as the limit is at most 3.
            for (int i = 0; i < 1 + static_cast<int>(m_random() % 3); ++i)
                aForms[m_random() % aForms.size()]->SetPosition(VECTOR(AnyCoordinate(), AnyCoordinate(), 0.0f));
            break;
        }
        // The last round's snapshot is still held at this point and is let go only by the
        // assignment below.
        const CFormDistanceCache::SnapshotPtr pTaken = CForm::TakeDistanceSnapshot();
        const CFormDistanceCache::SnapshotPtr pMade = CFormDistanceCache::MakeSnapshot(ListedPoints(*m_pCore));
        // Held as a form's cache holds it, so that the next round is taken against its layout.
        pHeld = pTaken;
        ExpectSameAnswers(pTaken, pMade, pForm, "round " + std::to_string(nRound));
        if (!pMade)
            // The key shared again by one form alone, for the next rounds.
            pForm->SetIndex(m_nFreeIndex++);
    }
    // The last round may have lent a form, and no further round gives it back. It must belong to
    // the player of its list again before the fixture is torn down.
    if (pLent)
        pLent->SetPlayer(pTrueOwner);
}

// The snapshots after one whose walk of the lists is kept, across each change of the lists,
// the keys or the players that a walk would see, and across forms that only moved.
TEST_F(FormDistanceCacheTest, SnapshotsAfterAKeptWalkAnswerAsTheOnesMadeFromThePlayersLists)
{
    std::vector<CForm*> aForms;
    for (int i = 0; i < 6; ++i)
        aForms.push_back(MakeTroop(i % 2 ? PlayerB() : PlayerA(), 1, AnyCoordinate(), AnyCoordinate()));
    // The save of a form under another index, read back as a change: a load sets the index
    // stored by no setter.
    const int nOwnIndex = aForms[5]->GetIndex();
    // The index is changed for the time of the save only. Loading it later then gives the form a
    // different index from the one it has, which is the change wanted.
    aForms[5]->SetIndex(m_nFreeIndex++);
    CSLMemBuffer out(true, true);
    aForms[5]->Serialize(out);
    out.Flush();
    const std::vector<BYTE> aSaved(out.GetData(), out.GetData() + out.GetLength());
    aForms[5]->SetIndex(nOwnIndex);
    const auto load = [&aSaved](CForm& form)
    {
        CSLMemBuffer in(false, true);
        in.SetData(aSaved.data(), static_cast<ULONG>(aSaved.size()));
        form.Serialize(in);
    };
    // A player outside the core's list, whose index no walk of the lists reads.
    CPlayer stranger;
    stranger.SetIndex(9);
    struct SCase
    {
        const char* pName;
        std::function<void()> change;
    };
    // The cases build on each other and their order matters: a form is lent before its new player
    // is renumbered, and given back afterwards. Player B keeps index 7 from that case until both
    // players get their old indices again.
    const std::vector<SCase> aCases = {
        {"forms moved", [&] { aForms[1]->SetPosition(VECTOR(AnyCoordinate(), AnyCoordinate(), 0.0f)); }},
        {"a form under a new key", [&] { aForms[2]->SetIndex(m_nFreeIndex++); }},
        {"a form given its own key again", [&] { aForms[2]->SetIndex(aForms[2]->GetIndex()); }},
        {"a new form", [&] { aForms.push_back(MakeTroop(PlayerB(), 1, AnyCoordinate(), AnyCoordinate())); }},
        {"a form taken over", [&] { PlayerA()->TakeOverForm(aForms[3]); }},
        {"a form of no player", [&] { aForms[4]->SetPlayer(nullptr); }},
        {"the form of no player given it back", [&] { aForms[4]->SetPlayer(PlayerA()); }},
        {"a form lent to the other player", [&] { aForms[0]->SetPlayer(PlayerB()); }},
        {"the lent form's player under a new index", [&] { PlayerB()->SetIndex(7); }},
        {"the form lent to a player of no list", [&] { aForms[0]->SetPlayer(&stranger); }},
        {"that player under a new index", [&] { stranger.SetIndex(10); }},
        {"the lent form given back", [&] { aForms[0]->SetPlayer(PlayerA()); }},
        {"a player under a new index", [&] { PlayerA()->SetIndex(5); }},
        {"both players under their old indices", [&] {
             PlayerA()->SetIndex(0);
             PlayerB()->SetIndex(1);
         }},
        {"a form read from a save under another index", [&] { load(*aForms[5]); }},
        {"nothing", [] {}},
    };
    for (const SCase& c : aCases)
    {
        // The first walk is kept; the second snapshot is taken of what it kept.
        for (int nTake = 0; nTake < 2; ++nTake)
        {
            for (CForm* pForm : aForms)
                if (m_random() % 2 == 0)
                    pForm->SetPosition(VECTOR(AnyCoordinate(), AnyCoordinate(), 0.0f));
            const CFormDistanceCache::SnapshotPtr pTaken = CForm::TakeDistanceSnapshot();
            const CFormDistanceCache::SnapshotPtr pMade =
                CFormDistanceCache::MakeSnapshot(ListedPoints(*m_pCore));
            ExpectSameAnswers(pTaken, pMade, aForms[1], c.pName);
        }
        c.change();
        // Taken straight after the change, with no other snapshot between: a walk kept from before
        // and used again would show here as a wrong key, a missing form or one too many.
        const CFormDistanceCache::SnapshotPtr pTaken = CForm::TakeDistanceSnapshot();
        const CFormDistanceCache::SnapshotPtr pMade =
            CFormDistanceCache::MakeSnapshot(ListedPoints(*m_pCore));
        ExpectSameAnswers(pTaken, pMade, aForms[1], c.pName);
    }
}

TEST(FormDistanceCache, EntriesReadFromASaveComeInKeyOrderTheLastOfARepeatedKeyKept)
{
    struct SCase
    {
        std::vector<CFormDistanceCache::SEntry> aRead;
        std::vector<CFormDistanceCache::SEntry> aKept;
    };
    // Order goes by player first: {2, 0} comes before {0, 1} though its form index is larger. In
    // the third case {1, 0} is read as 5 and then as 7, and 7 is kept. Keys of -1 sort before the
    // others.
    const std::vector<SCase> aCases = {
        {{}, {}},
        {{{{0, 1}, 5.0f}, {{2, 0}, 3.0f}}, {{{2, 0}, 3.0f}, {{0, 1}, 5.0f}}},
        {{{{1, 0}, 5.0f}, {{0, 0}, 3.0f}, {{1, 0}, 7.0f}}, {{{0, 0}, 3.0f}, {{1, 0}, 7.0f}}},
        {{{{-1, -1}, 1.0f}, {{7, 1}, 2.0f}, {{-1, -1}, 4.0f}}, {{{-1, -1}, 4.0f}, {{7, 1}, 2.0f}}},
    };
    for (const SCase& c : aCases)
    {
        CFormDistanceCache cache;
        // An entry from before the load, which none of the expected lists holds. Assign must
        // replace the contents and not add to them, and the empty case shows it: the size has to
        // be 0.
        cache.Set({9, 9}, 1.0f);
        cache.Assign(c.aRead);
        const std::vector<CFormDistanceCache::SEntry>& aEntries = cache.GetEntries();
        ASSERT_EQ(aEntries.size(), c.aKept.size());
        for (size_t i = 0; i < aEntries.size(); ++i)
        {
            EXPECT_EQ(aEntries[i].key, c.aKept[i].key);
            EXPECT_EQ(aEntries[i].fValue, c.aKept[i].fValue);
        }
    }
}
} // namespace
