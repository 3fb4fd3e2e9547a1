// The animation pass through the forms' kept masks of the awake: the render units it updates,
// and their order, are those of the plain walk of the list, across rests, wakes and changes of
// the list, also when they happen inside the pass.

#include "tests/forces/units/UnitTestSupport.h"

#include "system/forces/units/AwakeRenderUnits.h"
#include "system/forces/units/RenderUnitMachine.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace
{
// A machine that logs its soldier's number at each animation pass and may act there.
class CLoggedRenderUnit : public CRenderUnitMachine
{
public:
    CLoggedRenderUnit(CUnit* pOwner, std::vector<int>& aLog, int nId)
        : CRenderUnitMachine(pOwner), m_aLog(aLog), m_nId(nId)
    {
    }
    void Update(DWORD dwFrameMs, bool bAnimationPass) override
    {
        m_aLog.push_back(m_nId);
        if (m_fnOnUpdate)
            std::exchange(m_fnOnUpdate, nullptr)();
        CRenderUnitMachine::Update(dwFrameMs, bAnimationPass);
    }
    // A fall held at its last frame: the render unit is at rest.
    void Fall()
    {
        ChangeAnimation(ANIM_DEATH, true, 0);
        for (int i = 0; i < 1000 && !IsAtRest(); ++i)
            CRenderUnitMachine::Update(40, true);
    }

    std::function<void()> m_fnOnUpdate;

private:
    std::vector<int>& m_aLog;
    int m_nId;
};

// A form of 30 soldiers, most of whom fall: the mask's walk is the one a pass takes once
// the resting far outnumber the awake.
class AwakeRenderUnitsTest : public UnitBattleTest
{
protected:
    void SetUp() override
    {
        UnitBattleTest::SetUp();
        m_pForm = MakeForm(PlayerA(), 30);
        for (int i = 0; i < m_pForm->GetUnitCount(); ++i)
            Give(m_pForm->GetUnit(i), i);
    }

    CLoggedRenderUnit& Give(CUnit* pUnit, int nId)
    {
        auto* pRender = new CLoggedRenderUnit(pUnit, m_aLog, nId);
        pUnit->SetRenderUnit(pRender);
        return *pRender;
    }
    CLoggedRenderUnit& RenderOf(int i) const
    {
        return static_cast<CLoggedRenderUnit&>(*m_pForm->GetUnit(i)->GetRenderUnit());
    }
    void FallAllBut(const std::vector<int>& aStanding) const
    {
        for (int i = 0; i < m_pForm->GetUnitCount(); ++i)
            if (std::find(aStanding.begin(), aStanding.end(), i) == aStanding.end())
                RenderOf(i).Fall();
    }
    // One pass over the form: who was updated, in order.
    std::vector<int> Pass()
    {
        m_aLog.clear();
        CAwakeRenderUnits::Animate(*m_pForm, 40);
        return m_aLog;
    }

    CForm* m_pForm = nullptr;
    std::vector<int> m_aLog;
};
} // namespace

TEST_F(AwakeRenderUnitsTest, PassesOverTheRestingAndTakesBackWhoWakesOrIsNew)
{
    EXPECT_EQ(Pass().size(), 30u);
    FallAllBut({0, 2, 3, 5});
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Pass(), (std::vector<int>{0, 2, 3, 5})) << "pass " << i;

    RenderOf(4).ResetAnimationState();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Pass(), (std::vector<int>{0, 2, 3, 4, 5})) << "a woken render unit, pass " << i;
    Give(m_pForm->GetUnit(1), 31);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Pass(), (std::vector<int>{0, 31, 2, 3, 4, 5})) << "a new render unit, pass " << i;
    m_pForm->GetUnit(3)->SetRenderUnit(nullptr);
    EXPECT_EQ(Pass(), (std::vector<int>{0, 31, 2, 4, 5})) << "a soldier without one";

    CUnit* pJoined = MakeUnit(13);
    m_pForm->AddUnit(pJoined);
    Give(pJoined, 32);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Pass(), (std::vector<int>{0, 31, 2, 4, 5, 32})) << "a longer list, pass " << i;
}

// What an update changes is seen by the rest of the same pass: a resting soldier further on
// who wakes is updated, a soldier who joins the list at its end too.
TEST_F(AwakeRenderUnitsTest, AChangeInsideThePassReachesTheRestOfIt)
{
    FallAllBut({0, 1, 2, 3, 5});
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Pass(), (std::vector<int>{0, 1, 2, 3, 5}));
    RenderOf(2).m_fnOnUpdate = [this] { RenderOf(4).ResetAnimationState(); };
    EXPECT_EQ(Pass(), (std::vector<int>{0, 1, 2, 3, 4, 5}));

    // The joiner's render unit is made before the mask, so that only the list tells of him.
    CUnit* pJoined = MakeUnit(13);
    Give(pJoined, 30);
    RenderOf(5).Fall();
    RenderOf(4).Fall();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Pass(), (std::vector<int>{0, 1, 2, 3}));
    RenderOf(1).m_fnOnUpdate = [this, pJoined] { m_pForm->AddUnit(pJoined); };
    EXPECT_EQ(Pass(), (std::vector<int>{0, 1, 2, 3, 30}));
    EXPECT_EQ(Pass(), (std::vector<int>{0, 1, 2, 3, 30}));
}
