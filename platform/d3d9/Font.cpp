/*
 * Hands each piece of text to the device as a TEXT record, and makes the fonts that do so.
 */
#include "platform/d3d9/Font.h"

INT ID3DXFont::DrawText(void*, const char* pszText, INT nCount, const RECT* pRect, DWORD dwFormat, DWORD dwColor)
{
    if (!pszText || !m_pDevice)
        return 0;
    SD3DCall call;
    call.eKind = SD3DCall::TEXT;
    // A negative count reads up to the terminator; otherwise exactly nCount characters are copied,
    // so the buffer must hold that many.
    call.sName = nCount < 0 ? std::string(pszText) : std::string(pszText, static_cast<size_t>(nCount));
    call.nState = dwFormat;
    call.nValue = dwColor;
    call.pResource = this;
    if (pRect)
    {
        call.afValue[0] = static_cast<float>(pRect->left);
        call.afValue[1] = static_cast<float>(pRect->top);
        call.afValue[2] = static_cast<float>(pRect->right);
        call.afValue[3] = static_cast<float>(pRect->bottom);
    }
    m_pDevice->Record(call);
    // The font's height is returned whatever the text holds, even for several lines.
    return m_nHeight;
}

// Of the font settings only height, weight and face are kept.
HRESULT D3DXCreateFont(IDirect3DDevice9* pDevice, INT nHeight, UINT, UINT nWeight, UINT, BOOL, DWORD, DWORD, DWORD,
                       DWORD, const char* pszFace, ID3DXFont** ppFont)
{
    if (!pDevice || !ppFont)
        return D3DERR_INVALIDCALL;
    *ppFont = new ID3DXFont(pDevice, nHeight, nWeight, pszFace);
    return S_OK;
}
