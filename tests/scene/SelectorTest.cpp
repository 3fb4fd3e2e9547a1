// The drag selection on a battle core over a ground plane: the rectangle's release into the
// battle core's selection, the click kinds with and without a ground point, Alt and the input
// lock, the direction drag, TakeClick's once-only answers, the drawing with its restored states,
// and the ground picks of a map written by the map tool.

#include "engine/models/HierarchyMesh.h"
#include "tools/PlainMesh.h"
#include "engine/models/Mesh.h"
#include "engine/scene/Selector.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainMesh.h"
#include "platform/win32/KeyState.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/SdlEvents.h"
#include "system/forces/forms/Form.h"
#include "system/core/CoreFrameServices.h"
#include "system/core/PublicFunctionality.h"
#include "system/core/GamePresentation.h"
#include "system/foundation/options/HotKeyTable.h"
#include "tests/scene/SceneFixture.h"
#include "tests/support/BattleScreen.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace
{
constexpr float GROUND_HALF = 500.0f;

// A ground plane of two triangles over [-500, 500] in x and y at height 0.
CTerrainMesh* MakeGroundPlane()
{
    auto* pModel = new CHierarchyMesh(gpD3DDevice);
    pModel->SetNames("Terrain Plane", "");
    const float h = GROUND_HALF;
    pModel->AddMesh(MakePlainMesh(gpD3DDevice, "Terrain Plane", 0,
                                  {{-h, -h, 0}, {-h, h, 0}, {h, h, 0}, {-h, -h, 0}, {h, h, 0}, {h, -h, 0}}));
    auto* pObject = new CTerrainMesh();
    pObject->Attach(pModel);
    return pObject;
}

class SelectorTest : public SceneFixture
{
protected:
    SelectorTest()
    {
        CTerrainMesh* pGround = MakeGroundPlane();
        m_terrain.AddMesh(pGround);
        m_terrain.SetGroundObject(pGround);
        m_core.m_pTerrain = &m_terrain;
        m_selector.SetRectangleEnabled(true);
        gpCoreFrameServices = &m_screen;
        gpUI = &m_ui;
        // From above and behind the origin: the centre of the screen looks at it.
        m_pCamera->SetViewParams(0, -600, 800, 0, 0, 0, 0, 0, 1);
        Frame(512, 384);
    }
    ~SelectorTest() override
    {
        gpUI = nullptr;
        gpCoreFrameServices = nullptr;
        m_core.m_pTerrain = nullptr;
        ResetKeyState();
    }

    // The cursor moves, the camera casts its ray, messages come, and the selector updates.
    void Frame(int x, int y, std::initializer_list<UINT> aMessages = {}, WPARAM wParam = 0)
    {
        MoveTo(x, y);
        m_pCamera->UpdateMatrices();
        for (UINT nMessage : aMessages)
            m_pMouse->HandleMessage(nMessage, wParam, 0);
        m_selector.Update();
    }
    void EndFrame()
    {
        m_selector.Reset();
        m_pMouse->ResetState(false);
    }

    CTerrain m_terrain;
    C_Selector m_selector{m_pMouse.get()};
    CBattleScreen m_screen;
    C_UI m_ui;
};

// The selection rectangle's calls, counted by a battle core that records them.
class CRecordingBattleCore : public CBattleCoreBase
{
public:
    void SelectInRect(RECT rect) override
    {
        ++m_nCalls;
        m_rLast = rect;
    }
    int GetSelectedFormCount() const override { return m_nSelected; }
    int m_nCalls = 0;
    int m_nSelected = 0;
    RECT m_rLast;
};

class SelectorOnRecordingCoreTest : public SelectorTest
{
protected:
    SelectorOnRecordingCoreTest() { gpRenderCore = &m_recording; m_recording.m_pTerrain = &m_terrain; }
    CRecordingBattleCore m_recording;
};

TEST_F(SelectorOnRecordingCoreTest, ADragSelectsOnceInTheReleaseFrame)
{
    Frame(100, 100, {WM_LBUTTONDOWN});
    EndFrame();
    Frame(300, 250);
    EXPECT_EQ(m_recording.m_nCalls, 0);
    EXPECT_EQ(m_selector.GetRect().left, 100);
    EXPECT_EQ(m_selector.GetRect().bottom, 250);
    EndFrame();
    // Back over the press position on the left: the rectangle turns round.
    Frame(50, 120);
    EndFrame();
    Frame(50, 120, {WM_LBUTTONUP});
    EXPECT_EQ(m_recording.m_nCalls, 1);
    EXPECT_EQ(m_recording.m_rLast.left, 50);
    EXPECT_EQ(m_recording.m_rLast.right, 100);
    EXPECT_EQ(m_recording.m_rLast.top, 100);
    EXPECT_EQ(m_recording.m_rLast.bottom, 120);
    // The release was no click.
    D3DXVECTOR3 vPoint;
    EXPECT_EQ(m_selector.TakeClick(&vPoint), 0);
    EndFrame();
    Frame(60, 60);
    EXPECT_EQ(m_recording.m_nCalls, 1);
}

TEST_F(SelectorOnRecordingCoreTest, AClickSelectsNothingAndGivesKindOneWithAPoint)
{
    Frame(512, 384, {WM_LBUTTONDOWN, WM_LBUTTONUP});
    EXPECT_EQ(m_recording.m_nCalls, 0);
    D3DXVECTOR3 vPoint(99, 99, 99);
    EXPECT_EQ(m_selector.TakeClick(&vPoint), C_Selector::CLICK_LEFT);
    ExpectNear(vPoint, D3DXVECTOR3(0, 0, 0), 1e-2f);
    // Once: the second call of the frame answers 0, the kind stays stored.
    EXPECT_EQ(m_selector.TakeClick(&vPoint), 0);
    EXPECT_EQ(m_selector.GetClickKind(), C_Selector::CLICK_LEFT);
    EndFrame();
    EXPECT_EQ(m_selector.GetClickKind(), 0);
}

TEST_F(SelectorOnRecordingCoreTest, AClickWhosePickMissesGivesNoPoint)
{
    // The top row of the screen looks over the ground's far edge into the sky.
    Frame(512, 0, {WM_RBUTTONDOWN, WM_RBUTTONUP});
    EXPECT_EQ(m_selector.GetClickKind(), C_Selector::CLICK_RIGHT);
    EXPECT_FALSE(m_selector.IsClickPointValid());
    D3DXVECTOR3 vPoint(7, 7, 7);
    EXPECT_EQ(m_selector.TakeClick(&vPoint), 0);
    EXPECT_EQ(vPoint, D3DXVECTOR3(7, 7, 7));
}

TEST_F(SelectorOnRecordingCoreTest, AltAndTheInputLockSuspendEverything)
{
    SetKeyDown(VK_MENU, true);
    Frame(512, 384, {WM_LBUTTONDOWN, WM_LBUTTONUP});
    EXPECT_EQ(m_selector.GetClickKind(), 0);
    SetKeyDown(VK_MENU, false);
    EndFrame();
    m_recording.SetInputLock(true);
    Frame(512, 384, {WM_LBUTTONDOWN, WM_LBUTTONUP});
    EXPECT_EQ(m_selector.GetClickKind(), 0);
    m_recording.SetInputLock(false);
    EndFrame();
    Frame(512, 384, {WM_LBUTTONDOWN, WM_LBUTTONUP});
    EXPECT_EQ(m_selector.GetClickKind(), C_Selector::CLICK_LEFT);
}

TEST_F(SelectorOnRecordingCoreTest, DirectionDragNeedsASelection)
{
    // No form selected: no direction, and the release after the drag is no click.
    Frame(512, 384, {WM_RBUTTONDOWN});
    EndFrame();
    Frame(600, 384);
    EXPECT_EQ(m_selector.GetDragState(), C_Selector::DRAG_NONE);
    EndFrame();
    Frame(600, 384, {WM_RBUTTONUP});
    EXPECT_EQ(m_selector.GetClickKind(), 0);
    EXPECT_EQ(m_selector.GetDragDirection(), D3DXVECTOR3(0, 1, 0));
    EndFrame();
    // With one: the drag runs from the point under the cursor when the drag began to the point
    // under the cursor now.
    m_recording.m_nSelected = 1;
    Frame(512, 384, {WM_RBUTTONDOWN});
    EndFrame();
    Frame(400, 384);
    EXPECT_EQ(m_selector.GetDragState(), C_Selector::DRAG_RUNNING);
    D3DXVECTOR3 vStart;
    ASSERT_TRUE(PickGroundPointPrecise(&vStart));
    EXPECT_EQ(m_selector.GetDragStart(), vStart);
    EndFrame();
    Frame(300, 384);
    EXPECT_GT(m_selector.GetDragDirection().x, 0.99f);
    EndFrame();
    Frame(700, 384, {WM_RBUTTONUP});
    EXPECT_EQ(m_selector.GetDragState(), C_Selector::DRAG_ENDED);
    EXPECT_EQ(m_selector.TakeDragDirection(), m_selector.GetDragDirection());
    EXPECT_EQ(m_selector.GetDragState(), C_Selector::DRAG_NONE);
    // Not over an interface window.
    EndFrame();
    m_ui.SetMouseOver(false, true);
    Frame(512, 384, {WM_RBUTTONDOWN});
    EndFrame();
    Frame(700, 384);
    EXPECT_EQ(m_selector.GetDragState(), C_Selector::DRAG_NONE);
}

TEST_F(SelectorOnRecordingCoreTest, ClickKindsOfAFrame)
{
    struct SCase
    {
        std::initializer_list<UINT> aMessages;
        int nKind;
        int nTaken;
        int nTakenAgain;
    };
    const SCase aCases[] = {
        {{WM_RBUTTONDOWN, WM_RBUTTONUP}, 2, 2, 0},
        {{WM_MBUTTONDOWN, WM_MBUTTONUP}, 3, 0, 0},
        {{WM_LBUTTONDBLCLK}, 4, 4, 0},
        {{WM_RBUTTONDBLCLK}, 5, 5, 0},
        {{WM_MBUTTONDBLCLK}, 6, 6, 0},
        // The later row wins; the left click's point is taken first, the kind then once more.
        {{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MBUTTONDBLCLK}, 6, 6, 6},
    };
    for (const SCase& c : aCases)
    {
        Frame(512, 384, c.aMessages);
        EXPECT_EQ(m_selector.GetClickKind(), c.nKind);
        D3DXVECTOR3 vPoint;
        EXPECT_EQ(m_selector.TakeClick(&vPoint), c.nTaken);
        EXPECT_EQ(m_selector.TakeClick(&vPoint), c.nTakenAgain);
        EXPECT_EQ(m_selector.TakeClick(&vPoint), 0);
        EndFrame();
    }
}

TEST_F(SelectorOnRecordingCoreTest, DrawingRestoresItsStates)
{
    m_device.SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    m_device.SetRenderState(D3DRS_ZENABLE, TRUE);
    m_device.SetRenderState(D3DRS_FOGENABLE, TRUE);
    m_device.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    // No drag: nothing drawn.
    m_backend.Clear();
    m_selector.Draw();
    EXPECT_TRUE(m_backend.GetDraws().empty());
    Frame(100, 100, {WM_LBUTTONDOWN});
    EndFrame();
    Frame(200, 150);
    m_backend.Clear();
    m_selector.Draw();
    const std::vector<SD3DCall> aDraws = m_backend.GetDraws();
    ASSERT_EQ(aDraws.size(), 2u);
    EXPECT_EQ(aDraws[0].nState, static_cast<DWORD>(D3DPT_TRIANGLELIST));
    EXPECT_EQ(aDraws[0].nValue, 2u);
    EXPECT_EQ(aDraws[1].nState, static_cast<DWORD>(D3DPT_LINESTRIP));
    EXPECT_EQ(aDraws[1].nValue, 4u);
    DWORD dw = 0;
    m_device.GetRenderState(D3DRS_CULLMODE, &dw);
    EXPECT_EQ(dw, D3DCULL_CCW);
    m_device.GetRenderState(D3DRS_ZENABLE, &dw);
    EXPECT_EQ(dw, static_cast<DWORD>(TRUE));
    m_device.GetRenderState(D3DRS_FOGENABLE, &dw);
    EXPECT_EQ(dw, static_cast<DWORD>(TRUE));
    m_device.GetRenderState(D3DRS_ALPHABLENDENABLE, &dw);
    EXPECT_EQ(dw, static_cast<DWORD>(FALSE));
    m_device.GetTextureStageState(0, D3DTSS_COLOROP, &dw);
    EXPECT_EQ(dw, D3DTOP_SELECTARG1);
    // The fill: (press, (press x, current y), current) then (current, (current x, press y), press).
    const std::vector<BYTE>& aBytes = m_selector.GetFillBuffer()->GetBytes();
    float afVertex[4];
    std::memcpy(afVertex, aBytes.data() + C_Selector::VERTEX_BYTES, sizeof(afVertex));
    EXPECT_EQ(afVertex[0], 100.0f);
    EXPECT_EQ(afVertex[1], 150.0f);
    DWORD dwColour = 0;
    std::memcpy(&dwColour, aBytes.data() + 16, 4);
    EXPECT_EQ(dwColour, C_Selector::FILL_COLOUR);
}

TEST_F(SelectorTest, RectangleReleaseSelectsTheLocalPlayersFormsOnScreen)
{
    // Without a local player the release clears the screen's selection, unless Control is held.
    CForm form;
    m_core.AddFormToSelection(&form);
    m_core.AddFormToSelection(&form);
    EXPECT_EQ(m_core.GetSelectedFormCount(), 1);
    Frame(100, 100, {WM_LBUTTONDOWN});
    EndFrame();
    Frame(300, 300, {WM_LBUTTONUP}, MK_CONTROL);
    EXPECT_EQ(m_core.GetSelectedFormCount(), 1);
    EndFrame();
    Frame(100, 100, {WM_LBUTTONDOWN});
    EndFrame();
    Frame(300, 300, {WM_LBUTTONUP});
    EXPECT_EQ(m_core.GetSelectedFormCount(), 0);
    EXPECT_EQ(m_core.GetSelectedForm(0), nullptr);
}

TEST_F(SelectorTest, PicksOfBothKinds)
{
    D3DXVECTOR3 vPoint(5, 5, 5);
    ASSERT_TRUE(PickGroundPointPrecise(&vPoint));
    ExpectNear(vPoint, D3DXVECTOR3(0, 0, 0), 1e-2f);
    ExpectNear(*PickGroundPoint(&vPoint), D3DXVECTOR3(0, 0, 0), 1e-2f);
    // Into the sky: the precise pick leaves the output, the other gives the origin.
    Frame(512, 0);
    vPoint = D3DXVECTOR3(5, 5, 5);
    EXPECT_FALSE(PickGroundPointPrecise(&vPoint));
    EXPECT_EQ(vPoint, D3DXVECTOR3(5, 5, 5));
    EXPECT_EQ(*PickGroundPoint(&vPoint), D3DXVECTOR3(0, 0, 0));
    // No ground plane.
    m_terrain.SetGroundObject(nullptr);
    Frame(512, 384);
    EXPECT_FALSE(PickGroundPointPrecise(nullptr));
}

TEST_F(SelectorTest, ALeftPressPicksForTheHostOncePickingIsOn)
{
    CPublicFunctionality* pFacade = CPublicFunctionality::GetInstance();
    D3DXVECTOR3 vPoint(1, 1, 1);
    // Nothing pending: the point under the cursor now, and false.
    EXPECT_FALSE(pFacade->GetMousePick(&vPoint));
    ExpectNear(vPoint, D3DXVECTOR3(0, 0, 0), 1e-2f);
    pFacade->SetGetMousePick(true);
    Frame(600, 384, {WM_LBUTTONDOWN});
    const D3DXVECTOR3 vPressed = m_pMouse->m_vPicked;
    // Right of the centre: looking along +y the screen's right is world -x.
    EXPECT_LT(vPressed.x, -10.0f);
    Frame(512, 384);
    EXPECT_TRUE(pFacade->GetMousePick(&vPoint));
    EXPECT_EQ(vPoint, vPressed);
    EXPECT_FALSE(pFacade->GetMousePick(&vPoint));
    pFacade->SetGetMousePick(false);
    CPublicFunctionality::DeleteInstance();
}

TEST_F(SelectorTest, GroundPicksOnAMapTheMapToolWrote)
{
    const std::filesystem::path data =
        std::filesystem::path(VARANDELS_TEST_DATA).parent_path().parent_path().parent_path() / "data";
    CTempDir dir;
    std::filesystem::copy_file(data / "Terepek/VARANDE_MAP0/Varande_Map0.KTF", "map.KTF");
    CTerrain map;
    ASSERT_TRUE(map.Load("", "map.KTF", TERRAIN_LOAD_FULL));
    ASSERT_NE(map.GetGroundObject(), nullptr);
    m_core.m_pTerrain = &map;
    const CMesh* pGround = map.GetGroundObject()->GetMesh()->GetMesh(0);
    const float h = pGround->m_vSize.x / 2;
    // The tool's ground is one triangle of its four corners: (-h, -h), (-h, h), (h, h).
    struct SCase
    {
        D3DXVECTOR3 vLookAt;
        bool bHit;
    };
    const SCase aCases[] = {{{-h / 2, h / 2, 0}, true}, {{h / 2, -h / 2, 0}, false}, {{3 * h, 0, 0}, false}};
    for (const SCase& c : aCases)
    {
        m_pCamera->SetViewParams(c.vLookAt.x, c.vLookAt.y - 100, 500, c.vLookAt.x, c.vLookAt.y, c.vLookAt.z, 0, 0, 1);
        Frame(512, 384);
        D3DXVECTOR3 vPoint;
        EXPECT_EQ(PickGroundPointPrecise(&vPoint), c.bHit) << c.vLookAt.x;
        if (c.bHit)
            ExpectNear(vPoint, c.vLookAt, 0.5f);
    }
    m_core.m_pTerrain = nullptr;
}
} // namespace
