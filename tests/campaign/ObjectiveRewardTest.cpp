// What each objective kind gives when it is accomplished and costs when it is failed, on a real
// campaign state with the fractions' thresholds.

#include "system/campaign/objectives/Objective.h"
#include "system/foundation/time/RandomGenerator.h"
#include "tests/campaign/CampaignFixture.h"
#include "tests/support/CampaignObjectives.h"

namespace
{
// The reward of a kind: the offering fraction's gain, the rival (4 none), gold, faith, the
// captain slot, a relic, the unit type of the new form (-1 none).
struct SRewardCase
{
    // Kinds run from 0 to 36 without a gap, one row each. The number goes straight to
    // TakeOnObjective and also makes up the trace number of a failing case.
    int nKind;
    EFractionType eFraction;
    // Influence added to eFraction on success. It is 2 in the rows that name a rival and 1 in the
    // rows that do not. Failure costs 1 whichever gain the row has.
    int nGain;
    EFractionType eRival;
    int nGold;
    int nFaith;
    // Raises the campaign's captain limit by one; no captain is handed out.
    bool bCaptainSlot;
    bool bRelic;
    // The form arrives in the reserve, not among the forms in the field. The -1 is tested as
    // "below 0", so type 0 would still count as a form.
    int nFormType;
};

constexpr EFractionType PRO = FRACTION_PROVANCE;
constexpr EFractionType NOR = FRACTION_NORMANN;
constexpr EFractionType LOR = FRACTION_LORRAINE;
constexpr EFractionType FRE = FRACTION_FRENCH;
constexpr EFractionType NONE = FRACTION_NONE;

// Example: row 1 says that Provance gains 2, Normann loses 1 and faith rises by 1. From a fresh
// campaign at 13 each, that ends with Provance at 15 and Normann at 12.
const SRewardCase REWARD_CASES[] = {
    {0, NOR, 2, PRO, 1000, 0, true, false, -1},   {1, PRO, 2, NOR, 0, 1, false, false, -1},
    {2, FRE, 1, NONE, 1500, 0, false, false, -1}, {3, PRO, 1, NONE, 0, 0, false, true, -1},
    {4, LOR, 1, NONE, 1500, 0, false, false, -1}, {5, FRE, 1, NONE, 0, 0, true, false, 10},
    {6, NOR, 2, PRO, 0, 0, false, false, 2},      {7, PRO, 2, NOR, 0, 1, true, false, -1},
    {8, FRE, 1, NONE, 2000, 0, false, false, -1}, {9, LOR, 1, NONE, 2000, 0, true, false, -1},
    {10, NOR, 1, NONE, 1000, 0, false, false, -1}, {11, FRE, 1, NONE, 3000, 0, false, false, -1},
    {12, NOR, 1, NONE, 0, 0, true, false, 7},     {13, PRO, 1, NONE, 0, 1, false, false, -1},
    {14, FRE, 1, NONE, 2500, 0, false, false, -1}, {15, FRE, 2, LOR, 0, 0, false, true, -1},
    {16, LOR, 2, FRE, 2500, 0, true, false, -1},  {17, NOR, 1, NONE, 2500, 0, false, false, -1},
    {18, PRO, 1, NONE, 0, 0, true, true, -1},     {19, NOR, 1, NONE, 0, 0, false, false, 36},
    {20, LOR, 1, NONE, 1500, 0, false, false, -1}, {21, LOR, 1, NONE, 2500, 0, false, false, -1},
    {22, FRE, 1, NONE, 3000, 0, true, false, -1}, {23, NOR, 1, NONE, 0, 0, false, false, 20},
    {24, PRO, 1, NONE, 0, 1, false, false, -1},   {25, LOR, 1, NONE, 0, 0, true, false, 15},
    {26, LOR, 2, FRE, 2000, 0, false, false, -1}, {27, NOR, 1, NONE, 0, 0, true, false, 73},
    {28, FRE, 2, LOR, 2000, 0, false, false, -1}, {29, LOR, 1, NONE, 1000, 0, false, false, -1},
    {30, NOR, 1, NONE, 4000, 0, false, false, -1}, {31, PRO, 1, NONE, 0, 0, true, true, -1},
    {32, FRE, 1, NONE, 0, 0, false, false, 60},   {33, LOR, 1, NONE, 5000, 0, false, false, -1},
    {34, NOR, 1, NONE, 0, 0, false, false, 59},   {35, PRO, 1, NONE, 0, 0, false, true, -1},
    {36, PRO, 1, NONE, 0, 0, false, false, 41},
};

// What a reward can change.
struct SSnapshot
{
    int anInfluence[CMissionManager::FRACTION_COUNT];
    int nGold;
    int nFaith;
    // The captain limit, not the number of captains hired.
    int nCaptains;
    int nRelics;
    // Reserve and field forms are counted apart, so a reward form that landed in the wrong list
    // would show up in both numbers.
    int nReserve;
    int nForms;
};

// Copies plain numbers out of the campaign, so a snapshot taken before a reward stays as it was
// while the campaign changes. The tests compare two of them, which keeps the starting values out
// of the expectations.
SSnapshot Snapshot(const CMissionManager& m)
{
    SSnapshot s{};
    for (int i = 0; i < CMissionManager::FRACTION_COUNT; ++i)
        s.anInfluence[i] = m.GetFraction(i)->GetInfluence();
    s.nGold = m.GetGold();
    s.nFaith = m.GetFaith();
    s.nCaptains = m.GetMaxCaptainCount();
    s.nRelics = m.GetOwnedRelicCount();
    s.nReserve = m.GetReserveFormCount();
    s.nForms = m.GetFormCount();
    return s;
}

// Gives -1 for a form without unit properties. The caller compares only with types of 0 and up, so
// such a form fails the comparison instead of crashing the test.
int UnitTypeOf(const CFormData* pForm)
{
    const auto& pProperties = pForm->GetFormMapData().m_pUnitProperties;
    return pProperties ? static_cast<int>(pProperties->m_eType) : -1;
}
} // namespace

// Fixture for the reward tests. They all go the same way: prepare a campaign, take on an objective
// with Taken, call GiveReward and compare the campaign with what it was. Some start from
// FreshCampaign, others from the untouched campaign of the base fixture, where influence starts at
// 0.
class ObjectiveRewards : public CCampaignFixture
{
protected:
    // A fresh campaign in mission 5: every fraction at 13, away from every threshold a reward
    // can cross, a captain limit of 5 and one form with ceilings 3 and 2.
    CMissionManager& FreshCampaign()
    {
        // The campaign is replaced rather than reset, so gold, relics, notices and influence of
        // the previous case cannot leak into the next one. References and pointers into the old
        // campaign are dead after this line.
        delete gpMissionManager;
        gpMissionManager = new CMissionManager(0);
        // The relics are global and outlive the deleted campaign, so their carriers have to be
        // cleared by hand.
        for (int i = 0; i < CRelic::COUNT; ++i)
            GetGlobalRelic(i).RestoreHero(nullptr);
        CMissionManager& m = Manager();
        // The mission index comes before the influence changes because a fraction records the
        // mission in which it crossed a threshold.
        m.SetMissionIndex(5);
        // With 13 as the start, the largest gain ends at 15 and a loss at 12. The form is added
        // only after this loop, since climbing through the thresholds could otherwise shift its
        // ceilings away from 3 and 2.
        for (int i = 0; i < CMissionManager::FRACTION_COUNT; ++i)
            m.GetFraction(i)->ChangeInfluence(13);
        m.SetMaxCaptainCount(5);
        AddFirstForm(3, 2);
        return m;
    }

    // Creates a form in the field, not in the reserve. A form given as a reward copies its
    // weaponry and armour ceilings from this first one, so the two arguments decide what the
    // reward tests expect.
    static CFormData* AddFirstForm(int nMaxWeaponry, int nMaxArmour)
    {
        SFormCreateInfo info;
        info.eUnitType = 2;
        info.nMaxWeaponryLevel = nMaxWeaponry;
        info.nMaxArmourLevel = nMaxArmour;
        return Manager().CreateForm(info);
    }

    // Takes the objective on and sets its state directly, without playing a mission. Nothing is
    // paid until the caller runs GiveReward, so a snapshot taken in between leaves out whatever
    // taking it on may change.
    static CObjective* Taken(int nKind, int nState)
    {
        CObjective* pObjective = TakeOnObjective(Manager(), nKind);
        pObjective->SetState(nState);
        return pObjective;
    }
};

TEST_F(ObjectiveRewards, EveryKindGivesItsRewardOnSuccessAndCostsOneInfluenceOnFailure)
{
    for (const SRewardCase& c : REWARD_CASES)
    {
        // An objective that is still being held when the reward is given counts as a success, just
        // like an accomplished one.
        for (int nState : {CObjective::STATE_HOLDING, CObjective::STATE_ACCOMPLISHED})
        {
            // Kind 12 shows up in a failure message as 120 plus the state, which names both with
            // one number.
            SCOPED_TRACE(c.nKind * 10 + nState);
            CMissionManager& m = FreshCampaign();
            CObjective* pObjective = Taken(c.nKind, nState);
            const SSnapshot before = Snapshot(m);
            pObjective->GiveReward();
            const SSnapshot after = Snapshot(m);
            for (int i = 0; i < CMissionManager::FRACTION_COUNT; ++i)
            {
                // For kind 1 this gives +2 at Provance, -1 at Normann and 0 at the other two, so a
                // change at an uninvolved fraction fails as well.
                const int nDelta = i == c.eFraction ? c.nGain : i == c.eRival ? -1 : 0;
                EXPECT_EQ(after.anInfluence[i], before.anInfluence[i] + nDelta) << i;
            }
            EXPECT_EQ(after.nGold, before.nGold + c.nGold);
            EXPECT_EQ(after.nFaith, before.nFaith + c.nFaith);
            EXPECT_EQ(after.nCaptains, before.nCaptains + (c.bCaptainSlot ? 1 : 0));
            EXPECT_EQ(after.nRelics, before.nRelics + (c.bRelic ? 1 : 0));
            EXPECT_EQ(after.nForms, before.nForms);
            // An assertion rather than an expectation, because the count is used below as the
            // index of the new form.
            ASSERT_EQ(after.nReserve, before.nReserve + (c.nFormType >= 0 ? 1 : 0));
            // The new form is told to the player.
            EXPECT_EQ(m.GetNoticeHandler().HasNotice(12), c.nFormType >= 0);
            if (c.nFormType < 0)
                continue;
            // Without a hero, levels 0, the first form's ceilings, full strength.
            const CFormData* pNew = m.GetReserveForm(after.nReserve - 1);
            // New forms are appended, so the last reserve entry is the one just given.
            EXPECT_EQ(UnitTypeOf(pNew), c.nFormType);
            EXPECT_TRUE(pNew->GetFormMapData().m_sHeroName.IsEmpty());
            EXPECT_EQ(pNew->GetFormMapData().m_pHeroTemplate, nullptr);
            EXPECT_EQ(pNew->GetWeaponryLevel(), 0);
            EXPECT_EQ(pNew->GetArmourLevel(), 0);
            // The ceilings 3 and 2 are those FreshCampaign gave its only form.
            EXPECT_EQ(pNew->GetMaxWeaponryLevel(), 3);
            EXPECT_EQ(pNew->GetMaxArmourLevel(), 2);
            EXPECT_GT(pNew->GetFormMapData().m_nUnitNumber, 0);
        }
        // An objective left open when the reward is given is treated as failed.
        for (int nState : {CObjective::STATE_OPEN, CObjective::STATE_FAILED})
        {
            SCOPED_TRACE(c.nKind * 10 + nState);
            CMissionManager& m = FreshCampaign();
            CObjective* pObjective = Taken(c.nKind, nState);
            const SSnapshot before = Snapshot(m);
            pObjective->GiveReward();
            const SSnapshot after = Snapshot(m);
            // Only the offering fraction reacts to a failure; the rival gains nothing from it. For
            // kind 1 Provance falls from 13 to 12 while Normann stays at 13.
            for (int i = 0; i < CMissionManager::FRACTION_COUNT; ++i)
                EXPECT_EQ(after.anInfluence[i], before.anInfluence[i] - (i == c.eFraction ? 1 : 0)) << i;
            EXPECT_EQ(after.nGold, before.nGold);
            EXPECT_EQ(after.nFaith, before.nFaith);
            EXPECT_EQ(after.nCaptains, before.nCaptains);
            EXPECT_EQ(after.nRelics, before.nRelics);
            EXPECT_EQ(after.nReserve, before.nReserve);
        }
    }
}

TEST_F(ObjectiveRewards, KindFifteenMovesBothFractionsThroughTheirOwnThresholds)
{
    CMissionManager& m = Manager();
    m.SetMissionIndex(7);
    // The start values sit right beside the thresholds: the French go from 7 to 9 with the gain of
    // 2, and Lorraine as the rival goes from 12 to 11.
    m.GetFraction(FRACTION_FRENCH)->ChangeInfluence(7);
    m.GetFraction(FRACTION_LORRAINE)->ChangeInfluence(12);
    // Added after the influence is set up, so only the reward's own crossings change its ceilings:
    // weaponry from 3 to 4, armour from 4 to 3.
    CFormData* pFirst = AddFirstForm(3, 4);
    Taken(15, CObjective::STATE_ACCOMPLISHED)->GiveReward();
    EXPECT_EQ(m.GetFraction(FRACTION_FRENCH)->GetInfluence(), 9);
    EXPECT_EQ(m.GetFraction(FRACTION_LORRAINE)->GetInfluence(), 11);
    // French above 8 raise the weaponry ceilings, Lorraine below 12 lower the armour ceilings.
    EXPECT_EQ(pFirst->GetMaxWeaponryLevel(), 4);
    EXPECT_EQ(pFirst->GetMaxArmourLevel(), 3);
    // The crossed band 8 is stored with the mission index 7 set above. If the band had not been
    // recorded, at() would throw and fail the test.
    EXPECT_EQ(m.GetFraction(FRACTION_FRENCH)->GetBandMissions().at(8), 7);
}

TEST_F(ObjectiveRewards, ARewardFormKeepsTheCeilingsFromBeforeItsOwnThreshold)
{
    CMissionManager& m = Manager();
    // Kind 32 gives the French 1, so 7 becomes 8 and reaches the weaponry threshold. The form
    // already in the field rises from 3 to 4, while the new one keeps 3 because its ceilings are
    // read before the influence moves.
    m.GetFraction(FRACTION_FRENCH)->ChangeInfluence(7);
    CFormData* pFirst = AddFirstForm(3, 3);
    Taken(32, CObjective::STATE_ACCOMPLISHED)->GiveReward();
    EXPECT_EQ(pFirst->GetMaxWeaponryLevel(), 4);
    ASSERT_EQ(m.GetReserveFormCount(), 1);
    EXPECT_EQ(m.GetReserveForm(0)->GetMaxWeaponryLevel(), 3);
    // Without a first form the ceilings are 0.
    delete gpMissionManager;
    gpMissionManager = new CMissionManager(0);
    // Kind 36 gives a form too, but this campaign has none to copy the ceilings from.
    Taken(36, CObjective::STATE_ACCOMPLISHED)->GiveReward();
    ASSERT_EQ(Manager().GetReserveFormCount(), 1);
    EXPECT_EQ(Manager().GetReserveForm(0)->GetMaxWeaponryLevel(), 0);
    EXPECT_EQ(Manager().GetReserveForm(0)->GetMaxArmourLevel(), 0);
}

TEST_F(ObjectiveRewards, RelicsAlreadyHadAreNotGivenAgain)
{
    CMissionManager& m = Manager();
    m.SetMissionIndex(13);
    // Relic 2 is the one kind 35 would give. The owned count must stay at 1, while Provance still
    // gets its influence, from 0 to 1.
    m.AddRelic(m.FindRelicById(2), true);
    Taken(35, CObjective::STATE_ACCOMPLISHED)->GiveReward();
    EXPECT_EQ(m.GetOwnedRelicCount(), 1);
    EXPECT_EQ(m.GetFraction(FRACTION_PROVANCE)->GetInfluence(), 1);

    // Kind 3 with every candidate owned, carried or sold: only the influence moves (past
    // Provance's relic threshold at 2 already).
    m.GetFraction(FRACTION_PROVANCE)->ChangeInfluence(2);
    m.AddRelic(m.FindRelicById(1), true);
    m.AddRelic(m.FindRelicById(8), true);
    m.AddRelic(m.FindRelicById(4), true);
    // The relic must be owned before a hero can be given it here. A failed attachment would leave
    // it merely owned and the carried case unchecked, hence the assertion.
    ASSERT_TRUE(m.AttachRelicToHero(m.FindRelicById(4), Hero(26)));
    m.SellRelic(m.FindRelicById(3));
    m.SellRelic(m.FindRelicById(5));
    // Taken after the set-up, so relics that Provance's threshold may have brought are already
    // counted. The reward then only moves Provance from 3 to 4.
    const SSnapshot before = Snapshot(m);
    Taken(3, CObjective::STATE_HOLDING)->GiveReward();
    const SSnapshot after = Snapshot(m);
    EXPECT_EQ(after.nRelics, before.nRelics);
    // A relic that cannot be given is not paid out in gold.
    EXPECT_EQ(after.nGold, before.nGold);
    EXPECT_EQ(after.anInfluence[FRACTION_PROVANCE], before.anInfluence[FRACTION_PROVANCE] + 1);
    // A sold relic is no longer owned, yet it must not come back as a reward.
    EXPECT_FALSE(m.IsRelicOwned(m.FindRelicById(3)));
}

TEST_F(ObjectiveRewards, KindTwentyThreeFailedCostsNormannOneAndNothingElse)
{
    CMissionManager& m = FreshCampaign();
    const SSnapshot before = Snapshot(m);
    Taken(23, CObjective::STATE_FAILED)->GiveReward();
    const SSnapshot after = Snapshot(m);
    // 13 less 1. On success this kind would have brought a form of type 20, so the unchanged
    // reserve shows that failure gives none.
    EXPECT_EQ(after.anInfluence[FRACTION_NORMANN], 12);
    EXPECT_EQ(after.anInfluence[FRACTION_PROVANCE], before.anInfluence[FRACTION_PROVANCE]);
    EXPECT_EQ(after.nReserve, before.nReserve);
    EXPECT_EQ(after.nGold, before.nGold);
}

TEST_F(ObjectiveRewards, TheRandomRelicIsDrawnOnTheCampaignChannel)
{
    int nFirst = 0;
    for (int nRun = 0; nRun < 2; ++nRun)
    {
        CMissionManager& m = FreshCampaign();
        // Channel 2 gets the same seed in both runs and channel 0 a different one. An equal relic
        // in both runs therefore shows that the draw follows channel 2. Seeding comes after
        // FreshCampaign, so draws made while building the campaign cannot shift the sequence.
        CRandomGenerator::GetInstance().SetSeed(2, 12345);
        CRandomGenerator::GetInstance().SetSeed(0, nRun);
        const int nOwned = m.GetOwnedRelicCount();
        Taken(18, CObjective::STATE_ACCOMPLISHED)->GiveReward();
        ASSERT_EQ(m.GetOwnedRelicCount(), nOwned + 1);
        // The index is the old count, which is the place of the relic just added.
        const int nRelic = m.GetOwnedRelic(nOwned)->GetNumber();
        EXPECT_TRUE(nRelic == 3 || nRelic == 5 || nRelic == 9 || nRelic == 6) << nRelic;
        if (nRun == 0)
            nFirst = nRelic;
        else
            EXPECT_EQ(nRelic, nFirst);
    }
}
