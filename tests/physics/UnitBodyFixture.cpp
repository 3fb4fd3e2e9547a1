#include "UnitBodyFixture.h"

#include "system/forces/units/RenderUnitMachine.h"

#include <filesystem>

void UnitBodyTest::SetUp()
{
    FormBattleTest::SetUp();
    // The checkout's data folder, three levels above this folder's own data.
    const std::filesystem::path from =
        std::filesystem::path(VARANDELS_TEST_DATA).parent_path().parent_path().parent_path() / "data" / "Bodies";
    std::filesystem::copy(from, "Bodies", std::filesystem::copy_options::recursive);
    CMasterUnitBase::ReleaseBodyMasterUnits();
    m_pHandler = std::make_unique<CPhysicsHandler>();
    ASSERT_TRUE(m_pHandler->Init());
    gpPhysicsHandler = m_pHandler.get();
}

void UnitBodyTest::TearDown()
{
    // The soldiers go before the handler, as a battle's clean-up has them.
    FormBattleTest::TearDown();
    gpPhysicsHandler = nullptr;
    m_pHandler.reset();
    CMasterUnitBase::ReleaseBodyMasterUnits();
}

CHeadlessUnitBody* UnitBodyTest::BodyOf(const CForm& form, int nUnit)
{
    const CUnit* pUnit = form.GetUnit(nUnit);
    IRenderUnit* pRenderUnit = pUnit ? pUnit->GetRenderUnit() : nullptr;
    return pRenderUnit ? static_cast<CHeadlessUnitBody*>(pRenderUnit->GetPhysicsRenderUnit()) : nullptr;
}
