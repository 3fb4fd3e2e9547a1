/*
 * Turns the frame's mouse state into a selection rectangle, a dragged ground direction and a
 * click, and draws the rectangle over the scene. Update runs the direction drag, the rectangle,
 * the hand-over on release and the clicks in that order, and their results stay in members until a
 * Take call, Reset or a later Update changes them. Update also writes the rectangle's corners to
 * two small vertex buffers, and Draw renders what they hold, so Update has to come first.
 */
#include "engine/scene/Selector.h"

#include "engine/models/HierarchyMesh.h"
#include "engine/models/Mesh.h"
#include "engine/render/BattleCoreBase.h"
#include "engine/render/RenderCore.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Mouse.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainMesh.h"
#include "platform/engine/D3DWatch.h"
#include "platform/win32/KeyState.h"
#include "system/core/CoreFrameServices.h"
#include "system/foundation/options/HotKeyTable.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace
{
constexpr UINT FILL_VERTICES = 6;
constexpr UINT OUTLINE_VERTICES = 5;

struct SScreenVertex
{
    // Field order and size (four floats and a colour, 4 bytes each, 20 in all) must match
    // D3DFVF_XYZRHW | D3DFVF_DIFFUSE, the layout by which the device reads the buffers.
    float x, y, z, rhw;
    DWORD dwColour;
};
static_assert(sizeof(SScreenVertex) == C_Selector::VERTEX_BYTES);

CBattleCoreBase* BattleCore()
{
    return dynamic_cast<CBattleCoreBase*>(gpRenderCore);
}

bool IsWorldInputAllowed()
{
    const CBattleCoreBase* pCore = BattleCore();
    return !pCore || pCore->IsWorldInputAllowed();
}

bool IsOverWindow()
{
    return gpUI && gpUI->IsMouseOverWindow();
}

bool IsOverMiniMap()
{
    return gpUI && gpUI->IsMouseOverMiniMap();
}

// Gives null without a device; Fill and Draw test for that. The managed pool lets Direct3D bring
// the contents back after a device reset.
IDirect3DVertexBuffer9* CreateBuffer(UINT nVertices)
{
    IDirect3DVertexBuffer9* pBuffer = nullptr;
    if (gpD3DDevice)
        CD3DWatch::SafeCreateVertexBuffer(__FILE__, __LINE__, gpD3DDevice, nVertices * C_Selector::VERTEX_BYTES, 0,
                                          D3DFVF_XYZRHW | D3DFVF_DIFFUSE, D3DPOOL_MANAGED, &pBuffer);
    return pBuffer;
}

void Fill(IDirect3DVertexBuffer9* pBuffer, const SScreenVertex* pVertices, UINT nVertices)
{
    void* pData = nullptr;
    if (!pBuffer || pBuffer->Lock(0, 0, &pData, 0) != S_OK || !pData)
        return;
    std::memcpy(pData, pVertices, nVertices * sizeof(SScreenVertex));
    pBuffer->Unlock();
}
} // namespace

C_Selector::C_Selector(C_Mouse* pMouse) : m_pMouse(pMouse)
{
    m_pFill = CreateBuffer(FILL_VERTICES);
    m_pOutline = CreateBuffer(OUTLINE_VERTICES);
}

C_Selector::~C_Selector()
{
    CD3DWatch::SafeRelease(__FILE__, __LINE__, &m_pFill);
    CD3DWatch::SafeRelease(__FILE__, __LINE__, &m_pOutline);
}

void C_Selector::SetGroundMesh(const CMesh& mesh)
{
    m_pGroundMesh = std::make_unique<CMesh>(mesh);
}

void C_Selector::Reset()
{
    m_bClickPointValid = false;
    m_nClickKind = CLICK_NONE;
}

// A valid point is handed out once, but the kind stays stored: after a left click with a point the
// first call gives 1, the second finds 1 below CLICK_LEFT_DOUBLE and gives 0. The comparison
// relies on the double clicks having the highest enum values.
int C_Selector::TakeClick(D3DXVECTOR3* pPoint)
{
    if (m_bClickPointValid)
    {
        if (pPoint)
            *pPoint = m_vClickPoint;
        m_bClickPointValid = false;
        return m_nClickKind;
    }
    if (m_nClickKind < CLICK_LEFT_DOUBLE)
        return CLICK_NONE;
    const int nKind = m_nClickKind;
    m_nClickKind = CLICK_NONE;
    return nKind;
}

// The reference is to the member, which a later drag overwrites. m_bRightDragging stays set, so a
// drag still active at the next Update keeps its start point.
const D3DXVECTOR3& C_Selector::TakeDragDirection()
{
    m_nDragState = DRAG_NONE;
    return m_vDragDirection;
}

void C_Selector::Update()
{
    // The high bit of GetKeyState means the key is down. While Alt is held or the core forbids
    // input, drag and click state stay as they were.
    if (!m_pMouse || (GetKeyState(VK_MENU) & 0x8000) || !IsWorldInputAllowed())
        return;
    UpdateDirectionDrag();
    UpdateRectangle();
    CBattleCoreBase* pCore = BattleCore();
    // UpdateRectangle writes m_rect only while the button is held, so the release hands over the
    // rectangle stored during the drag. A release that counts as a click selects nothing here.
    if (m_pMouse->m_bLeftReleased && !m_pMouse->m_bLeftClick && m_bRectangleEnabled)
    {
        if (pCore)
            pCore->SelectInRect(m_rect);
        m_nDragState = DRAG_NONE;
    }
    UpdateClicks();
}

void C_Selector::UpdateDirectionDrag()
{
    const CBattleCoreBase* pCore = BattleCore();
    const bool bActive = m_pMouse->m_bRightButtonDown && m_pMouse->m_bDragging && !m_pMouse->m_bControl && pCore &&
                         pCore->GetSelectedFormCount() > 0 && gpCoreFrameServices &&
                         gpCoreFrameServices->GetCoreType() == ICoreFrameServices::CORE_TYPE_BATTLE &&
                         !IsOverWindow() && !IsOverMiniMap();
    // DRAG_ENDED is set on the first inactive frame after a drag, whether the button went up, Ctrl
    // was pressed or the cursor moved over a window.
    if (!bActive)
    {
        if (m_bRightDragging)
        {
            m_bRightDragging = false;
            m_nDragState = DRAG_ENDED;
        }
        return;
    }
    m_nDragState = DRAG_RUNNING;
    // The start is picked on the first active frame only, and later frames measure from it. From
    // (10, 20, 0) to (10, 50, 0) the difference (0, 30, 0) normalises to (0, 1, 0). When the later
    // pick misses, the last direction stays.
    if (!m_bRightDragging)
        PickGroundPointPrecise(&m_vDragStart);
    m_bRightDragging = true;
    D3DXVECTOR3 vPoint;
    if (PickGroundPointPrecise(&vPoint))
    {
        const D3DXVECTOR3 vDirection = vPoint - m_vDragStart;
        D3DXVec3Normalize(&m_vDragDirection, &vDirection);
    }
}

// Reads m_pMouse unchecked; Update and Draw test it first.
bool C_Selector::IsRectangleDragged() const
{
    return m_pMouse->m_bLeftButtonDown && m_pMouse->m_bDragging && m_bRectangleEnabled && !IsOverWindow();
}

void C_Selector::UpdateRectangle()
{
    if (!IsRectangleDragged())
        return;
    const C_Mouse& m = *m_pMouse;
    // Sorting each pair of coordinates makes the rectangle independent of the drag direction: a
    // press at (100, 50) dragged to (40, 90) gives left 40, right 100, top 50, bottom 90.
    if (m.m_fX != m.m_fPressX || m.m_fY != m.m_fPressY)
    {
        m_rect.left = static_cast<std::int32_t>(std::min(m.m_fPressX, m.m_fX));
        m_rect.right = static_cast<std::int32_t>(std::max(m.m_fPressX, m.m_fX));
        m_rect.top = static_cast<std::int32_t>(std::min(m.m_fPressY, m.m_fY));
        m_rect.bottom = static_cast<std::int32_t>(std::max(m.m_fPressY, m.m_fY));
    }
    FillBuffers();
}

void C_Selector::FillBuffers() const
{
    const float px = m_pMouse->m_fPressX;
    const float py = m_pMouse->m_fPressY;
    const float cx = m_pMouse->m_fX;
    const float cy = m_pMouse->m_fY;
    // The fill is two triangles sharing the diagonal from press point to cursor. The outline
    // repeats its first corner, so a strip of five vertices closes with four lines.
    const SScreenVertex aFill[FILL_VERTICES] = {
        {px, py, 0.0f, 1.0f, FILL_COLOUR}, {px, cy, 0.0f, 1.0f, FILL_COLOUR}, {cx, cy, 0.0f, 1.0f, FILL_COLOUR},
        {cx, cy, 0.0f, 1.0f, FILL_COLOUR}, {cx, py, 0.0f, 1.0f, FILL_COLOUR}, {px, py, 0.0f, 1.0f, FILL_COLOUR}};
    const SScreenVertex aOutline[OUTLINE_VERTICES] = {
        {px, py, 0.0f, 1.0f, OUTLINE_COLOUR}, {cx, py, 0.0f, 1.0f, OUTLINE_COLOUR}, {cx, cy, 0.0f, 1.0f, OUTLINE_COLOUR},
        {px, cy, 0.0f, 1.0f, OUTLINE_COLOUR}, {px, py, 0.0f, 1.0f, OUTLINE_COLOUR}};
    Fill(m_pFill, aFill, FILL_VERTICES);
    Fill(m_pOutline, aOutline, OUTLINE_VERTICES);
}

// Later tests override earlier ones: a double click flagged together with its single click
// replaces the kind but keeps the point. A right click replaces a left click's point too, even
// when its own pick misses.
void C_Selector::UpdateClicks()
{
    // A click whose pick misses gives no point, so no ground order follows it.
    if (m_pMouse->m_bLeftClick)
    {
        m_bClickPointValid = PickGroundPointPrecise(&m_vClickPoint);
        m_nClickKind = CLICK_LEFT;
    }
    if (m_pMouse->m_bRightClick)
    {
        m_bClickPointValid = PickGroundPointPrecise(&m_vClickPoint);
        m_nClickKind = CLICK_RIGHT;
    }
    if (m_pMouse->m_bMiddleClick)
        m_nClickKind = CLICK_MIDDLE;
    if (m_pMouse->m_bLeftDoubleClick)
        m_nClickKind = CLICK_LEFT_DOUBLE;
    if (m_pMouse->m_bRightDoubleClick)
        m_nClickKind = CLICK_RIGHT_DOUBLE;
    if (m_pMouse->m_bMiddleDoubleClick)
        m_nClickKind = CLICK_MIDDLE_DOUBLE;
}

void C_Selector::Draw() const
{
    IDirect3DDevice9* pDevice = gpD3DDevice;
    if (!m_pMouse || !pDevice || !IsWorldInputAllowed() || !IsRectangleDragged())
        return;
    constexpr D3DRENDERSTATETYPE kSaved[] = {D3DRS_CULLMODE, D3DRS_FOGENABLE, D3DRS_ALPHATESTENABLE, D3DRS_ZENABLE,
                                             D3DRS_ALPHABLENDENABLE};
    DWORD adwSaved[std::size(kSaved)] = {};
    for (size_t i = 0; i < std::size(kSaved); ++i)
        pDevice->GetRenderState(kSaved[i], &adwSaved[i]);
    DWORD dwColourOp = 0;
    pDevice->GetTextureStageState(0, D3DTSS_COLOROP, &dwColourOp);

    // The winding of the corners changes with the drag direction, so culling must be off or some
    // drags would show no fill. Without the depth test the overlay lies on top of the scene.
    pDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    pDevice->SetRenderState(D3DRS_FOGENABLE, FALSE);
    pDevice->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    pDevice->SetRenderState(D3DRS_ZENABLE, FALSE);
    pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    pDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_DISABLE);
    D3DXMATRIX mIdentity;
    D3DXMatrixIdentity(&mIdentity);
    pDevice->SetTransform(D3DTS_WORLD, &mIdentity);
    pDevice->SetVertexShader(nullptr);
    pDevice->SetPixelShader(nullptr);
    pDevice->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
    if (m_pFill)
    {
        pDevice->SetStreamSource(0, m_pFill, 0, VERTEX_BYTES);
        pDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2);
    }
    if (m_pOutline)
    {
        pDevice->SetStreamSource(0, m_pOutline, 0, VERTEX_BYTES);
        pDevice->DrawPrimitive(D3DPT_LINESTRIP, 0, 4);
    }

    for (size_t i = 0; i < std::size(kSaved); ++i)
        pDevice->SetRenderState(kSaved[i], adwSaved[i]);
    pDevice->SetTextureStageState(0, D3DTSS_COLOROP, dwColourOp);
}

bool PickGroundPointPrecise(D3DXVECTOR3* pOut)
{
    const CTerrain* pTerrain = gpRenderCore ? gpRenderCore->m_pTerrain : nullptr;
    const CTerrainMesh* pGround = pTerrain ? pTerrain->GetGroundObject() : nullptr;
    const CHierarchyMesh* pMesh = pGround ? pGround->GetMesh() : nullptr;
    if (!pMesh || !gpCamera)
        return false;
    for (int i = 0; i < pMesh->GetMeshCount(); ++i)
    {
        // The hit goes into a local first, so a miss can't touch the caller's value. With a null
        // pOut the call just tells whether the ray hits.
        D3DXVECTOR3 vHit;
        if (pMesh->GetMesh(i)->IntersectPrecise(nullptr, -1, gpCamera->GetPickOrigin(), gpCamera->GetPickDirection(),
                                                true, &vHit, nullptr))
        {
            if (pOut)
                *pOut = vHit;
            return true;
        }
    }
    return false;
}
