// The management screens' camera: the geometric smoothing towards the view shown, view 0
// shown at once, the eased glide between views with its look-at lift, a glide redirected from
// what is shown, and indices outside the eleven views.

#include "engine/scene/ManagementCamera.h"
#include "tests/scene/SceneFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
SManagementView View(float x, float fEyeZ, float fLookAtZ, float fDuration = 1.0f)
{
    SManagementView view;
    view.m_vEye = D3DXVECTOR3(x, -500, fEyeZ);
    view.m_vLookAt = D3DXVECTOR3(x, 0, fLookAtZ);
    view.m_fFov = 0.5f;
    view.m_fDuration = fDuration;
    return view;
}

class ManagementCameraTest : public SceneFixture
{
protected:
    CManagementCamera m_camera;
};

TEST_F(ManagementCameraTest, ViewZeroIsShownAtOnceAndOtherViewsAreNot)
{
    const SManagementView view = View(100, 1000, 0);
    m_camera.SetView(view, 0);
    EXPECT_EQ(m_camera.GetShownEye(), view.m_vEye);
    EXPECT_EQ(m_camera.GetShownLookAt(), view.m_vLookAt);
    EXPECT_FLOAT_EQ(m_camera.GetShownFov(), 0.5f);
    m_camera.SetView(View(-100, 10, 0), 1);
    EXPECT_EQ(m_camera.GetShownEye(), view.m_vEye);
}

TEST_F(ManagementCameraTest, TheShownViewApproachesASettledViewGeometrically)
{
    m_camera.SetView(View(0, 0, 0), 0);
    // A glide that ends within its first frame, whose view wants the start: then settled.
    m_camera.SetView(View(0, 1000, 0, 0.001f), 3);
    m_camera.GoToView(3);
    m_camera.Update(40.0f);
    ASSERT_EQ(m_camera.GetReachedView(), 3);
    EXPECT_FLOAT_EQ(m_camera.GetShownEye().z, 0.0f);
    for (int n = 1; n <= 40; ++n)
    {
        m_camera.Update(40.0f);
        if (n == 1 || n == 10 || n == 40)
        {
            const float fWay = 1.0f - std::pow(0.95f, static_cast<float>(n));
            EXPECT_NEAR(m_camera.GetShownEye().z, 1000.0f * fWay, 0.05f) << n;
        }
    }
    // The scene camera shows what is shown.
    EXPECT_EQ(gpCamera->GetEye(), m_camera.GetShownEye());
    EXPECT_FLOAT_EQ(gpCamera->GetFov(), m_camera.GetShownFov());
}

TEST_F(ManagementCameraTest, TheGlideEasesTheEyeAndLiftsTheLookAtPointHalfWay)
{
    m_camera.SetView(View(0, 1000, 0), 0);
    m_camera.SetView(View(1000, 1000, 0, 1.0f), 2);
    m_camera.GoToView(2);
    // 500 ms in: s = 0.5, so the eye is half-way (the ease is symmetric) and the look-at point
    // stands 0.7 of the way up to the eye's height.
    m_camera.Update(500.0f);
    EXPECT_FLOAT_EQ(m_camera.GetElapsed(), 0.5f);
    CManagementCamera probe = m_camera;
    // The wanted view of this frame shows through one smoothing step from the shown one.
    const D3DXVECTOR3 vShownBefore = probe.GetShownLookAt();
    probe.Update(0.0f);
    const D3DXVECTOR3 vWanted = (probe.GetShownLookAt() - vShownBefore * 0.95f) / 0.05f;
    EXPECT_NEAR(vWanted.x, 500.0f, 0.5f);
    EXPECT_NEAR(vWanted.z, 700.0f, 0.5f);
    // The glide ends when its duration is reached.
    m_camera.Update(500.0f);
    EXPECT_EQ(m_camera.GetReachedView(), 2);
    EXPECT_FLOAT_EQ(m_camera.GetElapsed(), 0.0f);
}

TEST_F(ManagementCameraTest, GoToViewDuringAGlideStartsFromWhatIsShown)
{
    m_camera.SetView(View(0, 1000, 0), 0);
    m_camera.SetView(View(1000, 1000, 0), 1);
    m_camera.SetView(View(-1000, 1000, 0), 2);
    m_camera.GoToView(1);
    for (int i = 0; i < 10; ++i)
        m_camera.Update(40.0f);
    const D3DXVECTOR3 vShown = m_camera.GetShownEye();
    m_camera.GoToView(2);
    EXPECT_EQ(m_camera.GetTargetView(), 2);
    EXPECT_FLOAT_EQ(m_camera.GetElapsed(), 0.0f);
    // At s = 0 the glide wants its start, so the shown eye does not move.
    m_camera.Update(0.0f);
    ExpectNear(m_camera.GetShownEye(), vShown, 1e-2f);

    // Settled, the glide starts from the view reached, not from what the smoothing shows.
    CManagementCamera settled;
    settled.SetView(View(0, 1000, 0), 0);
    settled.SetView(View(1000, 1000, 0), 1);
    settled.Update(40.0f);
    settled.GoToView(1);
    settled.Update(0.0f);
    EXPECT_NEAR(settled.GetShownEye().x, 0.0f, 1e-3f);
}

TEST_F(ManagementCameraTest, IndicesOutsideTheElevenViewsAreIgnored)
{
    const SManagementView view = View(5, 5, 5);
    for (int i : {-1, 11, 1000})
    {
        m_camera.SetView(view, i);
        m_camera.GoToView(i);
        EXPECT_EQ(m_camera.GetTargetView(), 0) << i;
    }
    m_camera.SetView(view, 10);
    m_camera.GoToView(10);
    EXPECT_EQ(m_camera.GetTargetView(), 10);
    EXPECT_EQ(m_camera.GetView(10).m_vEye, view.m_vEye);
}
} // namespace
