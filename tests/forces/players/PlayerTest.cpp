// A player's lists, its save and its remembered group attacks through the stream and back,
// what broken saves give, and the orders it refuses.

#include "tests/forces/forms/FormTestSupport.h"

#include "system/ai/battleai/Level0AI.h"
#include "tests/support/StepOnlyAI.h"
#include "system/core/commands/CommandItem.h"
#include "system/forces/players/Army.h"
#include "system/spells/Magic.h"
#include "system/spells/MagicStore.h"

#include <vector>

namespace
{
// Runs the given serialize method over a storing buffer and returns a copy of the bytes. The
// method is passed as a member pointer so that the full player record (Serialize) and the group
// attacks (SerializeMFA) share one helper.
template <typename T> std::vector<BYTE> Store(T& object, void (T::*pfnSerialize)(CSLBuffer&))
{
    CSLMemBuffer buffer(true, true);
    (object.*pfnSerialize)(buffer);
    // Data and length are read only after the flush, so that the copy holds the whole record. The
    // vector owns its bytes and outlives the local buffer.
    buffer.Flush();
    return std::vector<BYTE>(buffer.GetData(), buffer.GetData() + buffer.GetLength());
}

// The loading counterpart of Store. A load reports trouble by throwing a CString, which is
// returned as the result, so one comparison checks both that a load fails and which check stopped
// it. An exception of another type is not caught here and fails the test.
template <typename T>
CString LoadFailure(T& object, void (T::*pfnSerialize)(CSLBuffer&), const std::vector<BYTE>& aBytes)
{
    try
    {
        CSLMemBuffer buffer(false, true);
        buffer.SetData(aBytes.data(), static_cast<ULONG>(aBytes.size()));
        (object.*pfnSerialize)(buffer);
    }
    catch (const CString& sText)
    {
        return sText;
    }
    // A fixed text stands for success, so that a test expecting a clean load prints the thrown
    // text when it gets one.
    return CString("no failure");
}

// A stream whose last byte, part of its closing marker, is broken.
std::vector<BYTE> WithLastByteFlipped(std::vector<BYTE> aBytes)
{
    // With an empty vector size() - 1 would wrap around to a huge index. XOR with 0xFF inverts all
    // eight bits, so the byte differs whatever it was. The vector is taken by value, and the
    // caller's bytes stay intact for further use.
    if (!aBytes.empty())
        aBytes[aBytes.size() - 1] = static_cast<BYTE>(aBytes[aBytes.size() - 1] ^ 0xFF);
    return aBytes;
}

class PlayerTest : public FormBattleTest
{
protected:
    // Fills what the orders below have in common. The source form stays null for the orders that
    // name their forms in aTargetForms instead, such as uniting or a group move.
    CCommandItem Order(CPlayer* pPlayer, ULONG nType, CForm* pSource = nullptr)
    {
        CCommandItem item;
        item.pPlayer = pPlayer;
        item.cmdType = nType;
        item.pSourceForm = pSource;
        return item;
    }
};

TEST_F(PlayerTest, SaveRoundTripKeepsFieldsFormsArmiesEnemiesAndAI)
{
    CPlayer& player = *PlayerA();
    player.SetName("Keeper");
    player.SetSide(CPlayer::SIDE_DEFENDER);
    player.SetComputer(true);
    player.AddKillScore(12.5f);
    player.SetAI(new CLevel0AI());
    // Order matters: this troop becomes form 0 and the next one form 1, and the checks after the
    // load go by those positions.
    MakeTroop(&player, 3, 200.0f, 300.0f)->SetScriptName("north");
    MakeTroop(&player, 2, 400.0f, 300.0f);
    player.CreateArmy()->m_sName = "first";
    player.GetForm(1)->SetArmy(player.GetArmy(0));

    const std::vector<BYTE> aBytes = Store(player, &CPlayer::Serialize);
    CPlayer loaded;
    loaded.SetAI(new CLevel0AI());
    ASSERT_EQ(LoadFailure(loaded, &CPlayer::Serialize, aBytes), CString("no failure"));

    EXPECT_EQ(loaded.GetName(), CString("Keeper"));
    EXPECT_EQ(loaded.GetIndex(), 0);
    EXPECT_TRUE(loaded.IsComputer());
    EXPECT_EQ(loaded.GetSide(), CPlayer::SIDE_DEFENDER);
    EXPECT_FLOAT_EQ(loaded.GetKillScore(), 12.5f);
    ASSERT_EQ(loaded.GetFormCount(), 2);
    EXPECT_EQ(loaded.FindFormByName("north"), loaded.GetForm(0));
    EXPECT_EQ(loaded.GetForm(0)->GetUnitCount(), 3);
    // The loaded form has to point at the player it was loaded into, not at the one that was
    // saved.
    EXPECT_EQ(loaded.GetForm(0)->GetPlayer(), &loaded);
    ASSERT_EQ(loaded.GetArmyCount(), 1);
    EXPECT_EQ(loaded.GetArmy(0)->m_sName, CString("first"));
    // The link must lead to the loaded player's own army object. Form 0 was saved without an army
    // and has to come back with none.
    EXPECT_EQ(loaded.GetForm(1)->GetArmy(), loaded.GetArmy(0));
    EXPECT_EQ(loaded.GetForm(0)->GetArmy(), nullptr);
    // The live enemies wait for the core's relink; the indices are there for it.
    EXPECT_EQ(loaded.GetEnemyCount(), 0);
    // PlayerA's one enemy has index 1. Only that number is loaded, which is why the live list
    // above is still empty.
    ASSERT_EQ(loaded.GetEnemyIndices().GetCount(), 1);
    EXPECT_EQ(loaded.GetEnemyIndices()[0], 1);
    ASSERT_NE(loaded.GetAI(), nullptr);
    EXPECT_EQ(loaded.GetAI()->GetAIKind(), 1);
    // Without forms, whose records keep their own clocks, the load stores the same bytes.
    loaded.DeleteAllForms();
    loaded.DeleteAllArmies();
    CPlayer again;
    const std::vector<BYTE> aPlain = Store(loaded, &CPlayer::Serialize);
    ASSERT_EQ(LoadFailure(again, &CPlayer::Serialize, aPlain), CString("no failure"));
    // Comparing the stored bytes covers the whole remaining record, including members that have no
    // check of their own above.
    EXPECT_EQ(Store(again, &CPlayer::Serialize), aPlain);
}

// An AI whose kind no loader knows.
class COtherAI : public CStepOnlyAI
{
public:
    // CLevel0AI reports kind 1, so 2 is stored like any other kind and is refused only by the
    // load.
    int GetAIKind() const override { return 2; }
};

TEST_F(PlayerTest, SavedAIKindZeroKeepsTheAIAndAnUnknownKindFailsTheLoad)
{
    // A player without an AI is stored with kind 0, which tells the load to leave the present AI
    // alone.
    CPlayer human;
    const std::vector<BYTE> aNoAI = Store(human, &CPlayer::Serialize);
    CPlayer keeps;
    CMissionAI* pAI = new CLevel0AI();
    keeps.SetAI(pAI);
    ASSERT_EQ(LoadFailure(keeps, &CPlayer::Serialize, aNoAI), CString("no failure"));
    // The pointer is compared, not the kind, so a replacement by a new AI of the same kind would
    // be noticed.
    EXPECT_EQ(keeps.GetAI(), pAI);

    CPlayer odd;
    odd.SetAI(new COtherAI());
    const std::vector<BYTE> aOddKind = Store(odd, &CPlayer::Serialize);
    // Its record has no stored length, so nothing behind it could be read.
    CPlayer drops;
    drops.SetAI(new CLevel0AI());
    EXPECT_EQ(LoadFailure(drops, &CPlayer::Serialize, aOddKind), CString("Player::1391"));
    // The AI set before the load is gone although the load failed, so after this failure the
    // player has no AI at all.
    EXPECT_EQ(drops.GetAI(), nullptr);
}

// The head of a player record: its spell store, the opening marker and the given members.
std::vector<BYTE> RecordHead(int nMembers, bool bGoodMarker = true)
{
    // The spell store comes before the opening marker in a player record. Without it the load
    // would stop before reaching the marker or the members under test.
    CSLMemBuffer buffer(true, true);
    CMagicStore store;
    store.Serialize(buffer);
    if (bGoodMarker)
        WriteSerializeMarker(buffer);
    else
        buffer.PutInt(12345);
    // The count is cumulative: 0 ends the record after the marker, 1 adds the name, and 2 adds the
    // player index after the name.
    if (nMembers > 0)
        buffer.PutString("Keeper");
    if (nMembers > 1)
        buffer.PutInt(0);
    buffer.Flush();
    return std::vector<BYTE>(buffer.GetData(), buffer.GetData() + buffer.GetLength());
}

TEST_F(PlayerTest, BrokenSavesFailWithTheirTexts)
{
    // Each record ends just before the member named in its text. RecordHead(1), for example, holds
    // the name, so the load gets past m_sName and fails at m_nPlayerIndex. The first case has
    // 12345 where the marker belongs and fails before any member.
    const struct
    {
        std::vector<BYTE> aBytes;
        const char* pszFailure;
    } aCases[] = {
        {RecordHead(0, false), "Player::1331"},
        {RecordHead(0), "CPlayer::m_sName"},
        {RecordHead(1), "CPlayer::m_nPlayerIndex"},
        {RecordHead(2), "CPlayer::m_fComputer"},
    };
    for (const auto& test : aCases)
    {
        // A new player for each case keeps a half-finished load from affecting the next one.
        CPlayer player;
        EXPECT_EQ(LoadFailure(player, &CPlayer::Serialize, test.aBytes), CString(test.pszFailure));
    }

    // A closing marker that does not match.
    CPlayer player;
    // Everything before the last byte is intact, so the load gets through all members and fails
    // only at the closing check.
    EXPECT_EQ(LoadFailure(player, &CPlayer::Serialize, WithLastByteFlipped(Store(*PlayerB(), &CPlayer::Serialize))), CString("Player::1398"));
}

TEST_F(PlayerTest, ArmyIndexOutsideTheListFailsTheLoad)
{
    CPlayer& player = *PlayerA();
    CForm* pForm = MakeTroop(&player, 2);
    player.CreateArmy();
    pForm->SetArmy(player.GetArmy(0));
    // Stored while the army still exists, so that this save is consistent and must load without
    // failure.
    std::vector<BYTE> aBytes = Store(player, &CPlayer::Serialize);
    // Without the army the form's stored army index names nothing.
    player.DeleteAllArmies();
    pForm->SetArmy(nullptr);
    pForm->m_nLoadedArmyIndex = -1;
    CPlayer loaded;
    ASSERT_EQ(LoadFailure(loaded, &CPlayer::Serialize, aBytes), CString("no failure"));
    // Now the same save with the army count cut to 0 behind the forms: find it by storing
    // a player whose form names army 0 but which has none.
    CPlayer broken;
    CForm* pOrphan = broken.CreateForm();
    // The dummy never enters broken's army list. The save therefore holds an army count of 0
    // together with a form that names army 0, and no index is valid in an empty list.
    CArmy dummy;
    pOrphan->SetArmy(&dummy);
    dummy.SetIndex(0);
    const std::vector<BYTE> aOrphan = Store(broken, &CPlayer::Serialize);
    // The dummy is declared after broken and is destroyed first, so the form must let go of it
    // before the scope ends.
    pOrphan->SetArmy(nullptr);
    CPlayer target;
    EXPECT_EQ(LoadFailure(target, &CPlayer::Serialize, aOrphan), CString("Player::1480"));
}

TEST_F(PlayerTest, MultiFormAttacksRoundTripAndReportTheirFailures)
{
    CPlayer& player = *PlayerA();
    CForm* pVictim = MakeTroop(PlayerB(), 2, 800.0f, 800.0f);
    CForm* pAttacker = MakeTroop(&player, 2, 100.0f, 100.0f);
    CCommandItem attack = Order(&player, CT_MULTIFORMATTACKFORM);
    attack.aTargetForms.Add(pVictim);
    // The two targets belong to different players, so a record must identify the owner as well as
    // the form.
    attack.aTargetForms.Add(pAttacker);
    // Remembered as a group attack would be.
    const_cast<AArray<CCommandItem>&>(player.GetMultiFormAttacks()).Add(attack);

    const std::vector<BYTE> aBytes = Store(player, &CPlayer::SerializeMFA);
    CPlayer loaded;
    // The failure texts below quote this index.
    loaded.SetIndex(0);
    ASSERT_EQ(LoadFailure(loaded, &CPlayer::SerializeMFA, aBytes), CString("no failure"));
    ASSERT_EQ(loaded.GetMultiFormAttacks().GetCount(), 1);
    EXPECT_EQ(loaded.GetMultiFormAttacks()[0].cmdType, static_cast<ULONG>(CT_MULTIFORMATTACKFORM));
    EXPECT_EQ(loaded.GetMultiFormAttacks()[0].aTargetForms.GetCount(), 2);
    // The count above does not show which forms were found again; storing the loaded list once
    // more compares the complete record.
    EXPECT_EQ(Store(loaded, &CPlayer::SerializeMFA), aBytes);

    std::vector<BYTE> aBadStart = aBytes;
    aBadStart[0] ^= 0xFF;
    EXPECT_EQ(LoadFailure(loaded, &CPlayer::SerializeMFA, aBadStart), CString("Player::1630 (PlayerIndex: 0)"));
    EXPECT_EQ(LoadFailure(loaded, &CPlayer::SerializeMFA, WithLastByteFlipped(aBytes)), CString("Player::1642 (PlayerIndex: 0)"));
}

TEST_F(PlayerTest, TakeOverLeavesTheOldOwnersNumbersAndSearchFindsThem)
{
    // PlayerB's forms get the numbers 0, 1 and 2. Taking away number 1 leaves 0 and 2 at positions
    // 0 and 1, so number and position no longer agree.
    CForm* pFirst = MakeTroop(PlayerB(), 1);
    CForm* pSecond = MakeTroop(PlayerB(), 1);
    CForm* pThird = MakeTroop(PlayerB(), 1);
    PlayerA()->TakeOverForm(pSecond);
    EXPECT_EQ(pSecond->GetPlayer(), PlayerA());
    EXPECT_EQ(pSecond->GetIndex(), 0);
    ASSERT_EQ(PlayerB()->GetFormCount(), 2);
    EXPECT_EQ(pThird->GetIndex(), 2);
    // Index records search the list: number 2 is the form at position 1, and position 2 is none.
    EXPECT_EQ(PlayerB()->FindFormByIndex(2), pThird);
    EXPECT_EQ(PlayerB()->FindFormByIndex(1), nullptr);
    EXPECT_EQ(PlayerB()->GetForm(2), nullptr);
    EXPECT_EQ(PlayerB()->FindFormByIndex(0), pFirst);
    PlayerA()->TakeOverForm(nullptr);
    EXPECT_EQ(PlayerA()->GetFormCount(), 1);
}

TEST_F(PlayerTest, ArmiesAreRenumberedAfterADeletion)
{
    CPlayer& player = *PlayerA();
    for (int i = 0; i < 3; ++i)
        player.CreateArmy();
    CArmy* pLast = player.GetArmy(2);
    // The armies 0, 1, 2 lose the middle one, and the last moves from 2 to 1. Forms, in contrast,
    // keep their numbers when one leaves the list.
    player.DeleteArmyAt(1);
    ASSERT_EQ(player.GetArmyCount(), 2);
    EXPECT_EQ(player.GetArmy(0)->GetIndex(), 0);
    EXPECT_EQ(pLast->GetIndex(), 1);
    // A position past the end and a null army are both ignored.
    player.DeleteArmyAt(5);
    player.DeleteArmy(nullptr);
    EXPECT_EQ(player.GetArmyCount(), 2);
}

TEST_F(PlayerTest, FindFormByNameIsExactAndIgnoresAnEmptyName)
{
    // The unnamed form stands first in the list, so a search that compared empty names would
    // return it.
    CForm* pUnnamed = MakeTroop(PlayerA(), 1);
    CForm* pNamed = MakeTroop(PlayerA(), 1);
    pNamed->SetScriptName("Gate");
    EXPECT_EQ(PlayerA()->FindFormByName("Gate"), pNamed);
    EXPECT_EQ(PlayerA()->FindFormByName("gate"), nullptr);
    EXPECT_EQ(PlayerA()->FindFormByName(""), nullptr);
    EXPECT_EQ(PlayerA()->FindFormByName(nullptr), nullptr);
    EXPECT_TRUE(pUnnamed->GetScriptName().IsEmpty());
}

TEST_F(PlayerTest, RecountAndLossesKeepTheTables)
{
    CPlayer& player = *PlayerA();
    MakeTroop(&player, 3);
    MakeTroop(&player, 2);
    player.RecountUnits();
    EXPECT_EQ(player.GetUnitCountOfType(FOOT_TYPE), 5);
    EXPECT_EQ(player.GetUnitsInFight(), 5);
    player.CountKilledUnit(FOOT_TYPE);
    player.CountRoutedUnit(FOOT_TYPE);
    EXPECT_EQ(player.GetKilledCount(FOOT_TYPE), 1);
    EXPECT_EQ(player.GetRoutedCount(FOOT_TYPE), 1);
    // Five soldiers less one killed and one routed gives 3.
    EXPECT_EQ(player.GetUnitsInFight(), 3);
    // The two losses were only entered in the tables and no soldier fell, so a recount from the
    // forms clears the killed count.
    player.RecountUnits();
    EXPECT_EQ(player.GetKilledCount(FOOT_TYPE), 0);
}

// Orders that name the other side's forms, a form united with itself, or a form past the
// list do nothing at all.
TEST_F(PlayerTest, OrdersOverOtherForcesAreRefused)
{
    CForm* pMine = MakeTroop(PlayerA(), 4, 200.0f, 200.0f);
    CForm* pTheirs = MakeTroop(PlayerB(), 4, 600.0f, 600.0f);
    const std::deque<CCommandItem> aBefore = pTheirs->GetCommandStack();

    CCommandItem stop = Order(PlayerA(), CT_FORMSTOP, pTheirs);
    PlayerA()->ExecuteCommand(stop, true);
    EXPECT_EQ(pTheirs->GetCommandStack().size(), aBefore.size());

    CCommandItem group = Order(PlayerA(), CT_MULTIFORMMOVE);
    group.aTargetForms.Add(pMine);
    // One foreign form is enough to refuse the whole group: the player's own form does not move
    // either.
    group.aTargetForms.Add(pTheirs);
    group.aTargetPlaces.Add(m_net.GetCellAt(500.0f, 500.0f));
    PlayerA()->ExecuteCommand(group, true);
    EXPECT_EQ(pMine->GetState(), CForm::STATE_STANDING);
    EXPECT_TRUE(pTheirs->GetCommandStack().empty());

    CCommandItem self = Order(PlayerA(), CT_FORMUNITE);
    self.aTargetForms.Add(pMine);
    self.aTargetForms.Add(pMine);
    PlayerA()->ExecuteCommand(self, true);
    EXPECT_EQ(pMine->GetLivingUnitCount(), 4);
    EXPECT_NE(pMine->GetState(), CForm::STATE_ROUTED);

    CCommandItem foreign = Order(PlayerA(), CT_FORMUNITE);
    foreign.aTargetForms.Add(pMine);
    foreign.aTargetForms.Add(pTheirs);
    PlayerA()->ExecuteCommand(foreign, true);
    EXPECT_EQ(pTheirs->GetLivingUnitCount(), 4);

    CCommandItem army = Order(PlayerA(), CT_SEREGCREATE);
    army.aTargetForms.Add(pTheirs);
    PlayerA()->ExecuteCommand(army, true);
    EXPECT_EQ(PlayerA()->GetArmyCount(), 0);

    // Past the list there is no form to order.
    EXPECT_EQ(PlayerA()->GetForm(PlayerA()->GetFormCount()), nullptr);
    // PlayerA has a single form, so GetForm(7) gives null and the order has no source. Nothing is
    // compared afterwards; the order just has to return.
    PlayerA()->ExecuteCommand(Order(PlayerA(), CT_FORMSTOP, PlayerA()->GetForm(7)), true);
}

TEST_F(PlayerTest, UnitingTwoOwnFormsOfOneTypeMovesTheSoldiers)
{
    CForm* pA = MakeTroop(PlayerA(), 4);
    CForm* pB = MakeTroop(PlayerA(), 3, 300.0f, 100.0f);
    CCommandItem unite = Order(PlayerA(), CT_FORMUNITE);
    unite.aTargetForms.Add(pA);
    unite.aTargetForms.Add(pB);
    PlayerA()->ExecuteCommand(unite, true);
    // The soldiers go to the form named first: 4 + 3 = 7. The second form object still exists
    // afterwards, with no living soldiers.
    EXPECT_EQ(pA->GetLivingUnitCount(), 7);
    EXPECT_EQ(pB->GetLivingUnitCount(), 0);
}

TEST_F(PlayerTest, SpellOfAnEnemyKindGoesToEveryEnemyAsItsOwnObject)
{
    // The added player gets index 2 and becomes PlayerA's second enemy, since one enemy could not
    // show whether the spell is shared.
    m_pCore->AddPlayer(new CPlayer());
    PlayerA()->AddEnemy(m_pCore->GetPlayer(2));
    CForm* pCaster = MakeTroop(PlayerA(), 2);
    pCaster->AddAbility(72, true, -1);
    CCommandItem cast = Order(PlayerA(), CT_ACTIVATEFORMMAGIC, pCaster);
    cast.pMagic = CreateSpellById(72);
    ASSERT_NE(cast.pMagic, nullptr);
    PlayerA()->ExecuteCommand(cast, true);
    EXPECT_TRUE(PlayerB()->HasMagic(72));
    EXPECT_TRUE(m_pCore->GetPlayer(2)->HasMagic(72));
    const CMagicStore* pFirst = PlayerB()->GetMagicStore();
    const CMagicStore* pSecond = m_pCore->GetPlayer(2)->GetMagicStore();
    // The order carries a single spell object, yet two stores hold the spell afterwards, so the
    // pointers have to differ.
    EXPECT_NE(pFirst->GetAt(pFirst->FindSpell(72)), pSecond->GetAt(pSecond->FindSpell(72)));
    // The spells refer to their caster: they end before the caster's player goes.
    PlayerB()->ClearMagic();
    m_pCore->GetPlayer(2)->ClearMagic();
}
} // namespace
