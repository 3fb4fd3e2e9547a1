#pragma once
// C_Mouse: the one shared mouse record, reached through gpMouse, that the window's mouse
// messages fill and the screen cores, the selector, the camera and the interface read: the
// cursor in back-buffer pixels, the buttons held, the one-frame edge flags (released, clicked,
// double-clicked), the drag, the modifier keys of the last button message and the wheel.
// ResetState ends a frame of input. While the system replay records, every handled message
// becomes a UI replay item; PlayReplayItem hands a recorded item back as its message. The
// mouse may pick the ground under the cursor on a left press for the host's pick query.

#include "platform/d3d9/Math.h"
#include "platform/engine/DeviceRestorable.h"
#include "platform/win32/Types.h"
#include "platform/win32/WindowHandle.h"

class CUIReplayItem;

class C_Mouse : public CDeviceRestorable
{
public:
    // A move farther than this from the press position, on either axis, is a drag.
    static constexpr float DRAG_THRESHOLD = 10.0f;

    // Takes the window's client rectangle once; everything else starts at zero.
    explicit C_Mouse(HWND hWnd);

    // True for the messages it handles (the mouse's client and non-client button messages, the
    // move and the wheel); any other message changes nothing.
    bool HandleMessage(UINT nMessage, WPARAM wParam, LPARAM lParam);
    // Clears the wheel and the nine edge flags and takes the current position as the previous
    // one; with true also lets go of the three buttons. The drag flag stays.
    void ResetState(bool bReleaseButtons);
    void SetRawCoordinates(bool bRaw) { m_bRawCoordinates = bRaw; }
    void PlayReplayItem(const CUIReplayItem& item);
    const RECT& GetWindowRect() const { return m_rWindow; }

    RECT m_rWindow;
    float m_fX = 0.0f;
    float m_fY = 0.0f;
    float m_fPrevX = 0.0f;
    float m_fPrevY = 0.0f;
    float m_fPressX = 0.0f;
    float m_fPressY = 0.0f;
    float m_fAnchorX = 0.0f;
    float m_fAnchorY = 0.0f;
    float m_fWheel = 0.0f;
    bool m_bLeftButtonDown = false;
    bool m_bRightButtonDown = false;
    bool m_bMiddleButtonDown = false;
    bool m_bLeftReleased = false;
    bool m_bRightReleased = false;
    bool m_bMiddleReleased = false;
    bool m_bLeftClick = false;
    bool m_bRightClick = false;
    bool m_bMiddleClick = false;
    bool m_bLeftDoubleClick = false;
    bool m_bRightDoubleClick = false;
    bool m_bMiddleDoubleClick = false;
    bool m_bDragging = false;
    bool m_bControl = false;
    bool m_bShift = false;
    bool m_bRawCoordinates = false;
    // Written by the battle core each frame: a left release after a drag still clicks.
    bool m_bDragReleaseClicks = false;
    bool m_bPickPending = false;
    bool m_bPickOnPress = false;
    D3DXVECTOR3 m_vPicked;

private:
    // The event code of a handled message, -1 for one not handled.
    int HandleButton(UINT nMessage);
    void Move(LPARAM lParam, int& nItemX, int& nItemY);
    void LeftUp();
    void RightUp();
    void Press();
    void Record(int nKind, int nX, int nY, short nWheel) const;
};

// The ground point under the cursor: where the camera's pick ray meets the current battle
// scene's ground plane; the origin when there is none or nothing is hit.
D3DXVECTOR3* PickGroundPoint(D3DXVECTOR3* pOut);

// Made by the game construction, deleted by its tear-down; null outside them. Not owned here.
inline C_Mouse* gpMouse = nullptr;
