/*
 * Creates the vertex declaration with the object and gives up its reference when the device is
 * lost or the object ends; a restore creates it again.
 */
#include "engine/models/MeshStencilShadowCaster.h"

namespace
{
template <typename T> void ReleaseResource(T*& p)
{
    if (p)
        p->Release();
    p = nullptr;
}
} // namespace

CMeshStencilShadowCaster::CMeshStencilShadowCaster(IDirect3DDevice9* pDevice, ID3DXEffect* pEffect)
    : m_pDevice(pDevice), m_pEffect(pEffect)
{
    CreateDeclaration();
}

CMeshStencilShadowCaster::~CMeshStencilShadowCaster()
{
    ReleaseResource(m_pVB);
    ReleaseResource(m_pDecl);
}

void CMeshStencilShadowCaster::CreateDeclaration()
{
    // The check of m_pDecl keeps a restore without a preceding loss from overwriting a held
    // pointer, whose reference would then never be released.
    if (!m_pEffect || !m_pDevice || m_pDecl)
        return;
    const D3DVERTEXELEMENT9 aElements[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                           {0, 12, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0},
                                           D3DDECL_END};
    m_pDevice->CreateVertexDeclaration(aElements, &m_pDecl);
}

void CMeshStencilShadowCaster::OnLostDevice()
{
    ReleaseResource(m_pDecl);
}

void CMeshStencilShadowCaster::OnRestoreDevice()
{
    CreateDeclaration();
}
