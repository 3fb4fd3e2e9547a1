// A landing stone's blast: who dies, who is left standing, and which way the dead are thrown.

#include "physics/PhysicsHandler.h"
#include "system/forces/units/RenderUnitMachine.h"
#include "tests/support/BattleFixture.h"

#include <gtest/gtest.h>

namespace
{
// Each test places soldiers at chosen ground points, sets off one blast through the handler, then
// checks who lives and the last impulse each render unit recorded.
class BlastTest : public CBattleFixture
{
protected:
    CUnit* SoldierAt(float x, float y)
    {
        GiveSoldier(0, 0);
        CUnit* pUnit = Form(0, 0)->GetUnit(Form(0, 0)->GetUnitCount() - 1);
        pUnit->SetPositionDir(SPositionDir(x, y, 0.0f, 1.0f, 0.0f, 0.0f));
        pUnit->SetRenderUnit(new CRenderUnitMachine(pUnit));
        return pUnit;
    }

    static const VECTOR& Impulse(const CUnit& unit)
    {
        // The cast is unchecked, so it holds only for units whose render unit SoldierAt has set.
        return static_cast<const CRenderUnitMachine*>(unit.GetRenderUnit())->GetLastImpulse();
    }

    CPhysicsHandler handler;
};
} // namespace

TEST_F(BlastTest, UnitsInsideTheRadiusDieAndAreThrownAwayFromThePoint)
{
    CUnit* pEast = SoldierAt(130.0f, 50.0f);
    // Exactly 60 from the point, equal to the radius: the edge itself is outside.
    CUnit* pAtTheEdge = SoldierAt(100.0f, 110.0f);
    CUnit* pAtThePoint = SoldierAt(100.0f, 50.0f);
    CUnit* pFar = SoldierAt(400.0f, 400.0f);
    // The height of 999 doesn't spare the soldiers near the point, so reach is measured on the
    // ground plane.
    handler.Blast(100.0f, 50.0f, 999.0f, 60.0f);

    EXPECT_FALSE(pEast->IsAlive());
    VECTOR vEast(0.5714286f, 0.0f, 0.5f);
    // Only the direction matters: scaled to 5000, it gives about 3763 along x and 3293 up.
    vEast.Normalize();
    EXPECT_NEAR(Impulse(*pEast).x, vEast.x * 5000.0f, 0.05f);
    EXPECT_NEAR(Impulse(*pEast).y, 0.0f, 0.05f);
    EXPECT_NEAR(Impulse(*pEast).z, vEast.z * 5000.0f, 0.05f);

    EXPECT_TRUE(pAtTheEdge->IsAlive());
    EXPECT_EQ(Impulse(*pAtTheEdge), VECTOR(0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(pFar->IsAlive());

    EXPECT_FALSE(pAtThePoint->IsAlive());
    // With no horizontal offset to follow, the whole impulse goes straight up.
    EXPECT_NEAR(Impulse(*pAtThePoint).z, 5000.0f, 0.05f);
    EXPECT_NEAR(Impulse(*pAtThePoint).x, 0.0f, 0.05f);
}

TEST_F(BlastTest, ADeadFormIsPassedOver)
{
    CUnit* pUnit = SoldierAt(100.0f, 50.0f);
    // The soldier stands on the blast point, so only the form's dead flag can spare him.
    Form(0, 0)->SetDead(true);
    handler.Blast(100.0f, 50.0f, 0.0f, 60.0f);
    EXPECT_TRUE(pUnit->IsAlive());
}
