// The engine's side of the scene's drawing: shader variables, rendering classes, the light
// matrices and the shadow-map resources made on first use.
#include "platform/engine/Engine.h"

// Overwrites the entry in place when the id is already stored, so an id has one entry and
// GetShaderVariable's first match is the current value.
void C_Engine::SetShaderVariable(int nVariable, const D3DXVECTOR4& v)
{
    for (auto& entry : m_aShaderVariables)
        if (entry.first == nVariable)
        {
            entry.second = v;
            return;
        }
    m_aShaderVariables.emplace_back(nVariable, v);
}

D3DXVECTOR4 C_Engine::GetShaderVariable(int nVariable) const
{
    for (const auto& entry : m_aShaderVariables)
        if (entry.first == nVariable)
            return entry.second;
    // An id that was never set reads as zeros, the same as one set to zeros.
    return D3DXVECTOR4(0, 0, 0, 0);
}

// Steps to the next class and tells whether there is one. The index stops at the class count: with
// three classes, calls from the first give true, true, then false from there on.
bool C_Engine::AdvanceRenderingClass()
{
    if (m_nClass < m_aClasses.size())
        ++m_nClass;
    return m_nClass < m_aClasses.size();
}

int C_Engine::GetRenderingClass() const
{
    return m_nClass < m_aClasses.size() ? m_aClasses[m_nClass].nId : -1;
}

DWORD C_Engine::GetRenderingClassFlags() const
{
    return m_nClass < m_aClasses.size() ? m_aClasses[m_nClass].dwFlags : 0;
}

void C_Engine::UpdateLightMatrices(bool)
{
    // An orthographic view along the light onto the ground around the origin.
    const D3DXVECTOR3 vAt(0.0f, 0.0f, 0.0f);
    // With a direction of unit length the origin lies 50000 units in front of the eye, about
    // midway between the near plane at 1 and the far plane at 100000.
    const D3DXVECTOR3 vEye = vAt - m_vLightDirection * 50000.0f;
    const D3DXVECTOR3 vUp(0.0f, 1.0f, 0.0f);
    D3DXMatrixLookAtLH(&m_amLight[0], &vEye, &vAt, &vUp);
    D3DXMatrixOrthoLH(&m_amLight[1], 40000.0f, 40000.0f, 1.0f, 100000.0f);
}

namespace
{
// Takes the member slot by reference, so the texture is made once and later calls return the same
// one. Without a device the slot stays null and the next call tries again.
IDirect3DTexture9* MakeTexture(IDirect3DTexture9*& pTexture, UINT nSize, DWORD dwUsage, D3DFORMAT format)
{
    if (!pTexture && gpD3DDevice)
        gpD3DDevice->CreateTexture(nSize, nSize, 1, dwUsage, format, D3DPOOL_DEFAULT, &pTexture, nullptr);
    return pTexture;
}
} // namespace

IDirect3DTexture9* C_Engine::GetStaticShadowMap(bool bFar)
{
    return MakeTexture(m_apShadowMaps[bFar ? 1 : 0], 64, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8);
}

IDirect3DTexture9* C_Engine::GetStaticShadowDepth(bool bFar)
{
    return MakeTexture(m_apShadowDepths[bFar ? 1 : 0], 64, D3DUSAGE_DEPTHSTENCIL, D3DFMT_D24S8);
}

IDirect3DTexture9* C_Engine::GetFallbackTexture()
{
    return MakeTexture(m_pFallback, 1, 0, D3DFMT_A8R8G8B8);
}

IDirect3DSurface9* C_Engine::GetDeferredDepthSurface()
{
    if (!m_pDeferredDepth && gpD3DDevice)
        gpD3DDevice->CreateOffscreenPlainSurface(64, 64, D3DFMT_D24S8, D3DPOOL_DEFAULT, &m_pDeferredDepth, nullptr);
    return m_pDeferredDepth;
}

// Leaves the output untouched when the id is missing. Matrices and vectors sit in separate maps,
// so one id can have both.
bool C_Engine::GetShaderParameter(int nVariable, D3DXMATRIX& m) const
{
    const auto it = m_mapParameterMatrices.find(nVariable);
    if (it == m_mapParameterMatrices.end())
        return false;
    m = it->second;
    return true;
}

bool C_Engine::GetShaderParameter(int nVariable, D3DXVECTOR4& v) const
{
    const auto it = m_mapParameterVectors.find(nVariable);
    if (it == m_mapParameterVectors.end())
        return false;
    v = it->second;
    return true;
}

// GetSurfaceLevel adds a reference to the surface, which the caller must release.
HRESULT C_Engine::GetShadowMapSurface(IDirect3DSurface9** ppSurface)
{
    IDirect3DTexture9* pMap = GetStaticShadowMap(true);
    if (!ppSurface || !pMap)
        return D3DERR_INVALIDCALL;
    return pMap->GetSurfaceLevel(0, ppSurface);
}
