// The camera: its view and projection against values worked by hand from the row-vector,
// left-handed conventions, its basis, the pick ray through the cursor, the orbit placement, the
// stored view with and without snapping to the net, and what it hands the device and the
// engine in normal and shadow-map passes.

#include "engine/scene/Application.h"
#include "system/battlenet/Halo.h"
#include "tests/scene/SceneFixture.h"
#include "tests/support/NetFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr float PI = 3.1415927f;

class CameraTest : public SceneFixture
{
};

TEST_F(CameraTest, ConstructionGivesTheDefaultViewAndProjection)
{
    const C_Camera& camera = *m_pCamera;
    // Eye (0, -100, 0) looking at the origin, up z: the view's x axis points to -x (the screen's
    // left is +x), its z axis along +y.
    const D3DXMATRIX mView(-1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 100, 1);
    ExpectNear(camera.GetView(), mView);
    // Field of view pi/4: cot(pi/8) = 2.4142137; aspect 4/3; near 100, far 5000.
    const D3DXMATRIX mProjection(1.8106602f, 0, 0, 0, 0, 2.4142137f, 0, 0, 0, 0, 1.0204082f, 1, 0, 0, -102.04082f, 0);
    ExpectNear(camera.GetProjection(), mProjection);
    EXPECT_EQ(camera.GetBaseProjection(), camera.GetProjection());
    EXPECT_FLOAT_EQ(camera.GetAspect(), 1024.0f / 768.0f);
    EXPECT_FLOAT_EQ(camera.GetDistance(), 200.0f);
    EXPECT_FLOAT_EQ(camera.GetHeight(), 10.0f);
    EXPECT_FLOAT_EQ(camera.GetPitchMin(), 0.4f);
    EXPECT_FLOAT_EQ(camera.GetHeightMax(), 500.0f);
    EXPECT_EQ(camera.GetStepRing().GetAt(9), 40.0f);
    EXPECT_EQ(camera.GetMovieTargetRing().GetCount(), 0);
    EXPECT_EQ(camera.GetReplayItems().GetCount(), 0);
    EXPECT_FLOAT_EQ(camera.GetEditorViewRecord(6).fPitch, PI / 2);
    EXPECT_FALSE(camera.IsAdventureMode());
}

TEST_F(CameraTest, DegradedModeWidensTheLimits)
{
    g_pApplication = new C_Application(nullptr, nullptr, "", 0, nullptr);
    g_pApplication->SetDegradedMode(true);
    const C_Camera camera(nullptr);
    delete g_pApplication;
    g_pApplication = nullptr;
    EXPECT_FLOAT_EQ(camera.GetPitchMin(), 0.52f);
    EXPECT_FLOAT_EQ(camera.GetPitchMax(), 0.8f);
    EXPECT_FLOAT_EQ(camera.GetHeightMin(), 10.0f);
    EXPECT_FLOAT_EQ(camera.GetHeightMax(), 1000.0f);
}

TEST_F(CameraTest, BasisOfTheViewDirection)
{
    struct SCase
    {
        D3DXVECTOR3 vEye, vAt, vForward, vSide, vUp;
    };
    const SCase aCases[] = {
        // Straight down and straight up take the fixed bases.
        {{0, 0, 100}, {0, 0, 0}, {0, 0, -1}, {-1, 0, 0}, {0, -1, 0}},
        {{0, 0, 0}, {0, 0, 100}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        // Along +y the side is +x: under the left-handed view that is the screen's left.
        {{0, 0, 0}, {0, 10, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, -100, 0}, {0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
    };
    for (const SCase& c : aCases)
    {
        m_pCamera->SetViewParams(c.vEye.x, c.vEye.y, c.vEye.z, c.vAt.x, c.vAt.y, c.vAt.z, 0, 0, 1);
        m_pCamera->UpdateBasis();
        ExpectNear(m_pCamera->GetForward(), c.vForward);
        ExpectNear(m_pCamera->GetSide(), c.vSide);
        ExpectNear(m_pCamera->GetCameraUp(), c.vUp);
    }
}

TEST_F(CameraTest, APointOnPlusXLandsOnTheScreensLeftHalfLookingAlongPlusY)
{
    m_pCamera->SetViewParams(0, 0, 0, 0, 10, 0, 0, 0, 1);
    m_pCamera->UpdateMatrices();
    const D3DXVECTOR3 vPoint(50, 500, 0);
    D3DXVECTOR3 vScreen;
    D3DXVec3Project(&vScreen, &vPoint, &gViewport, &m_pCamera->GetProjection(), &m_pCamera->GetView(), nullptr);
    EXPECT_LT(vScreen.x, WIDTH / 2.0f);
    EXPECT_NEAR(vScreen.y, HEIGHT / 2.0f, 1e-3f);
}

TEST_F(CameraTest, PickRayThroughTheCursor)
{
    m_pCamera->SetViewParams(10, -300, 200, 40, 20, 0, 0, 0, 1);
    MoveTo(512, 384);
    m_pCamera->UpdateMatrices();
    // At the back buffer's centre the ray runs along the view from the eye.
    ExpectNear(m_pCamera->GetPickDirection(), m_pCamera->GetForward());
    ExpectNear(m_pCamera->GetPickOrigin(), D3DXVECTOR3(10, -300, 200), 1e-3f);
    // The corner pixel: vx = -1 / P11 and vy = 1 / P22 in view space, turned into the world.
    m_pCamera->SetViewParams(0, -100, 0, 0, 0, 0, 0, 0, 1);
    MoveTo(0, 0);
    m_pCamera->UpdateMatrices();
    const float vx = -1.0f / 1.8106602f;
    const float vy = 1.0f / 2.4142137f;
    const float fLength = std::sqrt(vx * vx + vy * vy + 1.0f);
    // View x is world -x, view y world z, view z world y.
    ExpectNear(m_pCamera->GetPickDirection(), D3DXVECTOR3(-vx / fLength, 1.0f / fLength, vy / fLength));
}

TEST_F(CameraTest, ThePickRayTakesTheCursorTruncated)
{
    D3DXVECTOR3 vOrigin;
    D3DXVECTOR3 vExpected;
    m_pCamera->ComputePickRay(300, 200, vOrigin, vExpected);
    m_pMouse->m_fX = 300.9f;
    m_pMouse->m_fY = 200.7f;
    m_pCamera->UpdateMatrices();
    EXPECT_EQ(m_pCamera->GetPickDirection(), vExpected);
}

TEST_F(CameraTest, SubPixelOffsetsMoveOnlyTheRowThatCarriesW)
{
    // base x T with T the offsets' translation: a perspective projection carries w in its third
    // row (its fourth column is 0, 0, 1, 0), so only _31 and _32 take the offsets.
    const D3DXMATRIX mBase = m_pCamera->GetBaseProjection();
    m_pCamera->SetSubPixelOffset(0.25f / WIDTH, 0.0f);
    m_pCamera->UpdateMatrices();
    D3DXMATRIX mExpected = mBase;
    mExpected._31 = 0.25f / WIDTH;
    EXPECT_EQ(m_pCamera->GetProjection(), mExpected);
    // Offsets of zero leave the projection as it stands.
    m_pCamera->SetSubPixelOffset(0.0f, 0.0f);
    m_pCamera->UpdateMatrices();
    EXPECT_EQ(m_pCamera->GetProjection(), mExpected);
    m_pCamera->SetFov(PI / 4);
    EXPECT_EQ(m_pCamera->GetProjection(), mBase);
}

TEST_F(CameraTest, DerivedMatricesFollowUpdateMatricesOnly)
{
    m_pCamera->SetEye(300, 10, 50);
    EXPECT_NE(m_pCamera->GetViewProjection(), m_pCamera->GetView() * m_pCamera->GetProjection());
    m_pCamera->UpdateMatrices();
    EXPECT_EQ(m_pCamera->GetViewProjection(), m_pCamera->GetView() * m_pCamera->GetProjection());
    ExpectNear(m_pCamera->GetInverseView() * m_pCamera->GetView(),
               D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1));
    ExpectNear(m_pCamera->GetInverseViewProjection() * m_pCamera->GetViewProjection(),
               D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1), 1e-3f);
}

TEST_F(CameraTest, PlaceAroundCentre)
{
    struct SCase
    {
        float fDistance, fYaw, fPitch;
        D3DXVECTOR3 vEye;
        float fDistanceBack, fPitchBack;
    };
    const SCase aCases[] = {
        {200, 0, 0.75f, {0, 141.42136f, 100}, 200, 0.75f},
        // Pitch 0.5 is level with the centre; yaw pi/2 puts the eye on +x.
        {100, PI / 2, 0.5f, {100, 0, 0}, 100, 0.5f},
        // Limits: the pitch above 1 and below -0.2, the distance below 1.
        {200, 0, 1.5f, {0, 200 * std::sin(0.999f * PI), 200 * (2 * 0.999f - 1)}, 200, 0.999f},
        {200, 0, -0.5f, {0, 200 * std::sin(-0.199f * PI), 200 * (2 * -0.199f - 1)}, 200, -0.199f},
        {0.2f, 0, 0.75f, {0, 0.70710677f, 0.5f}, 1, 0.75f},
    };
    for (const SCase& c : aCases)
    {
        m_pCamera->SetNearPlane(300.0f);
        float fDistance = c.fDistance;
        float fPitch = c.fPitch;
        m_pCamera->PlaceAroundCentre(D3DXVECTOR3(0, 0, 0), fDistance, c.fYaw, fPitch);
        ExpectNear(m_pCamera->GetEye(), c.vEye, 1e-3f);
        EXPECT_EQ(m_pCamera->GetLookAt(), D3DXVECTOR3(0, 0, 0));
        EXPECT_FLOAT_EQ(fDistance, c.fDistanceBack);
        EXPECT_FLOAT_EQ(fPitch, c.fPitchBack);
        EXPECT_FLOAT_EQ(m_pCamera->GetNearPlane(), 10.0f);
        EXPECT_EQ(m_pCamera->GetProjection(), m_pCamera->GetBaseProjection());
    }
}

TEST_F(CameraTest, PlaceAroundCentreInTheEditorViewTurnsOverTheTop)
{
    m_pCamera->SetEditorView(true);
    float fDistance = 200.0f;
    float fPitch = 0.25f;
    m_pCamera->PlaceAroundCentre(D3DXVECTOR3(10, 20, 30), fDistance, 0.0f, fPitch);
    ExpectNear(m_pCamera->GetEye(), D3DXVECTOR3(10, 20 + 141.42136f, 30 + 141.42136f), 1e-3f);
    EXPECT_FLOAT_EQ(fPitch, 0.25f);
    // The up vector is the basis' camera up, perpendicular to the view.
    EXPECT_NEAR(D3DXVec3Dot(&m_pCamera->GetUp(), &m_pCamera->GetForward()), 0.0f, 1e-5f);
    EXPECT_GT(m_pCamera->GetUp().z, 0.0f);
    // Past the top (cos q < 0) the eye goes to the other side, upside down, and 1.5 is kept.
    fPitch = 0.75f;
    m_pCamera->PlaceAroundCentre(D3DXVECTOR3(0, 0, 0), fDistance, 0.0f, fPitch);
    ExpectNear(m_pCamera->GetEye(), D3DXVECTOR3(0, -141.42136f, 141.42136f), 1e-3f);
    EXPECT_LT(m_pCamera->GetUp().z, 0.0f);
    fPitch = 1.5f;
    m_pCamera->PlaceAroundCentre(D3DXVECTOR3(0, 0, 0), fDistance, 0.0f, fPitch);
    EXPECT_FLOAT_EQ(fPitch, 1.5f);
}

class CameraViewTest : public CameraTest
{
protected:
    CameraViewTest() { MakeRegularNet(m_net, 11, 11, 10.0f, [](int, int) { return static_cast<short>(20); }); }
    C_Halo m_net;
};

TEST_F(CameraViewTest, SetViewWithoutANetOnlyCentresTheMovement)
{
    // The cursor off the edges, so that the movement's frame turns nothing.
    MoveTo(512, 384);
    const D3DXVECTOR3 vCentre(50, 60, 0);
    const float fYaw = 1.0f;
    m_pCamera->SetView(&vCentre, nullptr, &fYaw, nullptr, nullptr, true);
    // The orbit stays; the movement looks at the point from its greatest height, shown at once.
    EXPECT_EQ(m_pCamera->GetCentre(), D3DXVECTOR3());
    const CCameraMovement& movement = m_pCamera->GetMovement();
    EXPECT_FLOAT_EQ(movement.m_vLookAt.x, 50.0f);
    EXPECT_FLOAT_EQ(movement.m_vLookAt.y, 60.0f);
    EXPECT_EQ(movement.m_vShownLookAt, movement.m_vLookAt);
    EXPECT_EQ(movement.m_vShownEye, movement.m_vEye);
    EXPECT_FLOAT_EQ(movement.m_fYaw, 1.0f);
    EXPECT_FLOAT_EQ(movement.m_fZoom, 0.5f);
    EXPECT_NEAR(std::hypot(movement.m_vEye.x - 50.0f, movement.m_vEye.y - 60.0f),
                movement.m_fHeightLevel * 50.0f + 200.0f, 1e-2f);
}

TEST_F(CameraViewTest, SetViewWithAndWithoutSnap)
{
    m_core.m_pHalo = &m_net;
    const D3DXVECTOR3 vCentre(50, 50, 0);
    const float fDistance = 3000.0f;
    const float fYaw = 0.0f;
    const float fPitch = 0.3f;
    const float fHeight = 10.0f;
    m_pCamera->SetView(&vCentre, &fDistance, &fYaw, &fPitch, &fHeight, false);
    // Unsnapped: stored as given.
    EXPECT_FLOAT_EQ(m_pCamera->GetDistance(), 3000.0f);
    ExpectNear(m_pCamera->GetEye(), D3DXVECTOR3(50, 50 + 0.80901699f * 3000, -1200), 0.01f);
    // Snapped: the centre stands the height above the net under the eye, the distance is held
    // to 2000 and the pitch follows it: 1900 x 5.2631578e-05 + 0.55 = 0.65.
    m_pCamera->SetView(&vCentre, &fDistance, &fYaw, &fPitch, &fHeight, true);
    EXPECT_FLOAT_EQ(m_pCamera->GetCentre().z, 30.0f);
    EXPECT_FLOAT_EQ(m_pCamera->GetDistance(), 2000.0f);
    EXPECT_NEAR(m_pCamera->GetPitch(), 0.65f, 1e-6f);
    ExpectNear(m_pCamera->GetEye(), D3DXVECTOR3(50, 50 + 0.89100652f * 2000, 30 + 600), 0.01f);
    // Values left out keep the stored ones.
    m_pCamera->SetView(nullptr, nullptr, nullptr, nullptr, nullptr, false);
    EXPECT_FLOAT_EQ(m_pCamera->GetDistance(), 2000.0f);
    EXPECT_FLOAT_EQ(m_pCamera->GetNearPlane(), 10.0f);
}

TEST_F(CameraViewTest, SetViewInTheEditorViewKeepsTheRecord)
{
    m_core.m_pHalo = &m_net;
    m_pCamera->SetEditorView(true);
    const float fYaw = 0.5f;
    const float fPitch = 0.25f;
    m_pCamera->SetView(nullptr, nullptr, &fYaw, &fPitch, nullptr, true);
    EXPECT_FLOAT_EQ(m_pCamera->GetEditorViewRecord(6).fYaw, 0.5f);
    EXPECT_FLOAT_EQ(m_pCamera->GetEditorViewRecord(6).fPitch, 0.25f);
    // No snap in the editor view.
    EXPECT_FLOAT_EQ(m_pCamera->GetCentre().z, 0.0f);
}

TEST_F(CameraTest, NormalPassHandsTheCamerasMatrices)
{
    m_pCamera->SetViewParams(100, -200, 300, 0, 0, 0, 0, 0, 1);
    m_pCamera->UpdateMatrices();
    D3DXMATRIX m;
    m_device.GetTransform(D3DTS_VIEW, &m);
    EXPECT_EQ(m, m_pCamera->GetView());
    m_device.GetTransform(D3DTS_PROJECTION, &m);
    EXPECT_EQ(m, m_pCamera->GetProjection());
    ASSERT_TRUE(m_engine.GetShaderParameter(SV_VIEW, m));
    EXPECT_EQ(m, m_pCamera->GetView());
    ASSERT_TRUE(m_engine.GetShaderParameter(SV_VIEW_PROJECTION, m));
    EXPECT_EQ(m, m_pCamera->GetViewProjection());
    D3DXVECTOR4 v;
    ASSERT_TRUE(m_engine.GetShaderParameter(SV_EYE, v));
    EXPECT_EQ(v, D3DXVECTOR4(100, -200, 300, 1));
    EXPECT_EQ(m_engine.GetCameraEye(), D3DXVECTOR3(100, -200, 300));
    D3DXMATRIX mLight;
    D3DXMatrixScaling(&mLight, 2, 3, 4);
    D3DXMATRIX mFurther;
    D3DXMatrixTranslation(&mFurther, 0.5f, 0.5f, 0);
    m_engine.SetShadowMatrix(mLight);
    m_engine.SetShadowTextureMatrix(mFurther);
    m_pCamera->UpdateMatrices();
    ASSERT_TRUE(m_engine.GetShaderParameter(SV_SHADOW_TEXTURE, m));
    EXPECT_EQ(m, mLight * mFurther);
}

TEST_F(CameraTest, ShadowMapPassesHandTheLightsMatrices)
{
    D3DXMATRIX mLightView;
    D3DXMATRIX mLightProjection;
    D3DXMATRIX mLightViewProjection;
    D3DXMatrixTranslation(&mLightView, 1, 2, 3);
    D3DXMatrixScaling(&mLightProjection, 4, 5, 6);
    D3DXMatrixRotationZ(&mLightViewProjection, 0.5f);
    m_engine.SetLightMatrices(mLightView, mLightProjection);
    m_engine.SetShadowMatrix(mLightViewProjection);
    for (int nKind : {0, 1})
    {
        m_core.SetPassKind(nKind);
        m_pCamera->UpdateMatrices();
        D3DXMATRIX m;
        m_device.GetTransform(D3DTS_VIEW, &m);
        EXPECT_EQ(m, mLightView);
        m_device.GetTransform(D3DTS_PROJECTION, &m);
        EXPECT_EQ(m, mLightProjection);
        ASSERT_TRUE(m_engine.GetShaderParameter(SV_VIEW, m));
        EXPECT_EQ(m, mLightView);
        ASSERT_TRUE(m_engine.GetShaderParameter(SV_VIEW_PROJECTION, m));
        EXPECT_EQ(m, mLightViewProjection);
    }
    // The light's matrices are the identity until a core sets them.
    const C_Engine engine;
    D3DXMATRIX mIdentity;
    D3DXMatrixIdentity(&mIdentity);
    EXPECT_EQ(engine.GetLightViewProjectionMatrix(), mIdentity);
    EXPECT_EQ(engine.GetShadowTextureMatrix(), mIdentity);
}

TEST_F(CameraTest, WithoutABackBufferNothingDividesByZero)
{
    gPresentParameters = D3DPRESENT_PARAMETERS();
    const C_Camera camera(nullptr);
    EXPECT_FLOAT_EQ(camera.GetAspect(), 1.0f);
    D3DXVECTOR3 vOrigin;
    D3DXVECTOR3 vDirection;
    camera.ComputePickRay(5, 5, vOrigin, vDirection);
    EXPECT_TRUE(std::isfinite(vDirection.x) && std::isfinite(vDirection.y) && std::isfinite(vDirection.z));
    EXPECT_NEAR(D3DXVec3Length(&vDirection), 1.0f, 1e-5f);
}
} // namespace
