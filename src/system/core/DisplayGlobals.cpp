/*
 * Derives the shared display values from the engine's presentation parameters in one pass, so they
 * all agree on one back buffer size. They hold zeros until the first fill and need another
 * whenever that size changes.
 */
#include "system/core/DisplayGlobals.h"

#include "platform/engine/Engine.h"

D3DVIEWPORT9 gViewport;
float gfHalfViewportWidth = 0.0f;
float gfHalfViewportHeight = 0.0f;
SFloatViewport gExtendedViewport;
D3DPRESENT_PARAMETERS gPresentParameters;
D3DXMATRIX gmatWorld;

void FillDisplayGlobals(const C_Engine& engine)
{
    gPresentParameters = engine.GetPresentParameters();
    const float fWidth = static_cast<float>(gPresentParameters.BackBufferWidth);
    const float fHeight = static_cast<float>(gPresentParameters.BackBufferHeight);
    gViewport = D3DVIEWPORT9();
    gViewport.Width = gPresentParameters.BackBufferWidth;
    gViewport.Height = gPresentParameters.BackBufferHeight;
    gfHalfViewportWidth = fWidth * 0.5f;
    gfHalfViewportHeight = fHeight * 0.5f;
    // The extension reaches past the left, right and top edges; the bottom edge stays where it is.
    gExtendedViewport.X = -fWidth / 12.0f;
    gExtendedViewport.Y = -fHeight / 12.0f;
    // A 1200 by 600 back buffer gives X -100 and width 1400, ending at 1300, and Y -50 and height
    // 650, ending at 600.
    gExtendedViewport.Width = fWidth * 7.0f / 6.0f;
    gExtendedViewport.Height = fHeight * 13.0f / 12.0f;
    gExtendedViewport.MinZ = 0.0f;
    gExtendedViewport.MaxZ = 1.0f;
    D3DXMatrixIdentity(&gmatWorld);
}
