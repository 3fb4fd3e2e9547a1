#include "platform/d3d9/Device.h"

#include <cstring>

HRESULT CD3DBufferBase::Lock(UINT nOffset, UINT nSize, void** ppData, DWORD dwFlags)
{
    if (!ppData || m_bLocked || nOffset > m_aBytes.size())
        return D3DERR_INVALIDCALL;
    if (nSize != 0 && nSize > m_aBytes.size() - nOffset)
        return D3DERR_INVALIDCALL;
    m_bLocked = true;
    m_dwLastLockFlags = dwFlags;
    *ppData = m_aBytes.data() + nOffset;
    return S_OK;
}

HRESULT CD3DBufferBase::Unlock()
{
    if (!m_bLocked)
        return D3DERR_INVALIDCALL;
    m_bLocked = false;
    return S_OK;
}

HRESULT IDirect3DVertexBuffer9::GetDesc(D3DVERTEXBUFFER_DESC* pDesc) const
{
    if (!pDesc)
        return D3DERR_INVALIDCALL;
    *pDesc = m_desc;
    return S_OK;
}

HRESULT IDirect3DIndexBuffer9::GetDesc(D3DINDEXBUFFER_DESC* pDesc) const
{
    if (!pDesc)
        return D3DERR_INVALIDCALL;
    *pDesc = m_desc;
    return S_OK;
}

std::vector<SD3DCall> CNullD3D9Backend::GetDraws() const
{
    std::vector<SD3DCall> aDraws;
    for (const SD3DCall& call : m_aCalls)
        if (call.eKind == SD3DCall::DRAW_PRIMITIVE || call.eKind == SD3DCall::DRAW_INDEXED_PRIMITIVE)
            aDraws.push_back(call);
    return aDraws;
}

HRESULT IDirect3DDevice9::CreateVertexBuffer(UINT nLength, DWORD dwUsage, DWORD dwFVF, D3DPOOL pool,
                                             IDirect3DVertexBuffer9** ppBuffer, void*)
{
    if (!ppBuffer || nLength == 0)
        return D3DERR_INVALIDCALL;
    *ppBuffer = new IDirect3DVertexBuffer9(D3DVERTEXBUFFER_DESC{dwUsage, dwFVF, pool, nLength});
    return S_OK;
}

HRESULT IDirect3DDevice9::CreateIndexBuffer(UINT nLength, DWORD dwUsage, D3DFORMAT format, D3DPOOL pool,
                                            IDirect3DIndexBuffer9** ppBuffer, void*)
{
    if (!ppBuffer || nLength == 0)
        return D3DERR_INVALIDCALL;
    *ppBuffer = new IDirect3DIndexBuffer9(D3DINDEXBUFFER_DESC{format, dwUsage, pool, nLength});
    return S_OK;
}

HRESULT IDirect3DDevice9::SetRenderState(D3DRENDERSTATETYPE state, DWORD dwValue)
{
    m_renderStates[state] = dwValue;
    SD3DCall call;
    call.eKind = SD3DCall::RENDER_STATE;
    call.nState = state;
    call.nValue = dwValue;
    Send(call);
    return S_OK;
}

HRESULT IDirect3DDevice9::GetRenderState(D3DRENDERSTATETYPE state, DWORD* pValue) const
{
    if (!pValue)
        return D3DERR_INVALIDCALL;
    const auto it = m_renderStates.find(state);
    *pValue = it == m_renderStates.end() ? 0 : it->second;
    return S_OK;
}

HRESULT IDirect3DDevice9::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DXMATRIX* pMatrix)
{
    if (!pMatrix)
        return D3DERR_INVALIDCALL;
    m_transforms[state] = *pMatrix;
    SD3DCall call;
    call.eKind = SD3DCall::TRANSFORM;
    call.nState = state;
    call.mTransform = *pMatrix;
    Send(call);
    return S_OK;
}

HRESULT IDirect3DDevice9::GetTransform(D3DTRANSFORMSTATETYPE state, D3DXMATRIX* pMatrix) const
{
    if (!pMatrix)
        return D3DERR_INVALIDCALL;
    const auto it = m_transforms.find(state);
    if (it == m_transforms.end())
        D3DXMatrixIdentity(pMatrix);
    else
        *pMatrix = it->second;
    return S_OK;
}

HRESULT IDirect3DDevice9::SetStreamSource(UINT nStream, IDirect3DVertexBuffer9* pBuffer, UINT, UINT nStride)
{
    SD3DCall call;
    call.eKind = SD3DCall::STREAM_SOURCE;
    call.nState = nStream;
    call.nValue = nStride;
    call.pResource = pBuffer;
    Send(call);
    return S_OK;
}

HRESULT IDirect3DDevice9::SetFVF(DWORD dwFVF)
{
    SD3DCall call;
    call.eKind = SD3DCall::FVF;
    call.nValue = dwFVF;
    Send(call);
    return S_OK;
}

HRESULT IDirect3DDevice9::DrawPrimitive(D3DPRIMITIVETYPE type, UINT, UINT nPrimitives)
{
    SD3DCall call;
    call.eKind = SD3DCall::DRAW_PRIMITIVE;
    call.nState = type;
    call.nValue = nPrimitives;
    call.nInstances = m_nInstances;
    Send(call);
    return S_OK;
}

HRESULT IDirect3DDevice9::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT, UINT, UINT, UINT, UINT nPrimitives)
{
    SD3DCall call;
    call.eKind = SD3DCall::DRAW_INDEXED_PRIMITIVE;
    call.nState = type;
    call.nValue = nPrimitives;
    call.nInstances = m_nInstances;
    Send(call);
    return S_OK;
}

void IDirect3DDevice9::Send(const SD3DCall& call) const
{
    if (m_pBackend)
        m_pBackend->OnCall(call);
}

IDirect3DTexture9::~IDirect3DTexture9()
{
    m_pSurface->Release();
}

HRESULT IDirect3DTexture9::GetSurfaceLevel(UINT nLevel, IDirect3DSurface9** ppSurface)
{
    if (!ppSurface || nLevel != 0)
        return D3DERR_INVALIDCALL;
    m_pSurface->AddRef();
    *ppSurface = m_pSurface;
    return S_OK;
}

HRESULT IDirect3DTexture9::LockRect(UINT nLevel, D3DLOCKED_RECT* pRect, const void*, DWORD)
{
    if (!pRect || nLevel != 0)
        return D3DERR_INVALIDCALL;
    pRect->Pitch = static_cast<INT>(m_pSurface->GetWidth() * 4);
    pRect->pBits = m_pSurface->GetBytes().data();
    return S_OK;
}

HRESULT IDirect3DTexture9::UnlockRect(UINT nLevel)
{
    return nLevel == 0 ? S_OK : D3DERR_INVALIDCALL;
}

HRESULT IDirect3DQuery9::Issue(DWORD dwFlags)
{
    if (m_pDevice)
    {
        SD3DCall call;
        call.eKind = SD3DCall::QUERY;
        call.nState = dwFlags;
        call.pResource = this;
        m_pDevice->Record(call);
    }
    return S_OK;
}

HRESULT IDirect3DDevice9::CreateTexture(UINT nWidth, UINT nHeight, UINT, DWORD dwUsage, D3DFORMAT format,
                                        D3DPOOL pool, IDirect3DTexture9** ppTexture, void*)
{
    if (!ppTexture || nWidth == 0 || nHeight == 0)
        return D3DERR_INVALIDCALL;
    *ppTexture = new IDirect3DTexture9(nWidth, nHeight, dwUsage, format, pool);
    return S_OK;
}

HRESULT IDirect3DDevice9::CreateRenderTarget(UINT nWidth, UINT nHeight, D3DFORMAT format, DWORD, DWORD, BOOL,
                                             IDirect3DSurface9** ppSurface, void*)
{
    if (!ppSurface || nWidth == 0 || nHeight == 0)
        return D3DERR_INVALIDCALL;
    *ppSurface = new IDirect3DSurface9(nWidth, nHeight, format, D3DPOOL_DEFAULT);
    return S_OK;
}

HRESULT IDirect3DDevice9::CreateOffscreenPlainSurface(UINT nWidth, UINT nHeight, D3DFORMAT format, D3DPOOL pool,
                                                      IDirect3DSurface9** ppSurface, void*)
{
    if (!ppSurface || nWidth == 0 || nHeight == 0)
        return D3DERR_INVALIDCALL;
    *ppSurface = new IDirect3DSurface9(nWidth, nHeight, format, pool);
    return S_OK;
}

HRESULT IDirect3DDevice9::CreateQuery(D3DQUERYTYPE type, IDirect3DQuery9** ppQuery)
{
    if (!ppQuery)
        return D3DERR_INVALIDCALL;
    *ppQuery = new IDirect3DQuery9(type);
    (*ppQuery)->SetDevice(this);
    return S_OK;
}

HRESULT IDirect3DDevice9::GetRenderTargetData(IDirect3DSurface9* pTarget, IDirect3DSurface9* pDestination)
{
    if (!pTarget || !pDestination || pTarget->GetWidth() != pDestination->GetWidth() ||
        pTarget->GetHeight() != pDestination->GetHeight())
        return D3DERR_INVALIDCALL;
    pDestination->GetBytes() = pTarget->GetBytes();
    return S_OK;
}

HRESULT IDirect3DDevice9::SetRenderTarget(DWORD nIndex, IDirect3DSurface9* pSurface)
{
    if (nIndex != 0)
        return D3DERR_INVALIDCALL;
    if (pSurface)
        pSurface->AddRef();
    if (m_pRenderTarget)
        m_pRenderTarget->Release();
    m_pRenderTarget = pSurface;
    SD3DCall call;
    call.eKind = SD3DCall::RENDER_TARGET;
    call.nState = nIndex;
    call.pResource = pSurface;
    Send(call);
    return S_OK;
}

HRESULT IDirect3DDevice9::GetRenderTarget(DWORD nIndex, IDirect3DSurface9** ppSurface)
{
    if (nIndex != 0 || !ppSurface)
        return D3DERR_INVALIDCALL;
    *ppSurface = m_pRenderTarget;
    if (m_pRenderTarget)
        m_pRenderTarget->AddRef();
    return S_OK;
}

HRESULT IDirect3DDevice9::SetDepthStencilSurface(IDirect3DSurface9* pSurface)
{
    if (pSurface)
        pSurface->AddRef();
    if (m_pDepthStencil)
        m_pDepthStencil->Release();
    m_pDepthStencil = pSurface;
    SD3DCall call;
    call.eKind = SD3DCall::DEPTH_STENCIL;
    call.pResource = pSurface;
    Send(call);
    return S_OK;
}

HRESULT IDirect3DDevice9::GetDepthStencilSurface(IDirect3DSurface9** ppSurface)
{
    if (!ppSurface)
        return D3DERR_INVALIDCALL;
    *ppSurface = m_pDepthStencil;
    if (m_pDepthStencil)
        m_pDepthStencil->AddRef();
    return S_OK;
}

HRESULT IDirect3DDevice9::SetViewport(const D3DVIEWPORT9* pViewport)
{
    if (!pViewport)
        return D3DERR_INVALIDCALL;
    SD3DCall call;
    call.eKind = SD3DCall::VIEWPORT;
    call.nState = pViewport->Width;
    call.nValue = pViewport->Height;
    Send(call);
    return S_OK;
}

HRESULT IDirect3DDevice9::Clear(DWORD, const void*, DWORD dwFlags, DWORD dwColor, float, DWORD)
{
    if ((dwFlags & D3DCLEAR_TARGET) && m_pRenderTarget)
    {
        std::vector<BYTE>& aBytes = m_pRenderTarget->GetBytes();
        for (size_t i = 0; i + 4 <= aBytes.size(); i += 4)
            std::memcpy(&aBytes[i], &dwColor, 4);
    }
    SD3DCall call;
    call.eKind = SD3DCall::CLEAR;
    call.nState = dwFlags;
    call.nValue = dwColor;
    Send(call);
    return S_OK;
}

HRESULT IDirect3DDevice9::BeginScene()
{
    SD3DCall call;
    call.eKind = SD3DCall::BEGIN_SCENE;
    Send(call);
    return S_OK;
}

HRESULT IDirect3DDevice9::EndScene()
{
    SD3DCall call;
    call.eKind = SD3DCall::END_SCENE;
    Send(call);
    return S_OK;
}

HRESULT IDirect3DDevice9::SetSamplerState(DWORD nSampler, D3DSAMPLERSTATETYPE type, DWORD dwValue)
{
    m_samplerStates[{nSampler, type}] = dwValue;
    SD3DCall call;
    call.eKind = SD3DCall::SAMPLER_STATE;
    call.nState = nSampler;
    call.nValue = type;
    std::memcpy(&call.afValue[0], &dwValue, 4);
    Send(call);
    return S_OK;
}

HRESULT IDirect3DDevice9::GetSamplerState(DWORD nSampler, D3DSAMPLERSTATETYPE type, DWORD* pValue) const
{
    if (!pValue)
        return D3DERR_INVALIDCALL;
    const auto it = m_samplerStates.find({nSampler, type});
    *pValue = it == m_samplerStates.end() ? 0 : it->second;
    return S_OK;
}

HRESULT IDirect3DDevice9::SetTextureStageState(DWORD nStage, D3DTEXTURESTAGESTATETYPE type, DWORD dwValue)
{
    SD3DCall call;
    call.eKind = SD3DCall::TEXTURE_STAGE_STATE;
    call.nState = nStage;
    call.nValue = type;
    std::memcpy(&call.afValue[0], &dwValue, 4);
    Send(call);
    return S_OK;
}
