// The combine and wait patterns: which neighbours an army may merge into, the merge itself with
// its log line, and the end of a location attacker's wait.

#include "system/ai/armies/KeszenletiSereg.h"
#include "system/ai/armies/VLTamadoSereg.h"
#include "system/ai/battleai/tactics/BATPatternCombine.h"
#include "system/ai/battleai/tactics/BATPatternSet.h"
#include "system/ai/battleai/tactics/BATPatternWait.h"
#include "system/gamedata/QBException.h"
#include "tests/support/TacticFixture.h"

#include <gtest/gtest.h>

namespace
{
// Sets armies in rows along y 500 and puts them to the patterns directly, without running frames.
// CanCombine judges a given pair, while Handle looks for the neighbour itself and carries out the
// merge.
class CombinePatternTest : public CTacticFixture
{
protected:
    // The AI's own tactic: a standby army that a merge restarts heads for its defence point.
    CBATPatternBase& Base() { return *AITactic().GetPatterns().GetFirstPattern(); }
    CBATPatternCombine& Combine() { return *AITactic().GetPatterns().GetCombinePattern(); }
    SAIFormSpec Speed(float fSpeed)
    {
        SAIFormSpec spec;
        spec.fSpeed = fSpeed;
        return spec;
    }
    // Brings the army's position up to date with its forms, since no update runs here to do it and
    // the pattern measures the distance between armies. The template keeps the army's own type for
    // the caller.
    template <class TSereg> TSereg* Placed(TSereg* pSereg)
    {
        pSereg->UpdatePosition();
        return pSereg;
    }
    CKeszenletiSereg* Standby(int nForms, float fX)
    {
        return Placed(Base().CreateKeszenletiSereg(Forms(nForms, VECTOR(fX, 500.0f, 0.0f))));
    }
    CVLTamadoSereg* Attacker(int nForms, float fX, float fSpeed = 30.0f)
    {
        return Placed(Base().CreateVLTamadoSereg(Forms(nForms, VECTOR(fX, 500.0f, 0.0f), Speed(fSpeed))));
    }
};

// Each case varies one condition around pairs that pass: 16 forms together merge and 17 do not, a
// neighbour two forms smaller passes and one three smaller fails, speeds of 24 and 37.5 pass
// against 30 while 42 fails.
struct SCombineCase
{
    const char* pszName;
    bool bStandby;     // both armies standby, else both VL attackers
    int nForms;        // the army offered
    int nOtherForms;   // its neighbour
    float fDistance;   // between their first forms
    float fOtherSpeed; // the neighbour's form speed; the army's is 30
    bool bCombines;
};

// Both rows of an army start at the same x offset, so the distance between their centres is the
// distance given plus the difference of half their lengths.
const SCombineCase COMBINE_CASES[] = {
    {"two standby armies of eight", true, 8, 8, 2000.0f, 30.0f, true},
    {"seventeen forms are too many", true, 9, 8, 2000.0f, 30.0f, false},
    {"beyond the combine range", true, 2, 2, 3100.0f, 30.0f, false},
    {"a much smaller neighbour", false, 6, 3, 1000.0f, 30.0f, false},
    {"a neighbour two forms smaller", false, 5, 3, 1000.0f, 30.0f, true},
    {"a neighbour 1.4 times as fast", false, 3, 3, 1000.0f, 42.0f, false},
    {"a neighbour 1.25 times as fast", false, 3, 3, 1000.0f, 37.5f, true},
    {"a neighbour 0.8 times as fast", false, 3, 3, 1000.0f, 24.0f, true},
};

TEST_F(CombinePatternTest, NeighboursMergeOnlyWhenNearSmallAndAlike)
{
    for (const SCombineCase& c : COMBINE_CASES)
    {
        SCOPED_TRACE(c.pszName);
        // Shifts the neighbour so that the centres end up fDistance apart. For six forms against
        // three it starts at 500 + 1000 + 225 = 1725; with forms 150 apart the centres are 875 and
        // 1875, just 1000 from each other.
        const float fOtherX = 500.0f + c.fDistance - 75.0f * static_cast<float>(c.nOtherForms - c.nForms);
        // The two branches give different army types, so one is cast to the common base for the
        // conditional to have a type.
        CAISeregBase* pSereg =
            c.bStandby ? static_cast<CAISeregBase*>(Standby(c.nForms, 500.0f)) : Attacker(c.nForms, 500.0f);
        CAISeregBase* pOther = c.bStandby ? static_cast<CAISeregBase*>(Standby(c.nOtherForms, fOtherX))
                                          : Attacker(c.nOtherForms, fOtherX, c.fOtherSpeed);
        EXPECT_EQ(Combine().CanCombine(pSereg, pOther), c.bCombines);
        // Marked armies are passed over as neighbours, so those of finished cases are out of the
        // way.
        pSereg->MarkForDeletion();
        pOther->MarkForDeletion();
    }
}

TEST_F(CombinePatternTest, AStandbyArmyMergesOnlyIntoAnotherStandbyArmy)
{
    CKeszenletiSereg* pStandby = Standby(2, 500.0f);
    CVLTamadoSereg* pAttacker = Attacker(2, 800.0f);
    EXPECT_FALSE(Combine().CanCombine(pStandby, pAttacker));
    // Reset makes the attacker idle, and the arguments are then swapped: the first army is the one
    // that would be absorbed, so the answer depends on the order.
    pAttacker->Reset();
    EXPECT_TRUE(Combine().CanCombine(pAttacker, pStandby));
}

TEST_F(CombinePatternTest, AMergeMovesEveryFormMarksTheArmyAndLogsTheNewList)
{
    CKeszenletiSereg* pSereg = Standby(2, 600.0f);
    CKeszenletiSereg* pOther = Standby(3, 1200.0f);
    // Copied before the merge, which leaves the army without forms.
    const AArray<CForm*> aForms = pSereg->GetFormsCopy();

    ASSERT_TRUE(Combine().Handle(pSereg));
    EXPECT_TRUE(pSereg->IsMarkedForDeletion());
    EXPECT_EQ(pSereg->GetFormCount(), 0);
    EXPECT_EQ(pOther->GetFormCount(), 5);
    for (CForm* pForm : aForms)
        EXPECT_TRUE(pOther->GetFormsCopy().Find(pForm) >= 0);
    // The numbers are the identifiers these two armies get in this order; another army made before
    // them would change the text.
    EXPECT_TRUE(
        Logged("Sereg 44 is combined to Sereg 45" + std::string(pOther->GetFormIdsText().GetString())));
    EXPECT_FALSE(Combine().IsApplicable(pSereg)) << "a marked army is never offered again";
    EXPECT_FALSE(Combine().Handle(pOther)) << "its only neighbour is marked";
}

TEST_F(CombinePatternTest, AnIdleArmyMergesIntoTheFirstNeighbourThatPassesInListOrder)
{
    CVLTamadoSereg* pSereg = Attacker(2, 500.0f);
    // It stands 5000 away, beyond the combine range, so being first in the list does not help it.
    CVLTamadoSereg* pFar = Attacker(2, 5500.0f);
    CVLTamadoSereg* pFirst = Attacker(2, 1000.0f);
    // Only 200 away and so nearer than pFirst at 500, but later in the list: the search takes the
    // first that passes and does not look for the closest.
    CVLTamadoSereg* pSecond = Attacker(2, 700.0f);
    pSereg->Reset();
    ASSERT_TRUE(Combine().Handle(pSereg));
    EXPECT_EQ(pFar->GetFormCount(), 2);
    EXPECT_EQ(pFirst->GetFormCount(), 4);
    EXPECT_EQ(pSecond->GetFormCount(), 2);
}

TEST_F(CombinePatternTest, NullArmiesThrowAndANonWaitingArmyIsNotEndedByTheWait)
{
    CBATPatternWait& wait = *AITactic().GetPatterns().GetWaitPattern();
    EXPECT_THROW(Combine().IsApplicable(nullptr), SQBException);
    EXPECT_THROW(wait.IsApplicable(nullptr), SQBException);
    CVLTamadoSereg* pAttacker = Attacker(2, 500.0f);
    // A newly made attacker is not waiting, so the pattern declines it; a standby army is declined
    // likewise.
    EXPECT_FALSE(wait.Handle(pAttacker));
    EXPECT_FALSE(wait.Handle(Standby(1, 900.0f)));
}
} // namespace
