// The camera from frame to frame: the movement type applied on the first frame and cycled by
// its key, the frame step, the orbit camera's zoom and inertia, the net path test and the
// centre sliding along the border, the menu scene's edge scrolling, and the Normal movement
// mode's goal view.

#include "engine/terrain/Terrain.h"
#include "system/battlenet/Halo.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/constants/ConstCatalogue.h"
#include "system/foundation/files/CryptedFile.h"
#include "tests/scene/SceneFixture.h"
#include "tests/support/NetFixtures.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace
{
// Index of the constant that holds the camera's movement type. The tests write it and read it
// back, and the ini key CM_STARTTYPEINDEX ends up in the same slot.
constexpr int MOVEMENT_TYPE = 1605;
// Scale between input and effect, about 0.909. The orbit's wheel zoom and its keyboard turn are
// both expected to carry it.
constexpr float MOUSE_FACTOR = 30.0f / 33.0f;

// Gives each test a fresh constant table and a flat net of 101 x 101 points, 10 apart and at
// height 20, so the ground runs from 0 to 1000 in x and y. The border tests depend on that edge at
// 1000, the height tests on the 20.
class CameraUpdateTest : public SceneFixture
{
protected:
    CameraUpdateTest()
    {
        m_pConstants = std::make_unique<CConstArray>();
        gpConstArray = m_pConstants.get();
        MakeRegularNet(m_net, 101, 101, 10.0f, [](int, int) { return static_cast<short>(20); });
        m_core.m_pHalo = &m_net;
        m_core.m_pTerrain = &m_terrain;
        m_pCamera->SetNet(&m_net);
        MoveTo(512, 384);
    }
    ~CameraUpdateTest() override
    {
        // The core and gpConstArray hold raw pointers to this class's members. This body runs
        // before the members are destroyed and before the base fixture is torn down, so these
        // pointers are cleared while their targets still exist.
        m_core.m_pTerrain = nullptr;
        m_core.m_pHalo = nullptr;
        gpConstArray = nullptr;
    }

    // The orbit camera drives, centred on the point.
    void UseOrbit(const D3DXVECTOR3& vCentre)
    {
        // Type 5 is taken up by the Update that follows, so the two stay in this order. A frame of
        // 64 scales to 64 x 0.625 = 40, equal to the other averaged steps, which keeps S at 40 for
        // the tests that count on it.
        gpConstArray->SetIntByIndex(MOVEMENT_TYPE, 5);
        m_pCamera->Update(64.0f);
        ASSERT_FALSE(m_pCamera->IsMovementDriving());
        m_pCamera->SetView(&vCentre, nullptr, nullptr, nullptr, nullptr, false);
    }

    void SetFloat(int nIndex, const char* pszName, float f)
    {
        gpConstArray->DefineFloat(nIndex, CONSTCAT_CAMERA, pszName, f);
    }

    std::unique_ptr<CConstArray> m_pConstants;
    C_Halo m_net;
    CTerrain m_terrain;
};

TEST_F(CameraUpdateTest, TheFirstFrameAppliesTheMovementTypeAndAveragesTheStep)
{
    // Mode and drive are first put into states that type 0 does not give, so the checks below can
    // pass only if Update really writes both.
    m_pCamera->GetMovement().m_nMode = 3;
    m_pCamera->SetMovementDriving(false);
    m_pCamera->Update(16.0f);
    // Type 0 is applied although 0 is also where the movement started.
    EXPECT_EQ(m_pCamera->GetMovement().GetMode(), 0);
    EXPECT_TRUE(m_pCamera->IsMovementDriving());
    // Nine steps of 40 and one of 16 x 0.625.
    EXPECT_FLOAT_EQ(m_pCamera->GetFrameStep(), 37.0f);
}

TEST_F(CameraUpdateTest, TheMovementTypeCyclesThroughAllSixAndALockedSlotIsNotWritten)
{
    m_pCamera->Update(40.0f);
    // The three tables are read together: entry i is the state after i + 1 presses. Types 1 to 4
    // select the mode of the same number; type 5 gives mode 0 with the movement not driving, which
    // is the orbit camera; the sixth press wraps round to type 0.
    const int aModes[] = {1, 2, 3, 4, 0, 0};
    const bool aDrives[] = {true, true, true, true, false, true};
    const unsigned int aTypes[] = {1, 2, 3, 4, 5, 0};
    for (int i = 0; i < 6; ++i)
    {
        m_pCamera->ChangeMovementType();
        m_pCamera->Update(40.0f);
        EXPECT_EQ(m_pCamera->GetMovement().GetMode(), aModes[i]) << i;
        EXPECT_EQ(m_pCamera->IsMovementDriving(), aDrives[i]) << i;
        EXPECT_EQ(gpConstArray->GetUInt(MOVEMENT_TYPE), aTypes[i]) << i;
    }
    // An ini file that sets the type locks its slot: the key no longer writes it.
    CTempDir dir;
    CCryptedFile ini;
    ASSERT_TRUE(ini.Open("camera.ini", 0));
    const char* pszLine = "CM_STARTTYPEINDEX=3\n";
    ini.Write(pszLine, static_cast<UINT>(std::strlen(pszLine)));
    ASSERT_TRUE(ini.Close());
    ASSERT_TRUE(gpConstArray->ReadIniFile("camera.ini", false));
    m_pCamera->ChangeMovementType();
    EXPECT_EQ(gpConstArray->GetUInt(MOVEMENT_TYPE), 3u);
    // Asking for a type directly is refused like the key: the 3 from the ini file stays.
    m_pCamera->SetMovementType(1);
    EXPECT_EQ(gpConstArray->GetUInt(MOVEMENT_TYPE), 3u);
}

TEST_F(CameraUpdateTest, ZoomingTheOrbitSetsDistanceAndPitch)
{
    struct SCase
    {
        const char* pszWhat;
        bool bAdventure;
        // Negative in the rows whose pitch follows the distance. The 0.7 becomes the pitch itself,
        // although a distance of 650 would give 0.6.
        float fOverride;
        float fTo; // the distance asked for
        // The distance is held to 100..1200, or to 50..200 in adventure mode, and the middle rows
        // lie halfway up the pitch range: 0.55 + 0.1 x 550 / 1100 = 0.6 for 650, and 0.65 + 0.15 x
        // 75 / 150 = 0.725 for 125.
        float fDistance, fPitch;
    };
    const SCase aCases[] = {
        {"far", false, -1, 5000, 1200, 0.65f},
        {"near", false, -1, 50, 100, 0.55f},
        {"between", false, -1, 650, 650, 0.6f},
        {"override", false, 0.7f, 650, 650, 0.7f},
        {"adventure far", true, -1, 5000, 200, 0.8f},
        {"adventure near", true, -1, 10, 50, 0.65f},
        {"adventure between", true, -1, 125, 125, 0.725f},
    };
    for (const SCase& c : aCases)
    {
        SetFloat(496, "CAMERA_VIEWHEIGHT_OVERRIDE", c.fOverride);
        UseOrbit(D3DXVECTOR3(500, 500, 0));
        m_pCamera->SetAdventureMode(c.bAdventure);
        const float fDistance = 200.0f;
        m_pCamera->SetView(nullptr, &fDistance, nullptr, nullptr, nullptr, false);
        // The wheel value is worked back from the wanted distance: going from 200 to 650 takes 450
        // / 0.909 = 495. A positive wheel moves the eye away, and a single frame covers the whole
        // way.
        m_pMouse->m_fWheel = (c.fTo - fDistance) / MOUSE_FACTOR;
        m_pCamera->Update(64.0f);
        EXPECT_NEAR(m_pCamera->GetDistance(), c.fDistance, 1e-2f) << c.pszWhat;
        EXPECT_NEAR(m_pCamera->GetPitch(), c.fPitch, 1e-4f) << c.pszWhat;
        EXPECT_FLOAT_EQ(m_pMouse->m_fWheel, 0.0f) << c.pszWhat;
        EXPECT_NEAR(m_pCamera->GetNearPlane(), 10.0f, 1e-4f) << c.pszWhat; // placed afterwards
    }
}

TEST_F(CameraUpdateTest, SnappingAtDistance500GivesItsPitch)
{
    const D3DXVECTOR3 vCentre(500, 500, 0);
    const float fDistance = 500.0f;
    // No frame runs here: with the last argument true, SetView sets the pitch itself. A straight
    // line through the zoom test's values would give about 0.586 at 500, so the two results are
    // not interchangeable.
    m_pCamera->SetView(&vCentre, &fDistance, nullptr, nullptr, nullptr, true);
    EXPECT_NEAR(m_pCamera->GetPitch(), 0.5710526f, 1e-6f);
}

TEST_F(CameraUpdateTest, TurningAndMovingKeepTheirInertia)
{
    UseOrbit(D3DXVECTOR3(500, 500, 0));
    m_pCamera->Turn(1);
    m_pCamera->Update(64.0f);
    const float fYaw1 = m_pCamera->GetYaw();
    // S = 40: keyboard factor x 1 x 40 x 0.002.
    EXPECT_NEAR(fYaw1, MOUSE_FACTOR * 40.0f * 0.002f, 1e-5f);
    m_pCamera->Turn(0);
    m_pCamera->Update(64.0f);
    // Released, the turn goes on at the velocity divided by 1.3.
    EXPECT_NEAR(m_pCamera->GetYaw() - fYaw1, MOUSE_FACTOR * 40.0f * 0.002f / 1.3f, 1e-5f);
    const float fYaw = m_pCamera->GetYaw();
    // After these frames a turn that merely decayed would still add about 0.0727 / 1.3^42 = 1.2e-6
    // in the next one, which a float of this size can show. The exact comparison below therefore
    // needs the turn to be cut to zero.
    for (int i = 0; i < 40; ++i)
        m_pCamera->Update(64.0f);
    const float fSettled = m_pCamera->GetYaw();
    m_pCamera->Update(64.0f);
    EXPECT_GT(fSettled, fYaw);
    EXPECT_EQ(m_pCamera->GetYaw(), fSettled);

    // Forward: the move decays by 1 / (40 x 0.006 + 1) a frame and stops below 0.1.
    m_pCamera->MoveForward(1);
    m_pCamera->Update(64.0f);
    // The key is released before the next frame, so whatever that frame adds to the centre is
    // inertia alone.
    m_pCamera->MoveForward(0);
    const D3DXVECTOR3 vAfterKey = m_pCamera->GetCentre();
    m_pCamera->Update(64.0f);
    const D3DXVECTOR3 vCoast = m_pCamera->GetCentre();
    // The turn above has left the yaw off zero, so moving forward has a part along x to look at.
    EXPECT_NE(vCoast.x, vAfterKey.x);
    for (int i = 0; i < 60; ++i)
        m_pCamera->Update(64.0f);
    const D3DXVECTOR3 vStopped = m_pCamera->GetCentre();
    m_pCamera->Update(64.0f);
    EXPECT_EQ(m_pCamera->GetCentre().x, vStopped.x);
    EXPECT_EQ(m_pCamera->GetCentre().y, vStopped.y);
}

TEST_F(CameraUpdateTest, TheNetPathFindsTheFirstPointOutside)
{
    // The z of 7 and the x of 1e6 are markers: they show whether the call wrote the point.
    D3DXVECTOR3 vOutside(0, 0, 7), vInside(1e6f, 0, 0);
    // Cells lie every 10 up to 1000; past it nothing is found.
    EXPECT_TRUE(m_pCamera->TestNetPath(D3DXVECTOR3(900, 500, 0), D3DXVECTOR3(1100, 500, 0), &vOutside, vInside));
    // The path is sampled in hundredths, here 200 / 100 = 2 apart. The sample at 1000 is still on
    // the net and the one at 1002 is the first outside.
    EXPECT_NEAR(vOutside.x, 1002.0f, 1e-3f);
    EXPECT_EQ(vOutside.z, 0.0f);
    EXPECT_NEAR(vInside.x, 1000.0f, 1e-3f);
    vInside = D3DXVECTOR3(1e6f, 0, 0);
    // On a path that stays on the net, the inside point is the last sample, at 99 hundredths: 100
    // + 99 x 1 and 100 + 99 x 2. The end point itself is not sampled, z comes back as 0 although
    // the path lies at 5, and the outside pointer may be null.
    EXPECT_FALSE(m_pCamera->TestNetPath(D3DXVECTOR3(100, 100, 5), D3DXVECTOR3(200, 300, 5), nullptr, vInside));
    ExpectNear(vInside, D3DXVECTOR3(199, 298, 0), 1e-3f);
    // Already the first sample outside: nothing inside is written.
    vInside = D3DXVECTOR3(1e6f, 0, 0);
    // The start at 1000 is on the net but is not a sample; the first sample, at 1002, is already
    // off it.
    EXPECT_TRUE(m_pCamera->TestNetPath(D3DXVECTOR3(1000, 500, 0), D3DXVECTOR3(1200, 500, 0), nullptr, vInside));
    EXPECT_EQ(vInside.x, 1e6f);
}

TEST_F(CameraUpdateTest, AMoveIntoTheBorderSlidesAlongItOrStays)
{
    struct SCase
    {
        const char* pszWhat;
        float fStrafe, fForward;
        bool bMoves;
    };
    // At 1000 the centre is on the net's edge: any step further in x leaves it.
    const SCase aCases[] = {
        {"diagonally in: slides along y", 1, 1, true},
        {"straight in: no turn below 90 degrees fits", 1, 0, false},
    };
    for (const SCase& c : aCases)
    {
        UseOrbit(D3DXVECTOR3(1000, 500, 0));
        m_pCamera->Strafe(c.fStrafe);
        m_pCamera->MoveForward(c.fForward);
        m_pCamera->Update(64.0f);
        const D3DXVECTOR3 vCentre = m_pCamera->GetCentre();
        EXPECT_LE(vCentre.x, 1000.0f + 1e-3f) << c.pszWhat;
        if (c.bMoves)
            EXPECT_GT(vCentre.y, 500.0f) << c.pszWhat;
        else
            EXPECT_EQ(vCentre.y, 500.0f) << c.pszWhat;
        // Keys and velocity are cleared because both outlast the frame; left alone, they would
        // push the centre in the next case as well.
        m_pCamera->Strafe(0);
        m_pCamera->MoveForward(0);
        m_pCamera->GetMotion().vVelocity = D3DXVECTOR3(0, 0, 0);
    }
}

TEST_F(CameraUpdateTest, TheMenuScenesEdgeScrollingSpeedsUpToOne)
{
    // The first frame applies type 0 and turns the movement's drive on. It has to run before the
    // drive is switched off, or it would undo that.
    m_pCamera->Update(64.0f);
    m_pCamera->SetSceneKind(C_Camera::SCENE_KIND_MENU);
    m_pCamera->SetMovementDriving(false);
    const float fKeyboard = 30.0f / 33.0f;
    struct SCase
    {
        DWORD nBefore;
        float fSpeed;
    };
    // S is 40: the time grows to 799, or to 800, where the factor is 1.
    for (const SCase& c : {SCase{759, 799 * fKeyboard * 0.00125f}, SCase{760, 1.0f}, SCase{999990, 1.0f}})
    {
        // The frame adds 40 before the factor is taken: 759 becomes 799 and gives 799 x 0.909 x
        // 0.00125 = 0.908, while 760 becomes 800 and jumps to 1.
        m_pCamera->GetMotion().dwEdgeScrollTime = c.nBefore;
        m_pCamera->Update(64.0f);
        EXPECT_NEAR(m_pCamera->GetSpeedFactor(), c.fSpeed, 1e-6f) << c.nBefore;
    }
    // The last case started at 999990, so the time is held at 801 and does not grow without limit.
    EXPECT_EQ(m_pCamera->GetMotion().dwEdgeScrollTime, 801u);
}

TEST_F(CameraUpdateTest, NormalModeAtItsGreatestHeightPlacesTheGoalView)
{
    m_pCamera->Update(64.0f);
    CCameraMovement& movement = m_pCamera->GetMovement();
    ASSERT_EQ(movement.GetMode(), 0);
    movement.m_fHeightLevel = 30.0f;
    movement.m_vLookAt = D3DXVECTOR3(500, 500, 0);
    // Eye and look-at point start at the same place, so the 1700 between them must come entirely
    // from Update.
    movement.m_vEye = D3DXVECTOR3(500, 500, 0);
    movement.Update(40.0f);
    // The net stands at 20 under both points: gRef = gEye = 20.
    EXPECT_NEAR(movement.m_vLookAt.z, 301.0f + 20.0f, 1e-3f);
    EXPECT_NEAR(movement.m_vEye.z, 806.0f + 20.0f, 1e-3f);
    EXPECT_NEAR(std::hypot(movement.m_vEye.x - movement.m_vLookAt.x, movement.m_vEye.y - movement.m_vLookAt.y),
                1700.0f, 1e-2f);
}

TEST_F(CameraUpdateTest, TheShownEyeIsRaisedAboveTheGround)
{
    CCameraMovement& movement = m_pCamera->GetMovement();
    movement.SetFrameFactor(80.0f);
    // Both eyes start equal, so the rise cannot come from moving one towards the other. They lie
    // 120 below the net's height of 20 and end 10 above it.
    movement.m_vShownEye = D3DXVECTOR3(500, 500, -100);
    movement.m_vEye = D3DXVECTOR3(500, 500, -100);
    movement.ApplyToCamera();
    EXPECT_FLOAT_EQ(movement.m_vShownEye.z, 30.0f);
    EXPECT_FLOAT_EQ(m_pCamera->GetEye().z, 30.0f);
}

TEST_F(CameraUpdateTest, AnInvalidModeBecomesNormal)
{
    CCameraMovement& movement = m_pCamera->GetMovement();
    // A valid mode other than 0 is set first, so that the fall back to 0 shows as a change.
    movement.SetMode(3);
    EXPECT_EQ(movement.GetMode(), 3);
    movement.SetMode(7);
    EXPECT_EQ(movement.GetMode(), 0);
}
} // namespace
