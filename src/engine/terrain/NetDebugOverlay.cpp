/*
 * Copies the net's cells into vertex buffers once and draws them as line strips while the road
 * view is on. BuildLineBuffers has to run before there is anything to draw, and again when cells
 * or colours change, since Render uses only the stored buffers with the width and height kept
 * beside them. Each cell lies in one row strip and one column strip, which together form the grid.
 */
#include "engine/terrain/NetDebugOverlay.h"

#include "platform/engine/D3DWatch.h"
#include "system/battlenet/Halo.h"

#include <cstring>

namespace
{
// Room for one more vertex than the strip draws, as the buffers were always made.
IDirect3DVertexBuffer9* MakeStrip(const std::vector<CNetDebugOverlay::SVertex>& aVertices)
{
    IDirect3DVertexBuffer9* pBuffer = nullptr;
    const UINT nBytes = static_cast<UINT>((aVertices.size() + 1) * sizeof(CNetDebugOverlay::SVertex));
    // Buffers in the managed pool are restored by Direct3D after a device loss, so they need no
    // rebuilding then.
    if (FAILED(CD3DWatch::SafeCreateVertexBuffer(__FILE__, __LINE__, gpD3DDevice, nBytes, D3DUSAGE_WRITEONLY,
                                                 CNetDebugOverlay::FVF, D3DPOOL_MANAGED, &pBuffer)))
        return nullptr;
    void* pData = nullptr;
    if (SUCCEEDED(pBuffer->Lock(0, 0, &pData, 0)))
    {
        // Only the real vertices are copied. A strip of 100 cells gets 101 * 16 = 1616 bytes, of
        // which 1600 are written; the spare vertex is never drawn.
        std::memcpy(pData, aVertices.data(), aVertices.size() * sizeof(CNetDebugOverlay::SVertex));
        pBuffer->Unlock();
    }
    return pBuffer;
}

// The render states the overlay changes, saved and put back around its drawing.
constexpr D3DRENDERSTATETYPE SAVED_STATES[] = {D3DRS_LIGHTING,         D3DRS_CULLMODE, D3DRS_FOGENABLE,
                                               D3DRS_ALPHATESTENABLE,  D3DRS_ALPHABLENDENABLE,
                                               D3DRS_SRCBLEND,         D3DRS_DESTBLEND};
} // namespace

// The size is also the stream stride, and it has to match FVF: 12 bytes of position, then 4 of
// colour.
static_assert(sizeof(CNetDebugOverlay::SVertex) == 16, "position and colour, 16 bytes");

CNetDebugOverlay::~CNetDebugOverlay()
{
    ReleaseLineBuffers();
}

void CNetDebugOverlay::Register()
{
    gpfnCreateNetDebugView = []() -> std::unique_ptr<INetDebugView> { return std::make_unique<CNetDebugOverlay>(); };
}

void CNetDebugOverlay::BuildLineBuffers(const C_Halo& net, const std::vector<DWORD>& aColours)
{
    ReleaseLineBuffers();
    m_nWidth = net.GetWidth();
    m_nHeight = net.GetHeight();
    const MovementVertex* pCells = net.GetCells();
    // The old strips are already gone here, so a net without cells or a colour list of the wrong
    // length leaves no strips and Render draws no grid.
    if (!pCells || aColours.size() != static_cast<size_t>(net.GetCellCount()))
        return;
    const auto vertex = [&](int c, int r)
    {
        // Cells are stored row by row: with a width of 100, column 3 of row 2 is cell 203. The
        // colours share this index, hence the length check above.
        const size_t i = static_cast<size_t>(r) * static_cast<size_t>(m_nWidth) + static_cast<size_t>(c);
        return SVertex{static_cast<float>(pCells[i].x), static_cast<float>(pCells[i].y),
                       static_cast<float>(pCells[i].height), aColours[i]};
    };
    for (int c = 0; c < m_nWidth; ++c)
    {
        std::vector<SVertex> aStrip;
        for (int r = 0; r < m_nHeight; ++r)
            aStrip.push_back(vertex(c, r));
        // A buffer that could not be made is kept as null, so that entry i still stands for column
        // i; Render skips it.
        m_aColumnBuffers.push_back(MakeStrip(aStrip));
    }
    for (int r = 0; r < m_nHeight; ++r)
    {
        std::vector<SVertex> aStrip;
        for (int c = 0; c < m_nWidth; ++c)
            aStrip.push_back(vertex(c, r));
        m_aRowBuffers.push_back(MakeStrip(aStrip));
    }
}

void CNetDebugOverlay::ReleaseLineBuffers()
{
    for (auto* aBuffers : {&m_aColumnBuffers, &m_aRowBuffers})
    {
        for (IDirect3DVertexBuffer9*& pBuffer : *aBuffers)
            CD3DWatch::SafeRelease(__FILE__, __LINE__, &pBuffer);
        aBuffers->clear();
    }
}

void CNetDebugOverlay::Render(const C_Halo& net)
{
    IDirect3DDevice9* pDevice = gpD3DDevice;
    if (!pDevice)
        return;
    DWORD dwStencil = 0;
    // Handled apart from SAVED_STATES because the stencil test is switched off and put back even
    // when no grid is drawn.
    pDevice->GetRenderState(D3DRS_STENCILENABLE, &dwStencil);
    pDevice->SetRenderState(D3DRS_STENCILENABLE, 0);
    if (net.IsRoadViewOn() && !m_aRowBuffers.empty())
    {
        DWORD adwSaved[std::size(SAVED_STATES)] = {};
        for (size_t i = 0; i < std::size(SAVED_STATES); ++i)
            pDevice->GetRenderState(SAVED_STATES[i], &adwSaved[i]);
        D3DXMATRIX mSavedWorld;
        pDevice->GetTransform(D3DTS_WORLD, &mSavedWorld);

        pDevice->SetRenderState(D3DRS_LIGHTING, 0);
        pDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        pDevice->SetRenderState(D3DRS_FOGENABLE, 0);
        pDevice->SetRenderState(D3DRS_ALPHATESTENABLE, 0);
        pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
        pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        D3DXMATRIX mLift;
        // The vertices already hold world positions, so the world matrix carries nothing but the
        // lift.
        D3DXMatrixTranslation(&mLift, 0.0f, 0.0f, LIFT);
        pDevice->SetTransform(D3DTS_WORLD, &mLift);
        pDevice->SetFVF(FVF);
        for (IDirect3DVertexBuffer9* pBuffer : m_aRowBuffers)
        {
            if (!pBuffer || m_nWidth < 2)
                continue;
            pDevice->SetStreamSource(0, pBuffer, 0, sizeof(SVertex));
            // A strip of n vertices has n - 1 lines: 100 cells give 99. One cell gives none, hence
            // the test for 2.
            pDevice->DrawPrimitive(D3DPT_LINESTRIP, 0, static_cast<UINT>(m_nWidth - 1));
        }
        for (IDirect3DVertexBuffer9* pBuffer : m_aColumnBuffers)
        {
            if (!pBuffer || m_nHeight < 2)
                continue;
            pDevice->SetStreamSource(0, pBuffer, 0, sizeof(SVertex));
            // A column strip runs through the rows, so its length comes from the height.
            pDevice->DrawPrimitive(D3DPT_LINESTRIP, 0, static_cast<UINT>(m_nHeight - 1));
        }

        pDevice->SetTransform(D3DTS_WORLD, &mSavedWorld);
        for (size_t i = 0; i < std::size(SAVED_STATES); ++i)
            pDevice->SetRenderState(SAVED_STATES[i], adwSaved[i]);
    }
    pDevice->SetRenderState(D3DRS_STENCILENABLE, dwStencil);
}
