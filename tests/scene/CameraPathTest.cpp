// Camera paths: the segments between keys (the last one back to the first), the pace by the
// program's smoothed frame time, the skips, and the eye kept above the net.

#include "engine/scene/CameraPath.h"
#include "system/battlenet/Halo.h"
#include "tests/scene/SceneFixture.h"
#include "tests/support/NetFixtures.h"

#include <gtest/gtest.h>

namespace
{
SCameraPathKey Key(float x, int nEvent)
{
    SCameraPathKey key;
    key.m_vEye = D3DXVECTOR3(x, -500, 1000);
    key.m_vLookAt = D3DXVECTOR3(x, 0, 0);
    key.m_vUp = D3DXVECTOR3(0, 0, 1);
    key.m_fFov = 0.5f + x * 0.001f;
    key.m_nEvent = nEvent;
    return key;
}

class CameraPathTest : public SceneFixture
{
protected:
    CameraPathTest()
    {
        MakeRegularNet(m_net, 101, 101, 10.0f, [](int, int) { return static_cast<short>(100); });
        m_core.m_pHalo = &m_net;
    }
    ~CameraPathTest() override { m_core.m_pHalo = nullptr; }

    void Fill(int nKeys, float fSpeed)
    {
        m_path.m_aKeys.RemoveAll();
        for (int i = 0; i < nKeys; ++i)
            m_path.m_aKeys.Add(Key(static_cast<float>(i) * 100.0f, 10 + i));
        m_path.m_fSpeed = fSpeed;
        m_path.m_fPosition = 0.0f;
        m_path.m_bActive = true;
    }

    // The smoothed frame time settled on the frame time, by a path that stands still.
    void Settle(float fMs)
    {
        CCameraPath still;
        still.m_aKeys.Add(Key(0, 0));
        still.m_bActive = true;
        for (int i = 0; i < 60; ++i)
            still.Advance(fMs, nullptr);
    }

    C_Halo m_net;
    CCameraPath m_path;
};

TEST_F(CameraPathTest, TwoKeysPlayThereAndBackAndEndPastTwo)
{
    Settle(40.0f);
    // 0.25 keys a frame (40 ms x 0.00625).
    Fill(2, 0.00625f);
    struct SCase
    {
        int nEvent;
        float fEyeX;
    };
    // The segments 0 -> 1 and 1 -> 0; Hermite with zero tangents: s = 0.5 is half-way.
    const SCase aCases[] = {{10, 0}, {10, 15.625f}, {10, 50}, {10, 84.375f}, {11, 100}, {11, 84.375f}, {11, 50}};
    for (const SCase& c : aCases)
    {
        int nEvent = 0;
        ASSERT_TRUE(m_path.Advance(40.0f, &nEvent));
        EXPECT_EQ(nEvent, c.nEvent);
        EXPECT_NEAR(m_pCamera->GetEye().x, c.fEyeX, 1e-2f);
    }
    EXPECT_TRUE(m_pCamera->GetMovement().IsInputLocked());
    EXPECT_TRUE(m_pCamera->GetMovement().IsFrozen());
    // Position 1.75 -> 2.0 does not pass 2; the next step does.
    EXPECT_TRUE(m_path.Advance(40.0f, nullptr));
    EXPECT_FALSE(m_path.Advance(40.0f, nullptr));
    EXPECT_FALSE(m_path.m_bActive);
    EXPECT_EQ(m_path.m_fPosition, 0.0f);
    EXPECT_FALSE(m_pCamera->GetMovement().IsInputLocked());
    EXPECT_FALSE(m_pCamera->GetMovement().IsFrozen());
    // Inactive: event -1, false.
    int nEvent = 0;
    EXPECT_FALSE(m_path.Advance(40.0f, &nEvent));
    EXPECT_EQ(nEvent, -1);
}

TEST_F(CameraPathTest, AFrameTimeJumpIsSmoothed)
{
    Settle(40.0f);
    Fill(5, 0.001f);
    const float fBefore = CCameraPath::GetSmoothedFrameTime();
    ASSERT_TRUE(m_path.Advance(400.0f, nullptr));
    EXPECT_NEAR(m_path.m_fPosition, 0.001f * (fBefore * 0.6f + 400.0f * 0.4f), 1e-6f);
    EXPECT_NEAR(CCameraPath::GetSmoothedFrameTime(), 40.0f * 0.6f + 400.0f * 0.4f, 1e-3f);
}

TEST_F(CameraPathTest, SkipsToTheLastKeyOrToTheEnd)
{
    Settle(40.0f);
    Fill(5, 0.001f);
    m_path.m_fPosition = 0.5f;
    m_path.Skip(false);
    ASSERT_EQ(m_path.m_aKeys.GetCount(), 3);
    EXPECT_EQ(m_path.m_aKeys[1].m_nEvent, 11);
    EXPECT_EQ(m_path.m_aKeys[2].m_nEvent, 14);
    // Near the end nothing is left to cut.
    m_path.m_fPosition = 1.5f;
    m_path.Skip(false);
    EXPECT_EQ(m_path.m_aKeys.GetCount(), 3);
    m_path.Skip(true);
    EXPECT_FALSE(m_pCamera->GetMovement().IsInputLocked());
    EXPECT_FALSE(m_path.Advance(40.0f, nullptr));
    EXPECT_FALSE(m_path.m_bActive);
}

TEST_F(CameraPathTest, TheEyeKeepsAboveTheNet)
{
    Settle(40.0f);
    Fill(2, 0.001f);
    for (SCameraPathKey& key : m_path.m_aKeys)
        key.m_vEye.z = 0.0f;
    ASSERT_TRUE(m_path.Advance(40.0f, nullptr));
    EXPECT_FLOAT_EQ(m_pCamera->GetEye().z, 350.0f);
}
} // namespace
