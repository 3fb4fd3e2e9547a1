// The camera, the mouse and the selector read the battle and never change it: a battle stepped
// while the camera is placed anew and the mouse clicks and drags every frame gives the state
// hashes of the same battle stepped without them.

#include "engine/models/HierarchyMesh.h"
#include "tools/PlainMesh.h"
#include "engine/models/Mesh.h"
#include "engine/render/BattleCoreBase.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Mouse.h"
#include "engine/scene/Selector.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainMesh.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/SdlEvents.h"
#include "system/core/Core.h"
#include "system/core/DisplayGlobals.h"
#include "system/forces/players/Player.h"
#include "tests/support/AIBattle.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
// The frame script repeats every ten frames, so 160 frames run it sixteen times, while the view
// centre slides in x from 2500 to 4090 and the distance grows from 600 to 1395.
constexpr int FRAMES = 160;

// The scene's input objects over the battle's net, driven as a player would each frame.
class CSceneInput
{
public:
    // The globals are set in the body, once the members they point at exist. The core gets the
    // battle's own net, so the camera and the selector work on the objects that are hashed, not on
    // a copy.
    explicit CSceneInput(CAIBattle& battle)
    {
        gPresentParameters.BackBufferWidth = 1024;
        gPresentParameters.BackBufferHeight = 768;
        gViewport.Width = 1024;
        gViewport.Height = 768;
        FillGround();
        m_core.m_pHalo = &battle.Net();
        m_core.m_pTerrain = &m_terrain;
        gpRenderCore = &m_core;
        gpMouse = &m_mouse;
        gpCamera = &m_camera;
        gpSelector = &m_selector;
        m_mouse.SetRawCoordinates(true);
        m_selector.SetRectangleEnabled(true);
        m_camera.SetNet(&battle.Net());
    }
    // The body runs before the members are destroyed, so no global points at a dead object, and
    // the next test finds the display globals back at their defaults.
    ~CSceneInput()
    {
        gpSelector = nullptr;
        gpCamera = nullptr;
        gpMouse = nullptr;
        gpRenderCore = nullptr;
        gPresentParameters = D3DPRESENT_PARAMETERS();
        gViewport = D3DVIEWPORT9();
    }

    // One frame in fixed order: the view is placed, the cursor moved, the matrices updated for
    // that cursor, the button sent, and only then does the selector read the result.
    void Frame(int i)
    {
        const D3DXVECTOR3 vCentre(2500.0f + 10.0f * static_cast<float>(i), 3000.0f, 0.0f);
        const float fDistance = 600.0f + 5.0f * static_cast<float>(i);
        const float fYaw = 0.01f * static_cast<float>(i);
        const float fPitch = 0.7f;
        const float fHeight = 10.0f;
        m_camera.SetView(&vCentre, &fDistance, &fYaw, &fPitch, &fHeight, i % 2 == 0);
        // Every tenth frame starts a drag over the whole screen; between, the cursor wanders.
        static constexpr int kDrag[3][2] = {{5, 5}, {500, 400}, {1020, 760}};
        // Frame 13 is outside the drag: x = 100 + 481 % 800 = 581 and y = 100 + 689 % 600 = 189.
        // The wandering stays within 100 to 899 by 100 to 699, inside the back buffer.
        const int x = i % 10 < 3 ? kDrag[i % 10][0] : 100 + (i * 37) % 800;
        const int y = i % 10 < 3 ? kDrag[i % 10][1] : 100 + (i * 53) % 600;
        m_mouse.HandleMessage(WM_MOUSEMOVE, 0, static_cast<LPARAM>((y << 16) | x));
        m_camera.UpdateMatrices();
        // The slots match kDrag: press at slot 0, no button at slot 1, release at slot 2. Zero
        // means no message in that frame.
        static constexpr UINT kButtons[] = {WM_LBUTTONDOWN, 0, WM_LBUTTONUP, WM_RBUTTONDOWN, 0, WM_RBUTTONUP,
                                            WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_MBUTTONDBLCLK};
        const UINT nButton = kButtons[i % 10];
        // Three and ten share no factor, so each button comes with and without Control: the
        // release of frame 2 has none, that of frame 12 has it.
        if (nButton)
            m_mouse.HandleMessage(nButton, i % 3 == 0 ? MK_CONTROL : 0, 0);
        m_selector.Update();
        D3DXVECTOR3 vPoint;
        m_selector.TakeClick(&vPoint);
        if (m_selector.GetDragState() == C_Selector::DRAG_ENDED)
            m_selector.TakeDragDirection();
        // Last, because this clears the frame's click, which must be read before.
        m_selector.Reset();
        m_mouse.ResetState(false);
    }
    int GetSelectedFormCount() const { return m_core.GetSelectedFormCount(); }

private:
    void FillGround()
    {
        auto* pModel = new CHierarchyMesh(nullptr);
        pModel->SetNames("Terrain Plane", "");
        pModel->AddMesh(MakePlainMesh(nullptr, "Terrain Plane", 0,
                                      {{0, 0, 0}, {0, 6000, 0}, {6000, 6000, 0}, {0, 0, 0}, {6000, 6000, 0}, {6000, 0, 0}}));
        auto* pObject = new CTerrainMesh();
        pObject->Attach(pModel);
        m_terrain.AddMesh(pObject);
        m_terrain.SetGroundObject(pObject);
    }

    // The mouse stands before the camera and the selector because their initialisers take its
    // address.
    CBattleCoreBase m_core;
    CTerrain m_terrain;
    C_Mouse m_mouse{nullptr};
    C_Camera m_camera{&m_mouse};
    C_Selector m_selector{&m_mouse};
};

// Plays one fixed battle and returns a hash per frame. pMostSelected is only ever raised, so the
// caller must set its start value.
std::vector<std::uint64_t> RunBattle(bool bWithInput, int* pMostSelected = nullptr)
{
    CAIBattle battle;
    CPlayer* pHuman = battle.AddPlayer(false);
    CPlayer* pComputer = battle.AddPlayer(true);
    battle.AddForm(pHuman, VECTOR(2800, 2800, 0));
    battle.AddForm(pHuman, VECTOR(3200, 2800, 0));
    battle.AddForm(pComputer, VECTOR(2800, 3600, 0));
    battle.AddForm(pComputer, VECTOR(3200, 3600, 0));
    battle.GiveAI(pComputer);
    // Declared after the battle and so destroyed before it, while the net it points at still
    // exists.
    std::unique_ptr<CSceneInput> pInput = bWithInput ? std::make_unique<CSceneInput>(battle) : nullptr;
    std::vector<std::uint64_t> aHashes;
    for (int i = 0; i < FRAMES; ++i)
    {
        if (pInput)
        {
            // Input comes before the step, so a change it made to the battle would already show in
            // this frame's hash.
            pInput->Frame(i);
            if (pMostSelected)
                *pMostSelected = std::max(*pMostSelected, pInput->GetSelectedFormCount());
        }
        battle.RunFrames(1);
        aHashes.push_back(battle.StateHash());
    }
    return aHashes;
}

TEST(SceneInputDeterminism, CameraMouseAndSelectorLeaveTheBattleAsItWas)
{
    const std::vector<std::uint64_t> aWithout = RunBattle(false);
    int nMostSelected = 0;
    const std::vector<std::uint64_t> aWith = RunBattle(true, &nMostSelected);
    ASSERT_EQ(aWith.size(), aWithout.size());
    for (size_t i = 0; i < aWith.size(); ++i)
        ASSERT_EQ(aWith[i], aWithout[i]) << "frame " << i;
    // The drags did select forms on the screen.
    EXPECT_GT(nMostSelected, 0);
    // Guards against an empty proof: two battles in which nothing happens would have equal hashes
    // too.
    EXPECT_NE(aWith.front(), aWith.back());
}
} // namespace
