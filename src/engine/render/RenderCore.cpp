/*
 * Draws the physics debug view, passes the deferred shading switch on to the current engine, and
 * binds a subset's diffuse texture before a mesh draws it.
 */
#include "engine/render/RenderCore.h"

#include "engine/scene/MaterialArray.h"
#include "physics/PhysicsHandler.h"
#include "platform/d3d9/Device.h"
#include "platform/engine/Engine.h"
#include "system/foundation/ShellServices.h"

namespace
{
C_Engine* CurrentEngine()
{
    IShellServices* pShell = GetShellServices();
    return pShell ? pShell->GetEngine() : nullptr;
}
} // namespace

void C_RenderCore::DrawPhysicsDebug(IDirect3DDevice9* pDevice) const
{
    if (!m_bPhysicsDisplay || !pDevice || !gpPhysicsHandler)
        return;
    // The old value is read before it is changed, so the caller's stencil setting can be put back
    // after the debug drawing.
    DWORD dwStencil = 0;
    pDevice->GetRenderState(D3DRS_STENCILENABLE, &dwStencil);
    pDevice->SetRenderState(D3DRS_STENCILENABLE, FALSE);
    gpPhysicsHandler->RenderDebug(pDevice);
    pDevice->SetRenderState(D3DRS_STENCILENABLE, dwStencil);
}

bool C_RenderCore::IsDeferredShading() const
{
    const C_Engine* pEngine = CurrentEngine();
    return pEngine && pEngine->IsDeferredShading();
}

void C_RenderCore::SetDeferredShading(bool bOn)
{
    // The engine takes switch and mode together; handing back its present mode changes the switch
    // alone.
    if (C_Engine* pEngine = CurrentEngine())
        pEngine->SetDeferredShading(bOn, pEngine->GetDeferredMode());
}

bool C_RenderCore::SetupMaterialEffect(SEffectRecord* pRecord, bool, CMaterialArray* pMaterials, int nSubset, bool,
                                       SParameterBlock* pBlock, int)
{
    // With four materials, subsets 0 to 3 pass and 4 is refused before the array is read.
    if (!pRecord || !pRecord->m_pEffect || !pMaterials || nSubset < 0 || nSubset >= pMaterials->m_aMaterials.GetCount())
        return false;
    const CMaterial* pMaterial = pMaterials->m_aMaterials[nSubset];
    pRecord->m_pEffect->SetTexture(pRecord->m_hDiffuseTexture, pMaterial->m_pTextures[0]);
    if (pBlock)
    {
        // The block keeps plain pointers, so the effect and the material must outlive its use.
        pBlock->m_pEffect = pRecord->m_pEffect;
        pBlock->m_pMaterial = pMaterial;
        pBlock->m_bCleared = false;
    }
    return true;
}
