// The bound box in the scene: ground mode on a real net, and the debug drawing of its twelve
// edges with the states it restores and the buffer it makes once and gives up with the device.

#include "system/battlenet/Halo.h"
#include "system/battlenet/SceneNet.h"
#include "system/foundation/math/BoundBox.h"
#include "tests/scene/SceneFixture.h"
#include "tests/support/NetFixtures.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
class BoundBoxSceneTest : public SceneFixture
{
protected:
    BoundBoxSceneTest()
    {
        // Heights rise with x: the height at a point is its x.
        MakeRegularNet(m_net, 11, 11, 10.0f, [](int c, int) { return static_cast<short>(10 * c); });
        SetSceneNet(&m_net);
    }
    ~BoundBoxSceneTest() override { SetSceneNet(nullptr); }

    C_Halo m_net;
};

TEST_F(BoundBoxSceneTest, GroundModeStandsOnTheNet)
{
    struct SCase
    {
        VECTOR vCentre;
        float fMin, fMax;
    };
    const SCase aCases[] = {
        // Half extents 4 along x and 2 across: corners at x 46 and 54, so 46 to 54 + 3.
        {VECTOR(50, 50, 0), 46.0f, 57.0f},
        // Off the net the net answers 1e6: the box is lifted far above the ground.
        {VECTOR(500, 50, 0), CBoundBox::HEIGHT_WITHOUT_NET, CBoundBox::HEIGHT_WITHOUT_NET + 3.0f},
    };
    for (const SCase& c : aCases)
    {
        CBoundBox box;
        box.Set(c.vCentre, VECTOR(2, 4, 3), VECTOR(1, 0, 0), true);
        EXPECT_NEAR(box.GetCorner(0).x, c.vCentre.x - 4, 1e-4f);
        EXPECT_NEAR(box.GetCorner(2).y, c.vCentre.y + 2, 1e-4f);
        EXPECT_NEAR(box.GetMinHeight(), c.fMin, 1e-3f);
        EXPECT_NEAR(box.GetMaxHeight(), c.fMax, 1e-3f);
    }
}

TEST_F(BoundBoxSceneTest, DebugDrawingDrawsTwelveEdgesAndRestoresItsStates)
{
    CBoundBox box;
    box.Set(VECTOR(0, 0, 0), VECTOR(2, 4, 3), VECTOR(1, 0, 0), false);
    m_device.SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    m_device.SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    m_device.SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    m_backend.Clear();
    box.DrawDebug(&m_device);
    const std::vector<SD3DCall> aDraws = m_backend.GetDraws();
    ASSERT_EQ(aDraws.size(), 1u);
    EXPECT_EQ(aDraws[0].nState, static_cast<DWORD>(D3DPT_LINELIST));
    EXPECT_EQ(aDraws[0].nValue, 12u);
    DWORD dw = 0;
    m_device.GetRenderState(D3DRS_ALPHABLENDENABLE, &dw);
    EXPECT_EQ(dw, static_cast<DWORD>(FALSE));
    m_device.GetRenderState(D3DRS_ALPHATESTENABLE, &dw);
    EXPECT_EQ(dw, static_cast<DWORD>(TRUE));
    m_device.GetRenderState(D3DRS_CULLMODE, &dw);
    EXPECT_EQ(dw, D3DCULL_CCW);
    // The edges: bottom, top, then the four verticals.
    IDirect3DVertexBuffer9* pBuffer = box.GetDebugBuffer();
    ASSERT_NE(pBuffer, nullptr);
    ASSERT_EQ(pBuffer->GetBytes().size(), CBoundBox::DEBUG_BUFFER_BYTES);
    D3DXVECTOR3 av[24];
    std::memcpy(av, pBuffer->GetBytes().data(), sizeof(av));
    EXPECT_EQ(av[0], D3DXVECTOR3(-2, -1, -1.5f));
    EXPECT_EQ(av[1], D3DXVECTOR3(2, -1, -1.5f));
    EXPECT_EQ(av[9], D3DXVECTOR3(2, -1, 1.5f));
    EXPECT_EQ(av[16], D3DXVECTOR3(-2, -1, -1.5f));
    EXPECT_EQ(av[17], D3DXVECTOR3(-2, -1, 1.5f));
    // Made once; a lost device gives it up, the next draw makes it again.
    box.DrawDebug(&m_device);
    EXPECT_EQ(box.GetDebugBuffer(), pBuffer);
    box.OnLostDevice();
    EXPECT_EQ(box.GetDebugBuffer(), nullptr);
    box.DrawDebug(&m_device);
    EXPECT_NE(box.GetDebugBuffer(), nullptr);
    // A copy takes the box, not the buffer.
    const CBoundBox copy(box);
    EXPECT_EQ(copy.GetDebugBuffer(), nullptr);
    EXPECT_EQ(copy.GetCorner(1).x, 2.0f);
    box.DrawDebug(nullptr);
}
} // namespace
