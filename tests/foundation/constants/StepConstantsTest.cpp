// The move step's copy of its constants answers what the table holds now: after a value is set
// by name, by the console or by index, after a table is loaded from a stream, and for the next
// battle's new table.

#include "system/foundation/constants/StepConstants.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
class StepConstantsTest : public ::testing::Test
{
protected:
    void SetUp() override { gpConstArray = m_pTable.get(); }
    void TearDown() override { gpConstArray = nullptr; }
    std::unique_ptr<CConstArray> m_pTable = std::make_unique<CConstArray>();
};

TEST_F(StepConstantsTest, TheCopyFollowsEveryChangeOfTheTable)
{
    const SStepConstants& step = GetStepConstants();
    EXPECT_EQ(step.fStandTolerance, m_pTable->GetFloat(UNIT_ILYEN_TAVOLSAGBAN_ALLHAT_MEG_A_CELJATOL));
    EXPECT_EQ(step.nPushProbes, m_pTable->GetInt(UNIT_ELORE_ELTOLAS_MILYEN_MESSZE_ELORE_VIZSGALJON_UNITOKAT));

    m_pTable->SetByName("UNIT_ILYEN_TAVOLSAGBAN_ALLHAT_MEG_A_CELJATOL", 41.5f);
    EXPECT_EQ(GetStepConstants().fStandTolerance, 41.5f);

    CString sShown;
    ASSERT_TRUE(m_pTable->ApplyConsoleLine("UNIT_MOZGASAKADALYOZO_SZOG=0.25", sShown));
    EXPECT_EQ(GetStepConstants().fSteadyHeadingAngle, 0.25f);

    m_pTable->SetIntByIndex(UNIT_ELOZO_IRANYOK_SZAMA, 9);
    EXPECT_EQ(GetStepConstants().nKeptHeadings, 9);

    // A table loaded wholesale (the host's table packet).
    CConstArray other;
    other.SetByName("UNIT_ELORE_ELTOLAS_VIZSGALAT_LEPESTAVOLSAGA", 3.75f);
    CSLMemBuffer out(true, true);
    other.Serialize(out);
    out.Flush();
    CSLMemBuffer in(false, true);
    in.SetData(out.GetData(), out.GetLength());
    m_pTable->Serialize(in);
    EXPECT_EQ(GetStepConstants().fPushProbeSpacing, 3.75f);
    EXPECT_EQ(GetStepConstants().fStandTolerance, other.GetFloat(UNIT_ILYEN_TAVOLSAGBAN_ALLHAT_MEG_A_CELJATOL));
}

TEST_F(StepConstantsTest, TheNextBattlesTableIsReadAfreshEvenAtTheSameAddress)
{
    m_pTable->SetByName("UNIT_UTKERESESHEZ_ELTELT_IDO", 123.0f);
    EXPECT_EQ(GetStepConstants().fRouteSearchAfter, 123.0f);
    m_pTable.reset();
    m_pTable = std::make_unique<CConstArray>();
    gpConstArray = m_pTable.get();
    EXPECT_EQ(GetStepConstants().fRouteSearchAfter, m_pTable->GetFloat(UNIT_UTKERESESHEZ_ELTELT_IDO));
    EXPECT_NE(GetStepConstants().fRouteSearchAfter, 123.0f);
}
} // namespace
