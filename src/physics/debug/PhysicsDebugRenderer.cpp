/*
 * Copies the renderable's points, lines and triangles into plain coloured vertices and draws each
 * kind in one call. RenderPhysicsDebug sets the shared states and reuses one vertex list,
 * DrawVertices moves the list through a temporary buffer, and DrawDebugPrimitives sets up the
 * texture stages and draws. The world transform, texture stage states, stream source and vertex
 * format are left as set here.
 */
#include "physics/debug/PhysicsDebugRenderer.h"

#include "platform/engine/D3DWatch.h"
#include "platform/physx/NxDebugRenderable.h"

#include <cstring>
#include <vector>

namespace
{
// Position and diffuse colour, the layout of a debug point.
constexpr DWORD kFormat = 0x42;

struct SDebugVertex
{
    NxVec3 p;
    DWORD nColour;
};
// The size is the stride handed to the device: 12 bytes of position and 4 of colour, with no
// padding.
static_assert(sizeof(SDebugVertex) == 16);

// nCount is in primitives, not vertices: 5 lines come with 10 vertices and a count of 5.
void DrawVertices(IDirect3DDevice9* pDevice, const std::vector<SDebugVertex>& aVertices, UINT nCount, D3DPRIMITIVETYPE type)
{
    // An empty list would ask the device for a buffer of zero bytes.
    if (aVertices.empty())
        return;
    IDirect3DVertexBuffer9* pBuffer = nullptr;
    const UINT nBytes = static_cast<UINT>(aVertices.size() * sizeof(SDebugVertex));
    if (FAILED(CD3DWatch::SafeCreateVertexBuffer(__FILE__, __LINE__, pDevice, nBytes, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY,
                                                 kFormat, D3DPOOL_DEFAULT, &pBuffer)))
        return;
    void* pData = nullptr;
    if (SUCCEEDED(pBuffer->Lock(0, 0, &pData, D3DLOCK_DISCARD)))
    {
        std::memcpy(pData, aVertices.data(), nBytes);
        pBuffer->Unlock();
        DrawDebugPrimitives(pDevice, pBuffer, kFormat, sizeof(SDebugVertex), nCount, type);
    }
    // Reached whether or not the lock worked, so a created buffer is released on both paths.
    CD3DWatch::SafeRelease(__FILE__, __LINE__, &pBuffer);
}
} // namespace

void DrawDebugPrimitives(IDirect3DDevice9* pDevice, IDirect3DVertexBuffer9* pBuffer, DWORD dwFVF, UINT nStride, UINT nCount,
                         D3DPRIMITIVETYPE type)
{
    // Colour and alpha both come straight from the vertex, and disabling stage 1 ends the texture
    // cascade there.
    pDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    pDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    pDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    pDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    pDevice->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    pDevice->SetStreamSource(0, pBuffer, 0, nStride);
    pDevice->SetFVF(dwFVF);
    pDevice->DrawPrimitive(type, 0, nCount);
}

void RenderPhysicsDebug(IDirect3DDevice9* pDevice, const NxDebugRenderable& renderable)
{
    if (!pDevice)
        return;
    // The debug vertices are already in world space, so a world matrix left from earlier drawing
    // would displace them.
    D3DXMATRIX mIdentity;
    D3DXMatrixIdentity(&mIdentity);
    pDevice->SetTransform(D3DTS_WORLD, &mIdentity);
    DWORD nLighting = 0;
    DWORD nZ = 0;
    // Read before the changes below, so that the end of the function can put them back.
    pDevice->GetRenderState(D3DRS_LIGHTING, &nLighting);
    pDevice->GetRenderState(D3DRS_ZENABLE, &nZ);
    pDevice->SetRenderState(D3DRS_LIGHTING, 0);
    pDevice->SetRenderState(D3DRS_ZENABLE, 1);

    std::vector<SDebugVertex> aVertices;
    for (NxU32 i = 0; i < renderable.getNbPoints(); ++i)
        aVertices.push_back({renderable.getPoints()[i].p, renderable.getPoints()[i].color});
    DrawVertices(pDevice, aVertices, renderable.getNbPoints(), D3DPT_POINTLIST);

    // Emptied between kinds, or the next draw would start with the vertices of the last one.
    aVertices.clear();
    for (NxU32 i = 0; i < renderable.getNbLines(); ++i)
    {
        const NxDebugLine& line = renderable.getLines()[i];
        // Forces full alpha and keeps the colour: 0x0000FF00 becomes 0xFF00FF00.
        const DWORD nOpaque = line.color | 0xFF000000u;
        aVertices.push_back({line.p0, nOpaque});
        aVertices.push_back({line.p1, nOpaque});
    }
    DrawVertices(pDevice, aVertices, renderable.getNbLines(), D3DPT_LINELIST);

    aVertices.clear();
    for (NxU32 i = 0; i < renderable.getNbTriangles(); ++i)
    {
        const NxDebugTriangle& triangle = renderable.getTriangles()[i];
        for (const NxVec3* p : {&triangle.p0, &triangle.p1, &triangle.p2})
            aVertices.push_back({*p, triangle.color});
    }
    DrawVertices(pDevice, aVertices, renderable.getNbTriangles(), D3DPT_TRIANGLELIST);

    pDevice->SetRenderState(D3DRS_LIGHTING, nLighting);
    pDevice->SetRenderState(D3DRS_ZENABLE, nZ);
}
