// The camera's flights: the orbit camera's steps, whole turns of the yaw, the target walked back
// onto the net, and the frames using the steps up; the movement object's waypoint flights with
// their arcs; its key inputs under the input lock; and the 3Scroll level values by zoom.

#include "engine/scene/CameraMovement.h"
#include "system/battlenet/Halo.h"
#include "system/foundation/constants/ConstArray.h"
#include "tests/scene/SceneFixture.h"
#include "tests/support/NetFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
constexpr float TWO_PI = 6.2831855f;

class CameraFlightTest : public SceneFixture
{
protected:
    CameraFlightTest()
    {
        m_pConstants = std::make_unique<CConstArray>();
        gpConstArray = m_pConstants.get();
        MakeRegularNet(m_net, 101, 101, 10.0f, [](int, int) { return static_cast<short>(20); });
        m_core.m_pHalo = &m_net;
        m_pCamera->SetMovementDriving(false);
        const D3DXVECTOR3 vCentre(500, 500, 0);
        m_pCamera->SetView(&vCentre, nullptr, nullptr, nullptr, nullptr, false);
    }
    ~CameraFlightTest() override
    {
        m_core.m_pHalo = nullptr;
        gpConstArray = nullptr;
    }

    std::unique_ptr<CConstArray> m_pConstants;
    C_Halo m_net;
};

TEST_F(CameraFlightTest, TheFlightsStepsComeFromItsLength)
{
    struct SCase
    {
        float fDx;
        const float* pYaw;
        bool bStarts;
        float fSteps;
    };
    const float fNewYaw = 1.0f;
    const SCase aCases[] = {
        {400, nullptr, true, 20.0f},  // 400 units give 20 steps
        {15, nullptr, false, 0.0f},   // under one step, nothing else changes: no flight
        {15, &fNewYaw, true, 10.0f},  // under one step with a new yaw: 10 steps
        {0, nullptr, false, 0.0f},
    };
    for (const SCase& c : aCases)
    {
        m_pCamera->GetMotion() = C_Camera::SMotionState();
        const D3DXVECTOR3 vTarget = m_pCamera->GetCentre() + D3DXVECTOR3(c.fDx, 0, 0);
        m_pCamera->StartFlyTo(&vTarget, nullptr, c.pYaw, nullptr, nullptr, false);
        EXPECT_EQ(m_pCamera->GetMotion().bFlightActive, c.bStarts) << c.fDx;
        EXPECT_FLOAT_EQ(m_pCamera->GetMotion().fStepsLeft, c.fSteps) << c.fDx;
    }
}

TEST_F(CameraFlightTest, EachFrameUsesUpTimeAndRemainingDistance)
{
    const D3DXVECTOR3 vStart = m_pCamera->GetCentre();
    const D3DXVECTOR3 vTarget = vStart + D3DXVECTOR3(400, 0, 0);
    m_pCamera->StartFlyTo(&vTarget, nullptr, nullptr, nullptr, nullptr, false);
    // 40 ms and 400 left: 1 + 1.3333334 steps of 20 units each.
    ASSERT_TRUE(m_pCamera->AdvanceFlight(40.0f));
    EXPECT_NEAR(m_pCamera->GetMotion().fStepsLeft, 20.0f - 2.3333334f, 1e-4f);
    EXPECT_NEAR(m_pCamera->GetCentre().x, vStart.x + 2.3333334f * 20.0f, 1e-3f);
    int nFrames = 1;
    while (m_pCamera->AdvanceFlight(40.0f) && nFrames < 1000)
        ++nFrames;
    EXPECT_LT(nFrames, 1000);
    EXPECT_NEAR(m_pCamera->GetCentre().x, vTarget.x, 1e-2f);
    EXPECT_FALSE(m_pCamera->GetMotion().bFlightActive);
    // The eye never stands lower than the net under it + 10.
    EXPECT_GE(m_pCamera->GetEye().z, 30.0f - 1e-3f);
}

TEST_F(CameraFlightTest, AGivenYawFliesTheShortWayByWholeTurns)
{
    struct SCase
    {
        float fGiven, fTarget;
    };
    for (const SCase& c : {SCase{7.0f, 7.0f - TWO_PI}, SCase{-7.0f, -7.0f + TWO_PI}, SCase{3.0f, 3.0f}})
    {
        m_pCamera->GetMotion() = C_Camera::SMotionState();
        const D3DXVECTOR3 vTarget = m_pCamera->GetCentre() + D3DXVECTOR3(100, 0, 0);
        m_pCamera->StartFlyTo(&vTarget, nullptr, &c.fGiven, nullptr, nullptr, false);
        EXPECT_NEAR(m_pCamera->GetMotion().fTargetYaw, c.fTarget, 1e-5f) << c.fGiven;
    }
}

TEST_F(CameraFlightTest, SnappingWalksATargetOffTheNetBackOntoIt)
{
    // The net spans 0 to 1000; from (500, 500) towards (1500, 500) the last cell is at 1000.
    const D3DXVECTOR3 vOff(1500, 500, 0);
    m_pCamera->StartFlyTo(&vOff, nullptr, nullptr, nullptr, nullptr, true);
    ExpectNear(m_pCamera->GetMotion().vFlightTarget, D3DXVECTOR3(1000, 500, 20));
    EXPECT_TRUE(m_pCamera->GetMotion().bFlightFollowsNet);
    // Without snapping the target stays where it was given.
    m_pCamera->StartFlyTo(&vOff, nullptr, nullptr, nullptr, nullptr, false);
    ExpectNear(m_pCamera->GetMotion().vFlightTarget, vOff);
}

TEST_F(CameraFlightTest, TheMovementDrivingTakesTheFlightAlongWaypoints)
{
    m_pCamera->SetMovementDriving(true);
    CCameraMovement& movement = m_pCamera->GetMovement();
    movement.m_vShownLookAt = D3DXVECTOR3(100, 100, 0);
    // Shorter than 5: no flight.
    const D3DXVECTOR3 vNear(104, 100, 0);
    m_pCamera->StartFlyTo(&vNear, nullptr, nullptr, nullptr, nullptr, false);
    EXPECT_FALSE(movement.IsPathActive());
    EXPECT_FALSE(m_pCamera->GetMotion().bFlightActive);

    // 100 units: 20 segments, 21 waypoints; the arc peaks half-way at 25 x 100 x 0.01.
    const D3DXVECTOR3 vTarget(200, 100, 0);
    m_pCamera->StartFlyTo(&vTarget, nullptr, nullptr, nullptr, nullptr, false);
    ASSERT_TRUE(movement.IsPathActive());
    ASSERT_EQ(movement.GetPathPoints().GetCount(), 21);
    EXPECT_FLOAT_EQ(movement.GetPathPoints()[10].x, 150.0f);
    // z: (h + 0.1) x 10 + the net under the goal eye, with h = 0 for a fresh object.
    EXPECT_FLOAT_EQ(movement.GetPathPoints()[10].z, 1.0f + 20.0f);
    EXPECT_NEAR(movement.GetPathArc()[10], 25.0f, 1e-4f);
    EXPECT_NEAR(movement.GetPathArc()[0], 0.0f, 1e-4f);
    EXPECT_NEAR(movement.GetPathArc()[20], 0.0f, 1e-4f);
    // The path's yaw looks back from the target to where it started.
    EXPECT_NEAR(movement.m_fPathYaw, std::atan2(0.0f, -100.0f), 1e-5f);
}

TEST_F(CameraFlightTest, KeyInputsAreZeroWhileTheInputIsLocked)
{
    m_pCamera->SetMovementDriving(true);
    CCameraMovement& movement = m_pCamera->GetMovement();
    movement.SetFrameFactor(2.0f);
    movement.SetInputLocked(true);
    movement.MoveForward(-1);
    movement.Turn(1);
    movement.Strafe(1);
    EXPECT_EQ(movement.m_fForwardInput, 0.0f);
    EXPECT_EQ(movement.m_fTurnInput, 0.0f);
    EXPECT_EQ(movement.m_fStrafeInput, 0.0f);
    movement.SetInputLocked(false);
    movement.MoveForward(-1);
    movement.Turn(1);
    movement.Strafe(-1);
    EXPECT_FLOAT_EQ(movement.m_fForwardInput, 2.9f * 2.0f);
    EXPECT_FLOAT_EQ(movement.m_fTurnInput, 2.1f * 2.0f);
    EXPECT_FLOAT_EQ(movement.m_fStrafeInput, -2.0f);
    // Locking stops what was moving, through the camera the movement drives.
    movement.SetInputLocked(true);
    EXPECT_EQ(movement.m_fForwardInput, 0.0f);
    EXPECT_EQ(movement.m_fStrafeInput, 0.0f);
}

TEST_F(CameraFlightTest, LevelValuesByZoomInTheScrollModes)
{
    CCameraMovement movement;
    using P = CCameraMovement;
    struct SCase
    {
        int nMode;
        float fZoom;
        P::ELevelParameter e;
        float fValue;
    };
    const SCase aCases[] = {
        {P::MODE_3SCROLL, 0.25f, P::LEVEL_HEIGHT, 260.0f},
        {P::MODE_3SCROLL, 0.25f, P::LEVEL_DIST_FROM_ROTCENTER, 600.0f},
        {P::MODE_3SCROLL, 0.25f, P::LEVEL_VIEW_ANGLE, 52.5f},
        {P::MODE_3SCROLL, 0.25f, P::LEVEL_FOLLOWTERRAIN_RATIO, 0.75f},
        {P::MODE_3SCROLL, 0.5f, P::LEVEL_HEIGHT, 500.0f},
        {P::MODE_3SCROLL, 0.5f, P::LEVEL_UPDOWN_ANGLE, -20.0f},
        {P::MODE_3SCROLL, 0.5f, P::LEVEL_ROTATING_SPEED, 1.1f},
        {P::MODE_3SCROLL, 1.0f, P::LEVEL_HEIGHT, 1500.0f},
        {P::MODE_3SCROLL, 1.0f, P::LEVEL_JUMP_SPEED, 7.0f},
        {P::MODE_3SCROLL_SM, 0.75f, P::LEVEL_MOVING_SPEED, 6.5f},
        {P::MODE_3SCROLL_SM, 0.0f, P::LEVEL_VIEW_ANGLE, 60.0f},
        {P::MODE_NORMAL, 0.5f, P::LEVEL_HEIGHT, 0.0f},
        {P::MODE_RANGED, 1.0f, P::LEVEL_JUMP_HEIGHT, 0.0f},
    };
    for (const SCase& c : aCases)
    {
        movement.m_nMode = c.nMode;
        movement.m_fZoom = c.fZoom;
        EXPECT_NEAR(movement.GetLevelValue(c.e), c.fValue, 1e-4f) << c.nMode << " " << c.fZoom << " " << c.e;
    }
}

TEST_F(CameraFlightTest, ZoomStepsStayBetweenNoneAndOne)
{
    CCameraMovement movement;
    movement.m_nZoomSteps = 2;
    movement.Zoom(true);
    EXPECT_FLOAT_EQ(movement.m_fZoomTarget, 1.0f);
    movement.Zoom(true);
    EXPECT_FLOAT_EQ(movement.m_fZoomTarget, 1.0f);
    movement.Zoom(false);
    movement.Zoom(false);
    movement.Zoom(false);
    EXPECT_FLOAT_EQ(movement.m_fZoomTarget, 0.0f);
}
} // namespace
