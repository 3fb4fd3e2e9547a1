// The guard pattern: the guards a location wants per mode, the share the AI may spend on guards,
// which forms stay, and the split that leaves them as a guard army.

#include "system/ai/armies/KeszenletiSereg.h"
#include "system/ai/armies/OrzoSereg.h"
#include "system/ai/armies/VLTamadoSereg.h"
#include "system/ai/battleai/tactics/BATPatternGuardVL.h"
#include "system/ai/battleai/tactics/BATPatternSet.h"
#include "system/battlenet/NetRecords.h"
#include "system/core/Core.h"
#include "system/foundation/stream/SaveLoadBuffer.h"
#include "system/gamedata/QBException.h"
#include "system/spells/victory/VictoryLocationBase.h"
#include "tests/support/TacticFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Checks how many guards a location wants, how many the AI can afford, which forms are picked and
// how they are split off into their own army. The inputs lie in different places: ratios and
// controlled forms on the AI, mode and importance on the tactic, victory points on the location
// and the extra value in the battle net. Tests set these first and then question the pattern. The
// last test stores guard and standby armies and reads them back. There is one location, so index 0
// is the valid one.
class GuardPatternTest : public CTacticFixture
{
protected:
    void SetUp() override
    {
        m_battle.AddVictoryLocation(VECTOR(3000.0f, 3000.0f, 0.0f));
        m_battle.MakeVictoryLocations();
    }
    CBATPatternGuardVL& Guard() { return *Tactic().GetPatterns().GetGuardVLPattern(); }
    // Makes new forms and puts them in place of the AI's controlled list, from which the shares
    // are worked out. Forms made later through Forms alone do not change that number, so a test
    // can build armies while the base stays at 23.
    void ControlForms(int nCount)
    {
        AArray<CForm*> aForms = Forms(nCount, VECTOR(300.0f, 5000.0f, 0.0f));
        m_pAI->SetControlledForms(aForms);
    }
    // As the tests below use them, class 1 is infantry, 2 shooters and 0 cavalry.
    SAIFormSpec OfClass(UINT nUnitClass, float fSpeed = 30.0f)
    {
        SAIFormSpec spec;
        spec.nUnitClass = nUnitClass;
        spec.fSpeed = fSpeed;
        return spec;
    }
    CVictoryLocationBase& Location() { return *gpCore->GetVictoryLocations()[0]; }
    // The value belongs to the net's record, which is found by the location's net index and not by
    // its place in the list of locations.
    void SetExtraValue(UINT nValue)
    {
        m_battle.Net().GetVictoryLocation(Location().GetNetIndex())->m_uValue = nValue;
    }
};

// One row of inputs and the guards expected for location 0. The defence share varies by row, while
// the offence share is fixed at 0.2 in the test.
struct SWantedCase
{
    const char* pszName;
    int nForms;
    UINT nImportance;
    bool bDefensive;
    int nPoints;
    UINT nExtra;
    float fDefenseShare;
    int nWanted;
};

// The three vital defence rows differ only in extra value and share: extra 3 gives 4 guards, extra
// 6 is held at 5 by the cap, and the same 6 with a share of 0.5 gives the full 7.
const SWantedCase WANTED_CASES[] = {
    {"a vital location, 23 forms, offence", 23, VL_IMPORTANCE_VIT, false, 2, 3, 0.3f, 1},
    {"a crucial location", 23, VL_IMPORTANCE_CRU, false, 2, 3, 0.3f, 1},
    {"a negligible location", 23, VL_IMPORTANCE_NEG, false, 2, 3, 0.3f, 0},
    {"too few forms for even one guard", 4, VL_IMPORTANCE_VIT, false, 2, 3, 0.3f, 0},
    {"defence: points and extra value, capped at a fifth", 23, VL_IMPORTANCE_VIT, true, 2, 6, 0.3f, 1 + 4},
    {"defence: under the cap", 23, VL_IMPORTANCE_VIT, true, 2, 3, 0.3f, 1 + 3},
    {"defence: a large share lifts the cap", 23, VL_IMPORTANCE_VIT, true, 2, 6, 0.5f, 1 + 6},
    {"defence: an unimportant location of one point", 23, VL_IMPORTANCE_IMP, true, 1, 1, 0.3f, 0},
};

TEST_F(GuardPatternTest, TheGuardsALocationWantsFollowItsImportanceAndInDefenceItsWorth)
{
    for (const SWantedCase& c : WANTED_CASES)
    {
        SCOPED_TRACE(c.pszName);
        // All rows run on one battle, so each sets every input anew and nothing carries over from
        // the row before.
        ControlForms(c.nForms);
        m_pAI->SetGuardingFormsMaxRatios(0.2f, c.fDefenseShare);
        if (c.bDefensive)
            Tactic().EnterDefensiveMode();
        else
            Tactic().EnterOffensiveMode();
        Tactic().GetVLPlans()[0].nImportance = c.nImportance;
        // The call adds to the present points, so the difference is passed: going from 2 points to
        // 1 adds -1.
        Location().AddVictoryPoints(c.nPoints - Location().GetVictoryPoints());
        SetExtraValue(c.nExtra);
        EXPECT_EQ(Guard().GetGuardsWanted(0), c.nWanted);
    }
    // An index outside the list throws instead of answering 0, which would look like a location
    // that wants no guard.
    EXPECT_THROW(Guard().GetGuardsWanted(1), SQBException);
    EXPECT_THROW(Guard().GetGuardsWanted(-1), SQBException);
}

TEST_F(GuardPatternTest, TheBudgetIsTheRoundedShareLessTheFormsAlreadyGuarding)
{
    ControlForms(23);
    m_pAI->SetGuardingFormsMaxRatios(0.3f, 0.5f);
    // 23 x 0.3 = 6.9, rounded to 7. The three guards made next bring it down to 4.
    EXPECT_EQ(Guard().GetGuardBudget(), 7);
    Guard().CreateOrzoSereg(Forms(3), 0);
    EXPECT_EQ(Guard().CountGuards(0), 3);
    EXPECT_EQ(Guard().GetGuardBudget(), 4);
    Guard().CreateOrzoSereg(Forms(2), -1);
    EXPECT_EQ(Guard().GetGuardBudget(), 4) << "a guard of no location does not count";
    Tactic().EnterDefensiveMode();
    EXPECT_EQ(Guard().GetGuardBudget(), 12 - 3) << "23 x 0.5 rounds half up";
    // Now 3 + 10 = 13 forms guard against a share of 12. The difference of -1 is reported as 0.
    Guard().CreateOrzoSereg(Forms(10), 0);
    EXPECT_EQ(Guard().GetGuardBudget(), 0) << "never below nothing";
}

TEST_F(GuardPatternTest, InfantryAndShootersStayAlternatelyAndCavalryNever)
{
    AArray<CForm*> aForms = Forms(3, VECTOR(500.0f, 500.0f, 0.0f), OfClass(1));
    aForms.Append(Forms(2, VECTOR(500.0f, 800.0f, 0.0f), OfClass(0)), true);
    CVLTamadoSereg* pSereg = Guard().CreateVLTamadoSereg(aForms);
    // The army has three infantry and two cavalry. Asked for 3 or 4 guards, the choice stops at
    // the three infantry, so a caller can get fewer forms than it asked for.
    for (int nCount : {3, 4})
    {
        AArray<CForm*> aGuards;
        Guard().ChooseGuardForms(pSereg, 0, nCount, aGuards);
        ASSERT_EQ(aGuards.GetCount(), 3) << nCount;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(aGuards[i], aForms[i]);
    }
    AArray<CForm*> aAll;
    // Five is the whole army, and then the class no longer matters: the cavalry stays too.
    Guard().ChooseGuardForms(pSereg, 0, 5, aAll);
    EXPECT_EQ(aAll.GetCount(), 5) << "asked for every form, every form stays";

    AArray<CForm*> aMixed = Forms(2, VECTOR(500.0f, 1100.0f, 0.0f), OfClass(1));
    aMixed.Append(Forms(2, VECTOR(500.0f, 1400.0f, 0.0f), OfClass(2)), true);
    CVLTamadoSereg* pMixed = Guard().CreateVLTamadoSereg(aMixed);
    AArray<CForm*> aGuards;
    // The army's order is infantry 0 and 1, then shooters 2 and 3. Three guards are taken
    // alternately as 0, 2, 1.
    Guard().ChooseGuardForms(pMixed, 0, 3, aGuards);
    ASSERT_EQ(aGuards.GetCount(), 3);
    EXPECT_EQ(aGuards[0], aMixed[0]);
    EXPECT_EQ(aGuards[1], aMixed[2]) << "every second guard is a shooter";
    EXPECT_EQ(aGuards[2], aMixed[1]);
    EXPECT_THROW(Guard().ChooseGuardForms(nullptr, 0, 1, aGuards), SQBException);
}

TEST_F(GuardPatternTest, DefenceKeepsTheSlowestFormsAsGuards)
{
    Tactic().EnterDefensiveMode();
    // The speeds are 40, 20 and 30, so the order by speed differs from the order in the army. All
    // are infantry, which keeps the class rule out of the result; the two slowest stay and the
    // fastest moves on.
    AArray<CForm*> aForms = Forms(1, VECTOR(500.0f, 500.0f, 0.0f), OfClass(1, 40.0f));
    aForms.Append(Forms(1, VECTOR(700.0f, 500.0f, 0.0f), OfClass(1, 20.0f)), true);
    aForms.Append(Forms(1, VECTOR(900.0f, 500.0f, 0.0f), OfClass(1, 30.0f)), true);
    AArray<CForm*> aGuards;
    Guard().ChooseGuardForms(Guard().CreateVLTamadoSereg(aForms), 0, 2, aGuards);
    ASSERT_EQ(aGuards.GetCount(), 2);
    EXPECT_EQ(aGuards[0], aForms[1]);
    EXPECT_EQ(aGuards[1], aForms[2]);
}

TEST_F(GuardPatternTest, LeavingAGuardSplitsTheChosenFormsIntoAGuardArmyOfTheLocation)
{
    ControlForms(23);
    m_pAI->SetGuardingFormsMaxRatios(0.3f, 0.3f);
    Tactic().GetVLPlans()[0].nImportance = VL_IMPORTANCE_VIT;
    CVLTamadoSereg* pSereg = Guard().CreateVLTamadoSereg(Forms(3));
    // No location means no guard and a null result, whereas a null army throws, as the end of the
    // test shows.
    EXPECT_EQ(Guard().LeaveGuard(pSereg, -1), nullptr);
    COrzoSereg* pGuard = Guard().LeaveGuard(pSereg, 0);
    ASSERT_NE(pGuard, nullptr);
    EXPECT_EQ(pGuard->GetVL(), 0);
    // A vital location wants one guard in offence, well within the budget of 7, so one of the
    // three forms stays and two go on.
    EXPECT_EQ(pGuard->GetFormCount(), 1);
    EXPECT_EQ(pSereg->GetFormCount(), 2);
    EXPECT_FALSE(pSereg->IsMarkedForDeletion());
    EXPECT_EQ(Tactic().GetVLPlans()[0].nKind, VLPLAN_GUARD);
    EXPECT_TRUE(Logged("OrzoSereg will guard VL 0"));

    CVLTamadoSereg* pLone = Guard().CreateVLTamadoSereg(Forms(1));
    ASSERT_NE(Guard().LeaveGuard(pLone, 0), nullptr);
    // The army is marked but not yet deleted, so the pointer can still be read here.
    EXPECT_TRUE(pLone->IsMarkedForDeletion()) << "an army that became all guard is deleted";
    // A negligible location wants no guards, so nothing is split off and the result is null.
    Tactic().GetVLPlans()[0].nImportance = VL_IMPORTANCE_NEG;
    EXPECT_EQ(Guard().LeaveGuard(Guard().CreateVLTamadoSereg(Forms(2)), 0), nullptr);
    EXPECT_THROW(Guard().LeaveGuard(nullptr, 0), SQBException);
}
// Returns a copy of the bytes because the buffer ends with this function. The flush comes before
// the data is read, so that everything written is in it.
std::vector<BYTE> Stored(CAISeregBase& sereg)
{
    CSLMemBuffer buffer(true, false);
    StoreSereg(buffer, sereg);
    buffer.Flush();
    return std::vector<BYTE>(buffer.GetData(), buffer.GetData() + buffer.GetLength());
}

TEST_F(GuardPatternTest, GuardAndStandbyRecordsReadBackAsTheirKindAndFailWhenCut)
{
    COrzoSereg* pGuard = Guard().CreateOrzoSereg(Forms(2), 0);
    CKeszenletiSereg* pStandby = Guard().CreateKeszenletiSereg(Forms(1, VECTOR(500.0f, 900.0f, 0.0f)));
    // The casts give both pointers one type, which the braced list needs.
    for (CAISeregBase* pSereg : {static_cast<CAISeregBase*>(pGuard), static_cast<CAISeregBase*>(pStandby)})
    {
        std::vector<BYTE> aBytes = Stored(*pSereg);
        CSLMemBuffer buffer(false, false);
        buffer.SetData(aBytes.data(), static_cast<ULONG>(aBytes.size()));
        // LoadSereg finds the kind in the record and makes the matching army, which the caller
        // then owns.
        std::unique_ptr<CAISeregBase> pLoaded(LoadSereg(buffer, m_pAI));
        ASSERT_NE(pLoaded, nullptr);
        EXPECT_EQ(GetSeregKind(pLoaded.get()), GetSeregKind(pSereg));
        EXPECT_EQ(pLoaded->GetID(), pSereg->GetID());
        EXPECT_EQ(pLoaded->GetStateText(), pSereg->GetStateText());

        // With the last three bytes gone the load has to throw and not hand back a half-read army.
        aBytes.resize(aBytes.size() - 3);
        CSLMemBuffer cut(false, false);
        cut.SetData(aBytes.data(), static_cast<ULONG>(aBytes.size()));
        EXPECT_ANY_THROW(std::unique_ptr<CAISeregBase>(LoadSereg(cut, m_pAI)));
    }
    std::unique_ptr<CAISeregBase> pGuardAgain(CreateSeregByKind(m_pAI, SEREG_KIND_GUARD));
    std::vector<BYTE> aGuard = Stored(*pGuard);
    CSLMemBuffer buffer(false, false);
    buffer.SetData(aGuard.data(), static_cast<ULONG>(aGuard.size()));
    UINT nKind = 0;
    // The kind stands before the army's own data. Reading it here moves the buffer to where
    // Serialize begins; otherwise the kind would be taken for the first field.
    ASSERT_TRUE(buffer.GetUInt(nKind));
    pGuardAgain->Serialize(buffer);
    // The cast is valid because the army was made with SEREG_KIND_GUARD.
    EXPECT_EQ(static_cast<COrzoSereg*>(pGuardAgain.get())->GetVL(), 0);
}
} // namespace
