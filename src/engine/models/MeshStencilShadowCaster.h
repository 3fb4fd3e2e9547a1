#pragma once
// CMeshStencilShadowCaster: the device resources of a mesh's stencil shadow volume: a vertex
// declaration of positions and normals and a vertex buffer. The volume itself is not built, so
// nothing is drawn from it; the declaration lives only for a caster made with an effect.

#include "platform/d3d9/Device.h"
#include "platform/d3d9/Effect.h"
#include "platform/engine/DeviceRestorable.h"

class CMesh;

class CMeshStencilShadowCaster : public CDeviceRestorable
{
public:
    CMeshStencilShadowCaster(IDirect3DDevice9* pDevice, ID3DXEffect* pEffect);
    ~CMeshStencilShadowCaster() override;
    CMeshStencilShadowCaster(const CMeshStencilShadowCaster&) = delete;
    CMeshStencilShadowCaster& operator=(const CMeshStencilShadowCaster&) = delete;

    void OnLostDevice() override;
    void OnRestoreDevice() override;
    void BuildVolume(CMesh*) {}

    IDirect3DDevice9* m_pDevice;
    ID3DXEffect* m_pEffect; // borrowed
    IDirect3DVertexBuffer9* m_pVB = nullptr;
    int m_iVertexCount = 0;
    int m_iFaceCount = 0;
    IDirect3DVertexDeclaration9* m_pDecl = nullptr;

private:
    void CreateDeclaration();
};
