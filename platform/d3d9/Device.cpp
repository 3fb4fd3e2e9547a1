#include "platform/d3d9/Device.h"

ULONG IDirect3DResource9::Release()
{
    const ULONG nLeft = --m_nReferences;
    if (nLeft == 0)
        delete this;
    return nLeft;
}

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
