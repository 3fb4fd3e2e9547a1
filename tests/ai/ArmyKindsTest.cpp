// The standby, guard and fast-archer armies: the base's throttle on a standby army, nothing to
// do while no enemy is in sight, the guard's march, ambush and state texts, the fast archer
// that never starts a fight, and their records.

#include "system/ai/armies/GyorsIjaszSereg.h"
#include "system/ai/armies/KeszenletiSereg.h"
#include "system/ai/armies/OrzoSereg.h"
#include "system/ai/armies/SeregKindCasts.h"
#include "system/ai/armies/VLTamadoSereg.h"
#include "system/ai/battleai/tactics/BATPatternBase.h"
#include "system/ai/battleai/tactics/BATPatternSet.h"
#include "system/battlenet/NetRecords.h"
#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/foundation/stream/SaveLoadBuffer.h"
#include "system/foundation/time/TimeLog.h"
#include "system/spells/victory/VictoryLocationBase.h"
#include "tests/support/TacticFixture.h"
#include "tests/support/TestAISereg.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Fixture for tests that work one army at a time. Most build the location, then the tactic, then
// the forms, take an army from Base(), and drive it by hand: RefreshLists, a step of Clock(),
// Update. Others run whole frames, where the AI updates its armies itself. The order matters
// because forms that stand before the tactic starts would be gathered into armies the test did not
// ask for.
class ArmyKindsTest : public CTacticFixture
{
protected:
    // A location at the point with hiding places around it, made in the core.
    void Location(const VECTOR& vAt, int nHidingPlaces = 0)
    {
        // The points must be in the record before MakeVictoryLocations runs. Five places around
        // (3000, 3000) lie at x 3000, 3200, 3400, 3600 and 3800, all at y 2400. The record is
        // fetched as number 0 of set 0, so this helper serves one location per battle.
        m_battle.AddVictoryLocation(vAt);
        SVictoryLocation* pRecord = m_battle.Net().GetVictoryLocationOfSet(0, 0);
        for (int i = 0; i < nHidingPlaces; ++i)
            pRecord->m_aPoints.Add(VECTOR(vAt.x + 200.0f * static_cast<float>(i), vAt.y - 600.0f, 0.0f));
        m_battle.MakeVictoryLocations();
    }
    // Takes the first location without a check, so Location must have run before it.
    CVictoryLocationBase& VL0() { return *gpCore->GetVictoryLocations()[0]; }
    // The AI's tactic, made with the locations and before the computer's forms, which its start
    // would otherwise make into armies of their own.
    CBATPatternBase& Base() { return *AITactic().GetPatterns().GetFirstPattern(); }
    // Refresh(n) on this clock moves game time on by n, which lets a test step just past an army's
    // interval and call Update itself instead of running frames.
    CTimeLog& Clock() { return *m_battle.Core().GetTimeLog(); }
    void RefreshLists()
    {
        // The own forms are read only after Refresh, then handed over as the controlled ones.
        // Forms added later are not in that list, so tests call this once their forms stand.
        m_pAI->Refresh();
        m_pAI->SetControlledForms(m_pAI->GetOwnForms());
        m_pAI->RefreshAfterLoad();
    }
    size_t Count(const std::string& sText) const { return m_battle.CountInLog(sText); }
};

TEST_F(ArmyKindsTest, AStandbyArmyThinksOnceItsIntervalHasPassedAndTenTimesLessOftenWhileRetreating)
{
    m_battle.AddForm(m_pHuman, VECTOR(5000.0f, 5000.0f, 0.0f));
    CKeszenletiSereg* pStandby = Base().CreateKeszenletiSereg(Forms(2));
    RefreshLists();
    // The interval is 500 and must be exceeded, so 501 is the smallest step that lets the army
    // think.
    Clock().Refresh(501);
    pStandby->Update();
    const DWORD dwFirst = pStandby->GetLastUpdate();
    // Ties the last update to the clock's present time; the differences checked below would mean
    // nothing if this first update had been skipped.
    ASSERT_EQ(dwFirst, Clock().GetGameTime());
    EXPECT_EQ(pStandby->GetState(), CKeszenletiSereg::STATE_MOVING) << "its start heads for the defence point";

    Clock().Refresh(500);
    pStandby->Update();
    EXPECT_EQ(pStandby->GetLastUpdate(), dwFirst) << "exactly the interval is not enough";
    // One more brings the time since the last update from 500 to 501. The skipped update left the
    // last time as it was, so the next one reads dwFirst + 501.
    Clock().Refresh(1);
    pStandby->Update();
    const DWORD dwSecond = pStandby->GetLastUpdate();
    EXPECT_EQ(dwSecond, dwFirst + 501);

    SRetreatTarget target;
    target.eKind = AI_RETREAT_TARGET_MEETING_POINT;
    target.sName = "MeetingPoint";
    target.pCell = m_battle.Net().GetCell(VECTOR(300.0f, 300.0f, 0.0f));
    // A request without a target only waits, so the target is set first. Its sName is what the
    // state text shows after "Retreating to".
    pStandby->SetRetreatTarget(target);
    pStandby->RequestRetreat();
    // The retreat is only requested so far, so the short interval still holds for the update that
    // starts it.
    Clock().Refresh(501);
    pStandby->Update();
    ASSERT_TRUE(pStandby->IsRetreating());
    EXPECT_EQ(pStandby->GetStateText(), CString("Keszenleti[ Retreating to MeetingPoint ]"));
    const DWORD dwRetreat = pStandby->GetLastUpdate();
    // Ten times 500, and again the exact interval is not enough: the update at 5000 is skipped and
    // the one at 5001 runs.
    Clock().Refresh(5000);
    pStandby->Update();
    EXPECT_EQ(pStandby->GetLastUpdate(), dwRetreat);
    Clock().Refresh(1);
    pStandby->Update();
    EXPECT_EQ(pStandby->GetLastUpdate(), dwRetreat + 5001);
}

TEST_F(ArmyKindsTest, WithNoEnemyInSightStandbyAndGuardArmiesDoNothingAndTheRestOfTheStepRuns)
{
    Location(VECTOR(1500.0f, 1500.0f, 0.0f));
    // A guard whose location is not yet its player's goes to keeping it first; owned from the
    // start, the location can be guarded as soon as the forms arrive.
    VL0().SetOwner(m_pComputer);
    // The AI's own steps choose its tactic first, with no army yet; the location is to be kept,
    // so its guard stays.
    m_battle.RunFrames(3);
    ASSERT_NE(m_pAI->GetTactic(), nullptr);
    m_pAI->KeepAllVLs();
    CKeszenletiSereg* pStandby = Base().CreateKeszenletiSereg(Forms(2, VECTOR(3000.0f, 3000.0f, 0.0f)));
    COrzoSereg* pGuard = Base().CreateOrzoSereg(Forms(2, VECTOR(1400.0f, 1500.0f, 0.0f)), 0);
    CVLTamadoSereg* pAttacker = Base().CreateVLTamadoSereg(Forms(1, VECTOR(5000.0f, 5000.0f, 0.0f)));
    pAttacker->SetTargetPos(4000.0f, 4000.0f);
    // The guard's forms walk to their places in its arrangement around the location, at most a
    // minute of game time; every army thinks many times meanwhile and none throws.
    m_battle.RunFrames(200);
    // Leaves as soon as the guard reports guarding, and gives up after 50 rounds of 20 frames, so
    // a guard that never arrives fails the state check below instead of hanging the test.
    for (int i = 0; i < 50 && pGuard->GetState() != COrzoSereg::STATE_GUARDING; ++i)
        m_battle.RunFrames(20);
    EXPECT_FALSE(Logged("System/Ai/Seregek")) << m_battle.Log();
    EXPECT_FALSE(Logged("UNEXPECTED EXCEPTION"));
    EXPECT_EQ(pStandby->GetState(), CKeszenletiSereg::STATE_MOVING) << "it waits to see where the enemy is";
    EXPECT_EQ(pGuard->GetState(), COrzoSereg::STATE_GUARDING);
    EXPECT_TRUE(Logged("Sereg " + std::to_string(pGuard->GetID()) + " has reached guarding position"));
    // A last update beyond 9000 of game time shows that the attacker kept thinking well into the
    // run and did not stop after its first steps.
    EXPECT_GT(pAttacker->GetLastUpdate(), 9000u) << "the attacker still thinks";

    // Once an enemy group shows, the standby army stands by facing it.
    // Away from the attacker, which would call the standby army to its support.
    const int nStandbyId = pStandby->GetID();
    m_battle.AddForm(m_pHuman, VECTOR(500.0f, 3000.0f, 0.0f));
    m_battle.RunFrames(40);
    // The army is looked up again by its identifier, because the tactic may have dropped or merged
    // it during the frames and pStandby would then point at nothing valid. A negative index means
    // it was not found.
    const int nStandby = m_pAI->GetTactic()->FindSeregById(nStandbyId);
    ASSERT_GE(nStandby, 0) << m_battle.Log();
    EXPECT_EQ(static_cast<CKeszenletiSereg*>(m_pAI->GetTactic()->GetSereg(nStandby))->GetState(),
              CKeszenletiSereg::STATE_STANDING_BY);
}

TEST_F(ArmyKindsTest, AGuardTakesItsLocationFirstThenGuardsIt)
{
    Location(VECTOR(3000.0f, 3000.0f, 0.0f));
    m_battle.AddForm(m_pHuman, VECTOR(5500.0f, 5500.0f, 0.0f));
    COrzoSereg* pGuard = Base().CreateOrzoSereg(Forms(2, VECTOR(1000.0f, 1000.0f, 0.0f)), 0);
    RefreshLists();
    Clock().Refresh(501);
    pGuard->Update();
    // The location has no owner set here, so the guard's first step goes to keeping it rather than
    // marching to a guarding place.
    EXPECT_EQ(pGuard->GetState(), COrzoSereg::STATE_KEEPING);
    EXPECT_TRUE(Logged("Sereg " + std::to_string(pGuard->GetID()) + " is keeping VL 0"));
    EXPECT_EQ(pGuard->GetStateText(), CString("Orzo[ Keeping VL0 ]"));
    EXPECT_TRUE(pGuard->IsKeeping());
    Clock().Refresh(501);
    pGuard->Update();
    EXPECT_EQ(pGuard->GetState(), COrzoSereg::STATE_KEEPING) << "not the AI's yet";
    // The change of owner alone moves nothing; the guard notices it on its next update, which
    // needs another 501 of game time.
    VL0().SetOwner(m_pComputer);
    Clock().Refresh(501);
    pGuard->Update();
    EXPECT_EQ(pGuard->GetState(), COrzoSereg::STATE_MOVING);
    // The location was made without hiding places, so two forms cannot each have one.
    EXPECT_FALSE(pGuard->IsPreparingAmbush());
}

TEST_F(ArmyKindsTest, AnAmbushIsPreparedOnlyWithTrapsOnNoShootersAndAHidingPlaceForEachForm)
{
    const struct
    {
        const char* pszName;
        // Counts the shooter too: the last case is two plain forms and one shooter, which leaves
        // places enough and makes the shooter the only reason for refusal.
        int nForms; // at a location of five hiding places
        bool bTraps;
        bool bShooter;
        bool bAmbush;
    } cases[] = {
        {"a place for each of five forms", 5, true, false, true},
        {"six forms for five places", 6, true, false, false},
        {"traps off", 3, false, false, false},
        {"a shooter among three forms", 3, true, true, false},
    };
    Location(VECTOR(3000.0f, 3000.0f, 0.0f), 5);
    VL0().SetOwner(m_pComputer);
    // Called for its effect alone: the tactic has to exist before the loop adds the first forms.
    AITactic();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        m_pAI->SetTrapsEnabled(c.bTraps);
        AArray<CForm*> aForms = Forms(c.nForms - (c.bShooter ? 1 : 0), VECTOR(2200.0f, 2900.0f, 0.0f));
        if (c.bShooter)
        {
            SAIFormSpec shooters;
            shooters.nCategory = 16;
            shooters.nUnitClass = 2;
            aForms.Append(Forms(1, VECTOR(2800.0f, 3100.0f, 0.0f), shooters), true);
        }
        COrzoSereg* pGuard = Base().CreateOrzoSereg(aForms, 0);
        // Called directly, so neither the clock nor the throttle plays a part and one call settles
        // the state.
        pGuard->StepInit();
        EXPECT_EQ(pGuard->IsPreparingAmbush(), c.bAmbush);
        // The guard marches either way; an ambush shows only in the flag and the log line, not in
        // the state.
        EXPECT_EQ(pGuard->GetState(), COrzoSereg::STATE_MOVING);
        // The log runs on through all the cases, so the identifier in the text keeps a line from
        // an earlier case from matching.
        EXPECT_EQ(Logged("Sereg " + std::to_string(pGuard->GetID()) + " is preparing an ambush"), c.bAmbush);
        pGuard->MarkForDeletion();
    }
}

TEST_F(ArmyKindsTest, AGuardWithinThreeHundredOfItsPostQueuesNoMoveAndGuardsOnItsNextStep)
{
    Location(VECTOR(3000.0f, 3000.0f, 0.0f));
    VL0().SetOwner(m_pComputer);
    m_battle.AddForm(m_pHuman, VECTOR(5500.0f, 5500.0f, 0.0f));
    AITactic();
    AArray<CForm*> aForms;
    // The two forms stand 100 to either side of the location, so their middle is the location
    // itself, well inside the 300.
    aForms.Add(m_battle.AddForm(m_pComputer, VECTOR(2900.0f, 3000.0f, 0.0f)));
    aForms.Add(m_battle.AddForm(m_pComputer, VECTOR(3100.0f, 3000.0f, 0.0f)));
    COrzoSereg* pGuard = Base().CreateOrzoSereg(aForms, 0);
    RefreshLists();
    const std::string sMove = "Sereg " + std::to_string(pGuard->GetID()) + " called MoveToPos";
    Clock().Refresh(501);
    pGuard->Update();
    EXPECT_EQ(pGuard->GetState(), COrzoSereg::STATE_MOVING);
    // The state is moving although no move was sent: the guard passes through this state even when
    // it has no way to go, and the next update finds it in place.
    EXPECT_FALSE(Logged(sMove));
    Clock().Refresh(501);
    pGuard->Update();
    EXPECT_EQ(pGuard->GetState(), COrzoSereg::STATE_GUARDING);
    EXPECT_EQ(pGuard->GetStateText(), CString("Orzo[ Guarding VL0 ]"));
}

TEST_F(ArmyKindsTest, AFastArcherArmyNeverStartsAFightAndKeepsItsRecord)
{
    // An enemy only 100 away from the archer, so that staying out of a fight is the army's own
    // choice and not for want of an opponent.
    m_battle.AddForm(m_pHuman, VECTOR(1000.0f, 1100.0f, 0.0f));
    // This army is owned by the test and not made through the tactic, so it gets its forms by
    // AddForms and its updates by hand.
    std::unique_ptr<CAISeregBase> pMade(CreateSeregByKind(m_pAI, SEREG_KIND_FAST_ARCHER));
    auto* pArcher = dynamic_cast<CGyorsIjaszSereg*>(pMade.get());
    ASSERT_NE(pArcher, nullptr);
    EXPECT_EQ(GetSeregKind(pArcher), SEREG_KIND_FAST_ARCHER);
    pArcher->AddForms(Forms(1, VECTOR(1000.0f, 1000.0f, 0.0f)));
    RefreshLists();
    EXPECT_FALSE(pArcher->CheckFight());
    EXPECT_EQ(pArcher->GetStateText(), CString("GyorsIjasz"));
    for (int i = 0; i < 3; ++i)
    {
        Clock().Refresh(501);
        pArcher->Update();
    }
    EXPECT_EQ(pArcher->GetFightID(), -1);
    EXPECT_EQ(pArcher->GetState(), CGyorsIjaszSereg::STATE_INIT);
    // Joining from outside is still possible: it sets the fight and the attacked state, though
    // CheckFight keeps answering no for the army's own part.
    pArcher->JoinFight(230);
    EXPECT_EQ(pArcher->GetState(), CGyorsIjaszSereg::STATE_ATTACKED);
    EXPECT_EQ(pArcher->GetFightID(), 230);

    CSLMemBuffer stored(true, false);
    StoreSereg(stored, *pArcher);
    stored.Flush();
    // Copied out of the buffer so that the same bytes can be loaded whole first and then cut
    // short.
    std::vector<BYTE> aBytes(stored.GetData(), stored.GetData() + stored.GetLength());
    CSLMemBuffer loading(false, false);
    loading.SetData(aBytes.data(), static_cast<ULONG>(aBytes.size()));
    std::unique_ptr<CAISeregBase> pLoaded(LoadSereg(loading, m_pAI));
    ASSERT_NE(dynamic_cast<CGyorsIjaszSereg*>(pLoaded.get()), nullptr);
    EXPECT_EQ(static_cast<CGyorsIjaszSereg*>(pLoaded.get())->GetState(), CGyorsIjaszSereg::STATE_ATTACKED);
    EXPECT_EQ(pLoaded->GetID(), pArcher->GetID());
    EXPECT_TRUE(static_cast<CGyorsIjaszSereg*>(pLoaded.get())->GetTargets().empty());
    // Two bytes off the end leave the base's part whole, so the failure arises in the archer's own
    // part and the thrown text must name that class.
    aBytes.resize(aBytes.size() - 2);
    CSLMemBuffer cut(false, false);
    cut.SetData(aBytes.data(), static_cast<ULONG>(aBytes.size()));
    try
    {
        // Held by a unique_ptr so that an army which loads against expectation is still freed.
        std::unique_ptr<CAISeregBase> pCut(LoadSereg(cut, m_pAI));
        ADD_FAILURE() << "a cut record loaded";
    }
    catch (const CString& sText)
    {
        EXPECT_NE(std::string(sText.GetString()).find("GyorsIjaszSereg::"), std::string::npos) << sText.GetString();
    }
    catch (...)
    {
        ADD_FAILURE() << "not the army's text";
    }
}

TEST_F(ArmyKindsTest, TheAIFindsItsArmiesByIndexAndTellsWhichFight)
{
    CKeszenletiSereg* pStandby = Base().CreateKeszenletiSereg(Forms(1));
    COrzoSereg* pGuard = Base().CreateOrzoSereg(Forms(1, VECTOR(1400.0f, 1500.0f, 0.0f)), 0);
    const AArray<CAISeregBase*> aSeregs = m_pAI->GetSeregs();
    ASSERT_EQ(aSeregs.GetCount(), AITactic().GetSeregCount());
    for (int i = 0; i < aSeregs.GetCount(); ++i)
        EXPECT_EQ(m_pAI->GetSereg(i), aSeregs[i]) << i;
    EXPECT_EQ(m_pAI->GetSereg(m_pAI->GetSeregIndex(pGuard)), pGuard);
    // Indexes just outside the list at either end, -1 and the count, give null rather than an
    // entry or an exception.
    EXPECT_EQ(m_pAI->GetSereg(-1), nullptr);
    EXPECT_EQ(m_pAI->GetSereg(aSeregs.GetCount()), nullptr);

    EXPECT_FALSE(m_pAI->IsSeregInFight(pStandby->GetID()));
    pStandby->JoinFight(300);
    EXPECT_TRUE(m_pAI->IsSeregInFight(pStandby->GetID()));
    EXPECT_FALSE(m_pAI->IsSeregInFight(pGuard->GetID()));
    // The next identifier has been given to no army yet, and an unknown identifier answers false
    // like an army without a fight.
    EXPECT_FALSE(m_pAI->IsSeregInFight(m_pAI->GetNextSeregId())) << "no army has that identifier";
}

TEST_F(ArmyKindsTest, StandbyStateTextsNameTheStateOrTheTask)
{
    CKeszenletiSereg* pStandby = Base().CreateKeszenletiSereg(Forms(1));
    EXPECT_EQ(pStandby->GetStateText(), CString("Keszenleti[ Init ]"));
    pStandby->Reset();
    EXPECT_EQ(pStandby->GetStateText(), CString("Keszenleti[ Idle ]"));
    // Reset left the army idle; Wake ends that.
    pStandby->Wake();
    EXPECT_FALSE(pStandby->IsIdle());
    pStandby->JoinFight(300);
    // No fight 300 exists in this battle. The army keeps the number it was given, and the text
    // marks it as deleted.
    EXPECT_EQ(pStandby->GetStateText(), CString("Keszenleti[ Fighting in 300( deleted ) ]"));
    std::unique_ptr<CAISeregBase> pGuard(CreateSeregByKind(m_pAI, SEREG_KIND_GUARD));
    // Made by kind alone, the guard has no location yet, which shows as -1.
    EXPECT_EQ(pGuard->GetStateText(), CString("Orzo[ Init VL-1 ]"));
}

// A standby army's record as its layout gives it: the base's, then marker, state, whether there
// is a standby cell, the cell's position (a 12-byte block from the cell-block version on, the
// three floats alone before it), counter, turned flag, marker.
std::vector<BYTE> StandbyRecord(CKeszenletiSereg& standby, const VECTOR& vCell, bool bAsBlock)
{
    CSLMemBuffer b(true, false);
    // The qualified call writes the base's part only; an ordinary call would run the standby
    // army's own Serialize and write its fields as well.
    standby.CAISeregBase::Serialize(b);
    WriteSerializeMarker(b);
    b.PutUInt(standby.GetState());
    // Written as true without a look at the army, so the caller must have made sure that there is
    // a standby cell.
    b.PutBool(true);
    if (bAsBlock)
        b.PutBlock(&vCell, sizeof(VECTOR));
    else
        b.PutVector(vCell);
    b.PutInt(standby.GetStandbyCounter());
    b.PutBool(standby.IsRotated());
    WriteSerializeMarker(b);
    b.Flush();
    return std::vector<BYTE>(b.GetData(), b.GetData() + b.GetLength());
}

TEST_F(ArmyKindsTest, AStandbyArmysCellIsABlockFromItsVersionOnAndOlderSavesLoadAsWritten)
{
    m_battle.AddForm(m_pHuman, VECTOR(5000.0f, 5000.0f, 0.0f));
    CKeszenletiSereg* pStandby = Base().CreateKeszenletiSereg(Forms(2));
    RefreshLists();
    Clock().Refresh(501);
    pStandby->Update();
    // The update above gave the army its cell. Its position is read next, and the record builder
    // claims a cell in any case.
    ASSERT_NE(pStandby->GetStandbyCell(), nullptr);
    const VECTOR vCell = pStandby->GetStandbyCell()->GetPosition();

    // The army's own store writes the layout's record.
    CSLMemBuffer stored(true, false);
    pStandby->Serialize(stored);
    stored.Flush();
    const std::vector<BYTE> aStored(stored.GetData(), stored.GetData() + stored.GetLength());
    // Proves the hand-built record equal to the real one, so that a failure in the cases below is
    // down to the version and not to the builder.
    EXPECT_EQ(aStored, StandbyRecord(*pStandby, vCell, true));

    const struct
    {
        int nVersion;
        bool bAsBlock;
        bool bLoads;
    } cases[] = {{CCore::SAVE_VERSION, true, true}, {189, false, true}, {189, true, false},
                 {CCore::SAVE_VERSION, false, false}};
    // The version, not the bytes, tells the loader which form to read. The two matching pairs
    // load; a block read as version 189 or bare floats read as the current version must throw.
    for (const auto& c : cases)
    {
        std::vector<BYTE> aBytes = StandbyRecord(*pStandby, vCell, c.bAsBlock);
        CSLMemBuffer loading(false, false);
        loading.SetData(aBytes.data(), static_cast<ULONG>(aBytes.size()));
        gpCore->SetSaveVersion(c.nVersion);
        CKeszenletiSereg loaded(pStandby->GetID(), m_pAI);
        bool bLoaded = true;
        try
        {
            // The same method stores or loads according to the buffer it is given; this one was
            // made for loading.
            loaded.Serialize(loading);
        }
        catch (...)
        {
            bLoaded = false;
        }
        EXPECT_EQ(bLoaded, c.bLoads) << c.nVersion << " " << c.bAsBlock;
        if (bLoaded)
        {
            // The record holds a position, yet the same cell object comes back, since the position
            // is resolved to a cell on loading.
            EXPECT_EQ(loaded.GetStandbyCell(), pStandby->GetStandbyCell()) << c.nVersion;
            EXPECT_EQ(loaded.GetState(), pStandby->GetState()) << c.nVersion;
        }
    }
    // The version is the core's, not the buffer's, so it is put back whichever case ran last.
    gpCore->SetSaveVersion(CCore::SAVE_VERSION);
}

TEST_F(ArmyKindsTest, AWatchingFastArcherArmyNotesAnAttackAndThenWaits)
{
    std::unique_ptr<CAISeregBase> pMade(CreateSeregByKind(m_pAI, SEREG_KIND_FAST_ARCHER));
    auto* pArcher = static_cast<CGyorsIjaszSereg*>(pMade.get());
    AArray<CForm*> aForms = Forms(1, VECTOR(1000.0f, 1000.0f, 0.0f));
    pArcher->AddForms(aForms);
    RefreshLists();
    // Only a save puts it in its watching state.
    CSLMemBuffer stored(true, false);
    // Builds the record by hand: the base's part, then state and one integer between two markers.
    // Loading it into the same army changes its state and keeps its identity.
    pArcher->CAISeregBase::Serialize(stored);
    WriteSerializeMarker(stored);
    stored.PutUInt(CGyorsIjaszSereg::STATE_WATCHING);
    stored.PutInt(0);
    WriteSerializeMarker(stored);
    stored.Flush();
    std::vector<BYTE> aBytes(stored.GetData(), stored.GetData() + stored.GetLength());
    CSLMemBuffer loading(false, false);
    loading.SetData(aBytes.data(), static_cast<ULONG>(aBytes.size()));
    pArcher->Serialize(loading);
    // Gives the army its forms again after the load, so that the flag set on aForms[0] below is on
    // a form it holds.
    pArcher->SetForms(aForms);
    ASSERT_EQ(pArcher->GetState(), CGyorsIjaszSereg::STATE_WATCHING);
    pArcher->StepState();
    EXPECT_EQ(pArcher->GetState(), CGyorsIjaszSereg::STATE_WATCHING) << "nothing has attacked it";
    aForms[0]->SetFlag(CForm::FLAG_MELEE_ATTACKED, true);
    pArcher->StepState();
    EXPECT_EQ(pArcher->GetState(), CGyorsIjaszSereg::STATE_ATTACKED);
    // A further step keeps the attacked state, though the flag is still set and no fight was
    // joined.
    pArcher->StepState();
    EXPECT_EQ(pArcher->GetState(), CGyorsIjaszSereg::STATE_ATTACKED);
    EXPECT_EQ(pArcher->GetFightID(), -1) << "it starts no fight of its own";
}

// The kind casts answer as type casts do, for every kind, an army of no kind and none at all.
TEST_F(ArmyKindsTest, AnArmyIsCastToItsKindByItsCodeAsATypeCastWouldCastIt)
{
    // The order fixes the indexes used at the end: 0 fast archer, 1 location attacker, 2 guard, 3
    // standby, 4 plain attacker, 5 the test army, 6 null.
    std::vector<std::unique_ptr<CAISeregBase>> aArmies;
    for (const int nKind : {SEREG_KIND_FAST_ARCHER, SEREG_KIND_VL_ATTACKING, SEREG_KIND_GUARD, SEREG_KIND_STANDBY})
        aArmies.emplace_back(CreateSeregByKind(m_pAI, nKind));
    aArmies.push_back(std::make_unique<CTamadoSereg>(m_pAI->GetNextSeregId(), m_pAI));
    aArmies.push_back(std::make_unique<CTestAISereg>(m_pAI->GetNextSeregId(), m_pAI));
    // A dynamic_cast of null gives null, so the kind casts and GetSeregKind have to accept null
    // too.
    aArmies.push_back(nullptr);
    for (const auto& pOwned : aArmies)
    {
        CAISeregBase* p = pOwned.get();
        const CAISeregBase* pConst = p;
        const int nKind = GetSeregKind(p);
        EXPECT_EQ(AsGuardSereg(p), dynamic_cast<COrzoSereg*>(p)) << nKind;
        EXPECT_EQ(AsGuardSereg(pConst), dynamic_cast<const COrzoSereg*>(pConst)) << nKind;
        EXPECT_EQ(AsVLAttackerSereg(p), dynamic_cast<CVLTamadoSereg*>(p)) << nKind;
        EXPECT_EQ(AsVLAttackerSereg(pConst), dynamic_cast<const CVLTamadoSereg*>(pConst)) << nKind;
        EXPECT_EQ(AsAttackerSereg(p), dynamic_cast<CTamadoSereg*>(p)) << nKind;
        EXPECT_EQ(AsAttackerSereg(pConst), dynamic_cast<const CTamadoSereg*>(pConst)) << nKind;
        EXPECT_EQ(AsStandbySereg(p), dynamic_cast<CKeszenletiSereg*>(p)) << nKind;
        EXPECT_EQ(AsStandbySereg(pConst), dynamic_cast<const CKeszenletiSereg*>(pConst)) << nKind;
        EXPECT_EQ(AsFastArcherSereg(p), dynamic_cast<CGyorsIjaszSereg*>(p)) << nKind;
    }
    // Each real kind is found by exactly its own cast (the attacker's base by the attacker's too).
    EXPECT_NE(AsFastArcherSereg(aArmies[0].get()), nullptr);
    // The comparisons in the loop would also hold if both sides were null throughout, so each cast
    // must find its army here at least once.
    EXPECT_NE(AsVLAttackerSereg(aArmies[1].get()), nullptr);
    EXPECT_NE(AsAttackerSereg(aArmies[1].get()), nullptr);
    EXPECT_NE(AsGuardSereg(aArmies[2].get()), nullptr);
    EXPECT_NE(AsStandbySereg(aArmies[3].get()), nullptr);
    EXPECT_NE(AsAttackerSereg(aArmies[4].get()), nullptr);
    // The relation runs one way: a location attacker is also an attacker, but a plain attacker is
    // no location attacker.
    EXPECT_EQ(AsVLAttackerSereg(aArmies[4].get()), nullptr);
}
} // namespace
