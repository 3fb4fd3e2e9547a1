// The stream form of spells and stores: a round trip of every kind of owner, the older unit
// owner form, and loads that must fail cleanly.

#include "SpellTestWorld.h"

#include "system/core/GameShell.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Hero.h"
#include "system/gamedata/UnitTexts.h"
#include "system/spells/SpellRegistry.h"
#include "system/spells/classes/Hiding.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Saves spell stores to bytes and loads them back, comparing the result or the failure text.
// Stored writes and flushes a store, and LoadInto turns a thrown text into a return value, so an
// empty string means success. The fixture links a player, a form, a unit and a hero, whose indices
// are what the stream keeps in place of pointers. Other tests write the stream by hand or damage
// it, and some change the core's save version between writing and reading to choose the older
// form.
int FirstHeroType()
{
    for (int nType = 0; nType <= 120; ++nType)
        if (IsHeroUnitType(nType))
            return nType;
    return -1;
}

std::vector<BYTE> Stored(CMagicStore& store)
{
    CSLMemBuffer out(true, false);
    store.Serialize(out);
    out.Flush();
    // EXPECT is used because ASSERT returns without a value and cannot stand in a function that
    // returns one.
    EXPECT_TRUE(out.Succeeded());
    return std::vector<BYTE>(out.GetData(), out.GetData() + out.GetLength());
}

// Loads into the store and gives the failure text, empty when the load succeeded.
CString LoadInto(CMagicStore& store, const std::vector<BYTE>& aBytes)
{
    CSLMemBuffer in(false, false);
    in.SetData(aBytes.data(), static_cast<ULONG>(aBytes.size()));
    try
    {
        store.Serialize(in);
    }
    catch (const CString& sText)
    {
        return sText;
    }
    return CString();
}

// Indices 1, 3 and 7 for player, form and unit are all different, so a mix-up in a saved index
// shows. The hero is added to the shell so that a load can find it by itself.
class MagicStoreSerializeTest : public SpellTestWorld
{
protected:
    void SetUp() override
    {
        SpellTestWorld::SetUp();
        gpGameShell = &m_shell;
        m_player.SetIndex(1);
        m_form.SetIndex(3);
        m_form.SetPlayer(&m_player);
        m_unit.m_nUnitIndex = 7;
        m_unit.m_pForm = &m_form;
        m_nHeroType = FirstHeroType();
        m_hero.m_Properties.m_eType = static_cast<EGYSEGTIPUS>(m_nHeroType);
        // The hero pays for his spell when it starts, so he needs mana for the store to keep it.
        m_hero.m_Properties.m_nMana = 200;
        m_shell.AddHero(&m_hero);
    }
    void TearDown() override
    {
        // The global points into this fixture, so it is cleared before the shell member is
        // destroyed.
        gpGameShell = nullptr;
        SpellTestWorld::TearDown();
    }

    CGameShell m_shell;
    CPlayer m_player;
    CForm m_form;
    CUnit m_unit;
    CHero m_hero;
    int m_nHeroType = -1;
};

TEST_F(MagicStoreSerializeTest, StoreRoundTripsSpellsOfEveryOwner)
{
    // With no hero type in 0 to 120 the index is -1, and the hero case would prove nothing.
    ASSERT_GE(m_nHeroType, 0);
    CMagicStore store;
    store.SetOwner(&m_player, MAGIC_OWNER_PLAYER);
    // A form needs a charge to start a spell; -1 is an unlimited one, and without the entry the
    // store would refuse the spell.
    m_form.m_Abilities[10] = -1;
    store.AddSpell(&m_form, CreateSpellById(10), true);
    store.AddSpell(&m_unit, CreateSpellById(24), false);
    store.AddSpell(&m_hero, CreateSpellById(21), false);
    m_form.m_Abilities[261] = -1;
    store.AddSpell(&m_form, CreateSpellById(261), true);
    // Starts can be refused, so this makes sure that all four owners are really in the stream.
    ASSERT_EQ(store.GetCount(), 4);
    Step(700);
    const std::vector<BYTE> aBytes = Stored(store);

    CMagicStore loaded;
    ASSERT_EQ(LoadInto(loaded, aBytes), CString());
    ASSERT_EQ(loaded.GetCount(), 4);
    for (int i = 0; i < 4; ++i)
    {
        const CMagic* pOld = store.GetAt(i);
        const CMagic* pNew = loaded.GetAt(i);
        SCOPED_TRACE(pOld->GetId());
        EXPECT_EQ(pNew->GetId(), pOld->GetId());
        EXPECT_EQ(pNew->GetName(), pOld->GetName());
        EXPECT_EQ(pNew->GetActivationKind(), pOld->GetActivationKind());
        EXPECT_EQ(pNew->GetTargetType(), pOld->GetTargetType());
        EXPECT_EQ(pNew->GetManaCost(), pOld->GetManaCost());
        EXPECT_EQ(pNew->GetDuration(), pOld->GetDuration());
        EXPECT_EQ(pNew->GetPeriod(), pOld->GetPeriod());
        EXPECT_EQ(pNew->GetTicksLeft(), pOld->GetTicksLeft());
        // The clock IDs come back unchanged: a loaded spell goes on with the clocks it was saved
        // with and takes no new ones.
        EXPECT_EQ(pNew->GetStartClock(), pOld->GetStartClock());
        EXPECT_EQ(pNew->GetPeriodClock(), pOld->GetPeriodClock());
        EXPECT_EQ(pNew->IsFormOwned(), pOld->IsFormOwned());
        // The store pointer must be that of the new store, not of the one that was saved.
        EXPECT_EQ(pNew->GetStore(), &loaded);
    }
    // Forms and units wait for the relinking; a hero is found at once.
    EXPECT_EQ(loaded.GetAt(0)->GetOwner(), nullptr);
    EXPECT_EQ(loaded.GetAt(0)->GetFormIndex(), SFormPlayerIndex(3, 1));
    EXPECT_EQ(loaded.GetAt(1)->GetOwner(), nullptr);
    // Unit 7 of form 3 of player 1, as set in the fixture. The index stays with the spell until an
    // owner is set.
    EXPECT_EQ(loaded.GetAt(1)->GetUnitIndex(), SUnitFormPlayerIndex(7, 3, 1));
    EXPECT_EQ(loaded.GetAt(2)->GetOwner(), &m_hero);
    EXPECT_TRUE(dynamic_cast<const CSPELL_Hiding*>(loaded.GetAt(3)) != nullptr);

    // Stored again, the loaded store gives the same bytes.
    EXPECT_EQ(Stored(loaded), aBytes);

    // A loaded spell that ends gives its ID back to the owner it is relinked to.
    m_form.m_aActiveSpellIds.RemoveAll();
    m_form.m_aActiveSpellIds.Add(10);
    loaded.GetAt(0)->SetOwner(&m_form);
    loaded.RemoveSpell(10);
    EXPECT_EQ(m_form.m_aActiveSpellIds.GetCount(), 0);
}

TEST_F(MagicStoreSerializeTest, OlderSaveReadsTheUnitIndexWithoutTheHeroFlag)
{
    // A unit-owned spell as a save of version 162 wrote it.
    CSLMemBuffer out(true, false);
    // The store's part is a marker, the spell count, then an ID before each spell, and a closing
    // marker. The spell has its own pair of markers inside. The order of the writes below is the
    // format, so none may be moved.
    WriteSerializeMarker(out);
    out.PutInt(1);
    out.PutUInt(24);
    WriteSerializeMarker(out);
    out.PutUInt(MAGIC_LASTING);
    out.PutUInt(4);
    out.PutString("Rage 1");
    out.PutUInt(24);
    out.PutUInt(65535);
    out.PutInt(0);
    out.PutInt(0);
    out.PutBool(false);
    out.PutBool(false);
    out.PutBool(false);
    out.PutBool(true);
    out.PutInt(-1);
    out.PutUInt(0);
    out.PutUInt(0);
    // The start clock's ID, read back below as 40.
    out.PutUInt(40);
    out.PutUInt(41);
    // In this version the index follows directly, with no hero flag before it.
    SUnitFormPlayerIndex(5, 2, 0).Serialize(out);
    WriteSerializeMarker(out);
    // This marker closes the store; the one before it closes the spell.
    WriteSerializeMarker(out);
    out.Flush();
    const std::vector<BYTE> aBytes(out.GetData(), out.GetData() + out.GetLength());

    m_core.SetSaveVersion(162);
    CMagicStore loaded;
    ASSERT_EQ(LoadInto(loaded, aBytes), CString());
    ASSERT_EQ(loaded.GetCount(), 1);
    EXPECT_EQ(loaded.GetAt(0)->GetUnitIndex(), SUnitFormPlayerIndex(5, 2, 0));
    EXPECT_EQ(loaded.GetAt(0)->GetStartClock(), 40);

    // Read as a newer save, the same bytes are out of step and fail.
    m_core.SetSaveVersion(CCore::SAVE_VERSION);
    CMagicStore newer;
    EXPECT_FALSE(LoadInto(newer, aBytes).IsEmpty());
    // A failed load must not leave a half-read spell in the store.
    EXPECT_EQ(newer.GetCount(), 0);
}

TEST_F(MagicStoreSerializeTest, UnknownSpellIdFailsTheLoad)
{
    CSLMemBuffer out(true, false);
    WriteSerializeMarker(out);
    // Two spells are announced but one ID follows; the load fails on that ID before it gets to the
    // second.
    out.PutInt(2);
    out.PutUInt(999);
    out.Flush();
    const std::vector<BYTE> aBytes(out.GetData(), out.GetData() + out.GetLength());
    CMagicStore loaded;
    // The spaces at both ends are part of the text.
    EXPECT_EQ(LoadInto(loaded, aBytes), " Spell with ID 999 not handled! ");
    EXPECT_EQ(loaded.GetCount(), 0);
}

TEST_F(MagicStoreSerializeTest, BrokenStreamsFailWithTheirTextAndLeaveTheStoreEmpty)
{
    CMagicStore store;
    m_form.m_Abilities[10] = -1;
    store.AddSpell(&m_form, CreateSpellById(10), true);
    store.AddSpell(&m_unit, CreateSpellById(24), false);
    const std::vector<BYTE> aBytes = Stored(store);

    // Every cut of the stream fails, none crashes or leaks.
    for (size_t nLength = 0; nLength < aBytes.size(); ++nLength)
    {
        CMagicStore loaded;
        // The store already holds a spell, so a count of 0 shows that a failed load drops the old
        // contents too.
        loaded.AddSpell(&m_unit, CreateSpellById(25), false);
        // The cuts run from no bytes at all to one byte short of the whole stream.
        const CString sText = LoadInto(loaded, std::vector<BYTE>(aBytes.begin(), aBytes.begin() + nLength));
        EXPECT_FALSE(sText.IsEmpty()) << nLength;
        EXPECT_EQ(loaded.GetCount(), 0) << nLength;
    }

    std::vector<BYTE> aBadMarker = aBytes;
    // Flipping all eight bits makes sure that the first marker byte differs.
    aBadMarker[0] ^= 0xFF;
    CMagicStore loaded;
    // The prefix is 12 characters long, so the rest of the text is left open.
    EXPECT_EQ(LoadInto(loaded, aBadMarker).Left(12), "MagicStore::");
}

TEST_F(MagicStoreSerializeTest, HidingKeepsItsFlagFromVersion184)
{
    CSLMemBuffer out(true, false);
    WriteSerializeMarker(out);
    out.PutInt(1);
    out.PutUInt(261);
    // This spell is written directly and never given to a store, so the test has to free it.
    std::unique_ptr<CMagic> pHiding(CreateSpellById(261));
    pHiding->Serialize(out);
    WriteSerializeMarker(out);
    out.Flush();
    const std::vector<BYTE> aBytes(out.GetData(), out.GetData() + out.GetLength());

    CMagicStore loaded;
    // The bytes must load in the current version first; otherwise the failure below could have
    // another cause.
    ASSERT_EQ(LoadInto(loaded, aBytes), CString());
    // An older save has no flag, so the same bytes are one bool short of the marker.
    m_core.SetSaveVersion(183);
    CMagicStore older;
    EXPECT_FALSE(LoadInto(older, aBytes).IsEmpty());
}
} // namespace
