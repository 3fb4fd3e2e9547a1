/*
 * Keeps two rings of samples in seconds, one raw and one exponentially smoothed, and turns them
 * into screen-space line strips with texts on top. StartTiming and StopTiming measure a section
 * and AddSample stores the result at the write position. Draw first has UpdateGeometry close that
 * slot, move the position on and rebuild the vertices, so a measurement must end before Draw to
 * count for that frame. The maximum and minimum of that pass feed the texts, and its scale feeds
 * the next pass. Without a device the buffers stay null: samples are still stored, but the ring
 * stands still and nothing is drawn.
 */
#include "engine/scene/DataGraphVisualizer.h"

#include "platform/engine/D3DWatch.h"
#include "platform/win32/Time.h"

#include <algorithm>
#include <cstring>

namespace
{
// The largest finite float, so the first smaller sample of a pass replaces it.
constexpr float NO_MINIMUM = 3.4028235e38f;
constexpr DWORD TRANSLUCENT_BLACK = 0x88000000u;
const char* const kUnitTexts[] = {" s", " ms", " Hz", " MHz"};

// Returns null when there is no device or creation fails, and the callers test for that. The 16
// bytes per vertex are the four floats of SScreenVertex and must match the stream stride in Draw.
// D3DUSAGE_DYNAMIC is what permits the discarding lock in Write.
IDirect3DVertexBuffer9* MakeBuffer(IDirect3DDevice9* pDevice, UINT nVertices)
{
    IDirect3DVertexBuffer9* pBuffer = nullptr;
    if (pDevice && CD3DWatch::SafeCreateVertexBuffer(__FILE__, __LINE__, pDevice, nVertices * 16,
                                                     D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, D3DFVF_XYZRHW,
                                                     D3DPOOL_DEFAULT, &pBuffer) != S_OK)
        pBuffer = nullptr;
    return pBuffer;
}

// The discarding lock gives up the old contents, so aVertices has to hold the complete new set.
// Its size is not checked against the buffer: pass no more vertices than MakeBuffer was asked for.
void Write(IDirect3DVertexBuffer9* pBuffer, const std::vector<CDataGraphVisualizer::SScreenVertex>& aVertices)
{
    void* pData = nullptr;
    if (!pBuffer || pBuffer->Lock(0, 0, &pData, D3DLOCK_DISCARD) != S_OK)
        return;
    std::memcpy(pData, aVertices.data(), aVertices.size() * sizeof(aVertices[0]));
    pBuffer->Unlock();
}

// A null buffer gives an empty vector; otherwise the result covers the whole buffer.
std::vector<CDataGraphVisualizer::SScreenVertex> Read(IDirect3DVertexBuffer9* pBuffer)
{
    std::vector<CDataGraphVisualizer::SScreenVertex> aVertices;
    if (!pBuffer)
        return aVertices;
    aVertices.resize(pBuffer->GetBytes().size() / sizeof(CDataGraphVisualizer::SScreenVertex));
    std::memcpy(aVertices.data(), pBuffer->GetBytes().data(), aVertices.size() * sizeof(aVertices[0]));
    return aVertices;
}

int64_t Counter()
{
    LARGE_INTEGER count;
    QueryPerformanceCounter(&count);
    return count.QuadPart;
}
} // namespace

// At least two samples are kept because UpdateGeometry divides by the count minus one. The unit
// mode is clamped to 0..3 because it indexes kUnitTexts.
CDataGraphVisualizer::CDataGraphVisualizer(const CString& sTitle, int nSampleCount, DWORD dwColour, int nLeft,
                                           int nTop, int nRight, int nBottom, int nUnitMode)
    : m_dwColour(dwColour), m_nSampleCount(std::max(nSampleCount, 2)), m_sTitle(sTitle),
      m_nUnitMode(std::clamp(nUnitMode, 0, 3))
{
    // The plot area lies one pixel inside the given rectangle: nLeft 10 and nRight 200 give 11.49
    // and 199.49. The frame below steps back out by that pixel, to 10.49 and 200.49.
    m_vUpperLeft.x = static_cast<float>(nLeft) + 1.0f + 0.49f;
    m_vUpperLeft.y = static_cast<float>(nTop) + 1.0f + 0.49f;
    m_vLowerRight.x = static_cast<float>(nRight) - 1.0f + 0.49f;
    m_vLowerRight.y = static_cast<float>(nBottom) - 1.0f + 0.49f;
    IDirect3DDevice9* pDevice = gpD3DDevice;
    if (pDevice)
        CD3DWatch::SafeD3DXCreateFont(__FILE__, __LINE__, pDevice, 14, 0, 0, 0, FALSE, DEFAULT_CHARSET,
                                      OUT_TT_ONLY_PRECIS, DRAFT_QUALITY, 0, "?", &m_pFont);
    m_pFrame = MakeBuffer(pDevice, 5);
    const float fLeft = m_vUpperLeft.x - 1.0f;
    const float fTop = m_vUpperLeft.y - 1.0f;
    const float fRight = m_vLowerRight.x + 1.0f;
    const float fBottom = m_vLowerRight.y + 1.0f;
    // The fifth vertex repeats the first to close the outline as a line strip. The filled
    // background is a fan of two triangles and uses just the first four.
    Write(m_pFrame, {{fLeft, fTop, 0.0f, 1.0f},
                     {fLeft, fBottom, 0.0f, 1.0f},
                     {fRight, fBottom, 0.0f, 1.0f},
                     {fRight, fTop, 0.0f, 1.0f},
                     {fLeft, fTop, 0.0f, 1.0f}});
    m_afRaw.assign(static_cast<size_t>(m_nSampleCount), 0.0f);
    m_afSmoothed.assign(static_cast<size_t>(m_nSampleCount), 0.0f);
    m_pRawLine = MakeBuffer(pDevice, static_cast<UINT>(m_nSampleCount));
    m_pSmoothedLine = MakeBuffer(pDevice, static_cast<UINT>(m_nSampleCount));
    m_pMarker = MakeBuffer(pDevice, 2);
}

CDataGraphVisualizer::~CDataGraphVisualizer()
{
    CD3DWatch::SafeRelease(__FILE__, __LINE__, &m_pFont);
    CD3DWatch::SafeRelease(__FILE__, __LINE__, &m_pRawLine);
    CD3DWatch::SafeRelease(__FILE__, __LINE__, &m_pSmoothedLine);
    CD3DWatch::SafeRelease(__FILE__, __LINE__, &m_pMarker);
    CD3DWatch::SafeRelease(__FILE__, __LINE__, &m_pFrame);
}

void CDataGraphVisualizer::StartTiming()
{
    m_bTiming = true;
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    m_nFrequency = frequency.QuadPart;
    m_nStart = Counter();
}

// The elapsed time is counter ticks divided by ticks per second, or 0 if no frequency was
// obtained. Closing the measurement here makes a second StopTiming do nothing until the next
// StartTiming.
void CDataGraphVisualizer::StopTiming()
{
    if (m_bTiming)
    {
        m_nStop = Counter();
        const double fElapsed = m_nFrequency > 0 ? static_cast<double>(m_nStop - m_nStart) / m_nFrequency : 0.0;
        AddSample(static_cast<float>(fElapsed));
    }
    m_bTiming = false;
}

void CDataGraphVisualizer::AddSample(float fSeconds)
{
    // The smoothed value builds on the slot before, wrapping from 0 to the last one. With 0.010
    // there and a new 0.020 it becomes 0.009 + 0.002 = 0.011. Several samples between two passes
    // overwrite the same slot, so the last one wins and the smoothing is not applied twice.
    const int nPrevious = m_nPosition == 0 ? m_nSampleCount - 1 : m_nPosition - 1;
    m_afRaw[m_nPosition] = fSeconds;
    m_afSmoothed[m_nPosition] = m_afSmoothed[nPrevious] * 0.9f + fSeconds * 0.1f;
    m_bSampleWritten = true;
}

void CDataGraphVisualizer::UpdateGeometry()
{
    if (!m_pRawLine || !m_pSmoothedLine || !m_pMarker)
        return;
    // The slot still holds its value from the previous trip round the ring, so an unmeasured frame
    // must clear it. Clearing the smoothed value too makes the average climb again from 0.
    if (!m_bSampleWritten)
    {
        m_afRaw[m_nPosition] = 0.0f;
        m_afSmoothed[m_nPosition] = 0.0f;
    }
    m_bSampleWritten = false;
    // From here on the write position names the oldest sample, and the one just finished lies
    // directly before it.
    m_nPosition = (m_nPosition + 1) % m_nSampleCount;
    m_fMaximum = 0.0f;
    m_fMinimum = NO_MINIMUM;
    const bool bInverted = m_nUnitMode >= UNIT_HERTZ;
    const float fWidth = m_vLowerRight.x - m_vUpperLeft.x;
    const float fHeight = m_vLowerRight.y - m_vUpperLeft.y;
    std::vector<SScreenVertex> aRaw(static_cast<size_t>(m_nSampleCount));
    std::vector<SScreenVertex> aSmoothed(static_cast<size_t>(m_nSampleCount));
    for (int i = 0; i < m_nSampleCount; ++i)
    {
        float v = m_afRaw[i];
        float w = m_afSmoothed[i];
        // The rings stay in seconds; just these local copies become rates. A zero sample stays 0,
        // which avoids a division by zero.
        if (bInverted && v != 0.0f)
            v = 1.0f / v;
        if (bInverted && w != 0.0f)
            w = 1.0f / w;
        // The samples span the full width: with 101 of them over 200 pixels, i = 50 lands 100
        // pixels from the left edge. They are plotted by slot, not by age, so the marker shows
        // where writing goes on.
        const float x = m_vUpperLeft.x + fWidth * static_cast<float>(i) / static_cast<float>(m_nSampleCount - 1);
        // Before the first pass has set a scale, nothing can be scaled by it.
        const bool bFlat = m_fMaximum == 0.0f || m_fScale == 0.0f;
        const float fRawHeight = bFlat ? 0.0f : v / m_fScale;
        const float fSmoothHeight = bFlat ? 0.0f : w / m_fScale;
        aRaw[i] = {x, m_vLowerRight.y - fRawHeight * fHeight, 0.5f, 1.0f};
        aSmoothed[i] = {x, m_vLowerRight.y - fSmoothHeight * fHeight, 0.5f, 1.0f};
        m_fMaximum = std::max(m_fMaximum, v);
        m_fMinimum = std::min(m_fMinimum, v);
    }
    // Moves halfway to the new maximum, so the vertical scale eases instead of jumping. Starting
    // from 0 with a steady maximum of 0.02 it goes 0.01, 0.015, 0.0175. The heights above used the
    // scale of the previous pass.
    m_fScale = (m_fMaximum + m_fScale) * 0.5f;
    Write(m_pRawLine, aRaw);
    Write(m_pSmoothedLine, aSmoothed);
    const float fMarkerX = m_vUpperLeft.x + fWidth * static_cast<float>(m_nPosition) / static_cast<float>(m_nSampleCount);
    Write(m_pMarker, {{fMarkerX, m_vUpperLeft.y + 1.0f, 0.5f, 1.0f}, {fMarkerX, m_vLowerRight.y - 1.0f, 0.5f, 1.0f}});
}

std::vector<CDataGraphVisualizer::SScreenVertex> CDataGraphVisualizer::GetRawLine() const
{
    return Read(m_pRawLine);
}

std::vector<CDataGraphVisualizer::SScreenVertex> CDataGraphVisualizer::GetSmoothedLine() const
{
    return Read(m_pSmoothedLine);
}

std::vector<CDataGraphVisualizer::SScreenVertex> CDataGraphVisualizer::GetMarker() const
{
    return Read(m_pMarker);
}


// Relies on UpdateGeometry having just run, since it takes the slot before the write position as
// the current sample.
void CDataGraphVisualizer::MakeTexts()
{
    const int nLast = m_nPosition == 0 ? m_nSampleCount - 1 : m_nPosition - 1;
    float fMaximum = m_fMaximum;
    float fMinimum = m_fMinimum;
    float fCurrent = m_afRaw[nLast];
    float fAverage = m_afSmoothed[nLast];
    const auto Invert = [](float fScale, float fValue) { return fValue == 0.0f ? 0.0f : fScale / fValue; };
    switch (m_nUnitMode)
    {
    case UNIT_MILLISECONDS:
        fMaximum *= 1000.0f;
        fMinimum *= 1000.0f;
        fCurrent *= 1000.0f;
        fAverage *= 1000.0f;
        break;
    // The maximum and minimum were already turned into rates by UpdateGeometry, while the two ring
    // values are still seconds: 0.016 becomes 62.5. The average is therefore the reciprocal of the
    // smoothed time, not a mean of rates.
    case UNIT_HERTZ:
        fCurrent = Invert(1.0f, fCurrent);
        fAverage = Invert(1.0f, fAverage);
        break;
    case UNIT_MEGAHERTZ:
        fMaximum *= 1000.0f;
        fMinimum *= 1000.0f;
        fCurrent = Invert(1000.0f, fCurrent);
        fAverage = Invert(1000.0f, fAverage);
        break;
    default:
        break;
    }
    const char* pszUnit = kUnitTexts[m_nUnitMode];
    m_aTexts.assign(4, CString());
    m_aTexts[0].Format("Max:%.3f%s", fMaximum, pszUnit);
    m_aTexts[1].Format("Min:%.3f%s", fMinimum, pszUnit);
    m_aTexts[2].Format("Curr:%.4f%s", fCurrent, pszUnit);
    m_aTexts[3].Format("AV:%.4f%s", fAverage, pszUnit);
}

void CDataGraphVisualizer::Draw()
{
    UpdateGeometry();
    IDirect3DDevice9* pDevice = gpD3DDevice;
    if (!m_pRawLine || !m_pSmoothedLine || !m_pMarker || !pDevice)
        return;
    // Halves the alpha and keeps the colour: 0xFF00FF00 becomes 0x7F00FF00.
    const DWORD dwHalf = (((m_dwColour >> 24) >> 1) << 24) | (m_dwColour & 0x00FFFFFFu);
    const D3DRENDERSTATETYPE kSaved[] = {D3DRS_TEXTUREFACTOR, D3DRS_ZENABLE,          D3DRS_ZWRITEENABLE,
                                         D3DRS_STENCILENABLE, D3DRS_ALPHATESTENABLE,  D3DRS_ALPHABLENDENABLE,
                                         D3DRS_CULLMODE,      D3DRS_SRCBLEND,         D3DRS_DESTBLEND,
                                         D3DRS_ANTIALIASEDLINEENABLE};
    // Filled and later written back by the same index as kSaved, before any of these states is
    // changed.
    DWORD adwSaved[std::size(kSaved)] = {};
    for (size_t i = 0; i < std::size(kSaved); ++i)
        pDevice->GetRenderState(kSaved[i], &adwSaved[i]);
    for (D3DRENDERSTATETYPE state : {D3DRS_ZENABLE, D3DRS_ZWRITEENABLE, D3DRS_STENCILENABLE, D3DRS_ALPHATESTENABLE,
                                     D3DRS_FOGENABLE, D3DRS_ANTIALIASEDLINEENABLE})
        pDevice->SetRenderState(state, FALSE);
    pDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // The vertices carry only a position, so colour and alpha are both taken from the texture
    // factor, which DrawBuffer sets for each call.
    pDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    pDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TFACTOR);
    pDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    pDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TFACTOR);
    pDevice->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    pDevice->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    pDevice->SetFVF(D3DFVF_XYZRHW);
    // A strip through n vertices has n - 1 segments.
    const UINT nSegments = static_cast<UINT>(m_nSampleCount - 1);
    const auto DrawBuffer = [&](IDirect3DVertexBuffer9* pBuffer, DWORD dwFactor, D3DPRIMITIVETYPE type, UINT nCount) {
        pDevice->SetRenderState(D3DRS_TEXTUREFACTOR, dwFactor);
        pDevice->SetStreamSource(0, pBuffer, 0, 16);
        pDevice->DrawPrimitive(type, 0, nCount);
    };
    if (m_pFrame)
    {
        // With the depth test off, drawing order decides what lies on top, so the dark background
        // has to come first.
        DrawBuffer(m_pFrame, TRANSLUCENT_BLACK, D3DPT_TRIANGLEFAN, 2);
        DrawBuffer(m_pFrame, dwHalf, D3DPT_LINESTRIP, 4);
    }
    pDevice->SetRenderState(D3DRS_ANTIALIASEDLINEENABLE, TRUE);
    DrawBuffer(m_pRawLine, m_dwColour, D3DPT_LINESTRIP, nSegments);
    DrawBuffer(m_pMarker, dwHalf, D3DPT_LINELIST, 1);
    DrawBuffer(m_pSmoothedLine, dwHalf, D3DPT_LINESTRIP, nSegments);
    pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    MakeTexts();
    DrawTexts(pDevice);
    for (size_t i = 0; i < std::size(kSaved); ++i)
        pDevice->SetRenderState(kSaved[i], adwSaved[i]);
}

void CDataGraphVisualizer::DrawTexts(IDirect3DDevice9*)
{
    if (!m_pFont)
        return;
    // Forces full alpha, so the texts stay solid even when the graph colour is translucent.
    const DWORD dwOpaque = m_dwColour | 0xFF000000u;
    const LONG L = static_cast<LONG>(m_vUpperLeft.x);
    const LONG T = static_cast<LONG>(m_vUpperLeft.y);
    const LONG R = static_cast<LONG>(m_vLowerRight.x);
    const LONG B = static_cast<LONG>(m_vLowerRight.y);
    // Same order as m_aTexts: maximum and minimum downwards from the top right, current in the
    // bottom right corner and average above it. The loop needs a rectangle here for each text
    // MakeTexts produces.
    const RECT aRects[] = {{R - 100, T, R, T + 15}, {R - 100, T + 15, R, T + 35}, {R - 100, B - 15, R, B},
                           {R - 100, B - 35, R, B - 15}};
    for (size_t i = 0; i < m_aTexts.size(); ++i)
        m_pFont->DrawText(nullptr, m_aTexts[i].GetString(), -1, &aRects[i], DT_RIGHT, dwOpaque);
    const RECT title = {L + 3, T, L + 200, T + 15};
    m_pFont->DrawText(nullptr, m_sTitle.GetString(), -1, &title, DT_LEFT | DT_TOP, dwOpaque);
}
