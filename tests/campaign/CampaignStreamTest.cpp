// The campaign stream: a campaign with every list filled goes through a store and a load into a
// fresh manager and stores again to the same bytes; hand-made streams at the version gates load
// with the defaults; bad input fails the load and leaves the campaign, the relics' carriers and
// the roster heroes as they were.

#include "tests/campaign/CampaignFixture.h"
#include "tests/campaign/OldCampaignStream.h"

#include "system/campaign/objectives/Objective.h"
#include "system/campaign/objectives/ObjectiveKinds.h"
#include "system/gamedata/HeroRecordLink.h"
#include "system/gamedata/MissionDesc.h"
#include "system/gamedata/NoticeHandler.h"
#include "system/gamedata/UnitDataStore.h"
#include "system/gamedata/UnitTemplates.h"

#include <functional>

namespace
{
// These types are passed to Hero() to reach the roster heroes. HADREL and TERVIK are also written
// raw into the hand-made streams, so changing one of these values changes stream bytes as well as
// lookups.
constexpr int HADREL = 26;
constexpr int TERVIK = 24;
constexpr int BASKEL = 23;
constexpr int FENWALD = 25;
constexpr int ISTMAR = 44;

// Store, Load, Hero and MakeForm come from the fixture. A successful load puts a new manager into
// gpMissionManager, so a reference taken from Manager() before a load must not be used for what
// was loaded. Hero pointers stay good across a load, because the roster heroes are filled in
// place.
class CampaignStream : public CCampaignFixture
{
protected:
    // Every list of the campaign holds something.
    void FillCampaign()
    {
        CMissionManager& m = Manager();
        m.SetMissionIndex(3);
        m.AddGold(1234);
        m.AddFaith(5);
        m.SetMainHero(Hero(HADREL));
        m.AddAvailableHero(Hero(TERVIK));
        m.AddAvailableHero(Hero(BASKEL));
        m.AddForm(MakeForm("c_archers", 40));
        m.AddForm(MakeForm("c_archers", 30, Hero(TERVIK)));
        // The picks run against the list order, form 1 before form 0. A failed ASSERT leaves this
        // helper only and the calling test goes on, so a later mismatch may have its cause here.
        ASSERT_TRUE(m.SelectForm(1));
        ASSERT_TRUE(m.SelectForm(0));
        m.AddReserveForm(MakeForm("c_archers", 20, Hero(BASKEL)));
        m.AddFortificationForm(MakeForm("c_archers", 10, Hero(FENWALD)));
        SPoolEntryCreateInfo entry;
        entry.nUnitType = 2;
        entry.nRank = 3;
        ASSERT_NE(m.AddToUnitPool(entry), nullptr);
        m.AddRelic(m.GetRelic(0), true);
        m.AddRelic(m.GetRelic(3), true);
        // Attaching takes the relic off the owned list: relics 0 and 3 are added as owned, yet the
        // count after the load is 1. Together with the sold relic 6 this gives one relic in each
        // of the three states.
        ASSERT_TRUE(m.AttachRelicToHero(m.GetRelic(3), Hero(HADREL)));
        m.SellRelic(m.GetRelic(6));
        m.SetHeroHistory(Hero(ISTMAR), true);
        m.SetHeroHistory(Hero(TERVIK), false);
        m.GetFraction(FRACTION_LORRAINE)->ChangeInfluence(6);
        for (int nKind : {1, 0, 2})
        {
            std::unique_ptr<CObjective> pObjective = CreateObjective(nKind);
            pObjective->SetOffer(GetOfferingFraction(nKind), 2);
            // The fraction takes ownership here and pObjective is empty afterwards, so the mission
            // has to be looked up again below. Taking it on passes a raw pointer to that same
            // object, which stays with its fraction.
            m.AddFractionMission(GetOfferingFraction(nKind), std::move(pObjective));
        }
        CObjective* pTaken = m.FindFractionMission(0);
        ASSERT_TRUE(m.TakeOnMission(pTaken));
        // The offer and the taken mission are one object, so this state shows through both lists.
        // A load that made two objects of it would fail the pointer check in the round trip test.
        pTaken->SetState(CObjective::STATE_HOLDING);
        std::unique_ptr<CObjective> pHistory = CreateObjective(29);
        pHistory->SetState(CObjective::STATE_ACCOMPLISHED);
        m.AddMissionHistory(std::move(pHistory));
        auto pDesc = std::make_unique<CMissionDesc>();
        pDesc->SetTitleId(2935);
        pDesc->AddObjective(CMissionObjective());
        m.SetMissionDesc(std::move(pDesc));
        m.GetNoticeHandler().QueueNotice11();
        // This notice refers to a form, so a load has to point it at the new manager's form. The
        // round trip test asks HasForm with the form 1 it finds after loading.
        m.GetNoticeHandler().OnFormSlotsChanged(m.GetForm(1));
        m.SetFlags(0x80);
        m.SetServedFraction(FRACTION_FRENCH);
        m.AddRatingPoints(7);
        // A fresh manager's limit is 255, so this leaves 255 - 250 = 5, the number expected after
        // the load. The change is relative: calling it twice would not give 5 again.
        m.AddToMaxCaptainCount(-250);
        m.SetDifficulty(3);
        m.SetBattleWon(true);
    }
};
} // namespace

TEST_F(CampaignStream, AFullCampaignStoresLoadsIntoAFreshManagerAndStoresAgainToTheSameBytes)
{
    FillCampaign();
    // Level 6 goes into the stream and the live hero is then put back to 1, so the 6 found after
    // the load can only have come from the stored captain record.
    Hero(TERVIK)->SetLevel(6);
    const std::vector<BYTE> first = Store(Manager());
    // Kept for its address only. After the load it is compared with the new pointer and not read
    // through.
    CMissionManager* pBefore = gpMissionManager;
    Hero(TERVIK)->SetLevel(1);

    CString sError;
    ASSERT_TRUE(Load(first, CMissionManager::SAVE_VERSION, &sError)) << sError.GetString();
    EXPECT_NE(gpMissionManager, pBefore);
    CMissionManager& m = Manager();
    // Equal bytes show that the stored values survive the trip. They do not show that two lists
    // share one object or that a link leads to the roster's hero, which is why the checks below
    // compare pointers.
    EXPECT_EQ(Store(m), first);

    // The captains' records came back into the roster heroes.
    EXPECT_EQ(Hero(TERVIK)->GetLevel(), 6);
    // The missions taken on are the very offers of the fractions.
    ASSERT_EQ(m.GetTakenMissionCount(), 1);
    EXPECT_EQ(m.GetTakenMission(0), m.GetOfferedMissions(FRACTION_NORMANN)[0]);
    EXPECT_EQ(m.GetTakenMission(0)->GetState(), CObjective::STATE_HOLDING);
    EXPECT_EQ(m.FindFractionOfMission(m.GetTakenMission(0)), FRACTION_NORMANN);
    // Owned, carried and sold relics stand at their table positions.
    ASSERT_EQ(m.GetOwnedRelicCount(), 1);
    EXPECT_EQ(m.GetOwnedRelic(0), m.GetRelic(0));
    EXPECT_EQ(m.GetRelic(3)->GetHero(), Hero(HADREL));
    ASSERT_EQ(m.GetSoldRelicCount(), 1);
    EXPECT_EQ(m.GetSoldRelic(0), m.GetRelic(6));
    EXPECT_EQ(m.GetMainHero(), Hero(HADREL));
    EXPECT_EQ(m.GetFormCount(), 2);
    EXPECT_EQ(m.FindFormOfHero(Hero(TERVIK)), m.GetForm(1));
    // Baskel leads a reserve form, so this also shows that the search by hero goes beyond the
    // ordinary form list.
    EXPECT_EQ(m.FindFormOfHero(Hero(BASKEL)), m.GetReserveForm(0));
    EXPECT_EQ(m.GetFortificationFormCount(), 1);
    EXPECT_EQ(m.GetSelectedForms().GetCount(), 2);
    EXPECT_EQ(m.GetUnitPoolCount(), 1);
    EXPECT_EQ(m.GetFraction(FRACTION_LORRAINE)->GetInfluence(), 6);
    EXPECT_EQ(m.GetFraction(FRACTION_LORRAINE)->GetBandMissions().size(), 1u);
    EXPECT_TRUE(m.GetNoticeHandler().HasForm(m.GetForm(1)));
    EXPECT_EQ(m.GetMissionHistoryEntry(0)->GetState(), CObjective::STATE_ACCOMPLISHED);
    EXPECT_EQ(m.GetAvailableHeroes().GetCount(), 2);
    EXPECT_EQ(m.GetMaxCaptainCount(), 5);
    EXPECT_EQ(m.GetDifficulty(), 3);
    EXPECT_TRUE(m.IsBattleWon());
    // at() throws when the hero has no entry, so a lost history entry fails here too, not just a
    // wrong flag.
    EXPECT_EQ(m.GetHeroHistory().at(Hero(ISTMAR)), true);
}

// The reads below follow the order in which Serialize writes. A field added, removed or moved
// there shifts everything after it, and this test has to be changed along with it.
TEST_F(CampaignStream, FormsWithoutCaptainsWriteTheEndMarkRightAfterTheThirdMarker)
{
    // Markers and counts of an empty campaign, read back by hand up to the captains.
    CSLMemBuffer out(true, false);
    Manager().Serialize(out);
    // The flush comes before the bytes and their length are taken for the reading buffer.
    out.Flush();
    CSLMemBuffer in(false, false);
    in.SetData(out.GetData(), out.GetLength());
    ULONG nValue = 0;
    int nInt = 0;
    BYTE nByte = 0;
    bool bFlag = true;
    // The && looks at the value only after the read has succeeded, so a stream that is too short
    // fails on the read and not on a stale value.
    ASSERT_TRUE(in.GetULong(nValue) && nValue == 0xAAFEEFBB);
    // These three fields are read merely to get past them; their values are not checked here.
    ASSERT_TRUE(in.GetInt(nInt) && in.GetByte(nByte) && in.GetBool(bFlag));
    ASSERT_TRUE(in.GetInt(nInt) && nInt == CRelic::COUNT);
    // Each relic has one flag for whether a hero carries it. A true flag is followed by the hero's
    // type, as hadrelCarriesRelic0 writes it further down; with no carriers the flags stand side
    // by side and the loop can read them without a gap.
    for (int i = 0; i < CRelic::COUNT; ++i)
        ASSERT_TRUE(in.GetBool(bFlag) && !bFlag);
    ASSERT_TRUE(in.GetInt(nInt) && nInt == 0);
    ASSERT_TRUE(in.GetULong(nValue) && nValue == 0xAAFEEFBB);
    // It starts at 1 so that a read which reported success without storing anything would still
    // fail the test for 0.
    UINT nSelected = 1;
    ASSERT_TRUE(in.GetUInt(nSelected) && nSelected == 0);
    ASSERT_TRUE(in.GetInt(nInt) && nInt == 0);
    ASSERT_TRUE(in.GetInt(nInt) && nInt == 0);
    ASSERT_TRUE(in.GetULong(nValue) && nValue == 0xAAFEEFBB);
    // The captains have no count in front of them. Each record starts with the hero's type as a
    // ULONG, and the end mark is a ULONG in that same place, so with no captains it is the first
    // value after the marker.
    ASSERT_TRUE(in.GetULong(nValue));
    EXPECT_EQ(nValue, CMissionManager::CAPTAINS_END_MARK);
}


// A field missing from an old stream ends up in one of two ways. Some keep what the manager held
// before the load, such as the served fraction, the captain limit, the rating and the sold relic;
// others take a fixed default, such as the mission index of -1. The loop therefore gives the old
// manager recognisable values first.
TEST_F(CampaignStream, StreamsAtTheVersionGatesLoadWithTheDefaultsOfTheFieldsTheyLack)
{
    struct SCase
    {
        ULONG nVersion;
        int nState;         // of the objective taken on
        int nFraction;      // its offering fraction
        int nMission;       // its mission index
        int nReserveServed; // the served fraction after the load
        int nMaxInfluence;  // of every fraction
        size_t nBands;      // of every fraction
        int nCaptainLimit;  // 9 was held before the load
        int nRating;        // 19 was held before the load
        // This is the table index of the sold relic, not a count. The count is 1 in each row:
        // below version 20 the relic sold beforehand (2) stays, and from 20 on the stream's relic
        // (9) replaces it instead of joining it.
        int nSoldRelics;    // one was sold before the load, relic table index 2
    };
    // Reading down a column shows where a field comes in: the captain limit, for instance, turns
    // from 9 to 7 between the rows 6 and 11. Versions between two rows are not tried, so the table
    // alone does not fix the exact gate.
    const SCase aCases[] = {
        {0, CObjective::STATE_HOLDING, FRACTION_NONE, -1, FRACTION_FRENCH, 0, 0, 9, 19, 2},
        {1, CObjective::STATE_ACCOMPLISHED, FRACTION_NONE, -1, FRACTION_FRENCH, 0, 0, 9, 19, 2},
        {3, CObjective::STATE_ACCOMPLISHED, FRACTION_NONE, -1, FRACTION_FRENCH, 5, 0, 9, 19, 2},
        {4, CObjective::STATE_ACCOMPLISHED, FRACTION_NONE, -1, FRACTION_LORRAINE, 5, 0, 9, 19, 2},
        {6, CObjective::STATE_ACCOMPLISHED, FRACTION_NONE, -1, FRACTION_LORRAINE, 5, 0, 9, 19, 2},
        {11, CObjective::STATE_ACCOMPLISHED, FRACTION_NONE, -1, FRACTION_LORRAINE, 5, 0, 7, 19, 2},
        {12, CObjective::STATE_ACCOMPLISHED, FRACTION_NONE, -1, FRACTION_LORRAINE, 5, 1, 7, 19, 2},
        {14, CObjective::STATE_ACCOMPLISHED, FRACTION_NORMANN, 5, FRACTION_LORRAINE, 5, 1, 7, 33, 2},
        {20, CObjective::STATE_ACCOMPLISHED, FRACTION_NORMANN, 5, FRACTION_LORRAINE, 5, 1, 7, 33, 9},
        {21, CObjective::STATE_ACCOMPLISHED, FRACTION_NORMANN, 5, FRACTION_LORRAINE, 5, 1, 7, 33, 9},
        {22, CObjective::STATE_ACCOMPLISHED, FRACTION_NORMANN, 5, FRACTION_LORRAINE, 5, 1, 7, 33, 9},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.nVersion);
        // Each row needs a manager of its own, otherwise the values loaded by the row before would
        // pass for those held before the load.
        delete gpMissionManager;
        gpMissionManager = new CMissionManager(0);
        Manager().SetServedFraction(FRACTION_FRENCH);
        // 255 - 246 = 9, the captain limit the older rows expect to find again.
        Manager().AddToMaxCaptainCount(-246);
        // The rating starts at 10, so this makes the 19 that the rows before version 14 keep.
        Manager().AddRatingPoints(9);
        Manager().SellRelic(Manager().GetRelic(2));
        SOldStream s;
        s.nVersion = c.nVersion;
        CString sError;
        ASSERT_TRUE(Load(Bytes(s), c.nVersion, &sError)) << sError.GetString();
        CMissionManager& m = Manager();
        EXPECT_EQ(m.GetSaveVersion(), c.nVersion);
        ASSERT_EQ(m.GetTakenMissionCount(), 1);
        const CObjective* pTaken = m.GetTakenMission(0);
        EXPECT_EQ(pTaken, m.FindFractionMission(0));
        EXPECT_EQ(pTaken->GetState(), c.nState);
        EXPECT_EQ(pTaken->GetFraction(), c.nFraction);
        EXPECT_EQ(pTaken->GetMissionIndex(), c.nMission);
        // The kind's own difficulty stays before version 21.
        EXPECT_EQ(pTaken->GetDifficulty(), c.nVersion >= 21 ? 2 : 0);
        EXPECT_EQ(m.GetServedFraction(), c.nReserveServed);
        EXPECT_EQ(m.GetReserveFormCount(), 0);
        EXPECT_EQ(m.GetFraction(FRACTION_PROVANCE)->GetInfluence(), 3);
        EXPECT_EQ(m.GetFraction(FRACTION_PROVANCE)->GetMaxInfluence(), c.nMaxInfluence);
        EXPECT_EQ(m.GetFraction(FRACTION_FRENCH)->GetBandMissions().size(), c.nBands);
        EXPECT_EQ(m.GetMaxCaptainCount(), c.nCaptainLimit);
        EXPECT_EQ(m.GetRatingPoints(), c.nRating);
        ASSERT_EQ(m.GetSoldRelicCount(), 1);
        EXPECT_EQ(m.GetSoldRelic(0), m.GetRelic(c.nSoldRelics));
        EXPECT_EQ(m.GetOwnedRelic(0), m.GetRelic(1));
        // No table column covers this gate: the rows up to 14 expect the start level and the rows
        // from 20 on expect the stored 2.
        EXPECT_EQ(m.GetMachineLevel(), c.nVersion >= 17 ? 2u : CMissionManager::START_MACHINE_LEVEL);
    }
}

// The stored difficulty is 0 and the value kept in its place is 2, so the result tells which was
// used. Version 18 gives 2 although start and mission differ (0 and 3). From 19 on, start 0 with
// mission 3 takes the stored 0, while start 3 with mission 3 is the first mission and keeps 2.
TEST_F(CampaignStream, TheStoredDifficultyIsTakenOnlyOutsideTheFirstMission)
{
    struct SCase
    {
        ULONG nVersion;
        int nStart;
        int nMission;
        int nExpected;
    } aCases[] = {{18, 0, 3, 2}, {19, 0, 3, 0}, {19, 3, 3, 2}, {21, 0, 3, 0}, {21, 3, 3, 2}};
    for (const SCase& c : aCases)
    {
        // Version and start are packed into one number to name the row: 1903 is version 19 with
        // start 3.
        SCOPED_TRACE(c.nVersion * 100 + static_cast<ULONG>(c.nStart));
        delete gpMissionManager;
        gpMissionManager = new CMissionManager(0);
        SOldStream s;
        s.nVersion = c.nVersion;
        s.nStart = c.nStart;
        s.nMission = c.nMission;
        s.nDifficulty = 0;
        ASSERT_TRUE(Load(Bytes(s), c.nVersion));
        EXPECT_EQ(Manager().GetDifficulty(), c.nExpected);
    }
}

TEST_F(CampaignStream, BadInputFailsTheLoadAndLeavesTheCampaignAndTheHeroesAsTheyWere)
{
    CHero* pTervik = Hero(TERVIK);
    // A captain record that raises Tervik's level, then the fault.
    const auto tervikAtLevel9 = [pTervik](CSLBuffer& b)
    {
        b.PutULong(TERVIK);
        // The live hero serves as the pattern: raised to 9, written out and set back, so level 9
        // exists only in the bytes. A failed load that had already applied the record would show
        // up as level 9 in the check after it.
        const int nLevel = pTervik->GetLevel();
        pTervik->SetLevel(9);
        pTervik->Serialize(b);
        pTervik->SetLevel(nLevel);
    };
    const auto hadrelCarriesRelic0 = [](CSLBuffer& b)
    {
        b.PutBool(true);
        b.PutULong(HADREL);
    };
    struct SCase
    {
        const char* pszName;
        std::function<void(SOldStream&)> make;
        // Only the beginning is compared, so the rest of the message may change freely. It also
        // tells which part of the load refused the input.
        const char* pszText; // the start of the failure text
    };
    const SCase aCases[] = {
        {"wrong marker", [](SOldStream& s) { s.bBadMarker = true; }, "MissionManager::"},
        {"nine relics", [](SOldStream& s) { s.nRelics = 9; }, "Relics cannot be loaded!"},
        {"owned relic 10", [](SOldStream& s) { s.nOwnedRelic = 10; }, "MissionManager::"},
        {"owned relic -2", [](SOldStream& s) { s.nOwnedRelic = -2; }, "MissionManager::"},
        {"offer of kind 37", [](SOldStream& s) { s.nOfferKind = 37; }, "MissionManager::"},
        {"taken kind no fraction offers", [](SOldStream& s) { s.nTakenKind = 5; }, "MissionManager::"},
        {"captain type without hero",
         [&](SOldStream& s)
         {
             // The inner lambda is kept in the stream and refers to tervikAtLevel9, a local of
             // this test, so the stream must not outlive the test body.
             s.writeCaptains = [&](CSLBuffer& b)
             {
                 tervikAtLevel9(b);
                 b.PutULong(2);
             };
         },
         "MissionManager::"},
        {"captain record of another type",
         [&](SOldStream& s)
         {
             s.writeCaptains = [&](CSLBuffer& b)
             {
                 b.PutULong(TERVIK);
                 // The type is changed just while the record is written, so the key says TERVIK
                 // and the record says 2. It has to be set back at once, because the hero is
                 // shared with the cases that follow.
                 pTervik->m_Properties.m_eType = 2;
                 pTervik->Serialize(b);
                 pTervik->m_Properties.m_eType = TERVIK;
             };
         },
         "MissionManager::"},
        {"roster type without hero",
         [&](SOldStream& s)
         {
             s.writeCaptains = tervikAtLevel9;
             // The roster section starts with a count, unlike the captains. By the time its
             // unknown type 2 is met, a sound captain record has already been read, and that must
             // leave no trace either.
             s.writeRoster = [](CSLBuffer& b)
             {
                 b.PutInt(1);
                 b.PutULong(2);
             };
         },
         "GameShell::SerializeHeroRoster"},
        {"end mark never comes",
         [&](SOldStream& s)
         {
             s.writeCaptains = tervikAtLevel9;
             s.bEndMark = false;
         },
         "MissionManager::"},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        CMissionManager* pBefore = gpMissionManager;
        // The cases share one manager, as a failed load leaves it in place. Adding gold each time
        // gives it a new amount per case, so an old state brought back by mistake would be
        // noticed.
        Manager().AddGold(100);
        const int nGold = Manager().GetGold();
        const int nLevel = pTervik->GetLevel();
        SOldStream s;
        // Set before make() runs, so a case could still replace it. Relic 0 gets a carrier in the
        // stream, and the null check below shows that the failed load did not attach it.
        s.writeCarrierOfRelic0 = hadrelCarriesRelic0;
        c.make(s);
        CString sError;
        EXPECT_FALSE(Load(Bytes(s), CMissionManager::SAVE_VERSION, &sError));
        // With start position 0, rfind can match at the very beginning or not at all, so a result
        // of 0 means that the message starts with the text.
        EXPECT_EQ(std::string(sError.GetString()).rfind(c.pszText, 0), 0u) << sError.GetString();
        EXPECT_EQ(gpMissionManager, pBefore);
        EXPECT_EQ(Manager().GetGold(), nGold);
        EXPECT_EQ(Manager().GetTakenMissionCount(), 0);
        EXPECT_EQ(Manager().GetRelic(0)->GetHero(), nullptr);
        EXPECT_EQ(pTervik->GetLevel(), nLevel);
        EXPECT_EQ(Hero(TERVIK), pTervik);
    }
    // A relic index of -1 stands for none and is passed over.
    SOldStream skipped;
    skipped.nOwnedRelic = -1;
    ASSERT_TRUE(Load(Bytes(skipped), CMissionManager::SAVE_VERSION));
    EXPECT_EQ(Manager().GetOwnedRelicCount(), 0);
}

// Every proper prefix is tried, from no bytes at all to all but the last. That even the last one
// fails shows that the loader needs the final byte.
TEST_F(CampaignStream, AnyCountPastTheDataFailsWithoutReadingPastIt)
{
    SOldStream s;
    std::vector<BYTE> bytes = Bytes(s);
    for (size_t nCut = 0; nCut < bytes.size(); ++nCut)
    {
        // A copy of just nCut bytes, not a shorter length over the full data: a read past the cut
        // then leaves the vector, where a sanitizer can see it.
        const std::vector<BYTE> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(nCut));
        EXPECT_FALSE(Load(cut, CMissionManager::SAVE_VERSION)) << nCut;
    }
    // The full data must load after all the failures, which shows that the cut was what made them
    // fail.
    EXPECT_TRUE(Load(bytes, CMissionManager::SAVE_VERSION));
}

TEST_F(CampaignStream, TheCampaignsHeroesAreLiveRosterHeroesAfterABattleSaveAndLoad)
{
    CMissionManager& m = Manager();
    m.SetMainHero(Hero(HADREL));
    m.AddAvailableHero(Hero(TERVIK));
    m.AddRelic(m.GetRelic(0), true);
    ASSERT_TRUE(m.AttachRelicToHero(m.GetRelic(0), Hero(BASKEL)));
    CScriptBattle& battle = *m_pBattle;
    battle.AddPlayer(false);
    battle.AddPlayer(true);
    battle.AddForm(0, {"Knights", 8, 1000, 1000});
    battle.AddForm(1, {"Raiders", 8, 3000, 3000});
    // The battle fixture points gpMissionManager at its own manager while it runs.
    CMissionManager* pCampaign = gpMissionManager;
    ASSERT_TRUE(battle.Start());
    battle.RunFrames(20);
    const std::vector<BYTE> save = battle.Save();
    ASSERT_TRUE(battle.Load(save, battle));
    battle.RunFrames(20);
    // m was bound before the battle and still names the campaign, but whatever goes through the
    // global pointer needs it put back.
    gpMissionManager = pCampaign;
    EXPECT_EQ(m.GetMainHero(), Hero(HADREL));
    EXPECT_EQ(m.GetAvailableHeroes()[0], Hero(TERVIK));
    EXPECT_EQ(m.GetRelic(0)->GetHero(), Hero(BASKEL));
    // Touching them reads live objects (the sanitizer build would catch a freed one).
    EXPECT_GE(m.GetMainHero()->GetLevel(), 1);
    EXPECT_GE(m.GetAvailableHeroes()[0]->GetLevel(), 1);
    EXPECT_GE(m.GetRelic(0)->GetHero()->GetLevel(), 1);
    EXPECT_EQ(Store(m), Store(m));
}

// A loaded campaign's heroes are what its next battles start from: the level start gives every
// roster hero back his record, and the load makes the loaded heroes those records.
TEST_F(CampaignStream, TheNextLevelStartsFromTheLoadedCampaignsHeroes)
{
    CHero* pHero = Hero(HADREL);
    Manager().SetMainHero(pHero);
    // This brings the hero to his roster record first, so nBefore is the record's experience and
    // not something left on the hero earlier.
    gpGameShell->RestoreHeroesForLevel();
    const int nBefore = pHero->m_Properties.m_nExperience;
    pHero->SetXP(nBefore + 5000);
    const std::vector<BYTE> save = Store(Manager());
    // The extra 5000 was on the live hero alone, so the restore wipes it out. Without this step
    // the load would find the value already there and prove nothing.
    gpGameShell->RestoreHeroesForLevel();
    ASSERT_EQ(pHero->m_Properties.m_nExperience, nBefore) << "the roster's record is the hero before the experience";
    ASSERT_TRUE(Load(save, CMissionManager::SAVE_VERSION));
    EXPECT_EQ(pHero->m_Properties.m_nExperience, nBefore + 5000);
    // The same call that took the experience away before the load must now leave it, since the
    // load has made the loaded hero the record.
    gpGameShell->RestoreHeroesForLevel();
    EXPECT_EQ(pHero->m_Properties.m_nExperience, nBefore + 5000);
}

TEST_F(CampaignStream, ALoadKeepsTheBattleSetupSelectsTheMainHerosFormAndGivesCaptainsTheirOwnRecords)
{
    CMissionManager& before = Manager();
    before.SetMainHero(Hero(HADREL));
    before.AddForm(MakeForm("c_archers", 40));
    before.AddForm(MakeForm("c_archers", 30, Hero(HADREL)));
    SPoolEntryCreateInfo entry;
    entry.nUnitType = 2;
    entry.pCaptain = Hero(TERVIK);
    ASSERT_NE(before.AddToUnitPool(entry), nullptr);
    auto pDesc = std::make_unique<CMissionDesc>();
    pDesc->SetMaxFormCount(4);
    before.SetMissionDesc(std::move(pDesc));
    before.GetMapData().m_sMapName = "MAPS\\Mission3.map";
    const std::vector<BYTE> bytes = Store(before);

    ASSERT_TRUE(Load(bytes, CMissionManager::SAVE_VERSION));
    CMissionManager& m = Manager();
    EXPECT_EQ(m.GetMapData().m_sMapName, CString("MAPS\\Mission3.map"));
    // The stream stored no selection; the main hero's form is chosen again, the mission limits
    // the forms.
    ASSERT_EQ(m.GetSelectedFormCount(), 1);
    // Looked up by hero, since the pointers taken from the old manager do not belong to the loaded
    // campaign.
    CFormData* pHeroForm = m.FindFormOfHero(Hero(HADREL));
    EXPECT_EQ(m.GetForm(m.GetSelectedForm(0)), pHeroForm);
    // Each record is a copy of the captain type's template, never the template itself, and a
    // copied form copies its record.
    const CHeroRecordLink& captain = pHeroForm->GetFormMapData().m_pHeroTemplate;
    EXPECT_TRUE(captain.IsOwn());
    EXPECT_NE(captain.Get(), GetUnitTypeProperties(HADREL));
    EXPECT_EQ(captain->m_eType, static_cast<EGYSEGTIPUS>(HADREL));
    const CHeroRecordLink& poolCaptain = m.GetUnitPoolEntry(0)->GetFormMapData().m_pHeroTemplate;
    EXPECT_TRUE(poolCaptain.IsOwn());
    EXPECT_NE(poolCaptain.Get(), GetUnitTypeProperties(TERVIK));
    const CFormData copy = *pHeroForm;
    EXPECT_TRUE(copy.GetFormMapData().m_pHeroTemplate.IsOwn());
    EXPECT_NE(copy.GetFormMapData().m_pHeroTemplate.Get(), captain.Get());
    // The two forms hold different record objects and still compare equal, so the comparison
    // cannot go by the address of the record.
    EXPECT_TRUE(copy == *pHeroForm);
}

TEST_F(CampaignStream, ACaptainAttachedOrAddedFromASetupHoldsHisOwnRecord)
{
    CMissionManager& m = Manager();
    CFormData* pAttached = MakeForm("c_archers", 30, Hero(TERVIK));
    m.AddForm(pAttached);
    EXPECT_TRUE(pAttached->GetFormMapData().m_pHeroTemplate.IsOwn());

    // This is a copy of the form's data, so giving it another captain below does not touch
    // pAttached.
    SFormMapData setupEntry = pAttached->GetFormMapData();
    // Assigning a plain template pointer makes the link refer to the shared template. It becomes
    // an own record only when AddFormFromSetup builds the form, so later changes to the captain do
    // not reach the template.
    setupEntry.m_pHeroTemplate = GetUnitTypeProperties(BASKEL);
    EXPECT_FALSE(setupEntry.m_pHeroTemplate.IsOwn());
    CFormData* pAdded = m.AddFormFromSetup(setupEntry, 0, 0, 3, 3, 0, 0);
    ASSERT_NE(pAdded, nullptr);
    EXPECT_TRUE(pAdded->GetFormMapData().m_pHeroTemplate.IsOwn());
    EXPECT_EQ(pAdded->GetFormMapData().m_pHeroTemplate->m_eType, static_cast<EGYSEGTIPUS>(BASKEL));
    // The set-up's entry still refers to the shared template.
    EXPECT_EQ(setupEntry.m_pHeroTemplate.Get(), GetUnitTypeProperties(BASKEL));
}
