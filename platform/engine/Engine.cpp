/*
 * Holds the engine's machine levels, screen mode, gamma values, primitive counts, lights and movie
 * capture. The constructor turns the core count into a CPU level and applies a first screen mode,
 * so the display settings have a size before the host supplies a device. Light calls all work on
 * one map keyed by id, and setters ignore an id or index they cannot use. Both capture forms share
 * one helper that reads the render target, and differ in row order and in who owns the memory.
 */
#include "platform/engine/Engine.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <thread>
#include <vector>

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
    // Rows must stay in descending order of cores, because the search stops at the first match.
    // With 6 cores the 8 row fails and the 4 row gives level 3; the 0 row catches everything else.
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
    // The library returns 0 when the core count cannot be determined, so that case counts as one
    // core.
    m_nCPUCores = nCores ? static_cast<int>(nCores) : 1;
    for (const SCPULevelRow& row : kCPULevels)
    {
        if (m_nCPUCores >= row.nMinCores)
        {
            m_nCPULevel = row.nLevel;
            break;
        }
    }
    // Index 2 selects 1280 by 1024.
    SetResolution(2, true);
    for (D3DXMATRIX* p : {&m_amLight[0], &m_amLight[1], &m_mShadow, &m_mShadowTexture})
        D3DXMatrixIdentity(p);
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
    // The bound matches the four counters, so another kind is dropped here and reads back as 0.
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
    // A new id starts disabled, while setting an existing one replaces its light and keeps its
    // enabled flag.
    if (nId >= 0)
        m_lights[nId].light = light;
}

void C_Engine::SetLightEnabled(int nId, bool bEnabled)
{
    const auto it = m_lights.find(nId);
    // Looking up with find avoids creating an entry for an unknown id, which indexing the map
    // would do.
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
    // With lights 0, 1 and 3 this stops at 2. The id is not reserved, so a second call before
    // SetLight returns it again.
    while (m_lights.count(nId) != 0)
        ++nId;
    return nId;
}

C_Engine::~C_Engine()
{
    ReleaseShadowMaps();
}

namespace
{
// Copies the back buffer's rows into a frame of the presentation size, top row first; rows or
// columns the target lacks stay black.
std::vector<BYTE> BackBufferRows(IDirect3DDevice9* pDevice, UINT nWidth, UINT nHeight)
{
    std::vector<BYTE> aFrame(static_cast<size_t>(nWidth) * nHeight * 4, 0);
    IDirect3DSurface9* pTarget = nullptr;
    if (!pDevice || pDevice->GetRenderTarget(0, &pTarget) != S_OK || !pTarget)
        return aFrame;
    const UINT nRows = std::min(nHeight, pTarget->GetHeight());
    // Target and frame may differ in width, so the copy takes the smaller one while each side
    // steps by its own row length.
    const size_t nRowBytes = static_cast<size_t>(std::min(nWidth, pTarget->GetWidth())) * 4;
    for (UINT y = 0; y < nRows; ++y)
        std::memcpy(&aFrame[static_cast<size_t>(y) * nWidth * 4],
                    &pTarget->GetBytes()[static_cast<size_t>(y) * pTarget->GetWidth() * 4], nRowBytes);
    // Gives back the reference obtained from GetRenderTarget.
    pTarget->Release();
    return aFrame;
}
} // namespace

void C_Engine::CaptureAVIFrame(BYTE* pBuffer)
{
    if (!pBuffer)
        return;
    const UINT nWidth = m_presentParameters.BackBufferWidth;
    const UINT nHeight = m_presentParameters.BackBufferHeight;
    const std::vector<BYTE> aFrame = BackBufferRows(m_pDevice, nWidth, nHeight);
    const size_t nRowBytes = static_cast<size_t>(nWidth) * 4;
    // Flips the picture: at height 600, row 0 lands in row 599. The caller's buffer must hold
    // width times height times 4 bytes.
    for (UINT y = 0; y < nHeight; ++y)
        std::memcpy(pBuffer + static_cast<size_t>(nHeight - 1 - y) * nRowBytes, &aFrame[y * nRowBytes], nRowBytes);
    ++m_nCapturedFrames;
}

void C_Engine::CaptureAVIFrame(IDirect3DSurface9** ppSurface)
{
    if (!ppSurface)
        return;
    const UINT nWidth = m_presentParameters.BackBufferWidth;
    const UINT nHeight = m_presentParameters.BackBufferHeight;
    *ppSurface = nullptr;
    if (nWidth == 0 || nHeight == 0)
        return;
    auto* pSurface = new IDirect3DSurface9(nWidth, nHeight, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM);
    // Rows stay top first here, unlike in the buffer form.
    pSurface->GetBytes() = BackBufferRows(m_pDevice, nWidth, nHeight);
    *ppSurface = pSurface;
    ++m_nCapturedFrames;
}
