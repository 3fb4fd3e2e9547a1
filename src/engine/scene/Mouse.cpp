/*
 * Turns window messages into mouse state that other code polls. HandleMessage sends moves to Move,
 * keeps the wheel in m_fWheel and passes buttons through ClientMessage to HandleButton, then
 * records the event if the system replay is recording. PlayReplayItem feeds recorded events back
 * through HandleMessage, so live and replayed input share one path. Button messages take their
 * position from the last move, so moves have to arrive before the presses that depend on them.
 * ResetState has to run after the frame's readers, since it wipes the edge flags they look at.
 */
#include "engine/scene/Mouse.h"

#include "engine/models/HierarchyMesh.h"
#include "engine/models/Mesh.h"
#include "engine/render/RenderCore.h"
#include "engine/scene/Camera.h"
#include "engine/terrain/SceneEngine.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainMesh.h"
#include "platform/engine/Engine.h"
#include "platform/win32/KeyState.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/SdlEvents.h"
#include "system/core/Core.h"
#include "system/core/DisplayGlobals.h"
#include "system/core/commands/UIReplayItem.h"
#include "system/foundation/options/HotKeyTable.h"

#include <cmath>
#include <cstdint>

namespace
{
// The replay's event codes of the mouse, in the order of their messages.
enum EMouseEvent
{
    ME_LEFT_DOWN = 0,
    ME_LEFT_UP = 1,
    ME_LEFT_DOUBLE = 2,
    ME_MIDDLE_DOWN = 3,
    ME_MIDDLE_UP = 4,
    ME_MIDDLE_DOUBLE = 5,
    ME_RIGHT_DOWN = 6,
    ME_RIGHT_UP = 7,
    ME_RIGHT_DOUBLE = 8,
    ME_MOVE = 9,
    ME_WHEEL = 10,
};

// Indexed by the codes 0 to 8 above, so both lists must keep the same order: code 7, ME_RIGHT_UP,
// finds WM_RBUTTONUP.
constexpr UINT kReplayedMessages[] = {WM_LBUTTONDOWN, WM_LBUTTONUP,   WM_LBUTTONDBLCLK, WM_MBUTTONDOWN, WM_MBUTTONUP,
                                      WM_MBUTTONDBLCLK, WM_RBUTTONDOWN, WM_RBUTTONUP,   WM_RBUTTONDBLCLK};

// The client message of a non-client button message; others unchanged.
UINT ClientMessage(UINT nMessage)
{
    switch (nMessage)
    {
    case WM_NCLBUTTONDOWN:
        return WM_LBUTTONDOWN;
    case WM_NCLBUTTONUP:
        return WM_LBUTTONUP;
    case WM_NCRBUTTONDOWN:
        return WM_RBUTTONDOWN;
    case WM_NCRBUTTONUP:
        return WM_RBUTTONUP;
    case WM_NCMBUTTONDOWN:
        return WM_MBUTTONDOWN;
    case WM_NCMBUTTONUP:
        return WM_MBUTTONUP;
    default:
        return nMessage;
    }
}

// One axis of a move: the window coordinate in the rectangle's extent, scaled to the back
// buffer. A coordinate past the extent + 1 becomes 0; an empty extent scales nothing.
float ScaleAxis(std::uint32_t& nCoordinate, std::int32_t nExtent, unsigned int nBackBuffer)
{
    // Coordinates come as unsigned 16-bit words, so a point 5 pixels left of the window reads as
    // 65531 and becomes 0 here. The caller's variable changes too, so the replay item records the
    // 0.
    if (static_cast<std::int64_t>(nCoordinate) > static_cast<std::int64_t>(nExtent) + 1)
        nCoordinate = 0;
    if (nExtent <= 0)
        return static_cast<float>(nCoordinate);
    // With an extent of 800 and a back buffer of 1600, coordinate 400 becomes 800.
    return static_cast<float>(nCoordinate) * static_cast<float>(nBackBuffer) / static_cast<float>(nExtent);
}

bool IsKeyHeld(int nKey)
{
    return (GetKeyState(nKey) & 0x8000) != 0;
}
} // namespace

C_Mouse::C_Mouse(HWND hWnd)
{
    GetClientRect(hWnd, &m_rWindow);
}

void C_Mouse::ResetState(bool bReleaseButtons)
{
    m_fWheel = 0.0f;
    m_bLeftReleased = m_bRightReleased = m_bMiddleReleased = false;
    m_bLeftClick = m_bRightClick = m_bMiddleClick = false;
    m_bLeftDoubleClick = m_bRightDoubleClick = m_bMiddleDoubleClick = false;
    m_fPrevX = m_fX;
    m_fPrevY = m_fY;
    if (bReleaseButtons)
        m_bLeftButtonDown = m_bRightButtonDown = m_bMiddleButtonDown = false;
}

bool C_Mouse::HandleMessage(UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    int nItemX = -1;
    int nItemY = -1;
    short nWheel = 0;
    int nKind = -1;
    if (nMessage == WM_MOUSEMOVE)
    {
        Move(lParam, nItemX, nItemY);
        nKind = ME_MOVE;
    }
    else if (nMessage == WM_MOUSEWHEEL)
    {
        // The wheel turn is the signed high word of wParam: 0xFF88 has to pass through short to
        // become -120.
        nWheel = static_cast<short>(static_cast<std::uint16_t>((static_cast<std::uint64_t>(wParam) >> 16) & 0xFFFF));
        m_fWheel = static_cast<float>(nWheel);
        nKind = ME_WHEEL;
    }
    else
    {
        nKind = HandleButton(ClientMessage(nMessage));
        if (nKind < 0)
            return false;
        // Cleared only after HandleButton, because the release handlers still need to know whether
        // a drag was under way.
        m_bDragging = false;
        m_bControl = (wParam & MK_CONTROL) != 0;
        m_bShift = (wParam & MK_SHIFT) != 0;
    }
    if (gReplayFlags & REPLAY_RECORD_SYSTEM)
        Record(nKind, nItemX, nItemY, nWheel);
    return true;
}

void C_Mouse::Move(LPARAM lParam, int& nItemX, int& nItemY)
{
    m_fPrevX = m_fX;
    m_fPrevY = m_fY;
    std::uint32_t x = static_cast<std::uint32_t>(lParam) & 0xFFFF;
    std::uint32_t y = (static_cast<std::uint32_t>(lParam) >> 16) & 0xFFFF;
    const C_Engine* pEngine = GetSceneEngine();
    const RECT* pDisplay = pEngine ? pEngine->GetDisplayRect() : nullptr;
    // Raw coordinates apply only while the scene engine supplies no display rectangle, and they
    // skip both the range check and the scaling.
    if (!pDisplay && m_bRawCoordinates)
    {
        m_fX = static_cast<float>(x);
        m_fY = static_cast<float>(y);
    }
    else
    {
        const RECT& r = pDisplay ? *pDisplay : m_rWindow;
        m_fX = ScaleAxis(x, r.right - r.left, gPresentParameters.BackBufferWidth);
        m_fY = ScaleAxis(y, r.bottom - r.top, gPresentParameters.BackBufferHeight);
    }
    const bool bAnyDown = m_bLeftButtonDown || m_bRightButtonDown || m_bMiddleButtonDown;
    // Exactly 10 pixels is no drag yet: with a press at x = 100, a move to 110 does not start one
    // and a move to 111 does. The flag then stays set until the next button message, even if the
    // cursor comes back, and the anchor marks the press point.
    if (bAnyDown && (std::fabs(m_fX - m_fPressX) > DRAG_THRESHOLD || std::fabs(m_fY - m_fPressY) > DRAG_THRESHOLD))
    {
        m_bDragging = true;
        m_fAnchorX = m_fPressX;
        m_fAnchorY = m_fPressY;
    }
    // Window coordinates, not scaled ones, go into the replay item, since Move scales them again
    // at playback.
    nItemX = static_cast<int>(x);
    nItemY = static_cast<int>(y);
}

void C_Mouse::Press()
{
    m_fPressX = m_fX;
    m_fPressY = m_fY;
}

int C_Mouse::HandleButton(UINT nMessage)
{
    switch (nMessage)
    {
    case WM_LBUTTONDOWN:
        if (m_bPickOnPress)
        {
            // Picked during the message itself, so the point belongs to the camera as it stands at
            // the press.
            PickGroundPoint(&m_vPicked);
            m_bPickPending = true;
        }
        m_bLeftButtonDown = true;
        m_bLeftReleased = false;
        Press();
        return ME_LEFT_DOWN;
    case WM_LBUTTONUP:
        LeftUp();
        return ME_LEFT_UP;
    case WM_LBUTTONDBLCLK:
        // The button counts as not held, so the button-up that follows a double-click adds neither
        // a click nor a release in LeftUp.
        m_bLeftButtonDown = m_bLeftReleased = m_bLeftClick = false;
        m_bLeftDoubleClick = true;
        return ME_LEFT_DOUBLE;
    case WM_RBUTTONDOWN:
        m_bRightButtonDown = true;
        m_bRightReleased = false;
        Press();
        return ME_RIGHT_DOWN;
    case WM_RBUTTONUP:
        RightUp();
        return ME_RIGHT_UP;
    case WM_RBUTTONDBLCLK:
        m_bRightButtonDown = m_bRightReleased = m_bRightClick = false;
        m_bRightDoubleClick = true;
        return ME_RIGHT_DOUBLE;
    case WM_MBUTTONDOWN:
        m_bMiddleButtonDown = true;
        m_bMiddleReleased = m_bMiddleClick = false;
        Press();
        return ME_MIDDLE_DOWN;
    case WM_MBUTTONUP:
        m_bMiddleButtonDown = false;
        m_bMiddleReleased = true;
        if (!m_bDragging)
            m_bMiddleClick = true;
        m_fAnchorX = m_fX;
        m_fAnchorY = m_fY;
        return ME_MIDDLE_UP;
    case WM_MBUTTONDBLCLK:
        m_bMiddleButtonDown = m_bMiddleReleased = m_bMiddleClick = false;
        m_bMiddleDoubleClick = true;
        Press();
        return ME_MIDDLE_DOUBLE;
    default:
        return -1;
    }
}

void C_Mouse::LeftUp()
{
    // A click needs a held button and no double-click still flagged; a drag prevents it unless
    // m_bDragReleaseClicks is set. This test and the next read m_bLeftButtonDown, so it may be
    // cleared only after them.
    if ((!m_bDragging || m_bDragReleaseClicks) && m_bLeftButtonDown && !m_bLeftDoubleClick)
        m_bLeftClick = true;
    if (m_bLeftButtonDown)
        m_bLeftReleased = true;
    m_bLeftButtonDown = false;
    m_fAnchorX = m_fX;
    m_fAnchorY = m_fY;
}

void C_Mouse::RightUp()
{
    // The right button does not consult m_bDragReleaseClicks: letting go after a drag sets
    // m_bRightReleased but gives no click.
    if (!m_bDragging && m_bRightButtonDown && !m_bRightDoubleClick)
        m_bRightClick = true;
    if (m_bRightButtonDown)
        m_bRightReleased = true;
    m_bRightButtonDown = false;
    m_fAnchorX = m_fX;
    m_fAnchorY = m_fY;
}

void C_Mouse::Record(int nKind, int nX, int nY, short nWheel) const
{
    if (!gpCore)
        return;
    CUIReplayItem item;
    item.dwTime = gpUI ? static_cast<ULONG>(gpUI->GetClock()) : 0;
    item.fKeyboard = false;
    // The cast keeps the bits, so -120 is stored as 65416; PlayReplayItem shifts them back into
    // the high word, where HandleMessage recovers the sign.
    item.wKey = static_cast<WORD>(nWheel);
    item.fShift = IsKeyHeld(VK_SHIFT);
    item.fCtrl = IsKeyHeld(VK_CONTROL);
    item.fAlt = IsKeyHeld(VK_MENU);
    item.nX = nX;
    item.nY = nY;
    item.dwEvent = static_cast<ULONG>(nKind);
    gpCore->AddUIReplayItem(item);
}

void C_Mouse::PlayReplayItem(const CUIReplayItem& item)
{
    if (item.fKeyboard)
        return;
    if (item.dwEvent <= ME_RIGHT_DOUBLE)
    {
        const WPARAM wParam = (item.fCtrl ? MK_CONTROL : 0) | (item.fShift ? MK_SHIFT : 0);
        // No position is passed: HandleButton works from m_fX and m_fY, which the replayed moves
        // have set.
        HandleMessage(kReplayedMessages[item.dwEvent], wParam, 0);
    }
    else if (item.dwEvent == ME_MOVE)
    {
        // Packs the position as a move message carries it: x = 300 and y = 200 become 0x00C8012C.
        const std::uint32_t nLow = static_cast<std::uint32_t>(item.nX) & 0xFFFF;
        const std::uint32_t nHigh = static_cast<std::uint32_t>(item.nY) & 0xFFFF;
        HandleMessage(WM_MOUSEMOVE, 0, static_cast<LPARAM>((nHigh << 16) | nLow));
    }
    else if (item.dwEvent == ME_WHEEL)
        HandleMessage(WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<std::uint32_t>(item.wKey) << 16), 0);
    else
        HandleMessage(0, 0, 0);
}

// Writes through pOut, which must not be null, and returns the same pointer. The origin is stored
// first, so a caller cannot tell a miss from a hit exactly there.
D3DXVECTOR3* PickGroundPoint(D3DXVECTOR3* pOut)
{
    *pOut = D3DXVECTOR3();
    const CTerrain* pTerrain = gpRenderCore ? gpRenderCore->m_pTerrain : nullptr;
    const CTerrainMesh* pGround = pTerrain ? pTerrain->GetGroundObject() : nullptr;
    const CHierarchyMesh* pMesh = pGround ? pGround->GetMesh() : nullptr;
    if (!pMesh || !gpCamera)
        return pOut;
    for (int i = 0; i < pMesh->GetMeshCount(); ++i)
    {
        D3DXVECTOR3 vHit;
        // The first mesh hit wins, in list order; later meshes are not compared for distance.
        if (pMesh->GetMesh(i)->Intersect(nullptr, -1, gpCamera->GetPickOrigin(), gpCamera->GetPickDirection(), true,
                                         &vHit))
        {
            *pOut = vHit;
            break;
        }
    }
    return pOut;
}
