// The camera reads the battle and never changes it: a battle stepped while the camera is
// updated every frame in each of its six camera types, steered by keys, the wheel and the
// screen edges, flown and playing a camera script, gives the state hashes of the same battle
// stepped without it.

#include "engine/render/BattleCoreBase.h"
#include "engine/scene/Camera.h"
#include "engine/scene/CameraScript.h"
#include "engine/scene/Mouse.h"
#include "engine/terrain/Terrain.h"
#include "platform/win32/MessageQueue.h"
#include "system/core/DisplayGlobals.h"
#include "system/forces/players/Player.h"
#include "system/foundation/constants/ConstArray.h"
#include "tests/support/AIBattle.h"
#include "tests/support/CameraScriptFile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace
{
// The run is long enough to reach the camera script that starts at frame 100 and leaves 60 frames
// after its start.
constexpr int FRAMES = 160;
// Index in the constant array from which the camera reads its movement type.
constexpr int MOVEMENT_TYPE = 1605;

// Puts its own core, mouse and camera behind the engine's globals and feeds them scripted input.
// It points into the battle's net, so the battle must outlive it; the globals allow one driver at
// a time.
class CCameraDriver
{
public:
    CCameraDriver(CAIBattle& battle, int nType)
    {
        // The cursor positions in Frame count on this size: x = 2 and x = 1022 lie at the side
        // edges of a 1024 wide screen, y = 2 at its top.
        gPresentParameters.BackBufferWidth = 1024;
        gPresentParameters.BackBufferHeight = 768;
        m_core.m_pHalo = &battle.Net();
        m_core.m_pTerrain = &m_terrain;
        gpRenderCore = &m_core;
        gpMouse = &m_mouse;
        gpCamera = &m_camera;
        m_mouse.SetRawCoordinates(true);
        m_camera.SetNet(&battle.Net());
        gpConstArray->SetIntByIndex(MOVEMENT_TYPE, nType);
        const D3DXVECTOR3 vCentre(3000, 3000, 0);
        m_camera.SetView(&vCentre, nullptr, nullptr, nullptr, nullptr, true);
        m_camera.GetMovement().SetFormLeash(nType == 1 ? 500.0f : -1.0f);
        std::vector<SCameraScriptKey> aKeys;
        // Thirty keys shift their first point from x = 3000 to 3580 in steps of 20, while the
        // second stays on the battle's middle.
        for (int i = 0; i < 30; ++i)
            aKeys.push_back({{3000.0f + static_cast<float>(i) * 20.0f, 2000, 600}, {3000, 3000, 0}, {0, 0, 1}, 0.7f});
        WriteCameraScript("battle.KSCF", 200, 900, aKeys);
    }
    // The body runs before the members are destroyed, so the globals are cleared while their
    // objects still live.
    ~CCameraDriver()
    {
        gpConstArray->SetIntByIndex(MOVEMENT_TYPE, 0);
        gpCamera = nullptr;
        gpMouse = nullptr;
        gpRenderCore = nullptr;
        gPresentParameters = D3DPRESENT_PARAMETERS();
    }

    // Input comes first, then flight and script, then the update that uses them. The periods
    // differ, so the inputs overlap in changing combinations.
    void Frame(int i)
    {
        // The cursor stays 8 frames in one place and comes round after 32: frame 8 goes to the
        // left edge, frame 24 to the top.
        static constexpr int kCursor[4][2] = {{512, 384}, {2, 384}, {1022, 700}, {512, 2}};
        const int x = kCursor[(i / 8) % 4][0];
        const int y = kCursor[(i / 8) % 4][1];
        // The message carries y in the high word and x in the low one.
        m_mouse.HandleMessage(WM_MOUSEMOVE, 0, static_cast<LPARAM>((y << 16) | x));
        const float v = i % 30 < 10 ? 1.0f : i % 30 < 20 ? -1.0f : 0.0f;
        m_camera.MoveForward(v);
        m_camera.Strafe(i % 7 == 0 ? 1.0f : 0.0f);
        m_camera.Turn(i % 5 == 0 ? -1.0f : 0.0f);
        if (i % 25 == 0)
            m_mouse.m_fWheel = i % 50 == 0 ? 240.0f : -360.0f;
        if (i % 40 == 10)
            m_camera.Zoom(i % 80 == 10 ? -1.0f : 1.0f);
        // Flights start at frames 5, 50, 95 and 140, towards x = 2625, 2850, 3075 and 3300.
        if (i % 45 == 5)
        {
            const D3DXVECTOR3 vTarget(2600.0f + static_cast<float>(i) * 5.0f, 3300, 0);
            const float fYaw = 7.0f;
            m_camera.StartFlyTo(&vTarget, nullptr, &fYaw, nullptr, nullptr, true);
        }
        if (i == 100)
            m_pScript = std::make_unique<CCameraScript>("battle.KSCF");
        // A script that reports its end is dropped, and the later frames run on keys, mouse and
        // flights again.
        if (m_pScript && !m_pScript->Advance(40))
            m_pScript.reset();
        m_camera.AdvanceFlight(40.0f);
        m_camera.Update(40.0f);
        m_camera.UpdateMatrices();
        // Taken after the first update, so the jump to the starting view does not count as
        // movement. Moved needs Frame(0) to have run.
        if (i == 0)
            m_vFirstEye = m_camera.GetEye();
        m_vLastEye = m_camera.GetEye();
    }
    bool Moved() const { return m_vFirstEye != m_vLastEye; }

private:
    CTempDir m_dir;
    CBattleCoreBase m_core;
    CTerrain m_terrain;
    C_Mouse m_mouse{nullptr};
    C_Camera m_camera{&m_mouse};
    std::unique_ptr<CCameraScript> m_pScript;
    D3DXVECTOR3 m_vFirstEye, m_vLastEye;
};

// A negative type runs the battle without a camera. The hash is taken after each step, so the
// result has one entry per frame.
std::vector<std::uint64_t> RunBattle(int nType, bool* pMoved = nullptr)
{
    CAIBattle battle;
    CPlayer* pHuman = battle.AddPlayer(false);
    CPlayer* pComputer = battle.AddPlayer(true);
    battle.AddForm(pHuman, VECTOR(2800, 2800, 0));
    battle.AddForm(pHuman, VECTOR(3200, 2800, 0));
    battle.AddForm(pComputer, VECTOR(2800, 3600, 0));
    battle.AddForm(pComputer, VECTOR(3200, 3600, 0));
    battle.GiveAI(pComputer);
    std::unique_ptr<CCameraDriver> pDriver = nType >= 0 ? std::make_unique<CCameraDriver>(battle, nType) : nullptr;
    std::vector<std::uint64_t> aHashes;
    for (int i = 0; i < FRAMES; ++i)
    {
        // The camera goes before the step, so a change it made to the battle would show in this
        // frame's hash.
        if (pDriver)
            pDriver->Frame(i);
        battle.RunFrames(1);
        aHashes.push_back(battle.StateHash());
    }
    // Without a driver the caller's value stays as it was.
    if (pMoved && pDriver)
        *pMoved = pDriver->Moved();
    return aHashes;
}

TEST(CameraDeterminism, EveryCameraTypeLeavesTheBattleAsItWas)
{
    const std::vector<std::uint64_t> aWithout = RunBattle(-1);
    // A battle that stood still would give equal hashes whatever the camera did.
    EXPECT_NE(aWithout.front(), aWithout.back());
    for (int nType = 0; nType <= 5; ++nType)
    {
        bool bMoved = false;
        const std::vector<std::uint64_t> aWith = RunBattle(nType, &bMoved);
        ASSERT_EQ(aWith.size(), aWithout.size());
        // Stopping at the first difference names the frame where the battles part.
        for (size_t i = 0; i < aWith.size(); ++i)
            ASSERT_EQ(aWith[i], aWithout[i]) << "type " << nType << ", frame " << i;
        // A camera that never moved would pass the hash comparison without testing anything.
        EXPECT_TRUE(bMoved) << "type " << nType;
    }
}
} // namespace
