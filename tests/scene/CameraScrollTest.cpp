// The 3Scroll modes frame by frame: wheel notches on the zoom target, the soft pull back into
// the net, and the heights of a flight, which carry the arc and no ground.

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
constexpr float PI = 3.1415927f;
// S' = S x 0.03 = 1.
constexpr float UNIT_STEP = 1.0f / 0.03f;

class CameraScrollTest : public SceneFixture
{
protected:
    CameraScrollTest()
    {
        m_pConstants = std::make_unique<CConstArray>();
        gpConstArray = m_pConstants.get();
        MakeRegularNet(m_net, 101, 101, 10.0f, [](int, int) { return static_cast<short>(20); });
        m_core.m_pHalo = &m_net;
        MoveTo(512, 384);
        m_movement.SetMode(CCameraMovement::MODE_3SCROLL);
    }
    ~CameraScrollTest() override
    {
        m_core.m_pHalo = nullptr;
        gpConstArray = nullptr;
    }

    std::unique_ptr<CConstArray> m_pConstants;
    C_Halo m_net;
    CCameraMovement m_movement;
};

TEST_F(CameraScrollTest, WheelNotchesMoveTheZoomTargetByTheCubeOfTheirCount)
{
    struct SCase
    {
        float fFrom, fWheel, fTo;
    };
    // Two steps between 0 and 1 by default: one notch is one step, two at once eight.
    const SCase aCases[] = {{0, 120, 0.5f}, {0, 240, 1}, {1, -120, 0.5f}, {0.5f, -240, 0}, {0.25f, 0, 0.25f}};
    for (const SCase& c : aCases)
    {
        m_movement.m_fZoomTarget = c.fFrom;
        m_pMouse->m_fWheel = c.fWheel;
        m_movement.Update(40.0f);
        EXPECT_FLOAT_EQ(m_movement.m_fZoomTarget, c.fTo) << c.fFrom << " " << c.fWheel;
        EXPECT_EQ(m_pMouse->m_fWheel, 0.0f);
    }
    // While the input is locked the wheel is discarded.
    m_movement.m_fZoomTarget = 0;
    m_movement.SetInputLocked(true);
    m_pMouse->m_fWheel = 120;
    m_movement.Update(40.0f);
    EXPECT_EQ(m_movement.m_fZoomTarget, 0.0f);
    EXPECT_EQ(m_pMouse->m_fWheel, 0.0f);
}

TEST_F(CameraScrollTest, ALookAtPointBeyondTheNetIsPulledBackAtMost700)
{
    struct SCase
    {
        float fBeyond, fPulled;
    };
    for (const SCase& c : {SCase{1000, 200}, SCase{5000, 700}, SCase{-1000, -200}, SCase{0, 0}})
    {
        const float x = c.fBeyond >= 0 ? 1000.0f + c.fBeyond : c.fBeyond;
        m_movement.m_vLookAt = D3DXVECTOR3(x, 500, 0);
        m_movement.m_fYaw = 0;
        m_movement.Update(UNIT_STEP);
        EXPECT_NEAR(m_movement.m_vLookAt.x, x - c.fPulled, 1e-2f) << c.fBeyond;
        EXPECT_NEAR(m_movement.m_vLookAt.y, 500.0f, 1e-3f) << c.fBeyond;
    }
}

TEST_F(CameraScrollTest, DuringAFlightTheEyeStandsAtTheLevelHeightAndTheArc)
{
    m_movement.m_fZoom = 0.5f;
    m_movement.m_fZoomTarget = 0.5f;
    m_movement.m_vShownLookAt = D3DXVECTOR3(500, 500, 0);
    const D3DXVECTOR3 vTarget(600, 500, 0);
    m_movement.StartFlyTo(vTarget, nullptr);
    ASSERT_TRUE(m_movement.IsPathActive());
    ASSERT_EQ(m_movement.GetPathArc().GetCount(), 21);
    // Frame factor 1: the position moves by the level-1 jump speed (6) x 0.1.
    m_movement.Update(0.5f);
    EXPECT_NEAR(m_movement.m_fPathPosition, 0.6f, 1e-5f);
    const float fArc = 0.6f * 25.0f * std::sin(PI / 20.0f);
    EXPECT_NEAR(m_movement.m_vEye.z, 500.0f + fArc, 1e-3f);
    EXPECT_NEAR(m_movement.m_vLookAt.z, fArc * 0.9090909f, 1e-3f);
    // The shown eye, moving slowly towards the goal, is still lifted above the net.
    m_movement.m_vShownEye.z = -100.0f;
    m_movement.ApplyToCamera();
    EXPECT_GE(m_movement.m_vShownEye.z, 30.0f);
    // The flight ends at its last waypoint, the look-at point within the last frame's move of
    // the target.
    for (int i = 0; i < 100 && m_movement.IsPathActive(); ++i)
        m_movement.Update(0.5f);
    EXPECT_FALSE(m_movement.IsPathActive());
    EXPECT_FLOAT_EQ(m_movement.m_fPathPosition, 20.0f);
    EXPECT_NEAR(m_movement.m_vLookAt.x, 600.0f, 3.0f);
}
} // namespace
