/*
 * Checks command items as they are copied, stored in streams, loaded back and written to the log.
 * The stream tests produce bytes through Serialize or by hand in an exact layout, load them into
 * an item and compare its references with the objects of the test world. Spells are handled
 * differently from those references: they are stored by id and made anew on load, and the tests
 * own the resulting objects through unique_ptr. The log tests depend on a filter shared through
 * GetInstance, so their fixture clears it after each test.
 */
#include "system/core/commands/CommandItem.h"

#include "system/core/commands/CommandLogFilter.h"
#include "system/spells/Magic.h"

#include "tests/core/commands/CommandTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace
{
// Writes an item in the layout of an older (or the current) stream version, as older saves
// hold it; bPersistent says whether the save was new enough to carry the persistent flag.
void WriteItemLayout(CSLBuffer& b, const CCommandItem& item, ULONG nVersion, bool bPersistent,
                     const std::vector<int>& aPlaceIndexes)
{
    // Places come in as plain numbers and are not taken from the item, so that a test can store an
    // index that belongs to no cell.
    WriteOpeningByHand(b, item, nVersion);
    b.PutULong(item.nMagicID);
    b.PutULong(item.nDeactivateMagicID);
    // Versions 1 and 2 lack these two fields, and version 1 also lacks the object list further
    // down.
    if (nVersion >= 3)
    {
        b.PutULong(item.nFormFlag);
        b.PutBool(item.fTurnOn);
    }
    WriteFormationAndPlaceByHand(b, item);
    b.PutInt(item.pPlayer ? item.pPlayer->GetIndex() : -1);
    // A missing army takes one number, -1; a present one takes two, its player's index and its
    // own. The reader has to tell from the first number whether a second follows. Forms are
    // written the same way.
    auto armyRef = [&](const CArmy* pArmy) {
        b.PutInt(pArmy ? pArmy->GetPlayer()->GetIndex() : -1);
        if (pArmy)
            b.PutInt(pArmy->GetIndex());
    };
    auto formRef = [&](const CForm* pForm) {
        b.PutInt(pForm ? pForm->GetPlayer()->GetIndex() : -1);
        if (pForm)
            b.PutInt(pForm->GetIndex());
    };
    armyRef(item.pSourceArmy);
    armyRef(item.pTargetArmy);
    formRef(item.pSourceForm);
    b.PutInt(0); // no spell
    b.PutInt(item.aTargetForms.GetCount());
    for (const CForm* pForm : item.aTargetForms)
        formRef(pForm);
    if (nVersion >= 2)
    {
        b.PutInt(item.aTargetObjects.GetCount());
        // Objects are stored by owner and name, so finding them again does not depend on their
        // order in the world.
        for (const CEnemyObject* pObject : item.aTargetObjects)
        {
            b.PutInt(pObject->GetOwner()->GetIndex());
            b.PutString(pObject->GetName());
        }
    }
    b.PutInt(static_cast<int>(aPlaceIndexes.size()));
    for (int nIndex : aPlaceIndexes)
        b.PutInt(nIndex);
    b.PutBool(item.fSendFormsToPlaceWhenArmyCreated);
    // For an older save the flag is left out altogether, and the closing marker comes right after
    // the bool above.
    if (bPersistent)
        b.PutBool(item.fPersistentFlag);
    WriteSerializeMarker(b);
}

// A default item's members of the given type as stream version 3 writes them, up to the
// references.
void PutDefaultItemFields(CSLBuffer& b, ULONG nType)
{
    WriteSerializeMarker(b);
    b.PutULong(3);
    b.PutULong(nType);
    // The patrol place index, nSeconds and nVarfal, followed by fRunning, the speed and the
    // immediate flag.
    for (int i = 0; i < 3; ++i)
        b.PutInt(0);
    b.PutBool(false);
    b.PutFloat(-1.0f);
    b.PutBool(false);
    // The ids nMagicID and nDeactivateMagicID and then the form flag, with fTurnOn after them.
    for (int i = 0; i < 3; ++i)
        b.PutULong(0);
    b.PutBool(false);
    for (int i = 0; i < 3; ++i)
        b.PutULong(0);
    const float af[6] = {};
    // The 24 bytes are the six floats of the array; the 12 bytes use its first three once more.
    b.PutBlock(af, 24);
    b.PutBlock(af, 12);
    b.PutString("");
}

// A spell id that the factory makes, whatever spell classes exist.
UINT FirstSpellId()
{
    // Tries the ids of the factory's range, 10 to 308, and frees the trial spell before going on
    // or returning. A result of 0 means that none was found, which the caller has to check.
    for (UINT nId = 10; nId <= 308; ++nId)
        if (std::unique_ptr<CMagic> pMagic{CreateSpellById(nId)})
            return nId;
    return 0;
}

class CommandItemTest : public ::testing::Test
{
protected:
    CCommandWorld m_world;
};
} // namespace

TEST_F(CommandItemTest, DefaultItemStoresItsDefaultsAndASingleMinusOneForEachMissingReference)
{
    CCommandItem item;
    CSLMemBuffer store(true, false);
    item.Serialize(store);
    auto pLoad = Loader(store);
    CSLBuffer& b = *pLoad;

    ASSERT_TRUE(CheckSerializeMarker(b));
    ULONG nVersion = 0, nType = 0, nFormFlag = 0;
    // The starting values differ from the expected ones, so a read that leaves its variable alone
    // shows up below.
    int nPatrol = 7, nSeconds = 7, nVarfal = 7;
    bool fRunning = true, fImmediate = true, fTurnOn = true;
    float flSpeed = 0.0f;
    ULONG nMagic = 1, nDeactivate = 1, nFormType = 1, nSereg = 1, nSpecial = 1;
    // The chain reads from left to right and stops at the first read that fails, so the order of
    // its terms is the stored layout.
    ASSERT_TRUE(b.GetULong(nVersion) && b.GetULong(nType) && b.GetInt(nPatrol) && b.GetInt(nSeconds) &&
                b.GetInt(nVarfal) && b.GetBool(fRunning) && b.GetFloat(flSpeed) && b.GetBool(fImmediate) &&
                b.GetULong(nMagic) && b.GetULong(nDeactivate) && b.GetULong(nFormFlag) && b.GetBool(fTurnOn) &&
                b.GetULong(nFormType) && b.GetULong(nSereg) && b.GetULong(nSpecial));
    EXPECT_EQ(nVersion, 3u);
    EXPECT_EQ(nType, 11u);
    EXPECT_EQ(nPatrol, 0);
    EXPECT_EQ(flSpeed, -1.0f);
    EXPECT_EQ(nFormFlag, 18u);
    EXPECT_FALSE(fRunning || fImmediate || fTurnOn);
    float afBlock[6] = {1, 1, 1, 1, 1, 1};
    ASSERT_TRUE(b.GetBlock(afBlock, 24));
    for (float f : afBlock)
        EXPECT_EQ(f, 0.0f);
    ASSERT_TRUE(b.GetBlock(afBlock, 12));
    CString sName("x");
    ASSERT_TRUE(b.GetString(sName));
    EXPECT_EQ(sName, "");
    // Player, source army, target army, source form: one -1 each; then spell 0 and three counts.
    for (int nExpected : {-1, -1, -1, -1, 0, 0, 0, 0})
    {
        int nValue = 99;
        ASSERT_TRUE(b.GetInt(nValue));
        EXPECT_EQ(nValue, nExpected);
    }
    bool fSend = false, fPersistent = false, fAutomatic = false;
    ASSERT_TRUE(b.GetBool(fSend) && b.GetBool(fPersistent));
    EXPECT_TRUE(fSend);
    EXPECT_TRUE(fPersistent);
    EXPECT_FALSE(fAutomatic);
    EXPECT_TRUE(CheckSerializeMarker(b));
    // The stream must end right at the closing marker. A member added to Serialize without a
    // matching read in this test fails here at the latest.
    EXPECT_EQ(b.GetRemainingBits(), 0u);
}

TEST_F(CommandItemTest, FullItemRoundTripsInPackedAndPlainStreams)
{
    for (bool bPacked : {true, false})
    {
        CCommandItem item = MakeFullItem(m_world);
        auto pLoad = StoreToMemory(item, bPacked);
        CCommandItem loaded;
        loaded.fAutomatic = true;
        loaded.aTargetForms.Add(m_world.Form(0, 0)); // emptied by the load
        loaded.Serialize(*pLoad);
        // fAutomatic is not part of the stream form and keeps what the target held.
        loaded.fAutomatic = false;
        ExpectSameItem(loaded, item);
        // A packed stream can end inside a byte, which leaves up to 7 filler bits. Eight or more
        // would mean stored data that the load did not read.
        EXPECT_EQ(pLoad->GetRemainingBits() < 8, true);
    }
}

TEST_F(CommandItemTest, SpellIsStoredByIdAndLoadedIntoAFreshObject)
{
    const UINT nId = FirstSpellId();
    ASSERT_NE(nId, 0u);
    CCommandItem item;
    item.cmdType = CT_ACTIVATEMAGIC;
    item.pPlayer = m_world.Player(0);
    item.pSourceForm = m_world.Form(0, 1);
    item.CreateMagic(nId);
    // The item holds a plain pointer, so the test owns the spell and frees it at the end.
    std::unique_ptr<CMagic> pOriginal(item.pMagic);
    ASSERT_TRUE(pOriginal);

    auto pLoad = StoreToMemory(item);
    CCommandItem loaded;
    loaded.Serialize(*pLoad);
    // The loaded spell needs an owner of its own. Freeing both is correct only because the load
    // made a second object, as checked below.
    std::unique_ptr<CMagic> pLoaded(loaded.pMagic);
    ASSERT_TRUE(pLoaded);
    EXPECT_NE(pLoaded.get(), pOriginal.get());
    EXPECT_EQ(pLoaded->GetId(), nId);

    // Copies share the one spell object.
    CCommandItem copy(item);
    // A copy takes over the pointer, so the spell must outlive both items and be freed just once.
    EXPECT_EQ(copy.pMagic, pOriginal.get());
}

TEST_F(CommandItemTest, CreateMagicGivesNoneOutsideTheFactoryRange)
{
    // 9 and 309 are the direct neighbours of the range 10 to 308; the other two are the ends of
    // the unsigned range.
    for (UINT nId : {0u, 9u, 309u, 0xFFFFFFFFu})
    {
        CCommandItem item;
        item.CreateMagic(nId);
        EXPECT_EQ(item.pMagic, nullptr) << nId;
    }
}

TEST_F(CommandItemTest, OlderStreamVersionsLoadWithoutTheFieldsTheyLack)
{
    struct SCase
    {
        ULONG nVersion;
        UINT nFormFlag;
        bool fTurnOn;
        int nObjects;
    };
    // The full item holds 15, true and two objects. What a version lacks falls back to 18, false
    // and an empty list.
    const SCase aCases[] = {{3, 15, true, 2}, {2, 18, false, 2}, {1, 18, false, 0}};
    for (const SCase& c : aCases)
    {
        CCommandItem item = MakeFullItem(m_world);
        CSLMemBuffer store(true, true);
        // Cell indexes run row by row over a net ten cells wide: 32 is column 2 in row 3, and 99
        // is column 9 in row 9. Together with 0 they name the three places of the full item.
        WriteItemLayout(store, item, c.nVersion, true, {32, 99, 0});
        auto pLoad = Loader(store);
        CCommandItem loaded;
        loaded.Serialize(*pLoad);
        EXPECT_EQ(loaded.nFormFlag, c.nFormFlag) << c.nVersion;
        EXPECT_EQ(loaded.fTurnOn, c.fTurnOn) << c.nVersion;
        EXPECT_EQ(loaded.aTargetObjects.GetCount(), c.nObjects) << c.nVersion;
        // The fields after the gated ones still line up.
        EXPECT_EQ(loaded.nFormType, 4u);
        EXPECT_EQ(loaded.sName, "Northern guard");
        EXPECT_TRUE(loaded.aTargetPlaces == item.aTargetPlaces);
        EXPECT_FALSE(loaded.fSendFormsToPlaceWhenArmyCreated);
        EXPECT_FALSE(loaded.fPersistentFlag);
    }
}

TEST_F(CommandItemTest, PersistentFlagIsReadOnlyFromSaveVersion161)
{
    CCommandItem item = MakeFullItem(m_world);
    for (int nSaveVersion : {160, 161})
    {
        // The item's stream version is 3 in both rounds, so the reader has to take the save
        // version from the core to know whether the flag is there.
        m_world.Core().SetSaveVersion(nSaveVersion);
        CSLMemBuffer store(true, true);
        WriteItemLayout(store, item, 3, nSaveVersion >= 161, {});
        auto pLoad = Loader(store);
        CCommandItem loaded;
        loaded.Serialize(*pLoad);
        // The full item holds false. At 161 that value is read; at 160 nothing is stored and the
        // default, true, stays.
        EXPECT_EQ(loaded.fPersistentFlag, nSaveVersion < 161) << nSaveVersion;
    }
    m_world.Core().SetSaveVersion(CCore::SAVE_VERSION);
}

TEST_F(CommandItemTest, ReferencesThatNoLongerResolveLoadAsEmptyEntries)
{
    CCommandItem item = MakeFullItem(m_world);
    CSLMemBuffer store(true, true);
    // A missing map object name, a cell index past the net and an army past its list.
    item.aTargetObjects.RemoveAll();
    WriteItemLayout(store, item, 3, true, {5, 100, -7});
    auto pLoad = Loader(store);
    CCommandItem loaded;
    loaded.Serialize(*pLoad);
    // Index 5 is column 5 in row 0. The net has 100 cells, so 100 is the first index past it, and
    // -7 lies before it. Both keep their position in the list as null.
    ASSERT_EQ(loaded.aTargetPlaces.GetCount(), 3);
    EXPECT_EQ(loaded.aTargetPlaces[0], m_world.Cell(5, 0));
    EXPECT_EQ(loaded.aTargetPlaces[1], nullptr);
    EXPECT_EQ(loaded.aTargetPlaces[2], nullptr);

    // This object is never put into the world, so its owner and name are stored as usual but the
    // load finds nothing under that name.
    CEnemyObject stranger("Nowhere-1", m_world.Player(0));
    CCommandItem named;
    named.aTargetObjects.Add(&stranger);
    named.pSourceArmy = m_world.Army(0, 1);
    auto pNamed = StoreToMemory(named);
    CCommandItem loadedNamed;
    loadedNamed.Serialize(*pNamed);
    ASSERT_EQ(loadedNamed.aTargetObjects.GetCount(), 1);
    EXPECT_EQ(loadedNamed.aTargetObjects[0], nullptr);
    EXPECT_EQ(loadedNamed.pSourceArmy, m_world.Army(0, 1));
}

TEST_F(CommandItemTest, AnArmyOrFormWithoutAPlayerIsStoredAsNoneAndTheRestStaysInStep)
{
    CCommandItem item = MakeFullItem(m_world);
    CArmy* pArmy = item.pSourceArmy;
    CPlayer* pOwner = pArmy->GetPlayer();
    // The army is without a player just while the item is stored, and gets it back before the
    // load. It must be written as the single -1 that means none; an army index after that -1 would
    // shift the fields behind it.
    pArmy->SetPlayer(nullptr);
    auto pLoad = StoreToMemory(item);
    pArmy->SetPlayer(pOwner);
    CCommandItem loaded;
    loaded.Serialize(*pLoad);
    EXPECT_EQ(loaded.pSourceArmy, nullptr);
    // Everything stored after the army still reads back as it was.
    item.pSourceArmy = nullptr;
    ExpectSameItem(loaded, item);
}

TEST_F(CommandItemTest, BadStreamsFailWithTheirTexts)
{
    // An empty stream already fails at the opening marker and so gives the same text as a damaged
    // one, while a cut in the middle ends in the general text.
    CCommandItem item = MakeFullItem(m_world);
    // A failed load leaves no spell behind.
    ExpectDamagedStreamsFail<CCommandItem>(
        item,
        {
            {"opening marker", [](std::vector<BYTE>& a) { a[0] ^= 0xFF; }, "CommandQueue::444"},
            {"closing marker", [](std::vector<BYTE>& a) { a[a.size() - 1] ^= 0xFF; }, "CommandQueue::585"},
            {"cut short", [](std::vector<BYTE>& a) { a.resize(a.size() / 2); },
             "Unexpected exception in CCommandItem::Serialize"},
            {"empty", [](std::vector<BYTE>& a) { a.clear(); }, "CommandQueue::444"},
        },
        [](const CCommandItem& loaded) { EXPECT_EQ(loaded.pMagic, nullptr); });
}

TEST_F(CommandItemTest, IndexesOutsideThePlayerOrFormListsFailTheLoad)
{
    struct SCase
    {
        int nPlayer;
        int nSourceFormPlayer;
        int nSourceForm;
    };
    // Players 2, -5 and 7 do not exist; among the negative numbers, -1 stands for none. Form 4 is
    // past the list of player 0 and form -2 before it. Unlike a bad cell index, these end the load
    // instead of leaving an empty entry.
    const SCase aCases[] = {{2, -1, 0}, {-5, -1, 0}, {0, 0, 4}, {0, 0, -2}, {0, 7, 0}};
    for (const SCase& c : aCases)
    {
        // A default item's fields, then the references: player, no armies, the source form.
        CSLMemBuffer hand(true, true);
        PutDefaultItemFields(hand, CT_FORMSTOP);
        hand.PutInt(c.nPlayer);
        hand.PutInt(-1);
        hand.PutInt(-1);
        hand.PutInt(c.nSourceFormPlayer);
        // A form index may follow only when a player was given, or the numbers after it would be
        // read in the wrong places.
        if (c.nSourceFormPlayer != -1)
            hand.PutInt(c.nSourceForm);
        // The spell id 0 and the counts of target forms, objects and places.
        for (int i = 0; i < 4; ++i)
            hand.PutInt(0);
        // The send flag and the persistent flag. With the marker the stream is complete, so the
        // failure comes from the index under test and not from missing data.
        hand.PutBool(true);
        hand.PutBool(true);
        WriteSerializeMarker(hand);
        auto pLoad = Loader(hand);
        CCommandItem loaded;
        EXPECT_EQ(LoadFailure(*pLoad, loaded), "Unexpected exception in CCommandItem::Serialize")
            << c.nPlayer << " " << c.nSourceFormPlayer << " " << c.nSourceForm;
    }
}

TEST_F(CommandItemTest, SpellIdWithoutAClassFailsTheLoad)
{
    CSLMemBuffer store(true, true);
    PutDefaultItemFields(store, CT_ACTIVATEMAGIC);
    // One -1 each for the player, both armies and the source form, which brings the stream to the
    // spell id.
    for (int i = 0; i < 4; ++i)
        store.PutInt(-1);
    store.PutULong(5); // no spell has id 5
    auto pLoad = Loader(store);
    CCommandItem loaded;
    EXPECT_EQ(LoadFailure(*pLoad, loaded), "Unexpected exception in CCommandItem::Serialize");
}

TEST_F(CommandItemTest, CopiesKeepEveryMemberAndDropRepeatedListEntries)
{
    CCommandItem item = MakeFullItem(m_world);
    // Streams leave fAutomatic out, but a copy has to take it along.
    item.fAutomatic = true;
    CCommandItem copy(item);
    ExpectSameItem(copy, item);
    CCommandItem assigned;
    assigned = item;
    ExpectSameItem(assigned, item);

    // A patrol A-B-A comes out of a copy as A-B; a single entry or two distinct ones stay.
    MovementVertex* pA = m_world.Cell(1, 1);
    MovementVertex* pB = m_world.Cell(2, 2);
    struct SCase
    {
        std::vector<MovementVertex*> aIn;
        std::vector<MovementVertex*> aOut;
    };
    // The first of equal entries keeps its position and later ones go, whether they stand side by
    // side, as in {A, A}, or apart.
    const SCase aCases[] = {{{pA, pB, pA}, {pA, pB}}, {{pA, pA}, {pA}}, {{pA}, {pA}}, {{pA, pB}, {pA, pB}}, {{}, {}}};
    for (const SCase& c : aCases)
    {
        CCommandItem patrol;
        patrol.cmdType = CT_FORMPATROL;
        for (MovementVertex* p : c.aIn)
            patrol.aTargetPlaces.Add(p);
        const CCommandItem copied(patrol);
        // ASSERT ends the test on a wrong length, so that the loop below does not read past the
        // end of a list that is too short.
        ASSERT_EQ(copied.aTargetPlaces.GetCount(), static_cast<int>(c.aOut.size()));
        for (size_t i = 0; i < c.aOut.size(); ++i)
            EXPECT_EQ(copied.aTargetPlaces[static_cast<int>(i)], c.aOut[i]);
    }
}

TEST_F(CommandItemTest, TypeNamesFollowTheTypeTable)
{
    struct SCase
    {
        ULONG nType;
        const char* pszName;
    };
    // The last named type is 33, so 34 is the first unknown one. 0xFFFFFFFF would be -1 if the
    // type were taken as signed, and must not lead to a name either.
    const SCase aCases[] = {{0, "CT_SEREGCREATE"},        {9, "CT_SEREGEXPANDAAR"},
                            {10, "CT_FORMMOVE"},          {11, "CT_FORMSTOP"},
                            {25, "CT_FORMAUTOATTACKOBJECT"}, {29, "CT_MULTIFORMATTACKPOS"},
                            {33, "CT_SWITCHFORMFLAG"},    {34, "Unknown command"},
                            {0xFFFFFFFFu, "Unknown command"}};
    for (const SCase& c : aCases)
    {
        CCommandItem item;
        item.cmdType = c.nType;
        EXPECT_EQ(item.GetTypeName(), c.pszName) << c.nType;
    }
}

// Forms, armies or the log-all switch set in the shared filter would otherwise still apply in the
// next test. Clearing it in the destructor also covers a test that ends early at a failed ASSERT.
class CommandLogTest : public CommandItemTest
{
protected:
    ~CommandLogTest() override { CommandLogFilter::GetInstance().Clear(); }
};

TEST_F(CommandLogTest, FilterAsCreatedLogsNothing)
{
    CCommandItem item = MakeFullItem(m_world);
    item.Log(&m_world.Logger(), true, "Input.cpp", 12);
    EXPECT_EQ(m_world.LogText().find("Command"), std::string::npos);
}

TEST_F(CommandLogTest, PassedItemWritesItsLines)
{
    // The player comes first here: this is form 3 of player 1, the source form of the full item.
    CommandLogFilter::GetInstance().AddForm(1, 3);
    CCommandItem item = MakeFullItem(m_world);
    // Drops the third place, so the expected text below lists two.
    item.aTargetPlaces.RemoveAt(2);
    item.Log(&m_world.Logger(), true, "Input.cpp", 12);
    item.Log(&m_world.Logger(), false, "Core.cpp", 99);
    const std::string sLog = m_world.LogText();
    // Looks for each text on its own and does not check their order. The ADD line has a blank
    // before its line break, the EXECUTE line has none.
    for (const char* pszLine :
         {"ADD Command (filename:Input.cpp line:12) \n", "EXECUTE Command (filename:Core.cpp line:99)\n",
          "    pPlayer = 1(AI)\n", "    pSourceArmy = 1 pSourceForm = 3\n", "    cmdType = CT_FORMPATROL\n",
          "    pTargetArmy = 0 aTargetForms =  [2 0 ] aTargetPlaces =  [{20, 30, 5 } {90, 90, 18 } ] "
          "aTargetObjects =  [Tower-0 Gate-3 ]\n",
          "    fImmediateExecution = 1 fRunning = 1 flSpeed = 2.75\n"})
        EXPECT_NE(sLog.find(pszLine), std::string::npos) << pszLine << "\n" << sLog;
}

TEST_F(CommandLogTest, EmptyListEntryEndsTheLogWithItsLine)
{
    CommandLogFilter::GetInstance().SetLogAll(true);
    CCommandItem item = MakeFullItem(m_world);
    // The log is written in steps: the type line is out before the null place stops the list line,
    // and the line with fImmediateExecution, which would come next, is never reached.
    item.aTargetPlaces.Add(nullptr);
    item.Log(&m_world.Logger(), true, "Input.cpp", 1);
    const std::string sLog = m_world.LogText();
    EXPECT_NE(sLog.find("cmdType = CT_FORMPATROL"), std::string::npos);
    EXPECT_NE(sLog.find("Exception caught in CCommandItem::Log"), std::string::npos);
    EXPECT_EQ(sLog.find("fImmediateExecution"), std::string::npos);
}

TEST_F(CommandLogTest, ItemWithoutPlayerWritesNothingEvenWithLogAll)
{
    CommandLogFilter::GetInstance().SetLogAll(true);
    CCommandItem item = MakeFullItem(m_world);
    // A missing player outweighs the log-all switch, even though the item still has its source
    // form and army.
    item.pPlayer = nullptr;
    item.Log(&m_world.Logger(), false, "Script.cpp", 7);
    EXPECT_EQ(m_world.LogText().find("Command"), std::string::npos) << m_world.LogText();
}

TEST_F(CommandLogTest, FilterDecidesByFormArmyAndMultiFormTargets)
{
    CommandLogFilter& filter = CommandLogFilter::GetInstance();
    // Lists form 2 of player 0 and army 1 of player 1; the cases below are measured against these
    // two entries.
    filter.AddForm(0, 2);
    filter.AddArmy(1, 1);
    struct SCase
    {
        const char* pszWhat;
        std::function<void(CCommandItem&)> make;
        bool bPasses;
    };
    const SCase aCases[] = {
        {"no player", [&](CCommandItem& i) { i.pSourceForm = m_world.Form(0, 2); }, false},
        {"listed form", [&](CCommandItem& i) { i.pPlayer = m_world.Player(0), i.pSourceForm = m_world.Form(0, 2); }, true},
        {"other form", [&](CCommandItem& i) { i.pPlayer = m_world.Player(0), i.pSourceForm = m_world.Form(0, 1); }, false},
        {"listed army", [&](CCommandItem& i) { i.pPlayer = m_world.Player(1), i.pSourceArmy = m_world.Army(1, 1); }, true},
        {"multi-form move",
         [&](CCommandItem& i) {
             // For this command type the filter also looks through aTargetForms, and one listed
             // form is enough: (0, 0) is not listed, (0, 2) is.
             i.pPlayer = m_world.Player(0), i.cmdType = CT_MULTIFORMMOVE;
             i.aTargetForms.Add(m_world.Form(0, 0));
             i.aTargetForms.Add(m_world.Form(0, 2));
         },
         true},
        {"multi-form attack",
         [&](CCommandItem& i) {
             // The same listed form (0, 2) does not count here, because for this attack type the
             // target list does not make an item pass.
             i.pPlayer = m_world.Player(0), i.cmdType = CT_MULTIFORMATTACKFORM;
             i.aTargetForms.Add(m_world.Form(0, 2));
         },
         false},
    };
    for (const SCase& c : aCases)
    {
        // A new item for each case keeps a reference set by one case from making the next one
        // pass.
        CCommandItem item;
        c.make(item);
        EXPECT_EQ(filter.Passes(item), c.bPasses) << c.pszWhat;
    }
}
