#include "platform/engine/Engine.h"

#include <thread>

namespace
{
struct SScreenMode
{
    int nWidth;
    int nHeight;
};

// The screen modes by resolution index.
// clang-format off
const SScreenMode kScreenModes[] = {
    {800, 600},
    {1024, 768},
    {1280, 1024},
    {1600, 1200},
    {1920, 1200},
};
// clang-format on

struct SCPULevelRow
{
    int nMinCores;
    int nLevel;
};

// The first row whose core count the machine reaches gives the CPU level.
const SCPULevelRow kCPULevels[] = {
    {8, 4},
    {4, 3},
    {2, 2},
    {0, 1},
};
} // namespace

C_Engine::C_Engine()
{
    const unsigned int nCores = std::thread::hardware_concurrency();
    m_nCPUCores = nCores ? static_cast<int>(nCores) : 1;
    for (const SCPULevelRow& row : kCPULevels)
    {
        if (m_nCPUCores >= row.nMinCores)
        {
            m_nCPULevel = row.nLevel;
            break;
        }
    }
    SetResolution(2, true);
}

int C_Engine::GetResolutionCount()
{
    return static_cast<int>(sizeof(kScreenModes) / sizeof(kScreenModes[0]));
}

void C_Engine::SetResolution(int nResolution, bool bForce)
{
    if (nResolution < 0 || nResolution >= GetResolutionCount())
        return;
    if (nResolution == m_nResolution && !bForce)
        return;
    m_nResolution = nResolution;
    m_displaySettings.m_nWidth = kScreenModes[nResolution].nWidth;
    m_displaySettings.m_nHeight = kScreenModes[nResolution].nHeight;
}

void C_Engine::SetGammaControls(BYTE byBrightness, BYTE byContrast, float fGamma)
{
    m_byBrightness = byBrightness;
    m_byContrast = byContrast;
    m_fGamma = fGamma;
}

void C_Engine::AddPrimitives(int nKind, unsigned int nCount)
{
    if (nKind >= 0 && nKind < 4)
        m_anPrimitives[nKind] += nCount;
}

unsigned int C_Engine::GetPrimitives(int nKind) const
{
    return (nKind >= 0 && nKind < 4) ? m_anPrimitives[nKind] : 0;
}

void C_Engine::ResetFrameStatistics()
{
    for (unsigned int& n : m_anPrimitives)
        n = 0;
    m_nShadowBounds = 0;
}

bool C_Engine::GetLight(int nId, D3DLIGHT9Ext& light) const
{
    const auto it = m_lights.find(nId);
    if (it == m_lights.end())
        return false;
    light = it->second.light;
    return true;
}

void C_Engine::SetLight(int nId, const D3DLIGHT9Ext& light)
{
    if (nId >= 0)
        m_lights[nId].light = light;
}

void C_Engine::SetLightEnabled(int nId, bool bEnabled)
{
    const auto it = m_lights.find(nId);
    if (it != m_lights.end())
        it->second.bEnabled = bEnabled;
}

bool C_Engine::IsLightEnabled(int nId) const
{
    const auto it = m_lights.find(nId);
    return it != m_lights.end() && it->second.bEnabled;
}

void C_Engine::RemoveLight(int nId) { m_lights.erase(nId); }

int C_Engine::GetNextFreeLightID() const
{
    int nId = 0;
    while (m_lights.count(nId) != 0)
        ++nId;
    return nId;
C_Engine::~C_Engine()
{
    ReleaseShadowMaps();
}

void C_Engine::ReleaseShadowMaps()
{
    for (IDirect3DTexture9*& pTexture : m_apShadowMaps)
        if (pTexture)
            pTexture->Release(), pTexture = nullptr;
    for (IDirect3DTexture9*& pTexture : m_apShadowDepths)
        if (pTexture)
            pTexture->Release(), pTexture = nullptr;
    if (m_pFallback)
        m_pFallback->Release(), m_pFallback = nullptr;
    if (m_pDeferredDepth)
        m_pDeferredDepth->Release(), m_pDeferredDepth = nullptr;
}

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
    return D3DXVECTOR4(0, 0, 0, 0);
}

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
    const D3DXVECTOR3 vEye = vAt - m_vLightDirection * 50000.0f;
    const D3DXVECTOR3 vUp(0.0f, 1.0f, 0.0f);
    D3DXMatrixLookAtLH(&m_amLight[0], &vEye, &vAt, &vUp);
    D3DXMatrixOrthoLH(&m_amLight[1], 40000.0f, 40000.0f, 1.0f, 100000.0f);
}

namespace
{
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
