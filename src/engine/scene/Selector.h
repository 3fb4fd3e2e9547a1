#pragma once
// C_Selector: the drag selection, reached through gpSelector. Once a frame it turns the mouse
// record into the selection rectangle (drawn while the left button drags, handed to the battle
// core on release), the facing direction dragged out on the ground with the right button while
// forms are selected, and the ground point and kind of the frame's click. It reads the battle
// and never changes it: the battle core's selection is the screen's, and orders come from the
// battle core's own reading of TakeClick and the drag direction.

#include "platform/d3d9/Device.h"
#include "platform/d3d9/Math.h"
#include "platform/engine/DeviceRestorable.h"
#include "platform/win32/WindowHandle.h"

#include <memory>

class C_Halo;
class C_Mouse;
class CMesh;

class C_Selector : public CDeviceRestorable
{
public:
    enum EClickKind
    {
        CLICK_NONE = 0,
        CLICK_LEFT = 1,
        CLICK_RIGHT = 2,
        CLICK_MIDDLE = 3,
        CLICK_LEFT_DOUBLE = 4,
        CLICK_RIGHT_DOUBLE = 5,
        CLICK_MIDDLE_DOUBLE = 6,
    };
    enum EDragState
    {
        DRAG_NONE = 0,
        DRAG_RUNNING = 1,
        DRAG_ENDED = 2,
    };
    static constexpr DWORD FILL_COLOUR = 0x3F7FAFFF;
    static constexpr DWORD OUTLINE_COLOUR = 0x7FFFFFFF;
    static constexpr UINT VERTEX_BYTES = 20;

    // The mouse is not owned; without one nothing updates. Both buffers go on the scene's
    // device when there is one.
    explicit C_Selector(C_Mouse* pMouse);
    ~C_Selector() override;
    C_Selector(const C_Selector&) = delete;
    C_Selector& operator=(const C_Selector&) = delete;

    void Update();
    void Draw() const;
    // Ends the frame's click: no valid point, kind 0.
    void Reset();
    // The click kind with its point when the point is valid (once); without one 0, except the
    // double clicks, which are answered once without a point.
    int TakeClick(D3DXVECTOR3* pPoint);
    const D3DXVECTOR3& GetDragDirection() const { return m_vDragDirection; }
    const D3DXVECTOR3& TakeDragDirection();
    const D3DXVECTOR3& GetDragStart() const { return m_vDragStart; }
    int GetDragState() const { return m_nDragState; }
    const RECT& GetRect() const { return m_rect; }
    int GetClickKind() const { return m_nClickKind; }
    bool IsClickPointValid() const { return m_bClickPointValid; }

    void SetNet(C_Halo* pNet) { m_pNet = pNet; }
    C_Halo* GetNet() const { return m_pNet; }
    // Keeps a copy; the map's own mesh may go with its map.
    void SetGroundMesh(const CMesh& mesh);
    const CMesh* GetGroundMesh() const { return m_pGroundMesh.get(); }
    void SetRectangleEnabled(bool bOn) { m_bRectangleEnabled = bOn; }
    bool IsRectangleEnabled() const { return m_bRectangleEnabled; }
    IDirect3DVertexBuffer9* GetFillBuffer() const { return m_pFill; }
    IDirect3DVertexBuffer9* GetOutlineBuffer() const { return m_pOutline; }

private:
    bool IsRectangleDragged() const;
    void UpdateDirectionDrag();
    void UpdateRectangle();
    void UpdateClicks();
    void FillBuffers() const;

    IDirect3DVertexBuffer9* m_pFill = nullptr;
    IDirect3DVertexBuffer9* m_pOutline = nullptr;
    C_Mouse* m_pMouse;        // not owned
    C_Halo* m_pNet = nullptr; // not owned
    std::unique_ptr<CMesh> m_pGroundMesh;
    D3DXVECTOR3 m_vClickPoint;
    bool m_bClickPointValid = false;
    RECT m_rect;
    int m_nClickKind = CLICK_NONE;
    D3DXVECTOR3 m_vDragDirection{0.0f, 1.0f, 0.0f};
    D3DXVECTOR3 m_vDragStart;
    bool m_bRightDragging = false;
    int m_nDragState = DRAG_NONE;
    bool m_bRectangleEnabled = false;
};

// The camera's pick ray against the current battle scene's ground plane, nearest hit; false
// (the output untouched) without one or without a hit.
bool PickGroundPointPrecise(D3DXVECTOR3* pOut);

// Made by the game construction, deleted by its tear-down; null outside them. Not owned here.
inline C_Selector* gpSelector = nullptr;
