#pragma once
// CNetDebugOverlay: draws the battle net's road view, one line strip per row and per column of
// cells in the colours the net gives, lifted above the ground so that it is not hidden in it.
// Headless it draws on the recording device like everything else.

#include "platform/d3d9/Device.h"
#include "system/battlenet/NetDebugView.h"

#include <vector>

class CNetDebugOverlay : public INetDebugView
{
public:
    static constexpr float LIFT = 20.0f;

    // One vertex: the cell's world x, y and height, and its colour (A, R, G, B from the top byte).
    struct SVertex
    {
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        DWORD colour = 0;
    };
    static constexpr DWORD FVF = D3DFVF_XYZ | D3DFVF_DIFFUSE;

    ~CNetDebugOverlay() override;

    void BuildLineBuffers(const C_Halo& net, const std::vector<DWORD>& aColours) override;
    void ReleaseLineBuffers() override;
    void Render(const C_Halo& net) override;

    int GetRowBufferCount() const { return static_cast<int>(m_aRowBuffers.size()); }
    int GetColumnBufferCount() const { return static_cast<int>(m_aColumnBuffers.size()); }
    IDirect3DVertexBuffer9* GetRowBuffer(int i) const { return m_aRowBuffers[static_cast<size_t>(i)]; }
    IDirect3DVertexBuffer9* GetColumnBuffer(int i) const { return m_aColumnBuffers[static_cast<size_t>(i)]; }

    // The scene registers the overlay as the net's road view.
    static void Register();

private:
    std::vector<IDirect3DVertexBuffer9*> m_aRowBuffers;
    std::vector<IDirect3DVertexBuffer9*> m_aColumnBuffers;
    int m_nWidth = 0;
    int m_nHeight = 0;
};
