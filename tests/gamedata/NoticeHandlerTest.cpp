/*
 * Checks which tutorial notices the handler raises from the mission index, the flags, an owned
 * relic and events, and how its notices, fractions and forms pass through a save. Handler and
 * tests share one mission manager through the global pointer. Forms are saved as positions in that
 * manager's list, so a load needs the manager in place with its forms already added.
 */
#include "system/gamedata/NoticeHandler.h"
#include "system/campaign/MissionManager.h"
#include "system/campaign/Relic.h"
#include "system/gamedata/FormData.h"
#include "tests/gamedata/RecordStreamSupport.h"

#include <gtest/gtest.h>

namespace
{
class NoticeHandlerTest : public testing::Test
{
protected:
    NoticeHandlerTest()
    {
        gpMissionManager = &m_manager;
        // Five forms give the indices 0 to 4, on which the tests of stored indices rely.
        for (int i = 0; i < 5; ++i)
            m_manager.AddForm(new CFormData());
    }
    ~NoticeHandlerTest() override { gpMissionManager = nullptr; }

    std::vector<UINT> Pending() const
    {
        // The copy is sorted so that tests can compare it with an ascending list, whatever order
        // the handler keeps.
        std::vector<UINT> aNotices(m_handler.GetNotices().begin(), m_handler.GetNotices().end());
        std::sort(aNotices.begin(), aNotices.end());
        return aNotices;
    }

    CMissionManager m_manager;
    CNoticeHandler m_handler;
};

constexpr DWORD ALL_FLAGS = 0xFFFFFFFF;
} // namespace

TEST_F(NoticeHandlerTest, WithTheTutorialOffNothingIsRaised)
{
    // The other tests expect notices without switching the tutorial on, so a new manager has it
    // on. When it is off, the events must not record their form or fraction either.
    m_manager.SetTutorial(false);
    m_handler.CheckNotices();
    m_handler.QueueNotice11();
    m_handler.OnFormSlotsChanged(m_manager.GetForm(0));
    m_handler.OnFractionLevelChanged(static_cast<EFractionType>(3));
    EXPECT_TRUE(Pending().empty());
    EXPECT_EQ(m_handler.GetForms().GetCount(), 0);
    EXPECT_EQ(m_handler.GetFractions().GetCount(), 0);
}

TEST_F(NoticeHandlerTest, TheCheckRaisesWhatTheFlagsAndMissionAskFor)
{
    struct SCase
    {
        int nMission;
        DWORD nFlags;
        bool bRelic;
        std::vector<UINT> aExpected;
    };
    // Some rows isolate one condition. In mission 4 with every flag but 0x20000 set, notice 13
    // appears only with the relic owned; with every flag but 0x8000000 set, notice 15 appears in
    // mission 2 but not in mission 1. Mission 100 raises nothing, even with no flag set.
    const SCase aCases[] = {
        {0, 0, false, {11, 12}},
        {3, 0x80, false, {12, 13, 14, 15}},
        {4, 0x80, false, {11, 12, 13, 14, 15}},
        {4, ALL_FLAGS & ~0x20000u, true, {13}},
        {4, ALL_FLAGS & ~0x20000u, false, {}},
        {2, ALL_FLAGS & ~0x8000000u, false, {15}},
        {1, ALL_FLAGS & ~0x8000000u, false, {}},
        {100, 0, true, {}},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.nMission);
        m_handler.Clear();
        m_manager.SetMissionIndex(c.nMission);
        // All flags are cleared before the row's own are set; otherwise the bits of the seventh
        // row would carry over into the last, which needs none set.
        m_manager.SetFlags(~0u, false);
        m_manager.SetFlags(c.nFlags);
        CRelic* pRelic = m_manager.FindRelicById(1);
        if (c.bRelic)
            m_manager.AddRelic(pRelic, true);
        else
            m_manager.RemoveOwnedRelic(pRelic);
        m_handler.CheckNotices();
        // The second check must add nothing, because a notice already pending is not raised again.
        m_handler.CheckNotices();
        EXPECT_EQ(Pending(), c.aExpected);
    }
}

TEST_F(NoticeHandlerTest, EventsRaiseTheirNoticesOnce)
{
    m_manager.SetMissionIndex(0);
    m_handler.QueueNotice13();
    EXPECT_FALSE(m_handler.HasNotice(13));
    // In mission 0 the fraction is remembered although notice 14 is held back; mission 100 below
    // behaves the same way.
    m_handler.OnFractionLevelChanged(static_cast<EFractionType>(7));
    EXPECT_FALSE(m_handler.HasNotice(14));
    EXPECT_TRUE(m_handler.HasFraction(static_cast<EFractionType>(7)));

    m_manager.SetMissionIndex(2);
    m_handler.QueueNotice13();
    m_handler.QueueNotice13();
    m_handler.OnFormSlotsChanged(m_manager.GetForm(2));
    m_handler.OnFormSlotsChanged(m_manager.GetForm(2));
    // A null form is ignored, so the form list still holds just form 2 after three calls.
    m_handler.OnFormSlotsChanged(nullptr);
    // Fraction 60 is rejected: it is not remembered and raises no notice 14.
    m_handler.OnFractionLevelChanged(static_cast<EFractionType>(60));
    EXPECT_EQ(Pending(), (std::vector<UINT>{12, 13}));
    EXPECT_EQ(m_handler.GetForms().GetCount(), 1);
    EXPECT_FALSE(m_handler.HasFraction(static_cast<EFractionType>(60)));

    m_manager.SetMissionIndex(100);
    m_handler.OnFractionLevelChanged(static_cast<EFractionType>(9));
    EXPECT_TRUE(m_handler.HasFraction(static_cast<EFractionType>(9)));
    EXPECT_FALSE(m_handler.HasNotice(14));

    m_handler.RemoveNotice(12);
    m_handler.RemoveForm(m_manager.GetForm(2));
    EXPECT_FALSE(m_handler.HasNotice(12));
    EXPECT_FALSE(m_handler.HasForm(m_manager.GetForm(2)));
    EXPECT_FALSE(m_handler.HasForm(nullptr));
}

TEST_F(NoticeHandlerTest, FormsAreStoredAsTheManagersIndicesInItsOrder)
{
    m_handler.QueueNotice11();
    m_handler.OnFractionLevelChanged(static_cast<EFractionType>(4));
    // Form 4 is reported before form 1, yet they load as 1 and then 4, because saving follows the
    // manager's order. The stranger is not in the manager and has no index, so it is left out and
    // two forms remain.
    m_handler.OnFormSlotsChanged(m_manager.GetForm(4));
    m_handler.OnFormSlotsChanged(m_manager.GetForm(1));
    CFormData stranger;
    m_handler.OnFormSlotsChanged(&stranger);

    for (bool bPacked : {false, true})
    {
        SCOPED_TRACE(bPacked);
        CNoticeHandler loaded;
        RoundTrip(m_handler, loaded, bPacked);
        ASSERT_EQ(loaded.GetForms().GetCount(), 2);
        EXPECT_EQ(loaded.GetForms()[0], m_manager.GetForm(1));
        EXPECT_EQ(loaded.GetForms()[1], m_manager.GetForm(4));
        EXPECT_TRUE(loaded.HasNotice(11));
        EXPECT_TRUE(loaded.HasNotice(12));
        EXPECT_TRUE(loaded.HasFraction(static_cast<EFractionType>(4)));
    }
}

TEST_F(NoticeHandlerTest, StoredIndicesTheManagerNoLongerHoldsAreDropped)
{
    CSLMemBuffer out(true, false);
    // No notices, no fractions, then three form indices. With five forms in the manager only index
    // 2 resolves; 17 and -1 are skipped without failing the load.
    out.PutUInt(0);
    out.PutUInt(0);
    out.PutInt(3);
    out.PutInt(2);
    out.PutInt(17);
    out.PutInt(-1);
    const std::vector<BYTE> aBytes = StreamBytes(out);
    CNoticeHandler loaded;
    Load(loaded, aBytes, false);
    ASSERT_EQ(loaded.GetForms().GetCount(), 1);
    EXPECT_EQ(loaded.GetForms()[0], m_manager.GetForm(2));

    CNoticeHandler cut;
    // Four bytes less removes the last index while the count still says 3. Unlike an unknown
    // index, a missing one must throw.
    const std::vector<BYTE> aCut(aBytes.begin(), aBytes.end() - 4);
    EXPECT_THROW(Load(cut, aCut, false), CString);
}

TEST_F(NoticeHandlerTest, ANoticeCountPastTheStreamFailsAtOnce)
{
    CSLMemBuffer out(true, true);
    // Four billion notices are announced and one follows, so the load has to notice the end of the
    // stream instead of trusting the count.
    out.PutUInt(4000000000u);
    out.PutUInt(11);
    CNoticeHandler loaded;
    EXPECT_THROW(Load(loaded, StreamBytes(out), true), CString);
}
