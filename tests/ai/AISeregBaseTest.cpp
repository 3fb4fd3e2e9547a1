// The AI army base on the test battle: its start values, its form lists and regrouping into a
// CArmy, the supporter links and requests, the activity throttle on game time, and its save at
// every version gate.

#include "system/ai/armies/AISeregBase.h"

#include "system/ai/battleai/Level0AI.h"
#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"
#include "system/forces/players/Player.h"
#include "system/foundation/time/TimeLog.h"
#include "system/gamedata/QBException.h"
#include "tests/support/AIBattle.h"
#include "tests/support/AISeregRecord.h"
#include "tests/support/TestAISereg.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Members initialise in declaration order: the battle first, then the two players, then the AI for
// the computer player. m_pAI needs m_pComputer, which needs m_battle, so the fields can't be
// reordered. Armies made in a test body are destroyed before these members, so their AI pointer
// stays valid while they live.
class AISeregBaseTest : public ::testing::Test
{
protected:
    // Forms stand 300 apart from x = 500. The column runs on across calls through m_nMade, so a
    // later call at the same y doesn't start on top of an earlier one. Column 17 is at x = 5600
    // and the 19th form is back at 500, so more than 18 forms at one y would share places.
    AArray<CForm*> Forms(int nCount, float y = 5000.0f)
    {
        AArray<CForm*> aForms;
        for (int i = 0; i < nCount; ++i)
            aForms.Add(m_battle.AddForm(m_pComputer, VECTOR(500.0f + 300.0f * static_cast<float>(m_nMade++ % 18), y, 0.0f)));
        return aForms;
    }
    // The forms go in through the constructor, which regroups them, so two or more come back as a
    // CArmy. Forms added afterwards with AddForm() stay loose. The caller owns the army.
    std::unique_ptr<CTestAISereg> Army(const AArray<CForm*>& aForms)
    {
        return std::make_unique<CTestAISereg>(m_pAI->GetNextSeregId(), m_pAI, aForms);
    }
    bool Logged(const std::string& sText) const { return m_battle.Log().find(sText) != std::string::npos; }

    CAIBattle m_battle;
    CPlayer* m_pHuman = m_battle.AddPlayer(false);
    CPlayer* m_pComputer = m_battle.AddPlayer(true);
    CLevel0AI* m_pAI = m_battle.GiveAI(m_pComputer);
    int m_nMade = 0;
};

TEST_F(AISeregBaseTest, ANewArmyStartsIdleFreeAndWithoutTasks)
{
    CTestAISereg army(44, m_pAI);
    EXPECT_EQ(army.GetID(), 44);
    EXPECT_EQ(army.GetImportance(), 3);
    EXPECT_EQ(army.GetFightID(), -1);
    EXPECT_EQ(army.GetHiddenPathGroup(), -1);
    EXPECT_EQ(army.GetLastUpdate(), 0u);
    EXPECT_EQ(army.GetNeed(), 0.0f);
    // Not idle is the starting state. The flag comes on later, as the support test shows for
    // LeaveSupportedSereg() and Reset().
    EXPECT_FALSE(army.IsIdle());
    EXPECT_FALSE(army.IsBrave());
    EXPECT_FALSE(army.IsRetreating());
    EXPECT_FALSE(army.IsRetreatRequested());
    EXPECT_FALSE(army.IsMarkedForDeletion());
    EXPECT_FALSE(army.WantsDivide4Fight());
    EXPECT_EQ(army.GetFormCount(), 0);
    EXPECT_EQ(army.GetArmy(), nullptr);
    const AArray<EAI_RETREAT_TARGET> aKinds = army.GetRetreatTargetKinds();
    // Kinds 5 and 3 have changed places against plain counting, so the list is compared position
    // by position. The count is asserted first because the loop indexes seven entries.
    const std::vector<unsigned> order = {0, 1, 2, 5, 4, 3, 6};
    ASSERT_EQ(aKinds.GetCount(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(static_cast<unsigned>(aKinds[i]), order[static_cast<size_t>(i)]) << i;
    const SRetreatTarget target = army.GetRetreatTargetCopy();
    EXPECT_EQ(target.pCell, nullptr);
    EXPECT_EQ(target.eKind, AI_RETREAT_TARGET_NONE);
    EXPECT_EQ(target.sName, CString("?"));
    EXPECT_FALSE(target.bPending);
    // With no forms there is nothing to take a position from, and the call has to leave the
    // default VECTOR rather than fail.
    army.UpdatePosition();
    EXPECT_EQ(army.GetPosition(), VECTOR());
    // An army with no forms counts as all dead or routed. Code that reads this as a lost battle
    // gets the same answer for an army that was never filled.
    EXPECT_TRUE(army.IsAllDeadOrRouted());
    EXPECT_THROW(army.AddForm(nullptr), SQBException);
    // The kinds with a class are made again from a save as themselves.
    for (int nKind : {1, 5, -1})
        EXPECT_EQ(CreateSeregByKind(m_pAI, nKind), nullptr) << nKind;
    // The number has to survive both ways: the object made for kind 3 must report 3 again through
    // GetSeregKind(). The unique_ptr takes over the raw pointer that the factory returns.
    for (int nKind : {0, 2, 3, 4})
    {
        std::unique_ptr<CAISeregBase> pMade(CreateSeregByKind(m_pAI, nKind));
        ASSERT_NE(pMade, nullptr);
        EXPECT_EQ(GetSeregKind(pMade.get()), nKind);
    }
}

TEST_F(AISeregBaseTest, FormsRegroupIntoOneArmyOfTheFormationForTheirNumber)
{
    // The rows sit on the edges of the rule: one form gets no CArmy, two is the smallest CArmy,
    // twelve is the last size with formation 4 and thirteen the first with formation 5.
    const struct
    {
        int nForms;
        bool bArmy;
        unsigned nFormation;
    } cases[] = {{1, false, 0}, {2, true, 4}, {12, true, 4}, {13, true, 5}};
    for (const auto& c : cases)
    {
        // Each case gets a row of its own, at y = 1300, 1600, 4600 and 4900, because the forms of
        // earlier cases stay on the battlefield after their army is gone.
        const AArray<CForm*> aForms = Forms(c.nForms, 1000.0f + 300.0f * static_cast<float>(c.nForms));
        auto pArmy = Army(aForms);
        EXPECT_EQ(pArmy->GetFormCount(), c.nForms) << c.nForms;
        ASSERT_EQ(pArmy->GetArmy() != nullptr, c.bArmy) << c.nForms;
        if (c.bArmy)
        {
            EXPECT_EQ(pArmy->GetArmy()->GetArrangement(), c.nFormation) << c.nForms;
            EXPECT_EQ(pArmy->GetArmy()->GetFormCount(), c.nForms) << c.nForms;
            EXPECT_EQ(pArmy->GetFormsCopy().GetCount(), c.nForms) << c.nForms;
        }
        for (CForm* pForm : aForms)
            EXPECT_TRUE(pArmy->ContainsForm(pForm)) << c.nForms;
        // A form from AddForm() with the default spec has ten units, so the case of 13 forms
        // expects 130. The sum covers loose forms and those in the CArmy alike.
        EXPECT_EQ(pArmy->GetUnitCount(), 10 * c.nForms);
    }
}

TEST_F(AISeregBaseTest, LooseFormsAndTheArmysForms)
{
    const AArray<CForm*> aForms = Forms(3);
    auto pArmy = Army(aForms);
    ASSERT_NE(pArmy->GetArmy(), nullptr);
    // AddForm() does not regroup: the fourth form stays loose beside the existing CArmy of three.
    // The rest of the test depends on that split.
    CForm* pLoose = Forms(1)[0];
    pArmy->AddForm(pLoose);
    AArray<CForm*> aAll;
    pArmy->GetForms(aAll);
    ASSERT_EQ(aAll.GetCount(), 4);
    EXPECT_EQ(aAll[3], pLoose); // the CArmy's forms first, then the loose ones
    EXPECT_EQ(pArmy->GetFormsCopy()[0], pLoose); // the copy starts with the loose ones

    // Dead and routed loose forms are dropped, the CArmy keeps its own.
    pLoose->m_nState = CForm::STATE_ROUTED;
    // One form of each sort is lost, a routed loose one and a dead one in the CArmy. Only the
    // loose one goes, so the count falls from 4 to 3 and still includes the dead form.
    pArmy->GetArmy()->GetForm(0)->SetDead(true);
    pArmy->RemoveDeadForms();
    EXPECT_FALSE(pArmy->ContainsForm(pLoose));
    EXPECT_EQ(pArmy->GetFormCount(), 3);
    EXPECT_FALSE(pArmy->IsAllDeadOrRouted());

    // A form leaves the CArmy when it is there; regrouping the rest keeps them one body.
    CForm* pLeaving = pArmy->GetArmy()->GetForm(1);
    pArmy->RemoveForm(pLeaving);
    EXPECT_FALSE(pArmy->ContainsForm(pLeaving));
    EXPECT_EQ(pArmy->GetFormCount(), 2);
    pArmy->UpdatePosition();
    // The pointer is compared, not the contents: Regroup(false) has to keep the same CArmy object
    // instead of dissolving it and building another from the two forms left.
    const CArmy* pBody = pArmy->GetArmy();
    pArmy->Regroup(false);
    EXPECT_EQ(pArmy->GetArmy(), pBody);

    // Dissolving the CArmy only turns its forms loose, so the count stays at 2. RemoveAllForms()
    // is what lets go of them.
    pArmy->BreakUpArmy();
    EXPECT_EQ(pArmy->GetArmy(), nullptr);
    EXPECT_EQ(pArmy->GetFormCount(), 2);
    pArmy->RemoveAllForms();
    EXPECT_EQ(pArmy->GetFormCount(), 0);
    CString sLine;
    sLine.Format("Sereg %d has removed all forms", pArmy->GetID());
    EXPECT_TRUE(Logged(sLine.GetString()));
}

TEST_F(AISeregBaseTest, SupportLinksAndRequests)
{
    auto pA = Army(Forms(2));
    auto pB = Army(Forms(2, 3000.0f));
    // These values are set only so that the link can be seen clearing them. Without them the zero
    // needs and the missing retreat request below would prove nothing.
    pB->RequestRetreat();
    pB->SetNeed(50.0f);
    pA->SetNeed(20.0f);
    // One call changes both sides: it enters pA in pB's supporter list, cancels pB's retreat
    // request, sets both needs to 0 and raises pA's importance from 3 to 6, which is passed on to
    // its forms.
    pA->SetSupportedSereg(pB.get());
    EXPECT_EQ(pA->GetSupportedSereg(), pB.get());
    ASSERT_EQ(pB->GetSupporterCount(), 1);
    EXPECT_EQ(pB->GetSupporter(0), pA.get());
    // An index past the last supporter gives null, not an error, so a caller has to check the
    // result.
    EXPECT_EQ(pB->GetSupporter(1), nullptr);
    EXPECT_FALSE(pB->IsRetreatRequested());
    EXPECT_EQ(pA->GetNeed(), 0.0f);
    EXPECT_EQ(pB->GetNeed(), 0.0f);
    EXPECT_EQ(pA->GetImportance(), 6);
    AArray<CForm*> aForms;
    pA->GetForms(aForms);
    EXPECT_EQ(aForms[0]->GetImportance(), 6);

    // Leaving undoes the link on both sides and returns the army that was supported. A second call
    // finds no link and returns null.
    EXPECT_EQ(pA->LeaveSupportedSereg(), pB.get());
    EXPECT_TRUE(pA->IsIdle());
    EXPECT_EQ(pB->GetSupporterCount(), 0);
    EXPECT_EQ(pA->LeaveSupportedSereg(), nullptr);

    SRetreatTarget target;
    target.eKind = static_cast<EAI_RETREAT_TARGET>(2);
    target.sName = "the meeting point";
    // Setting a target marks it as pending, though the caller never touched that field, and lifts
    // the importance to 10. Reset() brings it back to the starting 3.
    pA->SetRetreatTarget(target);
    EXPECT_TRUE(pA->GetRetreatTargetCopy().bPending);
    EXPECT_EQ(pA->GetImportance(), 10);
    pA->Reset();
    EXPECT_TRUE(pA->IsIdle());
    EXPECT_EQ(pA->GetImportance(), 3);

    pA->RequestRetreat();
    pA->BeBrave();
    EXPECT_FALSE(pA->IsRetreatRequested());
    EXPECT_TRUE(pA->IsBrave());
    // Plain bravery lasts until the need is set again, while ForceBeBrave() outlives the same
    // call. The value 5 plays no part in the difference, since both calls pass it.
    pA->SetNeed(5.0f);
    EXPECT_FALSE(pA->IsBrave());
    pA->ForceBeBrave();
    pA->SetNeed(5.0f);
    EXPECT_TRUE(pA->IsBrave()); // brave for good

    pA->IgnoreFight(222);
    pA->IgnoreFight(223);
    EXPECT_TRUE(pA->IsFightIgnored(223));
    pA->UnignoreFight(223);
    EXPECT_FALSE(pA->IsFightIgnored(223));
    EXPECT_TRUE(pA->IsFightIgnored(222));

    // The forms are released at once, but the object lives on, so it can still be asked for its
    // mark and ID.
    pA->MarkForDeletion();
    EXPECT_TRUE(pA->IsMarkedForDeletion());
    EXPECT_EQ(pA->GetFormCount(), 0);
    CString sLine;
    sLine.Format("Sereg %d is marked for deletion", pA->GetID());
    EXPECT_TRUE(Logged(sLine.GetString()));
}

TEST_F(AISeregBaseTest, AnArmyThinksOnceARefreshTimeOfGameTimeHasPassed)
{
    CTestAISereg army(44, m_pAI);
    CTimeLog& clock = *m_battle.Core().GetTimeLog();
    const DWORD dwStart = clock.GetGameTime();
    // Refresh() takes a step, not a new time, so the difference is passed. It is unsigned and
    // needs a start time of at most 500. The army's last update is 0, so 500 has passed here and
    // 501 after the next step.
    clock.Refresh(500 - dwStart);
    EXPECT_EQ(clock.GetGameTime(), 500u);
    EXPECT_FALSE(army.IsActive()); // exactly the refresh time is not yet enough
    clock.Refresh(1);
    EXPECT_TRUE(army.IsActive());
}

TEST_F(AISeregBaseTest, OlderRecordsLoadAtEveryGate)
{
    // Rows come in neighbours around a gate: 2 and 3 for the divide wish, 5 and 6 for the fight,
    // 123 and 124 for lasting bravery, 170 and 171 for the single army, 186 and 187 for the time
    // stamp. A new gate needs a row on either side of it.
    const struct
    {
        int nVersion;
        bool bDivide;
        int nFight;
        int nIgnored;
        bool bBraveForGood;
        // From version 171 the record holds one army index; before that it holds a list, here with
        // two entries. The loader fills one of the two fields and leaves the other at its default.
        bool bOneArmy;
    } cases[] = {
        {1, false, -1, 0, false, false},  {2, false, -1, 0, false, false}, {3, true, -1, 0, false, false},
        {5, true, -1, 0, false, false},   {6, true, 225, 0, false, false}, {8, true, 225, 2, false, false},
        {9, true, 225, 2, false, false},  {123, true, 225, 2, false, false}, {124, true, 225, 2, true, false},
        {170, true, 225, 2, true, false}, {171, true, 225, 2, true, true}, {186, true, 225, 2, true, true},
        {187, true, 225, 2, true, true},  {CCore::SAVE_VERSION, true, 225, 2, true, true},
    };
    // Stamps on game time came with version 187; an older save's wall-clock stamp becomes now.
    CTimeLog& clock = *m_battle.Core().GetTimeLog();
    // The clock must differ from the 700 in the record, or the two sources of the stamp couldn't
    // be told apart: version 186 gives 1234 and version 187 gives 700.
    clock.Refresh(1234 - clock.GetGameTime());
    for (const auto& c : cases)
    {
        CTestAISereg army(44, m_pAI);
        ASSERT_EQ(LoadArmyRecord(army, ArmyRecord(c.nVersion, false), c.nVersion), CString("no failure")) << c.nVersion;
        EXPECT_EQ(army.GetID(), 61) << c.nVersion;
        EXPECT_EQ(army.GetLastUpdate(), c.nVersion >= 187 ? 700u : 1234u) << c.nVersion;
        EXPECT_EQ(army.GetPosition(), VECTOR(1000.0f, 2000.0f, 0.0f)) << c.nVersion;
        EXPECT_EQ(army.GetImportance(), 8) << c.nVersion;
        EXPECT_TRUE(army.IsIdle()) << c.nVersion;
        ASSERT_EQ(army.GetRetreatTargetKinds().GetCount(), 3) << c.nVersion;
        const SRetreatTarget target = army.GetRetreatTargetCopy();
        EXPECT_EQ(target.sName, CString("hill")) << c.nVersion;
        EXPECT_EQ(target.pCell, m_battle.Net().GetCellAtInt(1500, 2500)) << c.nVersion;
        EXPECT_EQ(army.WantsDivide4Fight(), c.bDivide) << c.nVersion;
        EXPECT_EQ(army.GetFightID(), c.nFight) << c.nVersion;
        // Loading yields only indices, not form pointers. They are turned into forms in a separate
        // step, as the round trip test does by hand.
        EXPECT_EQ(army.GetLoadedFormIndices().GetCount(), 1) << c.nVersion;
        if (c.bOneArmy)
        {
            EXPECT_EQ(army.GetLoadedArmyIndex(), SArmyPlayerIndex(2, 1)) << c.nVersion;
            EXPECT_EQ(army.GetLoadedArmyIndices().GetCount(), 0) << c.nVersion;
        }
        else
        {
            EXPECT_EQ(army.GetLoadedArmyIndex(), SArmyPlayerIndex()) << c.nVersion;
            EXPECT_EQ(army.GetLoadedArmyIndices().GetCount(), 2) << c.nVersion;
        }
        EXPECT_EQ(army.GetLoadedSupportedIndex(), -1) << c.nVersion;
        EXPECT_EQ(army.GetNeed(), 12.5f) << c.nVersion;
        EXPECT_EQ(army.IsFightIgnored(230), c.nIgnored == 2) << c.nVersion;
        EXPECT_EQ(army.IsBrave(), c.bBraveForGood) << c.nVersion;
    }
}

TEST_F(AISeregBaseTest, TheCurrentRecordRoundTripsAndRetreatingArmiesThinkLessOften)
{
    CTestAISereg loaded(44, m_pAI);
    const std::vector<BYTE> aRecord = ArmyRecord(CCore::SAVE_VERSION, true);
    ASSERT_EQ(LoadArmyRecord(loaded, aRecord, CCore::SAVE_VERSION), CString("no failure"));
    EXPECT_TRUE(loaded.IsRetreating());
    // The loaded forms and army come back through the relink; here, as it would hand them.
    CPlayer* pComputer = m_battle.Core().GetPlayer(1);
    Forms(1); // the form the record names: the computer's first
    loaded.SetForms(m_battle.Core().GetFormsByIndex(loaded.GetLoadedFormIndices()));
    EXPECT_EQ(loaded.GetFormCount(), 1);
    EXPECT_TRUE(loaded.ContainsForm(pComputer->GetForm(0)));

    CSLMemBuffer stored(true, false);
    loaded.Serialize(stored);
    stored.Flush();
    CTestAISereg again(45, m_pAI);
    const std::vector<BYTE> aStored(stored.GetData(), stored.GetData() + stored.GetLength());
    ASSERT_EQ(LoadArmyRecord(again, aStored, CCore::SAVE_VERSION), CString("no failure"));
    CSLMemBuffer storedAgain(true, false);
    // After loading, this army knows its form only by index. It needs the form itself before it is
    // stored, so that its record can name the same one as the first.
    again.SetForms(loaded.GetFormsCopy());
    again.Serialize(storedAgain);
    storedAgain.Flush();
    // The second store is compared with the first, not with the hand-made record, so the test asks
    // only that loading and storing again changes no byte.
    EXPECT_EQ(std::vector<BYTE>(storedAgain.GetData(), storedAgain.GetData() + storedAgain.GetLength()), aStored);

    // Retreating, the army waits ten refresh times: stamped at 700, it thinks after 5700.
    CTimeLog& clock = *m_battle.Core().GetTimeLog();
    // The wait is strict here too: 700 + 10 * 500 = 5700 is still too early, and one step more is
    // enough. Both the stamp and the retreating state came from the loaded record.
    clock.Refresh(5700 - clock.GetGameTime());
    EXPECT_FALSE(again.IsActive());
    clock.Refresh(1);
    EXPECT_TRUE(again.IsActive());
}

TEST_F(AISeregBaseTest, BrokenRecordsFailWithTheArmysText)
{
    const std::vector<BYTE> aGood = ArmyRecord(CCore::SAVE_VERSION, false);
    // The record is cut at each length from empty to one byte short. Any cut has to end in a
    // failure whose text starts with the army's prefix, which is what rfind() at position 0
    // returning 0 means.
    for (size_t n = 0; n < aGood.size(); ++n)
    {
        CTestAISereg army(44, m_pAI);
        const std::string sFailure =
            LoadArmyRecord(army, std::vector<BYTE>(aGood.begin(), aGood.begin() + static_cast<long>(n)), CCore::SAVE_VERSION)
                .GetString();
        EXPECT_EQ(sFailure.rfind("AISeregBase::", 0), 0u) << n << ": " << sFailure;
    }
    CTestAISereg army(44, m_pAI);
    std::vector<BYTE> aBad = aGood;
    // Flipping all bits changes the byte whatever its value was. The first and last bytes give
    // different numbers, so the text tells which end of the record was wrong.
    aBad[0] ^= 0xFF;
    EXPECT_EQ(LoadArmyRecord(army, aBad, CCore::SAVE_VERSION), CString("AISeregBase::2053"));
    aBad = aGood;
    aBad.back() ^= 0xFF;
    EXPECT_EQ(LoadArmyRecord(army, aBad, CCore::SAVE_VERSION), CString("AISeregBase::2167"));

    // An army without its AI cannot be stored.
    CTestAISereg orphan(46, nullptr);
    CSLMemBuffer buffer(true, false);
    try
    {
        // Serialize() throws a CString here, not an SQBException, so a caller has to catch that
        // type. The line after it is reached only if nothing was thrown.
        orphan.Serialize(buffer);
        ADD_FAILURE() << "stored";
    }
    catch (const CString& sText)
    {
        EXPECT_EQ(sText, CString("Unexpected exception in CAISeregBase::Serialize"));
    }
}
} // namespace
