// The campaign turn on real campaign states over a battle the core still holds: its paths with
// their log lines in order, the first victory's captains, a later win's rewards, losses, the
// healing relic and deletions, a lost battle, the fortification forms and the checkpoints; and
// a new campaign for every main hero of the start table.

#include "tests/campaign/CampaignFixture.h"

#include "engine/scene/HeadlessCampaignPresentation.h"
#include "system/campaign/objectives/Objective.h"
#include "system/campaign/objectives/ObjectiveKinds.h"
#include "system/core/RuleHelpers.h"
#include "system/core/GameShell.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/time/RandomGenerator.h"
#include "system/gamedata/Egysegtulajdonsag.h"

#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr int HADREL = 26;
constexpr int CAVALRY_CAPTAIN = 102;
constexpr int CAVALRY_CAPTAIN3 = 104;
// The expected counts after a battle are worked out from this number, and the log line "nDied = 7,
// nLiving = 9" has it built in as a sum.
constexpr int SOLDIERS = 16;
// Each name is both given to a battle form and used to find it again, so StartBattle takes at most
// six entries.
const char* const FORM_NAMES[] = {"A", "B", "C", "D", "E", "F"};

// The turn's log lines, the prefix taken off.
std::vector<std::string> TurnLines(const std::string& sLog)
{
    const std::string sPrefix = "StartMissionManagement: ";
    std::vector<std::string> aLines;
    std::istringstream in(sLog);
    // The prefix is searched for anywhere in the line, and what stands before it is dropped as
    // well. Lines without it are left out.
    for (std::string sLine; std::getline(in, sLine);)
        if (const size_t nAt = sLine.find(sPrefix); nAt != std::string::npos)
            aLines.push_back(sLine.substr(nAt + sPrefix.size()));
    return aLines;
}

// True when the lines hold the expected ones in this order (others may come between).
bool InOrder(const std::vector<std::string>& aLines, const std::vector<std::string>& aExpected)
{
    // nNext is the number of expected lines met so far. For the expected lines a, b the log a, x,
    // b ends at 2 and passes, while b, a ends at 1 and fails. One log line advances it by one at
    // most, so a line expected twice must be logged twice; an empty expectation passes.
    size_t nNext = 0;
    for (const std::string& sLine : aLines)
        if (nNext < aExpected.size() && sLine == aExpected[nNext])
            ++nNext;
    return nNext == aExpected.size();
}

// Each test sets up the campaign, fights or fakes a battle with StartBattle and Kill, sets the
// result, and then calls the turn itself. The battle is not run to an end: deaths and victory are
// put in by hand, so the outcome is known exactly.
class CampaignTurn : public CCampaignFixture
{
protected:
    // The battle: the human player's forms (each of SOLDIERS cavalry, a hero of the type where
    // given) and one computer form; the campaign forms are made alike and mapped one to one.
    void StartBattle(const std::vector<int>& aHeroTypes)
    {
        // The human player is added first and so becomes player 0, the one BattleForm searches.
        const int nHuman = m_pBattle->AddPlayer(false);
        const int nComputer = m_pBattle->AddPlayer(true);
        std::map<int, int> mapForms;
        for (size_t i = 0; i < aHeroTypes.size(); ++i)
        {
            CScriptBattle::SForm form;
            form.pszName = FORM_NAMES[i];
            form.nSoldiers = SOLDIERS;
            form.x = 200 + 100 * static_cast<int>(i);
            form.y = 200;
            form.nHeroType = aHeroTypes[i];
            m_pBattle->AddForm(nHuman, form);
            // A negative type stands for a form without a captain. It goes unchanged to the battle
            // form and turns into a null hero for the campaign form.
            CHero* pCaptain = aHeroTypes[i] >= 0 ? Hero(aHeroTypes[i]) : nullptr;
            Manager().AddForm(MakeForm("c_cavalry", SOLDIERS, pCaptain));
            mapForms[static_cast<int>(i)] = static_cast<int>(i);
        }
        CScriptBattle::SForm enemy;
        enemy.pszName = "Enemy";
        enemy.x = 3000;
        enemy.y = 3000;
        enemy.bHumanControl = false;
        m_pBattle->AddForm(nComputer, enemy);
        // A failed ASSERT returns from this helper only: the battle forms are then not mapped,
        // while the calling test goes on.
        ASSERT_TRUE(m_pBattle->Start());
        Manager().SetBattleForms(mapForms);
    }

    CForm* BattleForm(int i) { return m_pBattle->Form(0, FORM_NAMES[i]); }

    // Kills the first soldiers of the form (its captain with bCaptain).
    void Kill(int nForm, int nSoldiers, bool bCaptain)
    {
        CForm* pForm = BattleForm(nForm);
        CHero* pHero = pForm->GetHero();
        // The captain comes on top of nSoldiers, and the loop below passes him over in either
        // case. Kill(0, 5, true) therefore kills six units, and with bCaptain false he survives
        // whatever the number. In a form without a hero bCaptain has no effect.
        if (bCaptain && pHero)
            pHero->Kill();
        // Units already dead are not counted, so a second call kills further soldiers. If
        // nSoldiers is more than are left alive, the loop just ends with the form empty.
        for (int i = 0; i < pForm->GetUnitCount() && nSoldiers > 0; ++i)
            if (pForm->GetUnit(i) != pHero && pForm->GetUnit(i)->IsAlive())
            {
                pForm->GetUnit(i)->Kill();
                --nSoldiers;
            }
    }

    // The constants are shared by the whole process. Tests that check an amount set it themselves,
    // so the expected number does not depend on the loaded game data.
    static void SetConstant(int nIndex, int nValue) { gpConstArray->SetIntByIndex(nIndex, nValue); }
};
} // namespace

TEST_F(CampaignTurn, ANewCampaignsFirstManagementRunsOnlyTheShortPath)
{
    CMissionManager& m = Manager();
    m.StartNewCampaign(Hero(HADREL));
    // Read after the campaign has started, so the start gold is included and the check below shows
    // that the first management adds none.
    const int nGold = m.GetGold();
    m.StartMissionManagement();
    const std::vector<std::string> aExpected = {"InitializeCaptains done.",
                                                "UpdatesAfterFight done.",
                                                "ManipulateUnitPool done.",
                                                "CreateFortificationForms done.",
                                                "SAFE_DELETE( m_pMissionDesc ) done.",
                                                "GetMissionDescription done.",
                                                "a kuldetesek altal lefoglalt memoria felszabaditasa done.",
                                                "az uj kuldetesek elkerese a frakcioktol done.",
                                                "ManipulateGraphic done.",
                                                "ClearBattleForms done.",
                                                "CheckNotices done.",
                                                "returning."};
    // The whole list is compared, not just the order as with InOrder, so a step that ran in
    // addition would fail the test as well.
    EXPECT_EQ(TurnLines(m_pBattle->Log()), aExpected);
    EXPECT_EQ(m.GetAvailableHeroes().GetCount(), 40);
    // Checking both ends of the list along with its length pins the order in which the captains
    // are put in.
    EXPECT_EQ(m.GetAvailableHeroes()[0], Hero(45));
    EXPECT_EQ(m.GetAvailableHeroes()[39], Hero(106));
    EXPECT_EQ(m.GetMissionIndex(), 0);
    EXPECT_EQ(m.GetGold(), nGold);
    EXPECT_NE(m.FindMissionDesc(), nullptr);
    EXPECT_FALSE(m.IsBattleWon());

    // A second call with the list filled changes nothing and does not sort: a form appended
    // out of order stays last.
    CFormData* pAppended = MakeForm("c_archers", 10);
    m.AddForm(pAppended);
    m.InitializeCaptains();
    EXPECT_EQ(m.GetForm(m.GetFormCount() - 1), pAppended);
    EXPECT_EQ(m.GetAvailableHeroes().GetCount(), 40);
}

// The first victory is treated differently from later ones. A fallen captain's place goes to a
// substitute who takes over his career and relic, and the form returns to full strength, although
// soldiers died too.
TEST_F(CampaignTurn, TheFirstVictoryReplacesFallenHiredCaptainsAndCountsNobodyDead)
{
    CMissionManager& m = Manager();
    m.SetMainHero(Hero(HADREL));
    // The list of available heroes is filled before the forms are made, since a captain counts
    // against the limit only when he is on it. The count of 2 asserted below relies on this.
    m.InitializeCaptains();
    m.SetMaxCaptainCount(2);
    StartBattle({CAVALRY_CAPTAIN, CAVALRY_CAPTAIN3});
    CHero* pFallen = Hero(CAVALRY_CAPTAIN);
    // The fallen and the surviving captain get clearly different careers, so the heir's level and
    // experience can only be those of the fallen one.
    pFallen->SetLevel(4);
    pFallen->SetXP(50000);
    CHero* pSurvivor = Hero(CAVALRY_CAPTAIN3);
    pSurvivor->SetLevel(1);
    pSurvivor->SetXP(0);
    ASSERT_EQ(m.GetCaptainCount(), 2);
    m.AddRelic(m.GetRelic(2), true);
    ASSERT_TRUE(m.AttachRelicToHero(m.GetRelic(2), pFallen));
    // Six units die in form 0 and three in form 1, yet both must come back with all 16 soldiers
    // and the log must say nDied = 0.
    Kill(0, 5, true);
    Kill(1, 3, false);
    m.SetBattleWon(true);

    m.StartMissionManagement();

    EXPECT_EQ(m.GetMissionIndex(), 1);
    // The limit of 2 set above goes up by one with the first victory.
    EXPECT_EQ(m.GetMaxCaptainCount(), 3);
    // The heir: a cavalry captain that leads no form, with the fallen one's career.
    const CFormData* pForm = m.GetForm(0);
    const CEgysegtulajdonsag* pRecord = pForm->GetFormMapData().m_pHeroTemplate;
    ASSERT_NE(pRecord, nullptr);
    const int nHeir = static_cast<int>(pRecord->m_eType);
    // Of the cavalry captains 102 to 106, the first is dead and 104 leads the other form, which
    // leaves these three. The test accepts any of them, so it does not depend on which one the
    // game picks.
    EXPECT_TRUE(nHeir == 103 || nHeir == 105 || nHeir == 106) << nHeir;
    CHero* pHeir = Hero(nHeir);
    EXPECT_EQ(pHeir->GetLevel(), 4);
    EXPECT_EQ(pHeir->GetXP(), 50000);
    EXPECT_EQ(m.GetRelic(2)->GetHero(), pHeir);
    // The form keeps the captain's name apart from his record, so it has to change together with
    // the record.
    EXPECT_EQ(pForm->GetFormMapData().m_sHeroName, GetHeroVariableName(nHeir));
    EXPECT_EQ(m.GetHeroHistory().at(pFallen), false);
    // Nobody counts as dead; the survivor has no level-up.
    for (int i = 0; i < m.GetFormCount(); ++i)
        EXPECT_EQ(m.GetForm(i)->GetFormMapData().m_nUnitNumber, SOLDIERS);
    // The log shows AddXP running for his form, so this zero means that the step gave him nothing,
    // not that it was left out.
    EXPECT_EQ(pSurvivor->GetXP(), 0);
    const std::vector<std::string> aLines = TurnLines(m_pBattle->Log());
    EXPECT_TRUE(InOrder(aLines, {"Starting form updating...", "nPlayerFormIndex: 0", "Hero is dead.",
                                 "AddToMaxCaptainCount done.", "AttachRelicToHero done.",
                                 "DeleteFromAvailableHeroes...", "DeleteFromAvailableHeroes done.",
                                 "nDied = 0, nLiving = 16", "nPlayerFormIndex: 1", "AddXP...", "AddXP done.",
                                 "toroljuk a torlendo csapatokat...", "ClearBattleForms...",
                                 "AddPossibleAbility...", "AddTittleOrHelp done.", "returning."}));
}

// This covers a later victory, where the dead stay dead apart from those healed. One form loses
// some soldiers under a captain with the healing relic, two are wiped out and the rest are
// untouched, so healing, deletion and survival are seen in one turn.
TEST_F(CampaignTurn, WinningMissionFourRewardsLevelsHealsAndDeletesTheEmptiedForms)
{
    CMissionManager& m = Manager();
    SetConstant(VARANDELS_MANAMGEMENT_GIVE_GOLD_AFTER_BATTLE_WIN_MISSION_04, 12345);
    m.SetMainHero(Hero(HADREL));
    m.InitializeCaptains();
    m.SetMissionIndex(4);
    m.AddFaith(5);
    StartBattle({CAVALRY_CAPTAIN, -1, -1, -1, -1, -1});
    CHero* pCaptain = Hero(CAVALRY_CAPTAIN);
    pCaptain->SetLevel(2);
    pCaptain->SetXP(25000);
    m.AddRelic(m.FindRelicById(10), true);
    ASSERT_TRUE(m.AttachRelicToHero(m.FindRelicById(10), pCaptain));
    // The pointers are kept because the deletions move the later forms down, and an index would
    // then name another form.
    std::vector<CFormData*> aForms;
    for (int i = 0; i < 6; ++i)
        aForms.push_back(m.GetForm(i));
    Kill(0, 7, false);
    Kill(3, SOLDIERS, false);
    Kill(5, SOLDIERS, false);
    for (int nKind : {4, 11})
    {
        std::unique_ptr<CObjective> pObjective = CreateObjective(nKind);
        pObjective->SetOffer(GetOfferingFraction(nKind), 4);
        // Taken before the move below, which leaves pObjective empty. The object itself lives on
        // with the fraction, so pRaw stays usable.
        CObjective* pRaw = pObjective.get();
        m.AddFractionMission(GetOfferingFraction(nKind), std::move(pObjective));
        ASSERT_TRUE(m.TakeOnMission(pRaw));
        pRaw->SetState(nKind == 4 ? CObjective::STATE_ACCOMPLISHED : CObjective::STATE_FAILED);
    }
    // The rating expected below rests on these two difficulties, so the test stops here if the
    // kinds' own values ever change.
    ASSERT_EQ(m.GetTakenMission(0)->GetDifficulty(), 0);
    ASSERT_EQ(m.GetTakenMission(1)->GetDifficulty(), 2);
    // The flag is set on a player of the battle core as well as on the campaign, and the loop near
    // the end checks that the turn has cleared it for all players.
    m_pBattle->Player(0)->SetWon(true);
    m.SetBattleWon(true);

    m.StartMissionManagement();

    EXPECT_EQ(m.GetMissionIndex(), 5);
    // 3, +1 for the easy success, -3 for the hard failure.
    EXPECT_EQ(m.GetRatingPoints(), CMissionManager::START_RATING + 1);
    // Only a lower bound, because two missions are settled in this turn too. The exact amount is
    // checked in the next test, which has no missions.
    EXPECT_GE(m.GetGold(), 12345);
    // A failed mission goes into the history just like an accomplished one.
    ASSERT_EQ(m.GetMissionHistoryCount(), 2);
    EXPECT_EQ(m.GetMissionHistoryEntry(1)->GetState(), CObjective::STATE_FAILED);
    EXPECT_EQ(pCaptain->GetXP(), 60000);
    EXPECT_EQ(pCaptain->GetHitPoints(), pCaptain->m_BaseProperties.m_nHitPoints);
    // Relic 10 at faith 5 heals trunc(5 x 10 x 7 x 0.01) = 3 of the 7 dead.
    ASSERT_EQ(m.GetFormCount(), 4);
    EXPECT_EQ(m.GetForm(0), aForms[0]);
    // Nine soldiers lived and three were healed, which makes 12, or 16 - 4.
    EXPECT_EQ(aForms[0]->GetFormMapData().m_nUnitNumber, SOLDIERS - 4);
    EXPECT_EQ(m.GetForm(1), aForms[1]);
    EXPECT_EQ(m.GetForm(2), aForms[2]);
    // The form from place 4 is now at 3, because the emptied form 3 before it was deleted. The
    // order of those that remain does not change.
    EXPECT_EQ(m.GetForm(3), aForms[4]);
    for (int i = 0; i < m_pBattle->Core().GetPlayerCount(); ++i)
        EXPECT_FALSE(m_pBattle->Core().GetPlayer(i)->HasWon());
    const std::vector<std::string> aLines = TurnLines(m_pBattle->Log());
    // The closing line of the deletion stands twice in the list, so the log must hold it twice; a
    // single one would leave InOrder short of its end.
    EXPECT_TRUE(InOrder(aLines, {"nPlayerFormIndex: 0", "AddXP...", "AddXP done.", "nDied = 7, nLiving = 9",
                                 "Visszagyogyithat...", "Csapat update...", "Csapat update done.",
                                 "nPlayerFormIndex: 3", "nDied = 16, nLiving = 0", "toroljuk a torlendo csapatokat...",
                                 "toroljuk a torlendo csapatokat done.", "toroljuk a torlendo csapatokat done.",
                                 "ClearBattleForms..."}));
}

TEST_F(CampaignTurn, AWinsGoldComesFromTheMissionsConstantAndTheServedFractionGainsInfluence)
{
    CMissionManager& m = Manager();
    SetConstant(VARANDELS_MANAMGEMENT_GIVE_GOLD_AFTER_BATTLE_WIN_MISSION_04, 12345);
    m.SetMissionIndex(4);
    m.SetServedFraction(FRACTION_LORRAINE);
    m.SetBattleWon(true);
    // This step is called by itself, without a battle, forms or missions. The manager has no gold
    // yet, so the total is exactly the constant for mission 4, which was the current one when the
    // step began.
    m.UpdatesAfterFight();
    EXPECT_EQ(m.GetGold(), 12345);
    EXPECT_EQ(m.GetFraction(FRACTION_LORRAINE)->GetInfluence(), 1);
    // The 3 points are for the victory itself. In the test above the same 3 are followed by +1 and
    // -3 from the missions.
    EXPECT_EQ(m.GetRatingPoints(), CMissionManager::START_RATING + 3);
    EXPECT_EQ(m.GetMissionIndex(), 5);
}

// SetBattleWon is not called, and a new manager counts the battle as not won. The rewards and the
// next mission are withheld, but the losses still count: 16 - 6 = 10 soldiers remain.
TEST_F(CampaignTurn, ALostBattleGivesNoRewardAndKeepsTheMission)
{
    CMissionManager& m = Manager();
    m.SetMainHero(Hero(HADREL));
    m.InitializeCaptains();
    m.SetMissionIndex(4);
    StartBattle({-1});
    Kill(0, 6, false);
    m.StartMissionManagement();
    EXPECT_EQ(m.GetMissionIndex(), 4);
    EXPECT_EQ(m.GetGold(), 0);
    EXPECT_EQ(m.GetRatingPoints(), CMissionManager::START_RATING);
    EXPECT_EQ(m.GetMissionHistoryCount(), 0);
    ASSERT_EQ(m.GetFormCount(), 1);
    EXPECT_EQ(m.GetForm(0)->GetFormMapData().m_nUnitNumber, SOLDIERS - 6);
}

// One manager goes through all the rows, so each call must replace the forms of the one before:
// going from mission 3 to 13 leaves one form and not three, and mission 15 leaves none.
TEST_F(CampaignTurn, TheFortificationFormsFollowTheMissionIndex)
{
    struct SCase
    {
        int nMission;
        std::vector<std::pair<int, int>> aTypeAndRank;
    };
    const SCase aCases[] = {{0, {}}, {1, {}}, {2, {{7, 2}}}, {3, {{15, 7}, {7, 3}}}, {13, {{72, 10}}}, {15, {}}};
    CMissionManager& m = Manager();
    for (const SCase& c : aCases)
    {
        m.SetMissionIndex(c.nMission);
        m.CreateFortificationForms();
        // The size is asserted before the loop, so that no form past the end is asked for.
        ASSERT_EQ(m.GetFortificationFormCount(), static_cast<int>(c.aTypeAndRank.size())) << c.nMission;
        for (size_t i = 0; i < c.aTypeAndRank.size(); ++i)
        {
            const CFormData* pForm = m.GetFortificationForm(static_cast<int>(i));
            EXPECT_EQ(static_cast<int>(pForm->GetFormMapData().m_pUnitProperties->m_eType), c.aTypeAndRank[i].first);
            EXPECT_EQ(pForm->GetRank(), c.aTypeAndRank[i].second);
            EXPECT_EQ(pForm->GetFormMapData().m_pHeroTemplate, nullptr);
        }
        // The fortification forms are kept apart and must not turn up among the player's own.
        EXPECT_EQ(m.GetFormCount(), 0);
    }
}

TEST_F(CampaignTurn, TheCheckpointsGiveHelpFormsOrATitleByTotalWealth)
{
    struct SCase
    {
        int nMission;
        int nGold;
        // The index of the fraction that gets influence, where 0 means that none does. In the two
        // rows that set it, a title comes out in place of help forms.
        int nLeading;
        int nHelpForms;
        int nTitle; // -1 none
        std::pair<unsigned, unsigned> message;
    };
    // The first two rows are one gold apart, 19999 and 20000, so they catch a comparison that is
    // off by one: four help forms turn into two. Mission 7 is no checkpoint and gives neither
    // forms, title nor message.
    const SCase aCases[] = {{6, 19999, 0, 4, -1, {1834, 1878}}, {6, 20000, 0, 2, -1, {1834, 1878}},
                            {6, 25000, 1, 0, 1, {3190, 1881}},   {11, 35000, 2, 0, 6, {3195, 1886}},
                            {11, 27999, 0, 4, -1, {1835, 1879}}, {7, 100, 0, 0, -1, {0, 0}}};
    for (const SCase& c : aCases)
    {
        delete gpMissionManager;
        gpMissionManager = new CMissionManager(0);
        CMissionManager& m = Manager();
        // The presentation gathers its messages outside the manager, so a new manager does not
        // clear them. Without the reset, the check for exactly one message would count those of
        // earlier rows.
        HeadlessCampaignPresentation().Reset();
        m.SetMissionIndex(c.nMission);
        m.AddGold(c.nGold);
        if (c.nLeading > 0)
            m.GetFraction(c.nLeading)->ChangeInfluence(3);
        m.AddTittleOrHelp();
        EXPECT_EQ(m.GetReserveFormCount(), c.nHelpForms) << c.nMission << " " << c.nGold;
        // The notice goes with the help forms only; a title does not raise it.
        EXPECT_EQ(m.GetNoticeHandler().HasNotice(12), c.nHelpForms > 0);
        if (c.nTitle >= 0)
        {
            ASSERT_EQ(m.GetHeroTitles().GetCount(), 1);
            EXPECT_EQ(m.GetHeroTitles()[0], c.nTitle);
        }
        else
            EXPECT_EQ(m.GetHeroTitles().GetCount(), 0);
        const auto& aMessages = HeadlessCampaignPresentation().GetMessages();
        if (c.message.first == 0)
            EXPECT_TRUE(aMessages.empty());
        else
        {
            ASSERT_EQ(aMessages.size(), 1u);
            EXPECT_EQ(aMessages[0], c.message);
        }
    }
    CMissionManager& m = Manager();
    // Both values are out of range and must be dropped without an entry. The manager is the one
    // from the last row, which earned no title, so the list was empty before.
    m.AddHeroTitle(8);
    m.AddHeroTitle(-1);
    EXPECT_EQ(m.GetHeroTitles().GetCount(), 0);
}

TEST_F(CampaignTurn, TheUnitPoolGrowsWithTheMissionIndex)
{
    CMissionManager& m = Manager();
    m.SetMissionIndex(5);
    m.ManipulateUnitPool();
    ASSERT_EQ(m.GetUnitPoolCount(), 3);
    EXPECT_NE(m.FindPoolEntryOfType(7), nullptr);
    EXPECT_NE(m.FindPoolEntryOfType(42), nullptr);
    EXPECT_NE(m.FindPoolEntryOfType(20), nullptr);
    m.SetMissionIndex(8);
    // The pool already holds three entries when this call comes, and five is the total after it,
    // not the number added.
    m.ManipulateUnitPool();
    EXPECT_EQ(m.GetUnitPoolCount(), 5);
}

TEST_F(CampaignTurn, ANewCampaignStartsFromItsMainHerosRow)
{
    struct SCase
    {
        int nHeroType;
        int nForms;
        // Given as -1 in the row without forms, where it is not looked at.
        int nMainHeroForm; // unit type of the main hero's form
        int nExperienceLevel;
        std::vector<int> aRelics;
        EFractionType eServed;
        int nGold;
        int nFaith;
        int nCaptains;
    };
    // The rows for 26 and 112 differ in the unit type of the main hero's form and agree in all
    // else. The last row shows what a manager has without any start row: its 255 captains are
    // simply the limit a new manager begins with.
    const SCase aCases[] = {
        {23, 4, 58, 0, {}, FRACTION_LORRAINE, 3000, 1, 0},
        {44, 4, 12, 4, {}, FRACTION_NORMANN, 1000, 0, 0},
        {25, 4, 14, 3, {1}, FRACTION_PROVANCE, 2000, 3, 0},
        // Provance's influence 2 brings its relic 7 as well.
        {24, 6, 49, 2, {4, 7}, FRACTION_PROVANCE, 300, 6, 0},
        {26, 4, 52, 0, {7}, FRACTION_FRENCH, 3000, 4, 2},
        {112, 4, 107, 0, {7}, FRACTION_FRENCH, 3000, 4, 2},
        // Outside the table: the pool and the fraction heroes' experience only.
        {51, 0, -1, 0, {}, FRACTION_NONE, 0, 0, 255},
    };
    for (const SCase& c : aCases)
    {
        delete gpMissionManager;
        gpMissionManager = new CMissionManager(0);
        // The relics are global and remember their carrier longer than a manager lives, so a new
        // manager alone would not make a clean start for the next row.
        for (int i = 0; i < CRelic::COUNT; ++i)
            GetGlobalRelic(i).RestoreHero(nullptr);
        CMissionManager& m = Manager();
        CHero* pHero = Hero(c.nHeroType);
        ASSERT_NE(pHero, nullptr) << c.nHeroType;
        // A new campaign's heroes are as the roster made them, whatever the last row gave them.
        gpGameShell->RestoreHeroesAsCreated();
        // The three readings are taken after the heroes are restored and before the campaign
        // starts, so the differences below are just what StartNewCampaign gave.
        const int nXP = pHero->GetXP();
        const int nOnFootXP = Hero(HADREL)->GetXP();
        const int nFractionHeroXP = Hero(95)->GetXP();
        m.StartNewCampaign(pHero);
        SCOPED_TRACE(c.nHeroType);
        EXPECT_EQ(m.GetMainHero(), pHero);
        // These four entries are the same for each row, even the one outside the table.
        EXPECT_EQ(m.GetUnitPoolCount(), 4);
        for (int nType : {2, 13, 10, 39})
            ASSERT_NE(m.FindPoolEntryOfType(nType), nullptr);
        ASSERT_EQ(m.GetFormCount(), c.nForms);
        if (c.nForms > 0)
        {
            const CFormData* pMainForm = m.FindFormOfHero(pHero);
            ASSERT_NE(pMainForm, nullptr);
            EXPECT_EQ(static_cast<int>(pMainForm->GetFormMapData().m_pUnitProperties->m_eType), c.nMainHeroForm);
            EXPECT_EQ(pMainForm->GetMaxArmourLevel(), 3);
        }
        // Level 0 in the table stands for no experience at all, so GetHeroLevelXP is not asked for
        // it.
        EXPECT_EQ(pHero->GetXP() - nXP, c.nExperienceLevel > 0 ? GetHeroLevelXP(c.nExperienceLevel) : 0);
        EXPECT_EQ(m.GetOwnedRelicCount(), static_cast<int>(c.aRelics.size()));
        for (int nRelic : c.aRelics)
            EXPECT_TRUE(m.IsRelicOwned(m.FindRelicById(nRelic))) << nRelic;
        EXPECT_EQ(m.GetServedFraction(), c.eServed);
        EXPECT_EQ(m.GetGold(), c.nGold);
        EXPECT_EQ(m.GetFaith(), c.nFaith);
        EXPECT_EQ(m.GetMaxCaptainCount(), c.nCaptains);
        EXPECT_EQ(Hero(95)->GetXP() - nFractionHeroXP, 1200);
        if (c.nHeroType == 112)
        {
            // Type 112 starts like 26, but the two are separate roster heroes, and starting with
            // one must not change the experience of the other.
            EXPECT_EQ(Hero(HADREL)->GetXP(), nOnFootXP);
        }
        // The campaign is still at its start mission: no notice.
        EXPECT_FALSE(m.GetNoticeHandler().HasNotice(1));
    }
}

TEST_F(CampaignTurn, IstmarsSecondFormIsLedByTheInfantryCaptainAtRankFour)
{
    CMissionManager& m = Manager();
    m.StartNewCampaign(Hero(44));
    // The search goes through the forms by hero, so it finds him although he is not yet on the
    // list of available heroes.
    const CFormData* pForm = m.FindFormOfHero(Hero(22));
    ASSERT_NE(pForm, nullptr);
    EXPECT_EQ(pForm->GetRank(), 4);
    EXPECT_EQ(static_cast<int>(pForm->GetFormMapData().m_pUnitProperties->m_eType), 39);
    // Not one of the available heroes yet: he does not count against the limit.
    EXPECT_EQ(m.GetCaptainCount(), 0);
    EXPECT_EQ(m.GetFraction(FRACTION_NORMANN)->GetInfluence(), 1);
    EXPECT_EQ(m.GetFraction(FRACTION_FRENCH)->GetInfluence(), 1);
}

TEST_F(CampaignTurn, TheSameBattleSettledTwiceFromTheSameStartGivesTheSameCampaign)
{
    // The roster heroes are process-wide: both runs start from the same records.
    CSLMemBuffer roster(true, true);
    // SerializeHeroRoster both writes and reads; the first argument of the buffer decides which.
    // Here it takes the snapshot, and in the loop it puts the same bytes back.
    gpGameShell->SerializeHeroRoster(roster);
    roster.Flush();
    const std::vector<BYTE> aRoster(roster.GetData(), roster.GetData() + roster.GetLength());
    std::vector<std::vector<BYTE>> aRuns;
    for (int nRun = 0; nRun < 2; ++nRun)
    {
        // The framework has already called SetUp once, so each run first clears that away and then
        // builds a new battle and manager. The loop ends with the fixture set up, as the
        // framework's own TearDown expects.
        TearDown();
        SetUp();
        CSLMemBuffer restore(false, true);
        restore.SetData(aRoster.data(), static_cast<ULONG>(aRoster.size()));
        gpGameShell->SerializeHeroRoster(restore);
        // This makes the heroes just read the records as well. The start of a battle gives each
        // roster hero back his record, so without this step the second run could go on with
        // records left by the first.
        gpGameShell->KeepHeroRecords();
        // The campaign's draws come from its own channel of the process-wide generator.
        CRandomGenerator::GetInstance().SeedAll(12345);
        CMissionManager& m = Manager();
        m.StartNewCampaign(Hero(HADREL));
        m.InitializeCaptains();
        StartBattle({CAVALRY_CAPTAIN, -1});
        // A fallen captain and a first victory take the turn through the choice of a substitute,
        // the part where two runs could most easily drift apart.
        Kill(0, 4, true);
        Kill(1, 2, false);
        m.SetBattleWon(true);
        m.StartMissionManagement();
        aRuns.push_back(Store(m));
    }
    EXPECT_EQ(aRuns[0], aRuns[1]);
}
