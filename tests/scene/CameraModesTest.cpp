// The camera's special modes: movie mode's orbit about the smoothed followed point and its
// input, the editor's free view under the mouse and the modifier keys, the playback of queued
// replay items by the orbit camera and by the movement object, FormFollow on the battle core's
// followed form, the form-rotation key on the strafe key's release, and the path's effects.

#include "engine/effects/EffectManager.h"
#include "engine/scene/CameraPath.h"
#include "engine/terrain/Terrain.h"
#include "platform/win32/KeyState.h"
#include "system/battlenet/Halo.h"
#include "system/core/Core.h"
#include "system/core/CoreFrameServices.h"
#include "system/forces/forms/Form.h"
#include "system/foundation/constants/ConstArray.h"
#include "tests/scene/SceneFixture.h"
#include "tests/support/NetFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace
{
// Index of the constant that selects the movement type. The tests here use 5 for the orbit camera
// and 4 for FormFollow; a fresh array gives a type driven by the movement object.
constexpr int MOVEMENT_TYPE = 1605;
constexpr float PI = 3.1415927f;
// These are the Win32 codes for one side of the keyboard, so the editor test presses the left
// Shift and the right Control.
constexpr int KEY_LEFT_SHIFT = 0xA0;
constexpr int KEY_RIGHT_CONTROL = 0xA3;

// The slot order is what orbit playback reads: distance, yaw, pitch, then the centre's x and y.
// The vectors and flExtra keep their defaults.
CCameraReplayItem OrbitItem(ULONG nTime, float fDistance, float fYaw, float fPitch, float x, float y)
{
    CCameraReplayItem item;
    item.dwTime = nTime;
    item.aflValues[0] = fDistance;
    item.aflValues[1] = fYaw;
    item.aflValues[2] = fPitch;
    item.aflValues[3] = x;
    item.aflValues[4] = y;
    return item;
}

// The movement object's items use the vectors and carry the field of view in flExtra. The up
// vector (0, 1, 0) differs from the (0, 0, 1) that playback is expected to show, so the test can
// tell the two apart.
CCameraReplayItem ViewItem(ULONG nTime, const VECTOR& vEye, const VECTOR& vLookAt, float fFov)
{
    CCameraReplayItem item;
    item.dwTime = nTime;
    item.flExtra = fFov;
    item.avVectors[0] = vEye;
    item.avVectors[1] = vLookAt;
    item.avVectors[2] = VECTOR(0, 1, 0);
    return item;
}

// A form without soldiers stands where its position is.
class CStandingForm : public CForm
{
public:
    explicit CStandingForm(const VECTOR& v) { m_Pos.m_vPosition = v; }
};

// Stands in for the running core. The tests change its type and pause state between updates to see
// what the camera does under each.
class CPausableScreen : public ICoreFrameServices
{
public:
    int GetCoreType() const override { return m_nCoreType; }
    void RenderFrame(bool, int) override {}
    bool IsPaused() const override { return m_bPaused; }

    int m_nCoreType = CORE_TYPE_BATTLE;
    bool m_bPaused = false;
};

// Adds a constant array, a flat net, a terrain and a core stub to the scene fixture. The globals
// and the core hold plain pointers to these members, so the destructor takes them back before the
// members die.
class CameraModesTest : public SceneFixture
{
protected:
    CameraModesTest()
    {
        m_pConstants = std::make_unique<CConstArray>();
        gpConstArray = m_pConstants.get();
        // 101 points at a spacing of 10 span 0 to 1000 in both directions, at a constant height of
        // 20. The expected heights below include that 20.
        MakeRegularNet(m_net, 101, 101, 10.0f, [](int, int) { return static_cast<short>(20); });
        m_core.m_pHalo = &m_net;
        m_core.m_pTerrain = &m_terrain;
        m_pCamera->SetNet(&m_net);
        gpCoreFrameServices = &m_screen;
        MoveTo(512, 384);
        // The replay flags are global and several tests overwrite them, so the value found here is
        // put back at the end.
        m_nFlags = gReplayFlags;
    }
    ~CameraModesTest() override
    {
        gReplayFlags = m_nFlags;
        ResetKeyState();
        gpCoreFrameServices = nullptr;
        m_core.m_pTerrain = nullptr;
        m_core.m_pHalo = nullptr;
        gpConstArray = nullptr;
    }

    // Switches to the orbit camera. The new type is taken up by Update, so one has to run before
    // the centre is set.
    void UseOrbit(const D3DXVECTOR3& vCentre)
    {
        gpConstArray->SetIntByIndex(MOVEMENT_TYPE, 5);
        m_pCamera->Update(40.0f);
        ASSERT_FALSE(m_pCamera->IsMovementDriving());
        m_pCamera->SetView(&vCentre, nullptr, nullptr, nullptr, nullptr, false);
    }

    // The camera's game time for the next updates.
    void PlayBackAt(float fMs)
    {
        // The orbit camera and the movement object keep separate clocks, and a test may play back
        // through either. Playback uses exactly this time: the expected values do not include the
        // 40 ms passed to Update.
        m_pCamera->GetMotion().fTime = fMs;
        m_pCamera->GetMovement().SetTime(fMs);
    }

    std::unique_ptr<CConstArray> m_pConstants;
    C_Halo m_net;
    CTerrain m_terrain;
    CPausableScreen m_screen;
    BYTE m_nFlags = 0;
};

TEST_F(CameraModesTest, LeavingMovieModeWhenOffDoesNothing)
{
    const D3DXVECTOR3 vEye = m_pCamera->GetEye();
    // An update changes the frame step, which makes it a trace of whether one ran.
    const float fStep = m_pCamera->GetFrameStep();
    m_pCamera->SetMovieMode(false);
    EXPECT_EQ(m_pCamera->GetEye(), vEye);
    EXPECT_EQ(m_pCamera->GetFrameStep(), fStep) << "no update ran";
    EXPECT_FALSE(m_pCamera->IsMovieMode());
}

TEST_F(CameraModesTest, MovieModeOrbitsTheMeanOfTheFollowedPointsAboveTheNet)
{
    UseOrbit(D3DXVECTOR3(500, 500, 0));
    m_pCamera->SetMovieTarget(100, 100);
    EXPECT_EQ(m_pCamera->GetMovieTargetRing().GetCount(), 0) << "ignored outside movie mode";
    m_pCamera->SetMovieMode(true);
    m_pCamera->SetMovieTarget(300, 400);
    m_pCamera->SetMovieTarget(500, 400);
    // The x is the mean of 300 and 500, and the z is the net's 20 plus 20 more. The point given
    // before movie mode was on is not part of it.
    ExpectNear(m_pCamera->GetMovieTarget(), D3DXVECTOR3(400, 400, 40));
    // Off the net the height is the net's far value.
    m_pCamera->SetMovieTarget(5000, 400);
    // The net ends at 1000, and the mean of the three x values, about 1933, lies beyond it too.
    EXPECT_GT(m_pCamera->GetMovieTarget().z, 1e5f);
    m_pCamera->SetMovieTarget(300, 400);
    m_pCamera->Update(40.0f);
    // The target is read back after the update, so the check of the eye depends on the offset from
    // it and not on the points followed so far.
    const D3DXVECTOR3 vTarget = m_pCamera->GetMovieTarget();
    // sin(0.7 PI) is about 0.809, which puts the eye about 404.5 from the target in y and 200
    // above it.
    const float s = std::sin(0.7f * PI);
    ExpectNear(m_pCamera->GetEye(), D3DXVECTOR3(vTarget.x, vTarget.y + s * 500.0f, vTarget.z + 200.0f), 0.1f);
    EXPECT_EQ(m_pCamera->GetLookAt(), vTarget);
}

TEST_F(CameraModesTest, MovieModeInputTurnsTiltsAndDistancesWithinLimits)
{
    UseOrbit(D3DXVECTOR3(500, 500, 0));
    m_pCamera->SetMovieMode(true);
    // A reference, so the checks below see the state after each update and the test can set fields
    // between them.
    C_Camera::SMotionState& m = m_pCamera->GetMotion();
    // Far more wheel than the pitch range can take, so the result is the limit itself. The update
    // also uses the wheel up, or the same turn would be applied again next frame.
    m_pMouse->m_fWheel = 60000.0f;
    m_pCamera->Update(40.0f);
    EXPECT_FLOAT_EQ(m.fMoviePitch, m_pCamera->GetPitchMax());
    EXPECT_EQ(m_pMouse->m_fWheel, 0.0f);
    m_pMouse->m_bMiddleButtonDown = true;
    MoveTo(512, 384 + 300);
    // Starts 100 under the limit, so the downward drag of 300 has to be cut off at 5000.
    m.fMovieDistance = 4900.0f;
    m_pCamera->Update(40.0f);
    EXPECT_EQ(m.fMovieDistance, 5000.0f);
    m_pMouse->m_bMiddleButtonDown = false;
    // The button is up and y is at mid-screen, which leaves the left edge as the input that turns
    // the view.
    MoveTo(0, 384);
    const float fYaw = m.fMovieYaw;
    m_pCamera->Update(40.0f);
    // At the left edge v = -0.16 S, and the yaw grows by 0.005 of it.
    EXPECT_NEAR(m.fMovieYaw - fYaw, 0.16f * m_pCamera->GetFrameStep() * 0.005f, 1e-6f);
    // After the turn the camera still looks at the movie target.
    EXPECT_NEAR(m_pCamera->GetLookAt().x, m.vMovieTarget.x, 1e-3f);
}

TEST_F(CameraModesTest, MovieModeWithTheMovementObjectFliesToTheSelection)
{
    // The movement type is taken up in Update, so the movement object is driving after this first
    // one.
    m_pCamera->Update(40.0f);
    ASSERT_TRUE(m_pCamera->IsMovementDriving());
    m_pCamera->SetMovieMode(true);
    m_pCamera->Update(40.0f);
    EXPECT_FALSE(m_pCamera->GetMovement().IsPathActive()) << "no selection, no flight";
    CStandingForm a(VECTOR(600, 600, 0));
    CStandingForm b(VECTOR(800, 600, 0));
    m_core.AddFormToSelection(&a);
    m_core.AddFormToSelection(&b);
    m_pCamera->Update(40.0f);
    ASSERT_TRUE(m_pCamera->GetMovement().IsPathActive());
    const AArray<D3DXVECTOR3>& aPoints = m_pCamera->GetMovement().GetPathPoints();
    // The flight ends at the middle of the selected forms: (600 + 800) / 2 = 700 in x, and their
    // common 600 in y.
    EXPECT_NEAR(aPoints[aPoints.GetCount() - 1].x, 700.0f, 1e-2f);
    EXPECT_NEAR(aPoints[aPoints.GetCount() - 1].y, 600.0f, 1e-2f);
    // The forms are locals, and the core would otherwise keep pointers to them after the test.
    m_core.ClearSelection();
}

// Control decides before Shift: with Control the mouse pushes, unless the view is tuned and Shift
// is up, when it changes the distance. Without Control, Shift pans and no key orbits.
TEST_F(CameraModesTest, TheEditorViewFollowsTheMouseByModifier)
{
    struct SCase
    {
        const char* pszName;
        bool bShift, bControl, bTuned;
        bool bOrbits, bPushes, bPans, bDistances;
    } cases[] = {
        {"no key orbits", false, false, true, true, false, false, false},
        {"Shift pans", true, false, true, false, false, true, false},
        {"Control untuned pushes", false, true, false, false, true, false, false},
        {"Control with Shift pushes", true, true, true, false, true, false, false},
        {"Control tuned distances", false, true, true, false, false, false, true},
    };
    for (const SCase& c : cases)
    {
        // A fresh camera for each case keeps the view of one from leaking into the next. It is
        // local, so gpCamera goes back to the fixture's camera before it dies.
        C_Camera camera(m_pMouse.get());
        gpCamera = &camera;
        camera.SetEditorView(true);
        camera.SetEditorTuning(0, c.bTuned);
        // The first update prepares the view record, so the values to compare against are taken
        // after it.
        camera.Update(40.0f);
        ASSERT_TRUE(camera.GetEditorViewRecord(6).bPrepared) << c.pszName;
        const D3DXVECTOR3 vCentre = camera.GetCentre();
        const float fDistance = camera.GetDistance();
        // A copy, since the next update writes to the record itself.
        const C_Camera::SEditorView before = camera.GetEditorViewRecord(6);
        SetKeyDown(KEY_LEFT_SHIFT, c.bShift);
        SetKeyDown(KEY_RIGHT_CONTROL, c.bControl);
        // With the previous position set to (512, 384), the move to (522, 404) gives a drag of 10
        // across and 20 down, which are the factors in the expected values.
        m_pMouse->m_fPrevX = 512;
        m_pMouse->m_fPrevY = 384;
        MoveTo(522, 404);
        m_pMouse->m_bLeftButtonDown = true;
        m_pMouse->m_fWheel = 120.0f;
        camera.Update(40.0f);
        m_pMouse->m_bLeftButtonDown = false;
        const C_Camera::SEditorView& after = camera.GetEditorViewRecord(6);
        // Read after the update, because the expected amounts scale with the step that update
        // used.
        const float S = camera.GetFrameStep();
        EXPECT_EQ(after.fYaw != before.fYaw, c.bOrbits) << c.pszName;
        if (c.bOrbits)
        {
            EXPECT_NEAR(after.fYaw, before.fYaw - 10.0f * S * 0.000125f, 1e-6f) << c.pszName;
            EXPECT_NEAR(after.fPitch, before.fPitch + 20.0f * S * 0.0001f, 1e-6f) << c.pszName;
        }
        const D3DXVECTOR3 d = camera.GetCentre() - vCentre;
        const bool bMovedCentre = D3DXVec3Length(&d) > 1e-3f;
        EXPECT_EQ(bMovedCentre, c.bPushes || c.bPans) << c.pszName;
        if (c.bPushes)
        {
            // The push adds both drag directions: 10 + 20 = 30.
            EXPECT_NEAR(D3DXVec3Length(&d), 30.0f * S * 0.05f, 1e-2f) << c.pszName;
        }
        // The distance follows the downward 20 alone. The wheel's 120 adds nothing here, though
        // the update still clears it.
        const float fExpectedDistance = c.bDistances ? fDistance + 20.0f * S * 0.1f : fDistance;
        EXPECT_NEAR(camera.GetDistance(), fExpectedDistance, 1e-3f) << c.pszName;
        // The update takes the current position as the previous one, so a mouse at rest gives no
        // further drag.
        EXPECT_EQ(m_pMouse->m_fPrevX, 522.0f) << c.pszName;
        EXPECT_EQ(m_pMouse->m_fWheel, 0.0f) << c.pszName;
        ResetKeyState();
        MoveTo(512, 384);
        gpCamera = m_pCamera.get();
    }
}

// The cases run in order on one queue, because an applied item leaves it. Between items the values
// run linearly from the last applied item to the next: at 1500 the distance is (800 + 400) / 2 =
// 600.
TEST_F(CameraModesTest, OrbitPlaybackAppliesOneDueItemPerFrameAndInterpolates)
{
    UseOrbit(D3DXVECTOR3(500, 500, 0));
    // Orbit playback needs both this flag and the camera's own switch.
    gReplayFlags = REPLAY_PLAY_CAMERA;
    m_pCamera->SetReplayEnabled(true);
    // Before the first item is due the values come from the last item's zeros.
    m_pCamera->AddReplayItem(OrbitItem(1000, 800, 1.0f, 0.6f, 400, 600));
    m_pCamera->AddReplayItem(OrbitItem(2000, 400, 2.0f, 0.5f, 600, 400));
    m_pCamera->AddReplayItem(OrbitItem(2000, 300, 3.0f, 0.7f, 700, 300));
    // Two items with the same time are both kept, in the order they were added.
    ASSERT_EQ(m_pCamera->GetReplayItems().GetCount(), 3);
    struct SCase
    {
        float fTime;
        int nLeft;
        float fDistance, fYaw, fCentreX;
    } cases[] = {
        {250, 3, 200, 0.25f, 100},  // a quarter of the way from zero
        {1000, 2, 800, 1.0f, 400},  // the first item applied
        {1500, 2, 600, 1.5f, 500},  // halfway to the next
        {2000, 1, 400, 2.0f, 600},  // the second applied: the third has its time, so no interpolation
        {2000, 0, 300, 3.0f, 700},  // one item a frame: the third in the next frame
    };
    for (const SCase& c : cases)
    {
        PlayBackAt(c.fTime);
        m_pCamera->Update(40.0f);
        EXPECT_EQ(m_pCamera->GetReplayItems().GetCount(), c.nLeft) << c.fTime;
        EXPECT_NEAR(m_pCamera->GetDistance(), c.fDistance, 1e-3f) << c.fTime;
        EXPECT_NEAR(m_pCamera->GetYaw(), c.fYaw, 1e-5f) << c.fTime;
        EXPECT_NEAR(m_pCamera->GetCentre().x, c.fCentreX, 1e-3f) << c.fTime;
    }
}

// One bad number anywhere refuses the whole item, even in a vector or in flExtra, which OrbitItem
// does not fill in.
TEST_F(CameraModesTest, AReplayItemWithAValueThatIsNotFiniteIsRefused)
{
    UseOrbit(D3DXVECTOR3(500, 500, 0));
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    const float fInf = std::numeric_limits<float>::infinity();
    CCameraReplayItem badValue = OrbitItem(1000, 800, 1.0f, 0.6f, 400, 600);
    badValue.aflValues[1] = fNaN;
    CCameraReplayItem badVector = OrbitItem(1000, 800, 1.0f, 0.6f, 400, 600);
    badVector.avVectors[2].z = fInf;
    CCameraReplayItem badExtra = OrbitItem(1000, 800, 1.0f, 0.6f, 400, 600);
    badExtra.flExtra = -fInf;
    for (const CCameraReplayItem& item : {badValue, badVector, badExtra})
        m_pCamera->AddReplayItem(item);
    EXPECT_EQ(m_pCamera->GetReplayItems().GetCount(), 0);
    // The same item with finite values is accepted, so it was the bad numbers that kept the others
    // out.
    m_pCamera->AddReplayItem(OrbitItem(1000, 800, 1.0f, 0.6f, 400, 600));
    EXPECT_EQ(m_pCamera->GetReplayItems().GetCount(), 1);
}

TEST_F(CameraModesTest, OrbitPlaybackWaitsWhileDisabledOrPaused)
{
    UseOrbit(D3DXVECTOR3(500, 500, 0));
    // An item of time 0 is due at once, so what holds it back is the state set in each case.
    m_pCamera->AddReplayItem(OrbitItem(0, 800, 1.0f, 0.6f, 400, 600));
    struct SCase
    {
        BYTE nFlags;
        bool bEnabled, bPaused;
    } cases[] = {{REPLAY_PLAY_CAMERA, false, false}, {REPLAY_RECORD_CAMERA, true, false}, {REPLAY_PLAY_CAMERA, true, true}};
    for (const SCase& c : cases)
    {
        gReplayFlags = c.nFlags;
        m_pCamera->SetReplayEnabled(c.bEnabled);
        m_screen.m_bPaused = c.bPaused;
        m_pCamera->Update(40.0f);
        EXPECT_EQ(m_pCamera->GetReplayItems().GetCount(), 1) << int(c.nFlags) << c.bEnabled << c.bPaused;
    }
    m_screen.m_bPaused = false;
    gReplayFlags = REPLAY_PLAY_CAMERA;
    m_pCamera->SetReplayEnabled(true);
    m_pCamera->Update(40.0f);
    // With all three conditions met, the same item is applied in a single update.
    EXPECT_EQ(m_pCamera->GetReplayItems().GetCount(), 0);
    EXPECT_EQ(m_pCamera->GetDistance(), 800.0f);
}

// The test sets neither the replay flag nor the camera's switch: the movement object plays its
// queue without them.
TEST_F(CameraModesTest, MovementPlaybackShowsTheItemsViewAndEndsTheFrame)
{
    m_pCamera->Update(40.0f);
    ASSERT_TRUE(m_pCamera->IsMovementDriving());
    CCameraMovement& movement = m_pCamera->GetMovement();
    m_pCamera->AddReplayItem(ViewItem(1000, VECTOR(100, 200, 300), VECTOR(400, 600, 0), 1.0f));
    m_pCamera->AddReplayItem(ViewItem(1000, VECTOR(500, 500, 500), VECTOR(400, 400, 0), 0.5f));
    m_pCamera->AddReplayItem(ViewItem(3000, VECTOR(700, 500, 300), VECTOR(400, 400, 0), 0.7f));
    // While the movement object drives, the camera hands items on to its queue, and the orbit
    // camera's own stays empty.
    ASSERT_EQ(movement.GetReplayItems().size(), 3u);
    EXPECT_EQ(m_pCamera->GetReplayItems().GetCount(), 0);
    // The eye the mode itself works towards. It staying the same shows that playback took the
    // place of the mode's update.
    const D3DXVECTOR3 vGoal = movement.m_vEye;
    PlayBackAt(500);
    m_pCamera->Update(40.0f);
    // Halfway from the last item's zeros to the first.
    ExpectNear(m_pCamera->GetEye(), D3DXVECTOR3(50, 100, 150));
    ExpectNear(m_pCamera->GetLookAt(), D3DXVECTOR3(200, 300, 0));
    ExpectNear(m_pCamera->GetUp(), D3DXVECTOR3(0, 0, 1));
    EXPECT_FLOAT_EQ(m_pCamera->GetFov(), 0.5f);
    EXPECT_EQ(m_pCamera->GetFarPlane(), 150000.0f);
    EXPECT_EQ(movement.m_vEye, vGoal) << "the mode's own update did not run";
    // Both items of time 1000 are due together: the later one is shown.
    PlayBackAt(1000);
    m_pCamera->Update(40.0f);
    // The orbit camera would have shown the first of the two items in this frame and the second in
    // the next.
    ExpectNear(m_pCamera->GetEye(), D3DXVECTOR3(500, 500, 500));
    PlayBackAt(2000);
    m_pCamera->Update(40.0f);
    // 2000 is halfway between the items at 1000 and 3000, so x is (500 + 700) / 2 = 600 and the
    // field of view (0.5 + 0.7) / 2 = 0.6.
    ExpectNear(m_pCamera->GetEye(), D3DXVECTOR3(600, 500, 400));
    EXPECT_FLOAT_EQ(m_pCamera->GetFov(), 0.6f);
    CCameraReplayItem item;
    // A recorded item takes the interpolated view now shown and the current time, not the values
    // of a queued item.
    movement.FillReplayItem(item);
    EXPECT_EQ(item.dwTime, 2000u);
    EXPECT_EQ(item.avVectors[0], VECTOR(600, 500, 400));
}

TEST_F(CameraModesTest, FormFollowEasesTowardsTheFollowedFormAndRefusesFlights)
{
    gpConstArray->SetIntByIndex(MOVEMENT_TYPE, 4);
    // This update switches the mode. The look-at and yaw are set after it, so the next one starts
    // from known values.
    m_pCamera->Update(40.0f);
    CCameraMovement& movement = m_pCamera->GetMovement();
    ASSERT_EQ(movement.GetMode(), CCameraMovement::MODE_FORMFOLLOW);
    CStandingForm form(VECTOR(600, 400, 0));
    m_core.SetFollowedForm(&form);
    movement.m_vLookAt = D3DXVECTOR3(500, 500, 0);
    movement.m_fYaw = 0.0f;
    m_pCamera->Update(40.0f);
    EXPECT_EQ(movement.GetFollowedForm(), &form);
    // One update covers a tenth of the way from (500, 500) to the form at (600, 400).
    ExpectNear(movement.m_vLookAt, D3DXVECTOR3(510, 490, 0), 1e-3f);
    // Read after the update, so the eye is checked against the height level now in force.
    const float h = movement.m_fHeightLevel;
    EXPECT_NEAR(movement.m_vEye.x - movement.m_vLookAt.x, h * 50.0f + 200.0f, 1e-2f);
    EXPECT_NEAR(movement.m_vEye.z, (h + 1.0f) * movement.m_fFollowPitch + 20.0f, 1e-3f);
    const D3DXVECTOR3 vTarget(900, 900, 0);
    // The target is far away, so it is the mode that refuses the flight and not a distance too
    // short to fly.
    movement.StartFlyTo(vTarget, nullptr);
    EXPECT_FALSE(movement.IsPathActive());
    // Under another core the form is not followed.
    m_screen.m_nCoreType = ICoreFrameServices::CORE_TYPE_MENU;
    m_pCamera->Update(40.0f);
    EXPECT_EQ(movement.GetFollowedForm(), nullptr);
    m_screen.m_nCoreType = ICoreFrameServices::CORE_TYPE_BATTLE;
    // The form is a local, so the core must let go of it before the test ends.
    m_core.SetFollowedForm(nullptr);
}

// Releasing the key and stopping the motion each commit the rotation once, which makes two calls.
// Under the deploy core neither adds one, so the count stays at 2.
TEST_F(CameraModesTest, TheStrafeKeysReleaseAndStoppingCommitTheFormRotationInABattleCore)
{
    m_pCamera->Strafe(1.0f);
    m_pCamera->ReleaseStrafeKey();
    EXPECT_EQ(m_core.GetRotateKeyCallCount(), 1);
    m_pCamera->StopMotion();
    EXPECT_EQ(m_core.GetRotateKeyCallCount(), 2);
    m_screen.m_nCoreType = ICoreFrameServices::CORE_TYPE_DEPLOY;
    m_pCamera->StopMotion();
    m_pCamera->ReleaseStrafeKey();
    EXPECT_EQ(m_core.GetRotateKeyCallCount(), 2);
    m_screen.m_nCoreType = ICoreFrameServices::CORE_TYPE_BATTLE;
}

TEST_F(CameraModesTest, APathAdvancesTheEffectsByItsFrameTimeAndEndsWithACameraUpdate)
{
    CEffectManager effects;
    // The path reaches the effects through this global. It points to a local and is cleared before
    // the test ends.
    gpEffectManager = &effects;
    CCameraPath path;
    SCameraPathKey key;
    key.m_vEye = D3DXVECTOR3(100, 100, 500);
    key.m_vLookAt = D3DXVECTOR3(500, 500, 0);
    key.m_vUp = D3DXVECTOR3(0, 0, 1);
    key.m_fFov = 0.8f;
    // Two equal keys keep the view still while the path's time runs.
    path.m_aKeys.Add(key);
    path.m_aKeys.Add(key);
    path.m_bActive = true;
    path.m_fSpeed = 0.0005f;
    EXPECT_TRUE(path.Advance(40.0f, nullptr));
    EXPECT_TRUE(path.Advance(40.0f, nullptr));
    // Two frames of 40 ms each.
    EXPECT_EQ(effects.GetUpdatedMs(), 80u);
    const float fStep = m_pCamera->GetFrameStep();
    // Makes the next Advance the ending one: it returns false and updates the camera instead of
    // the effects.
    path.Skip(true);
    EXPECT_FALSE(path.Advance(40.0f, nullptr));
    EXPECT_EQ(effects.GetUpdatedMs(), 80u) << "the ending step moves no effect";
    // The ending update pushed a step of 0 into the ring.
    EXPECT_LT(m_pCamera->GetFrameStep(), fStep);
    gpEffectManager = nullptr;
}
} // namespace
