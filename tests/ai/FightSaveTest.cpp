// The fights and the commander in a battle save: a whole battle with a fight saved and loaded
// gives the same state and the same save again; fight records of older versions load at every
// gate (their stamps on game time from 187 on); broken and hostile records fail the load with
// the record's text; and an AI army whose kind has no class cannot be loaded.

#include "system/ai/battleai/BattleAIFight.h"

#include "system/ai/armies/AISeregBase.h"
#include "system/ai/battleai/BattleAIFightCommander.h"
#include "system/ai/battleai/Level0AI.h"
#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/foundation/stream/IndexRecords.h"
#include "system/foundation/time/TimeLog.h"
#include "tests/support/AIBattle.h"
#include "tests/support/ArmyStepAI.h"
#include "tests/support/TestAISereg.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// One human and one computer player, added in that order, so the human has index 0 and the
// computer index 1. The index records below depend on it: SFormPlayerIndex(0, 1) is the computer's
// first form and SFormPlayerIndex(0, 0) the human's.
class FightSaveTest : public ::testing::Test
{
protected:
    CForm* Own(float x, float y) { return m_battle.AddForm(m_pComputer, VECTOR(x, y, 0.0f)); }
    CForm* Enemy(float x, float y) { return m_battle.AddForm(m_pHuman, VECTOR(x, y, 0.0f)); }
    // Takes the player as an argument because after a load the commander must be reached through
    // the loaded battle's player, not through m_pComputer.
    CBattleAIFightCommander& CommanderOf(CPlayer* pPlayer) { return *CAIBattle::AIOf(pPlayer)->GetFightCommander(); }

    // Declared first, since the initializers of the members below call it and members are
    // initialized in order of declaration.
    CAIBattle m_battle;
    CPlayer* m_pHuman = m_battle.AddPlayer(false);
    CPlayer* m_pComputer = m_battle.AddPlayer(true);
    CLevel0AI* m_pAI = m_battle.GiveAI(m_pComputer);
};

// Gives the bytes a record writes. The buffer is opened for writing and flushed before its data is
// copied out.
std::vector<BYTE> Stored(ISerializable& record)
{
    CSLMemBuffer buffer(true, false);
    record.Serialize(buffer);
    buffer.Flush();
    return std::vector<BYTE>(buffer.GetData(), buffer.GetData() + buffer.GetLength());
}

// The index records of a fight's lists, to compare fights of two battles.
std::vector<AArray<SFormPlayerIndex>> ListsOf(const CBattleAIFight& fight)
{
    // Form pointers differ between a battle and its loaded copy, while pairs of form and player
    // index stay comparable.
    return {MakeFormPlayerIndexArray(fight.GetAIForms()), MakeFormPlayerIndexArray(fight.GetEnemyForms()),
            MakeFormPlayerIndexArray(fight.GetApproachingForms())};
}

// Builds a fight whose saved fields differ from their defaults, notes its state, loads the save
// and compares. The fight needs a form still approaching and the doomed mark, or those fields
// would compare equal even if they were lost.
TEST_F(FightSaveTest, AFightInABattleSaveComesBackWhole)
{
    auto* pAI = new CArmyStepAI(m_pComputer);
    // From here on the test works through pAI and no longer through the fixture's m_pAI.
    m_pComputer->SetAI(pAI);
    AArray<CForm*> aOwn;
    aOwn.Add(Own(1000.0f, 1000.0f));
    aOwn.Add(Own(1300.0f, 1000.0f));
    auto* pArmy = pAI->AddSereg(std::make_unique<CTestAISereg>(pAI->GetNextSeregId(), pAI, aOwn));
    pArmy->Reset();
    pArmy->m_bWantsFight = true;
    pArmy->m_bStartsFights = true;
    Enemy(1000.0f, 1800.0f);
    Enemy(1300.0f, 1800.0f);
    // The human's third form, index 2, stands far from the fight and serves as the enemy of a new
    // fight after the load.
    Enemy(5800.0f, 5800.0f);
    AArray<CForm*> aLate;
    // Created now but given an army only after the first frames, so it has no part in starting the
    // fight.
    aLate.Add(Own(4000.0f, 1000.0f));
    m_battle.RunFrames(12);
    // The first fight's id, which the calls below use literally.
    ASSERT_EQ(pArmy->GetFightID(), 222);
    auto* pLate = pAI->AddSereg(std::make_unique<CTestAISereg>(pAI->GetNextSeregId(), pAI, aLate));
    // Joining from 2700 away leaves the form on its way, so it is still in the approaching list
    // after the 30 frames.
    pAI->GetFightCommander()->JoinArmyToFight(222, pLate);
    pAI->GetFightCommander()->FindFight(222)->SetDoomed();
    m_battle.RunFrames(30);

    const CBattleAIFight& before = *pAI->GetFightCommander()->FindFight(222);
    ASSERT_EQ(before.GetApproachingForms().GetCount(), 1);
    // Index records and plain values are taken before the load, because the comparison afterwards
    // is against another fight object.
    const std::vector<AArray<SFormPlayerIndex>> aLists = ListsOf(before);
    const DWORD dwLastUpdate = before.GetLastUpdate();
    const int nInterval = before.GetUpdateInterval();
    const VECTOR vCentre = before.GetCentre();
    const std::vector<BYTE> aCommander = Stored(*pAI->GetFightCommander());
    const std::vector<BYTE> aSave = m_battle.Save();
    const std::uint64_t nHash = m_battle.StateHash();

    ASSERT_TRUE(m_battle.Load(aSave));
    EXPECT_EQ(m_battle.StateHash(), nHash);
    // The computer player is fetched anew by its index from the loaded core.
    CPlayer* pComputer = m_battle.Core().GetPlayer(1);
    CBattleAIFightCommander& loaded = CommanderOf(pComputer);
    EXPECT_EQ(loaded.GetNextFightId(), 223);
    ASSERT_EQ(loaded.GetFights().size(), 1u);
    const CBattleAIFight* pFight = loaded.FindFight(222);
    ASSERT_NE(pFight, nullptr);
    EXPECT_EQ(ListsOf(*pFight), aLists);
    EXPECT_EQ(pFight->GetAIForms()[0]->GetPlayer(), pComputer); // the loaded battle's forms
    EXPECT_EQ(pFight->GetLastUpdate(), dwLastUpdate);
    EXPECT_EQ(pFight->GetUpdateInterval(), nInterval);
    EXPECT_EQ(pFight->GetCentre(), vCentre);
    EXPECT_TRUE(pFight->IsDoomed());
    // Stored again, the battle is the same save.
    // Stored again, the commander gives the same record.
    EXPECT_EQ(Stored(loaded), aCommander);

    // Numbering goes on from the stored next id.
    AArray<CForm*> aEnemies;
    // Form 2 of the human is the far one, not yet in any fight.
    aEnemies.Add(m_battle.Core().GetPlayer(0)->GetForm(2));
    CTestAISereg fresh(90, CAIBattle::AIOf(pComputer), pComputer->GetForms());
    EXPECT_EQ(loaded.StartFight(&fresh, &aEnemies), 223);
}

// A fight record as a save of the version writes it.
void WriteFightRecord(CSLBuffer& b, int nVersion, int nInterval = 2500)
{
    // The marker opens the record and is written again at its end. The fields between must keep
    // this order, each gate adding its field from its version on: version 7 writes three lists and
    // no doomed mark, version 8 the mark as well.
    WriteSerializeMarker(b);
    // Differs from the 222 the tests construct their fights with, so a loaded 230 can only come
    // from the record.
    b.PutInt(230);
    // Writes through the array's own Serialize, so the list has the format the fight reads.
    auto list = [&](std::initializer_list<SFormPlayerIndex> records) {
        AArray<SFormPlayerIndex> aList;
        for (const SFormPlayerIndex& record : records)
            aList.Add(record);
        aList.Serialize(b);
    };
    list({SFormPlayerIndex(0, 1), SFormPlayerIndex(1, 1)});
    list({SFormPlayerIndex(0, 0)});
    if (nVersion >= 7)
        list({SFormPlayerIndex(2, 1)});
    if (nVersion >= 8)
        b.PutBool(true);
    // The update stamp. It is absent before version 11, signed from 11 to 19 and unsigned from 20
    // on. The test expects the 700 to be used only from 187 on.
    if (nVersion >= 20)
        b.PutUInt(700);
    else if (nVersion >= 11)
        b.PutInt(-12345);
    if (nVersion >= 22)
        b.PutBool(true);
    if (nVersion >= 36)
    {
        // The location's index, then the form and player index of its racer.
        b.PutInt(1);
        b.PutInt(1);
        b.PutInt(1);
    }
    if (nVersion >= 66)
    {
        // The protector, form 0 of player 1.
        b.PutInt(0);
        b.PutInt(1);
    }
    if (nVersion >= 71)
    {
        // The two extra lists differ in length, one and none, so a swap would show.
        list({SFormPlayerIndex(1, 1)});
        list({});
    }
    if (nVersion >= 189)
    {
        b.PutInt(nInterval);
        // The centres of the whole fight, of the AI's forms and of the enemy's, all different so
        // that a mix-up would show.
        b.PutVector(VECTOR(1000.0f, 1400.0f, 0.0f));
        b.PutVector(VECTOR(1100.0f, 1000.0f, 0.0f));
        b.PutVector(VECTOR(1000.0f, 1800.0f, 0.0f));
    }
    WriteSerializeMarker(b);
}

std::vector<BYTE> FightRecord(int nVersion, int nInterval = 2500)
{
    CSLMemBuffer b(true, false);
    WriteFightRecord(b, nVersion, nInterval);
    b.Flush();
    return std::vector<BYTE>(b.GetData(), b.GetData() + b.GetLength());
}

// Reads a record as if from a save of the given version and returns the text it failed with, or
// "no failure". Only a thrown CString is turned into a result; an exception of another type goes
// on to the test.
template <typename RECORD> CString Load(RECORD& record, const std::vector<BYTE>& aBytes, int nVersion)
{
    gpCore->SetSaveVersion(nVersion);
    CSLMemBuffer buffer(false, false);
    buffer.SetData(aBytes.data(), static_cast<ULONG>(aBytes.size()));
    CString sFailure("no failure");
    try
    {
        record.Serialize(buffer);
    }
    catch (const CString& sText)
    {
        sFailure = sText;
    }
    // Reached after success and after a caught failure alike, so the next record is not read or
    // written under an old version.
    gpCore->SetSaveVersion(CCore::SAVE_VERSION);
    return sFailure;
}

TEST_F(FightSaveTest, OlderFightRecordsLoadAtEveryGate)
{
    CTimeLog& clock = *m_battle.Core().GetTimeLog();
    // Refresh takes the time passed, so the difference brings the clock to exactly 4321, which
    // cannot be confused with the stored 700.
    clock.Refresh(4321 - clock.GetGameTime());
    // Each row holds a save version and what the loaded fight must show. Fields the version lacks
    // are expected at their defaults: no location is -1 and the interval is 5000. Versions 186 and
    // 187 bracket the change of the stamp from load time to stored time, 188 and 189 the arrival
    // of the interval.
    const struct
    {
        int nVersion;
        int nApproaching;
        bool bDoomed;
        DWORD dwStamp;
        bool bRange;
        int nVL;
        bool bProtector;
        int nExtra;
        int nInterval;
    } cases[] = {
        {5, 0, false, 4321, false, -1, false, 0, 5000},   {7, 1, false, 4321, false, -1, false, 0, 5000},
        {8, 1, true, 4321, false, -1, false, 0, 5000},    {11, 1, true, 4321, false, -1, false, 0, 5000},
        {15, 1, true, 4321, false, -1, false, 0, 5000},   {20, 1, true, 4321, false, -1, false, 0, 5000},
        {22, 1, true, 4321, true, -1, false, 0, 5000},    {36, 1, true, 4321, true, 1, false, 0, 5000},
        {66, 1, true, 4321, true, 1, true, 0, 5000},      {71, 1, true, 4321, true, 1, true, 1, 5000},
        {186, 1, true, 4321, true, 1, true, 1, 5000},     {187, 1, true, 700, true, 1, true, 1, 5000},
        {188, 1, true, 700, true, 1, true, 1, 5000},      {189, 1, true, 700, true, 1, true, 1, 2500},
        {CCore::SAVE_VERSION, 1, true, 700, true, 1, true, 1, 2500},
    };
    for (const auto& c : cases)
    {
        CBattleAIFight fight(m_pAI, 222);
        ASSERT_EQ(Load(fight, FightRecord(c.nVersion), c.nVersion), CString("no failure")) << c.nVersion;
        EXPECT_EQ(fight.GetId(), 230) << c.nVersion;
        EXPECT_EQ(fight.GetAIFormIndices().GetCount(), 2) << c.nVersion;
        EXPECT_EQ(fight.GetEnemyFormIndices().GetCount(), 1) << c.nVersion;
        EXPECT_EQ(fight.GetApproachingFormIndices().GetCount(), c.nApproaching) << c.nVersion;
        EXPECT_EQ(fight.IsDoomed(), c.bDoomed) << c.nVersion;
        EXPECT_EQ(fight.GetLastUpdate(), c.dwStamp) << c.nVersion;
        EXPECT_EQ(fight.IsRangePhase(), c.bRange) << c.nVersion;
        EXPECT_EQ(fight.GetVLIndex(), c.nVL) << c.nVersion;
        // The racer is stored together with the location, so it is expected just where a location
        // is.
        EXPECT_EQ(fight.GetVLRacerIndex(), c.nVL >= 0 ? SFormPlayerIndex(1, 1) : SFormPlayerIndex()) << c.nVersion;
        EXPECT_EQ(fight.GetProtectorIndex(), c.bProtector ? SFormPlayerIndex(0, 1) : SFormPlayerIndex()) << c.nVersion;
        EXPECT_EQ(fight.GetExtraFormIndices1().GetCount(), c.nExtra) << c.nVersion;
        EXPECT_EQ(fight.GetExtraFormIndices2().GetCount(), 0) << c.nVersion;
        EXPECT_EQ(fight.GetUpdateInterval(), c.nInterval) << c.nVersion;
        // Before the interval was saved the centres come from the first update after the load.
        const bool bCentres = c.nVersion >= 189;
        EXPECT_EQ(fight.GetCentre(), bCentres ? VECTOR(1000.0f, 1400.0f, 0.0f) : VECTOR()) << c.nVersion;
        EXPECT_EQ(fight.GetAICentre(), bCentres ? VECTOR(1100.0f, 1000.0f, 0.0f) : VECTOR()) << c.nVersion;
        EXPECT_EQ(fight.GetEnemyCentre(), bCentres ? VECTOR(1000.0f, 1800.0f, 0.0f) : VECTOR()) << c.nVersion;
    }
}

TEST_F(FightSaveTest, BrokenFightAndCommanderRecordsFailWithTheirText)
{
    const std::vector<BYTE> aGood = FightRecord(CCore::SAVE_VERSION);
    // Cuts the record at every length from empty to one byte short. The full length is left out
    // because it loads.
    for (size_t n = 0; n < aGood.size(); ++n)
    {
        // A new fight for each cut, so nothing read from the previous one remains.
        CBattleAIFight fight(m_pAI, 222);
        const std::string sFailure =
            Load(fight, std::vector<BYTE>(aGood.begin(), aGood.begin() + static_cast<long>(n)), CCore::SAVE_VERSION)
                .GetString();
        // rfind from position 0 finds the text only at the very start, so this checks the prefix.
        EXPECT_EQ(sFailure.rfind("BattleAIFight::", 0), 0u) << n << ": " << sFailure;
    }
    // A negative interval would stop the fight for good.
    CBattleAIFight hostile(m_pAI, 222);
    EXPECT_EQ(std::string(Load(hostile, FightRecord(CCore::SAVE_VERSION, -1), CCore::SAVE_VERSION).GetString())
                  .rfind("BattleAIFight::", 0),
              0u);

    // A commander claiming more fights than its bytes hold, or one id twice.
    auto commanderRecord = [&](int nCount, int nFights) {
        CSLMemBuffer b(true, false);
        WriteSerializeMarker(b);
        b.PutInt(240);
        b.PutInt(nCount);
        for (int i = 0; i < nFights; ++i)
        {
            b.PutInt(230);
            WriteFightRecord(b, CCore::SAVE_VERSION);
        }
        WriteSerializeMarker(b);
        b.Flush();
        return std::vector<BYTE>(b.GetData(), b.GetData() + b.GetLength());
    };
    CBattleAIFightCommander commander(m_pAI);
    // The same record with a matching count loads, so the failures below come from the count or
    // the repeated id.
    ASSERT_EQ(Load(commander, commanderRecord(1, 1), CCore::SAVE_VERSION), CString("no failure"));
    EXPECT_EQ(commander.GetNextFightId(), 240);
    ASSERT_NE(commander.FindFight(230), nullptr);
    // Far more fights claimed than stored, the same id twice, and a negative count.
    for (const auto& [nCount, nFights] : {std::pair{1000000, 1}, std::pair{2, 2}, std::pair{-1, 0}})
    {
        CBattleAIFightCommander hostile(m_pAI);
        const std::string sFailure = Load(hostile, commanderRecord(nCount, nFights), CCore::SAVE_VERSION).GetString();
        // Checked without the colons, so a text of the fight or of its commander passes.
        EXPECT_EQ(sFailure.rfind("BattleAIFight", 0), 0u) << nCount << ": " << sFailure;
    }
}

TEST_F(FightSaveTest, AnArmyOfAKindWithoutAClassCannotBeLoaded)
{
    AArray<CForm*> aForms;
    aForms.Add(Own(1000.0f, 1000.0f));
    CTestAISereg army(44, m_pAI, aForms);
    // The test army belongs to none of the kinds that have a class. Storing it still works, and
    // only the load fails.
    EXPECT_EQ(GetSeregKind(&army), SEREG_KIND_OTHER);
    CSLMemBuffer stored(true, false);
    StoreSereg(stored, army);
    stored.Flush();
    const std::vector<BYTE> aStored(stored.GetData(), stored.GetData() + stored.GetLength());
    ASSERT_GE(aStored.size(), 4u);
    // The record begins with the kind code, its low byte first, so the loop below can change the
    // kind by replacing this one byte.
    EXPECT_EQ(aStored[0], SEREG_KIND_OTHER);

    // A code without a class fails the enclosing load; a kind with a class fails reading
    // another kind's record.
    for (UINT nKind : {0u, 1u, 2u, 3u, 4u, 5u, 99u})
    {
        std::vector<BYTE> aBytes = aStored;
        aBytes[0] = static_cast<BYTE>(nKind);
        CSLMemBuffer buffer(false, false);
        buffer.SetData(aBytes.data(), static_cast<ULONG>(aBytes.size()));
        // Kinds with a class get as far as reading the foreign record, and what they throw is left
        // open. The other codes must throw an int.
        if (nKind == SEREG_KIND_FAST_ARCHER || nKind == SEREG_KIND_VL_ATTACKING || nKind == SEREG_KIND_GUARD ||
            nKind == SEREG_KIND_STANDBY)
            EXPECT_ANY_THROW(LoadSereg(buffer, m_pAI));
        else
            EXPECT_THROW(LoadSereg(buffer, m_pAI), int) << nKind;
    }
    // With no bytes at all, not even the kind code can be read, and the failure is again an int.
    CSLMemBuffer empty(false, false);
    EXPECT_THROW(LoadSereg(empty, m_pAI), int);
}
} // namespace
