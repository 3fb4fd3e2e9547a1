/*
 * Checks the form of a command item that refers to armies, forms, places and spells by indexes,
 * positions, names and ids instead of pointers. One group of tests moves this form to and from
 * streams, including older layouts written by hand; another converts between it and a live item,
 * looking the references up in the test world. ToIndexForm leads away from the item, and
 * FromIndexForm or the item's constructor leads back. A reference that is not found either becomes
 * an empty entry or makes the conversion refuse the whole item, depending on its kind.
 */
#include "system/core/commands/CommandItemIO.h"

#include "system/core/commands/CommandItem.h"
#include "system/spells/Magic.h"

#include "tests/core/commands/CommandTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace
{
// Writes an index form in the layout of the given stream version.
void WriteIndexLayout(CSLBuffer& b, const CCommandItemIO& io, ULONG nVersion)
{
    // The order of these writes is the layout itself. A field that the version lacks is left out
    // altogether, so the later ones move up.
    WriteOpeningByHand(b, io, nVersion);
    WriteFormationAndPlaceByHand(b, io);
    b.PutULong(io.nMagicID);
    b.PutULong(io.nDeactivateMagicID);
    b.PutBool(io.fSendFormsToPlaceWhenArmyCreated);
    if (nVersion >= 4)
    {
        b.PutULong(io.nFormFlag);
        b.PutBool(io.fTurnOn);
    }
    b.PutInt(io.nPlayer);
    for (int n : {io.idxSourceArmy.m_nArmy, io.idxSourceArmy.m_nPlayer, io.idxTargetArmy.m_nArmy,
                  io.idxTargetArmy.m_nPlayer, io.idxSourceForm.m_nForm, io.idxSourceForm.m_nPlayer})
        b.PutInt(n);
    b.PutInt(io.aTargetFormIndexes.GetCount());
    for (const SFormPlayerIndex& idx : io.aTargetFormIndexes)
    {
        b.PutInt(idx.m_nForm);
        b.PutInt(idx.m_nPlayer);
    }
    // Version 2 has no name list, not even a count of 0, and goes straight from the forms to the
    // places.
    if (nVersion >= 3)
    {
        b.PutInt(io.aTargetObjectNames.GetCount());
        for (const CString& s : io.aTargetObjectNames)
            b.PutString(s);
    }
    b.PutInt(io.aTargetPlacePositions.GetCount());
    for (const VECTOR& v : io.aTargetPlacePositions)
    {
        b.PutFloat(v.x);
        b.PutFloat(v.y);
        b.PutFloat(v.z);
    }
    WriteSerializeMarker(b);
}

class CommandItemIOTest : public ::testing::Test
{
protected:
    CCommandItemIO FullIndexForm()
    {
        CCommandItemIO io = MakeFullItem(m_world).ToIndexForm();
        io.nMagicID = 0;
        return io;
    }

    CCommandWorld m_world;
};
} // namespace

TEST_F(CommandItemIOTest, DefaultIndexFormHoldsItsOwnDefaults)
{
    const CCommandItemIO io;
    EXPECT_EQ(io.nPlayer, -1);
    EXPECT_EQ(io.cmdType, 0u);
    EXPECT_EQ(io.idxSourceArmy, SArmyPlayerIndex(-1, -1));
    EXPECT_EQ(io.idxSourceForm, SFormPlayerIndex(-1, -1));
    EXPECT_EQ(io.nPatrolPlaceIndex, -1);
    EXPECT_EQ(io.nSeconds, -1);
    EXPECT_EQ(io.nVarfal, -1);
    EXPECT_EQ(io.flSpeed, 0.0f);
    EXPECT_EQ(io.nFormFlag, 18u);
    EXPECT_TRUE(io.posOrient == SPositionDir(0, 0, 0, 0, 1, 0));
    EXPECT_TRUE(io.fSendFormsToPlaceWhenArmyCreated);
    EXPECT_FALSE(io.fAutomatic);
}

TEST_F(CommandItemIOTest, IndexFormRoundTripsInPackedAndPlainStreams)
{
    for (bool bPacked : {true, false})
    {
        CCommandItemIO io = FullIndexForm();
        io.nMagicID = 123;
        io.fAutomatic = false; // not in the stream form
        auto pLoad = StoreToMemory(io, bPacked);
        CCommandItemIO loaded;
        loaded.aTargetObjectNames.Add("old"); // emptied by the load
        loaded.Serialize(*pLoad);
        // The comparison includes fAutomatic, which is why it was cleared above, and the name
        // list, where a leftover "old" would show.
        EXPECT_TRUE(loaded == io) << bPacked;
    }
}

TEST_F(CommandItemIOTest, OlderVersionsLoadWithoutTheFieldsTheyLack)
{
    struct SCase
    {
        ULONG nVersion;
        UINT nFormFlag;
        bool fTurnOn;
        int nNames;
    };
    // The full form holds 15, true and two names. What a version lacks comes out as the default:
    // 18 and false for the flags, and no names.
    const SCase aCases[] = {{4, 15, true, 2}, {3, 18, false, 2}, {2, 18, false, 0}};
    for (const SCase& c : aCases)
    {
        const CCommandItemIO io = FullIndexForm();
        CSLMemBuffer store(true, true);
        WriteIndexLayout(store, io, c.nVersion);
        auto pLoad = Loader(store);
        CCommandItemIO loaded;
        loaded.Serialize(*pLoad);
        EXPECT_EQ(loaded.nFormFlag, c.nFormFlag) << c.nVersion;
        EXPECT_EQ(loaded.fTurnOn, c.fTurnOn) << c.nVersion;
        EXPECT_EQ(loaded.aTargetObjectNames.GetCount(), c.nNames) << c.nVersion;
        // These members are stored after the form flag, so they come out right only if the reader
        // skips exactly what the version lacks.
        EXPECT_TRUE(loaded.aTargetPlacePositions == io.aTargetPlacePositions) << c.nVersion;
        EXPECT_TRUE(loaded.aTargetFormIndexes == io.aTargetFormIndexes) << c.nVersion;
        EXPECT_EQ(loaded.idxSourceForm, io.idxSourceForm) << c.nVersion;
    }
}

TEST_F(CommandItemIOTest, BadStreamsFailWithTheirTexts)
{
    // Damage to a marker is reported with a text naming that check, while a stream that ends early
    // or has an unknown version gives the general text. Byte 4 belongs to the version, which
    // follows the opening marker; 5 is one above the newest layout, 4.
    CCommandItemIO io = FullIndexForm();
    ExpectDamagedStreamsFail<CCommandItemIO>(
        io,
        {
            {"opening marker", [](std::vector<BYTE>& a) { a[1] ^= 0x10; }, "CommandItemIO::205"},
            {"closing marker", [](std::vector<BYTE>& a) { a[a.size() - 2] ^= 0x10; }, "CommandItemIO::286"},
            {"cut short", [](std::vector<BYTE>& a) { a.resize(a.size() - 20); },
             "Unexpected exception in CCommandItemIO::Serialize"},
            {"newer version", [](std::vector<BYTE>& a) { a[4] = 5; },
             "Unexpected exception in CCommandItemIO::Serialize"},
        });
}

TEST_F(CommandItemIOTest, EqualityLooksAtEveryMemberAndCopiesDropRepeats)
{
    const CCommandItemIO io = FullIndexForm();
    // The copy equals its source because the lists of the full form hold no repeats; the patrol
    // below shows the other case.
    CCommandItemIO copy(io);
    EXPECT_TRUE(copy == io);
    copy.fAutomatic = !copy.fAutomatic;
    EXPECT_FALSE(copy == io);
    copy = io;
    // Lists are compared by their contents, down to a single coordinate.
    copy.aTargetPlacePositions[1].z += 1.0f;
    EXPECT_FALSE(copy == io);

    CCommandItemIO patrol;
    patrol.aTargetPlacePositions.Add(VECTOR(10, 10, 0));
    patrol.aTargetPlacePositions.Add(VECTOR(20, 20, 0));
    patrol.aTargetPlacePositions.Add(VECTOR(10, 10, 0));
    const CCommandItemIO copied(patrol);
    // The second (10, 10, 0) is dropped although it does not stand next to the first, which leaves
    // two positions.
    EXPECT_EQ(copied.aTargetPlacePositions.GetCount(), 2);
}

TEST_F(CommandItemIOTest, ItemThroughItsIndexFormKeepsAllButThePersistentFlag)
{
    CCommandItem item = MakeFullItem(m_world);
    item.fAutomatic = true;
    const CCommandItemIO io = item.ToIndexForm();
    EXPECT_EQ(io.nPlayer, 1);
    EXPECT_EQ(io.idxSourceArmy, SArmyPlayerIndex(1, 1));
    EXPECT_EQ(io.idxTargetArmy, SArmyPlayerIndex(0, 0));
    // These pairs give the army or form index first and the player second: form 3 of player 1 is
    // (3, 1).
    EXPECT_EQ(io.idxSourceForm, SFormPlayerIndex(3, 1));
    ASSERT_EQ(io.aTargetPlacePositions.GetCount(), 3);
    // A place goes out as the position of its cell, and the way back finds the cell from that
    // position.
    EXPECT_TRUE(io.aTargetPlacePositions[0] == VECTOR(20.0f, 30.0f, 5.0f));
    EXPECT_EQ(io.aTargetObjectNames[1], "Gate-3");
    EXPECT_EQ(io.nMagicID, 0u);

    CCommandItem back;
    ASSERT_TRUE(CCommandItem::FromIndexForm(io, back));
    // The index form has no persistent flag, so the item comes back with the default, true, while
    // the original holds false. The flag is then set equal so that the comparison can cover the
    // other members.
    EXPECT_TRUE(back.fPersistentFlag);
    back.fPersistentFlag = item.fPersistentFlag;
    ExpectSameItem(back, item);
    EXPECT_EQ(back.pMagic, nullptr);
}

TEST_F(CommandItemIOTest, SpellTravelsAsItsIdAndComesBackAsANewObject)
{
    UINT nId = 0;
    // Takes the first id for which the factory makes a spell. The trial spell is freed as soon as
    // its if statement ends.
    for (UINT n = 10; n <= 308 && nId == 0; ++n)
        if (std::unique_ptr<CMagic> p{CreateSpellById(n)})
            nId = n;
    ASSERT_NE(nId, 0u);
    CCommandItem item;
    item.pPlayer = m_world.Player(0);
    item.cmdType = CT_ACTIVATEFORMMAGIC;
    item.nMagicID = 9; // the item's own id is not what the index form carries
    item.CreateMagic(nId);
    // The item holds a plain pointer, so the test takes ownership of the spell here, and of the
    // second one in pBack.
    std::unique_ptr<CMagic> pOriginal(item.pMagic);
    const CCommandItemIO io = item.ToIndexForm();
    // The id comes from the spell object and not from the item's nMagicID, which is 9.
    EXPECT_EQ(io.nMagicID, nId);
    const CCommandItem back(io);
    std::unique_ptr<CMagic> pBack(back.pMagic);
    ASSERT_TRUE(pBack);
    EXPECT_NE(pBack.get(), pOriginal.get());
    EXPECT_EQ(pBack->GetId(), nId);
    EXPECT_EQ(back.nMagicID, nId);
}

TEST_F(CommandItemIOTest, UnresolvedNamesAndPlacesBecomeEmptyEntries)
{
    CCommandItemIO io;
    io.nPlayer = 0;
    io.cmdType = CT_FORMATTACKOBJECT;
    io.aTargetObjectNames.Add("Tower-0");
    io.aTargetObjectNames.Add("Bridge-9");
    io.aTargetPlacePositions.Add(VECTOR(41.9f, 9.7f, 0.0f)); // truncates to (41, 9): cell (4, 1)
    io.aTargetPlacePositions.Add(VECTOR(-500.0f, 20.0f, 0.0f));
    io.idxSourceArmy = SArmyPlayerIndex(5, 0); // past the army list: none, not an error
    CCommandItem item;
    ASSERT_TRUE(CCommandItem::FromIndexForm(io, item));
    EXPECT_EQ(item.pPlayer, m_world.Player(0));
    // What cannot be found stays in the list as null, so that count and order still match the
    // index form.
    ASSERT_EQ(item.aTargetObjects.GetCount(), 2);
    EXPECT_EQ(item.aTargetObjects[0], m_world.Object("Tower-0"));
    EXPECT_EQ(item.aTargetObjects[1], nullptr);
    ASSERT_EQ(item.aTargetPlaces.GetCount(), 2);
    EXPECT_EQ(item.aTargetPlaces[0], m_world.Cell(4, 1));
    EXPECT_EQ(item.aTargetPlaces[1], nullptr);
    EXPECT_EQ(item.pSourceArmy, nullptr);
}

TEST_F(CommandItemIOTest, IndexesOutsideThePlayerOrFormListsAreRefusedWithALogLine)
{
    struct SCase
    {
        const char* pszWhat;
        std::function<void(CCommandItemIO&)> make;
    };
    // The world has players 0 and 1, so 2 is the first index past the list. An army of a player
    // who does not exist is refused, whereas an army index past an existing player's list just
    // gives no army.
    const SCase aCases[] = {
        {"player past the list", [](CCommandItemIO& io) { io.nPlayer = 2; }},
        {"source form past its list", [](CCommandItemIO& io) { io.idxSourceForm = SFormPlayerIndex(4, 0); }},
        {"source form of no player", [](CCommandItemIO& io) { io.idxSourceForm = SFormPlayerIndex(0, 9); }},
        {"target form below zero", [](CCommandItemIO& io) { io.aTargetFormIndexes.Add(SFormPlayerIndex(-3, 1)); }},
        {"army of no player", [](CCommandItemIO& io) { io.idxTargetArmy = SArmyPlayerIndex(0, 2); }},
    };
    for (const SCase& c : aCases)
    {
        CCommandItemIO io;
        io.nPlayer = 1;
        io.cmdType = CT_FORMMOVE;
        c.make(io);
        CCommandItem item;
        // The name is set beforehand to show that a refused conversion leaves a cleared item, with
        // neither its old contents nor half of the new ones.
        item.sName = "kept?";
        EXPECT_FALSE(CCommandItem::FromIndexForm(io, item)) << c.pszWhat;
        EXPECT_EQ(item.pPlayer, nullptr) << c.pszWhat;
        EXPECT_EQ(item.sName, "") << c.pszWhat;
    }
    EXPECT_NE(m_world.LogText().find("Command item dropped"), std::string::npos);
}
