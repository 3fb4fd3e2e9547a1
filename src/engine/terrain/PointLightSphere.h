#pragma once
// CPointLightSphere: the light volume of one point light for deferred lighting, a unit sphere
// scaled and placed at the light and drawn without writing colour, so that only the pixels it
// covers are lit. Its buffers live in the managed pool and survive device resets.

#include "platform/d3d9/Device.h"
#include "platform/engine/DeviceRestorable.h"
#include "system/foundation/LibraryExport.h"

class VARANDELS_API CPointLightSphere : public CDeviceRestorable
{
public:
    // A sphere of fewer than 3 slices or 2 stacks cannot be made: it stays without buffers and
    // draws nothing.
    CPointLightSphere(int nSlices, int nStacks);
    ~CPointLightSphere() override;
    CPointLightSphere(const CPointLightSphere&) = delete;
    CPointLightSphere& operator=(const CPointLightSphere&) = delete;

    void OnLostDevice() override {}
    void OnRestoreDevice() override {}

    // World = scaling by the radius, then translation to the centre.
    void Setup(const D3DXVECTOR3& vCentre, float fRadius);
    // Draws the sphere with the given cull mode; every render state it changes is put back.
    void Render(DWORD dwCullMode, const D3DXMATRIX& mViewProjection);

    const D3DXMATRIX& GetWorld() const { return m_mWorld; }
    // What the light pass is handed as its world-view-projection.
    D3DXMATRIX GetWorldViewProjection(const D3DXMATRIX& mViewProjection) const { return m_mWorld * mViewProjection; }
    UINT GetVertexCount() const { return m_nVertices; }
    UINT GetFaceCount() const { return m_nFaces; }
    IDirect3DVertexBuffer9* GetVertexBuffer() const { return m_pVertexBuffer; }
    IDirect3DIndexBuffer9* GetIndexBuffer() const { return m_pIndexBuffer; }

private:
    IDirect3DVertexBuffer9* m_pVertexBuffer = nullptr;
    IDirect3DIndexBuffer9* m_pIndexBuffer = nullptr;
    UINT m_nVertices = 0;
    UINT m_nFaces = 0;
    D3DXMATRIX m_mWorld;
};
