// Victory locations: building from the net's record, capture and its timing, contest, awards,
// what counts as standing in range, and the save against another clock.

#include "VictoryWorld.h"

#include "system/core/GameShell.h"
#include "system/foundation/Logger.h"
#include "system/foundation/sound/QBSoundManager.h"
#include "system/spells/victory/VictoryLocationKinds.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class VictoryLocationTest : public VictoryWorld
{
protected:
    // A village centre (2 points) from the net's first record.
    CVictoryLocationBase* Village() { return Create(0); }
};

TEST_F(VictoryLocationTest, BuiltFromTheNetRecord)
{
    CVictoryLocationBase* pLocation = Village();
    VECTOR vCentre;
    pLocation->GetPosition(vCentre);
    EXPECT_EQ(vCentre.x, 5000.0f);
    EXPECT_EQ(pLocation->GetNetIndex(), 0);
    EXPECT_EQ(pLocation->GetImportance(), 7);
    EXPECT_TRUE(pLocation->HasGuardPoint());
    EXPECT_EQ(pLocation->GetGuardPoint().x, 5100.0f);
    EXPECT_EQ(pLocation->GetGuardPointCount(), 1);
    EXPECT_EQ(pLocation->GetRadius(), 1000.0f);
    EXPECT_EQ(pLocation->GetRadiusSquared(), 1000000.0f);
    EXPECT_EQ(pLocation->GetOwner(), nullptr);

    // A record the net does not have leaves the location at the origin without guard data.
    CVictoryLocationBase* pLoose = CreateVictoryLocation(List(), 0, 5);
    pLoose->GetPosition(vCentre);
    EXPECT_EQ(vCentre.x, 0.0f);
    EXPECT_FALSE(pLoose->HasGuardPoint());
    EXPECT_EQ(List().GetCount(), 2);
}

// 15 s with every factor 1: the first refresh past 15000 ms completes it, 15000 exactly does
// not; a factor of 0.5 from the core's spells makes it 7 s.
TEST_F(VictoryLocationTest, CaptureCompletesStrictlyAfterItsTime)
{
    struct SCase
    {
        float flFactor;
        DWORD nTime;
    };
    for (const SCase& c : {SCase{1.0f, 15000}, SCase{0.5f, 7000}})
    {
        DeleteVictoryLocations(List());
        m_core.ClearMagic();
        if (c.flFactor != 1.0f)
            m_core.AddMagic(nullptr, new CValueSpell(MAGIC_EVENT_CAPTURE_TIME, c.flFactor), false);
        CVictoryLocationBase* pLocation = Village();
        Place(Form(0, 0), 100.0f);
        pLocation->Refresh();
        EXPECT_EQ(pLocation->GetCapturingPlayer(), Player(0));
        const DWORD nStart = Now();
        Step(c.nTime);
        pLocation->Refresh();
        EXPECT_EQ(pLocation->GetOwner(), nullptr) << c.flFactor;
        EXPECT_FLOAT_EQ(pLocation->GetCaptureProgress(), static_cast<float>(Now() - nStart) / 15000.0f);
        Step(1);
        pLocation->Refresh();
        EXPECT_EQ(pLocation->GetOwner(), Player(0)) << c.flFactor;
        EXPECT_EQ(pLocation->GetCapturingPlayer(), nullptr);
    }
}

TEST_F(VictoryLocationTest, TwoSidesInRangeDropACaptureAndTheOwnerKeepsIt)
{
    CVictoryLocationBase* pLocation = Village();
    Place(Form(0, 0), 100.0f);
    pLocation->Refresh();
    Step(10000);
    Place(Form(1, 0), -100.0f);
    pLocation->Refresh();
    EXPECT_EQ(pLocation->GetCapturingPlayer(), nullptr);

    // Side 1 alone starts afresh and takes it.
    Form(0, 0)->SetPosition(Away());
    pLocation->Refresh();
    EXPECT_EQ(pLocation->GetCapturingPlayer(), Player(1));
    Step(15001);
    pLocation->Refresh();
    EXPECT_EQ(pLocation->GetOwner(), Player(1));

    // The owner alone starts nothing; a contest does not take it away.
    pLocation->Refresh();
    EXPECT_EQ(pLocation->GetCapturingPlayer(), nullptr);
    Place(Form(0, 1), 0.0f, 200.0f);
    Step(1000);
    pLocation->Refresh();
    EXPECT_EQ(pLocation->GetOwner(), Player(1));
    EXPECT_EQ(pLocation->GetCapturingPlayer(), nullptr);

    // Side 0 alone contests it and takes it over.
    Form(1, 0)->SetPosition(Away());
    pLocation->Refresh();
    EXPECT_EQ(pLocation->GetCapturingPlayer(), Player(0));
    Step(15001);
    pLocation->Refresh();
    EXPECT_EQ(pLocation->GetOwner(), Player(0));
}

// Dead, routed and just-outside forms do not count; the height above the centre does not matter.
TEST_F(VictoryLocationTest, WhoStandsInRange)
{
    CVictoryLocationBase* pLocation = Village();
    Place(Form(0, 0), 999.0f, 0.0f);
    ASSERT_EQ(Form(0, 0)->GetPosition().z, static_cast<float>(GROUND_HEIGHT));
    Place(Form(0, 1), 600.0f, 800.5f);
    Place(Form(0, 2), 0.0f);
    Form(0, 2)->SetDead(true);
    Place(Form(1, 0), 0.0f);
    Form(1, 0)->SetState(CForm::STATE_ROUTED);
    Place(Form(1, 1), 0.0f, 1000.0f);
    const AArray<CForm*> aForms = pLocation->GetFormsInRange();
    ASSERT_EQ(aForms.GetCount(), 2);
    EXPECT_EQ(aForms[0], Form(0, 0));
    EXPECT_EQ(aForms[1], Form(1, 1));
    // Both sides count, so nothing is captured.
    pLocation->Refresh();
    EXPECT_EQ(pLocation->GetCapturingPlayer(), nullptr);
    Form(1, 1)->SetPosition(Away());
    pLocation->Refresh();
    EXPECT_EQ(pLocation->GetCapturingPlayer(), Player(0));
}

// One award per whole period: 12000 ms after the capture gives two, and the next is due 5000 ms
// after that refresh, not 3000.
TEST_F(VictoryLocationTest, AwardsPerWholePeriod)
{
    CVictoryLocationBase* pLocation = Village();
    m_core.UpdateVictoryPoints();
    const float flStart = Remaining(0);
    EXPECT_EQ(pLocation->GetEffectiveVictoryPoints(), 0.0f);

    Place(Form(0, 0), 0.0f);
    pLocation->Refresh();
    Step(15001);
    pLocation->Refresh();
    ASSERT_EQ(pLocation->GetOwner(), Player(0));
    EXPECT_EQ(Remaining(0), flStart);

    Step(12000);
    pLocation->Refresh();
    EXPECT_EQ(Remaining(0), flStart - 4.0f);
    Step(4999);
    pLocation->Refresh();
    EXPECT_EQ(Remaining(0), flStart - 4.0f);
    Step(1);
    pLocation->Refresh();
    EXPECT_EQ(Remaining(0), flStart - 6.0f);

    // The owner's spells may change what an award is worth; scripts may add points.
    Player(0)->AddMagic(nullptr, new CValueSpell(MAGIC_EVENT_VICTORY_POINTS, 10.0f), false);
    EXPECT_EQ(pLocation->GetEffectiveVictoryPoints(), 10.0f);
    pLocation->AddVictoryPoints(3);
    EXPECT_EQ(pLocation->GetVictoryPoints(), 5);
    EXPECT_EQ(Remaining(1), flStart);
}

// The local side hears a location gained and a location lost; another side's capture of a
// place the local side never held is silent. Without loaded sounds each play is logged.
TEST_F(VictoryLocationTest, TheLocalSideHearsItsGainsAndLosses)
{
    CLogAllScope logAll;
    CLogger logger;
    m_core.SetLogger(&logger);
    CGameShell shell;
    CQBSoundManager sound(nullptr, &logger);
    shell.SetSoundManager(&sound);
    gpGameShell = &shell;
    const auto plays = [](long nSound)
    {
        const std::string sLine = "Can't get descriptor for sound( ID " + std::to_string(nSound) + " )";
        const std::string sLog = ReadSystemLog();
        int nCount = 0;
        for (size_t n = sLog.find(sLine); n != std::string::npos; n = sLog.find(sLine, n + 1))
            ++nCount;
        return nCount;
    };
    CVictoryLocationBase* pHeld = Village();
    CVictoryLocationBase* pOther = Village();
    Place(Form(0, 0), 0.0f);
    pHeld->Refresh();
    Step(15001);
    pHeld->Refresh();
    ASSERT_EQ(pHeld->GetOwner(), Player(0));
    EXPECT_EQ(plays(CVictoryLocationBase::SOUND_LOCATION_GAINED), 1);
    EXPECT_EQ(plays(CVictoryLocationBase::SOUND_LOCATION_LOST), 0);

    Form(0, 0)->SetPosition(Away());
    Place(Form(1, 0), 0.0f);
    pHeld->Refresh();
    pOther->Refresh();
    Step(15001);
    pHeld->Refresh();
    pOther->Refresh();
    ASSERT_EQ(pHeld->GetOwner(), Player(1));
    ASSERT_EQ(pOther->GetOwner(), Player(1));
    EXPECT_EQ(plays(CVictoryLocationBase::SOUND_LOCATION_GAINED), 1);
    EXPECT_EQ(plays(CVictoryLocationBase::SOUND_LOCATION_LOST), 1);
    gpGameShell = nullptr;
    m_core.SetLogger(nullptr);
}

TEST_F(VictoryLocationTest, WithoutANetNothingHappens)
{
    CLogAllScope logAll;
    CLogger logger;
    m_core.SetLogger(&logger);
    CVictoryLocationBase* pLocation = Village();
    Place(Form(0, 0), 0.0f);
    m_core.SetBattleNet(nullptr);
    pLocation->Refresh();
    EXPECT_EQ(pLocation->GetCapturingPlayer(), nullptr);
    m_core.SetLogger(nullptr);
    EXPECT_NE(ReadSystemLog().find("(CVictoryLocationBase::Refresh) pHalo is NULL "), std::string::npos);
}

TEST_F(VictoryLocationTest, DistanceClassesAgainstTheNetsExtent)
{
    m_net.SetCorner(3, VECTOR(10000.0f, 0.0f, 0.0f));
    CVictoryLocationBase* pLocation = Village();
    struct SCase
    {
        float flDistance;
        int nClass;
    };
    for (const SCase& c : {SCase{0.0f, 5}, SCase{2499.0f, 5}, SCase{2500.0f, 4}, SCase{3600.0f, 3},
                           SCase{5000.0f, 2}, SCase{5500.0f, 1}})
    {
        pLocation->ComputeDistanceClassA(VECTOR(Centre().x + c.flDistance, Centre().y, 0.0f));
        EXPECT_EQ(pLocation->GetDistanceClassA(), c.nClass) << c.flDistance;
    }
    pLocation->ComputeDistanceClassB(Centre());
    EXPECT_EQ(pLocation->GetDistanceClassB(), 5);
}

// Saved at 40 s and loaded against a clock at 100 s: the times since the capture began and since
// the last award stay, the sides come back as indices.
TEST_F(VictoryLocationTest, SaveKeepsElapsedTimesAgainstAnotherClock)
{
    m_net.SetCorner(3, VECTOR(10000.0f, 0.0f, 0.0f));
    CVictoryLocationBase* pHeld = Village();
    CVictoryLocationBase* pTaken = Create(3);
    Place(Form(0, 0), 0.0f);
    pHeld->Refresh();
    Step(15001);
    pHeld->Refresh();
    ASSERT_EQ(pHeld->GetOwner(), Player(0));
    Step(2000);
    Place(Form(1, 0), 0.0f);
    Form(0, 0)->SetPosition(Away());
    pHeld->Refresh();
    pTaken->Refresh();
    ASSERT_EQ(pHeld->GetCapturingPlayer(), Player(1));
    pTaken->ComputeDistanceClassA(Centre());
    pTaken->AddVictoryPoints(3); // as a mission's loader raises them
    const int nTakenPoints = pTaken->GetVictoryPoints();
    Step(3000);
    const float flProgress = pHeld->GetCaptureProgress();
    const std::vector<BYTE> aBytes = StoreLocations(List());

    CTimeLog later;
    later.Refresh(100000);
    m_core.SetTimeLog(&later);
    CVictoryLocationList loaded;
    ASSERT_EQ(LoadLocations(loaded, aBytes), CString());
    ASSERT_EQ(loaded.GetCount(), 2);
    EXPECT_EQ(loaded[0]->GetKind(), 0);
    EXPECT_EQ(loaded[1]->GetKind(), 3);
    EXPECT_EQ(loaded[0]->GetPendingOwnerIndex(), 0);
    EXPECT_EQ(loaded[0]->GetPendingCapturingIndex(), 1);
    EXPECT_EQ(loaded[1]->GetPendingCapturingIndex(), 1);
    EXPECT_EQ(loaded[1]->GetPendingOwnerIndex(), -1);
    EXPECT_EQ(loaded[1]->GetDistanceClassA(), 5);
    EXPECT_FLOAT_EQ(loaded[0]->GetCaptureProgress(), flProgress);
    EXPECT_EQ(loaded[1]->GetVictoryPoints(), nTakenPoints);

    // Relinked, the capture completes 15001 ms after it began, as it would have.
    loaded[0]->SetOwner(Player(0));
    loaded[0]->SetCapturingPlayer(Player(1));
    later.Refresh(15000 - 3000);
    loaded[0]->Refresh();
    EXPECT_EQ(loaded[0]->GetOwner(), Player(0));
    later.Refresh(1);
    loaded[0]->Refresh();
    EXPECT_EQ(loaded[0]->GetOwner(), Player(1));
    DeleteVictoryLocations(loaded);

    // The same bytes store the same again.
    m_core.SetTimeLog(&m_clock);
    EXPECT_EQ(StoreLocations(List()), aBytes);
}

// A save from before the points were stored gives each location its kind's points.
TEST_F(VictoryLocationTest, AnOlderSaveHasNoPointsAndLoadsTheKindsOwn)
{
    CVictoryLocationBase* pLocation = Village();
    const int nKindPoints = pLocation->GetVictoryPoints();
    pLocation->AddVictoryPoints(3);
    m_core.SetSaveVersion(ICoreServices::VERSION_LOCATION_POINTS - 1);
    const std::vector<BYTE> aOld = StoreLocations(List());
    m_core.SetSaveVersion(ICoreServices::SAVE_VERSION);
    const std::vector<BYTE> aNew = StoreLocations(List());
    EXPECT_EQ(aNew.size(), aOld.size() + 4);

    CVictoryLocationList loaded;
    m_core.SetSaveVersion(ICoreServices::VERSION_LOCATION_POINTS - 1);
    ASSERT_EQ(LoadLocations(loaded, aOld), CString());
    m_core.SetSaveVersion(ICoreServices::SAVE_VERSION);
    ASSERT_EQ(loaded.GetCount(), 1);
    EXPECT_EQ(loaded[0]->GetVictoryPoints(), nKindPoints);
    ASSERT_EQ(LoadLocations(loaded, aNew), CString());
    EXPECT_EQ(loaded[0]->GetVictoryPoints(), nKindPoints + 3);
    DeleteVictoryLocations(loaded);
}

// A kind code without a class cannot be skipped: the load fails and keeps nothing.
TEST_F(VictoryLocationTest, LoadOfAnUnknownKindFails)
{
    Village();
    const std::vector<BYTE> aGood = StoreLocations(List());
    for (UINT nKind : {26u, 0xFFFFFFFFu})
    {
        CSLMemBuffer out(true, false);
        out.PutInt(2);
        out.PutUInt(0);
        out.PutInt(0);
        for (int i = 0; i < 6; ++i)
            out.PutInt(0);
        out.PutUInt(nKind);
        out.PutInt(0);
        for (int i = 0; i < 6; ++i)
            out.PutInt(0);
        out.Flush();
        CVictoryLocationList list;
        ASSERT_EQ(LoadLocations(list, aGood), CString());
        EXPECT_NE(LoadLocations(list, std::vector<BYTE>(out.GetData(), out.GetData() + out.GetLength())), CString())
            << nKind;
        EXPECT_EQ(list.GetCount(), 0);
    }
    // Cut short or with a count past its bytes.
    CVictoryLocationList list;
    EXPECT_NE(LoadLocations(list, std::vector<BYTE>(aGood.begin(), aGood.end() - 3)), CString());
    EXPECT_EQ(list.GetCount(), 0);
    std::vector<BYTE> aHuge = aGood;
    aHuge[0] = 0x7F;
    EXPECT_NE(LoadLocations(list, aHuge), CString());
    EXPECT_EQ(list.GetCount(), 0);
}
} // namespace

namespace
{
// At battle start the core builds one location per record of the net's active set; a record of
// an unknown kind gives none.
TEST_F(VictoryLocationTest, CoreBuildsTheListFromTheActiveSet)
{
    Village();
    SVictoryLocation record;
    record.m_nKind = 25;
    m_net.FindVictoryLocationSet(0)->m_aLocations.Add(record);
    record.m_nKind = 40;
    m_net.FindVictoryLocationSet(0)->m_aLocations.Add(record);
    record.m_nKind = 11;
    m_net.FindVictoryLocationSet(0)->m_aLocations.Add(record);
    m_core.CreateVictoryLocations();
    ASSERT_EQ(List().GetCount(), 3);
    EXPECT_EQ(List()[0]->GetKind(), 0);
    EXPECT_EQ(List()[1]->GetKind(), 25);
    EXPECT_EQ(List()[2]->GetKind(), 11);
    EXPECT_EQ(List()[2]->GetNetIndex(), 3);
}
} // namespace
