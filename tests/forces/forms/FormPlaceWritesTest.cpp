// A form's count of its soldiers' place writes: every road that places a soldier counts in his
// form, and nothing else does.

#include "tests/forces/forms/FormTestSupport.h"

#include "system/foundation/stream/SaveLoadBuffer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace
{
class FormPlaceWritesTest : public FormBattleTest
{
protected:
    static SPositionDir PlacementAt(float x, float y)
    {
        SPositionDir placement;
        placement.m_vPosition = VECTOR(x, y, 0.0f);
        placement.m_vDirection = VECTOR(0.0f, 1.0f, 0.0f);
        return placement;
    }
    static std::vector<BYTE> Store(CUnit& unit)
    {
        CSLMemBuffer buffer(true, true);
        unit.Serialize(buffer);
        buffer.Flush();
        return std::vector<BYTE>(buffer.GetData(), buffer.GetData() + buffer.GetLength());
    }
    static void Load(CUnit& unit, const std::vector<BYTE>& aBytes)
    {
        CSLMemBuffer buffer(false, true);
        buffer.SetData(aBytes.data(), static_cast<ULONG>(aBytes.size()));
        unit.Serialize(buffer);
    }
};

struct SWriteCase
{
    const char* pName;
    std::function<void(CForm&, CUnit&)> write;
};

TEST_F(FormPlaceWritesTest, EveryRoadThatPlacesASoldierCountsInHisFormAlone)
{
    const SWriteCase aCases[] = {
        {"a step's move", [](CForm&, CUnit& unit) { unit.SetPosition(VECTOR(117.0f, 96.0f, 0.0f)); }},
        {"the same place again", [](CForm&, CUnit& unit) { unit.SetPosition(unit.GetPosition()); }},
        {"a placement", [](CForm&, CUnit& unit) { unit.SetPositionDir(PlacementAt(130.0f, 80.0f)); }},
        {"the first placement", [](CForm&, CUnit& unit) { unit.SetInitialPlacement(PlacementAt(60.0f, 140.0f)); }},
        {"the form's placement of its soldiers",
         [](CForm& form, CUnit&) { form.SetInitialPosition(PlacementAt(150.0f, 150.0f)); }},
        {"a snap to the ground", [](CForm&, CUnit& unit) { unit.SnapToGround(); }},
        {"a target reached",
         [](CForm&, CUnit& unit)
         {
             unit.SetTarget(PlacementAt(104.0f, 108.0f));
             unit.ReachTarget(false);
         }},
        {"a load", [](CForm&, CUnit& unit) { Load(unit, Store(unit)); }},
    };
    for (const SWriteCase& c : aCases)
    {
        SCOPED_TRACE(c.pName);
        CForm* pForm = MakeTroop(PlayerA(), 3);
        CForm* pOther = MakeTroop(PlayerB(), 3, 300.0f, 300.0f);
        const std::uint64_t nBefore = pForm->GetPlaceWriteCount();
        const std::uint64_t nOtherBefore = pOther->GetPlaceWriteCount();
        c.write(*pForm, *pForm->GetUnit(1));
        EXPECT_NE(pForm->GetPlaceWriteCount(), nBefore);
        EXPECT_EQ(pOther->GetPlaceWriteCount(), nOtherBefore);
    }
}

TEST_F(FormPlaceWritesTest, ATurnAndTheFormsOwnMovesPlaceNoSoldier)
{
    CForm* pForm = MakeTroop(PlayerA(), 3);
    const std::uint64_t nBefore = pForm->GetPlaceWriteCount();
    pForm->GetUnit(0)->SetDirection(VECTOR(1.0f, 0.0f, 0.0f));
    pForm->SetPosition(VECTOR(140.0f, 120.0f, 0.0f));
    pForm->SetPositionDir(PlacementAt(150.0f, 120.0f));
    pForm->SnapToGround();
    EXPECT_EQ(pForm->GetPlaceWriteCount(), nBefore);
    // Without a net nothing is placed.
    m_pCore->SetBattleNet(nullptr);
    pForm->GetUnit(0)->SetPosition(VECTOR(120.0f, 100.0f, 0.0f));
    pForm->GetUnit(0)->SnapToGround();
    m_pCore->SetBattleNet(&m_net);
    EXPECT_EQ(pForm->GetPlaceWriteCount(), nBefore);
}

// A soldier given to another form counts in his new form from then on, and no more in the old.
TEST_F(FormPlaceWritesTest, ASoldierGivenToAnotherFormCountsInTheNewOne)
{
    CForm* pKeeper = MakeTroop(PlayerA(), 2);
    CForm* pJoiner = MakeTroop(PlayerA(), 2, 140.0f, 100.0f);
    CUnit* pMoved = pJoiner->GetUnit(0);
    pKeeper->UniteWith(pJoiner);
    ASSERT_EQ(pMoved->GetForm(), pKeeper);
    const std::uint64_t nKeeper = pKeeper->GetPlaceWriteCount();
    const std::uint64_t nJoiner = pJoiner->GetPlaceWriteCount();
    pMoved->SetPosition(VECTOR(145.0f, 100.0f, 0.0f));
    EXPECT_NE(pKeeper->GetPlaceWriteCount(), nKeeper);
    EXPECT_EQ(pJoiner->GetPlaceWriteCount(), nJoiner);
}

// A form made where another stood never takes up the earlier form's count.
TEST_F(FormPlaceWritesTest, NoTwoFormsShareACount)
{
    std::vector<std::uint64_t> aSeen;
    for (int i = 0; i < 4; ++i)
        aSeen.push_back(std::make_unique<CForm>()->GetPlaceWriteCount());
    for (std::size_t i = 0; i < aSeen.size(); ++i)
        for (std::size_t k = i + 1; k < aSeen.size(); ++k)
            EXPECT_NE(aSeen[i], aSeen[k]) << i << " " << k;
}
} // namespace
