#pragma once
// Draws the scene's debug renderable over the scene: its points, lines (always opaque) and
// triangles (with their own alpha) in world space, each kind from a buffer of its own made and
// released in the call, with lighting off and depth testing on; the two render states come back
// as they were.

#include "platform/d3d9/Device.h"

class NxDebugRenderable;

void RenderPhysicsDebug(IDirect3DDevice9* pDevice, const NxDebugRenderable& renderable);
// The states of one draw, then the draw of nCount primitives from vertex 0.
void DrawDebugPrimitives(IDirect3DDevice9* pDevice, IDirect3DVertexBuffer9* pBuffer, DWORD dwFVF, UINT nStride, UINT nCount,
                         D3DPRIMITIVETYPE type);
