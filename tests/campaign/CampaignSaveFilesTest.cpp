// The campaign's save files: the summary's bytes, the save's head, a save and load round trip,
// the autosaves' rotation, the listing, refused writes and bad files, and older and newer
// stored versions.

#include "tests/campaign/CampaignFixture.h"
#include "tests/campaign/OldCampaignStream.h"

#include "engine/scene/HeadlessCampaignPresentation.h"
#include "platform/win32/Time.h"
#include "system/campaign/objectives/Objective.h"
#include "system/campaign/objectives/ObjectiveKinds.h"
#include "system/gamedata/UnitTemplates.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
constexpr int HADREL = 26;
// 2024-05-06 07:08:09 UTC, a Monday.
constexpr LONGLONG SUMMARY_TIME = 1714979289;

// A file that cannot be opened gives an empty vector, because the iterator of a failed stream is
// at its end at once.
std::vector<unsigned char> FileBytes(const std::string& sPath)
{
    std::ifstream in(sPath, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// An output stream does not create folders, so the parent folder is made first.
void WriteBytes(const std::string& sPath, const std::vector<unsigned char>& aBytes)
{
    std::filesystem::create_directories(std::filesystem::path(sPath).parent_path());
    std::ofstream out(sPath, std::ios::binary);
    out.write(reinterpret_cast<const char*>(aBytes.data()), static_cast<std::streamsize>(aBytes.size()));
}

bool Exists(const std::string& sPath)
{
    return std::filesystem::exists(sPath);
}

// A clock set by hand replaces the system's, so the times written to the summaries are the same in
// every run and can be moved on purpose.
class CampaignSaveFiles : public CCampaignFixture
{
protected:
    void SetUp() override
    {
        CCampaignFixture::SetUp();
        m_clock.SetCalendarSeconds(SUMMARY_TIME);
        SetSystemClock(&m_clock);
    }
    void TearDown() override
    {
        // The clock is a member of the fixture, so the pointer to it must be withdrawn before the
        // fixture is destroyed.
        SetSystemClock(nullptr);
        CCampaignFixture::TearDown();
    }

    // A campaign of mission 3 with forms, a captain, gold and an offer taken on.
    void FillCampaign()
    {
        CMissionManager& m = Manager();
        m.StartNewCampaign(Hero(HADREL));
        m.SetMissionIndex(3);
        for (int nKind : {1, 0})
        {
            std::unique_ptr<CObjective> pObjective = CreateObjective(nKind);
            // The offer has to be set before the next line, where ownership moves to the manager
            // and leaves pObjective empty.
            pObjective->SetOffer(GetOfferingFraction(nKind), 3);
            m.AddFractionMission(GetOfferingFraction(nKind), std::move(pObjective));
        }
        // A failed ASSERT in a helper leaves only the helper; the calling test would go on with a
        // half-filled campaign.
        ASSERT_TRUE(m.TakeOnMission(m.FindFractionMission(0)));
        // The selection a load makes again when the mission limits the forms.
        m.GetMissionDesc();
        m.ClearBattleForms();
        // And the notices it recomputes.
        m.GetNoticeHandler().CheckNotices();
    }

    CManualClock m_clock;
};
} // namespace

TEST_F(CampaignSaveFiles, TheSummaryIsTheTablesBytesAndReadsBackWithoutDayOfWeekAndMilliseconds)
{
    SSaveSummary summary;
    summary.nMissionIndex = 3;
    summary.sTitle = "T";
    summary.sHeroName = "Al";
    // The third value is the day of the week and the last the milliseconds. Neither appears in the
    // expected bytes below.
    summary.time = {2024, 5, 1, 6, 7, 8, 9, 123};
    // The first number counts the bytes after it: 4 for the mission, 4 + 1 for the title, 4 + 2
    // for the hero's name and 6 * 2 for the time make 27, so the whole is 31 bytes. Numbers are
    // stored low byte first: 0xe8, 0x07 is the year 2024.
    const std::vector<unsigned char> aExpected = {27, 0, 0, 0, 3,   0, 0, 0, 1, 0, 0, 0, 'T', 2, 0, 0, 0, 'A',
                                                  'l', 0xe8, 0x07, 5, 0, 6, 0, 7, 0, 8, 0, 9, 0};
    EXPECT_EQ(CMissionManager::EncodeSaveSummary(summary), aExpected);
    summary.sTitle.Empty();
    summary.sHeroName.Empty();
    // Without the three letters, 31 - 3 = 28 bytes remain: an empty string still writes its length
    // of 0.
    EXPECT_EQ(CMissionManager::EncodeSaveSummary(summary).size(), 28u);

    summary.sTitle = "T";
    summary.sHeroName = "Al";
    WriteBytes("SaveGame/Hand.inf", aExpected);
    SSaveSummary read;
    // The campaign's functions take backslashes while the file was written with a forward slash.
    // Both spellings have to reach the same file.
    ASSERT_TRUE(CMissionManager::LoadManagementInfo("SaveGame\\Hand.inf", read));
    EXPECT_EQ(read.nMissionIndex, 3);
    EXPECT_EQ(read.sTitle, CString("T"));
    EXPECT_EQ(read.sHeroName, CString("Al"));
    // The two values that are not stored come back as 0, although the day was a Monday.
    const SSystemTime expected = {2024, 5, 0, 6, 7, 8, 9, 0};
    EXPECT_TRUE(read.time == expected);

    // The written summary takes the clock's universal time.
    CMissionManager& m = Manager();
    m.SetMainHero(Hero(HADREL));
    m.SetMissionIndex(3);
    ASSERT_TRUE(m.WriteSaveInfo("SaveGame\\Clock.inf"));
    ASSERT_TRUE(CMissionManager::LoadManagementInfo("SaveGame\\Clock.inf", read));
    EXPECT_TRUE(read.time == expected);
    EXPECT_EQ(read.sHeroName, GetHeroName(HADREL));
    EXPECT_EQ(read.sTitle, m.GetMissionTitle());
}

TEST_F(CampaignSaveFiles, ASaveLoadedIntoAResetManagerGivesBackTheSameCampaign)
{
    FillCampaign();
    ASSERT_TRUE(Manager().SaveManagement("SaveGame\\One.sav"));
    const std::vector<unsigned char> aFile = FileBytes("SaveGame/One.sav");
    // The checks below read the first eight bytes, so a shorter file must end the test here.
    ASSERT_GE(aFile.size(), 8u);
    ULONG nCount = 0;
    std::memcpy(&nCount, aFile.data(), 4);
    // The file opens with a byte count that leaves out its own four bytes.
    EXPECT_EQ(nCount, aFile.size() - 4);
    // The version follows the count as a plain four-byte number, low byte first: 0x15 is 21.
    EXPECT_EQ(std::vector<unsigned char>(aFile.begin() + 4, aFile.begin() + 8),
              (std::vector<unsigned char>{0x15, 0, 0, 0}));
    EXPECT_TRUE(Exists("SaveGame/One.inf"));
    // The whole stored state is kept before the reset and serves as the measure after the load, so
    // a field lost on the way shows up even without a check of its own.
    const std::vector<BYTE> before = Store(Manager());

    Manager().ResetCampaign();
    // A load puts a new manager in place of the old one. References and pointers into the old
    // manager must not be used afterwards, so m is taken after the load.
    CMissionManager* pOld = gpMissionManager;
    ASSERT_TRUE(CMissionManager::LoadManagement("SaveGame\\One.sav"));
    EXPECT_NE(gpMissionManager, pOld);
    CMissionManager& m = Manager();
    EXPECT_EQ(Store(m), before);
    EXPECT_EQ(m.GetSaveVersion(), static_cast<ULONG>(CMissionManager::SAVE_VERSION));
    EXPECT_EQ(m.GetMissionIndex(), 3);
    EXPECT_EQ(m.GetMainHero(), Hero(HADREL));
    ASSERT_EQ(m.GetTakenMissionCount(), 1);
    // The taken mission must be the same object as the one in the fraction's list, not an equal
    // copy, so the load has to link the two again.
    EXPECT_EQ(m.GetTakenMission(0), m.FindFractionMission(0));
    EXPECT_TRUE(m_pBattle->Log().find("LoadManagement finished without error") != std::string::npos);

    // Saving again replaces both files.
    m.AddGold(5);
    ASSERT_TRUE(m.SaveManagement("SaveGame\\One.sav"));
    EXPECT_NE(FileBytes("SaveGame/One.sav"), aFile);
}

TEST_F(CampaignSaveFiles, ALoadOnTheManagementScreenPlacesTheHeroAndRefreshesThePanels)
{
    FillCampaign();
    ASSERT_TRUE(Manager().SaveManagement("SaveGame\\Shown.sav"));
    HeadlessCampaignPresentation().Reset();
    // The screen flag is set after the reset, so the reset cannot undo it before the load looks at
    // it.
    HeadlessCampaignPresentation().SetManagementScreen(true);
    ASSERT_TRUE(CMissionManager::LoadManagement("SaveGame\\Shown.sav"));
    EXPECT_EQ(HeadlessCampaignPresentation().GetPanelRefreshCount(), 1);
    ASSERT_EQ(HeadlessCampaignPresentation().GetFigures().size(), 1u);
    EXPECT_EQ(HeadlessCampaignPresentation().GetFigures()[0].pHero, Hero(HADREL));
    // The presentation is reached through a global function and outlasts the test, so the screen
    // flag and figures set here should not reach the next one.
    HeadlessCampaignPresentation().Reset();
}

TEST_F(CampaignSaveFiles, TheAutosavesRotateTheOldestFurthest)
{
    CMissionManager& m = Manager();
    m.SetMissionIndex(3);
    for (int i = 0; i < 4; ++i)
    {
        // The difficulty marks which autosave is which. After four rounds the name without a
        // number holds 3, _1 holds 2, _2 holds 1 and _3 holds 0.
        m.SetDifficulty(i);
        m.Autosave();
    }
    for (const char* pszName : {"Autosave_M03", "Autosave_M03_1", "Autosave_M03_2", "Autosave_M03_3"})
    {
        EXPECT_TRUE(Exists(std::string("SaveGame/") + pszName + ".sav")) << pszName;
        EXPECT_TRUE(Exists(std::string("SaveGame/") + pszName + ".inf")) << pszName;
    }
    EXPECT_FALSE(Exists("SaveGame/Autosave_M03_4.sav"));
    // _3 holds the first: its stored difficulty is 0 (the difficulty is read outside the start
    // mission).
    ASSERT_TRUE(CMissionManager::LoadManagement("SaveGame\\Autosave_M03_3.sav"));
    EXPECT_EQ(Manager().GetDifficulty(), 0);
    ASSERT_TRUE(CMissionManager::LoadManagement("SaveGame\\Autosave_M03.sav"));
    EXPECT_EQ(Manager().GetDifficulty(), 3);
}

TEST_F(CampaignSaveFiles, TheRotationMovesOnlyIntoVacatedNamesAndFailsOnAPairWithoutItsSummary)
{
    CMissionManager& m = Manager();
    m.SetMissionIndex(5);
    // The plain name and _2 are taken while _1 is free. The rotation needs just one step, from the
    // plain name to _1, and has no reason to touch _2.
    ASSERT_TRUE(m.SaveManagement("SaveGame\\Autosave_M05.sav"));
    ASSERT_TRUE(m.SaveManagement("SaveGame\\Autosave_M05_2.sav"));
    const std::vector<unsigned char> aSecond = FileBytes("SaveGame/Autosave_M05_2.sav");
    // The gold makes the new autosave differ from the saves already on disk.
    m.AddGold(7);
    m.Autosave();
    EXPECT_TRUE(Exists("SaveGame/Autosave_M05.sav"));
    EXPECT_TRUE(Exists("SaveGame/Autosave_M05_1.sav"));
    EXPECT_TRUE(Exists("SaveGame/Autosave_M05_1.inf"));
    EXPECT_EQ(FileBytes("SaveGame/Autosave_M05_2.sav"), aSecond);
    EXPECT_FALSE(Exists("SaveGame/Autosave_M05_3.sav"));

    m.SetMissionIndex(6);
    ASSERT_TRUE(m.SaveManagement("SaveGame\\Autosave_M06.sav"));
    // With the summary gone, the save can be renamed to _1 but its partner cannot, so the rotation
    // breaks off halfway.
    std::filesystem::remove("SaveGame/Autosave_M06.inf");
    const std::vector<unsigned char> aOld = FileBytes("SaveGame/Autosave_M06.sav");
    m.AddGold(9);
    m.Autosave();
    EXPECT_TRUE(m_pBattle->Log().find("Autosave failed, could not rename existing autosaves") != std::string::npos);
    // The save moved before the failure stays moved, and no new autosave was written.
    EXPECT_FALSE(Exists("SaveGame/Autosave_M06.sav"));
    EXPECT_EQ(FileBytes("SaveGame/Autosave_M06_1.sav"), aOld);
}

TEST_F(CampaignSaveFiles, TheListingIsNewestFirstAndLeavesOutUnreadableSummariesAndTheTempSave)
{
    CMissionManager& m = Manager();
    ASSERT_TRUE(m.SaveManagement("SaveGame\\Older.sav"));
    // The times are Older at +0, Newest and Also at +60, and Middle at +30 seconds. The order of
    // writing differs from the order of the times, so the listing has to sort by the stored time.
    m_clock.SetCalendarSeconds(SUMMARY_TIME + 60);
    ASSERT_TRUE(m.SaveManagement("SaveGame\\Newest.sav"));
    ASSERT_TRUE(m.SaveManagement("SaveGame\\Also.sav"));
    m_clock.SetCalendarSeconds(SUMMARY_TIME + 30);
    ASSERT_TRUE(m.SaveManagement("SaveGame\\Middle.sav"));
    ASSERT_TRUE(m.SaveManagement("SaveGame\\Broken.sav"));
    // Three bytes are less than the four-byte count a summary begins with, so it cannot be read.
    // The save beside it is intact and is left out all the same.
    WriteBytes("SaveGame/Broken.inf", {1, 0, 0});
    ASSERT_TRUE(m.SaveManagement("SaveGame\\NoSummary.sav"));
    std::filesystem::remove("SaveGame/NoSummary.inf");
    // This save goes into a subfolder. Both of its files exist, as checked below, so it is missing
    // from the list because of its place.
    ASSERT_TRUE(m.SaveManagement(CMissionManager::BATTLE_CROSSING_SAVE));
    EXPECT_TRUE(Exists("SaveGame/Temp/Temp.sav"));
    EXPECT_TRUE(Exists("SaveGame/Temp/Temp.inf"));

    const AArray<CString> aNames = CMissionManager::ListSaveGames();
    // Also and Newest have the same time, and Also is expected first. Broken, NoSummary and the
    // temporary save do not appear.
    const std::vector<std::string> aExpected = {"Also", "Newest", "Middle", "Older"};
    ASSERT_EQ(aNames.GetCount(), static_cast<int>(aExpected.size()));
    for (int i = 0; i < aNames.GetCount(); ++i)
        EXPECT_EQ(std::string(aNames[i].GetString()), aExpected[static_cast<size_t>(i)]);
}

TEST_F(CampaignSaveFiles, ARefusedWriteAnswersFalseAndLeavesTheOldPair)
{
    CMissionManager& m = Manager();
    m.SetMainHero(Hero(HADREL));
    ASSERT_TRUE(m.SaveManagement("SaveGame\\Kept.sav"));
    const std::vector<unsigned char> aSave = FileBytes("SaveGame/Kept.sav");
    const std::vector<unsigned char> aSummary = FileBytes("SaveGame/Kept.inf");
    // A captain whose type has no hero cannot be stored.
    CFormData* pForm = MakeForm("c_archers", 20);
    // Unit type 2 has no hero, so as a captain it makes the storing fail.
    pForm->GetFormMapData().m_pHeroTemplate = GetUnitTypeProperties(2);
    m.AddForm(pForm);
    // The mission changes so that a summary written in spite of the failure would differ from the
    // kept one.
    m.SetMissionIndex(4);
    EXPECT_FALSE(m.SaveManagement("SaveGame\\Kept.sav"));
    EXPECT_EQ(FileBytes("SaveGame/Kept.sav"), aSave);
    EXPECT_EQ(FileBytes("SaveGame/Kept.inf"), aSummary);
    EXPECT_TRUE(m_pBattle->Log().find("Serialization error -  MissionManager::") != std::string::npos);
    // With the captain taken off again the campaign can be stored, so the next refusal comes from
    // the folder alone.
    pForm->GetFormMapData().m_pHeroTemplate = nullptr;
    // A folder that cannot be made: a file stands in its place.
    std::ofstream("Blocked") << 'x';
    EXPECT_FALSE(m.SaveManagement("Blocked\\Save.sav"));
    EXPECT_FALSE(m.WriteSaveInfo("Blocked\\Save.inf"));
    // Nothing of a temporary file stays behind.
    for (const auto& entry : std::filesystem::directory_iterator("SaveGame"))
        EXPECT_EQ(entry.path().extension().string().find("tmp"), std::string::npos) << entry.path();
}

TEST_F(CampaignSaveFiles, BadFilesFailTheLoadAndLeaveTheCampaignAsItWas)
{
    FillCampaign();
    ASSERT_TRUE(Manager().SaveManagement("SaveGame\\Good.sav"));
    const std::vector<unsigned char> aGood = FileBytes("SaveGame/Good.sav");
    // The gold makes the running campaign differ from the file, so a load that went through by
    // mistake would be noticed.
    Manager().AddGold(11);
    const std::vector<BYTE> before = Store(Manager());
    CMissionManager* pBefore = gpMissionManager;

    std::vector<unsigned char> aHostile = aGood;
    // The offer count: a count far past the data, in place of the stream's first int after the
    // version (the gold, a packed int) would not reach a list; so the byte count lies instead.
    const ULONG nPast = static_cast<ULONG>(aGood.size());
    std::vector<unsigned char> aPastCount = aGood;
    std::memcpy(aPastCount.data(), &nPast, 4);
    std::vector<unsigned char> aHugeCount = aGood;
    // This count lies close to the top of the 32-bit range and far past what any of these files
    // holds.
    const ULONG nHuge = 0xFFFFFFF0u;
    std::memcpy(aHugeCount.data(), &nHuge, 4);
    const std::vector<unsigned char> aTruncated(aGood.begin(), aGood.begin() + static_cast<long>(aGood.size() / 2));
    // Here the count is corrected to fit the shortened data. The check of the count can no longer
    // catch it, and the failure has to come from reading the stream itself.
    std::vector<unsigned char> aTruncatedCounted = aTruncated;
    const ULONG nHalf = static_cast<ULONG>(aTruncated.size() - 4);
    std::memcpy(aTruncatedCounted.data(), &nHalf, 4);
    struct SCase
    {
        const char* pszName;
        std::vector<unsigned char> aBytes;
    };
    // The cases run from no bytes, through two bytes that cannot hold a count, to a correct count
    // of 4 with the version and nothing behind it.
    const SCase aCases[] = {{"Empty", {}},
                            {"Short", {1, 0}},
                            {"PastTheFile", aPastCount},
                            {"HugeCount", aHugeCount},
                            {"Truncated", aTruncated},
                            {"TruncatedStream", aTruncatedCounted},
                            {"OnlyVersion", {4, 0, 0, 0, 0x15, 0, 0, 0}}};
    for (const SCase& c : aCases)
    {
        WriteBytes(std::string("SaveGame/") + c.pszName + ".sav", c.aBytes);
        EXPECT_FALSE(CMissionManager::LoadManagement(CString("SaveGame\\") + c.pszName + ".sav")) << c.pszName;
        // A failed load must leave the same manager in place, and the next check requires its
        // stored bytes to be unchanged, so a load that had already altered part of it would fail.
        EXPECT_EQ(gpMissionManager, pBefore) << c.pszName;
        EXPECT_EQ(Store(Manager()), before) << c.pszName;
    }
    EXPECT_FALSE(CMissionManager::LoadManagement("SaveGame\\Missing.sav"));
    SSaveSummary summary;
    EXPECT_FALSE(CMissionManager::LoadManagementInfo("SaveGame\\Missing.inf", summary));
    EXPECT_TRUE(m_pBattle->Log().find("PastTheFile.sav: the byte count") != std::string::npos);
}

TEST_F(CampaignSaveFiles, StoredVersionsThreeAndTwentyTwoLoadAsTheirGatesSay)
{
    // 3 is far below the current version of 21 and 22 is one above it, so a newer number alone
    // does not make a load fail.
    for (ULONG nVersion : {3ul, 22ul})
    {
        SOldStream s;
        s.nVersion = nVersion;
        CSLMemBuffer stream(true, false);
        // The version is written before packed mode is switched on, because it is read as a plain
        // four-byte number; everything after it is packed.
        stream.PutULong(nVersion);
        stream.SetPackedMode(true);
        WriteOldStream(stream, s);
        // The flush comes before the length and the data are taken, so that nothing still pending
        // is left out of the file.
        stream.Flush();
        // The file is put together by hand as the count followed by the stream, the same head that
        // SaveManagement writes.
        std::vector<unsigned char> aFile(4 + stream.GetLength());
        const ULONG nCount = stream.GetLength();
        std::memcpy(aFile.data(), &nCount, 4);
        std::memcpy(aFile.data() + 4, stream.GetData(), nCount);
        WriteBytes("SaveGame/Old.sav", aFile);
        Manager().GetFraction(FRACTION_LORRAINE)->ChangeInfluence(0);
        ASSERT_TRUE(CMissionManager::LoadManagement("SaveGame\\Old.sav")) << nVersion;
        CMissionManager& m = Manager();
        // The manager keeps the version the file was stored with, not the current one.
        EXPECT_EQ(m.GetSaveVersion(), nVersion);
        EXPECT_EQ(m.GetMissionIndex(), 3);
        EXPECT_EQ(m.GetGold(), 500);
        ASSERT_EQ(m.GetTakenMissionCount(), 1);
        EXPECT_EQ(m.GetTakenMission(0), m.FindFractionMission(0));
        // Version 3 has no reserves and keeps the served fraction; 22 reads every gate to 21.
        if (nVersion == 3)
        {
            EXPECT_EQ(m.GetReserveFormCount(), 0);
        }
        else
        {
            EXPECT_EQ(m.GetServedFraction(), FRACTION_LORRAINE);
        }
    }
}

// This needs no fixture: the two functions are static and are called here without a manager.
TEST(CampaignSaveNames, AUsersSaveNameIsRefusedWhenItCouldLeaveTheFolderOrHidesAFile)
{
    struct SCase
    {
        std::string sName;
        bool bAllowed;
    };
    // The lengths 64 and 65 mark the border. Two dots are refused inside a name as well as alone,
    // and a leading dot, separators, a colon, wildcards, quotes and control characters are refused
    // too. A space is allowed.
    const SCase aCases[] = {{"Campaign 1", true},
                            {"a", true},
                            {std::string(64, 'x'), true},
                            {std::string(65, 'x'), false},
                            {"", false},
                            {".hidden", false},
                            {"a..b", false},
                            {"..", false},
                            {"a\\b", false},
                            {"a/b", false},
                            {"c:", false},
                            {"a*", false},
                            {"a?", false},
                            {"a\"", false},
                            {"a<", false},
                            {"a>", false},
                            {"a|", false},
                            {"tab\there", false},
                            {"new\nline", false}};
    for (const SCase& c : aCases)
    {
        EXPECT_EQ(CMissionManager::IsSaveNameAllowed(c.sName.c_str()), c.bAllowed) << c.sName;
        // The path is empty exactly when the name is refused, so a caller who asks only for the
        // path can still tell.
        EXPECT_EQ(CMissionManager::GetSaveGamePath(c.sName.c_str()).IsEmpty(), !c.bAllowed) << c.sName;
    }
    // The user gives the bare name; the folder and the extension are added to it.
    EXPECT_EQ(CMissionManager::GetSaveGamePath("Mine"), CString("SaveGame\\Mine.sav"));
}
