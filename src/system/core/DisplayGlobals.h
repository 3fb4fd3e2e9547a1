#pragma once
// The display globals the game construction fills from the engine object and the screen cores
// refresh: the viewport, half its width and height, the extended viewport of the on-screen
// tests (a twelfth of the back buffer beyond its left, right and top edges), the presentation
// parameters and the program-wide world matrix.

#include "platform/d3d9/Math.h"
#include "platform/d3d9/PresentParameters.h"

class C_Engine;

// The viewport with float corners, as the on-screen tests use it.
struct SFloatViewport
{
    float X = 0.0f;
    float Y = 0.0f;
    float Width = 0.0f;
    float Height = 0.0f;
    float MinZ = 0.0f;
    float MaxZ = 1.0f;
};

extern D3DVIEWPORT9 gViewport;
extern float gfHalfViewportWidth;
extern float gfHalfViewportHeight;
extern SFloatViewport gExtendedViewport;
extern D3DPRESENT_PARAMETERS gPresentParameters;
extern D3DXMATRIX gmatWorld;

// Fills them from the engine's back buffer.
void FillDisplayGlobals(const C_Engine& engine);
