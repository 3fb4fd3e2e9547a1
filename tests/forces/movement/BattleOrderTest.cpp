// The placement grid's place for a unit in a neighbour list, worked out by form stretches: the
// same place as the walk from the list's end comparing whole keys, over random lists in and out
// of order, with units of no form, forms of no player and keys listed more than once; the walk
// that looks for the unit on its way answers -1 wherever the list holds it.

#include "system/forces/movement/BattleOrder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace
{
struct SPlayer
{
    int nIndex = 0;
    int GetIndex() const { return nIndex; }
};

struct SForm
{
    SPlayer* pPlayer = nullptr;
    int nIndex = 0;
    SPlayer* GetPlayer() const { return pPlayer; }
    int GetIndex() const { return nIndex; }
};

struct SUnit
{
    SForm* pForm = nullptr;
    int nIndex = 0;
    SForm* GetForm() const { return pForm; }
    int GetIndex() const { return nIndex; }
};

int PlaceByWholeKeys(const AArray<SUnit*>& aList, const SUnit* pUnit)
{
    const SUnitFormPlayerIndex key = BattleOrder::KeyOf(pUnit);
    int nPos = aList.GetCount();
    while (nPos > 0 && key < BattleOrder::KeyOf(aList[nPos - 1]))
        --nPos;
    return nPos;
}

class CRandom
{
public:
    explicit CRandom(std::uint32_t nSeed) : m_nSeed(nSeed) {}
    int Next(int nRange)
    {
        m_nSeed = m_nSeed * 1664525u + 1013904223u;
        return static_cast<int>((m_nSeed >> 8) % static_cast<std::uint32_t>(nRange));
    }

private:
    std::uint32_t m_nSeed;
};

// A world of players, forms and units whose indexes repeat, so that keys tie and forms of
// different players or of none share an index.
struct SWorld
{
    std::vector<std::unique_ptr<SPlayer>> apPlayers;
    std::vector<std::unique_ptr<SForm>> apForms;
    std::vector<std::unique_ptr<SUnit>> apUnits;

    explicit SWorld(CRandom& random)
    {
        for (int i = 0; i < 3; ++i)
            apPlayers.push_back(std::make_unique<SPlayer>(SPlayer{random.Next(3)}));
        for (int i = 0; i < 7; ++i)
        {
            const int nPlayer = random.Next(4);
            SPlayer* pPlayer = nPlayer < 3 ? apPlayers[static_cast<size_t>(nPlayer)].get() : nullptr;
            apForms.push_back(std::make_unique<SForm>(SForm{pPlayer, random.Next(4) - 1}));
        }
        for (int i = 0; i < 60; ++i)
        {
            const int nForm = random.Next(8);
            SForm* pForm = nForm < 7 ? apForms[static_cast<size_t>(nForm)].get() : nullptr;
            apUnits.push_back(std::make_unique<SUnit>(SUnit{pForm, random.Next(12) - 1}));
        }
    }
    SUnit* AnyUnit(CRandom& random) { return apUnits[static_cast<size_t>(random.Next(60))].get(); }
};

TEST(BattleOrderTest, APlaceByFormStretchesIsThePlaceByWholeKeys)
{
    CRandom random(2024u);
    int nChecked = 0;
    for (int nWorld = 0; nWorld < 300; ++nWorld)
    {
        SWorld world(random);
        AArray<SUnit*> aList;
        // Lists built in battle order, then some stirred out of it, as keys changed under them.
        for (int nStep = 0; nStep < 40; ++nStep)
        {
            SUnit* pUnit = world.AnyUnit(random);
            const int nExpected = PlaceByWholeKeys(aList, pUnit);
            ASSERT_EQ(BattleOrder::PlaceFor(aList, pUnit, BattleOrder::KeyOf(pUnit)), nExpected)
                << nWorld << ", " << nStep;
            ASSERT_EQ(BattleOrder::PlaceForUnlisted(aList, pUnit, BattleOrder::KeyOf(pUnit)),
                      aList.Contains(pUnit) ? -1 : nExpected)
                << nWorld << ", " << nStep;
            ++nChecked;
            if (nWorld % 3 == 0 && aList.GetCount() > 1 && random.Next(4) == 0)
                aList.InsertAt(random.Next(aList.GetCount() + 1), pUnit);
            else
                aList.InsertAt(nExpected, pUnit);
            if (nWorld % 5 == 1 && random.Next(6) == 0)
                world.AnyUnit(random)->pForm = world.apForms[static_cast<size_t>(random.Next(7))].get();
        }
    }
    EXPECT_EQ(nChecked, 300 * 40);
}

TEST(BattleOrderTest, EdgeListsGiveThePlaceByWholeKeys)
{
    SPlayer player0{0};
    SPlayer player1{1};
    SForm formA{&player0, 2};
    SForm formB{&player1, 0};
    SForm formNoPlayer{nullptr, 2};
    SUnit a1{&formA, 1};
    SUnit a5{&formA, 5};
    SUnit b0{&formB, 0};
    SUnit lone{nullptr, 3};
    SUnit stray{&formNoPlayer, 4};
    struct SCase
    {
        std::vector<SUnit*> aList;
        SUnit* pUnit;
    };
    const SCase aCases[] = {
        {{}, &a1},
        {{&a1}, &a1},
        {{&a5}, &a1},
        {{&a1, &a5, &b0}, &a5},
        {{&b0, &a1}, &a5},
        {{&lone, &stray, &a1, &b0}, &stray},
        {{&a5, &lone, &a1}, &lone},
        {{&stray, &stray, &lone}, &b0},
        {{&b0, &a5, &a1, &lone}, &a1},
    };
    for (const SCase& c : aCases)
    {
        AArray<SUnit*> aList;
        for (SUnit* pListed : c.aList)
            aList.Add(pListed);
        EXPECT_EQ(BattleOrder::PlaceFor(aList, c.pUnit, BattleOrder::KeyOf(c.pUnit)),
                  PlaceByWholeKeys(aList, c.pUnit))
            << c.aList.size();
        EXPECT_EQ(BattleOrder::PlaceForUnlisted(aList, c.pUnit, BattleOrder::KeyOf(c.pUnit)),
                  aList.Contains(c.pUnit) ? -1 : PlaceByWholeKeys(aList, c.pUnit))
            << c.aList.size();
    }
}
} // namespace
