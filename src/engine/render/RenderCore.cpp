#include "engine/render/RenderCore.h"

#include "physics/PhysicsHandler.h"
#include "platform/d3d9/Device.h"

void C_RenderCore::DrawPhysicsDebug(IDirect3DDevice9* pDevice) const
{
    if (!m_bPhysicsDisplay || !pDevice || !gpPhysicsHandler)
        return;
    DWORD dwStencil = 0;
    pDevice->GetRenderState(D3DRS_STENCILENABLE, &dwStencil);
    pDevice->SetRenderState(D3DRS_STENCILENABLE, FALSE);
    gpPhysicsHandler->RenderDebug(pDevice);
    pDevice->SetRenderState(D3DRS_STENCILENABLE, dwStencil);
}
