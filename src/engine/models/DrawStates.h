#pragma once

#include "engine/render/RenderCore.h"
#include "platform/d3d9/Device.h"

// What the models' drawing code reads back before it changes a state, and whether the pass
// draws shadows (pass kinds 0 and 1), in one place for every file that draws a model.

inline DWORD ReadRenderState(IDirect3DDevice9& device, D3DRENDERSTATETYPE state)
{
    DWORD dw = 0;
    device.GetRenderState(state, &dw);
    return dw;
}

inline bool IsShadowPass()
{
    return gpRenderCore && (gpRenderCore->m_nPassKind == 0 || gpRenderCore->m_nPassKind == 1);
}
