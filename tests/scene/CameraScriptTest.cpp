// Camera scripts read from files written here: the path between its keys, the blends with the
// camera it took over, the eye kept above the ground while blending, and the camera handed back
// exactly as it was when the path ends, is skipped, is empty or is cut short.

#include "engine/scene/CameraScript.h"
#include "system/battlenet/Halo.h"
#include "tests/scene/SceneFixture.h"
#include "tests/support/CameraScriptFile.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NetFixtures.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
SCameraScriptKey Key(float x, float z, float fFov = 0.8f)
{
    return SCameraScriptKey{{x, -300.0f, z}, {x, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, fFov};
}

// Keys 40 ms apart with the eye moving 10 along x per key.
std::vector<SCameraScriptKey> Keys(int nCount, float z = 400.0f)
{
    std::vector<SCameraScriptKey> aKeys;
    for (int i = 0; i < nCount; ++i)
        aKeys.push_back(Key(static_cast<float>(i) * 10.0f, z, 0.8f + static_cast<float>(i) * 0.01f));
    return aKeys;
}

class CameraScriptTest : public SceneFixture
{
protected:
    CameraScriptTest()
    {
        MakeRegularNet(m_net, 101, 101, 10.0f, [](int, int) { return static_cast<short>(20); });
        m_core.m_pHalo = &m_net;
        m_pCamera->SetViewParams(500, 100, 300, 500, 400, 0, 0, 0, 1);
        m_pCamera->SetFov(0.6f);
        m_pCamera->UpdateMatrices();
        m_vEye = m_pCamera->GetEye();
        m_vLookAt = m_pCamera->GetLookAt();
        m_vCameraUp = m_pCamera->GetCameraUp();
    }
    ~CameraScriptTest() override { m_core.m_pHalo = nullptr; }

    void ExpectRestored() const
    {
        EXPECT_EQ(m_pCamera->GetEye(), m_vEye);
        EXPECT_EQ(m_pCamera->GetLookAt(), m_vLookAt);
        EXPECT_EQ(m_pCamera->GetUp(), m_vCameraUp);
        EXPECT_FLOAT_EQ(m_pCamera->GetFov(), 0.6f);
        EXPECT_FALSE(m_pCamera->GetMovement().IsInputLocked());
        EXPECT_FALSE(m_pCamera->GetMovement().IsFrozen());
    }

    CTempDir m_dir;
    C_Halo m_net;
    D3DXVECTOR3 m_vEye, m_vLookAt, m_vCameraUp;
};

TEST_F(CameraScriptTest, ThePathRunsBetweenItsKeysAndEndsWithTheCameraRestored)
{
    ASSERT_TRUE(WriteCameraScript("path.KSCF", 0, 1000, Keys(3)));
    CCameraScript script("path.KSCF");
    ASSERT_EQ(script.GetKeyCount(), 3);
    EXPECT_TRUE(script.Advance(20));
    // Half-way between keys 0 and 1; the movement is locked and frozen while the path plays.
    ExpectNear(m_pCamera->GetEye(), D3DXVECTOR3(5, -300, 400));
    ExpectNear(m_pCamera->GetLookAt(), D3DXVECTOR3(5, 0, 0));
    EXPECT_NEAR(m_pCamera->GetFov(), 0.805f, 1e-6f);
    EXPECT_TRUE(m_pCamera->GetMovement().IsInputLocked());
    EXPECT_TRUE(m_pCamera->GetMovement().IsFrozen());
    // An elapsed time of 0 shows the same view again.
    EXPECT_TRUE(script.Advance(0));
    ExpectNear(m_pCamera->GetEye(), D3DXVECTOR3(5, -300, 400));
    EXPECT_TRUE(script.Advance(40));
    ExpectNear(m_pCamera->GetEye(), D3DXVECTOR3(15, -300, 400));
    // The step that reaches the last key (80 ms) ends the path.
    EXPECT_FALSE(script.Advance(20));
    ExpectRestored();
}

TEST_F(CameraScriptTest, BlendInAndOutMixThePathWithTheCameraItTookOver)
{
    // 31 keys: the path ends at 1200 ms and hands back from 800 ms.
    ASSERT_TRUE(WriteCameraScript("blend.KSCF", 400, 800, Keys(31)));
    CCameraScript script("blend.KSCF");
    struct SCase
    {
        UINT nStep;
        float t; // the path's share of the view
    };
    // At 200 ms half-way into the blend-in; at 600 the path alone; at 1000 half-way out.
    const SCase aCases[] = {{200, 0.5f}, {400, 1.0f}, {400, 0.5f}};
    UINT nTime = 0;
    for (const SCase& c : aCases)
    {
        nTime += c.nStep;
        ASSERT_TRUE(script.Advance(c.nStep)) << nTime;
        const D3DXVECTOR3 vPath(static_cast<float>(nTime) * 0.25f, -300, 400);
        ExpectNear(m_pCamera->GetEye(), m_vEye + (vPath - m_vEye) * c.t, 1e-3f);
    }
    EXPECT_FALSE(script.Advance(200));
    ExpectRestored();
}

TEST_F(CameraScriptTest, TheEyeStaysAboveTheGroundOnlyWhileBlending)
{
    // The path runs 50 below the net (height 20); blend-in 400, blend-out from 800 of 1200.
    ASSERT_TRUE(WriteCameraScript("low.KSCF", 400, 800, Keys(31, -30.0f)));
    CCameraScript script("low.KSCF");
    UINT nTime = 0;
    for (UINT nStep : {40u, 160u, 200u, 200u, 200u, 100u, 200u})
    {
        nTime += nStep;
        ASSERT_TRUE(script.Advance(nStep)) << nTime;
        const bool bBlending = nTime < 400 || nTime > 800;
        if (bBlending)
            EXPECT_GT(m_pCamera->GetEye().z, 20.0f) << nTime;
        else
            EXPECT_FLOAT_EQ(m_pCamera->GetEye().z, -30.0f) << nTime;
    }
}

TEST_F(CameraScriptTest, FinishBeforeAdvanceLeavesTheCameraWhereItWas)
{
    ASSERT_TRUE(WriteCameraScript("skip.KSCF", 0, 1000, Keys(10)));
    CCameraScript script("skip.KSCF");
    EXPECT_FALSE(script.Finish());
    ExpectRestored();
}

TEST_F(CameraScriptTest, FinishSkipsThePathHalfWay)
{
    ASSERT_TRUE(WriteCameraScript("skip.KSCF", 0, 1000, Keys(10)));
    CCameraScript script("skip.KSCF");
    ASSERT_TRUE(script.Advance(100));
    EXPECT_FALSE(script.Finish());
    ExpectRestored();
}

TEST_F(CameraScriptTest, AMissingFileOrOneKeyHandsTheCameraBackAtOnce)
{
    ASSERT_TRUE(WriteCameraScript("one.KSCF", 0, 0, Keys(1)));
    for (const char* pszPath : {"CameraScripts//none.KSCF", "one.KSCF"})
    {
        CCameraScript script(pszPath);
        EXPECT_FALSE(script.Advance(40)) << pszPath;
        ExpectRestored();
    }
}

TEST_F(CameraScriptTest, AFileCutShortIsLoggedAndGivesTheEmptyScript)
{
    CCurrentLogScope logged;
    for (unsigned int nCut : {1u, 40u, 85u})
    {
        ASSERT_TRUE(WriteCameraScript("short.KSCF", 0, 1000, Keys(3), nCut));
        CCameraScript script("short.KSCF");
        EXPECT_EQ(script.GetKeyCount(), 0) << nCut;
        EXPECT_FALSE(script.Advance(20)) << nCut;
        ExpectRestored();
    }
    EXPECT_NE(ReadSystemLog().find("CCameraScript: short.KSCF ends inside its keys"), std::string::npos);
}
} // namespace
